// CTutorialScreen: the chapter buttons, the set-up and launch of a chapter's game, and Back.
#include "views/frontend/tutorialscreen.h"

#include <ostream>
#include <string>

#include "engine/app/input.h"
#include "engine/core/random.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "game/commands/setupcommands.h"
#include "game/messages/messagehandler.h"
#include "game/settings/gametext.h"
#include "game/world/date.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"
#include "views/frontend/tutorial.h"
#include "views/gameui/rz5dialog.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/panelwindow.h"

namespace
{
// The date a chapter without a saved game starts on.
CRZ5Date TutorialStartDate()
{
    return CRZ5Date(1453, 5, 30);
}

using CTutorialScreenGlue = CButtonObserverGlue<CTutorialScreen>;
} // namespace

// Searches CHAPTER_BUTTONS in table order. The numbers do not follow the buttons' order:
// "tutorial_button_3a" gives 5 while "tutorial_button_2a" gives 6. Any other name gives 0, which
// Click turns away because it is below 1.
int32_t CTutorialScreen::ChapterOfButton(CString const& name)
{
    for (SChapterButton const& button : CHAPTER_BUTTONS)
    {
        if (name == CString(button.m_pName))
        {
            return button.m_nChapter;
        }
    }
    return 0;
}

CString CTutorialScreen::SaveBaseName(CString const& name)
{
    // Only what follows the last '/', '\\' or ':' is kept, so the path LoadSave builds stays
    // directly inside SAVE_FOLDER. For example, "../saves/ch1.eu" becomes "ch1.eu".
    std::string const whole = name.GetString();
    size_t const separator = whole.find_last_of("/\\:");
    std::string base = separator == std::string::npos ? whole : whole.substr(separator + 1);
    std::string clean;
    for (char const c : base)
    {
        // The unsigned cast keeps bytes above 0x7F, which a signed char would show as negative.
        // Only bytes below 0x20 and 0x7F are dropped, so "ch\t1.eu" becomes "ch1.eu".
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
        {
            clean += c;
        }
    }
    // Joined to the folder, these would name the folder itself or its parent, so they count as
    // nothing usable. For example, "a/.." ends here as ".." and is emptied.
    if (clean == "." || clean == "..")
    {
        clean.clear();
    }
    return CString(clean.c_str());
}

CTutorialScreen::CTutorialScreen(CFrontEnd* pFrontEnd, CRZ5Gui* pGui, CGraphicsSet* pSet)
    : CFrontEndView(pFrontEnd),
      m_pGui(pGui),
      m_pSet(pSet),
      m_pWindow(std::make_unique<CPanelWindow>(pGui, pSet, WINDOW)),
      m_ClickGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CTutorialScreen::Click, nullptr),
      m_BackGlue(*this, &CTutorialScreen::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pTutorial(std::make_unique<CTutorial>())
{
    // A missing window type is only logged. The window object still exists and the binds below
    // still run.
    if (pGui != nullptr && !m_pWindow->Exists())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface has no window " << WINDOW << std::endl;
    }
    m_pWindow->Bind(BACK_BUTTON, m_BackGlue);
    // All chapter buttons share one glue, and Click tells them apart by the clicked object's name.
    for (SChapterButton const& button : CHAPTER_BUTTONS)
    {
        m_pWindow->Bind(button.m_pName, m_ClickGlue);
    }
}

CTutorialScreen::~CTutorialScreen()
{
    // The window detaches the glues from its buttons as it goes.
    m_pWindow.reset();
}

void CTutorialScreen::Show()
{
    m_pWindow->Show();
    m_pWindow->MoveToFront();
}

void CTutorialScreen::Hide()
{
    m_pWindow->Hide();
}

void CTutorialScreen::SetCursor(int32_t cursor) const
{
    // With no mouse, the cursor change is skipped.
    if (CMouse* const pMouse = m_pFrontEnd->GetMouse())
    {
        pMouse->SetCursor(cursor);
    }
}

void CTutorialScreen::Click(CGuiObject* pObject)
{
    int32_t const number = pObject != nullptr ? ChapterOfButton(pObject->GetName()) : 0;
    // The number must also fall within the chapters actually read. If only four were read,
    // "tutorial_button_2a" (6) does nothing.
    if (number < 1 || number > m_pTutorial->GetNumChapters())
    {
        return;
    }
    StartChapter(number);
}

void CTutorialScreen::ShowNotice()
{
    if (m_pGui == nullptr || m_pSet == nullptr)
    {
        return;
    }
    auto pNotice = std::make_unique<CRZ5Dialog>(m_pGui, *m_pSet, CString(NOTICE_TYPE));
    pNotice->SetTitle(KeyString(NOTICE_TITLE));
    pNotice->SetDescription(KeyString(NOTICE_DESCRIPTION));
    pNotice->MoveToFront();
    // The dialog is released to the front end's updateables rather than deleted when this scope
    // ends.
    m_pFrontEnd->AddUpdateable(pNotice.release());
}

bool CTutorialScreen::LoadSave(CString const& saveGame)
{
    CString const base = SaveBaseName(saveGame);
    // An unusable name is a failure, unlike a well-formed name whose file is absent.
    if (base.IsEmpty())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The tutorial's saved game \"" << saveGame
                                                    << "\" names no file of the tutorial folder" << std::endl;
        return false;
    }
    // For example, "saves/ch1.eu" becomes "tutorial/ch1.eu".
    CString const path = CString(SAVE_FOLDER) + CString("/") + base;
    CSystem* const pSystem = CSystem::AccessInstance();
    if (!pSystem->FileExists(path))
    {
        // A missing save leaves the game as it is.
        return true;
    }
    SetCursor(CFrontEnd::BUSY_CURSOR);
    pSystem->SetReadWrite(path);
    CString problem;
    // Random use is allowed for the load, and the earlier setting is put back afterwards whether
    // the load succeeds or not.
    bool const wasForbidden = CRandom::IsForbidden();
    CRandom::SetForBidden(false);
    // A save that cannot be read whole leaves the game as it was before the load began.
    bool const loaded = CCurrentGameState::AccessInstance()->Load(path, problem);
    CRandom::SetForBidden(wasForbidden);
    SetCursor(CFrontEnd::NORMAL_CURSOR);
    if (!loaded)
    {
        // The problem text is whatever Load filled in.
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Error loading the tutorial's saved game: " << problem
                                                    << std::endl;
    }
    return loaded;
}

void CTutorialScreen::StartChapter(int32_t number)
{
    CTutorialChapter const* const pChapter = m_pTutorial->GetChapter(number);
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // Without the chapter or a game, nothing is set up.
    if (pChapter == nullptr || pGame == nullptr)
    {
        return;
    }
    CCountryTag const country = pChapter->GetCountry();
    // The tutorial flags, the player and the disabled messages are all set before the load, so a
    // failed load must undo each of them below.
    pGame->SetTutorial(true);
    pGame->SetTutorialChapter(number);
    pGame->SetPlayer(country);
    CMessageHandler::AccessInstance().Disable();
    CSession* const pSession = m_pFrontEnd->GetSession();
    if (pChapter->GetSaveGame().IsEmpty())
    {
        // The history moves to the start date through the session, as every change of the game does.
        if (pGame->GetDate() != TutorialStartDate() && pSession != nullptr)
        {
            pSession->Post(new CSetHistoryDate(TutorialStartDate()));
        }
    }
    else if (!LoadSave(pChapter->GetSaveGame()))
    {
        // Nothing is launched: the game is no tutorial, and messages reach the player again.
        pGame->SetTutorial(false);
        pGame->SetTutorialChapter(0);
        CMessageHandler::AccessInstance().Enable();
        ShowNotice();
        return;
    }
    if (pSession != nullptr)
    {
        // The session's own internal ID serves as the machine number for both the new player and
        // the country's controller.
        int32_t const machine = static_cast<int32_t>(pSession->GetInternalSessionID());
        pSession->Post(new CAddPlayer(CString(PLAYER_NAME), machine, true));
        pSession->Post(new CSetCountryControllerCommand(country, CCountryTag(), machine));
    }
    // A chapter without a saved game launches on the start date; otherwise it launches on the date
    // the loaded game holds.
    m_pFrontEnd->LaunchGame(country, pChapter->GetSaveGame().IsEmpty() ? TutorialStartDate() : pGame->GetDate());
}

void CTutorialScreen::Back()
{
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        // The flags are reset only when a game exists, but the main menu shows either way.
        pGame->SetTutorial(false);
        pGame->SetTutorialChapter(0);
    }
    m_pFrontEnd->ChangeState(VIEW_MAIN_MENU);
}
