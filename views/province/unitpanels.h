// The panels beside the unit list: CSingleUnitPanel for a lone selected unit, CReorgPanel for two units that trade regiments or ships.
#pragma once

#include <functional>

#include "engine/data/id.h"
#include "views/province/viewwindow.h"

class CSession;
class CUnit;

// The window "single_unitpanel": the details of the one selected unit.
class CSingleUnitPanel
{
public:
    static constexpr char const* WINDOW_TYPE = "single_unitpanel";
    static constexpr char const* NAME_TEXT = "unitname";

    explicit CSingleUnitPanel(SViewWindows const& Windows);

    void SetUnit(CUnit* pUnit);
    // The unit set last while it is still in the game; null otherwise.
    CUnit* GetUnit() const;
    void Show();
    void Hide();
    bool IsShown() const { return m_bShown; }
    // Refreshes the unit's name.
    void Update();
    CFixedWindow* GetWindow() const { return m_Window.Get(); }

private:
    CUnit* m_pUnit = nullptr; // not owned
    CID m_UnitID;
    bool m_bShown = false;
    CViewWindow m_Window;
};

// The window "reorg_window" for two units of one province.
class CReorgPanel
{
public:
    static constexpr char const* WINDOW_TYPE = "reorg_window";

    // Where disband orders go; a source that gives null (or none) posts nothing.
    using CSessionSource = std::function<CSession*()>;

    CReorgPanel(CSessionSource Session, SViewWindows const& Windows);

    void SetUnits(CUnit* pFirst, CUnit* pSecond);
    // The units set last while they are still in the game; null otherwise.
    CUnit* GetFirst() const;
    CUnit* GetSecond() const;
    void Show();
    // Hides a shown panel and posts a disband order for either unit the
    // player left without regiments or ships.
    void Hide();
    bool IsShown() const { return m_bShown; }
    void MoveToFront() { m_Window.MoveToFront(); }
    // False when the two units no longer stand in one province, or either has left the game.
    bool Update();
    CFixedWindow* GetWindow() const { return m_Window.Get(); }

private:
    CSessionSource m_Session;
    CUnit* m_pFirst = nullptr;  // not owned
    CUnit* m_pSecond = nullptr; // not owned
    CID m_FirstID;
    CID m_SecondID;
    bool m_bShown = false;
    CViewWindow m_Window;
};
