// The royal marriage action: the acceptance score, when a marriage may be proposed or broken, what the answers
// and a break do, its texts and its written form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/royalmarriageaction.h"
#include "game/rules/government.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace
{
using actiontest::action_game;

// Facts that move the score from its start and nothing else: a casus belli held, more provinces on the actor's
// side, two culture groups (those give +0, +0 and -5; the row adds what it shows).
SRoyalMarriageScoreFacts Plain(int32_t relationValue)
{
    // The facts start at defaults, with relation as given. With a relation of 0, the score is 200
    // / 4 = 50, minus 5 for two culture groups, giving 45.
    SRoyalMarriageScoreFacts facts;
    facts.m_nRelationValue = relationValue;
    facts.m_bRecipientHasCasusBelli = true;
    facts.m_nActorProvinces = 5;
    facts.m_nRecipientProvinces = 5;
    return facts;
}

struct SMarriageScoreRow
{
    char const* m_pCase;
    SRoyalMarriageScoreFacts m_Facts;
    int32_t m_nScore;
};

std::vector<SMarriageScoreRow> MarriageScoreRows()
{
    std::vector<SMarriageScoreRow> rows;
    {
        SRoyalMarriageScoreFacts f;
        f.m_nRelationValue = 0;
        f.m_bRecipientHasCasusBelli = false;
        f.m_nActorProvinces = 3;
        f.m_nRecipientProvinces = 8;
        f.m_bSameCultureGroup = true;
        f.m_bSameReligion = true;
        f.m_bNeighbours = true;
        f.m_nDistance = 30;
        f.m_nActorMarriages = 1;
        f.m_nRecipientMarriages = 2;
        // 200 / 4 = 50; +10 = 60; +10 = 70; +20 = 90; +5 = 95; +5 = 100; -3 = 97; -1 -2 = 94.
        rows.push_back({"worked score", f, 94});
        // When a member asks the emperor, 5 is added, so 94 becomes 99.
        f.m_bEmperorAskedByMember = true;
        rows.push_back({"the emperor asked by a member", f, 99});
    }
    // (0 + 200) / 4 = 50, -5 for two culture groups.
    rows.push_back({"start", Plain(0), 45});
    // (-3 + 200) / 4 = 49.25, which truncates to 49; minus 5 gives 44.
    rows.push_back({"start truncates", Plain(-3), 44});
    // Without a casus belli, 10 is added: 45 becomes 55.
    rows.push_back({"no casus belli", [] { auto f = Plain(0); f.m_bRecipientHasCasusBelli = false; return f; }(), 55});
    // An actor with 4 provinces against 5 adds 10.
    rows.push_back({"the actor smaller", [] { auto f = Plain(0); f.m_nActorProvinces = 4; return f; }(), 55});
    // The actor being at war takes 5 away.
    rows.push_back({"the actor at war", [] { auto f = Plain(0); f.m_bActorAtWar = true; return f; }(), 40});
    // One culture group gives +20 instead of -5: 50 + 20 = 70.
    rows.push_back({"one culture group", [] { auto f = Plain(0); f.m_bSameCultureGroup = true; return f; }(), 70});
    rows.push_back({"one religion", [] { auto f = Plain(0); f.m_bSameReligion = true; return f; }(), 50});
    rows.push_back({"neighbours", [] { auto f = Plain(0); f.m_bNeighbours = true; return f; }(), 50});
    // Distance costs 1 per whole ten: 219 gives 21, and 45 - 21 = 24.
    rows.push_back({"distance by tens", [] { auto f = Plain(0); f.m_nDistance = 219; return f; }(), 24});
    // Each existing marriage costs 1: 45 - 3 - 4 = 38.
    rows.push_back({"marriages of both", [] { auto f = Plain(0); f.m_nActorMarriages = 3; f.m_nRecipientMarriages = 4; return f; }(), 38});
    // (-200 + 200) / 4 = 0; minus 5 gives -5, which is raised to 1.
    rows.push_back({"never below 1", Plain(-200), 1});
    // (-180 + 200) / 4 = 5; minus 5 gives 0, still raised to 1.
    rows.push_back({"1 at exactly 0", [] { auto f = Plain(-180); return f; }(), 1});
    // 400 / 4 = 100, then +10 and +20 give 130, which is lowered to 99.
    rows.push_back({"never above 99", [] { auto f = Plain(200); f.m_bRecipientHasCasusBelli = false; f.m_bSameCultureGroup = true; return f; }(), 99});
    // 100 - 5 + 5 = 100, still lowered to 99.
    rows.push_back({"99 at exactly 100", [] { auto f = Plain(200); f.m_bSameReligion = true; return f; }(), 99});
    return rows;
}

TEST(royal_marriage_score, every_rule_weighs_as_the_table_says_within_1_and_99)
{
    for (SMarriageScoreRow const& row : MarriageScoreRows())
    {
        // Score is static and uses only the facts, so this table needs no game.
        EXPECT_EQ(CRoyalMarriageAction::Score(row.m_Facts), row.m_nScore) << row.m_pCase;
    }
}

class royal_marriage_action : public action_game
{
protected:
    // A true value makes a proposal and a false value makes a break.
    std::unique_ptr<CDiplomaticAction> Marriage(char const* actor, char const* recipient, bool value = true)
    {
        return Make(KEYWORD_ROYAL_MARRIAGE, actor, recipient, value);
    }
    bool Married(char const* first, char const* second) const
    {
        // Married needs the marriage on both sides' status and the marriage object among the
        // active relations.
        return Status(first, second).HasRoyalMarriage() && Status(second, first).HasRoyalMarriage() &&
               m_pGame->AccessDiplomacy().GetActiveRelations().Find(Status(first, second).GetRoyalMarriage()).IsValid();
    }
    static SRoyalMarriageScoreFacts FactsOf(CDiplomaticAction const& action)
    {
        // The static_cast assumes a royal marriage action; it is used only on results of Marriage.
        return static_cast<CRoyalMarriageAction const&>(action).GetScoreFacts();
    }
};

TEST_F(royal_marriage_action, the_world_gives_the_facts_the_score_weighs)
{
    // Harnwald is emperor; Corvalle's capital Corvay lies outside the empire, Ebersholt's inside.
    SRoyalMarriageScoreFacts const corvalle = FactsOf(*Marriage("CRV", "HRN"));
    EXPECT_FALSE(corvalle.m_bEmperorAskedByMember);
    EXPECT_TRUE(corvalle.m_bActorAtWar);
    EXPECT_TRUE(corvalle.m_bSameReligion);
    EXPECT_EQ(corvalle.m_nActorMarriages, Country("CRV")->GetNumOfRoyalMarriages());
    EXPECT_EQ(corvalle.m_nRecipientMarriages, 2) << "Harnwald is married to Corvalle and Vellise";
    // The emperor flag is set only when a member asks the emperor, not the other way round.
    EXPECT_TRUE(FactsOf(*Marriage("EBH", "HRN")).m_bEmperorAskedByMember);
    EXPECT_FALSE(FactsOf(*Marriage("HRN", "EBH")).m_bEmperorAskedByMember);

    // Serrane holds a casus belli against Corvalle; Harnwald none against Serrane.
    EXPECT_TRUE(FactsOf(*Marriage("CRV", "SRN")).m_bRecipientHasCasusBelli);
    EXPECT_FALSE(FactsOf(*Marriage("SRN", "HRN")).m_bRecipientHasCasusBelli);

    SRoyalMarriageScoreFacts const facts = FactsOf(*Marriage("HRN", "SRN"));
    EXPECT_EQ(facts.m_nActorProvinces, Country("HRN")->GetOwnedProvinces().GetCount());
    EXPECT_EQ(facts.m_nRecipientProvinces, Country("SRN")->GetOwnedProvinces().GetCount());
    // The distance fact is the recipient's diplomatic distance to the actor, truncated.
    EXPECT_EQ(facts.m_nDistance, Country("SRN")->GetDiplomaticDistance(Tag("HRN")).GetTruncated());
    EXPECT_EQ(facts.m_bNeighbours, Country("SRN")->IsNeighbour(Tag("HRN")));
    int32_t const score = Marriage("HRN", "SRN")->GetAIAcceptance();
    // Even with facts from the world, the score stays within 1 and 99.
    EXPECT_GE(score, 1);
    EXPECT_LE(score, 99);
}

struct SMarriageRuleRow
{
    char const* m_pCase;
    char const* m_pActor;
    char const* m_pRecipient;
    bool m_bValue;
    bool m_bValid;
    bool m_bSelectable;
};

TEST_F(royal_marriage_action, who_may_marry_and_break)
{
    for (char const* tag : {"EBH", "HRN", "SRN", "SKV", "HLV", "CRV", "VRK"})
    {
        // Every country gets two diplomats, so selectability turns only on the rules in each row.
        SetDiplomats(tag, 2);
    }
    // Valid and selectable differ. A proposal to a spouse or a break without a marriage is offered
    // but invalid, while a republic or another faith is valid but not offered.
    SMarriageRuleRow const rows[] = {
        {"two crowns of one faith", "HRN", "SRN", true, true, true},
        {"a break of a marriage", "CRV", "HRN", false, true, true},
        {"a proposal to a spouse: offered, yet never valid", "CRV", "HRN", true, false, true},
        {"a break without a marriage: offered, yet never valid", "HRN", "SRN", false, false, true},
        {"a republic cannot marry", "HRN", "KLV", true, true, false},
        {"a theocracy cannot marry", "EBH", "HRN", true, true, false},
        {"another religion group", "HRN", "QSH", true, true, false},
        {"a subject cannot marry", "HLV", "VRK", true, true, false},
        {"nor be married", "VRK", "HLV", true, true, false},
        {"enemies cannot marry", "SRN", "CRV", true, true, false},
        {"oneself", "HRN", "HRN", true, false, false},
    };
    for (SMarriageRuleRow const& row : rows)
    {
        std::unique_ptr<CDiplomaticAction> const pAction = Marriage(row.m_pActor, row.m_pRecipient, row.m_bValue);
        EXPECT_EQ(pAction->IsValid(), row.m_bValid) << row.m_pCase;
        EXPECT_EQ(pAction->IsSelecable(), row.m_bSelectable) << row.m_pCase;
        // Proposals need an answer; breaks do not.
        EXPECT_EQ(pAction->RequireAcceptance(), row.m_bValue) << row.m_pCase;
    }
    SetDiplomats("HRN", 0);
    EXPECT_FALSE(Marriage("HRN", "SRN")->IsSelecable());
}

TEST_F(royal_marriage_action, a_proposal_outside_the_faith_is_not_offered_but_executes)
{
    std::unique_ptr<CDiplomaticAction> const pProposal = Marriage("HRN", "QSH");
    // Not being offered does not stop a sent proposal from executing when it is accepted.
    Send(*pProposal);
    Answer(*pProposal, CDiplomaticAction::ACCEPTED);
    EXPECT_TRUE(Married("HRN", "QSH"));
}

TEST_F(royal_marriage_action, acceptance_marries_the_houses)
{
    // The recipient is the player, so its notice ROYMARWEACCEPT is counted.
    PlayAs("SRN");
    CFixedPoint const prestige = Country("HRN")->GetPrestige();
    CFixedPoint const relation = RelationValue("HRN", "SRN");
    int32_t const marriages = Country("SRN")->GetNumOfRoyalMarriages();
    std::unique_ptr<CDiplomaticAction> const pProposal = Marriage("HRN", "SRN");
    Send(*pProposal);
    // Sending only delivers the proposal; no marriage exists until it is answered.
    EXPECT_FALSE(Married("HRN", "SRN"));
    EXPECT_EQ(Country("SRN")->GetIncommingActions().GetCount(), 1);

    Answer(*pProposal, CDiplomaticAction::ACCEPTED);
    ASSERT_TRUE(Married("HRN", "SRN"));
    CRoyalMarriage const* const pMarriage = Status("SRN", "HRN").GetRoyalMarriage();
    // The actor is the marriage's first house and the recipient its second. The marriage starts on
    // the proposal's date.
    EXPECT_EQ(pMarriage->GetFirst(), Tag("HRN"));
    EXPECT_EQ(pMarriage->GetSecond(), Tag("SRN"));
    EXPECT_EQ(pMarriage->GetStartDate(), pProposal->GetDate());
    // Relation rises by 25 in both directions, and the actor gains 10 thousandths of prestige.
    EXPECT_EQ(RelationValue("HRN", "SRN"), relation + CFixedPoint(25));
    EXPECT_EQ(RelationValue("SRN", "HRN"), relation + CFixedPoint(25));
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige + Thousandths(10));
    EXPECT_EQ(Country("SRN")->GetNumOfRoyalMarriages(), marriages + 1);
    EXPECT_EQ(Messages("ROYMARWEACCEPT"), 1);

    // A second acceptance finds them married and is dropped.
    Answer(*pProposal, CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige + Thousandths(10));
    EXPECT_EQ(Messages("ROYMARWEACCEPT"), 1);
}

TEST_F(royal_marriage_action, a_refusal_costs_prestige_and_ten_relation)
{
    PlayAs("HRN");
    CFixedPoint const prestige = Country("HRN")->GetPrestige();
    CFixedPoint const relation = RelationValue("HRN", "SRN");
    std::unique_ptr<CDiplomaticAction> const pProposal = Marriage("HRN", "SRN");
    Send(*pProposal);
    Answer(*pProposal, CDiplomaticAction::DECLINED);
    EXPECT_FALSE(Married("HRN", "SRN"));
    // A refusal costs relation of 10 and 50 thousandths of the actor's prestige.
    EXPECT_EQ(RelationValue("HRN", "SRN"), relation - CFixedPoint(10));
    EXPECT_EQ(Country("HRN")->GetPrestige(), prestige - Thousandths(50));
    EXPECT_EQ(Messages("ROYMARREJECT"), 1);
}

TEST_F(royal_marriage_action, a_break_costs_stability_prestige_and_thirty_relation_at_once)
{
    PlayAs("VLS");
    // Stability is raised by the difference from 2, so it is exactly 2 before the break.
    Country("CRV")->IncreaseStability(CFixedPoint(2) - Country("CRV")->GetStability());
    // Relation starts at 50, so the break's cost of 30 leaves exactly 20.
    Status("CRV", "HRN").SetValue(CFixedPoint(50));
    CFixedPoint const prestige = Country("CRV")->GetPrestige();
    std::unique_ptr<CDiplomaticAction> const pBreak = Marriage("CRV", "HRN", false);
    ASSERT_FALSE(pBreak->RequireAcceptance());
    Send(*pBreak);
    EXPECT_FALSE(Status("CRV", "HRN").HasRoyalMarriage());
    EXPECT_FALSE(Status("HRN", "CRV").HasRoyalMarriage());
    // The break costs one stability and 10 thousandths of prestige.
    EXPECT_EQ(Country("CRV")->GetStability(), CFixedPoint(1));
    EXPECT_EQ(Country("CRV")->GetPrestige(), prestige - Thousandths(10));
    EXPECT_EQ(RelationValue("CRV", "HRN"), CFixedPoint(20));
    EXPECT_EQ(RelationValue("HRN", "CRV"), CFixedPoint(20));
    EXPECT_TRUE(Married("HRN", "VLS")) << "the other marriages hold";
    // Vellise's player has discovered Corvay and hears of it.
    EXPECT_EQ(Messages("ROYMAROTHERBREAK"), 1);

    // A second break finds no marriage and is dropped.
    std::unique_ptr<CDiplomaticAction> const pAgain = Marriage("CRV", "HRN", false);
    // With the marriage gone, a second break is invalid.
    EXPECT_FALSE(pAgain->IsValid());
}

TEST_F(royal_marriage_action, an_answer_cannot_break_for_the_actor)
{
    std::unique_ptr<CDiplomaticAction> const pForged = Marriage("CRV", "HRN", false);
    // A break marked as an answer does not break the marriage for the actor.
    pForged->SetType(CDiplomaticAction::DECLINED);
    Send(*pForged);
    EXPECT_TRUE(Married("CRV", "HRN"));
}

TEST_F(royal_marriage_action, texts_name_the_action_and_explain_it)
{
    for (char const* tag : {"EBH", "HRN", "SRN", "HLV", "CRV", "VRK"})
    {
        // Enough diplomats that the descriptions turn only on the rules that block or allow each
        // action.
        SetDiplomats(tag, 2);
    }
    struct STextRow
    {
        char const* m_pActor;
        char const* m_pRecipient;
        bool m_bValue;
        char const* m_pDescription;
    } const rows[] = {
        {"HRN", "SRN", true, "Join our ruling house to theirs by a royal marriage."},
        {"CRV", "HRN", false, "Break the royal marriage with Harnwald. It costs stability and prestige."},
        {"HLV", "VRK", true, "We are a subject and may not treat on our own."},
        {"SRN", "CRV", true, "No royal house marries into a house it is at war with."},
        {"HRN", "KLV", true, "Their form of government knows no royal marriages."},
        {"EBH", "HRN", true, "Our form of government knows no royal marriages."},
        {"VRK", "HLV", true, "They are a subject of Skervold and may not marry on their own."},
    };
    for (STextRow const& row : rows)
    {
        std::unique_ptr<CDiplomaticAction> const pAction = Marriage(row.m_pActor, row.m_pRecipient, row.m_bValue);
        EXPECT_EQ(std::string(pAction->GetDescription().GetCharPtr()), row.m_pDescription) << row.m_pActor;
    }
    EXPECT_EQ(std::string(Marriage("HRN", "SRN")->GetName().GetCharPtr()), "Royal Marriage");
    // Name and request text follow the value: true makes a proposal, false a break.
    EXPECT_EQ(std::string(Marriage("CRV", "HRN", false)->GetName().GetCharPtr()), "Break Royal Marriage");
    EXPECT_EQ(std::string(Marriage("HRN", "SRN")->GetRequestDescription().GetCharPtr()),
              "Shall we propose a royal marriage to Serrane?");
    EXPECT_EQ(std::string(Marriage("CRV", "HRN", false)->GetRequestDescription().GetCharPtr()),
              "Shall we break the royal marriage with Harnwald?");
}

TEST_F(royal_marriage_action, its_command_round_trips_and_damaged_forms_do_no_harm)
{
    for (bool const value : {true, false})
    {
        // All six combinations of value and answer type must round-trip through the written form.
        for (auto const type : {CDiplomaticAction::REQUEST, CDiplomaticAction::DECLINED, CDiplomaticAction::ACCEPTED})
        {
            std::unique_ptr<CDiplomaticAction> const pAction = Marriage("CRV", "HRN", value);
            pAction->SetType(type);
            ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pAction));
        }
    }
    std::unique_ptr<CDiplomaticAction> const pAction = Marriage("CRV", "HRN", false);
    // Damaged forms of a break are checked for harm.
    actiontest::ExpectDamagedFormsAreHarmless(*pAction);
}
} // namespace
