// Border cells: province and country borders, diagonal corners, shade and the changed set on small hand-made maps.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "views/map/bordercells.h"

namespace
{
using SCellBytes = CBorderCellBitmap::SCell;

// A map input whose pixels are given one id each; ids get land provinces
// owned by themselves unless changed.
class CCellTestMap
{
public:
    // Provinces gets nProvinces + 1 entries so that an id indexes it directly. Entry 0 stays
    // default-constructed, and ids 1 to nProvinces become land owned by their own id.
    CCellTestMap(int32_t nWidth, int32_t nHeight, int32_t nProvinces)
        : In(SBorderCellInput::Blank(nWidth, nHeight))
    {
        In.Provinces.assign(static_cast<size_t>(nProvinces) + 1, SBorderCellInput::SProvince{});
        for (int32_t n = 1; n <= nProvinces; ++n)
        {
            In.Provinces[static_cast<size_t>(n)].bLand = true;
            In.Provinces[static_cast<size_t>(n)].nOwner = n;
        }
    }

    // Fills the half-open block nLeft <= x < nRight, nTop <= y < nBottom in the row-major pixel
    // table. Callers keep the block inside the map.
    void Paint(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom, int32_t nID)
    {
        for (int32_t y = nTop; y < nBottom; ++y)
        {
            for (int32_t x = nLeft; x < nRight; ++x)
            {
                In.PixelProvince[static_cast<size_t>(y * In.nWidth + x)] = nID;
            }
        }
    }
    void SetCorner(int32_t x, int32_t y, uint8_t n) { In.Corners[static_cast<size_t>(y * In.nWidth + x)] = n; }
    SBorderCellInput::SProvince& Province(int32_t n) { return In.Provinces[static_cast<size_t>(n)]; }
    // The shade tests show no shading before the game starts, so shade cases call this first.
    // Player 1 becomes the local player.
    void StartGame()
    {
        In.bGameStarted = true;
        In.nLocalPlayer = 1;
    }
    // Create must accept the input before FillBitmap runs. The returned reference lives inside
    // this map object and stays valid only as long as the map does.
    CBorderCellBitmap& Fill()
    {
        EXPECT_TRUE(Cells.Create(&In));
        Cells.FillBitmap();
        return Cells;
    }
    // The cell grid is one column and one row wider than the map (GetCellsX is 9 for an 8-wide
    // map), so this one rectangle reaches every cell.
    std::deque<CRect<int>> Whole() const { return {CRect<int>(0, 0, In.nWidth + 1, In.nHeight + 1)}; }

    SBorderCellInput In;
    CBorderCellBitmap Cells;
};

// Every pixel its own province: id = y * width + x + 1.
CCellTestMap OwnProvinces(int32_t nWidth, int32_t nHeight)
{
    // Worked: in a 5 x 5 map, pixel (2, 2) gets id 2 * 5 + 2 + 1 = 13, so ids run from 1 to 25.
    CCellTestMap Map(nWidth, nHeight, nWidth * nHeight);
    for (int32_t y = 0; y < nHeight; ++y)
    {
        for (int32_t x = 0; x < nWidth; ++x)
        {
            Map.Paint(x, y, x + 1, y + 1, y * nWidth + x + 1);
        }
    }
    return Map;
}

constexpr int32_t CELL_X = 2;
constexpr int32_t CELL_Y = 2;
constexpr int32_t SHADE_MAP_SIZE = 5;

// Province ids of the pixel (2, 2) and its neighbours in a 5 x 5 OwnProvinces map.
constexpr int32_t P_ID = CELL_Y * SHADE_MAP_SIZE + CELL_X + 1;
// With P_ID at 13, the right neighbour is 14, the left 12, the one below 18 and the one above 8.
constexpr int32_t R_ID = P_ID + 1;
constexpr int32_t L_ID = P_ID - 1;
constexpr int32_t B_ID = P_ID + SHADE_MAP_SIZE;
constexpr int32_t A_ID = P_ID - SHADE_MAP_SIZE;

// One shading scenario: the ids to mark undiscovered, the ids to mark fogged, and the shade byte
// expected in the cell at (2, 2).
struct SShadeCase
{
    char const* pName;
    std::initializer_list<int32_t> Undiscovered;
    std::initializer_list<int32_t> Fogged;
    int32_t nShade;
};
} // namespace

TEST(BorderCells, ShadeFollowsDiscoveryThenFog)
{
    // The values fit a base of 64, plus 64 when the own province is undiscovered and 32 per
    // undiscovered neighbour (64 + 64 + 4 * 32 = 256, kept as 255), or minus 24 for own fog and 10
    // per fogged neighbour (64 - 24 - 40 = 0). In the last case the fogged neighbour does not
    // lower the 128.
    SShadeCase const Cases[] = {
        {"nothing", {}, {}, 64},
        {"own undiscovered", {P_ID}, {}, 128},
        {"one neighbour undiscovered", {R_ID}, {}, 96},
        {"all undiscovered reaches 256, stored 255", {P_ID, R_ID, L_ID, B_ID, A_ID}, {}, 255},
        {"own fogged", {}, {P_ID}, 40},
        {"one neighbour fogged", {}, {A_ID}, 54},
        {"fully fogged", {}, {P_ID, R_ID, L_ID, B_ID, A_ID}, 0},
        {"undiscovery wins over fog", {P_ID}, {R_ID}, 128},
    };
    for (SShadeCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        // Each case builds a fresh map, so no province flags carry over between cases.
        CCellTestMap Map = OwnProvinces(SHADE_MAP_SIZE, SHADE_MAP_SIZE);
        Map.StartGame();
        for (int32_t n : Case.Undiscovered)
        {
            Map.Province(n).bTerraIncognita = true;
        }
        for (int32_t n : Case.Fogged)
        {
            Map.Province(n).bFogged = true;
        }
        CBorderCellBitmap& Cells = Map.Fill();
        EXPECT_EQ(Cells.GetCell(CELL_X, CELL_Y)[1], Case.nShade);
        // The update computes the same where no pixel lacks a template.
        Cells.UpdateBitmap(CBorderCellBitmap::FLAG_FOG, Map.Whole(), false);
        EXPECT_EQ(Cells.GetCell(CELL_X, CELL_Y)[1], Case.nShade);
    }
}

TEST(BorderCells, ShadeWaitsForTheGameAndFollowsTheSwitches)
{
    CCellTestMap Map = OwnProvinces(SHADE_MAP_SIZE, SHADE_MAP_SIZE);
    Map.Province(P_ID).bTerraIncognita = true;
    Map.Province(P_ID).bFogged = true;
    CBorderCellBitmap& Cells = Map.Fill();
    // Both flags are set, yet before StartGame the shade byte stays at the neutral 64.
    EXPECT_EQ(Cells.GetCell(CELL_X, CELL_Y)[1], 64) << "no shade before the start";

    Map.StartGame();
    // With the discovery shade switched off only the fog counts: own fog takes 64 down to 40, and
    // the cell is marked changed.
    Map.In.bTerraIncognitaShade = false;
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_DISCOVERY, Map.Whole(), false);
    EXPECT_EQ(Cells.GetCell(CELL_X, CELL_Y)[1], 40) << "discovery off: the fog shows";
    EXPECT_TRUE(Cells.IsChanged(CELL_X, CELL_Y));
    // With both switches off the cell returns to 64, even though the province is still fogged and
    // undiscovered.
    Map.In.bFogShade = false;
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_FOG, Map.Whole(), false);
    EXPECT_EQ(Cells.GetCell(CELL_X, CELL_Y)[1], 64);
}

TEST(BorderCells, MissingNeighbourIsClearAfterFillAndFoggedAfterUpdate)
{
    CCellTestMap Map(5, 5, 1);
    Map.Paint(0, 0, 5, 5, 1);
    // Pixel (3, 2), the right neighbour of (2, 2), gets no template. The fill leaves (2, 2) at 64,
    // but the update counts the missing pixel as one fogged neighbour, 64 - 10 = 54, and marks the
    // cell changed.
    Map.In.PixelProvince[static_cast<size_t>(2 * 5 + 3)] = SBorderCellInput::NO_TEMPLATE;
    Map.StartGame();
    CBorderCellBitmap& Cells = Map.Fill();
    EXPECT_EQ(Cells.GetCell(2, 2)[1], 64);
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_FOG, Map.Whole(), false);
    EXPECT_EQ(Cells.GetCell(2, 2)[1], 54);
    EXPECT_TRUE(Cells.IsChanged(2, 2));
}

TEST(BorderCells, HiddenCellsStayHiddenAndUnmarked)
{
    CCellTestMap Map(6, 5, 1);
    Map.Paint(0, 0, 6, 5, 1);
    // Three of the five templates around (2, 2) missing.
    for (auto [x, y] : {std::pair{3, 2}, std::pair{1, 2}, std::pair{2, 1}})
    {
        // With the left, right and upper neighbours of (2, 2) lacking templates, both fill and
        // update hold that cell at 255. Its byte 2 stays 0 and it is not marked, while the fogged
        // province still changes the cell at (3, 3).
        Map.In.PixelProvince[static_cast<size_t>(y * 6 + x)] = SBorderCellInput::NO_TEMPLATE;
    }
    Map.StartGame();
    Map.Province(1).bFogged = true;
    CBorderCellBitmap& Cells = Map.Fill();
    EXPECT_EQ(Cells.GetCell(2, 2)[1], 255);
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_OWNER | CBorderCellBitmap::FLAG_FOG, Map.Whole(), false);
    EXPECT_EQ(Cells.GetCell(2, 2)[1], 255);
    EXPECT_EQ(Cells.GetCell(2, 2)[2], 0);
    EXPECT_FALSE(Cells.IsChanged(2, 2));
    EXPECT_TRUE(Cells.IsChanged(3, 3)) << "a fogged neighbour cell changed";
}

TEST(BorderCells, CoastsHaveNoBorders)
{
    CCellTestMap Map(8, 6, 2);
    Map.Paint(0, 0, 4, 6, 1);
    Map.Paint(4, 0, 8, 6, 2);
    // Province 2 is water, so columns 3 and 4 on either side of the land-water edge carry only the
    // neutral shade, with no province, country or corner bits.
    Map.Province(2).bLand = false;
    CBorderCellBitmap& Cells = Map.Fill();
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_OWNER, Map.Whole(), false);
    for (int32_t y = 1; y <= 4; ++y)
    {
        EXPECT_EQ(Cells.GetCell(3, y), (SCellBytes{0, 64, 0, 0})) << y;
        EXPECT_EQ(Cells.GetCell(4, y), (SCellBytes{0, 64, 0, 0})) << y;
    }
}

TEST(BorderCells, ProvinceAndCountryBordersMeetAtACutCorner)
{
    // Province 1 left of column 3, province 2 from it; the lower-right corner
    // of pixel (2, 2) is cut.
    CCellTestMap Map(8, 6, 2);
    // Columns 0 to 2 are province 1 and columns 3 to 7 are province 2, so the edge lies between
    // cell columns 2 and 3. The corner value 1 at pixel (2, 2) cuts that pixel's corner.
    Map.Paint(0, 0, 3, 6, 1);
    Map.Paint(3, 0, 8, 6, 2);
    Map.SetCorner(2, 2, 1);
    CBorderCellBitmap& Cells = Map.Fill();
    // A fill marks every cell of the stride-by-rows grid as changed.
    EXPECT_EQ(Cells.CountChanged(), static_cast<int64_t>(Cells.GetStride()) * Cells.GetRows());
    // Away from the cut, byte 0 holds 1 on the left cell of the edge and 2 on the right cell. Near
    // the cut, byte 3 holds the corner values: 6 at (2, 1) and (1, 2), 2 at (2, 2), and 4 at (3,
    // 2) and (2, 3).
    EXPECT_EQ(Cells.GetCell(2, 1), (SCellBytes{1, 64, 0, 6}));
    EXPECT_EQ(Cells.GetCell(3, 1), (SCellBytes{2, 64, 0, 0}));
    EXPECT_EQ(Cells.GetCell(1, 2), (SCellBytes{0, 64, 0, 6}));
    EXPECT_EQ(Cells.GetCell(2, 2), (SCellBytes{0, 64, 0, 2}));
    EXPECT_EQ(Cells.GetCell(3, 2), (SCellBytes{0, 64, 0, 4}));
    EXPECT_EQ(Cells.GetCell(2, 3), (SCellBytes{1, 64, 0, 4}));
    EXPECT_EQ(Cells.GetCell(3, 3), (SCellBytes{2, 64, 0, 0}));
    EXPECT_EQ(Cells.GetCell(0, 3)[0] & 1, 1) << "the left edge column";

    // With different owners, byte 2 copies byte 0's edge bits and each corner value in byte 3
    // gains 8: 6 becomes 14, 2 becomes 10 and 4 becomes 12.
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_OWNER, Map.Whole(), false);
    EXPECT_EQ(Cells.GetCell(2, 1), (SCellBytes{1, 64, 1, 14}));
    EXPECT_EQ(Cells.GetCell(3, 1), (SCellBytes{2, 64, 2, 0}));
    EXPECT_EQ(Cells.GetCell(1, 2), (SCellBytes{0, 64, 0, 14}));
    EXPECT_EQ(Cells.GetCell(2, 2), (SCellBytes{0, 64, 0, 10}));
    EXPECT_EQ(Cells.GetCell(3, 2), (SCellBytes{0, 64, 0, 12}));
    EXPECT_EQ(Cells.GetCell(2, 3), (SCellBytes{1, 64, 1, 12}));
    EXPECT_TRUE(Cells.IsChanged(2, 1));
    EXPECT_TRUE(Cells.IsChanged(1, 2));
    EXPECT_FALSE(Cells.IsChanged(5, 4)) << "nothing changed inside province 2";

    // One owner: the country borders and corner flags go again.
    Map.Province(2).nOwner = 1;
    // Giving province 2 to owner 1 removes the country edge, so bytes 2 and 3 return to their
    // filled values.
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_OWNER, Map.Whole(), false);
    EXPECT_EQ(Cells.GetCell(2, 1), (SCellBytes{1, 64, 0, 6}));
    EXPECT_EQ(Cells.GetCell(2, 2), (SCellBytes{0, 64, 0, 2}));
    EXPECT_EQ(Cells.GetCell(3, 2), (SCellBytes{0, 64, 0, 4}));
    EXPECT_EQ(Cells.GetCell(2, 3), (SCellBytes{1, 64, 0, 4}));
}

TEST(BorderCells, OverlappingRectanglesEqualTheirUnion)
{
    // Builds one map state and fills it: two provinces split at column 3, two cut corners, a
    // started game and province 2 fogged.
    auto Build = [](CCellTestMap& Map) {
        Map.Paint(0, 0, 3, 6, 1);
        Map.Paint(3, 0, 8, 6, 2);
        Map.SetCorner(2, 2, 1);
        Map.SetCorner(3, 4, 2);
        Map.StartGame();
        Map.Province(2).bFogged = true;
        Map.Fill();
    };
    CCellTestMap Overlap(8, 6, 2);
    CCellTestMap Union(8, 6, 2);
    Build(Overlap);
    Build(Union);
    uint32_t const nFlags = CBorderCellBitmap::FLAG_OWNER | CBorderCellBitmap::FLAG_FOG;
    // Both bitmaps start identical. The three overlapping rectangles must leave every cell's bytes
    // and change mark exactly as the single rectangle does, so overlaps cannot alter the result.
    Overlap.Cells.UpdateBitmap(nFlags, {CRect<int>(0, 0, 6, 7), CRect<int>(2, 0, 7, 7), CRect<int>(1, 1, 3, 3)}, false);
    Union.Cells.UpdateBitmap(nFlags, {CRect<int>(0, 0, 9, 7)}, false);
    for (int32_t y = 0; y < Union.Cells.GetRows(); ++y)
    {
        for (int32_t x = 0; x < Union.Cells.GetStride(); ++x)
        {
            ASSERT_EQ(Overlap.Cells.GetCell(x, y), Union.Cells.GetCell(x, y)) << x << ", " << y;
            ASSERT_EQ(Overlap.Cells.IsChanged(x, y), Union.Cells.IsChanged(x, y)) << x << ", " << y;
        }
    }
}

TEST(BorderCells, WrapSeamCopiesShadeAndMarksIt)
{
    // An 8 x 5 map in which the province id of pixel (x, y) is y * 8 + x + 1.
    CCellTestMap Map = OwnProvinces(8, 5);
    Map.StartGame();
    CBorderCellBitmap& Cells = Map.Fill();
    int32_t const w = Cells.GetCellsX();
    ASSERT_EQ(w, 9);
    Map.Province(2 * 8 + 3 + 1).bFogged = true; // pixel (3, 2)
    Map.Province(2 * 8 + 5 + 1).bFogged = true; // pixel (5, 2) = (w - 4, 2)
    // The update covers only the area around (3, 2). Yet in row 2, columns 0, 1, w - 3 and w - 2
    // also show 40 and the seam cells carry marks, while row 4 stays unmarked.
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_FOG, {CRect<int>(2, 1, 5, 3)}, false);
    EXPECT_EQ(Cells.GetCell(3, 2)[1], 40);
    EXPECT_EQ(Cells.GetCell(0, 2)[1], 40);
    EXPECT_EQ(Cells.GetCell(1, 2)[1], 40);
    EXPECT_EQ(Cells.GetCell(w - 2, 2)[1], 40);
    EXPECT_EQ(Cells.GetCell(w - 3, 2)[1], 40);
    EXPECT_TRUE(Cells.IsChanged(0, 2));
    EXPECT_TRUE(Cells.IsChanged(w - 2, 2));
    EXPECT_FALSE(Cells.IsChanged(0, 4));
    EXPECT_TRUE(Cells.IsRowChanged(2));
    EXPECT_FALSE(Cells.IsRowChanged(4));
    // An empty rectangle list with the last argument true marks every cell, as a fill does.
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_FOG, {}, true);
    EXPECT_EQ(Cells.CountChanged(), static_cast<int64_t>(Cells.GetStride()) * Cells.GetRows());

    // Each update starts from no marks, whichever rows the last one marked.
    Map.Province(2 * 8 + 3 + 1).bFogged = false;
    // After the fog on (3, 2) is lifted, a one-column update marks some cells, but fewer than 16
    // and none in row 4. The marks from the full update before are gone.
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_FOG, {CRect<int>(2, 1, 3, 3)}, false);
    int64_t const nSmall = Cells.CountChanged();
    EXPECT_GT(nSmall, 0);
    EXPECT_LT(nSmall, 16) << "the lifted fog's cells and their copies at the seam, not the whole marking";
    EXPECT_FALSE(Cells.IsRowChanged(4));
    // An update with no rectangles and without the full flag ends with no marks at all.
    Cells.UpdateBitmap(CBorderCellBitmap::FLAG_FOG, {}, false);
    EXPECT_EQ(Cells.CountChanged(), 0);
    EXPECT_FALSE(Cells.IsRowChanged(2));
}

TEST(BorderCells, RectanglesOutsideTheBitmapAreClipped)
{
    CCellTestMap Map = OwnProvinces(6, 4);
    CBorderCellBitmap& Cells = Map.Fill();
    // These rectangles start far to the left and above, reach 1 << 30, or start at 100, all beyond
    // this 6 x 4 map, and must be clipped. GetCell at column -1 or at the stride answers an
    // all-zero cell.
    Cells.UpdateBitmap(7, {CRect<int>(-50, -50, 20, 20), CRect<int>(3, 2, 1 << 30, 1 << 30), CRect<int>(100, 100, 5, 5)}, false);
    EXPECT_EQ(Cells.GetCell(-1, 0), SCellBytes{});
    EXPECT_EQ(Cells.GetCell(Cells.GetStride(), 0), SCellBytes{});
}

TEST(BorderCells, MapsBeyondTheLimitAreRefused)
{
    struct SSize
    {
        int32_t nWidth;
        int32_t nHeight;
        bool bAccepted;
    };
    // Sizes up to 2000 x 1000 are accepted. One more column or row, a zero width, or 4096 x 2048
    // is refused.
    for (SSize const& Size : {SSize{2000, 1000, true}, SSize{2001, 10, false}, SSize{10, 1001, false}, SSize{0, 5, false},
                              SSize{4096, 2048, false}})
    {
        SBorderCellInput const In = SBorderCellInput::Blank(Size.nWidth, Size.nHeight);
        CBorderCellBitmap Cells;
        EXPECT_EQ(Cells.Create(&In), Size.bAccepted) << Size.nWidth << " x " << Size.nHeight;
        // On a refused bitmap, fill and update still get called, including with a rectangle larger
        // than any map and with a full update, and IsCreated stays false.
        Cells.FillBitmap();
        Cells.UpdateBitmap(7, {CRect<int>(0, 0, 3000, 3000)}, true);
        EXPECT_EQ(Cells.IsCreated(), Size.bAccepted);
    }
    // Tables that do not match the size are refused too.
    SBorderCellInput Cut = SBorderCellInput::Blank(10, 10);
    // A corner table of 5 entries does not match a 10 x 10 map, so Create refuses the input.
    Cut.Corners.resize(5);
    CBorderCellBitmap Cells;
    EXPECT_FALSE(Cells.Create(&Cut));
}
