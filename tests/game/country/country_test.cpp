// The country object: a new country, its country file, its save block in both forms, clearing and its small operations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/world/gamelog.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
// Tests CCountry on its own: its defaults, the keys of a country file, its save block written and
// read back in text and binary form, what Clear keeps, and the guards on its small setters and
// lists. ReadCountry feeds a text block to CCountry::Read through a memory reader, and
// SavedMembers turns a country back into bytes, so most tests read, write and compare.
// CScopedProvinces puts provinces into the shared game state for as long as it lives, because a
// saved capital is checked against them. SAVE_BLOCK is one full save block, reused by the
// round-trip, same-state and Clear tests.
void ReadCountry(CCountry& country, std::string const& text)
{
    support::CMemoryReader reader(text);
    country.Read(*reader);
}

using support::SavedMembers;

using support::Thousandths;

// A game state holding provinces 0 to count - 1 while it lives: capitals are
// checked against them.
class CScopedProvinces
{
public:
    explicit CScopedProvinces(int32_t count)
    {
        CArray<CProvince*> provinces;
        for (int32_t id = 0; id < count; ++id)
        {
            // The vector owns the provinces; the game state only gets their raw pointers.
            m_Provinces.push_back(std::make_unique<CProvince>(id, nullptr));
            provinces.push_back(m_Provinces.back().get());
        }
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(provinces);
    }
    // The game state is handed an empty array before the vector frees the provinces, so it never
    // keeps pointers to freed provinces.
    ~CScopedProvinces() { CCurrentGameState::AccessInstance()->AssignProvincesFromMap(CArray<CProvince*>()); }
    // Copying is deleted because each copy's destructor would empty the shared game state while
    // the other copy still lived.
    CScopedProvinces(CScopedProvinces const&) = delete;
    CScopedProvinces& operator=(CScopedProvinces const&) = delete;

private:
    std::vector<std::unique_ptr<CProvince>> m_Provinces;
};

// Province 26 has to exist for capital = 26 to be kept, so the tests that expect this capital
// create 30 provinces first.
char const SAVE_BLOCK[] = "flags = { crusade = yes }\n"
                          "capital = 26\n"
                          "luck = yes\n"
                          "convert = yes\n"
                          "prestige = 12.5\n"
                          "stability = -1\n"
                          "stability_investment = 33.25\n"
                          "treasury = 150.125\n"
                          "current_income = 8\n"
                          "estimated_monthly_income = 9.5\n"
                          "inflation = 2.75\n"
                          "last_bankrupt = \"1450.3.4\"\n"
                          "wartax = \"1452.12.31\"\n"
                          "war_exhaustion = 1.5\n"
                          "land_maintenance = 0.5\n"
                          "naval_maintenance = 0.75\n"
                          "army_tradition = 0.2\n"
                          "navy_tradition = 0.1\n"
                          "cancelled_loans = 2\n"
                          "loan_size = 300\n"
                          "badboy = 4\n"
                          "last_policy_change = \"1460.1.1\"\n"
                          "manpower = 12.345\n";
} // namespace

TEST(Country, ANewCountry)
{
    CCountry const country(CCountryTag("SRN", 2));
    EXPECT_EQ(2, country.GetCountryTag().GetID());
    EXPECT_FALSE(country.Exists());
    // A new country starts with a loan size of 200 and both maintenance sliders at 1, not zero.
    EXPECT_EQ(200, country.GetLoanSize());
    EXPECT_EQ(CFixedPoint(1), country.GetLandMaintenanceSlider());
    EXPECT_EQ(CFixedPoint(1), country.GetNavalMaintenanceSlider());
    EXPECT_EQ(CFixedPoint(), country.GetTreasury());
    EXPECT_FALSE(country.IsLucky());
    EXPECT_FALSE(country.IsAI());
    EXPECT_FALSE(country.IsMapColorDefined());
    EXPECT_TRUE(country.GetMapColor().IsWhite());
    for (int32_t slot = 0; slot < CCountry::NO_OF_UNIT_COLORS; ++slot)
    {
        EXPECT_TRUE(country.GetUnitColor(slot).IsWhite());
    }
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        // Each preferred subunit type is a non-null object that reports itself invalid, even for
        // the out-of-range type 99.
        ASSERT_NE(nullptr, country.GetSubunitTypePreferred(SubUnitType(type)));
        EXPECT_FALSE(country.GetSubunitTypePreferred(SubUnitType(type))->IsValid());
    }
    EXPECT_FALSE(country.GetSubunitTypePreferred(SubUnitType(99))->IsValid());
    EXPECT_EQ("---", std::string(country.GetOverlord().GetTag()));
    EXPECT_EQ(CRZ5Date(), country.GetLastBankruptDate());
}

TEST(Country, TheCountryFile)
{
    CCountry country(CCountryTag("SRN", 2));
    ReadCountry(country, "color = { 30 90 200 }\n"
                      "graphical_culture = dozavere\n"
                      "historical_ideas = { a b c }\n"
                      "historical_units = { a b c d e f g }\n"
                      "monarch_names = { \"Ysmaure #2\" = -30 \"Aubrel #1\" = 10 }\n"
                      "leader_names = { \"Sauvel\" \"Lunac\" Vaudesse }\n"
                      "ship_names = { \"Wavecrest\" }\n"
                      "big_ship = \"hl_bigship_1\"\n"
                      "treasury = 5\n");
    EXPECT_TRUE(country.IsMapColorDefined());
    // The color key sets the map colour and unit colour 0 to the same value and leaves units 1 and
    // 2 white.
    EXPECT_EQ(static_cast<int>(country.GetMapColor().GetD3dColor()),
              static_cast<int>(country.GetUnitColor(0).GetD3dColor()));
    // 30, 90 and 200 are 0x1E, 0x5A and 0xC8, packed behind an alpha byte of 0xFF.
    EXPECT_EQ(0xFF1E5AC8u, country.GetMapColor().GetD3dColor());
    EXPECT_TRUE(country.GetUnitColor(1).IsWhite());
    EXPECT_TRUE(country.GetUnitColor(2).IsWhite());
    // A negative weight sets m_bNegative on the entry and counts by its size, so 30 + 10 gives a
    // total of 40.
    ASSERT_EQ(2, country.GetMonarchNames().GetSize());
    EXPECT_EQ(40, country.GetMonarchNames().GetTotalWeight());
    EXPECT_TRUE(country.GetMonarchNames().GetEntries()[0].m_bNegative);
    ASSERT_EQ(3u, country.GetLeaderNames().size());
    // Quoted and bare names are both read, so Vaudesse without quotes becomes the third leader
    // name.
    EXPECT_EQ("Vaudesse", country.GetLeaderNames()[2].GetString());
    ASSERT_EQ(1u, country.GetShipNames().size());
    // The lists of odd length were passed over whole: the last key was still read.
    EXPECT_EQ(CFixedPoint(5), country.GetTreasury());
}

TEST(Country, AnUnknownKeyIsLoggedWithItsPlaceAndPassedOver)
{
    support::CLogRecorder log;
    CCountry country(CCountryTag("SRN", 2));
    ReadCountry(country, "treasury = 1\nno_such_key = { treasury = 99 }\nprestige = 2\n");
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "Unknown tag ==>'no_such_key'<==  in country file "));
    // ' # 2' is the place the message gives for the key, which stands on the second line of the
    // text.
    EXPECT_EQ(1, log.Count(GameError.GetKey(), " # 2"));
    // The treasury = 99 nested inside the unknown block is skipped along with it, so treasury
    // stays 1 and reading goes on to prestige.
    EXPECT_EQ(CFixedPoint(1), country.GetTreasury());
    EXPECT_EQ(CFixedPoint(2), country.GetPrestige());
}

TEST(Country, SaveBlockReadsBackInBothForms)
{
    CScopedProvinces const provinces(30);
    CCountry country(CCountryTag("SRN", 2));
    ReadCountry(country, SAVE_BLOCK);
    EXPECT_EQ(26, country.GetCapital());
    EXPECT_TRUE(country.IsLucky());
    EXPECT_TRUE(country.IsForceConverted());
    // Decimals are kept to thousandths: 150.125 is 150125 thousandths, and a stability of -1 is
    // -1000.
    EXPECT_EQ(Thousandths(150125), country.GetTreasury());
    EXPECT_EQ(Thousandths(-1000), country.GetStability());
    EXPECT_EQ(Thousandths(12345), country.GetManpower());
    EXPECT_EQ(300, country.GetLoanSize());
    EXPECT_EQ(2, country.GetCancelledLoans());
    // Saved dates come back with month and day one lower than written, so 12.31 is read as 11 and
    // 30, and 3.4 as 2 and 3.
    EXPECT_EQ(CRZ5Date(1452, 11, 30), country.GetWarTaxDate());
    EXPECT_EQ(CRZ5Date(1450, 2, 3), country.GetLastBankruptDate());
    EXPECT_EQ(CRZ5Date(1460, 0, 0), country.GetLastPolicyChange());
    EXPECT_TRUE(country.GetFlags().Get("crusade")->IsSet());
    for (bool bBinary : {false, true})
    {
        std::string const bytes = SavedMembers(country, bBinary);
        CCountry copy(CCountryTag("SRN", 2));
        support::CMemoryReader reader(bytes, bBinary);
        copy.Read(*reader);
        // On failure the reader's own errors are printed; the copy must then save the same bytes
        // as the original.
        EXPECT_TRUE(reader->IsOk()) << support::TextOf(reader->GetErrors());
        EXPECT_EQ(bytes, SavedMembers(copy, bBinary));
    }
}

TEST(Country, TheSaveBlockIsTheSameForTheSameState)
{
    CScopedProvinces const provinces(30);
    CCountry first(CCountryTag("SRN", 2));
    CCountry second(CCountryTag("SRN", 2));
    ReadCountry(first, SAVE_BLOCK);
    ReadCountry(second, SAVE_BLOCK);
    EXPECT_EQ(SavedMembers(first, true), SavedMembers(second, true));
    // Reading onto a country changes only the keys given, so second now differs from first by one
    // thousandth of treasury, and the binary block must show it.
    ReadCountry(second, "treasury = 150.126\n");
    EXPECT_NE(SavedMembers(first, true), SavedMembers(second, true));
}

TEST(Country, FlagsThatAreOnlyWrittenWhenSet)
{
    CCountry country(CCountryTag("SRN", 2));
    // With both flags clear, luck and convert are left out, while flags is written even when
    // empty.
    std::string const text = SavedMembers(country);
    EXPECT_EQ(std::string::npos, text.find("luck"));
    EXPECT_EQ(std::string::npos, text.find("convert"));
    EXPECT_NE(std::string::npos, text.find("flags"));
    // Only yes sets these flags: no and the unknown word maybe both leave them false.
    ReadCountry(country, "luck = no convert = maybe\n");
    EXPECT_FALSE(country.IsLucky());
    EXPECT_FALSE(country.IsForceConverted());
}

TEST(Country, LoanSizeIsAtLeastOne)
{
    struct SCase
    {
        char const* text;
        int32_t size;
    };
    // A loan size of 0 or below is raised to 1; other values stay as given.
    SCase const cases[] = {{"loan_size = 0", 1}, {"loan_size = -5", 1}, {"loan_size = 1", 1}, {"loan_size = 250", 250}};
    for (SCase const& c : cases)
    {
        CCountry country(CCountryTag("SRN", 2));
        ReadCountry(country, c.text);
        EXPECT_EQ(c.size, country.GetLoanSize()) << c.text;
    }
}

TEST(Country, ClearResetsTheGameAndKeepsTheCountryFile)
{
    CCountry country(CCountryTag("SRN", 2));
    // Country-file keys come first and the save block after, so the country holds both before
    // Clear.
    ReadCountry(country, std::string("color = { 1 2 3 } leader_names = { a } ") + SAVE_BLOCK);
    country.AddOwnedProvince(26);
    country.GetCurrentAtWarWith().Append(CCountryTag("CRV", 3));
    country.Clear();
    EXPECT_FALSE(country.Exists());
    EXPECT_EQ(CFixedPoint(), country.GetTreasury());
    EXPECT_EQ(200, country.GetLoanSize());
    EXPECT_EQ(CFixedPoint(1), country.GetLandMaintenanceSlider());
    EXPECT_FALSE(country.IsLucky());
    EXPECT_EQ(0, country.GetCapital());
    EXPECT_EQ(CRZ5Date(), country.GetWarTaxDate());
    EXPECT_TRUE(country.GetFlags().IsEmpty());
    EXPECT_TRUE(country.GetCurrentAtWarWith().IsEmpty());
    // Clear keeps the country-file data, such as the map colour and leader names, and the tag,
    // while everything read from the save block returns to its new-country value.
    EXPECT_TRUE(country.IsMapColorDefined());
    EXPECT_EQ(1u, country.GetLeaderNames().size());
    EXPECT_EQ(2, country.GetCountryTag().GetID());
}

TEST(Country, ProvinceListsHoldEachIdOnce)
{
    CCountry country(CCountryTag("SRN", 2));
    country.AddOwnedProvince(26);
    // Adding a province twice keeps one entry, and owning any province makes Exists true.
    country.AddOwnedProvince(26);
    country.AddOwnedProvince(27);
    EXPECT_TRUE(country.Exists());
    EXPECT_EQ(2, country.GetOwnedProvinces().GetCount());
    country.RemoveOwnedProvince(26);
    // Removing an id that is not in the list changes nothing.
    country.RemoveOwnedProvince(99);
    EXPECT_EQ(1, country.GetOwnedProvinces().GetCount());
    country.AddCoreProvince(5);
    country.AddCoreProvince(5);
    country.AddControlledProvince(6);
    EXPECT_EQ(1, country.GetCoreProvinces().GetCount());
    EXPECT_EQ(1, country.GetControlledProvinces().GetCount());
}

TEST(Country, EnemiesAreThoseAtWarAndTheOutlaws)
{
    CCountry country(CCountryTag("SRN", 2));
    // The at-war list is only a cache of the statuses: a war lives in the
    // status (the standing tests bind real wars), so the list alone makes no enemy.
    country.GetCurrentAtWarWith().Append(CCountryTag("CRV", 3));
    struct SCase
    {
        CCountryTag tag;
        bool enemy;
    };
    // The REB, PIR and NAT tags are enemies whatever the at-war list says, while the country
    // itself and ordinary tags are not.
    SCase const cases[] = {
        {CCountryTag("SRN", 2), false}, {CCountryTag("CRV", 3), false}, {CCountryTag("VLS", 4), false},
        {CCountryTag("REB", 1), true},  {CCountryTag("PIR", 17), true}, {CCountryTag("NAT", 16), true},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.enemy, country.IsEnemy(c.tag)) << c.tag.GetTag();
    }
    CCountry const rebels(CCountryTag("REB", 1));
    // Seen from REB, any other tag is an enemy, but its own tag is not.
    EXPECT_TRUE(rebels.IsEnemy(CCountryTag("VLS", 4)));
    EXPECT_FALSE(rebels.IsEnemy(CCountryTag("REB", 1)));
}

TEST(Country, SmallSettersAndTheirGuards)
{
    CCountry country(CCountryTag("SRN", 2));
    country.SetLucky(true);
    EXPECT_TRUE(country.IsLucky());
    country.SetUnitColor(1, CColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(country.GetUnitColor(1).IsWhite());
    // Slots 3 and -1 are refused, so slot 3 still reads white.
    country.SetUnitColor(3, CColor(0.0f, 0.0f, 0.0f, 1.0f));
    country.SetUnitColor(-1, CColor(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(country.GetUnitColor(3).IsWhite());
    // An unknown leader type gives a count of 0.
    EXPECT_EQ(0, country.GetNumOfLeaders(LeaderType(7)));
    EXPECT_FALSE(country.IsNeighbour(CCountryTag("CRV", 3)));
    country.SetCountryTag(CCountryTag("BRV", 15));
    EXPECT_EQ(15, country.GetCountryTag().GetID());
}

TEST(Country, UnitsTakeTheCountrysTag)
{
    CCountry country(CCountryTag("SRN", 2));
    CArmy army;
    country.AddUnit(&army);
    // The null unit is ignored, so only the army is counted.
    country.AddUnit(nullptr);
    ASSERT_EQ(1, country.GetUnits().GetCount());
    EXPECT_EQ(2, army.GetCountry().GetID());
    // The army's tag follows a change of the country's tag, so its units are retagged along with
    // it.
    country.SetCountryTag(CCountryTag("BRV", 15));
    EXPECT_EQ(15, army.GetCountry().GetID());
    // A default army adds nothing to the infantry total.
    EXPECT_EQ(CFixedPoint(), country.GetTotal(SUBUNIT_INFANTRY));
    country.RemoveUnit(&army);
    EXPECT_TRUE(country.GetUnits().IsEmpty());
}
