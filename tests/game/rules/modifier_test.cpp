// The modifier kinds, entry arithmetic, reading modifier blocks and their descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/lexer.h"
#include "game/rules/modifier.h"
#include "game/rules/modifierworth.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
using support::Thousandths;

// Rebuilds the modifier kinds for every test and records each logged line in m_Lines, so tests can
// count errors.
class ModifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deinit before Init, so kinds added by an earlier test are gone and each test starts from
        // the built-in list.
        CModifier::DeinitDefinitions();
        CModifier::InitDefinitions();
        CLogger::SetInstance(new support::CLineKeeper(&m_Lines));
    }
    void TearDown() override
    {
        // The logger is removed first, while m_Lines, which it writes into, is still alive.
        CLogger::SetInstance(nullptr);
        CModifier::DeinitDefinitions();
    }

    // Reads one modifier block from in-memory text into a fresh modifier.
    CModifier ReadModifier(std::string const& text)
    {
        support::CMemoryReader reader(text);
        CModifier modifier;
        modifier.Read(*reader);
        return modifier;
    }

    std::vector<support::SLoggedLine> m_Lines;
};

struct SKindCase
{
    int32_t m_nIndex;
    char const* m_pKeyword;
    char const* m_pKey;
    bool m_bPercent;
    bool m_bGood;
};

TEST_F(ModifierTest, BuiltInKindsHaveTheirKeywordsKeysAndFlags)
{
    // There are 86 built-in kinds. Keys do not always follow keywords: colonists has
    // YEARLY_COLONISTS, and local_manpower and global_manpower share MANPOWER. Every built-in kind
    // is additive, and its keyword id equals the lexer's token for that keyword, so FindDefinition
    // finds it.
    ASSERT_EQ(CModifier::GetNumberOfEntries(), 86);
    SKindCase const cases[] = {
        { 0, "build_cost", "BUILD_COST", true, false },
        { 6, "tax_income", "TAX_INCOME", false, true },
        { 13, "inflation_reduction_local", "INFLATION_REDUCTION", true, true },
        { 15, "colonists", "YEARLY_COLONISTS", false, true },
        { 23, "foreign_merchant_compete_chance", "MERCHANT_FOREIGN_COMPETE_CHANCE", true, true },
        { 35, "local_manpower", "MANPOWER", false, true },
        { 36, "global_manpower", "MANPOWER", false, true },
        { 63, "leader_naval_manuever", "LEADER_MANEUEVER", false, true },
        { 71, "badboy", "BADBOY", false, false },
        { 82, "direct_tax_percentage", "MODIFIER_DIRECT_TAX_PERCENTAGE", true, true },
        { 85, "technology_cost", "Technology Cost", true, false },
    };
    for (SKindCase const& c : cases)
    {
        CModifierDefinition const* const pKind = CModifier::GetDefinition(c.m_nIndex);
        SCOPED_TRACE(c.m_pKeyword);
        EXPECT_EQ(pKind->GetIndex(), c.m_nIndex);
        EXPECT_EQ(std::string(pKind->GetKeyword().GetCharPtr()), c.m_pKeyword);
        EXPECT_EQ(std::string(pKind->GetKey().GetCharPtr()), c.m_pKey);
        EXPECT_EQ(pKind->IsPercent(), c.m_bPercent);
        EXPECT_EQ(pKind->IsGoodWhenPositive(), c.m_bGood);
        EXPECT_EQ(pKind->GetCategory(), MODIFIER_ADDITIVE);
        EXPECT_EQ(pKind->GetKeywordID(), CLexer::AddDynamicToken(CString(c.m_pKeyword)));
        EXPECT_EQ(CModifier::FindDefinition(pKind->GetKeywordID()), pKind);
    }
    // Indices are dense from 0 to 85, and every built-in kind is valid.
    for (int32_t index = 0; index < CModifier::GetNumberOfEntries(); ++index)
    {
        EXPECT_EQ(CModifier::GetDefinition(index)->GetIndex(), index);
        EXPECT_TRUE(CModifier::GetDefinition(index)->IsValid());
    }
}

TEST_F(ModifierTest, InitialisingTwiceKeepsOneListAndTheNullKindIsOutsideIt)
{
    // Calling InitDefinitions again does not add a second copy of the kinds.
    CModifier::InitDefinitions();
    EXPECT_EQ(CModifier::GetNumberOfEntries(), 86);
    CModifierDefinition const* const pNull = CNullModifier::GetNullModifier();
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_EQ(pNull->GetIndex(), 0);
    // The null kind is multiplicative with base 1. It shares index 0 with build_cost but is not in
    // the list: indices 86 and -1 return it, and a default entry points at it with value 0.
    EXPECT_EQ(pNull->GetCategory(), MODIFIER_MULTIPLICATIVE);
    EXPECT_EQ(pNull->GetBaseValue(), CFixedPoint(1));
    EXPECT_EQ(std::string(pNull->GetKey().GetCharPtr()), "NONE");
    EXPECT_EQ(CModifier::GetDefinition(86), pNull);
    EXPECT_EQ(CModifier::GetDefinition(-1), pNull);
    EXPECT_EQ(CModifierEntry().GetDefinition(), pNull);
    EXPECT_EQ(CModifierEntry().GetValue(), CFixedPoint());
}

TEST_F(ModifierTest, AddedKindsTakeTheNextIndexAndAWrongIndexIsRefused)
{
    // An added kind must carry the next free index, which here is 86. The one at 90 and nullptr
    // are both refused, and each refusal logs the "next free index" error. New modifiers then have
    // 87 entries.
    int32_t const keyword = CLexer::AddDynamicToken(CString("sample_tech_investment"));
    EXPECT_TRUE(CModifier::AddDefinition(std::make_unique<CModifierDefinition>(
        CString("sample_tech_investment"), CString("sample_tech_investment"), keyword, 86, MODIFIER_ADDITIVE, false,
        true)));
    EXPECT_FALSE(CModifier::AddDefinition(std::make_unique<CModifierDefinition>(
        CString("x"), CString("x"), 0, 90, MODIFIER_ADDITIVE, false, true)));
    EXPECT_FALSE(CModifier::AddDefinition(nullptr));
    EXPECT_EQ(CModifier::GetNumberOfEntries(), 87);
    EXPECT_EQ(CModifier().GetEntryCount(), 87);
    EXPECT_EQ(support::CountLines(m_Lines, GameError.GetKey(), "next free index"), 2);
}

// All numbers are in thousandths.
struct SArithmeticCase
{
    ModifierCategory m_eCategory;
    int32_t m_nValue;
    int32_t m_nOther;
    int32_t m_nSum;
    int32_t m_nDifference;
    int32_t m_nScaled;
};

TEST(ModifierEntryTest, ArithmeticFollowsTheCategory)
{
    // These two kinds are built locally and never registered; only their category matters.
    CModifierDefinition const additive(CString("A"), CString("a"), 0, 0, MODIFIER_ADDITIVE, false, true);
    CModifierDefinition const multiplicative(CString("M"), CString("m"), 0, 0, MODIFIER_MULTIPLICATIVE, false, true);
    // Worked example for the first multiplicative row: 1.5 × 2 = 3, 1.5 / 2 = 0.75, and (1.5 - 1)
    // × 2 + 1 = 2.
    SArithmeticCase const cases[] = {
        // v, w: v + w, v - w, v * w
        { MODIFIER_ADDITIVE, 1500, 500, 2000, 1000, 750 },
        { MODIFIER_ADDITIVE, -200, 3000, 2800, -3200, -600 },
        // v * w, v / w, (v - 1) * w + 1
        { MODIFIER_MULTIPLICATIVE, 1500, 2000, 3000, 750, 2000 },
        { MODIFIER_MULTIPLICATIVE, 1200, 500, 600, 2400, 1100 },
        // a zero divisor leaves the value
        { MODIFIER_MULTIPLICATIVE, 1200, 0, 0, 1200, 1000 },
    };
    for (SArithmeticCase const& c : cases)
    {
        CModifierDefinition const* const pKind = c.m_eCategory == MODIFIER_ADDITIVE ? &additive : &multiplicative;
        // The trace combines both inputs, so a failure names its row.
        SCOPED_TRACE(c.m_nValue * 10000 + c.m_nOther);
        CModifierEntry sum(Thousandths(c.m_nValue), pKind);
        sum += Thousandths(c.m_nOther);
        EXPECT_EQ(sum.GetValue(), Thousandths(c.m_nSum));
        CModifierEntry difference(Thousandths(c.m_nValue), pKind);
        difference -= Thousandths(c.m_nOther);
        EXPECT_EQ(difference.GetValue(), Thousandths(c.m_nDifference));
        CModifierEntry scaled(Thousandths(c.m_nValue), pKind);
        scaled *= Thousandths(c.m_nOther);
        EXPECT_EQ(scaled.GetValue(), Thousandths(c.m_nScaled));
    }
}

TEST_F(ModifierTest, ANewModifierIsNeutralAndDescribedByNothing)
{
    CModifier const modifier;
    // A new modifier has one entry per kind and no icon, name or text. An index outside 0..85
    // reads as zero.
    EXPECT_EQ(modifier.GetEntryCount(), 86);
    EXPECT_TRUE(modifier.IsNeutral());
    EXPECT_EQ(modifier.GetIcon(), 0);
    EXPECT_TRUE(modifier.GetFullDescription().IsEmpty());
    EXPECT_TRUE(modifier.GetName().IsEmpty());
    EXPECT_FALSE(modifier.IsProvinceModifier());
    EXPECT_EQ(modifier.GetValue(-1), CFixedPoint());
    EXPECT_EQ(modifier.GetValue(86), CFixedPoint());
}

TEST_F(ModifierTest, ReadingSetsValuesAndIconAndLogsUnknownKeys)
{
    // "icon" sets the icon, not an entry. The unknown block is logged once, and its braces are
    // passed over, since land_morale after it is still read.
    CModifier const modifier = ReadModifier("tax_income = 2.5\nicon = 4\nbogus_kind = { a = b }\nland_morale = -0.125\n");
    EXPECT_EQ(modifier.GetValue(MODIFIER_TAX_INCOME), Thousandths(2500));
    EXPECT_EQ(modifier.GetValue(MODIFIER_LAND_MORALE), Thousandths(-125));
    EXPECT_EQ(modifier.GetIcon(), 4);
    EXPECT_EQ(support::CountLines(m_Lines, GameError.GetKey(), "unknown modifier 'bogus_kind' in file "), 1);
}

TEST_F(ModifierTest, OutOfRangeIndicesAreIgnored)
{
    CModifier modifier;
    // SetValue ignores indices outside the table. Adding an entry of the null kind changes
    // nothing, while an entry of a real kind adds to its slot.
    modifier.SetValue(-3, CFixedPoint(5));
    modifier.SetValue(1000, CFixedPoint(5));
    EXPECT_TRUE(modifier.IsNeutral());
    modifier += CModifierEntry(CFixedPoint(2), CNullModifier::GetNullModifier());
    EXPECT_TRUE(modifier.IsNeutral());
    modifier += CModifierEntry(CFixedPoint(2), CModifier::GetDefinition(MODIFIER_TAX_INCOME));
    EXPECT_EQ(modifier.GetValue(MODIFIER_TAX_INCOME), CFixedPoint(2));
}

TEST_F(ModifierTest, AddingAndSubtractingTheSameModifierRestoresValuesAndList)
{
    CModifier part = ReadModifier("tax_income = 2.5 land_morale = 0.5");
    CModifier total = ReadModifier("tax_income = 1");
    // += adds the values and records the part in the added list. -= removes both, so land_morale
    // is back at zero. *= 0.5 then scales tax 1 down to 0.5. Adding the part gives 0.5 + 2.5 = 3.
    // EraseAdded empties the list but keeps that value.
    total += part;
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME), Thousandths(3500));
    ASSERT_EQ(total.GetAdded().GetCount(), 1);
    total -= part;
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME), CFixedPoint(1));
    EXPECT_EQ(total.GetValue(MODIFIER_LAND_MORALE), CFixedPoint());
    EXPECT_TRUE(total.GetAdded().IsEmpty());
    total *= Thousandths(500);
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME), Thousandths(500));
    total += part;
    total.EraseAdded();
    EXPECT_TRUE(total.GetAdded().IsEmpty());
    EXPECT_EQ(total.GetValue(MODIFIER_TAX_INCOME), Thousandths(3000));
    total.Clear();
    EXPECT_TRUE(total.IsNeutral());
}

TEST_F(ModifierTest, AssignmentCopiesEntriesOnlyAndCopyingCopiesEverything)
{
    CModifier const source = ReadModifier("tax_income = 2 icon = 3");
    CModifier target = ReadModifier("icon = 7");
    CModifier const other;
    target += other;
    // Assignment copies the entry values only. target keeps its icon 7 and its added list of one,
    // and source's icon 3 is not taken. The copy constructor copies all three.
    target = source;
    EXPECT_EQ(target.GetValue(MODIFIER_TAX_INCOME), CFixedPoint(2));
    EXPECT_EQ(target.GetIcon(), 7);
    EXPECT_EQ(target.GetAdded().GetCount(), 1);
    CModifier const copy(target);
    EXPECT_EQ(copy.GetIcon(), 7);
    EXPECT_EQ(copy.GetAdded().GetCount(), 1);
    EXPECT_EQ(copy.GetValue(MODIFIER_TAX_INCOME), CFixedPoint(2));
}

TEST_F(ModifierTest, ModifiersOfDifferentLengthsCombineOverTheCommonEntries)
{
    // shorter is read before late_kind exists, so it has 86 entries, while longer has 87.
    CModifier shorter = ReadModifier("tax_income = 1");
    int32_t const keyword = CLexer::AddDynamicToken(CString("late_kind"));
    ASSERT_TRUE(CModifier::AddDefinition(std::make_unique<CModifierDefinition>(
        CString("late_kind"), CString("late_kind"), keyword, 86, MODIFIER_ADDITIVE, false, true)));
    CModifier longer = ReadModifier("tax_income = 2 late_kind = 3");
    // Only the common entries combine. longer gets 2 + 1 = 3 tax and keeps late_kind 3. shorter
    // gets 1 + 3 = 4 and stays at 86 entries.
    longer += shorter;
    shorter += longer;
    EXPECT_EQ(longer.GetValue(MODIFIER_TAX_INCOME), CFixedPoint(3));
    EXPECT_EQ(longer.GetValue(86), CFixedPoint(3));
    EXPECT_EQ(shorter.GetValue(MODIFIER_TAX_INCOME), CFixedPoint(4));
    EXPECT_EQ(shorter.GetEntryCount(), 86);
}

struct SDescriptionCase
{
    char const* m_pBlock;
    char const* m_pExpected;
};

TEST_F(ModifierTest, FullDescriptionsColourSignAndFormatEachValue)
{
    // Percent kinds print the value times 100 with one decimal; others print two decimals with a
    // sign. The marker depends on the sign and on whether the kind is good when positive:
    // build_cost -0.1 shares tax_income +2.5's marker, and land_morale -0.5 shares build_cost
    // +0.25's. Several entries are not listed in file order.
    SDescriptionCase const cases[] = {
        { "tax_income = 2.5", "TAX_INCOME: \xA7G+2.50\xA7W" },
        { "build_cost = -0.1", "BUILD_COST: \xA7G-10.0%\xA7W" },
        { "build_cost = 0.25", "BUILD_COST: \xA7R+25.0%\xA7W" },
        { "badboy = -1", "BADBOY: \xA7G-1.00\xA7W" },
        { "land_morale = -0.5", "LAND_MORALE: \xA7R-0.50\xA7W" },
        { "tax_income = 1 trade_efficiency = 0.05",
          "TRADE_EFFICIENCY: \xA7G+5.0%\xA7W\nTAX_INCOME: \xA7G+1.00\xA7W" },
    };
    for (SDescriptionCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pBlock);
        EXPECT_EQ(std::string(ReadModifier(c.m_pBlock).GetFullDescription().GetCharPtr()), c.m_pExpected);
    }
}

TEST_F(ModifierTest, ActualDescriptionScalesAndGivesZeroItsOwnColour)
{
    CModifier const modifier = ReadModifier("tax_income = 2 global_tax_modifier = 0.1");
    // The value is scaled by the factor. 2 × 1.5 gives +3.00. 0.1 × -2 gives -0.2, shown as -20.0%
    // with the other marker. A zero factor gives 0.00 with a marker of its own.
    EXPECT_EQ(std::string(modifier.GetActualDescription(MODIFIER_TAX_INCOME, Thousandths(1500)).GetCharPtr()),
              ": \xA7G+3.00\xA7W");
    EXPECT_EQ(std::string(modifier.GetActualDescription(MODIFIER_GLOBAL_TAX_MODIFIER, CFixedPoint(-2)).GetCharPtr()),
              ": \xA7R-20.0%\xA7W");
    EXPECT_EQ(std::string(modifier.GetActualDescription(MODIFIER_TAX_INCOME, CFixedPoint()).GetCharPtr()),
              ": \xA7Y0.00\xA7W");
}

TEST_F(ModifierTest, DescriptionOfATotalListsTheContributingParts)
{
    // Each added part that has a tax value is listed on its own line: +2 from first, then -1 from
    // second. nothing has no tax value and is skipped.
    CModifier const first = ReadModifier("tax_income = 2");
    CModifier const nothing = ReadModifier("land_morale = 1");
    CModifier const second = ReadModifier("tax_income = -1");
    CModifier total;
    total += first;
    total += nothing;
    total += second;
    EXPECT_EQ(std::string(total.GetDescriptionFor(MODIFIER_TAX_INCOME, CFixedPoint(1)).GetCharPtr()),
              ": \xA7G+2.00\xA7W\n: \xA7R-1.00\xA7W");
    // A total without parts describes its own value.
    EXPECT_EQ(std::string(first.GetDescriptionFor(MODIFIER_TAX_INCOME, CFixedPoint(1)).GetCharPtr()),
              ": \xA7G+2.00\xA7W");
    // A modifier with no value for the kind describes it as empty.
    EXPECT_TRUE(first.GetDescriptionFor(MODIFIER_LAND_MORALE, CFixedPoint(1)).IsEmpty());
}
} // namespace

namespace
{
TEST_F(ModifierTest, ProvinceContributionsAreHeadedWithTheProvinceName)
{
    // A province modifier added into a country total has its lines headed by the province text
    // (here PROV12) and ": ". The country's own part, which is not in a province, has no such
    // heading.
    CProvince const province(12, nullptr);
    CModifier const part = ReadModifier("local_revolt_risk = 1");
    CProvinceModifier provinceTotal(&province);
    provinceTotal += part;
    EXPECT_TRUE(provinceTotal.IsProvinceModifier());
    CModifier const own = ReadModifier("local_revolt_risk = 2");
    CModifier countryTotal;
    countryTotal += own;
    countryTotal += provinceTotal;
    EXPECT_EQ(std::string(countryTotal.GetDescriptionFor(MODIFIER_LOCAL_REVOLT_RISK, CFixedPoint(1)).GetCharPtr()),
              ": \xA7R+2.00\xA7W\nPROV12: : \xA7R+1.00\xA7W");
    // A province that contributes nothing is not named.
    EXPECT_TRUE(countryTotal.GetDescriptionFor(MODIFIER_TAX_INCOME, CFixedPoint(1)).IsEmpty());
}
} // namespace

// The worth of a modifier for computer opponents.
namespace
{
// Reuses ModifierTest, so the kinds and the log are rebuilt for each worth test.
class modifier_worth : public ModifierTest
{
};

TEST_F(modifier_worth, AnEmptyModifierIsWorthTheStrategicValueInAProvinceAndNothingToACountry)
{
    CModifier const empty;
    // An empty modifier is worth the province's strategic value, here 7, and zero to a country,
    // both as worth and as relevance.
    SModifierProvinceFacts province;
    province.m_StrategicValue = CFixedPoint(7);
    EXPECT_EQ(empty.GetQualityFor(province), CFixedPoint(7));
    EXPECT_EQ(empty.GetQualityFor(SModifierCountryFacts()), CFixedPoint());
    EXPECT_EQ(empty.GetQualityEven(SModifierCountryFacts()), CFixedPoint());
}

struct SWorthCase
{
    char const* m_pBlock;
    int32_t m_nProvince;
    int32_t m_nCountry;
    int32_t m_nEven;
};

TEST_F(modifier_worth, EachKindIsWeighedByItsOwnRule)
{
    SModifierProvinceFacts province;
    province.m_StrategicValue = CFixedPoint(2);
    province.m_BaseTax = CFixedPoint(5);
    province.m_OwnerInflation = Thousandths(100);
    province.m_OwnerTradeEfficiency = Thousandths(500);
    SModifierCountryFacts country;
    country.m_Stability = CFixedPoint(1);
    country.m_Inflation = Thousandths(250);
    country.m_Badboy = CFixedPoint(10);
    country.m_BadboyLimit = CFixedPoint(20);
    country.m_nPorts = 1;
    country.m_nCities = 10;
    country.m_nOwnedProvinces = 10;
    country.m_nStateReligionProvinces = 8;
    country.m_LandPower = CFixedPoint(2);
    country.m_NavalPower = CFixedPoint(3);
    country.m_TradePower = Thousandths(500);
    // Every province worth adds the strategic value 2. For example, local_tax_modifier 0.1 gives
    // 20 × 0.1 × 5 + 2 = 12, and inflation_reduction 0.01 gives 0.01 × 100 × 0.1 + 2 = 2.1. For
    // the country, badboy -0.5 gives -0.5 × (-2000 × 10 / 20) = 500, and navy_tradition 0.01 gives
    // 300 × 0.01 × 3 = 9.
    SWorthCase const cases[] = {
        // province: 3 v + strategic value; country: v; relevance 1
        { "tax_income = 2", 8000, 2000, 1000 },
        // 20 v base tax; 25 v production power (0); production power
        { "local_tax_modifier = 0.1", 12000, 0, 0 },
        // -5 v; 0.5 whatever v; 0.75 with provinces of another religion
        { "local_revolt_risk = 1", -3000, 500, 750 },
        // v inflation 100; v (1 + 4 inflation); 0
        { "inflation_reduction = 0.01", 2100, 20, 0 },
        // v badboy < 0: v (-2000 badboy / limit); relevance badboy / limit
        { "badboy = -0.5", 2000, 500000, 500 },
        // v >= 0: v / -2 and -1
        { "badboy = 1", 2001, -500, -1000 },
        // army tradition: 200 v; 300 v land power; land power
        { "army_tradition = 0.01", 4000, 6000, 2000 },
        // navy tradition: 200 v where the owner has ports enough; 300 v naval power for a country with few ports
        { "navy_tradition = 0.01", 4000, 9000, 3000 },
        // trade income: v trade efficiency; v; 1
        { "trade_income = 2", 3000, 2000, 1000 },
        // a technology kind: v for a province, -20 v as a percent kind, 0.66
        { "technology_cost = -0.1", 1900, 2000, 660 },
    };
    for (SWorthCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pBlock);
        CModifier const modifier = ReadModifier(c.m_pBlock);
        EXPECT_EQ(modifier.GetQualityFor(province), Thousandths(c.m_nProvince));
        EXPECT_EQ(modifier.GetQualityFor(country), Thousandths(c.m_nCountry));
        EXPECT_EQ(modifier.GetQualityEven(country), Thousandths(c.m_nEven));
    }
}

// With a badboy limit of 0, the badboy ratio is not formed, and both worth and relevance come out
// zero.
TEST_F(modifier_worth, ABadboyLimitOfZeroDividesNothing)
{
    SModifierCountryFacts country;
    country.m_Badboy = CFixedPoint(10);
    CModifier const modifier = ReadModifier("badboy = -1");
    EXPECT_EQ(modifier.GetQualityFor(country), CFixedPoint());
    EXPECT_EQ(modifier.GetQualityEven(country), CFixedPoint());
}

TEST_F(modifier_worth, RelevanceIsTheMeanOverTheKindsTouched)
{
    SModifierCountryFacts country;
    country.m_LandPower = CFixedPoint(2);
    // tax_income counts 1, land_morale counts the land power 2, and spies counts 0.5. The expected
    // 1.166 is 3.5 / 3 cut off at thousandths.
    CModifier const modifier = ReadModifier("tax_income = 5 land_morale = 0.1 spies = 1");
    // (1 + 2 + 0.5) / 3
    EXPECT_EQ(modifier.GetQualityEven(country), Thousandths(1166));
}
} // namespace
