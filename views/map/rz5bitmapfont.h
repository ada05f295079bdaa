// The game's bitmap font: the engine's, drawing a country's flag from the flag atlas and the gold icon inline in text.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/maths.h"
#include "graphics/text/bitmapfont.h"

class CRZ5Graphics;

// What the font's flags and icons are drawn with: position and one texture coordinate.
struct SFontPictureVertex
{
    float x;
    float y;
    float z;
    float u;
    float v;
    static constexpr uint32_t fvf = 0x102;
};
using TFontPictureQuad = std::array<SFontPictureVertex, 4>;

// The flag at the pen (x, y): 23 wide, 11 high, its top 3 below the pen's y,
// over the cell whose upper-left texture coordinate is uv in a grid of
// columns x rows; half-pixel aligned.
TFontPictureQuad MakeTextFlagQuad(int x, int y, CVector2<float> uv, int32_t nColumns, int32_t nRows);
// The gold icon at the pen: 15 x 15, its top at the pen's y.
TFontPictureQuad MakeTextIconQuad(int x, int y);

class CRZ5BitmapFont : public CBitmapFont
{
public:
    static constexpr char const* GOLD_ICON = "interface/icon_gold.tga";

    // Loads the gold icon of the graphics folder (the game's or a mod's).
    explicit CRZ5BitmapFont(CRZ5Graphics& Graphics);
    ~CRZ5BitmapFont() override;

    // "@" and a tag: that country's flag (a tag the country database does not
    // know draws cell 0); any icon number draws the gold icon.
    void RenderFlag(char const* pTag, int x, int y) override;
    void RenderIcon(int nIcon, int x, int y) override;

    // The icon's slot in the texture handler, -1 for none.
    int32_t GetIconSlot() const { return m_nIconSlot; }
    // The flag atlas cell a tag draws (its country id; 0 for an unknown tag).
    static int32_t GetFlagCountryId(char const* pTag);
    // The last flag or icon drawn, for inspection.
    TFontPictureQuad const& GetLastQuad() const { return m_LastQuad; }

private:
    void DrawQuad(TFontPictureQuad const& Quad, struct IDirect3DTexture9* pTexture);

    int32_t m_nIconSlot = -1;
    CRZ5Graphics& m_Graphics;
    TFontPictureQuad m_LastQuad{};
};
