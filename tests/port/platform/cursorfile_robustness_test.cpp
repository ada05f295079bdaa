// Cursor files under hostile input: random valid files, counts and offsets that lie, cut and padded files, random and mutated bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/platform/cursorfile.h"
#include "support/cursorbytes.h"
#include "tests/engine/data/fuzzfixture.h"

using fuzzfixture::CFuzzRandom;
using support::TCursorBytes;

namespace
{
// Writes nValue little-endian over four existing bytes at nAt.
void PutDoubleWord(TCursorBytes& Bytes, size_t nAt, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
    {
        Bytes[nAt + static_cast<size_t>(i)] = static_cast<uint8_t>(nValue >> (8 * i));
    }
}

// Width and height run 1 to 40; the hot spot is drawn below each, so it always lies inside the
// image.
support::SCursorSpec RandomSpec(CFuzzRandom& Random)
{
    support::SCursorSpec Spec;
    Spec.m_nWidth = static_cast<uint8_t>(Random.Between(1, 40));
    Spec.m_nHeight = static_cast<uint8_t>(Random.Between(1, 40));
    Spec.m_nBits = Random.OneIn(2) ? 8 : 24;
    Spec.m_nHotSpotX = static_cast<uint16_t>(Random.Below(Spec.m_nWidth));
    Spec.m_nHotSpotY = static_cast<uint16_t>(Random.Below(Spec.m_nHeight));
    Spec.m_nImages = static_cast<int>(Random.Between(1, 3));
    Spec.m_nTint = static_cast<uint8_t>(Random.Byte());
    return Spec;
}

// An animated cursor of one to three frames, sometimes with its own order
// and rates, sometimes with chunks before the frame list.
TCursorBytes RandomAnimatedCursor(CFuzzRandom& Random)
{
    support::SAnimationSpec Spec;
    uint32_t const nFrames = Random.Between(1, 3);
    for (uint32_t i = 0; i < nFrames; ++i)
    {
        support::SCursorSpec Frame = RandomSpec(Random);
        // A frame of an animation holds one image.
        Frame.m_nImages = 1;
        Spec.m_Frames.push_back(support::CursorResource(Frame));
    }
    Spec.m_nDefaultRate = Random.Between(1, 30);
    if (Random.OneIn(2))
    {
        for (uint32_t i = 0; i < nFrames; ++i)
        {
            // Sequence entries stay below the frame count, and rates of at least 1 keep every
            // cycle longer than zero.
            Spec.m_Sequence.push_back(Random.Below(nFrames));
            Spec.m_Rates.push_back(Random.Between(1, 30));
        }
    }
    for (uint32_t i = Random.Below(3); i > 0; --i)
    {
        uint32_t const nSize = Random.Below(40);
        support::PutCursorTag(Spec.m_Before, "INFO");
        support::PutCursorNumber(Spec.m_Before, nSize, 4);
        // Odd chunk sizes get one pad byte, e.g. size 5 takes 6 bytes, so the frame list starts
        // where RIFF expects.
        Spec.m_Before.resize(Spec.m_Before.size() + nSize + (nSize & 1u), 0x11);
    }
    return support::AnimatedCursor(Spec);
}

bool Decodes(TCursorBytes const& Bytes)
{
    SCursorFile Cursor;
    return DecodeCursorFile(Bytes, Cursor);
}
} // namespace

TEST(CursorFileRobustness, WellFormedFilesDecodeAndBytesAfterAStaticCursorChangeNothing)
{
    CFuzzRandom Random(0xC0C0'0001);
    for (int nRound = 0; nRound < 150; ++nRound)
    {
        support::SCursorSpec const Spec = RandomSpec(Random);
        TCursorBytes Static = support::CursorResource(Spec);
        SCursorFile Cursor;
        ASSERT_TRUE(DecodeCursorFile(Static, Cursor));
        ASSERT_EQ(Cursor.Frames.size(), 1u);
        EXPECT_EQ(Cursor.Frames[0].nHotSpotX, Spec.m_nHotSpotX);
        EXPECT_EQ(Cursor.Frames[0].nHotSpotY, Spec.m_nHotSpotY);
        ASSERT_TRUE(Decodes(RandomAnimatedCursor(Random)));

        // A static cursor ends where its directory's images end.
        std::string const Extra = Random.Bytes(Random.Below(50));
        Static.insert(Static.end(), Extra.begin(), Extra.end());
        EXPECT_TRUE(Decodes(Static));
    }
}

TEST(CursorFileRobustness, SizesAndOffsetsThatLieAreRefusedWithoutReadingPastTheEnd)
{
    CFuzzRandom Random(0xC0C0'0003);
    uint32_t const Lies[] = {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu, 0x10000u};
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        support::SCursorSpec const Spec = RandomSpec(Random);
        TCursorBytes Static = support::CursorResource(Spec);
        // Directory entries are 16 bytes starting at 6, so entry k is at 6 + 16k and its image
        // offset at +12; the first image header follows the directory, e.g. at 38 with two images,
        // with width at +4 and height at +8.
        size_t const nEntry = 6 + 16 * Random.Below(static_cast<uint32_t>(Spec.m_nImages));
        uint32_t const nLie = Lies[Random.Below(5)];
        size_t const nFirstImage = 6 + 16 * static_cast<size_t>(Spec.m_nImages);
        switch (Random.Below(4))
        {
        case 0:
            PutDoubleWord(Static, nEntry + 12, nLie); // image offset
            break;
        case 1:
            PutDoubleWord(Static, nFirstImage + 4, nLie); // the image's width
            break;
        case 2:
            PutDoubleWord(Static, nFirstImage + 8, nLie); // the image's height, mask included
            break;
        default:
            // The count becomes 0xFFFF entries, whose directory alone would be far longer than any
            // file made here.
            Static[4] = 0xFF; // more entries than the file holds
            Static[5] = 0xFF;
            break;
        }
        TCursorBytes const ExactStatic(Static.begin(), Static.end());
        EXPECT_FALSE(Decodes(ExactStatic));

        // The header's frame or step count claims more than the file holds.
        TCursorBytes Animated = RandomAnimatedCursor(Random);
        // Either word gets the lie, e.g. 0xFFFFFFFF frames.
        PutDoubleWord(Animated, Random.OneIn(2) ? 24 : 28, nLie);
        TCursorBytes const ExactAnimated(Animated.begin(), Animated.end());
        EXPECT_FALSE(Decodes(ExactAnimated));
    }
}

TEST(CursorFileRobustness, RandomAndMutatedBytesDecodeWithoutFault)
{
    CFuzzRandom Random(0xC0C0'0004);
    int nDecoded = 0;
    int nRefused = 0;
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        TCursorBytes Bytes;
        switch (Random.Below(3))
        {
        case 0:
        {
            std::string const Noise = Random.Bytes(Random.Below(300));
            Bytes.assign(Noise.begin(), Noise.end());
            break;
        }
        case 1:
            Bytes = support::CursorResource(RandomSpec(Random));
            break;
        default:
            Bytes = RandomAnimatedCursor(Random);
            break;
        }
        // Zero edits leave a well-formed file whole; the emptiness check matters because noise can
        // be 0 bytes and Below would get 0.
        for (uint32_t nEdits = Random.Below(4); nEdits > 0 && !Bytes.empty(); --nEdits)
        {
            Bytes[Random.Below(static_cast<uint32_t>(Bytes.size()))] = static_cast<uint8_t>(Random.Byte());
        }
        if (!Bytes.empty() && Random.OneIn(4))
        {
            // Cuts the file to a shorter length, possibly to nothing.
            Bytes.resize(Random.Below(static_cast<uint32_t>(Bytes.size())));
        }
        // The vector's own size is the end: a copy of exactly that size lets the sanitizer see any overread.
        TCursorBytes const Exact(Bytes.begin(), Bytes.end());
        SCursorFile Cursor;
        if (DecodeCursorFile(Exact, Cursor))
        {
            ++nDecoded;
            ASSERT_FALSE(Cursor.Frames.empty());
            for (SCursorImage const& Image : Cursor.Frames)
            {
                // Each accepted image must hold exactly width times height times 4 bytes, computed
                // in size_t.
                ASSERT_EQ(Image.Pixels.size(), static_cast<size_t>(Image.nWidth) * static_cast<size_t>(Image.nHeight) * 4u);
            }
        }
        else
        {
            ++nRefused;
        }
    }
    // Both answers occurred, so the mutations reached past the first check.
    EXPECT_GT(nDecoded, 0);
    EXPECT_GT(nRefused, 0);
}
