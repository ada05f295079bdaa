// Lists of units and the checks a unit answers for battles and transport: weighted averages, enemy sizes,
// valid opponents, loading, overload and the sub-units that can no longer fight.
#include <gtest/gtest.h>

#include "armyworld.h"

#include "game/world/date.h"

namespace
{
// Every test here first builds the same small coast with MakeShore, then creates its units through
// the army_world helpers and checks them against it.
class unit_lists : public armyworld::army_world
{
protected:
    // Land 1 (SRN) and 2 (CRV), sea 3 between them.
    void MakeShore()
    {
        // Per the comment above, ids 1 and 2 are land and 3 is sea; the loop puts the three ten
        // apart on one row, at x = 10, 20 and 30.
        MakeGraph(2, 1);
        for (int32_t id = 1; id <= 3; ++id)
        {
            Place(id, 10 * id, 10);
        }
        // Each land touches the sea and the other land, so an army can walk from 1 to 2 and a
        // fleet in 3 borders both coasts.
        Join(1, 3);
        Join(2, 3);
        Join(1, 2);
        Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
        Province(2).Conquer(Tag("CRV"), CRZ5Date(), false);
        // Both countries see the whole map, so movement, exile and loading checks are not cut
        // short by undiscovered provinces.
        DiscoverAll("SRN");
        DiscoverAll("CRV");
    }
};
} // namespace

// An empty list and an army without sub-units must both give 0 rather than a division by zero;
// after that, each sub-unit weighs the same, whichever army holds it.
TEST_F(unit_lists, AveragesAreWeighedBySubUnitsAndZeroForAnEmptyList)
{
    MakeShore();
    CUnitList list;
    EXPECT_EQ(CFixedPoint(0), list.GetAverageMorale());
    EXPECT_EQ(CFixedPoint(0), list.GetMercenaryFraction());
    CArmy* const pEmpty = Army("SRN", 1, {});
    // An army with no sub-units adds nothing to the weights, so the average stays 0.
    list.Append(pEmpty);
    EXPECT_EQ(CFixedPoint(0), list.GetAverageMorale());
    CArmy* const pThree = Army("SRN", 1, {&m_Infantry, &m_Infantry, &m_Cavalry});
    CArmy* const pOne = Army("SRN", 1, {&m_Artillery});
    // Three sub-units at morale 2 and one at 4 average (3 × 2 + 4) / 4 = 2.5, not the 3 an average
    // per army would give; one hired regiment in four makes the 0.25.
    for (CSubUnit* pSubUnit : pThree->GetSubUnits())
    {
        pSubUnit->SetMorale(CFixedPoint(2));
    }
    (*pOne->GetSubUnits().begin())->SetMorale(CFixedPoint(4));
    (*pOne->GetSubUnits().begin())->SetMercenary(true);
    list.Append(pThree);
    list.Append(pOne);
    EXPECT_EQ(CFixedPoint(2.5f), list.GetAverageMorale());
    EXPECT_EQ(CFixedPoint(0.25f), list.GetMercenaryFraction());
    EXPECT_EQ(4, list.GetTotalSize());
    EXPECT_EQ(4, list.GetTotalNumOfRegiments());
    EXPECT_EQ(0, list.GetTotalNumOfShips());
    EXPECT_EQ(2, list.GetCount(SUBUNIT_INFANTRY));
    // Only two of the four regiments are infantry, but all four count towards size, regiments and
    // land strength, and no ships are counted.
    EXPECT_EQ(CFixedPoint(4), list.GetTotalLandStrength());
}

// Each enemy army's size is its regiments times its per-regiment strength, truncated on its own: 2
// × 0.95 = 1.9 gives 1 and 3 × 0.9666 ≈ 2.9 gives 2.
TEST_F(unit_lists, EnemySizesTruncateEachUnitAndCountOnlyEnemies)
{
    MakeShore();
    War("SRN", "CRV");
    CUnitList list;
    list.Append(Army("CRV", 2, {&m_Infantry, &m_Infantry}, CFixedPoint(0.95f)));
    list.Append(Army("CRV", 2, {&m_Infantry, &m_Infantry, &m_Infantry}, CFixedPoint(0.9666f)));
    // HRN is at war with nobody, so this army counts towards neither SRN's enemy size nor its
    // enemy power.
    list.Append(Army("HRN", 2, {&m_Infantry}));
    // 1.9 and 2.9 give 1 + 2, not 4.
    EXPECT_EQ(3, list.GetEnemyUnitSize(Tag("SRN")));
    // The 5 matches the enemies' regiments, 2 + 3, untruncated; KRS is at war with nobody, so it
    // has no enemy power here.
    EXPECT_EQ(5, list.GetEnemyPower(Tag("SRN")));
    EXPECT_EQ(0, list.GetEnemyPower(Tag("KRS")));
}

TEST_F(unit_lists, OnlyEnemiesOfTheSameKindInTheRightPlaceAreValidOpponents)
{
    MakeShore();
    War("SRN", "CRV");
    CArmy* const pArmy = Army("SRN", 2, {&m_Infantry});
    CArmy* const pEnemy = Army("CRV", 2, {&m_Infantry});
    CArmy* const pFriend = Army("SRN", 2, {&m_Infantry});
    CNavy* const pFleet = Fleet("CRV", 3, {&m_Warship});
    CNavy* const pOwnFleet = Fleet("SRN", 3, {&m_Warship});
    // Only an enemy at war of the same kind counts: not a friend, not itself, not a fleet against
    // an army.
    EXPECT_TRUE(pArmy->IsValidOpponent(pEnemy));
    EXPECT_FALSE(pArmy->IsValidOpponent(pFriend));
    EXPECT_FALSE(pArmy->IsValidOpponent(pArmy));
    EXPECT_FALSE(pArmy->IsValidOpponent(pFleet));
    // Both fleets are at sea in province 3, so they can fight each other.
    EXPECT_TRUE(pOwnFleet->IsValidOpponent(pFleet));
    // A retreating or exiled enemy is no longer a valid opponent; each flag is tested on its own.
    pEnemy->SetRetreat(true);
    EXPECT_FALSE(pArmy->IsValidOpponent(pEnemy));
    pEnemy->SetRetreat(false);
    pEnemy->SetExiled(true);
    EXPECT_FALSE(pArmy->IsValidOpponent(pEnemy));
    // A fleet in port fights nobody.
    CNavy* const pInPort = Fleet("SRN", 1, {&m_Warship});
    EXPECT_FALSE(pInPort->IsValidOpponent(pFleet));
    CUnitList list;
    // An empty list has nobody to fight, and a null unit is refused rather than followed.
    EXPECT_FALSE(list.IsValidOpponent(pArmy));
    list.Append(pEnemy);
    EXPECT_FALSE(list.IsValidOpponent(nullptr));
    // pEnemy is still exiled from above; the flag is cleared so the list's one unit is a valid
    // opponent again.
    pEnemy->SetExiled(false);
    EXPECT_TRUE(list.IsValidOpponent(pArmy));
    // One unit that is not a valid opponent, here a friend of pArmy, makes the whole list fail.
    list.Append(pFriend);
    EXPECT_FALSE(list.IsValidOpponent(pArmy));
}

TEST_F(unit_lists, OnlyRealCountriesUnitsAreExiled)
{
    MakeShore();
    CArmy* const pArmy = Army("SRN", 2, {&m_Infantry});
    CArmy* const pRebels = Army("REB", 2, {&m_Infantry});
    CUnitList list;
    list.Append(pArmy);
    list.Append(pRebels);
    // The army stands in CRV's province 2 at peace, so it is exiled; units of REB stay free
    // wherever they stand.
    list.UpdateExiled();
    // SRN has no access to CRV land at peace; rebels are never exiled.
    EXPECT_TRUE(pArmy->IsExiled());
    EXPECT_FALSE(pRebels->IsExiled());
    // The exile ends once the owner has access again.
    War("SRN", "CRV");
    // The daily update checks the exile again, now that the war gives SRN's army access to CRV
    // land.
    pArmy->DailyUpdate();
    EXPECT_FALSE(pArmy->IsExiled());
}

TEST_F(unit_lists, AFleetLoadsWhatItsTransportsCarryAndThrowsOverboardTheRest)
{
    MakeShore();
    CNavy* const pFleet = Fleet("SRN", 3, {&m_Transport, &m_Transport, &m_Transport});
    // Three transports give a capacity of 3; the first army takes 2, so one more regiment fits and
    // two more do not, and CRV's army cannot board an SRN fleet.
    EXPECT_EQ(3, pFleet->GetTPC());
    CArmy* const pFirst = Army("SRN", 1, {&m_Infantry, &m_Infantry});
    ASSERT_TRUE(pFleet->CanLoad(pFirst));
    pFleet->Load(pFirst);
    EXPECT_TRUE(pFleet->CanLoad(Army("SRN", 1, {&m_Infantry})));
    EXPECT_FALSE(pFleet->CanLoad(Army("SRN", 1, {&m_Infantry, &m_Infantry})));
    EXPECT_FALSE(pFleet->CanLoad(Army("CRV", 1, {&m_Infantry})));
    CArmy* const pSecond = Army("SRN", 1, {&m_Infantry});
    pFleet->Load(pSecond);
    EXPECT_EQ(3, pFleet->GetUsedTPC());
    // A transport lost: one regiment of the first army goes.
    CSubUnit* const pLost = *pFleet->GetSubUnits().begin();
    pFleet->RemoveSubUnit(pLost);
    delete pLost;
    // Two transports now carry three regiments; RemoveOverload drops one of the first army's,
    // leaving 1 and 1.
    pFleet->RemoveOverload();
    EXPECT_EQ(1, pFirst->GetNumSubUnits());
    EXPECT_EQ(1, pSecond->GetNumSubUnits());
    // Two more lost: the first army empties first.
    while (pFleet->GetNumSubUnits() > 0)
    {
        CSubUnit* const pShip = *pFleet->GetSubUnits().begin();
        pFleet->RemoveSubUnit(pShip);
        delete pShip;
    }
    // With no transports left, every regiment on board is removed from both armies.
    pFleet->RemoveOverload();
    EXPECT_EQ(0, pFirst->GetNumSubUnits());
    EXPECT_EQ(0, pSecond->GetNumSubUnits());
}

TEST_F(unit_lists, SubUnitsThatCannotFightGoExceptAnArmysWhenKept)
{
    MakeShore();
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry, &m_Infantry});
    (*pArmy->GetSubUnits().begin())->SetStrength(CFixedPoint(0));
    CNavy* const pFleet = Fleet("SRN", 3, {&m_Warship, &m_Warship});
    (*pFleet->GetSubUnits().begin())->SetStrength(CFixedPoint(0));
    CUnitList list;
    list.Append(pArmy);
    list.Append(pFleet);
    // With true, the army keeps its regiment at strength 0 while the fleet still loses its ship at
    // strength 0; false then removes the army's too.
    list.DeleteEmptySubUnits(true);
    EXPECT_EQ(2, pArmy->GetNumSubUnits());
    EXPECT_EQ(1, pFleet->GetNumSubUnits());
    list.DeleteEmptySubUnits(false);
    EXPECT_EQ(1, pArmy->GetNumSubUnits());
}

TEST_F(unit_lists, LeadersCommandOnlyTheirKindAndOneUnit)
{
    MakeShore();
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    CArmy* const pOther = Army("SRN", 1, {&m_Infantry});
    CNavy* const pFleet = Fleet("SRN", 3, {&m_Warship});
    CLeader* const pGeneral = Leader(LEADER_GENERAL, 1);
    CLeader* const pAdmiral = Leader(LEADER_ADMIRAL, 1);
    EXPECT_TRUE(pArmy->CanSetLeader(pGeneral));
    EXPECT_FALSE(pArmy->CanSetLeader(pAdmiral));
    EXPECT_FALSE(pFleet->CanSetLeader(pGeneral));
    EXPECT_TRUE(pFleet->CanSetLeader(pAdmiral));
    // The link is set on both sides before asking; after it the army may take its own general
    // again, but no other unit may take him.
    pGeneral->SetUnit(pArmy);
    pArmy->SetLeader(pGeneral);
    EXPECT_TRUE(pArmy->CanSetLeader(pGeneral));
    EXPECT_FALSE(pOther->CanSetLeader(pGeneral));
}

TEST_F(unit_lists, TheComputersEarmarkedSubUnitsScoreLossesAndTheFirstOfEqualsWins)
{
    MakeShore();
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry, &m_Infantry, &m_Infantry});
    // Before SetAICounts no sub-unit is earmarked, so there is no least needed one.
    EXPECT_EQ(nullptr, pArmy->GetLeastNeededSubUnitAI());
    pArmy->SetAICounts();
    EXPECT_EQ(3, pArmy->GetNumAISubUnits());
    EXPECT_EQ(CFixedPoint(3), pArmy->GetTotalAIStrength());
    auto it = pArmy->GetSubUnits().begin();
    CSubUnit* const pFirst = *it;
    ++it;
    CSubUnit* const pSecond = *it;
    ++it;
    CSubUnit* const pThird = *it;
    // All three are at equal strength, so the first in the list is returned.
    EXPECT_EQ(pFirst, pArmy->GetLeastNeededSubUnitAI());
    pSecond->SetStrength(CFixedPoint(0.5f));
    pThird->SetStrength(CFixedPoint(0.5f));
    // The second and third tie at 0.5, and the earlier one, pSecond, wins.
    EXPECT_EQ(pSecond, pArmy->GetMostDamagedSubUnitAI());
    EXPECT_EQ(pArmy, pThird->GetAIUnit());
    // Removing a sub-unit from the earmarked set also clears its link back to the unit.
    pArmy->RemoveAISubUnit(pThird);
    EXPECT_EQ(nullptr, pThird->GetAIUnit());
    pArmy->ClearAICounts();
    EXPECT_EQ(0, pArmy->GetNumAISubUnits());
}
