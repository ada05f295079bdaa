// CRZ5Camera: the world map's camera; it moves only up and down while a 2D map position scrolls and wraps.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "graphics/render/camera.h"

class CGraphicsObject;
class CInputEvent;
class CKeyBoard;
class CMouse;

// The camera stays above the origin looking forward and down; the province
// manager places everything relative to the 2D position. The culling width and
// height give the area around the camera that is drawn.
class CRZ5Camera
{
public:
    static constexpr float FIELD_OF_VIEW = 0.785f;
    static constexpr float NEAR_PLANE = 8.0f;
    static constexpr float FAR_PLANE = 250.0f;
    static constexpr float START_HEIGHT = 110.0f;
    static constexpr int32_t MIN_HEIGHT = 20;
    static constexpr int32_t MAX_HEIGHT = 200;
    static constexpr float TARGET_Y = -8.0f;
    static constexpr float TARGET_Z = 30.0f;
    // The 2D position's y (world z, up from the map's south edge) stays above 0 and below this.
    static constexpr float MAX_MAP_Y = 700.0f;
    static constexpr int32_t EDGE_PIXELS = 6;
    static constexpr float DEFAULT_SPEED = 50.0f;

    // The screen size from the graphics object's resolution.
    explicit CRZ5Camera(CGraphicsObject const& Graphics);
    CRZ5Camera(int32_t nScreenWidth, int32_t nScreenHeight);

    CCamera& GetCamera() { return m_Camera; }
    CCamera const& GetCamera() const { return m_Camera; }
    CVector2<float> Get2dPosition() const { return m_2dPosition; }
    float GetHeight() const { return m_fHeight; }
    int32_t GetMinHeight() const { return m_nMinHeight; }
    int32_t GetMaxHeight() const { return m_nMaxHeight; }
    int32_t GetScreenWidth() const { return m_nScreenRight; }
    int32_t GetScreenHeight() const { return m_nScreenBottom; }

    // Without limits.
    void SetHeight(float fHeight);
    void Set2dPosition(CVector2<float> const& Position) { m_2dPosition = Position; }
    // Centres on a ground point (x, world z): the camera looks at it from 20 pixels further south.
    void Set2dFocus(CVector2<float> const& Point);

    void ZoomIn();
    void ZoomOut();
    // The wheel zooms only in frames that asked for it (over the map).
    void UpdateZoom();
    void LockZoom(bool bLock);
    bool IsZoomLocked() const { return m_bZoomLocked; }
    void LockPan(bool bLock) { m_bPanLocked = bLock; }
    bool IsPanLocked() const { return m_bPanLocked; }

    int32_t GetCullingWidth() const;
    int32_t GetCullingHeight() const;

    // The settings' zoom and scroll speeds (50 each unless set).
    void SetSpeeds(float fZoomSpeed, float fScrollSpeed);

    // Scrolling by arrows and screen edges, and the requested wheel zoom.
    void Update(CKeyBoard* pKeyBoard, CMouse* pMouse, int32_t nMapWidth, CList<CInputEvent>& Events, float fElapsed);

private:
    void MoveCamera();

    CCamera m_Camera;
    CVector3<float> m_Position;
    CVector3<float> m_Target{0.0f, TARGET_Y, TARGET_Z};
    int32_t m_nScreenRight = 0;
    int32_t m_nScreenBottom = 0;
    CVector2<float> m_2dPosition{400.0f, 200.0f};
    float m_fHeight = START_HEIGHT;
    int32_t m_nMinHeight = MIN_HEIGHT;
    int32_t m_nMaxHeight = MAX_HEIGHT;
    bool m_bZoomRequested = false;
    bool m_bZoomLocked = false;
    bool m_bPanLocked = false;
    float m_fAspect = 1.0f;
    float m_fZoomSpeed = DEFAULT_SPEED;
    float m_fScrollSpeed = DEFAULT_SPEED;
};
