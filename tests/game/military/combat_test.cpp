// Land battles: the line and its refilling, the choice of enemy, the damage table, dice and phases, overrun,
// breaking and retreat, joining and leaving, and what an arriving army starts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "combatfixture.h"
#include "game/military/combatsupport.h"
#include "game/military/combat.h"

namespace
{
using combattest::Thousandths;

// Fixture for land battles, built on the combat world. Battle gives a battle already arranged by
// OnStart; Side and Regiments give a test a side or an army's regiments to check slots and
// reserves against.
class land_battles : public combattest::combat_world
{
protected:
    // A battle in province 4 between the two armies, arranged as when it starts.
    std::shared_ptr<CLandCombat> Battle(CArmy* pAttacker, CArmy* pDefender)
    {
        auto pBattle = std::make_shared<CLandCombat>();
        pBattle->SetLocation(&Province(4));
        pBattle->AddAttacker(pAttacker);
        pBattle->AddDefender(pDefender);
        // OnStart runs only after both sides hold their armies; the line tests rely on it to
        // arrange each side, and IsArranged is true afterwards.
        pBattle->OnStart();
        return pBattle;
    }
    static CLandCombatant& Side(CCombat& battle, bool attacker)
    {
        // The cast holds only for a CLandCombat, whose two sides are land combatants; the tests
        // call it only on such battles.
        return static_cast<CLandCombatant&>(attacker ? battle.GetAttacker() : battle.GetDefender());
    }
    // The regiments of the army in the order they were added.
    static std::vector<CSubUnit*> Regiments(CUnit const& unit)
    {
        std::vector<CSubUnit*> regiments;
        // Iterating a unit yields its sub-units, so regiments[0] is the first added and tests can
        // name a regiment by when it joined.
        for (CSubUnit* pSubUnit : unit)
        {
            regiments.push_back(pSubUnit);
        }
        return regiments;
    }
};
} // namespace

// GetSlot maps a walking position to a slot, starting at the centre and alternating left then
// right; the loop also checks that the walk visits every slot exactly once.
TEST_F(land_battles, TheLineIsWalkedFromTheCentreOutwards)
{
    std::vector<int32_t> order;
    std::set<int32_t> seen;
    for (int32_t position = 0; position < CLandCombatant::LINE_WIDTH; ++position)
    {
        order.push_back(CLandCombatant::GetSlot(position));
        seen.insert(order.back());
    }
    // Position 2k-1 goes to slot 15-k and position 2k to slot 15+k, so the walk runs 15, 14, 16,
    // 13, 17, 12, 18.
    EXPECT_EQ((std::vector<int32_t>{15, 14, 16, 13, 17, 12, 18}), std::vector<int32_t>(order.begin(), order.begin() + 7));
    // Slots 16 to 29 give the right fourteen slots against fifteen on the left, so the right ends
    // first at position 28 with slot 29, and slot 0 is left alone for the last position.
    EXPECT_EQ(29, order[28]);
    EXPECT_EQ(0, order[29]);
    // Thirty distinct slots running from 0 to 29 make the walk a permutation of the whole line.
    EXPECT_EQ(30u, seen.size());
    EXPECT_EQ(0, *seen.begin());
    EXPECT_EQ(29, *seen.rbegin());
}

// GetDamage clamps its index: anything below -2 reads the -2 entry and anything above 12 reads the
// 12 entry.
TEST_F(land_battles, TheDamageTableIsKeptWithinItsEnds)
{
    struct SCase
    {
        int32_t m_nIndex;
        int32_t m_nThousandths;
    };
    // Pairs of table index and expected damage in thousandths; -9 and -3 test the lower clamp and
    // 40 tests the upper.
    for (SCase const& entry : {SCase{-9, 10}, SCase{-3, 10}, SCase{-2, 10}, SCase{0, 30}, SCase{1, 50}, SCase{2, 50},
                               SCase{3, 100}, SCase{7, 300}, SCase{11, 500}, SCase{12, 600}, SCase{40, 600}})
    {
        EXPECT_EQ(Thousandths(entry.m_nThousandths), CCombatant::GetDamage(entry.m_nIndex)) << entry.m_nIndex;
    }
}

// Six foot regiments of 500 to 1000 thousandths face four defenders, so four take the front and
// two stand behind the centre.
TEST_F(land_battles, FootTakesTheCentreBestFirstAndTheRestStandsBehind)
{
    CArmy* const pAttacker = Army("SRN", 4, 0);
    for (int32_t i = 0; i < 6; ++i)
    {
        // Weakest first, so the ranking and not the order of joining decides.
        pAttacker->AddSubUnit(Regiment(m_Infantry, Thousandths(500 + 100 * i)));
    }
    CArmy* const pDefender = Army("CRV", 4, 4);
    auto const pBattle = Battle(pAttacker, pDefender);
    CLandCombatant const& side = Side(*pBattle, true);
    std::vector<CSubUnit*> const regiments = Regiments(*pAttacker);
    // The strongest, regiments[5] at 1000, takes slot 15, and the next ones follow the centre-out
    // walk: 14, 16, 13.
    EXPECT_EQ(regiments[5], side.GetFrontLine(15));
    EXPECT_EQ(regiments[4], side.GetFrontLine(14));
    EXPECT_EQ(regiments[3], side.GetFrontLine(16));
    EXPECT_EQ(regiments[2], side.GetFrontLine(13));
    // The two left over go behind slots 15 and 14, again best first, so no regiment waits in
    // reserve.
    EXPECT_EQ(regiments[1], side.GetBack(15));
    EXPECT_EQ(regiments[0], side.GetBack(14));
    EXPECT_TRUE(side.GetReserves().IsEmpty());
    EXPECT_TRUE(side.IsArranged());
    // Slots never filled and slots outside 0 to 29 both give null.
    for (int32_t slot : {0, 12, 17, 29, 30, -1, 31})
    {
        EXPECT_EQ(nullptr, side.GetFrontLine(slot)) << slot;
    }
    // The defender's four stand at the four centre slots.
    CLandCombatant const& other = Side(*pBattle, false);
    for (int32_t slot : {15, 14, 16, 13})
    {
        EXPECT_NE(nullptr, other.GetFrontLine(slot)) << slot;
    }
    EXPECT_EQ(nullptr, other.GetBack(15));
}

// 20 foot and 20 cavalry against 40: foot holds the first sixteen walk positions and cavalry the
// other fourteen.
TEST_F(land_battles, WideArmiesKeepSixteenFootAndFillTheFlanksWithCavalry)
{
    CArmy* const pAttacker = Army("SRN", 4, 20, 20);
    CArmy* const pDefender = Army("CRV", 4, 40);
    auto const pBattle = Battle(pAttacker, pDefender);
    CLandCombatant const& side = Side(*pBattle, true);
    auto isCavalry = [](CSubUnit const* pSubUnit) {
        return pSubUnit != nullptr && pSubUnit->GetDefinition()->GetType() == SUBUNIT_CAVALRY;
    };
    auto isFoot = [](CSubUnit const* pSubUnit) {
        return pSubUnit != nullptr && pSubUnit->GetDefinition()->GetType() == SUBUNIT_INFANTRY;
    };
    for (int32_t position = 0; position < CLandCombatant::LINE_WIDTH; ++position)
    {
        int32_t const slot = CLandCombatant::GetSlot(position);
        CSubUnit const* const pFront = side.GetFrontLine(slot);
        CSubUnit const* const pBack = side.GetBack(slot);
        EXPECT_TRUE(position < 16 ? isFoot(pFront) : isCavalry(pFront)) << "front position " << position;
        // Back row: 20 - 16 = 4 foot behind the first four positions, and 20 - 14 = 6 cavalry
        // behind positions 16 to 21.
        if (position < 4)
        {
            EXPECT_TRUE(isFoot(pBack)) << "back position " << position;
        }
        else if (position >= 16 && position < 22)
        {
            EXPECT_TRUE(isCavalry(pBack)) << "back position " << position;
        }
        else
        {
            EXPECT_EQ(nullptr, pBack) << "back position " << position;
        }
    }
    EXPECT_TRUE(side.GetReserves().IsEmpty());
}

// 15 foot and 16 cavalry make 31 regiments for a line of 30: all sixteen cavalry and fourteen foot
// take the front, and the fifteenth foot goes behind centre slot 15.
TEST_F(land_battles, AnOddFootCountAboveThirtyLeavesTheLastFootBehindTheCentre)
{
    CArmy* const pAttacker = Army("SRN", 4, 15, 16);
    CArmy* const pDefender = Army("CRV", 4, 14);
    auto const pBattle = Battle(pAttacker, pDefender);
    CLandCombatant const& side = Side(*pBattle, true);
    int32_t cavalryInFront = 0;
    int32_t footInFront = 0;
    for (int32_t slot = 0; slot < CLandCombatant::LINE_WIDTH; ++slot)
    {
        if (CSubUnit const* const pFront = side.GetFrontLine(slot))
        {
            (pFront->GetDefinition()->GetType() == SUBUNIT_CAVALRY ? cavalryInFront : footInFront) += 1;
        }
    }
    EXPECT_EQ(16, cavalryInFront);
    EXPECT_EQ(14, footInFront);
    ASSERT_NE(nullptr, side.GetBack(15));
    EXPECT_EQ(SUBUNIT_INFANTRY, side.GetBack(15)->GetDefinition()->GetType());
}

// Two full regiments of one type tie, and the sort keeps their joining order: the first takes slot
// 15 and the second slot 14.
TEST_F(land_battles, RegimentsOfEqualValueKeepTheOrderInWhichTheyJoined)
{
    CArmy* const pAttacker = Army("SRN", 4, 2);
    CArmy* const pDefender = Army("CRV", 4, 2);
    auto const pBattle = Battle(pAttacker, pDefender);
    std::vector<CSubUnit*> const regiments = Regiments(*pAttacker);
    EXPECT_EQ(regiments[0], Side(*pBattle, true).GetFrontLine(15));
    EXPECT_EQ(regiments[1], Side(*pBattle, true).GetFrontLine(14));
}

// Six attackers against four defenders put a second regiment behind slot 15, ready to move up.
TEST_F(land_battles, AFallenFrontRegimentGoesToReserveAndTheOneBehindMovesUp)
{
    CArmy* const pAttacker = Army("SRN", 4, 6);
    CArmy* const pDefender = Army("CRV", 4, 4);
    auto const pBattle = Battle(pAttacker, pDefender);
    CLandCombatant& side = Side(*pBattle, true);
    CSubUnit* const pFallen = side.GetFrontLine(15);
    CSubUnit* const pBehind = side.GetBack(15);
    ASSERT_NE(nullptr, pFallen);
    ASSERT_NE(nullptr, pBehind);
    // Zero strength marks the front regiment as unable to fight; FillEmpty, given the enemy side,
    // then refills the line.
    pFallen->SetStrength(Thousandths(0));
    side.FillEmpty(Side(*pBattle, false));
    // The regiment behind slot 15 moves into the gap and its back slot empties; the fallen one
    // stays in reserves but is never chosen again.
    EXPECT_EQ(pBehind, side.GetFrontLine(15));
    EXPECT_EQ(nullptr, side.GetBack(15));
    EXPECT_TRUE(side.GetReserves().Find(pFallen).IsValid());
    EXPECT_EQ(nullptr, side.GetBestReserve()) << "a regiment that cannot fight is never chosen again";
}

// The game-started flag is global, so it is cleared at the end to keep it from reaching later
// tests.
TEST_F(land_battles, ARegimentJoiningAnArrangedSideWaitsInReserveOnce)
{
    CCurrentGameState::AccessInstance()->SetGameStarted(true);
    CArmy* const pAttacker = Army("SRN", 4, 2);
    CArmy* const pDefender = Army("CRV", 4, 2);
    auto const pBattle = Battle(pAttacker, pDefender);
    CArmy* const pLate = Army("SRN", 4, 1);
    // The side was arranged by OnStart, so the newcomer is not placed in the line; it waits as the
    // one reserve and the best one.
    EXPECT_TRUE(pBattle->TryToJoin(pLate));
    CLandCombatant const& side = Side(*pBattle, true);
    EXPECT_EQ(1, side.GetReserves().GetCount());
    EXPECT_EQ(*pLate->begin(), side.GetBestReserve());
    // Three foot regiments in all: two in the line and one in reserve.
    EXPECT_EQ(CFixedPoint(3000), side.GetTotalSize(SUBUNIT_INFANTRY));
    CCurrentGameState::AccessInstance()->SetGameStarted(false);
}

// OnStart is not called here, so the defender's line comes only from the save text below.
TEST_F(land_battles, ARegimentAttacksTheOneOppositeOrTheLeftmostWithinItsReach)
{
    CArmy* const pAttacker = Army("SRN", 4, 1);
    CArmy* const pDefender = Army("CRV", 4, 2);
    auto pBattle = std::make_shared<CLandCombat>();
    pBattle->SetLocation(&Province(4));
    pBattle->AddAttacker(pAttacker);
    pBattle->AddDefender(pDefender);
    std::vector<CSubUnit*> const enemies = Regiments(*pDefender);
    // The defending side as a save gives it: regiments in slots 8 and 12 only.
    auto line = [](CSubUnit const* pSubUnit) {
        return std::string("{ id = ") + std::to_string(pSubUnit->GetID().GetID()) +
               " idtype = " + std::to_string(pSubUnit->GetID().GetType()) + " }";
    };
    // Slot 12 is written before slot 8, which shows the slot comes from the key and not from where
    // it is written.
    support::CMemoryReader reader("{ front = { 12 = " + line(enemies[1]) + " 8 = " + line(enemies[0]) + " } }");
    reader->ReadToken();
    reader->Read(pBattle->GetDefender());
    CLandCombatant const& defender = Side(*pBattle, false);
    ASSERT_EQ(enemies[0], defender.GetFrontLine(8));
    ASSERT_EQ(enemies[1], defender.GetFrontLine(12));
    CLandCombatant const& attacker = Side(*pBattle, true);
    // The arguments are the enemy side, the attacker's slot and its reach. With reach 0 only the
    // slot opposite counts.
    EXPECT_EQ(enemies[1], attacker.GetEnemy(defender, 12, 0));
    // From slot 10, reaches 0 and 1 cover 10 to 11 and 9 to 11, which are empty; reach 2 covers 8
    // to 12, and the leftmost, slot 8, wins.
    EXPECT_EQ(nullptr, attacker.GetEnemy(defender, 10, 0));
    EXPECT_EQ(nullptr, attacker.GetEnemy(defender, 10, 1));
    EXPECT_EQ(enemies[0], attacker.GetEnemy(defender, 10, 2));
    // From slot 9 with reach 3 the window is 6 to 12, so slot 8 is again the leftmost.
    EXPECT_EQ(enemies[0], attacker.GetEnemy(defender, 9, 3));
    enemies[0]->SetStrength(CFixedPoint());
    // Once slot 8 has no strength, the same window from slot 10 gives slot 12.
    EXPECT_EQ(enemies[1], attacker.GetEnemy(defender, 10, 2)) << "a regiment that cannot fight is passed over";
}

TEST_F(land_battles, DiceHoldForFiveDaysAndThenChangeWithThePhase)
{
    CArmy* const pAttacker = Army("SRN", 4, 8);
    // Eight against eight so that neither side breaks in the sixteen days checked.
    Army("CRV", 4, 8);
    Arrive(pAttacker);
    ASSERT_EQ(1, Manager().GetCombats().GetCount());
    std::shared_ptr<CCombat> const pBattle = *Manager().GetCombats().GetHead();
    EXPECT_EQ(COMBAT_LAND, pBattle->GetCombatType());
    // A battle that has just arrived stands at day -1 in the shock phase.
    EXPECT_EQ(-1, pBattle->GetDay());
    EXPECT_EQ(COMBAT_PHASE_SHOCK, pBattle->GetPhase());
    // The first draw gives the attacker's die and the second the defender's, each reduced modulo
    // 10.
    int32_t expectedAttacker = Peek(1) % 10;
    int32_t expectedDefender = Peek(2) % 10;
    ECombatPhase expectedPhase = COMBAT_PHASE_SHOCK;
    for (int32_t day = 1; day <= 16; ++day)
    {
        // Days 6, 11 and 16 start a new five-day block: the dice are peeked again before the
        // update, and the phase swaps between shock and fire.
        if (day == 6 || day == 11 || day == 16)
        {
            expectedAttacker = Peek(1) % 10;
            expectedDefender = Peek(2) % 10;
            expectedPhase = expectedPhase == COMBAT_PHASE_SHOCK ? COMBAT_PHASE_FIRE : COMBAT_PHASE_SHOCK;
        }
        int32_t const countBefore = CSystem::_nRandomCount;
        Manager().DailyUpdate(nullptr);
        ASSERT_EQ(1, Manager().GetCombats().GetCount()) << "the battle ended on day " << day;
        // Only block-starting days draw, two numbers each; other days leave the generator's count
        // unchanged and the dice as they were.
        EXPECT_EQ(day == 1 || day % 5 == 1 ? 2 : 0, CSystem::_nRandomCount - countBefore) << "day " << day;
        EXPECT_EQ(expectedAttacker, pBattle->GetAttacker().GetDice()) << "day " << day;
        EXPECT_EQ(expectedDefender, pBattle->GetDefender().GetDice()) << "day " << day;
        EXPECT_EQ(expectedPhase, pBattle->GetPhase()) << "day " << day;
        // The dice modifier stays first in the attacker's modifier list every day.
        EXPECT_EQ("dice", pBattle->GetAttacker().GetModifiers().GetHead()->GetKey()) << "day " << day;
    }
}

TEST_F(land_battles, TenfoldStrengthOverrunsOnTheFirstDayButNoLess)
{
    struct SCase
    {
        int32_t m_nAttackers;
        bool m_bOverrun;
    };
    // Eleven against one overruns on the first update; exactly ten against one does not, so the
    // test needs more than ten times.
    for (SCase const& entry : {SCase{11, true}, SCase{10, false}})
    {
        CArmy* const pAttacker = Army("SRN", 4, entry.m_nAttackers);
        CArmy* const pDefender = Army("CRV", 4, 1);
        Arrive(pAttacker);
        ASSERT_TRUE(pAttacker->InCombat());
        Manager().DailyUpdate(nullptr);
        // An overrun defender is gone from its country's units, not just out of the battle.
        bool const defenderLeft = Country("CRV").GetUnits().Find(pDefender).IsValid();
        EXPECT_EQ(entry.m_bOverrun, !defenderLeft) << entry.m_nAttackers;
        if (entry.m_bOverrun)
        {
            EXPECT_TRUE(Manager().GetCombats().IsEmpty());
            EXPECT_FALSE(pAttacker->InCombat());
            // Left alone in the unfortified province, the winner occupies it.
            EXPECT_STREQ("SRN", Province(4).GetController().GetTag());
        }
        // Units, combats and controllers are reset, so the second case starts from the same world.
        TearDownUnits();
    }
}

TEST_F(land_battles, ABrokenSideRetreatsAndTheWinnersGainTradition)
{
    CArmy* const pAttacker = Army("SRN", 4, 3);
    CArmy* const pDefender = Army("CRV", 4, 0);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Three regiments with full strength but morale 100 thousandths, so the defender breaks on
        // the first update.
        pDefender->AddSubUnit(Regiment(m_Infantry, CFixedPoint(1), Thousandths(100)));
    }
    CFixedPoint const tradition = Country("SRN").GetArmyTradition();
    Arrive(pAttacker);
    std::shared_ptr<CCombat> const pBattle = pAttacker->GetCombat();
    ASSERT_NE(nullptr, pBattle);
    Manager().DailyUpdate(nullptr);
    EXPECT_TRUE(Manager().GetCombats().IsEmpty());
    // Results were worked out when the battle ended, and a retreat leaves the army alive, moving
    // away and out of combat.
    EXPECT_TRUE(pBattle->AreResultsDone());
    ASSERT_TRUE(Country("CRV").GetUnits().Find(pDefender).IsValid()) << "a side with somewhere to go is not destroyed";
    EXPECT_TRUE(pDefender->IsRetreating());
    EXPECT_TRUE(pDefender->IsMoving()) << "it is on its way out";
    EXPECT_FALSE(pDefender->InCombat());
    EXPECT_FALSE(pAttacker->InCombat());
    // Winning the battle raises the winning country's army tradition.
    EXPECT_GT(Country("SRN").GetArmyTradition(), tradition);
}

TEST_F(land_battles, ABrokenSideWithNowhereToGoIsDestroyed)
{
    // Rebels have no country to fall back to.
    CArmy* const pAttacker = Army("SRN", 4, 3);
    // An army given no regiments, so only the weak one added below fights.
    CArmy* const pRebels = Army("REB", 4, 0);
    pRebels->AddSubUnit(Regiment(m_Infantry, CFixedPoint(1), Thousandths(100)));
    Arrive(pAttacker);
    ASSERT_TRUE(pRebels->InCombat());
    // The rebels break and are deleted from their country's units, and the battle ends with no
    // survivors on their side.
    Manager().DailyUpdate(nullptr);
    EXPECT_FALSE(Country("REB").GetUnits().Find(pRebels).IsValid());
    EXPECT_TRUE(Manager().GetCombats().IsEmpty());
}

TEST_F(land_battles, TheLastUnitOfASideLeavingDecidesTheBattleOnce)
{
    CArmy* const pAttacker = Army("SRN", 4, 2);
    Army("CRV", 4, 2);
    Arrive(pAttacker);
    std::shared_ptr<CCombat> const pBattle = pAttacker->GetCombat();
    ASSERT_NE(nullptr, pBattle);
    CFixedPoint const prestige = Country("CRV").GetPrestige();
    // Removing the attacking side's only army ends the battle: results are set up and its
    // participant list empties.
    pBattle->Remove(pAttacker, false);
    EXPECT_TRUE(pBattle->AreResultsDone());
    EXPECT_FALSE(pAttacker->InCombat());
    EXPECT_TRUE(pBattle->GetAttacker().GetParticipatingCountries().IsEmpty());
    CFixedPoint const after = Country("CRV").GetPrestige();
    // A second call finds the results done and does nothing, so prestige stays as after the first.
    pBattle->SetupResults(false);
    EXPECT_EQ(after, Country("CRV").GetPrestige()) << "results are set up at most once";
    EXPECT_NE(prestige, after);
}

TEST_F(land_battles, AnArmyJoinsTheSideItsEnemiesFightAgainst)
{
    // HRN is at war with SRN only, so it sides with SRN's enemies.
    War("HRN", "SRN");
    CArmy* const pAttacker = Army("SRN", 4, 2);
    CArmy* const pDefender = Army("CRV", 4, 2);
    Arrive(pAttacker);
    std::shared_ptr<CCombat> const pBattle = pAttacker->GetCombat();
    ASSERT_NE(nullptr, pBattle);
    ASSERT_TRUE(pDefender->InCombat());
    // HRN is at war with SRN only: it joins the defenders.
    CArmy* const pHelper = Army("HRN", 4, 1);
    Arrive(pHelper);
    EXPECT_TRUE(pBattle->GetDefender().GetUnits().Find(pHelper).IsValid());
    // The defenders now list CRV and HRN.
    EXPECT_EQ(2, pBattle->GetDefender().GetParticipatingCountries().GetCount());
    // A second SRN army joins the attackers; its country is listed once.
    CArmy* const pSecond = Army("SRN", 4, 1);
    Arrive(pSecond);
    EXPECT_TRUE(pBattle->GetAttacker().GetUnits().Find(pSecond).IsValid());
    EXPECT_EQ(1, pBattle->GetAttacker().GetParticipatingCountries().GetCount());
    pBattle->Remove(pAttacker, false);
    // A country stays listed while any of its armies remains, and the battle goes on.
    EXPECT_EQ(1, pBattle->GetAttacker().GetParticipatingCountries().GetCount()) << "the second army keeps SRN listed";
    EXPECT_EQ(1, Manager().GetCombats().GetCount());
}

TEST_F(land_battles, AnArmyAtWarWithBothSidesJoinsNeither)
{
    // At war with both sides, HRN fits neither and opens no second battle in the province.
    War("HRN", "SRN");
    War("HRN", "CRV");
    CArmy* const pAttacker = Army("SRN", 4, 2);
    Army("CRV", 4, 2);
    Arrive(pAttacker);
    ASSERT_EQ(1, Manager().GetCombats().GetCount());
    CArmy* const pThird = Army("HRN", 4, 1);
    Arrive(pThird);
    EXPECT_FALSE(pThird->InCombat());
    EXPECT_EQ(1, Manager().GetCombats().GetCount()) << "no second battle in the province";
}

// The first army has no enemy army to meet, so what happens depends on the province alone.
TEST_F(land_battles, AnArrivingArmyOccupiesBesiegesOrLeavesAlone)
{
    // An unfortified enemy province: occupied at once.
    CArmy* const pFirst = Army("SRN", 5, 2);
    Arrive(pFirst);
    EXPECT_STREQ("SRN", Province(5).GetController().GetTag());
    EXPECT_TRUE(Manager().GetCombats().IsEmpty());
    // A fortified enemy province: a siege.
    Fortify(6);
    CArmy* const pSecond = Army("SRN", 6, 2);
    Arrive(pSecond);
    ASSERT_EQ(1, Manager().GetCombats().GetCount());
    // The fort makes the arrival start a siege combat, and control stays with CRV until the siege
    // ends.
    EXPECT_EQ(COMBAT_SIEGE, (*Manager().GetCombats().GetHead())->GetCombatType());
    EXPECT_TRUE(pSecond->InSiege());
    EXPECT_TRUE(Province(6).HasSiege());
    EXPECT_STREQ("CRV", Province(6).GetController().GetTag());
    // An own fortified province: nothing.
    Fortify(2);
    // Own province: not besieged, and the combat count stays at the one siege.
    CArmy* const pThird = Army("SRN", 2, 2);
    Arrive(pThird);
    EXPECT_FALSE(pThird->InSiege());
    EXPECT_EQ(1, Manager().GetCombats().GetCount());
}

TEST_F(land_battles, PeaceEndsTheCombatsThatAreNoLongerValid)
{
    Fortify(6);
    CArmy* const pBesieger = Army("SRN", 6, 2);
    Arrive(pBesieger);
    ASSERT_TRUE(pBesieger->InSiege());
    // Peace first, then the notice for SRN; the manager then drops the siege that is no longer
    // valid, and the province and army lose it.
    Peace();
    Manager().DiplomaticRelationChanged(&Country("SRN"));
    EXPECT_TRUE(Manager().GetCombats().IsEmpty());
    EXPECT_FALSE(pBesieger->InSiege());
    EXPECT_FALSE(Province(6).HasSiege());
}

TEST_F(land_battles, ParticipantsAreNamedWithCommasAndAnAnd)
{
    CList<CCountryTag> tags;
    // An empty list gives an empty string and one country gives just its name.
    EXPECT_EQ(CString(), GetParticipantString(tags));
    tags.Append(Tag("SRN"));
    EXPECT_EQ(Tag("SRN").GetName(), GetParticipantString(tags));
    tags.Append(Tag("CRV"));
    tags.Append(Tag("HRN"));
    CString const text = GetParticipantString(tags);
    // Three names: a comma between the first two, then the localised word for "and" between spaces
    // before the last, with no comma before it.
    CString const expected = Tag("SRN").GetName() + CString(", ") + Tag("CRV").GetName() + CString(" ") +
                             combatsupport::Localise("AND") + CString(" ") + Tag("HRN").GetName();
    EXPECT_EQ(expected, text);
}
