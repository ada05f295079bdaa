// Ships lost to attrition: the owner's player hears how many sank and where, with a click that centres on the sea;
// nobody else hears of it, and a fleet that loses nothing makes no news.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/messages/message.h"
#include "game/messages/messagehandler.h"
#include "game/world/human.h"
#include "support/messagerecorder.h"
#include "support/text.h"
#include "tests/game/military/armyworld.h"

namespace
{
using support::TextOf;

class attrition_news : public armyworld::army_world
{
protected:
    void SetUp() override
    {
        army_world::SetUp();
        MakeCoast();
        // Fleets of computer-run countries suffer no attrition.
        CCurrentGameState::AccessInstance()->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    }
    void TearDown() override
    {
        CCurrentGameState::AccessInstance()->SetPlayer(CCountryTag());
        army_world::TearDown();
    }
};
} // namespace

TEST_F(attrition_news, ShipsSunkAtSeaAreToldToTheOwnersPlayerOnly)
{
    struct SSinking
    {
        char const* m_pPlayer;
        float m_fStrength;
        char const* m_pNumber; // none when nullptr
    };
    // Ten months at sea: every ship is hit; those left below a hundredth of their strength sink.
    for (SSinking const& row : { SSinking{ "SRN", 0.05f, "2" }, SSinking{ "CRV", 0.05f, nullptr },
                                 SSinking{ "SRN", 1.0f, nullptr } })
    {
        SCOPED_TRACE(std::string(row.m_pPlayer) + " " + std::to_string(row.m_fStrength));
        CCurrentGameState::AccessInstance()->SetPlayer(Tag(row.m_pPlayer));
        support::CMessageRecorder told;
        CNavy* const pFleet = Fleet("SRN", 5, { &m_Warship, &m_Warship }, CFixedPoint(row.m_fStrength));
        pFleet->SetMonthsAtSea(10);
        pFleet->ApplyAttrition();
        std::vector<CMessage const*> sunk;
        for (std::unique_ptr<CMessage> const& pMessage : told.Messages())
        {
            if (TextOf(pMessage->GetType()->GetName()) == "SHIPSUNK")
            {
                sunk.push_back(pMessage.get());
            }
        }
        if (row.m_pNumber == nullptr)
        {
            EXPECT_TRUE(sunk.empty());
            continue;
        }
        EXPECT_EQ(pFleet->GetNumSubUnits(), 0);
        ASSERT_EQ(sunk.size(), 1u);
        std::string const text = support::CMessageRecorder::TextOfMessage(*sunk.front());
        EXPECT_NE(text.find(" MESSENGER="), std::string::npos) << text;
        EXPECT_NE(text.find(" PROV=" + TextOf(Province(5).GetName()) + " NUMBER=" + row.m_pNumber), std::string::npos)
            << text;
        EXPECT_TRUE(sunk.front()->GetTagOne() == Tag("SRN"));
        EXPECT_TRUE(sunk.front()->GetTagTwo() == Tag("SRN"));
        EXPECT_EQ(sunk.front()->GetProvince(), &Province(5));
        ASSERT_EQ(told.Kept().size(), 1u);
        auto const* const pAction = dynamic_cast<CFunctionMessage<CMessageHandler> const*>(told.Kept().front().get());
        ASSERT_NE(pAction, nullptr);
        EXPECT_TRUE(pAction->GetMember() == &CMessageHandler::ZoomToProvince);
    }
}
