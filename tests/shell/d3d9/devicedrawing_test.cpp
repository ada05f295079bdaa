// Tests of the device's drawing side: viewport, clears, state routing, streams and the draw calls.
#include "drawsupport.h"

#include "shell/d3d9/buffers.h"
#include "shell/d3d9/devicedrawing.h"
#include "shell/d3d9/vertexhandlers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Mvask
{
namespace
{
// Each test gets a scripted card and a drawing side built with a null device, already sized to a
// 640 x 480 target. The expected GL lines below therefore use 480 as the height that rows are
// flipped against.
struct SDrawingFixture : public ::testing::Test
{
    // The GL calls made while a CGLRecording on this card lives are the lines that recording
    // returns to the test.
    CScriptedGLCard card;
    dxDeviceDrawing drawing{nullptr};

    void SetUp() override
    {
        // Buffer objects remembered from earlier tests are dropped first, since their GL names
        // came from other cards and recordings.
        IDirect3DVertexBufferImp::ForgetBufferObjectTest();
        IDirect3DIndexBufferImp::ForgetBufferObjectTest();
        // The setup's own calls go into this recording, which ends with SetUp, so each test's
        // recording starts after them. The viewport test relies on this when it expects exactly
        // its own three lines.
        CGLRecording settle(&card);
        // Sets the 640 x 480 size that viewport and scissor rows are flipped against.
        drawing.OnRenderTargetChanged(640, 480, false);
        drawing.Update(true, false);
    }

    // A locked and filled vertex buffer of nCount vertices of the format.
    IDirect3DVertexBufferImp* MakeVertices(uint32_t nFVF, uint32_t nCount)
    {
        uint32_t const size = dxPrimitives::BytesPerVertex(nFVF) * nCount;
        // Creating and filling the buffer also makes GL calls; they land in this short recording
        // and not in the test's own.
        CGLRecording quiet(&card);
        auto* const buffer = new IDirect3DVertexBufferImp(nullptr, size, 0, nFVF, D3DPOOL_MANAGED);
        void* data = nullptr;
        // The lock and unlock are needed: the draw calls refuse a buffer that was never locked, as
        // the refusal test shows.
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), 0);
        // A failed lock leaves data null; the expectation above records the failure, and the fill
        // is skipped.
        if (data != nullptr)
        {
            std::memset(data, 0, size);
        }
        buffer->Unlock();
        return buffer;
    }
};
} // namespace

// D3D counts rows from the top and OpenGL from the bottom, so 480 − 20 − 50 gives row 410. A
// viewport smaller than the target also scissors to itself, and a viewport covering the whole
// target turns the scissor test off again.
TEST_F(SDrawingFixture, PartialViewportIsFlippedAndScissored)
{
    CGLRecording recording(&card);
    D3DVIEWPORT9 const partial{10, 20, 100, 50, 0.0f, 1.0f};
    EXPECT_EQ(drawing.SetViewport(&partial), 0);
    std::vector<std::string> const expected = {"glViewport(10, 410, 100, 50)", "glScissor(10, 410, 100, 50)",
                                               "glEnable(GL_SCISSOR_TEST)"};
    EXPECT_EQ(recording.Lines(), expected);

    recording.Clear();
    D3DVIEWPORT9 const whole{0, 0, 640, 480, 0.0f, 1.0f};
    drawing.SetViewport(&whole);
    EXPECT_EQ(recording.Lines().back(), "glDisable(GL_SCISSOR_TEST)");
    D3DVIEWPORT9 stored{};
    // Get returns the last viewport set, here the whole one.
    drawing.GetViewport(&stored);
    EXPECT_EQ(stored.Width, 640u);
}

TEST_F(SDrawingFixture, ScissorRectangleIsFlippedAndRoundTrips)
{
    struct SCase
    {
        RECT box;
        char const* pExpected;
        RECT read;
    };
    // The target is 640 x 480: a rectangle's top row 6 is OpenGL's row 480 − 46 from the bottom.
    SCase const cases[] = {
        {{5, 6, 25, 46}, "glScissor(5, 434, 20, 40)", {5, 6, 25, 46}},
        {{0, 0, 640, 480}, "glScissor(0, 0, 640, 480)", {0, 0, 640, 480}},
        {{0, 470, 10, 480}, "glScissor(0, 0, 10, 10)", {0, 470, 10, 480}},
        // Inverted: empty, at its top.
        {{30, 40, 20, 10}, "glScissor(30, 440, 0, 0)", {30, 40, 30, 40}},
    };
    // For a box touching the bottom edge, 480 − 480 gives row 0 with height 10. In the inverted
    // case the width and height become 0, the row is 480 − 40 = 440, and the box read back
    // collapses to its left and top, 30 and 40.
    for (SCase const& c : cases)
    {
        // Each case gets a fresh recording, so back() is that case's own scissor call.
        CGLRecording recording(&card);
        EXPECT_EQ(drawing.SetScissorRect(&c.box), 0);
        EXPECT_EQ(recording.Lines().back(), c.pExpected);
        RECT read{};
        drawing.GetScissorRect(&read);
        EXPECT_EQ(read.left, c.read.left) << c.pExpected;
        EXPECT_EQ(read.top, c.read.top) << c.pExpected;
        EXPECT_EQ(read.right, c.read.right) << c.pExpected;
        EXPECT_EQ(read.bottom, c.read.bottom) << c.pExpected;
    }
    EXPECT_EQ(drawing.SetScissorRect(nullptr), D3DERR_INVALIDCALL);
}

// Clear opens the colour mask fully for glClear and then puts back the mask that state 168 = 1
// set, which the expected line shows as red only. The render state itself still reads 1
// afterwards.
TEST_F(SDrawingFixture, ClearWritesAllChannelsAndPutsTheColourMaskBack)
{
    drawing.SetRenderState(168, 1);
    CGLRecording recording(&card);
    EXPECT_EQ(drawing.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), 0);
    // Lines are taken from the full-mask call onwards, so positions 1 and 2 are the clear and the
    // restored mask.
    auto const fromMask = recording.From("glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE)");
    ASSERT_GE(fromMask.size(), 3u) << recording.Text();
    EXPECT_EQ(fromMask[1], "glClear(0x4000)");
    EXPECT_EQ(fromMask[2], "glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE)");
    DWORD value = 0;
    drawing.GetRenderState(168, &value);
    EXPECT_EQ(value, 1u);
}

// State 150 is accepted with no effect, 209 is refused, and 137 is stored and can be read back.
TEST_F(SDrawingFixture, StatesGoToTheStagesThenTheLighting)
{
    EXPECT_EQ(drawing.SetRenderState(150, 3), 0) << "nobody takes it";
    EXPECT_EQ(drawing.SetRenderState(209, 3), -2020);
    EXPECT_EQ(drawing.SetRenderState(137, 1), 0);
    DWORD value = 0;
    drawing.GetRenderState(137, &value);
    EXPECT_EQ(value, 1u);
    value = 99;
    // Get of an unclaimed state still succeeds but writes nothing, so the 99 put in stays.
    EXPECT_EQ(drawing.GetRenderState(150, &value), 0);
    EXPECT_EQ(value, 99u);

    EXPECT_EQ(drawing.SetSamplerState(0, 3, 1), -2020); // ADDRESSW
    EXPECT_EQ(drawing.SetSamplerState(0, 10, 1), -2020);
    // The texture lives on the stack, so it must leave stage 0 before the test ends; that is why
    // SetTexture(0, nullptr) comes last.
    CCountedTexture texture;
    drawing.SetTexture(0, &texture);
    EXPECT_EQ(drawing.SetSamplerState(0, 5, 2), 0); // MAGFILTER
    // The sampler state reaches the texture only when Update runs, through the state handed to the
    // texture's Update.
    drawing.Update(false, false);
    EXPECT_EQ(texture.m_LastState.magFilter, 2u);
    drawing.SetTexture(0, nullptr);
}

// Stream 4 refuses a buffer but accepts null. Releasing the buffer while stream 3 still names it
// must empty that slot, so no stream keeps a destroyed buffer.
TEST_F(SDrawingFixture, StreamsAboveThreeTakeNoBuffer)
{
    IDirect3DVertexBufferImp* const buffer = MakeVertices(0x112, 3);
    EXPECT_EQ(drawing.SetStreamSource(4, buffer, 0, 32), D3DERR_INVALIDCALL);
    EXPECT_EQ(drawing.SetStreamSource(4, nullptr, 0, 32), 0);
    EXPECT_EQ(drawing.SetStreamSource(3, buffer, 0, 32), 0);
    buffer->Release();
    EXPECT_EQ(drawing.GetStream(3).pBuffer, nullptr) << "a destroyed buffer leaves the streams";
}

// DrawPrimitive draws through a shared unity index buffer whose entry i holds i. Starting at
// vertex 6 with 2 triangles reads 6 indices from byte 6 × 2 = 12, and the range runs from 0 to 6 +
// 6 = 12.
TEST_F(SDrawingFixture, DrawPrimitiveUsesUnityIndicesFromTheStartVertex)
{
    IDirect3DVertexBufferImp* const buffer = MakeVertices(0x112, 12);
    drawing.SetStreamSource(0, buffer, 0, 32);
    CGLRecording recording(&card);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), 0);
    EXPECT_TRUE(recording.Contains("glDrawRangeElements(GL_TRIANGLES, 0, 12, 6, GL_UNSIGNED_SHORT, 12)"))
        << recording.Text();
    IDirect3DIndexBufferImp* const unity = drawing.GetUnityBuffer();
    ASSERT_NE(unity, nullptr);
    uint16_t indices[6];
    // Bytes 12 onwards are 16-bit entries 6 to 11, so each must equal 6 plus its position.
    std::memcpy(indices, unity->GetMemory() + 12, sizeof indices);
    for (uint16_t position = 0; position < 6; ++position)
    {
        EXPECT_EQ(indices[position], 6 + position);
    }
    // The unity buffer's temporary binding is undone: the device's index buffer is null again, and
    // the array buffer is unbound last.
    EXPECT_EQ(drawing.GetIndices(), nullptr) << "the index buffer is put back";
    EXPECT_EQ(recording.Lines().back(), "glBindBuffer(GL_ARRAY_BUFFER, 0)");
    buffer->Release();
}

// 70000 vertices are more than a 16-bit index can name (at most 65535). The unity buffer therefore
// becomes 32-bit, and the draw uses GL_UNSIGNED_INT from offset 0.
TEST_F(SDrawingFixture, LongDrawsUse32BitUnityIndices)
{
    uint32_t const count = 70000;
    IDirect3DVertexBufferImp* const buffer = MakeVertices(0x2, count);
    drawing.SetStreamSource(0, buffer, 0, 12);
    CGLRecording recording(&card);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_POINTLIST, 0, count), 0);
    EXPECT_TRUE(recording.Contains("glDrawRangeElements(GL_POINTS, 0, 70000, 70000, GL_UNSIGNED_INT, 0)"))
        << recording.Lines().size();
    ASSERT_NE(drawing.GetUnityBuffer(), nullptr);
    EXPECT_EQ(drawing.GetUnityBuffer()->GetFormat(), D3DFMT_INDEX32);
    uint32_t last = 0;
    // The last entry sits at byte 4 × 69999 and holds 69999.
    std::memcpy(&last, drawing.GetUnityBuffer()->GetMemory() + 4u * (count - 1), 4);
    EXPECT_EQ(last, count - 1);
    buffer->Release();
}

// With 4 vertices in a triangle list, 2 triangles from vertex 0 need 6 vertices, and 1 triangle
// from vertex 2 needs vertices 2 to 4; both run past the buffer. One triangle from vertex 1 uses
// vertices 1 to 3 and fits.
TEST_F(SDrawingFixture, DrawsPastTheirBuffersOrFromUnlockedOnesAreRefused)
{
    IDirect3DVertexBufferImp* const small = MakeVertices(0x112, 4);
    drawing.SetStreamSource(0, small, 0, 32);
    CGLRecording recording(&card);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), -2020);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1), -2020);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), 0);
    // An offset of one 32-byte stride shifts that last draw one vertex further, past the end of
    // the buffer.
    drawing.SetStreamSource(0, small, 32, 32);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), -2020) << "the stream offset counts";

    // 6 bytes of 16-bit indices: room for exactly the three values 0, 1 and 9.
    auto* const indices = new IDirect3DIndexBufferImp(nullptr, 6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    void* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    uint16_t const values[3] = {0, 1, 9};
    std::memcpy(data, values, sizeof values);
    indices->Unlock();
    drawing.SetStreamSource(0, small, 0, 32);
    drawing.SetIndices(indices);
    // Index values are checked against the vertex count, and the index range against the index
    // buffer. The second draw starts at index 1, so it needs indices 1 to 3 out of only three.
    EXPECT_EQ(drawing.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), -2020) << "index 9 of 4 vertices";
    EXPECT_EQ(drawing.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1), -2020) << "indices past the buffer";
    // Only the draw from vertex 1 above reached GL.
    EXPECT_EQ(recording.Count("glDrawRangeElements"), 1);

    // 4096 bytes is room enough, so the draw is refused only because this buffer was never locked.
    auto* const neverLocked = new IDirect3DVertexBufferImp(nullptr, 4096, 0, 0x112, D3DPOOL_MANAGED);
    drawing.SetStreamSource(0, neverLocked, 0, 32);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), -2020);
    EXPECT_EQ(recording.Count("glDrawRangeElements"), 1);
    neverLocked->Release();
    indices->Release();
    small->Release();
}

TEST_F(SDrawingFixture, MissingBuffersAndBadTypesAreLoggedAndRefused)
{
    // Each refusal also writes a line to the kit log, which is captured while this object lives.
    CDrawLogCapture log;
    IDirect3DVertexBufferImp* const buffer = MakeVertices(0x112, 3);
    drawing.SetStreamSource(0, buffer, 0, 32);
    EXPECT_EQ(drawing.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), -2020);
    EXPECT_TRUE(CDrawLogCapture::Contains("NULL Index buffer!"));
    // 8 matches no primitive type.
    EXPECT_EQ(drawing.DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(8), 0, 1), -2020);
    EXPECT_TRUE(CDrawLogCapture::Contains("unknown primitive type"));
    drawing.SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), -2020);
    EXPECT_TRUE(CDrawLogCapture::Contains("NULL Vertex buffer!"));

    CGLRecording recording(&card);
    // Zero primitives return success before any state update or draw, so nothing reaches the card.
    EXPECT_EQ(drawing.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 0), 0);
    EXPECT_TRUE(recording.Lines().empty()) << "no primitives: no update either";
    buffer->Release();
}

// The caller's vertices are drawn with immediate glVertex3f calls: 3 for one triangle at a 24-byte
// stride. Stream 0's buffer, offset 8 and stride 32 are put back afterwards, and no index buffer
// is left bound.
TEST_F(SDrawingFixture, DrawPrimitiveUPDrawsTheCallersVerticesAndRestoresStreamZero)
{
    IDirect3DVertexBufferImp* const buffer = MakeVertices(0x112, 3);
    drawing.SetStreamSource(0, buffer, 8, 32);
    drawing.SetFVF(0x142);
    float vertices[3][6] = {{1, 2, 3, 0, 0, 0}, {4, 5, 6, 0, 0, 0}, {7, 8, 9, 0, 0, 0}};
    CGLRecording recording(&card);
    EXPECT_EQ(drawing.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 24), 0);
    EXPECT_TRUE(recording.Contains("glVertex3f(4, 5, 6)")) << recording.Text();
    EXPECT_EQ(recording.Count("glVertex3f"), 3);
    EXPECT_EQ(drawing.GetStream(0).pBuffer, buffer);
    EXPECT_EQ(drawing.GetStream(0).nOffset, 8u);
    EXPECT_EQ(drawing.GetStream(0).nStride, 32u);
    EXPECT_EQ(drawing.GetIndices(), nullptr);
    buffer->Release();
}

// A first draw settles the texture, stage, material and world-matrix state. The next three draws
// must then send only their draw calls and none of the listed state calls.
TEST_F(SDrawingFixture, RepeatedDrawsWithUnchangedStateSendNoStateCalls)
{
    IDirect3DVertexBufferImp* const buffer = MakeVertices(0x112, 3);
    drawing.SetStreamSource(0, buffer, 0, 32);
    CCountedTexture texture;
    drawing.SetTexture(0, &texture);
    drawing.GetTextureStages().SetOneTextureAndColor();
    D3DMATERIAL9 material{};
    material.Power = 4.0f;
    drawing.SetMaterial(&material);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1.0f, 0.0f, 0.0f);
    drawing.SetTransform(dxTransforms::kWorld, &world);
    // This draw pushes the changed state, so the recorded draws below find nothing left to send.
    drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);

    CGLRecording recording(&card);
    for (int draw = 0; draw < 3; ++draw)
    {
        EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), 0);
    }
    EXPECT_EQ(recording.Count("glDrawRangeElements"), 3);
    for (char const* call : {"glLoadMatrixf", "glTexEnvi", "glTexEnvf", "glTexParameteri", "glMaterialfv",
                             "glMaterialf", "glColorMaterial", "glBlendFunc", "glActiveTexture"})
    {
        EXPECT_EQ(recording.Count(call), 0) << call;
    }
    drawing.SetTexture(0, nullptr);
    buffer->Release();
}

// A declaration's handler serves draws until SetFVF, which drops the declaration and switches to a
// handler built for the FVF.
TEST_F(SDrawingFixture, SetFVFClearsTheDeclaration)
{
    D3DVERTEXELEMENT9 const elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(IDirect3DVertexDeclarationImp::Create(elements, nullptr, &declaration), 0);
    drawing.SetVertexDeclaration(declaration);
    EXPECT_EQ(drawing.GetCurrentVertexHandler(nullptr),
              static_cast<IDirect3DVertexDeclarationImp*>(declaration)->GetHandler());
    drawing.SetFVF(0x112);
    EXPECT_EQ(drawing.GetVertexDeclaration(), nullptr);
    EXPECT_EQ(drawing.GetCurrentVertexHandler(nullptr)->fvf, 0x112u);
    declaration->Release();
}
} // namespace Mvask

namespace Mvask
{
// Without a depth-stencil surface, both the depth test and depth writes go off; with one, both
// come back, each change as exactly two GL calls.
TEST_F(SDrawingFixture, DepthStencilSurfaceSwitchesDepthTestAndWrites)
{
    CGLRecording recording(&card);
    drawing.SetDepthStencilSurface(false);
    std::vector<std::string> const off = {"glDisable(GL_DEPTH_TEST)", "glDepthMask(GL_FALSE)"};
    EXPECT_EQ(recording.Lines(), off);
    recording.Clear();
    drawing.SetDepthStencilSurface(true);
    std::vector<std::string> const on = {"glEnable(GL_DEPTH_TEST)", "glDepthMask(GL_TRUE)"};
    EXPECT_EQ(recording.Lines(), on);
}
} // namespace Mvask

namespace Mvask
{
// The declaration reads 20 + 4 = 24 bytes per vertex. One triangle from vertex 1 ends at 3 × 16 +
// 24 = 72 bytes, past the buffer's 64; from vertex 0 it ends at 2 × 16 + 24 = 56 and is drawn.
TEST_F(SDrawingFixture, DeclarationDrawsStopAtTheFurthestElement)
{
    // Position, then a colour at byte 20 of a 16-byte stride: the last vertex
    // would be read past the buffer.
    D3DVERTEXELEMENT9 const elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 20, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(IDirect3DVertexDeclarationImp::Create(elements, nullptr, &declaration), 0);
    EXPECT_EQ(static_cast<IDirect3DVertexDeclarationImp*>(declaration)->GetVertexBytesRead(), 24u);
    IDirect3DVertexBufferImp* const buffer = MakeVertices(0x42, 4); // 4 vertices of 16 bytes
    drawing.SetStreamSource(0, buffer, 0, 16);
    drawing.SetVertexDeclaration(declaration);
    CGLRecording recording(&card);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), -2020);
    EXPECT_EQ(drawing.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), 0);
    EXPECT_EQ(recording.Count("glDrawRangeElements"), 1);
    drawing.SetVertexDeclaration(nullptr);
    declaration->Release();
    buffer->Release();
}
} // namespace Mvask
