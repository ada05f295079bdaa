// The base of every exception the engine raises, the assertion hook and the memory profiler.
#include "engine/system/exception.h"

CException::CException(int nLine, CString const& File, CString Description)
    : m_nLine(nLine)
    , m_File(File)
    , m_Description(Description)
{
}

CString CException::GetInfo() const
{
    return CString("Exception in: ") + m_File + CString(", line: ") + CString(static_cast<int>(m_nLine))
        + CString(". Description: ") + m_Description;
}

int _AssertDebug(char const* /*Message*/, char const* /*File*/, unsigned int /*nLine*/)
{
    return 0;
}

void CMemoryProfiler::Start()
{
}

double CMemoryProfiler::Stop()
{
    return 1.0;
}

double CMemoryProfiler::GetMemoryDifference() const
{
    return 0.0;
}

double CMemoryProfiler::GetTotalMemory() const
{
    return 1.0;
}
