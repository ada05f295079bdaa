// Hostile input for every reader of the country subsystem: countries.txt, a country's file and save block, the unit
// colours and the monarch names; truncated, garbage, huge numbers, bad tags and deep nesting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/fuzzfixture.h"
#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/scratchfolder.h"

namespace
{
// A well-formed country file, used as a seed for mutation and as the c.txt that VALID_COUNTRIES
// points CRV to. Its last line nests a block under the tag SRN.
char const VALID_COUNTRY[] = "color = { 30 90 200 }\n"
                             "graphical_culture = dozavere\n"
                             "historical_ideas = { a b c }\n"
                             "monarch_names = { \"Ysmaure #2\" = -30 \"Aubrel #1\" = 10 }\n"
                             "leader_names = { \"Sauvel\" \"Lunac\" }\n"
                             "ship_names = { \"Wavecrest\" }\n"
                             "flags = { crusade = yes }\n"
                             "treasury = 150.125 loan_size = 300 wartax = \"1452.12.31\"\n"
                             "SRN = { relation = 5 }\n";

// countries.txt form: a tag owns either an inline block or a quoted file name that is read from
// the common folder.
char const VALID_COUNTRIES[] = "REB = { color = { 1 2 3 } }\nSRN = { leader_names = { a b } }\nCRV = \"c.txt\"\n";

char const VALID_COLORS[] = "SRN = { color1 = { 1 2 3 } color2 = { 4 5 6 } color3 = { 7 8 9 } }\n"
                            "CRV = { color1 = { 255 255 255 } }\n";

// Gives depth openings and no closing brace, so the reader meets nesting 4000 deep that never
// ends.
std::string Nested(std::string const& key, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
    {
        text += key + " = { ";
    }
    return text;
}

std::string Hostile(int index)
{
    // The NUL entry passes its length, 7, because building from a plain char pointer would stop at
    // the first zero byte.
    std::string const inputs[] = {
        "",
        "color = { 1 2",
        "treasury = 99999999999999999999 capital = -99999999999999999999 loan_size = 2147483648",
        "wartax = \"99999999999.99.99999999999\" last_bankrupt = { year = 2147483647 month = 99 }",
        "tolerance = { 1 2 3 { 4 } } distribution = { 1 } distribution = 5",
        "monarch_names = 5 leader_names = \"x\" ship_names = { { { } } }",
        "SRN = { } XXX = { } --- = { } \xff\xfe\xfd = { a b c }",
        "= = = } } } { { {",
        std::string("\x00\x01\x02 = \x7f", 7),
        Nested("flags", 4000),
        Nested("monarch_names", 4000),
        Nested("unknown_key", 4000),
        std::string(100000, '{'),
        std::string(100000, '}'),
    };
    return inputs[index];
}
// The loops take indices below this count, so it must stay equal to the fourteen entries of
// inputs.
constexpr int NO_OF_HOSTILE_INPUTS = 14;

class country_readers : public ::testing::Test
{
protected:
    // Resetting the database and the directory settings makes the next AccessInstance build afresh
    // over this scratch folder, which holds common/c.txt for the CRV entry.
    void SetUp() override
    {
        m_Folder = support::MakeScratchDataFolder();
        support::WriteWholeFile(m_Folder / "common" / "c.txt", VALID_COUNTRY);
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        CTextDatabase::SetInstance(new CTextDatabase());
    }
    // Uninitialising the database here keeps one test's countries out of the next.
    void TearDown() override
    {
        CCountryDataBase::UninitialiseInstance();
        // The leaders the blocks read made are the game's to delete.
        CLeader::DeleteHistoricalLeaders();
        CTextDatabase::SetInstance(nullptr);
    }

    // Every reader of the subsystem over the same bytes; none may fault.
    void ReadEverywhere(std::string const& input)
    {
        support::CLogRecorder log;
        {
            CCountry country(CCountryTag("SRN", 2));
            support::CMemoryReader reader(input);
            country.Read(*reader);
            support::COutput output(true);
            country.WriteMembers(*output);
            // Whatever is read, such as "loan_size = 2147483648", the loan size must stay at least
            // 1.
            EXPECT_GE(country.GetLoanSize(), 1);
        }
        {
            CCountryDataBase* const pDatabase = CCountryDataBase::AccessInstance();
            support::CMemoryReader reader(input);
            pDatabase->InitFromFile(reader.get(), nullptr);
            // Even empty or garbage input leaves at least one country, and the count must match
            // both the list and the lookup by tag.
            ASSERT_GE(pDatabase->GetCount(), 1);
            EXPECT_EQ(static_cast<std::size_t>(pDatabase->GetCount()), pDatabase->GetCountries().size());
            support::CMemoryReader colors(input);
            pDatabase->ReadColors(colors.get());
            for (CCountry* pCountry : pDatabase->GetCountries())
            {
                // The lookup for each listed country's tag must return that same object.
                EXPECT_EQ(pCountry, pDatabase->GetCountry(pCountry->GetCountryTag()));
            }
        }
        {
            CWeightedStringTable table;
            support::CMemoryReader reader(input);
            table.Read(*reader);
            // 12345 is beyond any entry the inputs can make, and both flag values are tried.
            table.GetEntry(12345, true);
            table.GetEntry(12345, false);
        }
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(country_readers, HostileInputIsReadWithoutFault)
{
    for (int i = 0; i < NO_OF_HOSTILE_INPUTS; ++i)
    {
        SCOPED_TRACE(i);
        ReadEverywhere(Hostile(i));
    }
}

// The fixed seed repeats the same 300 mutations on every run, round % 3 cycles the three valid
// texts, and the trace shows the mutated text of a failure.
TEST_F(country_readers, MutatedValidInputIsReadWithoutFault)
{
    fuzzfixture::CFuzzRandom random(0x5EED0C0FFEEull);
    std::string const valid[] = {VALID_COUNTRY, VALID_COUNTRIES, VALID_COLORS};
    for (int round = 0; round < 300; ++round)
    {
        std::string const input = fuzzfixture::Mutate(valid[round % 3], random);
        SCOPED_TRACE(input);
        ReadEverywhere(input);
    }
}

TEST_F(country_readers, HostileCountryFilesAreReadWithoutFault)
{
    for (int i = 0; i < NO_OF_HOSTILE_INPUTS; ++i)
    {
        support::WriteWholeFile(m_Folder / "common" / ("h" + std::to_string(i) + ".txt"), Hostile(i));
    }
    std::string countries;
    for (int i = 0; i < NO_OF_HOSTILE_INPUTS; ++i)
    {
        // The second letter is 'A' + i, so the tags run HAX to HNX for the fourteen files h0.txt
        // to h13.txt.
        char tag[4] = {'H', static_cast<char>('A' + i), 'X', '\0'};
        countries += std::string(tag) + " = \"h" + std::to_string(i) + ".txt\"\n";
    }
    // Three more entries: a name climbing out of the folder, an empty name, and an empty inline
    // block.
    countries += "ZZZ = \"../../../../../../etc/passwd\"\nZZY = \"\"\nZZW = { }\n";
    support::CLogRecorder log;
    support::CMemoryReader reader(countries);
    CCountryDataBase* const pDatabase = CCountryDataBase::AccessInstance();
    pDatabase->InitFromFile(reader.get(), nullptr);
    // 14 + 3 listed entries plus one more country that the database holds, as the empty-input case
    // in ReadEverywhere shows.
    EXPECT_EQ(NO_OF_HOSTILE_INPUTS + 4, pDatabase->GetCount());
}

TEST_F(country_readers, CountryFilesStayInsideTheCommonFolder)
{
    support::WriteWholeFile(m_Folder / "secret.txt", "leader_names = { secret }\n");
    support::WriteWholeFile(m_Folder / "common" / "countries" / "fine.txt", "leader_names = { fine }\n");
    struct SCase
    {
        char const* name;
        bool read;
    };
    // Both slash kinds are accepted inside common. A climb to the parent, an absolute path, a
    // drive-relative name and an empty name are refused.
    SCase const cases[] = {
        {"countries/fine.txt", true},
        {"countries\\fine.txt", true},
        {"../secret.txt", false},
        {"countries/../../secret.txt", false},
        {"..\\secret.txt", false},
        {"/etc/hostname", false},
        {"\\secret.txt", false},
        {"C:secret.txt", false},
        {"", false},
    };
    for (SCase const& c : cases)
    {
        support::CLogRecorder log;
        CCountryDataBase::UninitialiseInstance();
        support::CMemoryReader reader(std::string("AAA = \"") + c.name + "\"\n");
        CCountryDataBase* const pDatabase = CCountryDataBase::AccessInstance();
        pDatabase->InitFromFile(reader.get(), nullptr);
        // The country exists even when its file is refused, which is why it is dereferenced
        // without a check.
        CCountry const* const pCountry = pDatabase->GetCountry(pDatabase->GetTag("AAA"));
        // Leader names appear only when the named file was read.
        EXPECT_EQ(c.read, !pCountry->GetLeaderNames().empty()) << c.name;
        // Each refusal logs exactly one GameError with this text, and an accepted name logs none.
        EXPECT_EQ(c.read ? 0 : 1, log.Count(GameError.GetKey(), "Country file name outside the common folder refused"))
            << c.name;
    }
}

TEST_F(country_readers, BadTagsInTheColoursFileChangeNoRealCountry)
{
    support::CMemoryReader countries("SRN = { }\n");
    CCountryDataBase* const pDatabase = CCountryDataBase::AccessInstance();
    pDatabase->InitFromFile(countries.get(), nullptr);
    // Only SRNX matches; QQQ, XXX, the one-letter S and the lower-case srn leave SRN's colours
    // alone.
    support::CMemoryReader colors("QQQ = { color1 = { 0 0 0 } } XXX = { color1 = { 0 0 0 } } S = { color1 = { 0 0 0 } }"
                                  " srn = { color1 = { 0 0 0 } } SRNX = { color2 = { 0 0 0 } }\n");
    pDatabase->ReadColors(colors.get());
    CCountry const* const pSerrane = pDatabase->GetCountry(pDatabase->GetTag("SRN"));
    // Colour index 0 is the color1 field. No accepted entry set it, so it stays white.
    EXPECT_TRUE(pSerrane->GetUnitColor(0).IsWhite());
    // "SRNX" names SRN by its first three letters, as every tag text does.
    EXPECT_FALSE(pSerrane->GetUnitColor(1).IsWhite());
}
