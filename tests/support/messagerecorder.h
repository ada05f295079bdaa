// Test support: the messages the game sends to this machine's player, recorded as the message log receives them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/messages/message.h"
#include "game/messages/messagehandler.h"
#include "game/messages/messagetype.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "support/memoryio.h"
#include "support/messagetypenames.h"
#include "support/text.h"

namespace support
{
// The idler of a game without one while messages are recorded: messages need an idler to reach the player.
class CMessageRecorderIdler : public CRZ5Idler
{
public:
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override
    {
        CGameState const* const pGame = CCurrentGameState::GetInstance();
        return pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    }
    // The entries the message log would get, with their click actions.
    void LogMessage(std::unique_ptr<CMessage> pMessage) override { m_Logged.push_back(std::move(pMessage)); }
    std::vector<std::unique_ptr<CMessage>> const& Logged() const { return m_Logged; }

private:
    std::vector<std::unique_ptr<CMessage>> m_Logged;
};

// While it lives, every type the game asks for is defined with only its log
// switch on, a stand-in idler serves a current game that has none, and every
// message dispatched is kept. A message reads as "TYPE: KEY=value KEY=value
// ..." with the values as the sender gave them.
class CMessageRecorder : public TMessageListener
{
public:
    CMessageRecorder()
    {
        CMessageHandler::UninitialiseInstance();
        std::string Types;
        for (char const* pName : REQUESTED_TYPE_NAMES)
        {
            Types += std::string(pName) + " = { }\n";
        }
        CInput const Input(Types);
        CMessageHandler::AccessInstance().InitTypes(Input.MakeReader(false).release());
        CGameState* const pGame = CCurrentGameState::GetInstance();
        if (pGame != nullptr && pGame->GetGraphicsOwner() == nullptr)
        {
            pGame->SetGraphicsOwner(&m_Idler);
        }
        CMessageHandler::AccessInstance().SetListener(this);
    }
    ~CMessageRecorder() override
    {
        CGameState* const pGame = CCurrentGameState::GetInstance();
        if (pGame != nullptr && pGame->GetGraphicsOwner() == &m_Idler)
        {
            pGame->SetGraphicsOwner(nullptr);
        }
        CMessageHandler::UninitialiseInstance();
    }
    CMessageRecorder(CMessageRecorder const&) = delete;
    CMessageRecorder& operator=(CMessageRecorder const&) = delete;

    void OnMessageDispatched(CMessage const& Message) override { m_Messages.push_back(Message.Clone()); }

    std::vector<std::unique_ptr<CMessage>> const& Messages() const { return m_Messages; }
    // The message log's entries while the recorder's own idler serves the game.
    std::vector<std::unique_ptr<CMessage>> const& Kept() const { return m_Idler.Logged(); }
    void Clear() { m_Messages.clear(); }

    static std::string TextOfMessage(CMessage const& Message)
    {
        std::string Text = TextOf(Message.GetType()->GetName()) + ":";
        for (CMessageValue const& Value : Message.m_Values)
        {
            Text += " " + TextOf(Value.m_Key) + "=" + TextOf(Value.m_Value);
        }
        return Text;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> Result;
        for (std::unique_ptr<CMessage> const& pMessage : m_Messages)
        {
            Result.push_back(TextOfMessage(*pMessage));
        }
        return Result;
    }
    // How many messages read with the text in them.
    int Count(std::string const& Text) const
    {
        int nCount = 0;
        for (std::string const& Line : Lines())
        {
            nCount += Line.find(Text) != std::string::npos ? 1 : 0;
        }
        return nCount;
    }
    // The first message of the type, or null.
    CMessage const* Find(std::string const& TypeName) const
    {
        for (std::unique_ptr<CMessage> const& pMessage : m_Messages)
        {
            if (TextOf(pMessage->GetType()->GetName()) == TypeName)
            {
                return pMessage.get();
            }
        }
        return nullptr;
    }

private:
    CMessageRecorderIdler m_Idler;
    std::vector<std::unique_ptr<CMessage>> m_Messages;
};
} // namespace support
