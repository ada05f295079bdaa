// The static and triggered modifier databases, the fixed names and timed modifiers.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/parser.h"
#include "game/rules/modifier.h"
#include "game/rules/staticmodifier.h"
#include "game/script/trigger.h"
#include "game/world/gamelog.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
// Each test starts with freshly defined modifier kinds and no database instances, so no test sees
// blocks read by another.
class static_modifiers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The definitions are dropped and defined again, so kinds that an earlier test added are
        // gone.
        CModifier::DeinitDefinitions();
        CModifier::InitDefinitions();
        CStaticModifierDataBase::UninitialiseInstance();
        CTriggeredModifierDataBase::UninitialiseInstance();
    }
    void TearDown() override
    {
        // The databases are released before the definitions, the reverse of their setup.
        CStaticModifierDataBase::UninitialiseInstance();
        CTriggeredModifierDataBase::UninitialiseInstance();
        CModifier::DeinitDefinitions();
    }

    // Reads the text into the singleton. The reader lives only for this call, while the database
    // it returns stays until UninitialiseInstance.
    static CStaticModifierDataBase& LoadStatic(std::string const& text)
    {
        support::CMemoryReader reader(text);
        CStaticModifierDataBase* const pDatabase = CStaticModifierDataBase::AccessInstance();
        pDatabase->InitFromFile(reader.get());
        return *pDatabase;
    }

    // The same as LoadStatic, for the triggered modifier database.
    static CTriggeredModifierDataBase& LoadTriggered(std::string const& text)
    {
        support::CMemoryReader reader(text);
        CTriggeredModifierDataBase* const pDatabase = CTriggeredModifierDataBase::AccessInstance();
        pDatabase->InitFromFile(reader.get());
        return *pDatabase;
    }

    // The nine blocks the database requires: base_values and one block for each of the four
    // difficulties, once for players and once for the AI. Most of them may be empty.
    static std::string AllRequired()
    {
        return "base_values = { stability_cost = 100 }\n"
               "very_easy_player = { land_morale = 0.5 } easy_player = { } hard_player = { } very_hard_player = { }\n"
               "very_easy_ai = { land_morale = -0.5 } easy_ai = { } hard_ai = { } very_hard_ai = { }\n";
    }
};

TEST_F(static_modifiers, BlocksAreReadInFileOrderAndLogged)
{
    support::CLogRecorder log;
    // Ten modifiers in all: the nine required blocks plus war.
    CStaticModifierDataBase& database = LoadStatic(AllRequired() + "war = { stability_cost_modifier = 0.2 icon = 3 }");
    ASSERT_EQ(database.GetModifiers().size(), 10u);
    CStaticModifier const* const pWar = database.GetStaticModifier(CString("war"));
    ASSERT_NE(pWar, nullptr);
    // 0.2 is read as underlying 200, so 1.0 is 1000 underlying.
    EXPECT_EQ(pWar->GetValue(MODIFIER_STABILITY_COST_MODIFIER).GetUnderlyingValue(), 200);
    EXPECT_EQ(pWar->GetIcon(), 3);
    // A fixed name is bound to the block of that name, and base_values is the first block in file
    // order.
    EXPECT_EQ(database.GetFixed(STATIC_WAR), pWar);
    EXPECT_EQ(database.GetFixed(STATIC_BASE_VALUES), database.GetModifiers()[0]);
    // Setup lines are numbered from 0 in file order, so war, read last, is #9.
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "StaticModifier #0 tag = base_values name = "), 1);
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "StaticModifier #9 tag = war name = "), 1);
    EXPECT_EQ(log.Count(GameError.GetKey(), ""), 0);
    // Fixed names are static and known without loading anything.
    EXPECT_EQ(std::string(CStaticModifierDataBase::GetFixedName(STATIC_VERY_HARD_AI)), "very_hard_ai");
    EXPECT_EQ(std::string(CStaticModifierDataBase::GetFixedName(STATIC_BANKRUPTCY)), "bankruptcy");
}

TEST_F(static_modifiers, MissingBaseValuesAndDifficultiesAreLoggedAndLeftNull)
{
    support::CLogRecorder log;
    // Only one block is read, and it is not a required one.
    CStaticModifierDataBase& database = LoadStatic("peace = { }");
    EXPECT_EQ(database.GetFixed(STATIC_BASE_VALUES), nullptr);
    EXPECT_EQ(database.GetFixed(STATIC_WAR), nullptr);
    EXPECT_EQ(database.GetDifficultyModifier(0, true), nullptr);
    EXPECT_EQ(log.Count(GameError.GetKey(), "static modifier 'base_values' is missing"), 1);
    // Nine errors contain "is missing", one for each block that AllRequired supplies.
    EXPECT_EQ(log.Count(GameError.GetKey(), "is missing"), 9);
}

struct SDifficultyCase
{
    int32_t m_nDifficulty;
    bool m_bHuman;
    char const* m_pName;
};

TEST_F(static_modifiers, DifficultyModifiersByLevelAndPlayer)
{
    CStaticModifierDataBase& database = LoadStatic(AllRequired());
    // Levels 0 to 4, with the bool choosing the player or the AI set. Level 2 has no block and
    // gives nullptr, as do levels outside the range.
    SDifficultyCase const cases[] = {
        { 0, true, "very_easy_player" }, { 1, true, "easy_player" }, { 2, true, nullptr },
        { 3, true, "hard_player" },      { 4, true, "very_hard_player" }, { 0, false, "very_easy_ai" },
        { 4, false, "very_hard_ai" },    { 2, false, nullptr },           { -1, true, nullptr },
        { 5, false, nullptr },
    };
    for (SDifficultyCase const& c : cases)
    {
        CStaticModifier const* const pModifier = database.GetDifficultyModifier(c.m_nDifficulty, c.m_bHuman);
        if (c.m_pName == nullptr)
        {
            EXPECT_EQ(pModifier, nullptr) << c.m_nDifficulty;
        }
        else
        {
            ASSERT_NE(pModifier, nullptr) << c.m_pName;
            EXPECT_EQ(std::string(pModifier->GetKey().GetCharPtr()), c.m_pName);
        }
    }
}

TEST_F(static_modifiers, TwoBlocksOfOneNameStayAndTheLaterIsFound)
{
    support::CLogRecorder log;
    // Two luck blocks, and a Luck that differs from them only in case.
    CStaticModifierDataBase& database = LoadStatic("luck = { tax_income = 1 } luck = { tax_income = 2 } Luck = { }");
    EXPECT_EQ(log.Count(GameError.GetKey(), "Duplicate name 'luck'"), 1);
    // The duplicate is logged but not dropped, so all three stay.
    ASSERT_EQ(database.GetModifiers().size(), 3u);
    // The later luck, at index 1, answers the name. Lookup is case-sensitive, so Luck finds its
    // own block and LUCK finds none.
    EXPECT_EQ(database.GetStaticModifier(CString("luck")), database.GetModifiers()[1]);
    EXPECT_EQ(database.GetStaticModifier(CString("Luck")), database.GetModifiers()[2]);
    EXPECT_EQ(database.GetStaticModifier(CString("LUCK")), nullptr);
}

TEST_F(static_modifiers, NamedModifiersDescribeThemselvesWithTheirName)
{
    CStaticModifierDataBase& database = LoadStatic("core = { local_tax_modifier = 0.1 }");
    CStaticModifier const& core = *database.GetStaticModifier(CString("core"));
    EXPECT_EQ(std::string(core.GetName().GetCharPtr()), "core");
    // The explanation key is desc_ followed by the name.
    EXPECT_EQ(std::string(core.GetHistoricalExplanationText().GetCharPtr()), "desc_core");
    // The line starts with the modifier's name, and 0.1 at factor 1 is shown as +10.0%.
    EXPECT_EQ(std::string(core.GetActualDescription(MODIFIER_LOCAL_TAX_MODIFIER, CFixedPoint(1)).GetCharPtr()),
              "core: \xA7G+10.0%\xA7W");
    CModifier total;
    // Adding the same modifier twice keeps two sources, so the description lists one line for each
    // addition, joined by a newline.
    total += core;
    total += core;
    EXPECT_EQ(std::string(total.GetDescriptionFor(MODIFIER_LOCAL_TAX_MODIFIER, CFixedPoint(1)).GetCharPtr()),
              "core: \xA7G+10.0%\xA7W\ncore: \xA7G+10.0%\xA7W");
    // Assigning copies entries and name, never the database's own modifier.
    CStaticModifier copy(CString("other"));
    copy = core;
    // Scaling the copy by 3 gives 300, while the database's own modifier keeps 100.
    copy *= CFixedPoint(3);
    EXPECT_EQ(copy.GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetUnderlyingValue(), 300);
    EXPECT_EQ(core.GetValue(MODIFIER_LOCAL_TAX_MODIFIER).GetUnderlyingValue(), 100);
    // The key comes from the source and replaces other.
    EXPECT_EQ(copy.GetKey(), core.GetKey());
}

TEST_F(static_modifiers, TriggeredModifiersKeepTheirConditionsAndValues)
{
    support::CLogRecorder log;
    CTriggeredModifierDataBase& database = LoadTriggered(
        "sea_charter = { trigger = { num_of_ports = 4 } naval_forcelimit = 2 }\n"
        "dignity = { trigger = { is_emperor = yes OR = { stability = 1 prestige = 2 } } prestige = 0.01 }\n"
        "bare = { tax_income = 1 }\n");
    // bare has no trigger block and is still read as a modifier.
    ASSERT_EQ(database.GetModifiers().size(), 3u);
    CTriggeredModifier const& charter = *database.GetTriggeredModifier(CString("sea_charter"));
    ASSERT_EQ(charter.GetTrigger().GetNoOfChildren(), 1);
    EXPECT_EQ(charter.GetValue(MODIFIER_NAVAL_FORCELIMIT), CFixedPoint(2));
    CTriggeredModifier const& dignity = *database.GetTriggeredModifier(CString("dignity"));
    // dignity's trigger has two children: is_emperor, then the OR block at index 1.
    ASSERT_EQ(dignity.GetTrigger().GetNoOfChildren(), 2);
    // The block under OR (keywords are known whatever their case) holds its two conditions.
    auto const* pOr = dynamic_cast<COrTrigger const*>(dignity.GetTrigger().GetChildren()[1].get());
    ASSERT_NE(pOr, nullptr);
    EXPECT_EQ(pOr->GetNoOfChildren(), 2);
    CTriggeredModifier const& bare = *database.GetTriggeredModifier(CString("bare"));
    EXPECT_TRUE(bare.GetTrigger().IsEmpty());
    // An empty condition holds for every country; one that asks about a country
    // does not hold without one.
    EXPECT_TRUE(bare.IsValid(CCountryTag()));
    EXPECT_FALSE(charter.IsValid(CCountryTag()));
    // The explanation key is desc_ followed by the name.
    EXPECT_EQ(std::string(dignity.GetExplanation().GetCharPtr()), "desc_dignity");
    // bare is third in the file, so its setup line is #2.
    EXPECT_EQ(log.Count(GameSetup.GetKey(), "TriggeredModifier #2 tag = bare name = "), 1);
    EXPECT_EQ(database.GetTriggeredModifier(CString("none")), nullptr);
}

TEST_F(static_modifiers, TimedModifiersWriteAndReadTheirNameAndDate)
{
    CStaticModifierDataBase& database = LoadStatic("agitated = { local_revolt_risk = 3 }");
    // The end date is given as a year.month.day string.
    CTimedModifier const timed(database.GetStaticModifier(CString("agitated")), CRZ5Date(CString("1460.3.2")));
    support::COutput output(false);
    // The members are written to memory, and reading those bytes back must give the same modifier
    // and date.
    timed.WriteMembers(*output);
    CTimedModifier read;
    {
        support::CMemoryReader reader(output.Bytes());
        read.Read(*reader);
    }
    // The name read back is looked up in the database, so the result is the database's own object.
    EXPECT_EQ(read.GetModifier(), database.GetStaticModifier(CString("agitated")));
    EXPECT_EQ(read.GetEndDate().GetRz5String(), CString("1460.3.2"));
    CTimedModifier unknown;
    // A name the database does not know reads as a null modifier, without failing.
    support::CMemoryReader reader("modifier = \"forgotten\" date = 1460.1.1");
    unknown.Read(*reader);
    EXPECT_EQ(unknown.GetModifier(), nullptr);
}

TEST_F(static_modifiers, HostileFilesAreSurvived)
{
    // 3000 nested blocks that are never closed.
    std::string deep;
    for (int i = 0; i < 3000; ++i)
    {
        deep += "x = { ";
    }
    // Each input either breaks off mid-assignment, gives a block name a plain value with an
    // overflowing number, leaves a trigger nest open, makes the trigger a number, holds stray
    // bytes and braces, or leaves a nest open at top level.
    std::string const inputs[] = {
        "war = { tax_income = ",
        "war = 5 peace = { tax_income = 99999999999999 }",
        "war = { trigger = { " + deep,
        "t = { trigger = 7 tax_income = 1 }",
        "\xff\xfe{{{}}} = = } } }",
        "a = { " + deep,
    };
    for (std::string const& input : inputs)
    {
        // Each input gets its own recorder for one pass of the loop.
        support::CLogRecorder log;
        LoadStatic(input);
        // Both databases read every input, and the static one need only survive it.
        CTriggeredModifierDataBase& triggered = LoadTriggered(input);
        for (CTriggeredModifier const* pModifier : triggered.GetModifiers())
        {
            // Each triggered modifier that is read must still hold an entry for every defined
            // modifier kind.
            EXPECT_EQ(pModifier->GetEntryCount(), CModifier::GetNumberOfEntries());
        }
    }
}
} // namespace
