// The map's effect files compile and link on the system's OpenGL (under a virtual screen), every technique the map asks for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/effect.h"
#include "shell/desktop/gamewindow.h"
#include "support/gldriver.h"
#include "support/scratchfolder.h"

namespace Mvask
{
namespace
{
class MapEffectsOnOpenGL : public testing::Test
{
protected:
    // Skips the test when video cannot start or the GL driver cannot be kept loaded. Otherwise it
    // resets preferences and the fill-in texture, opens a 32 x 32 window and creates a windowed
    // HAL device on it.
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        ForgetFillInTexture();
        m_pWindow = std::make_unique<BasicHWNDImpOBJC>(32, 32, "map effects", 0);
        m_pDirect3D = Direct3DCreate9(32);
        D3DPRESENT_PARAMETERS P{};
        P.BackBufferWidth = 32;
        P.BackBufferHeight = 32;
        P.BackBufferFormat = D3DFMT_X8R8G8B8;
        P.Windowed = 1;
        IDirect3DDevice9* pDevice = nullptr;
        // CreateDevice must return 0, since every effect below is compiled against this device.
        ASSERT_EQ(m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &P, &pDevice), 0);
        m_pDevice = static_cast<IDirect3DDeviceImp*>(pDevice);
    }
    // Releases the device, then the Direct3D object, then closes the window. It also clears the
    // fill-in texture, the current GL context and the preferences, so the next test starts from
    // nothing. Each pointer is checked for null because SetUp may have stopped early.
    void TearDown() override
    {
        if (m_pDevice != nullptr)
        {
            m_pDevice->Release();
        }
        if (m_pDirect3D != nullptr)
        {
            m_pDirect3D->Release();
        }
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        ForgetFillInTexture();
        SetCurrentContext(nullptr);
        Prefs::Reset();
    }

    std::unique_ptr<BasicHWNDImpOBJC> m_pWindow;
    IDirect3D9* m_pDirect3D = nullptr;
    IDirect3DDeviceImp* m_pDevice = nullptr;
};

TEST_F(MapEffectsOnOpenGL, EveryTechniqueTheMapNamesLinks)
{
    support::MakeScratchDataFolder();
    // Each effect file under data/gfx/fx, paired with the techniques the map looks up by name in
    // it.
    std::vector<std::pair<char const*, std::vector<char const*>>> const Files = {
        {"terrain_2_0.fx",
         {"TerrainShader_Graphical", "TerrainShader_General", "BeachShader_Graphical", "BeachShader_General",
          "TerrainShader_Border", "TerrainShader_BorderGMA950", "TreeShader", "PTIShader"}},
        {"water.fx", {"Sea", "WaterShader_1_1", "WaterShader_2_0"}},
        {"mapobject.fx", {"MapObjectShader"}},
        {"river.fx", {"RiverShader"}},
        {"beach.fx", {"BeachShader"}},
        {"borders_2_0.fx", {"ProvinceBorderShader"}},
        {"Rippleflag.fx", {"tec0"}},
        {"shield.fx", {"tec0", "over", "down", "disable"}},
    };
    for (auto const& [pName, Techniques] : Files)
    {
        std::filesystem::path const Path = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / pName;
        ID3DXEffect* pEffect = nullptr;
        ID3DXBuffer* pErrors = nullptr;
        // On failure, the error buffer is printed with the file name when there is one.
        ASSERT_EQ(D3DXCreateEffectFromFileA(m_pDevice, Path.c_str(), nullptr, nullptr, 0, nullptr, &pEffect, &pErrors), 0)
            << pName << ": " << (pErrors != nullptr ? static_cast<char const*>(pErrors->GetBufferPointer()) : "");
        ASSERT_NE(pEffect, nullptr);
        auto* const pImp = static_cast<ID3DXEffectImp*>(pEffect);
        for (char const* pTechnique : Techniques)
        {
            D3DXHANDLE const hTechnique = pEffect->GetTechniqueByName(pTechnique);
            ASSERT_NE(hTechnique, nullptr) << pName << " " << pTechnique;
            // Only pass 0 of each technique is checked: its GL program must exist and report
            // GL_TRUE for GL_LINK_STATUS.
            GLuint const nProgram = pImp->GetPassProgram(pEffect->GetPass(hTechnique, 0));
            ASSERT_NE(nProgram, 0u) << pName << " " << pTechnique;
            GLint nLinked = GL_FALSE;
            gGL.GetProgramiv(nProgram, GL_LINK_STATUS, &nLinked);
            EXPECT_EQ(nLinked, GL_TRUE) << pName << " " << pTechnique;
        }
        // Each effect is released before the next file is loaded.
        pEffect->Release();
    }
}
} // namespace
} // namespace Mvask
