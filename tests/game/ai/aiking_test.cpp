// The king: its money follows the treasury, its provinces follow conquests, its enemies and threats, the exiles and
// idle fleets of a country at peace, and the world's events that reach the agents through the router.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiministers.h"
#include "game/ai/airouter.h"
#include "engine/session/session.h"
#include "game/commands/constructioncommands.h"
#include "game/military/pathfind.h"
#include "game/war/war.h"

namespace
{
using sampleprovinces::BREVAUX;
using sampleprovinces::SERRANCE;
using sampleprovinces::VAUMARRE;
// Yaskuri's land across the western ocean.
constexpr int32_t OVERSEAS = 51;

// Notes every event of the world the router delivers to it.
class CEventRecorder : public CAISubscriber
{
public:
    // Subscribes to each of the seven notification types it overrides, with false as the second
    // argument for all of them.
    CEventRecorder()
    {
        for (CAINotificationType const type : { AI_NOTIFY_ARMY_MOVED, AI_NOTIFY_FLEET_MOVED, AI_NOTIFY_ARMY_CREATED,
                                                AI_NOTIFY_FLEET_CREATED, AI_NOTIFY_PEACE, AI_NOTIFY_WAR,
                                                AI_NOTIFY_PROVINCE_OWNER_CHANGED })
        {
            Subscribe(type, false);
        }
    }
    // Each handler appends one line of text, so a test can compare the whole sequence of events
    // with a vector of strings.
    void NotifyArmyMoved(CArmy& army) override { Note("army moved", army.GetLocation()); }
    void NotifyFleetMoved(CNavy& navy) override { Note("fleet moved", navy.GetLocation()); }
    void NotifyArmyCreated(CArmy& army) override { Note("army created", army.GetLocation()); }
    void NotifyFleetCreated(CNavy& navy) override { Note("fleet created", navy.GetLocation()); }
    void NotifyWar(CCountry& joiner, CCountry& enemy) override { Note("war", joiner, enemy); }
    void NotifyPeace(CCountry& leaver, CCountry& enemy) override { Note("peace", leaver, enemy); }
    // The former owner may be null, in which case the line says none; otherwise it gives the
    // former owner's tag.
    void NotifyProvinceOwnerChanged(CCountry* pFormer, CProvince& province) override
    {
        m_Heard.push_back("owner " + std::to_string(province.GetID()) + " from " +
                          (pFormer != nullptr ? pFormer->GetCountryTag().GetTagString().GetCharPtr() : "none"));
    }

    // Public so tests can read and clear it between steps.
    std::vector<std::string> m_Heard;

private:
    // A null location is written as 0.
    void Note(char const* what, CProvince const* pWhere)
    {
        m_Heard.push_back(std::string(what) + " " + std::to_string(pWhere != nullptr ? pWhere->GetID() : 0));
    }
    void Note(char const* what, CCountry& first, CCountry& second)
    {
        m_Heard.push_back(std::string(what) + " " + first.GetCountryTag().GetTagString().GetCharPtr() + " " +
                          second.GetCountryTag().GetTagString().GetCharPtr());
    }
};

class king_world : public agenttest::agent_world
{
protected:
    void SetTreasury(char const* tag, CFixedPoint treasury)
    {
        CCountry* const pCountry = Country(tag);
        // ChangeTreasury takes a difference, so passing the target minus the current amount leaves
        // the treasury at exactly the target.
        pCountry->ChangeTreasury(treasury - pCountry->GetTreasury());
    }
    // A country at peace none of whose provinces has a port.
    CCountry* PortlessCountryAtPeace() const
    {
        // Returns the first country in the game's order that passes the checks, so each test that
        // calls it gets the same country; nullptr if none passes.
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            // Skips empty slots, countries that no longer exist, are at war or have no AI, and
            // tags that are not real.
            if (pCountry == nullptr || !pCountry->Exists() || pCountry->IsAtWar() || pCountry->GetAI() == nullptr ||
                !pCountry->GetCountryTag().IsReal())
            {
                continue;
            }
            bool port = false;
            for (int32_t const id : pCountry->GetOwnedProvinces())
            {
                port = port || m_pGame->GetProvince(id)->HasPort();
            }
            if (!port)
            {
                return pCountry;
            }
        }
        return nullptr;
    }
};
} // namespace

TEST_F(king_world, TheKingsMoneyFollowsTheTreasuryBeyondACent)
{
    CAIKing& king = King("SRN");
    StopMinistersWithOwnWork(king);
    // The king's money alone.
    DismissWorkingMinisters(king);
    SetTreasury("SRN", CFixedPoint(500));
    EXPECT_NEAR(500.0f, king.GetMoney(), 0.001f) << "every change of the treasury reaches the pool";
    struct SCase
    {
        float m_fOffset;
        bool m_bReconciled;
    };
    // Offsets of half a cent either way survive Update, while two cents or three whole units are
    // reconciled back to 500, so the threshold lies between 0.005 and 0.02.
    for (SCase const& test : { SCase{ 0.005f, false }, SCase{ -0.005f, false }, SCase{ 0.02f, true }, SCase{ -3.0f, true } })
    {
        king.AddMoney(test.m_fOffset);
        float const before = king.GetMoney();
        king.Update();
        EXPECT_FLOAT_EQ(test.m_bReconciled ? 500.0f : before, king.GetMoney()) << test.m_fOffset;
        // Removes whatever drift remains, so every case starts again from 500.
        king.RemoveMoney(king.GetMoney() - 500.0f);
    }
    // A plan's money counts: the king and the plans together hold the treasury.
    CAIPlan& plan = StartedPlan(king);
    // Giving 120 to the plan takes it out of the king's pool: after Update the king holds 380 and
    // the plan 120, which together make the treasury of 500.
    king.GiveMoney(plan, 120.0f);
    king.Update();
    EXPECT_NEAR(380.0f, king.GetMoney(), 0.001f);
    EXPECT_NEAR(120.0f, plan.GetMoney(), 0.001f);
}

TEST_F(king_world, AProvinceGainedTwiceIsListedOnceAndGoesWhenLost)
{
    CAIKing& king = King("SRN");
    CProvince& province = Province(SERRANCE);
    // Counts how many times the province appears in the king's port list, so a duplicate would
    // show as 2.
    auto const listed = [&]() {
        int count = 0;
        for (CProvince const* pProvince : *king.GetPortList())
        {
            count += pProvince == &province ? 1 : 0;
        }
        return count;
    };
    ASSERT_EQ(1, listed());
    // A gain with no former owner, reported twice, must still leave a single entry.
    king.NotifyProvinceOwnerChanged(nullptr, province);
    king.NotifyProvinceOwnerChanged(nullptr, province);
    EXPECT_EQ(1, listed());
    EXPECT_EQ(&king, province.GetAIHolder());
    // Conquest by CRV takes the province off SRN's list and puts it on CRV's.
    province.Conquer(Tag("CRV"), m_pGame->GetDate(), false);
    EXPECT_EQ(0, listed());
    EXPECT_EQ(1, [&]() {
        int count = 0;
        for (CProvince const* pProvince : *King("CRV").GetPortList())
        {
            count += pProvince == &province ? 1 : 0;
        }
        return count;
    }());
}

TEST_F(king_world, EnemiesAreTheWarsTheTargetsAndTheBadboys)
{
    CAIKing& king = King("SRN");
    auto const isEnemy = [&](char const* tag) { return king.GetEnemyList().Find(Tag(tag)).IsValid(); };
    // The enemy list is rebuilt on request, so each check below follows a rebuild.
    king.RebuildEnemiesAndThreats();
    EXPECT_TRUE(isEnemy("CRV")) << "at war";
    EXPECT_FALSE(isEnemy("HRN"));
    king.PrepareWar(CCountryTag(), 5.0f);
    EXPECT_FALSE(king.IsPreparingWar()) << "the empty tag is no target";
    // Preparing twice against one tag keeps a single target, and the later value of 8 replaces 5.
    king.PrepareWar(Tag("HRN"), 5.0f);
    king.PrepareWar(Tag("HRN"), 8.0f);
    ASSERT_EQ(1, king.GetWarTargets().GetCount());
    EXPECT_FLOAT_EQ(8.0f, king.GetWarTargets().begin()->m_fValue);
    king.RebuildEnemiesAndThreats();
    EXPECT_TRUE(isEnemy("HRN"));
    king.CancelPrepareWar(Tag("HRN"));
    EXPECT_FALSE(king.IsPreparingWarWith(Tag("HRN")));
    king.RebuildEnemiesAndThreats();
    EXPECT_FALSE(isEnemy("HRN"));
    // Whatever the threats are, each one must also appear among the enemies.
    for (CCountryTag const& threat : king.GetThreatList())
    {
        EXPECT_TRUE(king.GetEnemyList().Find(threat).IsValid()) << "a threat is an enemy too";
    }
}

TEST_F(king_world, AtPeaceWithoutAPortEveryIdleFleetIsDisbanded)
{
    CCountry* const pCountry = PortlessCountryAtPeace();
    ASSERT_NE(nullptr, pCountry);
    std::string const tagText = pCountry->GetCountryTag().GetTagString().GetCharPtr();
    int32_t const home = pCountry->GetCapital();
    // Two idle fleets at the capital of a country with no port.
    CNavy* const pFirst = Fleet(tagText.c_str(), home);
    CNavy* const pSecond = Fleet(tagText.c_str(), home);
    pCountry->GetAI()->GetKing()->DisbandExiled();
    std::vector<CDisbandCommand const*> const disbands = Posted<CDisbandCommand>();
    ASSERT_EQ(2U, disbands.size());
    // The disbands are posted in the order the fleets were made.
    EXPECT_EQ(pFirst->GetID(), disbands[0]->GetUnit().GetID());
    EXPECT_EQ(pSecond->GetID(), disbands[1]->GetUnit().GetID());
    m_Posted.clear();
    // SRN is at war, so the same call must leave its fleet alone.
    ASSERT_TRUE(Country("SRN")->IsAtWar());
    Fleet("SRN", SERRANCE);
    King("SRN").DisbandExiled();
    EXPECT_TRUE(m_Posted.empty()) << "nothing while at war";
}

TEST_F(king_world, AnExileAtPeaceIsSentHome)
{
    CCountry* const pCountry = PortlessCountryAtPeace();
    ASSERT_NE(nullptr, pCountry);
    std::string const tag = pCountry->GetCountryTag().GetTagString().GetCharPtr();
    CArmy* const pArmy = Army(tag.c_str(), pCountry->GetCapital());
    CProvince* pAway = nullptr;
    // Looks for any province other than the capital from which the army can find a path home; ids
    // of 0 or below are skipped.
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        CPath path;
        if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetID() != pCountry->GetCapital() &&
            CPathFind().Find(pArmy, pProvince, m_pGame->GetProvince(pCountry->GetCapital()), &path))
        {
            pAway = pProvince;
            break;
        }
    }
    ASSERT_NE(nullptr, pAway);
    // The army is placed away from home and marked exiled, which is the state DisbandExiled acts
    // on.
    pArmy->SetLocation(pAway);
    pArmy->SetExiled(true);
    ASSERT_TRUE(pArmy->IsExiled());
    pCountry->GetAI()->GetKing()->DisbandExiled();
    std::vector<CMoveOrderCommand const*> const orders = Posted<CMoveOrderCommand>();
    ASSERT_EQ(1U, orders.size());
    // The single move order targets the capital and has its clear flag set, and nothing is
    // disbanded.
    EXPECT_EQ(pCountry->GetCapital(), orders[0]->GetTarget());
    EXPECT_TRUE(orders[0]->IsClear());
    EXPECT_TRUE(Posted<CDisbandCommand>().empty());
}

TEST_F(king_world, AnExileWithoutAWayHomeIsDisbandedAndEndsTheTurnsLookAtUnits)
{
    CCountry* const pCountry = PortlessCountryAtPeace();
    ASSERT_NE(nullptr, pCountry);
    std::string const tag = pCountry->GetCountryTag().GetTagString().GetCharPtr();
    CProvince* const pCapital = m_pGame->GetProvince(pCountry->GetCapital());
    // Stranded on the far shore of the western ocean.
    CArmy* const pStranded = Army(tag.c_str(), OVERSEAS);
    CPath none;
    // The precondition: no path leads from the overseas province to the capital.
    ASSERT_FALSE(CPathFind().Find(pStranded, pStranded->GetLocation(), pCapital, &none));
    pStranded->SetExiled(true);
    // A second exile at the capital, made after the stranded one.
    CArmy* const pAfter = Army(tag.c_str(), pCountry->GetCapital());
    pAfter->SetExiled(true);
    // A fleet idle in a country without a port would be disbanded too, were it looked at.
    Fleet(tag.c_str(), pCountry->GetCapital());
    pCountry->GetAI()->GetKing()->DisbandExiled();
    std::vector<CDisbandCommand const*> const disbands = Posted<CDisbandCommand>();
    // Only the stranded army is disbanded; neither the later army nor the fleet gets any command,
    // so the pass stops after the disband.
    ASSERT_EQ(1U, disbands.size());
    EXPECT_EQ(pStranded->GetID(), disbands[0]->GetUnit().GetID());
    EXPECT_TRUE(Posted<CMoveOrderCommand>().empty()) << "the units after it wait for the next turn";
}

TEST_F(king_world, TheWorldsEventsReachTheSubscribers)
{
    // The recorder subscribes when it is constructed and hears everything the router delivers from
    // here on.
    CEventRecorder recorder;
    // A unit made by command: created, then put on the map; the king takes the army.
    m_pHeadless->SetPostHook({});
    CID const identity = CReferenceObject::GetUniqueID();
    m_pHeadless->AccessSession().Post(new CCreateUnitCommand(Tag("SRN"), identity, VAUMARRE, false, false), false);
    m_pHeadless->AccessSession().Update();
    auto* const pArmy = dynamic_cast<CArmy*>(CReferenceObject::GetObjectFromID(identity, CString()));
    ASSERT_NE(nullptr, pArmy);
    // Creation is heard before the move that puts the army on the map, both at the same province.
    EXPECT_EQ(std::vector<std::string>({ "army created 18", "army moved 18" }), recorder.m_Heard);
    EXPECT_EQ(&King("SRN"), pArmy->GetAgent());

    // A conquest names the former owner.
    recorder.m_Heard.clear();
    Province(BREVAUX).Conquer(Tag("CRV"), m_pGame->GetDate(), false);
    EXPECT_EQ(std::vector<std::string>({ "owner 27 from SRN" }), recorder.m_Heard);

    // Joining and leaving a war: the country, then each enemy.
    recorder.m_Heard.clear();
    ASSERT_FALSE(m_pGame->GetCurrentWars().IsEmpty());
    // Takes the first current war; HRN, at peace until now, joins it as an attacker.
    CWar* const pWar = *m_pGame->GetCurrentWars().begin();
    ASSERT_FALSE(Country("HRN")->IsAtWar());
    ASSERT_TRUE(pWar->AddAttacker(Tag("HRN"), false, false));
    std::vector<std::string> expected;
    // One line is expected for each defender, in the order the war lists them.
    for (CCountryTag const& defender : pWar->GetDefenders())
    {
        expected.push_back(std::string("war HRN ") + defender.GetTagString().GetCharPtr());
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, recorder.m_Heard);
    recorder.m_Heard.clear();
    ASSERT_TRUE(pWar->RemoveAttacker(Tag("HRN"), false));
    // Replacing the first three characters turns each "war" line into the matching "peace" line
    // for HRN leaving.
    for (std::string& line : expected)
    {
        line.replace(0, 3, "peace");
    }
    EXPECT_EQ(expected, recorder.m_Heard);
}
