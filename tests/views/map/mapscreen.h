// The on-screen map suites' window, device settings and graphics, released in one order.
#pragma once

#include "engine/graphics/graphicssettings.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "views/map/rz5graphics.h"

namespace maptest
{
// The graphics first, then their settings, then the window and the current
// context, and the preferences read for the window; each pointer left null.
inline void ReleaseMapScreen(CRZ5Graphics*& pGraphics, CGraphicsSettings*& pSettings,
                             Mvask::BasicHWNDImpOBJC*& pWindow)
{
    delete pGraphics;
    pGraphics = nullptr;
    delete pSettings;
    pSettings = nullptr;
    if (pWindow != nullptr)
    {
        pWindow->close();
    }
    delete pWindow;
    pWindow = nullptr;
    Mvask::SetCurrentContext(nullptr);
    Mvask::Prefs::Reset();
}
} // namespace maptest
