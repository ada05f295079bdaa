// Session configurations and user records: defaults, equality, the written form and its reading, also from hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/sessionconfiguration.h"
#include "engine/session/userinfo.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "tests/engine/data/fuzzfixture.h"

using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;
using support::CLogRecorder;
using support::CMemoryReader;
using support::COutput;
using support::TextOf;

namespace
{
// Fully populated configuration that most tests use as the reference. The text address and the
// numeric address are passed separately, and the status is a raw value 2 cast to the enum rather
// than a named enumerator.
CSessionConfiguration Scanned()
{
    return CSessionConfiguration("lobby", "192.168.1.20", 1632, "Iberian wars", 0xC0A80114u, SESSION_TYPE_HOST,
                                 SESSION_BASIC_HOST, static_cast<EGameStatus>(2), CVersion("v7"), true);
}

// Writes a configuration in binary or text form, as bBinary chooses, and returns the produced
// bytes so tests can search them or pass them to ReadBack.
std::string WrittenConfiguration(CSessionConfiguration const& Configuration, bool bBinary)
{
    COutput Output(bBinary);
    Configuration.Write(*Output);
    return Output.Bytes();
}

// Reads into a default-constructed configuration, so any member the input does not set keeps its
// default. When pbClean is given, it receives whether the reader reported no error once reading
// finished.
CSessionConfiguration ReadBack(std::string const& Bytes, bool bBinary, bool* pbClean = nullptr)
{
    CMemoryReader Reader(Bytes, bBinary);
    CSessionConfiguration Configuration;
    Configuration.Read(*Reader);
    if (pbClean != nullptr)
    {
        *pbClean = Reader->IsOk();
    }
    return Configuration;
}

// A default configuration describes no session: the names are the sentinel texts the class
// reports, the text address and version are empty, and the numeric members are zero or none.
TEST(SessionConfiguration, DefaultsDescribeNoSession)
{
    CSessionConfiguration const Configuration;
    EXPECT_EQ(TextOf(Configuration.GetSessionName()), "INVALID");
    EXPECT_EQ(TextOf(Configuration.GetName()), "NO_GAME");
    EXPECT_EQ(TextOf(Configuration.GetAddressAsString()), "");
    EXPECT_EQ(Configuration.GetAddress(), 0u);
    EXPECT_EQ(Configuration.GetType(), SESSION_TYPE_NONE);
    EXPECT_EQ(Configuration.GetStatus(), GAME_STATUS_NONE);
    EXPECT_EQ(Configuration.GetPort(), 0);
    EXPECT_EQ(Configuration.GetBasicType(), SESSION_BASIC_LOCAL);
    EXPECT_EQ(TextOf(Configuration.GetVersion().GetName()), "");
    EXPECT_FALSE(Configuration.AllowIdReset());
}

// Checks that each constructor argument reaches its getter, then exercises the setters, copy
// construction and assignment.
TEST(SessionConfiguration, ConstructorsTakeTheirArgumentsInOrder)
{
    CSessionConfiguration const Full = Scanned();
    EXPECT_EQ(TextOf(Full.GetSessionName()), "lobby");
    EXPECT_EQ(TextOf(Full.GetAddressAsString()), "192.168.1.20");
    EXPECT_EQ(Full.GetPort(), 1632);
    EXPECT_EQ(TextOf(Full.GetName()), "Iberian wars");
    EXPECT_EQ(Full.GetAddress(), 0xC0A80114u);
    EXPECT_EQ(Full.GetType(), SESSION_TYPE_HOST);
    EXPECT_EQ(Full.GetBasicType(), SESSION_BASIC_HOST);
    EXPECT_EQ(Full.GetStatus(), 2);
    EXPECT_EQ(TextOf(Full.GetVersion().GetName()), "v7");
    EXPECT_TRUE(Full.AllowIdReset());

    // The shorter constructor has no numeric address or session type parameter, so those stay at
    // zero and none. It also takes the status before the basic type, the reverse of the full
    // constructor's order.
    CSessionConfiguration Short("game", "10.0.0.1", 1633, "Tutorial", GAME_STATUS_OPEN, SESSION_BASIC_CLIENT,
                                CVersion("2"), false);
    EXPECT_EQ(Short.GetAddress(), 0u);
    EXPECT_EQ(Short.GetType(), SESSION_TYPE_NONE);
    EXPECT_EQ(Short.GetStatus(), GAME_STATUS_OPEN);
    EXPECT_EQ(Short.GetBasicType(), SESSION_BASIC_CLIENT);
    Short.SetSessionName("renamed");
    Short.SetConnectionPort(4000);
    EXPECT_EQ(TextOf(Short.GetSessionName()), "renamed");
    EXPECT_EQ(Short.GetPort(), 4000);

    CSessionConfiguration Copy(Full);
    EXPECT_EQ(TextOf(Copy.GetName()), "Iberian wars");
    // Assigning Short after copying Full replaces every member, including the session name that
    // the setter changed to "renamed".
    Copy = Short;
    EXPECT_EQ(TextOf(Copy.GetSessionName()), "renamed");
    EXPECT_EQ(TextOf(Copy.GetVersion().GetName()), "2");
}

// Each case changes one group of fields from Base. Only a different text address, port or numeric
// address makes the configurations unequal; names, kind, role, status, version and the id-reset
// flag do not matter.
TEST(SessionConfiguration, SameHostWhateverTheNames)
{
    CSessionConfiguration const Base = Scanned();
    struct SCase
    {
        char const* m_Name;
        CSessionConfiguration m_Other;
        bool m_bEqual;
    };
    std::vector<SCase> const Cases = {
        { "session name", CSessionConfiguration("other", "192.168.1.20", 1632, "Iberian wars", 0xC0A80114u,
                                                SESSION_TYPE_HOST, SESSION_BASIC_HOST, GAME_STATUS_OPEN,
                                                CVersion("v7"), true),
          true },
        { "game, kind, role, status, version", CSessionConfiguration("lobby", "192.168.1.20", 1632, "Other", 0xC0A80114u,
                                                     SESSION_TYPE_LOCAL, SESSION_BASIC_CLIENT, GAME_STATUS_NONE,
                                                     CVersion("9"), false),
          true },
        { "address text", CSessionConfiguration("lobby", "192.168.1.21", 1632, "Iberian wars", 0xC0A80114u,
                                                SESSION_TYPE_HOST, SESSION_BASIC_HOST, GAME_STATUS_OPEN,
                                                CVersion("v7"), true),
          false },
        { "port", CSessionConfiguration("lobby", "192.168.1.20", 1633, "Iberian wars", 0xC0A80114u,
                                        SESSION_TYPE_HOST, SESSION_BASIC_HOST, GAME_STATUS_OPEN, CVersion("v7"), true),
          false },
        { "numeric address", CSessionConfiguration("lobby", "192.168.1.20", 1632, "Iberian wars", 0xC0A80115u,
                                                   SESSION_TYPE_HOST, SESSION_BASIC_HOST, GAME_STATUS_OPEN,
                                                   CVersion("v7"), true),
          false },
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(Base == Case.m_Other, Case.m_bEqual) << Case.m_Name;
        // Both operand orders are checked for each case, so the comparison must be symmetric.
        EXPECT_EQ(Case.m_Other == Base, Case.m_bEqual) << Case.m_Name;
    }
}

// The text form must contain the seven keys in the listed order and must not wrap them in a block.
// The game name and version must not appear at all.
TEST(SessionConfiguration, WritesSevenKeysInOrderWithoutABlock)
{
    std::string const Text = WrittenConfiguration(Scanned(), false);
    std::vector<std::string> const Keys = { "port", "type", "string_address", "status", "session_name", "address",
                                            "basic_type" };
    size_t nAt = 0;
    for (std::string const& Key : Keys)
    {
        size_t const nFound = Text.find(Key + "=", nAt);
        ASSERT_NE(nFound, std::string::npos) << Key << " in " << Text;
        // The next search starts after this key, so a key found earlier in the text cannot satisfy
        // a later entry, and the listed order is enforced.
        nAt = nFound + Key.size();
    }
    EXPECT_EQ(Text.find('{'), std::string::npos);
    EXPECT_EQ(Text.find("Iberian"), std::string::npos);
    EXPECT_EQ(Text.find("v7"), std::string::npos);
}

// The bool parameter picks binary (true) or text (false) form, and the same form is used for
// writing and for reading.
class SessionConfigurationForms : public ::testing::TestWithParam<bool>
{
};

// A round trip restores the seven written members, so the result compares equal to Scanned. The
// game name, version and id-reset flag come back as defaults because they are never written.
TEST_P(SessionConfigurationForms, ReadsBackAllButWhatIsNotWritten)
{
    bool bClean = false;
    CSessionConfiguration const Read = ReadBack(WrittenConfiguration(Scanned(), GetParam()), GetParam(), &bClean);
    EXPECT_TRUE(bClean);
    EXPECT_EQ(TextOf(Read.GetSessionName()), "lobby");
    EXPECT_EQ(TextOf(Read.GetAddressAsString()), "192.168.1.20");
    EXPECT_EQ(Read.GetAddress(), 0xC0A80114u);
    EXPECT_EQ(Read.GetPort(), 1632);
    EXPECT_EQ(Read.GetType(), SESSION_TYPE_HOST);
    EXPECT_EQ(Read.GetStatus(), 2);
    EXPECT_EQ(Read.GetBasicType(), SESSION_BASIC_HOST);
    EXPECT_TRUE(Read == Scanned());
    EXPECT_EQ(TextOf(Read.GetName()), "NO_GAME");
    EXPECT_EQ(TextOf(Read.GetVersion().GetName()), "");
    EXPECT_FALSE(Read.AllowIdReset());
}

// The largest numeric address, the largest port and the highest basic type must survive a round
// trip in both forms.
TEST_P(SessionConfigurationForms, HighestAddressSurvives)
{
    CSessionConfiguration const Broadcast("s", "255.255.255.255", 65535, "g", 0xFFFFFFFFu, SESSION_TYPE_LOCAL,
                                          SESSION_BASIC_METASERVER, GAME_STATUS_NONE, CVersion(""), false);
    CSessionConfiguration const Read = ReadBack(WrittenConfiguration(Broadcast, GetParam()), GetParam());
    EXPECT_EQ(Read.GetAddress(), 0xFFFFFFFFu);
    EXPECT_EQ(Read.GetPort(), 65535);
    EXPECT_EQ(Read.GetBasicType(), SESSION_BASIC_METASERVER);
}

// The name generator labels the two instances "Binary" and "Text" after their parameter.
INSTANTIATE_TEST_SUITE_P(TextAndBinary, SessionConfigurationForms, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& Info) { return Info.param ? "Binary" : "Text"; });

// Each text input holds a value outside its accepted range. The reader must flag an error and
// leave that member at its default. In the last case the valid port 80 and type 3 are kept while
// basic type 9 is refused, so one bad key does not discard the others.
TEST(SessionConfiguration, OutOfRangeRoleKindAndPortAreRefused)
{
    struct SCase
    {
        char const* m_Text;
        ESessionBasicType m_eBasicType;
        ESessionType m_eType;
        int m_nPort;
    };
    SCase const Cases[] = {
        { "basic_type=4", SESSION_BASIC_LOCAL, SESSION_TYPE_NONE, 0 },
        { "basic_type=-1", SESSION_BASIC_LOCAL, SESSION_TYPE_NONE, 0 },
        { "basic_type=2147483647", SESSION_BASIC_LOCAL, SESSION_TYPE_NONE, 0 },
        { "type=1", SESSION_BASIC_LOCAL, SESSION_TYPE_NONE, 0 },
        { "type=6", SESSION_BASIC_LOCAL, SESSION_TYPE_NONE, 0 },
        { "port=65536", SESSION_BASIC_LOCAL, SESSION_TYPE_NONE, 0 },
        { "port=-1", SESSION_BASIC_LOCAL, SESSION_TYPE_NONE, 0 },
        { "port=80 type=3 basic_type=9", SESSION_BASIC_LOCAL, SESSION_TYPE_HOST, 80 },
    };
    CLogRecorder const Log;
    for (SCase const& Case : Cases)
    {
        bool bClean = true;
        // bClean starts true so that a reader which never writes it would fail the check.
        CSessionConfiguration const Read = ReadBack(Case.m_Text, false, &bClean);
        EXPECT_FALSE(bClean) << Case.m_Text;
        EXPECT_EQ(Read.GetBasicType(), Case.m_eBasicType) << Case.m_Text;
        EXPECT_EQ(Read.GetType(), Case.m_eType) << Case.m_Text;
        EXPECT_EQ(Read.GetPort(), Case.m_nPort) << Case.m_Text;
    }
}

// Whatever the input, every read must leave the basic type, port and type within their ranges.
// Type value 1 is checked on its own because it lies inside the none-to-local span but is never
// accepted.
TEST(SessionConfiguration, HostileInputLeavesEveryMemberInRange)
{
    std::string const Valid = WrittenConfiguration(Scanned(), true);
    std::string const ValidText = WrittenConfiguration(Scanned(), false);
    // The fixed seed makes all 3000 rounds reproducible.
    CFuzzRandom Random(0x5E5C0F);
    CLogRecorder const Log;
    for (int nRound = 0; nRound < 3000; ++nRound)
    {
        // Parity picks the form and the remainder by 3 picks the input, so both forms get random
        // and mutated input. For example, round 0 is binary random bytes, round 3 is text random
        // bytes, and round 1 is a mutated text form.
        bool const bBinary = nRound % 2 == 0;
        std::string Input;
        switch (nRound % 3)
        {
        case 0:
            // Random input is shorter than 80 bytes, and its length may be zero.
            Input = Random.Bytes(Random.Below(80));
            break;
        default:
            // Mutation starts from a valid written form of the matching encoding, so the reader
            // gets input that is close to valid rather than only noise.
            Input = Mutate(bBinary ? Valid : ValidText, Random);
            break;
        }
        CSessionConfiguration const Read = ReadBack(Input, bBinary);
        ASSERT_GE(Read.GetBasicType(), SESSION_BASIC_CLIENT);
        ASSERT_LE(Read.GetBasicType(), SESSION_BASIC_METASERVER);
        ASSERT_GE(Read.GetPort(), 0);
        ASSERT_LE(Read.GetPort(), 65535);
        ASSERT_NE(Read.GetType(), 1);
        ASSERT_GE(Read.GetType(), SESSION_TYPE_NONE);
        ASSERT_LE(Read.GetType(), SESSION_TYPE_LOCAL);
    }
}

// A default user record has an empty name and password and id 0. A copy keeps all three values,
// and assigning the empty record clears them again.
TEST(UserInfo, HoldsNamePasswordAndId)
{
    CUserInfo const Empty;
    EXPECT_EQ(TextOf(Empty.GetName()), "");
    EXPECT_EQ(TextOf(Empty.GetPass()), "");
    EXPECT_EQ(Empty.GetUserId(), 0u);

    CUserInfo const User("Margarethe", "s3cret", 4711);
    CUserInfo Copy(User);
    EXPECT_EQ(TextOf(Copy.GetName()), "Margarethe");
    EXPECT_EQ(TextOf(Copy.GetPass()), "s3cret");
    EXPECT_EQ(Copy.GetUserId(), 4711u);
    Copy = Empty;
    EXPECT_EQ(TextOf(Copy.GetName()), "");
    EXPECT_EQ(Copy.GetUserId(), 0u);
}
} // namespace
