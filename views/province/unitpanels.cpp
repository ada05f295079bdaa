// CSingleUnitPanel and CReorgPanel: the panels beside the unit list.
#include "views/province/unitpanels.h"

#include <utility>

#include "engine/session/session.h"
#include "game/commands/unitcommands.h"
#include "game/military/unit.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/province/unitview.h"

namespace
{
// The unit while the identity still names this very unit.
CUnit* LivePanelUnit(CUnit* pUnit, CID const& Identity)
{
    CUnit* const pLive = ResolveUnitIdentity(Identity);
    return pLive != nullptr && pLive == pUnit ? pLive : nullptr;
}
} // namespace

CSingleUnitPanel::CSingleUnitPanel(SViewWindows const& Windows)
    : m_Window(Windows, WINDOW_TYPE)
{
}

void CSingleUnitPanel::SetUnit(CUnit* pUnit)
{
    m_pUnit = pUnit;
    m_UnitID = pUnit != nullptr ? pUnit->GetID() : CID();
}

CUnit* CSingleUnitPanel::GetUnit() const
{
    return LivePanelUnit(m_pUnit, m_UnitID);
}

void CSingleUnitPanel::Show()
{
    m_bShown = true;
    m_Window.Show();
    Update();
}

void CSingleUnitPanel::Hide()
{
    m_bShown = false;
    m_Window.Hide();
}

void CSingleUnitPanel::Update()
{
    CUnit const* const pUnit = GetUnit();
    CFixedWindow* const pWindow = m_Window.Get();
    if (pUnit == nullptr || pWindow == nullptr)
    {
        return;
    }
    if (CInstantTextBox* const pName = pWindow->GetInstantTextBox(CString(NAME_TEXT));
        pName != nullptr && pName->GetText() != pUnit->GetName())
    {
        pName->ChangeString(pUnit->GetName());
    }
}

CReorgPanel::CReorgPanel(CSessionSource Session, SViewWindows const& Windows)
    : m_Session(std::move(Session))
    , m_Window(Windows, WINDOW_TYPE)
{
}

void CReorgPanel::SetUnits(CUnit* pFirst, CUnit* pSecond)
{
    m_pFirst = pFirst;
    m_pSecond = pSecond;
    m_FirstID = pFirst != nullptr ? pFirst->GetID() : CID();
    m_SecondID = pSecond != nullptr ? pSecond->GetID() : CID();
}

CUnit* CReorgPanel::GetFirst() const
{
    return LivePanelUnit(m_pFirst, m_FirstID);
}

CUnit* CReorgPanel::GetSecond() const
{
    return LivePanelUnit(m_pSecond, m_SecondID);
}

void CReorgPanel::Show()
{
    m_bShown = true;
    m_Window.Show();
}

void CReorgPanel::Hide()
{
    if (!m_bShown)
    {
        return;
    }
    m_bShown = false;
    m_Window.Hide();
    CSession* const pSession = m_Session ? m_Session() : nullptr;
    if (pSession == nullptr)
    {
        return;
    }
    for (CUnit* const pUnit : {GetFirst(), GetSecond()})
    {
        if (pUnit != nullptr && pUnit->GetNumSubUnits() == 0)
        {
            pSession->Post(new CDisbandCommand(pUnit), false);
        }
    }
}

bool CReorgPanel::Update()
{
    CUnit const* const pFirst = GetFirst();
    CUnit const* const pSecond = GetSecond();
    return pFirst != nullptr && pSecond != nullptr && pFirst->GetLocation() == pSecond->GetLocation();
}
