// The command log: reading and writing it, recording a run into it and replaying it into another.
#include "game/session/commandlog.h"

#include <cctype>
#include <iterator>
#include <ostream>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/session/headlessgame.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace commandlog
{
namespace
{
// The longest day line: "-2147483648.12.31 4294967295".
constexpr size_t LONGEST_DAY_LINE = 40;

std::string Written(CCommand const& command, bool binary)
{
    CBlob blob;
    {
        CWriter writer(new CMemoryFile(&blob, true, binary ? FILETYPE_BINARY : FILETYPE_TEXT));
        command.WriteCommand(writer);
    }
    return blob.GetSize() == 0 ? std::string() : std::string(blob.GetData(), blob.GetSize());
}

std::unique_ptr<CCommand> ReadCommand(std::string const& bytes, bool binary)
{
    CBlob blob;
    blob.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CFile* const pFile = new CMemoryFile(&blob, false, binary ? FILETYPE_BINARY : FILETYPE_TEXT);
    CLexer* const pLexer = binary ? static_cast<CLexer*>(new CBinLexer(pFile)) : new CTextLexer(pFile);
    CReader reader(pLexer, CString(CHeadlessGame::SESSION_NAME));
    return CCommandFactory::ReadCommand(reader);
}

// "year.month.day" with digits only (a year of at most five, a month and a day of at most two), a date that writes
// back the same.
bool ReadDay(std::string const& text, CRZ5Date& day)
{
    size_t const longest[] = { 5, 2, 2 };
    size_t part = 0;
    size_t length = 0;
    for (char const c : text)
    {
        if (c == '.')
        {
            // No empty part, no fourth one.
            if (length == 0 || ++part > 2)
            {
                return false;
            }
            length = 0;
        }
        else if (std::isdigit(static_cast<unsigned char>(c)) == 0 || ++length > longest[part])
        {
            return false;
        }
    }
    if (part != 2 || length == 0)
    {
        return false;
    }
    day = CRZ5Date(CString(text.c_str()));
    // Leading zeros aside, the date must write back as it was read: no month 13, no day 40.
    return std::string(day.GetRz5String().GetCharPtr()) == text;
}

// The length in decimal digits, no more than the longest command.
bool ReadLength(std::string const& text, uint32_t& length)
{
    if (text.empty() || text.size() > 9)
    {
        return false;
    }
    uint64_t value = 0;
    for (char const c : text)
    {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
        {
            return false;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value == 0 || value > LONGEST_COMMAND)
    {
        return false;
    }
    length = static_cast<uint32_t>(value);
    return true;
}

void Problem(SLog& log, size_t entry, std::string const& text)
{
    std::string const line = "command log entry " + std::to_string(entry) + ": " + text;
    Log(__FILE__, __LINE__, GameError.GetKey()) << line << std::endl;
    log.m_Problems.push_back(line);
}
} // namespace

std::string Header(bool binary)
{
    return std::string(binary ? HEADER_BINARY : HEADER_TEXT) + "\n";
}

std::string Entry(CRZ5Date const& day, CCommand const& command, bool binary)
{
    std::string const form = Written(command, binary);
    return std::string(day.GetRz5String().GetCharPtr()) + " " + std::to_string(form.size()) + "\n" + form + "\n";
}

bool Read(std::string const& bytes, CRZ5Date const& start, SLog& log, std::string& problem)
{
    log = SLog();
    size_t const headerEnd = bytes.find('\n');
    std::string const header = bytes.substr(0, headerEnd);
    if (headerEnd == std::string::npos || (header != HEADER_BINARY && header != HEADER_TEXT))
    {
        problem = "not a command log: the first line is neither \"" + std::string(HEADER_BINARY) + "\" nor \"" +
                  HEADER_TEXT + "\"";
        Log(__FILE__, __LINE__, GameError.GetKey()) << problem << std::endl;
        return false;
    }
    log.m_bBinary = header == HEADER_BINARY;
    size_t position = headerEnd + 1;
    CRZ5Date last = start;
    for (size_t entry = 1; position < bytes.size(); ++entry)
    {
        size_t const lineEnd = bytes.find('\n', position);
        if (lineEnd == std::string::npos || lineEnd - position > LONGEST_DAY_LINE)
        {
            Problem(log, entry, "the day line is cut or damaged; the log ends here");
            break;
        }
        std::string const line = bytes.substr(position, lineEnd - position);
        size_t const space = line.find(' ');
        CRZ5Date day;
        uint32_t length = 0;
        if (space == std::string::npos || !ReadLength(line.substr(space + 1), length))
        {
            Problem(log, entry, "\"" + line + "\" is no day and length; the log ends here");
            break;
        }
        size_t const formStart = lineEnd + 1;
        if (bytes.size() - formStart < static_cast<size_t>(length) + 1 || bytes[formStart + length] != '\n')
        {
            Problem(log, entry, "the command is cut or its length is wrong; the log ends here");
            break;
        }
        position = formStart + length + 1;
        if (!ReadDay(line.substr(0, space), day))
        {
            Problem(log, entry, "\"" + line.substr(0, space) + "\" is no date; left out");
            continue;
        }
        if (day < start)
        {
            Problem(log, entry, "the day " + line.substr(0, space) + " comes before the start; left out");
            continue;
        }
        if (day < last)
        {
            Problem(log, entry, "the day " + line.substr(0, space) + " comes before the entry ahead of it; left out");
            continue;
        }
        std::shared_ptr<CCommand> const pCommand = ReadCommand(bytes.substr(formStart, length), log.m_bBinary);
        if (pCommand == nullptr)
        {
            Problem(log, entry, "the command does not read (unknown or damaged); left out");
            continue;
        }
        if (!IsRecorded(*pCommand))
        {
            Problem(log, entry, "a command of the session's own, not the game's; left out");
            continue;
        }
        last = day;
        log.m_Entries.push_back(SEntry{ day, pCommand });
    }
    return true;
}

bool ReadFile(std::string const& path, CRZ5Date const& start, SLog& log, std::string& problem)
{
    std::string bytes;
    std::string reason;
    if (!ReadFileBytes(path.c_str(), bytes, reason))
    {
        problem = "the command log \"" + path + "\" cannot be read (" + reason + ")";
        return false;
    }
    return Read(bytes, start, log, problem);
}

bool IsRecorded(CCommand const& command)
{
    int const token = command.GetSpecificTokenType();
    return !command.IsAsynchronous() && token != KEYWORD_DAILY_TICK && token != KEYWORD_INCREASE_GAME_SPEED &&
           token != KEYWORD_DECREASE_GAME_SPEED;
}

// CRecorder

CRecorder::CRecorder(CHeadlessGame& game, bool binary)
    : m_Game(game)
    , m_bBinary(binary)
    , m_pFile(nullptr, &std::fclose)
{
}

CRecorder::~CRecorder()
{
    m_Game.SetPostHook({});
    m_Game.SetFrameStartHook({});
}

bool CRecorder::Open(std::string const& path, std::string& problem)
{
    m_Path = path;
    m_pFile.reset(std::fopen(path.c_str(), "wb"));
    std::string const header = Header(m_bBinary);
    if (m_pFile == nullptr || std::fwrite(header.data(), 1, header.size(), m_pFile.get()) != header.size())
    {
        problem = "the command log \"" + path + "\" cannot be written";
        m_pFile.reset();
        return false;
    }
    m_Game.SetPostHook([this](CCommand const& command) {
        Note(command);
        return true;
    });
    m_Game.SetFrameStartHook([this]() { StampWaiting(); });
    return true;
}

void CRecorder::Note(CCommand const& command)
{
    if (IsRecorded(command))
    {
        m_Waiting.push_back(command.Clone(CString(CHeadlessGame::SESSION_NAME)));
    }
}

void CRecorder::StampWaiting()
{
    if (m_pFile == nullptr)
    {
        m_Waiting.clear();
        return;
    }
    CRZ5Date const today = CCurrentGameState::AccessInstance()->GetDate();
    for (std::unique_ptr<CCommand> const& pCommand : m_Waiting)
    {
        if (pCommand == nullptr)
        {
            continue;
        }
        std::string const entry = Entry(today, *pCommand, m_bBinary);
        if (std::fwrite(entry.data(), 1, entry.size(), m_pFile.get()) != entry.size())
        {
            m_bFailed = true;
        }
        ++m_nCount;
    }
    m_Waiting.clear();
}

bool CRecorder::Close(bool executedLeftovers)
{
    m_Game.SetPostHook({});
    m_Game.SetFrameStartHook({});
    if (executedLeftovers)
    {
        StampWaiting();
    }
    m_Waiting.clear();
    if (m_pFile != nullptr && std::fclose(m_pFile.release()) != 0)
    {
        m_bFailed = true;
    }
    return !m_bFailed;
}

// CReplay

CReplay::CReplay(CHeadlessGame& game, SLog log, CRecorder* pRecorder)
    : m_Game(game)
    , m_Log(std::move(log))
    , m_pRecorder(pRecorder)
{
    m_Game.SetPostHook([this](CCommand const& command) {
        bool const admitted = m_bPosting || !IsRecorded(command);
        if (admitted && m_pRecorder != nullptr)
        {
            m_pRecorder->Note(command);
        }
        return admitted;
    });
    m_Game.SetFrameStartHook([this]() {
        // What the last frame posted belongs to today; so does what the log posts now.
        if (m_pRecorder != nullptr)
        {
            m_pRecorder->StampWaiting();
        }
        PostDue();
        if (m_pRecorder != nullptr)
        {
            m_pRecorder->StampWaiting();
        }
    });
}

CReplay::~CReplay()
{
    m_Game.SetPostHook({});
    m_Game.SetFrameStartHook({});
}

void CReplay::PostDue()
{
    CRZ5Date const today = CCurrentGameState::AccessInstance()->GetDate();
    m_bPosting = true;
    while (m_nNext < m_Log.m_Entries.size() && !(today < m_Log.m_Entries[m_nNext].m_Day))
    {
        m_Game.AccessSession().Post(m_Log.m_Entries[m_nNext].m_pCommand->Clone(CString(CHeadlessGame::SESSION_NAME)).release(),
                                    false);
        ++m_nNext;
    }
    m_bPosting = false;
}
} // namespace commandlog
