// Helpers of the map tests: small maps drawn from text.
#include "mapfixture.h"

#include "engine/data/blob.h"
#include "engine/data/memoryfile.h"
#include "engine/image/bitmap.h"

namespace mapfixture
{
// Reads one grid character as a province id: '1'..'9' give 1..9 and 'a'..'z' give 10..35, so 'c'
// gives 10 + 2 = 12. Every other character, '.' and '0' included, gives -1, which WriteMiniMap
// paints black.
int32_t MiniId(char c)
{
    if (c >= '1' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z')
    {
        return 10 + (c - 'a');
    }
    return -1;
}

namespace
{
// Saves the bitmap into an in-memory blob first, then writes the blob's bytes to Path in one call,
// replacing any file already there.
void SaveBitmap(CBitmap const& Bitmap, std::string const& Path)
{
    CBlob Blob;
    CMemoryFile File(&Blob, true, FILETYPE_BINARY);
    Bitmap.Save(&File);
    WriteBytes(Path, std::string(Blob.GetData(), Blob.GetSize()));
}
} // namespace

std::string WriteMiniMap(SMiniMap const& Map, std::string const& Name)
{
    // Scratch removes the folder and makes it again, so no file from an earlier test of the same
    // name is left behind.
    std::string const Folder = Scratch(Name);
    int32_t const k = Map.m_nScale;
    int32_t const h = static_cast<int32_t>(Map.m_Rows.size()) * k;
    // The width comes from row 0 alone, so the rows are read as a rectangle. With rows "11", "12",
    // "56" at scale 3 this gives w = 6 and h = 9.
    int32_t const w = static_cast<int32_t>(Map.m_Rows[0].size()) * k;
    CBitmap Provinces(w, h, 24);
    CBitmap Terrain(w, h, 8);
    CBitmap Heights(w, h, 8);
    CBitmap Rivers(w, h, 8);
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            // Dividing by k turns a pixel back into its grid cell. At scale 3, pixel (4, 7) reads
            // row 2, column 1.
            int32_t const id = MiniId(Map.m_Rows[static_cast<size_t>(y / k)][static_cast<size_t>(x / k)]);
            // Each province gets the same grey in all three channels: id 12 gives 84 and id 35
            // gives 245, which still fits in a byte. A -1 id gives 0, which is black.
            uint8_t const c = static_cast<uint8_t>(id < 0 ? 0 : id * 7);
            // Provinces is 24-bit, so each pixel takes three bytes; the other three bitmaps are
            // 8-bit, one byte a pixel. The terrain byte is 15 for ids at or above m_nSeaStart and
            // 0 otherwise. A non-empty m_Rivers is read row by row at y * w + x, in scaled pixels,
            // so it needs w * h bytes.
            uint8_t* p = Provinces.GetMemPointer(x, y);
            p[0] = c;
            p[1] = c;
            p[2] = c;
            *Terrain.GetMemPointer(x, y) = static_cast<uint8_t>(id >= Map.m_nSeaStart ? 15 : 0);
            *Heights.GetMemPointer(x, y) = Map.m_nHeight;
            *Rivers.GetMemPointer(x, y) =
                Map.m_Rivers.empty() ? 255 : Map.m_Rivers[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        }
    }
    // All four bitmaps share the same w by h size.
    SaveBitmap(Provinces, Folder + "/provinces.bmp");
    SaveBitmap(Terrain, Folder + "/terrain.bmp");
    SaveBitmap(Heights, Folder + "/heights.bmp");
    SaveBitmap(Rivers, Folder + "/rivers.bmp");
    std::string Colours = "province;red;green;blue\n";
    // Only ids 1 to m_nMaxProvinces - 1 get a colour row, with the same id * 7 grey as the pixels.
    // A grid character whose id is m_nMaxProvinces or more therefore has a colour that no row
    // names.
    for (int32_t id = 1; id < Map.m_nMaxProvinces; ++id)
    {
        std::string const c = std::to_string(id * 7);
        Colours += std::to_string(id) + ";" + c + ";" + c + ";" + c + ";x\n";
    }
    WriteBytes(Folder + "/colours.csv", Colours);
    // The colour numbers 0 and 15 here are the bytes written into terrain.bmp for land and sea.
    WriteBytes(Folder + "/terrain.txt", "plains = { color = { 0 } movement_cost = 1.0 }\nocean = { color = { 15 } movement_cost = 1.0 is_water = yes }\n");
    WriteBytes(Folder + "/trees.txt", "");
    WriteBytes(Folder + "/positions.txt", Map.m_Positions);
    WriteBytes(Folder + "/climate.txt", Map.m_Climate);
    WriteBytes(Folder + "/continents.txt", Map.m_Continents);
    WriteBytes(Folder + "/adjacency.csv", Map.m_Adjacencies);
    // The definition names every file written above and the two numbers of the map.
    // m_ExtraDefinition is appended last, after the final newline.
    WriteBytes(Folder + "/default.map",
               "provinces = provinces.bmp\nmax_provinces = " + std::to_string(Map.m_nMaxProvinces) +
                   "\ndefinitions = colours.csv\nsea_starts = " + std::to_string(Map.m_nSeaStart) +
                   "\nterrain = terrain.bmp\nterrain_definition = terrain.txt\nterrain_topology = heights.bmp\n"
                   "tree_definition = trees.txt\npositions = positions.txt\nrivers = rivers.bmp\n"
                   "continent = continents.txt\nadjacencies = adjacency.csv\nclimate = climate.txt\n" +
                   Map.m_ExtraDefinition);
    // The caller loads the map from this folder.
    return Folder;
}
} // namespace mapfixture
