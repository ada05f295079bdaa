// The device's matrices in OpenGL's fixed-function stacks and the pixel-coordinate projections.
#include "shell/d3d9/transforms.h"

#include "shell/d3d9/devicelink.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/glcontexts.h"

namespace Mvask
{
// When true, SetPixelCoordsTL ignores the texture-target flip and maps y from 0 at the bottom to
// half the render-target height at the top, with no top-down flip.
bool gRZ5UglyHack = false;

// Starting dirty makes the first PrepareRenderMatrix load the identity matrices even without
// bForce.
UserMatrixState::UserMatrixState()
    : dirty(true)
{
    D3DXMatrixIdentity(&matrix);
}

// Only world, view and projection are reachable; any other type gives null, which SetTransform and
// GetTransform turn into kKitFailure.
UserMatrixState* dxTransforms::StateOf(uint32_t nType)
{
    switch (nType)
    {
    case kWorld:
        return &m_World;
    case kView:
        return &m_View;
    case kProjection:
        return &m_Projection;
    default:
        return nullptr;
    }
}

int32_t dxTransforms::SetTransform(uint32_t nType, D3DMATRIX const* pMatrix)
{
    // A new matrix ends a pixel frame, so the next draw loads the stored ones.
    m_bPushed = false;
    UserMatrixState* const pState = StateOf(nType);
    if (pState == nullptr || pMatrix == nullptr)
    {
        return kKitFailure;
    }
    pState->matrix = D3DXMATRIX(*pMatrix);
    pState->dirty = true;
    // A new world matrix invalidates the cached inverse that TransformPoint_EffectivelyViewOnly
    // uses.
    if (nType == kWorld)
    {
        m_InverseWorld.dirty = true;
    }
    return 0;
}

int32_t dxTransforms::GetTransform(uint32_t nType, D3DMATRIX* pMatrix) const
{
    // StateOf only hands back a member pointer, so casting away const here modifies nothing.
    UserMatrixState const* const pState = const_cast<dxTransforms*>(this)->StateOf(nType);
    if (pState == nullptr || pMatrix == nullptr)
    {
        return kKitFailure;
    }
    *pMatrix = pState->matrix;
    return 0;
}

// While pushed, nothing is loaded, so pixel-coordinate matrices set after Push survive draws.
// Otherwise only dirty matrices are reloaded unless bForce, and GL is always left in GL_MODELVIEW
// mode.
void dxTransforms::PrepareRenderMatrix(bool bForce)
{
    if (m_bPushed)
    {
        return;
    }
    if (bForce || m_Projection.dirty)
    {
        gGL.MatrixMode(GL_PROJECTION);
        if (m_bFlipForTextureTarget)
        {
            // Mirrors clip-space y so that a texture's first row holds the
            // top of the image; the stored matrix keeps its sign.
            D3DXMATRIX flipped = m_Projection.matrix;
            // In the row-vector layout clip y is x*_12 + y*_22 + z*_32 + _42; negating _22 and _42
            // flips it, e.g. y=1 with _22=2 and _42=0.5 gives 2.5, now -2.5.
            flipped._22 = -flipped._22;
            flipped._42 = -flipped._42;
            gGL.LoadMatrixf(flipped);
        }
        else
        {
            gGL.LoadMatrixf(m_Projection.matrix);
        }
        m_Projection.dirty = false;
    }
    gGL.MatrixMode(GL_MODELVIEW);
    if (bForce || m_World.dirty || m_View.dirty)
    {
        D3DXMATRIX modelView;
        // World times View follows the row-vector order v*World*View; the row-major result loads
        // directly as GL's column-major matrix.
        D3DXMatrixMultiply(&modelView, &m_World.matrix, &m_View.matrix);
        gGL.LoadMatrixf(modelView);
        m_World.dirty = false;
        m_View.dirty = false;
    }
    CountGLCall("PrepareRenderMatrix");
}

// Flushing first means the pushed copies hold the device's own matrices; Pop must follow to
// restore them and clear m_bPushed.
void dxTransforms::Push()
{
    PrepareRenderMatrix(false);
    m_bPushed = true;
    gGL.MatrixMode(GL_PROJECTION);
    gGL.PushMatrix();
    gGL.MatrixMode(GL_MODELVIEW);
    gGL.PushMatrix();
    CountGLCall("push");
}

void dxTransforms::Pop()
{
    gGL.MatrixMode(GL_PROJECTION);
    gGL.PopMatrix();
    gGL.MatrixMode(GL_MODELVIEW);
    gGL.PopMatrix();
    m_bPushed = false;
}

// With no device linked both limits stay 0, giving a zero-sized ortho projection.
void dxTransforms::GetPixelCoordsLimits(uint32_t& nWidth, uint32_t& nHeight)
{
    nWidth = 0;
    nHeight = 0;
    if (m_pDevice != nullptr)
    {
        m_pDevice->GetRenderTargetSize(nWidth, nHeight);
    }
}

void dxTransforms::SetPixelCoordsTL()
{
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    GetPixelCoordsLimits(nWidth, nHeight);
    double const width = nWidth;
    double const height = nHeight;
    gGL.MatrixMode(GL_PROJECTION);
    gGL.LoadIdentity();
    if (!gRZ5UglyHack && m_bFlipForTextureTarget)
    {
        // In a texture GL's first row is the image's top row: no flip, or a
        // sprite drawn into a texture would show upside down.
        gGL.Ortho(0.0, width, 0.0, height, -10.0, 10.0);
        gGL.MatrixMode(GL_MODELVIEW);
        gGL.LoadIdentity();
        CountGLCall("SetPixelCoordsTL");
        return;
    }
    if (!gRZ5UglyHack)
    {
        gGL.Ortho(0.0, width, 0.0, height, -10.0, 10.0);
        // y = 0 is the top row of pixels and y grows downwards.
        D3DXMATRIX flip;
        D3DXMatrixIdentity(&flip);
        flip._22 = -1.0f;
        flip._42 = static_cast<float>(nHeight);
        gGL.MultMatrixf(flip);
    }
    else
    {
        gGL.Ortho(0.0, width, 0.0, height * 0.5, -10.0, 10.0);
    }
    gGL.MatrixMode(GL_MODELVIEW);
    gGL.LoadIdentity();
    CountGLCall("SetPixelCoordsTL");
}

void dxTransforms::SetPixelCoordsBL()
{
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    GetPixelCoordsLimits(nWidth, nHeight);
    gGL.MatrixMode(GL_PROJECTION);
    gGL.LoadIdentity();
    gGL.Ortho(0.0, nWidth, 0.0, nHeight, -10.0, 10.0);
    gGL.MatrixMode(GL_MODELVIEW);
    gGL.LoadIdentity();
    CountGLCall("SetPixelCoordsBL");
}

void dxTransforms::TransformPoint_EffectivelyViewOnly(D3DXVECTOR4& Point)
{
    if (m_InverseWorld.dirty)
    {
        D3DXMatrixInverse(&m_InverseWorld.matrix, nullptr, &m_World.matrix);
        m_InverseWorld.dirty = false;
    }
    // The copy keeps the transform's input and output from aliasing.
    D3DXVECTOR4 const in = Point;
    D3DXVec4Transform(&Point, &in, &m_InverseWorld.matrix);
}

void dxTransforms::SetFlipForTextureTarget(bool bFlip)
{
    if (bFlip != m_bFlipForTextureTarget)
    {
        m_bFlipForTextureTarget = bFlip;
        // Marking the projection dirty makes the next PrepareRenderMatrix reload it with or
        // without the y mirror.
        m_Projection.dirty = true;
    }
}

void dxTransforms::ResetDevice(dxDeviceLink* pDevice)
{
    m_pDevice = pDevice;
    // The new device's GL stacks hold no pushed matrices, so PrepareRenderMatrix must run again.
    m_bPushed = false;
}
} // namespace Mvask
