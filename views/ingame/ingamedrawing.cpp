// CInGameIdler: drawing one frame of the running game: the map, the idler's scene, the interface and the notices.
#include "views/ingame/ingameidler.h"

#include <cstring>

#include "engine/app/input.h"
#include "engine/app/music.h"
#include "game/map/map.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3dx/d3dx9.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "graphics/render/graphicsobject.h"
#include "views/ingame/console.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"
#include "views/map/shieldobject.h"

namespace
{
// The ambient sound is updated unless the master volume is this low.
constexpr float SILENT_MASTER_VOLUME = -0.01f;
} // namespace

// Stores what Render and DrawDragBox read on the next draw: the flag decides whether the box is
// drawn at all, and the start is the box's fixed corner. InterfaceBeforeMusic sets both from the
// selection just before it calls Render.
void CInGameIdler::SetDragBox(bool truly, CVector3<float> const& start)
{
    m_bTrulyDragBoxing = truly;
    m_DragStart = start;
}

// Builds a closed rectangle on the y = 0 plane from two opposite map points. The fifth point
// repeats the first so the line strip closes. For example, start (2, 9, 3) and current (5, 1, 7)
// give (2,0,3), (5,0,3), (5,0,7), (2,0,7), (2,0,3).
std::array<CVector3<float>, 5> CInGameIdler::DragBoxPoints(CVector3<float> const& start,
                                                          CVector3<float> const& current)
{
    return {CVector3<float>(start.x, 0.0f, start.z), CVector3<float>(current.x, 0.0f, start.z),
            CVector3<float>(current.x, 0.0f, current.z), CVector3<float>(start.x, 0.0f, current.z),
            CVector3<float>(start.x, 0.0f, start.z)};
}

void CInGameIdler::DrawDragBox()
{
    CMap const* const pMap = CMap::AccessInstance();
    // Nothing is drawn for this frame if the line, the window, the mouse or the map is missing.
    if (m_pDragLine == nullptr || m_pDisplayWindow == nullptr || m_pMouse == nullptr || pMap == nullptr)
    {
        return;
    }
    CPoint<int> const mouse = m_pMouse->GetAbsPos();
    // The moving corner is the map point under the mouse's absolute screen position, so the box
    // follows the pointer while the start stays fixed.
    CVector3<float> const current =
        pMap->GetCoordinatesFromMouse(CVector2<float>(static_cast<float>(mouse.x), static_cast<float>(mouse.y)));
    std::array<CVector3<float>, 5> const corners = DragBoxPoints(m_DragStart, current);
    // The corners are copied into D3DX vectors because the line's transformed draw takes a plain
    // array of them.
    D3DXVECTOR3 points[5];
    for (size_t i = 0; i < corners.size(); ++i)
    {
        points[i] = D3DXVECTOR3(corners[i].x, corners[i].y, corners[i].z);
    }
    // The width is set before each Begin.
    m_pDragLine->SetWidth(DRAG_BOX_WIDTH);
    m_pDragLine->Begin();
    // Flat over the map whatever its depth, leaving none behind.
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    pDevice->SetRenderState(D3DRS_ZENABLE, 0);
    CVector2<float> const position = m_pCamera->Get2dPosition();
    D3DXMATRIX translation;
    // Camera x and y are map x and z, so the map points are shifted by minus the camera's position
    // before the window camera's view and projection are applied. With D3DX row vectors, the
    // leftmost matrix applies first.
    D3DXMatrixTranslation(&translation, -position.x, 0.0f, -position.y);
    D3DXMATRIX const view(m_pDisplayWindow->GetCamera().GetViewMatrix().GetElements());
    D3DXMATRIX const projection(m_pDisplayWindow->GetCamera().GetProjectionMatrix().GetElements());
    D3DXMATRIX const transform = translation * view * projection;
    m_pDragLine->DrawTransform(points, 5, &transform, DRAG_BOX_COLOUR);
    // Depth testing and writing are turned back on before End, so the display window and interface
    // drawn after the box use depth again.
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    m_pDragLine->End();
}

// Rebuilds the notice list from scratch each frame. When a screenshot is seen, its notice is armed
// for NOTICE_FRAMES frames. A new console line only arms its counter on the first frame and shows
// from the next. If NOTICE_FRAMES were 3, the line would show with the counter going 2, 1 and then
// 0. At 0 the global text is cleared, so the line is not armed again.
void CInGameIdler::StepNotices()
{
    m_LastNotices.clear();
    if (IsAutosaveDue())
    {
        m_LastNotices.push_back(KeyString("AUTOSAVING"));
    }
    if (m_Screenshots.IsTaken())
    {
        m_nScreenshotCounter = NOTICE_FRAMES;
    }
    if (m_nScreenshotCounter > 0)
    {
        --m_nScreenshotCounter;
        m_LastNotices.push_back(KeyString(CScreenshots::NOTICE_KEY));
    }
    if (gLastConsoleText[0] != '\0')
    {
        if (m_nConsoleCounter == 0)
        {
            m_nConsoleCounter = NOTICE_FRAMES;
        }
        else
        {
            --m_nConsoleCounter;
            m_LastNotices.push_back(CString(gLastConsoleText));
            if (m_nConsoleCounter == 0)
            {
                gLastConsoleText[0] = '\0';
            }
        }
    }
    // The notices are shown only when the graphics object is an RZ5 one. The constructor's
    // dynamic_cast leaves this null otherwise.
    if (m_pRZ5Graphics != nullptr)
    {
        for (CString const& notice : m_LastNotices)
        {
            m_pRZ5Graphics->ShowLoadText(notice, false, false);
        }
    }
}

// One frame, in order: sound, frustum, constraints, map update, then drawing. This runs only if
// the device checks out. Otherwise the lost-device branch runs.
void CInGameIdler::Render()
{
    // 1. and 2. The shields' first-of-frame mark; the ambient sound under the camera.
    gNoShieldsYetInThisFrame = true;
    if (m_pGraphics != nullptr && CSettings::AccessInstance().GetMasterVolume() > SILENT_MASTER_VOLUME)
    {
        m_BackgroundSound.Update(*m_pGraphics, *m_pCamera);
    }
    // 3. The view's frustum and the scene's constraints.
    if (m_pDisplayWindow != nullptr)
    {
        // The window takes this frame's camera before its frustum is recomputed, so culling
        // matches what is drawn.
        m_pDisplayWindow->SetCamera(m_pCamera->GetCamera());
        m_pDisplayWindow->UpdateFrustum();
    }
    m_Set.MaintainConstraints();
    if (m_pGraphics == nullptr)
    {
        // A GUI without a device (tests): the notices still count their frames.
        StepNotices();
        m_Screenshots.ClearTaken();
        return;
    }
    // 4. The map follows the camera.
    if (m_pGraphics->IsDeviceOK() && m_pMap != nullptr && m_pDisplayWindow != nullptr)
    {
        m_pMap->Update(*m_pCamera, *m_pDisplayWindow);
    }
    // Notices are counted only on this path or the device-less one. On a lost device the list is
    // emptied and the counters wait.
    if (m_pGraphics->CheckDevice())
    {
        // 5. The map, the scene, the interface and the objects in front, then the notices.
        if (m_pMap != nullptr && m_pDisplayWindow != nullptr)
        {
            m_pMap->PreRender(*m_pCamera, *m_pDisplayWindow);
        }
        m_pGraphics->BeginScene(false);
        m_pGraphics->ClearScene();
        if (m_pMap != nullptr && m_pDisplayWindow != nullptr)
        {
            m_pMap->Render(*m_pCamera, *m_pDisplayWindow);
        }
        // The box goes after the map so it lies on the terrain, and before the window's objects
        // and the interface so those cover it.
        if (m_bTrulyDragBoxing)
        {
            DrawDragBox();
        }
        if (m_pDisplayWindow != nullptr)
        {
            m_pGraphics->RenderToDisplayWindow(m_pDisplayWindow, m_Set);
        }
        m_pGraphics->Render2dObjectsToScreen(false);
        m_pGraphics->RenderAlwaysInFrontObjectsToScreen(false);
        StepNotices();
        m_pGraphics->EndScene();
        m_pGraphics->PresentScene();
    }
    else
    {
        // 6. A lost device: music, sound and camera are quietened once.
        if (m_bInputEnabled)
        {
            if (CMusic* const pMusic = CMusic::AccessInstance())
            {
                pMusic->Pause();
            }
            SwitchSound(false);
            m_bSavedPanLock = m_pCamera->IsPanLocked();
            m_pCamera->LockPan(true);
            m_pCamera->LockZoom(true);
        }
        m_bInputEnabled = false;
        m_LastNotices.clear();
    }
    // 10. Whether or not anything was drawn.
    m_Screenshots.ClearTaken();
}
