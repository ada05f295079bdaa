// CUnitView: the small window of one selected army or fleet in the unit list, and CConfirmDisband, the question
// before a unit is disbanded.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/maths.h"
#include "engine/core/reference.h"
#include "engine/data/id.h"
#include "graphics/gui/widgetobservers.h"
#include "views/gameui/rz5dialog.h"
#include "views/province/viewwindow.h"

class CGuiObject;
class CLeaderAssignmentPanel;
class CUnit;
class TUnitPanelHost;

// One row of the unit list: the window "unitpanel" for one selected unit: its name (which the player may change),
// type, strength, attrition, leader, morale, location and, for a fleet with armies aboard, how many are carried;
// buttons to disband, split off a new unit, deselect, choose the leader, centre the map and switch to the carried
// armies. The unit is held by identity as well: a unit that has left the game is noticed, never read.
class CUnitView
{
public:
    static constexpr char const* WINDOW_TYPE = "unitpanel";
    static constexpr char const* NAME_BOX = "unitname";
    static constexpr char const* TYPE_BUTTON = "unit_type";
    static constexpr char const* STRENGTH_TEXT = "unitstrength";
    static constexpr char const* ATTRITION_TEXT = "unitattrition";
    static constexpr char const* LEADER_TEXT = "unitleader";
    static constexpr char const* LEADER_TYPE_ICON = "leader_types";
    static constexpr char const* MORALE_ICON = "unit_morale";
    static constexpr char const* LOCATION_TEXT = "unitlocation";
    static constexpr char const* LEADER_BUTTON = "leader_button";
    static constexpr char const* DISBAND_BUTTON = "disbandbutton";
    static constexpr char const* NEW_UNIT_BUTTON = "newunitbutton";
    static constexpr char const* DESELECT_BUTTON = "remove_unit_from_selection_button";
    static constexpr char const* EMBARKED_WINDOW = "embarked_unit";
    static constexpr char const* EMBARKED_BUTTON = "button_embarked";
    static constexpr char const* EMBARKED_UNITS = "unit_count";
    static constexpr char const* EMBARKED_REGIMENTS = "regiment_count";
    static constexpr char const* NO_LEADER_KEY = "NO_LEADER";
    // The "unit_type" strip's frames.
    static constexpr int32_t ARMY_FRAME = 1;
    static constexpr int32_t FLEET_FRAME = 4;

    // The window is made and shown; the host (not owned) outlives the view.
    CUnitView(CUnit* pUnit, TUnitPanelHost& Host);
    // Posts the rename the name box asks for, when due.
    ~CUnitView();
    CUnitView(CUnitView const&) = delete;
    CUnitView& operator=(CUnitView const&) = delete;

    CFixedWindow* GetWindow() const { return m_Window.Get(); }
    // The unit the view was made for: compare it, but resolve it (GetLiveUnit) before use.
    CUnit* GetUnit() const { return m_pUnit; }
    // The unit while its identity still names it; null once it has left the game.
    CUnit* GetLiveUnit() const;
    // The window moved to its place in the list and shown (the sub-window of carried armies only when due).
    void Place(CVector2<short> Position);
    // Every value and button state refreshed; a new unit asked for, once it exists, selected for reorganising.
    void Update();

    // The buttons.
    void Disband(CGuiObject* pObject = nullptr);
    void NewUnit(CGuiObject* pObject = nullptr);
    void Deselect(CGuiObject* pObject = nullptr);
    void Disembark(CGuiObject* pObject = nullptr);
    void AssignLeader(CGuiObject* pObject = nullptr);
    void Center();

    // The text of the name box (the unit's name as the view was made, without a window).
    CString GetNameText() const;
    void SetNameText(CString const& Text);
    CID const& GetPendingUnit() const { return m_PendingUnit; }
    CLeaderAssignmentPanel* GetLeaderPanel() const { return m_pLeaderPanel.get(); }
    // The frame of "unit_morale" for an average morale against the country's maximum: 1 (none) to 101 (full).
    static int32_t MoraleFrame(float fAverage, float fMaximum);

    // The button rules, as Update applies them.
    bool CanAssignLeader() const;
    bool CanDisband() const;
    bool CanMakeNewUnit() const;

private:
    void UpdateEmbarked(CUnit* pUnit);
    void UpdateValues(CUnit* pUnit);
    void TakePendingUnit();
    void PostRename();

    CUnit* m_pUnit; // not owned
    CID m_UnitID;
    CID m_PendingUnit;
    TUnitPanelHost& m_Host; // not owned
    CViewWindow m_Window;
    CString m_NameText; // the name box of a view without a window
    std::unique_ptr<CLeaderAssignmentPanel> m_pLeaderPanel;
    CButtonObserverGlue<CUnitView> m_EmbarkedGlue;
    CButtonObserverGlue<CUnitView> m_DisbandGlue;
    CButtonObserverGlue<CUnitView> m_NewUnitGlue;
    CButtonObserverGlue<CUnitView> m_DeselectGlue;
    CButtonObserverGlue<CUnitView> m_LeaderGlue;
    CButtonObserverGlue<CUnitView> m_CenterGlue;
};

// "DefaultConfirm" asking whether the unit is to be disbanded; agreeing posts the disband order. It holds the unit by
// identity and closes unanswered once the unit is gone.
class CConfirmDisband : public CRZ5Dialog
{
public:
    static constexpr char const* DIALOG_TYPE = "DefaultConfirm";
    static constexpr char const* TITLE_KEY = "CONFIRM_DISBAND_TITLE";
    static constexpr char const* DESCRIPTION_KEY = "CONFIRM_DISBAND_DESC";

    CConfirmDisband(TUnitPanelHost& Host, CUnit* pUnit);

    void OnAccept() override;
    void OnDecline() override;
    bool IsValid() override;

    // The title and description as set, also without a window.
    CString const& GetTitleText() const { return m_Title; }
    CString const& GetDescriptionText() const { return m_Description; }

private:
    TUnitPanelHost& m_Host; // not owned
    CRef<CUnit> m_Unit;
    CString m_Title;
    CString m_Description;
};

// The unit under the identity, when the identity still names a unit and not
// some other object; null otherwise.
CUnit* ResolveUnitIdentity(CID const& Identity);
