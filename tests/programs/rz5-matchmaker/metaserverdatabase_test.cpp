// The matchmaking database: rows of texts and their written form, bound parameters against hostile names, one statement at a time, the schema's column positions, and the settings file with the configuration record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/matchmaking/metaserverconfiguration.h"
#include "matchmakertestkit.h"
#include "programs/matchmaker/matchmakersettings.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

using support::CLogRecorder;
using support::CMemoryReader;
using support::COutput;
using support::TextOf;

namespace
{
// Writes one record under the given keyword into a fresh COutput, in text form when bBinary is
// false and binary form when true. It returns the bytes, which serve both as reader input and as
// the reference for comparing a second write.
std::string WrittenRecord(CPersistent const& Record, int nKey, bool bBinary)
{
    COutput Output(bBinary);
    Output->Write(nKey, Record);
    return Output.Bytes();
}

// The round trip runs in both forms. It writes the record, reads the statement back into a
// default-constructed T, and writes that copy again. A field lost on reading shows up as a byte
// difference between the two writes. T needs a default constructor and a Read that takes the
// reader.
template<class T>
void ExpectRoundTrip(T const& Record, int nKey)
{
    for (bool const bBinary : { false, true })
    {
        std::string const Bytes = WrittenRecord(Record, nKey, bBinary);
        CMemoryReader Reader(Bytes, bBinary);
        // The statement is read first, and the record's Read then works from the reader. The
        // configuration test below uses the same order.
        Reader->ReadSimpleStatement();
        T Read;
        Read.Read(*Reader);
        EXPECT_TRUE(Reader->IsOk()) << TextOf(Reader->GetErrors());
        EXPECT_EQ(WrittenRecord(Read, nKey, bBinary), Bytes);
    }
}

// Rows may have different lengths. Here row 0 has three values and row 1 has two.
TEST(matchmaker_rows, ValuesPastTheEndReadEmptyAndRowsRoundTrip)
{
    CQueryResponce Rows;
    EXPECT_TRUE(Rows.IsEmpty());
    // The third value holds quotes and an OR clause. It must come back unchanged, both from
    // GetValue and through the written form.
    Rows.AppendRow(CQueryResponce::CRow{ "1", "Ada", "x\" OR \"1\"=\"1" });
    Rows.AppendRow(CQueryResponce::CRow{ "2", "Brann" });
    EXPECT_EQ(Rows.GetNumberOfRows(), 2);
    EXPECT_EQ(TextOf(Rows.GetValue(0, 2)), "x\" OR \"1\"=\"1");
    // Row 1 has no column 2. Rows 2 and -1 do not exist. All three lookups read as empty text, and
    // GetRow(5) gives an empty row.
    EXPECT_EQ(TextOf(Rows.GetValue(1, 2)), "");
    EXPECT_EQ(TextOf(Rows.GetValue(2, 0)), "");
    EXPECT_EQ(TextOf(Rows.GetValue(-1, 0)), "");
    EXPECT_TRUE(Rows.GetRow(5).empty());
    ExpectRoundTrip(Rows, KEYWORD_ROW);
    CQueryResponce Copy;
    // Copy assignment keeps both rows.
    Copy = Rows;
    EXPECT_EQ(Copy.GetNumberOfRows(), 2);
}

class matchmaker_sqlite : public ::testing::Test
{
protected:
    // Each test opens a new database file in a fresh folder and builds the schema for two game
    // names. The tests below depend on both the shared users table and the per-game tables.
    void SetUp() override
    {
        std::filesystem::path const Folder = matchmakertestkit::FreshFolder("sqlite");
        m_pDatabase = OpenSqliteDatabase(CString((Folder / "rows.db").string()));
        CreateSchema(*m_pDatabase, "tarvosk");
        CreateSchema(*m_pDatabase, "skirmish");
    }
    std::unique_ptr<CMetaserverDatabase> m_pDatabase;
};

TEST_F(matchmaker_sqlite, HostileNamesAreValuesNeverStatements)
{
    // The string is given an explicit length of 4, so the embedded NUL and the trailing 'a' stay
    // part of it.
    std::string const Nul("Ad\0a", 4);
    // The names cover quotes with an OR clause, a DROP with a comment, mixed quote runs, an
    // embedded NUL, 254 characters, and a lone question mark. Each one is bound to a ? placeholder
    // on insert and on the exact-match select.
    for (std::string const& Name : { std::string("x\" OR \"1\"=\"1"), std::string("a'); DROP TABLE users; --"),
                                    std::string("\"\"\"'''"), Nul, std::string(254, 'q'), std::string("?") })
    {
        m_pDatabase->Query("INSERT INTO users (username, password) VALUES (?, 'p')", CArray<CString>{ CString(Name) });
        CQueryResponce const Found =
            m_pDatabase->Query("SELECT username FROM users WHERE username = ?", CArray<CString>{ CString(Name) });
        // Exactly one row must match each name, and the returned text must equal it byte for byte.
        ASSERT_EQ(Found.GetNumberOfRows(), 1) << Name;
        EXPECT_EQ(Found.GetValue(0, 0).GetString(), Name);
    }
    // Six distinct names give a count of "6". This also shows that the users table survived the
    // DROP text.
    EXPECT_EQ(TextOf(m_pDatabase->Query("SELECT COUNT(*) FROM users").GetValue(0, 0)), "6");
}

TEST_F(matchmaker_sqlite, FailuresRaiseTheDatabaseException)
{
    // Each of these throws CDatabaseException: an unknown table, two statements in one text, a
    // placeholder with no bound value, and a bound value with no placeholder.
    EXPECT_THROW(m_pDatabase->Query("SELECT * FROM nowhere"), CDatabaseException);
    EXPECT_THROW(m_pDatabase->Query("SELECT 1; DELETE FROM users"), CDatabaseException);
    EXPECT_THROW(m_pDatabase->Query("SELECT ?", CArray<CString>{}), CDatabaseException);
    EXPECT_THROW(m_pDatabase->Query("SELECT 1", CArray<CString>{ "x" }), CDatabaseException);
    // A game name containing a space and a semicolon is rejected.
    EXPECT_THROW(CreateSchema(*m_pDatabase, "users; DROP"), CDatabaseException);
    // Per these two checks, an uppercase letter makes a name invalid, while lowercase letters with
    // an underscore and a digit are accepted.
    EXPECT_FALSE(IsValidGameName("Tarvosk"));
    EXPECT_TRUE(IsValidGameName("tarvosk_2"));
    try
    {
        m_pDatabase->Query("SELECT * FROM nowhere");
    }
    catch (CDatabaseException const& Exception)
    {
        // rfind with position 0 returns 0 only when the info text starts with the prefix.
        EXPECT_EQ(TextOf(Exception.GetInfo()).rfind("Exception in: ", 0), 0u);
        EXPECT_NE(TextOf(Exception.GetInfo()).find(". Description: "), std::string::npos);
    }
}

TEST_F(matchmaker_sqlite, TablesKeepTheirColumnPositions)
{
    // The id is assigned as 1. SELECT * returns the columns in the order id, username, password,
    // idletime, type, status.
    m_pDatabase->Query("INSERT INTO users (username, password, idletime, type, status) VALUES ('Ada', 'p', 1, 'admin', 'ban')");
    CQueryResponce const User = m_pDatabase->Query("SELECT * FROM users");
    EXPECT_EQ(User.GetRow(0), (CQueryResponce::CRow{ "1", "Ada", "p", "1", "admin", "ban" }));
    m_pDatabase->Query("INSERT INTO skirmish_users (username, password, type, status, idletime, salt) VALUES ('Ada', "
                       "'p', 'veltrix', 'normal', 1, 's')");
    // In skirmish_users the username sits at column 5 and the salt at column 10. The columns
    // between id and username are not checked here.
    CQueryResponce const Game = m_pDatabase->Query("SELECT * FROM skirmish_users");
    EXPECT_EQ(TextOf(Game.GetValue(0, 0)), "1");
    EXPECT_EQ(TextOf(Game.GetValue(0, 5)), "Ada");
    EXPECT_EQ(TextOf(Game.GetValue(0, 6)), "p");
    EXPECT_EQ(TextOf(Game.GetValue(0, 7)), "veltrix");
    EXPECT_EQ(TextOf(Game.GetValue(0, 8)), "normal");
    EXPECT_EQ(TextOf(Game.GetValue(0, 9)), "1");
    EXPECT_EQ(TextOf(Game.GetValue(0, 10)), "s");
    // created_tarvosk_games has exactly 8 columns, with type last.
    m_pDatabase->Query("INSERT INTO created_tarvosk_games (id, name, creator, status, ladder, password, createdon, type) "
                       "VALUES (0, 'Open', 'Ada', 'created', 1, '', '2008-01-09 07:03:59', 'TARVOSK_TOURNY')");
    CQueryResponce const Created = m_pDatabase->Query("SELECT * FROM created_tarvosk_games");
    EXPECT_EQ(Created.GetRow(0).size(), 8u);
    EXPECT_EQ(TextOf(Created.GetValue(0, 7)), "TARVOSK_TOURNY");
    // The column name is written in double quotes as an identifier. Given only that column, the
    // other five columns read as 0, 0, 0, 0, 0 and 1000.
    m_pDatabase->Query("INSERT INTO tarvosk_ladder (\"user\") VALUES (1)");
    EXPECT_EQ(m_pDatabase->Query("SELECT * FROM tarvosk_ladder").GetRow(0),
              (CQueryResponce::CRow{ "1", "0", "0", "0", "0", "0", "1000" }));
    // A second run of the schema changes nothing.
    CreateSchema(*m_pDatabase, "tarvosk");
    // Running CreateSchema a second time leaves the existing users row in place.
    EXPECT_EQ(m_pDatabase->Query("SELECT * FROM users").GetNumberOfRows(), 1);
}

// The default configuration has port 1636, game tarvosk, database metaserver, address localhost,
// and no channels.
TEST(matchmaker_configuration, DefaultsAndRoundTrip)
{
    CMetaserverConfiguration Defaults;
    EXPECT_EQ(Defaults.GetPort(), 1636);
    EXPECT_EQ(TextOf(Defaults.GetGame()), "tarvosk");
    EXPECT_EQ(TextOf(Defaults.GetDatabaseName()), "metaserver");
    EXPECT_EQ(TextOf(Defaults.GetDatabaseAdress()), "localhost");
    EXPECT_TRUE(Defaults.GetChannels().empty());
    // Written as text, the defaults come out as name, address, game and port, with no channel
    // entry.
    EXPECT_EQ(WrittenRecord(Defaults, KEYWORD_SERVER, false),
              "server={\nname=\"metaserver\"\naddress=\"localhost\"\ngame=\"tarvosk\"\nport=1636\n}\n");
    ExpectRoundTrip(Defaults, KEYWORD_SERVER);
    CMetaserverConfiguration Configured;
    CArray<CChannel> Channels;
    // The configuration round trip is repeated with two channels and a changed port.
    Channels.push_back(CChannel("GENERAL", 1, false));
    Channels.push_back(CChannel("Cove", 0, false));
    Configured.SetChannels(Channels);
    Configured.SetPort(4000);
    ExpectRoundTrip(Configured, KEYWORD_SERVER);
    // The recorder captures the log output produced by the bad statement.
    CLogRecorder Recorder;
    CMemoryReader Reader("server={ port=7 colour=3 }");
    Reader->ReadSimpleStatement();
    CMetaserverConfiguration Read;
    Read.Read(*Reader);
    // The unknown key colour leaves the reader not ok, yet the port of 7 read before it is kept.
    EXPECT_FALSE(Reader->IsOk());
    EXPECT_EQ(Read.GetPort(), 7);
}

TEST(matchmaker_settings, TheShippedFileAndHostileOnes)
{
    CMatchmakerSettings Shipped;
    CString Errors;
    // The settings file shipped in the source tree must load without errors.
    ASSERT_TRUE(Shipped.Load(CString(RZ5_SOURCE_DIR "/data/matchmaker/matchmaker.txt"), Errors)) << TextOf(Errors);
    ASSERT_GE(Shipped.GetConfiguration().GetChannels().size(), 3u);
    EXPECT_EQ(TextOf(Shipped.GetConfiguration().GetChannels()[0].GetName()), "GENERAL");
    EXPECT_EQ(Shipped.GetConfiguration().GetPort(), 1636);
    EXPECT_EQ(TextOf(Shipped.GetDatabaseEngine()), "sqlite");
    // The message of the day spans more than one line.
    EXPECT_NE(TextOf(Shipped.GetMessageOfTheDay()).find('\n'), std::string::npos);
    EXPECT_EQ(Shipped.GetLimits().m_nRequestsPerSecond, 20);
    EXPECT_EQ(Shipped.GetLimits().m_nRequestBurst, 40);
    EXPECT_EQ(Shipped.GetLimits().m_nFailedLoginsPerMinute, 5);
    EXPECT_EQ(Shipped.GetLimits().m_nChatLinesPerFiveSeconds, 5);
    EXPECT_EQ(Shipped.GetLimits().m_nConnectionsPerAddress, 8);
    EXPECT_EQ(Shipped.GetLimits().m_nIdleLogoutSeconds, 60);
    EXPECT_EQ(Shipped.GetHostedGamePort(), 1632);

    CMatchmakerSettings Defaults;
    // A settings object that was never loaded has the same limits, port and hosted game port as
    // the shipped file.
    EXPECT_EQ(Defaults.GetLimits().m_nRequestsPerSecond, 20);
    EXPECT_EQ(Defaults.GetLimits().m_nConnectionsPerAddress, 8);
    EXPECT_EQ(Defaults.GetConfiguration().GetPort(), 1636);
    EXPECT_EQ(Defaults.GetHostedGamePort(), 1632);
    // The server tells its clients the game's version name; a file may name another.
    EXPECT_EQ(TextOf(Defaults.GetClientVersion()), "RZ5 v1.3");
    EXPECT_EQ(TextOf(Shipped.GetClientVersion()), "RZ5 v1.3");
    {
        // A file that sets only client_version loads, so every other key can be left out.
        std::filesystem::path const File = matchmakertestkit::FreshFolder("settings_version") / "version.txt";
        // The temporary ofstream is closed at the end of the statement, so the file is complete
        // before Load reads it.
        std::ofstream(File) << "client_version=\"RZ5 v9\"";
        CMatchmakerSettings Other;
        ASSERT_TRUE(Other.Load(CString(File.string()), Errors)) << TextOf(Errors);
        EXPECT_EQ(TextOf(Other.GetClientVersion()), "RZ5 v9");
    }

    std::filesystem::path const Folder = matchmakertestkit::FreshFolder("settings");
    CLogRecorder Recorder;
    // The six bad files are: a wrongly typed port with a negative limit, unclosed braces, an
    // unknown key, 300 nested opening braces, a hosted port above 65535, and a hosted port of 0.
    for (std::string const& Text : { std::string("port=\"x\" requests_per_second=-1"), std::string("channellist={ channel={"),
                                    std::string("colour=3"), std::string(300, '{'),
                                    std::string("hosted_game_port=70000"), std::string("hosted_game_port=0") })
    {
        std::filesystem::path const File = Folder / "bad.txt";
        std::ofstream(File) << Text;
        CMatchmakerSettings Bad;
        // Each load must fail, and the checked defaults must stay unchanged afterwards.
        EXPECT_FALSE(Bad.Load(CString(File.string()), Errors)) << Text;
        EXPECT_EQ(Bad.GetLimits().m_nRequestsPerSecond, 20);
        EXPECT_EQ(Bad.GetHostedGamePort(), 1632);
    }
    // Loading a file that does not exist returns false.
    EXPECT_FALSE(Defaults.Load(CString((Folder / "missing.txt").string()), Errors));
}
} // namespace
