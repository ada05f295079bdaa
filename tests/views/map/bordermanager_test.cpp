// Border directions texels: the channels of a cell, green 64 before the start, the widened update, the rebuild after a reset and the water-border quads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/map/mapgeometry.h"
#include "port/platform/files.h"
#include "support/scratchfolder.h"
#include "views/map/bordermanager.h"
#include "views/map/provincemanager.h"

namespace
{
// Every pixel its own land province, owned by itself.
SBorderCellInput OwnProvinceInput(int32_t nWidth, int32_t nHeight)
{
    // Pixel i in row-major order gets id i + 1. Provinces has one extra entry so that ids index it
    // directly, and entry 0 stays default-constructed.
    SBorderCellInput In = SBorderCellInput::Blank(nWidth, nHeight);
    In.Provinces.assign(static_cast<size_t>(nWidth * nHeight) + 1, SBorderCellInput::SProvince{});
    for (int32_t i = 0; i < nWidth * nHeight; ++i)
    {
        In.PixelProvince[static_cast<size_t>(i)] = i + 1;
        In.Provinces[static_cast<size_t>(i) + 1].bLand = true;
        In.Provinces[static_cast<size_t>(i) + 1].nOwner = i + 1;
    }
    return In;
}

// Bits 8 to 15 of a texel, the channel these tests read as the shade.
uint32_t Green(uint32_t nTexel)
{
    return (nTexel >> 8) & 0xffu;
}
} // namespace

TEST(BorderManager, TexelChannelsComeFromTheCells)
{
    CBorderManager Borders(nullptr, OwnProvinceInput(8, 6));
    ASSERT_TRUE(Borders.HasBorders());
    Borders.UpdateBorders(CBorderCellBitmap::FLAG_OWNER, {CRect<int>(1, 1, 7, 5)}, false);
    // Only cells well inside the updated rectangle are checked: x from 2 to 5 and y from 1 to 4.
    for (int32_t y = 1; y <= 4; ++y)
    {
        for (int32_t x = 2; x <= 5; ++x)
        {
            CBorderCellBitmap::SCell const C = Borders.GetCells().GetCell(x, y);
            uint32_t const nTexel = Borders.GetTexel(x, y);
            // Each texel channel is a cell byte times 16: byte 0 in the low byte, byte 2 in bits
            // 16 to 23, and the low four bits of byte 3 in the top byte. Byte 0 at 15 gives 240.
            EXPECT_EQ(nTexel & 0xffu, C[0] * 16u) << x << ", " << y;
            EXPECT_EQ((nTexel >> 16) & 0xffu, C[2] * 16u) << x << ", " << y;
            EXPECT_EQ(nTexel >> 24, (C[3] & 15u) * 16u) << x << ", " << y;
            EXPECT_EQ(C[0], 15) << "every pixel its own province";
            EXPECT_EQ(C[2], 15) << "every province its own country";
        }
    }
    // A column outside the texture reads as CLEAR_TEXEL.
    EXPECT_EQ(Borders.GetTexel(CBorderManager::TEXTURE_WIDTH, 0), CBorderManager::CLEAR_TEXEL);
}

TEST(BorderManager, GreenStaysNeutralUntilTheGameStarts)
{
    SBorderCellInput In = OwnProvinceInput(8, 6);
    // Every province is fogged, but bGameStarted is left unset.
    for (SBorderCellInput::SProvince& P : In.Provinces)
    {
        P.bFogged = true;
    }
    CBorderManager Borders(nullptr, std::move(In));
    // The cells take the fog (shade 0) and texels are drawn, yet every texel in the 9 x 7 area
    // keeps green 64 while the game has not started.
    Borders.UpdateBorders(CBorderCellBitmap::FLAG_FOG, {CRect<int>(1, 1, 7, 5)}, false);
    EXPECT_EQ(Borders.GetCells().GetCell(3, 2)[1], 0) << "the cells know the fog";
    EXPECT_GT(Borders.GetTexelsDrawn(), 0);
    for (int32_t y = 0; y < 7; ++y)
    {
        for (int32_t x = 0; x < 9; ++x)
        {
            EXPECT_EQ(Green(Borders.GetTexel(x, y)), 64u) << x << ", " << y;
        }
    }
    // Starting the game through AccessInput and running a full update redraws the texel at (3, 2)
    // with the cell's shade of 0.
    Borders.AccessInput().bGameStarted = true;
    Borders.AccessInput().nLocalPlayer = 1;
    Borders.UpdateBorders(CBorderCellBitmap::FLAG_FOG, {CRect<int>(1, 1, 7, 5)}, true);
    EXPECT_EQ(Green(Borders.GetTexel(3, 2)), 0u) << "redrawn once the game runs";
}

TEST(BorderManager, UpdatesReachOneColumnBeyondEachRectangle)
{
    SBorderCellInput In = OwnProvinceInput(8, 5);
    In.bGameStarted = true;
    In.nLocalPlayer = 1;
    CBorderManager Borders(nullptr, std::move(In));
    // Id 2 * 8 + 3 + 1 = 20 is pixel (3, 2) in this 8-wide map.
    Borders.AccessInput().Provinces[static_cast<size_t>(2 * 8 + 3 + 1)].bFogged = true; // pixel (3, 2)
    // The texel at (3, 2) takes its own fog, 64 - 24 = 40. Its left neighbour (2, 2) takes one
    // fogged neighbour, 64 - 10 = 54.
    Borders.UpdateBorders(CBorderCellBitmap::FLAG_FOG, {CRect<int>(2, 2, 2, 1)}, false);
    EXPECT_EQ(Green(Borders.GetTexel(3, 2)), 40u);
    EXPECT_EQ(Green(Borders.GetTexel(2, 2)), 54u);
    // The wrap seam copied the shade into columns 0 and 1; only column 1 is
    // next to the rectangle.
    EXPECT_EQ(Green(Borders.GetTexel(1, 2)), 40u);
    // Column 0 keeps green 64 in the texels, even though the seam copied the shade into its cell.
    EXPECT_EQ(Green(Borders.GetTexel(0, 2)), 64u);
    EXPECT_EQ(Borders.GetRowsUploaded(), 1) << "one changed row, one upload";
}

TEST(BorderManager, AResetComesBackIdenticalOneFrameLater)
{
    // A 10 x 8 map with one undiscovered province and one cut corner gives a picture with borders,
    // corners and shade to compare after the reset.
    SBorderCellInput In = OwnProvinceInput(10, 8);
    In.bGameStarted = true;
    In.nLocalPlayer = 1;
    In.Provinces[5].bTerraIncognita = true;
    In.Corners[static_cast<size_t>(3 * 10 + 4)] = 1;
    CBorderManager Borders(nullptr, std::move(In));
    Borders.UpdateBorders(CBorderCellBitmap::FLAG_OWNER | CBorderCellBitmap::FLAG_DISCOVERY, {CRect<int>(0, 0, 11, 9)}, false);
    // The texels are copied before the device is lost, to compare against the rebuilt ones.
    std::vector<uint32_t> const Before = Borders.GetTexels();
    Borders.OnLostDevice();
    Borders.OnResetDevice();
    EXPECT_TRUE(Borders.IsResetPending()) << "nothing on the reset's own frame";
    // The first Update after the reset rebuilds and uploads all TEXTURE_HEIGHT rows, and the
    // texels come back equal to those from before.
    Borders.Update();
    EXPECT_FALSE(Borders.IsResetPending());
    EXPECT_EQ(Borders.GetRowsUploaded(), CBorderManager::TEXTURE_HEIGHT) << "the whole picture goes back";
    EXPECT_EQ(Borders.GetTexels(), Before);
    // A second Update leaves the upload count where it was, so the full rebuild happens only once
    // per reset.
    Borders.Update();
    EXPECT_EQ(Borders.GetRowsUploaded(), CBorderManager::TEXTURE_HEIGHT) << "once";
}

TEST(BorderManager, RefusedMapsDrawWithoutBorders)
{
    // 2001 columns exceeds the width limit, so the manager has no borders. Updates, a reset and
    // both Update calls leave the texels clear, and no directions texture is made.
    CBorderManager Borders(nullptr, SBorderCellInput::Blank(2001, 20));
    EXPECT_FALSE(Borders.HasBorders());
    Borders.UpdateBorders(7, {CRect<int>(0, 0, 100, 100)}, true);
    Borders.OnResetDevice();
    Borders.Update();
    Borders.Update();
    EXPECT_EQ(Borders.GetTexel(5, 5), CBorderManager::CLEAR_TEXEL);
    EXPECT_EQ(Borders.GetDirectionsTexture(), nullptr);
}

TEST(BorderManager, WaterBorderQuadsFollowTheMapEdges)
{
    struct SQuadCase
    {
        // One camera position: its x, the map width, and the expected x ranges of the main and
        // wrap quads.
        char const* pName;
        float cx;
        int32_t w;
        float fMainLeft, fMainRight, fWrapLeft, fWrapRight;
    };
    // Culling 200 x 100 around the camera: hw 100.
    SQuadCase const Cases[] = {
        {"inside", 500.0f, 1000, -100.0f, 100.0f, 0.0f, 0.0f},
        {"right edge", 950.0f, 1000, -100.0f, 50.0f, 50.0f, 100.0f},
        {"left edge", 30.5f, 1000, -30.0f, 100.0f, -100.0f, -30.0f},
        {"wider than the map takes the left edge", 60.0f, 150, -60.0f, 90.0f, -100.0f, -60.0f},
    };
    for (SQuadCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        // Case.w is the map width and 500 its row count. "inside" spans -100 to 100 with no wrap
        // quad. At cx 950 on a 1000-wide map the main quad stops at 1000 - 950 = 50 and the wrap
        // quad covers 50 to 100. With a map only 150 wide, the main quad runs from -60 to 150 - 60
        // = 90.
        CBorderManager::SWaterQuads const Q = CBorderManager::WaterBorderQuads(200, 100, Case.cx, 300.0f, Case.w, 500);
        EXPECT_EQ(Q[0].x, Case.fMainLeft);
        EXPECT_EQ(Q[2].x, Case.fMainRight);
        EXPECT_EQ(Q[0].z, -20.0f);
        EXPECT_EQ(Q[1].z, 80.0f);
        EXPECT_FLOAT_EQ(Q[0].y, 0.31f);
        EXPECT_EQ(Q[6].x, Case.fWrapLeft);
        EXPECT_EQ(Q[8].x, Case.fWrapRight);
        // z 300 of a 500-row map is row 200: v falls northwards, from the near edge (z − 50) to the far one.
        EXPECT_FLOAT_EQ(Q[0].v, 199.5f / 1024.0f + 50.0f / 1024.0f - 0.0293f);
        EXPECT_FLOAT_EQ(Q[1].v, 199.5f / 1024.0f - 50.0f / 1024.0f - 0.0293f);
    }
    CBorderManager::SWaterQuads const Left = CBorderManager::WaterBorderQuads(200, 100, 30.5f, 300.0f, 1000, 500);
    // The left-edge wrap quad spans 70 units (from -100 to -30), so its u runs from (1000 - 70) /
    // 2048 to 1000 / 2048.
    EXPECT_FLOAT_EQ(Left[8].u, 1000.0f / 2048.0f);
    EXPECT_FLOAT_EQ(Left[6].u, 1000.0f / 2048.0f - 70.0f / 2048.0f);
}

TEST(BorderManager, WaterBorderQuadsCutToAnAreaKeepTheirCoordinatesOnTheMap)
{
    // At the right edge: the main quad x −100 .. 50, the wrap quad 50 .. 100; z −20 .. 80.
    CBorderManager::SWaterQuads const Q = CBorderManager::WaterBorderQuads(200, 100, 950.0f, 300.0f, 1000, 500);
    // U interpolates u linearly along x between corners q and q + 2 of the uncut quads. V does the
    // same for v along z between corners 0 and 1. A cut corner must carry the u and v of its own
    // world point.
    auto const U = [&Q](size_t q, float x) { return Q[q].u + (x - Q[q].x) / (Q[q + 2].x - Q[q].x) * (Q[q + 2].u - Q[q].u); };
    auto const V = [&Q](float z) { return Q[0].v + (z - Q[0].z) / (Q[1].z - Q[0].z) * (Q[1].v - Q[0].v); };
    struct SCase
    {
        char const* pName;
        CBorderManager::SWorldArea Area;
        // The main quad's corners after the cut; the wrap quad's x after it.
        float x0, x1, z0, z1, fWrap0, fWrap1;
    };
    // "a block inside" squeezes the wrap quad to 50..50, and "beside the view" squeezes the main
    // quad to 50..50 and the wrap quad to 100..100. A quad outside the area keeps its vertices but
    // collapses to zero width.
    for (SCase const& Case : {SCase{"all of it", {-500.0f, -500.0f, 500.0f, 500.0f}, -100.0f, 50.0f, -20.0f, 80.0f, 50.0f, 100.0f},
                              SCase{"a block inside", {-40.0f, 10.0f, 24.0f, 74.0f}, -40.0f, 24.0f, 10.0f, 74.0f, 50.0f, 50.0f},
                              SCase{"across the seam", {30.0f, -30.0f, 70.0f, 30.0f}, 30.0f, 50.0f, -20.0f, 30.0f, 50.0f, 70.0f},
                              SCase{"beside the view", {200.0f, 0.0f, 300.0f, 50.0f}, 50.0f, 50.0f, 0.0f, 50.0f, 100.0f, 100.0f}})
    {
        SCOPED_TRACE(Case.pName);
        CBorderManager::SWaterQuads const C = CBorderManager::ClipWaterQuads(Q, Case.Area);
        // Two triangles a quad, corners in the same order as before the cut.
        EXPECT_EQ(C[0].x, Case.x0);
        EXPECT_EQ(C[1].x, Case.x0);
        EXPECT_EQ(C[2].x, Case.x1);
        EXPECT_EQ(C[5].x, Case.x1);
        EXPECT_EQ(C[0].z, Case.z0);
        EXPECT_EQ(C[1].z, Case.z1);
        EXPECT_EQ(C[3].x, C[0].x);
        EXPECT_EQ(C[4].z, C[2].z);
        EXPECT_EQ(C[5].z, Case.z0);
        EXPECT_FLOAT_EQ(C[0].y, Q[0].y);
        EXPECT_FLOAT_EQ(C[0].u, U(0, Case.x0));
        EXPECT_FLOAT_EQ(C[2].u, U(0, Case.x1));
        EXPECT_FLOAT_EQ(C[0].v, V(Case.z0));
        EXPECT_FLOAT_EQ(C[1].v, V(Case.z1));
        EXPECT_EQ(C[6].x, Case.fWrap0);
        EXPECT_EQ(C[8].x, Case.fWrap1);
        EXPECT_FLOAT_EQ(C[6].u, U(6, Case.fWrap0));
    }
}

// The sample world's borders from its map and geometry cache.
class SampleWorldBorders : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The sample map loads once for the whole suite, with its geometry cache in a folder under
        // the process's path. Each test checks IsLoaded first.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        s_pBorderMap = new CMap();
        std::string const Cache = support::ProcessFolderPath("border-cache").string();
        s_pBorderMap->Load(CString(RZ5_SOURCE_DIR "/data/map"), CString(Cache.c_str()));
    }
    static void TearDownTestSuite()
    {
        // Deletes the shared map and nulls the pointer.
        delete s_pBorderMap;
        s_pBorderMap = nullptr;
    }
    static CMap* s_pBorderMap;
};
CMap* SampleWorldBorders::s_pBorderMap = nullptr;

TEST_F(SampleWorldBorders, CoastsCarryNoBordersAndProvincesMeetOnBothSides)
{
    ASSERT_TRUE(s_pBorderMap->IsLoaded());
    CRZ5MapCache const Cache(*s_pBorderMap);
    // FromMap builds the cell input from the loaded map and its geometry cache.
    SBorderCellInput Input = SBorderCellInput::FromMap(*s_pBorderMap, Cache);
    ASSERT_EQ(Input.nWidth, s_pBorderMap->GetWidth());
    // Every province its own country, so that every land border is a country border too.
    for (size_t n = 1; n < Input.Provinces.size(); ++n)
    {
        Input.Provinces[n].nOwner = static_cast<int32_t>(n);
    }
    // Input is moved into the manager, so this copy is kept for reading templates and corners
    // afterwards.
    SBorderCellInput const Kept = Input;
    CBorderManager Borders(nullptr, std::move(Input));
    ASSERT_TRUE(Borders.HasBorders());
    Borders.UpdateBorders(CBorderCellBitmap::FLAG_OWNER, {CRect<int>(0, 0, Kept.nWidth + 1, Kept.nHeight + 1)}, false);
    int64_t nBorders = 0;
    int64_t nCoasts = 0;
    // Only pixels away from the map edges are compared, each with its right neighbour.
    for (int32_t y = 1; y < Kept.nHeight - 2; ++y)
    {
        for (int32_t x = 2; x < Kept.nWidth - 2; ++x)
        {
            int32_t nHere = 0;
            int32_t nRight = 0;
            SBorderCellInput::SProvince const* pHere = Kept.GetTemplate(x, y, nHere);
            SBorderCellInput::SProvince const* pRight = Kept.GetTemplate(x + 1, y, nRight);
            // A pair is skipped when either pixel has no template or has id 0.
            if (pHere == nullptr || pRight == nullptr || nHere == 0 || nRight == 0)
            {
                continue;
            }
            CBorderCellBitmap::SCell const C = Borders.GetCells().GetCell(x, y);
            // A land-water pair is a coast: neither the province bit nor the country bit of the
            // right edge may be set.
            if (pHere->bLand != pRight->bLand)
            {
                ++nCoasts;
                EXPECT_EQ(C[0] & 1, 0) << x << ", " << y;
                EXPECT_EQ(C[2] & 1, 0) << x << ", " << y;
            }
            else if (nHere != nRight && Kept.GetCorner(x, y) == 0 && Kept.GetCorner(x + 1, y) == 0)
            {
                // Here both provinces differ, share their land kind and have no cut corner. This
                // cell gets bit 1 and the right cell bit 2, and the country bit is set only
                // between land provinces. Blue's 16 is bit 1 times 16.
                ++nBorders;
                EXPECT_EQ(C[0] & 1, 1) << x << ", " << y;
                EXPECT_EQ(Borders.GetCells().GetCell(x + 1, y)[0] & 2, 2) << x << ", " << y;
                EXPECT_EQ(C[2] & 1, pHere->bLand ? 1 : 0) << x << ", " << y;
                EXPECT_EQ((Borders.GetTexel(x, y) & 0xffu) & 16u, 16u) << "blue carries the right edge";
            }
        }
    }
    // Each kind of edge must appear more than 100 times for these checks to mean something.
    EXPECT_GT(nBorders, 100);
    EXPECT_GT(nCoasts, 100);
}

TEST_F(SampleWorldBorders, MapUpdatesReachBordersAndLookupTextures)
{
    ASSERT_TRUE(s_pBorderMap->IsLoaded());
    CProvinceManager Manager(nullptr);
    // Load builds the border manager and the views texture manager from the map.
    ASSERT_TRUE(Manager.Load(*s_pBorderMap));
    ASSERT_NE(Manager.GetBorderManager(), nullptr);
    ASSERT_NE(Manager.GetViewsTextureManager(), nullptr);
    int32_t nLand = 0;
    // Finds the lowest id whose province exists and is land.
    for (int32_t n = 1; n < s_pBorderMap->GetMaxNumberOfProvinces() && nLand == 0; ++n)
    {
        if (Manager.GetProvince(n) != nullptr && Manager.GetProvince(n)->IsLand())
        {
            nLand = n;
        }
    }
    ASSERT_GT(nLand, 0);
    // An owner change of one province gives one refresh rectangle, not a full refresh.
    SMapRefresh const One = Manager.UpdateMap(MAP_UPDATE_OWNER, {nLand});
    ASSERT_EQ(One.Rects.size(), 1u);
    EXPECT_FALSE(One.bFull);

    std::deque<int> Many;
    // 101 entries of the same province turn the refresh into the single rectangle (1, 1, width -
    // 2, height - 2).
    for (int i = 0; i < 101; ++i)
    {
        Many.push_back(nLand);
    }
    SMapRefresh const Whole = Manager.UpdateMap(MAP_UPDATE_FOG, Many);
    ASSERT_EQ(Whole.Rects.size(), 1u);
    EXPECT_EQ(Whole.Rects.front(), CRect<int>(1, 1, s_pBorderMap->GetWidth() - 2, s_pBorderMap->GetHeight() - 2));

    // Ids 0, -5 and 1 << 20 are skipped and counted in nSkipped, while nLand alone still yields
    // one rectangle.
    SMapRefresh const Bad = Manager.UpdateMap(MAP_UPDATE_OWNER, {0, -5, 1 << 20, nLand});
    EXPECT_EQ(Bad.Rects.size(), 1u);
    EXPECT_EQ(Bad.nSkipped, 3);

    int32_t const nWinter = Manager.GetViewsTextureManager()->GetWinterRedraws();
    // A winter update adds one redraw of the views textures.
    Manager.UpdateMap(MAP_UPDATE_WINTER, {nLand});
    EXPECT_EQ(Manager.GetViewsTextureManager()->GetWinterRedraws(), nWinter + 1);

    // UpdateColorTexture writes the province's two colours into both texel arrays at index nLand.
    Manager.GetProvince(nLand)->SetColors(0x00abcdefu, 0x11223344u);
    Manager.UpdateColorTexture();
    EXPECT_EQ(Manager.GetViewsTextureManager()->GetTexels()[static_cast<size_t>(nLand)], 0x00abcdefu);
    EXPECT_EQ(Manager.GetViewsTextureManager()->GetTexels2()[static_cast<size_t>(nLand)], 0x11223344u);
}
