// The war score between two participants: battles between the leaders, occupied provinces priced in the owning side's
// war worth, blockades, complete victory, the clamps, and the lines of its tooltip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "warfixture.h"

#include "game/map/provincetemplate.h"

namespace
{
class war_score : public wartest::war_game
{
protected:
    void SetUp() override
    {
        wartest::war_game::SetUp();
        m_pWar = NewWar("HRN", "KLV");
    }

    int32_t Score(char const* first, char const* second) const
    {
        return m_pWar->GetWarScore(Tag(first), Tag(second));
    }
    std::string Lines(char const* first, char const* second) const
    {
        return m_pWar->GetWarScoreDesc(Tag(first), Tag(second)).GetCharPtr();
    }
    static std::string NameOf(int32_t province)
    {
        return CCurrentGameState::AccessInstance()->GetProvince(province)->GetName().GetCharPtr();
    }
    // Every pair of opponents sees the same score from both ends.
    void ExpectAntisymmetric() const
    {
        for (CCountryTag const& attacker : m_pWar->GetAttackers())
        {
            for (CCountryTag const& defender : m_pWar->GetDefenders())
            {
                EXPECT_EQ(-m_pWar->GetWarScore(attacker, defender), m_pWar->GetWarScore(defender, attacker))
                    << attacker.GetTag() << " " << defender.GetTag();
            }
        }
    }
    void AddBattles(int32_t count, int32_t men, int32_t losses, bool attackersWon)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            m_pWar->AddBattleResult(Battle("Field", men, losses, men, losses, attackersWon), true);
        }
    }
    // A ship of the country in the sea zone.
    void Ship(char const* tag, int32_t seaZone)
    {
        auto* const pNavy = new CNavy();
        pNavy->Create(CID(), CString());
        pNavy->SetCountry(Tag(tag));
        auto* const pShip = new CShip();
        pShip->Create(CID(), CString());
        pShip->SetDefinition(&m_Warship);
        pShip->SetStrength(CFixedPoint(1));
        pNavy->AddSubUnit(pShip);
        Country(tag)->AddUnit(pNavy);
        pNavy->SetLocation(m_pGame->GetProvince(seaZone));
    }

    CWar* m_pWar = nullptr;
    CSubUnitDefinition m_Warship{CString("carrack"), 3};
};

TEST_F(war_score, TheWorldAsItIsScoresNothing)
{
    EXPECT_EQ(0, Score("HRN", "KLV"));
    EXPECT_EQ("", Lines("HRN", "KLV"));
    ExpectAntisymmetric();
}

TEST_F(war_score, AnOccupiedProvinceIsWorthItsShareOfTheOwningSidesWarWorth)
{
    int32_t const worth = Country("KLV")->GetTotalWarWorth();
    int32_t const value = m_pGame->GetProvince(31)->GetWarValue();
    ASSERT_EQ(6, value) << "Ambersand: tax 4, manpower 1, and 1";
    ASSERT_GT(worth, value);
    Occupy(31, "HRN");
    // The share in thousandths, then in percent.
    int32_t const thousandths = value * 1000 / worth;
    EXPECT_EQ(thousandths / 10, Score("HRN", "KLV"));
    EXPECT_EQ(-(thousandths / 10), Score("KLV", "HRN"));
    std::string const share = std::to_string(thousandths / 10) + "." + std::to_string(thousandths % 10);
    EXPECT_EQ("+" + share + "%: " + NameOf(31) + "\n", Lines("HRN", "KLV"));
    EXPECT_EQ("-" + share + "%: " + NameOf(31) + "\n", Lines("KLV", "HRN"));
    ExpectAntisymmetric();

    // A side worth nothing counts each occupied province as one point.
    CList<int32_t> provinces;
    provinces.Append(31);
    provinces.Append(30);
    EXPECT_EQ(2, m_pWar->GetOccupiedScore(provinces, Tag("KLV"), m_pWar->GetDefenders(), 0));
    EXPECT_EQ(2, m_pWar->GetOccupiedScore(provinces, Tag("KLV"), m_pWar->GetDefenders(), -5));
    // Provinces that are no province of the map count nothing.
    CList<int32_t> strangers;
    strangers.Append(-1);
    strangers.Append(100000);
    EXPECT_EQ(0, m_pWar->GetOccupiedScore(strangers, Tag("KLV"), m_pWar->GetDefenders(), worth));
}

TEST_F(war_score, BattlesCountOnePointEachAtMostAndTwentyFiveInAll)
{
    // 4 x (0.1 + 0.1) = 0.8 each: one line per battle while fewer than 16.
    AddBattles(2, 1000, 100, true);
    AddBattles(1, 1000, 100, false);
    EXPECT_EQ(0, m_pWar->GetBattleScore()) << "0.8 + 0.8 - 0.8, truncated";
    EXPECT_EQ("+0.8%: Battle of Field\n+0.8%: Battle of Field\n-0.8%: Battle of Field\n",
              std::string(m_pWar->GetBattleScoreDesc(1).GetCharPtr()));
    EXPECT_EQ("-0.8%: Battle of Field\n-0.8%: Battle of Field\n+0.8%: Battle of Field\n", Lines("KLV", "HRN"));

    // 30 battles at 20 % losses on both sides: each capped at 1, the score at 25, one line.
    AddBattles(30, 1000, 200, true);
    EXPECT_EQ(30, m_pWar->GetBattleScore());
    EXPECT_EQ(25, Score("HRN", "KLV"));
    EXPECT_EQ(-25, Score("KLV", "HRN"));
    EXPECT_EQ("Battles: +25\n", Lines("HRN", "KLV"));
    EXPECT_EQ("Battles: -25\n", Lines("KLV", "HRN"));
    ExpectAntisymmetric();
}

TEST_F(war_score, OnlyTheLeadersSeeTheBattlesAndAFollowerCountsItsOwnProvinces)
{
    EXPECT_TRUE(m_pWar->AddAttacker(Tag("EBH"), true, false));
    AddBattles(5, 1000, 200, true);
    EXPECT_EQ(5, Score("HRN", "KLV"));
    EXPECT_EQ(0, Score("EBH", "KLV")) << "EBH does not lead its side";
    EXPECT_EQ("", Lines("EBH", "KLV"));
    // A province HRN holds counts for the side's leader, not for EBH.
    Occupy(31, "HRN");
    EXPECT_EQ(0, Score("EBH", "KLV"));
    EXPECT_GT(Score("HRN", "KLV"), 5);
    Occupy(31, "EBH");
    EXPECT_GT(Score("EBH", "KLV"), 0);
    EXPECT_GT(Score("HRN", "KLV"), 5) << "the leader counts its whole side";
    ExpectAntisymmetric();
}

TEST_F(war_score, ABlockadedCityWithAnEnemyShipOffItsPortCostsItsHolderOnePoint)
{
    Occupy(31, "HRN");
    int32_t const occupied = Score("HRN", "KLV");
    std::string const lines = Lines("HRN", "KLV");
    m_pGame->GetProvince(31)->SetBlockaded(true);
    EXPECT_EQ(occupied, Score("HRN", "KLV")) << "no enemy ship yet";
    ASSERT_EQ(86, m_pGame->GetProvince(31)->GetTemplate()->GetSeaZoneForPort());
    ASSERT_TRUE(m_pGame->GetProvince(31)->IsCity());
    Ship("KLV", 86);
    ASSERT_EQ(1, m_pGame->GetProvince(86)->GetUnits().GetCount());
    // The ship's arrival has the ports of the sea zone look at their blockade again.
    m_pGame->GetProvince(31)->SetBlockaded(true);
    EXPECT_EQ(occupied - 1, Score("HRN", "KLV"));
    EXPECT_EQ(lines + "-1.0%: Blockade of " + NameOf(31) + "\n", Lines("HRN", "KLV"));
    EXPECT_EQ(1 - occupied, Score("KLV", "HRN"));
    ExpectAntisymmetric();
}

TEST_F(war_score, CompleteVictoryAloneReachesAHundredAndEverythingElseStopsAtNinetyNine)
{
    CList<int32_t> const owned(Country("KLV")->GetOwnedProvinces());
    ASSERT_FALSE(owned.IsEmpty());
    for (int32_t id : owned)
    {
        Occupy(id, "HRN");
    }
    AddBattles(30, 1000, 200, true);
    EXPECT_EQ(100, Score("HRN", "KLV"));
    EXPECT_EQ(-100, Score("KLV", "HRN"));
    EXPECT_EQ("", Lines("HRN", "KLV"));
    EXPECT_TRUE(m_pWar->HasACompleteVictory(Tag("HRN"), m_pWar->GetAttackers(), Tag("KLV")));
    ExpectAntisymmetric();

    // KLV holding one small city of HRN's is no complete defeat: 25 for the
    // battles and all of KLV's worth make more than 99.
    Occupy(22, "KLV");
    EXPECT_FALSE(m_pWar->HasACompleteVictory(Tag("HRN"), m_pWar->GetAttackers(), Tag("KLV")));
    EXPECT_EQ(99, Score("HRN", "KLV"));
    EXPECT_EQ(-99, Score("KLV", "HRN"));
    EXPECT_NE(std::string::npos, Lines("HRN", "KLV").find("Battles: +25\n"));
    EXPECT_NE(std::string::npos, Lines("HRN", "KLV").find("%: " + NameOf(22) + "\n"));
    ExpectAntisymmetric();
}
} // namespace

namespace
{
using war_score_without_cities = wartest::war_game;

TEST_F(war_score_without_cities, ACountryThatHoldsNoCityIsBeatenAtOnce)
{
    // Brevaine owns and holds nothing.
    ASSERT_TRUE(Country("BRV")->GetOwnedProvinces().IsEmpty());
    CWar* const pWar = NewWar("HRN", "BRV");
    EXPECT_EQ(100, pWar->GetWarScore(Tag("HRN"), Tag("BRV")));
    EXPECT_EQ(-100, pWar->GetWarScore(Tag("BRV"), Tag("HRN")));
    EXPECT_EQ("", std::string(pWar->GetWarScoreDesc(Tag("BRV"), Tag("HRN")).GetCharPtr()));
    // Defending, it is beaten just the same: the defenders' victory is tested first but fails.
    CWar* const pOther = NewWar("BRV", "KLV");
    EXPECT_EQ(-100, pOther->GetWarScore(Tag("BRV"), Tag("KLV")));
    EXPECT_EQ(100, pOther->GetWarScore(Tag("KLV"), Tag("BRV")));
}
} // namespace
