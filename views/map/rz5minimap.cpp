// The minimap: the press that moves the camera and the outline of the camera's view.
#include "views/map/rz5minimap.h"

#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "views/gameui/rz5gui.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"

namespace minimap
{
std::optional<CVector2<float>> PressTarget(int32_t rx, int32_t ry, int32_t nWidth, int32_t nHeight,
                                           CVector2<float> MapSize)
{
    // A press on an edge pixel or outside the minimap gives no target.
    if (rx <= 0 || ry <= 0 || rx >= nWidth || ry >= nHeight)
    {
        return std::nullopt;
    }
    // Column 1 maps to x 0: with a minimap 200 wide and a map 1000 wide, rx 101 gives 500.
    float const x = (MapSize.x / static_cast<float>(nWidth)) * static_cast<float>(rx - 1);
    // The camera's y is world z, up from the south edge: the minimap's top row is the map's north edge.
    float const y = (MapSize.y / static_cast<float>(nHeight)) * static_cast<float>(nHeight - (ry - 1));
    // With a minimap 100 high and a map 700 high, ry 1 gives 700 and ry 99 gives 14.
    return CVector2<float>(x, y);
}

SViewRectangle ViewRectangle(CVector2<float> CameraPosition, CVector2<float> MapSize, CVector2<short> Size,
                             CVector2<float> ScreenPosition, int32_t nCullingWidth, int32_t nCullingHeight)
{
    float const fx = CameraPosition.x / MapSize.x;
    float const fy = CameraPosition.y / MapSize.y;
    float const w = static_cast<float>(Size.x);
    float const h = static_cast<float>(Size.y);
    float const cx = fx * w + ScreenPosition.x;
    // Screen y grows downward while map y grows north, which is why h minus is used; a camera
    // halfway up the map lands mid-sprite.
    float const cy = h - fy * h + ScreenPosition.y;
    // The culling extents are taken as minimap pixels as they stand.
    float const hw = 0.1f * static_cast<float>(nCullingWidth) * 0.4f;
    float const hh = 0.1f * static_cast<float>(nCullingHeight) * 0.4f;
    SViewRectangle Rectangle;
    // A culling width of 211 gives a half-width of 8.44; around a centre of 110 this is left 101
    // and right 118 after truncation.
    Rectangle.nLeft = static_cast<int32_t>(cx - hw);
    Rectangle.nRight = static_cast<int32_t>(cx + hw);
    Rectangle.nTop = static_cast<int32_t>(cy - hh);
    Rectangle.nBottom = static_cast<int32_t>(cy + hh);
    return Rectangle;
}
} // namespace minimap

namespace
{
CVector2<int> ScreenOf(CGraphicsObject const& Graphics)
{
    CPoint<int> const Resolution = Graphics.GetResolution();
    return CVector2<int>(Resolution.x, Resolution.y);
}
} // namespace

CRZ5Minimap::CRZ5Minimap(CRZIconType& Type, CGraphicsObject& Graphics, CRZ5Gui& Gui, CGraphicsSet& Set)
    : CRZIcon(&Type, Graphics, Gui, Type.GetSpriteName(), &Set,
              CVector3<float>(static_cast<float>(Type.GetPosition().x), static_cast<float>(Type.GetPosition().y), 0.0f),
              true, nullptr, 1.0f, Type.GetOrientation(), ScreenOf(Graphics)),
      m_pGraphics(&Graphics)
{
    // A 1-pixel line object for the view outline; if creation fails, Update draws nothing.
    m_pOutline = Graphics.Create2dLineObject(nullptr);
    if (m_pOutline != nullptr)
    {
        m_pOutline->SetWidth(1.0f);
        m_pOutline->Activate();
    }
    // When a graphical map already exists, the view starts from its camera and size; otherwise
    // presses and outlines do nothing until SetView is called.
    if (CRZ5GraphicalMap* const pMap = CRZ5GraphicalMap::_pRZ5GraphicalMap)
    {
        SetView(pMap->GetRZ5Camera(),
                CVector2<float>(static_cast<float>(pMap->GetWidth()), static_cast<float>(pMap->GetHeight())));
    }
}

CRZ5Minimap::~CRZ5Minimap()
{
    if (m_pOutline != nullptr)
    {
        // The outline is deleted through the graphics object that made it.
        m_pGraphics->Delete2dObject(m_pOutline, false);
    }
}

void CRZ5Minimap::SetView(CRZ5Camera* pCamera, CVector2<float> MapSize)
{
    m_pCamera = pCamera;
    m_MapSize = MapSize;
    // Clearing the record forces the next Update to rebuild the outline for the new camera or map.
    m_bRecorded = false;
}

bool CRZ5Minimap::ProcessInput(CInputEvent& Event, CMouse* /*pMouse*/)
{
    // Anything other than a left-button press over the minimap, with a mouse, camera and sprite
    // present, is left untouched; the return then reports whether an earlier handler took it.
    if (Event.GetType() != CInputEvent::MOUSE_EVENT || !IsMouseOver() ||
        Event.GetMouseType() != CInputEvent::MOUSE_BUTTON_PRESSED ||
        Event.GetMouseButton() != CInputEvent::MOUSE_BUTTON_LEFT || Event.GetMouse() == nullptr ||
        m_pCamera == nullptr || GetSprite() == nullptr)
    {
        return Event.IsTaken();
    }
    CPoint<int> const Pointer = Event.GetMouse()->GetAbsPos();
    CVector2<float> const Screen = GetSprite()->GetScreenPosition();
    // The pointer is measured from the sprite's top-left corner.
    int32_t const rx = Pointer.x - static_cast<int32_t>(Screen.x);
    int32_t const ry = Pointer.y - static_cast<int32_t>(Screen.y);
    CVector2<short> const Size = GetSize();
    std::optional<CVector2<float>> const Target = minimap::PressTarget(rx, ry, Size.x, Size.y, m_MapSize);
    if (Target)
    {
        // Only the 2D position moves; the camera's height is kept.
        m_pCamera->Set2dPosition(*Target);
        Event.Take();
    }
    return Event.IsTaken();
}

void CRZ5Minimap::Update(CMouse* /*pMouse*/)
{
    if (m_pCamera == nullptr || m_pOutline == nullptr || GetSprite() == nullptr)
    {
        return;
    }
    CVector2<float> const Position = m_pCamera->Get2dPosition();
    float const fHeight = m_pCamera->GetHeight();
    CVector2<float> const Screen = GetSprite()->GetScreenPosition();
    // The outline is rebuilt only when the camera's position or height, or the sprite's screen
    // position, has changed since the last build.
    if (m_bRecorded && Position.x == m_LastCameraPosition.x && Position.y == m_LastCameraPosition.y &&
        fHeight == m_fLastCameraHeight && Screen.x == m_LastScreenPosition.x && Screen.y == m_LastScreenPosition.y)
    {
        return;
    }
    m_bRecorded = true;
    m_LastCameraPosition = Position;
    m_fLastCameraHeight = fHeight;
    m_LastScreenPosition = Screen;
    m_pOutline->RemovePoints();
    minimap::SViewRectangle const Box = minimap::ViewRectangle(Position, m_MapSize, GetSize(), Screen,
                                                               m_pCamera->GetCullingWidth(),
                                                               m_pCamera->GetCullingHeight());
    // Five points, with the first repeated at the end, close the rectangle: left top, left bottom,
    // right bottom, right top.
    m_pOutline->AddPoint(Box.nLeft, Box.nTop);
    m_pOutline->AddPoint(Box.nLeft, Box.nBottom);
    m_pOutline->AddPoint(Box.nRight, Box.nBottom);
    m_pOutline->AddPoint(Box.nRight, Box.nTop);
    m_pOutline->AddPoint(Box.nLeft, Box.nTop);
}
