// A country's sums over its provinces (taxes, direct taxes, potential base tax), the month's production booking,
// its efficiencies, the blockade of its home ports, its overseas factor, its income estimate and how a computer-run
// country pays.
#include <gtest/gtest.h>

#include "economyfixture.h"
#include "game/rules/technologystatus.h"
#include "game/rules/tradegoods.h"

using namespace economytest;

namespace
{
class country_economy : public economy_world
{
protected:
    // Provinces 1 to 4 are towns with goods and base tax: SRN owns 1 to 3,
    // CRV owns 4 and occupies 3.
    void SetUpTowns()
    {
        // An ASSERT inside this helper returns only from the helper, not from the calling test, so
        // a missing goods database lets the test run on and fail at its own checks.
        CTradeGoodsDataBase const* const pGoods = CTradeGoodsDataBase::GetInstance();
        ASSERT_NE(pGoods, nullptr);
        for (int32_t id = 1; id <= 4; ++id)
        {
            CProvince& province = Province(id);
            province.SetTradeGoods(pGoods->GetTradeGoods(CString("cloth")), false);
            province.SetCitySize(CFixedPoint(3000), false);
            // Base tax is 2 + id, so provinces 1 to 4 get 3, 4, 5 and 6.
            province.SetBaseTax(CFixedPoint(2 + id), false);
        }
        Own(Country("SRN"), 1);
        Own(Country("SRN"), 2);
        Own(Country("SRN"), 3);
        Own(Country("CRV"), 4);
        // Province 3 stays SRN's but CRV controls it, the case the tax sums must leave out of both
        // countries.
        Province(3).SetController(Tag("CRV"));
        // Modifiers are recomputed only after ownership and control are settled, so the cached
        // values the tests read match the final map.
        Country("SRN").CalculateModifier();
        Country("CRV").CalculateModifier();
        for (int32_t id = 1; id <= 4; ++id)
        {
            Province(id).CalculateModifier();
        }
    }
};
} // namespace

TEST_F(country_economy, TaxSumsCountTheControlledProvincesTheCountryOwns)
{
    SetUpTowns();
    CCountry const& serrane = Country("SRN");
    CCountry const& corvalle = Country("CRV");
    // Province 3 is SRN's but CRV holds it: it counts for neither.
    CFixedPoint const tax = Province(1).GetCurrentTaxIncome() + Province(2).GetCurrentTaxIncome();
    EXPECT_GT(tax, CFixedPoint());
    EXPECT_EQ(tax, serrane.GetTaxIncome());
    EXPECT_EQ(Province(4).GetCurrentTaxIncome(), corvalle.GetTaxIncome());

    // Potential base tax adds each counted province's base tax and its tax income modifier; with
    // base taxes 3 and 4 this is at least 7, as checked below.
    CFixedPoint base;
    CFixedPoint direct;
    for (int32_t id : { 1, 2 })
    {
        base += Province(id).GetBaseTax() + Province(id).GetModifier().GetValue(MODIFIER_TAX_INCOME);
        // Direct taxes weigh each counted province's current tax income by its modifier at index
        // 82.
        direct += Province(id).GetCurrentTaxIncome() * Province(id).GetModifier().GetValue(82);
    }
    EXPECT_EQ(base, serrane.GetPotentialBaseTax());
    EXPECT_GE(serrane.GetPotentialBaseTax(), CFixedPoint(7));
    EXPECT_EQ(direct, serrane.GetDirectTaxes());

    // A country without provinces has nothing.
    EXPECT_EQ(CFixedPoint(), Country("VLS").GetTaxIncome());
    EXPECT_EQ(CFixedPoint(), Country("VLS").GetPotentialBaseTax());
}

TEST_F(country_economy, ProductionIsBookedForTheControllerAndGoldApart)
{
    SetUpTowns();
    CTradeGoods const* const pGold = CTradeGoodsDataBase::GetInstance()->GetTradeGoods(CString("gold"));
    ASSERT_NE(pGold, nullptr);
    ASSERT_TRUE(pGold->IsGoldType());
    // Province 2 becomes a gold province, so its production is booked as INCOME_GOLD and not as
    // INCOME_PRODUCTION.
    Province(2).SetTradeGoods(pGold, false);
    CCountry& serrane = Country("SRN");
    CCountry& corvalle = Country("CRV");
    serrane.ProcessProductionIncome();
    corvalle.ProcessProductionIncome();

    // Provinces hold a yearly production value, and the ledger books a twelfth of it each month.
    CFixedPoint const months(12);
    CLedger const& own = serrane.GetLedger();
    EXPECT_GT(Province(2).GetProductionIncome(), CFixedPoint());
    EXPECT_EQ(Province(1).GetProductionIncome() / months, own.GetIncome(INCOME_PRODUCTION));
    EXPECT_EQ(Province(2).GetProductionIncome() / months, own.GetIncome(INCOME_GOLD));
    // The occupier books the occupied province's production.
    EXPECT_EQ(Province(3).GetProductionIncome() / months + Province(4).GetProductionIncome() / months,
              corvalle.GetLedger().GetIncome(INCOME_PRODUCTION));
    // CRV controls no gold province, so its gold income stays zero.
    EXPECT_EQ(CFixedPoint(), corvalle.GetLedger().GetIncome(INCOME_GOLD));
    // All of it goes to the month's income, none to the treasury.
    EXPECT_EQ(CFixedPoint(), serrane.GetTreasury());
    EXPECT_EQ(own.GetIncome(INCOME_PRODUCTION) + own.GetIncome(INCOME_GOLD) + own.GetIncome(INCOME_MANUFACTORY),
              serrane.GetCurrentIncome());
}

TEST_F(country_economy, EfficienciesAreTechnologyPlusModifierAndAtLeastOneHundredth)
{
    CCountry& serrane = Country("SRN");
    ASSERT_NE(serrane.GetTechnologyStatus(), nullptr);
    EXPECT_EQ(serrane.GetTechnologyStatus()->GetTradeEfficiency() + ModifierValue(serrane, MODIFIER_TRADE_EFFICIENCY),
              serrane.GetTradeEfficiency());
    EXPECT_EQ(serrane.GetTechnologyStatus()->GetProductionEfficiency() +
                  ModifierValue(serrane, MODIFIER_PRODUCTION_EFFICIENCY),
              serrane.GetProductionEfficiency());
    // The poor_efficiency modifier pushes technology plus modifier under one hundredth, so both
    // efficiencies read back as the floor of 10 thousandths.
    GiveModifier(serrane, "poor_efficiency");
    EXPECT_EQ(Thousandths(10), serrane.GetTradeEfficiency());
    EXPECT_EQ(Thousandths(10), serrane.GetProductionEfficiency());
}

TEST_F(country_economy, BlockadedHomePortsAndTheOverseasFactor)
{
    CCountry& serrane = Country("SRN");
    // Four port provinces are owned, so each blockaded home port counts as a quarter.
    for (int32_t id = FIRST_PORT; id < FIRST_PORT + 4; ++id)
    {
        Own(serrane, id);
    }
    Own(serrane, 5); // no port: not counted
    ASSERT_TRUE(serrane.SetCapital(FIRST_PORT, false));
    Province(FIRST_PORT + 1).SetBlockaded(true);
    serrane.CalcBlockadedPercent();
    // One of four home ports is blockaded: 1 / 4 = 250 thousandths.
    EXPECT_EQ(Thousandths(250), serrane.GetBlockadedPercent());

    GiveModifier(serrane, "overseas_ten");
    ASSERT_EQ(CFixedPoint(10), ModifierValue(serrane, MODIFIER_OVERSEAS_INCOME));
    // The overseas factor is 1 less the blockaded share plus a hundredth of the modifier: 1 - 0.25
    // + 10 x 0.01 = 0.85.
    EXPECT_EQ(Thousandths(850), serrane.GetOverseasIncomePercent());

    // Every home port blockaded: 1 - 1 + 0.1.
    for (int32_t id = FIRST_PORT; id < FIRST_PORT + 4; ++id)
    {
        Province(id).SetBlockaded(true);
    }
    serrane.CalcBlockadedPercent();
    EXPECT_EQ(CFixedPoint(1), serrane.GetBlockadedPercent());
    EXPECT_EQ(Thousandths(100), serrane.GetOverseasIncomePercent());

    // No home port: no blockade and no overseas income, whatever the modifier.
    CCountry& corvalle = Country("CRV");
    Own(corvalle, 6);
    // CRV's only province and capital is 6; the test expects it to give no home port, so both
    // values stay zero even with the modifier.
    ASSERT_TRUE(corvalle.SetCapital(6, false));
    GiveModifier(corvalle, "overseas_ten");
    corvalle.CalcBlockadedPercent();
    EXPECT_EQ(CFixedPoint(), corvalle.GetBlockadedPercent());
    EXPECT_EQ(CFixedPoint(), corvalle.GetOverseasIncomePercent());
}

TEST_F(country_economy, TheIncomeEstimateIsTheMonthsIncomeAtLeastOneThousandth)
{
    struct SCase
    {
        int32_t m_nIncome;
        int32_t m_nEstimate;
    };
    // Incomes are in thousandths, and the estimate never falls below one thousandth: -5 and 0 both
    // give 1, while 12.5 passes through unchanged.
    SCase const cases[] = { { -5000, 1 }, { 0, 1 }, { 1, 1 }, { 12500, 12500 } };
    for (SCase const& entry : cases)
    {
        CCountry& country = Country("SRN");
        // Clear empties the month's income first, so each case's estimate rests on its single tax
        // entry.
        country.Clear();
        country.AddIncome(INCOME_TAX, Thousandths(entry.m_nIncome));
        country.UpdateEstimatedMonthlyIncome();
        EXPECT_EQ(Thousandths(entry.m_nEstimate), country.GetEstimatedMonthlyIncome()) << entry.m_nIncome;
    }
}

TEST_F(country_economy, AComputerRunCountryPaysWhatItHasAndBooksWhatItPaid)
{
    CCountry& country = Country("SRN");
    // The test relies on SRN being computer-run by default in this world.
    ASSERT_TRUE(Game().IsControllerAI(country.GetCountryTag()));
    country.ChangeTreasury(CFixedPoint(30));
    // With 30 in the treasury and 50 asked, the computer-run country pays only the 30 it has,
    // returns that amount and books it as the gift expense.
    EXPECT_EQ(CFixedPoint(30), country.PayExpense(EXPENSE_GIFT, CFixedPoint(50)));
    EXPECT_EQ(CFixedPoint(), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(30), country.GetLedger().GetExpense(EXPENSE_GIFT));

    // An overdrawn treasury pays nothing and is not raised by paying.
    country.ChangeTreasury(CFixedPoint(-12));
    country.AddExpense(EXPENSE_BRIBES, CFixedPoint(3));
    EXPECT_EQ(CFixedPoint(-12), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(), country.GetLedger().GetExpense(EXPENSE_BRIBES));

    // A country a person leads pays in full and may go into debt.
    Game().SetController(country.GetCountryTag(), CONTROLLER_LOCAL_PLAYER);
    country.AddExpense(EXPENSE_BRIBES, CFixedPoint(3));
    // -12 - 3 = -15: the human-run country pays the full 3 and goes further into debt.
    EXPECT_EQ(CFixedPoint(-15), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(3), country.GetLedger().GetExpense(EXPENSE_BRIBES));
}
