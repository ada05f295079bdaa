// Object types: the named graphics definitions that drawable objects are made from, readied per load phase.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

struct IDirect3DDevice9;
struct IDirect3DTexture9;
struct ID3DXEffect;
class C2dObject;
class C3dVisibleObject;
class CDisplayWindow;
class CGraphicsObject;
class CRenderBlock;
class CTextureHandler;

// Where a GUI element's position is measured from in its parent area.
enum EGuiOrientation : int32_t
{
    UPPER_LEFT = 0,
    UPPER_RIGHT = 1,
    LOWER_LEFT = 2,
    LOWER_RIGHT = 3,
    CENTER = 4,
    CENTER_UP = 5,
    CENTER_DOWN = 6,
};

// The orientation named exactly (case counts); any other text is UPPER_LEFT.
EGuiOrientation StringToOrientation(CString const& Name);

// One type, many instances: the type holds what its objects share (name,
// effect and technique, textures) and is made ready for the device per load
// phase. Objects keep a plain pointer to their type and never outlive it.
class CObjectType : public CPersistent
{
public:
    // 0 always, 1 the front end, 2 in game.
    enum LOAD_TYPE : int32_t
    {
        LOAD_ALWAYS = 0,
        LOAD_FRONTEND = 1,
        LOAD_INGAME = 2,
    };

    CObjectType() = default;
    ~CObjectType() override = default;

    void ReadMember(CReader& Reader, int nKey) override;

    // Loads (or releases) textures, effects and device resources.
    virtual void InitForDevice(CGraphicsObject& Graphics) = 0;
    virtual void DeInitForDevice(CGraphicsObject& Graphics) = 0;
    virtual void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World,
                        float fTime, unsigned short nState, IDirect3DTexture9* pTexture);
    virtual void RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated);
    virtual void UpdateTechnique(int nTechnique);
    virtual void IncreaseReferenceCounter();
    // Never below 0.
    virtual void DecreaseReferenceCounter();
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}

    // Makes the type ready for the load phase: false when it already is, or
    // when it belongs to another phase (a type of phase 0 serves every phase).
    bool InitForDevice(CGraphicsObject& Graphics, LOAD_TYPE ePhase);
    // The reverse: false when it is not ready or belongs to another phase.
    bool DeInitForDevice(CGraphicsObject& Graphics, LOAD_TYPE ePhase);

    CString const& GetName() const { return m_Name; }
    void SetName(CString const& Name) { m_Name = Name; }
    ID3DXEffect* GetEffect() const { return m_pEffect; }
    CString GetTechnique() const { return m_Technique; }
    LOAD_TYPE GetLoadType() const { return m_eLoadType; }
    bool IsReady() const { return m_bReady; }
    bool HasNoReferenceCount() const { return m_bNoReferenceCount; }
    int32_t GetReferenceCount() const { return m_nReferenceCount; }

protected:
    CString m_Name;
    // From the effect cache; not owned.
    ID3DXEffect* m_pEffect = nullptr;
    CString m_Technique;
    CArray<CString> m_TextureNames;
    CArray<int> m_TextureSlots;
    // The cache the slots belong to; not owned.
    CTextureHandler* m_pTextureHandler = nullptr;
    int32_t m_nReferenceCount = 0;
    bool m_bNoReferenceCount = false;
    LOAD_TYPE m_eLoadType = LOAD_ALWAYS;
    bool m_bReady = false;
};

// The type of flat screen pictures.
class C2dObjectType : public CObjectType
{
public:
    // Whether the mouse point falls on a picture of the type at the position and scale.
    virtual bool IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                             float fScale) const;
    // Width and height in pixels.
    virtual CVector2<int> GetTextureSize();
    virtual bool TransparenteAt(CVector2<short> const& Point, unsigned short nState) const;
    virtual int GetEffectNumber();
    virtual void TransparanceCheck(bool bCheck);
    // A new picture for the screen size; the caller owns it. Null here.
    virtual C2dObject* Instantiate(CVector2<unsigned short> ScreenSize);
    virtual void SetAllwaysTransparent();
};

// The type of objects placed in the world.
class C3dObjectType : public CObjectType
{
public:
    virtual void ComputeBoundingBox();
    virtual void ComputeBoundingSphere();
    // A new visible object of this type; the caller owns it.
    virtual C3dVisibleObject* Instantiate();
    virtual CArray<CRenderBlock*>* GetRenderBlocks();
    virtual void SetUsedRenderBlocks(CArray<CRenderBlock*>* pBlocks);
    // The distance to the hit, or -1 for none.
    virtual float LineIntersect(CVector3<float> Origin, CVector3<float> Direction, CVector3<float>& Hit,
                                bool bOrthogonal);
    virtual float GetClosest(CVector2<float> Point);
    virtual void SetTime(float fTime);
    virtual CVector4<float> GetBoundingMaxBox();
    virtual CVector4<float> GetBoundingMinBox();
    virtual bool SetAnimation(CString const& Name);
    virtual bool IsInFrustum(CMatrix4<float> const& Absolute, CDisplayWindow* pWindow);
    virtual bool IsAnimated() const;

protected:
    CVector4<float> m_BoundingMin;
    CVector4<float> m_BoundingMax;
    CVector4<float> m_SphereCentre;
    float m_fSphereRadius = 0.0f;
};
