// The vassalisation action: the acceptance score, when a demand or an ending may be made and taken, what the
// answers and an ending do, its texts and its written form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/vassalaction.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace
{
using actiontest::action_game;

// A human actor twice the recipient's size, neighbours at distance 0, both at stability 0, skill 0.
SVassalScoreFacts PlainVassalFacts()
{
    // Worked from the row below: (8 - 4) / 4 = 1, +20 as neighbours, -4 for the recipient's four
    // provinces, 17 in all.
    SVassalScoreFacts facts;
    facts.m_nActorProvinces = 8;
    facts.m_nRecipientProvinces = 4;
    facts.m_bNeighbours = true;
    return facts;
}

// One case of the score table: its name, the facts given, and the score Score must return.
struct SVassalScoreRow
{
    char const* m_pCase;
    SVassalScoreFacts m_Facts;
    // The exact score expected from m_Facts.
    int32_t m_nScore;
};

std::vector<SVassalScoreRow> VassalScoreRows()
{
    std::vector<SVassalScoreRow> rows;
    {
        // These facts carry through the three rows that follow, each adding one change to the
        // last.
        SVassalScoreFacts f;
        f.m_nActorDiplomaticSkill = 6;
        f.m_nActorProvinces = 20;
        f.m_nRecipientProvinces = 4;
        f.m_bNeighbours = true;
        f.m_nDistance = 100;
        f.m_RecipientStability = CFixedPoint(1);
        f.m_ActorStability = CFixedPoint(2);
        // 30; d = 16, +4 = 34; +20 = 54; -2 = 52; -4 = 48; -5 +10 = 53.
        rows.push_back({"worked score", f, 53});
        // The +50 for a computer-run actor takes the worked 53 to 103.
        f.m_bActorIsAI = true;
        rows.push_back({"a computer-run actor gains 50", f, 103});
        // With the computer flag still set, the refusal row shows that war or a dependency
        // outweighs the +50 and gives 0.
        f.m_bWarOrDependency = true;
        rows.push_back({"war or a dependency refuses", f, 0});
    }
    // d = 4: +1; +20 neighbours; -4 provinces of the recipient.
    rows.push_back({"start", PlainVassalFacts(), 17});
    // Each remaining row starts from the plain facts and changes only what its name says. Here
    // nine provinces against eight give 0 despite a computer-run actor and skill 9.
    rows.push_back({"a bigger recipient always refuses", [] { auto f = PlainVassalFacts(); f.m_nRecipientProvinces = 9; f.m_bActorIsAI = true; f.m_nActorDiplomaticSkill = 9; return f; }(), 0});
    // Equal size: (8 - 8) / 4 = 0, +20, -8, giving 12.
    rows.push_back({"equal size weighs on", [] { auto f = PlainVassalFacts(); f.m_nRecipientProvinces = 8; return f; }(), 12});
    // Not being neighbours takes 30 from the plain 17, giving -13.
    rows.push_back({"not neighbours", [] { auto f = PlainVassalFacts(); f.m_bNeighbours = false; return f; }(), -13});
    // A distance of 79 costs one forty: 17 - 1 = 16.
    rows.push_back({"distance by forties", [] { auto f = PlainVassalFacts(); f.m_nDistance = 79; return f; }(), 16});
    // 34 is 17 + 17; the worked row's -5 per point of recipient stability and +5 per point of the
    // actor's fit it as +15 for -3 and +2 for 2.5 truncated.
    rows.push_back({"stabilities truncate", [] { auto f = PlainVassalFacts(); f.m_RecipientStability = CFixedPoint(-3); f.m_ActorStability = CFixedPoint(0.5); return f; }(), 34});
    return rows;
}

// Score is static and reads only the facts, so this table needs no game.
TEST(vassal_score, every_rule_weighs_as_the_table_says)
{
    for (SVassalScoreRow const& row : VassalScoreRows())
    {
        EXPECT_EQ(CVassalAction::Score(row.m_Facts), row.m_nScore) << row.m_pCase;
    }
}

class vassal_action : public action_game
{
protected:
    // True makes a demand for vassalage, false the ending of one.
    std::unique_ptr<CDiplomaticAction> Vassal(char const* actor, char const* recipient, bool value = true)
    {
        return Make(KEYWORD_VASSALACTION, actor, recipient, value);
    }
    // Only valid for actions made with KEYWORD_VASSALACTION; the cast assumes it.
    static SVassalScoreFacts FactsOf(CDiplomaticAction const& action)
    {
        return static_cast<CVassalAction const&>(action).GetScoreFacts();
    }
    // Corvalle, allied with and married to Harnwald, stands at the value with it.
    void CorvalleStandsAt(CFixedPoint const& value) { Status("CRV", "HRN").SetValue(value); }
    // Vassalage counts only when both statuses, the subject flag and the overlord tag agree, so a
    // half-made bond fails this check.
    bool IsVassalOf(char const* vassal, char const* overlord) const
    {
        return Status(overlord, vassal).IsLeadingVassal() && Status(vassal, overlord).IsLesserInVassal() &&
               Country(vassal)->IsSubject() && Country(vassal)->GetOverlord() == Tag(overlord);
    }
};

TEST_F(vassal_action, the_world_gives_the_facts_the_score_weighs)
{
    // Each of these three pairs is refused for a different reason given in its message, and all
    // three end in the same flag.
    EXPECT_TRUE(FactsOf(*Vassal("CRV", "VLS")).m_bWarOrDependency) << "Vellise is Corvalle's vassal";
    EXPECT_TRUE(FactsOf(*Vassal("SKV", "HLV")).m_bWarOrDependency) << "a union";
    EXPECT_TRUE(FactsOf(*Vassal("SRN", "CRV")).m_bWarOrDependency) << "at war";
    SVassalScoreFacts const facts = FactsOf(*Vassal("CRV", "HRN"));
    EXPECT_FALSE(facts.m_bWarOrDependency);
    EXPECT_EQ(facts.m_nActorDiplomaticSkill, Country("CRV")->GetCurrentMonarch()->GetDiplomaticSkill());
    EXPECT_EQ(facts.m_nActorProvinces, Country("CRV")->GetOwnedProvinces().GetCount());
    EXPECT_EQ(facts.m_nRecipientProvinces, Country("HRN")->GetOwnedProvinces().GetCount());
    EXPECT_EQ(facts.m_nDistance, Country("HRN")->GetDiplomaticDistance(Tag("CRV")).GetTruncated());
    EXPECT_TRUE(facts.m_bNeighbours) << "the Sarne runs between them";
    EXPECT_TRUE(facts.m_bActorIsAI);
    EXPECT_EQ(facts.m_ActorStability, Country("CRV")->GetStability());
    EXPECT_EQ(facts.m_RecipientStability, Country("HRN")->GetStability());
    // The acceptance read through the action is exactly Score applied to the facts it gathers.
    EXPECT_EQ(Vassal("CRV", "HRN")->GetAIAcceptance(), CVassalAction::Score(facts));
}

TEST_F(vassal_action, a_demand_needs_marriage_alliance_peace_and_a_value_of_190)
{
    SetDiplomats("CRV", 2);
    // 190 is the lowest value that passes; 189.9 fails.
    CorvalleStandsAt(CFixedPoint(190));
    std::unique_ptr<CDiplomaticAction> const pDemand = Vassal("CRV", "HRN");
    EXPECT_TRUE(pDemand->IsValid());
    EXPECT_TRUE(pDemand->IsSelecable());
    EXPECT_TRUE(pDemand->RequireAcceptance());

    CorvalleStandsAt(Thousandths(189900));
    EXPECT_FALSE(pDemand->IsValid());
    EXPECT_FALSE(pDemand->IsSelecable());
    EXPECT_EQ(std::string(pDemand->GetDescription().GetCharPtr()),
              "A vassal must be married and allied to us, at peace, and think very highly of us.");

    // Married but not allied; allied but not married; a recipient at war; a subject.
    Status("SRN", "SKV").SetValue(CFixedPoint(200));
    EXPECT_TRUE(Vassal("SRN", "SKV")->GetValue());
    EXPECT_FALSE(Vassal("SRN", "SKV")->IsValid()) << "Skervold is at war";
    Status("HRN", "VLS").SetValue(CFixedPoint(200));
    EXPECT_FALSE(Vassal("HRN", "VLS")->IsValid()) << "married, not allied, and a subject at war";
    Status("HRN", "EBH").SetValue(CFixedPoint(200));
    EXPECT_FALSE(Vassal("HRN", "EBH")->IsValid()) << "allied, not married";
    // A country never demands its own vassalage.
    Status("HRN", "HRN").SetValue(CFixedPoint(200));
    EXPECT_FALSE(Vassal("HRN", "HRN")->IsValid());
}

TEST_F(vassal_action, two_countries_bound_by_a_union_take_no_vassalage)
{
    // Harnwald and Ebersholt, allied, marry and stand high; Ebersholt leads a union over Harnwald.
    Status("EBH", "HRN").SetValue(CFixedPoint(200));
    // The marriage makes the demand valid, which the next check shows before the union is added.
    auto pMarriage = std::make_unique<CRoyalMarriage>();
    pMarriage->Init(Tag("EBH"), Tag("HRN"), CCurrentGameState::Today());
    m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pMarriage));
    EXPECT_TRUE(Vassal("EBH", "HRN")->IsValid());
    auto pUnion = std::make_unique<CUnion>();
    pUnion->Init(Tag("HRN"), Tag("EBH"), CCurrentGameState::Today());
    m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pUnion));
    // Harnwald is still no subject, so the refusal below comes from the union held in the
    // statuses, not from subject status.
    ASSERT_FALSE(Country("HRN")->IsSubject());
    std::unique_ptr<CDiplomaticAction> const pDemand = Vassal("EBH", "HRN");
    EXPECT_FALSE(pDemand->IsValid()) << "the statuses hold one bond";
    // Sending and accepting the invalid demand anyway leaves the union standing and makes no
    // vassal.
    Send(*pDemand);
    Answer(*pDemand, CDiplomaticAction::ACCEPTED);
    EXPECT_TRUE(Status("EBH", "HRN").HasUnion()) << "the union stands";
    EXPECT_FALSE(IsVassalOf("HRN", "EBH"));
}

TEST_F(vassal_action, acceptance_binds_the_vassal_and_ends_its_other_alliances)
{
    // With Corvalle played, the acceptance message is counted once.
    PlayAs("CRV");
    // 195 is above the 190 a demand needs.
    CorvalleStandsAt(CFixedPoint(195));
    CFixedPoint const prestige = Country("CRV")->GetPrestige();
    std::unique_ptr<CDiplomaticAction> const pDemand = Vassal("CRV", "HRN");
    Send(*pDemand);
    EXPECT_FALSE(IsVassalOf("HRN", "CRV"));
    // The sent demand waits in Harnwald's incoming actions.
    EXPECT_EQ(Country("HRN")->GetIncommingActions().GetCount(), 1);

    Answer(*pDemand, CDiplomaticAction::ACCEPTED);
    ASSERT_TRUE(IsVassalOf("HRN", "CRV"));
    CDependency const* const pVassalage = Status("CRV", "HRN").GetDependency();
    EXPECT_EQ(pVassalage->GetFirst(), Tag("CRV"));
    EXPECT_EQ(pVassalage->GetSecond(), Tag("HRN"));
    EXPECT_EQ(pVassalage->GetStartDate(), pDemand->GetDate());
    // The new dependency is listed among the active relations; the cast only fits Find's
    // signature.
    EXPECT_TRUE(m_pGame->AccessDiplomacy().GetActiveRelations().Find(const_cast<CDependency*>(pVassalage)).IsValid());
    // Acceptance raises the overlord's prestige by 0.02.
    EXPECT_EQ(Country("CRV")->GetPrestige(), prestige + Thousandths(20));
    EXPECT_TRUE(Status("CRV", "HRN").HasAlliance()) << "the alliance with the overlord stays";
    EXPECT_FALSE(Status("HRN", "EBH").HasAlliance()) << "the alliance with Ebersholt ends";
    EXPECT_FALSE(Status("EBH", "HRN").HasAlliance());
    // Harnwald keeps only its overlord as an ally, and Ebersholt has none left.
    EXPECT_EQ(Country("HRN")->GetNumOfAllies(), 1);
    EXPECT_EQ(Country("EBH")->GetNumOfAllies(), 0);
    EXPECT_EQ(Messages("VASALLACCEPT"), 1);

    // A second acceptance finds Harnwald a subject and is dropped.
    Answer(*pDemand, CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(Country("CRV")->GetPrestige(), prestige + Thousandths(20));
}

TEST_F(vassal_action, a_refused_demand_raises_prestige_and_costs_thirty_relation)
{
    PlayAs("HRN");
    CorvalleStandsAt(CFixedPoint(195));
    CFixedPoint const prestige = Country("CRV")->GetPrestige();
    std::unique_ptr<CDiplomaticAction> const pDemand = Vassal("CRV", "HRN");
    Send(*pDemand);
    Answer(*pDemand, CDiplomaticAction::DECLINED);
    EXPECT_FALSE(IsVassalOf("HRN", "CRV"));
    // A refusal costs 30 on both sides: 195 - 30 = 165, and the demanding actor still gains 0.05
    // prestige.
    EXPECT_EQ(RelationValue("CRV", "HRN"), CFixedPoint(165));
    EXPECT_EQ(RelationValue("HRN", "CRV"), CFixedPoint(165));
    EXPECT_EQ(Country("CRV")->GetPrestige(), prestige + Thousandths(50));
    EXPECT_EQ(Messages("VASALLWEREJECT"), 1);
}

// What ending the vassalage of Vellise under Corvalle costs its actor.
struct SEndingCost
{
    char const* m_pActor;
    char const* m_pRecipient;
    int32_t m_nStabilityLoss;
    int32_t m_nRelationLoss;
    int32_t m_nBadboy;
};

// Runs the ending test once for each cost row below.
class vassalage_ending : public vassal_action, public ::testing::WithParamInterface<SEndingCost>
{
};

TEST_P(vassalage_ending, frees_vellise_at_its_cost)
{
    SEndingCost const& row = GetParam();
    CCountry* const pActor = Country(row.m_pActor);
    // Stability is set to exactly 3, so the expected value is 3 less the row's loss.
    pActor->IncreaseStability(CFixedPoint(3) - pActor->GetStability());
    Status(row.m_pActor, row.m_pRecipient).SetValue(CFixedPoint(150));
    CFixedPoint const prestige = pActor->GetPrestige();
    CFixedPoint const badboy = pActor->GetBadboy();
    std::unique_ptr<CDiplomaticAction> const pEnd = Vassal(row.m_pActor, row.m_pRecipient, false);
    ASSERT_TRUE(pEnd->IsValid());
    // An ending needs no answer and takes effect when sent.
    ASSERT_FALSE(pEnd->RequireAcceptance());
    Send(*pEnd);
    EXPECT_FALSE(Status("CRV", "VLS").HasDependency());
    EXPECT_FALSE(Status("VLS", "CRV").HasDependency());
    EXPECT_FALSE(Country("VLS")->IsSubject());
    EXPECT_EQ(pActor->GetStability(), CFixedPoint(3 - row.m_nStabilityLoss));
    EXPECT_EQ(RelationValue(row.m_pActor, row.m_pRecipient), CFixedPoint(150 - row.m_nRelationLoss));
    EXPECT_EQ(RelationValue(row.m_pRecipient, row.m_pActor), CFixedPoint(150 - row.m_nRelationLoss));
    EXPECT_EQ(pActor->GetBadboy(), badboy + CFixedPoint(row.m_nBadboy));
    EXPECT_EQ(pActor->GetPrestige(), prestige - Thousandths(20));
    // No active vassal relation with Vellise as its second party may remain.
    for (CRelation const* pRelation : m_pGame->AccessDiplomacy().GetActiveRelations())
    {
        EXPECT_FALSE(pRelation->GetToken() == KEYWORD_VASSAL && pRelation->GetSecond() == Tag("VLS"));
    }
}

// A vassal breaking free pays 3 stability, 100 relation and 2 badboy; an overlord releasing it only 50 relation.
INSTANTIATE_TEST_SUITE_P(vassal_action, vassalage_ending,
                         ::testing::Values(SEndingCost{"VLS", "CRV", 3, 100, 2}, SEndingCost{"CRV", "VLS", 0, 50, 0}));

TEST_F(vassal_action, no_ending_within_five_years_of_a_war_between_the_two)
{
    SetDiplomats("CRV", 2);
    CDiplomacyStatus& relation = Status("CRV", "VLS");
    ASSERT_FALSE(relation.HasWar());
    CRZ5Date lastWar = CCurrentGameState::Today();
    // A war four years back blocks the release; six years back, set below, allows it. Exactly five
    // years is not tested.
    lastWar.AddYears(-4);
    relation.SetLastWar(lastWar);
    std::unique_ptr<CDiplomaticAction> const pRelease = Vassal("CRV", "VLS", false);
    EXPECT_FALSE(pRelease->IsValid());
    EXPECT_FALSE(pRelease->IsSelecable());
    lastWar.AddYears(-2);
    relation.SetLastWar(lastWar);
    EXPECT_TRUE(pRelease->IsValid());
    EXPECT_TRUE(pRelease->IsSelecable());
    // Without a vassalage there is nothing to release.
    EXPECT_FALSE(Vassal("CRV", "HRN", false)->IsValid()) << "no vassalage to end";
}

TEST_F(vassal_action, an_answer_cannot_end_a_vassalage_for_the_actor)
{
    // The forged answer acts for Vellise and is marked accepted, yet sending it leaves Vellise a
    // vassal.
    std::unique_ptr<CDiplomaticAction> const pForged = Vassal("VLS", "CRV", false);
    pForged->SetType(CDiplomaticAction::ACCEPTED);
    Send(*pForged);
    EXPECT_TRUE(IsVassalOf("VLS", "CRV"));
}

TEST_F(vassal_action, executed_without_its_command_it_keeps_the_rules)
{
    // Skervold leads a union, not a vassalage, over Halmvik: ending "the vassalage" must not end the union.
    Vassal("SKV", "HLV", false)->Execute();
    EXPECT_TRUE(Status("SKV", "HLV").HasUnion());
    EXPECT_TRUE(Country("HLV")->IsSubject());
}

TEST_F(vassal_action, texts_name_the_action_and_explain_it)
{
    SetDiplomats("CRV", 2);
    SetDiplomats("VLS", 2);
    CorvalleStandsAt(CFixedPoint(190));
    // One row for each way the action can read: a demand, a release by the overlord and a break by
    // the vassal.
    struct STextRow
    {
        char const* m_pActor;
        char const* m_pRecipient;
        bool m_bValue;
        char const* m_pTag;
        char const* m_pName;
        char const* m_pDescription;
        char const* m_pRequest;
    } const rows[] = {
        {"CRV", "HRN", true, "VASSAL", "Demand Vassalisation", "Demand that they become our vassal.",
         "Shall we demand that Harnwald become our vassal?"},
        {"CRV", "VLS", false, "CANCELVASSAL", "Release Vassal", "Release them from our overlordship.",
         "Shall we release Vellise from our overlordship?"},
        {"VLS", "CRV", false, "BREAKVASSAL", "Break Free of Overlord",
         "Throw off our overlord. It costs stability, relations and reputation.", "Shall we break free of Corvalle?"},
    };
    for (STextRow const& row : rows)
    {
        std::unique_ptr<CDiplomaticAction> const pAction = Vassal(row.m_pActor, row.m_pRecipient, row.m_bValue);
        EXPECT_EQ(std::string(pAction->GetTag().GetCharPtr()), row.m_pTag);
        EXPECT_EQ(std::string(pAction->GetName().GetCharPtr()), row.m_pName);
        EXPECT_EQ(std::string(pAction->GetDescription().GetCharPtr()), row.m_pDescription);
        EXPECT_EQ(std::string(pAction->GetRequestDescription().GetCharPtr()), row.m_pRequest);
    }
    // Without a diplomat the demand's description tells the player so.
    SetDiplomats("CRV", 0);
    EXPECT_EQ(std::string(Vassal("CRV", "HRN")->GetDescription().GetCharPtr()), "We have no diplomat to send.");
}

TEST_F(vassal_action, its_command_round_trips_and_damaged_forms_do_no_harm)
{
    // Six forms in all: each value with each of the three types.
    for (bool const value : {true, false})
    {
        for (auto const type : {CDiplomaticAction::REQUEST, CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
        {
            std::unique_ptr<CDiplomaticAction> const pAction = Vassal("CRV", "VLS", value);
            pAction->SetType(type);
            ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pAction));
        }
    }
    // The break-free form is the one given damaged input here.
    std::unique_ptr<CDiplomaticAction> const pAction = Vassal("VLS", "CRV", false);
    actiontest::ExpectDamagedFormsAreHarmless(*pAction);
}
} // namespace
