// The floating tooltip of the in-game screen: what it says for the thing under the mouse and where it stands.
#include "views/ingame/maptooltip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/internationalizedtext.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/textbox.h"
#include "game/map/provincetemplate.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"
#include "views/gameui/screenplacement.h"

namespace
{
// Text keys passed to KeyString: the first two give the main and second text for a map pixel
// without usable terrain, the third is the only text for everything else of the map.
constexpr char TOOLTIP_NO_TERRAIN[] = "PTI";
constexpr char TOOLTIP_NO_TERRAIN_DESCRIPTION[] = "PTI_DESC";
constexpr char TOOLTIP_TERRA_INCOGNITA[] = "TERRA_INCOGNITA";

// A screen coordinate in the tooltip's 16 bits, kept at their limits.
short ScreenCoordinate(int64_t nValue)
{
    // Clamping before the narrowing cast keeps large values at the edge instead of wrapping: 40000
    // becomes 32767 and -40000 becomes -32768.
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
    // The check is needed because std::clamp passes NaN through, and converting NaN to an integer
    // is undefined.
    if (std::isnan(fValue))
    {
        return 0;
    }
    // The ±1e9 bounds keep the cast inside int64 range, infinities included. The cast truncates
    // toward zero, so 12.7 gives 12 and -0.5 gives 0; ScreenCoordinate then narrows the result
    // again.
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
        // This returns before the tutorial check, so interface tooltips still show during the
        // quiet chapters.
        return InterfaceTooltip(pObject, Mouse);
    }
    // 3. The tutorial's first chapters keep the map quiet.
    if (InQuietTutorialChapter())
    {
        return CToolTip();
    }
    // 4. What the map has under the mouse.
    bool bNoUsableTerrain = false;
    // The flag matters only when no selectable is found; a selectable wins over it.
    CSelectable* const pSelectable = m_Host.GetSelectableUnderMouse(Mouse, bNoUsableTerrain);
    // 5. Map tooltips end just above their anchor.
    CToolTip Tooltip;
    // The anchor is worked out before the content. With m_bBelow false, Place lifts the box by its
    // own height so that its bottom edge rests on the anchor.
    Tooltip.m_Position = MapAnchor(Mouse);
    Tooltip.m_bBelow = false;
    if (pSelectable != nullptr)
    {
        // 6. The selectable's own tooltip for the province under the mouse.
        CProvinceTemplate const* const pTemplate = m_Host.GetProvinceTemplateUnderMouse();
        // The province is looked up in the current game by the template's ID. Without a template,
        // the selectable is asked with a null province.
        CProvince* const pProvince = pTemplate != nullptr ? ProvinceOfCurrentGame(pTemplate->GetID()) : nullptr;
        CToolTip const Own = pSelectable->GetTooltip(pProvince);
        // Only the two texts are taken from the selectable's tooltip; its position and placement
        // are replaced by the map anchor.
        Tooltip.m_MainText = Own.m_MainText;
        Tooltip.m_SecondText = Own.m_SecondText;
        // Only this branch and the plain interface branch record the last tooltip. The no-terrain
        // and terra incognita results leave the previous record in place.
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
        // With m_bBelow true, the box's top-left corner sits at the panel's top centre and the box
        // hangs downward.
        Tooltip.m_Position = ProvincePanelTop(Top) ? Top : MousePoint(Mouse);
        Tooltip.m_bBelow = true;
        return Tooltip;
    }
    // The interface's tooltip is returned as it is, with its own position and placement.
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
    // Without a game state the chapter counts as 0, which lies outside the quiet range, so map
    // tooltips show.
    int32_t const nChapter = pGame != nullptr ? pGame->GetTutorialChapter() : 0;
    // Both ends are inclusive, so chapters 1 to 5 are quiet.
    return nChapter >= FIRST_QUIET_CHAPTER && nChapter <= LAST_QUIET_CHAPTER;
}

bool CMapTooltip::ProvincePanelTop(CVector2<short>& Anchor) const
{
    CVector2<short> Position;
    CVector2<short> Size;
    // On failure, Anchor is left untouched.
    if (!m_Host.GetProvincePanelBackground(Position, Size))
    {
        return false;
    }
    // The sum is formed in int64 so it cannot overflow a short before clamping. For example,
    // position (100,300) and size (401,200) give (300,300), because 401/2 is 200.
    Anchor = ScreenPoint(static_cast<int64_t>(Position.x) + Size.x / 2, Position.y);
    return true;
}

CVector2<short> CMapTooltip::MapAnchor(CVector2<float> const& Mouse) const
{
    CVector2<short> Anchor;
    // The province panel is used only while it is shown; a panel that exists but is hidden falls
    // through to the minimap.
    if (m_Host.HasProvinceView() && m_Host.IsProvinceViewShown() && ProvincePanelTop(Anchor))
    {
        return Anchor;
    }
    CVector2<short> Minimap;
    if (m_Host.GetMinimapScreenPosition(Minimap))
    {
        // For example, a minimap at (500,700) puts the anchor at (440,680).
        return ScreenPoint(static_cast<int64_t>(Minimap.x) - MINIMAP_OFFSET_X,
                           static_cast<int64_t>(Minimap.y) - MINIMAP_OFFSET_Y);
    }
    return MousePoint(Mouse);
}

void CTooltipDisplay::SetBox(CTextBox* pBox)
{
    m_pBox = pBox;
    // Clearing the stored text makes the next Show lay out the new box even when the text is
    // unchanged.
    m_ShownText.clear();
}

void CTooltipDisplay::Show(CToolTip const& Tooltip, CVector2<float> const& Mouse, double fNow,
                           CPoint<int> const& Screen)
{
    if (m_pBox == nullptr)
    {
        return;
    }
    // The comparison is exact, so any change in the float position restarts the rest timer. The
    // initial (-1,-1) makes the first real mouse position start the timer.
    if (Mouse.x != m_Mouse.x || Mouse.y != m_Mouse.y)
    {
        m_fRestStart = fNow;
        m_Mouse = Mouse;
    }
    // The comparison is strict, so a rest of exactly REST_SECONDS does not yet add the second
    // text.
    std::string const Text = ComposeText(Tooltip, fNow - m_fRestStart > REST_SECONDS);
    // The text is laid out only when it changes; the position below is still updated every frame.
    if (Text != m_ShownText)
    {
        m_ShownText = Text;
        if (Text.empty())
        {
            m_pBox->Hide();
        }
        else
        {
            // For example, a maximum width of 300 with a border of 8 wraps at 300 - 3*8 = 276.
            int32_t const nWrapWidth = m_pBox->GetMaxWidth() - BORDERS_OFF_WIDTH * m_pBox->GetBorder().x;
            m_pBox->ChangeStringWrapped(CString(Text.c_str()), nWrapWidth, HEIGHT_LIMIT);
            m_pBox->Show();
            if (CGui* const pGui = m_pBox->GetGui(); pGui != nullptr)
            {
                pGui->MoveToFront(m_pBox);
            }
            m_pBox->MoveToFront();
        }
    }
    // The box draws no more of a text than the height limit, whatever the text needs.
    CVector2<short> const Size = m_pBox->GetSize();
    // For example, a box 2500 high is placed as if it were 2000 high.
    m_ShownSize = CPoint<int>(Size.x, std::min<int>(Size.y, HEIGHT_LIMIT));
    CPoint<int> const At = Place(Tooltip, m_ShownSize, Screen);
    m_pBox->MoveTo(ScreenPoint(At.x, At.y));
}

std::string CTooltipDisplay::ComposeText(CToolTip const& Tooltip, bool bRested)
{
    std::string Text = Tooltip.m_MainText.GetCharPtr();
    // The second text is appended only after a rest and only when it is non-empty; the main text
    // is always kept, even when it is empty.
    if (bRested && !Tooltip.m_SecondText.IsEmpty())
    {
        Text += SEPARATOR;
        Text += Tooltip.m_SecondText.GetCharPtr();
    }
    return Text;
}

CPoint<int> CTooltipDisplay::Place(CToolTip const& Tooltip, CPoint<int> const& BoxSize, CPoint<int> const& Screen)
{
    CPoint<int> At(Tooltip.m_Position.x, Tooltip.m_Position.y);
    if (!Tooltip.m_bBelow)
    {
        // For example, an anchor at y 680 with a box 100 high starts the box at y 580.
        At.y -= BoxSize.y;
    }
    // If either screen dimension is zero or negative, the box stays at its computed position.
    if (Screen.x <= 0 || Screen.y <= 0)
    {
        return At;
    }
    return screenplacement::KeepInside(At, BoxSize, Screen);
}
