// Smoke and fire: the flare type (up to 8 textures, one point buffer), the particle objects that move, kill and re-emit point sprites by effect type, and the self-contained particle type of drifting triangles.
#pragma once

#include <cstdint>
#include <set>

#include "engine/core/array.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/lostdeviceinterface.h"
#include "graphics/render/objecttype.h"

struct IDirect3DVertexBuffer9;

// One point sprite, relative to the object that owns it.
struct POINTSPRITE
{
    float position[3];
    uint32_t colour;
    float velocity[3];
    float unused[3];
    float size;
    uint32_t words[2];
};

// What a particle object does with its sprites.
enum EEffectType : int32_t
{
    EFFECT_NONE = 0,
    EFFECT_GUN_SMOKE = 1,
    EFFECT_CANNON_SMOKE = 2,
    EFFECT_SIEGE_SMOKE = 3,
    EFFECT_SIEGE_FIRE = 4,
    EFFECT_NAVAL_GUN_SMOKE = 5,
    EFFECT_SHORT_NAVAL_GUN_SMOKE = 6,
};

// The generator of visual effects that the Parts leave to a process-wide
// draw: owned by the renderer, so that drawing never moves the C library's
// generator, the synchronised one or the opponents'.
CSimpleRandom& EffectRandom();

// Textured point sprites: the type holds the textures and the point buffer
// that all its particle objects share.
class CFlareType : public C3dObjectType, public CLostDeviceInterface
{
public:
    static constexpr int32_t MAX_TEXTURES = 8;

    explicit CFlareType(CGraphicsObject& Graphics);
    ~CFlareType() override;
    CFlareType(CFlareType const&) = delete;
    CFlareType& operator=(CFlareType const&) = delete;

    // "textureFile" (a list; names past the eighth are dropped, logged) and "nr".
    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void OnLostDevice() override;
    void OnResetDevice() override {}
    C3dVisibleObject* Instantiate() override;
    bool IsInFrustum(CMatrix4<float> const&, CDisplayWindow*) override { return true; }
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}
    // The type alone has no sprites of its own to draw.
    void Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                IDirect3DTexture9*) override
    {
    }

    void SetInvsrcColor(bool bInverse) { m_bInverseSourceColour = bInverse; }
    bool IsInvsrcColor() const { return m_bInverseSourceColour; }
    // Uploads the sprites' positions; a failed buffer skips the upload.
    void UpdateParticles(CArray<POINTSPRITE> const& Sprites, float, float);
    // Draws the uploaded points in one batch per texture.
    void RenderSprites(IDirect3DDevice9* pDevice, CArray<POINTSPRITE> const& Sprites, int32_t nTextureOffset);

    int32_t GetTextureCount() const { return m_nTextureCount; }
    CArray<CString> const& GetTextureFiles() const { return m_TextureFiles; }
    int32_t GetVertexCount() const { return m_nVertexCount; }
    int32_t GetCapacity() const { return m_nCapacity; }
    IDirect3DTexture9* GetTextureAt(int32_t nIndex) const { return m_Textures[nIndex]; }

private:
    void ReleaseBuffer();

    CGraphicsObject* m_pGraphics;
    int32_t m_nTextureCount = 0;
    CArray<CString> m_TextureFiles;
    IDirect3DTexture9* m_Textures[MAX_TEXTURES] = {};
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    int32_t m_nVertexCount = -1;
    bool m_bInverseSourceColour = false;
    int32_t m_nCapacity = 0;
};

// One smoke or fire effect: its own sprites moved every frame and drawn by its flare type.
class CParticleObject : public C3dVisibleObject
{
public:
    CParticleObject(CGraphicsObject& Graphics, CFlareType* pType, CTextureHandler* pTextures);
    ~CParticleObject() override;

    void CreateParticles(EEffectType eType, int32_t nCount, CMatrix4<float> const&);
    void SetPercentageToShow(float fPercentage);
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated) override;
    CArray<CRenderBlock*>* GetRenderBlocks() override { return nullptr; }
    void RestartEffect() override;
    void Activate() override;
    void Deactivate() override;
    bool SetTexture(CString const& Name) override;
    void SetTime(float fTime) override { m_fSetTime = fTime; }
    float GetTime() const override { return m_fSetTime; }
    void PlayOnce(unsigned int) override { m_bPlayOnce = true; }
    using C3dVisibleObject::PlayOnce;
    void ConfigureType() override {}

    CArray<POINTSPRITE> const& GetSprites() const { return m_Sprites; }
    std::set<int32_t> const& GetDeadSprites() const { return m_DeadSprites; }
    EEffectType GetEffectType() const { return m_eEffectType; }
    float GetRange() const { return m_fRange; }
    float GetShownFraction() const { return m_fShownFraction; }
    int32_t GetTextureOffset() const { return m_nTextureOffset; }
    float GetCycleStart() const { return m_fCycleStart; }
    float GetCycleDuration() const { return m_fCycleDuration; }
    uint32_t GetRandomState() const { return m_Random.GetState(); }

    // Particle objects made so far; each seeds its own generator with its number.
    static int32_t _nCounter;

private:
    void AddTexture();
    void RemoveTexture();
    void UpdateParticles();
    void Kill(int32_t nIndex);
    // A negative index appends; another overwrites that sprite.
    void SetUpGunSmoke(int32_t nIndex);
    void SetUpNavalGunSmoke(int32_t nIndex);
    void PutSprite(int32_t nIndex, POINTSPRITE const& Sprite);
    float Clock() const;

    float m_fShownFraction = 1.0f;
    int32_t m_nTextureOffset = 0;
    EEffectType m_eEffectType = EFFECT_NONE;
    float m_fRange = -10.0f;
    float m_fLastUpdate;
    CFlareType* m_pFlareType;
    CGraphicsObject* m_pGraphics;
    float m_fSetTime = 0.0f;
    CTextureHandler* m_pTextures;
    bool m_bPlayOnce = false;
    IDirect3DTexture9* m_pTexture = nullptr;
    CString m_OwnTextureName;
    CArray<POINTSPRITE> m_Sprites;
    float m_fCycleProgress = 0.0f;
    float m_fCycleStart;
    float m_fCycleDuration = -1.6f;
    std::set<int32_t> m_DeadSprites;
    CSimpleRandom m_Random;
};

// One small textured triangle of the self-contained particle type.
struct CParticle
{
    float a = 1.0f;
    float b = 0.0f;
    float fHalfWidth = 0.0f;
    float fHalfHeight = 0.0f;
    float Centre[3] = {};
    double fTime = 0.0;

    void Update();
    void Render(IDirect3DDevice9* pDevice);
};

// 100 textured triangles drifting out of the origin.
class CParticleType : public C3dObjectType, public CLostDeviceInterface
{
public:
    static constexpr int32_t PARTICLE_COUNT = 100;
    static constexpr int32_t RECORD_COUNT = 10000;

    explicit CParticleType(CGraphicsObject& Graphics);
    ~CParticleType() override;
    CParticleType(CParticleType const&) = delete;
    CParticleType& operator=(CParticleType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}
    void UpdateParticles();

    CParticle const& GetParticle(int32_t nIndex) const { return m_Particles[nIndex]; }
    POINTSPRITE const& GetRecord(int32_t nIndex) const { return m_Records[nIndex]; }

private:
    CGraphicsObject* m_pGraphics;
    CString m_TextureFile;
    IDirect3DTexture9* m_pTexture = nullptr;
    CParticle m_Particles[PARTICLE_COUNT];
    CArray<POINTSPRITE> m_Records;
};
