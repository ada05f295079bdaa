// What a building costs a country, how long it takes, and where the country may start one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "economyfixture.h"
#include "game/province/construction.h"
#include "game/rules/building.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"

namespace
{
using economytest::economy_world;

// These two static modifiers are appended after the economy world's own through ExtraModifiers:
// -0.1 and +0.25 build cost.
constexpr char BUILDING_MODIFIERS[] = "cheaper_building = { build_cost = -0.1 }\n"
                                      "dearer_building = { build_cost = 0.25 }\n";

// A construction that is not a unit under way: it blocks every other building in its province.
class CCivilWork : public CConstruction
{
public:
    // A default-constructed work names no building. When given one, the country can count that
    // building as under way.
    explicit CCivilWork(CBuilding const* pBuilding = nullptr) : m_pBuilding(pBuilding) {}
    int32_t GetToken() const override { return KEYWORD_BUILDING_CONSTRUCTION; }
    bool OnCreation() override { return true; }
    bool OnFinish() override { return true; }
    CBuilding const* GetBuilding() const override { return m_pBuilding; }
    // A civil work counts as non-military, and that is what makes it block other buildings in its
    // province.
    bool IsMilitary() const override { return false; }
    CToolTip GetTooltip(CProvince* /*pProvince*/) const override { return CToolTip(); }
    void SetCountry(CCountryTag const& /*tag*/) override {}

private:
    CBuilding const* m_pBuilding; // not owned
};

// A unit under way: buildings may still be started beside it.
class CMilitaryWork : public CCivilWork
{
public:
    // Only the military flag changes, so the province lets buildings start beside it.
    bool IsMilitary() const override { return true; }
};

class building_world : public economy_world
{
protected:
    // The economy world's static modifiers with these tests' own after them.
    std::string ExtraModifiers() const override { return BUILDING_MODIFIERS; }

    // EXPECT rather than ASSERT: a missing name fails the test, but null is still returned and
    // passed on to the caller.
    static CBuilding const* Building(char const* name)
    {
        CBuilding const* const pBuilding = CBuildingDataBase::GetInstance()->GetBuilding(CString(name));
        EXPECT_NE(pBuilding, nullptr) << name;
        return pBuilding;
    }
    // Every production level reached, so that every building of the table is available.
    static void LearnAllProduction(CCountry& country)
    {
        CTechnologyTable const* const pTable = CTechnologyDataBase::AccessInstance()->GetTable(CString("production_tech"));
        ASSERT_NE(pTable, nullptr);
        // Sets the last level index, one below the count, then applies every technology so that
        // the availability of buildings follows.
        country.GetTechnologyStatus()->SetLevel(*pTable, pTable->GetNumberOfLevels() - 1);
        country.GetTechnologyStatus()->ApplyAllTechnologies();
    }
    // This city size counts as a city in the permission tests, while 300 makes IsColony true.
    static void City(int32_t id) { Province(id).SetCitySize(CFixedPoint(5000), false, false); }
};

// The bases are 40 for the temple and 100 for the refinery, and null costs nothing. With -0.1 they
// become 36 and 90.
TEST_F(building_world, cost_follows_the_modifier_and_each_manufactory_of_its_kind)
{
    CCountry& serrane = Country("SRN");
    CBuilding const* const pTemple = Building("temple");
    CBuilding const* const pRefinery = Building("refinery");
    ASSERT_TRUE(pRefinery->IsManufactory());
    ASSERT_FALSE(pTemple->IsManufactory());
    EXPECT_EQ(serrane.GetBuildCost(pTemple), CFixedPoint(40));
    EXPECT_EQ(serrane.GetBuildCost(pRefinery), CFixedPoint(100));
    EXPECT_EQ(serrane.GetBuildCost(nullptr), CFixedPoint());

    GiveModifier(serrane, "cheaper_building");
    ASSERT_EQ(ModifierValue(serrane, MODIFIER_BUILD_COST), CFixedPoint(-0.1));
    EXPECT_EQ(serrane.GetBuildCost(pRefinery), CFixedPoint(90)) << "base 100 with -0.1";
    EXPECT_EQ(serrane.GetBuildCost(pTemple), CFixedPoint(36));
}

// Worked cases: 2 built and 1 under way give 100 x 1.6 = 160. With dearer, 125 x 1.6 = 200. With
// cheaper and 5 built, 90 x 2 = 180.
TEST_F(building_world, manufactories_built_and_under_way_raise_the_price)
{
    struct SCase
    {
        int32_t m_nBuilt;
        int32_t m_nUnderway;
        char const* m_pModifier;
        int32_t m_nExpected;
    };
    // cost = base x (1 + modifier), then x ((1 + 0.2 x built) + 0.2 x under way).
    SCase const cases[] = {
        {0, 0, nullptr, 100},
        {2, 1, nullptr, 160},
        {1, 0, nullptr, 120},
        {0, 2, nullptr, 140},
        {2, 1, "dearer_building", 200},
        {5, 0, "cheaper_building", 180},
    };
    CBuilding const* const pRefinery = Building("refinery");
    for (SCase const& test : cases)
    {
        CCountry& serrane = Country("SRN");
        // Clear and CalculateModifier drop the modifier given in the previous case, so each case
        // starts from the base cost.
        serrane.Clear();
        serrane.CalculateModifier();
        if (test.m_pModifier != nullptr)
        {
            GiveModifier(serrane, test.m_pModifier);
        }
        // Provinces 1 to 10 lose their refinery and owner, so both counts start at zero in each
        // case.
        for (int32_t id = 1; id <= 10; ++id)
        {
            Province(id).RemoveBuilding(pRefinery, false);
            Province(id).SetOwner(CCountryTag());
        }
        // The province keeps only a raw pointer to each work. The works must outlive their place
        // in the province.
        std::vector<std::unique_ptr<CCivilWork>> works;
        for (int32_t i = 0; i < test.m_nBuilt + test.m_nUnderway; ++i)
        {
            Own(serrane, 1 + i);
            if (i < test.m_nBuilt)
            {
                Province(1 + i).AddBuilding(pRefinery, false);
            }
            else
            {
                works.push_back(std::make_unique<CCivilWork>(pRefinery));
                Province(1 + i).AddConstruction(works.back().get());
            }
        }
        // The counts are checked only after RefreshKnowledge, which runs after all the provinces
        // have changed.
        serrane.RefreshKnowledge();
        EXPECT_EQ(serrane.GetNumOfBuildings(pRefinery), test.m_nBuilt);
        EXPECT_EQ(serrane.GetNumOfBuildingsUnderConstruction(pRefinery), test.m_nUnderway);
        EXPECT_EQ(serrane.GetBuildCost(pRefinery), CFixedPoint(test.m_nExpected))
            << test.m_nBuilt << " built, " << test.m_nUnderway << " under way";
        // Every work is taken out of every province before the vector destroys it, so no province
        // keeps a dangling pointer into the next case.
        for (auto const& pWork : works)
        {
            for (int32_t id = 1; id <= 10; ++id)
            {
                Province(id).RemoveConstruction(pWork.get());
            }
        }
    }
}

TEST_F(building_world, build_time_is_the_buildings_own)
{
    // The time comes straight from each building, and a null building gives 0 months.
    EXPECT_EQ(Country("SRN").GetBuildTimeInMonth(Building("university")), 18);
    EXPECT_EQ(Country("SRN").GetBuildTimeInMonth(Building("granary")), 4);
    EXPECT_EQ(Country("SRN").GetBuildTimeInMonth(nullptr), 0);
}

TEST_F(building_world, permission_fails_at_the_first_rule_that_does_not_hold)
{
    CCountry& serrane = Country("SRN");
    // Province 1: the capital, inland; 30: a port; 2: an ordinary city.
    for (int32_t id : {1, 2, 30})
    {
        Own(serrane, id);
        City(id);
    }
    Province(30).SetPortFor(1030);
    ASSERT_TRUE(serrane.SetCapital(1, false));
    // The current technology levels are applied. The shipyard stays unavailable until
    // LearnAllProduction raises production to its last level.
    serrane.GetTechnologyStatus()->ApplyAllTechnologies();
    CBuilding const* const pTemple = Building("temple");
    CBuilding const* const pShipyard = Building("shipyard");
    CBuilding const* const pUniversity = Building("university");
    CBuilding const* const pFineArts = Building("fine_arts_academy");

    EXPECT_TRUE(serrane.IsBuildingAllowed(pTemple, &Province(2)))
        << "no prerequisites, no blockers, owned and controlled, first level of production";
    EXPECT_FALSE(serrane.IsBuildingAllowed(pShipyard, &Province(30))) << "not yet available";
    LearnAllProduction(serrane);
    EXPECT_TRUE(serrane.IsBuildingAllowed(pShipyard, &Province(30)));

    // Port only: refused in the capital, which has no port.
    EXPECT_FALSE(serrane.IsBuildingAllowed(pShipyard, &Province(1)));
    // Capital only, and the temple is its prerequisite.
    EXPECT_FALSE(serrane.IsBuildingAllowed(pUniversity, &Province(2))) << "not the capital";
    EXPECT_FALSE(serrane.IsBuildingAllowed(pUniversity, &Province(1))) << "no temple yet";
    Province(1).AddBuilding(pTemple, false);
    EXPECT_TRUE(serrane.IsBuildingAllowed(pUniversity, &Province(1)));
    EXPECT_FALSE(serrane.IsBuildingAllowed(pTemple, &Province(1))) << "already there";

    // A university blocks the fine arts academy.
    EXPECT_TRUE(serrane.IsBuildingAllowed(pFineArts, &Province(1)));
    Province(1).AddBuilding(pUniversity, false);
    EXPECT_FALSE(serrane.IsBuildingAllowed(pFineArts, &Province(1)));

    // A civil construction under way blocks; a military one does not.
    CMilitaryWork recruits;
    // Only a raw pointer to this local is held. Both works are removed below, before they go out
    // of scope.
    Province(2).AddConstruction(&recruits);
    EXPECT_TRUE(serrane.IsBuildingAllowed(pTemple, &Province(2)));
    CCivilWork work;
    Province(2).AddConstruction(&work);
    EXPECT_FALSE(serrane.IsBuildingAllowed(pTemple, &Province(2)));
    Province(2).RemoveConstruction(&work);
    Province(2).RemoveConstruction(&recruits);
    EXPECT_TRUE(serrane.IsBuildingAllowed(pTemple, &Province(2)));

    // Occupied: owner and controller differ.
    Province(2).SetController(Tag("CRV"));
    EXPECT_FALSE(serrane.IsBuildingAllowed(pTemple, &Province(2)));
    Province(2).SetController(Tag("SRN"));

    // A colony is refused whatever else holds.
    Province(2).SetCitySize(CFixedPoint(300), false, false);
    ASSERT_TRUE(Province(2).IsColony());
    EXPECT_FALSE(serrane.IsBuildingAllowed(pTemple, &Province(2)));

    // A null building, a null province, and the null building object are all refused.
    EXPECT_FALSE(serrane.IsBuildingAllowed(nullptr, &Province(1)));
    EXPECT_FALSE(serrane.IsBuildingAllowed(pTemple, nullptr));
    EXPECT_FALSE(serrane.IsBuildingAllowed(CNullBuilding::GetNullBuilding(), &Province(1)));
}

TEST_F(building_world, a_port_only_building_is_refused_in_a_capital_without_port_even_when_all_else_holds)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 3);
    City(3);
    ASSERT_TRUE(serrane.SetCapital(3, false));
    LearnAllProduction(serrane);
    // Every production level is learned and the capital is owned and a city, yet the port-only
    // building is refused. The refinery passing shows the other rules hold.
    EXPECT_FALSE(serrane.IsBuildingAllowed(Building("warf"), &Province(3)));
    EXPECT_TRUE(serrane.IsBuildingAllowed(Building("refinery"), &Province(3)));
}
} // namespace
