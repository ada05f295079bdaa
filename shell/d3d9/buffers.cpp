// Vertex and index buffers, vertex declarations and the primitive-type translation.
#include "shell/d3d9/buffers.h"

#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/devicelink.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/vertexhandlers.h"
#include "shell/desktop/kitlog.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace Mvask
{
namespace
{
// Carries Direct3D 9 vertex and index buffers over OpenGL: each buffer keeps its bytes either in
// memory of its own or, where the card has the buffer-object extension, in a GL buffer object, and
// the render locks bind that object so the pointers given to GL become offsets into it. Vertex
// buffers choose at their first lock and then map the object directly; index buffers always write
// into memory and upload it at unlock. Vertex declarations keep their elements, terminator
// included, for the handler that turns them into GL client arrays. dxPrimitives gives the GL mode,
// the vertex count and the vertex size for a draw.
constexpr HRESULT kOutOfMemory = 8;
constexpr char const kBufferObjectExtension[] = "GL_ARB_vertex_buffer_object";

// Whether the card may keep buffers in buffer objects: asked once per kind
// of buffer, on the first lock of one.
struct SBufferObjectTest
{
    // Reset by ForgetBufferObjectTest, so that the next Supported call reads the card settings
    // again.
    bool bDone = false;
    bool bSupported = false;

    bool Supported()
    {
        if (!bDone)
        {
            bDone = true;
            bSupported = CardSettings::me().get(kBufferObjectExtension);
        }
        return bSupported;
    }
};

SBufferObjectTest gVertexBufferTest;
SBufferObjectTest gIndexBufferTest;

// Only the dynamic usage bit counts; every other buffer is hinted static.
GLenum UsageHint(uint32_t nUsage)
{
    return (nUsage & D3DUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
}

// The declaration handler: every element read from the one stream given.
void PrepareListsHandler9(uint8_t const* pData, uint32_t nStride, dxDeviceLink& Device)
{
    // A device without declaration elements enables no arrays at all.
    D3DVERTEXELEMENT9 const* pElement = Device.GetDeclarationElements();
    if (pElement == nullptr)
    {
        return;
    }
    GLsizei const stride = static_cast<GLsizei>(nStride);
    GLenum unit = 0;
    // The loop stops at the terminator's stream of 0xFF, which Create always copies in with the
    // elements.
    for (; pElement->Stream != 0xFF; ++pElement)
    {
        // With a buffer object bound, pData is null and these pointers are byte offsets into that
        // object.
        uint8_t const* const pComponent = OffsetPointer(pData, pElement->Offset);
        switch (pElement->Usage)
        {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT:
            // Position, normal, texture and colour elements of any other type are skipped without
            // an error.
            if (pElement->Type == D3DDECLTYPE_FLOAT3 || pElement->Type == D3DDECLTYPE_FLOAT4)
            {
                gGL.EnableClientState(GL_VERTEX_ARRAY);
                gGL.VertexPointer(pElement->Type == D3DDECLTYPE_FLOAT3 ? 3 : 4, GL_FLOAT, stride, pComponent);
            }
            break;
        case D3DDECLUSAGE_NORMAL:
            if (pElement->Type == D3DDECLTYPE_FLOAT3)
            {
                gGL.EnableClientState(GL_NORMAL_ARRAY);
                gGL.NormalPointer(GL_FLOAT, stride, pComponent);
            }
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (pElement->Type == D3DDECLTYPE_FLOAT2)
            {
                // Texture units follow the order of the two-float coordinate elements, not their
                // usage index: the second such element goes to unit 1.
                gGL.ClientActiveTexture(GL_TEXTURE0 + unit);
                gGL.EnableClientState(GL_TEXTURE_COORD_ARRAY);
                gGL.TexCoordPointer(2, GL_FLOAT, stride, pComponent);
                ++unit;
            }
            break;
        case D3DDECLUSAGE_COLOR:
            if (pElement->Type == D3DDECLTYPE_D3DCOLOR)
            {
                gGL.EnableClientState(GL_COLOR_ARRAY);
                // Packed colours are read as four bytes in blue, green, red, alpha order.
                gGL.ColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, pComponent);
            }
            break;
        default:
            break;
        }
    }
}

// The bytes the handler reads for an element, 0 for the elements it skips.
uint32_t BytesDrawn(D3DVERTEXELEMENT9 const& Element)
{
    // Keeps step with the cases the handler draws, so that a declaration counts only bytes that
    // are read.
    switch (Element.Usage)
    {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
        return Element.Type == D3DDECLTYPE_FLOAT3 ? 12u : (Element.Type == D3DDECLTYPE_FLOAT4 ? 16u : 0u);
    case D3DDECLUSAGE_NORMAL:
        return Element.Type == D3DDECLTYPE_FLOAT3 ? 12u : 0u;
    case D3DDECLUSAGE_TEXCOORD:
        return Element.Type == D3DDECLTYPE_FLOAT2 ? 8u : 0u;
    case D3DDECLUSAGE_COLOR:
        return Element.Type == D3DDECLTYPE_D3DCOLOR ? 4u : 0u;
    default:
        return 0;
    }
}

// The handler every declaration starts with; its list preparation is PrepareListsHandler9.
VertexHandlerEntry const gDefault9Handler = {{0xFFFFFFFEu, 0xFFFFFFFFu}, 0, nullptr, &PrepareListsHandler9,
                                             nullptr, 0};
} // namespace

bool LockRangeIsInside(uint32_t nOffset, uint32_t nSize, uint32_t nLength)
{
    // Written so nothing overflows: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 as a sum,
    // but fails here because 0x20 is more than the length less the offset; offset 8 with size 8 in
    // a length of 16 passes exactly.
    return nOffset <= nLength && nSize <= nLength - nOffset;
}

// IDirect3DResourceImp

IDirect3DResourceImp::IDirect3DResourceImp(uint32_t nLength)
    : m_nLength(nLength)
{
}

IDirect3DResourceImp::~IDirect3DResourceImp()
{
    FreeOwned();
}

void IDirect3DResourceImp::FreeOwned()
{
    // Memory given through setBuffer is not deleted, only forgotten.
    if (m_bOwnsMemory)
    {
        delete[] m_pMemory;
    }
    m_pMemory = nullptr;
}

HRESULT IDirect3DResourceImp::Lock(uint32_t nOffset, uint32_t nSize, void** ppData, uint32_t)
{
    if (ppData == nullptr || !LockRangeIsInside(nOffset, nSize, m_nLength))
    {
        return D3DERR_INVALIDCALL;
    }
    if (m_pMemory == nullptr)
    {
        // Allocated zeroed at the first lock, one byte for a zero length so that the pointer
        // handed out is never null.
        m_pMemory = new (std::nothrow) uint8_t[m_nLength == 0 ? 1 : m_nLength]();
        if (m_pMemory == nullptr)
        {
            std::fputs("new() failed in IDirect3DResourceImp::Lock. The game may crash\n", stderr);
            return kOutOfMemory;
        }
        m_bOwnsMemory = true;
    }
    // Each lock is counted; Unlock never takes the depth below zero.
    ++m_nLockDepth;
    *ppData = m_pMemory + nOffset;
    return 0;
}

HRESULT IDirect3DResourceImp::Unlock()
{
    if (m_nLockDepth > 0)
    {
        --m_nLockDepth;
    }
    return 0;
}

void IDirect3DResourceImp::setBuffer(void* pMemory)
{
    // Owned memory is freed first; the new memory stays the caller's and is never deleted here.
    FreeOwned();
    m_pMemory = static_cast<uint8_t*>(pMemory);
    m_bOwnsMemory = false;
}

// IDirect3DVertexBufferImp

void (*IDirect3DVertexBufferImp::gDeleteHook)(IDirect3DVertexBufferImp*) = nullptr;

IDirect3DVertexBufferImp::IDirect3DVertexBufferImp(IDirect3DDevice9* pDevice, uint32_t nLength, uint32_t nUsage,
                                                   uint32_t nFVF, D3DPOOL ePool)
    : m_Resource(nLength), m_Desc{static_cast<D3DFORMAT>(0), static_cast<D3DRESOURCETYPE>(0), nUsage, ePool, nLength, nFVF},
      m_pDevice(pDevice)
{
}

IDirect3DVertexBufferImp::~IDirect3DVertexBufferImp()
{
    // The hook sees the buffer before its buffer object is deleted.
    if (gDeleteHook != nullptr)
    {
        gDeleteHook(this);
    }
    if (m_bBufferObjectCreated)
    {
        gGL.DeleteBuffers(1, &m_nBufferObject);
    }
}

void IDirect3DVertexBufferImp::ForgetBufferObjectTest()
{
    gVertexBufferTest = SBufferObjectTest();
}

HRESULT IDirect3DVertexBufferImp::GetDevice(IDirect3DDevice9** ppDevice)
{
    if (ppDevice != nullptr)
    {
        *ppDevice = m_pDevice;
    }
    return 0;
}

bool IDirect3DVertexBufferImp::CanUseVertexBufferObjects() const
{
    // Also needs the format's handler entry to have a list preparation, and the buffer not to be
    // marked never to use buffer objects.
    return gVertexBufferTest.Supported() && !m_bNeverUseBufferObject &&
           dxVertexHandler::getEntryForFVF(m_Desc.FVF)->prepareLists != nullptr;
}

HRESULT IDirect3DVertexBufferImp::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
{
    if (ppbData == nullptr || !LockRangeIsInside(OffsetToLock, SizeToLock, m_Desc.Size))
    {
        return D3DERR_INVALIDCALL;
    }
    // Chosen at the first lock and kept: a later ForgetBufferObjectTest does not move a buffer
    // that has already chosen.
    if (!m_bDecided)
    {
        m_bDecided = true;
        m_bUsesBufferObject = CanUseVertexBufferObjects();
    }
    if (!m_bUsesBufferObject)
    {
        return m_Resource.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
    }
    // Storage of the whole size is given when the object is made and again on a discard lock,
    // whose old contents are dropped.
    bool const justCreated = !m_bBufferObjectCreated;
    if (justCreated)
    {
        gGL.GenBuffers(1, &m_nBufferObject);
        m_bBufferObjectCreated = true;
    }
    gGL.BindBuffer(GL_ARRAY_BUFFER, m_nBufferObject);
    if (justCreated || (Flags & D3DLOCK_DISCARD) != 0)
    {
        gGL.BufferData(GL_ARRAY_BUFFER, m_Desc.Size, nullptr, UsageHint(m_Desc.Usage));
    }
    // Read-only locks map for reading, write-only buffers for writing, all others for both.
    GLenum const access = (Flags & D3DLOCK_READONLY) != 0       ? GL_READ_ONLY
                          : (m_Desc.Usage & D3DUSAGE_WRITEONLY) != 0 ? GL_WRITE_ONLY
                                                                     : GL_READ_WRITE;
    void* const pMapping = gGL.MapBuffer(GL_ARRAY_BUFFER, access);
    if (pMapping == nullptr)
    {
        // The caller must not write through a null pointer.
        gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        return D3DERR_INVALIDCALL;
    }
    // The mapping covers the whole buffer, so the offset is added to it; the buffer stays bound
    // until Unlock.
    m_bMapped = true;
    *ppbData = static_cast<uint8_t*>(pMapping) + OffsetToLock;
    return 0;
}

HRESULT IDirect3DVertexBufferImp::Unlock()
{
    if (!m_bUsesBufferObject)
    {
        return m_Resource.Unlock();
    }
    // An Unlock after a lock that mapped nothing does nothing.
    if (m_bMapped)
    {
        gGL.BindBuffer(GL_ARRAY_BUFFER, m_nBufferObject);
        gGL.UnmapBuffer(GL_ARRAY_BUFFER);
        gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
        m_bMapped = false;
    }
    return 0;
}

HRESULT IDirect3DVertexBufferImp::GetDesc(D3DVERTEXBUFFER_DESC* pDesc)
{
    if (pDesc != nullptr)
    {
        *pDesc = m_Desc;
    }
    return 0;
}

bool IDirect3DVertexBufferImp::contentValid() const
{
    // Content exists once a buffer object was made or memory was allocated or given.
    return m_bBufferObjectCreated || m_Resource.GetMemory() != nullptr;
}

void IDirect3DVertexBufferImp::setLength(uint32_t nLength)
{
    m_Desc.Size = nLength;
    m_Resource.setLength(nLength);
}

bool IDirect3DVertexBufferImp::IRenderLock_Part1()
{
    // Binding the object makes IGetRenderBuf's null pointer stand for the start of the buffer
    // object in the GL array pointers.
    if (m_bUsesBufferObject)
    {
        gGL.BindBuffer(GL_ARRAY_BUFFER, m_nBufferObject);
    }
    return true;
}

uint8_t const* IDirect3DVertexBufferImp::IGetRenderBuf() const
{
    return m_bUsesBufferObject ? nullptr : m_Resource.GetMemory();
}

void IDirect3DVertexBufferImp::IRenderLock_Part2(bool)
{
}

void IDirect3DVertexBufferImp::IRenderUnlock()
{
    if (m_bUsesBufferObject)
    {
        gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

// IDirect3DIndexBufferImp

void (*IDirect3DIndexBufferImp::gDeleteHook)(IDirect3DIndexBufferImp*) = nullptr;

IDirect3DIndexBufferImp::IDirect3DIndexBufferImp(IDirect3DDevice9* pDevice, uint32_t nLength, uint32_t nUsage,
                                                 D3DFORMAT eFormat, D3DPOOL ePool)
    : m_Resource(nLength), m_Desc{eFormat, static_cast<D3DRESOURCETYPE>(0), nUsage, ePool, nLength}, m_pDevice(pDevice)
{
}

IDirect3DIndexBufferImp::~IDirect3DIndexBufferImp()
{
    if (gDeleteHook != nullptr)
    {
        gDeleteHook(this);
    }
    if (m_bBufferObjectCreated)
    {
        gGL.DeleteBuffers(1, &m_nBufferObject);
    }
}

void IDirect3DIndexBufferImp::ForgetBufferObjectTest()
{
    gIndexBufferTest = SBufferObjectTest();
}

HRESULT IDirect3DIndexBufferImp::GetDevice(IDirect3DDevice9** ppDevice)
{
    if (ppDevice != nullptr)
    {
        *ppDevice = m_pDevice;
    }
    return 0;
}

HRESULT IDirect3DIndexBufferImp::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
{
    if (ppbData == nullptr || !LockRangeIsInside(OffsetToLock, SizeToLock, m_Desc.Size))
    {
        return D3DERR_INVALIDCALL;
    }
    // Index bytes always live in memory; a lock that may write marks them for upload, and a
    // read-only lock clears the mark.
    if (gIndexBufferTest.Supported())
    {
        m_bUploadPending = (Flags & D3DLOCK_READONLY) == 0;
    }
    return m_Resource.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT IDirect3DIndexBufferImp::Unlock()
{
    m_Resource.Unlock();
    // The mark is not cleared here, so every unlock after a writing lock uploads the whole memory
    // again, not only the locked range.
    if (gIndexBufferTest.Supported() && m_bUploadPending && m_Resource.GetMemory() != nullptr)
    {
        if (!m_bBufferObjectCreated)
        {
            gGL.GenBuffers(1, &m_nBufferObject);
            m_bBufferObjectCreated = true;
        }
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nBufferObject);
        gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, m_Resource.GetLength(), m_Resource.GetMemory(),
                       UsageHint(m_Desc.Usage));
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    return 0;
}

HRESULT IDirect3DIndexBufferImp::GetDesc(D3DINDEXBUFFER_DESC* pDesc)
{
    if (pDesc != nullptr)
    {
        *pDesc = m_Desc;
    }
    return 0;
}

bool IDirect3DIndexBufferImp::IRenderLock()
{
    // A buffer never uploaded has no buffer object to read from.
    m_bBound = gIndexBufferTest.Supported() && m_bBufferObjectCreated;
    if (m_bBound)
    {
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nBufferObject);
    }
    return true;
}

uint8_t const* IDirect3DIndexBufferImp::IGetIndexBuf() const
{
    // Null while bound, so the index pointer becomes an offset into the element buffer.
    return m_bBound ? nullptr : m_Resource.GetMemory();
}

void IDirect3DIndexBufferImp::IRenderUnlock()
{
    if (m_bBound)
    {
        gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_bBound = false;
    }
}

// IDirect3DVertexDeclarationImp

IDirect3DVertexDeclarationImp::IDirect3DVertexDeclarationImp(std::vector<D3DVERTEXELEMENT9> Elements,
                                                             IDirect3DDevice9* pDevice)
    : m_Elements(std::move(Elements)), m_pDevice(pDevice), m_pHandler(&gDefault9Handler)
{
    // The bytes a vertex must have: a three-float position at offset 0 and a two-float texture
    // coordinate at 12 give a furthest end of 12 + 8 = 20.
    for (D3DVERTEXELEMENT9 const& element : m_Elements)
    {
        if (element.Stream != 0xFF && BytesDrawn(element) != 0)
        {
            m_nVertexBytesRead = std::max<uint32_t>(m_nVertexBytesRead, element.Offset + BytesDrawn(element));
        }
    }
}

HRESULT IDirect3DVertexDeclarationImp::Create(D3DVERTEXELEMENT9 const* pElements, IDirect3DDevice9* pDevice,
                                              IDirect3DVertexDeclaration9** ppDeclaration)
{
    if (ppDeclaration == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppDeclaration = nullptr;
    if (pElements == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    uint32_t count = 0;
    // Counts up to the terminator, whose stream is 0xFF and type unused; a list without one inside
    // kMaxElements is refused.
    while (count < kMaxElements && !(pElements[count].Stream == 0xFF && pElements[count].Type == D3DDECLTYPE_UNUSED))
    {
        D3DVERTEXELEMENT9 const& element = pElements[count];
        bool const isPosition = element.Usage == D3DDECLUSAGE_POSITION || element.Usage == D3DDECLUSAGE_POSITIONT;
        // A position of any type but three or four floats is refused, since the handler would draw
        // nothing for it.
        if (isPosition && element.Type != D3DDECLTYPE_FLOAT3 && element.Type != D3DDECLTYPE_FLOAT4)
        {
            return D3DERR_INVALIDCALL;
        }
        ++count;
    }
    if (count == kMaxElements)
    {
        return D3DERR_INVALIDCALL;
    }
    // The copy keeps the terminator, where the handler's loop stops.
    std::vector<D3DVERTEXELEMENT9> elements(pElements, pElements + count + 1);
    *ppDeclaration = new IDirect3DVertexDeclarationImp(std::move(elements), pDevice);
    return 0;
}

// dxPrimitives

namespace dxPrimitives
{
uint32_t DXPrim2GLPrim(uint32_t nType, GLenum& eMode, uint32_t nCount, uint32_t& nVertexCount)
{
    // The count is of primitives and the vertices follow the mode: 4 triangles in a strip need 4 +
    // 2 = 6 vertices, 3 lines in a strip 3 + 1 = 4, and 2 quads 8.
    switch (nType)
    {
    case 1:
        eMode = GL_POINTS;
        nVertexCount = nCount;
        break;
    case 2:
        eMode = GL_LINES;
        nVertexCount = 2 * nCount;
        break;
    case 3:
        eMode = GL_LINE_STRIP;
        nVertexCount = nCount + 1;
        break;
    case 4:
        eMode = GL_TRIANGLES;
        nVertexCount = 3 * nCount;
        break;
    case 5:
        eMode = GL_TRIANGLE_STRIP;
        nVertexCount = nCount + 2;
        break;
    case 6:
        eMode = GL_TRIANGLE_FAN;
        nVertexCount = nCount + 2;
        break;
    case 7:
        eMode = GL_QUADS;
        nVertexCount = 4 * nCount;
        break;
    default:
        // Any other type throws with its number, leaving both outputs unset.
        throw osExcept("unknown primitive type", static_cast<int32_t>(nType), __FILE__, __LINE__);
    }
    return nVertexCount;
}

uint32_t BytesPerVertex(uint32_t nFVF)
{
    // Bit 0x004 gives a four-float position of 16 bytes and takes precedence over the three
    // floats, 12 bytes, of bit 0x002.
    uint32_t bytes = (nFVF & 0x004) != 0 ? 16u : ((nFVF & 0x002) != 0 ? 12u : 0u);
    if ((nFVF & 0x010) != 0)
    {
        bytes += 12;
    }
    if ((nFVF & 0x040) != 0)
    {
        bytes += 4;
    }
    if ((nFVF & 0x080) != 0)
    {
        bytes += 4;
    }
    // Each set's two-bit code gives its floats: code 0 two, code 1 three, code 2 four, code 3 one.
    static uint32_t const floatsOfCode[4] = {2, 3, 4, 1};
    // A format names at most eight sets; more would shift past the word.
    uint32_t const sets = std::min<uint32_t>((nFVF >> 8) & 0xF, 8);
    // Bits 0x002 and 0x010 with one set of code 0 give 12 + 12 + 8 = 32 bytes.
    for (uint32_t set = 0; set < sets; ++set)
    {
        bytes += 4 * floatsOfCode[(nFVF >> (16 + 2 * set)) & 3];
    }
    return bytes;
}
} // namespace dxPrimitives
} // namespace Mvask
