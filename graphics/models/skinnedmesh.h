// Skinned, keyframe-animated models: the hierarchy's allocator, the model type that draws the shared hierarchy, its instances with their own animation controllers, and the cache of named animations.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9types.h"
#include "shell/d3dx/d3dx9.h"
#include "shell/d3dx/framehierarchy.h"
#include "shell/d3dx/mesh.h"

struct ID3DXAnimationController;
class CEffectHandler;
class CGraphicsSettings;

// A frame with the matrix it is drawn with: its own times all its parents' and the object's.
struct D3DXFRAME_DERIVED : public D3DXFRAME
{
    D3DXMATRIX CombinedTransformationMatrix;
};

// A mesh container with what drawing and skinning need; the allocator owns every array.
struct D3DXMESHCONTAINER_DERIVED : public D3DXMESHCONTAINER
{
    IDirect3DTexture9** ppTextures;
    ID3DXMesh* pOrigMesh;
    D3DXATTRIBUTERANGE* pAttributeTable;
    DWORD NumAttributeGroups;
    DWORD NumInfl;
    ID3DXBuffer* pBoneCombinationBuf;
    D3DXMATRIX** ppBoneMatrixPtrs;
    D3DXMATRIX* pBoneOffsetMatrices;
    DWORD NumPaletteEntries;
    bool UseSoftwareVP;
    DWORD iAttributeSW;
    // A container this renderer cannot draw (no materials, a failed
    // conversion, too many bones, software skinning): kept, never drawn.
    bool bSkipped;
};

// Builds frames and mesh containers while a hierarchy is read.
class CAllocateHierarchy : public ID3DXAllocateHierarchy
{
public:
    static constexpr DWORD MAX_SOFTWARE_BONES = 256;

    CAllocateHierarchy(CGraphicsSettings* pSettings, ID3DXEffect* pEffect, CTextureHandler* pTextures);
    virtual ~CAllocateHierarchy() = default;

    HRESULT CreateFrame(char const* Name, D3DXFRAME** ppNewFrame) override;
    HRESULT CreateMeshContainer(char const* Name, void const* pMeshData, void const* pMaterials,
                                void const* pEffectInstances, DWORD NumMaterials, DWORD const* pAdjacency,
                                void* pSkinInfo, D3DXMESHCONTAINER** ppNewMeshContainer) override;
    HRESULT DestroyFrame(D3DXFRAME* pFrameToFree) override;
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* pMeshContainerToFree) override;

    void SetModelFolder(CString const& Folder) { m_ModelFolder = Folder; }
    // The device the model is loaded for; not owned.
    void SetDevice(IDirect3DDevice9* pDevice) { m_pDevice = pDevice; }
    uint16_t GetTextTextureWidth() const { return m_nTextWidth; }
    uint16_t GetTextTextureHeight() const { return m_nTextHeight; }

private:
    void GenerateSkinnedMesh(D3DXMESHCONTAINER_DERIVED* pContainer, IDirect3DDevice9* pDevice);

    uint16_t m_nTextWidth = 0;
    uint16_t m_nTextHeight = 0;
    ID3DXEffect* m_pEffect;
    CTextureHandler* m_pTextures;
    int32_t m_nBaseSlot = -1;
    int32_t m_nNormalSlot = -1;
    CGraphicsSettings* m_pSettings;
    CString m_ModelFolder;
    IDirect3DDevice9* m_pDevice = nullptr;
};

// Frees a hierarchy through its allocator: containers, children, siblings, then the frame.
void DestroyFrameHierarchy(D3DXFRAME* pFrame, ID3DXAllocateHierarchy& Allocator);
// The first frame of exactly that name, depth first; null for none.
D3DXFRAME* FindFrame(D3DXFRAME* pRoot, char const* pName);

// Named animation controllers; owns them.
class CAnimationHandler
{
public:
    CAnimationHandler() = default;
    virtual ~CAnimationHandler();
    CAnimationHandler(CAnimationHandler const&) = delete;
    CAnimationHandler& operator=(CAnimationHandler const&) = delete;

    void SetDevice(IDirect3DDevice9* pDevice, CGraphicsSettings* pSettings);
    // The controller under the name; null for a name never filed (entered with 0).
    ID3DXAnimationController* GetAnimation(CString const& Name);
    // Files a controller under the name (owned from now on).
    void AddAnimation(CString const& Name, ID3DXAnimationController* pController);

private:
    CArray<ID3DXAnimationController*> m_Controllers;
    std::map<std::string, int32_t> m_Index;
    IDirect3DDevice9* m_pDevice = nullptr;
    CGraphicsSettings* m_pSettings = nullptr;
};

class C3DAnimatedObject;

// A skinned model: the hierarchy and controller loaded once, drawn for the
// instance that configured it last.
class CAnimatedMeshType : public C3dObjectType
{
public:
    static constexpr int32_t BONE_MATRICES = 256;

    CAnimatedMeshType(CGraphicsObject& Graphics, CEffectHandler* pEffects, CTextureHandler* pTextures,
                      CAnimationHandler* pAnimations);
    ~CAnimatedMeshType() override;
    CAnimatedMeshType(CAnimatedMeshType const&) = delete;
    CAnimatedMeshType& operator=(CAnimatedMeshType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject&) override {}
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void ComputeBoundingSphere() override;
    // Null without an animation controller.
    C3dVisibleObject* Instantiate() override;
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}
    float LineIntersect(CVector3<float>, CVector3<float>, CVector3<float>&, bool) override { return 0.0f; }
    bool IsAnimated() const override { return true; }
    // The distance to the first mesh the ray meets, or -1.
    virtual float LineIntersect(CMatrix4<float> const& Matrix, CVector3<float> const& Vector, bool bVertical);
    bool SetAnimation(CString const& Name) override;

    // Takes over a hierarchy made through an allocator of this type (and its
    // controller, which may be null): what a successful load does.
    void AdoptHierarchy(D3DXFRAME* pRoot, ID3DXAnimationController* pController, CAllocateHierarchy const& Allocator);
    // An allocator as loading uses it.
    CAllocateHierarchy MakeAllocator() const;
    void UpdateFrameMatrices(CMatrix4<float> const& World);
    void SetTextTexture(IDirect3DTexture9* pTexture) { m_pTextTexture = pTexture; }
    IDirect3DTexture9* GetTextTexture() const { return m_pTextTexture; }
    // A clone of the controller; null without one or when cloning fails.
    ID3DXAnimationController* Clone();
    void DecRefCounter();
    int32_t GetInstanceCount() const { return m_nInstances; }
    bool AddAnimationSet(ID3DXAnimationController* pOther);
    void SetAnimationSet(unsigned int nIndex);
    D3DXFRAME* GetRoot() const { return m_pRoot; }
    ID3DXAnimationController* GetController() const { return m_pController; }
    CTextureHandler* GetTextureHandler() const { return m_pTextureHandler; }
    CAnimationHandler* GetAnimationHandler() const { return m_pAnimations; }
    int32_t GetCurrentTrack() const { return m_nCurrentTrack; }
    int32_t GetAddedAnimationCount() const { return m_nAddedAnimations; }

private:
    void SetupBoneMatrixPointers(D3DXFRAME* pFrame);
    void UpdateFrame(D3DXFRAME* pFrame, D3DXMATRIX const& Parent);
    void DrawFrame(IDirect3DDevice9* pDevice, D3DXFRAME* pFrame);
    void DrawMeshContainer(IDirect3DDevice9* pDevice, D3DXMESHCONTAINER_DERIVED* pContainer, D3DXFRAME* pFrame);
    IDirect3DTexture9* FirstMaterialTexture(D3DXMESHCONTAINER_DERIVED const* pContainer) const;
    float IntersectFrame(D3DXFRAME* pFrame, D3DXMATRIX const& Matrix, CVector3<float> const& Vector, bool bVertical);

    CString m_XFile;
    D3DXFRAME* m_pRoot = nullptr;
    ID3DXAnimationController* m_pController = nullptr;
    IDirect3DTexture9* m_pTextTexture = nullptr;
    uint16_t m_nTextWidth = 0;
    uint16_t m_nTextHeight = 0;
    CEffectHandler* m_pEffects;
    CString m_EffectFile;
    CString m_EffectName;
    CString m_AnimationName;
    CAnimationHandler* m_pAnimations;
    int32_t m_nAddedAnimations = 0;
    int32_t m_nCurrentTrack = 0;
    ID3DXAnimationController* m_pLastAdded = nullptr;
    CGraphicsObject* m_pGraphics;
    CArray<D3DXMATRIX> m_BoneMatrices;
    int32_t m_nInstances = 0;
};

// One instance of a skinned model with its own controller, clock, pinned pose and texture.
class C3DAnimatedObject : public C3dVisibleObject
{
public:
    C3DAnimatedObject(CAnimatedMeshType* pType, CTextureHandler* pTextures);
    ~C3DAnimatedObject() override;

    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bVertical) override;
    void SetTime(float fTime) override;
    float GetTime() const override { return m_fTime; }
    void SetState(unsigned short nState) override { m_nState = nState; }
    void ConfigureType() override;
    void AdvanceTime(float fSeconds) override;
    // Takes a reference on the named texture and gives back the one held before.
    bool SetTexture(CString const& Name) override;
    void PlayOnce(unsigned int nSet) override;
    using C3dVisibleObject::PlayOnce;
    bool SetAnimation(CString const& Name, bool bLoop) override;

    void UpdateState(int32_t nState);
    void SmoothEndOfTrack();
    bool AddAnimationSet(ID3DXAnimationController* pOther);
    void SetAnimationSet(unsigned int nIndex);
    void SetSmoothLoop(bool bSmooth) { m_bSmoothLoop = bSmooth; }
    ID3DXAnimationController* GetController() const { return m_pController; }
    int32_t GetCurrentTrack() const { return m_nCurrentTrack; }
    int32_t GetAddedAnimationCount() const { return m_nAddedAnimations; }
    IDirect3DTexture9* GetOwnTexture() const { return m_pTexture; }

private:
    CAnimatedMeshType* m_pAnimatedType;
    IDirect3DTexture9* m_pTexture = nullptr;
    float m_fTime = -1.0f;
    float m_fTimeStep = 0.0f;
    int32_t m_nCurrentTrack = 0;
    bool m_bSmoothLoop = false;
    CTextureHandler* m_pTextures;
    int32_t m_nState = -1;
    ID3DXAnimationController* m_pController;
    ID3DXAnimationController* m_pLastAdded = nullptr;
    int32_t m_nAddedAnimations = 0;
    // The name the held texture reference was taken under.
    CString m_OwnTextureName;
};
