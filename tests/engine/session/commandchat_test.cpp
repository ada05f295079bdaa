// Chat: the display line of each message kind, the message factory, and the chat command's nested message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/commandchat.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

using support::CInput;
using support::COutput;
using support::TextOf;

namespace
{
// Builds a personal message with fixed text, so the table rows can show how the sender and the
// to-all flag alone change the display line.
std::unique_ptr<CPersonalChatMessage> Personal(char const* Sender, bool bToAll)
{
    auto pMessage = std::make_unique<CPersonalChatMessage>();
    pMessage->SetText("Hold the line");
    pMessage->SetSender(Sender);
    pMessage->SetToAll(bToAll);
    return pMessage;
}

// Builds a country message with fixed text and sender "Ada". Only the country name and the to-all
// flag vary between rows.
std::unique_ptr<CCountryChatMessage> CountryLine(char const* Country, bool bToAll)
{
    auto pMessage = std::make_unique<CCountryChatMessage>();
    pMessage->SetText("Hold the line");
    pMessage->SetSender("Ada");
    pMessage->SetToAll(bToAll);
    pMessage->SetCountryName(Country);
    return pMessage;
}

// One row of the display table. m_Name becomes the test's name suffix, m_Make builds a fresh
// message for each run, and m_Expected is the text GetMsg must give.
struct SDisplayLine
{
    char const* m_Name;
    // This is a plain function pointer rather than a stored message, so every test gets its own
    // message. Capture-free lambdas convert to it.
    std::unique_ptr<CChatMessage> (*m_Make)();
    char const* m_Expected;
};

// Traced rows: a personal message to all gives "Ada*> text", to some gives "Ada> text", and with
// no sender gives just the text. A country message to some gives "Ada(Serrane)*: text" and to all
// gives "Ada(Serrane): text". With an empty country name it falls back to "Ada*> text".
SDisplayLine const DISPLAY_LINES[] = {
    { "StandardWithoutUser", [] { return std::unique_ptr<CChatMessage>(new CStandardChatMessage("Hello", "")); },
      "Hello" },
    { "StandardWithUser", [] { return std::unique_ptr<CChatMessage>(new CStandardChatMessage("Hello", "Ada")); },
      "\xA7YAda\xA7W: Hello" },
    { "System", [] { return std::unique_ptr<CChatMessage>(new CSystemMessage("Player joined")); }, "Player joined" },
    { "PersonalToAll", [] { return std::unique_ptr<CChatMessage>(Personal("Ada", true)); }, "Ada*> Hold the line" },
    { "PersonalToSome", [] { return std::unique_ptr<CChatMessage>(Personal("Ada", false)); }, "Ada> Hold the line" },
    { "PersonalWithoutSender", [] { return std::unique_ptr<CChatMessage>(Personal("", false)); }, "Hold the line" },
    { "CountryToSome", [] { return std::unique_ptr<CChatMessage>(CountryLine("Serrane", false)); },
      "Ada(Serrane)*: Hold the line" },
    { "CountryToAll", [] { return std::unique_ptr<CChatMessage>(CountryLine("Serrane", true)); },
      "Ada(Serrane): Hold the line" },
    { "CountryWithoutName", [] { return std::unique_ptr<CChatMessage>(CountryLine("", true)); },
      "Ada*> Hold the line" },
};

// Holds nothing; each parameter comes from DISPLAY_LINES.
class chat_display_line : public ::testing::TestWithParam<SDisplayLine>
{
};

TEST_P(chat_display_line, IsMadeFromTheKindsFields)
{
    // TextOf turns the CString from GetMsg into a std::string for the comparison.
    EXPECT_EQ(TextOf(GetParam().m_Make()->GetMsg()), GetParam().m_Expected);
}

// The generator returns each row's m_Name, so a test reads as
// Kinds/chat_display_line.IsMadeFromTheKindsFields/PersonalToAll. Names must stay unique and valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(Kinds, chat_display_line, ::testing::ValuesIn(DISPLAY_LINES),
                         [](::testing::TestParamInfo<SDisplayLine> const& Info) { return std::string(Info.param.m_Name); });

TEST(chat_message_factory, MakesAStandardMessageForASystemLine)
{
    // Pairs the token given to the factory with the token of the message it is expected to make.
    struct SKind
    {
        int m_nToken;
        int m_nMade;
    };
    // The system-message token yields a standard message, so the factory makes no separate system
    // kind. The other kinds map to themselves.
    for (SKind const Kind : { SKind{ KEYWORD_STANDARDCHATMESSAGE, KEYWORD_STANDARDCHATMESSAGE },
                              SKind{ KEYWORD_SYSTEMMESSAGE, KEYWORD_STANDARDCHATMESSAGE },
                              SKind{ KEYWORD_PERSONALMESSAGE, KEYWORD_PERSONALMESSAGE },
                              SKind{ KEYWORD_COUNTRYCHAT, KEYWORD_COUNTRYCHAT } })
    {
        std::unique_ptr<CChatMessage> const pMade = CChatMessageFactory::CreateMessage(Kind.m_nToken);
        ASSERT_NE(pMade, nullptr);
        EXPECT_EQ(pMade->GetSpecificTokenType(), Kind.m_nMade);
    }
    // The generic chat-message token names no concrete kind, so the factory returns null.
    EXPECT_EQ(CChatMessageFactory::CreateMessage(KEYWORD_CHATMESSAGE), nullptr);
}

class chat_command : public ::testing::Test
{
protected:
    // The factory's prototypes are shared by all tests. Clearing them first means only the
    // send-chat prototype answers the read, whatever earlier tests registered.
    void SetUp() override
    {
        CCommandFactory::DeleteAllPrototypes();
        CCommandFactory::AddPrototype(std::make_unique<CChatBuffer::CSendChatMessage>());
    }
    // Clears the prototypes again so this one does not leak into later tests.
    void TearDown() override { CCommandFactory::DeleteAllPrototypes(); }

    // Reads one command in the given form under session "game". The result is null when nothing
    // was read or the command is of another class.
    static std::unique_ptr<CChatBuffer::CSendChatMessage> Read(std::string const& Bytes, bool bBinary)
    {
        CInput const Input(Bytes);
        // The unique_ptr gives up ownership as the raw lexer pointer passes to the reader.
        CReader Reader(Input.MakeLexer(bBinary).release(), CString("game"));
        std::unique_ptr<CCommand> pRead = CCommandFactory::ReadCommand(Reader);
        return std::unique_ptr<CChatBuffer::CSendChatMessage>(
            dynamic_cast<CChatBuffer::CSendChatMessage*>(pRead.release()));
    }
};

TEST_F(chat_command, SystemLineArrivesAsAStandardMessage)
{
    // The command is built with no buffer and with session "game".
    CChatBuffer::CSendChatMessage const Sent(std::make_unique<CSystemMessage>("Kicked"), nullptr, "game");
    // Both forms are round-tripped, and the read side must use the same form the output wrote.
    for (bool const bBinary : { false, true })
    {
        COutput Output(bBinary);
        Sent.WriteCommand(*Output);
        std::unique_ptr<CChatBuffer::CSendChatMessage> const pRead = Read(Output.Bytes(), bBinary);
        ASSERT_NE(pRead, nullptr);
        ASSERT_NE(pRead->GetMessage(), nullptr);
        // A system message comes back as a standard message, matching the factory's mapping, and
        // its text survives the trip.
        EXPECT_NE(dynamic_cast<CStandardChatMessage const*>(pRead->GetMessage()), nullptr);
        EXPECT_EQ(TextOf(pRead->GetMessage()->GetMsg()), "Kicked");
    }
}

TEST_F(chat_command, RecipientsKeepTheirOrder)
{
    // "Brann" is added twice to show that duplicates are kept, not merged, and that insertion
    // order survives.
    auto pMessage = Personal("Ada", false);
    pMessage->AddRecipient("Brann");
    pMessage->AddRecipient("Cato");
    pMessage->AddRecipient("Brann");
    // The command takes ownership of the message, so pMessage is empty after the move.
    CChatBuffer::CSendChatMessage const Sent(std::move(pMessage), nullptr, "game");
    COutput Output(true);
    Sent.WriteCommand(*Output);
    std::unique_ptr<CChatBuffer::CSendChatMessage> const pRead = Read(Output.Bytes(), true);
    ASSERT_NE(pRead, nullptr);
    auto const* pPersonal = dynamic_cast<CPersonalChatMessage const*>(pRead->GetMessage());
    ASSERT_NE(pPersonal, nullptr);
    std::string Names;
    for (CString const& Name : pPersonal->GetRecipients())
    {
        Names += TextOf(Name) + ";";
    }
    // Each name is followed by ";", so three entries in insertion order give exactly this string.
    EXPECT_EQ(Names, "Brann;Cato;Brann;");
    EXPECT_EQ(TextOf(pPersonal->GetSender()), "Ada");
}

TEST_F(chat_command, CopyHasItsOwnMessage)
{
    CChatBuffer::CSendChatMessage const Sent(std::make_unique<CStandardChatMessage>("Hello", "Ada"), nullptr, "game");
    std::unique_ptr<CCommand> const pClone = Sent.Clone("game");
    auto const* pCopy = dynamic_cast<CChatBuffer::CSendChatMessage const*>(pClone.get());
    ASSERT_NE(pCopy, nullptr);
    ASSERT_NE(pCopy->GetMessage(), nullptr);
    // Different addresses with equal text show the clone holds its own copy of the message rather
    // than sharing the original's.
    EXPECT_NE(pCopy->GetMessage(), Sent.GetMessage());
    EXPECT_EQ(TextOf(pCopy->GetMessage()->GetMsg()), TextOf(Sent.GetMessage()->GetMsg()));
}

TEST_F(chat_command, KeyOfNoMessageKindIsIgnored)
{
    // The recorder lives through the read; no count of its entries is checked here.
    support::CLogRecorder Recorder;
    // The province key is not a message kind. The read goes past it, still takes identity 4 before
    // it and the standard message after it.
    std::unique_ptr<CChatBuffer::CSendChatMessage> const pRead =
        Read("chatmessage={ identity=4 province={ 1 2 } standardchatmessage={ message=\"Hi\" } }", false);
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetIdentity(), 4u);
    ASSERT_NE(pRead->GetMessage(), nullptr);
    EXPECT_EQ(TextOf(pRead->GetMessage()->GetText()), "Hi");
}

TEST_F(chat_command, BufferIsNamedByItsIdentityInTheSendersSession)
{
    // Init and cleanup bracket the inner block, so the buffer and the command are destroyed before
    // cleanup runs.
    CReferenceObject::TotalInit(0, 1);
    {
        CChatBuffer const Buffer("chat", CID(22, 26));
        // The buffer reference takes the buffer's identity and the sender's session name "lobby",
        // not the buffer's own name "chat".
        CChatBuffer::CSendChatMessage const Sent(std::make_unique<CSystemMessage>("x"), &Buffer, "lobby");
        EXPECT_EQ(Sent.GetBuffer().GetID(), CID(22, 26));
        EXPECT_EQ(TextOf(Sent.GetBuffer().GetSessionName()), "lobby");
        // Besides the identity, the reference still points at the live buffer it was built from.
        EXPECT_EQ(Sent.GetBuffer().GetPtr(), &Buffer);
    }
    CReferenceObject::TotalCleanup();
}
} // namespace
