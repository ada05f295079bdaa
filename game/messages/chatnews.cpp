// What this machine's player learns of the chat.
#include "game/messages/chatnews.h"

#include "game/messages/messagehandler.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/world/rz5idler.h"

namespace chatnews
{
// A line of a non-personal kind, a line to all, or the player's own line is accepted at once;
// otherwise the recipients are scanned in order.
bool IsAddressedTo(CChatMessage const& Line, CString const& PlayerName)
{
    auto const* const pPersonal = dynamic_cast<CPersonalChatMessage const*>(&Line);
    if (pPersonal == nullptr || pPersonal->IsToAll() || pPersonal->GetSender() == PlayerName)
    {
        return true;
    }
    for (CString const& recipient : pPersonal->GetRecipients())
    {
        if (recipient == PlayerName)
        {
            return true;
        }
    }
    return false;
}

void TellChatLine(CChatMessage const& Line)
{
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    // Each machine filters for its own local human, so the same line becomes a message only on the
    // machines of those it addresses.
    if (pGame == nullptr || !IsAddressedTo(Line, pGame->GetLocalHuman().GetName()))
    {
        return;
    }
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("TEXT"), Line.GetMsg()));
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    // Sent through the game's graphics owner with no click action.
    handler.DoMessage<CRZ5Idler>(handler.MakeMessage("CHATMESSAGE", values, pGame->GetPlayer(), nullptr,
                                                     CCountryTag()),
                                 pGame->GetGraphicsOwner(), nullptr);
}
} // namespace chatnews

CChatNews::CChatNews(CChatBuffer& Buffer)
    : m_Buffer(Buffer)
{
    // The explicit cast picks the observer base for Attach; the destructor's Detach stops the
    // buffer from calling a destroyed object.
    m_Buffer.Attach(static_cast<CChatMessageObserver*>(this));
}

CChatNews::~CChatNews()
{
    m_Buffer.Detach(this);
}

void CChatNews::OnNewMessage(CChatMessage const& Message)
{
    chatnews::TellChatLine(Message);
}
