// The flag atlas's grid and cells, and the game font's flags and gold icon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "game/country/countrydatabase.h"
#include "graphics/render/rendersupport.h"
#include "graphics/render/texturehandler.h"
#include "support/memoryio.h"
#include "views/map/flagtexturemap.h"
#include "views/map/rz5bitmapfont.h"
#include "views/map/rz5graphics.h"

namespace
{
// The cases fit a grid whose columns and rows are each a power of two, with columns equal to rows
// or twice them. Zero and negative counts still answer 1 x 1. The last check only bounds the grid
// from below: columns times rows must reach the count less one, computed in 64 bits so the product
// cannot overflow.
TEST(flag_atlas, TheGridHoldsEveryFlaggedCountryInPowersOfTwo)
{
    struct SCase
    {
        int32_t nCountries;
        int32_t nColumns;
        int32_t nRows;
    };
    SCase const Cases[] = {
        {0, 1, 1},     {1, 1, 1},     {2, 2, 1},     {4, 2, 2},       {5, 4, 2},      {10, 4, 4},
        {18, 8, 4},    {256, 16, 16}, {257, 32, 16}, {300, 32, 32},   {1024, 32, 32}, {1025, 64, 32},
        {-5, 1, 1},
    };
    for (SCase const& Case : Cases)
    {
        std::pair<int32_t, int32_t> const Grid = CFlagTexturemap::ComputeGrid(Case.nCountries);
        EXPECT_EQ(Grid.first, Case.nColumns) << Case.nCountries;
        EXPECT_EQ(Grid.second, Case.nRows) << Case.nCountries;
        EXPECT_GE(static_cast<int64_t>(Grid.first) * Grid.second, static_cast<int64_t>(Case.nCountries) - 1);
    }
    // The atlas was built with 64 and 64, and its image is the grid times 64: 32 x 32 cells give
    // 2048 x 2048, and 32 x 16 cells give 2048 x 1024.
    CFlagTexturemap Atlas(64, 64);
    Atlas.SetGrid(300);
    EXPECT_EQ(Atlas.GetImageWidth(), 2048);
    EXPECT_EQ(Atlas.GetImageHeight(), 2048);
    Atlas.SetGrid(257);
    EXPECT_EQ(Atlas.GetImageWidth(), 2048);
    EXPECT_EQ(Atlas.GetImageHeight(), 1024);
    // SetGrid only sizes the grid and the image; no texture exists until one is made.
    EXPECT_EQ(Atlas.GetTexture(), nullptr);
}

// Cell n is id n less one, laid out row by row. For example, id 34 is cell 33, which is column 1,
// row 1, giving (1/32, 1/16), and id 512 is the last cell, column 31, row 15. Id 0 and ids past
// cell 511 answer (0, 0), even at the int32 extremes.
TEST(flag_atlas, CellsFollowTheIdsAndIdsOutsideTheGridAnswerCellZero)
{
    CFlagTexturemap Atlas(64, 64);
    // Before any grid is set, every id answers cell 0.
    EXPECT_EQ(Atlas.GetFlag(5).x, 0.0f) << "no grid yet";
    Atlas.SetGrid(257);
    std::pair<int32_t, int32_t> const Grid = Atlas.GetMatrixDimesions();
    ASSERT_EQ(Grid, std::make_pair(32, 16));
    struct SCase
    {
        int32_t nId;
        float u;
        float v;
    };
    SCase const Cases[] = {
        {0, 0.0f, 0.0f},           {1, 0.0f, 0.0f},          {2, 1.0f / 32.0f, 0.0f},
        {32, 31.0f / 32.0f, 0.0f}, {33, 0.0f, 1.0f / 16.0f}, {34, 1.0f / 32.0f, 1.0f / 16.0f},
        {512, 31.0f / 32.0f, 15.0f / 16.0f},
        {513, 0.0f, 0.0f},         {-1, 0.0f, 0.0f},         {INT32_MIN, 0.0f, 0.0f},
        {INT32_MAX, 0.0f, 0.0f},
    };
    for (SCase const& Case : Cases)
    {
        CVector2<float> const Cell = Atlas.GetFlag(Case.nId);
        EXPECT_FLOAT_EQ(Cell.x, Case.u) << Case.nId;
        EXPECT_FLOAT_EQ(Cell.y, Case.v) << Case.nId;
    }
}

TEST(game_font_pictures, AFlagIs23By11ThreeBelowThePenOverItsCell)
{
    // The last two arguments are the grid's columns and rows: u spans 1/4 and v spans 1/2 from the
    // cell's corner.
    TFontPictureQuad const Quad = MakeTextFlagQuad(100, 50, CVector2<float>(0.25f, 0.5f), 4, 2);
    // The left edge is the pen's x less half a pixel, 100 - 0.5.
    EXPECT_FLOAT_EQ(Quad[0].x, 99.5f);
    EXPECT_FLOAT_EQ(Quad[0].y, 46.5f) << "the top edge 3 below the pen, half a pixel up";
    EXPECT_FLOAT_EQ(Quad[2].x - Quad[0].x, 23.0f);
    // y falls downward: vertex 0 is the top corner and vertex 2 lies 23 to the right and 11 below
    // it.
    EXPECT_FLOAT_EQ(Quad[0].y - Quad[2].y, 11.0f);
    EXPECT_FLOAT_EQ(Quad[0].u, 0.25f);
    EXPECT_FLOAT_EQ(Quad[0].v, 0.5f);
    EXPECT_FLOAT_EQ(Quad[2].u, 0.5f);
    EXPECT_FLOAT_EQ(Quad[2].v, 1.0f);
    // Vertices 0 and 1 share the left edge, and vertices 0 and 3 share the top edge.
    EXPECT_FLOAT_EQ(Quad[1].x, Quad[0].x);
    EXPECT_FLOAT_EQ(Quad[3].y, Quad[0].y);
    for (SFontPictureVertex const& Vertex : Quad)
    {
        EXPECT_EQ(Vertex.z, 0.0f);
    }
    // Five floats (x, y, z, u, v) make 20 bytes, and the format value is the combination
    // D3DFVF_XYZ | D3DFVF_TEX1: a position and one coordinate pair.
    static_assert(sizeof(SFontPictureVertex) == 20);
    static_assert(SFontPictureVertex::fvf == 0x102);

    // The icon is 15 x 15, with its corner half a pixel up and left of the pen, and it maps the
    // whole texture.
    TFontPictureQuad const Icon = MakeTextIconQuad(10, 20);
    EXPECT_FLOAT_EQ(Icon[0].x, 9.5f);
    EXPECT_FLOAT_EQ(Icon[0].y, 19.5f) << "the icon's top at the pen";
    EXPECT_FLOAT_EQ(Icon[2].x - Icon[0].x, 15.0f);
    EXPECT_FLOAT_EQ(Icon[0].y - Icon[2].y, 15.0f);
    EXPECT_FLOAT_EQ(Icon[2].u, 1.0f);
    EXPECT_FLOAT_EQ(Icon[2].v, 1.0f);
}

// The game graphics object makes every bitmap font as the game's, which draws flags and the gold icon.
class GameFont : public rendertest::CRecordedGraphics
{
protected:
    // The country database is a singleton that some tests fill, so it is emptied before the base
    // teardown runs.
    void TearDown() override
    {
        CCountryDataBase::UninitialiseInstance();
        rendertest::CRecordedGraphics::TearDown();
    }
    // The base fixture's graphics object is released first, then the game's graphics object is
    // built over the same recorded adapters and window.
    std::unique_ptr<CRZ5Graphics> MakeGameGraphics()
    {
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        return std::make_unique<CRZ5Graphics>(pDirect3D, nullptr, m_Settings);
    }
};

TEST_F(GameFont, BitmapFontsAreTheGamesAndDrawFlagsByTagAndTheGoldIcon)
{
    // A 4 x 4 picture of one colour is enough for the gold icon's texture to load.
    Write("gfx/interface/icon_gold.tga", rendertest::TgaBytes(4, 4, 0xFFFFD700u));
    Write("interface/font.gfx", "bitmapfonts = { bitmapfont = { name = \"game_font\" fontname = \"none\" } }");
    std::unique_ptr<CRZ5Graphics> pGraphics = MakeGameGraphics();
    ASSERT_EQ(pGraphics->ReadGraphicsDefinitions(CString("interface")), 1);
    auto* const pFont = dynamic_cast<CRZ5BitmapFont*>(pGraphics->GetFont(CString("game_font")));
    ASSERT_NE(pFont, nullptr);
    // The font must hold a slot for the gold icon, and with the file present that slot has a
    // texture.
    ASSERT_GE(pFont->GetIconSlot(), 0);
    EXPECT_NE(pGraphics->GetTextureHandler().GetTexture(pFont->GetIconSlot()), nullptr);

    // The database is emptied before it is filled, so only these three countries exist.
    support::CMemoryReader Countries(std::string("SRN = { } CRV = { } PAP = { }\n"));
    CCountryDataBase::UninitialiseInstance();
    CCountryDataBase::AccessInstance()->InitFromFile(Countries.get(), nullptr);
    // The lookup goes through the country database: a known tag answers its id, and an unknown
    // tag, a short tag or a null all answer 0.
    int32_t const nCrv = CRZ5BitmapFont::GetFlagCountryId("CRV");
    ASSERT_GT(nCrv, 0);
    EXPECT_EQ(CRZ5BitmapFont::GetFlagCountryId("XYZ"), 0);
    EXPECT_EQ(CRZ5BitmapFont::GetFlagCountryId("CR"), 0);
    EXPECT_EQ(CRZ5BitmapFont::GetFlagCountryId(nullptr), 0);

    // The grid is sized from the country count, so CRV's id has a cell to draw from.
    pGraphics->GetFlagTexturemap().SetGrid(CCountryDataBase::AccessInstance()->GetCount());
    std::pair<int32_t, int32_t> const Grid = pGraphics->GetFlagTexturemap().GetMatrixDimesions();
    // With the pen at (40, 30), the quad's top is 30 - 3 - 0.5 = 26.5, and its u spans one column
    // of the grid.
    pFont->RenderFlag("CRV", 40, 30);
    CVector2<float> const Cell = pGraphics->GetFlagTexturemap().GetFlag(nCrv);
    EXPECT_FLOAT_EQ(pFont->GetLastQuad()[0].u, Cell.x);
    EXPECT_FLOAT_EQ(pFont->GetLastQuad()[0].v, Cell.y);
    EXPECT_FLOAT_EQ(pFont->GetLastQuad()[2].u, Cell.x + 1.0f / static_cast<float>(Grid.first));
    EXPECT_FLOAT_EQ(pFont->GetLastQuad()[0].y, 26.5f);
    pFont->RenderFlag("XYZ", 40, 30);
    EXPECT_FLOAT_EQ(pFont->GetLastQuad()[0].u, 0.0f) << "an unknown tag draws cell 0";
    EXPECT_FLOAT_EQ(pFont->GetLastQuad()[0].v, 0.0f);
    // The icon number plays no part: 0, 7 and -3 all draw the gold icon over the whole texture, at
    // x = 5 - 0.5.
    for (int nIcon : {0, 7, -3})
    {
        pFont->RenderIcon(nIcon, 5, 6);
        EXPECT_FLOAT_EQ(pFont->GetLastQuad()[0].x, 4.5f) << nIcon;
        EXPECT_FLOAT_EQ(pFont->GetLastQuad()[2].u, 1.0f) << nIcon;
    }
    // The texture handler is reached through pGraphics, so the reference count is read before the
    // graphics object is released.
    int32_t const nSlot = pFont->GetIconSlot();
    int32_t const nReferences = pGraphics->GetTextureHandler().GetReferences(nSlot);
    pGraphics.reset();
    EXPECT_GE(nReferences, 1);
}

// No gold icon file is written here, so its slot has no texture, yet both draws still run. The
// database was emptied in the previous teardown, so SRN has id 0 and draws cell 0.
TEST_F(GameFont, AMissingGoldIconIsLoggedAndTheIconDrawsWithoutATexture)
{
    Write("interface/font.gfx", "bitmapfonts = { bitmapfont = { name = \"game_font\" fontname = \"none\" } }");
    std::unique_ptr<CRZ5Graphics> pGraphics = MakeGameGraphics();
    ASSERT_EQ(pGraphics->ReadGraphicsDefinitions(CString("interface")), 1);
    auto* const pFont = dynamic_cast<CRZ5BitmapFont*>(pGraphics->GetFont(CString("game_font")));
    ASSERT_NE(pFont, nullptr);
    EXPECT_EQ(pGraphics->GetTextureHandler().GetTexture(pFont->GetIconSlot()), nullptr);
    pFont->RenderIcon(0, 5, 6);
    pFont->RenderFlag("SRN", 5, 6);
    EXPECT_FLOAT_EQ(pFont->GetLastQuad()[0].u, 0.0f) << "no countries: cell 0";
    EXPECT_GT(Count(rendertest::ERROR_CATEGORY, "icon_gold"), 0);
}
} // namespace
