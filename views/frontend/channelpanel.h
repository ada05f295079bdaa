// The matchmaking screen's chat: CChannelHandler shows the server's channels and the members of the channel the
// player is in, and owns CChatMessagehandler, the chat window with its lines and its input box. Both receive the
// server's answers through their fixed identities; a line typed goes to the server, which relays it to every member
// of the channel, and shows when it comes back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/matchmaking/matchmakingrecords.h"
#include "engine/matchmaking/metaserverhandlers.h"
#include "engine/session/userinfo.h"
#include "engine/text/textbuffer.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"

class CFrontEnd;
class CGraphicsSet;
class CGui;
class CPanelWindow;
class CSession;
class CStandardlistbox;

// The channel every client joins when its chat is shown.
extern CString const DEFAULT_CHANNEL;

// A row of the channel list. The row owns a copy of its channel: the listing that delivered it goes when its
// handling ends.
class CChannelSelectionOption : public CStandardlistboxItem
{
public:
    static constexpr char const ROW_TYPE[] = "ChannelSelectionItem";
    static constexpr char const ROW_BUTTON[] = "ChannelSelectionButton";
    static constexpr char const ROW_TEXT[] = "button_text";

    // Null: a placeholder row ("TestChannel" on the check box, "..." as its text).
    CChannelSelectionOption(CChannel const* pChannel, CGui& Gui, CGraphicsSet* pSet);
    ~CChannelSelectionOption() override;

    CChannel const* GetChannel() const { return m_pChannel.get(); }
    void ButtonDown();
    void SetSelected(bool bSelected) override;

private:
    std::unique_ptr<CChannel> m_pChannel;
    CCheckBoxObserverGlue<CChannelSelectionOption> m_DownGlue;
};

// A row of the member list: the member's name on its button and in its text box.
class CUserSelectionOption : public CStandardlistboxItem
{
public:
    static constexpr char const ROW_TYPE[] = "ChannelUserSelectionItem";
    static constexpr char const ROW_BUTTON[] = "ChannelUserSelectionButton";
    static constexpr char const ROW_TEXT[] = "button_text";

    CUserSelectionOption(CString const& Name, CGui& Gui, CGraphicsSet* pSet);
    ~CUserSelectionOption() override;

    CString const& GetName() const { return m_Name; }
    void Clicked();

private:
    CString m_Name;
    CButtonObserverGlue<CUserSelectionOption> m_ClickGlue;
};

class CChatMessagehandler : public CMessageHandlerInterface
{
public:
    static constexpr char const CHAT_WINDOW[] = "MetaserverChatWindow";
    static constexpr char const SEND_BUTTON[] = "ChatSendButton";
    static constexpr char const EDIT_BOX[] = "ChatWindowEditBox";
    static constexpr char const CHAT_LIST[] = "MetaChat";
    static constexpr char const HEADING[] = "MetaChatWindowTextBox";
    static constexpr char const LIST_TITLE[] = "ChatListTextBox";
    static constexpr char const ROW_TYPE[] = "chat_message";
    static constexpr char const ROW_TEXT[] = "ChatMemberText";
    // The chat keeps this many rows, and a message of several rows just added whole.
    static constexpr int32_t HISTORY_ROWS = 500;
    // Lines wrap this many pixels short of their row's text box, in a measuring area this high.
    static constexpr int32_t WRAP_MARGIN = 10;
    static constexpr int32_t WRAP_HEIGHT = 2000;
    // A line from the server is cut to this many bytes before it is wrapped.
    static constexpr size_t MAXIMUM_LINE_BYTES = 2000;

    CChatMessagehandler(CSession* pSession, CGui* pGui, CGraphicsSet* pSet, CUserInfo const& User,
                        CFrontEnd* pFrontEnd);
    ~CChatMessagehandler() override;
    CChatMessagehandler(CChatMessagehandler const&) = delete;
    CChatMessagehandler& operator=(CChatMessagehandler const&) = delete;

    void Show();
    // Clears the shown flag and hides the window.
    void Hide();
    void ChangeHeading(CString const& Text);
    void ChangeListTitle(CString const& Text);
    // A local line, one row.
    void WriteToWindow(CString const& Text);
    void OnIncommingMessage(CString const& Text, bool bNotice) override;
    void OnIncommingMessage(CChatMessage const* pMessage, bool bNotice) override;
    // The edit box's line to the server: nothing for a blank line; "/" lines unchanged, others in the text colour.
    void SendChatMessage();

    void SetInChannel() { m_bInChannel = true; }
    bool IsInChannel() const { return m_bInChannel; }
    bool IsShown() const { return m_bShown; }
    // The chat rows' texts, oldest first.
    std::vector<std::string> GetLines() const;
    CStandardlistbox* GetList() const;
    CPanelWindow& AccessWindow() { return *m_pWindow; }

private:
    void AddRow(CString const& Text);
    // Removes the oldest rows past the history's size and the rows just added less one.
    void TrimHistory(int32_t nAddedRows = 1);
    void ShowOrHideList();
    bool IsCurrent() const;

    bool m_bShown = false;
    CFrontEnd* m_pFrontEnd;
    std::unique_ptr<CPanelWindow> m_pWindow;
    CStandardlistbox* m_pList = nullptr; // the window's
    CTextBufferObserverGlue<CChatMessagehandler> m_EnterGlue;
    CButtonObserverGlue<CChatMessagehandler> m_SendGlue;
    CSession* m_pSession; // not owned
    CUserInfo m_User;
    CGui* m_pGui;
    CGraphicsSet* m_pSet;
    bool m_bInChannel = false;
};

class CChannelHandler : public TChannelHandlerInterface
{
public:
    static constexpr char const ACTION_WINDOW[] = "ChannelListActionWindow";
    static constexpr char const REFRESH_BUTTON[] = "RefreshButton";
    static constexpr char const JOIN_BUTTON[] = "JoinButton";
    static constexpr char const CHANNEL_LIST[] = "ChannelListing";
    static constexpr char const MEMBER_LIST[] = "ChannelUserListing";
    // The rows the offline session shows in the member list on each Show.
    static constexpr int32_t OFFLINE_MEMBERS = 15;
    static constexpr char const OFFLINE_MEMBER[] = "TestUser";
    // A listing keeps at most this many rows; the bytes of a name shown.
    static constexpr int32_t MAXIMUM_ROWS = 500;
    static constexpr size_t MAXIMUM_NAME_BYTES = 96;

    CChannelHandler(CSession* pSession, CGui* pGui, CGraphicsSet* pSet, CUserInfo const& User, CFrontEnd* pFrontEnd,
                    bool bOffline);
    ~CChannelHandler() override;
    CChannelHandler(CChannelHandler const&) = delete;
    CChannelHandler& operator=(CChannelHandler const&) = delete;

    // Only while the matchmaking screen is current: the lists and the chat; online, joins the default channel; then
    // Refresh.
    void Show();
    void Hide();
    void HideChannelList();
    void Refresh();
    void Join();
    void OnChannelListReceived(CArray<CChannel*> const& Channels) override;
    void OnUserListReceived(CArray<CString> const& Users, CString const& Channel) override;
    void OnUserChange(CString const& User, CString const& Channel, bool bJoined) override;

    CChatMessagehandler& AccessChat() { return *m_pChat; }
    CString const& GetCurrentChannel() const { return m_CurrentChannel; }
    CStandardlistbox* GetChannelList() const;
    CStandardlistbox* GetMemberList() const;
    std::vector<std::string> GetMemberNames() const;
    std::vector<std::string> GetChannelNames() const;
    CPanelWindow& AccessActionWindow() { return *m_pActionWindow; }

private:
    bool IsCurrent() const;
    void AddMember(CString const& Name);

    CSession* m_pSession; // not owned
    CGui* m_pGui;
    CUserInfo const& m_User;
    std::unique_ptr<CPanelWindow> m_pActionWindow;
    CStandardlistbox* m_pChannelList = nullptr; // the action window's
    CStandardlistbox* m_pMemberList = nullptr;  // the action window's
    std::unique_ptr<CChatMessagehandler> m_pChat;
    CButtonObserverGlue<CChannelHandler> m_RefreshGlue;
    CButtonObserverGlue<CChannelHandler> m_JoinGlue;
    CGraphicsSet* m_pSet;
    CString m_CurrentChannel;
    bool m_bOffline;
    CFrontEnd* m_pFrontEnd;
    bool m_bShown = false;
};
