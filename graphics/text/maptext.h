// Text drawn straight through a font every frame: instant text objects, the rising and fading map texts and their types.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/rect.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/lostdeviceinterface.h"
#include "graphics/render/objecttype.h"
#include "graphics/text/textsprite.h"

class CDrawingFont;
class CEffectHandler;
class CTextureHandler;

// A 2D text drawn by its font each frame at a position of its own frame.
class CInstantTextObject : public C2dVisibleObject
{
public:
    // A maximum width or height of 0 is taken as this.
    static constexpr int32_t DEFAULT_MAX_SIZE = 200;

    CInstantTextObject(CGraphicsObject& Graphics, CString const& FontName, CVector2<int> const& Position,
                       int nMaxWidth, int nMaxHeight, CString const& Text, CVector2<int> const& Border,
                       FontFormatting eFormat, EGuiOrientation eOrientation, CVector2<int>& ParentSize, bool bFit,
                       bool bNotClickable);
    ~CInstantTextObject() override = default;

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    float IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                            CVector3<float>& Hit, bool bOrthogonal) override;
    void MoveTo(CPoint<int> const& Position) override;
    CVector2<float> GetScreenPosition() override;
    using C2dObject::GetScreenPosition;
    CVector2<short> GetSize() override;
    void SetText(CGraphicsObject& Graphics, CString const& Text, CFont* pFont, FontFormatting eFormat) override;
    using C2dVisibleObject::SetText;
    C2dObjectType* GetType() override { return nullptr; }

    // Stores the text, shortened to the box when the object fits its texts.
    void ChangeString(CString const& Text);
    void ChangeColor(CColor const& Colour) { m_Colour = Colour; }
    void SetMaxWidth(int nWidth) { m_nMaxWidth = nWidth; }
    void SetMaxHeight(int nHeight) { m_nMaxHeight = nHeight; }

    CString const& GetText() const { return m_Text; }
    int GetMaxWidth() const { return m_nMaxWidth; }
    int GetMaxHeight() const { return m_nMaxHeight; }
    CDrawingFont* GetFont() const { return m_pFont; }
    // The box last drawn, in screen pixels from the top left.
    CRect<int> const& GetScreenRect() const { return m_ScreenRect; }
    // Where a child placed at (0, 0) lands on the screen: the parent's offset.
    CVector2<int> GetParentOffset() const { return ParentOffset(m_Absolute); }

private:
    static CVector2<int> ParentOffset(CMatrix4<float> const& Absolute);

    CString m_Text;
    CColor m_Colour;
    CVector2<int> m_Position;
    CVector2<int> m_Border;
    int m_nMaxWidth;
    int m_nMaxHeight;
    EGuiOrientation m_eOrientation;
    FontFormatting m_eFormat;
    CVector2<int> m_ParentSize;
    bool m_bFit;
    // Not owned.
    CDrawingFont* m_pFont;
    CRect<int> m_ScreenRect;
    bool m_bNotClickable;
};

// The type of the rising map texts: their speed and a text block.
class CAnimatedMapTextType : public C3dObjectType
{
public:
    // Speeds at or below zero would never end; they are taken as this.
    static constexpr float DEFAULT_SPEED = 0.01f;

    explicit CAnimatedMapTextType(CGraphicsObject& Graphics);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitForDevice(CGraphicsObject&) override {}
    void DeInitForDevice(CGraphicsObject&) override {}
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    // These texts are made by their constructor only.
    C3dVisibleObject* Instantiate() override { return nullptr; }

    float GetSpeed() const { return m_fSpeed; }
    CTextBlock const& GetTextBlock() const { return m_TextBlock; }

private:
    float m_fSpeed = DEFAULT_SPEED;
    CTextBlock m_TextBlock;
};

// A text that rises above a point of the map, then grows and fades out.
class CAnimatedMapText : public C3dVisibleObject, public CLostDeviceInterface
{
public:
    static constexpr float END = 2.0f;

    CAnimatedMapText(CGraphicsObject& Graphics, CGraphicsSet& Set, CTextBlock const& Text,
                     CAnimatedMapTextType* pType, CDisplayWindow* pWindow, float fStart);
    ~CAnimatedMapText() override;

    void Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                unsigned short nState, IDirect3DTexture9* pTexture) override;
    void SetTime(float fTime) override;
    float GetTime() const override { return m_fTime; }
    void ConfigureType() override {}
    void AdvanceTime(float fSeconds) override;
    void OnLostDevice() override {}
    void OnResetDevice() override {}

    float GetCurrentPos() const { return m_fCurrentPosition; }
    bool HasFinished() const { return m_bFinished; }
    float GetSpeed() const { return m_fSpeed; }
    // The scale and alpha the text is drawn with at its current position.
    float GetTextScale() const;
    float GetTextAlpha() const;

private:
    void UpdatePosition();

    CGraphicsObject* m_pGraphics;
    // Not owned; null when the game has no font "AnimatedMapText".
    CDrawingFont* m_pFont;
    CTextBlock m_TextBlock;
    float m_fTime = 0.0f;
    float m_fCurrentPosition = 0.0f;
    float m_fSpeed;
    bool m_bFinished = false;
};

// A type of map text objects that draws nothing itself.
class CMapTextType : public C3dObjectType
{
public:
    CMapTextType(CGraphicsObject& Graphics, CEffectHandler* pEffects);

    void InitForDevice(CGraphicsObject& Graphics) override;
    void DeInitForDevice(CGraphicsObject&) override {}
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    void Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                IDirect3DTexture9*) override
    {
    }
    void SetUsedRenderBlocks(CArray<CRenderBlock*>*) override {}

private:
    CGraphicsObject* m_pGraphics;
    CTextureHandler* m_pTextures = nullptr;
};
