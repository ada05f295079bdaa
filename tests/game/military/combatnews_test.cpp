// What the players hear of battles and sieges: the announcement, the battle's report and the fallen fort reach the
// machines of the two sides' players with the sides' own types and values, and a third country's machine none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combatfixture.h"
#include "game/messages/message.h"
#include "game/military/combat.h"
#include "support/messagerecorder.h"
#include "support/text.h"

namespace
{
using combattest::Thousandths;

// What one player hears of a deed: the type (none when nullptr), a piece of its values and its two countries.
struct SCombatNews
{
    char const* m_pPlayer;
    char const* m_pType;
    char const* m_pValues;
    char const* m_pOne;
    char const* m_pTwo;
};

// Serrane fights Corvant in Corvant's province 4; Hernia stands aside.
class combat_news : public combattest::combat_world
{
protected:
    // For each row the row's country is this machine's player, the deed is done afresh, and the row's message is
    // the only one of the family that the player hears, about province 4.
    void ExpectNews(std::vector<SCombatNews> const& rows, std::function<void()> const& deed, char const* pFamily)
    {
        for (SCombatNews const& row : rows)
        {
            SCOPED_TRACE(row.m_pPlayer);
            CCurrentGameState::AccessInstance()->SetPlayer(Tag(row.m_pPlayer));
            std::vector<std::string> heard;
            std::vector<CMessage const*> family;
            {
                support::CMessageRecorder told;
                deed();
                for (std::unique_ptr<CMessage> const& pMessage : told.Messages())
                {
                    std::string const text = support::CMessageRecorder::TextOfMessage(*pMessage);
                    if (text.rfind(pFamily, 0) != 0)
                    {
                        continue;
                    }
                    heard.push_back(text);
                    if (row.m_pType != nullptr)
                    {
                        EXPECT_EQ(text.rfind(std::string(row.m_pType) + ":", 0), 0u) << text;
                        EXPECT_NE(text.find(row.m_pValues), std::string::npos) << text;
                        EXPECT_STREQ(pMessage->GetTagOne().GetTag(), row.m_pOne);
                        EXPECT_STREQ(pMessage->GetTagTwo().GetTag(), row.m_pTwo);
                        EXPECT_EQ(pMessage->GetProvince(), &Province(4));
                    }
                }
                TearDownUnits();
            }
            EXPECT_EQ(heard.size(), row.m_pType != nullptr ? 1u : 0u) << (heard.empty() ? "" : heard.front());
        }
        CCurrentGameState::AccessInstance()->SetPlayer(CCountryTag());
    }

    void Days(int32_t count)
    {
        for (int32_t day = 0; day < count; ++day)
        {
            Manager().DailyUpdate(nullptr);
        }
    }
};
} // namespace

TEST_F(combat_news, EachFamilyReachesBothSidesPlayersAndNoOtherMachine)
{
    struct SFamily
    {
        char const* m_pName;
        char const* m_pFamily;
        std::function<void()> m_Deed;
        std::vector<SCombatNews> m_Rows;
    };
    std::vector<SFamily> const families = {
        { "a battle begins", "ATTACK",
          [&] {
              Army("CRV", 4, 2);
              Arrive(Army("SRN", 4, 3));
          },
          { { "SRN", "ATTACKTHEM", " PROV=", "SRN", "CRV" },
            { "CRV", "ATTACKUS", " DEFENDER=", "SRN", "CRV" },
            { "HRN", nullptr, "", "", "" } } },
        { "a battle is decided", "LANDBATTLEOVER",
          [&] {
              CArmy* const pDefender = Army("CRV", 4, 0);
              for (int32_t i = 0; i < 3; ++i)
              {
                  pDefender->AddSubUnit(Regiment(m_Infantry, CFixedPoint(1), Thousandths(100)));
              }
              Arrive(Army("SRN", 4, 3));
              Days(1);
          },
          { { "SRN", "LANDBATTLEOVER", " USNUM=3000 THEIRNUM=3000", "SRN", "CRV" },
            { "CRV", "LANDBATTLEOVER", " RESULT=RESULT_LOSS OTHERRESULT=RESULT_WON", "SRN", "CRV" },
            { "HRN", nullptr, "", "", "" } } },
        { "a siege begins", "SIEGE",
          [&] {
              Fortify(4);
              Arrive(Army("SRN", 4, 3));
          },
          { { "SRN", "SIEGETHEM", " ATTACKER=", "SRN", "CRV" },
            { "CRV", "SIEGEUS", " DEFENDER=", "SRN", "CRV" },
            { "HRN", nullptr, "", "", "" } } },
        { "a fort falls", "SIEGEOVER",
          [&] {
              Fortify(4);
              Arrive(Army("SRN", 4, 3));
              Province(4).SetGarrison(CFixedPoint(99));
              Days(31);
          },
          { { "SRN", "SIEGEOVER", " TIME=31 REASON=SIEGE_DEFEAT", "SRN", "CRV" },
            { "CRV", "SIEGEOVER", " RESULT=RESULT_LOSS", "SRN", "CRV" },
            { "HRN", nullptr, "", "", "" } } },
    };
    for (SFamily const& family : families)
    {
        SCOPED_TRACE(family.m_pName);
        ExpectNews(family.m_Rows, family.m_Deed, family.m_pFamily);
    }
}

TEST_F(combat_news, AnAnnouncementsClickOpensThePlayersBattle)
{
    CCurrentGameState::AccessInstance()->SetPlayer(Tag("CRV"));
    support::CMessageRecorder told;
    Army("CRV", 4, 2);
    Arrive(Army("SRN", 4, 3));
    ASSERT_FALSE(told.Messages().empty());
    CMessage const& message = *told.Messages().front();
    EXPECT_EQ(support::TextOf(message.GetType()->GetName()), "ATTACKUS");
    // The kept entry acts on the province with its battle member.
    std::unique_ptr<CMessage> const pKept = told.Kept().empty() ? nullptr : told.Kept().front()->Clone();
    ASSERT_NE(pKept, nullptr);
    auto const* const pAction = dynamic_cast<CFunctionMessage<CProvince> const*>(pKept.get());
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(pAction->GetObject(), &Province(4));
    EXPECT_TRUE(pAction->GetMember() == &CProvince::MessageSelectCombat);
    CCurrentGameState::AccessInstance()->SetPlayer(CCountryTag());
}
