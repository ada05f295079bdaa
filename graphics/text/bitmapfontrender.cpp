// CBitmapFont's drawing: screen text with its cache of recent texts, text into a texture, text in 3D and into a caller's vertex buffer.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/mathfunctions.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/releaseinterface.h"
#include "graphics/text/bitmapfont.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/device.h"

namespace
{
// Packed opaque white, set as the texture factor while RenderIcon draws and as the texture factor
// RenderToTexture leaves in the device when it finishes.
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
// Scale from the pen's pixel units to world units in Render3d and FillVertexBuffer, times the
// caller's fScale; with fScale 2, an advance of 10 pixels spans 10 * 0.05 * 2 = 1 unit along
// Right.
constexpr float MAP_UNITS_PER_PIXEL = 0.05f;
// Pen y, in pixel units along Up, of the top of the single line Render3d draws; glyphs hang down
// from it, so a glyph with nYOffset 2 and nHeight 12 covers y 13 down to 1.
constexpr float TEXT_3D_TOP = 15.0f;
// Extra room of the wrapped-text buffer over the input for the inserted line feeds.
constexpr size_t WRAPPED_EXTRA = 60;

// Non-owning view over the CString's bytes, valid only while Text lives; its length comes from
// GetSize rather than from a terminator.
std::string_view ViewOf(CString const& Text)
{
    return std::string_view(Text.GetCharPtr(), static_cast<size_t>(Text.GetSize()));
}

// The six corners of a glyph at the pen (y the top of the line, growing upward), as a triangle list.
template <class TVertex, class TMake>
void AppendGlyphQuad(CBitmapFont::SCharacter const& Glyph, float fPenX, float fPenY, float fTextureWidth,
                     float fTextureHeight, TMake&& Make, TVertex* pOut)
{
    // The offsets move the glyph box right by nXOffset and down by nYOffset, since y grows upward;
    // pen (100, 50), nXOffset 1, nYOffset 3 and an 8 x 12 glyph give left 101, right 109, top 47,
    // bottom 35.
    float const fLeft = fPenX + static_cast<float>(Glyph.nXOffset);
    float const fRight = fLeft + static_cast<float>(Glyph.nWidth);
    float const fTop = fPenY - static_cast<float>(Glyph.nYOffset);
    float const fBottom = fTop - static_cast<float>(Glyph.nHeight);
    // Texture coordinates are the glyph's pixel rectangle divided by the texture size; V0, the
    // rectangle's top row in the texture, pairs with fTop. For x 10 and width 8 in a 256-wide
    // texture, U runs from 10/256 to 18/256.
    float const fU0 = static_cast<float>(Glyph.x) / fTextureWidth;
    float const fU1 = static_cast<float>(Glyph.x + Glyph.nWidth) / fTextureWidth;
    float const fV0 = static_cast<float>(Glyph.y) / fTextureHeight;
    float const fV1 = static_cast<float>(Glyph.y + Glyph.nHeight) / fTextureHeight;
    // The first four vertices are bottom left, bottom right, top left and top right, which
    // RenderToTexture also reads as a two-triangle strip; the last two repeat corners to close the
    // second triangle of the list.
    pOut[0] = Make(fLeft, fBottom, fU0, fV1);
    pOut[1] = Make(fRight, fBottom, fU1, fV1);
    pOut[2] = Make(fLeft, fTop, fU0, fV0);
    pOut[3] = Make(fRight, fTop, fU1, fV0);
    pOut[4] = Make(fRight, fBottom, fU1, fV1);
    pOut[5] = Make(fLeft, fTop, fU0, fV0);
}

// Texture size used as a divisor, at least 1, so a font whose texture size is still zero gives the
// raw pixel values as coordinates instead of dividing by zero.
float TextureExtent(int32_t n)
{
    return static_cast<float>(std::max(n, 1));
}

// Key used only to rule cache entries out quickly; FindCacheEntry still compares every field and
// the text, so two texts with the same key never share vertices. All arithmetic is unsigned and
// wraps on overflow.
uint32_t ScreenTextKey(std::string_view Text, int32_t nFormat, int32_t nOrientation, CRect<int> const& Box,
                       CVector2<int> const& Border, uint32_t nColour)
{
    uint32_t h = 0;
    for (char c : Text)
    {
        // Each byte is taken as signed, so bytes from 0x80 up add a value that wraps as unsigned;
        // for "ab", h = ((0 + 97) * 61 + 98) * 61 = 366915.
        h = (h + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) * 61u;
    }
    auto const u = [](int32_t n) { return static_cast<uint32_t>(n); };
    // The layout values and the colour are folded in, so the same text in another box,
    // orientation, format, border or colour mostly lands on another key.
    return h + 3u * u(nOrientation) + 5u * u(nFormat) + 7u * u(Border.x) + 11u * u(Border.y) +
           13u * u(Box.GetLeft()) + 3u * u(Box.GetTop()) + 4911u * u(Box.GetLeft() + Box.GetWidth()) +
           31u * u(Box.GetTop() + Box.GetHeight()) + 0x9E3779B1u * nColour;
}

// The words and lines of a wrap in progress, with the buffers' limits.
struct SWrapState
{
    // Bytes of the word being built, escapes included, not yet copied to the output.
    std::string Word;
    // Pixel width of the current line so far, flags and icons included.
    int32_t nLine = 0;
    // Pixel width of the glyphs in the current word; flags and icons widen the line but are not
    // counted here.
    int32_t nWord = 0;
    // Set once MAX_LINES lines are counted; the wrap loops stop there.
    bool bFull = false;
};
} // namespace

// Copies the text into Out.Text word by word, putting a line feed before a word that makes the
// line reach the limit less the margin. A glyph of zero height ends a word and stays at its end.
// LineWidths gets one entry per counted line plus one pushed after the loop for the last line.
CBitmapFont::SWrapped CBitmapFont::WrapForScreen(std::string_view Text, int32_t nLimit, int32_t nMargin) const
{
    SWrapped Out;
    SWrapState S;
    auto AppendToWord = [&](char c)
    {
        if (static_cast<int32_t>(S.Word.size()) >= MAX_WORD)
        {
            // A word longer than its buffer goes on as a word of its own.
            Out.Text += S.Word;
            S.Word.clear();
        }
        S.Word += c;
    };
    // Records a finished line; nLines counts line breaks, so LineWidths ends with nLines + 1
    // entries once the last line is pushed.
    auto CountLine = [&](int32_t nWidth)
    {
        Out.LineWidths.push_back(nWidth);
        ++Out.nLines;
        S.bFull = Out.nLines >= MAX_LINES;
    };
    // Puts a line feed before the current word: the line just ended is the running width less the
    // word's, and the new line starts with the word's width. A line at 105 with a word of 20
    // records 85 and restarts at 20.
    auto BreakBeforeWord = [&]()
    {
        Out.Text += '\n';
        Out.Text += S.Word;
        CountLine(S.nLine - S.nWord);
        S.nLine = S.nWord;
    };
    for (size_t i = 0; i < Text.size() && !S.bFull; ++i)
    {
        auto const c = static_cast<unsigned char>(Text[i]);
        // The byte joins the word before it is classified, so escapes, bytes without a glyph and
        // line ends all reach the output in their order.
        AppendToWord(static_cast<char>(c));
        // '$' and the colour escape carry one code byte, copied along without adding width; an
        // escape at the very end stays alone.
        if (c == '$' || c == COLOUR_ESCAPE)
        {
            if (i + 1 < Text.size())
            {
                AppendToWord(Text[++i]);
            }
            continue;
        }
        // A flag escape carries a three-byte tag, fewer if the text ends first, and takes
        // FLAG_WIDTH pixels of the line.
        if (c == FLAG_ESCAPE)
        {
            for (int32_t k = 0; k < 3 && i + 1 < Text.size(); ++k)
            {
                AppendToWord(Text[++i]);
            }
            S.nLine += FLAG_WIDTH;
            continue;
        }
        if (c == ICON_ESCAPE)
        {
            S.nLine += ICON_WIDTH;
            continue;
        }
        // A byte with a glyph widens both the line and the word by its advance plus the Kerning
        // amount at position i.
        if (SCharacter const* const pGlyph = m_Characters[c].get())
        {
            int32_t const nStep = pGlyph->nXAdvance + Kerning(*pGlyph, Text, i);
            S.nLine += nStep;
            S.nWord += nStep;
            // A zero-height glyph ends the word; if the line with the margin reaches the limit,
            // the finished word moves to a new line. With limit 320 and margin 8, a line reaching
            // 312 breaks.
            if (pGlyph->nHeight == 0)
            {
                if (S.nLine + nMargin >= nLimit)
                {
                    BreakBeforeWord();
                }
                else
                {
                    Out.Text += S.Word;
                }
                Out.nWidest = std::max(Out.nWidest, S.nLine);
                S.Word.clear();
                S.nWord = 0;
            }
            else if (!Out.Text.empty() && S.nLine + nMargin >= nLimit && S.nWord > LONG_WORD)
            {
                BreakBeforeWord();
                Out.nWidest = nLimit - nMargin;
                S.Word.clear();
                S.nWord = 0;
            }
            continue;
        }
        // Reached only for bytes without a glyph; a line end closes the line at its full width and
        // keeps the byte, which RenderToScreen turns into a new line when it is '\n'.
        if (IsTextLineEnd(c))
        {
            Out.nWidest = std::max(Out.nWidest, S.nLine);
            Out.Text += S.Word;
            CountLine(S.nLine);
            S.nLine = 0;
            S.nWord = 0;
            S.Word.clear();
        }
    }
    // The last width pushed is the running line's, and the word in progress is never appended.
    if (S.bFull)
    {
        // The rest of the text is dropped.
        Out.LineWidths.push_back(S.nLine);
        return Out;
    }
    // Last word: one wider than the whole limit is appended without a break and its width taken as
    // the line's; otherwise the overflow test, strict here, decides on a break.
    if (S.nWord > nLimit)
    {
        Out.Text += S.Word;
        S.nLine = S.nWord;
    }
    else if (S.nLine + nMargin > nLimit)
    {
        BreakBeforeWord();
    }
    else
    {
        Out.Text += S.Word;
    }
    Out.nWidest = std::max(Out.nWidest, S.nLine);
    Out.LineWidths.push_back(S.nLine);
    return Out;
}

// Works like WrapForScreen, but without '$' codes and without breaking inside long words; a word
// end never breaks while the output is still empty, so a first word wider than the limit stays on
// the first line.
CBitmapFont::SWrapped CBitmapFont::WrapForTexture(std::string_view Text, int32_t nLimit, int32_t nMargin) const
{
    SWrapped Out;
    SWrapState S;
    auto AppendToWord = [&](char c)
    {
        if (static_cast<int32_t>(S.Word.size()) >= MAX_WORD)
        {
            Out.Text += S.Word;
            S.Word.clear();
        }
        S.Word += c;
    };
    auto CountLine = [&](int32_t nWidth)
    {
        Out.LineWidths.push_back(nWidth);
        ++Out.nLines;
        S.bFull = Out.nLines >= MAX_LINES;
    };
    for (size_t i = 0; i < Text.size() && !S.bFull; ++i)
    {
        auto const c = static_cast<unsigned char>(Text[i]);
        AppendToWord(static_cast<char>(c));
        if (c == COLOUR_ESCAPE)
        {
            if (i + 1 < Text.size())
            {
                AppendToWord(Text[++i]);
            }
            continue;
        }
        if (c == FLAG_ESCAPE)
        {
            for (int32_t k = 0; k < 3 && i + 1 < Text.size(); ++k)
            {
                AppendToWord(Text[++i]);
            }
            S.nLine += FLAG_WIDTH;
            continue;
        }
        if (c == ICON_ESCAPE)
        {
            S.nLine += ICON_WIDTH;
            continue;
        }
        if (SCharacter const* const pGlyph = m_Characters[c].get())
        {
            int32_t const nStep = pGlyph->nXAdvance + Kerning(*pGlyph, Text, i);
            S.nLine += nStep;
            S.nWord += nStep;
            if (pGlyph->nHeight == 0)
            {
                if (!Out.Text.empty() && S.nLine + nMargin >= nLimit)
                {
                    Out.Text += '\n';
                    Out.Text += S.Word;
                    CountLine(S.nLine - S.nWord);
                    S.nLine = S.nWord;
                }
                else
                {
                    Out.Text += S.Word;
                }
                Out.nWidest = std::max(Out.nWidest, S.nLine);
                S.Word.clear();
                S.nWord = 0;
            }
            continue;
        }
        if (IsTextLineEnd(c))
        {
            // A line end on an overflowing line breaks before its last word and so counts two
            // lines: the part before the word, then the word itself, the second only if MAX_LINES
            // is not yet reached.
            if (S.nLine + nMargin >= nLimit)
            {
                Out.Text += '\n';
                Out.Text += S.Word;
                CountLine(S.nLine - S.nWord);
                if (!S.bFull)
                {
                    CountLine(S.nWord);
                }
                // Either part can be the longer, so both are checked against the widest.
                Out.nWidest = std::max(Out.nWidest, std::max(S.nLine - S.nWord, S.nWord));
            }
            else
            {
                Out.nWidest = std::max(Out.nWidest, S.nLine);
                Out.Text += S.Word;
                CountLine(S.nLine);
            }
            S.nLine = 0;
            S.nWord = 0;
            S.Word.clear();
        }
    }
    if (S.bFull)
    {
        Out.LineWidths.push_back(S.nLine);
        return Out;
    }
    // Final word: the same break rule as at a word end, held off while the output is empty.
    if (!Out.Text.empty() && S.nLine + nMargin >= nLimit)
    {
        Out.Text += '\n';
        Out.Text += S.Word;
        CountLine(S.nLine - S.nWord);
        S.nLine = S.nWord;
    }
    else
    {
        Out.Text += S.Word;
    }
    Out.nWidest = std::max(Out.nWidest, S.nLine);
    Out.LineWidths.push_back(S.nLine);
    return Out;
}

// Linear scan of the 40 slots for a used entry that matches the key, the current colour and every
// layout value, with the text compared last; answers the slot, or -1.
int32_t CBitmapFont::FindCacheEntry(uint32_t nKey, std::string_view Text, int32_t nFormat, int32_t nOrientation,
                                    CRect<int> const& Box, CVector2<int> const& Border) const
{
    for (int32_t i = 0; i < CACHE_ENTRIES; ++i)
    {
        SCacheEntry const& Entry = m_Cache[static_cast<size_t>(i)];
        if (Entry.bUsed && Entry.nKey == nKey && Entry.nColour == m_nColour && Entry.nFormat == nFormat &&
            Entry.nOrientation == nOrientation && Entry.Box == Box && Entry.Border == Border && Entry.Text == Text)
        {
            return i;
        }
    }
    return -1;
}

// Prepares the device for glyph quads with per-vertex colour: the diffuse colour becomes the
// second colour argument and alpha comes from argument 1 alone. It also binds the font texture and
// the SVertexColor format, so it must run before any screen draw.
void CBitmapFont::BeginScreenText()
{
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    pDevice->SetTexture(0, m_pGraphics->GetTextureHandler().GetTexture(m_nTextureSlot));
    pDevice->SetFVF(SVertexColor::fvf);
}

// Puts back the two stage states BeginScreenText changed; alpha blending stays enabled.
void CBitmapFont::EndScreenText()
{
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// Replays a cached text from its vertex buffer in one draw; its vertices are not appended to
// DrawnVertices even when bKeepVertices is set.
void CBitmapFont::DrawCacheEntry(SCacheEntry const& Entry)
{
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    BeginScreenText();
    pDevice->SetStreamSource(0, Entry.pBuffer, 0, sizeof(SVertexColor));
    pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(Entry.nTriangles));
    ++_Statistics.nDrawCalls;
    EndScreenText();
}

// Draws from caller memory as a list of nVertices / 3 triangles; DrawPrimitiveUP reads the
// vertices during the call, so the caller may refill its array right after. Only a non-empty draw
// counts in nDrawCalls.
void CBitmapFont::DrawAssembled(SVertexColor const* pVertices, int32_t nVertices)
{
    if (nVertices <= 0)
    {
        return;
    }
    m_pGraphics->GetDevice()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(nVertices / 3), pVertices,
                                              sizeof(SVertexColor));
    ++_Statistics.nDrawCalls;
    if (_Statistics.bKeepVertices)
    {
        _Statistics.DrawnVertices.insert(_Statistics.DrawnVertices.end(), pVertices, pVertices + nVertices);
    }
}

// Uses the first free slot, or the last slot when all 40 are used, reusing its buffer. Callers
// store only texts that needed no flush, so at most 1158 vertices are copied into a buffer of
// MAX_VERTICES.
void CBitmapFont::StoreInCache(uint32_t nKey, std::string_view Text, int32_t nFormat, int32_t nOrientation,
                               CRect<int> const& Box, CVector2<int> const& Border, SVertexColor const* pVertices,
                               int32_t nVertices)
{
    int32_t nFree = CACHE_ENTRIES - 1;
    for (int32_t i = 0; i < CACHE_ENTRIES; ++i)
    {
        if (!m_Cache[static_cast<size_t>(i)].bUsed)
        {
            nFree = i;
            break;
        }
    }
    SCacheEntry& Entry = m_Cache[static_cast<size_t>(nFree)];
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    // Each slot's buffer lives in the default pool, is created once and kept; OnLostDevice
    // releases them and a later store creates new ones. On failure the slot stays unused and the
    // text is simply drawn uncached.
    if (Entry.pBuffer == nullptr &&
        FAILED(pDevice->CreateVertexBuffer(MAX_VERTICES * sizeof(SVertexColor), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                           SVertexColor::fvf, D3DPOOL_DEFAULT, &Entry.pBuffer, nullptr)))
    {
        Entry.pBuffer = nullptr;
        Entry.bUsed = false;
        return;
    }
    void* pLocked = nullptr;
    // The whole buffer is locked with discard, so the copy need not wait for a draw still reading
    // the old contents; a failed lock leaves the slot unused but keeps its buffer.
    if (FAILED(Entry.pBuffer->Lock(0, 0, &pLocked, D3DLOCK_DISCARD)) || pLocked == nullptr)
    {
        Entry.bUsed = false;
        return;
    }
    std::memcpy(pLocked, pVertices, static_cast<size_t>(nVertices) * sizeof(SVertexColor));
    Entry.pBuffer->Unlock();
    // The entry becomes used only after the copy succeeds, and records the colour in force now,
    // which FindCacheEntry compares against.
    Entry.bUsed = true;
    Entry.nKey = nKey;
    Entry.Text.assign(Text);
    Entry.nFormat = nFormat;
    Entry.nOrientation = nOrientation;
    Entry.Box = Box;
    Entry.Border = Border;
    Entry.nColour = m_nColour;
    Entry.nTriangles = nVertices / 3;
    ++_Statistics.nCacheStores;
}

// Draws at most MAX_SCREEN_TEXT bytes, wrapped to the box width, either by replaying a cached
// buffer or by assembling glyph quads. Answers (0, 0) on every path; ParentSize receives the
// screen size even for a blank text.
CVector2<int> CBitmapFont::RenderToScreen(CString const& Text, FontFormatting eFormat, EGuiOrientation eOrientation,
                                          CRect<int> Box, CVector2<int> Border, CVector2<int>& ParentSize)
{
    ParentSize = m_ScreenSize;
    int32_t const W = m_ScreenSize.x;
    int32_t const H = m_ScreenSize.y;
    std::string_view const Input = ViewOf(Text).substr(0, MAX_SCREEN_TEXT);
    // Texts of up to two bytes, all whitespace, draw nothing; an empty text counts as blank, since
    // all_of holds for no elements.
    bool const bBlank = Input.size() <= 2 && std::all_of(Input.begin(), Input.end(), [](char c)
                                                         { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    if (bBlank || pDevice == nullptr)
    {
        return CVector2<int>(0, 0);
    }
    // Blend factors are set before the cache lookup, so cached and freshly assembled text blend
    // alike; BeginScreenText turns blending on.
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    auto const nFormat = static_cast<int32_t>(eFormat);
    auto const nOrientation = static_cast<int32_t>(eOrientation);
    uint32_t const nKey = ScreenTextKey(Input, nFormat, nOrientation, Box, Border, m_nColour);
    int32_t const nHit = FindCacheEntry(nKey, Input, nFormat, nOrientation, Box, Border);
    if (nHit >= 0)
    {
        // A hit is swapped into slot 0, so recently drawn texts gather at the front while
        // StoreInCache overwrites the last slot when none is free.
        std::swap(m_Cache[0], m_Cache[static_cast<size_t>(nHit)]);
        ++_Statistics.nCacheHits;
        DrawCacheEntry(m_Cache[0]);
        return CVector2<int>(0, 0);
    }

    // A zero box width wraps at DEFAULT_WRAP_WIDTH, and both side borders come off the usable
    // width.
    int32_t const nLimit = Box.GetWidth() != 0 ? Box.GetWidth() : DEFAULT_WRAP_WIDTH;
    int32_t const nMargin = 2 * Border.x;
    SWrapped const Wrapped = WrapForScreen(Input, nLimit, nMargin);
    int32_t const nFirstWidth = Wrapped.LineWidths.empty() ? 0 : Wrapped.LineWidths[0];
    // nLines counts line breaks, hence the extra line: two breaks, line height 16 and border 4
    // give 3 * 16 + 8 = 56.
    int32_t const nTextHeight = (Wrapped.nLines + 1) * m_nLineHeight + 2 * Border.y;

    // The pen's start and the x the later lines refer to.
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t nBase = 0;
    // With no box width the block's top is H / 2 less half its height and the first line is
    // centred on W / 2, which later lines use as nBase.
    if (Box.GetWidth() == 0)
    {
        y0 = H / 2 - nTextHeight / 2;
        nBase = W / 2;
        x0 = W / 2 - nFirstWidth / 2;
    }
    else if (eOrientation == CENTER)
    {
        // CENTER places the top from the box's top and border only; x is set only for the centre
        // format and is 0 otherwise.
        y0 = -Box.GetTop() - Border.y;
        x0 = nBase = eFormat == FONT_CENTRE ? Box.GetLeft() + Border.x - Wrapped.nWidest / 2 : 0;
    }
    else if (eOrientation == LOWER_LEFT)
    {
        y0 = -H / 2 - Box.GetTop() - Border.y;
        x0 = nBase = -W / 2 + Box.GetLeft() + Border.x + (eFormat == FONT_CENTRE ? Box.GetWidth() / 2 : 0);
    }
    else
    {
        // The upper-left rules, measured from the orientation's corner of the screen.
        CVector2<int> const Offset = OrientationOffset(eOrientation, m_ScreenSize);
        int32_t const nLeft = -W / 2 + Offset.x + Box.GetLeft();
        y0 = H / 2 - Offset.y - Box.GetTop() - Border.y;
        if (eFormat == FONT_CENTRE)
        {
            // The widest line, halved and rounded up, is centred on the box's middle, then shifted
            // by the left border.
            x0 = nBase = nLeft + Box.GetWidth() / 2 - (Wrapped.nWidest + 1) / 2 + Border.x;
        }
        else if (eFormat == FONT_RIGHT)
        {
            // Right format ends each line at the box's right edge, with no border.
            nBase = nLeft + Box.GetWidth();
            x0 = nBase - nFirstWidth;
        }
        else
        {
            x0 = nBase = nLeft + Border.x;
        }
    }
    // Centred lines after the first are centred on the first line's midpoint rather than on nBase.
    float const fFirstCentre = static_cast<float>(x0) + static_cast<float>(nFirstWidth) / 2.0f;

    // Static, so the 1200-vertex array is not on the stack; it is refilled on each call, and
    // DrawAssembled has read it before it is reused.
    static std::array<SVertexColor, MAX_VERTICES> Vertices;
    int32_t nVertices = 0;
    // Cleared by a flush, a flag or an icon: a cache entry replays only glyph quads, and only
    // texts that fit in one buffer.
    bool bCacheable = true;
    BeginScreenText();
    uint32_t nColour = m_nColour;
    float fPenX = static_cast<float>(x0);
    float fPenY = static_cast<float>(y0);
    size_t nLine = 0;
    float const fTextureWidth = TextureExtent(m_nTextureWidth);
    float const fTextureHeight = TextureExtent(m_nTextureHeight);
    std::string_view const Out = Wrapped.Text;
    IDirect3DTexture9* const pFontTexture = m_pGraphics->GetTextureHandler().GetTexture(m_nTextureSlot);
    for (size_t i = 0; i < Out.size(); ++i)
    {
        auto const c = static_cast<unsigned char>(Out[i]);
        // A colour code changes the colour of the following glyph vertices; an unknown code keeps
        // the colour, and the code byte is skipped either way.
        if (c == COLOUR_ESCAPE)
        {
            CColor Colour;
            if (i + 1 < Out.size() && FindColorCode(Out[i + 1], Colour))
            {
                nColour = Colour.GetD3dColor();
            }
            ++i;
            continue;
        }
        if (c == FLAG_ESCAPE)
        {
            char Tag[4] = {};
            for (size_t k = 0; k < 3 && i + 1 < Out.size(); ++k)
            {
                Tag[k] = Out[++i];
            }
            // RenderFlag may change the vertex format and texture, so the font's are set again;
            // quads assembled before the flag are drawn only later, after it.
            RenderFlag(Tag, static_cast<int>(fPenX), static_cast<int>(fPenY));
            pDevice->SetFVF(SVertexColor::fvf);
            pDevice->SetTexture(0, pFontTexture);
            fPenX += FLAG_WIDTH;
            bCacheable = false;
            continue;
        }
        if (c == ICON_ESCAPE)
        {
            // The icon is drawn with an opaque white texture factor, then the factor is set to the
            // current text colour.
            pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, OPAQUE_WHITE);
            RenderIcon(0, static_cast<int>(fPenX), static_cast<int>(fPenY));
            pDevice->SetFVF(SVertexColor::fvf);
            pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, nColour);
            pDevice->SetTexture(0, pFontTexture);
            fPenX += ICON_WIDTH;
            bCacheable = false;
            continue;
        }
        // A glyph of zero height still advances the pen, but adds no quad and takes no Kerning
        // amount.
        if (SCharacter const* const pGlyph = m_Characters[c].get())
        {
            if (pGlyph->nHeight != 0)
            {
                AppendGlyphQuad(*pGlyph, fPenX, fPenY, fTextureWidth, fTextureHeight,
                                [nColour](float x, float y, float u, float v) { return SVertexColor{x, y, 1.0f, nColour, u, v}; },
                                &Vertices[static_cast<size_t>(nVertices)]);
                nVertices += 6;
                fPenX += static_cast<float>(Kerning(*pGlyph, Out, i));
                // Quads are drawn in batches once 1164 vertices, 194 glyphs, are assembled,
                // leaving room below the array's 1200; such a text is not cached.
                if (nVertices >= FLUSH_VERTICES)
                {
                    DrawAssembled(Vertices.data(), nVertices);
                    nVertices = 0;
                    bCacheable = false;
                }
            }
            fPenX += static_cast<float>(pGlyph->nXAdvance);
            continue;
        }
        // Only '\n' starts a new line here; the pen moves down one line height and x restarts by
        // format, using the next LineWidths entry, or 0 if there is none.
        if (c == '\n')
        {
            ++nLine;
            int32_t const nWidth = nLine < Wrapped.LineWidths.size() ? Wrapped.LineWidths[nLine] : 0;
            fPenY -= static_cast<float>(m_nLineHeight);
            if (eFormat == FONT_RIGHT)
            {
                fPenX = static_cast<float>(nBase - nWidth);
            }
            else if (eFormat == FONT_CENTRE)
            {
                fPenX = fFirstCentre - static_cast<float>(nWidth) / 2.0f;
            }
            else
            {
                fPenX = static_cast<float>(nBase);
            }
        }
    }
    // A cacheable text is stored before it is drawn; StoreInCache copies the vertices, so drawing
    // from the same array afterwards is unaffected.
    if (nVertices > 0)
    {
        if (bCacheable)
        {
            StoreInCache(nKey, Input, nFormat, nOrientation, Box, Border, Vertices.data(), nVertices);
        }
        DrawAssembled(Vertices.data(), nVertices);
    }
    EndScreenText();
    return CVector2<int>(0, 0);
}

// Draws the background as a 3 x 3 grid whose corner cells keep the border size while the edge and
// middle cells stretch. The grid hangs from the texture's top (y = nTextureHeight, growing upward)
// and is pulled in 2 pixels at right and bottom; a box 100 wide with border 8 gives x stops 0, 8,
// 90, 98.
void CBitmapFont::DrawTiles(IDirect3DTexture9* pBackground, int32_t nTextureHeight, CVector2<int> const& BoxSize,
                            CVector2<unsigned int> const& Border)
{
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    D3DSURFACE_DESC Description{};
    pBackground->GetLevelDesc(0, &Description);
    auto const fBackgroundWidth = static_cast<float>(Description.Width);
    auto const fBackgroundHeight = static_cast<float>(Description.Height);
    auto const fPowerWidth = static_cast<float>(Pow2Ceiling(std::max<uint32_t>(Description.Width, 1)));
    auto const fPowerHeight = static_cast<float>(Pow2Ceiling(std::max<uint32_t>(Description.Height, 1)));
    auto const bx = static_cast<float>(Border.x);
    auto const by = static_cast<float>(Border.y);
    auto const fBoxWidth = static_cast<float>(BoxSize.x);
    auto const fBoxHeight = static_cast<float>(BoxSize.y);
    auto const fTop = static_cast<float>(nTextureHeight);
    float const Xs[4] = {0.0f, bx, fBoxWidth - 2.0f - bx, fBoxWidth - 2.0f};
    float const Ys[4] = {fTop, fTop - by, fTop - fBoxHeight + 2.0f + by, fTop - fBoxHeight + 2.0f};
    // Texture coordinates follow the same stops: the border's share of the Pow2Ceiling size at
    // each side, up to Width / Pow2Ceiling(Width) at the far edge.
    float const su = fBackgroundWidth / fPowerWidth;
    float const au = bx / fPowerWidth;
    float const sv = fBackgroundHeight / fPowerHeight;
    float const av = by / fPowerHeight;
    float const Us[4] = {0.0f, au, su - au, su};
    float const Vs[4] = {0.0f, av, sv - av, sv};
    // Nine cells of two triangles each: 54 vertices and 18 triangles, matching the DrawPrimitive
    // count below.
    std::array<SVertex, 54> Cells{};
    size_t n = 0;
    for (int32_t row = 0; row < 3; ++row)
    {
        for (int32_t column = 0; column < 3; ++column)
        {
            SVertex const TopLeft{Xs[column], Ys[row], 0.5f, Us[column], Vs[row]};
            SVertex const TopRight{Xs[column + 1], Ys[row], 0.5f, Us[column + 1], Vs[row]};
            SVertex const BottomLeft{Xs[column], Ys[row + 1], 0.5f, Us[column], Vs[row + 1]};
            SVertex const BottomRight{Xs[column + 1], Ys[row + 1], 0.5f, Us[column + 1], Vs[row + 1]};
            Cells[n++] = BottomLeft;
            Cells[n++] = TopLeft;
            Cells[n++] = BottomRight;
            Cells[n++] = BottomRight;
            Cells[n++] = TopLeft;
            Cells[n++] = TopRight;
        }
    }
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    // A managed buffer is created and released on each call; if creation fails the background is
    // skipped without notice.
    if (FAILED(pDevice->CreateVertexBuffer(sizeof(Cells), D3DUSAGE_WRITEONLY, SVertex::fvf, D3DPOOL_MANAGED, &pBuffer,
                                           nullptr)))
    {
        return;
    }
    void* pLocked = nullptr;
    if (SUCCEEDED(pBuffer->Lock(0, 0, &pLocked, 0)) && pLocked != nullptr)
    {
        std::memcpy(pLocked, Cells.data(), sizeof(Cells));
        pBuffer->Unlock();
        pDevice->SetFVF(SVertex::fvf);
        pDevice->SetStreamSource(0, pBuffer, 0, sizeof(SVertex));
        pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 18);
        ++_Statistics.nDrawCalls;
    }
    ReleaseInterface(pBuffer);
}

// Renders the trimmed text, and the tiled background if given, into a render-target texture,
// reusing pTexture when its size matches. Answers that texture or nullptr; TextureSize gets the
// texture's size and Size the text box's. nFrames and bTiled are not used.
IDirect3DTexture9* CBitmapFont::RenderToTexture(IDirect3DTexture9* pTexture, CVector2<int>& TextureSize,
                                                CVector2<int>& Size, CString const& Text,
                                                IDirect3DTexture9* pBackground, unsigned int nMaxWidth,
                                                unsigned int nMaxHeight, CVector2<unsigned int> const& Border,
                                                FontFormatting eFormat, bool bFixedSize, unsigned int /*nFrames*/,
                                                bool /*bTiled*/)
{
    CString const Trimmed = Text.Trim();
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    // With nothing to draw, the caller's texture is released and nullptr answered, so the caller
    // must drop its pointer.
    if ((Trimmed.IsEmpty() && pBackground == nullptr) || pDevice == nullptr)
    {
        ReleaseInterface(pTexture);
        return nullptr;
    }
    // The box is fixed when bFixedSize is set or both limits are given; only a fixed box takes its
    // size from the limits, and only then do the centre and right formats move the pen.
    bool const bFixed = bFixedSize || (nMaxWidth != 0 && nMaxHeight != 0);
    if (nMaxWidth == 0)
    {
        nMaxWidth = DEFAULT_WRAP_WIDTH;
    }
    auto const bx = static_cast<int32_t>(Border.x);
    auto const by = static_cast<int32_t>(Border.y);
    SWrapped const Wrapped = WrapForTexture(ViewOf(Trimmed).substr(0, MAX_SCREEN_TEXT),
                                            static_cast<int32_t>(nMaxWidth), 2 * bx);
    int32_t const nTextHeight = (Wrapped.nLines + 1) * m_nLineHeight;
    CVector2<int> Box;
    if (bFixed)
    {
        Box.x = static_cast<int32_t>(nMaxWidth);
        Box.y = nMaxHeight != 0 ? static_cast<int32_t>(nMaxHeight) : nTextHeight + 2 * by;
        // Size drops one border from each limit that was given; without a height limit it equals
        // the box height.
        Size = CVector2<int>(Box.x - bx, nMaxHeight != 0 ? static_cast<int32_t>(nMaxHeight) - by : Box.y);
    }
    else
    {
        // An unfixed box fits the text: the widest line plus both borders wide, line count plus
        // one lines plus both borders high.
        Box = CVector2<int>(Wrapped.nWidest + 2 * bx, nTextHeight + 2 * by);
        Size = Box;
    }
    // Both sides are rounded with Pow2Ceiling from a box of at least 1 x 1; the box is drawn at
    // the texture's top left.
    TextureSize = CVector2<int>(static_cast<int>(Pow2Ceiling(static_cast<uint32_t>(std::max(Box.x, 1)))),
                                static_cast<int>(Pow2Ceiling(static_cast<uint32_t>(std::max(Box.y, 1)))));
    // An existing texture is kept only if its size matches exactly; otherwise it is released and a
    // new render target is created.
    if (pTexture != nullptr)
    {
        D3DSURFACE_DESC Description{};
        pTexture->GetLevelDesc(0, &Description);
        if (static_cast<int>(Description.Width) != TextureSize.x || static_cast<int>(Description.Height) != TextureSize.y)
        {
            ReleaseInterface(pTexture);
        }
    }
    // A creation failure answers nullptr; a mismatched texture passed in has already been
    // released.
    if (pTexture == nullptr &&
        FAILED(D3DXCreateTexture(pDevice, static_cast<UINT>(TextureSize.x), static_cast<UINT>(TextureSize.y), 1,
                                 D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTexture)))
    {
        return nullptr;
    }

    IDirect3DSurface9* pSurface = nullptr;
    pTexture->GetSurfaceLevel(0, &pSurface);
    // Point filtering while drawing into the texture; linear filtering is set back at the end.
    pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    IDirect3DSurface9* pOldTarget = nullptr;
    IDirect3DSurface9* pOldDepth = nullptr;
    // GetRenderTarget, GetDepthStencilSurface and GetSurfaceLevel each add a reference, released
    // after drawing; the depth surface is detached while drawing into the texture and set back
    // afterwards.
    pDevice->GetRenderTarget(0, &pOldTarget);
    pDevice->GetDepthStencilSurface(&pOldDepth);
    pDevice->SetDepthStencilSurface(nullptr);
    pDevice->SetRenderTarget(0, pSurface);
    if (SUCCEEDED(pDevice->BeginScene()))
    {
        pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, TEXT_TEXTURE_CLEAR, 1.0f, 0);
        D3DXMATRIX Identity;
        D3DXMatrixIdentity(&Identity);
        D3DXMATRIX Projection;
        // One unit per texel, x from 0 to the texture width and y from 0 up to its height, so pen
        // coordinates are texel positions with y growing upward.
        D3DXMatrixOrthoOffCenterLH(&Projection, 0.0f, static_cast<float>(TextureSize.x), 0.0f,
                                   static_cast<float>(TextureSize.y), 0.0f, 1.0f);
        pDevice->SetTransform(D3DTS_WORLD, &Identity);
        pDevice->SetTransform(D3DTS_VIEW, &Identity);
        pDevice->SetTransform(D3DTS_PROJECTION, &Projection);
        // The background is drawn without blending, replacing the cleared texels; blending is
        // turned on for the glyphs after it.
        if (pBackground != nullptr)
        {
            pDevice->SetTexture(0, pBackground);
            pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
            DrawTiles(pBackground, TextureSize.y, Box, Border);
        }
        // Glyphs take their colour from the texture times the texture factor and their alpha from
        // the texture, so colour codes work by changing the texture factor.
        pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, m_nColour);
        IDirect3DTexture9* const pFontTexture = m_pGraphics->GetTextureHandler().GetTexture(m_nTextureSlot);
        pDevice->SetTexture(0, pFontTexture);
        pDevice->SetFVF(SVertex::fvf);

        int32_t const nFirstWidth = Wrapped.LineWidths.empty() ? 0 : Wrapped.LineWidths[0];
        // The pen starts one border below the top; a fixed box with a background centres the text
        // block vertically instead. Texture height 64, box 50 high and text 32 high give pen y 64
        // - 9 = 55.
        float fPenY = static_cast<float>(TextureSize.y - by);
        if (bFixed && pBackground != nullptr)
        {
            fPenY = static_cast<float>(TextureSize.y - (Box.y - nTextHeight) / 2);
        }
        // The left format, and every format in an unfixed box, starts the first line at the left
        // border.
        int32_t nBase = bx;
        float fPenX = static_cast<float>(bx);
        if (bFixed && eFormat == FONT_CENTRE)
        {
            nBase = Box.x / 2;
            fPenX = static_cast<float>(nBase - nFirstWidth / 2);
        }
        else if (bFixed && eFormat == FONT_RIGHT)
        {
            nBase = Box.x - bx - 1;
            fPenX = static_cast<float>(nBase - nFirstWidth);
        }
        float const fTextureWidth = TextureExtent(m_nTextureWidth);
        float const fTextureHeight = TextureExtent(m_nTextureHeight);
        std::string_view const Out = Wrapped.Text;
        size_t nLine = 0;
        for (size_t i = 0; i < Out.size(); ++i)
        {
            auto const c = static_cast<unsigned char>(Out[i]);
            if (c == COLOUR_ESCAPE)
            {
                CColor Colour;
                if (i + 1 < Out.size() && FindColorCode(Out[i + 1], Colour))
                {
                    pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, Colour.GetD3dColor());
                }
                ++i;
                continue;
            }
            if (c == FLAG_ESCAPE)
            {
                char Tag[4] = {};
                for (size_t k = 0; k < 3 && i + 1 < Out.size(); ++k)
                {
                    Tag[k] = Out[++i];
                }
                RenderFlag(Tag, static_cast<int>(fPenX), static_cast<int>(fPenY));
                pDevice->SetTexture(0, pFontTexture);
                pDevice->SetFVF(SVertex::fvf);
                fPenX += FLAG_WIDTH;
                continue;
            }
            if (c == ICON_ESCAPE)
            {
                pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, OPAQUE_WHITE);
                RenderIcon(0, static_cast<int>(fPenX), static_cast<int>(fPenY));
                pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, m_nColour);
                pDevice->SetTexture(0, pFontTexture);
                pDevice->SetFVF(SVertex::fvf);
                fPenX += ICON_WIDTH;
                continue;
            }
            if (SCharacter const* const pGlyph = m_Characters[c].get())
            {
                if (pGlyph->nHeight != 0)
                {
                    // Each glyph is drawn on its own, as a two-triangle strip of the quad's first
                    // four vertices, counting one draw call per glyph.
                    std::array<SVertex, 6> Quad{};
                    AppendGlyphQuad(*pGlyph, fPenX, fPenY, fTextureWidth, fTextureHeight,
                                    [](float x, float y, float u, float v) { return SVertex{x, y, 1.0f, u, v}; },
                                    Quad.data());
                    // The strip's corners: bottom left, bottom right, top left, top right.
                    SVertex const Strip[4] = {Quad[0], Quad[1], Quad[2], Quad[3]};
                    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Strip, sizeof(SVertex));
                    ++_Statistics.nDrawCalls;
                    fPenX += static_cast<float>(Kerning(*pGlyph, Out, i));
                }
                fPenX += static_cast<float>(pGlyph->nXAdvance);
                continue;
            }
            // Unlike RenderToScreen, any line end without a glyph starts a new line here.
            if (IsTextLineEnd(c))
            {
                ++nLine;
                int32_t const nWidth = nLine < Wrapped.LineWidths.size() ? Wrapped.LineWidths[nLine] : 0;
                fPenY -= static_cast<float>(m_nLineHeight);
                fPenX = static_cast<float>(eFormat == FONT_CENTRE  ? nBase - nWidth / 2
                                           : eFormat == FONT_RIGHT ? nBase - nWidth
                                                                   : nBase);
            }
        }
        pDevice->SetTexture(0, nullptr);
        pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        pDevice->EndScene();
    }
    // Restored whether or not the scene began, and the added references are released after.
    pDevice->SetRenderTarget(0, pOldTarget);
    pDevice->SetDepthStencilSurface(pOldDepth);
    ReleaseInterface(pSurface);
    ReleaseInterface(pOldTarget);
    ReleaseInterface(pOldDepth);
    // Linear filtering, the two stage states the screen drawing also restores, and a white texture
    // factor are left for later drawing.
    pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, OPAQUE_WHITE);
    return pTexture;
}

// Draws up to MAX_3D_CHARACTERS bytes as glyph quads in 3D, spanned by Right and Up from Position,
// in a single draw. The first pass only measures the widest stretch between line ends and spaces
// past the limit, to centre the text.
void CBitmapFont::Render3d(CString const& Text, FontFormatting eFormat, int nMaxWidth, CVector3<float> const& Position,
                           CVector3<float> const& Up, CVector3<float> const& Right, float fScale, float fAlpha)
{
    std::string_view const Input = ViewOf(Text).substr(0, MAX_3D_CHARACTERS);
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    if (Input.empty() || pDevice == nullptr)
    {
        return;
    }
    // Only the widest line counts: every glyph goes on one line.
    int32_t const nLimit = nMaxWidth != 0 ? nMaxWidth : DEFAULT_WRAP_WIDTH;
    int32_t nLine = 0;
    int32_t nWidest = 0;
    for (size_t i = 0; i < Input.size(); ++i)
    {
        auto const c = static_cast<unsigned char>(Input[i]);
        if (c == COLOUR_ESCAPE)
        {
            ++i;
            continue;
        }
        if (SCharacter const* const pGlyph = m_Characters[c].get())
        {
            nLine += pGlyph->nXAdvance + Kerning(*pGlyph, Input, i);
            // A space past the limit restarts the measure; with limit 320, a space reached at
            // width 330 sets it back to 0.
            if (pGlyph->nHeight == 0 && nLine > nLimit)
            {
                nLine = 0;
            }
            nWidest = std::max(nWidest, nLine);
        }
        else if (IsTextLineEnd(c))
        {
            nLine = 0;
        }
    }
    pDevice->SetTexture(0, m_pGraphics->GetTextureHandler().GetTexture(m_nTextureSlot));
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // fAlpha is clamped below at 0 and scaled to a byte in the top 8 bits: 0.5 gives 127, or
    // 0x7F000000. Colour codes keep this alpha and replace only red, green and blue.
    uint32_t const nAlpha = static_cast<uint32_t>(static_cast<uint8_t>(std::max(fAlpha, 0.0f) * 255.0f)) << 24;
    uint32_t nColour = (m_nColour & 0x00FFFFFFu) | nAlpha;
    float const fStep = MAP_UNITS_PER_PIXEL * fScale;
    // Maps a pen position in pixels to world space: px along Right and py along Up from Position,
    // each scaled by fStep.
    auto const Place = [&](float px, float py, float u, float v, uint32_t nVertexColour)
    {
        return SVertexColor{Position.x + Right.x * px * fStep + Up.x * py * fStep,
                            Position.y + Right.y * px * fStep + Up.y * py * fStep,
                            Position.z + Right.z * px * fStep + Up.z * py * fStep, nVertexColour, u, v};
    };
    // At most 99 characters give at most 594 vertices, within the 600 this static array holds; the
    // capacity test still guards each quad.
    static std::array<SVertexColor, MAX_3D_VERTICES> Vertices;
    int32_t nVertices = 0;
    // Centred text starts half the measured width to the left of Position; with nWidest 100 the
    // pen starts at -50.
    float fPenX = eFormat == FONT_CENTRE ? static_cast<float>(-nWidest / 2) : 0.0f;
    float const fTextureWidth = TextureExtent(m_nTextureWidth);
    float const fTextureHeight = TextureExtent(m_nTextureHeight);
    for (size_t i = 0; i < Input.size(); ++i)
    {
        auto const c = static_cast<unsigned char>(Input[i]);
        if (c == COLOUR_ESCAPE)
        {
            CColor Colour;
            if (i + 1 < Input.size() && FindColorCode(Input[i + 1], Colour))
            {
                nColour = (Colour.GetD3dColor() & 0x00FFFFFFu) | nAlpha;
            }
            ++i;
            continue;
        }
        SCharacter const* const pGlyph = m_Characters[c].get();
        if (pGlyph == nullptr)
        {
            continue;
        }
        if (pGlyph->nHeight != 0 && nVertices + 6 <= MAX_3D_VERTICES)
        {
            uint32_t const nGlyphColour = nColour;
            AppendGlyphQuad(*pGlyph, fPenX, TEXT_3D_TOP, fTextureWidth, fTextureHeight,
                            [&](float x, float y, float u, float v) { return Place(x, y, u, v, nGlyphColour); },
                            &Vertices[static_cast<size_t>(nVertices)]);
            nVertices += 6;
            fPenX += static_cast<float>(Kerning(*pGlyph, Input, i));
        }
        fPenX += static_cast<float>(pGlyph->nXAdvance);
    }
    if (nVertices > 0)
    {
        // The vertex format is set only when something is drawn; the stage states are put back
        // either way.
        pDevice->SetFVF(SVertexColor::fvf);
        DrawAssembled(Vertices.data(), nVertices);
    }
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// Lays the text out in centred lines, broken at a zero-height glyph past DEFAULT_WRAP_WIDTH and at
// line ends, and writes untinted SVertex quads into the caller's memory. Escape bytes get no
// special treatment, and bytes without a glyph are skipped.
int32_t CBitmapFont::FillVertexBuffer(void* pVertices, int32_t nCapacity, CString const& Text,
                                      CVector3<float> const& Position, CVector3<float> const& Up,
                                      CVector3<float> const& Right, float fScale)
{
    std::string_view const Input = ViewOf(Text);
    if (Input.empty() || pVertices == nullptr)
    {
        return 0;
    }
    // Lines broken at blanks past the fixed width, and at line ends.
    std::vector<size_t> LineStarts{0};
    std::vector<int32_t> LineWidths{0};
    int32_t nLine = 0;
    // Scanning stops once MAX_LINES + 1 line starts exist; the last line then runs to the end of
    // the input.
    for (size_t i = 0; i < Input.size() && static_cast<int32_t>(LineStarts.size()) <= MAX_LINES; ++i)
    {
        auto const c = static_cast<unsigned char>(Input[i]);
        SCharacter const* const pGlyph = m_Characters[c].get();
        if (pGlyph != nullptr)
        {
            nLine += pGlyph->nXAdvance + Kerning(*pGlyph, Input, i);
            // A broken line's width includes the space that ends it, since the break comes after
            // that glyph.
            LineWidths.back() = nLine;
            if (pGlyph->nHeight == 0 && nLine > DEFAULT_WRAP_WIDTH)
            {
                LineStarts.push_back(i + 1);
                LineWidths.push_back(0);
                nLine = 0;
            }
        }
        else if (IsTextLineEnd(c))
        {
            LineStarts.push_back(i + 1);
            LineWidths.push_back(0);
            nLine = 0;
        }
    }
    auto* const pOut = static_cast<SVertex*>(pVertices);
    float const fStep = MAP_UNITS_PER_PIXEL * fScale;
    auto const Place = [&](float px, float py, float u, float v)
    {
        return SVertex{Position.x + Right.x * px * fStep + Up.x * py * fStep,
                       Position.y + Right.y * px * fStep + Up.y * py * fStep,
                       Position.z + Right.z * px * fStep + Up.z * py * fStep, u, v};
    };
    float const fTextureWidth = TextureExtent(m_nTextureWidth);
    float const fTextureHeight = TextureExtent(m_nTextureHeight);
    auto const nLines = static_cast<int32_t>(LineStarts.size());
    int32_t nWritten = 0;
    for (int32_t nIndex = 0; nIndex < nLines; ++nIndex)
    {
        size_t const nEnd = nIndex + 1 < nLines ? LineStarts[static_cast<size_t>(nIndex) + 1] : Input.size();
        // Each line is centred on Position by starting half its width to the left.
        float fPenX = static_cast<float>(-LineWidths[static_cast<size_t>(nIndex)] / 2);
        // Lines stack downward from the top: with 3 lines and line height 16, their tops are at
        // 48, 32 and 16.
        auto const fPenY = static_cast<float>((nLines - nIndex) * m_nLineHeight);
        for (size_t i = LineStarts[static_cast<size_t>(nIndex)]; i < nEnd; ++i)
        {
            SCharacter const* const pGlyph = m_Characters[static_cast<unsigned char>(Input[i])].get();
            if (pGlyph == nullptr)
            {
                continue;
            }
            if (pGlyph->nHeight != 0)
            {
                // Writing stops at the first quad that would pass nCapacity, so the count answered
                // is always a multiple of 6 and the rest of the text is dropped.
                if (nWritten + 6 > nCapacity)
                {
                    return nWritten;
                }
                AppendGlyphQuad(*pGlyph, fPenX, fPenY, fTextureWidth, fTextureHeight, Place, pOut + nWritten);
                nWritten += 6;
                fPenX += static_cast<float>(Kerning(*pGlyph, Input, i));
            }
            fPenX += static_cast<float>(pGlyph->nXAdvance);
        }
    }
    return nWritten;
}

// Releases every cached vertex buffer, which live in the default pool and so must go before the
// device is reset, and clears each entry so none counts as used; StoreInCache creates fresh
// buffers later.
void CBitmapFont::OnLostDevice()
{
    for (SCacheEntry& Entry : m_Cache)
    {
        ReleaseInterface(Entry.pBuffer);
        Entry = SCacheEntry();
    }
}
