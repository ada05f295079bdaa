// Governments: conversions and their costs, the policy limit and its penalty, the flags and the texts.
#include <gtest/gtest.h>

#include <string>

#include "game/country/country.h"
#include "game/rules/government.h"
#include "game/rules/policy.h"
#include "rulesfixture.h"

namespace
{
class governments : public rulestest::rules_test
{
protected:
    // Policies must exist before governments are read, because maximum_policy and minimum_policy
    // are resolved against them. estates is policy 0 and zeal is policy 1.
    void SetUp() override
    {
        rules_test::SetUp();
        rulestest::Load<CPolicyDataBase>("estates = { } zeal = { }");
    }
};

// monarchy lists republic twice, with the later 2.5 kept, and theocracy at 0. theocracy converts
// at -1. absolute is limited by an unknown policy, which is the one problem logged, and says
// "maybe" to royal marriage.
char const FORMS[] = R"(
monarchy = {
    adm_efficiency = 8
    allowed_conversion = { absolute = 1.0 republic = 2.0 republic = 2.5 theocracy = 0 }
    land_forcelimit_modifier = 0.05
}
republic = {
    adm_efficiency = 2.9
    maximum_policy = { estates = 2 }
    royal_marriage = no
    republican_name = yes
    allowed_conversion = { monarchy = 2.0 }
}
theocracy = {
    minimum_policy = { zeal = -1 }
    religion = yes
    allowed_conversion = { monarchy = -1 }
}
absolute = {
    maximum_policy = { nothing_like_it = 0 }
    royal_marriage = maybe
}
)";
} // namespace

TEST_F(governments, ConversionsAndTheirCosts)
{
    CGovernmentDataBase& database = rulestest::Load<CGovernmentDataBase>(FORMS);
    // Four forms plus the null government make 5.
    ASSERT_EQ(5, database.GetNumberOfGovernments());
    CGovernment const* const pMonarchy = database.GetGovernment(CString("monarchy"));
    CGovernment const* const pRepublic = database.GetGovernment(CString("republic"));
    CGovernment const* const pTheocracy = database.GetGovernment(CString("theocracy"));
    CGovernment const* const pAbsolute = database.GetGovernment(CString("absolute"));
    EXPECT_EQ(3, pTheocracy->GetIndex());
    EXPECT_EQ(pTheocracy, database.GetGovernment(3));
    EXPECT_TRUE(pMonarchy->IsConversionAllowed(pAbsolute));
    // When the same target appears twice, the later factor is kept.
    EXPECT_EQ(CFixedPoint(2.5), pMonarchy->GetConversionCostModifier(pRepublic)) << "the later pair wins";
    EXPECT_FALSE(pMonarchy->IsConversionAllowed(pTheocracy)) << "a factor of 0 allows nothing";
    EXPECT_FALSE(pTheocracy->IsConversionAllowed(pMonarchy)) << "nor one below 0";
    EXPECT_FALSE(pMonarchy->IsConversionAllowed(pMonarchy));
    EXPECT_FALSE(pAbsolute->IsConversionAllowed(pMonarchy)) << "no allowed_conversion, no conversion";
    EXPECT_FALSE(pMonarchy->IsConversionAllowed(nullptr));
    // monarchy's legal conversions are absolute and republic, with the duplicate counted once.
    // theocracy at 0 is left out, so the count is 2.
    EXPECT_EQ(2, pMonarchy->GetNumberOfLegalConversions());
    EXPECT_TRUE(rulestest::Problems(m_Log).size() == 1u) << "only the unknown limiting policy";
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    // The two policy setup lines from SetUp come first, so government #0 is at lines[2].
    ASSERT_EQ(2u + 5u, lines.size());
    EXPECT_EQ("Government #0 tag = nogovernment name = nogovernment num_of_legal_conversions = 0", lines[2]);
    EXPECT_EQ("Government #1 tag = monarchy name = monarchy num_of_legal_conversions = 2", lines[3]);
    EXPECT_EQ("Government #4 tag = absolute name = absolute num_of_legal_conversions = 0", lines[6]);
}

TEST_F(governments, UnknownNamesAreLoggedAndKeepTheDefaults)
{
    CGovernmentDataBase& database =
        rulestest::Load<CGovernmentDataBase>("solo = { allowed_conversion = { ghost = 2 } maximum_policy = { spook = 3 } }");
    CGovernment const* const pSolo = database.GetGovernment(CString("solo"));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Unknown government ==>'ghost'<==  as allowed conversion for.solo"));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Unknown policy >'spook'<==  as limiter for government.solo"));
    EXPECT_EQ(CNullPolicy::GetNullPolicy(), pSolo->GetLimitingPolicy());
    // The position 3 is kept even though its policy is unknown, yet the penalty stays 0.
    EXPECT_EQ(3, pSolo->GetLimitingPosition());
    EXPECT_EQ(CFixedPoint(0), pSolo->GetLimitApplied(5).GetValue(MODIFIER_GLOBAL_REVOLT_RISK))
        << "an unknown limiting policy imposes nothing";
}

TEST_F(governments, ThePolicyLimitPenalty)
{
    CGovernmentDataBase& database = rulestest::Load<CGovernmentDataBase>(FORMS);
    CGovernment const& republic = *database.GetGovernment(CString("republic"));
    CGovernment const& theocracy = *database.GetGovernment(CString("theocracy"));
    EXPECT_EQ(CPolicyDataBase::GetInstance()->GetPolicy(0), republic.GetLimitingPolicy());
    EXPECT_TRUE(republic.IsMaxPolicy());
    EXPECT_FALSE(theocracy.IsMaxPolicy());
    struct SCase
    {
        CGovernment const* m_pGovernment;
        int32_t m_nPosition;
        int32_t m_nRisk;
    };
    // The risk is the distance past the limit. republic's maximum estates is 2, so position 5
    // gives 3, position 3 gives 1, and 2 or -5 give 0. theocracy's minimum zeal is -1, so -4 gives
    // 3, and -1 or 5 give 0.
    SCase const cases[] = {{&republic, 5, 3}, {&republic, 2, 0}, {&republic, -5, 0}, {&republic, 3, 1},
                           {&theocracy, -4, 3}, {&theocracy, -1, 0}, {&theocracy, 5, 0}};
    for (SCase const& entry : cases)
    {
        CModifier const penalty = entry.m_pGovernment->GetLimitApplied(entry.m_nPosition);
        EXPECT_EQ(CFixedPoint(entry.m_nRisk), penalty.GetValue(MODIFIER_GLOBAL_REVOLT_RISK))
            << entry.m_pGovernment->GetKey().GetString() << " at " << entry.m_nPosition;
        // The penalty modifier holds a full entry table even when its revolt risk is 0.
        EXPECT_EQ(CModifier::GetNumberOfEntries(), penalty.GetEntryCount()) << "the entry is there even at 0";
    }
}

TEST_F(governments, FlagsAndYearsBetweenPolicyChanges)
{
    CGovernmentDataBase& database = rulestest::Load<CGovernmentDataBase>(FORMS);
    CGovernment const& monarchy = *database.GetGovernment(CString("monarchy"));
    CGovernment const& republic = *database.GetGovernment(CString("republic"));
    CGovernment const& theocracy = *database.GetGovernment(CString("theocracy"));
    CGovernment const& absolute = *database.GetGovernment(CString("absolute"));
    // The years come from adm_efficiency: republic's 2.9 gives 2, so the fraction is dropped, and
    // monarchy's 8 gives 8.
    EXPECT_EQ(2, republic.GetYearsBetweenPolicyChanges());
    EXPECT_EQ(8, monarchy.GetYearsBetweenPolicyChanges());
    // monarchy sets no royal_marriage and still allows it. Only a literal no or a value other than
    // yes turns it off.
    EXPECT_TRUE(monarchy.AllowRoyalMarriage()) << "royal marriages unless the file says otherwise";
    EXPECT_FALSE(republic.AllowRoyalMarriage());
    EXPECT_FALSE(absolute.AllowRoyalMarriage()) << "only yes is true";
    EXPECT_TRUE(republic.IsRepublicanName());
    EXPECT_FALSE(monarchy.IsRepublicanName());
    EXPECT_TRUE(theocracy.IsReligious());
    EXPECT_EQ(CFixedPoint(0.05), monarchy.GetValue(MODIFIER_LAND_FORCELIMIT_MODIFIER));
    EXPECT_EQ("monarchy_ruler", monarchy.GetRulerTitle(false).GetString());
    EXPECT_EQ("monarchy_ruler_female", monarchy.GetRulerTitle(true).GetString());
    EXPECT_EQ("monarchy_desc", monarchy.GetDesc().GetString());
    std::string const description = monarchy.GetFullDescription().GetString();
    // "ADM_EFF_EFFECT : 8\n" is 19 characters: 14 for the key, 3 for " : ", 1 for the digit and 1
    // for the newline. Cutting them off must leave exactly the base modifier description.
    EXPECT_EQ(0u, description.find("ADM_EFF_EFFECT : 8\n")) << description;
    EXPECT_EQ(description.substr(19), monarchy.CModifier::GetFullDescription().GetString());
}

TEST_F(governments, TheNullGovernment)
{
    CGovernmentDataBase& database = rulestest::Load<CGovernmentDataBase>(FORMS);
    CGovernment const* const pNull = database.GetGovernment(CString("nogovernment"));
    ASSERT_EQ(CNullGovernment::GetNullGovernment(), pNull);
    EXPECT_EQ(pNull, database.GetGovernment(0));
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_TRUE(database.GetGovernment(1)->IsValid());
    EXPECT_EQ(nullptr, database.GetGovernment(CString("Monarchy")));
    // Index 5 is one past the last government and gives nullptr.
    EXPECT_EQ(nullptr, database.GetGovernment(5));
}

TEST_F(governments, ACountryWithoutTheSliderStandsWithinTheLimit)
{
    CGovernmentDataBase& database = rulestest::Load<CGovernmentDataBase>(FORMS);
    // A new country holds every policy of the database at the centre.
    CCountry const country(CCountryTag("SRN", 2));
    for (CPolicy const* pPolicy : country.GetPolicies())
    {
        ASSERT_EQ(0, pPolicy->GetPosition());
    }
    for (char const* pName : {"republic", "theocracy", "monarchy"})
    {
        CModifier const penalty = database.GetGovernment(CString(pName))->GetLimitApplied(country);
        EXPECT_EQ(CFixedPoint(0), penalty.GetValue(MODIFIER_GLOBAL_REVOLT_RISK)) << pName;
    }
}
