// The block of memory that D3DX functions hand out.
#include "shell/d3d9/d3dxbuffer.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Mvask
{
ID3DXBufferImp::~ID3DXBufferImp()
{
    std::free(m_pBufferPointer);
    m_pBufferPointer = nullptr;
    m_nBufferSize = 0;
}

void ID3DXBufferImp::SetContent(void* pContent, DWORD nSize)
{
    if (m_pBufferPointer != nullptr && m_pBufferPointer != pContent)
    {
        // Thrown by value so that an ordinary handler catches it.
        throw std::logic_error("Setting content to a buffer that is already filled");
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
    // One byte at least, so that an empty buffer still has a content pointer.
    void* pContent = std::calloc(NumBytes == 0 ? 1 : NumBytes, 1);
    if (pContent == nullptr)
    {
        return E_OUTOFMEMORY;
    }
    auto* pBuffer = new Mvask::ID3DXBufferImp;
    pBuffer->SetContent(pContent, NumBytes);
    *ppBuffer = pBuffer;
    return 0;
}
