// CBorderManager's drawing: the border effect, its pictures, and the borders over water around the camera.
#include <algorithm>
#include <array>
#include <vector>

#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/texturefilters.h"
#include "shell/d3dx/d3dx9.h"
#include "views/map/bordermanager.h"
#include "views/map/rz5camera.h"

namespace
{
constexpr uint32_t WATER_BORDER_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
// The border pictures under the map folder, in loading order; the cache
// serves a ".dds" of the same name when there is one.
constexpr std::array<char const*, CBorderManager::BORDER_TEXTURES> BORDER_PICTURES = {
    "map/terrain/country_border_hard.tga", "map/terrain/province_border_hard.tga", "map/terrain/province_border.tga",
    "map/terrain/country_border.tga",      "map/terrain/diag_border.tga",          "map/terrain/colormap_water.tga"};
} // namespace

void CBorderManager::LoadEffect()
{
    if (m_pGraphics == nullptr || !m_pGraphics->HasDevice() || !HasBorders())
    {
        return;
    }
    CEffectHandler& Effects = m_pGraphics->GetEffectHandler();
    m_pEffect = Effects.GetEffect(Effects.AddEffect(EFFECT_FILE, EFFECT_NAME, m_pGraphics->GetDevice()));
    for (size_t i = 0; i < BORDER_PICTURES.size(); ++i)
    {
        m_BorderTextures[i] = m_pGraphics->GetTextureHandler().AddTexture(BORDER_PICTURES[i], true);
    }
    // The sea's colour map is read one texel per map pixel, always magnified:
    // the same colours without mip filtering, which the software renderer
    // would work out for every pixel of the sea. The line pictures, sixteen
    // texels a map pixel, go without it too: from afar a little sharper,
    // for the time the four lookups of every sea pixel took.
    for (int32_t const nTexture : m_BorderTextures)
    {
        if (IDirect3DTexture9* const pTexture = m_pGraphics->GetTextureHandler().GetTexture(nTexture))
        {
            Mvask::SetTextureFilters(pTexture, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE);
        }
    }
}

void CBorderManager::ReleaseEffectTextures()
{
    for (int32_t& nTexture : m_BorderTextures)
    {
        if (nTexture >= 0 && m_pGraphics != nullptr)
        {
            m_pGraphics->GetTextureHandler().RemoveTexture(nTexture);
        }
        nTexture = -1;
    }
}

bool CBorderManager::RenderWaterBorders(CRZ5Camera const& Camera, CDisplayWindow& Window,
                                        std::vector<SWorldArea> const* pAreas)
{
    return Render(Camera, Window, WATER_BORDER_TECHNIQUE, PROVINCE_BORDER, true, pAreas);
}

CBorderManager::SWaterQuads CBorderManager::ClipWaterQuads(SWaterQuads const& Quads, SWorldArea const& Area)
{
    SWaterQuads Clipped = Quads;
    // Each quad is two triangles: corners (x0, zTop), (x0, zBottom), (x1, zBottom), (x0, zTop), (x1, zBottom), (x1, zTop).
    for (size_t q = 0; q + 6 <= Clipped.size(); q += 6)
    {
        SWaterVertex* const p = &Clipped[q];
        float const x0 = p[0].x;
        float const x1 = p[2].x;
        float const z0 = p[0].z;
        float const z1 = p[1].z;
        float const cx0 = std::clamp(Area.x0, std::min(x0, x1), std::max(x0, x1));
        float const cx1 = std::clamp(Area.x1, std::min(x0, x1), std::max(x0, x1));
        float const cz0 = std::clamp(Area.z0, std::min(z0, z1), std::max(z0, z1));
        float const cz1 = std::clamp(Area.z1, std::min(z0, z1), std::max(z0, z1));
        // Coordinates run linearly along each side of the quad.
        auto const U = [&](float x) { return x1 != x0 ? p[0].u + (x - x0) / (x1 - x0) * (p[2].u - p[0].u) : p[0].u; };
        auto const V = [&](float z) { return z1 != z0 ? p[0].v + (z - z0) / (z1 - z0) * (p[1].v - p[0].v) : p[0].v; };
        // Which way the quad's own corners run, so that its triangles keep their winding.
        float const nx0 = x0 <= x1 ? cx0 : cx1;
        float const nx1 = x0 <= x1 ? cx1 : cx0;
        float const nz0 = z0 <= z1 ? cz0 : cz1;
        float const nz1 = z0 <= z1 ? cz1 : cz0;
        float const y = p[0].y;
        SWaterVertex const Top0{nx0, y, nz0, U(nx0), V(nz0)};
        SWaterVertex const Bottom0{nx0, y, nz1, U(nx0), V(nz1)};
        SWaterVertex const Bottom1{nx1, y, nz1, U(nx1), V(nz1)};
        SWaterVertex const Top1{nx1, y, nz0, U(nx1), V(nz0)};
        p[0] = Top0;
        p[1] = Bottom0;
        p[2] = Bottom1;
        p[3] = Top0;
        p[4] = Bottom1;
        p[5] = Top1;
    }
    return Clipped;
}

bool CBorderManager::Render(CRZ5Camera const& Camera, CDisplayWindow& Window, char const* pTechnique,
                            EBorderTexture eTexture, bool bDepth, std::vector<SWorldArea> const* pAreas)
{
    if (m_pEffect == nullptr || m_pTexture == nullptr || m_pGraphics == nullptr || !m_pGraphics->HasDevice())
    {
        return false;
    }
    CVector2<float> const Position = Camera.Get2dPosition();
    SWaterQuads const Quads =
        WaterBorderQuads(Camera.GetCullingWidth(), Camera.GetCullingHeight(), Position.x, Position.y, m_Cells.GetCellsX(),
                         m_Cells.GetCellsY() - 1);
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, bDepth ? 1 : 0);
    pDevice->SetRenderState(D3DRS_ZENABLE, bDepth ? 1 : 0);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_pEffect->SetTechnique(pTechnique);
    UINT nPasses = 0;
    m_pEffect->Begin(&nPasses, 0);
    m_pEffect->BeginPass(0);
    D3DXMATRIX Identity;
    D3DXMatrixIdentity(&Identity);
    D3DXMATRIX View(Window.GetCamera().GetViewMatrix().GetElements());
    D3DXMATRIX Projection(Window.GetCamera().GetProjectionMatrix().GetElements());
    for (auto const& [pName, pMatrix] : {std::pair<char const*, D3DXMATRIX const*>{"WorldMatrix", &Identity},
                                         std::pair<char const*, D3DXMATRIX const*>{"ViewMatrix", &View},
                                         std::pair<char const*, D3DXMATRIX const*>{"ProjectionMatrix", &Projection}})
    {
        if (m_pEffect->GetParameterByName(nullptr, pName) != nullptr)
        {
            m_pEffect->SetMatrix(pName, pMatrix);
        }
    }
    // Read at texel centres: the unfiltered copy gives the same texels.
    m_pEffect->SetTexture("tex0", m_pCopy);
    m_pEffect->SetTexture("tex1", Textures.GetTexture(m_BorderTextures[static_cast<size_t>(eTexture)]));
    m_pEffect->SetTexture("tex2", m_pCopy);
    m_pEffect->SetTexture("tex3", Textures.GetTexture(m_BorderTextures[DIAGONAL_BORDER]));
    m_pEffect->SetTexture("tex4", Textures.GetTexture(m_BorderTextures[WATER_COLOUR_MAP]));
    m_pEffect->CommitChanges();
    pDevice->SetFVF(WATER_BORDER_FVF);
    if (pAreas == nullptr)
    {
        pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, Quads.data(), sizeof(SWaterVertex));
    }
    else
    {
        for (SWorldArea const& Area : *pAreas)
        {
            SWaterQuads const Clipped = ClipWaterQuads(Quads, Area);
            pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, Clipped.data(), sizeof(SWaterVertex));
        }
    }
    m_pEffect->EndPass();
    m_pEffect->End();
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    return true;
}
