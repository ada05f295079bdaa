// Every matchmaking message on the wire: byte-for-byte round trips, hostile packets, packet limits, and the hand-over of answers to the receivers registered under their identities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/wellknownids.h"
#include "engine/matchmaking/md5.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverhandlers.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

using support::CInput;
using support::CLogRecorder;
using support::COutput;
using support::TextOf;

namespace
{
// One message of each class, as its text form with every key filled.
struct SWireSample
{
    // Keyword token the sample's text starts with; it is used to find the registered prototype and
    // is compared with the token read back from the binary form.
    int m_nToken;
    // Text form with every key filled. Its count of '=' is the number of statements each round
    // trip must keep.
    char const* m_Text;
};

// Hex digest that the sending constructors must write when given the plain password "a";
// KnownDigestsAndMisuse checks that MD5::HexOf("a") yields exactly this text.
constexpr char WIRE_DIGEST[] = "0c9669ec677a29edba9daea8a68227df";

// Built once, on the first call, as a function-local static and shared by every test in this file;
// the entries are only read.
std::vector<SWireSample> const& WireSamples()
{
    // Requests carry tickstamp=65535 and answers tickstamp=3, and both are kept as read. The motd
    // entry holds a raw line feed inside its chat text, which
    // LineFeedsReadAsUnreadableStringOutsideTheMessageOfTheDay relies on.
    static std::vector<SWireSample> const s_Samples = {
        { KEYWORD_REQUESTLOGIN, "requestlogin={ tickstamp=65535 istargetasynchronous=yes identity=0 name=\"Ada\" "
                                "password=\"0c9669ec677a29edba9daea8a68227df\" loginclient={ id=39 idtype=45 } }" },
        { KEYWORD_LOGINRESPONCE, "loginresponce={ tickstamp=3 istargetasynchronous=yes identity=0 loginclient={ id=39 "
                                 "idtype=45 } loginresult=1 user=7 type=2 }" },
        { KEYWORD_LOGOUT, "logout={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                          "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" name=\"Ada\" }" },
        { KEYWORD_CHANNELLISTREPLY, "channellistreply={ tickstamp=3 istargetasynchronous=yes identity=0 channellist={ "
                                    "channel={ name=\"GENERAL\" type=1 password=\"\" } channel={ name=\"Harbour\" "
                                    "type=0 password=\"\" } } }" },
        { KEYWORD_REQUEST, "request={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                           "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" type=1 }" },
        { KEYWORD_JOINCHANNEL, "joinchannel={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                               "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" user=7 channel=\"GENERAL\" "
                               "handler={ id=29 idtype=28 } password=\"pw\" }" },
        { KEYWORD_MESSAGE, "message={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                           "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" chattext=\"hello there\" user=7 }" },
        { KEYWORD_DISTRIBUTECHAT, "distributechat={ tickstamp=3 istargetasynchronous=yes identity=0 "
                                  "standardchatmessage={ message=\"hello\" user=\"Ada\" } type=yes }" },
        { KEYWORD_CHANNELUSERLIST, "channeluserlist={ tickstamp=3 istargetasynchronous=yes identity=0 handler={ id=29 "
                                   "idtype=28 } userslist={ \"Ada\" \"Brann\" } channel=\"GENERAL\" }" },
        { KEYWORD_CHATUSERSCHANGE, "chatuserschange={ tickstamp=3 istargetasynchronous=yes identity=0 user=\"Ada\" "
                                   "type=yes channel=\"GENERAL\" }" },
        { KEYWORD_GAMELIST, "gamelist={ tickstamp=3 istargetasynchronous=yes identity=0 gamelist={ game={ userslist={ "
                            "\"Ada\" \"Brann\" } game={ \"c3RhdGU=\" } status=1 type=2 address=16777343 port=1632 "
                            "name=\"Open seas\" creator=\"Ada\" identity=17 ladder=no password=\"pw\" "
                            "datetime=\"2007-11-03 09:05\" } } type=1 }" },
        { KEYWORD_ANNOUNCE, "announce={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                            "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" game={ status=0 type=2 address=1 "
                            "port=1632 name=\"Open\" creator=\"Ada\" identity=0 ladder=yes password=\"\" "
                            "datetime=\"0-00-00 00:00\" } type=no }" },
        { KEYWORD_ANNOUNCEDONE, "announcedone={ tickstamp=3 istargetasynchronous=yes identity=0 game={ status=0 type=2 "
                                "address=1 port=1632 name=\"Open\" creator=\"Ada\" identity=5 ladder=yes "
                                "password=\"\" datetime=\"2008-01-09 07:03\" } }" },
        { KEYWORD_REMOVEGAME, "removegame={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                              "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" game=\"Ada\" }" },
        { KEYWORD_JOINGAME, "joingame={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                            "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" game=\"Brann\" password=\"pw\" "
                            "type=no }" },
        { KEYWORD_LAUNCH, "launch={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                          "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" game={ \"c3RhdGU=\" } identity=12 }" },
        { KEYWORD_GAMELAUNCHED, "gamelaunched={ tickstamp=3 istargetasynchronous=yes identity=0 }" },
        { KEYWORD_INGAMELOGIN, "ingamelogin={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                               "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" name=\"Ada\" "
                               "password=\"0c9669ec677a29edba9daea8a68227df\" }" },
        { KEYWORD_KEEPALIVE, "keepalive={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                             "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" }" },
        { KEYWORD_UPDATEGAME, "updategame={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                              "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" game={ \"c3RhdGU=\" } identity=12 }" },
        { KEYWORD_ALLUSERLIST, "alluserlist={ tickstamp=3 istargetasynchronous=yes identity=0 userslist={ user={ "
                               "name=\"Ada\" type=2 loggedin=yes status=0 started=1 finish=2 win=3 loss=4 draw=5 "
                               "score=1000 rank=1 } user={ name=\"Brann\" type=0 loggedin=no status=1 } } type=1 }" },
        { KEYWORD_FINDUSER, "finduser={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                            "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" user=\"Brann\" type=1 }" },
        { KEYWORD_FINDUSERRESPONCE, "finduserresponce={ tickstamp=3 istargetasynchronous=yes identity=0 user={ "
                                    "name=\"Brann\" type=0 loggedin=yes status=0 } type=0 }" },
        { KEYWORD_BANUSER, "banuser={ tickstamp=65535 istargetasynchronous=yes identity=0 user=\"Brann\" type=yes }" },
        { KEYWORD_NOTCONNECTED, "notconnected={ tickstamp=3 istargetasynchronous=yes identity=0 }" },
        { KEYWORD_MOTD, "motd={ tickstamp=3 istargetasynchronous=yes identity=0 chattext=\"Welcome\nto the docks\" }" },
        { KEYWORD_UPDATEGAMESTATUS, "updategamestatus={ tickstamp=65535 istargetasynchronous=yes identity=0 "
                                    "verifieduser=\"Ada\" verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" status=2 "
                                    "identity=12 winner=\"Ada\" userslist={ \"Brann\" \"Cato\" } }" },
        { KEYWORD_REQUESTSTARTOWN, "requeststartown={ tickstamp=65535 istargetasynchronous=yes identity=0 "
                                   "verifieduser=\"Ada\" verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" game={ "
                                   "status=3 type=1 address=0 port=0 name=\"Old\" creator=\"Ada\" identity=9 "
                                   "ladder=no password=\"\" datetime=\"2008-01-09 07:03\" } }" },
        { KEYWORD_STARTOWN, "startown={ tickstamp=3 istargetasynchronous=yes identity=0 game={ game={ \"c3RhdGU=\" } "
                            "status=3 type=1 address=0 port=0 name=\"Old\" creator=\"Ada\" identity=9 ladder=no "
                            "password=\"\" datetime=\"2008-01-09 07:03\" } }" },
        { KEYWORD_CHANGEOWNER, "changeowner={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                               "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" newowner=\"Brann\" game=9 }" },
        { KEYWORD_REQUESTUSERSGAMES, "requestusersgames={ tickstamp=65535 istargetasynchronous=yes identity=0 "
                                     "verifieduser=\"Ada\" verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" "
                                     "user=\"Brann\" }" },
        { KEYWORD_REQUESTGAME, "requestgame={ tickstamp=65535 istargetasynchronous=yes identity=0 verifieduser=\"Ada\" "
                               "verifiedpass=\"0c9669ec677a29edba9daea8a68227df\" game={ status=3 type=1 address=0 "
                               "port=0 name=\"Old\" creator=\"Ada\" identity=9 ladder=no password=\"\" "
                               "datetime=\"2008-01-09 07:03\" } }" },
        { KEYWORD_SENDGAME, "sendgame={ tickstamp=3 istargetasynchronous=yes identity=0 game={ game={ \"c3RhdGU=\" } "
                            "status=3 type=1 address=0 port=0 name=\"Old\" creator=\"Ada\" identity=9 ladder=no "
                            "password=\"\" datetime=\"2008-01-09 07:03\" } }" },
    };
    return s_Samples;
}

// Writes the command through a COutput in binary or text mode and returns the bytes produced, so
// tests can compare the two forms of one command directly.
std::string WireBytes(CCommand const& Command, bool bBinary)
{
    COutput Output(bBinary);
    // Dereferencing the output yields the writer that WriteCommand fills.
    Command.WriteCommand(*Output);
    return Output.Bytes();
}

// Fixture that starts and ends each test with a prototype registry holding only the metaserver
// messages.
class metaserver_wire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing first removes prototypes left by any earlier test, so registration cannot meet
        // duplicates. TearDown clears again so later tests start empty.
        CCommandFactory::DeleteAllPrototypes();
        RegisterMetaserverMessages();
    }
    void TearDown() override { CCommandFactory::DeleteAllPrototypes(); }

    // Reads one command as the server does; records the reader's errors.
    static std::unique_ptr<CCommand> ReadWire(std::string const& Bytes, bool bBinary, std::string* pErrors = nullptr)
    {
        // The input owns the bytes for the whole read. release() gives up the unique_ptr's hold,
        // so the lexer's lifetime is left to the CReader built on it.
        CInput const Input(Bytes);
        CReader Reader(Input.MakeLexer(bBinary).release(), CString("METASESSION"));
        // The factory picks the prototype by the leading token and fills a new command from the
        // rest; tests treat a null result as "not read".
        std::unique_ptr<CCommand> pCommand = CCommandFactory::ReadCommand(Reader);
        // Errors are collected only after the read, so they hold every complaint the reader made;
        // an empty string means the read was clean.
        if (pErrors != nullptr)
        {
            *pErrors = TextOf(Reader.GetErrors());
        }
        return pCommand;
    }
};

TEST_F(metaserver_wire, EveryMessageIsRegisteredAndValid)
{
    // Pins the table size, so a table that gains or loses an entry fails here instead of silently
    // leaving a class untested.
    EXPECT_EQ(WireSamples().size(), 33u);
    for (SWireSample const& Sample : WireSamples())
    {
        // Each sample token must have a registered prototype; ASSERT stops this test before a null
        // is dereferenced.
        CCommand const* pPrototype = CCommandFactory::FindPrototype(Sample.m_nToken);
        ASSERT_NE(pPrototype, nullptr) << Sample.m_Text;
        EXPECT_EQ(pPrototype->GetSpecificTokenType(), Sample.m_nToken);
        // A prototype's defaults are the same for every class: valid, must synch, asynchronous,
        // identity 0 and tickstamp 65535.
        EXPECT_TRUE(pPrototype->IsValid());
        EXPECT_TRUE(pPrototype->MustSynch());
        EXPECT_TRUE(pPrototype->IsAsynchronous());
        EXPECT_EQ(pPrototype->GetIdentity(), 0u);
        EXPECT_EQ(pPrototype->GetTickStamp(), 65535);
    }
}

TEST_F(metaserver_wire, EveryMessageRoundTripsByteForByte)
{
    CLogRecorder Recorder;
    for (SWireSample const& Sample : WireSamples())
    {
        std::string Errors;
        std::unique_ptr<CCommand> const pText = ReadWire(Sample.m_Text, false, &Errors);
        ASSERT_NE(pText, nullptr) << Sample.m_Text;
        EXPECT_EQ(Errors, "") << Sample.m_Text;
        // The binary form is taken from the command read from text. The checks below fix its
        // framing before reading it back.
        std::string const Binary = WireBytes(*pText, true);
        // token, "=", "{" and the closing "}".
        ASSERT_GE(Binary.size(), 8u);
        // LeadingToken reads the token straight from the raw bytes without parsing the rest, and
        // it must agree with the sample's keyword.
        EXPECT_EQ(metaserverwire::LeadingToken(Binary.data(), static_cast<uint32_t>(Binary.size())), Sample.m_nToken);
        // After the two-byte token, the next four bytes are the "=" and "{" elements; the last two
        // bytes close the outer block, which gives the eight-byte minimum above.
        EXPECT_EQ(Binary.substr(2, 4), std::string("\x01\x00\x03\x00", 4));
        EXPECT_EQ(Binary.substr(Binary.size() - 2), std::string("\x04\x00", 2));
        std::unique_ptr<CCommand> const pBinary = ReadWire(Binary, true, &Errors);
        ASSERT_NE(pBinary, nullptr) << Sample.m_Text;
        EXPECT_EQ(Errors, "") << Sample.m_Text;
        // Binary read, then binary written, must reproduce the same bytes, so no field is
        // reordered, defaulted or dropped.
        EXPECT_EQ(WireBytes(*pBinary, true), Binary) << Sample.m_Text;
        // The text form is produced from the binary-read command and read once more; both forms of
        // the re-read command must match what came before.
        std::string const Text = WireBytes(*pBinary, false);
        std::unique_ptr<CCommand> const pAgain = ReadWire(Text, false);
        ASSERT_NE(pAgain, nullptr) << Text;
        EXPECT_EQ(WireBytes(*pAgain, false), Text);
        EXPECT_EQ(WireBytes(*pAgain, true), Binary) << Text;
        // Every key of the sample survived: the written text holds as many statements.
        EXPECT_EQ(std::count(Text.begin(), Text.end(), '='), std::count(Sample.m_Text, Sample.m_Text + std::strlen(Sample.m_Text), '='))
            << Text;
    }
}

TEST_F(metaserver_wire, CredentialsStandRightAfterTheIdentity)
{
    for (SWireSample const& Sample : WireSamples())
    {
        std::unique_ptr<CCommand> const pRead = ReadWire(Sample.m_Text, false);
        ASSERT_NE(pRead, nullptr);
        std::string const Text = WireBytes(*pRead, false);
        // Only client requests derive from CMetaserverCommand; server answers fail this cast and
        // must never carry credentials.
        bool const bRequest = dynamic_cast<CMetaserverCommand const*>(pRead.get()) != nullptr;
        // Two request classes write no credentials: the login request and the ban. Every other
        // request must place verifieduser on the line right after identity=0.
        bool const bCarries = bRequest && Sample.m_nToken != KEYWORD_REQUESTLOGIN && Sample.m_nToken != KEYWORD_BANUSER;
        // In the text form statements are separated by line feeds, so this substring proves the
        // two keys are adjacent and in this order.
        EXPECT_EQ(Text.find("identity=0\nverifieduser=") != std::string::npos, bCarries) << Text;
        EXPECT_EQ(Text.find("verifiedpass=\"") != std::string::npos, bCarries) << Text;
    }
}

TEST_F(metaserver_wire, SendingConstructorsFillTheWireForm)
{
    // The plain password "a" is stored as its digest. The verified user is the placeholder
    // "UNLOGGED" with its digest as the verified pass, and neither is written, as the expected
    // text shows.
    CRequestLogin const Login("Ada", "a", CRef<TLoginInterface>(LOGIN_HANDLER, CString()));
    EXPECT_EQ(TextOf(Login.GetPassword()), WIRE_DIGEST);
    EXPECT_EQ(TextOf(Login.GetVerifiedUser()), "UNLOGGED");
    EXPECT_EQ(Login.GetVerifiedPass(), MD5::HexOf("UNLOGGED"));
    // The expected layout has one statement per line, members of a nested block indented four
    // spaces, and an empty line between the loginclient block's close and the outer close; any
    // change to the writer's spacing fails here.
    EXPECT_EQ(WireBytes(Login, false), "requestlogin={\ntickstamp=65535\nistargetasynchronous=yes\nidentity=0\n"
                                        "name=\"Ada\"\npassword=\"0c9669ec677a29edba9daea8a68227df\"\n"
                                        "loginclient={\n    id=39\n    idtype=45\n}\n\n}\n");
    // Given channel, user id 7, an empty channel password, the user name, the plain password and
    // the handler reference, the join writes the credentials first and then its own keys; the
    // reference writes as id=29 idtype=28.
    CJoinChannel const Join("GENERAL", 7, "", "Ada", "a", CRef<TChannelHandlerInterface>(METASERVER_CHANNELHANDLER, CString()));
    std::string const JoinText = WireBytes(Join, false);
    EXPECT_NE(JoinText.find("verifieduser=\"Ada\"\nverifiedpass=\"0c9669ec677a29edba9daea8a68227df\"\nuser=7\n"
                            "channel=\"GENERAL\"\nhandler={\n    id=29\n    idtype=28\n}"),
              std::string::npos)
        << JoinText;
    // The recipient address and port are kept on the command. Without a user the chat block holds
    // only its message, followed by the flag written as type=yes.
    CDistributeChatMessage const Chat("hi", 0x0100007Fu, 4000, true);
    EXPECT_EQ(Chat.GetRecipientAdress(), 0x0100007Fu);
    EXPECT_EQ(Chat.GetRecipientPort(), 4000);
    EXPECT_NE(WireBytes(Chat, false).find("standardchatmessage={\n    message=\"hi\"\n}\ntype=yes"), std::string::npos);
    // A ban carries the name and the flag, no credentials.
    EXPECT_EQ(WireBytes(CBanUser(" Brann", false), false),
              "banuser={\ntickstamp=65535\nistargetasynchronous=yes\nidentity=0\nuser=\" Brann\"\ntype=no\n}\n");
    // A user built here writes every statistic key, all zero, unlike the read sample whose user
    // had only four keys. The 7 given to the user info does not appear in the output.
    CFindUserResponce const Found(CMetaserverUserInfo(7, "Brann", 2, false, 1), 0x0100007Fu, 4001, 1);
    EXPECT_EQ(Found.GetRecipientAdress(), 0x0100007Fu);
    EXPECT_EQ(Found.GetRecipientPort(), 4001);
    EXPECT_EQ(WireBytes(Found, false),
              "finduserresponce={\ntickstamp=65535\nistargetasynchronous=yes\nidentity=0\nuser={\n    name=\"Brann\"\n"
              "    type=2\n    loggedin=no\n    status=1\n    started=0\n    finish=0\n    win=0\n    loss=0\n"
              "    draw=0\n    score=0\n    rank=0\n}\ntype=1\n}\n");
}

TEST_F(metaserver_wire, GameRequestsAndAnswersCarryWhatTheyAreGiven)
{
    CGameInfo Game(2, 0, 0, "Open seas", "Ada", true, "secret", CMetaserverDate());
    // The identity 12 set here is what CRequestGame and CReqestStartOwn write as identity=12.
    Game.SetId(12);
    // Every request below is given the plain password "a", so each must carry this digest as its
    // verified pass.
    CString const Digest = MD5::HexOf("a");
    // Each request with the sender's credentials and its own keys.
    struct SRequest
    {
        std::unique_ptr<CCommand> m_pRequest;
        char const* m_OwnKeys;
    };
    // Becomes the userslist of the game-status request, written as bare quoted names.
    CArray<CString> Drawers;
    Drawers.push_back("Ada");
    Drawers.push_back("Brann");
    std::vector<SRequest> Requests;
    // The ladder kind of simple request writes itself as type=6.
    Requests.push_back({ std::make_unique<CSimpleRequest>(SIMPLE_REQUEST_LADDER, "Ada", "a"), "type=6\n" });
    Requests.push_back({ std::make_unique<CAnnounceGame>(Game, "Ada", "a", false), "name=\"Open seas\"" });
    Requests.push_back({ std::make_unique<CRemoveGame>("Ada", "Ada", "a"), "game=\"Ada\"\n" });
    Requests.push_back({ std::make_unique<CJoinGame>("Cato", "Ada", false, "secret", "a"),
                         "game=\"Cato\"\npassword=\"secret\"\ntype=no\n" });
    // An empty winner is still written, as an empty quoted string.
    Requests.push_back({ std::make_unique<CUpdateGameStatus>(12, 2, "", Drawers, "Ada", "a"),
                         "status=2\nidentity=12\nwinner=\"\"\nuserslist={\n\"Ada\" \"Brann\" }" });
    Requests.push_back({ std::make_unique<CChangeOwner>(12u, "Brann", "Ada", "a"), "newowner=\"Brann\"\ngame=12\n" });
    Requests.push_back({ std::make_unique<CRequestUsersGames>("Cato", "Ada", "a"), "user=\"Cato\"\n" });
    Requests.push_back({ std::make_unique<CRequestGame>(Game, "Ada", "a"), "identity=12\n" });
    Requests.push_back({ std::make_unique<CReqestStartOwn>(Game, "Ada", "a"), "identity=12\n" });
    Requests.push_back({ std::make_unique<CFindUser>("Brann", 1, "Ada", "a"), "user=\"Brann\"\ntype=1\n" });
    // Each request must carry the sender's credentials and its own keys, and must survive a text
    // round trip unchanged.
    for (SRequest const& Request : Requests)
    {
        std::string const Text = WireBytes(*Request.m_pRequest, false);
        EXPECT_NE(Text.find("verifieduser=\"Ada\"\nverifiedpass=\"" + TextOf(Digest) + "\""), std::string::npos) << Text;
        EXPECT_NE(Text.find(Request.m_OwnKeys), std::string::npos) << Text;
        // And it reads back as it was written.
        std::unique_ptr<CCommand> const pRead = ReadWire(Text, false);
        ASSERT_NE(pRead, nullptr) << Text;
        EXPECT_EQ(WireBytes(*pRead, false), Text);
    }

    // A launch carries the state compressed; an update carries it as given, and an empty one without.
    auto pState = std::make_unique<CBlob>();
    // 5000 identical bytes compress far below their size, which the size check on the launch
    // relies on.
    std::string const State(5000, 's');
    pState->Append(State.data(), static_cast<uint32_t>(State.size()));
    // The launch is handed a copy, so pState is still whole when it is moved into the update
    // below.
    CLaunchRequest const Launch(12, std::make_unique<CBlob>(*pState), "Ada", "a");
    ASSERT_NE(Launch.GetGame().Get(), nullptr);
    // The launch stores the state compressed, which is under 200 bytes against the 5000 given.
    EXPECT_LT(Launch.GetGame().Get()->GetSize(), 200u);
    CBlob Unpacked;
    // Decompressing must restore the exact 5000 bytes.
    ASSERT_TRUE(CZip::DeCompress(Launch.GetGame().Get(), &Unpacked));
    EXPECT_EQ(std::string(Unpacked.GetData(), Unpacked.GetSize()), State);
    EXPECT_EQ(Launch.GetGameID(), 12);
    // A launch given no state holds no blob at all.
    EXPECT_EQ(CLaunchRequest(12, nullptr, "Ada", "a").GetGame().Get(), nullptr);
    // pState is moved here and is empty afterwards. The update keeps the 5000 bytes uncompressed.
    CUpdateGame const Update(12, std::move(pState), "Ada", "a");
    ASSERT_NE(Update.GetGame().Get(), nullptr);
    EXPECT_EQ(Update.GetGame().Get()->GetSize(), 5000u);
    // Unlike the launch, an update given no state still holds a blob.
    ASSERT_NE(CUpdateGame(12, nullptr, "Ada", "a").GetGame().Get(), nullptr);

    // Answers go to the peer they name.
    CArray<CGameInfo> Games;
    Games.push_back(Game);
    // The users'-games kind of listing writes itself as type=2, checked below.
    CSendGameListing const Listing(0x0100007Fu, 4002, Games, CSendGameListing::LISTING_USERS_GAMES);
    CGameAnnounced const Announced(Game, 0x0100007Fu, 4002);
    CLaunchGame const Launched(0x0100007Fu, 4002);
    CStartOwn const StartOwn(Game, 0x0100007Fu, 4002);
    CSendGame const Sent(Game, 0x0100007Fu, 4002);
    // The ladder target writes as type=1. With an empty user array no userslist key is written.
    CSendUserListing const Users(0x0100007Fu, 4002, CArray<CMetaserverUserInfo>(), CSendUserListing::TARGET_LADDER);
    // Every answer keeps the recipient it was built with and is asynchronous.
    for (CCommand const* pAnswer : std::initializer_list<CCommand const*>{ &Listing, &Announced, &Launched, &StartOwn,
                                                                          &Sent, &Users })
    {
        EXPECT_EQ(pAnswer->GetRecipientAdress(), 0x0100007Fu);
        EXPECT_EQ(pAnswer->GetRecipientPort(), 4002);
        EXPECT_TRUE(pAnswer->IsAsynchronous());
    }
    // Games are written as game blocks nested one level inside the gamelist block.
    EXPECT_NE(WireBytes(Listing, false).find("gamelist={\n    game={"), std::string::npos);
    EXPECT_NE(WireBytes(Listing, false).find("type=2\n}"), std::string::npos);
    // An empty user listing has no userslist key at all.
    EXPECT_EQ(WireBytes(Users, false).find("userslist"), std::string::npos);
    EXPECT_NE(WireBytes(Users, false).find("type=1\n}"), std::string::npos);
}

TEST(metaserver_md5, KnownDigestsAndMisuse)
{
    // The digest of the empty input must equal the constant that requests use for an empty
    // password.
    EXPECT_EQ(TextOf(MD5::HexOf("")), CMetaserverCommand::EMPTY_PASSWORD_DIGEST);
    EXPECT_EQ(TextOf(MD5::HexOf("a")), WIRE_DIGEST);
    EXPECT_EQ(TextOf(MD5::HexOf("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(TextOf(MD5::HexOf("message digest")), "f96b697d7cb7938d525a2f31aaf161d0");
    // An 80-byte input spans more than one 64-byte block, so the padding of a second block is
    // exercised.
    EXPECT_EQ(TextOf(MD5::HexOf("12345678901234567890123456789012345678901234567890123456789012345678901234567890")),
              "57edf4a22be3c955ac49da2e2107b67a");
    // Fed in pieces across block boundaries.
    MD5 Pieces;
    std::string const Long(200, 'q');
    for (size_t i = 0; i < Long.size(); i += 7)
    {
        Pieces.update(Long.data() + i, static_cast<uint32_t>(std::min<size_t>(7, Long.size() - i)));
    }
    // Never finalized, so hex_digest returns empty text and reports the misuse on stderr.
    MD5 Unfinished;
    // Stderr is captured to check the three misuse messages printed below.
    testing::internal::CaptureStderr();
    EXPECT_EQ(TextOf(Unfinished.hex_digest()), "");
    Pieces.finalize();
    // Updating and finalizing again after finalize only print errors; the digest stays that of the
    // 200 bytes alone, as checked below.
    Pieces.update("x", 1);
    Pieces.finalize();
    std::string const Errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Pieces.hex_digest(), MD5::HexOf(CString(Long)));
    EXPECT_NE(Errors.find("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!"), std::string::npos);
    EXPECT_NE(Errors.find("MD5::update:  Can't update a finalized digest!"), std::string::npos);
    EXPECT_NE(Errors.find("MD5::finalize:  Already finalized this digest!"), std::string::npos);
}

// The server's path for a packet: the checks, then the read.
std::unique_ptr<CCommand> ReadAsServer(std::string const& Bytes)
{
    if (!metaserverwire::IsAcceptablePacket(Bytes.data(), static_cast<uint32_t>(Bytes.size())))
    {
        return nullptr;
    }
    CBlob Packet;
    Packet.Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
    CReader::CContext const Context;
    return CCommandFactory::ReadPacket(Packet, Context, CString("METASESSION"));
}

TEST_F(metaserver_wire, CutAndMutatedPacketsNeverCrash)
{
    CLogRecorder Recorder;
    for (SWireSample const& Sample : WireSamples())
    {
        std::unique_ptr<CCommand> const pRead = ReadWire(Sample.m_Text, false);
        ASSERT_NE(pRead, nullptr);
        std::string const Binary = WireBytes(*pRead, true);
        // The whole, unmodified packet must pass both the checks and the read.
        ASSERT_NE(ReadAsServer(Binary), nullptr) << Sample.m_Text;
        // Every proper prefix, from empty up to one byte short, must be refused, either by the
        // checks or by the reader.
        for (size_t nCut = 0; nCut < Binary.size(); ++nCut)
        {
            // A packet cut anywhere is not one whole command.
            EXPECT_EQ(ReadAsServer(Binary.substr(0, nCut)), nullptr) << Sample.m_Text << " cut at " << nCut;
        }
        for (size_t nByte = 0; nByte < Binary.size(); ++nByte)
        {
            // Three masks per byte: the lowest bit, the top bit, and all bits.
            for (unsigned char const Flip : { 0x01, 0x80, 0xFF })
            {
                std::string Mutated = Binary;
                // XOR is done on the unsigned value and cast back, so high-bit bytes do not rely
                // on the sign of char.
                Mutated[nByte] = static_cast<char>(static_cast<unsigned char>(Mutated[nByte]) ^ Flip);
                std::unique_ptr<CCommand> const pMutated = ReadAsServer(Mutated);
                // A mutation can still leave a readable message, for example a changed value. Such
                // a message must write bytes that the server path reads again.
                if (pMutated != nullptr)
                {
                    // Whatever reads is a whole message that writes itself again.
                    EXPECT_EQ(ReadAsServer(WireBytes(*pMutated, true)) != nullptr, true);
                }
            }
        }
    }
}

TEST_F(metaserver_wire, UnknownAndDuplicateKeys)
{
    CLogRecorder Recorder;
    // Unknown keys are skipped, including the nested block under one; known keys on either side
    // are still read, and nothing unknown is written back.
    std::unique_ptr<CCommand> const pUnknown = ReadWire(
        "logout={ colour=3 verifieduser=\"Ada\" shade={ a=1 } name=\"Ada\" verifiedpass=\"x\" }", false);
    auto const* pLogout = dynamic_cast<CLogout const*>(pUnknown.get());
    ASSERT_NE(pLogout, nullptr);
    EXPECT_EQ(TextOf(pLogout->GetName()), "Ada");
    EXPECT_EQ(TextOf(pLogout->GetVerifiedUser()), "Ada");
    EXPECT_EQ(WireBytes(*pLogout, false).find("colour"), std::string::npos);

    // A repeated single value: the last one stands; a repeated list: the elements add up.
    std::unique_ptr<CCommand> const pTwice =
        ReadWire("logout={ name=\"Ada\" verifieduser=\"Ada\" name=\"Brann\" verifieduser=\"Brann\" }", false);
    auto const* pSecond = dynamic_cast<CLogout const*>(pTwice.get());
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(TextOf(pSecond->GetName()), "Brann");
    EXPECT_EQ(TextOf(pSecond->GetVerifiedUser()), "Brann");
    // The two userslist blocks of one message add up to two users.
    std::unique_ptr<CCommand> const pLists =
        ReadWire("channeluserlist={ userslist={ \"Ada\" } channel=\"A\" userslist={ \"Brann\" } }", false);
    auto const* pUsers = dynamic_cast<CSendChannelUsers const*>(pLists.get());
    ASSERT_NE(pUsers, nullptr);
    EXPECT_EQ(pUsers->GetUsers().size(), 2u);
}

TEST_F(metaserver_wire, LineFeedsReadAsUnreadableStringOutsideTheMessageOfTheDay)
{
    CLogRecorder Recorder;
    for (SWireSample const& Sample : WireSamples())
    {
        std::string Text = Sample.m_Text;
        size_t nReplaced = 0;
        // The search restarts one past the last hit. The replacement no longer contains the quoted
        // name, so each occurrence is replaced once and the loop ends.
        for (size_t nAt = Text.find("\"Ada\""); nAt != std::string::npos; nAt = Text.find("\"Ada\"", nAt + 1))
        {
            // 5 is the length of the quoted name with its two quote marks.
            Text.replace(nAt, 5, "\"A\nda\"");
            ++nReplaced;
        }
        std::unique_ptr<CCommand> const pRead = ReadWire(Text, false);
        ASSERT_NE(pRead, nullptr) << Text;
        std::string const Written = WireBytes(*pRead, true);
        // Once read, the name containing a line feed is never written as-is. Where a replacement
        // took place, the marker text "Unreadable String" is written instead; samples without the
        // name skip that check.
        EXPECT_EQ(Written.find("A\nda"), std::string::npos) << Sample.m_Text;
        if (nReplaced > 0)
        {
            EXPECT_NE(Written.find("Unreadable String"), std::string::npos) << Sample.m_Text;
        }
    }
    // Only the message of the day keeps a line feed in its text through read and write.
    std::unique_ptr<CCommand> const pMotd = ReadWire("motd={ chattext=\"two\nlines\" }", false);
    ASSERT_NE(pMotd, nullptr);
    EXPECT_NE(WireBytes(*pMotd, true).find("two\nlines"), std::string::npos);
}

TEST_F(metaserver_wire, OversizedAndDeeplyNestedPacketsAreRefused)
{
    CLogRecorder Recorder;
    // A logout built from a name and plain password gives a small packet, well under every limit.
    CLogout const Small("Ada", "a");
    std::string const Bytes = WireBytes(Small, true);
    EXPECT_TRUE(metaserverwire::IsAcceptablePacket(Bytes.data(), static_cast<uint32_t>(Bytes.size())));
    std::string Padded = Bytes;
    // Zero bytes pad the packet to one past the ordinary limit, and it is refused on size alone.
    Padded.resize(metaserverwire::MAXIMUM_PACKET_SIZE + 1, '\0');
    EXPECT_FALSE(metaserverwire::IsAcceptablePacket(Padded.data(), static_cast<uint32_t>(Padded.size())));
    // A single byte is too short to hold even the leading token.
    EXPECT_FALSE(metaserverwire::IsAcceptablePacket(Bytes.data(), 1));

    // A game's state may fill far more than an ordinary message.
    std::string Game = "updategame={ identity=0 game={ ";
    std::string const Piece = "\"" + std::string(200, 'A') + "\" ";
    while (Game.size() < 200000)
    {
        Game += Piece;
    }
    Game += "} identity=3 }";
    std::unique_ptr<CCommand> const pGame = ReadWire(Game, false);
    ASSERT_NE(pGame, nullptr);
    std::string const GameBytes = WireBytes(*pGame, true);
    ASSERT_GT(GameBytes.size(), metaserverwire::MAXIMUM_PACKET_SIZE);
    // Even above the ordinary limit the update reads, because game-carrying messages get the
    // larger game limit; the launch is checked to have that limit as well.
    EXPECT_NE(ReadAsServer(GameBytes), nullptr);
    EXPECT_EQ(metaserverwire::MaximumPacketSize(KEYWORD_LAUNCH), metaserverwire::MAXIMUM_GAME_PACKET_SIZE);

    // Blocks sixteen deep are read; seventeen are refused before reading.
    for (int const nDepth : { 16, 17 })
    {
        std::string Nested = "logout={ name=\"Ada\" ";
        for (int i = 1; i < nDepth; ++i)
        {
            Nested += "shade={ ";
        }
        for (int i = 1; i < nDepth; ++i)
        {
            Nested += "} ";
        }
        Nested += "}";
        // The reader takes any depth; the server's check comes first.
        ASSERT_NE(ReadWire(Nested, false), nullptr);
        // The raw binary form: the token, then nested "= {" pairs and their closing braces.
        std::string Raw;
        // nDepth opening pairs, then nDepth closings, and a two-byte leading token is put in
        // front. IsNestingWithin with a limit of 16 must accept depth 16 and refuse 17.
        for (int i = 0; i < nDepth; ++i)
        {
            Raw += std::string("\x01\x00\x03\x00", 4);
        }
        for (int i = 0; i < nDepth; ++i)
        {
            Raw += std::string("\x04\x00", 2);
        }
        Raw = std::string("\xd8\x00", 2) + Raw;
        EXPECT_EQ(metaserverwire::IsNestingWithin(Raw.data(), static_cast<uint32_t>(Raw.size()), 16), nDepth <= 16);
    }
}

// Receivers that note what reached them.
class CNotingChannelHandler : public TChannelHandlerInterface
{
public:
    CNotingChannelHandler()
        : TChannelHandlerInterface(CString("METASERVER_CLIENTSESSION"))
    {
    }
    void OnChannelListReceived(CArray<CChannel*> const& Channels) override { m_nChannels = static_cast<int>(Channels.size()); }
    void OnUserListReceived(CArray<CString> const& Users, CString const& Channel) override
    {
        m_Users = Users;
        m_Channel = Channel;
    }
    void OnUserChange(CString const& User, CString const& Channel, bool bJoined) override
    {
        m_Changes.push_back(TextOf(User) + (bJoined ? "+" : "-") + TextOf(Channel));
    }

    // Stays -1 until a channel list arrives, so 0 tells an empty list apart from no call.
    int m_nChannels = -1;
    CArray<CString> m_Users;
    CString m_Channel;
    std::vector<std::string> m_Changes;
};

// Login receiver with no identity until Create is called. It records each login result in the
// order received.
class CNotingLogin : public TLoginInterface
{
public:
    void OnLoginReturned(ELoginResponceTypes eResult, unsigned int nUserId, EMetaUserType eUserType) override
    {
        m_Results.push_back({ static_cast<int>(eResult), nUserId, static_cast<int>(eUserType) });
    }
    struct SResult
    {
        int m_nResult;
        unsigned int m_nUser;
        int m_nType;
    };
    std::vector<SResult> m_Results;
};

// An object of no handler interface under a handler's identity.
class CStranger : public CReferenceObject
{
public:
    explicit CStranger(CID const& Identity)
        : CReferenceObject(Identity, CString())
    {
    }
};

// Adds the reference-object registry to the wire fixture. It is set up after the prototypes and
// torn down before them.
class metaserver_receivers : public metaserver_wire
{
protected:
    void SetUp() override
    {
        metaserver_wire::SetUp();
        CReferenceObject::TotalInit(0, 1);
    }
    void TearDown() override
    {
        CReferenceObject::TotalCleanup();
        metaserver_wire::TearDown();
    }
    // Reads a text message and executes it. Executing is what hands an answer to the receiver
    // registered under the identity it names.
    static void Run(char const* Text)
    {
        std::unique_ptr<CCommand> const pRead = ReadWire(Text, false);
        ASSERT_NE(pRead, nullptr) << Text;
        pRead->Execute();
    }
};

TEST_F(metaserver_receivers, AnswersReachTheHandlerOfTheirIdentityOnly)
{
    CLogRecorder Recorder;
    // Nobody registered: every answer is dropped.
    for (SWireSample const& Sample : WireSamples())
    {
        std::unique_ptr<CCommand> const pRead = ReadWire(Sample.m_Text, false);
        ASSERT_NE(pRead, nullptr);
        pRead->Execute();
    }
    {
        CNotingChannelHandler Handler;
        EXPECT_EQ(Handler.GetID(), METASERVER_CHANNELHANDLER);
        Run("chatuserschange={ user=\"Ada\" type=yes channel=\"GENERAL\" }");
        // Of the two channel lists, the empty one arrives last, so the recorded count is 0.
        Run("channellistreply={ channellist={ channel={ name=\"GENERAL\" } channel={ name=\"B\" } } }");
        Run("channellistreply={ }");
        EXPECT_EQ(Handler.m_nChannels, 0);
        // The handler reference id=29 idtype=28 names this handler, so the user list is delivered;
        // the earlier change was recorded as user, "+", channel.
        Run("channeluserlist={ handler={ id=29 idtype=28 } userslist={ \"Ada\" } channel=\"GENERAL\" }");
        EXPECT_EQ(Handler.m_Changes, std::vector<std::string>{ "Ada+GENERAL" });
        ASSERT_EQ(Handler.m_Users.size(), 1u);
        // A reference to another identity reaches nobody.
        Handler.m_Users.clear();
        // id=34 names another identity, so the list must not reach this handler.
        Run("channeluserlist={ handler={ id=34 idtype=28 } userslist={ \"Cato\" } channel=\"X\" }");
        EXPECT_TRUE(Handler.m_Users.empty());
    }
    // After the handler has gone, its answers reach nobody.
    Run("chatuserschange={ user=\"Ada\" type=no channel=\"GENERAL\" }");
    {
        // An object of another class under the identity is not called.
        CStranger const Stranger(METASERVER_CHANNELHANDLER);
        // The stranger holds the channel-handler identity but is not a channel handler, and it
        // must not be called; the next pair does the same for the login identity.
        Run("chatuserschange={ user=\"Ada\" type=no channel=\"GENERAL\" }");
        CStranger const LoginStranger(LOGIN_HANDLER);
        Run("loginresponce={ loginclient={ id=39 idtype=45 } loginresult=1 user=7 type=2 }");
    }
}

TEST_F(metaserver_receivers, LoginAnswerFollowsTheReferenceItCarries)
{
    CNotingLogin Login;
    // Create registers the receiver under the login identity, which writes as id=39 idtype=45.
    Login.Create(LOGIN_HANDLER, CString());
    Run("loginresponce={ loginclient={ id=39 idtype=45 } loginresult=6 user=7 type=2 }");
    // This answer names id=40, which has no receiver, so only the first answer is recorded: result
    // 6, user 7, type 2.
    Run("loginresponce={ loginclient={ id=40 idtype=45 } loginresult=1 user=8 type=0 }");
    ASSERT_EQ(Login.m_Results.size(), 1u);
    EXPECT_EQ(Login.m_Results[0].m_nResult, 6);
    EXPECT_EQ(Login.m_Results[0].m_nUser, 7u);
    EXPECT_EQ(Login.m_Results[0].m_nType, 2);
}
} // namespace
