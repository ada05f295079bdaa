// The expansion minister: the worth of land, who colonises at all, which provinces are candidates, the colonist
// plan's reserve at peace and at war, and the minister's turns.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiministers.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "game/map/provincetemplate.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "support/scratchfolder.h"

namespace
{
// A country of the sample world at peace whose religion may not be annexed, and one whose religion may.
constexpr char COLONISER[] = "VSR";
// Used as the country that must never start a colonist plan, against the coloniser's non-annexable
// faith.
constexpr char ANNEXABLE[] = "YSK";

// Each test starts with two colonists added for both countries, no plans under either expansion
// minister and no posted commands. TearDown brings the coloniser back to peace.
class expansion_world : public agenttest::agent_world
{
protected:
    // The base set up runs first so the countries and kings exist. Plans are dropped and the
    // posted list cleared after that, so only what a test itself causes is seen.
    void SetUp() override
    {
        agenttest::agent_world::SetUp();
        for (char const* tag : { COLONISER, ANNEXABLE })
        {
            // Two colonists let a plan send at once. The waiting test uses the colonists up until
            // fewer than one is left.
            Country(tag)->AddEnvoy(ENVOY_COLONISTS, CFixedPoint(2));
            DropPlans(tag);
        }
        // Commands posted while the world was set up would otherwise be counted by
        // Posted<CSendColonistCommand>().
        m_Posted.clear();
    }
    void TearDown() override
    {
        // Both relations are cleared before the base tear down, so neither is left pointing at
        // m_War, which is destroyed with the fixture.
        SetWar(nullptr);
        agenttest::agent_world::TearDown();
    }

    CAIExpansionMinister& Minister(char const* tag) { return *King(tag).GetExpansionMinister(); }
    void DropPlans(char const* tag)
    {
        // Walks a copy of the child list, because a cancelled or finished plan leaves the
        // minister's children, as the tests below check.
        for (CAIAgent* pChild : CList<CAIAgent*>(Minister(tag).GetChildren()))
        {
            pChild->Cancel();
        }
    }
    CAISendColonistPlan* OnlyPlan(char const* tag)
    {
        // Null unless the minister has exactly one child; also null when that child is not a
        // colonist plan.
        if (Minister(tag).GetChildren().GetCount() != 1)
        {
            return nullptr;
        }
        return dynamic_cast<CAISendColonistPlan*>(*Minister(tag).GetChildren().GetHead());
    }
    // The economy defines as they stand, with the colonist cost and its step of distance replaced.
    void SetColonistCost(double cost, double distanceStep)
    {
        // Every economy define is written back in index order with its current value, except the
        // two replaced. This lets Init read a complete list from the file.
        std::string list = "economy = {";
        for (int32_t index = 0; index < CDefines::NO_OF_ECONOMY_DEFINES; ++index)
        {
            double value = CDefines::AccessInstance()->GetValue(static_cast<CDefines::EconomyDefines>(index)).Get();
            // For example, with cost 120 and step 1000000, only COLONIST_COST and
            // COLONIST_COST_DISTANCE change, and every other index keeps its value.
            value = index == CDefines::COLONIST_COST ? cost : index == CDefines::COLONIST_COST_DISTANCE ? distanceStep : value;
            list += " " + std::to_string(value);
        }
        std::filesystem::path const path = support::FreshTestFolder() / "defines.txt";
        std::ofstream(path) << list << " }\n";
        // The defines are read again from the new file, so the replaced cost applies to every
        // later query.
        CDefines::AccessInstance()->Init(CString(path.string().c_str()));
    }
    // The coloniser and Serrane at war, or at peace again.
    void SetWar(CWar* pWar)
    {
        // The war is set on both sides of the relation. Only then are the war flags refreshed, so
        // IsAtWar reflects it.
        Country(COLONISER)->GetRelation(Tag("SRN"))->SetWar(pWar);
        Country("SRN")->GetRelation(Tag(COLONISER))->SetWar(pWar);
        Country(COLONISER)->RefreshWarFlags();
        Country("SRN")->RefreshWarFlags();
    }
    void SetTreasury(char const* tag, CFixedPoint treasury)
    {
        // Changes the treasury by the difference. For example, from 50 to a target of 3 it changes
        // by -47.
        Country(tag)->ChangeTreasury(treasury - Country(tag)->GetTreasury());
    }
    // A province the coloniser may send a colonist to.
    CProvince* Destination()
    {
        // The list is evaluated first so the candidates reflect the current defines and treasury.
        // The first candidate is used, or null when there is none.
        Minister(COLONISER).EvaluateList();
        return Minister(COLONISER).GetCandidates().empty() ? nullptr
                                                          : Minister(COLONISER).GetCandidates().front().m_pProvince;
    }

    // A default war that SetWar points both relations at.
    CWar m_War;
};
} // namespace

TEST(expansion_minister, OwnColoniesComeFirstThenLandNextToTheOwn)
{
    // Used by the last case to show an unbounded worth is capped at aienvoydraw::MAX_WEIGHT.
    double const infinity = std::numeric_limits<double>::infinity();
    struct SCase
    {
        char const* m_pName;
        double m_fBaseTax;
        double m_fDistance;
        double m_fChance;
        bool m_bOwn;
        bool m_bColony;
        int32_t m_nLevel;
        bool m_bNextToOwn;
        float m_fWorth;
    };
    // The fields after the name are passed in order as base tax, distance, chance, own, colony,
    // level and next-to-own. Each name states the rule the case shows. For example, own land that
    // is no colony gives 10000 whatever its tax, and free land next to the own gives 1000.
    SCase const cases[] = {
        { "own colony of level 2 worth 1.0", 1.0, 100.0, 1.0, true, true, 2, false, 15000.0f },
        { "a worth of 0.4 is raised to 1 first", 0.4, 100.0, 1.0, true, true, 2, false, 15000.0f },
        { "own land that is no colony", 2.0, 100.0, 1.0, true, false, 2, false, 10000.0f },
        { "free land next to the own", 3.0, 200.0, 0.5, false, false, 0, true, 1000.0f },
        { "free land far away keeps its worth", 6.0, 50.0, 0.5, false, false, 0, false, 6.0f },
        { "far away and poor is worth 1", 1.0, 1000.0, 0.2, false, false, 0, false, 1.0f },
        { "a distance of 0 counts as 1", 5.0, 0.0, 0.5, false, false, 0, false, 250.0f },
        { "a negative distance counts as 1", 5.0, -40.0, 0.5, false, false, 0, false, 250.0f },
        { "no number is worth 1", std::nan(""), 100.0, 1.0, false, false, 0, false, 1.0f },
        { "an infinite worth is bounded", infinity, 100.0, 1.0, true, true, 6, false,
          static_cast<float>(aienvoydraw::MAX_WEIGHT) },
    };
    for (SCase const& test : cases)
    {
        // The case's name is streamed into the failure message so a failing row can be told apart.
        EXPECT_FLOAT_EQ(test.m_fWorth,
                        CAIExpansionMinister::ScaleColonyWorth(test.m_fBaseTax, test.m_fDistance, test.m_fChance,
                                                               test.m_bOwn, test.m_bColony, test.m_nLevel,
                                                               test.m_bNextToOwn))
            << test.m_pName;
    }
}

TEST(expansion_minister, TheReserveIsATenthOfTheCostAtWarAndAFiftiethAtPeace)
{
    // 121 over 50 truncates to 2 at peace. 121 over 10 truncates to 12 at war. 49 over 50
    // truncates to 0, and a cost of 0 reserves nothing even at war.
    EXPECT_EQ(2, CAISendColonistPlan::ReserveOf(121, false));
    EXPECT_EQ(12, CAISendColonistPlan::ReserveOf(121, true));
    EXPECT_EQ(0, CAISendColonistPlan::ReserveOf(49, false));
    EXPECT_EQ(0, CAISendColonistPlan::ReserveOf(0, true));
}

TEST_F(expansion_world, CandidatesAreDiscoveredLandOwnedByNobodyOrTheCountry)
{
    // Checked for the coloniser and two other countries, so the rules don't depend on one
    // country's map.
    for (char const* tag : { COLONISER, "SRN", "QSH" })
    {
        SCOPED_TRACE(tag);
        CAIExpansionMinister& minister = Minister(tag);
        minister.EvaluateList();
        int64_t total = 0;
        for (aienvoydraw::SWeightedProvince const& candidate : minister.GetCandidates())
        {
            CProvince const* const pProvince = candidate.m_pProvince;
            ASSERT_NE(nullptr, pProvince);
            EXPECT_TRUE(pProvince->GetTemplate()->IsLand()) << pProvince->GetID();
            EXPECT_TRUE(pProvince->IsDiscovered(Tag(tag))) << pProvince->GetID();
            CCountryTag const& owner = pProvince->GetOwner();
            // An owner id of 0 or the tag "XXX" counts as owned by nobody.
            EXPECT_TRUE(owner.GetID() == 0 || owner.IsTag("XXX") || owner == Tag(tag)) << pProvince->GetID();
            EXPECT_GE(candidate.m_nWeight, 1);
            total += candidate.m_nWeight;
        }
        // The minister's total weight must be the plain sum of its candidates' weights.
        EXPECT_EQ(total, minister.GetTotalWeight());
        // Every province left out is sea, undiscovered, someone else's or no destination.
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            // Entries without a province or template are skipped, since they can be neither land
            // nor sea.
            if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
            {
                continue;
            }
            bool listed = false;
            for (aienvoydraw::SWeightedProvince const& candidate : minister.GetCandidates())
            {
                listed = listed || candidate.m_pProvince == pProvince;
            }
            // Only sea and undiscovered provinces are checked as left out. Land owned by others,
            // or no destination, is not asserted either way.
            if (!pProvince->GetTemplate()->IsLand() || !pProvince->IsDiscovered(Tag(tag)))
            {
                EXPECT_FALSE(listed) << pProvince->GetID();
            }
        }
    }
    // Without at least one candidate for the coloniser, the checks above would pass on an empty
    // list.
    EXPECT_FALSE(Minister(COLONISER).GetCandidates().empty());
}

TEST_F(expansion_world, NoPlanForAnAnnexableReligionOrDirectTaxesBelowTwiceTheColonistCost)
{
    ASSERT_TRUE(Country(ANNEXABLE)->GetReligion()->CanBeAnnexed());
    ASSERT_FALSE(Country(COLONISER)->GetReligion()->CanBeAnnexed());
    // The sample world's provinces pay no direct taxes: a colonist cost of 0 lets the coloniser start.
    ASSERT_EQ(CFixedPoint(0), Country(COLONISER)->GetDirectTaxes());
    struct SCase
    {
        char const* m_pTag;
        double m_fColonistCost;
        bool m_bPlan;
    };
    // With direct taxes of 0, a cost of 0.01 needs 0.02 and gets no plan, while a cost of 0 needs
    // 0 and gets one. The annexable country gets none even at cost 0.
    for (SCase const test : { SCase{ COLONISER, 0.01, false }, SCase{ COLONISER, 0.0, true },
                              SCase{ ANNEXABLE, 0.0, false } })
    {
        SCOPED_TRACE(testing::Message() << test.m_pTag << " cost " << test.m_fColonistCost);
        SetColonistCost(test.m_fColonistCost, 150.0);
        Minister(test.m_pTag).StartColonistPlan();
        EXPECT_EQ(test.m_bPlan, OnlyPlan(test.m_pTag) != nullptr);
        // Each case starts with no plan, so OnlyPlan sees only the plan this case made.
        DropPlans(test.m_pTag);
    }
}

TEST_F(expansion_world, ACostOf120NeedsTwoInTheTreasuryAtPeaceAndTwelveAtWar)
{
    // A step of distance no province reaches: the cost is the define itself.
    SetColonistCost(120.0, 1000000.0);
    CProvince* const pTarget = Destination();
    ASSERT_NE(nullptr, pTarget);
    // Creates the plan directly, without waiting for the minister's turn.
    Minister(COLONISER).SendColonist(pTarget);
    CAISendColonistPlan* const pPlan = OnlyPlan(COLONISER);
    ASSERT_NE(nullptr, pPlan);
    EXPECT_EQ(AI_PLAN_SEND_COLONIST, pPlan->GetPlanType());
    EXPECT_FLOAT_EQ(85.0f, pPlan->GetValue());
    // The plan waits on the treasury itself instead of a money request to the king.
    EXPECT_EQ(nullptr, pPlan->GetRequest(AI_RESOURCE_MONEY)) << "the plan asks the king for nothing";
    ASSERT_EQ(CFixedPoint(120), Country(COLONISER)->GetColonistCost(pTarget));
    // The plan's cost is the colonist cost of 120 plus 1.
    EXPECT_EQ(121, pPlan->GetCost());
    // A treasury of 3 lies between the peace reserve of 2 and the war reserve of 12, so only the
    // war decides whether it sends.
    SetTreasury(COLONISER, CFixedPoint(3));

    SetWar(&m_War);
    ASSERT_TRUE(Country(COLONISER)->IsAtWar());
    // The reserve follows the war state each time it is asked: 121 over 10 is 12.
    EXPECT_EQ(12, pPlan->GetReserve());
    Minister(COLONISER).NotifyTick();
    EXPECT_TRUE(Posted<CSendColonistCommand>().empty()) << "at war the plan waits";
    ASSERT_EQ(pPlan, OnlyPlan(COLONISER));

    SetWar(nullptr);
    ASSERT_FALSE(Country(COLONISER)->IsAtWar());
    EXPECT_EQ(2, pPlan->GetReserve());
    // At peace the reserve is 2, below the treasury of 3, so this turn sends.
    Minister(COLONISER).NotifyTick();
    std::vector<CSendColonistCommand const*> const sent = Posted<CSendColonistCommand>();
    ASSERT_EQ(1U, sent.size());
    EXPECT_EQ(Tag(COLONISER), sent[0]->GetCountry());
    EXPECT_EQ(pTarget->GetID(), sent[0]->GetProvince());
    // After sending, the finished plan has left the minister.
    EXPECT_TRUE(Minister(COLONISER).GetChildren().IsEmpty());
}

TEST_F(expansion_world, APlanWithoutAColonistWaitsAndTurnsComeEverySevenToThirteenDays)
{
    // A cost of 0 and a large treasury leave the missing colonist as the only reason not to send.
    SetColonistCost(0.0, 150.0);
    SetTreasury(COLONISER, CFixedPoint(1000));
    CProvince* const pTarget = Destination();
    ASSERT_NE(nullptr, pTarget);
    Minister(COLONISER).SendColonist(pTarget);
    for (int32_t use = 0; use < 5; ++use)
    {
        // Five uses bring the two colonists below one, as the next assertion checks.
        Country(COLONISER)->UseEnvoy(ENVOY_COLONISTS);
    }
    ASSERT_LT(Country(COLONISER)->GetAmountOfEnvoys(ENVOY_COLONISTS), CFixedPoint(1));
    // Across 100 turns, every countdown the minister sets falls within 7 to 13.
    for (int32_t turn = 0; turn < 100; ++turn)
    {
        Minister(COLONISER).NotifyTick();
        ASSERT_GE(Minister(COLONISER).GetCountdown(), 7);
        ASSERT_LE(Minister(COLONISER).GetCountdown(), 13);
    }
    EXPECT_TRUE(Posted<CSendColonistCommand>().empty());
    EXPECT_NE(nullptr, OnlyPlan(COLONISER)) << "the plan never gives up on its own";
}
