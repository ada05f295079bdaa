// What the players hear of a naval battle: its announcement and its report, with the ships each side lost and the
// names of the ships the winner took, reach the machines of the two sides' players with each side's own view, and a
// third country's machine nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/country/leader.h"
#include "game/messages/message.h"
#include "game/military/combat.h"
#include "support/messagerecorder.h"
#include "support/text.h"
#include "tests/game/military/combatfixture.h"

namespace
{
using support::TextOf;

// What one player heard of the naval family: the texts, countries and province.
struct SNavalNews
{
    std::string m_Text;
    std::string m_One;
    std::string m_Two;
    int32_t m_nProvince;
};

// Serrane's six carracks meet Corvalle's three carracks and six galleys in the sea zone; Hernia stands aside.
class naval_news : public combattest::combat_world
{
protected:
    void SetUp() override
    {
        combat_world::SetUp();
        ReadType(m_Carrack, "type = big_ship hull_size = 20 base_cannons = 30 sail_speed = 6");
        ReadType(m_Galley, "type = galley hull_size = 8 base_cannons = 10 sail_speed = 4");
    }
    void TearDown() override
    {
        CCurrentGameState::AccessInstance()->SetPlayer(CCountryTag());
        combat_world::TearDown();
    }

    // A fleet in the sea zone whose ships are named after their country and their place in it.
    CNavy* Fleet(char const* tag, int32_t carracks, int32_t galleys)
    {
        auto* const pNavy = new CNavy();
        pNavy->Create(CID(), CString());
        pNavy->SetCountry(Tag(tag));
        for (int32_t i = 0; i < carracks + galleys; ++i)
        {
            auto* const pShip = new CShip();
            pShip->Create(CID(), CString());
            pShip->SetName(CString((std::string(tag) + " " + std::to_string(i + 1)).c_str()));
            pShip->SetDefinition(i < carracks ? &m_Carrack : &m_Galley);
            pShip->SetStrength(CFixedPoint(1));
            pShip->SetMorale(CFixedPoint(1));
            pNavy->AddSubUnit(pShip);
        }
        Country(tag).AddUnit(pNavy);
        pNavy->SetLocation(&Province(SEA_ZONE));
        return pNavy;
    }

    // With the country of the tag as this machine's player, the fleets meet from a known generator (and, when
    // asked, fight until the battle is decided): what the player heard of the family, and the names of the ships
    // that changed hands.
    std::vector<SNavalNews> Heard(char const* tag, char const* pFamily, bool fight, std::string* pTaken = nullptr)
    {
        CCurrentGameState::AccessInstance()->SetPlayer(Tag(tag));
        std::vector<SNavalNews> heard;
        {
            support::CMessageRecorder told;
            Seed(4321);
            CNavy* const pAttacker = Fleet("SRN", 6, 0);
            // A skilled admiral: every ship of the beaten fleet that the capture reaches is taken.
            m_Admiral.SetValues(3, 3, 10, 0);
            pAttacker->SetLeader(&m_Admiral);
            Fleet("CRV", 3, 6);
            Arrive(pAttacker);
            for (int32_t day = 0; fight && day < 200 && !Manager().GetCombats().IsEmpty(); ++day)
            {
                Manager().DailyUpdate(nullptr);
            }
            EXPECT_TRUE(!fight || Manager().GetCombats().IsEmpty()) << "the battle is decided";
            for (std::unique_ptr<CMessage> const& pMessage : told.Messages())
            {
                std::string const text = support::CMessageRecorder::TextOfMessage(*pMessage);
                if (text.rfind(pFamily, 0) == 0)
                {
                    heard.push_back({ text, TextOf(pMessage->GetTagOne().GetTagString()),
                                      TextOf(pMessage->GetTagTwo().GetTagString()),
                                      pMessage->GetProvince() != nullptr ? pMessage->GetProvince()->GetID() : 0 });
                }
            }
            if (pTaken != nullptr)
            {
                // Ships named after Corvalle in Serrane's fleet, in their order there.
                std::vector<std::string> taken;
                for (CSubUnit const* pShip : pAttacker->GetSubUnits())
                {
                    std::string const name = TextOf(pShip->GetName());
                    if (name.rfind("CRV ", 0) == 0)
                    {
                        taken.push_back(name);
                    }
                }
                pTaken->clear();
                for (size_t i = 0; i < taken.size(); ++i)
                {
                    *pTaken += (i == 0 ? "" : (i + 1 == taken.size() ? " AND " : ", ")) + taken[i];
                }
            }
            TearDownUnits();
        }
        return heard;
    }

    // The value of the key in a message's text: what follows " KEY=" up to the next " NAME=" of a known key.
    static std::string ValueOf(std::string const& text, std::string const& key, std::string const& next)
    {
        size_t const start = text.find(" " + key + "=");
        size_t const end = text.find(" " + next + "=", start);
        if (start == std::string::npos || end == std::string::npos)
        {
            return "(none)";
        }
        return text.substr(start + key.size() + 2, end - start - key.size() - 2);
    }

    CLeader m_Admiral;
    CSubUnitDefinition m_Carrack{ CString("carrack"), 3 };
    CSubUnitDefinition m_Galley{ CString("galley"), 4 };
};
} // namespace

TEST_F(naval_news, TheBeginningIsToldToBothSidesPlayersAsTheirOwnAndToNoOther)
{
    struct SBeginning
    {
        char const* m_pPlayer;
        char const* m_pType;
    };
    for (SBeginning const& row : { SBeginning{ "SRN", "NAVALATTACKTHEM" }, SBeginning{ "CRV", "NAVALATTACKUS" },
                                   SBeginning{ "HRN", nullptr } })
    {
        SCOPED_TRACE(row.m_pPlayer);
        std::vector<SNavalNews> const heard = Heard(row.m_pPlayer, "NAVALATTACK", false);
        if (row.m_pType == nullptr)
        {
            EXPECT_TRUE(heard.empty());
            continue;
        }
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].m_Text.rfind(std::string(row.m_pType) + ":", 0), 0u) << heard[0].m_Text;
        EXPECT_NE(heard[0].m_Text.find(" ATTACKER=" + TextOf(Tag("SRN").GetName()) + " PROV="), std::string::npos)
            << heard[0].m_Text;
        EXPECT_NE(heard[0].m_Text.find(" DEFENDER=" + TextOf(Tag("CRV").GetName())), std::string::npos)
            << heard[0].m_Text;
        EXPECT_EQ(heard[0].m_One, "SRN");
        EXPECT_EQ(heard[0].m_Two, "CRV");
        EXPECT_EQ(heard[0].m_nProvince, SEA_ZONE);
    }
}

TEST_F(naval_news, TheReportGivesEachSideItsResultItsLossesAndTheShipsTaken)
{
    std::string taken;
    std::vector<SNavalNews> const winner = Heard("SRN", "NAVALBATTLEOVER", true, &taken);
    std::vector<SNavalNews> const loser = Heard("CRV", "NAVALBATTLEOVER", true);
    EXPECT_TRUE(Heard("HRN", "NAVALBATTLEOVER", true).empty());
    ASSERT_EQ(winner.size(), 1u);
    ASSERT_EQ(loser.size(), 1u);
    std::string const& won = winner[0].m_Text;
    std::string const& lost = loser[0].m_Text;
    EXPECT_NE(won.find(" RESULT=RESULT_WON OTHER=" + TextOf(Tag("CRV").GetName()) + " OTHERRESULT=COMBAT_FLEE SHIPS="),
              std::string::npos)
        << won;
    EXPECT_NE(won.find(" WINNER=COMBAT_WINNERTYPE_OUR CAPTURE="), std::string::npos) << won;
    EXPECT_NE(lost.find(" RESULT=RESULT_LOSS OTHER=" + TextOf(Tag("SRN").GetName()) +
                        " OTHERRESULT=COMBAT_TRIUMPH SHIPS="),
              std::string::npos)
        << lost;
    EXPECT_NE(lost.find(" WINNER=COMBAT_WINNERTYPE_THEIR CAPTURE="), std::string::npos) << lost;
    // One battle seen from both sides: each side's losses are the other's "theirs".
    EXPECT_EQ(ValueOf(won, "SHIPS", "THEIRSHIP"), ValueOf(lost, "THEIRSHIP", "WINNER"));
    EXPECT_EQ(ValueOf(won, "THEIRSHIP", "WINNER"), ValueOf(lost, "SHIPS", "THEIRSHIP"));
    EXPECT_NE(ValueOf(won, "THEIRSHIP", "WINNER"), "0") << "Corvalle lost its fleet";
    // The ships taken are named as the captured ships in Serrane's fleet; none taken says so.
    std::string const capture = won.substr(won.find(" CAPTURE=") + 9);
    EXPECT_EQ(capture, taken.empty() ? std::string("NO_SHIPS") : taken) << won;
    EXPECT_EQ(lost.substr(lost.find(" CAPTURE=") + 9), capture);
    for (SNavalNews const* pNews : { &winner[0], &loser[0] })
    {
        EXPECT_EQ(pNews->m_One, "SRN");
        EXPECT_EQ(pNews->m_Two, "CRV");
        EXPECT_EQ(pNews->m_nProvince, SEA_ZONE);
    }
}
