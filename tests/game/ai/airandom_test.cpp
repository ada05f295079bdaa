// The opponents' generator: reproducible from seed and day, 31-bit, drawn modulo a range.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/ai/airandom.h"

namespace
{
std::vector<int32_t> FirstDraws(CAIRandom& generator, int32_t count)
{
    std::vector<int32_t> draws;
    for (int32_t i = 0; i < count; ++i)
    {
        draws.push_back(generator.Next());
    }
    return draws;
}
} // namespace

// Both generators get the same seed and day before any draw, so their 64 draws must match one by
// one.
TEST(ai_random, TheSameSeedAndDayGiveTheSameSequenceAndOthersDiffer)
{
    CAIRandom first;
    CAIRandom second;
    first.Seed(1234, 150000);
    second.Seed(1234, 150000);
    std::vector<int32_t> const sequence = FirstDraws(first, 64);
    EXPECT_EQ(sequence, FirstDraws(second, 64));

    CAIRandom nextDay;
    nextDay.Seed(1234, 150001);
    CAIRandom otherSeed;
    otherSeed.Seed(1235, 150000);
    // Moving only the day by one, or only the seed by one, must each give a different sequence.
    EXPECT_NE(sequence, FirstDraws(nextDay, 64));
    EXPECT_NE(sequence, FirstDraws(otherSeed, 64));

    // Seeding again restarts the sequence: opponents started after a load draw alike.
    first.Seed(1234, 150000);
    // Seeding again sets the state wholly anew, so the 64 draws already taken leave no trace in
    // the next 64.
    EXPECT_EQ(sequence, FirstDraws(first, 64));
}

TEST(ai_random, DrawsAre31BitAndSpread)
{
    CAIRandom generator;
    generator.Seed(-7, 0);
    std::set<int32_t> distinct;
    bool topBitSeen = false;
    for (int32_t i = 0; i < 10000; ++i)
    {
        int32_t const value = generator.Next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, CAIRandom::MAX_VALUE);
        // Bit 30 is the highest one a 31-bit value can set; seeing it once shows the draws reach
        // the upper half of the range.
        topBitSeen = topBitSeen || (value & 0x40000000) != 0;
        distinct.insert(value);
    }
    EXPECT_TRUE(topBitSeen);
    // At most nine repeats in 10000 draws.
    EXPECT_GT(distinct.size(), 9990u);
}

TEST(ai_random, DrawIsTheNextValueModuloTheRange)
{
    for (int32_t const range : {1, 2, 4, 100, 1000, CAIRandom::MAX_VALUE})
    {
        CAIRandom drawn;
        CAIRandom reference;
        // The range also serves as the day, so each range runs its own sequence, while both
        // generators of one range start alike.
        drawn.Seed(99, range);
        reference.Seed(99, range);
        for (int32_t i = 0; i < 100; ++i)
        {
            int32_t const value = drawn.Draw(range);
            // Each Draw must use exactly one Next, or the two generators part after the first
            // call; with range 100, a next value of 1234567 would be drawn as 67.
            EXPECT_EQ(reference.Next() % range, value) << range;
            EXPECT_LT(value, range);
        }
    }
    // No range: 0, and the sequence does not move.
    CAIRandom idle;
    idle.Seed(5, 5);
    uint64_t const state = idle.GetState();
    // A zero or negative range gives 0 without stepping, which the unchanged state proves.
    EXPECT_EQ(0, idle.Draw(0));
    EXPECT_EQ(0, idle.Draw(-3));
    EXPECT_EQ(state, idle.GetState());
}
