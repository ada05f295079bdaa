// The game's cursors as SDL cursors: images with their hot spots and transparent masks, animations stepped by a set clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "port/platform/backend.h"
#include "port/platform/keyboardcursor.h"
#include "shell/desktop/cursors.h"
#include "support/cursorbytes.h"
#include "support/scratchfolder.h"

namespace
{
// Cursors need the video subsystem; the tests run on a virtual screen.
class shell_cursors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs when video cannot start.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_Folder = support::FreshTestFolder();
    }
    void TearDown() override
    {
        // The cursors are destroyed before video shuts down, because they hold SDL cursors made
        // while video was running.
        m_pCursors.reset();
        SetPlatformBackend(nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // Only a full quit lets SDL release what it holds of D-Bus.
        SDL_Quit();
    }

    HCURSOR Load(std::string const& Name, support::TCursorBytes const& Bytes)
    {
        // The bytes go to a file and are loaded through the same file call the game uses, so the
        // loader is tested too.
        support::WriteWholeFile(m_Folder / Name, std::string(Bytes.begin(), Bytes.end()));
        return LoadCursorFromFileA((m_Folder / Name).c_str());
    }

    std::filesystem::path m_Folder;
    // This is built when the fixture is constructed, before SetUp starts video, and reset first in
    // TearDown.
    std::unique_ptr<CShellCursors> m_pCursors = std::make_unique<CShellCursors>();
};

// A 16x16 image whose tint tells the frames of an animation apart.
support::SCursorSpec Small(uint8_t nTint)
{
    support::SCursorSpec Spec;
    Spec.m_nWidth = 16;
    Spec.m_nHeight = 16;
    Spec.m_nTint = nTint;
    return Spec;
}
} // namespace

TEST_F(shell_cursors, An8BitCursorBecomesAnSdlCursorWithItsHotSpotAndTransparentMask)
{
    // The default spec yields the 32x32 image checked below; only the hot spot is moved.
    support::SCursorSpec Spec;
    Spec.m_nHotSpotX = 3;
    Spec.m_nHotSpotY = 2;
    HCURSOR const hCursor = Load("normal.cur", support::CursorResource(Spec));
    ASSERT_NE(hCursor, nullptr);
    ASSERT_TRUE(m_pCursors->Select(hCursor, 0)) << SDL_GetError();
    std::vector<SShellCursorFrame> const* pFrames = m_pCursors->FindFrames(hCursor);
    ASSERT_NE(pFrames, nullptr);
    ASSERT_EQ(pFrames->size(), 1u);
    SShellCursorFrame const& Frame = pFrames->front();
    EXPECT_EQ(Frame.nWidth, 32);
    EXPECT_EQ(Frame.nHeight, 32);
    EXPECT_EQ(Frame.nHotSpotX, 3);
    EXPECT_EQ(Frame.nHotSpotY, 2);
    // A successful Select makes the frame's cursor SDL's active one.
    EXPECT_EQ(SDL_GetCursor(), Frame.pCursor);
    EXPECT_EQ(m_pCursors->GetCurrent(), hCursor);

    // The image SDL gets: the file's colours top-down, mask pixels fully transparent.
    SCursorFile Decoded;
    ASSERT_TRUE(DecodeCursorFile(hCursor->Data, Decoded));
    // The surface is built again from the decoded frame to read its pixels; it is freed at the
    // end.
    SDL_Surface* const pSurface = CShellCursors::MakeCursorSurface(Decoded.Frames[0]);
    ASSERT_NE(pSurface, nullptr);
    int nTransparent = 0;
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            uint32_t nPixel = 0;
            // Each pixel is 4 bytes, and rows are pitch bytes apart.
            std::memcpy(&nPixel, static_cast<uint8_t*>(pSurface->pixels) + y * pSurface->pitch + x * 4, 4);
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            uint8_t a = 0;
            SDL_GetRGBA(nPixel, pSurface->format, &r, &g, &b, &a);
            std::array<uint8_t, 4> const Expected = support::CursorPixel(Spec, x, y);
            ASSERT_EQ((std::array<uint8_t, 4>{r, g, b, a}), Expected) << x << "," << y;
            // Counting masked pixels proves that the mask was not empty, which would leave the
            // alpha check with nothing to check.
            nTransparent += support::IsMaskedCursorPixel(x, y) ? 1 : 0;
            if (support::IsMaskedCursorPixel(x, y))
            {
                ASSERT_EQ(a, 0);
            }
        }
    }
    EXPECT_GT(nTransparent, 0);
    SDL_FreeSurface(pSurface);
}

TEST_F(shell_cursors, AnAnimatedCursorStepsThroughItsCycleByTheClock)
{
    support::SAnimationSpec Spec;
    Spec.m_Frames = {support::CursorResource(Small(0)), support::CursorResource(Small(9)),
                     support::CursorResource(Small(18))};
    Spec.m_Sequence = {2, 0, 1};
    // The rates are in jiffies of 1/60 s, so one cycle is 10 + 20 + 30 = 60 jiffies, or 1000 ms.
    // Step 1 shows frame 2 for jiffies 0 to 9, step 2 shows frame 0 for jiffies 10 to 29, and step
    // 3 shows frame 1 for jiffies 30 to 59.
    Spec.m_Rates = {10, 20, 30};
    HCURSOR const hBusy = Load("busy.ani", support::AnimatedCursor(Spec));
    ASSERT_NE(hBusy, nullptr);
    EXPECT_TRUE(hBusy->bAnimated);

    // Selected at 5 s: the cycle starts then, with the frame of the first step.
    ASSERT_TRUE(m_pCursors->Select(hBusy, 5000));
    // A reference into the cursors' own storage, which stays valid while m_pCursors lives.
    std::vector<SShellCursorFrame> const& Frames = *m_pCursors->FindFrames(hBusy);
    ASSERT_EQ(Frames.size(), 3u);
    EXPECT_EQ(m_pCursors->GetShownFrame(), 2);
    EXPECT_EQ(SDL_GetCursor(), Frames[2].pCursor);

    struct SCase
    {
        uint32_t m_nNow;
        int32_t m_nFrame;
    };
    // 200 ms in is 12 jiffies: the second step, which shows frame 0.
    SCase const Cases[] = {{5167, 2}, {5200, 0}, {5999, 1}, {6000, 2}, {6200, 0}};
    for (SCase const& Case : Cases)
    {
        m_pCursors->Tick(Case.m_nNow);
        EXPECT_EQ(m_pCursors->GetShownFrame(), Case.m_nFrame) << Case.m_nNow;
        EXPECT_EQ(SDL_GetCursor(), Frames[static_cast<size_t>(Case.m_nFrame)].pCursor) << Case.m_nNow;
    }
}

TEST_F(shell_cursors, SelectingTheCurrentOrNoCursorChangesNothing)
{
    HCURSOR const hFirst = Load("first.cur", support::CursorResource(Small(1)));
    HCURSOR const hSecond = Load("second.cur", support::CursorResource(Small(2)));
    ASSERT_NE(hFirst, nullptr);
    ASSERT_NE(hSecond, nullptr);
    ASSERT_TRUE(m_pCursors->Select(hFirst, 0));
    SDL_Cursor* const pFirst = SDL_GetCursor();
    // Selecting nullptr answers true but keeps the current cursor. Selecting the same handle again
    // keeps the same SDL cursor, as the pointer check shows.
    EXPECT_TRUE(m_pCursors->Select(nullptr, 10));
    EXPECT_TRUE(m_pCursors->Select(hFirst, 20));
    EXPECT_EQ(m_pCursors->GetCurrent(), hFirst);
    EXPECT_EQ(SDL_GetCursor(), pFirst);
    ASSERT_TRUE(m_pCursors->Select(hSecond, 30));
    EXPECT_NE(SDL_GetCursor(), pFirst);

    // A handle whose bytes are no cursor (never made by the loader) is refused.
    HCURSOR__ Forged;
    // The bytes do not decode as a cursor, so Select answers false, the earlier cursor stays
    // current and no frames are stored for the handle.
    Forged.Data = {1, 2, 3, 4, 5};
    EXPECT_FALSE(m_pCursors->Select(&Forged, 40));
    EXPECT_EQ(m_pCursors->GetCurrent(), hSecond);
    EXPECT_EQ(m_pCursors->FindFrames(&Forged), nullptr);
}
