// The technology database: tables with their modifier kinds, groups, levels, enabled unit types, costs,
// research and the effect descriptions of a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/commonfolder.h"
#include "game/rules/modifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamelog.h"
#include "support/fixedpoint.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/sampletexts.h"
#include "support/scratchfolder.h"

namespace
{
using support::Thousandths;

// Two buildings and one government a level may allow.
class CTwoBuildingsOneGovernment : public TTechnologyPermissionNames
{
public:
    // The level flags are sized from this count: three building indices, 0 to 2, of which only 1
    // and 2 have names.
    int32_t GetNumberOfBuildings() const override { return 3; }
    // Two governments, of which only index 1 has a name.
    int32_t GetNumberOfGovernments() const override { return 2; }
    int32_t FindBuilding(CString const& name) const override
    {
        // -1 means not found, and index 0 is never returned for any name.
        return name == CString("temple") ? 1 : name == CString("granary") ? 2 : -1;
    }
    int32_t FindGovernment(CString const& name) const override { return name == CString("crown") ? 1 : -1; }
    // A name for any index, made by appending the number.
    CString GetBuildingName(int32_t index) const override { return CString("BUILDING") + CString(index); }
    CString GetGovernmentName(int32_t index) const override { return CString("GOVERNMENT") + CString(index); }
};

// Each test gets a scratch data folder, freshly defined modifier kinds and new technology and unit
// databases, with m_Names set as the permission names.
class technology_tables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table, unit and text files that tests write go under this folder.
        m_Folder = support::MakeScratchDataFolder();
        CModifier::DeinitDefinitions();
        CModifier::InitDefinitions();
        CTechnologyDataBase::UninitialiseInstance();
        CSubUnitDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
        // This runs after the technology database is uninitialised, so the new instance holds
        // m_Names, which the fixture owns for the whole test.
        CTechnologyDataBase::AccessInstance()->SetPermissionNames(&m_Names);
    }
    void TearDown() override
    {
        CTechnologyDataBase::UninitialiseInstance();
        CSubUnitDataBase::UninitialiseInstance();
        CModifier::DeinitDefinitions();
    }

    void Write(std::string const& path, std::string const& text) { support::WriteWholeFile(m_Folder / path, text); }

    // First phase only: tables and groups come from the top-level text, and no level file is read
    // until ReadTables.
    CTechnologyDataBase& LoadFromText(std::string const& technology)
    {
        support::CMemoryReader reader(technology);
        CTechnologyDataBase* const pDatabase = CTechnologyDataBase::AccessInstance();
        pDatabase->InitFromFile(reader.get());
        return *pDatabase;
    }

    // Both phases: the top-level text, then each table's levels.
    CTechnologyDataBase& LoadBothPhases(std::string const& technology)
    {
        CTechnologyDataBase& database = LoadFromText(technology);
        database.ReadTables();
        return database;
    }

    // One table "army" read from army.txt with the given levels.
    CTechnologyTable const& LoadArmy(std::string const& levels)
    {
        Write("common/army.txt", levels);
        // army.txt is named without common/, and the file is written under common/. plains and
        // hills become groups 1 and 2, after the null group.
        return *LoadBothPhases("tables = { army = \"army.txt\" } groups = { plains = 1 hills = 0.5 }").GetTable(0);
    }

    std::filesystem::path m_Folder;
    // The database keeps this object's address from SetUp on, so it lives as long as the fixture.
    CTwoBuildingsOneGovernment m_Names;
};

TEST_F(technology_tables, FourTablesGetIndicesAndTwoModifierKindsEach)
{
    // Four empty tables; the first phase alone adds their modifier kinds.
    CTechnologyDataBase& database =
        LoadFromText("tables = { t_a = { } t_b = { } t_c = { } t_d = { } }\ngroups = { g1 = 1.0 }");
    ASSERT_EQ(database.GetNumberOfTechnologies(), 4);
    // 94 kinds: each of the four tables added two, starting at 86, so together they take 86 to 93.
    EXPECT_EQ(CModifier::GetNumberOfEntries(), 94);
    char const* const names[] = { "t_a", "t_b", "t_c", "t_d" };
    for (int32_t index = 0; index < 4; ++index)
    {
        CTechnologyTable const* const pTable = database.GetTable(index);
        EXPECT_EQ(pTable->GetIndex(), index);
        EXPECT_EQ(database.GetTable(CString(names[index])), pTable);
        // Table i owns speed kind 86 + 2i and cost kind 87 + 2i; for example, t_c gets 90 and 91.
        EXPECT_EQ(pTable->GetSpeedModifier(), 86 + 2 * index);
        EXPECT_EQ(pTable->GetCostModifier(), 87 + 2 * index);
        CModifierDefinition const* const pSpeed = CModifier::GetDefinition(pTable->GetSpeedModifier());
        CModifierDefinition const* const pCost = CModifier::GetDefinition(pTable->GetCostModifier());
        // Speed kinds are keyed <table>_investment and cost kinds <table>_cost_modifier.
        EXPECT_EQ(std::string(pSpeed->GetKeyword().GetCharPtr()), std::string(names[index]) + "_investment");
        EXPECT_EQ(std::string(pCost->GetKey().GetCharPtr()), std::string(names[index]) + "_cost_modifier");
        // Investment is a plain number where more is better, and the cost modifier is a percentage
        // where more is worse.
        EXPECT_FALSE(pSpeed->IsPercent());
        EXPECT_TRUE(pSpeed->IsGoodWhenPositive());
        EXPECT_TRUE(pCost->IsPercent());
        EXPECT_FALSE(pCost->IsGoodWhenPositive());
    }
    // Indices outside 0 to 3 give nullptr, and name lookup is case-sensitive.
    EXPECT_EQ(database.GetTable(4), nullptr);
    EXPECT_EQ(database.GetTable(-1), nullptr);
    EXPECT_EQ(database.GetTable(CString("T_A")), nullptr);
    // Files read afterwards may name the new kinds.
    support::CMemoryReader block("t_b_investment = 2 t_d_cost_modifier = -0.1");
    CModifier modifier;
    modifier.Read(*block);
    // t_b_investment is 86 + 2·1 = 88. t_d_cost_modifier is 87 + 2·3 = 93, and its -0.1 reads as
    // -100 thousandths.
    EXPECT_EQ(modifier.GetValue(88), CFixedPoint(2));
    EXPECT_EQ(modifier.GetValue(93), Thousandths(-100));
}

TEST_F(technology_tables, GroupsFollowTheNullGroupAndAZeroModifierIsReplaced)
{
    support::CLogRecorder log;
    // Three groups and no tables.
    CTechnologyDataBase& database = LoadFromText("groups = { north = 0.85 south = 0 west = 0.3 }");
    // Four groups: the built-in null group at index 0, then the file's groups in order.
    ASSERT_EQ(database.GetNumberOfGroups(), 4);
    CTechnologyGroup const* const pNull = database.GetGroup(0);
    EXPECT_EQ(std::string(pNull->GetKey().GetCharPtr()), "notechgroup");
    // The null group's modifier is 0.01, and it reports itself as not valid.
    EXPECT_EQ(pNull->GetModifier(), Thousandths(10));
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_EQ(database.GetGroup(CString("north"))->GetModifier(), Thousandths(850));
    EXPECT_EQ(database.GetGroup(CString("north"))->GetIndex(), 1);
    // A modifier of 0 is logged and replaced by 1.
    EXPECT_EQ(database.GetGroup(CString("south"))->GetModifier(), CFixedPoint(1));
    EXPECT_EQ(database.GetGroup(CString("notechgroup")), pNull);
    EXPECT_EQ(database.GetGroup(CString("east")), nullptr);
    // An index out of range falls back to the null group, not to nullptr.
    EXPECT_EQ(database.GetGroup(17), pNull);
    EXPECT_EQ(log.Count(GameError.GetKey(), "technology group 'south' has the modifier 0"), 1);
    // Setup lines count the null group as #0, so west, the third group in the file, is #3.
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "Technology Group #0 tag = notechgroup name = "), 1);
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "Technology Group #3 tag = west name = "), 1);
}

TEST_F(technology_tables, SetupLinesAndUnknownTopObjects)
{
    support::CLogRecorder log;
    // extras is not a known top object. It is logged and skipped, and no duplicate is reported.
    LoadFromText("tables = { t_a = { } }\nextras = { a = b }\ngroups = { g1 = 1.0 }");
    EXPECT_EQ(log.Count(GameError.GetKey(), "Unknown top object <extras> in technology database."), 1);
    EXPECT_EQ(log.Count(GameError.GetKey(), "Duplicate name"), 0);
    // The null group plus g1.
    EXPECT_EQ(CTechnologyDataBase::AccessInstance()->GetNumberOfGroups(), 2);
    support::CLogRecorder duplicates;
    // Each duplicate table and group name is logged once, and both entries are kept.
    CTechnologyDataBase& database = LoadFromText("tables = { t = { } t = { } } groups = { g = 1 g = 0.5 }");
    EXPECT_EQ(duplicates.Count(GameError.GetKey(), "Duplicate name 't'"), 1);
    EXPECT_EQ(duplicates.Count(GameError.GetKey(), "Duplicate name 'g'"), 1);
    ASSERT_EQ(database.GetNumberOfTechnologies(), 2);
    // Two tables, and the name finds the later one at index 1.
    EXPECT_EQ(database.GetTable(CString("t")), database.GetTable(1));
    // The later g, with 0.5, is the one found.
    EXPECT_EQ(database.GetGroup(CString("g"))->GetModifier().GetUnderlyingValue(), 500);
    // log has recorded since before the first load, so it still holds that load's setup line.
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "Technology Table #0 tag = t_a name = "), 1);
}

TEST_F(technology_tables, LevelsReadTheirValuesAndLogMismatchedIds)
{
    support::CLogRecorder log;
    // Five levels whose ids run 0, 1, 2, 3, 5. The block not named technology is not a level.
    CTechnologyTable const& table = LoadArmy(
        "technology = { id = 0 average_year = 1400 monopoly = no merchants = yes land_morale = 2.5 "
        "infantry_fire = 0.55 transport_shock = 0.2 sprite_level = 2 allowed_ideas = 3 }\n"
        "technology = { id = 1 blockade = yes reduced_naval_attrition = yes }\n"
        "technology = { id = 2 }\n"
        "technology = { id = 3 }\n"
        "technology = { id = 5 }\n"
        "ignored = { id = 9 }\n");
    // Levels take indices 0 to 4 in file order whatever their ids, so GetTech(5) is nullptr.
    ASSERT_EQ(table.GetNumberOfLevels(), 5);
    CTechnology const& first = *table.GetTech(0);
    EXPECT_EQ(first.GetAverageYear(), 1400);
    EXPECT_FALSE(first.MayHaveMonopoly());
    EXPECT_TRUE(first.MayPlaceMerchants());
    // Values are read as fixed point: 2.5 is 2500 thousandths and 0.55 is 550.
    EXPECT_EQ(first.GetLandMorale(), Thousandths(2500));
    EXPECT_EQ(first.GetInfantryFire(), Thousandths(550));
    EXPECT_EQ(first.GetTransportShock(), Thousandths(200));
    EXPECT_EQ(first.GetSpriteLevel(), 2);
    EXPECT_EQ(first.GetAllowedIdeas(), 3);
    EXPECT_TRUE(table.GetTech(1)->MayBlockade());
    EXPECT_TRUE(table.GetTech(1)->HasReducedNavalAttrition());
    // A level that gives no average_year reports 1.
    EXPECT_EQ(table.GetTech(2)->GetAverageYear(), 1);
    EXPECT_EQ(table.GetTech(3)->GetIndex(), 3);
    EXPECT_EQ(table.GetTech(5), nullptr);
    // The one id out of step, 5 in the fifth place, is logged once.
    EXPECT_EQ(log.Count(GameError.GetKey(), "Mismatch in technology id's"), 1);
}

TEST_F(technology_tables, PermissionsSetFlagsOnlyForYesAndUnknownKeysAreLogged)
{
    support::CLogRecorder log;
    // Each key is looked up through the permission names: temple and granary as buildings 1 and 2,
    // crown as government 1. marketplace matches neither.
    CTechnologyTable const& table = LoadArmy(
        "technology = { temple = yes granary = no crown = yes marketplace = yes }\n");
    CTechnology const& level = *table.GetTech(0);
    // The building flags are sized to GetNumberOfBuildings, which is 3.
    EXPECT_EQ(level.GetNumberOfBuildingFlags(), 3);
    EXPECT_TRUE(level.IsBuildingAvailable(1));
    // no leaves the flag clear; only yes sets a flag.
    EXPECT_FALSE(level.IsBuildingAvailable(2));
    // Indices outside the flags read as unavailable.
    EXPECT_FALSE(level.IsBuildingAvailable(3));
    EXPECT_FALSE(level.IsBuildingAvailable(-1));
    EXPECT_TRUE(level.IsGovernmentAvailable(1));
    EXPECT_FALSE(level.IsGovernmentAvailable(0));
    EXPECT_EQ(log.Count(GameError.GetKey(), "unknown technology command 'marketplace' in file "), 1);
}

TEST_F(technology_tables, EnableLinesMakeUnitTypesFromTheirFiles)
{
    // Unit files live under common/units and are named by the enable lines.
    Write("common/units/spear.txt", "type = infantry\ntechnology_group = plains\noffensive_fire = 15\n");
    Write("common/units/boat.txt", "type = galley\nhull_size = 12\n");
    support::CLogRecorder log;
    // Level 0 enables spear and boat. Level 1 enables spear again, a name with no file, and a path
    // that leaves the units folder.
    CTechnologyTable const& table = LoadArmy(
        "technology = { enable = spear enable = boat }\n"
        "technology = { enable = spear enable = missing enable = \"../spear\" }\n");
    CSubUnitDataBase const& units = *CSubUnitDataBase::AccessInstance();
    // Each accepted enable line makes its own unit type, so spear yields two types. The two
    // rejected lines make none.
    ASSERT_EQ(units.GetCount(), 3);
    // Unit indices start at 1.
    EXPECT_EQ(units.GetSubUnits()[0]->GetIndex(), 1);
    EXPECT_EQ(units.GetSubUnits()[1]->GetIndex(), 2);
    EXPECT_EQ(units.GetSubUnits()[2]->GetIndex(), 3);
    // The later of two types of one name is found.
    EXPECT_EQ(units.GetSubUnit(CString("spear")), units.GetSubUnits()[2]);
    EXPECT_EQ(units.GetSubUnit(CString("boat"))->GetType(), SUBUNIT_GALLEY);
    EXPECT_EQ(units.GetSubUnit(CString("spear"))->GetOffensiveFire(), 11);
    // technology_group resolves to the group object read in the first phase, which exists before
    // the levels enable units.
    EXPECT_EQ(units.GetSubUnit(CString("spear"))->GetTechnologyGroup(),
              CTechnologyDataBase::AccessInstance()->GetGroup(CString("plains")));
    // Level 1 lists only the spear, the one unit it could make.
    EXPECT_EQ(table.GetTech(0)->GetAvailableSubUnits().GetCount(), 2);
    EXPECT_EQ(table.GetTech(1)->GetAvailableSubUnits().GetCount(), 1);
    EXPECT_EQ(log.Count(GameError.GetKey(), "unknown unit type 'missing'"), 1);
    // A path with .. is refused like a name that has no file.
    EXPECT_EQ(log.Count(GameError.GetKey(), "unknown unit type '../spear'"), 1);
}

TEST_F(technology_tables, ATableFileThatCannotBeOpenedRaisesAndPathsStayInside)
{
    // A table file that cannot be opened raises CFileException at ReadTables, not in the first
    // phase.
    LoadFromText("tables = { army = \"nowhere.txt\" }");
    EXPECT_THROW(CTechnologyDataBase::AccessInstance()->ReadTables(), CFileException);
    // secret.txt exists, but outside common/, so a ../ table path is refused with the same
    // exception.
    Write("secret.txt", "technology = { }");
    LoadFromText("tables = { army = \"../secret.txt\" }");
    EXPECT_THROW(CTechnologyDataBase::AccessInstance()->ReadTables(), CFileException);
}

TEST_F(technology_tables, InlineTablesReadNoFileAndKeepTheOthersPaired)
{
    // The second table's file holds two levels.
    Write("common/second.txt", "technology = { average_year = 1500 } technology = { }");
    CTechnologyDataBase& database =
        LoadBothPhases("tables = { first = { technology = { average_year = 1400 } } second = \"second.txt\" }");
    // Table indices follow the order in which the tables were listed, however each got its levels.
    EXPECT_EQ(database.GetTable(0)->GetNumberOfLevels(), 1);
    EXPECT_EQ(database.GetTable(0)->GetTech(0)->GetAverageYear(), 1400);
    EXPECT_EQ(database.GetTable(1)->GetNumberOfLevels(), 2);
    EXPECT_EQ(database.GetTable(1)->GetTech(0)->GetAverageYear(), 1500);
}

TEST_F(technology_tables, HostileTextIsSurvived)
{
    // 2000 nested blocks that are never closed.
    std::string deep;
    for (int i = 0; i < 2000; ++i)
    {
        deep += "a = { ";
    }
    std::string const inputs[] = {
        "tables = { army = ",
        "tables = 5 groups = 7",
        "groups = { g = { x = 1 } h = 99999999999999 }",
        "tables = { " + deep,
        "\x01\x02\xff{{}}} = = =",
        "technology = { id = 99999999999 average_year = -99999999999 enable = }",
    };
    for (std::string const& input : inputs)
    {
        support::CLogRecorder log;
        // Each input is also written as army.txt, so it is tried both as top-level text and as a
        // level file.
        Write("common/army.txt", input);
        // The input may name table files that do not exist.
        LoadFromText(input);
        // A table file that cannot be opened raises; nothing else may.
        try
        {
            CTechnologyDataBase::AccessInstance()->ReadTables();
        }
        catch (CFileException const&)
        {
        }
        // The hostile text is now read as army's levels, and this pass must not throw.
        LoadFromText("tables = { army = \"army.txt\" }").ReadTables();
        // The null group is always present, whatever the input did.
        EXPECT_GE(CTechnologyDataBase::AccessInstance()->GetNumberOfGroups(), 1);
    }
}

// Costs

struct SSizeCase
{
    int32_t m_nCities;
    int32_t m_nFactor;
};

TEST(technology_costs, SizeModifierFollowsTheNumberOfCities)
{
    // One city or fewer gives 0.5. Then 0.6, 0.7, 0.75, 0.8, 0.9 and 0.95 lead to 1.0 at 8 cities.
    // Above 8, the values rise 0.0125 per city, cut to thousandths (9 → 1.012, 24 → 1.2, 87 →
    // 1.987), and stop at 2.0 from 88 on.
    SSizeCase const cases[] = {
        { -3, 500 }, { 0, 500 }, { 1, 500 }, { 2, 600 },   { 3, 700 },   { 4, 750 },    { 5, 800 },
        { 6, 900 },  { 7, 950 }, { 8, 1000 }, { 9, 1012 }, { 24, 1200 }, { 87, 1987 }, { 88, 2000 }, { 500, 2000 },
    };
    for (SSizeCase const& c : cases)
    {
        EXPECT_EQ(CTechnologyStatus::ComputeSizeModifier(c.m_nCities), Thousandths(c.m_nFactor)) << c.m_nCities;
    }
}

class technology_costs_table : public technology_tables
{
protected:
    // Seven levels ten years apart, from 1440 to 1500.
    CTechnologyTable const& LoadYears()
    {
        return LoadArmy("technology = { average_year = 1440 } technology = { average_year = 1450 }"
                        "technology = { average_year = 1460 } technology = { average_year = 1470 }"
                        "technology = { average_year = 1480 } technology = { average_year = 1490 }"
                        "technology = { average_year = 1500 }");
    }
};

struct SCostCase
{
    int32_t m_nLevel;
    // The modifiers in these cases are given in thousandths, for example 1000 for 1.0.
    int32_t m_nGroupModifier;
    int32_t m_nCities;
    int32_t m_nTableCost;
    int32_t m_nTechnologyCost;
    int32_t m_nYear;
    int32_t m_nExpected;
};

TEST_F(technology_costs_table, CostsFollowYearsGroupSizeModifiersAndTheYearsAhead)
{
    CTechnologyTable const& table = LoadYears();
    // The expected values fit this rule: 250 per year between the level and the next, times the
    // size modifier, times one plus the table and technology cost modifiers, divided by the group
    // modifier. For example, 3 cities give 2500·0.7 = 1750, group 0.5 gives 5000, and -0.2 + 0.5
    // gives 2500·1.3 = 3250.
    SCostCase const cases[] = {
        // level 1 -> 2: ten years, group 1, 8 cities, no modifiers
        { 1, 1000, 8, 0, 0, 1500, 2500 },
        { 1, 1000, 3, 0, 0, 1500, 1750 },
        { 1, 1000, 24, 0, 0, 1500, 3000 },
        // the null group's 0.01 makes it a hundred times dearer
        { 1, 10, 8, 0, 0, 1500, 250000 },
        { 1, 500, 8, 0, 0, 1500, 5000 },
        { 1, 1000, 8, 100, 0, 1500, 2750 },
        { 1, 1000, 8, -200, 500, 1500, 3250 },
        // level 5 with level 4 (1480) three years ahead of 1477: times 1.6
        { 5, 1000, 8, 0, 0, 1477, 4000 },
        { 5, 1000, 8, 0, 0, 1480, 2500 },
        // at level 0 the years ahead never count
        { 0, 1000, 8, 0, 0, 1300, 2500 },
        // the last level costs nothing
        { 6, 1000, 8, 0, 0, 1500, 0 },
    };
    for (SCostCase const& c : cases)
    {
        STechnologyCostFacts facts;
        facts.m_GroupModifier = Thousandths(c.m_nGroupModifier);
        facts.m_nCities = c.m_nCities;
        facts.m_TableCostModifier = Thousandths(c.m_nTableCost);
        facts.m_TechnologyCostModifier = Thousandths(c.m_nTechnologyCost);
        facts.m_nCurrentYear = c.m_nYear;
        // Costs are compared in thousandths, so each expected whole number is scaled by 1000.
        EXPECT_EQ(CTechnologyStatus::ComputeCost(table, c.m_nLevel, facts), Thousandths(c.m_nExpected * 1000))
            << "level " << c.m_nLevel << " group " << c.m_nGroupModifier << " cities " << c.m_nCities;
    }
}

struct SYearsAheadCase
{
    int32_t m_nLevel;
    int32_t m_nYear;
    int32_t m_nFactor;
};

TEST_F(technology_costs_table, YearsAheadFactorCountsTheLevelBelow)
{
    CTechnologyTable const& table = LoadYears();
    // Each year the level below's average year lies ahead of the current year adds 0.2. Level 1 in
    // 1439 is one year short of 1440, giving 1.2. Level 5 in 1400 is 80 years short of 1480,
    // giving 1 + 16 = 17. Level 0 has no level below, and level 9 lies past the seven levels; both
    // give 1.
    SYearsAheadCase const cases[] = {
        { 0, 1000, 1000 }, { 1, 1439, 1200 }, { 1, 1440, 1000 }, { 5, 1477, 1600 }, { 5, 1400, 17000 },
        { 5, 1500, 1000 }, { 9, 1000, 1000 },
    };
    for (SYearsAheadCase const& c : cases)
    {
        EXPECT_EQ(CTechnologyStatus::ComputeYearsAheadFactor(table, c.m_nLevel, c.m_nYear), Thousandths(c.m_nFactor))
            << c.m_nLevel << " in " << c.m_nYear;
    }
}

TEST_F(technology_costs_table, ResearchKeepsTheRestAndGainsOneLevelPerCall)
{
    // Eight years between the first levels: 2000, halved for a country without cities.
    CTechnologyTable const& table =
        LoadArmy("technology = { average_year = 1 } technology = { average_year = 9 land_morale = 2 }"
                 "technology = { average_year = 17 land_morale = 3 } technology = { average_year = 25 }");
    CCountry country(CCountryTag("SRN", 2));
    country.SetTechnologyGroup(CTechnologyDataBase::AccessInstance()->GetGroup(CString("plains")));
    CTechnologyStatus status(&country);
    EXPECT_EQ(status.GetCost(table), CFixedPoint(1000));
    // The 900 is kept as progress but falls short of the 1000 cost.
    EXPECT_FALSE(status.UpdateResearch(table, CFixedPoint(900)));
    // 900 + 300 = 1200 pays the 1000: the status reaches level 1, carries 200 over, and applies
    // level 1's land_morale.
    EXPECT_TRUE(status.UpdateResearch(table, CFixedPoint(300)));
    EXPECT_EQ(status.GetLevel(table), 1);
    EXPECT_EQ(status.GetProgress(table), CFixedPoint(200));
    EXPECT_EQ(status.GetLandMorale(), CFixedPoint(2));
    // 200 + 5000 = 5200 pays the next 1000 and leaves 4200. Only one level is gained, although
    // 4200 would pay for more.
    EXPECT_TRUE(status.UpdateResearch(table, CFixedPoint(5000)));
    EXPECT_EQ(status.GetLevel(table), 2);
    EXPECT_EQ(status.GetProgress(table), CFixedPoint(4200));
    // After the levels are reset the effects stay until they are applied again.
    status.ResetLevels();
    EXPECT_EQ(status.GetLandMorale(), CFixedPoint(3));
    // Applying recomputes the effects from the reset levels, and the first level sets no land
    // morale.
    status.ApplyAllTechnologies();
    EXPECT_EQ(status.GetLandMorale(), CFixedPoint());
    status.SetProgress(table, CFixedPoint(10));
    // Progress is scaled by the factor: 10 · 0.5 = 5.
    status.ResetResearch(Thousandths(500));
    EXPECT_EQ(status.GetProgress(table), CFixedPoint(5));
    // A maxed table costs nothing and never rises.
    status.SetLevel(table, 3);
    EXPECT_TRUE(status.IsMaxed(table));
    EXPECT_EQ(status.GetCost(table), CFixedPoint());
    EXPECT_FALSE(status.UpdateResearch(table, CFixedPoint(100000)));
    EXPECT_EQ(status.GetLevel(table), 3);
}

TEST_F(technology_costs_table, AStatusWithoutAnOwnerPaysAsTheNullGroup)
{
    CTechnologyTable const& table = LoadArmy("technology = { average_year = 1 } technology = { average_year = 9 }");
    // Without an owner, the null group's 0.01 and a size modifier of 0.5 apply: 8 years · 250 ·
    // 0.5 / 0.01 = 100000.
    CTechnologyStatus const status(nullptr);
    EXPECT_EQ(status.GetCost(table), CFixedPoint(100000));
    EXPECT_EQ(status.GetSizeModifier(), Thousandths(500));
}

// Descriptions of a level

class technology_descriptions : public technology_tables
{
};

TEST_F(technology_descriptions, LinesForPermissionsImprovementsUnitsAndBuildings)
{
    // spear is in the country's group, plains; club is in hills; sling names no group.
    Write("common/units/spear.txt", "type = infantry\ntechnology_group = plains\n");
    Write("common/units/club.txt", "type = infantry\ntechnology_group = hills\n");
    Write("common/units/sling.txt", "type = infantry\n");
    CTechnologyTable const& table =
        LoadArmy("technology = { trade_efficiency = 0.15 }\n"
                 "technology = { trade_efficiency = 0.2 land_morale = 2.5 monopoly = yes allowed_ideas = 1 "
                 "enable = spear enable = club enable = sling temple = yes crown = yes }\n");
    CTechnologyDataBase::AccessInstance();
    CCountry country(CCountryTag("SRN", 2));
    country.SetTechnologyGroup(CTechnologyDataBase::AccessInstance()->GetGroup(CString("plains")));
    CTechnologyStatus status(&country);
    status.ApplyAllTechnologies();
    // No text database is loaded, so each line comes out as its bare key.
    std::string const text = table.GetTech(1)->GetEffectDesc(status).GetString();
    // The lines come in this order: idea, monopoly, improvements, units, building, government. The
    // three enable lines give only two ENABLES.
    std::string const expected = std::string("NEW_IDEA") + "MAY_MONOPOLY" + "TRADE_EFF" + "LAND_MORALE_INCREASED" +
                                 "ENABLES" + "ENABLES" + "NEW_BUILDING" + "NEW_GOVERNMENT";
    EXPECT_EQ(text, expected);
    // The level the country has already reached adds no improvement.
    EXPECT_EQ(table.GetTech(0)->GetEffectDesc(status).GetString(), "");
}
} // namespace

namespace
{
// A building database that grew after the level's flags were sized.
class CGrowingNames : public CTwoBuildingsOneGovernment
{
public:
    // Returns an index past the three flags that GetNumberOfBuildings still reports.
    int32_t FindBuilding(CString const& name) const override { return name == CString("late") ? 7 : -1; }
};

TEST_F(technology_tables, AnIndexBeyondTheFlagsIsLoggedAndSkipped)
{
    CGrowingNames const names;
    CTechnologyDataBase::AccessInstance()->SetPermissionNames(&names);
    support::CLogRecorder log;
    CTechnologyTable const& table = LoadArmy("technology = { late = yes }");
    EXPECT_FALSE(table.GetTech(0)->IsBuildingAvailable(7));
    // The error gives the index and the known count, and no flag is set.
    EXPECT_EQ(log.Count(GameError.GetKey(), "'late' has the index 7 beyond the 3 known"), 1);
    // names is a local that goes out of scope at the end of the test, so the database must not
    // keep its address.
    CTechnologyDataBase::AccessInstance()->SetPermissionNames(nullptr);
}
} // namespace

namespace
{
// A localisation row: the key, then thirteen copies of the text, each ended by ;.
std::string Row(std::string const& key, std::string const& text)
{
    std::string row = key + ";";
    for (int i = 0; i < 13; ++i)
    {
        row += text + ";";
    }
    return row + "\n";
}

TEST_F(technology_descriptions, ImprovementsAreShownAsSignedWholePercentages)
{
    // A header and four rows. The description fills in $VALUE$ and $WHICH$.
    Write("localisation/technology.csv", "#CODE;ENGLISH;\n" + Row("TRADE_EFF", "Trade $VALUE$|") +
                                             Row("LAND_MORALE_INCREASED", "Morale $VALUE$|") +
                                             Row("ENABLES", "Unit $WHICH$|") + Row("spear", "Spearmen"));
    // The texts must be loaded before the level is described.
    ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
    Write("common/units/spear.txt", "type = infantry\n");
    CTechnologyTable const& table =
        LoadArmy("technology = { trade_efficiency = 0.15 land_morale = 2 }\n"
                 "technology = { trade_efficiency = 0.2 land_morale = 2.5 enable = spear }\n");
    CTechnologyStatus status(nullptr);
    // Only level 0 is applied, so level 1 is measured against 0.15 trade efficiency and a land
    // morale of 2.
    status.ApplyTechnology(*table.GetTech(0));
    // Each improvement is shown as a signed whole percentage of the difference: 0.2 - 0.15 gives
    // +5% and 2.5 - 2 gives +50%. The unit line uses spear's text.
    EXPECT_EQ(table.GetTech(1)->GetEffectDesc(status).GetString(), "Trade +5%|Morale +50%|Unit Spearmen|");
    // The text database is cleared so that later tests see no texts.
    CTextDatabase::SetInstance(nullptr);
}
} // namespace
