// CCombatView and CSiegeView: the battle window and the siege window of a fight the player's selected units take part in.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/gui/tooltip.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/viewwindow.h"

class CCombat;
class CCombatant;
class CFixedWindow;
class CGuiObject;
class CRZIcon;
class CSession;
class CStandardlistbox;

// What the fight windows ask of the screen that owns them: deselecting every unit (a closed window) and the session
// an assault is posted to. Either may be empty (tests of the bookkeeping): nothing happens then.
struct SFightHost
{
    std::function<void()> m_DeselectAll;
    std::function<CSession*()> m_GetSession;
};

// The window "combat" for one battle. It holds the battle weakly: a window never keeps a finished battle alive for
// the game, and a battle that is over is not read.
class CCombatView
{
public:
    static constexpr char const* WINDOW_TYPE = "combat";
    static constexpr char const* SCOPE = "combat_view";
    static constexpr int32_t LINE_SLOTS = 30;
    static constexpr char const* LAND_LOOP = "battle_background";
    static constexpr char const* NAVAL_LOOP = "battle_background_naval";

    CCombatView(std::shared_ptr<CCombat> const& pCombat, SViewWindows const& Windows, SFightHost Host = SFightHost());
    ~CCombatView();
    CCombatView(CCombatView const&) = delete;
    CCombatView& operator=(CCombatView const&) = delete;

    CFixedWindow* GetWindow() const { return m_Window.Get(); }
    // The battle the view was opened for, for comparing only (it may be over).
    CCombat const* GetCombat() const { return m_pCombat; }
    // The battle while it goes on; empty once it is over.
    std::shared_ptr<CCombat> GetLiveCombat() const { return m_Combat.lock(); }
    // The frame's refresh, event sounds, and the deselection one frame after a close.
    void Update();
    void Close() { m_bClosed = true; }
    bool IsClosed() const { return m_bClosed; }
    // The tooltip of one of the window's widgets.
    CToolTip GetTooltip(CGuiObject const* pObject) const;

    // A side's morale bar frame: trunc(A x 100 / M) with M raised to A, never below 1.
    static int32_t MoraleFrame(float fAverage, float fMaximum);
    // A regiment marker's opacity: strength x 0.8 + 0.2.
    static float MarkerAlpha(CFixedPoint strength);
    // The event sound of a draw r (0 to 49): "battle_event_" + kind + (r + 1) for r below 5, else empty.
    static CString EventSoundName(int32_t nDraw, bool bNaval, int32_t nPhase);

    // What the last refresh showed on a side (0 attacker, 1 defender).
    struct SMarker
    {
        CRZIcon* m_pIcon = nullptr; // the side window's
        CColor m_Colour{1.0f, 1.0f, 1.0f, 0.2f};
        CString m_Scope;
    };
    struct SSide
    {
        int32_t m_nMoraleFrame = 0;
        int32_t m_nShield = 0;
        std::array<SMarker, LINE_SLOTS> m_Front;
        std::array<SMarker, LINE_SLOTS> m_Back;
        std::vector<CID> m_Ships; // the ships the rows were made for, in row order
    };
    SSide const& GetSide(int32_t nSide) const { return m_Sides[nSide != 0 ? 1 : 0]; }
    float GetMaxMorale() const;
    CStandardlistbox* GetShipList(bool bAttacker) const;

private:
    bool IsNaval() const;
    CFixedWindow* SideWindow(bool bAttacker) const;
    void AddRegimentMarkers(bool bAttacker);
    void UpdateValues();
    void UpdateCombatSide(CCombatant const& Side, bool bAttacker);
    void PopulateNaval();
    void UpdateNaval();
    void PlayEventSound();

    CCombat const* m_pCombat; // compared, never followed
    std::weak_ptr<CCombat> m_Combat;
    SFightHost m_Host;
    SViewWindows m_Windows;
    CViewWindow m_Window;
    std::array<SSide, 2> m_Sides;
    CSimpleRandom m_Random; // the view's own: sound choices never draw the game's generator
    int m_nEventSound = -1;
    CButtonObserverGlue<CCombatView> m_CloseGlue;
    bool m_bClosed = false;
    bool m_bNaval = false;
};

// The window "siege" for one siege.
class CSiegeView
{
public:
    static constexpr char const* WINDOW_TYPE = "siege";
    static constexpr char const* ASSAULT_BUTTON = "assault_button";

    CSiegeView(std::shared_ptr<CCombat> const& pSiege, SViewWindows const& Windows, SFightHost Host = SFightHost());
    ~CSiegeView();
    CSiegeView(CSiegeView const&) = delete;
    CSiegeView& operator=(CSiegeView const&) = delete;

    CFixedWindow* GetWindow() const { return m_Window.Get(); }
    CCombat const* GetSiege() const { return m_pSiege; }
    std::shared_ptr<CCombat> GetLiveSiege() const { return m_Siege.lock(); }
    // False when the siege is over: gone, no longer its province's siege, without besiegers, or closed the frame
    // before.
    bool Update();
    void Close() { m_bClosed = true; }
    // Posts the assault of the siege's first attacking unit; nothing without one.
    void Assault();
    float GetMaxMorale() const;

    // The bars' frames: the attackers' trunc(A x 100 / M) with M raised to A, the defenders' trunc(D / M x 100)
    // clamped to 0 to 100.
    static int32_t AttackerMoraleFrame(float fAverage, float fMaximum);
    static int32_t DefenderMoraleFrame(float fDefender, float fMaximum);
    // The progress picture: the result + 1, at most 8.
    static int32_t TownFrame(int32_t nResult) { return nResult + 1 < 8 ? nResult + 1 : 8; }
    // Whether the assault button is enabled.
    struct SAssaultCase
    {
        bool m_bAssault = false;
        float m_fInfantry = 0.0f;
        bool m_bPlayerControls = false;
        bool m_bPlayerLeads = false;
        float m_fMorale = 0.0f;
    };
    static bool CanAssault(SAssaultCase const& Case);
    // The event sound of a draw x (1 to 50): during an assault by the table of cannons, sword hits and muskets
    // (none for 50); outside one a cannon for x up to 4.
    static CString EventSoundName(int32_t nDraw, bool bAssault);

    bool IsAssaultEnabled() const { return m_bAssaultEnabled; }
    int32_t GetTownFrame() const { return m_nTownFrame; }
    int32_t GetAttackerMoraleFrame() const { return m_nAttackerMorale; }
    int32_t GetDefenderMoraleFrame() const { return m_nDefenderMorale; }

private:
    void UpdateValues();
    void PlaySounds(bool bAssault);

    CCombat const* m_pSiege; // compared, never followed
    std::weak_ptr<CCombat> m_Siege;
    SFightHost m_Host;
    CViewWindow m_Window;
    CSimpleRandom m_Random; // the view's own: sound choices never draw the game's generator
    int m_nEventSound = -1;
    CButtonObserverGlue<CSiegeView> m_AssaultGlue;
    CButtonObserverGlue<CSiegeView> m_CloseGlue;
    bool m_bClosed = false;
    bool m_bAssaultEnabled = false;
    int32_t m_nTownFrame = 0;
    int32_t m_nAttackerMorale = 0;
    int32_t m_nDefenderMorale = 0;
};
