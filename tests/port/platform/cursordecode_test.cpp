// Reading cursor files into images: .cur pixels, masks and hot spots, .ani frames, steps and timing, and what is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/platform/cursorfile.h"
#include "support/cursorbytes.h"
#include "tests/engine/data/fuzzfixture.h"

using support::AnimatedCursor;
using support::CursorResource;
using support::SAnimationSpec;
using support::SCursorSpec;
using support::TCursorBytes;

namespace
{
// Writes nValue little-endian over nBytes existing bytes starting at nAt; e.g. 257 in two bytes
// gives 0x01, 0x01. nAt + nBytes must lie within Bytes.
void PutAt(TCursorBytes& Bytes, size_t nAt, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
    {
        Bytes[nAt + static_cast<size_t>(i)] = static_cast<uint8_t>(nValue >> (8 * i));
    }
}

// A chunk is its tag, a four-byte size of 4 bytes per number, then each number in four bytes; e.g.
// {1, 0, 2} gets size 12.
void AppendChunk(TCursorBytes& Bytes, char const* pTag, std::vector<uint32_t> const& Numbers)
{
    support::PutCursorTag(Bytes, pTag);
    support::PutCursorNumber(Bytes, static_cast<uint32_t>(Numbers.size() * 4), 4);
    for (uint32_t nNumber : Numbers)
    {
        support::PutCursorNumber(Bytes, nNumber, 4);
    }
}

// Eight by eight frames that differ only by tint; all other fields keep SCursorSpec's defaults.
SCursorSpec Tinted(uint8_t nTint)
{
    SCursorSpec Spec;
    Spec.m_nWidth = 8;
    Spec.m_nHeight = 8;
    Spec.m_nTint = nTint;
    return Spec;
}

// Three small frames told apart by their tint.
SAnimationSpec ThreeFrames()
{
    SAnimationSpec Spec;
    Spec.m_Frames = {CursorResource(Tinted(0)), CursorResource(Tinted(10)), CursorResource(Tinted(20))};
    return Spec;
}

// Checks every pixel's four bytes against support::CursorPixel with row 0 at the top: pixel (x, y)
// starts at byte (y * width + x) * 4, so (3, 2) on an 8 wide image is at 76.
void ExpectPattern(SCursorImage const& Image, SCursorSpec const& Spec)
{
    ASSERT_EQ(Image.nWidth, Spec.m_nWidth);
    ASSERT_EQ(Image.nHeight, Spec.m_nHeight);
    ASSERT_EQ(Image.Pixels.size(), static_cast<size_t>(Image.nWidth * Image.nHeight * 4));
    int nMasked = 0;
    for (int y = 0; y < Image.nHeight; ++y)
    {
        for (int x = 0; x < Image.nWidth; ++x)
        {
            std::array<uint8_t, 4> const Expected = support::CursorPixel(Spec, x, y);
            size_t const nAt = static_cast<size_t>((y * Image.nWidth + x) * 4);
            for (size_t c = 0; c < 4; ++c)
            {
                ASSERT_EQ(Image.Pixels[nAt + c], Expected[c]) << x << "," << y << " channel " << c;
            }
            // At least one expected pixel must have alpha 0, so the mask is shown to make pixels
            // transparent and not just passed through.
            nMasked += Expected[3] == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(nMasked, 0) << "the pattern has transparent pixels";
}
} // namespace

TEST(CursorDecode, AStaticCursorBecomesItsImageTopDownWithMaskedPixelsTransparent)
{
    // Both accepted depths, 8 and 24 bits, must decode to the same pattern with the hot spot
    // carried through.
    for (uint16_t nBits : {uint16_t{8}, uint16_t{24}})
    {
        SCursorSpec Spec;
        Spec.m_nBits = nBits;
        Spec.m_nHotSpotX = 3;
        Spec.m_nHotSpotY = 2;
        SCursorFile Cursor;
        ASSERT_TRUE(DecodeCursorFile(CursorResource(Spec), Cursor)) << nBits;
        EXPECT_FALSE(Cursor.bAnimated);
        ASSERT_EQ(Cursor.Frames.size(), 1u);
        EXPECT_EQ(Cursor.nSteps, 1u);
        EXPECT_EQ(Cursor.Frames[0].nHotSpotX, 3);
        EXPECT_EQ(Cursor.Frames[0].nHotSpotY, 2);
        ExpectPattern(Cursor.Frames[0], Spec);
    }
}

// With 13 pixels at 24 bits a row holds 39 bytes, which .cur images store padded to four-byte
// multiples, so reading without the padding would shift every row.
TEST(CursorDecode, OddWidthsUsePaddedRows)
{
    SCursorSpec Spec;
    Spec.m_nWidth = 13;
    Spec.m_nHeight = 5;
    Spec.m_nBits = 24;
    SCursorFile Cursor;
    ASSERT_TRUE(DecodeCursorFile(CursorResource(Spec), Cursor));
    ExpectPattern(Cursor.Frames[0], Spec);
}

// Only the first image becomes a frame, but a bad second image still makes the whole file fail.
TEST(CursorDecode, TheFirstImageCountsAndEveryImageIsChecked)
{
    SCursorSpec Spec;
    Spec.m_nImages = 2;
    Spec.m_nHotSpotX = 7;
    TCursorBytes Bytes = CursorResource(Spec);
    SCursorFile Cursor;
    ASSERT_TRUE(DecodeCursorFile(Bytes, Cursor));
    EXPECT_EQ(Cursor.Frames.size(), 1u);
    EXPECT_EQ(Cursor.Frames[0].nHotSpotX, 7);

    // The second image's header claims 4 bits a pixel.
    size_t const nSecond = 6 + 32 + (Bytes.size() - 38) / 2;
    PutAt(Bytes, nSecond + 14, 4, 2);
    EXPECT_FALSE(DecodeCursorFile(Bytes, Cursor));
}

TEST(CursorDecode, ResourcesThatBreakTheFormatAreRefused)
{
    TCursorBytes const Good = CursorResource(SCursorSpec());
    struct SCase
    {
        char const* m_pWhat;
        size_t m_nAt;
        uint32_t m_nValue;
        int m_nBytes;
    };
    // The offsets suppose one directory entry: header at 0, entry at 6 with its image offset at
    // 18, image header at 22, width at 26, height at 30, planes at 34, bits at 36, compression at
    // 38 and horizontal resolution at 46.
    SCase const Cases[] = {
        {"an icon (type 1)", 2, 1, 2},
        {"reserved not 0", 0, 1, 2},
        {"no images", 4, 0, 2},
        {"more than 256 images", 4, 257, 2},
        {"an offset past the end", 18, 0x7FFFFFF0u, 4},
        {"an offset that wraps", 18, 0xFFFFFFFFu, 4},
        {"a header of another size", 22, 12, 4},
        {"a width other than the directory's", 26, 31, 4},
        {"a height other than twice the directory's", 30, 32, 4},
        {"two planes", 34, 2, 2},
        {"one bit a pixel", 36, 1, 2},
        {"32 bits a pixel", 36, 32, 2},
        {"compression", 38, 1, 4},
        {"pixels per metre", 46, 2835, 4},
        {"a directory width of 0", 6, 0, 1},
        {"a directory height of 0", 7, 0, 1},
        {"a directory width of 16", 6, 16, 1},
    };
    for (SCase const& Case : Cases)
    {
        TCursorBytes Bytes = Good;
        PutAt(Bytes, Case.m_nAt, Case.m_nValue, Case.m_nBytes);
        SCursorFile Cursor;
        EXPECT_FALSE(DecodeCursorFile(Bytes, Cursor)) << Case.m_pWhat;
        // A refused file leaves no frames behind.
        EXPECT_TRUE(Cursor.Frames.empty()) << Case.m_pWhat;
    }
}

TEST(CursorDecode, EveryCutOfAFileIsRefused)
{
    std::vector<TCursorBytes> Files = {CursorResource(Tinted(0)), AnimatedCursor(ThreeFrames())};
    SAnimationSpec WithTables = ThreeFrames();
    WithTables.m_Sequence = {2, 1, 0};
    WithTables.m_Rates = {1, 2, 3};
    Files.push_back(AnimatedCursor(WithTables));
    for (TCursorBytes const& Whole : Files)
    {
        SCursorFile Cursor;
        ASSERT_TRUE(DecodeCursorFile(Whole, Cursor));
        // A cut inside the last table or frame breaks it; a cut right after
        // the frame list (with no tables) is a whole file of its own.
        for (size_t nCut = 0; nCut + 1 < Whole.size(); ++nCut)
        {
            // The cast to long suits iterator arithmetic with a signed offset.
            TCursorBytes const Cut(Whole.begin(), Whole.begin() + static_cast<long>(nCut));
            bool const bRead = DecodeCursorFile(Cut, Cursor);
            if (bRead)
            {
                ASSERT_TRUE(Cursor.bAnimated) << "cut at " << nCut;
                ASSERT_EQ(Cursor.Frames.size(), 3u) << "cut at " << nCut;
            }
        }
    }
}

TEST(CursorDecode, AnOddSizedChunkBeforeTheFramesIsPassedWithItsPadByte)
{
    // RIFF chunks are padded to an even length, so the decoder must skip four bytes after a size
    // of 3 to find the frame list; frame 1 still showing tint 10 proves it did.
    SAnimationSpec Spec = ThreeFrames();
    // A three-byte title: the file carries one pad byte after it.
    support::PutCursorTag(Spec.m_Before, "INAM");
    support::PutCursorNumber(Spec.m_Before, 3, 4);
    Spec.m_Before.insert(Spec.m_Before.end(), {'a', 'b', 'c', 0});
    SCursorFile Cursor;
    ASSERT_TRUE(DecodeCursorFile(AnimatedCursor(Spec), Cursor));
    ASSERT_EQ(Cursor.Frames.size(), 3u);
    ExpectPattern(Cursor.Frames[1], Tinted(10));
}

TEST(CursorDecode, AnAnimatedCursorWithRates10_20_30CyclesInOneSecond)
{
    SAnimationSpec Spec = ThreeFrames();
    // Rates are in jiffies of 1/60 s: 10 + 20 + 30 = 60 jiffies, one second a cycle, so step 1
    // covers jiffies 10 to 30.
    Spec.m_Rates = {10, 20, 30};
    SCursorFile Cursor;
    ASSERT_TRUE(DecodeCursorFile(AnimatedCursor(Spec), Cursor));
    EXPECT_TRUE(Cursor.bAnimated);
    ASSERT_EQ(Cursor.Frames.size(), 3u);
    EXPECT_EQ(Cursor.nCycleMilliseconds, 1000u);
    ExpectPattern(Cursor.Frames[1], Tinted(10));

    struct SCase
    {
        uint32_t m_nElapsed;
        int32_t m_nStep;
    };
    // 200 ms is 12 jiffies: past the first step's 10, inside the second.
    // 167 ms is exactly 10 jiffies, still the first step.
    SCase const Cases[] = {{0, 0}, {167, 0}, {200, 1}, {500, 1}, {517, 2}, {999, 2}, {1000, 0}, {1200, 1}};
    for (SCase const& Case : Cases)
    {
        uint32_t nCycleStart = 0;
        EXPECT_EQ(ChooseCursorStep(Cursor, Case.m_nElapsed, nCycleStart), Case.m_nStep) << Case.m_nElapsed;
        // The cycle start is the elapsed time rounded down to a whole cycle, e.g. 1200 gives 1000.
        EXPECT_EQ(nCycleStart, Case.m_nElapsed / 1000 * 1000) << Case.m_nElapsed;
    }
}

TEST(CursorDecode, WithoutTablesStepsTakeTheDefaultRateAndShowTheirOwnFrame)
{
    SAnimationSpec Spec = ThreeFrames();
    // A default rate of 6 jiffies is 100 ms a step, 300 ms for three steps; 150 ms falls in step
    // 1, 299 ms in step 2, and 600 ms starts a third cycle at step 0.
    Spec.m_nDefaultRate = 6;
    SCursorFile Cursor;
    ASSERT_TRUE(DecodeCursorFile(AnimatedCursor(Spec), Cursor));
    EXPECT_EQ(Cursor.nCycleMilliseconds, 300u);
    uint32_t nCycleStart = 0;
    EXPECT_EQ(ChooseCursorStep(Cursor, 150, nCycleStart), 1);
    // Without a sequence, step n shows frame n.
    EXPECT_EQ(FrameOfCursorStep(Cursor, 1), 1u);
    EXPECT_EQ(ChooseCursorStep(Cursor, 299, nCycleStart), 2);
    EXPECT_EQ(ChooseCursorStep(Cursor, 600, nCycleStart), 0);
    EXPECT_EQ(nCycleStart, 600u);

    // A sequence picks the frames; a later table replaces an earlier one.
    Spec.m_Sequence = {2, 2, 0};
    TCursorBytes Bytes = AnimatedCursor(Spec);
    AppendChunk(Bytes, "seq ", {1, 0, 2});
    AppendChunk(Bytes, "junk", {7, 7});
    ASSERT_TRUE(DecodeCursorFile(Bytes, Cursor));
    EXPECT_EQ(Cursor.Sequence, (std::vector<uint32_t>{1, 0, 2}));
    EXPECT_EQ(FrameOfCursorStep(Cursor, 0), 1u);
}

TEST(CursorDecode, AnimationsWhoseFrameChoiceCannotWorkAreRefused)
{
    struct SCase
    {
        char const* m_pWhat;
        SAnimationSpec m_Spec;
    };
    std::vector<SCase> Cases;
    SAnimationSpec Spec = ThreeFrames();
    // Index 3 names a fourth frame among three.
    Spec.m_Sequence = {0, 3, 1};
    Cases.push_back({"a sequence index past the frames", Spec});
    Spec = ThreeFrames();
    Spec.m_nSteps = 4;
    Cases.push_back({"more steps than frames and no sequence", Spec});
    Spec = ThreeFrames();
    Spec.m_nDefaultRate = 0;
    Cases.push_back({"a default rate of 0 and no rates", Spec});
    Spec = ThreeFrames();
    Spec.m_Rates = {0, 0, 0};
    Cases.push_back({"a cycle of no time", Spec});
    Spec = ThreeFrames();
    // Three steps of 0xFFFFFFFF jiffies cannot be held in a 32-bit count of milliseconds.
    Spec.m_nDefaultRate = 0xFFFFFFFFu;
    Cases.push_back({"a cycle longer than the clock", Spec});
    Spec = ThreeFrames();
    Spec.m_Frames.clear();
    Spec.m_nFrameCount = 0;
    Spec.m_nSteps = 1;
    Cases.push_back({"no frames", Spec});
    Spec = ThreeFrames();
    Spec.m_nFlags = 0;
    Cases.push_back({"frames that are not cursor resources", Spec});
    Spec = ThreeFrames();
    Spec.m_nFrameCount = 4;
    Cases.push_back({"fewer frames than the header says", Spec});
    Spec = ThreeFrames();
    Spec.m_pListType = "INFO";
    Cases.push_back({"an information list for the frames", Spec});
    Spec = ThreeFrames();
    support::PutCursorTag(Spec.m_Before, "LIST");
    support::PutCursorNumber(Spec.m_Before, 4, 4);
    support::PutCursorTag(Spec.m_Before, "INFO");
    Cases.push_back({"an information list before the frames", Spec});
    Spec = ThreeFrames();
    Spec.m_Frames[1] = CursorResource(Tinted(1));
    // Byte 2 of a cursor resource is its type; 1 makes that frame an icon.
    Spec.m_Frames[1][2] = 1;
    Cases.push_back({"an icon among the frames", Spec});
    Spec = ThreeFrames();
    // 0x40000000 sequence entries of four bytes each would need 4 GiB of table, far more than the
    // file holds.
    Spec.m_nSteps = 0x40000000u;
    Spec.m_Sequence = {0};
    Cases.push_back({"a sequence longer than the file", Spec});

    for (SCase const& Case : Cases)
    {
        SCursorFile Cursor;
        EXPECT_FALSE(DecodeCursorFile(AnimatedCursor(Case.m_Spec), Cursor)) << Case.m_pWhat;
    }

    TCursorBytes Big = AnimatedCursor(ThreeFrames());
    // Byte 3 turns the "RIFF" tag into "RIFX", a form the decoder refuses; a three-byte start and
    // an empty file are refused too.
    Big[3] = 'X';
    SCursorFile Cursor;
    EXPECT_FALSE(DecodeCursorFile(Big, Cursor)) << "RIFX";
    EXPECT_FALSE(DecodeCursorFile(TCursorBytes{'R', 'I', 'F'}, Cursor));
    EXPECT_FALSE(DecodeCursorFile(TCursorBytes(), Cursor));
}

TEST(CursorDecode, MutatedFilesAreReadOrRefusedWithoutFault)
{
    // The fixed seed makes every run try the same 2000 mutations.
    fuzzfixture::CFuzzRandom Random(0xC0C0'0101);
    SAnimationSpec Spec = ThreeFrames();
    Spec.m_Sequence = {2, 1, 0};
    Spec.m_Rates = {3, 4, 5};
    std::vector<TCursorBytes> const Seeds = {CursorResource(Tinted(3)), AnimatedCursor(Spec)};
    int nRead = 0;
    int nRefused = 0;
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        TCursorBytes Bytes = Seeds[Random.Below(2)];
        for (uint32_t nEdits = 1 + Random.Below(4); nEdits > 0; --nEdits)
        {
            // nAt % 120 is never larger than nAt, so either choice of position stays inside the
            // file.
            size_t const nAt = Random.Below(static_cast<uint32_t>(Bytes.size()));
            // Numbers near the front are where counts, offsets and sizes are.
            Bytes[Random.OneIn(2) ? nAt % 120 : nAt] = static_cast<uint8_t>(Random.Byte());
        }
        // The copy's storage ends exactly at its last byte, so any read past the end leaves the
        // buffer.
        TCursorBytes const Exact(Bytes.begin(), Bytes.end());
        SCursorFile Cursor;
        if (DecodeCursorFile(Exact, Cursor))
        {
            ++nRead;
            ASSERT_FALSE(Cursor.Frames.empty());
            // An accepted file must map each step to an existing frame and pick a step below
            // nSteps at any time.
            for (uint32_t nStep = 0; nStep < Cursor.nSteps; ++nStep)
            {
                ASSERT_LT(FrameOfCursorStep(Cursor, nStep), Cursor.Frames.size());
            }
            uint32_t nCycleStart = 0;
            int32_t const nStep = ChooseCursorStep(Cursor, Random.Below(100000), nCycleStart);
            ASSERT_LT(nStep, static_cast<int32_t>(Cursor.nSteps));
        }
        else
        {
            ++nRefused;
        }
    }
    // Both outcomes must occur, so the mutations reach past the first checks.
    EXPECT_GT(nRead, 0);
    EXPECT_GT(nRefused, 0);
}
