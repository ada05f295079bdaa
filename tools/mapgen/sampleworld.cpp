// The sample world, the Known Shores: a 16 x 8 grid of 64-pixel cells.
#include <cstdio>

#include "tools/mapgen/worldplan.h"

namespace mapgen
{
namespace
{
// Builds the hand-laid sample world: a 16 × 8 grid of 64-pixel cells (1024 × 512 pixels) with 69
// named land provinces and 18 sea zones. Province records are filled first from the land and sea
// tables. Each cell's pixels then get an owner and a terrain, and island cells get a land disc
// inside a sea margin. Later passes overwrite a band of terrain for the Greyspine, place ports
// from the centres already set, paint two rivers and add adjacency rows; PaintHeights runs on the
// finished plan.
constexpr int32_t CELL = 64;
constexpr int32_t COLUMNS = 16;
constexpr int32_t ROWS = 8;
// Pixels within 20 of an island cell's centre belong to the island, the rest of the cell to its
// margin sea.
constexpr int32_t ISLAND_RADIUS = 20;
// Half the band, so the Greyspine is 16 pixels tall, centred on a cell border.
constexpr int32_t GREYSPINE_HALF = 8;

// Negative: a sea zone; 100 + id: an island cell whose margin is the sea zone in the island table.
int32_t const GRID[ROWS][COLUMNS] = {
    {-78, -78, 48, 49, -79, -79, -70, -70, -70, -70, 1, 2, 3, -71, -71, -72},
    {-78, 50, 51, 52, 53, -79, -70, 104, 5, 6, 7, -87, 8, 9, -71, -72},
    {-78, 54, 55, 56, -80, -84, -73, 10, 11, 12, 13, 14, 15, 16, 17, -72},
    {-81, 57, 58, 59, -80, -84, -73, 18, 19, 20, 21, 22, 23, 24, 25, -74},
    {-81, -81, 60, 61, 62, 169, -73, 26, 27, 28, 29, 30, 31, 32, 33, -74},
    {-81, -81, 63, 64, 65, -83, -75, 34, 35, 36, 37, -85, -86, 38, 39, -74},
    {-82, -82, -82, 66, 67, -83, -75, -76, 40, 41, 42, 43, 44, 45, -77, -77},
    {-82, -82, -82, 68, -83, -83, -75, -76, -76, -76, 46, 47, -77, -77, -77, -77},
};

// Terrain indices stored per pixel in m_Terrain and per province; only the values this file uses
// are named.
enum
{
    PLAINS = 0,
    FARMLAND = 1,
    STEPPE = 2,
    HILLS = 3,
    MOUNTAINS = 4,
    IMPASSABLE = 5,
    DESERT = 6,
    JUNGLE = 7,
    MARSH = 8,
    DECIDUOUS = 9,
    DECIDUOUS_SPARSE = 19,
    CONIFEROUS = 10,
    CONIFEROUS_SPARSE = 20,
    OCEAN = 15,
    INLAND_OCEAN = 16,
    LAKE = 17,
};

// Climate indices stored in each land province's m_nClimate.
enum
{
    NONE = 0,
    MILD = 1,
    NORMAL = 2,
    SEVERE = 3,
    TROPICAL = 4,
};

// A land table row: key, terrain, climate and the sea-zone id of its port, 0 for no port.
struct SLand
{
    char const* m_pKey;
    int32_t m_nTerrain;
    int32_t m_nClimate;
    int32_t m_nPort;
};

// Land provinces 1 to 69.
SLand const LAND[69] = {
    {"frostvik", CONIFEROUS, SEVERE, 70},      {"hrolmark", HILLS, SEVERE, 0},
    {"ysterhold", MOUNTAINS, SEVERE, 0},       {"vorrin_isle", HILLS, SEVERE, 70},
    {"gannetness", STEPPE, SEVERE, 70},        {"tollerby", CONIFEROUS, SEVERE, 0},
    {"skervold", PLAINS, SEVERE, 0},           {"lakkaby", CONIFEROUS, SEVERE, 0},
    {"skaldhaven", HILLS, SEVERE, 71},         {"halmvik", PLAINS, NORMAL, 73},
    {"brannholm", CONIFEROUS, NORMAL, 0},      {"orlenne", DECIDUOUS, NORMAL, 0},
    {"sarnwacht", HILLS, NORMAL, 0},           {"mirrowen", PLAINS, NORMAL, 0},
    {"ebersholt", FARMLAND, NORMAL, 0},        {"ossveld", CONIFEROUS, NORMAL, 0},
    {"varkand", PLAINS, NORMAL, 72},           {"vaumarre", FARMLAND, MILD, 73},
    {"castrelle", HILLS, MILD, 0},             {"corvay", FARMLAND, MILD, 0},
    {"harnholt", FARMLAND, MILD, 0},           {"ellwinde", DECIDUOUS, MILD, 0},
    {"gallenhart", HILLS, MILD, 0},            {"greywatch", MOUNTAINS, MILD, 0},
    {"tarnhavn", PLAINS, MILD, 74},            {"serrance", FARMLAND, NONE, 73},
    {"brevaux", PLAINS, NONE, 0},              {"ansarne", MARSH, NONE, 0},
    {"wendfeld", PLAINS, NONE, 0},             {"kolvitz", FARMLAND, NONE, 85},
    {"ambersand", PLAINS, NONE, 86},           {"qazir_pass", MOUNTAINS, NONE, 0},
    {"shemra", STEPPE, NONE, 0},               {"lunesse", PLAINS, NONE, 75},
    {"ardevaine", DECIDUOUS, NONE, 0},         {"vellise", FARMLAND, NONE, 0},
    {"solenne", HILLS, NONE, 85},              {"ashmar", DESERT, NONE, 0},
    {"orrahma", STEPPE, NONE, 74},             {"vessarah", PLAINS, TROPICAL, 76},
    {"sarrahel", HILLS, TROPICAL, 76},         {"zerefa", DESERT, TROPICAL, 0},
    {"tessir", PLAINS, TROPICAL, 85},          {"qeshar", FARMLAND, TROPICAL, 86},
    {"halcyra", DESERT, TROPICAL, 77},         {"sabiqa", JUNGLE, TROPICAL, 76},
    {"marzana", JUNGLE, TROPICAL, 77},         {"ukkanaq", CONIFEROUS, SEVERE, 78},
    {"tessiluk", HILLS, SEVERE, 79},           {"naviqsa", CONIFEROUS, NORMAL, 78},
    {"ormaluk", STEPPE, NORMAL, 0},            {"tuqari", HILLS, NORMAL, 0},
    {"qilleq", CONIFEROUS, NORMAL, 79},        {"ossamar", PLAINS, MILD, 78},
    {"yaskanda", HILLS, MILD, 0},              {"tanurei", DECIDUOUS, MILD, 80},
    {"wekhalu", MARSH, NONE, 81},              {"teqolu", MOUNTAINS, NONE, 0},
    {"ishuru", PLAINS, NONE, 80},              {"marekwa", DECIDUOUS, NONE, 81},
    {"ayaquri", HILLS, NONE, 0},               {"ulurei", PLAINS, NONE, 80},
    {"lumenai", JUNGLE, TROPICAL, 82},         {"senuqa", JUNGLE, TROPICAL, 0},
    {"tikarro", JUNGLE, TROPICAL, 83},         {"ombalu", MARSH, TROPICAL, 82},
    {"olowai", JUNGLE, TROPICAL, 83},          {"cape_mirel", PLAINS, TROPICAL, 82},
    {"saffa", PLAINS, TROPICAL, 83},
};

// Keys of sea zones 70 to 87 at index id − 70; the last, 87, is given lake terrain.
char const* const SEA_KEYS[18] = {
    "gannet_sea",   "skald_sea",      "dawnward_reach",   "westering_sea", "tarn_sea",       "saffron_main",
    "vessarine_bight", "halcyr_sea",  "kelvaq_sea",       "northern_passage", "isquen_bay",  "sunset_sea",
    "lumen_sea",    "saffa_waters",   "sundering_deep",   "amber_sea_west", "amber_sea_east", "lake_mirrow",
};

// The column wraps: c = −1 reads column 15 and c = 16 reads column 0, while rows are not wrapped
// and must be in range. Grid values map −78 → 78, 104 → 4 and 5 → 5.
int32_t CellProvince(int32_t c, int32_t r)
{
    int32_t const n = GRID[r][(c + COLUMNS) % COLUMNS];
    return n < 0 ? -n : (n > 100 ? n - 100 : n);
}

// Island 4 lies in sea 70 and every other island in sea 83, matching the grid's entries 104 and
// 169.
int32_t IslandMargin(int32_t nID)
{
    return nID == 4 ? 70 : 83;
}

// Unlike CellProvince this does not wrap, so callers pass a column from 0 to 15.
bool IsIslandCell(int32_t c, int32_t r)
{
    return GRID[r][c] > 100;
}

// A deterministic scatter of the mixed-in tree index over a forest.
bool Sparse(int32_t x, int32_t y)
{
    // About one pixel in five: (0, 0) and (1, 1) qualify with sums 0 and 20, while (1, 0) gives 7
    // and does not.
    return ((x * 7 + y * 13) % 5) == 0;
}
} // namespace

SPlan MakeSampleWorld()
{
    SPlan Plan;
    Plan.m_nWidth = CELL * COLUMNS;
    Plan.m_nHeight = CELL * ROWS;
    // 88 records so ids index them directly: 0 unused, 1 to 69 land, 70 to 87 sea.
    Plan.m_nMaxProvinces = 88;
    Plan.m_nSeaStart = 70;
    size_t const nPixels = static_cast<size_t>(Plan.m_nWidth) * static_cast<size_t>(Plan.m_nHeight);
    // Owner and terrain are set again for every pixel by the cell pass; river pixels not painted
    // later keep 255.
    Plan.m_Owner.assign(nPixels, 0);
    Plan.m_Terrain.assign(nPixels, OCEAN);
    Plan.m_River.assign(nPixels, 255);
    // Continent names, indexed by each province's m_nContinent.
    Plan.m_Continents = {"velmara", "isquen"};
    Plan.m_Provinces.resize(88);
    for (int32_t id = 1; id < 88; ++id)
    {
        SPlanProvince& Province = Plan.m_Provinces[static_cast<size_t>(id)];
        Province.m_nID = id;
        if (id < 70)
        {
            SLand const& Land = LAND[id - 1];
            Province.m_Key = Land.m_pKey;
            Province.m_bLand = true;
            Province.m_nTerrain = Land.m_nTerrain;
            // Forests get their sparse variant as the second terrain. For other terrains the two
            // are equal, so Sparse pixels look no different.
            Province.m_nSecondTerrain = Land.m_nTerrain == DECIDUOUS ? DECIDUOUS_SPARSE
                                        : Land.m_nTerrain == CONIFEROUS ? CONIFEROUS_SPARSE
                                                                        : Land.m_nTerrain;
            Province.m_nClimate = Land.m_nClimate;
            Province.m_nPortSea = Land.m_nPort;
            // Ids 1 to 47 lie on continent 0 and 48 to 69 on continent 1.
            Province.m_nContinent = id <= 47 ? 0 : 1;
        }
        else
        {
            Province.m_Key = SEA_KEYS[id - 70];
            // Id 87 gets lake terrain, 85 and 86 inland ocean and the rest ocean; a sea zone's
            // second terrain equals its first.
            Province.m_nTerrain = id == 87 ? LAKE : (id >= 85 ? INLAND_OCEAN : OCEAN);
            Province.m_nSecondTerrain = Province.m_nTerrain;
        }
    }

    // Cells, islands and the centres of land provinces and of the first full cell of each sea zone.
    for (int32_t r = 0; r < ROWS; ++r)
    {
        for (int32_t c = 0; c < COLUMNS; ++c)
        {
            int32_t const id = CellProvince(c, r);
            bool const bIsland = IsIslandCell(c, r);
            int32_t const cx = c * CELL + CELL / 2;
            int32_t const cy = r * CELL + CELL / 2;
            SPlanProvince& Province = Plan.m_Provinces[static_cast<size_t>(id)];
            // A land province takes the centre of its last cell in row order. A sea zone keeps
            // that of its first non-island cell, because a set centre is never 0 (the smallest is
            // 32). Island cells count for the island's land province, not the margin sea.
            if (Province.m_bLand || (Province.m_nCentreX == 0 && !bIsland))
            {
                Province.m_nCentreX = cx;
                Province.m_nCentreY = cy;
            }
            for (int32_t y = r * CELL; y < (r + 1) * CELL; ++y)
            {
                for (int32_t x = c * CELL; x < (c + 1) * CELL; ++x)
                {
                    int32_t nOwner = id;
                    // At dx = 20 and dy = 0 the square is 400, which is not above 400, so that
                    // pixel stays island land.
                    if (bIsland && (x - cx) * (x - cx) + (y - cy) * (y - cy) > ISLAND_RADIUS * ISLAND_RADIUS)
                    {
                        nOwner = IslandMargin(id);
                    }
                    SPlanProvince const& Owner = Plan.m_Provinces[static_cast<size_t>(nOwner)];
                    Plan.OwnerAt(x, y) = nOwner;
                    // Terrain follows the pixel's owner, so an island cell's margin gets the sea's
                    // terrain.
                    Plan.m_Terrain[static_cast<size_t>(y) * static_cast<size_t>(Plan.m_nWidth) + static_cast<size_t>(x)] =
                        static_cast<uint8_t>(Sparse(x, y) ? Owner.m_nSecondTerrain : Owner.m_nTerrain);
                }
            }
        }
    }
    // Sea zones that own only island margins take the centre of their first margin cell's corner.
    // (Every sea zone of this world has a full cell, so none needs it.)

    // The Greyspine: 8 pixels of impassable mountains on each side of the borders 24|32 and 25|33.
    for (int32_t c : {13, 14})
    {
        // Rows 248 to 263 straddle y = 256, the border between grid rows 3 and 4: 24 above 32 in
        // column 13 and 25 above 33 in column 14. This must run after the cell pass, which would
        // otherwise overwrite the band.
        for (int32_t y = 4 * CELL - GREYSPINE_HALF; y < 4 * CELL + GREYSPINE_HALF; ++y)
        {
            for (int32_t x = c * CELL; x < (c + 1) * CELL; ++x)
            {
                Plan.m_Terrain[static_cast<size_t>(y) * static_cast<size_t>(Plan.m_nWidth) + static_cast<size_t>(x)] = IMPASSABLE;
            }
        }
    }

    // Ports: the land pixel next to the middle of the edge shared with the port's sea zone; on an island the disc's edge.
    for (int32_t id = 1; id < 70; ++id)
    {
        SPlanProvince& Province = Plan.m_Provinces[static_cast<size_t>(id)];
        if (Province.m_nPortSea == 0)
        {
            continue;
        }
        // The cell comes from the centre, so only the province's centre cell is tried for a port.
        int32_t const c = Province.m_nCentreX / CELL;
        int32_t const r = Province.m_nCentreY / CELL;
        if (IsIslandCell(c, r))
        {
            // The island port (cx + 20, cy) lies on the disc's east edge and is still island land.
            Province.m_nPortX = Province.m_nCentreX + ISLAND_RADIUS;
            Province.m_nPortY = Province.m_nCentreY;
            continue;
        }
        struct SSide
        {
            int32_t dc, dr, x, y;
        };
        // Sides are tried east, south, west, north; the first that borders the port's sea in a
        // full sea cell wins. Each point is the middle of that edge, inside this cell.
        SSide const Sides[4] = {
            {1, 0, c * CELL + CELL - 1, r * CELL + CELL / 2},
            {0, 1, c * CELL + CELL / 2, r * CELL + CELL - 1},
            {-1, 0, c * CELL, r * CELL + CELL / 2},
            {0, -1, c * CELL + CELL / 2, r * CELL},
        };
        for (SSide const& Side : Sides)
        {
            int32_t const nr = r + Side.dr;
            // Example: halmvik (10) at row 2, column 7, with port 73, fails east (11) and south
            // (18), then takes west (column 6), giving the port (448, 160).
            if (nr >= 0 && nr < ROWS && CellProvince(c + Side.dc, nr) == Province.m_nPortSea && !IsIslandCell((c + Side.dc + COLUMNS) % COLUMNS, nr))
            {
                Province.m_nPortX = Side.x;
                Province.m_nPortY = Side.y;
                break;
            }
        }
        // A port x still at 0 counts as not found. The message only warns, and generation goes on.
        if (Province.m_nPortX == 0)
        {
            std::fprintf(stderr, "rz5-mapgen: province %d does not touch its port's sea %d\n", id, Province.m_nPortSea);
        }
    }

    // The Sarne: from its source at (640, 150) south along x = 640 to y = 350, widening, then east into the Amber Sea.
    auto const River = [&Plan](int32_t x, int32_t y, uint8_t nValue) {
        Plan.m_River[static_cast<size_t>(y) * static_cast<size_t>(Plan.m_nWidth) + static_cast<size_t>(x)] = nValue;
    };
    // The source pixel gets 0 and the junction with the Lenna gets 1.
    River(640, 150, 0);
    for (int32_t y = 151; y <= 350; ++y)
    {
        // The course widens by stretch: y up to 216 gets 2, up to 283 gets 3, beyond that 4, so y
        // = 250 gets 3.
        River(640, y, static_cast<uint8_t>(y <= 216 ? 2 : (y <= 283 ? 3 : 4)));
    }
    // The eastward leg runs along y = 350 from x = 641 to 703 at value 4.
    for (int32_t x = 641; x < 704; ++x)
    {
        River(x, 350, 4);
    }
    // The Lenna: from its source at (634, 200) east into the Sarne, which it joins at the junction (639, 200).
    River(634, 200, 0);
    for (int32_t x = 635; x < 639; ++x)
    {
        River(x, 200, 2);
    }
    River(639, 200, 1);

    // Each row holds, split by ';', two province ids, a kind, a number (70 for the strait,
    // otherwise 0) and a name.
    Plan.m_AdjacencyRows = {
        "4;10;sea;70;Vorrin Strait (island to mainland across the Gannet Sea)",
        "12;13;river;0;Sarne",
        "20;21;river;0;Sarne",
        "28;29;river;0;Sarne",
        "29;37;river;0;Sarne mouth",
        "36;37;river;0;Sarne mouth",
        "24;32;impassable;0;Greyspine",
        "25;33;impassable;0;Greyspine",
    };
    // Runs last, once every pixel's owner and terrain are final.
    PaintHeights(Plan);
    return Plan;
}
} // namespace mapgen
