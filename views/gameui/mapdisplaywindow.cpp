// The map's display window of a screen.
#include "views/gameui/mapdisplaywindow.h"

#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "views/map/rz5camera.h"

// Builds one window spanning the whole resolution, looking from the camera's eye at its target
// with +Z as up. The aspect ratio is width over height, and a zero height is taken as 1, so
// 1920x1080 gives about 1.78. The set is added only when a window was made.
CDisplayWindow* mapdisplaywindow::Create(CGraphicsObject* pGraphics, CRZ5Camera const& Camera, CGraphicsSet& Set)
{
    if (pGraphics == nullptr)
    {
        return nullptr;
    }
    CPoint<int> const resolution = pGraphics->GetResolution();
    CCamera const& eye = Camera.GetCamera();
    CDisplayWindow* const pWindow = pGraphics->CreateDisplayWindow(
        CRect<unsigned short>(0, 0, static_cast<unsigned short>(resolution.x), static_cast<unsigned short>(resolution.y)),
        eye.GetEye(), eye.GetTarget(), CVector3<float>(0.0f, 0.0f, 1.0f), false, CRZ5Camera::FIELD_OF_VIEW,
        static_cast<float>(resolution.x) / static_cast<float>(resolution.y > 0 ? resolution.y : 1),
        CRZ5Camera::NEAR_PLANE, CRZ5Camera::FAR_PLANE, true);
    if (pWindow != nullptr)
    {
        pWindow->AddSet(&Set);
    }
    return pWindow;
}
