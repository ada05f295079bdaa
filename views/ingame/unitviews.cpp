// The in-game unit views: the unit list, its panels, the control groups, the unit actions and the battle and siege windows.
#include "views/ingame/unitviews.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/list.h"
#include "engine/session/session.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/settings/settings.h"
#include "game/world/updateable.h"
#include "graphics/gui/button.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/ingame/selection.h"

namespace
{
CList<CUnit*> AsUnitList(std::vector<CUnit*> const& Units)
{
    CList<CUnit*> List;
    for (CUnit* pUnit : Units)
    {
        List.Append(pUnit);
    }
    return List;
}

// Enables or disables the named button of the window; a null window or a name the window does not
// have changes nothing.
void EnableUnitButton(CFixedWindow* pWindow, char const* pName, bool bEnable)
{
    TButton* const pButton = pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
    if (pButton == nullptr)
    {
        return;
    }
    if (bEnable)
    {
        pButton->Enable();
    }
    else
    {
        pButton->Disable();
    }
}
} // namespace

CUnitViews::CUnitViews(TUnitViewsHost& Host, CInGameSelection& Selection, SViewWindows const& Windows)
    : m_Host(Host)
    , m_Selection(Selection)
    , m_Windows(Windows)
    , m_SingleUnitPanel(*this)
    , m_ReorgPanel(*this)
    , m_MultiUnitWindow(Windows, MULTI_UNIT_WINDOW)
{
}

// The host's default takes the updateable over and deletes it at once, so a host that does not
// override this never runs what it is given.
void TUnitViewsHost::AddUpdateable(CUpdateable* pUpdateable)
{
    delete pUpdateable;
}

// The rows go first: a row's last rename is posted while the panels and the host still stand.
CUnitViews::~CUnitViews()
{
    // Set before the rows go, so a row whose destruction asks SelectUnit adds nothing to a list
    // that is being emptied.
    m_bClosing = true;
    m_UnitViews.clear();
}

CSession* CUnitViews::GetSession()
{
    return m_Host.GetSession();
}

CCountryTag CUnitViews::GetPlayer()
{
    return m_Host.GetPlayer();
}

void CUnitViews::CenterToProvince(CProvince const* pProvince) const
{
    m_Host.CenterToProvince(pProvince);
}

void CUnitViews::PlayInterfaceSound(char const* pName)
{
    m_Host.PlayInterfaceSound(pName);
}

void CUnitViews::SelectUnit(CUnit* pUnit)
{
    // While the views go, nothing joins the selection: there would be no list to show it in.
    if (pUnit != nullptr && !m_bClosing)
    {
        m_Selection.SelectUnit(pUnit);
    }
}

bool CUnitViews::IsUnitSelected(CUnit const* pUnit) const
{
    return m_Selection.IsUnitSelected(pUnit);
}

void CUnitViews::DeselectUnitAsSoonAsPossible(CUnit* pUnit)
{
    // A null unit passes null on, and null stands for everything selected, so the whole selection
    // is queued rather than nothing.
    m_Selection.DeselectAsSoonAsPossible(pUnit != nullptr ? m_Selection.GetUnitSelectable(pUnit) : nullptr);
}

int32_t CUnitViews::GetAmountSelected() const
{
    return m_Selection.GetAmountSelected();
}

void CUnitViews::AddUpdateable(CUpdateable* pUpdateable)
{
    m_Host.AddUpdateable(pUpdateable);
}

void CUnitViews::ResetView()
{
    m_Host.ResetView();
}

void CUnitViews::AddUnitView(CUnit* pUnit)
{
    if (pUnit == nullptr)
    {
        return;
    }
    m_Host.MoveChatListBesideUnits(true);
    m_UnitViews.push_back(std::make_unique<CUnitView>(pUnit, *this));
    AlignUnitViews();
    // Tested as exactly two so the multi-unit panel is shown once, on the step from one row to
    // two; a third row leaves it as it is.
    if (m_UnitViews.size() == 2)
    {
        ShowMultiUnitPanel(true);
    }
    // With one row the single panel shows that unit; any other count hides it, e.g. adding a
    // second army hides the first army's panel.
    if (m_UnitViews.size() == 1)
    {
        m_SingleUnitPanel.SetUnit(pUnit);
        m_SingleUnitPanel.Show();
    }
    else
    {
        m_SingleUnitPanel.Hide();
    }
    // The reorganise panel was set up for the two units selected when it opened, so any change of
    // rows closes it.
    if (m_ReorgPanel.IsShown())
    {
        m_ReorgPanel.Hide();
    }
    UpdateCombatView();
    // The count text takes its army or navy word from the unit just added, e.g. "2 " followed by
    // the navies text after a second fleet joins.
    SetMultiUnitText(pUnit);
}

void CUnitViews::RemoveUnitView(CUnit* pUnit)
{
    // By address only: the unit may have left the game already. The row is taken out of the list before it is
    // deleted, since deleting it may select the fleet that carries its army.
    std::vector<std::unique_ptr<CUnitView>> Leaving;
    // Every row of the unit goes, duplicates too; erase returns the next row, so the walk goes on
    // from there without skipping one.
    for (auto Row = m_UnitViews.begin(); Row != m_UnitViews.end();)
    {
        if ((*Row)->GetUnit() == pUnit)
        {
            Leaving.push_back(std::move(*Row));
            Row = m_UnitViews.erase(Row);
        }
        else
        {
            ++Row;
        }
    }
    AlignUnitViews();
    // At most one row covers both dropping to one row and dropping to none.
    if (m_UnitViews.size() <= 1)
    {
        ShowMultiUnitPanel(false);
    }
    if (m_UnitViews.size() == 1)
    {
        m_SingleUnitPanel.SetUnit(m_UnitViews.front()->GetLiveUnit());
        m_SingleUnitPanel.Show();
    }
    else
    {
        m_SingleUnitPanel.Hide();
    }
    if (m_ReorgPanel.IsShown())
    {
        m_ReorgPanel.Hide();
    }
    UpdateCombatView();
    // The chat list moves back only once the last row is gone; otherwise the count text follows
    // the kind of the first row left.
    if (m_UnitViews.empty())
    {
        m_Host.MoveChatListBesideUnits(false);
    }
    else
    {
        SetMultiUnitText(m_UnitViews.front()->GetLiveUnit());
    }
}

void CUnitViews::DeleteAllUnitViews()
{
    // The swap empties the member before any row is deleted, so whatever a row's destruction does
    // finds no rows; the panels and the chat list are not touched here.
    std::vector<std::unique_ptr<CUnitView>> Leaving;
    Leaving.swap(m_UnitViews);
    Leaving.clear();
}

SUnitListLayout CUnitViews::GetLayout() const
{
    SUnitListLayout Layout;
    // Both points are positions read from the interface by name: the first row's place and the
    // step from one row to the next.
    Layout.m_Start = guitype::PositionOf(m_Windows.m_pGui, LIST_START);
    Layout.m_Offset = guitype::PositionOf(m_Windows.m_pGui, LIST_OFFSET);
    return Layout;
}

void CUnitViews::AlignUnitViews()
{
    SUnitListLayout const Layout = GetLayout();
    // Row i is placed at start plus i times the offset: a start of (10, 400) and an offset of (0,
    // -30) give (10, 400), (10, 370), (10, 340); the sums must fit in a short.
    int x = Layout.m_Start.x;
    int y = Layout.m_Start.y;
    for (std::unique_ptr<CUnitView> const& pView : m_UnitViews)
    {
        pView->Place(CVector2<short>(static_cast<short>(x), static_cast<short>(y)));
        x += Layout.m_Offset.x;
        y += Layout.m_Offset.y;
    }
}

void CUnitViews::Merge()
{
    // No check here: the command's own test decides when it is executed.
    if (CSession* const pSession = m_Host.GetSession())
    {
        pSession->Post(new CMergeCommand(AsUnitList(m_Selection.GetSelectedUnits())), false);
    }
    // The sound plays even when there is no session to post the command to.
    m_Host.PlayInterfaceSound(MERGE_SOUND);
}

void CUnitViews::Reorg()
{
    // The amount counts every selected object and the vector only units, so a unit with a province
    // selected passes the first test and fails the second.
    if (m_Selection.GetAmountSelected() != 2)
    {
        return;
    }
    std::vector<CUnit*> const Units = m_Selection.GetSelectedUnits();
    if (Units.size() != 2)
    {
        return;
    }
    m_ReorgPanel.SetUnits(Units[0], Units[1]);
    m_ReorgPanel.Show();
    m_ReorgPanel.MoveToFront();
}

void CUnitViews::Reinforce()
{
    std::vector<CUnit*> const Units = m_Selection.GetSelectedUnits();
    if (CSession* const pSession = m_Host.GetSession())
    {
        pSession->Post(new CReinforceCommand(AsUnitList(Units)), false);
    }
    // A single fleet among the selected units picks the navy sound, even with armies beside it.
    bool const bAnyFleet = std::any_of(Units.begin(), Units.end(), [](CUnit const* pUnit) { return pUnit->IsNavy(); });
    m_Host.PlayInterfaceSound(bAnyFleet ? REINFORCE_NAVY_SOUND : REINFORCE_ARMY_SOUND);
}

void CUnitViews::PerformGroupAction(int32_t nGroup, bool bCtrl)
{
    if (nGroup < 0 || nGroup >= NUMBER_OF_GROUPS)
    {
        return;
    }
    std::vector<CID>& Group = m_Groups[static_cast<size_t>(nGroup)];
    // Ctrl stores the group: the rows' unit identities in row order replace it, rows whose unit is
    // gone are left out, and with no rows the group keeps what it had.
    if (bCtrl)
    {
        if (m_UnitViews.empty())
        {
            return;
        }
        Group.clear();
        for (std::unique_ptr<CUnitView> const& pView : m_UnitViews)
        {
            if (CUnit const* const pUnit = pView->GetLiveUnit())
            {
                Group.push_back(pUnit->GetID());
            }
        }
        return;
    }
    // Recalling the group recalled last, while rows are shown, centres the map on the first
    // selected unit when the head of the list has type 0 or 1, and leaves the selection as it is.
    if (nGroup == m_Selection.GetLastRecalledGroup() && !m_UnitViews.empty())
    {
        CSelectionList const& Selected = m_Selection.GetSelection();
        int32_t const nKind = Selected.IsEmpty() ? -1 : (*Selected.GetHead())->GetType();
        std::vector<CUnit*> const Units = m_Selection.GetSelectedUnits();
        if ((nKind == 0 || nKind == 1) && !Units.empty())
        {
            m_Host.CenterToProvince(Units.front()->GetLocation());
        }
        return;
    }
    // Any other recall replaces the selection: it is emptied, each identity that still resolves
    // and that CanSelect admits is selected, in the group's order.
    m_Selection.ClearForNewSelection();
    for (CID const& Identity : Group)
    {
        // Units destroyed or merged away, and identities that now name
        // something other than a unit, are skipped and stay in the group.
        CSelectable* const pSelectable = m_Selection.GetUnitSelectable(ResolveUnitIdentity(Identity));
        if (m_Selection.CanSelect(pSelectable))
        {
            m_Selection.Select(pSelectable);
        }
    }
    // Stored after the selecting, so pressing the same number again takes the centring path above.
    m_Selection.SetLastRecalledGroup(nGroup);
}

int32_t CUnitViews::GetGroup(CUnit const* pUnit) const
{
    if (pUnit == nullptr)
    {
        return -1;
    }
    // Groups are searched from 0 up, so a unit stored in groups 2 and 5 gives 2; null or no group
    // gives -1.
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        if (std::find(m_Groups[i].begin(), m_Groups[i].end(), pUnit->GetID()) != m_Groups[i].end())
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::vector<CID> const& CUnitViews::GetGroupIdentities(int32_t nGroup) const
{
    // A static empty vector, so a number outside the groups still returns a reference that stays
    // valid.
    static std::vector<CID> const NO_GROUP;
    return nGroup >= 0 && nGroup < NUMBER_OF_GROUPS ? m_Groups[static_cast<size_t>(nGroup)] : NO_GROUP;
}

CUnit* CUnitViews::GetUnitForToolTip(CGuiObject const* pObject) const
{
    if (pObject == nullptr)
    {
        return nullptr;
    }
    CString const Name = pObject->GetName();
    for (std::unique_ptr<CUnitView> const& pView : m_UnitViews)
    {
        CFixedWindow* const pWindow = pView->GetWindow();
        if (pWindow == nullptr)
        {
            continue;
        }
        CGuiObject const* const Candidates[] = {pWindow->GetIcon(Name), pWindow->GetTextBox(Name),
                                                pWindow->GetInstantTextBox(Name), pWindow->GetButton(Name),
                                                pWindow->GetEditBox(Name)};
        // Pointers are compared, not names, so a widget of the same name in another row does not
        // match; only the row that owns this very object gives its unit.
        if (std::find(std::begin(Candidates), std::end(Candidates), pObject) != std::end(Candidates))
        {
            return pView->GetLiveUnit();
        }
    }
    return nullptr;
}

void CUnitViews::UpdateCombatView()
{
    std::shared_ptr<CCombat> const pShownBattle = m_pCombatView != nullptr ? m_pCombatView->GetLiveCombat() : nullptr;
    std::shared_ptr<CCombat> const pShownSiege = m_pSiegeView != nullptr ? m_pSiegeView->GetLiveSiege() : nullptr;
    // Each shown window starts as stale and is kept only when some row's unit still takes part in
    // it; the first other battle or siege in row order is remembered to replace it.
    bool bBattleStale = true;
    bool bSiegeStale = true;
    std::shared_ptr<CCombat> pNewBattle;
    std::shared_ptr<CCombat> pNewSiege;
    for (std::unique_ptr<CUnitView> const& pView : m_UnitViews)
    {
        CUnit const* const pUnit = pView->GetLiveUnit();
        if (pUnit == nullptr)
        {
            continue;
        }
        if (std::shared_ptr<CCombat> const pBattle = pUnit->GetCombat())
        {
            if (pBattle == pShownBattle)
            {
                bBattleStale = false;
            }
            else if (pNewBattle == nullptr)
            {
                pNewBattle = pBattle;
            }
        }
        if (std::shared_ptr<CCombat> const pSiege = pUnit->GetSiege())
        {
            if (pSiege == pShownSiege)
            {
                bSiegeStale = false;
            }
            else if (pNewSiege == nullptr)
            {
                pNewSiege = pSiege;
            }
        }
    }
    if (bBattleStale)
    {
        // A stale battle window closes; a new one opens when another selected unit fights, e.g. a
        // shown battle whose units all left the list gives way to the battle of the first row that
        // has one.
        CloseCombatView();
        if (pNewBattle != nullptr)
        {
            m_pCombatView = std::make_unique<CCombatView>(pNewBattle, m_Windows, FightHost());
            OpenFightView(m_pCombatView.get(), nullptr);
        }
    }
    // A battle takes precedence over a siege; a siege still shown stays.
    bool const bReplaceSiege = m_pCombatView != nullptr || bSiegeStale;
    if (bReplaceSiege)
    {
        if (m_pCombatView != nullptr)
        {
            // While a battle window is open no siege window opens, and any shown siege window
            // closes.
            pNewSiege.reset();
        }
        if (m_pSiegeView != nullptr)
        {
            m_pSiegeView.reset();
            // Proposal icons go back to their usual places only when no battle window holds them
            // beside itself.
            if (m_pCombatView == nullptr)
            {
                m_Host.PlaceProposalIcons();
            }
        }
        if (m_pCombatView == nullptr && pNewSiege != nullptr)
        {
            m_pSiegeView = std::make_unique<CSiegeView>(pNewSiege, m_Windows, FightHost());
            OpenFightView(nullptr, m_pSiegeView.get());
        }
    }
    // Any fight window hides the single panel; without one the panel comes back only when there is
    // exactly one row.
    if (m_pCombatView != nullptr || m_pSiegeView != nullptr)
    {
        m_SingleUnitPanel.Hide();
    }
    else if (m_UnitViews.size() == 1 && !m_SingleUnitPanel.IsShown())
    {
        m_SingleUnitPanel.Show();
    }
}

CSiegeView* CUnitViews::OpenSiegeView(std::shared_ptr<CCombat> const& pSiege)
{
    // The previous siege window closes first; a null siege leaves none, and the fight layout and
    // proposal icons are not changed here.
    m_pSiegeView.reset();
    if (pSiege != nullptr)
    {
        m_pSiegeView = std::make_unique<CSiegeView>(pSiege, m_Windows, FightHost());
    }
    return m_pSiegeView.get();
}

void CUnitViews::UpdatePanels()
{
    // A reorganise panel whose Update returns false is hidden.
    if (m_ReorgPanel.IsShown() && !m_ReorgPanel.Update())
    {
        HideReorganise();
    }
    if (m_UnitViews.size() == 1)
    {
        m_SingleUnitPanel.Update();
    }
    if (!m_UnitViews.empty())
    {
        UpdateCombatView();
    }
    else
    {
        // No selected unit takes part in the battle any more (the battle window's close deselects them all).
        CloseCombatView();
    }
    if (m_pCombatView != nullptr)
    {
        m_pCombatView->Update();
    }
    // A siege window whose Update returns false closes and the proposal icons go back.
    if (m_pSiegeView != nullptr && !m_pSiegeView->Update())
    {
        m_pSiegeView.reset();
        m_Host.PlaceProposalIcons();
    }
}

void CUnitViews::EnableReorganiseBySelection()
{
    // Enabled only for exactly two selected objects, the same count Reorg first asks for.
    EnableUnitButton(m_MultiUnitWindow.Get(), REORGANISE_BUTTON, m_Selection.GetAmountSelected() == 2);
}

void CUnitViews::UpdateUnitViewsAndButtons(CCountry const* pPlayerCountry)
{
    // By index: a row's update may select a new unit, which adds a row.
    for (size_t i = 0; i < m_UnitViews.size(); ++i)
    {
        m_UnitViews[i]->Update();
    }
    CList<CUnit*> Units;
    for (std::unique_ptr<CUnitView> const& pView : m_UnitViews)
    {
        if (CUnit* const pUnit = pView->GetLiveUnit())
        {
            Units.Append(pUnit);
        }
    }
    // Merging and reorganising are both enabled by whether the player country can merge the rows'
    // live units; with no player country both are disabled.
    bool const bCanMerge = pPlayerCountry != nullptr && pPlayerCountry->CanMergeUnits(Units);
    SetButtonsEnabled(bCanMerge, bCanMerge);
}

void CUnitViews::CloseSiegeViewWhenNothingSelected()
{
    if (m_pSiegeView != nullptr && m_Selection.GetAmountSelected() == 0)
    {
        m_pSiegeView.reset();
        m_Host.PlaceProposalIcons();
    }
}

void CUnitViews::ShowMultiUnitPanel(bool bShow)
{
    m_bMultiUnitShown = bShow;
    if (bShow)
    {
        m_MultiUnitWindow.Show();
    }
    else
    {
        m_MultiUnitWindow.Hide();
    }
}

void CUnitViews::SetMultiUnitText(CUnit const* pKindOf)
{
    if (pKindOf == nullptr)
    {
        return;
    }
    CString const Kind = CCreateText(__FILE__, __LINE__)(CString(pKindOf->IsArmy() ? ARMIES_KEY : NAVIES_KEY))
                             .GetString(CSettings::AccessInstance().GetTextCondition());
    // Three army rows give "3 " followed by the armies text; the text is kept even when the window
    // has no count box.
    m_MultiUnitText = CString((std::to_string(m_UnitViews.size()) + " ").c_str()) + Kind;
    CFixedWindow* const pWindow = m_MultiUnitWindow.Get();
    if (CTextBox* const pText = pWindow != nullptr ? pWindow->GetTextBox(CString(COUNT_TEXT)) : nullptr)
    {
        pText->ChangeString(m_MultiUnitText);
    }
}

void CUnitViews::SetButtonsEnabled(bool bMerge, bool bReorganise)
{
    EnableUnitButton(m_MultiUnitWindow.Get(), MERGE_BUTTON, bMerge);
    EnableUnitButton(m_MultiUnitWindow.Get(), REORGANISE_BUTTON, bReorganise);
}

void CUnitViews::OpenFightView(CCombatView* pCombatView, CSiegeView* pSiegeView)
{
    // The battle view's window is used when a battle view is given, otherwise the siege view's.
    CFixedWindow* const pWindow = pCombatView != nullptr ? pCombatView->GetWindow() : pSiegeView->GetWindow();
    int32_t nWidth = 0;
    if (pWindow != nullptr)
    {
        pWindow->MoveToFront();
        // The window's width lets the icons be placed beside it; with no window they are placed
        // with width 0.
        nWidth = pWindow->GetSize().x;
    }
    m_Host.HideViewsForFight();
    m_Host.PlaceProposalIconsBeside(nWidth);
}

SFightHost CUnitViews::FightHost()
{
    SFightHost Host;
    // Both calls capture this; the fight views that hold them are members, so they are destroyed
    // with these views.
    Host.m_DeselectAll = [this]() { m_Selection.DeselectAll(); };
    Host.m_GetSession = [this]() { return m_Host.GetSession(); };
    return Host;
}

void CUnitViews::CloseCombatView()
{
    // The icons are placed back only when a battle window was open.
    if (m_pCombatView != nullptr)
    {
        m_pCombatView.reset();
        m_Host.PlaceProposalIcons();
    }
}
