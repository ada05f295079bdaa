// The command log: reading and writing it, recording a run into it and replaying it into another.
#include "game/session/commandlog.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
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
#include "game/commands/setupcommands.h"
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

// Writes the command in the chosen form into an in-memory blob. The writer lives in its own scope,
// so it is gone before the blob is measured and copied.
std::string Written(CCommand const& command, bool binary)
{
    CBlob blob;
    {
        CWriter writer(new CMemoryFile(&blob, true, binary ? FILETYPE_BINARY : FILETYPE_TEXT));
        command.WriteCommand(writer);
    }
    return blob.GetSize() == 0 ? std::string() : std::string(blob.GetData(), blob.GetSize());
}

// Copies the bytes into a blob and reads one command through the lexer matching the log's form.
// The reader carries the headless session's name. A null result is what Read treats as an
// unreadable command.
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
    // The digit limit for each part: year, month, day. The '.' branch keeps part at most 2 before
    // a digit indexes this array.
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
    // Exactly three non-empty parts are needed: text ending in '.' or with only two parts fails
    // here.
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
    // More than nine characters is refused before any summing, so value stays far below overflow.
    // Leading zeros are allowed: "007" reads as 7.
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
    // A zero length and anything above LONGEST_COMMAND are refused, so "0" fails even though it is
    // all digits.
    if (value == 0 || value > LONGEST_COMMAND)
    {
        return false;
    }
    length = static_cast<uint32_t>(value);
    return true;
}

// Numbers the entry from 1, logs the line as a game error and keeps it in the log's problem list,
// so a caller can report it while the read still succeeds.
void Problem(SLog& log, size_t entry, std::string const& text)
{
    std::string const line = "command log entry " + std::to_string(entry) + ": " + text;
    Log(__FILE__, __LINE__, GameError.GetKey()) << line << std::endl;
    log.m_Problems.push_back(line);
}
} // namespace

// The marker for the chosen form, with EXECUTED_DAYS appended when asked. Read strips that suffix
// and reports it as m_bExecutedDays.
std::string Header(bool binary, bool executedDays)
{
    return std::string(binary ? HEADER_BINARY : HEADER_TEXT) + (executedDays ? EXECUTED_DAYS : "") + "\n";
}

// An entry is a day line "<day> <byte count>", exactly that many bytes of the command's form, then
// a newline. The count lets Read step over a form that holds newlines or binary bytes.
std::string Entry(CRZ5Date const& day, CCommand const& command, bool binary)
{
    std::string const form = Written(command, binary);
    return std::string(day.GetRz5String().GetCharPtr()) + " " + std::to_string(form.size()) + "\n" + form + "\n";
}

bool Read(std::string const& bytes, CRZ5Date const& start, SLog& log, std::string& problem)
{
    // Starting from an empty log means a refused header leaves nothing from an earlier read.
    log = SLog();
    size_t const headerEnd = bytes.find('\n');
    std::string header = bytes.substr(0, headerEnd);
    // sizeof counts the terminating zero, hence the minus one. A header no longer than the suffix
    // is never taken as carrying it.
    size_t const suffixLength = sizeof(EXECUTED_DAYS) - 1;
    log.m_bExecutedDays = header.size() > suffixLength &&
                          header.compare(header.size() - suffixLength, suffixLength, EXECUTED_DAYS) == 0;
    if (log.m_bExecutedDays)
    {
        header.resize(header.size() - suffixLength);
    }
    // Checked after the suffix is stripped, so either marker may carry it. Bytes with no newline
    // at all are refused even if they match a marker.
    if (headerEnd == std::string::npos || (header != HEADER_BINARY && header != HEADER_TEXT))
    {
        problem = "not a command log: the first line is neither \"" + std::string(HEADER_BINARY) + "\" nor \"" +
                  HEADER_TEXT + "\" (either followed by \"" + EXECUTED_DAYS + "\" or not)";
        Log(__FILE__, __LINE__, GameError.GetKey()) << problem << std::endl;
        return false;
    }
    log.m_bBinary = header == HEADER_BINARY;
    size_t position = headerEnd + 1;
    // Each kept day must be no earlier than the start and no earlier than the last kept entry.
    CRZ5Date last = start;
    // Faults that lose the framing end the loop. Faults inside a well-framed entry skip only that
    // entry.
    for (size_t entry = 1; position < bytes.size(); ++entry)
    {
        size_t const lineEnd = bytes.find('\n', position);
        // A day line over LONGEST_DAY_LINE bytes is taken as damage rather than searched for a
        // date.
        if (lineEnd == std::string::npos || lineEnd - position > LONGEST_DAY_LINE)
        {
            Problem(log, entry, "the day line is cut or damaged; the log ends here");
            break;
        }
        std::string const line = bytes.substr(position, lineEnd - position);
        size_t const space = line.find(' ');
        CRZ5Date day;
        uint32_t length = 0;
        // The length is read before the day because the framing of the rest of the log depends on
        // it.
        if (space == std::string::npos || !ReadLength(line.substr(space + 1), length))
        {
            Problem(log, entry, "\"" + line + "\" is no day and length; the log ends here");
            break;
        }
        size_t const formStart = lineEnd + 1;
        // Written as a subtraction so the sum cannot overflow. For example, formStart 20 and
        // length 5 need at least 6 bytes left and a '\n' at offset 25.
        if (bytes.size() - formStart < static_cast<size_t>(length) + 1 || bytes[formStart + length] != '\n')
        {
            Problem(log, entry, "the command is cut or its length is wrong; the log ends here");
            break;
        }
        // The position moves past this entry before the checks below, so a left-out entry still
        // lets the next one be found.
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
        // Only kept entries move last, so one misdated entry does not push later ones out.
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
        // Commands IsRecorded rejects are never replayed from a log, even if a file holds them.
        if (!IsRecorded(*pCommand))
        {
            Problem(log, entry, "a command of the session's own, not the game's; left out");
            continue;
        }
        last = day;
        log.m_Entries.push_back(SEntry{ day, pCommand });
    }
    // Damaged or skipped entries never fail the read; only the header can.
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

// Asynchronous commands, the daily tick and game-speed changes stay out of the log. Every other
// command is written and replayed.
bool IsRecorded(CCommand const& command)
{
    int const token = command.GetSpecificTokenType();
    return !command.IsAsynchronous() && token != KEYWORD_DAILY_TICK && token != KEYWORD_INCREASE_GAME_SPEED &&
           token != KEYWORD_DECREASE_GAME_SPEED;
}

// Builds the set-up in the order TakeLaunch expects: history date, seed, difficulty, then for each
// human an add-player. A human who has a country is followed by a controller command naming that
// human's machine.
std::vector<std::unique_ptr<CCommand>> LaunchCommands(SLaunchedGame const& launched)
{
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CSetHistoryDate>(launched.m_Start));
    commands.push_back(std::make_unique<CSetRandomSeed>(launched.m_nSeed, 0));
    commands.push_back(std::make_unique<CSetDifficulty>(launched.m_nDifficulty));
    for (CHuman const& human : launched.m_Humans)
    {
        commands.push_back(std::make_unique<CAddPlayer>(human.GetName(), human.GetSessionID(), true));
        if (CGameIdler::IsTagSet(human.GetCountryTag()))
        {
            commands.push_back(std::make_unique<CSetCountryControllerCommand>(human.GetCountryTag(), CCountryTag(),
                                                                              human.GetSessionID()));
        }
    }
    return commands;
}

bool TakeLaunch(SLog& log, SLaunchedGame& launched)
{
    std::vector<SEntry>& entries = log.m_Entries;
    // Applies only to an executed-days log whose first two entries share a day. Read keeps days
    // non-decreasing, so a later second day means no set-up.
    if (!log.m_bExecutedDays || entries.size() < 2 || entries[0].m_Day < entries[1].m_Day)
    {
        return false;
    }
    auto const* const pDate = dynamic_cast<CSetHistoryDate const*>(entries[0].m_pCommand.get());
    auto const* const pSeed = dynamic_cast<CSetRandomSeed const*>(entries[1].m_pCommand.get());
    if (pDate == nullptr || pSeed == nullptr)
    {
        return false;
    }
    SLaunchedGame taken;
    taken.m_Start = pDate->GetDate();
    taken.m_nSeed = pSeed->GetSeed();
    auto const leftOut = [&log](size_t entry, char const* what) {
        std::string const line = "launch set-up entry " + std::to_string(entry + 1) + ": " + what + "; left out";
        Log(__FILE__, __LINE__, GameError.GetKey()) << line << std::endl;
        log.m_Problems.push_back(line);
    };
    size_t next = 2;
    // With days non-decreasing, "not earlier than" here means the same day as the date entry. The
    // first command of another kind ends the set-up and stays in the log.
    for (; next < entries.size() && !(entries[0].m_Day < entries[next].m_Day); ++next)
    {
        CCommand const* const pCommand = entries[next].m_pCommand.get();
        if (auto const* const pDifficulty = dynamic_cast<CSetDifficulty const*>(pCommand))
        {
            int32_t const difficulty = pDifficulty->GetDifficulty();
            if (difficulty < CSetDifficulty::LOWEST || difficulty > CSetDifficulty::HIGHEST)
            {
                leftOut(next, "a difficulty out of range");
                continue;
            }
            taken.m_nDifficulty = difficulty;
        }
        else if (auto const* const pPlayer = dynamic_cast<CAddPlayer const*>(pCommand))
        {
            // A removal, or a player without a valid machine, is not a joining human.
            if (!pPlayer->IsAdd() || !pPlayer->IsValid())
            {
                leftOut(next, "a player who does not join at a machine");
                continue;
            }
            taken.m_Humans.emplace_back(pPlayer->GetName(), pPlayer->GetMachineID());
        }
        else if (auto const* const pController = dynamic_cast<CSetCountryControllerCommand const*>(pCommand))
        {
            // The country goes to the latest player of the machine who leads none yet.
            auto const player = std::find_if(taken.m_Humans.rbegin(), taken.m_Humans.rend(), [pController](CHuman const& human) {
                return human.GetSessionID() == pController->GetMachineID() && !CGameIdler::IsTagSet(human.GetCountryTag());
            });
            // Refused when no waiting player of that machine exists or the command names no
            // country.
            if (player == taken.m_Humans.rend() || !CGameIdler::IsTagSet(pController->GetCountry()))
            {
                leftOut(next, "a country for no player");
                continue;
            }
            player->SetCountryTag(pController->GetCountry());
        }
        else
        {
            break;
        }
    }
    // With no humans the local machine is 1; otherwise it is the first added human's machine.
    taken.m_nLocalMachine = taken.m_Humans.empty() ? 1 : taken.m_Humans.front().GetSessionID();
    // All set-up entries, including those left out, are removed, so replay begins at the first
    // game command.
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(next));
    launched = std::move(taken);
    return true;
}

// CRecorder

// The recorder a followed session's hook reaches, and the one session it hears.
struct CRecorder::SFollowed
{
    CRecorder* m_pRecorder;
    CSession const* m_pSession;
};

// The file handle closes through fclose when reset or destroyed.
CRecorder::CRecorder(CHeadlessGame& game, bool binary)
    : m_Game(game)
    , m_bBinary(binary)
    , m_pFile(nullptr, &std::fclose)
{
}

CRecorder::~CRecorder()
{
    // Only hooks that Open installed are cleared, so a following recorder leaves the game's hooks
    // alone.
    if (m_bGameHooks)
    {
        m_Game.SetPostHook({});
        m_Game.SetFrameStartHook({});
    }
}

bool CRecorder::Open(std::string const& path, std::string& problem)
{
    m_Path = path;
    // Mode "wb" truncates any existing file at the path.
    m_pFile.reset(std::fopen(path.c_str(), "wb"));
    std::string const header = Header(m_bBinary);
    if (m_pFile == nullptr || std::fwrite(header.data(), 1, header.size(), m_pFile.get()) != header.size())
    {
        problem = "the command log \"" + path + "\" cannot be written";
        // Dropping the file on failure makes later Write and StampWaiting calls do nothing.
        m_pFile.reset();
        return false;
    }
    // The post hook only notes commands and always admits them. Noted commands are written at the
    // next frame start with that frame's date.
    m_Game.SetPostHook([this](CCommand const& command) {
        Note(command);
        return true;
    });
    m_Game.SetFrameStartHook([this]() { StampWaiting(); });
    m_bGameHooks = true;
    return true;
}

// Records what a followed session executes instead of what the game posts, hence the executed-days
// header. It sets no game hooks and writes no entries until FollowSession names a session.
bool CRecorder::OpenFollowing(std::string const& path, std::string& problem)
{
    m_Path = path;
    m_pFile.reset(std::fopen(path.c_str(), "wb"));
    std::string const header = Header(m_bBinary, true);
    if (m_pFile == nullptr || std::fwrite(header.data(), 1, header.size(), m_pFile.get()) != header.size())
    {
        problem = "the command log \"" + path + "\" cannot be written";
        m_pFile.reset();
        return false;
    }
    m_pFollowed = std::make_shared<SFollowed>(SFollowed{ this, nullptr });
    return true;
}

void CRecorder::WriteLaunch(SLaunchedGame const& launched)
{
    // All set-up entries get the current game date, which is how TakeLaunch finds them on one day.
    CRZ5Date const today = CCurrentGameState::AccessInstance()->GetDate();
    for (std::unique_ptr<CCommand> const& pCommand : LaunchCommands(launched))
    {
        Write(today, *pCommand);
    }
}

void CRecorder::FollowSession(CSession* pSession)
{
    // Nothing to do when not following, or when given the same session while its hook is still
    // set. A new session, or the same one with its hook gone, is hooked again.
    if (m_pFollowed == nullptr || (pSession == m_pFollowed->m_pSession && (pSession == nullptr || pSession->HasExecutedHook())))
    {
        return;
    }
    // Storing the new session first silences any earlier session's hook, whose captured pointer no
    // longer matches.
    m_pFollowed->m_pSession = pSession;
    if (pSession == nullptr)
    {
        return;
    }
    // The hook holds the recorder weakly: a session that outlives the recorder, or that the recorder stopped
    // following, reaches nothing.
    std::weak_ptr<SFollowed> const followed = m_pFollowed;
    pSession->SetExecutedHook([followed, pSession](CCommand const& command) {
        std::shared_ptr<SFollowed> const pFollowed = followed.lock();
        if (pFollowed != nullptr && pFollowed->m_pSession == pSession && IsRecorded(command))
        {
            pFollowed->m_pRecorder->Write(CCurrentGameState::AccessInstance()->GetDate(), command);
        }
    });
}

void CRecorder::Write(CRZ5Date const& day, CCommand const& command)
{
    if (m_pFile == nullptr)
    {
        return;
    }
    std::string const entry = Entry(day, command, m_bBinary);
    if (std::fwrite(entry.data(), 1, entry.size(), m_pFile.get()) != entry.size())
    {
        // A failed write is remembered for Close to report; the count still includes the entry.
        m_bFailed = true;
    }
    ++m_nCount;
}

void CRecorder::Note(CCommand const& command)
{
    if (IsRecorded(command))
    {
        // Cloned so the waiting list owns what StampWaiting writes later.
        m_Waiting.push_back(command.Clone(CString(CHeadlessGame::SESSION_NAME)));
    }
}

// Writes everything noted since the last stamp with today's date, in the order noted. With no
// file, the notes are discarded.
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
        if (pCommand != nullptr)
        {
            Write(today, *pCommand);
        }
    }
    m_Waiting.clear();
}

bool CRecorder::Close(bool executedLeftovers)
{
    // Unhooks first so nothing more is noted, and resetting m_pFollowed makes any session hook
    // find nothing.
    if (m_bGameHooks)
    {
        m_Game.SetPostHook({});
        m_Game.SetFrameStartHook({});
        m_bGameHooks = false;
    }
    m_pFollowed.reset();
    // The caller decides whether commands still waiting belong in the log or are dropped.
    if (executedLeftovers)
    {
        StampWaiting();
    }
    m_Waiting.clear();
    // release() hands the handle to fclose so the deleter does not close it again.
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
        // Recordable commands get through only while PostDue is posting; the game's own posts of
        // them are refused. Whatever is admitted is noted for the recorder.
        bool const admitted = m_bPosting || !IsRecorded(command);
        if (admitted && m_pRecorder != nullptr)
        {
            m_pRecorder->Note(command);
        }
        return admitted;
    });
    bool const executedDays = m_Log.m_bExecutedDays;
    m_Game.SetFrameStartHook([this, executedDays]() {
        // What the last frame posted belongs to today; so does what the log posts now.
        if (m_pRecorder != nullptr)
        {
            m_pRecorder->StampWaiting();
        }
        // A log of posted days is fed at frame start. An executed-days log is fed after each daily
        // tick through OnExecuted.
        if (!executedDays)
        {
            PostDue();
        }
        if (m_pRecorder != nullptr)
        {
            m_pRecorder->StampWaiting();
        }
    });
    if (executedDays)
    {
        // The log holds every machine's commands: this one gives them all.
        m_Game.SetActingForEveryMachine(true);
        m_Game.AccessSession().SetExecutedHook([this](CCommand const& command) { OnExecuted(command); });
        // Entries due on the starting day are posted at once.
        PostDue();
    }
}

CReplay::~CReplay()
{
    m_Game.SetPostHook({});
    m_Game.SetFrameStartHook({});
    // Only undoes what the constructor set for an executed-days log.
    if (m_Log.m_bExecutedDays)
    {
        m_Game.SetActingForEveryMachine(false);
        m_Game.AccessSession().SetExecutedHook({});
    }
}

void CReplay::OnExecuted(CCommand const& command)
{
    int const token = command.GetSpecificTokenType();
    if (token == KEYWORD_DAILY_TICK)
    {
        // Posted now, the day's entries run in the next update, ahead of the tick the game posts later this frame.
        PostDue();
    }
    else if (token == KEYWORD_STARTGAME)
    {
        // As on the machine that recorded: the opponents begin as the game starts.
        m_Game.StartOpponents();
    }
}

void CReplay::PostDue()
{
    CRZ5Date const today = CCurrentGameState::AccessInstance()->GetDate();
    // The flag lets the post hook admit these posts and no others.
    m_bPosting = true;
    // Posts every entry dated today or earlier, in log order. m_nNext keeps the place across
    // calls, so no entry is posted twice.
    while (m_nNext < m_Log.m_Entries.size() && !(today < m_Log.m_Entries[m_nNext].m_Day))
    {
        m_Game.AccessSession().Post(m_Log.m_Entries[m_nNext].m_pCommand->Clone(CString(CHeadlessGame::SESSION_NAME)).release(),
                                    false);
        ++m_nNext;
    }
    m_bPosting = false;
}
} // namespace commandlog
