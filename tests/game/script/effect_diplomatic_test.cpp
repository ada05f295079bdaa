// The effects between two countries and those of the empire: the second country named, what changes and the lines.
#include <gtest/gtest.h>

#include <string>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/script/effect_diplomatic.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"
#include "effectfixture.h"

namespace
{
using effecttest::sample_world_effects;

// True only when pCountry holds a relation record towards other and that record has a casus belli.
// A missing record counts as no claim.
bool HasClaimOn(CCountry const* pCountry, CCountryTag const& other)
{
    CDiplomacyStatus const* const pStatus = pCountry->GetRelation(other);
    return pStatus != nullptr && pStatus->HasCasusBelli();
}

// The two effects point opposite ways. `add_casus_belli = X` gives X a claim on the scope's
// country, while `casus_belli = X` gives the scope's country a claim on X. Both countries start
// without a claim, so each step shows exactly one new claim.
TEST_F(sample_world_effects, casus_belli_runs_one_way_and_add_casus_belli_the_other)
{
    CCountry const* const pSerrane = Country("SRN");
    CCountry const* const pSkervold = Country("SKV");
    ASSERT_FALSE(HasClaimOn(pSerrane, Tag("SKV")));
    ASSERT_FALSE(HasClaimOn(pSkervold, Tag("SRN")));
    // In Serrane's event, switched to Skervold: `this` is Serrane.
    Run("SKV = { add_casus_belli = this }", "SRN");
    // Only Serrane gained, so add_casus_belli did not also set the reverse claim.
    EXPECT_TRUE(HasClaimOn(pSerrane, Tag("SKV")));
    EXPECT_FALSE(HasClaimOn(pSkervold, Tag("SRN")));
    Run("SKV = { casus_belli = this }", "SRN");
    EXPECT_TRUE(HasClaimOn(pSkervold, Tag("SRN")));
}

TEST_F(sample_world_effects, this_in_a_province_scope_names_the_owner_of_the_province)
{
    // A block started in province 44 (Qeshar's) without a country: `this` is Qeshar.
    CCountry const* const pSkervold = Country("SKV");
    ASSERT_FALSE(HasClaimOn(pSkervold, Tag("QSH")));
    // With no tag, `this` falls back to the owner of province 44, so Skervold gains a claim on
    // Qeshar.
    Run("SKV = { casus_belli = this }", nullptr, 44);
    EXPECT_TRUE(HasClaimOn(pSkervold, Tag("QSH")));
}

TEST_F(sample_world_effects, a_target_that_names_no_country_changes_nothing)
{
    // Every statement names a tag that exists nowhere. The run must complete, and the checks below
    // confirm that secede_province and inherit left the owner and the country as they were.
    Run("casus_belli = QQQ add_casus_belli = QQQ inherit = QQQ relation = { who = QQQ value = 50 } "
        "casus_belli = this",
        "SRN");
    Run("secede_province = QQQ", "SRN", 26);
    EXPECT_EQ(Province(26)->GetOwner(), Tag("SRN"));
    EXPECT_TRUE(Country("SRN")->Exists());
}

TEST_F(sample_world_effects, relation_moves_the_target_s_value_and_sets_both_sides_to_it)
{
    CCountry* const pSerrane = Country("SRN");
    CCountry* const pSkervold = Country("SKV");
    CFixedPoint const before = pSerrane->GetRelation(Tag("SKV"))->GetValue();
    // The start must lie above -150 so that the first -50 stays clear of the -200 floor and is
    // seen as a plain subtraction.
    ASSERT_GT(before, CFixedPoint(-150));
    // From Skervold's scope, `who = this` is Serrane: Serrane's value towards Skervold moves, and Skervold takes it.
    Run("SKV = { relation = { who = this value = -50 } }", "SRN");
    // The target's value towards the scope's country moves, and the scope's country is then set to
    // the same figure, so both sides match.
    EXPECT_EQ(pSerrane->GetRelation(Tag("SKV"))->GetValue(), before - CFixedPoint(50));
    EXPECT_EQ(pSkervold->GetRelation(Tag("SRN"))->GetValue(), before - CFixedPoint(50));
    // -500 from a value above -200 clamps at -200 on both sides, not at the raw sum.
    Run("relation = { who = SKV value = -500 }", "SRN");
    EXPECT_EQ(pSkervold->GetRelation(Tag("SRN"))->GetValue(), CFixedPoint(-200));
    EXPECT_EQ(pSerrane->GetRelation(Tag("SKV"))->GetValue(), CFixedPoint(-200));
}

TEST_F(sample_world_effects, inherit_takes_the_target_s_provinces)
{
    ASSERT_EQ(Province(44)->GetOwner(), Tag("QSH"));
    // Qeshar's province 44 must move to the heir VSR.
    Run("inherit = QSH", "VSR");
    EXPECT_EQ(Province(44)->GetOwner(), Tag("VSR"));
}

TEST_F(sample_world_effects, secede_province_hands_the_province_to_the_target)
{
    // A seceded province changes both its owner and its controller to the target.
    Run("secede_province = CRV", "SRN", 27);
    EXPECT_EQ(Province(27)->GetOwner(), Tag("CRV"));
    EXPECT_EQ(Province(27)->GetController(), Tag("CRV"));
    // The emperor is Harnwald.
    Run("secede_province = emperor", "SRN", 26);
    EXPECT_EQ(Province(26)->GetOwner(), Tag("HRN"));
}

TEST_F(sample_world_effects, empire_effects_change_members_and_electors)
{
    CProvince* const pBrevaux = Province(27);
    ASSERT_FALSE(pBrevaux->IsInEmpire());
    Run("hre = yes", "SRN", 27);
    EXPECT_TRUE(pBrevaux->IsInEmpire());
    Run("hre = no", "SRN", 27);
    EXPECT_FALSE(pBrevaux->IsInEmpire());
    // The empire is read through a reference taken once, so the later checks see the state each
    // Run leaves.
    CEmpire const& empire = m_pGame->AccessEmpire();
    ASSERT_FALSE(empire.IsElector(Tag("SRN")));
    Run("elector = yes", "SRN");
    EXPECT_TRUE(empire.IsElector(Tag("SRN")));
    Run("elector = no", "SRN");
    EXPECT_FALSE(empire.IsElector(Tag("SRN")));
}

// Each diplomatic line names both sides where two countries take part. Only the wording is fixed:
// the countries come from the target and the scope.
TEST_F(sample_world_effects, effects_between_countries_describe_both_sides)
{
    EXPECT_EQ(Describe("casus_belli = CRV", "SRN"), "A casus belli against Corvalle is gained.\n");
    EXPECT_EQ(Describe("add_casus_belli = CRV", "SRN"), "Corvalle gains a casus belli against Serrane.\n");
    EXPECT_EQ(Describe("add_casus_belli = emperor", "SRN"), "Harnwald gains a casus belli against Serrane.\n");
    EXPECT_EQ(Describe("relation = { who = CRV value = -50 }", "SRN"), "Relations of Corvalle with Serrane: -50.\n");
    EXPECT_EQ(Describe("inherit = CRV", "SRN"), "Corvalle is inherited.\n");
    EXPECT_EQ(Describe("secede_province = CRV", "SRN", 27), "Brevaux passes to Corvalle.\n");
    EXPECT_EQ(Describe("hre = yes", "SRN", 27), "Brevaux joins the empire.\n");
    EXPECT_EQ(Describe("hre = no", "SRN", 27), "Brevaux leaves the empire.\n");
    EXPECT_EQ(Describe("elector = yes", "SRN"), "The country becomes an elector of the empire.\n");
    EXPECT_EQ(Describe("elector = no", "SRN"), "The country is no longer an elector of the empire.\n");
}
} // namespace
