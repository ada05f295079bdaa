// The matchmaking server's games and user queries with scripted clients over the loopback interface: announcing,
// listing, joining, leaving and removing games, launching them with their players and ladder rows, finishing them,
// stored games, the change of a game's creator, the ladder's top and user searches, and the refusals of requests that
// do not come from the right user.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/matchmaking/gamepassword.h"
#include "engine/matchmaking/metaservercommands.h"
#include "matchmakerserverfixture.h"
#include "matchmakertestkit.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "support/logrecorder.h"
#include "support/text.h"

using matchmakertestkit::CScriptedClient;
using matchmakertestkit::METASERVER_LOG;
using support::CLogRecorder;
using support::TextOf;

namespace
{
class matchmaker_games : public matchmaker_server
{
protected:
    // The scenarios send many requests from one address within the scripted clock's second.
    CMatchmakerSettings MakeSettings() const override
    {
        CMatchmakerSettings Settings = matchmakertestkit::TestSettings(m_Folder);
        Settings.AccessLimits().m_nRequestBurst = 100000;
        return Settings;
    }
    void SetUp() override
    {
        matchmaker_server::SetUp();
        AddMatchmakerUser(Database(), MakeSettings(), "Cato", "pw-cato");
        m_pA = &Connect();
        m_pB = &Connect();
        m_pC = &Connect();
        ASSERT_EQ(Login(*m_pA, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
        ASSERT_EQ(Login(*m_pB, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
        ASSERT_EQ(Login(*m_pC, "Cato", "pw-cato")->GetResult(), LOGIN_OK);
        // Everything the logins brought has come before the inboxes are emptied.
        for (char const* User : { "Ada", "Brann", "Cato" })
        {
            Fence(User);
            ClientOf(User).Clear();
        }
    }

    // The password of each account of the fixture.
    static char const* PasswordOf(std::string const& User)
    {
        return User == "Ada" ? "pw-ada" : User == "Brann" ? "pw-brann" : "pw-cato";
    }
    CScriptedClient& ClientOf(std::string const& User)
    {
        return User == "Ada" ? *m_pA : User == "Brann" ? *m_pB : *m_pC;
    }

    // Sends the request and waits for the next answer of the class; null when none came.
    template<class TAnswer>
    TAnswer const* Ask(CScriptedClient& Client, CCommand* pRequest)
    {
        size_t const nBefore = Client.Received<TAnswer>().size();
        Client.Send(pRequest);
        if (!Until([&] { return Client.Received<TAnswer>().size() > nBefore; }))
        {
            return nullptr;
        }
        return Client.Received<TAnswer>().back();
    }
    // Everything the client sent so far has been handled: a channel listing asked for last has come back. Requests
    // from one client are handled in the order sent, so an answer to any of them would have come before.
    void Fence(std::string const& User)
    {
        ASSERT_NE(Ask<CSendChannelListing>(ClientOf(User), new CSimpleRequest(SIMPLE_REQUEST_CHANNELS, CString(User),
                                                                              PasswordOf(User))),
                  nullptr);
    }
    // The answers the client received besides channel listings.
    static size_t AnswersBesidesListings(CScriptedClient& Client)
    {
        return Client.Inbox().size() - Client.Received<CSendChannelListing>().size();
    }

    // The user announces and stores a game; its record as confirmed, or null.
    CGameAnnounced const* Announce(std::string const& User, char const* Name, bool bLadder, char const* GamePassword = "")
    {
        CGameInfo const Game(2, 0, 0, Name, CString(User), bLadder, GamePassword, CMetaserverDate());
        return Ask<CGameAnnounced>(ClientOf(User), new CAnnounceGame(Game, CString(User), PasswordOf(User), true));
    }
    void JoinGame(std::string const& User, char const* Creator, bool bJoin)
    {
        ClientOf(User).Send(new CJoinGame(Creator, CString(User), bJoin, "", PasswordOf(User)));
    }
    // The open games as the user's listing shows them.
    std::vector<CGameInfo> OpenGames(std::string const& User)
    {
        CSendGameListing const* const pListing = Ask<CSendGameListing>(
            ClientOf(User), new CSimpleRequest(SIMPLE_REQUEST_GAMES, CString(User), PasswordOf(User)));
        EXPECT_NE(pListing, nullptr);
        if (pListing == nullptr)
        {
            return {};
        }
        EXPECT_EQ(pListing->GetListingType(), CSendGameListing::LISTING_OPEN_GAMES);
        return std::vector<CGameInfo>(pListing->GetGames().begin(), pListing->GetGames().end());
    }
    // The creator launches the game; true when the server answered.
    bool Launch(std::string const& User, int32_t nId, std::string const& State = std::string())
    {
        std::unique_ptr<CBlob> pState;
        if (!State.empty())
        {
            pState = std::make_unique<CBlob>();
            pState->Append(State.data(), static_cast<uint32_t>(State.size()));
        }
        return Ask<CLaunchGame>(ClientOf(User), new CLaunchRequest(nId, std::move(pState), CString(User),
                                                                   PasswordOf(User))) != nullptr;
    }
    void Report(std::string const& User, int32_t nId, uint8_t nStatus, char const* Winner,
                std::vector<char const*> const& Drawers)
    {
        CArray<CString> Names;
        for (char const* Name : Drawers)
        {
            Names.push_back(Name);
        }
        ClientOf(User).Send(new CUpdateGameStatus(nId, nStatus, Winner, Names, CString(User), PasswordOf(User)));
        Fence(User);
    }

    // The first value of the statement's first row, with the parameters bound.
    std::string Field(std::string const& Statement, std::vector<std::string> const& Parameters = {})
    {
        CArray<CString> Bound;
        for (std::string const& Parameter : Parameters)
        {
            Bound.push_back(CString(Parameter));
        }
        return TextOf(Database().Query(CString(Statement), Bound).GetValue(0, 0));
    }
    // The ladder row of the user: started, finnished, won, lost, draw, score.
    std::string LadderRow(uint32_t nUser)
    {
        CQueryResponce const Rows = Database().Query(
            "SELECT started, finnished, won, lost, draw, score FROM tarvosk_ladder WHERE \"user\" = ?",
            CArray<CString>{ CString(nUser) });
        std::string Text;
        for (int32_t nColumn = 0; nColumn < 6 && !Rows.IsEmpty(); ++nColumn)
        {
            Text += (nColumn > 0 ? "," : "") + TextOf(Rows.GetValue(0, nColumn));
        }
        return Text;
    }
    static std::vector<std::string> Names(CArray<CString> const& Players)
    {
        std::vector<std::string> Result;
        for (CString const& Name : Players)
        {
            Result.push_back(TextOf(Name));
        }
        return Result;
    }

    CScriptedClient* m_pA = nullptr;
    CScriptedClient* m_pB = nullptr;
    CScriptedClient* m_pC = nullptr;
};

TEST_F(matchmaker_games, AnnouncedGamesAreListedJoinedLeftAndRemoved)
{
    CLogRecorder Recorder;
    m_pA->Send(new CJoinChannel("GENERAL", 1, "", "Ada", "pw-ada",
                                CRef<TChannelHandlerInterface>(METASERVER_CHANNELHANDLER, CString())));
    ASSERT_TRUE(Until([&] { return Server().GetUser(CString("Ada"))->GetChannel() != nullptr; }));

    CGameAnnounced const* const pAnnounced = Announce("Ada", "Ada's Game", true, "secret");
    ASSERT_NE(pAnnounced, nullptr);
    CGameInfo const& Game = pAnnounced->GetGame();
    int32_t const nId = Game.GetId();
    std::string const Id = std::to_string(nId);
    EXPECT_GT(nId, 0);
    EXPECT_EQ(Game.GetAdress(), 0x0100007Fu);
    EXPECT_EQ(Game.GetGamePort(), 1632u);
    EXPECT_NE(TextOf(Game.GetCreatedOnString()), "0-00-00 00:00");
    EXPECT_EQ(Names(Game.GetPlayers()), std::vector<std::string>{ "Ada" });
    // Only the hash, salted with the id, is kept and listed.
    EXPECT_EQ(Game.GetPassword(), gamepassword::Hash("secret", nId));
    EXPECT_EQ(Field("SELECT password FROM created_tarvosk_games WHERE id = ?", { Id }), TextOf(Game.GetPassword()));
    EXPECT_EQ(Field("SELECT status FROM created_tarvosk_games WHERE id = ?", { Id }), "created");
    EXPECT_EQ(Field("SELECT ladder FROM created_tarvosk_games WHERE id = ?", { Id }), "1");
    EXPECT_EQ(Field("SELECT type FROM created_tarvosk_games WHERE id = ?", { Id }), "TARVOSK_NORMAL");
    EXPECT_EQ(Field("SELECT createdon FROM created_tarvosk_games WHERE id = ?", { Id }),
              TextOf(Game.GetCreatedOnString()));
    // The creator left her channel for the game.
    EXPECT_EQ(Server().GetUser(CString("Ada"))->GetChannel(), nullptr);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Ada creates game Ada's Game with id " + Id), 1);

    // Brann lists it; the typed password opens it, another does not.
    std::vector<CGameInfo> Listed = OpenGames("Brann");
    ASSERT_EQ(Listed.size(), 1u);
    EXPECT_EQ(TextOf(Listed[0].GetCreator()), "Ada");
    EXPECT_EQ(Listed[0].GetId(), nId);
    EXPECT_TRUE(gamepassword::Opens("secret", nId, Listed[0].GetPassword()));
    EXPECT_FALSE(gamepassword::Opens("Secret", nId, Listed[0].GetPassword()));

    // Joining twice lists the name twice; one leave takes one.
    JoinGame("Brann", "Ada", true);
    JoinGame("Brann", "Ada", true);
    Fence("Brann");
    JoinGame("Cato", "Ada", true);
    Fence("Cato");
    EXPECT_EQ(Names(Server().GetGame(CString("Ada"))->GetPlayers()),
              (std::vector<std::string>{ "Ada", "Brann", "Brann", "Cato" }));
    JoinGame("Brann", "Ada", false);
    JoinGame("Cato", "Nobody", true);
    Fence("Brann");
    Fence("Cato");
    EXPECT_EQ(Names(OpenGames("Cato")[0].GetPlayers()), (std::vector<std::string>{ "Ada", "Brann", "Cato" }));
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Warning: Atempt to join non-existant game Nobody"), 1);

    // The creator's own leave marks the game but leaves it listed.
    JoinGame("Ada", "Ada", false);
    Fence("Ada");
    ASSERT_NE(Server().GetGame(CString("Ada")), nullptr);
    EXPECT_TRUE(Server().GetGame(CString("Ada"))->IsToBeRemoved());
    EXPECT_EQ(OpenGames("Brann").size(), 1u);

    // Another user's removal is refused; a key that names no game is logged.
    m_pB->Send(new CRemoveGame("Ada", "Brann", "pw-brann"));
    m_pB->Send(new CRemoveGame("Nobody", "Brann", "pw-brann"));
    Fence("Brann");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Removal of the game of Ada by Brann refused"), 1);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Warning: Tried to remove non existand game Nobody"), 1);
    EXPECT_EQ(Server().GetGameCount(), 1);

    // The creator removes it: gone from the listing, its row still "created" deleted.
    m_pA->Send(new CRemoveGame("Ada", "Ada", "pw-ada"));
    Fence("Ada");
    EXPECT_EQ(Server().GetGameCount(), 0);
    EXPECT_TRUE(OpenGames("Brann").empty());
    EXPECT_EQ(Field("SELECT COUNT(*) FROM created_tarvosk_games"), "0");
}

TEST_F(matchmaker_games, ASecondAnnouncementReplacesTheFirstAndOpenGamesHaveNoPassword)
{
    CMatchmakerSettings Settings = MakeSettings();
    Settings.SetHostedGamePort(4000);
    Open(Settings);
    AddMatchmakerUser(Database(), Settings, "Cato", "pw-cato");
    m_pA = &Connect();
    m_pB = &Connect();
    m_pC = &Connect();
    ASSERT_EQ(Login(*m_pA, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
    ASSERT_EQ(Login(*m_pB, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
    Fence("Brann");
    m_pB->Clear();

    CGameAnnounced const* const pFirst = Announce("Ada", "First", false, "x");
    ASSERT_NE(pFirst, nullptr);
    int32_t const nFirst = pFirst->GetGame().GetId();
    CGameAnnounced const* const pSecond = Announce("Ada", "Second", false);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_GT(pSecond->GetGame().GetId(), nFirst);
    EXPECT_EQ(pSecond->GetGame().GetGamePort(), 4000u);
    std::vector<CGameInfo> const Listed = OpenGames("Brann");
    ASSERT_EQ(Listed.size(), 1u);
    EXPECT_EQ(TextOf(Listed[0].GetName()), "Second");
    EXPECT_EQ(TextOf(Listed[0].GetPassword()), "");
    EXPECT_FALSE(Listed[0].IsLadder());
    // The first game's row stays.
    EXPECT_EQ(Field("SELECT name FROM created_tarvosk_games WHERE id = ?", { std::to_string(nFirst) }), "First");
    EXPECT_EQ(Field("SELECT password FROM created_tarvosk_games WHERE name = 'Second'"), "");

    // Without the store flag: listed with the sender's id and no row, and nothing answered.
    CGameInfo Unstored(2, 0, 0, "Unstored", "Brann", false, "pw", CMetaserverDate());
    Unstored.SetId(77);
    Unstored.AddPlayer("Mallory");
    size_t const nBefore = AnswersBesidesListings(*m_pB);
    m_pB->Send(new CAnnounceGame(Unstored, "Brann", "pw-brann", false));
    Fence("Brann");
    EXPECT_EQ(AnswersBesidesListings(*m_pB), nBefore);
    CGameInfo const* const pListed = Server().GetGame(CString("Brann"));
    ASSERT_NE(pListed, nullptr);
    EXPECT_EQ(pListed->GetId(), 77);
    EXPECT_EQ(pListed->GetPassword(), gamepassword::Hash("pw", 77));
    // The players the sender put in do not count: the creator is the first.
    EXPECT_EQ(Names(pListed->GetPlayers()), std::vector<std::string>{ "Brann" });
    EXPECT_EQ(Field("SELECT COUNT(*) FROM created_tarvosk_games WHERE creator = 'Brann'"), "0");
}

TEST_F(matchmaker_games, AnnouncementsThatAreRefusedOrFailListNothing)
{
    CLogRecorder Recorder;
    // Another user's name as the creator.
    CGameInfo const Forged(2, 0, 0, "Forged", "Ada", false, "", CMetaserverDate());
    m_pB->Send(new CAnnounceGame(Forged, "Brann", "pw-brann", true));
    // Ada's credentials from Brann's peer.
    m_pB->Send(new CAnnounceGame(Forged, "Ada", "pw-ada", true));
    Fence("Brann");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Game of Ada announced by Brann refused"), 1);
    EXPECT_EQ(m_pB->Received<CNotConnected>().size(), 1u);
    EXPECT_TRUE(m_pB->Received<CGameAnnounced>().empty());
    EXPECT_EQ(Server().GetGameCount(), 0);

    // The table of created games cannot be written: logged, no answer, nothing listed.
    Database().Query("DROP TABLE created_tarvosk_games");
    CGameInfo const Game(2, 0, 0, "Lost", "Ada", false, "", CMetaserverDate());
    m_pA->Send(new CAnnounceGame(Game, "Ada", "pw-ada", true));
    Fence("Ada");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Failed to store the game Lost of Ada, game not announced"), 1);
    EXPECT_EQ(AnswersBesidesListings(*m_pA), 0u);
    EXPECT_EQ(Server().GetGameCount(), 0);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "creates game"), 0);
}

TEST_F(matchmaker_games, LaunchingRecordsThePlayersAndCountsLadderStarts)
{
    CLogRecorder Recorder;
    CGameAnnounced const* const pAnnounced = Announce("Ada", "Ladder", true);
    ASSERT_NE(pAnnounced, nullptr);
    int32_t const nId = pAnnounced->GetGame().GetId();
    std::string const Id = std::to_string(nId);
    JoinGame("Brann", "Ada", true);
    JoinGame("Brann", "Ada", true);
    Fence("Brann");

    // Neither another user nor a sender from another peer launches it.
    m_pB->Send(new CLaunchRequest(nId, nullptr, "Brann", "pw-brann"));
    m_pB->Send(new CLaunchRequest(nId, nullptr, "Ada", "pw-ada"));
    Fence("Brann");
    EXPECT_TRUE(m_pB->Received<CLaunchGame>().empty());
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Launch of game " + Id + " refused: Brann is not its creator"), 1);
    EXPECT_EQ(Field("SELECT status FROM created_tarvosk_games WHERE id = ?", { Id }), "created");

    // Cato lists a game of his own under the same id: it plays no part in Ada's launch.
    CGameInfo Copycat(2, 0, 0, "Copycat", "Cato", true, "", CMetaserverDate());
    Copycat.SetId(nId);
    m_pC->Send(new CAnnounceGame(Copycat, "Cato", "pw-cato", false));
    Fence("Cato");

    // The first launch: the state stored, "RUNNING_LOBBY", each player once, new ladder rows.
    std::string const State(3000, 'q');
    ASSERT_TRUE(Launch("Ada", nId, State));
    EXPECT_EQ(Field("SELECT status FROM created_tarvosk_games WHERE id = ?", { Id }), "RUNNING_LOBBY");
    EXPECT_EQ(Field("SELECT COUNT(*) FROM users_in_tarvoskgames WHERE game = ?", { Id }), "2");
    EXPECT_EQ(Field("SELECT COUNT(*) FROM users_in_tarvoskgames WHERE \"user\" = 3"), "0");
    EXPECT_EQ(LadderRow(1), "1,0,0,0,0,1000");
    EXPECT_EQ(LadderRow(2), "1,0,0,0,0,1000");
    CBlob Stored;
    Stored.AppendBase64(CString(Field("SELECT games FROM tarvosk_stored_games WHERE id = ?", { Id })));
    CBlob Unpacked;
    ASSERT_TRUE(CZip::DeCompress(&Stored, &Unpacked));
    EXPECT_EQ(std::string(Unpacked.GetData(), Unpacked.GetSize()), State);
    // The game stays listed.
    ASSERT_NE(Server().GetGame(CString("Ada")), nullptr);
    EXPECT_EQ(Server().GetGame(CString("Ada"))->GetId(), nId);

    // The second launch without a state: started 2, the players written anew, the stored state kept.
    ASSERT_TRUE(Launch("Ada", nId));
    EXPECT_EQ(LadderRow(1), "2,0,0,0,0,1000");
    EXPECT_EQ(LadderRow(2), "2,0,0,0,0,1000");
    EXPECT_EQ(Field("SELECT COUNT(*) FROM users_in_tarvoskgames WHERE game = ?", { Id }), "2");
    EXPECT_EQ(Field("SELECT COUNT(*) FROM tarvosk_stored_games"), "1");

    // A game that is not a ladder game records its players and touches no ladder row.
    CGameAnnounced const* const pPlain = Announce("Cato", "Plain", false);
    ASSERT_NE(pPlain, nullptr);
    JoinGame("Brann", "Cato", true);
    Fence("Brann");
    ASSERT_TRUE(Launch("Cato", pPlain->GetGame().GetId()));
    EXPECT_EQ(Field("SELECT COUNT(*) FROM users_in_tarvoskgames WHERE game = ?", { std::to_string(pPlain->GetGame().GetId()) }),
              "2");
    EXPECT_EQ(LadderRow(2), "2,0,0,0,0,1000");
    EXPECT_EQ(LadderRow(3), "");
}

TEST_F(matchmaker_games, AnotherGamesLaunchCountsStartsAndJoinsAndUnlistsTheGame)
{
    CMatchmakerSettings Settings = MakeSettings();
    Settings.AccessConfiguration().SetGame("skirmish");
    Open(Settings);
    m_pA = &Connect();
    m_pB = &Connect();
    m_pC = &Connect();
    ASSERT_EQ(Login(*m_pA, "Ada", "pw-ada")->GetResult(), LOGIN_OK);
    ASSERT_EQ(Login(*m_pB, "Brann", "pw-brann")->GetResult(), LOGIN_OK);
    CGameAnnounced const* const pAnnounced = Announce("Ada", "Skirmish", false, "pw");
    ASSERT_NE(pAnnounced, nullptr);
    std::string const Id = std::to_string(pAnnounced->GetGame().GetId());
    EXPECT_EQ(Field("SELECT password FROM created_skirmish_games WHERE id = ?", { Id }),
              TextOf(gamepassword::Hash("pw", pAnnounced->GetGame().GetId())));
    JoinGame("Brann", "Ada", true);
    Fence("Brann");
    ASSERT_TRUE(Launch("Ada", pAnnounced->GetGame().GetId()));
    EXPECT_EQ(Field("SELECT status FROM created_skirmish_games WHERE id = ?", { Id }), "RUNNING");
    EXPECT_EQ(Field("SELECT started_games FROM skirmish_users WHERE username = 'Ada'"), "1");
    EXPECT_EQ(Field("SELECT joined_games FROM skirmish_users WHERE username = 'Ada'"), "0");
    EXPECT_EQ(Field("SELECT joined_games FROM skirmish_users WHERE username = 'Brann'"), "1");
    EXPECT_EQ(Server().GetGameCount(), 0);
    EXPECT_EQ(Field("SELECT COUNT(*) FROM users_in_tarvoskgames"), "0");
}

class matchmaker_launched : public matchmaker_games
{
protected:
    // Ada's ladder game, launched with Brann and Cato.
    void SetUp() override
    {
        matchmaker_games::SetUp();
        CGameAnnounced const* const pAnnounced = Announce("Ada", "Ladder", true);
        ASSERT_NE(pAnnounced, nullptr);
        m_nGame = pAnnounced->GetGame().GetId();
        JoinGame("Brann", "Ada", true);
        JoinGame("Cato", "Ada", true);
        Fence("Brann");
        Fence("Cato");
        ASSERT_TRUE(Launch("Ada", m_nGame, "saved state"));
    }
    std::string Status() { return Field("SELECT status FROM created_tarvosk_games WHERE id = ?", { std::to_string(m_nGame) }); }

    int32_t m_nGame = 0;
};

TEST_F(matchmaker_launched, FinishedGamesUpdateTheLadderOnce)
{
    CLogRecorder Recorder;
    // A status outside 0 to 5 stores nothing; another user's report is refused.
    Report("Ada", m_nGame, 9, "", {});
    Report("Brann", m_nGame, 2, "Brann", {});
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Failed to store game. Gamewithout proper status. ID: " + std::to_string(m_nGame)),
              1);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Status of game " + std::to_string(m_nGame) + " refused: Brann"), 1);
    EXPECT_EQ(Status(), "RUNNING_LOBBY");
    EXPECT_EQ(LadderRow(2), "1,0,0,0,0,1000");

    // A saved game: the row and the listed game take the status; no ladder row changes.
    Report("Ada", m_nGame, CGameInfo::GAMESTATUS_SAVED, "", {});
    EXPECT_EQ(Status(), "SAVED");
    EXPECT_EQ(Server().GetGame(CString("Ada"))->GetStatus(), CGameInfo::GAMESTATUS_SAVED);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Calculator: Creating calculator"), 0);

    // A draw between Ada and Brann, Brann named twice; Cato, neither winner nor drawer, lost.
    Report("Ada", m_nGame, CGameInfo::GAMESTATUS_FINNISHED, "", { "Ada", "Brann", "Brann" });
    EXPECT_EQ(Status(), "FINNISHED");
    EXPECT_EQ(LadderRow(1), "1,1,0,0,1,1000");
    EXPECT_EQ(LadderRow(2), "1,1,0,0,2,1000");
    EXPECT_EQ(LadderRow(3), "1,1,0,1,0,1000");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Calculator: Creating calculator. Winner is 4294967295"), 1);
    // The loop ran it: Cato lost, Ada and Brann twice drew.
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "winner 4294967295 with 1 losers and 3 drawers calculated"), 1);

    // The same end reported again counts nothing.
    Report("Ada", m_nGame, CGameInfo::GAMESTATUS_FINNISHED, "Ada", {});
    EXPECT_EQ(LadderRow(1), "1,1,0,0,1,1000");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Calculator: Creating calculator"), 1);
}

TEST_F(matchmaker_launched, AWinnerWinsAndEveryOtherPlayerLoses)
{
    CLogRecorder Recorder;
    Report("Ada", m_nGame, CGameInfo::GAMESTATUS_FINNISHED, "Cato", {});
    EXPECT_EQ(LadderRow(1), "1,1,0,1,0,1000");
    EXPECT_EQ(LadderRow(2), "1,1,0,1,0,1000");
    EXPECT_EQ(LadderRow(3), "1,1,1,0,0,1000");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Calculator: Creating calculator. Winner is 3"), 1);
    // Players without ladder rows: the statements change no row.
    Database().Query("DELETE FROM tarvosk_ladder");
    CGameAnnounced const* const pNext = Announce("Ada", "Next", false);
    ASSERT_NE(pNext, nullptr);
    ASSERT_TRUE(Launch("Ada", pNext->GetGame().GetId()));
    Report("Ada", pNext->GetGame().GetId(), CGameInfo::GAMESTATUS_FINNISHED, "Ada", {});
    EXPECT_EQ(Field("SELECT COUNT(*) FROM tarvosk_ladder"), "0");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Calculator: Creating calculator. Winner is 1"), 1);
}

TEST_F(matchmaker_launched, StoredGamesGoToTheirPlayersAndCreatorsOnly)
{
    CLogRecorder Recorder;
    CGameInfo Asked;
    Asked.SetId(m_nGame);
    // The creator gets it to start it again, a player to look at it.
    CStartOwn const* const pOwn = Ask<CStartOwn>(*m_pA, new CReqestStartOwn(Asked, "Ada", "pw-ada"));
    ASSERT_NE(pOwn, nullptr);
    ASSERT_NE(pOwn->GetGame().GetGame(), nullptr);
    CBlob Unpacked;
    ASSERT_TRUE(CZip::DeCompress(pOwn->GetGame().GetGame(), &Unpacked));
    EXPECT_EQ(std::string(Unpacked.GetData(), Unpacked.GetSize()), "saved state");
    EXPECT_EQ(pOwn->GetGame().GetId(), m_nGame);
    CSendGame const* const pSent = Ask<CSendGame>(*m_pB, new CRequestGame(Asked, "Brann", "pw-brann"));
    ASSERT_NE(pSent, nullptr);
    ASSERT_NE(pSent->GetGame().GetGame(), nullptr);
    EXPECT_EQ(pSent->GetGame().GetGame()->GetSize(), pOwn->GetGame().GetGame()->GetSize());

    // The creator stores a new state; a player who is not the creator may not.
    auto const State = [](char const* Text) {
        auto pBlob = std::make_unique<CBlob>();
        pBlob->Append(Text, static_cast<uint32_t>(std::string(Text).size()));
        return pBlob;
    };
    m_pB->Send(new CUpdateGame(m_nGame, State("brann's"), "Brann", "pw-brann"));
    Fence("Brann");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Update of game " + std::to_string(m_nGame) + " refused: Brann"), 1);
    m_pA->Send(new CUpdateGame(m_nGame, State("later"), "Ada", "pw-ada"));
    Fence("Ada");
    EXPECT_EQ(Field("SELECT games FROM tarvosk_stored_games WHERE id = ?", { std::to_string(m_nGame) }),
              TextOf(State("later")->GetBase64()));

    // Someone who does not play it gets nothing; nor does anyone for an id that names no game.
    m_pC->Send(new CRequestGame(Asked, "Cato", "pw-cato"));
    Fence("Cato");
    EXPECT_EQ(m_pC->Received<CSendGame>().size(), 1u) << "Cato plays this game";
    Database().Query("DELETE FROM users_in_tarvoskgames WHERE \"user\" = 3");
    m_pC->Send(new CRequestGame(Asked, "Cato", "pw-cato"));
    CGameInfo Unknown;
    Unknown.SetId(-5);
    m_pA->Send(new CReqestStartOwn(Unknown, "Ada", "pw-ada"));
    Fence("Cato");
    Fence("Ada");
    EXPECT_EQ(m_pC->Received<CSendGame>().size(), 1u);
    EXPECT_EQ(m_pA->Received<CStartOwn>().size(), 1u);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "refused to Cato: not one of its players"), 1);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Stored game -5 refused to Ada"), 1);

    // A game without a stored state, and one whose stored text is damaged, come with an empty state.
    CGameAnnounced const* const pNew = Announce("Brann", "Unsaved", false);
    ASSERT_NE(pNew, nullptr);
    Asked.SetId(pNew->GetGame().GetId());
    CStartOwn const* const pEmpty = Ask<CStartOwn>(*m_pB, new CReqestStartOwn(Asked, "Brann", "pw-brann"));
    ASSERT_NE(pEmpty, nullptr);
    ASSERT_NE(pEmpty->GetGame().GetGame(), nullptr);
    EXPECT_EQ(pEmpty->GetGame().GetGame()->GetSize(), 0u);
    Database().Query("UPDATE tarvosk_stored_games SET games = '@@not base64'");
    Asked.SetId(m_nGame);
    CStartOwn const* const pDamaged = Ask<CStartOwn>(*m_pA, new CReqestStartOwn(Asked, "Ada", "pw-ada"));
    ASSERT_NE(pDamaged, nullptr);
    EXPECT_EQ(pDamaged->GetGame().GetGame()->GetSize(), 0u);
}

TEST_F(matchmaker_launched, AGameGoesToAPlayerOrThroughStaff)
{
    CLogRecorder Recorder;
    std::string const Id = std::to_string(m_nGame);
    auto const Creator = [&] { return Field("SELECT creator FROM created_tarvosk_games WHERE id = ?", { Id }); };
    AddMatchmakerUser(Database(), MakeSettings(), "Dara", "pw-dara");
    // To a player of the game: any logged-in sender.
    m_pC->Send(new CChangeOwner(static_cast<uint32_t>(m_nGame), "Brann", "Cato", "pw-cato"));
    Fence("Cato");
    EXPECT_EQ(Creator(), "Brann");
    // To a user who does not play it: refused for a plain sender.
    m_pC->Send(new CChangeOwner(static_cast<uint32_t>(m_nGame), "Dara", "Cato", "pw-cato"));
    Fence("Cato");
    EXPECT_EQ(Creator(), "Brann");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Change of the creator of game " + Id + " to Dara by Cato refused"), 1);
    // To a staff member, or by one.
    Database().Query("UPDATE users SET type = 'veltrix' WHERE username = 'Dara'");
    m_pC->Send(new CChangeOwner(static_cast<uint32_t>(m_nGame), "Dara", "Cato", "pw-cato"));
    Fence("Cato");
    EXPECT_EQ(Creator(), "Dara");
    Server().GetUser(CString("Cato"))->SetUserType(META_USER_STAFF);
    Database().Query("UPDATE users SET type = 'normal' WHERE username = 'Dara'");
    m_pC->Send(new CChangeOwner(static_cast<uint32_t>(m_nGame), "Cato", "Cato", "pw-cato"));
    Fence("Cato");
    EXPECT_EQ(Creator(), "Cato");
    // A new owner without an account changes nothing; a sender who is not logged in is refused.
    m_pC->Send(new CChangeOwner(static_cast<uint32_t>(m_nGame), "Nobody", "Cato", "pw-cato"));
    m_pC->Send(new CChangeOwner(static_cast<uint32_t>(m_nGame), "Ada", "Dara", "pw-dara"));
    Fence("Cato");
    EXPECT_EQ(Creator(), "Cato");
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Change of the creator of game " + Id + " refused: the sender is not logged in"),
              1);
    // The listed game keeps its creator.
    EXPECT_NE(Server().GetGame(CString("Ada")), nullptr);
}

TEST_F(matchmaker_launched, OwnGamesGamesPlayedAndAUsersGames)
{
    // Ada's games: the launched one, two more rows; her saved ones and finished tournaments are her own games.
    CGameAnnounced const* const pSecond = Announce("Ada", "Second", false);
    ASSERT_NE(pSecond, nullptr);
    CGameAnnounced const* const pThird = Announce("Ada", "Third", false);
    ASSERT_NE(pThird, nullptr);
    Database().Query("UPDATE created_tarvosk_games SET status = 'SAVED' WHERE name = 'Second'");
    Database().Query("UPDATE created_tarvosk_games SET status = 'FINNISHED', type = 'TARVOSK_TOURNY' WHERE name = 'Ladder'");
    CSendGameListing const* pOwn =
        Ask<CSendGameListing>(*m_pA, new CSimpleRequest(SIMPLE_REQUEST_OWN_GAMES, "Ada", "pw-ada"));
    ASSERT_NE(pOwn, nullptr);
    EXPECT_EQ(pOwn->GetListingType(), CSendGameListing::LISTING_OWN_GAMES);
    ASSERT_EQ(pOwn->GetGames().size(), 2u);
    EXPECT_EQ(TextOf(pOwn->GetGames()[0].GetName()), "Second");
    EXPECT_EQ(pOwn->GetGames()[0].GetStatus(), CGameInfo::GAMESTATUS_SAVED);
    EXPECT_EQ(TextOf(pOwn->GetGames()[1].GetName()), "Ladder");
    EXPECT_EQ(pOwn->GetGames()[1].GetStatus(), CGameInfo::GAMESTATUS_FINNISHED);
    EXPECT_EQ(pOwn->GetGames()[1].GetType(), CGameInfo::GAMETYPE_TOURNAMENT);
    EXPECT_TRUE(pOwn->GetGames()[1].IsLadder());

    // The games Brann plays that are still listed: Ada's newest game replaced the launched one, so none; once the
    // newest is the one he plays, it.
    CSendGameListing const* pPlayed =
        Ask<CSendGameListing>(*m_pB, new CSimpleRequest(SIMPLE_REQUEST_USERS_GAMES, "Brann", "pw-brann"));
    ASSERT_NE(pPlayed, nullptr);
    EXPECT_TRUE(pPlayed->GetGames().empty());
    JoinGame("Brann", "Ada", true);
    Fence("Brann");
    ASSERT_TRUE(Launch("Ada", pThird->GetGame().GetId()));
    pPlayed = Ask<CSendGameListing>(*m_pB, new CSimpleRequest(SIMPLE_REQUEST_USERS_GAMES, "Brann", "pw-brann"));
    ASSERT_NE(pPlayed, nullptr);
    ASSERT_EQ(pPlayed->GetGames().size(), 1u);
    EXPECT_EQ(TextOf(pPlayed->GetGames()[0].GetName()), "Third");
    EXPECT_EQ(Names(pPlayed->GetGames()[0].GetPlayers()), (std::vector<std::string>{ "Ada", "Brann" }));

    // Any user's created games, latest first, with the status of each row.
    CSendGameListing const* const pUsers =
        Ask<CSendGameListing>(*m_pC, new CRequestUsersGames("Ada", "Cato", "pw-cato"));
    ASSERT_NE(pUsers, nullptr);
    EXPECT_EQ(pUsers->GetListingType(), CSendGameListing::LISTING_USERS_GAMES);
    std::vector<std::string> Rows;
    for (CGameInfo const& Game : pUsers->GetGames())
    {
        Rows.push_back(TextOf(Game.GetName()) + "/" + std::to_string(Game.GetStatus()));
    }
    EXPECT_EQ(Rows, (std::vector<std::string>{ "Third/0", "Second/3", "Ladder/2" }));
    // A user without games: nothing.
    m_pC->Send(new CRequestUsersGames("Nobody", "Cato", "pw-cato"));
    Fence("Cato");
    EXPECT_EQ(m_pC->Received<CSendGameListing>().size(), 1u);
}

TEST_F(matchmaker_games, RequestsFromTheWrongPeerOrUserGetNothing)
{
    CLogRecorder Recorder;
    CGameAnnounced const* const pAnnounced = Announce("Ada", "Guarded", true);
    ASSERT_NE(pAnnounced, nullptr);
    int32_t const nId = pAnnounced->GetGame().GetId();
    ASSERT_TRUE(Launch("Ada", nId, "state"));
    std::string const Before = Field("SELECT games FROM tarvosk_stored_games WHERE id = ?", { std::to_string(nId) });
    CGameInfo Asked;
    Asked.SetId(nId);
    // Each request with Ada's name and password, sent from Brann's peer: notconnected, and nothing else.
    std::vector<CCommand*> const Requests = {
        new CLaunchRequest(nId, nullptr, "Ada", "pw-ada"),
        new CRequestGame(Asked, "Ada", "pw-ada"),
        new CReqestStartOwn(Asked, "Ada", "pw-ada"),
        new CRequestUsersGames("Ada", "Ada", "pw-ada"),
        new CChangeOwner(static_cast<uint32_t>(nId), "Brann", "Ada", "pw-ada"),
        new CUpdateGame(nId, nullptr, "Ada", "pw-ada"),
        new CUpdateGameStatus(nId, CGameInfo::GAMESTATUS_FINNISHED, "Brann", CArray<CString>(), "Ada", "pw-ada"),
        new CSimpleRequest(SIMPLE_REQUEST_LADDER, "Ada", "pw-ada"),
        new CRemoveGame("Ada", "Ada", "pw-ada"),
        new CJoinGame("Ada", "Ada", false, "", "pw-ada"),
    };
    for (CCommand* pRequest : Requests)
    {
        m_pB->Send(pRequest);
    }
    Fence("Brann");
    EXPECT_EQ(m_pB->Received<CNotConnected>().size(), Requests.size());
    EXPECT_EQ(AnswersBesidesListings(*m_pB), Requests.size());
    EXPECT_EQ(Field("SELECT games FROM tarvosk_stored_games WHERE id = ?", { std::to_string(nId) }), Before);
    EXPECT_EQ(Field("SELECT creator FROM created_tarvosk_games WHERE id = ?", { std::to_string(nId) }), "Ada");
    EXPECT_EQ(Field("SELECT status FROM created_tarvosk_games WHERE id = ?", { std::to_string(nId) }), "RUNNING_LOBBY");
    EXPECT_EQ(Server().GetPendingCalculations(), 0);
    EXPECT_FALSE(Server().GetGame(CString("Ada"))->IsToBeRemoved());
    // A name that is not logged in at all: dropped without an answer.
    m_pB->Clear();
    m_pB->Send(new CLaunchRequest(nId, nullptr, "Nobody", "x"));
    m_pB->Send(new CRequestGame(Asked, "Nobody", "x"));
    Fence("Brann");
    EXPECT_EQ(AnswersBesidesListings(*m_pB), 0u);
}

TEST_F(matchmaker_games, HostileRequestsChangeNothingAndCrashNothing)
{
    CLogRecorder Recorder;
    std::string const Long(254, 'z');
    std::string const Coloured = "\xA7Y" + std::string(250, 'w') + "\xA7W";
    // Names at the length limit, with colour codes: announced, listed and joined as they are.
    CGameAnnounced const* const pAnnounced = Announce("Ada", Coloured.c_str(), false, Long.c_str());
    ASSERT_NE(pAnnounced, nullptr);
    int32_t const nId = pAnnounced->GetGame().GetId();
    EXPECT_EQ(TextOf(pAnnounced->GetGame().GetName()), Coloured);
    EXPECT_TRUE(gamepassword::Opens(CString(Long), nId, pAnnounced->GetGame().GetPassword()));
    // Every byte is stored as it came, on either database.
    EXPECT_EQ(Field("SELECT name FROM created_tarvosk_games WHERE id = ?", { std::to_string(nId) }), Coloured);
    m_pB->Send(new CJoinGame(CString(Long), "Brann", true, CString(Long), "pw-brann"));
    m_pB->Send(new CRemoveGame(CString(Long), "Brann", "pw-brann"));
    m_pB->Send(new CChangeOwner(static_cast<uint32_t>(nId), CString(Long), "Brann", "pw-brann"));
    m_pB->Send(new CFindUser(CString(Long), 1, "Brann", "pw-brann"));
    m_pB->Send(new CRequestUsersGames(CString(Long), "Brann", "pw-brann"));
    // Unknown ids and kinds.
    CGameInfo Unknown;
    Unknown.SetId(2147483647);
    m_pB->Send(new CRequestGame(Unknown, "Brann", "pw-brann"));
    m_pB->Send(new CLaunchRequest(-1, nullptr, "Brann", "pw-brann"));
    m_pB->Send(new CUpdateGameStatus(2147483647, 2, CString(Long), CArray<CString>{ CString(Long) }, "Brann", "pw-brann"));
    m_pB->Send(new CChangeOwner(4294967295u, "Brann", "Brann", "pw-brann"));
    m_pB->Send(new CSimpleRequest(7, "Brann", "pw-brann"));
    m_pB->Send(new CSimpleRequest(-2147483647 - 1, "Brann", "pw-brann"));
    m_pB->Send(new CFindUser("Ada", 200, "Brann", "pw-brann"));
    // Answers of the server sent to it: read, and handed to no receiver there.
    m_pB->Send(new CGameAnnounced(pAnnounced->GetGame(), 0, 0));
    m_pB->Send(new CSendGameListing(0, 0, CArray<CGameInfo>{ pAnnounced->GetGame() }, 1));
    m_pB->Send(new CLaunchGame(0, 0));
    m_pB->Send(new CStartOwn(pAnnounced->GetGame(), 0, 0));
    Fence("Brann");
    // Only the searches were answered: the long name is nobody, and a source of no kind finds nobody.
    ASSERT_EQ(m_pB->Received<CFindUserResponce>().size(), 2u);
    EXPECT_EQ(TextOf(m_pB->Received<CFindUserResponce>()[0]->GetUser().GetName()), "");
    EXPECT_EQ(TextOf(m_pB->Received<CFindUserResponce>()[1]->GetUser().GetName()), "");
    EXPECT_EQ(m_pB->Received<CFindUserResponce>()[1]->GetSource(), 200);
    EXPECT_EQ(AnswersBesidesListings(*m_pB), 2u);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Warning: Atempt to join non-existant game " + Long), 1);
    EXPECT_EQ(Server().GetGameCount(), 1);
    EXPECT_EQ(Names(Server().GetGame(CString("Ada"))->GetPlayers()), std::vector<std::string>{ "Ada" });
    EXPECT_EQ(Field("SELECT COUNT(*) FROM created_tarvosk_games WHERE creator = 'Ada' AND status = 'created'"), "1");
    EXPECT_EQ(Field("SELECT COUNT(*) FROM tarvosk_ladder"), "0");

    // A game holds 32 names at most, however often a user joins.
    for (int i = 0; i < 40; ++i)
    {
        JoinGame("Brann", "Ada", true);
    }
    Fence("Brann");
    EXPECT_EQ(Server().GetGame(CString("Ada"))->GetPlayers().size(), 32u);
    EXPECT_EQ(Recorder.Count(METASERVER_LOG, "Join of Brann refused: the game of Ada holds 32 players"), 9);
}

// User queries and the ladder

class matchmaker_ladder : public matchmaker_games
{
protected:
    // 25 accounts with ladder rows: "p01" .. "p25", scores 1250 down to 1010 by ten, with "p05" and "p06" both at
    // 1205; Ada and Brann have no ladder row.
    void SetUp() override
    {
        matchmaker_games::SetUp();
        for (int i = 1; i <= 25; ++i)
        {
            char Name[8];
            std::snprintf(Name, sizeof(Name), "p%02d", i);
            Database().Query("INSERT INTO users (username, password) VALUES (?, '')", CArray<CString>{ Name });
            int const nScore = i == 5 || i == 6 ? 1205 : 1260 - 10 * i;
            Database().Query("INSERT INTO tarvosk_ladder (\"user\", started, finnished, won, lost, draw, score) SELECT id, "
                             "?, 3, 2, 1, 0, ? FROM users WHERE username = ?",
                             CArray<CString>{ CString(i), CString(nScore), Name });
        }
    }
    CMetaserverUserInfo Find(char const* Name, uint8_t nSource)
    {
        CFindUserResponce const* const pFound =
            Ask<CFindUserResponce>(*m_pA, new CFindUser(Name, nSource, "Ada", "pw-ada"));
        EXPECT_NE(pFound, nullptr);
        if (pFound == nullptr)
        {
            return CMetaserverUserInfo();
        }
        EXPECT_EQ(pFound->GetSource(), nSource);
        return pFound->GetUser();
    }
};

TEST_F(matchmaker_ladder, TheTopTwentyWithRanksByPlace)
{
    CSendUserListing const* const pLadder =
        Ask<CSendUserListing>(*m_pB, new CSimpleRequest(SIMPLE_REQUEST_LADDER, "Brann", "pw-brann"));
    ASSERT_NE(pLadder, nullptr);
    EXPECT_EQ(pLadder->GetTarget(), CSendUserListing::TARGET_LADDER);
    ASSERT_EQ(pLadder->GetUsers().size(), 20u);
    int32_t nPrevious = 1000000;
    for (size_t i = 0; i < pLadder->GetUsers().size(); ++i)
    {
        CMetaserverUserInfo const& User = pLadder->GetUsers()[i];
        EXPECT_EQ(User.GetRank(), static_cast<int32_t>(i) + 1);
        EXPECT_LE(User.GetScore(), nPrevious);
        nPrevious = User.GetScore();
    }
    CMetaserverUserInfo const& Top = pLadder->GetUsers()[0];
    EXPECT_EQ(TextOf(Top.GetName()), "p01");
    EXPECT_EQ(Top.GetScore(), 1250);
    EXPECT_EQ(Top.GetStarted(), 1);
    EXPECT_EQ(Top.GetFinish(), 3);
    EXPECT_EQ(Top.GetWin(), 2);
    EXPECT_EQ(Top.GetLoss(), 1);
    EXPECT_EQ(Top.GetDraw(), 0);
    EXPECT_EQ(Top.GetType(), META_USER_NORMAL);
    // Equal scores: consecutive ranks.
    EXPECT_EQ(TextOf(pLadder->GetUsers()[4].GetName()), "p05");
    EXPECT_EQ(TextOf(pLadder->GetUsers()[5].GetName()), "p06");
    EXPECT_EQ(pLadder->GetUsers()[4].GetScore(), pLadder->GetUsers()[5].GetScore());
    EXPECT_EQ(TextOf(pLadder->GetUsers()[19].GetName()), "p20");
}

TEST_F(matchmaker_ladder, SearchesWithAndWithoutLadderFigures)
{
    // Equal scores: the same rank, one more than the rows above.
    CMetaserverUserInfo const Fifth = Find("p05", CFindUser::SOURCE_LADDER);
    CMetaserverUserInfo const Sixth = Find("p06", CFindUser::SOURCE_LADDER);
    EXPECT_EQ(Fifth.GetRank(), 5);
    EXPECT_EQ(Sixth.GetRank(), 5);
    EXPECT_EQ(Sixth.GetScore(), 1205);
    EXPECT_EQ(Find("p07", CFindUser::SOURCE_LADDER).GetRank(), 7);
    // Blanks around the name are trimmed.
    EXPECT_EQ(TextOf(Find(" \tp01 ", CFindUser::SOURCE_LADDER).GetName()), "p01");
    // Without a ladder row: the plain record, figures 0.
    CMetaserverUserInfo const Plain = Find("Brann", CFindUser::SOURCE_LADDER);
    EXPECT_EQ(TextOf(Plain.GetName()), "Brann");
    EXPECT_TRUE(Plain.IsLoggedIn());
    EXPECT_EQ(Plain.GetScore(), 0);
    EXPECT_EQ(Plain.GetRank(), 0);
    // The plain search reads no figures; an unknown name gives the empty record, which carries none.
    CMetaserverUserInfo const Admin = Find("p01", CFindUser::SOURCE_ADMIN);
    EXPECT_EQ(TextOf(Admin.GetName()), "p01");
    EXPECT_FALSE(Admin.IsLoggedIn());
    EXPECT_EQ(Admin.GetScore(), 0);
    CMetaserverUserInfo const Nobody = Find("Nobody", CFindUser::SOURCE_LADDER);
    EXPECT_EQ(TextOf(Nobody.GetName()), "");
    EXPECT_EQ(Nobody.GetScore(), -1);
    EXPECT_EQ(Find("Nobody", CFindUser::SOURCE_ADMIN).GetScore(), -1);
}

TEST_F(matchmaker_ladder, UserListingsAndKindsWithoutAnAnswer)
{
    CSendUserListing const* const pUsers =
        Ask<CSendUserListing>(*m_pA, new CSimpleRequest(SIMPLE_REQUEST_USERS, "Ada", "pw-ada"));
    ASSERT_NE(pUsers, nullptr);
    EXPECT_EQ(pUsers->GetTarget(), CSendUserListing::TARGET_ADMIN);
    ASSERT_EQ(pUsers->GetUsers().size(), 28u);
    EXPECT_EQ(TextOf(pUsers->GetUsers()[0].GetName()), "Ada");
    EXPECT_TRUE(pUsers->GetUsers()[0].IsLoggedIn());
    EXPECT_FALSE(pUsers->GetUsers()[27].IsLoggedIn());
    // Kinds 0 and 7: nothing.
    m_pA->Send(new CSimpleRequest(SIMPLE_REQUEST_NONE, "Ada", "pw-ada"));
    m_pA->Send(new CSimpleRequest(7, "Ada", "pw-ada"));
    Fence("Ada");
    EXPECT_EQ(AnswersBesidesListings(*m_pA), 1u);
    // An empty account table: a listing without records; an empty ladder likewise.
    Database().Query("DELETE FROM tarvosk_ladder");
    Database().Query("DELETE FROM users");
    CSendUserListing const* const pEmpty =
        Ask<CSendUserListing>(*m_pA, new CSimpleRequest(SIMPLE_REQUEST_USERS, "Ada", "pw-ada"));
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_TRUE(pEmpty->GetUsers().empty());
    CSendUserListing const* const pNoLadder =
        Ask<CSendUserListing>(*m_pA, new CSimpleRequest(SIMPLE_REQUEST_LADDER, "Ada", "pw-ada"));
    ASSERT_NE(pNoLadder, nullptr);
    EXPECT_TRUE(pNoLadder->GetUsers().empty());
}
} // namespace
