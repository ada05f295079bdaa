// The game's interface root: the engine's root with the game's dialog window type and the creators of the minimap and popup dialogs.
#pragma once

#include <memory>

#include "graphics/gui/gui.h"
#include "graphics/gui/window.h"

class CGraphicsSet;
class CRZ5Minimap;

// A popup dialog: a fixed window made from an "rz5dialogtype" block.
class CRZ5DialogGui : public CFixedWindow
{
public:
    CRZ5DialogGui(CWindowType& Type, CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet, CVector2<int> ParentArea,
                  C2dObject* pParent);
    char const* GetKindName() const override { return "rz5dialog"; }
};

// Read from an "rz5dialogtype" block, which takes every key of a window type.
class CRZ5DialogGuiType : public CWindowType
{
public:
    CRZ5DialogGuiType(CGraphicsObject& Graphics, CGui& Gui) : CWindowType(Graphics, Gui) {}
    char const* GetClassName() const override { return "rz5dialogtype"; }

    // A new hidden dialog in the parent window's area (the screen without
    // one), hung from the parent's origin; the caller registers it.
    CRZ5DialogGui* Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet, TWindow* pParent);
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
    // A hidden dialog of an "rz5dialogtype" type, first in the input order;
    // null (logged once per name) without one.
    CRZ5DialogGui* CreateRZ5Dialog(CString const& Name, CGraphicsSet& Set);

private:
    template<class T>
    T* FindGameType(CString const& Name);
};
