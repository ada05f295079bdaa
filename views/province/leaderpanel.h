// CLeaderAssignmentPanel: the window in which the player picks the leader of one army or fleet, with one
// CLeaderAssignmentEntry row per leader that may take command.
#pragma once

#include <cstdint>

#include "engine/core/reference.h"
#include "engine/data/id.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/viewwindow.h"

class CGuiObject;
class CLeader;
class CUnit;
class TUnitPanelHost;

class CLeaderAssignmentPanel
{
public:
    static constexpr char const* WINDOW_TYPE = "leader_selection_panel";
    static constexpr char const* LEADER_LIST = "leaderlist";
    static constexpr char const* BACK_BUTTON = "back_button";
    static constexpr char const* NO_LEADER_BUTTON = "noleader_button";

    // Made and shown with the owner country's leaders the unit may take; the host (not owned) outlives the panel.
    CLeaderAssignmentPanel(CUnit* pUnit, TUnitPanelHost& Host);
    ~CLeaderAssignmentPanel();
    CLeaderAssignmentPanel(CLeaderAssignmentPanel const&) = delete;
    CLeaderAssignmentPanel& operator=(CLeaderAssignmentPanel const&) = delete;

    // The buttons: back only hides; no leader posts the unit's leader taken away, then hides.
    void Back(CGuiObject* pObject = nullptr);
    void NoLeader(CGuiObject* pObject = nullptr);
    // A row's choice: the unit and the leader as they resolve now, then the window hidden; a leader that no longer
    // exists posts nothing.
    void Assign(CRef<CUnit> const& Unit, CRef<CLeader> const& Leader);

    CFixedWindow* GetWindow() const { return m_Window.Get(); }
    bool IsShown() const { return m_Window.IsShown(); }
    CID const& GetUnitID() const { return m_UnitID; }
    // The leaders listed as the panel opened, in the country's order (also without a window).
    std::vector<CRef<CLeader>> const& GetListed() const { return m_Listed; }

private:
    void Post(CUnit* pUnit, CLeader* pLeader);

    TUnitPanelHost& m_Host; // not owned
    CID m_UnitID;
    CViewWindow m_Window;
    std::vector<CRef<CLeader>> m_Listed;
    CButtonObserverGlue<CLeaderAssignmentPanel> m_BackGlue;
    CButtonObserverGlue<CLeaderAssignmentPanel> m_NoLeaderGlue;
};

// A row of "leaderlist": the leader's type, name and four ratings, and the button that puts him in command.
class CLeaderAssignmentEntry : public CStandardlistboxItem
{
public:
    static constexpr char const* WINDOW_TYPE = "leader_entry";
    static constexpr char const* ASSIGN_BUTTON = "leader_button";

    CLeaderAssignmentEntry(CLeaderAssignmentPanel& Panel, TUnitPanelHost& Host, CLeader* pLeader, CUnit* pUnit);
    ~CLeaderAssignmentEntry() override = default;

    void Assign(CGuiObject* pObject = nullptr);
    // Null once the leader is gone.
    CLeader* GetLeader() const { return m_Leader.GetPtr(); }

private:
    CRef<CLeader> m_Leader;
    CRef<CUnit> m_Unit;
    CLeaderAssignmentPanel* m_pPanel; // not owned
    CButtonObserverGlue<CLeaderAssignmentEntry> m_AssignGlue;
};
