// Cultures: groups of bare culture names, lookups by name, the null culture and the null group.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/culture.h"
#include "rulesfixture.h"

namespace
{
class cultures : public rulestest::rules_test
{
};

// Each tag is followed by a space, so the result ends with a trailing space, matching the expected
// strings.
std::string TagsOf(CCultureGroup const& group)
{
    std::string tags;
    for (CCulture const* pCulture : group.GetCultures())
    {
        tags += pCulture->GetTag().GetString() + " ";
    }
    return tags;
}
} // namespace

TEST_F(cultures, GroupsListTheirCulturesInFileOrder)
{
    // Three file groups plus the null group at index 0 make 4. western is 1 and empty is 3; a
    // group with no cultures is still kept.
    CCultureDataBase& database =
        rulestest::Load<CCultureDataBase>("western = { serranese corvallan } eastern = { qeshi } empty = { }");
    ASSERT_EQ(4u, database.GetGroups().size());
    CCultureGroup const& western = *database.GetCultureGroup("western");
    EXPECT_EQ(1, western.GetIndex());
    EXPECT_EQ("serranese corvallan ", TagsOf(western));
    EXPECT_EQ(3, database.GetCultureGroup("empty")->GetIndex());
    EXPECT_EQ(0, database.GetCultureGroup("empty")->GetCultures().GetCount()) << "an empty group is kept";
    CCulture const* const pQeshi = database.GetCulture("qeshi");
    ASSERT_NE(nullptr, pQeshi);
    EXPECT_TRUE(pQeshi->IsValid());
    // A culture points back to the group it was read in.
    EXPECT_EQ(database.GetCultureGroup("eastern"), pQeshi->GetGroup());
    EXPECT_EQ(nullptr, database.GetCulture("Qeshi")) << "names are case-sensitive";
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
}

TEST_F(cultures, UnknownNamesGiveNoCultureButTheNullGroup)
{
    CCultureDataBase& database = rulestest::Load<CCultureDataBase>("western = { serranese }");
    EXPECT_EQ(nullptr, database.GetCulture("nobody"));
    EXPECT_EQ(CNullCultureGroup::GetNullCultureGroup(), database.GetCultureGroup("nobody"));
    EXPECT_EQ(CNullCultureGroup::GetNullCultureGroup(), database.GetCultureGroup("noculturegroup"));
    // Group names are not entered in the culture name table.
    EXPECT_EQ(nullptr, database.GetCulture("western")) << "groups are not in the name table";
    CCulture const* const pNull = database.GetCulture("noculture");
    ASSERT_EQ(CNullCulture::GetNullCulture(), pNull);
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_EQ(CNullCultureGroup::GetNullCultureGroup(), pNull->GetGroup());
    // The null culture's group is the shared null group at index 0. Unlike file groups, whose
    // missing text shows the key itself, it has an empty name.
    EXPECT_EQ(database.GetGroups()[0], pNull->GetGroup());
    EXPECT_TRUE(database.GetGroups()[0]->GetName().IsEmpty());
    EXPECT_EQ("western", database.GetCultureGroup("western")->GetName().GetString())
        << "a key the localisation lacks shows as itself";
}

TEST_F(cultures, ACultureInTwoGroupsIsFoundInTheLaterOne)
{
    // twice is read in both groups. The name lookup gives the second group's culture, and the
    // first group keeps its own copy. One duplicate error is logged.
    CCultureDataBase& database = rulestest::Load<CCultureDataBase>("first = { twice } second = { twice }");
    EXPECT_EQ(database.GetCultureGroup("second"), database.GetCulture("twice")->GetGroup());
    EXPECT_EQ(1, database.GetCultureGroup("first")->GetCultures().GetCount());
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Duplicate name 'twice'"));
}

TEST_F(cultures, OneSetupLinePerGroup)
{
    rulestest::Load<CCultureDataBase>("western = { serranese corvallan }");
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(2u, lines.size());
    // The null group's name is empty, which leaves two spaces before the arrow. Each culture tag
    // of the group follows the arrow with a trailing space.
    EXPECT_EQ("Culture Group #0 tag = noculturegroup name =  ===>noculture ", lines[0]);
    EXPECT_EQ("Culture Group #1 tag = western name = western ===>serranese corvallan ", lines[1]);
}
