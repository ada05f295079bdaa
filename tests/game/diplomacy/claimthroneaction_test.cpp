// Claims on a throne: the price with every dynasty the claimant married into, the casus belli, who is told, the
// descriptions and the written form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "game/diplomacy/claimthroneaction.h"
#include "tests/game/diplomacy/dealsfixture.h"

namespace
{
// Skervold is married into Serrane's and Varkand's dynasties from the start.
char const CLAIMANT[] = "SKV";
// SRN is the throne claimed by default; HRN serves below as a country SKV is not married into.
char const CLAIMED[] = "SRN";

class throne_claim : public dealstest::deals_game
{
protected:
    // Gives SKV three diplomats and checks the two starting marriages the tests rely on.
    void SetUp() override
    {
        dealstest::deals_game::SetUp();
        SetDiplomats(CLAIMANT, 3);
        ASSERT_TRUE(Status(CLAIMANT, "SRN").HasRoyalMarriage());
        ASSERT_TRUE(Status(CLAIMANT, "VRK").HasRoyalMarriage());
    }

    // Builds a claim from SKV dated today without sending it.
    std::unique_ptr<CClaimThroneAction> Claim(char const* recipient = CLAIMED)
    {
        return std::make_unique<CClaimThroneAction>(Tag(CLAIMANT), Tag(recipient), CCurrentGameState::Today());
    }
};

TEST_F(throne_claim, a_claim_costs_standing_with_every_married_dynasty_and_gives_a_casus_belli)
{
    // Adds a third marriage, with EBH, then sets SKV's relation to 50 with three married and two
    // unmarried countries.
    Bind<CRoyalMarriage>(CLAIMANT, "EBH");
    char const* const others[] = {"SRN", "VRK", "EBH", "HRN", "CRV"};
    for (char const* other : others)
    {
        SetRelation(CLAIMANT, other, 50);
    }
    CFixedPoint const badboyBefore = Country(CLAIMANT)->GetBadboy();
    CFixedPoint const prestigeBefore = Country(CLAIMANT)->GetPrestige();
    ASSERT_FALSE(Status(CLAIMANT, CLAIMED).HasCasusBelli());
    std::unique_ptr<CClaimThroneAction> const pClaim = Claim();
    EXPECT_FALSE(pClaim->RequireAcceptance());
    EXPECT_EQ(pClaim->GetAIAcceptance(), 0);
    // The claim needs no answer and scores 0 for a computer; sending it executes at once.
    Send(*pClaim);

    for (char const* married : {"SRN", "VRK", "EBH"})
    {
        SCOPED_TRACE(married);
        // Each married dynasty loses 25 in both directions, 50 to 25, while HRN and CRV stay at
        // 50; the casus belli goes one way only, badboy rises by 1 and prestige by 20 thousandths.
        EXPECT_EQ(RelationValue(CLAIMANT, married), CFixedPoint(25));
        EXPECT_EQ(RelationValue(married, CLAIMANT), CFixedPoint(25));
        EXPECT_TRUE(Status(CLAIMANT, married).HasRoyalMarriage()) << "the marriages stay";
    }
    EXPECT_EQ(RelationValue(CLAIMANT, "HRN"), CFixedPoint(50));
    EXPECT_EQ(RelationValue(CLAIMANT, "CRV"), CFixedPoint(50));
    EXPECT_TRUE(Status(CLAIMANT, CLAIMED).HasCasusBelli());
    EXPECT_FALSE(Status(CLAIMED, CLAIMANT).HasCasusBelli());
    EXPECT_EQ(Country(CLAIMANT)->GetBadboy(), badboyBefore + CFixedPoint(1));
    EXPECT_EQ(Country(CLAIMANT)->GetPrestige(), prestigeBefore + Thousandths(20));
    EXPECT_EQ(Country(CLAIMED)->GetIncommingActions().GetCount(), 1);
}

TEST_F(throne_claim, each_player_hears_the_claim_in_its_own_words)
{
    struct SRow
    {
        char const* player;
        char const* key;
        int32_t province;
    };
    // Each row names the local player, the key it should hear and the province the message points
    // at: the claimed country's capital for the claimant, the claimant's capital for everyone
    // else.
    SRow const rows[] = {
        {CLAIMANT, "WECLAIM", Country(CLAIMED)->GetCapital()},
        {CLAIMED, "CLAIMTOUS", Country(CLAIMANT)->GetCapital()},
        {"HLV", "CLAIMTOOTH", Country(CLAIMANT)->GetCapital()},
    };
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(row.player);
        m_pGame->SetPlayer(Tag(row.player));
        // Gives SKV's diplomat towards SRN a default-constructed date and refills its diplomats,
        // so each row's claim can be sent again.
        Status(CLAIMANT, CLAIMED).SendDiplomat(CRZ5Date());
        SetDiplomats(CLAIMANT, 3);
        Send(*Claim());
        EXPECT_EQ(Messages(row.key), 1);
        CMessage const* const pMessage = MessagesTold().Find(row.key);
        ASSERT_NE(pMessage, nullptr);
        std::string const text = support::CMessageRecorder::TextOfMessage(*pMessage);
        // The text starts with the key followed by the monarch name, and names SKV as actor and
        // SRN as recipient whoever hears it.
        EXPECT_EQ(text.rfind(std::string(row.key) + ": MONARCHNAME=", 0), 0u) << text;
        EXPECT_NE(text.find(" ACTOR=Skervold RECIPIENT=Serrane MESSENGER="), std::string::npos) << text;
        ASSERT_NE(pMessage->GetProvince(), nullptr);
        EXPECT_EQ(pMessage->GetProvince()->GetID(), row.province) << "the message shows the other side's capital";
    }
    // Over the three rows each key was told exactly once.
    EXPECT_EQ(Messages("WECLAIM") + Messages("CLAIMTOUS") + Messages("CLAIMTOOTH"), 3);
}

TEST_F(throne_claim, only_a_marriage_allows_a_claim)
{
    // SKV has no marriage with HRN: the claim is invalid, cannot be chosen and, sent anyway,
    // changes neither badboy nor claims.
    std::unique_ptr<CClaimThroneAction> const pUnmarried = Claim("HRN");
    EXPECT_FALSE(pUnmarried->IsValid());
    EXPECT_FALSE(pUnmarried->IsSelecable());
    CFixedPoint const badboyBefore = Country(CLAIMANT)->GetBadboy();
    Send(*pUnmarried);
    EXPECT_EQ(Country(CLAIMANT)->GetBadboy(), badboyBefore);
    EXPECT_FALSE(Status(CLAIMANT, "HRN").HasCasusBelli());

    // The marriage ends before the claim executes: nothing changes.
    std::unique_ptr<CClaimThroneAction> const pClaim = Claim();
    // The command is made while the marriage stands and checked again after Unbind ends it;
    // posting its clone then leaves no casus belli and no badboy.
    std::unique_ptr<CDiplomaticActionCommand> const pCommand = pClaim->CreateCommand();
    EXPECT_TRUE(pCommand->IsValid());
    Unbind(Status(CLAIMANT, CLAIMED).GetRoyalMarriage());
    EXPECT_FALSE(pCommand->IsValid());
    Post(pCommand->Clone(CString("game")).release());
    EXPECT_FALSE(Status(CLAIMANT, CLAIMED).HasCasusBelli());
    EXPECT_EQ(Country(CLAIMANT)->GetBadboy(), badboyBefore);
}

TEST_F(throne_claim, descriptions_explain_the_first_obstacle)
{
    std::unique_ptr<CClaimThroneAction> const pClaim = Claim();
    EXPECT_EQ(std::string(pClaim->GetName().GetCharPtr()), "Claim the throne");
    EXPECT_EQ(std::string(pClaim->GetDescription().GetCharPtr()),
              "Our dynasty is married into theirs: we may claim their throne.");
    EXPECT_EQ(std::string(pClaim->GetRequestDescription().GetCharPtr()),
              "Do you wish to claim the throne of Serrane? Every dynasty we are married into will think less of us.");
    EXPECT_TRUE(pClaim->IsSelecable());
    EXPECT_EQ(std::string(Claim("HRN")->GetDescription().GetCharPtr()),
              "We may only claim the throne of a dynasty we are married into.");
    // Without diplomats the claim cannot be chosen, and the description says so.
    SetDiplomats(CLAIMANT, 0);
    EXPECT_FALSE(pClaim->IsSelecable());
    EXPECT_EQ(std::string(pClaim->GetDescription().GetCharPtr()), "We have no diplomat to send.");
    CRZ5Date arrival = CCurrentGameState::Today();
    arrival.AddDays(12);
    // A diplomat on the way, arriving 12 days from today, takes precedence over the lack of
    // diplomats: the description names its arrival date in long form.
    Status(CLAIMANT, CLAIMED).SendDiplomat(arrival);
    EXPECT_EQ(std::string(pClaim->GetDescription().GetCharPtr()),
              std::string("Our diplomat is still on the way and arrives on ") + arrival.GetLongRZ5String().GetCharPtr() +
                  ".");
}

TEST_F(throne_claim, the_command_round_trips_and_damaged_forms_never_harm)
{
    // An empty action made from the claim keyword has the claim's own class, so a written claim
    // can be read back into it.
    std::unique_ptr<CDiplomaticAction> const pEmpty = CCountry::CreateEmptyAction(KEYWORD_CLAIMACTION);
    ASSERT_NE(dynamic_cast<CClaimThroneAction*>(pEmpty.get()), nullptr);
    std::unique_ptr<CClaimThroneAction> const pClaim = Claim();
    EXPECT_EQ(pClaim->GetToken(), KEYWORD_CLAIMACTION);
    // The round trip must pass without a fatal failure before damaged forms are tried.
    ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pClaim));
    actiontest::ExpectDamagedFormsAreHarmless(*pClaim);
}
} // namespace
