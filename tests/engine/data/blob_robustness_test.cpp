// Blobs under hostile input: Base64 texts of random and mutated characters, bzip2 streams cut, flipped, random or too large.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/system/exception.h"
#include "tests/engine/data/formatfixture.h"
#include "tests/engine/data/fuzzfixture.h"

using formatfixture::BytesOf;
using formatfixture::TextOf;
using fuzzfixture::CFuzzRandom;

namespace
{
std::string const BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
std::string const PREFIX = "kept";
// Room enough for every stream of these tests, small enough to be cheap.
uint32_t const SCRATCH = 1 << 16;

using support::BlobOf;

CString ToCString(std::string const& Text)
{
    return CString(Text.data(), static_cast<int>(Text.size()));
}

// Appends the decoded text to a blob holding PREFIX. True when it decoded;
// a refused text must raise an engine exception and leave the blob as it was.
bool DecodeOnto(std::string const& Text, std::string& Bytes)
{
    CBlob Blob = BlobOf(PREFIX);
    bool bDecoded = true;
    try
    {
        Blob.AppendBase64(ToCString(Text));
    }
    catch (CException const& Exception)
    {
        bDecoded = false;
        EXPECT_FALSE(Exception.GetDescription().IsEmpty());
    }
    Bytes = BytesOf(Blob);
    if (!bDecoded)
    {
        EXPECT_EQ(Bytes, PREFIX);
    }
    return bDecoded;
}

// Any blob of bytes, often with runs so that compression has work to do.
std::string RandomData(CFuzzRandom& Random, size_t nSize)
{
    std::string Data = Random.OneIn(2) ? Random.Bytes(nSize) : Random.Text("ab \n", nSize);
    return Data;
}

std::string CompressedBytes(std::string const& Data)
{
    CBlob Source = BlobOf(Data);
    CBlob Target;
    EXPECT_TRUE(CZip::Compress(&Source, &Target, SCRATCH));
    return BytesOf(Target);
}

// Decompresses onto a blob holding PREFIX; a failure must leave it as it was.
bool DecompressOnto(std::string const& Stream, std::string& Bytes, uint32_t nScratch = SCRATCH)
{
    CBlob const Source = BlobOf(Stream);
    CBlob Target = BlobOf(PREFIX);
    bool const bDone = CZip::DeCompress(&Source, &Target, nScratch);
    Bytes = BytesOf(Target);
    if (!bDone)
    {
        EXPECT_EQ(Bytes, PREFIX);
    }
    return bDone;
}
} // namespace

TEST(Base64Robustness, RandomBytesRoundTripAtEveryLength)
{
    CFuzzRandom Random(0xB10B'0001);
    for (size_t nSize = 0; nSize < 400; ++nSize)
    {
        std::string const Data = Random.Bytes(nSize);
        std::string const Text = TextOf(BlobOf(Data).GetBase64());
        ASSERT_EQ(Text.size(), (nSize + 2) / 3 * 4);
        ASSERT_EQ(Text.find_first_not_of(BASE64_ALPHABET + "="), std::string::npos);
        std::string Decoded;
        ASSERT_TRUE(DecodeOnto(Text, Decoded));
        EXPECT_EQ(Decoded, PREFIX + Data) << "size " << nSize;
    }
}

TEST(Base64Robustness, RandomTextsDecodeWhollyOrRaiseAndAppendNothing)
{
    // Mostly the alphabet, with pads and foreign bytes anywhere: a text that
    // decodes gives three bytes a group less its pads, and it is the encoding
    // of those bytes up to the bits the pads hide.
    CFuzzRandom Random(0xB10B'0002);
    int nDecoded = 0;
    int nRefused = 0;
    for (int nRound = 0; nRound < 3000; ++nRound)
    {
        size_t const nSize = Random.Below(60);
        std::string Text = Random.Text(BASE64_ALPHABET, nSize);
        for (uint32_t nOdd = Random.Below(3); nOdd > 0 && nSize > 0; --nOdd)
        {
            Text[Random.Below(static_cast<uint32_t>(nSize))] = Random.OneIn(2) ? '=' : Random.Byte();
        }
        std::string Bytes;
        if (!DecodeOnto(Text, Bytes))
        {
            ++nRefused;
            continue;
        }
        ++nDecoded;
        ASSERT_EQ(Text.size() % 4, 0u) << Text;
        size_t const nPads = Text.size() - Text.find_last_not_of('=') - 1;
        ASSERT_LE(nPads, 2u) << Text;
        std::string const Data = Bytes.substr(PREFIX.size());
        EXPECT_EQ(Data.size(), Text.size() / 4 * 3 - (Text.empty() ? 0 : nPads)) << Text;
        std::string const Again = TextOf(BlobOf(Data).GetBase64());
        ASSERT_EQ(Again.size(), Text.size()) << Text;
        // Only the last character before a pad may differ, in the bits the pad hides.
        size_t const nSame = Text.size() - (nPads > 0 ? nPads + 1 : 0);
        EXPECT_EQ(Again.substr(0, nSame), Text.substr(0, nSame)) << Text;
    }
    // Both outcomes were exercised.
    EXPECT_GT(nDecoded, 100);
    EXPECT_GT(nRefused, 100);
}

TEST(Base64Robustness, OneCharacterChangedChangesAtMostTwoBytes)
{
    CFuzzRandom Random(0xB10B'0003);
    for (int nRound = 0; nRound < 1000; ++nRound)
    {
        std::string const Data = Random.Bytes(3 * Random.Between(1, 40));
        std::string Text = TextOf(BlobOf(Data).GetBase64());
        size_t const nAt = Random.Below(static_cast<uint32_t>(Text.size()));
        Text[nAt] = Random.From(BASE64_ALPHABET);
        std::string Bytes;
        ASSERT_TRUE(DecodeOnto(Text, Bytes)) << Text;
        std::string const Decoded = Bytes.substr(PREFIX.size());
        ASSERT_EQ(Decoded.size(), Data.size());
        // Character nAt carries six bits of bytes nAt * 3 / 4 and the one after it.
        size_t const nFirst = nAt / 4 * 3 + (nAt % 4 == 0 ? 0 : nAt % 4 - 1);
        for (size_t i = 0; i < Data.size(); ++i)
        {
            if (i != nFirst && i != nFirst + 1)
            {
                ASSERT_EQ(Decoded[i], Data[i]) << "byte " << i << " of " << Text;
            }
        }
    }
}

TEST(Base64Robustness, RandomBytesOfAnyLengthNeverCrashTheDecoder)
{
    CFuzzRandom Random(0xB10B'0004);
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        std::string const Text = Random.Bytes(Random.Below(200));
        std::string Bytes;
        if (DecodeOnto(Text, Bytes))
        {
            EXPECT_EQ(Text.find_first_not_of(BASE64_ALPHABET + "="), std::string::npos);
        }
    }
}

TEST(Base64Robustness, ALengthThatIsNoMultipleOfFourIsRefusedAsABlobException)
{
    CFuzzRandom Random(0xB10B'0005);
    for (int nRound = 0; nRound < 200; ++nRound)
    {
        std::string Text = Random.Text(BASE64_ALPHABET, 4 * Random.Below(20) + Random.Between(1, 3));
        CBlob Blob = BlobOf(PREFIX);
        EXPECT_THROW(Blob.AppendBase64(ToCString(Text)), CBlobException);
        EXPECT_EQ(BytesOf(Blob), PREFIX);
    }
}

TEST(ZipRobustness, RandomDataRoundTrips)
{
    CFuzzRandom Random(0x2102'0001);
    for (int nRound = 0; nRound < 12; ++nRound)
    {
        std::string const Data = RandomData(Random, Random.Below(20000));
        std::string const Stream = CompressedBytes(Data);
        ASSERT_EQ(Stream.substr(0, 4), "BZh9");
        std::string Bytes;
        ASSERT_TRUE(DecompressOnto(Stream, Bytes));
        EXPECT_EQ(Bytes, PREFIX + Data);
    }
}

TEST(ZipRobustness, CutStreamsFailAndLeaveTheTarget)
{
    CFuzzRandom Random(0x2102'0002);
    for (int nRound = 0; nRound < 6; ++nRound)
    {
        std::string const Stream = CompressedBytes(RandomData(Random, 1 + Random.Below(3000)));
        for (int nCut = 0; nCut < 12; ++nCut)
        {
            std::string Bytes;
            EXPECT_FALSE(DecompressOnto(Stream.substr(0, Random.Below(static_cast<uint32_t>(Stream.size()))), Bytes));
        }
    }
}

TEST(ZipRobustness, FlippedBitsFailOrGiveTheOriginalBack)
{
    // The stream's checksums catch a change of the data: a flipped bit either
    // fails cleanly or fell where it changes nothing.
    CFuzzRandom Random(0x2102'0003);
    int nFailed = 0;
    for (int nRound = 0; nRound < 6; ++nRound)
    {
        std::string const Data = RandomData(Random, 1 + Random.Below(3000));
        std::string const Stream = CompressedBytes(Data);
        for (int nFlip = 0; nFlip < 12; ++nFlip)
        {
            std::string Mutated = Stream;
            size_t const nAt = Random.Below(static_cast<uint32_t>(Mutated.size()));
            Mutated[nAt] = static_cast<char>(Mutated[nAt] ^ (1 << Random.Below(8)));
            std::string Bytes;
            if (DecompressOnto(Mutated, Bytes))
            {
                EXPECT_EQ(Bytes, PREFIX + Data) << "bit flipped in byte " << nAt;
            }
            else
            {
                ++nFailed;
            }
        }
    }
    EXPECT_GT(nFailed, 50);
}

TEST(ZipRobustness, RandomBytesAreNoStream)
{
    CFuzzRandom Random(0x2102'0004);
    for (int nRound = 0; nRound < 50; ++nRound)
    {
        std::string Stream = Random.Bytes(Random.Below(500));
        if (Random.OneIn(2))
        {
            // The right magic in front of nonsense.
            Stream = "BZh" + std::string(1, static_cast<char>('1' + Random.Below(9))) + Stream;
        }
        std::string Bytes;
        EXPECT_FALSE(DecompressOnto(Stream, Bytes));
    }
}

TEST(ZipRobustness, AStreamThatWouldGrowPastTheLimitFailsAndLeavesTheTarget)
{
    // A small packet that unpacks to far more than the receiver allows.
    std::string const Stream = CompressedBytes(std::string(400000, '\0'));
    ASSERT_LT(Stream.size(), 200u);
    for (uint32_t const nScratch : {0u, 1u, 1000u, 399999u})
    {
        std::string Bytes;
        EXPECT_FALSE(DecompressOnto(Stream, Bytes, nScratch)) << nScratch;
    }
    std::string Bytes;
    EXPECT_TRUE(DecompressOnto(Stream, Bytes, 400000u));
    EXPECT_EQ(Bytes.size(), PREFIX.size() + 400000u);
}
