// Vertex and index buffers (in memory or in GL buffer objects), vertex declarations and primitive types.
#pragma once

#include "shell/d3d9/iunknownimp.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace Mvask
{
struct VertexHandlerEntry;

// A block of lockable memory, allocated on the first lock.
class IDirect3DResourceImp
{
public:
    explicit IDirect3DResourceImp(uint32_t nLength);
    ~IDirect3DResourceImp();
    IDirect3DResourceImp(IDirect3DResourceImp const&) = delete;
    IDirect3DResourceImp& operator=(IDirect3DResourceImp const&) = delete;

    // 0, D3DERR_INVALIDCALL for a range outside the block, 8 when the memory
    // cannot be had.
    HRESULT Lock(uint32_t nOffset, uint32_t nSize, void** ppData, uint32_t nFlags);
    HRESULT Unlock();
    // Uses caller memory without owning it.
    void setBuffer(void* pMemory);
    void setLength(uint32_t nLength) { m_nLength = nLength; }

    uint8_t* GetMemory() const { return m_pMemory; }
    uint32_t GetLength() const { return m_nLength; }
    uint32_t GetLockDepth() const { return m_nLockDepth; }

private:
    void FreeOwned();

    uint8_t* m_pMemory = nullptr;
    uint32_t m_nLength;
    bool m_bOwnsMemory = true;
    uint32_t m_nLockDepth = 0;
};

// Whether a lock of nSize bytes at nOffset stays inside nLength bytes (a size
// of 0 locks the rest).
bool LockRangeIsInside(uint32_t nOffset, uint32_t nSize, uint32_t nLength);

class IDirect3DVertexBufferImp final : public IDirect3DVertexBuffer9, public IUnknownImp
{
public:
    IDirect3DVertexBufferImp(IDirect3DDevice9* pDevice, uint32_t nLength, uint32_t nUsage, uint32_t nFVF,
                             D3DPOOL ePool);
    ~IDirect3DVertexBufferImp() override;

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    MVASK_RESOURCE_STUBS
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    bool CanUseVertexBufferObjects() const;
    bool contentValid() const;
    bool UsesBufferObject() const { return m_bUsesBufferObject; }
    // The device's own buffer over caller memory keeps its data in memory.
    void SetNeverUseBufferObject() { m_bNeverUseBufferObject = true; }
    void setLength(uint32_t nLength);
    void setBuffer(void* pMemory) { m_Resource.setBuffer(pMemory); }
    uint32_t GetSize() const { return m_Desc.Size; }
    uint32_t GetFVF() const { return m_Desc.FVF; }

    // The device's draw: bind, the base of the vertex data (null inside a
    // bound buffer object), and unbind.
    bool IRenderLock_Part1();
    uint8_t const* IGetRenderBuf() const;
    void IRenderLock_Part2(bool bFlag);
    void IRenderUnlock();

    // Called before a buffer goes, so that the device forgets it.
    static void (*gDeleteHook)(IDirect3DVertexBufferImp* pBuffer);
    // Asks the card again on the next first lock (tests).
    static void ForgetBufferObjectTest();

private:
    IDirect3DResourceImp m_Resource;
    D3DVERTEXBUFFER_DESC m_Desc;
    IDirect3DDevice9* m_pDevice;
    bool m_bNeverUseBufferObject = false;
    bool m_bDecided = false;
    bool m_bUsesBufferObject = false;
    bool m_bBufferObjectCreated = false;
    bool m_bMapped = false;
    GLuint m_nBufferObject = 0;
};

class IDirect3DIndexBufferImp final : public IDirect3DIndexBuffer9, public IUnknownImp
{
public:
    IDirect3DIndexBufferImp(IDirect3DDevice9* pDevice, uint32_t nLength, uint32_t nUsage, D3DFORMAT eFormat,
                            D3DPOOL ePool);
    ~IDirect3DIndexBufferImp() override;

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    MVASK_RESOURCE_STUBS
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

    D3DFORMAT GetFormat() const { return m_Desc.Format; }
    uint32_t GetSize() const { return m_Desc.Size; }
    // The index memory, which every buffer keeps (null before the first lock).
    uint8_t const* GetMemory() const { return m_Resource.GetMemory(); }

    bool IRenderLock();
    // Null while the indices are in a bound buffer object, else their memory.
    uint8_t const* IGetIndexBuf() const;
    void IRenderUnlock();

    static void (*gDeleteHook)(IDirect3DIndexBufferImp* pBuffer);
    static void ForgetBufferObjectTest();

private:
    IDirect3DResourceImp m_Resource;
    D3DINDEXBUFFER_DESC m_Desc;
    IDirect3DDevice9* m_pDevice;
    bool m_bBufferObjectCreated = false;
    GLuint m_nBufferObject = 0;
    bool m_bUploadPending = false;
    bool m_bBound = false;
};

class IDirect3DVertexDeclarationImp final : public IDirect3DVertexDeclaration9, public IUnknownImp
{
public:
    // The most elements looked at for the end marker.
    static constexpr uint32_t kMaxElements = 100;

    // Null (and D3DERR_INVALIDCALL) for lists the handler cannot draw: no end
    // marker within the first 100 elements, or a position that is neither
    // FLOAT3 nor FLOAT4.
    static HRESULT Create(D3DVERTEXELEMENT9 const* pElements, IDirect3DDevice9* pDevice,
                          IDirect3DVertexDeclaration9** ppDeclaration);

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9*, UINT*) override { return 0; }

    std::vector<D3DVERTEXELEMENT9> const& GetElements() const { return m_Elements; }
    VertexHandlerEntry const* GetHandler() const { return m_pHandler; }
    // How far into each vertex the handler reads: the end of the furthest element it draws.
    uint32_t GetVertexBytesRead() const { return m_nVertexBytesRead; }

private:
    IDirect3DVertexDeclarationImp(std::vector<D3DVERTEXELEMENT9> Elements, IDirect3DDevice9* pDevice);
    ~IDirect3DVertexDeclarationImp() override = default;

    std::vector<D3DVERTEXELEMENT9> m_Elements;
    IDirect3DDevice9* m_pDevice;
    VertexHandlerEntry const* m_pHandler;
    uint32_t m_nVertexBytesRead = 0;
};

namespace dxPrimitives
{
// The GL mode and the number of vertices of nCount primitives; other types
// raise osExcept "unknown primitive type" with the type as its code.
uint32_t DXPrim2GLPrim(uint32_t nType, GLenum& eMode, uint32_t nCount, uint32_t& nVertexCount);
uint32_t BytesPerVertex(uint32_t nFVF);
} // namespace dxPrimitives
} // namespace Mvask
