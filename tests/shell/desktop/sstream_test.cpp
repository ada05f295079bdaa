// The kit's file streams: opening modes, the scrambling tag, reading whole streams and positions.
#include "shell/desktop/sstream.h"
#include "support/scratchfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace Mvask
{
namespace
{
// Each call makes a fresh folder and writes Bytes there in binary mode, returning the file's path.
std::string WriteFile(char const* pName, std::string const& Bytes)
{
    std::filesystem::path const Path = support::FreshTestFolder() / pName;
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path.string();
}

// A stream that reports one size and reads nothing, to watch the allocation.
class CSizedStream : public SStream
{
public:
    // Reports a fixed size and reads nothing, only recording the count asked for, so
    // readToMemory's request can be seen without data.
    explicit CSizedStream(int32_t nSize) : m_nSize(nSize) {}
    int32_t size() override { return m_nSize; }
    int32_t read(void*, int32_t nCount, int32_t*) override
    {
        m_nAsked = nCount;
        return 0;
    }
    int32_t m_nSize;
    int32_t m_nAsked = -1;
};
} // namespace

TEST(SStream, EmptyFileIsThePlainStream)
{
    std::string const Path = WriteFile("empty.bin", "");
    // With conversion asked for, an empty file still opens as a plain SFile.
    std::unique_ptr<SStream> pStream(SOpen(Path.c_str(), 'r', true));
    ASSERT_NE(dynamic_cast<SFile*>(pStream.get()), nullptr);
    EXPECT_EQ(pStream->size(), 0);
    void* pBuffer = nullptr;
    int32_t nSize = -1;
    // With 3 extra bytes and an empty file, the result is 0 bytes read, a size of 0 and a buffer
    // of just those 3 bytes, so index 2 is its last byte.
    EXPECT_EQ(pStream->readToMemory(&pBuffer, &nSize, 3), 0);
    EXPECT_EQ(nSize, 0);
    ASSERT_NE(pBuffer, nullptr);
    // Only the extra bytes were allocated: the sanitizer catches a write past them.
    static_cast<char*>(pBuffer)[2] = 'x';
    std::free(pBuffer);
}

TEST(SStream, ReadToMemoryReadsTheWholeStreamAndLeavesTheExtra)
{
    std::string const Path = WriteFile("data.bin", "abcdef");
    std::unique_ptr<SStream> pStream(SOpen(Path.c_str(), 'r', false));
    void* pBuffer = nullptr;
    // Six bytes read plus one extra, and a null size pointer is accepted; index 6 is that extra
    // byte, used here to end the string.
    EXPECT_EQ(pStream->readToMemory(&pBuffer, nullptr, 1), 6);
    static_cast<char*>(pBuffer)[6] = '\0';
    EXPECT_STREQ(static_cast<char*>(pBuffer), "abcdef");
    std::free(pBuffer);
    CSizedStream Sized(5);
    // The reported size of 5 becomes the read request, and the result is the 0 bytes the read
    // returned; a size of -1 throws outOfMemory instead.
    EXPECT_EQ(Sized.readToMemory(&pBuffer, nullptr, 0), 0);
    EXPECT_EQ(Sized.m_nAsked, 5);
    std::free(pBuffer);
    CSizedStream Negative(-1);
    EXPECT_THROW(Negative.readToMemory(&pBuffer, nullptr, 0), outOfMemory);
}

TEST(SStream, TaggedFilesWithoutConversionReadAsData)
{
    // Starts with the tag "yrcs"; opened without conversion, all 8 bytes read back as they are.
    std::string const Path = WriteFile("tagged.bin", "yrcs1234");
    std::unique_ptr<SStream> pStream(SOpen(Path.c_str(), 'r', false));
    char Bytes[8] = {};
    int32_t nDone = 0;
    EXPECT_EQ(pStream->read(Bytes, 8, &nDone), 8);
    EXPECT_EQ(nDone, 8);
    EXPECT_EQ(std::string(Bytes, 4), "yrcs");
    // With conversion the scrambled content is refused.
    testing::internal::CaptureStderr();
    EXPECT_THROW(SOpen(Path.c_str(), 'r', true), std::exception);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("yrcs"), std::string::npos);
    // Other first bytes, and files shorter than the tag, are plain streams at their start.
    for (char const* pBytes : {"yrc", "yrcS1234", "xof 0303"})
    {
        std::string const Other = WriteFile("other.bin", pBytes);
        std::unique_ptr<SStream> pPlain(SOpen(Other.c_str(), 'r', true));
        EXPECT_EQ(pPlain->tell(), 0) << pBytes;
    }
}

TEST(SStream, OpeningFailuresThrow)
{
    // 'x' is not an opening mode; an unopened SFile has no stream to read or seek, a bare SStream
    // supports neither size nor tell, and a converter without an inner stream has none for size or
    // header.
    EXPECT_THROW(SOpen("/no/such/folder/file.bin", 'r', true), std::exception);
    std::string const Path = WriteFile("exists.bin", "x");
    EXPECT_THROW(SOpen(Path.c_str(), 'x', false), std::exception);
    SFile File;
    EXPECT_THROW(File.open_posix(Path.c_str(), 'x'), openFailure);
    EXPECT_THROW(File.read(nullptr, 1, nullptr), noStream);
    EXPECT_THROW(File.seek(0, true), noStream);
    SStream Base;
    EXPECT_THROW(Base.size(), notSupported);
    EXPECT_THROW(Base.tell(), notSupported);
    SStreamConverter Converter;
    EXPECT_THROW(Converter.size(), noStream);
    EXPECT_THROW(Converter.readHeader(), noStream);
    EXPECT_THROW(Converter.tell(), notSupported);
}

TEST(SStream, ModesAndPositions)
{
    std::string const Path = WriteFile("modes.bin", "0123456789");
    {
        // Append mode adds "ab" after the ten bytes, making 12; the block closes the writer before
        // reading.
        std::unique_ptr<SStream> pWrite(SOpen(Path.c_str(), 'a', false));
        EXPECT_TRUE(pWrite->writable);
        EXPECT_EQ(pWrite->write("ab", 2, nullptr), 2);
    }
    std::unique_ptr<SStream> pRead(SOpen(Path.c_str(), 'r', false));
    EXPECT_FALSE(pRead->writable);
    int32_t nDone = 7;
    // Writing to a read-only stream returns 0 and sets the done count to 0, overwriting the 7.
    EXPECT_EQ(pRead->write("zz", 2, &nDone), 0);
    EXPECT_EQ(nDone, 0);
    EXPECT_EQ(pRead->size(), 12);
    char Bytes[16] = {};
    EXPECT_EQ(pRead->read(Bytes, 8, nullptr), 8);
    // After reading 8 bytes, seek(-4, false) moves relative to the current position, giving 4;
    // seek(0, true) later goes to the start.
    EXPECT_EQ(pRead->seek(-4, false), 0);
    EXPECT_EQ(pRead->tell(), 4);
    EXPECT_EQ(pRead->size(), 12) << "asking the size keeps the position";
    EXPECT_EQ(pRead->tell(), 4);
    EXPECT_EQ(pRead->read(Bytes, 16, &nDone), 8) << "reading past the end is short, not an error";
    EXPECT_EQ(std::string(Bytes, 8), "456789ab");
    EXPECT_EQ(pRead->seek(0, true), 0);
    EXPECT_EQ(pRead->read(Bytes, 1, nullptr), 1);
    EXPECT_EQ(Bytes[0], '0');
    // 'w' truncates the file to 0 bytes even while pRead still has it open.
    std::unique_ptr<SStream> pTruncate(SOpen(Path.c_str(), 'w', false));
    EXPECT_TRUE(pTruncate->writable);
    EXPECT_EQ(pTruncate->size(), 0);
}

TEST(SStream, ConverterOwnsItsInnerStreamAndSkipsTheHeader)
{
    std::string const Path = WriteFile("inner.bin", "HEADpayload");
    // Allocated with new and handed to init, which takes ownership, so the test never deletes it.
    auto* pInner = new SFile();
    pInner->open_posix(Path.c_str(), 'r');
    SStreamConverter Converter;
    Converter.init(pInner);
    EXPECT_FALSE(Converter.writable);
    // Eleven bytes less the four-byte header "HEAD" leaves 7, and the inner stream sits at 4 after
    // init.
    EXPECT_EQ(Converter.size(), 7);
    EXPECT_EQ(pInner->tell(), 4) << "the header was read";
    // Called with a larger and then a smaller size; the test checks only that both calls return.
    Converter.setupTemp(16);
    Converter.setupTemp(4);
}
} // namespace Mvask
