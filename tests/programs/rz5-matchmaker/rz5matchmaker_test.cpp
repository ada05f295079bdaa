// The program rz5-matchmaker end to end: its database set up by --init-db and --add-user, the server started on an ephemeral port, two scripted clients through logins, keep-alives, channels, chat and bans, then the log and the rows. With RZ5_MATCHMAKER_POSTGRES set (a libpq connection string) the same runs against PostgreSQL.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/data/wellknownids.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "matchmakertestkit.h"
#include "programs/matchmaker/matchmakerserver.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "support/logrecorder.h"
#include "support/text.h"

// Both children are spawned with this environment, so they see the same variables as the test
// itself.
extern char** environ;

using matchmakertestkit::CScriptedClient;
using support::TextOf;

namespace
{
// Runs the program to its end with the text on its standard input; its exit code.
int RunProgram(std::vector<std::string> const& Arguments, std::string const& Input)
{
    // The read end becomes the child's standard input and the test keeps the write end; on failure
    // the caller gets -1, the same as for a failed spawn or a child ended by a signal.
    int Pipe[2];
    if (pipe(Pipe) != 0)
    {
        return -1;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // The child's own copy of the write end is closed. Otherwise that copy would keep the pipe
    // open, and a child reading to end of input would never see it end.
    posix_spawn_file_actions_adddup2(&Actions, Pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&Actions, Pipe[1]);
    std::vector<char*> Argv;
    for (std::string const& Argument : Arguments)
    {
        // posix_spawn takes an array of non-const pointers. The strings in Arguments outlive the
        // call, so pointing into them is enough.
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    }
    Argv.push_back(nullptr);
    pid_t nPid = 0;
    // Argv[0] is used as the file path with no PATH search, so the first argument must name the
    // program's file.
    int const nSpawned = posix_spawn(&nPid, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    close(Pipe[0]);
    if (nSpawned != 0)
    {
        close(Pipe[1]);
        return -1;
    }
    // The whole input is handed over in one call, and closing the write end just after gives the
    // child end of file. A "--add-user" run therefore reads one password line and no more.
    ssize_t const nWritten = write(Pipe[1], Input.data(), Input.size());
    (void)nWritten;
    close(Pipe[1]);
    int nStatus = 0;
    waitpid(nPid, &nStatus, 0);
    // A normal exit gives its status, while a child ended by a signal gives -1.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// The server program, running until it is stopped; its first line names its port.
class CServerProcess
{
public:
    // The mirror of RunProgram: the child's standard output goes into the pipe and the test reads
    // it.
    explicit CServerProcess(std::vector<std::string> const& Arguments)
    {
        int Pipe[2];
        if (pipe(Pipe) != 0)
        {
            // When the pipe fails, m_nPid stays 0 and m_nOutput stays -1. ReadPort's read then
            // fails at once and returns 0, and Stop returns -1 without killing anything.
            return;
        }
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
        std::vector<char*> Argv;
        for (std::string const& Argument : Arguments)
        {
            Argv.push_back(const_cast<char*>(Argument.c_str()));
        }
        Argv.push_back(nullptr);
        if (posix_spawn(&m_nPid, Argv[0], &Actions, nullptr, Argv.data(), environ) != 0)
        {
            // A failed spawn leaves m_nPid at 0, so Stop neither signals nor waits for a process
            // that does not exist.
            m_nPid = 0;
        }
        posix_spawn_file_actions_destroy(&Actions);
        // Once the parent's write end is closed, the child holds the only writer, so reads return
        // 0 when the child closes its output or exits.
        close(Pipe[1]);
        m_nOutput = Pipe[0];
    }
    // A test that returns early through a failed ASSERT still stops the server here, so no child
    // outlives the test.
    ~CServerProcess() { Stop(); }

    // The port of the "Listening on port N" line; 0 when the program ended first.
    uint16_t ReadPort()
    {
        std::string Line;
        char c = 0;
        // Bytes are read one at a time so that nothing past the first newline is consumed;
        // everything after it is left for Stop to collect. For example, "Listening on port
        // 40123\n" leaves Line as "Listening on port 40123".
        while (read(m_nOutput, &c, 1) == 1 && c != '\n')
        {
            Line += c;
        }
        std::string const Prefix = "Listening on port ";
        // rfind with position 0 is a starts-with test. The digits after the prefix give the port
        // (40123 above), and any other first line, or end of output before any line, gives 0.
        return Line.rfind(Prefix, 0) == 0 ? static_cast<uint16_t>(std::stoi(Line.substr(Prefix.size()))) : 0;
    }
    // Stops the server and returns what it wrote after its first line and its exit code.
    int Stop()
    {
        // A second call, such as the destructor's after an explicit Stop, returns the saved exit
        // code without touching the process again.
        if (m_nPid == 0)
        {
            return m_nExit;
        }
        kill(m_nPid, SIGTERM);
        char Buffer[4096];
        ssize_t nRead = 0;
        // Output is drained to end of file before waitpid, so a server writing more than the pipe
        // holds is never blocked while the test waits for it.
        while ((nRead = read(m_nOutput, Buffer, sizeof(Buffer))) > 0)
        {
            m_Rest.append(Buffer, static_cast<size_t>(nRead));
        }
        close(m_nOutput);
        int nStatus = 0;
        waitpid(m_nPid, &nStatus, 0);
        m_nPid = 0;
        // A server ended by the signal itself rather than exiting gives -1, so expecting 0 means
        // the server handles SIGTERM and exits normally.
        m_nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        return m_nExit;
    }
    std::string const& GetRest() const { return m_Rest; }

private:
    // 0 means no child is running: either none was started or it was already stopped.
    pid_t m_nPid = 0;
    int m_nOutput = -1;
    // -1 until Stop has waited for the child.
    int m_nExit = -1;
    // Everything the server wrote after its first line, filled only by Stop.
    std::string m_Rest;
};

std::string ReadWhole(std::filesystem::path const& File)
{
    // A file that cannot be opened gives an empty string, and every expected log line is then
    // reported missing.
    std::ifstream Stream(File);
    std::stringstream Text;
    Text << Stream.rdbuf();
    return Text.str();
}

class rz5_matchmaker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        matchmakertestkit::UseImmediateNetworkWaits();
        // Reference objects and command prototypes are reset, then the metaserver messages are
        // registered, so the scripted clients in this process can build and decode commands.
        CReferenceObject::TotalInit(0, 1);
        CCommandFactory::DeleteAllPrototypes();
        RegisterMetaserverMessages();
        m_Folder = matchmakertestkit::FreshFolder("program");
        char const* pPostgres = std::getenv("RZ5_MATCHMAKER_POSTGRES");
        m_Postgres = pPostgres != nullptr ? pPostgres : "";
        // The program reads this same file through "--config", and OpenDatabase reads it too, so
        // the program and the test always agree on the database.
        std::ofstream Config(m_Folder / "matchmaker.txt");
        Config << "channellist={ channel={ name=\"GENERAL\" type=1 password=\"\" } }\n"
               << "port=1636\n"
               << "motd=\"Fair winds\"\n"
               << "log_file=\"" << (m_Folder / "matchmaker.log").string() << "\"\n"
               << "hash_operations=1\nhash_memory_kb=8\n";
        // Without the variable the database is a file in the fresh folder. With it, the connection
        // string is passed through unchanged.
        if (m_Postgres.empty())
        {
            Config << "database_path=\"" << (m_Folder / "matchmaker.db").string() << "\"\n";
        }
        else
        {
            Config << "database_engine=\"postgresql\"\ndatabase_connection=\"" << m_Postgres << "\"\n";
        }
    }
    void TearDown() override
    {
        CCommandFactory::DeleteAllPrototypes();
        CReferenceObject::TotalCleanup();
    }

    std::vector<std::string> Command(std::vector<std::string> const& Extra) const
    {
        // RZ5_MATCHMAKER names the program file; each run gets "--config" with this test's file
        // ahead of its own arguments.
        std::vector<std::string> Arguments = { RZ5_MATCHMAKER, "--config", (m_Folder / "matchmaker.txt").string() };
        Arguments.insert(Arguments.end(), Extra.begin(), Extra.end());
        return Arguments;
    }
    std::unique_ptr<CMetaserverDatabase> OpenDatabase() const
    {
        CMatchmakerSettings Settings;
        CString Errors;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(Settings.Load(CString((m_Folder / "matchmaker.txt").string()), Errors));
        return OpenMatchmakerDatabase(Settings);
    }

    std::filesystem::path m_Folder;
    std::string m_Postgres;
};

TEST_F(rz5_matchmaker, TwoClientsThroughLoginChannelsChatBansAndLogout)
{
    support::CLogRecorder Quiet;
    if (!m_Postgres.empty())
    {
        // A database used before: start from no tables.
        CMatchmakerSettings Settings;
        CString Errors;
        ASSERT_TRUE(Settings.Load(CString((m_Folder / "matchmaker.txt").string()), Errors));
        // PostgreSQL keeps its tables between runs, so they are dropped before "--init-db" creates
        // them again.
        matchmakertestkit::DropPostgresTables(Settings);
    }
    ASSERT_EQ(RunProgram(Command({ "--init-db" }), ""), 0);
    // Each password goes in on standard input, one line per user.
    ASSERT_EQ(RunProgram(Command({ "--add-user", "Ada" }), "pw-ada\n"), 0);
    ASSERT_EQ(RunProgram(Command({ "--add-user", "Brann" }), "pw-brann\n"), 0);
    ASSERT_EQ(RunProgram(Command({ "--add-user", "Cato" }), "pw-cato\n"), 0);
    // An empty user name must end the program with a non-zero code.
    EXPECT_NE(RunProgram(Command({ "--add-user", "" }), "x\n"), 0);
    {
        std::unique_ptr<CMetaserverDatabase> const pDatabase = OpenDatabase();
        // The ban and the administrator type are written straight into the rows before the server
        // starts, so the logins below read them.
        pDatabase->Query("UPDATE users SET status = 'ban' WHERE username = 'Cato'");
        pDatabase->Query("UPDATE users SET type = 'admin' WHERE username = 'Ada'");
        // No password is stored in clear.
        CQueryResponce const Rows = pDatabase->Query("SELECT password FROM users");
        for (int32_t nRow = 0; nRow < Rows.GetNumberOfRows(); ++nRow)
        {
            // Each stored password must begin with "$argon2id$".
            EXPECT_EQ(TextOf(Rows.GetValue(nRow, 0)).rfind("$argon2id$", 0), 0u);
        }
    }

    CServerProcess Server(Command({ "--port", "0" }));
    // ReadPort blocks until the server's first line. With "--port 0" that line names the port
    // actually bound, not the one in the configuration.
    uint16_t const nPort = Server.ReadPort();
    ASSERT_NE(nPort, 0);
    CScriptedClient A("CLIENT_A", nPort);
    CScriptedClient B("CLIENT_B", nPort);
    // One step polls both clients once. PumpUntil repeats it until Done holds and gives false if
    // it stops first.
    auto Step = [&] {
        A.Poll();
        B.Poll();
    };
    auto Until = [&](std::function<bool()> const& Done) { return matchmakertestkit::PumpUntil(Step, Done); };
    ASSERT_TRUE(Until([&] { return A.IsJoined() && B.IsJoined(); }));
    auto Login = [&](CScriptedClient& Client, char const* Name, char const* Password) -> int {
        // Login counts the results already received, so a new answer is told apart from earlier
        // logins on the same client; -1 means no answer came.
        size_t const nBefore = Client.Received<CLoginResult>().size();
        Client.Send(new CRequestLogin(Name, Password, CRef<TLoginInterface>(LOGIN_HANDLER, CString())));
        if (!Until([&] { return Client.Received<CLoginResult>().size() > nBefore; }))
        {
            return -1;
        }
        return Client.Received<CLoginResult>().back()->GetResult();
    };
    EXPECT_EQ(Login(A, "Ada", "wrong"), LOGIN_BAD_PASSWORD);
    EXPECT_EQ(Login(A, "Ada", "pw-ada"), LOGIN_OK);
    ASSERT_TRUE(Until([&] { return !A.Received<CSendMessageOfTheDay>().empty(); }));
    EXPECT_EQ(TextOf(A.Received<CSendMessageOfTheDay>().back()->GetText().m_Text), "Fair winds");
    EXPECT_EQ(Login(B, "Cato", "pw-cato"), LOGIN_BANNED);
    // Ada is already logged in through A, so B's login as Ada is refused as a duplicate.
    EXPECT_EQ(Login(B, "Ada", "pw-ada"), LOGIN_ALREADY_LOGGED_IN);
    EXPECT_EQ(Login(B, "Brann", "pw-brann"), LOGIN_OK);
    // The type written into Ada's row comes back as the administrator type in her login result.
    EXPECT_EQ(A.Received<CLoginResult>().back()->GetUserType(), META_USER_ADMINISTRATOR);
    uint32_t const nAda = A.Received<CLoginResult>().back()->GetUserID();
    uint32_t const nBrann = B.Received<CLoginResult>().back()->GetUserID();

    // Kept alive: a right keep-alive is not answered, a wrong one is.
    A.Send(new CKeepAlive("Ada", "pw-ada"));
    B.Send(new CKeepAlive("Brann", "wrong"));
    ASSERT_TRUE(Until([&] { return !B.Received<CNotConnected>().empty(); }));
    // Only the wrong keep-alive is answered; A gets no NotConnected.
    EXPECT_TRUE(A.Received<CNotConnected>().empty());

    CRef<TChannelHandlerInterface> const Handler(METASERVER_CHANNELHANDLER, CString());
    A.Send(new CJoinChannel("GENERAL", nAda, "", "Ada", "pw-ada", Handler));
    // Ada's join is confirmed before Brann joins, so Brann's join reaches A as a change in the
    // channel A is already in.
    ASSERT_TRUE(Until([&] { return !A.Received<CSendChannelUsers>().empty(); }));
    B.Send(new CJoinChannel("GENERAL", nBrann, "", "Brann", "pw-brann", Handler));
    // A must have received exactly two user changes by this point.
    ASSERT_TRUE(Until([&] { return A.Received<CChatUsersChange>().size() == 2 && !B.Received<CSendChannelUsers>().empty(); }));
    A.Send(new CSendMessage("Well met", nAda, "Ada", "pw-ada"));
    ASSERT_TRUE(Until([&] { return !B.ChatLines().empty(); }));
    EXPECT_EQ(B.ChatLines().back(), "\xA7YAda\xA7W: Well met");
    A.Send(new CSendMessage("/join Cove", nAda, "Ada", "pw-ada"));
    B.Send(new CSendMessage("/join Cove", nBrann, "Brann", "pw-brann"));
    // B's user lists are checked until the last one is for "Cove", so both "/join" commands have
    // been handled.
    ASSERT_TRUE(Until([&] { return !B.Received<CSendChannelUsers>().empty() &&
                                   B.Received<CSendChannelUsers>().back()->GetChannel() == "Cove"; }));
    EXPECT_EQ(B.Received<CSendChannelUsers>().back()->GetUsers().size(), 2u);
    B.Send(new CSendMessage("In the cove", nBrann, "Brann", "pw-brann"));
    // A's own first line came back to A as well, so Brann's line in the cove makes two.
    ASSERT_TRUE(Until([&] { return A.ChatLines().size() == 2; }));
    EXPECT_EQ(A.ChatLines().back(), "\xA7YBrann\xA7W: In the cove");

    // Bans: a plain user's is refused; the administrator's logs Brann out of the server and the cove, and his next
    // login is answered 5 until the ban is lifted.
    B.Send(new CBanUser("Ada", true));
    A.Send(new CBanUser("Brann", true));
    ASSERT_TRUE(Until([&] { return !A.Received<CFindUserResponce>().empty(); }));
    // The ban from plain user Brann gets no answer at all; only the administrator's ban is
    // answered with the user's record.
    EXPECT_TRUE(B.Received<CFindUserResponce>().empty());
    CMetaserverUserInfo const& Banned = A.Received<CFindUserResponce>().back()->GetUser();
    EXPECT_EQ(TextOf(Banned.GetName()), "Brann");
    // 1 is the banned status; after the ban is lifted it is 0 again.
    EXPECT_EQ(Banned.GetStatus(), 1);
    EXPECT_FALSE(Banned.IsLoggedIn());
    // The ban also takes Brann out of the cove, which reaches A as a last change that is a leave.
    ASSERT_TRUE(Until([&] { return !A.Received<CChatUsersChange>().back()->IsJoined(); }));
    EXPECT_EQ(TextOf(A.Received<CChatUsersChange>().back()->GetUser()), "Brann");
    EXPECT_EQ(Login(B, "Brann", "pw-brann"), LOGIN_BANNED);
    A.Send(new CBanUser("Brann", false));
    ASSERT_TRUE(Until([&] { return A.Received<CFindUserResponce>().size() == 2; }));
    EXPECT_EQ(A.Received<CFindUserResponce>().back()->GetUser().GetStatus(), 0);
    EXPECT_EQ(Login(B, "Brann", "pw-brann"), LOGIN_OK);
    // Logging in again after the ban keeps Brann's user ID.
    EXPECT_EQ(B.Received<CLoginResult>().back()->GetUserID(), nBrann);
    B.Send(new CSendMessage("/join Cove", nBrann, "Brann", "pw-brann"));
    // B's third user list, after the one for GENERAL and the first for "Cove".
    ASSERT_TRUE(Until([&] { return B.Received<CSendChannelUsers>().size() == 3; }));
    // Ada is still in the cove, so it holds two users again.
    EXPECT_EQ(B.Received<CSendChannelUsers>().back()->GetUsers().size(), 2u);

    A.Send(new CLogout("Ada", "pw-ada"));
    B.Send(new CLogout("Brann", "pw-brann"));
    ASSERT_TRUE(Until([&] { return B.Received<CChatUsersChange>().size() >= 4; }));
    // The server has the logouts once Brann's own leave has come back to him.
    ASSERT_TRUE(Until([&] {
        auto const Changes = B.Received<CChatUsersChange>();
        return !Changes.back()->IsJoined() && Changes.back()->GetUser() == "Brann";
    }));
    // Stopping here fills GetRest with everything the server printed after its port line.
    EXPECT_EQ(Server.Stop(), 0);
    auto const Occurrences = [&](std::string const& Line) {
        int nCount = 0;
        // Each search starts one character past the last match, so every occurrence is counted
        // once.
        for (size_t nAt = Server.GetRest().find(Line); nAt != std::string::npos; nAt = Server.GetRest().find(Line, nAt + 1))
        {
            ++nCount;
        }
        return nCount;
    };
    // Brann twice: banned, then at the end.
    EXPECT_EQ(Occurrences("User Brann logged out."), 2) << Server.GetRest();
    EXPECT_EQ(Occurrences("User Ada logged out."), 1);

    std::string const Log = ReadWhole(m_Folder / "matchmaker.log");
    for (char const* Line : { "META SERVER STARTED", "User Ada logged in.", "User Brann logged in.",
                              "User Ada joined channel GENERAL", "User Brann joined channel Cove",
                              "User Ada left channel GENERAL", "Command: join Cove ", "User Ada logged out.",
                              "User Brann logged out.", "Channel Cove removed", "Ban of Ada refused",
                              "User Ada bans Brann", "User Ada lifts the ban of Brann" })
    {
        EXPECT_NE(Log.find(Line), std::string::npos) << Line << "\n" << Log;
    }
    std::unique_ptr<CMetaserverDatabase> const pDatabase = OpenDatabase();
    // No row keeps a non-zero idletime once both users have logged out.
    EXPECT_EQ(TextOf(pDatabase->Query("SELECT COUNT(*) FROM users WHERE idletime <> 0").GetValue(0, 0)), "0");
    CQueryResponce const Counts =
        pDatabase->Query("SELECT u.username, t.loggedin FROM users u JOIN tarvosk_users t ON t.id = u.id ORDER BY u.id");
    ASSERT_EQ(Counts.GetNumberOfRows(), 3);
    EXPECT_EQ(Counts.GetRow(0), (CQueryResponce::CRow{ "Ada", "1" }));
    EXPECT_EQ(Counts.GetRow(1), (CQueryResponce::CRow{ "Brann", "2" }));
    EXPECT_EQ(Counts.GetRow(2), (CQueryResponce::CRow{ "Cato", "0" }));
    CQueryResponce const Statuses = pDatabase->Query("SELECT username, status FROM users ORDER BY id");
    ASSERT_EQ(Statuses.GetNumberOfRows(), 3);
    EXPECT_EQ(Statuses.GetRow(0), (CQueryResponce::CRow{ "Ada", "normal" }));
    EXPECT_EQ(Statuses.GetRow(1), (CQueryResponce::CRow{ "Brann", "normal" }));
    // The lifted ban leaves Brann "normal"; Cato, banned in the table, stays "ban".
    EXPECT_EQ(Statuses.GetRow(2), (CQueryResponce::CRow{ "Cato", "ban" }));
}
} // namespace
