// Loading every rule database of the sample world in the game's order, and mods that extend or replace the common folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/commonfolder.h"
#include "game/rules/graphicalculturetype.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabases.h"
#include "game/rules/rulesdigest.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"

namespace
{
// Mod fixture folders in the source tree; UseMod appends a folder name and "/common" to this path.
std::string const FIXTURES = std::string(RZ5_SOURCE_DIR) + "/tests/game/rules/fixtures/";

class rule_databases : public ::testing::Test
{
protected:
    // Starts each test from the sample data with no databases loaded and no directory settings,
    // whatever an earlier test left behind.
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        rules::UnloadDatabases();
        CDirectorySettings::Deinit();
    }
    // Unloads again so that the databases and directory settings of this test reach no later one.
    void TearDown() override
    {
        rules::UnloadDatabases();
        CDirectorySettings::Deinit();
    }

    // Sets the common folder to the game's "common" plus the fixture mod's common folder under the
    // given action. It has to come before LoadDatabases for the mod's files to be read.
    static void UseMod(char const* folder, CDirectorySettings::EModAction action)
    {
        CDirectorySettings::Init();
        CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::COMMON, CString("common"),
                                                           CString((FIXTURES + folder + "/common").c_str()), action);
    }

    // Keeps the setup lines that contain "Initialized", cut after their last character that is
    // neither CR nor LF. For example, "CultureDatabase Initialized\r\n" then compares equal to
    // "CultureDatabase Initialized".
    static std::vector<std::string> InitializedLines(support::CLogRecorder const& log)
    {
        std::vector<std::string> lines;
        for (support::SLoggedLine const& line : log.Lines())
        {
            if (line.m_nCategory == GameSetup.GetKey() && line.m_Text.find("Initialized") != std::string::npos)
            {
                lines.push_back(line.m_Text.substr(0, line.m_Text.find_last_not_of("\r\n") + 1));
            }
        }
        return lines;
    }
};

// Any line in either error category fails the test and shows its text; the setup lines must then
// list the databases in load order.
TEST_F(rule_databases, TheSampleWorldLoadsInOrderWithoutAnErrorLine)
{
    support::CLogRecorder log;
    rules::LoadDatabases();
    for (support::SLoggedLine const& line : log.Lines())
    {
        bool const problem = line.m_nCategory == GameError.GetKey() || line.m_nCategory == KorvenhaldError.GetKey();
        EXPECT_FALSE(problem) << line.m_Text;
    }
    // The technology database initializes in two phases: the first comes before the static
    // modifiers, the second after the ideas, and the countries follow the second phase.
    std::vector<std::string> const expected = {
        "GraphicalCultureTypeDatabase Initialized",
        "TechnologyDatabase Phase #1 Initialized", "Static Modifiers Initialized", "PolicyDatabase Initialized",
        "CultureDatabase Initialized", "ReligionDatabase Initialized", "BuildingDatabase Initialized",
        "TradeGoodsDatabase Initialized", "GovernmentDatabase Initialized", "IdeaDatabase Initialized",
        "TechnologyDatabase Phase #2 Initialized", "CountryDatabase Initialized", "Triggered Modifiers Initialized",
        "AdvisorTypeDatabase Initialized", "SpyActionDatabase Initialized",
    };
    EXPECT_EQ(InitializedLines(log), expected);
    // Exactly one loading timing line is written for the single LoadDatabases call.
    EXPECT_EQ(log.Count(GameTiming.GetKey(), "Loading Databases <"), 1);
    // Every country of the sample world names one of its four graphical cultures.
    CGraphicalCultureTypeDataBase const& cultures = *CGraphicalCultureTypeDataBase::AccessInstance();
    // Five types against the four named cultures; indices 1 and 4 are checked by key.
    ASSERT_EQ(5, cultures.GetNumberOfTypes());
    EXPECT_EQ(CString("dozavere"), cultures.GetCultureType(1)->GetKey());
    EXPECT_EQ(CString("isquenic"), cultures.GetCultureType(4)->GetKey());
    int32_t withCulture = 0;
    // Null entries and countries with no culture are skipped, so 17 counted countries stand
    // against a database count of 18.
    for (CCountry const* pCountry : CCountryDataBase::AccessInstance()->GetCountries())
    {
        if (pCountry != nullptr && pCountry->GetGraphicalCulture() != nullptr)
        {
            EXPECT_TRUE(pCountry->GetGraphicalCulture()->IsValid());
            ++withCulture;
        }
    }
    EXPECT_EQ(17, withCulture);

    CTechnologyDataBase const& technology = *CTechnologyDataBase::AccessInstance();
    ASSERT_EQ(technology.GetNumberOfTechnologies(), 5);
    EXPECT_EQ(std::string(technology.GetTable(0)->GetKey().GetCharPtr()), "land_tech");
    EXPECT_EQ(std::string(technology.GetTable(1)->GetKey().GetCharPtr()), "naval_tech");
    // Every table has 31 levels, and level 30 of each averages to the year 1781.
    for (CTechnologyTable const* pTable : technology.GetTables())
    {
        EXPECT_EQ(pTable->GetNumberOfLevels(), 31) << pTable->GetKey().GetCharPtr();
        EXPECT_EQ(pTable->GetTech(30)->GetAverageYear(), 1781);
    }
    EXPECT_EQ(technology.GetNumberOfGroups(), 5);
    // Totals after a full load of the sample world; editing the sample files changes them.
    EXPECT_EQ(CModifier::GetNumberOfEntries(), 96);
    EXPECT_EQ(CSubUnitDataBase::AccessInstance()->GetCount(), 38);
    CTechnology const& production = *technology.GetTable(CString("production_tech"))->GetTech(0);
    EXPECT_EQ(production.GetNumberOfBuildingFlags(), 17);
    EXPECT_TRUE(technology.GetTable(CString("government_tech"))->GetTech(12)->IsGovernmentAvailable(5));
    CStaticModifierDataBase const& statics = *CStaticModifierDataBase::AccessInstance();
    EXPECT_EQ(statics.GetModifiers().size(), 74u);
    // Every fixed static modifier must be found after the load; a missing one is named in the
    // failure through GetFixedName.
    for (int32_t which = 0; which < NO_OF_FIXED_STATIC_MODIFIERS; ++which)
    {
        EXPECT_NE(statics.GetFixed(static_cast<EFixedStaticModifier>(which)), nullptr)
            << CStaticModifierDataBase::GetFixedName(static_cast<EFixedStaticModifier>(which));
    }
    EXPECT_EQ(CTriggeredModifierDataBase::AccessInstance()->GetModifiers().size(), 4u);
    EXPECT_EQ(CCountryDataBase::AccessInstance()->GetCount(), 18);
}

TEST_F(rule_databases, AModThatExtendsTheFolderReplacesOnlyTheFilesItHolds)
{
    UseMod("mod_extend", CDirectorySettings::MOD_EXTEND);
    support::CLogRecorder log;
    rules::LoadDatabases();
    CStaticModifierDataBase const& statics = *CStaticModifierDataBase::AccessInstance();
    // Ten static modifiers instead of the sample world's 74 show that the mod's file was read in
    // place of the game's, not merged with it. Its base tax value of 2 is the one in force.
    EXPECT_EQ(statics.GetModifiers().size(), 10u);
    EXPECT_NE(statics.GetStaticModifier(CString("mod_blessing")), nullptr);
    EXPECT_EQ(statics.GetFixed(STATIC_BASE_VALUES)->GetValue(MODIFIER_GLOBAL_TAX_MODIFIER), CFixedPoint(2));
    // Every other file is the game's, the unit file the mod holds included.
    EXPECT_EQ(CTechnologyDataBase::AccessInstance()->GetNumberOfTechnologies(), 5);
    // The unit and country counts match the plain sample world load.
    EXPECT_EQ(CSubUnitDataBase::AccessInstance()->GetCount(), 38);
    CSubUnitDefinition const* const pFoot = CSubUnitDataBase::AccessInstance()->GetSubUnit(CString("hl_foot_1"));
    ASSERT_NE(pFoot, nullptr);
    EXPECT_EQ(pFoot->GetType(), SUBUNIT_CAVALRY);
    EXPECT_EQ(pFoot->GetManeuver(), 5);
    EXPECT_EQ(CSubUnitDataBase::AccessInstance()->GetSubUnit(CString("hl_foot_2"))->GetType(), SUBUNIT_INFANTRY);
    EXPECT_EQ(CCountryDataBase::AccessInstance()->GetCount(), 18);
}

// With the replace action the game's folder is not consulted, so loading throws CFileException at
// the first file the mod lacks, and that exception is logged once.
TEST_F(rule_databases, AModThatReplacesTheFolderStopsAtTheFirstFileItLacks)
{
    UseMod("mod_replace", CDirectorySettings::MOD_REPLACE);
    support::CLogRecorder log;
    EXPECT_THROW(rules::LoadDatabases(), CFileException);
    EXPECT_EQ(log.Count(GameError.GetKey(), "File exception:\n"), 1);
    // The graphical culture types are optional: the mod without them keeps the null type alone.
    EXPECT_EQ(log.Count(GameError.GetKey(), "No graphical culture types: "), 1);
    // Only the graphical cultures, whose absence is logged and passed over, and the first
    // technology phase finish. By the load order of the first test, the static modifiers are the
    // next step, and that is where the throw comes.
    std::vector<std::string> const expected = { "GraphicalCultureTypeDatabase Initialized",
                                                "TechnologyDatabase Phase #1 Initialized" };
    EXPECT_EQ(InitializedLines(log), expected);
    // The single technology table comes from the mod's own file.
    EXPECT_EQ(CTechnologyDataBase::AccessInstance()->GetNumberOfTechnologies(), 1);
}

// The digest depends on the loaded data and on its argument. Reloading gives the same value, while
// another argument, the unloaded state or the extending mod each give a different one.
TEST_F(rule_databases, TheDigestCoversTheDatabasesAndIsTheSameOnEveryLoad)
{
    support::CLogRecorder log;
    // Taken before any load, with no databases in place.
    uint64_t const empty = rules::HashDatabases(1);
    rules::LoadDatabases();
    uint64_t const first = rules::HashDatabases(1);
    rules::UnloadDatabases();
    rules::LoadDatabases();
    EXPECT_EQ(rules::HashDatabases(1), first);
    EXPECT_NE(rules::HashDatabases(2), first);
    EXPECT_NE(first, empty);
    rules::UnloadDatabases();
    // UseMod comes after the unload and before the load, so the last digest covers the mod's
    // files.
    UseMod("mod_extend", CDirectorySettings::MOD_EXTEND);
    rules::LoadDatabases();
    EXPECT_NE(rules::HashDatabases(1), first);
}

// One path, and whether IsNameInsideCommonFolder should accept it.
struct SNameCase
{
    char const* m_pName;
    bool m_bInside;
};

// Relative names with either separator are accepted. A leading or climbing "..", an absolute or
// UNC path, a drive letter and the empty name are refused, while two dots inside a file name are
// not a step up.
TEST(common_folder, NamesFromDataStayInsideTheFolder)
{
    SNameCase const cases[] = {
        { "technology.txt", true },       { "technologies/land.txt", true }, { "units\\hl_foot_1.txt", true },
        { "../secret.txt", false },       { "units/../../x.txt", false },    { "/etc/passwd", false },
        { "\\\\server\\share", false },   { "c:\\x.txt", false },            { "", false },
        { "a..b.txt", true },             { "..", false },
    };
    for (SNameCase const& c : cases)
    {
        EXPECT_EQ(IsNameInsideCommonFolder(CString(c.m_pName)), c.m_bInside) << c.m_pName;
    }
}

// Candidates come mod first: extending gives the mod's path then the game's, replacing gives one
// path, and no mod gives the game's path alone. Names are joined with a backslash even when the
// folder uses a forward slash.
TEST(common_folder, CandidatesFollowTheModAction)
{
    // This test runs outside the fixture, so it creates the settings itself and drops them at the
    // end.
    CDirectorySettings::Init();
    CDirectorySettings& folders = *CDirectorySettings::AccessInstance();
    folders.SetDirectory(CDirectorySettings::COMMON, CString("common"), CString("mod/common"), CDirectorySettings::MOD_EXTEND);
    CArray<CString> extend = GetCommonFileCandidates(CString("a.txt"));
    ASSERT_EQ(extend.size(), 2u);
    EXPECT_EQ(std::string(extend[0].GetCharPtr()), "mod/common\\a.txt");
    EXPECT_EQ(std::string(extend[1].GetCharPtr()), "common\\a.txt");
    folders.SetDirectory(CDirectorySettings::COMMON, CString("common"), CString("mod/common"), CDirectorySettings::MOD_REPLACE);
    ASSERT_EQ(GetCommonFileCandidates(CString("a.txt")).size(), 1u);
    folders.SetDirectory(CDirectorySettings::COMMON, CString("common"), CString("mod/common"), CDirectorySettings::MOD_NONE);
    CArray<CString> none = GetCommonFileCandidates(CString("a.txt"));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(std::string(none[0].GetCharPtr()), "common\\a.txt");
    CDirectorySettings::Deinit();
}
} // namespace
