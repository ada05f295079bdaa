// CRZ5Camera: the world map's camera; it moves only up and down while a 2D map position scrolls and wraps.
#include "views/map/rz5camera.h"

#include <algorithm>

#include "engine/app/input.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/backend.h"

namespace
{
constexpr unsigned int CAMERA_KEY_LEFT = 37;
constexpr unsigned int CAMERA_KEY_UP = 38;
constexpr unsigned int CAMERA_KEY_RIGHT = 39;
constexpr unsigned int CAMERA_KEY_DOWN = 40;

float ScreenAspect(int32_t nWidth, int32_t nHeight)
{
    // A zero or negative height yields aspect 1 instead of dividing by zero; 1024 by 768 gives
    // about 1.333.
    return nHeight > 0 ? static_cast<float>(nWidth) / static_cast<float>(nHeight) : 1.0f;
}
} // namespace

CRZ5Camera::CRZ5Camera(CGraphicsObject const& Graphics)
    : CRZ5Camera(Graphics.GetResolution().x, Graphics.GetResolution().y)
{
}

CRZ5Camera::CRZ5Camera(int32_t nScreenWidth, int32_t nScreenHeight)
    : m_Camera(false, FIELD_OF_VIEW, ScreenAspect(nScreenWidth, nScreenHeight), NEAR_PLANE, FAR_PLANE)
    , m_Position(0.0f, START_HEIGHT, 0.0f)
    , m_nScreenRight(nScreenWidth)
    , m_nScreenBottom(nScreenHeight)
    , m_fAspect(ScreenAspect(nScreenWidth, nScreenHeight))
{
    m_Camera.SetOrientation(CVector3<float>(0.0f, 0.0f, 1.0f));
    MoveCamera();
}

void CRZ5Camera::MoveCamera()
{
    // The 3D camera always sits above the origin at the current height and looks at the fixed
    // target; scrolling changes only m_2dPosition, never this position.
    m_Position = CVector3<float>(0.0f, m_fHeight, 0.0f);
    m_Camera.LookAt(m_Target);
    m_Camera.SetPosition(m_Position);
}

void CRZ5Camera::SetHeight(float fHeight)
{
    m_fHeight = fHeight;
    MoveCamera();
}

void CRZ5Camera::Set2dFocus(CVector2<float> const& Point)
{
    // The target's z is 30, so the stored y is the point's y minus 20: focusing on y 300 stores
    // 280.
    m_2dPosition = CVector2<float>(Point.x, Point.y - m_Target.z + 10.0f);
}

void CRZ5Camera::ZoomIn()
{
    // The expression reduces to a fifth of the height: 110 steps to 88, and the result never goes
    // below the minimum.
    m_fHeight -= m_fHeight / 20.0f * 20.0f * 0.2f;
    m_fHeight = std::max(m_fHeight, static_cast<float>(m_nMinHeight));
    MoveCamera();
}

void CRZ5Camera::ZoomOut()
{
    // Likewise a fifth up: 110 becomes 132, capped at the maximum.
    m_fHeight += m_fHeight / 20.0f * 20.0f * 0.2f;
    m_fHeight = std::min(m_fHeight, static_cast<float>(m_nMaxHeight));
    MoveCamera();
}

void CRZ5Camera::UpdateZoom()
{
    if (!m_bZoomLocked)
    {
        // Only a pending request lets the next Update read the wheel; while zoom is locked,
        // requests are refused.
        m_bZoomRequested = true;
    }
}

void CRZ5Camera::LockZoom(bool bLock)
{
    m_bZoomLocked = bLock;
    if (!bLock)
    {
        // Unlocking also requests a zoom for the next Update.
        m_bZoomRequested = true;
    }
}

int32_t CRZ5Camera::GetCullingHeight() const
{
    // Height as a fraction of the range, mapped onto 130 plus up to 90: height 110 over a range of
    // 180 gives 55 + 130 = 185.
    return static_cast<int32_t>(m_fHeight / static_cast<float>(m_nMaxHeight - m_nMinHeight) * 90.0f + 130.0f);
}

int32_t CRZ5Camera::GetCullingWidth() const
{
    int32_t const a = static_cast<int32_t>(m_fAspect * 78.5f);
    int32_t const b = static_cast<int32_t>(m_fAspect * 210.0f);
    // Interpolates between 78.5 and 210 times the aspect: at aspect 1.333, a is 104 and b is 280,
    // and height 110 adds 107, giving 211.
    return a + static_cast<int32_t>(m_fHeight / static_cast<float>(m_nMaxHeight - m_nMinHeight) * static_cast<float>(b - a));
}

void CRZ5Camera::SetSpeeds(float fZoomSpeed, float fScrollSpeed)
{
    m_fZoomSpeed = fZoomSpeed;
    m_fScrollSpeed = fScrollSpeed;
}

void CRZ5Camera::Update(CKeyBoard* pKeyBoard, CMouse* pMouse, int32_t nMapWidth, CList<CInputEvent>& Events, float fElapsed)
{
    // At zoom speed 50, each wheel request moves the height by 20 times 0.4, that is 8.
    float const fZoomStep = m_fZoomSpeed / 100.0f * 0.8f;
    float fStep = m_fScrollSpeed / 100.0f * fElapsed;
    // A raw step above 1 is capped at 10, otherwise multiplied by 10, then scaled by height: speed
    // 50 over 0.1 seconds gives 0.05, then 0.5, then 1.375 at height 110.
    fStep = fStep > 1.0f ? 10.0f : fStep * 10.0f;
    fStep = fStep * m_fHeight / 40.0f;

    bool const bFront = AccessPlatformBackend().IsFrontmost();
    float const fOldHeight = m_fHeight;
    CVector2<float> const OldPosition = m_2dPosition;
    float& x = m_2dPosition.x;
    float& y = m_2dPosition.y;

    if (!m_bPanLocked && bFront)
    {
        CPoint<int> const Mouse = pMouse != nullptr ? pMouse->GetAbsPos() : CPoint<int>(-1000000, -1000000);
        bool const bMouse = pMouse != nullptr;
        bool const bTop = bMouse && Mouse.y < 0 + EDGE_PIXELS;
        bool const bBottom = bMouse && Mouse.y > m_nScreenBottom - EDGE_PIXELS;
        bool const bLeft = bMouse && Mouse.x < 0 + EDGE_PIXELS;
        bool const bRight = bMouse && Mouse.x > m_nScreenRight - EDGE_PIXELS;
        auto Held = [&](unsigned int nKey) { return pKeyBoard != nullptr && pKeyBoard->IsKeyDown(nKey); };

        // Each untaken key event with an empty key text moves the position once per held arrow or
        // touched edge and is taken, so several such events in one frame give several steps.
        for (auto it = Events.GetHead(); it.IsValid(); ++it)
        {
            CInputEvent& Event = *it;
            if (Event.GetType() != CInputEvent::KEY_EVENT || !Event.GetKeyEvent().IsEmpty())
            {
                continue;
            }
            if (Held(CAMERA_KEY_UP) || bTop)
            {
                // A vertical move that would leave 0..MAX_MAP_Y is refused rather than clamped;
                // horizontal moves have no limit here because x wraps afterwards.
                if (y + fStep < MAX_MAP_Y)
                {
                    y += fStep;
                }
                Event.Take();
            }
            if (Held(CAMERA_KEY_DOWN) || bBottom)
            {
                if (y - fStep > 0.0f)
                {
                    y -= fStep;
                }
                Event.Take();
            }
            if (Held(CAMERA_KEY_LEFT) || bLeft)
            {
                x -= fStep;
                Event.Take();
            }
            if (Held(CAMERA_KEY_RIGHT) || bRight)
            {
                x += fStep;
                Event.Take();
            }
        }

        // Touching an edge adds ten further steps each frame, on top of any moves made by events.
        if (bTop && y + fStep < MAX_MAP_Y)
        {
            y += 10.0f * fStep;
        }
        if (bBottom && y - fStep > 0.0f)
        {
            y -= 10.0f * fStep;
        }
        if (bLeft)
        {
            x -= 10.0f * fStep;
        }
        if (bRight)
        {
            x += 10.0f * fStep;
        }
    }

    if (m_bZoomRequested)
    {
        // The wheel is read only when a zoom was requested, and the request is cleared even if
        // locking, no wheel motion or a background window left the height unchanged.
        int const nWheel = pMouse != nullptr ? pMouse->GetRelMouseWheel() : 0;
        if (!m_bZoomLocked && nWheel != 0 && bFront)
        {
            if (nWheel > 0)
            {
                m_fHeight = std::max(m_fHeight - 20.0f * fZoomStep, static_cast<float>(m_nMinHeight));
            }
            else
            {
                m_fHeight = std::min(m_fHeight + 20.0f * fZoomStep, static_cast<float>(m_nMaxHeight));
            }
        }
        m_bZoomRequested = false;
    }

    if (!(m_2dPosition == OldPosition) && nMapWidth > 0)
    {
        // Wraps x into 0..nMapWidth while keeping its fraction: with width 100, -3.25 truncates to
        // -3, wraps to 97 and becomes 96.75, and 105.5 becomes 5.5.
        int32_t const nWhole = static_cast<int32_t>(x);
        int32_t nWrapped = nWhole % nMapWidth;
        if (nWrapped < 0)
        {
            nWrapped += nMapWidth;
        }
        x = (x - static_cast<float>(nWhole)) + static_cast<float>(nWrapped);
    }
    // Only a change of height moves the 3D camera.
    if (m_fHeight != fOldHeight)
    {
        MoveCamera();
    }
}
