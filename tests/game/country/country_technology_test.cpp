// A country's technology status: the research cost read from the country's modifier, whoever made the status, and
// the status's block in the country's save, with the flat list of older saves.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/parser.h"
#include "game/rules/modifier.h"
#include "game/rules/technology.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "economyfixture.h"

namespace
{
using support::Thousandths;

// Tests a country's technology status: how its research cost takes in the country's modifiers, and
// how its block is written to a save and read back. country_technology adds two helpers to the
// economy fixture: Table finds a technology table by name in the shared database, and ReadCountry
// reads a save block into a fresh country and reports whether the reader stayed free of errors. A
// status made directly for a country is compared with the country's own status, and saves are
// checked both in the per-table block form and in the older flat list.
class country_technology : public economytest::economy_world
{
protected:
    static CTechnologyTable const& Table(char const* name)
    {
        CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTable(CString(name));
        EXPECT_NE(pTable, nullptr) << name;
        return *pTable;
    }
    // The country's block read into a new country of the same tag.
    static bool ReadCountry(CCountry& country, std::string const& bytes, bool bBinary)
    {
        // bBinary selects the binary form of the same block, so both save forms go through the one
        // reader.
        support::CMemoryReader reader(bytes, bBinary);
        country.Read(*reader);
        // The reader's state, not anything returned by Read, reports whether the block was
        // accepted.
        return reader->IsOk();
    }
};
} // namespace

TEST_F(country_technology, AStatusMadeForACountryPaysWhatTheCountrysModifierSays)
{
    CCountry& country = Country("SRN");
    CTechnologyTable const& land = Table("land_tech");
    GiveModifier(country, "dear_research");
    // The modifier is recalculated after dear_research is given, so that the values read next
    // include it.
    country.CalculateModifier();
    CFixedPoint const landCost = ModifierValue(country, land.GetCostModifier());
    CFixedPoint const technologyCost = ModifierValue(country, MODIFIER_TECHNOLOGY_COST);
    // These floors make sure dear_research really raises both costs, so the comparisons below are
    // not between zeros.
    ASSERT_GE(landCost, Thousandths(250));
    ASSERT_GE(technologyCost, Thousandths(500));

    CTechnologyStatus const made(&country);
    STechnologyCostFacts facts = made.GatherCostFacts(land);
    EXPECT_EQ(facts.m_TableCostModifier, landCost);
    EXPECT_EQ(facts.m_TechnologyCostModifier, technologyCost);
    // The same cost without the modifiers, for comparison.
    facts.m_TableCostModifier = CFixedPoint();
    facts.m_TechnologyCostModifier = CFixedPoint();
    // With both cost modifiers zeroed, ComputeCost gives the bare cost of level 0; GetCost must
    // scale it by 1 plus both modifiers, a factor of at least 1.75 given the floors above.
    CFixedPoint const bare = CTechnologyStatus::ComputeCost(land, 0, facts);
    ASSERT_GT(bare, CFixedPoint());
    EXPECT_EQ(made.GetCost(land, 0), bare * (CFixedPoint(1) + landCost + technologyCost));
    EXPECT_EQ(made.GetCost(land, 0), country.GetTechnologyStatus()->GetCost(land, 0)) << "as the country's own status";
}

TEST_F(country_technology, TheStatusWritesOneBlockPerTableAndReadsItBackByteForByte)
{
    CCountry& country = Country("SRN");
    CTechnologyStatus* const pStatus = country.GetTechnologyStatus();
    pStatus->SetLevel(Table("land_tech"), 2);
    pStatus->SetProgress(Table("land_tech"), Thousandths(1500));
    pStatus->SetProgress(Table("trade_tech"), Thousandths(-1));
    // Only land_tech and trade_tech are set, yet naval_tech is written too, with 0 and 0.000:
    // every table gets a block in table order, with progress to three decimals.
    std::string const text = support::SavedMembers(country, false);
    EXPECT_NE(text.find("technology={\n"), std::string::npos) << text;
    EXPECT_NE(text.find("land_tech={ 2 1.500 }\n"), std::string::npos) << text;
    EXPECT_NE(text.find("naval_tech={ 0 0.000 }\n"), std::string::npos) << text;
    EXPECT_LT(text.find("land_tech="), text.find("naval_tech=")) << "table order";
    for (bool bBinary : { false, true })
    {
        SCOPED_TRACE(bBinary);
        std::string const bytes = support::SavedMembers(country, bBinary);
        CCountry copy(country.GetCountryTag());
        ASSERT_TRUE(ReadCountry(copy, bytes, bBinary));
        // Saving the copy that was read must give the same bytes in either form, including the
        // negative progress of trade_tech.
        EXPECT_EQ(support::SavedMembers(copy, bBinary), bytes);
        EXPECT_EQ(copy.GetTechnologyStatus()->GetLevel(Table("land_tech")), 2);
        EXPECT_EQ(copy.GetTechnologyStatus()->GetProgress(Table("land_tech")), Thousandths(1500));
        EXPECT_EQ(copy.GetTechnologyStatus()->GetProgress(Table("trade_tech")), Thousandths(-1));
    }
}

TEST_F(country_technology, OlderSavesWithAFlatListStillLoad)
{
    // Levels and research in table order: land 2 with 1.5, naval 1, the rest untouched.
    CCountry copy(Tag("SRN"));
    // The values come in pairs per table, level first, so the fourth number, 0.250, is the
    // progress of naval_tech.
    ASSERT_TRUE(ReadCountry(copy, "technology = { 2.000 1.500 1.000 0.250 }\n", false));
    EXPECT_EQ(copy.GetTechnologyStatus()->GetLevel(Table("land_tech")), 2);
    EXPECT_EQ(copy.GetTechnologyStatus()->GetProgress(Table("land_tech")), Thousandths(1500));
    EXPECT_EQ(copy.GetTechnologyStatus()->GetLevel(Table("naval_tech")), 1);
    EXPECT_EQ(copy.GetTechnologyStatus()->GetProgress(Table("naval_tech")), Thousandths(250));
    EXPECT_EQ(copy.GetTechnologyStatus()->GetLevel(Table("trade_tech")), 0);
    // Written again, it takes the new form.
    EXPECT_NE(support::SavedMembers(copy, false).find("land_tech={ 2 1.500 }"), std::string::npos);
}

TEST_F(country_technology, DamagedTableBlocksAreRefusedAndChangeNothing)
{
    char const* const blocks[] = {
        "technology = { land_tech = { 99 0 } }",           // beyond the table
        "technology = { land_tech = { -1 0 } }",
        "technology = { land_tech = { 1 } }",              // the progress missing
        "technology = { land_tech = { 1 2 3 } }",
        "technology = { land_tech = { 1 { 2 } } }",
        "technology = { land_tech = { x 2 } }",
        "technology = { land_tech = { 1 y } }",
        "technology = { land_tech = 1 }",
        "technology = { land_tech = { 1 2",                // cut
        "technology = { land_tech = { } }",
    };
    for (char const* const pBlock : blocks)
    {
        SCOPED_TRACE(pBlock);
        support::CLogRecorder log;
        CCountry copy(Tag("SRN"));
        // Each block must fail the read and leave land_tech at level 0 with no progress, so no
        // part of a bad block is applied.
        EXPECT_FALSE(ReadCountry(copy, pBlock, false));
        EXPECT_EQ(copy.GetTechnologyStatus()->GetLevel(Table("land_tech")), 0);
        EXPECT_EQ(copy.GetTechnologyStatus()->GetProgress(Table("land_tech")), CFixedPoint());
    }
}
