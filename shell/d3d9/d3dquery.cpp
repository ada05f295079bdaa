// The resource-manager query.
#include "shell/d3d9/d3dquery.h"

#include <algorithm>
#include <cstring>

namespace Mvask
{
IDirect3DQuery9Imp::IDirect3DQuery9Imp(D3DQUERYTYPE eType, IDirect3DDevice9* pDevice)
    : m_eType(eType), m_pDevice(pDevice)
{
}

IDirect3DQuery9Imp::~IDirect3DQuery9Imp()
{
    m_pData.reset();
    m_nDataSize = 0;
    m_pDevice = nullptr;
}

// The device pointer is handed out without AddRef, matching the constructor, which takes no
// reference either.
HRESULT IDirect3DQuery9Imp::GetDevice(IDirect3DDevice9** ppDevice)
{
    if (ppDevice != nullptr)
    {
        *ppDevice = m_pDevice;
    }
    return 0;
}

HRESULT IDirect3DQuery9Imp::Issue(DWORD)
{
    // The record is made once, on the first Issue, and value-initialized so every statistic is
    // zero; GetDataSize answers 0 until then.
    if (m_eType == D3DQUERYTYPE_RESOURCEMANAGER && !m_pData)
    {
        m_pData = std::make_unique<D3DDEVINFO_RESOURCEMANAGER>();
        m_nDataSize = sizeof(D3DDEVINFO_RESOURCEMANAGER);
    }
    return 0;
}

HRESULT IDirect3DQuery9Imp::GetData(void* pData, DWORD dwSize, DWORD)
{
    // Other query types never get a record, so they always answer S_FALSE.
    if (m_eType != D3DQUERYTYPE_RESOURCEMANAGER || !m_pData)
    {
        return S_FALSE;
    }
    // A caller's buffer smaller than the record gets only what fits.
    if (dwSize != 0 && pData != nullptr)
    {
        std::memcpy(pData, m_pData.get(), std::min<size_t>(dwSize, sizeof(D3DDEVINFO_RESOURCEMANAGER)));
    }
    return 0;
}
} // namespace Mvask
