// Matchmaking messages and records: credentials, strings on the wire, the doubled identity, dates, game, user and channel records.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/matchmaking/gamepassword.h"
#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/command.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

using support::CInput;
using support::CLogRecorder;
using support::CMemoryReader;
using support::COutput;
using support::TextOf;

namespace
{
// Writes one record under key nKey, in text or binary form. Tests compare two such writes byte for
// byte.
std::string Written(CPersistent const& Object, int nKey, bool bBinary)
{
    COutput Output(bBinary);
    Output->Write(nKey, Object);
    return Output.Bytes();
}

std::string Written(CCommand const& Command, bool bBinary)
{
    COutput Output(bBinary);
    Command.WriteCommand(*Output);
    return Output.Bytes();
}

class metaserver_messages : public ::testing::Test
{
protected:
    // Only these four message kinds can be read while a test runs. Prototypes are cleared before
    // and after, so no test sees another's registrations.
    void SetUp() override
    {
        CCommandFactory::DeleteAllPrototypes();
        CCommandFactory::AddPrototype(std::make_unique<CLogout>());
        CCommandFactory::AddPrototype(std::make_unique<CUpdateGame>());
        CCommandFactory::AddPrototype(std::make_unique<CSendMessageOfTheDay>());
        CCommandFactory::AddPrototype(std::make_unique<CFindUser>());
    }
    void TearDown() override { CCommandFactory::DeleteAllPrototypes(); }

    // Reads one command as the client session does. The result is null when nothing could be read,
    // which is why callers assert it.
    static std::unique_ptr<CCommand> Read(std::string const& Bytes, bool bBinary)
    {
        CInput const Input(Bytes);
        CReader Reader(Input.MakeLexer(bBinary).release(), CString("METASERVER_CLIENTSESSION"));
        return CCommandFactory::ReadCommand(Reader);
    }
};

TEST_F(metaserver_messages, NewRequestCarriesTheEmptyPasswordsDigest)
{
    CLogout const Request;
    // A default request already carries a 32-character lowercase hexadecimal digest but no user
    // name.
    std::string const Digest = TextOf(Request.GetVerifiedPass());
    ASSERT_EQ(Digest.size(), 32u);
    for (char const c : Digest)
    {
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(Request.GetVerifiedUser().IsEmpty());
    EXPECT_TRUE(Request.IsAsynchronous());
    // A fresh request reports tick stamp 65535 and identity 0.
    EXPECT_EQ(Request.GetTickStamp(), 65535);
    EXPECT_EQ(Request.GetIdentity(), 0u);
}

TEST_F(metaserver_messages, RequestWithoutCredentialsReadsThePrototypesValues)
{
    std::unique_ptr<CCommand> const pRead = Read("logout={ tickstamp=65535 name=\"Ada\" }", false);
    auto const* pLogout = dynamic_cast<CLogout const*>(pRead.get());
    ASSERT_NE(pLogout, nullptr);
    EXPECT_TRUE(pLogout->GetVerifiedUser().IsEmpty());
    // Keys missing from the text leave the values of a default-constructed CLogout in place.
    EXPECT_EQ(pLogout->GetVerifiedPass(), CLogout().GetVerifiedPass());
}

TEST_F(metaserver_messages, LineFeedsAreUnreadableExceptInTheMessageOfTheDay)
{
    // Catches the log output produced by the unreadable string.
    CLogRecorder Recorder;
    std::unique_ptr<CCommand> const pLogout = Read("logout={ name=\"two\nlines\" }", false);
    ASSERT_NE(pLogout, nullptr);
    // In an ordinary string field, a line feed is replaced by the text "Unreadable String" when
    // read.
    EXPECT_NE(Written(*pLogout, false).find("name=\"Unreadable String\""), std::string::npos);

    std::unique_ptr<CCommand> const pMotd = Read("motd={ chattext=\"two\nlines\" }", false);
    ASSERT_NE(pMotd, nullptr);
    // The message of the day keeps its line feed through the binary form.
    EXPECT_NE(Written(*pMotd, true).find("two\nlines"), std::string::npos);
}

TEST_F(metaserver_messages, LongStringsArriveCutToTheirFirst254Bytes)
{
    std::string const Long(300, 'x');
    std::unique_ptr<CCommand> const pSent = Read("finduser={ user=\"" + Long + "\" type=1 }", false);
    ASSERT_NE(pSent, nullptr);
    // The 300-character name goes from text to binary and is read again. Only the binary form is
    // checked.
    std::unique_ptr<CCommand> const pRead = Read(Written(*pSent, true), true);
    ASSERT_NE(pRead, nullptr);
    // The binary form holds what was read; the text form would cut further.
    std::string const Bytes = Written(*pRead, true);
    // Exactly 254 of the 300 characters survive: a run of 254 is present, a run of 255 is not.
    EXPECT_NE(Bytes.find(std::string(254, 'x')), std::string::npos);
    EXPECT_EQ(Bytes.find(std::string(255, 'x')), std::string::npos);
}

TEST_F(metaserver_messages, SecondIdentityIsTheGameIdAndTheCommandStaysUnnumbered)
{
    // The first identity is not kept as the command's identity. The second is the game's id,
    // written back after the game block.
    std::unique_ptr<CCommand> const pRead = Read("updategame={ identity=5 game={ } identity=9 }", false);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetIdentity(), 0u);
    std::string const Text = Written(*pRead, false);
    EXPECT_NE(Text.find("identity=0\n"), std::string::npos);
    EXPECT_NE(Text.find("identity=9\n"), std::string::npos);
    // An empty game block is written as an open brace, a line feed and a close brace.
    EXPECT_NE(Text.find("game={\n}"), std::string::npos) << Text;
}

TEST_F(metaserver_messages, OneByteFieldsAreNarrowed)
{
    std::unique_ptr<CCommand> const pRead = Read("finduser={ user=\"Ada\" type=300 }", false);
    ASSERT_NE(pRead, nullptr);
    // The one-byte field keeps the low byte of the value read: 300 − 256 = 44.
    EXPECT_NE(Written(*pRead, false).find("type=44\n"), std::string::npos);
}

// Dates as the server writes and reads them.
struct SDateText
{
    // The text given to the date, the fields expected from it, and the text written back.
    char const* m_Text;
    CMetaserverDate m_Date;
    char const* m_Written;
};

class metaserver_date : public ::testing::TestWithParam<SDateText>
{
};

TEST_P(metaserver_date, ReadsTheDatabasesForm)
{
    // Seconds are dropped, and month, day, hour and minute are written with two digits. Empty or
    // unparsable text gives all zero fields, with the year unpadded. A field of non-digits reads
    // as 0 while the other fields are kept.
    CMetaserverDate const Date{ CString(GetParam().m_Text) };
    EXPECT_EQ(Date, GetParam().m_Date);
    EXPECT_EQ(TextOf(Date.GetString()), GetParam().m_Written);
}

INSTANTIATE_TEST_SUITE_P(Texts, metaserver_date,
                         ::testing::Values(SDateText{ "2007-11-03 09:05:33", { 2007, 11, 3, 9, 5 }, "2007-11-03 09:05" },
                                           SDateText{ "2007-11-03 09:05", { 2007, 11, 3, 9, 5 }, "2007-11-03 09:05" },
                                           SDateText{ "1999-1-2 23:59", { 1999, 1, 2, 23, 59 }, "1999-01-02 23:59" },
                                           SDateText{ "", {}, "0-00-00 00:00" },
                                           SDateText{ "garbage", {}, "0-00-00 00:00" },
                                           SDateText{ "2007-xx-03 ab:05", { 2007, 0, 3, 0, 5 }, "2007-00-03 00:05" }));

TEST(game_record, StatusAndTypeTexts)
{
    // The status text is spelt as the code returns it. Statuses 6 and −1 have no text.
    EXPECT_EQ(TextOf(CGameInfo::GetStringFromStatus(2)), "FINNISHED");
    EXPECT_EQ(TextOf(CGameInfo::GetStringFromStatus(6)), "");
    EXPECT_EQ(TextOf(CGameInfo::GetStringFromStatus(-1)), "");
    EXPECT_EQ(CGameInfo::GetStatusFromString("PUBL_SAVED_LOBBY"), 5);
    EXPECT_EQ(CGameInfo::GetStatusFromString("NEW"), 0);
    // Unknown text, including a known name in other case, gives status 0, the same as "NEW".
    EXPECT_EQ(CGameInfo::GetStatusFromString("running"), 0);
    EXPECT_EQ(CGameInfo::GetStatusFromString("RUNNING_LOBBY"), 0);
    EXPECT_EQ(TextOf(CGameInfo::GetStringFromType(3)), "TARVOSK_TOURNY");
    // Type 2 writes "TARVOSK_NORMAL", but that text reads back as type 1.
    EXPECT_EQ(TextOf(CGameInfo::GetStringFromType(2)), "TARVOSK_NORMAL");
    EXPECT_EQ(CGameInfo::GetTypeFromString("TARVOSK_TOURNY"), 3);
    EXPECT_EQ(CGameInfo::GetTypeFromString("TARVOSK_NORMAL"), 1);
}

TEST(game_record, RoundTripsAndCopiesItsBlob)
{
    CGameInfo Game(2, 0x0100007Fu, 1636, "Open seas", "Ada", false, "secret", CMetaserverDate(2007, 11, 3, 9, 5));
    Game.AddPlayer("Ada");
    Game.AddPlayer("Brann");
    Game.SetStatus(CGameInfo::GAMESTATUS_RUNNING);
    Game.SetId(17);
    auto pBlob = std::make_unique<CBlob>();
    pBlob->Append("state", 5);
    Game.SetGame(std::move(pBlob));

    CGameInfo const Copy(Game);
    ASSERT_NE(Copy.GetGame(), nullptr);
    // The copy holds its own blob, not the original's pointer.
    EXPECT_NE(Copy.GetGame(), Game.GetGame());
    for (bool const bBinary : { false, true })
    {
        std::string const Bytes = Written(Game, KEYWORD_GAME, bBinary);
        CMemoryReader Reader(Bytes, bBinary);
        // Consumes the "game" key, so Read starts inside the block.
        Reader->ReadSimpleStatement();
        CGameInfo Read;
        Read.Read(*Reader);
        EXPECT_TRUE(Reader->IsOk()) << TextOf(Reader->GetErrors());
        // Writing the reread record gives the same bytes. The date loses nothing because only
        // minutes were set.
        EXPECT_EQ(Written(Read, KEYWORD_GAME, bBinary), Bytes);
        EXPECT_EQ(TextOf(Read.GetCreatedOnString()), "2007-11-03 09:05");
        ASSERT_EQ(Read.GetPlayers().size(), 2u);
        EXPECT_FALSE(Read.IsLadder());
    }
}

TEST(game_record, UnknownKeyIsRecorded)
{
    CLogRecorder Recorder;
    // The unknown key "colour" stands between two known ones.
    CMemoryReader Reader("game={ name=\"x\" colour=3 creator=\"Ada\" }");
    Reader->ReadSimpleStatement();
    CGameInfo Read;
    Read.Read(*Reader);
    // The unknown key marks the reader as failed, but reading goes on to the keys after it.
    EXPECT_FALSE(Reader->IsOk());
    EXPECT_EQ(TextOf(Read.GetCreator()), "Ada");
}

TEST(game_record, LeavingTakesOneNameAndTheCreatorMarksTheGame)
{
    CGameInfo Game(2, 0, 1632, "Open seas", "Ada", false, "", CMetaserverDate());
    for (char const* Name : { "Ada", "Brann", "Cato", "Brann" })
    {
        Game.AddPlayer(Name);
    }
    auto const Players = [&Game] {
        std::string Names;
        for (CString const& Name : Game.GetPlayers())
        {
            Names += TextOf(Name) + ",";
        }
        return Names;
    };
    // Only the first of the two "Brann" entries is removed.
    Game.Leave("Brann");
    EXPECT_EQ(Players(), "Ada,Cato,Brann,");
    // An unknown name changes nothing and does not mark the game.
    Game.Leave("Nobody");
    EXPECT_EQ(Players(), "Ada,Cato,Brann,");
    EXPECT_FALSE(Game.IsToBeRemoved());
    // Ada is the creator, so her leaving marks the game for removal.
    Game.Leave("Ada");
    EXPECT_EQ(Players(), "Cato,Brann,");
    EXPECT_TRUE(Game.IsToBeRemoved());
    // The creator marks the game even when its name is no longer among the players.
    CGameInfo Left(2, 0, 1632, "Calm", "Ada", false, "", CMetaserverDate());
    // Leave marks the game even when the creator was never added as a player, and the player list
    // stays empty.
    Left.Leave("Ada");
    EXPECT_TRUE(Left.IsToBeRemoved());
    EXPECT_TRUE(Left.GetPlayers().empty());
}

TEST(game_password, HashedWithTheGameIdAndOpenGamesStayOpen)
{
    // The hash is 64 lowercase hexadecimal characters and the same for equal inputs. It depends on
    // the game id and on letter case, and it does not contain the text.
    CString const Hash = gamepassword::Hash("secret", 17);
    ASSERT_EQ(Hash.GetSize(), 64);
    for (char const c : Hash.GetString())
    {
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << TextOf(Hash);
    }
    EXPECT_EQ(Hash, gamepassword::Hash("secret", 17));
    EXPECT_EQ(TextOf(Hash).find("secret"), std::string::npos);
    // Another game, another text, or a text that differs only in case: another hash.
    EXPECT_NE(Hash, gamepassword::Hash("secret", 18));
    EXPECT_NE(Hash, gamepassword::Hash("Secret", 17));
    EXPECT_NE(gamepassword::Hash("secret", -1), gamepassword::Hash("secret", 0));
    // An empty password gives an empty hash.
    EXPECT_EQ(TextOf(gamepassword::Hash("", 17)), "");
    // Bytes of any value, and the longest text a string carries.
    EXPECT_EQ(gamepassword::Hash(CString(std::string(254, '\xA7')), 3).GetSize(), 64);

    // Opens needs the exact text and the same game id. A trailing space, an empty text, or the
    // stored hash itself is refused.
    EXPECT_TRUE(gamepassword::Opens("secret", 17, Hash));
    EXPECT_FALSE(gamepassword::Opens("secret", 18, Hash));
    EXPECT_FALSE(gamepassword::Opens("secret ", 17, Hash));
    EXPECT_FALSE(gamepassword::Opens("", 17, Hash));
    // The listed text itself does not open the game.
    EXPECT_FALSE(gamepassword::Opens(Hash, 17, Hash));
    // An empty stored hash lets any text open the game.
    EXPECT_TRUE(gamepassword::Opens("anything", 17, CString()));
}

TEST(user_record, LadderFiguresOnlyWithAScore)
{
    CMetaserverUserInfo const Empty;
    // A default user record writes no ladder fields.
    EXPECT_EQ(Written(Empty, KEYWORD_USER, false).find("score"), std::string::npos);
    CMetaserverUserInfo const FromRow(7, "Ada", 1, true, 0);
    std::string const Text = Written(FromRow, KEYWORD_USER, false);
    // With a score given, both score and rank are written, even at 0.
    EXPECT_NE(Text.find("score=0\n"), std::string::npos);
    EXPECT_NE(Text.find("rank=0\n"), std::string::npos);
    // No 7 appears anywhere in the text, so the account id passed to the constructor is not
    // written.
    EXPECT_EQ(Text.find("7"), std::string::npos) << "the account id is not sent";
}

TEST(channel_record, CarriesNameTypeAndPasswordOnly)
{
    CChannel Channel("Harbour", 0, true);
    Channel.SetPassword("pw");
    std::string const Text = Written(Channel, KEYWORD_CHANNEL, false);
    // Only name, type and password are written. The true passed to the constructor does not
    // appear.
    EXPECT_EQ(Text, "channel={\nname=\"Harbour\"\ntype=0\npassword=\"pw\"\n}\n");
    CMemoryReader Reader("channel={ members=4 name=\"Harbour\" type=0 }");
    Reader->ReadSimpleStatement();
    CChannel Read;
    Read.Read(*Reader);
    // The unknown "members" key is passed over without marking the reader as failed.
    EXPECT_TRUE(Reader->IsOk());
    EXPECT_EQ(TextOf(Read.GetName()), "Harbour");
    EXPECT_EQ(Read.GetType(), 0);
    // A record read from text is never marked as created by a user, since the text carries no such
    // field.
    EXPECT_FALSE(Read.IsCreatedByUser());
}
} // namespace
