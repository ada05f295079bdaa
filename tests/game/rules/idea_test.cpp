// Ideas: groups, indices across groups, the two permissions and the descriptions.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/idea.h"
#include "rulesfixture.h"

namespace
{
class ideas : public rulestest::rules_test
{
};

// The null group takes index 0, so voyage is 1 and realm is 2. Ideas are numbered across groups
// after the null idea: charter 1, guilds 2, ledgers 3, vow 4, muster 5.
char const GROUPS[] = R"(
voyage = {
    charter = { may_explore = yes colonists = 0.5 }
    guilds = { naval_forcelimit_modifier = 0.2 }
    ledgers = { merchants = 0.5 }
}
realm = {
    vow = { cb_on_religious_enemies = yes may_explore = no missionaries = 0.5 }
    muster = { global_manpower_modifier = 0.15 }
}
)";
} // namespace

TEST_F(ideas, IndicesRunOnAcrossGroups)
{
    CIdeaDataBase& database = rulestest::Load<CIdeaDataBase>(GROUPS);
    EXPECT_EQ(3, database.GetIdea("ledgers")->GetIndex());
    EXPECT_EQ(4, database.GetIdea("vow")->GetIndex()) << "one above the last idea of the first group";
    EXPECT_EQ(5, database.GetNumberOfIdeas());
    // There are five ideas, excluding the null idea. The index limit is one past the highest
    // index, so 6.
    EXPECT_EQ(6, database.GetIndexLimit());
    ASSERT_EQ(3u, database.GetGroups().size());
    CIdeaGroup const& realm = *database.GetGroups()[2];
    EXPECT_EQ("realm", realm.GetKey().GetString());
    ASSERT_EQ(2, realm.GetIdeas().GetCount());
    EXPECT_EQ(database.GetIdea("vow"), *realm.GetIdeas().begin());
    EXPECT_EQ(&realm, database.GetIdea("muster")->GetGroup());
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(3u, lines.size());
    // The null group's tag is none, and it lists the null idea.
    EXPECT_EQ("Idea Group #0 tag = none name = none ===>noidea ", lines[0]);
    EXPECT_EQ("Idea Group #2 tag = realm name = realm ===>vow muster ", lines[2]);
}

TEST_F(ideas, NoideaIsTheNullIdeaAndGroupsAreNotIdeas)
{
    CIdeaDataBase& database = rulestest::Load<CIdeaDataBase>(GROUPS);
    CIdea const* const pNull = database.GetIdea("noidea");
    ASSERT_EQ(CNullIdea::GetNullIdea(), pNull);
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_EQ(0, pNull->GetIndex());
    EXPECT_EQ(CNullIdeaGroup::GetNullIdeaGroup(), pNull->GetGroup());
    // Group names are not idea names, and lookups are case-sensitive.
    EXPECT_EQ(nullptr, database.GetIdea("voyage"));
    EXPECT_EQ(nullptr, database.GetIdea("Charter"));
    EXPECT_TRUE(database.GetIdea("charter")->IsValid());
}

TEST_F(ideas, PermissionsAndDescriptions)
{
    CIdeaDataBase& database = rulestest::Load<CIdeaDataBase>(GROUPS);
    CIdea const& charter = *database.GetIdea("charter");
    CIdea const& guilds = *database.GetIdea("guilds");
    CIdea const& vow = *database.GetIdea("vow");
    // charter sets may_explore to yes. vow sets it to no and sets cb_on_religious_enemies. guilds
    // sets neither, so both permissions are false.
    EXPECT_TRUE(charter.MayExplore());
    EXPECT_FALSE(charter.MayAttackReligiousEnemies());
    EXPECT_FALSE(vow.MayExplore());
    EXPECT_TRUE(vow.MayAttackReligiousEnemies());
    EXPECT_FALSE(guilds.MayExplore());
    EXPECT_FALSE(guilds.MayAttackReligiousEnemies());
    EXPECT_EQ(CFixedPoint(0.2), guilds.GetValue(MODIFIER_NAVAL_FORCELIMIT_MODIFIER));
    EXPECT_EQ(guilds.CModifier::GetFullDescription().GetString(), guilds.GetFullDescription().GetString());
    // Each permission's key is put directly in front of the base description. guilds has no
    // permission, so its two texts are equal.
    EXPECT_EQ("MAY_EXPLORE" + charter.CModifier::GetFullDescription().GetString(),
              charter.GetFullDescription().GetString());
    EXPECT_EQ("MAY_ATTACK_RELIGIOUS_ENEMIES" + vow.CModifier::GetFullDescription().GetString(),
              vow.GetFullDescription().GetString());
    EXPECT_EQ("charter_desc", charter.GetDesc().GetString());
}

TEST_F(ideas, AnEmptyFileHasOnlyTheNullGroup)
{
    // An empty file keeps the null group but counts no ideas. The null idea can still be found by
    // name.
    CIdeaDataBase& database = rulestest::Load<CIdeaDataBase>("");
    EXPECT_EQ(1u, database.GetGroups().size());
    EXPECT_EQ(0, database.GetNumberOfIdeas());
    EXPECT_EQ(nullptr, database.GetIdea("charter"));
    EXPECT_EQ(CNullIdea::GetNullIdea(), database.GetIdea("noidea"));
}
