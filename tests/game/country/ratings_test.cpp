// Ratings, the prestige rank, the national powers and desperation, from the counts a knowledge refresh keeps.
#include <gtest/gtest.h>

#include <memory>

#include "borderedworld.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/province/ownerarea.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/war/war.h"
#include "game/world/papacy.h"

namespace
{
using economytest::Thousandths;

// A bordered world with helpers to own a chain of provinces, set its capital, mark borders, and
// rebuild owner areas and knowledge.
class ratings_world : public economytest::bordered_world
{
protected:
    void TearDown() override
    {
        // Wars placed on diplomacy statuses point at CWar objects local to a test. Every status is
        // cleared before the base teardown runs so that none is left pointing at a dead war.
        for (CCountry* pCountry : Game().GetCountries())
        {
            for (CDiplomacyStatus* pStatus : pCountry->GetDiplomacy())
            {
                if (pStatus != nullptr)
                {
                    pStatus->SetWar(nullptr);
                }
            }
        }
        bordered_world::TearDown();
    }

    // The country's provinces, in a chain of borders, the first its capital; the knowledge follows.
    static void Realm(CCountry& country, std::vector<int32_t> const& ids)
    {
        for (int32_t id : ids)
        {
            Own(country, id);
        }
        // The first id becomes the capital. SetCapital must succeed, or the test stops here.
        ASSERT_TRUE(country.SetCapital(ids.front(), false));
    }
    void Chain(std::vector<int32_t> const& ids)
    {
        // Each neighbouring pair is bordered: {1, 30, 31} gives the borders 1-30 and 30-31.
        for (size_t i = 1; i < ids.size(); ++i)
        {
            Border(ids[i - 1], ids[i]);
        }
    }
    // Owner areas are torn down and rebuilt before the knowledge refresh. The port, city and
    // colony counts then follow the current ownership.
    static void Refresh()
    {
        COwnerArea::CleanupAllOwnerAreas();
        COwnerArea::InitAllOwnerAreas();
        Game().RefreshKnowledge();
    }
    static void Put(CDiplomacyStatus* pStatus, CWar* pWar) { pStatus->SetWar(pWar); }
};

TEST(rating_bands, the_count_of_countries_above_gives_the_rating)
{
    struct SBand
    {
        int32_t m_nAbove;
        int32_t m_nRating;
    };
    // The pairs test both edges of each band: up to 4 countries above gives 6, 5..9 gives 5,
    // 10..19 gives 4, 20..49 gives 3, 50..69 gives 2, and 70 or more gives 1.
    SBand const bands[] = {{0, 6},  {4, 6},  {5, 5},  {9, 5},  {10, 4}, {19, 4},
                           {20, 3}, {49, 3}, {50, 2}, {69, 2}, {70, 1}, {500, 1}};
    for (SBand const& band : bands)
    {
        EXPECT_EQ(CCountry::GetRatingForCountAbove(band.m_nAbove), band.m_nRating) << band.m_nAbove << " above";
    }
}

TEST_F(ratings_world, diplomacy_value_counts_provinces_by_tens_marriages_and_vassals)
{
    struct SCase
    {
        int32_t m_nProvinces;
        int32_t m_nMarriages;
        bool m_bVassal;
        char const* m_pReligion;
        int32_t m_nExpected;
    };
    // v = provinces div 10 + marriages + vassals; div 3 with a religion that may be annexed.
    SCase const cases[] = {
        {9, 0, false, "catholic", 0},  {10, 0, false, "catholic", 1}, {25, 2, true, "catholic", 5},
        {25, 2, true, "rootsong", 1},  {29, 0, false, "rootsong", 0}, {30, 3, true, "rootsong", 2},
    };
    for (SCase const& test : cases)
    {
        // Each case clears all relations and un-owns every province before building its own state,
        // so nothing carries over from the case before.
        Game().AccessDiplomacy().Clear();
        CCountry& serrane = Country("SRN");
        for (int32_t id = 1; id < economytest::NO_OF_PROVINCES; ++id)
        {
            Province(id).SetOwner(CCountryTag());
        }
        for (int32_t id = 1; id <= test.m_nProvinces; ++id)
        {
            Own(serrane, id);
        }
        char const* const partners[] = {"CRV", "VLS", "HRN"};
        for (int32_t i = 0; i < test.m_nMarriages; ++i)
        {
            Relate<CRoyalMarriage>("SRN", partners[i]);
        }
        if (test.m_bVassal)
        {
            Relate<CVassal>("SRN", "KLV");
        }
        CReligion* const pReligion = CReligionDataBase::GetInstance()->GetReligion(CString(test.m_pReligion));
        ASSERT_NE(pReligion, nullptr);
        serrane.SetReligion(pReligion, false);
        serrane.RefreshKnowledge();
        // For 25 provinces, two marriages and a vassal the value is 2 + 2 + 1 = 5; under rootsong
        // that 5 is divided by 3, giving 1. For 30 provinces, three marriages and a vassal under
        // rootsong it is (3 + 3 + 1) div 3 = 2.
        EXPECT_EQ(serrane.CalcDiplomacyRatingValue(), test.m_nExpected)
            << test.m_nProvinces << " provinces, " << test.m_nMarriages << " marriages, " << test.m_pReligion;
    }
}

TEST_F(ratings_world, only_existing_countries_strictly_above_lower_a_rating)
{
    // Serrane: 10 provinces, value 1. Four countries of one province and two marriages each: value 2, above.
    // Two of one province and one marriage: value 1, equal, not above. Harnwald has value 4 but owns nothing.
    CCountry& serrane = Country("SRN");
    for (int32_t id = 1; id <= 10; ++id)
    {
        Own(serrane, id);
    }
    int32_t next = 11;
    for (char const* tag : {"CRV", "VLS", "SKV", "HLV", "VRK", "QSH"})
    {
        Own(Country(tag), next++);
    }
    Relate<CRoyalMarriage>("CRV", "VLS");
    Relate<CRoyalMarriage>("SKV", "HLV");
    Relate<CRoyalMarriage>("CRV", "SKV");
    Relate<CRoyalMarriage>("VLS", "HLV");
    Relate<CRoyalMarriage>("VRK", "QSH");
    Relate<CRoyalMarriage>("HRN", "EBH");
    Relate<CRoyalMarriage>("HRN", "KLV");
    Relate<CRoyalMarriage>("HRN", "YSK");
    Relate<CVassal>("HRN", "BRV");
    Game().RefreshKnowledge();
    // The values of all nine countries are checked first, so the ratings below rest on known
    // inputs.
    ASSERT_EQ(serrane.CalcDiplomacyRatingValue(), 1);
    for (char const* tag : {"CRV", "VLS", "SKV", "HLV"})
    {
        ASSERT_EQ(Country(tag).CalcDiplomacyRatingValue(), 2) << tag;
    }
    ASSERT_EQ(Country("VRK").CalcDiplomacyRatingValue(), 1);
    ASSERT_EQ(Country("HRN").CalcDiplomacyRatingValue(), 4);
    ASSERT_FALSE(Country("HRN").Exists());

    EXPECT_EQ(serrane.GetDiplomacyRating(), 6) << "four above; one more would make it 5";
    EXPECT_EQ(Country("CRV").GetDiplomacyRating(), 6);

    // Kolvitz takes land and marries Varkand: both rise above Serrane, six in all.
    Own(Country("KLV"), next++);
    // KLV now owns one province and has one marriage, to HRN, for a value of 0 + 1 = 1. That
    // equals Serrane's value and is not above it.
    Game().RefreshKnowledge();
    ASSERT_EQ(Country("KLV").CalcDiplomacyRatingValue(), 1);
    Relate<CRoyalMarriage>("KLV", "VRK");
    Game().RefreshKnowledge();
    ASSERT_EQ(Country("KLV").CalcDiplomacyRatingValue(), 2);
    EXPECT_EQ(serrane.GetDiplomacyRating(), 5);
}

TEST_F(ratings_world, economy_value_is_the_tax_income_and_centres_scaled_by_the_technology_group)
{
    CCountry& serrane = Country("SRN");
    EXPECT_EQ(serrane.CalcEconomyRatingValue(), 0) << "no province, no income";
    for (int32_t id = 1; id <= 6; ++id)
    {
        Own(serrane, id);
        City(id);
        Province(id).SetBaseTax(CFixedPoint(7), false);
    }
    serrane.CalculateModifier();
    CFixedPoint tax;
    for (int32_t id = 1; id <= 6; ++id)
    {
        tax += Province(id).GetCurrentTaxIncome();
    }
    ASSERT_GT(tax, CFixedPoint());
    CTechnologyGroup const* const pGroup = serrane.GetTechnologyGroup();
    ASSERT_NE(pGroup, nullptr);
    // The value is the summed tax income times the technology group modifier, truncated to a whole
    // number.
    EXPECT_EQ(serrane.CalcEconomyRatingValue(), (tax * pGroup->GetModifier()).GetTruncated());
}

TEST_F(ratings_world, difficulty_runs_the_other_way_round)
{
    // Serrane alone holds land: best in every rating, so the easiest to play.
    Own(Country("SRN"), 1);
    City(1);
    Province(1).SetBaseTax(CFixedPoint(5), false);
    Game().RefreshKnowledge();
    EXPECT_EQ(Country("SRN").GetEconomyRating(), 6);
    EXPECT_EQ(Country("SRN").GetMilitaryRating(), 6);
    EXPECT_EQ(Country("SRN").GetDiplomacyRating(), 6);
    // The difficulty value weighs the three ratings by 3, 2 and 1 and divides by 6. All three at 6
    // give 6, which maps to difficulty rating 1.
    EXPECT_EQ(Country("SRN").CalcDifficultyRatingValue(), (3 * 6 + 2 * 6 + 6) / 6);
    EXPECT_EQ(Country("SRN").GetDifficultyRating(), 1);
}

TEST_F(ratings_world, rank_counts_existing_countries_of_higher_prestige)
{
    Own(Country("SRN"), 1);
    Own(Country("CRV"), 2);
    Own(Country("VLS"), 3);
    Country("SRN").SetPrestige(CFixedPoint(0.2));
    Country("CRV").SetPrestige(CFixedPoint(0.5));
    Country("VLS").SetPrestige(CFixedPoint(0.2));
    // Harnwald owns nothing: its prestige does not count.
    Country("HRN").SetPrestige(CFixedPoint(0.9));
    // Rank is one plus the number of existing countries with strictly higher prestige. Only CRV,
    // at 0.5, stands above SRN and VLS.
    EXPECT_EQ(Country("CRV").CalculateCurrentRank(), 1);
    EXPECT_EQ(Country("SRN").CalculateCurrentRank(), 2) << "an equal prestige is not above";
    EXPECT_EQ(Country("VLS").CalculateCurrentRank(), 2);
    EXPECT_EQ(Country("HRN").CalculateCurrentRank(), 1) << "no existing country stands above it";
}

TEST_F(ratings_world, naval_power_is_a_tenth_per_home_port_up_to_066)
{
    struct SCase
    {
        int32_t m_nPorts;
        int32_t m_nExpected; // thousandths
    };
    // Each home port adds a tenth, capped at 0.66: 6 ports give 0.600, and 7 or more give 0.660.
    SCase const cases[] = {{0, 0}, {1, 100}, {3, 300}, {6, 600}, {7, 660}, {10, 660}};
    std::vector<int32_t> const ports = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
    // Chaining the ports to province 1 makes every one of them reachable from the capital.
    Chain({1, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39});
    for (int32_t id : ports)
    {
        Port(id);
    }
    for (SCase const& test : cases)
    {
        CCountry& serrane = Country("SRN");
        // Each case un-owns every port first, so the realm holds only the capital plus the first
        // m_nPorts ports.
        for (int32_t id : ports)
        {
            Province(id).SetOwner(CCountryTag());
        }
        std::vector<int32_t> realm = {1};
        realm.insert(realm.end(), ports.begin(), ports.begin() + test.m_nPorts);
        Realm(serrane, realm);
        Refresh();
        ASSERT_EQ(serrane.GetNumOfPorts(), test.m_nPorts);
        EXPECT_EQ(serrane.CalcNavalPower(), Thousandths(test.m_nExpected)) << test.m_nPorts << " ports";
    }
}

TEST_F(ratings_world, a_country_without_a_city_divides_by_nothing)
{
    CCountry& serrane = Country("SRN");
    Own(serrane, 1);
    Colony(1);
    serrane.CalcMaxManpower();
    Refresh();
    ASSERT_EQ(serrane.GetNumOfCities(), 0);
    EXPECT_EQ(serrane.CalcLandPower(), CFixedPoint()) << "no city: no land power, not -0.001";
    EXPECT_EQ(serrane.CalcProductionPower(),
              Thousandths(10) + CFixedPoint(0.4) * serrane.GetProductionEfficiency())
        << "the per-city term counts nothing";

    CCountry& corvalle = Country("CRV");
    EXPECT_EQ(corvalle.CalcLandPower(), CFixedPoint());
    // CRV owns nothing. Its unstable power is just the 0.01 base, with no division by a zero
    // province count.
    EXPECT_EQ(corvalle.CalcUnstablePower(), Thousandths(10)) << "no controlled province";
    EXPECT_EQ(corvalle.CalcInlandSeaPortRatio(), CFixedPoint());
}

TEST_F(ratings_world, land_and_production_powers_share_out_over_the_cities)
{
    CCountry& serrane = Country("SRN");
    for (int32_t id = 1; id <= 4; ++id)
    {
        Own(serrane, id);
        City(id);
        Province(id).SetBaseTax(CFixedPoint(4), false);
        Province(id).SetManpower(CFixedPoint(id), false);
    }
    serrane.CalculateModifier();
    serrane.CalcMaxManpower();
    Refresh();
    ASSERT_EQ(serrane.GetNumOfCities(), 4);
    // Land power is the maximum manpower divided by 8, capped at 1.
    CFixedPoint const land = serrane.GetMaxManpower() / CFixedPoint(8);
    EXPECT_EQ(serrane.CalcLandPower(), land > CFixedPoint(1) ? CFixedPoint(1) : land);

    CFixedPoint tax;
    for (int32_t id = 1; id <= 4; ++id)
    {
        tax += Province(id).GetCurrentTaxIncome();
    }
    // The per-city share is 15% of the tax income divided over the four cities and capped at 1. It
    // counts at half in the production power, which is itself capped at 1.
    CFixedPoint share = (tax * CFixedPoint(0.15)) / CFixedPoint(4);
    share = share > CFixedPoint(1) ? CFixedPoint(1) : share;
    CFixedPoint production = Thousandths(10) + CFixedPoint(0.4) * serrane.GetProductionEfficiency() +
                             CFixedPoint(0.5) * share;
    production = production > CFixedPoint(1) ? CFixedPoint(1) : production;
    EXPECT_EQ(serrane.CalcProductionPower(), production);
}

TEST_F(ratings_world, colonial_power_needs_a_home_port_and_rises_with_ports_and_colonies)
{
    CCountry& serrane = Country("SRN");
    CFixedPoint const colonists = ModifierValue(serrane, MODIFIER_COLONISTS);
    // The base that every case with a home port builds on: 0.01 plus a tenth of the colonists
    // modifier.
    CFixedPoint const base = Thousandths(10) + CFixedPoint(0.1) * colonists;

    // Three inland cities: no home port, no colonial power.
    Chain({1, 2, 3, 30, 31});
    Realm(serrane, {1, 2, 3});
    for (int32_t id : {1, 2, 3})
    {
        City(id);
    }
    Refresh();
    ASSERT_EQ(serrane.GetNumOfPorts(), 0);
    EXPECT_EQ(serrane.CalcColonialPower(), CFixedPoint());

    // One home port among four cities: not more than half, so no bonus; one owner area.
    Port(30);
    Port(31);
    Own(serrane, 30);
    City(30);
    Refresh();
    ASSERT_EQ(serrane.GetNumOfPorts(), 1);
    ASSERT_EQ(serrane.GetOwnerAreaList().GetCount(), 1);
    // A single home port adds 0.05 to the base.
    EXPECT_EQ(serrane.CalcColonialPower(), base + Thousandths(50));

    // Three home ports among five cities: more than half (5 div 2 = 2) with more than two cities.
    Own(serrane, 31);
    City(31);
    Own(serrane, 2);
    // Province 3 becomes a port as well, giving three ports among the five cities 1, 2, 3, 30 and
    // 31.
    Province(3).SetPortFor(1003);
    Refresh();
    ASSERT_EQ(serrane.GetNumOfCities(), 5);
    ASSERT_EQ(serrane.GetNumOfPorts(), 3);
    // The bonus for more than half ports adds 0.2 on top of the port's 0.05.
    CFixedPoint const withBonus = base + Thousandths(50) + Thousandths(200);
    EXPECT_EQ(serrane.CalcColonialPower(), withBonus);

    // A colony to reach from home doubles it.
    Own(serrane, 4);
    Colony(4);
    // The border to province 3 makes the colony reachable from home, which doubles the power.
    Border(3, 4);
    Refresh();
    ASSERT_EQ(serrane.GetNumOfColonies(), 1);
    EXPECT_EQ(serrane.CalcColonialPower(), withBonus * CFixedPoint(2));
}

TEST_F(ratings_world, religion_trade_and_unstable_powers_add_their_parts)
{
    CCountry& serrane = Country("SRN");
    for (int32_t id = 1; id <= 4; ++id)
    {
        Own(serrane, id);
        City(id);
    }
    for (char const* controller : {"SRN", "SRN", "SRN", "CRV"})
    {
        auto* pCardinal = new CCardinal();
        pCardinal->SetController(Tag(controller));
        Game().AccessPapacy().AddCardinal(pCardinal);
    }
    Refresh();
    ASSERT_EQ(serrane.GetNumOfCardinals(), 3);
    CFixedPoint const missionaries = ModifierValue(serrane, MODIFIER_MISSIONARIES);
    // The sum is 0.01, plus a tenth of the missionaries, plus 0.05 per cardinal (three give 0.15),
    // plus 0.5 under a religious government, capped at 1.
    CFixedPoint religion = Thousandths(10) + CFixedPoint(0.1) * missionaries + Thousandths(150);
    if (serrane.GetGovernment() != nullptr && serrane.GetGovernment()->IsReligious())
    {
        religion += CFixedPoint(0.5);
    }
    EXPECT_EQ(serrane.CalcReligionPower(), religion > CFixedPoint(1) ? CFixedPoint(1) : religion);

    CGovernment const* const pTheocracy =
        CGovernmentDataBase::GetInstance()->GetGovernment(CString("temple_theocracy"));
    ASSERT_NE(pTheocracy, nullptr);
    ASSERT_TRUE(pTheocracy->IsReligious());
    serrane.SetGovernment(pTheocracy, false);
    // The modifier is recalculated after the change of government, so the missionaries value below
    // is read under the theocracy.
    serrane.CalculateModifier();
    CFixedPoint const theocratic = Thousandths(10) +
                                   CFixedPoint(0.1) * ModifierValue(serrane, MODIFIER_MISSIONARIES) +
                                   Thousandths(150) + CFixedPoint(0.5);
    EXPECT_EQ(serrane.CalcReligionPower(), theocratic > CFixedPoint(1) ? CFixedPoint(1) : theocratic);

    EXPECT_EQ(serrane.CalcTradePower(), Thousandths(10) + CFixedPoint(0.05) * serrane.GetTradeEfficiency())
        << "no centre, no monopoly, no merchant";
    // A tenth of the revolt risk is divided over the four controlled provinces and added to the
    // 0.01 base.
    EXPECT_EQ(serrane.CalcUnstablePower(),
              Thousandths(10) +
                  (CFixedPoint(0.1) * ModifierValue(serrane, MODIFIER_LOCAL_REVOLT_RISK)) / CFixedPoint(4));
}

TEST_F(ratings_world, desperation_weighs_the_home_cores_held)
{
    CCountry& serrane = Country("SRN");
    Chain({1, 2, 3});
    // Province 5 is owned but not chained to provinces 1..3, so it falls outside the home area.
    Realm(serrane, {1, 2, 3, 5});
    for (int32_t id : {1, 2, 3, 5})
    {
        City(id);
        Province(id).AddAsCore(Tag("SRN"), false);
    }
    Refresh();
    EXPECT_EQ(serrane.CalcDesperation(), CFixedPoint()) << "at peace";

    CWar war;
    // Put places the war on the relation with CRV. RefreshWarFlags is then needed for IsAtWar to
    // see it.
    Put(serrane.GetRelation(Tag("CRV")), &war);
    serrane.RefreshWarFlags();
    ASSERT_TRUE(serrane.IsAtWar());
    EXPECT_EQ(serrane.CalcDesperation(), CFixedPoint()) << "every home core held";

    // Province 3 is occupied; province 5 lies in an area of its own, not next to home, and does not count.
    Province(3).SetController(Tag("CRV"));
    Province(5).SetController(Tag("CRV"));
    Refresh();
    // Both sum and held count war values only for provinces 1..3, the home area. Province 5 is
    // left out of both.
    int32_t const sum = Province(1).GetWarValue() + Province(2).GetWarValue() + Province(3).GetWarValue();
    int32_t const held = Province(1).GetWarValue() + Province(2).GetWarValue();
    EXPECT_EQ(serrane.CalcDesperation(), CFixedPoint(1) - CFixedPoint(held) / CFixedPoint(sum));

    // The capital occupied as well: a tenth more.
    Province(3).SetController(Tag("SRN"));
    Province(1).SetController(Tag("CRV"));
    Refresh();
    ASSERT_NE(serrane.GetHomeArea(), nullptr);
    int32_t const held2 = Province(2).GetWarValue() + Province(3).GetWarValue();
    // With the capital lost, desperation is 1 minus the share still held (provinces 2 and 3), plus
    // 0.1.
    EXPECT_EQ(serrane.CalcDesperation(),
              CFixedPoint(1) - CFixedPoint(held2) / CFixedPoint(sum) + CFixedPoint(0.1));
}
} // namespace
