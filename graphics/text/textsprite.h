// Text sprites: a text rendered once by its font into a texture and shown as one quad through the button effect; text blocks.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/rect.h"
#include "engine/data/persistent.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/lostdeviceinterface.h"
#include "graphics/render/objecttype.h"
#include "graphics/render/primitives.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3dx/d3dx9.h"

class CDrawingFont;

// A text with its font, colour, rectangle and format, as interface
// definitions and the game's map messages hand it on.
class CTextBlock : public CPersistent
{
public:
    CTextBlock() = default;
    CTextBlock(CTextBlock const&) = default;
    CTextBlock& operator=(CTextBlock const&) = default;

    void ReadMember(CReader& Reader, int nKey) override;
    void WriteMembers(CWriter&) const override {}

    CColor const& GetColor() const { return m_Colour; }
    CString const& GetText() const { return m_Text; }
    CString const& GetFontName() const { return m_FontName; }
    CRect<int> const& GetRect() const { return m_Rect; }
    FontFormatting GetFormat() const { return m_eFormat; }
    void SetText(CString const& Text) { m_Text = Text; }
    void SetFontName(CString const& Name) { m_FontName = Name; }
    void SetColor(CColor const& Colour) { m_Colour = Colour; }

private:
    CColor m_Colour;
    CString m_FontName;
    CString m_Text;
    CRect<int> m_Rect;
    FontFormatting m_eFormat = FONT_LEFT;
};

// The definition of text sprites: an optional background picture, frames and the effect.
class CTextSpriteType : public C2dObjectType
{
public:
    explicit CTextSpriteType(CGraphicsObject& Graphics);
    // A type made in code: only the size is kept.
    CTextSpriteType(CGraphicsObject& Graphics, IDirect3DTexture9* pTexture, unsigned int nFrames,
                    CVector2<unsigned int> Size);
    ~CTextSpriteType() override;
    CTextSpriteType(CTextSpriteType const&) = delete;
    CTextSpriteType& operator=(CTextSpriteType const&) = delete;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject& Graphics) override;
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                IDirect3DTexture9*) override
    {
    }
    int GetEffectNumber() override { return m_nEffect; }
    C2dObject* Instantiate(CVector2<unsigned short> ScreenSize) override;

    uint32_t GetNoOfFrames() const { return m_nFrames; }
    CString const& GetTextureFile() const { return m_TextureFile; }
    CString const& GetDefaultClickSound() const { return m_ClickSound; }
    CString const& GetEffectFile() const { return m_EffectFile; }
    float GetDefaultAnimationTime() const { return m_fDefaultAnimationTime; }
    CGraphicsObject& GetGraphics() const { return *m_pGraphics; }
    CVector2<unsigned int> GetSize() const { return m_Size; }

private:
    CGraphicsObject* m_pGraphics;
    CString m_TextureFile;
    int32_t m_nTextureSlot = -1;
    uint32_t m_nFrames = 1;
    float m_fDefaultAnimationTime = 1.0f;
    CString m_EffectFile;
    int32_t m_nEffect = -1;
    CString m_ClickSound;
    CVector2<unsigned int> m_Size;
};

// A vertex of a text sprite's quad.
struct CTextSpriteVertex
{
    float x;
    float y;
    float z;
    float u;
    float v;
    static constexpr uint32_t fvf = 0x102;
};

// One text shown as a sprite. The text is drawn into the text texture while
// the sprite is active; an inactive sprite keeps the values and draws on activation.
class CTextSprite : public C2dVisibleObject, public CLostDeviceInterface
{
public:
    CTextSprite(CVector2<unsigned short> ScreenSize, CTextSpriteType* pType);
    ~CTextSprite() override;

    CString const& GetDefaultClickSound() const override;
    void UpdateTechnique() override;
    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void Activate() override;
    void Deactivate() override;
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    void SetTime(float fTime) override { m_fTime = fTime; }
    float GetTime() const override { return m_fTime; }
    void SetState(unsigned short nState) override { m_nState = nState; }
    unsigned short GetState() const override { return m_nState; }
    void ConfigureType() override {}
    CVector2<short> GetSize() override;
    void SetLowerRightCorner(unsigned short nX, unsigned short nY) override;
    void SetUpperLeftCorner(unsigned short nX, unsigned short nY) override;
    void SetText(CGraphicsObject* pGraphics, CString const& Text, CString const& FontName, CString const& TextureName,
                 unsigned short nMaxWidth, unsigned short nMaxHeight, CVector2<unsigned int> Border,
                 FontFormatting eFormat, bool bFixed) override;
    void SetTextData(CString const& Text, CString const& FontName, CString const& TextureName, unsigned int nMaxWidth,
                     unsigned int nMaxHeight, CVector2<unsigned int> Border, FontFormatting eFormat,
                     bool bFixed) override;
    void SetText(CGraphicsObject& Graphics, CString const& Text, CFont* pFont, FontFormatting eFormat) override;
    using C2dVisibleObject::SetText;
    void UpdateTextSprite() override {}
    void Update() override {}
    void SetSize(CVector2<short> Size) override;
    C2dObjectType* GetType() override { return m_pTextSpriteType; }
    void OnLostDevice() override;
    void OnResetDevice() override;

    // Whether the mouse point lies strictly inside one frame of the text at the position.
    bool IntersectAt(CVector2<float> const& Point, CVector2<float> const& Position, float fScale) const;

    IDirect3DTexture9* GetTextTexture() const { return m_pTextTexture; }
    CVector2<int> GetTextBoxSize() const { return m_TextBoxSize; }
    CVector2<int> GetTextureSize() const { return m_TextureSize; }
    CVector2<int> GetBackgroundSize() const { return m_BackgroundSize; }
    CString const& GetText() const { return m_Text; }
    CString const& GetBackgroundName() const { return m_BackgroundName; }
    unsigned short GetMaxWidth() const { return m_nMaxWidth; }
    unsigned short GetMaxHeight() const { return m_nMaxHeight; }
    // The quad last built, in strip order.
    CTextSpriteVertex const* GetVertexCopy() const { return m_Vertices; }

private:
    void RecalculateVertices();
    void ReleaseBackground();
    void ReleaseTextTexture();
    CDrawingFont* FindFont();

    CTextSpriteType* m_pTextSpriteType;
    float m_fTime = 0.0f;
    uint16_t m_nState = 1;
    uint16_t m_nUpperLeftX = 0;
    uint16_t m_nUpperLeftY = 0;
    uint16_t m_nLowerRightX = 0;
    uint16_t m_nLowerRightY = 0;
    bool m_bHasText = false;
    CString m_Text;
    CString m_FontName;
    CString m_BackgroundName;
    // From the texture cache, held by name; not owned.
    IDirect3DTexture9* m_pBackground = nullptr;
    bool m_bHoldsBackground = false;
    CVector2<int> m_BackgroundSize;
    unsigned short m_nMaxWidth = 0;
    unsigned short m_nMaxHeight = 0;
    CVector2<unsigned int> m_Border;
    FontFormatting m_eFormat = FONT_LEFT;
    bool m_bFixedSize = false;
    IDirect3DTexture9* m_pTextTexture = nullptr;
    // The texture was dropped with the device; the text is drawn again after the reset.
    bool m_bTextureLost = false;
    CVector2<int> m_TextBoxSize;
    CVector2<int> m_TextureSize;
    uint32_t m_nFrames = 1;
    CGraphicsObject* m_pGraphics;
    D3DXHANDLE m_hTexture = nullptr;
    D3DXHANDLE m_hWorldViewProjection = nullptr;
    D3DXHANDLE m_hXOffset = nullptr;
    D3DXHANDLE m_hColour = nullptr;
    D3DXMATRIX m_Projection;
    CTextSpriteVertex m_Vertices[4] = {};
    CPrimitivesContainer m_Container{false, CPrimitivesContainer::TRIANGLE_STRIP};
    float m_fFrameWidth = 0.0f;
    int32_t m_nFrameIndex = 0;
    bool m_bReportedMissingFont = false;
};
