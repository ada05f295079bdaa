// Helpers of the application tests: readers over text in memory, a log recorder and scratch data folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "port/platform/files.h"

namespace appfixture
{
inline std::string TextOf(CString const& Text)
{
    return std::string(Text.GetCharPtr(), static_cast<size_t>(Text.GetSize()));
}

// A reader over text held in memory; the text lives as long as the reader.
class CTextReader
{
public:
    explicit CTextReader(std::string const& Text)
        : m_pBlob(std::make_unique<CBlob>())
    {
        m_pBlob->Append(Text.data(), static_cast<uint32_t>(Text.size()));
        m_pReader = std::make_unique<CReader>(new CTextLexer(new CMemoryFile(m_pBlob.get(), false, FILETYPE_TEXT)),
                                              CString("UNNAMED_SESSION"));
    }

    CReader& operator*() { return *m_pReader; }
    CReader* operator->() { return m_pReader.get(); }
    CReader* get() { return m_pReader.get(); }

private:
    std::unique_ptr<CBlob> m_pBlob;
    std::unique_ptr<CReader> m_pReader;
};

struct SLoggedLine
{
    int m_nCategory;
    std::string m_Text;
};

// Installs a logger that keeps every line while the object lives.
class CLogRecorder
{
public:
    CLogRecorder() { CLogger::SetInstance(new CRecorder(&m_Lines)); }
    ~CLogRecorder() { CLogger::SetInstance(nullptr); }
    CLogRecorder(CLogRecorder const&) = delete;
    CLogRecorder& operator=(CLogRecorder const&) = delete;

    std::vector<SLoggedLine> const& Lines() const { return m_Lines; }

    // How many lines of the category hold the text.
    int Count(int nCategory, std::string const& Text) const
    {
        int nCount = 0;
        for (SLoggedLine const& Line : m_Lines)
        {
            if (Line.m_nCategory == nCategory && Line.m_Text.find(Text) != std::string::npos)
            {
                ++nCount;
            }
        }
        return nCount;
    }

private:
    class CRecorder : public CLogger
    {
    public:
        explicit CRecorder(std::vector<SLoggedLine>* pLines) : m_pLines(pLines) {}
        using CLogger::Log;
        void Log(int nCategory, CString const& /*File*/, int /*nLine*/, CString const& Text) override
        {
            m_pLines->push_back({ nCategory, TextOf(Text) });
        }

    private:
        std::vector<SLoggedLine>* m_pLines;
    };

    std::vector<SLoggedLine> m_Lines;
};

// A fresh folder of the running test, made the data folder.
inline std::filesystem::path MakeScratchDataFolder()
{
    ::testing::TestInfo const* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path const Folder =
        std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(SetDataFolder(Folder.c_str()));
    return Folder;
}

inline void WriteFile(std::filesystem::path const& Path, std::string const& Bytes)
{
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream Out(Path, std::ios::binary);
    Out << Bytes;
}
} // namespace appfixture
