// Pirates and rebels on a small world: pirate ships at the best target while below the limit, rebel marches, checked by the commands posted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "../military/armyworld.h"
#include "../world/gamefixture.h"

#include "engine/core/random.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "engine/system/version.h"
#include "game/ai/airandom.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/unitcommands.h"
#include "game/map/map.h"
#include "game/script/effect_province.h"
#include "game/script/eventscope.h"

namespace
{
// What a posted command asked for.
struct SPostedOrder
{
    std::string m_Kind;
    std::string m_Country;
    int32_t m_nProvince = 0;
    std::string m_UnitType;
    uint32_t m_nUnit = 0;
};

// Land 1 .. 3 in a row, each with a port on its own sea zone (4 .. 6); SRN
// holds 1 and 3, CRV 2.
// This machine is the master of a local game; its session notes every
// command posted and lets none through.
class outlaws_world : public armyworld::army_world
{
protected:
    virtual int32_t LandCount() const { return 3; }

    void SetUp() override
    {
        army_world::SetUp();
        MakeWorld(LandCount());
        m_pSession = std::make_unique<CSession>(CString("outlaws"), CString(), SESSION_BASIC_LOCAL, 0, 0, 0, 0,
                                                CVersion(CString()), false);
        m_pSession->Init(CString("outlaws"));
        m_pSession->SetCommandCheck([this](CCommand const& command, uint32_t) {
            Note(command);
            return false;
        });
        m_pIdler = std::make_unique<testgame::CRecordingIdler>(m_pSession.get());
        Game().SetGraphicsOwner(m_pIdler.get());
        Game().SetOpponentRandom(&m_Random);
        Country("SRN").SetSubunitTypePreferred(SUBUNIT_BIG_SHIP, &m_Warship);
        Country("SRN").SetSubunitTypePreferred(SUBUNIT_LIGHT_SHIP, &m_Galley);
        Country("CRV").SetSubunitTypePreferred(SUBUNIT_BIG_SHIP, &m_Warship);
        Country("CRV").SetSubunitTypePreferred(SUBUNIT_LIGHT_SHIP, &m_Galley);
        CSystem::_nSeed = 1234;
        CSystem::_nRandomCount = 17;
        CRandom::SynchronisedSeed();
    }
    void TearDown() override
    {
        Game().SetOpponentRandom(nullptr);
        Game().SetGraphicsOwner(nullptr);
        Game().SetTutorial(false);
        m_pIdler.reset();
        m_pSession.reset();
        // The pirates asked the map for continents.
        CMap::UninitialiseInstance();
        army_world::TearDown();
    }

    // Land 1 .. land in a row, owned in turn by SRN and CRV; the sea zone
    // land + i off province i, its port there.
    void MakeWorld(int32_t land)
    {
        MakeGraph(land, land);
        for (int32_t id = 1; id <= land; ++id)
        {
            if (id < land)
            {
                Join(id, id + 1);
            }
            Join(id, land + id);
            Province(id).Conquer(Tag(id % 2 == 1 ? "SRN" : "CRV"), CRZ5Date(), false);
            Province(id).SetPortFor(land + id);
        }
    }

    static CCurrentGameState& Game() { return *CCurrentGameState::AccessInstance(); }

    void Note(CCommand const& command)
    {
        SPostedOrder order;
        if (auto const* pBuild = dynamic_cast<CConstructUnitCommand const*>(&command))
        {
            order = { "build", pBuild->GetCountry().GetTag(), pBuild->GetProvince(),
                      pBuild->GetUnitType().GetCharPtr(), pBuild->GetUnitIdentity().GetID() };
        }
        else if (auto const* pMove = dynamic_cast<CMoveOrderCommand const*>(&command))
        {
            order = { "move", "", pMove->GetTarget(), "", pMove->GetUnit().GetID().GetID() };
        }
        else
        {
            order.m_Kind = "other";
        }
        m_Posted.push_back(order);
    }

    // A day of the generator on which pirates strike (its first draw % 100 is
    // 5 or less), from the day given on.
    int64_t StrikingDay(int64_t from) const
    {
        for (int64_t day = from;; ++day)
        {
            CAIRandom replay;
            replay.Seed(99, day);
            if (replay.Next() % 100 <= 5)
            {
                return day;
            }
        }
    }

    int32_t SynchronisedDraws() const { return CSystem::_nRandomCount; }

    CAIRandom m_Random;
    std::unique_ptr<CSession> m_pSession;
    std::unique_ptr<testgame::CRecordingIdler> m_pIdler;
    std::vector<SPostedOrder> m_Posted;
};
} // namespace

TEST_F(outlaws_world, OnAStrikingDayAPirateShipIsBuiltAtTheOnlyTargetOfTheCoastsType)
{
    // Sea zones 5 and 6 are busy: only 4, off province 1, is a target.
    Fleet("SRN", 5, { &m_Warship });
    Fleet("CRV", 6, { &m_Warship });
    int64_t const day = StrikingDay(0);
    m_Random.Seed(99, day);
    CAIRandom replay;
    replay.Seed(99, day);
    replay.Next(); // the strike
    replay.Next(); // the target's score
    bool const big = replay.Next() % 100 >= 50;
    uint32_t const seed = CRandom::GetState();
    int32_t const draws = SynchronisedDraws();
    Game().MaintainPiracy(m_Random);
    ASSERT_EQ(1U, m_Posted.size());
    EXPECT_EQ("build", m_Posted[0].m_Kind);
    EXPECT_EQ("PIR", m_Posted[0].m_Country);
    EXPECT_EQ(4, m_Posted[0].m_nProvince);
    // The pirates prefer no big ship of their own, so a light one unless the draw says big.
    EXPECT_EQ(big ? "warship_a" : "galley_a", m_Posted[0].m_UnitType);
    ASSERT_EQ(1, Game().GetRecentPirateTargets().GetCount());
    EXPECT_EQ(&Province(4), *Game().GetRecentPirateTargets().begin());
    EXPECT_EQ(seed, CRandom::GetState());
    EXPECT_EQ(draws, SynchronisedDraws());
    EXPECT_EQ(replay.GetState(), m_Random.GetState());
}

TEST_F(outlaws_world, OnOtherDaysOrAtTheLimitOfShipsNoPirateIsBuilt)
{
    int64_t day = 0;
    while (StrikingDay(day) == day)
    {
        ++day;
    }
    m_Random.Seed(99, day);
    Game().MaintainPiracy(m_Random);
    EXPECT_TRUE(m_Posted.empty());
    // One ship is the limit of a world of fewer than two hundred ports.
    Fleet("PIR", 5, { &m_Galley });
    m_Random.Seed(99, StrikingDay(0));
    Game().MaintainPiracy(m_Random);
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(outlaws_world, NothingInTheTutorialOnAClientOrWithoutTheOpponents)
{
    int64_t const day = StrikingDay(0);
    Game().SetTutorial(true);
    m_Random.Seed(99, day);
    Game().MaintainPiracy(m_Random);
    Game().CreatePirate(&Province(4));
    EXPECT_TRUE(m_Posted.empty());
    Game().SetTutorial(false);
    Game().SetOpponentRandom(nullptr);
    Game().CreatePirate(&Province(4));
    EXPECT_TRUE(m_Posted.empty());
    Game().SetOpponentRandom(&m_Random);
    Game().CreatePirate(&Province(4));
    EXPECT_EQ(1U, m_Posted.size());
    // A machine that joined a game leaves pirates to the master.
    CSession client;
    testgame::CRecordingIdler clientIdler(&client);
    Game().SetGraphicsOwner(&clientIdler);
    m_Random.Seed(99, day);
    Game().MaintainPiracy(m_Random);
    Game().CreatePirate(&Province(4));
    Game().SetGraphicsOwner(m_pIdler.get());
    EXPECT_EQ(1U, m_Posted.size());
}

TEST_F(outlaws_world, TheCreatePirateEffectBuildsAShipOnTheMasterWhileTheOpponentsRun)
{
    CCreatePirateEffect const effect;
    CEventScope scope;
    scope.SetProvince(4);
    Game().SetOpponentRandom(nullptr);
    effect.Execute(scope);
    EXPECT_TRUE(m_Posted.empty());
    Game().SetOpponentRandom(&m_Random);
    effect.Execute(scope);
    ASSERT_EQ(1U, m_Posted.size());
    EXPECT_EQ("PIR", m_Posted[0].m_Country);
    EXPECT_EQ(4, m_Posted[0].m_nProvince);
}

namespace
{
// Twelve coastal provinces, each with its own sea zone.
class pirate_coasts : public outlaws_world
{
protected:
    int32_t LandCount() const override { return 12; }
};
} // namespace

TEST_F(pirate_coasts, TheTenMostRecentTargetsAreSparedAndTheOldestIsForgottenFirst)
{
    std::vector<int32_t> targets;
    int64_t day = 0;
    for (int32_t strike = 0; strike < 14; ++strike)
    {
        day = StrikingDay(day);
        m_Random.Seed(99, day++);
        Game().MaintainPiracy(m_Random);
        ASSERT_EQ(static_cast<size_t>(strike + 1), m_Posted.size());
        int32_t const target = m_Posted.back().m_nProvince;
        for (size_t back = 1; back <= 10 && back <= targets.size(); ++back)
        {
            EXPECT_NE(targets[targets.size() - back], target) << "strike " << strike;
        }
        targets.push_back(target);
        std::vector<int32_t> remembered;
        for (CProvince const* pSeaZone : Game().GetRecentPirateTargets())
        {
            remembered.push_back(pSeaZone->GetID());
        }
        size_t const kept = std::min<size_t>(10, targets.size());
        EXPECT_EQ(std::vector<int32_t>(targets.end() - static_cast<std::ptrdiff_t>(kept), targets.end()), remembered);
    }
}

TEST_F(outlaws_world, ARebelArmyMarchesToTheNeighbourSharingItsCores)
{
    // Rebels hold province 2; province 3 shares its core, province 1 does not.
    Province(2).SetController(Tag("REB"));
    Province(2).AddAsCore(Tag("CRV"), false);
    Province(3).AddAsCore(Tag("CRV"), false);
    CArmy* const pRebels = Army("REB", 2, { &m_Infantry });
    // Rebels elsewhere, on ground they do not hold, stay.
    Army("REB", 1, { &m_Infantry });
    uint32_t const seed = CRandom::GetState();
    int32_t const draws = SynchronisedDraws();
    m_Random.Seed(5, 5);
    Game().MoveRebels(m_Random);
    ASSERT_EQ(1U, m_Posted.size());
    EXPECT_EQ("move", m_Posted[0].m_Kind);
    EXPECT_EQ(3, m_Posted[0].m_nProvince);
    EXPECT_EQ(pRebels->GetID().GetID(), m_Posted[0].m_nUnit);
    // One draw per neighbour it could go to: provinces 1 and 3, not the sea.
    CAIRandom replay;
    replay.Seed(5, 5);
    replay.Next();
    replay.Next();
    EXPECT_EQ(replay.GetState(), m_Random.GetState());
    EXPECT_EQ(seed, CRandom::GetState());
    EXPECT_EQ(draws, SynchronisedDraws());
}

TEST_F(outlaws_world, ARebelArmyChoosesByTheDrawBetweenEqualNeighboursAndNeverIntoRebelGround)
{
    Province(2).SetController(Tag("REB"));
    CArmy* const pRebels = Army("REB", 2, { &m_Infantry });
    for (int64_t day = 0; day < 8; ++day)
    {
        m_Posted.clear();
        CAIRandom replay;
        replay.Seed(3, day);
        int32_t const toFirst = 1 + replay.Next() % 4;
        int32_t const toThird = 1 + replay.Next() % 4;
        m_Random.Seed(3, day);
        Game().MoveRebels(m_Random);
        ASSERT_EQ(1U, m_Posted.size());
        EXPECT_EQ(toThird > toFirst ? 3 : 1, m_Posted[0].m_nProvince) << day;
    }
    Province(1).SetController(Tag("REB"));
    Province(3).SetController(Tag("REB"));
    m_Posted.clear();
    Game().MoveRebels(m_Random);
    EXPECT_TRUE(m_Posted.empty());
    (void)pRebels;
}

TEST_F(outlaws_world, RebelsDoNotMoveInTheTutorial)
{
    Province(2).SetController(Tag("REB"));
    Army("REB", 2, { &m_Infantry });
    Game().SetTutorial(true);
    Game().MoveRebels(m_Random);
    EXPECT_TRUE(m_Posted.empty());
    Game().SetTutorial(false);
    Game().MoveRebels(m_Random);
    EXPECT_EQ(1U, m_Posted.size());
}
