// Draws per second of the Direct3D emulation: 100-triangle lists of FVF 0x112 from a buffer object, on a recording without GL (the emulation's own cost) and on the system's OpenGL.
#include "shell/d3d9/buffers.h"
#include "shell/d3d9/devicedrawing.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/gldispatch.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace
{
using namespace Mvask;

// Each draw covers kTriangles triangles, so a buffer holds kTriangles * 3 vertices.
constexpr uint32_t kTriangles = 100;
// Eight floats per vertex, matching the step of floats + vertex * 8 in MakeTriangles and the
// stride given to SetStreamSource.
constexpr uint32_t kVertexBytes = 32;

// A texture that binds nothing of its own.
class CBenchTexture final : public dxStageTexture
{
public:
    explicit CBenchTexture(GLuint nName) : m_nName(nName) {}
    GLenum GetGLTarget() const override { return GL_TEXTURE_2D; }
    GLuint GetGLName() const override { return m_nName; }
    void CheckContext() override {}
    void Update(DXGLTextureState const&, uint32_t, bool) override {}
    void UpdateGLTextureMatrix(float const*) override {}
    // AddRef and Release count nothing, so the stack instances in RunDraws are never freed through
    // the drawing; they live until RunDraws returns.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

private:
    GLuint m_nName;
};

class CBenchDrawing : public dxDeviceDrawing
{
public:
    CBenchDrawing() : dxDeviceDrawing(nullptr) {}
    bool CheckExtension(char const*) override { return true; }
};

// One triangle list in a buffer object, set on stream 0.
IDirect3DVertexBufferImp* MakeTriangles(dxDeviceDrawing& Drawing)
{
    // 100 triangles * 3 vertices * 32 bytes = 9600 bytes.
    uint32_t const size = kTriangles * 3 * kVertexBytes;
    auto* const buffer = new IDirect3DVertexBufferImp(nullptr, size, 0, 0x112, D3DPOOL_MANAGED);
    void* data = nullptr;
    // Vertices are written only when Lock returns 0; the buffer is set on stream 0 either way.
    if (buffer->Lock(0, 0, &data, 0) == 0)
    {
        auto* const floats = static_cast<float*>(data);
        for (uint32_t vertex = 0; vertex < kTriangles * 3; ++vertex)
        {
            float* const v = floats + vertex * 8;
            std::memset(v, 0, kVertexBytes);
            // Vertex 0 of each triangle sits at (0, 0), vertex 1 at (1, 0) and vertex 2 at (0, 1),
            // so all 100 triangles are the same; other floats stay zero except v[5].
            v[0] = static_cast<float>(vertex % 3 == 1);
            v[1] = static_cast<float>(vertex % 3 == 2);
            v[5] = 1.0f;
        }
        buffer->Unlock();
    }
    // The caller owns the returned buffer and releases it once drawing is done.
    Drawing.SetStreamSource(0, buffer, 0, kVertexBytes);
    return buffer;
}

void RunDraws(benchmark::State& State, dxDeviceDrawing& Drawing, bool bChangeState)
{
    IDirect3DVertexBufferImp* const buffer = MakeTriangles(Drawing);
    CBenchTexture first(0);
    CBenchTexture second(0);
    Drawing.GetTextureStages().SetOneTextureAndColor();
    // Set before the timed loop, so with bChangeState false every draw runs on unchanged state.
    Drawing.SetTexture(0, &first);
    bool flip = false;
    for (auto _ : State)
    {
        if (bChangeState)
        {
            // Each pass alternates both the texture and render state 19 between two values, so
            // every draw follows a state change.
            flip = !flip;
            Drawing.SetTexture(0, flip ? &second : &first);
            Drawing.SetRenderState(19, flip ? 5 : 2); // SRCBLEND
        }
        benchmark::DoNotOptimize(Drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 0, kTriangles));
    }
    State.SetItemsProcessed(State.iterations());
    // Cleared before first and second are destroyed at the end of this function, so the drawing
    // keeps no pointer to them.
    Drawing.SetTexture(0, nullptr);
    buffer->Release();
}

void BM_DrawRecordedWithoutGL(benchmark::State& State)
{
    IDirect3DVertexBufferImp::ForgetBufferObjectTest();
    IDirect3DIndexBufferImp::ForgetBufferObjectTest();
    CScriptedGLCard card;
    CGLRecording recording(&card);
    recording.SetKeepLines(false);
    CBenchDrawing drawing;
    drawing.OnRenderTargetChanged(640, 480, false);
    drawing.Update(true, false);
    RunDraws(State, drawing, State.range(0) != 0);
}
BENCHMARK(BM_DrawRecordedWithoutGL)->Arg(0)->Arg(1)->ArgName("changing");

void BM_DrawOnSystemGL(benchmark::State& State)
{
    // Static, so the window and context are made on the first run and reused by every later run of
    // this benchmark; they are not destroyed here.
    static SDL_Window* pWindow = nullptr;
    static SDL_GLContext context = nullptr;
    if (context == nullptr)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
            pWindow = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            context = pWindow != nullptr ? SDL_GL_CreateContext(pWindow) : nullptr;
        }
        // A failed video start, window or context leaves context null, so each later run tries
        // again before skipping.
        if (context == nullptr)
        {
            State.SkipWithError("no display for an OpenGL context");
            return;
        }
    }
    SDL_GL_MakeCurrent(pWindow, context);
    IDirect3DVertexBufferImp::ForgetBufferObjectTest();
    IDirect3DIndexBufferImp::ForgetBufferObjectTest();
    ForgetFillInTexture();
    CBenchDrawing drawing;
    drawing.OnRenderTargetChanged(640, 480, false);
    drawing.Update(true, false);
    RunDraws(State, drawing, State.range(0) != 0);
    // Runs after the timed loop, so its wait is outside the measured time.
    gGL.Finish();
}
BENCHMARK(BM_DrawOnSystemGL)->Arg(0)->Arg(1)->ArgName("changing");
} // namespace
