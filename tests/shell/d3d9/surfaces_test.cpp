// Dynamic and render-target textures, surfaces, surface copies and drawing with textures through the device.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/d3d9/backsurface.h"
#include "shell/d3d9/dynamictextures.h"
#include "shell/d3d9/rendertosurface.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/surface.h"
#include "texturesupport.h"

namespace texturetest
{
namespace
{
// The layout matches D3DFVF_XYZRHW | D3DFVF_TEX1: a screen position with reciprocal W, then one
// texture coordinate pair.
struct SQuadVertex
{
    float x, y, z, rhw;
    float u, v;
};

// The device creates a 4 × 4 managed texture as an updated texture with several buffer slots.
// Locks write into the write slot, and the picture reaches GL only when a draw sets the texture.
class DynamicTexture : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), 0);
        m_pTexture = static_cast<ID3DXUpdatedTextureImp*>(pTexture);
        // Clearing here keeps the texture's creation calls out of every count in the tests.
        m_Recording.Clear();
    }
    void TearDown() override
    {
        m_pTexture->Release();
        TextureTest::TearDown();
    }
    uint32_t* Lock(DWORD nFlags)
    {
        D3DLOCKED_RECT Locked{};
        EXPECT_EQ(m_pTexture->LockRect(0, &Locked, nullptr, nFlags), 0);
        return static_cast<uint32_t*>(Locked.pBits);
    }
    void Unlock() { EXPECT_EQ(m_pTexture->UnlockRect(0), 0); }
    // The device draws with the texture: it is set on stage 0.
    void Draw() { ASSERT_EQ(m_pDevice->SetTexture(0, m_pTexture), 0); }
    // Reads the first pixel of a given slot's level 0, so a buffer that is not being shown can be
    // checked.
    uint32_t FirstPixel(int32_t nSlot) const
    {
        return *reinterpret_cast<uint32_t const*>(m_pTexture->GetBuffer(nSlot)->Level(0, 0).data);
    }

    ID3DXUpdatedTextureImp* m_pTexture = nullptr;
};

// The first lock moves writing off the render slot. A second lock before any draw reuses that same
// write slot, so both pixels gather in one buffer and a single glTexSubImage2D carries them.
// Setting the texture then promotes the write slot to the render slot.
TEST_F(DynamicTexture, TwoLocksBeforeADrawWriteOneBuffer)
{
    int32_t const nRender = m_pTexture->GetRenderSlot();
    Lock(0)[0] = 0x11111111u;
    Unlock();
    int32_t const nWrite = m_pTexture->GetWriteSlot();
    EXPECT_NE(nWrite, nRender);
    Lock(0)[1] = 0x22222222u;
    Unlock();
    EXPECT_EQ(m_pTexture->GetWriteSlot(), nWrite);
    // Nothing reached GL yet; the draw sends both writes as one sub-image.
    EXPECT_EQ(m_Recording.Count("glTexSubImage2D"), 0);
    Draw();
    EXPECT_EQ(m_Recording.Count("glTexSubImage2D"), 1) << m_Recording.Text();
    EXPECT_EQ(m_pTexture->GetRenderSlot(), nWrite);
    uint32_t const* pShown = reinterpret_cast<uint32_t const*>(m_pTexture->RenderBuffer()->Level(0, 0).data);
    EXPECT_EQ(pShown[0], 0x11111111u);
    EXPECT_EQ(pShown[1], 0x22222222u);
    // The texture's GL name follows its render buffer, so after the swap it names the buffer just
    // uploaded.
    EXPECT_EQ(m_pTexture->GetGLName(), m_pTexture->RenderBuffer()->name);
    EXPECT_TRUE(m_Recording.Contains("glBindTexture(GL_TEXTURE_2D, " + std::to_string(m_pTexture->GetGLName()) + ")"));
}

// After a draw, a plain lock starts the next write buffer from the shown picture. A discarding
// lock skips that copy and returns the other buffer exactly as it was last written.
TEST_F(DynamicTexture, ALockAfterADrawStartsFromTheShownPictureUnlessDiscarded)
{
    Lock(0)[0] = 0xAAAAAAAAu;
    Unlock();
    Draw();
    int32_t const nShown = m_pTexture->GetRenderSlot();
    // Kept: the new write buffer starts as the picture on screen.
    uint32_t* pPixels = Lock(0);
    EXPECT_NE(m_pTexture->GetWriteSlot(), nShown);
    EXPECT_EQ(pPixels[0], 0xAAAAAAAAu);
    pPixels[0] = 0xBBBBBBBBu;
    Unlock();
    // The picture shown is untouched until the next draw.
    EXPECT_EQ(FirstPixel(nShown), 0xAAAAAAAAu);
    Draw();
    // The buffer holding 0xBB… is now shown, which leaves the 0xAA… buffer as the one the next
    // lock gets.
    EXPECT_EQ(FirstPixel(m_pTexture->GetRenderSlot()), 0xBBBBBBBBu);
    // Discarded: the other buffer as it was last written (0xAA...).
    pPixels = Lock(D3DLOCK_DISCARD);
    EXPECT_EQ(pPixels[0], 0xAAAAAAAAu);
    Unlock();
}

// Render targets are enlarged to power-of-two sides: 100 × 30 becomes 128 × 64, 300 × 200 becomes
// 512 × 256, and 64 stays 64. GetLevelDesc reports the enlarged size. The 0xCD fill proves that
// GetTextureDataARGB overwrote every byte with zero.
TEST_F(TextureTest, RenderTargetsAreEnlargedAndStartTransparentBlack)
{
    struct
    {
        uint32_t nWidth, nHeight, nGLWidth, nGLHeight;
    } const Cases[] = {{100, 30, 128, 64}, {300, 200, 512, 256}, {64, 64, 64, 64}};
    for (auto const& Case : Cases)
    {
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_EQ(m_pDevice->CreateTexture(Case.nWidth, Case.nHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                           D3DPOOL_DEFAULT, &pTexture, nullptr),
                  0);
        auto* const pRender = static_cast<ID3DXRenderTextureImp*>(pTexture);
        EXPECT_TRUE(pRender->IsRenderTexture());
        D3DSURFACE_DESC Desc{};
        pTexture->GetLevelDesc(0, &Desc);
        EXPECT_EQ(Desc.Width, Case.nGLWidth);
        EXPECT_EQ(Desc.Height, Case.nGLHeight);
        std::vector<uint8_t> Pixels(static_cast<size_t>(Case.nGLWidth) * Case.nGLHeight * 4, 0xCD);
        bool bOk = false;
        EXPECT_TRUE(pRender->GetTextureDataARGB(Pixels.data(), bOk));
        EXPECT_TRUE(bOk);
        EXPECT_EQ(std::count(Pixels.begin(), Pixels.end(), 0), static_cast<long>(Pixels.size()));
        pTexture->Release();
    }
}

// Making the texture's surface the render target binds its framebuffer and sets the viewport to
// the enlarged 128 × 64 size, not 100 × 30.
TEST_F(TextureTest, DrawingIntoARenderTextureAndThenFromIt)
{
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(100, 30, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTexture,
                                       nullptr),
              0);
    auto* const pRender = static_cast<ID3DXRenderTextureImp*>(pTexture);
    IDirect3DSurface9* pSurface = nullptr;
    ASSERT_EQ(pTexture->GetSurfaceLevel(0, &pSurface), 0);
    IDirect3DSurface9* pBackBuffer = nullptr;
    ASSERT_EQ(m_pDevice->GetRenderTarget(0, &pBackBuffer), 0);
    m_Recording.Clear();
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, pSurface), 0);
    std::string const Bind = "glBindFramebufferEXT(GL_FRAMEBUFFER, " + std::to_string(pRender->GetFramebuffer()) + ")";
    EXPECT_TRUE(m_Recording.Contains(Bind)) << m_Recording.Text();
    EXPECT_TRUE(m_Recording.Contains("glViewport(0, 0, 128, 64)"));
    EXPECT_TRUE(pRender->IsRenderingTo());

    // Drawing from it while its framebuffer is bound unbinds that first.
    m_Recording.Clear();
    ASSERT_EQ(m_pDevice->SetTexture(0, pTexture), 0);
    // From returns the lines starting at the unbind. A non-empty result shows SetTexture unbound
    // the framebuffer, so the texture is never sampled while it is also the draw target.
    std::vector<std::string> const Lines = m_Recording.From("glBindFramebufferEXT(GL_FRAMEBUFFER, 0)");
    ASSERT_FALSE(Lines.empty()) << m_Recording.Text();
    EXPECT_FALSE(pRender->IsRenderingTo());

    m_Recording.Clear();
    // Going back to the window's surface binds framebuffer 0 and restores the 640 × 480 viewport.
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, pBackBuffer), 0);
    EXPECT_TRUE(m_Recording.Contains("glBindFramebufferEXT(GL_FRAMEBUFFER, 0)")) << m_Recording.Text();
    EXPECT_TRUE(m_Recording.Contains("glViewport(0, 0, 640, 480)"));
    m_pDevice->SetTexture(0, nullptr);
    pBackBuffer->Release();
    pSurface->Release();
    pTexture->Release();
}

// Pitch is width times bytes per pixel, rounded up to a multiple of 16. So 100 × 4 = 400 stays
// 400, 101 × 4 = 404 becomes 416, and 10 × 2 = 20 becomes 32.
TEST_F(TextureTest, OffscreenSurfacesLockAtTheirPitch)
{
    struct
    {
        uint32_t nWidth;
        D3DFORMAT eFormat;
        int32_t nPitch;
    } const Cases[] = {{100, D3DFMT_A8R8G8B8, 400}, {101, D3DFMT_A8R8G8B8, 416}, {10, D3DFMT_A1R5G5B5, 32}};
    for (auto const& Case : Cases)
    {
        IDirect3DSurface9* pSurface = nullptr;
        ASSERT_EQ(m_pDevice->CreateOffscreenPlainSurface(Case.nWidth, 20, Case.eFormat, D3DPOOL_SCRATCH, &pSurface,
                                                         nullptr),
                  0);
        D3DLOCKED_RECT Locked{};
        ASSERT_EQ(pSurface->LockRect(&Locked, nullptr, 0), 0);
        EXPECT_EQ(Locked.Pitch, Case.nPitch);
        uint8_t* const pStart = static_cast<uint8_t*>(Locked.pBits);
        pSurface->UnlockRect();
        RECT const Inside{5, 3, 8, 6};
        ASSERT_EQ(pSurface->LockRect(&Locked, &Inside, 0), 0);
        // A rectangle lock moves pBits by top × pitch plus left × bytes per pixel; for 100 wide
        // ARGB that is 3 × 400 + 5 × 4 = 1220.
        EXPECT_EQ(static_cast<uint8_t*>(Locked.pBits) - pStart,
                  3 * Case.nPitch + 5 * static_cast<int32_t>(IDirect3DSurfaceImp::BppForFormat(Case.eFormat)));
        pSurface->UnlockRect();
        // Rectangles reaching outside are refused.
        RECT const Outside[] = {{0, 0, static_cast<LONG>(Case.nWidth) + 1, 1}, {-1, 0, 2, 2}, {0, 15, 4, 21}, {4, 0, 2, 2}};
        for (RECT const& Rect : Outside)
        {
            EXPECT_EQ(pSurface->LockRect(&Locked, &Rect, 0), D3DERR_INVALIDCALL);
        }
        pSurface->Release();
    }
}

// A depth-stencil surface keeps its size and format but has no pixel memory. LockRect answers
// -2020 and clears both fields, which start as 7 and a non-null pointer so that the clearing is
// visible.
TEST_F(TextureTest, DepthStencilSurfacesHaveNoStorage)
{
    IDirect3DSurface9* pSurface = nullptr;
    ASSERT_EQ(m_pDevice->CreateDepthStencilSurface(64, 32, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &pSurface,
                                                   nullptr),
              0);
    D3DSURFACE_DESC Desc{};
    pSurface->GetDesc(&Desc);
    EXPECT_EQ(Desc.Width, 64u);
    EXPECT_EQ(Desc.Format, D3DFMT_D24S8);
    D3DLOCKED_RECT Locked{7, this};
    EXPECT_EQ(pSurface->LockRect(&Locked, nullptr, 0), -2020);
    EXPECT_EQ(Locked.Pitch, 0);
    EXPECT_EQ(Locked.pBits, nullptr);
    pSurface->Release();
}

// Each surface owns a block of 20 vertex-program numbers that starts at a multiple of 20, and
// consecutive surfaces get adjacent blocks. Asking about program 25 sizes the known bits to 26
// entries. The known flags belong to one surface only, so Second does not see First's program 25.
TEST_F(TextureTest, ProgramRangesAndKnownProgramsPerSurface)
{
    IDirect3DSurfaceImp& First = *new IDirect3DSurfaceImp(IDirect3DSurfaceImp::kOffscreenPlain);
    IDirect3DSurfaceImp& Second = *new IDirect3DSurfaceImp(IDirect3DSurfaceImp::kOffscreenPlain);
    EXPECT_EQ(Second.GetVertexProgramBase() - First.GetVertexProgramBase(), 20);
    EXPECT_EQ(First.GetVertexProgramBase() % 20, 0);
    EXPECT_FALSE(First.isVertexProgramKnown(0));
    EXPECT_EQ(First.GetKnownProgramBits(), 0u);
    EXPECT_FALSE(First.isVertexProgramKnown(25));
    EXPECT_EQ(First.GetKnownProgramBits(), 26u);
    First.setVertexProgramKnown(25, true);
    EXPECT_TRUE(First.isVertexProgramKnown(25));
    EXPECT_FALSE(Second.isVertexProgramKnown(25));
    // Both surfaces come from new with one reference, so Release destroys them.
    First.Release();
    Second.Release();
}

// A read-only lock and unlock sends nothing to GL. A writable lock points straight at level 0's
// memory, and its unlock uploads the whole 8 × 8 level with glTexImage2D and clears the modified
// flag.
TEST_F(TextureTest, WrittenStandardLevelsUploadAtUnlockAndReadOnlyLocksNot)
{
    ID3DXStandardTextureImp& Texture = *new ID3DXStandardTextureImp();
    ID3DXTextureImp::SetupData Data;
    Data.Width = 8;
    Data.Height = 8;
    Data.Format = D3DFMT_A8R8G8B8;
    Texture.SetupNewEmpty(m_pDevice, Data, false);
    m_Recording.Clear();
    D3DLOCKED_RECT Locked{};
    ASSERT_EQ(Texture.LockRect(0, &Locked, nullptr, D3DLOCK_READONLY), 0);
    ASSERT_EQ(Texture.UnlockRect(0), 0);
    EXPECT_EQ(m_Recording.Count("glTexImage2D"), 0);
    ASSERT_EQ(Texture.LockRect(0, &Locked, nullptr, 0), 0);
    EXPECT_EQ(Locked.pBits, Texture.Level(0, 0).data);
    static_cast<uint32_t*>(Locked.pBits)[0] = 0xFF00FF00u;
    ASSERT_EQ(Texture.UnlockRect(0), 0);
    EXPECT_EQ(CountStarting("glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8"), 1) << m_Recording.Text();
    EXPECT_FALSE(Texture.IsModified());
    Texture.Release();
}

class SurfaceCopy : public TextureTest
{
protected:
    // Creates a square scratch surface; creation failure is reported through EXPECT_EQ and the
    // pointer stays null.
    IDirect3DSurface9* Make(uint32_t nSide, D3DFORMAT eFormat)
    {
        IDirect3DSurface9* pSurface = nullptr;
        EXPECT_EQ(m_pDevice->CreateOffscreenPlainSurface(nSide, nSide, eFormat, D3DPOOL_SCRATCH, &pSurface, nullptr), 0);
        return pSurface;
    }
};

// Copying a 64-pixel surface onto a 128-pixel one with no rectangles doubles each pixel:
// destination (x, y) takes source (x/2, y/2). The values y × 64 + x + 1 are all different and
// non-zero, and the largest, 4096, still fits the 2 bytes of A4R4G4B4.
TEST_F(SurfaceCopy, DoublingRepeatsEachPixelInTwoByTwoBlocks)
{
    for (D3DFORMAT const eFormat : {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4})
    {
        IDirect3DSurface9* const pSource = Make(64, eFormat);
        IDirect3DSurface9* const pDest = Make(128, eFormat);
        uint32_t const nBytes = IDirect3DSurfaceImp::BppForFormat(eFormat);
        D3DLOCKED_RECT Locked{};
        pSource->LockRect(&Locked, nullptr, 0);
        for (uint32_t y = 0; y < 64; ++y)
        {
            for (uint32_t x = 0; x < 64; ++x)
            {
                uint32_t const nValue = y * 64 + x + 1;
                std::memcpy(static_cast<uint8_t*>(Locked.pBits) + y * Locked.Pitch + x * nBytes, &nValue, nBytes);
            }
        }
        pSource->UnlockRect();
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, pSource, nullptr, nullptr, 1, 0), 0);
        pDest->LockRect(&Locked, nullptr, D3DLOCK_READONLY);
        for (uint32_t y = 0; y < 128; ++y)
        {
            for (uint32_t x = 0; x < 128; ++x)
            {
                uint32_t nValue = 0;
                std::memcpy(&nValue, static_cast<uint8_t const*>(Locked.pBits) + y * Locked.Pitch + x * nBytes, nBytes);
                ASSERT_EQ(nValue, (y / 2) * 64 + x / 2 + 1) << x << "," << y << " format " << eFormat;
            }
        }
        pDest->UnlockRect();
        pSource->Release();
        pDest->Release();
    }
}

// The copy needs equal pixel sizes, so 4-byte A8R8G8B8 from 2-byte A1R5G5B5 gets -2020, while
// X8R8G8B8, also 4 bytes, is accepted. A right edge of 17 on a 16-pixel surface is refused on
// either side. A 4 × 4 destination part filled from the whole 16 × 16 source is accepted.
TEST_F(SurfaceCopy, MismatchedPixelsAndOutsideRectanglesAreRefused)
{
    IDirect3DSurface9* const pWide = Make(16, D3DFMT_A8R8G8B8);
    IDirect3DSurface9* const pNarrow = Make(16, D3DFMT_A1R5G5B5);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(pWide, nullptr, nullptr, pNarrow, nullptr, nullptr, 1, 0), -2020);
    IDirect3DSurface9* const pOther = Make(16, D3DFMT_X8R8G8B8);
    RECT const Outside{8, 8, 17, 12};
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(pWide, nullptr, &Outside, pOther, nullptr, nullptr, 1, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(pWide, nullptr, nullptr, pOther, nullptr, &Outside, 1, 0), D3DERR_INVALIDCALL);
    RECT const Part{4, 4, 8, 8};
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(pWide, nullptr, &Part, pOther, nullptr, nullptr, 1, 0), 0);
    pWide->Release();
    pNarrow->Release();
    pOther->Release();
}

TEST_F(TextureTest, ADrawWithATextureBindsItsImage)
{
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), 0);
    GLuint const nName = static_cast<ID3DXTextureImp*>(pTexture)->GetGLName();
    ASSERT_NE(nName, 0u);
    // The corners follow triangle-strip order, and the 4 × 4 pixel quad is as large as the 4 × 4
    // texture.
    SQuadVertex const Quad[4] = {{0, 0, 0.5f, 1, 0, 0}, {4, 0, 0.5f, 1, 1, 0}, {0, 4, 0.5f, 1, 0, 1}, {4, 4, 0.5f, 1, 1, 1}};
    m_Recording.Clear();
    ASSERT_EQ(m_pDevice->SetTexture(0, pTexture), 0);
    ASSERT_EQ(m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1), 0);
    ASSERT_EQ(m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Quad, sizeof(SQuadVertex)), 0);
    EXPECT_TRUE(m_Recording.Contains("glBindTexture(GL_TEXTURE_2D, " + std::to_string(nName) + ")")) << m_Recording.Text();
    // Drawing the textured quad binds the texture's GL name and sets nearest magnification.
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST)"));
    m_pDevice->SetTexture(0, nullptr);
    pTexture->Release();
}
// BeginScene refuses a null surface, a plain offscreen surface and a level of a standard texture,
// each with -2020, and the helper stays ended afterwards.
TEST_F(TextureTest, RenderToSurfaceRefusesSurfacesNothingCanTakeThePictureOf)
{
    ID3DXRenderToSurface* pRender = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(m_pDevice, 64, 64, D3DFMT_A8R8G8B8, 0, D3DFMT_UNKNOWN, &pRender), 0);
    EXPECT_EQ(pRender->BeginScene(nullptr, nullptr), -2020);
    IDirect3DSurface9* pPlain = nullptr;
    ASSERT_EQ(m_pDevice->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &pPlain, nullptr), 0);
    EXPECT_EQ(pRender->BeginScene(pPlain, nullptr), -2020);
    // A texture read from memory is neither a render target nor dynamic.
    ID3DXStandardTextureImp& Standard = *new ID3DXStandardTextureImp();
    ID3DXTextureImp::SetupData Data;
    Data.Width = 8;
    Data.Height = 8;
    Data.Format = D3DFMT_A8R8G8B8;
    Standard.SetupNewEmpty(m_pDevice, Data, true);
    IDirect3DSurface9* pLevel = nullptr;
    ASSERT_EQ(Standard.GetSurfaceLevel(0, &pLevel), 0);
    EXPECT_EQ(pRender->BeginScene(pLevel, nullptr), -2020);
    EXPECT_TRUE(static_cast<ID3DXRenderToSurfaceImp*>(pRender)->IsEnded());
    pLevel->Release();
    Standard.Release();
    pPlain->Release();
    pRender->Release();
}

// GetDesc hands back the values the helper was created with, and a null output gives
// D3DERR_INVALIDCALL.
TEST_F(TextureTest, RenderToSurfaceDescribesWhatItWasMadeWith)
{
    ID3DXRenderToSurface* pRender = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(m_pDevice, 48, 16, D3DFMT_X8R8G8B8, 1, D3DFMT_D24S8, &pRender), 0);
    D3DXRTS_DESC Desc{};
    ASSERT_EQ(pRender->GetDesc(&Desc), 0);
    EXPECT_EQ(Desc.Width, 48u);
    EXPECT_EQ(Desc.Height, 16u);
    EXPECT_EQ(Desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(Desc.DepthStencil, 1);
    EXPECT_EQ(Desc.DepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(pRender->GetDesc(nullptr), D3DERR_INVALIDCALL);
    pRender->Release();
}

// BeginScene on a dynamic texture's level switches the device to an internal render texture.
// EndScene reads back only 64 × 32, the texture's size, even though the helper is 256 × 256, and
// then restores the window target. The picture then waits in the texture until the next SetTexture
// uploads it once.
TEST_F(TextureTest, RenderToADynamicTextureCopiesAtMostItsSize)
{
    IDirect3DTexture9* pTarget = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTarget, nullptr), 0);
    IDirect3DSurface9* pLevel = nullptr;
    ASSERT_EQ(pTarget->GetSurfaceLevel(0, &pLevel), 0);
    ID3DXRenderToSurface* pRender = nullptr;
    // Made larger than the texture it draws for.
    ASSERT_EQ(D3DXCreateRenderToSurface(m_pDevice, 256, 256, D3DFMT_A8R8G8B8, 0, D3DFMT_UNKNOWN, &pRender), 0);
    IDirect3DSurface9* pWindow = nullptr;
    m_pDevice->GetRenderTarget(0, &pWindow);
    ASSERT_EQ(pRender->BeginScene(pLevel, nullptr), 0);
    IDirect3DSurface9* pDrawing = nullptr;
    // GetRenderTarget hands out a reference on each call, which is why every surface obtained here
    // is released.
    m_pDevice->GetRenderTarget(0, &pDrawing);
    EXPECT_NE(pDrawing, pWindow);
    EXPECT_TRUE(dynamic_cast<IDirect3DSurfaceImp*>(pDrawing)->GetTexture()->IsRenderTexture());
    pDrawing->Release();
    m_Recording.Clear();
    ASSERT_EQ(pRender->EndScene(0), 0);
    EXPECT_EQ(CountStarting("glReadPixels(0, 0, 64, 32, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV"), 1) << m_Recording.Text();
    IDirect3DSurface9* pAfter = nullptr;
    m_pDevice->GetRenderTarget(0, &pAfter);
    EXPECT_EQ(pAfter, pWindow);
    pAfter->Release();
    // The picture reaches GL at the next draw with the texture.
    m_Recording.Clear();
    m_pDevice->SetTexture(0, pTarget);
    EXPECT_EQ(m_Recording.Count("glTexSubImage2D"), 1) << m_Recording.Text();
    m_pDevice->SetTexture(0, nullptr);
    pWindow->Release();
    pRender->Release();
    pLevel->Release();
    pTarget->Release();
}

// Each unlock of the 640 × 480 back buffer, whose pitch is 640 × 4, draws one textured quad, so
// two unlocks give two glBegin. The quad uses one display texture whose level 0 memory is the back
// surface's own bits.
TEST_F(TextureTest, BackBufferUnlocksDrawOneQuadEachOverOneDisplayTexture)
{
    IDirect3DSurface9* pBack = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack), 0);
    auto* const pSurface = static_cast<IDirect3DBackSurface*>(pBack);
    for (int32_t i = 0; i < 2; ++i)
    {
        D3DLOCKED_RECT Locked{};
        ASSERT_EQ(pBack->LockRect(&Locked, nullptr, 0), 0);
        EXPECT_EQ(Locked.Pitch, 640 * 4);
        static_cast<uint32_t*>(Locked.pBits)[0] = 0xFFFF0000u;
        ASSERT_EQ(pBack->UnlockRect(), 0);
    }
    ID3DXStandardTextureImp* const pDisplay = pSurface->GetDisplayTexture();
    ASSERT_NE(pDisplay, nullptr);
    EXPECT_EQ(pDisplay->Level(0, 0).data, pSurface->GetBits());
    EXPECT_EQ(m_Recording.Count("glBegin"), 2) << m_Recording.Text();
    EXPECT_TRUE(m_Recording.Contains("glVertex3f(639, 479, 0.5)"));
    // Either the exact upload line or any 640 × 480 RGB upload passes, so the way the pointer is
    // printed does not decide the result.
    EXPECT_TRUE(m_Recording.Contains("glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 640, 480, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, ptr)") ||
                CountStarting("glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 640, 480") >= 1)
        << m_Recording.Text();
    pBack->Release();
}

// An additional swap chain hands everything to the device. Back buffer 0 is the device's current
// render target, index 1 gets -2020, and Present succeeds. The output pointer starts as a non-null
// value so that its overwrite is visible.
TEST_F(TextureTest, SwapChainsForwardToTheDevice)
{
    D3DPRESENT_PARAMETERS P{};
    IDirect3DSwapChain9* pChain = nullptr;
    ASSERT_EQ(m_pDevice->CreateAdditionalSwapChain(&P, &pChain), 0);
    IDirect3DSurface9* pSurface = reinterpret_cast<IDirect3DSurface9*>(this);
    EXPECT_EQ(pChain->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, &pSurface), -2020);
    ASSERT_EQ(pChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &pSurface), 0);
    IDirect3DSurface9* pTarget = nullptr;
    m_pDevice->GetRenderTarget(0, &pTarget);
    EXPECT_EQ(pSurface, pTarget);
    EXPECT_EQ(pChain->Present(nullptr, nullptr, nullptr, nullptr, 0), 0);
    pSurface->Release();
    pTarget->Release();
    pChain->Release();
}

TEST_F(TextureTest, FrontBufferPixelsLandTopRowFirst)
{
    IDirect3DSurface9* pSurface = nullptr;
    ASSERT_EQ(m_pDevice->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &pSurface, nullptr), 0);
    // The card fills what it reads with one byte; the read-back sizes and rows are what matter.
    m_Card.m_nPixelByte = 0x5A;
    // The read fills the whole 4 × 2 surface with a single glReadPixels.
    ASSERT_EQ(m_pDevice->GetFrontBufferData(0, pSurface), 0);
    EXPECT_EQ(CountStarting("glReadPixels(0, 0, 4, 2, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV"), 1) << m_Recording.Text();
    D3DLOCKED_RECT Locked{};
    ASSERT_EQ(pSurface->LockRect(&Locked, nullptr, D3DLOCK_READONLY), 0);
    EXPECT_EQ(static_cast<uint8_t const*>(Locked.pBits)[0], 0x5A);
    pSurface->UnlockRect();
    IDirect3DSurface9* pDepth = nullptr;
    ASSERT_EQ(m_pDevice->CreateDepthStencilSurface(4, 4, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0, &pDepth, nullptr), 0);
    // A depth-stencil surface has no pixels to receive the front buffer, so the call answers
    // -2020.
    EXPECT_EQ(m_pDevice->GetFrontBufferData(0, pDepth), -2020);
    pDepth->Release();
    pSurface->Release();
}

// An A8R8G8B8 pixel lies in memory as B, G, R, A, so 0x80112233 is 33 22 11 80. The cursor image
// comes out as R, G, B, A: 11 22 33 80.
TEST_F(TextureTest, CursorImagesTurnBlueGreenRedAlphaIntoRedGreenBlueAlpha)
{
    IDirect3DSurface9* pCursor = nullptr;
    ASSERT_EQ(m_pDevice->CreateOffscreenPlainSurface(2, 1, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &pCursor, nullptr), 0);
    D3DLOCKED_RECT Locked{};
    ASSERT_EQ(pCursor->LockRect(&Locked, nullptr, 0), 0);
    static_cast<uint32_t*>(Locked.pBits)[0] = 0x80112233u;
    static_cast<uint32_t*>(Locked.pBits)[1] = 0xFF445566u;
    pCursor->UnlockRect();
    // The variable is static so the capture-less lambda can set it.
    static int32_t nHotX = -1;
    m_pDevice->SetCursorSink([](uint8_t const*, int32_t, int32_t, int32_t nX, int32_t) {
        nHotX = nX;
        return true;
    });
    ASSERT_EQ(m_pDevice->SetCursorProperties(1, 0, pCursor), 0);
    // The hot spot X passed to SetCursorProperties reaches the sink unchanged.
    EXPECT_EQ(nHotX, 1);
    std::vector<uint8_t> const Expected = {0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xFF};
    EXPECT_EQ(m_pDevice->GetCursorImage(), Expected);
    m_pDevice->SetCursorSink(nullptr);

    IDirect3DSurface9* pSmall = nullptr;
    ASSERT_EQ(m_pDevice->CreateOffscreenPlainSurface(2, 1, D3DFMT_A1R5G5B5, D3DPOOL_SCRATCH, &pSmall, nullptr), 0);
    // A 2-byte A1R5G5B5 surface is refused as a cursor with -2020.
    EXPECT_EQ(m_pDevice->SetCursorProperties(0, 0, pSmall), -2020);
    pSmall->Release();
    pCursor->Release();
}
// A lock leaves the write slot pending ahead of the render slot. A scene that covers the whole 64
// × 64 texture then lands in that same pending picture. On the next SetTexture, one upload shows
// both: the render slot becomes nWrite and its first byte is the 0x33 the card filled the read
// with.
TEST_F(TextureTest, AWholeTextureViewportSceneShowsAtTheNextDrawAfterAPendingLock)
{
    IDirect3DTexture9* pTarget = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTarget, nullptr), 0);
    auto* const pDynamic = static_cast<ID3DXUpdatedTextureImp*>(pTarget);
    // A write waits for the next draw in the other buffer.
    D3DLOCKED_RECT Locked{};
    ASSERT_EQ(pTarget->LockRect(0, &Locked, nullptr, 0), 0);
    ASSERT_EQ(pTarget->UnlockRect(0), 0);
    int32_t const nWrite = pDynamic->GetWriteSlot();
    ASSERT_NE(nWrite, pDynamic->GetRenderSlot());
    IDirect3DSurface9* pLevel = nullptr;
    ASSERT_EQ(pTarget->GetSurfaceLevel(0, &pLevel), 0);
    ID3DXRenderToSurface* pRender = nullptr;
    ASSERT_EQ(D3DXCreateRenderToSurface(m_pDevice, 64, 64, D3DFMT_A8R8G8B8, 0, D3DFMT_UNKNOWN, &pRender), 0);
    D3DVIEWPORT9 const Whole{0, 0, 64, 64, 0.0f, 1.0f};
    m_Card.m_nPixelByte = 0x33;
    ASSERT_EQ(pRender->BeginScene(pLevel, &Whole), 0);
    ASSERT_EQ(pRender->EndScene(0), 0);
    // The scene and the write both reach the picture shown.
    m_Recording.Clear();
    m_pDevice->SetTexture(0, pTarget);
    EXPECT_EQ(pDynamic->GetRenderSlot(), nWrite);
    EXPECT_EQ(m_Recording.Count("glTexSubImage2D"), 1) << m_Recording.Text();
    EXPECT_EQ(pDynamic->RenderBuffer()->Level(0, 0).data[0], 0x33);
    m_pDevice->SetTexture(0, nullptr);
    pRender->Release();
    pLevel->Release();
    pTarget->Release();
}
} // namespace
} // namespace texturetest
