// Chat lines as news: a line that the chat command brings to a machine's chat buffer is a "CHATMESSAGE" to that
// machine's player when it is for the local human (to everybody, the player's own line, or naming the player), on
// the machine that posted it as on the machines that received it from the wire.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/wellknownids.h"
#include "engine/session/command.h"
#include "engine/session/commandchat.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/messages/chatnews.h"
#include "game/messages/message.h"
#include "game/session/headlessgame.h"
#include "game/world/human.h"
#include "support/memoryio.h"
#include "support/messagerecorder.h"
#include "support/text.h"
#include "tests/game/world/sampleworldgame.h"

namespace
{
using support::TextOf;

// One line of the chat and, for Ada, Brann and Cato in that order, whether each one's machine tells its player.
struct SChatLine
{
    char const* m_pName;
    char const* m_pSender;
    std::vector<char const*> m_Recipients;
    bool m_bToAll;
    bool m_bSystemLine;
    std::vector<bool> m_Heard;
};

// Ada plays Serrane on this machine, Brann Kalvern and Cato Hernia on two others; the game's chat buffer listens.
class chat_news : public worldgame::game_with_map
{
protected:
    static constexpr char const* HUMAN_NAMES[] = { "Ada", "Brann", "Cato" };
    static constexpr char const* HUMAN_TAGS[] = { "SRN", "KLV", "HRN" };

    void SetUp() override
    {
        game_with_map::SetUp();
        m_nLocalId = static_cast<int32_t>(m_pHeadless->AccessSession().GetInternalSessionID());
        for (int32_t index = 0; index < 3; ++index)
        {
            CHuman human(CString(HUMAN_NAMES[index]), m_nLocalId + index);
            human.SetCountryTag(Tag(HUMAN_TAGS[index]));
            m_pGame->AddHuman(human);
        }
        m_pBuffer = std::make_unique<CChatBuffer>(CString(), CHATBUFFER_ID);
        m_pBuffer->SetMaxRows(10);
        m_pNews = std::make_unique<CChatNews>(*m_pBuffer);
    }
    void TearDown() override
    {
        m_pNews.reset();
        m_pBuffer.reset();
        m_pGame->SetPlayer(CCountryTag());
        game_with_map::TearDown();
    }

    // The game state as the machine of the human with the index sees it: that human sits at this session's machine.
    void SitAt(int32_t index)
    {
        int32_t other = m_nLocalId + 100;
        for (CHuman& human : m_pGame->AccessHumans())
        {
            human.SetSessionID(TextOf(human.GetName()) == HUMAN_NAMES[index] ? m_nLocalId : other++);
        }
        m_pGame->SetPlayer(Tag(HUMAN_TAGS[index]));
        ASSERT_EQ(TextOf(m_pGame->GetLocalHuman().GetName()), HUMAN_NAMES[index]);
    }

    static std::unique_ptr<CChatMessage> LineOf(SChatLine const& line)
    {
        if (line.m_bSystemLine)
        {
            return std::make_unique<CSystemMessage>(CString(line.m_pSender));
        }
        auto pLine = std::make_unique<CCountryChatMessage>();
        pLine->SetText(CString("  well met "));
        pLine->SetSender(CString(line.m_pSender));
        pLine->SetCountryName(CString("Somewhere"));
        pLine->SetSenderTagID(1);
        pLine->SetToAll(line.m_bToAll);
        for (char const* pName : line.m_Recipients)
        {
            pLine->AddRecipient(CString(pName));
        }
        return pLine;
    }

    // The chat command as it leaves the posting machine, in the binary form of the wire.
    std::string Wire(SChatLine const& line) const
    {
        CChatBuffer::CSendChatMessage const command(LineOf(line), m_pBuffer.get(),
                                                    CString(CHeadlessGame::SESSION_NAME));
        support::COutput output(true);
        command.WriteCommand(*output);
        return output.Bytes();
    }

    int32_t m_nLocalId = 0;
    std::unique_ptr<CChatBuffer> m_pBuffer;
    std::unique_ptr<CChatNews> m_pNews;
};

SChatLine const CHAT_LINES[] = {
    { "to everybody", "Ada", { "Ada", "Brann", "Cato" }, true, false, { true, true, true } },
    { "to one other", "Ada", { "Brann" }, false, false, { true, true, false } },
    { "between two others", "Brann", { "Cato" }, false, false, { false, true, true } },
    { "to a name of another case", "Cato", { "ada" }, false, false, { false, false, true } },
    { "of the system", "Kicked", {}, false, true, { true, true, true } },
};
} // namespace

TEST_F(chat_news, ALineIsNewsOnTheMachinesOfThePlayersItIsFor)
{
    for (SChatLine const& line : CHAT_LINES)
    {
        SCOPED_TRACE(line.m_pName);
        std::string const display = TextOf(LineOf(line)->GetMsg());
        for (int32_t index = 0; index < 3; ++index)
        {
            SCOPED_TRACE(HUMAN_NAMES[index]);
            SitAt(index);
            support::CMessageRecorder told;
            int32_t const keptBefore = m_pBuffer->GetMessages().GetCount();
            if (index == 0)
            {
                // The posting machine: through its own session.
                CSession& session = m_pHeadless->AccessSession();
                session.Post(new CChatBuffer::CSendChatMessage(LineOf(line), m_pBuffer.get(), session.GetName()));
                session.Update();
            }
            else
            {
                // Another machine: the command as it comes from the wire.
                support::CInput const input(Wire(line));
                CReader reader(input.MakeLexer(true).release(), CString(CHeadlessGame::SESSION_NAME));
                std::unique_ptr<CCommand> const pCommand = CCommandFactory::ReadCommand(reader);
                ASSERT_NE(pCommand, nullptr);
                ASSERT_TRUE(pCommand->IsValid());
                pCommand->Execute();
            }
            ASSERT_EQ(m_pBuffer->GetMessages().GetCount(), keptBefore + 1) << "the line reached the buffer";
            std::vector<CMessage const*> chat;
            for (std::unique_ptr<CMessage> const& pMessage : told.Messages())
            {
                if (TextOf(pMessage->GetType()->GetName()) == "CHATMESSAGE")
                {
                    chat.push_back(pMessage.get());
                }
            }
            if (!line.m_Heard[index])
            {
                EXPECT_TRUE(chat.empty());
                continue;
            }
            ASSERT_EQ(chat.size(), 1u);
            CMessage const& message = *chat.front();
            EXPECT_EQ(support::CMessageRecorder::TextOfMessage(message), "CHATMESSAGE: TEXT=" + display);
            EXPECT_TRUE(message.GetTagOne() == Tag(HUMAN_TAGS[index]));
            EXPECT_EQ(TextOf(message.GetTagTwo().GetTagString()), "---");
            EXPECT_TRUE(message.m_Text.IsEmpty());
            EXPECT_TRUE(message.m_MessageId == CID());
        }
    }
}

TEST_F(chat_news, TheNewsOfALineKeepsNoAction)
{
    SitAt(1);
    CRZ5Idler* const pIdler = m_pGame->GetGraphicsOwner();
    support::CMessageRecorderIdler log;
    m_pGame->SetGraphicsOwner(&log);
    support::CMessageRecorder told;
    chatnews::TellChatLine(*LineOf(CHAT_LINES[0]));
    m_pGame->SetGraphicsOwner(pIdler);
    ASSERT_EQ(told.Messages().size(), 1u);
    ASSERT_EQ(log.Logged().size(), 1u);
    EXPECT_EQ(TextOf(log.Logged().front()->GetType()->GetName()), "CHATMESSAGE");
    EXPECT_EQ(dynamic_cast<CFunctionMessage<CRZ5Idler> const*>(log.Logged().front().get()), nullptr)
        << "a plain copy: a click on the entry does nothing";
}
