// The device's lights, material and lighting render states on OpenGL's fixed-function lighting.
#pragma once

#include "shell/d3d9/d3d9types.h"

#include <cstdint>

namespace Mvask
{
class dxDeviceLink;

class dxLighting
{
public:
    // Render states kept here: 0 to 148.
    static constexpr uint32_t kStateCount = 149;
    static constexpr uint32_t kLightCount = 8;

    dxLighting();

    // 0 for the lighting states, 1 for every other (stored up to 148).
    int32_t SetState(uint32_t nState, uint32_t nValue);
    int32_t GetState(uint32_t nState, uint32_t* pValue) const;

    int32_t LightEnable(uint32_t nIndex, bool bEnable);
    int32_t SetLight(uint32_t nIndex, D3DLIGHT9 const* pLight);
    int32_t SetMaterial(D3DMATERIAL9 const* pMaterial);

    void Update(bool bForce);

    // Pre-transformed drawing is never lit; the stored switch comes back after.
    void StartTemporaryNoLighting();
    void CleanTemporaryNoLighting();

    void ResetDevice(dxDeviceLink* pDevice);

private:
    void UpdateLight(uint32_t nIndex);
    void UpdateMaterialSource();

    D3DLIGHT9 m_Lights[kLightCount];
    uint32_t m_States[kStateCount];
    float m_fShininess = 0.0f;
    bool m_bMaterialSourcesChanged = false;
    dxDeviceLink* m_pDevice = nullptr;
};
} // namespace Mvask
