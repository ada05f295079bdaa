// Textures on the system's OpenGL (under a virtual screen): render to surface, compressed images and the back buffer, read back against references.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "coresupport.h"
#include "engine/data/discfile.h"
#include "engine/image/bitmap.h"
#include "support/gldriver.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/rendertosurface.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/texturefiles.h"
#include "shell/desktop/gamewindow.h"

namespace Mvask
{
namespace
{
// The window and back buffer are kSide pixels square.
constexpr int32_t kSide = 64;
// The largest difference per colour channel allowed between drawn and expected pixels.
constexpr int32_t kTextureTolerance = 3;

// Laid out as D3DFVF_XYZRHW | D3DFVF_DIFFUSE expects: a pretransformed position, then the colour.
struct SColourVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

// The same layout, followed by one set of texture coordinates for D3DFVF_TEX1.
struct STexturedVertex
{
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

// The window's pixel at Direct3D's (x, y), as R, G, B.
std::vector<int32_t> WindowPixel(int32_t x, int32_t y)
{
    uint8_t rgba[4] = {};
    // GL counts rows from the bottom, so Direct3D row y is GL row kSide - 1 - y: row 0 reads GL
    // row 63.
    gGL.ReadPixels(x, kSide - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

// The reference picture is 8 x 8: each of its pixels stands for the centre
// of an 8 x 8 cell of the window.
void ExpectWindowMatches(char const* pReference)
{
    // References are read from the source tree, so the test depends on RZ5_SOURCE_DIR pointing at
    // it.
    CString const Path = CString(RZ5_SOURCE_DIR) + "/tests/shell/d3d9/golden/" + pReference;
    CDiscFile File(Path, false);
    CBitmap Reference(&File);
    ASSERT_TRUE(Reference.HasPixels()) << pReference;
    ASSERT_EQ(Reference.GetWidth(), 8);
    for (int32_t y = 0; y < 8; ++y)
    {
        for (int32_t x = 0; x < 8; ++x)
        {
            // The bitmap gives each pixel as blue, green, red, hence the reversed indexes below.
            uint8_t const* const pBGR = Reference.GetBuffer(x, y);
            // Cell x is read at its centre, x * 8 + 4: cell 7 reads window column 60.
            std::vector<int32_t> const Got = WindowPixel(x * 8 + 4, y * 8 + 4);
            EXPECT_LE(std::abs(Got[0] - pBGR[2]), kTextureTolerance) << pReference << " red at cell " << x << "," << y;
            EXPECT_LE(std::abs(Got[1] - pBGR[1]), kTextureTolerance) << pReference << " green at cell " << x << "," << y;
            EXPECT_LE(std::abs(Got[2] - pBGR[0]), kTextureTolerance) << pReference << " blue at cell " << x << "," << y;
        }
    }
}

class TexturesOnOpenGL : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without video or a loadable GL driver the test is skipped; TearDown then finds nothing
        // to release.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        // Cleared both here and in TearDown, so system checks from one test do not carry over into
        // the next.
        ID3DXTextureImp::ResetSystemChecks();
        m_pWindow = std::make_unique<BasicHWNDImpOBJC>(kSide, kSide, "textures", 0);
        m_pDirect3D = Direct3DCreate9(32);
        D3DPRESENT_PARAMETERS P{};
        P.BackBufferWidth = kSide;
        P.BackBufferHeight = kSide;
        P.BackBufferFormat = D3DFMT_X8R8G8B8;
        P.Windowed = 1;
        IDirect3DDevice9* pDevice = nullptr;
        // A windowed 64 x 64 back buffer matching the window.
        ASSERT_EQ(m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &P, &pDevice), 0);
        m_pDevice = static_cast<IDirect3DDeviceImp*>(pDevice);
        // Lighting, depth and culling are off, so pretransformed quads draw with their plain
        // colours whatever their winding.
        m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    void TearDown() override
    {
        if (m_pDevice != nullptr)
        {
            // The texture is unset first so stage 0 does not keep a texture beyond the test.
            m_pDevice->SetTexture(0, nullptr);
            m_pDevice->Release();
        }
        if (m_pDirect3D != nullptr)
        {
            m_pDirect3D->Release();
        }
        if (m_pWindow)
        {
            m_pWindow->close();
        }
        // No context is left current for the next test.
        SetCurrentContext(nullptr);
        ID3DXTextureImp::ResetSystemChecks();
        Prefs::Reset();
    }
    void FillRect(float fTop, float fBottom, uint32_t nColour)
    {
        // Strip order: top left, top right, bottom left, bottom right, so the two triangles cover
        // the band across the whole width.
        SColourVertex const Quad[4] = {{0, fTop, 0.5f, 1, nColour},
                                       {kSide, fTop, 0.5f, 1, nColour},
                                       {0, fBottom, 0.5f, 1, nColour},
                                       {kSide, fBottom, 0.5f, 1, nColour}};
        // No texture, and the colour comes straight from the vertices.
        m_pDevice->SetTexture(0, nullptr);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Quad, sizeof(SColourVertex)), 0);
    }
    // The texture over the whole window, sampled at the nearest texel.
    void DrawTextured(IDirect3DTexture9* pTexture)
    {
        float const s = kSide;
        // Texture coordinates 0 to 1 across the window, so an 8 x 8 texture gives each texel 8 x 8
        // pixels.
        STexturedVertex const Quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                                         {s, 0, 0.5f, 1, 0xFFFFFFFFu, 1, 0},
                                         {0, s, 0.5f, 1, 0xFFFFFFFFu, 0, 1},
                                         {s, s, 0.5f, 1, 0xFFFFFFFFu, 1, 1}};
        m_pDevice->SetTexture(0, pTexture);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        // Point filters and no mipmaps, so each pixel shows exactly one texel and the checks need
        // no blending tolerance.
        m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        m_pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        EXPECT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Quad, sizeof(STexturedVertex)), 0);
    }

    std::unique_ptr<BasicHWNDImpOBJC> m_pWindow;
    IDirect3D9* m_pDirect3D = nullptr;
    IDirect3DDeviceImp* m_pDevice = nullptr;
};

TEST_F(TexturesOnOpenGL, ASceneRenderedToASurfaceShowsUpright)
{
    IDirect3DTexture9* pTarget = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTarget, nullptr), 0);
    IDirect3DSurface9* pLevel = nullptr;
    ASSERT_EQ(pTarget->GetSurfaceLevel(0, &pLevel), 0);
    ID3DXRenderToSurface* pRender = nullptr;
    // The helper draws at kSide x kSide in the texture's format, with no depth buffer.
    ASSERT_EQ(D3DXCreateRenderToSurface(m_pDevice, kSide, kSide, D3DFMT_A8R8G8B8, 0, D3DFMT_UNKNOWN, &pRender), 0);
    ASSERT_EQ(pRender->BeginScene(pLevel, nullptr), 0);
    // The whole surface is cleared to blue, then the upper half is filled with red.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    FillRect(0, kSide / 2, 0xFFFF0000u);
    // Only after EndScene does the texture hold the scene; rendering goes back to the window.
    ASSERT_EQ(pRender->EndScene(0), 0);

    // The window: black, then the texture over all of it.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    DrawTextured(pTarget);
    // The upright result has red over the top half of the window and blue under it.
    ExpectWindowMatches("rendertosurface.bmp");
    pRender->Release();
    pLevel->Release();
    pTarget->Release();
}

TEST_F(TexturesOnOpenGL, ADXT1ImageMatchesItsSoftwareDecode)
{
    // 8 x 8: four blocks of different colours and index patterns.
    std::vector<uint8_t> File = {'D', 'D', 'S', ' '};
    // Appends n as four bytes, lowest byte first.
    auto Put32 = [&File](uint32_t n) {
        for (int32_t i = 0; i < 4; ++i)
        {
            File.push_back(static_cast<uint8_t>(n >> (8 * i)));
        }
    };
    uint32_t const Header[31] = {124, 0x1007, 8, 8, 32, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 32, 0x4, MAKEFOURCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0, 0x1000, 0, 0, 0, 0};
    for (uint32_t n : Header)
    {
        Put32(n);
    }
    uint8_t const Blocks[4][8] = {{0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0x1B, 0x1B},
                                  {0xE0, 0x07, 0x00, 0xF8, 0x00, 0x55, 0xAA, 0xFF},
                                  {0x1F, 0x00, 0xE0, 0x07, 0x27, 0x72, 0x8D, 0xD8},
                                  {0xFF, 0xFF, 0x00, 0x00, 0x1B, 0xE4, 0x1B, 0xE4}};
    for (auto const& Block : Blocks)
    {
        // The four blocks follow the header: 8 bytes each, in block order.
        File.insert(File.end(), Block, Block + 8);
    }
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_pDevice, File.data(), static_cast<UINT>(File.size()), 0, 0, 0, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr,
                                                  &pTexture),
              0);
    // The image stays compressed on the card instead of being expanded on load.
    ASSERT_TRUE(static_cast<ID3DXStandardTextureImp*>(pTexture)->IsCompressed());
    // Blended over black and over white: a transparent texel shows the
    // background whichever colour it carries, an opaque one its own colour.
    for (uint32_t const nBackground : {0xFF000000u, 0xFFFFFFFFu})
    {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, nBackground, 1.0f, 0);
        // Blending with texture alpha is on, so a transparent texel leaves the cleared background
        // visible.
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        DrawTextured(pTexture);
        for (int32_t b = 0; b < 4; ++b)
        {
            uint32_t Decoded[16];
            // The reference colours come from the software decoder, for each of the 16 texels in
            // block b.
            DecodeDXT1Block(Blocks[b], Decoded);
            for (int32_t p = 0; p < 16; ++p)
            {
                // Each texel covers 8 x 8 pixels; its centre is read.
                int32_t const x = ((b % 2) * 4 + p % 4) * 8 + 4;
                // Block b sits at block column b % 2 and block row b / 2; for example b = 3, p = 5
                // reads pixel 44, 44.
                int32_t const y = ((b / 2) * 4 + p / 4) * 8 + 4;
                std::vector<int32_t> const Got = WindowPixel(x, y);
                // A texel with alpha 0 is expected to show the background; any other texel shows
                // its own colour, taken in ARGB order.
                uint32_t const c = (Decoded[p] >> 24) == 0 ? nBackground : Decoded[p];
                EXPECT_LE(std::abs(Got[0] - static_cast<int32_t>((c >> 16) & 0xFF)), kTextureTolerance)
                    << std::hex << nBackground << std::dec << " " << b << "," << p;
                EXPECT_LE(std::abs(Got[1] - static_cast<int32_t>((c >> 8) & 0xFF)), kTextureTolerance)
                    << std::hex << nBackground << std::dec << " " << b << "," << p;
                EXPECT_LE(std::abs(Got[2] - static_cast<int32_t>(c & 0xFF)), kTextureTolerance)
                    << std::hex << nBackground << std::dec << " " << b << "," << p;
            }
        }
    }
    pTexture->Release();
}

TEST_F(TexturesOnOpenGL, ThirtyTwoBitDDSWithoutAlphaDrawsOpaque)
{
    // 8 x 8 pixels of blue, green, red and a padding byte of 0, the form
    // graphics tools write most; left half dark red, right half light blue.
    std::vector<uint8_t> File = {'D', 'D', 'S', ' '};
    auto Put32 = [&File](uint32_t n) {
        for (int32_t i = 0; i < 4; ++i)
        {
            File.push_back(static_cast<uint8_t>(n >> (8 * i)));
        }
    };
    uint32_t const Header[31] = {124, 0x1007, 8, 8, 32, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 32, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x1000, 0, 0, 0, 0};
    for (uint32_t n : Header)
    {
        Put32(n);
    }
    for (int32_t i = 0; i < 64; ++i)
    {
        // Columns 0 to 3 take the first value and columns 4 to 7 the second; each value's top byte
        // is 0.
        Put32(i % 8 < 4 ? 0x00800000u : 0x0080C0FFu);
    }
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_pDevice, File.data(), static_cast<UINT>(File.size()), 0, 0, 0, 0,
                                                  D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr,
                                                  &pTexture),
              0);
    // Drawn over white with alpha blending on, so pixels whose top byte was read as alpha 0 would
    // show white.
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    DrawTextured(pTexture);
    // Column 12 lies in texel 1 and column 52 in texel 6, the two halves.
    std::vector<int32_t> const Left = WindowPixel(12, 30);
    std::vector<int32_t> const Right = WindowPixel(52, 30);
    // Exact matches: both halves draw their full colour, as if opaque.
    EXPECT_EQ(Left, (std::vector<int32_t>{0x80, 0, 0}));
    EXPECT_EQ(Right, (std::vector<int32_t>{0x80, 0xC0, 0xFF}));
    pTexture->Release();
}

TEST_F(TexturesOnOpenGL, WrittenBackBufferPixelsShowAtUnlock)
{
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    IDirect3DSurface9* pBack = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack), 0);
    D3DLOCKED_RECT Locked{};
    // The back buffer is locked straight, without any texture in between.
    ASSERT_EQ(pBack->LockRect(&Locked, nullptr, 0), 0);
    for (int32_t y = 0; y < kSide; ++y)
    {
        // Rows step by the returned pitch, which is not assumed to be kSide x 4.
        auto* const pRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Locked.pBits) + y * Locked.Pitch);
        for (int32_t x = 0; x < kSide; ++x)
        {
            // The top-left quarter is written green and everything else white.
            pRow[x] = y < kSide / 2 && x < kSide / 2 ? 0xFF00FF00u : 0xFFFFFFFFu;
        }
    }
    // The written pixels must show in the window once unlocked, with no Present or draw call in
    // between.
    ASSERT_EQ(pBack->UnlockRect(), 0);
    ExpectWindowMatches("backbuffer.bmp");
    pBack->Release();
}
} // namespace
} // namespace Mvask
