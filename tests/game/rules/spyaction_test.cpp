// Spy actions: their rules and script blocks as read, unknown keys passed over without errors, lookups and the setup lines.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/spyaction.h"
#include "game/script/effect.h"
#include "game/script/trigger.h"
#include "rulesfixture.h"

namespace
{
// Adds nothing to rulestest::rules_test; the tests read problems and setup lines from its m_Log.
class spy_actions : public rulestest::rules_test
{
};

// sow_unrest sets every cost field and all three script blocks. slander uses only the place flags,
// an unknown colour key and one effect, so it shows what a block left out reads as.
char const ACTIONS[] = R"(
sow_unrest = {
    cost = 40 difficulty = 2 badboy = 1 prestige = -0.02
    trigger = { not = { owned_by = this } }
    ai_will_do = { war = yes }
    effect = { base_tax = -1 prestige = -0.02 }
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
    // Both sides are CFixedPoint, so the value read and the literal go through the same conversion
    // from -0.02.
    EXPECT_EQ(CFixedPoint(-0.02), unrest.GetPrestigeCost());
    EXPECT_FALSE(unrest.IsOnlyInCapital());
    EXPECT_TRUE(slander.IsOnlyInCapital());
    EXPECT_FALSE(slander.IsOnlyInPort());
    EXPECT_TRUE(unrest.HasTrigger());
    EXPECT_TRUE(unrest.HasAIWillDo());
    EXPECT_TRUE(unrest.HasEffect());
    EXPECT_FALSE(slander.HasTrigger());
    // The description key is the action's name with _desc appended, although the text holds no
    // description key.
    EXPECT_EQ("sow_unrest_desc", unrest.GetDescriptionOfEffect().GetString());
    // The script blocks are read with their languages.
    EXPECT_EQ(2, unrest.GetEffect().GetCount());
    // The trigger holds one child, the not block, and ai_will_do one child, war = yes; the effect
    // above counts its two entries, base_tax and prestige.
    EXPECT_EQ(1, unrest.GetTrigger().GetNoOfChildren());
    EXPECT_EQ(1, unrest.GetAIWillDo().GetNoOfChildren());
    EXPECT_EQ(1, slander.GetEffect().GetCount());
    // A block the text leaves out reads as an empty block, not as a missing one.
    EXPECT_TRUE(slander.GetTrigger().IsEmpty());
}

TEST_F(spy_actions, ScriptBlocksAreReadAndUnknownKeysPassedOverWithoutAnError)
{
    rulestest::Load<CSpyActionDataBase>(ACTIONS);
    // Neither the unknown colour key nor the script blocks may log a problem.
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(2u, lines.size());
    // Each action logs one setup line with its index in file order, and tag and name are both the
    // key.
    EXPECT_EQ("SpyAction #0 tag = sow_unrest name = sow_unrest", lines[0]);
    EXPECT_EQ("SpyAction #1 tag = slander name = slander", lines[1]);
}

TEST_F(spy_actions, LookupsByNameAndIndex)
{
    // A third action is appended whose name repeats slander.
    CSpyActionDataBase& database = rulestest::Load<CSpyActionDataBase>(ACTIONS + std::string("slander = { cost = 7 }"));
    // The later of the two slanders, with cost 7, answers the name lookup.
    EXPECT_EQ(7, database.GetSpyAction(CString("slander"))->GetBaseCost()) << "the later one of a name";
    // The duplicate does not replace the first entry: index 1 is still the slander with cost 60,
    // and the new one sits at index 2.
    EXPECT_EQ(60, database.GetSpyAction(1)->GetBaseCost()) << "both stay in file order";
    // Only indices 0 to 2 exist, so index 3 yields nullptr.
    EXPECT_EQ(nullptr, database.GetSpyAction(3));
    // Name lookup is case-sensitive.
    EXPECT_EQ(nullptr, database.GetSpyAction(CString("Slander")));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Duplicate name 'slander'"));
}

TEST_F(spy_actions, CostsAndChances)
{
    CSpyActionDataBase& database = rulestest::Load<CSpyActionDataBase>(
        "plain = { cost = 40 difficulty = 2 } capital_only = { capital = yes } port_only = { port = yes } "
        "impossible = { difficulty = 99999999 } trivial = { difficulty = -99999999 cost = 2147483647 }");
    CSpyAction const& plain = *database.GetSpyAction(CString("plain"));
    // The factor scales the base cost: 40 × 1.25 = 50 and 40 × 0.75 = 30.
    EXPECT_EQ(40, plain.GetCost(CFixedPoint(0)));
    EXPECT_EQ(50, plain.GetCost(CFixedPoint(0.25)));
    EXPECT_EQ(30, plain.GetCost(CFixedPoint(-0.25)));
    // 2147483647 × 2 would overflow int32_t, and the expected result is held at INT32_MAX.
    EXPECT_EQ(INT32_MAX, database.GetSpyAction(CString("trivial"))->GetCost(CFixedPoint(1)));

    // One target with default facts, one with spy defence and efficiency set, and one that is the
    // owner's capital and has a port.
    SSpyTargetFacts open;
    SSpyTargetFacts guarded;
    guarded.m_ControllerSpyDefence = CFixedPoint(0.25);
    guarded.m_LocalSpyDefence = CFixedPoint(0.1);
    guarded.m_ControllerSpyEfficiency = CFixedPoint(0.2);
    SSpyTargetFacts capitalPort;
    capitalPort.m_bOwnersCapital = true;
    capitalPort.m_bHasPort = true;
    struct SCase
    {
        char const* m_pAction;
        SSpyTargetFacts const* m_pTarget;
        int32_t m_nSuccess;
    };
    // Every chance stays within 1 to 99, even for difficulties of ±99999999; 0 appears only where
    // a capital or port requirement is not met.
    SCase const cases[] = {
        {"plain", &open, 80},        {"plain", &guarded, 45},       {"capital_only", &open, 0},
        {"capital_only", &capitalPort, 99}, {"port_only", &open, 0},  {"port_only", &capitalPort, 99},
        {"impossible", &open, 1},    {"trivial", &guarded, 99},
    };
    for (SCase const& entry : cases)
    {
        EXPECT_EQ(entry.m_nSuccess, database.GetSpyAction(CString(entry.m_pAction))->GetSuccessChance(*entry.m_pTarget))
            << entry.m_pAction;
    }
    // Discovery is bounded the same way: a factor of 0.6 pushes it down to 1, and a huge negative
    // factor pushes it up to 99.
    EXPECT_EQ(50, plain.GetDiscoverChance(open, CFixedPoint(0)));
    EXPECT_EQ(60, plain.GetDiscoverChance(guarded, CFixedPoint(0.1)));
    EXPECT_EQ(1, plain.GetDiscoverChance(open, CFixedPoint(0.6)));
    EXPECT_EQ(99, plain.GetDiscoverChance(guarded, CFixedPoint(-2147483.0)));
}
