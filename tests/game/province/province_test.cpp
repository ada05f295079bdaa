// A province's ownership, cores and setters, and its save block in both forms: read back, written again byte for
// byte, and hostile blocks that may not fault or take ids from outside the world.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/fuzzfixture.h"
#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
constexpr int32_t NO_OF_PROVINCES = 8;

using support::Thousandths;

// A world of four countries and eight provinces, without rule databases.
class province_state : public ::testing::Test
{
protected:
    // Each test gets a fresh world. The country database is dropped and read again from four tags,
    // and the game state is given those countries. Then eight provinces are made, with ids 0 to 7,
    // and handed to the game state as its map.
    void SetUp() override
    {
        // Clears what an earlier test may have left behind, so InitFromFile starts from an empty
        // database.
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        // The empty text database stays installed until TearDown sets it back to null.
        CTextDatabase::SetInstance(new CTextDatabase());
        support::CMemoryReader reader("REB = { } SRN = { } CRV = { } HRN = { }\n");
        CCountryDataBase::AccessInstance()->InitFromFile(reader.get(), nullptr);
        // The game holds the database's countries, as a game set up from the world does.
        CCurrentGameState::AccessInstance()->AssignCountriesFromWorld(CCountryDataBase::AccessInstance()->GetCountries());
        // The game state gets raw pointers only, while m_Provinces keeps ownership. Each
        // province's id matches its index in the vector, which Province relies on.
        CArray<CProvince*> provinces;
        for (int32_t id = 0; id < NO_OF_PROVINCES; ++id)
        {
            m_Provinces.push_back(std::make_unique<CProvince>(id, nullptr));
            provinces.push_back(m_Provinces.back().get());
        }
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(provinces);
    }
    void TearDown() override
    {
        // The game state's lists are emptied before the provinces and countries they point at are
        // freed. m_Provinces is cleared after that, and the country database is dropped last.
        CCurrentGameState::AccessInstance()->AssignProvincesFromMap(CArray<CProvince*>());
        CCurrentGameState::AccessInstance()->AssignCountriesFromWorld(CArray<CCountry*>());
        m_Provinces.clear();
        CCountryDataBase::UninitialiseInstance();
        CTextDatabase::SetInstance(nullptr);
    }

    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    // Dereferences the tag's country without a check, so it is only called with the four tags read
    // in SetUp.
    static CCountry& Country(char const* text) { return *Tag(text).GetCountry(); }
    // No bounds check: the id must be below NO_OF_PROVINCES.
    CProvince& Province(int32_t id) { return *m_Provinces[static_cast<size_t>(id)]; }

    // Writes the province's members in the chosen form, text or binary, and returns the bytes, so
    // round trips can be compared as plain strings.
    static std::string Saved(CProvince const& province, bool bBinary)
    {
        support::COutput output(bBinary);
        province.WriteMembers(*output);
        return output.Bytes();
    }
    // Reads the block into the province; true when the reader saw no error.
    static bool ReadInto(CProvince& province, std::string const& bytes, bool bBinary = false)
    {
        // bBinary must match the form the bytes were written in. Each test passes the same flag to
        // Saved and ReadInto.
        support::CMemoryReader reader(bytes, bBinary);
        province.Read(*reader);
        return reader->IsOk();
    }

    // Owns the provinces. The game state only points at them.
    std::vector<std::unique_ptr<CProvince>> m_Provinces;
};

// Gives owner and controller different tags, so each is read on its own. It lists two cores with
// HRN first, and gives fractional values that test how thousandths are parsed.
char const PROVINCE_BLOCK[] = "flags = { walled = yes }\n"
                              "owner = \"SRN\"\n"
                              "controller = \"CRV\"\n"
                              "core = \"HRN\"\n"
                              "core = \"SRN\"\n"
                              "capital = \"Aubremont\"\n"
                              "citysize = 12345.678\n"
                              "garrison = 1000.5\n"
                              "base_tax = 7.001\n"
                              "manpower = 2.25\n"
                              "revolt_risk = 0.125\n"
                              "hre = yes\n"
                              "discovered_by = { SRN HRN }\n"
                              "native_size = 12.345\n"
                              "native_hostileness = 4\n"
                              "native_ferocity = 7\n"
                              "winter = 2\n";
} // namespace

// Reads the text block and checks its fields. Then, for each form, it saves the province, reads
// the bytes into a separate province and saves that copy. Equal bytes show that writing and
// reading agree field for field.
TEST_F(province_state, ASavedProvinceReadsBackAndWritesTheSameBytesInBothForms)
{
    CProvince& province = Province(3);
    ASSERT_TRUE(ReadInto(province, PROVINCE_BLOCK));
    EXPECT_EQ(Tag("SRN"), province.GetOwner());
    EXPECT_EQ(Tag("CRV"), province.GetController());
    // The cores keep the block's order, so HRN comes before SRN.
    ASSERT_EQ(2, province.GetCores().GetCount());
    EXPECT_EQ(Tag("HRN"), *province.GetCores().begin());
    EXPECT_EQ("Aubremont", province.GetCapitalName().GetString());
    // The value 12345.678 is read as 12345678 thousandths. Likewise, 7.001 becomes 7001 and 0.125
    // becomes 125.
    EXPECT_EQ(Thousandths(12345678), province.GetCitySize());
    EXPECT_EQ(Thousandths(7001), province.GetBaseTax());
    EXPECT_EQ(Thousandths(125), province.GetBaseRevoltRisk());
    EXPECT_TRUE(province.IsInEmpire());
    EXPECT_TRUE(province.IsDiscovered(Tag("HRN")));
    EXPECT_FALSE(province.IsDiscovered(Tag("CRV")));
    EXPECT_EQ(7, province.GetNativeFerocity());
    EXPECT_EQ(2, province.GetWinterLevel());
    for (bool bBinary : {false, true})
    {
        SCOPED_TRACE(bBinary);
        std::string const bytes = Saved(province, bBinary);
        CProvince copy(5, nullptr);
        ASSERT_TRUE(ReadInto(copy, bytes, bBinary));
        EXPECT_EQ(bytes, Saved(copy, bBinary));
        EXPECT_EQ(Tag("CRV"), copy.GetController());
        EXPECT_EQ(province.GetNativeSize(), copy.GetNativeSize());
        // Each copy and the original are cleared so that no ownership or cores carry over to later
        // tests.
        copy.Clear();
    }
    province.Clear();
}

TEST_F(province_state, FixedPointValuesKeepTheirThousandthsThroughASave)
{
    // The native size is written with its fraction: it must come back with it,
    // in both forms, or a second save differs from the first.
    CFixedPoint const sizes[] = {Thousandths(1), Thousandths(12345), Thousandths(999999), Thousandths(2147483647)};
    // The sizes reach 2147483647 thousandths, the largest int32 underlying value, so the largest
    // stored value must survive both forms without being clipped.
    for (CFixedPoint const size : sizes)
    {
        for (bool bBinary : {false, true})
        {
            SCOPED_TRACE(size.GetUnderlyingValue());
            CProvince& province = Province(1);
            province.SetNativeSize(size, false);
            province.SetBaseTax(size, false);
            CProvince copy(2, nullptr);
            ASSERT_TRUE(ReadInto(copy, Saved(province, bBinary), bBinary));
            EXPECT_EQ(size, copy.GetNativeSize());
            EXPECT_EQ(size, copy.GetBaseTax());
            province.Clear();
        }
    }
}

TEST_F(province_state, OwnershipKeepsTheCountriesListsInStep)
{
    CProvince& province = Province(2);
    // A province with no controller takes its new owner as controller too. Both of SRN's lists
    // then contain province 2.
    province.SetOwner(Tag("SRN"), CRZ5Date(), false);
    // An owner on a province with no controller is the controller too.
    EXPECT_EQ(Tag("SRN"), province.GetController());
    EXPECT_TRUE(Country("SRN").GetOwnedProvinces().Find(2).IsValid());
    EXPECT_TRUE(Country("SRN").GetControlledProvinces().Find(2).IsValid());
    // Changing only the controller moves the province from SRN's controlled list to CRV's, while
    // SRN still owns it.
    province.SetController(Tag("CRV"), CRZ5Date(), false);
    EXPECT_FALSE(Country("SRN").GetControlledProvinces().Find(2).IsValid());
    EXPECT_TRUE(Country("CRV").GetControlledProvinces().Find(2).IsValid());
    // Conquer sets owner and controller together. The test expects SRN, left without provinces, to
    // stop existing.
    province.Conquer(Tag("HRN"), CRZ5Date(), false);
    EXPECT_EQ(Tag("HRN"), province.GetOwner());
    EXPECT_EQ(Tag("HRN"), province.GetController());
    EXPECT_FALSE(Country("SRN").Exists());
    EXPECT_TRUE(Country("HRN").Exists());
    // Rebels may not own a province.
    province.SetOwner(Tag("REB"), CRZ5Date(), false);
    EXPECT_EQ(Tag("HRN"), province.GetOwner());
    province.Clear();
}

TEST_F(province_state, LosingTheCapitalCostsPrestigeOnlyWhenRecorded)
{
    CProvince& province = Province(4);
    province.SetOwner(Tag("SRN"), CRZ5Date(), false);
    // Province 4 is made SRN's capital only after SRN owns it.
    ASSERT_TRUE(Country("SRN").SetCapital(4, false));
    province.SetController(Tag("CRV"), CRZ5Date(), false);
    // The first loss is made with the last flag false, and prestige stays at zero.
    EXPECT_EQ(CFixedPoint(), Country("SRN").GetPrestige());
    // Control goes back to SRN, so the next call is a real change. Made with the flag true, it
    // costs 0.2 prestige.
    province.SetController(Tag("SRN"), CRZ5Date(), false);
    province.SetController(Tag("CRV"), CRZ5Date(), true);
    EXPECT_EQ(Thousandths(-200), Country("SRN").GetPrestige());
    province.Clear();
}

TEST_F(province_state, CoresAreAddedOnceAndRemovedOnlyWhenPresent)
{
    // Records the game log so the exact error lines can be counted.
    support::CLogRecorder log;
    CProvince& province = Province(6);
    province.AddAsCore(Tag("SRN"), false);
    // The second add is refused: one core remains, and one GameError line is logged. The texts are
    // matched verbatim, so they must stay as the code writes them.
    province.AddAsCore(Tag("SRN"), false);
    EXPECT_EQ(1, province.GetCores().GetCount());
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "Failed to set prov 6 as core for SRN, it is allready core!"));
    EXPECT_TRUE(Country("SRN").GetCoreProvinces().Find(6).IsValid());
    // Removing a core the province lacks logs an error and changes nothing.
    province.RemoveAsCore(Tag("CRV"), false);
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "Failed to remove prov 6 as core for CRV, it hasnt got it!"));
    province.RemoveAsCore(Tag("SRN"), false);
    EXPECT_TRUE(province.GetCores().IsEmpty());
    EXPECT_FALSE(Country("SRN").GetCoreProvinces().Find(6).IsValid());
}

// Each block is read into an empty province 7. The case's ok flag says whether the reader reports
// an error. Unknown tags are skipped without an error, while a block in a tag's place and winter
// levels outside 0 to 3 are errors. In every case, owner, controller, cores and winter stay empty
// or zero, and no country's list gains the province.
TEST_F(province_state, TagsAndLevelsFromOutsideTheWorldAreRefused)
{
    struct SCase
    {
        char const* block;
        bool ok;
    };
    SCase const cases[] = {
        {"owner = \"ZZZ\"\n", true},          // not a country of the world
        {"owner = \"SRNX\"\n", true},         // not a tag
        {"owner = \"---\"\n", true},          // the placeholder
        {"controller = \"\"\n", true},
        {"core = \"XXX\"\n", true},
        {"owner = { SRN }\n", false},         // a block where a tag belongs
        {"winter = 4\n", false},
        {"winter = -1\n", false},
        {"winter = 99999999999\n", false},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.block);
        CProvince& province = Province(7);
        EXPECT_EQ(c.ok, ReadInto(province, c.block));
        EXPECT_FALSE(province.GetOwner().IsValid());
        EXPECT_FALSE(province.GetController().IsValid());
        EXPECT_TRUE(province.GetCores().IsEmpty());
        EXPECT_EQ(0, province.GetWinterLevel());
        for (CCountry* pCountry : CCountryDataBase::AccessInstance()->GetCountries())
        {
            EXPECT_TRUE(pCountry->GetOwnedProvinces().IsEmpty());
            EXPECT_TRUE(pCountry->GetCoreProvinces().IsEmpty());
        }
        province.Clear();
    }
    // A discoverer the world does not know marks only the placeholder's bit.
    CProvince& province = Province(7);
    // ZZZ is not in the world, so only the default CCountryTag's bit is set. A tag with id 9999,
    // beyond the database, is never marked, not even by Discover.
    ASSERT_TRUE(ReadInto(province, "discovered_by = { ZZZ SRN }\n"));
    EXPECT_TRUE(province.IsDiscovered(Tag("SRN")));
    EXPECT_TRUE(province.IsDiscovered(CCountryTag()));
    EXPECT_FALSE(province.IsDiscovered(CCountryTag("QQQ", 9999)));
    province.Discover(CCountryTag("QQQ", 9999));
    EXPECT_FALSE(province.IsDiscovered(CCountryTag("QQQ", 9999)));
    province.Clear();
}

// Uses a fixed seed, so every run feeds the same inputs. Even rounds mutate the text block and odd
// rounds mutate its binary save. Every fifth round instead cuts a prefix.
TEST_F(province_state, MutatedAndCutBlocksAreReadWithoutFault)
{
    fuzzfixture::CFuzzRandom random(0x9A0B1C2Dull);
    std::string const text = PROVINCE_BLOCK;
    std::string binary;
    {
        CProvince& province = Province(3);
        ASSERT_TRUE(ReadInto(province, text));
        // The binary input is the save of the parsed text block, so both forms start from the same
        // province.
        binary = Saved(province, true);
        province.Clear();
    }
    for (int round = 0; round < 400; ++round)
    {
        bool const bBinary = round % 2 == 1;
        std::string input = fuzzfixture::Mutate(bBinary ? binary : text, random);
        if (round % 5 == 0)
        {
            // The prefix length is drawn below the text's size even for the binary bytes. substr
            // shortens the count when the bytes are fewer.
            input = (bBinary ? binary : text).substr(0, random.Below(static_cast<uint32_t>(text.size())));
        }
        CProvince& province = Province(static_cast<int32_t>(round % NO_OF_PROVINCES));
        // The read result is ignored. Only the invariants checked below matter: no fault, a winter
        // level from 0 to 3, and core ids inside the database.
        ReadInto(province, input, bBinary);
        // Saving after a damaged read must not fault either.
        Saved(province, bBinary);
        EXPECT_GE(province.GetWinterLevel(), 0);
        EXPECT_LE(province.GetWinterLevel(), 3);
        for (CCountryTag const& core : province.GetCores())
        {
            EXPECT_GT(core.GetID(), 0);
            EXPECT_LT(core.GetID(), CCountryDataBase::AccessInstance()->GetCount());
        }
        province.Clear();
    }
}
