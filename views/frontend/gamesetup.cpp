// CGameSetup: the start date and bookmarks, the players' countries, the chosen country's panel, the start and the
// launch.
#include "views/frontend/gamesetup.h"

#include <string>
#include <string_view>

#include "engine/app/sound.h"
#include "engine/core/list.h"
#include "engine/data/wellknownids.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/bookmark.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"
#include "views/frontend/setupbookmarks.h"
#include "views/frontend/setuprows.h"
#include "views/gameui/rz5gui.h"

namespace
{
// The shield offsets halve until this many pixels hold every shield.
constexpr int32_t WAR_SHIELD_SPAN = 256;

// The named position of the interface; (0, 0) without one.
CVector2<int32_t> PositionOf(CGui* pGui, char const* pName)
{
    // A missing GUI, or a name that is not a CPositionType, yields (0, 0); a missing
    // "shield_offset" therefore places every shortcut shield on one point.
    auto const* const pType =
        pGui != nullptr ? dynamic_cast<CPositionType const*>(pGui->GetGuiType(CString(pName))) : nullptr;
    return pType != nullptr ? CVector2<int32_t>(pType->GetPosition().x, pType->GetPosition().y)
                            : CVector2<int32_t>(0, 0);
}

// A null window or a missing box is skipped without any message.
void SetText(TWindow* pWindow, char const* pName, CString const& text)
{
    if (CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pName)) : nullptr)
    {
        pBox->ChangeString(text);
    }
}

// Icons are only looked up on a CFixedWindow; any other window, or a missing icon, is skipped.
void SetFrame(TWindow* pWindow, char const* pName, int32_t frame)
{
    auto* const pFixed = dynamic_cast<CFixedWindow*>(pWindow);
    if (CRZIcon* const pIcon = pFixed != nullptr ? pFixed->GetIcon(CString(pName)) : nullptr)
    {
        pIcon->SetFrame(frame);
    }
}

void ShowOrHide(TWindow* pWindow, char const* pName, bool show)
{
    if (pWindow == nullptr)
    {
        return;
    }
    // A sub-window of that name is tried before a text box of that name; a name matching neither
    // is ignored.
    if (TWindow* const pSub = pWindow->GetSubWindow(CString(pName)))
    {
        show ? pSub->Show() : pSub->Hide();
    }
    else if (CInstantTextBox* const pBox = pWindow->GetInstantTextBox(CString(pName)))
    {
        show ? pBox->Show() : pBox->Hide();
    }
}

// The key's text with one named parameter.
CString KeyWith(char const* pKey, char const* pName, CString const& value)
{
    CText text = KeyText(pKey);
    text.Set(pName, value);
    return TextString(text);
}
} // namespace

CGameSetup::CGameSetup(CFrontEnd* pFrontEnd, TWindow* pWindow)
    : CFrontEndView(pFrontEnd),
      m_pWindow(pWindow),
      m_StartGlue(*this, &CGameSetup::Start, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_BackGlue(*this, &CGameSetup::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DateGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CGameSetup::ChangeDate, nullptr),
      m_ShortcutGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CGameSetup::OnShortcutSelected,
                     nullptr),
      m_NewGameTabGlue(*this, &CGameSetup::ViewNewGame, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_SaveTabGlue(*this, &CGameSetup::ViewSave, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_KickGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 static_cast<void (CGameSetup::*)(CGuiObject*)>(&CGameSetup::OnKick), nullptr),
      m_BanGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                static_cast<void (CGameSetup::*)(CGuiObject*)>(&CGameSetup::OnBan), nullptr),
      m_TransferReceiver(*this),
      m_EnterGlue(*this, nullptr, nullptr, &CGameSetup::SendChatMessage)
{
    // The set-up commands report to the one screen registered as the lobby.
    if (CReferenceObject::GetObjectFromID(METASERVER_LOBBYHANDLER, CString()) == nullptr)
    {
        // The id is registered only when nothing holds it yet; ClaimReceivers later points it at
        // this screen.
        CLobbyInterface::Create(METASERVER_LOBBYHANDLER, CString());
    }
    // The configured multiplayer name is used until Initialize picks the name for the current
    // lobby state.
    m_LocalHuman = CHuman(m_pFrontEnd->GetMultiplayerConfiguration().GetPlayerName(), MachineID());
    if (m_pWindow != nullptr)
    {
        if (TButton* const pStart = m_pWindow->GetButton(CString(START_BUTTON)))
        {
            pStart->Attach(&m_StartGlue);
        }
        if (TButton* const pBack = m_pWindow->GetButton(CString(BACK_BUTTON)))
        {
            pBack->Attach(&m_BackGlue);
        }
        if (TButton* const pTab = m_pWindow->GetButton(CString(NEWGAME_TAB)))
        {
            pTab->Attach(&m_NewGameTabGlue);
        }
        if (TButton* const pTab = m_pWindow->GetButton(CString(SAVEDGAME_TAB)))
        {
            pTab->Attach(&m_SaveTabGlue);
        }
        // Every date step button shares one glue; ChangeDate tells them apart by the button's
        // name.
        if (TWindow* const pDates = m_pWindow->GetSubWindow(CString(DATE_WIDGET)))
        {
            for (SDateStep const& step : DATE_STEPS)
            {
                if (TButton* const pButton = pDates->GetButton(CString(step.m_pButton)))
                {
                    pButton->Attach(&m_DateGlue);
                }
            }
        }
        m_pWindow->SetScope(CString(SCOPE));
    }
    // ResetScreen runs after the chat starts, leaving the window hidden with the bookmarks filled
    // and the date shown.
    StartChat();
    ResetScreen();
}

// Shields are killed and lists emptied before the chat stops and the session is no longer
// observed.
CGameSetup::~CGameSetup()
{
    ClearShortcutShields();
    ClearRelationShields();
    ClearLists();
    StopChat();
    Observe(nullptr);
}

// Makes this screen the current receiver of the lobby, large file and chat ids and the world's
// graphics owner; each is changed only when something else holds it.
void CGameSetup::ClaimReceivers()
{
    // The front end replaced the observed session: it went with its observers.
    if (m_pObserved != nullptr && m_pObserved != Session())
    {
        // The pointer is dropped without detaching, since the replaced session went with its
        // observers.
        m_pObserved = nullptr;
    }
    CLobbyInterface& lobby = *this;
    if (CReferenceObject::GetObjectFromID(METASERVER_LOBBYHANDLER, CString()) != static_cast<CReferenceObject*>(&lobby))
    {
        // A created lobby interface only stores itself under the id again; otherwise it is created
        // under that id.
        lobby.IsCreated() ? lobby.StoreObject() : lobby.CLobbyInterface::Create(METASERVER_LOBBYHANDLER, CString());
    }
    if (CLargefileHandlerInterface::Find() != &m_TransferReceiver)
    {
        m_TransferReceiver.StoreObject();
    }
    // The executed start, bookmark and save commands reach the world's graphics owner: this front end.
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame != nullptr && pGame->GetGraphicsOwner() != m_pFrontEnd)
    {
        pGame->SetGraphicsOwner(m_pFrontEnd);
    }
    if (m_pChat != nullptr && CReferenceObject::GetObjectFromID(CHATBUFFER_ID, CString()) != m_pChat.get())
    {
        m_pChat->StoreObject();
    }
}

// The pending notices go too; the chat log is looked up with no sub-window name, unlike the player
// and save lists.
void CGameSetup::ClearLists()
{
    m_Notices.clear();
    for (auto [pWindow, pList] : {std::pair<char const*, char const*>(MULTIPLAYER_WINDOW, PLAYER_LIST),
                                  std::pair<char const*, char const*>(nullptr, CHAT_LOG),
                                  std::pair<char const*, char const*>(SAVE_WINDOW, SAVE_LIST)})
    {
        if (CStandardlistbox* const pFound = ListOf(pWindow, pList))
        {
            pFound->DeleteAndRemoveAll();
        }
    }
}

CSession* CGameSetup::Session() const
{
    return m_pFrontEnd->GetSession();
}

// The session's internal id, or CHuman::NO_SESSION_ID without a session; the local human carries
// it, and GetChosenCountry, PlayerRow and DropPlayer compare against it.
int32_t CGameSetup::MachineID() const
{
    CSession* const pSession = Session();
    return pSession != nullptr ? static_cast<int32_t>(pSession->GetInternalSessionID()) : CHuman::NO_SESSION_ID;
}

// Returns null without a world, for an unset tag, or for an id outside the world's countries, e.g.
// an id equal to their count.
CCountry* CGameSetup::FindCountry(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame == nullptr || !IsCountrySet(tag) || tag.GetID() < 0 ||
        static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}

// An invalid tag, id 0 and the tag "XXX" all count as no country.
bool CGameSetup::IsCountrySet(CCountryTag const& tag)
{
    return tag.IsValid() && tag.GetID() != 0 && !tag.IsTag("XXX");
}

void CGameSetup::Initialize()
{
    m_SelectedBookmark = CString();
    m_RequestedBookmark = CString();
    if (GetState() == LOBBY_SINGLE_PLAYER)
    {
        // Single player always uses SINGLE_PLAYER_NAME, whatever the multiplayer configuration
        // holds.
        m_LocalHuman = CHuman(CString(SINGLE_PLAYER_NAME), MachineID());
    }
    else
    {
        m_LocalHuman = CHuman(m_pFrontEnd->GetMultiplayerConfiguration().GetPlayerName(), MachineID());
    }
    ShowDate();
    StartKeepAlive();
    OnConnectionComplete();
    // A joined player neither dates the game nor picks its bookmark.
    bool const joined = GetState() == LOBBY_JOINED;
    // The lobby state can change between visits, so each Initialize sets every date button again:
    // disabled when joined, up otherwise.
    if (TWindow* const pDates = m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(DATE_WIDGET)) : nullptr)
    {
        for (SDateStep const& step : DATE_STEPS)
        {
            if (TButton* const pButton = pDates->GetButton(CString(step.m_pButton)))
            {
                pButton->SetState(joined ? BUTTON_DISABLED : BUTTON_UP);
            }
        }
    }
    // Forces the next Update to rebuild the panels.
    m_bDateTextChanged = true;
}

void CGameSetup::Show()
{
    m_pFrontEnd->HideBackground();
    SetText(m_pWindow, TITLE_TEXT,
            KeyString(GetState() == LOBBY_SINGLE_PLAYER ? SINGLE_PLAYER_TITLE : MULTIPLAYER_TITLE));
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
    }
    for (CSetupBookmarkEntry* pRow : m_BookmarkRows)
    {
        pRow->Show();
    }
    // The country panel stays hidden until RefreshPanels finds a country; the no-player text shows
    // only in single player.
    ShowOrHide(m_pWindow, PANEL_WINDOW, false);
    ShowOrHide(m_pWindow, NO_PLAYER, GetState() == LOBBY_SINGLE_PLAYER);
    SetTab(false);
    ShowMultiplayerWidgets(GetState() != LOBBY_SINGLE_PLAYER);
}

// Shows or hides the player window, each player row, the chat edit box and the chat log together.
void CGameSetup::ShowMultiplayerWidgets(bool shown)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    ShowOrHide(m_pWindow, MULTIPLAYER_WINDOW, shown);
    for (CHumanItem* pRow : GetPlayerRows())
    {
        shown ? pRow->Show() : pRow->Hide();
    }
    auto* const pFixed = dynamic_cast<CFixedWindow*>(m_pWindow);
    if (CEditBox* const pEdit = pFixed != nullptr ? pFixed->GetEditBox(CString(CHAT_EDIT)) : nullptr)
    {
        shown ? pEdit->Show() : pEdit->Hide();
    }
    if (CStandardlistbox* const pChat = ListOf(nullptr, CHAT_LOG))
    {
        shown ? pChat->Show() : pChat->Hide();
    }
}

// The shields are created on the GUI rather than inside the window, so each is hidden one by one.
void CGameSetup::Hide()
{
    ShowMultiplayerWidgets(false);
    for (CSavegameItem* pRow : GetSaveRows())
    {
        pRow->Hide();
    }
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
    m_pFrontEnd->ShowBackground();
    for (CButtonStandard* pShield : m_ShortcutShields)
    {
        pShield->Hide();
    }
    for (std::vector<CRZIcon*> const* pShields : {&m_WarShields, &m_AllyShields})
    {
        for (CRZIcon* pShield : *pShields)
        {
            pShield->Hide();
        }
    }
}

// Keep-alive and the game date come first, so the panels rebuilt below already use the new date.
void CGameSetup::Update()
{
    KeepAlive();
    FollowGameDate();
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // Panels are rebuilt only when marked or when the world's humans changed, not on every frame.
    if (m_bDateTextChanged || (pGame != nullptr && pGame->HasHumansChanged()))
    {
        m_bDateTextChanged = false;
        RefreshPanels();
        if (m_pWindow != nullptr)
        {
            m_pWindow->SetScope(CString(SCOPE));
        }
    }
    CSession* const pSession = Session();
    bool const master = pSession != nullptr && pSession->IsMaster();
    // While a save transfer is busy the host checks its sending and every other machine its
    // receiving.
    if (m_bBusy)
    {
        master ? TestSendingDone() : TestReceivingDone();
    }
    // Only the master's button can be enabled, and only while CanStart holds.
    if (TButton* const pStart = m_pWindow != nullptr ? m_pWindow->GetButton(CString(START_BUTTON)) : nullptr)
    {
        // Enabling leaves a pressed or hovered button as it is.
        if (!(CanStart() && master))
        {
            pStart->SetState(BUTTON_DISABLED);
        }
        else if (pStart->GetState() == BUTTON_DISABLED)
        {
            pStart->SetState(BUTTON_UP);
        }
    }
    // The start command executed: the game is launched from here while it may still start; the front end hands
    // over on its next frame.
    if (m_pFrontEnd->ReadyForGameStart() && CanStart())
    {
        // CanStart is checked again here, so a start that arrives while a transfer is busy or a
        // player lacks a country does not launch.
        LaunchGame();
    }
}

void CGameSetup::ResetScreen()
{
    m_SelectedBookmark = CString();
    m_RequestedBookmark = CString();
    // The earliest start date holds without a world; with one, the world's date capped into the
    // start range is used.
    m_Date = GetEarliestStartDate();
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        m_LastGameDate = pGame->GetDate();
        m_Date = CapDate(m_LastGameDate);
    }
    SetText(m_pWindow, DESCRIPTION_TEXT, CString());
    ClearShortcutShields();
    ClearLists();
    FillBookmarks();
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
        m_pWindow->SetScope(CString(SCOPE));
    }
    ShowDate();
}

CStandardlistbox* CGameSetup::BookmarkList() const
{
    auto* const pBookmarks = dynamic_cast<CFixedWindow*>(
        m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(BOOKMARK_WINDOW)) : nullptr);
    return pBookmarks != nullptr ? pBookmarks->GetListbox(CString(BOOKMARK_LIST)) : nullptr;
}

// The list owns the rows; m_BookmarkRows only keeps pointers for Show, so it is emptied first even
// when the list is missing.
void CGameSetup::FillBookmarks()
{
    CStandardlistbox* const pList = BookmarkList();
    CGui* const pGui = m_pFrontEnd->GetGui();
    m_BookmarkRows.clear();
    if (pList == nullptr || pGui == nullptr)
    {
        return;
    }
    pList->DeleteAndRemoveAll();
    CBookmarkDatabase* const pDatabase = CBookmarkDatabase::AccessInstance();
    if (pDatabase == nullptr)
    {
        return;
    }
    for (CBookmark const& bookmark : pDatabase->GetBookmarks())
    {
        auto* const pRow = new CSetupBookmarkEntry(*pGui, &m_pFrontEnd->GetSet(), bookmark, *this);
        if (GetState() == LOBBY_JOINED)
        {
            // A joined player sees the bookmarks but cannot pick them.
            pRow->Disable();
        }
        pList->Add(pRow, true);
        pRow->SetScope(CString(SCOPE));
        pRow->Hide();
        m_BookmarkRows.push_back(pRow);
    }
}

// Clamps into the earliest and latest start dates; a date before the earliest gives the earliest.
CRZ5Date CGameSetup::CapDate(CRZ5Date const& date)
{
    if (date < GetEarliestStartDate())
    {
        return GetEarliestStartDate();
    }
    if (GetLatestStartDate() < date)
    {
        return GetLatestStartDate();
    }
    return date;
}

// Each step whose button name matches adds its years, then months, then days; an unknown or null
// name returns the date unchanged, which ChangeDate treats as nothing to do.
CRZ5Date CGameSetup::StepDate(CRZ5Date const& date, char const* pButton)
{
    CRZ5Date moved = date;
    for (SDateStep const& step : DATE_STEPS)
    {
        if (pButton != nullptr && std::string_view(pButton) == step.m_pButton)
        {
            moved.AddYears(step.m_nYears);
            moved.AddMonths(step.m_nMonths);
            moved.AddDays(step.m_nDays);
        }
    }
    return moved;
}

// Centres the row horizontally and adds the screen height to y: position (10, 20), offset x 40, an
// 800 by 600 screen and 5 countries give (10 + 400 - 100, 620) = (310, 620).
CVector2<int32_t> CGameSetup::FirstShortcutShield(CVector2<int32_t> const& shieldPosition,
                                                  CVector2<int32_t> const& shieldOffset, int32_t screenWidth,
                                                  int32_t screenHeight, int32_t countries)
{
    return CVector2<int32_t>(shieldPosition.x + screenWidth / 2 - shieldOffset.x * countries / 2,
                             shieldPosition.y + screenHeight);
}

// Offset 64 with 6 shields: 256 / 64 = 4 is below 6, so 32; 256 / 32 = 8 holds 6, so 32 is
// returned. An offset of 1 or less is returned unchanged, so 0 never divides.
int32_t CGameSetup::WarShieldSpacing(int32_t offset, int32_t shields)
{
    int32_t spacing = offset;
    while (spacing > 1 && WAR_SHIELD_SPAN / spacing < shields)
    {
        spacing /= 2;
    }
    return spacing;
}

// Shrinks the type's scale by spacing / offset: scale 1.0, offset 64, spacing 32 gives 0.5; an
// unhalved spacing or non-positive values keep the type's scale.
float CGameSetup::RelationShieldScale(float typeScale, int32_t offset, int32_t spacing)
{
    if (offset <= 0 || spacing >= offset || spacing <= 0)
    {
        return typeScale;
    }
    return typeScale * static_cast<float>(spacing) / static_cast<float>(offset);
}

// False while busy or with no humans; each human needs a set, existing country, and multiplayer
// needs at least two humans.
bool CGameSetup::CanStart(bool busy, bool multiplayer, std::vector<CCountryTag> const& humanCountries,
                          std::function<bool(CCountryTag const&)> const& countryExists)
{
    if (busy || humanCountries.empty())
    {
        return false;
    }
    for (CCountryTag const& country : humanCountries)
    {
        if (!IsCountrySet(country) || !countryExists(country))
        {
            return false;
        }
    }
    return !multiplayer || humanCountries.size() >= 2;
}

namespace
{
bool CountryExists(CCountryTag const& country)
{
    CCountry const* const pCountry = CGameSetup::FindCountry(country);
    return pCountry != nullptr && pCountry->Exists();
}
} // namespace

// One tag per human of the world, in the world's order; empty without a world.
std::vector<CCountryTag> CGameSetup::HumanCountries() const
{
    std::vector<CCountryTag> countries;
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        for (CHuman const& human : pGame->GetHumans())
        {
            countries.push_back(human.GetCountryTag());
        }
    }
    return countries;
}

bool CGameSetup::CanStart() const
{
    return CanStart(m_bBusy, GetState() != LOBBY_SINGLE_PLAYER, HumanCountries(), CountryExists);
}

// Checks in order: too few players in multiplayer, then each human's country unset or missing.
// Busy state and single player with no humans give an empty text.
CString CGameSetup::StartProblem(bool multiplayer, std::vector<CCountryTag> const& humanCountries,
                                 std::function<bool(CCountryTag const&)> const& countryExists)
{
    if (multiplayer && humanCountries.size() <= 1)
    {
        return KeyString("MP_FEW_PLAYERS");
    }
    for (CCountryTag const& country : humanCountries)
    {
        if (!IsCountrySet(country))
        {
            return KeyString("NOT_SELECT");
        }
        if (!countryExists(country))
        {
            return KeyWith("NOT_EXIST", "TAG", country.GetName());
        }
    }
    return CString();
}

// The panel tooltips describe the country of the first human in the world's list.
CCountry const* CGameSetup::FirstHumanCountry() const
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame == nullptr || pGame->GetHumans().IsEmpty())
    {
        return nullptr;
    }
    return FindCountry((*pGame->GetHumans().begin()).GetCountryTag());
}

CToolTip CGameSetup::GetToolTip(CGuiObject* pObject)
{
    CToolTip tooltip;
    if (pObject == nullptr)
    {
        return tooltip;
    }
    std::string const name = pObject->GetName().GetCharPtr();
    // The position of the object among the shields, and the country at the same position of their countries.
    auto countryOf = [pObject](auto const& shields, std::vector<CCountryTag> const& countries, CCountryTag& found) {
        // Shields and countries are paired by index, only over positions both vectors have.
        for (size_t index = 0; index < shields.size() && index < countries.size(); ++index)
        {
            if (static_cast<CGuiObject*>(shields[index]) == pObject)
            {
                found = countries[index];
                return true;
            }
        }
        return false;
    };
    CCountryTag country;
    if (name == WAR_SHIELD)
    {
        // War and ally shields share the WAR_SHIELD name, so both are searched.
        if (countryOf(m_WarShields, m_WarEnemies, country) || countryOf(m_AllyShields, m_Allies, country))
        {
            tooltip.m_MainText = country.GetName();
        }
    }
    else if (name == START_BUTTON)
    {
        tooltip.m_MainText = StartProblem(GetState() != LOBBY_SINGLE_PLAYER, HumanCountries(), CountryExists);
    }
    else if (name == SHORTCUT_SHIELD)
    {
        if (countryOf(m_ShortcutShields, m_ShortcutCountries, country) && IsCountrySet(country))
        {
            tooltip.m_MainText = KeyWith("SHORTCUT_SHIELD", "TAG", country.GetName());
        }
    }
    else if (name == "button_kick")
    {
        tooltip.m_MainText = KeyString("TIP_KICK");
    }
    else if (name == "button_ban")
    {
        tooltip.m_MainText = KeyString("TIP_BAN");
    }
    else if (name == "religion_icon")
    {
        CCountry const* const pCountry = FirstHumanCountry();
        if (pCountry != nullptr && pCountry->GetReligion() != nullptr)
        {
            tooltip.m_MainText = pCountry->GetReligion()->GetName();
        }
    }
    else if (name == "selected_ruler")
    {
        CCountry const* const pCountry = FirstHumanCountry();
        CMonarch const* const pMonarch = pCountry != nullptr ? pCountry->GetCurrentMonarch() : nullptr;
        if (pMonarch != nullptr)
        {
            // The three skills are joined on one line, separated by spaces.
            tooltip.m_MainText = KeyWith("COURT_ADM", "VALUE", CString(pMonarch->GetAdministrativeSkill())) + " " +
                                 KeyWith("COURT_DIP", "VALUE", CString(pMonarch->GetDiplomaticSkill())) + " " +
                                 KeyWith("COURT_MIL", "VALUE", CString(pMonarch->GetMilitarySkill()));
        }
    }
    return tooltip;
}

// Matches by session id rather than name; without a world or a match the tag is empty.
CCountryTag CGameSetup::GetChosenCountry() const
{
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        for (CHuman const& human : pGame->GetHumans())
        {
            if (human.GetSessionID() == m_LocalHuman.GetSessionID())
            {
                return human.GetCountryTag();
            }
        }
    }
    return CCountryTag();
}

// m_Date is not changed here; the posted date comes back through the world, and FollowGameDate
// shows it.
void CGameSetup::ChangeDate(CGuiObject* pButton)
{
    if (pButton == nullptr)
    {
        return;
    }
    CRZ5Date const moved = StepDate(m_Date, pButton->GetName().GetCharPtr());
    if (moved == m_Date)
    {
        return;
    }
    // The sound follows the direction: forward when the new date is later.
    PlaySound(m_Date < moved ? FORWARD_SOUND : BACK_SOUND);
    if (CSession* const pSession = Session())
    {
        // The bookmark is cleared before the date is posted, so the new date is not tied to the
        // old bookmark.
        pSession->Post(new CClearBookmark());
        pSession->Post(new CSetHistoryDate(CapDate(moved)));
    }
}

void CGameSetup::PlaySound(char const* pName) const
{
    // Unknown sound names, a missing sound system or a sound already playing play nothing.
    int const nSound = CSound::GetIdFromName(CString(pName), true);
    if (nSound >= 0 && CSound::AccessInstance() != nullptr && !CSound::AccessInstance()->IsPlaying(nSound))
    {
        CSound::AccessInstance()->Play(nSound);
    }
}

void CGameSetup::FollowGameDate()
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame == nullptr || pGame->GetDate() == m_LastGameDate)
    {
        return;
    }
    // Every new world date also redraws the owners' colours on the whole map.
    m_LastGameDate = pGame->GetDate();
    m_Date = CapDate(m_LastGameDate);
    ShowDate();
    // The world of the new date: its owners' colours on the whole map.
    m_pFrontEnd->RefreshMap();
    m_pFrontEnd->SetNeedsUpdate(CRZ5Idler::REDRAW_OWNER, CFrontEnd::WHOLE_MAP);
}

void CGameSetup::ShowDate()
{
    SetText(m_pWindow, YEAR_LABEL, KeyWith("WORLD_YEAR", "YEAR", CString(m_Date.GetYear())));
    m_bDateTextChanged = true;
    TWindow* const pDates = m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(DATE_WIDGET)) : nullptr;
    if (pDates == nullptr)
    {
        return;
    }
    SetText(pDates, YEAR_TEXT, CString(m_Date.GetYear()));
    // The day of the month and the month's localised name.
    std::string const month = m_Date.GetMonthString(CRZ5Date::LONG_NAME).GetString().GetString();
    // One is added to GetDayOfMonth, so a value of 0 shows as "1" before the month's name.
    SetText(pDates, DAY_MONTH_TEXT, CString(std::to_string(m_Date.GetDayOfMonth() + 1) + " " + month));
}

// Zero, negative and NaN give 0, since !(x > 0) holds for NaN; 4294967295 or more gives
// 4294967295; otherwise it truncates, e.g. 12.9 gives 12.
uint32_t CGameSetup::NewSeed(double seconds)
{
    if (!(seconds > 0.0))
    {
        return 0;
    }
    if (seconds >= 4294967295.0)
    {
        return 4294967295u;
    }
    return static_cast<uint32_t>(seconds);
}

void CGameSetup::Start()
{
    CSession* const pSession = Session();
    // Only the session master starts, as only its start button is enabled.
    if (!CanStart() || pSession == nullptr || !pSession->IsMaster())
    {
        return;
    }
    // A game arranged through the matchmaking server starts once the server accepts its launch.
    if (RequestMatchmakingLaunch())
    {
        return;
    }
    // Without a matchmaking launch, the start is accepted at once.
    OnStartAccepted();
}

void CGameSetup::OnStartAccepted()
{
    CSession* const pSession = Session();
    if (pSession == nullptr)
    {
        return;
    }
    // The seed travels as its 32 bits; every machine takes it from the command.
    CSystem* const pSystem = CSystem::AccessInstance();
    uint32_t const seed = NewSeed(pSystem != nullptr ? pSystem->GetTime() : 0.0);
    // The seed is posted before the start command.
    pSession->Post(new CSetRandomSeed(static_cast<int32_t>(seed), 0));
    pSession->Post(new CStartGame());
}

void CGameSetup::SelectBookmark(CBookmark const& bookmark)
{
    CSession* const pSession = Session();
    if (pSession == nullptr || GetState() == LOBBY_JOINED)
    {
        return;
    }
    // Remembering the request lets OnBookMarkSelected tell this machine's own choice from
    // another's.
    m_RequestedBookmark = bookmark.GetNameKey();
    pSession->Post(new CSelectBookmark(MakeBookmarkBlock(bookmark)));
}

void CGameSetup::OnBookMarkSelected(SBookmarkBlock const& bookmark)
{
    m_SelectedBookmark = bookmark.m_NameKey;
    // Every machine applies the bookmark; only the one that chose it sets the date, so that the date is set once.
    if (!m_RequestedBookmark.IsEmpty() && m_RequestedBookmark == bookmark.m_NameKey)
    {
        m_RequestedBookmark = CString();
        if (CSession* const pSession = Session())
        {
            pSession->Post(new CSetHistoryDate(CapDate(bookmark.m_Date)));
        }
    }
    // The description text is shown only in single player.
    if (GetState() == LOBBY_SINGLE_PLAYER)
    {
        SetText(m_pWindow, DESCRIPTION_TEXT, KeyString(bookmark.m_DescriptionKey.GetCharPtr()));
    }
    // The shortcut shields are rebuilt from the bookmark's countries, in the bookmark's order.
    ClearShortcutShields();
    for (CCountryTag const& country : bookmark.m_Countries)
    {
        m_ShortcutCountries.push_back(country);
    }
    CGui* const pGui = m_pFrontEnd->GetGui();
    if (pGui == nullptr)
    {
        return;
    }
    CPoint<int> const screen = m_pFrontEnd->GetScreenSize();
    CVector2<int32_t> const offset = PositionOf(pGui, "shield_offset");
    CVector2<int32_t> at = FirstShortcutShield(PositionOf(pGui, "shield_position"), offset, screen.x, screen.y,
                                               static_cast<int32_t>(m_ShortcutCountries.size()));
    for (CCountryTag const& country : m_ShortcutCountries)
    {
        CButtonStandard* const pShield = pGui->CreateButtonStandard(CString(SHORTCUT_SHIELD));
        if (pShield == nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "The interface has no shield type " << SHORTCUT_SHIELD << std::endl;
            m_ShortcutCountries.clear();
            return;
        }
        pShield->Show();
        pShield->MoveToFront();
        pShield->MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
        // The shield carries the country's id as its custom value.
        pShield->SetCustomValue(country.GetID());
        pShield->Attach(&m_ShortcutGlue);
        pShield->SetScope(CString(SCOPE));
        m_ShortcutShields.push_back(pShield);
        // Each following shield moves by the full offset on both axes.
        at.x += offset.x;
        at.y += offset.y;
    }
}

void CGameSetup::ClearBookmark()
{
    m_SelectedBookmark = CString();
    SetText(m_pWindow, DESCRIPTION_TEXT, CString());
    ClearShortcutShields();
}

// Each shield is detached before it is killed, and both vectors are emptied together, so shield
// and country indices keep pairing.
void CGameSetup::ClearShortcutShields()
{
    for (CButtonStandard* pShield : m_ShortcutShields)
    {
        pShield->Detach(&m_ShortcutGlue);
        pShield->Hide();
        pShield->KillObject();
    }
    m_ShortcutShields.clear();
    m_ShortcutCountries.clear();
}

void CGameSetup::ClearRelationShields()
{
    for (std::vector<CRZIcon*>* pShields : {&m_WarShields, &m_AllyShields})
    {
        for (CRZIcon* pShield : *pShields)
        {
            pShield->Hide();
            pShield->KillObject();
        }
        pShields->clear();
    }
}

// The shield's index picks its country from m_ShortcutCountries.
void CGameSetup::OnShortcutSelected(CGuiObject* pObject)
{
    for (size_t index = 0; index < m_ShortcutShields.size(); ++index)
    {
        if (static_cast<CGuiObject*>(m_ShortcutShields[index]) != pObject)
        {
            continue;
        }
        CCountryTag const country = m_ShortcutCountries[index];
        if (!IsCountrySet(country))
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Atempted to select an invalid tag using a shortcut." << std::endl;
            return;
        }
        PostController(country);
        CCountry const* const pCountry = FindCountry(country);
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        // The map is centred only when the capital's id is above 0.
        if (pCountry != nullptr && pGame != nullptr && pCountry->GetCapital() > 0)
        {
            m_pFrontEnd->CenterToProvince(pGame->GetProvince(pCountry->GetCapital()));
        }
        return;
    }
}

void CGameSetup::OnProvinceClicked(CProvince const* pProvince)
{
    // Clicks on provinces without a set owner do nothing.
    if (pProvince == nullptr || !IsCountrySet(pProvince->GetOwner()))
    {
        return;
    }
    PostController(pProvince->GetOwner());
    PlaySound(SELECT_SOUND);
}

void CGameSetup::PostController(CCountryTag const& country)
{
    if (CSession* const pSession = Session())
    {
        // The command carries the new country, the local human's current one and the local session
        // id.
        pSession->Post(new CSetCountryControllerCommand(country, GetChosenCountry(), m_LocalHuman.GetSessionID()));
    }
}

void CGameSetup::HumanAdded(CHuman const& human)
{
    m_bDateTextChanged = true;
    CStandardlistbox* const pList = ListOf(MULTIPLAYER_WINDOW, PLAYER_LIST);
    CGui* const pGui = m_pFrontEnd->GetGui();
    if (GetState() == LOBBY_SINGLE_PLAYER || pList == nullptr || pGui == nullptr)
    {
        return;
    }
    // A machine has one player: a second add of it replaces the first row.
    if (CHumanItem* const pOld = PlayerRow(human.GetSessionID()))
    {
        pList->Remove(pOld, true);
        delete pOld;
    }
    // Joined players and the host's own row get plain rows; the host sees kick and ban buttons on
    // every other player's row.
    bool const plain = GetState() == LOBBY_JOINED || human.GetSessionID() == m_LocalHuman.GetSessionID();
    auto* const pRow = new CHumanItem(*pGui, &m_pFrontEnd->GetSet(), human,
                                      plain ? CHumanItem::ROW_TYPE : CHumanItem::SERVER_ROW_TYPE);
    if (!plain)
    {
        if (TButton* const pKick = pRow->GetButton(CHumanItem::KICK))
        {
            pKick->Attach(&m_KickGlue);
        }
        if (TButton* const pBan = pRow->GetButton(CHumanItem::BAN))
        {
            pBan->Attach(&m_BanGlue);
        }
    }
    pList->Add(pRow, true);
    pRow->SetScope(CString(SCOPE));
    // A new row follows the window: shown only while the window is shown.
    m_pWindow != nullptr && m_pWindow->IsShown() ? pRow->Show() : pRow->Hide();
    ShowNotice(KeyWith("PLR_CONNECT", "NAME", human.GetName()));
    // The difficulty notice is for the local player, once connected.
    if (human.GetSessionID() == m_LocalHuman.GetSessionID() && m_bConnected)
    {
        ShowNotice(DifficultyNotice(static_cast<int32_t>(CSettings::AccessInstance().GetDifficulty())));
    }
    CSession* const pSession = Session();
    // The host sends a loaded save to each other player added, when m_Compressed holds data and
    // m_bNothingRead is false.
    if (pSession != nullptr && pSession->IsMaster() && !m_bNothingRead && m_Compressed.GetSize() > 0 &&
        human.GetSessionID() != m_LocalHuman.GetSessionID())
    {
        SendSaveTo(human.GetSessionID());
        ShowNotice(KeyString("TRANSERING_SAVE"));
    }
}

void CGameSetup::HumanRemoved(CHuman const& human)
{
    m_bDateTextChanged = true;
    CStandardlistbox* const pList = ListOf(MULTIPLAYER_WINDOW, PLAYER_LIST);
    CHumanItem* const pRow = PlayerRow(human.GetSessionID());
    if (pList == nullptr || pRow == nullptr)
    {
        // A player without a row leaves the list as it is and shows no disconnect notice.
        return;
    }
    pList->Remove(pRow, true);
    delete pRow;
    ShowNotice(KeyWith("PLR_DISC", "NAME", human.GetName()));
}

void CGameSetup::ContollerSet(CHuman const& human)
{
    if (human.GetSessionID() == m_LocalHuman.GetSessionID())
    {
        // The local human's tag follows the world, so GetChosenCountry and the commands stay in
        // step.
        m_LocalHuman.SetCountryTag(human.GetCountryTag());
    }
    if (CHumanItem* const pRow = PlayerRow(human.GetSessionID()))
    {
        pRow->SetCountry(human.GetCountryTag());
    }
    m_bDateTextChanged = true;
}

// Returns the first row whose human has that session id, or null.
CHumanItem* CGameSetup::PlayerRow(int32_t machineId) const
{
    for (CHumanItem* pRow : GetPlayerRows())
    {
        if (pRow->GetHuman().GetSessionID() == machineId)
        {
            return pRow;
        }
    }
    return nullptr;
}

std::vector<CHumanItem*> CGameSetup::GetPlayerRows() const
{
    return RowsOfClass<CHumanItem>(ListOf(MULTIPLAYER_WINDOW, PLAYER_LIST));
}

// Finds the row whose named button is the pressed object; a null button matches none.
CHumanItem* CGameSetup::PlayerRowOfButton(CGuiObject const* pButton, char const* pName) const
{
    for (CHumanItem* pRow : GetPlayerRows())
    {
        if (pButton != nullptr && static_cast<CGuiObject const*>(pRow->GetButton(pName)) == pButton)
        {
            return pRow;
        }
    }
    return nullptr;
}

void CGameSetup::OnKick(CGuiObject* pButton)
{
    if (CHumanItem const* const pRow = PlayerRowOfButton(pButton, CHumanItem::KICK))
    {
        OnKick(CHuman(pRow->GetHuman()));
    }
}

void CGameSetup::OnBan(CGuiObject* pButton)
{
    if (CHumanItem const* const pRow = PlayerRowOfButton(pButton, CHumanItem::BAN))
    {
        OnBan(CHuman(pRow->GetHuman()));
    }
}

void CGameSetup::OnKick(CHuman const& human)
{
    DropPlayer(human, false);
}

void CGameSetup::OnBan(CHuman const& human)
{
    DropPlayer(human, true);
}

// Banning adds a ban before the kick; then CAddPlayer is posted with false for that player,
// followed by a system message.
void CGameSetup::DropPlayer(CHuman const& human, bool ban)
{
    CSession* const pSession = Session();
    // Only the host drops players, and never its own.
    if (pSession == nullptr || !pSession->IsMaster() || human.GetSessionID() <= 0 ||
        human.GetSessionID() == m_LocalHuman.GetSessionID())
    {
        return;
    }
    if (ban)
    {
        pSession->BanUser(static_cast<unsigned int>(human.GetSessionID()));
    }
    pSession->KickUser(static_cast<unsigned int>(human.GetSessionID()));
    pSession->Post(new CAddPlayer(human.GetName(), human.GetSessionID(), false));
    PostSystemMessage(KeyWith(ban ? "PLAYER_BANNED" : "PLAYER_KICKED", "NAME", human.GetName()));
}

// 1 gives "1 player"; 0 or 2 give "0 players" and "2 players".
CString CGameSetup::PlayerAmount(int32_t players)
{
    return CString(players) + CString(players == 1 ? " player" : " players");
}

void CGameSetup::RefreshPanels()
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    TWindow* const pPlayers = m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(MULTIPLAYER_WINDOW)) : nullptr;
    SetText(pPlayers, PLAYER_AMOUNT, PlayerAmount(static_cast<int32_t>(GetPlayerRows().size())));
    if (GetState() != LOBBY_SINGLE_PLAYER || pGame == nullptr)
    {
        ShowOrHide(m_pWindow, PANEL_WINDOW, false);
        ShowOrHide(m_pWindow, NO_PLAYER, false);
        return;
    }
    // Starting from the empty panel keeps it empty when no human has a country; with several
    // humans, the last found country fills the panel.
    ShowNoCountry();
    for (CHuman const& human : pGame->GetHumans())
    {
        CCountry const* const pCountry = FindCountry(human.GetCountryTag());
        pCountry != nullptr ? ShowCountry(*pCountry) : ShowNoCountry();
    }
}

void CGameSetup::ShowNoCountry()
{
    TWindow* const pPanel = m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(PANEL_WINDOW)) : nullptr;
    ShowOrHide(m_pWindow, PANEL_WINDOW, false);
    // The no-player text shows only while the window is shown.
    ShowOrHide(m_pWindow, NO_PLAYER, m_pWindow != nullptr && m_pWindow->IsShown());
    for (char const* pName : {"selected_nation_label", "selected_fog", "selected_ruler", "selected_nation_status_label"})
    {
        SetText(pPanel, pName, CString());
    }
    for (char const* pName : {"military_value", "economy_value", "diplomacy_value", "religion_icon"})
    {
        SetFrame(pPanel, pName, 1);
    }
    SetFrame(pPanel, "difficultybar", 50);
    ClearRelationShields();
    m_WarEnemies.clear();
    m_Allies.clear();
}

void CGameSetup::ShowCountry(CCountry const& country)
{
    TWindow* const pPanel = m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(PANEL_WINDOW)) : nullptr;
    if (TButton* const pShield = pPanel != nullptr ? pPanel->GetButton(CString("player_shield")) : nullptr)
    {
        pShield->SetCustomValue(country.GetCountryTag().GetID());
    }
    SetText(pPanel, "selected_nation_label", country.GetName());
    SetText(pPanel, "selected_fog", country.GetGovernment() != nullptr ? country.GetGovernment()->GetName() : CString());
    SetFrame(pPanel, "military_value", country.GetMilitaryRating());
    SetFrame(pPanel, "economy_value", country.GetEconomyRating());
    SetFrame(pPanel, "diplomacy_value", country.GetDiplomacyRating());
    // The rating is scaled to the bar's frame: 3 gives 300 / 6 = 50, 6 gives 100, 1 gives 16 by
    // integer division.
    SetFrame(pPanel, "difficultybar", country.GetDifficultyRating() * 100 / 6);

    // Relations: enemies and allies in the order of the country's statuses; a later lord overwrites an earlier one.
    ClearRelationShields();
    m_WarEnemies.clear();
    m_Allies.clear();
    CCountryTag vassalLord;
    CCountryTag unionLord;
    for (CDiplomacyStatus const* pStatus : country.GetDiplomacy())
    {
        if (pStatus == nullptr)
        {
            continue;
        }
        // Each status counts once, in the first branch it matches: war, then alliance, then union,
        // then vassal.
        if (pStatus->HasWar())
        {
            m_WarEnemies.push_back(pStatus->GetTarget());
        }
        else if (pStatus->HasAlliance())
        {
            m_Allies.push_back(pStatus->GetTarget());
        }
        else if (pStatus->IsLesserInUnion())
        {
            unionLord = pStatus->GetTarget();
        }
        else if (pStatus->IsLesserInVassal())
        {
            vassalLord = pStatus->GetTarget();
        }
    }
    // A vassal lord is reported before a union lord; with neither the country is independent.
    if (IsCountrySet(vassalLord))
    {
        SetText(pPanel, "selected_nation_status_label", KeyWith("VASSAL_SUBJECT", "LORD", vassalLord.GetName()));
    }
    else if (IsCountrySet(unionLord))
    {
        SetText(pPanel, "selected_nation_status_label", KeyWith("UNION_SUBJECT", "LORD", unionLord.GetName()));
    }
    else
    {
        SetText(pPanel, "selected_nation_status_label", KeyString("INDEPENDANT"));
    }
    // In a union the ruler shown is the union lord's monarch; a lord not found shows "--".
    CCountry const* const pRuled = IsCountrySet(unionLord) ? FindCountry(unionLord) : &country;
    CMonarch const* const pMonarch = pRuled != nullptr ? pRuled->GetCurrentMonarch() : nullptr;
    SetText(pPanel, "selected_ruler",
            KeyWith("SELECTED_RULER", "KING", pMonarch != nullptr ? pMonarch->GetName() : CString("--")));
    PlaceRelationShields(m_WarEnemies, "warshield_position", m_WarShields);
    PlaceRelationShields(m_Allies, "alliesshield_position", m_AllyShields);
    SetText(pPanel, "wars_label", KeyString(m_WarEnemies.empty() ? "ATPEACE" : "ATWAR"));
    SetText(pPanel, "allies_label", KeyString(m_Allies.empty() ? "NOALLIES" : "ALLIES"));
    ShowOrHide(m_pWindow, PANEL_WINDOW, m_pWindow != nullptr && m_pWindow->IsShown());
    ShowOrHide(m_pWindow, NO_PLAYER, false);
}

// The row is centred on the position's x plus the screen width: offset 64, 6 countries (spacing
// 32), width 800 and x -200 give 504, 536, and so on.
void CGameSetup::PlaceRelationShields(std::vector<CCountryTag> const& countries, char const* pPosition,
                                      std::vector<CRZIcon*>& shields)
{
    CRZ5Gui* const pGui = m_pFrontEnd->GetGui();
    if (pGui == nullptr || countries.empty())
    {
        return;
    }
    int32_t const count = static_cast<int32_t>(countries.size());
    int32_t const offset = PositionOf(pGui, "warshield_offset").x;
    int32_t const spacing = WarShieldSpacing(offset, count);
    CVector2<int32_t> const position = PositionOf(pGui, pPosition);
    int32_t x = position.x + m_pFrontEnd->GetScreenSize().x - spacing * count / 2;
    for (CCountryTag const& country : countries)
    {
        CRZIcon* const pShield = pGui->CreateIcon(CString(WAR_SHIELD), m_pFrontEnd->GetSet());
        // A shield that cannot be created stops the row; the shields already placed stay.
        if (pShield == nullptr)
        {
            return;
        }
        pShield->SetScale(RelationShieldScale(pShield->GetScale(), offset, spacing));
        pShield->Show();
        pShield->SetCustomValue(country.GetID());
        pShield->MoveTo(CVector2<short>(static_cast<short>(x), static_cast<short>(position.y)));
        pShield->SetScope(CString(SCOPE));
        shields.push_back(pShield);
        x += spacing;
    }
}
