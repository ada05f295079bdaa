// CRZ5Minimap: the icon that stands for the whole map, outlines what the camera sees and moves the camera to a pressed point.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/maths.h"
#include "graphics/gui/widgets3d.h"

class C2dLineObject;
class CGraphicsSet;
class CRZ5Camera;
class CRZ5Gui;

namespace minimap
{
// The map position a left press at (rx, ry) inside a minimap of the size
// stands for; none on or outside the border (rx or ry 0, width or height).
// The camera's y counts up from the south edge, while the minimap shows the
// north at its top: a press in its top row goes to y = map height.
std::optional<CVector2<float>> PressTarget(int32_t rx, int32_t ry, int32_t nWidth, int32_t nHeight,
                                           CVector2<float> MapSize);

struct SViewRectangle
{
    int32_t nLeft = 0;
    int32_t nTop = 0;
    int32_t nRight = 0;
    int32_t nBottom = 0;
};
// The outline of the camera's view in screen pixels, unclipped: centred on
// the camera's place on the minimap (its y counted up from the minimap's
// bottom), its half extents a twenty-fifth of the camera's culling extents.
SViewRectangle ViewRectangle(CVector2<float> CameraPosition, CVector2<float> MapSize, CVector2<short> Size,
                             CVector2<float> ScreenPosition, int32_t nCullingWidth, int32_t nCullingHeight);
} // namespace minimap

class CRZ5Minimap : public CRZIcon
{
public:
    // Shown as the type's 2D sprite at the type's place; the camera and map
    // size are the graphical map's when it exists (see SetView).
    CRZ5Minimap(CRZIconType& Type, CGraphicsObject& Graphics, CRZ5Gui& Gui, CGraphicsSet& Set);
    ~CRZ5Minimap() override;

    // Only a left press strictly inside moves the camera, and is taken; the
    // minimap tells no button observer.
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    // Redraws the view outline when the camera or the minimap moved; the
    // sprite shows no hover or pressed look.
    void Update(CMouse* pMouse) override;
    char const* GetKindName() const override { return "minimap"; }

    // The camera to move and the map size in map pixels; a null camera
    // leaves presses and the outline alone.
    void SetView(CRZ5Camera* pCamera, CVector2<float> MapSize);
    C2dLineObject* GetOutline() const { return m_pOutline; }

private:
    CGraphicsObject* m_pGraphics;
    CRZ5Camera* m_pCamera = nullptr;
    bool m_bRecorded = false;
    CVector2<float> m_LastCameraPosition{0.0f, 0.0f};
    float m_fLastCameraHeight = 0.0f;
    CVector2<float> m_LastScreenPosition{0.0f, 0.0f};
    CVector2<float> m_MapSize{0.0f, 0.0f};
    C2dLineObject* m_pOutline = nullptr;
};
