// Reading speed of the text data format: a 20 MB save-like file through the buffered disc file, the text lexer and the reader.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "engine/core/list.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/data/persistent.h"

namespace
{
// One generated data file for the whole run, removed with its folder at exit.
class CBenchDataFile
{
public:
    // The loop in Generate stops at the first block that reaches this size, so the file ends up a
    // little over 20 MiB, by less than one block of Block's 1024 bytes.
    static constexpr std::size_t TARGET_SIZE = 20u * 1024u * 1024u;

    CBenchDataFile()
    {
        // The process id in the folder name keeps two runs on the same machine from writing to or
        // removing each other's file.
        m_Folder = std::filesystem::temp_directory_path() / ("rz5_reader_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
        m_Path = (m_Folder / "provinces.txt").string();
        // The file is written in the constructor. When fopen fails, m_nSize stays 0 and the
        // benchmarks then report no bytes.
        Generate();
    }
    ~CBenchDataFile()
    {
        std::error_code Ignored;
        // This is the error_code overload, so a failed removal is ignored and the destructor does
        // not throw at exit.
        std::filesystem::remove_all(m_Folder, Ignored);
    }
    // Copying is deleted because each copy's destructor would remove the same folder.
    CBenchDataFile(CBenchDataFile const&) = delete;
    CBenchDataFile& operator=(CBenchDataFile const&) = delete;

    std::string const& GetPath() const { return m_Path; }
    // Returns the byte count fwrite reported, which both benchmarks multiply by their iterations
    // to give a rate.
    std::size_t GetSize() const { return m_nSize; }

private:
    // Province blocks as a save holds them: keywords, numbers, dates, quoted
    // names, fixed-point values, uniform lists, a nested block and comments.
    void Generate()
    {
        std::string Text;
        // The spare 4096 bytes hold the last block that crosses the target, so the string does not
        // reallocate on it.
        Text.reserve(TARGET_SIZE + 4096);
        Text += "# generated for the reader benchmark\n";
        char Block[1024];
        // The size is checked before each block. For example, at 10 bytes under the target, one
        // more whole block is appended and the loop ends.
        for (int nProvince = 1; Text.size() < TARGET_SIZE; ++nProvince)
        {
            // A trace with nProvince = 1 gives base_tax=1, manpower=1.001, citysize=1001, hre=yes,
            // core 1 2 3, date 1453.5.2 and revolt_risk=-1.500. The day 1 + n % 28 stays between 1
            // and 28. The filled block stays well under 1024 bytes, so nLength is the count of
            // bytes actually written.
            int const nLength = std::snprintf(
                Block, sizeof(Block),
                "province={\n"
                "    id=%d\n"
                "    name=\"Province number %d\"\n"
                "    owner=SWE\n"
                "    controller=SWE\n"
                "    culture=swedish ; the people\n"
                "    religion=catholic\n"
                "    base_tax=%d\n"
                "    manpower=%d.%03d\n"
                "    citysize=%d\n"
                "    hre=%s\n"
                "    trade_goods=grain\n"
                "    core={\n"
                "        %d %d %d }\n"
                "    history={\n"
                "        date=1453.5.%d\n"
                "        capital=\"Town of %d\"\n"
                "        revolt_risk=-%d.500\n"
                "    }\n"
                "}\n",
                nProvince, nProvince, nProvince % 13, nProvince % 7, nProvince % 1000, 1000 + nProvince,
                (nProvince % 2) != 0 ? "yes" : "no", nProvince, nProvince + 1, nProvince + 2, 1 + nProvince % 28,
                nProvince, nProvince % 5);
            Text.append(Block, static_cast<std::size_t>(nLength));
        }
        std::FILE* const pFile = std::fopen(m_Path.c_str(), "wb");
        if (pFile == nullptr)
        {
            return;
        }
        // A short write leaves a smaller m_nSize than Text.size(), and the rate is computed from
        // the smaller figure.
        m_nSize = std::fwrite(Text.data(), 1, Text.size(), pFile);
        std::fclose(pFile);
    }

    std::filesystem::path m_Folder;
    std::string m_Path;
    std::size_t m_nSize = 0;
};

CBenchDataFile const& AccessDataFile()
{
    // This is a function-local static, so the file is generated once, by the first benchmark that
    // asks for it, before its timed loop starts. It is destroyed at program exit, and that removes
    // the folder.
    static CBenchDataFile const s_File;
    return s_File;
}

class CBenchHistory : public CPersistent
{
public:
    // The reader calls this once per key inside a history block. Keys not handled here go to the
    // base class.
    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_DATE:
            Reader.Read(m_Date);
            break;
        case KEYWORD_CAPITAL:
            Reader.Read(m_Capital);
            break;
        case KEYWORD_REVOLT_RISK:
            Reader.Read(m_RevoltRisk);
            break;
        default:
            CPersistent::ReadMember(Reader, nKey);
            break;
        }
    }

    CString m_Date;
    CString m_Capital;
    CFixedPoint m_RevoltRisk;
};

class CBenchProvince : public CPersistent
{
public:
    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        // The id member is dispatched on TOKEN_ID and not on a KEYWORD_ value.
        case TOKEN_ID:
            Reader.Read(m_nId);
            break;
        case KEYWORD_NAME:
            Reader.Read(m_Name);
            break;
        case KEYWORD_OWNER:
        // All five keys read into one string, so each overwrites the one before. The read of each
        // is still paid.
        case KEYWORD_CONTROLLER:
        case KEYWORD_CULTURE:
        case KEYWORD_RELIGION:
        case KEYWORD_TRADE_GOODS:
            Reader.Read(m_Word);
            break;
        case KEYWORD_BASE_TAX:
            Reader.Read(m_nBaseTax);
            break;
        case KEYWORD_MANPOWER:
            Reader.Read(m_Manpower);
            break;
        case KEYWORD_CITYSIZE:
            Reader.Read(m_nCitySize);
            break;
        case KEYWORD_HRE:
            Reader.Read(m_bHre);
            break;
        case KEYWORD_CORE:
            // The province object is reused, so clearing first makes each block start with an
            // empty core list.
            m_Cores.RemoveAll();
            Reader.ReadUniform(m_Cores);
            break;
        case KEYWORD_HISTORY:
            // The nested block is read into m_History, whose ReadMember takes its keys.
            Reader.Read(m_History);
            break;
        default:
            CPersistent::ReadMember(Reader, nKey);
            break;
        }
    }

    int m_nId = 0;
    CString m_Name;
    CString m_Word;
    int m_nBaseTax = 0;
    CFixedPoint m_Manpower;
    int m_nCitySize = 0;
    bool m_bHre = false;
    CList<int> m_Cores;
    CBenchHistory m_History;
};

// The top of the file: one province object reused for every block, so that
// the measure is the reading, not the allocation of a world.
class CBenchWorld : public CPersistent
{
public:
    void ReadMember(CReader& Reader, int nKey) override
    {
        if (nKey == KEYWORD_PROVINCE)
        {
            // Every block is read into the same m_Province, which overwrites the previous block's
            // values.
            Reader.Read(m_Province);
            ++m_nProvinces;
            return;
        }
        CPersistent::ReadMember(Reader, nKey);
    }

    CBenchProvince m_Province;
    int m_nProvinces = 0;
};

void BM_TextReader(benchmark::State& State)
{
    CBenchDataFile const& File = AccessDataFile();
    for (auto _ : State)
    {
        // The lexer and reader are built inside the timed loop, so each pass reopens the file and
        // reads it from the start. Their set-up is counted in the time.
        CReader Reader(new CTextLexer(CString(File.GetPath().c_str())), "UNNAMED_SESSION");
        CBenchWorld World;
        World.Read(Reader);
        // Using the count keeps the compiler from dropping the read.
        benchmark::DoNotOptimize(World.m_nProvinces);
        // The check runs after a full pass. A failed read marks the run as an error and stops the
        // loop.
        if (!Reader.IsOk())
        {
            State.SkipWithError("the generated file did not read cleanly");
            break;
        }
    }
    // Iterations times the file size make the reported rate bytes of file per second.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(File.GetSize()));
}
BENCHMARK(BM_TextReader)->Unit(benchmark::kMillisecond);

// The lexer alone, to tell its share from the reader's.
void BM_TextLexer(benchmark::State& State)
{
    CBenchDataFile const& File = AccessDataFile();
    for (auto _ : State)
    {
        CTextLexer Lexer(CString(File.GetPath().c_str()));
        int nTokens = 0;
        // Tokens are counted while GetTok returns 1, and any other value ends the pass. No reader
        // takes part here.
        while (Lexer.GetTok() == 1)
        {
            ++nTokens;
        }
        benchmark::DoNotOptimize(nTokens);
    }
    // This uses the same byte figure as the reader benchmark, so the two rates compare directly.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(File.GetSize()));
}
BENCHMARK(BM_TextLexer)->Unit(benchmark::kMillisecond);
} // namespace
