// The floating tooltip of the in-game screen: what it says for the thing under the mouse and where it stands.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/maths.h"
#include "game/province/selectable.h"

class CGuiObject;
class CProvinceTemplate;
class CTextBox;

// What the tooltip asks of the in-game screen: the interface, the province
// panel, the map, the minimap and the tutorial. The in-game idler answers on
// its own views; InTutorial has the idler's own name and signature, so that
// one override serves both.
class TMapTooltipHost
{
public:
    virtual ~TMapTooltipHost() = default;

    // The mouse's absolute position on the screen.
    virtual CVector2<float> GetMouseScreenPosition() const = 0;

    // The interface object under the mouse, null when there is none, and its tooltip as the interface makes it.
    virtual CGuiObject* GetGuiObjectUnderMouse() const = 0;
    virtual CToolTip GetInterfaceToolTipOf(CGuiObject* pObject) = 0;

    // The province panel: whether it was made and whether it is shown; whether a building of its city view is under
    // the mouse, and that building's tooltip; the place and size of its background "provincepanel_bg" (false when
    // the interface has none).
    virtual bool HasProvinceView() const = 0;
    virtual bool IsProvinceViewShown() const = 0;
    virtual bool IsMouseOverCityBuilding() const = 0;
    virtual CToolTip GetCityViewToolTip() = 0;
    virtual bool GetProvincePanelBackground(CVector2<short>& Position, CVector2<short>& Size) const = 0;

    // The graphical map: the selectable under the mouse, asked with an empty selection list, null for none; the flag
    // tells whether the mouse's ray met a map pixel without usable terrain (none, or a terrain whose first value is
    // 255). Then the map template of the province under the mouse in the display window, null for none.
    virtual CSelectable* GetSelectableUnderMouse(CVector2<float> const& Mouse, bool& bNoUsableTerrain) = 0;
    virtual CProvinceTemplate const* GetProvinceTemplateUnderMouse() = 0;

    // The screen position of the minimap "minimap_pic"; false when the interface has none.
    virtual bool GetMinimapScreenPosition(CVector2<short>& Position) const = 0;

    // Whether the idler runs a tutorial; its chapter is the game state's.
    virtual bool InTutorial() const = 0;
};

// The tooltip of the thing under the mouse, made once a frame; the base
// idler's UpdateTooltip places and shows it. Over the interface it is the
// interface's (a building of the city view: the city view's, at the top centre
// of the province panel); over the map it stands above the minimap, or above
// the province panel while the panel is shown: a unit's or province's own
// tooltip, the texts of land without usable terrain, or terra incognita. The
// tutorial's first five chapters show no map tooltips.
class CMapTooltip
{
public:
    // The tutorial chapters that show no map tooltips.
    static constexpr int32_t FIRST_QUIET_CHAPTER = 1;
    static constexpr int32_t LAST_QUIET_CHAPTER = 5;
    // Map tooltips stand this far left of and above the minimap.
    static constexpr int32_t MINIMAP_OFFSET_X = 60;
    static constexpr int32_t MINIMAP_OFFSET_Y = 20;

    // The host is not owned and outlives the tooltip.
    explicit CMapTooltip(TMapTooltipHost& Host) : m_Host(Host) {}

    CToolTip GetCurrentTooltip();

    // The last tooltip made for an interface object or a selectable of the map, and what it was made for (one of
    // them, the other null). Kept for the whole run; nothing of the tooltip reads them back.
    CToolTip const& GetLastTooltip() const { return m_LastTooltip; }
    CSelectable const* GetLastSelectable() const { return m_pLastSelectable; }
    CGuiObject const* GetLastGuiObject() const { return m_pLastGuiObject; }

private:
    // Over the interface: a building of the city view has the city view's tooltip at the top centre of the province
    // panel (at the mouse when the interface has no panel background); anything else its interface tooltip.
    CToolTip InterfaceTooltip(CGuiObject* pObject, CVector2<float> const& Mouse);
    bool InQuietTutorialChapter() const;
    // The top centre of the province panel's background; false when there is none.
    bool ProvincePanelTop(CVector2<short>& Anchor) const;
    // Where map tooltips stand: above the province panel while it is shown, else beside the minimap; at the mouse
    // when the interface has neither.
    CVector2<short> MapAnchor(CVector2<float> const& Mouse) const;

    TMapTooltipHost& m_Host; // not owned
    CToolTip m_LastTooltip;
    CSelectable* m_pLastSelectable = nullptr; // not owned
    CGuiObject* m_pLastGuiObject = nullptr; // not owned
};

// The floating box that shows the tooltip of the frame: the main text at once and, once the mouse has rested more
// than a second, the second text under a rule; wrapped to the box's maximum width less three borders; placed at the
// anchor (standing on it when the tooltip asks) and kept whole on the screen.
class CTooltipDisplay
{
public:
    static constexpr char SEPARATOR[] = "\n--------------\n";
    static constexpr double REST_SECONDS = 1.0;
    // The wrap width is the box's maximum width less this many borders; the text is at most this high.
    static constexpr int32_t BORDERS_OFF_WIDTH = 3;
    static constexpr int32_t HEIGHT_LIMIT = 2000;

    // The box is not owned; without one nothing shows. A new box starts empty.
    void SetBox(CTextBox* pBox);
    CTextBox* GetBox() const { return m_pBox; }
    // One frame: the tooltip for the thing under the mouse, the mouse, the clock's time in seconds and the screen's
    // size. A mouse that moved by as much as a pixel starts the rest again.
    void Show(CToolTip const& Tooltip, CVector2<float> const& Mouse, double fNow, CPoint<int> const& Screen);
    // The text the box shows last laid out.
    std::string const& GetShownText() const { return m_ShownText; }
    // The size the box was placed with.
    CPoint<int> const& GetShownSize() const { return m_ShownSize; }

    // The text to show: the main text, and after a rest the rule and the second text when there is one.
    static std::string ComposeText(CToolTip const& Tooltip, bool bRested);
    // Where a box of that size goes: at the anchor, up by its height when it stands on the anchor, then inside the
    // screen (a screen without size keeps the place).
    static CPoint<int> Place(CToolTip const& Tooltip, CPoint<int> const& BoxSize, CPoint<int> const& Screen);

private:
    CTextBox* m_pBox = nullptr; // not owned
    std::string m_ShownText;
    CPoint<int> m_ShownSize{0, 0};
    CVector2<float> m_Mouse{-1.0f, -1.0f};
    double m_fRestStart = 0.0;
};
