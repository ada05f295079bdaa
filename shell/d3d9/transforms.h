// The device's world, view and projection matrices, their upload to OpenGL and the pixel-coordinate frames.
#pragma once

#include "port/d3d/d3dxmath.h"

#include <cstdint>

namespace Mvask
{
class dxDeviceLink;

// Set by the engine's edit box while it lays out its text: pixel frames then
// cover half the target's height, y growing upwards.
extern bool gRZ5UglyHack;

// One matrix and whether OpenGL has it yet.
struct UserMatrixState
{
    UserMatrixState();

    D3DXMATRIX matrix;
    bool dirty;
};

class dxTransforms
{
public:
    // The Direct3D transform types kept here.
    static constexpr uint32_t kView = 2;
    static constexpr uint32_t kProjection = 3;
    static constexpr uint32_t kWorld = 256;

    int32_t SetTransform(uint32_t nType, D3DMATRIX const* pMatrix);
    int32_t GetTransform(uint32_t nType, D3DMATRIX* pMatrix) const;

    // Sends the changed matrices (all with bForce); leaves GL_MODELVIEW selected.
    void PrepareRenderMatrix(bool bForce);

    // Saves both GL matrix stacks around pixel-coordinate drawing.
    void Push();
    void Pop();

    void SetPixelCoordsTL();
    void SetPixelCoordsBL();
    void GetPixelCoordsLimits(uint32_t& nWidth, uint32_t& nHeight);

    // Multiplies by the inverse world matrix, so that OpenGL's model-view
    // transformation of a light leaves only the view applied.
    void TransformPoint_EffectivelyViewOnly(D3DXVECTOR4& Point);

    // The target is a render texture: the projection goes up upside down.
    void SetFlipForTextureTarget(bool bFlip);
    bool GetFlipForTextureTarget() const { return m_bFlipForTextureTarget; }

    void ResetDevice(dxDeviceLink* pDevice);

    bool IsPushed() const { return m_bPushed; }

private:
    UserMatrixState* StateOf(uint32_t nType);

    UserMatrixState m_World;
    UserMatrixState m_View;
    UserMatrixState m_Projection;
    UserMatrixState m_InverseWorld;
    bool m_bPushed = false;
    bool m_bFlipForTextureTarget = false;
    dxDeviceLink* m_pDevice = nullptr;
};
} // namespace Mvask
