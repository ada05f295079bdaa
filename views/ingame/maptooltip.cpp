// The floating tooltip of the in-game screen: what it says for the thing under the mouse and where it stands.
#include "views/ingame/maptooltip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/internationalizedtext.h"
#include "game/map/provincetemplate.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"

namespace
{
constexpr char TOOLTIP_NO_TERRAIN[] = "PTI";
constexpr char TOOLTIP_NO_TERRAIN_DESCRIPTION[] = "PTI_DESC";
constexpr char TOOLTIP_TERRA_INCOGNITA[] = "TERRA_INCOGNITA";

// A screen coordinate in the tooltip's 16 bits, kept at their limits.
short ScreenCoordinate(int64_t nValue)
{
    return static_cast<short>(std::clamp<int64_t>(nValue, std::numeric_limits<short>::min(),
                                                  std::numeric_limits<short>::max()));
}

CVector2<short> ScreenPoint(int64_t nX, int64_t nY)
{
    return CVector2<short>(ScreenCoordinate(nX), ScreenCoordinate(nY));
}

// Float to whole pixels; what is not a number counts as 0.
int64_t WholePixels(float fValue)
{
    if (std::isnan(fValue))
    {
        return 0;
    }
    double const fClamped = std::clamp<double>(fValue, -1.0e9, 1.0e9);
    return static_cast<int64_t>(fClamped);
}

CVector2<short> MousePoint(CVector2<float> const& Mouse)
{
    return ScreenPoint(WholePixels(Mouse.x), WholePixels(Mouse.y));
}
} // namespace

CToolTip CMapTooltip::GetCurrentTooltip()
{
    // 1. The mouse, and nothing to say yet.
    CVector2<float> const Mouse = m_Host.GetMouseScreenPosition();
    // 2. Over the interface.
    if (CGuiObject* const pObject = m_Host.GetGuiObjectUnderMouse(); pObject != nullptr)
    {
        return InterfaceTooltip(pObject, Mouse);
    }
    // 3. The tutorial's first chapters keep the map quiet.
    if (InQuietTutorialChapter())
    {
        return CToolTip();
    }
    // 4. What the map has under the mouse.
    bool bNoUsableTerrain = false;
    CSelectable* const pSelectable = m_Host.GetSelectableUnderMouse(Mouse, bNoUsableTerrain);
    // 5. Map tooltips end just above their anchor.
    CToolTip Tooltip;
    Tooltip.m_Position = MapAnchor(Mouse);
    Tooltip.m_bBelow = false;
    if (pSelectable != nullptr)
    {
        // 6. The selectable's own tooltip for the province under the mouse.
        CProvinceTemplate const* const pTemplate = m_Host.GetProvinceTemplateUnderMouse();
        CProvince* const pProvince = pTemplate != nullptr ? ProvinceOfCurrentGame(pTemplate->GetID()) : nullptr;
        CToolTip const Own = pSelectable->GetTooltip(pProvince);
        Tooltip.m_MainText = Own.m_MainText;
        Tooltip.m_SecondText = Own.m_SecondText;
        m_LastTooltip = Tooltip;
        m_pLastSelectable = pSelectable;
        m_pLastGuiObject = nullptr;
        return Tooltip;
    }
    if (bNoUsableTerrain)
    {
        // 7. Land nobody can enter.
        Tooltip.m_MainText = KeyString(TOOLTIP_NO_TERRAIN);
        Tooltip.m_SecondText = KeyString(TOOLTIP_NO_TERRAIN_DESCRIPTION);
        return Tooltip;
    }
    // 8. An undiscovered province, or nothing of the map.
    Tooltip.m_MainText = KeyString(TOOLTIP_TERRA_INCOGNITA);
    return Tooltip;
}

CToolTip CMapTooltip::InterfaceTooltip(CGuiObject* pObject, CVector2<float> const& Mouse)
{
    if (m_Host.HasProvinceView() && m_Host.IsMouseOverCityBuilding())
    {
        CToolTip Tooltip = m_Host.GetCityViewToolTip();
        CVector2<short> Top;
        Tooltip.m_Position = ProvincePanelTop(Top) ? Top : MousePoint(Mouse);
        Tooltip.m_bBelow = true;
        return Tooltip;
    }
    CToolTip const Tooltip = m_Host.GetInterfaceToolTipOf(pObject);
    m_LastTooltip = Tooltip;
    m_pLastGuiObject = pObject;
    m_pLastSelectable = nullptr;
    return Tooltip;
}

bool CMapTooltip::InQuietTutorialChapter() const
{
    if (!m_Host.InTutorial())
    {
        return false;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    int32_t const nChapter = pGame != nullptr ? pGame->GetTutorialChapter() : 0;
    return nChapter >= FIRST_QUIET_CHAPTER && nChapter <= LAST_QUIET_CHAPTER;
}

bool CMapTooltip::ProvincePanelTop(CVector2<short>& Anchor) const
{
    CVector2<short> Position;
    CVector2<short> Size;
    if (!m_Host.GetProvincePanelBackground(Position, Size))
    {
        return false;
    }
    Anchor = ScreenPoint(static_cast<int64_t>(Position.x) + Size.x / 2, Position.y);
    return true;
}

CVector2<short> CMapTooltip::MapAnchor(CVector2<float> const& Mouse) const
{
    CVector2<short> Anchor;
    if (m_Host.HasProvinceView() && m_Host.IsProvinceViewShown() && ProvincePanelTop(Anchor))
    {
        return Anchor;
    }
    CVector2<short> Minimap;
    if (m_Host.GetMinimapScreenPosition(Minimap))
    {
        return ScreenPoint(static_cast<int64_t>(Minimap.x) - MINIMAP_OFFSET_X,
                           static_cast<int64_t>(Minimap.y) - MINIMAP_OFFSET_Y);
    }
    return MousePoint(Mouse);
}
