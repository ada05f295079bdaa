// Instant text objects, the rising map texts and the map text types.
#include "graphics/text/maptext.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsnames.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "port/d3d/d3dxmath.h"

namespace
{
// The share of the way, at its end, over which a map text grows and fades.
constexpr float FADE_SHARE = 0.25f;
// The text's height above its origin is MAP_TEXT_RISE times its position, so at position 2 it is
// drawn 6 units up.
constexpr float MAP_TEXT_RISE = 3.0f;
// Width in pixels each map text line is laid out in by Render3d, whatever the text's length.
constexpr int MAP_TEXT_WIDTH = 320;

// Errors of map texts are logged under this file and the KorvenhaldError key.
CLogStream MapTextErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

// A speed of zero, below zero or NaN becomes DEFAULT_SPEED, so a text made without a type (passed
// as 0) still moves and finishes.
float SoundSpeed(float fSpeed)
{
    return fSpeed > 0.0f ? fSpeed : CAnimatedMapTextType::DEFAULT_SPEED;
}
} // namespace

// The base object is sized to the screen resolution, each axis cut to unsigned short.
CInstantTextObject::CInstantTextObject(CGraphicsObject& Graphics, CString const& FontName,
                                       CVector2<int> const& Position, int nMaxWidth, int nMaxHeight,
                                       CString const& Text, CVector2<int> const& Border, FontFormatting eFormat,
                                       EGuiOrientation eOrientation, CVector2<int>& ParentSize, bool bFit,
                                       bool bNotClickable)
    : C2dVisibleObject(CVector2<unsigned short>(static_cast<unsigned short>(Graphics.GetResolution().x),
                                                static_cast<unsigned short>(Graphics.GetResolution().y))),
      m_Text(Text), m_Position(Position), m_Border(Border), m_nMaxWidth(nMaxWidth),
      m_nMaxHeight(nMaxHeight), m_eOrientation(eOrientation), m_eFormat(eFormat), m_ParentSize(ParentSize),
      m_bFit(bFit), m_pFont(Graphics.GetFont(FontName)), m_bNotClickable(bNotClickable)
{
    // A missing font is reported but not fatal: the object is kept, and every later call checks
    // for the null font and then draws or measures nothing.
    if (m_pFont == nullptr)
    {
        Graphics.ReportMissingFont(FontName);
    }
    else
    {
        m_Colour = m_pFont->GetColor();
    }
    ChangeString(Text);
    // A zero limit is read as DEFAULT_MAX_SIZE, both for drawing and for the hit box.
    if (m_nMaxHeight == 0)
    {
        m_nMaxHeight = DEFAULT_MAX_SIZE;
    }
    if (m_nMaxWidth == 0)
    {
        m_nMaxWidth = DEFAULT_MAX_SIZE;
    }
}

void CInstantTextObject::ChangeString(CString const& Text)
{
    m_Text = Text;
    // Text is shortened only when fitting is asked for and there is text and a font; otherwise it
    // is kept exactly as given.
    if (!Text.IsEmpty() && m_bFit && m_pFont != nullptr)
    {
        // Fitted starts as the whole text, so a font that leaves it untouched, as the base
        // CDrawingFont does, keeps the full string.
        CString Fitted = Text;
        m_pFont->GetRequiredSize(Text, Fitted, m_nMaxWidth, m_nMaxHeight,
                                 CVector2<unsigned int>(static_cast<unsigned int>(m_Border.x),
                                                        static_cast<unsigned int>(m_Border.y)));
        m_Text = Fitted;
    }
}

void CInstantTextObject::SetText(CGraphicsObject& /*Graphics*/, CString const& Text, CFont* pFont,
                                 FontFormatting eFormat)
{
    // A null font or one that is not a CDrawingFont keeps the current font; the format and text
    // still change.
    if (auto* const pDrawing = dynamic_cast<CDrawingFont*>(pFont))
    {
        m_pFont = pDrawing;
    }
    m_eFormat = eFormat;
    ChangeString(Text);
}

void CInstantTextObject::MoveTo(CPoint<int> const& Position)
{
    m_Position = CVector2<int>(Position.x, Position.y);
}

CVector2<float> CInstantTextObject::GetScreenPosition()
{
    CVector2<int> const Offset = ParentOffset(m_Absolute);
    return CVector2<float>(static_cast<float>(m_Position.x + Offset.x), static_cast<float>(m_Position.y + Offset.y));
}

// Example: a translation of (40, -100) gives an offset of (40, 100) pixels, right and down from
// the screen's top left.
CVector2<int> CInstantTextObject::ParentOffset(CMatrix4<float> const& Absolute)
{
    // The 2D root sits at the identity and a window's origin one translation
    // (x, -y) from it, so the translation is the parent's pixel offset, y-up.
    return CVector2<int>(static_cast<int>(Absolute(3, 0)), -static_cast<int>(Absolute(3, 1)));
}

CVector2<short> CInstantTextObject::GetSize()
{
    CVector2<short> Size(0, 0);
    if (m_pFont != nullptr)
    {
        m_pFont->GetActualRequiredSize(m_Text, m_nMaxWidth, m_nMaxHeight,
                                       CVector2<unsigned int>(static_cast<unsigned int>(m_Border.x),
                                                              static_cast<unsigned int>(m_Border.y)),
                                       Size);
    }
    // Each axis is at least the limit, so measured (120, 30) inside limits of 200 by 50 answers
    // (200, 50).
    return CVector2<short>(static_cast<short>(std::max<int>(Size.x, m_nMaxWidth)),
                           static_cast<short>(std::max<int>(Size.y, m_nMaxHeight)));
}

void CInstantTextObject::Render(CGraphicsObject* /*pGraphics*/, IDirect3DDevice9* pDevice,
                                CMatrix4<float> const& World, float /*fTime*/, unsigned short /*nState*/,
                                IDirect3DTexture9* /*pTexture*/)
{
    // The position is the parent's: the text draws where its window is, like
    // every other picture under it.
    CVector2<int> const Offset = ParentOffset(World);
    // Kept after drawing as the rectangle the text last occupied on screen, in whole pixels.
    m_ScreenRect = CRect<int>(m_Position.x + Offset.x, m_Position.y + Offset.y, m_nMaxWidth, m_nMaxHeight);
    if (m_pFont != nullptr)
    {
        // The font's corners are whole screen places, the parent's offset
        // already in them: the device must not move them by it a second time.
        if (pDevice != nullptr)
        {
            // The world transform is reset only when a device is given; without one, whatever
            // transform is set stays in place.
            D3DXMATRIX Identity;
            D3DXMatrixIdentity(&Identity);
            pDevice->SetTransform(D3DTS_WORLD, &Identity);
        }
        // SetColor saves the font's colour and ResetColor restores it, so this object's colour
        // does not leak into other users of the shared font.
        m_pFont->SetColor(m_Colour);
        m_pFont->RenderToScreen(m_Text, m_eFormat, m_eOrientation, m_ScreenRect, m_Border, m_ParentSize);
        m_pFont->ResetColor();
    }
}

float CInstantTextObject::IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& /*View*/,
                                            CVector3<float> /*Ray*/, CVector3<float>& /*Hit*/, bool /*bOrthogonal*/)
{
    // Non-clickable text never reports a hit, so clicks pass to what lies beneath.
    if (m_bNotClickable)
    {
        return 0.0f;
    }
    // The same parent offset as ParentOffset, cut to 16 bits; with a position (10, 5) and
    // translation (40, -100) the box starts at (50, 105).
    auto const x0 = static_cast<int16_t>(m_Position.x + static_cast<int>(m_Absolute(3, 0)));
    auto const y0 = static_cast<int16_t>(m_Position.y - static_cast<int>(m_Absolute(3, 1)));
    // The comparisons are strict, so a mouse exactly on an edge misses; the answer is 1 for a hit
    // and 0 for a miss, not a distance.
    bool const bHit = x0 < Mouse.x && Mouse.x < static_cast<float>(x0 + m_nMaxWidth) && y0 < Mouse.y &&
                      Mouse.y < static_cast<float>(y0 + m_nMaxHeight);
    return bHit ? 1.0f : 0.0f;
}

CAnimatedMapTextType::CAnimatedMapTextType(CGraphicsObject& /*Graphics*/) {}

void CAnimatedMapTextType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SPEED:
        Reader.Read(m_fSpeed);
        // Written as a negation so that NaN, zero and negative speeds all fall back, with a log
        // line naming the type.
        if (!(m_fSpeed > 0.0f))
        {
            MapTextErrorLog() << "Map text type " << m_Name << ": speed " << CString(m_fSpeed) << " is taken as "
                              << CString(DEFAULT_SPEED) << ".";
            m_fSpeed = DEFAULT_SPEED;
        }
        break;
    case KEYWORD_TEXTBLOCK:
    {
        // The error count before reading tells apart errors raised by this text block from errors
        // already in the list.
        int32_t const nErrors = Reader.GetErrorList().GetCount();
        Reader.Read(m_TextBlock);
        if (Reader.GetErrorList().GetCount() != nErrors)
        {
            MapTextErrorLog() << "Error reading textblock in file " << Reader.GetFileName();
        }
        break;
    }
    default:
        // Any other keyword, the name included, is read by CObjectType.
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

CAnimatedMapText::CAnimatedMapText(CGraphicsObject& Graphics, CGraphicsSet& Set, CTextBlock const& Text,
                                   CAnimatedMapTextType* pType, CDisplayWindow* /*pWindow*/, float fStart)
    : C3dVisibleObject(pType), m_pGraphics(&Graphics), m_pFont(nullptr), m_TextBlock(Text),
      m_fCurrentPosition(fStart), m_fSpeed(SoundSpeed(pType != nullptr ? pType->GetSpeed() : 0.0f))
{
    SetGraphicsSet(&Set);
    // Registered here and removed in the destructor, so the graphics object holds no pointer to a
    // deleted text.
    Graphics.AddLostDeviceInterface(this);
    // The inverse of UpdatePosition: this time gives back position fStart on the next update.
    m_fTime = fStart / (m_fSpeed * END);
    m_pFont = Graphics.GetFont(CString(GraphicsNames::ANIMATED_MAP_TEXT_FONT));
    if (m_pFont == nullptr)
    {
        Graphics.ReportMissingFont(CString(GraphicsNames::ANIMATED_MAP_TEXT_FONT));
    }
}

CAnimatedMapText::~CAnimatedMapText()
{
    m_pGraphics->RemoveLostDeviceInterface(this);
}

void CAnimatedMapText::UpdatePosition()
{
    // Position grows linearly and reaches END after 1 / speed seconds; at speed 0.5 it is two
    // seconds. Past END it is clamped and the text is marked finished.
    m_fCurrentPosition = m_fTime * m_fSpeed * END;
    if (m_fCurrentPosition > END)
    {
        m_fCurrentPosition = END;
        m_bFinished = true;
    }
}

void CAnimatedMapText::AdvanceTime(float fSeconds)
{
    m_fTime += fSeconds;
    UpdatePosition();
}

void CAnimatedMapText::SetTime(float fTime)
{
    m_fTime = fTime;
    UpdatePosition();
}

float CAnimatedMapText::GetTextScale() const
{
    // Over the last quarter of the way the scale goes from 1 to 2 and the alpha from 1 to 0; at
    // 0.875 of END the scale is 1.5 and the alpha 0.5.
    if (m_fCurrentPosition > (1.0f - FADE_SHARE) * END)
    {
        return 2.0f - (END - m_fCurrentPosition) / (FADE_SHARE * END);
    }
    return 1.0f;
}

float CAnimatedMapText::GetTextAlpha() const
{
    if (m_fCurrentPosition > (1.0f - FADE_SHARE) * END)
    {
        return (END - m_fCurrentPosition) / (FADE_SHARE * END);
    }
    return 1.0f;
}

void CAnimatedMapText::Render(CGraphicsObject* /*pGraphics*/, IDirect3DDevice9* /*pDevice*/,
                              CMatrix4<float> const& /*World*/, float /*fTime*/, unsigned short /*nState*/,
                              IDirect3DTexture9* /*pTexture*/)
{
    if (m_pFont == nullptr)
    {
        return;
    }
    m_pFont->SetColor(m_TextBlock.GetColor());
    // Centred, facing the world's x and y axes, and raised by the current position, so the text
    // climbs as it fades.
    m_pFont->Render3d(m_TextBlock.GetText(), FONT_CENTRE, MAP_TEXT_WIDTH,
                      CVector3<float>(0.0f, MAP_TEXT_RISE * m_fCurrentPosition, 0.0f), CVector3<float>(0.0f, 1.0f, 0.0f),
                      CVector3<float>(1.0f, 0.0f, 0.0f), GetTextScale(), GetTextAlpha());
    m_pFont->ResetColor();
}

CMapTextType::CMapTextType(CGraphicsObject& Graphics, CEffectHandler* /*pEffects*/) : m_pGraphics(&Graphics) {}

// Takes the graphics object again and caches its texture handler for use once the device is ready.
void CMapTextType::InitForDevice(CGraphicsObject& Graphics)
{
    m_pGraphics = &Graphics;
    m_pTextures = &Graphics.GetTextureHandler();
}
