// Static meshes from X files and their render blocks: one block per material with its colours, up to four textures and an optional effect.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/colour.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/render/objecttype.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9types.h"
#include "shell/d3dx/d3dx9.h"

struct ID3DXMesh;
struct ID3DXEffectPool;
class CEffectHandler;
class CTextureHandler;

// What one draw of the 3D pass hands to a render block.
struct CGraphicsMatrixes
{
    CMatrix4<float> m_World;
    CMatrix4<float> m_View;
    CMatrix4<float> m_Projection;
    float m_LightDirection[3] = {0.0f, -1.0f, 0.0f};
    float m_LightColour[3] = {1.0f, 1.0f, 1.0f};
    float m_AmbientColour[3] = {0.0f, 0.0f, 0.0f};
    float m_fFogStart = 0.0f;
    float m_fFogEnd = 0.0f;
};

// The normal map beside a texture: the path without its last 9 characters
// (all of it when shorter), then "normal", then the path's last 4 characters.
CString NormalMapPath(CString const& TexturePath);

// One subset of a mesh with its material, texture slots and effect. It holds
// exactly one texture-cache reference for every slot that is not -1.
class CRenderBlock
{
public:
    static constexpr int32_t TEXTURE_SLOTS = 4;

    // With an effect (a shader handle of the effect cache).
    CRenderBlock(IDirect3DDevice9* pDevice, ID3DXMesh* pMesh, int32_t nSubset, D3DMATERIAL9 const& Material,
                 CString const& TextureName, CTextureHandler* pTextures, ID3DXEffect* pEffect, int32_t nShader,
                 CString const& Folder);
    // Without an effect.
    CRenderBlock(IDirect3DDevice9* pDevice, ID3DXMesh* pMesh, int32_t nSubset, D3DMATERIAL9 const& Material,
                 CString const& TextureName, CTextureHandler* pTextures, void* pEffectInstances,
                 ID3DXEffectPool* pPool, CString const& Folder);
    ~CRenderBlock();
    CRenderBlock(CRenderBlock const&) = delete;
    CRenderBlock& operator=(CRenderBlock const&) = delete;

    int32_t GetNr() const { return m_nNumber; }
    ID3DXMesh* GetMeshPointer() const { return m_pMesh; }
    int32_t GetShader() const { return m_nShader; }
    ID3DXEffect* GetEffect() const { return m_pEffect; }
    int32_t GetTextureNr() const { return m_Slots[0]; }
    int32_t GetTextureSlot(int32_t nIndex) const { return m_Slots[nIndex]; }
    // Puts a slot in place; the block takes a reference of its own and gives back the one it held.
    void SetTexture(int32_t nIndex, int32_t nSlot);
    void SetHighLightColor(int32_t nColour) { m_nHighLightColour = nColour; }
    D3DMATERIAL9 const& GetMaterial() const { return m_Material; }

    void InitShaderHandles();
    void SetUpShader(IDirect3DDevice9* pDevice, CTextureHandler& Textures, CGraphicsMatrixes const& Matrices);
    void SetUpShader(IDirect3DDevice9* pDevice, CTextureHandler& Textures, CGraphicsMatrixes const& Matrices,
                     CString const& Technique);
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CTextureHandler& Textures,
                CGraphicsMatrixes const& Matrices, CColor const& Tint, bool bModulate);
    // The subset with its own textures on stages 0 to 3, fixed function.
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CTextureHandler& Textures);
    void RenderPlain(IDirect3DDevice9* pDevice);

    // The running number of every block ever made; the next block takes one more.
    static int32_t _nNumberTotal;

private:
    enum EHandle : int32_t
    {
        CAMERA_POSITION,
        LIGHT_DIRECTION,
        LIGHT_COLOR,
        LIGHT_AMBIENT,
        FOG_START,
        FOG_END,
        HIGH_AMBIENT,
        AMBIENT,
        SPECULAR,
        DIFFUSE,
        EMISSIVE,
        POWER,
        WORLD_MATRIX,
        VIEW_MATRIX,
        PROJECTION_MATRIX,
        WORLD_VIEW_PROJECTION_MATRIX,
        WORLD_VIEW_MATRIX,
        TEX0,
        TEX1,
        TEX2,
        TEX3,
        HANDLE_COUNT,
    };

    void Finish();
    void SetMaterialColours();
    int32_t AddSlot(CString const& Path);

    int32_t m_nNumber = -1;
    ID3DXMesh* m_pMesh;
    int32_t m_nSubset;
    D3DMATERIAL9 m_Material;
    CTextureHandler* m_pTextures;
    ID3DXEffect* m_pEffect = nullptr;
    int32_t m_nHighLightColour = 0;
    int32_t m_nShader = -1;
    int32_t m_Slots[TEXTURE_SLOTS] = {-1, -1, -1, -1};
    D3DXHANDLE m_hTechnique = nullptr;
    D3DXHANDLE m_Handles[HANDLE_COUNT] = {};
};

// A static model: the X file cut into one render block per material.
class CMeshType : public C3dObjectType
{
public:
    CMeshType(ID3DXEffectPool* pPool, CEffectHandler* pEffects);
    // A model made by code; the effect file is also its effect name.
    CMeshType(CString const& XFile, CString const& EffectFile, ID3DXEffectPool* pPool, CEffectHandler* pEffects);
    ~CMeshType() override;
    CMeshType(CMeshType const&) = delete;
    CMeshType& operator=(CMeshType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void ComputeBoundingBox() override;
    void ComputeBoundingSphere() override;
    CArray<CRenderBlock*>* GetRenderBlocks() override { return &m_RenderBlocks; }
    // The first call hands every block over; later calls do nothing until DeInitForDevice.
    void SetUsedRenderBlocks(CArray<CRenderBlock*>* pBlocks) override;
    float LineIntersect(CVector3<float> Origin, CVector3<float> Direction, CVector3<float>& Hit,
                        bool bOrthogonal) override;
    // The height of the vertex nearest to (x, z); ties go to the later vertex; -1 without vertices.
    float GetClosest(CVector2<float> Point) override;
    bool IsInFrustum(CMatrix4<float> const& Absolute, CDisplayWindow* pWindow) override;
    virtual bool IsTransparent() const { return m_bTransparent; }
    virtual void SetTransparent(bool bTransparent) { m_bTransparent = bTransparent; }

    bool ReadXFile(IDirect3DDevice9* pDevice, CString const& Path);
    ID3DXMesh* GetMesh() const { return m_pMesh; }
    CVector4<float> GetSphereCentre() const { return m_SphereCentre; }
    float GetSphereRadius() const { return m_fSphereRadius; }
    // Whether the model at the world matrix touches the view volume of the view and projection.
    bool IsInView(CMatrix4<float> const& World, CMatrix4<float> const& View, CMatrix4<float> const& Projection) const;

private:
    void DeleteBlocks();
    void InstallTextures();

    CString m_XFile;
    CString m_EffectFile;
    CString m_EffectName;
    ID3DXMesh* m_pMesh = nullptr;
    CArray<CRenderBlock*> m_RenderBlocks;
    ID3DXEffectPool* m_pPool;
    IDirect3DDevice9* m_pDevice = nullptr;
    CEffectHandler* m_pEffects;
    bool m_bTransparent = false;
    bool m_bBlocksHandedOut = false;
    // The array the blocks were handed to; their entries are cleared when they go.
    CArray<CRenderBlock*>* m_pUsedBlocks = nullptr;
};
