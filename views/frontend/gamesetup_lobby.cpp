// CGameSetup: the chat of a multiplayer lobby and the screen's own notices in it.
#include <algorithm>
#include <string>

#include "engine/session/commandchat.h"
#include "engine/session/session.h"
#include "engine/text/textbuffer.h"
#include "game/settings/gametext.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamesetup.h"
#include "views/gameui/rz5gui.h"

namespace
{
// Chat lines are wrapped this many pixels short of their row's text box.
constexpr int32_t WRAP_MARGIN = 10;
// Pixel height given to the wrapping buffer; only the width is taken from the row's text box.
constexpr int32_t WRAP_HEIGHT = 2000;

// True for an empty string or one made only of spaces, tabs and line breaks; such text is never
// sent.
bool IsBlankLine(CString const& text)
{
    std::string const bytes = text.GetCharPtr();
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Returns the CHAT_ROW_TEXT box of a row's window, or null when the row has no window or the
// window has no such box.
CInstantTextBox* RowText(CStandardlistboxItem const& row)
{
    TWindow* const pWindow = row.GetWindow();
    return pWindow != nullptr ? pWindow->GetInstantTextBox(CString(CGameSetup::CHAT_ROW_TEXT)) : nullptr;
}
} // namespace

// Passes each message of the chat buffer on to OnChatMessage. It attaches in its constructor and
// detaches in its destructor, so it must be destroyed before the buffer it refers to.
class CGameSetup::CChatListener : public CChatMessageObserver
{
public:
    CChatListener(CGameSetup& setup, CChatBuffer& buffer) : m_Setup(setup), m_Buffer(buffer)
    {
        m_Buffer.CChatMessageObservable::Attach(this);
    }
    ~CChatListener() override { m_Buffer.CChatMessageObservable::Detach(this); }
    CChatListener(CChatListener const&) = delete;
    CChatListener& operator=(CChatListener const&) = delete;

    void OnNewMessage(CChatMessage const& message) override { m_Setup.OnChatMessage(message); }

private:
    CGameSetup& m_Setup;
    CChatBuffer& m_Buffer;
};

// The buffer is created before the listener that attaches to it. The edit box, when found, gets
// m_EnterGlue as an observer of its text.
void CGameSetup::StartChat()
{
    m_pChat = std::make_unique<CChatBuffer>(CString("lobby_chat"), CHATBUFFER_ID);
    m_pChat->SetMaxRows(CHAT_ROWS);
    m_pChatListener = std::make_unique<CChatListener>(*this, *m_pChat);
    auto* const pFixed = dynamic_cast<CFixedWindow*>(m_pWindow);
    if (CEditBox* const pEdit = pFixed != nullptr ? pFixed->GetEditBox(CString(CHAT_EDIT)) : nullptr)
    {
        pEdit->CTextBufferObservable::Attach(&m_EnterGlue);
    }
}

// Tears down in the reverse order of StartChat: the listener goes before the buffer, so it
// detaches from a buffer that still exists.
void CGameSetup::StopChat()
{
    auto* const pFixed = dynamic_cast<CFixedWindow*>(m_pWindow);
    if (CEditBox* const pEdit = pFixed != nullptr ? pFixed->GetEditBox(CString(CHAT_EDIT)) : nullptr)
    {
        pEdit->CTextBufferObservable::Detach(&m_EnterGlue);
    }
    m_pChatListener.reset();
    m_pChat.reset();
}

// Does nothing without an edit box, a session or a running chat. The message goes through the
// session rather than straight into the buffer.
void CGameSetup::SendChatMessage()
{
    auto* const pFixed = dynamic_cast<CFixedWindow*>(m_pWindow);
    CEditBox* const pEdit = pFixed != nullptr ? pFixed->GetEditBox(CString(CHAT_EDIT)) : nullptr;
    CSession* const pSession = Session();
    if (pEdit == nullptr || pSession == nullptr || m_pChat == nullptr)
    {
        return;
    }
    CString const text = pEdit->GetString();
    // Blank text is neither sent nor cleared from the box.
    if (IsBlankLine(text))
    {
        return;
    }
    pSession->Post(new CChatBuffer::CSendChatMessage(std::make_unique<CStandardChatMessage>(text, m_LocalHuman.GetName()),
                                                     m_pChat.get(), CString()));
    pEdit->SetString(CString());
}

// Sent through the session like a typed line, but as a system message; dropped silently before
// StartChat or without a session.
void CGameSetup::PostSystemMessage(CString const& text)
{
    CSession* const pSession = Session();
    if (pSession != nullptr && m_pChat != nullptr)
    {
        pSession->Post(
            new CChatBuffer::CSendChatMessage(std::make_unique<CSystemMessage>(text), m_pChat.get(), CString()));
    }
}

// Reaches only this machine's log, not the session, and is also kept in m_Notices.
void CGameSetup::ShowNotice(CString const& text)
{
    m_Notices.push_back(text);
    OnChatMessage(CSystemMessage(text));
}

void CGameSetup::OnChatMessage(CChatMessage const& message)
{
    CStandardlistbox* const pLog = ListOf(nullptr, CHAT_LOG);
    CGui* const pGui = m_pFrontEnd->GetGui();
    if (pLog == nullptr || pGui == nullptr)
    {
        return;
    }
    // Wrapped as a row's text box shows it.
    std::string shown = message.GetMsg().GetCharPtr();
    {
        // A throwaway row, built only to learn the font and width that real rows use.
        CStandardlistboxItem const measure(*pGui, &m_pFrontEnd->GetSet(), CString(CHAT_ROW));
        CInstantTextBox* const pText = RowText(measure);
        CFont* const pFont = pText != nullptr ? pGui->GetGraphics().GetFont(pText->GetFontName()) : nullptr;
        // Without a font, the message is split only at its own line breaks.
        if (pFont != nullptr)
        {
            CTextBuffer wrapper(pGui->ReturnClipboard(), pFont);
            wrapper.SetMultiLineMode(true);
            wrapper.SetPixelSize(std::max(pText->GetMaxWidth() - WRAP_MARGIN, 1), WRAP_HEIGHT);
            shown = wrapper.GetWrappedString(message.GetMsg()).GetCharPtr();
        }
    }
    // Each line of the wrapped text becomes one row. Example: for "ab\ncd", the first pass finds
    // end 2 and adds "ab"; the second finds no break, so end is 5 and it adds "cd"; start then
    // becomes 6 and the loop stops. An empty message still adds one empty row.
    size_t start = 0;
    while (start <= shown.size())
    {
        size_t const end = std::min(shown.find('\n', start), shown.size());
        auto* const pRow = new CStandardlistboxItem(*pGui, &m_pFrontEnd->GetSet(), CString(CHAT_ROW));
        if (CInstantTextBox* const pText = RowText(*pRow))
        {
            pText->ChangeString(CString(shown.substr(start, end - start).c_str()));
        }
        pLog->Add(pRow, true);
        pRow->SetScope(CString(SCOPE));
        start = end + 1;
    }
    // The log keeps its newest rows, however many lines a message brought.
    while (pLog->GetNumberOfItems() > CHAT_ROWS)
    {
        // The first row is the oldest; after Remove it is deleted here, since every row is created
        // with new.
        CStandardlistboxItem* const pOldest = *pLog->GetRows().begin();
        pLog->Remove(pOldest, true);
        delete pOldest;
    }
    // The log still takes rows while hidden, in the single-player lobby or while the window is not
    // shown. It is scrolled to the end so the newest line is visible.
    bool const shownLog = m_pWindow != nullptr && m_pWindow->IsShown() && GetState() != LOBBY_SINGLE_PLAYER;
    shownLog ? pLog->Show() : pLog->Hide();
    pLog->SetScrollbarToMax();
}

// Returns one string per row in log order, empty for a row without a text box, or an empty vector
// when there is no log.
std::vector<std::string> CGameSetup::GetChatLines() const
{
    std::vector<std::string> lines;
    if (CStandardlistbox* const pLog = ListOf(nullptr, CHAT_LOG))
    {
        for (CStandardlistboxItem* pRow : pLog->GetRows())
        {
            CInstantTextBox* const pText = RowText(*pRow);
            lines.emplace_back(pText != nullptr ? pText->GetText().GetCharPtr() : "");
        }
    }
    return lines;
}
