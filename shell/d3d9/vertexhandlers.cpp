// The vertex handler rows: immediate-mode drawers walking the indices, and client-array set-ups.
#include "shell/d3d9/vertexhandlers.h"

#include "shell/d3d9/devicelink.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/lighting.h"
#include "shell/d3d9/transforms.h"

#include <GL/glext.h>

#include <cstring>

namespace Mvask
{
namespace
{
// Marks a component the row does not have. Every offset test compares against this value, so a
// real offset is never negative.
constexpr int kAbsent = -1;

// Where a row's components lie and how it draws. The immediate drawers send
// per vertex: texture set 0, texture set 1, normal, colour, position last.
struct SVertexLayout
{
    // The row's own vertex size in bytes. It is used whenever the stream stride is 0, and always
    // when bFixedStride is set.
    uint32_t nStride;
    // Byte offset of two floats (u, v) from the start of the vertex. The position is always the
    // three floats at offsets 0, 4 and 8.
    int nTexture0;
    int nTexture1;
    // Byte offset of three normal floats; kAbsent when the format has no normal.
    int nNormal;
    // Byte offset of a four-byte D3DCOLOR; kAbsent when the format carries no colour.
    int nColour;
    bool bWhiteFirst;     // one white glColor3f before glBegin
    bool bPreTransformed; // XYZRHW: drawn at (x, y, 0) in pixel coordinates
    bool bFixedStride;    // the array set-up ignores the passed stride
    bool bTexGenCheck;    // texture arrays only while S generation is off
};

// A passed stride of 0 means the row's own size, and a fixed-stride row ignores the passed value
// altogether. With kLayout102, a stride of 28 gives 20. With kLayout2, 0 gives 12 and 16 gives 16.
uint32_t StrideOf(SVertexLayout const& Layout, uint32_t nStride)
{
    return (nStride == 0 || Layout.bFixedStride) ? Layout.nStride : nStride;
}

// Reads through memcpy, so offsets that are not float-aligned inside a packed vertex are read
// without an aligned-pointer cast.
float FloatAt(uint8_t const* pVertex, int nOffset)
{
    float value;
    std::memcpy(&value, pVertex + nOffset, sizeof(value));
    return value;
}

// A D3DCOLOR's bytes are blue, green, red, alpha in memory.
void SendColour(uint8_t const* pVertex, int nOffset)
{
    // The bytes are reordered into red, green, blue, alpha for glColor. With bytes {0, 128, 255,
    // 255}, the colour sent is (1.0, 0.502, 0.0, 1.0).
    uint8_t const* const pColour = pVertex + nOffset;
    gGL.Color4f(pColour[2] / 255.0f, pColour[1] / 255.0f, pColour[0] / 255.0f, pColour[3] / 255.0f);
}

// The position is scaled by the index width, and a 16-bit index is widened to 32 bits. Position 3
// reads bytes 6–7 for 16-bit indices, or bytes 12–15 for 32-bit ones.
uint32_t IndexAt(void const* pIndices, uint32_t nPosition, bool b32BitIndices)
{
    if (b32BitIndices)
    {
        uint32_t index;
        std::memcpy(&index, static_cast<uint8_t const*>(pIndices) + nPosition * 4u, sizeof(index));
        return index;
    }
    uint16_t index;
    std::memcpy(&index, static_cast<uint8_t const*>(pIndices) + nPosition * 2u, sizeof(index));
    return index;
}

// Push comes before SetPixelCoordsTL so that ClosePreTransformedFrame's Pop restores the caller's
// matrices. Lighting is suspended for the frame, and the close undoes both in reverse order.
void OpenPreTransformedFrame(dxDeviceLink& Device)
{
    Device.GetTransforms().Push();
    Device.GetTransforms().SetPixelCoordsTL();
    Device.GetLighting().StartTemporaryNoLighting();
}

void ClosePreTransformedFrame(dxDeviceLink& Device)
{
    Device.GetLighting().CleanTemporaryNoLighting();
    Device.GetTransforms().Pop();
}

// Each of the nCount index positions yields a vertex number, and the vertex is found at pData +
// number * stride. For kLayout142 with stride 0 and index 5, the vertex is at pData+120: position
// at 120–131, colour at 132 and the texture pair at 136.
void DrawImmediate(SVertexLayout const& Layout, GLenum eMode, uint32_t nCount, void const* pIndices,
                   bool b32BitIndices, uint8_t const* pData, uint32_t nStride, dxDeviceLink& Device)
{
    uint32_t const stride = StrideOf(Layout, nStride);
    if (Layout.bPreTransformed)
    {
        OpenPreTransformedFrame(Device);
    }
    // A white current colour is set so that colour left over from earlier drawing does not tint
    // rows that send no colour.
    if (Layout.bWhiteFirst)
    {
        gGL.Color3f(1.0f, 1.0f, 1.0f);
    }
    // The pixel frame is opened before glBegin and closed after glEnd, because matrix-stack calls
    // are not allowed between Begin and End.
    gGL.Begin(eMode);
    for (uint32_t position = 0; position < nCount; ++position)
    {
        // The index is widened to size_t before the multiply, so index * stride cannot wrap at 32
        // bits.
        uint8_t const* const pVertex = pData + static_cast<size_t>(IndexAt(pIndices, position, b32BitIndices)) * stride;
        if (Layout.nTexture0 != kAbsent)
        {
            gGL.TexCoord2f(FloatAt(pVertex, Layout.nTexture0), FloatAt(pVertex, Layout.nTexture0 + 4));
        }
        if (Layout.nTexture1 != kAbsent)
        {
            gGL.MultiTexCoord2f(GL_TEXTURE1, FloatAt(pVertex, Layout.nTexture1), FloatAt(pVertex, Layout.nTexture1 + 4));
        }
        if (Layout.nNormal != kAbsent)
        {
            gGL.Normal3f(FloatAt(pVertex, Layout.nNormal), FloatAt(pVertex, Layout.nNormal + 4),
                         FloatAt(pVertex, Layout.nNormal + 8));
        }
        if (Layout.nColour != kAbsent)
        {
            SendColour(pVertex, Layout.nColour);
        }
        // The reciprocal w and the z of pre-transformed vertices are not sent.
        float const z = Layout.bPreTransformed ? 0.0f : FloatAt(pVertex, 8);
        // glVertex emits the vertex using the current attributes, which is why texture, normal and
        // colour are all sent before it.
        gGL.Vertex3f(FloatAt(pVertex, 0), FloatAt(pVertex, 4), z);
    }
    gGL.End();
    if (Layout.bPreTransformed)
    {
        ClosePreTransformedFrame(Device);
    }
}

// Selects the client texture unit first, and leaves it selected. When the check is asked for and S
// generation is on, no array is enabled for this unit.
void PointTextureArray(int nUnit, int nOffset, uint8_t const* pData, uint32_t nStride, bool bTexGenCheck)
{
    gGL.ClientActiveTexture(GL_TEXTURE0 + nUnit);
    if (bTexGenCheck && gGL.IsEnabled(GL_TEXTURE_GEN_S))
    {
        return;
    }
    gGL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gGL.TexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(nStride), OffsetPointer(pData, nOffset));
}

// Only points and enables the client arrays at pData; nothing is drawn here. For a pre-transformed
// row, the pixel frame opened here stays open until the entry's cleanup closes it.
void PrepareArrays(SVertexLayout const& Layout, uint8_t const* pData, uint32_t nStride, dxDeviceLink& Device)
{
    uint32_t const stride = StrideOf(Layout, nStride);
    GLsizei const glStride = static_cast<GLsizei>(stride);
    if (Layout.bPreTransformed)
    {
        OpenPreTransformedFrame(Device);
    }
    gGL.EnableClientState(GL_VERTEX_ARRAY);
    // Pre-transformed vertices take only x and y, dropping z and rhw, which matches the immediate
    // path's z of 0.
    gGL.VertexPointer(Layout.bPreTransformed ? 2 : 3, GL_FLOAT, glStride, pData);
    if (Layout.nNormal != kAbsent)
    {
        gGL.EnableClientState(GL_NORMAL_ARRAY);
        gGL.NormalPointer(GL_FLOAT, glStride, OffsetPointer(pData, Layout.nNormal));
    }
    if (Layout.nColour != kAbsent)
    {
        // GL_BGRA as the size takes the D3DCOLOR's bytes in red, green, blue, alpha order.
        gGL.EnableClientState(GL_COLOR_ARRAY);
        gGL.ColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, glStride, OffsetPointer(pData, Layout.nColour));
    }
    if (Layout.nTexture0 != kAbsent)
    {
        PointTextureArray(0, Layout.nTexture0, pData, stride, Layout.bTexGenCheck);
    }
    if (Layout.nTexture1 != kAbsent)
    {
        PointTextureArray(1, Layout.nTexture1, pData, stride, Layout.bTexGenCheck);
        // Puts client unit 0 back, so later client-state calls made elsewhere act on unit 0 again.
        gGL.ClientActiveTexture(GL_TEXTURE0);
    }
}

//                                      stride tex0 tex1 normal colour white  pre    fixed  texgen
constexpr SVertexLayout kLayout112 = {32, 24, kAbsent, 12, kAbsent, true, false, false, false};
constexpr SVertexLayout kLayout142 = {24, 16, kAbsent, kAbsent, 12, false, false, false, false};
// The only fixed-stride row: both paths step 20 bytes whatever stride is passed.
constexpr SVertexLayout kLayout102 = {20, 12, kAbsent, kAbsent, kAbsent, false, false, true, false};
constexpr SVertexLayout kLayout212 = {40, 24, 32, 12, kAbsent, true, false, false, true};
// x, y, z and rhw fill bytes 0–15, so colour starts at 16. Pre-transformed rows share this start.
constexpr SVertexLayout kLayout44 = {20, kAbsent, kAbsent, kAbsent, 16, false, true, false, false};
constexpr SVertexLayout kLayout152 = {36, 28, kAbsent, 12, 24, false, false, false, false};
constexpr SVertexLayout kLayout52 = {28, kAbsent, kAbsent, 12, 24, false, false, false, false};
constexpr SVertexLayout kLayout2 = {12, kAbsent, kAbsent, kAbsent, kAbsent, false, false, false, false};
constexpr SVertexLayout kLayout12 = {24, kAbsent, kAbsent, 12, kAbsent, false, false, false, false};
constexpr SVertexLayout kLayout1c2 = {28, 20, kAbsent, kAbsent, 12, false, false, false, false};
// Diffuse and the third set are not used by the arrays.
constexpr SVertexLayout kLayout352 = {44, 28, 36, 12, kAbsent, false, false, false, false};
constexpr SVertexLayout kLayout144 = {28, 20, kAbsent, kAbsent, 16, false, true, false, false};
constexpr SVertexLayout kLayout244 = {36, 20, 28, kAbsent, 16, false, true, false, false};
// A pre-transformed row with no colour, so it draws in white. It is the only pre-transformed row
// with an array set-up and a cleanup.
constexpr SVertexLayout kLayout104 = {24, 16, kAbsent, kAbsent, kAbsent, true, true, false, false};
constexpr SVertexLayout kLayout42 = {16, kAbsent, kAbsent, kAbsent, 12, false, false, false, false};
constexpr SVertexLayout kLayout252 = {44, 28, 36, 12, 24, false, false, false, false};
constexpr SVertexLayout kLayout202 = {28, 12, 20, kAbsent, kAbsent, false, false, false, true};
constexpr SVertexLayout kLayout1c4 = {32, 24, kAbsent, kAbsent, 16, false, true, false, false};

// The layout is a reference template argument, so each row becomes a separate plain function whose
// type matches DrawIndexedFunction.
template <SVertexLayout const& Layout>
void DrawRow(GLenum eMode, uint32_t nCount, void const* pIndices, bool b32BitIndices, uint8_t const* pData,
             uint32_t nStride, dxDeviceLink& Device)
{
    DrawImmediate(Layout, eMode, nCount, pIndices, b32BitIndices, pData, nStride, Device);
}

template <SVertexLayout const& Layout>
void PrepareRow(uint8_t const* pData, uint32_t nStride, dxDeviceLink& Device)
{
    PrepareArrays(Layout, pData, nStride, Device);
}

// Closes the frame that PrepareRow<kLayout104> opened. Each call must follow exactly one such
// prepare, or the GL matrix stacks and lighting state fall out of balance.
void CleanupTransformsAndLighting(dxDeviceLink& Device)
{
    ClosePreTransformedFrame(Device);
}

// The green level of the next wireframe draw, less 0.5.
float gWireframePhase = 0.0f;

// The fallback for formats without a row. The mode is ignored and indices are drawn as one line
// strip of x, y, z floats, with stride 0 meaning 12. Green starts at 0.5 and rises 0.001 per draw.
// After exceeding 0.5 above the start, it returns to 0.5, about every 500 draws.
void DrawIndexedPrimitive0(GLenum, uint32_t nCount, void const* pIndices, bool b32BitIndices, uint8_t const* pData,
                           uint32_t nStride, dxDeviceLink&)
{
    gGL.Color3f(0.0f, gWireframePhase + 0.5f, 0.0f);
    gWireframePhase = static_cast<float>(static_cast<double>(gWireframePhase) + 0.001);
    if (gWireframePhase > 0.5f)
    {
        gWireframePhase = 0.0f;
    }
    uint32_t const stride = nStride == 0 ? 12u : nStride;
    gGL.Begin(GL_LINE_STRIP);
    for (uint32_t position = 0; position < nCount; ++position)
    {
        uint8_t const* const pVertex = pData + static_cast<size_t>(IndexAt(pIndices, position, b32BitIndices)) * stride;
        gGL.Vertex3f(FloatAt(pVertex, 0), FloatAt(pVertex, 4), FloatAt(pVertex, 8));
    }
    gGL.End();
    // Restores white so that later drawing is not tinted green.
    gGL.Color3f(1.0f, 1.0f, 1.0f);
}

// Only the first two signature words are given. The aggregate initialisation zero-fills the other
// 19.
#define RZ5_ROW_SIGNATURE {0xFFFFFFFEu, 0xFFFFFFFFu}
} // namespace

namespace dxVertexHandler
{
// Row i must stay in step with kRowLayouts[i]. getEntryForFVF returns the first matching row, and
// defaultStride repeats the layout's nStride. A null prepareLists means the format has no array
// path, and row 0x352 has no immediate drawer.
VertexHandlerEntry const gHandlers[19] = {
    {RZ5_ROW_SIGNATURE, 0x112, &DrawRow<kLayout112>, &PrepareRow<kLayout112>, nullptr, 32},
    {RZ5_ROW_SIGNATURE, 0x142, &DrawRow<kLayout142>, nullptr, nullptr, 24},
    {RZ5_ROW_SIGNATURE, 0x102, &DrawRow<kLayout102>, &PrepareRow<kLayout102>, nullptr, 20},
    {RZ5_ROW_SIGNATURE, 0x212, &DrawRow<kLayout212>, &PrepareRow<kLayout212>, nullptr, 40},
    {RZ5_ROW_SIGNATURE, 0x44, &DrawRow<kLayout44>, nullptr, nullptr, 20},
    {RZ5_ROW_SIGNATURE, 0x152, &DrawRow<kLayout152>, nullptr, nullptr, 36},
    {RZ5_ROW_SIGNATURE, 0x52, &DrawRow<kLayout52>, nullptr, nullptr, 28},
    {RZ5_ROW_SIGNATURE, 0x2, &DrawRow<kLayout2>, &PrepareRow<kLayout2>, nullptr, 12},
    {RZ5_ROW_SIGNATURE, 0x12, &DrawRow<kLayout12>, nullptr, nullptr, 24},
    {RZ5_ROW_SIGNATURE, 0x1c2, &DrawRow<kLayout1c2>, &PrepareRow<kLayout1c2>, nullptr, 28},
    {RZ5_ROW_SIGNATURE, 0x352, nullptr, &PrepareRow<kLayout352>, nullptr, 44},
    {RZ5_ROW_SIGNATURE, 0x144, &DrawRow<kLayout144>, nullptr, nullptr, 28},
    {RZ5_ROW_SIGNATURE, 0x244, &DrawRow<kLayout244>, nullptr, nullptr, 36},
    {RZ5_ROW_SIGNATURE, 0x104, &DrawRow<kLayout104>, &PrepareRow<kLayout104>, &CleanupTransformsAndLighting, 24},
    {RZ5_ROW_SIGNATURE, 0x42, &DrawRow<kLayout42>, nullptr, nullptr, 16},
    {RZ5_ROW_SIGNATURE, 0x252, &DrawRow<kLayout252>, nullptr, nullptr, 44},
    {RZ5_ROW_SIGNATURE, 0x202, &DrawRow<kLayout202>, &PrepareRow<kLayout202>, nullptr, 28},
    {RZ5_ROW_SIGNATURE, 0x1c4, &DrawRow<kLayout1c4>, nullptr, nullptr, 32},
    {{0}, 0, nullptr, nullptr, nullptr, 0},
};

// Shares fvf 0x2 with a real row, but getEntryForFVF finds that row first, so this entry is
// reached only as the fallback.
VertexHandlerEntry const gWireframe = {RZ5_ROW_SIGNATURE, 0x2, &DrawIndexedPrimitive0, nullptr, nullptr, 12};

// A linear scan that stops at the end row. An nFVF of 0 therefore matches nothing and gets the
// wireframe.
VertexHandlerEntry const* getEntryForFVF(uint32_t nFVF)
{
    for (VertexHandlerEntry const* pRow = gHandlers; pRow->signature[0] != 0 && pRow->fvf != 0; ++pRow)
    {
        if (pRow->fvf == nFVF)
        {
            return pRow;
        }
    }
    return &gWireframe;
}

namespace
{
// One layout per row of gHandlers, in the same order, with the end row left out.
SVertexLayout const* const kRowLayouts[18] = {&kLayout112, &kLayout142, &kLayout102, &kLayout212, &kLayout44,
                                              &kLayout152, &kLayout52,  &kLayout2,   &kLayout12,  &kLayout1c2,
                                              &kLayout352, &kLayout144, &kLayout244, &kLayout104, &kLayout42,
                                              &kLayout252, &kLayout202, &kLayout1c4};

// A pointer-range test. Only addresses of the 18 real rows map to a layout; the wireframe, the end
// row and any other pointer give null.
SVertexLayout const* LayoutOf(VertexHandlerEntry const* pEntry)
{
    if (pEntry >= gHandlers && pEntry < gHandlers + 18)
    {
        return kRowLayouts[pEntry - gHandlers];
    }
    return nullptr;
}
} // namespace

// Rows with an array set-up go through StrideOf, so 0x102 with stride 28 gives 20. Other rows and
// the wireframe replace only a 0 stride. Any other entry returns the stride unchanged.
uint32_t StrideUsed(VertexHandlerEntry const* pEntry, uint32_t nStride)
{
    if (SVertexLayout const* const pLayout = LayoutOf(pEntry))
    {
        if (pEntry->prepareLists != nullptr)
        {
            return StrideOf(*pLayout, nStride);
        }
        return nStride == 0 ? pLayout->nStride : nStride;
    }
    if (pEntry == &gWireframe)
    {
        return nStride == 0 ? gWireframe.defaultStride : nStride;
    }
    return nStride;
}

// A row reads its layout's nStride bytes and the wireframe reads three floats (12 bytes), whatever
// the stride. Any other entry is taken to read one full stride.
uint32_t VertexBytesRead(VertexHandlerEntry const* pEntry, uint32_t nStride)
{
    if (SVertexLayout const* const pLayout = LayoutOf(pEntry))
    {
        return pLayout->nStride;
    }
    if (pEntry == &gWireframe)
    {
        return 12;
    }
    return nStride;
}

// Takes nothing from the device.
void setupFromDevice(dxDeviceLink&)
{
}

// The next wireframe draw is at green 0.5.
void ResetWireframePhase()
{
    gWireframePhase = 0.0f;
}
} // namespace dxVertexHandler
} // namespace Mvask
