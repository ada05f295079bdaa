// Small hand-made maps for the map renderer's tests: a land and a water terrain, provinces painted pixel by pixel.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "views/map/mapgrid.h"

namespace maptest
{
constexpr int32_t LAND = 0;
constexpr int32_t WATER = 1;
constexpr int32_t FOREST = 2;
// Land provinces are below the sea start, sea zones from it.
constexpr int32_t SEA_START = 150;
constexpr int32_t SEA_ZONE = 200;

// A map of water (one sea zone) with three terrain types: land, water, forest.
inline CMapGrid OpenSea(int32_t nWidth, int32_t nHeight)
{
    CMapGrid Grid(nWidth, nHeight);
    Grid.SetSeaStart(SEA_START);
    auto& Terrains = Grid.AccessTerrains();
    Terrains.resize(3);
    Terrains[LAND].Tag = "plains";
    Terrains[WATER].Tag = "ocean";
    Terrains[WATER].bWater = true;
    Terrains[FOREST].Tag = "forest";
    for (int32_t y = 0; y < nHeight; ++y)
    {
        for (int32_t x = 0; x < nWidth; ++x)
        {
            Grid.SetTerrain(x, y, WATER);
            Grid.SetProvince(x, y, SEA_ZONE);
        }
    }
    return Grid;
}

// Paints a rectangle of land of the province (right and bottom exclusive).
inline void PaintLand(CMapGrid& Grid, int32_t nProvince, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                      int32_t nTerrain = LAND)
{
    for (int32_t y = nTop; y < nBottom; ++y)
    {
        for (int32_t x = nLeft; x < nRight; ++x)
        {
            Grid.SetTerrain(x, y, nTerrain);
            Grid.SetProvince(x, y, nProvince);
        }
    }
}
} // namespace maptest
