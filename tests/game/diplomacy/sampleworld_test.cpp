// The standing of the sample world's countries in a new game and after a year of play: the Brevaine War, the
// vassal and the union show in the countries' flags and descriptions, and relations drift within their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"
#include "tests/game/world/sampleworldgame.h"

namespace
{
// The sample world's new game, as the headless game starts it.
class sample_world_standing : public worldgame::game_with_map
{
protected:
    // Each tag passed must name a country of the sample world, because the pointer from GetCountry
    // is dereferenced without a check.
    static CCountry& Country(char const* tag) { return *CCurrentGameState::AccessInstance()->GetCountry(Tag(tag)); }
};
} // namespace

TEST_F(sample_world_standing, ANewGameKnowsItsWarsAndSubjects)
{
    // Each of the four countries in the Brevaine War is checked on its own, so a failure names the
    // tag that is not at war.
    for (char const* tag : {"SRN", "SKV", "CRV", "VLS"})
    {
        EXPECT_TRUE(Country(tag).IsAtWar()) << tag << " fights the Brevaine War";
    }
    // HRN is the control case: it belongs to the same new game but takes no part in the war.
    EXPECT_FALSE(Country("HRN").IsAtWar());
    EXPECT_TRUE(Country("SRN").IsEnemy(Tag("CRV")));
    EXPECT_TRUE(Country("VLS").IsVassal());
    EXPECT_EQ(Tag("CRV"), Country("VLS").GetOverlord());
    // HLV is the junior partner of a union, so it reports SKV as its overlord even though it is no
    // vassal; SKV itself is nobody's subject.
    EXPECT_TRUE(Country("HLV").IsLesserInUnion());
    EXPECT_EQ(Tag("SKV"), Country("HLV").GetOverlord());
    EXPECT_FALSE(Country("SKV").IsSubject());
    EXPECT_TRUE(Country("CRV").IsFriend(Tag("VLS")));

    // The description lines are copied into std::string so that gtest can print the whole list on
    // failure and std::find can compare each line with a literal.
    std::vector<std::string> lines;
    for (CString const& line : Country("VLS").GetDiplomaticDescriptionArray())
    {
        lines.push_back(line.GetString());
    }
    ASSERT_FALSE(lines.empty());
    // find returns 0 only when the line starts with the phrase, so the war line must come first,
    // ahead of the vassal line.
    EXPECT_EQ(0U, lines.front().find("At war with ")) << lines.front();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Vassal of Corvalle.")) << testing::PrintToString(lines);
}

TEST_F(sample_world_standing, NeighbouringCapitalsAreAsFarApartAsTheMapSays)
{
    CCountry const& srn = Country("SRN");
    CCountry const& crv = Country("CRV");
    // A capital of 0 would leave nothing to measure from, so both capitals are required first. The
    // distance must then be positive and the same in both directions.
    ASSERT_NE(0, srn.GetCapital());
    ASSERT_NE(0, crv.GetCapital());
    CFixedPoint const distance = srn.GetDiplomaticDistance(Tag("CRV"));
    EXPECT_GT(distance, CFixedPoint());
    EXPECT_EQ(distance, crv.GetDiplomaticDistance(Tag("SRN")));
}

TEST_F(sample_world_standing, AYearOfPlayDriftsEveryRelationWithinItsBounds)
{
    // A full year runs every monthly relation update several times before the relations are
    // inspected.
    m_pHeadless->RunDays(365);
    CCurrentGameState const& game = *CCurrentGameState::AccessInstance();
    int32_t moved = 0;
    for (CCountry const* pCountry : game.GetCountries())
    {
        for (CCountry const* pOther : game.GetCountries())
        {
            // Pairs of a country with itself, and tags whose ID is zero or negative, are skipped;
            // only real country pairs must hold a relation on both sides.
            if (pCountry == pOther || pOther->GetCountryTag().GetID() <= 0 || pCountry->GetCountryTag().GetID() <= 0)
            {
                continue;
            }
            CDiplomacyStatus const* const pStatus = pCountry->FindRelation(pOther->GetCountryTag());
            CDiplomacyStatus const* const pTheirs = pOther->FindRelation(pCountry->GetCountryTag());
            ASSERT_NE(nullptr, pStatus);
            ASSERT_NE(nullptr, pTheirs);
            // Each pair shares one value, so the status held by either side must read the same.
            EXPECT_EQ(pStatus->GetValue(), pTheirs->GetValue()) << "one value on both sides";
            EXPECT_LE(pStatus->GetValue(), CFixedPoint(200));
            EXPECT_GE(pStatus->GetValue(), CFixedPoint(-200));
            // Each unordered pair is visited twice, once from each side, so a single drifting pair
            // adds 2 to this count.
            moved += pStatus->GetValue() != CFixedPoint() ? 1 : 0;
        }
        // Badboy may rise during the year but must never fall below zero for any country.
        EXPECT_GE(pCountry->GetBadboy(), CFixedPoint()) << pCountry->GetCountryTag().GetTag();
    }
    EXPECT_GT(moved, 0);
    // At war a pair drifts apart.
    EXPECT_LT(Country("SRN").GetRelation(Tag("CRV"))->GetValue(), CFixedPoint());
}
