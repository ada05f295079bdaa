// The command line of the headless simulator: what to run and where, read and checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/date.h"

// A pause request this machine posts as a player: once the game has run the days since its start and then the frames.
struct SSimulatorPauseRequest
{
    int32_t m_nDay = 0;
    int32_t m_nFrames = 0;
    std::string m_Player;
};

struct SSimulatorOptions
{
    // The data folder as given (relative to the folder the program started
    // in), or empty for the data folder beside the program.
    std::string m_DataFolder;
    int32_t m_nDays = 365;
    CRZ5Date m_Start = CRZ5Date(1453, 4, 29);
    // Set when --start named a bookmark instead of a date: its name key (any case), whose date becomes the start
    // once the data folder's bookmarks are read.
    std::string m_StartBookmark;
    // 0: no digests on the way.
    int32_t m_nDigestEvery = 0;
    // Empty: a new game. Otherwise the save game to continue (relative to the
    // folder the program started in); its date replaces the start.
    std::string m_LoadFile;
    // Empty: nothing written. Otherwise the save game written after the last
    // day, in the binary form.
    std::string m_SaveFile;
    // Written in the text form when set (--save-text FILE).
    bool m_bSaveText = false;
    // --host PORT: hosts the game (a new one, or the --load save, which every joining machine receives) on the port
    // (0: one the system chooses, printed first) for --players machines in all; --join HOST:PORT: joins such a game
    // and follows its days.
    bool m_bHost = false;
    bool m_bJoin = false;
    std::string m_JoinAddress;
    int32_t m_nPort = 0;
    int32_t m_nPlayers = 2;
    // --commands FILE: a command log whose commands are posted on their days (the run's own machine posts no others);
    // a log of a game a lobby launched sets that game up instead of --start, --play, --difficulty and --ai (a run
    // alone; --load gives the save the launch loaded);
    // --record-commands FILE (binary form) or --record-commands-text FILE: every command the run executes is written
    // to a log. Both relative to the folder the program started in.
    std::string m_CommandsFile;
    std::string m_RecordFile;
    bool m_bRecordText = false;
    // --ai: the computer opponents take their decisions (else they only answer requests).
    bool m_bAI = false;
    // --play TAG: the country of the tag is this machine's player's, as on the game's screen; empty: no country is
    // played. The tag is checked once the data folder's countries are read.
    std::string m_PlayTag;
    // --checkpoint-every N: every N days the game is saved, cleared and loaded back in the process. 0: never.
    int32_t m_nCheckpointEvery = 0;
    // --difficulty N (0 to 4): the game's difficulty, set by command at the start of the game. -1: not given, the
    // game keeps the normal difficulty and no command is posted.
    int32_t m_nDifficulty = -1;
    // --mod NAME: the mod of the data folder's "mod" folder to load ("mod/NAME.mod"); empty: none.
    std::string m_ModName;
    // --autosave DIR: the game autosaves into the folder as the player's setting says (yearly unless the settings
    // say otherwise); empty: no autosaves.
    std::string m_AutosaveFolder;
    // --pause-request DAY:FRAMES:PLAYER, as often as wanted, in the order of their days and frames.
    std::vector<SSimulatorPauseRequest> m_PauseRequests;
    // --clock-rate N: this machine's frame clock runs N times as fast as the game's time asks (a pause's countdown
    // reads it); 1 unless given.
    int32_t m_nClockRate = 1;
};

// Reads "--data DIR", "--days N", "--start DATE|BOOKMARK", "--digest-every N",
// "--load FILE", "--save FILE", "--save-text FILE", "--host PORT", "--join HOST:PORT", "--players N", "--commands FILE",
// "--record-commands FILE", "--record-commands-text FILE", "--ai" (no value), "--checkpoint-every N",
// "--difficulty N", "--mod NAME", "--autosave DIR", "--pause-request DAY:FRAMES:PLAYER", "--clock-rate N" and "--play TAG"; --join excludes --load, --commands, the recording and --checkpoint-every;
// --difficulty runs alone (a joining machine's first month would come before the host's difficulty reaches it);
// --start and --load exclude each other, --host and --join each other, --join and --load (a host sends its save);
// --play runs alone (it excludes --host and --join).
// A --start date names a day of the calendar within the start dates (IsStartDate); a bookmark's date is checked
// once the data folder's bookmarks are read.
// False, with one line saying what is wrong, for anything else.
bool ReadSimulatorOptions(int argc, char const* const* argv, SSimulatorOptions& options, std::string& problem);
