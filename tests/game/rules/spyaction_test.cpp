// Spy actions: their rules as read, the script blocks passed over without errors, lookups and the setup lines.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/spyaction.h"
#include "rulesfixture.h"

namespace
{
class spy_actions : public rulestest::rules_test
{
};

char const ACTIONS[] = R"(
sow_unrest = {
    cost = 40 difficulty = 2 badboy = 1 prestige = -0.02
    trigger = { not = { owned_by = this } }
    ai_will_do = { war = yes }
    effect = { add_province_modifier = { name = agitated duration = 365 } }
}
slander = { cost = 60 capital = yes port = no colour = blue effect = { remove_advisor = any } }
)";
} // namespace

TEST_F(spy_actions, RulesAsRead)
{
    CSpyActionDataBase& database = rulestest::Load<CSpyActionDataBase>(ACTIONS);
    ASSERT_EQ(2u, database.GetSpyActions().size());
    CSpyAction const& unrest = *database.GetSpyAction(CString("sow_unrest"));
    CSpyAction const& slander = *database.GetSpyAction(CString("slander"));
    EXPECT_EQ(40, unrest.GetBaseCost());
    EXPECT_EQ(2, unrest.GetDifficulty());
    EXPECT_EQ(1, unrest.GetBadboy());
    EXPECT_EQ(CFixedPoint(-0.02), unrest.GetPrestigeCost());
    EXPECT_FALSE(unrest.IsOnlyInCapital());
    EXPECT_TRUE(slander.IsOnlyInCapital());
    EXPECT_FALSE(slander.IsOnlyInPort());
    EXPECT_TRUE(unrest.HasTrigger());
    EXPECT_TRUE(unrest.HasAIWillDo());
    EXPECT_TRUE(unrest.HasEffect());
    EXPECT_FALSE(slander.HasTrigger());
    EXPECT_EQ("sow_unrest_desc", unrest.GetDescriptionOfEffect().GetString());
}

TEST_F(spy_actions, ScriptBlocksAndUnknownKeysArePassedOverWithoutAnError)
{
    rulestest::Load<CSpyActionDataBase>(ACTIONS);
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("SpyAction #0 tag = sow_unrest name = sow_unrest", lines[0]);
    EXPECT_EQ("SpyAction #1 tag = slander name = slander", lines[1]);
}

TEST_F(spy_actions, LookupsByNameAndIndex)
{
    CSpyActionDataBase& database = rulestest::Load<CSpyActionDataBase>(ACTIONS + std::string("slander = { cost = 7 }"));
    EXPECT_EQ(7, database.GetSpyAction(CString("slander"))->GetBaseCost()) << "the later one of a name";
    EXPECT_EQ(60, database.GetSpyAction(1)->GetBaseCost()) << "both stay in file order";
    EXPECT_EQ(nullptr, database.GetSpyAction(3));
    EXPECT_EQ(nullptr, database.GetSpyAction(CString("Slander")));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Duplicate name 'slander'"));
}
