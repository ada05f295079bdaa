// The D3DX line: each segment two triangles, each joint one triangle on the outer side of the turn.
#include "shell/d3dx/line.h"

#include <cmath>
#include <vector>

#include "shell/d3d9/device.h"
#include "shell/d3d9/gldispatch.h"

namespace Mvask
{
namespace
{
struct SPoint
{
    float x;
    float y;
};

SPoint operator+(SPoint a, SPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

SPoint operator-(SPoint a, SPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

// Emits the three vertices of one triangle into the batch that DrawStrip opens, each at depth 1.0.
void Triangle(SPoint a, SPoint b, SPoint c)
{
    gGL.Vertex3f(a.x, a.y, 1.0f);
    gGL.Vertex3f(b.x, b.y, 1.0f);
    gGL.Vertex3f(c.x, c.y, 1.0f);
}

// Draws each segment as a quad of two triangles offset fHalfWidth to both sides. m keeps the
// previous segment's offset for the joint wedge at the shared point; it starts at zero, so the
// first segment adds no wedge.
void DrawStrip(std::vector<SPoint> const& Points, float fHalfWidth, D3DCOLOR Color)
{
    // D3DCOLOR packs ARGB into one word: 0x80FF0000 gives red 1.0, green and blue 0, and alpha
    // 128/255.
    gGL.Color4f(static_cast<float>((Color >> 16) & 0xFF) / 255.0f, static_cast<float>((Color >> 8) & 0xFF) / 255.0f,
                static_cast<float>(Color & 0xFF) / 255.0f, static_cast<float>(Color >> 24) / 255.0f);
    gGL.Begin(GL_TRIANGLES);
    SPoint m{0.0f, 0.0f};
    for (size_t i = 0; i + 1 < Points.size(); ++i)
    {
        SPoint const p = Points[i];
        SPoint const q = Points[i + 1];
        SPoint const d = q - p;
        float const fLength = std::sqrt(d.x * d.x + d.y * d.y);
        // Zero-length or non-finite segments are skipped without updating m, so the next segment
        // joins the last one drawn.
        if (fLength == 0.0f || !std::isfinite(fLength))
        {
            continue;
        }
        SPoint const n{-d.y * fHalfWidth / fLength, d.x * fHalfWidth / fLength};
        Triangle(p + n, p - n, q - n);
        Triangle(p + n, q - n, q + n);
        // The gap of a turn opens on the side away from the turn.
        float const k = m.x * n.y - m.y * n.x;
        // k is the cross product of the two offsets: turning from +x (m = (0, h)) to +y (n = (-h,
        // 0)) gives k = h·h > 0. Straight runs and the first segment give 0 and get no wedge.
        if (k > 0.0f)
        {
            Triangle(p - m, p, p - n);
        }
        else if (k < 0.0f)
        {
            Triangle(p + m, p + n, p);
        }
        m = n;
    }
    gGL.End();
}
} // namespace

HRESULT ID3DXLineImp::GetDevice(IDirect3DDevice9** ppDevice)
{
    if (ppDevice != nullptr)
    {
        *ppDevice = m_pDevice;
    }
    return 0;
}

HRESULT ID3DXLineImp::SetWidth(FLOAT fWidth)
{
    // Each side of the line is offset by half the width: width 3 gives 1.5.
    m_fHalfWidth = fWidth * 0.5f;
    return 0;
}

HRESULT ID3DXLineImp::Begin()
{
    // Refused while already begun, so the state stacks are not pushed twice.
    if (m_bBegun)
    {
        return D3DERR_INVALIDCALL;
    }
    m_bBegun = true;
    m_pDevice->StartTemporaryNoVertexPrograms();
    dxDeviceDrawing& Drawing = m_pDevice->GetDrawing();
    Drawing.GetTextureStages().Push();
    Drawing.GetTextureStages().SetColorOnly();
    Drawing.GetTransforms().Push();
    Drawing.GetTransforms().SetPixelCoordsTL();
    Drawing.Update(false, true);
    Drawing.GetLighting().StartTemporaryNoLighting();
    return 0;
}

HRESULT ID3DXLineImp::End()
{
    if (!m_bBegun)
    {
        return D3DERR_INVALIDCALL;
    }
    m_bBegun = false;
    dxDeviceDrawing& Drawing = m_pDevice->GetDrawing();
    // Undoes Begin's changes in reverse order.
    Drawing.GetLighting().CleanTemporaryNoLighting();
    Drawing.GetTransforms().Pop();
    Drawing.GetTextureStages().Pop();
    m_pDevice->CleanTemporaryNoVertexPrograms();
    return 0;
}

HRESULT ID3DXLineImp::Draw(D3DXVECTOR2 const* pVertexList, DWORD dwVertexListCount, D3DCOLOR Color)
{
    // Fewer than two points make no segment, and the call still succeeds.
    if (pVertexList == nullptr || dwVertexListCount < 2)
    {
        return 0;
    }
    std::vector<SPoint> Points(dwVertexListCount);
    for (DWORD i = 0; i < dwVertexListCount; ++i)
    {
        Points[i] = {pVertexList[i].x, pVertexList[i].y};
    }
    DrawStrip(Points, m_fHalfWidth, Color);
    return 0;
}

HRESULT ID3DXLineImp::DrawTransform(D3DXVECTOR3 const* pVertexList, DWORD dwVertexListCount,
                                    D3DXMATRIX const* pTransform, D3DCOLOR Color)
{
    if (pVertexList == nullptr || pTransform == nullptr || dwVertexListCount < 2)
    {
        return 0;
    }
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    m_pDevice->GetDrawing().GetTransforms().GetPixelCoordsLimits(nWidth, nHeight);
    std::vector<SPoint> Points(dwVertexListCount);
    for (DWORD i = 0; i < dwVertexListCount; ++i)
    {
        D3DXVECTOR3 Projected;
        D3DXVec3TransformCoord(&Projected, &pVertexList[i], pTransform);
        // Maps projected x and y from -1..1 to pixels, with y flipped: on an 800 by 600 target,
        // (0, 0) lands at (400, 300) and (1, 1) at (800, 0).
        Points[i] = {(Projected.x + 1.0f) * static_cast<float>(nWidth) * 0.5f,
                     (1.0f - Projected.y) * static_cast<float>(nHeight) * 0.5f};
    }
    DrawStrip(Points, m_fHalfWidth, Color);
    return 0;
}
} // namespace Mvask

HRESULT D3DXCreateLine(IDirect3DDevice9* pDevice, ID3DXLine** ppLine)
{
    if (ppLine == nullptr)
    {
        return Mvask::kKitFailure;
    }
    // Only this library's own device can carry a line, because Begin and End work on its drawing
    // stacks.
    auto* const pImp = dynamic_cast<Mvask::IDirect3DDeviceImp*>(pDevice);
    if (pImp == nullptr)
    {
        *ppLine = nullptr;
        return D3DERR_INVALIDCALL;
    }
    *ppLine = new Mvask::ID3DXLineImp(pImp);
    return 0;
}
