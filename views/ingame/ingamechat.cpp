// CInGameIdler: the chat of a multiplayer game: the window of player entries, choosing recipients, sending a line
// through the session, showing the lines addressed to this player and letting them fade.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/data/wellknownids.h"
#include "engine/session/commandchat.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "engine/text/textbuffer.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/messages/chatnews.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/text/drawingfont.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
// Scope given both to the chat window and to each player entry that OpenChat makes.
constexpr char CHAT_SCOPE[] = "chatplayer";
// A received line wraps this many pixels inside its row's text box, into a height no line reaches.
constexpr int32_t CHAT_WRAP_MARGIN = 10;
// Used only by WrapChatText, so that only the width decides where a line breaks.
constexpr int32_t CHAT_WRAP_HEIGHT = 2000;

// Only space, tab, newline and carriage return count as blank; other control bytes make a text
// non-blank.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// An empty text also counts as blank, because the loop has nothing to reject, so an empty edit box
// is never sent.
bool IsBlankText(CString const& text)
{
    std::string const bytes = text.GetCharPtr();
    for (char c : bytes)
    {
        if (!IsBlank(c))
        {
            return false;
        }
    }
    return true;
}

// The check box named shield of a player entry, or null for a null entry or one without it. Every
// recipient rule reads and sets a human's choice through this box.
CCheckBox* ShieldOf(CFixedWindow* pEntry)
{
    return pEntry != nullptr ? pEntry->GetCheckbox(CString("shield")) : nullptr;
}

// Each human of the running game with the chat entry that stands for it, in order, while there are entries; the
// visit returns false to stop there. Nothing without a game.
template<class TVisit>
void ForEachChatEntry(std::vector<CFixedWindow*> const& entries, TVisit const& visit)
{
    // Entries pair with humans by position: the i-th entry made in OpenChat stands for the i-th
    // human. The pairing holds only while the humans stay as they were when the entries were made.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    size_t index = 0;
    for (CHuman& human : pGame->AccessHumans())
    {
        // The index moves on only when an entry is there. With more humans than entries the extra
        // humans are never visited; with fewer humans the extra entries are left out.
        if (index >= entries.size() || !visit(human, entries[index++]))
        {
            return;
        }
    }
}

// The strike-out over a shield shows exactly when the shield is down.
void MarkStrikeOut(CFixedWindow* pEntry, bool down)
{
    // A null entry, or one without the strike-out icon, is left alone.
    if (CRZIcon* const pStrikeOut = pEntry != nullptr ? pEntry->GetIcon(CString("minishield_strikeout")) : nullptr)
    {
        down ? pStrikeOut->Show() : pStrikeOut->Hide();
    }
}

} // namespace

// Hears the chat buffer's lines and the edit box's Enter for the idler; detaches itself when it goes.
class CInGameIdler::CChatListener : public CChatMessageObserver
{
public:
    // Attaches to the buffer at once. When there is an edit box, its text events are glued to
    // SendChatMessage; with a null edit box, typing in the chat sends nothing.
    CChatListener(CInGameIdler& idler, CChatBuffer& buffer, CEditBox* pEdit)
        : m_Idler(idler),
          m_Buffer(buffer),
          m_pEdit(pEdit),
          m_EnterGlue(idler, nullptr, nullptr, &CInGameIdler::SendChatMessage)
    {
        m_Buffer.CChatMessageObservable::Attach(this);
        if (m_pEdit != nullptr)
        {
            m_pEdit->CTextBufferObservable::Attach(&m_EnterGlue);
        }
    }
    ~CChatListener() override
    {
        m_Buffer.Detach(this);
        CGui* const pGui = m_Idler.GetGui();
        // The edit box is detached only while the idler's GUI is still the current one and still
        // holds the box. Once that GUI has gone, the box may already be freed, so it is not
        // touched.
        if (m_pEdit != nullptr && pGui != nullptr && CGui::_pGui == pGui && pGui->IsValid(m_pEdit))
        {
            m_pEdit->CTextBufferObservable::Detach(&m_EnterGlue);
        }
    }
    // Not copyable: a copy would never attach, yet its destructor would still detach from the
    // buffer.
    CChatListener(CChatListener const&) = delete;
    CChatListener& operator=(CChatListener const&) = delete;

    // Every line the buffer receives reaches OnChatMessage, which drops the lines not addressed to
    // the local human.
    void OnNewMessage(CChatMessage const& message) override { m_Idler.OnChatMessage(message); }

private:
    CInGameIdler& m_Idler;
    CChatBuffer& m_Buffer;
    CEditBox* m_pEdit;
    CTextBufferObserverGlue<CInGameIdler> m_EnterGlue;
};

// Chat time in the clock's units. Without a clock it stays at zero, so no row ever times out in
// MaintainChat.
double CInGameIdler::ChatNow() const
{
    return m_pGameClock != nullptr ? m_pGameClock->GetTime() : 0.0;
}

// Builds the buffer, the news and the listener in that order. The listener holds references to the
// buffer, so it must be destroyed before the buffer, as FreeChat does.
void CInGameIdler::MakeChat()
{
    m_pChatBuffer = std::make_unique<CChatBuffer>(CString(), CHATBUFFER_ID);
    m_pChatBuffer->SetMaxRows(CHAT_ROWS);
    // The player hears of every line addressed to them as a message; the screen shows it in the list.
    m_pChatNews = std::make_unique<CChatNews>(*m_pChatBuffer);
    // The edit box is needed only when the chat opens, which logs its absence then.
    auto* const pChat = dynamic_cast<CFixedWindow*>(SubWindow(GetWindow("menubar"), "menubar", "chat_window"));
    CEditBox* const pEdit = pChat != nullptr ? pChat->GetEditBox(CString("chat_message")) : nullptr;
    m_pChatListener = std::make_unique<CChatListener>(*this, *m_pChatBuffer, pEdit);
    m_fLastChatChange = ChatNow();
}

// Tears down in the reverse order of MakeChat: the entries first, then the listener that detaches
// itself from the buffer, then the news and the buffer.
void CInGameIdler::FreeChat()
{
    KillChatEntries();
    m_pChatListener.reset();
    m_pChatNews.reset();
    m_pChatBuffer.reset();
}

// Detaches every object from the chat window and kills each entry the GUI still holds. Entries the
// GUI has already freed are only forgotten.
void CInGameIdler::KillChatEntries()
{
    auto* const pChat = dynamic_cast<CFixedWindow*>(SubWindow(GetWindow("menubar"), "menubar", "chat_window"));
    if (pChat != nullptr)
    {
        pChat->DeAttachedObjects();
    }
    for (CFixedWindow* pEntry : m_ChatEntries)
    {
        if (m_pGui != nullptr && m_pGui->IsValid(pEntry))
        {
            pEntry->KillWindow();
        }
    }
    m_ChatEntries.clear();
}

// Makes the player entries anew each time the chat opens, so the shields show the humans' current
// chat flags. Does nothing outside multiplayer, without a game, or without the chat window.
void CInGameIdler::OpenChat()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    auto* const pChat = dynamic_cast<CFixedWindow*>(SubWindow(pMenuBar, "menubar", "chat_window"));
    if (!IsMultiplayer() || pGame == nullptr || pChat == nullptr)
    {
        return;
    }
    // 1. The log makes room; whether it was open decides whether closing the chat opens it again.
    if (TWindow* const pLog = pMenuBar->GetSubWindow(CString("messagelog_window")))
    {
        m_bLogWasOpen = pLog->IsShown();
        pLog->Hide();
    }
    // 2. and 3. The entries made anew from the humans of the game.
    CVector2<int> at = guitype::PositionOf(m_pGui, interfacenames::CHAT_SHIELD_START);
    CVector2<int> const shortStep = guitype::PositionOf(m_pGui, interfacenames::CHAT_SHIELD_OFFSET);
    CVector2<int> const longStep = guitype::PositionOf(m_pGui, interfacenames::CHAT_SHIELD_OFFSET_LONG);
    KillChatEntries();
    // More than four humans switch to the short entries, which get no name button. For example,
    // five humans give five short entries, each moved by the short step.
    bool const shortEntries = pGame->GetHumans().GetCount() > 4;
    char const* const pType = shortEntries ? interfacenames::SHORT_PLAYER_ENTRY : interfacenames::PLAYER_ENTRY;
    // 4.
    for (CHuman const& human : pGame->GetHumans())
    {
        CFixedWindow* const pEntry = m_pGui->CreateFixedWindow(CString(pType), &m_Set);
        if (pEntry == nullptr)
        {
            ReportMissing(pType);
            // Stops at the first entry that cannot be made. The humans after it get no entry, and
            // ForEachChatEntry later stops at the last entry that was made.
            break;
        }
        if (CCheckBox* const pShield = ShieldOf(pEntry))
        {
            // The shield carries the country's tag ID and reports clicks through m_ChatShieldGlue.
            // Its state is set without notifying, so building the entries changes no human's flag.
            pShield->SetCustomValue(human.GetCountryTag().GetID());
            pShield->Attach(&m_ChatShieldGlue);
            human.IsActiveInchat() ? pShield->SetUpWithoutNotify() : pShield->SetDownWithoutNotify();
        }
        else
        {
            ReportMissing(std::string(pType) + "/shield");
        }
        MarkStrikeOut(pEntry, !human.IsActiveInchat());
        if (!shortEntries)
        {
            if (TButton* const pName = pEntry->GetButton(CString("name")))
            {
                pName->SetText(human.GetName(), nullptr);
                pName->Attach(&m_ChatNameGlue);
            }
        }
        pEntry->MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
        // Named by session ID, so entries get distinct names in the chat window as long as the
        // session IDs differ.
        pChat->AttachObject(CString("player_" + std::to_string(human.GetSessionID())), pEntry);
        CVector2<int> const step = shortEntries ? shortStep : longStep;
        at = CVector2<int>(at.x + step.x, at.y + step.y);
        pEntry->SetScope(CString(CHAT_SCOPE));
        m_ChatEntries.push_back(pEntry);
    }
    // 6. and 7. The text takes the keys; the window shows with the icons above it.
    if (CEditBox* const pEdit = pChat->GetEditBox(CString("chat_message")))
    {
        // The focus stays locked until OnChatClose unlocks it.
        pEdit->TakeFocus();
        pEdit->LockFocus();
    }
    else
    {
        ReportMissing("menubar/chat_window/chat_message");
    }
    pChat->SetScope(CString(CHAT_SCOPE));
    pChat->Show();
    // With the chat shown, the base rule puts the icons above the log's place.
    PlaceDiploIcons();
    // 8. Showing the window showed every strike-out: only the shields that are down keep theirs.
    for (CFixedWindow* pEntry : m_ChatEntries)
    {
        CCheckBox* const pShield = ShieldOf(pEntry);
        MarkStrikeOut(pEntry, pShield != nullptr && pShield->IsDown());
    }
}

// Does nothing while the game menu is shown; otherwise closes or opens the chat depending on
// whether its window is shown.
void CInGameIdler::ToggleChat()
{
    CFixedWindow* const pMenu = GetWindow("menu");
    if (pMenu != nullptr && pMenu->IsShown())
    {
        return;
    }
    TWindow* const pChat = SubWindow(GetWindow("menubar"), "menubar", "chat_window");
    if (pChat != nullptr && pChat->IsShown())
    {
        OnChatClose();
    }
    else
    {
        OpenChat();
    }
}

// Reverses OpenChat: the log comes back, the focus lock is released and the window hides. The
// entries stay until the next OpenChat or FreeChat.
void CInGameIdler::OnChatClose()
{
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    auto* const pChat = dynamic_cast<CFixedWindow*>(SubWindow(pMenuBar, "menubar", "chat_window"));
    if (pChat == nullptr)
    {
        return;
    }
    // The log the chat made room for comes back.
    if (m_bLogWasOpen && !IsLogOpen())
    {
        OpenLog();
    }
    if (CEditBox* const pEdit = pChat->GetEditBox(CString("chat_message")))
    {
        pEdit->UnLockFocus();
    }
    pChat->Hide();
    // The icons return to the log or chat place, or to the bottom of the screen when neither is
    // shown.
    PlaceDiploIcons();
}

// Applies a rule to every paired human. The shield is set with notification, and the human's flag
// is also set directly, so the flag holds even for an entry without a shield.
template<class TRule>
void CInGameIdler::ChooseChatRecipients(TRule const& isRecipient)
{
    ForEachChatEntry(m_ChatEntries, [&isRecipient](CHuman& human, CFixedWindow* pEntry) {
        CCheckBox* const pShield = ShieldOf(pEntry);
        bool const recipient = isRecipient(human);
        if (pShield != nullptr)
        {
            // With notification: the shield observers set the flag and the strike-out.
            recipient ? pShield->SetUp() : pShield->SetDown();
        }
        human.SetActiveInChat(recipient);
        return true;
    });
}

void CInGameIdler::OnChatNone()
{
    ChooseChatRecipients([](CHuman const&) { return false; });
}

void CInGameIdler::OnChatAll()
{
    ChooseChatRecipients([](CHuman const&) { return true; });
}

void CInGameIdler::OnChatAllies()
{
    ChooseChatByRelation(&CDiplomacyStatus::HasAlliance);
}

void CInGameIdler::OnChatEnemies()
{
    ChooseChatByRelation(&CDiplomacyStatus::HasWar);
}

// The player always stays a recipient. Another human is one only when the player's country has a
// relation with theirs and the given test on that relation holds.
void CInGameIdler::ChooseChatByRelation(bool (CDiplomacyStatus::*pHas)() const)
{
    // The relation is only looked up: asking for one that does not exist yet must not make it.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Without a game pPlayer is null and the rule would read pGame. ForEachChatEntry returns
    // before calling the rule when there is no game, so the rule never runs then.
    CCountry const* const pPlayer = pGame != nullptr ? pGame->GetCountry(pGame->GetPlayer()) : nullptr;
    ChooseChatRecipients([&](CHuman const& human) {
        if (human.GetCountryTag().GetID() == pGame->GetPlayer().GetID())
        {
            return true;
        }
        CDiplomacyStatus const* const pStatus = pPlayer != nullptr ? pPlayer->FindRelation(human.GetCountryTag()) : nullptr;
        return pStatus != nullptr && (pStatus->*pHas)();
    });
}

// A click on a name button flips the shield of its entry and the human's flag. The walk stops at
// the matching entry; a click on anything else changes nothing.
void CInGameIdler::OnChatName(CGuiObject* pObject)
{
    if (pObject == nullptr)
    {
        return;
    }
    ForEachChatEntry(m_ChatEntries, [pObject](CHuman& human, CFixedWindow* pEntry) {
        CCheckBox* const pShield = ShieldOf(pEntry);
        if (pShield == nullptr || pEntry->GetButton(CString("name")) != pObject)
        {
            return true;
        }
        // A down shield means the human is not a recipient, so a down shield is raised and that
        // human becomes one.
        bool const nowRecipient = pShield->IsDown();
        nowRecipient ? pShield->SetUp() : pShield->SetDown();
        human.SetActiveInChat(nowRecipient);
        return false;
    });
}

// Makes the humans' flags and the strike-outs follow the shields as they now stand.
void CInGameIdler::UpdateChatRecipients()
{
    ForEachChatEntry(m_ChatEntries, [](CHuman& human, CFixedWindow* pEntry) {
        CCheckBox* const pShield = ShieldOf(pEntry);
        bool const down = pShield != nullptr && pShield->IsDown();
        MarkStrikeOut(pEntry, down);
        human.SetActiveInChat(!down);
        return true;
    });
}

void CInGameIdler::SendChatMessage()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    auto* const pChat = dynamic_cast<CFixedWindow*>(SubWindow(GetWindow("menubar"), "menubar", "chat_window"));
    CEditBox* const pEdit = pChat != nullptr ? pChat->GetEditBox(CString("chat_message")) : nullptr;
    // Needs a game, the edit box, the buffer and a session; if any is missing, the text stays in
    // the box unsent.
    if (pGame == nullptr || pEdit == nullptr || m_pChatBuffer == nullptr || GetSession() == nullptr)
    {
        return;
    }
    // 1. A blank line is not sent and stays where it is.
    CString const text = pEdit->GetString();
    if (IsBlankText(text))
    {
        return;
    }
    // 2. and 3.
    CHuman const local = pGame->GetLocalHuman();
    auto pMessage = std::make_unique<CCountryChatMessage>();
    int32_t recipients = 0;
    // Recipients are the humans whose entry has a raised shield; entries without a shield never
    // add a recipient.
    ForEachChatEntry(m_ChatEntries, [&pMessage, &recipients](CHuman const& human, CFixedWindow* pEntry) {
        CCheckBox* const pShield = ShieldOf(pEntry);
        if (pShield != nullptr && !pShield->IsDown())
        {
            pMessage->AddRecipient(human.GetName());
            ++recipients;
        }
        return true;
    });
    // 4. The line goes to every machine, this one included; each shows it only to those it is for.
    pMessage->SetSenderTagID(local.GetCountryTag().GetID());
    pMessage->SetCountryName(local.GetCountryTag().GetName());
    pMessage->SetText(text);
    pMessage->SetSender(local.GetName());
    // Sent to all only when every entry's shield is up. For example, three entries with two up
    // send to the two named recipients only. With no entries at all, 0 >= 0 marks the line as sent
    // to all.
    pMessage->SetToAll(recipients >= static_cast<int32_t>(m_ChatEntries.size()));
    CSession* const pSession = GetSession();
    // The message is moved into the posted command together with the buffer and the session's
    // name.
    pSession->Post(new CChatBuffer::CSendChatMessage(std::move(pMessage), m_pChatBuffer.get(), pSession->GetName()));
    // 5.
    pEdit->SetString(CString());
}

// Measures with a throwaway row of the chat entry type, then wraps the text in that row's font to
// the row's text width minus the margin.
std::string CInGameIdler::WrapChatText(CString const& text)
{
    // A measuring row gives the font and width of a row's text.
    CFont* pFont = nullptr;
    int32_t width = 0;
    {
        CStandardlistboxItem const measure(*m_pGui, &m_Set, CString(interfacenames::CHAT_ENTRY));
        auto* const pRowWindow = dynamic_cast<CFixedWindow*>(measure.GetWindow());
        CTextBox* const pText = pRowWindow != nullptr ? pRowWindow->GetTextBox(CString("text")) : nullptr;
        auto const* const pType = pText != nullptr ? dynamic_cast<CTextBoxType const*>(pText->GetType()) : nullptr;
        if (pType == nullptr)
        {
            // The rows themselves report what is missing; the text stays as it is.
            return text.GetCharPtr();
        }
        pFont = m_pGui->GetGraphics().GetFont(pType->GetFontName());
        width = pText->GetMaxWidth();
    }
    CTextBuffer wrapper(m_pGui->ReturnClipboard(), pFont);
    wrapper.SetMultiLineMode(true);
    // The width never drops below one pixel. For example, a text box 8 pixels wide gives max(8 -
    // 10, 1) = 1.
    wrapper.SetPixelSize(std::max(width - CHAT_WRAP_MARGIN, 1), CHAT_WRAP_HEIGHT);
    return wrapper.GetWrappedString(text).GetCharPtr();
}

// Shows only the lines addressed to the local human, and each wrapped line becomes its own list
// row.
void CInGameIdler::OnChatMessage(CChatMessage const& message)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !chatnews::IsAddressedTo(message, pGame->GetLocalHuman().GetName()))
    {
        return;
    }
    auto* const pMenuBar = GetWindow("menubar");
    CStandardlistbox* const pList = pMenuBar != nullptr ? pMenuBar->GetListbox(CString("chat_list")) : nullptr;
    if (pList == nullptr)
    {
        ReportMissing("menubar/chat_list");
        return;
    }
    auto const* const pCountryLine = dynamic_cast<CCountryChatMessage const*>(&message);
    // A line that is not a country message puts -1 as the sender tag on its rows' shield.
    int32_t const senderTag = pCountryLine != nullptr ? pCountryLine->GetSenderTagID() : -1;
    // One row per line of the displayed text, wrapped to the rows' text box.
    std::string const shown = WrapChatText(message.GetMsg());
    size_t start = 0;
    // The <= test keeps a last empty piece. For "ab\ncd" (size 5), the rows are "ab" and then
    // "cd", and start ends at 6. An empty text, or one ending in a newline, still adds one empty
    // row.
    while (start <= shown.size())
    {
        size_t const end = std::min(shown.find('\n', start), shown.size());
        std::string const line = shown.substr(start, end - start);
        start = end + 1;
        auto* const pRow = new CStandardlistboxItem(*m_pGui, &m_Set, CString(interfacenames::CHAT_ENTRY));
        auto* const pRowWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
        if (pRowWindow == nullptr)
        {
            ReportMissing(interfacenames::CHAT_ENTRY);
            // A row without a window is freed here and ends the loop; the rows added before it
            // stay in the list.
            delete pRow;
            break;
        }
        if (CTextBox* const pText = pRowWindow->GetTextBox(CString("text")))
        {
            pText->ChangeString(CString(line));
        }
        if (CTextBox* const pShadow = pRowWindow->GetTextBox(CString("text_shadow")))
        {
            pShadow->ChangeString(CString("\xa7"
                                          "b" +
                                          line + "\xa7W"));
        }
        if (CRZIcon* const pShield = pRowWindow->GetIcon(CString("shield")))
        {
            pShield->SetCustomValue(senderTag);
        }
        pList->Add(pRow, true);
    }
    // Each new line restarts the fade clock, so older rows wait a full timeout again.
    m_fLastChatChange = ChatNow();
    pList->SetScrollbarToMax();
}

// With a missing or empty list the clock is held at now, so the first line after a quiet spell
// starts a fresh timeout.
void CInGameIdler::MaintainChat()
{
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    CStandardlistbox* const pList = pMenuBar != nullptr ? pMenuBar->GetListbox(CString("chat_list")) : nullptr;
    double const now = ChatNow();
    if (pList == nullptr || pList->GetNumberOfItems() == 0)
    {
        m_fLastChatChange = now;
        return;
    }
    int32_t const maxRows = m_pChatBuffer != nullptr ? m_pChatBuffer->GetMaxRows() : CHAT_ROWS;
    // One row a frame at most: lines leave one by one.
    if (pList->GetNumberOfItems() > maxRows || static_cast<int64_t>(now - m_fLastChatChange) > CHAT_TIMEOUT)
    {
        // The head row of the list is the one removed, and it is deleted only after the list has
        // let go of it.
        CStandardlistboxItem* const pOldest = *pList->GetRows().GetHead();
        pList->Remove(pOldest, true);
        delete pOldest;
        m_fLastChatChange = now;
    }
}

// Gives "name(country)" for the entry whose shield is the given object; any other object gets an
// empty tip.
CToolTip CInGameIdler::GetChatTooltip(CGuiObject* pObject) const
{
    CToolTip tip;
    if (pObject == nullptr)
    {
        return tip;
    }
    ForEachChatEntry(m_ChatEntries, [pObject, &tip](CHuman const& human, CFixedWindow* pEntry) {
        if (static_cast<CGuiObject*>(ShieldOf(pEntry)) != pObject)
        {
            return true;
        }
        tip.m_MainText = CString(std::string(human.GetName().GetCharPtr()) + "(" +
                                 human.GetCountryTag().GetName().GetCharPtr() + ")");
        return false;
    });
    return tip;
}
