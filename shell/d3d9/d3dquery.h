// The query object of the one query type the device supports: resource-manager statistics, all zero.
#pragma once

#include <memory>

#include "shell/d3d9/iunknownimp.h"

namespace Mvask
{
class IDirect3DQuery9Imp : public IDirect3DQuery9, public IUnknownImp
{
public:
    // The device is not referenced.
    IDirect3DQuery9Imp(D3DQUERYTYPE eType, IDirect3DDevice9* pDevice);
    ~IDirect3DQuery9Imp() override;

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DQUERYTYPE GetType() override { return m_eType; }
    DWORD GetDataSize() override { return m_nDataSize; }
    HRESULT Issue(DWORD dwIssueFlags) override;
    // Copies at most dwSize bytes of the record; S_FALSE before Issue.
    HRESULT GetData(void* pData, DWORD dwSize, DWORD dwGetDataFlags) override;

private:
    D3DQUERYTYPE m_eType;
    IDirect3DDevice9* m_pDevice;
    DWORD m_nDataSize = 0;
    std::unique_ptr<D3DDEVINFO_RESOURCEMANAGER> m_pData;
};
} // namespace Mvask
