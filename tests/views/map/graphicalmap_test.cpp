// The graphical map without a screen: the water rectangles at the map's edges, blocks placed across the seam, attaching objects to provinces, heights, and the water's time and alpha.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "game/map/map.h"
#include "graphics/render/graphicalobject.h"
#include "mapfixtures.h"
#include "port/platform/files.h"
#include "support/scratchfolder.h"
#include "views/map/graphicalmap.h"
#include "views/map/mapgrid.h"
#include "views/map/mappasses.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"

namespace
{
TEST(MapPasses, WaterRectanglesOfTheLastColumnAndRowEndAtTheMapEdges)
{
    // 1024 x 512: 21 x 11 blocks, the last column 24 pixels wide, the last row 12 high.
    struct SCase
    {
        int32_t nColumn, nRow;
        float fRight, fBottom, uRight, vBottom;
    };
    // Column 20 starts at pixel 1000, so only 24 pixels remain: its right edge is -25 + 24 = -1
    // (written 25 - 26) and its right u stops at the map edge, 1024 / 2048, instead of 1050 /
    // 2048. Row 10 likewise keeps 12 rows: bottom -25 + 12 = -13 and v 512 / 1024. Column 3 ends
    // at pixel 200, so its right u is 200 / 2048.
    for (SCase const& Case : {SCase{0, 0, 25.0f, 25.0f, 50.0f / 2048.0f, 50.0f / 1024.0f},
                              SCase{20, 0, 25.0f - 26.0f, 25.0f, 1024.0f / 2048.0f, 50.0f / 1024.0f},
                              SCase{3, 10, 25.0f, 25.0f - 38.0f, 200.0f / 2048.0f, 512.0f / 1024.0f},
                              SCase{20, 10, -1.0f, -13.0f, 1024.0f / 2048.0f, 512.0f / 1024.0f}})
    {
        // The counts 21 x 11 and the size 1024 x 512 are those of the comment above; the two 50s
        // match the half-width of 25 seen at every corner.
        CMapPasses::SWaterRectangle const R = CMapPasses::WaterRectangle(Case.nColumn, Case.nRow, 21, 11, 50, 50, 1024, 512);
        // The near corner is the same for every case; only the far edges of the last column and
        // row are trimmed.
        EXPECT_FLOAT_EQ(R[0].x, -25.0f);
        EXPECT_FLOAT_EQ(R[0].z, -25.0f);
        EXPECT_FLOAT_EQ(R[2].x, Case.fRight) << Case.nColumn << ", " << Case.nRow;
        EXPECT_FLOAT_EQ(R[2].z, Case.fBottom) << Case.nColumn << ", " << Case.nRow;
        EXPECT_FLOAT_EQ(R[2].u1, Case.uRight) << Case.nColumn << ", " << Case.nRow;
        EXPECT_FLOAT_EQ(R[2].v1, Case.vBottom) << Case.nColumn << ", " << Case.nRow;
        // The starting u and v are the block's first pixel over the same divisors, e.g. column 3
        // gives 150 / 2048.
        EXPECT_FLOAT_EQ(R[0].u1, static_cast<float>(Case.nColumn * 50) / 2048.0f);
        EXPECT_FLOAT_EQ(R[0].v1, static_cast<float>(Case.nRow * 50) / 1024.0f);
        // The tiling coordinates run 0 to 4 at the corners (−x,−z), (−x,+z), (+x,+z), (+x,−z).
        EXPECT_EQ((std::array<float, 8>{R[0].u0, R[0].v0, R[1].u0, R[1].v0, R[2].u0, R[2].v0, R[3].u0, R[3].v0}),
                  (std::array<float, 8>{0, 0, 0, 4, 4, 4, 4, 0}));
        for (CMapPasses::SWaterVertex const& V : R)
        {
            // Every corner lies on one flat plane at height 0.3, whatever the block.
            EXPECT_FLOAT_EQ(V.y, 0.3f);
        }
    }
}

TEST(MapPasses, TheSeaShowsOverABlockOnlyNearWaterBarePixelsOrLowGround)
{
    // A 12 x 12 map of one land province on ground 1.0 high; the block is
    // pixels [4, 8) x [4, 8). One change a case, at the place given.
    enum class EChange
    {
        NONE,
        WATER,
        NO_PROVINCE,
        LOW_GROUND
    };
    struct SCase
    {
        char const* pName;
        EChange eChange;
        int32_t x, y;
        bool bShows;
    };
    // Water at x 8 or y 3, one pixel outside the block, still lets the sea show, while at x 9 or y
    // 2 it does not, so only a one-pixel ring around [4, 8) x [4, 8) is looked at besides the
    // block itself.
    for (SCase const& Case : {SCase{"land all around", EChange::NONE, 0, 0, false},
                              SCase{"water inside", EChange::WATER, 5, 6, true},
                              SCase{"water beside the right edge", EChange::WATER, 8, 5, true},
                              SCase{"water above the top edge", EChange::WATER, 5, 3, true},
                              SCase{"water two pixels off", EChange::WATER, 9, 5, false},
                              SCase{"water two rows off", EChange::WATER, 5, 2, false},
                              SCase{"a pixel of no province", EChange::NO_PROVINCE, 7, 7, true},
                              // Grid point (3, 3) is the top-left corner of pixel (4, 4).
                              SCase{"low corner of the block", EChange::LOW_GROUND, 3, 3, true},
                              SCase{"low ground far off", EChange::LOW_GROUND, 0, 11, false}})
    {
        // A fresh grid for each case, so exactly one change is in force when SeaCanShow runs.
        CMapGrid Grid(12, 12);
        CMapGrid::STerrainInfo Sea;
        Sea.bWater = true;
        // Terrain 0 is plain land with default info and terrain 1 is the sea, chosen by the index
        // passed to SetTerrain.
        Grid.AccessTerrains().push_back(CMapGrid::STerrainInfo());
        Grid.AccessTerrains().push_back(Sea);
        // Heights sit on the 13 x 13 grid corners while province and terrain belong to the 12 x 12
        // pixels, hence the x < 12 && y < 12 guard.
        for (int32_t y = 0; y <= 12; ++y)
        {
            for (int32_t x = 0; x <= 12; ++x)
            {
                Grid.SetHeight(x, y, 1.0f);
                if (x < 12 && y < 12)
                {
                    Grid.SetProvince(x, y, 1);
                    Grid.SetTerrain(x, y, 0);
                }
            }
        }
        switch (Case.eChange)
        {
        case EChange::WATER:
            Grid.SetTerrain(Case.x, Case.y, 1);
            break;
        case EChange::NO_PROVINCE:
            // Province -1 marks a pixel that belongs to no province.
            Grid.SetProvince(Case.x, Case.y, -1);
            break;
        case EChange::LOW_GROUND:
            // The corner is set exactly to the water height passed to SeaCanShow, and that counts
            // as low: ground equal to the sea lets it show.
            Grid.SetHeight(Case.x, Case.y, CMapPasses::WATER_HEIGHT);
            break;
        case EChange::NONE:
            break;
        }
        // The block bounds are half-open: 4 and 4 inclusive, 8 and 8 exclusive.
        EXPECT_EQ(CMapPasses::SeaCanShow(Grid, 4, 4, 8, 8, CMapPasses::WATER_HEIGHT), Case.bShows) << Case.pName;
    }
    // Ground just above the sea still hides what lies a little higher.
    CMapGrid Grid(4, 4);
    for (int32_t y = 0; y <= 4; ++y)
    {
        for (int32_t x = 0; x <= 4; ++x)
        {
            Grid.SetHeight(x, y, 0.305f);
            // The 5 x 5 corner loop also sets the 4 x 4 pixels; std::min folds the extra column
            // and row back onto pixel 3, which is set again with the same province.
            Grid.SetProvince(std::min(x, 3), std::min(y, 3), 1);
        }
    }
    // Every corner at 0.305 lies above a sea at 0.3, so the block stays hidden, while a sea at
    // 0.31 covers it.
    EXPECT_FALSE(CMapPasses::SeaCanShow(Grid, 0, 0, 4, 4, 0.3f));
    EXPECT_TRUE(CMapPasses::SeaCanShow(Grid, 0, 0, 4, 4, 0.31f));
}

TEST(MapPasses, WaterAlphaAndTimeStayInTheirRanges)
{
    struct SAlpha
    {
        float fHeight, fAlpha;
    };
    // Alpha is height / 300 * 4.1 + 0.4, held between 0.6 and 0.9: 30 gives 0.81, 10 would give
    // about 0.54 and is raised to 0.6, 40 would give about 0.95 and is cut to 0.9.
    for (SAlpha const& Case : {SAlpha{10.0f, 0.6f}, SAlpha{40.0f, 0.9f}, SAlpha{30.0f, 30.0f / 300.0f * 4.1f + 0.4f},
                               SAlpha{200.0f, 0.9f}})
    {
        EXPECT_FLOAT_EQ(CMapPasses::WaterAlpha(Case.fHeight), Case.fAlpha) << Case.fHeight;
    }
    struct STime
    {
        double fSeconds;
        float fTime;
    };
    // The time is the negated seconds kept within [-100, 0]: 100 itself stays at -100, 100.25
    // wraps to -0.25 and 12345.5 to -45.5.
    for (STime const& Case : {STime{0.0, 0.0f}, STime{99.5, -99.5f}, STime{100.0, -100.0f}, STime{100.25, -0.25f},
                              STime{12345.5, -45.5f}})
    {
        EXPECT_NEAR(CMapPasses::WaterTime(Case.fSeconds), Case.fTime, 1e-3) << Case.fSeconds;
    }
}

// The bound is inclusive: 60 still uses hard borders, anything above it does not.
TEST(MapPasses, HardBordersFromSixtyDown)
{
    EXPECT_TRUE(CMapPasses::UsesHardBorders(60.0f));
    EXPECT_TRUE(CMapPasses::UsesHardBorders(20.0f));
    EXPECT_FALSE(CMapPasses::UsesHardBorders(60.01f));
}

TEST(GraphicalMapBlocks, NearTheLeftEdgeTheRightEdgesBlocksLieToTheLeft)
{
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(maptest::OpenSea(1000, 200)));
    CRZ5Camera Camera(1024, 768);
    struct SCase
    {
        float fCameraX;
        int32_t nColumn;
        bool bInView;
        float fX;
    };
    // 21 columns of 50 over a map 1000 wide: column c's centre is 50c + 25; the
    // culling window at height 110 on 1024 x 768 is 211 wide.
    for (SCase const& Case : {SCase{10.0f, 0, true, 15.0f}, SCase{10.0f, 20, true, 1025.0f - 10.0f - 1000.0f},
                              SCase{10.0f, 19, true, 975.0f - 10.0f - 1000.0f}, SCase{10.0f, 10, false, 0.0f},
                              SCase{990.0f, 0, true, 25.0f - 990.0f + 1000.0f}, SCase{990.0f, 20, true, 1025.0f - 990.0f},
                              SCase{500.0f, 0, false, 0.0f}, SCase{500.0f, 20, false, 0.0f},
                              SCase{500.0f, 10, true, 525.0f - 500.0f}})
    {
        // A new frame each case, so no earlier camera position leaves quads in view.
        CProvinceFrame Frame(Manager);
        CProvinceFrame::SFrameView View;
        // World z 90: block row 1 (map rows 50 to 99, centre z 200 - 75) stands 35 ahead.
        View.Position = CVector2<float>(Case.fCameraX, 90.0f);
        View.fHeight = 110.0f;
        View.nCullingWidth = 211;
        View.nCullingHeight = 185;
        Frame.Update(View, nullptr, false);
        std::vector<SMapBlockView> const Blocks = CRZ5GraphicalMap::BlocksInView(Frame, Manager, Camera.GetCamera());
        // BlocksInView gives exactly one block for each quad the frame kept visible.
        ASSERT_EQ(Blocks.size(), Frame.GetVisibleQuads().size());
        // Fewer blocks than quads in all proves the window really culled some.
        ASSERT_LT(Blocks.size(), static_cast<size_t>(Manager.GetQuadsX() * Manager.GetQuadsY())) << "culled";
        // Quads are numbered row by row, so block row 1 starts at GetQuadsX().
        int32_t const nQuad = Manager.GetQuadsX() + Case.nColumn;
        auto const Found =
            std::find_if(Blocks.begin(), Blocks.end(), [nQuad](SMapBlockView const& Block) { return Block.nQuad == nQuad; });
        ASSERT_EQ(Found != Blocks.end(), Case.bInView) << Case.fCameraX << " column " << Case.nColumn;
        if (!Case.bInView)
        {
            continue;
        }
        SMapBlockView const& Block = *Found;
        EXPECT_FLOAT_EQ(Block.World._41, Case.fX) << Case.fCameraX << " column " << Case.nColumn;
        EXPECT_FLOAT_EQ(Block.World._43, 200.0f - 75.0f - 90.0f);
        EXPECT_FLOAT_EQ(Block.World._33, -1.0f) << "the block's map rows are reflected into world z";
        // A reflection in z is its own inverse, so the inverse keeps the z translation of 35 and
        // the -1 scale while x turns into -fX.
        EXPECT_FLOAT_EQ(Block.InverseWorld._41, -Case.fX);
        EXPECT_FLOAT_EQ(Block.InverseWorld._43, 200.0f - 75.0f - 90.0f);
        EXPECT_FLOAT_EQ(Block.InverseWorld._33, -1.0f);
        // The absolute matrix stays at the block's place on the map, so that objects keep their place across the seam.
        EXPECT_FLOAT_EQ(Block.Absolute._41, static_cast<float>(50 * Case.nColumn + 25));
        // Row 1 covers map rows 50 to 99, so its centre stays at 75 in map rows, unreflected and
        // independent of the camera.
        EXPECT_FLOAT_EQ(Block.Absolute._43, 75.0f);
        D3DXMATRIX const View3(Camera.GetCamera().GetViewMatrix().GetElements());
        D3DXMATRIX const Projection(Camera.GetCamera().GetProjectionMatrix().GetElements());
        // Row-vector order: world first, then view, then projection, matching the combined matrix
        // the block carries.
        D3DXMATRIX const Expected = Block.World * View3 * Projection;
        for (int32_t i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(static_cast<float const*>(Block.WorldViewProjection)[i], static_cast<float const*>(Expected)[i], 1e-4f)
                << "element " << i;
        }
    }
}

TEST(GraphicalMapBlocks, ABlockBelowTheViewIsDrawnWhenItsProvinceReachesUpIntoIt)
{
    // A land province from row 60 to 159 whose reference pixel lies in block
    // row 2 (100 .. 149): it reaches into rows 1 and 3.
    CMapGrid Grid = maptest::OpenSea(500, 300);
    maptest::PaintLand(Grid, 1, 100, 60, 140, 160);
    Grid.DeriveProvinces();
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    int32_t const nQuadsX = Manager.GetQuadsX();
    // Row 2, column 2: columns 100 to 139 and the reference pixel of the province all fall in
    // block 100 to 149 both ways.
    int32_t const nHome = 2 * nQuadsX + 2;
    // Counts how often the given quad's NeighbourQuads names the home block.
    auto const Links = [&](int32_t nQuad) {
        auto const& Neighbours = Manager.GetQuads()[static_cast<size_t>(nQuad)].NeighbourQuads;
        return std::count(Neighbours.begin(), Neighbours.end(), nHome);
    };
    EXPECT_EQ(Links(nHome - nQuadsX), 1) << "the block above";
    EXPECT_EQ(Links(nHome + nQuadsX), 1) << "the block below";
    // The province's columns 100 to 139 stay inside block column 2, so only the blocks above and
    // below gain links.
    EXPECT_EQ(Links(nHome - 1), 0) << "within its columns: no side links";
    EXPECT_EQ(Links(nHome + 1), 0);

    // The culling window at height 110 spans -62 < z < 122 around the camera at
    // z 240: row 2's centre (z 300 - 125) is out of view south of it, row 1's
    // (z 300 - 75) in view, and row 2 comes with it.
    CRZ5Camera Camera(1024, 768);
    CProvinceFrame Frame(Manager);
    CProvinceFrame::SFrameView View;
    View.Position = CVector2<float>(120.0f, 240.0f);
    View.fHeight = 110.0f;
    View.nCullingWidth = 211;
    View.nCullingHeight = 185;
    Frame.Update(View, nullptr, false);
    std::vector<SMapBlockView> const Blocks = CRZ5GraphicalMap::BlocksInView(Frame, Manager, Camera.GetCamera());
    auto const Drawn = [&](int32_t nQuad) {
        return std::any_of(Blocks.begin(), Blocks.end(), [nQuad](SMapBlockView const& B) { return B.nQuad == nQuad; });
    };
    EXPECT_TRUE(Drawn(nHome - nQuadsX));
    EXPECT_TRUE(Drawn(nHome));
    // Linking by the province adds only the home block; the block beside it in row 2 is still
    // culled by the window.
    EXPECT_FALSE(Drawn(nHome + 1)) << "its neighbour in the row stays culled";
}

// The sample world's map without a device.
class SampleWorldGraphicalMap : public testing::Test
{
protected:
    // Runs once for the whole suite: every test below shares the loaded map and the cache folder
    // made for this process.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        s_pMap = new CMap();
        std::string const Cache = support::ProcessFolderPath("graphical-cache").string();
        s_pMap->Load(CString(RZ5_SOURCE_DIR "/data/map"), CString(Cache.c_str()));
    }
    static void TearDownTestSuite()
    {
        // The map is deleted before its cache folder is removed.
        delete s_pMap;
        s_pMap = nullptr;
        // Each run's own cache: gone with the run.
        std::filesystem::remove_all(support::ProcessFolderPath("graphical-cache").string());
    }
    static CMap* s_pMap;
};
CMap* SampleWorldGraphicalMap::s_pMap = nullptr;

TEST_F(SampleWorldGraphicalMap, IsTheOneMapWhileItLivesAndKnowsItsSize)
{
    ASSERT_TRUE(s_pMap->IsLoaded());
    // No device is given, so rendering records nothing while the map still loads its data.
    CGraphicsSettings Settings;
    CRZ5Graphics Graphics(nullptr, nullptr, Settings);
    {
        // The inner scope ends the map's life before the last check, so the static instance
        // pointer can be seen to be cleared.
        CRZ5GraphicalMap Map(Graphics, *s_pMap);
        EXPECT_EQ(CRZ5GraphicalMap::_pRZ5GraphicalMap, &Map);
        EXPECT_TRUE(Map.IsLoaded());
        EXPECT_EQ(Map.GetWidth(), 1024);
        EXPECT_EQ(Map.GetHeight(), 512);
        // Province 0 and the far-out id 5000 have no record; province 1 does.
        EXPECT_EQ(Map.GetProvince(0), nullptr);
        EXPECT_EQ(Map.GetProvince(5000), nullptr);
        EXPECT_NE(Map.GetProvince(1), nullptr);
        CRZ5Camera Camera(1280, 720);
        CDisplayWindow Window(CVector2<int>(1280, 720));
        Map.Update(Camera, Window);
        // Only the blocks the frame keeps in view are drawn.
        EXPECT_FALSE(Map.GetBlocks().empty());
        // 21 x 11 is every block of the 1024 x 512 map in 50-pixel blocks; fewer must be kept.
        EXPECT_LT(Map.GetBlocks().size(), static_cast<size_t>(21 * 11));
        EXPECT_EQ(Map.GetBlocks().size(), Map.GetFrame().GetVisibleQuads().size());
        bool bOffMap = false;
        EXPECT_EQ(Map.GetProvince(CVector2<float>(640.0f, 360.0f), bOffMap), nullptr) << "no camera handed over yet";
        Map.Render(Camera, Window);
        EXPECT_TRUE(Map.GetSetsDrawn().empty()) << "nothing is drawn without a device";
    }
    EXPECT_EQ(CRZ5GraphicalMap::_pRZ5GraphicalMap, nullptr);
}

TEST_F(SampleWorldGraphicalMap, TopologyIsTheMeanOfNineHeights)
{
    CGraphicsSettings Settings;
    CRZ5Graphics Graphics(nullptr, nullptr, Settings);
    CRZ5GraphicalMap Map(Graphics, *s_pMap);
    // The corner pixels (0, 0) and (1023, 511) take neighbours off the map; the mean then uses
    // whatever s_pMap->GetTopology returns for those points.
    for (CPixel const& P : {CPixel(600, 250), CPixel(100, 40), CPixel(0, 0), CPixel(1023, 511)})
    {
        float fSum = s_pMap->GetTopology(P);
        for (CPixel const& d : {CPixel(-1, -1), CPixel(0, -1), CPixel(1, -1), CPixel(-1, 0), CPixel(1, 0), CPixel(-1, 1),
                                CPixel(0, 1), CPixel(1, 1)})
        {
            fSum += s_pMap->GetTopology(P + d);
        }
        EXPECT_FLOAT_EQ(Map.GetTopology(P), fSum / 9.0f) << P.x << ", " << P.y;
        // A float position inside the pixel gives the same smoothed value as the pixel itself.
        EXPECT_FLOAT_EQ(Map.GetTopology(static_cast<float>(P.x) + 0.7f, static_cast<float>(P.y) + 0.2f), fSum / 9.0f);
        // The exact topology skips the smoothing and samples the raw map at the pixel's centre,
        // half a pixel in.
        EXPECT_FLOAT_EQ(Map.GetExactTopology(static_cast<float>(P.x), static_cast<float>(P.y)),
                        s_pMap->GetTopology(static_cast<float>(P.x) + 0.5f, static_cast<float>(P.y) + 0.5f));
    }
}

TEST_F(SampleWorldGraphicalMap, AttachedObjectsFollowTheirProvinceOnTheGround)
{
    CGraphicsSettings Settings;
    CRZ5Graphics Graphics(nullptr, nullptr, Settings);
    CRZ5GraphicalMap Map(Graphics, *s_pMap);
    C3dObject Object;
    // A province without a record: nothing changes.
    Map.AttachToProvince(4000, &Object, true);
    EXPECT_FALSE(Map.IsFullUpdatePending());
    EXPECT_EQ(Object.GetPrevious(), nullptr) << "still unlinked";

    int32_t const nProvince = s_pMap->GetProvinceID(600, 250);
    CProvinceInterface* const pRecord = Map.GetProvince(nProvince);
    ASSERT_NE(pRecord, nullptr);
    CMatrix4<float> World;
    World.SetIdentity();
    // Row 3 holds the translation; the y of 99 is there only to show that attaching replaces it.
    World(3, 0) = 3.6f;
    World(3, 1) = 99.0f;
    World(3, 2) = -2.2f;
    Object.SetWorldMatrix(World);
    Map.AttachToProvince(nProvince, &Object, true);
    EXPECT_TRUE(Map.IsFullUpdatePending());
    // Walks from the collision object's first child to the end of its sibling chain; the attached
    // object is appended there.
    CGraphicalObject* pLast = pRecord->GetCollisionObject()->GetChild();
    while (pLast != nullptr && pLast->GetSiblings() != nullptr)
    {
        pLast = pLast->GetSiblings();
    }
    EXPECT_EQ(pLast, &Object) << "the province object's last child";
    CPixel const Origo = pRecord->GetCollisionObject()->GetOrigo();
    // x 3.6 and z -2.2 are taken as whole pixel offsets 3 and -2 (toward zero, since floor would
    // give -3) from the province's origo, and the height is the smoothed topology at that pixel.
    EXPECT_FLOAT_EQ(Object.GetWorld()(3, 1), Map.GetTopology(CPixel(Origo.x + 3, Origo.y - 2)));
    EXPECT_FLOAT_EQ(Object.GetWorld()(3, 0), 3.6f) << "x and z stay";
    EXPECT_FLOAT_EQ(Object.GetWorld()(3, 2), -2.2f);
    CRZ5Camera Camera(1280, 720);
    CDisplayWindow Window(CVector2<int>(1280, 720));
    Map.Update(Camera, Window);
    EXPECT_FALSE(Map.IsFullUpdatePending()) << "the next update takes the flag";
    // Unlinks the object from the province's child list before the locals go out of scope.
    Object.Detach();
}
} // namespace

namespace
{
TEST_F(SampleWorldGraphicalMap, MapModeColoursReachEveryRecordAndTheTerrainModeNone)
{
    CGraphicsSettings Settings;
    CRZ5Graphics Graphics(nullptr, nullptr, Settings);
    CRZ5GraphicalMap Map(Graphics, *s_pMap);
    auto const Owned = [](int32_t n) {
        SProvinceColourFacts Facts;
        Facts.bDiscovered = true;
        Facts.bHasOwner = true;
        // Each province gets its own opaque owner colour; every fifth is occupied, with a red
        // controller.
        Facts.nOwnerColour = 0xff000000u | static_cast<uint32_t>(n) * 977u;
        Facts.nControllerColour = n % 5 == 0 ? 0xffff0000u : Facts.nOwnerColour;
        Facts.bOccupied = n % 5 == 0;
        return Facts;
    };
    // The callback is asked for the facts of each province id.
    Map.SetMapColours(EMapColouring::COUNTRY, Owned);
    int32_t nRecords = 0;
    for (int32_t n = 1; n < s_pMap->GetMaxNumberOfProvinces(); ++n)
    {
        CProvinceInterface const* const pRecord = Map.GetProvince(n);
        if (pRecord == nullptr)
        {
            continue;
        }
        ++nRecords;
        // MapModeColours gives the fill and stripe pair; each record must hold exactly the pair
        // made from its own facts.
        auto const [nFill, nStripes] = MapModeColours(EMapColouring::COUNTRY, Owned(n));
        EXPECT_EQ(pRecord->GetColor(), nFill) << n;
        EXPECT_EQ(pRecord->GetColor2(), nStripes) << n;
        // Even for the occupied provinces, the fill is the owner's colour.
        EXPECT_EQ(pRecord->GetColor(), Owned(n).nOwnerColour) << n;
    }
    EXPECT_GT(nRecords, 50);
    // The terrain mode colours nothing: the political colours stay.
    Map.SetMapColours(EMapColouring::NONE, [](int32_t) { return SProvinceColourFacts{}; });
    CProvinceInterface const* const pFirst = Map.GetProvince(s_pMap->GetProvinceID(600, 250));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_NE(pFirst->GetColor(), 0u);
    // Undiscovered provinces go grey.
    Map.SetMapColours(EMapColouring::COUNTRY, [](int32_t) { return SProvinceColourFacts{}; });
    EXPECT_EQ(pFirst->GetColor(), MAP_COLOUR_UNDISCOVERED);
}
} // namespace
