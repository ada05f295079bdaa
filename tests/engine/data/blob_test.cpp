// Blobs: byte operations, Base64 against RFC 4648 and bzip2 round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/system/log.h"
#include "support/logrecorder.h"
#include "support/text.h"

namespace
{
    using support::BlobOf;
    using support::BytesOf;
    using support::CLineKeeper;
    using support::TextOf;

    // Installs a recording logger for the length of a test.
    class blob_with_recorded_log : public ::testing::Test
    {
    protected:
        // Hands a fresh CLineKeeper to CLogger before the test body runs, so the lines logged by
        // failing CZip calls can be read back through m_pLogger.
        void SetUp() override
        {
            m_pLogger = new CLineKeeper();
            CLogger::SetInstance(m_pLogger);
        }
        // Clears the global logger so later tests do not log into the keeper this fixture
        // installed.
        void TearDown() override { CLogger::SetInstance(nullptr); }

        // Kept next to the CLogger registration because the logger interface is not used to read
        // lines back; tests call Lines() on this pointer.
        CLineKeeper* m_pLogger = nullptr;
    };

    // Both members are C strings, so a case whose bytes hold a zero cannot be written in this
    // table.
    struct SBase64Case
    {
        char const* m_pBytes;
        char const* m_pText;
    };

    // RFC 4648 section 10, plus the three-byte text of the examples.
    SBase64Case const RFC_4648_VECTORS[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" },
        { "fooba", "Zm9vYmE=" },
        { "foobar", "Zm9vYmFy" },
        { "abc", "YWJj" },
    };
}

// Each vector must encode to exactly its text, pads included; the empty case proves that no bytes
// give no text.
TEST(Blob, Base64EncodesTheRfcVectors)
{
    for (SBase64Case const& Case : RFC_4648_VECTORS)
    {
        EXPECT_EQ(TextOf(BlobOf(Case.m_pBytes).GetBase64()), Case.m_pText) << "bytes: " << Case.m_pBytes;
    }
}

// The vectors cover no pad, one pad and two pads, and each decodes onto an empty blob with nothing
// more or less.
TEST(Blob, Base64DecodesTheRfcVectorsByteForByte)
{
    for (SBase64Case const& Case : RFC_4648_VECTORS)
    {
        CBlob Blob;
        Blob.AppendBase64(Case.m_pText);
        EXPECT_EQ(BytesOf(Blob), Case.m_pBytes) << "text: " << Case.m_pText;
    }
}

TEST(Blob, Base64RoundTripsEveryByteValueAtEveryTailLength)
{
    // Byte values 0 to 255 in order, so every value turns up in the encoder's input.
    std::string All;
    for (int i = 0; i < 256; ++i)
    {
        All += static_cast<char>(i);
    }
    // 254, 255 and 256 bytes leave 2, 0 and 1 bytes after the last full group of three: 256 = 85 *
    // 3 + 1 needs 86 groups, so 344 characters.
    for (size_t nLength : { size_t(254), size_t(255), size_t(256) })
    {
        CBlob const Original = BlobOf(All.substr(0, nLength));
        CString const Text = Original.GetBase64();
        EXPECT_EQ(static_cast<uint32_t>(Text.GetSize()), CyoEncode::Base64EncodeGetLength(Original.GetSize()));
        CBlob Decoded;
        Decoded.AppendBase64(Text);
        EXPECT_EQ(BytesOf(Decoded), BytesOf(Original));
    }
}

// The returned count leaves out the pads: "YWI=" is one group of three bytes less one pad, giving
// 2; "YWJjYQ==" is 3 + (3 - 2) = 4.
TEST(Blob, Base64DecodeCountsOnlyMeaningfulBytes)
{
    struct
    {
        char const* m_pText;
        uint32_t m_nCount;
    } const Cases[] = { { "YWI=", 2 }, { "YQ==", 1 }, { "YWJj", 3 }, { "YWJjYQ==", 4 } };
    for (auto const& Case : Cases)
    {
        // Zeroed and big enough for the two groups of the longest case.
        unsigned char Out[8] = {};
        uint32_t const nLength = static_cast<uint32_t>(std::strlen(Case.m_pText));
        EXPECT_EQ(CyoDecode::Base64Decode(Out, Case.m_pText, nLength), Case.m_nCount) << Case.m_pText;
    }
}

// Out starts as nine '#' bytes; the ninth survives, which shows the encoder writes its 8
// characters and no terminator.
TEST(Blob, Base64EncodeReturnsTheCharactersWrittenWithoutTerminator)
{
    char Out[9];
    std::memset(Out, '#', sizeof Out);
    EXPECT_EQ(CyoEncode::Base64Encode(Out, "abcd", 4), 8u);
    EXPECT_EQ(std::string(Out, 9), "YWJjZA==#");
    EXPECT_EQ(CyoEncode::Base64EncodeGetLength(0), 0u);
    // Two groups for four bytes, with no room counted for a terminator either.
    EXPECT_EQ(CyoEncode::Base64EncodeGetLength(4), 8u);
}

// Each bad text must raise a CException whose description starts with the listed words, and the
// blob must still hold "kept". The cases cover lengths 5 and 3, a space, '-', a newline, an
// embedded zero and a high byte, and pads at the start, three pads, a pad inside a group and pads
// before a later group.
TEST(Blob, BadBase64IsRejectedAsAnEngineExceptionAndAppendsNothing)
{
    struct
    {
        std::string m_Text;
        char const* m_pDescriptionStart;
    } const Cases[] = {
        { "YWJjY", "Invalid source, size is not a multiple of 4" },
        { "YWJ", "Invalid source, size is not a multiple of 4" },
        { "YW J", "Invalid source, character outside the Base64 alphabet" },
        { "YWJ-", "Invalid source, character outside the Base64 alphabet" },
        { "YWJ\n", "Invalid source, character outside the Base64 alphabet" },
        { std::string("YW\0j", 4), "Invalid source, character outside the Base64 alphabet" },
        { "YWJ\xC3", "Invalid source, character outside the Base64 alphabet" },
        { "=WJj", "Invalid source, misplaced padding" },
        { "Y===", "Invalid source, misplaced padding" },
        { "YW=j", "Invalid source, misplaced padding" },
        { "YQ==YWJj", "Invalid source, misplaced padding" },
        { "YWI=YWJj", "Invalid source, misplaced padding" },
    };
    for (auto const& Case : Cases)
    {
        CBlob Blob = BlobOf("kept");
        try
        {
            // The length is passed along so the case with an embedded zero keeps all four bytes
            // and does not stop at the zero.
            Blob.AppendBase64(CString(Case.m_Text.data(), static_cast<int>(Case.m_Text.size())));
            ADD_FAILURE() << "accepted: " << Case.m_Text;
        }
        catch (CException const& Error)
        {
            // rfind from position 0 returns 0 only when the description begins with the expected
            // words; it may carry more text after them.
            EXPECT_EQ(TextOf(Error.GetDescription()).rfind(Case.m_pDescriptionStart, 0), 0u)
                << Case.m_Text << " gave " << TextOf(Error.GetDescription());
        }
        EXPECT_EQ(BytesOf(Blob), "kept") << Case.m_Text;
    }
}

// The same refusal can be caught as std::runtime_error, and what() then gives exactly the length
// message.
TEST(Blob, BadBase64CanBeCaughtAsAStandardRuntimeErrorToo)
{
    CBlob Blob;
    try
    {
        Blob.AppendBase64("YWJjY");
        ADD_FAILURE() << "a bad length was accepted";
    }
    catch (std::runtime_error const& Error)
    {
        EXPECT_STREQ(Error.what(), "Invalid source, size is not a multiple of 4");
    }
    // Nothing was appended before the throw.
    EXPECT_EQ(Blob.GetSize(), 0u);
}

// Both coders test their output and input pointers and raise CBlobException; a null source has the
// description "Invalid parameter" and nothing more.
TEST(Blob, Base64CodersRefuseNullPointers)
{
    char Buffer[8];
    EXPECT_THROW(CyoEncode::Base64Encode(nullptr, "abc", 3), CBlobException);
    EXPECT_THROW(CyoEncode::Base64Encode(Buffer, nullptr, 3), CBlobException);
    EXPECT_THROW(CyoDecode::Base64Decode(nullptr, "YWJj", 4), CBlobException);
    try
    {
        CyoDecode::Base64Decode(Buffer, nullptr, 4);
        ADD_FAILURE() << "a null source was accepted";
    }
    catch (CException const& Error)
    {
        EXPECT_EQ(TextOf(Error.GetDescription()), "Invalid parameter");
    }
}

// Appends are raw: one byte for the unsigned char, four bytes low first for 0x12345678, "abc" with
// its terminator, then the blob's bytes, so 1 + 4 + 4 + 2 = 11.
TEST(Blob, AppendsKeepByteOrderAndWidth)
{
    CBlob Blob;
    Blob.Append(static_cast<unsigned char>(0xFF));
    Blob.Append(static_cast<uint32_t>(0x12345678));
    Blob.Append(CString("abc"));
    Blob.Append(BlobOf("xy"));
    // The literal is split after \x12 so that the hex escape cannot swallow the 'a' that follows.
    EXPECT_EQ(BytesOf(Blob), std::string("\xFF\x78\x56\x34\x12" "abc\0xy", 11));
    EXPECT_EQ(Blob.GetSize(), 11u);
}

// Appending a blob to itself, and appending a range inside its own data, must read the source
// correctly while the blob grows: 8 bytes become 16, then bytes 2 to 4 give "cde", 19 in all.
TEST(Blob, AppendOfItsOwnBytesDoublesThem)
{
    CBlob Blob = BlobOf("abcdefgh");
    Blob.Append(Blob);
    Blob.Append(Blob.GetData() + 2, 3);
    EXPECT_EQ(BytesOf(Blob), "abcdefghabcdefghcde");
}

// The second argument is an end that is not included: (1, 3) gives "12". An end past the size is
// clipped, and a start at the size or beyond the end gives an empty section.
TEST(Blob, SectionsAreClippedToTheSize)
{
    CBlob const Blob = BlobOf("01234");
    EXPECT_EQ(BytesOf(Blob.GetSection(2, 100)), "234");
    EXPECT_EQ(BytesOf(Blob.GetSection(1, 3)), "12");
    EXPECT_EQ(Blob.GetSection(5, 9).GetSize(), 0u);
    EXPECT_EQ(Blob.GetSection(3, 2).GetSize(), 0u);
}

// SetCapacity changes the size as well: growing fills with zeros and shrinking cuts bytes off the
// end.
TEST(Blob, SetCapacityPadsWithZerosAndCuts)
{
    CBlob Blob = BlobOf("abc");
    Blob.SetCapacity(8);
    EXPECT_EQ(Blob.GetCapacity(), 8u);
    EXPECT_EQ(BytesOf(Blob), std::string("abc\0\0\0\0\0", 8));
    Blob.SetCapacity(2);
    EXPECT_EQ(BytesOf(Blob), "ab");
}

// Copy construction takes only the bytes and leaves the data string empty, while assignment takes
// both. The final append shows that Assigned does not share Original's bytes.
TEST(Blob, CopyTakesTheBytesOnlyAndAssignmentTakesTheText)
{
    CBlob Original = BlobOf("bytes");
    Original.SetDataString("text");
    CBlob const Copied(Original);
    EXPECT_EQ(BytesOf(Copied), "bytes");
    EXPECT_TRUE(Copied.GetDataString().IsEmpty());
    CBlob Assigned;
    Assigned = Original;
    EXPECT_EQ(BytesOf(Assigned), "bytes");
    EXPECT_EQ(TextOf(Assigned.GetDataString()), "text");
    Original.Append(static_cast<unsigned char>('!'));
    EXPECT_EQ(BytesOf(Assigned), "bytes");
}

TEST(Blob, ConstructsFromAByteVectorAndReservesWithoutSize)
{
    // The vector constructor keeps zero and 0xFF bytes.
    EXPECT_EQ(BytesOf(CBlob(std::vector<uint8_t>{ 0, 'a', 0xFF })), std::string("\0a\xFF", 3));
    // A plain uint32_t argument gives an empty blob, not 64 bytes.
    EXPECT_EQ(CBlob(uint32_t(64)).GetSize(), 0u);
}

TEST(Zip, CompressedBlobsComeBackByteForByte)
{
    std::string Varied;
    for (int i = 0; i < 50000; ++i)
    {
        // Each byte is (i * 7919) >> 3 cut to a char, a pattern that does not repeat in short
        // runs, unlike the zero run.
        Varied += static_cast<char>((i * 7919) >> 3);
    }
    // Empty, one byte, a long zero run and the varied pattern; each result is appended after
    // "prefix", which must stay in front.
    for (std::string const& Bytes : { std::string(), std::string("a"), std::string(100000, '\0'), Varied })
    {
        CBlob const Source = BlobOf(Bytes);
        CBlob Compressed;
        ASSERT_TRUE(CZip::Compress(&Source, &Compressed));
        EXPECT_EQ(BytesOf(Compressed).substr(0, 3), "BZh");
        CBlob Restored = BlobOf("prefix");
        ASSERT_TRUE(CZip::DeCompress(&Compressed, &Restored));
        EXPECT_EQ(BytesOf(Restored), "prefix" + Bytes);
    }
}

TEST_F(blob_with_recorded_log, BytesThatAreNoBzip2StreamFailAndLeaveTheTarget)
{
    CBlob Compressed;
    CBlob const Source = BlobOf(std::string(4000, 'x'));
    ASSERT_TRUE(CZip::Compress(&Source, &Compressed));
    // The end argument is not included, so this drops the stream's last 10 bytes.
    CBlob const Truncated = Compressed.GetSection(0, Compressed.GetSize() - 10);
    CBlob Corrupt = Compressed;
    // Flips alternate bits of the middle byte in place through GetData.
    Corrupt.GetData()[Corrupt.GetSize() / 2] ^= 0x55;

    // The cast makes Corrupt's address const so all three entries have the same pointer type. The
    // third entry is uncompressed data, which is no stream at all.
    for (CBlob const* pBad : { &Truncated, &static_cast<CBlob const&>(Corrupt), &Source })
    {
        CBlob Target = BlobOf("kept");
        EXPECT_FALSE(CZip::DeCompress(pBad, &Target));
        EXPECT_EQ(BytesOf(Target), "kept");
    }
    ASSERT_FALSE(m_pLogger->Lines().empty());
    // The last logged line must be in the error category whose key is compared here.
    EXPECT_EQ(m_pLogger->Lines().back().m_nCategory, KorvenhaldError.GetKey());
}

// 200000 bytes with a 199999-byte scratch limit fail and log a scratch-buffer line, while a limit
// of exactly 200000 succeeds and appends after the 4 bytes of "kept". Compressing into a 16-byte
// scratch fails too and leaves the target empty.
TEST_F(blob_with_recorded_log, AResultOverTheScratchLimitFailsCleanlyAndIsLogged)
{
    CBlob const Large = BlobOf(std::string(200000, 'z'));
    CBlob Compressed;
    ASSERT_TRUE(CZip::Compress(&Large, &Compressed));

    CBlob Target = BlobOf("kept");
    EXPECT_FALSE(CZip::DeCompress(&Compressed, &Target, 199999));
    EXPECT_EQ(BytesOf(Target), "kept");
    ASSERT_FALSE(m_pLogger->Lines().empty());
    EXPECT_NE(m_pLogger->Lines().front().m_Text.find("larger than the scratch buffer"), std::string::npos);

    EXPECT_TRUE(CZip::DeCompress(&Compressed, &Target, 200000));
    EXPECT_EQ(Target.GetSize(), 4u + 200000u);

    CBlob Small;
    EXPECT_FALSE(CZip::Compress(&Large, &Small, 16));
    EXPECT_EQ(Small.GetSize(), 0u);
}

// A null source for Compress or a null target for DeCompress gives false and raises no exception.
TEST(Zip, MissingBlobsFail)
{
    CBlob Blob;
    EXPECT_FALSE(CZip::Compress(nullptr, &Blob));
    EXPECT_FALSE(CZip::DeCompress(&Blob, nullptr));
}
