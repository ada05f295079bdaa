// The province records over the sample world's game: what a record reads of its province, the cities of the owners' cultures from the sample models, and every sample model readable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/graphicalculturetype.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/models/vqxareader.h"
#include "graphics/models/vqxatype.h"
#include "port/platform/files.h"
#include "views/map/graphicalmap.h"
#include "views/map/maprefresh.h"
#include "views/map/provinceinterface.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/shieldobject.h"
#include "graphics/render/graphicsset.h"
#include "support/samplegame.h"
#include "support/scratchfolder.h"

namespace
{
// A new game on the sample world with its map; the game graphics without a
// device read the sample world's definitions.
class SampleWorldRecords : public testing::Test
{
protected:
    // The world and map are loaded once for the suite, and the game is created only when that
    // succeeds; SetUp asserts s_bReady, so each test stops at once if loading failed.
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadWorldAndMap();
        if (s_bReady)
        {
            s_pGame = new CHeadlessGame(CRZ5Date(1453, 4, 29));
        }
    }
    static void TearDownTestSuite()
    {
        // The game is deleted before the world and map it was made on are unloaded.
        delete s_pGame;
        s_pGame = nullptr;
        samplegame::UnloadWorldAndMap();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        // Graphics without a device; the test expects the read of the interface definitions to
        // return 4.
        m_pGraphics = std::make_unique<CRZ5Graphics>(nullptr, nullptr, m_Settings);
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4);
    }
    void TearDown() override
    {
        // The map is released before the graphics, because it was built on a reference to them.
        m_pMap.reset();
        m_pGraphics.reset();
    }
    CRZ5GraphicalMap& Map()
    {
        // Each call builds a new graphical map over the global map and replaces the previous one.
        m_pMap = std::make_unique<CRZ5GraphicalMap>(*m_pGraphics, *CMap::AccessInstance());
        return *m_pMap;
    }

    static bool s_bReady;
    static CHeadlessGame* s_pGame;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5GraphicalMap> m_pMap;
};
bool SampleWorldRecords::s_bReady = false;
CHeadlessGame* SampleWorldRecords::s_pGame = nullptr;
} // namespace

TEST_F(SampleWorldRecords, EveryControlledProvinceShowsItsOwnersCityAndCapitalsTheirTower)
{
    CRZ5GraphicalMap& GraphicalMap = Map();
    // The flags are set up before the records are inspected.
    GraphicalMap.InitialiseFlags();
    CMap* const pMap = CMap::AccessInstance();
    int32_t nCities = 0;
    int32_t nCapitals = 0;
    for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces(); ++i)
    {
        CProvince const* const pProvince = pMap->GetProvince(i);
        CProvinceInterface const* const pRecord = GraphicalMap.GetProvince(i);
        // Provinces without a record, or without a valid controller, are skipped.
        if (pProvince == nullptr || pRecord == nullptr || !pProvince->GetController().IsValid())
        {
            continue;
        }
        CCountry const* const pOwner = CCountryDataBase::GetInstance()->GetCountry(pProvince->GetOwner());
        ASSERT_NE(pOwner, nullptr) << i;
        // The showing is built straight from the game province, and the record's model names must
        // agree with it.
        SProvinceShowing const Showing = CProvinceInterface::ShowingFromGame(*pProvince, 0, nullptr);
        EXPECT_EQ(Showing.CultureName, pOwner->GetGraphicalCulture()->GetKey()) << i;
        EXPECT_EQ(Showing.bCapital, pOwner->GetCapital() == i) << i;
        EXPECT_EQ(Showing.Placement.bHasPort, pProvince->GetTemplate()->HasPort()) << i;
        // The expected city model name is put together from the culture, the size class, the fort
        // class and whether the province is a colony.
        CString const Expected =
            CProvinceInterface::CityModelName(Showing.CultureName, CProvinceInterface::CitySizeClass(Showing.CitySize),
                                              CProvinceInterface::FortClass(Showing.nFortLevel), Showing.bColony);
        EXPECT_EQ(pRecord->GetCityModelName(), Expected) << i << ": the sample world has every culture's cities";
        ASSERT_NE(pRecord->GetCity(), nullptr) << i;
        ++nCities;
        // Every record has a capital object, and it is active only in the owner's capital.
        ASSERT_NE(pRecord->GetCapital(), nullptr) << i;
        EXPECT_EQ(pRecord->GetCapital()->IsActive(), Showing.bCapital) << i;
        nCapitals += Showing.bCapital ? 1 : 0;
        // The flag follows the controller, not the owner.
        EXPECT_EQ(pRecord->GetFlagCountry().GetID(), pProvince->GetController().GetID());
        if (Showing.Placement.bHasPort)
        {
            EXPECT_NE(pRecord->GetPort(), nullptr) << i << " " << pRecord->GetPortModelName();
        }
    }
    EXPECT_GT(nCities, 20);
    EXPECT_GT(nCapitals, 5);
}

TEST_F(SampleWorldRecords, EverySampleMapModelReadsAndCanBeDrawn)
{
    int32_t nModels = 0;
    for (auto const& Entry : m_pGraphics->Get3dTypes().GetPairs())
    {
        // Only model types whose file path begins with gfx/mapmodels/ are checked; find returning
        // 0 means the path starts with that prefix.
        auto const* const pType = dynamic_cast<CVqxaType const*>(Entry.m_Value);
        if (pType == nullptr || std::string(pType->GetXFile().GetCharPtr()).find("gfx/mapmodels/") != 0)
        {
            continue;
        }
        CVqxaReader Model;
        // Each model must read from its text file, be drawable (otherwise the reason is printed),
        // and have exactly one frame.
        ASSERT_TRUE(Model.ReadTextFile(pType->GetXFile())) << pType->GetXFile();
        CString Reason;
        EXPECT_TRUE(Model.IsDrawable(Reason)) << pType->GetXFile() << ": " << Reason;
        EXPECT_EQ(Model.GetFrames().size(), 1u);
        ++nModels;
    }
    // Four cultures' nine cities and colony, capital, centre of trade, five harbours, six workshops.
    EXPECT_EQ(nModels, 4 * 10 + 2 + 5 + 6);
    for (char const* pCulture : {"dozavere", "skerrin", "qesharic", "isquenic"})
    {
        // Each of the four culture keys must exist in the culture database.
        EXPECT_NE(CGraphicalCultureTypeDataBase::GetInstance()->GetCultureType(CString(pCulture)), nullptr) << pCulture;
    }
}

TEST_F(SampleWorldRecords, TheFramesUpdateReadsTheGameForProvincesInViewAndClearsTheFlagMark)
{
    CRZ5GraphicalMap& GraphicalMap = Map();
    CMap* const pMap = CMap::AccessInstance();
    int32_t nProvince = 0;
    // Picks the first controlled province that has a record.
    for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces() && nProvince == 0; ++i)
    {
        CProvince const* const pProvince = pMap->GetProvince(i);
        if (pProvince != nullptr && pProvince->GetController().IsValid() && GraphicalMap.GetProvince(i) != nullptr)
        {
            nProvince = i;
        }
    }
    ASSERT_GT(nProvince, 0);
    CProvince* const pProvince = pMap->GetProvince(nProvince);
    CProvinceInterface* const pRecord = GraphicalMap.GetProvince(nProvince);
    CProvinceTemplate* const pTemplate = pProvince->GetTemplate();
    // The flag-refresh mark is set so that the test can see whether the update takes it.
    pTemplate->SetFlagRefresh(true);
    // Out of view nothing of the game is read: the mark stays, no flag.
    pRecord->GetCollisionObject()->SetInFrustum(false);
    pRecord->Update(*m_pGraphics, GraphicalMap.GetObjectSet(), GraphicalMap, false, 0, nullptr);
    EXPECT_TRUE(pTemplate->NeedsFlagRefresh());
    EXPECT_EQ(pRecord->GetFlagCountry().GetID(), 0);
    // In view the controller's flag, the city at the mark, and the mark taken.
    pRecord->GetCollisionObject()->SetInFrustum(true);
    // bNudgeNudge is set only around the in-view update and cleared right after it.
    bNudgeNudge = true;
    pRecord->Update(*m_pGraphics, GraphicalMap.GetObjectSet(), GraphicalMap, false, 0, nullptr);
    bNudgeNudge = false;
    EXPECT_FALSE(pTemplate->NeedsFlagRefresh());
    EXPECT_EQ(pRecord->GetFlagCountry().GetID(), pProvince->GetController().GetID());
    EXPECT_NE(pRecord->GetCity(), nullptr);
}

namespace
{
// A repository with one country texture, as the animation folder would give it.
class COneTextureRepository : public CSmallAvatarRepository
{
public:
    // The one key the textured figure asks for, mapped to a texture path.
    COneTextureRepository() { m_Textures[CString("knight_ske")] = CString("gfx/anims/knight_ske.dds"); }
};
} // namespace

TEST_F(SampleWorldRecords, AFiguresCountryGivesItsShieldTheFlagAndItsModelTheUnitColoursUnlessTextured)
{
    std::filesystem::path const Definitions = support::FreshTestFolder() / "knight.gfx";
    // Three animated types, for idle, walk and fire, are written to a fresh folder and read in, so
    // that figures named knight can be built.
    support::WriteWholeFile(Definitions, "objectTypes = { animatedType = { name = \"knight_idle\" } "
                                         "animatedType = { name = \"knight_walk\" } animatedType = { name = \"knight_fire\" } }");
    ASSERT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString(Definitions.c_str())));
    // The repository is installed here and uninitialised after the figures are gone.
    CSmallAvatarRepository::SetInstance(new COneTextureRepository());
    CCountryTag Tag;
    // Tag becomes the owner of the first province found, and the loop stops once the tag is valid.
    for (int32_t i = 1; i < CMap::AccessInstance()->GetMaxNumberOfProvinces() && !Tag.IsValid(); ++i)
    {
        if (CProvince const* const pProvince = CMap::AccessInstance()->GetProvince(i))
        {
            Tag = pProvince->GetOwner();
        }
    }
    ASSERT_NE(CCountryDataBase::GetInstance()->GetCountry(Tag), nullptr);
    CGraphicsSet Figures;
    CGraphicsSet Shields;
    {
        // The figures live in an inner scope so that they are destroyed before the repository is
        // uninitialised and the sets are emptied.
        std::unique_ptr<CRZ5SmallAvatar> pPlain(m_pGraphics->CreateRZ5SmallAvatar(CString("knight"), Figures, Shields));
        std::unique_ptr<CRZ5SmallAvatar> pTextured(m_pGraphics->CreateRZ5SmallAvatar(CString("knight"), Figures, Shields));
        // An unknown key fails and leaves the figure without a country texture.
        EXPECT_FALSE(pPlain->SetTexture(CString("knight_nobody")));
        EXPECT_FALSE(pPlain->HasCountryTexture());
        EXPECT_TRUE(pTextured->SetTexture(CString("knight_ske")));
        EXPECT_TRUE(pTextured->HasCountryTexture());
        pPlain->SetCountryTag(&Tag);
        pTextured->SetCountryTag(&Tag);
        for (CRZ5SmallAvatar* pFigure : {pPlain.get(), pTextured.get()})
        {
            // The figure holds the very tag it was given, and its shield carries the same ID and
            // tag string.
            EXPECT_EQ(pFigure->GetCountryTag(), &Tag);
            EXPECT_EQ(pFigure->GetShield()->GetCountryTag().GetID(), Tag.GetID());
            EXPECT_STREQ(pFigure->GetShield()->GetCountryTag().GetTag(), Tag.GetTag());
            for (C3dVisibleObject* pObject : {pFigure->GetIdle(), pFigure->GetWalk(), pFigure->GetFire()})
            {
                auto* const pModel = dynamic_cast<CVqxaObject*>(pObject);
                ASSERT_NE(pModel, nullptr);
                // Only the figure without a country texture draws its three models in colour mode.
                EXPECT_EQ(pModel->IsColourMode(), pFigure == pPlain.get());
            }
        }
    }
    CSmallAvatarRepository::UninitialiseInstance();
    Figures.DeleteAndRemoveAll();
    Shields.DeleteAndRemoveAll();
}

namespace
{
// A controlled province with a record, whose owner has its capital elsewhere,
// and a building shown on the map that it lacks.
struct SQueuedProvince
{
    int32_t nID = 0;
    CBuilding const* pShown = nullptr;
};

// Finds the first controlled province that has a record, whose owner's capital is a different
// province (an ID above 0), and that lacks a building shown on the map; nID stays 0 when there is
// none.
SQueuedProvince FindQueuedProvince(CRZ5GraphicalMap& GraphicalMap)
{
    SQueuedProvince Found;
    CMap* const pMap = CMap::AccessInstance();
    CArray<CBuilding*> const& Buildings = CBuildingDataBase::GetInstance()->GetBuildings();
    for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces() && Found.nID == 0; ++i)
    {
        CProvince const* const pProvince = pMap->GetProvince(i);
        if (pProvince == nullptr || !pProvince->GetController().IsValid() || GraphicalMap.GetProvince(i) == nullptr)
        {
            continue;
        }
        CCountry const* const pOwner = CCountryDataBase::GetInstance()->GetCountry(pProvince->GetOwner());
        // A capital elsewhere is needed so that moving the capital here queues both the old and
        // the new capital.
        if (pOwner == nullptr || pOwner->GetCapital() == i || pOwner->GetCapital() <= 0)
        {
            continue;
        }
        for (CBuilding const* pBuilding : Buildings)
        {
            if (pBuilding != nullptr && pBuilding->ShowOnMap() && !pProvince->HasBuilding(pBuilding))
            {
                Found.nID = i;
                Found.pShown = pBuilding;
                break;
            }
        }
    }
    return Found;
}
} // namespace

// Every change of what a province shows queues the province for the screen's
// map with its bits, and a change to the same value queues nothing.
TEST_F(SampleWorldRecords, GameChangesQueueTheirProvinceForTheMap)
{
    CRZ5GraphicalMap& GraphicalMap = Map();
    SQueuedProvince const Found = FindQueuedProvince(GraphicalMap);
    ASSERT_GT(Found.nID, 0);
    CMap* const pMap = CMap::AccessInstance();
    CProvince* const pProvince = pMap->GetProvince(Found.nID);
    CCountry* const pOwner = CCountryDataBase::GetInstance()->GetCountry(pProvince->GetOwner());
    int32_t const nOldCapital = pOwner->GetCapital();
    CCountryTag const Owner = pProvince->GetOwner();
    CCountryTag const Controller = pProvince->GetController();
    CCountryTag Other;
    // Other is the first valid owner that differs from the province's owner.
    for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces() && !Other.IsValid(); ++i)
    {
        CCountryTag const& Tag = pMap->GetProvince(i)->GetOwner();
        if (Tag.IsValid() && Tag.GetID() != Owner.GetID())
        {
            Other = Tag;
        }
    }
    ASSERT_TRUE(Other.IsValid());
    CCenterOfTrade* pCentre = nullptr;
    for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces() && pCentre == nullptr; ++i)
    {
        CCenterOfTrade* const pOne = pMap->GetProvince(i)->GetCenterOfTrade();
        // pCentre gets the first centre of trade other than this province's own; a match with its
        // own centre, or none, gives nullptr and the search goes on.
        pCentre = pOne != pProvince->GetCenterOfTrade() ? pOne : nullptr;
    }
    CCenterOfTrade* const pOwnCentre = pProvince->GetCenterOfTrade();
    CFixedPoint const CitySize = pProvince->GetCitySize();
    CRZ5Date const Today = CCurrentGameState::Today();
    // OWNER is the pair of bits an ownership change raises, and SHOWN is the bit for a change in
    // what the province shows.
    uint32_t const OWNER = CRZ5Idler::REDRAW_OWNER | CRZ5Idler::REDRAW_COLOURS;
    uint32_t const SHOWN = CRZ5Idler::REDRAW_PROVINCE;

    struct SCase
    {
        char const* pLabel;
        std::function<void()> Change;
        std::function<void()> Undo;
        uint32_t nBits;
        std::deque<int> Provinces;
    };
    // The idler collects the update bits and the queued provinces that each case checks.
    CGameIdler& Idler = s_pGame->AccessIdler();
    std::vector<SCase> Cases = {
        {"controller", [&] { pProvince->SetController(Other, Today, false); },
         [&] { pProvince->SetController(Controller, Today, false); }, OWNER, {Found.nID}},
        {"controller unchanged", [&] { pProvince->SetController(Controller, Today, false); }, [] {}, 0, {}},
        {"owner", [&] { pProvince->SetOwner(Other, Today, false, false); },
         [&] { pProvince->SetOwner(Owner, Today, false, false); }, OWNER | SHOWN, {Found.nID}},
        {"building shown on the map", [&] { pProvince->AddBuilding(Found.pShown, false); },
         [&] { pProvince->RemoveBuilding(Found.pShown, false); }, SHOWN, {Found.nID}},
        {"building already there",
         [&] {
             pProvince->AddBuilding(Found.pShown, false);
             // The queue is cleared between the two adds, so only the second add, of a building
             // already there, is measured.
             Idler.ResetNeedsUpdate();
             pProvince->AddBuilding(Found.pShown, false);
         },
         [&] { pProvince->RemoveBuilding(Found.pShown, false); }, 0, {}},
        {"building taken down",
         [&] {
             pProvince->AddBuilding(Found.pShown, false);
             // The add's bits are cleared first, so only the removal is measured.
             Idler.ResetNeedsUpdate();
             pProvince->RemoveBuilding(Found.pShown, false);
         },
         [] {}, SHOWN, {Found.nID}},
        {"city grown past 5000", [&] { pProvince->SetCitySize(CFixedPoint(4000), false, false); },
         [&] { pProvince->SetCitySize(CFixedPoint(6000), false, false); }, SHOWN, {Found.nID}},
        {"city grown within its size class", [&] { pProvince->SetCitySize(CFixedPoint(7000), false, false); },
         [&] { pProvince->SetCitySize(CFixedPoint(8000), false, false); }, 0, {}},
        {"capital moved here", [&] { pOwner->SetCapital(Found.nID, false); },
         [&] { pOwner->SetCapital(nOldCapital, false); }, SHOWN, {nOldCapital, Found.nID}},
    };
    // This case is added only when the map has another centre of trade to move to.
    if (pCentre != nullptr)
    {
        Cases.push_back({"centre of trade", [&] { pProvince->SetCenterOfTrade(pCentre); },
                         [&] { pProvince->SetCenterOfTrade(pOwnCentre); }, SHOWN, {Found.nID}});
    }
    // The city cases start from a size of their own.
    pProvince->SetCitySize(CFixedPoint(6000), false, false);
    for (SCase const& Case : Cases)
    {
        // Each case starts from an empty queue, and its undo restores the province before the next
        // case runs.
        SCOPED_TRACE(Case.pLabel);
        Idler.ResetNeedsUpdate();
        Case.Change();
        EXPECT_EQ(Idler.NeedsUpdate(), Case.nBits);
        EXPECT_EQ(Idler.GetNeedsUpdateProvinces(), Case.Provinces);
        Case.Undo();
    }
    // Restores the original city size and clears the queue the restore raised.
    pProvince->SetCitySize(CitySize, false, false);
    Idler.ResetNeedsUpdate();
    EXPECT_EQ(pProvince->GetOwner().GetID(), Owner.GetID());
    EXPECT_EQ(pOwner->GetCapital(), nOldCapital);
}

// A record reads what its province shows when it comes into view and when
// the game queued the province, not every frame.
TEST_F(SampleWorldRecords, ARecordReadsTheGameWhenQueuedOrComingIntoView)
{
    CRZ5GraphicalMap& GraphicalMap = Map();
    SQueuedProvince const Found = FindQueuedProvince(GraphicalMap);
    ASSERT_GT(Found.nID, 0);
    CProvince* const pProvince = CMap::AccessInstance()->GetProvince(Found.nID);
    CProvinceInterface* const pRecord = GraphicalMap.GetProvince(Found.nID);
    CGameIdler& Idler = s_pGame->AccessIdler();
    CGraphicsSet& Set = GraphicalMap.GetObjectSet();
    // Frame runs one update of the record; Drawn hands the idler's bits and provinces to the map
    // and then clears them, as the screen's draw does.
    auto const Frame = [&] { pRecord->Update(*m_pGraphics, Set, GraphicalMap, false, 0, nullptr); };
    auto const Drawn = [&] {
        GraphicalMap.UpdateMap(Idler.NeedsUpdate(), Idler.GetNeedsUpdateProvinces());
        Idler.ResetNeedsUpdate();
    };
    pRecord->GetCollisionObject()->SetInFrustum(true);
    Frame();
    // GetSettledReads counts how often the record has read the game.
    EXPECT_EQ(pRecord->GetSettledReads(), 1) << "a new record reads once";
    Frame();
    Frame();
    EXPECT_EQ(pRecord->GetSettledReads(), 1) << "no change, no read";
    int32_t const nBefore = pRecord->GetShowing().nManufactory;

    Idler.ResetNeedsUpdate();
    // The change queues the province in the idler, but the map has not been told yet, so the next
    // frame reads nothing new.
    pProvince->AddBuilding(Found.pShown, false);
    Frame();
    EXPECT_EQ(pRecord->GetShowing().nManufactory, nBefore) << "not queued to the map yet";
    // Passing the queue to the map marks the record stale, and the next frame in view reads it
    // again.
    Drawn();
    EXPECT_TRUE(pRecord->IsStale());
    Frame();
    EXPECT_EQ(pRecord->GetSettledReads(), 2);
    EXPECT_EQ(pRecord->GetShowing().ManufactoryName, Found.pShown->GetKey());
    pProvince->RemoveBuilding(Found.pShown, false);
    Drawn();
    Frame();
    EXPECT_EQ(pRecord->GetShowing().nManufactory, nBefore);

    // Out of view and back reads again; bits that change nothing shown do not.
    int32_t const nReads = pRecord->GetSettledReads();
    // Leaving the view and coming back counts as coming into view, so one more read follows.
    pRecord->GetCollisionObject()->SetInFrustum(false);
    Frame();
    pRecord->GetCollisionObject()->SetInFrustum(true);
    Frame();
    EXPECT_EQ(pRecord->GetSettledReads(), nReads + 1);
    // A winter update for this province does not mark the record stale.
    GraphicalMap.UpdateMap(MAP_UPDATE_WINTER, std::deque<int>{Found.nID});
    EXPECT_FALSE(pRecord->IsStale());
    Idler.ResetNeedsUpdate();
}

TEST_F(SampleWorldRecords, TheWholeMapOrAFullQueueMarksEveryRecord)
{
    CRZ5GraphicalMap& GraphicalMap = Map();
    // Only records with an ID above 0 are counted.
    auto const& Records = GraphicalMap.GetProvinceManager().GetProvinces();
    int32_t nRecords = 0;
    for (auto const& pRecord : Records)
    {
        nRecords += pRecord != nullptr && pRecord->GetProvinceID() > 0 ? 1 : 0;
    }
    ASSERT_GT(nRecords, MAX_REFRESHED_PROVINCES / 10);
    std::deque<int> Many;
    // Many holds MAX_REFRESHED_PROVINCES + 1 entries, all province 1, one more than are refreshed
    // one by one.
    for (int32_t i = 0; i <= MAX_REFRESHED_PROVINCES; ++i)
    {
        Many.push_back(1);
    }
    struct SCase
    {
        char const* pLabel;
        uint32_t nFlags;
        std::deque<int> Provinces;
        int32_t nMarked;
    };
    // A -1 anywhere, an empty queue or an over-long queue marks every record; IDs 0, negative or
    // too large are passed over; fog, discovery and winter bits mark none.
    std::vector<SCase> const Cases = {
        {"whole map", MAP_UPDATE_PROVINCE, {-1}, nRecords},
        {"-1 later in the list", MAP_UPDATE_OWNER, {1, 2, -1}, nRecords},
        {"empty queue", MAP_UPDATE_PROVINCE, {}, nRecords},
        {"more than refreshed one by one", MAP_UPDATE_PROVINCE, Many, nRecords},
        {"two provinces", MAP_UPDATE_OWNER, {1, 2}, 2},
        {"ids out of range passed over", MAP_UPDATE_PROVINCE, {0, -7, 1, 1 << 20}, 1},
        {"bits without a record change", MAP_UPDATE_FOG | MAP_UPDATE_DISCOVERY | MAP_UPDATE_WINTER, {-1}, 0},
    };
    for (SCase const& Case : Cases)
    {
        // The return value is the number of records marked.
        EXPECT_EQ(MarkStaleRecords(Records, Case.nFlags, Case.Provinces), Case.nMarked) << Case.pLabel;
    }
}
