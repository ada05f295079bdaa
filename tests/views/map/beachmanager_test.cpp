// The beach manager: waves filed per quad, the 16 slots of the visible quads, the cap of a slot.
#include <gtest/gtest.h>

#include <deque>

#include "engine/system/log.h"
#include "support/logrecorder.h"
#include "views/map/beachmanager.h"

namespace
{
// Sets only the position and shape. Every other field stays as SWavePiece's default construction
// leaves it, and the offset test sets those fields by hand.
SWavePiece BeachWaveAt(int32_t x, int32_t y, int32_t nShape)
{
    SWavePiece Piece;
    Piece.Pixel = CPixel(x, y);
    Piece.nShape = nShape;
    return Piece;
}

TEST(beach_manager, QuadsWithoutWavesTakeNoSlotAndSlotsKeepTheirQuadUntilReused)
{
    CBeachManager Beach(nullptr, 50, 50, 20, 2);
    // Quads 0 to 19 each get one wave, its x stepping by 50 per quad (quad 3 lies at x 153), so
    // each Update list below can be checked against which quads have waves.
    for (int32_t q = 0; q < 20; ++q)
    {
        Beach.AddWave(q, BeachWaveAt(50 * q + 3, 4, 7));
    }
    // Quads 21 and 22 come first but have no waves, so they take no slot. Quads 0 and 1 fill slots
    // 0 and 1, and a single piece yields 4 vertices.
    Beach.Update({21, 22, 0, 1});
    EXPECT_EQ(Beach.GetSlot(0).nQuad, 0);
    EXPECT_EQ(Beach.GetSlot(1).nQuad, 1);
    EXPECT_EQ(Beach.GetSlot(0).nVertices, 4);
    for (int32_t s = 2; s < CBeachManager::SLOT_COUNT; ++s)
    {
        EXPECT_EQ(Beach.GetSlot(s).nQuad, -1) << s;
    }
    // Quad 0 leaves the view: its slot keeps it while free slots remain.
    Beach.Update({1, 2});
    EXPECT_EQ(Beach.GetSlot(0).nQuad, 0);
    EXPECT_EQ(Beach.GetSlot(2).nQuad, 2);
    // More visible quads with waves than slots: 16 get one, in slot order.
    std::deque<int32_t> Many;
    for (int32_t q = 3; q < 20; ++q)
    {
        Many.push_back(q);
    }
    // Quads 3 to 19 are 17 quads with waves against 16 slots. Quads 0 to 2 still sit in slots, so
    // every slot has to be reused and quad 0 must be gone from all of them.
    Beach.Update(Many);
    int32_t nHeld = 0;
    bool bZeroKept = false;
    for (int32_t s = 0; s < CBeachManager::SLOT_COUNT; ++s)
    {
        nHeld += Beach.GetSlot(s).nQuad >= 3 ? 1 : 0;
        bZeroKept = bZeroKept || Beach.GetSlot(s).nQuad == 0;
    }
    EXPECT_EQ(nHeld, 16);
    EXPECT_FALSE(bZeroKept);
}

TEST(beach_manager, AfterAResetNothingIsHeldUntilTheNextUpdate)
{
    CBeachManager Beach(nullptr, 50, 50, 4, 4);
    Beach.AddWave(5, BeachWaveAt(60, 60, 0));
    Beach.Update({5});
    EXPECT_EQ(Beach.GetSlot(0).nQuad, 5);
    // The reset empties every slot but keeps the filed waves: quad 5 gets slot 0 back on the next
    // Update without another AddWave.
    Beach.OnLostDevice();
    Beach.OnResetDevice();
    for (int32_t s = 0; s < CBeachManager::SLOT_COUNT; ++s)
    {
        EXPECT_EQ(Beach.GetSlot(s).nQuad, -1) << s;
    }
    Beach.Update({5});
    EXPECT_EQ(Beach.GetSlot(0).nQuad, 5);
}

TEST(beach_manager, AQuadHoldsAtMostOneSlotOfPiecesAndSaysSo)
{
    std::vector<support::SLoggedLine> Lines;
    CLogger::SetInstance(new support::CLineKeeper(&Lines));
    {
        // The inner scope ends the manager before the logger instance is removed, and Lines
        // outlives both so the count can run afterwards.
        CBeachManager Beach(nullptr, 50, 50, 2, 2);
        // Pushing 25 pieces past the cap must keep exactly PIECES_PER_SLOT of them and log the
        // overflow once, not 25 times.
        for (int32_t i = 0; i < CBeachManager::PIECES_PER_SLOT + 25; ++i)
        {
            Beach.AddWave(3, BeachWaveAt(70, 70, i % 52));
        }
        Beach.AddWave(99, BeachWaveAt(0, 0, 0));
        Beach.AddWave(-1, BeachWaveAt(0, 0, 0));
        // The total below equals quad 3's capped pieces alone, so the pieces for quads 99 and -1
        // were not filed.
        EXPECT_EQ(Beach.GetWaves(3).size(), static_cast<size_t>(CBeachManager::PIECES_PER_SLOT));
        EXPECT_EQ(Beach.GetWaveCount(), CBeachManager::PIECES_PER_SLOT);
    }
    CLogger::UninitialiseInstance();
    EXPECT_EQ(support::CountLines(Lines, LOG_KEY_ERROR, "Quad 3 has more than 600 wave pieces"), 1);
}

TEST(beach_manager, PieceVerticesApplyTheirOffsetsByKind)
{
    CBeachManager Beach(nullptr, 50, 50, 2, 2);
    // Quad 0's centre is (25, 25); the wave lies at (26, 27).
    SWavePiece Kind0 = BeachWaveAt(26, 27, 0);
    Kind0.a0 = 0.1f;
    Kind0.a1 = 0.2f;
    Kind0.b0 = 0.3f;
    Kind0.b1 = 0.4f;
    // Kind2 copies every offset and changes only the shape, so any difference between the two
    // pieces' vertices comes from the kind.
    SWavePiece Kind2 = Kind0;
    Kind2.nShape = 5;
    Beach.AddWave(0, Kind0);
    Beach.AddWave(0, Kind2);
    // Two pieces of four vertices each: V[0] to V[3] belong to Kind0 and V[4] to V[7] to Kind2.
    std::vector<SBeachVertex> const V = Beach.BuildQuadVertices(0);
    ASSERT_EQ(V.size(), 8u);
    // Worked: corner 0's base x is -0.5, plus a0 0.1, plus 1.0 for the wave's x 26 less the
    // centre's 25, giving 0.6.
    EXPECT_FLOAT_EQ(V[0].x, -0.5f + 0.1f + 1.0f);
    EXPECT_FLOAT_EQ(V[0].z, 0.0f + 0.2f + 2.0f);
    EXPECT_FLOAT_EQ(V[3].x, 0.5f + 0.3f + 1.0f);
    EXPECT_FLOAT_EQ(V[3].y, 0.31f);
    EXPECT_FLOAT_EQ(V[2].u, 1.0f);
    // Kind 2 moves corners 0 and 1 by the first offset, and reads the UV3 table.
    EXPECT_FLOAT_EQ(V[5].x, 0.5f + 0.1f + 1.0f);
    EXPECT_FLOAT_EQ(V[7].x, 0.5f + 1.0f);
    EXPECT_FLOAT_EQ(V[4].u, 1.0f);
    EXPECT_FLOAT_EQ(V[6].v, 1.0f);
}
} // namespace
