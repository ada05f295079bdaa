// The D3DX font over FreeType: face choice, the glyph texture and DrawTextA.
#include "shell/d3dx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "port/platform/files.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"

namespace Mvask
{
namespace
{
// The folder the "arial" and "garamond" faces resolve into; ChooseFont appends the styled file
// name to it directly, so the trailing slash is needed.
char const kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu/";

// True when the path opens for reading; the file is closed again at once, and only whether it
// opened is used.
bool IsFile(std::string const& Path)
{
    FILE* const pFile = std::fopen(Path.c_str(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}

// One glyph as FreeType draws it: the grown bounds and the coverage.
struct SRendered
{
    // Offset of the bitmap's left edge from the pen, already reduced by the one-pixel growth.
    int32_t m_nLeft = 0;
    // Offset of the top row from the baseline, negative above it, already reduced by the one-pixel
    // growth.
    int32_t m_nTop = 0;
    int32_t m_nWidth = 0;
    int32_t m_nRows = 0;
    // Packed rows of m_nWidth bytes, each 0 to 255; empty when the glyph produced no grey bitmap.
    std::vector<uint8_t> m_Coverage;
};

// Owns one FreeType library and face for its whole life and renders single glyphs at the chosen
// size and synthesised style. Copying is deleted because two copies would both free the same
// handles.
class CFreeType
{
public:
    explicit CFreeType(SFontChoice const& Choice) : m_Choice(Choice)
    {
        if (FT_Init_FreeType(&m_pLibrary) != 0)
        {
            throw std::runtime_error("FreeType does not start");
        }
        // The library is released here because a constructor that throws never gets its destructor
        // called.
        if (FT_New_Face(m_pLibrary, Choice.m_Path.c_str(), 0, &m_pFace) != 0)
        {
            FT_Done_FreeType(m_pLibrary);
            throw std::runtime_error("the font file " + Choice.m_Path + " does not open");
        }
        // The size is in 26.6 fixed point, 64 units to a point, and at 72 dpi a point is one
        // pixel, so 12 points gives 768. A size that rounds to zero or less is refused.
        FT_F26Dot6 const nSize = static_cast<FT_F26Dot6>(std::lround(Choice.m_fPoints * 64.0));
        if (nSize <= 0 || FT_Set_Char_Size(m_pFace, 0, nSize, 72, 72) != 0)
        {
            // Close frees both handles here, again because a throwing constructor gets no
            // destructor call.
            Close();
            throw std::runtime_error("the font does not take the size");
        }
    }
    ~CFreeType() { Close(); }
    CFreeType(CFreeType const&) = delete;
    CFreeType& operator=(CFreeType const&) = delete;

    // Renders one character code. A code the face lacks maps to glyph index 0. A glyph that fails
    // to load or render, or that renders other than as 8-bit grey, comes back with no pixels but
    // the same growth, so it still gets a 2 by 2 cell.
    SRendered Render(uint8_t nCode)
    {
        SRendered Glyph;
        FT_UInt const nIndex = FT_Get_Char_Index(m_pFace, nCode);
        if (FT_Load_Glyph(m_pFace, nIndex, FT_LOAD_DEFAULT) == 0)
        {
            FT_GlyphSlot const pSlot = m_pFace->glyph;
            // Both effects are applied to the loaded glyph before FT_Render_Glyph turns it into
            // pixels, emboldening first.
            if (m_Choice.m_bSynthesiseBold)
            {
                FT_GlyphSlot_Embolden(pSlot);
            }
            if (m_Choice.m_bSynthesiseItalic)
            {
                FT_GlyphSlot_Oblique(pSlot);
            }
            if (FT_Render_Glyph(pSlot, FT_RENDER_MODE_NORMAL) == 0 && pSlot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            {
                FT_Bitmap const& Bitmap = pSlot->bitmap;
                int32_t const nWidth = static_cast<int32_t>(Bitmap.width);
                int32_t const nRows = static_cast<int32_t>(Bitmap.rows);
                Glyph.m_nLeft = pSlot->bitmap_left;
                // FreeType counts bitmap_top upward from the baseline. Negating it gives the
                // downward offset SFontGlyph uses, so a glyph reaching 10 rows above the baseline
                // gets -10.
                Glyph.m_nTop = -pSlot->bitmap_top;
                Glyph.m_nWidth = nWidth;
                Glyph.m_nRows = nRows;
                Glyph.m_Coverage.resize(static_cast<size_t>(nWidth) * static_cast<size_t>(nRows));
                // Rows are copied one at a time because the bitmap's pitch can be wider than its
                // width, while the coverage vector is packed at exactly nWidth bytes a row.
                for (int32_t y = 0; y < nRows; ++y)
                {
                    std::memcpy(&Glyph.m_Coverage[static_cast<size_t>(y * nWidth)],
                                Bitmap.buffer + static_cast<ptrdiff_t>(y) * Bitmap.pitch, static_cast<size_t>(nWidth));
                }
            }
        }
        // Grown by one pixel on every side.
        Glyph.m_nLeft -= 1;
        // Together with the two extra pixels PlaceCells adds to each cell and the +1 offset used
        // when writing the texture, this keeps the coverage at its original place inside a cell
        // with a blank border.
        Glyph.m_nTop -= 1;
        return Glyph;
    }

private:
    // Frees the face before the library that owns it and nulls each handle, so a second call does
    // nothing.
    void Close()
    {
        if (m_pFace != nullptr)
        {
            FT_Done_Face(m_pFace);
            m_pFace = nullptr;
        }
        if (m_pLibrary != nullptr)
        {
            FT_Done_FreeType(m_pLibrary);
            m_pLibrary = nullptr;
        }
    }

    // Render reads the synthesis flags from this copy.
    SFontChoice m_Choice;
    FT_Library m_pLibrary = nullptr;
    FT_Face m_pFace = nullptr;
};

// Places the cells left to right in rows; false when they do not fit.
bool PlaceCells(std::vector<SRendered> const& Rendered, int32_t nWidth, int32_t nHeight, FontGlyphs& Glyphs,
                std::vector<std::pair<int32_t, int32_t>>& Corners)
{
    // Shelf packing: x runs along the current row, y is the row's top, and nRowHeight is the
    // tallest cell placed in the row so far.
    int32_t x = 0;
    int32_t y = 0;
    int32_t nRowHeight = 0;
    Corners.clear();
    for (size_t i = 0; i < Rendered.size(); ++i)
    {
        // Each cell is the bitmap plus one blank pixel on every side.
        int32_t const nCellWidth = Rendered[i].m_nWidth + 2;
        int32_t const nCellHeight = Rendered[i].m_nRows + 2;
        // The test is >=, so a cell that would end exactly at the right edge also starts a new
        // row: with width 64, x 50 and a cell 14 wide, 64 >= 64 wraps.
        if (x + nCellWidth >= nWidth)
        {
            y += nRowHeight;
            x = 0;
            nRowHeight = 0;
        }
        // Running out of height fails the whole placement, and the caller then retries with a
        // square of twice the side.
        if (y + nCellHeight >= nHeight)
        {
            return false;
        }
        nRowHeight = std::max(nRowHeight, nCellHeight);
        SFontGlyph& Glyph = Glyphs[i];
        // Texture coordinates are the cell's pixel corners divided by the texture size: a cell at
        // x 10 and 12 wide in a 64 texture runs from 0.15625 to 0.34375.
        Glyph.m_fTextureLeft = static_cast<float>(x) / static_cast<float>(nWidth);
        Glyph.m_fTextureTop = static_cast<float>(y) / static_cast<float>(nHeight);
        Glyph.m_fTextureRight = static_cast<float>(x + nCellWidth) / static_cast<float>(nWidth);
        Glyph.m_fTextureBottom = static_cast<float>(y + nCellHeight) / static_cast<float>(nHeight);
        Glyph.m_nWidth = nCellWidth;
        Glyph.m_nHeight = nCellHeight;
        // The pen moves one pixel less than the cell width, so the blank borders of neighbouring
        // characters overlap by one pixel.
        Glyph.m_nAdvance = nCellWidth - 1;
        Glyph.m_nLeft = Rendered[i].m_nLeft;
        Glyph.m_nTop = Rendered[i].m_nTop;
        // Corners holds each cell's pixel position, index for index with Glyphs, for writing the
        // coverage into the texture later.
        Corners.emplace_back(x, y);
        x += nCellWidth;
    }
    return true;
}

std::string FontLower(std::string Text)
{
    for (char& c : Text)
    {
        // The cast to unsigned char keeps tolower defined for bytes above 127.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return Text;
}
} // namespace

// Fills Choice from a face name and a D3DX height. The name is read up to 1023 bytes and compared
// without regard to case. On false, Choice may be partly filled.
bool ChooseFont(char const* pFaceName, int32_t nHeight, bool bItalic, SFontChoice& Choice)
{
    if (pFaceName == nullptr)
    {
        return false;
    }
    std::string Name = FontLower(std::string(pFaceName, strnlen(pFaceName, 1023)));
    // The reset ensures that no path or flag from an earlier use of Choice survives.
    Choice = SFontChoice();
    // A trailing " bold" is cut off the name and marks the choice bold.
    if (Name.size() >= 5 && Name.compare(Name.size() - 5, 5, " bold") == 0)
    {
        Name.resize(Name.size() - 5);
        Choice.m_bBold = true;
    }
    // A negative height is taken as the point size itself, while a positive one is scaled by
    // 55/64: -16 gives 16 points, and 16 gives 13.75.
    Choice.m_fPoints = nHeight < 0 ? -static_cast<double>(nHeight) : static_cast<double>(nHeight) * 55.0 / 64.0;
    // For these two names a ready-styled DejaVu file is chosen, so nothing is synthesised.
    char const* pFamily = Name == "arial" ? "DejaVuSans" : Name == "garamond" ? "DejaVuSerif" : nullptr;
    if (pFamily != nullptr)
    {
        bool const bSans = Name == "arial";
        std::string Style;
        if (Choice.m_bBold)
        {
            // The sans family names its slanted files Oblique and the serif family Italic; "arial
            // bold" with italic gives DejaVuSans-BoldOblique.ttf.
            Style = bItalic ? (bSans ? "-BoldOblique" : "-BoldItalic") : "-Bold";
        }
        else if (bItalic)
        {
            Style = bSans ? "-Oblique" : "-Italic";
        }
        Choice.m_Path = std::string(kDejaVuFolder) + pFamily + Style + ".ttf";
        // A missing DejaVu file fails the choice; there is no fallback to another face.
        return IsFile(Choice.m_Path);
    }
    // A face name names a file of the font folder, never a path.
    if (Name.empty() || Name.find_first_of("/\\") != std::string::npos || Name[0] == '.')
    {
        return false;
    }
    // Any other face comes from the fonts folder through PrepareFixedPath, whose result must be
    // non-empty. Bold and italic are then synthesised by Render.
    Choice.m_Path = PrepareFixedPath(("fonts/" + Name + ".ttf").c_str());
    Choice.m_bSynthesiseBold = Choice.m_bBold;
    Choice.m_bSynthesiseItalic = bItalic;
    return !Choice.m_Path.empty() && IsFile(Choice.m_Path);
}

// Renders all 224 codes and packs them into the smallest square texture from 64 up that holds
// them. It then derives the line metric and, when there is a device, writes the coverage into an
// A8R8G8B8 texture. Throws on any failure.
ID3DXFontImp::ID3DXFontImp(IDirect3DDeviceImp* pDevice, SFontChoice const& Choice) : m_pDevice(pDevice)
{
    // A point size above the largest texture side is refused before any rendering.
    if (Choice.m_fPoints > kLargestGlyphTexture)
    {
        throw std::runtime_error("the glyphs do not fit a texture of 2048 pixels");
    }
    CFreeType Face(Choice);
    std::vector<SRendered> Rendered;
    Rendered.reserve(m_Glyphs.size());
    // Index nCode - 32 of Rendered matches the same index of m_Glyphs, which PlaceCells relies on.
    for (int32_t nCode = 32; nCode < 256; ++nCode)
    {
        Rendered.push_back(Face.Render(static_cast<uint8_t>(nCode)));
    }
    std::vector<std::pair<int32_t, int32_t>> Corners;
    // The side doubles through 64, 128, 256, 512, 1024 and 2048; past 2048 the font is refused.
    int32_t nSize = 64;
    while (!PlaceCells(Rendered, nSize, nSize, m_Glyphs, Corners))
    {
        nSize *= 2;
        if (nSize > kLargestGlyphTexture)
        {
            throw std::runtime_error("the glyphs do not fit a texture of 2048 pixels");
        }
    }
    m_nTextureWidth = nSize;
    m_nTextureHeight = nSize;
    // Index 0 is code 32, the space.
    SFontGlyph& Space = m_Glyphs[0];
    SFontGlyph const& J = m_Glyphs['j' - 32];
    SFontGlyph const& A = m_Glyphs['A' - 32];
    // The space takes the advance of j plus one pixel instead of its own. For an empty bitmap its
    // own advance would be only 1.
    Space.m_nAdvance = J.m_nAdvance;
    // The metric spans from the top of A's cell to the bottom of j's cell, less 4: with j's cell
    // 20 high at top -13 and A's top at -13, it is 20 - 13 + 13 - 4 = 16. PlaceText sets the first
    // baseline this far below the rectangle top, and LayoutText spaces lines at 1.5 times it.
    m_nLineMetric = J.m_nHeight + J.m_nTop - A.m_nTop - 4;
    Space.m_nAdvance += 1;
    // Without a device the font measures text and draws none.
    if (m_pDevice == nullptr)
    {
        return;
    }
    if (m_pDevice->CreateTexture(static_cast<UINT>(nSize), static_cast<UINT>(nSize), 1, 0, D3DFMT_A8R8G8B8,
                                 D3DPOOL_MANAGED, &m_pTexture, nullptr) != 0 ||
        m_pTexture == nullptr)
    {
        throw std::runtime_error("the glyph texture cannot be made");
    }
    D3DLOCKED_RECT Locked{};
    // On a failed lock the texture is released here, since the destructor will not run after the
    // throw.
    if (m_pTexture->LockRect(0, &Locked, nullptr, 0) != 0 || Locked.pBits == nullptr)
    {
        m_pTexture->Release();
        m_pTexture = nullptr;
        throw std::runtime_error("the glyph texture cannot be written");
    }
    auto* const pBits = static_cast<uint8_t*>(Locked.pBits);
    // The whole texture starts white with zero alpha, so borders and unused space blend to
    // nothing. Each row is reached through the lock's pitch, which may exceed nSize * 4.
    for (int32_t y = 0; y < nSize; ++y)
    {
        auto* const pRow = reinterpret_cast<uint32_t*>(pBits + static_cast<ptrdiff_t>(y) * Locked.Pitch);
        std::fill(pRow, pRow + nSize, 0x00FFFFFFu);
    }
    for (size_t i = 0; i < Rendered.size(); ++i)
    {
        SRendered const& Glyph = Rendered[i];
        for (int32_t y = 0; y < Glyph.m_nRows; ++y)
        {
            auto* const pRow = reinterpret_cast<uint32_t*>(
                pBits + static_cast<ptrdiff_t>(Corners[i].second + 1 + y) * Locked.Pitch);
            for (int32_t x = 0; x < Glyph.m_nWidth; ++x)
            {
                uint32_t const nCoverage = Glyph.m_Coverage[static_cast<size_t>(y * Glyph.m_nWidth + x)];
                // Coverage becomes alpha over white, so the colour set in DrawTextA decides the
                // text colour. The +1 steps past the cell's blank border.
                pRow[Corners[i].first + 1 + x] = (nCoverage << 24) | 0x00FFFFFFu;
            }
        }
    }
    m_pTexture->UnlockRect(0);
}

ID3DXFontImp::~ID3DXFontImp()
{
    // A measure-only font has no texture to release.
    if (m_pTexture != nullptr)
    {
        m_pTexture->Release();
    }
}

// Returns the rectangle's height after drawing, the measured height with kDT_CALCRECT, or 0 for
// null input or text with no lines. The sprite is ignored, and the text goes straight to the
// device.
INT ID3DXFontImp::DrawTextA(ID3DXSprite*, LPCSTR pString, INT Count, RECT* pRect, DWORD Format, D3DCOLOR Color)
{
    if (pString == nullptr || pRect == nullptr)
    {
        return 0;
    }
    // A count past the text stops at its end.
    size_t const nLength = Count < 0 ? std::strlen(pString) : strnlen(pString, static_cast<size_t>(Count));
    // Lengths past INT32_MAX are cut to it because the layout counts in int32_t.
    int32_t const nCount = static_cast<int32_t>(std::min<size_t>(nLength, INT32_MAX));
    STextLayout const Layout = LayoutText(m_Glyphs, m_nLineMetric, pString, nCount, *pRect, Format);
    if ((Format & kDT_CALCRECT) != 0)
    {
        // Measuring rewrites *pRect and draws nothing.
        return MeasureRect(Layout, *pRect, Format);
    }
    if (Layout.m_Lines.empty())
    {
        return 0;
    }
    std::vector<SPlacedGlyph> const Placed = PlaceText(m_Glyphs, m_nLineMetric, Layout, pString, *pRect, Format);
    if (m_pDevice != nullptr && m_pTexture != nullptr)
    {
        // State is pushed here and popped after the quads, and the temporary no-vertex-program and
        // no-lighting modes are undone in reverse order, so the caller's state comes back as it
        // was.
        m_pDevice->StartTemporaryNoVertexPrograms();
        dxDeviceDrawing& Drawing = m_pDevice->GetDrawing();
        Drawing.Push();
        dxTextureStages& Stages = Drawing.GetTextureStages();
        // Colour is taken from the diffuse argument; the texture's colour channels are all white
        // anyway.
        Stages.SetOneTextureOnly();
        Stages.SetBasicAlphaBlending();
        Stages.SetState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_pDevice->SetTexture(0, m_pTexture);
        // Depth is neither tested nor written and no face is culled, so the text lies over
        // whatever was drawn before.
        Drawing.SetRenderState(D3DRS_ZWRITEENABLE, 0);
        Drawing.SetRenderState(D3DRS_ZENABLE, 0);
        Drawing.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        for (uint32_t nFilter : {dxTextureStages::kMagFilter, dxTextureStages::kMinFilter, dxTextureStages::kMipFilter})
        {
            Stages.SetState(0, nFilter, 2);
        }
        // Vertices are given in pixels from the top left, the same units as the pen positions from
        // PlaceText.
        Drawing.GetTransforms().SetPixelCoordsTL();
        Drawing.Update(false, true);
        Drawing.GetLighting().StartTemporaryNoLighting();
        // D3DCOLOR is packed ARGB, so shifts of 16, 8, 0 and 24 pick red, green, blue and alpha,
        // and each GLubyte cast keeps the low byte.
        gGL.Color4ub(static_cast<GLubyte>(Color >> 16), static_cast<GLubyte>(Color >> 8), static_cast<GLubyte>(Color),
                     static_cast<GLubyte>(Color >> 24));
        gGL.Begin(GL_QUADS);
        for (SPlacedGlyph const& Cell : Placed)
        {
            // PlaceText only emits codes of 32 and up, so the index stays within the 224 glyphs.
            SFontGlyph const& Glyph = m_Glyphs[Cell.m_nCode - 32];
            float const x = static_cast<float>(Cell.m_nX);
            float const y = static_cast<float>(Cell.m_nY);
            float const w = static_cast<float>(Glyph.m_nWidth);
            float const h = static_cast<float>(Glyph.m_nHeight);
            // Corners go top left, bottom left, bottom right and top right, each with its matching
            // texture corner.
            gGL.TexCoord2f(Glyph.m_fTextureLeft, Glyph.m_fTextureTop);
            gGL.Vertex3f(x, y, -1.0f);
            gGL.TexCoord2f(Glyph.m_fTextureLeft, Glyph.m_fTextureBottom);
            gGL.Vertex3f(x, y + h, -1.0f);
            gGL.TexCoord2f(Glyph.m_fTextureRight, Glyph.m_fTextureBottom);
            gGL.Vertex3f(x + w, y + h, -1.0f);
            gGL.TexCoord2f(Glyph.m_fTextureRight, Glyph.m_fTextureTop);
            gGL.Vertex3f(x + w, y, -1.0f);
        }
        gGL.End();
        MVASK_GL_ERRORS("DrawText after glEnd");
        Drawing.GetLighting().CleanTemporaryNoLighting();
        Drawing.Pop();
        m_pDevice->CleanTemporaryNoVertexPrograms();
        MVASK_GL_ERRORS("2d surface display");
    }
    // A measure-only font also reaches this point and reports the height without drawing.
    return pRect->bottom - pRect->top;
}
} // namespace Mvask

// Width, weight, mip levels, charset, precision, quality and pitch are not used; boldness comes
// only from a " bold" suffix on the face name.
HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT, UINT, UINT, BOOL Italic, DWORD, DWORD, DWORD,
                        DWORD, LPCSTR pFaceName, ID3DXFont** ppFont)
{
    // Once ppFont is known to be present, it is set to null first, so every failure below leaves
    // it null.
    if (ppFont == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppFont = nullptr;
    Mvask::SFontChoice Choice;
    if (!Mvask::ChooseFont(pFaceName, Height, Italic != 0, Choice))
    {
        // %.1023s caps the printed name at the same length ChooseFont reads.
        std::fprintf(stderr, "no font file for the face '%.1023s'\n", pFaceName != nullptr ? pFaceName : "");
        return Mvask::kKitFailure;
    }
    // A device that is not an IDirect3DDeviceImp casts to null, which gives a font that measures
    // text but draws none.
    try
    {
        *ppFont = new Mvask::ID3DXFontImp(dynamic_cast<Mvask::IDirect3DDeviceImp*>(pDevice), Choice);
    }
    catch (std::exception const& Failure)
    {
        // pFaceName is non-null here because ChooseFont returns false for null.
        std::fprintf(stderr, "%s when creating font '%.1023s'\n", Failure.what(), pFaceName);
        return Mvask::kKitFailure;
    }
    return 0;
}

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* pDevice, D3DXFONT_DESCA const* pDesc, ID3DXFont** ppFont)
{
    if (pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // FaceName is copied into a zero-filled buffer one byte longer, so the name ends in a NUL even
    // when the descriptor's array is full.
    char Face[sizeof pDesc->FaceName + 1] = {};
    std::memcpy(Face, pDesc->FaceName, sizeof pDesc->FaceName);
    return D3DXCreateFontA(pDevice, pDesc->Height, pDesc->Width, pDesc->Weight, pDesc->MipLevels, pDesc->Italic,
                           pDesc->CharSet, pDesc->OutputPrecision, pDesc->Quality, pDesc->PitchAndFamily, Face,
                           ppFont);
}
