// Country tags and the country database: the tag tests, the 64-bucket lookup, loading countries.txt with its country
// files and country_colors.txt, and what is logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/scratchfolder.h"

namespace
{
// Five definitions in file order. PAP and PIR have empty blocks. Loading gives them ids 1 to 5,
// after the placeholder "---" at 0.
char const FIVE_COUNTRIES[] = "REB = { color = { 40 40 40 } }\n"
                              "SRN = { color = { 30 90 200 } }\n"
                              "CRV = { color = { 200 50 40 } }\n"
                              "PAP = { }\n"
                              "PIR = { }\n";

// Fixture giving each test an empty country database, no directory settings and a fresh empty text
// database. Load and LoadColors feed it text from memory.
class country_database : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database and directory settings are singletons. They are cleared before each test so
        // that no earlier load or mod folder leaks in.
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        CTextDatabase::SetInstance(new CTextDatabase());
    }
    void TearDown() override
    {
        // Clears the same singletons again, and also drops the text database that SetUp installed.
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        CTextDatabase::SetInstance(nullptr);
    }

    static CCountryDataBase& Load(std::string const& countries)
    {
        support::CMemoryReader reader(countries);
        CCountryDataBase* const pDatabase = CCountryDataBase::AccessInstance();
        // No second source is given; only the memory text is read.
        pDatabase->InitFromFile(reader.get(), nullptr);
        return *pDatabase;
    }

    // Colours are attached to countries already loaded, so every caller calls Load first.
    static void LoadColors(std::string const& colors)
    {
        support::CMemoryReader reader(colors);
        CCountryDataBase::AccessInstance()->ReadColors(reader.get());
    }
};

std::string Letters(CCountryTag const& tag)
{
    // Returned as std::string so that EXPECT_EQ compares letters, not pointers.
    return tag.GetTag();
}
} // namespace

TEST(CountryTag, TheTagTests)
{
    struct SCase
    {
        char const* text;
        int32_t id;
        bool valid;
        bool real;
    };
    // A tag is valid only with a non-zero id and letters other than "XXX". REB, NAT and PIR are
    // not real, but the lower-case "reb" is, so the real test is case-sensitive.
    SCase const cases[] = {
        {"---", 0, false, true}, {"XXX", 0, false, true}, {"XXX", 5, false, true}, {"SRN", 2, true, true},
        {"SRN", 0, false, true}, {"REB", 1, true, false}, {"NAT", 16, true, false}, {"PIR", 17, true, false},
        {"reb", 1, true, true},  {"PAP", 8, true, true},
    };
    for (SCase const& c : cases)
    {
        CCountryTag const tag(c.text, c.id);
        EXPECT_EQ(c.valid, tag.IsValid()) << c.text << " " << c.id;
        EXPECT_EQ(c.real, tag.IsReal()) << c.text << " " << c.id;
    }
}

TEST(CountryTag, TakesAtMostThreeCharacters)
{
    // Longer text is cut to three characters and a null text gives empty letters. The default tag
    // is "---" with id 0.
    EXPECT_EQ("SRN", Letters(CCountryTag("SRNX", 1)));
    EXPECT_EQ("AB", Letters(CCountryTag("AB", 1)));
    EXPECT_EQ("", Letters(CCountryTag(nullptr, 1)));
    EXPECT_EQ("---", Letters(CCountryTag()));
    EXPECT_EQ(0, CCountryTag().GetID());
    // Two tags name the same country when their ids are equal.
    EXPECT_EQ(CCountryTag("---", 0), CCountryTag("XXX", 0));
    EXPECT_NE(CCountryTag("SRN", 2), CCountryTag("SRN", 3));
}

// The letters against a text's first three characters: longer texts match on
// their start, a shorter tag matches only a text that stops where it stops.
TEST(CountryTag, MatchesATextOnItsFirstThreeCharacters)
{
    struct SCase
    {
        char const* letters;
        char const* text;
        bool same;
    };
    // The match is case-sensitive. A null text never matches, and an empty tag matches only an
    // empty text.
    SCase const cases[] = {
        {"SRN", "SRN", true},  {"SRN", "SRNX", true}, {"SRN", "SRM", false}, {"SRN", "TRN", false},
        {"SRN", "srn", false}, {"SRN", "SR", false},  {"SRN", "", false},    {"SRN", nullptr, false},
        {"AB", "AB", true},    {"AB", "ABC", false},  {"AB", "A", false},    {"", "", true},
        {"", "A", false},      {"REB", "REB", true},  {"PIR", "REB", false}, {"NAT", "NAT", true},
    };
    for (SCase const& c : cases)
    {
        CCountryTag const tag(c.letters, 1);
        EXPECT_EQ(c.same, tag.IsTag(c.text)) << c.letters << " against " << (c.text != nullptr ? c.text : "null");
    }
}

TEST(CountryTag, BucketsAreTheSumOfTheLettersModulo64)
{
    // 'S' + 'R' + 'N' = 83 + 82 + 78 = 243, and 243 % 64 = 51.
    EXPECT_EQ(('S' + 'R' + 'N') % 64, CCountryDataBase::GetBucketIndex("SRN"));
    // 45 × 3 = 135, and 135 % 64 = 7.
    EXPECT_EQ(('-' * 3) % 64, CCountryDataBase::GetBucketIndex("---"));
    // Signed characters: a negative sum still gives a bucket from 0 to 63.
    int32_t const bucket = CCountryDataBase::GetBucketIndex("\xff\xfe\x80");
    EXPECT_GE(bucket, 0);
    EXPECT_LT(bucket, 64);
    // -131 % 64 is -3 in C++. Adding 64 gives 61, which is already within 0 to 63.
    EXPECT_EQ(((-1 - 2 - 128) % 64 + 64) % 64, bucket);
}

TEST_F(country_database, TagsGetTheirIdsInFileOrder)
{
    CCountryDataBase& database = Load(FIVE_COUNTRIES);
    EXPECT_EQ(6, database.GetCount());
    // The placeholder "---" is always at id 0, and the file's tags follow in order.
    char const* const tags[] = {"---", "REB", "SRN", "CRV", "PAP", "PIR"};
    for (int32_t id = 0; id < 6; ++id)
    {
        EXPECT_EQ(tags[id], Letters(database.IDToTag(id)));
        EXPECT_EQ(id, database.IDToTag(id).GetID());
        EXPECT_EQ(id, database.GetTag(tags[id]).GetID());
        EXPECT_EQ(database.GetCountries()[id], database.GetCountry(database.IDToTag(id)));
        EXPECT_EQ(id, database.GetCountry(database.IDToTag(id))->GetCountryTag().GetID());
    }
    // A freshly built tag with only id 2 reaches the same country object, so lookups go by id
    // through the database instance.
    EXPECT_EQ(database.GetCountries()[2], CCountryTag("SRN", 2).GetCountry());
}

TEST_F(country_database, LookupsOfWhatIsNotThere)
{
    CCountryDataBase& database = Load(FIVE_COUNTRIES);
    EXPECT_EQ("---", Letters(database.GetTag("ZZZ")));
    EXPECT_EQ(0, database.GetTag("ZZZ").GetID());
    // "XXX" is found and returned with its letters, but it stays invalid. It is one of the two
    // entries the database adds besides the file's tags.
    EXPECT_EQ("XXX", Letters(database.GetTag("XXX")));
    EXPECT_FALSE(database.GetTag("XXX").IsValid());
    // Ids below 0 or at the count fall back to the placeholder.
    EXPECT_EQ("---", Letters(database.IDToTag(-1)));
    EXPECT_EQ("---", Letters(database.IDToTag(database.GetCount())));
    EXPECT_EQ(0, database.IDToTag(database.GetCount()).GetID());
    // A tag from a save or the network may carry any id: it finds the placeholder.
    EXPECT_EQ(database.GetCountries()[0], database.GetCountry(CCountryTag("SRN", 99)));
    EXPECT_EQ(database.GetCountries()[0], database.GetCountry(CCountryTag("SRN", -7)));
    EXPECT_FALSE(database.GetTag(nullptr).IsValid());
}

TEST_F(country_database, LettersOfAnotherCaseAreFoundOnlyInTheirOwnBucket)
{
    CCountryDataBase& database = Load(FIVE_COUNTRIES);
    // Two letters in the other case move the sum by 64: the same bucket.
    EXPECT_EQ(2, database.GetTag("sRn").GetID());
    EXPECT_EQ("SRN", Letters(database.GetTag("sRn")));
    EXPECT_EQ(2, database.GetTag("Srn").GetID());
    // One or three move it to another bucket.
    EXPECT_EQ(0, database.GetTag("SRn").GetID());
    EXPECT_EQ(0, database.GetTag("srn").GetID());
}

TEST_F(country_database, EveryTagLiesInItsBucket)
{
    CCountryDataBase& database = Load(FIVE_COUNTRIES);
    int32_t total = 0;
    for (int32_t bucket = 0; bucket < CCountryDataBase::NO_OF_BUCKETS; ++bucket)
    {
        for (CCountryTag const& tag : database.GetBucket(bucket))
        {
            EXPECT_EQ(bucket, CCountryDataBase::GetBucketIndex(tag.GetTag()));
            ++total;
        }
    }
    // Seven, because the bucket walk also counts the two entries the database adds itself.
    EXPECT_EQ(7, total); // the five, "---" and "XXX"
}

TEST_F(country_database, ADuplicateTagKeepsItsFirstDefinitionAndId)
{
    support::CLogRecorder log;
    CCountryDataBase& database = Load("SRN = { color = { 10 20 30 } }\nCRV = { }\nSRN = { color = { 200 200 200 } }\n"
                                      "PAP = { }\n");
    // Four: the placeholder plus SRN, CRV and PAP. The second SRN takes no id, so PAP gets 3.
    EXPECT_EQ(4, database.GetCount());
    EXPECT_EQ(1, database.GetTag("SRN").GetID());
    EXPECT_EQ(3, database.GetTag("PAP").GetID());
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "Duplicate Country Tag - SRN"));
    CColor const color = database.GetCountry(database.GetTag("SRN"))->GetMapColor();
    // The colour is stored as a fraction. Scaling by 255 and adding 0.5 rounds 10/255 back to 10,
    // which shows the first definition was kept.
    EXPECT_EQ(10, static_cast<int>(color.GetRed() * 255.0f + 0.5f));
}

TEST_F(country_database, KeysOfOtherLengthsArePassedOverSilentlyWithTheirBlocks)
{
    support::CLogRecorder log;
    CCountryDataBase& database =
        Load("SRNX = { CRV = { } } AB = \"countries/ab.txt\" S = { } CRV = { } LONGER = { x y z } PAP = { }\n");
    EXPECT_EQ(3, database.GetCount());
    EXPECT_EQ(1, database.GetTag("CRV").GetID());
    EXPECT_EQ(2, database.GetTag("PAP").GetID());
    for (support::SLoggedLine const& line : log.Lines())
    {
        if (line.m_nCategory == GameError.GetKey())
        {
            // Only the checks of the two countries' empty definitions, and
            // the graphical culture they take for naming none.
            EXPECT_TRUE(line.m_Text.find("CRV has") == 0 || line.m_Text.find("PAP has") == 0 ||
                        line.m_Text == "No gfxculturetype set for CRV" || line.m_Text == "No gfxculturetype set for PAP")
                << line.m_Text;
        }
    }
}

TEST_F(country_database, TheChecksAfterLoadingAreLogged)
{
    support::CLogRecorder log;
    CCountryDataBase& database = Load("REB = { }\n"
                                      "SRN = { }\n"
                                      "CRV = { color = { 1 2 3 } monarch_names = { \"A #1\" = 10 }\n"
                                      "        leader_names = { a b c d e f g h i j }\n"
                                      "        ship_names = { a b c d e f g h i j } }\n");
    ASSERT_EQ(4, database.GetCount());
    // One setup line is written per country, including the placeholder, whose name is empty.
    EXPECT_EQ(1, log.Count(GameSetup.GetKey(), "Country ID #0 tag = --- name = "));
    EXPECT_EQ(1, log.Count(GameSetup.GetKey(), "Country ID #3 tag = CRV name = CRV #leader_names = 10"));
    // The placeholder and the first country of the file are not checked.
    EXPECT_EQ(0, log.Count(GameError.GetKey(), "REB has"));
    // SRN's empty block is reported on every missing item: monarch names, too few leader and ship
    // names, and no colour.
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "SRN has no monarch names "));
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "SRN has less than 10 random leader names "));
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "SRN has less than 10 random ship names "));
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "SRN has no color defined. "));
    EXPECT_EQ(0, log.Count(GameError.GetKey(), "CRV has"));
    // The bucket report writes one line for each of the 64 buckets.
    EXPECT_EQ(64, log.Count(GameSetup.GetKey(), "Bucket #"));
    EXPECT_EQ(1, log.Count(GameSetup.GetKey(), "Bucket #63 size = "));
}

TEST_F(country_database, EveryCountryGetsItsTablesSized)
{
    CCountryDataBase& database = Load(FIVE_COUNTRIES);
    for (CCountry* pCountry : database.GetCountries())
    {
        // Each country's per-country table has one slot per database entry, so it is 6 here.
        EXPECT_EQ(static_cast<std::size_t>(database.GetCount()), pCountry->GetPerCountryValues().size());
        EXPECT_FALSE(pCountry->IsNeighbour(database.GetTag("SRN")));
    }
}

TEST_F(country_database, NamesAndAdjectivesComeFromTheLocalisation)
{
    std::filesystem::path const folder = support::FreshTestFolder();
    // Localisation rows are key;text;… with further columns. SRN and SRN_ADJ supply the name and
    // adjective.
    support::WriteWholeFile(folder / "names.csv", "SRN;Serrane;x;x;x;x;x;x;x;x;x;x;x;x;\n"
                                                  "SRN_ADJ;Serranese;x;x;x;x;x;x;x;x;x;x;x;x;\n");
    ASSERT_TRUE(CTextDatabase::InitFromFolder(CString(folder.string()), STextFormatCondition::ENGLISH));
    CCountryDataBase& database = Load(FIVE_COUNTRIES);
    CCountryTag const tag = database.GetTag("SRN");
    EXPECT_EQ("Serrane", tag.GetName().GetString());
    EXPECT_EQ("Serranese", tag.GetAdjective().GetString());
    EXPECT_EQ("Serrane", database.GetCountry(tag)->GetName().GetString());
    // A tag without a table row shows its key.
    EXPECT_EQ("CRV", database.GetTag("CRV").GetName().GetString());
    // A tag the database never named has an empty name.
    EXPECT_EQ("", CCountryTag("QQQ", 0).GetName().GetString());
    CCountryDataBase::UninitialiseInstance();
    // The same tag object reports an empty name once the database is gone, so the tag itself does
    // not keep the name's text.
    EXPECT_EQ("", tag.GetName().GetString());
}

TEST_F(country_database, SwapCountryExchangesTheObjectsAtTwoIds)
{
    CCountryDataBase& database = Load(FIVE_COUNTRIES);
    CCountry* const pSerrane = database.GetCountries()[2];
    CCountry* const pCorvalle = database.GetCountries()[3];
    database.SwapCountry(database.GetTag("SRN"), database.GetTag("CRV"));
    EXPECT_EQ(pCorvalle, database.GetCountries()[2]);
    EXPECT_EQ(pSerrane, database.GetCountries()[3]);
    // An out-of-range id leaves both slots as they were.
    database.SwapCountry(database.GetTag("SRN"), CCountryTag("BAD", 1000));
    EXPECT_EQ(pCorvalle, database.GetCountries()[2]);
}

TEST_F(country_database, CountryFilesAreReadFromTheCommonFolder)
{
    std::filesystem::path const folder = support::MakeScratchDataFolder();
    support::WriteWholeFile(folder / "common" / "countries" / "serrane.txt",
                            "color = { 30 90 200 }\nleader_names = { \"Sauvel\" \"Lunac\" }\n");
    support::CLogRecorder log;
    // Country file paths are relative to the common folder. The missing file is logged, yet CRV
    // still takes id 2.
    CCountryDataBase& database = Load("SRN = \"countries/serrane.txt\"\nCRV = \"countries/missing.txt\"\n");
    CCountry const* const pSerrane = database.GetCountry(database.GetTag("SRN"));
    EXPECT_TRUE(pSerrane->IsMapColorDefined());
    ASSERT_EQ(2u, pSerrane->GetLeaderNames().size());
    EXPECT_EQ("Lunac", pSerrane->GetLeaderNames()[1].GetString());
    // A missing file is logged; the country stays, empty.
    EXPECT_EQ(2, database.GetTag("CRV").GetID());
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "missing.txt"));
}

TEST_F(country_database, AModThatExtendsTheDataIsAskedFirst)
{
    std::filesystem::path const folder = support::MakeScratchDataFolder();
    support::WriteWholeFile(folder / "common" / "a.txt", "leader_names = { game }\n");
    support::WriteWholeFile(folder / "common" / "b.txt", "leader_names = { game }\n");
    // Only a.txt has a mod copy, so b.txt can come from the game folder only.
    support::WriteWholeFile(folder / "mod" / "m" / "common" / "a.txt", "leader_names = { mod }\n");
    struct SCase
    {
        CDirectorySettings::EModAction action;
        char const* a;
        char const* b;
    };
    // Extending asks the mod first and falls back to the game folder. Replacing reads only the
    // mod, so b.txt is not found and BBB has no leader names.
    SCase const cases[] = {
        {CDirectorySettings::MOD_NONE, "game", "game"},
        {CDirectorySettings::MOD_EXTEND, "mod", "game"},
        {CDirectorySettings::MOD_REPLACE, "mod", ""},
    };
    for (SCase const& c : cases)
    {
        // Settings are rebuilt for each case so that one case's mod action does not carry into the
        // next.
        CDirectorySettings::Init();
        CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::COMMON, CString("common"),
                                                           CString("mod\\m\\common"), c.action);
        CCountryDataBase& database = Load("AAA = \"a.txt\" BBB = \"b.txt\"\n");
        CCountry const* const pA = database.GetCountry(database.GetTag("AAA"));
        CCountry const* const pB = database.GetCountry(database.GetTag("BBB"));
        EXPECT_EQ(c.a, pA->GetLeaderNames().empty() ? "" : pA->GetLeaderNames()[0].GetString()) << c.action;
        EXPECT_EQ(c.b, pB->GetLeaderNames().empty() ? "" : pB->GetLeaderNames()[0].GetString()) << c.action;
    }
}

TEST_F(country_database, UnitColoursComeFromTheirFile)
{
    CCountryDataBase& database = Load(FIVE_COUNTRIES);
    LoadColors("SRN = { color1 = { 255 0 0 } color2 = { 0 255 0 } color3 = { 0 0 255 } }\n"
               "CRV = { color2 = { 0 0 0 } }\n"
               "ZZZ = { color1 = { 0 0 0 } }\n");
    CCountry const* const pSerrane = database.GetCountry(database.GetTag("SRN"));
    EXPECT_EQ(1.0f, pSerrane->GetUnitColor(0).GetRed());
    EXPECT_EQ(0.0f, pSerrane->GetUnitColor(0).GetGreen());
    EXPECT_EQ(1.0f, pSerrane->GetUnitColor(1).GetGreen());
    EXPECT_EQ(1.0f, pSerrane->GetUnitColor(2).GetBlue());
    CCountry const* const pCorvalle = database.GetCountry(database.GetTag("CRV"));
    // Slot 0 keeps the map colour, slot 2 stays white.
    EXPECT_EQ(pCorvalle->GetMapColor().GetRed(), pCorvalle->GetUnitColor(0).GetRed());
    // An explicit zero colour2 replaces slot 1, while slots CRV does not mention keep their
    // defaults.
    EXPECT_TRUE(pCorvalle->GetUnitColor(1).GetRed() == 0.0f);
    EXPECT_TRUE(pCorvalle->GetUnitColor(2).IsWhite());
    // An unknown tag's colours go to the placeholder country.
    EXPECT_EQ(0.0f, database.GetCountries()[0]->GetUnitColor(0).GetRed());
}
