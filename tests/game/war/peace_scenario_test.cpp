// Peace played through the local session of a headless game: a demand sent and answered as commands moves provinces,
// gold, vassalage and a throne, and the emptied war ends the next day; a war declared as a command ends in the white
// peace its attacker offers.
#include <gtest/gtest.h>

#include <memory>

#include "warfixture.h"

#include "engine/data/keywordids.h"
#include "engine/session/session.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/province/province.h"
#include "game/war/peaceoffer.h"

namespace
{
class peace_scenario : public wartest::war_game
{
protected:
    void Post(CDiplomaticAction& action)
    {
        m_pHeadless->AccessSession().Post(action.CreateCommand().release(), false);
        m_pHeadless->ExecutePostedCommands();
    }

    // The recipient answers the request waiting in its incoming actions, as its player would.
    void Answer(char const* recipient, CDiplomaticAction::EType answer)
    {
        CDiplomaticAction* pRequest = nullptr;
        for (CDiplomaticAction* pAction : Country(recipient)->GetIncommingActions())
        {
            if (pAction->GetToken() == KEYWORD_REQUESTPEACE && pAction->IsRequest())
            {
                pRequest = pAction;
            }
        }
        ASSERT_NE(nullptr, pRequest) << "the request waits among " << recipient << "'s incoming actions";
        pRequest->SetType(answer);
        Post(*pRequest);
        Country(recipient)->ClearIncomingActions();
    }

    static bool Listed(CList<CWar*> const& wars, CWar const* pWar)
    {
        for (CWar const* pListed : wars)
        {
            if (pListed == pWar)
            {
                return true;
            }
        }
        return false;
    }
};

TEST_F(peace_scenario, AnAcceptedDemandMovesProvincesGoldVassalageAndAThroneAndTheWarEndsTheNextDay)
{
    CWar* const pWar = WarOf("SRN", "CRV");
    ASSERT_NE(nullptr, pWar);
    // The war is fought for Vellise's throne; Serrane has taken Ansarne.
    pWar->SetSuccessionTarget(Tag("VLS"));
    Occupy(28, "SRN");
    CCountry& serrane = *Country("SRN");
    CCountry& corvalle = *Country("CRV");
    corvalle.ChangeTreasury(CFixedPoint(200));
    CFixedPoint const serraneGold = serrane.GetTreasury();
    CFixedPoint const corvalleGold = corvalle.GetTreasury();

    CPeaceOffer terms;
    terms.SetIsDemanding(true);
    terms.AddProvince(m_pGame->GetProvince(19));
    terms.AddProvince(m_pGame->GetProvince(28));
    terms.SetGold(150);
    terms.SetBecomeVassal(true);
    terms.SetUnion(true);
    ASSERT_TRUE(terms.AreTermsEligible(Tag("SRN"), Tag("CRV")));
    CRequestPeaceAction request(Tag("SRN"), Tag("CRV"), terms, m_pGame->GetDate());
    Post(request);
    // The request changes nothing but waits for Corvalle's answer.
    EXPECT_STREQ("CRV", m_pGame->GetProvince(28)->GetOwner().GetTag());
    EXPECT_TRUE(pWar->IsActive());
    Answer("CRV", CDiplomaticAction::ACCEPTED);

    for (int32_t const id : {19, 28})
    {
        EXPECT_STREQ("SRN", m_pGame->GetProvince(id)->GetOwner().GetTag()) << id;
        EXPECT_STREQ("SRN", m_pGame->GetProvince(id)->GetController().GetTag()) << id;
    }
    EXPECT_EQ(serraneGold + CFixedPoint(150), serrane.GetTreasury());
    EXPECT_EQ(corvalleGold - CFixedPoint(150), corvalle.GetTreasury());
    EXPECT_STREQ("SRN", corvalle.GetOverlord().GetTag());
    EXPECT_TRUE(serrane.GetRelation(Tag("VLS"))->IsLeadingUnion());
    EXPECT_EQ(serrane.GetCurrentMonarch(), Country("VLS")->GetCurrentMonarch());
    // Both leaders made peace: the sides are empty, and the daily check moves the war among the previous ones.
    EXPECT_FALSE(pWar->IsActive());
    EXPECT_FALSE(serrane.IsAtWar());
    m_pHeadless->RunDays(1);
    EXPECT_FALSE(Listed(m_pGame->GetCurrentWars(), pWar));
    EXPECT_TRUE(Listed(m_pGame->GetPreviousWars(), pWar));
    EXPECT_TRUE(serrane.GetRelation(Tag("CRV"))->HasTruce(m_pGame->GetDate()));
}

TEST_F(peace_scenario, AWarDeclaredAsACommandEndsInTheWhitePeaceItsAttackerOffers)
{
    ASSERT_EQ(nullptr, WarOf("VRK", "QSH"));
    Country("VRK")->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(2));
    CDeclareWarAction declaration(Tag("VRK"), Tag("QSH"), false, m_pGame->GetDate());
    ASSERT_TRUE(declaration.IsValid());
    Post(declaration);
    CWar* const pWar = WarOf("VRK", "QSH");
    ASSERT_NE(nullptr, pWar);
    ASSERT_TRUE(pWar->IsAttacker(Tag("VRK")));

    // A month on the diplomat is home again and the attacker asks for a white peace.
    m_pHeadless->RunDays(40);
    ASSERT_EQ(pWar, WarOf("VRK", "QSH"));
    CPeaceOffer white;
    CRequestPeaceAction request(Tag("VRK"), Tag("QSH"), white, m_pGame->GetDate());
    ASSERT_TRUE(request.IsValid());
    Post(request);
    // Refused, the war goes on; accepted, it is over for both leaders and their allies.
    Answer("QSH", CDiplomaticAction::DECLINED);
    EXPECT_EQ(pWar, WarOf("VRK", "QSH"));
    m_pHeadless->RunDays(40);
    CRequestPeaceAction again(Tag("VRK"), Tag("QSH"), white, m_pGame->GetDate());
    Post(again);
    Answer("QSH", CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(nullptr, WarOf("VRK", "QSH"));
    EXPECT_EQ(nullptr, WarOf("QSH", "VRK"));
    EXPECT_FALSE(pWar->IsActive());
}
} // namespace
