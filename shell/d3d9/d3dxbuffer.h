// The block of memory that D3DX functions hand out.
#pragma once

#include "shell/d3d9/iunknownimp.h"

struct ID3DXBuffer : public IUnknown
{
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};

namespace Mvask
{
// Owns its content, which whoever fills it allocated with malloc.
class ID3DXBufferImp : public ID3DXBuffer, public IUnknownImp
{
public:
    ID3DXBufferImp() = default;
    ~ID3DXBufferImp() override;

    MVASK_IUNKNOWN_METHODS
    void* GetBufferPointer() override { return m_pBufferPointer; }
    DWORD GetBufferSize() override { return m_nBufferSize; }

    // Takes the memory over. Another pointer than the one held throws
    // std::logic_error; the same pointer again only changes the size.
    void SetContent(void* pContent, DWORD nSize);

private:
    void* m_pBufferPointer = nullptr;
    DWORD m_nBufferSize = 0;
};
} // namespace Mvask

// A buffer of NumBytes zero bytes; D3DERR_INVALIDCALL without an out pointer,
// E_OUTOFMEMORY when the memory cannot be had.
HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer);
