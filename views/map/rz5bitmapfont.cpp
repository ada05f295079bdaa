// The game's bitmap font: flags from the atlas and the gold icon.
#include "views/map/rz5bitmapfont.h"

#include <string>

#include "game/country/countrydatabase.h"
#include "graphics/render/texturehandler.h"
#include "shell/d3d9/d3d9.h"
#include "views/map/flagtexturemap.h"
#include "views/map/mapfiles.h"
#include "views/map/rz5graphics.h"

// Builds a flag's four corners as a triangle fan (lower-left, upper-left, upper-right,
// lower-right) spanning x-0.5 to x+22.5 and y-14.5 to y-3.5, so 23 by 11 with half-pixel offsets.
TFontPictureQuad MakeTextFlagQuad(int x, int y, CVector2<float> uv, int32_t nColumns, int32_t nRows)
{
    float const fx = static_cast<float>(x);
    float const fy = static_cast<float>(y);
    // One cell's share of the texture: a grid of 16 columns gives du 0.0625, and a zero or
    // negative count takes the whole texture (1.0) rather than dividing by zero.
    float const du = nColumns > 0 ? 1.0f / static_cast<float>(nColumns) : 1.0f;
    float const dv = nRows > 0 ? 1.0f / static_cast<float>(nRows) : 1.0f;
    return {{
        {fx - 0.5f, fy - 3.5f, 0.0f, uv.x, uv.y},
        {fx - 0.5f, fy - 14.5f, 0.0f, uv.x, uv.y + dv},
        {fx + 22.5f, fy - 14.5f, 0.0f, uv.x + du, uv.y + dv},
        {fx + 22.5f, fy - 3.5f, 0.0f, uv.x + du, uv.y},
    }};
}

TFontPictureQuad MakeTextIconQuad(int x, int y)
{
    float const fx = static_cast<float>(x);
    float const fy = static_cast<float>(y);
    return {{
        {fx - 0.5f, fy - 0.5f, 0.0f, 0.0f, 0.0f},
        {fx - 0.5f, fy - 15.5f, 0.0f, 0.0f, 1.0f},
        {fx + 14.5f, fy - 15.5f, 0.0f, 1.0f, 1.0f},
        {fx + 14.5f, fy - 0.5f, 0.0f, 1.0f, 0.0f},
    }};
}

CRZ5BitmapFont::CRZ5BitmapFont(CRZ5Graphics& Graphics)
    : CBitmapFont(Graphics)
    , m_Graphics(Graphics)
{
    // The slot serves RenderIcon and is given back in the destructor, which skips it only when it
    // is -1.
    m_nIconSlot = m_Graphics.GetTextureHandler().AddTexture(FindGraphicsFile(CString(GOLD_ICON)), true);
}

CRZ5BitmapFont::~CRZ5BitmapFont()
{
    if (m_nIconSlot != -1)
    {
        m_Graphics.GetTextureHandler().RemoveTexture(m_nIconSlot);
    }
}

int32_t CRZ5BitmapFont::GetFlagCountryId(char const* pTag)
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pCountries == nullptr || pTag == nullptr)
    {
        return 0;
    }
    // The three letters after the at sign; a shorter text names no country.
    std::string const Tag(pTag, std::char_traits<char>::length(pTag) < 3 ? std::char_traits<char>::length(pTag) : 3);
    // A tag shorter than three characters, such as "EN", gives 0, the same cell an unknown tag
    // draws.
    if (Tag.size() < 3)
    {
        return 0;
    }
    // Text becomes a tag and then an id; a longer text such as "ENGLAND" has already been cut to
    // "ENG".
    return pCountries->TagToID(pCountries->GetTag(Tag.c_str()));
}

void CRZ5BitmapFont::RenderFlag(char const* pTag, int x, int y)
{
    CFlagTexturemap const& Atlas = m_Graphics.GetFlagTexturemap();
    std::pair<int32_t, int32_t> const Grid = Atlas.GetMatrixDimesions();
    // The quad is stored before drawing, so GetLastQuad reflects this call even when DrawQuad
    // finds no device.
    m_LastQuad = MakeTextFlagQuad(x, y, Atlas.GetFlag(GetFlagCountryId(pTag)), Grid.first, Grid.second);
    DrawQuad(m_LastQuad, Atlas.GetTexture());
}

void CRZ5BitmapFont::RenderIcon(int /*nIcon*/, int x, int y)
{
    // The icon number plays no part: every icon draws the one gold texture over its whole 0..1
    // range.
    m_LastQuad = MakeTextIconQuad(x, y);
    DrawQuad(m_LastQuad, m_Graphics.GetTextureHandler().GetTexture(m_nIconSlot));
}

void CRZ5BitmapFont::DrawQuad(TFontPictureQuad const& Quad, IDirect3DTexture9* pTexture)
{
    IDirect3DDevice9* const pDevice = m_Graphics.GetDevice();
    if (pDevice == nullptr)
    {
        return;
    }
    // Texture stage 0 and the vertex format are set on every call so the quad never depends on
    // state left by earlier drawing; the fan's four vertices make two triangles.
    pDevice->SetTexture(0, pTexture);
    pDevice->SetFVF(SFontPictureVertex::fvf);
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, Quad.data(), sizeof(SFontPictureVertex));
}
