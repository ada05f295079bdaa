// A screen for benchmarks that draw without a display: a scripted graphics card recording nothing, behind a stand-in
// window, with graphics settings for a window of the given size.
#pragma once

#include <cstdint>

#include "engine/graphics/graphicssettings.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "support/standindevice.h"

namespace benchsupport
{
class CScriptedScreen
{
public:
    CScriptedScreen(int32_t nWidth, int32_t nHeight)
        : m_Adapters{{1280, 1024, 24, 60}, {{nWidth, nHeight, 32, 60}}}, m_Recording{&m_Card}
    {
        m_Recording.SetKeepLines(false);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(nWidth, nHeight);
    }
    CScriptedScreen(CScriptedScreen const&) = delete;
    CScriptedScreen& operator=(CScriptedScreen const&) = delete;

    // A Direct3D object on the card and the window; the graphics object made with it takes it over.
    Mvask::IDirect3DImp* NewDirect3D()
    {
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        return pDirect3D;
    }
    CGraphicsSettings& GetSettings() { return m_Settings; }

private:
    support::CFixedAdapter m_Adapters;
    Mvask::CScriptedGLCard m_Card;
    Mvask::CGLRecording m_Recording;
    support::CStandInWindow m_Window;
    CGraphicsSettings m_Settings;
};
} // namespace benchsupport
