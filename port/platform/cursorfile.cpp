// Recognising Win32 cursor files: static cursors (".cur") and animated ones (".ani").
#include "port/platform/cursorfile.h"

#include <cstring>

namespace
{
uint32_t ReadWord(std::vector<uint8_t> const& Data, size_t nOffset)
{
    return static_cast<uint32_t>(Data[nOffset]) | (static_cast<uint32_t>(Data[nOffset + 1]) << 8);
}

uint32_t ReadDoubleWord(std::vector<uint8_t> const& Data, size_t nOffset)
{
    return ReadWord(Data, nOffset) | (ReadWord(Data, nOffset + 2) << 16);
}

bool HasTag(std::vector<uint8_t> const& Data, size_t nOffset, char const* pTag)
{
    return nOffset + 4 <= Data.size() && std::memcmp(Data.data() + nOffset, pTag, 4) == 0;
}

constexpr size_t ICON_DIRECTORY_SIZE = 6;
constexpr size_t ICON_ENTRY_SIZE = 16;

bool IsStaticCursor(std::vector<uint8_t> const& Data)
{
    if (Data.size() < ICON_DIRECTORY_SIZE)
    {
        return false;
    }
    uint32_t const nReserved = ReadWord(Data, 0);
    uint32_t const nType = ReadWord(Data, 2);
    uint32_t const nCount = ReadWord(Data, 4);
    if (nReserved != 0 || (nType != 1 && nType != 2) || nCount == 0)
    {
        return false;
    }
    if (ICON_DIRECTORY_SIZE + ICON_ENTRY_SIZE * nCount > Data.size())
    {
        return false;
    }
    for (uint32_t i = 0; i < nCount; ++i)
    {
        size_t const nEntry = ICON_DIRECTORY_SIZE + ICON_ENTRY_SIZE * i;
        uint64_t const nImageSize = ReadDoubleWord(Data, nEntry + 8);
        uint64_t const nImageOffset = ReadDoubleWord(Data, nEntry + 12);
        if (nImageSize == 0 || nImageOffset + nImageSize > Data.size())
        {
            return false;
        }
    }
    return true;
}

bool IsAnimatedCursor(std::vector<uint8_t> const& Data)
{
    if (!HasTag(Data, 0, "RIFF") || !HasTag(Data, 8, "ACON"))
    {
        return false;
    }
    // Walk the chunks of the form, each padded to an even length, and stop at
    // the end of the file whatever the sizes claim.
    size_t nOffset = 12;
    while (nOffset + 8 <= Data.size())
    {
        uint64_t const nChunkSize = ReadDoubleWord(Data, nOffset + 4);
        if (HasTag(Data, nOffset, "anih"))
        {
            return nOffset + 8 + nChunkSize <= Data.size();
        }
        uint64_t const nNext = nOffset + 8 + nChunkSize + (nChunkSize & 1u);
        if (nNext > Data.size())
        {
            return false;
        }
        nOffset = static_cast<size_t>(nNext);
    }
    return false;
}
} // namespace

ECursorFileKind ClassifyCursorFile(std::vector<uint8_t> const& Data)
{
    if (IsAnimatedCursor(Data))
    {
        return ECursorFileKind::Animated;
    }
    if (IsStaticCursor(Data))
    {
        return ECursorFileKind::Static;
    }
    return ECursorFileKind::NotACursor;
}
