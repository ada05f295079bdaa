// Text formats: the template language, the pieces' output, alternatives and their choice.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/textformat.h"
#include "tests/engine/text/textfixture.h"

// The Latin-1 pound sign that introduces an alternative's conditions.
#define CONDITION_MARK "\xA3"

namespace
{
    // Describes one parameter to set on the text under test. m_Kind picks which of m_Int and
    // m_String MakeText reads.
    struct SParameter
    {
        enum EKind
        {
            INT,
            STRING,
            TEXT, // the text of the key held in m_String
        };

        char const* m_Name;
        EKind m_Kind;
        int m_Int;
        char const* m_String;
    };

    // One table-driven case. m_Tables is loaded first, m_Template is entered under a fixed key,
    // and the text shown in English must equal m_Expected.
    struct SFormatCase
    {
        char const* m_Description;
        char const* m_Tables;
        char const* m_Template;
        std::vector<SParameter> m_Parameters;
        char const* m_Expected;
    };

    // The unused value field is filled with 0 or "".
    SParameter Int(char const* name, int value)
    {
        return {name, SParameter::INT, value, ""};
    }

    SParameter String(char const* name, char const* value)
    {
        return {name, SParameter::STRING, 0, value};
    }

    SParameter TextOf(char const* name, char const* key)
    {
        return {name, SParameter::TEXT, 0, key};
    }

    // ITEM has two alternatives split by '~'. The second is conditioned PLURAL by the pound mark,
    // so a count other than 1 chooses "items".
    char const* const ItemTable = "ITEM;item~items" CONDITION_MARK "PLURAL;\n";
    // THE chooses "la" for a feminine condition. FRANCIA and REGNO are attributed forms that carry
    // their gender, which a dependent piece such as $THE#C$ reads from the text in parameter C.
    char const* const ArticleTable = "THE;il~la" CONDITION_MARK "FEMININE;\n"
                                     "FRANCIA;@Francia|FEMININE@;\n"
                                     "REGNO;@Regno|MASCULINE@;\n";

    // Traces: in "$N:%d$ $ITEM#N$" with N = 3, the classic piece prints 3 and the dependent piece
    // shows ITEM under N's number, giving "3 items"; N = 0 is plural as well. A dependent piece on
    // an unknown key prints nothing. The same piece without its parameter prints NO_TEXT_FOR_KEY
    // and the name. A format is accepted only as one leading %d or %s followed by literal text;
    // "%d%%" gives "5%", while "%05d" gives "Unknown format: %05d".
    std::vector<SFormatCase> const FormatCases = {
        // Worked examples: a word agreeing with a number and an article agreeing with a noun.
        {"three items", ItemTable, "$N:%d$ $ITEM#N$", {Int("N", 3)}, "3 items"},
        {"one item", ItemTable, "$N:%d$ $ITEM#N$", {Int("N", 1)}, "1 item"},
        {"zero items are plural", ItemTable, "$N:%d$ $ITEM#N$", {Int("N", 0)}, "0 items"},
        {"feminine article", ArticleTable, "$THE#C$ $C$", {TextOf("C", "FRANCIA")}, "la Francia"},
        {"masculine article", ArticleTable, "$THE#C$ $C$", {TextOf("C", "REGNO")}, "il Regno"},
        {"dependent after a format", ItemTable, "$ITEM:%d#N$", {Int("N", 2)}, "items"},
        {"dependent text shares the parameters", "COUNT;$N:%d$ things;\n", "$COUNT#N$", {Int("N", 2)}, "2 things"},
        {"dependent on an unknown key prints nothing", "", "<$NOKEY#N$>", {Int("N", 2)}, "<>"},
        {"dependent without its parameter", ItemTable, "$ITEM#N$", {}, "NO_TEXT_FOR_KEY N"},

        // Plain parameters.
        {"named parameter", "", "Hello $NAME$!", {String("NAME", "World")}, "Hello World!"},
        {"missing parameter", "", "x $NAME$", {}, "x NO_TEXT_FOR_KEY NAME"},
        {"integer through %s", "", "$N:%s$", {Int("N", -7)}, "-7"},
        {"text through %s", "GREETING;good day;\n", "$N:%s$", {TextOf("N", "GREETING")}, "good day"},
        {"string through %d takes its leading number", "", "$N:%d$", {String("N", "12abc")}, "12"},
        {"newest parameter of a name wins", "", "$N$", {Int("N", 1), Int("N", 2)}, "2"},

        // Formats: only one leading conversion, with literal text after it.
        {"zero padding is refused", "", "$N:%05d$", {Int("N", 42)}, "Unknown format: %05d"},
        {"no leading percent", "", "$N:x$", {Int("N", 42)}, "UNKNOWN TEXT FORMAT"},
        {"literal after the conversion", "", "$N:%d items$", {Int("N", 3)}, "3 items"},
        {"doubled percent is one", "", "$N:%d%%$", {Int("N", 5)}, "5%"},
        {"second conversion is refused", "", "$N:%d%s$", {Int("N", 5)}, "Unknown format: %d%s"},
        {"store directive is refused", "", "$N:%s%n$", {String("N", "a")}, "Unknown format: %s%n"},
        {"lone %n is refused", "", "$N:%n$", {Int("N", 1)}, "Unknown format: %n"},
        {"trailing percent is refused", "", "$N:%d%$", {Int("N", 5)}, "Unknown format: %d%"},
        {"bare percent is refused", "", "$N:%$", {Int("N", 5)}, "Unknown format: %"},
        {"other conversion is refused", "", "$N:%x$", {Int("N", 255)}, "Unknown format: %x"},
        {"format of a missing parameter", "", "$N:%d$", {}, "NO_TEXT_FOR_KEY N"},

        // Attributed text and empty forms.
        {"attributed text", "", "@text@", {}, "text"},
        {"attributed with an empty last condition", "", "@text|PLURAL|@", {}, ""},
        {"attributed with no condition", "", "@text|@", {}, ""},
        {"dollar inside an attributed form", "", "@a$b@", {}, "a$b"},
        {"empty forms vanish", "", "a$$b@@c$N:$d$K#$e", {Int("N", 1)}, "abcde"},
        {"condition-less form does not repeat the previous text", "", "@a@-@|PLURAL@", {}, "a-"},

        // Escapes and stray marks.
        {"escaped dollar", "", "\\$5", {}, "$5"},
        {"escaped at sign", "", "mail\\@home", {}, "mail@home"},
        {"escaped letter", "", "a\\bc", {}, "abc"},
        {"trailing backslash is dropped", "", "abc\\", {}, "abc"},
        {"marks outside forms are text", "", "a#b:c|d", {}, "a#b:c|d"},
        {"unterminated parameter kept as text", "", "abc $N", {Int("N", 1)}, "abc N"},
        {"template ending in a dollar", "", "abc $", {}, "abc "},

        // The empty-text marker.
        {"a lone asterisk shows nothing", "", "*", {}, ""},
        {"two asterisks stay", "", "**", {}, "**"},
    };

    // Joins the database fixture with gtest's parameter interface, so each SFormatCase runs with a
    // fresh database and logger.
    class TextFormatCase : public CLocalisationTest, public ::testing::WithParamInterface<SFormatCase>
    {
    };

    // The text of a template entered under its own key, with the case's parameters set.
    CText MakeText(CTextDatabase& database, SFormatCase const& formatCase)
    {
        // Under one fixed key the template is read exactly as table cells are, alternatives and
        // conditions included. The key appears in none of the cases' tables.
        char const* const key = "TEMPLATE_UNDER_TEST";
        // AccessFormat creates the entry when it is missing. The template is added as the English
        // alternative that English() requests.
        database.AccessFormat(key).AddLanguageAlternative(formatCase.m_Template, STextFormatCondition::ENGLISH);
        CText text = CCreateText("textformat_test", __LINE__)(key);
        for (SParameter const& parameter : formatCase.m_Parameters)
        {
            switch (parameter.m_Kind)
            {
            case SParameter::INT:
                text.Set(parameter.m_Name, parameter.m_Int);
                break;
            case SParameter::STRING:
                text.Set(parameter.m_Name, CString(parameter.m_String));
                break;
            case SParameter::TEXT:
                // A TEXT parameter is itself a text, so its attributed condition, such as
                // FRANCIA's gender, reaches the dependent pieces that read it.
                text.Set(parameter.m_Name, CCreateText("textformat_test", __LINE__)(parameter.m_String));
                break;
            }
        }
        return text;
    }
}

TEST_P(TextFormatCase, FormatsAsExpected)
{
    SFormatCase const& formatCase = GetParam();
    // Tables are loaded before the template is entered, so the keys of dependent pieces exist. An
    // empty tables string still builds a database.
    CTextDatabase& database = LoadTables(formatCase.m_Tables);
    CText const text = MakeText(database, formatCase);
    EXPECT_EQ(text.GetString(English()).GetString(), formatCase.m_Expected) << formatCase.m_Template;
}

// The case description becomes the test name, with each character that is not alphanumeric
// replaced by '_' ("three items" becomes three_items). Descriptions must therefore stay unique
// after this replacement.
INSTANTIATE_TEST_SUITE_P(Templates, TextFormatCase, ::testing::ValuesIn(FormatCases),
                         [](::testing::TestParamInfo<SFormatCase> const& info)
                         {
                             std::string name;
                             for (char const c : std::string(info.param.m_Description))
                             {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

class TextFormatTest : public CLocalisationTest
{
};

TEST_F(TextFormatTest, TildeSplitsOnlyOutsideForms)
{
    struct SCase
    {
        char const* m_Text;
        int m_Alternatives;
    };
    // A '~' splits alternatives only outside $...$ and @...@. For example, "a~$b~c$~d" gives "a",
    // "$b~c$" and "d". A lone "~" gives two empty alternatives.
    SCase const cases[] = {{"a~b", 2}, {"$a~b$", 1}, {"@a~b@", 1}, {"a~$b~c$~d", 3}, {"~", 2}};
    // SetUp cleared the instance, so this access creates an empty database.
    CTextDatabase& database = *CTextDatabase::AccessInstance();
    for (SCase const& testCase : cases)
    {
        CConditionalTextFormat format(database);
        format.AddLanguageAlternative(testCase.m_Text, STextFormatCondition::ENGLISH);
        EXPECT_EQ(format.GetNoOfAlternatives(), testCase.m_Alternatives) << testCase.m_Text;
    }
}

TEST_F(TextFormatTest, ConditionMarkSetsTheAlternativesGrammarAndLanguage)
{
    CConditionalTextFormat format(*CTextDatabase::AccessInstance());
    // The three alternatives are "item", "items" marked PLURAL|DIRECT_OBJECT, and "$X£Y$", whose
    // mark lies inside a form.
    format.AddLanguageAlternative("item~items" CONDITION_MARK "PLURAL|DIRECT_OBJECT~$X" CONDITION_MARK "Y$",
                                  STextFormatCondition::GERMAN);
    ASSERT_EQ(format.GetNoOfAlternatives(), 3);
    // An alternative without a mark is expected to carry SINGULAR, SUBJECT and MASCULINE, together
    // with the language passed to AddLanguageAlternative.
    STextFormatCondition const singular(STextFormatCondition::SINGULAR, STextFormatCondition::SUBJECT,
                                        STextFormatCondition::MASCULINE, STextFormatCondition::GERMAN);
    STextFormatCondition const plural(STextFormatCondition::PLURAL, STextFormatCondition::DIRECT_OBJECT,
                                      STextFormatCondition::MASCULINE, STextFormatCondition::GERMAN);
    EXPECT_EQ(format.GetAlternative(0).m_Condition, singular);
    EXPECT_EQ(format.GetAlternative(1).m_Condition, plural);
    // A mark inside a form is part of the form.
    EXPECT_EQ(format.GetAlternative(2).m_Condition, singular);
    EXPECT_EQ(format.GetMaxLanguage(), STextFormatCondition::GERMAN);
    // The condition text is removed from the alternative, so its format prints just "items".
    EXPECT_EQ(format.GetAlternative(1).m_Format.GetString(CTextParameters(1), English()).GetString(), "items");
}

TEST_F(TextFormatTest, BestAlternativePrefersLanguageThenGrammarThenOrder)
{
    using C = STextFormatCondition;
    struct SAlternative
    {
        C m_Condition;
        char const* m_Text;
    };
    struct SCase
    {
        char const* m_Description;
        std::vector<SAlternative> m_Alternatives;
        C m_Request;
        char const* m_Expected;
    };
    C const english(C::SINGULAR, C::SUBJECT, C::MASCULINE, C::ENGLISH);
    C const englishPlural(C::PLURAL, C::SUBJECT, C::MASCULINE, C::ENGLISH);
    C const neutral;
    C const french(C::SINGULAR, C::SUBJECT, C::MASCULINE, C::FRENCH);
    // Expected choices: the own language beats no language, but no language beats the own language
    // when the grammar differs. Another language loses to any match. Equal scores and requests
    // without a language go to the first alternative. A single alternative is taken even in a
    // foreign language, and no alternative prints "".
    std::vector<SCase> const cases = {
        {"own language beats no language", {{neutral, "neutral"}, {english, "english"}}, english, "english"},
        {"no language beats own language with worse grammar",
         {{englishPlural, "english plural"}, {neutral, "neutral"}}, english, "neutral"},
        {"other language never wins", {{french, "french"}, {englishPlural, "english plural"}}, english,
         "english plural"},
        {"request without language ties to the first", {{french, "french"}, {english, "english"}}, neutral,
         "french"},
        {"equal scores go to the first", {{english, "first"}, {english, "second"}}, english, "first"},
        {"one alternative is taken unscored", {{french, "french"}}, englishPlural, "french"},
        {"no alternative prints nothing", {}, english, ""},
    };
    for (SCase const& testCase : cases)
    {
        CConditionalTextFormat format(*CTextDatabase::AccessInstance());
        for (SAlternative const& alternative : testCase.m_Alternatives)
        {
            format.AddAlternative(alternative.m_Text, alternative.m_Condition);
        }
        CTextParameters const none(1);
        EXPECT_EQ(format.GetString(none, testCase.m_Request).GetString(), testCase.m_Expected)
            << testCase.m_Description;
    }
}

TEST_F(TextFormatTest, PiecesWriteThemselvesBackInTheTemplateLanguage)
{
    struct SCase
    {
        char const* m_Template;
        char const* m_Written;
    };
    // An attributed form without conditions writes back as plain text, so "@x@" becomes "x".
    // Conditions and escaped marks are written as they were read.
    SCase const cases[] = {
        {"@Francia|FEMININE@", "@Francia|FEMININE@"},
        {"@x|PLURAL|NEUTER|INDIRECT_OBJECT@", "@x|PLURAL|NEUTER|INDIRECT_OBJECT@"},
        {"@x@", "x"},
        {"$N:%d$ $K#N$ $T$", "$N:%d$ $K#N$ $T$"},
        {"a\\$b", "a\\$b"},
        {"@x\\$y@", "x\\$y"},
        {"@a\\\\b|PLURAL@", "@a\\\\b|PLURAL@"},
    };
    CTextDatabase& database = *CTextDatabase::AccessInstance();
    for (SCase const& testCase : cases)
    {
        CTextFormat const format(database, testCase.m_Template);
        std::string written;
        for (int i = 0; i < format.GetNoOfParts(); ++i)
        {
            // Writing back is the concatenation of every piece's own template text, in order.
            written += format.GetPart(i).GetFormatString().GetString();
        }
        EXPECT_EQ(written, testCase.m_Written) << testCase.m_Template;
    }
}

TEST_F(TextFormatTest, TextWrittenBackReadsAsTheSameText)
{
    // Escaped marks and backslashes stay escaped when a format is written
    // back, so that the written template makes the same pieces again.
    char const* const templates[] = {
        "a\\$b",
        "a\\@b",
        "a\\\\b",
        "costs 5\\$ at\\@home",
        "\\$N\\$ is $N$",
        "\\\\$N$\\\\",
        "@x\\$y@",
        "@x\\\\y|PLURAL@ and \\@",
        "ends in a backslash\\",
        "$N:%d$\\$$K#N$",
    };
    CTextDatabase& database = *CTextDatabase::AccessInstance();
    auto const writeBack = [](CTextFormat const& format) {
        std::string written;
        for (int i = 0; i < format.GetNoOfParts(); ++i)
        {
            written += format.GetPart(i).GetFormatString().GetString();
        }
        return written;
    };
    CTextParameters parameters(7);
    CStringTextPart part("N", "n");
    // The part is a local object, so at the end the set is emptied with RemoveAll rather than
    // deleting its parts.
    parameters.Add(&part);
    for (char const* text : templates)
    {
        CTextFormat const original(database, text);
        std::string const written = writeBack(original);
        CTextFormat const again(database, CString(written.c_str()));
        // Re-reading the written template must give the same pieces and the same output. Writing
        // it back once more must give the same text, so the round trip is stable.
        EXPECT_EQ(again.GetNoOfParts(), original.GetNoOfParts()) << text;
        EXPECT_EQ(again.GetString(parameters, English()).GetString(),
                  original.GetString(parameters, English()).GetString())
            << text << " written as " << written;
        EXPECT_EQ(writeBack(again), written) << text;
    }
    parameters.RemoveAll();
}

TEST_F(TextFormatTest, PiecesNameTheParametersTheyRead)
{
    CTextFormat const format(*CTextDatabase::AccessInstance(), "$N:%d$ $M$ $K#P$ @A|PLURAL@");
    std::vector<std::string> names;
    for (int i = 0; i < format.GetNoOfParts(); ++i)
    {
        for (CString const& name : format.GetPart(i).GetKeyNames())
        {
            names.push_back(name.GetString());
        }
    }
    // Only the classic piece N and the plain piece M name parameters. Neither the dependent $K#P$
    // nor the attributed form reports a name.
    EXPECT_EQ(names, (std::vector<std::string>{"N", "M"}));
}

TEST_F(TextFormatTest, OnlyAPieceAloneGivesItsConditionToTheFormat)
{
    CTextDatabase& database = *CTextDatabase::AccessInstance();
    EXPECT_EQ(CTextFormat(database, "@Francia|FEMININE@").GetCondition().m_Gender, STextFormatCondition::FEMININE);
    // The trailing space adds a second piece, so the format keeps the default condition. An empty
    // template does too.
    EXPECT_EQ(CTextFormat(database, "@Francia|FEMININE@ ").GetCondition(), STextFormatCondition());
    EXPECT_EQ(CTextFormat(database, "").GetCondition(), STextFormatCondition());
}

TEST_F(TextFormatTest, CopiedFormatOwnsItsOwnPieces)
{
    CTextDatabase& database = *CTextDatabase::AccessInstance();
    auto pOriginal = std::make_unique<CTextFormat>(database, "a $N$ @b|PLURAL@");
    CTextFormat const copy(*pOriginal);
    // The original is destroyed before the copy is used, so the copy must hold pieces of its own
    // to print "a x b".
    pOriginal.reset();
    CTextParameters parameters(7);
    CStringTextPart part("N", "x");
    parameters.Add(&part);
    EXPECT_EQ(copy.GetString(parameters, English()).GetString(), "a x b");
    parameters.RemoveAll();
}

TEST_F(TextFormatTest, UnterminatedFormIsReportedOnce)
{
    CTextDatabase& database = *CTextDatabase::AccessInstance();
    CTextFormat const open(database, "abc $N");
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "TEXT ERROR: N\n"), 1);
    CTextFormat const endsInMark(database, "abc @");
    CTextFormat const closed(database, "abc $N$");
    // "abc $N" logs "TEXT ERROR: N" once. Neither the template ending in '@' nor the closed "$N$"
    // adds another error line.
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "TEXT ERROR"), 1);
}

TEST_F(TextFormatTest, MissingParameterIsLoggedToKernelDebug)
{
    LoadTables("T;x $NAME$;\n");
    EXPECT_EQ(Show("T"), "x NO_TEXT_FOR_KEY NAME");
    // A missing parameter prints a marker in the text and also logs the key to the kernel debug
    // log.
    EXPECT_EQ(m_pLog->Count(KernelDebug.GetKey(), "Failed to find text key NAME\n"), 1);
}

TEST_F(TextFormatTest, FormattedOutputOfOnePieceIsBounded)
{
    LoadTables("LONG;<$S:%s$>;\n");
    std::string const huge(3 * CClassicTextFormatPart::MAX_OUTPUT_LENGTH, 'x');
    CText text = CCreateText("textformat_test", __LINE__)("LONG");
    text.Set("S", CString(huge.c_str()));
    std::string const expected =
        "<" + std::string(static_cast<size_t>(CClassicTextFormatPart::MAX_OUTPUT_LENGTH), 'x') + ">";
    EXPECT_EQ(text.GetString(English()).GetString(), expected);
}

TEST_F(TextFormatTest, DependentTextsThatLoopStopAndReport)
{
    LoadTables("LOOP;<$LOOP#N$>;\n"
               "FAN;$FAN#N$$FAN#N$$FAN#N$$FAN#N$$FAN#N$$FAN#N$$FAN#N$$FAN#N$;\n"
               "PING;ping $PONG#N$;\n"
               "PONG;pong $PING#N$;\n"
               "ITEM;item~items" CONDITION_MARK "PLURAL;\n"
               "USE;$LOOP#N$ $ITEM#N$;\n");
    struct SCase
    {
        char const* m_Key;
        std::string m_Expected;
    };
    std::string nested;
    // LOOP prints one bracket pair per nesting level before the limit stops it. With n =
    // MAX_NESTING that gives n + 1 pairs.
    for (int i = 0; i < CDependentTextFormatPart::MAX_NESTING + 1; ++i)
    {
        nested = "<" + nested + ">";
    }
    std::string pingPong;
    for (int i = 0; i < CDependentTextFormatPart::MAX_NESTING + 1; ++i)
    {
        // PING and PONG alternate in the same way, giving n + 1 words that start with "ping", each
        // followed by a space.
        pingPong += i % 2 == 0 ? "ping " : "pong ";
    }
    // FAN has no letters of its own, so it shows nothing. USE loses one bracket pair to its own
    // level, and ITEM after it is empty.
    SCase const cases[] = {
        {"LOOP", nested},
        {"FAN", ""},
        {"PING", pingPong},
        // The limit holds for one formatting: a later piece of the same text stays empty, the next text works.
        {"USE", nested.substr(1, nested.size() - 2) + " "},
        {"ITEM", "item"},
    };
    for (SCase const& testCase : cases)
    {
        CText text = CCreateText("textformat_test", __LINE__)(testCase.m_Key);
        text.Set("N", 2);
        EXPECT_EQ(text.GetString(English()).GetString(), testCase.m_Expected) << testCase.m_Key;
    }
    // The four looping keys account for the four reports expected in total.
    EXPECT_EQ(m_pLog->Count(LOG_KEY_TEXT_WARNINGS, "nests dependent texts too deeply"), 4);
}
