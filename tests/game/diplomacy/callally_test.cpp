// The call to allies: when it may take effect, how a computer-run ally scores it, what accepting and declining do, its texts and its written form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/internationalizedtext.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/declarewaraction.h"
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

// Harnwald has declared on Kolvitz (without the stability hit): Corvalle and
// Ebersholt are called against Kolvitz, Vessarah against Harnwald.
class call_to_allies : public war_world
{
protected:
    // Declares with the no-stability-hit flag and executes directly rather than sending, so the
    // war and its calls to allies exist at once; the assertion stops the test before m_pWar is
    // used if no war was made.
    void SetUp() override
    {
        war_world::SetUp();
        CDeclareWarAction declaration(Tag("HRN"), Tag("KLV"), true, CCurrentGameState::Today());
        declaration.Execute();
        m_pWar = WarBetween("HRN", "KLV");
        ASSERT_NE(m_pWar, nullptr);
    }

    // Returns the single call the ally holds; a count other than one is recorded as a failure and
    // the first call is returned.
    CCallAllyAction const& CallTo(char const* ally) const
    {
        std::vector<CCallAllyAction const*> const calls = Incoming<CCallAllyAction>(ally);
        EXPECT_EQ(calls.size(), 1u) << ally;
        return *calls.front();
    }

    // Picks the ally's incoming call whose actor is the given country, for allies called by more
    // than one side; when none matches it records the failure and falls back to CallTo.
    CCallAllyAction const& CallFrom(char const* actor, char const* ally) const
    {
        for (CCallAllyAction const* pCall : Incoming<CCallAllyAction>(ally))
        {
            if (pCall->GetActor() == Tag(actor))
            {
                return *pCall;
            }
        }
        ADD_FAILURE() << actor << " never called " << ally;
        return CallTo(ally);
    }

    // Builds a call without sending it, so tests can ask for its validity and score with any three
    // tags.
    CCallAllyAction Call(char const* actor, char const* recipient, char const* versus) const
    {
        return CCallAllyAction(Tag(actor), Tag(recipient), Tag(versus), CCurrentGameState::Today());
    }

    // The war made in SetUp, with HRN attacking and KLV defending.
    CWar* m_pWar = nullptr;
};

TEST_F(call_to_allies, an_ally_accepting_to_defend_joins_the_defenders_and_pays_no_stability)
{
    CFixedPoint const stability = Country("VSR")->GetStability();
    CFixedPoint const actorPrestige = Country("KLV")->GetPrestige();
    CFixedPoint const allyPrestige = Country("VSR")->GetPrestige();
    // Moves HRN's relation towards VSR to exactly 30 by changing it by the difference; accepting
    // then lowers it by 100, from 30 to -70.
    Country("HRN")->ChangeRelation(Tag("VSR"), CFixedPoint(30) - Status("HRN", "VSR")->GetValue());
    CFixedPoint const relation = Status("HRN", "VSR")->GetValue();
    // VSR is called to defend KLV; accepting puts it among the defenders of the same war, which is
    // then found from either party.
    Answer(CallTo("VSR"), true);
    EXPECT_TRUE(m_pWar->IsDefender(Tag("VSR")));
    EXPECT_EQ(WarBetween("VSR", "HRN"), m_pWar);
    EXPECT_EQ(WarBetween("HRN", "VSR"), m_pWar);
    EXPECT_TRUE(Status("VSR", "KLV")->IsFightingWarTogether());
    // Defending costs the ally no stability, unlike joining the attack; the caller and the ally
    // both gain prestige.
    EXPECT_EQ(Country("VSR")->GetStability(), stability);
    EXPECT_EQ(Country("KLV")->GetPrestige() - actorPrestige, Raw(10));
    EXPECT_EQ(Country("VSR")->GetPrestige() - allyPrestige, Raw(5));
    EXPECT_EQ(Status("HRN", "VSR")->GetValue(), relation - CFixedPoint(100));
    // The answer went back to the caller.
    EXPECT_EQ(Incoming<CCallAllyAction>("KLV").size(), 1u);
}

TEST_F(call_to_allies, an_ally_joining_the_attack_pays_as_a_declarer_with_a_claim)
{
    CCountry* const pCorvalle = Country("CRV");
    pCorvalle->SetStability(CFixedPoint(1));
    Status("CRV", "KLV")->SetValue(CFixedPoint());
    CFixedPoint const badboy = pCorvalle->GetBadboy();
    // Stability at 1 and relation with KLV at 0 make the joining attacker's hit visible: stability
    // falls by exactly 1 to 0, and badboy does not move.
    Answer(CallTo("CRV"), true);
    EXPECT_TRUE(m_pWar->IsAttacker(Tag("CRV")));
    // The claim it is given takes the no-claim term away: only the shared faith costs.
    EXPECT_EQ(pCorvalle->GetStability(), CFixedPoint(0));
    EXPECT_EQ(pCorvalle->GetBadboy(), badboy);
    // The claim given for joining is spent by the declaration, so none is left afterwards.
    EXPECT_FALSE(Status("CRV", "KLV")->HasCasusBelli());
    EXPECT_EQ(WarBetween("CRV", "KLV"), m_pWar);
}

TEST_F(call_to_allies, a_stronger_ally_takes_the_lead_from_a_computer_run_leader)
{
    // Corvalle outnumbers Harnwald in provinces; give it the stronger army too.
    CCountry* const pCorvalle = Country("CRV");
    CCountry* const pHarnwald = Country("HRN");
    // The lead changes only when CRV beats HRN in both military power and owned provinces; the
    // expectation follows whichever holds in the sample world.
    bool const stronger = pHarnwald->GetMilitaryPower() < pCorvalle->GetMilitaryPower() &&
                          pHarnwald->GetOwnedProvinces().GetCount() < pCorvalle->GetOwnedProvinces().GetCount();
    Answer(CallTo("CRV"), true);
    ASSERT_EQ(m_pWar->GetAttackers().GetCount(), 2);
    // With two attackers, the head of the list is CRV exactly when stronger is true.
    EXPECT_EQ(*m_pWar->GetAttackers().GetHead() == Tag("CRV"), stronger);
}

TEST_F(call_to_allies, an_ally_declining_breaks_the_alliance_and_gives_the_caller_a_claim)
{
    CFixedPoint const allyTowardsActor = Status("EBH", "HRN")->GetValue();
    CFixedPoint const enemyTowardsActor = Status("KLV", "HRN")->GetValue();
    ASSERT_TRUE(Status("HRN", "EBH")->HasAlliance());
    // EBH declines: the alliance ends in both directions, HRN gains a claim on EBH, EBH thinks 50
    // less of HRN and the enemy KLV thinks 10 more of it.
    Answer(CallTo("EBH"), false);
    EXPECT_FALSE(m_pWar->IsParticipant(Tag("EBH")));
    EXPECT_FALSE(Status("HRN", "EBH")->HasAlliance());
    EXPECT_FALSE(Status("EBH", "HRN")->HasAlliance());
    EXPECT_TRUE(Status("HRN", "EBH")->HasCasusBelli());
    EXPECT_EQ(Status("EBH", "HRN")->GetValue(), allyTowardsActor - CFixedPoint(50));
    EXPECT_EQ(Status("KLV", "HRN")->GetValue(), enemyTowardsActor + CFixedPoint(10));
}

TEST_F(call_to_allies, a_vassal_declining_its_overlords_help_still_pays_for_it)
{
    // KLV attacks VLS, so VLS calls its overlord CRV against KLV.
    CDeclareWarAction declaration(Tag("KLV"), Tag("VLS"), true, CCurrentGameState::Today());
    declaration.Execute();
    // Zeroes CRV's relation towards VLS; declining drops it by 50 to -50 and gives VLS a claim on
    // CRV, while the vassalage stays in place.
    Country("CRV")->ChangeRelation(Tag("VLS"), -Status("CRV", "VLS")->GetValue());
    Answer(CallFrom("VLS", "CRV"), false);
    EXPECT_TRUE(Status("VLS", "CRV")->HasCasusBelli());
    EXPECT_EQ(Status("CRV", "VLS")->GetValue(), CFixedPoint(-50));
    EXPECT_TRUE(Status("CRV", "VLS")->HasDependency());
}

TEST_F(call_to_allies, an_answer_after_the_ally_entered_the_war_does_nothing)
{
    CCallAllyAction const& call = CallTo("VSR");
    // Once VSR is in the war the call is no longer valid, so both later answers are ignored:
    // prestige stays and the alliance with KLV is kept.
    Answer(call, true);
    CFixedPoint const prestige = Country("VSR")->GetPrestige();
    EXPECT_FALSE(call.IsValid());
    Answer(call, true);
    Answer(call, false);
    EXPECT_EQ(Country("VSR")->GetPrestige(), prestige);
    EXPECT_TRUE(Status("KLV", "VSR")->HasAlliance());
}

TEST_F(call_to_allies, is_valid_only_for_an_ally_or_overlord_outside_the_war)
{
    struct SCase
    {
        char const* m_Actor;
        char const* m_Recipient;
        char const* m_Versus;
        bool m_bValid;
    } const cases[] = {
        { "HRN", "EBH", "KLV", true },
        { "HRN", "QSH", "KLV", false },  // no alliance
        { "HRN", "EBH", "QSH", false },  // no war against that enemy
        { "HRN", "HRN", "KLV", false },  // never itself
        { "HRN", "EBH", "EBH", false },  // never against the one called
        { "HRN", "EBH", "---", false },  // no enemy
        { "SRN", "SKV", "CRV", false },  // the ally is in the war already
    };
    // Only the first row is valid; each other row breaks one rule, and the tag --- names no
    // country.
    for (SCase const& row : cases)
    {
        EXPECT_EQ(Call(row.m_Actor, row.m_Recipient, row.m_Versus).IsValid(), row.m_bValid)
            << row.m_Actor << " calls " << row.m_Recipient << " against " << row.m_Versus;
    }
}

TEST_F(call_to_allies, an_ally_at_war_with_the_enemy_side_elsewhere_is_not_called)
{
    // Ebersholt fights Kolvitz in a war of its own: it cannot join Harnwald's
    // against Kolvitz a second time, and no accepted answer may put it there.
    CWar other;
    // A war kept outside the game's list, with EBH defending against QSH.
    ASSERT_TRUE(other.AddAttacker(Tag("QSH"), false, false));
    ASSERT_TRUE(other.AddDefender(Tag("EBH"), false, false));
    // While QSH is outside the war with KLV, the call is valid.
    EXPECT_TRUE(Call("HRN", "EBH", "KLV").IsValid());
    // QSH joins KLV's side; EBH would now face a country it already fights in the other war, and
    // the call becomes invalid.
    m_pWar->AddDefender(Tag("QSH"), true, false);
    EXPECT_FALSE(Call("HRN", "EBH", "KLV").IsValid());
}

TEST_F(call_to_allies, the_computer_ally_s_score)
{
    // No war against the enemy: 0.
    EXPECT_EQ(Call("HRN", "EBH", "QSH").GetAIAcceptance(), 0);
    // A human enemy with badboy: every computer ally accepts.
    MakeHuman("KLV");
    // Badboy 1 on a human-run enemy is enough for a score of 100.
    Country("KLV")->SetBadboy(CFixedPoint(1));
    EXPECT_EQ(CallTo("EBH").GetAIAcceptance(), 100);
    // Back under computer control the fixed 100 no longer applies; this score is the base for the
    // two changes below.
    m_pGame->SetController(Tag("KLV"), CONTROLLER_COMPUTER);
    int32_t const score = CallTo("EBH").GetAIAcceptance();
    // Eight points of relation towards the caller make one of score.
    Status("EBH", "HRN")->SetValue(Status("EBH", "HRN")->GetValue() + CFixedPoint(16));
    EXPECT_EQ(CallTo("EBH").GetAIAcceptance(), score + 2);
    // Each point of the enemy's badboy adds one, each of the caller's takes one.
    Country("KLV")->SetBadboy(Country("KLV")->GetBadboy() + CFixedPoint(3));
    Country("HRN")->SetBadboy(Country("HRN")->GetBadboy() + CFixedPoint(1));
    EXPECT_EQ(CallTo("EBH").GetAIAcceptance(), score + 4);
}

TEST_F(call_to_allies, a_call_to_defend_adds_forty_to_the_terms_of_badboy_relation_alliance_and_strength)
{
    // Vessarah is called to defend Kolvitz against Harnwald.
    CCountry const* const pActor = Country("KLV");
    CCountry const* const pAlly = Country("VSR");
    CCountry const* const pEnemy = Country("HRN");
    // The expected score is rebuilt term by term with the same integer divisions: badboy
    // difference, relation difference over 8, alliance months over 24, 40 for defending, and a
    // strength term.
    int32_t expected = pEnemy->GetBadboy().GetTruncated() - pActor->GetBadboy().GetTruncated();
    expected += (Status("VSR", "KLV")->GetValue().GetTruncated() - Status("VSR", "HRN")->GetValue().GetTruncated()) / 8;
    ASSERT_TRUE(Status("VSR", "KLV")->HasAlliance());
    // The alliance of 1445.5.5: one point per two years.
    expected += (CCurrentGameState::Today().GetTotalMonths() -
                 Status("VSR", "KLV")->GetAlliance()->GetStartDate().GetTotalMonths()) /
                24;
    expected += 40;
    // Both strengths are raised to at least 1 so the divisor is never zero; the term is 25 times
    // their ratio less 25, so equal strength gives 0 and twice the enemy's strength gives 25.
    CFixedPoint ours = pActor->GetMilitaryPower() + pAlly->GetMilitaryPower();
    CFixedPoint theirs = pEnemy->GetMilitaryPower();
    ours = ours < CFixedPoint(1) ? CFixedPoint(1) : ours;
    theirs = theirs < CFixedPoint(1) ? CFixedPoint(1) : theirs;
    expected += (ours / theirs * CFixedPoint(25) - CFixedPoint(25)).GetTruncated();
    EXPECT_EQ(CallTo("VSR").GetAIAcceptance(), expected);
}

TEST_F(call_to_allies, ties_of_vassalage_or_union_make_the_ally_accept)
{
    // KLV attacks VLS; the vassal's call to its overlord CRV then scores 100.
    CDeclareWarAction declaration(Tag("KLV"), Tag("VLS"), true, CCurrentGameState::Today());
    declaration.Execute();
    EXPECT_EQ(CallFrom("VLS", "CRV").GetAIAcceptance(), 100);
}

TEST_F(call_to_allies, texts_name_the_ally_and_an_attacker_s_reasons)
{
    CCallAllyAction const& attack = CallTo("CRV");
    EXPECT_EQ(TextOf(attack.GetName()), "Call to Arms");
    // The attacker's call text lists the reasons CRV would have if it declared on KLV itself
    // without the flag, after a newline.
    CDeclareWarAction const asDeclarer(Tag("CRV"), Tag("KLV"), false, CCurrentGameState::Today());
    CString reasons;
    asDeclarer.GetStabilityHit(reasons);
    ASSERT_FALSE(reasons.IsEmpty());
    EXPECT_EQ(TextOf(attack.GetRequestDescription()),
              "Corvalle is called to honour the alliance.\n" + TextOf(reasons));
    // A defender's call names no reasons.
    EXPECT_EQ(TextOf(CallTo("VSR").GetRequestDescription()), "Vessarah is called to honour the alliance.");
    // The description follows the caller HRN's diplomats: three added gives the call's
    // description, then taking ten leaves none.
    Country("HRN")->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(3));
    EXPECT_EQ(TextOf(attack.GetDescription()), Localised("CALLDESC"));
    Country("HRN")->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(-10));
    EXPECT_EQ(TextOf(attack.GetDescription()), Localised("NODIPLOMATS"));
    EXPECT_TRUE(attack.RequireAcceptance());
    // An answer made by cloning the call and setting it accepted needs no acceptance of its own.
    std::unique_ptr<CDiplomaticAction> const pAnswer = attack.Clone();
    pAnswer->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(pAnswer->RequireAcceptance());
}

TEST_F(call_to_allies, the_news_of_the_answer_names_the_enemy_side)
{
    // KLV, the caller, is the local player; the recorder counts substrings of messages told, and
    // the news of the accepted call names HRN as the enemy.
    m_pGame->SetPlayer(Tag("KLV"));
    support::CMessageRecorder told;
    Answer(CallTo("VSR"), true);
    EXPECT_EQ(told.Count(" ACTOR=Kolvitz RECIPIENT=Vessarah MESSENGER="), 1);
    EXPECT_EQ(told.Count(" VERSUS=Harnwald TARGETLIST=Harnwald"), 1);
    EXPECT_EQ(told.Count("MILALLHONOUR: MONARCHNAME="), 1);
    // With EBH as local player its own decline is told in the we-form message.
    m_pGame->SetPlayer(Tag("EBH"));
    Answer(CallTo("EBH"), false);
    EXPECT_EQ(told.Count("WEMILALLDISHONOUR: "), 1);
    EXPECT_EQ(told.Count(" ACTOR=Harnwald RECIPIENT=Ebersholt"), 1);
}

TEST_F(call_to_allies, travels_with_its_enemy_byte_for_byte_in_both_forms)
{
    CCallAllyAction call = Call("HRN", "EBH", "KLV");
    // The declined type makes the round trip carry the type as well as the enemy; each form is
    // written, read and written again, and the bytes must match.
    call.SetType(CDiplomaticAction::DECLINED);
    for (bool const binary : { true, false })
    {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::string const bytes = wartest::WrittenCommand(call, binary);
        std::unique_ptr<CCommand> const pRead = wartest::ReadCommand(bytes, binary);
        ASSERT_NE(pRead, nullptr);
        auto const* pCommand = dynamic_cast<CDiplomaticActionCommand const*>(pRead.get());
        ASSERT_NE(pCommand, nullptr);
        auto const* pAction = dynamic_cast<CCallAllyAction const*>(&pCommand->GetAction());
        ASSERT_NE(pAction, nullptr);
        EXPECT_EQ(pAction->GetVersus(), Tag("KLV"));
        EXPECT_EQ(pAction->GetType(), CDiplomaticAction::DECLINED);
        EXPECT_EQ(wartest::WrittenCommand(*pRead, binary), bytes);
    }
    // In the text form the enemy is written by its tag under versus.
    EXPECT_NE(wartest::WrittenCommand(call, false).find("versus=\"KLV\""), std::string::npos);
}

TEST_F(call_to_allies, an_unknown_enemy_reads_as_no_country_and_damaged_calls_never_crash)
{
    support::CLogRecorder recorder;
    std::string text = wartest::WrittenCommand(Call("HRN", "EBH", "KLV"), false);
    std::string const known = "versus=\"KLV\"";
    size_t const at = text.find(known);
    ASSERT_NE(at, std::string::npos);
    // QQQ is no country's tag: it reads as tag id 0, and the command it makes is not valid.
    text.replace(at, known.size(), "versus=\"QQQ\"");
    std::unique_ptr<CCommand> const pRead = wartest::ReadCommand(text, false);
    ASSERT_NE(pRead, nullptr);
    auto const& action = static_cast<CCallAllyAction const&>(static_cast<CDiplomaticActionCommand&>(*pRead).GetAction());
    EXPECT_EQ(action.GetVersus().GetID(), 0);
    EXPECT_FALSE(pRead->IsValid());

    std::string const bytes = wartest::WrittenCommand(CallTo("EBH"), true);
    // Every cut shorter than the full binary form must fail to read.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        EXPECT_EQ(wartest::ReadCommand(bytes.substr(0, length), true), nullptr) << "cut at " << length;
    }
    // Two hundred runs each overwrite two bytes chosen by a linear congruential step, the position
    // from the state's upper bits modulo the size and the new byte from its top eight bits;
    // whatever reads and is valid is executed.
    uint64_t state = 0x2545F4914F6CDD1Dull;
    for (int run = 0; run < 200; ++run)
    {
        std::string damaged = bytes;
        for (int flip = 0; flip < 2; ++flip)
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            damaged[(state >> 33) % damaged.size()] = static_cast<char>(state >> 56);
        }
        std::unique_ptr<CCommand> const pDamaged = wartest::ReadCommand(damaged, true);
        if (pDamaged != nullptr && pDamaged->IsValid())
        {
            pDamaged->Execute();
        }
    }
    // Whatever was executed, no country ends up on both sides of any current war.
    for (CWar const* pWar : m_pGame->GetCurrentWars())
    {
        for (CCountryTag const& tag : pWar->GetAttackers())
        {
            EXPECT_FALSE(pWar->IsDefender(tag));
        }
    }
}
} // namespace
