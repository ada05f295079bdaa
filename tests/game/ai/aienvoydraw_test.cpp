// The envoy ministers' draws: bounded weights for any worth, values below 64-bit totals, and weighted picks that
// follow the weights.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/ai/aienvoydraw.h"
#include "game/ai/airandom.h"

namespace
{
using aienvoydraw::SWeightedProvince;

// Stand-ins for provinces: the draw only hands back the pointer it was given.
CProvince* FakeProvince(int32_t index)
{
    // Only eight places exist, so the index must lie from 0 to 7. Equal indices give equal
    // pointers, which is what the tests compare.
    static char places[8];
    return reinterpret_cast<CProvince*>(&places[index]);
}

class envoy_draw : public ::testing::Test
{
protected:
    // Each test starts the shared draw generator from the same seed, so the tallies do not depend
    // on the test order.
    void SetUp() override { aienvoydraw::Random().Seed(20391, 7); }

    // How often each candidate is picked in the given number of draws over its weights.
    static std::vector<int32_t> Tally(std::vector<SWeightedProvince> const& candidates, int32_t draws)
    {
        // The total is summed in 64 bits because three weights of MAX_WEIGHT can exceed the 32-bit
        // range.
        int64_t total = 0;
        for (SWeightedProvince const& candidate : candidates)
        {
            total += candidate.m_nWeight;
        }
        std::vector<int32_t> counts(candidates.size(), 0);
        for (int32_t i = 0; i < draws; ++i)
        {
            // A value below the total picks the candidate whose weight span covers it.
            CProvince* const pPicked = aienvoydraw::Pick(candidates, aienvoydraw::DrawBelow(total));
            for (size_t c = 0; c < candidates.size(); ++c)
            {
                counts[c] += candidates[c].m_pProvince == pPicked ? 1 : 0;
            }
        }
        return counts;
    }
};
} // namespace

TEST_F(envoy_draw, EveryWorthBecomesADefinedBoundedWeight)
{
    double const infinity = std::numeric_limits<double>::infinity();
    struct SCase
    {
        double m_fWorth;
        int32_t m_nWeight;
    };
    // Worths are truncated toward zero. Negative worths, NaN and negative infinity give 0.
    // Positive infinity and 1e300 give MAX_WEIGHT. The case 999999999.5 giving 999999999 means
    // MAX_WEIGHT is at least that large.
    for (SCase const test : { SCase{ 40.0, 40 }, SCase{ 40.99, 40 }, SCase{ 0.99, 0 }, SCase{ -5.0, 0 },
                              SCase{ std::nan(""), 0 }, SCase{ infinity, aienvoydraw::MAX_WEIGHT },
                              SCase{ -infinity, 0 }, SCase{ 1e300, aienvoydraw::MAX_WEIGHT },
                              SCase{ 999999999.5, 999999999 } })
    {
        EXPECT_EQ(test.m_nWeight, aienvoydraw::BoundedWeight(test.m_fWorth)) << test.m_fWorth;
    }
}

TEST_F(envoy_draw, ASingleCandidateOfWeightFortyIsAlwaysChosen)
{
    std::vector<SWeightedProvince> const one{ { FakeProvince(0), 40 } };
    // A single candidate covers every value below 40, so all 500 draws pick it.
    EXPECT_EQ(std::vector<int32_t>{ 500 }, Tally(one, 500));
}

TEST_F(envoy_draw, DrawsFollowTheWeightsAlsoAboveThirtyOneBitTotals)
{
    // Weights 1 and 3: about one in four draws picks the first.
    std::vector<int32_t> const small = Tally({ { FakeProvince(0), 1 }, { FakeProvince(1), 3 } }, 4000);
    // A quarter of 4000 is 1000. A tolerance of 120 allows for the spread of random draws.
    EXPECT_NEAR(1000, small[0], 120);
    // Every draw picks one of the two candidates, so none falls past the end.
    EXPECT_EQ(4000, small[0] + small[1]);

    // Three candidates of the largest weight: a total no 31-bit draw covers, still spread evenly.
    int32_t const most = aienvoydraw::MAX_WEIGHT;
    std::vector<SWeightedProvince> const heavy{ { FakeProvince(0), most }, { FakeProvince(1), most },
                                                { FakeProvince(2), most } };
    std::vector<int32_t> const spread = Tally(heavy, 3000);
    for (int32_t const count : spread)
    {
        EXPECT_NEAR(1000, count, 120);
    }
}

TEST_F(envoy_draw, ValuesStayBelowTheTotalAndNoCandidateIsPickedPastIt)
{
    // The totals cover small values, the generator's largest value and one above it, and 64-bit
    // totals such as 3e9 and 2^50.
    int64_t const totals[] = { 1, 2, 40, CAIRandom::MAX_VALUE, int64_t{ CAIRandom::MAX_VALUE } + 1, int64_t{ 3 } * 1000000000,
                               int64_t{ 1 } << 50 };
    for (int64_t const total : totals)
    {
        for (int32_t i = 0; i < 200; ++i)
        {
            int64_t const value = aienvoydraw::DrawBelow(total);
            ASSERT_GE(value, 0) << total;
            ASSERT_LT(value, total) << total;
        }
    }
    // A total of zero or below always draws 0.
    EXPECT_EQ(0, aienvoydraw::DrawBelow(0));
    EXPECT_EQ(0, aienvoydraw::DrawBelow(-7));

    std::vector<SWeightedProvince> const candidates{ { FakeProvince(0), 2 }, { FakeProvince(1), 0 },
                                                     { FakeProvince(2), 5 } };
    // The weights 2, 0 and 5 give spans 0 to 1, none, and 2 to 6. The value 1 picks the first
    // candidate, 2 and 6 pick the third, and 7 lies past the total of 7, so nothing is picked.
    EXPECT_EQ(FakeProvince(0), aienvoydraw::Pick(candidates, 1));
    EXPECT_EQ(FakeProvince(2), aienvoydraw::Pick(candidates, 2)) << "a weight of 0 is never picked";
    EXPECT_EQ(FakeProvince(2), aienvoydraw::Pick(candidates, 6));
    EXPECT_EQ(nullptr, aienvoydraw::Pick(candidates, 7));
    // An empty candidate list picks nothing.
    EXPECT_EQ(nullptr, aienvoydraw::Pick({}, 0));
}

TEST_F(envoy_draw, TheSameSeedDrawsTheSameChoices)
{
    std::vector<SWeightedProvince> const candidates{ { FakeProvince(0), 7 }, { FakeProvince(1), 11 },
                                                     { FakeProvince(2), 13 } };
    std::vector<CProvince*> first;
    std::vector<CProvince*> second;
    for (std::vector<CProvince*>* pChoices : { &first, &second })
    {
        // Reseeding before each run of 50 draws must reproduce the same sequence of picks.
        aienvoydraw::Random().Seed(5, 99);
        for (int32_t i = 0; i < 50; ++i)
        {
            pChoices->push_back(aienvoydraw::Pick(candidates, aienvoydraw::DrawBelow(31)));
        }
    }
    EXPECT_EQ(first, second);
}
