// A province's daily and monthly update: control returning after a war, looting, the monthly winter and its draws,
// garrison regrowth, city growth, abandoned colonies, natives joining a city, blockade money and revolt decay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/system/system.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/provincehistoryhooks.h"
#include "provincelifefixture.h"
#include "support/synchronisedseed.h"

namespace
{
using provincetest::Thousandths;

// One history change as the hook sees it: province id, keyword id and the value as text.
struct SRecorded
{
    int32_t m_nProvince;
    int m_nKey;
    std::string m_Value;
};
// Global because the hook is a plain function with no context; SetUp clears it so each test starts
// with no entries.
std::vector<SRecorded> _Recorded;

// The date is ignored; only which province, which key and which value were recorded matter to
// these tests.
void RecordChange(CProvince& province, int key, CString const& value, CRZ5Date const& /*date*/)
{
    _Recorded.push_back({ province.GetID(), key, std::string(value.GetString()) });
}

class province_update : public provincetest::province_life
{
protected:
    // The hooks go in after the base SetUp and the old ones are kept for TearDown; seed 12345
    // makes every draw repeat from run to run.
    void SetUp() override
    {
        province_life::SetUp();
        _Recorded.clear();
        // Only the record hook is set; any other member of m_Hooks keeps its default.
        m_Hooks.m_pRecord = &RecordChange;
        m_pOldHooks = CProvince::GetHistoryHooks();
        CProvince::SetHistoryHooks(&m_Hooks);
        Seed(12345);
    }
    void TearDown() override
    {
        // Restores the hooks before the base TearDown takes the world down.
        CProvince::SetHistoryHooks(m_pOldHooks);
        province_life::TearDown();
    }

    static void Seed(int32_t seed)
    {
        support::SeedSynchronised(seed);
    }
    // The next draw of the synchronised generator, without drawing it.
    static int NextDraw()
    {
        // Applies one Step to a copy of the generator's state and converts it, so the result is
        // the value the next draw will give while the state itself stays put.
        return random_rules::ToInteger(random_rules::Step(static_cast<uint32_t>(CRandom::GetState())));
    }
    // A linear scan that matches province and key whatever the recorded value is.
    static bool Recorded(int32_t province, int key)
    {
        for (SRecorded const& one : _Recorded)
        {
            if (one.m_nProvince == province && one.m_nKey == key)
            {
                return true;
            }
        }
        return false;
    }

    SProvinceHistoryHooks m_Hooks;
    // Whatever GetHistoryHooks returned, even nullptr, is put back in TearDown.
    SProvinceHistoryHooks const* m_pOldHooks = nullptr;
};

TEST_F(province_update, ControlReturnsToTheOwnerOnlyOutsideAWar)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    province.SetController(Tag("CRV"), CRZ5Date(), false);
    // While SRN and CRV are at war, DailyUpdate leaves the occupier in control.
    War("SRN", "CRV");
    province.DailyUpdate();
    EXPECT_EQ(Tag("CRV"), province.GetController()) << "still at war";
    Peace();
    // After peace the same update hands control back to the owner and writes a controller history
    // entry.
    province.DailyUpdate();
    EXPECT_EQ(Tag("SRN"), province.GetController());
    EXPECT_TRUE(Recorded(3, KEYWORD_CONTROLLER));
}

TEST_F(province_update, LootingIsRememberedFor180Days)
{
    CProvince& province = Province(3);
    struct SCase
    {
        int32_t m_nDaysAgo;
        bool m_bLooted;
    };
    for (SCase const one : { SCase{ 0, true }, SCase{ 179, true }, SCase{ 180, false }, SCase{ 400, false } })
    {
        // 1500, 2, 0 is the fixture's today, 1 March 1500, so the loot dates fall 0, 179, 180 and
        // 400 days back.
        CRZ5Date looted = CRZ5Date(1500, 2, 0);
        looted.AddDays(-one.m_nDaysAgo);
        province.SetLooted(looted);
        province.DailyUpdate();
        // The boundary sits at 180: a loot 179 days old still counts, one 180 days old no longer
        // does.
        EXPECT_EQ(one.m_bLooted, province.IsLooted()) << one.m_nDaysAgo;
    }
}

TEST_F(province_update, WinterDeepensWhenTheChanceBeatsTheDraw)
{
    // Month (from 0), climate, neighbours in winter: the chance of the table.
    struct SCase
    {
        int m_nMonth;
        int32_t m_nClimate;
        int32_t m_nChance;
        bool m_bNeighbourWinter;
    };
    // Months count from 0, so 9, 10, 11 and 0 are October, November, December and January; the
    // fourth field puts province 2, a neighbour of 3, into winter.
    SCase const cases[] = {
        { 0, 1, 1, false },  { 9, 2, 4, false },  { 10, 2, 5, false }, { 11, 2, 6, false },
        { 11, 2, 7, true },  { 0, 3, 9, false },  { 10, 3, 10, false }, { 11, 3, 12, true },
    };
    int32_t seed = 1;
    for (SCase const& one : cases)
    {
        // Twelve seeds for each case, 96 in all, so the draw varies and both outcomes get checked.
        for (int attempt = 0; attempt < 12; ++attempt)
        {
            Seed(seed++);
            SetToday(CRZ5Date(1500, one.m_nMonth, 0));
            Template(3).SetWinter(one.m_nClimate);
            // Both levels are reset each pass, so every check starts from a province with no
            // winter.
            Province(3).SetWinterLevel(0);
            Province(2).SetWinterLevel(one.m_bNeighbourWinter ? 1 : 0);
            // The draw falls in 0 to 19; with chance 5, a draw of 4 gives level 1 and a draw of 5
            // leaves level 0.
            int const draw = NextDraw() % 20;
            Province(3).DetermineWinter();
            EXPECT_EQ(one.m_nChance > draw ? 1 : 0, Province(3).GetWinterLevel())
                << "month " << one.m_nMonth << " climate " << one.m_nClimate << " draw " << draw;
        }
    }
}

TEST_F(province_update, WinterThawsOneStepAMonthFromApril)
{
    // Climate 3 with the level set to 3 on every pass: from April to September the level drops to
    // 2 whatever the draw.
    Template(3).SetWinter(3);
    for (int month = 3; month <= 8; ++month)
    {
        SetToday(CRZ5Date(1500, month, 0));
        Province(3).SetWinterLevel(3);
        Province(3).DetermineWinter();
        EXPECT_EQ(2, Province(3).GetWinterLevel()) << month;
    }
    // In February the thaw needs the draw: chance 9 - 2 = 7 against the draw.
    for (int32_t seed = 100; seed < 120; ++seed)
    {
        Seed(seed);
        SetToday(CRZ5Date(1500, 1, 0));
        Province(3).SetWinterLevel(2);
        int const draw = NextDraw() % 20;
        Province(3).DetermineWinter();
        EXPECT_EQ(7 <= draw ? 1 : 2, Province(3).GetWinterLevel()) << draw;
    }
}

TEST_F(province_update, WinterNeverExceedsTheClimate)
{
    // The level is set to 0 only once per climate, and only October to January are visited, so
    // across twenty years it can only climb; climate 0 must never reach level 1.
    for (int32_t climate = 0; climate <= 3; ++climate)
    {
        Template(3).SetWinter(climate);
        Province(3).SetWinterLevel(0);
        int32_t highest = 0;
        for (int32_t year = 0; year < 20; ++year)
        {
            for (int month : { 9, 10, 11, 0 })
            {
                SetToday(CRZ5Date(1500 + year, month, 0));
                Province(3).DetermineWinter();
                highest = std::max(highest, Province(3).GetWinterLevel());
            }
        }
        EXPECT_EQ(climate, highest) << "twenty winters reach the climate's level and stop there";
    }
}

TEST_F(province_update, EveryProvinceWithAClimateDrawsOnceAMonth)
{
    // Only provinces 2 and 4 are given a climate here.
    Template(2).SetWinter(1);
    Template(4).SetWinter(3);
    for (int month = 0; month < 12; ++month)
    {
        SetToday(CRZ5Date(1500, month, 0));
        // Every draw advances this counter, so the rise over one month counts the draws made in
        // it.
        int32_t const before = CSystem::_nRandomCount;
        // Province 0 is skipped, but the sea zone 7 is updated; the rise of exactly 2, even in
        // summer months, means one draw each for 2 and 4 and none for the rest.
        for (int32_t id = 1; id < NO_OF_PROVINCES; ++id)
        {
            Province(id).MonthlyUpdate();
        }
        EXPECT_EQ(before + 2, CSystem::_nRandomCount) << month;
    }
}

TEST_F(province_update, GarrisonRegrowsOnlyWithoutASiege)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // The core static modifier carries garrison_growth 0.1, and fort1 gives the province a fort of
    // level 1.
    province.AddAsCore(Tag("SRN"), false); // garrison_growth 0.1
    province.AddBuilding(Building("fort1"), false);
    province.CalculateModifier();
    province.SetGarrison(CFixedPoint(850));
    // 850 grows by 100 to 950; the next month would reach 1050 but is held at 1000.
    province.MonthlyUpdate();
    EXPECT_EQ(CFixedPoint(950), province.GetGarrison());
    province.MonthlyUpdate();
    EXPECT_EQ(CFixedPoint(1000), province.GetGarrison()) << "held at the fort's size";
    province.SetGarrison(CFixedPoint(500));
    auto const siege = std::make_shared<CCombat>(COMBAT_SIEGE, &province);
    province.SetSiege(siege);
    province.MonthlyUpdate();
    EXPECT_EQ(CFixedPoint(500), province.GetGarrison());
    province.SetSiege(std::shared_ptr<CCombat>());
}

TEST_F(province_update, CitiesGrowByATwelfthOfTheYearlyRate)
{
    struct SCase
    {
        int32_t m_nBefore;
        int32_t m_nAfter; // thousandths
    };
    // size x (0.03 + population_growth) / 12 x 0.1, truncated at each step; the colony of level 6 has
    // population_growth 0.06 from its colony_level source.
    SCase const cases[] = { { 2000, 2000500 }, { 1234, 1234308 }, { 600, 600450 }, { 999999, 999999000 } };
    for (SCase const& one : cases)
    {
        // OwnedCity reuses province 3, so each case replaces the last one's size and rebuilds the
        // modifier before the update.
        CProvince& province = OwnedCity(3, "SRN", CFixedPoint(one.m_nBefore));
        province.MonthlyUpdate();
        EXPECT_EQ(Thousandths(one.m_nAfter), province.GetCitySize()) << one.m_nBefore;
    }
}

TEST_F(province_update, CitySizeIsRecordedOnTheFirstDayOfEveryTenthYear)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // Months count from 0: January 1509 is not in a tenth year, February 1510 is not the first
    // day, and only January 1510 records the size.
    SetToday(CRZ5Date(1509, 0, 0));
    province.MonthlyUpdate();
    EXPECT_FALSE(Recorded(3, KEYWORD_CITYSIZE));
    SetToday(CRZ5Date(1510, 1, 0));
    province.MonthlyUpdate();
    EXPECT_FALSE(Recorded(3, KEYWORD_CITYSIZE));
    SetToday(CRZ5Date(1510, 0, 0));
    province.MonthlyUpdate();
    EXPECT_TRUE(Recorded(3, KEYWORD_CITYSIZE));
}

TEST_F(province_update, AColonyBelowASettlementIsAbandoned)
{
    CProvince& province = Province(3);
    province.SetOwner(Tag("SRN"), CRZ5Date(), false, false);
    // Thousandths(500) is a size of 0.5, so an owner with no settlement to speak of.
    province.SetCitySize(Thousandths(500), false, false);
    province.MonthlyUpdate();
    // The update clears owner and controller, sets the size to zero and records the change of
    // owner.
    EXPECT_FALSE(province.GetOwner().IsValid());
    EXPECT_FALSE(province.GetController().IsValid());
    EXPECT_EQ(CFixedPoint(), province.GetCitySize());
    EXPECT_TRUE(Recorded(3, KEYWORD_OWNER));
    EXPECT_FALSE(Recorded(3, KEYWORD_CITYSIZE)) << "a size of 1 or less is not recorded";
    // An unowned city keeps 1000.
    Province(4).SetCitySize(CFixedPoint(5000), false, false);
    Province(4).MonthlyUpdate();
    EXPECT_EQ(CFixedPoint(1000), Province(4).GetCitySize());
    EXPECT_TRUE(Recorded(4, KEYWORD_CITYSIZE));
}

TEST_F(province_update, NativesJoinAGrowingCity)
{
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // After the update the city holds 2200.5, which is the 2000.5 from one month's growth plus 200
    // for the native size of 2, and no natives are left.
    province.SetNativeSize(CFixedPoint(2), false);
    province.MonthlyUpdate();
    EXPECT_EQ(Thousandths(2200500), province.GetCitySize());
    EXPECT_EQ(CFixedPoint(), province.GetNativeSize());
}

TEST_F(province_update, BaseRevoltRiskDecaysByATwelfth)
{
    CProvince& province = Province(3);
    province.SetBaseRevoltRisk(CFixedPoint(1), false);
    province.MonthlyUpdate();
    // 1 / 12 = 0.083 in thousandths.
    EXPECT_EQ(Thousandths(917), province.GetBaseRevoltRisk());
    // 0.050 is smaller than a twelfth of 1, and the update leaves exactly zero rather than a
    // negative risk.
    province.SetBaseRevoltRisk(Thousandths(50), false);
    province.MonthlyUpdate();
    EXPECT_EQ(CFixedPoint(), province.GetBaseRevoltRisk());
}

TEST_F(province_update, ACapitalOnlyBuildingAwayFromTheCapitalIsRemovedWithOneHistoryEntry)
{
    OwnedCity(4, "SRN", CFixedPoint(2000));
    CProvince& province = OwnedCity(3, "SRN", CFixedPoint(2000));
    // The capital is province 4, so a capital-only palace cannot stay in province 3.
    ASSERT_TRUE(Country("SRN").SetCapital(4, false));
    // With true the addition is recorded; the palace is gone at once, and of the recorded entries
    // for it exactly one is a removal with the value "no".
    province.AddBuilding(Building("palace"), true);
    EXPECT_FALSE(province.HasBuilding(Building("palace"))) << "the rebuild of the recorded addition removes it";
    int removals = 0;
    for (SRecorded const& one : _Recorded)
    {
        // The bool sum adds one for each entry that is a palace removal in province 3.
        removals += one.m_nProvince == 3 && one.m_nKey == Building("palace")->GetKeywordId() && one.m_Value == "no";
    }
    EXPECT_EQ(1, removals);
}

TEST_F(province_update, BlockadersShareThreeQuartersOfAMonthsTradeValue)
{
    // Province 1 borders the sea zone, so it can be a port for it; its city size is 101000.
    CProvince& province = OwnedCity(1, "SRN", CFixedPoint(101000));
    province.SetTradeGoods(Goods("cloth"), false);
    province.SetPortFor(SEA_ZONE);
    War("CRV", "SRN");
    // Three CRV ships sit in the sea zone while CRV is at war with the controller, SRN, so
    // UpdateBlockade marks the port blockaded.
    auto pFleet = std::make_unique<CNavy>();
    pFleet->SetCountry(Tag("CRV"));
    for (int ship = 0; ship < 3; ++ship)
    {
        pFleet->Append(new CShip());
    }
    pFleet->SetLocation(&Province(SEA_ZONE));
    province.UpdateBlockade();
    ASSERT_TRUE(province.IsBlockaded());
    CFixedPoint const before = Country("CRV").GetTreasury();
    province.MonthlyUpdate();
    // Trade value 3.0 x 1.5 x (1 - 0.5 blockaded) = 2.25; x 0.75 = 1.687; / 12 = 0.140; / 3 ships = 0.046;
    // x 3 ships = 0.138.
    EXPECT_EQ(Thousandths(138), Country("CRV").GetTreasury() - before);
    // A fleet of a country at peace with the controller takes nothing.
    Peace();
    CFixedPoint const atPeace = Country("CRV").GetTreasury();
    province.MonthlyUpdate();
    EXPECT_EQ(atPeace, Country("CRV").GetTreasury());
    // Takes the fleet out of the sea zone before the unique_ptr destroys it at the end of the
    // test.
    pFleet->SetLocation(nullptr);
}
} // namespace
