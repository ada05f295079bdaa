// Test support: loggers that keep every line, so that tests can read back what was logged.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/system/log.h"
#include "support/text.h"

namespace support
{
struct SLoggedLine
{
    int m_nCategory;
    std::string m_File;
    int m_nLine;
    std::string m_Text;
};

// How many of the lines are of the category and hold the text.
inline int CountLines(std::vector<SLoggedLine> const& Lines, int nCategory, std::string const& Text)
{
    int nCount = 0;
    for (SLoggedLine const& Line : Lines)
    {
        if (Line.m_nCategory == nCategory && Line.m_Text.find(Text) != std::string::npos)
        {
            ++nCount;
        }
    }
    return nCount;
}

// Keeps every line, in its own list or in one the test holds (which must outlive it).
class CLineKeeper : public CLogger
{
public:
    CLineKeeper()
        : m_pLines(&m_OwnLines)
    {
    }
    explicit CLineKeeper(std::vector<SLoggedLine>* pLines)
        : m_pLines(pLines)
    {
    }

    using CLogger::Log;
    // A network test's second thread may log while the test's own does: one line at a time.
    void Log(int nCategory, CString const& File, int nLine, CString const& Text) override
    {
        std::lock_guard<std::mutex> const Lock(m_Mutex);
        m_pLines->push_back({ nCategory, TextOf(File), nLine, TextOf(Text) });
    }

    std::vector<SLoggedLine>& Lines() { return *m_pLines; }
    std::vector<SLoggedLine> const& Lines() const { return *m_pLines; }
    int Count(int nCategory, std::string const& Text) const { return CountLines(*m_pLines, nCategory, Text); }

private:
    std::vector<SLoggedLine> m_OwnLines;
    std::vector<SLoggedLine>* m_pLines;
    std::mutex m_Mutex;
};

// Installs a line keeper as the logger while the object lives; no logger is left behind.
class CLogRecorder
{
public:
    CLogRecorder() { CLogger::SetInstance(new CLineKeeper(&m_Lines)); }
    ~CLogRecorder() { CLogger::SetInstance(nullptr); }
    CLogRecorder(CLogRecorder const&) = delete;
    CLogRecorder& operator=(CLogRecorder const&) = delete;

    std::vector<SLoggedLine> const& Lines() const { return m_Lines; }
    int Count(int nCategory, std::string const& Text) const { return CountLines(m_Lines, nCategory, Text); }

private:
    std::vector<SLoggedLine> m_Lines;
};
} // namespace support
