// Path searches: the first route to reach a province is kept, ties follow the heap, negative steps are never
// taken, fleets keep to their ports, enemy fleets close straits, the safe search avoids stronger enemies.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "armyworld.h"

namespace
{
using Ids = std::vector<int32_t>;

class path_search : public armyworld::army_world
{
protected:
    // A square: 1 (A) to 2 (B) and 3 (C), both on to 4 (D). The route through
    // B is dear, the one through C cheap; B is taken from the heap first.
    void MakeSquare()
    {
        MakeGraph(4, 0);
        Place(1, 10, 10);
        Place(2, 20, 10);
        Place(3, 10, 20);
        Place(4, 20, 20);
        Join(1, 2, CFixedPoint(1));
        Join(1, 3, CFixedPoint(2));
        Join(2, 4, CFixedPoint(10));
        Join(3, 4, CFixedPoint(1));
        DiscoverAll("SRN");
    }
};
} // namespace

TEST_F(path_search, TheFirstRouteToReachAProvinceIsKeptEvenWhenALaterOneIsCheaper)
{
    MakeSquare();
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    // B costs 1 + 1.25 x 10, C 2 + 1.25 x 10: B is expanded first and closes
    // D at 13.5 + 10, though C then D would cost 3 steps' length against 11.
    CPath unitPath;
    ASSERT_TRUE(CPathFind().Find(pArmy, &Province(1), &Province(4), &unitPath));
    EXPECT_EQ(Ids({2, 4}), Steps(unitPath));
    CPath countryPath;
    ASSERT_TRUE(CPathFind::Find(Tag("SRN"), &Province(1), &Province(4), &countryPath));
    EXPECT_EQ(Ids({2, 4}), Steps(countryPath));
    CPath landPath;
    ASSERT_TRUE(CPathFind::FindThroughLandOnly(Tag("SRN"), &Province(1), &Province(4), &landPath));
    EXPECT_EQ(Ids({2, 4}), Steps(landPath));
}

TEST_F(path_search, TheHeuristicAccumulatesAlongThePath)
{
    // Moving the cheap corner far from the target makes its node dearer than
    // B's long step: D's cost through B is what is compared, never a fresh estimate.
    MakeSquare();
    CPath path;
    ASSERT_TRUE(CPathFind::Find(Tag("SRN"), &Province(4), &Province(1), &path));
    // From D: B costs 10 + 1.25 x 10 = 22.5, C costs 1 + 12.5 = 13.5; C goes first and reaches A.
    EXPECT_EQ(Ids({3, 1}), Steps(path));
}

TEST_F(path_search, EqualCostsAreTakenInTheHeapsOrderNotInTheOrderPushed)
{
    // 1 opens on 2 (near the target, a dead end) and on 3, 4, 5, all three
    // at the same cost and each joined to the target 6. Popping 2 moves the
    // last pushed, 5, to the root, where it stays above its equal children:
    // the target is reached through 5, not through 3 as first-in-first-out would.
    MakeGraph(6, 0);
    Place(1, 100, 40);
    Place(2, 100, 95);
    Place(3, 100, 80);
    Place(4, 80, 100);
    Place(5, 120, 100);
    Place(6, 100, 100);
    Join(1, 2);
    Join(1, 3);
    Join(1, 4);
    Join(1, 5);
    Join(3, 6);
    Join(4, 6);
    Join(5, 6);
    DiscoverAll("SRN");
    CPath path;
    ASSERT_TRUE(CPathFind::Find(Tag("SRN"), &Province(1), &Province(6), &path));
    EXPECT_EQ(Ids({5, 6}), Steps(path));
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    CPath unitPath;
    ASSERT_TRUE(CPathFind().Find(pArmy, &Province(1), &Province(6), &unitPath));
    EXPECT_EQ(Ids({5, 6}), Steps(unitPath));
}

TEST_F(path_search, FromAProvinceToItselfIsAnEmptyPath)
{
    MakeSquare();
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    CPath path;
    EXPECT_TRUE(CPathFind().Find(pArmy, &Province(2), &Province(2), &path));
    EXPECT_TRUE(CPathFind::Find(Tag("SRN"), &Province(2), &Province(2), &path));
    EXPECT_TRUE(CPathFind::FindThroughLandOnly(Tag("SRN"), &Province(2), &Province(2), &path));
    EXPECT_TRUE(path.IsEmpty());
}

TEST_F(path_search, ANegativeStepIsNeverTakenAndItsNeighbourStaysClosed)
{
    // 1 to 2 has a negative length; 2 is closed from 1 at once, so the
    // detour through 3 cannot reach it either.
    MakeGraph(3, 0);
    Place(1, 10, 10);
    Place(2, 20, 10);
    Place(3, 10, 20);
    Join(1, 2, CFixedPoint(-1), CFixedPoint(1));
    Join(1, 3);
    Join(3, 2);
    DiscoverAll("SRN");
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    CPath path;
    EXPECT_FALSE(CPathFind().Find(pArmy, &Province(1), &Province(2), &path));
    EXPECT_FALSE(CPathFind::Find(Tag("SRN"), &Province(1), &Province(2), &path));
    // The other way round the step is positive.
    EXPECT_TRUE(CPathFind::Find(Tag("SRN"), &Province(2), &Province(1), &path));
    EXPECT_EQ(Ids({1}), Steps(path));
}

TEST_F(path_search, ImpassableBordersAreNeverCrossed)
{
    MakeGraph(3, 0);
    Place(1, 10, 10);
    Place(2, 20, 10);
    Place(3, 30, 10);
    Join(1, 2, CFixedPoint(1), CFixedPoint(1), ADJACENCY_IMPASSABLE);
    Join(2, 3);
    DiscoverAll("SRN");
    CArmy* const pArmy = Army("SRN", 3, {&m_Infantry});
    CPath path;
    EXPECT_FALSE(CPathFind().Find(pArmy, &Province(3), &Province(1), &path));
    EXPECT_FALSE(CPathFind::Find(Tag("SRN"), &Province(3), &Province(1), &path));
    EXPECT_FALSE(CPathFind::FindThroughLandOnly(Tag("SRN"), &Province(3), &Province(1), &path));
}

TEST_F(path_search, TheLandSearchReachesTheSeaButNeverSailsOn)
{
    // 1 - sea 3 - 2: only over the sea zone.
    MakeGraph(2, 1);
    Place(1, 10, 10);
    Place(2, 30, 10);
    Place(3, 20, 10);
    Join(1, 3);
    Join(3, 2);
    DiscoverAll("SRN");
    CPath path;
    EXPECT_TRUE(CPathFind::FindThroughLandOnly(Tag("SRN"), &Province(1), &Province(3), &path));
    EXPECT_EQ(Ids({3}), Steps(path));
    path.RemoveAll();
    EXPECT_FALSE(CPathFind::FindThroughLandOnly(Tag("SRN"), &Province(1), &Province(2), &path));
    // The country search walks over the sea.
    EXPECT_TRUE(CPathFind::Find(Tag("SRN"), &Province(1), &Province(2), &path));
    EXPECT_EQ(Ids({3, 2}), Steps(path));
}

TEST_F(path_search, ACountrySearchNeedsATargetItKnows)
{
    MakeSquare();
    Province(4).UnDiscover(Tag("SRN"));
    CPath path;
    EXPECT_FALSE(CPathFind::Find(Tag("SRN"), &Province(1), &Province(4), &path));
    EXPECT_FALSE(CPathFind::FindThroughLandOnly(Tag("SRN"), &Province(1), &Province(4), &path));
}

TEST_F(path_search, AFleetLeavesAPortOnlyForItsSeaZoneAndEntersOnlyPortsOpeningOnItsZone)
{
    // Land 1 and 2 are both next to sea 3 and sea 4; 1's port opens on 3, 2's on 4.
    MakeGraph(2, 2);
    Place(1, 10, 10);
    Place(2, 30, 10);
    Place(3, 10, 30);
    Place(4, 30, 30);
    Join(1, 3);
    Join(1, 4);
    Join(2, 3);
    Join(2, 4);
    Join(3, 4);
    Template(1).SetSeaZoneForPort(3);
    Template(2).SetSeaZoneForPort(4);
    DiscoverAll("SRN");
    Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
    Province(2).Conquer(Tag("SRN"), CRZ5Date(), false);
    Province(1).SetPortFor(3);
    Province(2).SetPortFor(4);
    CNavy* const pFleet = Fleet("SRN", 1, {&m_Warship});
    CPath path;
    ASSERT_TRUE(CPathFind().Find(pFleet, &Province(1), &Province(2), &path));
    EXPECT_EQ(Ids({3, 4, 2}), Steps(path));
    // Sea 4 is reached directly from 1 only over land.
    path.RemoveAll();
    ASSERT_TRUE(CPathFind().Find(pFleet, &Province(1), &Province(4), &path));
    EXPECT_EQ(Ids({3, 4}), Steps(path));
}

TEST_F(path_search, AnEnemyFleetWithShipsClosesAStraitUnlessItRetreats)
{
    // 1 and 2 cross a strait through sea 3.
    MakeGraph(2, 1);
    Place(1, 10, 10);
    Place(2, 30, 10);
    Place(3, 20, 20);
    Join(1, 2, CFixedPoint(1), CFixedPoint(1), ADJACENCY_SEA, 3);
    Join(1, 3);
    Join(2, 3);
    DiscoverAll("SRN");
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    CPath path;
    ASSERT_TRUE(CPathFind().Find(pArmy, &Province(1), &Province(2), &path));
    EXPECT_EQ(Ids({2}), Steps(path));

    War("SRN", "CRV");
    CNavy* const pEnemy = Fleet("CRV", 3, {&m_Warship});
    SAdjacency const& Strait = Template(1).GetAdjacency(Template(1).GetNeighbourIndex(2));
    EXPECT_TRUE(CPathFind::IsStraitBlocked(pArmy, Strait));
    path.RemoveAll();
    EXPECT_FALSE(CPathFind().Find(pArmy, &Province(1), &Province(2), &path));

    pEnemy->SetRetreat(true);
    EXPECT_FALSE(CPathFind::IsStraitBlocked(pArmy, Strait));
    pEnemy->SetRetreat(false);
    CSubUnit* const pShip = *pEnemy->GetSubUnits().begin();
    pEnemy->RemoveSubUnit(pShip);
    delete pShip;
    EXPECT_FALSE(CPathFind::IsStraitBlocked(pArmy, Strait));
    // A fleet of a country at peace never blocks.
    Fleet("HRN", 3, {&m_Warship});
    EXPECT_FALSE(CPathFind::IsStraitBlocked(pArmy, Strait));
}

TEST_F(path_search, TheSafeSearchGoesAroundStrongerEnemiesButIntoTheTarget)
{
    // 1 - 2 - 4 short, 1 - 3 - 4 long; an enemy army of 3 stands in 2.
    MakeGraph(4, 0);
    Place(1, 10, 10);
    Place(2, 20, 10);
    Place(3, 10, 20);
    Place(4, 20, 20);
    Join(1, 2);
    Join(1, 3, CFixedPoint(5));
    Join(2, 4);
    Join(3, 4);
    DiscoverAll("SRN");
    War("SRN", "CRV");
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry, &m_Infantry});
    pArmy->SetAICounts();
    Army("CRV", 2, {&m_Infantry, &m_Infantry, &m_Infantry});
    CPath path;
    ASSERT_TRUE(CSafePathFind().Find(pArmy, &Province(1), &Province(4), &path));
    EXPECT_EQ(Ids({3, 4}), Steps(path));
    path.RemoveAll();
    ASSERT_TRUE(CSafePathFind().Find(pArmy, &Province(1), &Province(2), &path));
    EXPECT_EQ(Ids({2}), Steps(path));
    // As strong as the enemy: the short way is open again.
    pArmy->AddSubUnit(Make(m_Infantry, CFixedPoint(1)));
    pArmy->ClearAICounts();
    pArmy->SetAICounts();
    path.RemoveAll();
    ASSERT_TRUE(CSafePathFind().Find(pArmy, &Province(1), &Province(4), &path));
    EXPECT_EQ(Ids({2, 4}), Steps(path));
}

namespace
{
// For every start and target of the graph built so far, the shared land walk
// answers as the land-only search does; n is the number of provinces.
void ExpectLandReachAgreesEverywhere(int32_t n, CCountryTag const& country,
                                     std::function<CProvince&(int32_t)> const& ProvinceAt)
{
    for (int32_t from = 1; from <= n; ++from)
    {
        CLandReach reach(&ProvinceAt(from));
        for (int32_t to = 1; to <= n; ++to)
        {
            CPath path;
            bool const searched = CPathFind::FindThroughLandOnly(country, &ProvinceAt(from), &ProvinceAt(to), &path);
            EXPECT_EQ(searched, reach.Reaches(country, &ProvinceAt(to))) << from << " to " << to;
        }
    }
}
} // namespace

TEST_F(path_search, OneLandWalkAnswersAsTheLandSearchForEveryTarget)
{
    auto const ProvinceAt = [this](int32_t id) -> CProvince& { return Province(id); };
    // Land 1, 2, 4 and sea 5: 1-2 open, 2-4 impassable, 1-5 and 5-4 by sea,
    // so 4 is out of reach from 1 over land though the sea touches both; 3 is
    // joined only through the sea too, and not known.
    MakeGraph(4, 1);
    Place(1, 10, 10);
    Place(2, 20, 10);
    Place(3, 30, 10);
    Place(4, 40, 10);
    Place(5, 20, 30);
    Join(1, 2);
    Join(2, 4, CFixedPoint(1), CFixedPoint(1), ADJACENCY_IMPASSABLE);
    Join(1, 5);
    Join(5, 4);
    Join(5, 3);
    DiscoverAll("SRN");
    Province(3).UnDiscover(Tag("SRN"));
    ExpectLandReachAgreesEverywhere(5, Tag("SRN"), ProvinceAt);
    CLandReach fromOne(&Province(1));
    EXPECT_TRUE(fromOne.Reaches(Tag("SRN"), &Province(2)));
    EXPECT_TRUE(fromOne.Reaches(Tag("SRN"), &Province(5)));
    EXPECT_FALSE(fromOne.Reaches(Tag("SRN"), &Province(4)));
    EXPECT_FALSE(fromOne.Reaches(Tag("SRN"), &Province(3)));
    EXPECT_FALSE(fromOne.Reaches(Tag("SRN"), nullptr));
    EXPECT_FALSE(CLandReach(nullptr).Reaches(Tag("SRN"), &Province(1)));
}

TEST_F(path_search, WithANegativeStepTheLandWalkAnswersAsTheSearchDoes)
{
    // The negative step from 1 closes 2, which the detour through 3 would
    // otherwise reach; the walk leaves each answer to the search.
    auto const ProvinceAt = [this](int32_t id) -> CProvince& { return Province(id); };
    MakeGraph(3, 0);
    Place(1, 10, 10);
    Place(2, 20, 10);
    Place(3, 10, 20);
    Join(1, 2, CFixedPoint(-1), CFixedPoint(1));
    Join(1, 3);
    Join(3, 2);
    DiscoverAll("SRN");
    ExpectLandReachAgreesEverywhere(3, Tag("SRN"), ProvinceAt);
    EXPECT_FALSE(CLandReach(&Province(1)).Reaches(Tag("SRN"), &Province(2)));
    EXPECT_TRUE(CLandReach(&Province(3)).Reaches(Tag("SRN"), &Province(2)));
}
