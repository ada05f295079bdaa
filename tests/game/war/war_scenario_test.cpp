// Wars played through the local session of a headless game: battles fought by armies are recorded in their war and move
// its score and tooltip, the battle list comes back after save and load and the saved game runs on as the uninterrupted
// one, wars that rest three years end in a white peace, and the names of wars count on with ordinals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/commands/commandgame.h"
#include "warfixture.h"

#include "engine/data/keywordids.h"
#include "engine/session/session.h"
#include "game/commands/countrycommands.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/world/digest.h"

namespace
{
// Wars in a game that saves to files of the test's own and loads them in place of the running game.
class war_scenario : public wartest::war_game_on<commandtest::saving_game>
{
protected:
    static std::vector<std::string> BattleNames(CWar const& war)
    {
        std::vector<std::string> names;
        for (CBattleResult const* pResult : war.GetBattles())
        {
            names.emplace_back(pResult->GetName().GetCharPtr());
        }
        return names;
    }

    // Armies of SRN and CRV meet in a province of CRV until their battle is decided.
    void FightInCorvalle()
    {
        Army("CRV", BATTLEFIELD, 8);
        Army("SRN", BATTLEFIELD, 10);
        ASSERT_NE(nullptr, m_pGame->GetProvince(BATTLEFIELD)->GetCombat()) << "the armies meet in battle";
        for (int32_t day = 0; day < 60 && m_pGame->GetProvince(BATTLEFIELD)->GetCombat() != nullptr; ++day)
        {
            m_pHeadless->RunDays(1);
        }
        ASSERT_EQ(nullptr, m_pGame->GetProvince(BATTLEFIELD)->GetCombat()) << "the battle ends within 60 days";
    }

    static constexpr int32_t BATTLEFIELD = 12;
};

TEST_F(war_scenario, ABattleIsRecordedInItsWarAndMovesTheScoreAndItsLines)
{
    CWar* const pWar = WarOf("SRN", "CRV");
    ASSERT_NE(nullptr, pWar);
    ASSERT_TRUE(pWar->IsAttacker(Tag("SRN")));
    std::vector<std::string> const before = BattleNames(*pWar);
    int32_t const battleScore = pWar->GetBattleScore();
    size_t const entries = pWar->GetHistory().GetChildren().size();

    FightInCorvalle();

    std::string const place = m_pGame->GetProvince(BATTLEFIELD)->GetName().GetCharPtr();
    std::vector<std::string> expected = before;
    expected.push_back(place);
    ASSERT_EQ(expected, BattleNames(*pWar));
    CBattleResult const& battle = *pWar->GetBattles().back();
    EXPECT_EQ(m_pGame->GetProvince(BATTLEFIELD), battle.GetLocation());
    // The record's attacker is the war's attacking side: SRN's twelve regiments.
    EXPECT_GT(battle.GetAttacker().GetCount(CBattleSide::INFANTRY), battle.GetDefender().GetCount(CBattleSide::INFANTRY));
    EXPECT_TRUE(battle.WasWin());
    EXPECT_GE(pWar->GetBattleScore(), battleScore) << "a won battle never lowers the attackers' battle score";
    // One dated entry holds the battle alone, dated the day it ended, which is the war's last action.
    ASSERT_EQ(entries + 1, pWar->GetHistory().GetChildren().size());
    CHistoryEntry const* const pLast = pWar->GetHistory().GetChildren().back();
    ASSERT_EQ(1U, pLast->GetChildren().size());
    EXPECT_EQ(KEYWORD_BATTLE, pLast->GetChildren().front()->GetToken());
    EXPECT_EQ(pLast->GetDate(), pWar->GetLastAction());
    EXPECT_LE(pLast->GetDate(), m_pGame->GetDate());

    std::string const lines = pWar->GetWarScoreDesc(Tag("SRN"), Tag("CRV")).GetCharPtr();
    EXPECT_NE(std::string::npos, lines.find("%: Battle of " + place + "\n")) << lines;
    EXPECT_EQ(-pWar->GetWarScore(Tag("SRN"), Tag("CRV")), pWar->GetWarScore(Tag("CRV"), Tag("SRN")));
}

TEST_F(war_scenario, TheBattleListComesBackAfterSaveAndLoadAndTheGameRunsOnAsTheUninterruptedOne)
{
    FightInCorvalle();
    std::vector<std::string> const battles = BattleNames(*WarOf("SRN", "CRV"));
    CWar* const pRested = NewWar("HRN", "KLV");
    std::string const restedName = pRested->GetName().GetCharPtr();
    std::string const text = Save("fought.sav");
    std::string const binary = Save("fought.bin", true);

    // Uninterrupted: forty more days.
    m_pHeadless->RunDays(40);
    uint64_t const digest = ComputeDigest(*m_pGame);
    std::string const later = Save("later.sav");

    for (char const* name : {"fought.sav", "fought.bin"})
    {
        SCOPED_TRACE(name);
        Load(name);
        CWar const* const pWar = WarOf("SRN", "CRV");
        ASSERT_NE(nullptr, pWar);
        EXPECT_EQ(battles, BattleNames(*pWar));
        ASSERT_NE(nullptr, WarOf("HRN", "KLV"));
        EXPECT_EQ(restedName, WarOf("HRN", "KLV")->GetName().GetCharPtr());
        EXPECT_TRUE(text == Save("again.sav")) << "the loaded game saves byte for byte as it was saved";
        EXPECT_TRUE(binary == Save("again.bin", true));
        m_pHeadless->RunDays(40);
        EXPECT_EQ(digest, ComputeDigest(*m_pGame));
        EXPECT_TRUE(later == Save("later_again.sav"));
    }
}

TEST_F(war_scenario, AWarWithoutActionForThreeYearsEndsInAWhitePeaceOnTheDay)
{
    CWar* const pWar = NewWar("HRN", "KLV");
    CRZ5Date const declared = m_pGame->GetDate();
    m_pHeadless->RunDays(3 * 365 - 1);
    ASSERT_EQ(declared, pWar->GetLastAction()) << "nobody fought";
    EXPECT_TRUE(m_pGame->GetCurrentWars().Find(pWar).IsValid());
    m_pHeadless->RunDays(1);
    EXPECT_TRUE(m_pGame->GetPreviousWars().Find(pWar).IsValid());
    EXPECT_FALSE(m_pGame->GetCurrentWars().Find(pWar).IsValid());
    EXPECT_EQ(nullptr, WarOf("HRN", "KLV"));
    EXPECT_EQ(m_pGame->GetDate(), pWar->GetEndDate());
    EXPECT_EQ(declared, pWar->GetStartDate());
    // A war of the same two later is the second of its name.
    CWar* const pSecond = NewWar("HRN", "KLV");
    EXPECT_EQ("2nd " + std::string(pWar->GetName().GetCharPtr()), pSecond->GetName().GetCharPtr());
}
TEST_F(war_scenario, ADeclarationPostedToTheSessionCallsTheAlliesWhoseAnswersJoinTheWarAndSurviveSaveAndLoad)
{
    auto const post = [this](CDiplomaticAction& action)
    {
        m_pHeadless->AccessSession().Post(action.CreateCommand().release(), false);
        m_pHeadless->ExecutePostedCommands();
    };
    auto const calls = [this](char const* ally)
    {
        std::vector<CCallAllyAction const*> found;
        for (CDiplomaticAction const* pAction : Country(ally)->GetIncommingActions())
        {
            if (auto const* pCall = dynamic_cast<CCallAllyAction const*>(pAction))
            {
                found.push_back(pCall);
            }
        }
        return found;
    };
    auto const answer = [&post](CCallAllyAction const& call, CDiplomaticAction::EType type)
    {
        CCallAllyAction reply(call);
        reply.SetType(type);
        post(reply);
    };

    Country("HRN")->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(1));
    CDeclareWarAction declaration(Tag("HRN"), Tag("KLV"), false, m_pGame->GetDate());
    post(declaration);
    CWar* const pWar = WarOf("HRN", "KLV");
    ASSERT_NE(nullptr, pWar);
    EXPECT_EQ("Harnish Invasion of the Kolvic Lands", std::string(pWar->GetName().GetCharPtr()));
    ASSERT_EQ(1U, calls("CRV").size());
    ASSERT_EQ(1U, calls("EBH").size());
    ASSERT_EQ(1U, calls("VSR").size());

    // Corvalle joins the attack, Vessarah the defence, Ebersholt declines.
    answer(*calls("CRV").front(), CDiplomaticAction::ACCEPTED);
    answer(*calls("VSR").front(), CDiplomaticAction::ACCEPTED);
    answer(*calls("EBH").front(), CDiplomaticAction::DECLINED);
    EXPECT_TRUE(pWar->IsAttacker(Tag("CRV")));
    EXPECT_TRUE(pWar->IsDefender(Tag("VSR")));
    EXPECT_FALSE(pWar->IsParticipant(Tag("EBH")));
    EXPECT_EQ(pWar, WarOf("CRV", "VSR"));
    EXPECT_FALSE(Country("HRN")->GetRelation(Tag("EBH"))->HasAlliance());
    EXPECT_TRUE(Country("HRN")->GetRelation(Tag("EBH"))->HasCasusBelli());
    // Corvalle fights two wars now, on the same side as Harnwald in this one.
    EXPECT_NE(nullptr, WarOf("SRN", "CRV"));
    EXPECT_TRUE(Country("CRV")->GetRelation(Tag("HRN"))->IsFightingWarTogether());
    std::vector<std::string> const attackers = Names(pWar->GetAttackers());
    std::vector<std::string> const defenders = Names(pWar->GetDefenders());

    // What the executions posted in turn (news of capitals) is executed before the save, as the next frame would.
    m_pHeadless->ExecutePostedCommands();
    std::string const text = Save("allies.sav");
    m_pHeadless->RunDays(20);
    uint64_t const digest = ComputeDigest(*m_pGame);
    Load("allies.sav");
    CWar const* const pLoaded = WarOf("HRN", "KLV");
    ASSERT_NE(nullptr, pLoaded);
    EXPECT_EQ(attackers, Names(pLoaded->GetAttackers()));
    EXPECT_EQ(defenders, Names(pLoaded->GetDefenders()));
    EXPECT_EQ(pLoaded, WarOf("CRV", "VSR"));
    EXPECT_TRUE(text == Save("allies_again.sav")) << "the loaded game saves byte for byte as it was saved";
    m_pHeadless->RunDays(20);
    EXPECT_EQ(digest, ComputeDigest(*m_pGame));
}

TEST_F(war_scenario, AMonthAfterABadboyChangeReadsTheSameModifiersInTheSavedAndTheUninterruptedGame)
{
    // Badboy feeds the country's revolt risk, which the provinces' taxes read
    // in the monthly update once unrest is above nothing; the change itself
    // does not rebuild the country's modifier, a load does.
    Country("HRN")->DecreaseStability(CFixedPoint(5));
    Country("HRN")->AddBadboy(CFixedPoint(10));
    std::string const text = Save("badboy.sav");
    m_pHeadless->RunDays(40);
    uint64_t const digest = ComputeDigest(*m_pGame);
    std::string const later = Save("badboy_later.sav");

    Load("badboy.sav");
    EXPECT_TRUE(text == Save("badboy_again.sav")) << "the loaded game saves byte for byte as it was saved";
    m_pHeadless->RunDays(40);
    EXPECT_EQ(digest, ComputeDigest(*m_pGame));
    EXPECT_TRUE(later == Save("badboy_later_again.sav"));
}
} // namespace
