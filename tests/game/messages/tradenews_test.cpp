// A merchant's arrival as news: placed, turned away (by chance or by a monopoly already held), winning a place from
// a rival or failing to; each outcome reaches the player of the merchant's country, a rival pushed out hears of it
// too, and nobody else hears anything.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/system/system.h"
#include "engine/text/internationalizedtext.h"
#include "game/messages/message.h"
#include "support/messagerecorder.h"
#include "support/text.h"
#include "tests/game/trade/tradefixture.h"
#include "support/synchronisedseed.h"

namespace
{
using support::TextOf;

// One merchant message as a player heard it.
struct SMerchantNews
{
    std::string m_Text;
    std::string m_One;
    std::string m_Two;
    int32_t m_nProvince;
};

// Serrane sends a merchant to the centre in Corvalle's province 3.
class trade_news : public tradetest::trade_world
{
protected:
    static constexpr int32_t SEAT = 3;
    static constexpr int32_t MONOPOLY_LEVEL = 6;

    void SetUp() override
    {
        trade_world::SetUp();
        Realm(Country("SRN"), { 1, 2 });
        Realm(Country("CRV"), { SEAT, 4 });
        Province(SEAT).Discover(Tag("SRN"));
        Trade().AddCenter(&Province(SEAT), false);
    }
    void TearDown() override
    {
        Game().SetPlayer(CCountryTag());
        trade_world::TearDown();
    }

    static CCenterOfTrade* Seat() { return Centre(SEAT); }
    static void Seed(int32_t seed)
    {
        support::SeedSynchronised(seed);
    }
    // The first seed from which the next draw passes the test.
    static int32_t SeedWhere(std::function<bool(int32_t)> const& test)
    {
        for (int32_t seed = 1; seed < 10000; ++seed)
        {
            Seed(seed);
            if (test(NextDraw()))
            {
                return seed;
            }
        }
        ADD_FAILURE() << "no seed";
        return 0;
    }
    static std::string Localised(char const* key)
    {
        return TextOf(CCreateText(__FILE__, __LINE__)(CString(key)).GetString());
    }
    static std::string Standard(char const* tag)
    {
        std::string text;
        for (CMessageValue const& value : Country(tag).GetStandardMessageList())
        {
            text += " " + TextOf(value.m_Key) + "=" + TextOf(value.m_Value);
        }
        return text;
    }

    // With the country of the tag as this machine's player: the levels set up, the generator seeded, and a merchant
    // of Serrane's arriving today; what the player heard of the merchants.
    std::vector<SMerchantNews> Heard(char const* tag, std::function<void()> const& setUp, int32_t seed)
    {
        Game().SetPlayer(Tag(tag));
        support::CMessageRecorder told;
        setUp();
        Seed(seed);
        Seat()->GetMerchant(Tag("SRN"))->AddEnroute(CCurrentGameState::Today());
        Trade().DailyUpdate();
        std::vector<SMerchantNews> heard;
        for (std::unique_ptr<CMessage> const& pMessage : told.Messages())
        {
            std::string const text = support::CMessageRecorder::TextOfMessage(*pMessage);
            if (text.rfind("MERC", 0) == 0)
            {
                heard.push_back({ text, TextOf(pMessage->GetTagOne().GetTagString()),
                                  TextOf(pMessage->GetTagTwo().GetTagString()),
                                  pMessage->GetProvince() != nullptr ? pMessage->GetProvince()->GetID() : 0 });
            }
        }
        return heard;
    }
};
} // namespace

TEST_F(trade_news, APlacementOrARefusalIsToldToTheMerchantsPlayerOnly)
{
    auto const levels = [](int32_t own) {
        return [own] {
            Level(Seat(), "SRN", own);
            Level(Seat(), "CRV", 0);
            Level(Seat(), "VLS", 0);
        };
    };
    Modify(Country("SRN"), "placement_up");
    int32_t const chance = Country("SRN").GetPlacementChance(Seat()).GetTruncated();
    int32_t const below = SeedWhere([chance](int32_t draw) { return draw % 100 < chance; });
    int32_t const above = SeedWhere([chance](int32_t draw) { return draw % 100 >= chance; });
    std::string const prov = " PROV=" + TextOf(Province(SEAT).GetName());
    struct SArrival
    {
        char const* m_pName;
        int32_t m_nOwnLevel;
        int32_t m_nSeed;
        std::string m_Text;
        int32_t m_nGained;
    };
    std::vector<SArrival> const arrivals = {
        { "placed", 0, below, "MERCHANTSUCCESS:" + Standard("SRN") + prov, 1 },
        { "turned away", 0, above,
          "MERCHANTFAIL:" + Standard("SRN") + prov + " INFO=" + Localised("MERCHANT_FAIL_REGULAR"), 0 },
        { "a monopoly held", MONOPOLY_LEVEL, below,
          "MERCHANTFAIL:" + Standard("SRN") + prov + " INFO=" + Localised("MERCHANT_FAIL_MONOPOLY"), 0 },
    };
    for (SArrival const& arrival : arrivals)
    {
        SCOPED_TRACE(arrival.m_pName);
        std::vector<SMerchantNews> const heard = Heard("SRN", levels(arrival.m_nOwnLevel), arrival.m_nSeed);
        EXPECT_EQ(Seat()->GetLevel(Tag("SRN")), arrival.m_nOwnLevel + arrival.m_nGained);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].m_Text, arrival.m_Text);
        EXPECT_EQ(heard[0].m_One, "SRN");
        EXPECT_EQ(heard[0].m_Two, "---");
        EXPECT_EQ(heard[0].m_nProvince, SEAT);
        EXPECT_TRUE(Heard("CRV", levels(arrival.m_nOwnLevel), arrival.m_nSeed).empty());
    }
}

TEST_F(trade_news, ACompetitionIsToldToTheMerchantsPlayerAndToTheRivalItPushedOut)
{
    // A full centre: Serrane's merchant must compete, and does so well.
    auto const full = [] {
        Level(Seat(), "SRN", 0);
        Level(Seat(), "CRV", 12);
        Level(Seat(), "VLS", 8);
    };
    Modify(Country("SRN"), "master_traders");
    full();
    ASSERT_EQ(Seat()->GetTotalLevel(), 20);
    // Seeds from which the competition is won, and lost.
    int32_t won = 0;
    int32_t lost = 0;
    for (int32_t seed = 1; seed < 500 && (won == 0 || lost == 0); ++seed)
    {
        Heard("HRN", full, seed);
        int32_t& found = Seat()->GetLevel(Tag("SRN")) == 1 ? won : lost;
        found = found == 0 ? seed : found;
    }
    ASSERT_NE(won, 0);
    ASSERT_NE(lost, 0);
    // The rival who lost a merchant: the one whose level fell.
    Heard("HRN", full, won);
    std::string const rival = Seat()->GetLevel(Tag("CRV")) == 11 ? "CRV" : "VLS";
    ASSERT_EQ(Seat()->GetLevel(Tag(rival.c_str())), rival == "CRV" ? 11 : 7);
    std::string const prov = " PROV=" + TextOf(Province(SEAT).GetName());

    std::vector<SMerchantNews> heard = Heard("SRN", full, won);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].m_Text, "MERCTHEYLOOSE:" + Standard("SRN") + prov + " OTHER=" +
                                   TextOf(Country(rival.c_str()).GetName()));
    EXPECT_EQ(heard[0].m_One, "SRN");
    EXPECT_EQ(heard[0].m_Two, rival);
    EXPECT_EQ(heard[0].m_nProvince, SEAT);

    heard = Heard(rival.c_str(), full, won);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].m_Text, "MERCWELOOSE:" + Standard(rival.c_str()) + prov + " OTHER=" +
                                   TextOf(Country("SRN").GetName()) + " NUMBER=" + (rival == "CRV" ? "11" : "7"));
    EXPECT_EQ(heard[0].m_One, "SRN");
    EXPECT_EQ(heard[0].m_Two, rival);

    EXPECT_TRUE(Heard("HRN", full, won).empty());

    heard = Heard("SRN", full, lost);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].m_Text.rfind("MERCCOMPETEFAIL:" + Standard("SRN") + prov + " OTHER=", 0), 0u)
        << heard[0].m_Text;
    EXPECT_EQ(heard[0].m_One, "SRN");
    EXPECT_TRUE(heard[0].m_Two == "CRV" || heard[0].m_Two == "VLS") << heard[0].m_Two;
    for (char const* other : { "CRV", "VLS" })
    {
        EXPECT_TRUE(Heard(other, full, lost).empty()) << other;
    }
}
