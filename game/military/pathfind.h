// Path finding over the province graph: the sea search the map's naval distances use, and the drawn pixel paths between neighbours.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "game/map/mappixel.h"

class CMap;

// The pixels from a province to one neighbour, both ends included, and the
// summed movement cost of their terrain.
class CVisiblePath
{
public:
    std::vector<CPixel> m_Pixels;
    CFixedPoint m_Cost;
};

// Province ids to enter in order, without the start, ending with the target.
using CPath = CList<int32_t>;

class CPathFind
{
public:
    // Through sea zones only (owners, access and fleets ignored); the target
    // may be a port. Impassable borders are never crossed, lakes never
    // entered. The found ids are put in front of what the path holds. From
    // equal to to answers true with nothing added. Ids outside the map answer false.
    static bool FindSeaPath(CMap const& Map, int32_t nFrom, int32_t nTo, CPath* pPath);

    // Integer square root, rounding down (0 and 1 as they are; negative gives 0).
    static int32_t IntegerSquareRoot(int64_t nValue);
};
