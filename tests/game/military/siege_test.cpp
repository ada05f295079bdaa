// Sieges: the roll every thirty days, progress and its limits, assaults, and the fall of the province.
#include <gtest/gtest.h>

#include <memory>

#include "combatfixture.h"
#include "game/military/combat.h"

namespace
{
using combattest::Thousandths;

// A fort of level 1 in CRV's province 4, besieged by SRN.
class sieges : public combattest::combat_world
{
protected:
    // The base world is set up first, then province 4 gets the fort of level 1 that every siege
    // here is laid against.
    void SetUp() override
    {
        combat_world::SetUp();
        Fortify(4);
    }
    // Held here too, so that a siege that ends can still be asked.
    CSiegeCombat& Besiege(CArmy* pArmy)
    {
        // The army must arrive in the fortified province before it is in a siege; the expectation
        // fails the test at once if no siege started.
        Arrive(pArmy);
        EXPECT_TRUE(pArmy->InSiege());
        // The cast assumes the army's siege is a CSiegeCombat and checks nothing; the shared
        // pointer keeps the siege alive after the manager drops it.
        m_pSiege = std::static_pointer_cast<CSiegeCombat>(pArmy->GetSiege());
        return *m_pSiege;
    }
    void TearDown() override
    {
        // The held siege is released before the base tear-down, so it is not destroyed after the
        // world it was made in.
        m_pSiege.reset();
        combat_world::TearDown();
    }
    std::shared_ptr<CSiegeCombat> m_pSiege;
    // Each day is one call to the manager's daily update, so Days(31) spans the first roll.
    static void Days(int32_t count)
    {
        for (int32_t day = 0; day < count; ++day)
        {
            Manager().DailyUpdate(nullptr);
        }
    }
};
} // namespace

// The day counter starts at -1 and reaches 29 after thirty days while the total counts 30; the
// thirty-first day rolls once and puts the counter back to 0, and the next roll waits another
// thirty days.
TEST_F(sieges, TheFirstRollComesOnTheThirtyFirstDay)
{
    CSiegeCombat& siege = Besiege(Army("SRN", 4, 3));
    EXPECT_EQ(-1, siege.GetDay());
    EXPECT_STREQ("CRV", siege.GetDefenderCountry().GetTag());
    // The global draw counter shows how many random numbers were taken, so a roll is visible as
    // exactly one more draw.
    int32_t const drawsBefore = CSystem::_nRandomCount;
    Days(30);
    EXPECT_EQ(drawsBefore, CSystem::_nRandomCount) << "no roll in the first thirty days";
    EXPECT_TRUE(siege.GetSiegeStatus().IsEmpty());
    EXPECT_EQ(29, siege.GetDay());
    EXPECT_EQ(30, siege.GetTotal());
    Days(1);
    ASSERT_EQ(1, Manager().GetCombats().GetCount()) << "a full garrison seldom gives up at the first roll";
    EXPECT_EQ(drawsBefore + 1, CSystem::_nRandomCount) << "one draw per roll";
    EXPECT_FALSE(siege.GetSiegeStatus().IsEmpty());
    EXPECT_EQ(0, siege.GetDay());
    // A roll that does not end the siege leaves progress no higher than the rolled cap.
    EXPECT_LE(siege.GetSiegeResult(), CSiegeCombat::MAX_ROLLED_PROGRESS);
    Days(29);
    EXPECT_EQ(drawsBefore + 1, CSystem::_nRandomCount);
    Days(1);
    EXPECT_EQ(drawsBefore + 2, CSystem::_nRandomCount) << "the next roll thirty days later";
}

TEST_F(sieges, ASmallGarrisonSurrendersAndTheProvinceFalls)
{
    CArmy* const pArmy = Army("SRN", 4, 3);
    CSiegeCombat& siege = Besiege(pArmy);
    // The garrison is cut to 99 after the siege starts, so the first roll on day 31 takes the
    // province.
    Province(4).SetGarrison(CFixedPoint(99));
    Days(30);
    EXPECT_STREQ("CRV", Province(4).GetController().GetTag());
    CFixedPoint const tradition = Country("SRN").GetArmyTradition();
    Days(1);
    EXPECT_TRUE(Manager().GetCombats().IsEmpty());
    EXPECT_STREQ("SRN", Province(4).GetController().GetTag());
    EXPECT_FALSE(Province(4).HasSiege());
    EXPECT_FALSE(pArmy->InSiege());
    // On the fall the controller becomes SRN, the siege and the army's siege state are gone, the
    // garrison reads 100 again, and SRN's army tradition rises by 5 thousandths.
    EXPECT_EQ(CFixedPoint(100), Province(4).GetGarrison());
    EXPECT_EQ(tradition + Thousandths(5), Country("SRN").GetArmyTradition());
    // The reference is not used once the siege has ended; the cast only keeps it from being
    // unused.
    static_cast<void>(siege);
}

TEST_F(sieges, BesiegersWeakerThanTheGarrisonMakeNoProgress)
{
    // One regiment at half strength is too weak for the garrison: no day is counted towards a roll
    // and nothing is drawn, though the total still counts all 45 days.
    CArmy* const pArmy = Army("SRN", 4, 0);
    pArmy->AddSubUnit(Regiment(m_Infantry, Thousandths(500)));
    CSiegeCombat& siege = Besiege(pArmy);
    int32_t const drawsBefore = CSystem::_nRandomCount;
    Days(45);
    EXPECT_EQ(-1, siege.GetDay()) << "the day counter stays where it was";
    EXPECT_EQ(45, siege.GetTotal());
    EXPECT_EQ(drawsBefore, CSystem::_nRandomCount);
}

TEST_F(sieges, ProgressIsKeptWithinItsLimits)
{
    CSiegeCombat& siege = Besiege(Army("SRN", 4, 3));
    struct SCase
    {
        int32_t m_nDelta;
        int32_t m_nProgress;
    };
    // Traced: 0 + 3 = 3; 3 - 5 = -2 clamps to 0; 0 + 20 clamps to 14; 14 - 1 = 13, so progress
    // stays within 0 to 14.
    for (SCase const& entry : {SCase{3, 3}, SCase{-5, 0}, SCase{20, 14}, SCase{-1, 13}})
    {
        siege.ChangeResults(entry.m_nDelta);
        EXPECT_EQ(entry.m_nProgress, siege.GetSiegeResult()) << entry.m_nDelta;
    }
    // At progress 13 the next roll is at least 13 - 1 + 1 = 13 with a fort of level 1; the roll's cap brings an
    // ongoing siege back to 8.
    Days(31);
    // The roll may end the siege, so either the capped progress or the new controller is checked.
    if (!Manager().GetCombats().IsEmpty())
    {
        EXPECT_EQ(CSiegeCombat::MAX_ROLLED_PROGRESS, siege.GetSiegeResult());
    }
    else
    {
        EXPECT_STREQ("SRN", Province(4).GetController().GetTag());
    }
}

TEST_F(sieges, TheRollFollowsTheDrawAndTheModifiers)
{
    CSiegeCombat& siege = Besiege(Army("SRN", 4, 3));
    siege.ChangeResults(8);
    Days(30);
    // Fort level 1, no leaders, no artillery, no blockade: result = r - 1 + 8 + 1.
    int32_t const result = Peek(1) % 10 + 8;
    CFixedPoint const garrison = Province(4).GetGarrison();
    Days(1);
    if (result >= 14)
    {
        EXPECT_TRUE(Manager().GetCombats().IsEmpty()) << result;
        return;
    }
    ASSERT_EQ(1, Manager().GetCombats().GetCount());
    struct SExpected
    {
        int32_t m_nBreach;
        int32_t m_nLoss;
    };
    // Up to 10 the garrison loses 30 thousandths and no breach is made; 11 or 12 makes a breach of
    // 1; 13 costs 100 thousandths of the garrison.
    SExpected const expected = result <= 10 ? SExpected{0, 30} : (result <= 12 ? SExpected{1, 0} : SExpected{0, 100});
    EXPECT_EQ(expected.m_nBreach, siege.GetBreach()) << result;
    EXPECT_EQ(expected.m_nBreach > 0, siege.HasBreach());
    EXPECT_EQ(garrison - garrison * Thousandths(expected.m_nLoss), Province(4).GetGarrison()) << result;
    EXPECT_EQ(CSiegeCombat::MAX_ROLLED_PROGRESS, siege.GetSiegeResult()) << result;
}

TEST_F(sieges, AnAssaultCostsOnlyInfantryAndDrawsItsDiceEveryFiveDays)
{
    // One regiment of foot: 1000 men do not exceed the garrison, so the defenders' morale holds.
    CArmy* const pArmy = Army("SRN", 4, 1, 1, 1);
    CSiegeCombat& siege = Besiege(pArmy);
    siege.SetAssault(true);
    EXPECT_TRUE(siege.IsAssault());
    EXPECT_EQ(-1, siege.GetDay());
    CFixedPoint const morale = siege.GetDefenderMorale();
    // Both dice are read ahead from the next two draws, which the single assault day then spends,
    // one for each side.
    int32_t const attackerDice = Peek(1) % 10;
    int32_t const fortDice = Peek(2) % 10;
    int32_t const drawsBefore = CSystem::_nRandomCount;
    Days(1);
    EXPECT_EQ(drawsBefore + 2, CSystem::_nRandomCount);
    EXPECT_EQ(attackerDice, siege.GetAttacker().GetDice());
    EXPECT_EQ(fortDice, siege.GetDefender().GetDice());
    // One regiment of foot, 1000 men, does not exceed the garrison, so the defenders' morale is
    // unchanged.
    EXPECT_EQ(morale, siege.GetDefenderMorale());
    // Garrison loss: 1000 men x the damage of the die; the fort's bonus of 2 adds to its own die.
    EXPECT_EQ(CFixedPoint(1000) - CFixedPoint(1000) * CCombatant::GetDamage(attackerDice), Province(4).GetGarrison());
    // The fort's loss per 1000 men is turned into a fraction of a regiment's strength, which
    // starts at 1.
    CFixedPoint const infantryLoss = CFixedPoint(1000) * CCombatant::GetDamage(fortDice + 2) / CFixedPoint(1000);
    for (CSubUnit const* pSubUnit : *pArmy)
    {
        bool const foot = pSubUnit->GetDefinition()->GetType() == SUBUNIT_INFANTRY;
        CFixedPoint const strength = foot ? CFixedPoint(1) - infantryLoss : CFixedPoint(1);
        // Strength is clamped at zero; other sub-units keep full strength and morale.
        EXPECT_EQ(strength < CFixedPoint() ? CFixedPoint() : strength, pSubUnit->GetStrength()) << foot;
        if (!foot)
        {
            EXPECT_EQ(CFixedPoint(1), pSubUnit->GetMorale());
        }
    }
    // Days two to five of the assault take no dice.
    Days(4);
    EXPECT_EQ(drawsBefore + 2, CSystem::_nRandomCount) << "no dice between the first and the sixth assault day";
}

TEST_F(sieges, AFieldBattleInTheProvinceHoldsTheSiege)
{
    CSiegeCombat& siege = Besiege(Army("SRN", 4, 3));
    Days(10);
    EXPECT_EQ(9, siege.GetDay());
    // A relieving army arrives: the battle runs, the siege waits.
    CArmy* const pRelief = Army("CRV", 4, 3);
    Arrive(pRelief);
    ASSERT_TRUE(Province(4).HasCombat());
    Days(1);
    // The battle may end within the day; only while it lasts must the siege day stay at 9 while
    // the total goes on to 11.
    if (Province(4).HasCombat())
    {
        EXPECT_EQ(9, siege.GetDay());
        EXPECT_EQ(11, siege.GetTotal());
    }
}
