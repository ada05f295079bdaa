// CRZ5Dialog: the dialog window's making, binding, placing and killing.
#include "views/gameui/rz5dialog.h"

#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "views/gameui/rz5gui.h"

CRZ5Dialog::CRZ5Dialog(CRZ5Gui& Gui, CGraphicsSet& Set, CString const& WindowType)
    : m_pGui(&Gui),
      m_pSet(&Set),
      m_AcceptGlue(*this, &CRZ5Dialog::OnAccept, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DeclineGlue(*this, &CRZ5Dialog::OnDecline, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    m_pWindow = Gui.CreateRZ5Dialog(WindowType, Set);
    if (m_pWindow == nullptr)
    {
        return;
    }
    m_pWindow->Show();
    if (TButton* const pAgree = m_pWindow->GetButton(CString(AGREE_BUTTON)))
    {
        pAgree->Attach(&m_AcceptGlue);
    }
    if (TButton* const pDecline = m_pWindow->GetButton(CString(DECLINE_BUTTON)))
    {
        pDecline->Attach(&m_DeclineGlue);
    }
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

void CRZ5Dialog::MoveTo(CPoint<int> const& Position)
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->MoveTo(CVector2<short>(static_cast<short>(Position.x), static_cast<short>(Position.y)));
    }
}

void CRZ5Dialog::MoveToFront()
{
    if (m_pWindow != nullptr)
    {
        m_pGui->MoveToFront(m_pWindow);
    }
}

void CRZ5Dialog::MoveToBack()
{
    if (m_pWindow != nullptr)
    {
        m_pGui->MoveToBack(m_pWindow);
    }
}

CPoint<int> CRZ5Dialog::GetPosition() const
{
    if (m_pWindow == nullptr)
    {
        return CPoint<int>(0, 0);
    }
    CVector2<short> const Position = m_pWindow->GetScreenPosition();
    return CPoint<int>(Position.x, Position.y);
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

void CRZ5Dialog::SetTitle(CString const& Text)
{
    if (m_pWindow != nullptr)
    {
        if (CTextBox* const pTitle = m_pWindow->GetTextBox(CString("Title")))
        {
            pTitle->ChangeString(Text);
        }
    }
}

void CRZ5Dialog::SetDescription(CString const& Text)
{
    if (m_pWindow != nullptr)
    {
        if (CTextBox* const pDescription = m_pWindow->GetTextBox(CString("Description")))
        {
            pDescription->ChangeString(Text);
        }
    }
}
