// Pictures drawn through the device's drawing side on the system's OpenGL (under a virtual screen), read back per pixel.
#include "drawsupport.h"

#include "shell/d3d9/buffers.h"
#include "shell/d3d9/devicedrawing.h"
#include "shell/d3d9/gldispatch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace Mvask
{
namespace
{
constexpr int kSize = 64;
// Rasterisers may round a channel differently.
constexpr int kTolerance = 3;

// The drawing side on a card that has the texture environment extensions.
class CGLDrawing : public dxDeviceDrawing
{
public:
    CGLDrawing() : dxDeviceDrawing(nullptr) {}
    bool CheckExtension(char const*) override { return true; }
};

// A hidden window with a compatibility context. One serves every test and
// stays for the process: unloading the driver would leave its memory
// unnamed for the leak check.
class CGLWindow
{
public:
    CGLWindow()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_pWindow = SDL_CreateWindow("drawing", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_pWindow != nullptr)
        {
            m_Context = SDL_GL_CreateContext(m_pWindow);
        }
        if (m_Context != nullptr)
        {
            SDL_GL_MakeCurrent(m_pWindow, m_Context);
        }
    }
    CGLWindow(CGLWindow const&) = delete;
    CGLWindow& operator=(CGLWindow const&) = delete;

    bool IsReady() const { return m_Context != nullptr; }
    void MakeCurrent() const { SDL_GL_MakeCurrent(m_pWindow, m_Context); }

    static CGLWindow& Get()
    {
        static CGLWindow* const pWindow = new CGLWindow();
        return *pWindow;
    }

private:
    SDL_Window* m_pWindow = nullptr;
    SDL_GLContext m_Context = nullptr;
};

struct SPixel
{
    int r, g, b;
};

SPixel ReadPixel(int x, int y)
{
    uint8_t rgba[4] = {};
    gGL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

void ExpectPixelNear(SPixel const& actual, SPixel const& expected)
{
    EXPECT_LE(std::abs(actual.r - expected.r), kTolerance) << actual.r << " red, expected " << expected.r;
    EXPECT_LE(std::abs(actual.g - expected.g), kTolerance) << actual.g << " green, expected " << expected.g;
    EXPECT_LE(std::abs(actual.b - expected.b), kTolerance) << actual.b << " blue, expected " << expected.b;
}

// A pre-transformed vertex with a diffuse colour (FVF 0x44).
struct SScreenVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

// Two triangles covering the whole target in one colour.
void FillScreen(dxDeviceDrawing& Drawing, uint32_t nColour)
{
    float const size = kSize;
    SScreenVertex const quad[6] = {{0, 0, 0, 1, nColour},       {size, 0, 0, 1, nColour}, {0, size, 0, 1, nColour},
                                   {size, 0, 0, 1, nColour},    {size, size, 0, 1, nColour}, {0, size, 0, 1, nColour}};
    Drawing.SetFVF(0x44);
    EXPECT_EQ(Drawing.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(SScreenVertex)), 0);
}

struct SDrawingGLFixture : public ::testing::Test
{
    CGLDrawing drawing;

    void SetUp() override
    {
        CGLWindow const& window = CGLWindow::Get();
        if (!window.IsReady())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        window.MakeCurrent();
        // Names made by recordings of earlier tests mean nothing here.
        ForgetFillInTexture();
        IDirect3DVertexBufferImp::ForgetBufferObjectTest();
        IDirect3DIndexBufferImp::ForgetBufferObjectTest();
        drawing.OnRenderTargetChanged(kSize, kSize, false);
        drawing.Update(true, false);
        drawing.GetTextureStages().SetColorOnly();
        drawing.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FFu, 1.0f, 0);
    }
};
} // namespace

TEST_F(SDrawingGLFixture, AddOfTwoHalfGreysIsWhite)
{
    drawing.SetRenderState(60, 0x80808080u); // TEXTUREFACTOR
    drawing.SetTextureStageState(0, 1, 7);    // COLOROP ADD
    drawing.SetTextureStageState(0, 2, 0);    // COLORARG1 DIFFUSE
    drawing.SetTextureStageState(0, 3, 3);    // COLORARG2 TFACTOR
    FillScreen(drawing, 0xFF808080u);
    ExpectPixelNear(ReadPixel(kSize / 2, kSize / 2), {255, 255, 255});
}

TEST_F(SDrawingGLFixture, AlphaBlendingMixesWithWhatIsThere)
{
    drawing.GetTextureStages().SetBasicAlphaBlending();
    FillScreen(drawing, 0x80FF0000u); // half-transparent red over the blue clear
    ExpectPixelNear(ReadPixel(10, 10), {128, 0, 127});
}

TEST_F(SDrawingGLFixture, ColouredArraysKeepTheirChannelsAndTheTopLeftIsTheTop)
{
    // FVF 0x1c2 through the arrays: position, diffuse, specular, one texture set.
    struct SVertex
    {
        float x, y, z;
        uint32_t diffuse, specular;
        float u, v;
    };
    // The whole target in clip space, y up: the top half green, the bottom red.
    SVertex const vertices[6] = {{-1, 0, 0.5f, 0xFF00FF00u, 0, 0, 0}, {1, 0, 0.5f, 0xFF00FF00u, 0, 0, 0},
                                 {-1, 1, 0.5f, 0xFF00FF00u, 0, 0, 0}, {-1, -1, 0.5f, 0xFFFF0000u, 0, 0, 0},
                                 {1, -1, 0.5f, 0xFFFF0000u, 0, 0, 0}, {1, 0, 0.5f, 0xFFFF0000u, 0, 0, 0}};
    drawing.SetRenderState(22, 1); // CULLMODE NONE
    drawing.SetFVF(0x1c2);
    EXPECT_EQ(drawing.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(SVertex)), 0);
    // OpenGL reads rows from the bottom.
    ExpectPixelNear(ReadPixel(1, kSize - 2), {0, 255, 0});
    ExpectPixelNear(ReadPixel(4, 1), {255, 0, 0});
}

TEST_F(SDrawingGLFixture, ScissorRectangleKeepsDrawingToItsRowsFromTheTop)
{
    // The top quarter of the target, rows counted from the top.
    RECT const top{0, 0, kSize, kSize / 4};
    EXPECT_EQ(drawing.SetScissorRect(&top), 0);
    drawing.SetRenderState(174, 1); // SCISSORTESTENABLE
    FillScreen(drawing, 0xFFFF0000u);
    drawing.SetRenderState(174, 0);
    // OpenGL reads rows from the bottom: red at the top, the blue clear below.
    ExpectPixelNear(ReadPixel(kSize / 2, kSize - 2), {255, 0, 0});
    ExpectPixelNear(ReadPixel(kSize / 2, kSize - kSize / 4 - 2), {0, 0, 255});
    ExpectPixelNear(ReadPixel(kSize / 2, 1), {0, 0, 255});
}
} // namespace Mvask
