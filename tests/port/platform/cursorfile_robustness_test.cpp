// Cursor files under hostile input: random structures, counts and offsets that lie, cut and padded files, random and mutated bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/platform/cursorfile.h"
#include "tests/engine/data/fuzzfixture.h"

using fuzzfixture::CFuzzRandom;

namespace
{
using TBytes = std::vector<uint8_t>;

void PutDoubleWord(TBytes& Bytes, size_t nAt, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
    {
        Bytes[nAt + static_cast<size_t>(i)] = static_cast<uint8_t>(nValue >> (8 * i));
    }
}

void AppendTag(TBytes& Bytes, char const* pTag, uint32_t nSize)
{
    Bytes.insert(Bytes.end(), pTag, pTag + 4);
    Bytes.resize(Bytes.size() + 4);
    PutDoubleWord(Bytes, Bytes.size() - 4, nSize);
}

// An icon directory of type 1 or 2 with its images laid one after the other;
// the last image ends at the end of the file.
struct SStaticCursor
{
    TBytes m_Bytes;
    uint32_t m_nCount;
};

SStaticCursor RandomStaticCursor(CFuzzRandom& Random)
{
    uint32_t const nCount = Random.Between(1, 40);
    TBytes Bytes = {0, 0, static_cast<uint8_t>(Random.Between(1, 2)), 0, static_cast<uint8_t>(nCount), 0};
    Bytes.resize(6 + 16 * nCount);
    size_t nOffset = Bytes.size();
    for (uint32_t i = 0; i < nCount; ++i)
    {
        uint32_t const nSize = Random.Between(1, 200);
        size_t const nEntry = 6 + 16 * i;
        PutDoubleWord(Bytes, nEntry + 8, nSize);
        PutDoubleWord(Bytes, nEntry + 12, static_cast<uint32_t>(nOffset));
        nOffset += nSize;
    }
    Bytes.resize(nOffset, 0xAB);
    return {Bytes, nCount};
}

// A RIFF form ACON: chunks of any size (padded to even length), then "anih"
// with its 36-byte header at the very end.
TBytes RandomAnimatedCursor(CFuzzRandom& Random)
{
    TBytes Bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N'};
    for (uint32_t i = Random.Below(6); i > 0; --i)
    {
        uint32_t const nSize = Random.Below(100);
        AppendTag(Bytes, Random.OneIn(2) ? "LIST" : "INFO", nSize);
        Bytes.resize(Bytes.size() + nSize + (nSize & 1u), 0x11);
    }
    AppendTag(Bytes, "anih", 36);
    Bytes.resize(Bytes.size() + 36, 0);
    PutDoubleWord(Bytes, 4, static_cast<uint32_t>(Bytes.size() - 8));
    return Bytes;
}
} // namespace

TEST(CursorFileRobustness, WellFormedFilesAreRecognisedAndExtraBytesChangeNothing)
{
    CFuzzRandom Random(0xC0C0'0001);
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        TBytes Static = RandomStaticCursor(Random).m_Bytes;
        TBytes Animated = RandomAnimatedCursor(Random);
        EXPECT_EQ(ClassifyCursorFile(Static), ECursorFileKind::Static);
        EXPECT_EQ(ClassifyCursorFile(Animated), ECursorFileKind::Animated);
        std::string const Extra = Random.Bytes(Random.Below(50));
        Static.insert(Static.end(), Extra.begin(), Extra.end());
        Animated.insert(Animated.end(), Extra.begin(), Extra.end());
        EXPECT_EQ(ClassifyCursorFile(Static), ECursorFileKind::Static);
        EXPECT_EQ(ClassifyCursorFile(Animated), ECursorFileKind::Animated);
    }
}

TEST(CursorFileRobustness, FilesCutShortAreNoCursor)
{
    // Both forms end with data they promise, so every cut breaks a promise.
    CFuzzRandom Random(0xC0C0'0002);
    for (int nRound = 0; nRound < 25; ++nRound)
    {
        TBytes const Static = RandomStaticCursor(Random).m_Bytes;
        TBytes const Animated = RandomAnimatedCursor(Random);
        for (size_t nCut = 0; nCut < Static.size(); ++nCut)
        {
            ASSERT_EQ(ClassifyCursorFile(TBytes(Static.begin(), Static.begin() + static_cast<long>(nCut))),
                      ECursorFileKind::NotACursor)
                << "cut at " << nCut;
        }
        for (size_t nCut = 0; nCut < Animated.size(); ++nCut)
        {
            ASSERT_EQ(ClassifyCursorFile(TBytes(Animated.begin(), Animated.begin() + static_cast<long>(nCut))),
                      ECursorFileKind::NotACursor)
                << "cut at " << nCut;
        }
    }
}

TEST(CursorFileRobustness, SizesAndOffsetsThatLieAreCaughtWithoutReadingPastTheEnd)
{
    CFuzzRandom Random(0xC0C0'0003);
    uint32_t const Lies[] = {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu, 0x10000u};
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        SStaticCursor Static = RandomStaticCursor(Random);
        size_t const nEntry = 6 + 16 * Random.Below(Static.m_nCount);
        uint32_t const nLie = Lies[Random.Below(5)];
        switch (Random.Below(4))
        {
        case 0:
            PutDoubleWord(Static.m_Bytes, nEntry + 8, nLie); // image size
            break;
        case 1:
            PutDoubleWord(Static.m_Bytes, nEntry + 12, nLie); // image offset
            break;
        case 2:
            PutDoubleWord(Static.m_Bytes, nEntry + 8, 0); // an image of nothing
            break;
        default:
            Static.m_Bytes[4] = 0xFF; // more entries than the file holds
            Static.m_Bytes[5] = 0xFF;
            break;
        }
        EXPECT_EQ(ClassifyCursorFile(Static.m_Bytes), ECursorFileKind::NotACursor);

        TBytes Animated = RandomAnimatedCursor(Random);
        // The first chunk after the form's header claims more than there is.
        PutDoubleWord(Animated, 16, nLie);
        EXPECT_EQ(ClassifyCursorFile(Animated), ECursorFileKind::NotACursor);
    }
}

TEST(CursorFileRobustness, RandomAndMutatedBytesAreClassifiedWithoutFault)
{
    CFuzzRandom Random(0xC0C0'0004);
    int nKinds[3] = {};
    for (int nRound = 0; nRound < 3000; ++nRound)
    {
        TBytes Bytes;
        switch (Random.Below(3))
        {
        case 0:
        {
            std::string const Noise = Random.Bytes(Random.Below(300));
            Bytes.assign(Noise.begin(), Noise.end());
            break;
        }
        case 1:
            Bytes = RandomStaticCursor(Random).m_Bytes;
            break;
        default:
            Bytes = RandomAnimatedCursor(Random);
            break;
        }
        for (uint32_t nEdits = Random.Below(4); nEdits > 0 && !Bytes.empty(); --nEdits)
        {
            Bytes[Random.Below(static_cast<uint32_t>(Bytes.size()))] = static_cast<uint8_t>(Random.Byte());
        }
        // The vector's own size is the end: a copy of exactly that size lets the sanitizer see any overread.
        TBytes const Exact(Bytes.begin(), Bytes.end());
        ECursorFileKind const eKind = ClassifyCursorFile(Exact);
        ++nKinds[static_cast<int>(eKind)];
    }
    // Every answer occurred.
    EXPECT_GT(nKinds[static_cast<int>(ECursorFileKind::NotACursor)], 0);
    EXPECT_GT(nKinds[static_cast<int>(ECursorFileKind::Static)], 0);
    EXPECT_GT(nKinds[static_cast<int>(ECursorFileKind::Animated)], 0);
}
