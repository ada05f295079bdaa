// The in-game selection: the one list of what the player has selected, its gate, the deferred deselections, the drag box and the mouse's picks on the map.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/maths.h"
#include "engine/data/id.h"
#include "game/country/countrytag.h"
#include "game/province/selectable.h"

class CProvince;
class CUnit;

// What the map shows under the mouse: the province the player may pick there
// (null over nothing, or over land the player has not discovered once the game
// runs) and the units whose figures the mouse is over, in the province and its
// neighbours, in the map's order (none under fog of war).
struct SMapPick
{
    CProvince* m_pProvince = nullptr;
    std::vector<CUnit*> m_Units;
};

// What the selection asks of the screen that owns it. Where the idler's
// interface has the operation the name and signature are the same, so one
// override serves both.
class TSelectionHost
{
public:
    virtual ~TSelectionHost() = default;

    // The local player's country: only its units are ever selected.
    virtual CCountryTag GetPlayer() = 0;
    // The map point (x, height, z) under the mouse's screen position.
    virtual CVector3<float> GetMouseMapPoint() = 0;
    // What the map shows under the mouse.
    virtual SMapPick PickUnderMouse() = 0;
    // Whether the unit list shows any unit.
    virtual bool HasUnitViews() const = 0;
    // A new selection by the mouse, once the list is empty: every unit view
    // deleted, the peace window hidden, the domestic panel closed when open.
    virtual void ClearSelectionViews() = 0;
    // A unit entered or left the selection: its row of the unit list.
    virtual void AddUnitView(CUnit* pUnit) = 0;
    virtual void RemoveUnitView(CUnit* pUnit) = 0;
    // A land province was selected: its province panel (or siege window).
    virtual void SetCityView(CProvince* pProvince) = 0;
    // An interface sound, played unless it is already playing.
    virtual void PlayInterfaceSound(char const* pName) = 0;
};

// The selection of the running game. Units and provinces stand in the list as
// selectables of this screen, one per object, made when first picked; they
// hold the object's identity as well, so that a unit taken out of the game
// is never followed (it is dropped from the list by DropVanishedUnits) and
// another country's unit is never selected.
class CInGameSelection
{
public:
    static constexpr float DRAG_THRESHOLD = 1.0f;
    // How far past the box a unit's position may lie and still be caught.
    static constexpr int32_t BOX_MARGIN = 2;
    static constexpr int32_t NO_GROUP = -1;
    static constexpr char const* ARMY_SOUND = "army_click";
    static constexpr char const* FLEET_SOUND = "boat_click";

    // The host is not owned and outlives the selection.
    explicit CInGameSelection(TSelectionHost& Host);
    // Empties the list without telling the objects: the screen goes first.
    ~CInGameSelection();
    CInGameSelection(CInGameSelection const&) = delete;
    CInGameSelection& operator=(CInGameSelection const&) = delete;

    // The gate. Select does not ask CanSelect; a null object stands for
    // everything selected in Deselect and DeselectAsSoonAsPossible.
    void Select(CSelectable* pSelectable);
    void Deselect(CSelectable* pSelectable);
    void DeselectAll();
    void DeselectAsSoonAsPossible(CSelectable* pSelectable);
    int32_t GetAmountSelected() const { return m_Selection.GetCount(); }
    bool IsSelected(CSelectable const* pSelectable) const;
    bool CanSelect(CSelectable const* pSelectable) const { return m_Selection.CanSelect(pSelectable); }
    CSelectionList const& GetSelection() const { return m_Selection; }
    // The selected units in selection order (provinces and others left out).
    std::vector<CUnit*> GetSelectedUnits() const;
    // The province when it is the only selected object; null otherwise.
    CProvince* GetOnlySelectedProvince() const;

    // The game's and the messages' selections of units and provinces.
    void SelectUnit(CUnit* pUnit);
    void SelectProvince(CProvince* pProvince);
    bool IsUnitSelected(CUnit const* pUnit) const;
    bool IsProvinceSelected(CProvince const* pProvince) const;
    // This screen's selectable for the unit or province; null for null.
    CSelectable* GetUnitSelectable(CUnit* pUnit);
    CSelectable* GetProvinceSelectable(CProvince* pProvince);

    // The frame's step after the game time and the computer opponents: the
    // queued objects still selected are deselected, and the queue emptied.
    void ApplyPendingDeselections();
    // Selected units that have left the game are taken out of the list (their
    // rows go as for any deselection); the selectables of objects no longer
    // selected are forgotten.
    void DropVanishedUnits();

    // The mouse on the map. Shift is the state of the key at the event.
    void OnLeftButtonDown();
    void OnLeftButtonUp(bool bShift);
    // What the selected units made of an order on the map.
    enum class EOrder : int32_t
    {
        NONE = 0,    // no province, or no unit selected
        LEGAL = 1,   // some unit took the order
        ILLEGAL = 2, // every selected unit refused it
    };
    // Every selected object acts on the province (units: a move or a stop).
    EOrder OnRightButtonUp(CProvince* pProvince, bool bShift);
    // The drag box has been started and the mouse has moved far enough since.
    bool IsTrulyDragBoxing();
    bool IsDragBoxActive() const { return m_bDragBoxActive; }
    CVector3<float> const& GetDragStart() const { return m_DragStart; }
    // What a click takes from the map's pick: with one army or fleet selected,
    // the next unit of its country in the stack under the mouse (the first
    // after the last), else the first unit hit; the province when no unit is
    // taken; null when nothing is there.
    CSelectable* GetSelectable(SMapPick const& Pick);

    // The control group recalled last; NO_GROUP after any selection by the mouse.
    int32_t GetLastRecalledGroup() const { return m_nLastRecalledGroup; }
    void SetLastRecalledGroup(int32_t nGroup) { m_nLastRecalledGroup = nGroup; }
    // The clearing of a new selection: the list emptied, then the screen's views.
    void ClearForNewSelection();

private:
    class CUnitSelectable;
    class CProvinceSelectable;

    void SelectByBox(CVector3<float> const& End, bool bShift);
    void SelectByClick(bool bShift);
    // Selects the object when the kind rule lets it in; the mouse's selections forget the recalled group.
    bool SelectIfAllowed(CSelectable* pSelectable);
    CUnitSelectable* FindUnitSelectable(CSelectable const* pSelectable) const;

    TSelectionHost& m_Host; // not owned
    CSelectionList m_Selection;
    std::vector<CSelectable*> m_PendingDeselections; // not owned; empty between frames
    std::map<CUnit const*, std::unique_ptr<CUnitSelectable>> m_UnitSelectables;
    std::map<CProvince const*, std::unique_ptr<CProvinceSelectable>> m_ProvinceSelectables;
    bool m_bDragBoxActive = false;
    bool m_bLeftPressed = false;
    CVector3<float> m_DragStart{0.0f, 0.0f, 0.0f};
    int32_t m_nLastRecalledGroup = NO_GROUP;
};
