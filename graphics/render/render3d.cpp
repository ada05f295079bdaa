// The 3D pass into a display window (render blocks bucketed by texture, transparent and depth-free objects after), the plain pass of one effect, and deleting 3D objects.
#include <algorithm>
#include <deque>

#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/render/meshtype.h"
#include "graphics/render/texturebuckets.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

namespace
{
// The cast requires CMatrix4's elements to be laid out as the 16 floats of a D3DMATRIX.
void SetTransform3d(IDirect3DDevice9* pDevice, D3DTRANSFORMSTATETYPE eState, CMatrix4<float> const& Matrix)
{
    pDevice->SetTransform(eState, reinterpret_cast<D3DMATRIX const*>(Matrix.GetElements()));
}

// The stage, blend and lighting baseline of the 3D pass.
void SetBaseStates3d(IDirect3DDevice9* p)
{
    // Stage 0 multiplies texture colour and alpha by the current values, and stage 1 is disabled,
    // so one texture applies. Blending mixes by source alpha.
    p->SetTexture(0, nullptr);
    p->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    p->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    p->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    p->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    p->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    p->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    p->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    p->SetRenderState(D3DRS_LIGHTING, 0);
    p->SetRenderState(D3DRS_SPECULARENABLE, 0);
    p->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    p->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    p->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    p->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    p->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

// A number outside the list gives null, and callers skip that block.
CRenderBlock* BlockNumbered(CArray<CRenderBlock*> const& Blocks, unsigned int nNumber)
{
    return nNumber < Blocks.size() ? Blocks[nNumber] : nullptr;
}

// An object of render blocks goes with the transparent ones, with those drawn without depth, or its blocks into the
// buckets of their textures.
void SortIntoGroups(CGraphicalObject* pObject, CArray<CRenderBlock*> const& Blocks,
                    std::deque<CGraphicalObject*>& Transparent, std::deque<CGraphicalObject*>& WithoutDepth,
                    CDynamicTextureBuckets& Buckets)
{
    // Transparency is tested first, so an object that is both transparent and drawn without depth
    // goes with the transparent ones.
    if (pObject->IsTransparent())
    {
        Transparent.push_back(pObject);
    }
    else if (pObject->IsRenderedWithoutZBuffer())
    {
        WithoutDepth.push_back(pObject);
    }
    else
    {
        for (CRenderBlock* pBlock : Blocks)
        {
            // Each block is bucketed by its texture number together with the object and the
            // block's number. Later that number is looked up in m_UsedRenderBlocks.
            Buckets.Bucketing(static_cast<unsigned int>(pBlock->GetTextureNr()), pObject,
                              static_cast<unsigned int>(pBlock->GetNr()));
        }
    }
}
} // namespace

// Objects without render blocks are drawn at once, the rest are grouped, then buckets, transparent
// objects and depth-free objects follow in that order. m_pCurrentWindow names the window only
// while this runs.
void CGraphicsObject::RenderToDisplayWindow(CDisplayWindow* pWindow, CGraphicsSet const& Set)
{
    std::deque<CGraphicalObject*> const& Visible = Set.GetVisible3dObjects();
    // An empty visible list, a missing device or a null window returns before m_pCurrentWindow is
    // set.
    if (Visible.empty() || m_pDevice == nullptr || pWindow == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const p = m_pDevice;
    m_pCurrentWindow = pWindow;
    CCamera const& Camera = pWindow->GetCamera();
    p->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    p->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    D3DVIEWPORT9 const Viewport = pWindow->GetViewport();
    p->SetViewport(&Viewport);
    SetTransform3d(p, D3DTS_VIEW, Camera.GetViewMatrix());
    SetTransform3d(p, D3DTS_PROJECTION, Camera.GetProjectionMatrix());
    SetBaseStates3d(p);
    SetTransform3d(p, D3DTS_WORLD, CMatrix4<float>());
    Set.RenderLights(p);
    p->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    D3DXMATRIX const View(Camera.GetViewMatrix().GetElements());
    D3DXMATRIX const Projection(Camera.GetProjectionMatrix().GetElements());
    for (ID3DXEffect* pEffect : m_EffectHandler.GetEffects())
    {
        if (pEffect == nullptr)
        {
            continue;
        }
        // Only effects that declare ViewMatrix or ProjectionMatrix receive them.
        if (D3DXHANDLE const hView = pEffect->GetParameterByName(nullptr, "ViewMatrix"))
        {
            pEffect->SetMatrix(hView, &View);
        }
        if (D3DXHANDLE const hProjection = pEffect->GetParameterByName(nullptr, "ProjectionMatrix"))
        {
            pEffect->SetMatrix(hProjection, &Projection);
        }
    }

    CDynamicTextureBuckets Buckets;
    std::deque<CGraphicalObject*> Transparent;
    std::deque<CGraphicalObject*> WithoutDepth;
    for (CGraphicalObject* pObject : Visible)
    {
        if (!pObject->GetInFrustum())
        {
            continue;
        }
        ++nRenderedObjects;
        CArray<CRenderBlock*>* const pBlocks = pObject->GetRenderBlocks();
        // An object without blocks is drawn immediately. The depth and blend states it changes are
        // read first and written back afterwards.
        if (pBlocks == nullptr)
        {
            SetTransform3d(p, D3DTS_WORLD, pObject->GetAbsolute());
            DWORD nDepth = 1;
            DWORD nBlend = 1;
            p->GetRenderState(D3DRS_ZENABLE, &nDepth);
            p->GetRenderState(D3DRS_ALPHABLENDENABLE, &nBlend);
            bool const bWithoutDepth = pObject->IsRenderedWithoutZBuffer();
            if (bWithoutDepth)
            {
                p->SetRenderState(D3DRS_ZENABLE, 0);
            }
            p->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            pObject->ConfigureShader();
            pObject->Render(this, p, pObject->GetAbsolute(), pObject->GetTime(), 0, nullptr);
            if (bWithoutDepth)
            {
                p->SetRenderState(D3DRS_ZENABLE, nDepth);
            }
            p->SetRenderState(D3DRS_ALPHABLENDENABLE, nBlend);
        }
        else
        {
            SortIntoGroups(pObject, *pBlocks, Transparent, WithoutDepth, Buckets);
        }
    }
    p->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);

    CGraphicsMatrixes Matrices;
    Matrices.m_View = Camera.GetViewMatrix();
    Matrices.m_Projection = Camera.GetProjectionMatrix();
    Set.RenderLights(p);
    CArray<CLight*> const Lights = Set.GetLightList();
    if (!Lights.empty())
    {
        // Without a light the blocks keep the defined defaults: straight down, white, no ambient.
        D3DLIGHT9 const Light = Lights[0]->GetLight();
        // Example: a light direction of (0, -2, 0) is passed on as (0, -1, 0).
        D3DXVECTOR3 const Direction(Light.Direction.x, Light.Direction.y, Light.Direction.z);
        D3DXVECTOR3 Normalised;
        D3DXVec3Normalize(&Normalised, &Direction);
        Matrices.m_LightDirection[0] = Normalised.x;
        Matrices.m_LightDirection[1] = Normalised.y;
        Matrices.m_LightDirection[2] = Normalised.z;
        Matrices.m_LightColour[0] = Light.Diffuse.r;
        Matrices.m_LightColour[1] = Light.Diffuse.g;
        Matrices.m_LightColour[2] = Light.Diffuse.b;
        Matrices.m_AmbientColour[0] = Light.Ambient.r;
        Matrices.m_AmbientColour[1] = Light.Ambient.g;
        Matrices.m_AmbientColour[2] = Light.Ambient.b;
    }
    Matrices.m_fFogStart = m_fFogStart;
    Matrices.m_fFogEnd = m_fFogEnd;
    // Resets the stage baseline before the buckets, which includes turning alpha blending back on.
    SetBaseStates3d(p);

    for (auto const& [nTexture, Bucket] : Buckets.GetBuckets())
    {
        // One texture bind per bucket, counted in the pass statistics.
        p->SetTexture(0, m_TextureHandler.GetTexture(nTexture));
        ++m_PassStatistics.nTextureBinds;
        int32_t nLastShader = -1;
        // Objects of one shader may each name their own technique (a highlighted one among plain ones).
        CString LastTechnique;
        for (auto const& [pObject, nNumber] : Bucket.Objects)
        {
            CRenderBlock* const pBlock = BlockNumbered(m_UsedRenderBlocks, nNumber);
            if (pBlock == nullptr)
            {
                continue;
            }
            SetTransform3d(p, D3DTS_WORLD, pObject->GetAbsolute());
            int32_t const nShader = pBlock->GetShader();
            // Only blocks with a shader number of 0 or more refresh the world matrix in Matrices
            // and configure the object's shader.
            if (nShader >= 0)
            {
                Matrices.m_World = pObject->GetAbsolute();
                pObject->ConfigureShader();
            }
            bool const bOwnTechnique = pObject->HasTec();
            CString const Wanted = bOwnTechnique ? pObject->GetTec() : CString();
            // Shader setup runs only when the shader number or technique differs from the previous
            // block in the bucket. Example: shaders 2, 2, 3 set up twice.
            if (nShader != nLastShader || Wanted != LastTechnique)
            {
                if (bOwnTechnique)
                {
                    pBlock->SetUpShader(p, m_TextureHandler, Matrices, pObject->GetTec());
                    LastTechnique = pObject->GetTec();
                }
                else
                {
                    pBlock->SetUpShader(p, m_TextureHandler, Matrices);
                    LastTechnique = CString();
                }
                nLastShader = nShader;
            }
            pBlock->Render(this, p, m_TextureHandler, Matrices, pObject->GetModulateColor(), pObject->IsModulate());
        }
    }
    p->SetRenderState(D3DRS_LIGHTING, 0);
    p->SetRenderState(D3DRS_SPECULARENABLE, 0);
    p->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Every block here gets its own shader setup. GetRenderBlocks cannot be null, since
    // SortIntoGroups only queues objects that have blocks.
    auto const DrawQueue = [&](std::deque<CGraphicalObject*> const& Queue) {
        for (CGraphicalObject* pObject : Queue)
        {
            for (CRenderBlock* pBlock : *pObject->GetRenderBlocks())
            {
                SetTransform3d(p, D3DTS_WORLD, pObject->GetAbsolute());
                Matrices.m_World = pObject->GetAbsolute();
                pBlock->SetUpShader(p, m_TextureHandler, Matrices);
                pBlock->Render(this, p, m_TextureHandler, Matrices, pObject->GetModulateColor(),
                               pObject->IsModulate());
            }
        }
    };
    DrawQueue(Transparent);
    p->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // Depth-free objects come last, with blending and the depth test off. The depth test is
    // switched back on afterwards.
    p->SetRenderState(D3DRS_ZENABLE, 0);
    DrawQueue(WithoutDepth);
    p->SetRenderState(D3DRS_ZENABLE, 1);
    p->SetTexture(0, nullptr);
    m_pCurrentWindow = nullptr;
}

// Draws the visible objects with one effect, or none, and no per-block shader or texture setup.
// bShadow is passed only to objects without blocks.
void CGraphicsObject::RenderSet(CGraphicsSet const& Set, CMatrix4<float> const& View,
                                CMatrix4<float> const& Projection, ID3DXEffect* pEffect, bool bShadow)
{
    std::deque<CGraphicalObject*> const& Visible = Set.GetVisible3dObjects();
    if (Visible.empty() || m_pDevice == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const p = m_pDevice;
    // Looked up once, not per object.
    D3DXHANDLE const hWorldView = pEffect != nullptr ? pEffect->GetParameterByName(nullptr, "WorldViewMatrix") : nullptr;
    if (pEffect != nullptr)
    {
        if (D3DXHANDLE const hProjection = pEffect->GetParameterByName(nullptr, "ProjectionMatrix"))
        {
            D3DXMATRIX const ProjectionMatrix(Projection.GetElements());
            pEffect->SetMatrix(hProjection, &ProjectionMatrix);
        }
    }
    auto const PlaceObject = [&](CGraphicalObject* pObject) {
        SetTransform3d(p, D3DTS_WORLD, pObject->GetAbsolute());
        if (pEffect != nullptr)
        {
            if (hWorldView != nullptr)
            {
                // Row-vector order: world first, then view.
                D3DXMATRIX const WorldView((pObject->GetAbsolute() * View).GetElements());
                pEffect->SetMatrix(hWorldView, &WorldView);
            }
            // CommitChanges pushes the new matrix to the effect before the next draw.
            pEffect->CommitChanges();
        }
    };
    CDynamicTextureBuckets Buckets;
    std::deque<CGraphicalObject*> Transparent;
    std::deque<CGraphicalObject*> WithoutDepth;
    for (CGraphicalObject* pObject : Visible)
    {
        if (!pObject->GetInFrustum())
        {
            continue;
        }
        CArray<CRenderBlock*>* const pBlocks = pObject->GetRenderBlocks();
        if (pBlocks == nullptr)
        {
            PlaceObject(pObject);
            pObject->RenderShadowPass(this, bShadow);
        }
        else
        {
            SortIntoGroups(pObject, *pBlocks, Transparent, WithoutDepth, Buckets);
        }
    }
    for (auto const& [nTexture, Bucket] : Buckets.GetBuckets())
    {
        for (auto const& [pObject, nNumber] : Bucket.Objects)
        {
            if (CRenderBlock* const pBlock = BlockNumbered(m_UsedRenderBlocks, nNumber))
            {
                PlaceObject(pObject);
                pBlock->RenderPlain(p);
                ++m_PassStatistics.nSubsetsDrawn;
            }
        }
    }
    // Transparent objects, then depth-free ones, are drawn with no state change between them.
    for (std::deque<CGraphicalObject*> const* pQueue : {&Transparent, &WithoutDepth})
    {
        for (CGraphicalObject* pObject : *pQueue)
        {
            for (CRenderBlock* pBlock : *pObject->GetRenderBlocks())
            {
                PlaceObject(pObject);
                pBlock->RenderPlain(p);
                ++m_PassStatistics.nSubsetsDrawn;
            }
        }
    }
}

void CGraphicsObject::Delete3dObject(CGraphicalObject* pObject, CGraphicsSet& Set)
{
    if (pObject == nullptr)
    {
        return;
    }
    pObject->Deactivate();
    // The object is removed from its own set when it has one, otherwise from the set passed in.
    if (CGraphicsSet* const pOwn = pObject->GetGraphicsSet())
    {
        pOwn->DeleteObject(pObject);
    }
    else
    {
        Set.DeleteObject(pObject);
    }
    // Removes the first 3D collision record for the object, then frees the object at once, with no
    // deferral.
    auto const Watched = std::find_if(m_3dCollisions.begin(), m_3dCollisions.end(),
                                      [pObject](C3dCollisionObject const& Record) { return Record.Get3dObject() == pObject; });
    if (Watched != m_3dCollisions.end())
    {
        m_3dCollisions.erase(Watched);
    }
    delete pObject;
}
