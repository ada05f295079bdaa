// CD3dFont: creating the font engine's font, measuring through it, and drawing text to the screen and into textures.
#include "graphics/text/systemfont.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/mathfunctions.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/text/clipboard.h"
#include "engine/text/textbuffer.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/releaseinterface.h"
#include "graphics/text/bitmapfont.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/device.h"
#include "shell/d3dx/d3dx9.h"

// Created by the first font that gets a device and shared by every later font. Only that font's
// own m_pSprite points at it, and its destructor clears this pointer.
ID3DXSprite* CD3dFont::_pGlobalSprite = nullptr;
// Counts every call to Draw, coloured or plain. Nothing in this file resets it.
int32_t CD3dFont::_nDrawnTexts = 0;

namespace
{
constexpr uint32_t FONT_WEIGHT = 500;
constexpr uint8_t OUTPUT_PRECISION = 7;
constexpr uint8_t FONT_QUALITY = 4;
constexpr uint32_t SPRITE_SORT_TEXTURE = 0x80;
// Corner of the starting box for every measurement. The font engine's rectangle calculation grows
// the box to fit the text, so the start size only needs to be small and fixed.
constexpr LONG MEASURE_START = 10;
// Room below the box that a wrapped text may take while it is measured.
constexpr LONG MEASURE_SLACK = 50;
// Pixel height given to the text buffer when RenderToTexture wraps a text. Only the width limits
// where lines break.
constexpr int32_t WRAP_HEIGHT = 2000;
// The letter used to probe widths in GetWidthOfString and line height in LineSpacing.
char const* const WIDTH_PROBE = "d";
char const* const FONT_ELLIPSIS = "...";

// Each call opens a new log stream tagged with this file and the error key.
CLogStream SystemFontErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

constexpr char COLOUR_CODE = static_cast<char>(0xA7);
// Wide enough for any run: the font engine does not clip it.
constexpr LONG RUN_WIDTH = 16384;

// The text without its colour codes (each the byte 0xA7 and the code after it).
std::string WithoutColourCodes(std::string_view Text)
{
    // Reserving the input size is enough, because the output is never longer than the input.
    std::string Plain;
    Plain.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i)
    {
        if (Text[i] == COLOUR_CODE)
        {
            // Skips the code byte after the marker. A marker at the very end pushes i past the
            // size, and the loop ends.
            ++i;
            continue;
        }
        Plain += Text[i];
    }
    return Plain;
}

// One line of a coloured text: its runs of one colour and their colours.
struct SColouredLine
{
    // Runs and Colours run in parallel, one colour per run. Plain holds the whole line without
    // codes and is used to measure and align it.
    std::vector<std::string> Runs;
    std::vector<uint32_t> Colours;
    std::string Plain;
};

// Position followed by texture coordinates. DrawBackground passes fvf to SetFVF so the device
// reads vertices in this layout.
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

// Only the device and the graphics object are taken here. If the device is null, InitPostRead
// makes no font and no sprite.
CD3dFont::CD3dFont(CGraphicsObject& Graphics) : m_pDevice(Graphics.GetDevice()), m_pGraphics(&Graphics) {}

CD3dFont::~CD3dFont()
{
    // The sprite is released only by the font that created it. The shared pointer is cleared then,
    // so no other font draws with a released sprite.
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
        // Base 0 accepts decimal, a 0x hex prefix or a leading-zero octal text. Unparsable text
        // gives 0. The packed and unpacked colours are set together so they stay in step.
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
    // Zero-initialised, so the face name copied below always keeps its terminator, even when the
    // name is cut to fit.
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
    // A failed creation leaves m_pFont null. Measure then returns empty boxes, and RenderToScreen
    // reports the font instead of drawing.
    if (m_pDevice == nullptr || FAILED(D3DXCreateFontIndirectA(m_pDevice, &Description, &m_pFont)))
    {
        m_pFont = nullptr;
        SystemFontErrorLog() << "Font " << m_Name << ": the face \"" << m_FaceName
                             << "\" cannot be made; the font measures nothing and draws nothing.";
    }
    // Only the first font that succeeds makes the sprite. Later fonts find _pGlobalSprite set and
    // keep m_pSprite null.
    if (_pGlobalSprite == nullptr && m_pDevice != nullptr && SUCCEEDED(D3DXCreateSprite(m_pDevice, &m_pSprite)))
    {
        _pGlobalSprite = m_pSprite;
    }
}

// The box is passed by value. Measuring overwrites it with the extent the text takes from its top
// left. Without a font, the box shrinks to zero size at its top left.
RECT CD3dFont::Measure(CString const& Text, RECT Rectangle, uint32_t nFlags) const
{
    if (m_pFont != nullptr)
    {
        // Colour codes take no room.
        std::string const Plain = WithoutColourCodes(std::string_view(Text.GetCharPtr(), static_cast<size_t>(Text.GetSize())));
        m_pFont->DrawTextA(nullptr, Plain.c_str(), -1, &Rectangle, nFlags | FontEngineFlags::CALCRECT, 0);
    }
    else
    {
        Rectangle = RECT{Rectangle.left, Rectangle.top, Rectangle.left, Rectangle.top};
    }
    return Rectangle;
}

int32_t CD3dFont::Draw(CString const& Text, RECT& Rectangle, uint32_t nFlags, uint32_t nColour)
{
    // Counted before the colour check, so coloured texts count once each, however many runs they
    // draw.
    ++_nDrawnTexts;
    std::string_view const View(Text.GetCharPtr(), static_cast<size_t>(Text.GetSize()));
    if (View.find(COLOUR_CODE) != std::string_view::npos)
    {
        // Coloured text returns 0 instead of the height the font engine would give.
        DrawColoured(View, Rectangle, nFlags, nColour);
        return 0;
    }
    return m_pFont->DrawTextA(_pGlobalSprite, Text.GetCharPtr(), -1, &Rectangle, nFlags, nColour);
}

// Two lines measured together, minus one line, gives the step from one baseline to the next,
// including any gap between lines. For example, a 14-pixel line measuring 30 pixels as two lines
// gives a spacing of 16.
int32_t CD3dFont::LineSpacing() const
{
    RECT const Start{0, 0, MEASURE_START, MEASURE_START};
    RECT const Two = Measure(CString("d\nd"), Start, 0);
    RECT const One = Measure(CString(WIDTH_PROBE), Start, 0);
    return static_cast<int32_t>((Two.bottom - Two.top) - (One.bottom - One.top));
}

void CD3dFont::DrawColoured(std::string_view Text, RECT const& Rectangle, uint32_t nFlags, uint32_t nColour)
{
    // Words go onto lines as the font engine would break them; each run keeps the colour its code chose.
    bool const bWrap = (nFlags & FontEngineFlags::WORDBREAK) != 0 && (nFlags & FontEngineFlags::SINGLELINE) == 0;
    // The box width is the wrap limit. Only the left and right edges matter here, and vertical
    // placement uses the top and bottom below.
    auto const nAvailable = static_cast<int32_t>(Rectangle.right - Rectangle.left);
    std::vector<SColouredLine> Lines(1);
    uint32_t nCurrent = nColour;
    auto const Append = [&](std::string const& Piece)
    {
        SColouredLine& Line = Lines.back();
        // Neighbouring pieces of the same colour merge into one run. A new run starts only when
        // the colour changes or the line is new.
        if (Line.Colours.empty() || Line.Colours.back() != nCurrent)
        {
            Line.Runs.emplace_back();
            Line.Colours.push_back(nCurrent);
        }
        Line.Runs.back() += Piece;
        Line.Plain += Piece;
    };
    size_t i = 0;
    while (i < Text.size())
    {
        if (Text[i] == COLOUR_CODE)
        {
            CColor Colour;
            // An unknown code, or a marker at the end, leaves the colour unchanged. Both bytes are
            // still skipped.
            if (i + 1 < Text.size() && CBitmapFont::FindColorCode(Text[i + 1], Colour))
            {
                nCurrent = Colour.GetD3dColor();
            }
            i += 2;
            continue;
        }
        if (IsTextLineEnd(static_cast<unsigned char>(Text[i])))
        {
            // Each line end starts a new line, so two line ends in a row leave an empty line that
            // still takes one line of spacing.
            Lines.emplace_back();
            ++i;
            continue;
        }
        // The next word with the blanks after it, up to a code or a line end.
        size_t nEnd = i;
        while (nEnd < Text.size() && Text[nEnd] != ' ' && Text[nEnd] != COLOUR_CODE &&
               !IsTextLineEnd(static_cast<unsigned char>(Text[nEnd])))
        {
            ++nEnd;
        }
        while (nEnd < Text.size() && Text[nEnd] == ' ')
        {
            ++nEnd;
        }
        // The word keeps its trailing blanks. They are drawn inside the run but trimmed off before
        // the width is tested and before the line is aligned.
        std::string const Word(Text.substr(i, nEnd - i));
        std::string const Trimmed = Word.substr(0, Word.find_last_not_of(' ') + 1);
        // A word cut by a colour code continues the previous piece. It is never moved to a new
        // line on its own, so a line breaks only between words.
        bool const bStartsWord = Lines.back().Plain.empty() || Lines.back().Plain.back() == ' ';
        // An empty line never breaks, so a word wider than the box stays on its own line and
        // overflows instead of being split.
        if (bWrap && bStartsWord && !Lines.back().Plain.empty() &&
            GetWidthOfString(CString((Lines.back().Plain + Trimmed).c_str())) > nAvailable)
        {
            Lines.emplace_back();
        }
        Append(Word);
        i = nEnd;
    }
    int32_t const nSpacing = LineSpacing();
    auto const nTotal = static_cast<int32_t>(Lines.size()) * nSpacing;
    LONG y = Rectangle.top;
    if ((nFlags & FontEngineFlags::VCENTER) != 0)
    {
        // Centres the whole block of lines. For example, a box from 0 to 100 with three lines
        // spaced 20 gives a total of 60, so the first line starts at y 50 - 30 = 20.
        y = (Rectangle.top + Rectangle.bottom) / 2 - nTotal / 2;
    }
    for (SColouredLine const& Line : Lines)
    {
        // Aligns on the line without trailing blanks, so a blank left at a wrap does not push
        // right or centred lines to the left.
        std::string const Shown = Line.Plain.substr(0, Line.Plain.find_last_not_of(' ') + 1);
        int32_t const nWidth = GetWidthOfString(CString(Shown.c_str()));
        LONG x = Rectangle.left;
        if ((nFlags & FontEngineFlags::RIGHT) != 0)
        {
            x = Rectangle.right - nWidth;
        }
        else if ((nFlags & FontEngineFlags::CENTER) != 0)
        {
            x = (Rectangle.left + Rectangle.right) / 2 - nWidth / 2;
        }
        std::string Before;
        for (size_t nRun = 0; nRun < Line.Runs.size(); ++nRun)
        {
            // The font engine drops a line's leading blanks: they move to the run's position instead.
            std::string const& Piece = Line.Runs[nRun];
            // Before keeps all text drawn so far on the line, blanks included. Each run starts at
            // the width of that prefix from the line's start x.
            size_t const nLeading = std::min(Piece.find_first_not_of(' '), Piece.size());
            Before += Piece.substr(0, nLeading);
            // The run box is RUN_WIDTH wide and one line spacing high. The single-line and no-clip
            // flags keep the font engine from wrapping the run again.
            RECT Run{x + GetWidthOfString(CString(Before.c_str())), y, x + RUN_WIDTH, y + nSpacing};
            m_pFont->DrawTextA(_pGlobalSprite, Piece.c_str() + nLeading, -1, &Run,
                               FontEngineFlags::SINGLELINE | FontEngineFlags::NOCLIP, Line.Colours[nRun]);
            Before += Piece.substr(nLeading);
        }
        y += nSpacing;
    }
}

int32_t CD3dFont::GetWidthOfString(CString const& Text) const
{
    // An empty text or a missing font measures 0 without calling the font engine.
    if (Text.IsEmpty() || m_pFont == nullptr)
    {
        return 0;
    }
    RECT const Start{0, 0, MEASURE_START, MEASURE_START};
    // The width of the probe letter is measured once and cached. A negative value means it has not
    // been measured yet.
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
    // Measures as a single line, so the result is one line's height. There is no font check here
    // because Measure already returns an empty box without one.
    RECT const Measured = Measure(Text, RECT{0, 0, MEASURE_START, MEASURE_START}, FontEngineFlags::SINGLELINE);
    return static_cast<int32_t>(Measured.bottom - Measured.top);
}

void CD3dFont::GetActualRequiredSize(CString const& Text, int nMaxWidth, int nMaxHeight,
                                     CVector2<unsigned int> const& Border, CVector2<short>& Size)
{
    // An empty text leaves Size as the caller set it.
    if (Text.IsEmpty())
    {
        return;
    }
    auto const bx = static_cast<LONG>(Border.x);
    auto const by = static_cast<LONG>(Border.y);
    // The right edge is the coordinate nMaxWidth - 2 * bx, so the usable width is nMaxWidth - 3 *
    // bx. For example, a width of 200 with a border of 5 gives left 5, right 190, width 185.
    // MEASURE_SLACK lets a wrapped text grow past the bottom while it is measured.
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
    // A text that ends at or above the limit is left alone, and Fitted is not written. Callers see
    // no change for texts that already fit.
    if (Measure(Text, Box, nFlags).bottom <= nLimit)
    {
        return;
    }
    // Shortens one character at a time, starting two below the full size, and appends the
    // ellipsis. For "abcdef" it tries "abcd...", then "abc...", then "ab...". If none fit, Fitted
    // keeps its old value.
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
    // Only one level is saved. A second SetColor before ResetColor overwrites the saved colour, so
    // ResetColor returns to the first override, not to the font's own colour.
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
    // Logs once per font. If the font engine object is missing, that is reported even when the
    // sprite is missing too.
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
    // A zero parent size is written back to the caller as the screen resolution, so later calls
    // with the same vector skip this step.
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
    // Adds the translation of the current world transform. The y translation is subtracted, which
    // turns a world y that grows upward into screen pixels that grow downward.
    int32_t const x = Box.GetLeft() + static_cast<int32_t>(World._41);
    int32_t const y = Box.GetTop() - static_cast<int32_t>(World._42);
    RECT Rectangle{};
    // A box of zero width draws across the full screen width and down to the parent's height, with
    // no border or orientation offset.
    if (Box.GetWidth() == 0)
    {
        Rectangle = RECT{0, 0, Resolution.x, ParentSize.y};
    }
    else
    {
        CVector2<int> const Offset = OrientationOffset(eOrientation, ParentSize);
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
        // Vertical centring is added only for centred text with centre orientation. Every other
        // case draws from the box top.
        nFlags |= FontEngineFlags::CENTER | (eOrientation == CENTER ? FontEngineFlags::VCENTER : 0);
    }
    // The text is drawn between Begin and End of the shared sprite so all its characters go out in
    // one batch.
    _pGlobalSprite->Begin(D3DXSPRITE_ALPHABLEND | SPRITE_SORT_TEXTURE);
    Draw(Text, Rectangle, nFlags, m_nColour);
    _pGlobalSprite->End();
    // Returns (0, 0) on every path.
    return CVector2<int>(0, 0);
}

void CD3dFont::DrawBackground(IDirect3DTexture9* pBackground, CVector2<int> const& TextureSize,
                              CVector2<int> const& Box, CVector2<unsigned int> const& Border, bool bTiled)
{
    // Source ONE and destination ZERO copy the background texels into the target, alpha included,
    // instead of blending them over it.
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
        // One quad covering the whole texture with texture coordinates 0 to 1, given as a strip:
        // bottom left, top left, bottom right, top right.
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
        // Clamped to at least 1 so the border-to-texture-coordinate ratios below never divide by
        // zero.
        auto const fWidth = static_cast<float>(std::max<uint32_t>(Description.Width, 1));
        auto const fHeight = static_cast<float>(std::max<uint32_t>(Description.Height, 1));
        auto const bx = static_cast<float>(Border.x);
        auto const by = static_cast<float>(Border.y);
        // Splits the box into a 3 by 3 grid, so the corners keep their texel size while the edges
        // and centre stretch. For example, a border of 4 on a 64-pixel-wide background gives
        // texture coordinates of 0, 0.0625, 0.9375 and 1.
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
    // Unbinds the background and returns to source-alpha blending for the text drawn next. Alpha
    // blending stays enabled.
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
    // With no maximum width, the box starts at border + 1 and never wraps. The texture then takes
    // the measured size unless bFixedSize is set.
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
        // A width together with a height fixes the texture to that box. A width alone lets the
        // height follow the wrapped text.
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
        // Without tiling, these flags replace the earlier choice. The next two lines then swap the
        // horizontal alignment for eFormat, while vertical centring stays.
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
        // Wraps with the text buffer using the same width Measure would allow, nMaxWidth - 3 * bx.
        // The result is drawn only in the path without a background.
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
            // The fixed height is the box, or more if the text runs past its bottom. If the text
            // starts above the border, as centred text taller than the box can, the overflow moves
            // the top back to the border and adds the same amount to the bottom. For example, with
            // by 2 and a measured top of -10, nTop becomes -12, the bottom grows by 12, and nTop
            // is set to 2.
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
            // A free size is the measured extent plus the border on both sides.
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
    // Each side is rounded up to a power of two. For example, a size of 130 x 20 gives a 256 x 32
    // texture.
    TextureSize = CVector2<int>(static_cast<int>(Pow2Ceiling(static_cast<uint32_t>(std::max(Size.x, 1)))),
                                static_cast<int>(Pow2Ceiling(static_cast<uint32_t>(std::max(Size.y, 1)))));
    if (pBackground != nullptr && bTiled)
    {
        // A tiled background with frames lays them side by side, so the width covers all frames
        // before rounding.
        TextureSize.x = static_cast<int>(Pow2Ceiling(nFrameCount * static_cast<uint32_t>(std::max(Size.x, 1))));
    }
    if (pTexture != nullptr)
    {
        D3DSURFACE_DESC Description{};
        pTexture->GetLevelDesc(0, &Description);
        // A texture is reused only at exactly the needed size. Otherwise it is released here and a
        // new one is made below.
        if (static_cast<int>(Description.Width) != TextureSize.x || static_cast<int>(Description.Height) != TextureSize.y)
        {
            ReleaseInterface(pTexture);
        }
    }
    if (pTexture == nullptr &&
        FAILED(D3DXCreateTexture(m_pDevice, static_cast<UINT>(TextureSize.x), static_cast<UINT>(TextureSize.y), 1,
                                 D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTexture)))
    {
        // Returns null when creation fails. A mismatched texture passed in has already been
        // released at this point.
        return nullptr;
    }
    IDirect3DSurface9* pSurface = nullptr;
    IDirect3DSurface9* pOldTarget = nullptr;
    IDirect3DSurface9* pOldDepth = nullptr;
    pTexture->GetSurfaceLevel(0, &pSurface);
    m_pDevice->GetRenderTarget(0, &pOldTarget);
    m_pDevice->GetDepthStencilSurface(&pOldDepth);
    // The depth buffer is detached because it may not match the texture's size. It is restored
    // after drawing.
    m_pDevice->SetDepthStencilSurface(nullptr);
    m_pDevice->SetRenderTarget(0, pSurface);
    if (pBackground != nullptr)
    {
        m_pDevice->BeginScene();
        // Cleared to fully transparent before the background is copied in.
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        D3DXMATRIX Identity;
        D3DXMatrixIdentity(&Identity);
        D3DXMATRIX Projection;
        // An orthographic projection one unit per texel, which DrawBackground's centred
        // coordinates rely on.
        D3DXMatrixOrthoLH(&Projection, static_cast<float>(TextureSize.x), static_cast<float>(TextureSize.y), 0.0f, 1.0f);
        m_pDevice->SetTransform(D3DTS_WORLD, &Identity);
        m_pDevice->SetTransform(D3DTS_VIEW, &Identity);
        m_pDevice->SetTransform(D3DTS_PROJECTION, &Projection);
        DrawBackground(pBackground, TextureSize, Size, Border, bTiled);
        if (m_pFont != nullptr)
        {
            for (uint32_t nFrame = 0; nFrame < nFrameCount; ++nFrame)
            {
                // Each frame's text is shifted right by nMaxWidth times the frame index. Here the
                // unwrapped Text is drawn, not Shown.
                RECT Frame{Rectangle.left + static_cast<LONG>(nFrame * nMaxWidth), Rectangle.top,
                           Rectangle.right + static_cast<LONG>(nFrame * nMaxWidth), Rectangle.bottom};
                Draw(Text, Frame, nFlags, m_nColour);
            }
        }
        m_pDevice->EndScene();
        // Restores modulating texture stages after DrawBackground set them to copy the texture
        // only.
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    else if (SUCCEEDED(m_pDevice->BeginScene()))
    {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, TEXT_TEXTURE_CLEAR, 1.0f, 0);
        if (!Shown.IsEmpty() && m_pFont != nullptr)
        {
            Draw(Shown, Rectangle, nFlags, m_nColour);
        }
        m_pDevice->EndScene();
    }
    // The old target and depth surface go back even when nothing was drawn. The Get calls each
    // added a reference, and those are released here.
    m_pDevice->SetRenderTarget(0, pOldTarget);
    m_pDevice->SetDepthStencilSurface(pOldDepth);
    ReleaseInterface(pSurface);
    ReleaseInterface(pOldTarget);
    ReleaseInterface(pOldDepth);
    return pTexture;
}

void CD3dFont::OnLostDevice()
{
    // Forwards the lost device to the font and to the sprite only if this font owns it. The shared
    // sprite is therefore reset through its owner alone.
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
    // Mirrors OnLostDevice, so each object released for a lost device is reset here.
    if (m_pFont != nullptr)
    {
        m_pFont->OnResetDevice();
    }
    if (m_pSprite != nullptr)
    {
        m_pSprite->OnResetDevice();
    }
}
