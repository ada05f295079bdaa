// The shadow map: the render target and its effect, the casters drawn from the light, and the shadow-to-scene state.
#include "engine/graphics/graphicssettings.h"
#include "graphics/render/camera.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/render/releaseinterface.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

namespace
{
// The shadow effect is created from this file into the shared effect pool, and it supplies both
// techniques used here: "RenderShadow" for the caster pass and "RenderShadowToScene" for the
// receiver pass.
char const* const SHADOW_EFFECT_FILE = "gfx\\FX\\shadowmap.fx";
// These formats are tried in this order, and the first one the adapter accepts as a render-target
// texture under the current display format is used. Changing the order changes which format is
// picked.
constexpr D3DFORMAT SHADOW_FORMATS[] = {D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4, D3DFMT_R16F, D3DFMT_R32F};
// The map is cleared to this colour before every caster pass, so any texel that no caster covers
// keeps this value.
constexpr DWORD SHADOW_CLEAR = 0xFFFFFFFFu;
// The light looks at this point of the map.
constexpr float SHADOW_CENTRE_Z = 30.0f;

// Copies element (r, c) to (r, c) for all sixteen entries, so the D3DX row layout is kept
// unchanged. It is used to pass the light's matrices to RenderSet.
CMatrix4<float> FromD3dx(D3DXMATRIX const& Matrix)
{
    CMatrix4<float> Result;
    for (int nRow = 0; nRow < 4; ++nRow)
    {
        for (int nColumn = 0; nColumn < 4; ++nColumn)
        {
            Result(nRow, nColumn) = Matrix.m[nRow][nColumn];
        }
    }
    return Result;
}
} // namespace

// CreateShadowTextures calls this first, so a rebuild starts with neither resource held.
void CGraphicsObject::ReleaseShadowTextures()
{
    ReleaseInterface(m_pShadowTexture);
    ReleaseInterface(m_pShadowEffect);
}

// m_bShadowsAvailable ends true only when both the render-target texture and the effect exist.
// Every early return sets it to false, and RenderShadowTexture, RenderShadowBegin and
// RenderShadowEnd all check that flag.
void CGraphicsObject::CreateShadowTextures()
{
    ReleaseShadowTextures();
    if (m_pDevice == nullptr || m_pDirect3D == nullptr)
    {
        m_bShadowsAvailable = false;
        return;
    }
    // The map is square: a setting of 1024, for example, gives a 1024x1024 texture.
    auto const nSize = static_cast<UINT>(m_pSettings->GetShadowSize());
    D3DDISPLAYMODE Mode{};
    // The display mode's format is needed as the adapter format passed to CheckDeviceFormat below.
    m_pDevice->GetDisplayMode(0, &Mode);
    D3DCAPS9 Caps{};
    m_pDevice->GetDeviceCaps(&Caps);
    // The shadow effect needs pixel shader 2.0, so on weaker devices shadows are turned off before
    // any format is tried.
    if (Caps.PixelShaderVersion < D3DPS_VERSION(2, 0))
    {
        m_bShadowsAvailable = false;
        return;
    }
    D3DFORMAT eFormat = D3DFMT_UNKNOWN;
    for (D3DFORMAT const eCandidate : SHADOW_FORMATS)
    {
        if (m_pDirect3D->CheckDeviceFormat(m_nAdapter, D3DDEVTYPE_HAL, Mode.Format, D3DUSAGE_RENDERTARGET,
                                           D3DRTYPE_TEXTURE, eCandidate) == 0)
        {
            eFormat = eCandidate;
            break;
        }
    }
    if (eFormat == D3DFMT_UNKNOWN)
    {
        m_bShadowsAvailable = false;
        return;
    }
    // Both the texture and the effect are always attempted, so each flag reports its own result
    // even when the other one failed.
    bool const bTexture = m_pDevice->CreateTexture(nSize, nSize, 1, D3DUSAGE_RENDERTARGET, eFormat, D3DPOOL_DEFAULT,
                                                   &m_pShadowTexture, nullptr) == 0 &&
                          m_pShadowTexture != nullptr;
    bool const bEffect = D3DXCreateEffectFromFileA(m_pDevice, SHADOW_EFFECT_FILE, nullptr, nullptr, 0, m_pEffectPool,
                                                   &m_pShadowEffect, nullptr) == 0 &&
                         m_pShadowEffect != nullptr;
    if (bTexture && bEffect)
    {
        m_bShadowsAvailable = true;
        return;
    }
    // A failed creation may leave a value in the out pointer. Nulling it here means
    // ReleaseShadowTextures releases only the resource that was actually made.
    if (!bTexture)
    {
        m_pShadowTexture = nullptr;
    }
    if (!bEffect)
    {
        m_pShadowEffect = nullptr;
    }
    ReleaseShadowTextures();
    m_bShadowsAvailable = false;
}

void CGraphicsObject::RenderShadowTexture(CDisplayWindow* pWindow, CGraphicsSet const& Set, CVector3<float> const&,
                                          float fZoom)
{
    // This is the same availability test used by RenderShadowBegin and RenderShadowEnd. Beyond it,
    // shadows also need the setting switched on, at least one light and a window.
    bool const bAvailable = m_bShadowsAvailable && m_pShadowTexture != nullptr && m_pShadowEffect != nullptr;
    CArray<CLight*> const Lights = Set.GetLightList();
    if (!bAvailable || !m_pSettings->UseShadows() || Lights.empty() || pWindow == nullptr)
    {
        return;
    }
    // Only the first light in the set casts shadows.
    CLight* const pLight = Lights[0];
    // The light's matrices are rebuilt on every call around the fixed point (0, 0, 30), using the
    // caller's zoom. This must happen before GetViewMatrix and GetProjectionMatrix are read for
    // RenderSet.
    pLight->UpdateMatrices(&pWindow->GetCamera(), CVector3<float>(0.0f, 0.0f, SHADOW_CENTRE_Z), fZoom);
    IDirect3DSurface9* pShadowSurface = nullptr;
    if (m_pShadowTexture->GetSurfaceLevel(0, &pShadowSurface) != 0 || pShadowSurface == nullptr)
    {
        // Without the map's surface the casters would land in the back buffer: no caster pass.
        return;
    }
    IDirect3DSurface9* pPrevious = nullptr;
    // GetRenderTarget adds a reference to the current target, which is released after that target
    // is restored at the end.
    m_pDevice->GetRenderTarget(0, &pPrevious);
    m_pDevice->SetRenderTarget(0, pShadowSurface);
    // The device holds its own reference once the surface is set as the target, so the reference
    // from GetSurfaceLevel is dropped here.
    pShadowSurface->Release();
    // The caster pass runs with no depth surface, which matches the Z tests switched off below.
    m_pDevice->SetDepthStencilSurface(nullptr);
    // If BeginScene fails the pass is skipped, but the depth surface and render target are still
    // restored below.
    if (m_pDevice->BeginScene() == 0)
    {
        // With Z, alpha test, blending and lighting off, each caster simply overwrites the cleared
        // map with the shader's output.
        m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, SHADOW_CLEAR, 1.0f, 0);
        // Only pass 0 is drawn, whatever count Begin reports.
        m_pShadowEffect->SetTechnique(m_pShadowEffect->GetTechniqueByName("RenderShadow"));
        UINT nPasses = 0;
        m_pShadowEffect->Begin(&nPasses, 0);
        m_pShadowEffect->BeginPass(0);
        m_pShadowEffect->CommitChanges();
        // The light's view and projection take the place of the camera's for this draw.
        RenderSet(Set, FromD3dx(*pLight->GetViewMatrix()), FromD3dx(*pLight->GetProjectionMatrix()), m_pShadowEffect,
                  true);
        m_pShadowEffect->CommitChanges();
        m_pShadowEffect->EndPass();
        m_pShadowEffect->End();
        m_pDevice->EndScene();
        m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
        m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    }
    m_pDevice->SetDepthStencilSurface(m_pDepthStencil);
    m_pDevice->SetRenderTarget(0, pPrevious);
    if (pPrevious != nullptr)
    {
        pPrevious->Release();
    }
}

// Returns true only after the effect's pass has begun, and a true result must be followed by
// RenderShadowEnd. The caller draws the receivers in between.
bool CGraphicsObject::RenderShadowBegin(CCamera* pCamera, CLight* pLight)
{
    bool const bAvailable = m_bShadowsAvailable && m_pShadowTexture != nullptr && m_pShadowEffect != nullptr;
    if (!bAvailable || !m_pSettings->UseShadows() || pCamera == nullptr || pLight == nullptr)
    {
        return false;
    }
    m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    // With ZERO and INVSRCCOLOR the result is dest * (1 - src). A shader output of 0 leaves the
    // pixel unchanged, and an output of 0.25 keeps 75% of the scene colour.
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    ID3DXEffect* const p = m_pShadowEffect;
    p->SetTechnique(p->GetTechniqueByName("RenderShadowToScene"));
    UINT nPasses = 0;
    p->Begin(&nPasses, 0);
    p->BeginPass(0);
    // Each parameter is set only if the effect declares it.
    if (D3DXHANDLE const hTexture = p->GetParameterByName(nullptr, "ShadowTexture"))
    {
        p->SetTexture(hTexture, m_pShadowTexture);
    }
    if (D3DXHANDLE const hProjection = p->GetParameterByName(nullptr, "ProjectionMatrix"))
    {
        D3DXMATRIX const Projection(pCamera->GetProjectionMatrix().GetElements());
        p->SetMatrix(hProjection, &Projection);
    }
    // The inverse of the camera view takes view space back to world space, and the light's view
    // and projection then carry it into light clip space. With row vectors the product is
    // InverseView * LightView * LightProjection, where the shader looks up the map.
    D3DXMATRIX const View(pCamera->GetViewMatrix().GetElements());
    D3DXMATRIX InverseView;
    D3DXMatrixInverse(&InverseView, nullptr, &View);
    D3DXMATRIX ToLight;
    D3DXMatrixMultiply(&ToLight, &InverseView, pLight->GetViewMatrix());
    D3DXMATRIX ToLightProjection;
    D3DXMatrixMultiply(&ToLightProjection, &ToLight, pLight->GetProjectionMatrix());
    if (D3DXHANDLE const hToLight = p->GetParameterByName(nullptr, "ViewToLightProjectionMatrix"))
    {
        p->SetMatrix(hToLight, &ToLightProjection);
    }
    return true;
}

// Ends the pass begun by RenderShadowBegin. It puts back SRCALPHA/INVSRCALPHA blending with
// blending off and turns Z writes back on.
void CGraphicsObject::RenderShadowEnd()
{
    bool const bAvailable = m_bShadowsAvailable && m_pShadowTexture != nullptr && m_pShadowEffect != nullptr;
    if (!bAvailable || !m_pSettings->UseShadows())
    {
        return;
    }
    m_pShadowEffect->EndPass();
    m_pShadowEffect->End();
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}
