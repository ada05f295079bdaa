// The recruit minister: the jobs of the day, the army's target from income and enemies, the force limit and the
// burden, the arm and the barrack, the fleets' limits, the leaders, and the purse it keeps with the king.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiministers.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/leadercommands.h"
#include "game/country/leader.h"
#include "game/military/combat.h"
#include "game/rules/technologystatus.h"

namespace
{
// Countries of the sample world at peace: one without a port and its neighbour, one with ports.
constexpr char INLAND[] = "HRN";
constexpr char INLAND_NEIGHBOUR[] = "EBH";
constexpr char COASTAL[] = "KLV";
// A country that may not build ships.
constexpr char SHIPLESS[] = "YSK";

// Leaders added by a test are owned here, in m_Leaders, while the country is handed only their raw
// pointers.
class recruit_world : public agenttest::agent_world
{
protected:
    // Each leader is taken out of its country before clearing m_Leaders destroys it, so no country
    // keeps a pointer to a deleted leader.
    void TearDown() override
    {
        for (SAddedLeader& added : m_Leaders)
        {
            Country(added.m_pTag)->RemoveLeader(added.m_pLeader.get());
        }
        m_Leaders.clear();
        agenttest::agent_world::TearDown();
    }

    CAIRecruitMinister& Recruiter(char const* tag) { return *King(tag).GetRecruitMinister(); }
    // Every unit of the country leaves the map.
    void RemoveUnits(char const* tag)
    {
        // The loop walks a copy of the unit list, because RemoveUnit changes the country's own
        // list while it runs.
        for (CUnit* pUnit : CList<CUnit*>(Country(tag)->GetUnits()))
        {
            // A unit some agent holds is first detached from that agent, as an army or as a fleet,
            // so no agent is left with the deleted unit.
            if (CAIAgent* const pAgent = pUnit->GetAgent())
            {
                if (CArmy* const pArmy = pUnit->GetArmy())
                {
                    pAgent->DetachArmy(*pArmy);
                }
                else if (CNavy* const pNavy = pUnit->GetNavy())
                {
                    pAgent->DetachFleet(*pNavy);
                }
            }
            Country(tag)->RemoveUnit(pUnit);
            delete pUnit;
        }
    }
    // An active general of the country.
    void AddGeneral(char const* tag)
    {
        // The counter is static, so ids keep rising across tests and each added leader has an id
        // of its own.
        static uint32_t nextLeader = 90000;
        m_Leaders.push_back({ tag, std::make_unique<CLeader>() });
        CLeader* const pLeader = m_Leaders.back().m_pLeader.get();
        pLeader->Create(CID(6, nextLeader++), CString());
        pLeader->SetType(LEADER_GENERAL);
        Country(tag)->AddLeader(pLeader, CRZ5Date(), false);
    }
    // The types of the CCreateLeaderCommand objects posted so far, in the order they were posted.
    std::vector<int32_t> PostedLeaderTypes() const
    {
        std::vector<int32_t> types;
        for (CCreateLeaderCommand const* pCommand : Posted<CCreateLeaderCommand>())
        {
            types.push_back(pCommand->GetLeader().m_nType);
        }
        return types;
    }

    struct SAddedLeader
    {
        char const* m_pTag;
        std::unique_ptr<CLeader> m_pLeader;
    };
    std::vector<SAddedLeader> m_Leaders;
};
} // namespace

// With ships the counter cycles fleet, army, transports by its remainder of three, so 4 gives 4
// mod 3 = 1, the army; a counter of -1 gives transports, as 2 would; without ships every counter
// gives the army.
TEST(recruit_minister, ThreeJobsRotateWhenShipsMayBeBuiltElseTheArmyEveryDay)
{
    using EJob = CAIRecruitMinister::EJob;
    std::vector<EJob> withShips;
    std::vector<EJob> withoutShips;
    for (int32_t counter : { 0, 1, 2, 3, 4, 5, -1 })
    {
        withShips.push_back(CAIRecruitMinister::JobOfDay(counter, true));
        withoutShips.push_back(CAIRecruitMinister::JobOfDay(counter, false));
    }
    EXPECT_EQ((std::vector<EJob>{ CAIRecruitMinister::JOB_FLEET, CAIRecruitMinister::JOB_ARMY,
                                  CAIRecruitMinister::JOB_TRANSPORTS, CAIRecruitMinister::JOB_FLEET,
                                  CAIRecruitMinister::JOB_ARMY, CAIRecruitMinister::JOB_TRANSPORTS,
                                  CAIRecruitMinister::JOB_TRANSPORTS }),
              withShips);
    EXPECT_EQ(std::vector<EJob>(7, CAIRecruitMinister::JOB_ARMY), withoutShips);
}

// The cases pin the formula: income 100 at upkeep 1 gives 30, and 7 when calm, a quarter of 30
// rounded down; income 10 gives 3, or 1 when calm; zero or negative income, or zero upkeep, all
// fall to the floor of 1.
TEST(recruit_minister, TheTargetIsAQuarterOfWhatTheIncomeCarriesWhenCalmAndATenthMoreThanAnEnemy)
{
    struct SCase
    {
        float m_fIncome;
        float m_fUpkeep;
        bool m_bCalm;
        int32_t m_nTarget;
    };
    for (SCase const test : { SCase{ 100.0f, 1.0f, false, 30 }, SCase{ 100.0f, 1.0f, true, 7 },
                              SCase{ 10.0f, 1.0f, true, 1 }, SCase{ 10.0f, 1.0f, false, 3 },
                              SCase{ 0.0f, 1.0f, false, 1 }, SCase{ -50.0f, 1.0f, false, 1 },
                              SCase{ 100.0f, 0.0f, false, 1 } })
    {
        EXPECT_EQ(test.m_nTarget, CAIRecruitMinister::IncomeTarget(test.m_fIncome, test.m_fUpkeep, test.m_bCalm))
            << test.m_fIncome << " " << test.m_fUpkeep << " " << test.m_bCalm;
    }
    // An enemy with 50 regiments gives 50 plus a tenth, 5, so 55, which is more than the 3 passed
    // first.
    EXPECT_EQ(55, CAIRecruitMinister::EnemyTarget(3, 50));
    // 60 is already above 55, so it stands.
    EXPECT_EQ(60, CAIRecruitMinister::EnemyTarget(60, 50));
    EXPECT_EQ(9, CAIRecruitMinister::EnemyTarget(1, 9)) << "a tenth of 9 rounds down to nothing";
}

// The first two cases set the limit rule: twice 15.97 is 31.94, so 32 regiments are full and 31
// are not. The next two set the burden's threshold between 0.66 and 0.67. No regiments are never
// full, whatever the burden, and with a limit of 0 one regiment already is.
TEST(recruit_minister, TheArmyIsFullAboveTwiceTheForceLimitOrWithTwoThirdsOfTheIncomeSpent)
{
    struct SCase
    {
        int32_t m_nRegiments;
        float m_fLimit;
        float m_fBurden;
        bool m_bFull;
    };
    for (SCase const test : { SCase{ 32, 15.97f, 0.0f, true }, SCase{ 31, 15.97f, 0.0f, false },
                              SCase{ 31, 15.97f, 0.66f, false }, SCase{ 31, 15.97f, 0.67f, true },
                              SCase{ 0, 15.97f, 5.0f, false }, SCase{ 1, 0.0f, 0.0f, true },
                              SCase{ 0, 0.0f, 0.0f, false } })
    {
        EXPECT_EQ(test.m_bFull, CAIRecruitMinister::IsArmyFull(test.m_nRegiments, test.m_fLimit, test.m_fBurden))
            << test.m_nRegiments << " " << test.m_fLimit << " " << test.m_fBurden;
    }
}

TEST(recruit_minister, CavalryIsItsShareOfFireAndShockAtMostTwoThirdsAndFleetsKeepTheirLimits)
{
    // Cavalry fire plus shock over that sum plus infantry fire plus shock: 2 of 4 gives 50.
    EXPECT_EQ(50, CAIRecruitMinister::CavalryPercent(1.0f, 1.0f, 1.0f, 1.0f));
    // 6 of 8 would be 75, cut to 66.
    EXPECT_EQ(66, CAIRecruitMinister::CavalryPercent(3.0f, 3.0f, 1.0f, 1.0f)) << "75 % is capped";
    // With no infantry values cavalry would be the whole, still cut to 66.
    EXPECT_EQ(66, CAIRecruitMinister::CavalryPercent(1.0f, 1.0f, 0.0f, 0.0f));
    // 1 of 4 gives 25.
    EXPECT_EQ(25, CAIRecruitMinister::CavalryPercent(0.5f, 0.5f, 1.5f, 1.5f));
    // All zeros give 0 rather than a division by zero.
    EXPECT_EQ(0, CAIRecruitMinister::CavalryPercent(0.0f, 0.0f, 0.0f, 0.0f));

    // Galleys keep the full limit of 9; big and light ships get half of it rounded down, 4, and a
    // limit of 1 leaves them none.
    EXPECT_EQ(9, CAIRecruitMinister::FleetLimit(9, SUBUNIT_GALLEY));
    EXPECT_EQ(4, CAIRecruitMinister::FleetLimit(9, SUBUNIT_BIG_SHIP));
    EXPECT_EQ(4, CAIRecruitMinister::FleetLimit(9, SUBUNIT_LIGHT_SHIP));
    EXPECT_EQ(0, CAIRecruitMinister::FleetLimit(1, SUBUNIT_BIG_SHIP));
}

TEST(recruit_minister, LeadersFollowTheRegimentsTheShipsAndThePorts)
{
    using SFacts = CAIRecruitMinister::SLeaderFacts;
    // Results other than a leader type: no leader at all, or making the ruler a general.
    int32_t const none = CAIRecruitMinister::CHOOSE_NO_LEADER;
    int32_t const convert = CAIRecruitMinister::CHOOSE_CONVERT_RULER;
    auto const facts = [](bool war, bool fitRuler, int32_t regiments, int32_t ships, int32_t generals, int32_t admirals,
                          bool port, bool explore, int32_t areas) {
        SFacts result;
        result.m_bAtWar = war;
        result.m_bRulerFitToLead = fitRuler;
        result.m_nRegiments = regiments;
        result.m_nShips = ships;
        result.m_nGenerals = generals;
        result.m_nAdmirals = admirals;
        result.m_bHasPort = port;
        result.m_bMayExplore = explore;
        result.m_nOwnerAreas = areas;
        return result;
    };
    struct SCase
    {
        char const* m_pName;
        SFacts m_Facts;
        int32_t m_nChoice;
    };
    // In the per-ten-regiments case 30 regiments call for three generals and only two are held, so
    // another is chosen; in the per-ten-ships case 40 ships call for four admirals and three are
    // held.
    SCase const cases[] = {
        { "at war a fit ruler leads", facts(true, true, 30, 0, 0, 0, true, true, 1), convert },
        { "at peace a fit ruler does not", facts(false, true, 5, 0, 0, 0, true, true, 1), LEADER_GENERAL },
        { "a general per ten regiments", facts(true, false, 30, 0, 2, 0, true, true, 1), LEADER_GENERAL },
        { "at least one general", facts(false, false, 0, 0, 0, 5, true, true, 1), LEADER_GENERAL },
        { "an admiral with a port", facts(false, false, 9, 0, 1, 0, true, false, 1), LEADER_ADMIRAL },
        { "no admiral without a port", facts(false, false, 9, 40, 1, 0, false, false, 1), none },
        { "an admiral per ten ships", facts(true, false, 9, 40, 1, 3, true, true, 1), LEADER_ADMIRAL },
        { "an explorer with a ship and a port", facts(false, false, 9, 3, 1, 1, true, true, 1), LEADER_EXPLORER },
        { "no explorer without a port", facts(false, false, 9, 3, 1, 1, false, true, 1), none },
        { "no explorer without ideas of exploring", facts(false, false, 9, 3, 1, 1, true, false, 2), none },
        { "no explorer at war", facts(true, false, 9, 3, 1, 1, true, true, 2), none },
        { "a conquistador for a second area", facts(false, false, 9, 0, 1, 1, true, true, 2), LEADER_CONQUISTADOR },
        { "no conquistador for one area", facts(false, false, 9, 0, 1, 1, true, true, 1), none },
    };
    for (SCase const& test : cases)
    {
        EXPECT_EQ(test.m_nChoice, CAIRecruitMinister::ChooseLeader(test.m_Facts)) << test.m_pName;
    }
}

// The need starts at one more than the dearest of every subunit type the country can build and
// every leader type it can recruit.
TEST_F(recruit_world, TheMoneyNeedIsTheDearestPurchaseAndEveryPurchaseIsAskedForAgain)
{
    CAIRecruitMinister& recruiter = Recruiter(INLAND);
    CCountry const* const pCountry = Country(INLAND);
    float dearest = 0.0f;
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        dearest = std::max(dearest, pCountry->GetBuildCost(static_cast<SubUnitType>(type), false).Get());
    }
    for (int32_t type = 0; type < NO_OF_LEADER_TYPES; ++type)
    {
        dearest = std::max(dearest, CLeader::GetRecruitPrice(static_cast<LeaderType>(type), Tag(INLAND)).Get());
    }
    EXPECT_FLOAT_EQ(dearest + 1.0f, recruiter.GetMoneyNeed());
    EXPECT_FLOAT_EQ(9999.0f, recruiter.GetValue());
    recruiter.UpdateMoneyNeeds();
    // Updating the needs again leaves the need where it was.
    EXPECT_FLOAT_EQ(dearest + 1.0f, recruiter.GetMoneyNeed()) << "the need only grows";

    recruiter.AddMoney(100.0f);
    float const kingsMoney = King(INLAND).GetMoney();
    // Spending 12.5 of 100 leaves 87.5, and the same 12.5 appears in the king's pool, which then
    // matches the treasury that pays it.
    recruiter.UseMoney(12.5f);
    EXPECT_FLOAT_EQ(87.5f, recruiter.GetMoney());
    EXPECT_FLOAT_EQ(kingsMoney + 12.5f, King(INLAND).GetMoney()) << "the king's pool holds what the treasury will pay";
    // A money request is still open after the purchase.
    EXPECT_NE(nullptr, recruiter.GetRequest(AI_RESOURCE_MONEY));
}

TEST_F(recruit_world, AShiplessCountryWorksOnItsArmyEveryDayAnotherOnItsFleetEveryThirdDay)
{
    ASSERT_FALSE(Country(SHIPLESS)->AllowedToBuildShips());
    ASSERT_TRUE(Country(COASTAL)->AllowedToBuildShips());
    // Six ticks give six jobs, each leaving a countdown of 1, and the fleet limit keeps its
    // starting -1 because no fleet job ever ran.
    for (int32_t day = 0; day < 6; ++day)
    {
        Recruiter(SHIPLESS).NotifyTick();
        EXPECT_EQ(1, Recruiter(SHIPLESS).GetCountdown()) << "a turn every day";
    }
    EXPECT_EQ(6, Recruiter(SHIPLESS).GetJobCounter());
    EXPECT_EQ(-1, Recruiter(SHIPLESS).GetLastFleetLimit()) << "never the fleet";

    CAIRecruitMinister& coastal = Recruiter(COASTAL);
    int32_t const before = coastal.GetJobCounter();
    // The counter must be a multiple of three, so this one tick lands on the fleet job, as
    // JobOfDay(0, true) does.
    ASSERT_EQ(0, before % 3) << "the fleet's day comes first";
    coastal.NotifyTick();
    SubUnitType const type = coastal.GetLastShipType();
    EXPECT_TRUE(type == SUBUNIT_BIG_SHIP || type == SUBUNIT_LIGHT_SHIP || type == SUBUNIT_GALLEY);
    // The recorded limit is FleetLimit of the truncated naval force limit for the ship type picked
    // this day.
    EXPECT_EQ(CAIRecruitMinister::FleetLimit(Country(COASTAL)->GetNavalForceLimit().GetTruncated(), type),
              coastal.GetLastFleetLimit());
    EXPECT_EQ(before + 1, coastal.GetJobCounter());
}

TEST_F(recruit_world, AnEnemyWithFiftyRegimentsRaisesTheTargetToFiftyFive)
{
    CAIRecruitMinister& recruiter = Recruiter(INLAND);
    // The neighbour's own units are cleared and replaced by exactly 50 regiments, so its strength
    // is known.
    RemoveUnits(INLAND_NEIGHBOUR);
    Army(INLAND_NEIGHBOUR, Country(INLAND_NEIGHBOUR)->GetCapital(), 50);
    int32_t const calm = recruiter.CalcTargetRegiments(*Country(INLAND));
    EXPECT_GE(calm, 1);
    EXPECT_LT(calm, 55) << "a neighbour that is no enemy raises nothing";
    // Preparing war makes the neighbour an enemy: 50 plus a tenth, 5, gives 55.
    King(INLAND).PrepareWar(Tag(INLAND_NEIGHBOUR), 1.0f);
    EXPECT_EQ(55, recruiter.CalcTargetRegiments(*Country(INLAND)));
}

TEST_F(recruit_world, NoRegimentAboveTwiceTheLandForceLimitWhateverTheEnemiesHave)
{
    CAIRecruitMinister& recruiter = Recruiter(INLAND);
    recruiter.AddMoney(100000.0f);
    // Both countries are cleared, so INLAND starts with no regiment at all against an enemy of 50.
    RemoveUnits(INLAND);
    RemoveUnits(INLAND_NEIGHBOUR);
    Army(INLAND_NEIGHBOUR, Country(INLAND_NEIGHBOUR)->GetCapital(), 50);
    King(INLAND).PrepareWar(Tag(INLAND_NEIGHBOUR), 1.0f);
    recruiter.MaintainTrooplevels();
    std::vector<CConstructUnitCommand const*> const raised = Posted<CConstructUnitCommand>();
    // Even with the money for many, a single call posts a single regiment.
    ASSERT_EQ(1U, raised.size()) << "one regiment per call for a country without any";
    EXPECT_EQ(Tag(INLAND), raised[0]->GetCountry());
    EXPECT_EQ(Tag(INLAND), Province(raised[0]->GetProvince()).GetOwner());

    m_Posted.clear();
    // Twice the land force limit truncated: with a limit of 15.97 that is 31, and most + 1 = 32
    // lies above 31.94, so IsArmyFull holds.
    int32_t const most = static_cast<int32_t>(Country(INLAND)->GetLandForceLimit().Get() * 2.0f);
    Army(INLAND, Country(INLAND)->GetCapital(), most + 1);
    // The count is still under the target, so only the force limit can be what stops the
    // recruiting below.
    ASSERT_LT(recruiter.CountRegiments(*Country(INLAND)), recruiter.CalcTargetRegiments(*Country(INLAND)));
    recruiter.MaintainTrooplevels();
    EXPECT_TRUE(Posted<CConstructUnitCommand>().empty());
}

// For each country with a king, 400 arms are drawn; ChooseArm's result indexes counts, so it must
// lie in 0 to 2.
TEST_F(recruit_world, NoArtilleryWithoutAValidTypeAndCavalryAtMostItsShare)
{
    int32_t checked = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        if (pCountry == nullptr || !pCountry->Exists() || pCountry->GetAI() == nullptr ||
            pCountry->GetAI()->GetKing() == nullptr)
        {
            continue;
        }
        CSubUnitDefinition const* const pArtillery = pCountry->GetSubunitTypePreferred(SUBUNIT_ARTILLERY);
        CAIRecruitMinister& recruiter = *pCountry->GetAI()->GetKing()->GetRecruitMinister();
        recruiter.AddMoney(100000.0f);
        int32_t counts[3] = { 0, 0, 0 };
        for (int32_t draw = 0; draw < 400; ++draw)
        {
            ++counts[recruiter.ChooseArm(*pCountry)];
        }
        // Countries with no valid artillery type are checked, and must never have drawn it.
        if (pArtillery == nullptr || !pArtillery->IsValid())
        {
            EXPECT_EQ(0, counts[SUBUNIT_ARTILLERY]) << pCountry->GetCountryTag().GetTag();
            ++checked;
        }
        CTechnologyStatus const* const pTechnology = pCountry->GetTechnologyStatus();
        ASSERT_NE(nullptr, pTechnology);
        int32_t const share = CAIRecruitMinister::CavalryPercent(
            pTechnology->GetCavalryFire().Get(), pTechnology->GetCavalryShock().Get(), pTechnology->GetInfantryFire().Get(),
            pTechnology->GetInfantryShock().Get());
        // share percent of 400 draws is 4 × share, with 40 more allowed for chance: a share of 50
        // allows 240.
        EXPECT_LE(counts[SUBUNIT_CAVALRY], 4 * share + 40) << pCountry->GetCountryTag().GetTag();
    }
    EXPECT_GT(checked, 0) << "some country of the sample has no artillery yet";
}

TEST_F(recruit_world, AProvinceWithABattleOrASiegeIsNeverChosen)
{
    CAIRecruitMinister& recruiter = Recruiter(INLAND);
    CProvince& capital = Province(Country(INLAND)->GetCapital());
    ASSERT_GT(recruiter.RateBarrack(*Country(INLAND), capital, false, false), 0.0f);
    std::shared_ptr<CCombat> const pBattle = std::make_shared<CLandCombat>();
    capital.SetCombat(pBattle);
    // A battle gives 0 even with both flags set.
    EXPECT_EQ(0.0f, recruiter.RateBarrack(*Country(INLAND), capital, true, true));
    capital.ResetCombat();
    std::shared_ptr<CCombat> const pSiege = std::make_shared<CSiegeCombat>();
    capital.SetSiege(pSiege);
    EXPECT_EQ(0.0f, recruiter.RateBarrack(*Country(INLAND), capital, true, true));
    // Once the siege is gone the capital rates above zero again, so the zeros came from the battle
    // and the siege alone.
    capital.ResetSiege();
    EXPECT_GT(recruiter.RateBarrack(*Country(INLAND), capital, false, false), 0.0f);
    // Another country's province is no barrack.
    EXPECT_EQ(0.0f, recruiter.RateBarrack(*Country(INLAND), Province(Country(INLAND_NEIGHBOUR)->GetCapital()), false,
                                          false));
}

TEST_F(recruit_world, AnAdmiralIsRecruitedOnlyWithAPort)
{
    for (char const* tag : { INLAND, COASTAL })
    {
        // Each country gets diplomats, an active general and money, so an admiral is affordable
        // and the general is already there; only the port differs between the two.
        Country(tag)->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(5));
        AddGeneral(tag);
        Recruiter(tag).AddMoney(100000.0f);
        ASSERT_TRUE(Country(tag)->CanRecruit(LEADER_ADMIRAL)) << tag;
    }
    ASSERT_EQ(0, Country(INLAND)->GetNumOfPorts());
    ASSERT_GT(Country(COASTAL)->GetNumOfPorts(), 0);
    // INLAND has no port, so it posts no leader.
    Recruiter(INLAND).RecruitLeaders();
    EXPECT_TRUE(PostedLeaderTypes().empty());
    Recruiter(COASTAL).RecruitLeaders();
    EXPECT_EQ(std::vector<int32_t>{ LEADER_ADMIRAL }, PostedLeaderTypes());
}
