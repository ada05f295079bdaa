// Effects and lines on the system's OpenGL (under a virtual screen): the game's effect files compile, and pictures match their references.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>

#include "goldensupport.h"
#include "support/gldriver.h"
#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/texturestages.h"
#include "shell/d3dx/effect.h"
#include "shell/d3dx/font.h"
#include "shell/d3dx/line.h"
#include "shell/desktop/gamewindow.h"
#include "support/scratchfolder.h"

namespace Mvask
{
namespace
{
// One size serves the window, the back buffer and every read-back picture.
constexpr int32_t kSize = 64;

// A small texture of its own GL name, drawn without filtering.
class CPixelTexture final : public IDirect3DBaseTexture9, public dxStageTexture
{
public:
    // Binds only while uploading and then binds 0 again, so the global binding is left as found.
    // Nearest filtering keeps each texel a flat block in the pictures.
    CPixelTexture(int32_t nWidth, int32_t nHeight, std::vector<uint8_t> const& Rgba)
    {
        gGL.GenTextures(1, &m_nName);
        gGL.BindTexture(GL_TEXTURE_2D, m_nName);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, Rgba.data());
        gGL.BindTexture(GL_TEXTURE_2D, 0);
    }
    // The GL name is deleted here, so the effect must stop using the texture first. The test
    // unsets both textures before they leave scope.
    ~CPixelTexture() { gGL.DeleteTextures(1, &m_nName); }

    HRESULT QueryInterface(REFIID, void**) override { return 0; }
    // Fixed counts: the object's lifetime is its C++ scope, not a reference count.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    HRESULT SetPrivateData(REFGUID, void const*, DWORD, DWORD) override { return 0; }
    HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return 0; }
    HRESULT FreePrivateData(REFGUID) override { return 0; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return 0; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_NONE; }
    void GenerateMipSubLevels() override {}
    GLenum GetGLTarget() const override { return GL_TEXTURE_2D; }
    GLuint GetGLName() const override { return m_nName; }
    void CheckContext() override {}
    // Stage updates do nothing, so sampler states never change the texture's own parameters.
    void Update(DXGLTextureState const&, uint32_t, bool) override {}
    void UpdateGLTextureMatrix(float const*) override {}

private:
    GLuint m_nName = 0;
};

class OnOpenGL : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skips when SDL's video subsystem or the GL driver is not available.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        // ForgetFillInTexture runs here and again in TearDown, so each test starts and ends
        // without a kept fill-in.
        ForgetFillInTexture();
        m_pWindow = std::make_unique<BasicHWNDImpOBJC>(kSize, kSize, "d3dx", 0);
        m_pDirect3D = Direct3DCreate9(32);
        D3DPRESENT_PARAMETERS P{};
        P.BackBufferWidth = kSize;
        P.BackBufferHeight = kSize;
        P.BackBufferFormat = D3DFMT_X8R8G8B8;
        P.Windowed = 1;
        IDirect3DDevice9* pDevice = nullptr;
        ASSERT_EQ(m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &P, &pDevice), 0);
        m_pDevice = static_cast<IDirect3DDeviceImp*>(pDevice);
        // Cleared to opaque black, so pixels nothing draws on read the same in every picture.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    }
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

// The effect samples both textures and sums left times Weights.x and right times Weights.y.
char const kTwoSamplers[] = R"(texture LeftTex;
texture RightTex;
sampler2D Left = sampler_state { Texture = <LeftTex>; };
sampler2D Right = sampler_state { Texture = <RightTex>; };
mat4 Transform;
vec4 Weights;
varying vec2 uv;

vec4 QuadVertex()
{
    uv = gl_MultiTexCoord0.xy;
    return gl_Vertex * Transform;
}

vec4 Blend()
{
    return texture2D(Left, uv) * Weights.x + texture2D(Right, uv) * Weights.y;
}

technique Mix
{
    pass Only
    {
        VertexProgram = compile vp QuadVertex();
        FragmentProgram = compile fp Blend();
        CullMode = None;
        ZEnable = false;
    }
}
)";

struct STexturedVertex
{
    float x, y, z, u, v;
};
} // namespace

TEST_F(OnOpenGL, TheGamesEffectFilesCompile)
{
    // Sets up the scratch data folder before the effect files are loaded.
    support::MakeScratchDataFolder();
    for (char const* pName : {"water.fx", "shadowmap.fx"})
    {
        std::filesystem::path const Path = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / pName;
        ID3DXEffect* pEffect = nullptr;
        ID3DXBuffer* pErrors = nullptr;
        // On failure, the message carries the compiler's error buffer when one was given.
        ASSERT_EQ(D3DXCreateEffectFromFileA(m_pDevice, Path.c_str(), nullptr, nullptr, 0, nullptr, &pEffect, &pErrors),
                  0)
            << pName << ": " << (pErrors != nullptr ? static_cast<char const*>(pErrors->GetBufferPointer()) : "");
        ASSERT_NE(pEffect, nullptr);
        auto* const pImp = static_cast<ID3DXEffectImp*>(pEffect);
        // Pass 0 of technique 0 must have a program, and that program must report a successful
        // link.
        GLuint const nProgram = pImp->GetPassProgram(pEffect->GetPass(pEffect->GetTechnique(0), 0));
        EXPECT_NE(nProgram, 0u);
        GLint nLinked = GL_FALSE;
        gGL.GetProgramiv(nProgram, GL_LINK_STATUS, &nLinked);
        EXPECT_EQ(nLinked, GL_TRUE) << pName;
        pEffect->Release();
    }
}

TEST_F(OnOpenGL, ABrokenFunctionIsRefusedWithMesasLog)
{
    // PS is declared vec4 but returns a vec3, so its compile fails.
    char const kBroken[] = "vec4 PS() { return vec3(1.0); }\n"
                           "technique T { pass P { FragmentProgram = compile fp PS(); } }\n";
    ID3DXEffect* pEffect = nullptr;
    ID3DXBuffer* pErrors = nullptr;
    // Stderr is captured and dropped, keeping the driver's own output out of the test log.
    testing::internal::CaptureStderr();
    EXPECT_EQ(D3DXCreateEffect(m_pDevice, kBroken, sizeof kBroken - 1, nullptr, nullptr, 0, nullptr, &pEffect, &pErrors),
              -2020);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(pErrors, nullptr);
    std::string const Log = static_cast<char const*>(pErrors->GetBufferPointer());
    EXPECT_NE(Log.find("fragment program PS does not compile"), std::string::npos) << Log;
    EXPECT_NE(Log.find("error"), std::string::npos) << Log;
    pErrors->Release();
}

TEST_F(OnOpenGL, TwoSamplersOfOnePass)
{
    ID3DXEffect* pEffect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(m_pDevice, kTwoSamplers, sizeof kTwoSamplers - 1, nullptr, nullptr, 0, nullptr,
                               &pEffect, nullptr),
              0);
    // Four colours left, a dark-to-light ramp right.
    CPixelTexture Left(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    CPixelTexture Right(2, 1, {0, 0, 0, 255, 128, 128, 128, 255});
    pEffect->SetTexture("LeftTex", &Left);
    pEffect->SetTexture("RightTex", &Right);
    // Direct3D rows: shrink by 0.75 and move right by 0.2.
    D3DXMATRIX Transform;
    D3DXMatrixIdentity(&Transform);
    Transform._11 = Transform._22 = 0.75f;
    Transform._41 = 0.2f;
    pEffect->SetMatrix("Transform", &Transform);
    // The output is 0.5 times left plus 1.0 times right. Weights.z and Weights.w are unused.
    D3DXVECTOR4 const Weights(0.5f, 1.0f, 0.0f, 0.0f);
    pEffect->SetVector("Weights", &Weights);
    // Two triangles cover -1..1 in x and y, with v at 1 along the bottom and 0 along the top.
    STexturedVertex const Quad[6] = {{-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1}, {-1, 1, 0, 0, 0},
                                     {1, -1, 0, 1, 1},  {1, 1, 0, 1, 0},  {-1, 1, 0, 0, 0}};
    UINT nPasses = 0;
    ASSERT_EQ(pEffect->Begin(&nPasses, 0), 0);
    ASSERT_EQ(pEffect->BeginPass(0), 0);
    // Position plus one texture pair matches STexturedVertex's 20 bytes.
    m_pDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, Quad, sizeof(STexturedVertex)), 0);
    pEffect->EndPass();
    pEffect->End();
    ExpectGolden(ReadBackPicture(kSize, kSize), "effect_two_samplers");
    // Both textures are unset before Left and Right leave scope and delete their GL names.
    pEffect->SetTexture("LeftTex", nullptr);
    pEffect->SetTexture("RightTex", nullptr);
    pEffect->Release();
}

TEST_F(OnOpenGL, AWidePolyline)
{
    ID3DXLine* pLine = nullptr;
    ASSERT_EQ(D3DXCreateLine(m_pDevice, &pLine), 0);
    pLine->SetWidth(6.0f);
    // (40, 40) is given twice, so the third segment has zero length.
    D3DXVECTOR2 const Points[] = {{8, 8}, {40, 8}, {40, 40}, {40, 40}, {12, 56}, {56, 56}};
    ASSERT_EQ(pLine->Begin(), 0);
    ASSERT_EQ(pLine->Draw(Points, 6, 0xFFFFCC00u), 0);
    ASSERT_EQ(pLine->End(), 0);
    ExpectGolden(ReadBackPicture(kSize, kSize), "line_wide_polyline");
    pLine->Release();
}

TEST_F(OnOpenGL, ALineOfText)
{
    ID3DXFont* pFont = nullptr;
    // A height of -12 is passed for Arial.
    ASSERT_EQ(D3DXCreateFontA(m_pDevice, -12, 0, 0, 1, 0, 0, 0, 0, 0, "Arial", &pFont), 0);
    RECT Rect{2, 4, 62, 60};
    // The returned 56 is checked as it stands.
    EXPECT_EQ(pFont->DrawTextA(nullptr, "Ab \xE9g", -1, &Rect, kDT_WORDBREAK, 0xFFFFD040u), 56);
    SPicture const Opaque = ReadBackPicture(kSize, kSize);
    ExpectGolden(Opaque, "font_line_of_text");
    // The colour's alpha changes nothing.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // The same text drawn with alpha 0 must give a picture identical to the opaque one.
    EXPECT_EQ(pFont->DrawTextA(nullptr, "Ab \xE9g", -1, &Rect, kDT_WORDBREAK, 0x00FFD040u), 56);
    EXPECT_TRUE(ReadBackPicture(kSize, kSize).m_Rgb == Opaque.m_Rgb);
    pFont->Release();
}
} // namespace Mvask
