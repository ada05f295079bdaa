// Unit types read from their unit files: categories, capped attributes, technology groups and texts.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/parser.h"
#include "game/military/subunit.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/modifier.h"
#include "game/rules/technology.h"
#include "game/world/gamelog.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
// Modifiers are set up again and the technology database is read from a single group, plains, so
// one group name is known and any other is not.
class unit_files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CModifier::DeinitDefinitions();
        CModifier::InitDefinitions();
        CTechnologyDataBase::UninitialiseInstance();
        support::CMemoryReader reader("groups = { plains = 1 }");
        CTechnologyDataBase::AccessInstance()->InitFromFile(reader.get());
    }
    void TearDown() override
    {
        CTechnologyDataBase::UninitialiseInstance();
        CSubUnitDataBase::UninitialiseInstance();
        CModifier::DeinitDefinitions();
    }

    // Every case reads its text into a fresh definition with key "spear" and index 4, so no case
    // sees another's values.
    static CSubUnitDefinition Read(std::string const& text)
    {
        CSubUnitDefinition definition(CString("spear"), 4);
        support::CMemoryReader reader(text);
        definition.Read(*reader);
        return definition;
    }
};

// One type word with the category and ship flag it must give.
struct STypeCase
{
    char const* m_pWord;
    SubUnitType m_eType;
    bool m_bShip;
};

TEST_F(unit_files, TypeWordsGiveTheirCategoryAndAnyOtherInfantry)
{
    // Words that name no category, such as "dragon" or a quoted number, fall back to infantry; the
    // four ship types are ships and every other type is a regiment.
    STypeCase const cases[] = {
        { "infantry", SUBUNIT_INFANTRY, false },   { "cavalry", SUBUNIT_CAVALRY, false },
        { "artillery", SUBUNIT_ARTILLERY, false }, { "big_ship", SUBUNIT_BIG_SHIP, true },
        { "light_ship", SUBUNIT_LIGHT_SHIP, true }, { "galley", SUBUNIT_GALLEY, true },
        { "transport", SUBUNIT_TRANSPORT, true },  { "dragon", SUBUNIT_INFANTRY, false },
        { "\"12\"", SUBUNIT_INFANTRY, false },
    };
    for (STypeCase const& c : cases)
    {
        CSubUnitDefinition const definition = Read(std::string("type = ") + c.m_pWord);
        EXPECT_EQ(definition.GetType(), c.m_eType) << c.m_pWord;
        EXPECT_EQ(definition.IsShip(), c.m_bShip) << c.m_pWord;
        EXPECT_EQ(definition.IsRegiment(), !c.m_bShip) << c.m_pWord;
    }
}

// The getter is a pointer to member, so one loop checks each attribute against the value it should
// store.
struct SAttributeCase
{
    char const* m_pKey;
    int32_t m_nRead;
    int32_t m_nStored;
    int32_t (CSubUnitDefinition::*m_pGetter)() const;
};

TEST_F(unit_files, CombatValuesAreCappedAtElevenAndTheOthersKeptAsRead)
{
    // Fire, morale and shock are capped at 11 (15, 12 and 99 all become 11, and a negative -3 is
    // kept); maneuver, hull size, cannons and sail speed are stored as read.
    SAttributeCase const cases[] = {
        { "offensive_fire", 15, 11, &CSubUnitDefinition::GetOffensiveFire },
        { "offensive_fire", 11, 11, &CSubUnitDefinition::GetOffensiveFire },
        { "defensive_fire", -3, -3, &CSubUnitDefinition::GetDefensiveFire },
        { "offensive_morale", 12, 11, &CSubUnitDefinition::GetOffensiveMorale },
        { "defensive_morale", 4, 4, &CSubUnitDefinition::GetDefensiveMorale },
        { "offensive_shock", 99, 11, &CSubUnitDefinition::GetOffensiveShock },
        { "defensive_shock", 10, 10, &CSubUnitDefinition::GetDefensiveShock },
        { "maneuver", 40, 40, &CSubUnitDefinition::GetManeuver },
        { "hull_size", 400, 400, &CSubUnitDefinition::GetHullSize },
        { "base_cannons", 120, 120, &CSubUnitDefinition::GetBaseCannons },
        { "sail_speed", 12, 12, &CSubUnitDefinition::GetSailSpeed },
    };
    for (SAttributeCase const& c : cases)
    {
        CSubUnitDefinition const definition = Read(std::string(c.m_pKey) + " = " + std::to_string(c.m_nRead));
        EXPECT_EQ((definition.*c.m_pGetter)(), c.m_nStored) << c.m_pKey << " " << c.m_nRead;
    }
}

TEST_F(unit_files, AnUnknownTechnologyGroupIsLoggedAndTheNullGroupStays)
{
    support::CLogRecorder log;
    CSubUnitDefinition const known = Read("technology_group = plains");
    EXPECT_EQ(known.GetTechnologyGroup(), CTechnologyDataBase::AccessInstance()->GetGroup(CString("plains")));
    // After the unknown group the reader skips an unknown block and still reads maneuver.
    CSubUnitDefinition const unknown = Read("technology_group = marsh other_key = { a = b } maneuver = 2");
    EXPECT_EQ(unknown.GetTechnologyGroup(), CNullTechnologyGroup::GetNullTechnologyGroup());
    EXPECT_EQ(unknown.GetManeuver(), 2);
    // The unknown group is logged exactly once with this message.
    EXPECT_EQ(log.Count(GameError.GetKey(), "unknown technology_group 'marsh' in file "), 1);
}

TEST_F(unit_files, TextsComeFromTheNameTheCategoryAndTheDescriptionKey)
{
    CSubUnitDefinition const definition = Read("type = galley");
    EXPECT_EQ(std::string(definition.GetKey().GetCharPtr()), "spear");
    EXPECT_EQ(std::string(definition.GetName().GetCharPtr()), "spear");
    EXPECT_EQ(std::string(definition.GetTypeName().GetCharPtr()), "GALLEY");
    // The description key is the definition's key with DESCR appended.
    EXPECT_EQ(std::string(definition.GetDescription().GetCharPtr()), "spearDESCR");
    // A type number with no category of its own shows the infantry key.
    EXPECT_EQ(std::string(CSubUnitDefinition::GetTypeDisplayKey(static_cast<SubUnitType>(9))), "INFANTRY");
    EXPECT_FALSE(CNullSubUnitDefinition::GetNullSubUnitDefinition()->IsValid());
    // The null definition is invalid and has index 0.
    EXPECT_EQ(CNullSubUnitDefinition::GetNullSubUnitDefinition()->GetIndex(), 0);
}

TEST_F(unit_files, TheWrittenFormReadsBackTheSame)
{
    CSubUnitDefinition const written =
        Read("type = light_ship technology_group = plains maneuver = 3 offensive_fire = 2 hull_size = 15 sail_speed = 9");
    support::COutput output(false);
    written.WriteMembers(*output);
    // Reading the written members back gives the same type, group and attributes.
    CSubUnitDefinition const read = Read(output.Bytes());
    EXPECT_EQ(read.GetType(), SUBUNIT_LIGHT_SHIP);
    EXPECT_EQ(read.GetTechnologyGroup(), written.GetTechnologyGroup());
    EXPECT_EQ(read.GetManeuver(), 3);
    EXPECT_EQ(read.GetOffensiveFire(), 2);
    EXPECT_EQ(read.GetHullSize(), 15);
    EXPECT_EQ(read.GetSailSpeed(), 9);
}

TEST_F(unit_files, HostileUnitFilesAreSurvived)
{
    // 3000 nested blocks are opened and never closed.
    std::string deep;
    for (int i = 0; i < 3000; ++i)
    {
        deep += "a = { ";
    }
    // An empty value, numbers too large for their type, a block where a word is expected, deep
    // nesting and malformed text are each read without failing the test.
    std::string const inputs[] = { "type = ", "offensive_fire = 99999999999999 hull_size = -99999999999",
                                   "technology_group = { plains }", deep, "\xff\x01 = = { } }" };
    for (std::string const& input : inputs)
    {
        support::CLogRecorder log;
        CSubUnitDefinition const definition = Read(input);
        // Whatever the input, offensive fire never rises above the attribute cap.
        EXPECT_LE(definition.GetOffensiveFire(), CSubUnitDefinition::MAX_ATTRIBUTE);
    }
}

TEST(unit_database, LookupsFindTheLaterOfTwoTypesOfOneName)
{
    // The singleton is reset before and after, so indices start fresh and no definition is left
    // for other tests.
    CSubUnitDataBase::UninitialiseInstance();
    CSubUnitDataBase& database = *CSubUnitDataBase::AccessInstance();
    // Indices are handed out from 1 and go up by one on each call.
    EXPECT_EQ(database.TakeNextIndex(), 1);
    EXPECT_EQ(database.TakeNextIndex(), 2);
    CSubUnitDefinition* const pFirst = database.AddSubUnit(std::make_unique<CSubUnitDefinition>(CString("a"), 1));
    CSubUnitDefinition* const pSecond = database.AddSubUnit(std::make_unique<CSubUnitDefinition>(CString("a"), 2));
    EXPECT_EQ(database.GetCount(), 2);
    EXPECT_EQ(database.GetSubUnits()[0], pFirst);
    // Both definitions named "a" are kept in the order added, but a lookup by name finds the later
    // one; an unknown name gives nullptr.
    EXPECT_EQ(database.GetSubUnit(CString("a")), pSecond);
    EXPECT_EQ(database.GetSubUnit(CString("b")), nullptr);
    CSubUnitDataBase::UninitialiseInstance();
}
} // namespace
