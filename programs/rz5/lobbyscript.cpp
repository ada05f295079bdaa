// CLobbyScript: the multiplayer menu and the lobby driven through their own buttons and map click.
#include "programs/rz5/lobbyscript.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/session/networkserver.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/allianceaction.h"
#include "game/commands/countrycommands.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/multiplayermenu.h"
#include "views/frontend/setuprows.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamelobby.h"
#include "views/ingame/multiplayerhandler.h"
#include "views/messages/diplomessagehandler.h"
#include "views/gameui/rz5dialog.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/panelwindow.h"

namespace
{
TButton* ButtonOf(TWindow* pWindow, char const* pName)
{
    return pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
}

CEditBox* EditOf(TWindow* pWindow, char const* pName)
{
    auto* const pFixed = dynamic_cast<CFixedWindow*>(pWindow);
    return pFixed != nullptr ? pFixed->GetEditBox(CString(pName)) : nullptr;
}

// The game state's human of the name; null when there is none.
CHuman const* FindHuman(CString const& Name)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return nullptr;
    }
    for (CHuman const& Human : pGame->GetHumans())
    {
        if (Human.GetName() == Name)
        {
            return &Human;
        }
    }
    return nullptr;
}

// A bitmap font's colour code: this byte and the letter after it.
constexpr char COLOUR_CODE_BYTE = '\xA7';

void Say(std::string const& Line)
{
    std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
}
} // namespace

bool CLobbyScript::ReadAddress(std::string const& Text, std::string& Host, int32_t& nPort)
{
    size_t const nColon = Text.rfind(':');
    if (nColon == std::string::npos || nColon == 0 || nColon + 1 == Text.size())
    {
        return false;
    }
    std::string const Port = Text.substr(nColon + 1);
    char* pEnd = nullptr;
    long const nRead = std::strtol(Port.c_str(), &pEnd, 10);
    if (pEnd != Port.c_str() + Port.size() || nRead < 1 || nRead > 65535)
    {
        return false;
    }
    Host = Text.substr(0, nColon);
    nPort = static_cast<int32_t>(nRead);
    return true;
}

bool CLobbyScript::Fail(char const* pWhat, char const* pName)
{
    std::fprintf(stderr, "The scripted lobby cannot go on: %s %s\n", pWhat, pName);
    return false;
}

bool CLobbyScript::Frame(CFrontEnd& FrontEnd)
{
    switch (m_eStep)
    {
    case STEP_MENU:
        return EnterMenu(FrontEnd);
    case STEP_LOBBY:
        return WatchLobby(FrontEnd);
    case STEP_LEFT:
    case STEP_INGAME_LOBBY:
    case STEP_PLAYING:
        break;
    }
    return true;
}

// The computer's country asks the first joined player's country for an alliance: the host posts the request for it.
bool CLobbyScript::RequestAlliance(CInGameIdler& Idler)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CSession* const pSession = Idler.GetSession();
    CCountryTag const From = CCountryDataBase::AccessInstance()->GetTag(m_Options.m_AllianceFrom.c_str());
    CCountryTag To;
    for (CHuman const& Human : pGame->GetHumans())
    {
        if (Human.GetSessionID() != static_cast<int32_t>(pSession->GetInternalSessionID()) &&
            CGameSetup::IsCountrySet(Human.GetCountryTag()))
        {
            To = Human.GetCountryTag();
            break;
        }
    }
    if (!CGameSetup::IsCountrySet(From) || !CGameSetup::IsCountrySet(To) ||
        pGame->GetControllerType(From) != CONTROLLER_COMPUTER)
    {
        return Fail("no computer's country and joined player's country for", "an alliance");
    }
    std::unique_ptr<CDiplomaticActionCommand> pRequest = CAllianceAction(From, To, pGame->GetDate()).CreateCommand();
    if (pRequest == nullptr || !pRequest->IsValid())
    {
        return Fail("the alliance cannot be asked of", To.GetTag());
    }
    Say(std::string("alliance asked: ") + From.GetTag() + " of " + To.GetTag());
    pSession->Post(pRequest.release());
    return true;
}

// The first icon of a proposal clicked, and its dialog's accept button.
void CLobbyScript::AcceptProposals(CInGameIdler& Idler)
{
    CDiplomessageHandler* const pIcons = Idler.GetDiploMessages();
    std::vector<CDiploIcon*> const Icons = pIcons != nullptr ? pIcons->GetIcons() : std::vector<CDiploIcon*>();
    if (Icons.empty() || Icons[0]->GetDialog() == nullptr || Icons[0]->GetWindow() == nullptr)
    {
        return;
    }
    CRZ5Dialog* const pDialog = Icons[0]->GetDialog();
    TButton* const pIcon = ButtonOf(Icons[0]->GetWindow(), CDiploIcon::BUTTON);
    if (pIcon == nullptr)
    {
        return;
    }
    std::string const From = Icons[0]->GetCountry().GetTag();
    pIcon->NotifyClicked();
    if (TButton* const pAgree = ButtonOf(pDialog->GetWindow(), CRZ5Dialog::AGREE_BUTTON))
    {
        Say("accepted the proposal of " + From);
        pAgree->NotifyClicked();
    }
}

// Each player's country and its allies, as this machine's game holds them.
void CLobbyScript::TellAllies() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    std::vector<std::string> Lines;
    for (CHuman const& Human : pGame->GetHumans())
    {
        CCountry const* const pCountry =
            CGameSetup::IsCountrySet(Human.GetCountryTag()) ? pGame->GetCountry(Human.GetCountryTag()) : nullptr;
        if (pCountry == nullptr)
        {
            continue;
        }
        std::vector<std::string> Allies;
        for (CCountry const* pOther : pGame->GetCountries())
        {
            CDiplomacyStatus const* const pStatus =
                pOther != nullptr && pOther != pCountry ? pCountry->FindRelation(pOther->GetCountryTag()) : nullptr;
            if (pStatus != nullptr && pStatus->HasAlliance())
            {
                Allies.push_back(pOther->GetCountryTag().GetTag());
            }
        }
        std::sort(Allies.begin(), Allies.end());
        std::string Line = std::string("allies of ") + Human.GetCountryTag().GetTag() + ":";
        for (std::string const& Ally : Allies)
        {
            Line += " " + Ally;
        }
        Lines.push_back(Line);
    }
    std::sort(Lines.begin(), Lines.end());
    for (std::string const& Line : Lines)
    {
        Say(Line);
    }
}

bool CLobbyScript::AfterLastDay(CInGameIdler& Idler, std::function<void()> const& ReleaseDays)
{
    if (m_bDone)
    {
        return true;
    }

    CMultiplayerHandler const* const pHandler = Idler.GetMultiplayerHandler();
    CSession const* const pSession = Idler.GetSession();
    if (pHandler == nullptr || pSession == nullptr)
    {
        return Fail("no multiplayer game on", "the screen");
    }
    if (!pSession->IsMaster())
    {
        // The host has gone: the game is over here too.
        if (pHandler->GetWindow().IsShown() || pSession->GetState() != SESSION_STATE_RUNNING)
        {
            Say("host lost");
            m_bDone = true;
        }
        return true;
    }
    if (!m_bLostAnswered && pHandler->GetWindow().IsShown())
    {
        m_bLostAnswered = true;
        std::string Line = "players lost:";
        for (CCountryTag const& Tag : pHandler->GetCountriesForComputer())
        {
            m_LostCountries.push_back(Tag.GetTag());
            Line += std::string(" ") + Tag.GetTag();
        }
        Say(Line);
        ReleaseDays();
        TButton* const pQuit = ButtonOf(pHandler->GetWindow().Get(), CMultiplayerHandler::QUIT_BUTTON);
        if (pQuit == nullptr)
        {
            return Fail("no button", CMultiplayerHandler::QUIT_BUTTON);
        }
        pQuit->NotifyClicked();
        return true;
    }
    if (m_bLostAnswered)
    {
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        bool bComputer = pGame != nullptr;
        for (std::string const& Tag : m_LostCountries)
        {
            CCountryTag const Country = CCountryDataBase::AccessInstance()->GetTag(Tag.c_str());
            bComputer = bComputer && CGameSetup::IsCountrySet(Country) &&
                        pGame->GetControllerType(Country) == CONTROLLER_COMPUTER;
        }
        if (bComputer)
        {
            std::string Line = "computer leads:";
            for (std::string const& Tag : m_LostCountries)
            {
                Line += " " + Tag;
            }
            Say(Line);
            m_bDone = true;
        }
    }
    return true;
}

// The in-game lobby: who is still awaited, told whenever it changes; the host's start button once nobody is. Then the
// host lifts the lobby's pause and asks for the fastest speed, as its keys do.
bool CLobbyScript::GameFrame(CInGameIdler& Idler)
{
    if (m_eStep == STEP_PLAYING)
    {
        if (m_Options.m_bAcceptProposals)
        {
            AcceptProposals(Idler);
        }
        return true;
    }
    if (m_eStep != STEP_INGAME_LOBBY)
    {
        return true;
    }
    CIngameLobbyView* const pLobby = Idler.GetIngameLobby();
    if (pLobby == nullptr)
    {
        return true;
    }
    // Who is still awaited, told before the start: the last arrival and the host's start may execute in one frame.
    int32_t const nWaiting = static_cast<int32_t>(pLobby->GetWaiting().size());
    if (nWaiting != m_nWaitingShown)
    {
        m_nWaitingShown = nWaiting;
        Say("in-game lobby awaits " + std::to_string(nWaiting));
    }
    if (pLobby->GameStarted())
    {
        m_eStep = STEP_PLAYING;
        Say("game started");
        CSession const* const pSession = Idler.GetSession();
        if (pSession != nullptr && pSession->IsMaster())
        {
            Idler.PauseGameSpeed();
            for (int32_t i = 0; i < CGameState::MAX_GAME_SPEED; ++i)
            {
                Idler.IncreaseGameSpeed();
            }
            if (!m_Options.m_AllianceFrom.empty())
            {
                return RequestAlliance(Idler);
            }
        }
        return true;
    }
    CSession const* const pSession = pLobby->GetLobbySession();
    if (nWaiting == 0 && !m_bStartPressed && pSession != nullptr && pSession->IsMaster() &&
        pLobby->GetStartState() == BUTTON_UP)
    {
        CFixedWindow* const pWindow = pLobby->GetWindow();
        TButton* const pStart = ButtonOf(pWindow, CIngameLobbyView::START_BUTTON);
        if (pStart == nullptr)
        {
            return Fail("no button", CIngameLobbyView::START_BUTTON);
        }
        m_bStartPressed = true;
        Say("in-game start");
        pStart->NotifyClicked();
    }
    return true;
}

// The main menu's multiplayer button, the name, then Host with the game's name or Join by address with the host's,
// each confirmed by the naming window's button: what a player's clicks and typing do.
bool CLobbyScript::EnterMenu(CFrontEnd& FrontEnd)
{
    TButton* const pMultiplayer = ButtonOf(FrontEnd.GetSubWindow(CFrontEnd::MAIN_MENU_WINDOW), "multi_player_button");
    if (pMultiplayer == nullptr)
    {
        return Fail("no button", "multi_player_button");
    }
    pMultiplayer->NotifyClicked();
    auto* const pMenu =
        dynamic_cast<CMultiplayerMenuView*>(FrontEnd.GetView(CFrontEndView::VIEW_MULTIPLAYER_MENU));
    TWindow* const pMenuWindow = FrontEnd.GetSubWindow(CMultiplayerMenuView::MENU_WINDOW);
    if (pMenu == nullptr || FrontEnd.GetCurrentState() != CFrontEndView::VIEW_MULTIPLAYER_MENU)
    {
        return Fail("no screen", CMultiplayerMenuView::MENU_WINDOW);
    }
    CEditBox* const pName = EditOf(pMenuWindow, "playername");
    if (pName == nullptr)
    {
        return Fail("no name box", "playername");
    }
    pName->SetString(CString(m_Options.m_Name.c_str()));
    bool const bHost = !m_Options.m_HostedGame.empty();
    TButton* const pChoice = ButtonOf(pMenuWindow, bHost ? "host" : "join_direct");
    if (pChoice == nullptr)
    {
        return Fail("no button", bHost ? "host" : "join_direct");
    }
    pChoice->NotifyClicked();
    CEditBox* const pEdit = EditOf(pMenu->GetNamingWindow(), "edit");
    TButton* const pConfirm = ButtonOf(pMenu->GetNamingWindow(), "ok_host_button");
    if (pEdit == nullptr || pConfirm == nullptr)
    {
        return Fail("no naming box or button in", CMultiplayerMenuView::NAMING_WINDOW);
    }
    pEdit->SetString(CString((bHost ? m_Options.m_HostedGame : m_Options.m_JoinAddress).c_str()));
    // Joining waits here for the host's answers, as the menu's button does.
    pConfirm->NotifyClicked();
    if (FrontEnd.GetCurrentState() != CFrontEndView::VIEW_GAME_SETUP || FrontEnd.GetSession() == nullptr)
    {
        std::string Log;
        for (CString const& Line : pMenu->GetLogLines())
        {
            Log += std::string(" ") + Line.GetCharPtr();
        }
        return Fail(bHost ? "hosting failed:" : "joining failed:", Log.c_str());
    }
    if (bHost)
    {
        auto const* const pServer = dynamic_cast<CNetworkServer const*>(FrontEnd.GetSession()->GetServer());
        if (pServer == nullptr || !pServer->IsListening())
        {
            return Fail("the host does not listen on its", "port");
        }
        Say("lobby port " + std::to_string(pServer->GetBoundPort()));
    }
    m_eStep = STEP_LOBBY;
    return true;
}

// The lobby's player list with the players' countries, told whenever it changes; the country taken once this player is
// listed.
bool CLobbyScript::WatchLobby(CFrontEnd& FrontEnd)
{
    auto* const pSetup = dynamic_cast<CGameSetup*>(FrontEnd.GetView(CFrontEndView::VIEW_GAME_SETUP));
    if (pSetup == nullptr)
    {
        return Fail("no screen", CFrontEnd::SETUP_WINDOW);
    }
    if (FrontEnd.GetCurrentState() != CFrontEndView::VIEW_GAME_SETUP)
    {
        // Back in the menus (the host gone, kicked): the lobby is over.
        m_eStep = STEP_LEFT;
        return Fail("left the lobby for another", "screen");
    }
    std::vector<std::string> Players;
    std::vector<std::string> Names;
    bool bListed = false;
    bool bEveryCountry = true;
    for (CHumanItem const* pRow : pSetup->GetPlayerRows())
    {
        CHuman const& Human = pRow->GetHuman();
        std::string const Name = Human.GetName().GetCharPtr();
        bListed = bListed || Name == m_Options.m_Name;
        Names.push_back(Name);
        // The row's player as the game state holds him: the country commands set it on every machine.
        CHuman const* const pHuman = FindHuman(Human.GetName());
        CCountryTag const Country = pHuman != nullptr ? pHuman->GetCountryTag() : CCountryTag();
        bool const bCountry = CGameSetup::IsCountrySet(Country);
        bEveryCountry = bEveryCountry && bCountry;
        Players.push_back(bCountry ? Name + ":" + Country.GetTag() : Name);
    }
    std::sort(Players.begin(), Players.end());
    m_ListedNames = Names;
    if (Players != m_ShownPlayers)
    {
        m_ShownPlayers = Players;
        std::string Line = "lobby players:";
        for (std::string const& Player : Players)
        {
            Line += " " + Player;
        }
        Say(Line);
    }
    TellChat(*pSetup);
    IsSaveReady(*pSetup);
    int32_t const nPlayers = static_cast<int32_t>(Players.size());
    if (m_Options.m_nUntilPlayers > 0 && nPlayers >= m_Options.m_nUntilPlayers && bEveryCountry)
    {
        if (!Chat(FrontEnd))
        {
            return false;
        }
        if (!IsChatComplete())
        {
            // The lobby is still talking.
        }
        else if (!m_Options.m_bPlay)
        {
            m_bDone = true;
        }
        else if (!m_Options.m_SaveGame.empty() && !m_bSaveTicked)
        {
            return TickSave(FrontEnd, *pSetup);
        }
        else if (!IsSaveReady(*pSetup))
        {
            // The save is on its way or loading.
        }
        else if (!m_bStartPressed && FrontEnd.GetSession() != nullptr && FrontEnd.GetSession()->IsMaster())
        {
            // The host's start button, once the screen enables it.
            TButton* const pStart = ButtonOf(FrontEnd.GetSubWindow(CFrontEnd::SETUP_WINDOW), CGameSetup::START_BUTTON);
            if (pStart == nullptr)
            {
                return Fail("no button", CGameSetup::START_BUTTON);
            }
            if (pStart->GetState() != BUTTON_DISABLED)
            {
                m_bStartPressed = true;
                Say("lobby start");
                pStart->NotifyClicked();
            }
        }
    }
    if (FrontEnd.IsLaunching())
    {
        m_eStep = STEP_INGAME_LOBBY;
        m_bStartPressed = false;
        Say("game launched");
        return true;
    }
    if (bListed && !m_bCountryAsked && !m_Options.m_Country.empty())
    {
        // The country's capital clicked on the map, as the screen takes a country.
        m_bCountryAsked = true;
        CCountryTag const Tag = CCountryDataBase::AccessInstance()->GetTag(m_Options.m_Country.c_str());
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        CCountry const* const pCountry = CGameSetup::IsCountrySet(Tag) ? pGame->GetCountry(Tag) : nullptr;
        int32_t const nCapital = pCountry != nullptr ? pCountry->GetCapital() : 0;
        if (nCapital <= 0 || static_cast<size_t>(nCapital) >= pGame->GetProvinces().size())
        {
            return Fail("no capital to click for", m_Options.m_Country.c_str());
        }
        pSetup->OnProvinceClicked(pGame->GetProvince(nCapital));
    }
    return true;
}

// The chat log's lines not told yet, without their colour codes.
void CLobbyScript::TellChat(CGameSetup const& Setup)
{
    std::vector<std::string> const Lines = Setup.GetChatLines();
    for (; m_nChatLinesTold < Lines.size(); ++m_nChatLinesTold)
    {
        std::string Plain;
        std::string const& Line = Lines[m_nChatLinesTold];
        for (size_t i = 0; i < Line.size(); ++i)
        {
            if (Line[i] == COLOUR_CODE_BYTE)
            {
                ++i;
                continue;
            }
            Plain += Line[i];
        }
        m_ChatLines.push_back(Plain);
        Say("lobby chat: " + Plain);
    }
}

// A line of blanks typed and Enter pressed, which must leave the box as it was; then the run's line.
bool CLobbyScript::Chat(CFrontEnd& FrontEnd)
{
    if (m_Options.m_Chat.empty() || m_bChatSent)
    {
        return true;
    }
    CEditBox* const pEdit = EditOf(FrontEnd.GetSubWindow(CFrontEnd::SETUP_WINDOW), CGameSetup::CHAT_EDIT);
    if (pEdit == nullptr)
    {
        return Fail("no chat box", CGameSetup::CHAT_EDIT);
    }
    CString const Blank(" \t ");
    pEdit->SetString(Blank);
    pEdit->NotifyEnterPressed();
    if (pEdit->GetString() != Blank)
    {
        return Fail("a line of blanks was sent from", CGameSetup::CHAT_EDIT);
    }
    Say("lobby chat blank line kept");
    pEdit->SetString(CString(m_Options.m_Chat.c_str()));
    pEdit->NotifyEnterPressed();
    if (!pEdit->GetString().IsEmpty())
    {
        return Fail("the line stayed in", CGameSetup::CHAT_EDIT);
    }
    m_bChatSent = true;
    return true;
}

// Every listed player's line is in the chat log (when the run chats at all).
bool CLobbyScript::IsChatComplete() const
{
    if (m_Options.m_Chat.empty())
    {
        return true;
    }
    for (std::string const& Name : m_ListedNames)
    {
        std::string const Prefix = Name + ": ";
        if (std::none_of(m_ChatLines.begin(), m_ChatLines.end(),
                         [&Prefix](std::string const& Line) { return Line.rfind(Prefix, 0) == 0; }))
        {
            return false;
        }
    }
    return true;
}

// The saved-games tab clicked and the box of the save's row ticked, as the player's clicks do; on a host this sends the
// save to every player.
bool CLobbyScript::TickSave(CFrontEnd& FrontEnd, CGameSetup const& Setup)
{
    TButton* const pTab = ButtonOf(FrontEnd.GetSubWindow(CFrontEnd::SETUP_WINDOW), CGameSetup::SAVEDGAME_TAB);
    if (pTab == nullptr)
    {
        return Fail("no button", CGameSetup::SAVEDGAME_TAB);
    }
    pTab->NotifyClicked();
    for (CSavegameItem* pRow : Setup.GetSaveRows())
    {
        CCheckBox* const pBox = pRow->GetFileName() == m_Options.m_SaveGame ? pRow->GetBox() : nullptr;
        if (pBox != nullptr)
        {
            m_bSaveTicked = true;
            Say("lobby save ticked: " + m_Options.m_SaveGame);
            pBox->SetDown();
            return true;
        }
    }
    return Fail("no saved game listed as", m_Options.m_SaveGame.c_str());
}

// Whether the lobby's game is ready to start as far as the save goes: no save asked for, or every machine's copy
// loaded. A loaded save is told once, with its date, on every machine.
bool CLobbyScript::IsSaveReady(CGameSetup const& Setup)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    bool const bLoaded = pGame != nullptr && !Setup.IsBusy() && pGame->IsSaveGame() && !Setup.GetChosenSave().empty();
    if (bLoaded && !m_bSaveLoadedTold)
    {
        m_bSaveLoadedTold = true;
        Say(std::string("lobby save loaded: ") + pGame->GetDate().GetRz5String().GetCharPtr());
    }
    return m_Options.m_SaveGame.empty() || (m_bSaveTicked && bLoaded);
}
