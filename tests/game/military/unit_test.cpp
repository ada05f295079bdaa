// Armies and fleets: sub-units and their totals, locations, boarding and the units' save form.
#include <gtest/gtest.h>

#include <memory>

#include "engine/data/id.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "support/memoryio.h"

namespace
{
// Three definitions, one per category used, and two provinces, numbered 4 and 5, with nothing else
// attached.
class units_in_provinces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CReferenceObject::TotalInit(0, 1);
        m_Infantry.SetType(SUBUNIT_INFANTRY);
        m_Cavalry.SetType(SUBUNIT_CAVALRY);
        m_Carrack.SetType(SUBUNIT_BIG_SHIP);
    }
    void TearDown() override { CReferenceObject::TotalCleanup(); }

    // The regiment is made on the heap; the tests hand it to an army or delete it themselves once
    // it has been removed.
    CSubUnit* Regiment(CSubUnitDefinition const& definition, float strength)
    {
        auto* const pRegiment = new CRegiment();
        pRegiment->SetDefinition(&definition);
        pRegiment->SetStrength(CFixedPoint(strength));
        return pRegiment;
    }

    CSubUnitDefinition m_Infantry{ CString("infantry_a"), 0 };
    CSubUnitDefinition m_Cavalry{ CString("cavalry_a"), 1 };
    CSubUnitDefinition m_Carrack{ CString("carrack"), 2 };
    CProvince m_Land{ 4, nullptr };
    CProvince m_Coast{ 5, nullptr };
};
} // namespace

TEST_F(units_in_provinces, TotalsAddTheStrengthOfEachTypeOfSubUnit)
{
    CArmy army;
    army.AddSubUnit(Regiment(m_Infantry, 1.0f));
    army.AddSubUnit(Regiment(m_Infantry, 0.5f));
    army.AddSubUnit(Regiment(m_Cavalry, 0.25f));
    // Traced: infantry 1.0 + 0.5 = 1.5, cavalry 0.25, total 1.75.
    EXPECT_EQ(CFixedPoint(1.5f), army.GetTotal(SUBUNIT_INFANTRY));
    EXPECT_EQ(CFixedPoint(0.25f), army.GetTotal(SUBUNIT_CAVALRY));
    EXPECT_EQ(CFixedPoint(), army.GetTotal(SUBUNIT_ARTILLERY));
    EXPECT_EQ(CFixedPoint(1.75f), army.GetTotalStrength());
    CUnitList list;
    list.Append(&army);
    list.Append(&army);
    // The same army appended twice is counted twice: 1.5 + 1.5 = 3.
    EXPECT_EQ(CFixedPoint(3), list.GetTotal(SUBUNIT_INFANTRY));
}

TEST_F(units_in_provinces, SubUnitsFollowTheirUnitsOwner)
{
    CArmy army;
    CSubUnit* const pRegiment = Regiment(m_Infantry, 1.0f);
    army.AddSubUnit(pRegiment);
    // The country is set after the regiment was added and still reaches it through its unit.
    army.SetCountry(CCountryTag("SRN", 2));
    EXPECT_EQ(&army, pRegiment->GetUnit());
    EXPECT_STREQ("SRN", pRegiment->GetCountry().GetTag());
    army.RemoveSubUnit(pRegiment);
    // Removing the regiment clears its back-pointer, and the caller owns it again.
    EXPECT_EQ(nullptr, pRegiment->GetUnit());
    EXPECT_EQ(0, army.GetNumSubUnits());
    delete pRegiment;
}

TEST_F(units_in_provinces, AUnitStandsInExactlyOneProvinceAndLeavesItWhenDestroyed)
{
    {
        CArmy army;
        army.SetLocation(&m_Land);
        // Setting the same province twice keeps one entry in its unit list.
        army.SetLocation(&m_Land);
        EXPECT_EQ(1, m_Land.GetUnits().GetCount());
        army.SetLocation(&m_Coast);
        EXPECT_TRUE(m_Land.GetUnits().IsEmpty());
        EXPECT_EQ(1, m_Coast.GetUnits().GetCount());
    }
    // Leaving scope destroys the army, which takes it out of its last province.
    EXPECT_TRUE(m_Coast.GetUnits().IsEmpty());
}

TEST_F(units_in_provinces, AnArmyBoardsOneFleetAtATime)
{
    CNavy first;
    CNavy second;
    first.SetLocation(&m_Coast);
    second.SetLocation(&m_Land);
    CArmy army;
    first.Load(&army);
    EXPECT_EQ(&first, army.GetLoadedOn());
    // Loading puts the army in the fleet's province.
    EXPECT_EQ(&m_Coast, army.GetLocation());
    second.Load(&army);
    // Loading onto a second fleet takes the army off the first.
    EXPECT_TRUE(first.GetUnitsOnBoard().IsEmpty());
    EXPECT_EQ(1, second.GetUnitsOnBoard().GetCount());
    second.Unload(&army);
    EXPECT_FALSE(army.IsLoaded());
}

TEST_F(units_in_provinces, NegativeMoraleIsStoredAsZero)
{
    CRegiment regiment;
    regiment.SetMorale(CFixedPoint(-2));
    // Negative morale is stored as zero.
    EXPECT_EQ(CFixedPoint(), regiment.GetMorale());
    regiment.SetDefinition(nullptr);
    // A null definition is read back as an invalid definition rather than nullptr.
    EXPECT_FALSE(regiment.GetDefinition()->IsValid());
}

TEST_F(units_in_provinces, AnArmyWritesItsKeysThenOneBlockPerRegiment)
{
    CArmy army;
    army.Create(CID(40, 7), CString());
    army.SetName(CString("Natives"));
    army.SetLocation(&m_Land);
    army.AddSubUnit(Regiment(m_Infantry, 1.0f));
    support::COutput output(false);
    output->WriteTopLevelList(army);
    std::string const text = output.Bytes();
    size_t const name = text.find("name=\"Natives\"");
    size_t const location = text.find("location=4");
    // In the saved text the name comes before the location, the location before the regiment's
    // block, and that block before the target.
    size_t const regiment = text.find("regiment=");
    size_t const target = text.find("target=0");
    ASSERT_NE(std::string::npos, name) << text;
    ASSERT_NE(std::string::npos, location) << text;
    ASSERT_NE(std::string::npos, regiment) << text;
    ASSERT_NE(std::string::npos, target) << text;
    EXPECT_LT(name, location);
    EXPECT_LT(location, regiment);
    EXPECT_LT(regiment, target);
    // The id's type, 40, is written too.
    EXPECT_NE(std::string::npos, text.find("idtype=40")) << text;
}

TEST(sub_unit_visual_strength, MenOfAnyValueAreWrittenPlainWithACommaOrInThousands)
{
    struct SCase
    {
        int32_t m_nThousandths;
        char const* m_pText;
    };
    // Values are thousandths: below 1000 plain, 1000 to 99999 with a comma, from 100000 in
    // thousands with the rest dropped (250400 gives 250K), and a negative value plain.
    SCase const cases[] = {
        { 0, "0" },          { 750, "750" },          { 999, "999" },         { 1000, "1,000" },
        { 1005, "1,005" },   { 1050, "1,050" },       { 12045, "12,045" },    { 99999, "99,999" },
        { 100000, "100K" },  { 250400, "250K" },      { 2000000, "2000K" },   { -500, "-500" },
    };
    for (SCase const& test : cases)
    {
        CFixedPoint value;
        value.SetUnderlyingValue(test.m_nThousandths);
        EXPECT_STREQ(CRegiment::GetVisualStrength(value).GetCharPtr(), test.m_pText) << test.m_nThousandths;
    }
}

TEST_F(units_in_provinces, ARegimentShowsItsMenAndAShipItsPercentage)
{
    std::unique_ptr<CSubUnit> const pRegiment(Regiment(m_Infantry, 0.75f));
    // A regiment at strength 0.75 shows 750 men.
    EXPECT_STREQ(pRegiment->GetVisualStrength().GetCharPtr(), "750");
    pRegiment->SetStrength(CFixedPoint(1));
    EXPECT_STREQ(pRegiment->GetVisualStrength().GetCharPtr(), "1,000");

    CShip ship;
    ship.SetDefinition(&m_Carrack);
    ship.SetStrength(CFixedPoint(0.75f));
    // The ship is shown through a base reference, so the ship's own form applies: strength 0.75
    // reads 75%.
    CSubUnit const& shown = ship;
    EXPECT_STREQ(shown.GetVisualStrength().GetCharPtr(), "75%");
    ship.SetStrength(CFixedPoint(1));
    EXPECT_STREQ(shown.GetVisualStrength().GetCharPtr(), "100%");
    ship.SetStrength(CFixedPoint());
    EXPECT_STREQ(shown.GetVisualStrength().GetCharPtr(), "0%");
}
