// Cornered tile frames, resizeable tiled sprites and progress bars: reading, building their rectangles and drawing.
#include "graphics/sprites/tiledsprites.h"

#include <algorithm>
#include <cmath>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/d3d9.h"

namespace
{
// Passed as the second argument to AddEffect when the tile type loads its effect file.
char const* const TILE_EFFECT_NAME = "ButtonEffect";
// Two triangles per rectangle with no shared vertices, because the pieces are drawn as a triangle
// list.
constexpr int32_t VERTICES_PER_RECTANGLE = 6;

// Each message is tagged with this file and the error key.
CLogStream TiledSpriteErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

// The orthographic projection of the screen as it is now.
D3DXMATRIX ScreenProjection(CGraphicsObject const& Graphics)
{
    // D3DXMatrixOrthoRH centres the view on the origin, so world units are pixels with (0, 0) at
    // the middle of the screen and y pointing up, e.g. x from -400 to 400 at a width of 800.
    CPoint<int> const Resolution = Graphics.GetResolution();
    D3DXMATRIX Projection;
    D3DXMatrixOrthoRH(&Projection, static_cast<float>(Resolution.x), static_cast<float>(Resolution.y), 0.0f, 1.0f);
    return Projection;
}

// With D3DX row vectors the world transform is applied first, then the screen projection.
D3DXMATRIX TimesScreenProjection(CMatrix4<float> const& World, CGraphicsObject const& Graphics)
{
    D3DXMATRIX const WorldMatrix(World.GetElements());
    D3DXMATRIX const Projection = ScreenProjection(Graphics);
    D3DXMATRIX Result;
    D3DXMatrixMultiply(&Result, &WorldMatrix, &Projection);
    return Result;
}

void ReadFrameCount(CReader& Reader, uint32_t& nFrames, CString const& Name)
{
    Reader.Read(nFrames);
    // A count of zero would be used as a divisor when frame widths are computed and in the frame
    // modulo, so it is raised to 1.
    if (nFrames == 0)
    {
        TiledSpriteErrorLog() << "Sprite type " << Name << ": noOfFrames 0 is taken as 1.";
        nFrames = 1;
    }
}

// Six vertices of a rectangle: x from xa to xb, y (downward) from ya to yb,
// stored with y negated; u runs with x and v with y.
void AppendRectangle(std::vector<SSpriteVertex>& Out, float fXa, float fXb, float fYa, float fYb, float fU0,
                     float fU1, float fV0, float fV1)
{
    // The first triangle is (xa,yb), (xa,ya), (xb,ya) and the second is (xb,ya), (xb,yb), (xa,yb).
    // Every vertex has z 1.
    Out.push_back({fXa, -fYb, 1.0f, fU0, fV1});
    Out.push_back({fXa, -fYa, 1.0f, fU0, fV0});
    Out.push_back({fXb, -fYa, 1.0f, fU1, fV0});
    Out.push_back({fXb, -fYa, 1.0f, fU1, fV0});
    Out.push_back({fXb, -fYb, 1.0f, fU1, fV1});
    Out.push_back({fXa, -fYb, 1.0f, fU0, fV1});
}
} // namespace

CCorneredTileSpriteType::CCorneredTileSpriteType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

CCorneredTileSpriteType::~CCorneredTileSpriteType()
{
    // A negative index means no texture is held.
    if (m_nTextureIndex >= 0)
    {
        m_pGraphics->GetTextureHandler().RemoveTexture(m_nTextureIndex);
    }
}

void CCorneredTileSpriteType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NO_OF_FRAMES:
        ReadFrameCount(Reader, m_nFrames, m_Name);
        break;
    case KEYWORD_TEXTURE_FILE:
        Reader.Read(m_TextureFile);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_EFFECT_FILE:
        Reader.Read(m_EffectFile);
        break;
    case KEYWORD_BORDER_SIZE:
        Reader.Read(m_BorderSize);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

void CCorneredTileSpriteType::InitForDevice(CGraphicsObject& Graphics)
{
    // The effect is optional. Without an effect file, Render always takes the fixed-function path.
    if (!m_EffectFile.IsEmpty())
    {
        CEffectHandler& Effects = Graphics.GetEffectHandler();
        m_pTileEffect = Effects.GetEffect(Effects.AddEffect(m_EffectFile, TILE_EFFECT_NAME, Graphics.GetDevice()));
        if (m_pTileEffect != nullptr)
        {
            m_hTexture = m_pTileEffect->GetParameterByName(nullptr, "tex0");
            m_hWorldViewProjection = m_pTileEffect->GetParameterByName(nullptr, "WorldViewProjectionMatrix");
        }
    }
    // The texture is added only when none is held, so calling this again does not add another
    // reference. The size read here drives every later build.
    if (m_nTextureIndex < 0)
    {
        CTextureHandler& Textures = Graphics.GetTextureHandler();
        m_nTextureIndex = Textures.AddTexture(m_TextureFile, true);
        m_pTexture = Textures.GetTexture(m_nTextureIndex);
        CVector2<int> const Size = Textures.GetSize(m_nTextureIndex);
        m_nTextureWidth = Size.x;
        m_nTextureHeight = Size.y;
    }
    // Rebuilds the shape for the state drawn last. After SetSize cleared that state (-1), state 0
    // is used.
    InitSprite(m_nBuiltState < 0 ? 0 : m_nBuiltState);
}

void CCorneredTileSpriteType::DeInitForDevice(CGraphicsObject& Graphics)
{
    if (m_nTextureIndex >= 0)
    {
        Graphics.GetTextureHandler().RemoveTexture(m_nTextureIndex);
    }
    // m_nBuiltState is kept as it is, so the next InitForDevice rebuilds the same frame.
    m_nTextureIndex = -1;
    m_pTexture = nullptr;
    m_Vertices.clear();
    m_Vertices.shrink_to_fit();
}

void CCorneredTileSpriteType::SetSize(CPoint<int> Size)
{
    // Negative sizes are clamped to 0.
    Size.x = std::max(Size.x, 0);
    Size.y = std::max(Size.y, 0);
    if (!(Size == m_Size))
    {
        m_Size = Size;
        // Only a real change of size forces a rebuild. Sprites of equal size can share the built
        // vertices even though each one pushes its size before drawing.
        m_nBuiltState = -1;
    }
}

void CCorneredTileSpriteType::SetTextureSizeForBuild(int32_t nWidth, int32_t nHeight)
{
    m_nTextureWidth = nWidth;
    m_nTextureHeight = nHeight;
}

void CCorneredTileSpriteType::AddRectangle(float fXa, float fXb, float fYa, float fYb, float fU0, float fU1,
                                           float fV0, float fV1)
{
    // Only whole rectangles are kept, so the count is always what was written.
    if (static_cast<int32_t>(m_Scratch.size()) + VERTICES_PER_RECTANGLE > MAX_VERTICES)
    {
        // Every rectangle adds six vertices, so once the cap is reached each later rectangle is
        // dropped as well.
        return;
    }
    AppendRectangle(m_Scratch, fXa, fXb, fYa, fYb, fU0, fU1, fV0, fV1);
}

void CCorneredTileSpriteType::InitSprite(int32_t nState)
{
    // Recorded first, so even an empty build counts as done for this state and Render does not
    // retry it on every frame.
    m_nBuiltState = nState;
    m_Scratch.clear();
    int32_t const W = m_nTextureWidth;
    int32_t const H = m_nTextureHeight;
    if (W <= 0 || H <= 0)
    {
        // No texture: nothing to cut the pieces from.
        m_Vertices.clear();
        return;
    }
    auto const F = static_cast<int32_t>(m_nFrames);
    // State 0, or a state above the frame count, shows frame 0. Otherwise state n shows frame n-1.
    // With 3 frames, state 2 gives frame 1 and state 5 gives frame 0.
    int32_t const nFrame = nState != 0 && nState - 1 < F ? nState - 1 : 0;
    // The texture is taken to fill only part of a power-of-two surface. For example, W = 96 gives
    // 96/128 = 0.75 as the largest u.
    float const uMax = static_cast<float>(W) / static_cast<float>(NextPowerOfTwo(W));
    float const vMax = static_cast<float>(H) / static_cast<float>(NextPowerOfTwo(H));
    // Frames sit side by side. With uMax 0.75 and 3 frames, each is 0.25 wide, so frame 1 spans u
    // 0.25 to 0.5.
    float const fw = uMax / static_cast<float>(F);
    float const L = fw * static_cast<float>(nFrame);
    float const R = L + fw;
    int32_t const Bx = m_BorderSize.x;
    int32_t const By = m_BorderSize.y;
    int32_t const Sx = m_Size.x;
    int32_t const Sy = m_Size.y;
    // The border converted to texture units, e.g. Bx 8 with W 96 and uMax 0.75 gives 8/128 =
    // 0.0625. The "1" variants are one texel wider.
    float const bu = uMax * static_cast<float>(Bx) / static_cast<float>(W);
    float const bv = vMax * static_cast<float>(By) / static_cast<float>(H);
    float const bu1 = uMax * static_cast<float>(Bx + 1) / static_cast<float>(W);
    float const bv1 = vMax * static_cast<float>(By + 1) / static_cast<float>(H);
    auto const f = [](int32_t n) { return static_cast<float>(n); };

    // Top corners run from y -1 to By, one pixel taller than the border, and sample By+1 texel
    // rows to match. Bottom corners are exactly By tall. Left corners sample from L, right corners
    // end at R.
    AddRectangle(0, f(Bx), -1, f(By), L, L + bu, 0, bv1);
    AddRectangle(f(Sx - Bx), f(Sx), -1, f(By), R - bu, R, 0, bv1);
    AddRectangle(f(Sx - Bx), f(Sx), f(Sy - By), f(Sy), R - bu, R, vMax - bv, vMax);
    AddRectangle(0, f(Bx), f(Sy - By), f(Sy), L, L + bu, vMax - bv, vMax);

    // The repeating middle piece is the full texture width minus both borders, e.g. 96 - 2*8 = 80.
    int32_t const innerW = W - 2 * Bx;
    int32_t const innerH = H - 2 * By;
    if (innerW > 0 && innerH > 0)
    {
        // The middle section of the frame, from its second texel on; the
        // frame's own left edge is the origin in every frame, not only the first.
        float const uA = L + bu1;
        float const uB = R - bu;
        float const vA = bv1;
        float const vB = vMax - bv;
        // Maps a partial length onto the middle piece, so a 24-pixel remainder samples the first
        // 24/80 of it instead of squeezing the whole piece.
        auto const uCut = [&](int32_t nPart) { return uA + (uB - uA) * f(nPart) / f(innerW); };
        auto const vCut = [&](int32_t nPart) { return vA + (vB - vA) * f(nPart) / f(innerH); };
        int32_t const nSpanX = Sx - 2 * Bx;
        int32_t const nSpanY = Sy - 2 * By;
        // For example, a sprite 200 wide with borders of 8 spans 184 pixels. That is two whole
        // pieces of 80 plus a 24-pixel rest.
        int32_t const countX = nSpanX / innerW;
        int32_t const countY = nSpanY / innerH;
        int32_t const nRestX = nSpanX - countX * innerW;
        int32_t const nRestY = nSpanY - countY * innerH;
        auto const HorizontalEdge = [&](float fYa, float fYb, float fVa, float fVb) {
            for (int32_t j = 0; j < countX; ++j)
            {
                int32_t const x = Bx + j * innerW;
                AddRectangle(f(x), f(x + innerW), fYa, fYb, uA, uB, fVa, fVb);
            }
            if (nRestX != 0)
            {
                int32_t const x = Bx + countX * innerW;
                AddRectangle(f(x), f(x + nRestX), fYa, fYb, uA, uCut(nRestX), fVa, fVb);
            }
        };
        auto const VerticalEdge = [&](float fXa, float fXb, float fUa, float fUb) {
            for (int32_t j = 0; j < countY; ++j)
            {
                int32_t const y = By + j * innerH;
                AddRectangle(fXa, fXb, f(y), f(y + innerH), fUa, fUb, vA, vB);
            }
            if (nRestY != 0)
            {
                int32_t const y = By + countY * innerH;
                AddRectangle(fXa, fXb, f(y), f(y + nRestY), fUa, fUb, vA, vCut(nRestY));
            }
        };
        // The top and bottom edges are tiled only when the sprite is at least as wide as the
        // texture. The left and right edges are tiled only when it is at least as tall.
        if (Sx >= W)
        {
            HorizontalEdge(-1, f(By), 0, bv1);
            HorizontalEdge(f(Sy - By), f(Sy), vMax - bv, vMax);
        }
        if (Sy >= H)
        {
            VerticalEdge(0, f(Bx), L, L + bu);
            VerticalEdge(f(Sx - Bx), f(Sx), R - bu, R);
        }
        auto const MiddleRow = [&](int32_t y, int32_t nHeight, float fVb) {
            for (int32_t j = 0; j < countX; ++j)
            {
                int32_t const x = Bx + j * innerW;
                AddRectangle(f(x), f(x + innerW), f(y), f(y + nHeight), uA, uB, vA, fVb);
            }
            if (nRestX > 0)
            {
                int32_t const x = Bx + countX * innerW;
                AddRectangle(f(x), f(x + nRestX), f(y), f(y + nHeight), uA, uCut(nRestX), vA, fVb);
            }
        };
        // Whole middle rows come first. A partial bottom row is added only when the sprite is also
        // at least texture-wide.
        for (int32_t k = 0; k < countY; ++k)
        {
            MiddleRow(By + k * innerH, innerH, vB);
        }
        if (Sx >= W && nRestY > 0)
        {
            MiddleRow(By + countY * innerH, nRestY, vCut(nRestY));
        }
    }
    // Copies the finished build into the container Render draws. Vertices dropped by the cap are
    // simply absent.
    m_Vertices.assign(m_Scratch.begin(), m_Scratch.end());
}

void CCorneredTileSpriteType::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice,
                                     CMatrix4<float> const& World, float, unsigned short nState,
                                     IDirect3DTexture9* pTexture)
{
    // A new state means a different frame, and SetSize sets -1 so that a size change also lands
    // here.
    if (static_cast<int32_t>(nState) != m_nBuiltState)
    {
        InitSprite(nState);
    }
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // State 0 never uses the effect. It draws the bare texture, possibly with the modulate colour.
    bool const bEffect = m_pTileEffect != nullptr && nState != 0;
    bool bFactor = false;
    if (bEffect)
    {
        D3DXMATRIX const WorldViewProjection = TimesScreenProjection(World, *pGraphics);
        m_pTileEffect->SetMatrix(m_hWorldViewProjection, &WorldViewProjection);
        m_pTileEffect->SetTexture(m_hTexture, m_pTexture);
        // 2 selects "down", 3 "over" and 4 "disable". State 1 and any state above 4 select "up".
        char const* pTechnique = nState == 3 ? "over" : nState == 4 ? "disable" : nState == 2 ? "down" : "up";
        m_pTileEffect->SetTechnique(m_pTileEffect->GetTechniqueByName(pTechnique));
        UINT nPasses = 0;
        m_pTileEffect->Begin(&nPasses, 0);
        m_pTileEffect->BeginPass(0);
        m_pTileEffect->CommitChanges();
    }
    else
    {
        // A texture passed by the caller replaces the type's own texture here. The effect path
        // above always binds the type's own texture.
        pDevice->SetTexture(0, pTexture != nullptr ? pTexture : m_pTexture);
        // White modulation needs no texture factor. For any other colour the factor is set and
        // later reset, so it does not leak into other draws.
        if (!m_ModulateColor.IsWhite())
        {
            pGraphics->SetTFactor(m_ModulateColor.GetD3dColor(), true, true, false);
            bFactor = true;
        }
    }
    if (!m_Vertices.empty())
    {
        pDevice->SetFVF(SSpriteVertex::fvf);
        // The triangle count is the vertex count divided by three, since each rectangle stores two
        // independent triangles.
        pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(m_Vertices.size() / 3), m_Vertices.data(),
                                 sizeof(SSpriteVertex));
    }
    if (bEffect)
    {
        m_pTileEffect->CommitChanges();
        m_pTileEffect->EndPass();
        m_pTileEffect->End();
    }
    if (bFactor)
    {
        pGraphics->ResetTFactor();
    }
    // Blending is switched off afterwards whatever its state was before this call.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

bool CCorneredTileSpriteType::IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                                          float) const
{
    int32_t const nX = Position.x;
    int32_t const nY = Position.y;
    // The bounds are inclusive and the scale is ignored. At position (10, 20) with size (100, 50),
    // x hits from 10 to 110 and y from 20 to 70.
    return nX <= Mouse.x && Mouse.x <= nX + m_Size.x && nY <= Mouse.y && Mouse.y <= nY + m_Size.y;
}

C2dObject* CCorneredTileSpriteType::Instantiate(CVector2<unsigned short> ScreenSize)
{
    // The caller receives a new sprite that points back to this type. The type must outlive it.
    return new CCorneredTileSprite(ScreenSize, this);
}

CCorneredTileSprite::CCorneredTileSprite(CVector2<unsigned short> ScreenSize, CCorneredTileSpriteType* pType)
    : C2dVisibleObject(ScreenSize),
      m_pTileType(pType),
      m_Size(static_cast<short>(pType->GetSize().x), static_cast<short>(pType->GetSize().y))
{
    // The base class also holds the type, so generic code can reach it through GetType.
    m_pType = pType;
}

void CCorneredTileSprite::ConfigureType()
{
    // The type is shared, so each sprite writes its own size and colour into it right before
    // drawing. Otherwise it would draw with another sprite's settings.
    m_pTileType->SetSize(CPoint<int>(m_Size.x, m_Size.y));
    m_pTileType->SetModulateColor(m_ModulateColor);
}

void CCorneredTileSprite::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World,
                                 float, unsigned short nState, IDirect3DTexture9* pTexture)
{
    // Time is not used by tile frames, so 0 is forwarded.
    ConfigureType();
    m_pTileType->Render(pGraphics, pDevice, World, 0.0f, nState, pTexture);
}

void CCorneredTileSprite::MoveTo(CPoint<int> const& Position)
{
    m_fScreenX = static_cast<float>(Position.x);
    m_fScreenY = static_cast<float>(Position.y);
    float const fHalfWidth = static_cast<float>(m_ReferenceSize.x) / 2.0f;
    float const fHalfHeight = static_cast<float>(m_ReferenceSize.y) / 2.0f;
    // Screen position, with the origin at top-left and y down, is turned into the centred, y-up
    // space of the projection. A reference size of 800x600 and position (100, 50) give the
    // translation (-300, 250).
    m_World = CMatrix4<float>();
    m_World.SetTranslation(
        CVector3<float>(static_cast<float>(Position.x) - fHalfWidth, fHalfHeight - static_cast<float>(Position.y), -1.0f));
}

CVector2<float> CCorneredTileSprite::GetScreenPosition()
{
    float const fHalfWidth = static_cast<float>(m_ReferenceSize.x) / 2.0f;
    float const fHalfHeight = static_cast<float>(m_ReferenceSize.y) / 2.0f;
    // This undoes MoveTo: 400 + (-300) = 100 and 300 - 250 = 50.
    return CVector2<float>(fHalfWidth + m_World(3, 0), fHalfHeight - m_World(3, 1));
}

CResizeableSpriteType::CResizeableSpriteType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

CResizeableSpriteType::~CResizeableSpriteType()
{
    if (m_nTextureIndex >= 0)
    {
        m_pGraphics->GetTextureHandler().RemoveTexture(m_nTextureIndex);
    }
}

void CResizeableSpriteType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_TEXTURE_FILE:
        Reader.Read(m_TextureFile);
        break;
    case KEYWORD_NO_OF_FRAMES:
        ReadFrameCount(Reader, m_nFrames, m_Name);
        break;
    case KEYWORD_DEFAULT_ANIMATION_TIME:
        Reader.Read(m_fDefaultAnimationTime);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

void CResizeableSpriteType::InitForDevice(CGraphicsObject& Graphics)
{
    // If a texture is already held, nothing is reloaded, and the recorded size stays.
    if (m_nTextureIndex >= 0)
    {
        return;
    }
    CTextureHandler& Textures = Graphics.GetTextureHandler();
    m_nTextureIndex = Textures.AddTexture(m_TextureFile, true);
    // When loading fails, the pointer and the size stay as they were, and BuildTiles produces
    // nothing while the width is still 0.
    if (m_nTextureIndex >= 0)
    {
        m_pTexture = Textures.GetTexture(m_nTextureIndex);
        CVector2<int> const Size = Textures.GetSize(m_nTextureIndex);
        m_nTextureWidth = Size.x;
        m_nTextureHeight = Size.y;
    }
}

void CResizeableSpriteType::DeInitForDevice(CGraphicsObject& Graphics)
{
    if (m_nTextureIndex >= 0)
    {
        Graphics.GetTextureHandler().RemoveTexture(m_nTextureIndex);
        m_nTextureIndex = -1;
    }
    // The pointer is cleared even when no index was held.
    m_pTexture = nullptr;
}

void CResizeableSpriteType::SetSize(CPoint<int> Size)
{
    // Nothing is cached here, because Render rebuilds the tiles on every call.
    m_Size = CPoint<int>(std::max(Size.x, 0), std::max(Size.y, 0));
}

void CResizeableSpriteType::SetTextureSizeForBuild(int32_t nWidth, int32_t nHeight)
{
    m_nTextureWidth = nWidth;
    m_nTextureHeight = nHeight;
}

uint32_t CResizeableSpriteType::FrameAt(float fTime, unsigned short nState) const
{
    // A non-zero state picks frame state-1, or frame 0 when it is out of range. Only state 0
    // animates.
    if (nState != 0)
    {
        uint32_t const nFrame = static_cast<uint32_t>(nState) - 1;
        return nFrame < m_nFrames ? nFrame : 0;
    }
    // A zero, negative or NaN animation time shows frame 0.
    if (!(m_fDefaultAnimationTime > 0.0f))
    {
        return 0;
    }
    // Frames advance evenly across one animation time. For example, time 2.5 with an animation
    // time of 1 and 4 frames gives 10 steps, which is frame 10 % 4 = 2.
    float const fCycles = fTime / m_fDefaultAnimationTime * static_cast<float>(m_nFrames);
    // This rejects NaN and negative values, and any value too large for uint32_t, before the
    // conversion.
    if (!(fCycles >= 0.0f) || fCycles > 4.0e9f)
    {
        return 0;
    }
    return static_cast<uint32_t>(fCycles) % m_nFrames;
}

std::vector<SSpriteVertex> CResizeableSpriteType::BuildTiles(uint32_t nFrame) const
{
    std::vector<SSpriteVertex> Tiles;
    int32_t const W = m_nTextureWidth;
    int32_t const H = m_nTextureHeight;
    // This is the frame width in pixels. For example, a texture 64 wide with 4 frames gives 16.
    int32_t const tw = W / static_cast<int32_t>(m_nFrames);
    // Without a texture the columns would not advance.
    if (W <= 0 || H <= 0 || tw <= 0)
    {
        return Tiles;
    }
    // These are the same partial-surface limits as in the tile frames. A tile samples one frame's
    // full height.
    float const uMax = static_cast<float>(W) / static_cast<float>(NextPowerOfTwo(W));
    float const vMax = static_cast<float>(H) / static_cast<float>(NextPowerOfTwo(H));
    float const fw = uMax / static_cast<float>(m_nFrames);
    float const u0 = fw * static_cast<float>(nFrame);
    float const u1 = u0 + fw;
    auto const AddTile = [&](int32_t x, int32_t y) {
        if (static_cast<int32_t>(Tiles.size()) + VERTICES_PER_RECTANGLE > MAX_VERTICES)
        {
            return false;
        }
        auto const fx = static_cast<float>(x);
        auto const fy = static_cast<float>(y);
        // One pixel more than the frame each way: neighbouring tiles overlap.
        AppendRectangle(Tiles, fx, fx + static_cast<float>(tw + 1), -fy - static_cast<float>(H + 1), -fy, u0, u1,
                        0.0f, vMax);
        return true;
    };
    // Column c starts at c*tw. Its first tile covers stored y 0 to H+1, and row r covers -r*H to
    // 1-r*H. Adjacent rows overlap by one pixel.
    for (int32_t c = 0;; ++c)
    {
        int32_t const x = c * tw;
        if (!AddTile(x, 0))
        {
            break;
        }
        // Rows are added while one more full texture height still fits. With H 32 and a height of
        // 100, rows 1 and 2 are added, giving three in all.
        for (int32_t r = 1; (r + 1) * H <= m_Size.y; ++r)
        {
            if (!AddTile(x, -r * H))
            {
                return Tiles;
            }
        }
        // The next column is started only while the full texture width still fits past this tile's
        // right edge. For example, with W 64, tw 16 and a width of 100, the columns at x 0, 16 and
        // 32 are built, and the loop stops at 100 - 49 < 64.
        int32_t const nRightEdge = x + tw + 1;
        if (m_Size.x - nRightEdge < W)
        {
            break;
        }
    }
    return Tiles;
}

void CResizeableSpriteType::Render(CGraphicsObject*, IDirect3DDevice9* pDevice, CMatrix4<float> const&, float fTime,
                                   unsigned short nState, IDirect3DTexture9* pTexture)
{
    uint32_t const nFrame = FrameAt(fTime, nState);
    // The texture is bound even when no tiles follow. A texture passed by the caller takes
    // precedence.
    pDevice->SetTexture(0, pTexture != nullptr ? pTexture : m_pTexture);
    std::vector<SSpriteVertex> const Tiles = BuildTiles(nFrame);
    if (Tiles.empty())
    {
        return;
    }
    // The world matrix and graphics object are not used here. The tiles are drawn at the
    // coordinates BuildTiles produced.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetFVF(SSpriteVertex::fvf);
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(Tiles.size() / 3), Tiles.data(),
                             sizeof(SSpriteVertex));
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

bool CResizeableSpriteType::IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                                        float) const
{
    // Unlike the tile frame, the bounds here are exclusive, so the sprite's border pixels do not
    // hit.
    int32_t const nX = Position.x;
    int32_t const nY = Position.y;
    return nX < Mouse.x && Mouse.x < nX + m_Size.x && nY < Mouse.y && Mouse.y < nY + m_Size.y;
}

C2dObject* CResizeableSpriteType::Instantiate(CVector2<unsigned short> ScreenSize)
{
    return new CResizeableSprite(ScreenSize, this);
}

CResizeableSprite::CResizeableSprite(CVector2<unsigned short> ScreenSize, CResizeableSpriteType* pType)
    : C2dVisibleObject(ScreenSize),
      m_pResizeableType(pType),
      m_Size(static_cast<short>(pType->GetSize().x), static_cast<short>(pType->GetSize().y))
{
    m_pType = pType;
}

void CResizeableSprite::ConfigureType()
{
    m_pResizeableType->SetSize(CPoint<int>(m_Size.x, m_Size.y));
}

void CResizeableSprite::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World,
                               float fTime, unsigned short nState, IDirect3DTexture9* pTexture)
{
    ConfigureType();
    m_pResizeableType->Render(pGraphics, pDevice, World, fTime, nState, pTexture);
}

CProgressbarSpriteType::CProgressbarSpriteType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

void CProgressbarSpriteType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_COLOR:
        m_FirstColour.Read(Reader);
        break;
    case KEYWORD_EFFECT_FILE:
        Reader.Read(m_EffectFile);
        break;
    case KEYWORD_HORIZONTAL:
        Reader.Read(m_bHorizontal);
        break;
    case KEYWORD_COLORTWO:
        m_SecondColour.Read(Reader);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

void CProgressbarSpriteType::InitForDevice(CGraphicsObject& Graphics)
{
    CEffectHandler& Effects = Graphics.GetEffectHandler();
    // The effect file serves as both the file and the name. Without an effect, Render draws
    // nothing.
    m_pBarEffect = Effects.GetEffect(Effects.AddEffect(m_EffectFile, m_EffectFile, Graphics.GetDevice()));
    if (m_pBarEffect != nullptr)
    {
        m_hWorldViewProjection = m_pBarEffect->GetParameterByName(nullptr, "WorldViewProjectionMatrix");
        m_hCurrentState = m_pBarEffect->GetParameterByName(nullptr, "CurrentState");
        m_hTechnique = m_pBarEffect->GetTechniqueByName("tec0");
        m_hFirstColour = m_pBarEffect->GetParameterByName(nullptr, "vFirstColor");
        m_hSecondColour = m_pBarEffect->GetParameterByName(nullptr, "vSecondColor");
    }
    auto const Sx = static_cast<float>(m_Size.x);
    auto const Sy = static_cast<float>(m_Size.y);
    // The quad is ordered for a two-triangle strip. When horizontal, u runs along x and v along y.
    if (m_bHorizontal)
    {
        m_Vertices[0] = {0, 0, 0, 0, 0};
        m_Vertices[1] = {0, Sy, 0, 0, 1};
        m_Vertices[2] = {Sx, 0, 0, 1, 0};
        m_Vertices[3] = {Sx, Sy, 0, 1, 1};
    }
    else
    {
        // In the vertical layout, u runs along y and v along x.
        m_Vertices[0] = {Sx, 0, 0, 0, 0};
        m_Vertices[1] = {0, 0, 0, 0, 1};
        m_Vertices[2] = {0, Sy, 0, 1, 0};
        m_Vertices[3] = {Sx, Sy, 0, 1, 1};
    }
}

void CProgressbarSpriteType::Render(CGraphicsObject* pGraphics, CMatrix4<float> const& World, int32_t nPercent)
{
    if (m_pBarEffect == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = pGraphics->GetDevice();
    m_pBarEffect->SetTechnique(m_hTechnique);
    D3DXMATRIX const WorldViewProjection = TimesScreenProjection(World, *pGraphics);
    m_pBarEffect->SetMatrix(m_hWorldViewProjection, &WorldViewProjection);
    CVector4<float> const First = m_FirstColour.Get();
    CVector4<float> const Second = m_SecondColour.Get();
    D3DXVECTOR4 const FirstVector(First.x, First.y, First.z, First.w);
    D3DXVECTOR4 const SecondVector(Second.x, Second.y, Second.z, Second.w);
    m_pBarEffect->SetVector(m_hFirstColour, &FirstVector);
    m_pBarEffect->SetVector(m_hSecondColour, &SecondVector);
    // The percentage goes to the effect as a fraction, e.g. 45 becomes 0.45.
    m_pBarEffect->SetFloat(m_hCurrentState, static_cast<float>(nPercent) / 100.0f);
    UINT nPasses = 0;
    m_pBarEffect->Begin(&nPasses, 0);
    m_pBarEffect->BeginPass(0);
    m_pBarEffect->CommitChanges();
    pDevice->SetFVF(SSpriteVertex::fvf);
    // Four vertices in a strip make two triangles.
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_Vertices, sizeof(SSpriteVertex));
    m_pBarEffect->CommitChanges();
    m_pBarEffect->EndPass();
    m_pBarEffect->End();
}

bool CProgressbarSpriteType::IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                                         float) const
{
    int32_t const nX = Position.x;
    int32_t const nY = Position.y;
    return nX < Mouse.x && Mouse.x < nX + m_Size.x && nY < Mouse.y && Mouse.y < nY + m_Size.y;
}

C2dObject* CProgressbarSpriteType::Instantiate(CVector2<unsigned short>)
{
    // The screen size argument is ignored. The sprite takes its reference size from the current
    // resolution.
    return new CProgressbarSprite(*m_pGraphics, this);
}

CProgressbarSprite::CProgressbarSprite(CGraphicsObject& Graphics, CProgressbarSpriteType* pType)
    : C2dVisibleObject(CVector2<unsigned short>(static_cast<unsigned short>(Graphics.GetResolution().x),
                                                static_cast<unsigned short>(Graphics.GetResolution().y))),
      m_pBarType(pType),
      m_pGraphics(&Graphics)
{
    m_pType = pType;
}

void CProgressbarSprite::SetState(unsigned short nState)
{
    // A state is a percentage, so anything above 100, e.g. 150, is stored as 100.
    m_nState = std::min<unsigned short>(nState, 100);
}

CVector2<short> CProgressbarSprite::GetSize()
{
    CPoint<int> const Size = m_pBarType->GetSize();
    return CVector2<short>(static_cast<short>(Size.x), static_cast<short>(Size.y));
}

float CProgressbarSprite::IntersectDistance(CVector2<float> Mouse, CMatrix4<float> const& View, CVector3<float> Ray,
                                            CVector3<float>& Hit, bool bOrthogonal)
{
    float const fScale = m_fScale;
    // Hit testing runs at scale 1, so the bar's scale does not change its hit area. The scale is
    // restored afterwards.
    m_fScale = 1.0f;
    float const fDistance = C2dVisibleObject::IntersectDistance(Mouse, View, Ray, Hit, bOrthogonal);
    m_fScale = fScale;
    return fDistance;
}

void CProgressbarSprite::Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const& World, float,
                                unsigned short, IDirect3DTexture9*)
{
    CMatrix4<float> Turned = World;
    // The bar's own rotation is applied about Z, and its stored state is drawn as the percentage.
    // The device, time, state and texture arguments are not used.
    Turned.RotateWorldZ(m_fRotation);
    m_pBarType->Render(m_pGraphics, Turned, static_cast<int32_t>(m_nState));
}
