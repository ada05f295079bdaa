// Rulers' names and numbers, the death threshold and the outcome of a death: Roman numerals both ways,
// regnal numbers against earlier rulers, republican names, and every branch of the succession draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/country/romannumeral.h"
#include "game/country/succession.h"

namespace
{
// Tests naming and succession: conversion between numbers and Roman numerals, regnal and
// republican names drawn from a country's name table, the death threshold, and the outcome picked
// by the succession draw. SNumeral and SArabic are table rows for the two numeral directions,
// AddName puts a weighted name into the country's monarch name table, and CRulers builds a country
// whose earlier rulers carry given names, so GetNewMonarchName has rulers to count against. The
// threshold and outcome tests call the free functions in the succession namespace directly with
// plain values and SFacts records, without a country.
struct SNumeral
{
    int32_t m_nNumber;
    char const* m_pText;
};

struct SArabic
{
    char const* m_pText;
    int32_t m_nNumber;
};

void AddName(CCountry& country, char const* text, int32_t weight, bool female)
{
    CWeightedString entry;
    entry.m_Text = CString(text);
    entry.m_nWeight = weight;
    // m_bNegative is the flag that marks a name as female; in a country file a negative weight
    // sets the same flag.
    entry.m_bNegative = female;
    country.AccessMonarchNames().AddEntry(entry);
}

// A country whose earlier rulers bear the given names, the last of them reigning.
class CRulers
{
public:
    // Every name but the last goes to the previous rulers in order, and the last becomes the
    // current ruler; an empty list leaves a null current ruler.
    explicit CRulers(std::vector<char const*> const& names)
        : m_Country(CCountryTag("SRN", 2))
    {
        for (char const* pName : names)
        {
            m_Monarchs.push_back(std::make_unique<CMonarch>());
            m_Monarchs.back()->GetName() = CString(pName);
        }
        for (size_t index = 0; index + 1 < m_Monarchs.size(); ++index)
        {
            m_Country.AddPreviousMonarch(m_Monarchs[index].get());
        }
        m_Country.SetCurrentMonarch(m_Monarchs.empty() ? nullptr : m_Monarchs.back().get(), false);
    }
    CCountry& Country() { return m_Country; }

private:
    // Declared before m_Country so that it is destroyed after it, because the country holds raw
    // pointers to these monarchs.
    std::vector<std::unique_ptr<CMonarch>> m_Monarchs;
    CCountry m_Country;
};
} // namespace

TEST(RomanNumeral, NumbersBecomeNumeralsUpToFifty)
{
    // Zero and negative numbers give an empty string. Only I, V, X and L are used, so values from
    // 90 on repeat L: 90 is LXL and 100 is LL.
    SNumeral const cases[] = {
        {-3, ""},  {0, ""},      {1, "I"},      {3, "III"},   {4, "IV"},  {5, "V"},    {8, "VIII"},
        {9, "IX"}, {14, "XIV"},  {19, "XIX"},   {40, "XL"},   {44, "XLIV"}, {49, "XLIX"},
        {50, "L"}, {90, "LXL"},  {99, "LXLIX"}, {100, "LL"},
    };
    for (SNumeral const& entry : cases)
    {
        EXPECT_EQ(std::string(entry.m_pText), std::string(CRomanNumeral(entry.m_nNumber).GetCharPtr()))
            << entry.m_nNumber;
    }
}

TEST(RomanNumeral, NumeralsAreReadFromTheirLeadingSymbols)
{
    // Reading adds each symbol and subtracts any that stands before a larger one: IIX is 1 - 1 +
    // 10 = 10, and LXLIX is 50 - 10 + 50 - 1 + 10 = 99. An unknown symbol, such as M or a
    // lower-case letter, stops the reading, so MCM and iv give 0, while XIIth and I V keep only
    // their leading numeral.
    SArabic const cases[] = {
        {"IV", 4},  {"XIX", 19}, {"MCM", 0},   {"XIIth", 12}, {"", 0},   {"iv", 0},
        {"LXLIX", 99}, {"LL", 100}, {"VI", 6}, {"XL", 40},   {"IIX", 10}, {"I V", 1},
    };
    for (SArabic const& entry : cases)
    {
        EXPECT_EQ(entry.m_nNumber, CRomanNumeral(CString(entry.m_pText)).GetArabic()) << entry.m_pText;
    }
    // Every number from 1 to 200 must survive the trip to a numeral and back, including those past
    // 50 written with repeated Ls.
    for (int32_t number = 1; number <= 200; ++number)
    {
        EXPECT_EQ(number, CRomanNumeral(CRomanNumeral(number)).GetArabic()) << number;
    }
}

TEST(MonarchName, TheRegnalNumberFollowsTheHighestEarlierRulerOfTheName)
{
    struct SCase
    {
        char const* m_pEntry;
        std::vector<char const*> m_Earlier;
        char const* m_pExpected;
    };
    std::vector<SCase> const cases = {
        {"Karl #5", {}, "Karl VI"},
        {"Karl #0", {"Karl IV"}, "Karl V"},
        {"Karl #0", {"Karl II", "Karl IV", "Karl III"}, "Karl V"},
        {"Karl #2", {"Karl I"}, "Karl III"},
        {"Karl #0", {}, "Karl I"},
        {"Karl", {"Karl IV"}, "Karl"},
        // Word by word and case-sensitive.
        {"Carl #0", {"Karl IV"}, "Carl I"},
        {"Karl #0", {"karl IV"}, "Karl I"},
        {"Jean Baptiste #0", {"Jean Baptiste II", "Jean III"}, "Jean Baptiste III"},
        {"Jean #0", {"Jean Baptiste II"}, "Jean I"},
        {"Karl #0 der Grosse", {"Karl VII der Kahle"}, "Karl VIII der Grosse"},
    };
    for (SCase const& entry : cases)
    {
        CRulers rulers(entry.m_Earlier);
        AddName(rulers.Country(), entry.m_pEntry, 10, false);
        CMonarch successor;
        EXPECT_EQ(std::string(entry.m_pExpected),
                  std::string(rulers.Country().GetNewMonarchName(&successor).GetCharPtr()))
            << entry.m_pEntry;
        // The entry carries no female flag, so the successor it names is male.
        EXPECT_FALSE(successor.IsFemale());
    }
}

TEST(MonarchName, AFemaleEntryMakesAQueenAndAnEmptyTableNoName)
{
    CRulers rulers({});
    CMonarch successor;
    // An empty name table gives an empty name rather than a failure.
    EXPECT_EQ(std::string(), std::string(rulers.Country().GetNewMonarchName(&successor).GetCharPtr()));
    AddName(rulers.Country(), "Margarete #0", 5, true);
    EXPECT_EQ(std::string("Margarete I"), std::string(rulers.Country().GetNewMonarchName(&successor).GetCharPtr()));
    EXPECT_TRUE(successor.IsFemale());
}

TEST(RepublicName, GivenNamesWithoutNumbersAndAFamilyName)
{
    CRulers rulers({});
    CCountry& country = rulers.Country();
    AddName(country, "Piet #1", 10, false);
    // Without family names the given name keeps its trailing blank.
    EXPECT_EQ(std::string("Piet "), std::string(country.GetNewRepublicName(false).GetCharPtr()));
    // One family name fills the place after the given name; the #1 numbering is dropped either
    // way.
    country.AccessLeaderNames().push_back(CString("Vos"));
    EXPECT_EQ(std::string("Piet Vos"), std::string(country.GetNewRepublicName(false).GetCharPtr()));
}

TEST(RepublicName, AMaleNameIsFoundAmongFemaleOnesAndAFemaleOnlyTableEnds)
{
    CRulers rulers({});
    CCountry& country = rulers.Country();
    for (int32_t index = 0; index < 40; ++index)
    {
        AddName(country, "Anna", 10, true);
    }
    // Only names of the other sex: no name, and the search ends.
    EXPECT_EQ(std::string(), std::string(country.GetNewRepublicName(false).GetCharPtr()));
    // An argument of true asks for a female name, so the same table now answers with Anna.
    EXPECT_EQ(std::string("Anna "), std::string(country.GetNewRepublicName(true).GetCharPtr()));
    AddName(country, "Jan #3", 10, false);
    // With one male name among forty female ones, fifty draws in a row must all find Jan, so the
    // male search passes over the female entries instead of giving up.
    for (int32_t draw = 0; draw < 50; ++draw)
    {
        EXPECT_EQ(std::string("Jan "), std::string(country.GetNewRepublicName(false).GetCharPtr()));
    }
}

TEST(MonarchDeath, ThresholdGrowsWithTheReign)
{
    struct SCase
    {
        int32_t m_nBase;
        int32_t m_nBattle;
        int32_t m_nReign;
        int32_t m_nExpected;
    };
    // The threshold is base plus battle, plus the reign once it passes 20, plus 100 more past 30
    // and another 1000 past 50: a reign of 31 gives 10 + 31 + 100 = 141, and 51 gives 10 + 51 +
    // 100 + 1000 = 1161. A reign of up to 20, or a negative one, adds nothing.
    SCase const cases[] = {
        {10, 0, 0, 10},      {10, 0, 20, 10},      {10, 0, 21, 31},         {10, 0, 30, 40},
        {10, 0, 31, 141},    {10, 0, 50, 160},     {10, 0, 51, 1161},       {10, 100, 5, 110},
        {10, 100, 31, 241},  {0, 0, -4, 0},
        // A ruler the history does not date reigns since year 1.
        {10, 0, 1452, 10 + 1452 + 100 + 1000},
    };
    for (SCase const& entry : cases)
    {
        EXPECT_EQ(entry.m_nExpected, succession::DeathThreshold(entry.m_nBase, entry.m_nBattle, entry.m_nReign))
            << entry.m_nBase << " " << entry.m_nBattle << " " << entry.m_nReign;
    }
}

TEST(MonarchDeath, TheSuccessionDrawChoosesEachOutcome)
{
    using namespace succession;
    // plain keeps the SFacts defaults; each of the other records changes one or two fields from
    // them.
    SFacts plain;
    SFacts computer;
    computer.m_bMayBeInherited = true;
    SFacts lucky = computer;
    lucky.m_bLucky = true;
    SFacts union_;
    union_.m_bInUnion = true;
    SFacts religious;
    religious.m_bReligious = true;
    SFacts subject;
    subject.m_bSubject = true;
    SFacts married;
    married.m_nRoyalMarriages = 2;
    SFacts marriedOnce;
    marriedOnce.m_nRoyalMarriages = 1;
    struct SCase
    {
        int32_t m_nK;
        SFacts m_Facts;
        EOutcome m_eExpected;
    };
    // Read as bands of the draw k: below 810 is ordinary, 810 to 949 is a regency, 950 to 952 is
    // inheritance for an inheritable country, and union lies above that. With two royal marriages
    // union holds to 969 and war starts at 970, while one marriage still gives union at 999. A
    // subject keeps the regency band at 900.
    SCase const cases[] = {
        {0, plain, OUTCOME_ORDINARY},          {809, plain, OUTCOME_ORDINARY},
        {810, plain, OUTCOME_REGENCY},         {949, plain, OUTCOME_REGENCY},
        {950, computer, OUTCOME_INHERITANCE},  {952, computer, OUTCOME_INHERITANCE},
        // A player's country is not inherited: the next case applies.
        {950, plain, OUTCOME_UNION},           {953, computer, OUTCOME_UNION},
        {969, married, OUTCOME_UNION},         {970, married, OUTCOME_WAR},
        {999, married, OUTCOME_WAR},           {999, marriedOnce, OUTCOME_UNION},
        // A lucky country never passes on: every outcome from 810 is a regency.
        {950, lucky, OUTCOME_REGENCY},         {999, lucky, OUTCOME_REGENCY},
        // In a union or under a religious government succession is ordinary.
        {900, union_, OUTCOME_ORDINARY},       {999, union_, OUTCOME_ORDINARY},
        {900, religious, OUTCOME_ORDINARY},    {990, religious, OUTCOME_ORDINARY},
        // A subject neither joins a union nor starts a war.
        {960, subject, OUTCOME_ORDINARY},      {990, subject, OUTCOME_ORDINARY},
        {900, subject, OUTCOME_REGENCY},
    };
    for (SCase const& entry : cases)
    {
        EXPECT_EQ(entry.m_eExpected, ChooseOutcome(entry.m_nK, entry.m_Facts)) << entry.m_nK;
    }
}

TEST(Succession, RetiredRulersAreKeptOnceInOrder)
{
    CCountry country(CCountryTag("SRN", 2));
    CMonarch first;
    CMonarch second;
    country.SetCurrentMonarch(&first, false);
    // The second call does not file the same ruler again.
    country.RemoveOldMonarch();
    country.RemoveOldMonarch();
    country.SetCurrentMonarch(&second, false);
    country.RemoveOldMonarch();
    ASSERT_EQ(2, country.GetPreviousMonarchs().GetCount());
    // RemoveOldMonarch files the current ruler among the previous ones but leaves it current, so
    // GetAllMonarchs lists first, second, and then second again as the reigning ruler.
    CArray<CMonarch*> const all = country.GetAllMonarchs();
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(&first, all[0]);
    EXPECT_EQ(&second, all[1]);
    EXPECT_EQ(&second, all[2]);
    // The null ruler is never retired.
    country.SetCurrentMonarch(CNullMonarch::GetNullMonarch(), false);
    country.RemoveOldMonarch();
    EXPECT_EQ(2, country.GetPreviousMonarchs().GetCount());
}

TEST(Succession, ACountryWithoutARulerAnswersWithTheNullRuler)
{
    CCountry country(CCountryTag("SRN", 2));
    // A new country answers with the shared null ruler instance, which reports itself as not
    // valid.
    ASSERT_EQ(CNullMonarch::GetNullMonarch(), country.GetCurrentMonarch()) << "a new country";
    EXPECT_FALSE(country.GetCurrentMonarch()->IsValid());
    CMonarch ruler;
    country.SetCurrentMonarch(&ruler, false);
    // Passing nullptr stores the null ruler instead of a null pointer.
    country.SetCurrentMonarch(nullptr, false);
    EXPECT_EQ(CNullMonarch::GetNullMonarch(), country.GetCurrentMonarch()) << "no ruler set";
    country.SetCurrentMonarch(&ruler, false);
    // Clear also returns the current ruler to the null ruler.
    country.Clear();
    EXPECT_EQ(CNullMonarch::GetNullMonarch(), country.GetCurrentMonarch()) << "after Clear";
    CArray<CMonarch*> const all = country.GetAllMonarchs();
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ(CNullMonarch::GetNullMonarch(), all.back()) << "the list ends with the null ruler, never a null pointer";
    EXPECT_FALSE(country.CanConvertRuler());
}
