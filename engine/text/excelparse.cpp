// CExcelParse: field reading over any file; the end of the file is the character -1.
#include "engine/text/excelparse.h"

#include <string>

#include "engine/data/file.h"

namespace
{
    int const EndOfFile = -1;
    char const LineEnd = '\n';
    char const FieldSeparator = ';';
}

// The parser reads only through m_pFile, which is deleted along with the parser.
CExcelParse::CExcelParse(CFile* pFile) : m_pFile(pFile)
{
}

CExcelParse::~CExcelParse() = default;

bool CExcelParse::SkipRows(int n) const
{
    // With n of 0 or less, nothing is read and the call returns true; a file that ends right after
    // the nth line end still returns true.
    for (int passed = 0; passed < n;)
    {
        int const c = m_pFile->Get();
        if (c == EndOfFile)
        {
            return false;
        }
        if (c == LineEnd)
        {
            ++passed;
        }
    }
    return true;
}

bool CExcelParse::ReadString(CString& field)
{
    std::string bytes;
    for (;;)
    {
        int const c = m_pFile->Get();
        if (c == EndOfFile)
        {
            bytes.push_back('\0');
            field = CString(bytes.data(), static_cast<int>(bytes.size()));
            return false;
        }
        if (c == FieldSeparator || c == LineEnd)
        {
            // The ';' or line end is consumed but not kept, so the next call starts at the
            // following field; the two are handled alike, so the caller is not told where a row
            // ends.
            field = CString(bytes.data(), static_cast<int>(bytes.size()));
            return true;
        }
        // Zero bytes read from the file are dropped from the field.
        if (c != 0)
        {
            bytes.push_back(static_cast<char>(c));
        }
    }
}

bool CExcelParse::ReadInt(int& value)
{
    CString field;
    if (!ReadString(field))
    {
        return false;
    }
    value = field.GetInt();
    return true;
}
