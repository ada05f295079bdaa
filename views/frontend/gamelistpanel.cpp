// CGameList and CGameSelectionOption: the matchmaking screen's open games.
#include "views/frontend/gamelistpanel.h"

#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/session.h"
#include "engine/session/userinfo.h"
#include "game/settings/gametext.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/metaserverscreen.h"
#include "views/ingame/panelwindow.h"

// CGameSelectionOption

CGameSelectionOption::CGameSelectionOption(std::unique_ptr<CGameInfo> pGame, CGui& Gui, CGraphicsSet* pSet)
    : CStandardlistboxItem(Gui, pSet, CString(ROW_TYPE)),
      m_pGame(std::move(pGame)),
      m_DownGlue(*this, nullptr, &CGameSelectionOption::ButtonDown, nullptr, nullptr)
{
    // A missing game or an empty name shows NO_NAME; any other name goes through BoundedServerText
    // with the 96-byte MAXIMUM_TEXT_BYTES limit, the same limit the list applies to the creator in
    // the info box.
    CString const Name = m_pGame == nullptr || m_pGame->GetName().IsEmpty()
                             ? CString(NO_NAME)
                             : BoundedServerText(m_pGame->GetName(), CGameList::MAXIMUM_TEXT_BYTES);
    // The check box and the text box can only be found on a CFixedWindow; any other row window
    // keeps no text and no attached glue, so pressing it never selects the row.
    auto* const pRow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pRow == nullptr)
    {
        return;
    }
    // The box shows the name and reports its press-down to ButtonDown through m_DownGlue; the text
    // box below repeats the same bounded name.
    if (CCheckBox* const pBox = pRow->GetCheckbox(CString(ROW_BUTTON)))
    {
        pBox->SetText(Name, nullptr);
        pBox->Attach(&m_DownGlue);
    }
    if (CInstantTextBox* const pText = pRow->GetInstantTextBox(CString(ROW_TEXT)))
    {
        pText->ChangeString(Name);
    }
}

CGameSelectionOption::~CGameSelectionOption() = default; // the glue leaves the check box itself

// Select runs only for a row that is not yet selected, so pressing the selected row again leaves
// the selection and the info box as they are.
void CGameSelectionOption::ButtonDown()
{
    if (!IsSelected())
    {
        Select();
    }
}

void CGameSelectionOption::SetSelected(bool bSelected)
{
    // On deselection the row's check box is put back up without a notification, so in the
    // single-choice list only the newly selected row's box stays down; the base class then records
    // the new state.
    if (!bSelected)
    {
        auto* const pRow = dynamic_cast<CFixedWindow*>(GetWindow());
        if (CCheckBox* const pBox = pRow != nullptr ? pRow->GetCheckbox(CString(ROW_BUTTON)) : nullptr)
        {
            pBox->SetUpWithoutNotify();
        }
    }
    CStandardlistboxItem::SetSelected(bSelected);
}

// CGameList

namespace
{
// Builds a button glue with only its first handler set; the constructor uses it for the refresh
// and join buttons, each bound to one CGameList method.
CButtonObserverGlue<CGameList> GameListGlue(CGameList& Owner, void (CGameList::*pOnClick)())
{
    return CButtonObserverGlue<CGameList>(Owner, pOnClick, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr);
}
} // namespace

// When the action window has no window or no GAME_LIST listbox, m_pList stays null and GetList
// returns null, so Show, Hide, Clear, Join and the server's answer all skip the list.
CGameList::CGameList(CMetaserverInterface* pScreen, CSession* pSession, CGui* pGui, CGraphicsSet* pSet,
                     CUserInfo const& User, bool bOffline)
    : CGameHandlerInterface(pSession != nullptr ? pSession->GetName() : CString()),
      m_pScreen(pScreen),
      m_pSession(pSession),
      m_pGui(pGui),
      m_pSet(pSet),
      m_User(User),
      m_bOffline(bOffline),
      m_RefreshGlue(GameListGlue(*this, &CGameList::Refresh)),
      m_JoinGlue(GameListGlue(*this, &CGameList::Join))
{
    m_pActionWindow = std::make_unique<CPanelWindow>(pGui, pSet, ACTION_WINDOW);
    m_pActionWindow->Bind(REFRESH_BUTTON, m_RefreshGlue);
    m_pActionWindow->Bind(JOIN_BUTTON, m_JoinGlue);
    if (CFixedWindow* const pWindow = m_pActionWindow->Get())
    {
        m_pList = pWindow->GetListbox(CString(GAME_LIST));
    }
    // Single choice keeps at most one selected row, which Join and OnChange both read as the head
    // of the selection; the list stays hidden until Show.
    if (m_pList != nullptr)
    {
        m_pList->Attach(this);
        m_pList->SetSingleChoice(true);
        m_pList->Hide();
    }
    // The info window starts with INFO_KEY's text filled with an empty creator and an empty date.
    m_pInfoWindow = std::make_unique<CPanelWindow>(pGui, pSet, INFO_WINDOW);
    SetInfo(CString(), CString());
}

// Detaching first stops the list reporting changes to this object while its rows are deleted; the
// info window goes before the action window, which holds the list.
CGameList::~CGameList()
{
    if (CStandardlistbox* const pList = GetList())
    {
        pList->Detach(this);
        pList->DeleteAndRemoveAll();
    }
    m_pInfoWindow.reset();
    m_pActionWindow.reset();
}

// The list belongs to the action window's window, so it is handed out only while that window still
// exists.
CStandardlistbox* CGameList::GetList() const
{
    return m_pActionWindow != nullptr && m_pActionWindow->Get() != nullptr ? m_pList : nullptr;
}

void CGameList::Show()
{
    m_pActionWindow->Show();
    if (CStandardlistbox* const pList = GetList())
    {
        pList->Show();
    }
    m_pInfoWindow->Show();
}

void CGameList::Hide()
{
    m_pInfoWindow->Hide();
    m_pActionWindow->Hide();
    if (CStandardlistbox* const pList = GetList())
    {
        pList->Hide();
    }
}

void CGameList::Clear()
{
    if (CStandardlistbox* const pList = GetList())
    {
        pList->DeleteAndRemoveAll();
    }
}

// Old rows are deleted at once; offline, or without a session, the list stays empty, while online
// the server's answer arrives later through OnGameListReceived.
void CGameList::Refresh()
{
    Clear();
    if (!m_bOffline && m_pSession != nullptr)
    {
        m_pSession->Post(new CSimpleRequest(SIMPLE_REQUEST_GAMES, m_User.GetName(), m_User.GetPass()));
    }
}

// Offline, join needs no selection and hands the screen a null game.
void CGameList::Join()
{
    if (m_bOffline)
    {
        m_pScreen->OnGameJoin(nullptr);
        return;
    }
    CStandardlistbox* const pList = GetList();
    if (pList == nullptr || pList->GetSelected().IsEmpty())
    {
        return;
    }
    // The single-choice list has at most one selected row; a row that is not a
    // CGameSelectionOption, or has no game, joins nothing.
    auto const* const pRow = dynamic_cast<CGameSelectionOption const*>(*pList->GetSelected().GetHead());
    if (pRow != nullptr && pRow->GetGame() != nullptr)
    {
        m_pScreen->OnGameJoin(pRow->GetGame());
    }
}

void CGameList::OnGameListReceived(CArray<CGameInfo*> const& Games)
{
    CStandardlistbox* const pList = GetList();
    if (pList == nullptr || m_pGui == nullptr)
    {
        return;
    }
    // Each listing replaces every row, and each row gets its own copy of the game, so the array's
    // pointers are not kept past this call.
    pList->DeleteAndRemoveAll();
    int32_t nRows = 0;
    for (CGameInfo const* pGame : Games)
    {
        // Only joinable games are counted: null entries and other statuses are skipped without
        // using a slot, so of 600 joinable games the first 500 in the server's order are shown.
        if (nRows >= MAXIMUM_ROWS)
        {
            break;
        }
        if (pGame == nullptr || (pGame->GetStatus() != STATUS_NEW && pGame->GetStatus() != STATUS_PUBLIC_SAVED_LOBBY))
        {
            continue;
        }
        pList->Add(new CGameSelectionOption(std::make_unique<CGameInfo>(*pGame), *m_pGui, m_pSet), false);
        ++nRows;
    }
    // The graphics are updated once, after every row has been added.
    pList->UpdateGraphics();
}

// An empty selection leaves the info box showing the last selected game.
void CGameList::OnChange(TChoiceObservable* /*pChoice*/)
{
    CStandardlistbox* const pList = GetList();
    if (pList == nullptr || pList->GetSelected().IsEmpty())
    {
        return;
    }
    auto const* const pRow = dynamic_cast<CGameSelectionOption const*>(*pList->GetSelected().GetHead());
    if (pRow != nullptr && pRow->GetGame() != nullptr)
    {
        SetInfo(BoundedServerText(pRow->GetGame()->GetCreator(), MAXIMUM_TEXT_BYTES),
                pRow->GetGame()->GetCreatedOnString());
    }
}

// INFO_KEY's text receives the CREATOR and DATE parameters; without the info box nothing changes.
void CGameList::SetInfo(CString const& Creator, CString const& Date)
{
    CFixedWindow* const pWindow = m_pInfoWindow->Get();
    CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(INFO_BOX)) : nullptr;
    if (pBox == nullptr)
    {
        return;
    }
    CText Text = KeyText(INFO_KEY);
    Text.Set(CString("CREATOR"), Creator);
    Text.Set(CString("DATE"), Date);
    pBox->ChangeString(TextString(Text));
}

// Returns an empty string when the info window or its box is missing.
CString CGameList::GetInfoText() const
{
    CFixedWindow* const pWindow = m_pInfoWindow->Get();
    CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(INFO_BOX)) : nullptr;
    return pBox != nullptr ? pBox->GetText() : CString();
}
