// A new game owes nothing to the games the program ran before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/world/digest.h"
#include "sampleworldgame.h"

namespace
{
class new_game : public worldgame::game_with_map
{
protected:
    // A fresh game from the same start with the generators where a new program has them, run for the days.
    uint64_t FreshGameAfter(int32_t days)
    {
        TearDown();
        CSystem::_nSeed = 0;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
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
} // namespace
