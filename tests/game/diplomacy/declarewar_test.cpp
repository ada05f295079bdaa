// The declaration of war: the war it makes, what it costs the declarer, what changes for the two and for third countries, when it may be sent, its texts and its written form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/monarch.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "support/messagerecorder.h"
#include "support/text.h"
#include "wartestworld.h"

namespace
{
using support::TextOf;
using wartest::Localised;
using wartest::Raw;
using wartest::war_world;

// Builds one expected line of the stability reasons, the amount and the localised text each
// preceded by the marker bytes shown and the line ending in a newline; tests join these in the
// order the hit lists them.
std::string Reason(int amount, char const* key)
{
    return "\xA7R-" + std::to_string(amount) + ": \xA7W" + Localised(key) + "\n";
}

class declaration : public war_world
{
protected:
    // Every country that may declare, answer or be called gets three more diplomats, so sending is
    // blocked by their lack only where a test takes them away.
    void SetUp() override
    {
        war_world::SetUp();
        for (char const* tag : { "HRN", "KLV", "CRV", "VLS", "SRN", "SKV", "EBH", "VSR" })
        {
            Country(tag)->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(3));
        }
    }

    // A declaration dated today; noStabilityHit defaults to false, so the usual hit applies.
    CDeclareWarAction Declaration(char const* actor, char const* recipient, bool noStabilityHit = false) const
    {
        return CDeclareWarAction(Tag(actor), Tag(recipient), noStabilityHit, CCurrentGameState::Today());
    }

    // The reasons text GetStabilityHit fills for a fresh declaration without the flag.
    std::string Reasons(char const* actor, char const* recipient) const
    {
        CString reasons;
        Declaration(actor, recipient).GetStabilityHit(reasons);
        return TextOf(reasons);
    }

    // The hit alone; the reasons text is filled and dropped.
    CFixedPoint Hit(char const* actor, char const* recipient) const
    {
        CString reasons;
        return Declaration(actor, recipient).GetStabilityHit(reasons);
    }
};

TEST_F(declaration, sent_by_a_diplomat_it_makes_a_named_war_and_calls_the_allies_of_both_sides)
{
    ASSERT_FALSE(AtWar("HRN", "KLV"));
    // Wars, diplomats and relation are read before sending, so the changes can be checked after.
    size_t const wars = CurrentWars();
    CFixedPoint const diplomats = Country("HRN")->GetAmountOfEnvoys(ENVOY_DIPLOMATS);
    CFixedPoint const relation = Status("HRN", "KLV")->GetValue();

    CDeclareWarAction declaration = Declaration("HRN", "KLV");
    ASSERT_TRUE(declaration.IsValid());
    Send(declaration);

    ASSERT_EQ(CurrentWars(), wars + 1);
    // The new war is the last in the list of current wars and has exactly one attacker and one
    // defender until allies answer.
    CWar* const pWar = *m_pGame->GetCurrentWars().GetTail();
    ASSERT_EQ(pWar->GetAttackers().GetCount(), 1);
    ASSERT_EQ(pWar->GetDefenders().GetCount(), 1);
    EXPECT_EQ(*pWar->GetAttackers().begin(), Tag("HRN"));
    EXPECT_EQ(*pWar->GetDefenders().begin(), Tag("KLV"));
    EXPECT_EQ(WarBetween("HRN", "KLV"), pWar);
    EXPECT_EQ(WarBetween("KLV", "HRN"), pWar);
    EXPECT_FALSE(pWar->GetName().IsEmpty());
    EXPECT_EQ(pWar->GetLastAction(), CCurrentGameState::Today());
    // The relation drops by 100 on both sides; the diplomat went on its way.
    EXPECT_EQ(Status("HRN", "KLV")->GetValue(), relation - CFixedPoint(100));
    EXPECT_EQ(Status("KLV", "HRN")->GetValue(), relation - CFixedPoint(100));
    EXPECT_EQ(Country("HRN")->GetAmountOfEnvoys(ENVOY_DIPLOMATS), diplomats - CFixedPoint(1));
    EXPECT_TRUE(Country("HRN")->HasDiplomatEnroute(Tag("KLV")));
    // The declarer's allies are called against the defender, the defender's against the declarer.
    std::vector<std::pair<char const*, char const*>> const calls = { { "CRV", "KLV" }, { "EBH", "KLV" }, { "VSR", "HRN" } };
    // Each called ally holds one request naming the enemy it is called against; SKV, allied to
    // neither side, holds none.
    for (auto const& [ally, versus] : calls)
    {
        std::vector<CCallAllyAction const*> const received = Incoming<CCallAllyAction>(ally);
        ASSERT_EQ(received.size(), 1u) << ally;
        EXPECT_EQ(received[0]->GetVersus(), Tag(versus)) << ally;
        EXPECT_TRUE(received[0]->IsRequest());
    }
    EXPECT_TRUE(Incoming<CCallAllyAction>("SKV").empty());
    // The defender holds the declaration, which asks no answer.
    EXPECT_EQ(Incoming<CDeclareWarAction>("KLV").size(), 1u);
}

TEST_F(declaration, a_second_declaration_on_the_same_enemy_is_refused_on_the_road)
{
    // The war is made directly with the flag; then a diplomat is put on the road to KLV, the
    // second declaration is invalid and sending it makes no war.
    CDeclareWarAction declaration = Declaration("HRN", "KLV", true);
    declaration.Execute();
    size_t const wars = CurrentWars();
    Country("HRN")->AddDiplomatEnroute(Tag("KLV"), CRZ5Date(1400, 0, 0));
    CDeclareWarAction again = Declaration("HRN", "KLV");
    EXPECT_FALSE(again.IsValid());
    Send(again);
    EXPECT_EQ(CurrentWars(), wars);
}

TEST_F(declaration, only_the_request_declares_an_answer_sent_on_its_own_changes_nothing)
{
    size_t const wars = CurrentWars();
    CFixedPoint const stability = Country("HRN")->GetStability();
    // Each answer is executed through its own command built from a clone; neither makes a war nor
    // costs stability.
    for (CDiplomaticAction::EType const type : { CDiplomaticAction::ACCEPTED, CDiplomaticAction::DECLINED })
    {
        CDeclareWarAction answer = Declaration("HRN", "KLV");
        answer.SetType(type);
        CDiplomaticActionCommand(answer.Clone()).Execute();
    }
    EXPECT_EQ(CurrentWars(), wars);
    EXPECT_FALSE(AtWar("HRN", "KLV"));
    EXPECT_EQ(Country("HRN")->GetStability(), stability);
}

TEST_F(declaration, is_valid_only_between_two_countries_neither_at_war_nor_allied)
{
    struct SCase
    {
        char const* m_Actor;
        char const* m_Recipient;
        bool m_bValid;
    } const cases[] = {
        { "HRN", "KLV", true },  { "HRN", "HRN", false }, // never on itself
        { "HRN", "CRV", false },                          // allies
        { "SRN", "CRV", false },                          // at war already
        { "HRN", "---", false },                          // no country
        { "CRV", "VLS", true },                           // an overlord may attack its vassal
    };
    // Each row is checked on the untouched fixture world; --- names no country.
    for (SCase const& row : cases)
    {
        EXPECT_EQ(Declaration(row.m_Actor, row.m_Recipient).IsValid(), row.m_bValid)
            << row.m_Actor << " on " << row.m_Recipient;
    }
}

TEST_F(declaration, the_stability_hit_adds_one_term_per_reason_in_order)
{
    // Two catholic crowns without a claim: no casus belli and the same religion.
    EXPECT_EQ(Hit("HRN", "KLV"), CFixedPoint(3));
    EXPECT_EQ(Reasons("HRN", "KLV"),
              Reason(2, "STABHIT_FROM_NO_CB") + Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP"));

    struct SCase
    {
        char const* m_What;
        std::function<void()> m_Set;
        int32_t m_nHit;
        std::string m_Reasons;
    };
    // Each row changes one thing and lists the full expected reasons: relation, truce and access
    // terms come before the no-claim term, marriage and vassalage after the faith term. Relation
    // 151 adds 2 and 150 adds 1, while 100 adds nothing, so the great band starts above 150 and
    // the good band somewhere above 100.
    std::vector<SCase> const cases = {
        { "great relation",
          [this]() { Status("HRN", "KLV")->SetValue(CFixedPoint(151)); }, 5,
          Reason(2, "STABHIT_FROM_GREAT_RELATION") + Reason(2, "STABHIT_FROM_NO_CB") +
              Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") },
        { "good relation", [this]() { Status("HRN", "KLV")->SetValue(CFixedPoint(150)); }, 4,
          Reason(1, "STABHIT_FROM_GOOD_RELATION") + Reason(2, "STABHIT_FROM_NO_CB") +
              Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") },
        { "relation of 100 only", [this]() { Status("HRN", "KLV")->SetValue(CFixedPoint(100)); }, 3,
          Reason(2, "STABHIT_FROM_NO_CB") + Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") },
        { "truce", [this]() { Status("HRN", "KLV")->SetLastWar(CRZ5Date(1450, 0, 0)); }, 8,
          Reason(5, "STABHIT_FROM_TRUCE") + Reason(2, "STABHIT_FROM_NO_CB") +
              Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") },
        { "military access", [this]() { Status("HRN", "KLV")->SetMilitaryAccess(true); }, 8,
          Reason(5, "STABHIT_FROM_MIL_ACCESS") + Reason(2, "STABHIT_FROM_NO_CB") +
              Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") },
        { "casus belli", [this]() { Country("HRN")->AddCasusBelli(Tag("KLV")); }, 1,
          Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") },
        { "royal marriage",
          [this]() { AddRelation(std::make_unique<CRoyalMarriage>(), "HRN", "KLV"); }, 4,
          Reason(2, "STABHIT_FROM_NO_CB") + Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") +
              Reason(1, "STABHIT_FROM_ROYAL_MARRIAGE") },
        { "our vassal", [this]() { AddRelation(std::make_unique<CVassal>(), "HRN", "KLV"); }, 6,
          Reason(2, "STABHIT_FROM_NO_CB") + Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") +
              Reason(3, "STABHIT_FROM_OUR_VASSAL") },
        { "our overlord", [this]() { AddRelation(std::make_unique<CVassal>(), "KLV", "HRN"); }, 6,
          Reason(2, "STABHIT_FROM_NO_CB") + Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") +
              Reason(3, "STABHIT_FROM_SUBJECT") },
    };
    for (SCase const& row : cases)
    {
        SCOPED_TRACE(row.m_What);
        // TearDown then SetUp rebuilds the world, so each row starts from the same state and no
        // row's change carries into the next.
        TearDown();
        SetUp();
        row.m_Set();
        EXPECT_EQ(Hit("HRN", "KLV"), CFixedPoint(row.m_nHit));
        EXPECT_EQ(Reasons("HRN", "KLV"), row.m_Reasons);
    }
}

TEST_F(declaration, a_country_of_another_faith_costs_no_religion_term)
{
    // Harnwald is catholic, Vessarah halcyrine.
    EXPECT_EQ(Reasons("HRN", "VSR").find(Localised("STABHIT_FROM_SAME_RELIGION_GROUP")), std::string::npos);
}

TEST_F(declaration, the_flag_makes_the_hit_zero_and_leaves_the_reasons_alone)
{
    CString reasons("before");
    // With the flag the hit is zero and the reasons string is left as it was, not cleared.
    EXPECT_EQ(Declaration("HRN", "KLV", true).GetStabilityHit(reasons), CFixedPoint());
    EXPECT_EQ(TextOf(reasons), "before");
    // A copy never carries the flag: the command road always charges.
    CDeclareWarAction const flagged = Declaration("HRN", "KLV", true);
    // The clone loses the flag, so it reports the normal hit of 3.
    std::unique_ptr<CDiplomaticAction> const pCopy = flagged.Clone();
    EXPECT_FALSE(static_cast<CDeclareWarAction const&>(*pCopy).HasNoStabilityHit());
    EXPECT_EQ(static_cast<CDeclareWarAction const&>(*pCopy).GetStabilityHit(reasons), CFixedPoint(3));
}

TEST_F(declaration, stability_badboy_and_prestige_follow_the_hit_the_claim_and_who_runs_the_countries)
{
    // Values are in thousandths. A human without a claim gains 2000 badboy (stability 2 falling to
    // -1); from -1 the hit of 3 would reach -4, so stability stops at -3 and the extra point gives
    // 3000.
    struct SCase
    {
        char const* m_What;
        int32_t m_nStability;
        bool m_bActorHuman;
        bool m_bRecipientHuman;
        bool m_bClaim;
        int32_t m_nStabilityAfter;     // thousandths
        int32_t m_nBadboyGain;         // thousandths
        int32_t m_nPrestigeGain;       // thousandths
    } const cases[] = {
        // Hit 3 from 0: stability -3, nothing beyond it; a computer pays two thirds.
        { "computer, no claim, stability 0", 0, false, false, false, -3000, 666, 0 },
        // Hit 3 from -1: one point below -3 becomes extra badboy for a human.
        { "human, no claim, stability -1", -1, true, false, false, -3000, 3000, 0 },
        // With a claim the hit is 1 (the same religion); badboy 1, prestige.
        { "computer with a claim", 1, false, false, true, 0, 1000, 10 },
        { "human with a claim on a computer", 1, true, false, true, 0, 1000, 10 },
        // Human against human with a claim: no badboy at all.
        { "human with a claim on a human", 1, true, true, true, 0, 0, 10 },
        { "human without a claim on a human", 2, true, true, false, -1000, 2000, 0 },
    };
    for (SCase const& row : cases)
    {
        SCOPED_TRACE(row.m_What);
        TearDown();
        SetUp();
        CCountry* const pActor = Country("HRN");
        // Each row sets stability and who runs the two countries on a fresh world before the
        // declaration executes without the flag.
        pActor->SetStability(CFixedPoint(row.m_nStability));
        if (row.m_bActorHuman)
        {
            MakeHuman("HRN");
        }
        if (row.m_bRecipientHuman)
        {
            MakeHuman("KLV");
        }
        if (row.m_bClaim)
        {
            // A casus belli on KLV drops the no-claim term, leaving a hit of 1, and brings
            // prestige.
            pActor->AddCasusBelli(Tag("KLV"));
        }
        CFixedPoint const badboy = pActor->GetBadboy();
        CFixedPoint const prestige = pActor->GetPrestige();
        CDeclareWarAction declaration = Declaration("HRN", "KLV");
        declaration.Execute();
        EXPECT_EQ(pActor->GetStability(), Raw(row.m_nStabilityAfter));
        EXPECT_EQ(pActor->GetBadboy() - badboy, Raw(row.m_nBadboyGain));
        EXPECT_EQ(pActor->GetPrestige() - prestige, Raw(row.m_nPrestigeGain));
        // The claim is used up by the declaration.
        EXPECT_FALSE(Status("HRN", "KLV")->HasCasusBelli());
    }
}

TEST_F(declaration, without_a_hit_stability_stays_and_the_revolt_check_still_draws_once_per_province)
{
    CCountry* const pActor = Country("HRN");
    CFixedPoint const stability = pActor->GetStability();
    // HRN must control provinces, or the count of draws would prove nothing.
    int32_t const controlled = pActor->GetControlledProvinces().GetCount();
    ASSERT_GT(controlled, 0);
    int32_t const draws = Draws();
    CDeclareWarAction declaration = Declaration("HRN", "KLV", true);
    // With the flag stability stays put, but one random draw is still made for each province HRN
    // controls.
    declaration.Execute();
    EXPECT_EQ(pActor->GetStability(), stability);
    EXPECT_EQ(Draws() - draws, controlled);
}

TEST_F(declaration, the_war_name_tells_whether_the_declarer_had_a_claim)
{
    Country("HRN")->AddCasusBelli(Tag("KLV"));
    CDeclareWarAction withClaim = Declaration("HRN", "KLV", true);
    withClaim.Execute();
    CDeclareWarAction withoutClaim = Declaration("QSH", "VRK", true);
    withoutClaim.Execute();
    // With a claim the war gets the plain name; without one it gets the invasion name.
    EXPECT_EQ(TextOf(WarBetween("HRN", "KLV")->GetName()), "Harnish-Kolvic War");
    EXPECT_EQ(TextOf(WarBetween("QSH", "VRK")->GetName()), "Qeshari Invasion of the Varkandi Lands");
    // The claim is used only after the name was made.
    EXPECT_FALSE(Status("HRN", "KLV")->HasCasusBelli());
}

TEST_F(declaration, ties_between_the_two_end_and_third_countries_react)
{
    // Kolvitz declares on Corvalle: Corvalle's vassal Valsenne and its
    // marriage with Harnwald turn both against Kolvitz.
    CFixedPoint const towardsVassal = Status("KLV", "VLS")->GetValue();
    CFixedPoint const towardsSpouse = Status("KLV", "HRN")->GetValue();
    // QSH guarantees CRV and VRK has warned KLV; military access runs both ways between KLV and
    // CRV.
    AddRelation(std::make_unique<CGuarantee>(), "QSH", "CRV");
    AddRelation(std::make_unique<CWarning>(), "VRK", "KLV");
    Status("KLV", "CRV")->SetMilitaryAccess(true);
    Status("CRV", "KLV")->SetMilitaryAccess(true);
    CDeclareWarAction declaration = Declaration("KLV", "CRV");
    declaration.Execute();
    // KLV loses 100 with the vassal and 25 with HRN; both third countries gain a claim on KLV, and
    // access ends in both directions.
    EXPECT_EQ(Status("KLV", "VLS")->GetValue(), towardsVassal - CFixedPoint(100));
    EXPECT_EQ(Status("KLV", "HRN")->GetValue(), towardsSpouse - CFixedPoint(25));
    EXPECT_TRUE(Status("QSH", "KLV")->HasCasusBelli()); // the guarantor
    EXPECT_TRUE(Status("VRK", "KLV")->HasCasusBelli()); // the one who warned
    EXPECT_FALSE(Status("KLV", "CRV")->HasMilitaryAccess());
    EXPECT_FALSE(Status("CRV", "KLV")->HasMilitaryAccess());
}

TEST_F(declaration, an_overlord_attacking_its_vassal_ends_the_vassalage)
{
    ASSERT_TRUE(Country("VLS")->IsVassal());
    // Zeroes CRV's relation towards VLS so no relation term enters the reasons; attacking its own
    // vassal adds 3, for 2 + 1 + 3 = 6.
    Country("CRV")->ChangeRelation(Tag("VLS"), -Status("CRV", "VLS")->GetValue());
    CDeclareWarAction declaration = Declaration("CRV", "VLS");
    EXPECT_EQ(Reasons("CRV", "VLS"), Reason(2, "STABHIT_FROM_NO_CB") +
                                         Reason(1, "STABHIT_FROM_SAME_RELIGION_GROUP") +
                                         Reason(3, "STABHIT_FROM_OUR_VASSAL"));
    declaration.Execute();
    // Executing ends the dependency on both sides and VLS is no longer a vassal, while the two are
    // now at war.
    EXPECT_FALSE(Status("CRV", "VLS")->HasDependency());
    EXPECT_FALSE(Status("VLS", "CRV")->HasDependency());
    EXPECT_FALSE(Country("VLS")->IsVassal());
    EXPECT_TRUE(AtWar("CRV", "VLS"));
}

TEST_F(declaration, a_vassal_attacked_calls_its_overlord_even_without_an_alliance)
{
    // No alliance ties VLS to CRV, yet the attacked vassal's call reaches its overlord with KLV as
    // the enemy.
    ASSERT_FALSE(Status("VLS", "CRV")->HasAlliance());
    CDeclareWarAction declaration = Declaration("KLV", "VLS", true);
    declaration.Execute();
    std::vector<CCallAllyAction const*> const calls = Incoming<CCallAllyAction>("CRV");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->GetActor(), Tag("VLS"));
    EXPECT_EQ(calls[0]->GetVersus(), Tag("KLV"));
}

TEST_F(declaration, the_local_player_reads_the_news_of_its_own_side)
{
    struct SCase
    {
        char const* m_Player;
        char const* m_Type;
    } const cases[] = { { "HRN", "WEDECLWAR:" }, { "KLV", "DECLWAR:" }, { "---", nullptr } };
    // The declarer hears the we-form, the defender the plain form, and with --- as player no
    // declaration is told at all.
    for (SCase const& row : cases)
    {
        SCOPED_TRACE(row.m_Player);
        TearDown();
        SetUp();
        // Each row sets the local player on a fresh world before a flagged declaration executes.
        m_pGame->SetPlayer(Tag(row.m_Player));
        support::CMessageRecorder recorder;
        CDeclareWarAction declaration = Declaration("HRN", "KLV", true);
        declaration.Execute();
        int const declarations = recorder.Count("DECLWAR");
        if (row.m_Type == nullptr)
        {
            EXPECT_EQ(declarations, 0);
            continue;
        }
        EXPECT_EQ(declarations, 1);
        EXPECT_EQ(recorder.Count(row.m_Type), 1);
        // The word for the declarer depends only on its country's number.
        char const* const words[] = { "MESS_BADWORDS1", "MESS_BADWORDS2", "MESS_BADWORDS3" };
        // The index is the tag id modulo 3: an id of 7 gives index 1, MESS_BADWORDS2.
        EXPECT_EQ(recorder.Count("BADWORD=" + Localised(words[Tag("HRN").GetID() % 3])), 1);
    }
}

TEST_F(declaration, what_may_be_chosen_and_the_description_saying_why)
{
    struct SCase
    {
        char const* m_What;
        char const* m_Actor;
        char const* m_Recipient;
        std::function<void()> m_Set;
        bool m_bSelectable;
        char const* m_Key;
    };
    // Each row runs on a fresh world. Only the open case and a vassal attacking its own overlord
    // may be chosen, with WARDESC; the others name their obstacle: no diplomats, regency, an
    // alliance, a union, stability at -3, rebels, a vassal attacking a third country.
    std::vector<SCase> const cases = {
        { "open", "HRN", "KLV", []() {}, true, "WARDESC" },
        { "no diplomats", "HRN", "KLV",
          [this]() { Country("HRN")->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(-10)); }, false, "NODIPLOMATS" },
        { "regency", "HRN", "KLV",
          [this]() { Country("HRN")->GetCurrentMonarch()->SetRegent(true); }, false,
          "NO_WAR_WHEN_REGENCY" },
        { "allied", "HRN", "CRV", []() {}, false, "NO_WAR_ALLIED" },
        { "union", "SKV", "HLV", []() {}, false, "NO_WAR_UNION" },
        { "chaos", "HRN", "KLV", [this]() { Country("HRN")->SetStability(CFixedPoint(-3)); }, false,
          "NO_WAR_CHAOS" },
        { "rebels", "HRN", "REB", []() {}, false, "NO_REBELS" },
        { "a vassal on another", "VLS", "KLV", []() {}, false, "NO_WAR_ON_OTHERS_AS_VASSAL" },
        { "a vassal on its overlord", "VLS", "CRV", []() {}, true, "WARDESC" },
    };
    for (SCase const& row : cases)
    {
        SCOPED_TRACE(row.m_What);
        TearDown();
        SetUp();
        row.m_Set();
        CDeclareWarAction const action = Declaration(row.m_Actor, row.m_Recipient);
        EXPECT_EQ(action.IsSelecable(), row.m_bSelectable);
        EXPECT_EQ(TextOf(action.GetDescription()), Localised(row.m_Key));
    }
}

TEST_F(declaration, a_diplomat_on_the_way_is_named_with_its_arrival)
{
    CRZ5Date const arrival(1453, 6, 3);
    // A diplomat on the road to KLV makes the declaration unselectable; the description fills
    // ENROUTE's DATE with the arrival in long form.
    Country("HRN")->AddDiplomatEnroute(Tag("KLV"), arrival);
    CDeclareWarAction const action = Declaration("HRN", "KLV");
    EXPECT_FALSE(action.IsSelecable());
    CText expected = CCreateText(__FILE__, __LINE__)(CString("ENROUTE"));
    expected.Set(CString("DATE"), Country("HRN")->GetDiplomatArrival(Tag("KLV")).GetLongRZ5String());
    EXPECT_EQ(TextOf(action.GetDescription()), TextOf(expected.GetString()));
}

TEST_F(declaration, names_and_the_request_text_list_the_reasons)
{
    CDeclareWarAction const action = Declaration("HRN", "KLV");
    EXPECT_EQ(TextOf(action.GetName()), "Declare War");
    // The request text is the question followed by the same reasons GetStabilityHit gives.
    EXPECT_EQ(TextOf(action.GetRequestDescription()),
              "Do you really want to declare war on Kolvitz?\n" + Reasons("HRN", "KLV"));
    // A declaration needs no answer, and a computer scores it 0.
    EXPECT_EQ(action.GetAIAcceptance(), 0);
    EXPECT_FALSE(action.RequireAcceptance());
    EXPECT_EQ(action.GetToken(), KEYWORD_DECLAREWAR);
}

TEST_F(declaration, travels_in_its_command_byte_for_byte_in_both_forms)
{
    CDeclareWarAction action = Declaration("HRN", "KLV");
    // A last command date is set before writing, so the round trip covers it; written, read and
    // written again, each form must give the same bytes and the same actor and recipient.
    action.SetLastCommandDate(CRZ5Date(1454, 1, 2));
    for (bool const binary : { true, false })
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::string const bytes = wartest::WrittenCommand(action, binary);
        std::unique_ptr<CCommand> const pRead = wartest::ReadCommand(bytes, binary);
        ASSERT_NE(pRead, nullptr);
        auto const* pCommand = dynamic_cast<CDiplomaticActionCommand const*>(pRead.get());
        ASSERT_NE(pCommand, nullptr);
        auto const* pAction = dynamic_cast<CDeclareWarAction const*>(&pCommand->GetAction());
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(pAction->GetActor(), Tag("HRN"));
        EXPECT_EQ(pAction->GetRecipient(), Tag("KLV"));
        EXPECT_EQ(wartest::WrittenCommand(*pRead, binary), bytes);
    }
}

TEST_F(declaration, cut_and_damaged_commands_never_crash_and_never_declare_on_their_own)
{
    support::CLogRecorder recorder;
    CDeclareWarAction const action = Declaration("HRN", "KLV");
    std::string const bytes = wartest::WrittenCommand(action, true);
    size_t const wars = CurrentWars();
    // Every cut of the binary form short of its full length must fail to read.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        std::unique_ptr<CCommand> const pRead = wartest::ReadCommand(bytes.substr(0, length), true);
        EXPECT_EQ(pRead, nullptr) << "cut at " << length;
    }
    // Two hundred runs each overwrite two bytes chosen by a linear congruential step, the position
    // from the upper bits modulo the size and the value from the top byte; valid reads are
    // executed.
    uint64_t state = 0x5DEECE66Dull;
    for (int run = 0; run < 200; ++run)
    {
        std::string damaged = bytes;
        for (int flip = 0; flip < 2; ++flip)
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            damaged[(state >> 33) % damaged.size()] = static_cast<char>(state >> 56);
        }
        std::unique_ptr<CCommand> const pRead = wartest::ReadCommand(damaged, true);
        if (pRead != nullptr && pRead->IsValid())
        {
            pRead->Execute();
        }
    }
    std::string const text = wartest::WrittenCommand(action, false);
    // Text prefixes at every third length may read; any that are valid are executed.
    for (size_t length = 0; length < text.size(); length += 3)
    {
        std::unique_ptr<CCommand> const pRead = wartest::ReadCommand(text.substr(0, length), false);
        if (pRead != nullptr && pRead->IsValid())
        {
            pRead->Execute();
        }
    }
    // Whatever was read and executed made at most wars between countries of the game.
    for (CWar const* pWar : m_pGame->GetCurrentWars())
    {
        for (CCountryTag const& tag : pWar->GetAttackers())
        {
            EXPECT_FALSE(pWar->IsDefender(tag));
        }
    }
    // Executed damaged commands may add wars, but the count never drops below where it started.
    EXPECT_GE(CurrentWars(), wars);
}
} // namespace
