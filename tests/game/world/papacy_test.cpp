// The papacy: where cardinals are born, how the curia votes, deaths and successors, bribes, and the save block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/system/system.h"
#include "game/country/countrylifefixture.h"
#include "game/rules/government.h"
#include "game/rules/modifier.h"
#include "game/rules/staticmodifier.h"
#include "game/world/gamelog.h"
#include "game/world/papacy.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "sampleworldgame.h"
#include "support/fixedpoint.h"
#include "support/synchronisedseed.h"

namespace
{
using support::Thousandths;

// Serrane and Corvalle of the papal faith, Qeshar of another; the provinces
// are given by each test.
class papacy_world : public countrylife::country_life
{
protected:
    void SetUp() override
    {
        country_life::SetUp();
        // Seeds to 0. The tests count draws from their last seeding, which is why small exact
        // counts such as 1, 2 or 5 can be expected.
        Seed(0);
        Faith("SRN", "serranese", "catholic", "crown_monarchy");
        Faith("CRV", "corvallan", "catholic", "crown_monarchy");
        Faith("QSH", "qeshi", "halcyrine", "crown_monarchy");
    }
    void TearDown() override
    {
        // The papacy is cleared before the base teardown, so no cardinal from this test remains in
        // the shared game state.
        Papacy().Clear();
        country_life::TearDown();
    }

    static CPapacy& Papacy() { return CCurrentGameState::AccessInstance()->AccessPapacy(); }
    static CCountryTag Tag(char const* text) { return Country(text).GetCountryTag(); }
    static void Seed(int32_t seed)
    {
        support::SeedSynchronised(seed);
    }
    static void Faith(char const* tag, char const* culture, char const* religion, char const* government)
    {
        CCountry& country = Country(tag);
        country.SetPrimaryCulture(Culture(culture), false);
        country.SetReligion(Religion(religion), false);
        country.SetGovernment(CGovernmentDataBase::AccessInstance()->GetGovernment(CString(government)), false);
    }
    static void Diplomacy(std::string const& values)
    {
        // The values are positional. The tests use the fourth to sixth as the bribe base, the home
        // owner's discount and the charge per change of hands, and the seventh as the cardinal
        // death odds.
        support::CMemoryReader reader("diplomacy = { " + values + " }\n");
        CDefines::AccessInstance()->Read(*reader);
    }
    static CFixedPoint Missionaries(char const* tag)
    {
        return Country(tag).GetGlobalModifier().GetValue(MODIFIER_MISSIONARIES);
    }
    static CFixedPoint MissionaryCost(char const* tag)
    {
        CModifierDefinition const* const pKind = CModifier::FindDefinition(CString("missionary_cost"));
        // Without a missionary_cost definition the cost reads as zero.
        return pKind != nullptr ? Country(tag).GetGlobalModifier().GetValue(pKind->GetIndex()) : CFixedPoint();
    }
    // The papal provinces of the weighted tests: Serrane's capital (tax 12),
    // a Qeshari-owned papal province (tax 6), a Corvallan province of another
    // faith, an unowned papal province and Corvalle's papal capital (tax 9).
    static void GiveWeightedProvinces()
    {
        Give(1, "SRN", "serranese", "catholic", 12);
        Give(2, "QSH", "qeshi", "catholic", 6);
        Give(3, "CRV", "corvallan", "embrite", 5);
        Province(4).SetReligion(Religion("catholic"), false);
        Give(5, "CRV", "corvallan", "catholic", 9);
        ASSERT_TRUE(Country("SRN").SetCapital(1, false));
        ASSERT_TRUE(Country("QSH").SetCapital(2, false));
        ASSERT_TRUE(Country("CRV").SetCapital(5, false));
        for (char const* tag : {"SRN", "CRV", "QSH"})
        {
            // Modifiers are recomputed after the capitals are set, so Missionaries reads the
            // values these provinces give.
            Country(tag).CalculateModifier();
        }
    }
    // A cardinal of the controller, at home in the province.
    static CCardinal* Cardinal(char const* controller, int32_t home)
    {
        // Allocated with new. The caller owns the cardinal until AddCardinal takes it, or holds it
        // in a unique_ptr.
        auto* const pCardinal = new CCardinal();
        pCardinal->SetHome(&Province(home));
        pCardinal->SetName(CString(controller));
        pCardinal->SetHistoricalID();
        // A first controller does not count as a change of hands, so a new cardinal starts at zero
        // changes.
        pCardinal->SetNewController(Tag(controller));
        return pCardinal;
    }
    // Badboy as a save gives it.
    static void Badboy(char const* tag, std::string const& value)
    {
        support::CMemoryReader reader("badboy = " + value + "\n");
        // Reads the statement first, so ReadMember sees the value the way a save would present it.
        reader->ReadSimpleStatement();
        Country(tag).ReadMember(*reader, KEYWORD_BADBOY);
    }
    static std::vector<CCardinal*> College()
    {
        std::vector<CCardinal*> college;
        for (CCardinal* pCardinal : Papacy().GetCardinals())
        {
            college.push_back(pCardinal);
        }
        return college;
    }
};

TEST_F(papacy_world, a_new_cardinal_is_drawn_from_provinces_weighed_by_tax_and_missionaries)
{
    GiveWeightedProvinces();
    ASSERT_GT(Missionaries("SRN"), CFixedPoint());
    // The list as the owners' faiths and missionaries make it, in province order.
    std::vector<int32_t> entries;
    // Serrane's capital holds 1 + trunc(tax × missionaries) entries. With missionaries of 0.5 that
    // is 1 + trunc(6) = 7 entries of province 1. Qeshar's province holds one entry; provinces 3
    // and 4 hold none.
    int32_t const serrane = 1 + (CFixedPoint(12) * Missionaries("SRN")).GetTruncated();
    int32_t const corvalle = 1 + (CFixedPoint(9) * Missionaries("CRV")).GetTruncated();
    entries.insert(entries.end(), static_cast<size_t>(serrane), 1);
    entries.push_back(2);
    entries.insert(entries.end(), static_cast<size_t>(corvalle), 5);
    // More than one entry, so the weighting actually shifts the draw toward Serrane.
    ASSERT_GT(serrane, 1);

    std::vector<int32_t> homesSeen;
    for (int32_t seed = 0; seed < 24; ++seed)
    {
        Papacy().Clear();
        Seed(seed * 7919);
        // Built from the generator's state before the draw, so it yields the same two draws
        // MakeNewCardinal is about to make.
        worldgame::CHandRandom draws(CRandom::GetState());
        int32_t const index = CCardinal::GetHistoricalCardinalIndex();
        ASSERT_TRUE(Papacy().MakeNewCardinal());

        // The home is the first draw modulo the list size. For example, entries [1,1,1,1,2,5,5,5]
        // with a draw of 13 give 13 mod 8 = 5, so province 5.
        int32_t const home = entries[static_cast<size_t>(draws.Next()) % entries.size()];
        CCardinal const* const pCardinal = *Papacy().GetCardinals().GetTail();
        ASSERT_EQ(pCardinal->GetHome(), &Province(home)) << seed;
        homesSeen.push_back(home);
        // The owner of the papal faith controls him; another faith's province gives him to the See.
        EXPECT_EQ(pCardinal->GetController(), Tag(home == 2 ? "PAP" : home == 1 ? "SRN" : "CRV"));
        EXPECT_EQ(pCardinal->GetChanges(), 0);
        // Names come from the home owner's list, even when the cardinal goes to the See. The
        // second draw modulo the name count picks one.
        CArray<CString> const& names = Country(home == 2 ? "QSH" : home == 1 ? "SRN" : "CRV").GetLeaderNames();
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(std::string(pCardinal->GetName().GetCharPtr()),
                  std::string(names[static_cast<size_t>(draws.Next()) % names.size()].GetCharPtr()));
        // Exactly two draws: one for the home, one for the name.
        EXPECT_EQ(CSystem::_nRandomCount, 2);
        EXPECT_EQ(pCardinal->GetID().GetType(), CCardinal::IDENTITY_TYPE);
        // The identity takes the index read before the call, and the index then moves on by one.
        EXPECT_EQ(pCardinal->GetID().GetID(), static_cast<uint32_t>(index));
        EXPECT_EQ(CCardinal::GetHistoricalCardinalIndex(), index + 1);
    }
    // Over these seeds all three homes were drawn.
    for (int32_t const home : {1, 2, 5})
    {
        EXPECT_NE(std::find(homesSeen.begin(), homesSeen.end(), home), homesSeen.end()) << home;
    }
}

TEST_F(papacy_world, an_owner_without_leader_names_gives_the_cardinal_its_tag)
{
    Give(9, "YSK", "yaskuri", "catholic", 1);
    Faith("YSK", "yaskuri", "catholic", "tribal_chiefdom");
    ASSERT_TRUE(Country("YSK").SetCapital(9, false));
    // The sample world gives YSK leader names: this country has none.
    Country("YSK").AccessLeaderNames().clear();
    ASSERT_TRUE(Papacy().MakeNewCardinal());
    EXPECT_EQ(std::string((*Papacy().GetCardinals().GetTail())->GetName().GetCharPtr()), "YSK");
    // Only one draw, for the home. With no names to choose from, no second draw is made.
    EXPECT_EQ(CSystem::_nRandomCount, 1);
}

TEST_F(papacy_world, a_world_without_papal_provinces_seats_nobody_and_draws_nothing)
{
    Give(1, "QSH", "qeshi", "halcyrine", 5);
    Give(2, "SRN", "serranese", "embrite", 5);
    EXPECT_FALSE(Papacy().MakeNewCardinal());
    for (int32_t day = 0; day < 5; ++day)
    {
        Papacy().DailyUpdate();
    }
    EXPECT_TRUE(Papacy().GetCardinals().IsEmpty());
    // No cardinals, so no country controls the curia: the tag id stays 0.
    EXPECT_EQ(Papacy().GetCuriaController().GetID(), 0);
    // Even five daily updates draw nothing when there is no papal province.
    EXPECT_EQ(CSystem::_nRandomCount, 0);
}

TEST_F(papacy_world, a_new_game_seats_seven_cardinals_and_the_curia_follows_the_most)
{
    GiveWeightedProvinces();
    Papacy().DailyUpdate();
    // One daily update fills the empty college to COLLEGE_SIZE.
    ASSERT_EQ(Papacy().GetCardinals().GetCount(), CPapacy::COLLEGE_SIZE);
    int32_t counts[3] = {0, 0, 0};
    for (CCardinal const* pCardinal : Papacy().GetCardinals())
    {
        counts[0] += pCardinal->GetController() == Tag("SRN") ? 1 : 0;
        counts[1] += pCardinal->GetController() == Tag("CRV") ? 1 : 0;
        counts[2] += pCardinal->GetController() == Tag("PAP") ? 1 : 0;
    }
    // Every cardinal belongs to one of these three, since only provinces 1, 2 and 5 can seat one.
    EXPECT_EQ(counts[0] + counts[1] + counts[2], CPapacy::COLLEGE_SIZE);
    // The controller holds strictly more than each other, or as many as a later index.
    char const* const tags[3] = {"SRN", "CRV", "PAP"};
    CCountryTag const controller = Papacy().GetCuriaController();
    ASSERT_TRUE(controller.IsValid());
    for (int32_t i = 0; i < 3; ++i)
    {
        if (Tag(tags[i]) == controller)
        {
            for (int32_t j = 0; j < 3; ++j)
            {
                // A tie is allowed only if the controller's tag id is not above the other's.
                EXPECT_TRUE(counts[i] > counts[j] || (counts[i] == counts[j] && Tag(tags[i]).GetID() <= Tag(tags[j]).GetID()))
                    << tags[i] << " against " << tags[j];
            }
        }
    }
}

TEST_F(papacy_world, the_curia_goes_to_the_most_cardinals_and_its_controller_keeps_a_tie)
{
    Give(1, "SRN", "serranese", "catholic", 3);
    // The tag order is pinned, so "lower index" in the cases below always means SRN before CRV
    // before HRN.
    ASSERT_LT(Tag("SRN").GetID(), Tag("CRV").GetID());
    ASSERT_LT(Tag("CRV").GetID(), Tag("HRN").GetID());
    struct SCase
    {
        char const* m_pBefore; // the curia's controller before the vote
        std::vector<char const*> m_College;
        char const* m_pExpected;
    };
    std::vector<SCase> const cases = {
        {"---", {}, "---"},
        {"HRN", {}, "HRN"},
        {"---", {"CRV", "CRV", "SRN", "SRN"}, "SRN"}, // a tie, neither controls: the lower index
        {"HRN", {"CRV", "CRV", "SRN", "SRN"}, "SRN"},
        {"CRV", {"SRN", "SRN", "CRV", "CRV"}, "CRV"}, // a tie: the controller keeps the curia
        {"CRV", {"SRN", "SRN", "SRN", "CRV", "CRV"}, "SRN"},
        {"HRN", {"HRN", "CRV"}, "HRN"},
        {"SRN", {"HRN", "CRV", "CRV"}, "CRV"},
    };
    for (SCase const& test : cases)
    {
        Papacy().Clear();
        // The earlier controller comes in through a read papacy block. "---" stands for none, as
        // the next assertion confirms.
        support::CMemoryReader reader(std::string("papacy = { controller = \"") + test.m_pBefore + "\" }\n");
        reader->ReadSimpleStatement();
        Papacy().Read(*reader);
        ASSERT_TRUE(reader->IsOk());
        ASSERT_EQ(std::string(Papacy().GetCuriaController().GetTag()), test.m_pBefore);
        for (char const* controller : test.m_College)
        {
            // Every cardinal lives in province 1. Only the controllers count in the vote.
            Papacy().AddCardinal(Cardinal(controller, 1));
        }
        // GetHighestAmount only computes the winner. DetermineController then sets it.
        EXPECT_EQ(std::string(Papacy().GetHighestAmount().GetTag()), test.m_pExpected) << test.m_pBefore;
        Papacy().DetermineController();
        EXPECT_EQ(std::string(Papacy().GetCuriaController().GetTag()), test.m_pExpected);
    }
}

TEST_F(papacy_world, the_curia_controller_carries_its_modifier_and_loses_it_with_the_curia)
{
    GiveWeightedProvinces();
    CStaticModifier const* const pCuria = CStaticModifierDataBase::AccessInstance()->GetFixed(STATIC_CURIA_CONTROLLER);
    ASSERT_NE(pCuria, nullptr);
    // The bonus is nonzero, so gaining or losing the curia shows up in the diplomats value.
    CFixedPoint const bonus = pCuria->GetValue(MODIFIER_DIPLOMATS);
    ASSERT_NE(bonus, CFixedPoint());
    CFixedPoint const serrane = Country("SRN").GetGlobalModifier().GetValue(MODIFIER_DIPLOMATS);
    CFixedPoint const corvalle = Country("CRV").GetGlobalModifier().GetValue(MODIFIER_DIPLOMATS);

    Papacy().AddCardinal(Cardinal("SRN", 1));
    Papacy().DetermineController();
    ASSERT_EQ(Papacy().GetCuriaController(), Tag("SRN"));
    EXPECT_EQ(Country("SRN").GetGlobalModifier().GetValue(MODIFIER_DIPLOMATS), serrane + bonus);

    Papacy().AddCardinal(Cardinal("CRV", 5));
    Papacy().AddCardinal(Cardinal("CRV", 5));
    Papacy().DetermineController();
    ASSERT_EQ(Papacy().GetCuriaController(), Tag("CRV"));
    // When the curia moves, the bonus leaves SRN and goes to CRV.
    EXPECT_EQ(Country("SRN").GetGlobalModifier().GetValue(MODIFIER_DIPLOMATS), serrane);
    EXPECT_EQ(Country("CRV").GetGlobalModifier().GetValue(MODIFIER_DIPLOMATS), corvalle + bonus);
}

TEST_F(papacy_world, a_cardinal_drawn_to_die_is_replaced_and_his_successor_is_walked_the_same_day)
{
    GiveWeightedProvinces();
    Papacy().AddCardinal(Cardinal("SRN", 1));
    Papacy().AddCardinal(Cardinal("CRV", 5));
    Papacy().DetermineController();
    std::vector<CCardinal*> const before = College();
    // A seed whose first draw kills at odds of 3000 and whose later draws do not.
    int32_t seed = 0;
    // Searches for a seed whose first draw, taken mod 3000, is at most 1, the condition this test
    // treats as death. The two draws for the survivor and the successor must then stay above 1.
    for (;; ++seed)
    {
        Seed(seed);
        worldgame::CHandRandom draws(CRandom::GetState());
        if (draws.Next() % 3000 > 1)
        {
            continue;
        }
        draws.Next(); // the successor's home
        draws.Next(); // his name
        if (draws.Next() % 3000 > 1 && draws.Next() % 3000 > 1)
        {
            break;
        }
    }
    // Read before the update. The successor should take exactly this identity.
    int32_t const index = CCardinal::GetHistoricalCardinalIndex();
    Papacy().DailyUpdate();
    // The first died; the second and the successor each drew once for their lives.
    EXPECT_EQ(CSystem::_nRandomCount, 5);
    std::vector<CCardinal*> const after = College();
    ASSERT_EQ(after.size(), 2u);
    // The survivor moves to the front, and the successor is appended behind him.
    EXPECT_EQ(after[0], before[1]);
    EXPECT_EQ(after[1]->GetID().GetID(), static_cast<uint32_t>(index));
    EXPECT_NE(after[1]->GetHome(), nullptr);
}

TEST_F(papacy_world, without_a_province_for_a_successor_nobody_dies)
{
    Give(1, "SRN", "serranese", "catholic", 3);
    Papacy().AddCardinal(Cardinal("SRN", 1));
    Papacy().AddCardinal(Cardinal("CRV", 1));
    Papacy().DetermineController();
    // Now no province qualifies: the papal faith has left the province.
    Province(1).SetReligion(Religion("embrite"), false);
    // At odds of 3 two draws in three would kill.
    Diplomacy("600 0.01 0.01 50 10 5 3");
    // 60 draws is 2 cardinals × 30 days. Each cardinal still draws for his life every day, but
    // with no home for a successor nobody leaves the college.
    std::vector<CCardinal*> const before = College();
    for (int32_t day = 0; day < 30; ++day)
    {
        Papacy().DailyUpdate();
    }
    EXPECT_EQ(College(), before);
    EXPECT_EQ(CSystem::_nRandomCount, 60);
}

TEST_F(papacy_world, death_odds_below_three_fall_back_to_the_default_with_a_log_line)
{
    struct SCase
    {
        char const* m_pOdds;
        int32_t m_nExpected;
        bool m_bLogged;
    };
    SCase const cases[] = {
        {"0", 3000, true}, {"0.5", 3000, true}, {"1", 3000, true}, {"2.9", 3000, true},
        {"-40", 3000, true}, {"3", 3, false},   {"3000", 3000, false}, {"45.8", 45, false},
    };
    for (SCase const& test : cases)
    {
        support::CLogRecorder log;
        // A fresh CPapacy for each case, so the log-once state starts anew.
        CPapacy papacy;
        Diplomacy(std::string("600 0.01 0.01 50 10 5 ") + test.m_pOdds);
        EXPECT_EQ(papacy.GetDeathOdds(), test.m_nExpected) << test.m_pOdds;
        EXPECT_EQ(papacy.GetDeathOdds(), test.m_nExpected) << test.m_pOdds;
        // The logged number is the truncated define. For example, "2.9" is logged as 2 and "-40"
        // as -40.
        int32_t const odds = CDefines::AccessInstance()->GetValue(CDefines::CARDINAL_DEATH_ODDS).GetTruncated();
        std::string const line = "CARDINAL_DEATH_ODDS of " + std::to_string(odds) +
                                 " is below 3: the cardinals die by odds of 3000 instead";
        // Told once, however often the odds are asked for.
        EXPECT_EQ(log.Count(GameError.GetKey(), line), test.m_bLogged ? 1 : 0) << test.m_pOdds;
    }
}

TEST_F(papacy_world, a_day_at_odds_that_would_always_kill_still_ends)
{
    GiveWeightedProvinces();
    Papacy().DailyUpdate();
    ASSERT_EQ(Papacy().GetCardinals().GetCount(), CPapacy::COLLEGE_SIZE);
    // Odds of 1 and 2 fall back to 3000, so the day ends with the college still at full size.
    for (char const* odds : {"1", "2"})
    {
        support::CLogRecorder log;
        Diplomacy(std::string("600 0.01 0.01 50 10 5 ") + odds);
        Papacy().DailyUpdate();
        EXPECT_EQ(Papacy().GetCardinals().GetCount(), CPapacy::COLLEGE_SIZE);
    }
}

TEST_F(papacy_world, a_change_of_hands_counts_only_away_from_a_real_country)
{
    CCardinal cardinal;
    cardinal.SetNewController(Tag("SRN"));
    EXPECT_EQ(cardinal.GetChanges(), 0);
    cardinal.SetNewController(Tag("CRV"));
    EXPECT_EQ(cardinal.GetChanges(), 1);
    // A holder set directly to an unreal tag. Leaving it does not count, as the next assertion
    // shows.
    cardinal.SetController(CCountryTag("XXX", 4));
    cardinal.SetNewController(Tag("SRN"));
    EXPECT_EQ(cardinal.GetChanges(), 1);
    // Moving away from SRN, a real country, counts again, whatever the new holder is.
    cardinal.SetNewController(Tag("PAP"));
    EXPECT_EQ(cardinal.GetChanges(), 2);
}

TEST_F(papacy_world, the_bribe_price_follows_home_changes_and_the_holders_faith)
{
    GiveWeightedProvinces();
    for (char const* tag : {"SRN", "CRV", "QSH"})
    {
        // No missionary cost on any country, so only the diplomacy defines shape the prices.
        ASSERT_EQ(MissionaryCost(tag), CFixedPoint()) << tag;
    }
    // Diplomacy defines: base 50, 10 off for the home's owner, 5 per change of hands.
    Diplomacy("600 0.01 0.01 50 10 5 3000");
    struct SCase
    {
        char const* m_pBriber;
        char const* m_pHolder;
        int32_t m_nChanges;
        int32_t m_nThousandths;
    };
    SCase const cases[] = {
        {"SRN", "CRV", 0, 40000},      // owner of the home: 50 - 10
        {"CRV", "SRN", 0, 50000},
        {"CRV", "SRN", 3, 65000},      // 50 + 3 * 5
        {"SRN", "CRV", 1, 45000},      // 50 - 10 + 5
        {"SRN", "QSH", 1, 1800},       // (50 - 10 + 5) / 25: a holder outside the papacy
        {"CRV", "QSH", 0, 2000},       // 50 / 25
    };
    for (SCase const& test : cases)
    {
        // The home is province 1, Serrane's. So SRN is the home's owner and gets the discount.
        std::unique_ptr<CCardinal> pCardinal(Cardinal("SRN", 1));
        pCardinal->SetController(Tag("PAP"));
        for (int32_t change = 0; change < test.m_nChanges; ++change)
        {
            // Moving from PAP to PAP counts as a change each time, since PAP is a real country
            // here. The final SetController does not count.
            pCardinal->SetNewController(Tag("PAP"));
        }
        pCardinal->SetController(Tag(test.m_pHolder));
        ASSERT_EQ(pCardinal->GetChanges(), test.m_nChanges);
        // The price is in thousandths, so 40000 is 40.
        EXPECT_EQ(pCardinal->GetBribePrice(Tag(test.m_pBriber)), Thousandths(test.m_nThousandths))
            << test.m_pBriber << " from " << test.m_pHolder << " after " << test.m_nChanges;
    }
}

TEST_F(papacy_world, the_bribe_chance_sums_standing_culture_and_faith_within_one_to_ninety_five)
{
    GiveWeightedProvinces();
    Give(6, "SRN", "corvallan", "catholic", 2);
    Give(7, "SRN", "qeshi", "catholic", 2);
    for (char const* tag : {"SRN", "CRV", "QSH"})
    {
        Country(tag).CalculateModifier();
    }
    // The base for a papal briber is trunc(5 × missionaries) + 20. With missionaries of 0.5 that
    // is 2 + 20 = 22.
    int32_t const srn = (CFixedPoint(5) * Missionaries("SRN")).GetTruncated() + 20;
    int32_t const crv = (CFixedPoint(5) * Missionaries("CRV")).GetTruncated() + 20;
    struct SCase
    {
        char const* m_pBriber;
        char const* m_pHolder;
        int32_t m_nHome;
        int32_t m_nBriberBadboy;
        int32_t m_nHolderBadboy;
        int32_t m_nBriberPrestigeThousandths;
        int32_t m_nChanges;
        int32_t m_nExpected;
    };
    SCase const cases[] = {
        // Home 1 is serranese and Serrane's own: +10 culture, +20 owner.
        {"SRN", "CRV", 1, 0, 0, 0, 0, srn + 10 + 20},
        // Corvalle shares Serrane's culture group: +5; badboys: -3 own, +7 the holder's.
        {"CRV", "SRN", 1, 3, 7, 0, 0, crv + 5 - 3 + 7},
        // Prestige 0.45 gives 4; two changes of hands take 2.
        {"CRV", "SRN", 1, 0, 0, 450, 2, crv + 5 + 4 - 2},
        // Home 7 is qeshi: no culture bonus; Serrane owns it: +20.
        {"SRN", "CRV", 7, 0, 0, 0, 0, srn + 20},
        // Qeshar, heavy with badboy, gets nothing, but never less than 1.
        {"QSH", "SRN", 7, 60, 0, 0, 0, 1},
        // A holder outside the papacy: +99, and never more than 95.
        {"CRV", "QSH", 2, 0, 0, 0, 0, 95},
    };
    for (SCase const& test : cases)
    {
        // Badboy is set the way a save carries it, through ReadMember.
        Badboy(test.m_pBriber, std::to_string(test.m_nBriberBadboy));
        Badboy(test.m_pHolder, std::to_string(test.m_nHolderBadboy));
        Country(test.m_pBriber).SetPrestige(Thousandths(test.m_nBriberPrestigeThousandths));
        std::unique_ptr<CCardinal> pCardinal(Cardinal("SRN", test.m_nHome));
        pCardinal->SetController(Tag("PAP"));
        for (int32_t change = 0; change < test.m_nChanges; ++change)
        {
            pCardinal->SetNewController(Tag("PAP"));
        }
        pCardinal->SetController(Tag(test.m_pHolder));
        EXPECT_EQ(pCardinal->GetBribeChance(Tag(test.m_pBriber)), test.m_nExpected)
            << test.m_pBriber << " from " << test.m_pHolder << " at " << test.m_nHome;
        // Badboy and prestige are reset after each case, so one case does not leak into the next.
        Badboy(test.m_pBriber, "0");
        Badboy(test.m_pHolder, "0");
        Country(test.m_pBriber).SetPrestige(CFixedPoint());
    }
}

TEST_F(papacy_world, only_another_country_with_the_price_in_its_treasury_can_bribe)
{
    GiveWeightedProvinces();
    std::unique_ptr<CCardinal> pCardinal(Cardinal("CRV", 5));
    CFixedPoint const price = pCardinal->GetBribePrice(Tag("SRN"));
    // The treasury is set one thousandth below the price.
    Country("SRN").ChangeTreasury(price - Country("SRN").GetTreasury() - Thousandths(1));
    EXPECT_FALSE(pCardinal->CanBeBribedBy(Tag("SRN")));
    Country("SRN").ChangeTreasury(Thousandths(1));
    // Exactly the price is enough: the check accepts equality.
    EXPECT_TRUE(pCardinal->CanBeBribedBy(Tag("SRN")));
    Country("CRV").ChangeTreasury(CFixedPoint(1000));
    // CRV already holds this cardinal, so no treasury lets it bribe him.
    EXPECT_FALSE(pCardinal->CanBeBribedBy(Tag("CRV")));
}

TEST_F(papacy_world, the_papacy_block_reads_back_byte_for_byte_in_both_forms)
{
    GiveWeightedProvinces();
    Papacy().DailyUpdate();
    (*Papacy().GetCardinals().GetHead())->SetNewController(Tag("QSH"));
    for (bool const binary : {false, true})
    {
        // The same round trip is run in text form and in binary form.
        support::COutput output(binary);
        output->Write(KEYWORD_PAPACY, Papacy());
        std::string const bytes = output.Bytes();
        std::vector<CCardinal*> const college = College();
        CCountryTag const controller = Papacy().GetCuriaController();
        // The identities are free again once the college is gone.
        Papacy().Clear();
        support::CMemoryReader reader(bytes, binary);
        reader->ReadSimpleStatement();
        Papacy().Read(*reader);
        EXPECT_TRUE(reader->IsOk());
        EXPECT_EQ(Papacy().GetCuriaController(), controller);
        ASSERT_EQ(Papacy().GetCardinals().GetCount(), static_cast<int32_t>(college.size()));
        // The change of hands made before saving must survive the round trip.
        EXPECT_EQ((*Papacy().GetCardinals().GetHead())->GetChanges(), 1);
        support::COutput again(binary);
        again->Write(KEYWORD_PAPACY, Papacy());
        // Writing again must give exactly the bytes that were read.
        EXPECT_EQ(again.Bytes(), bytes) << binary;
    }
}

TEST_F(papacy_world, a_damaged_papacy_block_is_read_without_harm)
{
    GiveWeightedProvinces();
    Papacy().DailyUpdate();
    support::COutput output(false);
    output->Write(KEYWORD_PAPACY, Papacy());
    std::string const bytes = output.Bytes();
    Papacy().Clear();
    std::vector<std::string> inputs;
    // Every third prefix of a good block, starting with the empty string, so the cuts land at many
    // different points.
    for (size_t length = 0; length < bytes.size(); length += 3)
    {
        inputs.push_back(bytes.substr(0, length));
    }
    // Unknown tags and a location past the map.
    inputs.push_back("papacy = { controller = \"ZZZ\" cardinal = { location = 9999 controller = \"QQQ\" } }\n");
    // A block where a tag is expected, a number where a block is expected, a negative badboy and a
    // negative location.
    inputs.push_back("papacy = { controller = { } cardinal = 7 cardinal = { badboy = -4 location = -1 } }\n");
    // An identity of another type and an empty name block.
    inputs.push_back("papacy = { cardinal = { id = { type = 37 id = 5 } name = { } } }\n");
    for (std::string const& input : inputs)
    {
        support::CLogRecorder log;
        CPapacy papacy;
        support::CMemoryReader reader(input);
        reader->ReadSimpleStatement();
        papacy.Read(*reader);
        for (CCardinal const* pCardinal : papacy.GetCardinals())
        {
            EXPECT_GE(pCardinal->GetChanges(), 0);
            // Whatever is read, the identity is either null or of the cardinal type.
            EXPECT_TRUE(pCardinal->GetID().IsNull() || pCardinal->GetID().GetType() == CCardinal::IDENTITY_TYPE);
            int32_t const id = pCardinal->GetController().GetID();
            // Controllers are kept within the country database, whatever tag the input names.
            EXPECT_TRUE(id >= 0 && id < CCountryDataBase::AccessInstance()->GetCount());
        }
        // What was read still votes and prices without harm.
        papacy.GetHighestAmount();
        for (CCardinal const* pCardinal : papacy.GetCardinals())
        {
            pCardinal->GetBribePrice(Tag("SRN"));
            pCardinal->GetBribeChance(Tag("SRN"));
        }
        // Cleared at the end of each input, so every input starts with an empty papacy.
        papacy.Clear();
    }
}
// The sample world's new game, as the headless game starts it.
class papacy_on_the_sample_world : public worldgame::game_with_map
{
};

TEST_F(papacy_on_the_sample_world, a_new_game_seats_seven_cardinals_of_the_papal_faith_under_a_curia_controller)
{
    CPapacy& papacy = m_pGame->AccessPapacy();
    ASSERT_EQ(papacy.GetCardinals().GetCount(), CPapacy::COLLEGE_SIZE);
    for (CCardinal const* pCardinal : papacy.GetCardinals())
    {
        CProvince const* const pHome = pCardinal->GetHome();
        ASSERT_NE(pHome, nullptr);
        ASSERT_NE(pHome->GetReligion(), nullptr);
        // Each cardinal's home follows the papal faith, whoever owns it.
        EXPECT_TRUE(pHome->GetReligion()->CanPlayWithPapacy());
        CCountry const* const pOwner = m_pGame->GetCountry(pHome->GetOwner());
        bool const papal = pOwner->GetReligion() != nullptr && pOwner->GetReligion()->CanPlayWithPapacy();
        // The owner controls the cardinal only if the owner is of a papal faith. Otherwise he goes
        // to PAP.
        EXPECT_EQ(pCardinal->GetController(), papal ? pHome->GetOwner() : Tag("PAP"));
        EXPECT_EQ(pCardinal->GetID().GetType(), CCardinal::IDENTITY_TYPE);
    }
    CCountryTag const controller = papacy.GetCuriaController();
    ASSERT_TRUE(controller.IsValid());
    // The seated controller agrees with a fresh count of the vote.
    EXPECT_EQ(papacy.GetHighestAmount(), controller);
    CStaticModifier const* const pCuria = CStaticModifierDataBase::AccessInstance()->GetFixed(STATIC_CURIA_CONTROLLER);
    ASSERT_NE(pCuria, nullptr);
    CModifier const& modifier = Country(controller.GetTag())->GetGlobalModifier();
    bool found = false;
    // Looks through the controller's added modifiers for the curia modifier itself, not just its
    // effect.
    for (CModifier const* pAdded : modifier.GetAdded())
    {
        found = found || pAdded == pCuria;
    }
    EXPECT_TRUE(found) << controller.GetTag();
}

TEST_F(papacy_on_the_sample_world, the_college_keeps_its_size_through_years_of_deaths)
{
    std::vector<uint32_t> first;
    for (CCardinal const* pCardinal : m_pGame->AccessPapacy().GetCardinals())
    {
        first.push_back(pCardinal->GetID().GetID());
    }
    // Three years of daily updates, with deaths and successors along the way.
    m_pHeadless->RunDays(3 * 365);
    CPapacy& papacy = m_pGame->AccessPapacy();
    EXPECT_EQ(papacy.GetCardinals().GetCount(), CPapacy::COLLEGE_SIZE);
    EXPECT_TRUE(papacy.GetCuriaController().IsValid());
    EXPECT_EQ(papacy.GetHighestAmount(), papacy.GetCuriaController());
    // In three years at odds of 3000 a college of seven loses about five.
    int32_t replaced = 0;
    for (CCardinal const* pCardinal : papacy.GetCardinals())
    {
        // A cardinal counts as replaced when his identity is not among the first college's.
        replaced += std::find(first.begin(), first.end(), pCardinal->GetID().GetID()) == first.end() ? 1 : 0;
    }
    EXPECT_GT(replaced, 0);
}
} // namespace
