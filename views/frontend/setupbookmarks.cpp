// CSetupBookmarkEntry: a bookmark's row of the game setup screen.
#include "views/frontend/setupbookmarks.h"

#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/gamesetup.h"

SBookmarkBlock MakeBookmarkBlock(CBookmark const& bookmark)
{
    SBookmarkBlock block;
    block.m_NameKey = bookmark.GetNameKey();
    block.m_DescriptionKey = bookmark.GetDescriptionKey();
    block.m_Date = bookmark.GetDate();
    block.m_Countries = bookmark.GetCountries();
    return block;
}

// Copies only the name key, description key, date and countries into a fresh block, straight from
// the bookmark's getters; nothing is checked or translated on the way.
CSetupBookmarkEntry::CSetupBookmarkEntry(CGui& gui, CGraphicsSet* pSet, CBookmark const& bookmark, CGameSetup& setup)
    : CStandardlistboxItem(gui, pSet, CString(CGameSetup::BOOKMARK_ROW)),
      m_Bookmark(bookmark),
      m_pSetup(&setup),
      m_SelectGlue(*this, &CSetupBookmarkEntry::OnSelected, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr)
{
    TWindow* const pWindow = GetWindow();
    // Without a window the row stays blank and the glue is never attached to a button, so
    // OnSelected cannot be reached from the widget.
    if (pWindow == nullptr)
    {
        return;
    }
    if (CInstantTextBox* const pTitle = pWindow->GetInstantTextBox(CString(TITLE)))
    {
        // The title shows the bookmark's name, while the command block built by MakeBookmarkBlock
        // carries the keys.
        pTitle->ChangeString(m_Bookmark.GetName());
    }
    if (CInstantTextBox* const pDate = pWindow->GetInstantTextBox(CString(DATE)))
    {
        pDate->ChangeString(m_Bookmark.GetDate().GetLongRZ5String());
    }
    // GetButton looks the button up by name again; attaching only when it exists lets a row type
    // without a "bookmark" button still be built.
    if (TButton* const pButton = GetButton())
    {
        pButton->Attach(&m_SelectGlue);
    }
}

TButton* CSetupBookmarkEntry::GetButton() const
{
    TWindow* const pWindow = GetWindow();
    return pWindow != nullptr ? pWindow->GetButton(CString(BUTTON)) : nullptr;
}

void CSetupBookmarkEntry::OnSelected()
{
    // The row holds its own copy of the bookmark, so the screen receives the bookmark as it was
    // when the row was built.
    m_pSetup->SelectBookmark(m_Bookmark);
}

void CSetupBookmarkEntry::Disable()
{
    // The glue stays attached; with no window or no button there is nothing to disable and the
    // call does nothing.
    if (TButton* const pButton = GetButton())
    {
        pButton->SetState(BUTTON_DISABLED);
    }
}
