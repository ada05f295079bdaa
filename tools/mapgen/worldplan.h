// The plan of a generated world: which province owns each pixel, the terrain, height and river bytes, and what each province is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mapgen
{
struct SPlanProvince
{
    int32_t m_nID = 0;
    std::string m_Key;
    bool m_bLand = false;
    // Palette indices of the terrain bitmap: the main one and the mixed-in one (same when none).
    int32_t m_nTerrain = 0;
    int32_t m_nSecondTerrain = 0;
    // City position (land) or the name's anchor (sea), in pixels.
    int32_t m_nCentreX = 0;
    int32_t m_nCentreY = 0;
    // The sea zone of the port and the port's pixel; 0 for none.
    int32_t m_nPortSea = 0;
    int32_t m_nPortX = 0;
    int32_t m_nPortY = 0;
    // 0 none, 1 mild, 2 normal, 3 severe winter, 4 tropical.
    int32_t m_nClimate = 0;
    // Index into the plan's continents, -1 for none.
    int32_t m_nContinent = -1;
};

struct SPlan
{
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nMaxProvinces = 0;
    int32_t m_nSeaStart = 0;
    std::vector<int32_t> m_Owner;    // province id per pixel, row by row from the top
    std::vector<uint8_t> m_Terrain;  // palette index per pixel
    std::vector<uint8_t> m_Height;   // height byte per pixel
    std::vector<uint8_t> m_River;    // river byte per pixel, 255 for none
    std::vector<SPlanProvince> m_Provinces; // index = id; entry 0 unused
    std::vector<std::string> m_Continents;
    std::vector<std::string> m_AdjacencyRows; // rows between the header and the closing -1 row

    int32_t& OwnerAt(int32_t x, int32_t y) { return m_Owner[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)]; }
};

// The colour of a province: no two ids below 224 × 224 share one, none is black or white; ids below 224 keep the
// colours the sample world was first drawn with.
void ProvinceColour(int32_t nID, int32_t& r, int32_t& g, int32_t& b);

// The height byte of each terrain palette index.
uint8_t TerrainHeight(int32_t nIndex);
// Fills the height bitmap from the terrain and smooths it with a 3 x 3 mean.
void PaintHeights(SPlan& Plan);

SPlan MakeSampleWorld();
// A large world for measurements only: about nProvinces provinces on a grid.
SPlan MakeSyntheticWorld(int32_t nWidth, int32_t nHeight, int32_t nColumns, int32_t nRows);

// Writes a whole data folder for the plan: the sample world's rules and
// localisation copied from its data folder, about two hundred countries
// sharing the land, and their history (rulers, a few relations, a war). The
// map itself goes into the folder's "map" folder with WritePlan.
bool WriteSyntheticCountries(SPlan const& Plan, std::string const& SampleData, std::string const& Folder);

// Writes every map file into the folder (which must exist); false with a line on the error output when one cannot be written.
bool WritePlan(SPlan const& Plan, std::string const& Folder);
} // namespace mapgen
