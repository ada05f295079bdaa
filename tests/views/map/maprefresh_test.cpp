// Map refresh areas: whole map, full refresh, one grown and clamped box per province, and ids that name no province.
#include <gtest/gtest.h>

#include <deque>

#include "views/map/maprefresh.h"

namespace
{
// Map size and id limit for the box function below.
constexpr int32_t REFRESH_MAP_WIDTH = 400;
constexpr int32_t REFRESH_MAP_HEIGHT = 200;
constexpr int32_t REFRESH_PROVINCES = 500;

// Province n: a 3 x 2 box at ((n * 7) mod 390, (n * 3) mod 190).
bool RefreshTestBox(int32_t nID, CRect<int>& Box)
{
    // Ids 0 and below and those of 500 and up name no province; the refresh counts them as
    // skipped.
    if (nID <= 0 || nID >= REFRESH_PROVINCES)
    {
        return false;
    }
    // For id 10: (70, 30), 3 wide and 2 high.
    Box = CRect<int>((nID * 7) % 390, (nID * 3) % 190, 3, 2);
    return true;
}

// Ids 1 to n, each valid while n stays below 500.
std::deque<int> RefreshIds(int n)
{
    std::deque<int> Ids;
    for (int i = 1; i <= n; ++i)
    {
        Ids.push_back(i);
    }
    return Ids;
}

SMapRefresh Refresh(std::deque<int> const& Ids)
{
    return MapRefreshRectangles(Ids, REFRESH_MAP_WIDTH, REFRESH_MAP_HEIGHT, RefreshTestBox);
}

// The whole-map refresh is the map less a one-pixel border: (1, 1) with 398 x 198.
CRect<int> const WHOLE_REFRESH(1, 1, REFRESH_MAP_WIDTH - 2, REFRESH_MAP_HEIGHT - 2);
} // namespace

TEST(MapRefresh, ListsChooseBoxesOrTheWholeMap)
{
    struct SCase
    {
        char const* pName;
        std::deque<int> Ids;
        size_t nRects;
        bool bWhole;
        bool bFull;
    };
    // An empty list, any -1, or more than 100 ids refresh the whole map; only a leading -1 also
    // sets the full flag, and up to 100 valid ids give one box each.
    SCase const Cases[] = {
        {"empty", {}, 1, true, false},
        {"first -1", {-1, 4, 5}, 1, true, true},
        {"101 ids", RefreshIds(101), 1, true, false},
        {"100 ids", RefreshIds(100), 100, false, false},
        {"a later -1", {4, 5, -1, 6}, 1, true, false},
        {"two ids", {4, 9}, 2, false, false},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        SMapRefresh const R = Refresh(Case.Ids);
        EXPECT_EQ(R.Rects.size(), Case.nRects);
        EXPECT_EQ(R.bFull, Case.bFull);
        if (Case.bWhole)
        {
            ASSERT_FALSE(R.Rects.empty());
            EXPECT_EQ(R.Rects.front(), WHOLE_REFRESH);
        }
    }
}

TEST(MapRefresh, BoxesGrowByTwoAndStayInsideTheMap)
{
    SMapRefresh const R = Refresh({10, 1});
    ASSERT_EQ(R.Rects.size(), 2u);
    // Id 10's box (70, 30, 3, 2) grows two on each side: (68, 28) with 3 + 4 = 7 by 2 + 4 = 6.
    EXPECT_EQ(R.Rects[0], CRect<int>(68, 28, 7, 6));
    EXPECT_EQ(R.Rects[1], CRect<int>(5, 1, 7, 6)) << "the top held at 1";
    auto Corner = [](int32_t, CRect<int>& Box) {
        Box = CRect<int>(395, 195, 5, 5);
        return true;
    };
    SMapRefresh const Edge = MapRefreshRectangles({1}, REFRESH_MAP_WIDTH, REFRESH_MAP_HEIGHT, Corner);
    ASSERT_EQ(Edge.Rects.size(), 1u);
    // The corner box grown to (393, 193) would reach 402, so width and height shrink to 6, ending
    // at 399.
    EXPECT_EQ(Edge.Rects[0], CRect<int>(393, 193, 6, 6)) << "right and bottom held at the size - 1";
}

TEST(MapRefresh, IdsNamingNoProvinceAreSkipped)
{
    // Ids 0, -7, 500 and 1 << 30 are skipped (four), leaving boxes for 3 and 4.
    SMapRefresh const R = Refresh({0, 3, -7, REFRESH_PROVINCES, 1 << 30, 4});
    EXPECT_EQ(R.Rects.size(), 2u);
    EXPECT_EQ(R.nSkipped, 4);
    // With an empty box function no rectangle comes out at all.
    SMapRefresh const NoBoxes = MapRefreshRectangles({3}, REFRESH_MAP_WIDTH, REFRESH_MAP_HEIGHT, ProvinceBoxFn());
    EXPECT_TRUE(NoBoxes.Rects.empty());
}
