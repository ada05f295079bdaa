// The threats the computer opponents see, in the diplomatic scores: shared threats in the alliance score, the enemy as
// a threat of the ally or of the caller in the call to arms; countries a player leads have no opponent's view.
#include <gtest/gtest.h>

#include "agentworld.h"
#include "game/ai/aithreats.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/callallyaction.h"

namespace
{
class threat_scores : public agenttest::agent_world
{
protected:
    // The call of the actor to the recipient against the enemy, scored by the recipient's opponent.
    int32_t CallScore(char const* actor, char const* recipient, char const* enemy) const
    {
        return CCallAllyAction(Tag(actor), Tag(recipient), Tag(enemy), m_pGame->GetDate()).GetAIAcceptance();
    }
};
} // namespace

TEST_F(threat_scores, SharedThreatsRaiseTheAllianceScoreOfTwoComputerRunCountries)
{
    // Kolvitz and the papal state both fear Qashar.
    CAllianceAction const proposal(Tag("PAP"), Tag("KLV"), m_pGame->GetDate());
    EXPECT_EQ(0, proposal.GetScoreFacts().m_nSharedThreats) << "no list is built before the kings' turns";
    int32_t const before = proposal.GetAIAcceptance();
    King("PAP").RebuildEnemiesAndThreats();
    EXPECT_EQ(0, proposal.GetScoreFacts().m_nSharedThreats) << "one side's list alone";
    King("KLV").RebuildEnemiesAndThreats();
    ASSERT_TRUE(King("KLV").GetThreatList().Find(Tag("QSH")).IsValid());
    EXPECT_EQ(1, proposal.GetScoreFacts().m_nSharedThreats);
    EXPECT_EQ(before + 25, proposal.GetAIAcceptance());
    EXPECT_EQ(1, aithreats::CountShared(*Country("KLV"), *Country("PAP")));
    // A side led by a player has no opponent's view.
    m_pGame->SetController(Tag("PAP"), CONTROLLER_LOCAL_PLAYER);
    EXPECT_EQ(0, proposal.GetScoreFacts().m_nSharedThreats);
    EXPECT_EQ(nullptr, aithreats::ThreatsOf(*Country("PAP")));
    m_pGame->SetController(Tag("PAP"), CONTROLLER_COMPUTER);
}

TEST_F(threat_scores, TheEnemyAsAThreatWeighsInTheCallToArms)
{
    // Corvalle calls its ally Harnholt: against Skervold, whom Harnholt fears, and against Serrane, whom Corvalle fears.
    int32_t const againstSkervold = CallScore("CRV", "HRN", "SKV");
    int32_t const againstSerrane = CallScore("CRV", "HRN", "SRN");
    King("HRN").RebuildEnemiesAndThreats();
    King("CRV").RebuildEnemiesAndThreats();
    ASSERT_TRUE(King("HRN").GetThreatList().Find(Tag("SKV")).IsValid());
    ASSERT_TRUE(King("CRV").GetThreatList().Find(Tag("SRN")).IsValid());
    EXPECT_EQ(againstSkervold + 100, CallScore("CRV", "HRN", "SKV")) << "the ally's threat";
    EXPECT_EQ(againstSerrane + 20, CallScore("CRV", "HRN", "SRN")) << "the caller's threat";
    m_pGame->SetController(Tag("HRN"), CONTROLLER_LOCAL_PLAYER);
    EXPECT_EQ(againstSkervold, CallScore("CRV", "HRN", "SKV")) << "a player's country has no opponent's view";
    m_pGame->SetController(Tag("HRN"), CONTROLLER_COMPUTER);
}
