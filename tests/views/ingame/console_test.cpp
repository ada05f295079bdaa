// The test console on a single-player game of the sample world: every command's reply as a table, case mismatches,
// the multiplayer refusal, unchecked numbers refused, the effects on the game, the ten kept replies and the line
// typed through the interface.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrytypes.h"
#include "game/country/distribution.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/script/event.h"
#include "game/script/eventmanager.h"
#include "game/script/eventscope.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/world/revoltmanager.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/textbox.h"
#include "port/platform/files.h"
#include "support/samplegame.h"
#include "views/ingame/console.h"

namespace
{
// Drives the console the way a player would: a line is written into its input box and its input
// handler is called, then the reply rows are read back from its list box. The GUI types below give
// the console its edit box, its row text and its list, and a recording idler becomes the game's
// graphics owner, so event windows the console asks for are captured instead of drawn. One
// headless game is loaded for the whole suite and shared by every test. Tests that change the
// player, a budget share, the humans, the display mode or the process-wide last reply put them
// back before ending. Replies are compared as whole lists of strings, and an empty list means the
// console said nothing.
constexpr char CONSOLE_TYPES[] = R"(guitypes = {
    editBoxType = { name = "console_edit" position = { x = 10 y = -30 } size = { x = 300 y = 20 } font = "test"
                    orientation = "LOWER_LEFT" }
    textBoxType = { name = "ChatMemberText" font = "test" maxWidth = 280 maxHeight = 20 format = left }
    listBoxType = { name = "console_list" position = { x = 20 y = -240 } size = { x = 300 y = 200 }
                    borderSize = { x = 4 y = 4 } orientation = "LOWER_LEFT" spacing = 0 }
})";

// The screen's side of the game as the console sees it: the session, the player, and the event windows asked for.
class CConsoleIdler : public CRZ5Idler
{
public:
    // One request to open an event window, kept in arrival order so a test can tell which command
    // produced it.
    struct SShownEvent
    {
        CEvent const* pEvent;
        CEventScope Scope;
    };
    // The session is not owned here; it belongs to the suite's headless game, which outlives every
    // idler.
    explicit CConsoleIdler(CSession* pSession) : m_pSession(pSession) {}
    CSession* GetSession() override { return m_pSession; }
    CCountryTag GetPlayer() override { return CCurrentGameState::AccessInstance()->GetPlayer(); }
    // Records the event and its scope instead of opening a window, so the event test can read the
    // target country, province and date the console chose.
    void ShowEventWindow(CEvent const* pEvent, CEventScope const& Scope) override
    {
        m_Shown.push_back({pEvent, Scope});
    }

    // Grows by one for each accepted event command and is never cleared, so the event test counts
    // entries cumulatively (1, 2, then 3).
    std::vector<SShownEvent> m_Shown;

private:
    CSession* m_pSession;
};

// A new single-player game of the sample world played as SRN, its map loaded once for the whole suite; each test
// has its own graphics, GUI root with the console's types, console and idler. The commands change the shared game,
// so every check compares before and after.
class ConsoleCommands : public guitest::CGuiWorld
{
protected:
    // Loads the sample world once for all tests, since loading the map is costly; each SetUp
    // asserts the flag, so a failed load fails every test instead of crashing it.
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 4, 29));
    }
    static void TearDownTestSuite()
    {
        samplegame::EndGame(s_pGame);
    }
    // The order matters: the base world must exist before the console's types are read, and the
    // idler must own the game's graphics before the console is built on that GUI.
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(CONSOLE_TYPES));
        m_pIdler = std::make_unique<CConsoleIdler>(&s_pGame->AccessSession());
        // Routes the console's calls for the session, the player and event windows to this test's
        // idler; TearDown hands ownership back to the headless game's own idler.
        Game()->SetGraphicsOwner(m_pIdler.get());
        m_pConsole = std::make_unique<CConsole>(m_pGraphics.get(), m_pGui.get());
        // A missing input line or list here means the types above were not read, and every later
        // check would fail for that reason alone.
        ASSERT_NE(m_pConsole->GetInputLine(), nullptr);
        ASSERT_NE(m_pConsole->GetList(), nullptr);
    }
    void TearDown() override
    {
        // The console goes first, before the game's graphics owner is switched back and before the
        // base fixture's own teardown runs.
        m_pConsole.reset();
        // TearDown still runs after an ASSERT fails in SetUp, so the game pointer may be null if
        // the suite's load failed.
        if (s_pGame != nullptr)
        {
            Game()->SetGraphicsOwner(&s_pGame->AccessIdler());
        }
        m_pIdler.reset();
        // The last reply is the process's: the suites after this one start without it.
        gLastConsoleText[0] = '\0';
        guitest::CGuiWorld::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountry* Player() { return Game()->GetCountry(Game()->GetPlayer()); }
    static CCountryTag Tag(char const* pText) { return CCountryDataBase::AccessInstance()->GetTag(pText); }

    // Types the line and presses Enter: the console answers through its list.
    void Type(std::string const& Line)
    {
        m_pConsole->GetInputLine()->SetString(CString(Line.c_str()));
        m_pConsole->HandleInput();
    }
    // Rows are read from head to tail, so the newest reply is at the back.
    std::vector<std::string> Replies() const
    {
        std::vector<std::string> Lines;
        for (CConsoleMemberOption* pRow : m_pConsole->GetList()->GetOptions())
        {
            Lines.push_back(pRow->GetText().GetCharPtr());
        }
        return Lines;
    }
    // The replies the line added (the list emptied first: it keeps only the last ten).
    std::vector<std::string> RepliesTo(std::string const& Line)
    {
        m_pConsole->GetList()->DeleteAndRemoveAll();
        Type(Line);
        return Replies();
    }
    // The first province of the game that passes the test (0 for none).
    template<class TTest>
    static int32_t FindProvince(TTest const& Test)
    {
        // Starts at 1 so that 0 can mean "none" without ambiguity; the console also answers
        // "Invalid province." for 0, as the command table shows.
        for (int32_t i = 1; i < Game()->GetMaxNumberOfProvinces(); ++i)
        {
            CProvince* const pProvince = Game()->GetProvince(i);
            if (pProvince != nullptr && Test(*pProvince))
            {
                return i;
            }
        }
        return 0;
    }

    static bool s_bReady;
    static CHeadlessGame* s_pGame;
    std::unique_ptr<CConsoleIdler> m_pIdler;
    std::unique_ptr<CConsole> m_pConsole;
};
bool ConsoleCommands::s_bReady = false;
CHeadlessGame* ConsoleCommands::s_pGame = nullptr;

using CReplies = std::vector<std::string>;

bool IsLandProvince(CProvince const& Province)
{
    // A province with no template counts as neither land nor sea.
    return Province.GetTemplate() != nullptr && Province.GetTemplate()->IsLand();
}
bool IsSeaProvince(CProvince const& Province)
{
    return Province.GetTemplate() != nullptr && !Province.GetTemplate()->IsLand();
}
} // namespace

TEST_F(ConsoleCommands, EveryCommandAnswersItsReplyAndOnlyTheExactNameCounts)
{
    // One past the highest index FindProvince looks at, so "fow <Out>" names a province outside
    // the game.
    std::string const Out = std::to_string(Game()->GetMaxNumberOfProvinces());
    struct SCase
    {
        std::string Line;
        CReplies Expected;
    };
    // Leading and trailing blanks and extra words are ignored, but the command name must match
    // exactly in case. A command that lacks its argument, or names an unknown tag, gives no reply
    // at all. A non-number such as "nine" reaches the event lookup as 0, as its reply shows.
    std::vector<SCase> const Cases = {
        {"help", {"No help for you!"}},
        {"  help\t", {"No help for you!"}},
        {"help me please", {"No help for you!"}},
        {"Help", {}},
        {"HELP", {}},
        {"", {}},
        {"   ", {}},
        {"nosuchcommand 12", {}},
        {" help", {"No help for you!"}},
        {"cash", {"Now we have cash!"}},
        {"Cash", {}},
        {"stability", {"Stability for the people!"}},
        {"Stability", {}},
        {"prestige", {"Glory to us!"}},
        {"spy", {"Spies added!"}},
        {"diplomat", {"Diplomats added!"}},
        {"missionary", {"Missionaries added!"}},
        {"merchant", {"Merchants added!"}},
        {"colonist", {"Colonists added!"}},
        {"Colonist", {}},
        {"fow", {}},
        {"fow 0", {"Invalid province."}},
        {"fow -4", {"Invalid province."}},
        {"fow " + Out, {"Invalid province."}},
        {"fow 99999999", {"Invalid province."}},
        {"fow north", {"Invalid province."}},
        {"native " + Out, {"Invalid province."}},
        {"pirate -1", {"Invalid province."}},
        {"revolt " + Out, {"Invalid province."}},
        {"discover " + Out, {"Invalid province."}},
        {"undiscover 0", {"Invalid province."}},
        {"native", {}},
        {"revolt", {}},
        {"tag", {}},
        {"tag QQQ", {}},
        {"tag XXX", {}},
        {"die QQQ", {}},
        {"die", {}},
        {"invest", {}},
        {"invest nothing_of_the_kind", {"Invalid technology."}},
        {"event", {}},
        {"event 987654", {"There is no event with ID #987654"}},
        {"event nine", {"There is no event with ID #0"}},
        {"morehumans", {}},
        {"Fullscreen", {}},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(RepliesTo(Case.Line), Case.Expected) << "\"" << Case.Line << "\"";
        // Every line, answered or ignored, leaves the input box empty.
        EXPECT_EQ(m_pConsole->GetInputLine()->GetString(), CString()) << "the typed line is emptied";
    }
}

TEST_F(ConsoleCommands, AMultiplayerGameRefusesEveryCommandAndChangesNothing)
{
    // With the multiplayer flag set, even an empty line or an unknown command gets the refusal,
    // and the treasury and human count checked afterwards show that nothing ran.
    m_pIdler->SetMultiplayerStatus(true);
    CFixedPoint const Treasury = Player()->GetTreasury();
    int32_t const nHumans = Game()->GetHumans().GetCount();
    for (char const* pLine : {"help", "cash", "morehumans 3", "Help", "", "nosuchcommand"})
    {
        EXPECT_EQ(RepliesTo(pLine), CReplies{"No cheats in MP"}) << pLine;
        EXPECT_EQ(m_pConsole->GetInputLine()->GetString(), CString());
    }
    EXPECT_EQ(Player()->GetTreasury(), Treasury);
    EXPECT_EQ(Game()->GetHumans().GetCount(), nHumans);
}

TEST_F(ConsoleCommands, TheCountryCommandsChangeThePlayersCountry)
{
    CCountry* const pPlayer = Player();
    ASSERT_NE(pPlayer, nullptr);

    CFixedPoint const Treasury = pPlayer->GetTreasury();
    Type("cash");
    Type("cash");
    // Two "cash" commands together raise the treasury by 10000, and each one appends its own reply
    // at the end of the list.
    EXPECT_EQ(pPlayer->GetTreasury(), Treasury + CFixedPoint(10000));
    CReplies const Lines = Replies();
    ASSERT_GE(Lines.size(), 2u);
    EXPECT_EQ(Lines[Lines.size() - 1], "Now we have cash!");
    EXPECT_EQ(Lines[Lines.size() - 2], "Now we have cash!");

    // Starting from 3, a change of -6 gives -3; the command then brings the stability back to 3.
    pPlayer->IncreaseStability(CFixedPoint(-6));
    ASSERT_EQ(pPlayer->GetStability(), CFixedPoint(-3));
    Type("stability");
    EXPECT_EQ(pPlayer->GetStability(), CFixedPoint(3));

    pPlayer->AddPrestige(CFixedPoint(-5));
    CFixedPoint const Prestige = pPlayer->GetPrestige();
    Type("prestige");
    EXPECT_EQ((pPlayer->GetPrestige() - Prestige).GetUnderlyingValue(), 175);

    struct SEnvoyCase
    {
        char const* pLine;
        EnvoyType eType;
    };
    for (SEnvoyCase const& Case : {SEnvoyCase{"colonist", ENVOY_COLONISTS}, SEnvoyCase{"merchant", ENVOY_MERCHANTS},
                                   SEnvoyCase{"missionary", ENVOY_MISSIONARIES}, SEnvoyCase{"spy", ENVOY_SPIES},
                                   SEnvoyCase{"diplomat", ENVOY_DIPLOMATS}})
    {
        // The count is lowered to 0 first, so the check after the command does not depend on how
        // many envoys the player had before.
        pPlayer->AddEnvoy(Case.eType, CFixedPoint(-5));
        ASSERT_EQ(pPlayer->GetAmountOfEnvoys(Case.eType), CFixedPoint(0)) << Case.pLine;
        Type(Case.pLine);
        EXPECT_EQ(pPlayer->GetAmountOfEnvoys(Case.eType), CFixedPoint(5)) << Case.pLine;
    }
}

TEST_F(ConsoleCommands, TheProvinceCommandsSwitchFogDiscoveryAndRaiseRevolts)
{
    int32_t const nProvince = FindProvince(IsLandProvince);
    ASSERT_GT(nProvince, 0);
    CProvince* const pProvince = Game()->GetProvince(nProvince);
    std::string const Number = std::to_string(nProvince);

    // Fog is switched on first so that the command's toggle can be seen both ways: off with the
    // first "fow", on again with the second.
    pProvince->FOW(true);
    EXPECT_EQ(RepliesTo("fow " + Number), CReplies{"Fog Of War turned off."});
    EXPECT_FALSE(pProvince->HasFOW());
    EXPECT_EQ(RepliesTo("fow " + Number), CReplies{"Fog Of War turned on."});
    EXPECT_TRUE(pProvince->HasFOW());

    CCountryTag const Player = Game()->GetPlayer();
    // Discovery is changed for the player's tag only, and the two commands are checked in both
    // directions on the same province.
    EXPECT_EQ(RepliesTo("undiscover " + Number), CReplies{"Province undiscovered."});
    EXPECT_FALSE(pProvince->IsDiscovered(Player));
    EXPECT_EQ(RepliesTo("discover " + Number), CReplies{"Province discovered."});
    EXPECT_TRUE(pProvince->IsDiscovered(Player));

    // A new revolt takes the next rebel ID, so a larger index proves that one was created.
    uint32_t const nRebels = CRevoltManager::AccessInstance().GetRebelIDIndex();
    EXPECT_EQ(RepliesTo("revolt " + Number), CReplies{"Revolt created."});
    EXPECT_GT(CRevoltManager::AccessInstance().GetRebelIDIndex(), nRebels);

    std::string const Name = pProvince->GetName().GetCharPtr();
    EXPECT_EQ(RepliesTo("native " + Number), CReplies{"Natives are now attacking " + Name});
    // Natives need a land province while pirates need a sea one, so each command gets a province
    // of the right kind.
    int32_t const nSea = FindProvince(IsSeaProvince);
    ASSERT_GT(nSea, 0);
    EXPECT_EQ(RepliesTo("pirate " + std::to_string(nSea)),
              CReplies{"Pirates now roam " + std::string(Game()->GetProvince(nSea)->GetName().GetCharPtr())});
}

TEST_F(ConsoleCommands, TagPostsTheControllerCommandAndDieGivesANewRuler)
{
    std::vector<std::string> Posted;
    // The hook sees every command the game posts and records whether each one is the controller
    // change, so the check below proves "tag" posts exactly one command of that kind.
    s_pGame->SetPostHook(
        [&Posted](CCommand const& Command)
        {
            auto const* pSet = dynamic_cast<CSetCountryControllerCommand const*>(&Command);
            Posted.push_back(pSet != nullptr ? "controller" : "other");
            return false;
        });
    CCountryTag const Other = Tag("CRV");
    ASSERT_TRUE(Other.IsValid());
    EXPECT_EQ(RepliesTo("tag CRV"), CReplies{"Now Playing - " + std::string(Other.GetName().GetCharPtr())});
    // The hook is cleared before any other command runs, because the game is shared with the tests
    // that follow.
    s_pGame->SetPostHook({});
    EXPECT_EQ(Posted, (std::vector<std::string>{"controller"}));
    EXPECT_EQ(Game()->GetPlayer().GetID(), Tag("SRN").GetID()) << "the command changes the player when executed";

    CCountry* const pCountry = Game()->GetCountry(Other);
    CMonarch const* const pRuler = pCountry->GetCurrentMonarch();
    int32_t const nPrevious = pCountry->GetPreviousMonarchs().GetCount();
    // "die" gives no reply. If the country had a ruler, that ruler moves to the previous monarchs
    // (one more entry) and a new one takes the place.
    EXPECT_EQ(RepliesTo("die CRV"), CReplies{});
    EXPECT_NE(pCountry->GetCurrentMonarch(), nullptr);
    if (pRuler != nullptr)
    {
        EXPECT_EQ(pCountry->GetPreviousMonarchs().GetCount(), nPrevious + 1);
    }
}

TEST_F(ConsoleCommands, MoreHumansAddsNumberedEntriesUpToTheSessionsPeers)
{
    int32_t const nBefore = Game()->GetHumans().GetCount();
    // Three entries are added after the existing ones, named "0", "1" and "2", with session IDs
    // from 10 upwards and no country.
    Type("morehumans 3");
    std::vector<std::pair<std::string, int32_t>> Added;
    int32_t i = 0;
    for (CHuman const& Human : Game()->GetHumans())
    {
        if (i++ >= nBefore)
        {
            Added.push_back({Human.GetName().GetCharPtr(), Human.GetSessionID()});
            EXPECT_FALSE(Human.GetCountryTag().IsValid());
        }
    }
    EXPECT_EQ(Added, (std::vector<std::pair<std::string, int32_t>>{{"0", 10}, {"1", 11}, {"2", 12}}));
    // A count far too large is capped, so the total never goes past the session's peers; a
    // negative count adds nothing.
    Type("morehumans 1000000");
    EXPECT_EQ(Game()->GetHumans().GetCount(), CConsole::SESSION_PEERS);
    Type("morehumans -5");
    EXPECT_EQ(Game()->GetHumans().GetCount(), CConsole::SESSION_PEERS);
    // Iterates over a copy, because RemoveHuman changes the list being walked. Only the entries
    // the command made are removed: session ID 10 or more and no country.
    for (CHuman const& Human : CList<CHuman>(Game()->GetHumans()))
    {
        if (Human.GetSessionID() >= 10 && !Human.GetCountryTag().IsValid())
        {
            Game()->RemoveHuman(Human);
        }
    }
    EXPECT_EQ(Game()->GetHumans().GetCount(), nBefore);
}

TEST_F(ConsoleCommands, InvestPutsTheAmountIntoTheMatchingBudgetSetting)
{
    CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance();
    ASSERT_GT(pTechnology->GetNumberOfTechnologies(), 0);
    std::string const Name = pTechnology->GetTable(0)->GetKey().GetCharPtr();
    // With no amount the command invests 500, and an amount that is not a number becomes 0.
    EXPECT_EQ(RepliesTo("invest " + Name), CReplies{"Invested 500 in " + Name});
    EXPECT_EQ(RepliesTo("invest " + Name + " 12.5"), CReplies{"Invested 12.5 in " + Name});
    EXPECT_EQ(RepliesTo("invest " + Name + " lots"), CReplies{"Invested 0 in " + Name});

    // The money goes through the player's budget setting of that table: its research moves on.
    CDistributionSetting* pSetting = nullptr;
    for (CDistributionSetting* pCandidate : Player()->GetDistribution())
    {
        // There is no break, so if several settings share the tag, the last one found is used.
        if (pCandidate != nullptr && pCandidate->GetTag() == CString(Name.c_str()))
        {
            pSetting = pCandidate;
        }
    }
    ASSERT_NE(pSetting, nullptr);
    CFixedPoint const Share = pSetting->GetShare();
    // Setting the share to 1 gives the check a known share; the original is restored afterwards,
    // since later tests use the same game.
    pSetting->SetShare(CFixedPoint(1));
    CFixedPoint const Progress = pSetting->GetProgress();
    int32_t const nLevel = pSetting->GetLevel();
    Type("invest " + Name + " 50");
    // Either check passes: 50 may finish a level and restart progress lower, or it may only add
    // progress within the current level.
    EXPECT_TRUE(pSetting->GetLevel() > nLevel || pSetting->GetProgress() > Progress);
    pSetting->SetShare(Share);
}

TEST_F(ConsoleCommands, EventOpensTheWindowForTheTargetOrAnswersWhyNot)
{
    CEventManager const& Events = CEventManager::AccessInstance();
    ASSERT_FALSE(Events.GetCountryEvents().empty());
    CEvent const* const pCountryEvent = Events.GetCountryEvents().front().get();
    std::string const CountryNumber = std::to_string(pCountryEvent->GetID().GetID());

    // The last reply confirms the event, and the recorded scope carries CRV and today's date, so
    // the target tag was used.
    CReplies const ToOther = RepliesTo("event " + CountryNumber + " CRV");
    ASSERT_FALSE(ToOther.empty());
    EXPECT_EQ(ToOther.back(), "Executed #" + CountryNumber);
    ASSERT_EQ(m_pIdler->m_Shown.size(), 1u);
    EXPECT_EQ(m_pIdler->m_Shown[0].pEvent, pCountryEvent);
    EXPECT_EQ(m_pIdler->m_Shown[0].Scope.GetCountry().GetID(), Tag("CRV").GetID());
    EXPECT_EQ(m_pIdler->m_Shown[0].Scope.GetDate(), Game()->GetDate());

    // Without a target tag, the scope falls back to the player's country.
    CReplies const ToPlayer = RepliesTo("event " + CountryNumber);
    ASSERT_EQ(m_pIdler->m_Shown.size(), 2u);
    EXPECT_EQ(m_pIdler->m_Shown[1].Scope.GetCountry().GetID(), Game()->GetPlayer().GetID());

    // An unknown tag is refused before any window is requested, so the count stays at 2.
    EXPECT_EQ(RepliesTo("event " + CountryNumber + " XXX"), CReplies{"Target tag is invalid."});
    EXPECT_EQ(m_pIdler->m_Shown.size(), 2u);

    // Province events are checked only when the sample world has some. The target then is a
    // province number, and a number outside the game is refused with no window.
    if (!Events.GetProvinceEvents().empty())
    {
        CEvent const* const pProvinceEvent = Events.GetProvinceEvents().front().get();
        std::string const ProvinceNumber = std::to_string(pProvinceEvent->GetID().GetID());
        int32_t const nProvince = FindProvince(IsLandProvince);
        CReplies const ToProvince = RepliesTo("event " + ProvinceNumber + " " + std::to_string(nProvince));
        ASSERT_FALSE(ToProvince.empty());
        EXPECT_EQ(ToProvince.back(), "Executed #" + ProvinceNumber);
        ASSERT_EQ(m_pIdler->m_Shown.size(), 3u);
        EXPECT_EQ(m_pIdler->m_Shown[2].Scope.GetProvince(), nProvince);
        std::string const Out = std::to_string(Game()->GetMaxNumberOfProvinces() + 7);
        EXPECT_EQ(RepliesTo("event " + ProvinceNumber + " " + Out), CReplies{"Invalid province."});
        EXPECT_EQ(m_pIdler->m_Shown.size(), 3u);
    }
}

TEST_F(ConsoleCommands, TheListKeepsTheLastTenRepliesAndTheLastLineForTheNotice)
{
    // Eleven lines are added and only ten are kept, so "reply 0" is dropped and the list runs from
    // 1 to 10.
    for (int i = 0; i < 11; ++i)
    {
        m_pConsole->AddLine(CString(("reply " + std::to_string(i)).c_str()));
    }
    CReplies Expected;
    for (int i = 1; i < 11; ++i)
    {
        Expected.push_back("reply " + std::to_string(i));
    }
    EXPECT_EQ(Replies(), Expected);
    EXPECT_STREQ(gLastConsoleText, "reply 10");

    std::string const Long(3000, 'w');
    m_pConsole->AddLine(CString(Long.c_str()));
    // A 3000-character reply is kept in the process-wide text cut down to its first 1023
    // characters; the list still holds ten rows.
    EXPECT_EQ(std::string(gLastConsoleText), Long.substr(0, 1023));
    EXPECT_EQ(Replies().size(), 10u);
    // The text is process-wide, so it is emptied here rather than waiting for TearDown.
    gLastConsoleText[0] = '\0';
}

TEST_F(ConsoleCommands, ShowingBringsTheLineAndTheRepliesAndHidingTakesThemAway)
{
    CEditBox* const pLine = m_pConsole->GetInputLine();
    m_pConsole->AddLine(CString("before"));
    EXPECT_FALSE(m_pConsole->IsShown());
    EXPECT_FALSE(pLine->IsShownObject());
    // A reply added while the console is hidden makes a row that exists but stays inactive until
    // the console is shown.
    EXPECT_FALSE((*m_pConsole->GetList()->GetOptions().GetHead())->GetTextBox()->IsActive());

    m_pConsole->Show();
    // A frame is run so that the showing takes effect before the line's visibility and focus are
    // checked.
    Frame(0, 0);
    EXPECT_TRUE(m_pConsole->IsShown());
    EXPECT_TRUE(pLine->IsShownObject());
    EXPECT_TRUE(pLine->IsFocused());
    EXPECT_TRUE((*m_pConsole->GetList()->GetOptions().GetHead())->GetTextBox()->IsActive());
    m_pConsole->AddLine(CString("while shown"));
    // A row added while the console is shown becomes active at once.
    EXPECT_TRUE((*m_pConsole->GetList()->GetOptions().GetTail())->GetTextBox()->IsActive());

    m_pConsole->Hide();
    EXPECT_FALSE(m_pConsole->IsShown());
    EXPECT_FALSE(pLine->IsShownObject());
    // Hiding deactivates every row, including the one added while shown.
    for (CConsoleMemberOption* pRow : m_pConsole->GetList()->GetOptions())
    {
        EXPECT_FALSE(pRow->GetTextBox()->IsActive());
    }
}

TEST_F(ConsoleCommands, TheLineTypedThroughTheInterfaceRunsOnEnterWithoutTheToggleCharacter)
{
    m_pConsole->Show();
    Frame(0, 0);
    std::vector<CInputEvent> Keys;
    for (char c : std::string("he"))
    {
        Keys.push_back(CInputEvent(CKeyEvent(static_cast<unsigned char>(c), CKeyEvent::CHARACTER_MESSAGE)));
    }
    // This character code reaches the edit box between "he" and "lp", yet the check below finds
    // only "help", so the console leaves it out of the line.
    Keys.push_back(CInputEvent(CKeyEvent(163, CKeyEvent::CHARACTER_MESSAGE)));
    for (char c : std::string("lp"))
    {
        Keys.push_back(CInputEvent(CKeyEvent(static_cast<unsigned char>(c), CKeyEvent::CHARACTER_MESSAGE)));
    }
    Frame(0, 0, Keys);
    EXPECT_EQ(m_pConsole->GetInputLine()->GetString(), CString("help"));
    size_t const nBefore = Replies().size();
    // The Enter character makes the line run through the interface, which adds one reply and
    // empties the input box.
    Frame(0, 0, {CInputEvent(CKeyEvent('\r', CKeyEvent::CHARACTER_MESSAGE))});
    ASSERT_EQ(Replies().size(), nBefore + 1);
    EXPECT_EQ(Replies().back(), "No help for you!");
    EXPECT_EQ(m_pConsole->GetInputLine()->GetString(), CString());
}

TEST_F(ConsoleCommands, AConsoleMadeShownHiddenAndAskedForHelpLeavesTheGameAlone)
{
    // Both the game's digest and the number of random draws are compared, so any state change or
    // random draw by showing, hiding, "help" or an unknown command would show.
    uint64_t const nDigest = ComputeDigest(*Game());
    int32_t const nDraws = CSystem::_nRandomCount;
    {
        CConsole Console(m_pGraphics.get(), m_pGui.get());
        Console.Show();
        Frame(0, 0);
        Console.Hide();
        Console.Show();
        Console.GetInputLine()->SetString(CString("help"));
        Console.HandleInput();
        Console.GetInputLine()->SetString(CString("nosuchcommand 3"));
        Console.HandleInput();
        Console.Hide();
    }
    EXPECT_EQ(ComputeDigest(*Game()), nDigest);
    EXPECT_EQ(CSystem::_nRandomCount, nDraws);
}

TEST_F(ConsoleCommands, FullscreenFlipsTheSettingAndResetsTheDisplayAtItsSize)
{
    bool const bWasFullscreen = m_pGraphics->GetSettings().IsFullscreen();
    CPoint<int> const Resolution = m_pGraphics->GetResolution();
    // Typed in lower case, the command gives no reply and flips the setting while keeping the
    // resolution; the second run flips the setting back for the tests that follow.
    EXPECT_EQ(RepliesTo("fullscreen"), CReplies{});
    EXPECT_NE(m_pGraphics->GetSettings().IsFullscreen(), bWasFullscreen);
    EXPECT_EQ(m_pGraphics->GetResolution().x, Resolution.x);
    EXPECT_EQ(m_pGraphics->GetResolution().y, Resolution.y);
    Type("fullscreen");
    EXPECT_EQ(m_pGraphics->GetSettings().IsFullscreen(), bWasFullscreen);
}

TEST_F(ConsoleCommands, AnInterfaceWithoutTheConsolesTypesGivesAConsoleThatStillAnswers)
{
    // A GUI with none of the console's types yields no input line and no list, yet every call
    // still returns and AddLine still sets the process-wide last text.
    CGui Bare(*m_pGraphics, m_Settings);
    CConsole Console(m_pGraphics.get(), &Bare);
    EXPECT_EQ(Console.GetInputLine(), nullptr);
    EXPECT_EQ(Console.GetList(), nullptr);
    Console.Show();
    Console.Hide();
    Console.HandleInput();
    Console.AddLine(CString("still here"));
    EXPECT_STREQ(gLastConsoleText, "still here");
    gLastConsoleText[0] = '\0';
}

TEST_F(ConsoleCommands, WithoutAPlayersCountryTheCountryCommandsDoNothing)
{
    CCountryTag const Player = Game()->GetPlayer();
    std::string const Table = CTechnologyDataBase::AccessInstance()->GetTable(0)->GetKey().GetCharPtr();
    int32_t const nProvince = FindProvince(IsLandProvince);
    // An empty tag leaves the game with no player's country. The country and discovery commands
    // then do nothing, "invest" answers "Invalid technology.", and "help" still replies; the
    // player is restored afterwards.
    Game()->SetPlayer(CCountryTag());
    struct SCase
    {
        std::string Line;
        CReplies Expected;
    };
    std::vector<SCase> const Cases = {
        {"cash", {}},
        {"stability", {}},
        {"spy", {}},
        {"discover " + std::to_string(nProvince), {}},
        {"undiscover " + std::to_string(nProvince), {}},
        {"invest " + Table, {"Invalid technology."}},
        {"help", {"No help for you!"}},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(RepliesTo(Case.Line), Case.Expected) << Case.Line;
    }
    Game()->SetPlayer(Player);
}
