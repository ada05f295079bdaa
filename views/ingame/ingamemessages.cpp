// CInGameIdler's messages on screen: the message log and its rows, popups, the settings of message types, the views
// that messages and alerts open, proposals and the record of events shown in windows.
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/app/input.h"
#include "engine/text/textbuffer.h"
#include "game/country/country.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/files.h"
#include "views/country/eventwindow.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/gameui/rz5dialog.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/messagedialog.h"
#include "views/messages/messagelistboxitem.h"
#include "views/messages/messagesettings.h"
#include "views/province/provinceview.h"

namespace
{
// Fills and runs the message log in the menu bar, shows popups and message-setting windows, routes
// message clicks to the views they concern and tracks which events are shown in windows.
// LogMessage wraps a message's log text to a row button's width and adds one row per line through
// AddLogRow, each holding its own clone. MaintainLog then trims the oldest row. Both keep the
// scroll position unless the view was at the bottom. FindLogRow traces a click back to its row.
// The settings page builds one row per message type.
constexpr char LOG_LIST[] = "messagelog";
// The wrap keeps this far from the row button's right edge; the height is no limit.
constexpr int32_t LOG_WRAP_MARGIN = 10;
constexpr int32_t LOG_WRAP_HEIGHT = 2000;
// Key of the only religion whose players get the papacy view from curia and cardinal messages.
constexpr char CATHOLIC[] = "catholic";

// The scroll bar's value, truncated; -1 without a scroll bar.
int32_t ScrollValue(CStandardlistbox const& log)
{
    CScrollbar* const pScrollbar = log.GetScrollbar();
    return pScrollbar != nullptr ? static_cast<int32_t>(pScrollbar->GetValue()) : -1;
}

void SetScrollValue(CStandardlistbox const& log, int32_t value)
{
    // Without a scroll bar this does nothing, matching the -1 that ScrollValue returns.
    if (CScrollbar* const pScrollbar = log.GetScrollbar())
    {
        pScrollbar->SetValue(CFixedPoint(value), true);
    }
}

bool IsOneOf(CString const& name, std::initializer_list<char const*> names)
{
    // Each literal is compared as a CString, so the match follows CString equality rather than
    // pointer equality.
    return std::any_of(names.begin(), names.end(), [&name](char const* pName) { return name == CString(pName); });
}
} // namespace

CStandardlistbox* CInGameIdler::GetMessageLog() const
{
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    if (pMenuBar == nullptr)
    {
        return nullptr;
    }
    auto* const pLog = dynamic_cast<CFixedWindow*>(pMenuBar->GetSubWindow(CString("messagelog_window")));
    // Null as soon as either the log window or its listbox is missing.
    return pLog != nullptr ? pLog->GetListbox(CString(LOG_LIST)) : nullptr;
}

bool CInGameIdler::IsLogOpen() const
{
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    TWindow* const pLog = pMenuBar != nullptr ? pMenuBar->GetSubWindow(CString("messagelog_window")) : nullptr;
    return pLog != nullptr && pLog->IsShown();
}

CPoint<int> CInGameIdler::GetMouseAbsolute() const
{
    return m_pMouse != nullptr ? m_pMouse->GetAbsPos() : CPoint<int>(0, 0);
}

void CInGameIdler::LogMessage(std::unique_ptr<CMessage> pMessage)
{
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    CStandardlistbox* const pLog = GetMessageLog();
    // A null message, or no menu bar or GUI, drops the message silently; a missing listbox is
    // reported.
    if (pMessage == nullptr || pMenuBar == nullptr || m_pGui == nullptr)
    {
        return;
    }
    if (pLog == nullptr)
    {
        ReportMissing("menubar/messagelog_window/messagelog");
        return;
    }
    // The measuring row gives the font and width that a row shows a line in.
    CFont* pFont = nullptr;
    int32_t width = 0;
    {
        // Scoped so the measuring row, built without a message, is destroyed before any real row
        // is added.
        CMessageListboxItem const measure(*m_pGui, m_Set, CString(CMessageListboxItem::WINDOW_TYPE), nullptr);
        if (TButton* const pButton = measure.GetLogButton())
        {
            pButton->SetText(CString(), nullptr);
            pFont = pButton->GetFont();
            width = pButton->GetSize().x;
        }
        else
        {
            // Without the button the font stays null and width stays 0, so the wrap width falls to
            // 1 pixel.
            ReportMissing("logtext/messagelogbutton");
        }
    }
    CTextBuffer wrapper(m_pGui->ReturnClipboard(), pFont);
    wrapper.SetMultiLineMode(true);
    // Example: a 300-pixel button gives a 290-pixel wrap width; the floor of 1 keeps narrow
    // buttons from giving a zero or negative width.
    wrapper.SetPixelSize(std::max(width - LOG_WRAP_MARGIN, 1), LOG_WRAP_HEIGHT);
    std::string const wrapped = wrapper.GetWrappedString(pMessage->GetLogText()).GetCharPtr();
    size_t start = 0;
    while (true)
    {
        // Each line becomes its own row: "a\nb" gives rows "a" and "b", an empty text gives one
        // empty row, and a trailing newline gives a final empty row.
        size_t const end = wrapped.find('\n', start);
        AddLogRow(*pLog, CString(wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start)),
                  *pMessage);
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    // Every row holds its own clone, so the original is freed here.
    pMessage.reset();
    // MaintainLog removes at most one row per call.
    MaintainLog();
    m_pGui->MoveToBack(pMenuBar);
    ReassertLogLook();
}

void CInGameIdler::AddLogRow(CStandardlistbox& log, CString const& line, CMessage const& message)
{
    auto* const pRow =
        new CMessageListboxItem(*m_pGui, m_Set, CString(CMessageListboxItem::WINDOW_TYPE), message.Clone());
    if (TButton* const pButton = pRow->GetLogButton())
    {
        pButton->SetText(line, nullptr);
        pButton->Attach(&m_LogRowGlue);
    }
    // Read before Add, so the test below compares against the position the player had.
    int32_t const before = ScrollValue(log);
    log.Add(pRow, true);
    int32_t const count = log.GetNoOfOptions();
    int32_t const shown = log.GetVisibleCapacity();
    // The player scrolled up: the rows in view stay; otherwise the log follows its last row.
    if (count > shown && before + shown < count - 1)
    {
        if (before > -1)
        {
            SetScrollValue(log, before);
        }
    }
    else
    {
        log.SetScrollbarToMax();
    }
}

void CInGameIdler::MaintainLog()
{
    CStandardlistbox* const pLog = GetMessageLog();
    // Only one row goes per call, and only once the count exceeds LOG_CAPACITY.
    if (pLog == nullptr || pLog->GetNoOfOptions() <= LOG_CAPACITY)
    {
        return;
    }
    // The first option is the oldest, since rows are only ever appended.
    CStandardlistboxItem* const pOldest = *pLog->GetOptions().begin();
    if (auto* const pRow = dynamic_cast<CMessageListboxItem*>(pOldest))
    {
        if (TButton* const pButton = pRow->GetLogButton())
        {
            // The glue is detached before removal and deletion, so it keeps no link to the button
            // being deleted.
            pButton->Detach(&m_LogRowGlue);
        }
    }
    int32_t const before = ScrollValue(*pLog);
    pLog->Remove(pOldest, true);
    // A view at the bottom stays at the new maximum: with 5 visible and 50 rows left, a value of
    // 45 gives 50, so the bar goes to the end. Otherwise the value drops by one so the same rows
    // stay in view, but never below 0.
    if (before + pLog->GetVisibleCapacity() == pLog->GetNoOfOptions())
    {
        pLog->SetScrollbarToMax();
    }
    else if (before - 1 > -1)
    {
        SetScrollValue(*pLog, before - 1);
    }
    // The row is deleted here, after its removal and the scroll adjustment.
    delete pOldest;
}

void CInGameIdler::ReassertLogLook()
{
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    TWindow* const pLog = SubWindow(pMenuBar, "menubar", "messagelog_window");
    TButton* const pOpen = Button(pMenuBar, "menubar", "OPENbutton");
    if (pLog == nullptr)
    {
        return;
    }
    // The log keeps its current state; this re-sends that state to it and shows the OPEN button
    // exactly when the log is hidden.
    bool const open = pLog->IsShown();
    if (pOpen != nullptr)
    {
        if (open)
        {
            pOpen->Hide();
        }
        else
        {
            pOpen->Show();
        }
    }
    if (open)
    {
        pLog->Show();
    }
    else
    {
        pLog->Hide();
    }
}

void CInGameIdler::OpenLog()
{
    // Allows one toggle until m_bLogToggledThisFrame is cleared, so repeated calls in the same
    // frame do nothing.
    if (m_bLogToggledThisFrame)
    {
        return;
    }
    CFixedWindow* const pMenuBar = GetWindow("menubar");
    TWindow* const pLog = SubWindow(pMenuBar, "menubar", "messagelog_window");
    TButton* const pOpen = Button(pMenuBar, "menubar", "OPENbutton");
    if (pLog == nullptr)
    {
        return;
    }
    if (pLog->IsShown())
    {
        pLog->Hide();
        if (pOpen != nullptr)
        {
            pOpen->Show();
        }
        // m_bLogWasOpen records the state the player chose.
        m_bLogWasOpen = false;
    }
    else
    {
        m_bLogWasOpen = true;
        pLog->Show();
        if (pOpen != nullptr)
        {
            pOpen->Hide();
        }
    }
    // The diplomacy icons are placed again for the log's new visibility.
    PlaceDiploIcons();
    m_bLogToggledThisFrame = true;
}

CMessageListboxItem* CInGameIdler::FindLogRow(CGuiObject const* pObject) const
{
    CStandardlistbox* const pLog = GetMessageLog();
    if (pLog == nullptr || pObject == nullptr)
    {
        return nullptr;
    }
    for (CStandardlistboxItem* const pItem : pLog->GetOptions())
    {
        auto* const pRow = dynamic_cast<CMessageListboxItem*>(pItem);
        // Rows are matched by the identity of their log button; a button in no row gives null.
        if (pRow != nullptr && static_cast<CGuiObject const*>(pRow->GetLogButton()) == pObject)
        {
            return pRow;
        }
    }
    return nullptr;
}

void CInGameIdler::OnLogMessageClick(CGuiObject* pObject)
{
    CMessageListboxItem* const pRow = FindLogRow(pObject);
    if (pRow != nullptr && pRow->GetMessage() != nullptr)
    {
        // Runs the row's own clone, so clicking an old row works even though the logged message
        // was freed.
        pRow->GetMessage()->DoMessageFunction();
    }
}

void CInGameIdler::OnLogMessageRightClick(CGuiObject* pObject)
{
    CMessageListboxItem* const pRow = FindLogRow(pObject);
    if (pRow == nullptr || pRow->GetMessage() == nullptr || m_pGui == nullptr)
    {
        return;
    }
    auto pWindow = std::make_unique<CMessageSettingWindow>(
        *m_pGui, m_Set, CString(CMessageSettingWindow::WINDOW_TYPE), pRow->GetMessage()->GetType());
    CVector2<int> const screen = GetScreenSize();
    pWindow->MoveTo(
        CMessageSettingWindow::PlaceAtMouse(GetMouseAbsolute(), pWindow->GetSize(), CPoint<int>(screen.x, screen.y)));
    // Ownership passes to the updateables.
    AddUpdateable(pWindow.release());
}

bool CInGameIdler::ShowMessagePopup(std::unique_ptr<CMessage> pMessage)
{
    // Before the interface is built no popup appears; the message is freed and false tells the
    // caller.
    if (pMessage == nullptr || m_pGui == nullptr || !m_bInterfaceBuilt)
    {
        return false;
    }
    AddUpdateable(new CMessageDialog(*this, std::move(pMessage)));
    return true;
}

void CInGameIdler::OnMessageSelect(CGuiObject* pObject)
{
    CFixedWindow* const pMenu = GetWindow("menu");
    auto* const pPanel = dynamic_cast<CFixedWindow*>(SubWindow(pMenu, "menu", "menu_message_settings"));
    CStandardlistbox* const pList = pPanel != nullptr ? pPanel->GetListbox(CString("settings")) : nullptr;
    if (pList == nullptr || pObject == nullptr || m_pGui == nullptr)
    {
        return;
    }
    for (CStandardlistboxItem* const pItem : pList->GetOptions())
    {
        auto* const pRow = dynamic_cast<CMessageSettingsItem*>(pItem);
        TWindow* const pWindow = pRow != nullptr ? pRow->GetWindow() : nullptr;
        // Rows are matched by their message button; a click that matches no row does nothing.
        if (pWindow == nullptr || static_cast<CGuiObject const*>(pWindow->GetButton(CString("message"))) != pObject)
        {
            continue;
        }
        // Only one setting window exists at a time: an earlier one is hidden and destroyed first.
        if (m_pMessageSettingWindow != nullptr)
        {
            m_pMessageSettingWindow->Hide();
            m_pMessageSettingWindow.reset();
        }
        m_pMessageSettingWindow = std::make_unique<CMessageSettingWindow>(
            *m_pGui, m_Set, CString(CMessageSettingWindow::WINDOW_TYPE), pRow->GetType());
        if (CFixedWindow* const pSettings = m_pMessageSettingWindow->GetWindow())
        {
            for (char const* pButton : {"ok_button", "cancel_button"})
            {
                if (TButton* const pFound = pSettings->GetButton(CString(pButton)))
                {
                    pFound->Attach(&m_MessageChangeGlue);
                }
            }
        }
        CVector2<short> const at = pRow->GetPosition();
        // The window opens at the clicked row's position.
        m_pMessageSettingWindow->MoveTo(CPoint<int>(at.x, at.y));
        return;
    }
}

void CInGameIdler::OnMessageChange()
{
    if (m_pMessageSettingWindow != nullptr)
    {
        // The window is released into the updateables rather than destroyed here.
        AddUpdateable(m_pMessageSettingWindow.release());
    }
    // The types are saved even when no setting window was open.
    CMessageHandler::AccessInstance().SaveTypes();
}

void CInGameIdler::ClearMessageSettingsRows()
{
    CFixedWindow* const pMenu = GetWindow("menu");
    auto* const pPanel = dynamic_cast<CFixedWindow*>(SubWindow(pMenu, "menu", "menu_message_settings"));
    if (CStandardlistbox* const pList = pPanel != nullptr ? pPanel->GetListbox(CString("settings")) : nullptr)
    {
        pList->DeleteAndRemoveAll();
    }
}

void CInGameIdler::OpenMessageSettings()
{
    CFixedWindow* const pMenu = GetWindow("menu");
    if (pMenu == nullptr || m_pGui == nullptr)
    {
        return;
    }
    pMenu->Show();
    pMenu->HideAllSubWindows();
    auto* const pPanel = dynamic_cast<CFixedWindow*>(SubWindow(pMenu, "menu", "menu_message_settings"));
    if (pPanel == nullptr)
    {
        return;
    }
    if (CStandardlistbox* const pList = pPanel->GetListbox(CString("settings")))
    {
        // The rows are rebuilt on every opening, one per type in the handler's order.
        pList->DeleteAndRemoveAll();
        CMessageHandler const& handler = CMessageHandler::AccessInstance();
        for (CMessageType* const pType : handler.GetTypes())
        {
            auto* const pRow =
                new CMessageSettingsItem(*m_pGui, m_Set, CString(CMessageSettingsItem::WINDOW_TYPE), pType);
            if (TWindow* const pWindow = pRow->GetWindow())
            {
                if (CInstantTextBox* const pText = pWindow->GetInstantTextBox(CString("text")))
                {
                    pText->ChangeString(handler.GetMessageSetupText(pType));
                }
                if (TButton* const pButton = pWindow->GetButton(CString("message")))
                {
                    pButton->Attach(&m_MessageSelectGlue);
                }
            }
            pList->Add(pRow, true);
        }
    }
    else
    {
        ReportMissing("menu/menu_message_settings/settings");
    }
    pPanel->Show();
}

void CInGameIdler::CloseMessageSettings()
{
    OnMessageChange();
    OpenIngameMenu();
    OpenIngameMenu();
}

void CInGameIdler::ResetMessageSettings()
{
    std::string const custom = PrepareFixedPath(CMessageHandler::CUSTOM_TYPES_FILE);
    std::error_code error;
    // The custom file is deleted only if the existence check succeeds; either way the player is
    // told a restart is needed.
    if (!custom.empty() && std::filesystem::exists(custom, error))
    {
        DeleteFileA(CMessageHandler::CUSTOM_TYPES_FILE);
    }
    ShowInfoDialog(CString(gameinterfacenames::DEFAULT_INFO_DIALOG), KeyString("RESTART_REQ"),
                   KeyString("RESTART_REQ_DESC"));
}

void CInGameIdler::ShowInfoDialog(CString const& type, CString const& title, CString const& description)
{
    if (m_pGui == nullptr)
    {
        return;
    }
    // The dialog is handed to the updateables, which own it from then on.
    auto pDialog = std::make_unique<CRZ5Dialog>(m_pGui, m_Set, type);
    pDialog->SetTitle(title);
    pDialog->SetDescription(description);
    AddUpdateable(pDialog.release());
}

void CInGameIdler::OnMessageAction(CMessage const& message)
{
    DeselectAll();
    CString const& text = message.m_Text;
    CString const& name = message.GetType()->GetName();
    // The message's text is tested first and its type name only afterwards, so the first matching
    // branch wins; a message matching none only clears the selection.
    if (IsOneOf(text, {"land_tech", "naval_tech"}))
    {
        ViewMilitary();
    }
    else if (IsOneOf(text, {"production_tech", "trade_tech"}))
    {
        ViewEconomy();
    }
    else if (IsOneOf(text, {"government_tech"}))
    {
        ViewPolicies();
    }
    else if (IsOneOf(name, {"MERCTHEYLOOSE", "MERCWELOOSE", "MERCCOMPETEFAIL", "MERCHANTSUCCESS", "MERCHANTFAIL"}))
    {
        // Without a province the message only clears the selection.
        if (CProvince* const pProvince = message.GetProvince())
        {
            DeselectAll();
            SelectProvince(pProvince);
            CenterToProvince(pProvince);
            SetCityView(pProvince);
            ForceCoTView();
        }
    }
    else if (IsOneOf(name, {"CURIACONTROLLER", "CURIACONTROLLEROTHER", "CARDINALDEATH", "CARDINALBRIBE",
                            "WECARDINALBRIBE", "OHTERCARDINALBRIBE"}))
    {
        CCountryTag const player = GetPlayer();
        CCountry const* const pCountry = CMessage::IsTagSet(player) ? player.GetCountry() : nullptr;
        CReligion const* const pReligion = pCountry != nullptr ? pCountry->GetReligion() : nullptr;
        // The papacy view opens only for a Catholic player; for others these messages only clear
        // the selection.
        if (pReligion != nullptr && pReligion->GetKey() == CString(CATHOLIC))
        {
            ShowPapacy();
        }
    }
    else if (IsOneOf(name, {"ADVISOR_ARRIVED_PROV", "ADVISOR_ARRIVED_TECH"}))
    {
        ViewCourt();
    }
    else if (IsOneOf(name, {"LEADERDIED"}))
    {
        ViewLeader();
    }
    else if (IsOneOf(name, {"BUILDING_DONE"}))
    {
        OnBuildingDone(message);
    }
}

void CInGameIdler::OnBuildingDone(CMessage const& message)
{
    CProvince* const pProvince = CMessageHandler::GetMessageProvince(message);
    if (pProvince == nullptr)
    {
        return;
    }
    // A province already selected keeps the selection; otherwise it replaces whatever was
    // selected.
    if (!IsProvinceSelected(pProvince))
    {
        DeselectAll();
        SelectProvince(pProvince);
    }
    // The build view is shown only for the player's own province; any other is just selected and
    // centred.
    if (pProvince->GetOwner() == GetPlayer())
    {
        SetCityView(pProvince);
        if (m_pProvinceView != nullptr)
        {
            m_pProvinceView->ShowBuildBuildingsView();
        }
    }
    CenterToProvince(pProvince);
}

void CInGameIdler::ShowEventWindow(CEvent const* pEvent, CEventScope const& scope)
{
    if (pEvent == nullptr || !m_bInterfaceBuilt || m_pGui == nullptr)
    {
        return;
    }
    // Once added, the window is owned by the updateables.
    AddUpdateable(new CEventWindow(*m_pGui, m_Set, *this, *pEvent, scope));
}

void CInGameIdler::AddEventInWindow(CEvent const* pEvent)
{
    // Duplicates are kept, so an event appended twice needs two removals.
    m_EventsInWindows.Append(pEvent);
}

void CInGameIdler::RemoveEventInWindow(CEvent const* pEvent)
{
    // Only the first match is removed; an event not listed is ignored.
    for (auto it = m_EventsInWindows.GetHead(); it.IsValid(); ++it)
    {
        if (*it == pEvent)
        {
            m_EventsInWindows.Remove(it);
            return;
        }
    }
}

bool CInGameIdler::IsEventInWindow(CEvent const* pEvent) const
{
    // Events are compared by pointer.
    for (CEvent const* const pShown : m_EventsInWindows)
    {
        if (pShown == pEvent)
        {
            return true;
        }
    }
    return false;
}
