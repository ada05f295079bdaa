// The synchronised and the local random generators: sequences, counting, reseeding and the real-number rule.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/random.h"
#include "engine/system/system.h"

namespace
{
// The multiplicative inverse of the step's multiplier modulo 2^32, so that a
// test can choose the state a draw will land on.
uint32_t InverseOfMultiplier()
{
    uint32_t inverse = 1;
    for (int i = 0; i < 6; ++i)
    {
        inverse *= 2u - 214013u * inverse; // Newton's step doubles the correct bits
    }
    return inverse;
}

uint32_t StateBefore(uint32_t next)
{
    return (next - 2531011u) * InverseOfMultiplier();
}

// Every test starts the synchronised generator from a known seed with no
// draws counted, and leaves the system's seed and count as it found them.
class SynchronisedGenerator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_nSavedSeed = CSystem::_nSeed;
        m_nSavedCount = CSystem::_nRandomCount;
        Reseed(1, 0);
    }

    void TearDown() override
    {
        CSystem::_nSeed = m_nSavedSeed;
        CSystem::_nRandomCount = m_nSavedCount;
        CRandom::SetForBidden(false);
    }

    static void Reseed(int32_t seed, int32_t count)
    {
        CSystem::_nSeed = seed;
        CSystem::_nRandomCount = count;
        CRandom::SynchronisedSeed();
    }

private:
    int32_t m_nSavedSeed = 0;
    int32_t m_nSavedCount = 0;
};
} // namespace

TEST(RandomRules, IntegerSequencesFromStatesOneAndZero)
{
    struct SCase
    {
        uint32_t seed;
        int expected[3];
    };
    SCase const cases[] = {{1, {41, 18467, 6334}}, {0, {38, 7719, 21238}}};
    for (SCase const& c : cases)
    {
        CSimpleRandom generator;
        generator.Seed(c.seed);
        for (int expected : c.expected)
        {
            EXPECT_EQ(expected, generator.GetInteger()) << "seed " << c.seed;
        }
    }
}

TEST(RandomRules, JumpAheadEqualsSteppingOneByOne)
{
    uint32_t const counts[] = {0, 1, 2, 3, 17, 1000, 65537};
    for (uint32_t count : counts)
    {
        uint32_t state = 12345;
        for (uint32_t i = 0; i < count; ++i)
        {
            state = random_rules::Step(state);
        }
        EXPECT_EQ(state, random_rules::StepMany(12345, count)) << count;
    }
}

TEST_F(SynchronisedGenerator, DrawsFollowTheRuleAndCountIntoTheSystem)
{
    EXPECT_EQ(41, CRandom().GetInteger(1));
    EXPECT_EQ(1, CSystem::_nRandomCount);
    EXPECT_EQ(18467, CRandom::GetInteger(2));
    EXPECT_EQ(6334, CRandom::GetInteger(3));
    EXPECT_EQ(3, CSystem::_nRandomCount);

    Reseed(1, 0);
    EXPECT_FLOAT_EQ(0.0012782514f, CRandom::GetNumber(4));
    EXPECT_EQ(1, CSystem::_nRandomCount);
}

TEST_F(SynchronisedGenerator, IntegerAndRealDrawsStepTheStateAlike)
{
    // Whatever kind each draw is, the sequence of states is that of one generator.
    CSimpleRandom local;
    for (int i = 0; i < 10; ++i)
    {
        if (i % 3 == 0)
        {
            EXPECT_EQ(local.GetNumber(), CRandom::GetNumber(i));
        }
        else
        {
            EXPECT_EQ(local.GetInteger(), CRandom::GetInteger(i));
        }
        EXPECT_EQ(static_cast<int32_t>(local.GetState()), CRandom::GetState());
    }
    EXPECT_EQ(10, CSystem::_nRandomCount);
}

TEST_F(SynchronisedGenerator, TwoMachinesWithTheSameSeedAndCountAgree)
{
    Reseed(987654, 0);
    int first[5];
    for (int& value : first)
    {
        value = CRandom::GetInteger(0);
    }
    // The second machine adopts seed and count after three draws and continues.
    Reseed(987654, 3);
    EXPECT_EQ(first[3], CRandom::GetInteger(0));
    EXPECT_EQ(first[4], CRandom::GetInteger(0));
    EXPECT_EQ(5, CSystem::_nRandomCount);
}

TEST_F(SynchronisedGenerator, ReseedingWithCountZeroSetsTheSeedItself)
{
    Reseed(-42, 0);
    EXPECT_EQ(-42, CRandom::GetState());
    EXPECT_EQ(0, CSystem::_nRandomCount);
}

TEST_F(SynchronisedGenerator, ReseedingWithSeedOneAndCountThreeGivesTheFourthDraw)
{
    CSimpleRandom reference;
    for (int i = 0; i < 3; ++i)
    {
        reference.GetInteger();
    }
    Reseed(1, 3);
    EXPECT_EQ(3, CSystem::_nRandomCount); // reseeding does not change the count
    EXPECT_EQ(reference.GetInteger(), CRandom::GetInteger(0));
}

TEST_F(SynchronisedGenerator, AHugeReceivedCountIsTakenAsUnsignedDraws)
{
    // A count past 2^31 draws reads negative in 32 bits; it still means draws.
    int32_t const count = static_cast<int32_t>(0x80000005u);
    Reseed(7, count);
    EXPECT_EQ(static_cast<int32_t>(random_rules::StepMany(7, 0x80000005u)), CRandom::GetState());
}

TEST_F(SynchronisedGenerator, RealDrawRoundsTheTopValuesToExactlyOne)
{
    struct SCase
    {
        uint32_t next;
        bool isOne;
    };
    SCase const cases[] = {
        {0x7FFFFFC0u, true},  // 2^31 - 64
        {0xFFFFFFFFu, true},  // the top bit is masked off
        {0x7FFFFFBFu, false}, // 2^31 - 65 rounds down
        {0x00000000u, false},
    };
    for (SCase const& c : cases)
    {
        Reseed(static_cast<int32_t>(StateBefore(c.next)), 0);
        float const value = CRandom::GetNumber(0);
        EXPECT_EQ(c.isOne, value == 1.0f) << std::hex << c.next;
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);

        CSimpleRandom local;
        local.Seed(StateBefore(c.next));
        EXPECT_EQ(value, local.GetNumber());
    }
}

TEST_F(SynchronisedGenerator, FlagsAreKeptAndDoNotStopDraws)
{
    EXPECT_FALSE(CRandom::IsForbidden());
    CRandom::SetForBidden(true);
    EXPECT_TRUE(CRandom::IsForbidden());
    EXPECT_EQ(41, CRandom::GetInteger(0)); // the callers keep the rule, not the draw
    CRandom::SetForBidden(false);
    EXPECT_FALSE(CRandom::IsForbidden());
    EXPECT_FALSE(CRandom::IsLogging());
}

TEST_F(SynchronisedGenerator, LocalGeneratorTouchesNoSynchronisedState)
{
    int32_t const stateBefore = CRandom::GetState();
    CSimpleRandom local;
    EXPECT_EQ(41, local.GetInteger());
    local.GetNumber();
    local.Seed(99);
    local.GetInteger();
    EXPECT_EQ(0, CSystem::_nRandomCount);
    EXPECT_EQ(stateBefore, CRandom::GetState());
}

TEST(SimpleRandom, SeedingFromTheClockUsesAndReturnsTheSeed)
{
    CSimpleRandom clockSeeded;
    uint32_t const seed = clockSeeded.Seed();
    EXPECT_EQ(seed, clockSeeded.GetState());
    CSimpleRandom reference;
    reference.Seed(seed);
    EXPECT_EQ(reference.GetInteger(), clockSeeded.GetInteger());
}
