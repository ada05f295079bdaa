// The keyword table: its size, its numbering, the ids other subsystems rely on, and the named ids.
#include "engine/data/tokens.h"

#include <cctype>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/keywordids.h"
#include "port/platform/stringcompare.h"

namespace
{
// Folds each character through unsigned char, because std::tolower is undefined for negative char
// values; the duplicate check below compares keywords in this folded form.
std::string Lowered(char const* Text)
{
    std::string lowered(Text);
    for (char& c : lowered)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

TEST(KeywordTable, HoldsTheWholeTable)
{
    // The table holds 1011 entries, and GetTokenType hands back the address of the matching
    // tokDescriptor element, checked at both ends of the range.
    EXPECT_EQ(GetNoOfTokenTypes(), 1011);
    EXPECT_EQ(GetTokenType(0), &tokDescriptor[0]);
    EXPECT_EQ(GetTokenType(1010), &tokDescriptor[1010]);
}

TEST(KeywordTable, IdsRunFrom11ThenWithoutGapsFrom21)
{
    // Only the first entry breaks the pattern. Index 0 carries id 11, and every later index i
    // carries i + 20, so index 1 is 21 and index 1010 is 1030. ASSERT stops at the first mismatch
    // and reports its index.
    EXPECT_EQ(GetTokenType(0)->GetType(), 11);
    for (int i = 1; i < GetNoOfTokenTypes(); ++i)
    {
        ASSERT_EQ(GetTokenType(i)->GetType(), i + 20) << i;
    }
}

TEST(KeywordTable, KeywordsOthersCiteHaveTheirIds)
{
    struct SCase
    {
        int nIndex;
        int nId;
        char const* Text;
    };
    // Each case pins index, id and exact text, following the rule above: index 99 gives 99 + 20 =
    // 119, "year". Index 174 is the single empty keyword.
    SCase const cases[] = {
        {0, 11, "id"},             {1, 21, "idtype"},        {2, 22, "machineid"},
        {11, 31, "x"},             {12, 32, "y"},            {99, 119, "year"},
        {100, 120, "month"},       {101, 121, "day"},        {148, 168, "3dButtonType"},
        {152, 172, "3dposition"},  {154, 174, "3dIconType"}, {174, 194, ""},
        {386, 406, "base_tax"},    {406, 426, "yes"},        {407, 427, "no"},
        {408, 428, "date"},        {517, 537, "DIP"},        {324, 344, "EffectStartFrame"},
        {7, 27, "noOfFrames"},     {729, 749, "and"},        {1009, 1029, "interactive"},
        {1010, 1030, "args"},
    };
    for (SCase const& c : cases)
    {
        CToken const* entry = GetTokenType(c.nIndex);
        EXPECT_EQ(entry->GetType(), c.nId) << c.Text;
        EXPECT_STREQ(entry->GetText(), c.Text) << c.nIndex;
    }
}

TEST(KeywordTable, KeywordsDifferIgnoringCaseAndOnlyOneIsEmpty)
{
    std::set<std::string> seen;
    int nEmpty = 0;
    int nWithCapitals = 0;
    for (int i = 0; i < GetNoOfTokenTypes(); ++i)
    {
        char const* Text = GetTokenType(i)->GetText();
        // An empty text may occur only once, at index 174. It is kept out of the folded set, so it
        // is never counted as a duplicate.
        if (Text[0] == '\0')
        {
            ++nEmpty;
            EXPECT_EQ(i, 174);
            continue;
        }
        EXPECT_TRUE(seen.insert(Lowered(Text)).second) << Text;
        bool bCapital = false;
        for (char const* p = Text; *p != '\0'; ++p)
        {
            // Only ASCII capitals count. A keyword adds one to the tally however many capitals it
            // holds.
            bCapital = bCapital || (*p >= 'A' && *p <= 'Z');
        }
        nWithCapitals += bCapital ? 1 : 0;
    }
    EXPECT_EQ(nEmpty, 1);
    EXPECT_EQ(nWithCapitals, 116);
}

TEST(KeywordTable, NamedIdsMatchTheTable)
{
    struct SCase
    {
        int nId;
        char const* Text;
    };
    SCase const cases[] = {
        {KEYWORD_ID, "id"},           {KEYWORD_IDTYPE, "idtype"},         {KEYWORD_YES, "yes"},
        {KEYWORD_NO, "no"},           {KEYWORD_NO_OF_FRAMES, "noOfFrames"}, {KEYWORD_3D_BUTTON_TYPE, "3dButtonType"},
        {KEYWORD_DIP, "DIP"},         {KEYWORD_BASE_TAX, "base_tax"},     {KEYWORD_ARGS, "args"},
        {KEYWORD_YEAR, "year"},       {KEYWORD_THREE_DGUI_TYPE, "threeDguiType"},
    };
    for (SCase const& c : cases)
    {
        // Inverts the numbering: id 11 maps back to index 0, and any other id maps to id minus 20,
        // so 119 goes to index 99. The text is compared with stricmp, so a named id needs to match
        // only when case is ignored.
        int const nIndex = c.nId == 11 ? 0 : c.nId - 20;
        EXPECT_EQ(GetTokenType(nIndex)->GetType(), c.nId) << c.Text;
        EXPECT_EQ(stricmp(GetTokenType(nIndex)->GetText(), c.Text), 0) << c.Text;
    }
}
}
