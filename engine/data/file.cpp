// The one abstract file behind every read and write, and the path helpers.
#include "engine/data/file.h"

CString s_LastFile;

CFile::CFile(EFileType eType, bool bWrite, CString const& FileName)
    : m_eType(eType)
    , m_nLineNo(1)
    , m_bWide(eType == FILETYPE_WIDE)
    , m_cLast(0)
    , m_bUnget(false)
    , m_bWrite(bWrite)
    , m_bBinary(eType == FILETYPE_BINARY)
    , m_FileName(FileName)
{
}

CFile::~CFile() = default;

bool CFile::SeekStart(int /*nOffset*/)
{
    return false;
}

bool CFile::Reset()
{
    return false;
}

bool CFile::Flush()
{
    return false;
}

FILE* CFile::GetFilePointer()
{
    return nullptr;
}

int32_t CFile::GetLineNo() const
{
    return m_nLineNo;
}

bool CFile::IsBinary() const
{
    return m_bBinary;
}

CString const& CFile::GetFileName() const
{
    return m_FileName;
}

void CFile::UnGet(char /*c*/)
{
    m_bUnget = true;
    // The newline is counted again when it is read again.
    if (m_cLast == '\n')
    {
        --m_nLineNo;
    }
}

CString GetFileName(CString const& Path)
{
    int nCut = Path.FindLast('\\');
    if (nCut < 0)
    {
        nCut = Path.FindLast('/');
    }
    return Path.GetSubstring(nCut + 1, Path.GetSize());
}

CString GetPath(CString const& Path)
{
    int nCut = Path.FindLast('\\');
    if (nCut < 0)
    {
        nCut = Path.FindLast('/');
    }
    return Path.GetSubstring(0, nCut + 1);
}
