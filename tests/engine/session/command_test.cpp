// Commands: the common members and their save form, copies and clones, the factory and its order table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "engine/system/log.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

using support::CInput;
using support::CLogRecorder;
using support::COutput;
using support::TextOf;

namespace
{
// A command with one member of its own, under the token of the chat line.
class CNoteCommand : public CCommandOf<CNoteCommand, KEYWORD_CHATMESSAGE, false, true>
{
public:
    void WriteMembers(CWriter& Writer) const override
    {
        // The base call writes the common members, so they come before value; the exact text
        // checked in CommonMembersAreWrittenInTheirOrderAndWidths depends on that order, and
        // without the call the written form would lose tickstamp, istargetasynchronous and
        // identity.
        CCommand::WriteMembers(Writer);
        Writer.Write(KEYWORD_VALUE, m_nValue);
    }
    // Reading calls this once per member key found in the block. Only KEYWORD_VALUE is handled
    // here; every other key goes to the base class, which reads the common members and, as the
    // tests show, passes over keys it does not know.
    void ReadMember(CReader& Reader, int nKey) override
    {
        if (nKey == KEYWORD_VALUE)
        {
            Reader.Read(m_nValue);
            // Returning here keeps the value key from also reaching the base class, which would
            // try to read a member that is already read.
            return;
        }
        CCommand::ReadMember(Reader, nKey);
    }
    bool IsValid() const override { return true; }

    // Starts at 0, and a read that fails to give a number leaves it there. In "value=yes value=9"
    // the second member still sets it to 9.
    int m_nValue = 0;
};

// The same token, made asynchronous: registered after CNoteCommand it hides it.
class CLaterNoteCommand : public CCommandOf<CLaterNoteCommand, KEYWORD_CHATMESSAGE, true, false>
{
public:
    // The third template argument is true, so new instances are asynchronous, while the fourth is
    // false where CNoteCommand has true.
    bool IsValid() const override { return true; }
};

// Keeps the session name it is cloned for, as a class that must know its session does.
class CSessionBoundCommand : public CCommandOf<CSessionBoundCommand, KEYWORD_WRITETOCHATBUFFER, false, false>
{
public:
    // A copy has an empty session name (see CopyKeepsEverythingButTheSessionName), so the name is
    // set explicitly on the copy. CNoteCommand has no such override and its clone stays unnamed.
    std::unique_ptr<CCommand> Clone(CString const& SessionName) const override
    {
        auto pCopy = std::make_unique<CSessionBoundCommand>(*this);
        pCopy->SetSessionName(SessionName);
        return pCopy;
    }
    bool IsValid() const override { return true; }
};

// Writes one command through COutput in text (false) or binary (true) form and returns the raw
// bytes. Tests compare these strings directly, so equal bytes mean equal written forms.
std::string WriteCommand(CCommand const& Command, bool bBinary)
{
    COutput Output(bBinary);
    Command.WriteCommand(*Output);
    return Output.Bytes();
}

// The reader is built over a lexer of the chosen form and carries SessionName; commands read
// through it take that name unless their class keeps its own.
std::unique_ptr<CReader> ReaderOver(CInput const& Input, bool bBinary, char const* SessionName)
{
    return std::make_unique<CReader>(Input.MakeLexer(bBinary).release(), CString(SessionName));
}

// The order table holds the test's prototypes while a test runs and nothing after it.
class CommandFactory : public ::testing::Test
{
protected:
    // The prototype table is static, so it is cleared first to drop anything registered earlier.
    // The registration order matters for LastRegistrationOfATokenWins, which adds a third
    // prototype under the same token.
    void SetUp() override
    {
        CCommandFactory::DeleteAllPrototypes();
        CCommandFactory::AddPrototype(std::make_unique<CNoteCommand>());
        CCommandFactory::AddPrototype(std::make_unique<CSessionBoundCommand>());
    }
    // Clearing again keeps prototypes from leaking into tests that build their own table.
    void TearDown() override { CCommandFactory::DeleteAllPrototypes(); }

    // Builds a reader over the bytes and reads exactly one command from it. The result is null
    // when the bytes do not read as a command the table knows.
    std::unique_ptr<CCommand> ReadBack(std::string const& Bytes, bool bBinary, char const* SessionName = "game")
    {
        CInput const Input(Bytes);
        std::unique_ptr<CReader> pReader = ReaderOver(Input, bBinary, SessionName);
        return CCommandFactory::ReadCommand(*pReader);
    }
};

// Each test of this suite runs twice, with false for the text form and true for the binary form.
class CommandForms : public CommandFactory, public ::testing::WithParamInterface<bool>
{
};

// A fresh command has tick stamp 0xFFFF, identity 0, no recipient and an empty session name. Its
// token comes from the template argument, both directly and through GetKey.
TEST(Command, NewCommandIsUnstampedAndUnnumbered)
{
    CNoteCommand const Command;
    EXPECT_EQ(Command.GetTickStamp(), 0xFFFF);
    EXPECT_EQ(Command.GetIdentity(), 0u);
    EXPECT_EQ(Command.GetTokenType(), KEYWORD_CHATMESSAGE);
    EXPECT_EQ(Command.GetKey().GetTokenType(), static_cast<uint32_t>(KEYWORD_CHATMESSAGE));
    EXPECT_EQ(Command.GetRecipientAdress(), 0u);
    EXPECT_EQ(Command.GetRecipientPort(), 0);
    EXPECT_FALSE(Command.IsAsynchronous());
    EXPECT_TRUE(Command.GetSessionName().IsEmpty());
    EXPECT_TRUE(CLaterNoteCommand().IsAsynchronous());
}

// Every common member and the class's own member are set to non-default values, so each check
// below shows that this member was copied.
TEST(Command, CopyKeepsEverythingButTheSessionName)
{
    CNoteCommand Source;
    Source.SetTickStamp(12);
    Source.SetIdentity(99);
    Source.SetAsynchronous(true);
    Source.SetRecipientAdress(0x0100007F);
    Source.SetRecipientPort(4242);
    Source.SetSessionName("game");
    Source.m_nValue = 5;

    CNoteCommand const Copy(Source);
    EXPECT_EQ(Copy.GetTickStamp(), 12);
    EXPECT_EQ(Copy.GetIdentity(), 99u);
    EXPECT_TRUE(Copy.IsAsynchronous());
    EXPECT_EQ(Copy.GetRecipientAdress(), 0x0100007Fu);
    EXPECT_EQ(Copy.GetRecipientPort(), 4242);
    EXPECT_EQ(Copy.m_nValue, 5);
    EXPECT_TRUE(Copy.GetSessionName().IsEmpty());

    // Clone is passed "other", yet CNoteCommand keeps the default clone, so the session name stays
    // empty while identity and port carry over.
    std::unique_ptr<CCommand> const pClone = Source.Clone("other");
    ASSERT_NE(dynamic_cast<CNoteCommand*>(pClone.get()), nullptr);
    EXPECT_EQ(pClone->GetIdentity(), 99u);
    EXPECT_EQ(pClone->GetRecipientPort(), 4242);
    EXPECT_TRUE(pClone->GetSessionName().IsEmpty());
}

// 65535 is the largest tick stamp and 4000000000 exceeds the signed 32-bit range, so these check
// that neither is truncated or sign-wrapped. -3 checks that the signed member keeps its sign. The
// text form puts one member per line inside "token={...}".
TEST(Command, CommonMembersAreWrittenInTheirOrderAndWidths)
{
    CNoteCommand Command;
    Command.SetTickStamp(65535);
    Command.SetIdentity(4000000000u);
    Command.m_nValue = -3;
    EXPECT_EQ(WriteCommand(Command, false),
              "chatmessage={\ntickstamp=65535\nistargetasynchronous=no\nidentity=4000000000\nvalue=-3\n}\n");
}

// An untouched command round-trips with the 0xFFFF stamp and identity 0, so those defaults survive
// writing and are not replaced by the reader.
TEST_P(CommandForms, UnpostedCommandReadsBackUnstampedAndUnnumbered)
{
    std::unique_ptr<CCommand> const pRead = ReadBack(WriteCommand(CNoteCommand(), GetParam()), GetParam());
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetTickStamp(), 0xFFFF);
    EXPECT_EQ(pRead->GetIdentity(), 0u);
}

// Extreme values and the asynchronous flag go through one write and read. Writing the read command
// again must give the same bytes as the original.
TEST_P(CommandForms, MembersSurviveTheRoundTrip)
{
    CNoteCommand Command;
    Command.SetTickStamp(65535);
    Command.SetIdentity(4000000000u);
    Command.SetAsynchronous(true);
    Command.m_nValue = -77;
    std::unique_ptr<CCommand> const pRead = ReadBack(WriteCommand(Command, GetParam()), GetParam());
    auto const* pNote = dynamic_cast<CNoteCommand const*>(pRead.get());
    ASSERT_NE(pNote, nullptr);
    EXPECT_EQ(pNote->GetTickStamp(), 65535);
    EXPECT_EQ(pNote->GetIdentity(), 4000000000u);
    EXPECT_TRUE(pNote->IsAsynchronous());
    EXPECT_EQ(pNote->m_nValue, -77);
    EXPECT_EQ(WriteCommand(*pNote, GetParam()), WriteCommand(Command, GetParam()));
}

// The reader was made with "game", and the command read through it carries that name.
TEST_P(CommandForms, ReadCommandBelongsToTheReadersSession)
{
    std::unique_ptr<CCommand> const pRead = ReadBack(WriteCommand(CNoteCommand(), GetParam()), GetParam(), "game");
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetSessionName(), CString("game"));

    // A class that keeps the name its clone was made for keeps it while reading.
    CInput const Input(WriteCommand(CSessionBoundCommand(), GetParam()));
    std::unique_ptr<CReader> const pReader = ReaderOver(Input, GetParam(), "lobby");
    CCommandFactory Factory;
    // Create makes an instance for the token without reading its block. The check below shows that
    // it took the reader's name, "lobby", through the class's Clone.
    std::unique_ptr<CPersistent> pMade = Factory.Create(*pReader, KEYWORD_WRITETOCHATBUFFER);
    auto* pBound = dynamic_cast<CSessionBoundCommand*>(pMade.get());
    ASSERT_NE(pBound, nullptr);
    EXPECT_EQ(pBound->GetSessionName(), CString("lobby"));
    // The name is changed before reading the body, so the check after Read shows that reading
    // members does not reset it.
    pBound->SetSessionName("kept");
    pReader->ReadSimpleStatement();
    pBound->Read(*pReader);
    EXPECT_EQ(pBound->GetSessionName(), CString("kept"));
}

// Two commands of different classes go into one list. Each element is written under its own token,
// so reading the list picks the class per element.
TEST_P(CommandForms, CommandListsTravelUnderEachCommandsToken)
{
    CNoteCommand First;
    First.m_nValue = 1;
    CSessionBoundCommand Second;
    Second.SetIdentity(7);
    CList<CCommand*> Commands;
    // The list holds pointers to stack objects here; only the read list below is deleted.
    Commands.Append(&First);
    Commands.Append(&Second);

    COutput Output(GetParam());
    Output->Write(KEYWORD_COMMANDLIST, Commands);
    CInput const Input(Output.Bytes());
    std::unique_ptr<CReader> const pReader = ReaderOver(Input, GetParam(), "game");
    // As in ReadCommandBelongsToTheReadersSession, the reader is advanced by one statement before
    // the list is read from it.
    pReader->ReadSimpleStatement();
    CList<CCommand*> Read;
    CCommandFactory Factory;
    pReader->Read(Read, Factory);
    ASSERT_EQ(Read.GetCount(), 2);
    auto const* pFirst = dynamic_cast<CNoteCommand const*>(*Read.GetHead());
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->m_nValue, 1);
    EXPECT_EQ((*Read.GetTail())->GetIdentity(), 7u);
    // The read commands are created by the factory, and the test deletes each one itself.
    for (CCommand* pCommand : Read)
    {
        delete pCommand;
    }
}

// The name generator appends Text or Binary, so each form shows up as its own test.
INSTANTIATE_TEST_SUITE_P(TextAndBinary, CommandForms, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& Info) { return Info.param ? "Binary" : "Text"; });

// After CLaterNoteCommand is added under the same token, CreateCommand returns the later class.
// The count becomes 3, so the earlier prototype is not removed, only passed over.
TEST_F(CommandFactory, LastRegistrationOfATokenWins)
{
    std::unique_ptr<CCommand> pFirst = CCommandFactory::CreateCommand(KEYWORD_CHATMESSAGE, "game");
    EXPECT_NE(dynamic_cast<CNoteCommand*>(pFirst.get()), nullptr);
    CCommandFactory::AddPrototype(std::make_unique<CLaterNoteCommand>());
    std::unique_ptr<CCommand> pSecond = CCommandFactory::CreateCommand(KEYWORD_CHATMESSAGE, "game");
    EXPECT_NE(dynamic_cast<CLaterNoteCommand*>(pSecond.get()), nullptr);
    EXPECT_EQ(CCommandFactory::GetPrototypeCount(), 3);
}

// The created command is a different object from the registered prototype and has the new-command
// defaults.
TEST_F(CommandFactory, CreatedCommandIsANewCopyOfThePrototype)
{
    std::unique_ptr<CCommand> const pMade = CCommandFactory::CreateCommand(KEYWORD_CHATMESSAGE, "game");
    ASSERT_NE(pMade, nullptr);
    EXPECT_NE(pMade.get(), CCommandFactory::FindPrototype(KEYWORD_CHATMESSAGE));
    EXPECT_EQ(pMade->GetTickStamp(), 0xFFFF);
    EXPECT_EQ(pMade->GetIdentity(), 0u);
}

// With no prototypes left, creating any token yields null.
TEST_F(CommandFactory, EmptiedTableMakesNothing)
{
    CCommandFactory::DeleteAllPrototypes();
    EXPECT_EQ(CCommandFactory::GetPrototypeCount(), 0);
    EXPECT_EQ(CCommandFactory::CreateCommand(KEYWORD_CHATMESSAGE, "game"), nullptr);
}

// Each form writes a block under a token with no prototype, followed by a valid CNoteCommand. The
// first read gives null and logs; the second must find the known command, so the unknown block was
// skipped as a whole. The count of 2 is one log line per form.
TEST_F(CommandFactory, UnknownTokenIsLoggedAndItsBlockPassedOver)
{
    CLogRecorder Recorder;
    for (bool const bBinary : { false, true })
    {
        CNoteCommand Known;
        Known.m_nValue = 8;
        // The same bytes under a token without a prototype, then a known command.
        std::string Unknown = WriteCommand(CNoteCommand(), bBinary);
        std::string const Label = bBinary ? std::string("\x4c\x01", 2) : std::string("chatmessage");
        std::string const Foreign = bBinary ? std::string("\xe8\x03", 2) : std::string("area");
        // find locates the first occurrence of the token label, which is the command's own token
        // at the start of the bytes, and swaps it for the foreign label in place.
        Unknown.replace(Unknown.find(Label), Label.size(), Foreign);
        CInput const Input(Unknown + WriteCommand(Known, bBinary));
        std::unique_ptr<CReader> const pReader = ReaderOver(Input, bBinary, "game");
        EXPECT_EQ(CCommandFactory::ReadCommand(*pReader), nullptr);
        std::unique_ptr<CCommand> const pNext = CCommandFactory::ReadCommand(*pReader);
        ASSERT_NE(dynamic_cast<CNoteCommand*>(pNext.get()), nullptr) << bBinary;
        EXPECT_EQ(dynamic_cast<CNoteCommand*>(pNext.get())->m_nValue, 8);
    }
    EXPECT_EQ(Recorder.Count(MessagingDebug.GetKey(), "Unknown command token"), 2);
}

// The unknown member "future" holds nested blocks. It is skipped entirely, and the value member
// after it still reads as 4.
TEST_F(CommandFactory, UnknownMembersArePassedOverWithoutError)
{
    std::unique_ptr<CCommand> const pRead =
        ReadBack("chatmessage={ identity=3 future={ a={ b=1 } c=2 } value=4 }", false);
    auto const* pNote = dynamic_cast<CNoteCommand const*>(pRead.get());
    ASSERT_NE(pNote, nullptr);
    EXPECT_EQ(pNote->GetIdentity(), 3u);
    EXPECT_EQ(pNote->m_nValue, 4);
}

// Packets that are not one whole command never come out as a command.
struct SDamagedPacket
{
    // Used as the suffix of the generated test name.
    char const* m_Name;
    char const* m_Text;
};

class DamagedCommand : public CommandFactory, public ::testing::WithParamInterface<SDamagedPacket>
{
};

// Every damaged packet yields null and leaves at least one log line.
TEST_P(DamagedCommand, IsDroppedAndLogged)
{
    CLogRecorder Recorder;
    EXPECT_EQ(ReadBack(GetParam().m_Text, false), nullptr);
    EXPECT_FALSE(Recorder.Lines().empty());
}

// The cases are: no bytes; a token with no "="; a value where a block belongs; input ending
// mid-member; a block never closed; an inner block closed while the outer one is not; and a number
// or a brace where the token should be.
INSTANTIATE_TEST_SUITE_P(
    Packets, DamagedCommand,
    ::testing::Values(SDamagedPacket{ "Empty", "" }, SDamagedPacket{ "TokenOnly", "chatmessage" },
                      SDamagedPacket{ "NoBlock", "chatmessage=5" },
                      SDamagedPacket{ "Truncated", "chatmessage={ tickstamp=4 value=" },
                      SDamagedPacket{ "Unclosed", "chatmessage={ tickstamp=4" },
                      SDamagedPacket{ "UnclosedMember", "chatmessage={ tickstamp=4 junk={ value=1 }" },
                      SDamagedPacket{ "NumberAsToken", "3={ value=1 }" },
                      SDamagedPacket{ "BraceAsToken", "{ value=1 }" }),
    [](::testing::TestParamInfo<SDamagedPacket> const& Info) { return std::string(Info.param.m_Name); });

// A member of the wrong type is recorded and logged and keeps its default;
// the members after it still read.
struct SWrongValue
{
    char const* m_Name;
    char const* m_Text;
};

class WrongValueType : public CommandFactory, public ::testing::WithParamInterface<SWrongValue>
{
};

// Each packet has exactly one mistyped member, so exactly one error line is expected, and value
// still ends as 9. In MemberNotANumber the later "value=9" overrides the failed first read.
TEST_P(WrongValueType, KeepsTheDefaultAndReadsOn)
{
    CLogRecorder Recorder;
    std::unique_ptr<CCommand> const pRead = ReadBack(GetParam().m_Text, false);
    auto const* pNote = dynamic_cast<CNoteCommand const*>(pRead.get());
    ASSERT_NE(pNote, nullptr);
    EXPECT_EQ(pNote->m_nValue, 9);
    EXPECT_EQ(Recorder.Count(KorvenhaldError.GetKey(), "Error"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, WrongValueType,
    ::testing::Values(SWrongValue{ "StampNotANumber", "chatmessage={ tickstamp=\"soon\" value=9 }" },
                      SWrongValue{ "FlagNotABoolean", "chatmessage={ istargetasynchronous=7 value=9 }" },
                      SWrongValue{ "IdentityABlock", "chatmessage={ identity={ 1 2 } value=9 }" },
                      SWrongValue{ "MemberNotANumber", "chatmessage={ value=yes value=9 }" }),
    [](::testing::TestParamInfo<SWrongValue> const& Info) { return std::string(Info.param.m_Name); });

// All three common members are mistyped in a single packet. The command is still made, and each
// member keeps its new-command default.
TEST_F(CommandFactory, WrongValuesLeaveTheCommonMembersAtTheirDefaults)
{
    CLogRecorder Recorder;
    std::unique_ptr<CCommand> const pRead =
        ReadBack("chatmessage={ tickstamp=\"soon\" istargetasynchronous=7 identity={ 1 2 } }", false);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetTickStamp(), 0xFFFF);
    EXPECT_FALSE(pRead->IsAsynchronous());
    EXPECT_EQ(pRead->GetIdentity(), 0u);
}

// The junk member nests 100000 blocks. Skipping that depth one stack frame per level could exhaust
// the stack, and identity=6 after it must still be read.
TEST_F(CommandFactory, DeeplyNestedJunkIsSkippedWithoutRecursion)
{
    std::string Text = "chatmessage={ value=2 junk=";
    for (int i = 0; i < 100000; ++i)
    {
        Text += "{ a=";
    }
    Text += "1";
    for (int i = 0; i < 100000; ++i)
    {
        Text += " }";
    }
    Text += " identity=6 }";
    std::unique_ptr<CCommand> const pRead = ReadBack(Text, false);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetIdentity(), 6u);
}

// Each of 300 runs corrupts 3 bytes of a binary CNoteCommand and then truncates it. Any command
// that still comes out must be one of the two registered classes.
TEST_F(CommandFactory, GarbageBytesNeverMakeACommandOfAnUnknownClass)
{
    CLogRecorder Recorder;
    // The seed is fixed, so every run sees the same corrupted packets.
    uint64_t nState = 0x1234567u;
    for (int nRun = 0; nRun < 300; ++nRun)
    {
        std::string Bytes = WriteCommand(CNoteCommand(), true);
        for (int nFlip = 0; nFlip < 3; ++nFlip)
        {
            // A 64-bit linear congruential step. Bits from 33 up choose the byte position, and the
            // top 8 bits become its new value.
            nState = nState * 6364136223846793005ull + 1442695040888963407ull;
            Bytes[(nState >> 33) % Bytes.size()] = static_cast<char>(nState >> 56);
        }
        nState = nState * 6364136223846793005ull + 1442695040888963407ull;
        // The new length is between 1 and the full size, so the packet is never empty.
        Bytes.resize(1 + (nState >> 33) % Bytes.size());
        std::unique_ptr<CCommand> const pRead = ReadBack(Bytes, true);
        if (pRead != nullptr)
        {
            EXPECT_TRUE(dynamic_cast<CNoteCommand*>(pRead.get()) != nullptr ||
                        dynamic_cast<CSessionBoundCommand*>(pRead.get()) != nullptr);
        }
    }
}

// A command whose reading changes what it read: every read adds one to its
// value, so its written form never reads back as itself.
class CDriftingCommand : public CCommandOf<CDriftingCommand, KEYWORD_SENDCHUNK, false, false>
{
public:
    // Writes value unchanged, while reading adds one, so a command written with 4 reads as 5 and
    // then as 6.
    void WriteMembers(CWriter& Writer) const override
    {
        CCommand::WriteMembers(Writer);
        Writer.Write(KEYWORD_VALUE, m_nValue);
    }
    void ReadMember(CReader& Reader, int nKey) override
    {
        if (nKey == KEYWORD_VALUE)
        {
            Reader.Read(m_nValue);
            // Incrementing after the read makes each write-and-read pass move the value by one.
            ++m_nValue;
            return;
        }
        CCommand::ReadMember(Reader, nKey);
    }
    bool IsValid() const override { return true; }

    int m_nValue = 0;
};

// A command that refuses a negative value when it reads it, and keeps one of
// its members out of its written form.
class CPickyCommand : public CCommandOf<CPickyCommand, KEYWORD_CHUNKRECEIVED, false, false>
{
public:
    void WriteMembers(CWriter& Writer) const override
    {
        CCommand::WriteMembers(Writer);
        Writer.Write(KEYWORD_VALUE, m_nValue);
    }
    // A negative value is reported as refused and not stored. The tests show that a refusal drops
    // the whole command and logs "cannot carry: dropped."
    void ReadMember(CReader& Reader, int nKey) override
    {
        if (nKey == KEYWORD_VALUE)
        {
            int nRead = 0;
            Reader.Read(nRead);
            if (nRead < 0)
            {
                Reader.ReportRefused();
                return;
            }
            m_nValue = nRead;
            return;
        }
        // KEYWORD_COUNT is read into m_nUnwritten, but WriteMembers never writes it, so it only
        // arrives in packets from another writer such as CLoudPickyCommand.
        if (nKey == KEYWORD_COUNT)
        {
            // Read, never written: only the sender's copy holds it.
            Reader.Read(m_nUnwritten);
            return;
        }
        CCommand::ReadMember(Reader, nKey);
    }
    bool IsValid() const override { return true; }

    int m_nValue = 0;
    int m_nUnwritten = 0;
};

// A sender's CPickyCommand that also writes the member the class leaves out of its written form: a packet that is not
// the written form of the command it reads as.
class CLoudPickyCommand : public CPickyCommand
{
public:
    // Appends count after the common members and value, giving bytes that CPickyCommand reads but
    // would never write itself.
    void WriteMembers(CWriter& Writer) const override
    {
        CPickyCommand::WriteMembers(Writer);
        Writer.Write(KEYWORD_COUNT, m_nUnwritten);
    }
};

class CommandPackets : public CommandFactory
{
protected:
    // The base SetUp runs first, so the table holds four prototypes, each under its own token.
    void SetUp() override
    {
        CommandFactory::SetUp();
        CCommandFactory::AddPrototype(std::make_unique<CDriftingCommand>());
        CCommandFactory::AddPrototype(std::make_unique<CPickyCommand>());
    }

    // Wraps the bytes in a CBlob and reads them as a packet for session "game" with a default
    // reader context. Unlike ReadBack, the tests show this path keeps only what the command's
    // written form reads back as.
    static std::unique_ptr<CCommand> ReadPacket(std::string const& Bytes)
    {
        CBlob Packet;
        Packet.Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
        return CCommandFactory::ReadPacket(Packet, CReader::CContext(), CString("game"));
    }

    // The binary form of a text.
    std::string Binary(std::string const& Text)
    {
        std::unique_ptr<CCommand> const pRead = ReadBack(Text, false);
        // Reading the text through its class and writing it in binary gives an empty string when
        // the text does not read.
        return pRead != nullptr ? WriteCommand(*pRead, true) : std::string();
    }
};

// In each form, -3 makes the read return null while 3 reads, so the refusal alone causes the drop;
// the count of 2 is one line per form.
TEST_F(CommandPackets, AValueTheReaderRefusesDropsTheWholeCommandInEitherForm)
{
    CLogRecorder Recorder;
    for (bool const bBinary : { false, true })
    {
        CPickyCommand Command;
        Command.m_nValue = -3;
        EXPECT_EQ(ReadBack(WriteCommand(Command, bBinary), bBinary), nullptr);
        Command.m_nValue = 3;
        EXPECT_NE(ReadBack(WriteCommand(Command, bBinary), bBinary), nullptr);
    }
    EXPECT_EQ(Recorder.Count(MessagingDebug.GetKey(), "cannot carry: dropped."), 2);
}

// Refusing the first command still leaves the reader after its block, so the second command in the
// same input reads with value 2.
TEST_F(CommandPackets, AReaderOfSeveralCommandsRefusesOnlyTheOneWithTheRefusedValue)
{
    CLogRecorder Recorder;
    CInput const Input("chunkreceived={ value=-1 } chunkreceived={ value=2 }");
    std::unique_ptr<CReader> const pReader = ReaderOver(Input, false, "game");
    EXPECT_EQ(CCommandFactory::ReadCommand(*pReader), nullptr);
    std::unique_ptr<CCommand> const pSecond = CCommandFactory::ReadCommand(*pReader);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(dynamic_cast<CPickyCommand const&>(*pSecond).m_nValue, 2);
}

TEST_F(CommandPackets, APacketIsTakenAsItsWrittenFormReadsOnEveryOtherMachine)
{
    // The sender's packet holds a member the written form leaves out: the
    // receiver takes the command that its own written form reads as, which
    // is what the machines it passes the command on to will hold.
    std::string const Bytes = Binary("chunkreceived={ identity=7 value=5 count=9 }");
    // Binary reads the text through CPickyCommand, which takes count=9, then writes it without
    // count, so the packet already lacks it. ReadPacket still gives identity 7, value 5 and the
    // session name.
    ASSERT_FALSE(Bytes.empty());
    std::unique_ptr<CCommand> const pRead = ReadPacket(Bytes);
    ASSERT_NE(pRead, nullptr);
    auto const& Read = dynamic_cast<CPickyCommand const&>(*pRead);
    EXPECT_EQ(Read.m_nValue, 5);
    EXPECT_EQ(Read.m_nUnwritten, 0);
    EXPECT_EQ(Read.GetIdentity(), 7u);
    EXPECT_EQ(TextOf(Read.GetSessionName()), "game");
}

TEST_F(CommandPackets, APacketThatIsNotItsCommandsWrittenFormIsTakenAsThatFormReads)
{
    // Written by its own class the packet is the form itself; with the extra member it reads as a command that
    // holds it, and the receiver still takes what the command's written form reads as, without it.
    CPickyCommand Plain;
    Plain.m_nValue = 5;
    Plain.m_nUnwritten = 9;
    CLoudPickyCommand Loud;
    Loud.m_nValue = 5;
    Loud.m_nUnwritten = 9;
    std::string const PlainBytes = WriteCommand(Plain, true);
    std::string const LoudBytes = WriteCommand(Loud, true);
    // The bytes differ only by the count member the loud writer appends.
    ASSERT_NE(PlainBytes, LoudBytes);
    std::unique_ptr<CCommand> const pLoudRead = ReadBack(LoudBytes, true);
    ASSERT_NE(pLoudRead, nullptr);
    // A direct read keeps the extra member, showing the loud bytes do carry 9.
    EXPECT_EQ(dynamic_cast<CPickyCommand const&>(*pLoudRead).m_nUnwritten, 9);
    // Both packets come out of ReadPacket without the count and write back to the plain bytes, so
    // the result is fixed by the written form and not by the bytes received.
    for (std::string const& Bytes : { PlainBytes, LoudBytes })
    {
        std::unique_ptr<CCommand> const pRead = ReadPacket(Bytes);
        ASSERT_NE(pRead, nullptr);
        auto const& Read = dynamic_cast<CPickyCommand const&>(*pRead);
        EXPECT_EQ(Read.m_nValue, 5);
        EXPECT_EQ(Read.m_nUnwritten, 0);
        EXPECT_EQ(WriteCommand(Read, true), PlainBytes);
    }
}

// Value 4 is written, read on its own it gives 5, and writing that and reading again gives 6.
// ReadPacket finds the two reads disagree, refuses the command and logs once. A CNoteCommand with
// the same value is stable and passes.
TEST_F(CommandPackets, ACommandWhoseWrittenFormReadsBackAsAnotherIsRefused)
{
    CLogRecorder Recorder;
    CDriftingCommand Command;
    Command.m_nValue = 4;
    std::string const Bytes = WriteCommand(Command, true);
    // Read on its own it reads (with its value moved on) ...
    EXPECT_NE(ReadBack(Bytes, true), nullptr);
    // ... but no packet brings it into a session.
    EXPECT_EQ(ReadPacket(Bytes), nullptr);
    EXPECT_EQ(Recorder.Count(MessagingDebug.GetKey(), "does not read back as it is written: dropped."), 1);
    CNoteCommand Note;
    Note.m_nValue = 4;
    EXPECT_NE(ReadPacket(WriteCommand(Note, true)), nullptr);
}

// The serialized command holds received bytes for a session, and its sender address starts at 0
// until SetSender.
TEST(SerializedCommand, HoldsTheBytesAndTheSender)
{
    auto pBlob = std::make_unique<CBlob>();
    pBlob->Append(static_cast<unsigned char>(7));
    // The blob is passed as a raw pointer from release, and the command holds it until TakeBlob.
    CSerializedCommand Received(pBlob.release(), "game");
    EXPECT_EQ(Received.GetSenderAddress(), 0u);
    Received.SetSender(0x0100007F, 1234);
    EXPECT_EQ(Received.GetSenderAddress(), 0x0100007Fu);
    EXPECT_EQ(Received.GetSenderPort(), 1234);
    EXPECT_EQ(Received.GetSessionName(), CString("game"));
    // TakeBlob returns the blob as a unique_ptr and leaves GetBlob returning null afterwards.
    std::unique_ptr<CBlob> const pTaken = Received.TakeBlob();
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(pTaken->GetSize(), 1u);
    EXPECT_EQ(Received.GetBlob(), nullptr);
}
} // namespace
