// The in-game selection: its gate, the deferred deselections, the drag box and the mouse's picks.
#include "views/ingame/selection.h"

#include <algorithm>
#include <cmath>

#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "views/province/unitview.h"

// A unit as this screen selects it. Its kind is fixed when it is made; the
// unit itself is reached through its identity only while that still names it.
class CInGameSelection::CUnitSelectable : public CSelectable
{
public:
    // pUnit must not be null; its identity and kind are copied now because only the identity is
    // used to reach the unit later.
    CUnitSelectable(TSelectionHost& Host, CUnit* pUnit)
        : m_Host(Host)
        , m_pUnit(pUnit)
        , m_UnitID(pUnit->GetID())
        , m_nKind(pUnit->GetType())
    {
    }

    CUnit* GetUnitPointer() const { return m_pUnit; }
    CID const& GetUnitID() const { return m_UnitID; }
    CUnit* GetLiveUnit() const
    {
        // The unit counts as live only while its identity still resolves to the very address
        // stored here; a resolution to another address, or to none, gives null.
        CUnit* const pLive = ResolveUnitIdentity(m_UnitID);
        return pLive == m_pUnit ? pLive : nullptr;
    }

    int32_t GetType() const override { return m_nKind; }
    bool IsSelectable() const override
    {
        CUnit const* const pUnit = GetLiveUnit();
        // Selectable only while the unit is live and its country is valid and equal to the host's
        // player.
        return pUnit != nullptr && pUnit->GetCountry().IsValid() && pUnit->GetCountry() == m_Host.GetPlayer();
    }
    CToolTip GetTooltip(CProvince* /*pProvince*/) const override
    {
        CToolTip ToolTip;
        if (CUnit const* const pUnit = GetLiveUnit())
        {
            ToolTip.m_MainText = pUnit->GetName();
        }
        return ToolTip;
    }
    void OnSelect(CSelectionList& /*selection*/) override
    {
        // Kind 0 plays the army sound; every other kind plays the fleet sound.
        m_Host.PlayInterfaceSound(m_nKind == 0 ? ARMY_SOUND : FLEET_SOUND);
        m_Host.AddUnitView(m_pUnit);
    }
    // The row goes by the unit's address alone: the unit may have left the game.
    void OnDeSelect() override { m_Host.RemoveUnitView(m_pUnit); }
    bool PerformAction(CProvince* pProvince, bool bAppend) override
    {
        CUnit* const pUnit = GetLiveUnit();
        // A unit that is no longer live refuses the action and returns false.
        return pUnit != nullptr && pUnit->PerformAction(pProvince, bAppend);
    }
    CString GetName() const override
    {
        CUnit const* const pUnit = GetLiveUnit();
        return pUnit != nullptr ? pUnit->GetName() : CString();
    }

private:
    TSelectionHost& m_Host; // not owned
    CUnit* m_pUnit;         // not owned; compared, followed only through GetLiveUnit
    CID m_UnitID;
    int32_t m_nKind;
};

// A province as this screen selects it: always selectable; a land province
// opens its panel, a sea zone empties the selection again.
class CInGameSelection::CProvinceSelectable : public CSelectable
{
public:
    static constexpr int32_t KIND = 2;

    CProvinceSelectable(CInGameSelection& Owner, CProvince* pProvince)
        : m_Owner(Owner)
        , m_pProvince(pProvince)
    {
    }

    CProvince* GetProvince() const { return m_pProvince; }

    int32_t GetType() const override { return KIND; }
    bool IsSelectable() const override { return true; }
    CToolTip GetTooltip(CProvince* pProvince) const override { return m_pProvince->GetTooltip(pProvince); }
    void OnSelect(CSelectionList& /*selection*/) override
    {
        CProvinceTemplate const* const pTemplate = m_pProvince->GetTemplate();
        // A province without a template is handled like a sea zone.
        if (pTemplate != nullptr && pTemplate->IsLand())
        {
            m_Owner.m_Host.SetCityView(m_pProvince);
        }
        else
        {
            // Empties the whole selection, including this province, which was just selected.
            m_Owner.DeselectAll();
        }
    }
    void OnDeSelect() override {}
    bool PerformAction(CProvince* /*pProvince*/, bool /*bAppend*/) override { return false; }
    CString GetName() const override { return m_pProvince->GetName(); }

private:
    CInGameSelection& m_Owner; // not owned
    CProvince* m_pProvince;    // not owned; provinces live as long as the game
};

namespace
{
// Where a unit stands for the drag box: its province's unit point, a fleet in
// a land province at the province's port; truncated to whole map pixels.
bool UnitBoxPosition(CUnit const& Unit, int32_t& x, int32_t& z)
{
    // Returns false, leaving x and z unchanged, when the unit has no location or the location has
    // no template.
    CProvince const* const pProvince = Unit.GetLocation();
    CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
    if (pTemplate == nullptr)
    {
        return false;
    }
    if (Unit.IsNavy() && pTemplate->IsLand())
    {
        // The port is cast to whole numbers, which truncates its fraction; the unit point is
        // assigned as it stands.
        x = static_cast<int32_t>(pTemplate->GetPort().x);
        z = static_cast<int32_t>(pTemplate->GetPort().y);
    }
    else
    {
        x = pTemplate->GetUnitPoint().x;
        z = pTemplate->GetUnitPoint().y;
    }
    return true;
}

bool ArmyStandsOnLandForBox(CUnit const& Unit)
{
    CProvince const* const pProvince = Unit.GetLocation();
    // True only for a unit located in a province whose template is land.
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand();
}
} // namespace

CInGameSelection::CInGameSelection(TSelectionHost& Host)
    : m_Host(Host)
{
}

CInGameSelection::~CInGameSelection()
{
    // The objects are not told: the screen that would hear of it is going.
    for (CSelectable* pSelectable : m_Selection)
    {
        // The flags are cleared so that each object no longer reports itself selected, even though
        // OnDeSelect is not called.
        pSelectable->SetSelected(false);
    }
    m_Selection.RemoveAll();
}

void CInGameSelection::Select(CSelectable* pSelectable)
{
    m_Selection.Select(pSelectable);
}

void CInGameSelection::Deselect(CSelectable* pSelectable)
{
    // A non-null object is deselected through the list; null means deselect everything, one object
    // at a time.
    if (pSelectable != nullptr)
    {
        m_Selection.DeSelect(pSelectable);
        return;
    }
    // A copy is taken because each deselection changes the list, and a deselection may drop other
    // objects as well, which is why each one is looked up again first.
    std::vector<CSelectable*> Everything;
    for (CSelectable* pSelected : m_Selection)
    {
        Everything.push_back(pSelected);
    }
    for (CSelectable* pSelected : Everything)
    {
        if (m_Selection.Find(pSelected).IsValid())
        {
            Deselect(pSelected);
        }
    }
}

void CInGameSelection::DeselectAll()
{
    m_Selection.DeselectAll();
}

void CInGameSelection::DeselectAsSoonAsPossible(CSelectable* pSelectable)
{
    if (pSelectable != nullptr)
    {
        // The queue is applied by ApplyPendingDeselections; the same object may be queued twice,
        // and applying it twice does nothing more because of the IsSelected check there.
        m_PendingDeselections.push_back(pSelectable);
        return;
    }
    for (CSelectable* pSelected : m_Selection)
    {
        m_PendingDeselections.push_back(pSelected);
    }
}

bool CInGameSelection::IsSelected(CSelectable const* pSelectable) const
{
    // The const_cast exists only because Find takes a non-const pointer; the lookup does not
    // change the object.
    return pSelectable != nullptr && m_Selection.Find(const_cast<CSelectable*>(pSelectable)).IsValid();
}

std::vector<CUnit*> CInGameSelection::GetSelectedUnits() const
{
    std::vector<CUnit*> Units;
    for (CSelectable* pSelected : m_Selection)
    {
        // Province selectables are skipped, and so are units that are no longer live.
        if (CUnitSelectable const* const pUnitSelectable = FindUnitSelectable(pSelected))
        {
            if (CUnit* const pUnit = pUnitSelectable->GetLiveUnit())
            {
                Units.push_back(pUnit);
            }
        }
    }
    return Units;
}

CProvince* CInGameSelection::GetOnlySelectedProvince() const
{
    // A province is reported only when it is the single selected object.
    if (m_Selection.GetCount() != 1)
    {
        return nullptr;
    }
    CSelectable const* const pOnly = *m_Selection.GetHead();
    for (auto const& Entry : m_ProvinceSelectables)
    {
        if (Entry.second.get() == pOnly)
        {
            return Entry.second->GetProvince();
        }
    }
    return nullptr;
}

void CInGameSelection::SelectUnit(CUnit* pUnit)
{
    Select(GetUnitSelectable(pUnit));
}

void CInGameSelection::SelectProvince(CProvince* pProvince)
{
    Select(GetProvinceSelectable(pProvince));
}

bool CInGameSelection::IsUnitSelected(CUnit const* pUnit) const
{
    auto const Found = m_UnitSelectables.find(pUnit);
    // The stored identity must also match the unit's current one, so a new unit at a reused
    // address counts as not selected.
    return Found != m_UnitSelectables.end() && pUnit != nullptr && Found->second->GetUnitID() == pUnit->GetID() &&
           IsSelected(Found->second.get());
}

bool CInGameSelection::IsProvinceSelected(CProvince const* pProvince) const
{
    auto const Found = m_ProvinceSelectables.find(pProvince);
    return Found != m_ProvinceSelectables.end() && IsSelected(Found->second.get());
}

CSelectable* CInGameSelection::GetUnitSelectable(CUnit* pUnit)
{
    if (pUnit == nullptr)
    {
        return nullptr;
    }
    auto Found = m_UnitSelectables.find(pUnit);
    // The cached selectable is reused only while it still resolves to this same address.
    if (Found != m_UnitSelectables.end() && Found->second->GetLiveUnit() == pUnit)
    {
        return Found->second.get();
    }
    if (Found != m_UnitSelectables.end())
    {
        // A unit that left the game, whose address a new unit took: its entry goes first.
        CSelectable* const pStale = Found->second.get();
        // The stale entry is taken out of the selection and out of the queue before it is erased,
        // so neither keeps a pointer to the destroyed object.
        if (IsSelected(pStale))
        {
            m_Selection.DeSelect(pStale);
        }
        m_PendingDeselections.erase(std::remove(m_PendingDeselections.begin(), m_PendingDeselections.end(), pStale),
                                    m_PendingDeselections.end());
        m_UnitSelectables.erase(Found);
    }
    auto const Made = m_UnitSelectables.emplace(pUnit, std::make_unique<CUnitSelectable>(m_Host, pUnit));
    return Made.first->second.get();
}

CSelectable* CInGameSelection::GetProvinceSelectable(CProvince* pProvince)
{
    if (pProvince == nullptr)
    {
        return nullptr;
    }
    // operator[] adds an empty entry on first use; province entries are never erased, so each
    // province keeps one selectable for the life of this object.
    auto& pEntry = m_ProvinceSelectables[pProvince];
    if (pEntry == nullptr)
    {
        pEntry = std::make_unique<CProvinceSelectable>(*this, pProvince);
    }
    return pEntry.get();
}

void CInGameSelection::ApplyPendingDeselections()
{
    std::vector<CSelectable*> Pending;
    // The swap empties the member first, so deselections queued while these run wait for the next
    // call instead of changing the vector being walked.
    Pending.swap(m_PendingDeselections);
    for (CSelectable* pSelectable : Pending)
    {
        if (IsSelected(pSelectable))
        {
            Deselect(pSelectable);
        }
    }
}

void CInGameSelection::DropVanishedUnits()
{
    std::vector<CSelectable*> Vanished;
    for (CSelectable* pSelected : m_Selection)
    {
        CUnitSelectable const* const pUnitSelectable = FindUnitSelectable(pSelected);
        // Only unit selectables whose unit no longer resolves are dropped; provinces stay.
        if (pUnitSelectable != nullptr && pUnitSelectable->GetLiveUnit() == nullptr)
        {
            Vanished.push_back(pSelected);
        }
    }
    for (CSelectable* pSelectable : Vanished)
    {
        Deselect(pSelectable);
    }
    // Units come and go all game long; only what is selected or queued is kept.
    for (auto Entry = m_UnitSelectables.begin(); Entry != m_UnitSelectables.end();)
    {
        CSelectable* const pSelectable = Entry->second.get();
        bool const bQueued = std::find(m_PendingDeselections.begin(), m_PendingDeselections.end(), pSelectable) !=
                             m_PendingDeselections.end();
        // erase returns the next iterator. An entry that is neither selected nor queued is freed,
        // and the next GetUnitSelectable for that unit makes a new one.
        Entry = IsSelected(pSelectable) || bQueued ? std::next(Entry) : m_UnitSelectables.erase(Entry);
    }
}

void CInGameSelection::OnLeftButtonDown()
{
    // Whether this press becomes a box or a click is decided only at release, by how far the mouse
    // has moved.
    m_bDragBoxActive = true;
    m_bLeftPressed = true;
    m_DragStart = m_Host.GetMouseMapPoint();
}

void CInGameSelection::OnLeftButtonUp(bool bShift)
{
    // A release without a press that this object saw is ignored.
    if (!m_bLeftPressed)
    {
        return;
    }
    m_bLeftPressed = false;
    // This must be read before m_bDragBoxActive is cleared, because IsTrulyDragBoxing returns
    // false whenever that flag is clear.
    bool const bBox = IsTrulyDragBoxing();
    m_bDragBoxActive = false;
    if (bBox)
    {
        SelectByBox(m_Host.GetMouseMapPoint(), bShift);
    }
    else
    {
        SelectByClick(bShift);
    }
}

CInGameSelection::EOrder CInGameSelection::OnRightButtonUp(CProvince* pProvince, bool bShift)
{
    if (pProvince == nullptr)
    {
        return EOrder::NONE;
    }
    // A copy of the list, because an action can change the selection while it is walked.
    std::vector<CSelectable*> Acting;
    for (CSelectable* pSelectable : m_Selection)
    {
        Acting.push_back(pSelectable);
    }
    bool bUnits = false;
    bool bTaken = false;
    for (CSelectable* pSelectable : Acting)
    {
        // An action may change the selection: only what is still selected acts.
        if (!m_Selection.Find(pSelectable).IsValid())
        {
            continue;
        }
        bool const bUnit = FindUnitSelectable(pSelectable) != nullptr;
        bool const bDone = pSelectable->PerformAction(pProvince, bShift);
        bUnits = bUnits || bUnit;
        // Only unit results count, since provinces always refuse. Example: two armies, one accepts
        // and one refuses, gives LEGAL; only provinces selected gives NONE.
        bTaken = bTaken || (bUnit && bDone);
    }
    if (!bUnits)
    {
        return EOrder::NONE;
    }
    return bTaken ? EOrder::LEGAL : EOrder::ILLEGAL;
}

bool CInGameSelection::IsTrulyDragBoxing()
{
    if (!m_bDragBoxActive)
    {
        return false;
    }
    CVector3<float> const Point = m_Host.GetMouseMapPoint();
    float const dx = Point.x - m_DragStart.x;
    float const dy = Point.y - m_DragStart.y;
    float const dz = Point.z - m_DragStart.z;
    // The distance is measured in all three map coordinates between the press point and the
    // current mouse point.
    return std::sqrt(dx * dx + dy * dy + dz * dz) >= DRAG_THRESHOLD;
}

CSelectable* CInGameSelection::GetSelectable(SMapPick const& Pick)
{
    CUnit const* pRemembered = nullptr;
    // Cycling applies only when exactly one object is selected and it is a live unit.
    if (m_Selection.GetCount() == 1)
    {
        CUnitSelectable const* const pOnly = FindUnitSelectable(*m_Selection.GetHead());
        pRemembered = pOnly != nullptr ? pOnly->GetLiveUnit() : nullptr;
    }
    CUnit* pTaken = nullptr;
    if (pRemembered == nullptr)
    {
        pTaken = Pick.m_Units.empty() ? nullptr : Pick.m_Units.front();
    }
    else
    {
        // Repeated clicks on one stack step through the selected unit's country's units there.
        std::vector<CUnit*> Candidates;
        for (CUnit* pUnit : Pick.m_Units)
        {
            if (pUnit != nullptr && pUnit->GetCountry() == pRemembered->GetCountry())
            {
                Candidates.push_back(pUnit);
            }
        }
        auto const Here = std::find(Candidates.begin(), Candidates.end(), pRemembered);
        if (Here != Candidates.end())
        {
            // Example: candidates [A, B, C] with B remembered at index 1 give (1 + 1) % 3 = 2, so
            // C; from C, index 0 wraps round to A.
            size_t const nNext = (static_cast<size_t>(Here - Candidates.begin()) + 1) % Candidates.size();
            pTaken = Candidates[nNext];
        }
        else if (!Candidates.empty())
        {
            // When the remembered unit is not in this stack, the last of its country's units there
            // is taken; with none of them, pTaken stays null and the province is picked.
            pTaken = Candidates.back();
        }
    }
    if (pTaken != nullptr)
    {
        return GetUnitSelectable(pTaken);
    }
    // With neither a unit nor a province under the mouse, this returns null.
    return GetProvinceSelectable(Pick.m_pProvince);
}

void CInGameSelection::ClearForNewSelection()
{
    DeselectAll();
    m_Host.ClearSelectionViews();
}

void CInGameSelection::SelectByBox(CVector3<float> const& End, bool bShift)
{
    float const fMinX = std::min(m_DragStart.x, End.x);
    float const fMaxX = std::max(m_DragStart.x, End.x);
    float const fMinZ = std::min(m_DragStart.z, End.z);
    float const fMaxZ = std::max(m_DragStart.z, End.z);
    // Shift adds to the current selection only while the host shows unit views; otherwise the box
    // starts a new selection.
    if (!(m_Host.HasUnitViews() && bShift))
    {
        ClearForNewSelection();
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const Player = m_Host.GetPlayer();
    // The player's identity is checked against the country list's bounds before GetCountry is
    // asked.
    if (pGame == nullptr || !Player.IsValid() || Player.GetID() < 0 ||
        static_cast<size_t>(Player.GetID()) >= pGame->GetCountries().size())
    {
        return;
    }
    CCountry* const pCountry = pGame->GetCountry(Player);
    if (pCountry == nullptr)
    {
        return;
    }
    // Armies on land first: once one is in, the kind rule keeps every fleet out.
    std::vector<CUnit*> Armies;
    std::vector<CUnit*> Fleets;
    for (CUnit* pUnit : pCountry->GetUnits())
    {
        // Armies off land go into neither list, so a box never selects them.
        if (pUnit->IsArmy() && ArmyStandsOnLandForBox(*pUnit))
        {
            Armies.push_back(pUnit);
        }
        else if (pUnit->IsNavy())
        {
            Fleets.push_back(pUnit);
        }
    }
    for (std::vector<CUnit*> const* pPass : {&Armies, &Fleets})
    {
        for (CUnit* pUnit : *pPass)
        {
            int32_t x = 0;
            int32_t z = 0;
            if (!UnitBoxPosition(*pUnit, x, z))
            {
                continue;
            }
            // Only x and z are compared. Each unit's point is widened by BOX_MARGIN on every side,
            // so a unit at x = 100 counts when the box reaches anywhere between 100 - BOX_MARGIN
            // and 100 + BOX_MARGIN.
            bool const bInside = static_cast<float>(x + BOX_MARGIN) >= fMinX &&
                                 static_cast<float>(x - BOX_MARGIN) <= fMaxX &&
                                 static_cast<float>(z + BOX_MARGIN) >= fMinZ &&
                                 static_cast<float>(z - BOX_MARGIN) <= fMaxZ;
            if (bInside)
            {
                // A selectable is made even for a unit that the kind rule then refuses;
                // DropVanishedUnits frees it later because it is neither selected nor queued.
                SelectIfAllowed(GetUnitSelectable(pUnit));
            }
        }
    }
}

void CInGameSelection::SelectByClick(bool bShift)
{
    CSelectable* const pFound = GetSelectable(m_Host.PickUnderMouse());
    // A shift-click toggles the object: a selected one is removed, an unselected one is added if
    // allowed; when it is refused and nothing is selected, the views are cleared.
    if (bShift && pFound != nullptr)
    {
        if (IsSelected(pFound))
        {
            m_Selection.DeSelect(pFound);
        }
        else if (!SelectIfAllowed(pFound) && m_Selection.IsEmpty())
        {
            ClearForNewSelection();
        }
        return;
    }
    // A plain click always clears the selection first, even when nothing is found or the object is
    // refused.
    ClearForNewSelection();
    SelectIfAllowed(pFound);
}

bool CInGameSelection::SelectIfAllowed(CSelectable* pSelectable)
{
    if (!m_Selection.CanSelect(pSelectable))
    {
        return false;
    }
    Select(pSelectable);
    // Every successful selection resets m_nLastRecalledGroup to NO_GROUP.
    m_nLastRecalledGroup = NO_GROUP;
    return true;
}

CInGameSelection::CUnitSelectable* CInGameSelection::FindUnitSelectable(CSelectable const* pSelectable) const
{
    // A linear search by address; it returns null for province selectables and for any pointer not
    // held in the unit map.
    for (auto const& Entry : m_UnitSelectables)
    {
        if (Entry.second.get() == pSelectable)
        {
            return Entry.second.get();
        }
    }
    return nullptr;
}
