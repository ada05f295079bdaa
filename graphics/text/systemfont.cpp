// CD3dFont: creating the font engine's font, measuring through it, and drawing text to the screen and into textures.
#include "graphics/text/systemfont.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "engine/core/mathfunctions.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/text/clipboard.h"
#include "engine/text/textbuffer.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/releaseinterface.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/device.h"
#include "shell/d3dx/d3dx9.h"

ID3DXSprite* CD3dFont::_pGlobalSprite = nullptr;
int32_t CD3dFont::_nDrawnTexts = 0;

namespace
{
constexpr uint32_t FONT_WEIGHT = 500;
constexpr uint8_t OUTPUT_PRECISION = 7;
constexpr uint8_t FONT_QUALITY = 4;
constexpr uint32_t SPRITE_SORT_TEXTURE = 0x80;
constexpr LONG MEASURE_START = 10;
// Room below the box that a wrapped text may take while it is measured.
constexpr LONG MEASURE_SLACK = 50;
constexpr int32_t WRAP_HEIGHT = 2000;
constexpr uint32_t TEXTURE_CLEAR = 0x00FFFF99u;
char const* const WIDTH_PROBE = "d";
char const* const FONT_ELLIPSIS = "...";

CLogStream SystemFontErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

CVector2<int> SystemOrientationOffset(EGuiOrientation eOrientation, CVector2<int> const& Area)
{
    switch (eOrientation)
    {
    case UPPER_RIGHT:
        return CVector2<int>(Area.x, 0);
    case LOWER_LEFT:
        return CVector2<int>(0, Area.y);
    case LOWER_RIGHT:
        return CVector2<int>(Area.x, Area.y);
    case CENTER:
        return CVector2<int>(Area.x / 2, Area.y / 2);
    case CENTER_UP:
        return CVector2<int>(Area.x / 2, 0);
    case CENTER_DOWN:
        return CVector2<int>(Area.x / 2, Area.y);
    default:
        return CVector2<int>(0, 0);
    }
}

struct STexturedVertex
{
    float x;
    float y;
    float z;
    float u;
    float v;
    static constexpr uint32_t fvf = 0x102;
};
} // namespace

CD3dFont::CD3dFont(CGraphicsObject& Graphics) : m_pDevice(Graphics.GetDevice()), m_pGraphics(&Graphics) {}

CD3dFont::~CD3dFont()
{
    ReleaseInterface(m_pFont);
    if (m_pSprite != nullptr)
    {
        ReleaseInterface(m_pSprite);
        _pGlobalSprite = nullptr;
    }
}

void CD3dFont::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_FONT_NAME:
        Reader.Read(m_FaceName);
        break;
    case KEYWORD_HEIGHT:
        Reader.Read(m_nHeight);
        break;
    case KEYWORD_CHAR_SET:
        Reader.Read(m_CharSet);
        break;
    case KEYWORD_COLOR:
    {
        CString Text;
        Reader.Read(Text);
        m_nColour = static_cast<uint32_t>(std::strtoul(Text.GetCharPtr(), nullptr, 0));
        m_Colour = UnpackColour(m_nColour);
        break;
    }
    default:
        CDrawingFont::ReadMember(Reader, nKey);
        break;
    }
}

void CD3dFont::InitPostRead()
{
    D3DXFONT_DESCA Description{};
    Description.Height = static_cast<INT>(m_nHeight);
    Description.Width = 0;
    Description.Weight = FONT_WEIGHT;
    Description.MipLevels = 0;
    Description.Italic = 0;
    Description.CharSet = CHARACTER_SET;
    Description.OutputPrecision = OUTPUT_PRECISION;
    Description.Quality = FONT_QUALITY;
    Description.PitchAndFamily = 0;
    // The description holds 31 characters and the terminator.
    std::strncpy(Description.FaceName, m_FaceName.GetCharPtr(), sizeof(Description.FaceName) - 1);
    if (m_pDevice == nullptr || FAILED(D3DXCreateFontIndirectA(m_pDevice, &Description, &m_pFont)))
    {
        m_pFont = nullptr;
        SystemFontErrorLog() << "Font " << m_Name << ": the face \"" << m_FaceName
                             << "\" cannot be made; the font measures nothing and draws nothing.";
    }
    if (_pGlobalSprite == nullptr && m_pDevice != nullptr && SUCCEEDED(D3DXCreateSprite(m_pDevice, &m_pSprite)))
    {
        _pGlobalSprite = m_pSprite;
    }
}

RECT CD3dFont::Measure(CString const& Text, RECT Rectangle, uint32_t nFlags) const
{
    if (m_pFont != nullptr)
    {
        m_pFont->DrawTextA(nullptr, Text.GetCharPtr(), -1, &Rectangle, nFlags | FontEngineFlags::CALCRECT, 0);
    }
    else
    {
        Rectangle = RECT{Rectangle.left, Rectangle.top, Rectangle.left, Rectangle.top};
    }
    return Rectangle;
}

int32_t CD3dFont::Draw(CString const& Text, RECT& Rectangle, uint32_t nFlags, uint32_t nColour)
{
    ++_nDrawnTexts;
    return m_pFont->DrawTextA(_pGlobalSprite, Text.GetCharPtr(), -1, &Rectangle, nFlags, nColour);
}

int32_t CD3dFont::GetWidthOfString(CString const& Text) const
{
    if (Text.IsEmpty() || m_pFont == nullptr)
    {
        return 0;
    }
    RECT const Start{0, 0, MEASURE_START, MEASURE_START};
    if (m_nWidthOfD < 0)
    {
        RECT const D = Measure(CString(WIDTH_PROBE), Start, FontEngineFlags::SINGLELINE);
        m_nWidthOfD = static_cast<int32_t>(D.right - D.left);
    }
    // The letter after the text makes its trailing blanks count.
    CString const Probe =
        CString(Text.GetCharPtr(), std::min(Text.GetSize(), MAX_MEASURED_TEXT)) + CString(WIDTH_PROBE);
    RECT const Measured = Measure(Probe, Start, FontEngineFlags::SINGLELINE);
    return std::max(0, static_cast<int32_t>(Measured.right - Measured.left) - m_nWidthOfD);
}

int32_t CD3dFont::GetHeightOfString(CString const& Text) const
{
    if (Text.IsEmpty())
    {
        return 0;
    }
    RECT const Measured = Measure(Text, RECT{0, 0, MEASURE_START, MEASURE_START}, FontEngineFlags::SINGLELINE);
    return static_cast<int32_t>(Measured.bottom - Measured.top);
}

void CD3dFont::GetActualRequiredSize(CString const& Text, int nMaxWidth, int nMaxHeight,
                                     CVector2<unsigned int> const& Border, CVector2<short>& Size)
{
    if (Text.IsEmpty())
    {
        return;
    }
    auto const bx = static_cast<LONG>(Border.x);
    auto const by = static_cast<LONG>(Border.y);
    RECT const Measured = Measure(Text, RECT{bx, by, nMaxWidth - 2 * bx, nMaxHeight - by + MEASURE_SLACK},
                                  FontEngineFlags::NOCLIP | FontEngineFlags::WORDBREAK);
    Size.x = static_cast<short>(Measured.right - Measured.left);
    Size.y = static_cast<short>(Measured.bottom - Measured.top);
}

void CD3dFont::GetRequiredSize(CString const& Text, CString& Fitted, int nMaxWidth, int nMaxHeight,
                               CVector2<unsigned int> const& Border)
{
    if (Text.IsEmpty())
    {
        return;
    }
    auto const bx = static_cast<LONG>(Border.x);
    auto const by = static_cast<LONG>(Border.y);
    LONG const nLimit = nMaxHeight - by;
    RECT const Box{bx, by, nMaxWidth - 2 * bx, nLimit + MEASURE_SLACK};
    uint32_t const nFlags = FontEngineFlags::NOCLIP | FontEngineFlags::WORDBREAK;
    if (Measure(Text, Box, nFlags).bottom <= nLimit)
    {
        return;
    }
    for (int32_t n = Text.GetSize() - 2; n >= 2; --n)
    {
        CString const Candidate = Text.GetSubstring(0, n) + CString(FONT_ELLIPSIS);
        if (Measure(Candidate, Box, nFlags).bottom <= nLimit)
        {
            Fitted = Candidate;
            return;
        }
    }
}

void CD3dFont::SetColor(CColor const& Colour)
{
    m_nSavedColour = m_nColour;
    m_SavedColour = m_Colour;
    m_nColour = Colour.GetD3dColor();
    m_Colour = Colour;
}

void CD3dFont::ResetColor()
{
    m_nColour = m_nSavedColour;
    m_Colour = m_SavedColour;
}

void CD3dFont::ReportMissingFont()
{
    if (!m_bReportedMissing)
    {
        m_bReportedMissing = true;
        SystemFontErrorLog() << "Font " << m_Name << " has "
                             << (m_pFont == nullptr ? "no font engine object" : "no shared sprite")
                             << "; its text is not drawn.";
    }
}

CVector2<int> CD3dFont::RenderToScreen(CString const& Text, FontFormatting eFormat, EGuiOrientation eOrientation,
                                       CRect<int> Box, CVector2<int> Border, CVector2<int>& ParentSize)
{
    CPoint<int> const Resolution = m_pGraphics->GetResolution();
    if (ParentSize.x == 0 && ParentSize.y == 0)
    {
        ParentSize = CVector2<int>(Resolution.x, Resolution.y);
    }
    if (m_pFont == nullptr || _pGlobalSprite == nullptr || m_pDevice == nullptr)
    {
        ReportMissingFont();
        return CVector2<int>(0, 0);
    }
    D3DMATRIX World{};
    m_pDevice->GetTransform(D3DTS_WORLD, &World);
    int32_t const x = Box.GetLeft() + static_cast<int32_t>(World._41);
    int32_t const y = Box.GetTop() - static_cast<int32_t>(World._42);
    RECT Rectangle{};
    if (Box.GetWidth() == 0)
    {
        Rectangle = RECT{0, 0, Resolution.x, ParentSize.y};
    }
    else
    {
        CVector2<int> const Offset = SystemOrientationOffset(eOrientation, ParentSize);
        Rectangle = RECT{x + Border.x + Offset.x, y + Border.y + Offset.y, x + Box.GetWidth() - Border.x + Offset.x,
                         y + Box.GetHeight() - Border.y + Offset.y};
    }
    uint32_t nFlags = FontEngineFlags::WORDBREAK | FontEngineFlags::NOCLIP;
    if (eFormat == FONT_RIGHT)
    {
        nFlags |= FontEngineFlags::RIGHT;
    }
    else if (eFormat == FONT_CENTRE)
    {
        nFlags |= FontEngineFlags::CENTER | (eOrientation == CENTER ? FontEngineFlags::VCENTER : 0);
    }
    _pGlobalSprite->Begin(D3DXSPRITE_ALPHABLEND | SPRITE_SORT_TEXTURE);
    Draw(Text, Rectangle, nFlags, m_nColour);
    _pGlobalSprite->End();
    return CVector2<int>(0, 0);
}

void CD3dFont::DrawBackground(IDirect3DTexture9* pBackground, CVector2<int> const& TextureSize,
                              CVector2<int> const& Box, CVector2<unsigned int> const& Border, bool bTiled)
{
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pDevice->SetTexture(0, pBackground);
    m_pDevice->SetFVF(STexturedVertex::fvf);
    // The projection puts the origin at the texture's centre, y up.
    float const fLeft = -static_cast<float>(TextureSize.x) / 2.0f;
    float const fTop = static_cast<float>(TextureSize.y) / 2.0f;
    if (!bTiled)
    {
        STexturedVertex const Quad[4] = {{fLeft, fTop - static_cast<float>(TextureSize.y), 0.5f, 0.0f, 1.0f},
                                         {fLeft, fTop, 0.5f, 0.0f, 0.0f},
                                         {-fLeft, fTop - static_cast<float>(TextureSize.y), 0.5f, 1.0f, 1.0f},
                                         {-fLeft, fTop, 0.5f, 1.0f, 0.0f}};
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Quad, sizeof(STexturedVertex));
    }
    else
    {
        D3DSURFACE_DESC Description{};
        pBackground->GetLevelDesc(0, &Description);
        auto const fWidth = static_cast<float>(std::max<uint32_t>(Description.Width, 1));
        auto const fHeight = static_cast<float>(std::max<uint32_t>(Description.Height, 1));
        auto const bx = static_cast<float>(Border.x);
        auto const by = static_cast<float>(Border.y);
        float const Xs[4] = {fLeft, fLeft + bx, fLeft + static_cast<float>(Box.x) - bx, fLeft + static_cast<float>(Box.x)};
        float const Ys[4] = {fTop, fTop - by, fTop - static_cast<float>(Box.y) + by, fTop - static_cast<float>(Box.y)};
        float const Us[4] = {0.0f, bx / fWidth, 1.0f - bx / fWidth, 1.0f};
        float const Vs[4] = {0.0f, by / fHeight, 1.0f - by / fHeight, 1.0f};
        for (int32_t row = 0; row < 3; ++row)
        {
            for (int32_t column = 0; column < 3; ++column)
            {
                STexturedVertex const Cell[4] = {
                    {Xs[column], Ys[row + 1], 0.5f, Us[column], Vs[row + 1]},
                    {Xs[column], Ys[row], 0.5f, Us[column], Vs[row]},
                    {Xs[column + 1], Ys[row + 1], 0.5f, Us[column + 1], Vs[row + 1]},
                    {Xs[column + 1], Ys[row], 0.5f, Us[column + 1], Vs[row]}};
                m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Cell, sizeof(STexturedVertex));
            }
        }
    }
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

IDirect3DTexture9* CD3dFont::RenderToTexture(IDirect3DTexture9* pTexture, CVector2<int>& TextureSize,
                                             CVector2<int>& Size, CString const& Text,
                                             IDirect3DTexture9* pBackground, unsigned int nMaxWidth,
                                             unsigned int nMaxHeight, CVector2<unsigned int> const& Border,
                                             FontFormatting eFormat, bool bFixedSize, unsigned int nFrames,
                                             bool bTiled)
{
    if (m_pDevice == nullptr)
    {
        return pTexture;
    }
    auto const bx = static_cast<int32_t>(Border.x);
    auto const by = static_cast<int32_t>(Border.y);
    auto nHeight = static_cast<int32_t>(nMaxHeight);
    bool bWrap = false;
    uint32_t nFlags = 0;
    if (nMaxWidth == 0)
    {
        nMaxWidth = Border.x + 1;
        if (nMaxHeight == 0)
        {
            nHeight = by + 1;
            nFlags = FontEngineFlags::WORDBREAK | FontEngineFlags::NOCLIP;
        }
        if (bFixedSize)
        {
            nFlags = FontEngineFlags::WORDBREAK | FontEngineFlags::NOCLIP;
        }
    }
    else
    {
        bWrap = true;
        nFlags = FontEngineFlags::WORDBREAK | FontEngineFlags::NOCLIP;
        if (nMaxHeight != 0)
        {
            bFixedSize = true;
        }
        else
        {
            nHeight = by + 1;
        }
    }
    if (!bTiled)
    {
        nFlags = FontEngineFlags::CENTER | FontEngineFlags::VCENTER | FontEngineFlags::WORDBREAK |
                 FontEngineFlags::NOCLIP;
    }
    nFlags &= ~(FontEngineFlags::CENTER | FontEngineFlags::RIGHT);
    nFlags |= eFormat == FONT_RIGHT ? FontEngineFlags::RIGHT : eFormat == FONT_CENTRE ? FontEngineFlags::CENTER : 0;

    CString Shown = Text;
    if ((nFlags & FontEngineFlags::WORDBREAK) != 0 && bWrap)
    {
        CClipboard Clipboard;
        CTextBuffer Buffer(Clipboard, this);
        Buffer.SetPixelSize(static_cast<int>(nMaxWidth) - 3 * bx, WRAP_HEIGHT);
        Shown = Buffer.GetWrappedString(Text);
    }
    auto const nWidth = static_cast<int32_t>(nMaxWidth);
    RECT Rectangle{bx, by, nWidth - bx, nHeight - by};
    if (!Shown.IsEmpty())
    {
        RECT const Measured = Measure(Shown, Rectangle, nFlags);
        if (bFixedSize)
        {
            LONG nBottom = std::max<LONG>(nHeight - by, by + Measured.bottom);
            LONG nTop = Measured.top < by ? Measured.top - by : by;
            if (nTop < 0)
            {
                nBottom += -nTop;
                nTop = by;
            }
            Size = CVector2<int>(nWidth - bx, static_cast<int>(nBottom));
            Rectangle = RECT{bx, nTop, Size.x - bx, Size.y - by};
        }
        else
        {
            Size = CVector2<int>(static_cast<int>(Measured.right) + 2 * bx, static_cast<int>(Measured.bottom) + 2 * by);
            Rectangle = RECT{bx, by, Size.x, Size.y};
        }
    }
    else if (bFixedSize)
    {
        Size = CVector2<int>(nWidth - bx, nHeight - by);
        Rectangle = RECT{bx, by, Size.x - bx, Size.y - by};
    }
    else
    {
        Size = CVector2<int>(nWidth + bx, nHeight + by);
        Rectangle = RECT{bx, by, Size.x, Size.y};
    }
    uint32_t const nFrameCount = std::max(nFrames, 1u);
    TextureSize = CVector2<int>(static_cast<int>(Pow2Ceiling(static_cast<uint32_t>(std::max(Size.x, 1)))),
                                static_cast<int>(Pow2Ceiling(static_cast<uint32_t>(std::max(Size.y, 1)))));
    if (pBackground != nullptr && bTiled)
    {
        TextureSize.x = static_cast<int>(Pow2Ceiling(nFrameCount * static_cast<uint32_t>(std::max(Size.x, 1))));
    }
    if (pTexture != nullptr)
    {
        D3DSURFACE_DESC Description{};
        pTexture->GetLevelDesc(0, &Description);
        if (static_cast<int>(Description.Width) != TextureSize.x || static_cast<int>(Description.Height) != TextureSize.y)
        {
            ReleaseInterface(pTexture);
        }
    }
    if (pTexture == nullptr &&
        FAILED(D3DXCreateTexture(m_pDevice, static_cast<UINT>(TextureSize.x), static_cast<UINT>(TextureSize.y), 1,
                                 D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTexture)))
    {
        return nullptr;
    }
    IDirect3DSurface9* pSurface = nullptr;
    IDirect3DSurface9* pOldTarget = nullptr;
    IDirect3DSurface9* pOldDepth = nullptr;
    pTexture->GetSurfaceLevel(0, &pSurface);
    m_pDevice->GetRenderTarget(0, &pOldTarget);
    m_pDevice->GetDepthStencilSurface(&pOldDepth);
    m_pDevice->SetDepthStencilSurface(nullptr);
    m_pDevice->SetRenderTarget(0, pSurface);
    if (pBackground != nullptr)
    {
        m_pDevice->BeginScene();
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        D3DXMATRIX Identity;
        D3DXMatrixIdentity(&Identity);
        D3DXMATRIX Projection;
        D3DXMatrixOrthoLH(&Projection, static_cast<float>(TextureSize.x), static_cast<float>(TextureSize.y), 0.0f, 1.0f);
        m_pDevice->SetTransform(D3DTS_WORLD, &Identity);
        m_pDevice->SetTransform(D3DTS_VIEW, &Identity);
        m_pDevice->SetTransform(D3DTS_PROJECTION, &Projection);
        DrawBackground(pBackground, TextureSize, Size, Border, bTiled);
        if (m_pFont != nullptr)
        {
            for (uint32_t nFrame = 0; nFrame < nFrameCount; ++nFrame)
            {
                RECT Frame{Rectangle.left + static_cast<LONG>(nFrame * nMaxWidth), Rectangle.top,
                           Rectangle.right + static_cast<LONG>(nFrame * nMaxWidth), Rectangle.bottom};
                Draw(Text, Frame, nFlags, m_nColour);
            }
        }
        m_pDevice->EndScene();
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    else if (SUCCEEDED(m_pDevice->BeginScene()))
    {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, TEXTURE_CLEAR, 1.0f, 0);
        if (!Shown.IsEmpty() && m_pFont != nullptr)
        {
            Draw(Shown, Rectangle, nFlags, m_nColour);
        }
        m_pDevice->EndScene();
    }
    m_pDevice->SetRenderTarget(0, pOldTarget);
    m_pDevice->SetDepthStencilSurface(pOldDepth);
    ReleaseInterface(pSurface);
    ReleaseInterface(pOldTarget);
    ReleaseInterface(pOldDepth);
    return pTexture;
}

void CD3dFont::OnLostDevice()
{
    if (m_pFont != nullptr)
    {
        m_pFont->OnLostDevice();
    }
    if (m_pSprite != nullptr)
    {
        m_pSprite->OnLostDevice();
    }
}

void CD3dFont::OnResetDevice()
{
    if (m_pFont != nullptr)
    {
        m_pFont->OnResetDevice();
    }
    if (m_pSprite != nullptr)
    {
        m_pSprite->OnResetDevice();
    }
}
