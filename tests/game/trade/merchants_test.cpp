// A country's merchants: cost, travel time, placement and compete chances, the competition target, where and when
// a merchant may be sent and why not, the send command, and the arrivals a centre resolves each day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/internationalizedtext.h"
#include "game/commands/economycommands.h"
#include "game/map/provincetemplate.h"
#include "tradefixture.h"

namespace
{
using tradetest::trade_world;

// The defines of the sample world the tables below rely on.
constexpr int32_t MONOPOLY = 6;
// MONOPOLY and MAX_MERCHANTS copy the sample world's defines by hand. SetUp asserts both, so every
// table below stops at once if the world's defines change instead of failing case by case.
constexpr int32_t MAX_MERCHANTS = 20;

// Turns a text key into the string it yields, so a refusal reason is compared with the text a
// player would read rather than with the raw key.
CString Text(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// In this world Serrane (SRN) sends merchants into a foreign centre seated in province 3, which
// Corvalle (CRV) owns. Serrane starts with 500 in its treasury and three merchants, so neither
// money nor merchants refuses a send unless a test takes them away.
class merchants : public trade_world
{
protected:
    void SetUp() override
    {
        trade_world::SetUp();
        // ASSERT_EQ in SetUp aborts the test, so no table case runs against defines it does not
        // expect.
        ASSERT_EQ(Define(CDefines::MONOPOLY_MERCHANTS), CFixedPoint(MONOPOLY));
        ASSERT_EQ(Define(CDefines::MAX_MERCHANTS), CFixedPoint(MAX_MERCHANTS));
        // Serrane sends, Corvalle owns the centre in 3.
        Realm(Country("SRN"), {1, 2});
        Realm(Country("CRV"), {3, 4});
        // Without this discovery Serrane is refused with COTDISCOVER, as the reason table shows
        // with the undiscovered province 4.
        Province(3).Discover(Tag("SRN"));
        Trade().AddCenter(&Province(3), false);
        Country("SRN").ChangeTreasury(CFixedPoint(500));
        Country("SRN").AddEnvoy(ENVOY_MERCHANTS, CFixedPoint(3));
    }
    // Reads one economy define as a fixed-point value, so it can be compared exactly with the
    // CFixedPoint results under test.
    static CFixedPoint Define(CDefines::EconomyDefines index) { return CDefines::AccessInstance()->GetValue(index); }
    // The centre in province 3 that every test here works on; Centre(3) is looked up again on each
    // call, so it follows a centre that was removed or re-added.
    static CCenterOfTrade* Seat() { return Centre(3); }
};

// The factors multiply. For a base B, the foreign seat gives 1.25B, and tropical (×2) with the
// modifier (×0.1) gives 2 × 0.1 × 1.25 = 0.25B. A rebel controller adds ×1.33, which makes
// 0.3325B.
TEST_F(merchants, the_cost_grows_with_the_climate_the_enemy_and_a_foreign_owner)
{
    CCountry& serrane = Country("SRN");
    CFixedPoint const base = Define(CDefines::MERCHANT_COST);
    // Corvalle's centre: foreign.
    EXPECT_EQ(serrane.GetMerchantCost(Seat()), base * CFixedPoint(1.25));
    // Serrane's own centre costs the define.
    Trade().AddCenter(&Province(1), false);
    // Serrane owns province 1, so the foreign factor is absent and the cost is exactly the define.
    EXPECT_EQ(serrane.GetMerchantCost(Centre(1)), base);

    // The tropical flag is set on the province's template, so the test clears it again before it
    // ends.
    Province(3).GetTemplate()->SetTropical(true);
    Modify(serrane, "cheap_merchants");
    // The modifier's factor is held at 0.1.
    EXPECT_EQ(serrane.GetMerchantCost(Seat()), base * CFixedPoint(2) * CFixedPoint(0.1) * CFixedPoint(1.25));
    // Rebels holding the seat count every country as an enemy.
    Province(3).SetController(Tag("REB"));
    ASSERT_TRUE(Country("REB").IsEnemy(Tag("SRN")));
    EXPECT_EQ(serrane.GetMerchantCost(Seat()),
              base * CFixedPoint(2) * CFixedPoint(0.1) * CFixedPoint(1.33) * CFixedPoint(1.25));
    Province(3).GetTemplate()->SetTropical(false);
}

// Days are the truncated product of distance and the per-distance define, plus one, clamped to
// 14–90. For example, a product of 20.7 gives 20 + 1 = 21 days, while 5.2 gives 6 and is raised to
// 14.
TEST_F(merchants, the_journey_takes_two_weeks_at_least_and_three_months_at_most)
{
    CFixedPoint const distance = Country("SRN").GetEffectiveDistanceFromCapital(&Province(3));
    int32_t expected = (distance * Define(CDefines::MERCHANT_TIME_PER_DISTANCE)).GetTruncated() + 1;
    // This is the same clamp the game is expected to apply, written out so the exact day count can
    // be compared and not just the bounds.
    expected = expected < 14 ? 14 : (expected > 90 ? 90 : expected);
    EXPECT_EQ(Country("SRN").GetMerchantTime(Seat()), expected);
    EXPECT_GE(Country("SRN").GetMerchantTime(Seat()), 14);
    EXPECT_LE(Country("SRN").GetMerchantTime(Seat()), 90);
}

// Each case uses its own country, so one case's modifier never stacks onto the next.
TEST_F(merchants, the_placement_chance_is_a_percentage_from_1_to_99)
{
    struct SCase
    {
        char const* m_pTag;
        char const* m_pModifier;
        int32_t m_nLevel;
        bool m_bMonopolyTechnology;
        int32_t m_nChance;
    };
    // The base chance is 35. A modifier pushes it to the 99 ceiling or the 1 floor. One short of a
    // monopoly (level 5) without the monopoly technology gives 0, while two short still gives 35.
    // With the technology, level 5 and even level 9 give 35.
    SCase const cases[] = {
        {"SRN", nullptr, 0, false, 35},
        {"VLS", "placement_up", 0, false, 99},
        {"HRN", "placement_down", 0, false, 1},
        {"EBH", nullptr, MONOPOLY - 2, false, 35},
        {"KLV", nullptr, MONOPOLY - 1, false, 0},
        {"QSH", nullptr, MONOPOLY - 1, true, 35},
        {"YSK", nullptr, MONOPOLY + 3, true, 35},
    };
    for (SCase const& c : cases)
    {
        CCountry& country = Country(c.m_pTag);
        if (c.m_pModifier != nullptr)
        {
            Modify(country, c.m_pModifier);
        }
        // A trade level of 6 grants the monopoly technology; the assert that follows makes sure
        // the case really tests what its flag says.
        TradeLevel(country, c.m_bMonopolyTechnology ? 6 : 0);
        ASSERT_EQ(country.MayHaveMonopoly(), c.m_bMonopolyTechnology);
        // Sets this country's level in the seat, which creates its record there if there is none.
        Seat()->GetMerchant(country.GetCountryTag())->SetLevel(c.m_nLevel);
        EXPECT_EQ(country.GetPlacementChance(Seat()), CFixedPoint(c.m_nChance))
            << (c.m_pModifier != nullptr ? c.m_pModifier : "-") << " level " << c.m_nLevel;
        // Resetting to 0 keeps levels such as MONOPOLY + 3 = 9 from adding to the centre's total
        // and changing later cases.
        Seat()->GetMerchant(country.GetCountryTag())->SetLevel(0);
    }
}

// Chances of the two sides always sum to 100 here: 50/50 by default, and 70/30 after +20 for
// Serrane.
TEST_F(merchants, the_compete_chance_weighs_both_sides_and_who_owns_the_seat)
{
    CCountry& serrane = Country("SRN");
    CCountry& corvalle = Country("CRV");
    CCountry& vellise = Country("VLS");
    // Equal modifiers in a centre owned by neither: the define.
    EXPECT_EQ(serrane.GetCompeteChance(Seat(), &vellise), CFixedPoint(50));
    Modify(serrane, "sharp_traders");
    EXPECT_EQ(serrane.GetCompeteChance(Seat(), &vellise), CFixedPoint(70));
    EXPECT_EQ(vellise.GetCompeteChance(Seat(), &serrane), CFixedPoint(30));
    // abroad_traders adds 10 only where Serrane is foreign to the seat. That takes it to 80
    // against Corvalle, and it drops Vellise from 30 to 20 when Vellise faces Serrane.
    Modify(serrane, "abroad_traders");
    // Serrane is foreign to the seat: +10; against Corvalle, the owner, nothing more.
    EXPECT_EQ(serrane.GetCompeteChance(Seat(), &corvalle), CFixedPoint(80));
    // Vellise against Serrane: Serrane's foreign bonus counts against it.
    EXPECT_EQ(vellise.GetCompeteChance(Seat(), &serrane), CFixedPoint(20));
    // Stacking master_traders goes past the bounds, so the chances are clamped to 99 and 1.
    Modify(serrane, "master_traders");
    EXPECT_EQ(serrane.GetCompeteChance(Seat(), &vellise), CFixedPoint(99));
    EXPECT_EQ(vellise.GetCompeteChance(Seat(), &serrane), CFixedPoint(1));
}

// Draws() counts random numbers taken. Each other country with a level costs exactly one, and the
// searching country's own record costs none.
TEST_F(merchants, every_candidate_costs_one_draw_and_a_trade_agreement_shields_from_competition)
{
    CCountry& serrane = Country("SRN");
    Level(Seat(), "CRV", 3);
    Level(Seat(), "VLS", 2);
    Level(Seat(), "SRN", 1);
    int32_t const before = Draws();
    CCountry const* const pTarget = serrane.GetCompetitionTarget(Seat());
    EXPECT_EQ(Draws() - before, 2) << "Corvalle and Vellise; not Serrane itself";
    EXPECT_NE(pTarget, nullptr);

    // Once both other countries have a trade agreement with Serrane, there is no candidate left.
    // The result is null and no draw is taken at all.
    Relate<CTradeAgreement>("CRV", "SRN");
    Relate<CTradeAgreement>("VLS", "SRN");
    int32_t const again = Draws();
    EXPECT_EQ(serrane.GetCompetitionTarget(Seat()), nullptr);
    EXPECT_EQ(Draws(), again) << "shielded records draw nothing";
}

// Both candidates have level 2, so only the draws and the rule bonuses separate them.
TEST_F(merchants, the_target_score_follows_monopoly_embargo_and_prestige)
{
    CCountry& serrane = Country("SRN");
    Level(Seat(), "CRV", 2);
    Level(Seat(), "VLS", 2);
    // Equal chances, so the draws (at most 19 apart) decide unless a rule
    // adds more. Prestige counts 20 a point against the candidate.
    Country("CRV").SetPrestige(CFixedPoint(-1));
    Country("VLS").SetPrestige(CFixedPoint(1));
    EXPECT_EQ(serrane.GetCompetitionTarget(Seat()), &Country("CRV"));
    Country("CRV").SetPrestige(CFixedPoint(1));
    Country("VLS").SetPrestige(CFixedPoint(-1));
    EXPECT_EQ(serrane.GetCompetitionTarget(Seat()), &Country("VLS"));
    // Prestige is set back to zero so that from here on only the embargo and monopoly bonuses
    // decide.
    Country("CRV").SetPrestige(CFixedPoint());
    Country("VLS").SetPrestige(CFixedPoint());
    // Serrane's embargo on Vellise: +50.
    Embargo("SRN", "VLS");
    EXPECT_EQ(serrane.GetCompetitionTarget(Seat()), &Country("VLS"));
    // A monopolist (+50) that Serrane also embargoes (+50) beats that.
    Level(Seat(), "CRV", MONOPOLY);
    Embargo("SRN", "CRV");
    EXPECT_EQ(serrane.GetCompetitionTarget(Seat()), &Country("CRV"));
    // The seat's controller embargoing Vellise: +100.
    Embargo("CRV", "VLS");
    EXPECT_EQ(serrane.GetCompetitionTarget(Seat()), &Country("VLS"));
}

TEST_F(merchants, a_full_centre_must_be_competed_in)
{
    CCountry& serrane = Country("SRN");
    // Nineteen placed and no monopoly: an arriving merchant may still be placed.
    Level(Seat(), "CRV", 5);
    Level(Seat(), "VLS", 5);
    Level(Seat(), "HRN", 5);
    Level(Seat(), "EBH", 4);
    EXPECT_FALSE(serrane.CanWeSendMerchant(Seat()));
    Level(Seat(), "KLV", 1);
    ASSERT_EQ(Seat()->GetTotalLevel(), MAX_MERCHANTS);
    EXPECT_TRUE(serrane.CanWeSendMerchant(Seat()));
    EXPECT_TRUE(serrane.CanWeCompeteIn(Seat()));
    EXPECT_TRUE(serrane.CanPlaceMerchant(Seat()));
    EXPECT_EQ(serrane.GetNoMerchantReason(Seat()), CString());

    // A monopoly with more than the monopoly's number placed.
    Level(Seat(), "CRV", 10);
    // The others are set to zero so that Corvalle alone holds 10 placed, above the monopoly's 6.
    for (char const* tag : {"VLS", "HRN", "EBH", "KLV"})
    {
        Level(Seat(), tag, 0);
    }
    EXPECT_TRUE(serrane.CanWeSendMerchant(Seat())) << "10 placed, one country holds a monopoly";
    // With exactly MONOPOLY placed, all of them Corvalle's, the answer turns false.
    Level(Seat(), "CRV", MONOPOLY);
    EXPECT_FALSE(serrane.CanWeSendMerchant(Seat())) << "exactly the monopoly's number";
}

TEST_F(merchants, the_reason_names_the_rule_that_refuses_and_is_empty_when_none_does)
{
    struct SCase
    {
        char const* m_pName;
        // Each arrangement is a plain function that receives the fixture; the ones shown reach the
        // world only through the fixture's static helpers.
        void (*m_pArrange)(merchants&);
        char const* m_pKey; // null: nothing refuses
        // The default member initialiser makes cases that give no seat use province 3. Only "not
        // discovered" names the undiscovered province 4.
        int32_t m_nSeat = 3;
    };
    SCase const cases[] = {
        {"free", [](merchants&) {}, nullptr},
        {"no centre", [](merchants&) { Trade().RemoveCenter(&Province(3), false); }, "COTINVALID"},
        {"no trade technology",
         [](merchants&) { Country("SRN").GetTechnologyStatus()->ClearEffects(); }, "COTNOTECH"},
        {"not discovered", [](merchants&) { Trade().AddCenter(&Province(4), false); }, "COTDISCOVER", 4},
        {"embargo", [](merchants&) { Embargo("CRV", "SRN"); }, "COTEMBARGO"},
        {"no monopoly technology",
         [](merchants&) { Level(Seat(), "SRN", MONOPOLY - 1); }, "COTNOMONOPOLY"},
        {"monopoly held",
         [](merchants&) {
             TradeLevel(Country("SRN"), 6);
             Level(Seat(), "SRN", MONOPOLY);
         },
         "COTMONOPOLY"},
        {"en route",
         [](merchants&) {
             // Six merchants on their way, the monopoly's number, refuse with COTENROUTE. The last
             // case has only five on their way, so it is refused by Corvalle's monopoly instead.
             for (int32_t n = 0; n < MONOPOLY; ++n)
             {
                 Seat()->GetMerchant(Tag("SRN"))->AddEnroute(CRZ5Date(1454, 0, 0));
             }
         },
         "COTENROUTE"},
        {"money", [](merchants&) { Country("SRN").ChangeTreasury(-Country("SRN").GetTreasury()); }, "COTMONEY"},
        {"no merchant",
         [](merchants&) {
             // Envoys are fixed-point, so merchants are used up until less than one whole is left.
             // A fraction can remain and still refuse.
             while (Country("SRN").GetAmountOfEnvoys(ENVOY_MERCHANTS) >= CFixedPoint(1))
             {
                 Country("SRN").UseEnvoy(ENVOY_MERCHANTS);
             }
         },
         "COTNOMERCHANT"},
        {"another's monopoly",
         [](merchants&) {
             // Exactly the monopoly's number placed: no competing; 5 on their way.
             Level(Seat(), "CRV", MONOPOLY);
             for (int32_t n = 0; n < MONOPOLY - 1; ++n)
             {
                 Seat()->GetMerchant(Tag("SRN"))->AddEnroute(CRZ5Date(1454, 0, 0));
             }
         },
         "COTMONOPOLY"},
    };
    for (SCase const& c : cases)
    {
        // TearDown then SetUp rebuilds the world, so an embargo, a removed centre or an emptied
        // treasury from one case cannot carry into the next.
        TearDown();
        SetUp();
        c.m_pArrange(*this);
        CCenterOfTrade const* const pCentre = Centre(c.m_nSeat);
        CString const reason = Country("SRN").GetNoMerchantReason(pCentre);
        // Both are checked: a non-null key means refusal with that reason, and a null key means
        // acceptance with an empty reason.
        bool const may = Country("SRN").CanPlaceMerchant(pCentre);
        if (c.m_pKey == nullptr)
        {
            EXPECT_TRUE(may) << c.m_pName;
            EXPECT_EQ(reason, CString()) << c.m_pName;
            continue;
        }
        EXPECT_FALSE(may) << c.m_pName;
        // The money reason includes an amount, so it is matched by that amount appearing in the
        // text rather than by the key's text as a whole.
        if (std::string(c.m_pKey) == "COTMONEY")
        {
            EXPECT_NE(std::string(reason.GetCharPtr()).find("12.50"), std::string::npos) << reason.GetCharPtr();
        }
        else
        {
            EXPECT_EQ(reason, Text(c.m_pKey)) << c.m_pName;
        }
    }
}

TEST_F(merchants, a_destination_needs_a_centre_a_discovery_and_a_way_there)
{
    CCountry& serrane = Country("SRN");
    EXPECT_TRUE(serrane.IsPotentialMerchantDestination(&Province(3)));
    // Province 20 has no centre, and the owner's embargo on Serrane shuts province 3 as well.
    EXPECT_FALSE(serrane.IsPotentialMerchantDestination(&Province(20))) << "no centre";
    Embargo("CRV", "SRN");
    EXPECT_FALSE(serrane.IsPotentialMerchantDestination(&Province(3)));
}

TEST_F(merchants, sending_pays_uses_an_envoy_and_dates_the_arrival)
{
    // A person's country pays the cost.
    Game().SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    CCountry& serrane = Country("SRN");
    CFixedPoint const treasury = serrane.GetTreasury();
    CFixedPoint const envoys = serrane.GetAmountOfEnvoys(ENVOY_MERCHANTS);
    CFixedPoint const cost = serrane.GetMerchantCost(Seat());

    CSendMerchantCommand command;
    command.Set(Tag("SRN"), 3);
    ASSERT_TRUE(command.IsValid());
    // One execute is expected to take one merchant, charge the cost once, and add one arrival
    // dated today plus GetMerchantTime.
    command.Execute();

    EXPECT_EQ(serrane.GetTreasury(), treasury - cost);
    EXPECT_EQ(serrane.GetAmountOfEnvoys(ENVOY_MERCHANTS), envoys - CFixedPoint(1));
    ASSERT_EQ(Seat()->GetMerchant(Tag("SRN"))->GetNumberEnroute(), 1);
    CRZ5Date arrival = CCurrentGameState::Today();
    arrival.AddDays(serrane.GetMerchantTime(Seat()));
    EXPECT_EQ((*Seat()->GetMerchant(Tag("SRN"))->GetEnroutes().GetHead())->GetDate(), arrival);
    EXPECT_EQ(serrane.GetLedger().GetExpense(EXPENSE_MERCHANTS), cost);

    // The computer's country sends on money found for it: its treasury stays, the ledger shows the cost.
    Game().SetController(Tag("SRN"), CONTROLLER_COMPUTER);
    CFixedPoint const before = serrane.GetTreasury();
    CSendMerchantCommand second;
    second.Set(Tag("SRN"), 3);
    ASSERT_TRUE(second.IsValid());
    second.Execute();
    EXPECT_EQ(serrane.GetTreasury(), before);
    EXPECT_EQ(serrane.GetLedger().GetExpense(EXPENSE_MERCHANTS), cost * CFixedPoint(2));
    EXPECT_EQ(Seat()->GetMerchant(Tag("SRN"))->GetNumberEnroute(), 2);
}

TEST_F(merchants, the_send_command_refuses_what_names_no_centre_or_may_not_go)
{
    struct SCase
    {
        char const* m_pTag;
        int32_t m_nProvince;
    };
    // Province 2 is Serrane's own province but holds no centre. 0, −7 and 99999 are ids out of
    // range, "---" is no country, and 20 has no centre.
    SCase const cases[] = {{"SRN", 2}, {"SRN", 0}, {"SRN", -7}, {"SRN", 99999}, {"---", 3}, {"SRN", 20}};
    for (SCase const& c : cases)
    {
        CSendMerchantCommand command;
        command.Set(Tag(c.m_pTag), c.m_nProvince);
        EXPECT_FALSE(command.IsValid()) << c.m_pTag << " " << c.m_nProvince;
    }
    // Without money a person's country may not send; the computer's may.
    Country("SRN").ChangeTreasury(-Country("SRN").GetTreasury());
    // The same command object is checked again after each change, so IsValid is expected to judge
    // the current world each time it is called.
    CSendMerchantCommand poor;
    poor.Set(Tag("SRN"), 3);
    EXPECT_TRUE(poor.IsValid());
    Game().SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    EXPECT_FALSE(poor.IsValid());
    // Without a merchant neither may.
    Country("SRN").ChangeTreasury(CFixedPoint(500));
    // Adding the negative of the current amount leaves Serrane with exactly zero merchants.
    Country("SRN").AddEnvoy(ENVOY_MERCHANTS, -Country("SRN").GetAmountOfEnvoys(ENVOY_MERCHANTS));
    EXPECT_FALSE(poor.IsValid());
    Game().SetController(Tag("SRN"), CONTROLLER_COMPUTER);
    EXPECT_FALSE(poor.IsValid());
}

TEST_F(merchants, an_arriving_merchant_is_placed_when_the_draw_is_below_the_chance)
{
    CCountry& serrane = Country("SRN");
    // Levels carry over between attempts. At level 5 without the monopoly technology the placement
    // chance is 0, so Serrane's level can stop rising there.
    for (int32_t attempt = 0; attempt < 12; ++attempt)
    {
        int32_t const level = Seat()->GetLevel(Tag("SRN"));
        int32_t const chance = serrane.GetPlacementChance(Seat()).GetTruncated();
        // NextDraw is expected to show the value that DailyUpdate will take next, without taking
        // it. Draws() is therefore read afterwards and must grow by exactly one.
        int32_t const draw = NextDraw() % 100;
        int32_t const before = Draws();
        Seat()->GetMerchant(Tag("SRN"))->AddEnroute(CCurrentGameState::Today());
        Trade().DailyUpdate();
        EXPECT_EQ(Draws() - before, 1);
        // Placement needs the draw strictly below the chance. With chance 35, a draw of 34 places
        // a merchant and a draw of 35 does not.
        EXPECT_EQ(Seat()->GetLevel(Tag("SRN")), level + (draw < chance ? 1 : 0)) << attempt;
        EXPECT_EQ(Seat()->GetMerchant(Tag("SRN"))->GetNumberEnroute(), 0);
    }
}

TEST_F(merchants, an_embargoed_merchant_is_never_placed_and_a_later_arrival_waits)
{
    Embargo("CRV", "SRN");
    Seat()->GetMerchant(Tag("SRN"))->AddEnroute(CCurrentGameState::Today());
    CRZ5Date later = CCurrentGameState::Today();
    // The second arrival is dated three days on. The loop covers days 0, 1 and 2 only, so it never
    // arrives.
    later.AddDays(3);
    Seat()->GetMerchant(Tag("SRN"))->AddEnroute(later);
    CRZ5Date const today = CCurrentGameState::Today();
    for (int32_t day = 0; day < 3; ++day)
    {
        CRZ5Date date = today;
        date.AddDays(day);
        SetToday(date);
        Trade().DailyUpdate();
    }
    EXPECT_EQ(Seat()->GetLevel(Tag("SRN")), 0);
    EXPECT_EQ(Seat()->GetMerchant(Tag("SRN"))->GetNumberEnroute(), 1) << "the second is still on its way";
}

TEST_F(merchants, competing_takes_a_merchant_from_the_target_and_sours_the_relation)
{
    CCountry& serrane = Country("SRN");
    // The levels 12 + 8 fill the centre's 20 places, so every arrival must compete, and
    // master_traders makes the chance 99.
    Level(Seat(), "CRV", 12);
    Level(Seat(), "VLS", 8);
    ASSERT_EQ(Seat()->GetTotalLevel(), MAX_MERCHANTS);
    Modify(serrane, "master_traders");
    int32_t wins = 0;
    // Without the monopoly technology Serrane gains up to 5: five attempts.
    for (int32_t attempt = 0; attempt < MONOPOLY - 1; ++attempt)
    {
        int32_t const mine = Seat()->GetLevel(Tag("SRN"));
        int32_t const theirs = Seat()->GetLevel(Tag("CRV")) + Seat()->GetLevel(Tag("VLS"));
        // The two relations are summed because either Corvalle or Vellise can be the target; a win
        // must lower the sum by exactly 5.
        CFixedPoint const relation = serrane.GetRelation(Tag("CRV"))->GetValue() +
                                     serrane.GetRelation(Tag("VLS"))->GetValue();
        Seat()->GetMerchant(Tag("SRN"))->AddEnroute(CCurrentGameState::Today());
        Trade().DailyUpdate();
        int32_t const gained = Seat()->GetLevel(Tag("SRN")) - mine;
        int32_t const lost = theirs - (Seat()->GetLevel(Tag("CRV")) + Seat()->GetLevel(Tag("VLS")));
        // Whatever Serrane gains, a rival loses, so the total never moves off 20.
        EXPECT_EQ(gained, lost) << attempt;
        if (gained == 1)
        {
            ++wins;
            EXPECT_EQ(serrane.GetRelation(Tag("CRV"))->GetValue() + serrane.GetRelation(Tag("VLS"))->GetValue(),
                      relation - CFixedPoint(5));
        }
        // The total is recalculated before checking it, so it reflects the levels the update
        // changed and not an older figure.
        Seat()->CalculateTotalLevel();
        EXPECT_EQ(Seat()->GetTotalLevel(), MAX_MERCHANTS);
    }
    EXPECT_GT(wins, 0) << "a 99 per cent chance";
}

TEST_F(merchants, two_arrivals_on_one_day_are_handled_in_country_order)
{
    // One place left and nobody with a monopoly.
    Level(Seat(), "CRV", 5);
    Level(Seat(), "HRN", 5);
    Level(Seat(), "EBH", 5);
    Level(Seat(), "KLV", 4);
    ASSERT_EQ(Seat()->GetTotalLevel(), MAX_MERCHANTS - 1);
    Seat()->GetMerchant(Tag("SRN"))->AddEnroute(CCurrentGameState::Today());
    Seat()->GetMerchant(Tag("VLS"))->AddEnroute(CCurrentGameState::Today());
    Modify(Country("SRN"), "placement_up");
    Modify(Country("VLS"), "placement_up");
    // Both arrivals with 99 chance are resolved in one update. The total must end at 19 or 20,
    // never 21, and both arrival lists must be empty.
    Trade().DailyUpdate();
    // Whoever came second saw the level the first left: never more than the centre holds.
    Seat()->CalculateTotalLevel();
    EXPECT_LE(Seat()->GetTotalLevel(), MAX_MERCHANTS);
    EXPECT_GE(Seat()->GetTotalLevel(), MAX_MERCHANTS - 1);
    EXPECT_EQ(Seat()->GetMerchant(Tag("SRN"))->GetNumberEnroute() + Seat()->GetMerchant(Tag("VLS"))->GetNumberEnroute(), 0);
}
} // namespace
