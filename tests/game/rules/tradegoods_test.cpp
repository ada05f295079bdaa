// Trade goods: reading, the building weights, and the price from supply and demand.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/building.h"
#include "game/rules/tradegoods.h"
#include "rulesfixture.h"

namespace
{
// Fixture that runs the shared rules set-up and then loads a small building database. The goods
// below use works and yard as building weights, and works lists cane in its manufactory block.
class trade_goods : public rulestest::rules_test
{
protected:
    void SetUp() override
    {
        rules_test::SetUp();
        // The buildings are loaded before any goods. The goods tests look up works and yard in
        // this database, and TheBuildingsLearnTheirBonusGoods expects works to report cane once
        // the goods are read.
        rulestest::Load<CBuildingDataBase>("works = { onmap = yes manufactory = { cane } } yard = { }");
    }

    // Builds a fixed-point value from its raw count of thousandths. Thousandths(50) equals the
    // 0.05 that grain's war = 0.05 reads as, and Thousandths(10) is 0.01.
    static CFixedPoint Thousandths(int32_t raw) { return CFixedPoint(fixed().SetUnderlyingValue(raw)); }
};

// Five goods are read; with the null goods at index 0 the database counts six. cane and leaf are
// plantation goods and salt takes demand from plantations. salt leaves its base price, minimum
// demand and colour at their defaults.
char const GOODS[] = R"(
grain = { base_price = 2 war = 0.05 color = { 225 200 90 } }
cane = { base_price = 4 plantation = yes works = 0.1 max_demand = 1.5 }
salt = { plantation_demand = yes max_demand = 5 }
leaf = { plantation = yes goldtype = maybe }
gold = { goldtype = yes }
)";
} // namespace

TEST_F(trade_goods, DefaultsAndKeys)
{
    CTradeGoodsDataBase& database = rulestest::Load<CTradeGoodsDataBase>(GOODS);
    // Six rather than five, because the null goods takes index 0 ahead of the goods read. grain,
    // the first one written, therefore gets index 1.
    ASSERT_EQ(6, database.GetNumberOfTradeGoods());
    CTradeGoods const& grain = *database.GetTradeGoods(CString("grain"));
    CTradeGoods const& salt = *database.GetTradeGoods(CString("salt"));
    EXPECT_EQ(1, grain.GetIndex());
    EXPECT_EQ(CFixedPoint(2), grain.GetBasePrice());
    // salt gives no base_price and gets the default of 1. Its minimum demand of 0.01 and grain's
    // maximum demand of 1 are defaults as well.
    EXPECT_EQ(CFixedPoint(1), salt.GetBasePrice());
    EXPECT_EQ(Thousandths(10), salt.GetMinimumDemand());
    EXPECT_EQ(CFixedPoint(1), grain.GetMaximumDemand());
    EXPECT_EQ(Thousandths(50), grain.GetWarDemand());
    // The expected value is the packed colour that grain's three-component color block yields.
    // salt has no color block and stays white.
    EXPECT_EQ(0xFFE1C85Au, grain.GetColor().GetD3dColor());
    EXPECT_TRUE(salt.GetColor().IsWhite());
    EXPECT_TRUE(salt.HasPlantationDemand());
    EXPECT_TRUE(database.GetTradeGoods(CString("gold"))->IsGoldType());
    EXPECT_FALSE(database.GetTradeGoods(CString("leaf"))->IsGoldType()) << "only yes is true";
    EXPECT_EQ(CFixedPoint(2), grain.GetCurrentPrice()) << "a fresh database prices at the base price";
    // The description key is the goods' tag with DESC appended.
    EXPECT_EQ("grainDESC", grain.GetDescription().GetString());
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
}

TEST_F(trade_goods, TheNullGoodsComeFirst)
{
    CTradeGoodsDataBase& database = rulestest::Load<CTradeGoodsDataBase>(GOODS);
    // Index 0 and the tag nogoods both give the shared null goods, and it reports itself invalid.
    // Tags match case for case, so Grain finds nothing. Index 6, one past the last goods, gives
    // nullptr.
    EXPECT_EQ(CNullTradeGoods::GetNullTradeGoods(), database.GetTradeGoods(0));
    EXPECT_EQ(CNullTradeGoods::GetNullTradeGoods(), database.GetTradeGoods(CString("nogoods")));
    EXPECT_FALSE(database.GetTradeGoods(0)->IsValid());
    EXPECT_EQ(nullptr, database.GetTradeGoods(CString("Grain")));
    EXPECT_EQ(nullptr, database.GetTradeGoods(6));
    // The setup log holds three lines ahead of one line per goods, null goods first. That makes 3
    // + 6 lines, with the null goods at lines[3].
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(3u + 6u, lines.size());
    EXPECT_EQ("TradeGoods #0 tag = nogoods name = nogoods base_price = 1", lines[3]);
    EXPECT_EQ("TradeGoods #1 tag = grain name = grain base_price = 2", lines[4]);
}

TEST_F(trade_goods, AnUnknownKeyIsLoggedAndTheRestOfTheBlockRead)
{
    // nonsense is unknown and is skipped together with its block. yard is a building key, so yard
    // = 0.5 becomes a building weight, and max_demand after both is still read.
    CTradeGoodsDataBase& database =
        rulestest::Load<CTradeGoodsDataBase>("odd = { base_price = 3 nonsense = { a = b } yard = 0.5 max_demand = 2 }");
    CTradeGoods const& odd = *database.GetTradeGoods(CString("odd"));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "unknown trade-goods command 'nonsense' in file"));
    EXPECT_EQ(CFixedPoint(3), odd.GetBasePrice());
    EXPECT_EQ(CFixedPoint(2), odd.GetMaximumDemand());
    ASSERT_EQ(1u, odd.GetBuildings().size());
    EXPECT_EQ(CBuildingDataBase::GetInstance()->GetBuilding(CString("yard")), odd.GetBuildings()[0]->GetBuilding());
    EXPECT_EQ(CFixedPoint(0.5), odd.GetBuildings()[0]->GetValue());
}

TEST_F(trade_goods, SupplyFollowsTheWorldsProduction)
{
    CTradeGoods& grain = *rulestest::Load<CTradeGoodsDataBase>(GOODS).GetTradeGoods(CString("grain"));
    struct SCase
    {
        int32_t m_nProduced;
        int32_t m_nSupplyThousandths;
        int32_t m_nPriceThousandths; // base price 2, demand at its minimum 0.01
    };
    // Each row gives the amount produced, then the expected supply and price in thousandths. 100
    // gives a supply of 1, and zero production still gives 0.01. 500 and 1000 give the same supply
    // of 1.75 and the same price.
    SCase const cases[] = {{100, 1000, 20}, {500, 1750, 5}, {0, 10, 39}, {1000, 1750, 5}};
    for (SCase const& entry : cases)
    {
        // Clearing before each row keeps one row's production from adding to the next.
        grain.ClearTotalProduced();
        grain.AddTotalProduced(CFixedPoint(entry.m_nProduced));
        grain.CalculateSupplyAndDemand(0);
        EXPECT_EQ(Thousandths(entry.m_nSupplyThousandths), grain.GetSupply()) << entry.m_nProduced;
        EXPECT_EQ(Thousandths(10), grain.GetDemand());
        EXPECT_EQ(Thousandths(entry.m_nPriceThousandths), grain.GetCurrentPrice()) << entry.m_nProduced;
    }
}

TEST_F(trade_goods, DemandFromBuildingsWarsAndPlantations)
{
    CTradeGoodsDataBase& database = rulestest::Load<CTradeGoodsDataBase>(GOODS);
    CBuilding& works = *CBuildingDataBase::GetInstance()->GetBuilding(CString("works"));
    // Thirty works in the world, times cane's works weight of 0.1, add 3 to cane's demand before
    // the 1.5 maximum applies.
    for (int32_t count = 0; count < 30; ++count)
    {
        works.IncreaseTotalCountInWorld();
    }
    CTradeGoods& cane = *database.GetTradeGoods(CString("cane"));
    cane.CalculateSupplyAndDemand(0);
    EXPECT_EQ(CFixedPoint(1.5), cane.GetDemand()) << "0.01 + 3, lowered to the maximum";
    CTradeGoods& grain = *database.GetTradeGoods(CString("grain"));
    // The argument is the number of wars: 0.01 + 4 × 0.05 = 0.21.
    grain.CalculateSupplyAndDemand(4);
    EXPECT_EQ(Thousandths(210), grain.GetDemand()) << "0.01 + 4 wars of 0.05";
    // Only plantation goods count toward salt's demand. cane's 100 and leaf's 50 make 150 and
    // grain's 70 is left out, giving 0.01 × 150 + 0.01 = 1.51.
    cane.AddTotalProduced(CFixedPoint(100));
    database.GetTradeGoods(CString("leaf"))->AddTotalProduced(CFixedPoint(50));
    database.GetTradeGoods(CString("grain"))->AddTotalProduced(CFixedPoint(70));
    CTradeGoods& salt = *database.GetTradeGoods(CString("salt"));
    salt.CalculateSupplyAndDemand(0);
    EXPECT_EQ(Thousandths(1510), salt.GetDemand()) << "0.01 + 0.01 of the plantations' 150";
}

TEST_F(trade_goods, TheBuildingsLearnTheirBonusGoods)
{
    CTradeGoodsDataBase& database = rulestest::Load<CTradeGoodsDataBase>(GOODS);
    CBuilding const& works = *CBuildingDataBase::GetInstance()->GetBuilding(CString("works"));
    // works lists cane in its manufactory block, and once the goods are read works reports cane as
    // a bonus goods. grain appears in no such list.
    EXPECT_TRUE(works.IsBonus(database.GetTradeGoods(CString("cane"))));
    EXPECT_FALSE(works.IsBonus(database.GetTradeGoods(CString("grain"))));
}
