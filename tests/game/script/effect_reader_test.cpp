// The effect reader: which effect each statement makes, the fall-backs, the values taken, and what bad statements leave behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/script/effect.h"
#include "game/script/effect_country.h"
#include "game/script/effect_diplomatic.h"
#include "game/script/effect_modifier.h"
#include "game/script/effect_numeric.h"
#include "game/script/effect_province.h"
#include "game/script/effect_targets.h"
#include "game/script/effect_units.h"
#include "effectfixture.h"

namespace
{
using effecttest::sample_world_effects;

// Returns true when the effect's dynamic type is T or a class derived from T, so a row passes for
// any subclass of its class as well; its signature matches SKeywordRow::m_pIsClass, which lets
// each row store the check for its class as a plain function pointer.
template<class T>
bool Is(CEffect const* pEffect)
{
    return dynamic_cast<T const*>(pEffect) != nullptr;
}

// Pairs a one-statement script with the check its single resulting effect must pass.
struct SKeywordRow
{
    char const* m_Statement;
    bool (*m_pIsClass)(CEffect const*);
};

// Each statement is read on its own and must give exactly one effect; the values are chosen so the
// statement is well formed for its keyword, and "26" is a province number the fixture accepts. The
// last rows need no keyword: a policy name gives a policy effect, while a country tag, a province
// number, or owner, this or capital_scope with a block all give a scope switch.
SKeywordRow const KEYWORD_ROWS[] = {
    { "add_accepted_culture = harnic", &Is<CAddAcceptedCultureEffect> },
    { "add_building = temple", &Is<CAddBuildingEffect> },
    { "add_casus_belli = CRV", &Is<CReversedCasusBelliEffect> },
    { "add_core = 26", &Is<CAddCoreEffect> },
    { "add_country_modifier = { name = agitated duration = 30 }", &Is<CAddCountryModifierEffect> },
    { "add_idea = steady_hand", &Is<CAddIdeaEffect> },
    { "add_province_modifier = { name = agitated duration = 30 }", &Is<CAddProvinceModifierEffect> },
    { "any_country = { treasury = 1 }", &Is<CAnyCountryEffect> },
    { "any_neighbor_province = { base_tax = 1 }", &Is<CAnyNeighborProvinceEffect> },
    { "army_tradition = 0.1", &Is<CArmyTraditionEffect> },
    { "artillery = 26", &Is<CArtilleryEffect> },
    { "badboy = 1", &Is<CBadboyEffect> },
    { "base_tax = 1", &Is<CBaseTaxEffect> },
    { "big_ship = 26", &Is<CBigShipEffect> },
    { "capital = 26", &Is<CCapitalEffect> },
    { "casus_belli = this", &Is<CCasusBelliEffect> },
    { "cavalry = 26", &Is<CCavalryEffect> },
    { "change_controller = SRN", &Is<CChangeControllerEffect> },
    { "change_manpower = 1", &Is<CChangeManpowerEffect> },
    { "change_siege = 2", &Is<CChangeSiegeEffect> },
    { "change_tag = CRV", &Is<CChangeTagEffect> },
    { "citysize = 100", &Is<CCitySizeEffect> },
    { "clr_country_flag = done", &Is<CClrCountryFlagEffect> },
    { "clr_province_flag = done", &Is<CClrProvinceFlagEffect> },
    { "colonists = 1", &Is<CColonistsEffect> },
    { "cot = yes", &Is<CCoTEffect> },
    { "create_native = 1", &Is<CCreateNativeEffect> },
    { "create_revolt = 1", &Is<CCreateRevoltEffect> },
    { "culture = harnic", &Is<CProvinceCultureEffect> },
    { "diplomats = 1", &Is<CDiplomatsEffect> },
    { "discover = yes", &Is<CDiscoverEffect> },
    { "elector = yes", &Is<CElectorEffect> },
    { "enable_religion = kindled", &Is<CEnableReligionEffect> },
    { "galley = 26", &Is<CGalleyEffect> },
    { "government = burgher_republic", &Is<CGovernmentEffect> },
    { "hre = no", &Is<CHREEffect> },
    { "infantry = 26", &Is<CInfantryEffect> },
    { "inherit = emperor", &Is<CInheritEffect> },
    { "inflation = 0.1", &Is<CInflationEffect> },
    { "light_ship = 26", &Is<CLightShipEffect> },
    { "loan_size = 100", &Is<CLoanSizeEffect> },
    { "manpower = 1", &Is<CManpowerEffect> },
    { "merchants = 1", &Is<CMerchantsEffect> },
    { "missionaries = 1", &Is<CMissionariesEffect> },
    { "native_ferocity = 1", &Is<CNativeFerocityEffect> },
    { "native_hostileness = 1", &Is<CNativeHostilenessEffect> },
    { "native_size = 1", &Is<CNativeSizeEffect> },
    { "navy_tradition = 0.1", &Is<CNavyTraditionEffect> },
    { "prestige = 0.1", &Is<CPrestigeEffect> },
    { "primary_culture = harnic", &Is<CPrimaryCultureEffect> },
    { "random_country = { treasury = 1 }", &Is<CRandomCountryEffect> },
    { "random_neighbor_province = { base_tax = 1 }", &Is<CRandomNeighborProvinceEffect> },
    { "random_owned = { base_tax = 1 }", &Is<CRandomOwnedEffect> },
    { "relation = { who = CRV value = -50 }", &Is<CRelationEffect> },
    { "religion = embrite", &Is<CReligionEffect> },
    { "remove_accepted_culture = brevish", &Is<CRemAcceptedCultureEffect> },
    { "remove_advisor = coin_warden", &Is<CRemoveAdvisorEffect> },
    { "remove_building = temple", &Is<CRemoveBuildingEffect> },
    { "remove_core = 26", &Is<CRemCoreEffect> },
    { "remove_idea = steady_hand", &Is<CRemIdeaEffect> },
    { "secede_province = CRV", &Is<CSecedeProvinceEffect> },
    { "set_country_flag = done", &Is<CSetCountryFlagEffect> },
    { "set_province_flag = done", &Is<CSetProvinceFlagEffect> },
    { "spies = 1", &Is<CSpiesEffect> },
    { "stability = 1", &Is<CStabilityEffect> },
    { "technology_group = northmarch", &Is<CTechnologyGroupEffect> },
    { "trade_goods = wine", &Is<CTradeGoodsEffect> },
    { "transport = 26", &Is<CTransportEffect> },
    { "treasury = 1", &Is<CTreasuryEffect> },
    { "war_exhaustion = 1", &Is<CWarexhaustionEffect> },
    // Keywords are matched whatever their case.
    { "TREASURY = 1", &Is<CTreasuryEffect> },
    // The fall-backs: a policy, a technology table, a scope switch.
    { "crown_estates = 1", &Is<CPolicyEffect> },
    { "SRN = { treasury = 1 }", &Is<CContextEffect> },
    { "26 = { base_tax = 1 }", &Is<CContextEffect> },
    { "owner = { treasury = 1 }", &Is<CContextEffect> },
    { "this = { treasury = 1 }", &Is<CContextEffect> },
    { "capital_scope = { base_tax = 1 }", &Is<CContextEffect> },
};

// The error check runs once after the loop over every row, so a single row logging an effect error
// anywhere fails the test.
TEST_F(sample_world_effects, every_statement_makes_the_effect_of_its_keyword_and_nothing_else)
{
    for (SKeywordRow const& row : KEYWORD_ROWS)
    {
        std::unique_ptr<CEffect> const pBlock = ReadEffect(row.m_Statement);
        // ASSERT rather than EXPECT, because GetHead() is dereferenced on the next line and must
        // not be used when the block came back empty; the failing statement is streamed so the
        // report names the row.
        ASSERT_EQ(pBlock->GetCount(), 1) << row.m_Statement;
        EXPECT_TRUE(row.m_pIsClass(*pBlock->GetHead())) << row.m_Statement;
    }
    EXPECT_EQ(ErrorLines("effect"), 0);
}

// The first table of the technology database is used, so the test follows whatever tables the
// sample world defines; e.g. with a table keyed land_tech the statement is "land_tech = 250".
TEST_F(sample_world_effects, a_technology_table_name_makes_an_investment_in_that_table)
{
    CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance();
    // Guards the [0] index below, which on an empty list would read past the end.
    ASSERT_FALSE(pTechnology->GetTables().empty());
    CTechnologyTable const* const pTable = pTechnology->GetTables()[0];
    std::unique_ptr<CEffect> const pBlock = ReadEffect(pTable->GetKey().GetCharPtr() + std::string(" = 250"));
    ASSERT_EQ(pBlock->GetCount(), 1);
    auto const* const pInvestment = dynamic_cast<CTechnologyInvestmentEffect const*>(*pBlock->GetHead());
    ASSERT_NE(pInvestment, nullptr);
    // Compared by pointer: the effect must hold the database's own table object, not an equal one.
    EXPECT_EQ(pInvestment->GetTable(), pTable);
    EXPECT_EQ(pInvestment->GetInt(), 250);
}

TEST_F(sample_world_effects, blocks_nest_and_keep_their_order)
{
    // Expected shape: the outer block holds treasury, the SRN switch and stability (3); the SRN
    // switch holds prestige and the 26 switch (2); the 26 switch holds base_tax and citysize (2).
    std::unique_ptr<CEffect> const pBlock =
        ReadEffect("treasury = 1 SRN = { prestige = 0.1 26 = { base_tax = 1 citysize = 5 } } stability = 1");
    ASSERT_EQ(pBlock->GetCount(), 3);
    auto it = pBlock->begin();
    EXPECT_TRUE(Is<CTreasuryEffect>(*it));
    ++it;
    CEffect const* const pSwitch = *it;
    ASSERT_TRUE(Is<CContextEffect>(pSwitch));
    ASSERT_EQ(pSwitch->GetCount(), 2);
    // Incrementing begin() once skips prestige and lands on the nested 26 switch.
    CEffect const* const pInner = *(++pSwitch->begin());
    ASSERT_TRUE(Is<CContextEffect>(pInner));
    EXPECT_EQ(pInner->GetCount(), 2);
    ++it;
    EXPECT_TRUE(Is<CStabilityEffect>(*it));
}

// What a bad statement leaves: the line logged, and the statements after it read as written.
struct SBadRow
{
    char const* m_Text;
    char const* m_LoggedLine;
    // Always 2 in these rows: only treasury and stability may survive, whatever the bad statement
    // held.
    int m_nChildren; // of the block: the statement before and after the bad one
};

// Each bad statement sits between treasury and stability, so the test can tell that reading
// resumed after it. Rows whose bad value is a block also check that the statements inside it are
// dropped: none of them may appear among the enclosing block's children, which would raise the
// count above 2.
SBadRow const BAD_ROWS[] = {
    // A word that names nothing, with a plain value.
    { "treasury = 1 nonsense = 5 stability = 1", "Unknown effect-type 'nonsense' in ", 2 },
    // ... and with a block: the whole block is passed over, none of it reaches the enclosing block.
    { "treasury = 1 nonsense = { prestige = 1 base_tax = 2 } stability = 1", "Unknown effect-type 'nonsense' in ", 2 },
    // A tag is a scope switch only with a block.
    { "treasury = 1 SRN = 5 stability = 1", "Unknown effect-type 'SRN' in ", 2 },
    // A tag that no country has.
    { "treasury = 1 ZZZ = { prestige = 1 } stability = 1", "Unknown effect-type 'ZZZ' in ", 2 },
    // A value effect written with a block, and a block effect written with a value.
    { "treasury = 1 prestige = { treasury = 5 } stability = 1", "Effect 'prestige' written with the wrong form of value in ",
      2 },
    { "treasury = 1 add_country_modifier = agitated stability = 1",
      "Effect 'add_country_modifier' written with the wrong form of value in ", 2 },
    // A policy or a technology table takes a number, not a block.
    { "treasury = 1 crown_estates = { treasury = 5 } stability = 1",
      "Effect 'crown_estates' written with the wrong form of value in ", 2 },
    { "treasury = 1 land_tech = { treasury = 5 } stability = 1", "Effect 'land_tech' written with the wrong form of value in ",
      2 },
    // Effects that name a country, written with a block.
    { "treasury = 1 war = { CRV = yes } stability = 1", "Effect 'war' written with the wrong form of value in ", 2 },
    { "treasury = 1 release = { BRV = yes } stability = 1", "Effect 'release' written with the wrong form of value in ",
      2 },
    { "treasury = 1 create_pirate = { treasury = 5 } stability = 1",
      "Effect 'create_pirate' written with the wrong form of value in ", 2 },
    // Effects that take a number, written with a block.
    { "treasury = 1 change_siege = { treasury = 5 } stability = 1",
      "Effect 'change_siege' written with the wrong form of value in ", 2 },
    { "treasury = 1 create_revolt = { treasury = 5 } stability = 1",
      "Effect 'create_revolt' written with the wrong form of value in ", 2 },
};

TEST_F(sample_world_effects, a_bad_statement_is_logged_and_leaves_the_rest_of_the_block_as_written)
{
    for (SBadRow const& row : BAD_ROWS)
    {
        // Cleared per row, so the line count below belongs to this row alone.
        m_Lines.clear();
        std::unique_ptr<CEffect> const pBlock = ReadEffect(row.m_Text);
        EXPECT_EQ(pBlock->GetCount(), row.m_nChildren) << row.m_Text;
        // An effect the game cannot run yet is no error of the data: a setup line.
        bool const unbuilt = std::string(row.m_LoggedLine).find("not available yet") != std::string::npos;
        // The expected message decides the log category: a text containing "not available yet" is
        // looked for under GameSetup, any other under GameError.
        int const category = unbuilt ? GameSetup.GetKey() : GameError.GetKey();
        // Exactly one line of that category must match, so the bad statement is reported once.
        EXPECT_EQ(support::CountLines(m_Lines, category, row.m_LoggedLine), 1) << row.m_Text;
        // Stops the test before GetHead() and GetTail() are checked on a block too short for them
        // to name two different effects.
        ASSERT_GE(pBlock->GetCount(), 2);
        EXPECT_TRUE(Is<CTreasuryEffect>(*pBlock->GetHead())) << row.m_Text;
        EXPECT_TRUE(Is<CStabilityEffect>(*pBlock->GetTail())) << row.m_Text;
    }
}

// Every listed statement must log exactly one "does not exist in " error while it is being read,
// before anything runs; the last read shows that valid numbers and "this" log none.
TEST_F(sample_world_effects, province_numbers_are_checked_when_the_block_is_read)
{
    // The province count itself, which the test expects to lie outside the valid numbers; e.g.
    // with 500 provinces the statements become "add_core = 500", "infantry = 500" and so on.
    int32_t const past = static_cast<int32_t>(m_pGame->GetProvinces().size());
    std::string const bad = std::to_string(past);
    // Covers the out-of-range number as a plain value, as a unit location, as a capital, as the
    // key of a scope switch, and a negative number.
    for (std::string const& text : std::vector<std::string>{ "add_core = " + bad, "infantry = " + bad, "capital = " + bad,
                                     std::string("remove_core = -3"), bad + " = { base_tax = 1 }" })
    {
        m_Lines.clear();
        std::unique_ptr<CEffect> const pBlock = ReadEffect(text);
        EXPECT_EQ(ErrorLines("does not exist in "), 1) << text;
    }
    m_Lines.clear();
    std::unique_ptr<CEffect> const pGood = ReadEffect("add_core = 26 infantry = this 26 = { base_tax = 1 }");
    EXPECT_EQ(ErrorLines("does not exist"), 0);
}

TEST_F(sample_world_effects, values_are_taken_as_their_base_reads_them)
{
    struct SValueRow
    {
        char const* m_Statement;
        // Fixed point with three decimals: 1.9 is stored as 1900.
        int32_t m_nRaw; // thousandths
    } const rows[] = {
        { "treasury = 1.9", 1900 },  { "treasury = -0.25", -250 }, { "treasury = 2.0005", 2000 },
        { "treasury = this", 0 },    { "treasury = word", 0 },     { "stability = 1.9", 1000 },
        { "stability = -1.5", -1000 }, { "stability = word", 0 },   { "stability = this", 0 },
    };
    for (auto const& row : rows)
    {
        std::unique_ptr<CEffect> const pBlock = ReadEffect(row.m_Statement);
        ASSERT_EQ(pBlock->GetCount(), 1);
        CEffect const* const pEffect = *pBlock->GetHead();
        // Left default-constructed when the effect is neither kind below, and compared in that
        // state.
        CFixedPoint value;
        // The effect's base class decides how the text was read, so the value is fetched through
        // whichever base the effect has.
        if (auto const* pValue = dynamic_cast<CValueEffect const*>(pEffect))
        {
            value = pValue->GetValue();
        }
        else if (auto const* pInt = dynamic_cast<CIntEffect const*>(pEffect))
        {
            value = pInt->GetValue();
        }
        EXPECT_EQ(value.GetUnderlyingValue(), row.m_nRaw) << row.m_Statement;
    }
    // For a unit effect, "this" is kept as a flag on the effect rather than read as a number.
    std::unique_ptr<CEffect> const pThis = ReadEffect("infantry = this");
    EXPECT_TRUE((*pThis->GetHead())->IsThis());

    struct SBoolRow
    {
        char const* m_Statement;
        bool m_bYes;
    } const bools[] = { { "cot = yes", true }, { "cot = YES", true }, { "cot = no", false },
                        { "cot = 1", false }, { "cot = maybe", false } };
    for (auto const& row : bools)
    {
        std::unique_ptr<CEffect> const pBlock = ReadEffect(row.m_Statement);
        auto const* const pBool = dynamic_cast<CBoolEffect const*>(*pBlock->GetHead());
        ASSERT_NE(pBool, nullptr);
        EXPECT_EQ(pBool->GetYes(), row.m_bYes) << row.m_Statement;
    }
}

TEST_F(sample_world_effects, names_resolve_once_when_read_and_unknown_names_keep_nothing)
{
    // Six statements in, six effects out: names that match nothing still give an effect, holding
    // an empty result instead of being dropped.
    std::unique_ptr<CEffect> const pBlock = ReadEffect(
        "religion = embrite religion = nowhere set_country_flag = \"Mixed Case\" change_tag = QQQ "
        "remove_advisor = nobody add_country_modifier = { name = no_such duration = 5 }");
    ASSERT_EQ(pBlock->GetCount(), 6);
    auto it = pBlock->begin();
    EXPECT_NE(dynamic_cast<CReligionEffect const*>(*it)->GetReligion(), nullptr);
    ++it;
    EXPECT_EQ(dynamic_cast<CReligionEffect const*>(*it)->GetReligion(), nullptr);
    ++it;
    // The quotes are removed and the flag name keeps its original case.
    EXPECT_EQ(support::TextOf(dynamic_cast<CFlagEffect const*>(*it)->GetFlagName()), "Mixed Case");
    ++it;
    // A tag no country has leaves the new tag with ID 0.
    EXPECT_EQ(dynamic_cast<CChangeTagEffect const*>(*it)->GetNewTag().GetID(), 0);
    ++it;
    // Skips the remove_advisor effect; only its presence is counted.
    ++it;
    auto const* const pModifier = dynamic_cast<CAddModifierEffect const*>(*it);
    EXPECT_EQ(pModifier->GetModifier(), nullptr);
    // The duration is still read when the modifier name fails, and the failure is logged once as
    // an unknown modifier.
    EXPECT_EQ(pModifier->GetDuration(), 5);
    EXPECT_EQ(ErrorLines("Unknown modifier-type 'no_such'."), 1);
}

TEST_F(sample_world_effects, limits_add_up_and_the_rest_of_the_block_is_the_children)
{
    // Both limit blocks merge into the effect's one limit, with two children; treasury and
    // prestige, though split by a limit, become the effect's two children.
    std::unique_ptr<CEffect> const pBlock =
        ReadEffect("any_country = { limit = { religion = catholic } treasury = 1 limit = { tag = SRN } prestige = 0.1 }");
    auto const* const pAny = dynamic_cast<CMultipleTargetEffect const*>(*pBlock->GetHead());
    ASSERT_NE(pAny, nullptr);
    EXPECT_EQ(pAny->GetLimit().GetNoOfChildren(), 2);
    EXPECT_EQ(pAny->GetCount(), 2);
}
} // namespace

namespace
{
TEST_F(sample_world_effects, blocks_nested_past_the_reader_s_depth_are_passed_over_without_failing)
{
    std::string text;
    // Deep enough that the test expects the innermost treasury statement to lie beyond what the
    // reader follows.
    int const depth = 3000;
    for (int i = 0; i < depth; ++i)
    {
        text += "SRN = { ";
    }
    text += "treasury = 1 ";
    for (int i = 0; i < depth; ++i)
    {
        text += "} ";
    }
    text += "stability = 1";
    std::unique_ptr<CEffect> const pBlock = ReadEffect(text);
    // Two children: the outermost SRN switch and stability; reading must neither fail nor lose the
    // statement after the deep nesting.
    ASSERT_EQ(pBlock->GetCount(), 2);
    EXPECT_TRUE(Is<CStabilityEffect>(*pBlock->GetTail()));
    CEventScope scope = Scope("SRN");
    // Taken before running, so any change made by the nested treasury statement would show in the
    // comparison below.
    CFixedPoint const treasury = Country("SRN")->GetTreasury();
    // Describing and running both walk the nested switches that were kept, so neither may fail on
    // what the reader left of the deep nesting.
    pBlock->GetCompleteDesc(scope);
    pBlock->Execute(scope);
    // The innermost statement lay past the depth the reader follows.
    EXPECT_EQ(Country("SRN")->GetTreasury(), treasury);
}
} // namespace
