// CSingleUnitPanel and CReorgPanel with their rows: the panels beside the unit list.
#include "views/province/unitpanels.h"

#include <string>

#include "engine/session/session.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/province/panelwidgets.h"
#include "views/province/unitpanelhost.h"
#include "views/province/unitview.h"

namespace
{
// The unit while the identity still names this very unit.
CUnit* LivePanelUnit(CUnit* pUnit, CID const& Identity)
{
    // The identity is resolved afresh on every call and the stored pointer is accepted only when
    // both agree, so the panels get null instead of a stale pointer once the unit has left the
    // game or its identity resolves to a different object.
    CUnit* const pLive = ResolveUnitIdentity(Identity);
    return pLive != nullptr && pLive == pUnit ? pLive : nullptr;
}

CGui* PanelGui(TUnitPanelHost const& Host)
{
    return Host.GetPanelWindows().m_pGui;
}

// The row window's scope: the sub-unit's identity as "type_id", which the tooltips read back.
CString SubUnitScope(CSubUnit const& SubUnit)
{
    // The sub-unit's type and id are joined by an underscore, so an identity with type 3 and id 17
    // gives the scope "3_17".
    return CString((std::to_string(SubUnit.GetID().GetType()) + "_" + std::to_string(SubUnit.GetID().GetID())).c_str());
}

int32_t SubUnitTypeFrame(CSubUnit const& SubUnit)
{
    CSubUnitDefinition const* const pType = SubUnit.GetDefinition();
    // Icon frames count from 1, so a sub-unit of type 2 shows frame 3; a sub-unit without a
    // definition falls back to frame 1, the same frame as type 0.
    return (pType != nullptr ? static_cast<int32_t>(pType->GetType()) : 0) + 1;
}

CString SubUnitTypeName(CSubUnit const& SubUnit)
{
    CSubUnitDefinition const* const pType = SubUnit.GetDefinition();
    // A sub-unit without a definition gets an empty type name, so its row shows a blank type text
    // instead of failing.
    return pType != nullptr ? pType->GetName() : CString();
}

CCountry* PanelUnitOwner(CUnit const* pUnit)
{
    // The owner is reached through the unit's country tag. Callers treat a null owner, including
    // the one returned for a null unit, as "no action possible".
    return pUnit != nullptr ? pUnit->GetCountry().GetCountry() : nullptr;
}

template<class TCommand>
void PostUnitCommand(TUnitPanelHost& Host, CUnit* pUnit, char const* pSound)
{
    // Both the unit and a session are required; otherwise nothing is posted and no sound plays.
    CSession* const pSession = Host.GetSession();
    if (pUnit == nullptr || pSession == nullptr)
    {
        return;
    }
    // The sound follows the post, so a click that posts no command stays silent.
    pSession->Post(new TCommand(CRef<CUnit>(pUnit)), false);
    Host.PlayInterfaceSound(pSound);
}
} // namespace

// --- The single-unit panel's rows ------------------------------------------------------------------------------------

CSubUnitEntry::CSubUnitEntry(TUnitPanelHost& Host, CSubUnit* pSubUnit)
    : CStandardlistboxItem(*PanelGui(Host), Host.GetPanelWindows().m_pSet, CString(WINDOW_TYPE)),
      m_pGui(PanelGui(Host)),
      m_SubUnit(pSubUnit)
{
    // When the interface lacks the row window or the sub-unit is null, the row keeps the defaults
    // of its template and gets no scope.
    TWindow* const pWindow = GetWindow();
    if (pWindow == nullptr || pSubUnit == nullptr)
    {
        return;
    }
    // The band is hidden here only for regular sub-units; Show decides its visibility again on
    // every later showing.
    if (!pSubUnit->IsMercenary())
    {
        panelwidgets::ShowWidget(m_pGui, pWindow, MERCENARY_BAND, false);
    }
    // The texts are written before the scope is applied.
    Refresh();
    ApplyScope();
}

void CSubUnitEntry::ApplyScope()
{
    CSubUnit const* const pSubUnit = m_SubUnit.GetPtr();
    TWindow* const pWindow = GetWindow();
    if (pSubUnit == nullptr || pWindow == nullptr)
    {
        return;
    }
    // The same "type_id" scope goes to the item and, through the CGuiObject base, to the row
    // window itself.
    CString const Scope = SubUnitScope(*pSubUnit);
    SetScope(Scope);
    // A window passes its scope to its widgets only: the row itself ("subunit_entry") is explained as well.
    pWindow->CGuiObject::SetScope(Scope);
}

void CSubUnitEntry::Refresh()
{
    TWindow* const pWindow = GetWindow();
    CSubUnit const* const pSubUnit = m_SubUnit.GetPtr();
    if (pWindow == nullptr || pSubUnit == nullptr)
    {
        return;
    }
    // All four widgets are rewritten on every call, so CSingleUnitPanel::Update can call this each
    // frame to follow strength changes.
    panelwidgets::SetText(m_pGui, pWindow, "subunit_name", pSubUnit->GetName());
    panelwidgets::SetText(m_pGui, pWindow, "subunit_amount", pSubUnit->GetVisualStrength());
    panelwidgets::SetText(m_pGui, pWindow, "subunit_type", SubUnitTypeName(*pSubUnit));
    panelwidgets::SetFrame(m_pGui, pWindow, "icon_type", SubUnitTypeFrame(*pSubUnit));
}

void CSubUnitEntry::Show()
{
    CStandardlistboxItem::Show();
    CSubUnit const* const pSubUnit = m_SubUnit.GetPtr();
    if (pSubUnit != nullptr && GetWindow() != nullptr)
    {
        // The band is set again after the base Show in both directions: shown for a mercenary,
        // hidden for a regular.
        panelwidgets::ShowWidget(m_pGui, GetWindow(), MERCENARY_BAND, pSubUnit->IsMercenary());
    }
}

// --- The single-unit panel -------------------------------------------------------------------------------------------

CSingleUnitPanel::CSingleUnitPanel(TUnitPanelHost& Host)
    : m_Host(Host),
      m_Window(Host.GetPanelWindows(), WINDOW_TYPE),
      m_AttackGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CSingleUnitPanel::AttackNatives,
                   nullptr),
      m_BurnGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CSingleUnitPanel::BurnColony, nullptr),
      m_SeizeGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CSingleUnitPanel::SeizeColony,
                  nullptr),
      m_NextGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CSingleUnitPanel::Next, nullptr),
      m_PrevGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CSingleUnitPanel::Prev, nullptr)
{
    // Without the panel window the glues stay unattached, so none of the five buttons can ever
    // call the panel.
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    struct SBinding
    {
        char const* pName;
        char const* pCaption;
        CButtonObserverGlue<CSingleUnitPanel>* pGlue;
    };
    // Each entry pairs a button name with its caption key and the glue that forwards its clicks to
    // the matching panel method.
    SBinding const Bindings[] = {{ATTACK_NATIVES_BUTTON, "UNITPANEL_ATTACK_NATIVES", &m_AttackGlue},
                                 {BURN_COLONY_BUTTON, "UNITPANEL_BURN_COLONY", &m_BurnGlue},
                                 {SEIZE_COLONY_BUTTON, "UNITPANEL_SEIZE_COLONY", &m_SeizeGlue},
                                 {NEXT_BUTTON, "UNITPANEL_NEXT", &m_NextGlue},
                                 {PREVIOUS_BUTTON, "UNITPANEL_PREVIOUS", &m_PrevGlue}};
    for (SBinding const& Binding : Bindings)
    {
        // A name that is missing or is not a button is skipped, and its caption is left as it is.
        if (auto* const pButton = dynamic_cast<TButton*>(panelwidgets::Find(PanelGui(Host), pWindow, Binding.pName)))
        {
            panelwidgets::SetCaption(PanelGui(Host), pWindow, Binding.pName, Binding.pCaption);
            pButton->Attach(Binding.pGlue);
        }
    }
}

void CSingleUnitPanel::SetUnit(CUnit* pUnit)
{
    // The raw pointer and the identity are stored together, so that GetUnit can check they still
    // agree; a null unit stores a null identity, which resolves to no unit.
    m_pUnit = pUnit;
    m_UnitID = pUnit != nullptr ? pUnit->GetID() : CID();
}

CUnit* CSingleUnitPanel::GetUnit() const
{
    return LivePanelUnit(m_pUnit, m_UnitID);
}

CStandardlistbox* CSingleUnitPanel::List() const
{
    // The list box is looked up by name on every call instead of being cached.
    return dynamic_cast<CStandardlistbox*>(panelwidgets::Find(PanelGui(m_Host), m_Window.Get(), SUB_UNIT_LIST));
}

void CSingleUnitPanel::Show()
{
    // The flag is set first because Update, called at the end of Show, returns at once while the
    // panel counts as hidden.
    m_bShown = true;
    CStandardlistbox* const pList = List();
    if (pList != nullptr)
    {
        // The list deletes its rows before m_Rows is cleared. m_Rows only points into the list, so
        // keeping it would leave Update refreshing deleted rows.
        pList->DeleteAndRemoveAll();
    }
    m_Window.Show();
    m_Rows.clear();
    // The counter goes up on every Show, including the ones Update triggers when the regiment
    // count changes.
    ++m_nRebuilds;
    CUnit* const pUnit = GetUnit();
    if (pUnit == nullptr)
    {
        // With no live unit, the window is shown with an empty list, and the capacity text and
        // buttons stay as they were.
        return;
    }
    if (pList != nullptr)
    {
        for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
        {
            auto* const pRow = new CSubUnitEntry(m_Host, pSubUnit);
            pList->Add(pRow, false);
            // The list gives its rows its own scope as they join it.
            pRow->ApplyScope();
            m_Rows.push_back(pRow);
        }
    }
    CFixedWindow* const pWindow = m_Window.Get();
    // A fleet's load capacity fills the "NUM" slot of the label text with the unit's GetTPC value;
    // an army has the capacity widget hidden.
    if (pUnit->IsNavy())
    {
        CText Capacity = KeyText(LOAD_CAPACITY_KEY);
        Capacity.Set(CString("NUM"), NumberText("%d", pUnit->GetTPC()));
        panelwidgets::SetText(PanelGui(m_Host), pWindow, LOAD_CAPACITY, TextString(Capacity));
    }
    else
    {
        panelwidgets::ShowWidget(PanelGui(m_Host), pWindow, LOAD_CAPACITY, false);
    }
    if (pList != nullptr)
    {
        // The graphics are updated once, after all rows are in, and Update then sets the button
        // states for the new unit.
        pList->UpdateGraphics();
    }
    Update();
}

void CSingleUnitPanel::Hide()
{
    m_bShown = false;
    // The rows are kept while the panel is hidden; the next Show deletes them and builds them
    // again.
    m_Window.Hide();
}

void CSingleUnitPanel::Update()
{
    CUnit* const pUnit = GetUnit();
    // A panel hidden behind a battle or siege window stays hidden until the screen shows it again.
    if (pUnit == nullptr || !m_bShown)
    {
        return;
    }
    CStandardlistbox const* const pList = List();
    // A changed count forces a full rebuild. For example, a list of 4 rows for a unit that now has
    // 3 regiments is rebuilt by Show, which calls Update itself, so this call returns without
    // doing the rest twice.
    if (pList != nullptr && pList->GetNoOfOptions() != pUnit->GetNumSubUnits())
    {
        m_Window.Hide();
        Show();
        return;
    }
    for (CSubUnitEntry* pRow : m_Rows)
    {
        // With unchanged counts, only the texts of the existing rows are rewritten.
        pRow->Refresh();
    }
    CFixedWindow* const pWindow = m_Window.Get();
    CGui* const pGui = PanelGui(m_Host);
    if (pWindow == nullptr)
    {
        return;
    }
    bool const bFleet = pUnit->IsNavy();
    // The native and colony actions apply to armies only, so fleets have them hidden; the load
    // capacity is shown the other way round.
    for (char const* pButton : {ATTACK_NATIVES_BUTTON, BURN_COLONY_BUTTON, SEIZE_COLONY_BUTTON})
    {
        panelwidgets::ShowWidget(pGui, pWindow, pButton, !bFleet);
    }
    panelwidgets::ShowWidget(pGui, pWindow, LOAD_CAPACITY, bFleet);
    if (bFleet)
    {
        return;
    }
    CCountry const* const pOwner = PanelUnitOwner(pUnit);
    // Each action button is enabled only when the owner exists and its own country test allows the
    // action for this unit.
    panelwidgets::EnableButton(pGui, pWindow, ATTACK_NATIVES_BUTTON,
                               pOwner != nullptr && pOwner->CanAttackNatives(pUnit));
    panelwidgets::EnableButton(pGui, pWindow, BURN_COLONY_BUTTON, pOwner != nullptr && pOwner->CanBurnColony(pUnit));
    panelwidgets::EnableButton(pGui, pWindow, SEIZE_COLONY_BUTTON,
                               pOwner != nullptr && pOwner->CanSeizeColony(pUnit));
}

void CSingleUnitPanel::AttackNatives(CGuiObject* /*pObject*/)
{
    PostUnitCommand<CAttackNativesCommand>(m_Host, GetUnit(), ATTACK_NATIVES_SOUND);
}

void CSingleUnitPanel::BurnColony(CGuiObject* /*pObject*/)
{
    PostUnitCommand<CBurnColonyCommand>(m_Host, GetUnit(), BURN_COLONY_SOUND);
}

void CSingleUnitPanel::SeizeColony(CGuiObject* /*pObject*/)
{
    PostUnitCommand<CSeizeColonyCommand>(m_Host, GetUnit(), SEIZE_COLONY_SOUND);
}

void CSingleUnitPanel::Next(CGuiObject* /*pObject*/)
{
    Step(1);
}

void CSingleUnitPanel::Prev(CGuiObject* /*pObject*/)
{
    Step(-1);
}

void CSingleUnitPanel::Step(int32_t nDirection)
{
    CUnit* const pUnit = GetUnit();
    CCountry* const pOwner = PanelUnitOwner(pUnit);
    if (pOwner == nullptr)
    {
        return;
    }
    // The owner's units are copied into a vector so that they can be reached by index.
    std::vector<CUnit*> Units;
    for (CUnit* pOther : pOwner->GetUnits())
    {
        Units.push_back(pOther);
    }
    // With fewer than two units there is no other unit to step to.
    if (Units.size() < 2)
    {
        return;
    }
    auto const nCount = static_cast<int32_t>(Units.size());
    for (int32_t i = 0; i < nCount; ++i)
    {
        // If the current unit is not among its owner's units, the loop ends and nothing happens.
        if (Units[static_cast<size_t>(i)] != pUnit)
        {
            continue;
        }
        // Adding nCount keeps the left operand of % non-negative. With 5 units, Prev from index 0
        // gives (0 - 1 + 5) % 5 = 4, and Next from index 4 gives (4 + 1 + 5) % 5 = 0.
        CUnit* const pFound = Units[static_cast<size_t>((i + nDirection + nCount) % nCount)];
        // The whole selection is asked to go first; then the neighbour is selected and the map is
        // centred on its province.
        m_Host.DeselectUnitAsSoonAsPossible(nullptr);
        m_Host.SelectUnit(pFound);
        m_Host.CenterToProvince(pFound->GetLocation());
        return;
    }
}

// --- The reorganisation panel's rows ---------------------------------------------------------------------------------

CReorgEntry::CReorgEntry(TUnitPanelHost& Host, CSubUnit* pSubUnit, CUnit* pTarget, char const* pRowType)
    : CStandardlistboxItem(*PanelGui(Host), Host.GetPanelWindows().m_pSet, CString(pRowType)),
      m_Host(Host),
      m_SubUnit(pSubUnit),
      m_Target(pTarget),
      m_TransferGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CReorgEntry::Transfer, nullptr)
{
    // When the row window or the sub-unit is missing, the row keeps its template's defaults, its
    // transfer button stays unattached and it gets no scope.
    TWindow* const pWindow = GetWindow();
    CGui* const pGui = PanelGui(Host);
    if (pWindow == nullptr || pSubUnit == nullptr)
    {
        return;
    }
    panelwidgets::SetText(pGui, pWindow, "subunit_name", pSubUnit->GetName());
    panelwidgets::SetFrame(pGui, pWindow, "unit_type", SubUnitTypeFrame(*pSubUnit));
    if (auto* const pButton = dynamic_cast<TButton*>(panelwidgets::Find(pGui, pWindow, TRANSFER_BUTTON)))
    {
        // The arrow points where the regiment goes.
        bool const bLeftRow = CString(pRowType) == CString(LEFT_TYPE);
        // Row types are compared as text, not as pointers. Left rows belong to the first unit and
        // move their sub-unit to the right-hand unit; right rows do the reverse.
        panelwidgets::SetCaption(pGui, pWindow, TRANSFER_BUTTON, bLeftRow ? "UNITPANEL_TO_RIGHT" : "UNITPANEL_TO_LEFT");
        pButton->Attach(&m_TransferGlue);
    }
    panelwidgets::SetText(pGui, pWindow, "subunit_type", SubUnitTypeName(*pSubUnit));
    panelwidgets::SetText(pGui, pWindow, "subunit_strength", pSubUnit->GetVisualStrength());
    // The band that does not apply stays hidden whenever the row is shown again.
    char const* const pHidden = pSubUnit->IsMercenary() ? "band_reorg_regiment" : "band_reorg_mercenary_regiment";
    if (auto* const pBand = dynamic_cast<CRZIcon*>(panelwidgets::Find(pGui, pWindow, pHidden)))
    {
        // Only the band that does not match the sub-unit's kind is marked; the matching band is
        // left to the template.
        pBand->StayHidden();
    }
    // Unlike CSubUnitEntry, only the item's scope is set, not the row window's.
    SetScope(SubUnitScope(*pSubUnit));
}

void CReorgEntry::Transfer(CGuiObject* /*pObject*/)
{
    CUnit* const pTarget = m_Target.GetPtr();
    CSubUnit* const pSubUnit = m_SubUnit.GetPtr();
    CSession* const pSession = m_Host.GetSession();
    // Both references read null once their object is gone, so a click after a battle or a merge
    // does nothing.
    if (pTarget == nullptr || pSubUnit == nullptr || pSession == nullptr)
    {
        return;
    }
    m_Host.PlayInterfaceSound(TRANSFER_SOUND);
    // The target is passed by identity and the sub-unit by pointer; the sound has already played
    // by this point.
    pSession->Post(new CTransferSubUnitCommand(pTarget->GetID(), pSubUnit, false), false);
}

// --- The reorganisation panel ----------------------------------------------------------------------------------------

CReorgPanel::CReorgPanel(TUnitPanelHost& Host)
    : m_Host(Host),
      m_Window(Host.GetPanelWindows(), WINDOW_TYPE),
      m_CloseGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CReorgPanel::Close, nullptr)
{
    // Without a close button in the window, the panel can only be closed through the host.
    if (auto* const pClose = dynamic_cast<TButton*>(panelwidgets::Find(PanelGui(Host), m_Window.Get(), CLOSE_BUTTON)))
    {
        panelwidgets::SetCaption(PanelGui(Host), m_Window.Get(), CLOSE_BUTTON, "CLOSE");
        pClose->Attach(&m_CloseGlue);
    }
}

void CReorgPanel::SetUnits(CUnit* pFirst, CUnit* pSecond)
{
    // As in CSingleUnitPanel::SetUnit, each pointer is paired with its identity so that GetFirst
    // and GetSecond can detect a unit that has gone.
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

CStandardlistbox* CReorgPanel::GetList(bool bLeft) const
{
    return dynamic_cast<CStandardlistbox*>(
        panelwidgets::Find(PanelGui(m_Host), m_Window.Get(), bLeft ? LEFT_LIST : RIGHT_LIST));
}

void CReorgPanel::BuildListBox(CStandardlistbox* pList, CUnit* pFrom, CUnit* pTo, char const* pRowType)
{
    if (pList == nullptr)
    {
        return;
    }
    CScrollbar* const pScrollbar = pList->GetScrollbar();
    // The scroll position is saved before the rows are deleted and restored after they are
    // rebuilt, so a transfer does not send the list back to its start. The -1 is never used,
    // because the restore also requires the scrollbar.
    float const fScroll = pScrollbar != nullptr ? pScrollbar->GetValue() : -1.0f;
    pList->DeleteAndRemoveAll();
    if (pFrom != nullptr)
    {
        for (CSubUnit* pSubUnit : pFrom->GetSubUnits())
        {
            // Each row is aimed at the opposite unit, which is the unit its transfer button moves
            // the sub-unit to.
            pList->Add(new CReorgEntry(m_Host, pSubUnit, pTo, pRowType), true);
        }
    }
    if (pScrollbar != nullptr)
    {
        pScrollbar->SetValue(fScroll, true);
    }
    pList->UpdateGraphics();
}

void CReorgPanel::Show()
{
    CUnit* const pFirst = GetFirst();
    CUnit* const pSecond = GetSecond();
    ++m_nRebuilds;
    // The left list shows the first unit's sub-units aimed at the second, and the right list the
    // reverse; the row type chooses each arrow's caption.
    BuildListBox(GetList(true), pFirst, pSecond, CReorgEntry::LEFT_TYPE);
    BuildListBox(GetList(false), pSecond, pFirst, CReorgEntry::RIGHT_TYPE);
    CGui* const pGui = PanelGui(m_Host);
    panelwidgets::SetText(pGui, m_Window.Get(), FIRST_NAME, pFirst != nullptr ? pFirst->GetName() : CString());
    panelwidgets::SetText(pGui, m_Window.Get(), SECOND_NAME, pSecond != nullptr ? pSecond->GetName() : CString());
    m_Window.Show();
    // The flag is set only after the window is shown. Hide checks it, so hiding a panel that was
    // never shown posts no disband orders.
    m_bShown = true;
}

void CReorgPanel::Hide()
{
    if (!m_bShown)
    {
        return;
    }
    // The flag is cleared before the orders are posted, so a second Hide posts nothing.
    m_bShown = false;
    m_Window.Hide();
    CSession* const pSession = m_Host.GetSession();
    if (pSession == nullptr)
    {
        return;
    }
    // Emptied units are disbanded only when the panel closes, so a side emptied by transfers can
    // still be refilled while the panel is open.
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
    CUnit* const pFirst = GetFirst();
    CUnit* const pSecond = GetSecond();
    // Both units must still resolve and share a location; otherwise the caller gets false and
    // nothing is rebuilt.
    if (pFirst == nullptr || pSecond == nullptr || pFirst->GetLocation() != pSecond->GetLocation())
    {
        return false;
    }
    CStandardlistbox const* const pLeft = GetList(true);
    CStandardlistbox const* const pRight = GetList(false);
    // A missing list counts as unchanged. For example, moving one regiment left to right changes
    // both counts, yet it causes only one rebuild.
    bool const bLeftChanged = pLeft != nullptr && pLeft->GetNoOfOptions() != pFirst->GetNumSubUnits();
    bool const bRightChanged = pRight != nullptr && pRight->GetNoOfOptions() != pSecond->GetNumSubUnits();
    if (bLeftChanged || bRightChanged)
    {
        m_Window.Hide();
        Show();
    }
    // The result is true whether or not a rebuild happened.
    return true;
}

void CReorgPanel::Close(CGuiObject* /*pObject*/)
{
    // The panel does not hide itself here; it leaves that to the host's HideReorganise.
    m_Host.HideReorganise();
}
