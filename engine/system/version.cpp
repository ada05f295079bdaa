// The program's version record: a name, an executable value and a checksum of the game data.
#include "engine/system/version.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "port/platform/files.h"

namespace
{
// Each fread takes at most this many bytes; a shorter read ends the file's sum.
constexpr size_t READ_BUFFER_SIZE = 1024;
// Shared by every checksum: the sums are computed on the main thread only.
unsigned char ReadBuffer[READ_BUFFER_SIZE];

char const PLATFORM_TEXT[] = " Mac v1.0 ORNIX";

// The letter of one remainder: the remainder keeps the sign of the dividend,
// and its magnitude counts from 'A'.
char DisplayLetter(int32_t nValue)
{
    // The C++ remainder is truncated toward zero, so 27 and -27 both give 1 and the letter 'B';
    // results always lie in 'A' to 'Z'.
    return static_cast<char>('A' + std::abs(nValue % 26));
}
} // namespace

CVersion::CVersion(CString const& Name)
    : m_nExecutable(0),
      m_nData(0),
      m_Name(Name)
{
}

CVersion::~CVersion() = default;

void CVersion::SetDataValue(int nData)
{
    m_nData = nData;
}

void CVersion::SetExecutableValue(int nExecutable)
{
    m_nExecutable = nExecutable;
}

int CVersion::GetFileChecksum(CString const& Path) const
{
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return 0;
    }
    // Each byte counts as 0 to 255 and the sum wraps at 2^32: the bytes 0xFF and 0x01 sum to 256.
    uint32_t nSum = 0;
    while (true)
    {
        size_t const nRead = std::fread(ReadBuffer, 1, READ_BUFFER_SIZE, pFile);
        for (size_t i = 0; i < nRead; ++i)
        {
            nSum += ReadBuffer[i];
        }
        if (nRead < READ_BUFFER_SIZE)
        {
            break;
        }
    }
    std::fclose(pFile);
    return static_cast<int32_t>(nSum);
}

int CVersion::AddFile(CString const& Path)
{
    int32_t const nSum = GetFileChecksum(Path);
    // The addition is done unsigned so that it wraps at 32 bits rather than overflowing a signed
    // number.
    m_nData = static_cast<int32_t>(static_cast<uint32_t>(m_nData) + static_cast<uint32_t>(nSum));
    return nSum;
}

void CVersion::AddDirectory(CString const& Pattern)
{
    if (Pattern.GetSize() > MAX_PATTERN_LENGTH)
    {
        return;
    }
    std::string Text = Pattern.GetString();
    ConvertBackslashToSlash(Text.data());

    size_t const nLastSlash = Text.rfind('/');
    std::string const Folder = nLastSlash == std::string::npos ? Text : Text.substr(0, nLastSlash + 1);
    size_t const nLastStar = Text.rfind('*');
    // Without a star the filter is empty, and an empty filter matches every entry; a filter such
    // as ".abcdefghijk" is cut to ".abcdefgh".
    std::string const Filter =
        nLastStar == std::string::npos ? std::string() : Text.substr(nLastStar + 1, MAX_FILTER_LENGTH);

    DIR* const pListing = opendir_fixed(Folder.c_str());
    if (pListing == nullptr)
    {
        return;
    }
    uint32_t nTotal = 0;
    while (dirent const* pEntry = ::readdir(pListing))
    {
        // Matching is a substring test anywhere in the name, so "x.txt.bak" passes the filter
        // ".txt".
        if (std::strstr(pEntry->d_name, Filter.c_str()) == nullptr)
        {
            continue;
        }
        CString const Path((Folder + pEntry->d_name).c_str());
        nTotal += static_cast<uint32_t>(GetFileChecksum(Path));
    }
    ::closedir(pListing);
    m_nData = static_cast<int32_t>(static_cast<uint32_t>(m_nData) + nTotal);
}

bool CVersion::operator==(CVersion const& Other) const
{
    return m_nExecutable == Other.m_nExecutable && m_nData == Other.m_nData && m_Name == Other.m_Name;
}

CString CVersion::GetDisplay() const
{
    // With nSum = 100 the letters come from 100, 6, 0 and 0, giving "WGAA".
    int32_t const nSum = static_cast<int32_t>(static_cast<uint32_t>(m_nExecutable) + static_cast<uint32_t>(m_nData));
    char const Letters[] = {
        DisplayLetter(nSum),
        DisplayLetter(nSum >> 4),
        DisplayLetter(nSum >> 8),
        DisplayLetter(nSum >> 12),
        '\0',
    };
    return m_Name + PLATFORM_TEXT + " (" + Letters + ")";
}

void CVersion::WriteMembers(CWriter& Writer) const
{
    Writer.Write(KEYWORD_EXECUTABLE, static_cast<int>(m_nExecutable));
    Writer.Write(KEYWORD_DATA, static_cast<int>(m_nData));
    Writer.Write(KEYWORD_NAME, m_Name);
}

void CVersion::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_EXECUTABLE:
    {
        // The value goes through a local int that starts at the current value, then is stored in
        // the 32-bit field; unknown keys go to CPersistent.
        int nValue = m_nExecutable;
        Reader.Read(nValue);
        m_nExecutable = nValue;
        break;
    }
    case KEYWORD_DATA:
    {
        int nValue = m_nData;
        Reader.Read(nValue);
        m_nData = nValue;
        break;
    }
    case KEYWORD_NAME:
        Reader.Read(m_Name);
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}
