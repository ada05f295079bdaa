// What a player hears of its units' moves: an arrival names the unit, a boarding army is told of twice (the fleet
// it boards, then itself), and another country's machine hears nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "armyworld.h"
#include "game/messages/message.h"
#include "support/messagerecorder.h"
#include "support/text.h"

namespace
{
class arrival_news : public armyworld::army_world
{
protected:
    // Coast 1 and 2 on sea 5, Serrane's; its fleet with two transports lies in 5.
    void SetUp() override
    {
        army_world::SetUp();
        MakeGraph(4, 1);
        for (int32_t id = 1; id <= 5; ++id)
        {
            Place(id, 10 * id, 10);
        }
        Join(1, 5);
        Join(2, 5);
        Join(1, 2);
        Province(1).Conquer(Tag("SRN"), CRZ5Date(), false);
        Province(2).Conquer(Tag("SRN"), CRZ5Date(), false);
        DiscoverAll("SRN");
    }
    static CPath ArrivalPath(std::vector<int32_t> const& ids)
    {
        CPath path;
        for (int32_t id : ids)
        {
            path.Append(id);
        }
        return path;
    }
    // The arrivals the player hears while the unit walks the path for up to five days: the ids the messages name
    // and their provinces.
    std::vector<std::pair<CID, CProvince*>> ArrivalsHeard(char const* pPlayer, CUnit& Unit, std::vector<int32_t> const& Path)
    {
        CCurrentGameState::AccessInstance()->SetPlayer(Tag(pPlayer));
        support::CMessageRecorder told;
        Unit.AddMovement(ArrivalPath(Path), true);
        for (int32_t day = 0; day < 5 && Unit.IsMoving(); ++day)
        {
            Unit.DailyUpdate();
        }
        std::vector<std::pair<CID, CProvince*>> heard;
        for (std::unique_ptr<CMessage> const& pMessage : told.Messages())
        {
            if (support::TextOf(pMessage->GetType()->GetName()) == "UNITARRIVED")
            {
                heard.emplace_back(pMessage->m_MessageId, pMessage->GetProvince());
            }
        }
        CCurrentGameState::AccessInstance()->SetPlayer(CCountryTag());
        return heard;
    }
};
} // namespace

TEST_F(arrival_news, AnArrivalNamesTheUnitAndItsProvinceForItsOwnPlayerOnly)
{
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry});
    std::vector<std::pair<CID, CProvince*>> const own = ArrivalsHeard("SRN", *pArmy, {2});
    ASSERT_EQ(own.size(), 1u);
    EXPECT_TRUE(own[0].first == pArmy->GetID());
    EXPECT_EQ(own[0].second, &Province(2));
    EXPECT_TRUE(ArrivalsHeard("CRV", *pArmy, {1}).empty());
}

TEST_F(arrival_news, ABoardingArmyIsToldOfTheFleetThenOfItself)
{
    CNavy* const pFleet = Fleet("SRN", 5, {&m_Transport, &m_Transport});
    CArmy* const pArmy = Army("SRN", 1, {&m_Infantry, &m_Infantry});
    std::vector<std::pair<CID, CProvince*>> const heard = ArrivalsHeard("SRN", *pArmy, {5, 2});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].first == pFleet->GetID());
    EXPECT_EQ(heard[0].second, &Province(1)) << "the fleet is named at the coast the army boards from";
    EXPECT_TRUE(heard[1].first == pArmy->GetID());
    EXPECT_EQ(heard[1].second, &Province(5));
}
