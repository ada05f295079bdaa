// Envoys: the pools, the effective distance from the capital, colonists' and missionaries' cost, time and chance,
// where they may go and the reason given when they may not, and what units may do to colonies and natives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economyfixture.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "tests/game/world/sampleworldgame.h"
#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/map/mappixel.h"
#include "game/province/colonyconstruction.h"
#include "game/province/construction.h"
#include "game/province/ownerarea.h"
#include "game/rules/culture.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/war/war.h"
#include "game/world/defines.h"
#include "game/world/human.h"

using economytest::Thousandths;

namespace
{
// Modifiers the envoy tests give to countries (temporary) and provinces (timed).
char const ENVOY_MODIFIERS[] = "merchant_rate = { merchants = 1.2 }\n"
                               "dear_colonists = { colonist_cost = 0.5 }\n"
                               "lucky_settlers = { colonist_placement_chance = 0.7 }\n"
                               "unlucky_settlers = { colonist_placement_chance = -0.5 }\n"
                               "harsh_land = { local_colonist_cost = 1 local_colonist_placement_chance = 0.1 }\n"
                               "cheap_preaching = { missionary_cost = -0.25 missionary_placement_chance = 0.3 }\n"
                               "eager_converts = { local_missionary_cost = 0.5 local_missionary_placement_chance = 0.2 }\n"
                               "zealots = { missionary_placement_chance = 2 }\n";

// Built-in kind indices of the envoy rules.
constexpr ModifierType COLONIST_COST = 24;
// Read from a province's own modifier, not the country's. The cost checks multiply one plus this
// value with one plus the country's COLONIST_COST.
constexpr ModifierType LOCAL_COLONIST_COST = 26;
// Only checked to be zero on Serrana, so the missionary cost examples start from the bare define
// of 100.
constexpr ModifierType MISSIONARY_COST = 28;

// A construction of any kind whose tooltip says what it is.
class CTooltipConstruction : public CConstruction
{
public:
    // The type becomes the token. The military flag decides which of the province's two
    // construction checks counts it. The text becomes the first part of the tooltip.
    CTooltipConstruction(int32_t type, bool military, char const* text)
        : m_nType(type)
        , m_bMilitary(military)
        , m_Text(text)
    {
    }
    // Every use here passes KEYWORD_BUILDING_CONSTRUCTION, so only the military flag tells these
    // constructions apart.
    int32_t GetToken() const override { return m_nType; }
    // Creating and finishing succeed and change nothing, so adding or removing one in a province
    // has no side effect on the world.
    bool OnCreation() override { return true; }
    bool OnFinish() override { return true; }
    // A military construction does not block a colonist; a non-military one does.
    bool IsMilitary() const override { return m_bMilitary; }
    // The tooltip's second part stays empty; only the first is compared.
    CToolTip GetTooltip(CProvince* /*pProvince*/) const override { return CToolTip{CString(m_Text.c_str()), CString()}; }
    // Ignored: these constructions belong to no country.
    void SetCountry(CCountryTag const& /*tag*/) override {}

private:
    int32_t m_nType;
    bool m_bMilitary;
    // Held as a string of its own, so the text does not depend on the pointer passed in.
    std::string m_Text;
};

// A colony under way with a fixed tooltip. When it stands in a province, the colonist reason is
// expected to be this tooltip rather than the generic building text.
class CTestColony : public CColonyConstruction
{
public:
    CToolTip GetTooltip(CProvince* /*pProvince*/) const override
    {
        // Compared word for word with the reason in the colony test.
        return CToolTip{CString("Colonists of Serrana are on their way."), CString()};
    }
    void SetCountry(CCountryTag const& /*tag*/) override {}
};

// Serrana (SRN) is set up as a catholic, serranese, player-run country with 1000 ducats and its
// capital in province 1. Corvalla (CRV) is the foreign neighbour.
class envoys : public economytest::economy_world
{
protected:
    // The economy world's static modifiers with these tests' own after them.
    std::string ExtraModifiers() const override { return ENVOY_MODIFIERS; }

    // Fixed define values and Serrana's faith, culture, treasury and capital are set here. Every
    // test's worked numbers start from them.
    void SetUp() override
    {
        // A fatal failure in the base setup leaves the world half built, so nothing more is done.
        economy_world::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        // The defines of the worked examples, every other economy value as the world has it.
        SetEconomyDefine(CDefines::COLONIST_COST, 50000);
        // All in thousandths. These set a base colonist cost of 50, one cost step per 400 of
        // distance, 0.6 days per distance and a base chance of 0.35. For missionaries they set a
        // cost of 100, a base of 720 days and 2 days per distance.
        SetEconomyDefine(CDefines::COLONIST_COST_DISTANCE, 400000);
        SetEconomyDefine(CDefines::COLONIST_TIME_PER_DISTANCE, 600);
        SetEconomyDefine(CDefines::COLONIST_CHANCE, 350);
        SetEconomyDefine(CDefines::MISSIONARY_COST, 100000);
        SetEconomyDefine(CDefines::MISSIONARY_TIME_BASE, 720000);
        SetEconomyDefine(CDefines::MISSIONARY_TIME_PER_DISTANCE, 2000);
        m_pCatholic = CReligionDataBase::AccessInstance()->GetReligion(CString("catholic"));
        m_pEmbrite = CReligionDataBase::AccessInstance()->GetReligion(CString("embrite"));
        m_pSerranese = CCultureDataBase::AccessInstance()->GetCulture(CString("serranese"));
        m_pCorvallan = CCultureDataBase::AccessInstance()->GetCulture(CString("corvallan"));
        m_pHarnic = CCultureDataBase::AccessInstance()->GetCulture(CString("harnic"));
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs with a
        // missing religion or culture.
        ASSERT_NE(m_pCatholic, nullptr);
        ASSERT_NE(m_pEmbrite, nullptr);
        ASSERT_NE(m_pSerranese, nullptr);
        ASSERT_NE(m_pCorvallan, nullptr);
        ASSERT_NE(m_pHarnic, nullptr);
        CCountry& serrana = Country("SRN");
        serrana.SetReligion(m_pCatholic, false);
        serrana.SetPrimaryCulture(m_pSerranese, false);
        // ChangeTreasury takes a change, not a total: adding 1000 minus the current amount leaves
        // exactly 1000.
        serrana.ChangeTreasury(CFixedPoint(1000) - serrana.GetTreasury());
        Own(serrana, 1);
        // The capital must be a province the country owns, so Own comes first; SetCapital reports
        // whether it took.
        ASSERT_TRUE(serrana.SetCapital(1, false));
        // A size of 5000 makes the capital a city. The tests treat small sizes such as 300 to 500
        // as colonies.
        Province(1).SetCitySize(CFixedPoint(5000), false);
        // Player control matters: a computer-run country may still send a colonist without money.
        Game().SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    }

    // Constructions added by the tests live on the stack or in unique pointers. Each is taken out
    // of its province before the world is torn down, so no province keeps a pointer to a dead
    // object.
    void TearDown() override
    {
        for (CProvince* pProvince : Game().GetProvinces())
        {
            // A list of its own is walked, so removing a construction does not change the list
            // being iterated.
            for (CConstruction* pConstruction : CList<CConstruction*>(pProvince->GetConstructions()))
            {
                pProvince->RemoveConstruction(pConstruction);
            }
        }
        // Owner areas built by InitAllOwnerAreas in some tests are dropped before the next test
        // builds its world.
        COwnerArea::CleanupAllOwnerAreas();
        economy_world::TearDown();
    }

    // The economy line is read as every economy value in order. Each current value is written back
    // out, and only the one at the index is replaced. For example, COLONIST_COST with 1000 puts
    // 1.000 in its place and leaves all others as they were.
    static void SetEconomyDefine(CDefines::EconomyDefines index, int32_t thousandths)
    {
        std::string text = "economy = {";
        for (int32_t i = 0; i < CDefines::NO_OF_ECONOMY_DEFINES; ++i)
        {
            CFixedPoint const value = i == index ? Thousandths(thousandths)
                                                 : CDefines::AccessInstance()->GetValue(static_cast<CDefines::EconomyDefines>(i));
            text += " " + std::string(CString(value, 3).GetCharPtr());
        }
        SetDefines(text + " }");
        // Checks that the value came back unchanged after the trip through text.
        ASSERT_EQ(Thousandths(thousandths), CDefines::AccessInstance()->GetValue(index));
    }

    // Plain adjacency is added in both directions on the templates, indexed by province id. It
    // must be in place before InitAllOwnerAreas and before the reach rules are checked.
    void Border(int32_t a, int32_t b)
    {
        m_Templates[static_cast<size_t>(a)]->AddAdjacency(SAdjacency{ADJACENCY_PLAIN, b, 0});
        m_Templates[static_cast<size_t>(b)]->AddAdjacency(SAdjacency{ADJACENCY_PLAIN, a, 0});
    }
    // Held for fifty years.
    static void GiveProvinceModifier(int32_t id, char const* name)
    {
        // A copy of today, so the game's date does not move. Fifty years outlasts every single
        // case, and the chance test moves a hundred years ahead to let it run out.
        CRZ5Date end = Game().GetDate();
        end.AddYears(50);
        Province(id).AddTimedModifier(CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString(name)), end);
    }
    // Adding -10 empties the pool, because a pool never goes below none. The second add then sets
    // it exactly; for example, 999 leaves 0.999, less than one envoy.
    static void SetPool(CCountry& country, EnvoyType type, int32_t thousandths)
    {
        country.AddEnvoy(type, CFixedPoint(-10));
        country.AddEnvoy(type, Thousandths(thousandths));
    }
    // Sets the treasury as a total by adding the difference, as SetUp does.
    static void SetTreasury(CCountry& country, CFixedPoint amount)
    {
        country.ChangeTreasury(amount - country.GetTreasury());
    }

    // Looked up and asserted non-null in SetUp, so the tests may use them without checks.
    CReligion* m_pCatholic = nullptr;
    CReligion* m_pEmbrite = nullptr;
    CCulture* m_pSerranese = nullptr;
    CCulture* m_pCorvallan = nullptr;
    CCulture* m_pHarnic = nullptr;
};
} // namespace

TEST_F(envoys, PoolsStayWithinNoneAndFive)
{
    CCountry& country = Country("CRV");
    SetPool(country, ENVOY_MERCHANTS, 4900);
    // 4.9 plus 0.5 would be 5.4; the pool stops at five.
    country.AddEnvoy(ENVOY_MERCHANTS, Thousandths(500));
    EXPECT_EQ(CFixedPoint(5), country.GetAmountOfEnvoys(ENVOY_MERCHANTS));
    SetPool(country, ENVOY_SPIES, 400);
    // Using an envoy from 0.4 leaves none rather than a negative pool. Using another from an empty
    // pool also leaves none.
    country.UseEnvoy(ENVOY_SPIES);
    EXPECT_EQ(CFixedPoint(), country.GetAmountOfEnvoys(ENVOY_SPIES));
    country.UseEnvoy(ENVOY_SPIES);
    EXPECT_EQ(CFixedPoint(), country.GetAmountOfEnvoys(ENVOY_SPIES));
    // 2.5 less one used envoy leaves 1.5: a use takes exactly one.
    SetPool(country, ENVOY_DIPLOMATS, 2500);
    country.UseEnvoy(ENVOY_DIPLOMATS);
    EXPECT_EQ(Thousandths(1500), country.GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    // Kinds outside the five read as empty and take nothing.
    country.AddEnvoy(static_cast<EnvoyType>(5), CFixedPoint(1));
    // Neither index 5 nor -1 names an envoy kind, so both read as empty.
    EXPECT_EQ(CFixedPoint(), country.GetAmountOfEnvoys(static_cast<EnvoyType>(5)));
    EXPECT_EQ(CFixedPoint(), country.GetAmountOfEnvoys(static_cast<EnvoyType>(-1)));
}

TEST_F(envoys, AYearlyRateFillsOneTwelfthAMonth)
{
    CCountry& country = Country("CRV");
    // The country's own merchant rate before the test's modifier. The expected fill is built on
    // top of it, whatever the world gives.
    CFixedPoint const before = ModifierValue(country, MODIFIER_MERCHANTS);
    GiveModifier(country, "merchant_rate");
    ASSERT_EQ(before + Thousandths(1200), ModifierValue(country, MODIFIER_MERCHANTS));
    // The pool is emptied first, so the fill is measured from nothing. A rate of 1.2 alone would
    // give 0.1 a month.
    SetPool(country, ENVOY_MERCHANTS, 0);
    country.FillEnvoys();
    // The rate divided by twelve, truncated to thousandths.
    CFixedPoint const monthly = (before + Thousandths(1200)) / CFixedPoint(12);
    EXPECT_EQ(monthly, country.GetAmountOfEnvoys(ENVOY_MERCHANTS));
    // A second month adds the same amount again, showing the fill accumulates rather than resets.
    country.FillEnvoys();
    EXPECT_EQ(monthly + monthly, country.GetAmountOfEnvoys(ENVOY_MERCHANTS));
}

TEST_F(envoys, ColonistCostMultipliesItsModifiersAndKeepsAFloorOfFive)
{
    // Without the map's positions every distance is 0: one step's factor.
    CCountry& serrana = Country("SRN");
    // No colonist cost modifier on Serrana, so the country factor is exactly one.
    ASSERT_EQ(CFixedPoint(), ModifierValue(serrana, COLONIST_COST));
    Border(1, 2);
    Own(serrana, 2);
    // Owner areas must be built after the new border and ownership, or the effective distance
    // would not see province 2 as part of Serrana's land.
    COwnerArea::InitAllOwnerAreas();
    ASSERT_EQ(CFixedPoint(), serrana.GetEffectiveDistanceFromCapital(&Province(2)));
    // 50 × (1 + 0) × (1 + 0) × factor 1, the factor's floor at a distance of 0.
    EXPECT_EQ(CFixedPoint(50), serrana.GetColonistCost(&Province(2)));
    // The time is the distance times 0.6 days, truncated, plus one day: 0 + 1.
    EXPECT_EQ(1, serrana.GetColonistTime(&Province(2)));
    // The country's and the province's cost modifiers multiply: 50 x 1.5 x 2.
    GiveModifier(serrana, "dear_colonists");
    GiveProvinceModifier(2, "harsh_land");
    ASSERT_EQ(Thousandths(500), ModifierValue(serrana, COLONIST_COST));
    ASSERT_EQ(CFixedPoint(1), Province(2).GetModifier().GetValue(LOCAL_COLONIST_COST));
    // 50 × 1.5 × 2 × 1 = 150.
    EXPECT_EQ(CFixedPoint(150), serrana.GetColonistCost(&Province(2)));
    // A cheap colonist still costs 5.
    SetEconomyDefine(CDefines::COLONIST_COST, 1000);
    // 1 × 1.5 × 2 = 3, below the floor, so 5.
    EXPECT_EQ(CFixedPoint(5), serrana.GetColonistCost(&Province(2)));
    // A zero distance step divides nothing: a colonist next door costs one step.
    SetEconomyDefine(CDefines::COLONIST_COST_DISTANCE, 0);
    // The base goes back to 50 while the step stays 0. At a distance of 0 the factor is 1, so the
    // cost is again 50 × 1.5 × 2.
    SetEconomyDefine(CDefines::COLONIST_COST, 50000);
    EXPECT_EQ(CFixedPoint(150), serrana.GetColonistCost(&Province(2)));
}

TEST_F(envoys, ColonistChanceAddsFaithCultureAndGroup)
{
    CCountry& serrana = Country("SRN");
    // No placement chance modifier on Serrana, so each case's chance starts from the define's
    // 0.35.
    ASSERT_EQ(CFixedPoint(), ModifierValue(serrana, MODIFIER_COLONIST_PLACEMENT_CHANCE));
    CProvince& land = Province(5);
    struct SCase
    {
        char const* m_pName;
        bool m_bOurReligion;
        int32_t m_nCulture; // 0 another group, 1 same group, 2 primary culture
        char const* m_pCountryModifier;
        bool m_bProvinceModifier;
        int32_t m_nChance;
    };
    // Same faith adds 0.05 and same culture group adds 0.05. The primary culture adds 0.1 in all,
    // and a province's local chance adds its 0.1. The sum is clamped to 0.01..0.99: 0.5 + 0.7
    // gives 0.99, and 0.35 - 0.5 gives 0.01.
    SCase const cases[] = {
        {"stranger", false, 0, nullptr, false, 350},
        {"our faith", true, 0, nullptr, false, 400},
        {"kindred culture", false, 1, nullptr, false, 400},
        {"our culture", false, 2, nullptr, false, 450},
        {"our faith and culture", true, 2, nullptr, false, 500},
        {"local help", false, 0, nullptr, true, 450},
        {"clamped high", true, 2, "lucky_settlers", false, 990},
        {"clamped low", false, 0, "unlucky_settlers", false, 10},
    };
    for (SCase const& test : cases)
    {
        // Faith and culture are set afresh in every case, so no case carries over another's.
        // Corvallan is taken as serranese's group kin and harnic as another group.
        land.SetReligion(test.m_bOurReligion ? m_pCatholic : m_pEmbrite, false);
        land.SetCulture(test.m_nCulture == 2 ? m_pSerranese : test.m_nCulture == 1 ? m_pCorvallan : m_pHarnic, false);
        if (test.m_bProvinceModifier)
        {
            GiveProvinceModifier(5, "harsh_land");
        }
        if (test.m_pCountryModifier != nullptr)
        {
            GiveModifier(serrana, test.m_pCountryModifier);
        }
        EXPECT_EQ(Thousandths(test.m_nChance), serrana.GetColonistChance(&land)) << test.m_pName;
        // A copy of today moved a hundred years on, further than the fifty years a province
        // modifier is held.
        CRZ5Date later = Game().GetDate();
        later.AddYears(100);
        // Temporary modifiers of the case run out before the next one.
        SetToday(later);
        // Expired modifiers are dropped first. Both modifiers are then recalculated, so the next
        // case's chance sees none of this case's.
        serrana.MaintainTriggeredModifiers();
        serrana.CalculateModifier();
        land.CalculateModifier();
    }
    // No faith and no culture on either side share nothing.
    land.SetReligion(nullptr, false);
    land.SetCulture(nullptr, false);
    serrana.SetReligion(nullptr, false);
    serrana.SetPrimaryCulture(nullptr, false);
    serrana.CalculateModifier();
    land.CalculateModifier();
    // After clearing everything, the country must have no placement modifier left, so the expected
    // chance is the bare define.
    ASSERT_EQ(CFixedPoint(), ModifierValue(serrana, MODIFIER_COLONIST_PLACEMENT_CHANCE));
    // Empty faiths and cultures give no bonus, and no null is dereferenced: the chance is the base
    // 0.35.
    EXPECT_EQ(Thousandths(350), serrana.GetColonistChance(&land));
}

namespace
{
// Province 5 is the target; province 6 borders it and province 1 (the capital) is Serrana's.
struct SColonistCase
{
    char const* m_pName;
    // Run after the common reset of each case, to change only what the case is about.
    std::function<void(CCountry&, CProvince&)> m_Setup;
    // Compared with IsPotentialColonistDestination, m_bMaySend with CanPlaceColonist, and
    // m_pReason with GetNoColonistReason.
    bool m_bDestination;
    bool m_bMaySend;
    char const* m_pReason;
};
} // namespace

TEST_F(envoys, WhereAColonistMayGoAndWhyNot)
{
    // Province 5 touches Serrana's capital, so it is reachable overland without a port.
    Border(5, 1);
    Border(5, 6);
    // A destination may still be refused (no money, no colonist), and a computer-run country may
    // send without money even though the reason is given. A small own colony of 500 stays a
    // destination; an own city of 2000 does not.
    std::vector<SColonistCase> const cases = {
        {"free land beside the capital", [](CCountry&, CProvince&) {}, true, true, ""},
        {"a colony of our own", [](CCountry& c, CProvince& p) { p.SetOwner(c.GetCountryTag()); p.SetCitySize(CFixedPoint(500), false); }, true, true, ""},
        {"a city of our own", [](CCountry& c, CProvince& p) { p.SetOwner(c.GetCountryTag()); p.SetCitySize(CFixedPoint(2000), false); }, false, false, ""},
        {"another country's land", [](CCountry&, CProvince& p) { p.SetOwner(Tag("CRV")); }, false, false, "The province belongs to another country."},
        {"not discovered", [](CCountry& c, CProvince& p) { p.UnDiscover(c.GetCountryTag()); }, false, false, ""},
        {"a building under way", [](CCountry&, CProvince&) {}, false, false, "Something is already being built there."},
        {"no money", [](CCountry& c, CProvince&) { SetTreasury(c, CFixedPoint(10)); }, true, false, "We cannot afford it."},
        {"no money, run by the computer", [](CCountry& c, CProvince&) { SetTreasury(c, CFixedPoint()); Game().SetController(c.GetCountryTag(), CONTROLLER_COMPUTER); }, true, true, "We cannot afford it."},
        {"no colonist", [](CCountry& c, CProvince&) { SetPool(c, ENVOY_COLONISTS, 999); }, true, false, "We have no colonist to send."},
        {"only a foreign neighbour", [](CCountry& c, CProvince& p) {
             // Serrana loses its capital and province 6 passes to Corvalla. Nothing Serrana holds
             // then touches 5, and province ids below 30 have no port, so 5 is out of reach.
             Province(1).SetOwner(Tag("CRV"));
             p.Discover(c.GetCountryTag());
             Province(6).SetOwner(Tag("CRV"));
         }, false, false, "We need a port or a neighbouring province to reach it."},
    };
    for (SColonistCase const& test : cases)
    {
        CCountry& serrana = Country("SRN");
        // State from the last case is reset: controller, treasury, a pool of exactly one colonist,
        // the capital, and an unowned, empty, discovered target.
        Game().SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
        SetTreasury(serrana, CFixedPoint(1000));
        SetPool(serrana, ENVOY_COLONISTS, 1000);
        Own(serrana, 1);
        Province(6).SetOwner(CCountryTag());
        CProvince& target = Province(5);
        target.SetOwner(CCountryTag());
        target.SetCitySize(CFixedPoint(), false);
        target.Discover(serrana.GetCountryTag());
        std::unique_ptr<CTooltipConstruction> pBuilding;
        // The building is made here, not in the case's setup, so the loop owns it and can remove
        // it before it is freed.
        if (std::string(test.m_pName) == "a building under way")
        {
            pBuilding = std::make_unique<CTooltipConstruction>(KEYWORD_BUILDING_CONSTRUCTION, false, "A temple");
            target.AddConstruction(pBuilding.get());
        }
        test.m_Setup(serrana, target);
        EXPECT_EQ(test.m_bDestination, serrana.IsPotentialColonistDestination(&target)) << test.m_pName;
        EXPECT_EQ(test.m_bMaySend, serrana.CanPlaceColonist(&target)) << test.m_pName;
        // For cases that are neither destinations nor carry a reason, such as an own city or
        // undiscovered land, the reason text is left unchecked.
        if (test.m_bDestination || test.m_pReason[0] != '\0')
        {
            EXPECT_STREQ(test.m_pReason, serrana.GetNoColonistReason(&target).GetCharPtr()) << test.m_pName;
        }
        // Removed before the unique pointer frees it at the end of the iteration.
        target.RemoveConstruction(pBuilding.get());
    }
}

TEST_F(envoys, AColonyUnderWayGivesItsOwnTooltipAsTheReason)
{
    CCountry& serrana = Country("SRN");
    Border(5, 1);
    Province(5).Discover(serrana.GetCountryTag());
    SetPool(serrana, ENVOY_COLONISTS, 1000);
    // Military, so it is not expected to block a colonist.
    CTooltipConstruction unit(KEYWORD_BUILDING_CONSTRUCTION, true, "Infantry");
    CTooltipConstruction temple(KEYWORD_BUILDING_CONSTRUCTION, false, "A temple");
    CTestColony colony;
    // A unit under way stands in nobody's way.
    Province(5).AddConstruction(&unit);
    EXPECT_TRUE(serrana.CanPlaceColonist(&Province(5)));
    EXPECT_STREQ("", serrana.GetNoColonistReason(&Province(5)).GetCharPtr());
    Province(5).AddConstruction(&temple);
    Province(5).AddConstruction(&colony);
    // Adding the same colony twice still leaves one entry, as the count of three shows: the unit,
    // the temple and the colony.
    Province(5).AddConstruction(&colony);
    EXPECT_EQ(3, Province(5).GetConstructions().GetCount());
    EXPECT_FALSE(serrana.IsPotentialColonistDestination(&Province(5)));
    // The colony's own tooltip comes before the generic building text as the reason.
    EXPECT_STREQ("Colonists of Serrana are on their way.", serrana.GetNoColonistReason(&Province(5)).GetCharPtr());
    Province(5).RemoveConstruction(&colony);
    EXPECT_STREQ("Something is already being built there.", serrana.GetNoColonistReason(&Province(5)).GetCharPtr());
    Province(5).RemoveConstruction(&temple);
    // Removing a construction that is no longer there changes nothing.
    Province(5).RemoveConstruction(&temple);
    EXPECT_TRUE(Province(5).HasMilitaryConstruction());
    EXPECT_FALSE(Province(5).HasNonMilitaryConstruction());
    Province(5).RemoveConstruction(&unit);

    // The country's colonists on their way hold each colony once.
    serrana.AddColonistConstruction(&colony);
    serrana.AddColonistConstruction(&colony);
    serrana.AddColonistConstruction(nullptr);
    EXPECT_EQ(1, serrana.GetCurrentColonists().GetCount());
    serrana.RemoveColonistConstruction(&colony);
    // A second removal of the same colony leaves the count at zero, not below.
    serrana.RemoveColonistConstruction(&colony);
    EXPECT_EQ(0, serrana.GetCurrentColonists().GetCount());
}

TEST_F(envoys, ANonexistentProvinceIsNoDestination)
{
    CCountry& serrana = Country("SRN");
    // A null province is refused everywhere and never dereferenced. The missionary reason treats
    // it as not ours.
    EXPECT_FALSE(serrana.IsPotentialColonistDestination(nullptr));
    EXPECT_FALSE(serrana.CanPlaceColonist(nullptr));
    EXPECT_FALSE(serrana.IsPotentialMissionaryDestination(nullptr));
    EXPECT_FALSE(serrana.CanPlaceMissionary(nullptr));
    EXPECT_STREQ("The province is not ours.", serrana.GetNoMissionaryChance(nullptr).GetCharPtr());
    EXPECT_FALSE(serrana.CanBurnColony(nullptr));
    EXPECT_FALSE(serrana.CanSeizeColony(nullptr));
    EXPECT_FALSE(serrana.CanAttackNatives(nullptr));
}

TEST_F(envoys, MissionaryCostTimeAndChance)
{
    CCountry& serrana = Country("SRN");
    // No missionary cost modifier, so the cost starts at the define's 100.
    ASSERT_EQ(CFixedPoint(), ModifierValue(serrana, MISSIONARY_COST));
    CFixedPoint const base = ModifierValue(serrana, MODIFIER_MISSIONARY_PLACEMENT_CHANCE);
    // The base is kept low so that the sums below stay under the 0.99 clamp.
    ASSERT_LT(base, Thousandths(500));
    Border(1, 2);
    Own(serrana, 2);
    COwnerArea::InitAllOwnerAreas();
    // 100 × (1 + 0) × (1 + 0) at a distance of 0.
    EXPECT_EQ(CFixedPoint(100), serrana.GetMissionaryCost(&Province(2)));
    // trunc(720) + trunc(0 x 2) days next door; the base is truncated too.
    EXPECT_EQ(720, serrana.GetMissionaryTime(&Province(2)));
    SetEconomyDefine(CDefines::MISSIONARY_TIME_BASE, 720900);
    // 720.9 days truncate to 720.
    EXPECT_EQ(720, serrana.GetMissionaryTime(&Province(2)));
    // No define enters the chance: the country's and the province's placement chances, at least 0.01.
    EXPECT_EQ(base < Thousandths(10) ? Thousandths(10) : base, serrana.GetMissionaryChance(&Province(2)));
    GiveModifier(serrana, "cheap_preaching");
    GiveProvinceModifier(2, "eager_converts");
    // 100 x 0.75 x 1.5; the base + 0.3 + 0.2.
    EXPECT_EQ(Thousandths(112500), serrana.GetMissionaryCost(&Province(2)));
    EXPECT_EQ(base + Thousandths(500), serrana.GetMissionaryChance(&Province(2)));
    GiveModifier(serrana, "zealots");
    // The base plus 0.5 plus 2 is far above 0.99, so the chance is clamped there.
    EXPECT_EQ(Thousandths(990), serrana.GetMissionaryChance(&Province(2)));
}

namespace
{
struct SMissionaryCase
{
    char const* m_pName;
    std::function<void(CCountry&, CProvince&)> m_Setup;
    bool m_bMaySend;
    char const* m_pReason;
};
} // namespace

TEST_F(envoys, WhereAMissionaryMayGoAndWhyNot)
{
    // A treasury of 100 equals the cost and suffices, while 99 does not. Unlike colonists, a
    // computer-run country is refused too.
    std::vector<SMissionaryCase> const cases = {
        {"a city of another faith", [](CCountry&, CProvince&) {}, true, ""},
        {"held by rebels", [](CCountry&, CProvince& p) { p.SetController(Tag("REB")); }, false, "The province is not ours."},
        {"occupied by an enemy", [](CCountry&, CProvince& p) { p.SetController(Tag("CRV")); }, false, "The province is not ours."},
        {"another country's", [](CCountry&, CProvince& p) { p.SetOwner(Tag("CRV")); }, false, "The province is not ours."},
        {"a building under way", [](CCountry&, CProvince&) {}, false, "A building is under way there."},
        {"a colony under way", [](CCountry&, CProvince&) {}, false, "An envoy is already on the way."},
        {"our own faith", [](CCountry& c, CProvince& p) { p.SetReligion(c.GetReligion(), false); }, false, "The province already follows our religion."},
        {"a colony", [](CCountry&, CProvince& p) { p.SetCitySize(CFixedPoint(400), false); }, false, "Missionaries go only to cities, not to colonies."},
        {"no money", [](CCountry& c, CProvince&) { SetTreasury(c, CFixedPoint(99)); }, false, "We cannot afford it."},
        {"no money, run by the computer", [](CCountry& c, CProvince&) { SetTreasury(c, CFixedPoint(99)); Game().SetController(c.GetCountryTag(), CONTROLLER_COMPUTER); }, false, "We cannot afford it."},
        {"just enough money", [](CCountry& c, CProvince&) { SetTreasury(c, CFixedPoint(100)); }, true, ""},
        {"no missionary", [](CCountry& c, CProvince&) { SetPool(c, ENVOY_MISSIONARIES, 999); }, false, "We have no missionary to send."},
    };
    for (SMissionaryCase const& test : cases)
    {
        CCountry& serrana = Country("SRN");
        Game().SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
        // State from the last case is reset: a treasury of 1000 and one missionary, with province
        // 7 owned and controlled by Serrana as an embrite city of 3000, of another faith than
        // Serrana's catholic one.
        SetTreasury(serrana, CFixedPoint(1000));
        SetPool(serrana, ENVOY_MISSIONARIES, 1000);
        CProvince& target = Province(7);
        Own(serrana, 7);
        target.SetController(serrana.GetCountryTag());
        target.SetCitySize(CFixedPoint(3000), false);
        target.SetReligion(m_pEmbrite, false);
        std::string const name = test.m_pName;
        CTooltipConstruction building(KEYWORD_BUILDING_CONSTRUCTION, false, "A temple");
        CTestColony colony;
        // Both a colony and a building stand here, yet the expected reason is the building's. The
        // building is reported ahead of the colony for missionaries.
        if (name == "a building under way")
        {
            target.AddConstruction(&colony);
            target.AddConstruction(&building);
        }
        if (name == "a colony under way")
        {
            target.AddConstruction(&colony);
        }
        test.m_Setup(serrana, target);
        // A province is still a destination when only money or the pool stops the missionary.
        // Every other refusal makes it no destination.
        bool const expectDestination = test.m_bMaySend || name == "no money" || name == "no money, run by the computer" ||
                                       name == "no missionary";
        EXPECT_EQ(expectDestination, serrana.IsPotentialMissionaryDestination(&target)) << name;
        EXPECT_EQ(test.m_bMaySend, serrana.CanPlaceMissionary(&target)) << name;
        EXPECT_STREQ(test.m_pReason, serrana.GetNoMissionaryChance(&target).GetCharPtr()) << name;
        // Both stack objects are removed before they die at the end of the iteration, even when
        // they were never added.
        target.RemoveConstruction(&colony);
        target.RemoveConstruction(&building);
    }
}

TEST_F(envoys, UnitsBurnAndSeizeEnemyColoniesAndAttackNativesOnlyOnFreeOrOwnLand)
{
    CCountry& serrana = Country("SRN");
    CCountry& corvalla = Country("CRV");
    Own(corvalla, 20);
    ASSERT_TRUE(corvalla.SetCapital(20, false));
    // A city of 4000 as Corvalla's capital, with a colony of 300 in 21 and another city in 22.
    Province(20).SetCitySize(CFixedPoint(4000), false);
    Own(corvalla, 21);
    Province(21).SetCitySize(CFixedPoint(300), false);
    Own(corvalla, 22);
    Province(22).SetCitySize(CFixedPoint(4000), false);
    // Armies with no sub-units; only their owner and location matter here.
    CUnit* const pArmy = AddUnit(serrana, true, {});
    CUnit* const pSettlers = AddUnit(corvalla, true, {});

    // At peace nothing may be done to a neighbour's colony, even when held.
    pArmy->SetLocation(&Province(21));
    Province(21).SetController(serrana.GetCountryTag());
    EXPECT_FALSE(serrana.CanBurnColony(pArmy));
    EXPECT_FALSE(serrana.CanSeizeColony(pArmy));

    // A war with Serrana attacking and Corvalla defending makes them enemies, which burning and
    // seizing need.
    auto* const pWar = new CWar();
    pWar->AddAttacker(serrana.GetCountryTag(), false, false);
    pWar->AddDefender(corvalla.GetCountryTag(), false, false);
    Game().GetCurrentWars().Append(pWar);
    ASSERT_TRUE(serrana.IsEnemy(corvalla.GetCountryTag()));
    EXPECT_TRUE(serrana.CanBurnColony(pArmy));
    EXPECT_TRUE(serrana.CanSeizeColony(pArmy));
    // Not while the enemy still controls it.
    Province(21).SetController(corvalla.GetCountryTag());
    EXPECT_FALSE(serrana.CanBurnColony(pArmy));
    EXPECT_FALSE(serrana.CanSeizeColony(pArmy));

    // A city is no colony to burn; it is seized only when its owner's faith allows annexation, never the capital.
    pArmy->SetLocation(&Province(22));
    Province(22).SetController(serrana.GetCountryTag());
    EXPECT_FALSE(serrana.CanBurnColony(pArmy));
    EXPECT_EQ(corvalla.GetReligion()->CanBeAnnexed(), serrana.CanSeizeColony(pArmy));
    pArmy->SetLocation(&Province(20));
    Province(20).SetController(serrana.GetCountryTag());
    // The owner's capital is never seized, even when held.
    EXPECT_FALSE(serrana.CanSeizeColony(pArmy));

    // Natives: on free land and on our own, never on another real country's.
    Province(23).SetNativeSize(CFixedPoint(2), false);
    pArmy->SetLocation(&Province(23));
    // Unowned land with natives may be attacked by anyone.
    EXPECT_TRUE(serrana.CanAttackNatives(pArmy));
    Own(serrana, 23);
    EXPECT_TRUE(serrana.CanAttackNatives(pArmy));
    Own(corvalla, 23);
    EXPECT_FALSE(serrana.CanAttackNatives(pArmy));
    // Corvalla's army is not yet in 23, so it may not attack there.
    EXPECT_TRUE(corvalla.CanAttackNatives(pSettlers) == false);
    pSettlers->SetLocation(&Province(23));
    EXPECT_TRUE(corvalla.CanAttackNatives(pSettlers));
    Province(23).SetNativeSize(CFixedPoint(), false);
    // With no natives left there is nothing to attack.
    EXPECT_FALSE(corvalla.CanAttackNatives(pSettlers));
}

namespace
{
// A new game on the sample world with its map, for the rules that measure distances.
class envoys_on_the_map : public worldgame::game_with_map
{
protected:
    // Id 0 and provinces without a template or not on land are left out.
    static std::vector<CProvince*> LandProvinces()
    {
        std::vector<CProvince*> land;
        for (CProvince* pProvince : CCurrentGameState::AccessInstance()->GetProvinces())
        {
            if (pProvince->GetID() != 0 && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand())
            {
                land.push_back(pProvince);
            }
        }
        return land;
    }
    // The sample countries that hold their capital.
    static std::vector<CCountry*> CountriesWithCapitals()
    {
        std::vector<CCountry*> countries;
        for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
        {
            // A capital of 0 means the country has none.
            if (pCountry->GetCountryTag().IsValid() && pCountry->GetCapital() != 0)
            {
                countries.push_back(pCountry);
            }
        }
        return countries;
    }
};

// Expected cost factor: distance over the step, held between 1 and 3. With a step of 400, 600
// gives 1.5, 200 gives 1 and 1600 gives 3.
CFixedPoint ClampFactor(CFixedPoint value)
{
    return value < CFixedPoint(1) ? CFixedPoint(1) : value > CFixedPoint(3) ? CFixedPoint(3) : value;
}
} // namespace

TEST_F(envoys_on_the_map, WithinTheCapitalsAreaTheDistanceIsTheMapDistance)
{
    std::vector<CCountry*> const countries = CountriesWithCapitals();
    ASSERT_FALSE(countries.empty());
    int32_t measured = 0;
    for (CCountry const* pCountry : countries)
    {
        CProvince const* const pCapital = CCurrentGameState::AccessInstance()->GetProvince(pCountry->GetCapital());
        ASSERT_NE(pCapital->GetOwnerArea(), nullptr) << pCountry->GetCountryTag().GetTagString().GetCharPtr();
        for (CProvince const* pProvince : pCapital->GetOwnerArea()->GetProvinces())
        {
            EXPECT_EQ(CMap::AccessInstance()->GetDistance(pProvince->GetID(), pCapital->GetID()),
                      pCountry->GetEffectiveDistanceFromCapital(pProvince));
            ++measured;
        }
        // The capital is at distance zero from itself.
        EXPECT_EQ(CFixedPoint(), pCountry->GetEffectiveDistanceFromCapital(pCapital));
    }
    // More provinces than countries measured proves at least one area holds more than its capital.
    EXPECT_GT(measured, static_cast<int32_t>(countries.size()));
}

TEST_F(envoys_on_the_map, UnreachableLandIsTwoThousandAway)
{
    // Unowned inland land that borders none of the country's provinces and shares no continent with its capital.
    int32_t checked = 0;
    for (CCountry const* pCountry : CountriesWithCapitals())
    {
        CProvince const* const pCapital = CCurrentGameState::AccessInstance()->GetProvince(pCountry->GetCapital());
        for (CProvince const* pProvince : LandProvinces())
        {
            CProvinceTemplate const* const pTemplate = pProvince->GetTemplate();
            bool bordersUs = false;
            for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
            {
                CProvince const* const pNeighbour =
                    CCurrentGameState::AccessInstance()->GetProvince(pTemplate->GetNeighbour(i));
                bordersUs = bordersUs || pNeighbour->GetOwner() == pCountry->GetCountryTag();
            }
            CContinent const* const pContinent = CMap::AccessInstance()->GetProvinceContinent(pProvince->GetID());
            // Skipped unless the province is unowned, has no naval index, borders none of the
            // country's land and lies on no continent it shares with the capital.
            if (pProvince->GetOwner().IsValid() || pTemplate->GetNavalIndex() >= 0 || bordersUs ||
                (pContinent != nullptr && pContinent == CMap::AccessInstance()->GetProvinceContinent(pCapital->GetID())))
            {
                continue;
            }
            EXPECT_EQ(CFixedPoint(2000), pCountry->GetEffectiveDistanceFromCapital(pProvince))
                << pCountry->GetCountryTag().GetTagString().GetCharPtr() << " " << pProvince->GetID();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(envoys_on_the_map, ColonistCostAndTimeFollowTheDistanceEverywhere)
{
    CDefines const* const pDefines = CDefines::AccessInstance();
    CFixedPoint const base = pDefines->GetValue(CDefines::COLONIST_COST);
    CFixedPoint const step = pDefines->GetValue(CDefines::COLONIST_COST_DISTANCE);
    CFixedPoint const perDistance = pDefines->GetValue(CDefines::COLONIST_TIME_PER_DISTANCE);
    // The step divides the distance below; the zero step is checked on its own at the end.
    ASSERT_GT(step, CFixedPoint());
    // Every band of the factor is met somewhere on the map.
    bool nearby = false;
    bool between = false;
    bool farthest = false;
    for (CCountry const* pCountry : CountriesWithCapitals())
    {
        CFixedPoint const countryFactor = CFixedPoint(1) + pCountry->GetGlobalModifier().GetValue(COLONIST_COST);
        for (CProvince const* pProvince : LandProvinces())
        {
            CFixedPoint const distance = pCountry->GetEffectiveDistanceFromCapital(pProvince);
            CFixedPoint const factor = ClampFactor(distance / step);
            nearby = nearby || factor == CFixedPoint(1);
            between = between || (factor > CFixedPoint(1) && factor < CFixedPoint(3));
            farthest = farthest || factor == CFixedPoint(3);
            // Base × country factor × local factor × distance factor, with a floor of five.
            CFixedPoint cost = base * countryFactor *
                               (CFixedPoint(1) + pProvince->GetModifier().GetValue(LOCAL_COLONIST_COST)) * factor;
            if (cost < CFixedPoint(5))
            {
                cost = CFixedPoint(5);
            }
            ASSERT_EQ(cost, pCountry->GetColonistCost(pProvince)) << pProvince->GetID();
            // Days are the distance times the time per distance, truncated, plus one. For example,
            // 250 at 0.6 gives 150 + 1.
            ASSERT_EQ((distance * perDistance).GetTruncated() + 1, pCountry->GetColonistTime(pProvince))
                << pProvince->GetID();
            // The missionary's base and distance parts are truncated apart before they are added.
            ASSERT_EQ(pDefines->GetValue(CDefines::MISSIONARY_TIME_BASE).GetTruncated() +
                          (distance * pDefines->GetValue(CDefines::MISSIONARY_TIME_PER_DISTANCE)).GetTruncated(),
                      pCountry->GetMissionaryTime(pProvince))
                << pProvince->GetID();
        }
    }
    // Each band of the clamp must occur, so the formula is checked below, between and at its
    // limits.
    EXPECT_TRUE(nearby);
    EXPECT_TRUE(between);
    EXPECT_TRUE(farthest);
}

TEST_F(envoys_on_the_map, ANewGameOffersColonistsAndMissionariesSomewhere)
{
    // With full pools and a full treasury, the sample countries find free land to settle and cities to convert.
    int32_t colonies = 0;
    int32_t missions = 0;
    for (CCountry* pCountry : CountriesWithCapitals())
    {
        // Five fills each pool to its cap whatever it held.
        pCountry->AddEnvoy(ENVOY_COLONISTS, CFixedPoint(5));
        pCountry->AddEnvoy(ENVOY_MISSIONARIES, CFixedPoint(5));
        pCountry->ChangeTreasury(CFixedPoint(100000));
        for (CProvince const* pProvince : LandProvinces())
        {
            bool const colony = pCountry->CanPlaceColonist(pProvince);
            bool const mission = pCountry->CanPlaceMissionary(pProvince);
            // Whatever may be sent has no reason against it, and a reason always stops it.
            if (colony)
            {
                EXPECT_STREQ("", pCountry->GetNoColonistReason(pProvince).GetCharPtr()) << pProvince->GetID();
                // A colonist may be sent only to unowned land or to the country's own.
                EXPECT_FALSE(pProvince->GetOwner().IsValid() && pProvince->GetOwner() != pCountry->GetCountryTag());
                ++colonies;
            }
            if (mission)
            {
                EXPECT_STREQ("", pCountry->GetNoMissionaryChance(pProvince).GetCharPtr()) << pProvince->GetID();
                ++missions;
            }
            else
            {
                // A missionary refused must always come with a reason.
                EXPECT_STRNE("", pCountry->GetNoMissionaryChance(pProvince).GetCharPtr()) << pProvince->GetID();
            }
        }
    }
    EXPECT_GT(colonies, 0);
    EXPECT_GT(missions, 0);
}

TEST_F(envoys_on_the_map, AZeroDistanceStepCostsTheFarthestFactorInsteadOfDividingByZero)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    std::string text = "economy = {";
    for (int32_t i = 0; i < CDefines::NO_OF_ECONOMY_DEFINES; ++i)
    {
        // The same round trip through text as SetEconomyDefine, with only the distance step set to
        // zero.
        CFixedPoint const value = i == CDefines::COLONIST_COST_DISTANCE
                                      ? CFixedPoint()
                                      : pDefines->GetValue(static_cast<CDefines::EconomyDefines>(i));
        text += " " + std::string(CString(value, 3).GetCharPtr());
    }
    support::CMemoryReader reader(text + " }");
    pDefines->Read(*reader);
    ASSERT_EQ(CFixedPoint(), pDefines->GetValue(CDefines::COLONIST_COST_DISTANCE));
    CFixedPoint const base = pDefines->GetValue(CDefines::COLONIST_COST);
    int32_t checked = 0;
    for (CCountry const* pCountry : CountriesWithCapitals())
    {
        CFixedPoint const countryFactor = CFixedPoint(1) + pCountry->GetGlobalModifier().GetValue(COLONIST_COST);
        for (CProvince const* pProvince : LandProvinces())
        {
            CFixedPoint const local = CFixedPoint(1) + pProvince->GetModifier().GetValue(LOCAL_COLONIST_COST);
            CFixedPoint const factor =
                pCountry->GetEffectiveDistanceFromCapital(pProvince) > CFixedPoint() ? CFixedPoint(3) : CFixedPoint(1);
            CFixedPoint cost = base * countryFactor * local * factor;
            ASSERT_EQ(cost < CFixedPoint(5) ? CFixedPoint(5) : cost, pCountry->GetColonistCost(pProvince));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}
