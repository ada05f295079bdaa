// Attrition, supply, looting, reinforcement and repair: the levels of armies and fleets, which ships a draw hits,
// what a month gives back, and the strength texts.
#include <gtest/gtest.h>

#include <vector>

#include "armyworld.h"

#include "game/country/ledger.h"
#include "game/world/date.h"
#include "game/world/human.h"

namespace
{
// Runs the attrition, supply, loot and reinforcement rules on MakeCoast's map. Strengths are
// fixed-point fractions, where 1 is a full regiment.
class unit_attrition : public armyworld::army_world
{
protected:
    // The supply limit of an own province is 5 x (1 + its modifier).
    void SetOwnSupplyLimit(int32_t id, float limit) { SetModifier(id, provincekind::SUPPLY_LIMIT, CFixedPoint(limit / 5.0f - 1.0f)); }

    // The army is raised empty and then filled with count infantry regiments of the same strength;
    // a count of 0 leaves an army with no sub-units.
    CArmy* Regiments(char const* tag, int32_t where, int32_t count, CFixedPoint strength = CFixedPoint(1))
    {
        CArmy* const pArmy = Army(tag, where, {});
        for (int32_t i = 0; i < count; ++i)
        {
            pArmy->AddSubUnit(Make(m_Infantry, strength));
        }
        return pArmy;
    }

    // Passes without any check when the unit has no sub-units.
    static void ExpectEveryStrength(CUnit& unit, CFixedPoint strength)
    {
        for (CSubUnit const* pSubUnit : unit.GetSubUnits())
        {
            EXPECT_EQ(strength, pSubUnit->GetStrength());
        }
    }
};
} // namespace

TEST_F(unit_attrition, AnArmyLosesWhatItsStrengthOutweighsTheSupplyLimitUpToTheMaximum)
{
    struct SCase
    {
        int32_t m_nRegiments;
        int32_t m_nManeuver; // -1 for no leader
        float m_fExpectedLevel;
    };
    // Supply limit 8.7 is taken as 8; the maximum attrition is 5.
    SCase const cases[] = {{12, 1, 3.0f}, {12, -1, 4.0f}, {30, 1, 5.0f}, {9, 1, 0.0f}, {8, -1, 0.0f}};
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_nRegiments);
        MakeCoast();
        SetModifier(1, provincekind::SUPPLY_LIMIT, CFixedPoint(0.74f));
        SetModifier(1, provincekind::MAX_ATTRITION, CFixedPoint(5));
        ASSERT_EQ(CFixedPoint(8.7f), Province(1).GetSupplyLimit(Tag("SRN")));
        CArmy* const pArmy = Regiments("SRN", 1, c.m_nRegiments);
        if (c.m_nManeuver >= 0)
        {
            pArmy->SetLeader(Leader(LEADER_GENERAL, c.m_nManeuver));
        }
        EXPECT_EQ(CFixedPoint(c.m_fExpectedLevel), pArmy->GetAttritionLevel());
        pArmy->ApplyAttrition();
        // Each level point takes 0.01 off the strength. At level 3 a full regiment drops to 0.97.
        ExpectEveryStrength(*pArmy, CFixedPoint(1) - CFixedPoint(c.m_fExpectedLevel) * CFixedPoint(0.01f));
        // Each case starts from a fresh world. Google Test still calls TearDown once more after
        // the test.
        TearDown();
        SetUp();
    }
}

TEST_F(unit_attrition, AllArmiesInTheProvinceCountTowardsItsSupplyLimit)
{
    MakeCoast();
    SetModifier(1, provincekind::MAX_ATTRITION, CFixedPoint(10));
    // The own limit is 5.
    CArmy* const pMine = Regiments("SRN", 1, 4);
    // Four own regiments are within the limit of 5. Adding three of HRN's makes 7, so the level
    // becomes 2.
    EXPECT_EQ(CFixedPoint(0), pMine->GetAttritionLevel());
    Regiments("HRN", 1, 3);
    EXPECT_EQ(CFixedPoint(2), pMine->GetAttritionLevel());
    // Fleets do not eat from the land.
    Fleet("SRN", 1, {&m_Warship, &m_Warship});
    EXPECT_EQ(CFixedPoint(2), pMine->GetAttritionLevel());
}

TEST_F(unit_attrition, AnArmyWithoutSupplyInEnemyLandLootsOnceAndSuffersHalf)
{
    MakeCoast();
    War("SRN", "CRV");
    Province(2).SetBaseTax(CFixedPoint(6), false);
    SetModifier(2, provincekind::MAX_ATTRITION, CFixedPoint(10));
    // Neighbour 1 and 3 are own land: supply comes from them.
    CArmy* const pArmy = Regiments("SRN", 2, 4);
    EXPECT_TRUE(pArmy->HasSupply());
    // Without a friendly neighbour none comes.
    Province(1).Conquer(Tag("CRV"), CRZ5Date(), false);
    Province(3).Conquer(Tag("CRV"), CRZ5Date(), false);
    EXPECT_FALSE(pArmy->HasSupply());
    EXPECT_TRUE(pArmy->CanLoot());
    CFixedPoint const level = pArmy->GetAttritionLevel();
    ASSERT_GT(level, CFixedPoint(0));
    CFixedPoint const taxBefore = Country("SRN").GetLedger().GetThisMonthsIncome(INCOME_TAX);
    pArmy->ApplyAttrition();
    EXPECT_TRUE(Province(2).IsLooted());
    EXPECT_EQ(taxBefore + CFixedPoint(6), Country("SRN").GetLedger().GetThisMonthsIncome(INCOME_TAX));
    // Looting adds the province's base tax of 6 to this month's tax income and halves the strength
    // loss.
    ExpectEveryStrength(*pArmy, CFixedPoint(1) - level / CFixedPoint(2) * CFixedPoint(0.01f));
    // A looted province is not looted again: the full level follows.
    EXPECT_FALSE(pArmy->CanLoot());
    CFixedPoint const weakened = CFixedPoint(1) - level / CFixedPoint(2) * CFixedPoint(0.01f);
    CFixedPoint const second = pArmy->GetAttritionLevel();
    pArmy->ApplyAttrition();
    // The second pass takes the full level from the already weakened strength.
    ExpectEveryStrength(*pArmy, weakened - second * CFixedPoint(0.01f));
}

TEST_F(unit_attrition, PiratesAndUnitsInBattleStillDrawButLoseNothing)
{
    MakeCoast();
    SetModifier(1, provincekind::MAX_ATTRITION, CFixedPoint(10));
    CArmy* const pPirates = Regiments("PIR", 1, 20);
    int32_t const before = CSystem::_nRandomCount;
    pPirates->ApplyAttrition();
    // Each pass draws once from the generator, even for pirates, so the shared sequence of draws
    // stays the same.
    EXPECT_EQ(before + 1, CSystem::_nRandomCount);
    ExpectEveryStrength(*pPirates, CFixedPoint(1));
}

TEST_F(unit_attrition, APlayersFleetFarFromItsCoastWearsDownByMonthsAtSea)
{
    MakeCoast();
    CCurrentGameState::AccessInstance()->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    // Sea 5 is open sea beyond 4, which lies off own land.
    CNavy* const pFleet = Fleet("SRN", 5, {&m_Warship});
    pFleet->SetMonthsAtSea(3);
    // After three months on open sea the level is 12. The admiral's maneuver 2 takes 2 off, making
    // sea 5 coastal takes 5 off (12 to 7), a fleet off its own coast in 4 has 0, and under
    // computer control the level is 0.
    EXPECT_EQ(CFixedPoint(12), pFleet->GetAttritionLevel());
    pFleet->SetLeader(Leader(LEADER_ADMIRAL, 2));
    EXPECT_EQ(CFixedPoint(10), pFleet->GetAttritionLevel());
    pFleet->SetLeader(nullptr);
    Template(5).SetCoastal();
    EXPECT_EQ(CFixedPoint(7), pFleet->GetAttritionLevel());
    CNavy* const pHome = Fleet("SRN", 4, {&m_Warship});
    pHome->SetMonthsAtSea(3);
    EXPECT_EQ(CFixedPoint(0), pHome->GetAttritionLevel());
    CCurrentGameState::AccessInstance()->SetController(Tag("SRN"), CONTROLLER_COMPUTER);
    EXPECT_EQ(CFixedPoint(0), pFleet->GetAttritionLevel());
}

TEST_F(unit_attrition, ADrawHitsTheShipsWhoseIdentityTimesTheDrawEndsBelowTheLevel)
{
    MakeCoast();
    CCurrentGameState::AccessInstance()->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    // Open sea, one month out: level 2 + 1 + 5 = 8; with a leader of maneuver 5, 3.
    CNavy* const pFleet = Fleet("SRN", 5, {});
    for (int32_t i = 0; i < 10; ++i)
    {
        pFleet->AddSubUnit(Make(m_Warship, CFixedPoint(0.5f)));
    }
    pFleet->SetMonthsAtSea(1);
    pFleet->SetLeader(Leader(LEADER_ADMIRAL, 5));
    ASSERT_EQ(CFixedPoint(3), pFleet->GetAttritionLevel());
    // The draw the attrition will take.
    int32_t const count = CSystem::_nRandomCount;
    uint32_t const r = static_cast<uint32_t>(CRandom::GetInteger(0));
    CSystem::_nRandomCount = count;
    CRandom::SynchronisedSeed();
    pFleet->ApplyAttrition();
    for (CSubUnit const* pShip : pFleet->GetSubUnits())
    {
        bool const hit = (r * pShip->GetID().GetID()) % 10u < 3u;
        // At level 3 a hit ship loses 0.03 of absolute strength, so 0.5 becomes 0.47; the ships
        // that are not hit stay at 0.5.
        EXPECT_EQ(hit ? CFixedPoint(0.47f) : CFixedPoint(0.5f), pShip->GetStrength()) << pShip->GetID().GetID();
    }
}

TEST_F(unit_attrition, ASunkenFleetReturnsItsLeaderAndIsQueuedForDeletion)
{
    MakeCoast();
    CCurrentGameState::AccessInstance()->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    CNavy* const pFleet = Fleet("SRN", 5, {&m_Warship});
    (*pFleet->GetSubUnits().begin())->SetStrength(CFixedPoint(0.05f));
    pFleet->SetMonthsAtSea(10);
    // Level 26: every ship is hit.
    CLeader* const pAdmiral = Leader(LEADER_ADMIRAL, 0);
    pFleet->SetLeader(pAdmiral);
    pFleet->ApplyAttrition();
    EXPECT_EQ(0, pFleet->GetNumSubUnits());
    // Sinking detaches the leader from both sides: the fleet has none, and the admiral has no
    // unit.
    EXPECT_FALSE(pFleet->HasLeader());
    EXPECT_EQ(nullptr, pAdmiral->GetUnit());
    EXPECT_TRUE(IsQueuedForDeletion(*pFleet));
}

TEST_F(unit_attrition, AnArmyIsNeverEmptiedByAttrition)
{
    MakeCoast();
    SetModifier(1, provincekind::MAX_ATTRITION, CFixedPoint(100));
    CArmy* const pArmy = Regiments("SRN", 1, 40, CFixedPoint(0.05f));
    // A crowd of 60 more regiments: the level is 62 - 5.
    Regiments("HRN", 1, 60);
    // At 0.05 each regiment is taken down to 0, not below it. The regiments stay in the army and
    // it is not queued for deletion.
    ASSERT_EQ(CFixedPoint(57), pArmy->GetAttritionLevel());
    pArmy->ApplyAttrition();
    EXPECT_EQ(40, pArmy->GetNumSubUnits());
    ExpectEveryStrength(*pArmy, CFixedPoint(0));
    EXPECT_FALSE(IsQueuedForDeletion(*pArmy));
}

TEST_F(unit_attrition, ReinforcementFillsEachRegimentUpToItsShareAndTheManpowerLeft)
{
    MakeCoast();
    CCountry& Owner = Country("SRN");
    Owner.SetMaintenanceSlidersFromCommand(CFixedPoint(1), CFixedPoint(1));
    ASSERT_EQ(CFixedPoint(1), Owner.GetLandMaintenanceSlider());
    Owner.SetManpower(CFixedPoint(0.03f));
    CArmy* const pArmy = Regiments("SRN", 1, 0);
    CSubUnit* const pNearlyFull = Make(m_Infantry, CFixedPoint(0.98f));
    CSubUnit* const pHalf = Make(m_Infantry, CFixedPoint(0.5f));
    CSubUnit* const pMercenary = Make(m_Infantry, CFixedPoint(0.5f));
    pMercenary->SetMercenary(true);
    pArmy->AddSubUnit(pNearlyFull);
    pArmy->AddSubUnit(pHalf);
    pArmy->AddSubUnit(pMercenary);
    // The need of 1.02 is 0.02 + 0.5 + 0.5; leaving out the mercenary gives 0.52.
    EXPECT_EQ(CFixedPoint(0.05f), pArmy->GetMonthlyManpowerForReinforcement());
    EXPECT_EQ(CFixedPoint(1.02f), pArmy->GetManpowerNeed());
    EXPECT_EQ(CFixedPoint(0.52f), pArmy->GetNonMercManpowerNeed());
    // Asked without applying, each regiment is weighed against the whole 0.03.
    EXPECT_EQ(CFixedPoint(0.05f), pArmy->GetManpowerUsage());
    EXPECT_EQ(CFixedPoint(0.03f), Owner.GetManpower());
    // When applied, the 0.03 is shared out in turn: 0.02 fills the first regiment to 1, and the
    // 0.01 left raises the half one to 0.51.
    EXPECT_EQ(CFixedPoint(0.03f), pArmy->ReinforceAndRepair(true));
    EXPECT_EQ(CFixedPoint(1), pNearlyFull->GetStrength());
    EXPECT_EQ(CFixedPoint(0.51f), pHalf->GetStrength());
    // Mercenaries need no manpower.
    EXPECT_EQ(CFixedPoint(0.55f), pMercenary->GetStrength());
    EXPECT_EQ(CFixedPoint(0), Owner.GetManpower());
}

TEST_F(unit_attrition, AFleetIsRepairedOnlyInPort)
{
    MakeCoast();
    Template(1).SetSeaZoneForPort(4);
    Province(1).SetPortFor(4);
    Country("SRN").SetMaintenanceSlidersFromCommand(CFixedPoint(1), CFixedPoint(0.5f));
    CNavy* const pAtSea = Fleet("SRN", 4, {&m_Warship}, CFixedPoint(0.5f));
    // A fleet at sea gets no repair and returns 0 used.
    EXPECT_EQ(CFixedPoint(0), pAtSea->ReinforceAndRepair(true));
    ExpectEveryStrength(*pAtSea, CFixedPoint(0.5f));
    CNavy* const pInPort = Fleet("SRN", 1, {&m_Warship, &m_Warship}, CFixedPoint(0.5f));
    ASSERT_TRUE(Province(1).HasPort());
    pInPort->ReinforceAndRepair(true);
    // In the port of province 1 (its port serves sea 4), each ship gains 0.05.
    ExpectEveryStrength(*pInPort, CFixedPoint(0.55f));
}

TEST_F(unit_attrition, AMonthCountsTimeAtSeaAwayFromOwnCoastsAndARetreatingArmyIsNotReinforced)
{
    MakeCoast();
    CCurrentGameState::AccessInstance()->SetGameStarted(true);
    Country("SRN").SetMaintenanceSlidersFromCommand(CFixedPoint(1), CFixedPoint(1));
    Country("SRN").SetManpower(CFixedPoint(10));
    CNavy* const pOffCoast = Fleet("SRN", 4, {&m_Warship});
    CNavy* const pOpenSea = Fleet("SRN", 5, {&m_Warship});
    pOffCoast->MonthlyUpdate();
    pOpenSea->MonthlyUpdate();
    // A month in 4, off own land, is not counted; a month in open sea 5 counts 1.
    EXPECT_EQ(0, pOffCoast->GetMonthsAtSea());
    EXPECT_EQ(1, pOpenSea->GetMonthsAtSea());

    CArmy* const pRetreating = Regiments("SRN", 1, 1, CFixedPoint(0.5f));
    pRetreating->SetRetreat(true);
    CArmy* const pResting = Regiments("SRN", 3, 1, CFixedPoint(0.5f));
    int32_t const draws = CSystem::_nRandomCount;
    pRetreating->MonthlyUpdate();
    pResting->MonthlyUpdate();
    // One draw each for attrition, whatever follows.
    EXPECT_EQ(draws + 2, CSystem::_nRandomCount);
    ExpectEveryStrength(*pRetreating, CFixedPoint(0.5f));
    ExpectEveryStrength(*pResting, CFixedPoint(0.55f));
}

TEST_F(unit_attrition, MoraleRecoversByThreeTenthsOfTheMaximumWithoutPassingIt)
{
    struct SCase
    {
        float m_fMorale;
        float m_fExpected;
    };
    for (SCase const& c : {SCase{1.0f, 1.6f}, SCase{1.9f, 2.0f}, SCase{2.5f, 2.0f}, SCase{2.0f, 2.0f}})
    {
        CRegiment regiment;
        regiment.SetMorale(CFixedPoint(c.m_fMorale));
        // The gain is 0.3 × 2 = 0.6, capped at the maximum of 2: 1.0 becomes 1.6 and 1.9 becomes
        // 2. Morale above the maximum, such as 2.5, is set back to 2.
        regiment.AdjustMorale(CFixedPoint(2));
        EXPECT_EQ(CFixedPoint(c.m_fExpected), regiment.GetMorale()) << c.m_fMorale;
    }
}

TEST_F(unit_attrition, AnArmyShowsItsMenWithOneThousandsSeparator)
{
    MakeCoast();
    struct SCase
    {
        std::vector<float> m_Strengths;
        char const* m_pText;
    };
    // Men are the strengths summed and multiplied by 1000, with one comma before the last three
    // digits. So 0.5 + 0.75 gives "1,250", and 1200 full regiments give "1200,000".
    SCase const cases[] = {
        {{0.5f, 0.75f}, "1,250"}, {{1.0f, 0.005f}, "1,005"}, {{0.999f}, "999"}, {{}, "0"},
        {std::vector<float>(1200, 1.0f), "1200,000"},
    };
    for (SCase const& c : cases)
    {
        CArmy* const pArmy = Regiments("SRN", 1, 0);
        for (float strength : c.m_Strengths)
        {
            pArmy->AddSubUnit(Make(m_Infantry, CFixedPoint(strength)));
        }
        EXPECT_STREQ(c.m_pText, pArmy->GetVisualStrength().GetCharPtr());
    }
    // A fleet shows how many ships it has rather than men.
    EXPECT_STREQ("2", Fleet("SRN", 4, {&m_Warship, &m_Galley})->GetVisualStrength().GetCharPtr());
}
