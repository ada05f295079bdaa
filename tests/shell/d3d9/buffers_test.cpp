// Tests of the vertex and index buffers, vertex declarations and primitive types.
#include "drawsupport.h"

#include "shell/d3d9/buffers.h"
#include "shell/d3d9/vertexhandlers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Mvask
{
namespace
{
// A card whose buffer mappings fail.
class CNoMappingCard : public CScriptedGLCard
{
public:
    // A mapping always returns null here, so every lock that needs a mapped buffer object fails.
    void* MapBuffer(GLenum, GLenum) override { return nullptr; }
};

// A device link that draws one declaration.
class CDeclarationLink : public CTestDeviceLink
{
public:
    CDeclarationLink() : CTestDeviceLink(640, 480) {}
    // The declaration elements are whatever m_pElements points to, and null until the test sets
    // it.
    D3DVERTEXELEMENT9 const* GetDeclarationElements() override { return m_pElements; }
    D3DVERTEXELEMENT9 const* m_pElements = nullptr;
};

struct SBufferFixture : public ::testing::Test
{
    CScriptedGLCard card;
    // Both buffer classes run ForgetBufferObjectTest before each test, so class-wide state left by
    // one test's buffers does not reach the next.
    void SetUp() override
    {
        IDirect3DVertexBufferImp::ForgetBufferObjectTest();
        IDirect3DIndexBufferImp::ForgetBufferObjectTest();
    }
};
} // namespace

TEST(dxPrimitives, PrimitiveTypesGiveModeAndVertexCount)
{
    struct SCase
    {
        uint32_t type, count;
        GLenum mode;
        uint32_t vertices;
    };
    // Each case gives its vertex count: lines use 2 per primitive (5 gives 10), line strips
    // count+1 (6), triangles 3 per primitive (2 gives 6), strips and fans count+2 (12 and 5),
    // quads 4 per primitive (3 gives 12). The return value must equal the vertex count written
    // out.
    SCase const cases[] = {{1, 5, GL_POINTS, 5},        {2, 5, GL_LINES, 10},          {3, 5, GL_LINE_STRIP, 6},
                           {4, 2, GL_TRIANGLES, 6},     {5, 10, GL_TRIANGLE_STRIP, 12}, {6, 3, GL_TRIANGLE_FAN, 5},
                           {7, 3, GL_QUADS, 12}};
    for (SCase const& c : cases)
    {
        GLenum mode = 0;
        uint32_t vertices = 0;
        EXPECT_EQ(dxPrimitives::DXPrim2GLPrim(c.type, mode, c.count, vertices), c.vertices);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(vertices, c.vertices);
    }
    GLenum mode = 0;
    uint32_t vertices = 0;
    // Types 8 and 0 fall outside the seven known ones and throw osExcept rather than returning a
    // count.
    EXPECT_THROW(dxPrimitives::DXPrim2GLPrim(8, mode, 1, vertices), osExcept);
    EXPECT_THROW(dxPrimitives::DXPrim2GLPrim(0, mode, 1, vertices), osExcept);
}

TEST(dxPrimitives, BytesPerVertexFollowsTheFormatBits)
{
    EXPECT_EQ(dxPrimitives::BytesPerVertex(0x112), 32u);
    EXPECT_EQ(dxPrimitives::BytesPerVertex(0x1c4), 32u);
    EXPECT_EQ(dxPrimitives::BytesPerVertex(0x252), 44u);
    EXPECT_EQ(dxPrimitives::BytesPerVertex(0x10112), 36u);
    EXPECT_EQ(dxPrimitives::BytesPerVertex(0x132), 32u) << "the point size adds nothing";
    // The bits at 3<<18 make this two-set format total 12+8+4 = 24 bytes.
    EXPECT_EQ(dxPrimitives::BytesPerVertex(0x202 | (3u << 18)), 12u + 8u + 4u);
    // Fifteen sets named: only eight exist.
    EXPECT_EQ(dxPrimitives::BytesPerVertex(0xF02), 12u + 8u * 8u);
}

TEST_F(SBufferFixture, FormatsWithoutArraysKeepTheirDataInMemory)
{
    CGLRecording recording(&card);
    // In this format the buffer keeps its data in plain memory: Lock hands out that memory, the
    // render pointer is the same address, and no buffer object is ever generated.
    auto* const immediate = new IDirect3DVertexBufferImp(nullptr, 96, 0, 0x142, D3DPOOL_MANAGED);
    void* data = nullptr;
    ASSERT_EQ(immediate->Lock(0, 0, &data, 0), 0);
    EXPECT_FALSE(immediate->UsesBufferObject());
    EXPECT_EQ(immediate->IGetRenderBuf(), data);
    immediate->Unlock();
    EXPECT_EQ(recording.Count("glGenBuffers"), 0);
    immediate->Release();

    // In this format a dynamic buffer lives in a buffer object. It reports no valid content until
    // its first lock. A partial lock of 32 bytes at offset 32 still allocates all 96 bytes with no
    // initial data.
    auto* const arrays = new IDirect3DVertexBufferImp(nullptr, 96, D3DUSAGE_DYNAMIC, 0x112, D3DPOOL_DEFAULT);
    EXPECT_FALSE(arrays->contentValid()) << "never locked";
    ASSERT_EQ(arrays->Lock(32, 32, &data, 0), 0);
    EXPECT_TRUE(arrays->UsesBufferObject());
    EXPECT_TRUE(arrays->contentValid());
    EXPECT_TRUE(recording.Contains("glBufferData(GL_ARRAY_BUFFER, 96, 0, GL_DYNAMIC_DRAW)")) << recording.Text();
    std::memset(data, 0xAB, 32);
    arrays->Unlock();
    // Unlock ends by unbinding the array buffer, and the render pointer is null because the data
    // is in the buffer object.
    EXPECT_EQ(recording.Lines().back(), "glBindBuffer(GL_ARRAY_BUFFER, 0)");
    EXPECT_EQ(arrays->IGetRenderBuf(), nullptr);
    arrays->Release();
}

TEST_F(SBufferFixture, LocksOutsideTheBufferAreRefused)
{
    CGLRecording recording(&card);
    auto* const buffer = new IDirect3DVertexBufferImp(nullptr, 64, 0, 0x142, D3DPOOL_MANAGED);
    void* data = reinterpret_cast<void*>(1);
    // The refused locks: 60+8 passes the 64-byte end; offset 65 lies beyond it; 0xFFFFFFF0+0x20
    // wraps to 0x10 in 32 bits, so a range check done by adding the two would let it through. 56+8
    // ends exactly at 64 and is accepted.
    EXPECT_EQ(buffer->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(65, 0, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(0xFFFFFFF0u, 0x20, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(56, 8, &data, 0), 0);
    buffer->Unlock();
    buffer->Release();

    auto* const indices = new IDirect3DIndexBufferImp(nullptr, 12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    // For index buffers, 4+10 = 14 passes the 12-byte end and is refused.
    EXPECT_EQ(indices->Lock(4, 10, &data, 0), D3DERR_INVALIDCALL);
    indices->Release();
}

TEST_F(SBufferFixture, FailedMappingIsRefused)
{
    CNoMappingCard noMapping;
    CGLRecording recording(&noMapping);
    auto* const buffer = new IDirect3DVertexBufferImp(nullptr, 64, 0, 0x112, D3DPOOL_MANAGED);
    void* data = nullptr;
    // When the mapping fails, Lock refuses, leaves the data pointer null and unbinds the buffer.
    // The Unlock after it must not unmap anything.
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(recording.Lines().back(), "glBindBuffer(GL_ARRAY_BUFFER, 0)");
    recording.Clear();
    buffer->Unlock();
    EXPECT_EQ(recording.Count("glUnmapBuffer"), 0) << "nothing was mapped";
    buffer->Release();
}

TEST_F(SBufferFixture, DescriptionAndReferenceCount)
{
    auto* const buffer = new IDirect3DVertexBufferImp(nullptr, 4096, 0x208, 0x44, D3DPOOL_DEFAULT);
    D3DVERTEXBUFFER_DESC desc;
    // Filling the description with 0xFF first shows that GetDesc writes every field it is checked
    // for. Format and Type come back 0, and the usage, pool, size and format echo the constructor.
    std::memset(&desc, 0xFF, sizeof desc);
    EXPECT_EQ(buffer->GetDesc(&desc), 0);
    EXPECT_EQ(desc.Format, 0u);
    EXPECT_EQ(desc.Type, 0u);
    EXPECT_EQ(desc.Usage, 0x208u);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Size, 4096u);
    EXPECT_EQ(desc.FVF, 0x44u);
    buffer->AddRef();
    // After AddRef, Release returns 0 while GetRefCount still reports 1. The second Release frees
    // the buffer.
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(buffer->GetRefCount(), 1);
    buffer->Release();
}

TEST_F(SBufferFixture, IndexBuffersUploadEveryWriteLock)
{
    CGLRecording recording(&card);
    // An index buffer uploads its memory as static draw at each write unlock. IGetIndexBuf is null
    // both before any lock and after the upload, yet the memory copy keeps the written values.
    auto* const indices = new IDirect3DIndexBufferImp(nullptr, 12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    indices->IRenderLock();
    EXPECT_EQ(indices->IGetIndexBuf(), nullptr) << "never locked: no memory, no buffer object";
    indices->IRenderUnlock();
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), 0);
    uint16_t const values[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, values, sizeof values);
    indices->Unlock();
    EXPECT_TRUE(recording.Contains("glBufferData(GL_ELEMENT_ARRAY_BUFFER, 12, ptr, GL_STATIC_DRAW)")) << recording.Text();
    indices->IRenderLock();
    EXPECT_EQ(indices->IGetIndexBuf(), nullptr);
    indices->IRenderUnlock();
    EXPECT_EQ(std::memcmp(indices->GetMemory(), values, sizeof values), 0) << "the memory copy stays";

    recording.Clear();
    // A read-only lock and unlock upload nothing.
    indices->Lock(0, 0, &data, D3DLOCK_READONLY);
    indices->Unlock();
    EXPECT_EQ(recording.Count("glBufferData"), 0);
    indices->Release();
}

TEST(VertexDeclaration, RefusesWhatTheHandlerCannotDraw)
{
    // The declaration pointer starts as a non-null marker, so the test can see that a refused
    // Create writes null into it. A position element of only two floats is refused.
    IDirect3DVertexDeclaration9* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(1);
    D3DVERTEXELEMENT9 const shortPosition[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    EXPECT_EQ(IDirect3DVertexDeclarationImp::Create(shortPosition, nullptr, &declaration), D3DERR_INVALIDCALL);
    EXPECT_EQ(declaration, nullptr);

    std::vector<D3DVERTEXELEMENT9> endless(100, D3DVERTEXELEMENT9{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0});
    // Without an end marker among its 100 elements the list is refused. With the end marker placed
    // in slot 99 it is accepted, and GetElements returns 100 entries, the end marker included.
    EXPECT_EQ(IDirect3DVertexDeclarationImp::Create(endless.data(), nullptr, &declaration), D3DERR_INVALIDCALL);
    endless[99] = D3DDECL_END();
    ASSERT_EQ(IDirect3DVertexDeclarationImp::Create(endless.data(), nullptr, &declaration), 0);
    EXPECT_EQ(static_cast<IDirect3DVertexDeclarationImp*>(declaration)->GetElements().size(), 100u);
    declaration->Release();
}

TEST(VertexDeclaration, TextureElementsFillUnitsInTheirOrder)
{
    // The texture coordinates with usage indices 3 and 1 go to units 0 and 1 in the order they
    // appear, not by usage index. The tangent element produces no call at all. The colour pointer
    // uses GL_BGRA at offset 28, and every pointer uses the stride of 48 passed to prepareLists.
    D3DVERTEXELEMENT9 const elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 3},
        {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
        {0, 28, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 32, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TANGENT, 0},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(IDirect3DVertexDeclarationImp::Create(elements, nullptr, &declaration), 0);
    auto* const imp = static_cast<IDirect3DVertexDeclarationImp*>(declaration);
    CDeclarationLink device;
    device.m_pElements = imp->GetElements().data();
    CScriptedGLCard card;
    CGLRecording recording(&card);
    imp->GetHandler()->prepareLists(nullptr, 48, device);
    std::string const colours = "glColorPointer(" + std::to_string(GL_BGRA) + ", GL_UNSIGNED_BYTE, 48, 28)";
    std::vector<std::string> const expected = {
        "glEnableClientState(GL_VERTEX_ARRAY)",        "glVertexPointer(3, GL_FLOAT, 48, 0)",
        "glClientActiveTexture(GL_TEXTURE0)",          "glEnableClientState(GL_TEXTURE_COORD_ARRAY)",
        "glTexCoordPointer(2, GL_FLOAT, 48, 12)",      "glClientActiveTexture(GL_TEXTURE1)",
        "glEnableClientState(GL_TEXTURE_COORD_ARRAY)", "glTexCoordPointer(2, GL_FLOAT, 48, 20)",
        "glEnableClientState(GL_COLOR_ARRAY)",         colours,
    };
    EXPECT_EQ(recording.Lines(), expected);
    // Drawing this declaration leaves drawIndexed null on the handler.
    EXPECT_EQ(imp->GetHandler()->drawIndexed, nullptr);
    declaration->Release();
}
} // namespace Mvask
