// Advisor types: the types and their values, the null type, and the draw of a type for a new advisor.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/advisortype.h"
#include "rulesfixture.h"

namespace
{
// Adds nothing to rules_test, which supplies the log (m_Log) that the tests read problems and
// setup lines from.
class advisor_types : public rulestest::rules_test
{
};

// Three types in file order. The null type takes index 0, so warden, pilot and scribe get indices
// 1 to 3, and the database counts 4 entries.
char const TYPES[] = "warden = { inflation_reduction = 0.02 } pilot = { naval_morale = 0.05 } scribe = { prestige = 0.002 }";
} // namespace

TEST_F(advisor_types, TypesCarryTheirValues)
{
    CAdvisorTypeDataBase& database = rulestest::Load<CAdvisorTypeDataBase>(TYPES);
    ASSERT_EQ(4, database.GetNumberOfEntries());
    CAdvisorType const& pilot = *database.GetAdvisorType(CString("pilot"));
    EXPECT_EQ(2, pilot.GetIndex());
    // Lookup by index and lookup by name must give the same object, not an equal copy.
    EXPECT_EQ(&pilot, database.GetAdvisorType(2));
    EXPECT_EQ(CFixedPoint(0.05), pilot.GetValue(MODIFIER_NAVAL_MORALE));
    EXPECT_EQ("pilot", pilot.GetName().GetString());
    EXPECT_EQ("pilot_desc", pilot.GetDesc().GetString()) << "a missing key shows as itself";
    EXPECT_TRUE(pilot.IsValid());
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("AdvisorType #0 tag = noAdvisorType name = noAdvisorType", lines[0]);
    EXPECT_EQ("AdvisorType #3 tag = scribe name = scribe", lines[3]);
}

TEST_F(advisor_types, TheNullTypeAndUnknownNames)
{
    CAdvisorTypeDataBase& database = rulestest::Load<CAdvisorTypeDataBase>(TYPES);
    EXPECT_EQ(CNullAdvisorType::GetNullAdvisorType(), database.GetAdvisorType(CString("noAdvisorType")));
    EXPECT_EQ(CNullAdvisorType::GetNullAdvisorType(), database.GetAdvisorType(0));
    EXPECT_FALSE(database.GetAdvisorType(0)->IsValid());
    // Lookups are case-sensitive. An unknown name or an index one past the end (4) gives nullptr,
    // not the null type.
    EXPECT_EQ(nullptr, database.GetAdvisorType(CString("Pilot")));
    EXPECT_EQ(nullptr, database.GetAdvisorType(4));
}

TEST_F(advisor_types, TheDrawCoversEveryTypeOfTheFileAlike)
{
    CAdvisorTypeDataBase& database = rulestest::Load<CAdvisorTypeDataBase>(TYPES);
    struct SCase
    {
        int32_t m_nNumber;
        char const* m_pType;
    };
    // The expected keys follow the number modulo the three file types. 0 and 3 give warden. 1,
    // 32767 and INT32_MAX each leave remainder 1 and give pilot. 2 gives scribe, and so does -1,
    // as it would if -1 is taken to remainder 2.
    SCase const cases[] = {{0, "warden"}, {1, "pilot"}, {2, "scribe"}, {3, "warden"}, {32767, "pilot"},
                           {INT32_MAX, "pilot"}, {-1, "scribe"}};
    for (SCase const& entry : cases)
    {
        EXPECT_EQ(entry.m_pType, database.GetRandomAdvisorType(entry.m_nNumber)->GetKey().GetString())
            << entry.m_nNumber;
    }
}

TEST_F(advisor_types, AFileWithoutTypesDrawsTheNullTypeWithoutDividingByZero)
{
    // An empty text leaves only the null type. A draw then has zero file types to spread over, so
    // it must return the null type and log the error once.
    CAdvisorTypeDataBase& database = rulestest::Load<CAdvisorTypeDataBase>("");
    ASSERT_EQ(1, database.GetNumberOfEntries());
    EXPECT_EQ(CNullAdvisorType::GetNullAdvisorType(), database.GetRandomAdvisorType(12345));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "No advisor type to draw from"));
}
