// The defines: every default, reading by position, the sample world's file and hostile files.
#include <gtest/gtest.h>

#include <string>

#include "engine/system/exception.h"
#include "game/world/defines.h"
#include "support/fixedpoint.h"
#include "support/memoryio.h"

namespace
{
using support::Thousandths;

// Hands the text to CDefines::Read through a memory reader that lives only for this call.
void ReadInto(CDefines& defines, std::string const& text)
{
    support::CMemoryReader reader(text);
    defines.Read(*reader);
}
} // namespace

TEST(Defines, DefaultsOfEveryPosition)
{
    CDefines const defines;
    // Defaults by position, in thousandths, so 20000 is 20. The loops use each NO_OF_ count as
    // their bound, so each table needs that many entries: 13 country, 26 economy, 32 military and
    // 7 diplomacy.
    int32_t const country[] = {20000, 30000, 100, 200, 10000, 30000, 100, 50000, 25000, 100000, 125, 100000, 30};
    int32_t const economy[] = {100, -10, 6000, 20000, 100000, 35000, 400, 3,   5000, 12000, 5000,  100,    25,
                               10000, 250, 350, 500, 0, 6000, 50000, 400000, 600, 350, 100000, 720000, 2000};
    int32_t const military[] = {1000000, 100, 10, 4000, 1000, 2000, 1000, 1500, 750, 1000, 1500, 750, 1000, 9000,
                                21000, 30000, 50000, 20000, 10000, 12000, 60000, 90000, 120000, 365000, 180000,
                                180000, 180000, 2000, 50, 100, 300, 200};
    int32_t const diplomacy[] = {1000000, 10, 10, 50000, 10000, 5000, 3000000};
    for (int32_t i = 0; i < CDefines::NO_OF_COUNTRY_DEFINES; ++i)
    {
        EXPECT_EQ(Thousandths(country[i]), defines.GetValue(CDefines::CountryDefines(i))) << "country " << i;
    }
    for (int32_t i = 0; i < CDefines::NO_OF_ECONOMY_DEFINES; ++i)
    {
        EXPECT_EQ(Thousandths(economy[i]), defines.GetValue(CDefines::EconomyDefines(i))) << "economy " << i;
    }
    for (int32_t i = 0; i < CDefines::NO_OF_MILITARY_DEFINES; ++i)
    {
        EXPECT_EQ(Thousandths(military[i]), defines.GetValue(CDefines::MilitaryDefines(i))) << "military " << i;
    }
    for (int32_t i = 0; i < CDefines::NO_OF_DIPLOMACY_DEFINES; ++i)
    {
        EXPECT_EQ(Thousandths(diplomacy[i]), defines.GetValue(CDefines::DiplomacyDefines(i))) << "diplomacy " << i;
    }
}

TEST(Defines, TheSingletonStartsWithTheDefaults)
{
    // Dropping the instance first makes AccessInstance build a fresh one instead of returning one
    // another test changed, and the second call leaves none behind. COST_INFANTRY 9 and
    // CARDINAL_DEATH_ODDS 3000 match the military 9000 and diplomacy 3000000 thousandths above.
    CDefines::UninitialiseInstance();
    EXPECT_EQ(CFixedPoint(9), CDefines::AccessInstance()->GetValue(CDefines::COST_INFANTRY));
    EXPECT_EQ(CFixedPoint(3000), CDefines::AccessInstance()->GetValue(CDefines::CARDINAL_DEATH_ODDS));
    CDefines::UninitialiseInstance();
}

TEST(Defines, AShortListChangesOnlyItsPositions)
{
    CDefines defines;
    CDefines const defaults;
    // One value sets only economy position 0, ADVISOR_COST, to 0.2, which is 200 thousandths;
    // positions 1 onward keep the defaults.
    ReadInto(defines, "economy = { 0.2 }\n");
    EXPECT_EQ(Thousandths(200), defines.GetValue(CDefines::ADVISOR_COST));
    for (int32_t i = 1; i < CDefines::NO_OF_ECONOMY_DEFINES; ++i)
    {
        EXPECT_EQ(defaults.GetValue(CDefines::EconomyDefines(i)), defines.GetValue(CDefines::EconomyDefines(i)));
    }
    EXPECT_EQ(defaults.GetValue(CDefines::ADVISOR_DEATH_YEARS), defines.GetValue(CDefines::ADVISOR_DEATH_YEARS));
}

TEST(Defines, ALongListSetsTheArrayAndDropsTheRest)
{
    CDefines defines;
    // Fourteen values for the thirteen country positions: 1 to 13 land in order and the fourteenth
    // goes nowhere.
    ReadInto(defines, "country = { 1 2 3 4 5 6 7 8 9 10 11 12 13 14 }\nmilitary = { 7 }\n");
    for (int32_t i = 0; i < CDefines::NO_OF_COUNTRY_DEFINES; ++i)
    {
        EXPECT_EQ(CFixedPoint(i + 1), defines.GetValue(CDefines::CountryDefines(i)));
    }
    // The surplus value did not run on into the next list.
    EXPECT_EQ(CFixedPoint(7), defines.GetValue(CDefines::GARRISON_PER_FORT_LEVEL));
    // Asking for the position one past the country list gives a default CFixedPoint, not the
    // surplus 14.
    EXPECT_EQ(CFixedPoint(), defines.GetValue(CDefines::CountryDefines(CDefines::NO_OF_COUNTRY_DEFINES)));
}

TEST(Defines, OtherKeysArePassedOver)
{
    CDefines defines;
    // The diplomacy list nested inside colors is passed over with its parent, so only the
    // top-level one sets position 0, DEFENDER_OF_FAITH_COST, to 2.
    ReadInto(defines, "colors = { diplomacy = { 1 } } diplomacy = { 2 }\n");
    EXPECT_EQ(CFixedPoint(2), defines.GetValue(CDefines::DEFENDER_OF_FAITH_COST));
}

TEST(Defines, TheSampleWorldsFile)
{
    CDefines defines;
    defines.Init(RZ5_SOURCE_DIR "/data/common/defines.txt");
    EXPECT_EQ(CFixedPoint(13), defines.GetValue(CDefines::PROVINCES_PER_CENTER));
    EXPECT_EQ(CFixedPoint(150), defines.GetValue(CDefines::COLONIST_COST_DISTANCE));
    EXPECT_EQ(CFixedPoint(360), defines.GetValue(CDefines::MISSIONARY_TIME_BASE));
    EXPECT_EQ(CFixedPoint(1), defines.GetValue(CDefines::PROVINCE_SALE_FACTOR));
    EXPECT_EQ(CFixedPoint(600), defines.GetValue(CDefines::DEFENDER_OF_FAITH_COST));
    EXPECT_EQ(CFixedPoint(40), defines.GetValue(CDefines::BRIBE_PRICE_BASE));
    EXPECT_EQ(CFixedPoint(2), defines.GetValue(CDefines::SPEED_INFANTRY));
    // 3500 and -10 thousandths stand for 3.5 and -0.01 as written in the file.
    EXPECT_EQ(Thousandths(3500), defines.GetValue(CDefines::SPEED_LIGHT_SHIP));
    EXPECT_EQ(Thousandths(-10), defines.GetValue(CDefines::MERCHANT_ARRIVAL_VALUE));
    EXPECT_EQ(Thousandths(30), defines.GetValue(CDefines::POPULATION_GROWTH));
    EXPECT_EQ(Thousandths(200), defines.GetValue(CDefines::LEADER_FACTOR));
}

TEST(Defines, AMissingFileIsTheReadersFailure)
{
    CDefines defines;
    // The missing file throws CFileException out of Init, and the defaults stay, with
    // COST_INFANTRY still 9.
    EXPECT_THROW(defines.Init(RZ5_TEST_OUTPUT_DIR "/no such folder/defines.txt"), CFileException);
    EXPECT_EQ(CFixedPoint(9), defines.GetValue(CDefines::COST_INFANTRY));
}

TEST(Defines, HostileFilesLeaveUsableValues)
{
    // 3000 unclosed nested lists, to check that nesting this deep does not crash the reader.
    std::string deep;
    for (int i = 0; i < 3000; ++i)
    {
        deep += "economy = { ";
    }
    std::string const inputs[] = {
        "economy = { 0.1 0.2",                                   // cut off
        "economy = 5 military = { 1 }",                          // a number where a list belongs
        "economy = { 99999999999999999999 -99999999999999999999 1e40 nan inf }",
        "economy = { { 1 2 } 3 } country = { 4 }",
        "diplomacy = { \"text\" yes } \x01\x02\x03 = {{{",
        deep,
        "}}}}}} military = { 5 }",
    };
    // A fresh CDefines for each input, so one input's values cannot carry into the next.
    for (std::string const& input : inputs)
    {
        CDefines defines;
        ReadInto(defines, input);
        for (int32_t i = 0; i < CDefines::NO_OF_ECONOMY_DEFINES; ++i)
        {
            // The values are only read, not compared; every economy position must still answer
            // whatever the input.
            defines.GetValue(CDefines::EconomyDefines(i));
        }
        // CARDINAL_DEATH_ODDS is the last diplomacy position, with default 3000. No input reaches
        // it, not even the diplomacy list whose string and yes stand at positions 0 and 1.
        EXPECT_EQ(CFixedPoint(3000), defines.GetValue(CDefines::CARDINAL_DEATH_ODDS)) << input.substr(0, 40);
    }
}
