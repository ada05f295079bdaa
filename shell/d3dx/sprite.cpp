// The D3DX sprite: one quad a Draw, blended when Begin asked for it.
#include "shell/d3dx/sprite.h"

#include "shell/d3d9/device.h"
#include "shell/d3d9/gldispatch.h"

namespace Mvask
{
// The transform starts as identity, so until SetTransform is called each Draw places its quad at
// plain pixel coordinates.
ID3DXSpriteImp9::ID3DXSpriteImp9(IDirect3DDeviceImp* pDevice) : m_pDevice(pDevice)
{
    D3DXMatrixIdentity(&m_Transform);
}

HRESULT ID3DXSpriteImp9::GetDevice(IDirect3DDevice9** ppDevice)
{
    // A null out-pointer is ignored and the call still returns 0.
    if (ppDevice != nullptr)
    {
        *ppDevice = m_pDevice;
    }
    return 0;
}

HRESULT ID3DXSpriteImp9::GetTransform(D3DXMATRIX* pTransform)
{
    if (pTransform == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *pTransform = m_Transform;
    return 0;
}

HRESULT ID3DXSpriteImp9::SetTransform(D3DXMATRIX const* pTransform)
{
    if (pTransform == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    m_Transform = *pTransform;
    return 0;
}

HRESULT ID3DXSpriteImp9::Draw(IDirect3DTexture9* pTexture, RECT const* pSrcRect, D3DXVECTOR3 const*,
                              D3DXVECTOR3 const* pPosition, D3DCOLOR Color)
{
    D3DSURFACE_DESC Desc{};
    // Level 0 gives the texture size, which sets the default quad size and turns the source
    // rectangle into 0..1 texture coordinates. A zero width or height is refused before it can
    // become a divisor.
    if (pTexture == nullptr || pTexture->GetLevelDesc(0, &Desc) != 0 || Desc.Width == 0 || Desc.Height == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    // Vertex programs and lighting are switched off for this call only, and the matching Clean
    // calls at the end undo them. The transform stack is pushed and popped around the quad.
    m_pDevice->StartTemporaryNoVertexPrograms();
    dxDeviceDrawing& Drawing = m_pDevice->GetDrawing();
    dxTextureStages& Stages = Drawing.GetTextureStages();
    Stages.SetOneTextureAndColor();
    // The flags saved by the last Begin decide, for every Draw until the next Begin, whether the
    // quad is blended.
    if ((m_nFlags & D3DXSPRITE_ALPHABLEND) != 0)
    {
        Stages.SetBasicAlphaBlending();
    }
    else
    {
        Stages.SetNoBlending();
    }
    m_pDevice->SetTexture(0, pTexture);
    // Depth writes, the depth test and culling are all off, so depth never hides the quad and its
    // winding never drops it.
    Drawing.SetRenderState(D3DRS_ZWRITEENABLE, 0);
    Drawing.SetRenderState(D3DRS_ZENABLE, 0);
    Drawing.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (uint32_t nFilter : {dxTextureStages::kMagFilter, dxTextureStages::kMinFilter, dxTextureStages::kMipFilter})
    {
        Stages.SetState(0, nFilter, 2);
    }
    Drawing.Update(false, true);
    Drawing.GetLighting().StartTemporaryNoLighting();
    dxTransforms& Transforms = Drawing.GetTransforms();
    Transforms.Push();
    // Pixel coordinates are set first and the sprite transform is multiplied onto them, so the
    // transform acts on the quad's pixel positions.
    Transforms.SetPixelCoordsTL();
    gGL.MultMatrixf(&m_Transform._11);

    float const fWidth = static_cast<float>(Desc.Width);
    float const fHeight = static_cast<float>(Desc.Height);
    // A null position puts the quad's corner at the origin.
    float const x = pPosition != nullptr ? pPosition->x : 0.0f;
    float const y = pPosition != nullptr ? pPosition->y : 0.0f;
    float fLeft = 0.0f;
    float fTop = 0.0f;
    float fRight = 1.0f;
    float fBottom = 1.0f;
    float w = fWidth;
    float h = fHeight;
    // Example: a 256x128 texture with a source rectangle of left 64, top 32, right 128, bottom 96
    // gives u from 0.25 to 0.5, v from 0.25 to 0.75, and a 64x64 quad.
    if (pSrcRect != nullptr)
    {
        fLeft = static_cast<float>(pSrcRect->left) / fWidth;
        fTop = static_cast<float>(pSrcRect->top) / fHeight;
        fRight = static_cast<float>(pSrcRect->right) / fWidth;
        fBottom = static_cast<float>(pSrcRect->bottom) / fHeight;
        w = static_cast<float>(pSrcRect->right - pSrcRect->left);
        h = static_cast<float>(pSrcRect->bottom - pSrcRect->top);
    }
    // Object-space sprites swap the vertical texture coordinates, which flips the image vertically
    // on the quad.
    if ((m_nFlags & D3DXSPRITE_OBJECTSPACE) != 0)
    {
        std::swap(fTop, fBottom);
    }
    // Color is unpacked as ARGB. For example, 0x80FF0000 gives red 1, green 0, blue 0 and alpha
    // 128/255, about 0.5.
    gGL.Color4f(static_cast<float>((Color >> 16) & 0xFF) / 255.0f, static_cast<float>((Color >> 8) & 0xFF) / 255.0f,
                static_cast<float>(Color & 0xFF) / 255.0f, static_cast<float>(Color >> 24) / 255.0f);
    // The corners run (x, y+h), (x, y), (x+w, y), (x+w, y+h), each paired with its texture corner,
    // all at depth -1.
    gGL.Begin(GL_QUADS);
    gGL.TexCoord2f(fLeft, fBottom);
    gGL.Vertex3f(x, y + h, -1.0f);
    gGL.TexCoord2f(fLeft, fTop);
    gGL.Vertex3f(x, y, -1.0f);
    gGL.TexCoord2f(fRight, fTop);
    gGL.Vertex3f(x + w, y, -1.0f);
    gGL.TexCoord2f(fRight, fBottom);
    gGL.Vertex3f(x + w, y + h, -1.0f);
    gGL.End();

    Transforms.Pop();
    Drawing.GetLighting().CleanTemporaryNoLighting();
    m_pDevice->CleanTemporaryNoVertexPrograms();
    return 0;
}
} // namespace Mvask

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite)
{
    if (ppSprite == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // Only the program's own device class can host a sprite. Any other device gets a null sprite
    // and D3DERR_INVALIDCALL.
    auto* const pImp = dynamic_cast<Mvask::IDirect3DDeviceImp*>(pDevice);
    *ppSprite = pImp != nullptr ? new Mvask::ID3DXSpriteImp9(pImp) : nullptr;
    return pImp != nullptr ? 0 : D3DERR_INVALIDCALL;
}
