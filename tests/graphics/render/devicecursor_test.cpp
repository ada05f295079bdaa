// The cursor image given to the graphics object's device becomes the game window's cursor, on SDL under Xvfb.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>

#include "engine/graphics/graphicssettings.h"
#include "graphics/render/direct3dprobe.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "port/platform/window.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/shellsupport.h"

TEST(device_cursor_on_sdl, ASurfaceCursorShowsOverTheGameWindow)
{
    std::string Error;
    Mvask::CSDLBackend* const pBackend = shelltest::InstallSDLBackend("x11", Error);
    // Without a display the SDL backend cannot be installed and the test is skipped.
    if (pBackend == nullptr)
    {
        GTEST_SKIP() << "no display: " << Error;
    }
    // Empty preferences, so no earlier run's settings affect the device.
    coretest::UsePreferences("");
    HWND const hWnd =
        CreateWindowExA(0, "RZ5", "RZ5", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    {
        CGraphicsSettings Settings;
        Settings.SetFullscreen(false);
        CGraphicsObject Graphics(Direct3DCreate9(32), hWnd, Settings);
        ASSERT_TRUE(Graphics.HasDevice());
        IDirect3DDevice9* const pDevice = Graphics.GetDevice();
        IDirect3DSurface9* pCursor = nullptr;
        // A 16×16 scratch surface filled with opaque red becomes the cursor image.
        ASSERT_EQ(pDevice->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &pCursor, nullptr), 0);
        D3DLOCKED_RECT Locked{};
        ASSERT_EQ(pCursor->LockRect(&Locked, nullptr, 0), 0);
        for (int i = 0; i < 16 * 16; ++i)
        {
            static_cast<uint32_t*>(Locked.pBits)[i] = 0xFFFF0000u;
        }
        pCursor->UnlockRect();
        // Hotspot (2, 3) within the image.
        ASSERT_EQ(pDevice->SetCursorProperties(2, 3, pCursor), 0);
        pDevice->ShowCursor(1);
        ASSERT_NE(pBackend->GetDeviceCursor(), nullptr);
        // SDL's current cursor must be the one the backend built from the surface.
        EXPECT_EQ(SDL_GetCursor(), pBackend->GetDeviceCursor());
        pCursor->Release();
    }
    // Teardown goes window, GL context, preferences, then the backend.
    DestroyWindow(hWnd);
    Mvask::SetCurrentContext(nullptr);
    Mvask::Prefs::Reset();
    shelltest::RemoveBackend();
}

// The settings' probe runs before the game has a window: it opens a device on a small window of its own and closes
// both, leaving no game window behind.
TEST(device_cursor_on_sdl, TheProbeOpensADeviceBeforeTheGameHasAWindow)
{
    std::string Error;
    Mvask::CSDLBackend* const pBackend = shelltest::InstallSDLBackend("x11", Error);
    if (pBackend == nullptr)
    {
        GTEST_SKIP() << "no display: " << Error;
    }
    coretest::UsePreferences("");
    // No game window exists before the probe opens.
    ASSERT_EQ(Mvask::BasicHWNDImpOBJC::getGameWindowWrapper(), nullptr);
    {
        CDirect3DProbe Probe;
        ASSERT_TRUE(Probe.Open());
        EXPECT_TRUE(Probe.CreateDevice(0, false));
        // Creating the device brings a window into being, and Close removes it again.
        EXPECT_NE(Mvask::BasicHWNDImpOBJC::getGameWindowWrapper(), nullptr);
        Probe.Close();
        EXPECT_EQ(Mvask::BasicHWNDImpOBJC::getGameWindowWrapper(), nullptr);
    }
    // The same teardown as the cursor test, without a window to destroy.
    Mvask::SetCurrentContext(nullptr);
    Mvask::Prefs::Reset();
    shelltest::RemoveBackend();
}
