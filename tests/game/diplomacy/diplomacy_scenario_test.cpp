// A diplomatic season of the sample world played through the local session: a player's gift, insult, embargo and
// proposals to computer-run countries answered by their opponents' daily turns or by their players, with the
// relations, treaties and messages each step leaves, the month a diplomat needs before the next request, and the
// list of actions the diplomacy view offers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/diplomacy/giftaction.h"
#include "game/diplomacy/incomingactions.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace
{
using actiontest::action_game;

class diplomacy_scenario : public action_game
{
protected:
    void SetUp() override
    {
        action_game::SetUp();
        PlayAs("SRN");
        SetDiplomats("SRN", 5);
        SetTreasury("SRN", CFixedPoint(400));
    }

    // One day of the running game: the tick, the computer opponents' turns
    // and the commands they posted.
    void RunDay()
    {
        m_pHeadless->RunDays(1);
        ExecutePosted();
    }

    std::set<std::string> Offered(char const* actor, char const* recipient) const
    {
        std::set<std::string> tags;
        for (auto const& pAction : Country(actor)->CreateDiplomaticActions(Tag(recipient)))
        {
            tags.insert(pAction->GetTag().GetCharPtr());
            EXPECT_EQ(pAction->GetActor().GetID(), Tag(actor).GetID());
            EXPECT_EQ(pAction->GetRecipient().GetID(), Tag(recipient).GetID());
        }
        return tags;
    }
};
} // namespace

TEST_F(diplomacy_scenario, AGiftThenASecondRequestWithinTheMonth)
{
    CFixedPoint const before = RelationValue("SRN", "HRN");
    std::unique_ptr<CDiplomaticAction> const pGift = Make(KEYWORD_GIFTACTION, "SRN", "HRN");
    Send(*pGift);
    EXPECT_GE(RelationValue("SRN", "HRN"), before);
    EXPECT_LT(Country("SRN")->GetTreasury(), CFixedPoint(400));
    EXPECT_EQ(Messages("WEGIFT"), 1);
    EXPECT_EQ(Messages("GIFTTOUS"), 0);
    // Within the month the next request to Harnwald is refused, of whatever kind.
    CFixedPoint const treasury = Country("SRN")->GetTreasury();
    std::unique_ptr<CDiplomaticAction> const pAlliance = Make(KEYWORD_ALLIANCEACTION, "SRN", "HRN");
    Send(*pAlliance);
    Send(*Make(KEYWORD_GIFTACTION, "SRN", "HRN"));
    EXPECT_EQ(Country("SRN")->GetTreasury(), treasury);
    EXPECT_EQ(Messages("WEGIFT"), 1);
    EXPECT_TRUE(Country("HRN")->GetIncommingActions().GetCount() <= 1) << "only the gift's copy, if any";
    EXPECT_FALSE(Status("SRN", "HRN").HasAlliance());
    // Another country can be treated with meanwhile.
    Send(*Make(KEYWORD_GIFTACTION, "SRN", "KLV"));
    EXPECT_EQ(Messages("WEGIFT"), 2);
}

TEST_F(diplomacy_scenario, AnAllianceProposalIsAnsweredByTheComputerOpponentsDailyTurn)
{
    std::unique_ptr<CDiplomaticAction> const pProposal = Make(KEYWORD_ALLIANCEACTION, "SRN", "EBH");
    ASSERT_TRUE(pProposal->RequireAcceptance());
    int32_t const acceptance = pProposal->GetAIAcceptance();
    // The headless game draws from the date and the countries: the opponent answers tomorrow.
    CRZ5Date const today = m_pGame->GetDate();
    CRZ5Date tomorrow = today;
    tomorrow.AddDays(1);
    m_pGame->SetDate(tomorrow);
    int32_t const draw = incoming::AcceptanceDraw(*pProposal);
    EXPECT_EQ(incoming::AcceptanceDraw(*pProposal), draw) << "the same day draws the same";
    m_pGame->SetDate(today);
    bool const accepts = draw < acceptance;
    Send(*pProposal);
    ASSERT_EQ(Country("EBH")->GetIncommingActions().GetCount(), 1);
    EXPECT_FALSE(Status("SRN", "EBH").HasAlliance());
    RunDay();
    EXPECT_TRUE(Country("EBH")->GetIncommingActions().IsEmpty());
    EXPECT_EQ(Status("SRN", "EBH").HasAlliance(), accepts) << "acceptance " << acceptance << ", draw " << draw;
    EXPECT_EQ(Status("EBH", "SRN").HasAlliance(), accepts);
    EXPECT_EQ(Messages("MILALLACCEPT"), accepts ? 1 : 0);
    EXPECT_EQ(Messages("MILALLREJECT"), accepts ? 0 : 1);
    EXPECT_EQ(Log().Count(GameAI.GetKey(), accepts ? "accepts ALLIANCE of SRN" : "declines ALLIANCE of SRN"), 1);
}

TEST_F(diplomacy_scenario, ProposalsAcceptedAndDeclinedMakeAndLeaveTreaties)
{
    // Answers as a player of the recipient would give them.
    std::unique_ptr<CDiplomaticAction> const pAlliance = Make(KEYWORD_ALLIANCEACTION, "SRN", "HRN");
    Send(*pAlliance);
    Answer(*pAlliance, CDiplomaticAction::ACCEPTED);
    EXPECT_TRUE(Status("SRN", "HRN").HasAlliance());
    EXPECT_TRUE(Status("HRN", "SRN").HasAlliance());
    EXPECT_EQ(Messages("MILALLACCEPT"), 1);

    std::unique_ptr<CDiplomaticAction> const pTrade = Make(KEYWORD_TRADEAGREEMENTACTION, "SRN", "KLV");
    Send(*pTrade);
    Answer(*pTrade, CDiplomaticAction::DECLINED);
    EXPECT_FALSE(Status("SRN", "KLV").HasTradeAgreement());
    std::unique_ptr<CDiplomaticAction> const pSecondTrade = Make(KEYWORD_TRADEAGREEMENTACTION, "SRN", "EBH");
    Send(*pSecondTrade);
    Answer(*pSecondTrade, CDiplomaticAction::ACCEPTED);
    EXPECT_TRUE(Status("SRN", "EBH").HasTradeAgreement());
    EXPECT_EQ(Messages("ACTRAWITHUS"), 1);
    EXPECT_EQ(Messages("DETRAWITHUS"), 1);
    // The answers came back to the player's list, which the idler reads.
    EXPECT_FALSE(Country("SRN")->GetIncommingActions().IsEmpty());
    m_pGame->GetGraphicsOwner()->Idle();
    EXPECT_TRUE(Country("SRN")->GetIncommingActions().IsEmpty());

    // What the view offers now: breaking what is made, making the rest.
    std::set<std::string> const offered = Offered("SRN", "HRN");
    EXPECT_EQ(offered.count("CANCELALIANCE"), 1u);
    EXPECT_EQ(offered.count("ALLIANCE"), 0u);
    EXPECT_EQ(offered.count("SENDGIFT"), 1u);
    EXPECT_EQ(Offered("SRN", "EBH").count("CANCELTRADE"), 1u);
    EXPECT_EQ(Offered("SRN", "KLV").count("TRADE"), 1u);
    EXPECT_TRUE(Offered("SRN", "SRN").empty());
}

TEST_F(diplomacy_scenario, AnInsultAndAnEmbargoTakeEffectWithoutAnAnswer)
{
    CFixedPoint const relation = RelationValue("SRN", "KLV");
    Send(*Make(KEYWORD_INSULTACTION, "SRN", "KLV"));
    EXPECT_EQ(RelationValue("SRN", "KLV"), relation - CFixedPoint(50) < CFixedPoint(-200) ? CFixedPoint(-200)
                                                                                           : relation - CFixedPoint(50));
    EXPECT_TRUE(Status("KLV", "SRN").HasCasusBelli());
    EXPECT_EQ(Messages("WEINSU"), 1);

    ASSERT_FALSE(Status("SRN", "VRK").IsEmbargoing());
    Send(*Make(KEYWORD_EMBARGOACTION, "SRN", "VRK"));
    EXPECT_TRUE(Status("SRN", "VRK").IsEmbargoing());
    EXPECT_EQ(Messages("OWNTRADEREFUSAL"), 1);
    // The computer opponents pass over what needs no answer; their lists are read and cleared.
    RunDay();
    EXPECT_TRUE(Country("KLV")->GetIncommingActions().IsEmpty());
    EXPECT_TRUE(Country("VRK")->GetIncommingActions().IsEmpty());
    EXPECT_TRUE(Status("SRN", "VRK").IsEmbargoing());
    EXPECT_EQ(Offered("SRN", "VRK").count("REVOKEEMBARGO"), 1u);
}

TEST_F(diplomacy_scenario, AnotherPlayersStepsAreToldOnlyWhereTheyAreKnown)
{
    // Harnwald gives Kolvitz a gift and insults Ebersholt: the Serranese player
    // knows Harnwald's capital and hears of both as a bystander.
    SetTreasury("HRN", CFixedPoint(400));
    Send(*Make(KEYWORD_GIFTACTION, "HRN", "KLV"));
    Send(*Make(KEYWORD_INSULTACTION, "HRN", "EBH"));
    EXPECT_EQ(Messages("GIFTTOOTHER"), 1);
    EXPECT_EQ(Messages("INSUOTHER"), 1);
    EXPECT_EQ(Messages("WEGIFT") + Messages("GIFTTOUS") + Messages("WEINSU") + Messages("INSUTOUS"), 0);
}
