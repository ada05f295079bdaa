// The mean time to happen: its blocks, the chance within some days, the factors whose conditions hold, and the computer opponent's weight of an option.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "game/script/meantimetohappen.h"
#include "tests/game/script/eventfixture.h"

namespace
{
using eventtest::sample_world_events;

class mean_time_to_happen : public sample_world_events
{
protected:
    template<class T>
    static std::unique_ptr<T> ReadBlock(std::string const& text)
    {
        support::CMemoryReader reader(text);
        auto pBlock = std::make_unique<T>();
        pBlock->Read(*reader);
        return pBlock;
    }

    // The chance of the block within the days, in Corvalle's scope.
    static float Chance(std::string const& text, int32_t days, char const* tag = "CRV")
    {
        std::unique_ptr<CMeanTimeToHappen> const pMean = ReadBlock<CMeanTimeToHappen>(text);
        CEventScope scope;
        Place(scope, tag);
        return pMean->GetChance(scope, days);
    }

    static float Weight(std::string const& text, char const* tag = "CRV")
    {
        std::unique_ptr<CAIMTTHChance> const pChance = ReadBlock<CAIMTTHChance>(text);
        CEventScope scope;
        Place(scope, tag);
        return pChance->GetChance(scope, 1);
    }
};
} // namespace

TEST_F(mean_time_to_happen, TheMeanTimeIsTheHalfLifeOfNotHavingHappened)
{
    struct SCase
    {
        char const* m_Block;
        int32_t m_nDays;
        double m_fExpected;
    };
    SCase const cases[] = {
        { "days = 1", 2, 0.75 },
        { "days = 1", 1, 0.5 },
        { "days = 365", 2, 1.0 - std::pow(0.5, 2.0 / 365.0) },
        // Twelve months are 360 days, not a year.
        { "months = 12", 2, 1.0 - std::pow(0.5, 2.0 / 360.0) },
        { "years = 1", 2, 1.0 - std::pow(0.5, 2.0 / 365.0) },
        // The later statement wins; they do not add up.
        { "years = 1 days = 10", 2, 1.0 - std::pow(0.5, 2.0 / 10.0) },
        // The integer factor of a mean time to happen is days; "1.5" is 1.
        { "factor = 20", 2, 1.0 - std::pow(0.5, 2.0 / 20.0) },
        { "days = 1.5", 2, 0.75 },
        // No days, or days that are no number: certain.
        { "", 2, 1.0 },
        { "days = soon", 2, 1.0 },
        { "days = -30", 2, 1.0 },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_Block);
        EXPECT_NEAR(Chance(test.m_Block, test.m_nDays), test.m_fExpected, 1e-6);
    }
    EXPECT_NEAR(Chance("days = 365", 2), 0.0037908, 1e-7);
}

TEST_F(mean_time_to_happen, FactorsWhoseConditionsHoldMultiplyTheMeanTime)
{
    struct SCase
    {
        char const* m_Block;
        char const* m_Tag;
        double m_fMeanDays;
    };
    SCase const cases[] = {
        { "days = 100 modifier = { factor = 0.5 tag = CRV }", "CRV", 50.0 },
        { "days = 100 modifier = { factor = 0.5 tag = CRV }", "BRV", 100.0 },
        // A modifier without conditions always applies; modifiers multiply in turn.
        { "days = 100 modifier = { factor = 2 } modifier = { factor = 1.5 tag = CRV }", "CRV", 300.0 },
        { "days = 100 modifier = { factor = 2 } modifier = { factor = 1.5 tag = CRV }", "SRN", 200.0 },
        // Every condition of a modifier must hold.
        { "days = 100 modifier = { factor = 0.1 tag = CRV tag = SRN }", "CRV", 100.0 },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(std::string(test.m_Block) + " in " + test.m_Tag);
        EXPECT_NEAR(Chance(test.m_Block, 2, test.m_Tag), 1.0 - std::pow(0.5, 2.0 / test.m_fMeanDays), 1e-6);
    }
    // A factor 0 that applies makes the thing certain.
    EXPECT_EQ(Chance("years = 40 modifier = { factor = 0 tag = CRV }", 2), 1.0f);
    EXPECT_LT(Chance("years = 40 modifier = { factor = 0 tag = CRV }", 2, "BRV"), 0.001f);
}

TEST_F(mean_time_to_happen, AnAIChanceOfAFactorOnlyWeighsExactlyThatFactor)
{
    EXPECT_EQ(Weight("factor = 40"), 40.0f);
    // Without days the chance part is 1 whatever the modifiers say.
    EXPECT_EQ(Weight("factor = 40 modifier = { factor = 2 tag = CRV }"), 40.0f);
    EXPECT_FLOAT_EQ(Weight("factor = 0.2"), 0.2f);
    EXPECT_EQ(Weight(""), 1.0f);
    // With days the modifiers count: half of a day at a mean of one day.
    EXPECT_FLOAT_EQ(Weight("factor = 2 days = 1"), 1.0f);
    EXPECT_FLOAT_EQ(Weight("factor = 2 days = 2 modifier = { factor = 0.5 tag = CRV }"), 1.0f);
}

TEST_F(mean_time_to_happen, UnknownKeysAreLoggedAndTheirBlocksPassedOverWhole)
{
    // Were the block's statements read into the enclosing one, its days
    // (1) would replace the mean time of 100.
    float const chance = Chance("days = 100 schedule = { days = 1 } weeks = 3", 2);
    EXPECT_NEAR(chance, 1.0 - std::pow(0.5, 2.0 / 100.0), 1e-6);
    EXPECT_EQ(Logged(GameError, "unknown command 'schedule' for MTTH in "), 1);
    EXPECT_EQ(Logged(GameError, "unknown command 'weeks' for MTTH in "), 1);
    // A modifier that is no block is no modifier.
    EXPECT_NEAR(Chance("days = 100 modifier = 3", 2), 1.0 - std::pow(0.5, 2.0 / 100.0), 1e-6);
    EXPECT_EQ(Logged(GameError, "unknown command 'modifier' for MTTH in "), 1);
}

TEST_F(mean_time_to_happen, HugeCountsMeanALongTimeInsteadOfOverflowing)
{
    std::unique_ptr<CMeanTimeToHappen> const pYears = ReadBlock<CMeanTimeToHappen>("years = 99999999");
    EXPECT_EQ(pYears->GetDays(), std::numeric_limits<int32_t>::max());
    std::unique_ptr<CMeanTimeToHappen> const pNegative = ReadBlock<CMeanTimeToHappen>("months = -99999999");
    EXPECT_EQ(pNegative->GetDays(), std::numeric_limits<int32_t>::min());
    EXPECT_LT(Chance("years = 99999999", 2), 1e-6f);
    EXPECT_EQ(Chance("months = -99999999", 2), 1.0f);
}
