// The matchmaking chat kept for the chat panel: which line of which kind shows how.
#include "engine/matchmaking/metaserverchat.h"

#include <utility>

#include "engine/session/commandchat.h"

namespace
{
// The colour code that starts a relayed line: the byte 0xA7 and "Y".
char const CHAT_LINE_COLOUR[] = "\xA7Y";

CString SenderOf(CChatMessage const& Message)
{
    if (auto const* pPersonal = dynamic_cast<CPersonalChatMessage const*>(&Message))
    {
        return pPersonal->GetSender();
    }
    if (auto const* pStandard = dynamic_cast<CStandardChatMessage const*>(&Message))
    {
        return pStandard->GetUser();
    }
    return CString();
}
} // namespace

CMetaserverChatLog::CMetaserverChatLog(CString const& SessionName)
    : CMessageHandlerInterface(SessionName)
{
}

void CMetaserverChatLog::OnIncommingMessage(CString const& /*Text*/, bool /*bNotice*/)
{
}

void CMetaserverChatLog::OnIncommingMessage(CChatMessage const* pMessage, bool bNotice)
{
    if (pMessage == nullptr)
    {
        return;
    }
    SLine Line;
    Line.m_nKind = pMessage->GetSpecificTokenType();
    Line.m_Sender = SenderOf(*pMessage);
    Line.m_Display = bNotice ? pMessage->GetMsg() : CString(CHAT_LINE_COLOUR) + pMessage->GetMsg();
    Line.m_bNotice = bNotice;
    Add(std::move(Line));
}

void CMetaserverChatLog::WriteNotice(CString const& Text)
{
    SLine Line;
    Line.m_Display = Text;
    Line.m_bNotice = true;
    Add(std::move(Line));
}

void CMetaserverChatLog::Add(SLine Line)
{
    m_Lines.push_back(std::move(Line));
    ++m_nLinesAdded;
    while (m_Lines.size() > static_cast<size_t>(HISTORY_LINES))
    {
        m_Lines.pop_front();
    }
}
