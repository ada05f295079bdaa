// Sprite types and sprites: reading, texture by reference, vertices, drawing through the button effect, and picking.
#include "graphics/sprites/sprite.h"

#include <cmath>
#include <cstring>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/d3d9.h"

namespace
{
// The effect file a type starts with; one read from its file can replace it.
char const* const DEFAULT_SPRITE_EFFECT = "gfx/FX/buttonstate.fx";
// Used by InitForDevice when reading has left the effect file name empty.
char const* const EMPTY_SPRITE_EFFECT = "gfx\\FX\\buttonstate.fx";
char const* const BUTTON_EFFECT_NAME = "ButtonEffect";
// When all four modulate channels exceed this, the colour counts as white and m_fAlpha is sent as
// the alpha instead.
constexpr float WHITE_LIMIT = 0.999f;

CLogStream SpriteErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

// The alpha of texel (x, y) of a DXT5 block: eight levels from the two end points.
uint32_t Dxt5Alpha(uint8_t const* pBlock, uint32_t nTexel)
{
    uint32_t const nFirst = pBlock[0];
    uint32_t const nSecond = pBlock[1];
    uint64_t nIndices = 0;
    // Bytes 2 to 7 are read as one little-endian 48-bit number holding three bits per texel, with
    // texel 0 in the lowest bits.
    for (int32_t i = 5; i >= 0; --i)
    {
        nIndices = (nIndices << 8) | pBlock[2 + i];
    }
    uint32_t const nIndex = static_cast<uint32_t>((nIndices >> (3 * nTexel)) & 0x7);
    if (nIndex == 0)
    {
        return nFirst;
    }
    if (nIndex == 1)
    {
        return nSecond;
    }
    // When the first end point is larger, indices 2 to 7 interpolate eight levels. For first 255
    // and second 0, index 2 gives 6 * 255 / 7 = 218.
    if (nFirst > nSecond)
    {
        return ((8 - nIndex) * nFirst + (nIndex - 1) * nSecond) / 7;
    }
    // Otherwise it is the six-level mode, where index 6 is fixed at 0 and index 7 at 255. For 100
    // and 200, index 2 gives (4 * 100 + 200) / 5 = 120.
    if (nIndex == 6)
    {
        return 0;
    }
    if (nIndex == 7)
    {
        return 255;
    }
    return ((6 - nIndex) * nFirst + (nIndex - 1) * nSecond) / 5;
}

// A DXT1 texel is transparent only in the three-colour mode at index 3.
bool Dxt1Transparent(uint8_t const* pBlock, uint32_t nTexel)
{
    // Both colours are 16-bit little-endian values, and the 32 index bits give two bits per texel.
    uint32_t const nFirst = pBlock[0] | (pBlock[1] << 8);
    uint32_t const nSecond = pBlock[2] | (pBlock[3] << 8);
    uint32_t const nIndices = pBlock[4] | (pBlock[5] << 8) | (pBlock[6] << 16) | (static_cast<uint32_t>(pBlock[7]) << 24);
    uint32_t const nIndex = (nIndices >> (2 * nTexel)) & 0x3;
    // A first colour no larger than the second selects three-colour mode.
    return nFirst <= nSecond && nIndex == 3;
}
} // namespace

// Returns the smallest power of two that is at least n, capped at 2^30. For example, 300 gives
// 512, and any n of 1 or less gives 1.
int32_t NextPowerOfTwo(int32_t n)
{
    int32_t nPower = 1;
    while (nPower < n && nPower < (1 << 30))
    {
        nPower <<= 1;
    }
    return nPower;
}

bool IsTexelTransparent(D3DFORMAT eFormat, uint8_t const* pBits, int32_t nPitch, uint32_t nWidth, uint32_t nHeight,
                        uint32_t nX, uint32_t nY)
{
    // A missing surface, a pitch that is not positive or a texel outside the picture counts as
    // transparent.
    if (pBits == nullptr || nPitch <= 0 || nX >= nWidth || nY >= nHeight)
    {
        return true;
    }
    uint64_t const nPitchBytes = static_cast<uint64_t>(nPitch);
    if (eFormat == D3DFMT_DXT1 || eFormat == D3DFMT_DXT3 || eFormat == D3DFMT_DXT5)
    {
        // Each 4x4 texel block takes 8 bytes in DXT1 and 16 in DXT3 and DXT5.
        uint64_t const nBlockBytes = eFormat == D3DFMT_DXT1 ? 8 : 16;
        uint64_t const nBlockRows = (nHeight + 3) / 4;
        // For DXT5 with pitch 64, texel (9, 5) lies in block row 1 and block column 2, giving
        // offset 64 + 32 = 96. Inside the block it is texel (5 % 4) * 4 + 9 % 4 = 5.
        uint64_t const nOffset = (nY / 4) * nPitchBytes + (nX / 4) * nBlockBytes;
        // A block that would reach past the locked rows, or past one row's pitch, counts as
        // transparent.
        if (nOffset + nBlockBytes > nBlockRows * nPitchBytes || (nX / 4 + 1) * nBlockBytes > nPitchBytes)
        {
            return true;
        }
        uint8_t const* const pBlock = pBits + nOffset;
        uint32_t const nTexel = (nY % 4) * 4 + (nX % 4);
        if (eFormat == D3DFMT_DXT1)
        {
            return Dxt1Transparent(pBlock, nTexel);
        }
        if (eFormat == D3DFMT_DXT3)
        {
            // DXT3 starts with sixteen 4-bit alphas packed two per byte, low nibble first, and
            // only alpha 0 counts as transparent.
            uint8_t const nByte = pBlock[nTexel / 2];
            uint32_t const nAlpha = (nTexel % 2) == 0 ? (nByte & 0x0F) : (nByte >> 4);
            return nAlpha == 0;
        }
        return Dxt5Alpha(pBlock, nTexel) == 0;
    }
    // Any other format is read as four bytes per texel, with the alpha in the fourth byte.
    uint64_t const nOffset = nY * nPitchBytes + static_cast<uint64_t>(nX) * 4 + 3;
    // A texel beyond pitch * height counts as transparent.
    if (nOffset >= nPitchBytes * nHeight)
    {
        return true;
    }
    return pBits[nOffset] == 0;
}

// The projection is orthographic at the screen resolution with depth 0 to 1, and Render multiplies
// each sprite's world matrix by it.
CSpriteType::CSpriteType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics), m_EffectFile(DEFAULT_SPRITE_EFFECT)
{
    CreateVertices();
    CPoint<int> const Resolution = Graphics.GetResolution();
    D3DXMatrixOrthoRH(&m_Projection, static_cast<float>(Resolution.x), static_cast<float>(Resolution.y), 0.0f, 1.0f);
}

// Drops the cache reference the type still holds, if it has one.
CSpriteType::~CSpriteType()
{
    m_Vertices.Release();
    if (m_nTextureIndex >= 0)
    {
        m_pGraphics->GetTextureHandler().RemoveTexture(m_nTextureIndex);
    }
}

void CSpriteType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NO_OF_FRAMES:
        Reader.Read(m_nFrames);
        // An unsigned read can give 0 here, but never a negative value.
        if (m_nFrames == 0)
        {
            // A frame count of 0 would divide by zero in every size and frame computation.
            SpriteErrorLog() << "Sprite type " << m_Name << ": noOfFrames 0 is taken as 1.";
            m_nFrames = 1;
        }
        break;
    case KEYWORD_TEXTURE_FILE:
        Reader.Read(m_TextureFile);
        break;
    case KEYWORD_DEFAULT_ANIMATION_TIME:
        Reader.Read(m_fDefaultAnimationTime);
        break;
    case KEYWORD_EFFECT_FILE:
        Reader.Read(m_EffectFile);
        break;
    case KEYWORD_TRANSPARENCECHECK:
        Reader.Read(m_bTransparencyCheck);
        // A value read from the file fixes the check, so TransparanceCheck can no longer change
        // it.
        m_bTransparencyCheckFixed = true;
        break;
    case KEYWORD_CLICKSOUND:
        Reader.Read(m_ClickSound);
        break;
    case KEYWORD_ALLWAYSTRANSPARENT:
        Reader.Read(m_bAlwaysTransparent);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

// The effect parameter handles are filled only when the effect is found. Textures are loaded here
// only for types with m_bNoReferenceCount; other types load theirs in IncreaseReferenceCounter.
void CSpriteType::InitForDevice(CGraphicsObject& Graphics)
{
    if (m_EffectFile.IsEmpty())
    {
        m_EffectFile = EMPTY_SPRITE_EFFECT;
    }
    CEffectHandler& Effects = Graphics.GetEffectHandler();
    m_pEffect = Effects.GetEffect(Effects.AddEffect(m_EffectFile, BUTTON_EFFECT_NAME, Graphics.GetDevice()));
    if (m_pEffect != nullptr)
    {
        m_hTexture = m_pEffect->GetParameterByName(nullptr, "tex0");
        m_hWorldViewProjection = m_pEffect->GetParameterByName(nullptr, "WorldViewProjectionMatrix");
        m_hColour = m_pEffect->GetParameterByName(nullptr, "Color");
        m_hXOffset = m_pEffect->GetParameterByName(nullptr, "vXOffset");
    }
    m_Technique = "up";
    if (m_bNoReferenceCount && !m_TextureFile.IsEmpty() && m_nTextureIndex < 0)
    {
        CTextureHandler& Textures = Graphics.GetTextureHandler();
        m_nTextureIndex = Textures.AddTexture(m_TextureFile, true);
        m_pTexture = Textures.GetTexture(m_nTextureIndex);
        CVector2<int> const Size = Textures.GetSize(m_nTextureIndex);
        m_nTextureWidth = Size.x;
        m_nTextureHeight = Size.y;
        // No World(3, 3) scale other than -1 matches this, so the next Render rebuilds the
        // vertices for the new texture size.
        m_fBuiltScale = -1.0f;
    }
}

// Undoes the texture part of InitForDevice for types that are not reference counted.
void CSpriteType::DeInitForDevice(CGraphicsObject& Graphics)
{
    if (m_bNoReferenceCount && m_nTextureIndex >= 0)
    {
        Graphics.GetTextureHandler().RemoveTexture(m_nTextureIndex);
        m_nTextureIndex = -1;
        m_pTexture = nullptr;
    }
}

// Each counted activation also adds one cache reference, so the cache's count follows the number
// of active sprites. The texture, its size and the rebuild marker are read only on the first.
void CSpriteType::IncreaseReferenceCounter()
{
    if (m_bNoReferenceCount)
    {
        return;
    }
    ++m_nReferenceCount;
    if (m_TextureFile.IsEmpty())
    {
        return;
    }
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    // Adding the same name again returns the same slot, so reassigning the index on every call
    // keeps it unchanged.
    m_nTextureIndex = Textures.AddTexture(m_TextureFile, true);
    if (m_nReferenceCount == 1)
    {
        m_pTexture = Textures.GetTexture(m_nTextureIndex);
        CVector2<int> const Size = Textures.GetSize(m_nTextureIndex);
        m_nTextureWidth = Size.x;
        m_nTextureHeight = Size.y;
        m_fBuiltScale = -1.0f;
    }
}

// Drops one cache reference per call. The texture fields are cleared only when the last sprite
// lets go.
void CSpriteType::DecreaseReferenceCounter()
{
    if (m_bNoReferenceCount || m_nReferenceCount <= 0)
    {
        return;
    }
    --m_nReferenceCount;
    if (m_nTextureIndex >= 0)
    {
        m_pGraphics->GetTextureHandler().RemoveTexture(m_nTextureIndex);
    }
    if (m_nReferenceCount == 0)
    {
        m_pTexture = nullptr;
        m_nTextureIndex = -1;
        m_nTextureWidth = 0;
        m_nTextureHeight = 0;
    }
}

// CreateVertices makes the container unmanaged, so it is released here and rebuilt in
// OnResetDevice.
void CSpriteType::OnLostDevice()
{
    m_Vertices.Release();
}

void CSpriteType::OnResetDevice()
{
    CreateVertices();
}

// Makes four vertices drawn as a triangle strip. The -1 scale marker makes the next Render fill
// them.
void CSpriteType::CreateVertices()
{
    m_fBuiltScale = -1.0f;
    m_Vertices.Release();
    m_Vertices.SetManaged(false);
    m_Vertices.SetPrimitiveType(CPrimitivesContainer::TRIANGLE_STRIP);
    if (m_pGraphics->GetDevice() != nullptr)
    {
        m_Vertices.CreateVertices(m_pGraphics->GetDevice(), 4, sizeof(SSpriteVertex), SSpriteVertex::fvf, true, false);
    }
}

void CSpriteType::RecalculateVertices()
{
    int32_t const W = m_nTextureWidth;
    int32_t const H = m_nTextureHeight;
    // The texture coordinates divide by the power-of-two sizes, so a 300-wide texture is treated
    // as 512 wide.
    auto const fPowerW = static_cast<float>(NextPowerOfTwo(W));
    auto const fPowerH = static_cast<float>(NextPowerOfTwo(H));
    auto const F = static_cast<int32_t>(m_nFrames);
    float const L = static_cast<float>(m_nUpperLeftX) / fPowerW;
    float const T = static_cast<float>(m_nUpperLeftY) / fPowerH;
    float const B = static_cast<float>(H - m_nLowerRightY) / fPowerH;
    float const U = static_cast<float>(W - m_nLowerRightX) / fPowerW;
    // One frame's width in texture space. With a 256x64 texture of 4 frames and no corner insets,
    // L = 0, U = 1 and the step is 0.25, so the first frame runs from 0 to 0.25 and Render shifts
    // by frame * step.
    m_fFrameStep = (U - L) / static_cast<float>(F);
    float const R = L + m_fFrameStep;
    float const s = m_fBuiltScale;
    float const h = static_cast<float>(H - m_nUpperLeftY) * s;
    float const w = static_cast<float>(W / F - m_nLowerRightX) * s;
    // When the height is not positive (including the -1 marker scale), the width is negative or
    // the frame width equals the left inset, nothing is rebuilt and the old vertices stay. In the
    // 256x64, 4-frame example at scale 1, h = 64 and w = 64.
    if (!(h > 0.0f) || w < 0.0f || W / F == m_nUpperLeftX)
    {
        return;
    }
    auto const fBottom = static_cast<float>(m_nLowerRightY);
    float const Positions[4][2] = {{0.0f, fBottom}, {0.0f, h}, {w, h}, {w, fBottom}};
    // Corner texture coordinates (L, B), (L, T), (R, T), (R, B), turned by quarter turns.
    float const Corners[4][2] = {{L, B}, {L, T}, {R, T}, {R, B}};
    int32_t nTurn = 0;
    // Only the exact values 1, 2 and 3 turn the picture; any other rotation leaves it unturned.
    if (m_fRotation == 1.0f)
    {
        nTurn = 1;
    }
    else if (m_fRotation == 2.0f)
    {
        nTurn = 2;
    }
    else if (m_fRotation == 3.0f)
    {
        nTurn = 3;
    }
    // Rotation 1 gives V0 (L, T): the corner one step on; 2 gives (R, T), 3 gives (R, B).
    for (int32_t i = 0; i < 4; ++i)
    {
        int32_t const nCorner = (i + nTurn) % 4;
        m_VertexCopy[i] = {Positions[i][0], Positions[i][1], 1.0f, Corners[nCorner][0], Corners[nCorner][1]};
    }
    if (void* const pLocked = m_Vertices.LockVertices())
    {
        auto* const pOut = static_cast<SSpriteVertex*>(pLocked);
        // m_VertexCopy keeps the quad order 0-1-2-3, and writing it as 0, 1, 3, 2 puts it in
        // triangle-strip order.
        pOut[0] = m_VertexCopy[0];
        pOut[1] = m_VertexCopy[1];
        pOut[2] = m_VertexCopy[3];
        pOut[3] = m_VertexCopy[2];
        m_Vertices.UnlockVertices();
    }
}

void CSpriteType::Rotate(float fRotation)
{
    // The vertices are rebuilt only when the rotation actually changes.
    if (fRotation != m_fRotation)
    {
        m_fRotation = fRotation;
        RecalculateVertices();
    }
}

void CSpriteType::SetLowerRightCorner(unsigned short nX, unsigned short nY)
{
    // The corners are only stored here; they take effect at the next rebuild, which a rotation or
    // scale change triggers.
    m_nLowerRightX = nX;
    m_nLowerRightY = nY;
}

void CSpriteType::SetUpperLeftCorner(unsigned short nX, unsigned short nY)
{
    m_nUpperLeftX = nX;
    m_nUpperLeftY = nY;
}

void CSpriteType::Render(CGraphicsObject*, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float,
                         unsigned short nState, IDirect3DTexture9*, int nSuperState)
{
    // CSprite::Render passes the sprite's scale in World(3, 3), so a change of scale rebuilds the
    // vertices. The scale is then reset to 1 before the matrix is used.
    if (World(3, 3) != m_fBuiltScale)
    {
        m_fBuiltScale = World(3, 3);
        RecalculateVertices();
    }
    // States count from 1 and wrap around the frame count. With 4 frames, state 5 gives frame 0,
    // and state 0 wraps through unsigned arithmetic to frame 3.
    m_nCurrentFrame = static_cast<int32_t>((static_cast<uint32_t>(nState) - 1u) % m_nFrames);
    // A super state of 0 forces the first frame, a positive super state picks frame nSuperState -
    // 1, and a negative one keeps the frame chosen from nState.
    if (nSuperState == 0)
    {
        m_nCurrentFrame = 0;
    }
    else if (nSuperState > 0)
    {
        m_nCurrentFrame = nSuperState - 1;
    }
    if (m_pEffect == nullptr)
    {
        // Without its effect the picture is drawn by the fixed pipeline, whole texture.
        pDevice->SetTexture(0, m_pTexture);
        m_Vertices.Render(pDevice);
        return;
    }
    CMatrix4<float> Unscaled = World;
    Unscaled(3, 3) = 1.0f;
    D3DXMATRIX const WorldMatrix(Unscaled.GetElements());
    D3DXMATRIX WorldViewProjection;
    D3DXMatrixMultiply(&WorldViewProjection, &WorldMatrix, &m_Projection);
    m_pEffect->SetMatrix(m_hWorldViewProjection, &WorldViewProjection);
    m_pEffect->SetTexture(m_hTexture, m_pTexture);
    bool const bWhite = m_ModulateColor.GetRed() > WHITE_LIMIT && m_ModulateColor.GetGreen() > WHITE_LIMIT &&
                        m_ModulateColor.GetBlue() > WHITE_LIMIT && m_ModulateColor.GetAlpha() > WHITE_LIMIT;
    // A white modulate colour sends the sprite's m_fAlpha, so fades work without a tint; any other
    // colour is sent unchanged.
    D3DXVECTOR4 const Colour = bWhite ? D3DXVECTOR4(1.0f, 1.0f, 1.0f, m_fAlpha)
                                      : D3DXVECTOR4(m_ModulateColor.GetRed(), m_ModulateColor.GetGreen(),
                                                    m_ModulateColor.GetBlue(), m_ModulateColor.GetAlpha());
    m_pEffect->SetVector(m_hColour, &Colour);
    // Shifts the texture coordinates by whole frames. Frame 2 of 4 shifts by 0.5.
    m_pEffect->SetFloat(m_hXOffset, static_cast<float>(m_nCurrentFrame) * m_fFrameStep);
    m_pEffect->CommitChanges();
    m_Vertices.Render(pDevice);
}

bool CSpriteType::IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                              float fScale) const
{
    auto const fX = static_cast<float>(Position.x);
    auto const fY = static_cast<float>(Position.y);
    // The hit box is one frame wide and scaled, with inclusive edges. A 256-wide, 4-frame texture
    // at scale 2 gives a box 128 pixels wide.
    float const fWidth = static_cast<float>(m_nTextureWidth) * fScale / static_cast<float>(m_nFrames);
    float const fHeight = static_cast<float>(m_nTextureHeight) * fScale;
    auto const fMouseX = static_cast<float>(Mouse.x);
    auto const fMouseY = static_cast<float>(Mouse.y);
    return fX <= fMouseX && fMouseX <= fX + fWidth && fY <= fMouseY && fMouseY <= fY + fHeight;
}

bool CSpriteType::TransparenteAt(CVector2<short> const& Point, unsigned short nState) const
{
    if (m_bAlwaysTransparent)
    {
        return true;
    }
    if (!m_bTransparencyCheck || m_pTexture == nullptr)
    {
        // Without a texture there is nothing to look through: the picture counts as opaque.
        return false;
    }
    // State 0 is taken as frame 1, and larger states are clamped to the last frame.
    uint32_t nFrame = nState == 0 ? 1u : nState;
    if (nFrame > m_nFrames)
    {
        nFrame = m_nFrames;
    }
    D3DSURFACE_DESC Description{};
    if (m_pTexture->GetLevelDesc(0, &Description) != 0)
    {
        return false;
    }
    // Negative coordinates become large unsigned values, so the bounds test below treats them as
    // outside.
    auto const nX = static_cast<uint32_t>(static_cast<int32_t>(Point.x));
    auto const nY = static_cast<uint32_t>(static_cast<int32_t>(Point.y));
    // A point outside the frame's width or the texture's height counts as transparent, while a
    // failed lock counts as opaque.
    if (nY >= Description.Height || nX >= Description.Width / m_nFrames)
    {
        return true;
    }
    D3DLOCKED_RECT Locked{};
    if (m_pTexture->LockRect(0, &Locked, nullptr, D3DLOCK_READONLY) != 0 || Locked.pBits == nullptr)
    {
        return false;
    }
    // Moves to the frame's column. For frame 3 of a 256-wide, 4-frame texture, x becomes x + 128.
    uint32_t const nTexelX = nX + (nFrame - 1) * static_cast<uint32_t>(m_nTextureWidth) / m_nFrames;
    bool const bTransparent = IsTexelTransparent(Description.Format, static_cast<uint8_t const*>(Locked.pBits),
                                                 Locked.Pitch, Description.Width, Description.Height, nTexelX, nY);
    m_pTexture->UnlockRect(0);
    return bTransparent;
}

void CSpriteType::TransparanceCheck(bool bCheck)
{
    // Ignored once the type's file has set the check.
    if (!m_bTransparencyCheckFixed)
    {
        m_bTransparencyCheck = bCheck;
    }
}

C2dObject* CSpriteType::Instantiate(CVector2<unsigned short> ScreenSize)
{
    return new CSprite(ScreenSize, this);
}

CSprite::CSprite(CVector2<unsigned short> ScreenSize, CSpriteType* pType)
    : C2dVisibleObject(ScreenSize), m_pSpriteType(pType)
{
    // m_pType and m_pSpriteType point to the same type, so the sprite reaches it both as an object
    // type and as a sprite type.
    m_pType = pType;
    m_OwnTechnique = "up";
}

CSprite::~CSprite()
{
    // An active sprite still holds one type reference, and it is dropped here.
    if (m_bActive)
    {
        m_pSpriteType->DecreaseReferenceCounter();
    }
}

CString const& CSprite::GetDefaultClickSound() const
{
    return m_pSpriteType->GetDefaultClickSound();
}

void CSprite::TransparanceCheck(bool bCheck)
{
    m_pSpriteType->TransparanceCheck(bCheck);
}

void CSprite::UpdateTechnique()
{
    // States 2, 3 and 4 pick "down", "over" and "disable"; every other state picks "up".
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

void CSprite::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float fTime,
                     unsigned short nState, IDirect3DTexture9* pTexture)
{
    // The type is shared by all its sprites, so each sprite pushes its rotation, alpha and colour
    // into it before drawing.
    ConfigureType();
    m_pSpriteType->Rotate(m_fRotation);
    m_pSpriteType->SetAlpha(m_fAlpha);
    m_pSpriteType->SetModulateColor(m_ModulateColor);
    CMatrix4<float> Scaled = World;
    // The scale travels in World(3, 3), where CSpriteType::Render reads it and resets it to 1.
    Scaled(3, 3) = m_fScale;
    m_pSpriteType->Render(pGraphics, pDevice, Scaled, fTime, nState, pTexture, m_nSuperState);
    // The shared alpha is put back to 1 after drawing, so no other sprite of the type inherits
    // this sprite's fade.
    m_pSpriteType->SetAlpha(1.0f);
}

void CSprite::Activate()
{
    // A reference is taken only when the sprite goes from inactive to active, and Deactivate and
    // the destructor drop it.
    if (!m_bActive)
    {
        m_pSpriteType->IncreaseReferenceCounter();
        MoveTo(CPoint<int>(static_cast<int>(m_fScreenX), static_cast<int>(m_fScreenY)));
    }
    C2dVisibleObject::Activate();
}

void CSprite::Deactivate()
{
    if (m_bActive)
    {
        m_pSpriteType->DecreaseReferenceCounter();
    }
    C2dVisibleObject::Deactivate();
}

CVector2<short> CSprite::GetSize()
{
    CVector2<int> const Texture = m_pSpriteType->GetTextureSize();
    auto const nFrames = static_cast<float>(m_pSpriteType->GetNoOfFrames());
    // The size is one frame scaled: a 256x64, 4-frame texture at scale 1.5 gives 96x96.
    return CVector2<short>(static_cast<short>(static_cast<float>(Texture.x) * m_fScale / nFrames),
                           static_cast<short>(static_cast<float>(Texture.y) * m_fScale));
}

void CSprite::SetLowerRightCorner(unsigned short nX, unsigned short nY)
{
    // The corners are kept on the sprite as well, so Update can push them back into the shared
    // type.
    m_nLowerRightX = nX;
    m_nLowerRightY = nY;
    m_pSpriteType->SetLowerRightCorner(nX, nY);
}

void CSprite::SetUpperLeftCorner(unsigned short nX, unsigned short nY)
{
    m_nUpperLeftX = nX;
    m_nUpperLeftY = nY;
    m_pSpriteType->SetUpperLeftCorner(nX, nY);
}

void CSprite::Update()
{
    // Restores this sprite's rotation and corners in the shared type, which another sprite may
    // have changed.
    m_pSpriteType->Rotate(m_fRotation);
    m_pSpriteType->SetLowerRightCorner(m_nLowerRightX, m_nLowerRightY);
    m_pSpriteType->SetUpperLeftCorner(m_nUpperLeftX, m_nUpperLeftY);
}

void CSprite::SetAllwaysTransparent()
{
    // This changes the shared type, so it affects every sprite of that type.
    m_pSpriteType->SetAllwaysTransparent();
}
