// What a province is worth in war score, in a peace and to the computer opponents' strategy.
#include <gtest/gtest.h>

#include "game/trade/trademanagement.h"
#include "provincelifefixture.h"

namespace
{
using provincetest::Thousandths;

// Uses the province_life fixture as it is, with nothing added.
class province_values : public provincetest::province_life
{
};

TEST_F(province_values, WarValueByOwnershipSettlementSeatAndFort)
{
    CProvince& province = Province(3);
    // A base tax of 4.9 and 2500 thousandths of manpower; neither changes the value until the
    // province has an owner and a city.
    province.SetBaseTax(Thousandths(4900), false);
    province.SetManpower(Thousandths(2500), false);
    EXPECT_EQ(1, province.GetWarValue()) << "unowned";
    province.SetOwner(Tag("SRN"), CRZ5Date(), false, false);
    // Owned with a city size of 500: the value is 2, even with a tax of 4.9.
    province.SetCitySize(CFixedPoint(500), false, false);
    EXPECT_EQ(2, province.GetWarValue()) << "a colony, whatever its tax";
    province.SetCitySize(CFixedPoint(2000), false, false);
    province.AddBuilding(Building("fort1"), false);
    province.CalculateModifier();
    EXPECT_EQ(8, province.GetWarValue()) << "4 + 2 + 1 + fort 1";
    CCenterOfTrade centre;
    centre.SetLocation(&province);
    province.SetCenterOfTrade(&centre);
    EXPECT_EQ(18, province.GetWarValue()) << "the seat of its centre of trade";
    province.SetCenterOfTrade(nullptr);
}

TEST_F(province_values, OccupationValueTruncatesTheQuotientFirst)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    province.SetBaseTax(CFixedPoint(2), false); // war value 3
    // War value 3 and divisor 7: 3 / 7 truncates to 0.428 first, then x 100 = 42.800.
    EXPECT_EQ(Thousandths(42800), province.GetOccupationValue(7));
    // A divisor of zero or below gives 1 instead of a quotient.
    EXPECT_EQ(CFixedPoint(1), province.GetOccupationValue(0));
    EXPECT_EQ(CFixedPoint(1), province.GetOccupationValue(-4));
    // 3 / 3 = 1, x 100 = 100.
    EXPECT_EQ(CFixedPoint(100), province.GetOccupationValue(3));
}

TEST_F(province_values, ACoreDoublesThePeaceCost)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    province.SetBaseTax(CFixedPoint(3), false); // war value 4
    province.AddAsCore(Tag("CRV"), false);
    // CRV holds a core there, so its cost is twice the war value of 4; HRN holds none and pays the
    // plain 4.
    EXPECT_EQ(CFixedPoint(8), province.GetPeaceCost(Tag("CRV")));
    EXPECT_EQ(CFixedPoint(4), province.GetPeaceCost(Tag("HRN")));
}

TEST_F(province_values, StrategicValueCountsForeignLandNeighbours)
{
    // Province 3 borders 2 and 4; 2 belongs to CRV, 4 to SRN.
    OwnedCity(3, "SRN", CFixedPoint(2000));
    OwnedCity(2, "CRV", CFixedPoint(2000));
    OwnedCity(4, "SRN", CFixedPoint(2000));
    // Without a capital, the province bordering one CRV and one SRN province is worth 2.
    EXPECT_EQ(2, Province(3).GetStrategicValue());
    // With the seat moved to province 3, the value rises from 2 to 7.
    ASSERT_TRUE(Country("SRN").SetCapital(3, false));
    EXPECT_EQ(7, Province(3).GetStrategicValue()) << "capital 6 + one foreign neighbour";
    // Province 1 borders 2 by land and the sea zone.
    OwnedCity(1, "HRN", CFixedPoint(2000));
    // HRN's province 1 borders CRV's province 2 and the sea zone, and gets the same 2 as province
    // 3 did with one foreign neighbour.
    EXPECT_EQ(2, Province(1).GetStrategicValue()) << "the sea zone does not count";
}

TEST_F(province_values, NeighboursAcrossImpassableBordersDoNotCount)
{
    // Province 6 borders only 5; make that border impassable: an island.
    Template(6).SetAdjacency(Template(6).GetNeighbourIndex(5), ADJACENCY_IMPASSABLE, 0);
    OwnedCity(6, "SRN", CFixedPoint(2000));
    // CRV owns 5, so across a passable border it would be a foreign neighbour of the SRN capital.
    OwnedCity(5, "CRV", CFixedPoint(2000));
    ASSERT_TRUE(Country("SRN").SetCapital(6, false));
    EXPECT_EQ(7, Province(6).GetStrategicValue()) << "an island capital: 6 + 1";
}
} // namespace
