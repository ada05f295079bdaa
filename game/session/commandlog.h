// The command log of a headless run: the commands a run executed, each with its day, written so that a later run can
// post them again on the same days and end where the first one ended.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/world/date.h"

class CCommand;
class CHeadlessGame;
class CSession;
struct SLaunchedGame;

// The file: one header line naming the form of the commands, "rz5-commands binary" or "rz5-commands text", then one
// entry per command in the order they executed: a line with the day (year.month.day) and the length of the command's
// written form in bytes, the written form itself (the command's binary or text token form), and a line break.
//
// A log that followed what a session executed (CRecorder::FollowSession) says so after the form, as in
// "rz5-commands binary executed": its days are the game's dates when the commands ran, and a replay posts a day's
// entries as that day's tick runs, so that they run after it and before the next one. Such a log of a game a lobby
// launched begins with the launch's set-up (LaunchCommands), from which a replay sets the same game up.
namespace commandlog
{
inline constexpr char HEADER_BINARY[] = "rz5-commands binary";
inline constexpr char HEADER_TEXT[] = "rz5-commands text";
inline constexpr char EXECUTED_DAYS[] = " executed";
// No written command is longer; a longer length is damage.
inline constexpr uint32_t LONGEST_COMMAND = 16u * 1024u * 1024u;

struct SEntry
{
    CRZ5Date m_Day;
    std::shared_ptr<CCommand> m_pCommand;
};

struct SLog
{
    bool m_bBinary = true;
    // The days are those the commands ran on (a followed session's log), not those of the frames they ran in.
    bool m_bExecutedDays = false;
    std::vector<SEntry> m_Entries;
    // One line per entry left out (the entry's number, counted from 1, and why); a log whose header or framing is
    // damaged keeps the entries before the damage.
    std::vector<std::string> m_Problems;
};

// The written form of one entry, and of a whole log's header.
std::string Header(bool binary, bool executedDays = false);
std::string Entry(CRZ5Date const& day, CCommand const& command, bool binary);

// Reads a log from its bytes. False, with the reason, when the header is not a log's. Entries whose command does not
// read (an unknown token, damaged or cut bytes), whose day is not a date, or comes before the start or before the
// entry ahead of it are left out, each with a line in m_Problems (also logged as an error); damaged framing ends
// the log there.
bool Read(std::string const& bytes, CRZ5Date const& start, SLog& log, std::string& problem);
bool ReadFile(std::string const& path, CRZ5Date const& start, SLog& log, std::string& problem);

// Whether a command belongs in a log: the commands that change the game, not the daily tick, the game speed or
// what only the session's machines tell each other (asynchronous commands).
bool IsRecorded(CCommand const& command);

// The set-up of a game a lobby launched, as the log of a followed session begins: the start date, the synchronised
// seed, the difficulty, and each player joining at his machine and taking his country.
std::vector<std::unique_ptr<CCommand>> LaunchCommands(SLaunchedGame const& launched);
// Takes a launch's set-up from the head of a log of executed days (the entries of its first day, from the start date
// on, while they are set-up commands) into the launched game, whose local machine is the first player's; the
// entries taken leave the log. False, with the log as it was, when the log begins with no start date and seed; a
// set-up entry that makes no sense (a player without machine, a country for no player, a difficulty out of range)
// is left out with a line in m_Problems.
bool TakeLaunch(SLog& log, SLaunchedGame& launched);

// Writes every command the game's machine posts and the session admits to the file, each with the day it executes
// on: a command posted during a frame runs in the next frame before its day, so the day is the one at the start of
// that next frame. Commands posted in the last frame, which no frame executes, are not written.
class CRecorder
{
public:
    CRecorder(CHeadlessGame& game, bool binary);
    ~CRecorder();
    CRecorder(CRecorder const&) = delete;
    CRecorder& operator=(CRecorder const&) = delete;

    // Opens the file; false with the reason when it cannot be written.
    bool Open(std::string const& path, std::string& problem);
    // Entries written so far.
    int32_t GetCount() const { return m_nCount; }
    // Writes what is still waiting for its day with the game's date (call it when the posted commands are executed
    // without another frame) and closes the file; false when a write failed.
    bool Close(bool executedLeftovers);

    // A command the session admitted, waiting for its day.
    void Note(CCommand const& command);
    // The commands waiting are written with the game's date.
    void StampWaiting();

    // A recorder of a game played on sessions of several machines: the file's header says its days are those the
    // commands ran on; nothing is heard until the recorder follows a session. False with the reason, as Open.
    bool OpenFollowing(std::string const& path, std::string& problem);
    // Writes the launch's set-up on the game's date, ahead of what the game's sessions execute.
    void WriteLaunch(SLaunchedGame const& launched);
    // From now on every recorded command the session executes, from whichever machine, is written with the game's
    // date as it ran; the session followed before is no longer heard (null: none). The session's executed hook is the
    // recorder's until another is set; a session that goes first leaves nothing behind.
    void FollowSession(CSession* pSession);

private:
    struct SFollowed;
    void Write(CRZ5Date const& day, CCommand const& command);

    CHeadlessGame& m_Game;
    bool m_bBinary;
    std::string m_Path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_pFile;
    std::vector<std::unique_ptr<CCommand>> m_Waiting;
    // What the hooks of the followed sessions reach the recorder through: cleared as the recorder closes.
    std::shared_ptr<SFollowed> m_pFollowed;
    bool m_bGameHooks = false;
    int32_t m_nCount = 0;
    bool m_bFailed = false;
};

// Posts a log's commands into a game on their days, at the start of the frame in which the game stands on that day,
// in the log's order; a log of executed days as each day's tick runs (the start day's at once), and the game's
// computer opponents start as the log's game start runs. The commands the game's own machine would post (its
// computer opponents', the game's) are kept out: the log holds them. The daily tick and the game speed go on as ever.
// A recorder, when given (opened before), writes the commands posted as they go in, so that a replayed run can be
// recorded again.
class CReplay
{
public:
    CReplay(CHeadlessGame& game, SLog log, CRecorder* pRecorder = nullptr);
    ~CReplay();
    CReplay(CReplay const&) = delete;
    CReplay& operator=(CReplay const&) = delete;

    // Entries posted so far.
    int32_t GetPosted() const { return static_cast<int32_t>(m_nNext); }

private:
    void PostDue();
    void OnExecuted(CCommand const& command);

    CHeadlessGame& m_Game;
    SLog m_Log;
    CRecorder* m_pRecorder; // not owned
    size_t m_nNext = 0;
    bool m_bPosting = false;
};
} // namespace commandlog
