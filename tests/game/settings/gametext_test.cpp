// The game's text helper: keys with literal parameters, the caller named for a missing key, and numbers.
#include "game/settings/gametext.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/text/textfixture.h"

namespace
{
using GameText = CLocalisationTest;

// The table text gives each key its line, and $NAME$-style markers in a text are filled by the
// CText's Set calls before the text is turned into a string.
TEST_F(GameText, KeysTakeLiteralParametersAndMissingKeysNameTheirCaller)
{
    CTextDatabase& Database = LoadTables("OL_SIEGE;Siege of $NAME$: $PROGRESS$%;\nPLAIN;Plain text;\n");
    CText Text = KeyText("OL_SIEGE");
    Text.Set(CString("NAME"), CString("Brevaine"));
    // NumberText turns 12.5 with "%.2f" into "12.50", so the filled text reads "Siege of Brevaine:
    // 12.50%".
    Text.Set(CString("PROGRESS"), NumberText("%.2f", 12.5));
    EXPECT_EQ(std::string(TextString(Text).GetString()), "Siege of Brevaine: 12.50%");
    EXPECT_EQ(std::string(KeyString("PLAIN").GetString()), "Plain text");
    EXPECT_EQ(std::string(KeyString(CString("PLAIN")).GetString()), "Plain text");
    // A value passed as a parameter never becomes a key.
    EXPECT_FALSE(Database.GetFormat(CString("12.50")));

    // The last file is set to a gui file, yet the report checked below must name this test's own
    // source file, the one that asked for the key.
    s_LastFile = "interface/outliner.gui";
    // A missing key gives back the key itself as its text.
    EXPECT_EQ(std::string(KeyString("NO_SUCH_KEY").GetString()), "NO_SUCH_KEY");
    bool bNamed = false;
    for (auto const& Line : m_pLog->Lines())
    {
        bNamed = bNamed || (Line.m_Text.find("NO_SUCH_KEY") != std::string::npos &&
                            Line.m_Text.find("gametext_test.cpp") != std::string::npos);
    }
    EXPECT_TRUE(bNamed) << "the report names the caller's file";
    // A null key gives an empty text.
    EXPECT_EQ(std::string(KeyString(static_cast<char const*>(nullptr)).GetString()), "");
}

TEST_F(GameText, NumbersAreWrittenInTheCLocale)
{
    struct SCase
    {
        char const* m_pFormat;
        double m_fValue;
        char const* m_pText;
    };
    // Each case prints with a dot as the decimal mark, and "%+" writes the sign for positive and
    // negative values alike; 0.075 times 100 is worked out in binary, yet two places still print
    // "7.50".
    for (SCase const& Case : {SCase{"%.1f", 2.25, "2.2"}, SCase{"%.2f", 0.075 * 100, "7.50"},
                              SCase{"%+.2f", -12.7, "-12.70"}, SCase{"%+.2f", 3.0, "+3.00"}})
    {
        EXPECT_EQ(std::string(NumberText(Case.m_pFormat, Case.m_fValue).GetString()), Case.m_pText) << Case.m_pFormat;
    }
    EXPECT_EQ(std::string(NumberText("%+d", int32_t{5}).GetString()), "+5");
    EXPECT_EQ(std::string(NumberText("%d", int32_t{-12}).GetString()), "-12");
}
} // namespace
