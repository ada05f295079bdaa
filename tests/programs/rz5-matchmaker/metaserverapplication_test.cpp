// The matchmaking server in one process with scripted clients over the loopback interface: login results, stored passwords, verification bound to the login's peer, logout, idle and dropped clients, failed-login limits, ladder calculations, bans, channels and chat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/matchmaking/md5.h"
#include "engine/matchmaking/metaserverchat.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "matchmakerserverfixture.h"
#include "matchmakertestkit.h"
#include "programs/matchmaker/laddercalculator.h"
#include "programs/matchmaker/matchmakerserver.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "programs/matchmaker/passwords.h"
#include "support/logrecorder.h"
#include "support/text.h"

using matchmakertestkit::CScriptedClient;
using support::CLogRecorder;
using support::TextOf;

namespace
{
using matchmakertestkit::METASERVER_LOG;

TEST_F(matchmaker_server, LoginResultsAndTheirRows)
{
    CLogRecorder Recorder;
    // Connect waits until each client has joined its session, so both can send at once.
    CScriptedClient& A = Connect();
    CScriptedClient& B = Connect();

    CLoginResult const* pWrong = Login(A, "Ada", "nope");
    ASSERT_NE(pWrong, nullptr);
    EXPECT_EQ(pWrong->GetResult(), LOGIN_BAD_PASSWORD);
    // A failed login carries user id 0.
    EXPECT_EQ(pWrong->GetUserID(), 0u);
    CLoginResult const* pUnknown = Login(A, "Nobody", "pw");
    ASSERT_NE(pUnknown, nullptr);
    EXPECT_EQ(pUnknown->GetResult(), LOGIN_BAD_USERNAME);
    // Names are compared exactly.
    EXPECT_EQ(Login(A, "ada", "pw-ada")->GetResult(), LOGIN_BAD_USERNAME);

    CLoginResult const* pRight = Login(A, "Ada", "pw-ada");
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(pRight->GetResult(), LOGIN_OK);
    // Ada gets id 1 because Open adds her before Brann to tables that start empty.
    EXPECT_EQ(pRight->GetUserID(), 1u);
    EXPECT_EQ(pRight->GetUserType(), META_USER_NORMAL);
    // The handler reference passed in by Login comes back unchanged in the answer.
    EXPECT_EQ(pRight->GetLoginClient().GetID(), LOGIN_HANDLER);
    // The message of the day may arrive on a later turn than the login result, hence the wait.
    ASSERT_TRUE(Until([&] { return !A.Received<CSendMessageOfTheDay>().empty(); }));
    // After a login, users.idletime is 1 and tarvosk_users.loggedin is 1. Logout, idle timeout,
    // drop and ban set idletime back to 0, as the tests below check.
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'Ada'"), "1");
    EXPECT_EQ(Value("SELECT loggedin FROM tarvosk_users WHERE id = 1"), "1");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "User Ada logged in."), 1);

    // Already logged in: answered before the password is looked at.
    EXPECT_EQ(Login(B, "Ada", "nope")->GetResult(), LOGIN_ALREADY_LOGGED_IN);
    EXPECT_EQ(Login(B, "Ada", "pw-ada")->GetResult(), LOGIN_ALREADY_LOGGED_IN);
    // Refused logins start no session, so no message of the day reaches B.
    EXPECT_TRUE(B.Received<CSendMessageOfTheDay>().empty());

    // A ban answers 5 whatever the password; "admin" and "administrator" both mean administrator.
    Database().Query("UPDATE users SET status = 'ban', type = 'admin' WHERE username = 'Brann'");
    EXPECT_EQ(Login(B, "Brann", "pw-brann")->GetResult(), LOGIN_BANNED);
    EXPECT_EQ(Login(B, "Brann", "nope")->GetResult(), LOGIN_BANNED);
    Database().Query("UPDATE users SET status = 'normal', type = 'administrator' WHERE username = 'Brann'");
    CLoginResult const* pAdmin = Login(B, "Brann", "pw-brann");
    EXPECT_EQ(pAdmin->GetResult(), LOGIN_OK);
    EXPECT_EQ(pAdmin->GetUserType(), META_USER_ADMINISTRATOR);
    // Ada is logged in on A and Brann on B.
    EXPECT_EQ(Server().GetUserCount(), 2);
}

TEST_F(matchmaker_server, OlderStoredPasswordsAreAcceptedOnceAndRehashed)
{
    // One row holds the password as plain text, the other its MD5 hex digest.
    Database().Query("INSERT INTO users (username, password) VALUES ('Plain', 'old secret')");
    Database().Query("INSERT INTO users (username, password) VALUES ('Digest', ?)",
                     CArray<CString>{ MD5::HexOf("digested") });
    CScriptedClient& A = Connect();
    EXPECT_EQ(Login(A, "Plain", "wrong")->GetResult(), LOGIN_BAD_PASSWORD);
    EXPECT_EQ(Login(A, "Plain", "old secret")->GetResult(), LOGIN_OK);
    std::string const Stored = Value("SELECT password FROM users WHERE username = 'Plain'");
    EXPECT_EQ(Stored.rfind("$argon2id$", 0), 0u) << Stored;
    EXPECT_TRUE(passwords::Verify(CString(Stored), MD5::HexOf("old secret")));
    CScriptedClient& B = Connect();
    // The stored digest of "digested" matches the password typed as "digested", and that row is
    // rehashed too.
    EXPECT_EQ(Login(B, "Digest", "digested")->GetResult(), LOGIN_OK);
    EXPECT_EQ(Value("SELECT password FROM users WHERE username = 'Digest'").rfind("$argon2id$", 0), 0u);
}

TEST_F(matchmaker_server, AnotherGameUsesItsOwnTablesAndSaltedRows)
{
    CMatchmakerSettings Settings = matchmakertestkit::TestSettings(m_Folder);
    Settings.AccessConfiguration().SetGame("skirmish");
    // Open replaces the server and its clients, and adds Ada and Brann to the skirmish tables.
    Open(Settings);
    CString const Digest = MD5::HexOf("tide");
    // A salted row: the stored value is MD5 hex of (MD5 hex of "tide" followed by "pepper"), which
    // "tide" has to reproduce.
    Database().Query("INSERT INTO skirmish_users (username, password, salt) VALUES ('Cato', ?, 'pepper')",
                     CArray<CString>{ MD5::HexOf(Digest + "pepper") });
    CScriptedClient& A = Connect();
    EXPECT_EQ(Login(A, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
    // In this game one skirmish_users row holds both marks, idletime and loggedin.
    EXPECT_EQ(Value("SELECT idletime FROM skirmish_users WHERE username = 'Ada'"), "1");
    EXPECT_EQ(Value("SELECT loggedin FROM skirmish_users WHERE username = 'Ada'"), "1");
    CScriptedClient& B = Connect();
    EXPECT_EQ(Login(B, "Cato", "salt?")->GetResult(), LOGIN_BAD_PASSWORD);
    EXPECT_EQ(Login(B, "Cato", "tide")->GetResult(), LOGIN_OK);
    // The salted row is rehashed to argon2id as well.
    EXPECT_EQ(Value("SELECT password FROM skirmish_users WHERE username = 'Cato'").rfind("$argon2id$", 0), 0u);
}

TEST_F(matchmaker_server, RequestsAreVerifiedAgainstTheLoginsPeer)
{
    CLogRecorder Recorder;
    CScriptedClient& A = Connect();
    CScriptedClient& B = Connect();
    ASSERT_EQ(Login(A, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
    ASSERT_EQ(Login(B, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
    // Ada's own credentials from Brann's peer: not Ada.
    B.Send(new CLogout("Ada", "pw-ada"));
    B.Send(new CKeepAlive("Ada", "pw-ada"));
    // Credentials are only good from the peer that logged in under them, so B gets CNotConnected
    // for both the logout and the keep-alive.
    ASSERT_TRUE(Until([&] { return B.Received<CNotConnected>().size() == 2; }));
    // Brann, verified, naming Ada.
    CLogout* pForeign = new CLogout("Ada", "pw-ada");
    pForeign->SetCredentials("Brann", "pw-brann");
    B.Send(pForeign);
    // Wrong password from Ada's own peer.
    A.Send(new CKeepAlive("Ada", "nope"));
    ASSERT_TRUE(Until([&] { return A.Received<CNotConnected>().size() == 1; }));
    // Settle so that B's foreign logout is processed before Ada's state is checked.
    Settle();
    EXPECT_NE(Server().GetUser(CString("Ada")), nullptr);
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'Ada'"), "1");

    A.Send(new CLogout("Ada", "pw-ada"));
    ASSERT_TRUE(Until([&] { return Server().GetUser(CString("Ada")) == nullptr; }));
    // The logout clears the idletime mark.
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'Ada'"), "0");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "User Ada logged out."), 1);
    // A logout of a name nobody is logged in under changes nothing.
    A.Send(new CLogout("Ada", "pw-ada"));
    Settle();
    // The second logout leaves Brann alone, and A can log in as Ada again.
    EXPECT_NE(Server().GetUser(CString("Brann")), nullptr);
    EXPECT_EQ(Login(A, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
}

TEST_F(matchmaker_server, SilentAndDroppedUsersAreLoggedOut)
{
    CScriptedClient& A = Connect();
    CScriptedClient& B = Connect();
    ASSERT_EQ(Login(A, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
    ASSERT_EQ(Login(B, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
    // Both users logged in at 1000. Ada's keep-alive at 51000 refreshes her, and Brann is never
    // heard from.
    m_nNow += 50000;
    A.Send(new CKeepAlive("Ada", "pw-ada"));
    Settle();
    m_nNow += 15000;
    // One turn at 66000 lets the server check idle users against the new time. Brann, silent 65 s,
    // goes; Ada, silent 15 s, stays. The ban test keeps a user silent 45 s, so the limit lies
    // above 45 s and at most 65 s.
    Step();
    // Brann was silent for 65 s, Ada for 15 s.
    EXPECT_EQ(Server().GetUser(CString("Brann")), nullptr);
    ASSERT_NE(Server().GetUser(CString("Ada")), nullptr);
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'Brann'"), "0");

    // A drop from the client side also logs the user out and clears the mark.
    A.AccessSession().Disconnect(0);
    ASSERT_TRUE(Until([&] { return Server().GetUser(CString("Ada")) == nullptr; }));
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'Ada'"), "0");
}

TEST_F(matchmaker_server, StartUpClearsMarksLeftByAPreviousRun)
{
    // Marks as a run that stopped without logging anyone out would leave them.
    Database().Query("UPDATE users SET idletime = 1");
    // Reopening the same database does not drop its tables: only SetUp does that.
    Open(matchmakertestkit::TestSettings(m_Folder));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users WHERE idletime <> 0"), "0");
    CScriptedClient& A = Connect();
    EXPECT_EQ(Login(A, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
}

TEST_F(matchmaker_server, FailedLoginsAreLimitedPerAddressAndAccount)
{
    CLogRecorder Recorder;
    CScriptedClient& A = Connect();
    // Five failures are answered.
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_EQ(Login(A, "Ada", "guess")->GetResult(), LOGIN_BAD_PASSWORD);
    }
    // The sixth try, right or wrong, is dropped without an answer.
    A.Send(new CRequestLogin("Ada", "pw-ada", CRef<TLoginInterface>()));
    Settle();
    // Still five results: the sixth login got no answer and started no session.
    EXPECT_EQ(A.Received<CLoginResult>().size(), 5u);
    EXPECT_EQ(Server().GetUser(CString("Ada")), nullptr);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "over the failed-login limit"), 1);
    // A minute later the limit no longer applies and the right password works.
    m_nNow += 60000;
    EXPECT_EQ(Login(A, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
}

TEST_F(matchmaker_server, InjectionNamesChangeNoRowAndVerifyNobody)
{
    CScriptedClient& A = Connect();
    // The second row's third column, compared after the loop to show that no name rewrote
    // anything.
    std::string const Before = TextOf(Database().Query("SELECT * FROM users ORDER BY id").GetValue(1, 2));
    for (std::string const& Name : { std::string("x\" OR \"1\"=\"1"), std::string("Ada\" --"), std::string("' OR '1'='1"),
                                    std::string("Ada'; DELETE FROM users; --"), std::string(254, 'q'),
                                    std::string("Ad\0a", 4) })
    {
        // A login with an empty name comes first, so the result count is odd. The injected name's
        // answer then makes it even, and Until waits for that.
        CLoginResult const* pResult = Login(A, "", "x");
        ASSERT_NE(pResult, nullptr);
        A.Send(new CRequestLogin(CString(Name), "pw-ada", CRef<TLoginInterface>()));
        // Waiting on parity and not on a fixed count keeps each round independent of those before
        // it.
        ASSERT_TRUE(Until([&] { return A.Received<CLoginResult>().size() % 2 == 0; }));
        EXPECT_EQ(A.Received<CLoginResult>().back()->GetResult(), LOGIN_BAD_USERNAME) << Name;
        // Each round makes two failed logins. Six rounds in one window would pass the limit of
        // five, so every round moves the clock a minute on.
        m_nNow += 60000;
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users"), "2");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users WHERE idletime <> 0"), "0");
    EXPECT_EQ(TextOf(Database().Query("SELECT * FROM users ORDER BY id").GetValue(1, 2)), Before);
    // No name logged anyone in.
    EXPECT_EQ(Server().GetUserCount(), 0);
}

TEST_F(matchmaker_server, LadderCalculationsWaitForTheLoopAndLeaveTheScores)
{
    CLogRecorder Recorder;
    // Ladder rows for users 1 and 2, whose scores must stay as they are.
    Database().Query("INSERT INTO tarvosk_ladder (\"user\", started, finnished, won, lost, draw, score) VALUES (1, 3, 3, "
                     "2, 1, 0, 1016), (2, 3, 3, 1, 2, 0, 984)");
    Server().AddCalculation(std::make_unique<CLadderCalculator>(1u, CArray<uint32_t>{ 2u }, CArray<uint32_t>{}));
    Server().AddCalculation(
        std::make_unique<CLadderCalculator>(CLadderCalculator::NO_WINNER, CArray<uint32_t>{}, CArray<uint32_t>{ 1u, 2u }));
    // A null calculation is ignored: two are pending, not three.
    Server().AddCalculation(nullptr);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Calculator: Creating calculator. Winner is 1"), 1);
    // NO_WINNER appears in the log as 4294967295.
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Calculator: Creating calculator. Winner is 4294967295"), 1);
    // They wait for the loop, which runs each once.
    EXPECT_EQ(Server().GetPendingCalculations(), 2);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "calculated"), 0);
    // A calculation runs only in the server's loop; one turn runs both.
    Step();
    EXPECT_EQ(Server().GetPendingCalculations(), 0);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Calculator: game of winner 1 with 1 losers and 0 drawers calculated"), 1);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "winner 4294967295 with 0 losers and 2 drawers calculated"), 1);
    // A second turn runs neither again, so "calculated" still appears twice.
    Step();
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "calculated"), 2);
    EXPECT_EQ(Value("SELECT score FROM tarvosk_ladder WHERE \"user\" = 1"), "1016");
    EXPECT_EQ(Value("SELECT score FROM tarvosk_ladder WHERE \"user\" = 2"), "984");

    // Built directly to check that the accessors return the lists as given, with no values
    // computed yet.
    CLadderCalculator const Calculator(7u, CArray<uint32_t>{ 3u, 9u }, CArray<uint32_t>{ 4u });
    EXPECT_EQ(Calculator.GetLosers(), (CArray<uint32_t>{ 3u, 9u }));
    EXPECT_EQ(Calculator.GetDrawers(), (CArray<uint32_t>{ 4u }));
    EXPECT_EQ(Calculator.GetFirstParameter(), 1.0);
    // 0.10000000149011612 is the float nearest 0.1 widened to double.
    EXPECT_EQ(Calculator.GetSecondParameter(), 0.10000000149011612);
    EXPECT_TRUE(Calculator.GetValues().empty());
}

// Bans

class matchmaker_bans : public matchmaker_server
{
protected:
    void SetUp() override
    {
        matchmaker_server::SetUp();
        // Cato is added to the tarvosk tables of the default settings and given the type 'admin'.
        AddMatchmakerUser(Database(), matchmakertestkit::TestSettings(m_Folder), "Cato", "pw-cato");
        Database().Query("UPDATE users SET type = 'admin' WHERE username = 'Cato'");
    }
    // The status column of the account.
    std::string Status(char const* Name)
    {
        return TextOf(Database().Query("SELECT status FROM users WHERE username = ?", CArray<CString>{ Name })
                          .GetValue(0, 0));
    }
    // Sends the ban and waits for the record it answers with; null when none came.
    CFindUserResponce const* Ban(CScriptedClient& Client, char const* Name, bool bBan)
    {
        size_t const nBefore = Client.Received<CFindUserResponce>().size();
        Client.Send(new CBanUser(Name, bBan));
        // Only a ban from an administrator's own peer is answered, so nullptr means a refused or
        // unanswered ban.
        if (!Until([&] { return Client.Received<CFindUserResponce>().size() > nBefore; }))
        {
            return nullptr;
        }
        return Client.Received<CFindUserResponce>().back();
    }
    // A statement that changes an account's status fails from now on.
    void RefuseStatusChanges()
    {
        // PostgreSQL triggers need a function, which is made first. SQLite raises the abort in the
        // trigger's body. Both triggers are named refuse_status, which the test drops later.
        if (Database().GetEngineName() == "postgresql")
        {
            Database().Query("CREATE OR REPLACE FUNCTION refuse_status_change() RETURNS trigger AS $$ BEGIN RAISE "
                             "EXCEPTION 'the status is fixed'; END $$ LANGUAGE plpgsql");
            Database().Query("CREATE TRIGGER refuse_status BEFORE UPDATE OF status ON users FOR EACH ROW EXECUTE "
                             "FUNCTION refuse_status_change()");
            return;
        }
        Database().Query("CREATE TRIGGER refuse_status BEFORE UPDATE OF status ON users BEGIN SELECT RAISE(ABORT, "
                         "'the status is fixed'); END");
    }
};

TEST_F(matchmaker_bans, OnlyAnAdministratorsPeerBans)
{
    CLogRecorder Recorder;
    CScriptedClient& Admin = Connect();
    CScriptedClient& Plain = Connect();
    CScriptedClient& Stranger = Connect();
    CLoginResult const* pAdmin = Login(Admin, "Cato", "pw-cato");
    ASSERT_EQ(pAdmin->GetResult(), LOGIN_OK);
    ASSERT_EQ(pAdmin->GetUserType(), META_USER_ADMINISTRATOR);
    ASSERT_EQ(Login(Plain, "Ada", "pw-ada")->GetResult(), LOGIN_OK);

    // A plain user's peer, and a peer with no login at all: refused, logged, nothing changed or answered.
    Plain.Send(new CBanUser("Cato", true));
    Stranger.Send(new CBanUser("Ada", true));
    // A plain user's peer and a peer with no login are both refused, each logged once under the
    // target's name.
    ASSERT_TRUE(Until([&] { return Recorder.Count(METASERVER_LOG, "refused: no administrator is logged in") == 2; }));
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Ban of Cato refused"), 1);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Ban of Ada refused"), 1);
    // The administrator's name and password from another peer do not make it the administrator's.
    Plain.Send(new CKeepAlive("Cato", "pw-cato"));
    // A keep-alive with Cato's credentials from Plain's peer does not make the next ban from that
    // peer an administrator's.
    Plain.Send(new CBanUser("Cato", true));
    ASSERT_TRUE(Until([&] { return Recorder.Count(METASERVER_LOG, "Ban of Cato refused") == 2; }));
    Settle();
    EXPECT_TRUE(Plain.Received<CFindUserResponce>().empty());
    EXPECT_TRUE(Stranger.Received<CFindUserResponce>().empty());
    EXPECT_EQ(Status("Cato"), "normal");
    EXPECT_EQ(Status("Ada"), "normal");
    EXPECT_NE(Server().GetUser(CString("Ada")), nullptr);
    EXPECT_NE(Server().GetUser(CString("Cato")), nullptr);

    // The administrator's ban: the row says "ban", the logged-in user is logged out, the answer is the record.
    m_nNow += 30000;
    CFindUserResponce const* pBanned = Ban(Admin, "Ada", true);
    ASSERT_NE(pBanned, nullptr);
    EXPECT_EQ(TextOf(pBanned->GetUser().GetName()), "Ada");
    EXPECT_EQ(pBanned->GetUser().GetStatus(), 1);
    EXPECT_FALSE(pBanned->GetUser().IsLoggedIn());
    EXPECT_EQ(pBanned->GetUser().GetType(), META_USER_NORMAL);
    EXPECT_EQ(pBanned->GetSource(), 0);
    EXPECT_EQ(Status("Ada"), "ban");
    EXPECT_EQ(Server().GetUser(CString("Ada")), nullptr);
    EXPECT_EQ(Value("SELECT idletime FROM users WHERE username = 'Ada'"), "0");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "User Cato bans Ada"), 1);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "User Ada logged out."), 1);
    // The ban counts as the administrator being heard from.
    m_nNow += 45000;
    Step();
    EXPECT_NE(Server().GetUser(CString("Cato")), nullptr);
    // The banned user's next login is answered 5, with the right password or not.
    EXPECT_EQ(Login(Plain, "Ada", "pw-ada")->GetResult(), LOGIN_BANNED);
    EXPECT_EQ(Login(Plain, "Ada", "nope")->GetResult(), LOGIN_BANNED);

    // Lifting the ban writes "normal"; a logged-in user of the name is logged out all the same.
    CFindUserResponce const* pLifted = Ban(Admin, "Ada", false);
    ASSERT_NE(pLifted, nullptr);
    EXPECT_EQ(pLifted->GetUser().GetStatus(), 0);
    EXPECT_EQ(Status("Ada"), "normal");
    EXPECT_EQ(Login(Plain, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
    // Lifting a ban that is already lifted still logs Ada out of Plain's session.
    ASSERT_NE(Ban(Admin, "Ada", false), nullptr);
    EXPECT_EQ(Server().GetUser(CString("Ada")), nullptr);
    EXPECT_EQ(Status("Ada"), "normal");
}

TEST_F(matchmaker_bans, NamesAreTakenAsSentAndFailuresAreLogged)
{
    CLogRecorder Recorder;
    CScriptedClient& Admin = Connect();
    CScriptedClient& Other = Connect();
    ASSERT_EQ(Login(Admin, "Cato", "pw-cato")->GetResult(), LOGIN_OK);
    ASSERT_EQ(Login(Other, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
    // Names that name no account: nothing changes and nothing is answered. The name is not trimmed.
    for (std::string const& Name : { std::string(" Brann"), std::string("brann"), std::string("x\" OR \"1\"=\"1"),
                                    std::string("' OR '1'='1"), std::string("Brann'; UPDATE users SET status='ban'; --"),
                                    std::string(254, 'q'), std::string() })
    {
        Admin.Send(new CBanUser(CString(Name), true));
    }
    Admin.Send(new CKeepAlive("Cato", "pw-cato"));
    ASSERT_TRUE(Until([&] { return Recorder.Count(METASERVER_LOG, "User Cato bans ") == 7; }));
    Settle();
    EXPECT_TRUE(Admin.Received<CFindUserResponce>().empty());
    // No row has left 'normal'.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM users WHERE status <> 'normal'"), "0");
    EXPECT_NE(Server().GetUser(CString("Brann")), nullptr);

    // The status cannot be written: the failure is logged, nobody is logged out, the record still comes back.
    RefuseStatusChanges();
    CFindUserResponce const* pRecord = Ban(Admin, "Brann", true);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(TextOf(pRecord->GetUser().GetName()), "Brann");
    // The write failed, so the record shows Brann as normal and still logged in.
    EXPECT_EQ(pRecord->GetUser().GetStatus(), 0);
    EXPECT_TRUE(pRecord->GetUser().IsLoggedIn());
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Failed to ban user Brann"), 1);
    EXPECT_NE(Server().GetUser(CString("Brann")), nullptr);
    EXPECT_EQ(Status("Brann"), "normal");

    // An administrator who bans itself is logged out; the answer still reaches its peer.
    Database().Query("DROP TRIGGER refuse_status" + CString(Database().GetEngineName() == "postgresql" ? " ON users" : ""));
    CFindUserResponce const* pSelf = Ban(Admin, "Cato", true);
    ASSERT_NE(pSelf, nullptr);
    // The record names Cato as an administrator, banned.
    EXPECT_EQ(pSelf->GetUser().GetType(), META_USER_ADMINISTRATOR);
    EXPECT_EQ(pSelf->GetUser().GetStatus(), 1);
    EXPECT_EQ(Server().GetUser(CString("Cato")), nullptr);
    // Logged out, the peer bans no more.
    Admin.Send(new CBanUser("Brann", true));
    // Cato's logout took away the right to ban from that peer.
    ASSERT_TRUE(Until([&] { return Recorder.Count(METASERVER_LOG, "Ban of Brann refused") == 1; }));
    EXPECT_EQ(Status("Brann"), "normal");
}

TEST_F(matchmaker_server, RecordsOfAnotherGamesAccounts)
{
    CMatchmakerSettings Settings = matchmakertestkit::TestSettings(m_Folder);
    Settings.AccessConfiguration().SetGame("skirmish");
    Open(Settings);
    // Ada is an administrator only in skirmish_users, which is the table this server reads.
    Database().Query("UPDATE skirmish_users SET type = 'administrator' WHERE username = 'Ada'");
    CScriptedClient& A = Connect();
    CScriptedClient& B = Connect();
    ASSERT_EQ(Login(A, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
    ASSERT_EQ(Login(B, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
    A.Send(new CBanUser("Brann", true));
    ASSERT_TRUE(Until([&] { return !A.Received<CFindUserResponce>().empty(); }));
    CMetaserverUserInfo const& Record = A.Received<CFindUserResponce>().back()->GetUser();
    EXPECT_EQ(TextOf(Record.GetName()), "Brann");
    EXPECT_EQ(Record.GetStatus(), 1);
    EXPECT_EQ(Value("SELECT status FROM skirmish_users WHERE username = 'Brann'"), "ban");
    EXPECT_EQ(Server().GetUser(CString("Brann")), nullptr);
    EXPECT_EQ(Login(B, "Brann", "pw-brann")->GetResult(), LOGIN_BANNED);
    // The row's type column: "administrator" and "admin" give 2, "veltrix" 1, any other text 0.
    for (auto const& [Text, nType] : std::vector<std::pair<char const*, int>>{
             { "admin", 2 }, { "administrator", 2 }, { "veltrix", 1 }, { "Admin", 0 }, { "", 0 } })
    {
        Database().Query("UPDATE skirmish_users SET type = ? WHERE username = 'Brann'", CArray<CString>{ Text });
        CQueryResponce const Row = Database().Query("SELECT * FROM skirmish_users WHERE username = 'Brann'");
        EXPECT_EQ(Server().GetUserInfo(Row, 0).GetType(), nType) << Text;
        // The id is the record's own, never sent.
        EXPECT_EQ(Server().GetUserInfo(Row, 0).GetID(), 2u);
    }
    // A row too short for the columns reads as the empty record of a user.
    CQueryResponce Short;
    // One cell only: fewer cells than the columns GetUserInfo reads.
    Short.AppendRow(CQueryResponce::CRow{ "-4" });
    CMetaserverUserInfo const Empty = Server().GetUserInfo(Short, 0);
    EXPECT_EQ(Empty.GetID(), 0u);
    EXPECT_EQ(TextOf(Empty.GetName()), "");
    EXPECT_FALSE(Empty.IsLoggedIn());
    EXPECT_EQ(Empty.GetStatus(), 0);
}

// Channels

class matchmaker_channels : public matchmaker_server
{
protected:
    void SetUp() override
    {
        matchmaker_server::SetUp();
        m_pA = &Connect();
        m_pB = &Connect();
        // Both clients are logged in and their inboxes emptied, so that tests see only channel
        // traffic.
        ASSERT_EQ(Login(*m_pA, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
        ASSERT_EQ(Login(*m_pB, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
        m_pA->Clear();
        m_pB->Clear();
    }
    void Join(CScriptedClient& Client, char const* Name, uint32_t nId, char const* Password, char const* Channel,
              char const* ChannelPassword = "")
    {
        // The argument order is channel, user id, channel password, name, password, then the
        // handler reference.
        Client.Send(new CJoinChannel(Channel, nId, ChannelPassword, Name, Password,
                                     CRef<TChannelHandlerInterface>(METASERVER_CHANNELHANDLER, CString())));
    }
    void Say(CScriptedClient& Client, char const* Name, uint32_t nId, char const* Password, char const* Text)
    {
        Client.Send(new CSendMessage(Text, nId, Name, Password));
    }
    static std::vector<std::string> Changes(CScriptedClient const& Client)
    {
        std::vector<std::string> Result;
        for (CChatUsersChange const* pChange : Client.Received<CChatUsersChange>())
        {
            // Each change becomes "Name+Channel" for a join and "Name-Channel" for a leave, in
            // arrival order.
            Result.push_back(TextOf(pChange->GetUser()) + (pChange->IsJoined() ? "+" : "-") +
                             TextOf(pChange->GetChannel()));
        }
        return Result;
    }
    std::vector<std::string> Listing(CScriptedClient& Client)
    {
        size_t const nBefore = Client.Received<CSendChannelListing>().size();
        // A request read from the text form, verified as Ada with the MD5 hex of her password; it
        // is answered with the channel listing.
        std::string const Text = "request={ verifieduser=\"Ada\" verifiedpass=\"" + TextOf(MD5::HexOf("pw-ada")) +
                                 "\" type=1 }";
        Client.Send(ReadRequest(Text).release());
        EXPECT_TRUE(Until([&] { return Client.Received<CSendChannelListing>().size() > nBefore; }));
        std::vector<std::string> Names;
        for (CChannel const& Channel : Client.Received<CSendChannelListing>().back()->GetChannels())
        {
            // Each channel becomes "Name/Password", so an empty password shows as a trailing "/".
            Names.push_back(TextOf(Channel.GetName()) + "/" + TextOf(Channel.GetPassword()));
        }
        return Names;
    }
    static std::unique_ptr<CCommand> ReadRequest(std::string const& Text)
    {
        CBlob Bytes;
        Bytes.Append(Text.data(), static_cast<uint32_t>(Text.size()));
        // The text goes through the lexer and the command factory as a serialized command would,
        // which needs the prototypes registered in SetUp.
        CReader Reader(new CTextLexer(new CMemoryFile(&Bytes, false, FILETYPE_TEXT)), CString());
        return CCommandFactory::ReadCommand(Reader);
    }

    CScriptedClient* m_pA = nullptr;
    CScriptedClient* m_pB = nullptr;
};

TEST_F(matchmaker_channels, JoiningTellsMembersInJoinOrder)
{
    CLogRecorder Recorder;
    CScriptedClient& A = *m_pA;
    CScriptedClient& B = *m_pB;
    Join(A, "Ada", 1, "pw-ada", "GENERAL");
    ASSERT_TRUE(Until([&] { return !A.Received<CSendChannelUsers>().empty(); }));
    // The joiner hears of itself before its member list.
    ASSERT_EQ(A.Inbox().size(), 2u);
    EXPECT_NE(dynamic_cast<CChatUsersChange const*>(A.Inbox()[0].get()), nullptr);
    Join(B, "Brann", 2, "pw-brann", "GENERAL");
    ASSERT_TRUE(Until([&] { return !B.Received<CSendChannelUsers>().empty() && Changes(A).size() == 2; }));
    // A hears both joins in the order they happened; B hears only its own.
    EXPECT_EQ(Changes(A), (std::vector<std::string>{ "Ada+GENERAL", "Brann+GENERAL" }));
    EXPECT_EQ(Changes(B), (std::vector<std::string>{ "Brann+GENERAL" }));
    CSendChannelUsers const* pList = B.Received<CSendChannelUsers>().back();
    ASSERT_EQ(pList->GetUsers().size(), 2u);
    // The member list is in join order.
    EXPECT_EQ(TextOf(pList->GetUsers()[0]), "Ada");
    EXPECT_EQ(TextOf(pList->GetUsers()[1]), "Brann");
    EXPECT_EQ(pList->GetHandler().GetID(), METASERVER_CHANNELHANDLER);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "User Brann joined channel GENERAL"), 1);

    // Joining the current channel again: nothing at all.
    A.Clear();
    Join(A, "Ada", 1, "pw-ada", "GENERAL");
    // A wrong channel password: the notice, membership unchanged.
    Join(A, "Ada", 1, "pw-ada", "Harbour", "SALT");
    ASSERT_TRUE(Until([&] { return !A.ChatLines().empty(); }));
    EXPECT_EQ(A.ChatLines(), std::vector<std::string>{ "!Bad password, very bad." });
    EXPECT_TRUE(A.Received<CChatUsersChange>().empty());
    // The right one: Harbour's members hear of Ada, then GENERAL's hear she left.
    Join(A, "Ada", 1, "pw-ada", "Harbour", "salt");
    ASSERT_TRUE(Until([&] { return Changes(B).size() == 2; }));
    // The joiner hears of the new channel before the leave, and GENERAL's members hear the leave.
    EXPECT_EQ(Changes(A), (std::vector<std::string>{ "Ada+Harbour", "Ada-GENERAL" }));
    EXPECT_EQ(Changes(B).back(), "Ada-GENERAL");
    // Someone else's user id in a join is not acted on; a join of a user not logged in neither.
    Join(B, "Brann", 1, "pw-brann", "GENERAL");
    Join(B, "Cato", 3, "x", "GENERAL");
    Settle();
    // User 1 is still in Harbour, so neither join moved anyone.
    EXPECT_EQ(TextOf(Server().GetUser(1u)->GetChannel()->GetName()), "Harbour");
}

TEST_F(matchmaker_channels, ChatIsRelayedToEveryMemberAndJoinMakesChannels)
{
    CScriptedClient& A = *m_pA;
    CScriptedClient& B = *m_pB;
    Join(A, "Ada", 1, "pw-ada", "GENERAL");
    Join(B, "Brann", 2, "pw-brann", "GENERAL");
    ASSERT_TRUE(Until([&] { return Changes(A).size() == 2; }));
    // The relayed line is the sender's name between marker bytes, then the text with the
    // surrounding spaces and tab trimmed.
    Say(A, "Ada", 1, "pw-ada", "  fair winds \t");
    ASSERT_TRUE(Until([&] { return !B.ChatLines().empty() && !A.ChatLines().empty(); }));
    EXPECT_EQ(A.ChatLines(), std::vector<std::string>{ "\xA7YAda\xA7W: fair winds" });
    // The sender receives its own line as well.
    EXPECT_EQ(B.ChatLines(), A.ChatLines());
    // A line with a line feed arrives as "Unreadable String".
    Say(A, "Ada", 1, "pw-ada", "two\nlines");
    ASSERT_TRUE(Until([&] { return B.ChatLines().size() == 2; }));
    EXPECT_EQ(B.ChatLines().back(), "\xA7YAda\xA7W: Unreadable String");
    // Another command word: "Illegal Command!" to the sender only.
    Say(A, "Ada", 1, "pw-ada", "/kick Brann");
    ASSERT_TRUE(Until([&] { return A.ChatLines().size() == 3; }));
    EXPECT_EQ(A.ChatLines().back(), "!Illegal Command!");
    {
        // What Ada's chat panel shows of them: relayed lines from the name's colour, notices as they are.
        CMetaserverChatLog Panel(CString("CLIENT_0"));
        for (CDistributeChatMessage const* pChat : A.Received<CDistributeChatMessage>())
        {
            pChat->Clone(CString())->Execute();
        }
        std::vector<std::string> Shown;
        for (CMetaserverChatLog::SLine const& Line : Panel.GetLines())
        {
            Shown.push_back(TextOf(Line.m_Display));
        }
        EXPECT_EQ(Shown, (std::vector<std::string>{ "\xA7Y\xA7YAda\xA7W: fair winds", "\xA7Y\xA7YAda\xA7W: Unreadable String",
                                                   "Illegal Command!" }));
    }
    // Someone else's id in a chat line: dropped.
    Say(B, "Brann", 1, "pw-brann", "as Ada");
    // A typed password for a new channel is not used: the channel is open. The command is logged without it.
    m_nNow += 5000;
    {
        CLogRecorder Recorder;
        Say(A, "Ada", 1, "pw-ada", "/join Cove secret");
        // B, still in GENERAL, sees Ada leave it.
        ASSERT_TRUE(Until([&] { return Changes(B).size() == 2; }));
        EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Command: join Cove (password)"), 1);
        for (support::SLoggedLine const& Line : Recorder.Lines())
        {
            EXPECT_EQ(Line.m_Text.find("secret"), std::string::npos) << Line.m_Text;
        }
    }
    EXPECT_EQ(Changes(B).back(), "Ada-GENERAL");
    Say(B, "Brann", 2, "pw-brann", "/j Cove");
    // A has seen Ada+GENERAL, Brann+GENERAL, Ada+Cove, Ada-GENERAL and now Brann+Cove, five in
    // all; "/j" works as "/join".
    ASSERT_TRUE(Until([&] { return Changes(A).size() == 5; }));
    EXPECT_EQ(Changes(A).back(), "Brann+Cove");
    EXPECT_EQ(B.ChatLines().size(), 2u);
    // Listings carry no channel password.
    EXPECT_EQ(Listing(A), (std::vector<std::string>{ "GENERAL/", "Harbour/", "Cove/" }));
    // The channel a user made goes when its last member leaves; configured ones stay.
    Say(A, "Ada", 1, "pw-ada", "/join GENERAL");
    // "/Join" with a capital letter is accepted.
    Say(B, "Brann", 2, "pw-brann", "/Join GENERAL");
    ASSERT_TRUE(Until([&] { return Server().GetChannel("Cove") == nullptr; }));
    EXPECT_EQ(Listing(A), (std::vector<std::string>{ "GENERAL/", "Harbour/" }));
}

TEST_F(matchmaker_channels, ChatLinesAreLimitedPerAddress)
{
    CScriptedClient& A = *m_pA;
    Join(A, "Ada", 1, "pw-ada", "GENERAL");
    ASSERT_TRUE(Until([&] { return Changes(A).size() == 1; }));
    // Five lines in five seconds, the sixth dropped.
    for (int i = 0; i < 6; ++i)
    {
        Say(A, "Ada", 1, "pw-ada", ("line " + std::to_string(i)).c_str());
    }
    // Five arrive and the sixth never does, which the settled recount confirms.
    ASSERT_TRUE(Until([&] { return A.ChatLines().size() == 5; }));
    Settle();
    EXPECT_EQ(A.ChatLines().size(), 5u);
    EXPECT_EQ(A.ChatLines().back(), "\xA7YAda\xA7W: line 4");
    // Five seconds later a new window admits a line again.
    m_nNow += 5000;
    Say(A, "Ada", 1, "pw-ada", "again");
    ASSERT_TRUE(Until([&] { return A.ChatLines().size() == 6; }));
}

TEST_F(matchmaker_server, UsersAndTheServerMakeOnlySoManyChannels)
{
    CMatchmakerSettings Settings = matchmakertestkit::TestSettings(m_Folder);
    // One user-made channel per user, and three channels on the server, two of which are the
    // configured GENERAL and Harbour.
    Settings.AccessLimits().m_nChannelsPerUser = 1;
    Settings.AccessLimits().m_nChannelsOnServer = 3;
    Open(Settings);
    CScriptedClient& A = Connect();
    CScriptedClient& B = Connect();
    ASSERT_EQ(Login(A, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
    ASSERT_EQ(Login(B, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
    A.Send(new CSendMessage("/join one", 1, "Ada", "pw-ada"));
    ASSERT_TRUE(Until([&] { return Server().GetChannel("one") != nullptr; }));
    B.Send(new CSendMessage("/join one", 2, "Brann", "pw-brann"));
    // Brann joining Ada's channel creates nothing, so it is not counted against Brann.
    ASSERT_TRUE(Until([&] { return Server().GetChannel("one")->GetMembers().size() == 2; }));
    // Ada has one channel of her own: no second.
    A.Send(new CSendMessage("/join two", 1, "Ada", "pw-ada"));
    ASSERT_TRUE(Until([&] { return !A.ChatLines().empty(); }));
    EXPECT_EQ(A.ChatLines().back(), "!No further channel can be created.");
    EXPECT_EQ(Server().GetChannel("two"), nullptr);
    // The server holds three channels: Brann makes none.
    B.Send(new CSendMessage("/join three", 2, "Brann", "pw-brann"));
    ASSERT_TRUE(Until([&] { return !B.ChatLines().empty(); }));
    EXPECT_EQ(B.ChatLines().back(), "!No further channel can be created.");
    EXPECT_EQ(Server().GetChannel("three"), nullptr);
    EXPECT_EQ(Server().GetChannelsArray().size(), 3u);
}
} // namespace
