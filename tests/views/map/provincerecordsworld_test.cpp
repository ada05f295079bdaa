// The province records over the sample world's game: what a record reads of its province, the cities of the owners' cultures from the sample models, and every sample model readable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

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
#include "game/rules/graphicalculturetype.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/models/vqxareader.h"
#include "graphics/models/vqxatype.h"
#include "port/platform/files.h"
#include "views/map/graphicalmap.h"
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
        delete s_pGame;
        s_pGame = nullptr;
        samplegame::UnloadWorldAndMap();
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        m_pGraphics = std::make_unique<CRZ5Graphics>(nullptr, nullptr, m_Settings);
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4);
    }
    void TearDown() override
    {
        m_pMap.reset();
        m_pGraphics.reset();
    }
    CRZ5GraphicalMap& Map()
    {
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
    GraphicalMap.InitialiseFlags();
    CMap* const pMap = CMap::AccessInstance();
    int32_t nCities = 0;
    int32_t nCapitals = 0;
    for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces(); ++i)
    {
        CProvince const* const pProvince = pMap->GetProvince(i);
        CProvinceInterface const* const pRecord = GraphicalMap.GetProvince(i);
        if (pProvince == nullptr || pRecord == nullptr || !pProvince->GetController().IsValid())
        {
            continue;
        }
        CCountry const* const pOwner = CCountryDataBase::GetInstance()->GetCountry(pProvince->GetOwner());
        ASSERT_NE(pOwner, nullptr) << i;
        SProvinceShowing const Showing = CProvinceInterface::ShowingFromGame(*pProvince, 0, nullptr);
        EXPECT_EQ(Showing.CultureName, pOwner->GetGraphicalCulture()->GetKey()) << i;
        EXPECT_EQ(Showing.bCapital, pOwner->GetCapital() == i) << i;
        EXPECT_EQ(Showing.Placement.bHasPort, pProvince->GetTemplate()->HasPort()) << i;
        CString const Expected =
            CProvinceInterface::CityModelName(Showing.CultureName, CProvinceInterface::CitySizeClass(Showing.CitySize),
                                              CProvinceInterface::FortClass(Showing.nFortLevel), Showing.bColony);
        EXPECT_EQ(pRecord->GetCityModelName(), Expected) << i << ": the sample world has every culture's cities";
        ASSERT_NE(pRecord->GetCity(), nullptr) << i;
        ++nCities;
        ASSERT_NE(pRecord->GetCapital(), nullptr) << i;
        EXPECT_EQ(pRecord->GetCapital()->IsActive(), Showing.bCapital) << i;
        nCapitals += Showing.bCapital ? 1 : 0;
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
        auto const* const pType = dynamic_cast<CVqxaType const*>(Entry.m_Value);
        if (pType == nullptr || std::string(pType->GetXFile().GetCharPtr()).find("gfx/mapmodels/") != 0)
        {
            continue;
        }
        CVqxaReader Model;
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
        EXPECT_NE(CGraphicalCultureTypeDataBase::GetInstance()->GetCultureType(CString(pCulture)), nullptr) << pCulture;
    }
}

TEST_F(SampleWorldRecords, TheFramesUpdateReadsTheGameForProvincesInViewAndClearsTheFlagMark)
{
    CRZ5GraphicalMap& GraphicalMap = Map();
    CMap* const pMap = CMap::AccessInstance();
    int32_t nProvince = 0;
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
    pTemplate->SetFlagRefresh(true);
    // Out of view nothing of the game is read: the mark stays, no flag.
    pRecord->GetCollisionObject()->SetInFrustum(false);
    pRecord->Update(*m_pGraphics, GraphicalMap.GetObjectSet(), GraphicalMap, false, 0, nullptr);
    EXPECT_TRUE(pTemplate->NeedsFlagRefresh());
    EXPECT_EQ(pRecord->GetFlagCountry().GetID(), 0);
    // In view the controller's flag, the city at the mark, and the mark taken.
    pRecord->GetCollisionObject()->SetInFrustum(true);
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
    COneTextureRepository() { m_Textures[CString("knight_ske")] = CString("gfx/anims/knight_ske.dds"); }
};
} // namespace

TEST_F(SampleWorldRecords, AFiguresCountryGivesItsShieldTheFlagAndItsModelTheUnitColoursUnlessTextured)
{
    std::filesystem::path const Definitions = support::FreshTestFolder() / "knight.gfx";
    support::WriteWholeFile(Definitions, "objectTypes = { animatedType = { name = \"knight_idle\" } "
                                         "animatedType = { name = \"knight_walk\" } animatedType = { name = \"knight_fire\" } }");
    ASSERT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString(Definitions.c_str())));
    CSmallAvatarRepository::SetInstance(new COneTextureRepository());
    CCountryTag Tag;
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
        std::unique_ptr<CRZ5SmallAvatar> pPlain(m_pGraphics->CreateRZ5SmallAvatar(CString("knight"), Figures, Shields));
        std::unique_ptr<CRZ5SmallAvatar> pTextured(m_pGraphics->CreateRZ5SmallAvatar(CString("knight"), Figures, Shields));
        EXPECT_FALSE(pPlain->SetTexture(CString("knight_nobody")));
        EXPECT_FALSE(pPlain->HasCountryTexture());
        EXPECT_TRUE(pTextured->SetTexture(CString("knight_ske")));
        EXPECT_TRUE(pTextured->HasCountryTexture());
        pPlain->SetCountryTag(&Tag);
        pTextured->SetCountryTag(&Tag);
        for (CRZ5SmallAvatar* pFigure : {pPlain.get(), pTextured.get()})
        {
            EXPECT_EQ(pFigure->GetCountryTag(), &Tag);
            EXPECT_EQ(pFigure->GetShield()->GetCountryTag().GetID(), Tag.GetID());
            EXPECT_STREQ(pFigure->GetShield()->GetCountryTag().GetTag(), Tag.GetTag());
            for (C3dVisibleObject* pObject : {pFigure->GetIdle(), pFigure->GetWalk(), pFigure->GetFire()})
            {
                auto* const pModel = dynamic_cast<CVqxaObject*>(pObject);
                ASSERT_NE(pModel, nullptr);
                EXPECT_EQ(pModel->IsColourMode(), pFigure == pPlain.get());
            }
        }
    }
    CSmallAvatarRepository::UninitialiseInstance();
    Figures.DeleteAndRemoveAll();
    Shields.DeleteAndRemoveAll();
}
