// The alliance action: the acceptance score, when a proposal or a cancellation may be made and taken, what each
// answer does to the two countries, its texts and its written form.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/keywordids.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace
{
using actiontest::action_game;

// The facts of a pair of neighbours that share nothing else; each row changes what it shows.
SAllianceScoreFacts Neighbours(int32_t relationValue)
{
    // Starts from a default facts value and sets only the relation and the neighbour flag, so each
    // row shows just the rules it turns on; relation 0 and nothing else scores 6, as the
    // two-groups row shows.
    SAllianceScoreFacts facts;
    facts.m_nRelationValue = relationValue;
    facts.m_bNeighbours = true;
    return facts;
}

// One table row: a label printed when the row fails, the facts given to the static score, and the
// score expected.
struct SAllianceScoreRow
{
    char const* m_pCase;
    SAllianceScoreFacts m_Facts;
    int32_t m_nScore;
};

// In the trace below, the terms are, in order: the relation term (40 + 200) / 12, same religion,
// same government, distance 55 truncated by tens, and the recipient's one ally.
SAllianceScoreRow WorkedScore()
{
    SAllianceScoreFacts facts = Neighbours(40);
    facts.m_bSameReligion = true;
    facts.m_bSameGovernment = true;
    facts.m_nDistance = 55;
    facts.m_nRecipientAllies = 1;
    // 240 / 12 = 20; +15 = 35; +20 = 55; -5 = 50; -20 = 30.
    return {"worked score of neighbours", facts, 30};
}

// Each row after the first changes one or two facts from Neighbours, so its expected number
// isolates a rule; relation 0 gives (0 + 200) / 12 = 16 before the religion terms.
std::vector<SAllianceScoreRow> ScoreRows()
{
    std::vector<SAllianceScoreRow> rows;
    rows.push_back(WorkedScore());
    // Relation -101 scores 0 even with the same religion and a personal union, which otherwise
    // reach 1030.
    rows.push_back({"relation -101 refuses at once", [] { auto f = Neighbours(-101); f.m_bSameReligion = true; f.m_bUnion = true; return f; }(), 0});
    // v = 100, s starts at 100 / 12 = 8; +15 = 23.
    rows.push_back({"relation -100 starts at 8", [] { auto f = Neighbours(-100); f.m_bSameReligion = true; return f; }(), 23});
    // 200 / 12 = 16; the same group +10.
    rows.push_back({"religions of one group", [] { auto f = Neighbours(0); f.m_bSameReligionGroup = true; return f; }(), 26});
    // The baseline: 16 from the relation, less 10 when no religion group is shared, gives 6.
    rows.push_back({"religions of two groups", Neighbours(0), 6});
    // The same religion gives 16 + 15 = 31, not 15 plus the group's 10.
    rows.push_back({"the same religion counts once", [] { auto f = Neighbours(0); f.m_bSameReligion = true; f.m_bSameReligionGroup = true; return f; }(), 31});
    {
        // A computer-run actor across the sea: nothing whatever the relation.
        SAllianceScoreFacts f = Neighbours(200);
        // A computer actor that is no neighbour, with its capital on another continent, scores 0
        // despite relation 200.
        f.m_bNeighbours = false;
        f.m_bActorIsAI = true;
        f.m_bCapitalsShareContinent = false;
        f.m_bSameReligion = true;
        rows.push_back({"computer actor on another continent", f, 0});
        f.m_bCapitalsShareContinent = true;
        // 400 / 12 = 33; +15 = 48; no neighbour in common changes nothing for a computer actor.
        rows.push_back({"computer actor on the same continent", f, 48});
    }
    {
        // The same facts for a human actor: the 48 of the computer case is divided by 2 when the
        // capitals lie on different continents, and by 20 when no neighbour is shared.
        SAllianceScoreFacts f = Neighbours(200);
        f.m_bNeighbours = false;
        f.m_bCapitalsShareContinent = false;
        f.m_bSameReligion = true;
        // 48 / 2 = 24; 24 / 20 = 1.
        rows.push_back({"human actor on another continent, no common neighbour", f, 1});
        // With a neighbour in common, only the continent halving applies: 48 / 2 = 24.
        f.m_bCommonNeighbour = true;
        rows.push_back({"human actor on another continent, a common neighbour", f, 24});
        // On the same continent with no common neighbour, only the division by 20 applies: 48 / 20
        // = 2.
        f.m_bCapitalsShareContinent = true;
        f.m_bCommonNeighbour = false;
        rows.push_back({"human actor on the same continent, no common neighbour", f, 2});
    }
    // A royal marriage adds 10 to the baseline 6, giving 16.
    rows.push_back({"royal marriage", [] { auto f = Neighbours(0); f.m_bRoyalMarriage = true; return f; }(), 16});
    // 16 - 10 = 6, +10 = 16, halved = 8.
    rows.push_back({"actor at war halves after the marriage", [] { auto f = Neighbours(0); f.m_bRoyalMarriage = true; f.m_bActorAtWar = true; return f; }(), 8});
    rows.push_back({"actor at war halves toward zero", [] { auto f = Neighbours(-200); f.m_bActorAtWar = true; return f; }(), 0});
    // A vassal asked by its overlord, and a personal union, both expect 1030 from facts that
    // otherwise score 31.
    rows.push_back({"recipient is the actor's vassal", [] { auto f = Neighbours(0); f.m_bSameReligion = true; f.m_bRecipientIsActorsVassal = true; return f; }(), 1030});
    rows.push_back({"personal union", [] { auto f = Neighbours(0); f.m_bSameReligion = true; f.m_bUnion = true; return f; }(), 1030});
    // A permanent casus belli takes 20 from the same-religion 31.
    rows.push_back({"permanent casus belli", [] { auto f = Neighbours(0); f.m_bSameReligion = true; f.m_bRecipientHasPermanentCasusBelli = true; return f; }(), 11});
    // Distance 119 counts as 11 after integer division by ten: 31 - 11 = 20.
    rows.push_back({"distance truncated by tens", [] { auto f = Neighbours(0); f.m_bSameReligion = true; f.m_nDistance = 119; return f; }(), 20});
    // Each ally on either side costs 20: 33 - 10 - 40 - 20 = -37, so the score may be negative.
    rows.push_back({"allies of both sides", [] { auto f = Neighbours(200); f.m_nRecipientAllies = 2; f.m_nActorAllies = 1; return f; }(), -37});
    // Each shared threat adds 25: 31 + 50 = 81.
    rows.push_back({"shared threats", [] { auto f = Neighbours(0); f.m_bSameReligion = true; f.m_nSharedThreats = 2; return f; }(), 81});
    return rows;
}

// Checks the static score alone, with no game, for every row; the label names any row that fails.
TEST(alliance_score, every_rule_weighs_as_the_table_says)
{
    for (SAllianceScoreRow const& row : ScoreRows())
    {
        EXPECT_EQ(CAllianceAction::Score(row.m_Facts), row.m_nScore) << row.m_pCase;
    }
}

// Adds to the action fixture a maker for alliance actions and a check that two countries are truly
// allied.
class alliance_action : public action_game
{
protected:
    // A value of true builds a proposal and false a cancellation, as the rule and text rows below
    // show.
    std::unique_ptr<CDiplomaticAction> Alliance(char const* actor, char const* recipient, bool value = true)
    {
        return Make(KEYWORD_ALLIANCEACTION, actor, recipient, value);
    }
    bool Allied(char const* first, char const* second) const
    {
        // Counts as allied only if both sides hold an alliance, it is the same object on each
        // side, and that object is still among the game's active relations.
        return Status(first, second).HasAlliance() && Status(second, first).HasAlliance() &&
               Status(first, second).GetAlliance() == Status(second, first).GetAlliance() &&
               m_pGame->AccessDiplomacy().GetActiveRelations().Find(Status(first, second).GetAlliance()).IsValid();
    }
    // Harnwald becomes the senior partner of a personal union with Ebersholt (allied already).
    void UniteHarnwaldAndEbersholt()
    {
        // Builds the union by hand and gives its ownership to the diplomacy; the assertion
        // confirms that the junior partner is now a subject before the test goes on.
        auto pUnion = std::make_unique<CUnion>();
        pUnion->Init(Tag("HRN"), Tag("EBH"), CCurrentGameState::Today());
        m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pUnion));
        ASSERT_TRUE(Country("EBH")->IsSubject());
    }
};

// Checks that GetScoreFacts fills each fact from the sample world, so the table above covers the
// real path.
TEST_F(alliance_action, the_world_gives_the_facts_the_score_weighs)
{
    // Corvalle asks its own vassal Vellise.
    SAllianceScoreFacts const vassal =
        static_cast<CAllianceAction const&>(*Alliance("CRV", "VLS")).GetScoreFacts();
    EXPECT_TRUE(vassal.m_bRecipientIsActorsVassal);
    EXPECT_TRUE(vassal.m_bSameReligion);
    EXPECT_TRUE(vassal.m_bActorAtWar);
    EXPECT_FALSE(vassal.m_bUnion);
    // The relation weighed is the recipient's value towards the actor, truncated to an integer.
    EXPECT_EQ(vassal.m_nRelationValue, RelationValue("VLS", "CRV").GetTruncated());
    EXPECT_EQ(vassal.m_nActorAllies, Country("CRV")->GetNumOfAllies());

    // Skervold and Halmvik share a crown; Skervold and Serrane a marriage.
    EXPECT_TRUE(static_cast<CAllianceAction const&>(*Alliance("SKV", "HLV")).GetScoreFacts().m_bUnion);
    SAllianceScoreFacts const married = static_cast<CAllianceAction const&>(*Alliance("SKV", "SRN")).GetScoreFacts();
    EXPECT_TRUE(married.m_bRoyalMarriage);

    // Ebersholt's theocracy and Kolvitz's republic; both catholic neighbours; all countries run by the computer.
    SAllianceScoreFacts const facts = static_cast<CAllianceAction const&>(*Alliance("EBH", "KLV")).GetScoreFacts();
    EXPECT_FALSE(facts.m_bSameGovernment);
    EXPECT_TRUE(facts.m_bSameReligion);
    EXPECT_EQ(facts.m_bNeighbours, Country("KLV")->IsNeighbour(Tag("EBH")));
    EXPECT_TRUE(facts.m_bActorIsAI);
    EXPECT_EQ(facts.m_nDistance, Country("KLV")->GetDiplomaticDistance(Tag("EBH")).GetTruncated());
    EXPECT_EQ(facts.m_nRecipientAllies, 1) << "Kolvitz is allied with Vessarah";

    // Yaskuri's capital lies across the western ocean.
    EXPECT_FALSE(static_cast<CAllianceAction const&>(*Alliance("HRN", "YSK")).GetScoreFacts().m_bCapitalsShareContinent);
}

// The vassal case scores above 99; the bitter case sits at or just above the refusal line.
TEST_F(alliance_action, a_vassal_asked_by_its_overlord_always_accepts_and_a_bitter_recipient_never)
{
    std::unique_ptr<CDiplomaticAction> const pOverlord = Alliance("CRV", "VLS");
    EXPECT_TRUE(pOverlord->IsValid());
    EXPECT_GT(pOverlord->GetAIAcceptance(), 99);

    Status("KLV", "EBH").SetValue(CFixedPoint(-101));
    EXPECT_EQ(Alliance("EBH", "KLV")->GetAIAcceptance(), 0);
    // -100.999 truncates to -100: v = 100 and the score is weighed.
    Status("KLV", "EBH").SetValue(Thousandths(-100999));
    SAllianceScoreFacts const facts = static_cast<CAllianceAction const&>(*Alliance("EBH", "KLV")).GetScoreFacts();
    EXPECT_EQ(facts.m_nRelationValue, -100);
    // Acceptance equals the static score of the gathered facts, which ties the table to the live
    // action.
    EXPECT_EQ(Alliance("EBH", "KLV")->GetAIAcceptance(), CAllianceAction::Score(facts));
}

// Expected validity and selectability for an actor, a recipient, and a proposal or cancellation.
struct SRuleRow
{
    char const* m_pCase;
    char const* m_pActor;
    char const* m_pRecipient;
    bool m_bValue;
    bool m_bValid;
    bool m_bSelectable;
};

TEST_F(alliance_action, who_may_propose_and_cancel)
{
    // Two diplomats each, so a missing diplomat never makes a row unselectable.
    for (char const* tag : {"EBH", "HRN", "SRN", "SKV", "HLV", "CRV", "KLV"})
    {
        SetDiplomats(tag, 2);
    }
    SRuleRow const rows[] = {
        {"proposal between strangers at peace", "EBH", "KLV", true, true, true},
        {"proposal to an ally", "HRN", "EBH", true, false, false},
        {"proposal to an enemy", "SRN", "CRV", true, false, false},
        {"proposal while at war with others", "CRV", "KLV", true, true, true},
        {"cancellation of an alliance at peace", "HRN", "EBH", false, true, true},
        {"cancellation while the actor is at war", "SRN", "SKV", false, false, false},
        {"cancellation while the recipient is at war", "HRN", "CRV", false, false, false},
        {"cancellation without an alliance", "EBH", "KLV", false, false, false},
        {"proposal by a subject", "HLV", "EBH", true, false, false},
        {"proposal to another's subject", "EBH", "HLV", true, false, false},
        {"proposal to one's own junior partner", "SKV", "HLV", true, true, true},
        {"proposal to oneself", "EBH", "EBH", true, false, false},
    };
    for (SRuleRow const& row : rows)
    {
        std::unique_ptr<CDiplomaticAction> const pAction = Alliance(row.m_pActor, row.m_pRecipient, row.m_bValue);
        EXPECT_EQ(pAction->IsValid(), row.m_bValid) << row.m_pCase;
        EXPECT_EQ(pAction->IsSelecable(), row.m_bSelectable) << row.m_pCase;
        // Only a proposal asks for an answer; a cancellation takes effect without one.
        EXPECT_EQ(pAction->RequireAcceptance(), row.m_bValue) << row.m_pCase;
    }
}

TEST_F(alliance_action, no_diplomat_or_one_on_the_way_makes_it_unselectable)
{
    // With no diplomats the action is still valid but unselectable, and its description gives the
    // reason.
    SetDiplomats("EBH", 0);
    std::unique_ptr<CDiplomaticAction> const pAction = Alliance("EBH", "KLV");
    EXPECT_TRUE(pAction->IsValid());
    EXPECT_FALSE(pAction->IsSelecable());
    EXPECT_EQ(std::string(pAction->GetDescription().GetCharPtr()), "We have no diplomat to send.");

    SetDiplomats("EBH", 3);
    EXPECT_TRUE(pAction->IsSelecable());
    // Sending uses a diplomat and leaves one on the way, which makes the action unselectable again
    // even though diplomats remain.
    Send(*pAction);
    EXPECT_FALSE(pAction->IsSelecable());
    EXPECT_FALSE(WouldExecute(*pAction)) << "a second proposal within the month";
    // The shared text names the day the diplomat arrives.
    std::string const arrival(Country("EBH")->GetDiplomatArrival(Tag("KLV")).GetLongRZ5String().GetCharPtr());
    std::string const enroute(pAction->GetDescription().GetCharPtr());
    // While the diplomat travels, the description names its arrival day instead of the usual
    // proposal text.
    EXPECT_NE(enroute.find(arrival), std::string::npos) << enroute;
    EXPECT_NE(enroute, "Propose a military alliance: each side will be called to the other's wars.");
}

// With a union between them, the senior partner's cancellation is hidden yet still valid, and
// sending it ends the alliance.
TEST_F(alliance_action, cancelling_the_alliance_of_a_union_is_not_offered_but_executes)
{
    SetDiplomats("HRN", 2);
    UniteHarnwaldAndEbersholt();
    std::unique_ptr<CDiplomaticAction> const pSenior = Alliance("HRN", "EBH", false);
    EXPECT_FALSE(pSenior->IsSelecable());
    EXPECT_TRUE(pSenior->IsValid());
    EXPECT_FALSE(Alliance("EBH", "HRN", false)->IsValid()) << "the junior partner is a subject";
    Send(*pSenior);
    EXPECT_FALSE(Allied("HRN", "EBH"));
}

// Sending only uses a diplomat (2 to 1) and queues the proposal with the recipient; the alliance,
// prestige and relation change only on acceptance.
TEST_F(alliance_action, a_proposal_waits_for_the_answer_and_acceptance_allies_the_two)
{
    PlayAs("EBH");
    SetDiplomats("EBH", 2);
    CFixedPoint const prestige = Country("EBH")->GetPrestige();
    CFixedPoint const relation = RelationValue("EBH", "KLV");
    int32_t const allies = Country("KLV")->GetNumOfAllies();
    std::unique_ptr<CDiplomaticAction> const pProposal = Alliance("EBH", "KLV");

    Send(*pProposal);
    EXPECT_FALSE(Allied("EBH", "KLV"));
    EXPECT_EQ(Country("EBH")->GetPrestige(), prestige);
    EXPECT_EQ(Country("EBH")->GetAmountOfEnvoys(ENVOY_DIPLOMATS), CFixedPoint(1));
    ASSERT_EQ(Country("KLV")->GetIncommingActions().GetCount(), 1);
    EXPECT_EQ((*Country("KLV")->GetIncommingActions().GetHead())->GetToken(), KEYWORD_ALLIANCEACTION);

    Answer(*pProposal, CDiplomaticAction::ACCEPTED);
    ASSERT_TRUE(Allied("EBH", "KLV"));
    CAlliance const* const pAlliance = Status("EBH", "KLV").GetAlliance();
    EXPECT_EQ(pAlliance->GetFirst(), Tag("EBH"));
    EXPECT_EQ(pAlliance->GetSecond(), Tag("KLV"));
    EXPECT_EQ(pAlliance->GetStartDate(), pProposal->GetDate());
    // Acceptance gives the actor 10 thousandths of prestige and each side 15 relation.
    EXPECT_EQ(Country("EBH")->GetPrestige(), prestige + Thousandths(10));
    EXPECT_EQ(RelationValue("EBH", "KLV"), relation + CFixedPoint(15));
    EXPECT_EQ(RelationValue("KLV", "EBH"), relation + CFixedPoint(15));
    EXPECT_EQ(Country("KLV")->GetNumOfAllies(), allies + 1);
    EXPECT_EQ(Messages("MILALLACCEPT"), 1);
    // Only the actor's player, here Ebersholt, gets the acceptance message.
    EXPECT_EQ(Messages("MILALLWEACCEPT") + Messages("MILLALLINVACCEPTOTHER"), 0);

    // A second acceptance of the same proposal finds them allied and is dropped.
    Answer(*pProposal, CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(Country("EBH")->GetPrestige(), prestige + Thousandths(10));
    EXPECT_EQ(Messages("MILALLACCEPT"), 1);
}

// Kolvitz is the player, so only the recipient-side rejection message is counted.
TEST_F(alliance_action, a_refusal_costs_five_relation_and_the_recipients_player_is_told)
{
    PlayAs("KLV");
    CFixedPoint const relation = RelationValue("EBH", "KLV");
    std::unique_ptr<CDiplomaticAction> const pProposal = Alliance("EBH", "KLV");
    Send(*pProposal);
    Answer(*pProposal, CDiplomaticAction::DECLINED);
    EXPECT_FALSE(Allied("EBH", "KLV"));
    EXPECT_EQ(RelationValue("EBH", "KLV"), relation - CFixedPoint(5));
    EXPECT_EQ(RelationValue("KLV", "EBH"), relation - CFixedPoint(5));
    EXPECT_EQ(Messages("MILALLWEREJECT"), 1);
    EXPECT_EQ(Messages("MILALLREJECT"), 0);
}

// The recipient Ebersholt holds 100 towards Harnwald, and Harnwald only 60; both sides end at 20,
// so the result follows the recipient's value.
TEST_F(alliance_action, a_cancellation_takes_effect_at_once_and_costs_eighty_relation)
{
    PlayAs("EBH");
    Status("EBH", "HRN").SetValue(CFixedPoint(100));
    Status("HRN", "EBH").SetValue(CFixedPoint(60));
    CFixedPoint const prestige = Country("HRN")->GetPrestige();
    std::unique_ptr<CDiplomaticAction> const pCancel = Alliance("HRN", "EBH", false);
    ASSERT_FALSE(pCancel->RequireAcceptance());
    Send(*pCancel);
    EXPECT_FALSE(Status("HRN", "EBH").HasAlliance());
    EXPECT_FALSE(Status("EBH", "HRN").HasAlliance());
    EXPECT_EQ(RelationValue("HRN", "EBH"), CFixedPoint(20)) << "the recipient's former 100, less 50 and 30";
    EXPECT_EQ(RelationValue("EBH", "HRN"), CFixedPoint(20));
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige - Thousandths(10));
    EXPECT_EQ(Messages("MILALLBAN"), 1);
    // No active alliance with Harnwald first and Ebersholt second may remain after the
    // cancellation.
    for (CRelation const* pRelation : m_pGame->AccessDiplomacy().GetActiveRelations())
    {
        bool const binds = (pRelation->GetFirst() == Tag("HRN") && pRelation->GetSecond() == Tag("EBH"));
        EXPECT_FALSE(binds && pRelation->GetToken() == KEYWORD_ALLIANCE);
    }
}

// From -150, less 80 would be -230; both sides stop at -200.
TEST_F(alliance_action, a_cancellation_between_bitter_allies_ends_at_minus_two_hundred)
{
    Status("EBH", "HRN").SetValue(CFixedPoint(-150));
    Send(*Alliance("HRN", "EBH", false));
    EXPECT_EQ(RelationValue("HRN", "EBH"), CFixedPoint(-200));
    EXPECT_EQ(RelationValue("EBH", "HRN"), CFixedPoint(-200));
}

TEST_F(alliance_action, an_answer_cannot_cancel_for_the_actor)
{
    // A recipient's answer naming a cancellation changes nothing: only the actor's own request cancels.
    CFixedPoint const prestige = Country("HRN")->GetPrestige();
    std::unique_ptr<CDiplomaticAction> const pForged = Alliance("HRN", "EBH", false);
    // Marks a cancellation as an answer before it is sent; the alliance and the prestige must stay
    // as they were.
    pForged->SetType(CDiplomaticAction::ACCEPTED);
    Send(*pForged);
    EXPECT_TRUE(Allied("HRN", "EBH"));
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige);
}

// Each row gives an actor, a recipient and a proposal or cancellation, with the expected name,
// description and request; the description gives the reason when the action is barred.
TEST_F(alliance_action, texts_name_the_action_and_explain_it)
{
    SetDiplomats("EBH", 2);
    SetDiplomats("SRN", 2);
    SetDiplomats("HLV", 2);
    SetDiplomats("HRN", 2);
    struct STextRow
    {
        char const* m_pActor;
        char const* m_pRecipient;
        bool m_bValue;
        char const* m_pName;
        char const* m_pDescription;
        char const* m_pRequest;
    } const rows[] = {
        {"EBH", "KLV", true, "Offer Alliance",
         "Propose a military alliance: each side will be called to the other's wars.",
         "Shall we propose an alliance to Kolvitz?"},
        {"HRN", "EBH", false, "Cancel Alliance", "End our military alliance with them.",
         "Shall we end our alliance with Ebersholt?"},
        {"SRN", "CRV", true, "Offer Alliance", "We are at war with them.", "Shall we propose an alliance to Corvalle?"},
        {"HLV", "EBH", true, "Offer Alliance", "We are a subject and may not treat on our own.",
         "Shall we propose an alliance to Ebersholt?"},
    };
    for (STextRow const& row : rows)
    {
        std::unique_ptr<CDiplomaticAction> const pAction = Alliance(row.m_pActor, row.m_pRecipient, row.m_bValue);
        EXPECT_EQ(std::string(pAction->GetName().GetCharPtr()), row.m_pName);
        EXPECT_EQ(std::string(pAction->GetDescription().GetCharPtr()), row.m_pDescription);
        EXPECT_EQ(std::string(pAction->GetRequestDescription().GetCharPtr()), row.m_pRequest);
    }
    // The tag depends on whether the action is a proposal or a cancellation.
    EXPECT_EQ(std::string(Alliance("EBH", "KLV")->GetTag().GetCharPtr()), "ALLIANCE");
    EXPECT_EQ(std::string(Alliance("EBH", "KLV", false)->GetTag().GetCharPtr()), "CANCELALIANCE");
}

TEST_F(alliance_action, its_command_round_trips_and_damaged_forms_do_no_harm)
{
    // Each of the six pairs of value and answer type must read back as it was written.
    for (bool const value : {true, false})
    {
        for (auto const type : {CDiplomaticAction::REQUEST, CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
        {
            std::unique_ptr<CDiplomaticAction> const pAction = Alliance("HRN", "EBH", value);
            pAction->SetType(type);
            ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pAction));
        }
    }
    std::unique_ptr<CDiplomaticAction> const pAction = Alliance("HRN", "EBH", false);
    // Damaged written forms of a cancellation must do no harm, as the shared helper checks.
    actiontest::ExpectDamagedFormsAreHarmless(*pAction);
}
} // namespace
