// Country shields: the interface shield (a flag cut by a mask inside a frame, "maskedShieldType") and the 3D flag plate under and over units.
#pragma once

#include <array>
#include <cstdint>

#include "game/country/countrytag.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/sprites/sprite.h"

class CFlagTexturemap;

// Set by the in-game driver at the start of every frame; the first 3D shield
// drawn in the frame clears it.
extern bool gNoShieldsYetInThisFrame;

// A vertex of the shields: position and two coordinate sets (the flag's cell and the mask or cut-out).
struct SShieldSpriteVertex
{
    float x, y, z;
    float u0, v0;
    float u1, v1;
    static constexpr uint32_t fvf = 0x002 | 0x200;
};
static_assert(sizeof(SShieldSpriteVertex) == 28);

// The shield's mask (where the flag shows) and frame (drawn over it), with
// the effect that cuts the flag's atlas cell by the mask.
class CMaskedSpriteType : public CSpriteType
{
public:
    CMaskedSpriteType(CGraphicsObject& Graphics, CFlagTexturemap const& Atlas);
    ~CMaskedSpriteType() override;

    // "textureFile1" the frame, "textureFile2" the mask, "effectFile"; the
    // rest is the sprite type's.
    void ReadMember(CReader& Reader, int nKey) override;
    // Loads mask, frame and effect; the mask's place inside the frame is known from here on.
    void InitForDevice(CGraphicsObject& Graphics) override;
    using CSpriteType::InitForDevice;
    // Both only count: the textures stay until the type goes.
    void IncreaseReferenceCounter() override { ++m_nReferences; }
    void DecreaseReferenceCounter() override { m_nReferences = m_nReferences > 0 ? m_nReferences - 1 : 0; }
    // Strictly inside the frame at the scale.
    bool IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                     float fScale) const override;
    CVector2<int> GetTextureSize() override { return CVector2<int>(m_nFrameWidth, m_nFrameHeight); }
    // A click passes where neither the mask nor the frame is opaque.
    bool TransparenteAt(CVector2<short> const& Point, unsigned short nState) const override;
    C2dObject* Instantiate(CVector2<unsigned short> ScreenSize) override;
    void SetAllwaysTransparent() override;

    // The flag's cell cut by the mask, at the scale: technique by state, the atlas cell in "FlagCoords".
    void RenderShield(IDirect3DDevice9* pDevice, CMatrix4<float> const& World, IDirect3DTexture9* pFlags,
                      std::array<float, 4> const& FlagCoords, unsigned short nState, float fScale) const;
    // The mask's quad inside the frame, every position times the scale: coordinates set 0 the flag, set 1 the mask's
    // used part.
    static std::array<SShieldSpriteVertex, 4> MaskQuad(int32_t ox, int32_t oy, int32_t nMaskWidth, int32_t nMaskHeight,
                                                       float fScale);
    // The frame's quad from the top-left corner, its size times the scale, over the frame's used part of its texture.
    static std::array<SSpriteVertex, 4> FrameQuad(int32_t nFrameWidth, int32_t nFrameHeight, float fScale);
    // "tec0", or "down", "over", "disable" for the states 2, 3, 4.
    static char const* TechniqueOfState(unsigned short nState);
    // Where the mask lies in the frame: half the difference of the sizes, truncated.
    void SetSizes(int32_t nFrameWidth, int32_t nFrameHeight, int32_t nMaskWidth, int32_t nMaskHeight);

    int32_t GetMaskX() const { return m_nMaskX; }
    int32_t GetMaskY() const { return m_nMaskY; }
    int32_t GetFrameWidth() const { return m_nFrameWidth; }
    int32_t GetFrameHeight() const { return m_nFrameHeight; }
    IDirect3DTexture9* GetFrameTexture() const;
    IDirect3DTexture9* GetMaskTexture() const;
    CFlagTexturemap const& GetAtlas() const { return m_Atlas; }
    CGraphicsObject& GetGraphics() const { return m_Graphics; }

private:
    CGraphicsObject& m_Graphics;
    CString m_MaskFile;
    CString m_FrameFile;
    int32_t m_nMaskWidth = 0;
    int32_t m_nMaskHeight = 0;
    int32_t m_nFrameWidth = 0;
    int32_t m_nFrameHeight = 0;
    int32_t m_nMaskX = 0;
    int32_t m_nMaskY = 0;
    CString m_ShieldEffectFile;
    int32_t m_nMaskSlot = -1;
    int32_t m_nFrameSlot = -1;
    ID3DXEffect* m_pShieldEffect = nullptr;
    int32_t m_nReferences = 0;
    bool m_bAlwaysTransparent = false;
    CFlagTexturemap const& m_Atlas;
};

// One interface shield; its custom value is the country id. It is drawn, and hit, at its scale: mask and frame
// shrink together into a whole smaller shield.
class CShieldObject : public CSprite
{
public:
    CShieldObject(CVector2<unsigned short> ScreenSize, CMaskedSpriteType* pType);

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    // The id's tag ("---", id 0, for an id that names no country).
    void SetCustomValue(int nValue) override;
    int GetCustomValue() override { return m_nCustomValue; }
    C2dObjectType* GetType() override { return m_pShieldType; }
    CCountryTag const& GetCountryTag() const { return m_Tag; }

private:
    CMaskedSpriteType* m_pShieldType;
    CCountryTag m_Tag;
    int m_nCustomValue = 0;
};

// The country's flag as a plate in the world: flat under a unit, or, in
// stack mode, small, facing the camera, bordered, with a retreat cut-out.
class CShield3dObject : public C3dVisibleObject
{
public:
    static constexpr char const* RETREAT_IMAGE = "gfx/interface/flag_retreat.tga";

    CShield3dObject(CGraphicsObject& Graphics, CFlagTexturemap const& Atlas, C3dObjectType* pType, bool bStack);
    ~CShield3dObject() override;

    // Builds the plate (and in stack mode the border) in the country's cell.
    void SetCountryTag(CCountryTag const& Tag);
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;

    // "---" (id 0) until SetCountryTag.
    CCountryTag const& GetCountryTag() const { return m_Tag; }
    std::array<SShieldSpriteVertex, 4> const& GetPlate() const { return m_Plate; }
    std::array<SShieldSpriteVertex, 4> const& GetBorder() const { return m_Border; }
    bool HasRetreatImage() const;

private:
    CGraphicsObject& m_Graphics;
    CFlagTexturemap const& m_Atlas;
    CCountryTag m_Tag;
    bool m_bStack;
    int32_t m_nRetreatSlot = -1;
    bool m_bTagSet = false;
    std::array<SShieldSpriteVertex, 4> m_Plate{};
    std::array<SShieldSpriteVertex, 4> m_Border{};
};
