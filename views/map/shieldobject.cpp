// Country shields: the masked interface shield and the 3D flag plate.
#include "views/map/shieldobject.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "game/country/countrydatabase.h"
#include "graphics/render/camera.h"
#include "graphics/render/effecthandler.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/texturehandler.h"
#include "shell/d3d9/d3d9.h"
#include "views/map/flagtexturemap.h"

// Each 3D shield that reaches its drawing clears this flag.
bool gNoShieldsYetInThisFrame = false;

namespace
{
// The part of a texture padded to powers of two that a size of n uses.
float ShieldUsedPart(int32_t n)
{
    // Returns n over the next power of two, where the texture coordinates stop so the padding is
    // never sampled. For example, 100 gives 100/128 = 0.78125; zero or a negative n gives 0.
    return n > 0 ? static_cast<float>(n) / static_cast<float>(NextPowerOfTwo(n)) : 0.0f;
}

// Whether the texel of a texture is opaque; a point outside it is not.
bool IsShieldTexelOpaque(IDirect3DTexture9* pTexture, int32_t x, int32_t y)
{
    D3DSURFACE_DESC Description{};
    // A null texture, a negative coordinate, or a failure to read the first level's description
    // all count as not opaque.
    if (pTexture == nullptr || x < 0 || y < 0 || pTexture->GetLevelDesc(0, &Description) != 0)
    {
        return false;
    }
    D3DLOCKED_RECT Locked{};
    // The first level is locked read-only for this one test and unlocked straight after. A failed
    // lock counts as not opaque.
    if (pTexture->LockRect(0, &Locked, nullptr, D3DLOCK_READONLY) != 0 || Locked.pBits == nullptr)
    {
        return false;
    }
    bool const bTransparent =
        IsTexelTransparent(Description.Format, static_cast<uint8_t const*>(Locked.pBits), Locked.Pitch,
                           Description.Width, Description.Height, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    pTexture->UnlockRect(0);
    return !bTransparent;
}

std::array<float, 4> ShieldFlagCoordsOf(CFlagTexturemap const& Atlas, int32_t nId)
{
    // Packs the grid's columns and rows, then the id's cell, in the order the effect's FlagCoords
    // vector takes them.
    std::pair<int32_t, int32_t> const Grid = Atlas.GetMatrixDimesions();
    CVector2<float> const Cell = Atlas.GetFlag(nId);
    return {static_cast<float>(Grid.first), static_cast<float>(Grid.second), Cell.x, Cell.y};
}

void SetShieldMatrix(ID3DXEffect* pEffect, char const* pName, D3DXMATRIX const& Matrix)
{
    // A parameter the effect lacks is skipped.
    if (D3DXHANDLE const hParameter = pEffect->GetParameterByName(nullptr, pName))
    {
        pEffect->SetMatrix(hParameter, &Matrix);
    }
}
} // namespace

CMaskedSpriteType::CMaskedSpriteType(CGraphicsObject& Graphics, CFlagTexturemap const& Atlas)
    : CSpriteType(Graphics)
    , m_Graphics(Graphics)
    , m_Atlas(Atlas)
{
}

CMaskedSpriteType::~CMaskedSpriteType()
{
    CTextureHandler& Textures = m_Graphics.GetTextureHandler();
    // Only the slots this type added, the non-negative ones, are removed, through the same texture
    // handler that added them.
    if (m_nMaskSlot >= 0)
    {
        Textures.RemoveTexture(m_nMaskSlot);
    }
    if (m_nFrameSlot >= 0)
    {
        Textures.RemoveTexture(m_nFrameSlot);
    }
}

void CMaskedSpriteType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    // The first texture key names the frame, the second the mask, and the effect key the shield
    // effect. Every other key goes to the plain sprite type.
    case KEYWORD_TEXTURE_FILE1:
        Reader.Read(m_FrameFile);
        break;
    case KEYWORD_TEXTURE_FILE2:
        Reader.Read(m_MaskFile);
        break;
    case KEYWORD_EFFECT_FILE:
        Reader.Read(m_ShieldEffectFile);
        break;
    default:
        CSpriteType::ReadMember(Reader, nKey);
        break;
    }
}

void CMaskedSpriteType::SetSizes(int32_t nFrameWidth, int32_t nFrameHeight, int32_t nMaskWidth, int32_t nMaskHeight)
{
    m_nFrameWidth = nFrameWidth;
    m_nFrameHeight = nFrameHeight;
    m_nMaskWidth = nMaskWidth;
    m_nMaskHeight = nMaskHeight;
    // The mask is centred in the frame, with halves truncated; for example, frame 70 and mask 61
    // give an offset of 4.
    m_nMaskX = (nFrameWidth - nMaskWidth) / 2;
    m_nMaskY = (nFrameHeight - nMaskHeight) / 2;
}

void CMaskedSpriteType::InitForDevice(CGraphicsObject& Graphics)
{
    CTextureHandler& Textures = Graphics.GetTextureHandler();
    // Each texture is added only once, because its slot stays set across later calls; the sizes
    // and the effect are fetched again each time.
    if (m_nMaskSlot < 0 && !m_MaskFile.IsEmpty())
    {
        m_nMaskSlot = Textures.AddTexture(m_MaskFile, true);
    }
    if (m_nFrameSlot < 0 && !m_FrameFile.IsEmpty())
    {
        m_nFrameSlot = Textures.AddTexture(m_FrameFile, true);
    }
    CVector2<int> const Mask = Textures.GetSize(m_nMaskSlot);
    CVector2<int> const Frame = Textures.GetSize(m_nFrameSlot);
    // The placement is known from the sizes alone: set here, so that a click
    // before the first drawing finds it.
    SetSizes(Frame.x, Frame.y, Mask.x, Mask.y);
    // Without an effect file or a device, m_pShieldEffect keeps its earlier value. While it is
    // null, RenderShield draws nothing.
    if (!m_ShieldEffectFile.IsEmpty() && Graphics.HasDevice())
    {
        CEffectHandler& Effects = Graphics.GetEffectHandler();
        m_pShieldEffect = Effects.GetEffect(Effects.AddEffect(m_ShieldEffectFile, m_ShieldEffectFile, Graphics.GetDevice()));
    }
}

IDirect3DTexture9* CMaskedSpriteType::GetFrameTexture() const
{
    return m_Graphics.GetTextureHandler().GetTexture(m_nFrameSlot);
}

IDirect3DTexture9* CMaskedSpriteType::GetMaskTexture() const
{
    return m_Graphics.GetTextureHandler().GetTexture(m_nMaskSlot);
}

bool CMaskedSpriteType::IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position,
                                    float fScale) const
{
    // A hit must be strictly inside the scaled frame. For position (10, 20), a frame 64 wide and
    // scale 0.5, x hits only from 11 to 41, and points on the edges miss.
    auto const x = static_cast<float>(Mouse.x);
    auto const y = static_cast<float>(Mouse.y);
    auto const x0 = static_cast<float>(Position.x);
    auto const y0 = static_cast<float>(Position.y);
    return x0 < x && x < x0 + static_cast<float>(m_nFrameWidth) * fScale && y0 < y &&
           y < y0 + static_cast<float>(m_nFrameHeight) * fScale;
}

void CMaskedSpriteType::SetAllwaysTransparent()
{
    // The flag is kept here because TransparenteAt answers from it before looking at the mask and
    // frame.
    m_bAlwaysTransparent = true;
    CSpriteType::SetAllwaysTransparent();
}

bool CMaskedSpriteType::TransparenteAt(CVector2<short> const& Point, unsigned short) const
{
    if (m_bAlwaysTransparent)
    {
        return true;
    }
    int32_t const x = Point.x;
    int32_t const y = Point.y;
    // Point is in frame pixels. The mask offset is taken off, and points left of or above the mask
    // are clamped to its column or row 0; for example, with offset 4, x = 2 gives 0 and x = 7
    // gives 3.
    int32_t const xMask = x > m_nMaskX ? x - m_nMaskX : 0;
    int32_t const yMask = y > m_nMaskY ? y - m_nMaskY : 0;
    // A point on the mask's last column or row plus one lies past its
    // pixels: it counts as outside the mask, never read.
    if (xMask >= m_nMaskWidth || yMask >= m_nMaskHeight)
    {
        return true;
    }
    // An opaque mask texel is never transparent. Otherwise the frame at the unshifted point
    // decides, so a press on the frame's rim around the mask still hits.
    if (IsShieldTexelOpaque(GetMaskTexture(), xMask, yMask))
    {
        return false;
    }
    return !IsShieldTexelOpaque(GetFrameTexture(), x, y);
}

C2dObject* CMaskedSpriteType::Instantiate(CVector2<unsigned short> ScreenSize)
{
    // Each instance is a shield object that draws through this type.
    return new CShieldObject(ScreenSize, this);
}

// States 2, 3 and 4 pick the effect's down, over and disable techniques; any other state picks the
// default technique.
char const* CMaskedSpriteType::TechniqueOfState(unsigned short nState)
{
    switch (nState)
    {
    case 2:
        return "down";
    case 3:
        return "over";
    case 4:
        return "disable";
    default:
        return "tec0";
    }
}

std::array<SShieldSpriteVertex, 4> CMaskedSpriteType::MaskQuad(int32_t ox, int32_t oy, int32_t nMaskWidth,
                                                               int32_t nMaskHeight, float fScale)
{
    // The mask's quad sits at its offset inside the frame, with every corner scaled. Its first
    // coordinate pair spans 0 to 1, and its second stops at the mask's used part (a mask 100 wide
    // gives su 0.78125). Both pairs take their top v on the y0 row.
    float const x0 = static_cast<float>(ox) * fScale;
    float const y0 = static_cast<float>(oy) * fScale;
    float const x1 = static_cast<float>(ox + nMaskWidth) * fScale;
    float const y1 = static_cast<float>(oy + nMaskHeight) * fScale;
    float const su = ShieldUsedPart(nMaskWidth);
    float const sv = ShieldUsedPart(nMaskHeight);
    return {{{x0, y0, 1.0f, 0.0f, 1.0f, 0.0f, sv},
             {x0, y1, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
             {x1, y1, 1.0f, 1.0f, 0.0f, su, 0.0f},
             {x1, y0, 1.0f, 1.0f, 1.0f, su, sv}}};
}

std::array<SSpriteVertex, 4> CMaskedSpriteType::FrameQuad(int32_t nFrameWidth, int32_t nFrameHeight, float fScale)
{
    // The frame's quad starts at the world origin, and its coordinates stop at the used part of
    // its padded texture.
    float const x1 = static_cast<float>(nFrameWidth) * fScale;
    float const y1 = static_cast<float>(nFrameHeight) * fScale;
    float const su = ShieldUsedPart(nFrameWidth);
    float const sv = ShieldUsedPart(nFrameHeight);
    return {{{0.0f, 0.0f, 1.0f, 0.0f, sv}, {0.0f, y1, 1.0f, 0.0f, 0.0f}, {x1, y1, 1.0f, su, 0.0f}, {x1, 0.0f, 1.0f, su, sv}}};
}

void CMaskedSpriteType::RenderShield(IDirect3DDevice9* pDevice, CMatrix4<float> const& World, IDirect3DTexture9* pFlags,
                                     std::array<float, 4> const& FlagCoords, unsigned short nState, float fScale) const
{
    // No device or no shield effect means nothing is drawn, and a failing Begin also ends the call
    // before any pass.
    if (pDevice == nullptr || m_pShieldEffect == nullptr)
    {
        return;
    }
    ID3DXEffect* const pEffect = m_pShieldEffect;
    pEffect->SetTechnique(TechniqueOfState(nState));
    CPoint<int> const Screen = m_Graphics.GetResolution();
    D3DXMATRIX Projection;
    // World is multiplied before the screen-sized orthographic projection, in the row-vector order
    // D3DX uses.
    D3DXMatrixOrthoRH(&Projection, static_cast<float>(Screen.x), static_cast<float>(Screen.y), 0.0f, 1.0f);
    D3DXMATRIX const Placed(World.GetElements());
    D3DXMATRIX WorldViewProjection;
    D3DXMatrixMultiply(&WorldViewProjection, &Placed, &Projection);
    SetShieldMatrix(pEffect, "WorldViewProjectionMatrix", WorldViewProjection);
    if (D3DXHANDLE const hFlags = pEffect->GetParameterByName(nullptr, "tex0"))
    {
        pEffect->SetTexture(hFlags, pFlags);
    }
    if (D3DXHANDLE const hMask = pEffect->GetParameterByName(nullptr, "tex1"))
    {
        pEffect->SetTexture(hMask, GetMaskTexture());
    }
    if (D3DXHANDLE const hCoords = pEffect->GetParameterByName(nullptr, "FlagCoords"))
    {
        D3DXVECTOR4 const Coords(FlagCoords[0], FlagCoords[1], FlagCoords[2], FlagCoords[3]);
        pEffect->SetVector(hCoords, &Coords);
    }
    std::array<SShieldSpriteVertex, 4> const Quad = MaskQuad(m_nMaskX, m_nMaskY, m_nMaskWidth, m_nMaskHeight, fScale);
    // Only pass 0 is drawn, whatever count Begin reports.
    UINT nPasses = 0;
    if (pEffect->Begin(&nPasses, 0) != 0)
    {
        return;
    }
    pEffect->BeginPass(0);
    // CommitChanges after BeginPass sends the matrix, textures and flag coordinates set above
    // before the draw.
    pEffect->CommitChanges();
    pDevice->SetFVF(SShieldSpriteVertex::fvf);
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, Quad.data(), sizeof(SShieldSpriteVertex));
    pEffect->CommitChanges();
    pEffect->EndPass();
    pEffect->End();
}

CShieldObject::CShieldObject(CVector2<unsigned short> ScreenSize, CMaskedSpriteType* pType)
    : CSprite(ScreenSize, pType)
    , m_pShieldType(pType)
    , m_Tag(CCountryDataBase::AccessInstance()->GetTag("SWE"))
{
    // A new shield starts with a fixed tag and takes that tag's id as its custom value, so the two
    // agree until SetCustomValue.
    m_nCustomValue = m_Tag.GetID();
}

void CShieldObject::SetCustomValue(int nValue)
{
    // The custom value is read as a country id and the tag is looked up from it, keeping both in
    // step.
    m_nCustomValue = nValue;
    m_Tag = CCountryDataBase::AccessInstance()->IDToTag(nValue);
}

void CShieldObject::Render(CGraphicsObject*, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float,
                           unsigned short nState, IDirect3DTexture9*)
{
    if (pDevice == nullptr)
    {
        return;
    }
    CFlagTexturemap const& Atlas = m_pShieldType->GetAtlas();
    float const fScale = GetScale();
    // The flag cell is looked up from the tag's id on every draw, so a new tag shows at once. The
    // masked flag goes first, then the frame over it.
    m_pShieldType->RenderShield(pDevice, World, Atlas.GetTexture(), ShieldFlagCoordsOf(Atlas, m_Tag.GetID()), nState,
                                fScale);
    std::array<SSpriteVertex, 4> const Frame =
        CMaskedSpriteType::FrameQuad(m_pShieldType->GetFrameWidth(), m_pShieldType->GetFrameHeight(), fScale);
    pDevice->SetTexture(0, m_pShieldType->GetFrameTexture());
    // Alpha blending is on only for the frame and is turned off right after it.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetFVF(SSpriteVertex::fvf);
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, Frame.data(), sizeof(SSpriteVertex));
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

CShield3dObject::CShield3dObject(CGraphicsObject& Graphics, CFlagTexturemap const& Atlas, C3dObjectType* pType,
                                 bool bStack)
    : C3dVisibleObject(pType)
    , m_Graphics(Graphics)
    , m_Atlas(Atlas)
    , m_bStack(bStack)
{
    // Only stack shields load the retreat image; every other shield keeps slot −1.
    if (m_bStack)
    {
        m_nRetreatSlot = m_Graphics.GetTextureHandler().AddTexture(RETREAT_IMAGE, true);
    }
}

CShield3dObject::~CShield3dObject()
{
    if (m_nRetreatSlot >= 0)
    {
        m_Graphics.GetTextureHandler().RemoveTexture(m_nRetreatSlot);
    }
}

bool CShield3dObject::HasRetreatImage() const
{
    return m_Graphics.GetTextureHandler().GetTexture(m_nRetreatSlot) != nullptr;
}

void CShield3dObject::SetCountryTag(CCountryTag const& Tag)
{
    m_Tag = Tag;
    // Render draws nothing until a tag has been set at least once.
    m_bTagSet = true;
    std::pair<int32_t, int32_t> const Grid = m_Atlas.GetMatrixDimesions();
    CVector2<float> const Cell = m_Atlas.GetFlag(Tag.GetID());
    // A grid with no columns or rows counts as one, so the cell size below never divides by zero.
    float const fColumns = Grid.first > 0 ? static_cast<float>(Grid.first) : 1.0f;
    float const fRows = Grid.second > 0 ? static_cast<float>(Grid.second) : 1.0f;
    // Each edge is pulled in by 0.001 to keep the plate's samples inside its own cell. For
    // example, a grid 10 wide gives a cell 0.1 wide, sampled over 0.098.
    float const fLeft = Cell.x + 0.001f;
    float const fTop = Cell.y + 0.001f;
    float const fRight = fLeft + 1.0f / fColumns - 0.002f;
    float const fBottom = fTop + 1.0f / fRows - 0.002f;
    // These are half extents: a stack shield's plate is 1 by 0.7 units and a figure's 5 by 3,
    // centred on the origin at height 0.5.
    float const w = (m_bStack ? 1.0f : 5.0f) * 0.5f;
    float const d = (m_bStack ? 0.7f : 3.0f) * 0.5f;
    // The second coordinate pair spans 0 to 1 over the plate; texture stage 1, which holds the
    // retreat image, reads it by default.
    m_Plate = {{{-w, 0.5f, -d, fLeft, fBottom, 0.0f, 1.0f},
                {-w, 0.5f, d, fLeft, fTop, 0.0f, 0.0f},
                {w, 0.5f, d, fRight, fTop, 1.0f, 0.0f},
                {w, 0.5f, -d, fRight, fBottom, 1.0f, 1.0f}}};
    if (m_bStack)
    {
        // The border's cut-out coordinates are the plate's, so a retreat cut shows on it too.
        for (size_t i = 0; i < m_Border.size(); ++i)
        {
            m_Border[i] = m_Plate[i];
            // The border is 12% wider and deeper and sits just below the plate at 0.45. It takes
            // its colour from one fixed atlas point, (0.001, 0.005).
            m_Border[i].x *= 1.12f;
            m_Border[i].z *= 1.12f;
            m_Border[i].y = 0.45f;
            m_Border[i].u0 = 0.001f;
            m_Border[i].v0 = 0.005f;
        }
    }
}

void CShield3dObject::Render(CGraphicsObject*, IDirect3DDevice9* pDevice, CMatrix4<float> const& World, float,
                             unsigned short, IDirect3DTexture9*)
{
    if (pDevice == nullptr || !m_bTagSet)
    {
        return;
    }
    // The device draws in order: the flag that once marked the first shield
    // of a frame only needs clearing here.
    gNoShieldsYetInThisFrame = false;
    CMatrix4<float> Placed = World;
    // A stack shield replaces the first three rows with the view matrix's and keeps World's
    // translation row, so it turns with the camera.
    if (m_bStack)
    {
        if (CDisplayWindow* const pWindow = m_Graphics.GetMainDisplayWindow())
        {
            CMatrix4<float> const& View = pWindow->GetCamera().GetViewMatrix();
            for (int32_t nRow = 0; nRow < 3; ++nRow)
            {
                for (int32_t nColumn = 0; nColumn < 4; ++nColumn)
                {
                    Placed(nRow, nColumn) = View(nRow, nColumn);
                }
            }
        }
    }
    D3DXMATRIX const Transform(Placed.GetElements());
    pDevice->SetTransform(D3DTS_WORLD, &Transform);
    // Stage 0 takes its colour from the texture alone, and point sampling reads the atlas cell
    // without blending in neighbours. Both filters go back to linear at the end.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetFVF(SShieldSpriteVertex::fvf);
    IDirect3DTexture9* const pRetreat = m_Graphics.GetTextureHandler().GetTexture(m_nRetreatSlot);
    // The retreat cut-out applies only to a stack shield whose super state is 2 and whose retreat
    // image is loaded.
    bool const bCutOut = m_bStack && GetSuperState() == 2 && pRetreat != nullptr;
    DWORD nAlphaTest = 0;
    if (bCutOut)
    {
        // The current alpha test setting is saved so it can be restored after this shield.
        pDevice->GetRenderState(D3DRS_ALPHATESTENABLE, &nAlphaTest);
        pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        pDevice->SetTexture(1, pRetreat);
        pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        // Stage 1 modulates the alpha by the retreat image, and the alpha test then drops the
        // texels it cuts away.
        pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
    pDevice->SetTexture(0, m_Atlas.GetTexture());
    if (m_bStack)
    {
        // The border is drawn before the plate.
        pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, m_Border.data(), sizeof(SShieldSpriteVertex));
    }
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, m_Plate.data(), sizeof(SShieldSpriteVertex));
    // Both texture stages are emptied and stage 0 returns to modulate for the objects drawn after
    // this one.
    pDevice->SetTexture(0, nullptr);
    pDevice->SetTexture(1, nullptr);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    if (bCutOut)
    {
        pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        // The cut-out's alpha test ends with this shield: what comes after draws as before it.
        pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, nAlphaTest);
    }
    // Blending stays off, and both filters return to linear.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}
