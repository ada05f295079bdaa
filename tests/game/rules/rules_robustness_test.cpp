// Hostile input for every rule database reader: truncated, garbage, huge numbers, deep nesting and mutations of
// valid files; none may fault, and every lookup stays inside the database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/fuzzfixture.h"
#include "engine/text/textdatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "rulesfixture.h"

namespace
{
// Records inside named groups, with colors, conversion lists, dates and nested scopes, in the
// shape the religion and culture texts of the sample world use; it is one of the two seeds for the
// mutations.
char const VALID_GROUPED[] = "christian = { catholic = { color = { 230 210 90 } allowed_conversion = { embrite } "
                             "papacy = yes country = { missionaries = 0.25 } date = 1520.1.1 } embrite = { } }\n"
                             "voyage = { charter = { may_explore = yes colonists = 0.5 } }\n"
                             "vestric = { serranese corvallan }\n";

// Each line is one top-level record with keys for a different database, so every reader finds
// something it knows in the same bytes.
char const VALID_FLAT[] = "crown = { adm_efficiency = 8 allowed_conversion = { crown = 1.0 } "
                          "maximum_policy = { estates = 0 } royal_marriage = no trade_efficiency = 0.05 }\n"
                          "estates = { left_specific = { global_revolt_risk = -0.25 } right_specific = { diplomats = 0.1 } }\n"
                          "temple = { cost = 40 time = 6 prerequisites = { fort1 } manufactory = { grain } onmap = yes }\n"
                          "grain = { base_price = 2.0 war = 0.02 temple = 0.1 color = { 225 200 90 } goldtype = yes }\n"
                          "clans = { provinces = { 1 2 3 } unit = wl_foot_1 graphics = isquenic }\n"
                          "sow_unrest = { cost = 40 trigger = { not = { owned_by = this } } effect = { a = b } }\n";

// Opens depth blocks and never closes them; Nested("a", 2) gives "a = { a = { ", and the 4000-deep
// inputs feed every reader that depth of unclosed blocks.
std::string Nested(std::string const& key, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
    {
        text += key + " = { ";
    }
    return text;
}

// Each entry is fed to every reader: empty text, blocks cut off mid-value, numbers beyond 32 and
// 64 bits, values where blocks belong, stray braces, bytes that are not UTF-8, unclosed nesting
// 4000 deep at several levels, 100000 lone braces and prefixes of the valid texts. The
// control-byte string is built with an explicit length of 7 so that its leading NUL is kept; built
// from the pointer alone it would be empty.
std::vector<std::string> HostileInputs()
{
    return {
        "",
        "a = { b = { color = { 1 2",
        "a = { b = { cost = 99999999999999999999 time = -99999999999999999999 base_price = 2147483648 } }",
        "a = { provinces = { 99999999999 -2147483648 2147483647 x } adm_efficiency = 1e300 date = 99999.99.99 }",
        "a = 5 b = \"x\" c = { { { } } } d",
        "= = = } } } { { {",
        "a = { allowed_conversion = { x = { y = 2 } z } maximum_policy = { } minimum_policy = 7 }",
        "a = { left_specific = 3 right_specific = { { } } manufactory = x prerequisites = { { a } } }",
        "\xff\xfe\xfd = { \xff = { } } \"quoted name\" = { }",
        std::string("\x00\x01\x02 = \x7f", 7),
        Nested("a", 4000),
        "a = { " + Nested("b", 4000),
        "a = { b = { " + Nested("trigger", 4000),
        "a = { b = { " + Nested("country", 4000),
        std::string(100000, '{'),
        std::string(100000, '}'),
        std::string(VALID_GROUPED).substr(0, 40),
        std::string(VALID_FLAT).substr(0, 100),
    };
}

class rule_readers : public rulestest::rules_test
{
protected:
    // Installs a text database and a map of four provinces so that readers which name provinces or
    // text have them.
    void SetUp() override
    {
        rules_test::SetUp();
        CTextDatabase::SetInstance(new CTextDatabase());
        CMap::UninitialiseInstance();
        // Province ids 0 to 3 exist, so "provinces = { 1 2 3 }" hits real provinces while the
        // 11-digit and negative ids do not.
        for (int32_t id = 0; id < 4; ++id)
        {
            // The fixture keeps the templates and each province gets only a raw pointer. The
            // templates therefore have to outlive the map, which TearDown clears first.
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, true));
            CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(id, m_Templates.back().get()));
        }
    }
    void TearDown() override
    {
        CMap::UninitialiseInstance();
        rules_test::TearDown();
        CTextDatabase::SetInstance(nullptr);
    }

    // Every rule reader over the same bytes, in the loading order; then every record is looked up both ways.
    void ReadEverywhere(std::string const& input)
    {
        // Load drops any earlier instance first, so each input starts from an empty database.
        CPolicyDataBase& policies = rulestest::Load<CPolicyDataBase>(input);
        CCultureDataBase& cultures = rulestest::Load<CCultureDataBase>(input);
        CReligionDataBase& religions = rulestest::Load<CReligionDataBase>(input);
        CBuildingDataBase& buildings = rulestest::Load<CBuildingDataBase>(input);
        CTradeGoodsDataBase& goods = rulestest::Load<CTradeGoodsDataBase>(input);
        CGovernmentDataBase& governments = rulestest::Load<CGovernmentDataBase>(input);
        CIdeaDataBase& ideas = rulestest::Load<CIdeaDataBase>(input);
        CAdvisorTypeDataBase& advisors = rulestest::Load<CAdvisorTypeDataBase>(input);
        CNativeTypeDataBase& natives = rulestest::Load<CNativeTypeDataBase>(input);
        CSpyActionDataBase& spies = rulestest::Load<CSpyActionDataBase>(input);

        // Lookup by index must return the same record; a policy set to 99 is held at position 5.
        for (CPolicyDefinition const* pPolicy : policies.GetPolicies())
        {
            EXPECT_EQ(pPolicy, policies.GetPolicy(pPolicy->GetIndex()));
            CPolicy const slider(pPolicy, 99);
            EXPECT_EQ(5, slider.GetPosition());
        }
        for (CCultureGroup const* pGroup : cultures.GetGroups())
        {
            EXPECT_EQ(pGroup, cultures.GetGroups()[static_cast<size_t>(pGroup->GetIndex())]);
        }
        for (CReligion const* pReligion : religions.GetReligions())
        {
            EXPECT_EQ(pReligion, religions.GetReligion(pReligion->GetIndex()));
            // No religion may list itself as a conversion target.
            for (CReligion const* pTarget : pReligion->GetConversionList())
            {
                EXPECT_NE(pReligion, pTarget);
            }
        }
        for (CBuilding const* pBuilding : buildings.GetBuildings())
        {
            EXPECT_EQ(pBuilding, buildings.GetBuilding(pBuilding->GetIndex()));
            pBuilding->GetFullDescription();
        }
        for (CTradeGoods* pGoods : goods.GetAllTradeGoods())
        {
            EXPECT_EQ(pGoods, goods.GetTradeGoods(pGoods->GetIndex()));
            // Large production and the largest int32 demand go through the price calculation,
            // which must finish without fault.
            pGoods->AddTotalProduced(CFixedPoint(2147483));
            pGoods->CalculateSupplyAndDemand(INT32_MAX);
            pGoods->GetCurrentPrice();
        }
        for (CGovernment const* pGovernment : governments.GetGovernments())
        {
            EXPECT_EQ(pGovernment, governments.GetGovernment(pGovernment->GetIndex()));
            for (CGovernment const* pTarget : governments.GetGovernments())
            {
                // Every pair of governments, each government with itself included, is checked for
                // conversion.
                pGovernment->IsConversionAllowed(pTarget);
            }
            pGovernment->GetLimitApplied(INT32_MIN);
            pGovernment->GetFullDescription();
        }
        // The index limit is at least one above the number of ideas, and every idea's index falls
        // below it.
        EXPECT_LE(ideas.GetNumberOfIdeas() + 1, ideas.GetIndexLimit());
        for (CIdeaGroup const* pGroup : ideas.GetGroups())
        {
            for (CIdea const* pIdea : pGroup->GetIdeas())
            {
                EXPECT_LT(pIdea->GetIndex(), ideas.GetIndexLimit());
            }
        }
        // A random advisor type is found even for the empty input, where no advisor type was read.
        EXPECT_NE(nullptr, advisors.GetRandomAdvisorType(INT32_MIN));
        for (CNativeType const* pType : natives.GetNativeTypes())
        {
            EXPECT_EQ(pType, natives.GetNativeType(pType->GetIndex()));
        }
        for (std::unique_ptr<CProvinceTemplate> const& pTemplate : m_Templates)
        {
            // Each template holds a native type after the native reader runs, even when the input
            // gave it none.
            EXPECT_NE(nullptr, pTemplate->GetNativeType());
        }
        for (CSpyAction const* pAction : spies.GetSpyActions())
        {
            // Every spy action is found again by its key.
            EXPECT_NE(nullptr, spies.GetSpyAction(pAction->GetKey()));
        }
    }

    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
};
} // namespace

TEST_F(rule_readers, HostileInputIsReadWithoutFault)
{
    std::vector<std::string> const inputs = HostileInputs();
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        // Marks each failure with the index of its input in HostileInputs.
        SCOPED_TRACE(i);
        ReadEverywhere(inputs[i]);
    }
}

TEST_F(rule_readers, MutatedValidInputIsReadWithoutFault)
{
    // A fixed seed gives the same 200 mutations on every run; even rounds mutate the grouped text
    // and odd rounds the flat one.
    fuzzfixture::CFuzzRandom random(0x5EEDF00Dull);
    std::string const valid[] = {VALID_GROUPED, VALID_FLAT};
    for (int round = 0; round < 200; ++round)
    {
        std::string const input = fuzzfixture::Mutate(valid[round % 2], random);
        SCOPED_TRACE(input);
        ReadEverywhere(input);
    }
}

TEST_F(rule_readers, ValuesThatAreNoBlocksAreLoggedAndPassedOver)
{
    CGovernmentDataBase& governments =
        rulestest::Load<CGovernmentDataBase>("stray = 5 } crown = { adm_efficiency = 8 } \"odd\" \n");
    EXPECT_EQ(2, governments.GetNumberOfGovernments());
    ASSERT_NE(nullptr, governments.GetGovernment(CString("crown")));
    // The block's adm_efficiency value is what GetYearsBetweenPolicyChanges returns.
    EXPECT_EQ(8, governments.GetGovernment(CString("crown"))->GetYearsBetweenPolicyChanges());
    // EXPECT_GE allows the same stray value to be reported more than once.
    EXPECT_GE(m_Log.Count(GameError.GetKey(), "Expected a government block at 'stray'"), 1);
    EXPECT_GE(m_Log.Count(GameError.GetKey(), "Expected a government block at '}'"), 1);
}
