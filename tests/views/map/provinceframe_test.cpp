// The frame update: blocks in view across the seam, no work for an unchanged camera, objects placed and greyed by visibility, and picking the province under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsset.h"
#include "mapfixtures.h"
#include "views/map/provinceframe.h"
#include "views/map/provincemanager.h"
#include "views/map/rz5camera.h"

namespace
{
// The culling test below divides these sizes by 50 and adds one: 21 block columns and 7 block
// rows.
constexpr int32_t FRAME_MAP_WIDTH = 1000;
constexpr int32_t FRAME_MAP_HEIGHT = 300;
// Land at the right edge and at the left edge of the map, the rest sea.
constexpr int32_t RIGHT_EDGE_LAND = 1;
constexpr int32_t LEFT_EDGE_LAND = 2;
// Middle land spans columns 480 to 519, far from both edges of the seam, so it serves as the case
// with no wrapping.
constexpr int32_t MIDDLE_LAND = 3;

// The culling window of the camera at height 110 on 1024 x 768.
CProvinceFrame::SFrameView FrameView(float x, float y, float fHeight = 110.0f)
{
    CProvinceFrame::SFrameView View;
    View.Position = CVector2<float>(x, y);
    View.fHeight = fHeight;
    // The culling window stays 211 by 185 whatever fHeight is, so a call with another height
    // changes only the height the frame sees.
    View.nCullingWidth = 211;
    View.nCullingHeight = 185;
    return View;
}

// A manager with no graphics loads a 1000 by 300 sea holding three land provinces, and a frame
// reads from that manager.
struct SFrameWorld
{
    SFrameWorld()
    {
        CMapGrid Grid = maptest::OpenSea(FRAME_MAP_WIDTH, FRAME_MAP_HEIGHT);
        maptest::PaintLand(Grid, RIGHT_EDGE_LAND, 960, 100, 1000, 200);
        maptest::PaintLand(Grid, LEFT_EDGE_LAND, 0, 100, 40, 200);
        maptest::PaintLand(Grid, MIDDLE_LAND, 480, 100, 520, 200);
        Grid.DeriveProvinces();
        // The load result is kept instead of asserted, because a constructor cannot stop a test;
        // each test asserts bLoaded first.
        bLoaded = Manager.LoadGrid(std::move(Grid));
    }
    // Manager is declared before Frame, so it is built first and the reference Frame takes to it
    // points at a constructed object. Swapping these two members would hand Frame an unbuilt
    // manager.
    CProvinceManager Manager{nullptr};
    CProvinceFrame Frame{Manager};
    bool bLoaded = false;
};

// A plain object placed by its own world matrix.
class CFramePlacedObject : public CGraphicalObject
{
public:
    void Place(float x)
    {
        // The world matrix is reset before the translation is set, so only x varies, and the
        // absolute x read by the tests is the parent's plus this x.
        m_World = CMatrix4<float>();
        m_World.SetTranslation(CVector3<float>(x, 0.0f, 0.0f));
    }
};

// An object hung under a province with a render mask, in its own set.
struct SHungObject
{
    SHungObject(CGraphicalObject* pParent, uint32_t nMask, float x)
    {
        // The mask and the set are given before the object is placed and attached, so the first
        // frame after construction already sorts it into its own set.
        Object.SetRenderMask(nMask);
        Object.SetGraphicsSet(&Set);
        Object.Place(x);
        Object.AttachTo(pParent);
    }
    // Detaching in the destructor means the province's child list no longer points at this object
    // afterwards. The destructor body runs before Object and Set are destroyed.
    ~SHungObject() { Object.Detach(); }
    bool IsDrawn() const
    {
        // Drawn means present in this set's visible list. The tests clear the list before each
        // update, so an entry found here comes from that frame.
        auto const& Visible = Set.GetVisible3dObjects();
        return std::find(Visible.begin(), Visible.end(), &Object) != Visible.end();
    }
    CGraphicsSet Set;
    CFramePlacedObject Object;
};
} // namespace

TEST(ProvinceFrame, NearTheLeftEdgeTheRightEdgesBlocksAppearOnTheLeft)
{
    SQuadCullingInput In;
    // 1000 / 50 + 1 = 21 columns (0 to 20) and 300 / 50 + 1 = 7 rows; column 20 lies past the
    // map's last pixel.
    In.nQuadsX = FRAME_MAP_WIDTH / 50 + 1;
    In.nQuadsY = FRAME_MAP_HEIGHT / 50 + 1;
    In.nMapWidth = FRAME_MAP_WIDTH;
    In.nMapHeight = FRAME_MAP_HEIGHT;
    In.nCullingWidth = 211;
    In.nCullingHeight = 185;
    // World z 150 is map row 150: block rows count down from the north, z up from the south.
    In.Position = CVector2<float>(10.0f, 150.0f);
    // No neighbour links and no flags from an earlier frame.
    SQuadCulling const Culled = CullQuads(In, {}, {});
    // Blocks are numbered row by row: block (19, 1) is 1 * 21 + 19 = 40.
    auto const Block = [&](int32_t nColumn, int32_t nRow) { return nRow * In.nQuadsX + nColumn; };
    std::deque<int32_t> Expected;
    // Rows 1 to 3 (centre rows 75, 125, 175: z 75, 25, -25 within -62 .. 122); columns 0 and 1, and 18 to 20
    // from the far end.
    for (int32_t nRow = 1; nRow <= 3; ++nRow)
    {
        // A block's x offset is its centre less the camera x. Column 1 gives 75 - 10 = 65, while
        // column 2, at 115, is not expected. Column 18 gives 925 - 10 = 915, which wraps to -85,
        // and column 20 gives 1025 - 10 - 1000 = 15.
        for (int32_t nColumn : {0, 1, 18, 19, 20})
        {
            Expected.push_back(Block(nColumn, nRow));
        }
    }
    // Visible is compared in ascending order, so the expected blocks are sorted first.
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Culled.Visible, Expected);
    EXPECT_FLOAT_EQ(Culled.Offsets[static_cast<size_t>(Block(19, 1))].x, -35.0f) << "965 less the map width";
    EXPECT_FLOAT_EQ(Culled.Offsets[static_cast<size_t>(Block(18, 2))].x, -85.0f);
    EXPECT_FLOAT_EQ(Culled.Offsets[static_cast<size_t>(Block(1, 2))].x, 65.0f);
    EXPECT_FLOAT_EQ(Culled.Offsets[static_cast<size_t>(Block(1, 1))].y, 75.0f) << "the northern row is farther";
    EXPECT_FLOAT_EQ(Culled.Offsets[static_cast<size_t>(Block(1, 3))].y, -25.0f);
    // Column 17 gives 865. Its wrapped value, -135, is out of view too, so the offset stays
    // unwrapped and the flag stays 0.
    EXPECT_FLOAT_EQ(Culled.Offsets[static_cast<size_t>(Block(17, 2))].x, 865.0f) << "out of view: not wrapped";
    EXPECT_EQ(Culled.Flags[static_cast<size_t>(Block(17, 2))], 0);
    // The same near the right edge brings the left edge's blocks to the right.
    In.Position = CVector2<float>(990.0f, 150.0f);
    SQuadCulling const Right = CullQuads(In, {}, {});
    // At camera x 990, block 0's centre 25 gives 25 - 990 = -965, which is moved by the width to
    // 35 and lands in view.
    EXPECT_FLOAT_EQ(Right.Offsets[static_cast<size_t>(Block(0, 1))].x, 35.0f) << "25 - 990 + the map width";
    EXPECT_NE(std::find(Right.Visible.begin(), Right.Visible.end(), Block(0, 1)), Right.Visible.end());
}

TEST(ProvinceFrame, NeighbourLinksDrawTheirBlocksButKeepTheFlagOnlyBeforeTheLinkingBlock)
{
    SQuadCullingInput In;
    // Ten blocks in a single row over a map 500 wide. A culling width of 20 around x 275 takes in
    // only block 5, whose centre is 275.
    In.nQuadsX = 10;
    In.nQuadsY = 1;
    In.nMapWidth = 500;
    In.nCullingWidth = 20;
    In.nCullingHeight = 1000;
    In.Position = CVector2<float>(275.0f, 25.0f);
    std::vector<std::vector<int32_t>> Neighbours(10);
    // Block 5 links to 2, to 9, to itself, to 42 past the grid and to -1.
    Neighbours[5] = {2, 9, 5, 42, -1};
    // All ten flags start at 1, as if the camera had seen every block in the last frame.
    SQuadCulling const Culled = CullQuads(In, Neighbours, std::vector<uint8_t>(10, 1));
    EXPECT_EQ(Culled.Visible, (std::deque<int32_t>{2, 5, 9})) << "sorted, each once, links out of the grid ignored";
    // Blocks are visited in order. Block 2 is cleared on its own turn and then set again by block
    // 5's link, so it ends at 1. Block 9 is set by that link and then cleared on its own later
    // turn.
    EXPECT_EQ(Culled.Flags[2], 1);
    EXPECT_EQ(Culled.Flags[5], 1);
    EXPECT_EQ(Culled.Flags[9], 0) << "cleared again on its own turn";
    // Every block but 5 was cleared on its turn while the camera saw it before.
    EXPECT_EQ(Culled.LeftView, (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7, 8, 9}));
}

TEST(ProvinceFrame, AnUnchangedCameraRecomputesNothing)
{
    SFrameWorld World;
    ASSERT_TRUE(World.bLoaded);
    CProvinceFrame::SFrameView const View = FrameView(500.0f, 120.0f);
    // The first Update of a view returns true. Repeating exactly the same view returns false and
    // runs no further block step, so the visible blocks and their matrices stay as they were.
    EXPECT_TRUE(World.Frame.Update(View, nullptr, false));
    int32_t const nRendered = World.Frame.GetQuadsRendered();
    EXPECT_GT(nRendered, 0);
    // The rendered count equals the length of the visible list.
    EXPECT_EQ(nRendered, static_cast<int32_t>(World.Frame.GetVisibleQuads().size()));
    std::deque<int32_t> const Visible = World.Frame.GetVisibleQuads();
    int32_t const q = Visible.front();
    CMatrix4<float> const Before = World.Frame.GetQuadMatrices(q).World;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(World.Frame.Update(View, nullptr, false)) << "objects are not placed again";
    }
    EXPECT_EQ(World.Frame.GetQuadSteps(), 1);
    EXPECT_EQ(World.Frame.GetQuadsRendered(), nRendered);
    EXPECT_EQ(World.Frame.GetVisibleQuads(), Visible);
    EXPECT_TRUE(World.Frame.GetQuadMatrices(q).World == Before);
    // Each block carries a world matrix and its inverse; their product is expected to equal a
    // default-constructed matrix.
    CMatrix4<float> const Product = World.Frame.GetQuadMatrices(q).World * World.Frame.GetQuadMatrices(q).Inverse;
    EXPECT_TRUE(Product == CMatrix4<float>()) << "the inverse undoes the block's translation";
    // A forced frame places the objects without a block step; a zoom runs one.
    EXPECT_TRUE(World.Frame.Update(View, nullptr, true));
    EXPECT_EQ(World.Frame.GetQuadSteps(), 1);
    // A height of 90 differs from 110, so the view has changed and a second block step runs.
    EXPECT_TRUE(World.Frame.Update(FrameView(500.0f, 120.0f, 90.0f), nullptr, false));
    EXPECT_EQ(World.Frame.GetQuadSteps(), 2);
    EXPECT_FALSE(World.Frame.IsFar());
    // Together with the check at 90, this puts the switch to far above 90 and at or below 100.
    World.Frame.Update(FrameView(500.0f, 120.0f, 100.0f), nullptr, false);
    EXPECT_TRUE(World.Frame.IsFar()) << "100.0 is far";
}

TEST(ProvinceFrame, ObjectsKeepTheirPlaceAcrossTheSeam)
{
    SFrameWorld World;
    ASSERT_TRUE(World.bLoaded);
    CGraphicalObject* const pRight = World.Manager.GetProvince(RIGHT_EDGE_LAND)->GetCollisionObject();
    CGraphicalObject* const pLeft = World.Manager.GetProvince(LEFT_EDGE_LAND)->GetCollisionObject();
    // A model hangs 5 units right of the right-edge province, under its collision object.
    SHungObject Hung(pRight, 0xffffffffu, 5.0f);
    // The camera x values cover both sides of the seam, the middle, and a return near the left
    // edge.
    for (float fCamera : {10.0f, 990.0f, 500.0f, 30.0f})
    {
        World.Frame.Update(FrameView(fCamera, 120.0f), nullptr, false);
        // Absolute and world matrices keep the translation in row 3: (3, 0) is x and (3, 2) is z.
        float const fRight = pRight->GetAbsolute()(3, 0);
        float const fLeft = pLeft->GetAbsolute()(3, 0);
        // The right-edge province must stay inside the band from -WRAP_MARGIN to the width less
        // WRAP_MARGIN, wherever the camera stands.
        EXPECT_GE(fRight, -CProvinceFrame::WRAP_MARGIN) << fCamera;
        EXPECT_LE(fRight, FRAME_MAP_WIDTH - CProvinceFrame::WRAP_MARGIN) << fCamera;
        // The two stand as far apart as on the map, modulo the width.
        auto const Apart = [](float a, float b) {
            // Adding twice the width keeps fmod's argument positive for any gap above -2000, so
            // placed gaps and map gaps both fall in 0 to 1000 before they are compared.
            return std::fmod(a - b + 2.0f * FRAME_MAP_WIDTH, static_cast<float>(FRAME_MAP_WIDTH));
        };
        EXPECT_FLOAT_EQ(Apart(fLeft, fRight), Apart(pLeft->GetWorld()(3, 0), pRight->GetWorld()(3, 0))) << fCamera;
        EXPECT_FLOAT_EQ(Hung.Object.GetAbsolute()(3, 0), fRight + 5.0f) << "children follow their province";
        // z is the map height less the world z less the camera's 120; a province at world z 50
        // would stand at 300 - 50 - 120 = 130.
        EXPECT_FLOAT_EQ(pRight->GetAbsolute()(3, 2), FRAME_MAP_HEIGHT - pRight->GetWorld()(3, 2) - 120.0f)
            << "map rows run south, world z north";
        // Entry (2, 2) of -1 flips the collision object in z, while the hung model is expected at
        // +1, so the flip does not reach the model's placement.
        EXPECT_FLOAT_EQ(pRight->GetAbsolute()(2, 2), -1.0f) << "the province's mesh is reflected";
        EXPECT_FLOAT_EQ(Hung.Object.GetAbsolute()(2, 2), 1.0f) << "its models are not";
    }
    // Near the left edge both provinces stand close to the camera on either side.
    World.Frame.Update(FrameView(10.0f, 120.0f), nullptr, false);
    // At camera x 10 the left province stands at its map x less 10. The right province, at map x
    // 960 to 1000, is wrapped to just left of the camera, between -100 and 0.
    EXPECT_FLOAT_EQ(pLeft->GetAbsolute()(3, 0), pLeft->GetWorld()(3, 0) - 10.0f);
    EXPECT_LT(pRight->GetAbsolute()(3, 0), 0.0f);
    EXPECT_GT(pRight->GetAbsolute()(3, 0), -100.0f);
}

TEST(ProvinceFrame, FogShowsOnlyRenderMaskOneObjectsGreyedAndUndiscoveredShowsNone)
{
    SFrameWorld World;
    ASSERT_TRUE(World.bLoaded);
    CGraphicalObject* const pProvince = World.Manager.GetProvince(MIDDLE_LAND)->GetCollisionObject();
    // Under the middle province hang Kept with mask 1, Hidden with mask 2, and Deeper with mask 1
    // as a child of Kept. Each is in its own set, so drawing can be checked one object at a time.
    SHungObject Kept(pProvince, 1u, 0.0f);
    SHungObject Hidden(pProvince, 2u, 1.0f);
    SHungObject Deeper(&Kept.Object, 1u, 0.0f);
    struct SFogCase
    {
        int32_t nVisibility;
        bool bKept;
        bool bHidden;
        float fGrey;
    };
    // When visible, all three are drawn with no grey. When fogged, the mask-1 objects are drawn
    // with colour 0.6 and Hidden is dropped. When undiscovered, nothing is drawn. This matches
    // ProvinceRenderMask giving 1 for fogged and 0 for undiscovered, as checked in the next test.
    SFogCase const Cases[] = {
        {PROVINCE_VISIBLE, true, true, 1.0f},
        {PROVINCE_FOGGED, true, false, 0.6f},
        {PROVINCE_UNDISCOVERED, false, false, 1.0f},
    };
    float fCamera = 500.0f;
    for (SFogCase const& Case : Cases)
    {
        World.Frame.SetVisibility(MIDDLE_LAND, Case.nVisibility);
        // The colour is reset to white before each frame, so any grey read afterwards comes from
        // that frame.
        Kept.Object.SetModulateColor(CColor(1.0f, 1.0f, 1.0f, 1.0f), true);
        Kept.Set.ClearVisibleList();
        Hidden.Set.ClearVisibleList();
        Deeper.Set.ClearVisibleList();
        World.Frame.Update(FrameView(fCamera, 120.0f), nullptr, false);
        // Each case moves the camera by one unit, because repeating a view makes Update return
        // false and place no objects, as the unchanged-camera test expects.
        fCamera += 1.0f;
        EXPECT_EQ(Kept.IsDrawn(), Case.bKept) << Case.nVisibility;
        EXPECT_EQ(Deeper.IsDrawn(), Case.bKept) << Case.nVisibility;
        EXPECT_EQ(Hidden.IsDrawn(), Case.bHidden) << Case.nVisibility;
        if (Case.bKept)
        {
            EXPECT_FLOAT_EQ(Kept.Object.GetModulateColor().GetRed(), Case.fGrey) << Case.nVisibility;
            // Deeper, a grandchild of the province, receives the same grey.
            EXPECT_FLOAT_EQ(Deeper.Object.GetModulateColor().GetGreen(), Case.fGrey) << Case.nVisibility;
        }
    }
    // Out of view nothing is drawn, whatever the visibility.
    World.Frame.SetVisibility(MIDDLE_LAND, PROVINCE_VISIBLE);
    Kept.Set.ClearVisibleList();
    // At camera x 150 the middle land's x range of 480 to 519 lies 330 or more to the right, out
    // of view.
    World.Frame.Update(FrameView(150.0f, 120.0f), nullptr, false);
    EXPECT_FALSE(Kept.IsDrawn());
    EXPECT_FALSE(Kept.Object.GetInFrustum());
}

TEST(ProvinceFrame, VisibilityComesFromDiscoveryThenFog)
{
    SFrameWorld World;
    ASSERT_TRUE(World.bLoaded);
    // RefreshVisibility takes a test for discovered first and then a test for fogged.
    World.Frame.RefreshVisibility([](int32_t nID) { return nID != RIGHT_EDGE_LAND; },
                                  [](int32_t nID) { return nID == RIGHT_EDGE_LAND || nID == LEFT_EDGE_LAND; });
    // The right edge fails discovery yet passes fog, and it reads as undiscovered, so discovery is
    // judged first.
    EXPECT_EQ(World.Frame.GetVisibility(RIGHT_EDGE_LAND), PROVINCE_UNDISCOVERED) << "undiscovered before fogged";
    EXPECT_EQ(World.Frame.GetVisibility(LEFT_EDGE_LAND), PROVINCE_FOGGED);
    EXPECT_EQ(World.Frame.GetVisibility(MIDDLE_LAND), PROVINCE_VISIBLE);
    // Ids with no province, whether below zero or past the map, read as visible.
    EXPECT_EQ(World.Frame.GetVisibility(-3), PROVINCE_VISIBLE);
    EXPECT_EQ(World.Frame.GetVisibility(100000), PROVINCE_VISIBLE);
    World.Frame.SetVisibility(100000, PROVINCE_FOGGED);
    World.Frame.SetVisibility(0, PROVINCE_FOGGED);
    EXPECT_EQ(World.Frame.GetVisibility(0), PROVINCE_VISIBLE) << "ids without a province are left alone";
    EXPECT_EQ(ProvinceRenderMask(PROVINCE_VISIBLE), 0xffffffffu);
    EXPECT_EQ(ProvinceRenderMask(PROVINCE_FOGGED), 1u);
    EXPECT_EQ(ProvinceRenderMask(PROVINCE_UNDISCOVERED), 0u);
    // With no player nothing changes.
    SMapRefresh Refresh;
    World.Frame.ApplyMapUpdate(MAP_UPDATE_DISCOVERY | MAP_UPDATE_FOG, Refresh, false,
                               [](int32_t) { return true; }, [](int32_t) { return false; }, nullptr, nullptr, {});
    EXPECT_EQ(World.Frame.GetVisibility(RIGHT_EDGE_LAND), PROVINCE_UNDISCOVERED);
    World.Frame.ApplyMapUpdate(MAP_UPDATE_OWNER, Refresh, true, [](int32_t) { return true; },
                               [](int32_t) { return false; }, nullptr, nullptr, {});
    EXPECT_EQ(World.Frame.GetVisibility(RIGHT_EDGE_LAND), PROVINCE_UNDISCOVERED) << "an owner change leaves it";
    // A fog update on its own takes the right edge from undiscovered to visible, so such an update
    // reads discovery again as well as fog.
    World.Frame.ApplyMapUpdate(MAP_UPDATE_FOG, Refresh, true, [](int32_t) { return true; },
                               [](int32_t) { return false; }, nullptr, nullptr, {});
    EXPECT_EQ(World.Frame.GetVisibility(RIGHT_EDGE_LAND), PROVINCE_VISIBLE);
}

TEST(ProvinceFrame, PickingFallsToTheGroundAndReportsOffMapPixels)
{
    SFrameWorld World;
    ASSERT_TRUE(World.bLoaded);
    // No Update runs in this test and no hit test is given, so every pick falls to the ground
    // under the centre of a 1280 by 720 camera at height 110.
    CRZ5Camera Camera(1280, 720);
    Camera.SetHeight(110.0f);
    CVector2<float> const Centre(640.0f, 360.0f);
    // The screen centre meets the ground 30 * 110 / 118 rows below the 2D position.
    float const fAhead = 30.0f * 110.0f / 118.0f;
    // Pixels 600 .. 699 have a terrain whose first palette index is 255.
    auto const OffMap = [](int32_t x, int32_t) { return x >= 600 && x < 700; };
    struct SPickCase
    {
        char const* pName;
        float x;
        float y;
        int32_t nProvince;
        bool bOffMap;
    };
    // A y of 150 - fAhead puts the ground point on row 150, inside the land's rows 100 to 199. An
    // x of -5 wraps by the width to 995 and 1003 wraps to 3. The case at 650 sets bOffMap and has
    // no record. Rows 400 and -100 lie outside the 300 rows and give no record without setting
    // bOffMap.
    SPickCase const Cases[] = {
        {"open sea", 300.0f, 50.0f, maptest::SEA_ZONE, false},
        {"land", 500.0f, 150.0f - fAhead, MIDDLE_LAND, false},
        {"left of the map wraps to the right edge", -5.0f, 150.0f - fAhead, RIGHT_EDGE_LAND, false},
        {"right of the map wraps to the left edge", 1003.0f, 150.0f - fAhead, LEFT_EDGE_LAND, false},
        {"palette index 255", 650.0f, 50.0f, 0, true},
        {"below the map", 300.0f, 400.0f, 0, false},
        {"above the map", 300.0f, -100.0f, 0, false},
    };
    for (SPickCase const& Case : Cases)
    {
        Camera.Set2dPosition(CVector2<float>(Case.x, Case.y));
        bool bOffMap = false;
        // GetProvince takes the screen point, the camera, an object hit test, an off-map test and
        // the out flag. A null record is compared as id 0.
        CProvinceInterface const* const pRecord = World.Frame.GetProvince(Centre, &Camera, {}, OffMap, bOffMap);
        EXPECT_EQ(pRecord != nullptr ? pRecord->GetProvinceID() : 0, Case.nProvince) << Case.pName;
        EXPECT_EQ(bOffMap, Case.bOffMap) << Case.pName;
    }
    // Without a given test a pixel without a terrain is off the map.
    Camera.Set2dPosition(CVector2<float>(300.0f, 50.0f));
    bool bOffMap = false;
    // With an empty off-map test, the sea pixel under (300, 50) is still picked and not marked off
    // the map.
    EXPECT_NE(World.Frame.GetProvince(Centre, &Camera, {}, {}, bOffMap), nullptr);
    EXPECT_FALSE(bOffMap);
    EXPECT_EQ(World.Frame.GetProvince(Centre, nullptr, {}, OffMap, bOffMap), nullptr) << "no camera, no pick";
}

TEST(ProvinceFrame, AHitProvinceObjectOfAVisibleBlockComesBeforeTheGround)
{
    SFrameWorld World;
    ASSERT_TRUE(World.bLoaded);
    // The frame is updated at x 500, so the right edge's block near 960 is out of view. Picking
    // tests objects of the blocks from that update, not of the picking camera at 300.
    World.Frame.Update(FrameView(500.0f, 120.0f), nullptr, false);
    CRZ5Camera Camera(1280, 720);
    Camera.Set2dPosition(CVector2<float>(300.0f, 50.0f));
    CGraphicalObject* const pMiddle = World.Manager.GetProvince(MIDDLE_LAND)->GetCollisionObject();
    CGraphicalObject* const pRight = World.Manager.GetProvince(RIGHT_EDGE_LAND)->GetCollisionObject();
    std::vector<CGraphicalObject*> Tested;
    // The hit test records every object it is asked about. It reports a hit at distance 2 for the
    // middle and right-edge objects and -1 for the rest.
    auto const Hit = [&](CGraphicalObject* pObject) {
        Tested.push_back(pObject);
        return pObject == pMiddle || pObject == pRight ? 2.0f : -1.0f;
    };
    bool bOffMap = false;
    CProvinceInterface const* const pRecord = World.Frame.GetProvince(CVector2<float>(10.0f, 10.0f), &Camera, Hit, {}, bOffMap);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->GetProvinceID(), MIDDLE_LAND) << "the right edge's block is not in view";
    // The right-edge object is never offered to the hit test.
    EXPECT_EQ(std::count(Tested.begin(), Tested.end(), pRight), 0);
    // A miss of every object falls through to the ground: the sea under the centre.
    bOffMap = false;
    CProvinceInterface const* const pGround =
        World.Frame.GetProvince(CVector2<float>(640.0f, 360.0f), &Camera, [](CGraphicalObject*) { return 0.0f; }, {}, bOffMap);
    ASSERT_NE(pGround, nullptr);
    EXPECT_EQ(pGround->GetProvinceID(), maptest::SEA_ZONE);
}

TEST(ProvinceFrame, ObjectsFarOffWrapIntoTheirBand)
{
    struct SWrapCase
    {
        float x;
        float fExpected;
    };
    // WrapObjectX moves an x by whole widths into a band. With width 1000, 700 becomes -300, -500
    // becomes 500 and 5600 becomes 600. Both -400 and 600 are expected to stay where they are.
    SWrapCase const Cases[] = {{700.0f, -300.0f}, {-500.0f, 500.0f}, {600.0f, 600.0f}, {-400.0f, -400.0f},
                               {5600.0f, 600.0f}, {-10400.0f, -400.0f}, {0.0f, 0.0f}};
    for (SWrapCase const& Case : Cases)
    {
        EXPECT_FLOAT_EQ(WrapObjectX(Case.x, 1000), Case.fExpected) << Case.x;
    }
    // At 3e30 one float step is far larger than 1000, so subtracting 1000 leaves the value
    // unchanged; the result must still land in the band.
    float const fHuge = WrapObjectX(3.0e30f, 1000);
    EXPECT_GE(fHuge, -400.0f);
    EXPECT_LE(fHuge, 600.0f);
}
