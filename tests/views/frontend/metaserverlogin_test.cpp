// The matchmaking login: the login handler's offline credential, requests and answers, and the screen's login
// against a server of the same process (success, refusals, no server, offline), keep-alives by the screen's clock,
// a lost connection and Back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/dummyserver.h"
#include "support/logrecorder.h"
#include "views/frontend/loginhandler.h"
#include "views/frontend/metaserverloopback.h"

namespace
{
using metaserverloopback::MetaText;

// Records each notification as "name:status" in a log shared by several observers, so a test sees
// who was told, in what order, and which status the handler held at that moment; it keeps
// references to the handler and the log, so both must outlive it.
class login_observer_log : public CLoginObserver
{
public:
    explicit login_observer_log(CLoginHandler const& handler, std::vector<std::string>& log, char const* pName)
        : m_Handler(handler), m_Log(log), m_Name(pName)
    {
    }
    void OnLoginCompleted() override
    {
        // The status is read when the notification arrives and written as its integer: the offline
        // credential in the first test gives "first:4".
        m_Log.push_back(m_Name + ":" + std::to_string(m_Handler.GetLoginStatus()));
    }

private:
    CLoginHandler const& m_Handler;
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

using login_handler = frontendscreen::front_end_on_sample_world;

// The login requests posted to a local session wait in its transport.
std::vector<CRequestLogin const*> PostedLogins(CSession& session)
{
    // Pointers into the transport's incoming queue, in posting order so back() is the latest; they
    // stay valid only while that queue holds the commands.
    std::vector<CRequestLogin const*> logins;
    auto const* const pTransport = dynamic_cast<CDummyServer const*>(session.GetServer());
    // A session whose server is not a CDummyServer yields an empty list rather than failing.
    if (pTransport != nullptr)
    {
        for (CCommand const* pCommand : pTransport->GetIncoming())
        {
            if (auto const* pLogin = dynamic_cast<CRequestLogin const*>(pCommand))
            {
                logins.push_back(pLogin);
            }
        }
    }
    return logins;
}

// No server runs here: the session's transport only collects what the handler posts, so a posted
// request proves the handler chose the server path.
TEST_F(login_handler, the_offline_credential_answers_at_once_and_anything_else_goes_to_the_server)
{
    CSession session;
    session.Init(CString("LoginProbe"));
    CLoginHandler handler(&session);
    std::vector<std::string> log;
    login_observer_log first(handler, log, "first");
    login_observer_log second(handler, log, "second");
    handler.Attach(&first);
    handler.Attach(&second);

    handler.Login(CString("kelp"), CString("kelp"));
    // Both observers are told before Login returns, in the order they were attached, with status
    // 4, which the answer table below shows the server never sends.
    EXPECT_EQ(log, (std::vector<std::string>{"first:4", "second:4"}));
    // No server assigned an id, so the offline user keeps 0.
    EXPECT_EQ(handler.GetUserInfo().GetUserId(), 0u);
    EXPECT_EQ(handler.GetUserType(), META_USER_NORMAL);
    EXPECT_TRUE(PostedLogins(session).empty());

    // Only both halves together are the credential; case matters.
    for (auto const& [name, password] : {std::pair<char const*, char const*>{"kelp", "other"}, {"Kelp", "kelp"},
                                         {"ada", "kelp"}})
    {
        handler.Login(CString(name), CString(password));
        // The streamed name and password identify the failing pair among the three near-misses.
        ASSERT_FALSE(PostedLogins(session).empty()) << name << "/" << password;
        CRequestLogin const& request = *PostedLogins(session).back();
        EXPECT_EQ(MetaText(request.GetName()), name);
        // The password travels as its digest, never as itself.
        EXPECT_NE(MetaText(request.GetPassword()), password);
        // The request names the handler as its login client, which is how a later answer finds its
        // way back to it.
        EXPECT_EQ(request.GetLoginClient().GetPtr(), &handler);
    }
    // The posted requests were never answered, so no observer was told again.
    EXPECT_EQ(log.size(), 2u);

    // The offline credential is a setting.
    SMetaserverSettings const saved = AccessMetaserverSettings();
    AccessMetaserverSettings().m_OfflineUser = CString("");
    size_t const before = PostedLogins(session).size();
    handler.Login(CString("kelp"), CString("kelp"));
    // With the offline user cleared, "kelp"/"kelp" is posted like any other name.
    EXPECT_EQ(PostedLogins(session).size(), before + 1);
    AccessMetaserverSettings() = saved;
    // The observers were declared after the handler and are destroyed before it, so they are
    // detached to leave it no pointers to them.
    handler.Detach(&first);
    handler.Detach(&second);
}

TEST_F(login_handler, an_answer_keeps_the_typed_record_and_unknown_values_read_as_a_failed_query)
{
    CSession session;
    session.Init(CString("LoginAnswers"));
    CLoginHandler handler(&session);
    // A handler built with a session registers itself under LOGIN_HANDLER, which is how a
    // CLoginResult carrying that reference reaches it.
    EXPECT_EQ(CReferenceObject::GetObjectFromID(LOGIN_HANDLER, CString()), &handler);
    // Logging in first fills the user info with "Ada"/"pw-ada"; each answer below then sets only
    // status, type and id, and the name and password stay.
    handler.Login(CString("Ada"), CString("pw-ada"));
    struct SCase
    {
        uint8_t m_nResult;
        uint8_t m_nType;
        ELoginResponceTypes m_eStatus;
        EMetaUserType m_eType;
    };
    // Raw result and type bytes map to enum values: {1, 2} reads as OK and administrator, while
    // {200, 77} matches no known value and reads as a failed query for a normal user.
    for (SCase const& c : {SCase{1, 2, LOGIN_OK, META_USER_ADMINISTRATOR}, SCase{2, 0, LOGIN_BAD_PASSWORD, META_USER_NORMAL},
                           SCase{6, 1, LOGIN_ALREADY_LOGGED_IN, META_USER_STAFF},
                           // The server never answers "offline", and values past the known ones are nothing.
                           SCase{4, 0, LOGIN_QUERY_FAILED, META_USER_NORMAL},
                           SCase{200, 77, LOGIN_QUERY_FAILED, META_USER_NORMAL}})
    {
        CLoginResult answer(static_cast<ELoginResponceTypes>(c.m_nResult), CRef<TLoginInterface>(&handler), 0, 0, 4711,
                            static_cast<EMetaUserType>(c.m_nType));
        // Executing the answer delivers it straight to the handler through its reference, with no
        // transport involved.
        answer.Execute();
        EXPECT_EQ(handler.GetLoginStatus(), c.m_eStatus) << int(c.m_nResult);
        EXPECT_EQ(handler.GetUserType(), c.m_eType) << int(c.m_nResult);
        EXPECT_EQ(handler.GetUserInfo().GetUserId(), 4711u);
        EXPECT_EQ(MetaText(handler.GetUserInfo().GetName()), "Ada");
        EXPECT_EQ(MetaText(handler.GetUserInfo().GetPass()), "pw-ada");
    }
}

TEST_F(login_handler, a_handler_without_a_session_is_not_registered_and_an_answer_for_another_class_is_dropped)
{
    CLoginHandler handler(nullptr);
    // Without a session the handler is not registered, so nothing is found under LOGIN_HANDLER.
    EXPECT_EQ(CReferenceObject::GetObjectFromID(LOGIN_HANDLER, CString()), nullptr);
    handler.Login(CString("Ada"), CString("pw-ada"));
    // An ordinary login with no session fails at once, while the offline credential below still
    // succeeds.
    EXPECT_EQ(handler.GetLoginStatus(), LOGIN_QUERY_FAILED);
    handler.Login(CString("kelp"), CString("kelp"));
    EXPECT_EQ(handler.GetLoginStatus(), LOGIN_OFFLINE);

    // An answer whose reference names an object of another class reaches nobody.
    CSession session;
    session.Init(CString("LoginWrongClass"));
    // The game list registers itself under METASERVER_GAMEHANDLER, as the assertion below
    // confirms.
    CGameList list(nullptr, &session, nullptr, nullptr, handler.GetUserInfo(), false);
    CLoginResult answer(LOGIN_OK, CRef<TLoginInterface>(LOGIN_HANDLER, CString()), 0, 0, 1, META_USER_NORMAL);
    CReferenceObject* const pOther = CReferenceObject::GetObjectFromID(METASERVER_GAMEHANDLER, CString());
    ASSERT_EQ(pOther, &list);
    // This answer resolves to the game list, which is no login interface, so it is dropped and the
    // status stays offline from the earlier login.
    CLoginResult wrong(LOGIN_OK, CRef<TLoginInterface>(METASERVER_GAMEHANDLER, CString()), 0, 0, 1, META_USER_NORMAL);
    wrong.Execute();
    EXPECT_EQ(handler.GetLoginStatus(), LOGIN_OFFLINE);
}

using metaserver_login = metaserverloopback::metaserver_on_loopback;

TEST_F(metaserver_login, a_login_shows_the_panels_and_the_refusals_keep_the_login_window)
{
    Open();
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW));
    struct SCase
    {
        char const* m_pName;
        char const* m_pPassword;
        char const* m_pKey;
    };
    for (SCase const& c : {SCase{"Ada", "wrong", "Bad password!"}, SCase{"Nobody", "pw", "Bad username!"}})
    {
        // Each refusal still produces a login result, so LoginAs is true; the login window stays
        // and no channel panel is built.
        ASSERT_TRUE(LoginAs(*m_pFrontEnd, c.m_pName, c.m_pPassword)) << c.m_pName;
        EXPECT_EQ(MetaText(Screen().GetLoginResult()), MetaText(KeyString(c.m_pKey)));
        EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW));
        EXPECT_FALSE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW));
        EXPECT_EQ(Screen().GetChannelHandler(), nullptr);
    }
    // Blanks around the name and password are not part of them; the name is remembered and the settings saved.
    int const nSaves = m_nSaves;
    ASSERT_TRUE(LoginAs(*m_pFrontEnd, "  Ada ", " pw-ada  "));
    EXPECT_EQ(Screen().GetLoginHandler()->GetLoginStatus(), LOGIN_OK);
    EXPECT_EQ(MetaText(Screen().GetLoginResult()), MetaText(KeyString("Login Successfull")));
    EXPECT_EQ(MetaText(CSettings::AccessInstance().GetLastName()), "Ada");
    EXPECT_EQ(m_nSaves, nSaves + 1);
    EXPECT_FALSE(Screen().IsOffline());
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW));
    EXPECT_FALSE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW));
    ASSERT_NE(Screen().GetChannelHandler(), nullptr);
    ASSERT_NE(Screen().GetGameList(), nullptr);
    // The link singleton records the user and the very session the screen owns.
    EXPECT_EQ(MetaText(CMetaserverLink::AccessInstance().GetUser()), "Ada");
    EXPECT_EQ(CMetaserverLink::AccessInstance().GetSession(), Screen().GetSession());

    // Showing the screen again while logged in goes straight to the panels.
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MAIN_MENU);
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MATCHMAKING);
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW));
    EXPECT_FALSE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW));
}

TEST_F(metaserver_login, without_a_server_the_login_fails_and_the_session_goes)
{
    // With the server gone, WhileTheServerAnswers runs the press directly, and the short probe
    // wait keeps the failing connection attempt quick.
    m_pServer.reset();
    AccessNetworkSettings().m_nProbeWait = 50;
    Open();
    // LoginAs is false because no status ever replaced 0.
    EXPECT_FALSE(LoginAs(*m_pFrontEnd, "Ada", "pw-ada"));
    EXPECT_EQ(MetaText(Screen().GetLoginResult()), MetaText(KeyString("MS_CONNECTION_FAILED")));
    EXPECT_EQ(Screen().GetSession(), nullptr);
    EXPECT_EQ(CMetaserverLink::AccessInstance().GetSession(), nullptr);
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW));
}

TEST_F(metaserver_login, the_offline_credential_opens_the_panels_without_the_server)
{
    Open();
    support::CLogRecorder log;
    CFixedWindow* const pLogin = ScreenWindow(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW);
    // The padding is trimmed before the credential is compared; the name is then shown in upper
    // case as "KELP".
    Enter(pLogin, CMetaserverInterface::LOGIN_NAME_EDIT, " kelp ");
    Enter(pLogin, CMetaserverInterface::LOGIN_PASSWORD_EDIT, "kelp  ");
    Press(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW, "LoginButton");
    ASSERT_TRUE(Screen().IsOffline());
    EXPECT_EQ(MetaText(Screen().GetUserName()), "KELP");
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW));
    ASSERT_NE(Screen().GetChannelHandler(), nullptr);
    EXPECT_EQ(Screen().GetChannelHandler()->GetMemberNames(),
              std::vector<std::string>(CChannelHandler::OFFLINE_MEMBERS, "TestUser"));
    EXPECT_TRUE(Screen().GetChannelHandler()->GetChannelNames().empty());
    // Nothing leaves the offline session: no join, listing, keep-alive, announce or logout.
    auto const* const pTransport = dynamic_cast<CDummyServer const*>(Screen().GetSession()->GetServer());
    ASSERT_NE(pTransport, nullptr);
    // Sixty seconds on the screen clock is well past the keep-alive interval seen below, and Idle
    // runs the screen's update, yet nothing may be sent.
    m_fNow += 60.0;
    m_pFrontEnd->Idle();
    Screen().GetGameList()->Refresh();
    Press(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW, "CreateGame");
    // The default game name is built from the displayed user name.
    EXPECT_EQ(EditOf(ScreenWindow(*m_pFrontEnd, CMetaserverInterface::CREATE_WINDOW), "HostEditBox"), "KELP's Game");
    Press(*m_pFrontEnd, CMetaserverInterface::CREATE_WINDOW, "StartGameButton");
    EXPECT_FALSE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::CREATE_WINDOW));
    // After a keep-alive chance, a refresh, a game creation and its start, the transport's queue
    // is still empty.
    EXPECT_TRUE(pTransport->GetIncoming().IsEmpty());
    // The offline join opens the password window, where nothing can be joined.
    Screen().GetGameList()->Join();
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::PASSWORD_WINDOW));
    Press(*m_pFrontEnd, CMetaserverInterface::PASSWORD_WINDOW, "JoinGameButton");
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MATCHMAKING);
    Press(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW, "Backbutton");
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MULTIPLAYER_MENU);
    EXPECT_EQ(Screen().GetSession(), nullptr);
    // The recorder was created after Open, so a zero count means Back sent no logout from the
    // offline session.
    EXPECT_EQ(log.Count(metaserverloopback::MATCHMAKING_LOG, "logged out"), 0);
}

TEST_F(metaserver_login, keep_alives_leave_by_the_screen_clock_only_while_it_is_current)
{
    Open();
    ASSERT_TRUE(LoginAs(*m_pFrontEnd, "Ada", "pw-ada"));
    Settle();
    CMetaserverUser const* const pAda = m_pServer->AccessApplication().GetUser(CString("Ada"));
    ASSERT_NE(pAda, nullptr);
    // Whether a keep-alive arrived after the screen's clock moved by the seconds given.
    auto const keepAliveAfter = [this, pAda](double seconds) {
        // The server clock is atomic because the server reads it on another thread; stepping it by
        // 1000 each time gives every probe a unique stamp, so an older last-seen can never match.
        m_nServerNow += 1000;
        int64_t const sent = m_nServerNow;
        m_fNow += seconds;
        Settle();
        return pAda->GetLastSeen() == sent;
    };
    // The numbers trace the interval: 10 s after login nothing leaves, 10.5 s one does; then 9 and
    // 10 s more send nothing and 10.25 s sends one, so a keep-alive leaves after more than 10 and
    // at most 10.25 seconds since the last.
    EXPECT_FALSE(keepAliveAfter(10.0));
    EXPECT_TRUE(keepAliveAfter(0.5));
    EXPECT_FALSE(keepAliveAfter(9.0));
    EXPECT_FALSE(keepAliveAfter(1.0));
    EXPECT_TRUE(keepAliveAfter(0.25));
    // Another view current: the screen's update does not run.
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MAIN_MENU);
    // While another view is current the screen's update does not run, so even 30 s send nothing.
    EXPECT_FALSE(keepAliveAfter(30.0));
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MATCHMAKING);
    // Back on the screen, the time already passed is overdue, so a keep-alive leaves with no
    // further advance.
    EXPECT_TRUE(keepAliveAfter(0.0));
}

TEST_F(metaserver_login, back_logs_out_once_and_a_lost_connection_shows_the_login_window)
{
    Open();
    ASSERT_TRUE(LoginAs(*m_pFrontEnd, "Ada", "pw-ada"));
    Settle();
    // The server reports the user as not connected: the panels go, the login window tells why.
    CNotConnected lost;
    // Executing the command locally stands for the server's notice; Idle lets the screen act on
    // it.
    lost.Execute();
    m_pFrontEnd->Idle();
    EXPECT_EQ(MetaText(Screen().GetLoginResult()), MetaText(KeyString("MS_CONNECTION_LOST")));
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW));
    EXPECT_EQ(Screen().GetChannelHandler(), nullptr);
    EXPECT_EQ(Screen().GetGameList(), nullptr);
    // The panels are freed, but the matchmaking session stays for the next login.
    ASSERT_NE(Screen().GetSession(), nullptr);
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::FAILED_WINDOW));
    Press(*m_pFrontEnd, CMetaserverInterface::FAILED_WINDOW, "OK_Button");
    EXPECT_FALSE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::FAILED_WINDOW));
    EXPECT_TRUE(IsScreenWindowShown(*m_pFrontEnd, CMetaserverInterface::LOGIN_WINDOW));

    // A new login builds the panels afresh; Back sends one logout before the session goes.
    // (The server still counts Ada as logged in: only the client was told otherwise.)
    ASSERT_TRUE(LoginAs(*m_pFrontEnd, "Brann", "pw-brann"));
    ASSERT_EQ(Screen().GetLoginHandler()->GetLoginStatus(), LOGIN_OK);
    ASSERT_NE(Screen().GetChannelHandler(), nullptr);
    Settle();
    ASSERT_NE(m_pServer->AccessApplication().GetUser(CString("Brann")), nullptr);
    // The recorder starts just before Back, so the count below sees only the logout Back sends.
    support::CLogRecorder log;
    Press(*m_pFrontEnd, CMetaserverInterface::MAIN_WINDOW, "Backbutton");
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MULTIPLAYER_MENU);
    EXPECT_EQ(Screen().GetSession(), nullptr);
    EXPECT_NE(Screen().GetLoginHandler(), nullptr);
    // The server drops Brann only after the logout arrives, so this waits on the server's steps.
    EXPECT_TRUE(Until([this] { return m_pServer->AccessApplication().GetUser(CString("Brann")) == nullptr; }));
    Settle();
    EXPECT_EQ(log.Count(metaserverloopback::MATCHMAKING_LOG, "User Brann logged out."), 1);
}
} // namespace

namespace
{
// The matchmaking session tells the server the game's version name only: the game data's checksum and the
// executable's value, which the server cannot know, stay out, so one server serves every data set of a version.
TEST(metaserver_version, the_matchmaking_version_is_the_games_name_without_its_data)
{
    // The data and executable values are set so that the comparison with game below fails only if
    // the version told leaves them out.
    CVersion game(CString("RZ5 v1.3"));
    game.SetDataValue(41234);
    game.SetExecutableValue(7);
    CVersion const told = CMetaserverInterface::MatchmakingVersion(game);
    EXPECT_TRUE(told == CVersion(CString("RZ5 v1.3")));
    // Unequal to the full game version, which shows that CVersion's equality also weighs the data
    // and executable values.
    EXPECT_FALSE(told == game);
}
} // namespace
