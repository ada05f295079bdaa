// Map files that do not fit together or are damaged: refused with a clear error, or their bad rows passed over; never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/memoryfile.h"
#include "engine/image/bitmap.h"
#include "game/map/map.h"
#include "game/map/maptext.h"
#include "game/map/provincetemplate.h"
#include "mapfixture.h"

using mapfixture::SMiniMap;

namespace
{
// A 4 by 4 map at scale 1: land 1 and 2 in the top half, sea 5 and 6 below. With 7 as the maximum,
// ids 1..6 all have colour rows.
SMiniMap Square()
{
    SMiniMap Map;
    Map.m_Rows = {"1122", "1122", "5566", "5566"};
    Map.m_nMaxProvinces = 7;
    Map.m_nSeaStart = 5;
    return Map;
}

// The description of the exception the load raises; empty when it loads.
std::string LoadError(std::string const& Folder)
{
    // Only CMapException is caught. Any other exception leaves the function and fails the test,
    // and a load that succeeds yields an empty string.
    try
    {
        CMap Map;
        Map.Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str()));
    }
    catch (CMapException const& Exception)
    {
        return Exception.GetDescription().GetCharPtr();
    }
    return std::string();
}

// Gives the file bytes of a cleared bitmap of the given size and depth, for writing over one of
// the fixture's files.
std::string SavedBitmap(int32_t w, int32_t h, int32_t nBits)
{
    CBitmap Bitmap(w, h, nBits);
    Bitmap.Clear();
    CBlob Blob;
    CMemoryFile File(&Blob, true, FILETYPE_BINARY);
    Bitmap.Save(&File);
    return std::string(Blob.GetData(), Blob.GetSize());
}
} // namespace

TEST(MapRobustness, BitmapsOfDifferentSizesAreRefused)
{
    // The folder is written again for each file, so only one bitmap is resized at a time while the
    // 4 by 4 provinces picture stays as it is.
    for (char const* pFile : {"terrain.bmp", "heights.bmp", "rivers.bmp"})
    {
        std::string const Folder = mapfixture::WriteMiniMap(Square(), "sizes");
        mapfixture::WriteBytes(Folder + "/" + pFile, SavedBitmap(5, 4, 8));
        std::string const Error = LoadError(Folder);
        EXPECT_NE(Error.find("Map bitmaps differ in size"), std::string::npos) << pFile << ": " << Error;
        EXPECT_NE(Error.find(pFile), std::string::npos) << Error;
        // The error must name both the offending file and its size.
        EXPECT_NE(Error.find("5 x 4"), std::string::npos) << Error;
    }
}

TEST(MapRobustness, BitmapsOfTheWrongDepthOrDamagedAreRefused)
{
    struct SCase
    {
        char const* m_pFile;
        std::string m_Bytes;
        char const* m_pReason;
    };
    std::string const Valid = SavedBitmap(4, 4, 8);
    // Provinces is given 8 bits and terrain 24, the opposite of the depths the fixture writes.
    // Rivers loses its last 6 bytes, heights holds only "BM", and provinces is left empty.
    std::vector<SCase> const Cases = {
        {"provinces.bmp", SavedBitmap(4, 4, 8), "bits per pixel"},
        {"terrain.bmp", SavedBitmap(4, 4, 24), "bits per pixel"},
        {"rivers.bmp", Valid.substr(0, Valid.size() - 6), "shorter than its pixel rows"},
        {"heights.bmp", "BM", "corrupt header"},
        {"provinces.bmp", "", "corrupt header"},
    };
    for (SCase const& Case : Cases)
    {
        std::string const Folder = mapfixture::WriteMiniMap(Square(), "depths");
        mapfixture::WriteBytes(Folder + "/" + Case.m_pFile, Case.m_Bytes);
        std::string const Error = LoadError(Folder);
        EXPECT_NE(Error.find(Case.m_pReason), std::string::npos) << Case.m_pFile << ": " << Error;
    }
}

TEST(MapRobustness, DefinitionNumbersAreChecked)
{
    struct SCase
    {
        char const* m_pMax;
        char const* m_pSea;
        char const* m_pReason;
    };
    // Each pair must be refused with an error that names the bad field. The cases are a zero,
    // negative, too-large or non-numeric maximum, and a sea start of 0, of 8 (past the maximum of
    // 7), or of the smallest int32.
    std::vector<SCase> const Cases = {
        {"0", "1", "max_provinces"},          {"-5", "1", "max_provinces"},
        {"99999999999", "1", "max_provinces"}, {"abc", "1", "max_provinces"},
        {"7", "0", "sea_starts"},             {"7", "8", "sea_starts"},
        {"7", "-2147483648", "sea_starts"},
    };
    for (SCase const& Case : Cases)
    {
        std::string const Folder = mapfixture::WriteMiniMap(Square(), "numbers");
        std::string Definition = mapfixture::ReadBytes(Folder + "/default.map");
        // 17 and 14 are the lengths of "max_provinces = 7" and "sea_starts = 5". Both finds rely
        // on Square's values 7 and 5.
        Definition.replace(Definition.find("max_provinces = 7"), 17, std::string("max_provinces = ") + Case.m_pMax);
        Definition.replace(Definition.find("sea_starts = 5"), 14, std::string("sea_starts = ") + Case.m_pSea);
        mapfixture::WriteBytes(Folder + "/default.map", Definition);
        std::string const Error = LoadError(Folder);
        EXPECT_NE(Error.find(Case.m_pReason), std::string::npos) << Case.m_pMax << "/" << Case.m_pSea << ": " << Error;
    }
    // A file the definition names must exist.
    std::string const Folder = mapfixture::WriteMiniMap(Square(), "missing");
    // default.map still names adjacency.csv, so the load must report that file.
    std::filesystem::remove(Folder + "/adjacency.csv");
    EXPECT_NE(LoadError(Folder).find("adjacency.csv"), std::string::npos);
}

TEST(MapRobustness, IdsOutsideTheMapInDataFilesArePassedOver)
{
    // Each row but the last has an id outside 0..6, a negative or out-of-range through id,
    // INT32_MAX, or a province next to itself.
    SMiniMap Map = Square();
    Map.m_Adjacencies = "From;To;Type;Through\n1;99;sea;0\n2;-4;river;0\n99;1;sea;0\n1;6;sea;-3\n1;6;sea;77\n"
                        "2147483647;1;river;0\n1;1;river;0\n1;6;sea;5\n";
    Map.m_Positions = "99 = { city = { x = 1 y = 1 } }\n-3 = { unit = { x = 9 y = 9 } }\n"
                      "1 = { port = { x = -100000 y = 1e30 } unit = { x = 99999 y = -99999 } }\n"
                      "2 = { port = { x = 2 y = 1 } text_position = { x = nan y = inf } }\n";
    // The climate and continent lists mix out-of-range ids with a non-number. Province 2 is listed
    // under both continents, and the check below expects north, the first.
    Map.m_Climate = "tropical = { -1 0 7 99999999999 1 }\nsevere_winter = { 2 abc }\n";
    Map.m_Continents = "north = { 1 2 -5 7 100 }\nsouth = { 2 }\n";
    std::string const Folder = mapfixture::WriteMiniMap(Map, "ids");
    // The plains colour list holds 300 and -1, outside a byte, and its movement cost is 0. Ocean
    // has no movement cost at all.
    mapfixture::WriteBytes(Folder + "/terrain.txt",
                           "plains = { color = { 0 300 -1 } movement_cost = 0 }\nocean = { color = { 15 } is_water = yes }\n");
    CMap Loaded;
    // Every bad row must be passed over, not thrown.
    ASSERT_NO_THROW(Loaded.Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str())));
    CProvinceTemplate const& One = *Loaded.GetTemplate(1);
    // Only the last row holds valid ids: it makes the 1-6 border a sea crossing through 5.
    EXPECT_FALSE(One.IsAdjacent(99));
    ASSERT_TRUE(One.IsAdjacent(6));
    EXPECT_EQ(One.GetAdjacency(One.GetNeighbourIndex(6)).m_nThrough, 5);
    EXPECT_TRUE(Loaded.GetTemplate(5)->IsOnStrait());
    EXPECT_FALSE(One.IsAdjacent(1));
    EXPECT_TRUE(One.IsTropical());
    EXPECT_EQ(Loaded.GetTemplate(2)->GetWinter(), 3);
    EXPECT_EQ(Loaded.GetProvinceContinent(2), Loaded.GetContinent("north"));
    // A port far outside the map gives no port; one on its own coast opens on the sea below.
    EXPECT_FALSE(One.HasPort());
    // Port (2, 1) lies on province 2's own pixels, columns 2-3 of rows 0-1. Pixel (2, 2), directly
    // below it, belongs to sea 6.
    EXPECT_EQ(Loaded.GetTemplate(2)->GetSeaZoneForPort(), 6);
    EXPECT_EQ(Loaded.GetTemplate(2)->GetNavalIndex(), 0);
}

TEST(MapRobustness, TextFilesNestedTooDeepOrUnbalancedAreRefused)
{
    CMapText Text;
    // 10000 opening braces, far deeper than MAX_DEPTH.
    EXPECT_FALSE(Text.Parse(std::string(10000, '{')));
    EXPECT_NE(std::string(Text.GetError().GetCharPtr()).find("nested deeper"), std::string::npos);
    EXPECT_FALSE(Text.Parse("a = { b = 1"));
    EXPECT_FALSE(Text.Parse("a = 1 }"));
    EXPECT_FALSE(Text.Parse("= 3"));
    EXPECT_FALSE(Text.Parse("a ="));
    // An unterminated quoted string is accepted.
    EXPECT_TRUE(Text.Parse("a = \"unterminated"));
    EXPECT_TRUE(Text.Parse("# only a comment"));
    // Exactly MAX_DEPTH levels is the deepest nesting accepted.
    EXPECT_TRUE(Text.Parse(std::string(CMapText::MAX_DEPTH, '{') + std::string(CMapText::MAX_DEPTH, '}')));
    // Random bytes parse or fail, never crash.
    uint32_t nState = 12345;
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        std::string Bytes;
        for (int i = 0; i < 64; ++i)
        {
            // A linear congruential generator whose unsigned state wraps modulo 2^32, seeded with
            // a fixed value so every run draws the same bytes. The index % 12 can also pick index
            // 11, the literal's terminating zero, so NUL bytes appear as well.
            nState = nState * 1103515245u + 12345u;
            Bytes += "{}= \"#\nab1."[(nState >> 16) % 12];
        }
        Text.Parse(Bytes);
    }
    int32_t nValue = 0;
    // MapTextToInt clamps to the int32 range and reads only leading digits, so "12abc" gives 12.
    // MapTextIsInt instead rejects the trailing letters.
    EXPECT_EQ(MapTextToInt("99999999999"), 2147483647);
    EXPECT_EQ(MapTextToInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(MapTextToInt("12abc"), 12);
    EXPECT_FALSE(MapTextIsInt("12abc", nValue));
}
