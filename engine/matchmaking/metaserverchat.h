// The matchmaking chat as the client keeps it for its chat panel: every line the server relays, in arrival order,
// with the text the panel shows for it, and the panel's own notices.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/core/text.h"
#include "engine/matchmaking/metaserverhandlers.h"

class CChatMessage;

// Registers under METASERVER_CHATMESSAGEHANDLER, so that every relayed line of the session reaches it.
class CMetaserverChatLog : public CMessageHandlerInterface
{
public:
    // Lines kept; each line past it pushes the oldest one out.
    static constexpr int32_t HISTORY_LINES = 500;

    // One line of the chat.
    struct SLine
    {
        // The keyword of the line's kind: a standard line (a system line reads as one), a personal line or a
        // country line; 0 for a notice of the client itself.
        int32_t m_nKind = 0;
        // Who wrote it: a standard line's user, a personal or country line's sender; empty when nobody is named.
        CString m_Sender;
        // As the panel shows it: a notice as the line reads itself, any other line with "§Y" before it, so that a
        // relayed line's colour codes ("§Y" name "§W: " text) start from the name's colour.
        CString m_Display;
        // The server's own notice (a refused password, an illegal command), or one of the client's.
        bool m_bNotice = false;
    };

    explicit CMetaserverChatLog(CString const& SessionName);

    // Lines come as chat messages; a bare text changes nothing.
    void OnIncommingMessage(CString const& Text, bool bNotice) override;
    // Keeps the line (null is passed over).
    void OnIncommingMessage(CChatMessage const* pMessage, bool bNotice) override;
    // A notice of the client itself (a channel joined, a line typed outside a channel), shown as it is.
    void WriteNotice(CString const& Text);

    // Oldest first.
    std::deque<SLine> const& GetLines() const { return m_Lines; }
    // Counts the lines added since construction, so that a panel knows when to draw again.
    uint32_t GetLinesAdded() const { return m_nLinesAdded; }

private:
    void Add(SLine Line);

    std::deque<SLine> m_Lines;
    uint32_t m_nLinesAdded = 0;
};
