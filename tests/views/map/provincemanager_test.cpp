// The province manager's load: quads, records by id, loading texts, the limits of the map view, and the sample world.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/system/log.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "mapfixtures.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "views/map/provincemanager.h"

namespace
{
// Quads are 50 pixels square: 2000 / 50 = 40 and 1000 / 50 = 20, plus one more each gives 41 x 21.
// Quad 42 is column 1 of row 1, so its centre lies at 50 + 25 = 75 on both axes.
TEST(province_manager, QuadsCoverTheMapWithOneMoreColumnAndRow)
{
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(maptest::OpenSea(2000, 1000)));
    EXPECT_EQ(Manager.GetQuadsX(), 41);
    EXPECT_EQ(Manager.GetQuadsY(), 21);
    EXPECT_EQ(Manager.GetQuads().size(), 41u * 21u);
    // Quad 42 is the second row's second: its centre is (75, 75).
    EXPECT_FLOAT_EQ(Manager.GetQuad(42).AbsoluteMatrix[12], 75.0f);
    EXPECT_FLOAT_EQ(Manager.GetQuad(42).AbsoluteMatrix[14], 75.0f);
    // Index 41 * 21 = 861 is one past the last quad and -1 lies before the first; both must still
    // return a quad, empty or with no terrain, rather than fail.
    EXPECT_TRUE(Manager.GetQuad(41 * 21).Provinces.empty());
    EXPECT_EQ(Manager.GetQuad(-1).Terrain, nullptr);
    // No trees anywhere: no tree fills a slot.
    EXPECT_EQ(Manager.GetMaxTreesPerQuad(), 0);
    EXPECT_EQ(Manager.GetTreeIndexCount(), 0);
    // The tree shape table keeps its 1600 entries even when no tree is placed.
    EXPECT_EQ(Manager.GetTreeShapes().size(), 1600u);
}

// Ids 1, 2 and 4 are painted, and after DeriveProvinces id 3 is a land entry with no pixel, so the
// manager must build no record for it.
TEST(province_manager, EveryProvinceIdHasItsRecordAndOneWithoutPixelsAnEmptyOne)
{
    CMapGrid Grid = maptest::OpenSea(60, 30);
    maptest::PaintLand(Grid, 1, 2, 2, 6, 6);
    maptest::PaintLand(Grid, 2, 10, 2, 14, 6);
    maptest::PaintLand(Grid, 4, 20, 2, 24, 6);
    Grid.DeriveProvinces();
    // Province 3 is land without a pixel.
    ASSERT_EQ(Grid.GetProvinces()[3].nID, 3);
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    for (int32_t n : {1, 2, 4, maptest::SEA_ZONE})
    {
        ASSERT_NE(Manager.GetProvince(n), nullptr) << n;
        EXPECT_EQ(Manager.GetProvince(n)->GetProvinceID(), n);
    }
    // Id 0, the unpainted id 3 and an id far above any province all yield null.
    EXPECT_EQ(Manager.GetProvince(3), nullptr);
    EXPECT_EQ(Manager.GetProvince(0), nullptr);
    EXPECT_EQ(Manager.GetProvince(5000), nullptr);
    // Province 4 is a 4 x 4 block inside open sea, so it touches water and must be coastal, as
    // must the sea zone.
    EXPECT_TRUE(Manager.GetProvince(maptest::SEA_ZONE)->IsCoastal());
    EXPECT_TRUE(Manager.GetProvince(4)->IsCoastal());
}

// _nNumber is a static count of live land and sea records; comparing it before and after the scope
// shows that destroying an unloaded manager, which still lists one province entry, changes neither
// count.
TEST(province_manager, AManagerThatNeverLoadedFreesNothing)
{
    int32_t const nLand = CProvinceObject::_nNumber;
    int32_t const nSea = CProvinceWaterObject::_nNumber;
    {
        CProvinceManager Manager(nullptr);
        EXPECT_EQ(Manager.GetProvinces().size(), 1u);
        EXPECT_TRUE(Manager.GetQuads().empty());
        EXPECT_EQ(Manager.GetBeachManager(), nullptr);
    }
    EXPECT_EQ(CProvinceObject::_nNumber, nLand);
    EXPECT_EQ(CProvinceWaterObject::_nNumber, nSea);
}

// Each of the 250 land provinces is one pixel wide at column n, so loading passes the 100th and
// 200th province and reports each in a loading text.
TEST(province_manager, LoadingTextsShowEveryHundredProvinces)
{
    CMapGrid Grid = maptest::OpenSea(260, 4);
    for (int32_t n = 1; n <= 250; ++n)
    {
        maptest::PaintLand(Grid, n, n, 1, n + 1, 2);
    }
    Grid.SetSeaStart(260);
    for (int32_t x = 0; x < 260; ++x)
    {
        Grid.SetProvince(x, 3, 0);
    }
    Grid.DeriveProvinces();
    std::vector<std::pair<std::string, bool>> Shown;
    CProvinceManager Manager(nullptr);
    Manager.SetLoadTextHandler([&Shown](CString const& Text, bool bNext) { Shown.emplace_back(Text.GetCharPtr(), bNext); });
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    // Four lines at least: an opening text, the texts ending in 100 and 200, then one marked as
    // moving to the next step.
    ASSERT_GE(Shown.size(), 4u);
    EXPECT_EQ(Shown[1].first.substr(Shown[1].first.size() - 4), " 100");
    EXPECT_EQ(Shown[2].first.substr(Shown[2].first.size() - 4), " 200");
    int32_t nNext = 0;
    for (auto const& Line : Shown)
    {
        nNext += Line.second ? 1 : 0;
    }
    // Exactly one text has bNext set, and it is the fourth.
    EXPECT_EQ(nNext, 1);
    EXPECT_TRUE(Shown[3].second);
}

// Log lines are kept in Lines so refusals can be counted; the logger is uninitialised before
// counting so that nothing writes into this local vector after the test ends.
TEST(province_manager, MapsBeyondTheViewsLimitsAreRefusedInOneLine)
{
    std::vector<support::SLoggedLine> Lines;
    CLogger::SetInstance(new support::CLineKeeper(&Lines));
    EXPECT_TRUE(CProvinceManager::CanDrawMap(2000, 1000, 4096));
    // Both false calls and the failed LoadGrid of a 2001-pixel-wide map each log one "beyond what
    // the map view draws" line, three in all; only the 4096 x 2048 call names that size.
    EXPECT_FALSE(CProvinceManager::CanDrawMap(4096, 2048, 3001));
    EXPECT_FALSE(CProvinceManager::CanDrawMap(2000, 1000, 4097));
    {
        CProvinceManager Manager(nullptr);
        EXPECT_FALSE(Manager.LoadGrid(maptest::OpenSea(2001, 10)));
        EXPECT_FALSE(Manager.IsLoaded());
    }
    CLogger::UninitialiseInstance();
    EXPECT_EQ(support::CountLines(Lines, LOG_KEY_ERROR, "beyond what the map view draws"), 3);
    EXPECT_EQ(support::CountLines(Lines, LOG_KEY_ERROR, "The map of 4096 x 2048 pixels"), 1);
}

// The map generator builds a 4096-pixel-wide world in a scratch folder; the game map loads it, but
// the view manager must refuse it with a single error line and leave no quads.
TEST(province_manager, TheLargeSyntheticWorldIsRefusedInOneLineAndTheMapStaysUsable)
{
    std::string const Folder = support::ProcessFolderPath("large").string();
    std::string const Command = std::string("\"") + RZ5_MAPGEN + "\" --synthetic \"" + Folder + "\" > /dev/null";
    ASSERT_EQ(std::system(Command.c_str()), 0);
    CMap Map;
    Map.Load(CString(Folder.c_str()), CString((Folder + "/cache").c_str()));
    ASSERT_TRUE(Map.IsLoaded());
    EXPECT_EQ(Map.GetWidth(), 4096);
    std::vector<support::SLoggedLine> Lines;
    CLogger::SetInstance(new support::CLineKeeper(&Lines));
    {
        CProvinceManager Manager(nullptr);
        EXPECT_FALSE(Manager.Load(Map));
        EXPECT_TRUE(Manager.GetQuads().empty());
    }
    CLogger::UninitialiseInstance();
    EXPECT_EQ(Lines.size(), 1u);
    EXPECT_EQ(support::CountLines(Lines, LOG_KEY_ERROR, "The map of 4096 x 2048 pixels"), 1);
    // The game's map goes on answering.
    EXPECT_GT(Map.GetProvinceID(100, 100), -2);
}

// The sample world's map, loaded once for the program.
class SampleWorldMapView : public testing::Test
{
protected:
    // Runs once before the first test of this suite, so the sample world's map is read from disk a
    // single time and shared by every test below through s_pMap; each test still builds its own
    // managers from it.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        s_pMap = new CMap();
        std::string const Cache = support::ProcessFolderPath("view-cache").string();
        s_pMap->Load(CString(RZ5_SOURCE_DIR "/data/map"), CString(Cache.c_str()));
    }
    // Frees the shared map after the suite's last test.
    static void TearDownTestSuite()
    {
        delete s_pMap;
        s_pMap = nullptr;
    }
    static CMap* s_pMap;
};
CMap* SampleWorldMapView::s_pMap = nullptr;

// Two separate loads of the same map must give the same scenery hash, so tree and object placement
// depends only on the map; the hash is also pinned to a fixed value.
TEST_F(SampleWorldMapView, SceneryIsPinnedAndTheSameOnEveryLoad)
{
    ASSERT_TRUE(s_pMap->IsLoaded());
    CProvinceManager First(nullptr);
    ASSERT_TRUE(First.Load(*s_pMap));
    CProvinceManager Second(nullptr);
    ASSERT_TRUE(Second.Load(*s_pMap));
    EXPECT_EQ(First.GetSceneryHash(), Second.GetSceneryHash());
    EXPECT_EQ(First.GetSceneryHash(), 0xd64330d069c823bULL) << std::hex << First.GetSceneryHash();
    EXPECT_GT(First.GetMaxTreesPerQuad(), 0);
    // Object names keep the order haystack, then boulder, and each has a loaded mesh.
    EXPECT_EQ(First.GetMapObjectNames(), (std::vector<CString>{"haystack", "boulder"}));
    ASSERT_EQ(First.GetMapObjectMeshes().size(), 2u);
    EXPECT_NE(First.GetMapObjectMeshes()[0], nullptr);
    EXPECT_NE(First.GetMapObjectMeshes()[1], nullptr);
    size_t nObjects = 0;
    for (SProvincesQuad const& Quad : First.GetQuads())
    {
        nObjects += Quad.MapObjects.size();
    }
    EXPECT_GT(nObjects, 0u);
}

TEST_F(SampleWorldMapView, CoastsAgreeWithTheMapsAndWavesLieOnWater)
{
    ASSERT_TRUE(s_pMap->IsLoaded());
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.Load(*s_pMap));
    int32_t nCoastal = 0;
    // Ids missing on either the map or the manager side are skipped; every remaining record must
    // match its template's coastal flag.
    for (int32_t n = 1; n < s_pMap->GetMaxNumberOfProvinces(); ++n)
    {
        CProvinceTemplate const* const pTemplate = s_pMap->GetTemplate(n);
        CProvinceInterface const* const pRecord = Manager.GetProvince(n);
        if (pTemplate == nullptr || pRecord == nullptr)
        {
            continue;
        }
        EXPECT_EQ(pRecord->IsCoastal(), pTemplate->IsCoastal()) << n;
        nCoastal += pRecord->IsCoastal() ? 1 : 0;
    }
    EXPECT_GT(nCoastal, 0);
    CBeachManager const& Beach = *Manager.GetBeachManager();
    EXPECT_GT(Beach.GetWaveCount(), 0);
    // Each wave piece, in every quad, must sit on a water pixel of the manager's grid.
    for (int32_t q = 0; q < Manager.GetQuadsX() * Manager.GetQuadsY(); ++q)
    {
        for (SWavePiece const& Wave : Beach.GetWaves(q))
        {
            ASSERT_TRUE(Manager.GetGrid().IsWater(Wave.Pixel.x, Wave.Pixel.y)) << q;
        }
    }
    // The Sarne and the Lenna, which ends on its junction and one pixel into the Sarne.
    CRiverManager& Rivers = *Manager.GetRiverManager();
    EXPECT_EQ(Rivers.GetStrips().size(), 2u);
    // FindRivers builds the traces from the two strips; the second trace's last two pixels are
    // (639, 200) then (640, 200), one step past the junction.
    Rivers.FindRivers();
    ASSERT_EQ(Rivers.GetTraces().size(), 2u);
    std::deque<SRiverPixel> const& Lenna = Rivers.GetTraces()[1];
    ASSERT_GE(Lenna.size(), 3u);
    EXPECT_EQ(Lenna[Lenna.size() - 2].Pixel, CPixel(639, 200));
    EXPECT_EQ(Lenna.back().Pixel, CPixel(640, 200));
}
} // namespace
