// CInGameIdler: drawing one frame of the running game: the map, the idler's scene, the interface and the notices.
#include "views/ingame/ingameidler.h"

#include <cstring>

#include "engine/app/music.h"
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

void CInGameIdler::StepNotices()
{
    m_LastNotices.clear();
    if (IsAutosaveDue())
    {
        m_LastNotices.push_back(Localised("AUTOSAVING"));
    }
    if (m_Screenshots.IsTaken())
    {
        m_nScreenshotCounter = NOTICE_FRAMES;
    }
    if (m_nScreenshotCounter > 0)
    {
        --m_nScreenshotCounter;
        m_LastNotices.push_back(Localised(CScreenshots::NOTICE_KEY));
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
    if (m_pRZ5Graphics != nullptr)
    {
        for (CString const& notice : m_LastNotices)
        {
            m_pRZ5Graphics->ShowLoadText(notice, false, false);
        }
    }
}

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
