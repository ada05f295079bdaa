// Text formats under hostile input: random templates of every mark, formats from the tables that must never reach printf, and tables of keys that depend on each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/textformat.h"
#include "tests/engine/data/fuzzfixture.h"
#include "tests/engine/text/textfixture.h"

using fuzzfixture::CFuzzRandom;

namespace
{
// The marks of the template language ($ @ | : # \ ~ and the pound sign), the
// section sign, printf's own characters and plain letters.
std::string const TEMPLATE_ALPHABET = "$$@@||:#\\~\xA3\xA7%%dsxn*.-9abPLURAL";

CString ToCString(std::string const& Text)
{
    return CString(Text.data(), static_cast<int>(Text.size()));
}

class TextFormatRobustness : public CLocalisationTest
{
protected:
    // A text of the format with parameters of every kind under the names the templates use.
    CText MakeText(CConditionalTextFormat& Format, CFuzzRandom& Random)
    {
        CText Text(Format);
        Text.Set("a", static_cast<int32_t>(static_cast<uint32_t>(Random.Next())));
        Text.Set("b", ToCString(Random.Text(TEMPLATE_ALPHABET, Random.Below(40))));
        Text.Set("P", CCreateText("textformat_robustness", __LINE__)("KEY"));
        return Text;
    }
};
} // namespace

TEST_F(TextFormatRobustness, RandomTemplatesParseIntoBoundedPiecesAndFormat)
{
    CFuzzRandom Random(0xF0A7'0001);
    CTextDatabase& Database = LoadTables("KEY;word~words\xA3PLURAL;\n");
    for (int nRound = 0; nRound < 1500; ++nRound)
    {
        std::string Template = Random.Text(TEMPLATE_ALPHABET, Random.Below(80));
        if (Random.OneIn(3))
        {
            // Names the parameters do exist under.
            Template += Random.OneIn(2) ? "$a:%d$" : "$KEY#a$";
        }
        CTextFormat const Format(Database, ToCString(Template));
        // No piece is made of nothing: at most one per character, and one for the rest.
        ASSERT_LE(Format.GetNoOfParts(), static_cast<int>(Template.size()) + 1) << Template;
        for (int i = 0; i < Format.GetNoOfParts(); ++i)
        {
            (void)Format.GetPart(i).GetFormatString();
            (void)Format.GetPart(i).GetKeyNames();
        }
        CConditionalTextFormat Conditional(Database);
        Conditional.AddLanguageAlternative(ToCString(Template), STextFormatCondition::ENGLISH);
        EXPECT_GE(Conditional.GetNoOfAlternatives(), Template.empty() ? 0 : 1);
        CText const Text = MakeText(Conditional, Random);
        STextFormatCondition Request = English();
        Request.m_Numerus = Random.OneIn(2) ? STextFormatCondition::PLURAL : STextFormatCondition::SINGULAR;
        CString const Shown = Text.GetString(Request);
        // Each piece prints at most its limit, a parameter's text or the template's own text.
        EXPECT_LE(Shown.GetSize(), Format.GetNoOfParts() * CClassicTextFormatPart::MAX_OUTPUT_LENGTH + 4096)
            << Template;
    }
}

TEST_F(TextFormatRobustness, FormatsFromTheTablesNeverReachPrintf)
{
    // A table may write any format after the colon: only one conversion at
    // its very start is performed, and everything else prints as unknown.
    CFuzzRandom Random(0xF0A7'0002);
    CTextDatabase& Database = LoadTables("X;x;\n");
    std::string const Alphabet = "%%%dsnxpfc*.-+ 0123456789lhqjztL$abc";
    for (int nRound = 0; nRound < 3000; ++nRound)
    {
        std::string const FormatText = "%" + Random.Text(Alphabet, Random.Below(12));
        if (FormatText.find('$') != std::string::npos || FormatText.find('#') != std::string::npos)
        {
            continue;
        }
        CTextFormat const Format(Database, ToCString("<$a:" + FormatText + "$>"));
        ASSERT_EQ(Format.GetNoOfParts(), 3) << FormatText;
        CTextParameters Parameters(7);
        bool const bInt = Random.OneIn(2);
        std::string const Value = bInt ? std::to_string(Random.Between(-100000, 100000)) : "text%n%s";
        // Both kinds of parameter answer both conversions.
        CTextPart* const pPart = bInt ? static_cast<CTextPart*>(new CIntTextPart("a", std::stoi(Value)))
                                      : new CStringTextPart("a", ToCString(Value));
        Parameters.Add(pPart);
        std::string const Shown = Format.GetString(Parameters, English()).GetString();
        Parameters.DeleteAll();

        std::string Literal;
        bool bLiteral = true;
        for (size_t i = 2; i < FormatText.size(); ++i)
        {
            if (FormatText[i] != '%')
            {
                Literal.push_back(FormatText[i]);
            }
            else if (i + 1 < FormatText.size() && FormatText[i + 1] == '%')
            {
                Literal.push_back('%');
                ++i;
            }
            else
            {
                bLiteral = false;
            }
        }
        std::string Expected = "Unknown format: " + FormatText;
        if (FormatText.size() >= 2 && bLiteral && FormatText[1] == 'd')
        {
            Expected = (bInt ? Value : "0") + Literal;
        }
        else if (FormatText.size() >= 2 && bLiteral && FormatText[1] == 's')
        {
            Expected = Value + Literal;
        }
        EXPECT_EQ(Shown, "<" + Expected + ">") << FormatText;
    }
}

TEST_F(TextFormatRobustness, TablesOfKeysDependingOnEachOtherFormatInBoundedWork)
{
    // Random chains, loops and fans of keys that print each other: every text
    // ends, and its length stays within what the evaluation limit allows.
    CFuzzRandom Random(0xF0A7'0003);
    for (int nRound = 0; nRound < 40; ++nRound)
    {
        int const nKeys = Random.Between(1, 12);
        std::string Tables;
        for (int nKey = 0; nKey < nKeys; ++nKey)
        {
            Tables += "K" + std::to_string(nKey) + ";";
            for (uint32_t nPiece = Random.Between(1, 6); nPiece > 0; --nPiece)
            {
                switch (Random.Below(4))
                {
                case 0:
                    Tables += "$K" + std::to_string(Random.Below(static_cast<uint32_t>(nKeys))) + "#a$";
                    break;
                case 1:
                    Tables += "~";
                    break;
                case 2:
                    Tables += "\xA3PLURAL";
                    break;
                default:
                    Tables += "w";
                    break;
                }
            }
            Tables += ";\n";
        }
        LoadTables(Tables);
        for (int nKey = 0; nKey < nKeys; ++nKey)
        {
            CText Text = CCreateText("textformat_robustness", __LINE__)("K" + CString(nKey));
            Text.Set("a", Random.Between(0, 3));
            CString const Shown = Text.GetString(English());
            // Every evaluation prints at most a handful of letters of its own.
            EXPECT_LE(Shown.GetSize(), 8 * CDependentTextFormatPart::MAX_EVALUATIONS) << Tables;
        }
    }
}
