// Religions: groups and indices, conversions, flags and dates, and the state a game keeps in them.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/modifierworth.h"
#include "game/rules/religion.h"
#include "rulesfixture.h"

namespace
{
// The fixture adds nothing to the shared rules fixture.
class religions : public rulestest::rules_test
{
};

// Two groups hold six religions, which get indices 1 to 6 after the null religion at 0. rite lists
// itself and the unknown name nowhere among its conversions, root writes yes in upper case, and
// glow has a date.
char const TWO_GROUPS[] = R"(
lanterns = {
    rite = { color = { 230 210 90 } papacy = yes allowed_conversion = { ember rite glow nowhere } }
    ember = { annex = yes allowed_conversion = { rite } country = { land_morale = 0.1 } }
    glow = { date = 1517.1.1 province = { local_revolt_risk = 2 } }
}
old_ways = {
    root = { annex = no papacy = YES }
    sky = { }
    stone = { }
}
)";

// Each key is followed by a space, so an empty list gives "" and a list of one gives "rite ".
std::string NamesOf(CList<CReligion*> const& religions)
{
    std::string names;
    for (CReligion const* pReligion : religions)
    {
        names += pReligion->GetKey().GetString() + " ";
    }
    return names;
}
} // namespace

TEST_F(religions, IndicesRunOnAcrossGroupsAndEqualArrayPositions)
{
    CReligionDataBase& database = rulestest::Load<CReligionDataBase>(TWO_GROUPS);
    ASSERT_EQ(7, database.GetNumberOfReligions());
    char const* const keys[] = {"noreligion", "rite", "ember", "glow", "root", "sky", "stone"};
    // Indices run on across groups without restarting, and each equals the religion's position in
    // the database's array.
    for (int32_t index = 0; index < 7; ++index)
    {
        CReligion const* const pReligion = database.GetReligion(index);
        ASSERT_NE(nullptr, pReligion);
        EXPECT_EQ(keys[index], pReligion->GetKey().GetString());
        EXPECT_EQ(index, pReligion->GetIndex());
        EXPECT_EQ(pReligion, database.GetReligion(CString(keys[index])));
    }
    EXPECT_EQ(nullptr, database.GetReligion(7));
    EXPECT_EQ(nullptr, database.GetReligion(-1));
    ASSERT_EQ(3u, database.GetGroups().size());
    // The first group is the null group, whose index is -1. lanterns and old_ways follow at 1 and
    // 2.
    EXPECT_EQ(-1, database.GetGroups()[0]->GetIndex());
    EXPECT_EQ(2, database.GetGroup("old_ways")->GetIndex());
    EXPECT_EQ("root sky stone ", NamesOf(database.GetGroup("old_ways")->GetReligions()));
    EXPECT_EQ(database.GetGroup("old_ways"), database.GetReligion(CString("sky"))->GetGroup());
    // Group names and religion names are looked up in separate tables.
    EXPECT_EQ(nullptr, database.GetGroup("rite")) << "religions are no groups";
    EXPECT_TRUE(rulestest::Problems(m_Log).empty());
}

TEST_F(religions, TheNullReligionAndUnknownNames)
{
    CReligionDataBase& database = rulestest::Load<CReligionDataBase>(TWO_GROUPS);
    CReligion* const pNull = database.GetReligion(CString("noreligion"));
    ASSERT_EQ(CNullReligion::GetNullReligion(), pNull);
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_EQ(0, pNull->GetIndex());
    EXPECT_EQ(CNullReligionGroup::GetNullReligionGroup(), pNull->GetGroup());
    EXPECT_TRUE(pNull->GetGroup()->GetName().IsEmpty());
    EXPECT_EQ(nullptr, database.GetReligion(CString("Rite"))) << "names are case-sensitive";
    EXPECT_EQ(nullptr, database.GetReligion(CString("lanterns"))) << "groups are not in the name table";
    EXPECT_TRUE(database.GetReligion(CString("rite"))->IsValid());
}

TEST_F(religions, ConversionsLeaveOutTheReligionItselfAndUnknownNames)
{
    CReligionDataBase& database = rulestest::Load<CReligionDataBase>(TWO_GROUPS);
    // rite lists ember, rite, glow and nowhere; it keeps only ember and glow, dropping itself and
    // the unknown name.
    EXPECT_EQ("ember glow ", NamesOf(database.GetReligion(CString("rite"))->GetConversionList()));
    EXPECT_EQ("rite ", NamesOf(database.GetReligion(CString("ember"))->GetConversionList()));
    EXPECT_EQ("", NamesOf(database.GetReligion(CString("sky"))->GetConversionList()));
    EXPECT_TRUE(rulestest::Problems(m_Log).empty()) << "unknown conversion names are dropped silently";
}

TEST_F(religions, FlagsColoursAndModifiers)
{
    CReligionDataBase& database = rulestest::Load<CReligionDataBase>(TWO_GROUPS);
    CReligion const& rite = *database.GetReligion(CString("rite"));
    CReligion const& ember = *database.GetReligion(CString("ember"));
    CReligion const& root = *database.GetReligion(CString("root"));
    EXPECT_TRUE(rite.CanPlayWithPapacy());
    // annex defaults to no, so rite cannot be annexed even though it has papacy.
    EXPECT_FALSE(rite.CanBeAnnexed());
    EXPECT_TRUE(ember.CanBeAnnexed());
    EXPECT_FALSE(root.CanBeAnnexed());
    EXPECT_TRUE(root.CanPlayWithPapacy()) << "the yes keyword in any case";
    // Alpha 0xFF is followed by the red, green and blue values 230 = 0xE6, 210 = 0xD2 and 90 =
    // 0x5A from the colour block.
    EXPECT_EQ(0xFFE6D25Au, rite.GetMapColor().GetD3dColor());
    EXPECT_TRUE(root.GetMapColor().IsWhite()) << "the default colour";
    // country = { } fills the global modifier and province = { } fills the local one, so land
    // morale appears only in the global modifier.
    EXPECT_EQ(CFixedPoint(0.1), ember.GetGlobalModifier().GetValue(MODIFIER_LAND_MORALE));
    EXPECT_EQ(CFixedPoint(0), ember.GetLocalModifier().GetValue(MODIFIER_LAND_MORALE));
    EXPECT_EQ(CFixedPoint(2), database.GetReligion(CString("glow"))->GetLocalModifier().GetValue(MODIFIER_LOCAL_REVOLT_RISK));
}

TEST_F(religions, HistoricalDatesHoldReligionsBackUntilTheyCome)
{
    CReligionDataBase& database = rulestest::Load<CReligionDataBase>(TWO_GROUPS);
    CReligion& glow = *database.GetReligion(CString("glow"));
    CReligion& rite = *database.GetReligion(CString("rite"));
    // Although it is loaded, glow stays disabled until a start date reaches its date.
    EXPECT_FALSE(glow.IsEnabled()) << "a religion with a date starts disabled";
    EXPECT_TRUE(rite.IsEnabled());
    EXPECT_TRUE(rite.IsHistoricallyRestricted()) << "the default date 1.1.1 has a year above 0";
    struct SStart
    {
        char const* m_pDate;
        bool m_bGlowEnabled;
    };
    SStart const starts[] = {{"1453.5.30", false}, {"1516.12.31", false}, {"1517.1.1", true}, {"1588.9.1", true}};
    for (SStart const& start : starts)
    {
        // Dirty state is set before each reset, so every pass checks that ResetGameState clears
        // the amount, the defender and the enabled flag of every religion.
        rite.SetAmount(12);
        rite.SetDefender(CCountryTag("SRN", 2));
        database.ResetGameState();
        EXPECT_FALSE(rite.IsEnabled());
        EXPECT_EQ(0, rite.GetAmount());
        EXPECT_FALSE(rite.HasDefender());
        // This enables each religion whose date is on or before the start. 1516.12.31 leaves glow
        // off, while 1517.1.1 itself turns it on, so the bound is inclusive.
        database.EnableReligionsUpTo(CRZ5Date(CString(start.m_pDate)));
        EXPECT_TRUE(rite.IsEnabled()) << start.m_pDate;
        EXPECT_EQ(start.m_bGlowEnabled, glow.IsEnabled()) << start.m_pDate;
    }
}

TEST_F(religions, DuplicateNamesFindTheLaterReligionAndAreLogged)
{
    CReligionDataBase& database =
        rulestest::Load<CReligionDataBase>("a = { same = { papacy = yes } } b = { same = { annex = yes } }");
    // Both religions named same are kept at indices 1 and 2, and only the name table points to the
    // later one.
    ASSERT_EQ(3, database.GetNumberOfReligions());
    CReligion const* const pFound = database.GetReligion(CString("same"));
    EXPECT_EQ(database.GetReligion(2), pFound);
    EXPECT_TRUE(pFound->CanBeAnnexed());
    EXPECT_TRUE(database.GetReligion(1)->CanPlayWithPapacy());
    // The duplicate is logged exactly once.
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Duplicate name 'same'"));
}

TEST_F(religions, AnEmptyFileHoldsOnlyTheNullReligion)
{
    CReligionDataBase& database = rulestest::Load<CReligionDataBase>("");
    EXPECT_EQ(1, database.GetNumberOfReligions());
    EXPECT_EQ(1u, database.GetGroups().size());
    EXPECT_EQ(nullptr, database.GetReligion(CString("catholic")));
    // The null religion is found by its name even when the file is empty.
    EXPECT_EQ(CNullReligion::GetNullReligion(), database.GetReligion(CString("noreligion")));
}

TEST_F(religions, OneSetupLinePerGroup)
{
    rulestest::Load<CReligionDataBase>(TWO_GROUPS);
    std::vector<std::string> const lines = rulestest::SetupLines(m_Log);
    ASSERT_EQ(3u, lines.size());
    // The null group prints as #0 with tag none and an empty name, even though its GetIndex is -1.
    // Each line lists the group's religions with a trailing space.
    EXPECT_EQ("Religion Group #0 tag = none name =  ===>noreligion ", lines[0]);
    EXPECT_EQ("Religion Group #2 tag = old_ways name = old_ways ===>root sky stone ", lines[2]);
}

TEST_F(religions, TheWorthOfAReligionForACountry)
{
    CReligionDataBase& database = rulestest::Load<CReligionDataBase>(
        "faiths = { rite = { papacy = yes country = { missionaries = 0.25 } } ember = { country = { missionaries = 0.25 } } }");
    CReligion const& rite = *database.GetReligion(CString("rite"));
    CReligion const& ember = *database.GetReligion(CString("ember"));
    SModifierCountryFacts country;
    country.m_nOwnedProvinces = 6;
    country.m_nStateReligionProvinces = 3;
    // ember has the same country modifier as rite, so this single worth serves as the base for
    // both religions.
    CFixedPoint const worth = rite.GetGlobalModifier().GetQualityFor(country);
    // A zero worth would make every case without papacy expect 0 and prove nothing.
    ASSERT_NE(CFixedPoint(0), worth) << "the example needs a modifier with a worth";
    struct SCase
    {
        CReligion const* m_pReligion;
        SReligionWorthFacts m_Facts;
        CFixedPoint m_Expected;
    };
    // The cases use a province factor of 0.55 for 3 and 6, 1.05 for 6 and 6, and 0.05 for 0 and 0,
    // which is the share plus 0.05. Papacy then adds 20, and a following capital doubles the
    // total, the added 20 included.
    CFixedPoint const half(0.55);
    SCase const cases[] = {
        {&ember, {3, 6, 2, false}, worth * half},
        {&ember, {3, 6, 2, true}, worth * half * CFixedPoint(2)},
        {&rite, {3, 6, 2, false}, worth * half + CFixedPoint(20)},
        {&rite, {3, 6, 2, true}, (worth * half + CFixedPoint(20)) * CFixedPoint(2)},
        {&ember, {0, 0, 0, false}, worth * CFixedPoint(0.05)},
        {&ember, {6, 6, 0, false}, worth * CFixedPoint(1.05)},
    };
    for (SCase const& entry : cases)
    {
        EXPECT_EQ(entry.m_Expected, entry.m_pReligion->GetQualityFor(country, entry.m_Facts))
            << entry.m_pReligion->GetKey().GetString() << " " << entry.m_Facts.m_nFollowingProvinces << "/"
            << entry.m_Facts.m_nOwnedProvinces << " capital " << entry.m_Facts.m_bCapitalFollows;
    }
}
