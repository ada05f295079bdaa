// Disc files: CDiscFile reads and writes byte by byte, CBufferedInputDiscFile reads data files through a buffer.
#include "engine/data/discfile.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/data/blob.h"
#include "engine/system/exception.h"
#include "port/platform/files.h"

namespace
{
    char const* const DISCFILE_SOURCE = "discfile";
    char const* const OPEN_ERROR = "Could not open file: ";
    char const* const READ_ERROR = "Error reading datafile";
    char const* const WRITE_STRING_ERROR = "Error while writing string: ";
    char const* const WRITE_LONG_ERROR = "Error while writing long";
    char const* const WRITE_BYTE_ERROR = "Error while writing byte";
    char const* const WRITE_DATA_ERROR = "Error while writing data";

    // The longest path these classes take; longer ones cannot be opened.
    constexpr int MAX_PATH_LENGTH = 1023;
    // Lines of a wide file longer than this are split at this length.
    constexpr size_t MAX_WIDE_LINE = 20000;
    // The byte-order mark at the start of every wide file, stored least significant byte first.
    constexpr uint16_t WIDE_MARK = 0xFFFE;

    [[noreturn]] void RaiseFileError(int nLine, CString const& Text)
    {
        throw CFileException(nLine, DISCFILE_SOURCE, Text);
    }

    FILE* OpenThroughShim(CString const& Name, CString const& Mode)
    {
        if (Name.GetSize() > MAX_PATH_LENGTH)
        {
            return nullptr;
        }
        return fopen_fixed(Name.GetCharPtr(), Mode.GetCharPtr());
    }

    // The C library's size of an open file, without moving its position.
    uint32_t SizeOfOpenFile(FILE* pFile)
    {
        if (pFile == nullptr)
        {
            return 0;
        }
        long const nHere = std::ftell(pFile);
        if (nHere < 0 || std::fseek(pFile, 0, SEEK_END) != 0)
        {
            return 0;
        }
        long const nEnd = std::ftell(pFile);
        std::fseek(pFile, nHere, SEEK_SET);
        return nEnd < 0 ? 0 : static_cast<uint32_t>(nEnd);
    }

    void StoreLittleEndian(unsigned char* pOut, uint32_t nValue, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
        {
            pOut[i] = static_cast<unsigned char>((nValue >> (8 * i)) & 0xFF);
        }
    }
}

CDiscFile::CDiscFile(CString const& Name, bool bWrite)
    : CDiscFile(Name, FILETYPE_TEXT, bWrite, CString())
{
}

CDiscFile::CDiscFile(CString const& Name, EFileType eType, bool bWrite, CString const& Suffix)
    : CFile(eType, bWrite, Name)
{
    s_LastFile = Name;
    Open(eType, bWrite, Suffix);
}

void CDiscFile::Open(EFileType eType, bool bWrite, CString const& Suffix)
{
    if (eType == FILETYPE_WIDE && !bWrite)
    {
        // Wide text is read through a wide stream; a failure shows as an empty text.
        m_pWideInput = std::make_unique<std::wifstream>(PrepareFixedPath(m_FileName.GetCharPtr()));
        return;
    }
    if (bWrite)
    {
        CreatePath(m_FileName);
    }
    CString Mode;
    if (eType == FILETYPE_WIDE)
    {
        Mode = "wb";
    }
    else if (eType == FILETYPE_BINARY)
    {
        Mode = CString(bWrite ? "wb" : "rb") + Suffix;
    }
    else
    {
        // Text is read without newline translation.
        Mode = CString(bWrite ? "w" : "rb") + Suffix;
    }
    m_pFile = OpenThroughShim(m_FileName, Mode);
    if (m_pFile == nullptr)
    {
        RaiseFileError(__LINE__, OPEN_ERROR + m_FileName);
    }
    if (eType == FILETYPE_WIDE)
    {
        unsigned char Mark[2];
        StoreLittleEndian(Mark, WIDE_MARK, 2);
        if (std::fwrite(Mark, sizeof Mark, 1, m_pFile) != 1)
        {
            std::fclose(m_pFile);
            m_pFile = nullptr;
            RaiseFileError(__LINE__, OPEN_ERROR + m_FileName);
        }
    }
}

CDiscFile::~CDiscFile()
{
    if (m_pFile != nullptr)
    {
        std::fclose(m_pFile);
    }
}

char CDiscFile::Get()
{
    if (BeginGet())
    {
        return m_cLast;
    }
    if (m_pFile == nullptr)
    {
        return EndGet(GetWideCharacter());
    }
    // The file belongs to this object alone, so the C library need not lock
    // it for every character.
    return EndGet(getc_unlocked(m_pFile));
}

int CDiscFile::GetWideCharacter()
{
    // A wide file opened for reading has only its wide stream: characters come
    // from there, so that the end of the stream is an end for every reader
    // (IsValid asks the same stream) and a lexer over the file stops.
    if (!m_pWideInput)
    {
        return -1;
    }
    std::wifstream::int_type const nWide = m_pWideInput->get();
    if (std::wifstream::traits_type::eq_int_type(nWide, std::wifstream::traits_type::eof()))
    {
        return -1;
    }
    // Data text is Latin-1: a character beyond it has no byte of its own.
    return nWide <= 0xFF ? static_cast<int>(nWide) : '?';
}

bool CDiscFile::Read(void* pBuffer, int nSize)
{
    if (nSize == 0)
    {
        return true;
    }
    if (m_pFile == nullptr || nSize < 0 || pBuffer == nullptr)
    {
        return false;
    }
    if (std::fread(pBuffer, static_cast<size_t>(nSize), 1, m_pFile) == 1)
    {
        return true;
    }
    if (std::ferror(m_pFile))
    {
        RaiseFileError(__LINE__, READ_ERROR);
    }
    return false;
}

bool CDiscFile::ReadData(CBlob& Target)
{
    uint32_t const nSize = GetSize();
    Target.SetCapacity(nSize);
    if (nSize == 0)
    {
        return true;
    }
    size_t const nRead = std::fread(Target.GetData(), 1, nSize, m_pFile);
    if (std::ferror(m_pFile))
    {
        RaiseFileError(__LINE__, READ_ERROR);
    }
    // From a position past the start fewer bytes remain: keep only what was read.
    Target.SetCapacity(static_cast<uint32_t>(nRead));
    return true;
}

bool CDiscFile::ReadString(CBlob& Target)
{
    std::wstring Text;
    if (m_pWideInput)
    {
        std::wstring Line;
        while (std::getline(*m_pWideInput, Line) && !Line.empty())
        {
            for (size_t nStart = 0; nStart < Line.size(); nStart += MAX_WIDE_LINE)
            {
                Text += Line.substr(nStart, MAX_WIDE_LINE);
                Text += L'\n';
            }
        }
    }
    Target.SetDataString(CString(Text.c_str(), static_cast<int>(Text.size())));
    return true;
}

void CDiscFile::WriteRecord(void const* pData, uint32_t nSize, CString const& ErrorText)
{
    if (nSize == 0)
    {
        return;
    }
    if (m_pFile == nullptr || std::fwrite(pData, nSize, 1, m_pFile) != 1)
    {
        RaiseFileError(__LINE__, ErrorText);
    }
}

void CDiscFile::WriteString(CString const& Text)
{
    uint32_t const nChars = static_cast<uint32_t>(Text.GetSize());
    if (nChars == 0)
    {
        return;
    }
    if (m_pFile == nullptr)
    {
        RaiseFileError(__LINE__, WRITE_STRING_ERROR + Text);
    }
    size_t nWritten = 0;
    if (m_bWide)
    {
        // Each character as one 4-byte unit; bytes above 0x7F are taken as Latin-1.
        for (uint32_t i = 0; i < nChars; ++i)
        {
            unsigned char Unit[4];
            StoreLittleEndian(Unit, static_cast<unsigned char>(Text[i]), 4);
            nWritten += std::fwrite(Unit, sizeof Unit, 1, m_pFile);
        }
    }
    else
    {
        nWritten = std::fwrite(Text.GetCharPtr(), 1, nChars, m_pFile);
    }
    if (nWritten < nChars)
    {
        RaiseFileError(__LINE__, WRITE_STRING_ERROR + Text);
    }
}

void CDiscFile::WriteULong(uint32_t nValue)
{
    unsigned char Bytes[4];
    StoreLittleEndian(Bytes, nValue, 4);
    WriteRecord(Bytes, 4, WRITE_LONG_ERROR);
}

void CDiscFile::WriteByte(unsigned char cByte)
{
    WriteRecord(&cByte, 1, WRITE_BYTE_ERROR);
}

void CDiscFile::WriteData(void const* pData, uint32_t nSize)
{
    if (nSize > 0 && pData == nullptr)
    {
        RaiseFileError(__LINE__, WRITE_DATA_ERROR);
    }
    WriteRecord(pData, nSize, WRITE_DATA_ERROR);
}

bool CDiscFile::IsValid() const
{
    if (m_pFile == nullptr)
    {
        return m_pWideInput && m_pWideInput->good();
    }
    return !feof_unlocked(m_pFile) && !ferror_unlocked(m_pFile);
}

bool CDiscFile::SeekStart(int nOffset)
{
    return m_pFile != nullptr && std::fseek(m_pFile, nOffset, SEEK_SET) == 0;
}

bool CDiscFile::Reset()
{
    return SeekStart(0);
}

bool CDiscFile::Flush()
{
    return m_pFile != nullptr && std::fflush(m_pFile) == 0;
}

uint32_t CDiscFile::GetSize()
{
    return SizeOfOpenFile(m_pFile);
}

FILE* CDiscFile::GetFilePointer()
{
    return m_pFile;
}

void CDiscFile::CreatePath(CString const& Path)
{
    CString Rest = Path;
    int nConsumed = 0;
    while (true)
    {
        // The slash is sought first: a\b/c.txt makes only a\b.
        int nSeparator = Rest.Find('/');
        if (nSeparator < 0)
        {
            nSeparator = Rest.Find('\\');
        }
        if (nSeparator < 0)
        {
            return;
        }
        if (nSeparator > 0)
        {
            CString const Folder = Path.GetSubstring(0, nConsumed + nSeparator);
            // The shim enters the data folder first, so the folders are made
            // where the file will be opened, and it turns backslashes into slashes.
            std::string const Prepared = PrepareFixedPath(Folder.GetCharPtr());
            if (!Prepared.empty())
            {
                // A prefix such as a\b (from a\b/c.txt) needs its parents too. An
                // existing folder is no error, and any other failure shows at the open.
                std::error_code Ignored;
                std::filesystem::create_directories(Prepared, Ignored);
            }
        }
        Rest = Rest.GetSubstring(nSeparator + 1, Rest.GetSize());
        nConsumed += nSeparator + 1;
    }
}

CBufferedInputDiscFile::CBufferedInputDiscFile(CString const& Name, bool bWrite)
    : CBufferedInputDiscFile(Name, FILETYPE_TEXT, bWrite, CString())
{
}

CBufferedInputDiscFile::CBufferedInputDiscFile(CString const& Name, EFileType eType, bool /*bWrite*/,
                                               CString const& Suffix)
    : CFile(eType, false, Name)
{
    s_LastFile = Name;
    m_bWide = false;
    m_bBinary = false;
    Restart();
    m_pFile = OpenThroughShim(Name, CString("rb") + Suffix);
    if (m_pFile == nullptr)
    {
        RaiseFileError(__LINE__, OPEN_ERROR + Name);
    }
}

CBufferedInputDiscFile::~CBufferedInputDiscFile()
{
    std::fclose(m_pFile);
}

void CBufferedInputDiscFile::Restart()
{
    m_nCount = 0;
    m_pReady = m_Buffer + BUFFER_SIZE;
    m_pReadyEnd = m_pReady;
}

void CBufferedInputDiscFile::Fill()
{
    m_nCount = static_cast<int32_t>(std::fread(m_Buffer, 1, BUFFER_SIZE, m_pFile));
    // The flag stays set as the C library's does: a rewind does not clear it.
    m_bReadError = m_bReadError || std::ferror(m_pFile) != 0;
    m_pReady = m_Buffer;
    m_pReadyEnd = m_bReadError ? m_Buffer : m_Buffer + m_nCount;
}

int CBufferedInputDiscFile::NextByte()
{
    // Only a full buffer used up is followed by another fill: a short fill is the last.
    if (m_pReady == m_Buffer + BUFFER_SIZE)
    {
        Fill();
    }
    if (m_pReady < m_Buffer + m_nCount)
    {
        return *m_pReady++;
    }
    m_bValid = false;
    return -1;
}

char CBufferedInputDiscFile::Get()
{
    if (BeginGet())
    {
        return m_cLast;
    }
    return EndGet(NextByte());
}

bool CBufferedInputDiscFile::Read(void* pBuffer, int nSize)
{
    if (nSize < 0 || (nSize > 0 && pBuffer == nullptr))
    {
        return false;
    }
    unsigned char* pOut = static_cast<unsigned char*>(pBuffer);
    int nLeft = nSize;
    while (nLeft > 0)
    {
        // One byte through NextByte, which fills the buffer when it is used up,
        // then as much as the buffer holds at once.
        int const nByte = NextByte();
        if (nByte < 0)
        {
            if (m_bReadError)
            {
                RaiseFileError(__LINE__, READ_ERROR);
            }
            return false;
        }
        *pOut++ = static_cast<unsigned char>(nByte);
        --nLeft;
        int const nHeld = static_cast<int>(m_Buffer + m_nCount - m_pReady);
        int const nChunk = nHeld < nLeft ? nHeld : nLeft;
        if (nChunk > 0)
        {
            std::memcpy(pOut, m_pReady, static_cast<size_t>(nChunk));
            m_pReady += nChunk;
            pOut += nChunk;
            nLeft -= nChunk;
        }
    }
    return true;
}

bool CBufferedInputDiscFile::ReadData(CBlob& Target)
{
    Target.SetCapacity(0);
    // First what the buffer still holds, then the rest of the file.
    unsigned char const* const pValidEnd = m_Buffer + m_nCount;
    if (m_pReady < pValidEnd)
    {
        Target.Append(m_pReady, static_cast<uint32_t>(pValidEnd - m_pReady));
    }
    unsigned char Chunk[BUFFER_SIZE];
    size_t nRead = 0;
    while ((nRead = std::fread(Chunk, 1, sizeof Chunk, m_pFile)) > 0)
    {
        Target.Append(Chunk, static_cast<uint32_t>(nRead));
    }
    // The file is used up: the next Get finds nothing.
    m_nCount = 0;
    m_pReady = m_Buffer;
    m_pReadyEnd = m_Buffer;
    m_bReadError = m_bReadError || std::ferror(m_pFile) != 0;
    if (m_bReadError)
    {
        RaiseFileError(__LINE__, READ_ERROR);
    }
    return true;
}

bool CBufferedInputDiscFile::ReadString(CBlob& /*Target*/)
{
    return false;
}

void CBufferedInputDiscFile::RaiseReadOnly(int nLine, CString const& ErrorText) const
{
    RaiseFileError(nLine, ErrorText);
}

void CBufferedInputDiscFile::WriteString(CString const& Text)
{
    RaiseReadOnly(__LINE__, WRITE_STRING_ERROR + Text);
}

void CBufferedInputDiscFile::WriteULong(uint32_t /*nValue*/)
{
    RaiseReadOnly(__LINE__, WRITE_LONG_ERROR);
}

void CBufferedInputDiscFile::WriteByte(unsigned char /*cByte*/)
{
    RaiseReadOnly(__LINE__, WRITE_BYTE_ERROR);
}

void CBufferedInputDiscFile::WriteData(void const* /*pData*/, uint32_t /*nSize*/)
{
    RaiseReadOnly(__LINE__, WRITE_DATA_ERROR);
}

bool CBufferedInputDiscFile::IsValid() const
{
    return m_bValid && !m_bReadError;
}

bool CBufferedInputDiscFile::SeekStart(int nOffset)
{
    if (std::fseek(m_pFile, nOffset, SEEK_SET) != 0)
    {
        return false;
    }
    Restart();
    m_bValid = true;
    m_bUnget = false;
    return true;
}

bool CBufferedInputDiscFile::Reset()
{
    return SeekStart(0);
}

bool CBufferedInputDiscFile::Flush()
{
    return true;
}

uint32_t CBufferedInputDiscFile::GetSize()
{
    struct stat Info;
    if (::fstat(fileno(m_pFile), &Info) != 0)
    {
        return 0;
    }
    return static_cast<uint32_t>(Info.st_size);
}
