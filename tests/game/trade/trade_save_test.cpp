// The trade block of a save: centres with their merchants, merchants on their way, the members the last month
// assigned and the stagnated provinces read back byte for byte; damaged blocks are read without harm.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "tradefixture.h"

namespace
{
using tradetest::trade_world;

class trade_save : public trade_world
{
protected:
    void SetUp() override
    {
        trade_world::SetUp();
        // Serrane owns 1, 2 and 5, and Corvalle owns 3 and 4. After AssignAll, province 2 belongs
        // to the centre in 1 and province 4 to the centre in 3.
        Realm(Country("SRN"), {1, 2, 5});
        Realm(Country("CRV"), {3, 4});
        Province(3).Discover(Tag("SRN"));
        Trade().AddCenter(&Province(1), false);
        Trade().AddCenter(&Province(3), false);
        Trade().AssignAll();
        Level(Centre(1), "SRN", 4);
        Level(Centre(3), "SRN", 2);
        Level(Centre(3), "CRV", 6);
        Centre(3)->GetMerchant(Tag("SRN"))->AddEnroute(CRZ5Date(1453, 6, 2));
        Centre(3)->GetMerchant(Tag("SRN"))->AddEnroute(CRZ5Date(1453, 7, 9));
        // Vellise has a merchant on its way but no level, which makes it the record that exists
        // only through its arrival.
        Centre(1)->GetMerchant(Tag("VLS"))->AddEnroute(CRZ5Date(1454, 0, 0));
        // A centre in 5 stagnates away this month: its seat is listed by id.
        Trade().AddCenter(&Province(5), false);
        Centre(5)->SetStagnation(CFixedPoint(CTradeManagement::STAGNATION_LIMIT));
        Trade().MonthlyUpdate();
        // Centre 1's stagnation of 1.75 is set after the monthly update, so the update cannot
        // change the value the read-back compares against.
        Centre(1)->SetStagnation(economytest::Thousandths(1750));
    }

    // Serialises only the trade block, under KEYWORD_TRADE, in either text or binary form.
    static std::string Written(bool binary)
    {
        support::COutput output(binary);
        output->Write(KEYWORD_TRADE, Trade());
        return output.Bytes();
    }
    static void ReadInto(CTradeManagement& trade, std::string const& bytes, bool binary)
    {
        // ReadSimpleStatement first takes the block's leading keyword, so that Read starts on the
        // block itself.
        support::CMemoryReader reader(bytes, binary);
        reader->ReadSimpleStatement();
        trade.Read(*reader);
    }
};

TEST_F(trade_save, the_trade_block_reads_back_byte_for_byte_in_both_forms)
{
    for (bool const binary : {false, true})
    {
        std::string const bytes = Written(binary);
        // Clear must unlink every province from its centre; otherwise the links checked after the
        // read could be stale ones.
        Trade().Clear();
        for (int32_t id = 1; id < economytest::NO_OF_PROVINCES; ++id)
        {
            EXPECT_EQ(Province(id).GetCenterOfTrade(), nullptr);
        }
        ReadInto(Trade(), bytes, binary);
        // Only the centres in 1 and 3 come back. The one in 5 survives only as the single
        // stagnated id.
        ASSERT_EQ(Trade().GetCenters().GetCount(), 2);
        EXPECT_EQ(Province(1).GetCenterOfTrade(), Centre(1));
        EXPECT_EQ(Province(2).GetCenterOfTrade(), Centre(1));
        EXPECT_EQ(Province(4).GetCenterOfTrade(), Centre(3));
        EXPECT_EQ(Centre(3)->GetLevel(Tag("CRV")), 6);
        EXPECT_EQ(Centre(3)->GetMerchant(Tag("SRN"))->GetNumberEnroute(), 2);
        // The tail holds the later of Serrane's two arrivals, so the order of arrivals is also
        // kept.
        EXPECT_EQ((*Centre(3)->GetMerchant(Tag("SRN"))->GetEnroutes().GetTail())->GetDate(), CRZ5Date(1453, 7, 9));
        EXPECT_EQ(Centre(1)->GetStagnation(), economytest::Thousandths(1750));
        ASSERT_EQ(Trade().GetStagnated().GetCount(), 1);
        EXPECT_EQ((*Trade().GetStagnated().GetHead())->GetID(), 5);
        // Writing again what was read must give the same bytes, in each form.
        EXPECT_EQ(Written(binary), bytes) << binary;
    }
}

TEST_F(trade_save, a_record_is_written_only_when_it_has_merchants_placed_or_on_their_way)
{
    std::string const text = Written(false);
    // Serrane has levels, and Vellise is written because it has a merchant on its way even at
    // level 0. HRN and REB have neither.
    EXPECT_NE(text.find("SRN="), std::string::npos);
    EXPECT_NE(text.find("VLS="), std::string::npos) << "on its way only";
    EXPECT_EQ(text.find("HRN="), std::string::npos);
    EXPECT_EQ(text.find("REB="), std::string::npos);
}

TEST_F(trade_save, damaged_trade_blocks_are_read_without_harm)
{
    std::string const bytes = Written(false);
    std::vector<std::string> inputs;
    // Truncations every 5 bytes, from empty to nearly whole, cut the block at many depths.
    for (size_t length = 0; length < bytes.size(); length += 5)
    {
        inputs.push_back(bytes.substr(0, length));
    }
    for (size_t at = 8; at < bytes.size(); at += 23)
    {
        std::string mutated = bytes;
        // XOR with 0x15 changes a single byte in each copy, every 23 bytes starting from byte 8.
        mutated[at] = static_cast<char>(mutated[at] ^ 0x15);
        inputs.push_back(mutated);
    }
    // The hand-written blocks cover an unknown seat, a bare centre value, a negative stagnated
    // value, a repeated seat, a negative level, unknown tags, a level given without braces,
    // repeated or zero member ids, and arrivals with a bad date, a bare value or an empty level.
    inputs.push_back("trade = { cot = { location = 9999 SRN = { level = 3 } } cot = 4 stagnated = -2 }\n");
    inputs.push_back("trade = { cot = { location = 1 } cot = { location = 1 SRN = { level = -5 } } }\n");
    inputs.push_back("trade = { cot = { location = 2 QQQ = { level = 3 } XXX = { level = 1 } SRN = 4 } }\n");
    inputs.push_back("trade = { cot = { location = 2 province = 3 province = 3 province = 2 province = 0 } "
                     "cot = { location = 3 province = 2 } }\n");
    inputs.push_back("trade = { cot = { location = 4 SRN = { enroute = { date = \"x\" } enroute = 3 level = { } } } }\n");
    // The reads accumulate onto one cleared manager; each input is followed by Clear at the end of
    // the loop.
    Trade().Clear();
    for (std::string const& input : inputs)
    {
        support::CLogRecorder log;
        ReadInto(Trade(), input, false);
        std::set<CProvince const*> seats;
        std::set<CProvince const*> members;
        for (CCenterOfTrade const* pCentre : Trade().GetCenters())
        {
            // Whatever was read, each centre must have a seat, at most one centre per seat, and no
            // negative level.
            ASSERT_NE(pCentre->GetLocation(), nullptr);
            EXPECT_TRUE(seats.insert(pCentre->GetLocation()).second) << "one centre per seat: " << input;
            for (auto const& pRecord : pCentre->GetMerchants())
            {
                EXPECT_GE(pRecord->GetLevel(), 0);
            }
            if (pCentre->GetLocation()->GetCenterOfTrade() != pCentre)
            {
                continue; // the block was refused before its seats were linked
            }
            for (CProvince const* pMember : pCentre->GetProvinces())
            {
                EXPECT_TRUE(members.insert(pMember).second) << "one centre per province: " << input;
                EXPECT_EQ(pMember->GetCenterOfTrade(), pCentre);
            }
        }
        // What was read still runs a month and a day.
        Trade().DailyUpdate();
        Trade().MonthlyUpdate();
        Trade().Clear();
    }
}
} // namespace
