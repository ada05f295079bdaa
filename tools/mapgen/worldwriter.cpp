// Writes a world plan as the map files the game reads, and the heights and the synthetic world shared by both worlds.
#include <cstdio>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/memoryfile.h"
#include "engine/image/bitmap.h"
#include "tools/mapgen/worldplan.h"

namespace mapgen
{
namespace
{
// One entry of terrain_types.txt; WritePlan writes the entries in table order.
struct STerrainType
{
    char const* m_pTag;
    // Space-separated palette indices of the terrain bitmap that map to this type, e.g. "9 19" for
    // two indices.
    char const* m_pColours;
    // Movement cost copied into the file verbatim, so it stays text rather than a float.
    char const* m_pCost;
    int32_t m_nDefender;
    // Tree type name, or nullptr for no tree line; every name used here must be one of those
    // WritePlan writes into tree_types.txt.
    char const* m_pTree;
    // Extra lines pasted in as they are, or nullptr; each line carries its own tab and newline so
    // the block stays well formed.
    char const* m_pOther;
};

// The palette indices here must agree with those TerrainHeight and MakeSyntheticWorld use, such as
// 15 for the open sea and 255 for pti.
STerrainType const TERRAINS[] = {
    {"plains", "0", "1.0", 0, nullptr, nullptr},
    {"farmland", "1", "1.0", 0, nullptr, "\tobjects = {\n\t\thaystack = 0.01\n\t\tboulder = 0.005\n\t}\n"},
    {"steppe", "2", "1.0", 0, nullptr, nullptr},
    {"hills", "3", "1.5", 1, nullptr, "\tobjects = {\n\t\tboulder = 0.02\n\t}\n"},
    {"mountains", "4", "2.0", 2, "conifer", nullptr},
    {"impassable_mountains", "5", "10.0", 3, nullptr, nullptr},
    {"desert", "6", "1.25", 0, nullptr, nullptr},
    {"jungle", "7", "1.75", 1, "palm", nullptr},
    {"marsh", "8", "1.5", 1, nullptr, nullptr},
    {"decidous_forest", "9 19", "1.25", 1, "broadleaf", nullptr},
    {"coniferous_forest", "10 20", "1.25", 1, "conifer", nullptr},
    {"ocean", "15", "1.0", 0, nullptr, "\tis_water = yes\n"},
    {"inland_ocean", "16", "1.0", 0, nullptr, "\tis_water = yes\n\tinland_sea = yes\n"},
    {"lake", "17", "1.0", 0, nullptr, "\tis_water = yes\n"},
    {"pti", "255", "10.0", 0, nullptr, "\thas_texture = no\n"},
};

// Opens in binary mode so the bytes land unchanged; false on a failed open, a short write or a
// failed close.
bool WriteText(std::string const& Path, std::string const& Text)
{
    FILE* const pFile = std::fopen(Path.c_str(), "wb");
    if (pFile == nullptr)
    {
        std::fprintf(stderr, "rz5-mapgen: cannot write %s\n", Path.c_str());
        return false;
    }
    bool const bWritten = std::fwrite(Text.data(), 1, Text.size(), pFile) == Text.size();
    // fclose is tested first so the file is closed even when the write fell short.
    return std::fclose(pFile) == 0 && bWritten;
}

// The bitmap is saved into a memory blob and then written out in one piece; because && stops on
// the first false, nothing is written when Save fails.
bool WriteBitmap(std::string const& Path, CBitmap const& Bitmap)
{
    CBlob Blob;
    CMemoryFile File(&Blob, true, FILETYPE_BINARY);
    return Bitmap.Save(&File) && WriteText(Path, std::string(Blob.GetData(), Blob.GetSize()));
}

// Bytes holds one byte per pixel, row by row from the top as SPlan keeps its maps, so it needs at
// least width × height entries.
bool WriteByteBitmap(std::string const& Path, SPlan const& Plan, std::vector<uint8_t> const& Bytes)
{
    CBitmap Bitmap(Plan.m_nWidth, Plan.m_nHeight, 8);
    for (int32_t y = 0; y < Plan.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Plan.m_nWidth; ++x)
        {
            *Bitmap.GetMemPointer(x, y) = Bytes[static_cast<size_t>(y) * static_cast<size_t>(Plan.m_nWidth) + static_cast<size_t>(x)];
        }
    }
    return WriteBitmap(Path, Bitmap);
}

std::string Number(int32_t n)
{
    return std::to_string(n);
}

// Formats one position line, e.g. Point("city", 40, 12) gives a tab, then city = { x = 40 y = 12 }
// and a newline.
std::string Point(char const* pKey, int32_t x, int32_t y)
{
    return std::string("\t") + pKey + " = { x = " + Number(x) + " y = " + Number(y) + " }\n";
}

// Only land provinces with the given climate are listed, each id with a leading space; the result
// is empty when none match, which leaves an empty group in climate.txt.
std::string IdList(SPlan const& Plan, int32_t nClimate)
{
    std::string Text;
    for (SPlanProvince const& Province : Plan.m_Provinces)
    {
        if (Province.m_nID != 0 && Province.m_bLand && Province.m_nClimate == nClimate)
        {
            Text += " " + Number(Province.m_nID);
        }
    }
    return Text;
}

// A small integer hash for the synthetic world.
uint32_t Mix(uint32_t n)
{
    // Deterministic: the same cell index always gives the same bits, so a synthetic world of a
    // given size comes out the same on every run.
    n ^= n >> 16;
    n *= 0x7FEB352Du;
    n ^= n >> 15;
    n *= 0x846CA68Bu;
    n ^= n >> 16;
    return n;
}
} // namespace

// Each channel stays within 16 to 239. For id 1: r = 16 + 37 = 53, g = 16 + 91 = 107, b = 16 + 53
// = 69.
void ProvinceColour(int32_t nID, int32_t& r, int32_t& g, int32_t& b)
{
    // Red alone tells the id modulo 224 (37 is prime to 224); green adds the
    // id's block of 224, so ids from 224 on get colours of their own too.
    r = 16 + (37 * nID) % 224;
    g = 16 + (91 * nID + nID / 224) % 224;
    b = 16 + (53 * nID) % 224;
}

// The cases are palette indices from TERRAINS: open sea lowest, inland sea and lake a little
// higher, impassable mountains highest; plains, farmland, desert and any unlisted index, 255
// included, fall to 60.
uint8_t TerrainHeight(int32_t nIndex)
{
    switch (nIndex)
    {
    case 15:
        return 10;
    case 16:
    case 17:
        return 20;
    case 2:
    case 8:
        return 50;
    case 7:
    case 9:
    case 10:
    case 19:
    case 20:
        return 70;
    case 3:
        return 110;
    case 4:
        return 190;
    case 5:
        return 250;
    default:
        return 60;
    }
}

// Each pixel's mean is taken from the unsmoothed Raw copy, so neighbours already smoothed in this
// pass do not feed into later pixels.
void PaintHeights(SPlan& Plan)
{
    int32_t const w = Plan.m_nWidth;
    int32_t const h = Plan.m_nHeight;
    // m_Terrain must hold width × height bytes; m_Height is resized to the same size.
    std::vector<uint8_t> Raw(Plan.m_Terrain.size());
    for (size_t i = 0; i < Raw.size(); ++i)
    {
        Raw[i] = TerrainHeight(Plan.m_Terrain[i]);
    }
    Plan.m_Height.assign(Raw.size(), 0);
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            int32_t nSum = 0;
            int32_t nCount = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
            {
                for (int32_t dx = -1; dx <= 1; ++dx)
                {
                    int32_t const nx = x + dx;
                    int32_t const ny = y + dy;
                    // Border pixels average only the neighbours inside the map: four at a corner,
                    // six along an edge; the centre pixel always counts, so nCount is never zero.
                    if (nx >= 0 && nx < w && ny >= 0 && ny < h)
                    {
                        nSum += Raw[static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx)];
                        ++nCount;
                    }
                }
            }
            // Adding half the count rounds to nearest. A corner ocean pixel (10) with one hills
            // neighbour (110): sum 140, count 4, (140 + 2) / 4 = 35.
            Plan.m_Height[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<uint8_t>((nSum + nCount / 2) / nCount);
        }
    }
}

// Each cell of an nColumns × nRows grid becomes one province that fills its own pixel rectangle.
SPlan MakeSyntheticWorld(int32_t nWidth, int32_t nHeight, int32_t nColumns, int32_t nRows)
{
    SPlan Plan;
    Plan.m_nWidth = nWidth;
    Plan.m_nHeight = nHeight;
    int32_t const nCells = nColumns * nRows;
    // About a third of the cells are sea; land ids come first.
    std::vector<bool> Sea(static_cast<size_t>(nCells));
    int32_t nLand = 0;
    for (int32_t i = 0; i < nCells; ++i)
    {
        Sea[static_cast<size_t>(i)] = Mix(static_cast<uint32_t>(i) + 1u) % 3 == 0;
        nLand += Sea[static_cast<size_t>(i)] ? 0 : 1;
    }
    std::vector<int32_t> CellID(static_cast<size_t>(nCells));
    // Land ids run from 1 to nLand in cell order and sea ids follow. With four cells where only
    // cell 1 is sea, nLand = 3 and the cells get ids 1, 4, 2, 3.
    int32_t nNextLand = 1;
    int32_t nNextSea = nLand + 1;
    for (int32_t i = 0; i < nCells; ++i)
    {
        CellID[static_cast<size_t>(i)] = Sea[static_cast<size_t>(i)] ? nNextSea++ : nNextLand++;
    }
    // m_nSeaStart is the first sea id, and m_nMaxProvinces counts the ids including the unused 0.
    Plan.m_nSeaStart = nLand + 1;
    Plan.m_nMaxProvinces = nCells + 1;
    Plan.m_Provinces.resize(static_cast<size_t>(nCells) + 1);
    Plan.m_Continents = {"mainland"};
    size_t const nPixels = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    Plan.m_Owner.assign(nPixels, 0);
    // Every pixel starts as open sea (15) with no river (255) and owner 0; the cell loop then
    // paints each rectangle over it.
    Plan.m_Terrain.assign(nPixels, 15);
    Plan.m_River.assign(nPixels, 255);
    // Land picks only from these palette indices, never impassable mountains or water.
    int32_t const LandTerrains[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10};
    // The 64-bit product keeps c × nWidth from overflowing. The boundaries split the map exactly:
    // width 10 over 3 columns gives 0, 3, 6, 10, so the cells are 3, 3 and 4 pixels wide.
    auto const Left = [&](int32_t c) { return static_cast<int32_t>(int64_t{c} * nWidth / nColumns); };
    auto const Top = [&](int32_t r) { return static_cast<int32_t>(int64_t{r} * nHeight / nRows); };
    for (int32_t r = 0; r < nRows; ++r)
    {
        for (int32_t c = 0; c < nColumns; ++c)
        {
            int32_t const i = r * nColumns + c;
            int32_t const id = CellID[static_cast<size_t>(i)];
            SPlanProvince& Province = Plan.m_Provinces[static_cast<size_t>(id)];
            Province.m_nID = id;
            Province.m_Key = "p" + Number(id);
            Province.m_bLand = !Sea[static_cast<size_t>(i)];
            Province.m_nTerrain = Province.m_bLand ? LandTerrains[Mix(static_cast<uint32_t>(i) * 7u + 3u) % 10] : 15;
            Province.m_nSecondTerrain = Province.m_nTerrain;
            Province.m_nCentreX = (Left(c) + Left(c + 1)) / 2;
            Province.m_nCentreY = (Top(r) + Top(r + 1)) / 2;
            // All land goes to continent 0, "mainland"; sea gets -1 and so appears on no
            // continent. Climate stays 0, so climate.txt lists no province.
            Province.m_nContinent = Province.m_bLand ? 0 : -1;
            for (int32_t y = Top(r); y < Top(r + 1); ++y)
            {
                for (int32_t x = Left(c); x < Left(c + 1); ++x)
                {
                    Plan.OwnerAt(x, y) = id;
                    Plan.m_Terrain[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)] =
                        static_cast<uint8_t>(Province.m_nTerrain);
                }
            }
            if (!Province.m_bLand)
            {
                continue;
            }
            // A port on the first sea neighbour: right, below, left, above.
            int32_t const Steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
            for (auto const& Step : Steps)
            {
                // Columns wrap around the map's sides, so the last column's right neighbour is
                // column 0; rows do not wrap, so the top and bottom rows skip the missing
                // neighbour.
                int32_t const nc = (c + Step[0] + nColumns) % nColumns;
                int32_t const nr = r + Step[1];
                if (nr < 0 || nr >= nRows || !Sea[static_cast<size_t>(nr * nColumns + nc)])
                {
                    continue;
                }
                Province.m_nPortSea = CellID[static_cast<size_t>(nr * nColumns + nc)];
                // The port sits on the cell's edge facing the sea: the last or first column for a
                // sideways step, or the last or first row for a vertical one, with the other
                // coordinate at the centre.
                Province.m_nPortX = Step[0] > 0 ? Left(c + 1) - 1 : (Step[0] < 0 ? Left(c) : Province.m_nCentreX);
                Province.m_nPortY = Step[1] > 0 ? Top(r + 1) - 1 : (Step[1] < 0 ? Top(r) : Province.m_nCentreY);
                break;
            }
        }
    }
    // Heights come last because they are derived from the finished terrain bitmap.
    PaintHeights(Plan);
    return Plan;
}

// Writing goes on after a failure: each result is combined as X && bOk so the write itself always
// runs, and the return is false if any file failed.
bool WritePlan(SPlan const& Plan, std::string const& Folder)
{
    std::string const Base = Folder + "/";
    bool bOk = true;

    // The 24-bit pixels are stored blue, green, red, so the bytes are filled in that order.
    CBitmap Provinces(Plan.m_nWidth, Plan.m_nHeight, 24);
    for (int32_t y = 0; y < Plan.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Plan.m_nWidth; ++x)
        {
            int32_t r = 0;
            int32_t g = 0;
            int32_t b = 0;
            ProvinceColour(Plan.m_Owner[static_cast<size_t>(y) * static_cast<size_t>(Plan.m_nWidth) + static_cast<size_t>(x)], r, g, b);
            uint8_t* const p = Provinces.GetMemPointer(x, y);
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
        }
    }
    bOk = WriteBitmap(Base + "province_map.bmp", Provinces) && bOk;
    bOk = WriteByteBitmap(Base + "terrain_map.bmp", Plan, Plan.m_Terrain) && bOk;
    bOk = WriteByteBitmap(Base + "height_map.bmp", Plan, Plan.m_Height) && bOk;
    bOk = WriteByteBitmap(Base + "river_map.bmp", Plan, Plan.m_River) && bOk;

    // The file names listed here must match the ones written below.
    bOk = WriteText(Base + "default.map",
                    "provinces = \"province_map.bmp\"\n"
                    "max_provinces = " + Number(Plan.m_nMaxProvinces) + "\n"
                    "definitions = \"province_colours.csv\"\n"
                    "sea_starts = " + Number(Plan.m_nSeaStart) + "\n"
                    "terrain = \"terrain_map.bmp\"\n"
                    "terrain_definition = \"terrain_types.txt\"\n"
                    "terrain_topology = \"height_map.bmp\"\n"
                    "tree_definition = \"tree_types.txt\"\n"
                    "positions = \"positions.txt\"\n"
                    "rivers = \"river_map.bmp\"\n"
                    "continent = \"continents.txt\"\n"
                    "adjacencies = \"adjacency.csv\"\n"
                    "climate = \"climate.txt\"\n") && bOk;

    // Uses the same ProvinceColour as the province bitmap, so each row matches the pixels of its
    // province; id 0 gets no row.
    std::string Colours = "province;red;green;blue;key;x\n";
    for (SPlanProvince const& Province : Plan.m_Provinces)
    {
        if (Province.m_nID == 0)
        {
            continue;
        }
        int32_t r = 0;
        int32_t g = 0;
        int32_t b = 0;
        ProvinceColour(Province.m_nID, r, g, b);
        Colours += Number(Province.m_nID) + ";" + Number(r) + ";" + Number(g) + ";" + Number(b) + ";" + Province.m_Key + ";x\n";
    }
    bOk = WriteText(Base + "province_colours.csv", Colours) && bOk;

    std::string Adjacency = "From;To;Type;Through;Comment\n";
    for (std::string const& Row : Plan.m_AdjacencyRows)
    {
        Adjacency += Row + "\n";
    }
    // The -1 row closes the adjacency table after the plan's rows, even when there are none.
    Adjacency += "-1;-1;;;\n";
    bOk = WriteText(Base + "adjacency.csv", Adjacency) && bOk;

    std::string Terrain;
    for (STerrainType const& Type : TERRAINS)
    {
        Terrain += std::string(Type.m_pTag) + " = {\n\tcolor = { " + Type.m_pColours + " }\n\tmovement_cost = " + Type.m_pCost +
                   "\n\tdefender = " + Number(Type.m_nDefender) + "\n";
        if (Type.m_pTree != nullptr)
        {
            Terrain += std::string("\ttree = \"") + Type.m_pTree + "\"\n";
        }
        if (Type.m_pOther != nullptr)
        {
            Terrain += Type.m_pOther;
        }
        Terrain += "}\n";
    }
    bOk = WriteText(Base + "terrain_types.txt", Terrain) && bOk;

    // These three names are the ones TERRAINS refers to through m_pTree.
    bOk = WriteText(Base + "tree_types.txt",
                    "broadleaf = {\n\ttexture = \"terrain/tree_broadleaf.dds\"\n\ttree_density = 1.0\n}\n"
                    "conifer = {\n\ttexture = \"terrain/tree_conifer.dds\"\n\ttree_density = 1.0\n}\n"
                    "palm = {\n\ttexture = \"terrain/tree_palm.dds\"\n\ttree_density = 1.0\n}\n") && bOk;

    std::string Continents;
    // A province is listed under the continent whose index equals its m_nContinent, e.g. mainland
    // = { 1 2 3 }; -1 matches none.
    for (size_t n = 0; n < Plan.m_Continents.size(); ++n)
    {
        Continents += Plan.m_Continents[n] + " = {";
        for (SPlanProvince const& Province : Plan.m_Provinces)
        {
            if (Province.m_nID != 0 && Province.m_nContinent == static_cast<int32_t>(n))
            {
                Continents += " " + Number(Province.m_nID);
            }
        }
        Continents += " }\n";
    }
    bOk = WriteText(Base + "continents.txt", Continents) && bOk;

    // Four groups, for climates 3, 2, 1 and 4; provinces with climate 0 appear in none of them.
    bOk = WriteText(Base + "climate.txt", "severe_winter = {" + IdList(Plan, 3) + " }\nnormal_winter = {" + IdList(Plan, 2) +
                                              " }\nmild_winter = {" + IdList(Plan, 1) + " }\ntropical = {" + IdList(Plan, 4) + " }\n") &&
          bOk;

    std::string Positions;
    for (SPlanProvince const& Province : Plan.m_Provinces)
    {
        if (Province.m_nID == 0)
        {
            continue;
        }
        int32_t const x = Province.m_nCentreX;
        int32_t const y = Province.m_nCentreY;
        // Each block opens with a # line holding the key, followed by the id.
        Positions += "#" + Province.m_Key + "\n" + Number(Province.m_nID) + " = {\n";
        if (Province.m_bLand)
        {
            // Land gets a city at its centre, a unit 6 pixels right and down, a port only when it
            // has a port sea, and its name 14 pixels above the city; sea gets only the name at its
            // anchor.
            Positions += Point("city", x, y) + Point("unit", x + 6, y + 6);
            if (Province.m_nPortSea != 0)
            {
                Positions += Point("port", Province.m_nPortX, Province.m_nPortY) + "\tport_rotation = 0\n";
            }
            Positions += Point("text_position", x, y - 14);
        }
        else
        {
            Positions += Point("text_position", x, y);
        }
        Positions += "\ttext_scale = 1\n}\n";
    }
    bOk = WriteText(Base + "positions.txt", Positions) && bOk;
    return bOk;
}
} // namespace mapgen
