// The game's command members: country tags on the wire, the scope, leader and bookmark records, members written only
// when set, and hostile values in game commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/session/command.h"
#include "engine/system/log.h"
#include "game/commands/countrycommands.h"
#include "game/commands/gamecommand.h"
#include "game/commands/leadercommands.h"
#include "game/commands/orders.h"
#include "game/commands/setupcommands.h"
#include "game/country/countrydatabase.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"
#include "tests/game/commands/commandfiller.h"

using support::CInput;
using support::CLogRecorder;
using support::CMemoryReader;
using support::COutput;
using support::TextOf;

namespace
{
// Writes the record under the keyword in the text form and returns the bytes, so a test can
// compare the whole text or search it for one member.
std::string WrittenRecord(CPersistent const& Record, int nKey)
{
    COutput Output(false);
    Output->Write(nKey, Record);
    return Output.Bytes();
}

// The command writes its own keyword and members, so the result is the same text a command log or
// a peer would see.
std::string WrittenRecord(CCommand const& Command)
{
    COutput Output(false);
    Command.WriteCommand(*Output);
    return Output.Bytes();
}

// The reader first takes the opening statement, the record's keyword, so that Read starts at the
// members. T needs a default constructor and a Read of its own.
template<class T>
T ReadRecord(std::string const& Text)
{
    CMemoryReader Reader(Text);
    Reader->ReadSimpleStatement();
    T Record;
    Record.Read(*Reader);
    return Record;
}

// A country database of four tags and the order table.
class game_command_members : public ::testing::Test
{
protected:
    // The reference objects are set up before the database so that tags and identities made while
    // loading have somewhere to register. The database is uninitialised first so that one left by
    // another suite is not reused.
    static void SetUpTestSuite()
    {
        CReferenceObject::TotalInit(0, 1);
        CCountryDataBase::UninitialiseInstance();
        CMemoryReader Reader(commandfiller::COUNTRIES);
        CCountryDataBase::AccessInstance()->InitFromFile(Reader.get(), nullptr);
        InitOrders();
    }
    // Teardown runs in the reverse order of setup: orders, then the database, then the reference
    // objects.
    static void TearDownTestSuite()
    {
        DeInitOrders();
        CCountryDataBase::UninitialiseInstance();
        CReferenceObject::TotalCleanup();
    }

    // Parses the text as one command through the factory under the reader name "game". The tests
    // assert that each result is not null before using it.
    static std::unique_ptr<CCommand> Read(std::string const& Text)
    {
        CInput const Input(Text);
        CReader Reader(Input.MakeLexer(false).release(), CString("game"));
        return CCommandFactory::ReadCommand(Reader);
    }
};

TEST_F(game_command_members, TagsTravelAsLettersAndReadBackThroughTheDatabase)
{
    CLogRecorder Recorder;
    struct SCase
    {
        char const* m_Letters;
        char const* m_Expected;
        bool m_bValid;
    };
    // ZZZ is written back as "---", but XXX keeps its letters although the database also calls it
    // invalid. So the written text shows what was read, and validity is checked separately.
    for (SCase const Case : { SCase{ "CRV", "CRV", true }, SCase{ "ZZZ", "---", false }, SCase{ "", "---", false },
                              SCase{ "XXX", "XXX", false } })
    {
        std::unique_ptr<CCommand> const pRead =
            Read(std::string("createvassal={ from=\"") + Case.m_Letters + "\" to=\"SRN\" }");
        ASSERT_NE(pRead, nullptr) << Case.m_Letters;
        std::string const Text = WrittenRecord(*pRead);
        EXPECT_NE(Text.find(std::string("from=\"") + Case.m_Expected + "\""), std::string::npos) << Text;
        EXPECT_NE(Text.find("to=\"SRN\""), std::string::npos);
        // The database lookup is the validity check itself, made apart from the command's written
        // text.
        EXPECT_EQ(CCountryDataBase::AccessInstance()->GetTag(Case.m_Letters).IsValid(), Case.m_bValid);
    }
}

TEST_F(game_command_members, HostileValuesArriveWithTheirDefaultsAndAreRefused)
{
    CLogRecorder Recorder;
    struct SCase
    {
        char const* m_Text;
        char const* m_Kept;
    };
    // A member of the wrong shape falls back to its default: the country becomes "---" and the
    // province becomes -1. Numbers of the right shape are kept as read, even -7 and the largest
    // int32. The block other={...} is read past.
    for (SCase const Case :
         { SCase{ "discovercommand={ country={ } province=12 }", "country=\"---\"" },
           SCase{ "discovercommand={ country=\"SRN\" province=\"north\" }", "province=-1" },
           SCase{ "discovercommand={ country=\"SRN\" province={ 1 } }", "province=-1" },
           SCase{ "discovercommand={ country=\"SRN\" province=-7 }", "province=-7" },
           SCase{ "discovercommand={ country=\"SRN\" province=2147483647 }", "province=2147483647" },
           SCase{ "set_controller={ machineid=1 country=SRN other={ a={ b={ } } } }", "country=\"SRN\"" },
           SCase{ "move_order={ unit=5 province=3 }", "province=3" } })
    {
        std::unique_ptr<CCommand> const pRead = Read(Case.m_Text);
        ASSERT_NE(pRead, nullptr) << Case.m_Text;
        std::string const Text = WrittenRecord(*pRead);
        EXPECT_NE(Text.find(Case.m_Kept), std::string::npos) << Text;
        // No case writes other= back, so the nested block is never echoed, and every case still
        // fails validation.
        EXPECT_EQ(Text.find("other="), std::string::npos) << Text;
        EXPECT_FALSE(pRead->IsValid());
    }
    // unit=5 leaves no trace in the written form: the order is written exactly like one that names
    // no unit.
    std::unique_ptr<CCommand> const pMove = Read("move_order={ unit=5 province=3 }");
    ASSERT_NE(pMove, nullptr);
    std::unique_ptr<CCommand> const pEmpty = Read("move_order={ province=3 }");
    ASSERT_NE(pEmpty, nullptr);
    EXPECT_EQ(WrittenRecord(*pMove), WrittenRecord(*pEmpty));
}

TEST_F(game_command_members, ControllerCommandStartsWithNoMachineAndWritesOtherOnlyWhenValid)
{
    // A default controller has machine -1 and the country "---", and with no valid other country
    // it writes no other member.
    CSetCountryControllerCommand const Default;
    std::string const Text = WrittenRecord(Default);
    EXPECT_NE(Text.find("machineid=-1\n"), std::string::npos);
    EXPECT_NE(Text.find("country=\"---\""), std::string::npos);
    EXPECT_EQ(Text.find("other="), std::string::npos);
}

TEST_F(game_command_members, LeaderReferenceIsWrittenWheneverALeaderIsNamed)
{
    // Leader 3 of identity type 38 is written before, during and after the life of the object with
    // that identity made in the block below. Naming the leader is enough for it to be written.
    std::unique_ptr<CCommand> const pRead = Read("assign_leader={ leader={ id=3 idtype=38 } unit={ id=1 idtype=4713 } }");
    ASSERT_NE(pRead, nullptr);
    EXPECT_NE(WrittenRecord(*pRead).find("\nleader="), std::string::npos);
    {
        CReferenceObject const Leader(CID(38, 3), CString());
        EXPECT_NE(WrittenRecord(*pRead).find("\nleader="), std::string::npos);
    }
    EXPECT_NE(WrittenRecord(*pRead).find("\nleader="), std::string::npos);
    // With no leader member read, no leader line is written.
    std::unique_ptr<CCommand> const pNone = Read("assign_leader={ unit={ id=1 idtype=4713 } }");
    ASSERT_NE(pNone, nullptr);
    EXPECT_EQ(WrittenRecord(*pNone).find("\nleader="), std::string::npos);
}

TEST_F(game_command_members, ScopeWritesItsCountryAndProvinceOnlyWhenSet)
{
    // A fresh scope has seed 41 and writes only the seed, because its country and province are
    // unset.
    CEventScope Scope;
    EXPECT_EQ(Scope.GetSeed(), 41u);
    EXPECT_EQ(WrittenRecord(Scope, KEYWORD_SCOPE), "scope={\nseed=41\n}\n");
    Scope.SetCountry(CCountryDataBase::AccessInstance()->GetTag("PAP"));
    Scope.SetProvince(12);
    EXPECT_EQ(WrittenRecord(Scope, KEYWORD_SCOPE), "scope={\ncountry=\"PAP\"\nprovince=12\nseed=41\n}\n");
    // The unknown weather member is skipped, and the province, which is not given, reads as 0.
    CEventScope const Read = ReadRecord<CEventScope>("scope={ weather=3 seed=7 country=\"CRV\" }");
    EXPECT_EQ(Read.GetSeed(), 7u);
    EXPECT_EQ(TextOf(Read.GetCountry().GetTagString()), "CRV");
    EXPECT_EQ(Read.GetProvince(), 0);
}

TEST_F(game_command_members, LeaderRecordInItsBlockForm)
{
    // Members are written in a fixed order, with the keyword spelled manuever. Activation and
    // identity are left out until they are set.
    SLeaderBlock Leader;
    Leader.m_Name = "Ulf Stone";
    Leader.m_nType = SLeaderBlock::ADMIRAL;
    Leader.m_nManeuver = 3;
    Leader.m_nFire = 4;
    Leader.m_nShock = 1;
    Leader.m_nSiege = 0;
    EXPECT_EQ(WrittenRecord(Leader, KEYWORD_LEADER),
              "leader={\nname=\"Ulf Stone\"\ntype=admiral\nmanuever=3\nfire=4\nshock=1\nsiege=0\n}\n");
    // Month and day count from zero here: (1460, 2, 9) is written as 1460.3.10.
    Leader.m_Activation = CRZ5Date(1460, 2, 9);
    Leader.m_Identity = CID(38, 12);
    std::string const Full = WrittenRecord(Leader, KEYWORD_LEADER);
    EXPECT_NE(Full.find("activation=\"1460.3.10\""), std::string::npos) << Full;
    EXPECT_NE(Full.find("id={"), std::string::npos);

    CLogRecorder Recorder;
    // The unknown rank is read past. The second type=marshal is logged once as an unknown leader
    // type, and the earlier explorer is kept. The death date is read, giving year 1480, but is
    // never written.
    SLeaderBlock const Read = ReadRecord<SLeaderBlock>(
        "leader={ name=\"Ulf\" type=explorer rank=5 siege=2 death_date=\"1480.1.1\" type=marshal }");
    EXPECT_EQ(Read.m_nType, SLeaderBlock::EXPLORER);
    EXPECT_EQ(Read.m_nSiege, 2);
    EXPECT_EQ(Read.m_DeathDate.GetYear(), 1480);
    EXPECT_EQ(Recorder.Count(LOG_KEY_ERROR, "unknown leader-type 'marshal' in file "), 1);
    EXPECT_EQ(WrittenRecord(Read, KEYWORD_LEADER).find("death_date"), std::string::npos);
}

TEST_F(game_command_members, BookmarkLeavesOutBadTags)
{
    CLogRecorder Recorder;
    // QQQ is logged once and dropped, and the valid tags keep their order when written.
    SBookmarkBlock const Read = ReadRecord<SBookmarkBlock>(
        "bookmark={ name=\"FALL\" desc=\"FALL_DESC\" date=\"1453.5.29\" country=\"SRN\" country=\"QQQ\" country=\"CRV\" }");
    EXPECT_EQ(Recorder.Count(LOG_KEY_ERROR, "Bad tag QQQ in bookmark FALL"), 1);
    EXPECT_EQ(WrittenRecord(Read, KEYWORD_BOOKMARK), "bookmark={\nname=\"FALL\"\ndesc=\"FALL_DESC\"\ndate=\"1453.5.29\"\n"
                                               "country=\"SRN\"\ncountry=\"CRV\"\n}\n");
}
} // namespace
