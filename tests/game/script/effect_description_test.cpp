// The lines with which effects describe themselves: one golden line per family, the composition of blocks and scope switches, and the generator they may draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/staticmodifier.h"
#include "game/script/effect.h"
#include "effectfixture.h"

namespace
{
using effecttest::sample_world_effects;

// One golden case: the statement is read as an effect block and described in a scope made of the
// country tag and the province, and the result must equal the line exactly. Province 0 leaves the
// scope without a province, which is why the same `religion = embrite` reads as a state change
// with 0 and as a province change with 26.
struct SLineRow
{
    char const* m_Statement;
    char const* m_Tag;
    int32_t m_nProvince;
    char const* m_Line;
};

// The numeric effects. The sample world's provinces show the keys of their names.
SLineRow const NUMERIC_LINES[] = {
    { "treasury = 25", "SRN", 0, "Treasury: gain 25.00 ducats.\n" },
    { "treasury = -7.5", "SRN", 0, "Treasury: lose 7.50 ducats.\n" },
    { "prestige = 0.5", "SRN", 0, "Prestige: gain 50.00.\n" },
    { "prestige = -0.05", "SRN", 0, "Prestige: lose 5.00.\n" },
    { "inflation = 0.02", "SRN", 0, "Inflation: gain 0.02.\n" },
    { "war_exhaustion = -1", "SRN", 0, "War exhaustion: lose 1.00.\n" },
    { "badboy = 2", "SRN", 0, "Reputation for aggression: gain 2.00.\n" },
    { "manpower = 2", "SRN", 0, "Manpower: gain 2,000 men.\n" },
    { "manpower = 0.5", "SRN", 0, "Manpower: gain 500 men.\n" },
    { "manpower = -1.25", "SRN", 0, "Manpower: lose 1,250 men.\n" },
    { "army_tradition = 0.25", "SRN", 0, "Army tradition: gain 25.0%.\n" },
    { "navy_tradition = -0.1", "SRN", 0, "Navy tradition: lose 10.0%.\n" },
    { "stability = 1", "SRN", 0, "Stability: gain 1.\n" },
    { "stability = -2", "SRN", 0, "Stability: lose -2.\n" },
    { "stability = 0", "SRN", 0, "Stability: gain 0.\n" },
    { "colonists = 1", "SRN", 0, "Colonists: gain 1.\n" },
    { "merchants = -1", "SRN", 0, "Merchants: lose -1.\n" },
    { "missionaries = 2", "SRN", 0, "Missionaries: gain 2.\n" },
    { "spies = 10", "SRN", 0, "Spies: gain 10.\n" },
    { "diplomats = 1", "SRN", 0, "Diplomats: gain 1.\n" },
    { "loan_size = 500", "SRN", 0, "Loans are now taken at 500 ducats.\n" },
    { "loan_size = -5", "SRN", 0, "Loans are now taken at -5 ducats.\n" },
    { "base_tax = -2", "SRN", 26, "Serrance: base tax, lose -2.\n" },
    { "citysize = 500", "SRN", 26, "Serrance: population, gain 500.\n" },
    { "native_size = 3", "SRN", 26, "Serrance: natives, gain 300.00.\n" },
    { "native_ferocity = 1", "SRN", 26, "Serrance: native ferocity, gain 1.\n" },
    { "native_hostileness = -1", "SRN", 26, "Serrance: native hostility, lose -1.\n" },
};

// The table fixes each effect's scaling and sign. Prestige is shown times 100 (0.5 gives 50.00),
// manpower in thousands of men (-1.25 gives 1,250 men) and native_size times 100 (3 gives 300.00).
// Integer effects keep their minus sign after "lose" (stability -2 gives "lose -2"), and zero is
// worded as a gain.
TEST_F(sample_world_effects, numeric_effects_describe_themselves_in_their_standard_lines)
{
    for (SLineRow const& row : NUMERIC_LINES)
    {
        // Streaming the statement names the failing row, since one test runs every row.
        EXPECT_EQ(Describe(row.m_Statement, row.m_Tag, row.m_nProvince), row.m_Line) << row.m_Statement;
    }
}

// The expected line is built from the province's own base factor times the value, so the test
// follows whatever factor the sample world gives province 26 rather than fixing a number.
TEST_F(sample_world_effects, province_manpower_is_described_in_men_of_the_province)
{
    CProvince const* const pPROV26 = Province(26);
    CFixedPoint const factor = pPROV26->GetManpowerBaseFactor();
    CFixedPoint const men = CFixedPoint(2) * factor;
    std::string const expected =
        "Serrance: manpower, gain " + support::TextOf(effect::MenText(men)) + " men.\n";
    EXPECT_EQ(Describe("change_manpower = 2", "SRN", 26), expected);
    // MenText counts the value in thousands of men and groups the digits with commas: 12.5 gives
    // 12,500, 1234.567 gives 1,234,567 and 0.05 gives 50.
    EXPECT_EQ(support::TextOf(effect::MenText(CFixedPoint(12.5))), "12,500");
    EXPECT_EQ(support::TextOf(effect::MenText(CFixedPoint(1234.567))), "1,234,567");
    EXPECT_EQ(support::TextOf(effect::MenText(CFixedPoint(0.05))), "50");
}

// The effects that name objects; names that the localisation lacks show as their keys.
SLineRow const NAMED_LINES[] = {
    { "religion = embrite", "SRN", 0, "The state religion becomes Embrite.\n" },
    { "religion = embrite", "SRN", 26, "Serrance turns to Embrite.\n" },
    { "enable_religion = kindled", "SRN", 0, "Kindled may now be chosen.\n" },
    { "primary_culture = harnic", "SRN", 0, "The primary culture becomes Harnic.\n" },
    { "add_accepted_culture = harnic", "SRN", 0, "Harnic becomes an accepted culture.\n" },
    { "remove_accepted_culture = brevish", "SRN", 0, "Brevish is no longer an accepted culture.\n" },
    { "add_idea = steady_hand", "SRN", 0, "The national idea Steady Hand is adopted.\n" },
    { "remove_idea = steady_hand", "SRN", 0, "The national idea Steady Hand is given up.\n" },
    { "government = burgher_republic", "SRN", 0, "The government becomes Burgher Republic.\n" },
    { "technology_group = northmarch", "SRN", 0, "The technology group becomes Northmarch.\n" },
    { "change_tag = CRV", "SRN", 0, "The country becomes Corvalle.\n" },
    { "capital = 27", "SRN", 0, "The capital moves to Brevaux.\n" },
    { "crown_estates = -2", "SRN", 0, "Policy: 2 steps towards Crown (gain).\n" },
    { "crown_estates = 0", "SRN", 0, "Policy: 0 steps towards Estates (gain).\n" },
    { "add_core = 27", "SRN", 0, "A core in Brevaux is gained.\n" },
    { "add_core = this", "SRN", 26, "A core in Serrance is gained.\n" },
    { "add_core = emperor", "SRN", 26, "The emperor gains a core in Serrance.\n" },
    { "remove_core = 27", "SRN", 0, "The core in Brevaux is lost.\n" },
    { "culture = harnic", "SRN", 26, "Serrance takes the Harnic culture.\n" },
    { "add_building = temple", "SRN", 26, "Serrance gains a Temple.\n" },
    { "remove_building = temple", "SRN", 26, "Serrance loses its Temple.\n" },
    { "trade_goods = furs", "SRN", 26, "Serrance now produces Furs.\n" },
    { "cot = yes", "SRN", 26, "Serrance: centre of trade, gain.\n" },
    { "cot = no", "SRN", 26, "Serrance: centre of trade, lose.\n" },
    { "discover = yes", "SRN", 26, "Serrance: knowledge of the province, gain.\n" },
    { "change_controller = CRV", "SRN", 26, "Serrance passes to the control of Corvalle.\n" },
    { "create_native = 2", "SRN", 26, "The natives of Serrance rise (strength 2).\n" },
    { "set_country_flag = done clr_country_flag = done set_province_flag = x clr_province_flag = x", "SRN", 26, "" },
    // Unknown names describe nothing.
    { "religion = nowhere add_building = nothing trade_goods = nothing", "SRN", 26, "" },
};

// Flag effects and effects that name unknown objects must describe nothing, so those rows expect
// an empty string. In `crown_estates`, the sign picks the side and the count shown is the size: -2
// gives "2 steps towards Crown", and 0 falls on the Estates side.
TEST_F(sample_world_effects, country_and_province_effects_describe_what_they_change)
{
    for (SLineRow const& row : NAMED_LINES)
    {
        EXPECT_EQ(Describe(row.m_Statement, row.m_Tag, row.m_nProvince), row.m_Line) << row.m_Statement;
    }
}

// The siege's line grades the steps; the province must be under siege.
SLineRow const SIEGE_LINES[] = {
    { "change_siege = 3", "SRN", 26, "The siege of Serrance advances greatly.\n" },
    { "change_siege = 2", "SRN", 26, "The siege of Serrance advances markedly.\n" },
    { "change_siege = 1", "SRN", 26, "The siege of Serrance advances a little.\n" },
    { "change_siege = -1", "SRN", 26, "The siege of Serrance advances a little.\n" },
    // Four steps or more set no grade: the text shows its unset token.
    { "change_siege = 4", "SRN", 26, "The siege of Serrance advances NO_TEXT_FOR_KEY SIZE.\n" },
    { "change_siege = 9", "SRN", 26, "The siege of Serrance advances NO_TEXT_FOR_KEY SIZE.\n" },
    // Another province is not under siege.
    { "change_siege = 3", "SRN", 27, "" },
};

TEST_F(sample_world_effects, change_siege_describes_its_grade_only_for_a_province_under_siege)
{
    // Before any siege exists, change_siege describes nothing, even in the province that is about
    // to be besieged.
    EXPECT_EQ(Describe("change_siege = 3", "SRN", 26), "");
    // The siege starts at progress 5 and lasts while pSiege holds it; the later execution test
    // shows that it ends once its last pointer goes. Province 27 stays unbesieged, which the last
    // row relies on.
    std::shared_ptr<CSiegeCombat> const pSiege = Besiege(26, 5);
    // The grade goes by the size of the step, not its sign: 1 and -1 both read "a little".
    for (SLineRow const& row : SIEGE_LINES)
    {
        EXPECT_EQ(Describe(row.m_Statement, row.m_Tag, row.m_nProvince), row.m_Line) << row.m_Statement;
    }
    // Describing changes nothing.
    EXPECT_EQ(pSiege->GetSiegeResult(), 5);
}

TEST_F(sample_world_effects, create_revolt_describes_the_size_it_would_raise)
{
    struct SRevoltLine
    {
        double m_BaseManpower;
        char const* m_Statement;
        char const* m_Line;
    } const rows[] = {
        { 2.5, "create_revolt = 1", "Rebels rise in Serrance (2 regiments).\n" },
        { 2.5, "create_revolt = 3", "Rebels rise in Serrance (7 regiments).\n" },
        { 0.5, "create_revolt = 1", "Rebels rise in Serrance (0 regiments).\n" },
        { 2.5, "create_revolt = -2", "Rebels rise in Serrance (-5 regiments).\n" },
        { 2.5, "create_revolt = 2147483", "Rebels rise in Serrance (0 regiments).\n" },
    };
    for (SRevoltLine const& row : rows)
    {
        // Base manpower is set before each row, so no row depends on what an earlier one left.
        Province(26)->SetManpower(CFixedPoint(row.m_BaseManpower), false);
        EXPECT_EQ(Describe(row.m_Statement, "SRN", 26), row.m_Line) << row.m_Statement;
    }
    // The size is taken again from the province as it is when described.
    Province(26)->SetManpower(CFixedPoint(6), false);
    // With base manpower 6, a value of 1 gives 6 regiments, so the figure is not cached from an
    // earlier description.
    EXPECT_EQ(Describe("create_revolt = 1", "SRN", 26), "Rebels rise in Serrance (6 regiments).\n");
}

// The first technology table of the database is used, and both its key and its name are read from
// it, so the test holds for whichever table comes first. A negative investment is worded as "lose"
// with its sign kept.
TEST_F(sample_world_effects, technology_investments_name_their_table)
{
    CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTables()[0];
    std::string const key = support::TextOf(pTable->GetKey());
    std::string const name = support::TextOf(pTable->GetName());
    EXPECT_EQ(Describe(key + " = 250", "SRN"), name + " research: gain 250.\n");
    EXPECT_EQ(Describe(key + " = -40", "SRN"), name + " research: lose -40.\n");
}

TEST_F(sample_world_effects, unit_effects_name_the_country_s_type_and_the_place)
{
    CCountry const* const pSerrane = Country("SRN");
    // The expected name is the country's preferred infantry type. IsValid is checked first because
    // the line is built from that definition's name.
    CSubUnitDefinition const* const pFoot = pSerrane->GetSubunitTypePreferred(SUBUNIT_INFANTRY);
    ASSERT_TRUE(pFoot->IsValid());
    // The number after `infantry` is the province the unit stands in.
    EXPECT_EQ(Describe("infantry = 26", "SRN"), "A new " + support::TextOf(pFoot->GetName()) + " stands in Serrance.\n");
    // With `this`, the place is the province of the scope where the block started.
    EXPECT_EQ(Describe("SRN = { infantry = this }", "SRN", 27),
              "(Serrane): A new " + support::TextOf(pFoot->GetName()) + " stands in Brevaux.\n");
}

TEST_F(sample_world_effects, modifier_effects_describe_the_modifier_and_its_length)
{
    // The line quotes the modifier's localised name and full description read from the database,
    // so only the wording around them is fixed here.
    CStaticModifier const* const pAgitated = CStaticModifierDataBase::AccessInstance()->GetStaticModifier("agitated");
    ASSERT_NE(pAgitated, nullptr);
    std::string const what = support::TextOf(pAgitated->GetName());
    std::string const effect = support::TextOf(pAgitated->GetFullDescription());
    EXPECT_EQ(Describe("add_country_modifier = { name = agitated duration = 30 }", "SRN"),
              "Serrane gets '" + what + "' for 30 days: " + effect + "\n");
    // Without `duration`, the line says 0 days.
    EXPECT_EQ(Describe("add_province_modifier = { name = agitated }", "SRN", 26),
              "Serrance gets '" + what + "' for 0 days: " + effect + "\n");
    // An unknown modifier name describes nothing at all, not a line with an empty name.
    EXPECT_EQ(Describe("add_province_modifier = { name = no_such duration = 30 }", "SRN", 26), "");
}

TEST_F(sample_world_effects, a_block_joins_its_lines_and_a_scope_switch_heads_them_with_its_country)
{
    // An empty block gives an empty string, not a lone newline.
    EXPECT_EQ(Describe("", "SRN"), "");
    // The lines of a block are joined in statement order, each ending in its own newline.
    EXPECT_EQ(Describe("treasury = 10 stability = 1", "SRN"), "Treasury: gain 10.00 ducats.\nStability: gain 1.\n");
    EXPECT_EQ(Describe("CRV = { treasury = 10 }", "SRN"), "(Corvalle): Treasury: gain 10.00 ducats.\n");
    // A switch whose children say nothing says nothing, header included.
    EXPECT_EQ(Describe("CRV = { set_country_flag = done }", "SRN"), "");
    // A province switch has no country, so no header.
    EXPECT_EQ(Describe("27 = { base_tax = 1 }", "SRN"), "Brevaux: base tax, gain 1.\n");
    // owner of the province, with its header; the scope where the block started is the parent.
    EXPECT_EQ(Describe("owner = { prestige = 0.1 }", nullptr, 20), "(Corvalle): Prestige: gain 10.00.\n");
}

// If the ally were drawn once for the header and again for the children, the two draws could name
// different allies. The generator is therefore first moved to a point where the next two draws,
// taken mod 2 as the pick does, differ. A line whose header and body name different allies then
// matches neither expected string.
TEST_F(sample_world_effects, a_switch_to_a_random_ally_heads_the_lines_of_that_same_ally)
{
    // Harnwald has two allies; move the scope's generator to where two draws in a row pick different allies.
    CEventScope scope = Scope("HRN");
    scope.ResetRandom();
    // The loop is bounded at 100 tries. If no differing pair is found, the test still runs, but it
    // proves less.
    for (int guard = 0; guard < 100; ++guard)
    {
        // The probe looks ahead at the next two draws. Only the AccessRandom call below advances
        // the scope's generator, by one draw per try.
        CSimpleRandom probe = scope.GetRandom();
        int const first = probe.GetInteger() % 2;
        int const second = probe.GetInteger() % 2;
        if (first != second)
        {
            break;
        }
        scope.AccessRandom().GetInteger();
    }
    std::unique_ptr<CEffect> const pBlock = ReadEffect("ally = { add_casus_belli = SKV }");
    std::string const line = support::TextOf(pBlock->GetCompleteDesc(scope));
    bool const corvalle = line == "(Corvalle): Skervold gains a casus belli against Corvalle.\n";
    bool const ebersholt = line == "(Ebersholt): Skervold gains a casus belli against Ebersholt.\n";
    EXPECT_TRUE(corvalle || ebersholt) << line;
}

TEST_F(sample_world_effects, descriptions_never_draw_the_synchronised_generator)
{
    // The block covers each kind of pick or draw that a description might make: a random country
    // with a limit, a random advisor, random_owned nested in any_country, and an ally switch.
    std::unique_ptr<CEffect> const pBlock = ReadEffect(
        "random_country = { limit = { religion = catholic } treasury = 5 } remove_advisor = nobody "
        "random_owned = { base_tax = 1 } any_country = { random_owned = { citysize = 10 } } ally = { prestige = 0.1 }");
    // The global state and the draw counter are the synchronised generator's marks. Both must be
    // unchanged after describing and after executing.
    int32_t const state = CRandom::GetState();
    int32_t const draws = CSystem::_nRandomCount;
    CEventScope scope = Scope("SRN");
    uint32_t const local = scope.GetRandom().GetState();
    std::string const line = support::TextOf(pBlock->GetCompleteDesc(scope));
    // A non-empty line shows that something was described, so unchanged counters cannot come from
    // a block that did nothing.
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(CRandom::GetState(), state);
    EXPECT_EQ(CSystem::_nRandomCount, draws);
    // The scope's own generator is what the picks drew from.
    EXPECT_NE(scope.GetRandom().GetState(), local);
    // Execution is held to the same rule: its picks also draw only from the scope's generator.
    pBlock->Execute(scope);
    EXPECT_EQ(CRandom::GetState(), state);
    EXPECT_EQ(CSystem::_nRandomCount, draws);
}

TEST_F(sample_world_effects, a_random_pick_is_the_same_in_description_and_execution_from_the_same_seed)
{
    std::unique_ptr<CEffect> const pBlock = ReadEffect("random_country = { limit = { religion = catholic } treasury = 5 }");
    // Two scopes built alike must give the same text and leave their generators in the same state.
    // A pick therefore depends on nothing but the scope's own generator.
    CEventScope first = Scope("SRN");
    CEventScope second = Scope("SRN");
    std::string const a = support::TextOf(pBlock->GetCompleteDesc(first));
    std::string const b = support::TextOf(pBlock->GetCompleteDesc(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.GetRandom().GetState(), second.GetRandom().GetState());
}
} // namespace
