// Buildings: the flags, the cross references, forts, manufactories with their bonus goods and descriptions.
#include <gtest/gtest.h>

#include <string>

#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/tradegoods.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/world/defines.h"
#include "rulesfixture.h"

namespace
{
// Resets the CDefines singleton before the base tear-down, so each test starts without one.
class buildings : public rulestest::rules_test
{
protected:
    void TearDown() override
    {
        CDefines::UninitialiseInstance();
        rules_test::TearDown();
    }
};

// After the null building at index 0, these seven take indices 1 to 7 in file order. selfish names
// itself and unknown names to show the filtering. yard's "capital = sure" is not yes, so that flag
// stays off. works lists one unknown good. weak_fort and fort sit on either side of the fort
// threshold.
char const BUILDINGS[] = R"(
temple = { cost = 40 time = 6 local_revolt_risk = -1 }
selfish = { prerequisites = { selfish temple nowhere } not_if_x_exists = { ghost temple } }
yard = { port = yes capital = sure confirm = yes }
works = { onmap = yes manufactory = { sugar spice pepper unknown } }
plain_works = { onmap = yes }
weak_fort = { fort_level = 0.02 }
fort = { fort_level = 0.021 }
)";

// These are read after the buildings in the bonus-goods tests. Bonus goods are tied to buildings
// only once these are read.
char const GOODS[] = "sugar = { } spice = { } pepper = { }";
} // namespace

TEST_F(buildings, FlagsCostsAndTimes)
{
    CBuildingDataBase& database = rulestest::Load<CBuildingDataBase>(BUILDINGS);
    ASSERT_EQ(8, database.GetNumberOfBuildings());
    CBuilding const& temple = *database.GetBuilding(CString("temple"));
    CBuilding const& yard = *database.GetBuilding(CString("yard"));
    EXPECT_EQ(1, temple.GetIndex());
    EXPECT_EQ(CFixedPoint(40), temple.GetBaseCost());
    EXPECT_EQ(6, temple.GetBaseTimeInMonths());
    EXPECT_EQ(CFixedPoint(-1), temple.GetValue(MODIFIER_LOCAL_REVOLT_RISK));
    EXPECT_TRUE(yard.IsOnlyInPort());
    // capital = sure is read as false, because only yes sets the flag.
    EXPECT_FALSE(yard.IsOnlyInCapital()) << "only yes sets the flag";
    EXPECT_TRUE(yard.Confirm());
    EXPECT_FALSE(temple.Confirm());
    EXPECT_FALSE(temple.IsManufactory());
    EXPECT_TRUE(database.GetBuilding(CString("works"))->IsManufactory());
    EXPECT_TRUE(database.GetBuilding(CString("works"))->ShowOnMap());
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(8u, lines.size());
    // Each building writes one setup line, starting with the null building as #0. Eight buildings
    // give eight lines.
    EXPECT_EQ("Building #0 tag = nobuilding name = nobuilding", lines[0]);
    EXPECT_EQ("Building #7 tag = fort name = fort", lines[7]);
}

TEST_F(buildings, CrossReferencesDropUnknownNamesAndTheBuildingItself)
{
    CBuildingDataBase& database = rulestest::Load<CBuildingDataBase>(BUILDINGS);
    CBuilding const& selfish = *database.GetBuilding(CString("selfish"));
    CBuilding const* const pTemple = database.GetBuilding(CString("temple"));
    // Of "selfish temple nowhere", only temple is kept: the building itself and the unknown name
    // are dropped. Of the blockers "ghost temple", likewise only temple is kept.
    ASSERT_EQ(1, selfish.GetPreRequisites().GetCount());
    EXPECT_EQ(pTemple, *selfish.GetPreRequisites().begin());
    ASSERT_EQ(1, selfish.GetBlockers().GetCount());
    EXPECT_EQ(pTemple, *selfish.GetBlockers().begin());
    // A building whose only prerequisite is itself ends up with an empty list.
    CBuildingDataBase& alone = rulestest::Load<CBuildingDataBase>("me = { prerequisites = { me } }");
    EXPECT_EQ(0, alone.GetBuilding(CString("me"))->GetPreRequisites().GetCount());
}

TEST_F(buildings, AFortNeedsMoreThanTwoThousandthsOfAFortLevel)
{
    // A fort_level of 0.02 is not enough for a fort and 0.021 is. A building with no fort_level is
    // not a fort.
    CBuildingDataBase& database = rulestest::Load<CBuildingDataBase>(BUILDINGS);
    EXPECT_FALSE(database.GetBuilding(CString("weak_fort"))->IsFort());
    EXPECT_TRUE(database.GetBuilding(CString("fort"))->IsFort());
    EXPECT_FALSE(database.GetBuilding(CString("temple"))->IsFort());
}

TEST_F(buildings, TheNullBuilding)
{
    CBuildingDataBase& database = rulestest::Load<CBuildingDataBase>(BUILDINGS);
    EXPECT_EQ(CNullBuilding::GetNullBuilding(), database.GetBuilding(CString("nobuilding")));
    EXPECT_EQ(CNullBuilding::GetNullBuilding(), database.GetBuilding(0));
    EXPECT_FALSE(database.GetBuilding(0)->IsValid());
    // Index 8 is one past the last building and gives nullptr, as does a name in the wrong case.
    EXPECT_EQ(nullptr, database.GetBuilding(8));
    EXPECT_EQ(nullptr, database.GetBuilding(CString("Temple")));
}

TEST_F(buildings, BonusGoodsComeWithTheTradeGoods)
{
    CBuildingDataBase& database = rulestest::Load<CBuildingDataBase>(BUILDINGS);
    CBuilding const& works = *database.GetBuilding(CString("works"));
    // Before the goods database is loaded, works has no bonus goods. Afterwards it has sugar,
    // spice and pepper (3); the unknown name is dropped.
    EXPECT_EQ(0, works.GetBonusGoods().GetCount()) << "not before the goods are read";
    CTradeGoodsDataBase& goods = rulestest::Load<CTradeGoodsDataBase>(GOODS);
    ASSERT_EQ(3, works.GetBonusGoods().GetCount());
    EXPECT_TRUE(works.IsBonus(goods.GetTradeGoods(CString("spice"))));
    EXPECT_FALSE(works.IsBonus(goods.GetTradeGoods(CString("nogoods"))));
    // A goods name not in the database, and nullptr, are never bonus goods.
    EXPECT_FALSE(works.IsBonus(nullptr));
    EXPECT_EQ(0, database.GetBuilding(CString("plain_works"))->GetBonusGoods().GetCount());
}

TEST_F(buildings, ManufactoryDescriptions)
{
    // Adds one and two, which are manufactories with one and with two goods, so the goods list is
    // shown at lengths 1, 2 and 3.
    CBuildingDataBase& database = rulestest::Load<CBuildingDataBase>(
        BUILDINGS + std::string("one = { onmap = yes manufactory = { sugar } } two = { onmap = yes manufactory = { sugar spice } }"));
    rulestest::Load<CTradeGoodsDataBase>(GOODS);
    // Installs a text database holding only the three formats the manufactory line uses. It is
    // removed again at the end of the test.
    CTextDatabase::SetInstance(new CTextDatabase());
    CTextDatabase::AccessInstance()->AccessFormat("MANU_INCOME_D").AddAlternative("earns $VALUE$ ($GOODS$)", STextFormatCondition());
    CTextDatabase::AccessInstance()->AccessFormat("MANU_INCOME").AddAlternative("earns $VALUE$", STextFormatCondition());
    CTextDatabase::AccessInstance()->AccessFormat("OR").AddAlternative("or", STextFormatCondition());
    struct SCase
    {
        char const* m_pBuilding;
        std::string m_First;
    };
    // plain_works has no goods and gets the MANU_INCOME form. The others get MANU_INCOME_D, whose
    // goods list joins all but the last name with ", " and puts the OR text before the last.
    // temple is not a manufactory and gets no income line.
    SCase const cases[] = {
        {"plain_works", "earns 6\n"},
        {"one", "earns 6 (\xA7Ysugar\xA7W)\n"},
        {"two", "earns 6 (\xA7Ysugar\xA7W or \xA7Yspice\xA7W)\n"},
        {"works", "earns 6 (\xA7Ysugar\xA7W, \xA7Yspice\xA7W or \xA7Ypepper\xA7W)\n"},
        {"temple", ""},
    };
    for (SCase const& entry : cases)
    {
        CBuilding const& building = *database.GetBuilding(CString(entry.m_pBuilding));
        // Calling CModifier::GetFullDescription directly gives the base text without the
        // override's prefix. The difference between the two calls is exactly the expected first
        // line.
        EXPECT_EQ(entry.m_First + building.CModifier::GetFullDescription().GetString(),
                  building.GetFullDescription().GetString())
            << entry.m_pBuilding;
    }
    CTextDatabase::SetInstance(nullptr);
}

TEST_F(buildings, TheWorthForComputerOpponentsIsKeptPerBuilding)
{
    CBuildingDataBase& database = rulestest::Load<CBuildingDataBase>(BUILDINGS);
    // One province serves as the setting in which each building's worth is weighed.
    CProvinceTemplate provinceTemplate(3, 0u, true);
    CProvince const capital(3, &provinceTemplate);
    for (CBuilding* pBuilding : database.GetBuildings())
    {
        // CalculateAIQuality stores the worth, so GetAIQuality returns what GetQualityFor computes
        // for the same province.
        pBuilding->CalculateAIQuality(capital);
        EXPECT_EQ(pBuilding->GetQualityFor(capital).Get(), pBuilding->GetAIQuality()) << pBuilding->GetKey().GetString();
    }
    EXPECT_NE(0.0f, database.GetBuilding(CString("temple"))->GetAIQuality()) << "a building with values has a worth";
}
