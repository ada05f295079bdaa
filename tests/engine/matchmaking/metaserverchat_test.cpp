// The chat lines a client reads from a relayed line, of every chat kind, and the chat log the chat panel shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/reference.h"
#include "engine/data/keywordids.h"
#include "engine/data/wellknownids.h"
#include "engine/matchmaking/metaserverchat.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "engine/session/commandchat.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace
{
// Reads one answer as the client does; records the reader's errors.
std::unique_ptr<CCommand> ReadChatAnswer(std::string const& Bytes, bool bBinary, std::string* pErrors = nullptr)
{
    support::CInput const Input(Bytes);
    CReader Reader(Input.MakeLexer(bBinary).release(), CString("METASERVER_CLIENTSESSION"));
    std::unique_ptr<CCommand> pCommand = CCommandFactory::ReadCommand(Reader);
    if (pErrors != nullptr)
    {
        *pErrors = support::TextOf(Reader.GetErrors());
    }
    return pCommand;
}

std::string ChatAnswerBytes(CCommand const& Command, bool bBinary)
{
    support::COutput Output(bBinary);
    Command.WriteCommand(*Output);
    return Output.Bytes();
}

std::string ChatAnswerText(char const* Block, bool bNotice)
{
    return std::string("distributechat={ tickstamp=3 istargetasynchronous=yes identity=0 ") + Block + " type=" +
           (bNotice ? "yes" : "no") + " }";
}

// An object of no chat interface under the chat handler's identity.
class CChatStranger : public CReferenceObject
{
public:
    CChatStranger()
        : CReferenceObject(METASERVER_CHATMESSAGEHANDLER, CString())
    {
    }
};

class metaserver_chat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCommandFactory::DeleteAllPrototypes();
        RegisterMetaserverMessages();
        CReferenceObject::TotalInit(0, 1);
    }
    void TearDown() override
    {
        CReferenceObject::TotalCleanup();
        CCommandFactory::DeleteAllPrototypes();
    }
    // Reads the answer and executes it; false when it did not read.
    static bool Deliver(std::string const& Text, std::string* pErrors = nullptr)
    {
        std::unique_ptr<CCommand> const pRead = ReadChatAnswer(Text, false, pErrors);
        if (pRead == nullptr)
        {
            return false;
        }
        pRead->Execute();
        return true;
    }
};

struct SChatKindCase
{
    char const* m_Block;
    bool m_bNotice;
    int32_t m_nKind;
    char const* m_Sender;
    char const* m_Display;
    // A system line is written back as the standard line it reads as.
    bool m_bWrittenAsRead;
};

TEST_F(metaserver_chat, EveryKindOfLineReadsShowsAndRoundTrips)
{
    std::vector<SChatKindCase> const Cases = {
        // The server's relayed line: the sender is in the text.
        { "standardchatmessage={ message=\"\xA7YAda\xA7W: fair winds\" }", false, KEYWORD_STANDARDCHATMESSAGE, "",
          "\xA7Y\xA7YAda\xA7W: fair winds", true },
        { "standardchatmessage={ message=\"hello\" user=\"Ada\" }", false, KEYWORD_STANDARDCHATMESSAGE, "Ada",
          "\xA7Y\xA7YAda\xA7W: hello", true },
        { "standardchatmessage={ message=\"Bad password, very bad.\" }", true, KEYWORD_STANDARDCHATMESSAGE, "",
          "Bad password, very bad.", true },
        { "systemmessage={ message=\"The server restarts at noon\" }", true, KEYWORD_STANDARDCHATMESSAGE, "",
          "The server restarts at noon", false },
        { "systemmessage={ message=\"Maintenance\" }", false, KEYWORD_STANDARDCHATMESSAGE, "", "\xA7YMaintenance",
          false },
        { "personalmessage={ message=\"psst\" alluserlist=no user=\"Brann\" userslist=\"Ada\" }", false,
          KEYWORD_PERSONALMESSAGE, "Brann", "\xA7YBrann> psst", true },
        { "personalmessage={ message=\"to everyone\" alluserlist=yes user=\"Brann\" }", false, KEYWORD_PERSONALMESSAGE,
          "Brann", "\xA7YBrann*> to everyone", true },
        { "personalmessage={ message=\"unsigned\" alluserlist=no }", true, KEYWORD_PERSONALMESSAGE, "", "unsigned",
          true },
        { "countrychat={ message=\"Ships sighted\" alluserlist=no user=\"Cato\" userslist=\"Ada\" userslist=\"Brann\" "
          "identity=12 name=\"Serrane\" }",
          false, KEYWORD_COUNTRYCHAT, "Cato", "\xA7YCato(Serrane)*: Ships sighted", true },
        { "countrychat={ message=\"Peace\" alluserlist=yes user=\"Cato\" identity=12 name=\"Serrane\" }", true,
          KEYWORD_COUNTRYCHAT, "Cato", "Cato(Serrane): Peace", true },
        // Without a country name a country line shows as a personal one.
        { "countrychat={ message=\"No flag\" alluserlist=yes user=\"Cato\" identity=-1 name=\"\" }", false,
          KEYWORD_COUNTRYCHAT, "Cato", "\xA7YCato*> No flag", true },
    };
    CMetaserverChatLog Log(CString("METASERVER_CLIENTSESSION"));
    ASSERT_EQ(Log.GetID(), METASERVER_CHATMESSAGEHANDLER);
    for (SChatKindCase const& Case : Cases)
    {
        std::string const Text = ChatAnswerText(Case.m_Block, Case.m_bNotice);
        std::string Errors;
        std::unique_ptr<CCommand> const pText = ReadChatAnswer(Text, false, &Errors);
        ASSERT_NE(pText, nullptr) << Text;
        EXPECT_EQ(Errors, "") << Text;
        auto const* pAnswer = dynamic_cast<CDistributeChatMessage const*>(pText.get());
        ASSERT_NE(pAnswer, nullptr);
        ASSERT_NE(pAnswer->GetMessage(), nullptr);
        EXPECT_EQ(pAnswer->GetMessage()->GetSpecificTokenType(), Case.m_nKind) << Text;
        EXPECT_EQ(pAnswer->IsServerNotice(), Case.m_bNotice);

        // Byte for byte through the binary form, and through a copy.
        std::string const Binary = ChatAnswerBytes(*pText, true);
        std::unique_ptr<CCommand> const pBinary = ReadChatAnswer(Binary, true, &Errors);
        ASSERT_NE(pBinary, nullptr);
        EXPECT_EQ(Errors, "");
        EXPECT_EQ(ChatAnswerBytes(*pBinary, true), Binary) << Text;
        std::unique_ptr<CCommand> const pCopy = pBinary->Clone(CString());
        EXPECT_EQ(ChatAnswerBytes(*pCopy, true), Binary);
        EXPECT_NE(dynamic_cast<CDistributeChatMessage const&>(*pCopy).GetMessage(),
                  dynamic_cast<CDistributeChatMessage const&>(*pBinary).GetMessage());
        std::string const Written = ChatAnswerBytes(*pText, false);
        EXPECT_EQ(ChatAnswerBytes(*ReadChatAnswer(Written, false), false), Written);
        char const* const KindWritten = Case.m_bWrittenAsRead ? Case.m_Block : "standardchatmessage=";
        EXPECT_EQ(Written.find(std::string(KindWritten).substr(0, std::string(KindWritten).find('='))),
                  Written.find('\n', Written.find("identity=")) + 1)
            << Written;

        // What the chat panel shows.
        uint32_t const nBefore = Log.GetLinesAdded();
        pBinary->Execute();
        ASSERT_EQ(Log.GetLinesAdded(), nBefore + 1) << Text;
        CMetaserverChatLog::SLine const& Line = Log.GetLines().back();
        EXPECT_EQ(Line.m_nKind, Case.m_nKind) << Text;
        EXPECT_EQ(support::TextOf(Line.m_Sender), Case.m_Sender) << Text;
        EXPECT_EQ(support::TextOf(Line.m_Display), Case.m_Display) << Text;
        EXPECT_EQ(Line.m_bNotice, Case.m_bNotice) << Text;
    }
    EXPECT_EQ(Log.GetLines().size(), Cases.size());
}

TEST_F(metaserver_chat, MissingDamagedAndRepeatedLines)
{
    support::CLogRecorder Recorder;
    CMetaserverChatLog Log(CString("METASERVER_CLIENTSESSION"));
    std::string Errors;
    // No line at all: read, and dropped on the client.
    ASSERT_TRUE(Deliver("distributechat={ type=yes }", &Errors));
    EXPECT_EQ(Errors, "");
    EXPECT_EQ(Log.GetLinesAdded(), 0u);
    EXPECT_EQ(ChatAnswerBytes(CDistributeChatMessage(), false).find("message"), std::string::npos);
    // A chat kind's key whose value is no block: recorded, no line. A key of no chat kind is passed over.
    ASSERT_TRUE(Deliver("distributechat={ personalmessage=\"flat\" type=no }", &Errors));
    EXPECT_NE(Errors, "");
    ASSERT_TRUE(Deliver("distributechat={ chatmessage={ message=\"x\" } type=no }", &Errors));
    EXPECT_EQ(Errors, "");
    EXPECT_EQ(Log.GetLinesAdded(), 0u);
    // Two lines: the later one stands; a damaged later one leaves the earlier.
    ASSERT_TRUE(Deliver("distributechat={ standardchatmessage={ message=\"first\" } personalmessage={ "
                        "message=\"second\" user=\"Brann\" } type=no }"));
    ASSERT_TRUE(Deliver("distributechat={ standardchatmessage={ message=\"kept\" } countrychat=7 type=yes }"));
    // A line feed in a line's text reads as "Unreadable String".
    ASSERT_TRUE(Deliver("distributechat={ personalmessage={ message=\"two\nlines\" user=\"Brann\" } type=no }"));
    ASSERT_EQ(Log.GetLines().size(), 3u);
    EXPECT_EQ(support::TextOf(Log.GetLines()[0].m_Display), "\xA7YBrann> second");
    EXPECT_EQ(support::TextOf(Log.GetLines()[1].m_Display), "kept");
    EXPECT_EQ(support::TextOf(Log.GetLines()[2].m_Display), "\xA7YBrann> Unreadable String");

    // Every cut of a country line's packet reads or is refused without harm, and adds at most one line.
    std::string const Binary = ChatAnswerBytes(
        *ReadChatAnswer(ChatAnswerText("countrychat={ message=\"Ships\" alluserlist=no user=\"Cato\" "
                                       "userslist=\"Ada\" identity=12 name=\"Serrane\" }",
                                       false),
                        false),
        true);
    for (size_t nSize = 0; nSize < Binary.size(); ++nSize)
    {
        uint32_t const nBefore = Log.GetLinesAdded();
        if (std::unique_ptr<CCommand> const pCut = ReadChatAnswer(Binary.substr(0, nSize), true))
        {
            pCut->Execute();
        }
        EXPECT_LE(Log.GetLinesAdded(), nBefore + 1) << nSize;
    }
}

TEST_F(metaserver_chat, LinesReachOnlyAChatLogUnderTheIdentity)
{
    std::string const Line = ChatAnswerText("standardchatmessage={ message=\"hello\" }", false);
    // Nobody there, or an object of another kind: dropped.
    ASSERT_TRUE(Deliver(Line));
    {
        CChatStranger const Stranger;
        ASSERT_TRUE(Deliver(Line));
    }
    {
        CMetaserverChatLog Log(CString("METASERVER_CLIENTSESSION"));
        ASSERT_TRUE(Deliver(Line));
        EXPECT_EQ(Log.GetLines().size(), 1u);
    }
    // A log made after the first is gone receives again.
    CMetaserverChatLog Later(CString("METASERVER_CLIENTSESSION"));
    ASSERT_TRUE(Deliver(Line));
    EXPECT_EQ(Later.GetLines().size(), 1u);
}

TEST_F(metaserver_chat, TheLogKeepsTheLatestLinesAndTheClientsNotices)
{
    CMetaserverChatLog Log(CString("METASERVER_CLIENTSESSION"));
    Log.WriteNotice("JOINED_CHANNEL");
    ASSERT_EQ(Log.GetLines().size(), 1u);
    EXPECT_EQ(Log.GetLines()[0].m_nKind, 0);
    EXPECT_TRUE(Log.GetLines()[0].m_bNotice);
    EXPECT_EQ(support::TextOf(Log.GetLines()[0].m_Display), "JOINED_CHANNEL");
    // A bare text and a missing message change nothing.
    Log.OnIncommingMessage(CString("bare"), false);
    Log.OnIncommingMessage(nullptr, true);
    EXPECT_EQ(Log.GetLinesAdded(), 1u);

    for (int i = 0; i < CMetaserverChatLog::HISTORY_LINES + 4; ++i)
    {
        CStandardChatMessage const Message(CString(("line " + std::to_string(i)).c_str()), CString("Ada"));
        Log.OnIncommingMessage(&Message, false);
    }
    EXPECT_EQ(Log.GetLines().size(), static_cast<size_t>(CMetaserverChatLog::HISTORY_LINES));
    EXPECT_EQ(Log.GetLinesAdded(), static_cast<uint32_t>(CMetaserverChatLog::HISTORY_LINES + 5));
    EXPECT_EQ(support::TextOf(Log.GetLines().front().m_Display), "\xA7Y\xA7YAda\xA7W: line 4");
    EXPECT_EQ(support::TextOf(Log.GetLines().back().m_Display), "\xA7Y\xA7YAda\xA7W: line 503");
}
} // namespace
