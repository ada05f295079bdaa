// Province names and trees on the map: fade slots, the 300-name pool, cut names, the editor's moves, tree slots by discovery and winter, and the trees' fading.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/bitmapfont.h"
#include "mapfixtures.h"
#include "views/map/provinceframe.h"
#include "views/map/provincemanager.h"
#include "views/map/provincenames.h"

namespace
{
// Quads of texts named after their province.
std::vector<std::vector<SProvinceText>> NameQuads(int32_t nQuads, int32_t nPerQuad)
{
    // Province numbers run on across blocks, so block q of n names holds provinces q*n+1 to q*n+n;
    // with NameQuads(3, 2), block 0 holds 1 and 2 and block 2 holds 5 and 6, which the draw-list
    // test expects.
    std::vector<std::vector<SProvinceText>> Quads(static_cast<size_t>(nQuads));
    int32_t nProvince = 1;
    for (auto& Quad : Quads)
    {
        for (int32_t i = 0; i < nPerQuad; ++i)
        {
            SProvinceText Text;
            Text.nProvince = nProvince++;
            Text.Name = CString(("P" + std::to_string(Text.nProvince)).c_str());
            // Each text gets a zeroed glyph buffer of GLYPH_VERTICES entries for the layout to
            // write into; the font test checks that the entry after the last laid vertex is still
            // zero.
            Text.Glyphs.assign(CProvinceTexts::GLYPH_VERTICES, {});
            Quad.push_back(Text);
        }
    }
    return Quads;
}

// Block indices 0 to n-1 in order, in the form the updates and fills take as the visible list.
std::deque<int32_t> FirstQuads(int32_t n)
{
    std::deque<int32_t> Quads;
    for (int32_t i = 0; i < n; ++i)
    {
        Quads.push_back(i);
    }
    return Quads;
}

// The forest provinces are painted in the top-left corner and everything else stays open sea, so
// only the forests' blocks have trees.
constexpr int32_t FOREST_MAP_WIDTH = 1000;
constexpr int32_t FOREST_MAP_HEIGHT = 100;
constexpr int32_t FIRST_FOREST = 1;
constexpr int32_t SECOND_FOREST = 2;

// Two forest provinces of one block each, every pixel a tree, then open sea.
struct SForestWorld
{
    SForestWorld()
    {
        CMapGrid Grid = maptest::OpenSea(FOREST_MAP_WIDTH, FOREST_MAP_HEIGHT);
        // One tree type at index 0, which the forest terrain points at; TreeVertices and TreesOf
        // both read that first type.
        Grid.AccessTrees().push_back({CString("pine"), CString("pine.dds"), 1.0f});
        Grid.AccessTerrains()[maptest::FOREST].nTree = 0;
        maptest::PaintLand(Grid, FIRST_FOREST, 0, 0, 50, 50, maptest::FOREST);
        maptest::PaintLand(Grid, SECOND_FOREST, 50, 0, 100, 50, maptest::FOREST);
        // Densities cycle through 1 to 4 along the diagonals, for example 1 at (0,0) and 4 at
        // (1,2), so neighbouring pixels differ.
        for (int32_t y = 0; y < 50; ++y)
        {
            for (int32_t x = 0; x < 100; ++x)
            {
                Grid.SetTreeDensity(x, y, 1 + (x + y) % 4);
            }
        }
        // Provinces are derived before the grid is handed over; bLoaded keeps LoadGrid's result,
        // and every test asserts it before using the manager.
        Grid.DeriveProvinces();
        bLoaded = Manager.LoadGrid(std::move(Grid));
    }
    // Vertices of the first tree type in the slot showing the block; -1 when none shows it.
    int32_t TreeVertices(CTreeSlots const& Trees, int32_t nQuad) const
    {
        for (STreeQuad const& Slot : Trees.GetSlots())
        {
            if (Slot.nQuad == nQuad)
            {
                // A slot that has no count for the first type gives 0, which is distinct from the
                // -1 returned when no slot holds the block.
                return Slot.VertexCount.empty() ? 0 : Slot.VertexCount[0];
            }
        }
        return -1;
    }
    int32_t TreesOf(int32_t nQuad) const
    {
        int32_t n = 0;
        // Sums the trees of the first type over every list in the block; the tests multiply this
        // by 16 to get the expected vertex count.
        for (auto const& Local : Manager.GetQuad(nQuad).TreePositions[0])
        {
            n += static_cast<int32_t>(Local.size());
        }
        return n;
    }
    // The manager has no device, and the frame is built on it, so the manager must be declared
    // first so that it is constructed before the frame uses it.
    CProvinceManager Manager{nullptr};
    CProvinceFrame Frame{Manager};
    bool bLoaded = false;
};
} // namespace

TEST(ProvinceNames, ANameFadesInOverOneAndAHalfSeconds)
{
    CProvinceTexts Texts;
    Texts.Assign(NameQuads(1, 2));
    // At time 2.0 the first name takes slot 0 and starts its fade; only one name gets a slot in
    // each update.
    Texts.Update(2.0f, {0});
    ASSERT_EQ(Texts.GetTexts(0)[0].nFadeSlot, 0);
    EXPECT_EQ(Texts.GetTexts(0)[1].nFadeSlot, -1) << "one name a frame";
    EXPECT_EQ(Texts.GetSlots()[0].nAlpha, 0);
    EXPECT_TRUE(Texts.DrawnTexts(0).empty()) << "alpha 0 is not drawn";
    struct SFadeCase
    {
        float fTime;
        int32_t nAlpha;
    };
    // Alpha rises from the slot's start time over 1.5 s and is truncated: at 2.75, 0.75/1.5 of 255
    // is 127.5, giving 127; at 3.49 it gives 253; from 3.5 on it stays at 255.
    for (SFadeCase const& Case : {SFadeCase{2.75f, 127}, SFadeCase{3.49f, 253}, SFadeCase{3.5f, 255}, SFadeCase{9.0f, 255}})
    {
        Texts.Update(Case.fTime, {0});
        EXPECT_EQ(Texts.GetSlots()[0].nAlpha, Case.nAlpha) << Case.fTime;
    }
    // The later updates gave the second name its slot too, and both have alpha above 0, so both
    // are drawn.
    EXPECT_EQ(Texts.DrawnTexts(0).size(), 2u);
    // The alpha goes into the top byte and the other three bytes are 0xff.
    EXPECT_EQ(CProvinceTexts::TextureFactor(127), 0x7fffffffu);
    EXPECT_EQ(CProvinceTexts::TextureFactor(255), 0xffffffffu);
}

TEST(ProvinceNames, BeyondThreeHundredNamesTheRestWaitForAFreeSlot)
{
    CProvinceTexts Texts;
    // Seven blocks of 43 make 301 names, one more than the slots; at one name a frame, 320 frames
    // fill every slot and still leave one name waiting.
    Texts.Assign(NameQuads(7, 43));
    std::deque<int32_t> const Visible = FirstQuads(7);
    for (int32_t nFrame = 0; nFrame < 320; ++nFrame)
    {
        Texts.Update(static_cast<float>(nFrame) * 0.02f, Visible);
    }
    int32_t nShown = 0;
    for (int32_t q = 0; q < 7; ++q)
    {
        for (SProvinceText const& Text : Texts.GetTexts(q))
        {
            nShown += Text.nFadeSlot >= 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(nShown, CProvinceTexts::FADE_SLOTS);
    // Province 301 is the last name of block 6; the reference is held across the later updates,
    // which assumes the texts are not moved.
    SProvinceText const& Last = Texts.GetTexts(6).back();
    EXPECT_EQ(Last.nFadeSlot, -1);
    // A block leaving the view frees its names' slots; the waiting name takes the lowest.
    Texts.OnQuadLeftView(0);
    for (SProvinceText const& Text : Texts.GetTexts(0))
    {
        EXPECT_EQ(Text.nFadeSlot, -1);
    }
    // Block 0 is no longer in the visible list, so its names stay without slots, and the waiting
    // name gets the lowest free slot.
    Texts.Update(10.0f, std::deque<int32_t>{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(Last.nFadeSlot, 0);
    EXPECT_EQ(Texts.GetSlots()[0].pText, &Last);
    // Block indices outside the range must be accepted without failing.
    Texts.OnQuadLeftView(-1);
    Texts.OnQuadLeftView(99);
}

TEST(ProvinceNames, LongNamesAreCutToFortyNineCharacters)
{
    struct SNameCase
    {
        int32_t nLength;
        int32_t nShown;
    };
    // Names of up to 50 characters are kept whole, and longer ones drop to 49: 50 stays 50, while
    // 51 and 80 both become 49.
    for (SNameCase const& Case : {SNameCase{51, 49}, SNameCase{50, 50}, SNameCase{80, 49}, SNameCase{1, 1}})
    {
        CString const Name(std::string(static_cast<size_t>(Case.nLength), 'x').c_str());
        EXPECT_EQ(CProvinceTexts::ShownName(Name).GetSize(), Case.nShown) << Case.nLength;
    }
    // The name laid out is the cut one.
    CProvinceTexts Texts;
    auto Quads = NameQuads(1, 1);
    Quads[0][0].Name = CString(std::string(51, 'q').c_str());
    Texts.Assign(Quads);
    CString Laid;
    // The callback stands in for a font: it records the name it is given and returns 6 vertices
    // per character, which the text stores as nGlyphVertices.
    Texts.SetLayout([&Laid](SProvinceText&, CString const& Shown) {
        Laid = Shown;
        return 6 * Shown.GetSize();
    });
    // A single update both gives the only name its slot and lays it out.
    Texts.Update(0.0f, {0});
    EXPECT_EQ(Laid.GetSize(), 49);
    EXPECT_EQ(Texts.GetTexts(0)[0].nGlyphVertices, 49 * 6);
}

TEST(ProvinceNames, TheMapFontLaysOutNamesOnTheGroundAlongTheirRotation)
{
    CGraphicsSettings Settings;
    // The graphics object has no device; the font is read from a .fnt file in the source tree.
    CGraphicsObject Graphics(nullptr, nullptr, Settings);
    CBitmapFont Font(Graphics);
    ASSERT_TRUE(Font.ParseFontFile(CString(RZ5_SOURCE_DIR "/data/gfx/fonts/tahoma_60.fnt")));
    ASSERT_NE(Font.GetCharacter('x'), nullptr);
    CProvinceTexts Texts;
    auto Quads = NameQuads(1, 2);
    Quads[0][0].Name = CString(std::string(51, 'x').c_str());
    Quads[0][1].Name = CString(std::string(50, 'x').c_str());
    // A quarter turn, so the second name should run along z instead of x.
    Quads[0][1].vRotation = 1.5707964f;
    Texts.Assign(Quads);
    Texts.SetFont(&Font);
    Texts.Update(0.0f, {0});
    // The second update is needed because only one name gets a slot, and is laid out, in each
    // frame.
    Texts.Update(0.1f, {0});
    SProvinceText const& Cut = Texts.GetTexts(0)[0];
    SProvinceText const& Whole = Texts.GetTexts(0)[1];
    EXPECT_EQ(Cut.nGlyphVertices, 49 * 6);
    EXPECT_EQ(Whole.nGlyphVertices, 50 * 6);
    // Lying flat; unturned it runs along x, turned a quarter along z.
    float fMinX = 1e9f, fMaxX = -1e9f, fMinZ = 1e9f, fMaxZ = -1e9f;
    for (int32_t v = 0; v < Cut.nGlyphVertices; ++v)
    {
        // A y of zero on every vertex means the name lies flat on the ground.
        EXPECT_FLOAT_EQ(Cut.Glyphs[static_cast<size_t>(v)][1], 0.0f);
        fMinX = std::min(fMinX, Cut.Glyphs[static_cast<size_t>(v)][0]);
        fMaxX = std::max(fMaxX, Cut.Glyphs[static_cast<size_t>(v)][0]);
    }
    for (int32_t v = 0; v < Whole.nGlyphVertices; ++v)
    {
        fMinZ = std::min(fMinZ, Whole.Glyphs[static_cast<size_t>(v)][2]);
        fMaxZ = std::max(fMaxZ, Whole.Glyphs[static_cast<size_t>(v)][2]);
    }
    EXPECT_GT(fMaxX - fMinX, 1.0f);
    EXPECT_GT(fMaxZ - fMinZ, fMaxX - fMinX) << "the 50-letter name, turned, is the longer along z";
    // The rest of the buffer is zero.
    EXPECT_EQ(Cut.Glyphs[static_cast<size_t>(Cut.nGlyphVertices)], (std::array<float, 5>{}));
}

TEST(ProvinceNames, AfterTheEditorMovesANameNewNamesAppearAtOnce)
{
    SForestWorld World;
    ASSERT_TRUE(World.bLoaded);
    CProvinceTexts Texts;
    // Create asks the callback for each province; a false return leaves that province without a
    // text, so only the two forests get names.
    Texts.Create(World.Manager, [](int32_t nProvince, SProvinceTextSource& Source) {
        if (nProvince != FIRST_FOREST && nProvince != SECOND_FOREST)
        {
            return false;
        }
        Source.Name = CString(("Forest " + std::to_string(nProvince)).c_str());
        Source.Position = CMapPoint(20.0f + static_cast<float>(nProvince), 30.0f);
        Source.fRotation = 0.25f;
        Source.fScale = 2.0f;
        return true;
    });
    ASSERT_EQ(Texts.GetTexts(0).size(), 1u);
    SProvinceText const& First = Texts.GetTexts(0)[0];
    EXPECT_EQ(First.nProvince, FIRST_FOREST);
    // Positions are stored relative to the centre of their block; block 0's centre is at 25,25, so
    // 21,30 becomes -4,5.
    EXPECT_FLOAT_EQ(First.Position.x, 21.0f - 25.0f) << "relative to the block centre";
    EXPECT_FLOAT_EQ(First.Position.z, 30.0f - 25.0f);
    EXPECT_FLOAT_EQ(First.vScale, 2.0f);
    // The update at 0.0 gives the first name slot 0 with alpha 0, as a normal fade-in.
    Texts.Update(0.0f, {0, 1});
    EXPECT_EQ(Texts.GetSlots()[0].nAlpha, 0);
    EXPECT_FALSE(Texts.TextsAppearAtOnce());
    // Moving a name turns on appear-at-once, frees its slot and re-bases its position: 40,10
    // becomes 15,-15.
    Texts.SetTextPositionRotation(FIRST_FOREST, CMapPoint(40.0f, 10.0f), 0.5f, 1.0f);
    EXPECT_TRUE(Texts.TextsAppearAtOnce());
    EXPECT_EQ(First.nFadeSlot, -1) << "the moved name gives back its slot";
    EXPECT_FALSE(Texts.GetSlots()[0].bInUse);
    EXPECT_FLOAT_EQ(First.Position.x, 15.0f);
    EXPECT_FLOAT_EQ(First.vRotation, 0.5f);
    // The next update gives slot 0 back at alpha 255 at once, with no fade.
    Texts.Update(0.1f, {0, 1});
    EXPECT_EQ(First.nFadeSlot, 0);
    EXPECT_EQ(Texts.GetSlots()[0].nAlpha, 255);
    // An undiscovered province's name takes no slot.
    Texts.RefreshDiscovered([](int32_t nProvince) { return nProvince != SECOND_FOREST; });
    Texts.Update(0.2f, {0, 1});
    EXPECT_EQ(Texts.GetTexts(1)[0].nFadeSlot, -1);
    // ReleaseSlots takes every slot back, including the first forest's.
    Texts.ReleaseSlots();
    EXPECT_EQ(First.nFadeSlot, -1);
}

TEST(ProvinceTrees, TreesOfUndiscoveredProvincesAppearAfterTheDiscoveryUpdate)
{
    SForestWorld World;
    ASSERT_TRUE(World.bLoaded);
    ASSERT_GT(World.TreesOf(0), 0);
    ASSERT_GT(World.TreesOf(1), 0);
    CTreeSlots Trees;
    // The first predicate is false only for the first forest, which GetVisibility then reports as
    // undiscovered.
    World.Frame.RefreshVisibility([](int32_t nID) { return nID != FIRST_FOREST; }, [](int32_t) { return false; });
    CProvinceFrame::SFrameView View;
    // The camera is over x 50 and low enough for a near frame, so the frame calls the near-frame
    // handler with the visible blocks.
    View.Position = CVector2<float>(50.0f, 0.0f);
    View.fHeight = 50.0f;
    View.nCullingWidth = 211;
    View.nCullingHeight = 185;
    World.Frame.SetNearFrameHandler([&](std::deque<int32_t> const& Visible) {
        // Each near frame fills the tree slots with the visible blocks, hiding the trees of
        // provinces that are undiscovered.
        Trees.Fill(World.Manager, Visible,
                   [&](int32_t nID) { return World.Frame.GetVisibility(nID) == PROVINCE_UNDISCOVERED; }, {});
    });
    World.Frame.Update(View, nullptr, false);
    EXPECT_EQ(World.TreeVertices(Trees, 0), 0) << "the undiscovered forest shows no trees";
    // Each tree is drawn with 16 vertices.
    EXPECT_EQ(World.TreeVertices(Trees, 1), 16 * World.TreesOf(1));
    // The second update with an unchanged view must not fill again, so the count of fills stays
    // the same.
    int32_t const nFills = Trees.GetFills();
    World.Frame.Update(View, nullptr, false);
    EXPECT_EQ(Trees.GetFills(), nFills) << "shown blocks are not filled again";
    // Discovery: the province's rectangle frees its block's slot, refilled with the trees.
    SMapRefresh Refresh;
    // The rectangle meets block 0, so the discovery update frees that block's slot.
    Refresh.Rects.push_back(CRect<int>(1, 1, 51, 51));
    // Now every province counts as discovered, so the refill of the freed slot brings in the first
    // forest's trees.
    World.Frame.ApplyMapUpdate(
        MAP_UPDATE_DISCOVERY, Refresh, true, [](int32_t) { return true; }, [](int32_t) { return false; }, nullptr,
        &Trees, {});
    EXPECT_EQ(World.TreeVertices(Trees, 0), 16 * World.TreesOf(0));
}

TEST(ProvinceTrees, TreeVerticesRepeatTheShapesAtTheirPlacesAndWinterTurnsTheTexture)
{
    SForestWorld World;
    ASSERT_TRUE(World.bLoaded);
    // Block 0 is marked visible by hand; the fill has no hiding predicate, and the winter
    // predicate is true for the first forest.
    World.Manager.AccessQuads()[0].bVisible = true;
    CTreeSlots Trees;
    Trees.Fill(World.Manager, {0}, {}, [](int32_t nID) { return nID == FIRST_FOREST; });
    std::vector<STreeVertex> const& Vertices = Trees.GetVertices(0);
    std::vector<STreeVertex> const& Shapes = World.Manager.GetTreeShapes();
    SProvincesQuad const& Quad = World.Manager.GetQuad(0);
    ASSERT_EQ(Vertices.size(), static_cast<size_t>(16 * World.TreesOf(0)));
    // The manager keeps 1600 shape vertices, enough for 100 trees; tree vertex k uses shape k
    // modulo 1600, so later trees repeat the shapes.
    ASSERT_EQ(Shapes.size(), 1600u);
    size_t nTree = 0;
    for (size_t l = 0; l < Quad.TreePositions[0].size(); ++l)
    {
        for (size_t t = 0; t < Quad.TreePositions[0][l].size(); ++t, ++nTree)
        {
            auto const& P = Quad.TreePositions[0][l][t];
            float const c = static_cast<float>(Quad.TreeSizes[0][l][t]);
            // Only the first, a middle and the last of each tree's 16 vertices are checked.
            for (size_t v : {size_t{0}, size_t{7}, size_t{15}})
            {
                STreeVertex const& Got = Vertices[16 * nTree + v];
                STreeVertex const& Shape = Shapes[(16 * nTree + v) % Shapes.size()];
                ASSERT_FLOAT_EQ(Got.x, Shape.x + P[0]);
                ASSERT_FLOAT_EQ(Got.z, Shape.z + P[2]);
                // Winter moves u by 0.5, and v moves by 0.25 per unit of tree size; a size of 2,
                // for example, adds 0.5.
                ASSERT_FLOAT_EQ(Got.u, Shape.u + 0.5f) << "winter";
                ASSERT_FLOAT_EQ(Got.v, Shape.v + 0.25f * c);
            }
        }
    }
    EXPECT_GT(nTree, 100u) << "the shapes repeat";
}

TEST(ProvinceTrees, OnlySixteenBlocksShowTreesAndBlocksOutOfViewGiveWay)
{
    SForestWorld World;
    ASSERT_TRUE(World.bLoaded);
    auto& Quads = World.Manager.AccessQuads();
    // Twenty visible blocks compete for the 16 slots.
    std::deque<int32_t> Visible = FirstQuads(20);
    for (int32_t q : Visible)
    {
        Quads[static_cast<size_t>(q)].bVisible = true;
    }
    CTreeSlots Trees;
    Trees.Fill(World.Manager, Visible, {}, {});
    std::vector<int32_t> Shown;
    for (STreeQuad const& Slot : Trees.GetSlots())
    {
        Shown.push_back(Slot.nQuad);
    }
    // Slots are taken in the order of the visible list, so blocks 16 to 19 wait.
    EXPECT_EQ(Shown, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Blocks 0 and 1 leave the view: their slots go to 16 and 17.
    Quads[0].bVisible = false;
    Quads[1].bVisible = false;
    // Dropping blocks 0 and 1 frees slots 0 and 1; the refill puts 16 and 17 into them and leaves
    // the other slots in place.
    Visible.pop_front();
    Visible.pop_front();
    Trees.Fill(World.Manager, Visible, {}, {});
    EXPECT_EQ(Trees.GetSlots()[0].nQuad, 16);
    EXPECT_EQ(Trees.GetSlots()[1].nQuad, 17);
    // Only blocks with trees draw: the two forests' blocks left the view, the sea has none.
    EXPECT_TRUE(Trees.Draws(World.Manager).empty());
    Quads[0].bVisible = true;
    Trees.FreeAll();
    // After FreeAll, blocks 0 and 1 take slots 0 and 1, but only block 0 has bVisible set.
    Trees.Fill(World.Manager, {0, 1}, {}, {});
    std::vector<STreeDraw> const Draws = Trees.Draws(World.Manager);
    ASSERT_EQ(Draws.size(), 1u) << "block 1 is out of view";
    EXPECT_EQ(Draws[0].nQuad, 0);
    EXPECT_EQ(Draws[0].nSlot, 0);
    EXPECT_EQ(Draws[0].nVertexCount, 16 * World.TreesOf(0));
    // The refill with blocks 2 to 19 puts blocks 2 and 3 into slots 2 and 3, which the rectangle
    // check below relies on.
    Trees.Fill(World.Manager, Visible, {}, {});
    // A full refresh frees every slot; rectangles free the blocks they meet.
    Trees.FreeQuadsIn({CRect<int>(120, 10, 5, 5)}, World.Manager.GetQuadsX());
    EXPECT_EQ(Trees.GetSlots()[2].nQuad, -1) << "block 2 covers x 100 to 149";
    EXPECT_EQ(Trees.GetSlots()[3].nQuad, 3);
    Trees.FreeAll();
    for (STreeQuad const& Slot : Trees.GetSlots())
    {
        EXPECT_EQ(Slot.nQuad, -1);
    }
}

TEST(ProvinceTrees, TreesFadeBetweenThirtyAndOneHundredAndTen)
{
    struct SAlphaCase
    {
        float fHeight;
        int32_t nAlpha;
    };
    // A straight line from 255 at 30 to 0 at 110 matches these values (127 at 70, 191 at 50, 31 at
    // 100), yet 100.5 already gives 0.
    SAlphaCase const Cases[] = {{20.0f, 255}, {30.0f, 255}, {70.0f, 127}, {50.0f, 191}, {100.0f, 31}, {100.5f, 0},
                                {110.0f, 0},  {200.0f, 0}};
    for (SAlphaCase const& Case : Cases)
    {
        EXPECT_EQ(CTreeSlots::TreeAlpha(Case.fHeight), Case.nAlpha) << Case.fHeight;
    }
}

TEST(ProvinceNames, TheFrameHandsNamesAndTreesTheVisibleBlocksOnlyWhenNear)
{
    SForestWorld World;
    ASSERT_TRUE(World.bLoaded);
    CProvinceTexts Texts;
    Texts.Create(World.Manager, [](int32_t nProvince, SProvinceTextSource& Source) {
        Source.Name = CString("Forest");
        Source.Position = CMapPoint(10.0f, 10.0f);
        return nProvince == FIRST_FOREST || nProvince == SECOND_FOREST;
    });
    CTreeSlots Trees;
    float fClock = 1.0f;
    // The frame gets the names, the trees and a clock; each fade starts at the clock's value, so
    // fStart is 1.0.
    World.Frame.SetScenery(&Texts, &Trees, [&fClock] { return fClock; });
    CProvinceFrame::SFrameView View;
    View.Position = CVector2<float>(50.0f, 0.0f);
    // At height 100 with a maximum of 200 the map counts as far, so the frame neither fills trees
    // nor hands out name slots.
    View.fHeight = 100.0f;
    View.nCullingWidth = 211;
    View.nCullingHeight = 185;
    View.nMaxHeight = 200;
    World.Frame.Update(View, nullptr, false);
    EXPECT_EQ(Trees.GetFills(), 0) << "at 100.0 the map is far";
    EXPECT_EQ(Texts.GetSlots()[0].bInUse, false);
    View.fHeight = 60.0f;
    // Two near updates: the first fills the trees and gives one name a slot, and the second gives
    // the other name its slot even though the camera has not moved.
    World.Frame.Update(View, nullptr, false);
    World.Frame.Update(View, nullptr, false);
    EXPECT_EQ(World.TreeVertices(Trees, 0), 16 * World.TreesOf(0));
    EXPECT_EQ(Texts.GetTexts(0)[0].nFadeSlot, 0);
    EXPECT_EQ(Texts.GetTexts(1)[0].nFadeSlot, 1) << "one name each near frame, even with the camera still";
    EXPECT_FLOAT_EQ(Texts.GetSlots()[0].fStart, 1.0f);
    // The camera moves away: the blocks leave the view and their names give back their slots.
    View.Position = CVector2<float>(500.0f, 0.0f);
    World.Frame.Update(View, nullptr, false);
    EXPECT_EQ(Texts.GetTexts(0)[0].nFadeSlot, -1);
    EXPECT_FALSE(Texts.GetSlots()[1].bInUse);
    // Close to the highest zoom the names keep their slots.
    View.Position = CVector2<float>(50.0f, 0.0f);
    World.Frame.Update(View, nullptr, false);
    World.Frame.Update(View, nullptr, false);
    ASSERT_EQ(Texts.GetTexts(0)[0].nFadeSlot, 0);
    // At 99 with a maximum of 120 the camera is within 30 of the highest zoom, where names are not
    // released even when their blocks leave the view.
    View.fHeight = 99.0f;
    World.Frame.Update(View, nullptr, false);
    View.Position = CVector2<float>(500.0f, 0.0f);
    View.nMaxHeight = 120;
    World.Frame.Update(View, nullptr, false);
    EXPECT_EQ(Texts.GetTexts(0)[0].nFadeSlot, 0) << "99 is not below 120 - 30";
    // A device reset makes the next update recompute the blocks.
    int32_t const nSteps = World.Frame.GetQuadSteps();
    World.Frame.Update(View, nullptr, false);
    EXPECT_EQ(World.Frame.GetQuadSteps(), nSteps);
    World.Frame.OnResetDevice();
    World.Frame.Update(View, nullptr, false);
    EXPECT_EQ(World.Frame.GetQuadSteps(), nSteps + 1);
}

TEST(ProvinceNames, DrawListsFollowTheBlocksAndSlotsAndEachLayoutIsCounted)
{
    CProvinceTexts Texts;
    // Three blocks of two names hold provinces 1 to 6, and each name is laid out at 6 vertices per
    // character.
    Texts.Assign(NameQuads(3, 2));
    Texts.SetLayout([](SProvinceText&, CString const& Shown) { return 6 * static_cast<int32_t>(Shown.GetSize()); });
    // Six updates give the four names of blocks 2 and 0 their slots one per frame, and by time 20
    // every fade has finished.
    for (float t = 1.0f; t < 7.0f; t += 1.0f)
    {
        Texts.Update(t, {2, 0});
    }
    Texts.Update(20.0f, {2, 0});
    // Blocks in the order given, texts in block order; block 1 is not drawn.
    std::vector<STextDraw> const Draws = Texts.Draws({2, 0, 1});
    ASSERT_EQ(Draws.size(), 4u);
    std::vector<int32_t> Provinces;
    for (STextDraw const& Draw : Draws)
    {
        Provinces.push_back(Draw.pText->nProvince);
        EXPECT_EQ(Draw.nSlot, Draw.pText->nFadeSlot);
        EXPECT_EQ(Draw.nTextureFactor, 0xffffffffu);
        EXPECT_EQ(Draw.nVertices, 6 * static_cast<int32_t>(Draw.pText->Name.GetSize()));
        EXPECT_GT(Draw.pText->nLayout, 0);
    }
    EXPECT_EQ(Provinces, (std::vector<int32_t>{5, 6, 1, 2}));
    EXPECT_EQ(Draws[0].nQuad, 2);
    // A name that has just got its slot is not drawn yet; a moved name is laid out again at full opacity.
    int32_t const nFirstLayout = Texts.GetTexts(0)[0].nLayout;
    // Moving province 1 frees its slot, so block 0 draws only province 2 until the next update.
    Texts.SetTextPositionRotation(1, CMapPoint(5.0f, 5.0f), 0.0f, 1.0f);
    EXPECT_EQ(Texts.Draws({0}).size(), 1u);
    // The update gives the moved name a slot back at full opacity and lays it out again, so
    // nLayout grows.
    Texts.Update(21.0f, {0});
    ASSERT_EQ(Texts.Draws({0}).size(), 2u);
    EXPECT_GT(Texts.GetTexts(0)[0].nLayout, nFirstLayout);
}

TEST(ProvinceNames, WithoutADeviceTheSceneryOnlyCountsItsDraws)
{
    SForestWorld World;
    ASSERT_TRUE(World.bLoaded);
    // The scenery gets a null device, so it only records what it would draw.
    CProvinceScenery Scenery(nullptr, World.Manager);
    Scenery.GetTexts().Assign(NameQuads(2, 1));
    Scenery.GetTexts().Update(1.0f, {0});
    Scenery.GetTexts().Update(9.0f, {0});
    // The fill happens before bVisible is set; rendering reads visibility from the manager at the
    // time of the draw.
    Scenery.GetTrees().Fill(World.Manager, {0, 1}, {}, {});
    World.Manager.AccessQuads()[0].bVisible = true;
    World.Manager.AccessQuads()[1].bVisible = true;
    std::vector<SMapBlockView> Blocks(1);
    Blocks[0].nQuad = 0;
    D3DXMATRIX Identity;
    D3DXMatrixIdentity(&Identity);
    struct SCase
    {
        float fHeight;
        int32_t nAlpha;
    };
    // At 40 the trees' alpha is 255*70/80 = 223.1, truncated to 223; at 120 they have faded out
    // completely.
    for (SCase const& Case : {SCase{40.0f, 223}, SCase{120.0f, 0}})
    {
        Scenery.RenderTrees(Case.fHeight, Blocks, Identity, Identity);
        SSceneryStatistics const& S = Scenery.GetStatistics();
        EXPECT_EQ(S.nTreeAlpha, Case.nAlpha) << Case.fHeight;
        // Only the slot of the block drawn; none at all when the trees have faded.
        ASSERT_EQ(S.TreeDraws.size(), Case.nAlpha > 0 ? 1u : 0u) << Case.fHeight;
        if (Case.nAlpha > 0)
        {
            EXPECT_EQ(S.TreeDraws[0].nQuad, 0);
            EXPECT_EQ(S.TreeDraws[0].nVertexCount, 16 * World.TreesOf(0));
        }
        EXPECT_EQ(S.nTreeUploads, 0) << "nothing goes to a device that is not there";
    }
    // Block 0 has one name with a slot, so one text is drawn, and no glyphs or font texture reach
    // a device.
    Scenery.RenderTexts(Blocks, Identity, Identity);
    ASSERT_EQ(Scenery.GetStatistics().TextDraws.size(), 1u);
    EXPECT_EQ(Scenery.GetStatistics().nGlyphUploads, 0);
    EXPECT_EQ(Scenery.GetStatistics().pFontTexture, nullptr);
}
