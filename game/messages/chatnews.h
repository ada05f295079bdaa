// What this machine's player learns of the chat: every line that reaches the player is also a "CHATMESSAGE".
#pragma once

#include "engine/core/text.h"
#include "engine/session/commandchat.h"

namespace chatnews
{
// Whether the line is for the player of the name: a line to everybody (a line of a kind that names no recipients
// counts as one), the player's own line coming back, or a line that names the player among its recipients. Names
// compare exactly.
bool IsAddressedTo(CChatMessage const& Line, CString const& PlayerName);
// "CHATMESSAGE" to this machine's player when the line is for the local human: TEXT the line as it is displayed,
// tag one the player's country, tag two "---", no province, text or object, no action. Nothing without a game.
void TellChatLine(CChatMessage const& Line);
} // namespace chatnews

// Hears every line a chat buffer receives, on every machine as the chat command executes there, and tells this
// machine's player of those for the local human. Attached to the buffer for its lifetime; the buffer must outlive it.
class CChatNews : public CChatMessageObserver
{
public:
    explicit CChatNews(CChatBuffer& Buffer);
    ~CChatNews() override;
    CChatNews(CChatNews const&) = delete;
    CChatNews& operator=(CChatNews const&) = delete;

    void OnNewMessage(CChatMessage const& Message) override;

private:
    CChatBuffer& m_Buffer;
};
