// The map areas a game-state change refreshes: one rectangle per changed province, or the whole map.
#include "views/map/maprefresh.h"

#include <algorithm>

SMapRefresh MapRefreshRectangles(std::deque<int> const& Provinces, int32_t nMapWidth, int32_t nMapHeight,
                                 ProvinceBoxFn const& Box)
{
    SMapRefresh Refresh;
    // The whole map leaves a one-pixel border on every side, and max keeps a map under 3 pixels
    // wide or high from getting a negative size: a width of 1 gives a width of 0.
    CRect<int> const Whole(1, 1, std::max(nMapWidth - 2, 0), std::max(nMapHeight - 2, 0));
    auto WholeMap = [&](bool bFull) {
        Refresh.Rects.assign(1, Whole);
        Refresh.bFull = bFull;
        return Refresh;
    };
    if (Provinces.empty())
    {
        return WholeMap(false);
    }
    if (Provinces.front() == -1)
    {
        return WholeMap(true);
    }
    if (Provinces.size() > static_cast<size_t>(MAX_REFRESHED_PROVINCES))
    {
        return WholeMap(false);
    }
    for (int nID : Provinces)
    {
        if (nID == -1)
        {
            // A -1 after the first id drops every rectangle gathered so far for the whole map, but
            // the count of ids already skipped is kept.
            int32_t const nSkipped = Refresh.nSkipped;
            WholeMap(false);
            Refresh.nSkipped = nSkipped;
            return Refresh;
        }
        CRect<int> Area;
        if (!Box || !Box(nID, Area))
        {
            ++Refresh.nSkipped;
            continue;
        }
        // Each side moves 2 pixels out, then is clamped inside the border: a left edge of 0
        // becomes 1, and a right edge of width - 1 stays width - 1.
        int32_t const nLeft = std::max(Area.GetLeft() - 2, 1);
        int32_t const nTop = std::max(Area.GetTop() - 2, 1);
        int32_t const nRight = std::min(Area.GetRight() + 2, nMapWidth - 1);
        int32_t const nBottom = std::min(Area.GetBottom() + 2, nMapHeight - 1);
        // A box that the clamp squeezes to nothing counts as skipped, so no zero-sized rectangle
        // is added.
        if (nRight <= nLeft || nBottom <= nTop)
        {
            ++Refresh.nSkipped;
            continue;
        }
        Refresh.Rects.emplace_back(nLeft, nTop, nRight - nLeft, nBottom - nTop);
    }
    return Refresh;
}
