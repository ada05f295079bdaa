// CUnitView: the small window of one selected army or fleet in the unit list.
#pragma once

#include "engine/data/id.h"
#include "views/province/viewwindow.h"

class CUnit;

// One row of the unit list: the window "unitpanel" for one selected unit. The
// unit is the game's; the view keeps its identity too, so that a unit taken
// out of the game is noticed instead of followed.
class CUnitView
{
public:
    static constexpr char const* WINDOW_TYPE = "unitpanel";
    static constexpr char const* NAME_TEXT = "unitname";

    // The window is made hidden; the owner lays the list out and shows it.
    CUnitView(CUnit* pUnit, SViewWindows const& Windows);
    CUnitView(CUnitView const&) = delete;
    CUnitView& operator=(CUnitView const&) = delete;

    CFixedWindow* GetWindow() const { return m_Window.Get(); }
    // The unit the view was made for: compare it, but resolve it (GetLiveUnit) before use.
    CUnit* GetUnit() const { return m_pUnit; }
    // The unit while its identity still names it; null once it has left the game.
    CUnit* GetLiveUnit() const;
    // Refreshes the unit's name in the window.
    void Update();

private:
    CUnit* m_pUnit; // not owned
    CID m_UnitID;
    CViewWindow m_Window;
};

// The unit under the identity, when the identity still names a unit and not
// some other object; null otherwise.
CUnit* ResolveUnitIdentity(CID const& Identity);
