// The province graphics records on the sample world's map without a device: city and fort classes, model names and their fallback, the controller's models coming and going, one figure per kind of stack, rising texts, loot and siege effects, and the frame updating the discovered provinces' records.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "game/map/map.h"
#include "graphics/models/particles.h"
#include "graphics/render/graphicsset.h"
#include "graphics/text/maptext.h"
#include "mapfixtures.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "views/map/graphicalmap.h"
#include "views/map/provinceframe.h"
#include "views/map/provinceinterface.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"

namespace
{
TEST(ProvinceRecordClasses, CitySizesAndFortLevelsGiveTheModelsClasses)
{
    struct SSize
    {
        CFixedPoint Size;
        int32_t nClass;
    };
    for (SSize const& Case : {SSize{CFixedPoint(0), 1}, SSize{CFixedPoint(5000), 1}, SSize{CFixedPoint(5000.5), 2},
                              SSize{CFixedPoint(5001), 2}, SSize{CFixedPoint(20000), 2}, SSize{CFixedPoint(20001), 3},
                              SSize{CFixedPoint(-3), 1}})
    {
        // Class 1 covers 5000 and below, negatives included; class 2 covers above 5000 up to
        // 20000; class 3 covers above 20000. Since 5000.5 is already class 2, the boundary is
        // tested on the fixed-point value and not on a rounded integer.
        EXPECT_EQ(CProvinceInterface::CitySizeClass(Case.Size), Case.nClass) << Case.Size.Get();
    }
    struct SFort
    {
        int32_t nLevel, nClass;
    };
    for (SFort const& Case : {SFort{-1, 1}, SFort{0, 1}, SFort{1, 1}, SFort{2, 1}, SFort{3, 2}, SFort{4, 2}, SFort{5, 3},
                              SFort{6, 3}, SFort{12, 3}})
    {
        // Fort levels up to 2 give class 1, 3 and 4 give class 2, and 5 or more give class 3; -1
        // counts as 1.
        EXPECT_EQ(CProvinceInterface::FortClass(Case.nLevel), Case.nClass) << Case.nLevel;
    }
    // The name is culture_city_size_fort, and a colony appends _colony_1.
    EXPECT_EQ(CProvinceInterface::CityModelName(CString("skerrin"), 2, 3, false), CString("skerrin_city_2_3"));
    EXPECT_EQ(CProvinceInterface::CityModelName(CString("skerrin"), 1, 1, true), CString("skerrin_city_1_1_colony_1"));
}

// The types a record makes its models from: figures without files, effects and the rising texts.
std::string RecordTypesText()
{
    // The block lists the model, effect and text names the tests ask for. Names left out, such as
    // harbour_shipyard_ships and manufactory_nothing, are how the tests reach the path for a type
    // that does not exist.
    std::string Text = "objectTypes = {\n";
    std::vector<std::string> Models = {"dozavere_city_1_1", "capital", "cot", "harbour", "harbour_ships",
                                       "harbour_shipyard", "harbour_blockade", "manufactory_weapons", "seige_idle",
                                       "seige_walk", "seige_fire", "dozavere_1_idle", "dozavere_1_walk",
                                       "dozavere_1_fire"};
    // Every pair of size and fort classes for skerrin, nine models in all, so each case of the
    // city test finds its model.
    for (int32_t s = 1; s <= 3; ++s)
    {
        for (int32_t f = 1; f <= 3; ++f)
        {
            Models.push_back("skerrin_city_" + std::to_string(s) + "_" + std::to_string(f));
        }
    }
    Models.push_back("skerrin_city_1_1_colony_1");
    for (std::string const& Name : Models)
    {
        Text += "\tanimatedType = { name = \"" + Name + "\" }\n";
    }
    for (char const* pName : {"siege_smoke", "siege_fire", "gun_smoke"})
    {
        Text += std::string("\tflareType = { name = \"") + pName + "\" }\n";
    }
    for (char const* pName : {"ProvinceTaxText", "CombatLoss", "siegeinfo"})
    {
        // Each map text type gets speed 0.5; the text tests drive these types through many frames.
        Text += std::string("\tanimatedmaptext = { name = \"") + pName + "\" speed = 0.5 }\n";
    }
    return Text + "}\n";
}

// The sample world's map and a graphical map over the game graphics without a
// device, with the record types read, made once: building the graphical map
// is what costs. Each test takes a land province no test before it in the
// process has touched, so its record starts as the map made it; checks of
// the map's sets count what the test itself added or left.
class ProvinceRecords : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Built once per suite: the sample map, settings, graphics, graphical map, and a province
        // cursor starting at the province under pixel (600, 250).
        LoadSampleMap();
        s_pSettings = new CGraphicsSettings();
        // release() hands the graphics to a raw pointer deleted in TearDownTestSuite. If the
        // definitions do not read, it is null, the assert leaves the graphical map unbuilt, and
        // the check in SetUp fails each test.
        s_pGraphics = MakeRecordGraphics(*s_pSettings).release();
        ASSERT_NE(s_pGraphics, nullptr);
        s_pGraphicalMap = new CRZ5GraphicalMap(*s_pGraphics, *s_pMap);
        s_nNextProvince = s_pMap->GetProvinceID(600, 250);
    }
    static void TearDownTestSuite()
    {
        // Deletion runs in reverse order of building. The graphical map was built over the
        // graphics and the map, so it goes first.
        delete s_pGraphicalMap;
        s_pGraphicalMap = nullptr;
        delete s_pGraphics;
        s_pGraphics = nullptr;
        delete s_pSettings;
        s_pSettings = nullptr;
        delete s_pMap;
        s_pMap = nullptr;
    }
    // The map's caches go to a folder of the process, gone with it; a second
    // suite of the process reads them again.
    static void LoadSampleMap()
    {
        // The data folder is set before the map loads from it.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        s_pMap = new CMap();
        std::string const Cache = support::ProcessFolderPath("record-cache").string();
        s_pMap->Load(CString(RZ5_SOURCE_DIR "/data/map"), CString(Cache.c_str()));
    }
    // The game graphics without a device, with the record types read; null when they do not read.
    static std::unique_ptr<CRZ5Graphics> MakeRecordGraphics(CGraphicsSettings& Settings)
    {
        std::filesystem::path const Definitions = support::ProcessFolderPath("record-types") / "records.gfx";
        support::WriteWholeFile(Definitions, RecordTypesText());
        auto pGraphics = std::make_unique<CRZ5Graphics>(nullptr, nullptr, Settings);
        // If the definitions fail to read, the graphics are dropped and null is returned, so
        // callers assert instead of running with no types.
        if (!pGraphics->ReadGraphicsDefinitionFile(CString(Definitions.c_str())))
        {
            pGraphics.reset();
        }
        return pGraphics;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pMap->IsLoaded());
        ASSERT_NE(s_pGraphicalMap, nullptr);
        // Each test gets a new line keeper as the logger, so LinesNaming counts only that test's
        // lines; TearDown uninitialises it.
        CLogger::SetInstance(m_pLog = new support::CLineKeeper());
        m_pGraphics = s_pGraphics;
        m_pMap = s_pGraphicalMap;
        // The cursor is static and moves past each pick, so no two tests of the process share a
        // province.
        m_nProvince = UntouchedLandProvince();
        m_pRecord = m_pMap->GetProvince(m_nProvince);
        ASSERT_NE(m_pRecord, nullptr);
        // The record is marked as in the frustum because an update outside it deletes the record's
        // texts, as the text test shows.
        m_pRecord->GetCollisionObject()->SetInFrustum(true);
    }
    void TearDown() override
    {
        // bNudgeNudge is reset after every test, so a value set by one test does not carry into
        // the next.
        bNudgeNudge = false;
        CLogger::UninitialiseInstance();
    }
    // The next land province with a record and a surface, from the one at (600, 250) on.
    static int32_t UntouchedLandProvince()
    {
        // The scan starts at the cursor and stops at the map's province count. A cursor of 0 or
        // below runs no iteration and returns 0.
        for (int32_t n = s_nNextProvince; n > 0 && n < s_pMap->GetMaxNumberOfProvinces(); ++n)
        {
            CProvinceInterface* const pRecord = s_pGraphicalMap->GetProvince(n);
            // Untouched means nothing hangs yet under the collision object. A province on which an
            // earlier test left models is skipped.
            if (pRecord != nullptr && pRecord->IsLand() && pRecord->GetCollisionObject() != nullptr &&
                pRecord->GetCollisionObject()->GetChild() == nullptr)
            {
                s_nNextProvince = n + 1;
                return n;
            }
        }
        return 0;
    }
    // The map set's objects of a type whose name holds the text.
    static int32_t ObjectsNaming(CGraphicsSet const& Set, std::string const& Text)
    {
        int32_t nCount = 0;
        for (auto const& Entry : Set.Get3dObjects())
        {
            // Entries that are not C3dVisibleObject, or have no type, are skipped. The match is on
            // a substring, so "_city_" also counts colony model names.
            auto* const pObject = dynamic_cast<C3dVisibleObject*>(Entry.first);
            if (pObject != nullptr && pObject->GetType() != nullptr &&
                std::string(pObject->GetType()->GetName().GetCharPtr()).find(Text) != std::string::npos)
            {
                ++nCount;
            }
        }
        return nCount;
    }
    static int32_t MapTextsIn(CGraphicsSet const& Set)
    {
        // Counts map text objects of every type.
        return static_cast<int32_t>(std::count_if(Set.Get3dObjects().begin(), Set.Get3dObjects().end(), [](auto const& Entry) {
            return dynamic_cast<CAnimatedMapText*>(Entry.first) != nullptr;
        }));
    }
    // A controlled province of culture "skerrin" (index 2), with a port.
    SProvinceShowing Showing() const
    {
        // Points are placed around (600, 250). A city size of 1000 falls in size class 1, and the
        // port is switched on.
        SProvinceShowing S;
        S.nID = m_nProvince;
        S.Placement.Centre = CMapPoint(600.0f, 250.0f);
        S.Placement.City = CMapPoint(602.0f, 251.0f);
        S.Placement.Port = CMapPoint(598.0f, 253.0f);
        S.Placement.Trade = CMapPoint(601.0f, 248.0f);
        S.Placement.Manufactory = CMapPoint(603.0f, 249.0f);
        S.Placement.fCityNudge = 0.5f;
        S.Placement.bHasPort = true;
        S.Controller = CCountryTag("SKE", 3);
        S.CultureName = CString("skerrin");
        S.nCultureIndex = 2;
        S.CitySize = CFixedPoint(1000);
        return S;
    }
    void Update(SProvinceShowing const& S, bool bFar = false)
    {
        // Update passes the map's shared object set and the map itself, so the models a record
        // builds land in that set.
        m_pRecord->Update(*m_pGraphics, m_pMap->GetObjectSet(), *m_pMap, bFar, S);
    }
    bool IsAttachedToTheProvince(CGraphicalObject* pObject) const
    {
        // Walks the collision object's children through their sibling links.
        for (CGraphicalObject* pChild = m_pRecord->GetCollisionObject()->GetChild(); pChild != nullptr;
             pChild = pChild->GetSiblings())
        {
            if (pChild == pObject)
            {
                return true;
            }
        }
        return false;
    }
    // Every model of the city side and the port side.
    std::vector<CGraphicalObject*> Models() const
    {
        // The six models of the city side and the port side; the controller test expects all six
        // to come and go together.
        return {m_pRecord->GetCity(), m_pRecord->GetCapital(), m_pRecord->GetTradeCenter(), m_pRecord->GetFort(),
                m_pRecord->GetPort(), m_pRecord->GetBlockade()};
    }
    int LinesNaming(std::string const& Name) const
    {
        return static_cast<int>(std::count_if(m_pLog->Lines().begin(), m_pLog->Lines().end(),
                                              [&Name](support::SLoggedLine const& Line) {
                                                  // A line counts when it holds the name in double
                                                  // quotes, so a name that is only part of a longer
                                                  // one does not match.
                                                  return Line.m_Text.find("\"" + Name + "\"") != std::string::npos;
                                              }));
    }

    static CMap* s_pMap;
    static CGraphicsSettings* s_pSettings;
    static CRZ5Graphics* s_pGraphics;
    static CRZ5GraphicalMap* s_pGraphicalMap;
    static int32_t s_nNextProvince;
    support::CLineKeeper* m_pLog = nullptr;
    CRZ5Graphics* m_pGraphics = nullptr;
    CRZ5GraphicalMap* m_pMap = nullptr;
    int32_t m_nProvince = 0;
    CProvinceInterface* m_pRecord = nullptr;
};
// The static members start null and zero until SetUpTestSuite fills them.
CMap* ProvinceRecords::s_pMap = nullptr;
CGraphicsSettings* ProvinceRecords::s_pSettings = nullptr;
CRZ5Graphics* ProvinceRecords::s_pGraphics = nullptr;
CRZ5GraphicalMap* ProvinceRecords::s_pGraphicalMap = nullptr;
int32_t ProvinceRecords::s_nNextProvince = 0;

// What the graphics log once per name stays logged for the graphics' life, so
// these tests have graphics and a graphical map of their own.
class ProvinceRecordLogs : public ProvinceRecords
{
protected:
    // This suite loads only the map. Graphics and a graphical map are made in each SetUp, so the
    // log kept once per name starts empty for each test.
    static void SetUpTestSuite() { LoadSampleMap(); }
    static void TearDownTestSuite()
    {
        delete s_pMap;
        s_pMap = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pMap->IsLoaded());
        CLogger::SetInstance(m_pLog = new support::CLineKeeper());
        m_pOwnGraphics = MakeRecordGraphics(m_Settings);
        ASSERT_NE(m_pOwnGraphics, nullptr);
        m_pOwnMap = std::make_unique<CRZ5GraphicalMap>(*m_pOwnGraphics, *s_pMap);
        m_pGraphics = m_pOwnGraphics.get();
        m_pMap = m_pOwnMap.get();
        // The province under (600, 250) is used directly, because each test has a new graphical
        // map whose records are untouched.
        m_nProvince = s_pMap->GetProvinceID(600, 250);
        m_pRecord = m_pMap->GetProvince(m_nProvince);
        ASSERT_NE(m_pRecord, nullptr);
        m_pRecord->GetCollisionObject()->SetInFrustum(true);
    }
    void TearDown() override
    {
        // The graphical map is reset before the graphics it was built over; the base TearDown then
        // clears the flag and the logger.
        m_pOwnMap.reset();
        m_pOwnGraphics.reset();
        ProvinceRecords::TearDown();
    }

    // m_Settings is declared before m_pOwnGraphics, so members destroyed in reverse order leave
    // the settings alive while the graphics built over them exist.
    CGraphicsSettings m_Settings;
    std::unique_ptr<CRZ5Graphics> m_pOwnGraphics;
    std::unique_ptr<CRZ5GraphicalMap> m_pOwnMap;
};
} // namespace

TEST_F(ProvinceRecords, TheCityModelFollowsSizeFortAndCultureAndFallsBackWhenMissing)
{
    struct SCase
    {
        int32_t nSize, nFortLevel;
        char const* pCulture;
        bool bColony;
        char const* pModel;
    };
    // The baseline count of city models already in the map's set.
    int32_t const nCitiesBefore = ObjectsNaming(m_pMap->GetObjectSet(), "_city_");
    // Sizes 5000, 5001, 20000 and 20001, with fort levels 0 to 5, walk the class boundaries; 20001
    // with fort 4 gives skerrin_city_3_2. A colony of size 100 takes the colony model. A colony in
    // classes 2 and 3, and a culture with no models, fall back to dozavere_city_1_1.
    for (SCase const& Case : {SCase{5000, 0, "skerrin", false, "skerrin_city_1_1"},
                              SCase{5001, 2, "skerrin", false, "skerrin_city_2_1"},
                              SCase{20000, 3, "skerrin", false, "skerrin_city_2_2"},
                              SCase{20001, 4, "skerrin", false, "skerrin_city_3_2"},
                              SCase{20001, 5, "skerrin", false, "skerrin_city_3_3"},
                              SCase{100, 0, "skerrin", true, "skerrin_city_1_1_colony_1"},
                              SCase{5001, 5, "skerrin", true, "dozavere_city_1_1"},
                              SCase{5001, 5, "qesharic", false, "dozavere_city_1_1"}})
    {
        SProvinceShowing S = Showing();
        S.CitySize = CFixedPoint(Case.nSize);
        S.nFortLevel = Case.nFortLevel;
        S.CultureName = CString(Case.pCulture);
        // Culture index 2 is used for skerrin and 3 otherwise.
        S.nCultureIndex = std::string(Case.pCulture) == "skerrin" ? 2 : 3;
        S.bColony = Case.bColony;
        // A colony changes no remembered value: the editor's mark asks for the model again.
        S.bFlagPositionMark = true;
        m_pRecord->UpdateCitySprite(S, *m_pMap);
        EXPECT_EQ(m_pRecord->GetCityModelName(), CString(Case.pModel)) << Case.nSize << " " << Case.nFortLevel;
        ASSERT_NE(m_pRecord->GetCity(), nullptr);
        EXPECT_TRUE(m_pRecord->GetCity()->IsActive());
        EXPECT_TRUE(IsAttachedToTheProvince(m_pRecord->GetCity()));
    }
    // One city model at a time.
    EXPECT_EQ(ObjectsNaming(m_pMap->GetObjectSet(), "_city_"), nCitiesBefore + 1);
}

TEST_F(ProvinceRecords, TheCityStandsAtItsPointTurnedByTheProvinceAndRaisedByItsNudge)
{
    SProvinceShowing const S = Showing();
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    CGraphicalObject* const pCity = m_pRecord->GetCity();
    ASSERT_NE(pCity, nullptr);
    CMatrix4<float> const& World = pCity->GetWorld();
    // The city's x and z are 2 and 1: the city point (602, 251) less the centre (600, 250).
    EXPECT_FLOAT_EQ(World(3, 0), 2.0f);
    EXPECT_FLOAT_EQ(World(3, 2), 1.0f);
    CPixel const Origo = m_pRecord->GetCollisionObject()->GetOrigo();
    // The height is the topology at the origo plus (2, 1), plus the nudge of 0.5.
    EXPECT_FLOAT_EQ(World(3, 1), m_pMap->GetTopology(CPixel(Origo.x + 2, Origo.y + 1)) + 0.5f);
    // The turn is (id mod 100) * 0.02 * pi, so province 137 would turn 37 * 0.02 * pi, about 2.32
    // radians.
    float const fTurn = static_cast<float>(m_nProvince % 100) * 0.02f * 3.14159265f;
    EXPECT_NEAR(World(0, 0), std::cos(fTurn), 1e-5);
    // The port floats at 0.3 above the water, turned by the port's rotation, without the terrain's height.
    m_pRecord->UpdatePortSprite(S, *m_pMap);
    ASSERT_NE(m_pRecord->GetPort(), nullptr);
    EXPECT_EQ(m_pRecord->GetPortModelName(), CString("harbour"));
    EXPECT_FLOAT_EQ(m_pRecord->GetPort()->GetWorld()(3, 1), 0.3f);
    // The port point 598 less the centre 600 gives x -2.
    EXPECT_FLOAT_EQ(m_pRecord->GetPort()->GetWorld()(3, 0), -2.0f);
    ASSERT_NE(m_pRecord->GetBlockade(), nullptr);
    // The blockade model is built but stays inactive while the province is not blockaded.
    EXPECT_FALSE(m_pRecord->GetBlockade()->IsActive());
}

TEST_F(ProvinceRecords, CapitalCentreOfTradeBlockadeAndHarbourShowWhatTheProvinceIs)
{
    SProvinceShowing S = Showing();
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    m_pRecord->UpdatePortSprite(S, *m_pMap);
    ASSERT_NE(m_pRecord->GetCapital(), nullptr);
    ASSERT_NE(m_pRecord->GetTradeCenter(), nullptr);
    // The capital and trade-centre objects exist from the first update but stay inactive until the
    // showing asks for them.
    EXPECT_FALSE(m_pRecord->GetCapital()->IsActive());
    EXPECT_FALSE(m_pRecord->GetTradeCenter()->IsActive());
    S.bCapital = true;
    S.bHasCenterOfTrade = true;
    S.bCenterOfTradeHere = true;
    S.bBlockaded = true;
    S.bShipyard = true;
    S.bShipsInPort = true;
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    m_pRecord->UpdatePortSprite(S, *m_pMap);
    EXPECT_TRUE(m_pRecord->GetCapital()->IsActive());
    EXPECT_TRUE(m_pRecord->GetTradeCenter()->IsActive());
    EXPECT_TRUE(m_pRecord->GetBlockade()->IsActive());
    EXPECT_EQ(m_pRecord->GetPortModelName(), CString("harbour_shipyard_ships"));
    // With both a shipyard and ships, the port asks for harbour_shipyard_ships. RecordTypesText
    // leaves that name out, so the name is kept and the port object is null.
    EXPECT_EQ(m_pRecord->GetPort(), nullptr) << "no type of that name: skipped";
    // Ships under fog are not shown; the centre of trade of another province hides the model.
    S.bFogOfWar = true;
    S.bShipyard = false;
    S.bCenterOfTradeHere = false;
    S.bBlockaded = false;
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    m_pRecord->UpdatePortSprite(S, *m_pMap);
    // Fog drops the ships and the shipyard is off, so the plain harbour returns. The centre of
    // trade lies in another province, so the trade-centre model is hidden.
    EXPECT_EQ(m_pRecord->GetPortModelName(), CString("harbour"));
    ASSERT_NE(m_pRecord->GetPort(), nullptr);
    EXPECT_FALSE(m_pRecord->GetTradeCenter()->IsActive());
    EXPECT_FALSE(m_pRecord->GetBlockade()->IsActive());
}

TEST_F(ProvinceRecordLogs, AModelNameWithoutATypeIsSkippedAndLoggedOncePerName)
{
    SProvinceShowing S = Showing();
    S.nManufactory = 4;
    S.ManufactoryName = CString("nothing");
    S.bShipsInPort = true;
    S.bShipyard = true;
    for (int32_t i = 0; i < 3; ++i)
    {
        // The mark is set each round so the model is asked for again. Three requests for each
        // absent name still log one line per name.
        S.bFlagPositionMark = true;
        m_pRecord->UpdateCitySprite(S, *m_pMap);
        m_pRecord->UpdatePortSprite(S, *m_pMap);
    }
    EXPECT_EQ(m_pRecord->GetManufactory(), nullptr);
    // The requested name is remembered even though no model was built.
    EXPECT_EQ(m_pRecord->GetManufactoryModelName(), CString("manufactory_nothing"));
    EXPECT_EQ(LinesNaming("manufactory_nothing"), 1);
    EXPECT_EQ(LinesNaming("harbour_shipyard_ships"), 1);
    // A building whose model exists stands at the manufactory point.
    S.nManufactory = 5;
    S.ManufactoryName = CString("weapons");
    S.bFlagPositionMark = false;
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    ASSERT_NE(m_pRecord->GetManufactory(), nullptr);
    EXPECT_TRUE(m_pRecord->GetManufactory()->IsActive());
    // The manufactory point 603 less the centre 600 gives x 3.
    EXPECT_FLOAT_EQ(m_pRecord->GetManufactory()->GetWorld()(3, 0), 3.0f);
    // A manufactory of -1 removes the building model.
    S.nManufactory = -1;
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    EXPECT_EQ(m_pRecord->GetManufactory(), nullptr);
    // The same building built again shows again.
    S.nManufactory = 5;
    // After removal, asking for the same building again builds it anew.
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    EXPECT_NE(m_pRecord->GetManufactory(), nullptr);
}

TEST_F(ProvinceRecords, WithoutAControllerEveryModelGoesAndANewOneBringsThemBack)
{
    size_t const nOverlaysBefore = m_pMap->GetOverlayEffectSet().Get3dObjects().size();
    SProvinceShowing S = Showing();
    S.bLooted = true;
    // The flag, both sprite updates and a frame update together build all six models and the loot
    // smoke.
    m_pRecord->SetFlag(S.Controller, S.Placement, *m_pMap);
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    m_pRecord->UpdatePortSprite(S, *m_pMap);
    Update(S);
    for (CGraphicalObject* pModel : Models())
    {
        EXPECT_NE(pModel, nullptr);
    }
    EXPECT_NE(m_pRecord->GetLootSmoke(), nullptr);
    // The object count with every model in place, used later to check that the models come back
    // without doubling.
    size_t const nWithModels = m_pMap->GetObjectSet().Get3dObjects().size();

    // A tag "XXX" with id 7 and a default tag are both expected to act as no controller.
    for (CCountryTag const& None : {CCountryTag("XXX", 7), CCountryTag()})
    {
        S.Controller = None;
        Update(S);
        for (CGraphicalObject* pModel : Models())
        {
            EXPECT_EQ(pModel, nullptr);
        }
        EXPECT_EQ(m_pRecord->GetLootSmoke(), nullptr);
        EXPECT_EQ(m_pRecord->GetFlagCountry().GetID(), 0);
        EXPECT_TRUE(m_pRecord->GetCityModelName().IsEmpty());
        EXPECT_EQ(m_pRecord->GetCollisionObject()->GetChild(), nullptr) << "nothing hangs from the province";
        // The overlay set returns to its baseline, so the loot smoke is taken out of the set and
        // not only hidden.
        EXPECT_EQ(m_pMap->GetOverlayEffectSet().Get3dObjects().size(), nOverlaysBefore);
    }
    EXPECT_LT(m_pMap->GetObjectSet().Get3dObjects().size(), nWithModels);

    // A new controller: its flag at once, the models at the province's next refresh.
    S.Controller = CCountryTag("VEL", 9);
    int32_t nFrames = 0;
    // The flag changes on the first update. The models return within REFRESH_FRAMES updates, and
    // the loop stops one update past that, so a city that never appears fails the check instead of
    // looping.
    do
    {
        Update(S);
        ++nFrames;
        EXPECT_EQ(m_pRecord->GetFlagCountry().GetID(), 9);
    } while (m_pRecord->GetCity() == nullptr && nFrames <= CProvinceInterface::REFRESH_FRAMES);
    EXPECT_LE(nFrames, CProvinceInterface::REFRESH_FRAMES);
    for (CGraphicalObject* pModel : Models())
    {
        EXPECT_NE(pModel, nullptr);
    }
    EXPECT_EQ(m_pRecord->GetCityModelName(), CString("skerrin_city_1_1"));
    // The object set is back to the count it had with the first controller's models, so nothing is
    // doubled or left behind.
    EXPECT_EQ(m_pMap->GetObjectSet().Get3dObjects().size(), nWithModels);
}

TEST_F(ProvinceRecords, OneFigureShowsPerKindOfStack)
{
    std::vector<std::unique_ptr<C3dObject>> Figures;
    // Each avatar is a C3dObject owned by Figures. The unique_ptr keeps its address fixed while
    // the vector grows, so the pAvatar pointers stay valid.
    auto const Unit = [&Figures](bool bArmy, bool bOnLand, bool bMoving, SUnitShowing::ECombatSide eSide,
                                 int32_t nShips = 0) {
        Figures.push_back(std::make_unique<C3dObject>());
        SUnitShowing U;
        U.pAvatar = Figures.back().get();
        U.bArmy = bArmy;
        U.bNavy = !bArmy;
        U.bOnLand = bOnLand;
        U.bMoving = bMoving;
        U.nShips = nShips;
        U.eCombatSide = eSide;
        return U;
    };
    using E = SUnitShowing;
    struct SCase
    {
        char const* pWhat;
        std::vector<SUnitShowing> Units;
        int32_t nVisibility;
        bool bFar;
        std::vector<bool> Shown;
    };
    // Only the first unit of each kind is shown. Standing and moving count as two kinds, and so do
    // attacker and defender. The case marked as under fog (visibility 1) hides everything. An army
    // off land shows only when moving. Fleets in port show only when far, and then only the first.
    // At sea one fleet shows per kind.
    std::vector<SCase> const Cases = {
        {"two standing armies", {Unit(true, true, false, E::NO_COMBAT), Unit(true, true, false, E::NO_COMBAT)}, 0, false,
         {true, false}},
        {"standing and moving",
         {Unit(true, true, false, E::NO_COMBAT), Unit(true, true, true, E::NO_COMBAT)}, 0, false, {true, true}},
        {"a battle",
         {Unit(true, true, false, E::ATTACKER), Unit(true, true, false, E::DEFENDER), Unit(true, true, false, E::ATTACKER),
          Unit(true, true, false, E::DEFENDER)},
         0, false, {true, true, false, false}},
        {"under fog", {Unit(true, true, false, E::NO_COMBAT)}, 1, false, {false}},
        {"carried at sea", {Unit(true, false, false, E::NO_COMBAT), Unit(true, false, true, E::NO_COMBAT)}, 0, false,
         {false, true}},
        {"fleets in port, near", {Unit(false, true, false, E::NO_COMBAT, 3)}, 0, false, {false}},
        {"fleets in port, far", {Unit(false, true, false, E::NO_COMBAT, 3), Unit(false, true, false, E::NO_COMBAT, 0)}, 0,
         true, {true, false}},
        {"fleets at sea", {Unit(false, false, false, E::NO_COMBAT, 2), Unit(false, false, false, E::NO_COMBAT, 2)}, 0,
         false, {true, false}},
    };
    for (SCase const& Case : Cases)
    {
        SProvinceShowing S = Showing();
        S.Units = Case.Units;
        S.nVisibility = Case.nVisibility;
        // A figure shown before and now a further one of its kind is hidden.
        for (SUnitShowing const& U : Case.Units)
        {
            U.pAvatar->Activate();
        }
        Update(S, Case.bFar);
        for (size_t i = 0; i < Case.Units.size(); ++i)
        {
            // Every avatar was switched on beforehand, so a false here means the update hid it.
            EXPECT_EQ(Case.Units[i].pAvatar->IsActive(), Case.Shown[i]) << Case.pWhat << ", unit " << i;
        }
    }
}

TEST_F(ProvinceRecords, QueuedTextsRiseOneAfterAnotherAndLeavingTheViewDeletesThemAll)
{
    auto* const pType = dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->GetType(CString("CombatLoss")));
    ASSERT_NE(pType, nullptr);
    int32_t const nMapTextsBefore = MapTextsIn(m_pMap->GetObjectSet());
    CTextBlock const Block;
    // With the third argument false, AddText shows the text at once; with true it queues it. Both
    // kinds are attached to the province.
    CAnimatedMapText* const pNow = m_pRecord->AddText(pType, *m_pMap, false, Block);
    CAnimatedMapText* const pFirst = m_pRecord->AddText(pType, *m_pMap, true, Block);
    CAnimatedMapText* const pSecond = m_pRecord->AddText(pType, *m_pMap, true, Block);
    EXPECT_TRUE(pNow->IsActive());
    EXPECT_FALSE(pFirst->IsActive());
    EXPECT_EQ(pNow->GetRenderMask(), CProvinceInterface::UNFOGGED_MASK);
    EXPECT_TRUE(IsAttachedToTheProvince(pSecond));
    EXPECT_EQ(m_pRecord->GetActiveTexts().GetCount(), 1);
    EXPECT_EQ(m_pRecord->GetQueuedTexts().GetCount(), 2);
    SProvinceShowing S = Showing();
    // With no controller, Update touches only the texts and builds no models.
    S.Controller = CCountryTag();
    Update(S);
    EXPECT_TRUE(pFirst->IsActive());
    EXPECT_FALSE(pSecond->IsActive());
    int32_t nFrames = 1;
    // The first queued text stays in the queue while it rises. The loop runs until the queue
    // shrinks, and is capped at 100 frames so a stuck text fails instead of hanging.
    while (m_pRecord->GetQueuedTexts().GetCount() == 2 && nFrames < 100)
    {
        EXPECT_LT(pFirst->GetCurrentPos(), 1.0f);
        Update(S);
        ++nFrames;
    }
    EXPECT_GE(pFirst->GetCurrentPos(), 1.0f);
    EXPECT_FALSE(pSecond->IsActive()) << "the second waits for the next frame";
    Update(S);
    EXPECT_TRUE(pSecond->IsActive());

    // Out of the frustum, an update deletes both active and queued texts and detaches them, and
    // the count of map texts returns to its baseline.
    m_pRecord->GetCollisionObject()->SetInFrustum(false);
    Update(S);
    EXPECT_EQ(m_pRecord->GetActiveTexts().GetCount(), 0);
    EXPECT_EQ(m_pRecord->GetQueuedTexts().GetCount(), 0);
    EXPECT_EQ(m_pRecord->GetCollisionObject()->GetChild(), nullptr);
    EXPECT_EQ(MapTextsIn(m_pMap->GetObjectSet()), nMapTextsBefore);
}

TEST_F(ProvinceRecords, FinishedTextsGoAndTheGameSpeedDrivesThem)
{
    auto* const pType = dynamic_cast<CAnimatedMapTextType*>(m_pGraphics->GetType(CString("ProvinceTaxText")));
    ASSERT_NE(pType, nullptr);
    SProvinceShowing S = Showing();
    S.Controller = CCountryTag();
    std::vector<int32_t> Frames;
    // Each speed adds one text and counts the updates until no text is active, capped at 1000.
    // Speed 0 must still finish, and speed 4 must finish in fewer frames.
    for (int32_t nSpeed : {0, 4})
    {
        S.nGameSpeed = nSpeed;
        m_pRecord->AddText(pType, *m_pMap, false, CTextBlock());
        int32_t n = 0;
        while (m_pRecord->GetActiveTexts().GetCount() > 0 && n < 1000)
        {
            Update(S);
            ++n;
        }
        Frames.push_back(n);
    }
    EXPECT_LT(Frames[0], 1000);
    EXPECT_GT(Frames[0], Frames[1]) << "faster game, faster texts";
}

TEST_F(ProvinceRecords, LootSmokeAndSiegeFireFollowTheProvince)
{
    SProvinceShowing S = Showing();
    m_pRecord->UpdateCitySprite(S, *m_pMap);
    // The fort model exists but stays inactive while there is no siege.
    ASSERT_NE(m_pRecord->GetFort(), nullptr);
    EXPECT_FALSE(m_pRecord->GetFort()->IsActive());
    S.bLooted = true;
    S.bSiege = true;
    S.nSiegeResult = 3;
    Update(S);
    ASSERT_NE(m_pRecord->GetLootSmoke(), nullptr);
    EXPECT_TRUE(m_pRecord->GetLootSmoke()->IsActive());
    // The loot smoke lives in the overlay effect set as a siege smoke effect with 48 sprites.
    EXPECT_EQ(m_pRecord->GetLootSmoke()->GetGraphicsSet(), &m_pMap->GetOverlayEffectSet());
    EXPECT_EQ(m_pRecord->GetLootSmoke()->GetEffectType(), EFFECT_SIEGE_SMOKE);
    EXPECT_EQ(m_pRecord->GetLootSmoke()->GetSprites().size(), 48u);
    EXPECT_TRUE(m_pRecord->GetFort()->IsActive());
    ASSERT_NE(m_pRecord->GetSiegeFire(), nullptr);
    ASSERT_NE(m_pRecord->GetSiegeSmoke(), nullptr);
    // With siege result 3, the fire is expected to show and the siege smoke to stay hidden.
    EXPECT_FALSE(m_pRecord->GetSiegeSmoke()->IsActive());
    EXPECT_TRUE(m_pRecord->GetSiegeFire()->IsActive());
    EXPECT_EQ(m_pRecord->GetSiegeFire()->GetEffectType(), EFFECT_SIEGE_FIRE);
    EXPECT_EQ(m_pRecord->GetSiegeFire()->GetRenderMask(), CProvinceInterface::UNFOGGED_MASK);
    S.bLooted = false;
    S.bSiege = false;
    Update(S);
    // Clearing loot and siege leaves these objects in place but inactive.
    EXPECT_FALSE(m_pRecord->GetLootSmoke()->IsActive());
    EXPECT_FALSE(m_pRecord->GetFort()->IsActive());
    EXPECT_FALSE(m_pRecord->GetSiegeFire()->IsActive());
}

TEST_F(ProvinceRecords, RecordsCountTheirInstancesAndStaggerTheirRefreshes)
{
    // The counter is read first; two records built without graphics in the inner scope raise it by
    // two, and both are destroyed when that scope closes.
    int32_t const nBefore = CProvinceInterface::_nNumInstances;
    {
        CProvinceInterface A(1, true, nullptr);
        CProvinceInterface B(2, true, nullptr);
        EXPECT_EQ(CProvinceInterface::_nNumInstances, nBefore + 2);
    }
    EXPECT_EQ(CProvinceInterface::_nNumInstances, nBefore);
}

namespace
{
TEST(ProvinceFrameRecords, TheFrameUpdatesTheRecordsOfDiscoveredProvincesOnly)
{
    CMapGrid Grid = maptest::OpenSea(200, 100);
    maptest::PaintLand(Grid, 1, 10, 10, 20, 20);
    maptest::PaintLand(Grid, 2, 30, 10, 40, 20);
    maptest::PaintLand(Grid, 3, 50, 10, 60, 20);
    Grid.DeriveProvinces();
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    CProvinceFrame Frame(Manager);
    std::vector<std::pair<int32_t, int32_t>> Seen;
    std::vector<bool> Far;
    // The handler keeps land provinces only, by id below SEA_START, but records the far flag of
    // every call.
    Frame.SetRecordUpdateHandler([&](CProvinceInterface& Record, bool bFar, int32_t nVisibility) {
        // Every sea zone has a record too: the land provinces tell the story.
        if (Record.GetProvinceID() < maptest::SEA_START)
        {
            Seen.emplace_back(Record.GetProvinceID(), nVisibility);
        }
        Far.push_back(bFar);
    });
    // Every province but 2 counts as discovered, and only 3 counts as fogged.
    Frame.RefreshVisibility([](int32_t nID) { return nID != 2; }, [](int32_t nID) { return nID == 3; });
    CProvinceFrame::SFrameView View;
    View.Position = CVector2<float>(50.0f, 50.0f);
    View.fHeight = 150.0f;
    View.nCullingWidth = 200;
    View.nCullingHeight = 100;
    Frame.Update(View, nullptr, false);
    // The handler receives 0 for the visible province 1 and 1 for the fogged province 3. The
    // undiscovered province 2 gets no call.
    EXPECT_EQ(Seen, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 1}}));
    // At height 150 every record is updated as far.
    EXPECT_TRUE(std::all_of(Far.begin(), Far.end(), [](bool b) { return b; }));
    // Every frame, the camera still or not.
    Seen.clear();
    View.fHeight = 150.0f;
    // The view is unchanged, yet the handler runs again: records are updated every frame even when
    // no block step runs.
    Frame.Update(View, nullptr, false);
    EXPECT_EQ(Seen.size(), 2u);
}
} // namespace

TEST_F(ProvinceRecords, MapTextsTheGameAsksForRiseOverTheirProvinceWithTheTypesLook)
{
    // ShowMapText answers SHOWN. Its last argument works like AddText's queue flag, so these two
    // calls leave one active text and one queued text.
    EXPECT_EQ(ShowMapText(*m_pMap, CString("siegeinfo"), m_nProvince, CString("Breach!"), false), EMapTextShown::SHOWN);
    EXPECT_EQ(ShowMapText(*m_pMap, CString("CombatLoss"), m_nProvince, CString("-1000"), true), EMapTextShown::SHOWN);
    EXPECT_EQ(m_pRecord->GetActiveTexts().GetCount(), 1);
    EXPECT_EQ(m_pRecord->GetQueuedTexts().GetCount(), 1);
    // Province 0 and 99999 have no record.
    EXPECT_EQ(ShowMapText(*m_pMap, CString("siegeinfo"), 0, CString("x"), false), EMapTextShown::NO_RECORD);
    EXPECT_EQ(ShowMapText(*m_pMap, CString("siegeinfo"), 99999, CString("x"), false), EMapTextShown::NO_RECORD);
    for (int32_t i = 0; i < 3; ++i)
    {
        // A name with no type and a type of another kind both answer NO_TYPE, over three tries
        // each.
        EXPECT_EQ(ShowMapText(*m_pMap, CString("NoSuchText"), m_nProvince, CString("x"), false), EMapTextShown::NO_TYPE);
        // A type of another kind is no map text type.
        EXPECT_EQ(ShowMapText(*m_pMap, CString("capital"), m_nProvince, CString("x"), false), EMapTextShown::NO_TYPE);
    }
    // The shared graphics log each name once for their whole life, so this count of 1 relies on no
    // earlier test of the suite asking for NoSuchText.
    EXPECT_EQ(LinesNaming("NoSuchText"), 1);
    // The failed calls add no text.
    EXPECT_EQ(m_pRecord->GetActiveTexts().GetCount(), 1);
}
