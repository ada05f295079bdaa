// CLeaderAssignmentPanel and its rows: the leaders a unit may take, and the command that gives it one.
#include "views/province/leaderpanel.h"

#include "engine/session/session.h"
#include "game/commands/leadercommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/military/unit.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/window.h"
#include "views/province/panelwidgets.h"
#include "views/province/unitpanelhost.h"
#include "views/province/unitview.h"

// m_UnitID keeps the unit by identity, so NoLeader resolves it again when clicked, and Post skips
// it when that resolves to null.
CLeaderAssignmentPanel::CLeaderAssignmentPanel(CUnit* pUnit, TUnitPanelHost& Host)
    : m_Host(Host),
      m_UnitID(pUnit != nullptr ? pUnit->GetID() : CID()),
      m_Window(Host.GetPanelWindows(), WINDOW_TYPE),
      m_BackGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CLeaderAssignmentPanel::Back, nullptr),
      m_NoLeaderGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CLeaderAssignmentPanel::NoLeader,
                     nullptr)
{
    CFixedWindow* const pWindow = m_Window.Get();
    CGui* const pGui = Host.GetPanelWindows().m_pGui;
    if (pWindow != nullptr)
    {
        // Each button gets its caption and observer only when the window holds it as a TButton; a
        // missing one is left unwired and its action can't be reached.
        if (auto* const pBack = dynamic_cast<TButton*>(panelwidgets::Find(pGui, pWindow, BACK_BUTTON)))
        {
            panelwidgets::SetCaption(pGui, pWindow, BACK_BUTTON, "UNITPANEL_BACK");
            pBack->Attach(&m_BackGlue);
        }
        if (auto* const pNone = dynamic_cast<TButton*>(panelwidgets::Find(pGui, pWindow, NO_LEADER_BUTTON)))
        {
            panelwidgets::SetCaption(pGui, pWindow, NO_LEADER_BUTTON, "NO_LEADER");
            pNone->Attach(&m_NoLeaderGlue);
        }
    }
    CStandardlistbox* const pList =
        dynamic_cast<CStandardlistbox*>(panelwidgets::Find(pGui, pWindow, LEADER_LIST));
    if (pList != nullptr)
    {
        // Old rows are removed before the fill, so each accepted leader appears once.
        pList->DeleteAndRemoveAll();
    }
    // A null unit gives no owner, so the loop below runs only with pUnit non-null and may call
    // CanSetLeader on it.
    CCountry const* const pOwner = pUnit != nullptr ? pUnit->GetCountry().GetCountry() : nullptr;
    if (pOwner != nullptr)
    {
        for (CLeader* pLeader : pOwner->GetActiveLeaders())
        {
            // Null entries and leaders this unit refuses are skipped; m_Listed and the list rows
            // keep the country's order, one per accepted leader.
            if (pLeader == nullptr || !pUnit->CanSetLeader(pLeader))
            {
                continue;
            }
            // Filled even when the list box is missing, so GetListed reports the choices without a
            // screen.
            m_Listed.emplace_back(pLeader);
            if (pList != nullptr)
            {
                pList->Add(new CLeaderAssignmentEntry(*this, Host, pLeader, pUnit), true);
            }
        }
    }
    // Shown and brought to the front at once; no further call is needed for the panel to appear.
    m_Window.Show();
    m_Window.MoveToFront();
}

CLeaderAssignmentPanel::~CLeaderAssignmentPanel() = default;

void CLeaderAssignmentPanel::Post(CUnit* pUnit, CLeader* pLeader)
{
    // Only the session and the unit are checked; the leader goes through as given, which is how
    // NoLeader sends the null-leader object.
    if (CSession* const pSession = m_Host.GetSession(); pSession != nullptr && pUnit != nullptr)
    {
        pSession->Post(new CAssignLeaderCommand(pUnit, pLeader), false);
    }
}

void CLeaderAssignmentPanel::Back(CGuiObject* /*pObject*/)
{
    m_Window.Hide();
}

void CLeaderAssignmentPanel::NoLeader(CGuiObject* /*pObject*/)
{
    // Resolved at click time from the ID kept in the constructor; the window hides whether or not
    // a command went out.
    Post(ResolveUnitIdentity(m_UnitID), CNullLeader::GetNullLeader());
    m_Window.Hide();
}

void CLeaderAssignmentPanel::Assign(CRef<CUnit> const& Unit, CRef<CLeader> const& Leader)
{
    // A leader gone since the panel opened (dead, retired) is no choice of the player's: posting him as none
    // would take the unit's present leader away.
    if (CLeader* const pLeader = Leader.GetPtr())
    {
        // Unit.GetPtr() may be null for a unit gone since the panel opened; Post then posts
        // nothing, and the window still hides below.
        Post(Unit.GetPtr(), pLeader);
    }
    m_Window.Hide();
}

CLeaderAssignmentEntry::CLeaderAssignmentEntry(CLeaderAssignmentPanel& Panel, TUnitPanelHost& Host,
                                               CLeader* pLeader, CUnit* pUnit)
    : CStandardlistboxItem(*Host.GetPanelWindows().m_pGui, Host.GetPanelWindows().m_pSet, CString(WINDOW_TYPE)),
      m_Leader(pLeader),
      m_Unit(pUnit),
      m_pPanel(&Panel),
      m_AssignGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CLeaderAssignmentEntry::Assign,
                   nullptr)
{
    TWindow* const pWindow = GetWindow();
    CGui* const pGui = Host.GetPanelWindows().m_pGui;
    // Without a row window nothing is filled and the assign glue stays unattached, so this row can
    // never post.
    if (pWindow == nullptr)
    {
        return;
    }
    // Frames are value + 1: a type or rating of 0 shows frame 1, a fire rating of 3 shows frame 4.
    panelwidgets::SetFrame(pGui, pWindow, "leader_types", static_cast<int32_t>(pLeader->GetType()) + 1);
    panelwidgets::SetText(pGui, pWindow, "leader_name", pLeader->GetName());
    panelwidgets::SetFrame(pGui, pWindow, "leader_fire", pLeader->GetFire() + 1);
    panelwidgets::SetFrame(pGui, pWindow, "leader_shock", pLeader->GetShock() + 1);
    panelwidgets::SetFrame(pGui, pWindow, "leader_siege", pLeader->GetSiege() + 1);
    panelwidgets::SetFrame(pGui, pWindow, "leader_maneuever", pLeader->GetManuever() + 1);
    if (auto* const pButton = dynamic_cast<TButton*>(panelwidgets::Find(pGui, pWindow, ASSIGN_BUTTON)))
    {
        panelwidgets::SetCaption(pGui, pWindow, ASSIGN_BUTTON, "UNITPANEL_CHOOSE");
        pButton->Attach(&m_AssignGlue);
    }
}

void CLeaderAssignmentEntry::Assign(CGuiObject* /*pObject*/)
{
    // Passes the CRefs, not raw pointers, so the panel resolves unit and leader as they are at the
    // click.
    m_pPanel->Assign(m_Unit, m_Leader);
}
