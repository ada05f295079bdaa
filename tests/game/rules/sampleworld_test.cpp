// The sample world's rule files load in the game's order without a logged problem, and hold what the world
// describes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/text/textdatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/rulesdigest.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "port/platform/files.h"
#include "rulesfixture.h"

namespace
{
// Builds a map of 88 provinces and loads every sample rule file before each test, so each test
// starts from the fully loaded world.
class sample_rules : public rulestest::rules_test
{
protected:
    // Ids run from 0 to 87; the native test looks up templates 47, 48, 51 and 69 by these ids.
    static constexpr int32_t NO_OF_PROVINCES = 88;

    void SetUp() override
    {
        rules_test::SetUp();
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        CMap::UninitialiseInstance();
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            // The fixture keeps ownership of the templates while the provinces get raw pointers;
            // TearDown clears the map before the member vector is destroyed.
            m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, 0u, id < 70));
            CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(id, m_Templates.back().get()));
        }
        // The load comes after the map exists, and the native test later checks the types held by
        // these templates.
        LoadAll();
    }
    void TearDown() override
    {
        CMap::UninitialiseInstance();
        // These three databases are not dropped by the shared fixture's TearDown, so they are
        // dropped here before it runs.
        CTechnologyDataBase::UninitialiseInstance();
        CStaticModifierDataBase::UninitialiseInstance();
        CTriggeredModifierDataBase::UninitialiseInstance();
        rules_test::TearDown();
        // Clears the text database instance at the end of every test.
        CTextDatabase::SetInstance(nullptr);
    }

    template<class TDataBase>
    void LoadFile(char const* path)
    {
        // Reads a real file through a lexer, by a path under the data folder set in SetUp.
        CReader reader(new CTextLexer(CString(path)), CString("UNNAMED_SESSION"));
        TDataBase::AccessInstance()->InitFromFile(&reader);
        // Reader errors from every file are gathered into one string, which the first test
        // requires to be empty.
        m_ReaderErrors += reader.GetErrors().GetString();
    }

    // In the order the application loads them.
    void LoadAll()
    {
        LoadFile<CPolicyDataBase>("common\\policies.txt");
        LoadFile<CCultureDataBase>("common\\cultures.txt");
        LoadFile<CReligionDataBase>("common\\religion.txt");
        LoadFile<CBuildingDataBase>("common\\buildings.txt");
        LoadFile<CTradeGoodsDataBase>("common\\tradegoods.txt");
        LoadFile<CGovernmentDataBase>("common\\governments.txt");
        LoadFile<CIdeaDataBase>("common\\ideas.txt");
        LoadFile<CAdvisorTypeDataBase>("common\\advisortypes.txt");
        LoadFile<CNativeTypeDataBase>("common\\natives.txt");
        // The spy actions' effects name static modifiers.
        LoadFile<CStaticModifierDataBase>("common\\static_modifiers.txt");
        LoadFile<CSpyActionDataBase>("common\\spies.txt");
    }

    std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
    std::string m_ReaderErrors;
};
} // namespace

TEST_F(sample_rules, EveryFileLoadsWithoutAProblem)
{
    EXPECT_EQ("", m_ReaderErrors);
    for (std::string const& problem : rulestest::Problems(m_Log))
    {
        ADD_FAILURE() << problem;
    }
    // Counts of the sample world's records as each database reports them.
    EXPECT_EQ(6, CPolicyDataBase::GetInstance()->GetNumberOfPolicies());
    EXPECT_EQ(6u, CCultureDataBase::GetInstance()->GetGroups().size());
    EXPECT_EQ(8, CReligionDataBase::GetInstance()->GetNumberOfReligions());
    EXPECT_EQ(4u, CReligionDataBase::GetInstance()->GetGroups().size());
    EXPECT_EQ(17, CBuildingDataBase::GetInstance()->GetNumberOfBuildings());
    EXPECT_EQ(16, CTradeGoodsDataBase::GetInstance()->GetNumberOfTradeGoods());
    EXPECT_EQ(6, CGovernmentDataBase::GetInstance()->GetNumberOfGovernments());
    EXPECT_EQ(12, CIdeaDataBase::GetInstance()->GetNumberOfIdeas());
    EXPECT_EQ(11, CAdvisorTypeDataBase::GetInstance()->GetNumberOfEntries());
    EXPECT_EQ(4u, CNativeTypeDataBase::GetInstance()->GetNativeTypes().size());
    EXPECT_EQ(5u, CSpyActionDataBase::GetInstance()->GetSpyActions().size());
}

TEST_F(sample_rules, EveryCultureOfTheWorldHasItsGroup)
{
    int32_t cultures = 0;
    for (CCultureGroup const* pGroup : CCultureDataBase::GetInstance()->GetGroups())
    {
        // Groups with index 0 are left out, so the 18 cultures come only from groups with a
        // positive index.
        cultures += pGroup->GetIndex() > 0 ? pGroup->GetCultures().GetCount() : 0;
    }
    EXPECT_EQ(18, cultures);
    // The culture "ashmar" must point back to the group "qesharan".
    EXPECT_EQ(CCultureDataBase::GetInstance()->GetCultureGroup("qesharan"),
              CCultureDataBase::GetInstance()->GetCulture("ashmar")->GetGroup());
}

TEST_F(sample_rules, TheNamesTheCodeFixesExist)
{
    CReligionDataBase const& religions = *CReligionDataBase::GetInstance();
    CReligion const* const pCatholic = religions.GetReligion(CString("catholic"));
    ASSERT_NE(nullptr, pCatholic);
    EXPECT_TRUE(pCatholic->CanPlayWithPapacy());
    EXPECT_EQ(religions.GetGroup("christian"), pCatholic->GetGroup());
    EXPECT_FALSE(religions.GetReligion(CString("kindled"))->IsEnabled()) << "held back until 1520";
    EXPECT_TRUE(religions.GetReligion(CString("skyward"))->CanBeAnnexed());
    CBuildingDataBase const& buildings = *CBuildingDataBase::GetInstance();
    char const* const fixed[] = {"refinery", "fort1", "shipyard", "university", "temple"};
    for (char const* pName : fixed)
    {
        EXPECT_NE(nullptr, buildings.GetBuilding(CString(pName))) << pName;
    }
    // Ordinary buildings, then the manufactories from refinery, then the forts from fort1.
    int32_t const refinery = buildings.GetBuilding(CString("refinery"))->GetIndex();
    int32_t const fort1 = buildings.GetBuilding(CString("fort1"))->GetIndex();
    for (int32_t index = 1; index < buildings.GetNumberOfBuildings(); ++index)
    {
        CBuilding const& building = *buildings.GetBuilding(index);
        EXPECT_EQ(index >= refinery && index < fort1, building.IsManufactory()) << building.GetKey().GetString();
        EXPECT_EQ(index >= fort1, building.IsFort()) << building.GetKey().GetString();
    }
    EXPECT_TRUE(buildings.GetBuilding(CString("university"))->IsOnlyInCapital());
    // The wool trade goods count as a bonus for the textile building.
    EXPECT_TRUE(buildings.GetBuilding(CString("textile"))->IsBonus(
        CTradeGoodsDataBase::GetInstance()->GetTradeGoods(CString("wool"))));
}

TEST_F(sample_rules, GovernmentsConvertAndLimitAsTheWorldSays)
{
    CGovernmentDataBase const& governments = *CGovernmentDataBase::GetInstance();
    CGovernment const* const pMonarchy = governments.GetGovernment(CString("crown_monarchy"));
    CGovernment const* const pRepublic = governments.GetGovernment(CString("burgher_republic"));
    CGovernment const* const pAbsolute = governments.GetGovernment(CString("crown_absolute"));
    // Converting from crown_monarchy to burgher_republic carries a cost modifier of 2. The
    // republic may not become crown_absolute and allows no royal marriage.
    EXPECT_EQ(CFixedPoint(2), pMonarchy->GetConversionCostModifier(pRepublic));
    EXPECT_FALSE(pRepublic->IsConversionAllowed(pAbsolute));
    EXPECT_FALSE(pRepublic->AllowRoyalMarriage());
    EXPECT_EQ(CPolicyDataBase::GetInstance()->GetPolicy(CString("crown_estates")), pAbsolute->GetLimitingPolicy());
    // The absolute government's limit comes from crown_estates; applied at -1 it sets the global
    // revolt risk to 2.
    EXPECT_EQ(CFixedPoint(2), pAbsolute->GetLimitApplied(-1).GetValue(MODIFIER_GLOBAL_REVOLT_RISK));
}

TEST_F(sample_rules, TheNativesLiveInIsquen)
{
    CNativeTypeDataBase const& natives = *CNativeTypeDataBase::GetInstance();
    // Templates 48 and 69 carry named native types, while 47 and 51 carry a type that exists but
    // is not valid. In all, 18 provinces are spread over the native types.
    EXPECT_EQ(natives.GetNativeType(CString("tundra_clans")), m_Templates[48]->GetNativeType());
    EXPECT_EQ(natives.GetNativeType(CString("canopy_tribes")), m_Templates[69]->GetNativeType());
    EXPECT_FALSE(m_Templates[47]->GetNativeType()->IsValid());
    EXPECT_FALSE(m_Templates[51]->GetNativeType()->IsValid());
    int32_t provinces = 0;
    for (CNativeType const* pType : natives.GetNativeTypes())
    {
        provinces += pType->GetProvinces().GetCount();
    }
    EXPECT_EQ(18, provinces);
}

TEST_F(sample_rules, EverySpyActionHasItsScriptBlocks)
{
    for (CSpyAction const* pAction : CSpyActionDataBase::GetInstance()->GetSpyActions())
    {
        // Each action needs an effect block, a HasAIWillDo block and a positive base cost.
        EXPECT_TRUE(pAction->HasEffect()) << pAction->GetKey().GetString();
        EXPECT_TRUE(pAction->HasAIWillDo()) << pAction->GetKey().GetString();
        EXPECT_GT(pAction->GetBaseCost(), 0) << pAction->GetKey().GetString();
    }
    // burn_shipyard is limited to port provinces.
    EXPECT_TRUE(CSpyActionDataBase::GetInstance()->GetSpyAction(CString("burn_shipyard"))->IsOnlyInPort());
}

TEST_F(sample_rules, TheDigestCoversTheRuleFiles)
{
    // The digest of the loaded world is taken twice to show that it is stable without a reload.
    uint64_t const loaded = rules::HashDatabases(0);
    EXPECT_EQ(loaded, rules::HashDatabases(0));
    struct SChange
    {
        char const* m_pWhat;
        void (*m_pLoad)();
    };
    // Each change replaces one database with a small text and must move the digest away from the
    // loaded value.
    SChange const changes[] = {
        {"a policy value",
         [] {
             // The governments point into the policies: they are read again after them.
             rulestest::Load<CPolicyDataBase>("crown_estates = { left_specific = { global_revolt_risk = -0.5 } }");
             // Load would drop the instance itself; here that is done by hand because the file is
             // read through a lexer, and the new governments then refer to the changed policies.
             CGovernmentDataBase::UninitialiseInstance();
             CReader reader(new CTextLexer(CString("common\\governments.txt")), CString("UNNAMED_SESSION"));
             CGovernmentDataBase::AccessInstance()->InitFromFile(&reader);
         }},
        {"a government", [] { rulestest::Load<CGovernmentDataBase>("crown_monarchy = { adm_efficiency = 8 }"); }},
        {"a culture", [] { rulestest::Load<CCultureDataBase>("vestric = { serranese }"); }},
        {"a religion flag", [] { rulestest::Load<CReligionDataBase>("christian = { catholic = { } }"); }},
        {"a spy action cost", [] { rulestest::Load<CSpyActionDataBase>("sow_unrest = { cost = 41 }"); }},
        {"an advisor type", [] { rulestest::Load<CAdvisorTypeDataBase>("coin_warden = { inflation_reduction = 0.03 }"); }},
    };
    for (SChange const& change : changes)
    {
        // Restarts the fixture by hand so that each change starts from a fresh load of every
        // sample file; the ASSERT checks that the reload reproduces the digest.
        TearDown();
        SetUp();
        ASSERT_EQ(loaded, rules::HashDatabases(0));
        change.m_pLoad();
        EXPECT_NE(loaded, rules::HashDatabases(0)) << change.m_pWhat;
    }
}
