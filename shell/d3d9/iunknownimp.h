// The reference count every emulated Direct3D object shares.
#pragma once

#include "shell/d3d9/d3d9.h"

namespace Mvask
{
// Count 1 after construction. Release destroys the object through its most
// derived destructor when the count reaches 0, and always answers 0.
// QueryInterface answers 0 and writes nothing.
class IUnknownImp : public IUnknown
{
public:
    static constexpr int32_t kDeadCount = static_cast<int32_t>(0xDEADBEEFu);

    IUnknownImp() = default;
    IUnknownImp(IUnknownImp const&) = delete;
    IUnknownImp& operator=(IUnknownImp const&) = delete;
    virtual ~IUnknownImp() { m_nRefCount = kDeadCount; }

    HRESULT QueryInterface(REFIID, void**) override { return 0; }
    ULONG AddRef() override { return static_cast<ULONG>(++m_nRefCount); }
    ULONG Release() override
    {
        if (--m_nRefCount <= 0)
        {
            m_nRefCount = 0;
            delete this;
        }
        return 0;
    }
    int32_t GetRefCount() const { return m_nRefCount; }

private:
    int32_t m_nRefCount = 1;
};
} // namespace Mvask

// The three IUnknown methods of an emulated interface, answered by its IUnknownImp part.
#define MVASK_IUNKNOWN_METHODS                                                                              \
    HRESULT QueryInterface(REFIID Id, void** ppObject) override { return IUnknownImp::QueryInterface(Id, ppObject); } \
    ULONG AddRef() override { return IUnknownImp::AddRef(); }                                                \
    ULONG Release() override { return IUnknownImp::Release(); }

// The resource methods the emulation keeps no state for: private data,
// priorities and preloading answer as if nothing were there.
#define MVASK_RESOURCE_STUBS                                                         \
    HRESULT SetPrivateData(REFGUID, void const*, DWORD, DWORD) override { return 0; } \
    HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return 0; }            \
    HRESULT FreePrivateData(REFGUID) override { return 0; }                          \
    DWORD SetPriority(DWORD) override { return 0; }                                  \
    DWORD GetPriority() override { return 0; }                                       \
    void PreLoad() override {}                                                       \
    D3DRESOURCETYPE GetType() override { return static_cast<D3DRESOURCETYPE>(0); }
