// Province templates on small drawn maps: pixels, centres, borders, coasts and the sea path search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/text/textdatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "game/military/pathfind.h"
#include "game/world/gamelog.h"
#include "mapfixture.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

using mapfixture::SMiniMap;

namespace
{
// Writes the small map and loads it, with the cache in a subfolder of the map folder. The map is
// returned on the heap.
std::unique_ptr<CMap> LoadMini(SMiniMap const& Mini, std::string const& Name)
{
    std::string const Folder = mapfixture::WriteMiniMap(Mini, Name);
    auto pMap = std::make_unique<CMap>();
    pMap->Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str()));
    return pMap;
}

// Neighbour ids in the order of the template's adjacency records.
std::vector<int32_t> Neighbours(CMap const& Map, int32_t nID)
{
    std::vector<int32_t> Result;
    for (SAdjacency const& Adjacency : Map.GetTemplate(nID)->GetAdjacencies())
    {
        Result.push_back(Adjacency.m_nTo);
    }
    return Result;
}

// The texts of the tables (joined table text, one key a line) until the test ends.
class CTemplateTexts
{
public:
    // Builds the text database from table text, one "KEY;Text;" line per key. The destructor
    // clears the instance again. Copies are deleted so the clearing happens only once.
    explicit CTemplateTexts(std::string const& Tables)
    {
        CBlob Blob;
        Blob.Append(CString(Tables.data(), static_cast<int>(Tables.size())));
        CTextDatabase::InitFromBlob(Blob, STextFormatCondition::ENGLISH);
    }
    ~CTemplateTexts() { CTextDatabase::SetInstance(nullptr); }
    CTemplateTexts(CTemplateTexts const&) = delete;
    CTemplateTexts& operator=(CTemplateTexts const&) = delete;
};

// One template's block as its Write gives it.
std::string TemplateBlock(CProvinceTemplate const& Template)
{
    // Write output goes into an in-memory output, whose bytes are returned.
    support::COutput Output(false);
    Template.Write(*Output);
    return Output.Bytes();
}

// Copies the path's province ids in order.
std::vector<int32_t> ToVector(CPath const& Path)
{
    std::vector<int32_t> Result;
    for (int32_t n : Path)
    {
        Result.push_back(n);
    }
    return Result;
}
} // namespace

TEST(ProvinceTemplate, BordersAreFourNeighbourAndWrapHorizontally)
{
    SMiniMap Mini;
    // 1 and 4 touch only diagonally; 1 and 3 across the left/right edge; the
    // top and bottom rows do not join; '.' is black and joins nothing.
    Mini.m_Rows = {"12.3", "2243", "..4.", "5555"};
    // At scale 1: 1 is at (0,0); 2 at (1,0), (0,1) and (1,1); 3 at (3,0) and (3,1); 4 at (2,1),
    // (2,2) and (2,3); 5 fills the last row. A sea start of 7 makes every province land.
    Mini.m_nMaxProvinces = 7;
    Mini.m_nSeaStart = 7;
    auto const pMap = LoadMini(Mini, "borders");
    EXPECT_EQ(Neighbours(*pMap, 1), (std::vector<int32_t>{2, 3}));
    // 4 touches 2 at (1,1), 3 at (3,1) and 5 below (2,2) and (2,3).
    EXPECT_EQ(Neighbours(*pMap, 4), (std::vector<int32_t>{2, 3, 5}));
    EXPECT_FALSE(pMap->GetTemplate(5)->IsAdjacent(1));
    // The black '.' pixel belongs to no province: id -1 and no template.
    EXPECT_EQ(pMap->GetProvinceID(2, 0), -1);
    EXPECT_EQ(pMap->GetProvinceTemplate(CPixel(2, 0)), nullptr);
    // Bounding boxes: right and bottom exclusive.
    CRect<int> const Box = pMap->GetTemplate(4)->GetBoundingBox();
    EXPECT_EQ(Box.GetLeft(), 2);
    EXPECT_EQ(Box.GetTop(), 1);
    EXPECT_EQ(Box.GetRight(), 3);
    EXPECT_EQ(Box.GetBottom(), 3);
}

TEST(ProvinceTemplate, UnknownColoursBelongToProvinceZeroWhichBordersNobody)
{
    SMiniMap Mini;
    // 'z' is id 35, which has no colour row with a maximum of 3, so both of its pixels fall to
    // province 0. Through the horizontal wrap, those pixels separate 1 from 2 on both sides.
    Mini.m_Rows = {"1z2z"};
    Mini.m_nMaxProvinces = 3;
    Mini.m_nSeaStart = 3;
    auto const pMap = LoadMini(Mini, "zero");
    EXPECT_EQ(pMap->GetProvinceID(1, 0), 0);
    EXPECT_EQ(pMap->GetTemplate(0)->GetPixels().size(), 2u);
    EXPECT_TRUE(Neighbours(*pMap, 1).empty());
    EXPECT_TRUE(Neighbours(*pMap, 2).empty());
    EXPECT_TRUE(Neighbours(*pMap, 0).empty());
}

TEST(ProvinceTemplate, CentresAnchorsAndDefaultPositions)
{
    // The constructor arguments are used as they stand. A template with no pixels is expected to
    // centre on (1,1), with its text at (1,-1) and its city at (1,1).
    CProvinceTemplate Empty(3, 0, true);
    Empty.ReAlignPixels();
    EXPECT_EQ(Empty.GetCentre(), CPixel(1, 1));
    EXPECT_EQ(Empty.GetAnchor(), CPixel(1, 1));
    EXPECT_EQ(Empty.GetTextPosition(), CMapPoint(1.0f, -1.0f));
    EXPECT_EQ(Empty.GetCity(), CMapPoint(1.0f, 1.0f));

    CProvinceTemplate Ring(4, 0, true);
    // The centre (12,12) is the middle of the box 10..14 and not itself a pixel; the anchor and
    // unit point are expected at the pixel (13,12). ReAlignPixels stores pixels relative to the
    // centre, so (10,10) becomes (-2,-2).
    for (CPixel const& Pixel : {CPixel(10, 10), CPixel(14, 10), CPixel(10, 14), CPixel(14, 14), CPixel(13, 12)})
    {
        Ring.AddPixel(Pixel);
    }
    Ring.ReAlignPixels();
    EXPECT_EQ(Ring.GetCentre(), CPixel(12, 12));
    EXPECT_EQ(Ring.GetAnchor(), CPixel(13, 12));
    EXPECT_EQ(Ring.GetUnitPoint(), CPixel(13, 12));
    EXPECT_EQ(Ring.GetPixels()[0], CPixel(-2, -2));

    CProvinceTemplate Edge(5, 0, true);
    // A single pixel at (0,7) is still expected to give centre (1,1).
    Edge.AddPixel(CPixel(0, 7));
    Edge.ReAlignPixels();
    EXPECT_EQ(Edge.GetCentre(), CPixel(1, 1));
}

TEST(ProvinceTemplate, AdjacencyRecords)
{
    CProvinceTemplate T(1, 0, true);
    // The second record to 2 is not kept: the count stays at 2 and the first record's PLAIN type
    // remains.
    T.AddAdjacency({ADJACENCY_PLAIN, 2, 0});
    T.AddAdjacency({ADJACENCY_RIVER, 2, 0});
    T.AddAdjacency({ADJACENCY_IMPASSABLE, 3, 0});
    // The impassable border to 3 counts as adjacent but not as move-adjacent. Out-of-range indices
    // -1 and 2 give neighbour 0, and an unknown id gives index -1.
    EXPECT_EQ(T.GetNumberOfAdjacencies(), 2);
    EXPECT_EQ(T.GetAdjacency(0).m_eType, ADJACENCY_PLAIN);
    EXPECT_EQ(T.GetNeighbour(-1), 0);
    EXPECT_EQ(T.GetNeighbour(2), 0);
    EXPECT_EQ(T.GetNeighbourIndex(9), -1);
    EXPECT_TRUE(T.IsAdjacent(3));
    EXPECT_FALSE(T.IsMoveAdjacent(3));
    T.SetAdjacency(0, ADJACENCY_SEA, 7);
    // Index 5 lies past the two records, so only the change to record 0 shows.
    T.SetAdjacency(5, ADJACENCY_SEA, 7);
    EXPECT_EQ(T.GetAdjacency(0).m_nThrough, 7);
}

TEST(ProvinceTemplate, CoastsAndPortsComeFromTheMapAlone)
{
    SMiniMap Mini;
    Mini.m_Rows = {"1122", "1122", "3344", "3344"};
    Mini.m_nMaxProvinces = 5;
    Mini.m_nSeaStart = 3;
    // At scale 4 the map is 16 by 16: 1 covers x 0..7 and y 0..7, with sea 3 below it from y 8.
    // 1's port (4,7) sits on its last row above sea 3. 2's port (14.5,10.5) lies inside sea 4,
    // which covers x 8..15 and y 8..15.
    Mini.m_nScale = 4;
    // 1's port on its own coast pixel whose neighbour below is sea 3; 2's in the sea itself.
    Mini.m_Positions = "1 = { port = { x = 4 y = 7 } }\n2 = { port = { x = 14.5 y = 10.5 } }\n";
    auto const pMap = LoadMini(Mini, "coasts");
    EXPECT_TRUE(pMap->GetTemplate(1)->IsCoastal());
    EXPECT_TRUE(pMap->GetTemplate(3)->IsCoastal());
    EXPECT_EQ(pMap->GetTemplate(1)->GetSeaZoneForPort(), 3);
    EXPECT_EQ(pMap->GetTemplate(2)->GetSeaZoneForPort(), 4);
    // The two ports and two seas are expected to take naval indices 0 to 3 in id order.
    EXPECT_EQ(pMap->GetTemplate(1)->GetNavalIndex(), 0);
    EXPECT_EQ(pMap->GetTemplate(2)->GetNavalIndex(), 1);
    EXPECT_EQ(pMap->GetTemplate(3)->GetNavalIndex(), 2);
    EXPECT_EQ(pMap->GetTemplate(4)->GetNavalIndex(), 3);
    EXPECT_GT(pMap->GetNavalDistance(1, 2).Get(), 0.0f);
}

TEST(ProvinceTemplate, RiverPixelsOnTheNeighboursSideMakeRiverBorders)
{
    SMiniMap Mini;
    Mini.m_Rows = {"11112222", "11112222", "11112222"};
    Mini.m_nMaxProvinces = 3;
    Mini.m_nSeaStart = 3;
    // 8 by 3 pixels at scale 1 make 24 river bytes, read row by row. Index y * 8 + 4 is column 4,
    // the first column of 2.
    Mini.m_Rivers.assign(24, 255);
    for (int32_t y = 0; y < 3; ++y)
    {
        Mini.m_Rivers[static_cast<size_t>(y * 8 + 4)] = 3; // the first column of 2
    }
    auto const pMap = LoadMini(Mini, "river");
    EXPECT_EQ(pMap->GetTemplate(1)->GetAdjacency(0).m_eType, ADJACENCY_RIVER);
    // From 2's side the river lies in its own pixels.
    EXPECT_EQ(pMap->GetTemplate(2)->GetAdjacency(0).m_eType, ADJACENCY_PLAIN);
}

TEST(SeaPath, SearchRules)
{
    SMiniMap Mini;
    // Land 1..4, seas 5..9: 5-6-7 open water in a row, 8 a lake inside land 4, 9 across an impassable border from 7.
    Mini.m_Rows = {"1566779", "1566779", "2222444", "3333484", "3333444"};
    Mini.m_nMaxProvinces = 10;
    Mini.m_nSeaStart = 5;
    Mini.m_Adjacencies = "From;To;Type;Through\n7;9;impassable;0\n-1\n";
    Mini.m_nScale = 4;
    auto const pMap = LoadMini(Mini, "seapath");
    CPath Path;
    // Start equal to target succeeds with an empty path. Paths leave out the start, so 5 to 7
    // gives {6, 7}.
    EXPECT_TRUE(CPathFind::FindSeaPath(*pMap, 5, 5, &Path));
    EXPECT_TRUE(Path.IsEmpty());
    ASSERT_TRUE(CPathFind::FindSeaPath(*pMap, 5, 7, &Path));
    EXPECT_EQ(ToVector(Path), (std::vector<int32_t>{6, 7}));
    // The path is cleared so each later check sees only its own search.
    Path.RemoveAll();
    // A port is a valid target; land is never passed through.
    ASSERT_TRUE(CPathFind::FindSeaPath(*pMap, 5, 4, &Path));
    EXPECT_EQ(ToVector(Path).back(), 4);
    Path.RemoveAll();
    // 9 is reachable only across the impassable 7-9 border.
    EXPECT_FALSE(CPathFind::FindSeaPath(*pMap, 5, 9, &Path));
    EXPECT_FALSE(CPathFind::FindSeaPath(*pMap, 5, 8, &Path) && ToVector(Path).size() == 1u);
    // Ids outside the map, 99 and -1, find no path.
    EXPECT_FALSE(CPathFind::FindSeaPath(*pMap, 5, 99, &Path));
    EXPECT_FALSE(CPathFind::FindSeaPath(*pMap, -1, 5, &Path));
    EXPECT_TRUE(pMap->GetTemplate(8)->IsLake());
    EXPECT_EQ(pMap->GetTemplate(8)->GetNavalIndex(), -1);
    // The unreachable 9 has a naval distance of 0.
    EXPECT_EQ(pMap->GetNavalDistance(5, 9).Get(), 0.0f);
    EXPECT_GT(pMap->GetNavalDistance(5, 7).Get(), 0.0f);
}

TEST(SeaPath, IntegerSquareRoot)
{
    // Negative input gives 0, and other results are floor roots, so 99 gives 9. The last pair is
    // 2147483647 squared, which fits in int64 exactly.
    int64_t const Values[][2] = {{-4, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10}, {4611686014132420609LL, 2147483647}};
    for (auto const& Value : Values)
    {
        EXPECT_EQ(CPathFind::IntegerSquareRoot(Value[0]), Value[1]) << Value[0];
    }
}

TEST(ProvinceTemplate, PositionsAreWrittenRoundedAndReadBack)
{
    SMiniMap Mini;
    Mini.m_Rows = {"1122", "1122", "3344", "3344"};
    Mini.m_nMaxProvinces = 5;
    Mini.m_nSeaStart = 3;
    Mini.m_nScale = 8;
    // At scale 8 the map is 32 by 32. The city (12.34, 12.35) is expected back as (12.3, 12.4),
    // and port (4,15) sits on 1's last row above sea 3.
    Mini.m_Positions = "1 = { city = { x = 12.34 y = 12.35 } port = { x = 4 y = 15 } }\n2 = { text_rotation = 0.5 }\n";
    std::string const Folder = mapfixture::WriteMiniMap(Mini, "positions");
    CMap Map;
    Map.Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str()));
    EXPECT_EQ(Map.GetTemplate(2)->GetTextRotation(), 0.5f);
    EXPECT_EQ(Map.GetTemplate(2)->GetTextScale(), 1.0f);
    // Values are written with three decimals.
    ASSERT_TRUE(Map.WritePositions(CString((Folder + "/written.txt").c_str())));
    // Rounded to one decimal, in memory too.
    EXPECT_EQ(Map.GetTemplate(1)->GetCity(), CMapPoint(12.3f, 12.4f));
    std::string const Written = mapfixture::ReadBytes(Folder + "/written.txt");
    EXPECT_NE(Written.find("city = { x = 12.300 y = 12.400 }"), std::string::npos) << Written;
    EXPECT_NE(Written.find("port = { x = 4.000 y = 15.000 }"), std::string::npos) << Written;
    EXPECT_NE(Written.find("text_rotation = 0.500"), std::string::npos) << Written;
    // Provinces at their defaults write nothing.
    EXPECT_EQ(Written.find("\n3 = {"), std::string::npos) << Written;
    // Read back, the written file gives the same ports and positions.
    mapfixture::WriteBytes(Folder + "/positions.txt", Written);
    CMap Again;
    // The second load uses a cache folder of its own, cache2.
    Again.Load(CString(Folder.c_str()), CString((Folder + "/cache2").c_str()));
    EXPECT_EQ(Again.GetTemplate(1)->GetCity(), CMapPoint(12.3f, 12.4f));
    EXPECT_EQ(Again.GetTemplate(1)->GetSeaZoneForPort(), 3);
    EXPECT_EQ(Again.GetTemplate(2)->GetTextRotation(), 0.5f);
    // The reloaded map must hash the same as the first.
    EXPECT_EQ(Again.HashInto(0), Map.HashInto(0));
}

TEST(ProvinceTemplate, NamesAreTheLocalisedTextsOfTheirKeys)
{
    // Only PROV1, PROV3, plains and nordic have texts, so PROV2 falls back to its key.
    CTemplateTexts const Texts("PROV1;Gotland;\nPROV3;Skagerrak;\nplains;Open Plains;\nnordic;Norden;\n");
    support::CLogRecorder Log;
    SMiniMap Mini;
    Mini.m_Rows = {"1122", "1122", "3344", "3344"};
    Mini.m_nMaxProvinces = 5;
    Mini.m_nSeaStart = 3;
    Mini.m_nScale = 8;
    // A unit point in province 2 and a sea zone's label in province 4.
    Mini.m_Positions = "1 = { unit = { x = 20 y = 4 } }\n3 = { text_position = { x = 20 y = 20 } }\n";
    Mini.m_Continents = "nordic = { 1 2 }\n";
    auto const pMap = LoadMini(Mini, "localisednames");
    EXPECT_EQ(std::string(pMap->GetTemplate(1)->GetName().GetCharPtr()), "Gotland");
    EXPECT_EQ(std::string(pMap->GetTemplate(2)->GetName().GetCharPtr()), "PROV2") << "no text: the key";
    // Each log line is written once and names the province by its localised text. 1's unit point
    // at (20,4) lies in 2, and sea 3's label at (20,20) lies in 4.
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Unit position outside province for #1 Gotland"), 1);
    EXPECT_EQ(Log.Count(GameError.GetKey(), "Unit position outside province for seazone #3 Skagerrak"), 1);
    EXPECT_EQ(Log.Count(GameSetup.GetKey(), "name = Open Plains with 1 colors assigned."), 1);
    EXPECT_EQ(Log.Count(GameSetup.GetKey(), "Continent #0 name = Norden with 2 province assigned."), 1);
    // Looked up by tag: the name is localised while the tag stays "plains".
    CTerrain const* const pPlains = pMap->GetTerrain(CString("plains"));
    ASSERT_NE(pPlains, nullptr);
    EXPECT_EQ(std::string(pPlains->GetName().GetCharPtr()), "Open Plains");
    EXPECT_EQ(std::string(pPlains->GetTag().GetCharPtr()), "plains");
    CContinent const* const pNordic = pMap->GetContinent(CString("nordic"));
    ASSERT_NE(pNordic, nullptr);
    EXPECT_EQ(std::string(pNordic->GetName().GetCharPtr()), "Norden");
    EXPECT_EQ(pMap->GetProvinceContinent(2), pNordic);
}

TEST(ProvinceTemplate, WriteGivesTheProvincesOwnBlockOfThePositionsFile)
{
    SMiniMap Mini;
    Mini.m_Rows = {"1122", "1122", "3344", "3344"};
    Mini.m_nMaxProvinces = 5;
    Mini.m_nSeaStart = 3;
    Mini.m_nScale = 8;
    Mini.m_Positions = "1 = { text_rotation = 0.5 }\n";
    auto const pMap = LoadMini(Mini, "templatewrite");
    EXPECT_EQ(TemplateBlock(*pMap->GetTemplate(2)), "") << "a province at its defaults writes nothing";
    EXPECT_EQ(TemplateBlock(*pMap->GetTemplate(3)), "") << "a sea zone at its defaults writes nothing";
    // 1's block starts with a "#PROV1" line. text_scale is written at its default 1.000 alongside
    // the changed rotation.
    EXPECT_EQ(TemplateBlock(*pMap->GetTemplate(1)), "#PROV1\n1 = {\n    text_rotation = 0.500\n    text_scale = 1.000\n}\n");
    // The map's file is the templates' blocks one after the other.
    std::string const Folder = mapfixture::Scratch("templatewrite-out");
    ASSERT_TRUE(pMap->WritePositions(CString((Folder + "/positions.txt").c_str())));
    // Only province 1 differs from its defaults, so the map's file equals 1's block alone.
    EXPECT_EQ(mapfixture::ReadBytes(Folder + "/positions.txt"), TemplateBlock(*pMap->GetTemplate(1)));
}
