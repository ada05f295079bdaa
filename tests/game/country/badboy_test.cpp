// Badboy, its limit and its monthly decay, the super-badboy test, and the texts of a country's standing: the
// badboy and prestige levels and the diplomatic description.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "countrylifefixture.h"
#include "engine/text/internationalizedtext.h"
#include "game/diplomacy/relation.h"
#include "game/rules/idea.h"
#include "game/war/war.h"
#include "support/fixedpoint.h"

namespace
{
using support::Thousandths;

using countrylife::Text;

// Fixture on the country life world that can start wars and add active treaties between tagged
// countries. The wars it makes are owned by m_Wars and live until TearDown.
class badboy : public countrylife::country_life
{
protected:
    // Dereferenced without a null check, so the game state must already exist through the base
    // fixture.
    static CCurrentGameState& Game() { return *CCurrentGameState::AccessInstance(); }
    static CCountryTag Tag(char const* tag) { return Country(tag).GetCountryTag(); }
    // Each tag's side is added in the order given. The war test's expected texts star the first
    // country of each side as its leader.
    CWar& War(std::vector<char const*> const& attackers, std::vector<char const*> const& defenders)
    {
        // Each war is held by a unique_ptr, so pushing later wars moves only the pointers. The
        // reference returned here stays valid for the whole test.
        m_Wars.push_back(std::make_unique<CWar>());
        CWar& war = *m_Wars.back();
        for (char const* tag : attackers)
        {
            war.AddAttacker(Tag(tag), false, false);
        }
        for (char const* tag : defenders)
        {
            war.AddDefender(Tag(tag), false, false);
        }
        return war;
    }
    template <typename TRelation>
    static TRelation* Bind(char const* first, char const* second)
    {
        // The treaty is dated today. Ownership passes to the diplomacy, and the pointer it hands
        // back is cast back to the requested type.
        auto pRelation = std::make_unique<TRelation>();
        pRelation->Init(Tag(first), Tag(second), CCurrentGameState::Today());
        return static_cast<TRelation*>(Game().AccessDiplomacy().AddOwnedActive(std::move(pRelation)));
    }
    void TearDown() override
    {
        // The wars are destroyed first, while the countries and game state they were built from
        // are still set up by the base fixture.
        m_Wars.clear();
        country_life::TearDown();
    }

    std::vector<std::unique_ptr<CWar>> m_Wars;
};
} // namespace

// Values are thousandths. For example, 3 + (-5) ends at 0 rather than -2, and 12 - 11.999 keeps
// the single thousandth.
TEST_F(badboy, BadboyNeverFallsBelowZero)
{
    struct SCase
    {
        int32_t m_nFrom;
        int32_t m_nAdd;
        int32_t m_nExpected;
    };
    SCase const cases[] = {
        {3000, -5000, 0}, {3000, 2500, 5500}, {0, -1, 0}, {41, -41, 0}, {12000, -11999, 1}, {0, 0, 0},
    };
    CCountry& country = Country("SRN");
    for (SCase const& entry : cases)
    {
        country.SetBadboy(Thousandths(entry.m_nFrom));
        country.AddBadboy(Thousandths(entry.m_nAdd));
        EXPECT_EQ(Thousandths(entry.m_nExpected), country.GetBadboy()) << entry.m_nFrom << " + " << entry.m_nAdd;
    }
    // The floor holds for the setter too: a direct -4 reads back as zero.
    country.SetBadboy(CFixedPoint(-4));
    EXPECT_EQ(CFixedPoint(), country.GetBadboy());
}

// The decay is truncated to whole thousandths, 41 a month. So 5000 goes to 4959 and 42 goes to 1,
// while 40 goes to 0 rather than -1 because the zero floor applies after the decay.
TEST_F(badboy, BadboyDecaysByAMonthsShareOfTheYearlyModifier)
{
    // base_values: badboy -0.5 a year; -0.5 / 12 = -0.041 a month.
    struct SCase
    {
        int32_t m_nFrom;
        int32_t m_nExpected;
    };
    SCase const cases[] = {
        {5000, 4959}, {30000, 29959}, {41, 0}, {40, 0}, {42, 1}, {0, 0},
    };
    CCountry& country = Country("SRN");
    // Serrane is given province 1 before any monthly update runs.
    Give(1, "SRN", "serranese", "catholic", 4);
    for (SCase const& entry : cases)
    {
        country.SetBadboy(Thousandths(entry.m_nFrom));
        country.MonthlyUpdate();
        EXPECT_EQ(Thousandths(entry.m_nExpected), country.GetBadboy()) << entry.m_nFrom;
    }
}

TEST_F(badboy, TheLimitIsTheDefinePlusTheModifier)
{
    CCountry& country = Country("SRN");
    // The limit is read from the calculated modifier. CalculateModifier must run before each
    // reading, and again after the idea is added, for the +5 to show.
    country.CalculateModifier();
    EXPECT_EQ(CFixedPoint(30), country.GetBadboyLimit());
    CIdea const* const pIdea = CIdeaDataBase::AccessInstance()->GetIdea(CString("court_of_pens"));
    ASSERT_NE(nullptr, pIdea);
    ASSERT_TRUE(country.AddIdea(pIdea, false));
    country.CalculateModifier();
    EXPECT_EQ(CFixedPoint(35), country.GetBadboyLimit());
}

// With the limit at 30, the cases show that exactly 30 is not enough and 30.001 is. A
// computer-controlled country is never a super badboy, even at 900.
TEST_F(badboy, OnlyAPlayersCountryStrictlyAboveItsLimitIsASuperBadboy)
{
    struct SCase
    {
        bool m_bHuman;
        int32_t m_nBadboy;
        bool m_bExpected;
    };
    SCase const cases[] = {
        {true, 30000, false}, {true, 30001, true}, {true, 0, false},
        {false, 30001, false}, {false, 900000, false},
    };
    CCountry& country = Country("SRN");
    country.CalculateModifier();
    for (SCase const& entry : cases)
    {
        // The controller is set anew in each case, before the badboy value that the test reads
        // back.
        Game().SetController(Tag("SRN"), entry.m_bHuman ? CONTROLLER_LOCAL_PLAYER : CONTROLLER_COMPUTER);
        country.SetBadboy(Thousandths(entry.m_nBadboy));
        EXPECT_EQ(entry.m_bExpected, country.IsSuperBadboy()) << entry.m_bHuman << " " << entry.m_nBadboy;
    }
}

// The level is the badboy value's share of a limit of 30. The steps fall at 1%, 10%, 20%, 40%,
// 60%, 80%, 100%, 120% and 140%, so 0.3 is level 1 and 42 is level 9. Above that, every value
// stays at 9.
TEST_F(badboy, TheBadboyLevelIsTheShareOfTheLimit)
{
    struct SCase
    {
        int32_t m_nBadboy; // thousandths, against a limit of 30
        int32_t m_nLevel;
    };
    SCase const cases[] = {
        {0, 0},      {299, 0},    {300, 1},    {2999, 1},   {3000, 2},   {5999, 2},   {6000, 3},
        {12000, 4},  {18000, 5},  {24000, 6},  {29999, 6},  {30000, 7},  {35999, 7},  {36000, 8},
        {41999, 8},  {42000, 9},  {900000, 9},
    };
    CCountry& country = Country("SRN");
    country.CalculateModifier();
    Country("CRV").CalculateModifier();
    // Setting Serrane as the player is what makes its texts the BADBOY set, while Corvalle,
    // another country, gets the BADBOYOTHER set.
    Game().SetPlayer(Tag("SRN"));
    for (SCase const& entry : cases)
    {
        country.SetBadboy(Thousandths(entry.m_nBadboy));
        Country("CRV").SetBadboy(Thousandths(entry.m_nBadboy));
        EXPECT_EQ(Text("BADBOY" + std::to_string(entry.m_nLevel)), country.GetBadboyDescription().GetString())
            << entry.m_nBadboy;
        EXPECT_EQ(Text("BADBOYOTHER" + std::to_string(entry.m_nLevel)),
                  Country("CRV").GetBadboyDescription().GetString())
            << entry.m_nBadboy;
    }
    // The texts as the tables hold them.
    country.SetBadboy(CFixedPoint(30));
    // Badboy 30 is exactly the limit, level 7, and here the player's own table text.
    EXPECT_EQ("We are seen as a menace to every court.", country.GetBadboyDescription().GetString());
    Country("CRV").SetBadboy(CFixedPoint());
    EXPECT_EQ("They are seen as a peaceful nation.", Country("CRV").GetBadboyDescription().GetString());
}

TEST_F(badboy, AZeroLimitGivesTheLowestLevel)
{
    // Defines are read anew so that the badboy limit comes out as zero, as the assertion below
    // confirms.
    support::CMemoryReader reader("country = { 20 30 0.1 0.2 10 0 0.1 50 25 100 0.125 100 0.03 }\n");
    CDefines::AccessInstance()->Read(*reader);
    CCountry& country = Country("SRN");
    country.CalculateModifier();
    ASSERT_EQ(CFixedPoint(), country.GetBadboyLimit());
    Game().SetPlayer(Tag("SRN"));
    country.SetBadboy(CFixedPoint(50));
    // A zero limit does not divide by zero. It yields level 0 even at badboy 50.
    EXPECT_EQ(Text("BADBOY0"), country.GetBadboyDescription().GetString());
    Game().SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    // Any badboy above a zero limit makes the local player's country a super badboy.
    EXPECT_TRUE(country.IsSuperBadboy());
}

TEST_F(badboy, ThePrestigeLevelIsStrictlyAboveItsStep)
{
    struct SCase
    {
        int32_t m_nPrestige;
        int32_t m_nLevel;
    };
    SCase const cases[] = {
        {1000, 11}, {901, 11},  {900, 10},  {701, 10},  {700, 9},   {500, 8},   {300, 7},  {101, 7},
        {100, 6},   {0, 6},     {-99, 6},   {-100, 5},  {-300, 4},  {-500, 3},  {-700, 2}, {-799, 2},
        {-800, 1},  {-850, 1},  {-1000, 1},
    };
    CCountry& country = Country("SRN");
    for (SCase const& entry : cases)
    {
        country.SetPrestige(Thousandths(entry.m_nPrestige));
        EXPECT_EQ(Text("bg_prestige_" + std::to_string(entry.m_nLevel)), country.GetPrestigeDescription().GetString())
            << entry.m_nPrestige;
    }
    country.SetPrestige(Thousandths(900));
    EXPECT_EQ("Illustrious", country.GetPrestigeDescription().GetString());
}

TEST_F(badboy, ACountryAtPeaceWithoutTiesHasNoDescription)
{
    Give(1, "SRN", "serranese", "catholic", 4);
    Give(12, "CRV", "corvallan", "catholic", 4);
    // With no war and no treaty, both the line array and the joined text are empty.
    EXPECT_TRUE(Country("SRN").GetDiplomaticDescriptionArray().empty());
    EXPECT_TRUE(Country("SRN").GetDiplomaticDescription().IsEmpty());
}

TEST_F(badboy, EachWarNamesItsOpposingSideWithTheLeadersMarked)
{
    for (auto const& [id, tag] : std::vector<std::pair<int32_t, char const*>>{
             {1, "SRN"}, {12, "CRV"}, {13, "VLS"}, {20, "HRN"}, {21, "EBH"}, {30, "KLV"}})
    {
        // Every one of the six tags gets a province.
        Give(id, tag, "serranese", "catholic", 4);
    }
    // One pair of countries fights one war at a time.
    War({"SRN"}, {"CRV", "VLS"});
    // Serrane defends here, so its line names the attackers, the opposing side.
    War({"HRN", "EBH", "KLV"}, {"SRN"});
    // Brevaine owns nothing: it is named only as an enemy.
    m_Wars.back()->AddAttacker(Tag("BRV"), false, false);
    // Even with this alliance, the expected lines hold only the two wars, and Brevaine appears
    // only among the enemies. Each war's countries are joined with commas and a final "and".
    Bind<CAlliance>("SRN", "BRV");
    std::vector<std::string> lines;
    for (CString const& line : Country("SRN").GetDiplomaticDescriptionArray())
    {
        lines.push_back(line.GetString());
    }
    std::vector<std::string> const expected = {
        "At war with Corvalle* and Vellise.",
        "At war with Harnwald*, Ebersholt, Kolvitz and Brevaine.",
    };
    EXPECT_EQ(expected, lines);
}

// The expected order is truce, alliances, overlordship, embargoes, then military access. That
// order is independent of the order in which the treaties were bound or the flags set.
TEST_F(badboy, TiesAreListedInTheirOrderWithAlternatingColours)
{
    for (auto const& [id, tag] : std::vector<std::pair<int32_t, char const*>>{
             {1, "SRN"}, {12, "CRV"}, {13, "VLS"}, {20, "HRN"}})
    {
        Give(id, tag, "serranese", "catholic", 4);
    }
    Bind<CAlliance>("SRN", "HRN");
    // Corvalle binds this alliance as first party, yet Serrane still lists it among its alliances.
    Bind<CAlliance>("CRV", "SRN");
    Bind<CVassal>("SRN", "VLS");
    CCountry& srn = Country("SRN");
    // The embargo flag sits on Serrane's relation toward Corvalle and reads "Embargoes Corvalle".
    // The access flag sits on Harnwald's relation toward Serrane and reads as Serrane giving
    // access.
    srn.GetRelation(Tag("CRV"))->SetEmbargoing(true);
    Country("HRN").GetRelation(Tag("SRN"))->SetMilitaryAccess(true);
    // The last war is set on both directions of the relation. The truce line then appears for both
    // countries.
    Country("VLS").GetRelation(Tag("SRN"))->SetLastWar(CCurrentGameState::Today());
    srn.GetRelation(Tag("VLS"))->SetLastWar(CCurrentGameState::Today());
    std::vector<std::string> lines;
    for (CString const& line : srn.GetDiplomaticDescriptionArray())
    {
        lines.push_back(line.GetString());
    }
    std::vector<std::string> const expected = {
        "In truce with Vellise.",
        "Allied with Corvalle and Harnwald.",
        "Overlord of Vellise.",
        "Embargoes Corvalle.",
        "Gives military access to Harnwald.",
    };
    EXPECT_EQ(expected, lines);
    // The joined text gives each line a colour marker, alternating and starting with the W one,
    // and ends each line with a newline.
    EXPECT_EQ("\xa7WIn truce with Vellise.\n\xa7YAllied with Corvalle and Harnwald.\n\xa7WOverlord of Vellise.\n"
              "\xa7YEmbargoes Corvalle.\n\xa7WGives military access to Harnwald.\n",
              srn.GetDiplomaticDescription().GetString());
    // The other side of the same ties.
    std::vector<std::string> vassal;
    for (CString const& line : Country("VLS").GetDiplomaticDescriptionArray())
    {
        vassal.push_back(line.GetString());
    }
    // The vassal sees the same ties from its side, again with the truce first.
    EXPECT_EQ((std::vector<std::string>{"In truce with Serrane.", "Vassal of Serrane."}), vassal);
}
