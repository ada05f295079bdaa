// A play list: file names under one folder, with a cursor that cycles through them.
#include "engine/app/filelist.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"

Cfilelist::Cfilelist()
    : m_nCursor(0)
{
}

Cfilelist::Cfilelist(Cfilelist const& Other)
    : CPersistent(Other),
      m_Folder(Other.m_Folder),
      m_Names(Other.m_Names),
      m_nCursor(0)
{
}

Cfilelist& Cfilelist::operator=(Cfilelist const& Other)
{
    CPersistent::operator=(Other);
    m_Folder = Other.m_Folder;
    m_Names = Other.m_Names;
    m_nCursor = Other.m_nCursor;
    return *this;
}

Cfilelist::~Cfilelist() = default;

void Cfilelist::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_DIR:
        Reader.Read(m_Folder);
        break;
    case KEYWORD_FILE:
    {
        CString Name;
        Reader.Read(Name);
        // Each file entry appends, so the names keep the order they are read in and duplicates
        // stay.
        m_Names.push_back(Name);
        break;
    }
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

CString Cfilelist::GetFileName(int nIndex) const
{
    // The negative test comes first so that the unsigned cast only sees indices from 0 up; an
    // empty list answers empty for every index.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_Names.size())
    {
        return CString();
    }
    return m_Folder + m_Names[static_cast<size_t>(nIndex)];
}

int Cfilelist::GetNextNumber()
{
    int32_t const nNext = m_nCursor + 1;
    // With three names the calls return 1, 2, 0, 1: the cursor starts at 0, so the first call
    // skips name 0. An empty list keeps it at 0.
    m_nCursor = (nNext >= 0 && static_cast<size_t>(nNext) < m_Names.size()) ? nNext : 0;
    return m_nCursor;
}

bool Cfilelist::IsEmpty() const
{
    return m_Names.empty();
}
