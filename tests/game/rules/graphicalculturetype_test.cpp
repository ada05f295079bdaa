// Graphical culture types: a list of names in file order, lookups by name and index, the null type, tokens, and hostile lists.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/data/fuzzfixture.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "game/rules/graphicalculturetype.h"
#include "rulesfixture.h"

namespace
{
class graphical_cultures : public rulestest::rules_test
{
protected:
    // Uninitialises the singleton before the base tear-down, so the next Load starts with an empty
    // database. Some tests also reset it themselves.
    void TearDown() override
    {
        CGraphicalCultureTypeDataBase::UninitialiseInstance();
        rulestest::rules_test::TearDown();
    }
    // Walks indices 0 to count - 1, so the result shows index order including the null type at 0.
    // Each key is followed by a space.
    static std::string NamesInIndexOrder(CGraphicalCultureTypeDataBase const& database)
    {
        std::string names;
        for (int32_t i = 0; i < database.GetNumberOfTypes(); ++i)
        {
            names += database.GetCultureType(i)->GetKey().GetString() + " ";
        }
        return names;
    }
};
} // namespace

TEST_F(graphical_cultures, WordsBecomeTypesInFileOrderAfterTheNullType)
{
    // A newline separates names just as a space does. The null type comes first, then a, b and c
    // at indices 1 to 3.
    CGraphicalCultureTypeDataBase& database = rulestest::Load<CGraphicalCultureTypeDataBase>("a b\nc");
    ASSERT_EQ(4, database.GetNumberOfTypes());
    EXPECT_EQ("noCultureType a b c ", NamesInIndexOrder(database));
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(i, database.GetCultureType(i)->GetIndex());
    }
    ASSERT_NE(nullptr, database.GetCultureType(CString("b")));
    EXPECT_EQ(2, database.GetCultureType(CString("b"))->GetIndex());
    EXPECT_TRUE(database.GetCultureType(CString("b"))->IsValid());
    EXPECT_EQ(nullptr, database.GetCultureType(CString("d")));
    EXPECT_EQ(nullptr, database.GetCultureType(CString("B"))) << "names are case-sensitive";
    CGraphicalCultureType* const pNull = database.GetCultureType(0);
    EXPECT_EQ(CNullGraphicalCultureType::GetNullGraphicalCultureType(), pNull);
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_EQ(pNull, database.GetCultureType(CString("noCultureType")));
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
}

TEST_F(graphical_cultures, IndicesOutsideTheTypesGiveNull)
{
    CGraphicalCultureTypeDataBase& database = rulestest::Load<CGraphicalCultureTypeDataBase>("a b c");
    // -1, the count 4, one past it, and the int extremes all give nullptr rather than the null
    // type.
    for (int32_t index : {-1, 4, 5, INT_MIN, INT_MAX})
    {
        EXPECT_EQ(nullptr, database.GetCultureType(index)) << index;
    }
}

TEST_F(graphical_cultures, AnEmptyOrMissingFileLeavesOnlyTheNullType)
{
    // An empty text, blank lines and a comment-only text each leave just the null type.
    for (char const* text : {"", "\n\n", "# only a comment\n"})
    {
        CGraphicalCultureTypeDataBase& database = rulestest::Load<CGraphicalCultureTypeDataBase>(text);
        EXPECT_EQ(1, database.GetNumberOfTypes()) << text;
        EXPECT_FALSE(database.GetCultureType(0)->IsValid());
    }
    CGraphicalCultureTypeDataBase::UninitialiseInstance();
    // Reading with no file at all also leaves only the null type, and logs no problem.
    CGraphicalCultureTypeDataBase::AccessInstance()->InitFromFile(nullptr);
    EXPECT_EQ(1, CGraphicalCultureTypeDataBase::AccessInstance()->GetNumberOfTypes());
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
}

TEST_F(graphical_cultures, ANameGivenTwiceMakesTwoTypesAndTheLaterIsFound)
{
    // The repeated a gets its own index 3, and the name lookup finds that later one. Index 1 still
    // holds the first a, and one problem is logged.
    CGraphicalCultureTypeDataBase& database = rulestest::Load<CGraphicalCultureTypeDataBase>("a b a");
    ASSERT_EQ(4, database.GetNumberOfTypes());
    EXPECT_EQ(3, database.GetCultureType(CString("a"))->GetIndex());
    EXPECT_EQ(1, database.GetCultureType(1)->GetIndex());
    EXPECT_EQ(1u, rulestest::Problems(m_Log).size()) << "the duplicate is logged";
}

TEST_F(graphical_cultures, NamesAreTokensOfTheReader)
{
    // The first and third words are the same. city is a word the reader already knows.
    CGraphicalCultureTypeDataBase& database =
        rulestest::Load<CGraphicalCultureTypeDataBase>("gfxculture_first city gfxculture_first");
    CGraphicalCultureType const* const pWord = database.GetCultureType(1);
    CGraphicalCultureType const* const pKeyword = database.GetCultureType(2);
    // A new word gets a dynamic token id above KEYWORD_GRAPHICAL_CULTURE. Adding the same word
    // again gives the same id, so both copies share it.
    EXPECT_GT(pWord->GetTokenId(), static_cast<int32_t>(KEYWORD_GRAPHICAL_CULTURE));
    EXPECT_EQ(pWord->GetTokenId(), CLexer::AddDynamicToken(CString("gfxculture_first")));
    EXPECT_EQ(pWord->GetTokenId(), database.GetCultureType(3)->GetTokenId()) << "one id per distinct word";
    EXPECT_EQ(CLexer::AddDynamicToken(CString("city")), pKeyword->GetTokenId()) << "a keyword keeps its own id";
}

TEST_F(graphical_cultures, TokensThatCannotBeNamesAreLoggedAndPassedOver)
{
    // The tokens are a, {, b, }, =, 12, -3, 2.5, an empty quoted text, "quoted name" and c. Only
    // a, b, quoted name and c become types. The other seven are each logged and skipped.
    CGraphicalCultureTypeDataBase& database = rulestest::Load<CGraphicalCultureTypeDataBase>(
        "a { b } = 12 -3 2.5 \"\" \"quoted name\" c");
    EXPECT_EQ("noCultureType a b quoted name c ", NamesInIndexOrder(database));
    EXPECT_EQ(7u, rulestest::Problems(m_Log).size()) << "{ } = 12 -3 2.5 and the empty text";
    EXPECT_EQ(nullptr, database.GetCultureType(CString("12")));
}

TEST_F(graphical_cultures, CutAndMutatedListsAreReadWithoutFault)
{
    // Each of 300 rounds mutates the valid list with a seeded random source, so the inputs are the
    // same on every run. Every fifth round instead takes a prefix of the valid text of random
    // length.
    std::string const valid = "dozavere skerrin qesharic isquenic\n";
    fuzzfixture::CFuzzRandom random(0xC0175EEDull);
    for (int round = 0; round < 300; ++round)
    {
        std::string input = fuzzfixture::Mutate(valid, random);
        if (round % 5 == 0)
        {
            input = valid.substr(0, random.Below(static_cast<uint32_t>(valid.size())));
        }
        SCOPED_TRACE(input);
        CGraphicalCultureTypeDataBase& database = rulestest::Load<CGraphicalCultureTypeDataBase>(input);
        // For any input: the null type is at 0, every other index holds a type with that index and
        // a non-empty key that can be looked up, and the index equal to the count gives nullptr.
        ASSERT_GE(database.GetNumberOfTypes(), 1);
        EXPECT_FALSE(database.GetCultureType(0)->IsValid());
        for (int32_t i = 1; i < database.GetNumberOfTypes(); ++i)
        {
            CGraphicalCultureType const* const pType = database.GetCultureType(i);
            ASSERT_NE(nullptr, pType);
            EXPECT_EQ(i, pType->GetIndex());
            EXPECT_FALSE(pType->GetKey().IsEmpty());
            EXPECT_NE(nullptr, database.GetCultureType(pType->GetKey()));
        }
        EXPECT_EQ(nullptr, database.GetCultureType(database.GetNumberOfTypes()));
    }
}

TEST_F(graphical_cultures, TheSharedNullTypeOutlivesTheDatabase)
{
    rulestest::Load<CGraphicalCultureTypeDataBase>("a");
    // The null type is a shared object that does not belong to the database. Its address, key and
    // index 0 survive UninitialiseInstance.
    CGraphicalCultureType* const pNull = CNullGraphicalCultureType::GetNullGraphicalCultureType();
    CGraphicalCultureTypeDataBase::UninitialiseInstance();
    EXPECT_EQ(pNull, CNullGraphicalCultureType::GetNullGraphicalCultureType());
    EXPECT_EQ(CString("noCultureType"), pNull->GetKey());
    EXPECT_EQ(0, pNull->GetIndex());
}
