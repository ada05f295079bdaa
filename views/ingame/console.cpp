// CConsole: the single-player test console, a command line whose replies are kept in a list of the last ten.
#include "views/ingame/console.h"

#include <algorithm>
#include <cstring>

#include "engine/data/id.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrytypes.h"
#include "game/country/distribution.h"
#include "game/country/ledger.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/script/event.h"
#include "game/script/eventmanager.h"
#include "game/script/eventscope.h"
#include "game/session/gameidler.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/world/revoltmanager.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/listboxtype.h"
#include "graphics/gui/textbox.h"
#include "graphics/render/graphicsobject.h"

// AddLine writes every reply here, whether or not the console has a list. It keeps at most
// CONSOLE_TEXT_SIZE - 1 bytes and always ends with a terminating zero.
char gLastConsoleText[CONSOLE_TEXT_SIZE] = {};

namespace
{
// The only reply a multiplayer game gets. It is sent before the typed words are even split.
constexpr char CONSOLE_NO_CHEATS[] = "No cheats in MP";
constexpr char CONSOLE_INVALID_PROVINCE[] = "Invalid province.";
constexpr char CONSOLE_INVALID_TECHNOLOGY[] = "Invalid technology.";
// The amounts the cheats grant. Each one is a whole number passed through CFixedPoint, except
// CONSOLE_PRESTIGE_RAW.
constexpr int32_t CONSOLE_ENVOYS_ADDED = 5;
constexpr int32_t CONSOLE_CASH = 5000;
constexpr int32_t CONSOLE_STABILITY = 6;
// Prestige stores this directly as the fixed-point's underlying value instead of converting it
// from a whole number.
constexpr int32_t CONSOLE_PRESTIGE_RAW = 175;
constexpr int32_t CONSOLE_REVOLT_SIZE = 3;
constexpr int32_t CONSOLE_NATIVE_MULTIPLIER = 1;
// MoreHumans gives each new human the session id i + 10. A call adding two humans therefore uses
// ids 10 and 11.
constexpr int32_t CONSOLE_HUMAN_SESSION_OFFSET = 10;
// The priority a console list asks for (the list box starts at its own).
constexpr float CONSOLE_LIST_PRIORITY = 100.0f;

// The list box takes short pairs, so each int coordinate of the interface type is narrowed by a
// plain cast.
CVector2<short> ShortPair(CPoint<int> const& Point)
{
    return CVector2<short>(static_cast<short>(Point.x), static_cast<short>(Point.y));
}
} // namespace

// CConsoleMemberOption

CConsoleMemberOption::CConsoleMemberOption(CGui* pGui, CString const& /*ListType*/, CString const& Line)
    : m_pTextBox(pGui->CreateTextBox(CString(TEXT_TYPE))),
      m_Text(Line)
{
    // CreateTextBox may return null. Every member checks for that, so a row without a box draws
    // nothing and reports zero sizes.
    if (m_pTextBox != nullptr)
    {
        m_pTextBox->ChangeString(Line);
        // Rows start hidden. AddLine shows a new row only while the console is shown.
        m_pTextBox->Hide();
    }
}

CConsoleMemberOption::~CConsoleMemberOption()
{
    // KillObject nulls the pointer after killing the box. An earlier KillObject call followed by
    // this one still kills the box only once.
    KillObject();
}

void CConsoleMemberOption::AttachTo(C2dObject* pParent)
{
    if (m_pTextBox != nullptr)
    {
        m_pTextBox->AttachTo(pParent);
    }
}

void CConsoleMemberOption::MoveTo(CVector2<short> Position)
{
    if (m_pTextBox != nullptr)
    {
        m_pTextBox->MoveTo(Position);
    }
}

void CConsoleMemberOption::KillObject()
{
    if (m_pTextBox != nullptr)
    {
        m_pTextBox->KillObject();
        m_pTextBox = nullptr;
    }
}

CVector2<short> CConsoleMemberOption::GetSize()
{
    // A row whose box is gone reports 0,0. The list then lays it out as an empty slot.
    return m_pTextBox != nullptr ? m_pTextBox->GetSize() : CVector2<short>(0, 0);
}

CVector2<short> CConsoleMemberOption::GetOriginalPosition()
{
    return m_pTextBox != nullptr ? m_pTextBox->GetOriginalPosition() : CVector2<short>(0, 0);
}

CVector2<short> CConsoleMemberOption::GetPosition()
{
    return m_pTextBox != nullptr ? m_pTextBox->GetPosition() : CVector2<short>(0, 0);
}

void CConsoleMemberOption::SetPriority(float fPriority)
{
    if (m_pTextBox != nullptr)
    {
        m_pTextBox->SetPriority(fPriority);
    }
}

void CConsoleMemberOption::Show()
{
    if (m_pTextBox != nullptr)
    {
        m_pTextBox->Show();
    }
}

void CConsoleMemberOption::Hide()
{
    if (m_pTextBox != nullptr)
    {
        m_pTextBox->Hide();
    }
}

// CConsole

CConsole::SCommand const CConsole::COMMANDS[] = {
    {"help", &CConsole::Help},
    {"event", &CConsole::Event},
    {"tag", &CConsole::Tag},
    {"die", &CConsole::Die},
    {"native", &CConsole::Native},
    {"pirate", &CConsole::Pirate},
    {"cash", &CConsole::Cash},
    {"stability", &CConsole::Stability},
    {"prestige", &CConsole::Prestige},
    {"spy", &CConsole::Spy},
    {"diplomat", &CConsole::Diplomat},
    {"missionary", &CConsole::Missionary},
    {"merchant", &CConsole::Merchant},
    {"colonist", &CConsole::Colonist},
    {"fow", &CConsole::Fow},
    {"discover", &CConsole::Discover},
    {"undiscover", &CConsole::Undiscover},
    {"revolt", &CConsole::Revolt},
    {"invest", &CConsole::Invest},
    {"morehumans", &CConsole::MoreHumans},
    {"fullscreen", &CConsole::Fullscreen},
};

CConsole::CConsole(CGraphicsObject* pGraphics, CGui* pGui)
    : m_pGraphics(pGraphics),
      m_pGui(pGui),
      m_InputBinding(*this, nullptr, nullptr, &CConsole::HandleInput)
{
    // The edit box may be null. In that case no binding is attached, so HandleInput never runs
    // from typing, and it returns at once anyway.
    m_pInputLine = m_pGui->CreateEditBox(CString(EDIT_TYPE));
    // The GUI type of that name must really be a list box type. Otherwise there is no list, and
    // AddLine only fills gLastConsoleText.
    CListboxType* const pListType = dynamic_cast<CListboxType*>(m_pGui->GetGuiType(CString(LIST_TYPE)));
    if (pListType != nullptr)
    {
        // The list takes the type's background, position, size, border width, orientation and the
        // current screen resolution. It asks for CONSOLE_LIST_PRIORITY and has no title.
        m_pList = std::make_unique<CSimpleListbox<CConsoleMemberOption>>(
            *m_pGraphics, *m_pGui, pListType->GetBackground(), ShortPair(pListType->GetPosition()),
            ShortPair(pListType->GetSize()), CONSOLE_LIST_PRIORITY, CString(), 0, pListType->GetBorderSize().x,
            pListType->GetOrientation(),
            CVector2<int>(m_pGraphics->GetResolution().x, m_pGraphics->GetResolution().y), pListType);
        // The list stays hidden until Show, like its rows.
        m_pList->Hide();
    }
    else
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
            << "The console has no list: the interface defines no list box type " << LIST_TYPE << "." << std::endl;
    }
    if (m_pInputLine != nullptr)
    {
        // Through this binding the edit box calls back into HandleInput.
        m_pInputLine->Attach(&m_InputBinding);
        // The toggle key's character is excluded from the line, so pressing it to close the
        // console leaves no stray character.
        m_pInputLine->SetException(TOGGLE_CHARACTER);
    }
}

CConsole::~CConsole()
{
    // Rows are deleted before the list itself. The input line is detached before being killed, so
    // no callback reaches a half-destroyed console.
    if (m_pList != nullptr)
    {
        m_pList->DeleteAndRemoveAll();
        m_pList.reset();
    }
    if (m_pInputLine != nullptr)
    {
        m_pInputLine->Detach(&m_InputBinding);
        m_pInputLine->KillObject();
    }
}

void CConsole::Show()
{
    if (m_pInputLine != nullptr)
    {
        m_pInputLine->Show();
        // Taking the focus sends the keys to the line as soon as it appears.
        m_pInputLine->TakeFocus();
        m_pInputLine->MoveToFront();
    }
    // The replies show with the line: a row is only ever seen in the list.
    if (m_pList != nullptr)
    {
        m_pList->Show();
        m_pList->MoveToFront();
    }
    // AddLine and MoveToFront both read this flag.
    m_bShown = true;
}

void CConsole::Hide()
{
    if (m_pList != nullptr)
    {
        m_pList->Hide();
    }
    if (m_pInputLine != nullptr)
    {
        m_pInputLine->Hide();
    }
    // Rows added from now on stay hidden until the next Show.
    m_bShown = false;
}

void CConsole::MoveToFront()
{
    if (m_pInputLine != nullptr)
    {
        m_pInputLine->MoveToFront();
    }
    // A hidden list is not raised, so it cannot cover other windows.
    if (m_bShown && m_pList != nullptr)
    {
        m_pList->MoveToFront();
    }
}

void CConsole::AddLine(CString const& Line)
{
    if (m_pList != nullptr)
    {
        // Each reply gets a fresh row. The list holds it until it is trimmed, and the trimmed row
        // is deleted here.
        auto* const pRow = new CConsoleMemberOption(m_pGui, CString(LIST_TYPE), Line);
        m_pList->Add(pRow, true);
        if (m_bShown)
        {
            pRow->Show();
        }
        // The first option counts as the oldest. With the limit of 10, the eleventh reply makes
        // the count 11, so the first row is removed and deleted, leaving 10.
        if (m_pList->GetNoOfOptions() > m_nLineLimit)
        {
            CConsoleMemberOption* const pOldest = *m_pList->GetOptions().begin();
            m_pList->Remove(pOldest, true);
            delete pOldest;
        }
    }
    // With a 2000-character line, nLength is min(2000, 1023) = 1023. That copies 1023 bytes, and
    // the zero goes at index 1023.
    size_t const nLength = std::min<size_t>(static_cast<size_t>(Line.GetSize()), CONSOLE_TEXT_SIZE - 1);
    std::memcpy(gLastConsoleText, Line.GetCharPtr(), nLength);
    gLastConsoleText[nLength] = '\0';
}

void CConsole::HandleInput()
{
    if (m_pInputLine == nullptr)
    {
        return;
    }
    // The line is read and trimmed, then emptied before any check, so even refused input
    // disappears from the box.
    CString const Text = m_pInputLine->GetString().Trim();
    m_pInputLine->SetString(CString());
    CRZ5Idler* const pIdler = Idler();
    if (pIdler != nullptr && pIdler->IsMultiplayer())
    {
        AddLine(CString(CONSOLE_NO_CHEATS));
        return;
    }
    // With no game running, a typed line is dropped without any reply.
    if (Game() == nullptr)
    {
        return;
    }
    // Words are split on single spaces. The first word must match a command name exactly, and the
    // first matching entry runs. An unknown command gets no reply.
    CArray<CString> const Words = Text.Split(' ');
    for (SCommand const& Command : COMMANDS)
    {
        if (Words[0] == CString(Command.pName))
        {
            (this->*Command.pHandler)(Words);
            return;
        }
    }
}

CGameState* CConsole::Game()
{
    // Every handler reaches the game through this accessor. HandleInput has already refused to run
    // when it is null.
    return CCurrentGameState::GetInstance();
}

CRZ5Idler* CConsole::Idler()
{
    CGameState const* const pGame = Game();
    // The idler is null whenever no game exists.
    return pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
}

CCountry* CConsole::PlayerCountry()
{
    // The player's tag must be set and lie below the number of countries before GetCountry is
    // called with it.
    CCountryTag const& Player = Game()->GetPlayer();
    if (!CGameIdler::IsTagSet(Player) || Player.GetID() >= Game()->GetMaxNumberOfCountries())
    {
        return nullptr;
    }
    return Game()->GetCountry(Player);
}

CProvince* CConsole::ProvinceArgument(CString const& Word)
{
    // Only numbers from 1 up to, but not including, the province count are looked up, so province
    // 0 is always refused. A missing province is also answered with the reply.
    int32_t const nProvince = Word.GetInt();
    CProvince* const pProvince =
        nProvince > 0 && nProvince < Game()->GetMaxNumberOfProvinces() ? Game()->GetProvince(nProvince) : nullptr;
    if (pProvince == nullptr)
    {
        AddLine(CString(CONSOLE_INVALID_PROVINCE));
    }
    return pProvince;
}

void CConsole::Help(CArray<CString> const& /*Words*/)
{
    AddLine(CString("No help for you!"));
}

void CConsole::Event(CArray<CString> const& Words)
{
    CRZ5Idler* const pIdler = Idler();
    if (Words.size() < 2 || pIdler == nullptr)
    {
        return;
    }
    // The second word is the event id. An optional third word is read twice: as a number (a
    // province for province events) and as a tag (the target for country events).
    int32_t const nEvent = Words[1].GetInt();
    CCountryTag Target = pIdler->GetPlayer();
    int32_t nNumber = 0;
    if (Words.size() > 2)
    {
        nNumber = Words[2].GetInt();
        Target = CCountryDataBase::AccessInstance()->GetTag(Words[2].GetCharPtr());
    }
    CEvent const* const pEvent = dynamic_cast<CEvent const*>(
        CReferenceObject::GetObjectFromID(CID(CEvent::EVENT_ID_TYPE, static_cast<uint32_t>(nEvent)), CString()));
    if (pEvent == nullptr)
    {
        AddLine(CString("There is no event with ID #") + CString(nEvent));
        return;
    }
    // This refuses only when there is no valid tag and no number either. A numeric third word
    // keeps the unset tag for country events.
    if (!CGameIdler::IsTagSet(Target) && nNumber == 0)
    {
        AddLine(CString("Target tag is invalid."));
        return;
    }
    CEventScope Scope;
    Scope.SetDate(CCurrentGameState::Today());
    if (CEventManager::AccessInstance().IsProvinceEvent(pEvent))
    {
        // Province events take the typed number. Without one, they take the target country's
        // capital, or 0 when that country is missing.
        int32_t nProvince = nNumber;
        if (nProvince == 0)
        {
            CCountry const* const pCountry =
                Target.GetID() < Game()->GetMaxNumberOfCountries() ? Game()->GetCountry(Target) : nullptr;
            nProvince = pCountry != nullptr ? pCountry->GetCapital() : 0;
        }
        if (nProvince <= 0 || nProvince >= Game()->GetMaxNumberOfProvinces() ||
            Game()->GetProvince(nProvince) == nullptr)
        {
            AddLine(CString(CONSOLE_INVALID_PROVINCE));
            return;
        }
        Scope.SetProvince(nProvince);
    }
    else
    {
        Scope.SetCountry(Target);
    }
    // A false trigger only adds a warning. The event window still opens and "Executed" is still
    // replied.
    if (!pEvent->IsValid(Scope))
    {
        AddLine(CString("Triggers returns false!!"));
    }
    pIdler->ShowEventWindow(pEvent, Scope);
    AddLine(CString("Executed #") + CString(nEvent));
}

void CConsole::Tag(CArray<CString> const& Words)
{
    CRZ5Idler* const pIdler = Idler();
    if (Words.size() < 2 || pIdler == nullptr || pIdler->GetSession() == nullptr)
    {
        return;
    }
    // An unknown tag is ignored silently.
    CCountryTag const Tag = CCountryDataBase::AccessInstance()->GetTag(Words[1].GetCharPtr());
    if (!CGameIdler::IsTagSet(Tag))
    {
        return;
    }
    CSession* const pSession = pIdler->GetSession();
    // Unlike the other commands, this one goes through the session. The "Now Playing" reply is
    // added straight away, before the posted command has run.
    pSession->Post(new CSetCountryControllerCommand(Tag, Game()->GetPlayer(),
                                                    static_cast<int32_t>(pSession->GetInternalSessionID())),
                   false);
    AddLine(CString("Now Playing - ") + Tag.GetName());
}

void CConsole::Die(CArray<CString> const& Words)
{
    if (Words.size() < 2)
    {
        return;
    }
    CCountryTag const Tag = CCountryDataBase::AccessInstance()->GetTag(Words[1].GetCharPtr());
    if (!CGameIdler::IsTagSet(Tag) || Tag.GetID() >= Game()->GetMaxNumberOfCountries())
    {
        return;
    }
    CCountry* const pCountry = Game()->GetCountry(Tag);
    if (pCountry == nullptr)
    {
        return;
    }
    // The reigning monarch is filed as a previous one first, so creating a new monarch does not
    // lose it.
    if (pCountry->GetCurrentMonarch() != nullptr)
    {
        pCountry->AddPreviousMonarch(pCountry->GetCurrentMonarch());
    }
    pCountry->CreateNewMonarch();
}

void CConsole::Native(CArray<CString> const& Words)
{
    if (Words.size() < 2)
    {
        return;
    }
    if (CProvince* const pProvince = ProvinceArgument(Words[1]))
    {
        Game()->CreateNativeUprising(pProvince, true, CONSOLE_NATIVE_MULTIPLIER);
        AddLine(CString("Natives are now attacking ") + pProvince->GetName());
    }
}

void CConsole::Pirate(CArray<CString> const& Words)
{
    if (Words.size() < 2)
    {
        return;
    }
    if (CProvince* const pProvince = ProvinceArgument(Words[1]))
    {
        Game()->CreatePirate(pProvince);
        AddLine(CString("Pirates now roam ") + pProvince->GetName());
    }
}

void CConsole::Cash(CArray<CString> const& /*Words*/)
{
    if (CCountry* const pCountry = PlayerCountry())
    {
        // The cash arrives as direct-tax income of 5000.
        pCountry->AddIncome(INCOME_DIRECT_TAX, CFixedPoint(CONSOLE_CASH));
        AddLine(CString("Now we have cash!"));
    }
}

void CConsole::Stability(CArray<CString> const& /*Words*/)
{
    if (CCountry* const pCountry = PlayerCountry())
    {
        pCountry->IncreaseStability(CFixedPoint(CONSOLE_STABILITY));
        AddLine(CString("Stability for the people!"));
    }
}

void CConsole::Prestige(CArray<CString> const& /*Words*/)
{
    if (CCountry* const pCountry = PlayerCountry())
    {
        CFixedPoint Gain;
        Gain.SetUnderlyingValue(CONSOLE_PRESTIGE_RAW);
        pCountry->AddPrestige(Gain);
        AddLine(CString("Glory to us!"));
    }
}

void CConsole::AddEnvoys(int32_t nKind, char const* pReply)
{
    if (CCountry* const pCountry = PlayerCountry())
    {
        // The int kind is cast to EnvoyType, so each caller must pass one of the ENVOY_ values.
        pCountry->AddEnvoy(static_cast<EnvoyType>(nKind), CFixedPoint(CONSOLE_ENVOYS_ADDED));
        AddLine(CString(pReply));
    }
}

void CConsole::Spy(CArray<CString> const& /*Words*/)
{
    AddEnvoys(ENVOY_SPIES, "Spies added!");
}

void CConsole::Diplomat(CArray<CString> const& /*Words*/)
{
    AddEnvoys(ENVOY_DIPLOMATS, "Diplomats added!");
}

void CConsole::Missionary(CArray<CString> const& /*Words*/)
{
    AddEnvoys(ENVOY_MISSIONARIES, "Missionaries added!");
}

void CConsole::Merchant(CArray<CString> const& /*Words*/)
{
    AddEnvoys(ENVOY_MERCHANTS, "Merchants added!");
}

void CConsole::Colonist(CArray<CString> const& /*Words*/)
{
    AddEnvoys(ENVOY_COLONISTS, "Colonists added!");
}

void CConsole::Fow(CArray<CString> const& Words)
{
    if (Words.size() < 2)
    {
        return;
    }
    if (CProvince* const pProvince = ProvinceArgument(Words[1]))
    {
        // The command flips the province's flag. When the fog switch is on, fogofwar::Determine
        // resets the flag of discovered provinces on its next run.
        bool const bWasFogged = pProvince->HasFOW();
        pProvince->FOW(!bWasFogged);
        AddLine(CString(bWasFogged ? "Fog Of War turned off." : "Fog Of War turned on."));
    }
}

void CConsole::Discover(CArray<CString> const& Words)
{
    // Both commands need a set player tag, because discovery is recorded per country.
    if (Words.size() < 2 || !CGameIdler::IsTagSet(Game()->GetPlayer()))
    {
        return;
    }
    if (CProvince* const pProvince = ProvinceArgument(Words[1]))
    {
        pProvince->Discover(Game()->GetPlayer(), Game()->GetDate(), false, false);
        AddLine(CString("Province discovered."));
    }
}

void CConsole::Undiscover(CArray<CString> const& Words)
{
    if (Words.size() < 2 || !CGameIdler::IsTagSet(Game()->GetPlayer()))
    {
        return;
    }
    if (CProvince* const pProvince = ProvinceArgument(Words[1]))
    {
        pProvince->UnDiscover(Game()->GetPlayer());
        AddLine(CString("Province undiscovered."));
    }
}

void CConsole::Revolt(CArray<CString> const& Words)
{
    if (Words.size() < 2)
    {
        return;
    }
    if (CProvince* const pProvince = ProvinceArgument(Words[1]))
    {
        // A revolt of CONSOLE_REVOLT_SIZE is created in the province.
        CRevoltManager::AccessInstance().CreateRevolt(pProvince, CONSOLE_REVOLT_SIZE);
        AddLine(CString("Revolt created."));
    }
}

void CConsole::Invest(CArray<CString> const& Words)
{
    if (Words.size() < 2)
    {
        return;
    }
    // The word must name a technology table and also match the tag of one of the player's
    // distribution settings. Without a player country, nothing is searched.
    CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTable(Words[1]);
    CCountry* const pCountry = PlayerCountry();
    CDistributionSetting* pSetting = nullptr;
    if (pTable != nullptr && pCountry != nullptr)
    {
        for (CDistributionSetting* pCandidate : pCountry->GetDistribution())
        {
            if (pCandidate != nullptr && pCandidate->GetTag() == Words[1])
            {
                pSetting = pCandidate;
                break;
            }
        }
    }
    // No table of the name, or no budget setting of the player's for it.
    if (pSetting == nullptr)
    {
        AddLine(CString(CONSOLE_INVALID_TECHNOLOGY));
        return;
    }
    // A typed amount is read as a float, or DEFAULT_INVESTMENT (500) is used. The reply echoes the
    // amount actually applied.
    float const fAmount = Words.size() > 2 ? Words[2].GetFloat() : DEFAULT_INVESTMENT;
    pSetting->Apply(CFixedPoint(fAmount));
    AddLine(CString("Invested ") + CString(fAmount) + CString(" in ") + Words[1]);
}

void CConsole::MoreHumans(CArray<CString> const& Words)
{
    if (Words.size() < 2)
    {
        return;
    }
    // The room left under SESSION_PEERS is never below 0. With 30 humans, "morehumans 5" clamps to
    // 2 and adds humans named "0" and "1". Names restart at "0" on every call.
    int32_t const nRoom = std::max(0, SESSION_PEERS - Game()->GetHumans().GetCount());
    int32_t const nCount = std::clamp(Words[1].GetInt(), 0, nRoom);
    for (int32_t i = 0; i < nCount; ++i)
    {
        Game()->AddHuman(CHuman(CString(i), i + CONSOLE_HUMAN_SESSION_OFFSET));
    }
}

void CConsole::Fullscreen(CArray<CString> const& /*Words*/)
{
    // The current resolution and refresh rate are reapplied with the flipped fullscreen setting.
    // This command adds no reply line.
    CPoint<int> const Resolution = m_pGraphics->GetResolution();
    CGraphicsSettings& Settings = m_pGraphics->GetSettings();
    Settings.SetFullscreen(!Settings.IsFullscreen());
    m_pGraphics->SetResolution(CResolution(Resolution.x, Resolution.y), Settings.GetRefreshRate(),
                               Settings.IsFullscreen());
}
