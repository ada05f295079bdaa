// Daily ticks from the wire: hostile and damaged packets are dropped or carry whatever 32-bit values they hold, and every received tick runs in bounded time.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "game/commands/orders.h"
#include "game/commands/timecommands.h"
#include "gamefixture.h"
#include "support/memoryio.h"

using testgame::game_on_sample_world;

namespace
{
// Holds a packet's text, whether a command should come out of it, and the seed and count expected
// if one does.
struct SPacketCase
{
    char const* m_pText;
    bool m_bCommand;
    int32_t m_nSeed;
    int32_t m_nCount;
};

// Each case runs between InitOrders and DeInitOrders, so the command factory is set up before
// reading.
class daily_tick_packet : public ::testing::TestWithParam<SPacketCase>
{
protected:
    void SetUp() override { InitOrders(); }
    void TearDown() override { DeInitOrders(); }
};
} // namespace

TEST_P(daily_tick_packet, IsReadAsItsLow32BitsOrDropped)
{
    support::CMemoryReader reader(GetParam().m_pText);
    // ReadCommand gives null for a packet that is dropped.
    std::unique_ptr<CCommand> const pCommand = CCommandFactory::ReadCommand(*reader);
    ASSERT_EQ(GetParam().m_bCommand, pCommand != nullptr) << GetParam().m_pText;
    if (pCommand)
    {
        auto const* const pTick = dynamic_cast<CDailyTickCommand const*>(pCommand.get());
        ASSERT_NE(nullptr, pTick);
        EXPECT_EQ(GetParam().m_nSeed, pTick->GetSeed());
        EXPECT_EQ(GetParam().m_nCount, pTick->GetCount());
        EXPECT_TRUE(pTick->IsValid());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packets, daily_tick_packet,
    ::testing::Values(SPacketCase{ "daily_tick = { value = 5 range = 7 }", true, 5, 7 },
                      SPacketCase{ "daily_tick = { }", true, -1, -1 },
                      SPacketCase{ "daily_tick = { value = 99999999999 range = 7 }", true, 1215752191, 7 },
                      SPacketCase{ "daily_tick = { value = -2147483648 range = 4294967295 }", true, INT_MIN, -1 },
                      SPacketCase{ "daily_tick = { value = 5 range = ", false, 0, 0 },
                      SPacketCase{ "daily_tick = { value = 5", false, 0, 0 },
                      SPacketCase{ "daily_tick = 12", false, 0, 0 },
                      SPacketCase{ "daily_tick", false, 0, 0 }));

TEST(daily_tick_packet_binary, ExtremeValuesTravelExactly)
{
    InitOrders();
    int32_t const values[][2] = { { INT_MIN, INT_MAX }, { -1, -1 }, { 0, 0 }, { 214013, 2531011 } };
    for (auto const& pair : values)
    {
        support::COutput output(true);
        // Writes the tick in binary form and reads it through the factory, so the extreme pairs
        // must survive the round trip unchanged.
        CDailyTickCommand(pair[0], pair[1]).WriteCommand(*output);
        support::CMemoryReader reader(output.Bytes(), true);
        std::unique_ptr<CCommand> const pCommand = CCommandFactory::ReadCommand(*reader);
        auto const* const pTick = dynamic_cast<CDailyTickCommand const*>(pCommand.get());
        ASSERT_NE(nullptr, pTick);
        EXPECT_EQ(pair[0], pTick->GetSeed());
        EXPECT_EQ(pair[1], pTick->GetCount());
        // Every byte cut off the end leaves a packet that is dropped.
        std::string const bytes = output.Bytes();
        // Lengths run from 0 to one byte short of the whole packet.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            support::CMemoryReader cut(bytes.substr(0, length), true);
            EXPECT_EQ(nullptr, CCommandFactory::ReadCommand(*cut)) << length;
        }
    }
    DeInitOrders();
}

TEST_F(game_on_sample_world, ReceivedTicksWithAnyCountsRunOneDayEach)
{
    // Each count is one no machine would reach by drawing, so a tick must adopt it without
    // stepping the generator that many times.
    int32_t const counts[] = { INT_MAX, INT_MIN, -1, 1 << 30 };
    for (int32_t const count : counts)
    {
        // The seed is the count XORed with 0x5A5A, so it differs from the count in every case.
        CDailyTickCommand(count ^ 0x5A5A, count).Execute();
        // The tick sets both the system's draw count and the game's recorded count to the received
        // value.
        EXPECT_EQ(count, CSystem::_nRandomCount);
        EXPECT_EQ(count, m_pGame->GetRecordedDrawCount());
    }
    // Four ticks move the date four days, from 1453.5.30 through 5.31, 6.1 and 6.2 to 6.3, which
    // is CRZ5Date(1453, 5, 2) with its zero-based month and day.
    EXPECT_EQ(CRZ5Date(1453, 5, 2).GetJulianDay(), m_pGame->GetDate().GetJulianDay());
}
