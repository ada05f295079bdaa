// A game program run by the program's tests as a process of its own, in a window of its own: started with its own user
// folder and the shared map caches, its standard output read a line at a time while it runs, standard error kept in a
// file of its user folder. Also the loopback port a test hands to programs that must agree on one before either
// listens, and the simulator's replay of a game's command log.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/scratchfolder.h"

extern char** environ;

namespace gameprocess
{
// The longest a program may take to say its next line: a start-up of the checked build on a loaded machine.
constexpr std::chrono::seconds LINE_DEADLINE(240);

// One program (the game unless told another) in a window of its own: its own user folder and the shared map caches; standard output read a line
// at a time, standard error in a file of the user folder. Killed when it is still running as the object goes.
class CGameProcess
{
public:
    CGameProcess(std::filesystem::path const& UserFolder, std::filesystem::path const& Cache,
                 std::vector<std::string> const& Arguments, std::string const& Program = RZ5_GAME)
        : m_UserFolder(UserFolder)
    {
        std::filesystem::create_directories(UserFolder);
        support::WriteWholeFile(UserFolder / "preferences.txt",
                                "userDefaults = { QORNShowSettingsDialogAgain = \"0\" }\n");
        std::vector<std::string> Environment = {"RZ5_USER_DIR=" + UserFolder.string(), "RZ5_CACHE_DIR=" + Cache.string()};
        for (char** pEntry = environ; *pEntry != nullptr; ++pEntry)
        {
            std::string const Entry = *pEntry;
            if (Entry.rfind("RZ5_USER_DIR=", 0) != 0 && Entry.rfind("RZ5_CACHE_DIR=", 0) != 0)
            {
                Environment.push_back(Entry);
            }
        }
        std::vector<std::string> Command = {Program};
        Command.insert(Command.end(), Arguments.begin(), Arguments.end());
        int Pipe[2];
        if (pipe(Pipe) != 0)
        {
            return;
        }
        std::string const ErrorFile = (UserFolder / "stderr.txt").string();
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
        posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> Argv;
        for (std::string const& Argument : Command)
        {
            Argv.push_back(const_cast<char*>(Argument.c_str()));
        }
        Argv.push_back(nullptr);
        std::vector<char*> Envp;
        for (std::string const& Entry : Environment)
        {
            Envp.push_back(const_cast<char*>(Entry.c_str()));
        }
        Envp.push_back(nullptr);
        if (posix_spawn(&m_nPid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data()) != 0)
        {
            m_nPid = 0;
        }
        posix_spawn_file_actions_destroy(&Actions);
        close(Pipe[1]);
        m_nOutput = Pipe[0];
    }
    ~CGameProcess()
    {
        if (m_nPid != 0)
        {
            kill(m_nPid, SIGKILL);
            Finish();
        }
        if (m_nOutput >= 0)
        {
            close(m_nOutput);
        }
    }
    CGameProcess(CGameProcess const&) = delete;
    CGameProcess& operator=(CGameProcess const&) = delete;

    void Kill()
    {
        if (m_nPid != 0)
        {
            kill(m_nPid, SIGKILL);
        }
    }

    // Waits for the first line starting with the prefix (lines before it are kept in the output) until the deadline;
    // the line, or empty when the program ended, closed its output or missed the deadline.
    std::string WaitForLine(std::string const& Prefix, std::chrono::seconds Within = LINE_DEADLINE)
    {
        auto const Deadline = std::chrono::steady_clock::now() + Within;
        while (true)
        {
            size_t nStart = 0;
            for (size_t nEnd = m_Pending.find('\n'); nEnd != std::string::npos; nEnd = m_Pending.find('\n', nStart))
            {
                std::string const Line = m_Pending.substr(nStart, nEnd - nStart);
                nStart = nEnd + 1;
                if (Line.rfind(Prefix, 0) == 0)
                {
                    m_Pending.erase(0, nStart);
                    return Line;
                }
            }
            m_Pending.erase(0, nStart);
            auto const Left =
                std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
            if (m_nOutput < 0 || Left.count() <= 0 || !ReadSome(static_cast<int>(Left.count())))
            {
                return std::string();
            }
        }
    }
    // Reads the rest of the output and waits for the program to end; its exit code (-1 when it did not exit).
    int Finish()
    {
        while (m_nOutput >= 0 && ReadSome(-1))
        {
        }
        if (m_nPid != 0)
        {
            int nStatus = 0;
            waitpid(m_nPid, &nStatus, 0);
            m_nPid = 0;
            m_nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        }
        return m_nExit;
    }
    // Everything written so far.
    std::string const& GetOutput() const { return m_Output; }
    std::string GetErrors() const { return support::ReadWholeFile(m_UserFolder / "stderr.txt"); }
    bool IsRunning() const { return m_nPid != 0; }

private:
    // Waits up to the milliseconds (-1: for ever) for output; false once it is closed or nothing came in time.
    bool ReadSome(int nMilliseconds)
    {
        pollfd Poll{m_nOutput, POLLIN, 0};
        if (poll(&Poll, 1, nMilliseconds) <= 0)
        {
            return false;
        }
        char Buffer[4096];
        ssize_t const nRead = read(m_nOutput, Buffer, sizeof(Buffer));
        if (nRead <= 0)
        {
            close(m_nOutput);
            m_nOutput = -1;
            return false;
        }
        m_Output.append(Buffer, static_cast<size_t>(nRead));
        m_Pending.append(Buffer, static_cast<size_t>(nRead));
        return true;
    }

    std::filesystem::path m_UserFolder;
    pid_t m_nPid = 0;
    int m_nOutput = -1;
    int m_nExit = -1;
    std::string m_Output;
    std::string m_Pending;
};

// The state the simulator ends on when it replays a game's command log on the source tree's data for so many days
// (from the save the game was launched with, when given), as "DATE digest HEX" like a game's "last day" line; empty,
// with what the simulator said in Told, when it failed.
inline std::string ReplayedLastDay(std::filesystem::path const& Folder, std::filesystem::path const& Cache,
                                   std::filesystem::path const& Log, int32_t nDays, std::string& Told,
                                   std::filesystem::path const& Save = {})
{
    std::vector<std::string> Arguments = {"--data", std::string(RZ5_SOURCE_DIR) + "/data", "--days",
                                          std::to_string(nDays), "--commands", Log.string()};
    if (!Save.empty())
    {
        Arguments.insert(Arguments.end(), {"--load", Save.string()});
    }
    CGameProcess Simulator(Folder, Cache, Arguments, RZ5_SIMULATOR);
    std::string const Date = Simulator.WaitForLine("date ");
    std::string const Digest = Simulator.WaitForLine("digest ");
    int const nExit = Simulator.Finish();
    Told = Simulator.GetOutput() + "\n--- standard error:\n" + Simulator.GetErrors();
    if (nExit != 0 || Date.empty() || Digest.empty())
    {
        return std::string();
    }
    return Date.substr(sizeof("date ") - 1) + " digest " + Digest.substr(sizeof("digest ") - 1);
}

// What a run of a program showed.
struct SProcessRun
{
    int m_nExit = -1;
    std::string m_Output;
    std::string m_Errors;
};

// A loopback port the system has just handed out and nobody uses now: the in-game lobby's, which every machine must
// know before the host listens on it.
inline int32_t FreeLoopbackPort()
{
    int const nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (nSocket < 0)
    {
        return 0;
    }
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = 0;
    socklen_t nLength = sizeof(Address);
    int32_t nPort = 0;
    if (bind(nSocket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0 &&
        getsockname(nSocket, reinterpret_cast<sockaddr*>(&Address), &nLength) == 0)
    {
        nPort = ntohs(Address.sin_port);
    }
    close(nSocket);
    return nPort;
}
} // namespace gameprocess
