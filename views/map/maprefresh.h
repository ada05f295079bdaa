// The map areas a game-state change refreshes: one rectangle per changed province, or the whole map.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "engine/core/rect.h"

struct SMapRefresh
{
    std::deque<CRect<int>> Rects;
    // Every changed mark is to be redrawn, not only those inside the rectangles.
    bool bFull = false;
    // Ids that named no province.
    int32_t nSkipped = 0;
};

// The change flags of a map update.
enum EMapUpdateFlags : uint32_t
{
    MAP_UPDATE_OWNER = 0x01,
    MAP_UPDATE_FOG = 0x02,
    MAP_UPDATE_DISCOVERY = 0x04,
    MAP_UPDATE_TREES = 0x08,
    MAP_UPDATE_WINTER = 0x10,
    // What a province shows besides its owner: city, fort, buildings, capital,
    // centre of trade. Only the province records read it.
    MAP_UPDATE_PROVINCE = 0x20,
};

// The bits after which the queued provinces' records read the game again.
constexpr uint32_t MAP_UPDATE_RECORD_BITS = MAP_UPDATE_OWNER | MAP_UPDATE_PROVINCE;

// The most ids refreshed one by one; more refresh the whole map.
constexpr int32_t MAX_REFRESHED_PROVINCES = 100;

// The province's box (left, top, width, height) in map pixels; false for an
// id that names no province.
using ProvinceBoxFn = std::function<bool(int32_t nID, CRect<int>& Box)>;

// The whole map is {1, 1, width - 2, height - 2}. An empty list refreshes it;
// a list starting with -1 refreshes it in full; more than 100 ids refresh it;
// otherwise each province's box grown by 2 pixels a side and clamped to the
// whole map, and a later -1 makes it the whole map again. Ids naming no
// province are skipped (and counted).
SMapRefresh MapRefreshRectangles(std::deque<int> const& Provinces, int32_t nMapWidth, int32_t nMapHeight,
                                 ProvinceBoxFn const& Box);
