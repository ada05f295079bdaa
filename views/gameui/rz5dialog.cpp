// CRZ5Dialog: the dialog window's making, binding, placing and killing, its two answers and the answered flag.
#include "views/gameui/rz5dialog.h"

#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "views/gameui/rz5gui.h"

namespace
{
// The text a shield's text box shows when the window has no icon of that name: "@" followed by the
// tag string.
CString ShieldText(CCountryTag const& tag)
{
    return CString("@") + tag.GetTagString();
}
} // namespace

// The window is made in the initializer list, so it exists before the body runs its checks. Each
// glue only routes to one handler of this dialog; the body attaches them to the buttons.
CRZ5Dialog::CRZ5Dialog(CRZ5Gui* pGui, CGraphicsSet& set, CString const& type)
    : m_pGui(pGui),
      m_pSet(&set),
      m_Type(type),
      m_pWindow(pGui != nullptr ? pGui->CreateRZ5Dialog(type, set) : nullptr),
      m_AgreeGlue(*this, &CRZ5Dialog::OnAccept, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DeclineGlue(*this, &CRZ5Dialog::OnDecline, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // Break is not called here: with no window there is nothing to report, hide or detach.
    if (m_pWindow == nullptr)
    {
        // The root has logged the type name.
        m_bBroken = true;
        return;
    }
    TButton* const pAgree = m_pWindow->GetButton(CString(AGREE_BUTTON));
    TButton* const pDecline = m_pWindow->GetButton(CString(DECLINE_BUTTON));
    // The missing widget is reported under the agree button's name.
    if (pAgree == nullptr && pDecline == nullptr)
    {
        // A dialog nobody can answer would stay on the screen for good.
        Break(AGREE_BUTTON);
        return;
    }
    if (pAgree != nullptr)
    {
        pAgree->Attach(&m_AgreeGlue);
    }
    if (pDecline != nullptr)
    {
        pDecline->Attach(&m_DeclineGlue);
    }
    // The window is shown only after every button it has is bound, so it is never visible without
    // its answers.
    m_pWindow->Show();
}

// Reports, hides, unbinds both glues so no later press reaches this dialog, kills the window, then
// nulls the pointer. After that every window method here does nothing and the destructor has
// nothing to kill. m_pGui is non-null whenever m_pWindow is, because the window only ever comes
// from the root.
void CRZ5Dialog::Break(char const* pWidget)
{
    m_bBroken = true;
    if (m_pWindow == nullptr)
    {
        return;
    }
    m_pGui->ReportMissingDialogWidget(m_Type, pWidget);
    m_pWindow->Hide();
    if (TButton* const pAgree = m_pWindow->GetButton(CString(AGREE_BUTTON)))
    {
        pAgree->Detach(&m_AgreeGlue);
    }
    if (TButton* const pDecline = m_pWindow->GetButton(CString(DECLINE_BUTTON)))
    {
        pDecline->Detach(&m_DeclineGlue);
    }
    m_pWindow->KillWindow();
    m_pWindow = nullptr;
}

CRZ5Dialog::~CRZ5Dialog()
{
    // The glues leave their buttons as they go; a window the root already deleted is not killed twice.
    if (m_pWindow != nullptr && m_pGui->IsValid(m_pWindow))
    {
        m_pWindow->KillWindow();
    }
}

// OnDecline is virtual, so a broken dialog runs its kind's decline once, since m_bAnswered is then
// set. It then returns false so the idler drops it.
bool CRZ5Dialog::Update()
{
    if (m_bBroken)
    {
        if (!m_bAnswered)
        {
            OnDecline();
        }
        return false;
    }
    return IsValid() && !m_bAnswered;
}

void CRZ5Dialog::OnAccept()
{
    m_bAnswered = true;
}

void CRZ5Dialog::OnDecline()
{
    m_bAnswered = true;
}

CVector2<short> CRZ5Dialog::GetPosition() const
{
    // The position falls back to (0, 0) when there is no window.
    return m_pWindow != nullptr ? m_pWindow->GetScreenPosition() : CVector2<short>(0, 0);
}

void CRZ5Dialog::MoveTo(CVector2<short> position)
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->MoveTo(position);
    }
}

void CRZ5Dialog::MoveToFront()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->MoveToFront();
    }
}

void CRZ5Dialog::MoveToBack()
{
    if (m_pWindow != nullptr)
    {
        // Unlike MoveToFront, moving to the back goes through the root's ordering rather than the
        // window itself.
        m_pGui->MoveToBack(m_pWindow);
    }
}

void CRZ5Dialog::Show()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
    }
}

void CRZ5Dialog::Hide()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

// A plain text box is tried first, then an instant text box of the same name. When neither exists,
// the dialog is broken under the box's name.
void CRZ5Dialog::SetBoxText(char const* pBox, CString const& text)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    if (CTextBox* const pText = m_pWindow->GetTextBox(CString(pBox)))
    {
        pText->ChangeString(text);
    }
    else if (CInstantTextBox* const pInstant = m_pWindow->GetInstantTextBox(CString(pBox)))
    {
        pInstant->ChangeString(text);
    }
    else
    {
        Break(pBox);
    }
}

// A shield icon takes the tag's numeric ID as its custom value. Without an icon, the name is tried
// as a text box showing "@" and the tag, and the dialog breaks if that is missing too.
void CRZ5Dialog::SetShieldCountry(char const* pShield, CCountryTag const& tag)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    if (CRZIcon* const pIcon = m_pWindow->GetShield(CString(pShield)))
    {
        pIcon->SetCustomValue(static_cast<int>(tag.GetID()));
        return;
    }
    SetBoxText(pShield, ShieldText(tag));
}

void CRZ5Dialog::SetTitle(CString const& title)
{
    SetBoxText(TITLE_BOX, title);
}

void CRZ5Dialog::SetDescription(CString const& description)
{
    SetBoxText(DESCRIPTION_BOX, description);
}

void CRZ5Dialog::SetLeftCountry(CCountryTag const& tag)
{
    // The tag is stored even without a window, so GetLeftCountry still answers on a broken dialog.
    m_LeftCountry = tag;
    SetShieldCountry(LEFT_SHIELD, tag);
}

void CRZ5Dialog::SetRightCountry(CCountryTag const& tag)
{
    m_RightCountry = tag;
    SetShieldCountry(RIGHT_SHIELD, tag);
}

void CRZ5Dialog::SetButtonText(char const* pButton, CString const& text)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    if (TButton* const pFound = m_pWindow->GetButton(CString(pButton)))
    {
        pFound->SetText(text, pFound->GetFont());
    }
}

void CRZ5Dialog::EnableAgree(bool enable)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    if (TButton* const pAgree = m_pWindow->GetButton(CString(AGREE_BUTTON)))
    {
        if (enable)
        {
            // Only a disabled button is enabled, so a button in any other state keeps it.
            // Disabling is unconditional.
            if (pAgree->GetState() == BUTTON_DISABLED)
            {
                pAgree->Enable();
            }
        }
        else
        {
            pAgree->Disable();
        }
    }
}
