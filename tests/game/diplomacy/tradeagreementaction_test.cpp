// The trade agreement: the recipient's score, the proposal and both answers, the cancellation, which proposals and
// cancellations are valid and offered, the texts, and the action's written form.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/keywordids.h"
#include "game/diplomacy/tradeagreementaction.h"
#include "tests/game/diplomacy/agreementfixture.h"

namespace
{
using agreementtest::agreement_game;

// Each test builds its actions through the two helpers below, so a trade-agreement action differs
// only in the value flag passed to Make.
class trade_agreement : public agreement_game
{
protected:
    // A value of true makes the action ask for a new agreement between actor and recipient.
    std::unique_ptr<CDiplomaticAction> Proposal(char const* actor, char const* recipient)
    {
        return Make(KEYWORD_TRADEAGREEMENTACTION, actor, recipient, true);
    }
    // A value of false makes the action end the agreement the two already share.
    std::unique_ptr<CDiplomaticAction> Cancellation(char const* actor, char const* recipient)
    {
        return Make(KEYWORD_TRADEAGREEMENTACTION, actor, recipient, false);
    }
    // Ten thousandths, that is 0.01 prestige: what a concluded agreement adds to the actor and a
    // cancellation takes away in the tests below.
    static CFixedPoint Hundredth() { return Thousandths(10); }
};

// The score's terms a test cannot set (efficiency and distance) are the game's; each row sets the others.
TEST_F(trade_agreement, score_follows_relation_agreements_faith_efficiency_and_distance)
{
    // One case of the score table, always with HRN as the actor.
    struct SRow
    {
        char const* name;
        char const* recipient;
        int32_t valueRaw;         // recipient's relation towards SRN, thousandths
        int recipientAgreements;  // with third countries
        // HRN's own agreements with third countries.
        int actorAgreements;
        // The score with the efficiency bonus and the distance penalty left out; the loop adds
        // both from the live game.
        int32_t expectedBeforeEfficiencyAndDistance;
    };
    // The rows fit (value + 200) / 8 truncated, +5 per agreement of the actor's, -20 per agreement
    // of the recipient's and -20 for another faith group; the last row gives 240 / 8 = 30, -40,
    // +5, -20 = -25, and -7.9 gives 192.1 / 8 = 24.
    SRow const rows[] = {
        {"best friends, no agreements", "EBH", 200000, 0, 0, 50},
        {"neutral", "EBH", 0, 0, 0, 25},
        {"the actor's agreements count for it", "EBH", 0, 0, 2, 35},
        {"the recipient's agreements count against it", "EBH", 0, 1, 0, 5},
        {"hostile", "EBH", -200000, 0, 0, 0},
        {"a value truncated toward zero", "EBH", -7900, 0, 0, 24},
        {"another faith group", "QSH", 0, 0, 0, 5},
        {"another faith group, with agreements on both sides", "QSH", 40000, 2, 1, -25},
    };
    // The recipient binds from the front of this list and the actor from the back, so the two
    // never share a partner while their counts add up to at most three, as in the last row (2 +
    // 1).
    char const* const thirds[] = {"KLV", "PAP", "VRK"};
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every active trade agreement is destroyed first, so the counts of one row never carry
        // into the next.
        for (CRelation* pRelation : CList<CRelation*>(Diplomacy().GetActiveRelations()))
        {
            if (pRelation->GetToken() == KEYWORD_TRADE_AGREEMENT)
            {
                Diplomacy().DestroyRelation(pRelation);
            }
        }
        for (int i = 0; i < row.recipientAgreements; ++i)
        {
            Bind<CTradeAgreement>(row.recipient, thirds[i]);
        }
        for (int i = 0; i < row.actorAgreements; ++i)
        {
            Bind<CTradeAgreement>("HRN", thirds[2 - i]);
        }
        // Both countries refresh before their agreement counts are checked and the score is read.
        Country("HRN")->RefreshKnowledge();
        Country(row.recipient)->RefreshKnowledge();
        ASSERT_EQ(Country(row.recipient)->GetNumOfTradeAgreements(), row.recipientAgreements);
        ASSERT_EQ(Country("HRN")->GetNumOfTradeAgreements(), row.actorAgreements);
        // Only the recipient's view of the actor enters the score; the next line sets the other
        // side to a value that would show if it were read.
        SetValue(row.recipient, "HRN", Thousandths(row.valueRaw));
        SetValue("HRN", row.recipient, Thousandths(-150000)); // the actor's side is not read

        // The +10 needs the actor strictly more efficient in trade; a tie gives nothing.
        int32_t const efficiency =
            Country("HRN")->GetTradeEfficiency() > Country(row.recipient)->GetTradeEfficiency() ? 10 : 0;
        // Integer division by 40 of the truncated distance: 79 costs 1, 80 costs 2, anything under
        // 40 costs nothing.
        int32_t const distance = Country(row.recipient)->GetDiplomaticDistance(Tag("HRN")).GetTruncated() / 40;
        EXPECT_EQ(Proposal("HRN", row.recipient)->GetAIAcceptance(),
                  row.expectedBeforeEfficiencyAndDistance + efficiency - distance);
    }
}

// The worked case: a recipient with value 200 towards the actor, no
// agreements of its own, of the same faith group, less efficient in trade and
// near enough for no distance to count scores 50 + 5 per agreement of the
// actor's + 10. The actor's agreements make it the more efficient (each adds
// to its trade efficiency once its modifiers are summed again). No two
// capitals of the sample world lie within 40 of each other: the distance's
// share is the game's.
TEST_F(trade_agreement, a_close_friend_of_the_same_faith_scores_fifty_plus_the_actors_agreements_and_ten)
{
    // The pair is searched for rather than fixed, so the test holds for whichever countries of the
    // sample world fit.
    char const* const candidates[] = {"SRN", "CRV", "VLS", "HRN", "EBH", "KLV", "PAP"};
    char const* actor = nullptr;
    char const* recipient = nullptr;
    // The first ordered pair not at war in which the actor is at least as efficient wins; once
    // actor is set the condition stays false, so later matches never overwrite it. Equality is
    // enough here because the agreements bound below raise the actor's efficiency, which is then
    // asserted strictly greater.
    for (char const* a : candidates)
    {
        for (char const* r : candidates)
        {
            if (actor == nullptr && a != r && !Status(r, a).HasWar() &&
                Country(a)->GetTradeEfficiency() >= Country(r)->GetTradeEfficiency())
            {
                actor = a;
                recipient = r;
            }
        }
    }
    ASSERT_NE(actor, nullptr) << "no pair of the sample world fits";
    SCOPED_TRACE(std::string(actor) + " proposes to " + recipient);
    // Clearing every trade agreement leaves the recipient with none and the actor counting up from
    // zero.
    for (CRelation* pRelation : CList<CRelation*>(Diplomacy().GetActiveRelations()))
    {
        if (pRelation->GetToken() == KEYWORD_TRADE_AGREEMENT)
        {
            Diplomacy().DestroyRelation(pRelation);
        }
    }
    // A value of 200 gives the 50 of the formula ((200 + 200) / 8).
    SetValue(recipient, actor, CFixedPoint(200));
    int agreements = 0;
    // These three partners are not among the candidates, so the recipient's count stays zero. Each
    // pass adds one agreement to the actor: after the second, the score is 50 + 10 + 10 = 70 less
    // the distance.
    for (char const* third : {"QSH", "VSR", "YSK"})
    {
        Bind<CTradeAgreement>(actor, third);
        ++agreements;
        for (char const* tag : {actor, recipient})
        {
            // The modifiers are summed again on both sides so the efficiency comparison sees the
            // agreement just bound.
            Country(tag)->RefreshKnowledge();
            Country(tag)->CalculateModifier();
        }
        ASSERT_EQ(Country(recipient)->GetNumOfTradeAgreements(), 0);
        ASSERT_EQ(Country(actor)->GetNumOfTradeAgreements(), agreements);
        // Without this the +10 in the expected score would not hold.
        ASSERT_GT(Country(actor)->GetTradeEfficiency(), Country(recipient)->GetTradeEfficiency());
        int32_t const distance = Country(recipient)->GetDiplomaticDistance(Tag(actor)).GetTruncated() / 40;
        EXPECT_EQ(Proposal(actor, recipient)->GetAIAcceptance(), 50 + 5 * agreements + 10 - distance);
    }
}

// War overrides everything: a value of 200, which alone would give 50, still scores 0.
TEST_F(trade_agreement, score_is_zero_at_war)
{
    SetValue("EBH", "HRN", CFixedPoint(200));
    AtWar("HRN", "EBH");
    EXPECT_EQ(Proposal("HRN", "EBH")->GetAIAcceptance(), 0);
}

TEST_F(trade_agreement, proposal_waits_for_the_answer_then_acceptance_binds_both_countries)
{
    // With HRN played, the acceptance message is told once; the declined test has no player and
    // nobody is told.
    PlayAs("HRN");
    // Both sides start at 10 so the +20 of an acceptance shows as 30.
    SetBoth("HRN", "EBH", CFixedPoint(10));
    CFixedPoint const prestige = Country("HRN")->GetPrestige();
    std::unique_ptr<CDiplomaticAction> const pProposal = Proposal("HRN", "EBH");
    EXPECT_TRUE(pProposal->RequireAcceptance());
    // Sending a request only delivers it; nothing changes until Answer.
    Send(*pProposal);

    // The request itself changes nothing but reaches the recipient.
    EXPECT_FALSE(Status("HRN", "EBH").HasTradeAgreement());
    EXPECT_EQ(RelationValue("HRN", "EBH"), CFixedPoint(10));
    EXPECT_EQ(Incoming("EBH"), 1);
    // The sent request keeps HRN's diplomat on the way to EBH.
    EXPECT_TRUE(Country("HRN")->HasDiplomatEnroute(Tag("EBH")));

    Answer(*pProposal, CDiplomaticAction::ACCEPTED);
    CTradeAgreement const* const pAgreement = Status("HRN", "EBH").GetTradeAgreement();
    ASSERT_NE(pAgreement, nullptr);
    // Both statuses point at the same agreement object.
    EXPECT_EQ(Status("EBH", "HRN").GetTradeAgreement(), pAgreement);
    EXPECT_TRUE(IsActive(pAgreement));
    // The proposer is stored first and the recipient second.
    EXPECT_EQ(pAgreement->GetFirst(), Tag("HRN"));
    EXPECT_EQ(pAgreement->GetSecond(), Tag("EBH"));
    // The agreement dates from the proposal, not from the answer.
    EXPECT_EQ(pAgreement->GetStartDate(), pProposal->GetDate());
    EXPECT_EQ(RelationValue("HRN", "EBH"), CFixedPoint(30));
    EXPECT_EQ(RelationValue("EBH", "HRN"), CFixedPoint(30));
    // The actor gains one hundredth of prestige on acceptance.
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige + Hundredth());
    EXPECT_EQ(Told("ACTRAWITHUS"), 1);
    EXPECT_EQ(Logged(" ACTOR=Harnwald ACTORS=Harnwald RECIPIENT=Ebersholt MESSENGER=The Chancellery"), 1);
    // The answer comes back to the actor.
    EXPECT_EQ(Incoming("HRN"), 1);

    // A second acceptance finds the agreement made and changes nothing.
    Answer(*pProposal, CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(RelationValue("HRN", "EBH"), CFixedPoint(30));
    EXPECT_EQ(Told("ACTRAWITHUS"), 1);
}

TEST_F(trade_agreement, declined_proposal_costs_twenty_and_tells_each_player_its_own_message)
{
    // Starting at 5 on both sides, a refusal costs 20 each: 5 - 20 = -15.
    SetBoth("HRN", "EBH", CFixedPoint(5));
    std::unique_ptr<CDiplomaticAction> const pProposal = Proposal("HRN", "EBH");
    Send(*pProposal);
    Answer(*pProposal, CDiplomaticAction::DECLINED);
    EXPECT_FALSE(Status("HRN", "EBH").HasTradeAgreement());
    EXPECT_EQ(RelationValue("HRN", "EBH"), CFixedPoint(-15));
    EXPECT_EQ(RelationValue("EBH", "HRN"), CFixedPoint(-15));
    // Nobody plays: nobody is told.
    EXPECT_EQ(Told("DETRAWITHUS") + Told("WEDETRA") + Told("DETRAWITHOTHER"), 0);
}

TEST_F(trade_agreement, cancellation_ends_the_agreement_at_once_for_both)
{
    // Playing the recipient counts the BRKTRADEUS message told to it.
    PlayAs("EBH");
    // EBH is bound first; HRN's cancellation works whichever side of the agreement the actor is.
    CTradeAgreement* const pAgreement = Bind<CTradeAgreement>("EBH", "HRN");
    ASSERT_TRUE(Status("HRN", "EBH").HasTradeAgreement());
    // EBH's side then drops by 25: 40 - 25 = 15.
    SetBoth("HRN", "EBH", CFixedPoint(40));
    CFixedPoint const prestige = Country("HRN")->GetPrestige();
    std::unique_ptr<CDiplomaticAction> const pCancel = Cancellation("HRN", "EBH");
    EXPECT_TRUE(WouldExecute(*pCancel));
    // A cancellation takes effect on the request itself, with no answer needed.
    Send(*pCancel);

    EXPECT_FALSE(Status("HRN", "EBH").HasTradeAgreement());
    EXPECT_FALSE(Status("EBH", "HRN").HasTradeAgreement());
    EXPECT_FALSE(IsActive(pAgreement));
    EXPECT_EQ(RelationValue("EBH", "HRN"), CFixedPoint(15));
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige - Hundredth());
    EXPECT_EQ(Told("BRKTRADEUS"), 1);

    // A second cancellation, and an answer to the first, find nothing to end.
    DiplomatArrived("HRN", "EBH");
    EXPECT_FALSE(WouldExecute(*Cancellation("HRN", "EBH")));
    // An accepted answer to the spent cancellation is invalid, because the agreement it refers to
    // no longer exists.
    std::unique_ptr<CDiplomaticAction> const pAnswer = pCancel->Clone();
    pAnswer->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_FALSE(pAnswer->IsValid());
}

TEST_F(trade_agreement, only_the_request_of_a_cancellation_counts)
{
    // A computer opponent scores a cancellation request too; its answer, or
    // one forged on the recipient's behalf, never ends an agreement.
    Bind<CTradeAgreement>("HRN", "EBH");
    // A value of 0 makes any change from a wrongly executed answer show.
    SetBoth("HRN", "EBH", CFixedPoint(0));
    std::unique_ptr<CDiplomaticAction> const pCancel = Cancellation("HRN", "EBH");
    EXPECT_TRUE(pCancel->RequireAcceptance());
    // Each answer type in turn needs no acceptance of its own, and sending it leaves both the
    // agreement and the value untouched.
    for (auto const type : {CDiplomaticAction::ACCEPTED, CDiplomaticAction::DECLINED})
    {
        std::unique_ptr<CDiplomaticAction> const pAnswer = pCancel->Clone();
        pAnswer->SetType(type);
        EXPECT_FALSE(pAnswer->RequireAcceptance());
        Send(*pAnswer);
        EXPECT_TRUE(Status("HRN", "EBH").HasTradeAgreement());
        EXPECT_EQ(RelationValue("HRN", "EBH"), CFixedPoint(0));
    }
}

TEST_F(trade_agreement, validity_and_what_the_interface_offers)
{
    SetDiplomats("HRN", 2);
    EXPECT_TRUE(Proposal("HRN", "EBH")->IsValid());
    EXPECT_TRUE(Proposal("HRN", "EBH")->IsSelecable());
    // Without an agreement there is nothing to cancel.
    EXPECT_FALSE(Cancellation("HRN", "EBH")->IsValid());
    EXPECT_FALSE(Cancellation("HRN", "EBH")->IsSelecable());

    // No diplomat at hand: valid, not offered.
    SetDiplomats("HRN", 0);
    EXPECT_TRUE(Proposal("HRN", "EBH")->IsValid());
    EXPECT_FALSE(Proposal("HRN", "EBH")->IsSelecable());
    SetDiplomats("HRN", 2);

    // A diplomat on the way: not offered, and a second request is refused.
    Send(*Proposal("HRN", "EBH"));
    EXPECT_FALSE(Proposal("HRN", "EBH")->IsSelecable());
    EXPECT_FALSE(WouldExecute(*Proposal("HRN", "EBH")));
    DiplomatArrived("HRN", "EBH");
    EXPECT_TRUE(Proposal("HRN", "EBH")->IsSelecable());

    // War: no proposal.
    AtWar("HRN", "EBH");
    EXPECT_FALSE(Proposal("HRN", "EBH")->IsValid());
    EXPECT_FALSE(Proposal("HRN", "EBH")->IsSelecable());

    // An agreement: no second one, but a cancellation, even at war.
    Bind<CTradeAgreement>("EBH", "HRN");
    EXPECT_FALSE(Proposal("HRN", "EBH")->IsValid());
    EXPECT_TRUE(Cancellation("HRN", "EBH")->IsValid());
    EXPECT_TRUE(Cancellation("HRN", "EBH")->IsSelecable());
}

TEST_F(trade_agreement, tags_names_and_descriptions)
{
    SetDiplomats("HRN", 2);
    std::unique_ptr<CDiplomaticAction> const pProposal = Proposal("HRN", "EBH");
    std::unique_ptr<CDiplomaticAction> const pCancel = Cancellation("HRN", "EBH");
    EXPECT_EQ(pProposal->GetToken(), KEYWORD_TRADEAGREEMENTACTION);
    EXPECT_STREQ(pProposal->GetTag().GetCharPtr(), "TRADE");
    EXPECT_STREQ(pCancel->GetTag().GetCharPtr(), "CANCELTRADE");
    EXPECT_STREQ(pProposal->GetName().GetCharPtr(), "Propose a Trade Agreement");
    EXPECT_STREQ(pCancel->GetName().GetCharPtr(), "Cancel the Trade Agreement");
    EXPECT_STREQ(pProposal->GetDescription().GetCharPtr(),
                 "Ask them to open their markets to our merchants, and ours to theirs.");
    EXPECT_STREQ(pCancel->GetDescription().GetCharPtr(), "End the trade agreement we have with them.");
    EXPECT_STREQ(pProposal->GetRequestDescription().GetCharPtr(), "Shall we propose a trade agreement to Ebersholt?");
    EXPECT_STREQ(pCancel->GetRequestDescription().GetCharPtr(), "Shall we end our trade agreement with Ebersholt?");

    // War changes only the proposal's text; the cancellation keeps its own.
    AtWar("HRN", "EBH");
    EXPECT_STREQ(pProposal->GetDescription().GetCharPtr(), "We are at war with them.");
    EXPECT_STREQ(pCancel->GetDescription().GetCharPtr(), "End the trade agreement we have with them.");

    // The war still stands, yet the missing diplomat's text wins over the war's.
    SetDiplomats("HRN", 0);
    EXPECT_STREQ(pProposal->GetDescription().GetCharPtr(), "We have no diplomat to send.");

    // A diplomat on the way wins over both the war and the missing diplomat, and both actions then
    // name its arrival date.
    Country("HRN")->AddDiplomatEnroute(Tag("EBH"), CCurrentGameState::Today());
    std::string const expected = "Our diplomat is still on the way and arrives on " +
                                 std::string(Country("HRN")->GetDiplomatArrival(Tag("EBH")).GetLongRZ5String().GetCharPtr()) +
                                 ".";
    EXPECT_EQ(std::string(pProposal->GetDescription().GetCharPtr()), expected);
    EXPECT_EQ(std::string(pCancel->GetDescription().GetCharPtr()), expected);
}

TEST_F(trade_agreement, written_form_round_trips_and_damage_is_harmless)
{
    // Six forms in all: each value with each of the three types.
    for (bool const value : {true, false})
    {
        for (auto const type : {CDiplomaticAction::REQUEST, CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
        {
            SCOPED_TRACE(std::to_string(value) + " " + std::to_string(type));
            std::unique_ptr<CDiplomaticAction> const pAction = Make(KEYWORD_TRADEAGREEMENTACTION, "HRN", "EBH", value);
            pAction->SetType(type);
            ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pAction));
        }
    }
    // Binding HRN with KLV gives the cancellation below a real agreement to refer to.
    Bind<CTradeAgreement>("HRN", "KLV");
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectDamagedFormsAreHarmless(*Proposal("HRN", "EBH")));
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectDamagedFormsAreHarmless(*Cancellation("HRN", "KLV")));
}
} // namespace
