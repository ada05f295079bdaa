// CInGameIdler: the in-game menu and its pages, the save window, writing a save game, quitting and resigning.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/ingamesettingsscreen.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/menudialogs.h"
#include "views/ingame/savegames.h"

namespace
{
// Drives the in-game menu window: toggling it, its save and message pages, and writing a save.
// OpenIngameMenu and CloseIngameMenu call each other, so closing from a page lands on the main
// panel while closing from the main panel hides the menu. Saving runs from OpenSaveWindow, which
// fills the list and name box, through SaveGameSelect and SaveGame to DoSave, with a confirmation
// dialog when the file exists. Dialogs are handed to AddUpdateable, and NoteMenuDialog tracks
// which menu dialogs are open.
constexpr char const* SAVE_ROW_TYPE = interfacenames::SAVE_GAME_ENTRY;

// Null when the window is absent or is not a fixed window.
CFixedWindow* AsFixed(TWindow* pWindow)
{
    return dynamic_cast<CFixedWindow*>(pWindow);
}
} // namespace

void CInGameIdler::OpenIngameMenu()
{
    CFixedWindow* const pMenu = GetWindow("menu");
    if (pMenu == nullptr)
    {
        return;
    }
    // A call while the menu is shown acts as a toggle and closes it.
    if (pMenu->IsShown())
    {
        CloseIngameMenu();
        return;
    }
    // The menu pauses a game of one player only, and closing it does not resume.
    if (!IsPaused() && !IsMultiplayer())
    {
        PauseGameSpeed();
    }
    pMenu->Show();
    pMenu->HideAllSubWindows();
    if (TWindow* const pPanel = SubWindow(pMenu, "menu", "menu_panel"))
    {
        pPanel->Show();
    }
    DeselectAll();
    // ToggleCountry closes the domestic panel when it is open; the ledger is only asked to close
    // and goes when that request is handled.
    if (m_bDomesticPanelOpen)
    {
        ToggleCountry();
    }
    m_bLedgerCloseRequest = true;
    HideHRE();
    HidePapacy();
}

void CInGameIdler::CloseIngameMenu()
{
    CFixedWindow* const pMenu = GetWindow("menu");
    // Read before anything is hidden, because once HideAllSubWindows runs every page reports as
    // not shown.
    bool subWindowOpen = m_pSettingsScreen != nullptr && m_pSettingsScreen->IsShown();
    if (pMenu != nullptr && pMenu->IsShown())
    {
        for (char const* pPage : {"menu_save", "menu_message_settings"})
        {
            TWindow* const pSub = pMenu->GetSubWindow(CString(pPage));
            subWindowOpen = subWindowOpen || (pSub != nullptr && pSub->IsShown());
        }
    }
    if (pMenu != nullptr)
    {
        pMenu->HideAllSubWindows();
        pMenu->Hide();
    }
    if (m_pSettingsScreen != nullptr)
    {
        m_pSettingsScreen->Hide();
    }
    // A page's close button leads back to the main panel; the main panel's closes the menu.
    if (subWindowOpen)
    {
        // The reopened menu shows only menu_panel, since OpenIngameMenu hides every sub-window
        // first.
        OpenIngameMenu();
    }
}

void CInGameIdler::ResetIngameMenu()
{
    CloseIngameMenu();
    OpenIngameMenu();
}

std::string CInGameIdler::DefaultSaveName() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        // Without a game state the name box starts empty.
        return std::string();
    }
    CCountryTag const& tag = pGame->GetLocalHuman().GetCountryTag();
    return savegames::DefaultName(tag.GetName().GetCharPtr(), pGame->GetDate(), IsMultiplayer());
}

void CInGameIdler::OpenSaveWindow()
{
    CFixedWindow* const pMenu = GetWindow("menu");
    if (pMenu == nullptr)
    {
        return;
    }
    pMenu->Show();
    pMenu->HideAllSubWindows();
    CFixedWindow* const pSave = AsFixed(SubWindow(pMenu, "menu", "menu_save"));
    if (pSave == nullptr)
    {
        return;
    }
    if (CStandardlistbox* const pGames = pSave->GetListbox(CString("games")))
    {
        pGames->DeleteAndRemoveAll();
        // The list is rebuilt from the save folder on each opening.
        for (std::string const& name : savegames::List(GetSaveFolder()))
        {
            auto* const pRow = new CStandardlistboxItem(*m_pGui, &m_Set, CString(SAVE_ROW_TYPE));
            CFixedWindow* const pRowWindow = AsFixed(pRow->GetWindow());
            CCheckBox* const pBox = pRowWindow != nullptr ? pRowWindow->GetCheckbox(CString("game")) : nullptr;
            // Every row comes from one template, so a template without its checkbox is reported
            // once and the rest of the list is skipped.
            if (pBox == nullptr)
            {
                ReportMissing(pRowWindow == nullptr ? SAVE_ROW_TYPE : std::string(SAVE_ROW_TYPE) + "/game");
                delete pRow;
                break;
            }
            pBox->SetText(CString(name), nullptr);
            pBox->Attach(&m_SaveRowGlue);
            pGames->Add(pRow, true);
        }
    }
    else
    {
        ReportMissing("menu/menu_save/games");
    }
    if (CEditBox* const pName = pSave->GetEditBox(CString("game_name")))
    {
        pName->SetString(CString(DefaultSaveName()));
        pName->UpdateEditSprite();
        // Focus goes to the name box, so typing edits the suggested name at once.
        pName->TakeFocus();
    }
    else
    {
        ReportMissing("menu/menu_save/game_name");
    }
    pSave->Show();
    m_pGui->MoveToFront(pMenu);
}

void CInGameIdler::SaveGameSelect(TCheckBox* pClicked)
{
    CFixedWindow* const pSave = AsFixed(SubWindow(GetWindow("menu"), "menu", "menu_save"));
    CStandardlistbox* const pGames = pSave != nullptr ? pSave->GetListbox(CString("games")) : nullptr;
    CEditBox* const pName = pSave != nullptr ? pSave->GetEditBox(CString("game_name")) : nullptr;
    if (pGames == nullptr)
    {
        return;
    }
    CString chosen;
    for (CStandardlistboxItem* pRow : pGames->GetRows())
    {
        CFixedWindow* const pRowWindow = AsFixed(pRow->GetWindow());
        CCheckBox* const pBox = pRowWindow != nullptr ? pRowWindow->GetCheckbox(CString("game")) : nullptr;
        if (pBox == nullptr)
        {
            continue;
        }
        // Rows are matched by pointer identity: the clicked box keeps its state and every other
        // box is unchecked without notification, so only one row looks chosen.
        if (static_cast<TCheckBox*>(pBox) == pClicked)
        {
            chosen = pBox->GetText();
        }
        else
        {
            pBox->SetUpWithoutNotify();
        }
    }
    // If the clicked box is in no row, chosen stays empty and the name box is cleared.
    if (pName != nullptr)
    {
        pName->SetString(chosen);
        pName->UpdateEditSprite();
    }
}

void CInGameIdler::SaveGame()
{
    CFixedWindow* const pSave = AsFixed(SubWindow(GetWindow("menu"), "menu", "menu_save"));
    CEditBox* const pName = pSave != nullptr ? pSave->GetEditBox(CString("game_name")) : nullptr;
    if (pName == nullptr)
    {
        return;
    }
    // The typed name names a file of the save folder and nothing else.
    std::string const base = savegames::BaseName(pName->GetString().GetCharPtr());
    // A typed name that reduces to nothing, or an unknown save folder, writes nothing and shows
    // nothing.
    if (base.empty() || GetSaveFolder().empty())
    {
        return;
    }
    std::string const fileName = savegames::WithExtension(base);
    std::filesystem::path const path = std::filesystem::path(GetSaveFolder()) / fileName;
    std::error_code error;
    // If the existence check itself fails, error is set and the result is false, so the save goes
    // ahead.
    if (std::filesystem::exists(path, error))
    {
        // The confirmation dialog takes over; this call writes nothing.
        AddUpdateable(new CConfirmSave(*this, fileName));
        return;
    }
    DoSave(path.string());
}

bool CInGameIdler::DoSave(std::string const& path)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The default text covers the case with no game state, where Save is never called.
    CString problem("there is no game");
    bool const written = pGame != nullptr && pGame->Save(CString(path), false, problem);
    if (!written)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Failed to write save file " << "File exception: " << problem.GetCharPtr() << std::endl;
        // Hiding the menu makes OpenIngameMenu below open it fresh on the main panel. On success
        // the menu is still shown, so that call toggles it, and CloseIngameMenu, seeing menu_save
        // open, reopens the main panel.
        if (CFixedWindow* const pMenu = GetWindow("menu"))
        {
            pMenu->Hide();
        }
    }
    // Back at the main panel either way.
    OpenIngameMenu();
    if (!written)
    {
        // The player is told: a save that failed must not look like one that worked.
        AddUpdateable(new CSaveFailedDialog(*this, std::filesystem::path(path).filename().string(),
                                            problem.GetCharPtr()));
    }
    return written;
}

void CInGameIdler::NoteMenuDialog(CMenuDialog* pDialog, bool open)
{
    // Each dialog is listed at most once: opening one already listed, or closing one not listed,
    // changes nothing.
    auto const found = std::find(m_MenuDialogs.begin(), m_MenuDialogs.end(), pDialog);
    if (open && found == m_MenuDialogs.end())
    {
        m_MenuDialogs.push_back(pDialog);
    }
    else if (!open && found != m_MenuDialogs.end())
    {
        m_MenuDialogs.erase(found);
    }
}

void CInGameIdler::Quit()
{
    // Quit and Resign share one dialog class, told apart by the key passed in.
    AddUpdateable(new CQuitDialog(*this, "QUIT"));
}

void CInGameIdler::Resign()
{
    AddUpdateable(new CQuitDialog(*this, "RESIGN"));
}
