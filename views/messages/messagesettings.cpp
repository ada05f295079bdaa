// The settings window of one message type and the rows of the in-game menu's list of types.
#include "views/messages/messagesettings.h"

#include "engine/text/internationalizedtext.h"
#include "game/messages/messagehandler.h"
#include "game/messages/messagetype.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"

namespace
{
CCheckBox* SwitchBox(TWindow* pWindow, char const* pName)
{
    // Null for a null window or a missing box, so every helper below tolerates both.
    return pWindow != nullptr ? pWindow->GetCheckbox(CString(pName)) : nullptr;
}

// Sets the box without telling its observers: down or up.
void SetSwitchBox(TWindow* pWindow, char const* pName, bool bDown)
{
    if (CCheckBox* const pBox = SwitchBox(pWindow, pName))
    {
        if (bDown)
        {
            // No notification is sent, so filling the boxes does not fire a row's OnDown or OnUp,
            // which would write the type back while it is being shown.
            pBox->SetDownWithoutNotify();
        }
        else
        {
            pBox->SetUpWithoutNotify();
        }
    }
}

// The switch as the box reads: on when the box is down (or up, for the rows); a missing box keeps the switch.
bool ReadSwitchBox(TWindow* pWindow, char const* pName, bool bOnWhenDown, bool bCurrent)
{
    CCheckBox* const pBox = SwitchBox(pWindow, pName);
    if (pBox == nullptr)
    {
        return bCurrent;
    }
    // For a row (bOnWhenDown false) whose box is up, IsDown() is false, false == false, so the
    // switch reads as on.
    return pBox->IsDown() == bOnWhenDown;
}

void ReadSwitches(TWindow* pWindow, SMessageSwitchBoxes const& Boxes, bool bOnWhenDown, CMessageType& Type)
{
    // All four switches are written on every call; a missing box writes back the type's current
    // value.
    Type.SetLog(ReadSwitchBox(pWindow, Boxes.m_pLog, bOnWhenDown, Type.GetLog()));
    Type.SetPopup(ReadSwitchBox(pWindow, Boxes.m_pPopup, bOnWhenDown, Type.GetPopup()));
    Type.SetOnMap(ReadSwitchBox(pWindow, Boxes.m_pOnMap, bOnWhenDown, Type.GetOnMap()));
    Type.SetPausePopup(ReadSwitchBox(pWindow, Boxes.m_pPause, bOnWhenDown, Type.GetPausePopup()));
}

void ShowSwitches(TWindow* pWindow, SMessageSwitchBoxes const& Boxes, bool bOnWhenDown, CMessageType const& Type)
{
    // The settings window shows a switch that is on as a down box; the rows show it as an up box.
    SetSwitchBox(pWindow, Boxes.m_pLog, Type.GetLog() == bOnWhenDown);
    SetSwitchBox(pWindow, Boxes.m_pPopup, Type.GetPopup() == bOnWhenDown);
    SetSwitchBox(pWindow, Boxes.m_pOnMap, Type.GetOnMap() == bOnWhenDown);
    SetSwitchBox(pWindow, Boxes.m_pPause, Type.GetPausePopup() == bOnWhenDown);
}

} // namespace

CMessageSettingWindow::CMessageSettingWindow(CGui& Gui, CGraphicsSet& Set, CString const& WindowType,
                                             CMessageType* pType)
    : m_pGui(&Gui),
      m_pType(pType),
      m_OkGlue(*this, &CMessageSettingWindow::OnOk, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_CancelGlue(*this, &CMessageSettingWindow::OnCancel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr)
{
    m_pWindow = Gui.CreateFixedWindow(WindowType, &Set);
    // On failure the object stays with a null window: MoveTo, Hide and GetSize tolerate that, and
    // ReadSwitches then keeps every switch.
    if (m_pWindow == nullptr)
    {
        return;
    }
    m_pWindow->Show();
    if (TButton* const pOk = m_pWindow->GetButton(CString("ok_button")))
    {
        pOk->Attach(&m_OkGlue);
    }
    if (TButton* const pCancel = m_pWindow->GetButton(CString("cancel_button")))
    {
        pCancel->Attach(&m_CancelGlue);
    }
    if (CInstantTextBox* const pTitle = m_pWindow->GetInstantTextBox(CString("title_text")))
    {
        pTitle->ChangeString(CMessageHandler::AccessInstance().GetMessageSetupText(m_pType));
    }
    ShowSwitches(m_pWindow, BOXES, true, *m_pType);
    Gui.MoveToFront(m_pWindow);
}

CMessageSettingWindow::~CMessageSettingWindow()
{
    // The window may already have been killed through the GUI; IsValid keeps it from being killed
    // twice.
    if (m_pWindow != nullptr && m_pGui->IsValid(m_pWindow))
    {
        m_pWindow->KillWindow();
    }
}

void CMessageSettingWindow::OnOk()
{
    // OK writes all four switches to the shared type and saves the types. Cancel only marks the
    // window closed, so the type stays untouched.
    ReadSwitches(m_pWindow, BOXES, true, *m_pType);
    m_bClosed = true;
    CMessageHandler::AccessInstance().SaveTypes();
}

void CMessageSettingWindow::OnCancel()
{
    m_bClosed = true;
}

void CMessageSettingWindow::MoveTo(CPoint<int> const& Position)
{
    if (m_pWindow != nullptr)
    {
        // The point is narrowed to short for the window position.
        m_pWindow->MoveTo(CVector2<short>(static_cast<short>(Position.x), static_cast<short>(Position.y)));
    }
}

void CMessageSettingWindow::Hide()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

CPoint<int> CMessageSettingWindow::GetSize() const
{
    if (m_pWindow == nullptr)
    {
        return CPoint<int>(0, 0);
    }
    CVector2<int> const Size = m_pWindow->GetSize();
    return CPoint<int>(Size.x, Size.y);
}

CPoint<int> CMessageSettingWindow::PlaceAtMouse(CPoint<int> const& Mouse, CPoint<int> const& Size,
                                                CPoint<int> const& Screen)
{
    // The window goes 150 pixels above the mouse and is pulled back only at the right and bottom.
    // Mouse (900, 100), size (300, 200) and screen (1024, 768) give x 724, while y stays -50.
    CPoint<int> At(Mouse.x, Mouse.y - 150);
    if (At.y + Size.y > Screen.y)
    {
        At.y = Screen.y - Size.y;
    }
    if (At.x + Size.x > Screen.x)
    {
        At.x = Screen.x - Size.x;
    }
    return At;
}

CMessageSettingsItem::CMessageSettingsItem(CGui& Gui, CGraphicsSet& Set, CString const& WindowTypeName,
                                           CMessageType* pType)
    : CStandardlistboxItem(Gui, &Set, WindowTypeName),
      m_pType(pType),
      m_BoxGlue(*this, nullptr, &CMessageSettingsItem::OnDown, &CMessageSettingsItem::OnUp, nullptr)
{
    TWindow* const pWindow = GetWindow();
    for (char const* pName : {BOXES.m_pLog, BOXES.m_pPopup, BOXES.m_pOnMap, BOXES.m_pPause})
    {
        if (CCheckBox* const pBox = SwitchBox(pWindow, pName))
        {
            pBox->Attach(&m_BoxGlue);
        }
    }
    // The rows use the opposite sense from the settings window: an up box means the switch is on.
    ShowSwitches(pWindow, BOXES, false, *m_pType);
    SetScope(CString(SCOPE));
}

CMessageSettingsItem::~CMessageSettingsItem() = default;

void CMessageSettingsItem::OnUp()
{
    ReadBoxes();
}

void CMessageSettingsItem::OnDown()
{
    ReadBoxes();
}

void CMessageSettingsItem::ReadBoxes()
{
    // Any toggle rereads all four boxes into the type at once. The change takes effect immediately
    // and is not saved here.
    ReadSwitches(GetWindow(), BOXES, false, *m_pType);
}

bool CMessageSettingsItem::HasGuiObject(CGuiObject const* pObject) const
{
    TWindow* const pWindow = GetWindow();
    // Only the log, popup and map boxes count as this row's objects; the pause box does not, and
    // GetTooltip covers the same three.
    for (char const* pName : {BOXES.m_pLog, BOXES.m_pPopup, BOXES.m_pOnMap})
    {
        CCheckBox const* const pBox = SwitchBox(pWindow, pName);
        if (pBox != nullptr && static_cast<CGuiObject const*>(pBox) == pObject)
        {
            return true;
        }
    }
    return false;
}

CString CMessageSettingsItem::GetTooltip(CGuiObject const* pObject) const
{
    struct SRow
    {
        char const* m_pBox;
        char const* m_pKey;
        bool m_bOn;
    };
    // The on flags are read from the type when the tooltip is asked for, so they follow the latest
    // toggle.
    SRow const Rows[] = {{BOXES.m_pLog, "MESSAGE_IS_LOG", m_pType->GetLog()},
                         {BOXES.m_pPopup, "MESSAGE_IS_POPUP", m_pType->GetPopup()},
                         {BOXES.m_pOnMap, "MESSAGE_IS_ONMAP", m_pType->GetOnMap()}};
    TWindow* const pWindow = GetWindow();
    for (SRow const& Row : Rows)
    {
        CCheckBox const* const pBox = SwitchBox(pWindow, Row.m_pBox);
        if (pBox == nullptr || static_cast<CGuiObject const*>(pBox) != pObject)
        {
            continue;
        }
        CText Text = CCreateText(__FILE__, __LINE__)(CString(Row.m_pKey));
        // The text's "TRUTH" placeholder takes the localized true or false wording.
        Text.Set(CString("TRUTH"),
                          KeyString(CString(Row.m_bOn ? "MESSAGE_SETTING_TRUE" : "MESSAGE_SETTING_FALSE")));
        return Text.GetString(CSettings::AccessInstance().GetTextCondition());
    }
    // Empty for any object that is not one of the three boxes.
    return CString();
}
