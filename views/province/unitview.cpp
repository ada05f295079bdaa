// CUnitView: the window of one selected unit; CConfirmDisband: the question before disbanding it.
#include "views/province/unitview.h"

#include "engine/session/session.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsset.h"
#include "views/gameui/rz5gui.h"
#include "views/province/leaderpanel.h"
#include "views/province/panelwidgets.h"
#include "views/province/unitpanelhost.h"

namespace
{
// The bytes the name box refuses as typed: those the rename order refuses as well.
constexpr char FORBIDDEN_NAME_BYTES[] = {'"', '\xA3', '\xA4', '\xA7'};

// Same as PanelUnitOwner: null for a null unit or when the country tag yields no country.
CCountry* UnitViewOwner(CUnit const* pUnit)
{
    return pUnit != nullptr ? pUnit->GetCountry().GetCountry() : nullptr;
}

// A unit counts as carried only when it is an army that is loaded; null units and fleets never
// count.
bool IsCarriedArmy(CUnit* pUnit)
{
    CArmy const* const pArmy = pUnit != nullptr ? pUnit->GetArmy() : nullptr;
    return pArmy != nullptr && pArmy->IsLoaded();
}

// Only a fleet that has troops aboard counts; null units and armies never do.
bool CarriesArmies(CUnit* pUnit)
{
    CNavy const* const pNavy = pUnit != nullptr ? pUnit->GetNavy() : nullptr;
    return pNavy != nullptr && pNavy->HasTroopsOn();
}

// The graphics set a dialog is made with when the screen has none (a screen without windows makes none to draw).
CGraphicsSet& DialogSet(SViewWindows const& Windows)
{
    // The function-local static is made once, on first use, and every dialog made without a set
    // shares it.
    static CGraphicsSet Unused;
    return Windows.m_pSet != nullptr ? *Windows.m_pSet : Unused;
}
} // namespace

CUnit* ResolveUnitIdentity(CID const& Identity)
{
    // A null identity gives no unit without any lookup.
    if (Identity.IsNull())
    {
        return nullptr;
    }
    // Identities come back from anything registered: only a unit counts.
    return dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(Identity, CString()));
}

// Both the pointer and its identity are kept so that GetLiveUnit can detect a unit that has gone.
// m_NameText holds the name for when the window has no name box.
CUnitView::CUnitView(CUnit* pUnit, TUnitPanelHost& Host)
    : m_pUnit(pUnit),
      m_UnitID(pUnit != nullptr ? pUnit->GetID() : CID()),
      m_Host(Host),
      m_Window(Host.GetPanelWindows(), WINDOW_TYPE),
      m_NameText(pUnit != nullptr ? pUnit->GetName() : CString()),
      m_EmbarkedGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CUnitView::Disembark, nullptr),
      m_DisbandGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CUnitView::Disband, nullptr),
      m_NewUnitGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CUnitView::NewUnit, nullptr),
      m_DeselectGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CUnitView::Deselect, nullptr),
      m_LeaderGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CUnitView::AssignLeader, nullptr),
      m_CenterGlue(*this, &CUnitView::Center, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    CFixedWindow* const pWindow = m_Window.Get();
    CUnit* const pLive = GetLiveUnit();
    // Without a window or a live unit, the constructor ends here: no button is bound, the window
    // is not shown and Update is not run.
    if (pWindow == nullptr || pLive == nullptr)
    {
        return;
    }
    CGui* const pGui = Host.GetPanelWindows().m_pGui;
    struct SCaptioned
    {
        char const* pName;
        char const* pCaption;
        CButtonObserverGlue<CUnitView>* pGlue;
    };
    SCaptioned const Bindings[] = {{DISBAND_BUTTON, "DISBAND_UNIT", &m_DisbandGlue},
                                   {NEW_UNIT_BUTTON, "UNITPANEL_SPLIT", &m_NewUnitGlue},
                                   {DESELECT_BUTTON, "UNITPANEL_DESELECT", &m_DeselectGlue},
                                   {LEADER_BUTTON, "UNITPANEL_LEADER", &m_LeaderGlue}};
    for (SCaptioned const& Binding : Bindings)
    {
        if (auto* const pButton = dynamic_cast<TButton*>(panelwidgets::Find(pGui, pWindow, Binding.pName)))
        {
            panelwidgets::SetCaption(pGui, pWindow, Binding.pName, Binding.pCaption);
            pButton->Attach(Binding.pGlue);
        }
    }
    // The frame is the leader's type plus one, or 1 when there is no leader; UpdateValues repeats
    // this formula on each update.
    panelwidgets::SetFrame(pGui, pWindow, LEADER_TYPE_ICON, static_cast<int32_t>(pLive->GetLeader() != nullptr
                                                                                     ? pLive->GetLeader()->GetType()
                                                                                     : 0) + 1);
    // The embarked sub-window is optional; when it exists, its button triggers Disembark.
    TWindow* const pEmbarked = pWindow->GetSubWindow(CString(EMBARKED_WINDOW));
    if (pEmbarked == nullptr)
    {
        panelwidgets::Find(pGui, pWindow, EMBARKED_WINDOW);
    }
    else if (auto* const pButton = dynamic_cast<TButton*>(panelwidgets::Find(pGui, pEmbarked, EMBARKED_BUTTON)))
    {
        pButton->Attach(&m_EmbarkedGlue);
    }
    if (auto* const pType = dynamic_cast<TButton*>(panelwidgets::Find(pGui, pWindow, TYPE_BUTTON)))
    {
        // The type button shows the army or fleet frame, and clicking it centres the map on the
        // unit.
        pType->SetFrame(pLive->IsArmy() ? ARMY_FRAME : FLEET_FRAME);
        pType->Attach(&m_CenterGlue);
    }
    // The name box is limited to one row, and each forbidden byte is registered separately.
    if (CEditBox* const pName = pWindow->GetEditBox(CString(NAME_BOX)))
    {
        pName->SetString(pLive->GetName());
        pName->UpdateEditSprite();
        pName->SetMaxRows(1);
        for (char const Forbidden : FORBIDDEN_NAME_BYTES)
        {
            pName->AddForbiddenChars(Forbidden);
        }
    }
    else
    {
        panelwidgets::Find(pGui, pWindow, NAME_BOX);
    }
    // Showing the window shows the embarked sub-window too, so that sub-window is hidden right
    // afterwards; Update shows it again only for a fleet with armies aboard.
    m_Window.Show();
    if (pEmbarked != nullptr)
    {
        pEmbarked->Hide();
    }
    Update();
}

CUnitView::~CUnitView()
{
    // The rename is posted first, while the name box still exists, so that the typed text is what
    // gets read.
    PostRename();
    // The leader panel's window goes before the view's.
    m_pLeaderPanel.reset();
    CUnit* const pUnit = GetLiveUnit();
    CArmy* const pArmy = pUnit != nullptr ? pUnit->GetArmy() : nullptr;
    // When the view was for a loaded army, the fleet carrying it is selected as the view goes,
    // unless that fleet is already selected.
    if (pArmy != nullptr && pArmy->IsLoaded() && !m_Host.IsUnitSelected(pArmy->GetLoadedOn()))
    {
        m_Host.SelectUnit(pArmy->GetLoadedOn());
    }
}

CUnit* CUnitView::GetLiveUnit() const
{
    // Same rule as LivePanelUnit: null unless the identity still resolves to the stored pointer.
    CUnit* const pUnit = ResolveUnitIdentity(m_UnitID);
    return pUnit == m_pUnit ? pUnit : nullptr;
}

void CUnitView::Place(CVector2<short> Position)
{
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    // The window is moved before it is shown; because showing also shows the embarked sub-window,
    // that sub-window is evaluated again just after.
    pWindow->MoveTo(Position);
    pWindow->Show();
    // Showing a window shows its sub-windows as well.
    if (CUnit* const pUnit = GetLiveUnit())
    {
        UpdateEmbarked(pUnit);
    }
    else if (TWindow* const pEmbarked = pWindow->GetSubWindow(CString(EMBARKED_WINDOW)))
    {
        pEmbarked->Hide();
    }
}

CString CUnitView::GetNameText() const
{
    CFixedWindow* const pWindow = m_Window.Get();
    CEditBox const* const pName = pWindow != nullptr ? pWindow->GetEditBox(CString(NAME_BOX)) : nullptr;
    // Without a name box, the last name stored by the constructor or by SetNameText is returned.
    return pName != nullptr ? pName->GetString() : m_NameText;
}

void CUnitView::SetNameText(CString const& Text)
{
    // The text is stored even when a name box exists, so GetNameText still has it if the box is
    // absent.
    m_NameText = Text;
    CFixedWindow* const pWindow = m_Window.Get();
    if (CEditBox* const pName = pWindow != nullptr ? pWindow->GetEditBox(CString(NAME_BOX)) : nullptr)
    {
        pName->SetString(Text);
        pName->UpdateEditSprite();
    }
}

void CUnitView::PostRename()
{
    CUnit* const pUnit = GetLiveUnit();
    CSession* const pSession = m_Host.GetSession();
    if (pUnit == nullptr || pSession == nullptr)
    {
        return;
    }
    // The name is trimmed before any test. For example, "  Guard  " typed for a unit already named
    // "Guard" posts nothing.
    CString const Name = GetNameText().Trim();
    // The order's own test as well: a name it would refuse is not sent at all.
    if (Name.IsEmpty() || Name == pUnit->GetName() || !IsAcceptableName(Name))
    {
        return;
    }
    pSession->Post(new CRenameUnitCommand(pUnit, Name), false);
}

int32_t CUnitView::MoraleFrame(float fAverage, float fMaximum)
{
    // The scale runs to the larger of the average and the maximum. When the average exceeds the
    // maximum, the average becomes the top and the frame is 101.
    float const fTop = fAverage > fMaximum ? fAverage : fMaximum;
    // The negated comparisons also catch NaN, so a zero, negative or NaN input gives frame 1.
    if (!(fTop > 0.0f) || !(fAverage > 0.0f))
    {
        return 1;
    }
    // The value is truncated. For example, an average of 2.5 against a maximum of 5 gives 2.5 *
    // 100 / 5 + 1 = 51.
    int32_t const nFrame = static_cast<int32_t>(fAverage * 100.0f / fTop + 1.0f);
    return nFrame < 1 ? 1 : (nFrame > 101 ? 101 : nFrame);
}

bool CUnitView::CanAssignLeader() const
{
    CUnit* const pUnit = GetLiveUnit();
    // No leader can be assigned while the unit is retreating or in combat.
    if (pUnit == nullptr || pUnit->IsRetreating() || pUnit->InCombat())
    {
        return false;
    }
    CProvince const* const pLocation = pUnit->GetLocation();
    CProvinceTemplate const* const pMap = pLocation != nullptr ? pLocation->GetTemplate() : nullptr;
    // A fleet qualifies only in a province whose template is land; an army does not need this.
    if (pUnit->IsNavy() && (pMap == nullptr || !pMap->IsLand()))
    {
        return false;
    }
    CCountry const* const pPlayer = m_Host.GetPlayer().GetCountry();
    // A province controlled by an enemy of the local player blocks assignment, and a carried army
    // never qualifies.
    if (pLocation != nullptr && pPlayer != nullptr && pPlayer->IsEnemy(pLocation->GetController()))
    {
        return false;
    }
    return !IsCarriedArmy(pUnit);
}

bool CUnitView::CanDisband() const
{
    CUnit* const pUnit = GetLiveUnit();
    CCountry const* const pOwner = UnitViewOwner(pUnit);
    // Disbanding needs a country that allows it for this unit, and the unit must not be a carried
    // army.
    return pOwner != nullptr && !IsCarriedArmy(pUnit) && pOwner->CanDisbandUnit(pUnit);
}

bool CUnitView::CanMakeNewUnit() const
{
    CUnit* const pUnit = GetLiveUnit();
    if (pUnit == nullptr || CarriesArmies(pUnit) || IsCarriedArmy(pUnit))
    {
        return false;
    }
    // Splitting needs exactly one selected unit with at least two sub-units, and no carrying in
    // either direction.
    return m_Host.GetAmountSelected() == 1 && pUnit->GetNumSubUnits() >= 2;
}

void CUnitView::Update()
{
    CUnit* const pUnit = GetLiveUnit();
    if (pUnit == nullptr)
    {
        return;
    }
    // The embarked window and the values are refreshed first; then a unit awaited from NewUnit is
    // taken if it has appeared.
    UpdateEmbarked(pUnit);
    UpdateValues(pUnit);
    TakePendingUnit();
}

void CUnitView::UpdateEmbarked(CUnit* pUnit)
{
    CFixedWindow* const pWindow = m_Window.Get();
    TWindow* const pEmbarked = pWindow != nullptr ? pWindow->GetSubWindow(CString(EMBARKED_WINDOW)) : nullptr;
    if (pEmbarked == nullptr)
    {
        return;
    }
    if (!CarriesArmies(pUnit))
    {
        pEmbarked->Hide();
        return;
    }
    // GetNavy is non-null here because CarriesArmies returned true.
    CUnitList& Aboard = pUnit->GetNavy()->GetUnitsOnBoard();
    CGui* const pGui = m_Host.GetPanelWindows().m_pGui;
    panelwidgets::SetText(pGui, pEmbarked, EMBARKED_UNITS, NumberText("%d", Aboard.GetCount()));
    panelwidgets::SetText(pGui, pEmbarked, EMBARKED_REGIMENTS, NumberText("%d", Aboard.GetTotalNumOfRegiments()));
    pEmbarked->Show();
}

void CUnitView::UpdateValues(CUnit* pUnit)
{
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    CGui* const pGui = m_Host.GetPanelWindows().m_pGui;
    panelwidgets::SetText(pGui, pWindow, STRENGTH_TEXT, pUnit->GetVisualStrength());
    panelwidgets::SetText(pGui, pWindow, ATTRITION_TEXT, CString(pUnit->GetAttritionLevel(), 0) + "%");
    panelwidgets::SetText(pGui, pWindow, LEADER_TEXT,
                          pUnit->HasLeader() ? pUnit->GetLeader()->GetName() : KeyString(NO_LEADER_KEY));
    CCountry const* const pOwner = UnitViewOwner(pUnit);
    // The maximum is the owner's land morale for armies and naval morale for fleets, or 1 when the
    // unit has no owner.
    float const fMaximum = pOwner == nullptr ? 1.0f
                                             : (pUnit->IsArmy() ? pOwner->GetLandMorale() : pOwner->GetNavalMorale())
                                                   .Get();
    panelwidgets::SetFrame(pGui, pWindow, MORALE_ICON, MoraleFrame(pUnit->GetAverageMorale().Get(), fMaximum));
    CProvince const* const pLocation = pUnit->GetLocation();
    panelwidgets::SetText(pGui, pWindow, LOCATION_TEXT, pLocation != nullptr ? pLocation->GetName() : CString());
    panelwidgets::EnableButton(pGui, pWindow, LEADER_BUTTON, CanAssignLeader());
    panelwidgets::EnableButton(pGui, pWindow, DISBAND_BUTTON, CanDisband());
    panelwidgets::EnableButton(pGui, pWindow, NEW_UNIT_BUTTON, CanMakeNewUnit());
    CLeader const* const pLeader = pUnit->GetLeader();
    panelwidgets::SetFrame(pGui, pWindow, LEADER_TYPE_ICON,
                           static_cast<int32_t>(pLeader != nullptr ? pLeader->GetType() : 0) + 1);
}

void CUnitView::TakePendingUnit()
{
    if (m_PendingUnit.IsNull())
    {
        return;
    }
    // Only a unit counts: an identity that names anything else is still awaited.
    CUnit* const pNew = ResolveUnitIdentity(m_PendingUnit);
    if (pNew == nullptr)
    {
        return;
    }
    // The pending identity is cleared before selecting, so the new unit is taken once; the host
    // then selects it and opens reorganisation.
    m_PendingUnit = CID();
    m_Host.SelectUnit(pNew);
    m_Host.ShowReorganise();
}

void CUnitView::Disband(CGuiObject* /*pObject*/)
{
    if (CUnit* const pUnit = GetLiveUnit())
    {
        // The host takes the dialog, updates it every frame and deletes it once it has ended.
        m_Host.AddUpdateable(new CConfirmDisband(m_Host, pUnit));
    }
}

void CUnitView::NewUnit(CGuiObject* /*pObject*/)
{
    CUnit* const pUnit = GetLiveUnit();
    CSession* const pSession = m_Host.GetSession();
    // Only one creation can be pending at a time, so clicks made while the new unit is awaited do
    // nothing.
    if (!m_PendingUnit.IsNull() || pUnit == nullptr || pSession == nullptr || pUnit->GetLocation() == nullptr)
    {
        return;
    }
    // A fresh identity is made here and handed to the command, so that TakePendingUnit can
    // recognise the created unit when it appears.
    m_PendingUnit = CReferenceObject::GetUniqueID();
    pSession->Post(new CCreateUnitCommand(pUnit->GetCountry(), m_PendingUnit, pUnit->GetLocation()->GetID(),
                                          pUnit->IsNavy(), false),
                   false);
}

void CUnitView::Deselect(CGuiObject* /*pObject*/)
{
    if (CUnit* const pUnit = GetLiveUnit())
    {
        m_Host.DeselectUnitAsSoonAsPossible(pUnit);
    }
}

void CUnitView::Disembark(CGuiObject* /*pObject*/)
{
    CUnit* const pUnit = GetLiveUnit();
    if (!CarriesArmies(pUnit))
    {
        return;
    }
    // The selection is replaced by every army on board, with null entries skipped.
    m_Host.DeselectUnitAsSoonAsPossible(nullptr);
    for (CUnit* pArmy : pUnit->GetNavy()->GetUnitsOnBoard())
    {
        if (pArmy != nullptr)
        {
            m_Host.SelectUnit(pArmy);
        }
    }
}

void CUnitView::AssignLeader(CGuiObject* /*pObject*/)
{
    // Any earlier leader panel is destroyed first, even when the unit has gone and no new panel
    // follows.
    m_pLeaderPanel.reset();
    if (CUnit* const pUnit = GetLiveUnit())
    {
        m_pLeaderPanel = std::make_unique<CLeaderAssignmentPanel>(pUnit, m_Host);
    }
}

void CUnitView::Center()
{
    if (CUnit* const pUnit = GetLiveUnit())
    {
        m_Host.CenterToProvince(pUnit->GetLocation());
    }
}

CConfirmDisband::CConfirmDisband(TUnitPanelHost& Host, CUnit* pUnit)
    : CRZ5Dialog(dynamic_cast<CRZ5Gui*>(Host.GetPanelWindows().m_pGui), DialogSet(Host.GetPanelWindows()),
                 CString(DIALOG_TYPE)),
      m_Host(Host),
      m_Unit(pUnit)
{
    m_Title = KeyString(TITLE_KEY);
    CText Description = KeyText(DESCRIPTION_KEY);
    // The unit's name fills the "NAME" slot of the description, or an empty name when there is no
    // unit.
    Description.Set(CString("NAME"), pUnit != nullptr ? pUnit->GetName() : CString());
    m_Description = TextString(Description);
    SetTitle(m_Title);
    SetDescription(m_Description);
}

void CConfirmDisband::OnAccept()
{
    CUnit* const pUnit = m_Unit.GetPtr();
    CSession* const pSession = m_Host.GetSession();
    // The order is posted only while the unit and a session exist; the base accept and ResetView
    // run in every case.
    if (pUnit != nullptr && pSession != nullptr)
    {
        pSession->Post(new CDisbandCommand(pUnit), false);
    }
    CRZ5Dialog::OnAccept();
    m_Host.ResetView();
}

void CConfirmDisband::OnDecline()
{
    CRZ5Dialog::OnDecline();
}

bool CConfirmDisband::IsValid()
{
    // The dialog turns invalid as soon as its unit leaves the game.
    return m_Unit.GetPtr() != nullptr;
}
