// Sprite types and sprites: a textured rectangle of one texture, several frames side by side, drawn through the button effect.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"
#include "graphics/render/primitives.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9types.h"
#include "shell/d3dx/d3dx9.h"

struct ID3DXEffect;

// A vertex of the 2D pictures: position and one texture coordinate pair.
struct SSpriteVertex
{
    float x;
    float y;
    float z;
    float u;
    float v;
    static constexpr uint32_t fvf = 0x102;
};

// The smallest power of two not below n; 1 for 0 and 1.
int32_t NextPowerOfTwo(int32_t n);

// Whether the texel (x, y) of a locked level is fully transparent. DXT1,
// DXT3 and DXT5 are decoded by block (the pitch is one block row); every
// other format is read as 32 bits a texel with alpha in the fourth byte.
// A texel whose bytes would lie outside the level answers transparent.
bool IsTexelTransparent(D3DFORMAT eFormat, uint8_t const* pBits, int32_t nPitch, uint32_t nWidth, uint32_t nHeight,
                        uint32_t nX, uint32_t nY);

// The named definition of a sprite, shared by all its sprites: texture,
// effect, the four vertices and the frame step. The texture is loaded while
// at least one sprite of the type is active, or from InitForDevice on with
// "norefcount".
class CSpriteType : public C2dObjectType
{
public:
    explicit CSpriteType(CGraphicsObject& Graphics);
    ~CSpriteType() override;
    CSpriteType(CSpriteType const&) = delete;
    CSpriteType& operator=(CSpriteType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void IncreaseReferenceCounter() override;
    void DecreaseReferenceCounter() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    bool IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                     float fScale) const override;
    CVector2<int> GetTextureSize() override { return CVector2<int>(m_nTextureWidth, m_nTextureHeight); }
    // The texel under a point given relative to the frame's upper-left corner.
    bool TransparenteAt(CVector2<short> const& Point, unsigned short nState) const override;
    void TransparanceCheck(bool bCheck) override;
    C2dObject* Instantiate(CVector2<unsigned short> ScreenSize) override;
    void SetAllwaysTransparent() override { m_bAlwaysTransparent = true; }
    // Draws one sprite: the frame from the state or the super state, the
    // scale from the matrix's last element.
    virtual void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World,
                        float fTime, unsigned short nState, IDirect3DTexture9* pTexture, int nSuperState);
    using CObjectType::Render;

    void CreateVertices();
    void RecalculateVertices();
    // Rebuilds the vertices when the rotation changes.
    void Rotate(float fRotation);
    void SetLowerRightCorner(unsigned short nX, unsigned short nY);
    void SetUpperLeftCorner(unsigned short nX, unsigned short nY);
    void SetModulateColor(CColor const& Colour) { m_ModulateColor = Colour; }
    void SetAlpha(float fAlpha) { m_fAlpha = fAlpha; }

    uint32_t GetNoOfFrames() const { return m_nFrames; }
    CString const& GetDefaultClickSound() const { return m_ClickSound; }
    CString const& GetTextureFile() const { return m_TextureFile; }
    int32_t GetTextureIndex() const { return m_nTextureIndex; }
    IDirect3DTexture9* GetTexture() const { return m_pTexture; }
    int32_t GetCurrentFrame() const { return m_nCurrentFrame; }
    float GetFrameStep() const { return m_fFrameStep; }
    float GetAlpha() const { return m_fAlpha; }
    // The vertices last built, in rectangle order V0 to V3.
    SSpriteVertex const* GetVertexCopy() const { return m_VertexCopy; }

private:
    CGraphicsObject* m_pGraphics;
    CString m_EffectFile;
    CString m_TextureFile;
    uint32_t m_nFrames = 1;
    float m_fDefaultAnimationTime = 1.0f;
    float m_fRotation = 0.0f;
    int32_t m_nTextureWidth = 0;
    int32_t m_nTextureHeight = 0;
    uint16_t m_nLowerRightX = 0;
    uint16_t m_nLowerRightY = 0;
    uint16_t m_nUpperLeftY = 0;
    uint16_t m_nUpperLeftX = 0;
    CColor m_ModulateColor;
    D3DXHANDLE m_hTexture = nullptr;
    D3DXHANDLE m_hWorldViewProjection = nullptr;
    D3DXHANDLE m_hColour = nullptr;
    D3DXHANDLE m_hXOffset = nullptr;
    CPrimitivesContainer m_Vertices{false, CPrimitivesContainer::TRIANGLE_STRIP};
    SSpriteVertex m_VertexCopy[4] = {};
    float m_fBuiltScale = -1.0f;
    D3DXMATRIX m_Projection;
    int32_t m_nCurrentFrame = 0;
    float m_fFrameStep = 0.0f;
    // Owned by the texture cache.
    IDirect3DTexture9* m_pTexture = nullptr;
    int32_t m_nTextureIndex = -1;
    bool m_bTransparencyCheck = false;
    bool m_bTransparencyCheckFixed = false;
    float m_fAlpha = 1.0f;
    bool m_bAlwaysTransparent = false;
    CString m_ClickSound;
};

// One sprite on screen; its type is not owned and outlives it.
class CSprite : public C2dVisibleObject
{
public:
    CSprite(CVector2<unsigned short> ScreenSize, CSpriteType* pType);
    ~CSprite() override;

    CString const& GetDefaultClickSound() const override;
    void SetAlpha(float fAlpha) override { m_fAlpha = fAlpha; }
    void TransparanceCheck(bool bCheck) override;
    void UpdateTechnique() override;
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void Activate() override;
    void Deactivate() override;
    void SetTime(float fTime) override { m_fTime = fTime; }
    float GetTime() const override { return m_fTime; }
    void SetState(unsigned short nState) override { m_nState = nState; }
    unsigned short GetState() const override { return m_nState; }
    void Rotate(float fRotation) override { m_fRotation = fRotation; }
    using C2dVisibleObject::Rotate;
    CVector2<short> GetSize() override;
    void SetLowerRightCorner(unsigned short nX, unsigned short nY) override;
    void SetUpperLeftCorner(unsigned short nX, unsigned short nY) override;
    void Update() override;
    void SetAllwaysTransparent() override;
    C2dObjectType* GetType() override { return m_pSpriteType; }

    float GetAlpha() const { return m_fAlpha; }

private:
    CSpriteType* m_pSpriteType;
    float m_fTime = 0.0f;
    float m_fRotation = 0.0f;
    uint16_t m_nState = 0;
    uint16_t m_nLowerRightX = 0;
    uint16_t m_nLowerRightY = 0;
    uint16_t m_nUpperLeftX = 0;
    uint16_t m_nUpperLeftY = 0;
    float m_fAlpha = 1.0f;
};
