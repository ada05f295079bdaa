// Frame-animated meshes: the model type (all frames in one vertex buffer, one frame drawn at a time) and its instances with clocks, locators, play-once and team colours.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/array.h"
#include "engine/core/colour.h"
#include "engine/core/maths.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "graphics/models/vqxareader.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"

struct IDirect3DIndexBuffer9;
struct IDirect3DVertexBuffer9;
struct ID3DXEffectPool;
struct D3DXVECTOR4;
class CEffectHandler;
class CLight;

// What an animation object hangs on a locator of its model.
enum EExtraAvatarEffect : int32_t
{
    AVATAR_EFFECT_GUN_SMOKE = 0,
    AVATAR_EFFECT_CANNON_SMOKE = 1,
    AVATAR_EFFECT_SHORT_NAVAL_SMOKE = 4,
    AVATAR_EFFECT_NAVAL_SMOKE = 5,
};

// The type of a frame-animated model: the model from its text or its cache,
// and while any instance is active all its frames in one vertex buffer.
class CVqxaType : public C3dObjectType
{
public:
    // Position, normal, one texture coordinate set.
    static constexpr uint32_t VERTEX_FORMAT = 0x112;
    static constexpr uint32_t VERTEX_BYTES = 32;

    CVqxaType(CGraphicsObject& Graphics, ID3DXEffectPool* pPool, CEffectHandler* pEffects);
    ~CVqxaType() override;
    CVqxaType(CVqxaType const&) = delete;
    CVqxaType& operator=(CVqxaType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    // The first reference loads the frames into video memory, the last releases them.
    void IncreaseReferenceCounter() override;
    void DecreaseReferenceCounter() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    C3dVisibleObject* Instantiate() override;
    CArray<CRenderBlock*>* GetRenderBlocks() override { return nullptr; }
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}
    // 1.0 when the ray meets the model's bounding box, else -1.0.
    float LineIntersect(CVector3<float> Origin, CVector3<float> Direction, CVector3<float>& Hit,
                        bool bOrthogonal) override;
    float GetClosest(CVector2<float>) override { return -1.0f; }
    // Chooses the current frame: clock time x speed, whole frames, wrapping.
    void SetTime(float fTime) override;
    bool IsInFrustum(CMatrix4<float> const&, CDisplayWindow*) override { return true; }
    virtual bool IsTransparent() const { return m_bTransparent; }
    virtual void SetTransparent(bool bTransparent) { m_bTransparent = bTransparent; }
    virtual int GetEffectStartTime() const { return m_Model.GetEffectStartTime(); }

    // The current frame with the texture; undrawn while the buffers are missing.
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    // The current frame in three team colours through the effect; without the
    // effect, the base texture as Render draws it.
    void RenderColor(D3DXVECTOR4 const (&Colours)[3], IDirect3DTexture9* pBase, IDirect3DTexture9* pMask);
    void RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated) override;

    bool AtLastFrame() const { return m_nCurrentFrame + 1 == m_nFrameCount; }
    int32_t GetLastFrameNumber() const { return m_nCurrentFrame; }
    int32_t GetFrameCount() const { return m_nFrameCount; }
    bool HasLocatorForLastFrame(CString const& Name) const;
    CMatrix4<float> const& GetLocatorForLastFarme(CString const& Name) const;
    CString GetTextureName() const { return m_Model.GetTextureName(); }
    float GetRandom() { return m_Random.GetNumber(); }
    void SetWorldForEffect(CMatrix4<float> const& World) { m_EffectWorld = World; }
    CVqxaReader const& GetModel() const { return m_Model; }
    CString const& GetXFile() const { return m_XFile; }
    void SetXFile(CString const& Path) { m_XFile = Path; }
    bool IsInVideoMemory() const { return m_pVertexBuffer != nullptr && m_pIndexBuffer != nullptr; }
    ID3DXEffect* GetSpecularEffect() const { return m_pSpecular; }
    CVector3<float> GetBoxMinimum() const { return m_BoxMin; }
    CVector3<float> GetBoxMaximum() const { return m_BoxMax; }

    // Writes the model's cache; false (logged) when it cannot be written.
    bool WriteBin() const;
    // Loads the model from the cache, or from the text when the cache is
    // missing, older than the text or damaged; a model that cannot be drawn is refused (logged).
    void LoadModel();

private:
    bool LoadToVideoMemory();
    void DeleteFromVideoMemory();
    void BindFrame(IDirect3DDevice9* pDevice) const;
    void DrawFrame(IDirect3DDevice9* pDevice) const;
    void SetEffectParameters(ID3DXEffect* pEffect) const;
    void DrawThroughEffect(IDirect3DDevice9* pDevice, ID3DXEffect* pEffect, char const* pTechnique) const;

    CVector3<float> m_BoxMax{-10000.0f, -10000.0f, -1000.0f};
    CVector3<float> m_BoxMin{10000.0f, 10000.0f, 1000.0f};
    CMatrix4<float> m_LocatorFallback;
    CGraphicsObject* m_pGraphics;
    ID3DXEffectPool* m_pPool;
    IDirect3DDevice9* m_pDevice = nullptr;
    CEffectHandler* m_pEffects;
    bool m_bTransparent = false;
    CVqxaReader m_Model;
    CString m_XFile;
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
    float m_fFramePosition = 0.0f;
    int32_t m_nCurrentFrame = 0;
    int32_t m_nTriangles = 0;
    int32_t m_nVerticesPerFrame = 0;
    int32_t m_nFrameCount = 0;
    ID3DXEffect* m_pSpecular = nullptr;
    CMatrix4<float> m_EffectWorld;
    // Lights nothing itself: its direction and colours feed the effect. Owned by the graphics object.
    CLight* m_pLight = nullptr;
    // Only for the time offsets of new instances.
    CSimpleRandom m_Random;
};

// One drawn copy of a frame-animated model.
class CVqxaObject : public C3dVisibleObject
{
public:
    CVqxaObject(CGraphicsObject& Graphics, CVqxaType* pType, CTextureHandler* pTextures);
    ~CVqxaObject() override;

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated) override;
    void Activate() override;
    void Deactivate() override;
    void SetTime(float fTime) override { m_fTime = fTime; }
    float GetTime() const override { return m_fTime; }
    void ConfigureType() override;
    // False for an empty name. On an active instance the new texture is
    // taken before the old one is given back, so references stay balanced.
    bool SetTexture(CString const& Name) override;
    void PlayOnce(unsigned int) override { m_bPlayOnce = true; }
    using C3dVisibleObject::PlayOnce;
    int GetEffectStartTime() const override { return m_pVqxaType->GetEffectStartTime(); }

    // Team colours; the textures follow the mode at once on an active instance.
    void SetColors(CColor const& First, CColor const& Second, CColor const& Third);
    // Hangs the object on the locator (owned from now on); nothing when the current frame lacks it.
    void AddExtraObject(CString const& Locator, C3dVisibleObject* pObject, EExtraAvatarEffect eEffect);
    C3dVisibleObject* GetExtraObject(CString const& Locator) const;
    bool HasLocatorForFistFrame(CString const& Locator) const { return m_pVqxaType->HasLocatorForLastFrame(Locator); }
    CVqxaType* GetVqxaType() const { return m_pVqxaType; }
    float GetTimeOffset() const { return m_fTimeOffset; }
    bool IsColourMode() const { return m_bColourMode; }
    IDirect3DTexture9* GetCurrentTexture() const { return m_pTexture; }

    // Living instances of every frame-animated type.
    static int32_t _nRefCount;

private:
    void AddTextures();
    void RemoveTextures();
    // Takes the textures of the current name and mode, then gives back those held before.
    void RetakeTextures();

    CVqxaType* m_pVqxaType;
    CArray<std::pair<CString, C3dVisibleObject*>> m_ExtraObjects;
    CGraphicsObject* m_pGraphics;
    float m_fTimeOffset;
    float m_fTime = 0.0f;
    CTextureHandler* m_pTextures;
    bool m_bPlayOnce = false;
    int32_t m_nLastFrameNumber = 0;
    IDirect3DTexture9* m_pTexture = nullptr;
    float m_Colours[3][4] = {};
    bool m_bColourMode = false;
    // The mode the held textures were taken in.
    bool m_bTexturesInColourMode = false;
    int32_t m_nBaseSlot = -1;
    int32_t m_nMaskSlot = -1;
    IDirect3DTexture9* m_pBaseTexture = nullptr;
    IDirect3DTexture9* m_pMaskTexture = nullptr;
};

// The colour-mask texture of a base texture: the first ".tga" becomes "_col", then "or.tga" follows.
CString ColourMaskName(CString const& TextureName);
