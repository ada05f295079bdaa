// The province overview's explanation texts, line by line, against the sample world's localisation.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/military/combat.h"
#include "port/platform/files.h"
#include "provincelifefixture.h"
#include "support/sampletexts.h"

namespace
{
using provincetest::Thousandths;

// Adds the sample world's data folder and English localisation on top of province_life, so
// descriptions come out in the shipped wording.
class province_text : public provincetest::province_life
{
protected:
    void SetUp() override
    {
        province_life::SetUp();
        // The test stops here if the data folder or the texts fail to load, since every expected
        // string depends on them.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
    }
    static std::string Text(CString const& text) { return std::string(text.GetString()); }
    // Gives the modifier's own text for one kind at a factor of 1. Expected strings are built from
    // the same source the province uses, not copied.
    std::string Describe(int32_t id, ModifierType kind)
    {
        return Text(Province(id).GetModifier().GetDescriptionFor(kind, CFixedPoint(1)));
    }
};

TEST_F(province_text, SupplyTextNamesTheFirstFactorThatHolds)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // An owner that also controls the province gets the x5 line. A stranger gets only the base
    // line.
    EXPECT_EQ("Base 3.0\nOwn and controlled province x5\n", Text(province.GetSupplyLimitDescription(Tag("SRN"))));
    EXPECT_EQ("Base 3.0\n", Text(province.GetSupplyLimitDescription(Tag("CRV")))) << "a stranger: the base alone";
    province.SetController(Tag("CRV"), CRZ5Date(), false);
    EXPECT_EQ("Base 3.0\nControlled province x3\n", Text(province.GetSupplyLimitDescription(Tag("CRV"))));
    auto const siege = std::make_shared<CCombat>(COMBAT_SIEGE, &province);
    // HRN neither owns nor controls the province, so only the siege factor applies.
    province.SetSiege(siege);
    EXPECT_EQ("Base 3.0\nBesieging the province x2", Text(province.GetSupplyLimitDescription(Tag("HRN"))))
        << "the siege line ends without a break";
    province.SetSiege(std::shared_ptr<CCombat>());
}

TEST_F(province_text, RevoltTextStartsWithTheBaseOnlyWhenThereIsOne)
{
    // No base revolt risk is set, so the text is the local modifier lines and then the minimum
    // line.
    CProvince& province = Province(3);
    province.CalculateModifier();
    std::string const local = Describe(3, MODIFIER_LOCAL_REVOLT_RISK);
    ASSERT_FALSE(local.empty()) << "no_adjacent_controlled contributes";
    std::string const minimum = "Minimum revolt risk: \xA7Y" "0.00%\xA7W\n";
    EXPECT_EQ(local + minimum, Text(province.GetRevoltRiskDescription()));
    province.SetBaseRevoltRisk(CFixedPoint(2), false);
    // Once the base is set, its line comes before everything else.
    EXPECT_EQ("Base\xA7R+2.00\xA7W\n" + local + minimum, Text(province.GetRevoltRiskDescription()));
}

TEST_F(province_text, TaxTextOfAHomeProvinceHasSevenLinesAndTheDirectShare)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // A base tax of 4.7 is shown as "Base 4".
    province.SetBaseTax(Thousandths(4700), false);
    province.CalculateModifier();
    std::string const text = Text(province.GetCurrentTaxIncomeDescription());
    std::string const expected = "Base 4\n" + Describe(3, MODIFIER_TAX_INCOME) + "\nBase \xA7Y" "0%\xA7W\n" +
                                 Describe(3, MODIFIER_LOCAL_TAX_MODIFIER) + "\n" + "\n" +
                                 "Direct tax share \xA7G" "0.0%\xA7W of the tax income is collected directly.\n" +
                                 "\n";
    EXPECT_EQ(expected, text);
}

TEST_F(province_text, ProductionTextOfGoldHasNoEfficiencyLine)
{
    // A city size of 101000 gives 60 in gold, and that is also the whole total.
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(101000));
    province.SetTradeGoods(Goods("gold"), false);
    EXPECT_EQ("Gold mined: \xA7Y" "60.00\xA4\xA7W\nTotal production income: \xA7Y" "60.00\xA4\xA7W\n",
              Text(province.GetProductionIncomeDescription()));
}

TEST_F(province_text, ProductionTextShowsTheManufactoryAndAddsItToTheTotal)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(1000));
    province.SetTradeGoods(Goods("cloth"), false);
    province.AddBuilding(Building("weavery"), false);
    std::string const text = Text(province.GetProductionIncomeDescription());
    // The text must start with the goods' value and then the efficiency line.
    EXPECT_EQ(0U, text.find("Trade value of the goods: \xA7Y" "3.00\xA4\xA7W\nProduction efficiency in percent: \xA7G"))
        << text;
    std::string const manufactory = Text(Building("weavery")->GetName()) + " \xA7Y" "12.00\xA4\xA7W\n";
    EXPECT_NE(std::string::npos, text.find(manufactory)) << text;
    // The manufactory's 12 is added on top of GetProductionIncome, and the total line must be the
    // last line of the text.
    CFixedPoint const total = province.GetProductionIncome() + CFixedPoint(12);
    std::string const last = "Total production income: \xA7Y" + Text(CString(total, 2)) + "\xA4\xA7W\n";
    EXPECT_EQ(text.size() - last.size(), text.rfind(last)) << text;
}

TEST_F(province_text, MaximumAttritionTextExplainsTheKind)
{
    CProvince& province = Province(3);
    province.CalculateModifier();
    EXPECT_EQ(Describe(3, 51), Text(province.GetMaxAttritionDescription()));
    EXPECT_NE(std::string::npos, Text(province.GetMaxAttritionDescription()).find("5")) << "land_province gives 5";
}
} // namespace
