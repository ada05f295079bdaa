// CRZ5Dialog: the dialog window's making, binding, placing and killing, its two answers and the answered flag.
#include "views/gameui/rz5dialog.h"

#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "views/gameui/rz5gui.h"

namespace
{
CString ShieldText(CCountryTag const& tag)
{
    return CString("@") + tag.GetTagString();
}
} // namespace

CRZ5Dialog::CRZ5Dialog(CRZ5Gui* pGui, CGraphicsSet& set, CString const& type)
    : m_pGui(pGui),
      m_pSet(&set),
      m_pWindow(pGui != nullptr ? pGui->CreateRZ5Dialog(type, set) : nullptr),
      m_AgreeGlue(*this, &CRZ5Dialog::OnAccept, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DeclineGlue(*this, &CRZ5Dialog::OnDecline, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    if (TButton* const pAgree = m_pWindow->GetButton(CString(AGREE_BUTTON)))
    {
        pAgree->Attach(&m_AgreeGlue);
    }
    if (TButton* const pDecline = m_pWindow->GetButton(CString(DECLINE_BUTTON)))
    {
        pDecline->Attach(&m_DeclineGlue);
    }
    m_pWindow->Show();
}

CRZ5Dialog::~CRZ5Dialog()
{
    // The glues leave their buttons as they go; a window the root already deleted is not killed twice.
    if (m_pWindow != nullptr && m_pGui->IsValid(m_pWindow))
    {
        m_pWindow->KillWindow();
    }
}

bool CRZ5Dialog::Update()
{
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
        m_pGui->MoveToFront(m_pWindow);
        m_pWindow->MoveToGuiFront();
    }
}

void CRZ5Dialog::MoveToBack()
{
    if (m_pWindow != nullptr)
    {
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
    m_LeftCountry = tag;
    SetBoxText(LEFT_SHIELD, ShieldText(tag));
}

void CRZ5Dialog::SetRightCountry(CCountryTag const& tag)
{
    m_RightCountry = tag;
    SetBoxText(RIGHT_SHIELD, ShieldText(tag));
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
