// The D3DX buffer: a block of memory with its size.
#include "port/shell/d3d9/d3dxbuffer.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace Mvask
{
// The memory came from calloc in D3DXCreateBuffer, so it is released with free, not delete.
ID3DXBufferImp::~ID3DXBufferImp()
{
    std::free(m_pBufferPointer);
}

void ID3DXBufferImp::SetContent(void* pContent, DWORD nSize)
{
    // Setting the same pointer again only updates the size; a different block throws, so the one
    // already held is not lost.
    if (m_pBufferPointer != nullptr && pContent != m_pBufferPointer)
    {
        throw std::logic_error("ID3DXBufferImp::SetContent: the buffer already holds other memory");
    }
    m_pBufferPointer = pContent;
    m_nBufferSize = nSize;
}
} // namespace Mvask

HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer)
{
    if (ppBuffer == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppBuffer = nullptr;
    // A zero-byte request still gets a one-byte block, so the pointer is non-null while the
    // recorded size stays 0.
    void* const pMemory = std::calloc(NumBytes == 0 ? 1 : NumBytes, 1);
    if (pMemory == nullptr)
    {
        return E_OUTOFMEMORY;
    }
    auto* const pBuffer = new (std::nothrow) Mvask::ID3DXBufferImp();
    if (pBuffer == nullptr)
    {
        std::free(pMemory);
        return E_OUTOFMEMORY;
    }
    // From here the buffer owns pMemory and frees it in its destructor.
    pBuffer->SetContent(pMemory, NumBytes);
    *ppBuffer = pBuffer;
    // 0 is the success result (S_OK).
    return 0;
}
