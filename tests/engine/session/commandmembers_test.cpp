// Command member lists: one list writes and reads every member type, optional and repeated members, record lists, owned blobs; values of the wrong type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/session/command.h"
#include "engine/session/commandmembers.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

using support::CInput;
using support::CLogRecorder;
using support::COutput;
using support::TextOf;

namespace
{
// Only declared. The CRef members carry just an identity and a session name, and no code here
// needs the class's body.
class CUnitLike;

// Every member type a command may hold, under keys of the keyword table.
class CEveryMemberCommand
    : public CMembersOf<CEveryMemberCommand, CCommandOf<CEveryMemberCommand, KEYWORD_CHATMESSAGE, false, false>>
{
public:
    // The visitor and the command are template parameters, so the one list serves both a const
    // command and a mutable one.
    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_VALUE, Self.m_nInt);
        Visit(KEYWORD_USER, Self.m_nUnsigned);
        Visit(KEYWORD_TYPE, Self.m_nByte);
        Visit(KEYWORD_CLEAR, Self.m_bFlag);
        Visit(KEYWORD_UP, Self.m_fFloat);
        Visit(KEYWORD_LAND_MAINTENANCE, Self.m_Fixed);
        Visit(KEYWORD_NAME, Self.m_Name);
        Visit(KEYWORD_CHATTEXT, Self.m_Lines);
        Visit(KEYWORD_ID, Self.m_Identity);
        // The unit is written only when its identity is not null. A default command therefore
        // writes no "object=", as the empty-members test checks.
        Visit.Optional(KEYWORD_OBJECT, !Self.m_Unit.GetID().IsNull(), Self.m_Unit);
        Visit(KEYWORD_GAME, Self.m_Blob);
        Visit(KEYWORD_DATA, Self.m_Numbers);
        Visit(KEYWORD_LOCATION, Self.m_Shares);
        Visit(KEYWORD_USERSLIST, Self.m_Names);
        // With an empty list, no "unit=" key appears in the text form.
        Visit.Repeated(KEYWORD_UNIT, Self.m_Units);
        // Each channel sits under KEYWORD_CHANNEL inside the channel list. Any other key inside it
        // is a read error, per the RecordListHoldsAStranger case.
        Visit(KEYWORD_CHANNELLIST, KeyedElements(KEYWORD_CHANNEL, Self.m_Channels));
        // The flag is both the condition and the value, so false writes nothing and reading an
        // absent key leaves the default false.
        Visit.Optional(KEYWORD_OPTION, Self.m_bOptional, Self.m_bOptional);
    }
    // Every state counts as valid, so the tests check only member values.
    bool IsValid() const override { return true; }

    int32_t m_nInt = 0;
    uint32_t m_nUnsigned = 0;
    uint8_t m_nByte = 0;
    bool m_bFlag = false;
    float m_fFloat = 0.0f;
    CFixedPoint m_Fixed;
    CString m_Name;
    SMultiLineText m_Lines;
    CID m_Identity;
    // A null identity here means absent, for the Optional visit above.
    CRef<CUnitLike> m_Unit;
    // The owned blob; a clone must hold its own, as CopyOwnsItsOwnBlob checks.
    COwnedBlob m_Blob;
    CArray<int> m_Numbers;
    CArray<CFixedPoint> m_Shares;
    CArray<CString> m_Names;
    CList<CRef<CUnitLike>> m_Units;
    CArray<CChannel> m_Channels;
    bool m_bOptional = false;
};

using support::Thousandths;

// Values sit past easy ranges: -17 is negative, 4000000000 exceeds the int32 maximum of
// 2147483647, and 250 exceeds the int8 maximum of 127. The blob holds a zero byte and 0xFF, one
// name has a space, the units are not sorted (8 then 2), and the two channels differ in their
// flag.
CEveryMemberCommand Filled()
{
    CEveryMemberCommand Command;
    Command.m_nInt = -17;
    Command.m_nUnsigned = 4000000000u;
    Command.m_nByte = 250;
    Command.m_bFlag = true;
    Command.m_fFloat = 0.75f;
    Command.m_Fixed = Thousandths(-1234);
    Command.m_Name = "A name";
    Command.m_Lines.m_Text = "one\ntwo";
    Command.m_Identity = CID(4714, 9);
    Command.m_Unit = CRef<CUnitLike>(CID(4715, 3), "game");
    auto pBlob = std::make_unique<CBlob>();
    // The literal contains a zero byte, so its length of 4 is passed explicitly.
    pBlob->Append("\x00\x01\x02\xFF", 4);
    Command.m_Blob = COwnedBlob(std::move(pBlob));
    Command.m_Numbers = { 3, -1, 0 };
    Command.m_Shares = { Thousandths(500), Thousandths(-2250) };
    Command.m_Names.push_back("x y");
    Command.m_Names.push_back("z");
    Command.m_Units.Append(CRef<CUnitLike>(CID(4715, 8), "game"));
    Command.m_Units.Append(CRef<CUnitLike>(CID(4715, 2), "game"));
    Command.m_Channels.push_back(CChannel("Harbour", 0, true));
    Command.m_Channels.push_back(CChannel("Docks", 0, false));
    Command.m_bOptional = true;
    return Command;
}

// Writes the command in the chosen form and returns the raw bytes.
std::string Written(CCommand const& Command, bool bBinary)
{
    COutput Output(bBinary);
    Command.WriteCommand(*Output);
    return Output.Bytes();
}

class command_member_fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCommandFactory::DeleteAllPrototypes();
        CCommandFactory::AddPrototype(std::make_unique<CEveryMemberCommand>());
    }
    void TearDown() override { CCommandFactory::DeleteAllPrototypes(); }

    static std::unique_ptr<CEveryMemberCommand> Read(std::string const& Bytes, bool bBinary)
    {
        CInput const Input(Bytes);
        CReader Reader(Input.MakeLexer(bBinary).release(), CString("game"));
        std::unique_ptr<CCommand> pRead = CCommandFactory::ReadCommand(Reader);
        return std::unique_ptr<CEveryMemberCommand>(dynamic_cast<CEveryMemberCommand*>(pRead.release()));
    }
};

// The bool parameter chooses the form: false is text, true is binary.
class command_members : public command_member_fixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(command_members, EveryMemberTypeReadsBackAsWritten)
{
    CEveryMemberCommand const Command = Filled();
    // Writes and reads in the same form, so each value must survive one round trip.
    std::unique_ptr<CEveryMemberCommand> const pRead = Read(Written(Command, GetParam()), GetParam());
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_nInt, -17);
    EXPECT_EQ(pRead->m_nUnsigned, 4000000000u);
    EXPECT_EQ(pRead->m_nByte, 250);
    EXPECT_TRUE(pRead->m_bFlag);
    EXPECT_EQ(pRead->m_fFloat, 0.75f);
    EXPECT_EQ(pRead->m_Fixed.GetUnderlyingValue(), -1234);
    EXPECT_EQ(TextOf(pRead->m_Name), "A name");
    EXPECT_EQ(TextOf(pRead->m_Lines.m_Text), "one\ntwo");
    EXPECT_EQ(pRead->m_Identity, CID(4714, 9));
    EXPECT_EQ(pRead->m_Unit.GetID(), CID(4715, 3));
    EXPECT_EQ(TextOf(pRead->m_Unit.GetSessionName()), "game");
    ASSERT_NE(pRead->m_Blob.Get(), nullptr);
    // Compares with an explicit length so the embedded zero byte counts.
    EXPECT_EQ(support::BytesOf(*pRead->m_Blob.Get()), std::string("\x00\x01\x02\xFF", 4));
    EXPECT_EQ(pRead->m_Numbers, (CArray<int>{ 3, -1, 0 }));
    ASSERT_EQ(pRead->m_Shares.size(), 2u);
    EXPECT_EQ(pRead->m_Shares[1].GetUnderlyingValue(), -2250);
    ASSERT_EQ(pRead->m_Names.size(), 2u);
    EXPECT_EQ(TextOf(pRead->m_Names[0]), "x y");
    ASSERT_EQ(pRead->m_Units.GetCount(), 2);
    // Head and tail keep their written order, 8 before 2.
    EXPECT_EQ((*pRead->m_Units.GetHead()).GetID(), CID(4715, 8));
    EXPECT_EQ((*pRead->m_Units.GetTail()).GetID(), CID(4715, 2));
    ASSERT_EQ(pRead->m_Channels.size(), 2u);
    EXPECT_EQ(TextOf(pRead->m_Channels[1].GetName()), "Docks");
    EXPECT_TRUE(pRead->m_bOptional);
}

TEST_P(command_members, AbsentAndEmptyMembersWriteNothing)
{
    // The default command is written as text so keys can be found as substrings. Each listed
    // member is absent, empty or unset by default.
    std::string const Text = Written(CEveryMemberCommand(), false);
    for (char const* Key : { "object=", "game=", "data=", "location=", "userslist=", "unit=", "channellist=", "option=" })
    {
        EXPECT_EQ(Text.find(Key), std::string::npos) << Key;
    }
    // Reading a write without those keys leaves the blob null and the channel list empty.
    std::unique_ptr<CEveryMemberCommand> const pRead = Read(Written(CEveryMemberCommand(), GetParam()), GetParam());
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_Blob.Get(), nullptr);
    EXPECT_TRUE(pRead->m_Channels.empty());
}

TEST_P(command_members, CopyOwnsItsOwnBlob)
{
    CEveryMemberCommand const Command = Filled();
    std::unique_ptr<CCommand> const pClone = Command.Clone("game");
    auto const* pCopy = dynamic_cast<CEveryMemberCommand const*>(pClone.get());
    ASSERT_NE(pCopy, nullptr);
    ASSERT_NE(pCopy->m_Blob.Get(), nullptr);
    // Distinct blob pointers show the copy made its own blob. Identical written bytes show the
    // contents match.
    EXPECT_NE(pCopy->m_Blob.Get(), Command.m_Blob.Get());
    EXPECT_EQ(Written(*pCopy, GetParam()), Written(Command, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(TextAndBinary, command_members, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& Info) { return Info.param ? "Binary" : "Text"; });

// memcpy copies the float's bits into an integer without breaking aliasing rules. Comparing bits
// tells -0.0 from 0.0 and NaN from NaN, where == cannot.
uint32_t BitsOf(float fValue)
{
    uint32_t nBits = 0;
    std::memcpy(&nBits, &fValue, sizeof(nBits));
    return nBits;
}

// The binary form is what every machine of a session reads: a float member
// and a list of fixed-point members arrive exactly as they were sent.
TEST_F(command_member_fixture, FloatsAndFixedPointListsCrossTheBinaryFormBitForBit)
{
    // Covers negative zero, the smallest denormal, the largest and lowest finite floats, and very
    // small magnitudes.
    float const Floats[] = { 1234.5678f, 201326848.0f, 0.1234567f, 1e-9f, -0.0f,
                             std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::lowest(), -3.0e-38f };
    // 2147483647 and 16777217 (2^24 + 1) have no exact float value, so they survive only if the
    // elements never pass through a float.
    int32_t const Shares[] = { 1234567, 700, -1, 2147483647, -2147483647 - 1, 16777217, -8388609 };
    for (float const fValue : Floats)
    {
        SCOPED_TRACE(fValue);
        // A new command for each float, so the share list holds exactly these seven values.
        CEveryMemberCommand Command;
        Command.m_fFloat = fValue;
        for (int32_t const nShare : Shares)
        {
            Command.m_Shares.push_back(Thousandths(nShare));
        }
        std::unique_ptr<CEveryMemberCommand> const pRead = Read(Written(Command, true), true);
        ASSERT_NE(pRead, nullptr);
        EXPECT_EQ(BitsOf(pRead->m_fFloat), BitsOf(fValue));
        ASSERT_EQ(pRead->m_Shares.size(), std::size(Shares));
        for (size_t i = 0; i < std::size(Shares); ++i)
        {
            EXPECT_EQ(pRead->m_Shares[i].GetUnderlyingValue(), Shares[i]);
        }
        // Writing the command read back gives the same bytes, so nothing changed in either
        // direction.
        EXPECT_EQ(Written(*pRead, true), Written(Command, true));
    }
}

TEST_F(command_member_fixture, AFloatThatIsNoNumberOrInfiniteIsMalformedAndKeepsTheMember)
{
    for (float const fValue : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() })
    {
        // A new recorder for each value, so each count starts at zero.
        CLogRecorder Recorder;
        CEveryMemberCommand Command;
        Command.m_fFloat = fValue;
        Command.m_nInt = 9;
        std::unique_ptr<CEveryMemberCommand> const pRead = Read(Written(Command, true), true);
        ASSERT_NE(pRead, nullptr);
        // A NaN or infinite float reads as +0.0 bits. m_nInt still being 9 shows the rest of the
        // command reads on.
        EXPECT_EQ(BitsOf(pRead->m_fFloat), BitsOf(0.0f));
        EXPECT_EQ(pRead->m_nInt, 9);
        // Exactly one "Malformed" entry is logged for each bad value.
        EXPECT_EQ(Recorder.Count(KorvenhaldError.GetKey(), "Malformed"), 1);
    }
}

TEST_F(command_member_fixture, FixedPointListsOfFloatsFromOlderBuildsReadToTheNearestThousandth)
{
    // Older builds sent each element as a float: 1234.567 arrived as 1234.5670166, 0.7 as 0.69999999.
    COutput Output(true);
    // Builds a binary stream by hand: the command label and a list, with KEYWORD_LOCATION holding
    // plain float tokens instead of fixed-point elements.
    Output->WriteLabel(KEYWORD_CHATMESSAGE);
    Output->WriteStartList();
    Output->WriteLabel(KEYWORD_LOCATION);
    Output->WriteStartList();
    for (float const fElement : { 1234.567f, 0.7f, -2.25f, 0.0005f, -0.0015f })
    {
        Output->Write(CToken(fElement));
    }
    Output->WriteEndList();
    Output->WriteEndList();
    std::unique_ptr<CEveryMemberCommand> const pRead = Read(Output.Bytes(), true);
    ASSERT_NE(pRead, nullptr);
    ASSERT_EQ(pRead->m_Shares.size(), 5u);
    // Traced: 1234.5670166 × 1000 is near 1234567, 0.69999999 gives 700, and -2.25 gives -2250.
    // The floats nearest 0.0005 and -0.0015 give 1 and -2.
    EXPECT_EQ(pRead->m_Shares[0].GetUnderlyingValue(), 1234567);
    EXPECT_EQ(pRead->m_Shares[1].GetUnderlyingValue(), 700);
    EXPECT_EQ(pRead->m_Shares[2].GetUnderlyingValue(), -2250);
    EXPECT_EQ(pRead->m_Shares[3].GetUnderlyingValue(), 1);
    EXPECT_EQ(pRead->m_Shares[4].GetUnderlyingValue(), -2);
}

// A value of the wrong kind is recorded, leaves its member as it was, and the
// members after it still read.
struct SWrongMember
{
    // Becomes the test name suffix.
    char const* m_Name;
    // The bad statement is placed between good keys in the text form.
    char const* m_Statement;
};

class command_member_wrong_value : public command_member_fixture,
                                   public ::testing::WithParamInterface<SWrongMember>
{
};

TEST_P(command_member_wrong_value, KeepsTheMemberAndReadsOn)
{
    CLogRecorder Recorder;
    // value=5 comes before the bad statement and user, clear and name come after it, so the test
    // sees whether reading continues past the fault.
    std::string const Text =
        std::string("chatmessage={ value=5 ") + GetParam().m_Statement + " user=7 clear=yes name=\"after\" }";
    std::unique_ptr<CEveryMemberCommand> const pRead = Read(Text, false);
    ASSERT_NE(pRead, nullptr);
    // The members after the bad statement are all read.
    EXPECT_EQ(pRead->m_nUnsigned, 7u);
    EXPECT_TRUE(pRead->m_bFlag);
    EXPECT_EQ(TextOf(pRead->m_Name), "after");
    // Whichever member a case hits keeps its default: byte 0, fixed 0, a null identity, or no
    // channels. Exactly one "Error" entry is logged.
    EXPECT_EQ(pRead->m_nByte, 0);
    EXPECT_EQ(pRead->m_Fixed.GetUnderlyingValue(), 0);
    EXPECT_EQ(pRead->m_Identity, CID());
    EXPECT_TRUE(pRead->m_Channels.empty());
    EXPECT_EQ(Recorder.Count(KorvenhaldError.GetKey(), "Error"), 1);
}

// The cases are: a block where a number belongs, a quoted word for a number, a block for a
// fixed-point value, a block for a string, a bare number for an identity, a number for a record
// list, and a list entry under "user" instead of the channel key.
INSTANTIATE_TEST_SUITE_P(
    Values, command_member_wrong_value,
    ::testing::Values(SWrongMember{ "NumberIsABlock", "type={ a=1 }" }, SWrongMember{ "NumberIsAWord", "type=\"many\"" },
                      SWrongMember{ "FixedIsABlock", "land_maintenance={ 1 }" },
                      SWrongMember{ "StringIsABlock", "chattext={ name=\"x\" }" },
                      SWrongMember{ "IdentityIsANumber", "id=12" },
                      SWrongMember{ "RecordListIsANumber", "channellist=3" },
                      SWrongMember{ "RecordListHoldsAStranger", "channellist={ user={ name=\"x\" } }" }),
    [](::testing::TestParamInfo<SWrongMember> const& Info) { return std::string(Info.param.m_Name); });
} // namespace
