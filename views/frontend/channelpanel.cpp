// CChannelHandler, CChatMessagehandler and their rows: the matchmaking screen's channels, members and chat.
#include "views/frontend/channelpanel.h"

#include <algorithm>
#include <string>

#include "engine/matchmaking/metaservercommands.h"
#include "engine/session/commandchat.h"
#include "engine/session/session.h"
#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "views/frontend/frontend.h"
#include "views/frontend/metaserverlink.h"
#include "views/ingame/panelwindow.h"

// Name of the channel that Show asks the session to join when the handler is online.
CString const DEFAULT_CHANNEL("GENERAL");

namespace
{
// The colour codes of the chat: the sender's name and the text.
constexpr char CHAT_NAME_COLOUR[] = "\xA7Y";
constexpr char CHAT_TEXT_COLOUR[] = "\xA7W";

// Null when the row's window is not a CFixedWindow, so every helper below leaves such a row
// untouched.
CFixedWindow* ChatRowWindow(CStandardlistboxItem const& Row)
{
    return dynamic_cast<CFixedWindow*>(Row.GetWindow());
}

// Null if either the row's fixed window or its text box of that name is absent.
CInstantTextBox* ChatRowText(CStandardlistboxItem const& Row, char const* pName)
{
    CFixedWindow* const pWindow = ChatRowWindow(Row);
    return pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pName)) : nullptr;
}

// Only space, tab, newline and carriage return count as blank. std::all_of is true on an empty
// range, so an empty edit box is blank too.
bool IsBlankChatLine(CString const& Text)
{
    std::string const Bytes = Text.GetCharPtr();
    return std::all_of(Bytes.begin(), Bytes.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Builds a glue that fills only the first handler slot (the click) and leaves the other seven
// null.
template<class T>
CButtonObserverGlue<T> ChatClickGlue(T& Owner, void (T::*pOnClick)())
{
    return CButtonObserverGlue<T>(Owner, pOnClick, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A null list is ignored, so callers can pass GetList()-style results without checking.
void ShowOrHideRows(CStandardlistbox* pList, bool bShown)
{
    if (pList != nullptr)
    {
        bShown ? pList->Show() : pList->Hide();
    }
}
} // namespace

// CChannelSelectionOption

CChannelSelectionOption::CChannelSelectionOption(CChannel const* pChannel, CGui& Gui, CGraphicsSet* pSet)
    : CStandardlistboxItem(Gui, pSet, CString(ROW_TYPE)),
      m_pChannel(pChannel != nullptr ? std::make_unique<CChannel>(*pChannel) : nullptr),
      m_DownGlue(*this, nullptr, &CChannelSelectionOption::ButtonDown, nullptr, nullptr)
{
    // If the row has no fixed window, the row still keeps its copy of the channel but shows
    // nothing. The copy made above lets the row outlive the server's channel array.
    CFixedWindow* const pRow = ChatRowWindow(*this);
    if (pRow == nullptr)
    {
        return;
    }
    // The server's name is cut to MAXIMUM_NAME_BYTES. Without a channel, the check box reads
    // "TestChannel" and the text reads "...".
    CString const Name = m_pChannel != nullptr
                             ? BoundedServerText(m_pChannel->GetName(), CChannelHandler::MAXIMUM_NAME_BYTES)
                             : CString();
    if (CCheckBox* const pBox = pRow->GetCheckbox(CString(ROW_BUTTON)))
    {
        pBox->SetText(m_pChannel != nullptr ? Name : CString("TestChannel"), nullptr);
        // The glue's second slot is ButtonDown, so pressing the check box selects the row.
        pBox->Attach(&m_DownGlue);
    }
    if (CInstantTextBox* const pText = pRow->GetInstantTextBox(CString(ROW_TEXT)))
    {
        pText->ChangeString(m_pChannel != nullptr ? Name : CString("..."));
    }
}

CChannelSelectionOption::~CChannelSelectionOption() = default; // the glue leaves the check box itself

// Selects only a row that is not yet selected. Pressing an already chosen channel again changes
// nothing.
void CChannelSelectionOption::ButtonDown()
{
    if (!IsSelected())
    {
        Select();
    }
}

// On deselection, the check box is released through its no-notify call before the base class
// records the state. This keeps the box's look in step with the list's single choice.
void CChannelSelectionOption::SetSelected(bool bSelected)
{
    if (!bSelected)
    {
        CFixedWindow* const pRow = ChatRowWindow(*this);
        if (CCheckBox* const pBox = pRow != nullptr ? pRow->GetCheckbox(CString(ROW_BUTTON)) : nullptr)
        {
            pBox->SetUpWithoutNotify();
        }
    }
    // The base class records the new state for both values, not just for deselection.
    CStandardlistboxItem::SetSelected(bSelected);
}

// CUserSelectionOption

CUserSelectionOption::CUserSelectionOption(CString const& Name, CGui& Gui, CGraphicsSet* pSet)
    : CStandardlistboxItem(Gui, pSet, CString(ROW_TYPE)),
      m_Name(Name),
      m_ClickGlue(ChatClickGlue(*this, &CUserSelectionOption::Clicked))
{
    // Same rule as the channel row: with no fixed window, the name is stored but not shown.
    CFixedWindow* const pRow = ChatRowWindow(*this);
    if (pRow == nullptr)
    {
        return;
    }
    if (TButton* const pButton = pRow->GetButton(CString(ROW_BUTTON)))
    {
        pButton->SetText(Name, nullptr);
        pButton->Attach(&m_ClickGlue);
    }
    if (CInstantTextBox* const pText = pRow->GetInstantTextBox(CString(ROW_TEXT)))
    {
        pText->ChangeString(Name);
    }
}

CUserSelectionOption::~CUserSelectionOption() = default; // the glue leaves the button itself

// Like ButtonDown on a channel row, a click only selects a row that is not yet selected.
void CUserSelectionOption::Clicked()
{
    if (!IsSelected())
    {
        Select();
    }
}

// CChatMessagehandler

CChatMessagehandler::CChatMessagehandler(CSession* pSession, CGui* pGui, CGraphicsSet* pSet, CUserInfo const& User,
                                         CFrontEnd* pFrontEnd)
    : CMessageHandlerInterface(pSession != nullptr ? pSession->GetName() : CString()),
      m_pFrontEnd(pFrontEnd),
      m_EnterGlue(*this, nullptr, nullptr, &CChatMessagehandler::SendChatMessage),
      m_SendGlue(ChatClickGlue(*this, &CChatMessagehandler::SendChatMessage)),
      m_pSession(pSession),
      m_User(User),
      m_pGui(pGui),
      m_pSet(pSet)
{
    // The send button's click is bound here. The edit box and list are looked up only if the
    // window came to exist.
    m_pWindow = std::make_unique<CPanelWindow>(pGui, pSet, CHAT_WINDOW);
    m_pWindow->Bind(SEND_BUTTON, m_SendGlue);
    if (CFixedWindow* const pWindow = m_pWindow->Get())
    {
        if (CEditBox* const pEdit = pWindow->GetEditBox(CString(EDIT_BOX)))
        {
            // Attach is qualified to reach the text-buffer observer list. The glue's third slot is
            // SendChatMessage, which fires from the edit box's buffer.
            pEdit->CTextBufferObservable::Attach(&m_EnterGlue);
        }
        // Cached pointer. GetList hands it out only while the window still exists.
        m_pList = pWindow->GetListbox(CString(CHAT_LIST));
    }
    if (m_pList != nullptr)
    {
        // Rows are laid out with no gap between them.
        m_pList->SetSpacing(0);
    }
}

// The glue is detached from the edit box first, then every row is deleted, and only then is the
// window dropped. The rows are the ones AddRow and OnIncommingMessage allocated with new.
CChatMessagehandler::~CChatMessagehandler()
{
    if (CFixedWindow* const pWindow = m_pWindow->Get())
    {
        if (CEditBox* const pEdit = pWindow->GetEditBox(CString(EDIT_BOX)))
        {
            pEdit->CTextBufferObservable::Detach(&m_EnterGlue);
        }
    }
    if (CStandardlistbox* const pList = GetList())
    {
        pList->DeleteAndRemoveAll();
    }
    m_pWindow.reset();
}

// Null once the window is gone, even though m_pList still holds the old pointer.
CStandardlistbox* CChatMessagehandler::GetList() const
{
    return m_pWindow->Get() != nullptr ? m_pList : nullptr;
}

// True only while the front end is on the matchmaking view. A null front end is never current.
bool CChatMessagehandler::IsCurrent() const
{
    return m_pFrontEnd != nullptr && m_pFrontEnd->GetCurrentState() == CFrontEndView::VIEW_MATCHMAKING;
}

// The shown flag is set first, then the window is shown and the edit box takes focus. The list
// itself is shown later, by ShowOrHideList or an incoming message.
void CChatMessagehandler::Show()
{
    m_bShown = true;
    m_pWindow->Show();
    if (CFixedWindow* const pWindow = m_pWindow->Get())
    {
        if (CEditBox* const pEdit = pWindow->GetEditBox(CString(EDIT_BOX)))
        {
            pEdit->TakeFocus();
        }
    }
}

// Only the flag and the window change here. The list's own visibility is left as it is.
void CChatMessagehandler::Hide()
{
    m_bShown = false;
    m_pWindow->Hide();
}

void CChatMessagehandler::ChangeHeading(CString const& Text)
{
    CFixedWindow* const pWindow = m_pWindow->Get();
    if (CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(HEADING)) : nullptr)
    {
        pBox->ChangeString(Text);
    }
}

void CChatMessagehandler::ChangeListTitle(CString const& Text)
{
    CFixedWindow* const pWindow = m_pWindow->Get();
    if (CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(LIST_TITLE)) : nullptr)
    {
        pBox->ChangeString(Text);
    }
}

// Each call allocates one row and hands it to the list. The list or TrimHistory deletes it later.
// A row template without a text box still adds a blank row.
void CChatMessagehandler::AddRow(CString const& Text)
{
    CStandardlistbox* const pList = GetList();
    if (pList == nullptr || m_pGui == nullptr)
    {
        return;
    }
    auto* const pRow = new CStandardlistboxItem(*m_pGui, m_pSet, CString(ROW_TYPE));
    if (CInstantTextBox* const pText = ChatRowText(*pRow, ROW_TEXT))
    {
        pText->ChangeString(Text);
    }
    pList->Add(pRow, true);
}

void CChatMessagehandler::TrimHistory(int32_t nAddedRows)
{
    // The rows just added stay whole, so the list may end that many rows less one above its size; the older rows
    // beyond that go too, or a server's lines that each wrap would grow the list without end.
    CStandardlistbox* const pList = GetList();
    // The newest nAddedRows rows are all kept. For example, three added rows give HISTORY_ROWS +
    // 2, while zero or one give HISTORY_ROWS.
    int32_t const nKept = HISTORY_ROWS + std::max(nAddedRows, 1) - 1;
    while (pList != nullptr && pList->GetNumberOfItems() > nKept)
    {
        // The front of GetRows is the oldest row. It is removed from the list and then deleted
        // here.
        CStandardlistboxItem* const pOldest = *pList->GetRows().begin();
        pList->Remove(pOldest, true);
        delete pOldest;
    }
}

// The list is visible only when the matchmaking view is current and this handler is shown;
// otherwise it is hidden.
void CChatMessagehandler::ShowOrHideList()
{
    ShowOrHideRows(GetList(), IsCurrent() && m_bShown);
}

// Writes one unwrapped row, trims with the default count, then settles the list's visibility.
void CChatMessagehandler::WriteToWindow(CString const& Text)
{
    AddRow(Text);
    TrimHistory();
    ShowOrHideList();
}

// Plain-text messages are ignored; only CChatMessage objects are written.
void CChatMessagehandler::OnIncommingMessage(CString const& /*Text*/, bool /*bNotice*/)
{
}

// Does nothing without a message, list or GUI.
void CChatMessagehandler::OnIncommingMessage(CChatMessage const* pMessage, bool bNotice)
{
    CStandardlistbox* const pList = GetList();
    if (pMessage == nullptr || pList == nullptr || m_pGui == nullptr)
    {
        return;
    }
    // Notices go out as they are. Other messages get the name colour in front, and the whole line
    // is bounded before wrapping.
    CString const Line = BoundedServerText(bNotice ? pMessage->GetMsg() : CString(CHAT_NAME_COLOUR) + pMessage->GetMsg(),
                                           MAXIMUM_LINE_BYTES);
    // Stays unwrapped if no font can be found for the row text.
    std::string Wrapped = Line.GetCharPtr();
    {
        // A throwaway row, built only to read the row text box's font and width. It is destroyed
        // at the end of this block.
        CStandardlistboxItem const Measure(*m_pGui, m_pSet, CString(ROW_TYPE));
        CInstantTextBox* const pText = ChatRowText(Measure, ROW_TEXT);
        CFont* const pFont = pText != nullptr ? m_pGui->GetGraphics().GetFont(pText->GetFontName()) : nullptr;
        if (pFont != nullptr)
        {
            CTextBuffer Wrapper(m_pGui->ReturnClipboard(), pFont);
            Wrapper.SetMultiLineMode(true);
            // The wrap width is the box's width less WRAP_MARGIN, never below 1 pixel.
            Wrapper.SetPixelSize(std::max(pText->GetMaxWidth() - WRAP_MARGIN, 1), WRAP_HEIGHT);
            Wrapped = Wrapper.GetWrappedString(Line).GetCharPtr();
        }
    }
    size_t nStart = 0;
    int32_t nRows = 0;
    // Splits on '\n'. The <= adds a row for the part after the last newline even when it is empty.
    // For example, "ab\ncd" gives "ab" (end 2) then "cd" (end 5), and the next start of 6 ends the
    // loop. "ab\n" gives "ab" and "". An empty line gives one empty row.
    while (nStart <= Wrapped.size())
    {
        size_t const nEnd = std::min(Wrapped.find('\n', nStart), Wrapped.size());
        CString const Part(Wrapped.substr(nStart, nEnd - nStart).c_str());
        // The first part keeps its own prefix. Each continuation part starts with the text colour.
        AddRow(nRows == 0 ? Part : CString(CHAT_TEXT_COLOUR) + Part);
        ++nRows;
        nStart = nEnd + 1;
    }
    // Scrolls to the bottom first. TrimHistory then keeps every part just added.
    pList->SetScrollbarToMax();
    TrimHistory(nRows);
    // Unlike ShowOrHideList, this only shows the list and never hides it.
    if (IsCurrent() && m_bShown)
    {
        pList->Show();
    }
}

// Silently does nothing without the edit box. A blank line also leaves the edit box's content
// untouched.
void CChatMessagehandler::SendChatMessage()
{
    CFixedWindow* const pWindow = m_pWindow->Get();
    CEditBox* const pEdit = pWindow != nullptr ? pWindow->GetEditBox(CString(EDIT_BOX)) : nullptr;
    if (pEdit == nullptr)
    {
        return;
    }
    CString const Typed = pEdit->GetString();
    if (IsBlankChatLine(Typed))
    {
        return;
    }
    // Typed is not blank, so its first byte exists. Text starting with '/' is passed on unchanged;
    // anything else gets the text colour in front.
    CString const Text = Typed.GetCharPtr()[0] == '/' ? Typed : CString(CHAT_TEXT_COLOUR) + Typed;
    // m_bInChannel is set through SetInChannel, which OnUserListReceived calls. Until then, typing
    // only writes a local notice.
    if (m_bInChannel && m_pSession != nullptr)
    {
        m_pSession->Post(new CSendMessage(Text, m_User.GetUserId(), m_User.GetName(), m_User.GetPass()));
    }
    else
    {
        WriteToWindow(KeyString("You are not in a channel."));
    }
    // The edit box is cleared after sending or after the notice, and its sprite is redrawn.
    pEdit->SetString(CString());
    pEdit->UpdateEditSprite();
}

// One string per row in list order, with "" for a row that has no text box.
std::vector<std::string> CChatMessagehandler::GetLines() const
{
    std::vector<std::string> Lines;
    if (CStandardlistbox* const pList = GetList())
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            CInstantTextBox* const pText = ChatRowText(*pRow, ROW_TEXT);
            Lines.emplace_back(pText != nullptr ? pText->GetText().GetCharPtr() : "");
        }
    }
    return Lines;
}

// CChannelHandler

CChannelHandler::CChannelHandler(CSession* pSession, CGui* pGui, CGraphicsSet* pSet, CUserInfo const& User,
                                 CFrontEnd* pFrontEnd, bool bOffline)
    : TChannelHandlerInterface(pSession != nullptr ? pSession->GetName() : CString()),
      m_pSession(pSession),
      m_pGui(pGui),
      m_User(User),
      m_RefreshGlue(ChatClickGlue(*this, &CChannelHandler::Refresh)),
      m_JoinGlue(ChatClickGlue(*this, &CChannelHandler::Join)),
      m_pSet(pSet),
      m_bOffline(bOffline),
      m_pFrontEnd(pFrontEnd)
{
    // Refresh and Join are bound to the action window's buttons. Both lists are looked up only if
    // the window exists.
    m_pActionWindow = std::make_unique<CPanelWindow>(pGui, pSet, ACTION_WINDOW);
    m_pActionWindow->Bind(REFRESH_BUTTON, m_RefreshGlue);
    m_pActionWindow->Bind(JOIN_BUTTON, m_JoinGlue);
    if (CFixedWindow* const pWindow = m_pActionWindow->Get())
    {
        m_pChannelList = pWindow->GetListbox(CString(CHANNEL_LIST));
        m_pMemberList = pWindow->GetListbox(CString(MEMBER_LIST));
    }
    if (m_pChannelList != nullptr)
    {
        // The channel list allows one choice; Join reads only its first selected row. It stays
        // hidden until Show.
        m_pChannelList->SetSingleChoice(true);
        m_pChannelList->Hide();
    }
    // The chat handler is owned here and starts hidden.
    m_pChat = std::make_unique<CChatMessagehandler>(pSession, pGui, pSet, User, pFrontEnd);
    m_pChat->Hide();
}

CChannelHandler::~CChannelHandler()
{
    // Rows of both lists are deleted while the action window still exists; after the reset, the
    // getters would return null. The chat goes last.
    for (CStandardlistbox* pList : {GetChannelList(), GetMemberList()})
    {
        if (pList != nullptr)
        {
            pList->DeleteAndRemoveAll();
        }
    }
    m_pActionWindow.reset();
    m_pChat.reset();
}

CStandardlistbox* CChannelHandler::GetChannelList() const
{
    return m_pActionWindow->Get() != nullptr ? m_pChannelList : nullptr;
}

CStandardlistbox* CChannelHandler::GetMemberList() const
{
    return m_pActionWindow->Get() != nullptr ? m_pMemberList : nullptr;
}

bool CChannelHandler::IsCurrent() const
{
    return m_pFrontEnd != nullptr && m_pFrontEnd->GetCurrentState() == CFrontEndView::VIEW_MATCHMAKING;
}

void CChannelHandler::Show()
{
    // Outside the matchmaking view, Show changes nothing, not even the shown flag.
    if (!IsCurrent())
    {
        return;
    }
    m_bShown = true;
    m_pChat->ChangeListTitle(KeyString("Channel Users"));
    ShowOrHideRows(GetChannelList(), true);
    m_pChat->Show();
    m_pActionWindow->Show();
    ShowOrHideRows(GetMemberList(), true);
    // Offline, the channel list is emptied and OFFLINE_MEMBERS rows of the placeholder name are
    // added, subject to AddMember's MAXIMUM_ROWS cap.
    if (m_bOffline)
    {
        if (CStandardlistbox* const pList = GetChannelList())
        {
            pList->DeleteAndRemoveAll();
        }
        for (int32_t i = 0; i < OFFLINE_MEMBERS; ++i)
        {
            AddMember(CString(OFFLINE_MEMBER));
        }
        ShowOrHideRows(GetMemberList(), true);
    }
    else if (m_pSession != nullptr)
    {
        // Online, this handler asks to join DEFAULT_CHANNEL and is passed as the receiver of the
        // replies.
        m_pSession->Post(new CJoinChannel(DEFAULT_CHANNEL, m_User.GetUserId(), CString(), m_User.GetName(),
                                          m_User.GetPass(), CRef<TChannelHandlerInterface>(this)));
    }
    // Empties the channel list in both modes; only online does it also ask for a new one.
    Refresh();
}

void CChannelHandler::Hide()
{
    m_bShown = false;
    ShowOrHideRows(GetChannelList(), false);
    m_pChat->Hide();
    ShowOrHideRows(GetMemberList(), false);
    m_pActionWindow->Hide();
}

// Unlike Hide, this leaves the chat, the member list and the shown flag alone.
void CChannelHandler::HideChannelList()
{
    ShowOrHideRows(GetChannelList(), false);
    m_pActionWindow->Hide();
}

void CChannelHandler::Refresh()
{
    // Emptied at once. The new rows arrive through OnChannelListReceived after the request.
    if (CStandardlistbox* const pList = GetChannelList())
    {
        pList->DeleteAndRemoveAll();
    }
    if (!m_bOffline && m_pSession != nullptr)
    {
        m_pSession->Post(new CSimpleRequest(SIMPLE_REQUEST_CHANNELS, m_User.GetName(), m_User.GetPass()));
    }
}

void CChannelHandler::Join()
{
    CStandardlistbox* const pList = GetChannelList();
    // Needs an online session, a list and a selection.
    if (m_bOffline || m_pSession == nullptr || pList == nullptr || pList->GetSelected().IsEmpty())
    {
        return;
    }
    auto const* const pRow = dynamic_cast<CChannelSelectionOption const*>(*pList->GetSelected().GetHead());
    // A row built without a channel cannot be joined.
    if (pRow == nullptr || pRow->GetChannel() == nullptr)
    {
        return;
    }
    m_pSession->Post(new CJoinChannel(pRow->GetChannel()->GetName(), m_User.GetUserId(), CString(), m_User.GetName(),
                                      m_User.GetPass(), CRef<TChannelHandlerInterface>(this)));
}

void CChannelHandler::OnChannelListReceived(CArray<CChannel*> const& Channels)
{
    CStandardlistbox* const pList = GetChannelList();
    if (pList == nullptr || m_pGui == nullptr)
    {
        return;
    }
    // The list is rebuilt from scratch. Null entries are skipped and do not count toward
    // MAXIMUM_ROWS. Rows are added without redrawing, and the list is drawn once afterwards.
    pList->DeleteAndRemoveAll();
    int32_t nRows = 0;
    for (CChannel const* pChannel : Channels)
    {
        if (nRows >= MAXIMUM_ROWS)
        {
            break;
        }
        if (pChannel != nullptr)
        {
            pList->Add(new CChannelSelectionOption(pChannel, *m_pGui, m_pSet), false);
            ++nRows;
        }
    }
    pList->UpdateGraphics();
    ShowOrHideRows(pList, IsCurrent() && m_bShown);
}

// Names beyond MAXIMUM_ROWS are dropped without notice. Each name is bounded before it becomes a
// row.
void CChannelHandler::AddMember(CString const& Name)
{
    CStandardlistbox* const pList = GetMemberList();
    if (pList != nullptr && m_pGui != nullptr && pList->GetNumberOfItems() < MAXIMUM_ROWS)
    {
        pList->Add(new CUserSelectionOption(BoundedServerText(Name, MAXIMUM_NAME_BYTES), *m_pGui, m_pSet), true);
    }
}

void CChannelHandler::OnUserListReceived(CArray<CString> const& Users, CString const& Channel)
{
    // Marks the chat as in a channel before any check, so sending works even if the view is hidden
    // or the list is empty.
    m_pChat->SetInChannel();
    // An empty list, another view or a hidden handler leaves the members as they were.
    if (Users.empty() || !IsCurrent() || !m_bShown)
    {
        return;
    }
    m_pChat->Show();
    ShowOrHideRows(GetMemberList(), true);
    CString const Name = BoundedServerText(Channel, MAXIMUM_NAME_BYTES);
    // The joined notice and heading change only when the bounded channel name differs from the
    // stored one, so a repeated list for the same channel writes nothing.
    if (Name != m_CurrentChannel)
    {
        m_CurrentChannel = Name;
        CText Text = KeyText("JOINED_CHANNEL");
        Text.Set(CString("CHAN"), Name);
        m_pChat->WriteToWindow(TextString(Text));
        m_pChat->ChangeHeading(Name);
    }
    if (CStandardlistbox* const pList = GetMemberList())
    {
        pList->DeleteAndRemoveAll();
    }
    for (CString const& User : Users)
    {
        AddMember(User);
    }
    ShowOrHideRows(GetMemberList(), true);
}

void CChannelHandler::OnUserChange(CString const& User, CString const& /*Channel*/, bool bJoined)
{
    // The raw name is compared with the player's own before bounding, and the player's own join or
    // leave is ignored.
    if (User == m_User.GetName())
    {
        return;
    }
    CString const Name = BoundedServerText(User, MAXIMUM_NAME_BYTES);
    if (bJoined)
    {
        AddMember(Name);
        CText Text = KeyText("USER_JOINED_CHANNEL");
        Text.Set(CString("NAME"), Name);
        m_pChat->WriteToWindow(TextString(Text));
        if (IsCurrent() && m_bShown)
        {
            ShowOrHideRows(GetMemberList(), true);
        }
        return;
    }
    CStandardlistbox* const pList = GetMemberList();
    if (pList == nullptr)
    {
        return;
    }
    // The first row whose bounded name matches is removed, deleted and announced. The loop returns
    // at once because the row set has just changed. An unknown name writes nothing.
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto* const pMember = dynamic_cast<CUserSelectionOption*>(pRow);
        if (pMember != nullptr && pMember->GetName() == Name)
        {
            pList->Remove(pMember, true);
            delete pMember;
            CText Text = KeyText("USER_LEFT_CHANNEL");
            Text.Set(CString("NAME"), Name);
            m_pChat->WriteToWindow(TextString(Text));
            return;
        }
    }
}

std::vector<std::string> CChannelHandler::GetMemberNames() const
{
    std::vector<std::string> Names;
    if (CStandardlistbox* const pList = GetMemberList())
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            auto const* const pMember = dynamic_cast<CUserSelectionOption const*>(pRow);
            // One name per row in list order, with "" for a row of another type.
            Names.emplace_back(pMember != nullptr ? pMember->GetName().GetCharPtr() : "");
        }
    }
    return Names;
}

std::vector<std::string> CChannelHandler::GetChannelNames() const
{
    std::vector<std::string> Names;
    if (CStandardlistbox* const pList = GetChannelList())
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            auto const* const pRowChannel = dynamic_cast<CChannelSelectionOption const*>(pRow);
            // A row without a channel, or of another type, gives "".
            Names.emplace_back(pRowChannel != nullptr && pRowChannel->GetChannel() != nullptr
                                   ? pRowChannel->GetChannel()->GetName().GetCharPtr()
                                   : "");
        }
    }
    return Names;
}
