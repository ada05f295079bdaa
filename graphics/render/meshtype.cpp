// Static meshes and render blocks: reading the X file, textures and normal maps, effect parameters, drawing, bounds, picking and heights.
#include "graphics/render/meshtype.h"

#include <cstdio>
#include <cstring>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/render/effecthandler.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/texturehandler.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dxbuffer.h"
#include "shell/d3d9/device.h"
#include "shell/d3dx/mesh.h"

// Starts at -1 so that the first block made takes number 0. The count runs across every mesh and
// is never reset, so each block's number is unique for the run. SetUsedRenderBlocks and
// DeleteBlocks use these numbers as indexes into the handed-out array.
int32_t CRenderBlock::_nNumberTotal = -1;

namespace
{
constexpr DWORD MESH_MANAGED = 0x220;
// Start value for the nearest-vertex search in GetClosest; the first vertex whose squared distance
// is no larger replaces it.
constexpr float FARTHEST_VERTEX = 4294967295.0f;
// InitShaderHandles looks these up by index, and name i fills handle i. The order must therefore
// match CRenderBlock's EHandle list entry for entry: 21 names for 21 handles.
char const* const BLOCK_PARAMETER_NAMES[] = {
    "CameraPosition", "LightDirection",   "LightColor",       "LightAmbient",
    "FogStart",       "FogEnd",           "HighAmbient",      "Ambient",
    "Specular",       "Diffuse",          "Emissive",         "Power",
    "WorldMatrix",    "ViewMatrix",       "ProjectionMatrix", "WorldViewProjectionMatrix",
    "WorldViewMatrix", "tex0",            "tex1",             "tex2",
    "tex3",
};

// Decides whether a texture name taken from the X file can be used as it stands or must have the
// model's folder put in front. An empty path gives false without touching the file system.
bool DataFileExists(CString const& Path)
{
    if (Path.IsEmpty())
    {
        return false;
    }
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}

D3DXMATRIX ToD3dx(CMatrix4<float> const& Matrix)
{
    return D3DXMATRIX(Matrix.GetElements());
}

// These setters do nothing for a null handle, so an effect that lacks a parameter is skipped
// without error.
void SetColour(ID3DXEffect* pEffect, D3DXHANDLE hParameter, D3DCOLORVALUE const& Colour)
{
    if (hParameter != nullptr)
    {
        D3DXVECTOR4 const Vector(Colour.r, Colour.g, Colour.b, Colour.a);
        pEffect->SetVector(hParameter, &Vector);
    }
}

void SetVector3(ID3DXEffect* pEffect, D3DXHANDLE hParameter, float const (&Values)[3])
{
    if (hParameter != nullptr)
    {
        // The w component is fixed at 1, whatever the three values are.
        D3DXVECTOR4 const Vector(Values[0], Values[1], Values[2], 1.0f);
        pEffect->SetVector(hParameter, &Vector);
    }
}

void SetMatrixParameter(ID3DXEffect* pEffect, D3DXHANDLE hParameter, CMatrix4<float> const& Matrix)
{
    if (hParameter != nullptr)
    {
        D3DXMATRIX const Value = ToD3dx(Matrix);
        pEffect->SetMatrix(hParameter, &Value);
    }
}

// The folder of a model: its path up to and including the last backslash, else the last slash.
CString ModelFolder(CString const& Path)
{
    std::string const Text = Path.GetCharPtr();
    size_t nEnd = Text.rfind('\\');
    if (nEnd == std::string::npos)
    {
        nEnd = Text.rfind('/');
    }
    // Example: "data\models\tree.x" gives "data\models\", and "data/tree.x" gives "data/".
    // "tree.x" has no separator and gives an empty string, so Folder + name is then just the name.
    return nEnd == std::string::npos ? CString() : CString(Text.substr(0, nEnd + 1).c_str());
}
} // namespace

// Example: "rock_base.dds" (13 characters) keeps "rock", adds "normal" and ".dds", giving
// "rocknormal.dds". "ab" is shorter than both cuts and gives "abnormalab".
CString NormalMapPath(CString const& TexturePath)
{
    std::string const Text = TexturePath.GetCharPtr();
    std::string const Before = Text.size() >= 9 ? Text.substr(0, Text.size() - 9) : Text;
    std::string const Extension = Text.size() >= 4 ? Text.substr(Text.size() - 4) : Text;
    return CString((Before + "normal" + Extension).c_str());
}

CRenderBlock::CRenderBlock(IDirect3DDevice9*, ID3DXMesh* pMesh, int32_t nSubset, D3DMATERIAL9 const& Material,
                           CString const& TextureName, CTextureHandler* pTextures, ID3DXEffect* pEffect,
                           int32_t nShader, CString const& Folder)
    : m_pMesh(pMesh), m_nSubset(nSubset), m_Material(Material), m_pTextures(pTextures), m_pEffect(pEffect),
      m_nShader(nShader)
{
    // An empty name leaves every slot at -1, but the material colours and shader handles are still
    // set below.
    if (!TextureName.IsEmpty())
    {
        // A name that opens as given is used directly, and then both the normal map and the
        // texture get slots even if the effect has no tex0 or tex1. Otherwise the folder is put in
        // front, and a slot is made only for a texture that the effect samples.
        bool const bAsNamed = DataFileExists(TextureName);
        CString const TexturePath = bAsNamed ? TextureName : Folder + TextureName;
        D3DXHANDLE const hTex0 = m_pEffect->GetParameterByName(nullptr, "tex0");
        D3DXHANDLE const hTex1 = m_pEffect->GetParameterByName(nullptr, "tex1");
        if (bAsNamed || hTex1 != nullptr)
        {
            // The normal map is added before the base texture. Each AddSlot takes one cache
            // reference, which the destructor gives back.
            m_Slots[1] = AddSlot(NormalMapPath(TexturePath));
            if (hTex1 != nullptr)
            {
                m_pEffect->SetTexture(hTex1, m_pTextures->GetTexture(m_Slots[1]));
            }
        }
        if (bAsNamed || hTex0 != nullptr)
        {
            m_Slots[0] = AddSlot(TexturePath);
            if (hTex0 != nullptr)
            {
                m_pEffect->SetTexture(hTex0, m_pTextures->GetTexture(m_Slots[0]));
            }
        }
    }
    // Colours are pushed into the effect once here. Render pushes them again on every draw,
    // because every block of a model shares the same effect.
    SetMaterialColours();
    Finish();
}

CRenderBlock::CRenderBlock(IDirect3DDevice9*, ID3DXMesh* pMesh, int32_t nSubset, D3DMATERIAL9 const& Material,
                           CString const& TextureName, CTextureHandler* pTextures, void*, ID3DXEffectPool*,
                           CString const& Folder)
    : m_pMesh(pMesh), m_nSubset(nSubset), m_Material(Material), m_pTextures(pTextures)
{
    if (!TextureName.IsEmpty())
    {
        // Without an effect, only slot 0 gets filled, and no normal map is looked for.
        m_Slots[0] = AddSlot(DataFileExists(TextureName) ? TextureName : Folder + TextureName);
    }
    Finish();
}

CRenderBlock::~CRenderBlock()
{
    // Gives back the one reference held for each filled slot and marks that slot -1.
    for (int32_t& nSlot : m_Slots)
    {
        if (nSlot >= 0)
        {
            m_pTextures->RemoveTexture(nSlot);
            nSlot = -1;
        }
    }
}

int32_t CRenderBlock::AddSlot(CString const& Path)
{
    return m_pTextures->AddTexture(Path, true);
}

void CRenderBlock::SetMaterialColours()
{
    SetColour(m_pEffect, m_pEffect->GetParameterByName(nullptr, "Ambient"), m_Material.Ambient);
    SetColour(m_pEffect, m_pEffect->GetParameterByName(nullptr, "Specular"), m_Material.Specular);
    SetColour(m_pEffect, m_pEffect->GetParameterByName(nullptr, "Diffuse"), m_Material.Diffuse);
    SetColour(m_pEffect, m_pEffect->GetParameterByName(nullptr, "Emissive"), m_Material.Emissive);
}

void CRenderBlock::Finish()
{
    // The first block numbered gets 0, the next 1, and so on. Finish runs after the texture slots
    // and effect are set, because InitShaderHandles reads m_pEffect.
    m_nNumber = ++_nNumberTotal;
    InitShaderHandles();
}

void CRenderBlock::SetTexture(int32_t nIndex, int32_t nSlot)
{
    // Indices outside 0 to 3 are ignored and take no reference.
    if (nIndex < 0 || nIndex >= TEXTURE_SLOTS)
    {
        return;
    }
    // The new reference is taken before the old one is given back. This keeps the texture alive
    // when nSlot equals the slot already held. A -1 slot empties the index and takes no reference.
    if (nSlot >= 0)
    {
        // A reference of the block's own, so that its release balances.
        m_pTextures->AddReference(nSlot);
    }
    if (m_Slots[nIndex] >= 0)
    {
        m_pTextures->RemoveTexture(m_Slots[nIndex]);
    }
    m_Slots[nIndex] = nSlot;
}

void CRenderBlock::InitShaderHandles()
{
    // Handles are cleared first. A block without an effect, or a name its effect lacks, is left
    // with a null handle that Render and the setters skip.
    m_hTechnique = nullptr;
    for (D3DXHANDLE& hHandle : m_Handles)
    {
        hHandle = nullptr;
    }
    if (m_pEffect == nullptr)
    {
        return;
    }
    // Takes the first technique the device can run. If none can run, it stays null, and the plain
    // SetUpShader then leaves the effect's technique as it was.
    m_pEffect->FindNextValidTechnique(nullptr, &m_hTechnique);
    for (int32_t i = 0; i < HANDLE_COUNT; ++i)
    {
        m_Handles[i] = m_pEffect->GetParameterByName(nullptr, BLOCK_PARAMETER_NAMES[i]);
    }
}

void CRenderBlock::SetUpShader(IDirect3DDevice9*, CTextureHandler&, CGraphicsMatrixes const&)
{
    if (m_pEffect != nullptr && m_hTechnique != nullptr)
    {
        m_pEffect->SetTechnique(m_hTechnique);
    }
}

void CRenderBlock::SetUpShader(IDirect3DDevice9*, CTextureHandler&, CGraphicsMatrixes const&,
                               CString const& Technique)
{
    if (m_pEffect == nullptr)
    {
        return;
    }
    D3DXHANDLE const hNamed = m_pEffect->GetTechniqueByName(Technique.GetCharPtr());
    // A name the effect does not know falls back to the default technique found by
    // InitShaderHandles.
    D3DXHANDLE const hTechnique = hNamed != nullptr ? hNamed : m_hTechnique;
    if (hTechnique != nullptr)
    {
        m_pEffect->SetTechnique(hTechnique);
    }
}

void CRenderBlock::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CTextureHandler& Textures,
                          CGraphicsMatrixes const& Matrices, CColor const& Tint, bool bModulate)
{
    // A tint is applied only when it is not white, and it is reset once the draw is over.
    bool const bTinted = !Tint.IsWhite();
    if (m_pEffect != nullptr)
    {
        ID3DXEffect* const p = m_pEffect;
        CDisplayWindow* const pWindow = pGraphics != nullptr ? pGraphics->GetCurrentDisplayWindow() : nullptr;
        if (m_Handles[CAMERA_POSITION] != nullptr && pWindow != nullptr)
        {
            CVector3<float> const Eye = pWindow->GetCamera().GetEye();
            D3DXVECTOR4 const Position(Eye.x, Eye.y, Eye.z, 1.0f);
            p->SetVector(m_Handles[CAMERA_POSITION], &Position);
        }
        if (m_Handles[FOG_START] != nullptr)
        {
            p->SetFloat(m_Handles[FOG_START], Matrices.m_fFogStart);
        }
        if (m_Handles[FOG_END] != nullptr)
        {
            p->SetFloat(m_Handles[FOG_END], Matrices.m_fFogEnd);
        }
        SetVector3(p, m_Handles[LIGHT_DIRECTION], Matrices.m_LightDirection);
        SetVector3(p, m_Handles[LIGHT_COLOR], Matrices.m_LightColour);
        SetVector3(p, m_Handles[LIGHT_AMBIENT], Matrices.m_AmbientColour);
        if (m_Handles[HIGH_AMBIENT] != nullptr)
        {
            // The colour is unpacked as alpha, red, green, blue bytes from high to low. Example:
            // 0x80FF4000 gives (1.0, 0.251, 0.0, 0.502).
            auto const nColour = static_cast<uint32_t>(m_nHighLightColour);
            D3DXVECTOR4 const High(static_cast<float>((nColour >> 16) & 0xFF) / 255.0f,
                                   static_cast<float>((nColour >> 8) & 0xFF) / 255.0f,
                                   static_cast<float>(nColour & 0xFF) / 255.0f,
                                   static_cast<float>((nColour >> 24) & 0xFF) / 255.0f);
            p->SetVector(m_Handles[HIGH_AMBIENT], &High);
        }
        SetColour(p, m_Handles[AMBIENT], m_Material.Ambient);
        SetColour(p, m_Handles[SPECULAR], m_Material.Specular);
        SetColour(p, m_Handles[DIFFUSE], m_Material.Diffuse);
        SetColour(p, m_Handles[EMISSIVE], m_Material.Emissive);
        if (m_Handles[POWER] != nullptr)
        {
            p->SetFloat(m_Handles[POWER], m_Material.Power);
        }
        SetMatrixParameter(p, m_Handles[WORLD_MATRIX], Matrices.m_World);
        SetMatrixParameter(p, m_Handles[VIEW_MATRIX], Matrices.m_View);
        SetMatrixParameter(p, m_Handles[PROJECTION_MATRIX], Matrices.m_Projection);
        // The products are multiplied in World, View, Projection order.
        SetMatrixParameter(p, m_Handles[WORLD_VIEW_PROJECTION_MATRIX],
                           Matrices.m_World * Matrices.m_View * Matrices.m_Projection);
        SetMatrixParameter(p, m_Handles[WORLD_VIEW_MATRIX], Matrices.m_World * Matrices.m_View);
        // Slots 0 and 1 are rebound to tex0 and tex1 on every draw, replacing what the constructor
        // set.
        if (m_Handles[TEX0] != nullptr)
        {
            p->SetTexture(m_Handles[TEX0], Textures.GetTexture(m_Slots[0]));
        }
        if (m_Handles[TEX1] != nullptr)
        {
            p->SetTexture(m_Handles[TEX1], Textures.GetTexture(m_Slots[1]));
        }
        UINT nPasses = 0;
        // Begin returns the pass count. Each pass draws the subset once and counts it, so a
        // two-pass effect counts the subset twice.
        p->Begin(&nPasses, 0);
        for (UINT nPass = 0; nPass < nPasses; ++nPass)
        {
            p->BeginPass(nPass);
            // Pushes the parameter values set above to the device before the draw within this
            // pass.
            p->CommitChanges();
            if (bTinted && pGraphics != nullptr)
            {
                // The third argument tells whether slot 0 holds a texture.
                pGraphics->SetTFactor(Tint.GetD3dColor(), bModulate, m_Slots[0] != -1, false);
            }
            RenderPlain(pDevice);
            if (pGraphics != nullptr)
            {
                pGraphics->CountSubsetDrawn();
            }
            p->EndPass();
        }
        p->End();
    }
    else
    {
        if (bTinted && pGraphics != nullptr)
        {
            pGraphics->SetTFactor(Tint.GetD3dColor(), bModulate, m_Slots[0] != -1, false);
        }
        RenderPlain(pDevice);
        if (pGraphics != nullptr)
        {
            pGraphics->CountSubsetDrawn();
        }
    }
    if (bTinted && pGraphics != nullptr)
    {
        pGraphics->ResetTFactor();
    }
}

void CRenderBlock::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CTextureHandler& Textures)
{
    // Stages 0 to 3 take the block's four slots in order.
    for (int32_t i = 0; i < TEXTURE_SLOTS; ++i)
    {
        pDevice->SetTexture(static_cast<DWORD>(i), Textures.GetTexture(m_Slots[i]));
    }
    RenderPlain(pDevice);
    if (pGraphics != nullptr)
    {
        pGraphics->CountSubsetDrawn();
    }
}

void CRenderBlock::RenderPlain(IDirect3DDevice9*)
{
    // A null mesh draws nothing, yet both Render overloads still count the subset.
    if (m_pMesh != nullptr)
    {
        m_pMesh->DrawSubset(static_cast<DWORD>(m_nSubset));
    }
}

CMeshType::CMeshType(ID3DXEffectPool* pPool, CEffectHandler* pEffects) : m_pPool(pPool), m_pEffects(pEffects) {}

CMeshType::CMeshType(CString const& XFile, CString const& EffectFile, ID3DXEffectPool* pPool,
                     CEffectHandler* pEffects)
    : m_XFile(XFile), m_EffectFile(EffectFile), m_EffectName(EffectFile), m_pPool(pPool), m_pEffects(pEffects)
{
}

CMeshType::~CMeshType()
{
    // The blocks go before the mesh because they point to it.
    DeleteBlocks();
    if (m_pMesh != nullptr)
    {
        m_pMesh->Release();
        m_pMesh = nullptr;
    }
}

void CMeshType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_X_FILE:
        Reader.Read(m_XFile);
        break;
    case KEYWORD_TEXTURE_FILE:
    {
        CString Name;
        Reader.Read(Name);
        m_TextureNames.push_back(Name);
        break;
    }
    case KEYWORD_EFFECT_FILE:
        Reader.Read(m_EffectFile);
        break;
    case KEYWORD_EFFECT:
        Reader.Read(m_EffectName);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

void CMeshType::DeleteBlocks()
{
    for (CRenderBlock* pBlock : m_RenderBlocks)
    {
        // An entry of the handed-out array is cleared only if the entry at the block's number
        // still points to this block. Numbers outside the array are left alone.
        if (m_pUsedBlocks != nullptr && pBlock->GetNr() >= 0 &&
            static_cast<size_t>(pBlock->GetNr()) < m_pUsedBlocks->size() && (*m_pUsedBlocks)[pBlock->GetNr()] == pBlock)
        {
            (*m_pUsedBlocks)[pBlock->GetNr()] = nullptr;
        }
        delete pBlock;
    }
    m_RenderBlocks.clear();
    // Gives back the reference taken for each name in InstallTextures. Each block gave back its
    // own references when it was deleted above.
    if (m_pTextureHandler != nullptr)
    {
        for (int nSlot : m_TextureSlots)
        {
            m_pTextureHandler->RemoveTexture(nSlot);
        }
    }
    m_TextureSlots.clear();
}

void CMeshType::InitForDevice(CGraphicsObject& Graphics)
{
    // The device and texture handler must be set before ReadXFile, which hands the handler to
    // every block. InstallTextures comes after it, so that the blocks exist.
    m_pDevice = Graphics.GetDevice();
    m_pTextureHandler = &Graphics.GetTextureHandler();
    ReadXFile(m_pDevice, m_XFile);
    InstallTextures();
}

void CMeshType::InstallTextures()
{
    // Name i goes to index i of every block, replacing any slot the X file gave. SetTexture
    // ignores indices from 4 on, so a fifth name is cached but used by no block.
    for (size_t i = 0; i < m_TextureNames.size(); ++i)
    {
        int const nSlot = m_pTextureHandler->AddTexture(m_TextureNames[i], true);
        m_TextureSlots.push_back(nSlot);
        for (CRenderBlock* pBlock : m_RenderBlocks)
        {
            pBlock->SetTexture(static_cast<int32_t>(i), nSlot);
        }
    }
}

void CMeshType::DeInitForDevice(CGraphicsObject&)
{
    DeleteBlocks();
    if (m_pMesh != nullptr)
    {
        m_pMesh->Release();
        m_pMesh = nullptr;
    }
    // Cleared so that, after the next InitForDevice, SetUsedRenderBlocks hands the new blocks
    // over.
    m_bBlocksHandedOut = false;
}

bool CMeshType::ReadXFile(IDirect3DDevice9* pDevice, CString const& Path)
{
    ID3DXBuffer* pAdjacency = nullptr;
    ID3DXBuffer* pMaterials = nullptr;
    DWORD nMaterials = 0;
    ID3DXMesh* pMesh = nullptr;
    HRESULT const Result = D3DXLoadMeshFromXA(Path.GetCharPtr(), MESH_MANAGED, pDevice, &pAdjacency, &pMaterials,
                                              nullptr, &nMaterials, &pMesh);
    // Any HRESULT other than zero counts as failure. m_pMesh keeps its value, no blocks are made,
    // and the bounds are not recomputed.
    if (Result != 0 || pMesh == nullptr)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
            << "Error opeing file: " << Path << " [" << DXGetErrorDescription9A(Result) << "]";
        return false;
    }
    m_pMesh = pMesh;
    CString const Folder = ModelFolder(Path);
    auto const* const pMaterialList =
        pMaterials != nullptr ? static_cast<D3DXMATERIAL const*>(pMaterials->GetBufferPointer()) : nullptr;
    ID3DXEffect* pEffect = nullptr;
    int32_t nShader = -1;
    // The effect is loaded once and shared by every block of the model. With no effect file, no
    // effect handler, or a failed load, every block is made without one.
    if (!m_EffectFile.IsEmpty() && m_pEffects != nullptr)
    {
        int const nHandle = m_pEffects->AddEffect(m_EffectFile, m_EffectName, pDevice);
        pEffect = m_pEffects->GetEffect(nHandle);
        // An effect that did not load leaves the blocks without one.
        nShader = pEffect != nullptr ? nHandle : -1;
    }
    // One block per material, with its subset number equal to the material index. A missing
    // material buffer means no blocks at all.
    for (DWORD i = 0; pMaterialList != nullptr && i < nMaterials; ++i)
    {
        D3DXMATERIAL const& Material = pMaterialList[i];
        // A material with no file name gives an empty name, and its block gets no texture.
        CString const Texture(Material.pTextureFilename != nullptr ? Material.pTextureFilename : "");
        if (pEffect != nullptr)
        {
            m_RenderBlocks.push_back(new CRenderBlock(pDevice, m_pMesh, static_cast<int32_t>(i), Material.MatD3D,
                                                      Texture, m_pTextureHandler, pEffect, nShader, Folder));
        }
        else
        {
            m_RenderBlocks.push_back(new CRenderBlock(pDevice, m_pMesh, static_cast<int32_t>(i), Material.MatD3D,
                                                      Texture, m_pTextureHandler, nullptr, m_pPool, Folder));
        }
    }
    ComputeBoundingBox();
    ComputeBoundingSphere();
    if (pMaterials != nullptr)
    {
        pMaterials->Release();
    }
    if (pAdjacency != nullptr)
    {
        pAdjacency->Release();
    }
    return true;
}

void CMeshType::ComputeBoundingBox()
{
    void* pVertices = nullptr;
    // A failed lock leaves the previous bounds untouched. Each vertex is read as a position at the
    // FVF stride, so the code relies on the position coming first in each vertex.
    if (m_pMesh == nullptr || m_pMesh->LockVertexBuffer(D3DLOCK_READONLY, &pVertices) != 0 || pVertices == nullptr)
    {
        return;
    }
    D3DXVECTOR3 Minimum(0, 0, 0);
    D3DXVECTOR3 Maximum(0, 0, 0);
    D3DXComputeBoundingBox(static_cast<D3DXVECTOR3 const*>(pVertices), m_pMesh->GetNumVertices(),
                           D3DXGetFVFVertexSize(m_pMesh->GetFVF()), &Minimum, &Maximum);
    m_pMesh->UnlockVertexBuffer();
    // w is set to 1 so that the world transform in IsInView applies translation.
    m_BoundingMin = CVector4<float>(Minimum.x, Minimum.y, Minimum.z, 1.0f);
    m_BoundingMax = CVector4<float>(Maximum.x, Maximum.y, Maximum.z, 1.0f);
}

void CMeshType::ComputeBoundingSphere()
{
    void* pVertices = nullptr;
    if (m_pMesh == nullptr || m_pMesh->LockVertexBuffer(D3DLOCK_READONLY, &pVertices) != 0 || pVertices == nullptr)
    {
        return;
    }
    D3DXVECTOR3 Centre(0, 0, 0);
    float fRadius = 0.0f;
    D3DXComputeBoundingSphere(static_cast<D3DXVECTOR3 const*>(pVertices), m_pMesh->GetNumVertices(),
                              D3DXGetFVFVertexSize(m_pMesh->GetFVF()), &Centre, &fRadius);
    m_pMesh->UnlockVertexBuffer();
    m_SphereCentre = CVector4<float>(Centre.x, Centre.y, Centre.z, 1.0f);
    m_fSphereRadius = fRadius;
}

void CMeshType::SetUsedRenderBlocks(CArray<CRenderBlock*>* pBlocks)
{
    // A null array is ignored and does not set the flag.
    if (m_bBlocksHandedOut || pBlocks == nullptr)
    {
        return;
    }
    m_bBlocksHandedOut = true;
    m_pUsedBlocks = pBlocks;
    // A block is found by its number, so it sits at that index whatever was handed over before.
    for (CRenderBlock* pBlock : m_RenderBlocks)
    {
        // Example: blocks numbered 7 and 9, handed to an empty array, resize it to 8 and then to
        // 10. Entries 0 to 6 and 8 stay null.
        auto const nIndex = static_cast<size_t>(pBlock->GetNr());
        if (pBlocks->size() <= nIndex)
        {
            pBlocks->resize(nIndex + 1, nullptr);
        }
        (*pBlocks)[nIndex] = pBlock;
    }
}

float CMeshType::LineIntersect(CVector3<float> Origin, CVector3<float> Direction, CVector3<float>&, bool)
{
    // -1 means no hit. Hit is not written, and bOrthogonal is not read.
    if (m_pMesh == nullptr)
    {
        return -1.0f;
    }
    D3DXVECTOR3 const Position(Origin.x, Origin.y, Origin.z);
    D3DXVECTOR3 const Ray(Direction.x, Direction.y, Direction.z);
    BOOL bHit = 0;
    DWORD nFace = 0;
    float fU = 0.0f;
    float fV = 0.0f;
    float fDistance = 0.0f;
    D3DXIntersect(m_pMesh, &Position, &Ray, &bHit, &nFace, &fU, &fV, &fDistance, nullptr, nullptr);
    return bHit != 0 ? fDistance : -1.0f;
}

float CMeshType::GetClosest(CVector2<float> Point)
{
    // A mesh with no render blocks also gives -1.
    if (m_pMesh == nullptr || m_RenderBlocks.empty())
    {
        return -1.0f;
    }
    void* pVertices = nullptr;
    if (m_pMesh->LockVertexBuffer(D3DLOCK_READONLY, &pVertices) != 0 || pVertices == nullptr)
    {
        return -1.0f;
    }
    DWORD const nStride = m_pMesh->GetNumBytesPerVertex();
    DWORD const nCount = m_pMesh->GetNumVertices();
    float fBest = FARTHEST_VERTEX;
    float fHeight = -1.0f;
    auto const* const pBytes = static_cast<uint8_t const*>(pVertices);
    for (DWORD i = 0; i < nCount; ++i)
    {
        float Position[3];
        // memcpy reads the first three floats of each vertex as its position without needing
        // aligned data.
        std::memcpy(Position, pBytes + static_cast<size_t>(i) * nStride, sizeof(Position));
        float const fDx = Point.x - Position[0];
        // Point.y holds the z coordinate, and height plays no part in the distance. Example: point
        // (1, 2) against vertices (0, 5, 0) and (1, 7, 3) gives squared distances 5 and 1, so the
        // result is 7.
        float const fDz = Point.y - Position[2];
        float const fDistance = fDx * fDx + fDz * fDz;
        if (fDistance <= fBest)
        {
            fBest = fDistance;
            fHeight = Position[1];
        }
    }
    m_pMesh->UnlockVertexBuffer();
    return fHeight;
}

bool CMeshType::IsInView(CMatrix4<float> const& World, CMatrix4<float> const& View,
                         CMatrix4<float> const& Projection) const
{
    D3DXPLANE Planes[6];
    ComputeFrustumPlanes(View, Projection, Planes);
    D3DXMATRIX const WorldMatrix = ToD3dx(World);
    auto const Transformed = [&WorldMatrix](CVector4<float> const& Point) {
        D3DXVECTOR4 const In(Point.x, Point.y, Point.z, 1.0f);
        D3DXVECTOR4 Out;
        D3DXVec4Transform(&Out, &In, &WorldMatrix);
        return D3DXVECTOR3(Out.x, Out.y, Out.z);
    };
    // The sphere test comes first. The model is rejected when the centre lies further than the
    // radius on the outer side of any plane.
    D3DXVECTOR3 const Centre = Transformed(m_SphereCentre);
    for (D3DXPLANE const& Plane : Planes)
    {
        if (PlaneDistance(Plane, Centre) < -m_fSphereRadius)
        {
            return false;
        }
    }
    D3DXVECTOR3 const Low = Transformed(m_BoundingMin);
    D3DXVECTOR3 const High = Transformed(m_BoundingMax);
    // The box is built from the transformed minimum and maximum. Bit 0 of the corner number picks
    // x, bit 1 picks y, and bit 2 picks z, so corner 5 is (High.x, Low.y, High.z). The model is
    // rejected when all eight corners lie at or below zero for one plane. The inner loop stops at
    // the first corner above zero.
    for (D3DXPLANE const& Plane : Planes)
    {
        bool bAllOutside = true;
        for (int32_t nCorner = 0; nCorner < 8 && bAllOutside; ++nCorner)
        {
            D3DXVECTOR3 const Corner((nCorner & 1) != 0 ? High.x : Low.x, (nCorner & 2) != 0 ? High.y : Low.y,
                                     (nCorner & 4) != 0 ? High.z : Low.z);
            bAllOutside = PlaneDistance(Plane, Corner) <= 0.0f;
        }
        if (bAllOutside)
        {
            return false;
        }
    }
    return true;
}

bool CMeshType::IsInFrustum(CMatrix4<float> const& Absolute, CDisplayWindow* pWindow)
{
    if (pWindow == nullptr)
    {
        // Without a window the model counts as visible.
        return true;
    }
    return IsInView(Absolute, pWindow->GetCamera().GetViewMatrix(), pWindow->GetCamera().GetProjectionMatrix());
}

void CMeshType::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float,
                       unsigned short, IDirect3DTexture9*)
{
    if (m_pMesh == nullptr || m_pTextureHandler == nullptr)
    {
        return;
    }
    D3DMATRIX View{};
    D3DMATRIX Projection{};
    // View and projection are read back from the device, so they must be set there before this
    // draw. They are copied element by element into the engine's matrices.
    pDevice->GetTransform(D3DTS_VIEW, &View);
    pDevice->GetTransform(D3DTS_PROJECTION, &Projection);
    CMatrix4<float> ViewMatrix;
    CMatrix4<float> ProjectionMatrix;
    for (int nRow = 0; nRow < 4; ++nRow)
    {
        for (int nColumn = 0; nColumn < 4; ++nColumn)
        {
            ViewMatrix(nRow, nColumn) = View.m[nRow][nColumn];
            ProjectionMatrix(nRow, nColumn) = Projection.m[nRow][nColumn];
        }
    }
    // A culled model draws no blocks and counts no subsets.
    if (!IsInView(World, ViewMatrix, ProjectionMatrix))
    {
        return;
    }
    for (CRenderBlock* pBlock : m_RenderBlocks)
    {
        // A fixed-function draw in which each block binds its own four slots. fTime, nState and
        // pTexture are not used.
        pBlock->Render(pGraphics, pDevice, *m_pTextureHandler);
    }
}
