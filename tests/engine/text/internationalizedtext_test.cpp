// Localisable texts: grammatical conditions, parameter parts, CText copies and CCreateText's missing keys.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/text/textfixture.h"

using C = STextFormatCondition;

TEST(TextFormatConditionTest, ReadsNamesSeparatedByBars)
{
    struct SCase
    {
        char const* m_Text;
        C m_Expected;
    };
    // Unknown names such as NOPE and empty parts between bars are ignored. The arguments read
    // numerus, clause, gender, language, with SUBJECT and CODE where the text gives none.
    SCase const cases[] = {
        {"PLURAL|FEMININE|NOPE", C(C::PLURAL, C::SUBJECT, C::FEMININE, C::CODE)},
        {"", C()},
        {"INDIRECT_OBJECT|NEUTER|SINGULAR", C(C::SINGULAR, C::INDIRECT_OBJECT, C::NEUTER, C::CODE)},
        // Names are case-sensitive and languages are never read from text.
        {"plural|ENGLISH|FRENCH", C()},
        {"PLURAL||DIRECT_OBJECT|", C(C::PLURAL, C::DIRECT_OBJECT, C::MASCULINE, C::CODE)},
    };
    for (SCase const& testCase : cases)
    {
        EXPECT_EQ(C(CString(testCase.m_Text)), testCase.m_Expected) << testCase.m_Text;
    }
}

TEST(TextFormatConditionTest, WritesTheGrammarThatDiffersFromTheDefault)
{
    EXPECT_EQ(C(C::PLURAL, C::INDIRECT_OBJECT, C::NEUTER, C::CODE).GetFormatString().GetString(),
              "PLURAL|NEUTER|INDIRECT_OBJECT");
    EXPECT_EQ(C(C::SINGULAR, C::SUBJECT, C::MASCULINE, C::GERMAN).GetFormatString().GetString(), "");
    EXPECT_EQ(C(C::SINGULAR, C::DIRECT_OBJECT, C::MASCULINE, C::CODE).GetFormatString().GetString(),
              "DIRECT_OBJECT");
}

TEST(TextFormatConditionTest, NamesValuesAndNothingOutsideThem)
{
    EXPECT_EQ(C::GetLanguageString(C::CODE).GetString(), "CODE");
    EXPECT_EQ(C::GetLanguageString(C::PORTUGESE).GetString(), "PORTUGESE");
    EXPECT_EQ(C::GetLanguageString(C::FINNISH).GetString(), "FINNISH");
    EXPECT_EQ(C::GetNumerusString(C::PLURAL).GetString(), "PLURAL");
    EXPECT_EQ(C::GetClauseString(C::INDIRECT_OBJECT).GetString(), "INDIRECT_OBJECT");
    EXPECT_EQ(C::GetGenderString(C::NEUTER).GetString(), "NEUTER");
    // 14 and above are past the last language, and every name getter returns empty text for a
    // value outside its range.
    for (int const outside : {-1, 14, 1000})
    {
        EXPECT_TRUE(C::GetLanguageString(outside).IsEmpty());
    }
    EXPECT_TRUE(C::GetNumerusString(2).IsEmpty());
    EXPECT_TRUE(C::GetClauseString(3).IsEmpty());
    EXPECT_TRUE(C::GetGenderString(-1).IsEmpty());
}

TEST(TextPartTest, IntegerPartIsSingularOnlyForOne)
{
    struct SCase
    {
        int m_Value;
        C::ENumerus m_Numerus;
    };
    // Only 1 is singular, while 0 and -1 count as plural like 2.
    SCase const cases[] = {{1, C::SINGULAR}, {0, C::PLURAL}, {2, C::PLURAL}, {-1, C::PLURAL}};
    for (SCase const& testCase : cases)
    {
        CIntTextPart const part("N", testCase.m_Value);
        C expected;
        expected.m_Numerus = testCase.m_Numerus;
        EXPECT_EQ(part.GetCondition(C()), expected) << testCase.m_Value;
        EXPECT_EQ(part.GetInt(), testCase.m_Value);
        EXPECT_EQ(part.GetString(C()), CString(testCase.m_Value));
    }
}

TEST(TextPartTest, StringPartReadsItsLeadingNumber)
{
    // Leading space and the sign are read and reading stops at the first non-digit. With no
    // leading number the value is 0.
    EXPECT_EQ(CStringTextPart("S", " -42x").GetInt(), -42);
    EXPECT_EQ(CStringTextPart("S", "x5").GetInt(), 0);
    // A string part adds no grammar, whatever condition it is asked with.
    EXPECT_EQ(CStringTextPart("S", "x5").GetCondition(C(C::PLURAL, C::SUBJECT, C::NEUTER, C::ENGLISH)), C());
}

class TextTest : public CLocalisationTest
{
};

TEST_F(TextTest, TextPartTakesItsNestedTextsGrammar)
{
    // FRANCIA has one piece marked FEMININE, while TWO has two pieces with different grammar.
    LoadTables("FRANCIA;@Francia|FEMININE@;\nTWO;@a|FEMININE@@b|NEUTER@;\n");
    CCreateText const create("internationalizedtext_test", __LINE__);
    CTextTextPart const single("C", create("FRANCIA"));
    EXPECT_EQ(single.GetCondition(English()).m_Gender, C::FEMININE);
    EXPECT_EQ(single.GetString(English()).GetString(), "Francia");
    EXPECT_EQ(single.GetInt(), 0);
    // Two pieces carry no single grammar.
    EXPECT_EQ(CTextTextPart("C", create("TWO")).GetCondition(English()), C());
}

TEST_F(TextTest, LaterSetOfANameShadowsTheEarlierOneAlsoInCopies)
{
    LoadTables("T;$N$ $M$;\n");
    CText text = CCreateText("internationalizedtext_test", __LINE__)("T");
    text.Set("N", 1);
    text.Set("M", CString("m1"));
    text.Set("N", 2);
    text.Set("M", CString("m2"));
    EXPECT_EQ(text.GetString(English()).GetString(), "2 m2");
    CText const copy(text);
    EXPECT_EQ(copy.GetString(English()).GetString(), "2 m2");
    CText assigned = CCreateText("internationalizedtext_test", __LINE__)("T");
    assigned = copy;
    EXPECT_EQ(assigned.GetString(English()).GetString(), "2 m2");
    // All four Set calls stay in the parameter list, and the later part of each name is the one
    // shown, also in copies.
    EXPECT_EQ(assigned.GetParameters().GetCount(), 4);
}

TEST_F(TextTest, AssignmentLeavesExactlyTheAssignedFormatAndParameters)
{
    LoadTables("A;a=$X$;\nB;b=$Y$/$X$;\n");
    CCreateText const create("internationalizedtext_test", __LINE__);
    CText a = create("A");
    a.Set("X", CString("ax"));
    a.Set("Z", 9);
    CText b = create("B");
    b.Set("Y", CString("by"));
    b = a;
    EXPECT_EQ(b.GetString(English()).GetString(), "a=ax");
    // The assigned text refers to the same format object as the source, not to a copy of it.
    EXPECT_EQ(&b.GetFormat(), &a.GetFormat());
    // Only X and Z from a remain. B's own Y is dropped, not merged.
    EXPECT_EQ(b.GetParameters().GetCount(), 2);
    EXPECT_EQ(b.GetParameters().Find("Y"), nullptr);
    // The copies are the text's own: the original's parts are not shared.
    EXPECT_NE(b.GetParameters().Find("X"), a.GetParameters().Find("X"));

    CText& self = b;
    // Assignment through a reference to itself must leave the format and the parameters usable.
    b = self;
    EXPECT_EQ(b.GetString(English()).GetString(), "a=ax");
}

TEST_F(TextTest, TextParameterIsACopyOfTheText)
{
    LoadTables("OUTER;[$INNER$];\nINNER;<$V$>;\n");
    CCreateText const create("internationalizedtext_test", __LINE__);
    CText outer = create("OUTER");
    {
        CText inner = create("INNER");
        inner.Set("V", 7);
        outer.Set("INNER", inner);
        // The change after Set does not reach outer, and inner is destroyed before outer is shown.
        inner.Set("V", 8);
    }
    EXPECT_EQ(outer.GetString(English()).GetString(), "[<7>]");
}

TEST_F(TextTest, AsteriskTextIsEmptyAlsoWhenNested)
{
    LoadTables("NONE;*;\nBOTH;**;\nWRAP;($IN$);\n");
    // A text of one asterisk shows as empty. Two asterisks are shown as they are.
    EXPECT_EQ(Show("NONE"), "");
    EXPECT_EQ(Show("BOTH"), "**");
    CText wrap = CCreateText("internationalizedtext_test", __LINE__)("WRAP");
    wrap.Set("IN", CCreateText("internationalizedtext_test", __LINE__)("NONE"));
    // The empty nested text leaves only the parentheses of the outer one.
    EXPECT_EQ(wrap.GetString(English()).GetString(), "()");
}

TEST_F(TextTest, MissingKeyShowsItselfAndIsReportedOnce)
{
    struct SCase
    {
        char const* m_LastFile;
        int m_Reports;
    };
    SCase const cases[] = {
        {"interface\\frontend.gui", 1}, {"game/country.cpp", 1}, {"history/x.txt", 1},
        {"localisation/text.csv", 0},   {"gui", 0},              {"", 0},
        {"frontend.GUI", 0},
    };
    for (SCase const& testCase : cases)
    {
        // Each case starts from a fresh database, so a key added by an earlier case cannot hide
        // this case's report.
        CTextDatabase::SetInstance(nullptr);
        m_pLog->Lines().clear();
        s_LastFile = testCase.m_LastFile;
        CCreateText const create("province.cpp", 42);
        EXPECT_EQ(create("NO_SUCH_KEY").GetString(English()).GetString(), "NO_SUCH_KEY");
        // The second request finds the key that the first one added, so in reporting cases there
        // is still only one report.
        EXPECT_EQ(create("NO_SUCH_KEY").GetString(English()).GetString(), "NO_SUCH_KEY");
        EXPECT_TRUE(CTextDatabase::AccessInstance()->GetFormat("NO_SUCH_KEY"));
        EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Missing text-key"), testCase.m_Reports)
            << testCase.m_LastFile;
    }
    s_LastFile = "interface/frontend.gui";
    CTextDatabase::SetInstance(nullptr);
    m_pLog->Lines().clear();
    CCreateText("province.cpp", 42)("NO_SUCH_KEY");
    ASSERT_EQ(m_pLog->Lines().size(), 1u);
    EXPECT_EQ(m_pLog->Lines()[0].m_Text,
              "Missing text-key \"NO_SUCH_KEY\" added to database [last file: interface/frontend.gui"
              ", sourcefile: province.cpp(42)].\n");
}

TEST_F(TextTest, EmptyKeyShowsNothingAndGrowsNothing)
{
    s_LastFile = "main.cpp";
    CCreateText const create("internationalizedtext_test", __LINE__);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(create("").GetString(English()).GetString(), "");
    }
    CTextDatabase& database = *CTextDatabase::AccessInstance();
    EXPECT_FALSE(database.GetFormat(""));
    // The empty key is not stored as found, yet AccessFormat still gives a format with one
    // alternative.
    EXPECT_EQ(database.AccessFormat("").GetNoOfAlternatives(), 1);
    // The empty key is never known, so every request for it is a missing key and is reported.
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "Missing text-key \"\""), 3);
}

TEST_F(TextTest, TextsAskedForBeforeTheTablesLandInAnEmptyDatabase)
{
    // Before any table is loaded, the key itself is shown. Loading the tables then replaces that
    // placeholder with the real text.
    EXPECT_EQ(Show("January"), "January");
    LoadTables("January;Jan-u-ary;\n");
    EXPECT_EQ(Show("January"), "Jan-u-ary");
}
