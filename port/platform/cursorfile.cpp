// Reading Win32 cursor files: static cursors (".cur") and animated ones (".ani").
#include "port/platform/cursorfile.h"

#include <cstring>

namespace
{
// A little-endian 16-bit read with no bounds check; it is reached through CByteReader, which
// checks that the bytes exist first.
uint32_t ReadWord(std::vector<uint8_t> const& Data, size_t nOffset)
{
    return static_cast<uint32_t>(Data[nOffset]) | (static_cast<uint32_t>(Data[nOffset + 1]) << 8);
}

uint32_t ReadDoubleWord(std::vector<uint8_t> const& Data, size_t nOffset)
{
    return ReadWord(Data, nOffset) | (ReadWord(Data, nOffset + 2) << 16);
}

// Compares four bytes at the offset with the first four of the tag; an offset too close to the end
// answers false instead of reading past the data.
bool HasTag(std::vector<uint8_t> const& Data, size_t nOffset, char const* pTag)
{
    return nOffset + 4 <= Data.size() && std::memcmp(Data.data() + nOffset, pTag, 4) == 0;
}

// Reads little-endian numbers from a byte buffer; every read checks that the
// bytes are there, and a failed read leaves the position where it was.
class CByteReader
{
public:
    CByteReader(std::vector<uint8_t> const& Data, size_t nPosition) : m_Data(Data), m_nPosition(nPosition) {}

    size_t GetPosition() const { return m_nPosition; }
    bool IsAtEnd() const { return m_nPosition >= m_Data.size(); }
    // The count is compared with what remains rather than added to the position, so a huge count
    // read from the file cannot overflow.
    bool Has(uint64_t nBytes) const { return m_nPosition <= m_Data.size() && nBytes <= m_Data.size() - m_nPosition; }

    bool Seek(uint64_t nPosition)
    {
        if (nPosition > m_Data.size())
        {
            return false;
        }
        m_nPosition = static_cast<size_t>(nPosition);
        return true;
    }
    bool Skip(uint64_t nBytes)
    {
        if (!Has(nBytes))
        {
            return false;
        }
        m_nPosition += static_cast<size_t>(nBytes);
        return true;
    }
    bool Word(uint32_t& nValue)
    {
        if (!Has(2))
        {
            return false;
        }
        nValue = ReadWord(m_Data, m_nPosition);
        m_nPosition += 2;
        return true;
    }
    bool DoubleWord(uint32_t& nValue)
    {
        if (!Has(4))
        {
            return false;
        }
        nValue = ReadDoubleWord(m_Data, m_nPosition);
        m_nPosition += 4;
        return true;
    }
    bool Tag(char const* pTag)
    {
        if (!HasTag(m_Data, m_nPosition, pTag))
        {
            return false;
        }
        m_nPosition += 4;
        return true;
    }
    uint8_t const* Bytes() const { return m_Data.data() + m_nPosition; }

private:
    std::vector<uint8_t> const& m_Data;
    size_t m_nPosition;
};

constexpr uint32_t CURSOR_RESOURCE_TYPE = 2;
constexpr uint32_t MAX_CURSOR_IMAGES = 256;
constexpr uint32_t BITMAP_HEADER_SIZE = 40;
constexpr uint32_t PALETTE_ENTRIES = 256;
constexpr uint32_t ICON_FLAG = 1;

struct SDirectoryEntry
{
    uint32_t nWidth;
    uint32_t nHeight;
    uint32_t nHotSpotX;
    uint32_t nHotSpotY;
    uint32_t nOffset;
};

// Bytes in one row padded to whole 32-bit words: 24 pixels at 24 bits are 576 bits, which is 18
// words or 72 bytes; a 20-pixel mask row at 1 bit each needs 4 bytes.
uint64_t PaddedRow(uint64_t nBits)
{
    return ((nBits + 31) / 32) * 4;
}

// Reads and checks one image of a resource; fills the image when asked.
bool DecodeImage(CByteReader& Reader, SDirectoryEntry const& Entry, SCursorImage* pImage)
{
    uint32_t nHeaderSize = 0;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    uint32_t nPlanes = 0;
    uint32_t nBits = 0;
    uint32_t nCompression = 0;
    uint32_t nImageSize = 0;
    uint32_t nHorizontal = 0;
    uint32_t nVertical = 0;
    uint32_t nUsed = 0;
    uint32_t nImportant = 0;
    // These are the 40-byte bitmap header fields in file order; the image size and colour counts
    // are read only to move past them.
    if (!Reader.DoubleWord(nHeaderSize) || !Reader.DoubleWord(nWidth) || !Reader.DoubleWord(nHeight) ||
        !Reader.Word(nPlanes) || !Reader.Word(nBits) || !Reader.DoubleWord(nCompression) ||
        !Reader.DoubleWord(nImageSize) || !Reader.DoubleWord(nHorizontal) || !Reader.DoubleWord(nVertical) ||
        !Reader.DoubleWord(nUsed) || !Reader.DoubleWord(nImportant))
    {
        return false;
    }
    // The directory and the image must agree on the size: the image holds
    // the colour rows and as many mask rows.
    if (nHeaderSize != BITMAP_HEADER_SIZE || nPlanes != 1 || (nBits != 8 && nBits != 24) || nCompression != 0 ||
        nHorizontal != 0 || nVertical != 0 || Entry.nWidth == 0 || Entry.nHeight == 0 ||
        nWidth != Entry.nWidth || nHeight != 2 * Entry.nHeight)
    {
        return false;
    }
    // An 8-bit image is followed by a full 256-entry palette of four bytes each, whatever count
    // the header gives.
    uint8_t const* pPalette = nullptr;
    if (nBits == 8)
    {
        pPalette = Reader.Bytes();
        if (!Reader.Skip(PALETTE_ENTRIES * 4))
        {
            return false;
        }
    }
    // Every block is skipped before any pixel is read, so a short file fails here. Example: 32
    // wide at 24 bits gives 96-byte colour rows and 4-byte mask rows, so with 32 rows that is 3072
    // + 128 bytes.
    uint64_t const nRows = Entry.nHeight;
    uint64_t const nColourRow = PaddedRow(static_cast<uint64_t>(nWidth) * nBits);
    uint64_t const nMaskRow = PaddedRow(nWidth);
    uint8_t const* const pColours = Reader.Bytes();
    if (!Reader.Skip(nColourRow * nRows))
    {
        return false;
    }
    uint8_t const* const pMask = Reader.Bytes();
    if (!Reader.Skip(nMaskRow * nRows))
    {
        return false;
    }
    // Without an image the call only checks the bytes.
    if (pImage == nullptr)
    {
        return true;
    }
    pImage->nWidth = static_cast<int32_t>(nWidth);
    pImage->nHeight = static_cast<int32_t>(nRows);
    pImage->nHotSpotX = static_cast<int32_t>(Entry.nHotSpotX);
    pImage->nHotSpotY = static_cast<int32_t>(Entry.nHotSpotY);
    pImage->Pixels.assign(static_cast<size_t>(nWidth) * static_cast<size_t>(nRows) * 4, 0);
    for (uint64_t nFileRow = 0; nFileRow < nRows; ++nFileRow)
    {
        // The file's rows run bottom-up.
        uint64_t const nImageRow = nRows - 1 - nFileRow;
        uint8_t const* const pColourRow = pColours + nFileRow * nColourRow;
        uint8_t const* const pMaskRow = pMask + nFileRow * nMaskRow;
        for (uint64_t x = 0; x < nWidth; ++x)
        {
            uint8_t const* pBlueGreenRed = nullptr;
            if (nBits == 8)
            {
                // A colour index picks a 4-byte palette entry; the index is a byte, so it stays
                // within the 256 entries.
                pBlueGreenRed = pPalette + static_cast<size_t>(pColourRow[x]) * 4;
            }
            else
            {
                pBlueGreenRed = pColourRow + x * 3;
            }
            // Mask bits are packed most significant first: pixel 10 reads byte 1, bit 7 - 2 = 5.
            bool const bMasked = ((pMaskRow[x / 8] >> (7 - x % 8)) & 1u) != 0;
            uint8_t* const pPixel = pImage->Pixels.data() + (nImageRow * nWidth + x) * 4;
            pPixel[0] = pBlueGreenRed[2];
            pPixel[1] = pBlueGreenRed[1];
            pPixel[2] = pBlueGreenRed[0];
            // What Windows would draw by inverting the screen is transparent here.
            pPixel[3] = bMasked ? 0 : 255;
        }
    }
    return true;
}

bool ReadNumbers(CByteReader& Reader, uint32_t nCount, std::vector<uint32_t>& Numbers)
{
    // The count comes from the file: the data must hold it before anything is made.
    if (!Reader.Has(static_cast<uint64_t>(nCount) * 4))
    {
        return false;
    }
    Numbers.resize(nCount);
    for (uint32_t& nNumber : Numbers)
    {
        // This read cannot fail, because Has above proved the bytes for all nCount numbers.
        Reader.DoubleWord(nNumber);
    }
    return true;
}

// Expects the reader just past a LIST tag: the list size (ignored), the fram type, then nFrames
// icon chunks. Frames is cleared first, so a second list replaces the first.
bool ReadFrameList(CByteReader& Reader, std::vector<uint8_t> const& Data, uint32_t nFrames,
                   std::vector<SCursorImage>& Frames)
{
    uint32_t nListSize = 0;
    if (!Reader.DoubleWord(nListSize) || !Reader.Tag("fram"))
    {
        return false;
    }
    Frames.clear();
    for (uint32_t i = 0; i < nFrames; ++i)
    {
        uint32_t nIconSize = 0;
        uint32_t nReserved = 0;
        uint32_t nType = 0;
        if (!Reader.Tag("icon") || !Reader.DoubleWord(nIconSize))
        {
            return false;
        }
        // Resource offsets count from the resource's start, so the position is kept before the
        // reserved and type words are checked; DecodeCursorResource reads those words again.
        size_t const nResource = Reader.GetPosition();
        if (!Reader.Word(nReserved) || !Reader.Word(nType) || nReserved != 0 || nType != CURSOR_RESOURCE_TYPE)
        {
            return false;
        }
        SCursorImage Image;
        size_t nEnd = 0;
        if (!DecodeCursorResource(Data, nResource, Image, nEnd))
        {
            return false;
        }
        Frames.push_back(std::move(Image));
        // The next "icon" follows where this resource's data ended.
        Reader.Seek(nEnd);
    }
    return true;
}

// Frame choice must always find a frame: refuses what would make it impossible.
bool IsPlayable(SCursorFile const& Cursor)
{
    // Each check guards a later lookup. Without a sequence the step number is the frame number
    // (FrameOfCursorStep), so steps may not outnumber frames, and sequence entries must name
    // existing frames. Without rates, ChooseCursorStep divides by nDefaultRate.
    if (Cursor.Frames.empty() || Cursor.nSteps == 0)
    {
        return false;
    }
    if (Cursor.Sequence.empty() && Cursor.nSteps > Cursor.Frames.size())
    {
        return false;
    }
    for (uint32_t nFrame : Cursor.Sequence)
    {
        if (nFrame >= Cursor.Frames.size())
        {
            return false;
        }
    }
    return Cursor.Rates.empty() ? Cursor.nDefaultRate != 0 : true;
}

bool DecodeAnimatedCursor(std::vector<uint8_t> const& Data, SCursorFile& Cursor)
{
    CByteReader Reader(Data, 0);
    uint32_t nIgnored = 0;
    // Nine 32-bit numbers follow the anih size. Index 1 is used as the frame count, 2 as the step
    // count and 7 as the default rate, and ICON_FLAG must be set in index 8.
    uint32_t nHeader[9] = {};
    if (!Reader.Tag("RIFF") || !Reader.DoubleWord(nIgnored) || !Reader.Tag("ACON") || !Reader.Tag("anih") ||
        !Reader.DoubleWord(nIgnored))
    {
        return false;
    }
    for (uint32_t& nNumber : nHeader)
    {
        if (!Reader.DoubleWord(nNumber))
        {
            return false;
        }
    }
    if ((nHeader[8] & ICON_FLAG) == 0)
    {
        return false;
    }
    uint32_t const nFrames = nHeader[1];
    Cursor.bAnimated = true;
    Cursor.nSteps = nHeader[2];
    Cursor.nDefaultRate = nHeader[7];
    bool bFramesRead = false;
    // Walks the remaining chunks: LIST brings the frames, seq and rate bring per-step numbers, and
    // anything else is skipped by its size.
    while (Reader.Has(4))
    {
        if (Reader.Tag("LIST"))
        {
            if (!ReadFrameList(Reader, Data, nFrames, Cursor.Frames))
            {
                return false;
            }
            bFramesRead = true;
            continue;
        }
        bool const bSequence = Reader.Tag("seq ");
        bool const bRates = !bSequence && Reader.Tag("rate");
        if (!bSequence && !bRates)
        {
            Reader.Skip(4);
        }
        uint32_t nSize = 0;
        if (!Reader.DoubleWord(nSize))
        {
            return false;
        }
        if (bSequence || bRates)
        {
            // Read as many numbers as there are steps, whatever the size says.
            if (!ReadNumbers(Reader, Cursor.nSteps, bSequence ? Cursor.Sequence : Cursor.Rates))
            {
                return false;
            }
        }
        else if (!Reader.Skip(nSize))
        {
            // A chunk claiming more bytes than remain ends the walk instead of failing the file;
            // whether frames were read still decides.
            break;
        }
        else if ((nSize & 1u) != 0)
        {
            // Chunks are padded to an even length; a last chunk may go without.
            Reader.Skip(1);
        }
    }
    if (!bFramesRead)
    {
        return false;
    }
    // Converts to milliseconds at 50/3 ms per jiffy: 4 steps at default rate 10 are 40 jiffies,
    // and 40 * 50 / 3 = 666 ms, rounded down. A zero or oversized cycle is refused.
    uint64_t nJiffies = 0;
    if (Cursor.Rates.empty())
    {
        nJiffies = static_cast<uint64_t>(Cursor.nSteps) * Cursor.nDefaultRate;
    }
    else
    {
        for (uint32_t nRate : Cursor.Rates)
        {
            nJiffies += nRate;
        }
    }
    uint64_t const nCycle = nJiffies * 50 / 3;
    if (nCycle == 0 || nCycle > UINT32_MAX)
    {
        return false;
    }
    Cursor.nCycleMilliseconds = static_cast<uint32_t>(nCycle);
    return IsPlayable(Cursor);
}
} // namespace

bool DecodeCursorResource(std::vector<uint8_t> const& Data, size_t nStart, SCursorImage& Image, size_t& nEnd)
{
    CByteReader Reader(Data, nStart);
    uint32_t nReserved = 0;
    uint32_t nType = 0;
    uint32_t nCount = 0;
    // Has(0) refuses a start past the end of the data. The 6-byte header's entry count must then
    // be 1 to MAX_CURSOR_IMAGES.
    if (!Reader.Has(0) || !Reader.Word(nReserved) || !Reader.Word(nType) || !Reader.Word(nCount) ||
        nReserved != 0 || nType != CURSOR_RESOURCE_TYPE || nCount == 0 || nCount > MAX_CURSOR_IMAGES)
    {
        return false;
    }
    std::vector<SDirectoryEntry> Entries(nCount);
    for (SDirectoryEntry& Entry : Entries)
    {
        uint32_t nSizes = 0;
        uint32_t nColoursAndReserved = 0;
        uint32_t nBytes = 0;
        // Each 16-byte entry holds a word with the width in its low byte and the height in its
        // high byte, a word not used here, the hot spot, the image's byte size (unused) and its
        // offset from the resource start.
        if (!Reader.Word(nSizes) || !Reader.Word(nColoursAndReserved) || !Reader.Word(Entry.nHotSpotX) ||
            !Reader.Word(Entry.nHotSpotY) || !Reader.DoubleWord(nBytes) || !Reader.DoubleWord(Entry.nOffset))
        {
            return false;
        }
        Entry.nWidth = nSizes & 0xFFu;
        Entry.nHeight = nSizes >> 8;
    }
    // Every image is sought and checked, so one bad entry rejects the resource, but only the first
    // fills Image.
    for (size_t i = 0; i < Entries.size(); ++i)
    {
        if (!Reader.Seek(static_cast<uint64_t>(nStart) + Entries[i].nOffset) ||
            !DecodeImage(Reader, Entries[i], i == 0 ? &Image : nullptr))
        {
            return false;
        }
    }
    // The end is where the last image in directory order stopped; ReadFrameList takes it as the
    // start of the next icon chunk.
    nEnd = Reader.GetPosition();
    return true;
}

bool DecodeCursorFile(std::vector<uint8_t> const& Data, SCursorFile& Cursor)
{
    Cursor = SCursorFile();
    if (Data.size() < 4)
    {
        return false;
    }
    // "RIFX" (big-endian RIFF) is taken for an animated cursor and refused by its reader.
    if (HasTag(Data, 0, "RIFF") || HasTag(Data, 0, "RIFX"))
    {
        bool const bRead = DecodeAnimatedCursor(Data, Cursor);
        if (!bRead)
        {
            Cursor = SCursorFile();
        }
        return bRead;
    }
    SCursorImage Image;
    size_t nEnd = 0;
    if (!DecodeCursorResource(Data, 0, Image, nEnd))
    {
        return false;
    }
    Cursor.Frames.push_back(std::move(Image));
    Cursor.nSteps = 1;
    return true;
}

int32_t ChooseCursorStep(SCursorFile const& Cursor, uint32_t nElapsedMilliseconds, uint32_t& nCycleStart)
{
    if (Cursor.nCycleMilliseconds == 0)
    {
        return -1;
    }
    // Unsigned subtraction keeps working when the millisecond count wraps. nCycleStart moves to
    // the current cycle's start: with a 666 ms cycle, start 0 and 1500 ms elapsed, the position is
    // 168 and the new start 1332.
    uint32_t const nPosition = (nElapsedMilliseconds - nCycleStart) % Cursor.nCycleMilliseconds;
    nCycleStart = nElapsedMilliseconds - nPosition;
    // Back to jiffies, rounded down: 168 * 3 / 50 = 10 jiffies, which with default rate 10 is step
    // 1.
    uint32_t nJiffies = static_cast<uint32_t>(static_cast<uint64_t>(nPosition) * 3 / 50);
    if (Cursor.Rates.empty())
    {
        if (Cursor.nDefaultRate == 0)
        {
            return -1;
        }
        uint32_t const nStep = nJiffies / Cursor.nDefaultRate;
        return nStep < Cursor.nSteps ? static_cast<int32_t>(nStep) : -1;
    }
    // A time exactly at a step's end still belongs to that step.
    for (uint32_t nStep = 0; nStep < Cursor.Rates.size(); ++nStep)
    {
        // With rates {2, 3} and 3 jiffies: step 0 is passed (2 < 3), leaving 1, and step 1 takes
        // it because 3 >= 1.
        if (Cursor.Rates[nStep] >= nJiffies)
        {
            return static_cast<int32_t>(nStep);
        }
        nJiffies -= Cursor.Rates[nStep];
    }
    return -1;
}

uint32_t FrameOfCursorStep(SCursorFile const& Cursor, uint32_t nStep)
{
    // A sequence maps each step to a frame; without one, the step is the frame. IsPlayable checked
    // both cases for decoded files.
    if (nStep < Cursor.Sequence.size())
    {
        return Cursor.Sequence[nStep];
    }
    return nStep;
}
