// A new game owes nothing to the games the program ran before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/world/digest.h"
#include "sampleworldgame.h"
#include "support/synchronisedseed.h"

namespace
{
class new_game : public worldgame::game_with_map
{
protected:
    // A fresh game from the same start with the generators where a new program has them, run for the days.
    uint64_t FreshGameAfter(int32_t days)
    {
        TearDown();
        support::SeedSynchronised(0);
        std::srand(1);
        SetUp();
        m_pHeadless->RunDays(days);
        return ComputeDigest(*m_pGame);
    }
};

// Cardinals, leaders, advisors and units are numbered from the start in
// every game: numbers running on from an earlier game gave the second game
// other identities, other advisors and another course.
TEST_F(new_game, ASecondAndAThirdGameInOneProgramRunAsTheFirst)
{
    uint64_t const first = FreshGameAfter(40);
    EXPECT_EQ(first, FreshGameAfter(40));
    EXPECT_EQ(first, FreshGameAfter(40));
}

// Games of other starts and seeds run before in the same program: the game
// set up again ends as it did the first time, the generator in the same state.
class games_in_one_program : public worldgame::game_with_map
{
protected:
    CRZ5Date StartDate() const override { return m_Start; }

    struct SEnd
    {
        uint64_t m_nDigest = 0;
        int32_t m_nState = 0;
        int32_t m_nDraws = 0;
    };
    // A new game from the start, its generator seeded anew when the seed is given, run for the days; nothing between
    // the games puts the generator back by hand.
    SEnd Play(CRZ5Date const& start, int32_t days, int32_t sessionSeed = -1)
    {
        TearDown();
        m_Start = start;
        SetUp();
        if (sessionSeed >= 0)
        {
            m_pGame->RestartRandom(sessionSeed, 17);
        }
        m_pHeadless->RunDays(days);
        return SEnd{ ComputeDigest(*m_pGame), CRandom::GetState(), CSystem::_nRandomCount };
    }

    CRZ5Date m_Start = CRZ5Date(1453, 4, 29);
};

TEST_F(games_in_one_program, AGameSetUpAfterOthersRunsAsItDidFirst)
{
    CRZ5Date const first(1453, 4, 29);
    SEnd const before = Play(first, 45);
    SEnd const later = Play(CRZ5Date(1501, 2, 13), 75);
    SEnd const reseeded = Play(first, 30, 4242);
    // The other games left the generator elsewhere: the last game starts from none of their ends.
    EXPECT_NE(before.m_nDraws, later.m_nDraws);
    EXPECT_NE(before.m_nState, reseeded.m_nState);
    EXPECT_NE(before.m_nDigest, later.m_nDigest);

    SEnd const again = Play(first, 45);
    EXPECT_EQ(FormatDigest(before.m_nDigest), FormatDigest(again.m_nDigest));
    EXPECT_EQ(before.m_nState, again.m_nState);
    EXPECT_EQ(before.m_nDraws, again.m_nDraws);
}
} // namespace
