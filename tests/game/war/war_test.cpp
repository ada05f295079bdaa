// Wars: sides joining and leaving with their statuses and history, the lead of a side, refused side changes, names with
// ordinals, and the automatic white peace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "warfixture.h"

#include "support/memoryio.h"
#include "support/messagerecorder.h"

#include "engine/data/keywordids.h"
#include "game/world/human.h"

namespace
{
using wartest::war_game;
using sides = war_game;

TEST_F(sides, JoiningBindsTheStatusesOfEnemiesAndAlliesAndRecordsEachChangeAlone)
{
    CWar* const pWar = NewWar("HRN", "KLV");
    EXPECT_TRUE(pWar->AddDefender(Tag("EBH"), true, false));
    EXPECT_TRUE(pWar->IsActive());
    EXPECT_EQ((std::vector<std::string>{"KLV", "EBH"}), Names(pWar->GetDefenders()));
    for (char const* defender : {"KLV", "EBH"})
    {
        EXPECT_EQ(pWar, WarOf("HRN", defender)) << defender;
        EXPECT_EQ(pWar, WarOf(defender, "HRN")) << defender;
        EXPECT_EQ(m_pGame->GetDate(), Country("HRN")->FindRelation(Tag(defender))->GetLastWar()) << defender;
    }
    EXPECT_TRUE(Country("KLV")->FindRelation(Tag("EBH"))->IsFightingWarTogether());
    EXPECT_TRUE(Country("EBH")->FindRelation(Tag("KLV"))->IsFightingWarTogether());
    // Joining twice changes nothing and records nothing.
    EXPECT_TRUE(pWar->AddDefender(Tag("EBH"), true, true));
    EXPECT_EQ((std::vector<std::string>{"KLV", "EBH"}), Names(pWar->GetDefenders()));
    EXPECT_EQ((std::vector<int>{KEYWORD_ADD_ATTACKER, KEYWORD_ADD_DEFENDER, KEYWORD_ADD_DEFENDER}),
              HistoryTokens(*pWar));
    EXPECT_EQ(3U, pWar->GetHistory().GetChildren().size());

    EXPECT_TRUE(pWar->RemoveDefender(Tag("EBH"), true));
    EXPECT_EQ(nullptr, WarOf("HRN", "EBH"));
    EXPECT_EQ(nullptr, WarOf("EBH", "HRN"));
    EXPECT_FALSE(Country("KLV")->FindRelation(Tag("EBH"))->IsFightingWarTogether());
    EXPECT_EQ(pWar, WarOf("HRN", "KLV"));
    EXPECT_EQ(KEYWORD_REM_DEFENDER, HistoryTokens(*pWar).back());
}

TEST_F(sides, IllegalSideChangesAreRefusedAndLoggedNotCarriedOut)
{
    CWar* const pBrevaine = WarOf("SRN", "CRV");
    ASSERT_NE(nullptr, pBrevaine);
    CWar* const pWar = NewWar("HRN", "KLV");
    std::vector<int> const tokens = HistoryTokens(*pWar);
    support::CLogRecorder log;
    int const error = GameError.GetKey();

    // CRV joins HRN's side; SRN, at war with CRV in the Brevaine War, may not
    // face it again in a second war.
    EXPECT_TRUE(pWar->AddAttacker(Tag("CRV"), true, false));
    EXPECT_FALSE(pWar->AddDefender(Tag("SRN"), true, false));
    EXPECT_EQ(1, log.Count(error, "Illegal AddDefender:  SRN is already at war with CRV in The Brevaine War"));
    EXPECT_FALSE(pWar->IsDefender(Tag("SRN")));
    EXPECT_EQ(pBrevaine, WarOf("SRN", "CRV"));
    EXPECT_EQ(pBrevaine, WarOf("CRV", "SRN"));

    // A country on one side never joins the other: it would fight itself.
    EXPECT_FALSE(pWar->AddDefender(Tag("HRN"), true, true));
    EXPECT_FALSE(pWar->AddAttacker(Tag("KLV"), true, true));
    EXPECT_EQ(2, log.Count(error, "is already on the other side of"));
    // No country of the game, or a country not on the side.
    EXPECT_FALSE(pWar->AddAttacker(CCountryTag(), true, true));
    EXPECT_FALSE(pWar->RemoveAttacker(Tag("EBH"), true));
    EXPECT_FALSE(pWar->RemoveDefender(Tag("HRN"), true));
    EXPECT_EQ(1, log.Count(error, "Illegal RemoveAttacker:  EBH is not on its side of"));
    EXPECT_EQ(1, log.Count(error, "Illegal RemoveDefender:  HRN is not on its side of"));

    EXPECT_EQ((std::vector<std::string>{"HRN", "CRV"}), Names(pWar->GetAttackers()));
    EXPECT_EQ((std::vector<std::string>{"KLV"}), Names(pWar->GetDefenders()));
    std::vector<int> expected = tokens;
    expected.push_back(KEYWORD_ADD_ATTACKER);
    EXPECT_EQ(expected, HistoryTokens(*pWar)) << "only the one legal change is recorded";
    EXPECT_EQ(pWar, WarOf("HRN", "KLV"));
}

TEST_F(sides, AComputerRunLeaderGivesWayAHumanOneNeverAndASuccessionWarKeepsItsOrder)
{
    struct SCase
    {
        char const* m_What;
        bool m_bHumanLeader;
        bool m_bMayTakeLead;
        bool m_bSuccession;
        std::vector<std::string> m_Attackers;
    };
    std::vector<SCase> const cases = {
        {"computer-run leader, may take the lead", false, true, false, {"EBH", "HRN"}},
        {"computer-run leader, may not", false, false, false, {"HRN", "EBH"}},
        {"human leader", true, true, false, {"HRN", "EBH"}},
        {"succession war", false, true, true, {"HRN", "EBH"}},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_What);
        m_pGame->SetController(Tag("HRN"), c.m_bHumanLeader ? CONTROLLER_LOCAL_PLAYER : CONTROLLER_COMPUTER);
        auto war = std::make_unique<CWar>();
        EXPECT_TRUE(war->AddAttacker(Tag("HRN"), false, true));
        if (c.m_bSuccession)
        {
            war->SetSuccessionTarget(Tag("VLS"));
        }
        EXPECT_TRUE(war->AddAttacker(Tag("EBH"), false, c.m_bMayTakeLead));
        EXPECT_EQ(c.m_Attackers, Names(war->GetAttackers()));
    }
    m_pGame->SetController(Tag("HRN"), CONTROLLER_COMPUTER);
}

TEST_F(sides, TheLocalPlayerHearsOfATakeover)
{
    m_pGame->SetPlayer(Tag("EBH"));
    support::CMessageRecorder told;
    auto war = std::make_unique<CWar>();
    EXPECT_TRUE(war->AddDefender(Tag("KLV"), false, false));
    EXPECT_TRUE(war->AddAttacker(Tag("HRN"), false, false));
    EXPECT_TRUE(war->AddAttacker(Tag("EBH"), false, true));
    EXPECT_EQ(1, told.Count("ALLYTAKEOVERWE: MESSENGER="));
    EXPECT_EQ(1, told.Count(" TARGETLIST=" + std::string(Tag("KLV").GetName().GetCharPtr()) + " ACTOR=" +
                            std::string(Tag("EBH").GetName().GetCharPtr())));
    EXPECT_TRUE(war->AddAttacker(Tag("VSR"), false, true));
    ASSERT_NE(nullptr, told.Find("ALLYTAKEOVER"));
    EXPECT_TRUE(told.Find("ALLYTAKEOVER")->GetTagOne() == Tag("VSR"));
    EXPECT_TRUE(told.Find("ALLYTAKEOVER")->GetTagTwo() == Tag("EBH"));
    EXPECT_EQ((std::vector<std::string>{"VSR", "EBH", "HRN"}), Names(war->GetAttackers()));
}

TEST_F(sides, RemovingTheSuccessionTargetWithHistoryEndsTheSuccessionWithoutItDoesNot)
{
    for (bool const record : {false, true})
    {
        SCOPED_TRACE(record);
        auto war = std::make_unique<CWar>();
        EXPECT_TRUE(war->AddAttacker(Tag("HRN"), false, false));
        EXPECT_TRUE(war->AddAttacker(Tag("EBH"), false, false));
        EXPECT_TRUE(war->AddDefender(Tag("KLV"), false, false));
        war->SetSuccessionTarget(Tag("EBH"));
        EXPECT_TRUE(war->RemoveAttacker(Tag("EBH"), record));
        EXPECT_EQ(!record, war->IsSuccessionWar());
    }
}

using names = war_game;

TEST_F(names, WarsOfOneNameCountOnWithOrdinals)
{
    std::string const adjectives =
        std::string(Tag("HRN").GetAdjective().GetCharPtr()) + "-" + Tag("KLV").GetAdjective().GetCharPtr();
    std::vector<std::string> made;
    for (int i = 1; i <= 112; ++i)
    {
        CWar* const pWar = NewWar("HRN", "KLV");
        made.emplace_back(pWar->GetName().GetCharPtr());
        // A war that ended keeps its name taken.
        EXPECT_TRUE(pWar->RemoveAttacker(Tag("HRN"), false));
        EXPECT_TRUE(pWar->RemoveDefender(Tag("KLV"), false));
        m_pGame->GetCurrentWars().Remove(pWar);
        m_pGame->GetPreviousWars().Append(pWar);
    }
    struct SOrdinal
    {
        int m_nWar;
        char const* m_Prefix;
    };
    for (SOrdinal const& o : std::vector<SOrdinal>{{1, ""},
                                                   {2, "2nd "},
                                                   {3, "3rd "},
                                                   {4, "4th "},
                                                   {11, "11th "},
                                                   {12, "12th "},
                                                   {13, "13th "},
                                                   {21, "21st "},
                                                   {22, "22nd "},
                                                   {23, "23rd "},
                                                   {100, "100th "},
                                                   {101, "101st "},
                                                   {111, "111st "},
                                                   {112, "112nd "}})
    {
        EXPECT_EQ(std::string(o.m_Prefix) + adjectives + " War", made[static_cast<size_t>(o.m_nWar - 1)]) << o.m_nWar;
    }
}

TEST_F(names, TheKindOfWarChoosesItsName)
{
    auto war = std::make_unique<CWar>();
    EXPECT_TRUE(war->AddAttacker(Tag("HRN"), false, false));
    EXPECT_TRUE(war->AddAttacker(Tag("EBH"), false, false));
    EXPECT_TRUE(war->AddDefender(Tag("KLV"), false, false));
    std::string const hrn = Tag("HRN").GetAdjective().GetCharPtr();
    std::string const klv = Tag("KLV").GetAdjective().GetCharPtr();
    std::string const ebh = Tag("EBH").GetAdjective().GetCharPtr();
    war->GenerateName(false, false);
    EXPECT_EQ(hrn + " Invasion of the " + klv + " Lands", war->GetName().GetCharPtr());
    war->GenerateName(false, true);
    EXPECT_EQ(hrn + "-" + klv + " War", war->GetName().GetCharPtr());
    war->GenerateName(true, false);
    EXPECT_EQ("War of the " + ebh + " Succession", war->GetName().GetCharPtr());
    // Naming a war again never counts the war's own name.
    war->GenerateName(true, false);
    EXPECT_EQ("War of the " + ebh + " Succession", war->GetName().GetCharPtr());
}

using white_peace = war_game;

TEST_F(white_peace, AWarRestingThreeYearsEndsOnTheDayAndMovesToThePreviousWars)
{
    CWar* const pWar = NewWar("HRN", "KLV");
    CRZ5Date rest = m_pGame->GetDate();
    rest.AddYears(-3);
    rest.AddDays(2);
    pWar->SetLastAction(rest);
    // A bystander who knows where the attacker sits hears of the peace.
    m_pGame->SetPlayer(Tag("EBH"));
    ASSERT_TRUE(m_pGame->GetProvince(Country("HRN")->GetCapital())->IsDiscovered(Tag("EBH")));
    support::CMessageRecorder told;
    support::CLogRecorder log;
    m_pHeadless->RunDays(1);
    EXPECT_TRUE(m_pGame->GetCurrentWars().Find(pWar).IsValid()) << "two years, 364 days";
    EXPECT_EQ(pWar, WarOf("HRN", "KLV"));
    m_pHeadless->RunDays(1);
    EXPECT_FALSE(m_pGame->GetCurrentWars().Find(pWar).IsValid());
    EXPECT_TRUE(m_pGame->GetPreviousWars().Find(pWar).IsValid());
    EXPECT_FALSE(pWar->IsActive());
    EXPECT_EQ(nullptr, WarOf("HRN", "KLV"));
    EXPECT_EQ(nullptr, WarOf("KLV", "HRN"));
    std::vector<int> const tokens = HistoryTokens(*pWar);
    ASSERT_GE(tokens.size(), 2U);
    EXPECT_EQ((std::vector<int>{KEYWORD_REM_ATTACKER, KEYWORD_REM_DEFENDER}),
              std::vector<int>(tokens.end() - 2, tokens.end()));
    EXPECT_EQ(m_pGame->GetDate(), pWar->GetEndDate());
    std::string const hrn = Tag("HRN").GetName().GetCharPtr();
    std::string const klv = Tag("KLV").GetName().GetCharPtr();
    EXPECT_EQ(1, told.Count(" COUNTRYSIDE=" + hrn + " OTHER=" + klv + " COUNTRY=" + hrn));
    // The game log keeps the message's line: the long date and its text.
    ASSERT_NE(nullptr, told.Find("WHITEPEACEOTHER"));
    EXPECT_EQ(1, log.Count(GameRelease.GetKey(), told.Find("WHITEPEACEOTHER")->GetLogText().GetCharPtr()));
}

TEST_F(white_peace, AnOccupationHoldsTheWarAndAnEmptySideEndsItAtOnce)
{
    CWar* const pWar = NewWar("HRN", "KLV");
    pWar->SetLastAction(CRZ5Date(1400, 1, 1));
    Occupy(30, "HRN");
    m_pHeadless->RunDays(1);
    EXPECT_TRUE(m_pGame->GetCurrentWars().Find(pWar).IsValid()) << "HRN holds Kolvitz";
    Occupy(30, "KLV");
    m_pGame->SetPlayer(Tag("KLV"));
    support::CMessageRecorder told;
    m_pHeadless->RunDays(1);
    EXPECT_TRUE(m_pGame->GetPreviousWars().Find(pWar).IsValid());
    // The defender's player hears of the attackers, named first.
    ASSERT_EQ(1, told.Count("WHITEPEACEWE: "));
    EXPECT_TRUE(told.Find("WHITEPEACEWE")->GetTagOne() == Tag("HRN"));
    EXPECT_TRUE(told.Find("WHITEPEACEWE")->GetTagTwo() == Tag("KLV"));

    // A war whose side emptied stays current until the next daily check.
    CWar* const pOther = NewWar("HRN", "EBH");
    EXPECT_TRUE(pOther->RemoveDefender(Tag("EBH"), true));
    EXPECT_TRUE(m_pGame->GetCurrentWars().Find(pOther).IsValid());
    m_pHeadless->RunDays(1);
    EXPECT_TRUE(m_pGame->GetPreviousWars().Find(pOther).IsValid());
    EXPECT_TRUE(pOther->GetAttackers().IsEmpty());
    EXPECT_EQ(nullptr, WarOf("HRN", "EBH"));
}
} // namespace

namespace
{
using saved_wars = wartest::war_game;

TEST_F(saved_wars, ASavedWarThatWouldBindAPairFightingAnotherWarKeepsItOutAndCutBlocksNeverCrash)
{
    CWar* const pBrevaine = WarOf("SRN", "CRV");
    ASSERT_NE(nullptr, pBrevaine);
    std::string const text = "active_war = { name = \"The Second Quarrel\" attacker = \"SRN\" attacker = \"HRN\" "
                             "defender = \"CRV\" defender = \"KLV\" }";
    {
        support::CLogRecorder log;
        support::CMemoryReader reader(text);
        reader->ReadSimpleStatement();
        CWar war;
        war.Read(*reader);
        EXPECT_EQ((std::vector<std::string>{"SRN", "HRN"}), Names(war.GetAttackers()));
        EXPECT_EQ((std::vector<std::string>{"KLV"}), Names(war.GetDefenders()));
        EXPECT_EQ(1, log.Count(GameError.GetKey(), "Illegal AddDefender:  CRV is already at war with SRN"));
        EXPECT_EQ(pBrevaine, WarOf("SRN", "CRV"));
        EXPECT_EQ(&war, WarOf("SRN", "KLV"));
    }
    // The second war is gone with its bindings; the first keeps its own.
    EXPECT_EQ(pBrevaine, WarOf("SRN", "CRV"));
    EXPECT_EQ(nullptr, WarOf("SRN", "KLV"));
    EXPECT_EQ(nullptr, WarOf("KLV", "HRN"));

    // Every cut of the block reads without a crash and binds nothing of the first war.
    for (size_t length = 0; length < text.size(); ++length)
    {
        support::CMemoryReader reader(text.substr(0, length));
        reader->ReadSimpleStatement();
        CWar war;
        war.Read(*reader);
        EXPECT_EQ(pBrevaine, WarOf("CRV", "SRN")) << length;
    }
}
using program_exit = war_game;

// A program that ends with wars in its game (a test program, a window closed) leaves the game to what runs at exit:
// each war leaves the countries' statuses through the game state, which must then be whole and still hold countries.
// The child process ends the program there; a sanitizer's finding on the way out would end it with another code.
TEST_F(program_exit, AGameLeftWithItsWarsToTheProgramsEndIsTornDownCleanly)
{
    ASSERT_NE(WarOf("SRN", "CRV"), nullptr);
    ASSERT_NE(NewWar("HRN", "EBH"), nullptr);
    // The child starts anew from this program; leaks are not the question (the test's own fixture and the command
    // prototypes are left to the end of the process), so its leak check is off.
    std::string const asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    std::string const lsan = std::getenv("LSAN_OPTIONS") != nullptr ? std::getenv("LSAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + ":detect_leaks=0").c_str(), 1);
    setenv("LSAN_OPTIONS", (lsan + ":detect_leaks=0").c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    setenv("LSAN_OPTIONS", lsan.c_str(), 1);
}
} // namespace
