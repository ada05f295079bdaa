// CCombatView and CSiegeView: the battle window and the siege window of a fight the player's selected units take part in.
#pragma once

#include <memory>

#include "engine/gui/tooltip.h"
#include "views/province/viewwindow.h"

class CCombat;
class CGuiObject;

// The window "combat" for one battle. It holds the battle weakly: a window
// never keeps a finished battle alive for the game.
class CCombatView
{
public:
    static constexpr char const* WINDOW_TYPE = "combat";
    static constexpr char const* NAME_TEXT = "combat_name";

    CCombatView(std::shared_ptr<CCombat> const& pCombat, SViewWindows const& Windows);
    CCombatView(CCombatView const&) = delete;
    CCombatView& operator=(CCombatView const&) = delete;

    CFixedWindow* GetWindow() const { return m_Window.Get(); }
    // The battle the view was opened for, for comparing only (it may be over).
    CCombat const* GetCombat() const { return m_pCombat; }
    // The battle while it goes on; empty once it is over.
    std::shared_ptr<CCombat> GetLiveCombat() const { return m_Combat.lock(); }
    // Mirrors the battle's name.
    void Update();
    // The tooltip of one of the window's widgets; the window shows none yet.
    CToolTip GetTooltip(CGuiObject const* /*pObject*/) const { return CToolTip(); }

private:
    CCombat const* m_pCombat; // compared, never followed
    std::weak_ptr<CCombat> m_Combat;
    CViewWindow m_Window;
};

// The window "siege" for one siege.
class CSiegeView
{
public:
    static constexpr char const* WINDOW_TYPE = "siege";
    static constexpr char const* NAME_TEXT = "siege_name";

    CSiegeView(std::shared_ptr<CCombat> const& pSiege, SViewWindows const& Windows);
    CSiegeView(CSiegeView const&) = delete;
    CSiegeView& operator=(CSiegeView const&) = delete;

    CFixedWindow* GetWindow() const { return m_Window.Get(); }
    CCombat const* GetSiege() const { return m_pSiege; }
    std::shared_ptr<CCombat> GetLiveSiege() const { return m_Siege.lock(); }
    // False when the siege is over: gone, no longer its province's siege, or without besiegers.
    bool Update();

private:
    CCombat const* m_pSiege; // compared, never followed
    std::weak_ptr<CCombat> m_Siege;
    CViewWindow m_Window;
};
