// The device on the system's OpenGL (under a virtual screen): the game window opens, frames show, ARB programs compile or are refused.
#include <gtest/gtest.h>

#include <SDL.h>

#include "coresupport.h"
#include "support/gldriver.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/desktop/gamewindow.h"

namespace Mvask
{
namespace
{
TEST(DeviceOnOpenGL, OpensTheGameWindowAndCompilesOrRefusesPrograms)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
    {
        GTEST_SKIP() << "no display for an OpenGL context";
    }
    coretest::UsePreferences("");
    {
        BasicHWNDImpOBJC Window(64, 64, "device", 0);
        IDirect3D9* const pDirect3D = Direct3DCreate9(32);
        D3DPRESENT_PARAMETERS P{};
        P.BackBufferWidth = 64;
        P.BackBufferHeight = 48;
        P.BackBufferFormat = D3DFMT_X8R8G8B8;
        P.Windowed = 1;
        IDirect3DDevice9* pDevice = nullptr;
        ASSERT_EQ(pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &P, &pDevice), 0);
        ASSERT_NE(pDevice, nullptr);
        ASSERT_NE(GetCurrentContext(), nullptr);
        EXPECT_EQ(Window.getContext(), GetCurrentContext()->GetNative());

        // A cleared frame reads back in the clear colour.
        EXPECT_EQ(pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), 0);
        uint8_t rgba[4] = {};
        gGL.ReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_NEAR(rgba[0], 0x33, 3);
        EXPECT_NEAR(rgba[1], 0x66, 3);
        EXPECT_NEAR(rgba[2], 0x99, 3);
        EXPECT_EQ(pDevice->Present(nullptr, nullptr, nullptr, nullptr), 0);

        char const Good[] = "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n";
        IDirect3DVertexShader9* pShader = nullptr;
        EXPECT_EQ(pDevice->CreateVertexShader(reinterpret_cast<DWORD const*>(Good), &pShader), 0);
        ASSERT_NE(pShader, nullptr);
        EXPECT_NE(static_cast<DXVertexShaderImp*>(pShader)->GetProgram(), 0u);
        pShader->Release();

        // The driver refuses with GL_INVALID_OPERATION, which the error
        // collector does not report: the error position must catch it.
        char const Bad[] = "!!ARBvp1.0\nMOV result.position, nowhere;\nEND\n";
        IDirect3DVertexShader9* pBadShader = nullptr;
        EXPECT_EQ(pDevice->CreateVertexShader(reinterpret_cast<DWORD const*>(Bad), &pBadShader), -2020);
        EXPECT_EQ(pBadShader, nullptr);

        pDevice->Release();
        pDirect3D->Release();
        Window.close();
    }
    SetCurrentContext(nullptr);
    Prefs::Reset();
}
} // namespace
} // namespace Mvask
