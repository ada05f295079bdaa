// A province's battles and sieges, blockade, the units standing in it, its port and strait crossings, and the
// unit types it can recruit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/data/id.h"
#include "game/military/combat.h"
#include "game/world/rz5idler.h"
#include "gridworld.h"
#include "provincelifefixture.h"
#include "support/memoryio.h"

namespace
{
// An idler without a screen that plays the given country.
class CPlayerIdler : public CRZ5Idler
{
public:
    explicit CPlayerIdler(CCountryTag const& player) : m_Player(player) {}
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return m_Player; }

private:
    CCountryTag m_Player;
};

// Three land provinces in a row (1 to 3), a sea zone 4 along all three and a second sea zone 5 beside it.
class province_units : public gridworld::grid_world
{
protected:
    static constexpr int32_t SEA = 4;
    static constexpr int32_t OTHER_SEA = 5;

    void SetUp() override
    {
        CReferenceObject::TotalInit(0, 1);
        MakeWorld(3, 1, 2);
        for (int32_t id = 1; id <= 3; ++id)
        {
            Border(id, SEA);
        }
        Border(SEA, OTHER_SEA);
        Paint({"SSC"});
        Province(1).SetPortFor(SEA);
        Province(2).SetPortFor(SEA);
    }
    void TearDown() override
    {
        for (auto& pUnit : m_Units)
        {
            pUnit->SetLocation(nullptr);
        }
        m_Units.clear();
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
        grid_world::TearDown();
        CReferenceObject::TotalCleanup();
    }

    template<class TUnit>
    TUnit* Unit(char const* tag, CProvince* pLocation, int32_t subUnits = 1)
    {
        auto pUnit = std::make_unique<TUnit>();
        pUnit->SetCountry(Tag(tag));
        for (int32_t i = 0; i < subUnits; ++i)
        {
            pUnit->AddSubUnit(new CShip());
        }
        TUnit* const pRaw = pUnit.get();
        m_Units.push_back(std::move(pUnit));
        pRaw->SetLocation(pLocation);
        return pRaw;
    }

    std::vector<std::unique_ptr<CUnit>> m_Units;
};

template<class T>
std::vector<T> ToVector(CList<T> const& list)
{
    std::vector<T> values;
    for (T const& value : list)
    {
        values.push_back(value);
    }
    return values;
}

// Unit types read from unit file statements.
std::unique_ptr<CSubUnitDefinition> Definition(char const* name, int32_t index, char const* statements)
{
    auto pDefinition = std::make_unique<CSubUnitDefinition>(CString(name), index);
    support::CMemoryReader reader(statements);
    pDefinition->Read(*reader);
    return pDefinition;
}
} // namespace

TEST_F(province_units, ASecondBattleWaitsUntilTheFirstHasEnded)
{
    CProvince& province = Province(1);
    auto pFirst = std::make_shared<CCombat>(COMBAT_LAND, &province);
    auto pSecond = std::make_shared<CCombat>(COMBAT_LAND, &province);
    province.SetCombat(pFirst);
    province.SetCombat(pSecond);
    EXPECT_EQ(pFirst, province.GetCombat());
    pFirst.reset();
    EXPECT_FALSE(province.HasCombat());
    province.SetCombat(pSecond);
    EXPECT_EQ(pSecond, province.GetCombat());
    province.ResetCombat();
    EXPECT_FALSE(province.HasCombat());
    EXPECT_EQ(nullptr, province.GetCombat());
}

TEST_F(province_units, OneEnemyShipInThePortsSeaZoneBlockadesAndAFriendlyOneDoesNot)
{
    CNavy* const pFriend = Unit<CNavy>("CRV", &Province(SEA));
    EXPECT_FALSE(Province(1).IsBlockaded());
    // War makes the same fleet an enemy: the next test of the blockade sees it.
    War("SRN", "CRV");
    Province(SEA).UpdateAdjacentBlockades();
    EXPECT_TRUE(Province(1).IsBlockaded());
    EXPECT_TRUE(Province(2).IsBlockaded());
    // Province 3 has no port and is never blockaded; CRV's own province neither.
    EXPECT_FALSE(Province(3).IsBlockaded());
    pFriend->SetLocation(&Province(OTHER_SEA));
    EXPECT_FALSE(Province(1).IsBlockaded());
    // Pirates and rebels are everyone's enemies; a fleet without ships blockades nothing.
    Unit<CNavy>("REB", &Province(SEA), 0);
    EXPECT_FALSE(Province(1).IsBlockaded());
    CNavy* const pPirates = Unit<CNavy>("REB", &Province(SEA), 1);
    EXPECT_TRUE(Province(1).IsBlockaded());
    // Leaving the sea zone lifts the blockade at once.
    pPirates->SetLocation(&Province(OTHER_SEA));
    EXPECT_FALSE(Province(1).IsBlockaded());
    EXPECT_FALSE(Province(2).IsBlockaded());
}

TEST_F(province_units, FleetsInALandProvinceLieInItsPortAndLeaveIt)
{
    EXPECT_FALSE(Province(1).HasShipsInPort());
    CNavy* const pFleet = Unit<CNavy>("SRN", &Province(1));
    EXPECT_TRUE(Province(1).GetPort()->Find(pFleet).IsValid());
    EXPECT_TRUE(Province(1).GetUnits().Find(pFleet).IsValid());
    EXPECT_TRUE(Province(1).HasShipsInPort());
    pFleet->SetLocation(&Province(3));
    EXPECT_TRUE(Province(1).GetPort()->IsEmpty());
    EXPECT_FALSE(Province(1).HasShipsInPort());
    // Province 3 has no port: the fleet is listed in it all the same.
    EXPECT_EQ(nullptr, Province(3).GetPort());
    EXPECT_TRUE(Province(3).GetUnits().Find(pFleet).IsValid());
    // A fleet that is deleted while it lies in a port leaves the port too.
    CNavy* const pDoomed = Unit<CNavy>("SRN", &Province(2));
    ASSERT_TRUE(Province(2).GetPort()->Find(pDoomed).IsValid());
    m_Units.pop_back();
    EXPECT_TRUE(Province(2).GetPort()->IsEmpty());
    EXPECT_TRUE(Province(2).GetUnits().IsEmpty());
    // An army carried in a sea zone is simply listed.
    CArmy* const pArmy = Unit<CArmy>("SRN", &Province(SEA));
    EXPECT_TRUE(Province(SEA).GetVisibleUnits().Find(pArmy).IsValid());
}

TEST_F(province_units, TheLocalPlayersArmyIsDrawnOnTopOfTheStack)
{
    CPlayerIdler idler(Tag("CRV"));
    CCurrentGameState::AccessInstance()->SetGraphicsOwner(&idler);
    CArmy* const pForeign = Unit<CArmy>("SRN", &Province(3));
    CArmy* const pOwn = Unit<CArmy>("CRV", &Province(3));
    CArmy* const pLater = Unit<CArmy>("HRN", &Province(3));
    EXPECT_EQ(pOwn, *Province(3).GetVisibleUnits().GetHead());
    EXPECT_EQ(pForeign, *Province(3).GetUnits().GetHead());
    EXPECT_EQ(pLater, *Province(3).GetVisibleUnits().GetTail());
    Province(3).ToggleFriendlyInStack(pLater);
    EXPECT_EQ(pLater, *Province(3).GetVisibleUnits().GetHead());
    // A unit that is not in the stack is left alone.
    CArmy* const pElsewhere = Unit<CArmy>("CRV", &Province(2));
    Province(3).ToggleFriendlyInStack(pElsewhere);
    EXPECT_FALSE(Province(3).GetVisibleUnits().Find(pElsewhere).IsValid());
    EXPECT_EQ(3, Province(3).GetVisibleUnits().GetCount());
}

TEST_F(province_units, APortWithoutAValidOwnerIsNoPortAndPortsCycleThroughThePlayersFleetsFirst)
{
    CPort& port = *Province(1).GetPort();
    EXPECT_EQ(SEA, port.GetSeaZone());
    EXPECT_EQ(3, port.GetType());
    EXPECT_EQ("port", port.GetName().GetString());
    EXPECT_FALSE(port.IsSelectable());
    EXPECT_EQ("PORT", port.GetTooltip(&Province(1)).m_MainText.GetString());
    Province(1).SetPortFor(OTHER_SEA);
    EXPECT_EQ(SEA, Province(1).GetPort()->GetSeaZone()) << "a province gets one port";

    CCurrentGameState::AccessInstance()->SetPlayer(Tag("SRN"));
    CNavy* const pForeign1 = Unit<CNavy>("CRV", &Province(1));
    CNavy* const pOwn1 = Unit<CNavy>("SRN", &Province(1));
    CNavy* const pForeign2 = Unit<CNavy>("HRN", &Province(1));
    CNavy* const pOwn2 = Unit<CNavy>("SRN", &Province(1));
    CSelectionList selection;
    // Selecting tells the port, which shows its next fleet and leaves the selection.
    selection.Select(&port);
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(port.IsSelected());
    std::vector<CUnit*> order = ToVector<CUnit*>(port);
    EXPECT_EQ((std::vector<CUnit*>{pOwn1, pOwn2, pForeign2, pForeign1}), order);
    port.OnSelect(selection);
    order = ToVector<CUnit*>(port);
    EXPECT_EQ((std::vector<CUnit*>{pOwn2, pOwn1, pForeign2, pForeign1}), order);

    // Only foreign fleets: every click moves on to the next of them.
    CCurrentGameState::AccessInstance()->SetPlayer(Tag("KRS"));
    port.OnSelect(selection);
    EXPECT_EQ(pOwn1, *port.GetHead());
    port.OnSelect(selection);
    EXPECT_EQ(pForeign2, *port.GetHead());
    // An owner of "---" keeps the port object, but the province has no port.
    EXPECT_TRUE(Province(1).HasPort());
    Province(1).SetOwner(CCountryTag());
    EXPECT_NE(nullptr, Province(1).GetPort());
    EXPECT_FALSE(Province(1).HasPort());
}

TEST_F(province_units, StraitsAreTheSeaCrossingsInAdjacencyOrder)
{
    EXPECT_TRUE(Province(2).GetStraits().IsEmpty());
    Border(1, 3, ADJACENCY_SEA, SEA);
    Border(1, 2, ADJACENCY_RIVER);
    CList<std::pair<int32_t, int32_t>> const& straits = Province(1).GetStraits();
    ASSERT_EQ(1, straits.GetCount());
    EXPECT_EQ(std::make_pair(3, SEA), *straits.GetHead());
    EXPECT_EQ(1, Province(1).GetStraits().GetCount()) << "asking again does not add them twice";
}

TEST_F(province_units, RecruitmentOffersTheStrongestLandTypesOfTheCoresAndTheOwnersShips)
{
    auto const pWeak = Definition("weak_foot", 0, "type = infantry maneuver = 1");
    auto const pFoot = Definition("foot", 1, "type = infantry maneuver = 1 offensive_morale = 2");
    auto const pHorse = Definition("horse", 2, "type = cavalry maneuver = 2 offensive_shock = 3");
    auto const pGuns = Definition("guns", 3, "type = artillery offensive_fire = 4");
    auto const pCog = Definition("cog", 4, "type = big_ship hull_size = 3");
    CProvince& province = Province(1);
    Country("SRN").SetSubunitTypePreferred(SUBUNIT_INFANTRY, pFoot.get());
    Country("SRN").SetSubunitTypePreferred(SUBUNIT_CAVALRY, pHorse.get());
    Country("SRN").SetSubunitTypePreferred(SUBUNIT_BIG_SHIP, pCog.get());
    Country("CRV").SetSubunitTypePreferred(SUBUNIT_INFANTRY, pFoot.get());
    Country("CRV").SetSubunitTypePreferred(SUBUNIT_ARTILLERY, pGuns.get());
    Country("HRN").SetSubunitTypePreferred(SUBUNIT_INFANTRY, pWeak.get());

    // No cores: no land types, whoever owns the province; the owner's ships all the same.
    EXPECT_TRUE(province.GetBuildableUnits().IsEmpty());
    EXPECT_FALSE(province.IsUnitBuildable(pFoot.get()));
    EXPECT_TRUE(province.IsUnitBuildable(pCog.get()));
    ASSERT_EQ(1, province.GetBuildableShips().GetCount());
    EXPECT_FALSE(Province(3).GetBuildableShips().GetCount() > 0) << "no port, no ships";

    province.AddAsCore(Tag("SRN"), false);
    province.AddAsCore(Tag("CRV"), false);
    province.AddAsCore(Tag("HRN"), false);
    // Sums: foot 3, horse 5, guns 4, weak 1; the shared foot is offered once.
    std::vector<CSubUnitDefinition const*> const offered = ToVector(province.GetBuildableUnits());
    EXPECT_EQ((std::vector<CSubUnitDefinition const*>{pHorse.get(), pGuns.get(), pFoot.get(), pWeak.get()}), offered);
    EXPECT_TRUE(province.IsUnitBuildable(pGuns.get()));
    EXPECT_TRUE(province.IsUnitBuildable(pWeak.get()));
    EXPECT_FALSE(province.IsUnitBuildable(nullptr));
}

TEST_F(province_units, FiveInfantryTypesOfferTheThreeStrongestAndThenTheWeakest)
{
    // Each later candidate replaces the fourth entry in turn, so the last one walked, the weakest, stays.
    std::vector<std::unique_ptr<CSubUnitDefinition>> types;
    char const* const tags[] = {"SRN", "CRV", "HRN", "KRS", "REB"};
    for (int32_t i = 0; i < 5; ++i)
    {
        CString const statements = CString("type = infantry maneuver = ") + CString(static_cast<int>(i + 1));
        types.push_back(Definition("foot", i, statements.GetCharPtr()));
        Country(tags[i]).SetSubunitTypePreferred(SUBUNIT_INFANTRY, types.back().get());
        Province(2).AddAsCore(Tag(tags[i]), false);
    }
    std::vector<CSubUnitDefinition const*> const offered = ToVector(Province(2).GetBuildableUnits());
    EXPECT_EQ((std::vector<CSubUnitDefinition const*>{types[4].get(), types[3].get(), types[2].get(), types[0].get()}),
              offered);
}

namespace
{
// A province with a fort of level 1 and the defines' garrison of 1000 per level.
class province_with_fort : public provincetest::province_life
{
protected:
    void SetUp() override
    {
        province_life::SetUp();
        CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
        province.AddBuilding(Building("fort1"), false);
        province.CalculateModifier();
    }
};
} // namespace

TEST_F(province_with_fort, TheGarrisonStaysBetweenNothingAndTheFortsFullStrength)
{
    CProvince& province = Province(3);
    ASSERT_EQ(1, province.GetFortLevel());
    struct SCase
    {
        int32_t m_nSet;
        int32_t m_nKept;
    };
    for (SCase const& entry : {SCase{2500, 1000}, SCase{-5, 0}, SCase{700, 700}, SCase{1000, 1000}})
    {
        province.SetGarrison(CFixedPoint(entry.m_nSet));
        EXPECT_EQ(CFixedPoint(entry.m_nKept), province.GetGarrison()) << entry.m_nSet;
    }
    province.SetGarrison(CFixedPoint());
    province.InitGarrison();
    EXPECT_EQ(CFixedPoint(1000), province.GetGarrison());
    // Without a fort there is no garrison to keep.
    Province(4).SetGarrison(CFixedPoint(300));
    EXPECT_EQ(CFixedPoint(), Province(4).GetGarrison());
}

TEST_F(province_with_fort, OnlyTheControllerWaitsForHalfAGarrison)
{
    CProvince& province = Province(3);
    province.SetGarrison(CFixedPoint(500));
    EXPECT_TRUE(province.NeedWaitForGarrison(Tag("SRN")));
    EXPECT_FALSE(province.NeedWaitForGarrison(Tag("CRV")));
    province.SetGarrison(CFixedPoint(501));
    EXPECT_FALSE(province.NeedWaitForGarrison(Tag("SRN")));
}
