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

// The file: one header line naming the form of the commands, "rz5-commands binary" or "rz5-commands text", then one
// entry per command in the order they executed: a line with the day (year.month.day) and the length of the command's
// written form in bytes, the written form itself (the command's binary or text token form), and a line break.
namespace commandlog
{
inline constexpr char HEADER_BINARY[] = "rz5-commands binary";
inline constexpr char HEADER_TEXT[] = "rz5-commands text";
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
    std::vector<SEntry> m_Entries;
    // One line per entry left out (the entry's number, counted from 1, and why); a log whose header or framing is
    // damaged keeps the entries before the damage.
    std::vector<std::string> m_Problems;
};

// The written form of one entry, and of a whole log's header.
std::string Header(bool binary);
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

private:

    CHeadlessGame& m_Game;
    bool m_bBinary;
    std::string m_Path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_pFile;
    std::vector<std::unique_ptr<CCommand>> m_Waiting;
    int32_t m_nCount = 0;
    bool m_bFailed = false;
};

// Posts a log's commands into a game on their days, at the start of the frame in which the game stands on that day,
// in the log's order. The commands the game's own machine would post (its computer opponents', the game's) are
// kept out: the log holds them. The daily tick and the game speed go on as ever. A recorder, when given (opened
// before), writes the commands posted as they go in, so that a replayed run can be recorded again.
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

    CHeadlessGame& m_Game;
    SLog m_Log;
    CRecorder* m_pRecorder; // not owned
    size_t m_nNext = 0;
    bool m_bPosting = false;
};
} // namespace commandlog
