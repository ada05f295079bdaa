// Owner areas: the partition built from scratch, kept step by step through conquests and sieges, allied areas
// over it, the best port and the cheapest path over areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "game/military/combat.h"
#include "gridworld.h"

namespace
{
// A partition described by ids only: each area by its smallest province id.
struct SPartition
{
    // Key of an area: the smallest province id in it.
    std::map<int32_t, int32_t> m_AreaOf;                          // province -> area
    // Country id, GetID from Expected and database index from Actual, so the two must coincide.
    std::map<int32_t, int32_t> m_OwnerOf;                         // area -> country index
    // Ordered pair, so each border between two areas is counted once from each side.
    std::map<std::pair<int32_t, int32_t>, int32_t> m_Counts;      // (area, area) -> adjacencies
    std::map<int32_t, std::set<int32_t>> m_AreasOfCountry;        // country index -> areas

    // Two partitions are equal only when all four maps match, neighbour counts included.
    bool operator==(SPartition const& other) const
    {
        return m_AreaOf == other.m_AreaOf && m_OwnerOf == other.m_OwnerOf && m_Counts == other.m_Counts &&
               m_AreasOfCountry == other.m_AreasOfCountry;
    }
};

class owner_areas : public gridworld::grid_world
{
protected:
    // What the partition must be, worked out here from the area controllers alone.
    SPartition Expected()
    {
        // Flood fill over the template adjacencies, grouping provinces whose area controller has
        // the same id.
        SPartition expected;
        std::map<int32_t, int32_t> component;
        // Ids rise, so the first unassigned province of a component is its smallest id and becomes
        // its key.
        for (int32_t id = 1; id < NumberOfProvinces(); ++id)
        {
            CCountryTag const controller = Province(id).GetAreaController();
            // Provinces with no valid area controller, sea zones among them, belong to no area.
            if (!controller.IsValid() || component.count(id) != 0)
            {
                continue;
            }
            std::vector<int32_t> members{id};
            component[id] = id;
            // members grows while it is walked, so it serves as a breadth-first queue.
            for (size_t next = 0; next < members.size(); ++next)
            {
                for (SAdjacency const& adjacency : Template(members[next]).GetAdjacencies())
                {
                    int32_t const to = adjacency.m_nTo;
                    if (component.count(to) == 0 && Province(to).GetAreaController().GetID() == controller.GetID())
                    {
                        component[to] = id;
                        members.push_back(to);
                    }
                }
            }
            expected.m_OwnerOf[id] = controller.GetID();
            expected.m_AreasOfCountry[controller.GetID()].insert(id);
        }
        expected.m_AreaOf = component;
        // Every adjacency is seen from both ends. For example, in "SSSSC" both (1, 5) and (5, 1)
        // get the count 1.
        for (auto const& [id, area] : component)
        {
            for (SAdjacency const& adjacency : Template(id).GetAdjacencies())
            {
                auto const other = component.find(adjacency.m_nTo);
                // Adjacencies to provinces outside every area, and inside the same area, are not
                // counted.
                if (other != component.end() && other->second != area)
                {
                    ++expected.m_Counts[{area, other->second}];
                }
            }
        }
        return expected;
    }

    // The partition the areas hold; every link is checked both ways on the way.
    SPartition Actual()
    {
        // The same maps read from the live areas, failing on any link that does not point both
        // ways.
        SPartition actual;
        std::map<COwnerArea const*, int32_t> key;
        for (int32_t id = 1; id < NumberOfProvinces(); ++id)
        {
            COwnerArea const* const pArea = Province(id).GetOwnerArea();
            if (pArea == nullptr)
            {
                continue;
            }
            // A province must be listed by the area it points to.
            EXPECT_TRUE(pArea->GetProvinces().Find(&Province(id)).IsValid()) << "province " << id;
            // Only the first time an area is met are its members walked; each must point back to
            // it, and the smallest id becomes the key.
            if (key.count(pArea) == 0)
            {
                int32_t smallest = id;
                for (CProvince const* pMember : pArea->GetProvinces())
                {
                    EXPECT_EQ(pArea, pMember->GetOwnerArea()) << "member " << pMember->GetID();
                    smallest = std::min(smallest, pMember->GetID());
                }
                key[pArea] = smallest;
            }
            actual.m_AreaOf[id] = key[pArea];
        }
        for (auto const& [pArea, id] : key)
        {
            actual.m_OwnerOf[id] = pArea->GetOwner().GetID();
            for (CNeighborArea const* pEntry : pArea->GetNeighbors())
            {
                // Each neighbour entry needs a count of at least 1 and must name an area some
                // province is in.
                EXPECT_GE(pEntry->m_nCount, 1);
                EXPECT_EQ(1u, key.count(pEntry->m_pArea)) << "a neighbour entry names an area no province is in";
                // Assigned, not added, so a second entry for the same pair would replace the
                // first.
                actual.m_Counts[{id, key[pEntry->m_pArea]}] = pEntry->m_nCount;
            }
        }
        CCountryDataBase* const pDatabase = CCountryDataBase::AccessInstance();
        for (int32_t index = 0; index < pDatabase->GetCount(); ++index)
        {
            // The index is turned into a tag to reach the country, and the index itself is the key
            // used in m_AreasOfCountry.
            CCountry const* const pCountry = pDatabase->GetCountry(pDatabase->IDToTag(index));
            for (COwnerArea* pArea : pCountry->GetOwnerAreaList())
            {
                EXPECT_EQ(1u, key.count(pArea)) << "country " << index << " lists an area no province is in";
                actual.m_AreasOfCountry[index].insert(key[pArea]);
            }
            // Allied areas are checked only for links, since SPartition holds no allied data.
            for (CAlliedArea* pAllied : pCountry->GetAlliedAreaList())
            {
                for (COwnerArea* pArea : *pAllied)
                {
                    EXPECT_EQ(pAllied, pArea->GetAlliedArea());
                    EXPECT_EQ(1u, key.count(pArea)) << "an allied area keeps an area that is gone";
                }
            }
        }
        return actual;
    }

    COwnerArea* AreaAt(int32_t x, int32_t y) { return Province(Id(x, y)).GetOwnerArea(); }

    // A siege whose attacking side holds one army of the country.
    std::shared_ptr<CCombat> Besiege(CProvince& province, char const* tag)
    {
        // The province holds the combat; m_Armies keeps the army alive for as long as it is listed
        // among the attackers.
        auto pSiege = std::make_shared<CCombat>(COMBAT_SIEGE, &province);
        m_Armies.push_back(std::make_unique<CArmy>());
        m_Armies.back()->SetCountry(Tag(tag));
        pSiege->GetAttacker().GetUnits().Append(m_Armies.back().get());
        province.SetSiege(pSiege);
        return pSiege;
    }

    // Sieges are reset on every province before the armies they list are freed, then the grid is
    // torn down.
    void TearDown() override
    {
        for (int32_t id = 1; id < NumberOfProvinces(); ++id)
        {
            Province(id).ResetSiege();
        }
        m_Armies.clear();
        grid_world::TearDown();
    }

    std::vector<std::unique_ptr<CArmy>> m_Armies;
};
} // namespace

TEST_F(owner_areas, TheFullBuildGroupsConnectedProvincesOfOneControllerAndCountsTheirBorders)
{
    // Serrane's eight provinces form a ring around the empty cell at (1, 1) and join into one
    // area.
    MakeWorld(6, 3);
    Paint({"SSS.CC",
           "S.SCCH",
           "SSSHHH"});
    COwnerArea::InitAllOwnerAreas();
    EXPECT_EQ(Expected(), Actual());
    // The corners (0, 0) and (2, 2) connect only around the ring.
    EXPECT_EQ(AreaAt(0, 0), AreaAt(2, 2));
    EXPECT_EQ(1, Country("SRN").GetOwnerAreaList().GetCount());
    EXPECT_EQ(8, AreaAt(0, 0)->GetNumberOfProvinces());
    // CRV's four provinces touch SRN once (column 2 to 3 in row 1) and HRN four times.
    ASSERT_NE(nullptr, AreaAt(3, 1)->GetNeighbors().Find(AreaAt(5, 1)));
    EXPECT_EQ(4, AreaAt(3, 1)->GetNeighbors().Find(AreaAt(5, 1))->m_nCount);
    EXPECT_EQ(1, AreaAt(3, 1)->GetNeighbors().Find(AreaAt(0, 0))->m_nCount);
    EXPECT_TRUE(AreaAt(3, 1)->IsAdjacent(Tag("HRN")));
    EXPECT_FALSE(AreaAt(3, 1)->IsAdjacent(Tag("KRS")));
    // No sea zones exist in this world, so no area can have a coast.
    EXPECT_TRUE(AreaAt(0, 0)->IsLandlocked());
}

TEST_F(owner_areas, ConqueringTheMiddleSplitsTheAreaAndJoinsTheConquerorsBorderingArea)
{
    MakeWorld(5, 1);
    // SRN holds ids 1 to 4 and CRV holds id 5, two areas.
    Paint({"SSSSC"});
    COwnerArea::InitAllOwnerAreas();
    COwnerArea* const pCrv = AreaAt(4, 0);
    // HRN takes id 3, which cuts SRN's area into {1, 2} and {4}.
    Province(Id(2, 0)).SetController(Tag("HRN"));
    EXPECT_EQ(Expected(), Actual());
    EXPECT_NE(AreaAt(0, 0), AreaAt(3, 0));
    EXPECT_EQ(2, Country("SRN").GetOwnerAreaList().GetCount());
    EXPECT_EQ(1, AreaAt(2, 0)->GetNumberOfProvinces());
    EXPECT_EQ(1, Country("HRN").GetOwnerAreaList().GetCount());
    // Now CRV takes the province next to its own: the two become one area, CRV's.
    Province(Id(3, 0)).SetController(Tag("CRV"));
    EXPECT_EQ(Expected(), Actual());
    EXPECT_EQ(pCrv, AreaAt(3, 0));
    EXPECT_EQ(2, pCrv->GetNumberOfProvinces());
    EXPECT_EQ(1, Country("SRN").GetOwnerAreaList().GetCount());
}

TEST_F(owner_areas, AnOccupationAndItsReliefLeaveEveryAreaInAnAlliedAreaOfItsCountry)
{
    MakeWorld(5, 1);
    // SRN holds ids 1 to 3 and CRV holds 4 and 5; the war makes CRV an occupier.
    Paint({"SSSCC"});
    War("CRV", "SRN");
    COwnerArea::InitAllOwnerAreas();
    CAlliedArea::RebuildAlliedAreas();
    // Every owner area of every country in exactly one allied area, which its country lists.
    auto const ExpectAlliedAreasComplete = [](char const* when) {
        SCOPED_TRACE(when);
        for (char const* tag : {"SRN", "CRV"})
        {
            CCountry const& country = Country(tag);
            EXPECT_EQ(country.GetOwnerAreaList().GetCount(), country.GetAlliedAreaList().GetCount()) << tag;
            for (COwnerArea* pArea : country.GetOwnerAreaList())
            {
                CAlliedArea* const pAllied = pArea->GetAlliedArea();
                ASSERT_NE(nullptr, pAllied) << tag;
                EXPECT_TRUE(pAllied->IsPart(pArea));
                EXPECT_TRUE(country.GetAlliedAreaList().Find(pAllied).IsValid());
            }
        }
    };
    // The enemy wins a battle in the middle of Serrane: the province is cut out of its area.
    Province(Id(1, 0)).SetBestOccupier(Tag("CRV"));
    EXPECT_EQ(Tag("CRV"), Province(Id(1, 0)).GetController());
    EXPECT_EQ(Expected(), Actual());
    // After the occupation, SRN holds {1} and {3}, two areas that are no longer connected.
    EXPECT_EQ(2, Country("SRN").GetOwnerAreaList().GetCount());
    ExpectAlliedAreasComplete("occupied");
    // The owner's army wins it back.
    Province(Id(1, 0)).SetBestOccupier(Tag("SRN"));
    EXPECT_EQ(Tag("SRN"), Province(Id(1, 0)).GetController());
    EXPECT_EQ(Expected(), Actual());
    EXPECT_EQ(1, Country("SRN").GetOwnerAreaList().GetCount());
    ExpectAlliedAreasComplete("relieved");
}

TEST_F(owner_areas, TwoAreasOfTheNewControllerBorderingTheProvinceMergeIntoTheLarger)
{
    MakeWorld(6, 2);
    // SRN's top row is split by HRN at id 3 into {1, 2} and {4, 5, 6}, and CRV's row lies below.
    Paint({"SSHSSS",
           "CCCCCC"});
    COwnerArea::InitAllOwnerAreas();
    // Taken before the merge: the three-province area is expected to survive it.
    COwnerArea* const pLarger = AreaAt(5, 0);
    ASSERT_EQ(2, Country("SRN").GetOwnerAreaList().GetCount());
    Province(Id(2, 0)).SetController(Tag("SRN"));
    EXPECT_EQ(Expected(), Actual());
    EXPECT_EQ(pLarger, AreaAt(0, 0));
    EXPECT_EQ(pLarger, AreaAt(2, 0));
    EXPECT_EQ(6, pLarger->GetNumberOfProvinces());
    EXPECT_EQ(1, Country("SRN").GetOwnerAreaList().GetCount());
    // HRN's only province is gone, so it keeps no area.
    EXPECT_EQ(0, Country("HRN").GetOwnerAreaList().GetCount());
    // Every one of the six provinces borders CRV's row once.
    ASSERT_NE(nullptr, pLarger->GetNeighbors().Find(AreaAt(0, 1)));
    EXPECT_EQ(6, pLarger->GetNeighbors().Find(AreaAt(0, 1))->m_nCount);
    EXPECT_EQ(6, AreaAt(0, 1)->GetNeighbors().Find(pLarger)->m_nCount);
}

TEST_F(owner_areas, ASiegeMovesTheProvinceToTheBesiegersAreaAndBackWhenItEnds)
{
    MakeWorld(4, 1);
    // SRN holds ids 1 and 2 and CRV holds 3 and 4.
    Paint({"SSCC"});
    COwnerArea::InitAllOwnerAreas();
    CAlliedArea::RebuildAlliedAreas();
    CProvince& besieged = Province(Id(1, 0));
    std::shared_ptr<CCombat> pSiege = Besiege(besieged, "CRV");
    // The siege changes only the area controller; the controller stays SRN.
    EXPECT_EQ(Tag("CRV"), besieged.GetAreaController());
    EXPECT_EQ(Tag("SRN"), besieged.GetController());
    // Id 2 borders CRV's id 3, so it joins CRV's area instead of making a new one.
    EXPECT_EQ(AreaAt(3, 0), besieged.GetOwnerArea());
    EXPECT_EQ(Expected(), Actual());
    EXPECT_TRUE(Template(Id(1, 0)).NeedsFlagRefresh());
    besieged.ResetSiege();
    EXPECT_EQ(AreaAt(0, 0), besieged.GetOwnerArea());
    EXPECT_EQ(Expected(), Actual());
    // A siege whose combat has gone counts for nobody.
    pSiege = Besiege(besieged, "CRV");
    besieged.ResetSiege();
    pSiege.reset();
    EXPECT_EQ(Tag("SRN"), besieged.GetAreaController());
    EXPECT_EQ(Expected(), Actual());
}

TEST_F(owner_areas, RandomConquestsAndSiegesKeepThePartitionEqualToAFullRebuild)
{
    MakeWorld(9, 7);
    Paint({"SSSCCCHHH",
           "SSSCCCHHH",
           "SSS...HHH",
           "KKKKK.HHH",
           "KKKKK.CCC",
           "SSSSSSCCC",
           "RRRSSSCCC"});
    COwnerArea::InitAllOwnerAreas();
    CAlliedArea::RebuildAlliedAreas();
    char const* const tags[] = {"SRN", "CRV", "HRN", "KRS", "REB"};
    std::map<int32_t, std::shared_ptr<CCombat>> sieges;
    // A fixed seed makes every run replay the same 600 steps, so a failing step number can be
    // reproduced.
    std::mt19937 generator(20260513u);
    int32_t const land = m_nWidth * m_nHeight;
    for (int32_t step = 0; step < 600; ++step)
    {
        // Only land ids 1 to 63 are picked; the world has no sea zones.
        int32_t const id = 1 + static_cast<int32_t>(generator() % static_cast<uint32_t>(land));
        char const* const tag = tags[generator() % 5u];
        // Half the steps are conquests, a quarter sieges, a quarter siege resets.
        switch (generator() % 4u)
        {
        case 0:
        case 1:
            // Conquest, recorded or not (recording rebuilds the allied areas).
            Province(id).SetController(Tag(tag), CRZ5Date(), generator() % 2u == 0);
            break;
        case 2:
            // A repeated siege on the same id replaces the stored combat.
            sieges[id] = Besiege(Province(id), tag);
            break;
        default:
            Province(id).ResetSiege();
            sieges.erase(id);
            break;
        }
        ASSERT_EQ(Expected(), Actual()) << "step " << step;
        // Every fifty steps the partition kept step by step must equal one built from nothing.
        if (step % 50 == 49)
        {
            SPartition const incremental = Actual();
            COwnerArea::InitAllOwnerAreas();
            CAlliedArea::RebuildAlliedAreas();
            ASSERT_EQ(incremental, Actual()) << "rebuild after step " << step;
        }
    }
}

TEST_F(owner_areas, ARebuildAfterEachRecordedConquestGivesTheAlliedAreasACleanupAndABuildGive)
{
    MakeWorld(9, 7);
    Paint({"SSSCCCHHH",
           "SSSCCCHHH",
           "SSS...HHH",
           "KKKKK.HHH",
           "KKKKK.CCC",
           "SSSSSSCCC",
           "RRRSSSCCC"});
    COwnerArea::InitAllOwnerAreas();
    CAlliedArea::RebuildAlliedAreas();
    // Per country, its allied areas in order, each as the sorted ids of its provinces; every area points back.
    auto const Snapshot = [] {
        std::vector<std::vector<std::vector<int32_t>>> snapshot;
        for (char const* tag : {"SRN", "CRV", "HRN", "KRS", "REB"})
        {
            snapshot.emplace_back();
            for (CAlliedArea* pAllied : Country(tag).GetAlliedAreaList())
            {
                std::vector<int32_t> ids;
                for (COwnerArea* pArea : *pAllied)
                {
                    EXPECT_EQ(pAllied, pArea->GetAlliedArea());
                    for (CProvince* pProvince : pArea->GetProvinces())
                    {
                        ids.push_back(pProvince->GetID());
                    }
                }
                std::sort(ids.begin(), ids.end());
                snapshot.back().push_back(ids);
            }
        }
        return snapshot;
    };
    char const* const tags[] = {"SRN", "CRV", "HRN", "KRS", "REB"};
    std::mt19937 generator(20261215u);
    int32_t const land = m_nWidth * m_nHeight;
    for (int32_t step = 0; step < 200; ++step)
    {
        int32_t const id = 1 + static_cast<int32_t>(generator() % static_cast<uint32_t>(land));
        // Recorded: the change rebuilds the allied areas, keeping those whose area stayed.
        Province(id).SetController(Tag(tags[generator() % 5u]), CRZ5Date(), true);
        // Taken straight after the recorded conquest's rebuild, then compared with a cleanup and
        // build from nothing, order of allied areas included.
        auto const kept = Snapshot();
        CAlliedArea::CleanupAllAlliedAreas();
        CAlliedArea::BuildAlliedAreas();
        ASSERT_EQ(Snapshot(), kept) << "step " << step;
    }
}

TEST_F(owner_areas, TheBestPortWeighsPortsByBaseTaxAndKeepsTheEarlierOnATie)
{
    // Three land provinces and one sea zone, id 4, which each borders.
    MakeWorld(3, 1, 1);
    int32_t const sea = 4;
    for (int32_t x = 0; x < 3; ++x)
    {
        Border(Id(x, 0), sea);
    }
    Paint({"SSS"});
    Province(Id(1, 0)).SetPortFor(sea);
    Province(Id(1, 0)).SetBaseTax(CFixedPoint(1), false);
    COwnerArea::InitAllOwnerAreas();
    // The only port weighs 1 like the province before it that has none: the first keeps the title.
    EXPECT_EQ(Id(0, 0), AreaAt(0, 0)->GetBestPort());
    EXPECT_FALSE(AreaAt(0, 0)->IsLandlocked());
    Province(Id(2, 0)).SetPortFor(sea);
    Province(Id(2, 0)).SetBaseTax(CFixedPoint(5), false);
    // The best port is computed again after id 3 becomes a port with base tax 5, and id 3 wins.
    AreaAt(0, 0)->CalculateBestPort();
    EXPECT_EQ(Id(2, 0), AreaAt(0, 0)->GetBestPort());
    // An area with no provinces has best port 0 and a default owner.
    COwnerArea empty;
    empty.CalculateBestPort();
    EXPECT_EQ(0, empty.GetBestPort());
    EXPECT_EQ(CCountryTag(), empty.GetOwner());
}

TEST_F(owner_areas, TheCheapestPathNeedsAccessSaveForTheGoalItself)
{
    MakeWorld(4, 1);
    // Four one-province areas in a row, one for each of SRN, CRV, KRS and HRN.
    Paint({"SCKH"});
    COwnerArea::InitAllOwnerAreas();
    COwnerAreaList path;
    path.Append(AreaAt(3, 0));
    // With start equal to goal the call succeeds and leaves the path as it was: the area appended
    // before is still its only entry.
    EXPECT_TRUE(COwnerArea::FindBestPath(AreaAt(0, 0), AreaAt(0, 0), CAccessAreaCostCallback(Tag("SRN")), path));
    ASSERT_EQ(1, path.GetCount());
    EXPECT_EQ(AreaAt(3, 0), *path.GetHead());
    path.RemoveAll();
    // SRN has access nowhere: the way to HRN through CRV and KRS is closed.
    EXPECT_FALSE(COwnerArea::FindBestPath(AreaAt(0, 0), AreaAt(3, 0), CAccessAreaCostCallback(Tag("SRN")), path));
    EXPECT_TRUE(path.IsEmpty());
    // The goal costs nothing, next door as much as further away.
    EXPECT_TRUE(COwnerArea::FindBestPath(AreaAt(0, 0), AreaAt(1, 0), CAccessAreaCostCallback(Tag("SRN")), path));
    ASSERT_EQ(1, path.GetCount());
    EXPECT_EQ(AreaAt(1, 0), *path.GetHead());
    path.RemoveAll();
    // Military passage: every owned area is open, the path runs from the first area after the start to the goal.
    EXPECT_TRUE(COwnerArea::FindBestPath(AreaAt(0, 0), AreaAt(3, 0), CMilAccessAreaCostCallback(Tag("SRN")), path));
    ASSERT_EQ(3, path.GetCount());
    EXPECT_EQ(AreaAt(1, 0), *path.GetHead());
    EXPECT_EQ(AreaAt(3, 0), *path.GetTail());
}

TEST_F(owner_areas, MilitaryPassageCostsNothingAtHomeTwoAbroadAndOneWithAccess)
{
    MakeWorld(3, 1);
    Paint({"SCH"});
    COwnerArea::InitAllOwnerAreas();
    CMilAccessAreaCostCallback const military(Tag("CRV"));
    // For CRV its own area costs 0 and SRN's area costs 2.
    EXPECT_EQ(0.0f, military.Cost(*AreaAt(1, 0)));
    EXPECT_EQ(2.0f, military.Cost(*AreaAt(0, 0)));
    COwnerArea empty;
    // An area with no provinces costs -1 with either callback.
    EXPECT_EQ(-1.0f, military.Cost(empty));
    EXPECT_EQ(-1.0f, CAccessAreaCostCallback(Tag("CRV")).Cost(empty));
    // The plain access callback also gives -1 for CRV's own area.
    EXPECT_EQ(-1.0f, CAccessAreaCostCallback(Tag("CRV")).Cost(*AreaAt(1, 0)));
}

TEST_F(owner_areas, TheAreaLeaderIsTheHighestScoreAndTheGreaterIndexOnATie)
{
    MakeWorld(4, 1);
    Paint({"SSCC"});
    COwnerArea::InitAllOwnerAreas();
    CAlliedArea::RebuildAlliedAreas();
    // Built from SSCC without a war; the allied area of SRN's area holds SRN's area and has size
    // 2.
    CAlliedArea const* const pAllied = AreaAt(0, 0)->GetAlliedArea();
    ASSERT_NE(nullptr, pAllied);
    EXPECT_TRUE(pAllied->IsPart(AreaAt(0, 0)));
    EXPECT_EQ(2, pAllied->GetSize());
    // Two provinces score 2 and beat the starting 0.
    EXPECT_EQ(Tag("SRN"), pAllied->CalcAreaLeader(Tag("CRV")));
    // The home area adds 5.
    ASSERT_TRUE(Country("SRN").SetCapital(Id(0, 0), false));
    EXPECT_EQ(Tag("SRN"), pAllied->CalcAreaLeader(Tag("CRV")));
    // An enemy's area is passed over: the rebels are everyone's enemy.
    EXPECT_EQ(Tag("REB"), pAllied->CalcAreaLeader(Tag("REB")));
    CProvinceList provinces;
    // The province list built from the allied area is expected to hold two provinces.
    pAllied->BuildProvinceList(provinces);
    EXPECT_EQ(2, provinces.GetCount());
}

TEST_F(owner_areas, AProvinceClearedForANewGameTakesThePartitionDownWithIt)
{
    MakeWorld(3, 1);
    Paint({"SSC"});
    COwnerArea::InitAllOwnerAreas();
    CAlliedArea::RebuildAlliedAreas();
    ASSERT_TRUE(COwnerArea::IsBuilt());
    // Clearing one province takes down the whole partition: no province keeps an area and no
    // country keeps an owner or allied area.
    Province(2).Clear();
    EXPECT_FALSE(COwnerArea::IsBuilt());
    for (int32_t id = 1; id < NumberOfProvinces(); ++id)
    {
        EXPECT_EQ(nullptr, Province(id).GetOwnerArea()) << id;
    }
    EXPECT_TRUE(Country("SRN").GetOwnerAreaList().IsEmpty());
    EXPECT_TRUE(Country("CRV").GetAlliedAreaList().IsEmpty());
    // Changes are not followed until the next build.
    Province(3).SetController(Tag("SRN"));
    EXPECT_EQ(nullptr, Province(3).GetOwnerArea());
}
