// The religion minister: bounded missionary weights and 64-bit weighted draws, the cardinals it considers and bribes,
// the tolerance it wants, conversion, and its missionaries in the sample world.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiministers.h"
#include "game/ai/aireligion.h"
#include "game/ai/airandom.h"
#include "game/commands/religioncommands.h"
#include "game/diplomacy/relation.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/world/papacy.h"

namespace
{
using aireligion::SCardinalOffer;
using aireligion::SConversionOption;

// How often each index is drawn in the given number of draws from a generator with a fixed seed.
std::vector<int32_t> CountReligionDraws(std::vector<int64_t> const& weights, int32_t draws)
{
    // The fixed seed makes every call replay the same sequence, so the tolerance bands in the
    // tests below are checked against identical counts on each run.
    CAIRandom random;
    random.Seed(1453, 120);
    // There is one slot per weight, so any index DrawWeighted returns must lie in [0,
    // weights.size()) for the increment below to stay in bounds.
    std::vector<int32_t> counts(weights.size(), 0);
    for (int32_t draw = 0; draw < draws; ++draw)
    {
        int32_t const chosen = aireligion::DrawWeighted(random, weights);
        // A negative result, -1 in the tests below, means nothing was drawn. Such draws are
        // skipped, so the counts can add up to less than draws.
        if (chosen >= 0)
        {
            ++counts[static_cast<size_t>(chosen)];
        }
    }
    return counts;
}
} // namespace

// With weights u and 3u, a quarter of the 4000 draws should pick index 0 and three quarters index
// 1, that is 1000 and 3000. The band of 90 allows for sampling spread under the fixed seed.
TEST(ReligionWeightedDraw, WeightsOneAndThreeAreChosenAboutOneToThree)
{
    struct SCase
    {
        char const* m_Name;
        int64_t m_nUnit; // the weights are 1 and 3 units
    };
    // Small weights take one 31-bit draw; a total beyond 31 bits takes the 64-bit draw.
    SCase const cases[] = {{"total 4", 1}, {"total beyond 31 bits", int64_t{1} << 40}};
    // Both cases keep the same 1 to 3 ratio, so only the size of the total decides the draw path.
    // The second case totals 4 × 2^40, well beyond 31 bits.
    for (SCase const& c : cases)
    {
        std::vector<int32_t> const counts = CountReligionDraws({c.m_nUnit, 3 * c.m_nUnit}, 4000);
        // Both weights are positive, so every draw must land on one of the two indices.
        EXPECT_EQ(4000, counts[0] + counts[1]) << c.m_Name;
        EXPECT_NEAR(1000, counts[0], 90) << c.m_Name;
        EXPECT_NEAR(3000, counts[1], 90) << c.m_Name;
    }
}

TEST(ReligionWeightedDraw, WeightsOfNothingAreNeverChosenAndNoTotalDrawsNothing)
{
    // Zero and negative weights count as nothing. With {0, 5, -7, 5}, only indices 1 and 3 can be
    // drawn, and all 1000 draws must pick one of them.
    std::vector<int32_t> const counts = CountReligionDraws({0, 5, -7, 5}, 1000);
    EXPECT_EQ(0, counts[0]);
    EXPECT_EQ(0, counts[2]);
    EXPECT_EQ(1000, counts[1] + counts[3]);
    CAIRandom random;
    // The state is read before the calls so the test can show that an empty list, or one with no
    // positive total such as {0, -1}, returns -1 without advancing the generator.
    uint64_t const before = random.GetState();
    EXPECT_EQ(-1, aireligion::DrawWeighted(random, {}));
    EXPECT_EQ(-1, aireligion::DrawWeighted(random, {0, -1}));
    EXPECT_EQ(before, random.GetState()) << "no draw without a total";
}

TEST(ReligionWeightedDraw, ASmallTotalDrawsAsTheGeneratorsOwnDraw)
{
    // Two generators built alike start in the same state. The first advances by DrawBelow and the
    // second by Draw, so they stay in step only if DrawBelow makes exactly one Draw for each small
    // range.
    CAIRandom first;
    CAIRandom second;
    for (int64_t const range : {int64_t{1}, int64_t{7}, int64_t{CAIRandom::MAX_VALUE}})
    {
        // The ranges 1, 7 and MAX_VALUE all fit the int32_t that Draw takes, so DrawBelow must
        // return exactly what Draw returns on the twin generator.
        EXPECT_EQ(second.Draw(static_cast<int32_t>(range)), aireligion::DrawBelow(first, range)) << range;
    }
    // 2^50 does not fit the int32_t range of Draw, so these draws take the wide path, and each
    // result must still fall in [0, 2^50).
    int64_t const huge = int64_t{1} << 50;
    for (int32_t draw = 0; draw < 100; ++draw)
    {
        int64_t const value = aireligion::DrawBelow(first, huge);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, huge);
    }
}

TEST(ReligionMissionaryWeight, AFreeMissionaryGivesADefinedBoundedWeight)
{
    struct SCase
    {
        char const* m_Name;
        float m_fBaseTax;
        float m_fChance;
        float m_fCost;
        int64_t m_nWeight;
    };
    // A zero or negative cost must not yield an infinite or NaN worth. It maps to
    // MAX_MISSIONARY_WEIGHT, except when nothing is gained, where the weight is 1.
    SCase const cases[] = {
        {"ordinary", 5.0f, 0.5f, 1.0f, 3},                // 2.5 + 1
        {"small gain stays a candidate", 1.0f, 0.1f, 100.0f, 1},
        {"free missionary", 5.0f, 0.5f, 0.0f, aireligion::MAX_MISSIONARY_WEIGHT},
        {"free missionary, nothing to gain", 0.0f, 0.5f, 0.0f, 1},
        {"negative cost", 5.0f, 0.5f, -2.0f, aireligion::MAX_MISSIONARY_WEIGHT},
        {"huge worth is capped", 1.0e30f, 1.0f, 1.0e-30f, aireligion::MAX_MISSIONARY_WEIGHT},
    };
    for (SCase const& c : cases)
    {
        float const worth = aireligion::MissionaryWorth(c.m_fBaseTax, c.m_fChance, c.m_fCost);
        // Worth stays finite even for 1e30 divided by 1e-30, so MissionaryWeight never receives an
        // overflow from MissionaryWorth.
        EXPECT_TRUE(std::isfinite(worth)) << c.m_Name;
        EXPECT_EQ(c.m_nWeight, aireligion::MissionaryWeight(worth)) << c.m_Name;
    }
    // A worth below 1, whether negative, 0.99 or NaN, gives weight 0, and DrawWeighted never
    // chooses such an entry. Infinity is clamped to the cap.
    EXPECT_EQ(0, aireligion::MissionaryWeight(-1.0f)) << "no destination";
    EXPECT_EQ(0, aireligion::MissionaryWeight(0.99f));
    EXPECT_EQ(0, aireligion::MissionaryWeight(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(aireligion::MAX_MISSIONARY_WEIGHT,
              aireligion::MissionaryWeight(std::numeric_limits<float>::infinity()));
    // Every province at the cap still sums and draws within 64 bits.
    std::vector<int64_t> const capped(20000, aireligion::MAX_MISSIONARY_WEIGHT);
    // 20000 provinces at MAX_MISSIONARY_WEIGHT must sum without overflowing int64_t, and the draw
    // must still return an index within the list.
    CAIRandom random;
    int32_t const chosen = aireligion::DrawWeighted(random, capped);
    EXPECT_GE(chosen, 0);
    EXPECT_LT(chosen, 20000);
}

TEST(ReligionCardinals, TheChanceFloorThePriceAndTheHomeDecide)
{
    struct SCase
    {
        char const* m_Name;
        SCardinalOffer m_Offer;
        float m_fMoney;
        bool m_bYearlyMissionaries;
        bool m_bBribed;
        float m_fNeed;
    };
    // Each offer gives a chance, a price, whether the cardinal is already ours and whether it is
    // at home, as the case names show. The need is the dearest considered price plus 1, or 1 when
    // no offer is considered: 10 + 1 = 11, and 0 + 1 = 1 for the free cardinal.
    SCase const cases[] = {
        {"chance 32 is skipped", {32, 10.0f, false, true}, 100.0f, true, false, 1.0f},
        {"chance 33 is considered", {33, 10.0f, false, true}, 100.0f, true, true, 11.0f},
        {"ours already", {90, 10.0f, true, true}, 100.0f, true, false, 1.0f},
        {"away from home without yearly missionaries", {50, 10.0f, false, false}, 100.0f, false, false, 11.0f},
        {"away from home with yearly missionaries", {50, 10.0f, false, false}, 100.0f, true, true, 11.0f},
        {"price equal to the money", {50, 10.0f, false, true}, 10.0f, true, false, 11.0f},
        {"free cardinal", {50, 0.0f, false, true}, 1.0f, true, true, 1.0f},
    };
    for (SCase const& c : cases)
    {
        std::vector<SCardinalOffer> const offers = {c.m_Offer};
        // 0 is the index of the single offer, and -1 means no bribe. "Price equal to the money"
        // shows that the price must be strictly below the money.
        EXPECT_EQ(c.m_bBribed ? 0 : -1, aireligion::ChooseCardinal(offers, c.m_fMoney, c.m_bYearlyMissionaries))
            << c.m_Name;
        EXPECT_FLOAT_EQ(c.m_fNeed, aireligion::CardinalMoneyNeed(true, offers)) << c.m_Name;
        // Outside the papacy the need is 0, whatever the offers are.
        EXPECT_FLOAT_EQ(0.0f, aireligion::CardinalMoneyNeed(false, offers)) << c.m_Name << ": outside the papacy";
    }
    // At home a cardinal counts twice: 2 × 40 / 10 beats 60 / 10; the first of equal scores wins.
    std::vector<SCardinalOffer> const two = {{60, 10.0f, false, false}, {40, 10.0f, false, true}};
    EXPECT_EQ(1, aireligion::ChooseCardinal(two, 100.0f, true));
    std::vector<SCardinalOffer> const equal = {{40, 10.0f, false, true}, {40, 10.0f, false, true}};
    EXPECT_EQ(0, aireligion::ChooseCardinal(equal, 100.0f, true));
    // A price of 20 against money of 5 scores UNAFFORDABLE_CARDINAL rather than a chance-per-price
    // ratio.
    EXPECT_FLOAT_EQ(aireligion::UNAFFORDABLE_CARDINAL, aireligion::CardinalScore({50, 20.0f, false, true}, 5.0f, true));
}

TEST(ReligionConversion, AReligiousGovernmentNeverConvertsAndTheMarginIsStrict)
{
    float const current = 10.0f;
    // An option must exceed this threshold strictly. std::nextafter gives the smallest float above
    // it, which pins the strictness down to one step.
    float const margin = aireligion::CONVERSION_MARGIN * current;
    struct SCase
    {
        char const* m_Name;
        bool m_bReligious;
        std::vector<SConversionOption> m_Options;
        int32_t m_nChosen;
    };
    // Each option gives a value, whether it is enabled and whether it is allowed now, as the cases
    // show. The best enabled option is picked first, and if it is not allowed now, the result is
    // -1 rather than the next option.
    SCase const cases[] = {
        {"clearly better", false, {{20.0f, true, true}}, 0},
        {"religious government", true, {{20.0f, true, true}}, -1},
        {"exactly 1.1 times", false, {{margin, true, true}}, -1},
        {"just above 1.1 times", false, {{std::nextafter(margin, 100.0f), true, true}}, 0},
        {"not allowed now", false, {{20.0f, true, false}}, -1},
        {"the best disabled one is passed over", false, {{50.0f, false, true}, {20.0f, true, true}}, 1},
        {"the best allowed or not is taken first", false, {{50.0f, true, false}, {20.0f, true, true}}, -1},
        {"nothing above 0", false, {{0.0f, true, true}}, -1},
    };
    for (SCase const& c : cases)
    {
        // ChooseConversion returns the chosen option's index or -1.
        EXPECT_EQ(c.m_nChosen, aireligion::ChooseConversion(c.m_bReligious, current, c.m_Options)) << c.m_Name;
    }
}

namespace
{
// Adds helpers on top of agent_world for setting war, treasury and a province's faith, and for
// listing the minister's missionary plans.
class religion_world : public agenttest::agent_world
{
protected:
    void TearDown() override
    {
        // Ending the HRN–EBH war before the base teardown ensures a war set by one test does not
        // outlast it.
        SetWar("HRN", "EBH", nullptr);
        agenttest::agent_world::TearDown();
    }

    CAIReligionMinister& Minister(char const* tag) { return *King(tag).GetReligionMinister(); }
    static CReligion* ReligionNamed(char const* name)
    {
        return CReligionDataBase::GetInstance()->GetReligion(CString(name));
    }
    // The war is set on each country's relation to the other, and both refresh their war flags.
    // Passing nullptr ends the war.
    void SetWar(char const* first, char const* second, CWar* pWar)
    {
        Country(first)->GetRelation(Tag(second))->SetWar(pWar);
        Country(second)->GetRelation(Tag(first))->SetWar(pWar);
        Country(first)->RefreshWarFlags();
        Country(second)->RefreshWarFlags();
    }
    void SetTreasury(char const* tag, int32_t ducats)
    {
        // ChangeTreasury takes a difference, so the target minus the current treasury leaves
        // exactly ducats in the treasury.
        Country(tag)->ChangeTreasury(CFixedPoint(ducats) - Country(tag)->GetTreasury());
    }
    // The country's first owned province other than its capital turns to the religion.
    int32_t ConvertOneProvince(char const* tag, char const* religion)
    {
        for (int32_t const id : Country(tag)->GetOwnedProvinces())
        {
            // The capital and non-cities are skipped. If no province qualifies the result is 0,
            // which the tests catch with ASSERT_GT.
            if (id != Country(tag)->GetCapital() && Province(id).IsCity())
            {
                Province(id).SetReligion(ReligionNamed(religion), false);
                // Knowledge is refreshed right after the change, before any test reads the
                // country's religions.
                Country(tag)->RefreshKnowledge();
                return id;
            }
        }
        return 0;
    }
    // Missionary plans below the minister.
    std::vector<CAISendMissionaryPlan*> Missionaries(char const* tag)
    {
        std::vector<CAISendMissionaryPlan*> plans;
        for (CAIAgent* pChild : Minister(tag).GetChildren())
        {
            // Only children that are missionary plans are collected; the minister's other children
            // are ignored.
            if (auto* const pPlan = dynamic_cast<CAISendMissionaryPlan*>(pChild))
            {
                plans.push_back(pPlan);
            }
        }
        return plans;
    }

    // This is the war object tests pass to SetWar, and it lives as long as the fixture.
    CWar m_War;
};
} // namespace

// The wanted tolerance is 5 for each religion held in at least one province and -5 for all others,
// including index 0 and a religion never met.
TEST_F(religion_world, ToleranceIsMinusFiveForEveryReligionNotHeldEvenOnesNeverMet)
{
    CCountry& harnwald = *Country("HRN");
    CReligionDataBase const& religions = *CReligionDataBase::GetInstance();
    // Converting one province gives Harnwald a second held faith, so both catholic and ashmari
    // must come out at 5.
    int32_t const foreign = ConvertOneProvince("HRN", "ashmari");
    ASSERT_GT(foreign, 0);
    CArray<CFixedPoint> const wanted = aireligion::WantedTolerance(harnwald);
    ASSERT_EQ(static_cast<size_t>(religions.GetNumberOfReligions()), wanted.size());
    for (int32_t index = 0; index < religions.GetNumberOfReligions(); ++index)
    {
        bool const held = harnwald.GetNumOfReligionProvinces(index) > 0;
        EXPECT_EQ(held ? 5 : -5, wanted[static_cast<size_t>(index)].GetTruncated()) << index;
    }
    EXPECT_EQ(5, wanted[static_cast<size_t>(ReligionNamed("catholic")->GetIndex())].GetTruncated());
    EXPECT_EQ(5, wanted[static_cast<size_t>(ReligionNamed("ashmari")->GetIndex())].GetTruncated());
    EXPECT_EQ(-5, wanted[static_cast<size_t>(ReligionNamed("kindled")->GetIndex())].GetTruncated()) << "never met";
    EXPECT_EQ(-5, wanted[0].GetTruncated()) << "the null religion";

    // Clearing m_Posted lets Posted<> see only the commands of the next call.
    m_Posted.clear();
    Minister("HRN").SetTolerance();
    auto const posted = Posted<CChangeTolerance>();
    ASSERT_EQ(1U, posted.size());
    // The posted command carries exactly the values WantedTolerance computed.
    EXPECT_EQ(wanted, posted.front()->GetTolerance());
    EXPECT_TRUE(posted.front()->IsValid());
    // Once the country holds those values, nothing more is posted.
    harnwald.SetTolerance(wanted);
    m_Posted.clear();
    Minister("HRN").SetTolerance();
    EXPECT_TRUE(Posted<CChangeTolerance>().empty());
}

TEST_F(religion_world, AReligiousGovernmentNeverConverts)
{
    // Halmvik's faith gives way to the papacy's at the start of the world.
    CCountry& halmvik = *Country("HLV");
    CGovernmentDataBase const& governments = *CGovernmentDataBase::GetInstance();
    m_Posted.clear();
    // A first call posts one conversion. After the switch to a religious government, the same call
    // posts none.
    Minister("HLV").ChangeReligion();
    ASSERT_EQ(1U, Posted<CConvert>().size()) << "a crown converts";
    halmvik.SetGovernment(governments.GetGovernment(CString("temple_theocracy")), false);
    ASSERT_TRUE(halmvik.GetGovernment()->IsReligious());
    m_Posted.clear();
    Minister("HLV").ChangeReligion();
    EXPECT_TRUE(Posted<CConvert>().empty());
}

TEST_F(religion_world, AMissionaryIsSentToAProvinceOfAnotherFaith)
{
    CCountry& harnwald = *Country("HRN");
    int32_t const foreign = ConvertOneProvince("HRN", "ashmari");
    ASSERT_GT(foreign, 0);
    harnwald.AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(2));
    SetTreasury("HRN", 1000);
    CAIReligionMinister& minister = Minister("HRN");
    // Existing missionary plans are cancelled so that the plans counted afterwards are only those
    // this test starts.
    for (CAISendMissionaryPlan* pPlan : Missionaries("HRN"))
    {
        pPlan->Cancel();
    }
    minister.EvaluateList();
    ASSERT_EQ(1U, minister.GetCandidates().size());
    EXPECT_EQ(foreign, minister.GetCandidates().front().m_pProvince->GetID());
    // With a single candidate, the total weight equals that candidate's weight.
    EXPECT_EQ(minister.GetCandidates().front().m_nWeight, minister.GetTotalWeight());

    minister.StartMissionaryPlan();
    std::vector<CAISendMissionaryPlan*> const plans = Missionaries("HRN");
    ASSERT_EQ(1U, plans.size());
    CAISendMissionaryPlan& plan = *plans.front();
    EXPECT_EQ(foreign, plan.GetTarget()->GetID());
    // The plan asks the king for exactly its cost, converted to float.
    EXPECT_FLOAT_EQ(static_cast<float>(plan.GetCost()), plan.GetAskedCost());
    EXPECT_NE(nullptr, plan.GetRequest(AI_RESOURCE_MONEY)) << "the cost is asked of the king";
    m_Posted.clear();
    // The asked money lets the plan post its CSendMissionaryCommand, after which it is no longer a
    // child of the minister.
    plan.AddMoney(plan.GetAskedCost());
    auto const sent = Posted<CSendMissionaryCommand>();
    ASSERT_EQ(1U, sent.size());
    EXPECT_EQ(foreign, sent.front()->GetProvince());
    EXPECT_TRUE(sent.front()->IsValid());
    EXPECT_TRUE(Missionaries("HRN").empty());
}

TEST_F(religion_world, AMissionaryThatGivesUpLeavesTheMinisterAtWork)
{
    CCountry& harnwald = *Country("HRN");
    int32_t const foreign = ConvertOneProvince("HRN", "ashmari");
    ASSERT_GT(foreign, 0);
    harnwald.AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(2));
    CAIReligionMinister& minister = Minister("HRN");
    for (CAISendMissionaryPlan* pPlan : Missionaries("HRN"))
    {
        pPlan->Cancel();
    }
    // SendMissionary starts a plan for the given province directly, without an EvaluateList.
    minister.SendMissionary(Province(foreign));
    CAISendMissionaryPlan& plan = *Missionaries("HRN").front();
    // Its request withdrawn and its money short: it gives up.
    King("HRN").CancelMyRequests(plan);
    // With its money request cancelled and no money given, the plan cancels itself on
    // CheckForExecute. The minister must stay started, not cancelled, and remain the king's
    // religion minister.
    plan.CheckForExecute();
    EXPECT_TRUE(plan.IsCanceled());
    EXPECT_TRUE(Missionaries("HRN").empty());
    EXPECT_TRUE(minister.IsStarted()) << "the minister goes on";
    EXPECT_FALSE(minister.IsCanceled());
    EXPECT_EQ(&minister, King("HRN").GetReligionMinister());
}

TEST(ReligionMissionaryStart, NeedsAQuarterOfAMissionaryOrYearlyOnes)
{
    struct SCase
    {
        float m_fMissionaries;
        float m_fYearly;
        bool m_bStarts;
    };
    SCase const cases[] = {
        {0.0f, 0.0f, false}, {0.24f, 0.0f, false}, {0.25f, 0.0f, true},
        {0.0f, 0.01f, true}, {0.0f, -0.5f, false}, {3.0f, -0.5f, true},
    };
    for (SCase const& c : cases)
    {
        // A plan may start with at least 0.25 missionaries on hand or any positive yearly gain. A
        // negative yearly figure blocks only when too few are on hand: 0 and -0.5 fails, while 3
        // and -0.5 starts.
        EXPECT_EQ(c.m_bStarts, aireligion::MayStartMissionary(c.m_fMissionaries, c.m_fYearly))
            << c.m_fMissionaries << " and " << c.m_fYearly << " a year";
    }
}

TEST_F(religion_world, ACountryOfOneFaithHasNoMissionaryToSend)
{
    Country("HRN")->AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(2));
    CAIReligionMinister& minister = Minister("HRN");
    for (CAISendMissionaryPlan* pPlan : Missionaries("HRN"))
    {
        pPlan->Cancel();
    }
    // Every province shares one faith, so even with 2 missionaries there are no candidates, the
    // total weight is 0 and no plan starts.
    minister.StartMissionaryPlan();
    EXPECT_TRUE(minister.GetCandidates().empty());
    EXPECT_EQ(0, minister.GetTotalWeight());
    EXPECT_TRUE(Missionaries("HRN").empty());
}

TEST_F(religion_world, AtWarNoMissionaryOrBribeButTheFaithsTitleAndToleranceGoOn)
{
    CCountry& harnwald = *Country("HRN");
    ASSERT_GT(ConvertOneProvince("HRN", "ashmari"), 0);
    harnwald.AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(2));
    SetTreasury("HRN", 100000);
    CAIReligionMinister& minister = Minister("HRN");
    for (CAISendMissionaryPlan* pPlan : Missionaries("HRN"))
    {
        pPlan->Cancel();
    }
    // Money is given both to the treasury and to the minister, so a lack of funds cannot explain
    // why no missionary or bribe appears.
    minister.AddMoney(100000.0f);
    SetWar("HRN", "EBH", &m_War);
    m_Posted.clear();
    minister.NotifyTick();
    EXPECT_TRUE(Missionaries("HRN").empty());
    EXPECT_TRUE(Posted<CBribeCardinalCommand>().empty());
    EXPECT_EQ(1U, Posted<CChangeTolerance>().size());
    // A claim is posted only when CanClaimDefenderOfFaith holds, so the expected count follows
    // that check.
    EXPECT_EQ(harnwald.CanClaimDefenderOfFaith() ? 1U : 0U, Posted<CClaimDefender>().size());

    SetWar("HRN", "EBH", nullptr);
    m_Posted.clear();
    minister.NotifyTick();
    // The same tick at peace starts a missionary plan, which shows that the war alone held it
    // back.
    EXPECT_EQ(1U, Missionaries("HRN").size()) << "at peace a missionary sets out";
}

TEST_F(religion_world, TheMoneyNeedFollowsTheDearestBribableCardinalAndNeverShrinks)
{
    CAIReligionMinister& minister = Minister("HRN");
    CCountryTag const harnwald = Tag("HRN");
    float dearest = 0.0f;
    for (CCardinal const* pCardinal : m_pGame->AccessPapacy().GetCardinals())
    {
        // This mirrors the need rule: only cardinals not controlled by HRN whose bribe chance is
        // at least MIN_BRIBE_CHANCE count. With none, the need is 0 + 1.
        if (pCardinal->GetController().GetID() != harnwald.GetID() &&
            pCardinal->GetBribeChance(harnwald) >= aireligion::MIN_BRIBE_CHANCE)
        {
            dearest = std::max(dearest, static_cast<float>(pCardinal->GetBribePrice(harnwald).Get()));
        }
    }
    minister.UpdateMoneyNeeds();
    EXPECT_FLOAT_EQ(dearest + 1.0f, minister.GetMoneyNeed());
    // A faith outside the papacy needs nothing for cardinals, and the need stays.
    Country("HRN")->SetReligion(ReligionNamed("embrite"), false);
    minister.UpdateMoneyNeeds();
    EXPECT_FLOAT_EQ(dearest + 1.0f, minister.GetMoneyNeed());
}

TEST_F(religion_world, TheMinisterTicksEveryTwoToFourDays)
{
    CAIReligionMinister& minister = Minister("HRN");
    EXPECT_FLOAT_EQ(CAIReligionMinister::PRIORITY, minister.GetValue());
    // Twenty ticks sample the countdown, which each tick sets anew within [2, 4].
    for (int32_t turn = 0; turn < 20; ++turn)
    {
        minister.NotifyTick();
        EXPECT_GE(minister.GetCountdown(), 2);
        EXPECT_LE(minister.GetCountdown(), 4);
    }
}
