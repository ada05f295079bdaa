// CGotoBox: the go-to box's list of matching provinces, its jumps and its rows.
#include "views/country/gotobox.h"

#include <algorithm>
#include <ostream>

#include "engine/system/log.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "views/gameui/gamelookups.h"

// The build fails if either limit changes alone, so the cut that TypedText makes never drops text
// the field could still hold.
static_assert(CGotoBox::MAX_TEXT == CEditBox::MAX_CHARACTERS, "the box reads no more than its field holds");

// A row

CGotoProvinceItem::CGotoProvinceItem(CGui& gui, CGraphicsSet& set, CProvince const& province, CFont* pLabelFont)
    : CStandardlistboxItem(gui, &set, CString(WINDOW_TYPE)), m_nProvince(province.GetID())
{
    // The label is set only when the row's window exists and holds the check box; AddRow deletes
    // any row that lacks it.
    if (CCheckBox* const pBox = GetCheckBox())
    {
        pBox->SetText(province.GetName(), pLabelFont);
    }
}

CCheckBox* CGotoProvinceItem::GetCheckBox() const
{
    // The check box is looked up on every call and not kept; if the row's window is not a
    // CFixedWindow, the result is null.
    auto* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    return pWindow != nullptr ? pWindow->GetCheckbox(CString(CHECK_BOX)) : nullptr;
}

// The box

CGotoBox::CGotoBox(CGui* pGui, CGraphicsSet& set)
    : m_GotoGlue(*this, &CGotoBox::GotoButtonClicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_CancelGlue(*this, &CGotoBox::Cancel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_EditGlue(*this, &CGotoBox::ChangeProvinceList, &CGotoBox::ChangeProvinceList, &CGotoBox::GotoButtonClicked),
      m_RowGlue(*this, nullptr, nullptr, nullptr, &CGotoBox::ProvinceSelect),
      m_pGui(pGui),
      m_pSet(&set),
      m_Window(pGui, &set, WINDOW)
{
    // An early return leaves m_pEditAttached null, so the destructor detaches nothing and no glue
    // is bound.
    if (!m_Window.Exists())
    {
        // The idler logs the missing window itself.
        return;
    }
    if (!m_Window.Bind(GOTO_BUTTON, m_GotoGlue))
    {
        NoteMissing(GOTO_BUTTON);
    }
    if (!m_Window.Bind(CANCEL_BUTTON, m_CancelGlue))
    {
        NoteMissing(CANCEL_BUTTON);
    }
    // The field is remembered so the destructor can detach the glue from the same field it was
    // attached to.
    m_pEditAttached = GetEditField();
    if (m_pEditAttached != nullptr)
    {
        m_pEditAttached->Attach(&m_EditGlue);
    }
    else
    {
        NoteMissing(EDIT_FIELD);
    }
    if (GetList() == nullptr)
    {
        NoteMissing(LIST);
    }
    // The button starts disabled; only ChangeProvinceList enables it, and only when a listed name
    // matches exactly.
    EnableGoto(false);
}

CGotoBox::~CGotoBox()
{
    // The text buffer keeps plain observers: the glue leaves the field while the field is there.
    if (m_pEditAttached != nullptr && m_Window.Exists() && GetEditField() == m_pEditAttached)
    {
        m_pEditAttached->Detach(&m_EditGlue);
    }
    if (m_Window.Exists())
    {
        // The rows are deleted while the box still lives, because their check boxes observe
        // m_RowGlue, which is a member of this box.
        ClearList();
    }
}

void CGotoBox::Show()
{
    m_Window.Show();
    m_Window.MoveToFront();
    if (CEditBox* const pEdit = GetEditField())
    {
        // Focus goes to the field, so the player can type at once without clicking it.
        pEdit->TakeFocus();
    }
}

CEditBox* CGotoBox::GetEditField() const
{
    CFixedWindow* const pWindow = m_Window.Get();
    return pWindow != nullptr ? pWindow->GetEditBox(CString(EDIT_FIELD)) : nullptr;
}

CStandardlistbox* CGotoBox::GetList() const
{
    CFixedWindow* const pWindow = m_Window.Get();
    return pWindow != nullptr ? pWindow->GetListbox(CString(LIST)) : nullptr;
}

TButton* CGotoBox::GetGotoButton() const
{
    CFixedWindow* const pWindow = m_Window.Get();
    return pWindow != nullptr ? pWindow->GetButton(CString(GOTO_BUTTON)) : nullptr;
}

std::vector<int32_t> CGotoBox::GetListedProvinces() const
{
    std::vector<int32_t> numbers;
    if (CStandardlistbox* const pList = GetList())
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            // Rows of any other type are skipped, so the result holds only province numbers.
            if (auto const* const pItem = dynamic_cast<CGotoProvinceItem const*>(pRow))
            {
                numbers.push_back(pItem->GetProvince());
            }
        }
    }
    return numbers;
}

// Matching

std::string CGotoBox::Folded(CString const& text)
{
    std::string folded = text.GetString();
    for (char& c : folded)
    {
        // Only ASCII letters are folded: "ParIS" becomes "paris", and bytes outside A to Z,
        // multibyte characters included, stay as they are.
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

bool CGotoBox::BeginsWith(std::string const& foldedName, std::string const& foldedText)
{
    // The size check comes first, so compare never reads past the name. For the name "paris", the
    // text "par" matches and "parisx" does not. An empty text matches every name.
    return foldedText.size() <= foldedName.size() && foldedName.compare(0, foldedText.size(), foldedText) == 0;
}

int32_t CGotoBox::TypedNumber(CString const& text)
{
    // Goto takes 0 to mean that no number was typed and then searches by name.
    return text.GetInt();
}

CString CGotoBox::TypedText() const
{
    CEditBox* const pEdit = GetEditField();
    if (pEdit == nullptr)
    {
        return CString();
    }
    CString const text = pEdit->GetString();
    // Text longer than the limit keeps only its first MAX_TEXT characters: 260 typed characters
    // give the first 250.
    return text.GetSize() > MAX_TEXT ? text.GetSubstring(0, MAX_TEXT) : text;
}

int32_t CGotoBox::NumberOfProvinces()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return 0;
    }
    // The array and the map's count agree in a loaded game; the smaller keeps every look-up inside both.
    return std::min(pGame->GetMaxNumberOfProvinces(), static_cast<int32_t>(pGame->GetProvinces().size()));
}

CProvince* CGotoBox::ProvinceNumbered(int32_t number)
{
    // Valid numbers run from 1 to count minus 1. With a count of 100, 0 and 100 both give null.
    // Without a game the count is 0, so every number gives null.
    return number >= 1 && number < NumberOfProvinces() ? gamelookups::ProvinceOf(number) : nullptr;
}

void CGotoBox::CentreOn(CProvince const& province)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CRZ5Idler* const pIdler = pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
    // Without a game or an idler the map does not move, but Goto still closes the box and clears
    // the text.
    if (pIdler != nullptr)
    {
        pIdler->CenterToProvince(&province);
    }
}

// The list

void CGotoBox::ClearList() const
{
    if (CStandardlistbox* const pList = GetList())
    {
        pList->DeleteAndRemoveAll();
    }
}

void CGotoBox::AddRow(CProvince const& province)
{
    CStandardlistbox* const pList = GetList();
    // m_pGui comes in as a pointer to the constructor and may be null; no row can be built without
    // it.
    if (pList == nullptr || m_pGui == nullptr)
    {
        return;
    }
    // The names read in the field's font, as they are typed.
    CEditBox* const pEdit = GetEditField();
    // Without a field the font is null, and the row keeps its check box's own font.
    CFont* const pFont = pEdit != nullptr ? m_pGui->GetGraphics().GetFont(pEdit->GetFontName()) : nullptr;
    auto* const pRow = new CGotoProvinceItem(*m_pGui, *m_pSet, province, pFont);
    CCheckBox* const pBox = pRow->GetCheckBox();
    if (pBox == nullptr)
    {
        // The missing window type or check box is logged once per name. The row is deleted because
        // it never reaches the list.
        NoteMissing(pRow->GetWindow() == nullptr ? CGotoProvinceItem::WINDOW_TYPE : "save_game_entry/game");
        delete pRow;
        return;
    }
    // The glue is attached so that a click on the row's check box reaches ProvinceSelect.
    pBox->Attach(&m_RowGlue);
    pList->Add(pRow, true);
}

void CGotoBox::EnableGoto(bool enable) const
{
    if (TButton* const pGoto = GetGotoButton())
    {
        if (enable)
        {
            pGoto->Enable();
        }
        else
        {
            pGoto->Disable();
        }
    }
}

void CGotoBox::ChangeProvinceList()
{
    // A text put into the field past its limit is cut back to it; the cut text comes round here again.
    CEditBox* const pEdit = GetEditField();
    if (pEdit != nullptr && pEdit->GetString().GetSize() > MAX_TEXT)
    {
        pEdit->SetString(TypedText());
        return;
    }
    // The list is cleared and the button disabled before any early return, so an empty text leaves
    // an empty list and a disabled button.
    ClearList();
    std::string const text = Folded(TypedText());
    EnableGoto(false);
    if (text.empty())
    {
        return;
    }
    // While ProvinceSelect writes the chosen label into the field, m_nChosen is set. The rebuilt
    // list then shows only that province and the name scan is skipped.
    if (m_nChosen >= 0)
    {
        if (CProvince const* const pChosen = ProvinceNumbered(m_nChosen))
        {
            AddRow(*pChosen);
        }
        return;
    }
    if (GetList() == nullptr)
    {
        return;
    }
    bool exact = false;
    int32_t const count = NumberOfProvinces();
    // The scan starts at 1, as ProvinceNumbered does, so province 0 is never listed.
    for (int32_t number = 1; number < count; ++number)
    {
        CProvince const* const pProvince = gamelookups::ProvinceOf(number);
        if (pProvince == nullptr)
        {
            continue;
        }
        std::string const name = Folded(pProvince->GetName());
        if (BeginsWith(name, text))
        {
            AddRow(*pProvince);
            // For the text "par", both "paris" and "parma" are listed and the button stays
            // disabled. For the text "paris", exact becomes true and the button is enabled.
            exact = exact || name == text;
        }
    }
    EnableGoto(exact);
}

void CGotoBox::Goto(bool exact)
{
    CProvince const* pTarget = nullptr;
    // A chosen row takes precedence over whatever the field holds.
    if (m_nChosen >= 0)
    {
        pTarget = ProvinceNumbered(m_nChosen);
    }
    else
    {
        CString const typed = TypedText();
        int32_t const number = TypedNumber(typed);
        // Typing "12" goes to province 12 if it exists. Typing "999" on a smaller map returns
        // here, and the text and box stay as they are.
        if (number != 0)
        {
            pTarget = ProvinceNumbered(number);
            // A number that names no province leaves everything as it is, the box open.
            if (pTarget == nullptr)
            {
                return;
            }
        }
        else
        {
            std::string const text = Folded(typed);
            int32_t const count = NumberOfProvinces();
            // The loop stops at its first match, so among several matching names the lowest
            // province number wins.
            for (int32_t i = 1; i < count && pTarget == nullptr; ++i)
            {
                CProvince const* const pProvince = gamelookups::ProvinceOf(i);
                if (pProvince == nullptr)
                {
                    continue;
                }
                std::string const name = Folded(pProvince->GetName());
                // GotoButtonClicked passes false (beginning of the name) and ProvinceSelect passes
                // true (whole name).
                if (exact ? name == text : BeginsWith(name, text))
                {
                    pTarget = pProvince;
                }
            }
        }
    }
    // A text that matches no name still clears the field and closes the box below; only the map
    // stays where it is.
    if (pTarget != nullptr)
    {
        CentreOn(*pTarget);
    }
    if (CEditBox* const pEdit = GetEditField())
    {
        pEdit->SetString(CString());
        pEdit->UpdateEditSprite();
    }
    Hide();
    // The list is emptied explicitly, so a reopened box starts with no rows whatever the field's
    // change notice did.
    ClearList();
}

void CGotoBox::ProvinceSelect(TCheckBox* pBox)
{
    CStandardlistbox* const pList = GetList();
    CEditBox* const pEdit = GetEditField();
    if (pList == nullptr || pBox == nullptr)
    {
        return;
    }
    CGotoProvinceItem const* pChosenRow = nullptr;
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto const* const pItem = dynamic_cast<CGotoProvinceItem const*>(pRow);
        CCheckBox* const pRowBox = pItem != nullptr ? pItem->GetCheckBox() : nullptr;
        if (pRowBox == nullptr)
        {
            continue;
        }
        // The handler receives the TCheckBox base, so the row's box is compared through that type.
        if (static_cast<TCheckBox*>(pRowBox) == pBox)
        {
            pChosenRow = pItem;
            break;
        }
        // Each row before the clicked one is reset without notification, so ProvinceSelect is not
        // called again for it.
        pRowBox->SetUpWithoutNotify();
    }
    // A box that belongs to no row of the list is ignored.
    if (pChosenRow == nullptr)
    {
        return;
    }
    // The row goes with the list the new text makes: what it tells is taken first.
    m_nChosen = pChosenRow->GetProvince();
    CString const label = pChosenRow->GetCheckBox()->GetText();
    if (pEdit != nullptr)
    {
        // Setting the label reaches ChangeProvinceList, which, with m_nChosen set, lists only this
        // province.
        pEdit->SetString(label);
    }
    Goto(true);
    // The choice is reset so that later typing scans all names again.
    m_nChosen = -1;
}

void CGotoBox::NoteMissing(char const* pWidget) const
{
    std::string const name = std::string(WINDOW) + "/" + pWidget;
    // insert reports false for a name already present, so each missing widget is logged only once.
    if (!m_MissingNames.insert(name).second)
    {
        return;
    }
    Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface lacks " << name << "." << std::endl;
}
