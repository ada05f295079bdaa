// Text sprites and text blocks: reading, drawing the text into its texture, the quad, activation and device loss.
#include "graphics/text/textsprite.h"

#include <algorithm>

#include "engine/core/mathfunctions.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/releaseinterface.h"
#include "graphics/text/drawingfont.h"
#include "shell/d3d9/d3d9.h"

namespace
{
char const* const TEXT_SPRITE_EFFECT = "gfx\\FX\\buttonstate.fx";
char const* const TEXT_BUTTON_EFFECT_NAME = "ButtonEffect";
char const* const FORMAT_LEFT = "left";
char const* const FORMAT_RIGHT = "right";
char const* const FORMAT_CENTRE = "centre";
constexpr int32_t FIRST_TEXTURE_SIDE = 64;
// Frames of a multi-frame text sprite each take a quarter of the background.
constexpr int32_t FRAME_SHARE = 4;
} // namespace

// Position and size each rebuild the rectangle and keep the other half of it, so the two keys may
// come in either order. For example, size (100, 20) read first and then position (5, 7) gives a
// 100 by 20 rectangle at (5, 7).
void CTextBlock::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_FONT:
        Reader.Read(m_FontName);
        break;
    case KEYWORD_TEXT:
        Reader.Read(m_Text);
        break;
    case KEYWORD_POSITION:
    {
        CPoint<int> Position;
        Reader.Read(Position);
        m_Rect = CRect<int>(Position.x, Position.y, m_Rect.GetWidth(), m_Rect.GetHeight());
        break;
    }
    case KEYWORD_SIZE:
    {
        CPoint<int> Size;
        Reader.Read(Size);
        m_Rect = CRect<int>(m_Rect.GetLeft(), m_Rect.GetTop(), Size.x, Size.y);
        break;
    }
    case KEYWORD_COLOR:
        m_Colour.Read(Reader);
        break;
    // Format words are compared exactly. Any other word leaves the format as it was, which is
    // FONT_LEFT by default.
    case KEYWORD_FORMAT:
    {
        CString Format;
        Reader.Read(Format);
        if (Format == CString(FORMAT_LEFT))
        {
            m_eFormat = FONT_LEFT;
        }
        else if (Format == CString(FORMAT_RIGHT))
        {
            m_eFormat = FONT_RIGHT;
        }
        else if (Format == CString(FORMAT_CENTRE))
        {
            m_eFormat = FONT_CENTRE;
        }
        break;
    }
    default:
        // Other keys are passed over without a report.
        Reader.SkipToken();
        break;
    }
}

CTextSpriteType::CTextSpriteType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

CTextSpriteType::CTextSpriteType(CGraphicsObject& Graphics, IDirect3DTexture9* /*pTexture*/, unsigned int /*nFrames*/,
                                 CVector2<unsigned int> Size)
    : m_pGraphics(&Graphics), m_Size(Size)
{
}

// The slot is removed only while it is still held. DeInitForDevice sets it back to -1, so the
// texture is never removed twice.
CTextSpriteType::~CTextSpriteType()
{
    if (m_nTextureSlot >= 0)
    {
        m_pGraphics->GetTextureHandler().RemoveTexture(m_nTextureSlot);
    }
}

void CTextSpriteType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_TEXTURE_FILE:
        Reader.Read(m_TextureFile);
        break;
    case KEYWORD_NO_OF_FRAMES:
        Reader.Read(m_nFrames);
        // A frame count of 0 would divide the text box by zero.
        m_nFrames = std::max(m_nFrames, 1u);
        break;
    case KEYWORD_DEFAULT_ANIMATION_TIME:
        Reader.Read(m_fDefaultAnimationTime);
        break;
    case KEYWORD_EFFECT_FILE:
        Reader.Read(m_EffectFile);
        break;
    case KEYWORD_CLICKSOUND:
        Reader.Read(m_ClickSound);
        break;
    default:
        // Keys this type does not know go to the base object type's reader.
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

// The check on m_nTextureSlot means repeated device initialisation adds the type's texture only
// once.
void CTextSpriteType::InitForDevice(CGraphicsObject& Graphics)
{
    if (!m_EffectFile.IsEmpty())
    {
        CEffectHandler& Effects = Graphics.GetEffectHandler();
        m_nEffect = Effects.AddEffect(m_EffectFile, CString(TEXT_BUTTON_EFFECT_NAME), Graphics.GetDevice());
        m_pEffect = Effects.GetEffect(m_nEffect);
    }
    if (m_bNoReferenceCount && !m_TextureFile.IsEmpty() && m_nTextureSlot < 0)
    {
        m_nTextureSlot = Graphics.GetTextureHandler().AddTexture(m_TextureFile, true);
    }
}

// Resetting the slot to -1 lets the next InitForDevice add the texture again.
void CTextSpriteType::DeInitForDevice(CGraphicsObject& Graphics)
{
    if (m_bNoReferenceCount && m_nTextureSlot >= 0)
    {
        Graphics.GetTextureHandler().RemoveTexture(m_nTextureSlot);
        m_nTextureSlot = -1;
    }
}

// The sprite keeps a raw pointer to this type, so the type must outlive every sprite made from it.
C2dObject* CTextSpriteType::Instantiate(CVector2<unsigned short> ScreenSize)
{
    return new CTextSprite(ScreenSize, this);
}

CTextSprite::CTextSprite(CVector2<unsigned short> ScreenSize, CTextSpriteType* pType)
    : C2dVisibleObject(ScreenSize), m_pTextSpriteType(pType), m_pGraphics(&pType->GetGraphics())
{
    // The base class's type pointer is set as well, so base code sees the same type as
    // m_pTextSpriteType.
    m_pType = pType;
    // Registering here means OnLostDevice and OnResetDevice are called on this sprite; the
    // destructor unregisters it.
    m_pGraphics->AddLostDeviceInterface(this);
    m_pOwnEffect = pType->GetEffect();
    // When the type has no effect, the sprite loads the default button-state effect for itself.
    if (m_pOwnEffect == nullptr)
    {
        CEffectHandler& Effects = m_pGraphics->GetEffectHandler();
        m_pOwnEffect = Effects.GetEffect(
            Effects.AddEffect(CString(TEXT_SPRITE_EFFECT), CString(TEXT_BUTTON_EFFECT_NAME), m_pGraphics->GetDevice()));
    }
    m_OwnTechnique = "up";
    // Without an effect the handles stay null and Render returns before drawing.
    if (m_pOwnEffect != nullptr)
    {
        m_hTexture = m_pOwnEffect->GetParameterByName(nullptr, "tex0");
        m_hWorldViewProjection = m_pOwnEffect->GetParameterByName(nullptr, "WorldViewProjectionMatrix");
        m_hXOffset = m_pOwnEffect->GetParameterByName(nullptr, "vXOffset");
        m_hColour = m_pOwnEffect->GetParameterByName(nullptr, "Color");
    }
    // The orthographic projection spans the screen size. Render multiplies the world matrix by it.
    D3DXMatrixOrthoRH(&m_Projection, static_cast<float>(ScreenSize.x), static_cast<float>(ScreenSize.y), 0.0f, 1.0f);
    // The vertex buffer is made now only if a device exists; RecalculateVertices creates it later
    // otherwise.
    if (m_pGraphics->GetDevice() != nullptr)
    {
        m_Container.CreateVertices(m_pGraphics->GetDevice(), 4, sizeof(CTextSpriteVertex), CTextSpriteVertex::fvf,
                                   true, false);
    }
}

CTextSprite::~CTextSprite()
{
    m_pGraphics->RemoveLostDeviceInterface(this);
    ReleaseTextTexture();
    m_Container.Release();
    ReleaseBackground();
}

CString const& CTextSprite::GetDefaultClickSound() const
{
    return m_pTextSpriteType->GetDefaultClickSound();
}

void CTextSprite::UpdateTechnique()
{
    // State 2 maps to "down", 3 to "over" and 4 to "disable". Every other state, including the
    // initial 1, maps to "up".
    switch (m_nState)
    {
    case 2:
        m_OwnTechnique = "down";
        break;
    case 3:
        m_OwnTechnique = "over";
        break;
    case 4:
        m_OwnTechnique = "disable";
        break;
    default:
        m_OwnTechnique = "up";
        break;
    }
}

// The background is removed by name only if this sprite added it. The pointer is cleared in every
// case.
void CTextSprite::ReleaseBackground()
{
    if (m_bHoldsBackground)
    {
        m_pGraphics->GetTextureHandler().RemoveTexture(m_BackgroundName);
        m_bHoldsBackground = false;
    }
    m_pBackground = nullptr;
}

void CTextSprite::ReleaseTextTexture()
{
    ReleaseInterface(m_pTextTexture);
}

// A missing font is reported once per name; SetText clears the flag when the name changes.
CDrawingFont* CTextSprite::FindFont()
{
    CDrawingFont* const pFont = m_pGraphics->GetFont(m_FontName);
    if (pFont == nullptr && !m_bReportedMissingFont)
    {
        m_bReportedMissingFont = true;
        m_pGraphics->ReportMissingFont(m_FontName);
    }
    return pFont;
}

// An inactive sprite only stores the values and draws on Activate. An active one reloads the
// background when needed, fits the text and renders it into m_pTextTexture.
void CTextSprite::SetText(CGraphicsObject* pGraphics, CString const& Text, CString const& FontName,
                          CString const& TextureName, unsigned short nMaxWidth, unsigned short nMaxHeight,
                          CVector2<unsigned int> Border, FontFormatting eFormat, bool bFixed)
{
    m_bHasText = true;
    if (pGraphics != nullptr)
    {
        m_pGraphics = pGraphics;
    }
    m_Text = Text;
    if (m_FontName != FontName)
    {
        m_bReportedMissingFont = false;
    }
    m_FontName = FontName;
    m_bFixedSize = bFixed;
    m_eFormat = eFormat;
    // An empty texture name falls back to the type's texture file.
    CString const& Wanted = TextureName.IsEmpty() ? m_pTextSpriteType->GetTextureFile() : TextureName;
    if (!m_bActive)
    {
        m_nMaxWidth = nMaxWidth;
        m_nMaxHeight = nMaxHeight;
        m_Border = Border;
        m_nFrames = m_pTextSpriteType->GetNoOfFrames();
        ReleaseBackground();
        m_BackgroundName = Wanted;
        return;
    }
    bool bBackgroundChanged = false;
    // Testing m_bHoldsBackground reloads the background even when the name is unchanged, as after
    // ReleaseBackground.
    if (Wanted != m_BackgroundName || !m_bHoldsBackground)
    {
        ReleaseBackground();
        m_BackgroundName = Wanted;
        if (!Wanted.IsEmpty())
        {
            CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
            int const nSlot = Textures.AddTexture(Wanted, true);
            // A failed load leaves m_bHoldsBackground false, so the next call tries again.
            m_bHoldsBackground = nSlot >= 0;
            m_pBackground = Textures.GetTexture(nSlot);
            m_BackgroundSize = Textures.GetSize(nSlot);
            bBackgroundChanged = true;
        }
    }
    // Without a background, the size comes from the limits stored by the previous call, because
    // the new limits are stored only below.
    if (Wanted.IsEmpty())
    {
        m_BackgroundSize = CVector2<int>(m_nMaxWidth, m_nMaxHeight);
    }
    m_nMaxWidth = nMaxWidth;
    m_nMaxHeight = nMaxHeight;
    m_Border = Border;
    m_nFrames = m_pTextSpriteType->GetNoOfFrames();
    CDrawingFont* const pFont = FindFont();
    // With no font the text texture is released; Render then calls SetText again on every frame.
    if (pFont == nullptr)
    {
        ReleaseTextTexture();
        return;
    }
    if (m_nFrames < 2)
    {
        CString Fitted = Text;
        unsigned int nWidth = nMaxWidth;
        unsigned int nHeight = nMaxHeight;
        // With fixed size, a zero limit becomes the background size less the border. For example,
        // a 200 by 50 background with border (10, 6) and limits 0 by 0 fits the text into 190 by
        // 44. Fitting is skipped while the height is still 0.
        if (bFixed)
        {
            if (nWidth == 0 && m_pBackground != nullptr)
            {
                nWidth = static_cast<unsigned int>(std::max(0, m_BackgroundSize.x - static_cast<int>(Border.x)));
            }
            if (nHeight == 0 && m_pBackground != nullptr)
            {
                nHeight = static_cast<unsigned int>(std::max(0, m_BackgroundSize.y - static_cast<int>(Border.y)));
            }
            if (nHeight != 0)
            {
                pFont->GetRequiredSize(Text, Fitted, static_cast<int>(nWidth), static_cast<int>(nHeight), Border);
            }
        }
        CVector2<int> TextureSize(FIRST_TEXTURE_SIDE, FIRST_TEXTURE_SIDE);
        CVector2<int> Size = m_BackgroundSize;
        // The texture is tiled only when the size is not fixed. The size vectors go in by
        // reference, and the font writes back the sizes it used.
        m_pTextTexture = pFont->RenderToTexture(m_pTextTexture, TextureSize, Size, Fitted, m_pBackground, nWidth,
                                                nHeight, Border, eFormat, bFixed, 1, !bFixed);
        m_TextBoxSize = Size;
        m_TextureSize = TextureSize;
        // A new background re-applies the current screen position through MoveTo.
        if (bBackgroundChanged)
        {
            MoveTo(CPoint<int>(static_cast<int>(m_fScreenX), static_cast<int>(m_fScreenY)));
        }
    }
    else
    {
        // Each frame gets a quarter of the background width whatever the frame count. For example,
        // a 256 by 64 background with 4 frames gives a 256 by 64 box; with 2 frames the box is 128
        // by 64.
        int32_t const nQuarter = m_BackgroundSize.x / FRAME_SHARE;
        CVector2<int> TextureSize(FIRST_TEXTURE_SIDE, FIRST_TEXTURE_SIDE);
        CVector2<int> Size = m_BackgroundSize;
        m_pTextTexture = pFont->RenderToTexture(m_pTextTexture, TextureSize, Size, Text, m_pBackground,
                                                static_cast<unsigned int>(std::max(nQuarter, 0)),
                                                static_cast<unsigned int>(std::max(m_BackgroundSize.y, 0)), Border,
                                                eFormat, true, m_nFrames, false);
        m_TextBoxSize = CVector2<int>(nQuarter * static_cast<int32_t>(m_nFrames), m_BackgroundSize.y);
        // Each side goes through Pow2Ceiling, clamped to at least 1 so a zero box never reaches
        // it.
        m_TextureSize =
            CVector2<int>(static_cast<int>(Pow2Ceiling(static_cast<uint32_t>(std::max(m_TextBoxSize.x, 1)))),
                          static_cast<int>(Pow2Ceiling(static_cast<uint32_t>(std::max(m_TextBoxSize.y, 1)))));
    }
    RecalculateVertices();
}

void CTextSprite::SetTextData(CString const& Text, CString const& FontName, CString const& TextureName,
                              unsigned int nMaxWidth, unsigned int nMaxHeight, CVector2<unsigned int> Border,
                              FontFormatting eFormat, bool bFixed)
{
    m_Text = Text;
    m_FontName = FontName;
    // The limits are truncated to unsigned short before being passed on.
    m_nMaxWidth = static_cast<unsigned short>(nMaxWidth);
    m_nMaxHeight = static_cast<unsigned short>(nMaxHeight);
    m_Border = Border;
    SetText(m_pGraphics, Text, FontName, TextureName, m_nMaxWidth, m_nMaxHeight, Border, eFormat, bFixed);
}

// This overload keeps the stored background, limits and border and always fixes the size. A null
// font keeps the previous font name.
void CTextSprite::SetText(CGraphicsObject& Graphics, CString const& Text, CFont* pFont, FontFormatting eFormat)
{
    m_Text = Text;
    if (pFont != nullptr)
    {
        m_FontName = pFont->GetName();
    }
    CString const Background = m_BackgroundName;
    SetText(&Graphics, m_Text, m_FontName, Background, m_nMaxWidth, m_nMaxHeight, m_Border, eFormat, true);
}

// The quad covers one frame, inset by the corner offsets. An empty or negative area returns early
// and leaves the previous vertices. For example, W = 256, 4 frames, a 256-wide texture and zero
// insets give x from 0 to 64 and U from 0 to 0.25.
void CTextSprite::RecalculateVertices()
{
    auto const nFrames = static_cast<int32_t>(std::max(m_nFrames, 1u));
    int32_t const W = m_TextBoxSize.x;
    int32_t const H = m_TextBoxSize.y;
    if (!(H - m_nUpperLeftY > 0 && W / nFrames - m_nLowerRightX > 0 && W / nFrames - m_nUpperLeftX > 0))
    {
        return;
    }
    auto const fTextureWidth = static_cast<float>(std::max(m_TextureSize.x, 1));
    auto const fTextureHeight = static_cast<float>(std::max(m_TextureSize.y, 1));
    auto const fLeft = static_cast<float>(m_nUpperLeftX);
    auto const fRight = static_cast<float>(W / nFrames - m_nLowerRightX);
    auto const fBottom = static_cast<float>(m_nLowerRightY);
    auto const fTop = static_cast<float>(H - m_nUpperLeftY);
    float const fULeft = static_cast<float>(m_nUpperLeftX) / fTextureWidth;
    // Render multiplies m_fFrameWidth by the frame index to shift the U coordinates to the wanted
    // frame.
    m_fFrameWidth = (static_cast<float>(W - m_nLowerRightX) / fTextureWidth - fULeft) / static_cast<float>(nFrames);
    float const fURight = fULeft + m_fFrameWidth;
    float const fVTop = static_cast<float>(m_nUpperLeftY) / fTextureHeight;
    float const fVBottom = static_cast<float>(H - m_nLowerRightY) / fTextureHeight;
    // The vertices run in triangle-strip order: bottom-left, top-left, bottom-right, top-right.
    m_Vertices[0] = {fLeft, fBottom, 1.0f, fULeft, fVBottom};
    m_Vertices[1] = {fLeft, fTop, 1.0f, fULeft, fVTop};
    m_Vertices[2] = {fRight, fBottom, 1.0f, fURight, fVBottom};
    m_Vertices[3] = {fRight, fTop, 1.0f, fURight, fVTop};
    // This recreates the buffer after device loss, or when no device existed at construction.
    if (m_Container.GetVertexCount() == 0 && m_pGraphics->GetDevice() != nullptr)
    {
        m_Container.CreateVertices(m_pGraphics->GetDevice(), 4, sizeof(CTextSpriteVertex), CTextSpriteVertex::fvf,
                                   true, false);
    }
    // If the lock fails, the quad is kept only in m_Vertices.
    if (void* const pLocked = m_Container.LockVertices())
    {
        std::copy(std::begin(m_Vertices), std::end(m_Vertices), static_cast<CTextSpriteVertex*>(pLocked));
        m_Container.UnlockVertices();
    }
}

void CTextSprite::Render(CGraphicsObject* /*pGraphics*/, IDirect3DDevice9* pDevice, CMatrix4<float> const& World,
                         float /*fTime*/, unsigned short /*nState*/, IDirect3DTexture9* /*pTexture*/)
{
    // The rebuild uses the overload that forces a fixed size and FONT_LEFT, so it replaces the
    // stored format and fixed-size settings.
    if (m_pTextTexture == nullptr)
    {
        SetText(*m_pGraphics, m_Text, m_pGraphics->GetFont(m_FontName), FONT_LEFT);
    }
    ConfigureType();
    // Still no texture (inactive or no font): the box falls back to the limits and nothing is
    // drawn.
    if (m_pTextTexture == nullptr)
    {
        m_TextBoxSize = CVector2<int>(m_nMaxWidth, m_nMaxHeight);
        RecalculateVertices();
        return;
    }
    if (m_pOwnEffect == nullptr)
    {
        return;
    }
    D3DXMATRIX const WorldMatrix(World.GetElements());
    D3DXMATRIX WorldViewProjection;
    D3DXMatrixMultiply(&WorldViewProjection, &WorldMatrix, &m_Projection);
    m_pOwnEffect->SetMatrix(m_hWorldViewProjection, &WorldViewProjection);
    m_pOwnEffect->SetTexture(m_hTexture, m_pTextTexture);
    // The x offset selects frame m_nFrameIndex, and the colour is always opaque white.
    m_pOwnEffect->SetFloat(m_hXOffset, static_cast<float>(m_nFrameIndex) * m_fFrameWidth);
    D3DXVECTOR4 const White(1.0f, 1.0f, 1.0f, 1.0f);
    m_pOwnEffect->SetVector(m_hColour, &White);
    // This pushes the parameter values set above to the effect before the quad is drawn.
    m_pOwnEffect->CommitChanges();
    m_Container.Render(pDevice);
}

// Activate redraws only on the change from inactive to active, and only if text was ever set.
// Clearing the name makes SetText take its reload branch.
void CTextSprite::Activate()
{
    bool const bWasActive = m_bActive;
    C2dVisibleObject::Activate();
    if (!bWasActive && m_bHasText)
    {
        ReleaseBackground();
        CString const Background = m_BackgroundName;
        m_BackgroundName = CString();
        SetText(m_pGraphics, m_Text, m_FontName, Background, m_nMaxWidth, m_nMaxHeight, m_Border, m_eFormat,
                m_bFixedSize);
    }
}

// Both textures are freed but the text values are kept, so Activate can draw again.
void CTextSprite::Deactivate()
{
    C2dVisibleObject::Deactivate();
    ReleaseBackground();
    ReleaseTextTexture();
}

// The width is one frame's width, truncated to short.
CVector2<short> CTextSprite::GetSize()
{
    auto const nFrames = static_cast<int32_t>(std::max(m_nFrames, 1u));
    return CVector2<short>(static_cast<short>(m_TextBoxSize.x / nFrames), static_cast<short>(m_TextBoxSize.y));
}

void CTextSprite::SetLowerRightCorner(unsigned short nX, unsigned short nY)
{
    m_nLowerRightX = nX;
    m_nLowerRightY = nY;
    RecalculateVertices();
}

void CTextSprite::SetUpperLeftCorner(unsigned short nX, unsigned short nY)
{
    m_nUpperLeftX = nX;
    m_nUpperLeftY = nY;
    RecalculateVertices();
}

// The argument is ignored; only the quad is rebuilt.
void CTextSprite::SetSize(CVector2<short> /*Size*/)
{
    RecalculateVertices();
}

// The bounds are strict, so points on an edge miss, and fScale is unused. For example, position
// (10, 10) with a 100 by 20 box of 2 frames hits for x in (10, 60) and y in (10, 30).
bool CTextSprite::IntersectAt(CVector2<float> const& Point, CVector2<float> const& Position, float /*fScale*/) const
{
    auto const nFrames = static_cast<float>(std::max(m_nFrames, 1u));
    float const fWidth = static_cast<float>(m_TextBoxSize.x) / nFrames;
    auto const fHeight = static_cast<float>(m_TextBoxSize.y);
    return Position.x < Point.x && Point.x < Position.x + fWidth && Position.y < Point.y &&
           Point.y < Position.y + fHeight;
}

float CTextSprite::IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& /*View*/, CVector3<float> /*Ray*/,
                                     CVector3<float>& /*Hit*/, bool /*bOrthogonal*/)
{
    // The result is 1 for a hit and 0 for a miss, not a distance.
    return IntersectAt(Mouse, GetScreenPosition(), m_fScale) ? 1.0f : 0.0f;
}

void CTextSprite::OnLostDevice()
{
    // The flag records whether a texture existed, so OnResetDevice knows to redraw.
    m_bTextureLost = m_pTextTexture != nullptr;
    ReleaseTextTexture();
    m_Container.Release();
}

void CTextSprite::OnResetDevice()
{
    // Only active sprites redraw here; an inactive one keeps the flag and draws on Activate.
    // RecalculateVertices then recreates the released buffer.
    if (m_bTextureLost && m_bActive)
    {
        m_bTextureLost = false;
        CString const Background = m_BackgroundName;
        SetText(m_pGraphics, m_Text, m_FontName, Background, m_nMaxWidth, m_nMaxHeight, m_Border, m_eFormat,
                m_bFixedSize);
    }
    RecalculateVertices();
}
