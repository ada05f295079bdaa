// The game's interface root: the engine's root with the game's dialog window type and the creators of the minimap and popup dialogs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "graphics/gui/gui.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/gui/window.h"

class CGraphicsSet;
class CRZ5DialogGuiType;
class CRZ5Minimap;
class CRZIcon;

// A popup dialog: a fixed window made from an "rz5dialogtype" block, with the country shields of its type. A press
// anywhere on its background brings it and its shields to the front.
class CRZ5DialogGui : public CFixedWindow
{
public:
    CRZ5DialogGui(CRZ5DialogGuiType& Type, CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet,
                  CVector2<int> ParentArea, C2dObject* pParent);
    ~CRZ5DialogGui() override;
    char const* GetKindName() const override { return "rz5dialog"; }

    // The window, then every shield in the type's order.
    void Show() override;
    void Hide() override;
    void MoveToFront() const override;
    void KillWindow() override;
    void KillObject() override { KillWindow(); }

    // A wheel turned over the shown window hands its notches (away from the reader positive) to the handler, which the
    // window's dialog sets; without one the wheel passes on.
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    void SetWheelHandler(std::function<void(int32_t)> Handler) { m_OnWheel = std::move(Handler); }
    // The shield of the name; null when the type has none.
    CRZIcon* GetShield(CString const& Name) const;
    std::vector<CString> const& GetShieldNames() const { return m_ShieldNames; }

private:
    void RaiseOnPress();

    std::vector<CString> m_ShieldNames;
    std::vector<CRZIcon*> m_Shields; // the root's, in name order; killed with the window
    CButtonObserverGlue<CRZ5DialogGui> m_FrontGlue;
    std::function<void(int32_t)> m_OnWheel;
};

// Read from an "rz5dialogtype" block, which takes every key of a window type and any number of "shieldtype" blocks
// (each an "iconType" block naming a country shield of the window).
class CRZ5DialogGuiType : public CWindowType
{
public:
    // More shields than this in one type are logged and passed over.
    static constexpr int32_t MAX_SHIELDS = 16;

    CRZ5DialogGuiType(CGraphicsObject& Graphics, CGui& Gui) : CWindowType(Graphics, Gui), m_pGui(&Gui) {}
    char const* GetClassName() const override { return "rz5dialogtype"; }

    void ReadMember(CReader& Reader, int nKey) override;

    // A new hidden dialog in the parent window's area (the screen without
    // one), hung from the parent's origin, with its shields; the caller registers it.
    CRZ5DialogGui* Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet, TWindow* pParent);
    // The shield of the name under the parent, placed in the dialog's size and registered with the root; null
    // (logged) when the type has no such shield.
    CRZIcon* CreateShield(CString const& Name, C2dObject* pParent, CGraphicsSet* pSet);

    std::vector<CString> const& GetShieldNames() const { return m_ShieldNames; }

private:
    void ReadShield(CReader& Reader);

    CGui* m_pGui;
    std::vector<CString> m_ShieldNames;
};

class CRZ5Gui : public CGui
{
public:
    static constexpr char const* RZ5_DIALOG_TYPE = "rz5dialogtype";

    CRZ5Gui(CGraphicsObject& Graphics, CGUISettings& Settings) : CGui(Graphics, Settings) {}

    // "rz5dialogtype" makes the game's dialog type; every other keyword is the engine root's.
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override;
    using CFactory::Create;

    // The minimap of an icon type, first in the input order. A name of no
    // icon type makes nothing: logged once per name, null answered.
    CRZ5Minimap* CreateRZ5MinimapIcon(CString const& Name, CGraphicsSet& Set);
    // A hidden dialog of an "rz5dialogtype" type, first in the input order (in front of every object made before);
    // null (logged once per name) without one, also for a name of another class of type.
    CRZ5DialogGui* CreateRZ5Dialog(CString const& Name, CGraphicsSet& Set);
    // Logs once per dialog type and widget that the type lacks a widget its dialog needs.
    void ReportMissingDialogWidget(CString const& Type, char const* pWidget);

private:
    template<class T>
    T* FindGameType(CString const& Name);

    std::vector<CString> m_ReportedDialogWidgets;
};
