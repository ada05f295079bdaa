// Policies: definitions from index 0, the sliders' positions and the modifier a position makes.
#include <gtest/gtest.h>

#include "game/rules/policy.h"
#include "rulesfixture.h"

namespace
{
// The fixture adds nothing to the shared rules fixture.
class policies : public rulestest::rules_test
{
};

// The three policies load in file order as estates 0, coinage 1 and left_only 2. estates has both
// sides, coinage has a plain entry plus a right side, and left_only has only a left side.
char const SLIDERS[] = R"(
estates = {
    left_specific = { global_revolt_risk = -0.25 }
    right_specific = { global_tax_modifier = 0.03 diplomats = 0.1 }
}
coinage = {
    inflation_reduction = -0.01
    right_specific = { interest = -0.005 }
}
left_only = {
    left_specific = { missionaries = 0.1 }
}
)";
} // namespace

TEST_F(policies, TheFirstPolicyHasIndexZeroAndNopolicyIsNotFound)
{
    CPolicyDataBase& database = rulestest::Load<CPolicyDataBase>(SLIDERS);
    ASSERT_EQ(3, database.GetNumberOfPolicies());
    EXPECT_EQ("estates", database.GetPolicy(0)->GetKey().GetString());
    EXPECT_EQ(2, database.GetPolicy(CString("left_only"))->GetIndex());
    EXPECT_EQ(database.GetPolicy(2), database.GetPolicy(CString("left_only")));
    // An index past the end gives nullptr, not the null policy; the null policy is never stored in
    // the database.
    EXPECT_EQ(nullptr, database.GetPolicy(3));
    EXPECT_EQ(nullptr, database.GetPolicy(CString("nopolicy")));
    // Key lookups are case-sensitive.
    EXPECT_EQ(nullptr, database.GetPolicy(CString("Estates")));
    EXPECT_FALSE(CNullPolicy::GetNullPolicy()->IsValid());
    EXPECT_EQ(0, CNullPolicy::GetNullPolicy()->GetIndex());
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Policy #0 tag = estates name = estates", lines[0]);
}

TEST_F(policies, AnEmptyFileHasNoPolicyAtAll)
{
    // Unlike native types and religions, an empty policy file leaves nothing at index 0 and logs
    // no setup line.
    CPolicyDataBase& database = rulestest::Load<CPolicyDataBase>("");
    EXPECT_EQ(0, database.GetNumberOfPolicies());
    EXPECT_EQ(nullptr, database.GetPolicy(0));
    EXPECT_TRUE(rulestest::SetupLines(m_Log).empty());
}

TEST_F(policies, PositionsAreClampedToFiveEitherWay)
{
    CPolicyDataBase& database = rulestest::Load<CPolicyDataBase>(SLIDERS);
    struct SCase
    {
        int32_t m_nSet;
        int32_t m_nStored;
    };
    // Positions are clamped to the range -5 to 5, and the extreme int32_t values must clamp
    // without overflowing.
    SCase const cases[] = {{7, 5}, {5, 5}, {-6, -5}, {-5, -5}, {0, 0}, {3, 3}, {INT32_MIN, -5}, {INT32_MAX, 5}};
    for (SCase const& entry : cases)
    {
        CPolicy const policy(database.GetPolicy(0), entry.m_nSet);
        EXPECT_EQ(entry.m_nStored, policy.GetPosition()) << entry.m_nSet;
    }
}

TEST_F(policies, APositionMakesStepAndSideModifiers)
{
    CPolicyDataBase& database = rulestest::Load<CPolicyDataBase>(SLIDERS);
    // At -3 only the left side applies: 3 × -0.25 = -0.75 revolt risk. The right-side tax entry
    // stays 0.
    CPolicy policy(database.GetPolicy(0), -3);
    EXPECT_EQ(CFixedPoint(-0.75), policy.GetValue(MODIFIER_GLOBAL_REVOLT_RISK));
    EXPECT_EQ(CFixedPoint(0), policy.GetValue(MODIFIER_GLOBAL_TAX_MODIFIER));
    // At 2 only the right side applies, scaled by 2: 2 × 0.03 = 0.06 and 2 × 0.1 = 0.2. The left
    // entry from -3 must be dropped, not kept.
    policy.SetPosition(2);
    EXPECT_EQ(CFixedPoint(0), policy.GetValue(MODIFIER_GLOBAL_REVOLT_RISK)) << "the old entries are cleared";
    EXPECT_EQ(CFixedPoint(0.06), policy.GetValue(MODIFIER_GLOBAL_TAX_MODIFIER));
    EXPECT_EQ(CFixedPoint(0.2), policy.GetValue(MODIFIER_DIPLOMATS));

    CPolicy coinage(database.GetPolicy(1), -2);
    // A plain entry is scaled by the signed position: -2 × -0.01 = 0.02, and at 4 it is 4 × -0.01
    // = -0.04.
    EXPECT_EQ(CFixedPoint(0.02), coinage.GetValue(MODIFIER_INFLATION_REDUCTION)) << "the step with the sign";
    coinage.SetPosition(4);
    EXPECT_EQ(CFixedPoint(-0.04), coinage.GetValue(MODIFIER_INFLATION_REDUCTION));
    EXPECT_EQ("coinage", coinage.GetName().GetString());
}

TEST_F(policies, APolicyWithOnlyALeftSideGivesNothingFromZeroOn)
{
    CPolicyDataBase& database = rulestest::Load<CPolicyDataBase>(SLIDERS);
    // left_only has no plain entry and no right side, so every position from 0 up makes no
    // modifier at all.
    for (int32_t position = 0; position <= 5; ++position)
    {
        CPolicy const policy(database.GetPolicy(2), position);
        EXPECT_TRUE(policy.IsNeutral()) << position;
    }
    CPolicy const left(database.GetPolicy(2), -1);
    // At -1 the left side applies once: 1 × 0.1.
    EXPECT_EQ(CFixedPoint(0.1), left.GetValue(MODIFIER_MISSIONARIES));
}
