// The king's request queues: order, serving from the pool and from owners of lower priority, and the choice and
// splitting of the armies and fleets a plan asks for.
#include "game/ai/airequest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "game/ai/aiministers.h"
#include "game/commands/constructioncommands.h"
#include "game/map/map.h"
#include "game/province/ownerarea.h"
#include "tests/game/ai/agentworld.h"

using namespace sampleprovinces;
using agenttest::CHoldingPlan;

namespace
{
// Garrison figures of the test, by owner area.
class CRequestGarrisonFigures : public CAIGarrisonFigures
{
public:
    // Lookup gives 0 for an area missing from the map, so an area a test never set has no deficit
    // and wants no divisions.
    int32_t GetDivisionDeficit(COwnerArea const* pArea) const override { return Lookup(m_Deficit, pArea); }
    int32_t GetWantedDivisions(COwnerArea const* pArea) const override { return Lookup(m_Wanted, pArea); }
    // operator[] inserts 0 for a new area before adding, so a change to an unset area starts from
    // 0.
    void ChangeDivisionDeficit(COwnerArea const* pArea, int32_t change) override { m_Deficit[pArea] += change; }

    // These maps are public so tests can set figures for each area directly before a request is
    // handled.
    std::map<COwnerArea const*, int32_t> m_Deficit;
    std::map<COwnerArea const*, int32_t> m_Wanted;

private:
    static int32_t Lookup(std::map<COwnerArea const*, int32_t> const& figures, COwnerArea const* pArea)
    {
        auto const found = figures.find(pArea);
        return found != figures.end() ? found->second : 0;
    }
};

// A minister holding armies the way the garrison does.
class CRequestGarrison : public CAIMinister
{
public:
    explicit CRequestGarrison(CAIKing& king)
        : CAIMinister(king)
    {
    }
    // Reporting itself as a garrison marks its armies as garrison armies, which the split test
    // relies on. AssignArmy always accepts, and DetachArmy only drops the army from the list.
    bool IsGarrison() const override { return true; }
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool AssignArmy(CArmy& army) override
    {
        AcceptUnit(army);
        return true;
    }
    void DetachArmy(CArmy& army) override { m_Armies.Remove(&army); }

private:
    CUnitList m_Armies;
};

// An agent holding armies the way a front does.
class CRequestFront : public CAIPeon
{
public:
    explicit CRequestFront(CAIKing& king)
        : CAIPeon(king)
    {
    }
    // Reporting itself as a front marks its armies as held by a front. The army-scoring test
    // expects them to score 20000 worse than the king's.
    bool IsFront() const override { return true; }
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool AssignArmy(CArmy& army) override
    {
        AcceptUnit(army);
        return true;
    }
    void DetachArmy(CArmy& army) override { m_Armies.Remove(&army); }

private:
    CUnitList m_Armies;
};

// A country at peace, whose one owner area is no war zone: its capital and another of its provinces.
constexpr char PEACEFUL[] = "HLV";
// These are the province ids of PEACEFUL's capital and of another province in the same owner area.
constexpr int32_t PEACEFUL_CAPITAL = 10;
constexpr int32_t PEACEFUL_OTHER = 11;

// A plan that makes another give up everything once it is robbed of its money.
class CRequestGivingUp : public CHoldingPlan
{
public:
    CRequestGivingUp(CAIKing& king, CAIPlan& other)
        : CHoldingPlan(king, AI_PLAN_CONQUER)
        , m_pOther(&other)
    {
    }
    // The base RemoveMoney runs first, and then all requests of the other plan are cancelled. This
    // lets a test make an owner drop out while the king is still walking the owner list.
    void RemoveMoney(float amount) override
    {
        CHoldingPlan::RemoveMoney(amount);
        GetKing()->CancelMyRequests(*m_pOther);
    }

private:
    CAIPlan* m_pOther;
};

class request_world : public agenttest::agent_world
{
protected:
    void TearDown() override
    {
        // The king's pointer to m_Figures is cleared because m_Figures goes away with the fixture.
        if (m_pKing != nullptr)
        {
            m_pKing->SetGarrisonFigures(nullptr);
        }
        agenttest::agent_world::TearDown();
    }

    CAIKing& TheKing(char const* tag = "SRN")
    {
        // The tag is remembered for RefuseTheWorldsUnits. Ministers with their own work are
        // stopped and working ones dismissed, so only the test's plans ask.
        m_pTag = tag;
        m_pKing = &King(tag);
        StopMinistersWithOwnWork(*m_pKing);
        // Only the test's plans ask.
        DismissWorkingMinisters(*m_pKing);
        return *m_pKing;
    }
    // A started plan of the king with the priority.
    CHoldingPlan& PlanOf(CAIKing& king, float priority, int32_t type = AI_PLAN_CONQUER)
    {
        CHoldingPlan& plan = StartedPlan(king, type);
        // The value is the priority that request queues and owner lists are ordered by.
        plan.SetValue(priority);
        return plan;
    }
    // Removing the difference between the pool and the target leaves exactly money in the pool.
    static void SetPool(CAIKing& king, float money) { king.RemoveMoney(king.GetMoney() - money); }
    // Every unit of the country the plan might be offered, refused by it, so that only the test's own count.
    void RefuseTheWorldsUnits(CAIPlan& plan)
    {
        for (CUnit* pUnit : Country(m_pTag)->GetUnits())
        {
            // After this, only units whose rejection a test removes can be offered to the plan.
            plan.RejectUnit(*pUnit);
        }
    }
    // An owner area that is neither the province's nor adjacent to it, with one of its provinces.
    CProvince* ProvinceInADistantArea(CProvince const& province) const
    {
        COwnerArea const* const pHome = province.GetOwnerArea();
        for (CProvince* pOther : m_pGame->GetProvinces())
        {
            COwnerArea const* const pArea = pOther != nullptr ? pOther->GetOwnerArea() : nullptr;
            // Null entries and provinces without an owner area are skipped. The first province
            // whose area is neither the home area nor adjacent to it is returned, or nullptr if
            // there is none.
            if (pArea != nullptr && pHome != nullptr && pArea != pHome && !pArea->IsAdjacent(pHome))
            {
                return pOther;
            }
        }
        return nullptr;
    }

    CAIKing* m_pKing = nullptr;
    char const* m_pTag = "SRN";
    CRequestGarrisonFigures m_Figures;
};

// Lists the plan of each queued request in queue order, so tests can compare the queue with an
// expected order of plans.
std::vector<CAIPlan*> QueuedPlans(CAIKing const& king, int32_t resource)
{
    std::vector<CAIPlan*> plans;
    for (CAIRequest* pRequest : king.GetRequests(resource))
    {
        plans.push_back(pRequest->GetPlan());
    }
    return plans;
}
} // namespace

TEST(request_classes, EachResourceMakesItsClassWithItsStartingValues)
{
    // Resources from -1 through NO_OF_AI_RESOURCES are tried, so both ends outside the valid range
    // must give nullptr.
    for (int32_t resource = -1; resource <= NO_OF_AI_RESOURCES; ++resource)
    {
        std::unique_ptr<CAIRequest> const pRequest(CAIRequest::Construct(nullptr, resource));
        if (resource < 0 || resource >= NO_OF_AI_RESOURCES)
        {
            EXPECT_EQ(nullptr, pRequest) << resource;
            continue;
        }
        ASSERT_NE(nullptr, pRequest) << resource;
        EXPECT_EQ(resource, pRequest->GetType());
        EXPECT_EQ(resource == AI_RESOURCE_ARMY || resource == AI_RESOURCE_FLEET, pRequest->IsUnitRequest()) << resource;
        bool const build = resource == AI_RESOURCE_BARRACK || resource == AI_RESOURCE_PORT;
        // Barrack and port requests start at value 1 and unfulfilled; every other resource starts
        // at 0 and fulfilled.
        EXPECT_FLOAT_EQ(build ? 1.0f : 0.0f, pRequest->GetValue()) << resource;
        EXPECT_EQ(!build, pRequest->IsFullfilled()) << resource;
    }
    CAIMoneyRequest money(nullptr);
    money.SetValue(-3.0f);
    EXPECT_FLOAT_EQ(0.0f, money.GetValue()) << "never negative";
    // The fulfilled threshold lies between 0.000001 and 0.000002.
    money.SetValue(0.000002f);
    EXPECT_FALSE(money.IsFullfilled());
    money.SetValue(0.000001f);
    EXPECT_TRUE(money.IsFullfilled());

    CAIFleetRequest fleet(nullptr);
    EXPECT_EQ(LEADER_ADMIRAL, fleet.m_nLeaderType);
    fleet.m_nCapacity = 4;
    // A fleet that still wants capacity is unfulfilled even at strength 0. SetFullfilled clears
    // the capacity to 0 as well.
    EXPECT_FALSE(fleet.IsFullfilled()) << "capacity still wanted at strength 0";
    fleet.SetValue(2.0f);
    fleet.SetFullfilled();
    EXPECT_TRUE(fleet.IsFullfilled());
    EXPECT_EQ(0, fleet.m_nCapacity);
    EXPECT_EQ(LEADER_GENERAL, CAIArmyRequest(nullptr).m_nLeaderType);
}

TEST_F(request_world, TheQueueIsByDescendingPriorityAndEqualOnesInTheOrderTheyAsked)
{
    CAIKing& king = TheKing();
    struct SCase
    {
        std::vector<float> m_Priorities; // in the order they ask
        std::vector<size_t> m_Served;    // indices, in queue order
    };
    // The last case traces the ordering: the two 5s come first in arrival order (0, 2), then the 4
    // (3), then the 3s (1, 4).
    SCase const cases[] = {
        { { 3.0f, 3.0f }, { 0, 1 } },
        { { 3.0f, 5.0f }, { 1, 0 } },
        { { 5.0f, 3.0f, 5.0f, 4.0f, 3.0f }, { 0, 2, 3, 1, 4 } },
    };
    for (SCase const& test : cases)
    {
        std::vector<CAIPlan*> plans;
        for (float const priority : test.m_Priorities)
        {
            plans.push_back(&PlanOf(king, priority));
            king.RequestDiplomats(*plans.back(), 1.0f);
        }
        std::vector<CAIPlan*> expected;
        for (size_t const index : test.m_Served)
        {
            expected.push_back(plans[index]);
        }
        EXPECT_EQ(expected, QueuedPlans(king, AI_RESOURCE_DIPLOMATS));
        for (CAIPlan* pPlan : plans)
        {
            king.CancelMyRequests(*pPlan);
        }
        // Cancelling only marks the requests; HandleRequest then sweeps them out of the queue.
        king.HandleRequest(AI_RESOURCE_DIPLOMATS);
        EXPECT_FALSE(king.HasPendingRequests(AI_RESOURCE_DIPLOMATS)) << "cancelled requests are swept";
    }
}

TEST_F(request_world, RequestsOfOnePlanAddUpAndEqualPrioritiesAreServedInOrder)
{
    CAIKing& king = TheKing();
    CHoldingPlan& first = PlanOf(king, 3.0f);
    CHoldingPlan& second = PlanOf(king, 3.0f);
    king.RequestMoney(first, 2.0f);
    king.RequestMoney(second, 3.0f);
    // The second request of first merges into its existing one, giving 2 + 1 = 3.
    king.RequestMoney(first, 1.0f);
    ASSERT_EQ(2, king.GetRequests(AI_RESOURCE_MONEY).GetCount()) << "one request per plan and resource";
    EXPECT_FLOAT_EQ(3.0f, first.GetRequest(AI_RESOURCE_MONEY)->GetValue());
    SetPool(king, 4.0f);
    // The pool of 4 serves first, which asked earlier at equal priority, with 3. Second gets the
    // remaining 1 and keeps a request for 2.
    king.HandleRequest(AI_RESOURCE_MONEY);
    EXPECT_FLOAT_EQ(3.0f, first.GetMoney());
    EXPECT_FLOAT_EQ(1.0f, second.GetMoney());
    EXPECT_FLOAT_EQ(0.0f, king.GetMoney());
    EXPECT_EQ(nullptr, first.GetRequest(AI_RESOURCE_MONEY)) << "served and left the plan's table";
    ASSERT_NE(nullptr, second.GetRequest(AI_RESOURCE_MONEY));
    EXPECT_FLOAT_EQ(2.0f, second.GetRequest(AI_RESOURCE_MONEY)->GetValue());
    EXPECT_EQ(std::vector<CAIPlan*>({ &second }), QueuedPlans(king, AI_RESOURCE_MONEY));
}

TEST_F(request_world, AValueRequestTakesWhatThePoolHoldsAndWaitsForTheRest)
{
    CAIKing& king = TheKing();
    struct SCase
    {
        int32_t m_nResource;
        float m_fPool;
        float m_fAsked;
        float m_fLeft;
    };
    // A value request takes the smaller of the pool and the amount asked. Pool 4 against 10 leaves
    // 6, and a pool of 0 or -2 gives nothing and leaves the whole request.
    for (SCase const& test : { SCase{ AI_RESOURCE_MONEY, 4.0f, 10.0f, 6.0f }, SCase{ AI_RESOURCE_MONEY, 0.0f, 2.0f, 2.0f },
                               SCase{ AI_RESOURCE_COLONISTS, 4.0f, 10.0f, 6.0f },
                               SCase{ AI_RESOURCE_MERCHANTS, 5.0f, 1.5f, 0.0f },
                               SCase{ AI_RESOURCE_DIPLOMATS, -2.0f, 1.0f, 1.0f } })
    {
        CHoldingPlan& plan = PlanOf(king, 5.0f);
        // Each resource has its own pool, and adding the difference sets that pool to m_fPool.
        switch (test.m_nResource)
        {
        case AI_RESOURCE_MONEY: SetPool(king, test.m_fPool); break;
        case AI_RESOURCE_COLONISTS: king.AddColonists(test.m_fPool - king.GetColonists()); break;
        case AI_RESOURCE_MERCHANTS: king.AddMerchants(test.m_fPool - king.GetMerchants()); break;
        default: king.AddDiplomats(test.m_fPool - king.GetDiplomats()); break;
        }
        king.AddValueRequest(plan, test.m_nResource, test.m_fAsked, false);
        king.HandleRequest(test.m_nResource);
        CAIRequest const* const pLeft = plan.GetRequest(test.m_nResource);
        if (test.m_fLeft > 0.0f)
        {
            ASSERT_NE(nullptr, pLeft) << test.m_nResource << " " << test.m_fPool;
            EXPECT_FLOAT_EQ(test.m_fLeft, pLeft->GetValue());
            EXPECT_TRUE(king.HasPendingRequests(test.m_nResource)) << "still queued";
        }
        else
        {
            EXPECT_EQ(nullptr, pLeft);
            EXPECT_FALSE(king.HasPendingRequests(test.m_nResource));
        }
        // Cancel and sweep so the next case starts with an empty queue.
        king.CancelMyRequests(plan);
        king.HandleRequest(test.m_nResource);
        EXPECT_FALSE(king.HasPendingRequests(test.m_nResource));
    }
}

TEST_F(request_world, MoneyIsTakenOnlyFromOwnersMoreThanATenthBelowAndTheRobbedAsksAgain)
{
    CAIKing& king = TheKing();
    struct SCase
    {
        float m_fOwner;
        bool m_bTaken;
    };
    // The asker's priority is 5, and an owner is robbed only when it is more than 0.1 below: 4.8
    // and 2.0 are robbed, 4.95 and 5.0 are not.
    for (SCase const& test : { SCase{ 4.8f, true }, SCase{ 4.95f, false }, SCase{ 5.0f, false }, SCase{ 2.0f, true } })
    {
        CHoldingPlan& owner = PlanOf(king, test.m_fOwner);
        SetPool(king, 7.0f);
        // The whole pool of 7 goes to the owner, so the asker can be served only by robbing it.
        king.GiveMoney(owner, 7.0f);
        ASSERT_TRUE(king.GetResourceOwners(AI_RESOURCE_MONEY).Find(&owner).IsValid());
        CHoldingPlan& asking = PlanOf(king, 5.0f);
        king.RequestMoney(asking, 5.0f);
        king.HandleRequest(AI_RESOURCE_MONEY);
        EXPECT_FLOAT_EQ(test.m_bTaken ? 5.0f : 0.0f, asking.GetMoney()) << test.m_fOwner;
        // A robbed owner gives up 5 of its 7, keeps 2 and queues a new request for the 5 it lost.
        EXPECT_FLOAT_EQ(test.m_bTaken ? 2.0f : 7.0f, owner.GetMoney()) << test.m_fOwner;
        CAIRequest const* const pAgain = owner.GetRequest(AI_RESOURCE_MONEY);
        EXPECT_EQ(test.m_bTaken, pAgain != nullptr) << test.m_fOwner;
        if (pAgain != nullptr)
        {
            EXPECT_FLOAT_EQ(5.0f, pAgain->GetValue()) << "the robbed plan asks for what it lost";
            EXPECT_TRUE(king.GetRequests(AI_RESOURCE_MONEY).Find(const_cast<CAIRequest*>(pAgain)).IsValid());
        }
        // The asker becomes a money owner only when it actually received money.
        EXPECT_TRUE(king.GetResourceOwners(AI_RESOURCE_MONEY).Find(&asking).IsValid() == test.m_bTaken);
        for (CAIPlan* pPlan : { static_cast<CAIPlan*>(&owner), static_cast<CAIPlan*>(&asking) })
        {
            king.CancelMyRequests(*pPlan);
            // Money goes back to the king so that SetPool in the next case starts from the full
            // pool.
            pPlan->GiveMoney(king, pPlan->GetMoney());
        }
        king.HandleRequest(AI_RESOURCE_MONEY);
        EXPECT_FALSE(king.HasPendingRequests(AI_RESOURCE_MONEY));
    }
}

TEST_F(request_world, OwnersAreListedByAscendingPriorityAndAnOwnerRemovedDuringTheWalkIsPassedOver)
{
    CAIKing& king = TheKing();
    CHoldingPlan& middle = PlanOf(king, 3.0f);
    CHoldingPlan& low = PlanOf(king, 1.0f);
    CHoldingPlan& alsoMiddle = PlanOf(king, 3.0f);
    for (CAIPlan* pPlan : { static_cast<CAIPlan*>(&middle), static_cast<CAIPlan*>(&low),
                            static_cast<CAIPlan*>(&alsoMiddle), static_cast<CAIPlan*>(&middle) })
    {
        king.AddResourceOwner(AI_RESOURCE_PORT, *pPlan);
    }
    std::vector<CAIPlan*> listed;
    for (CAIPlan* pPlan : king.GetResourceOwners(AI_RESOURCE_PORT))
    {
        listed.push_back(pPlan);
    }
    // middle was added twice but is listed once, low leads, and the two plans at 3 keep their
    // arrival order.
    EXPECT_EQ(std::vector<CAIPlan*>({ &low, &middle, &alsoMiddle }), listed) << "listed once, equal ones as they came";

    // The lowest owner is robbed first; while it is, the next owner gives up what it holds.
    auto* const pLowest = new CRequestGivingUp(king, middle);
    pLowest->Create(king);
    king.AddAgent(*pLowest);
    pLowest->Start();
    pLowest->SetValue(0.5f);
    SetPool(king, 5.0f);
    king.GiveMoney(*pLowest, 1.0f);
    king.GiveMoney(middle, 2.0f);
    king.GiveMoney(alsoMiddle, 2.0f);
    CHoldingPlan& asking = PlanOf(king, 9.0f);
    king.RequestMoney(asking, 4.0f);
    king.HandleRequest(AI_RESOURCE_MONEY);
    EXPECT_FLOAT_EQ(3.0f, asking.GetMoney());
    EXPECT_FLOAT_EQ(0.0f, pLowest->GetMoney());
    EXPECT_FLOAT_EQ(2.0f, middle.GetMoney()) << "passed over once it gave up";
    EXPECT_FLOAT_EQ(0.0f, alsoMiddle.GetMoney());
    ASSERT_NE(nullptr, asking.GetRequest(AI_RESOURCE_MONEY));
    EXPECT_FLOAT_EQ(1.0f, asking.GetRequest(AI_RESOURCE_MONEY)->GetValue());
    listed.clear();
    for (CAIPlan* pPlan : king.GetResourceOwners(AI_RESOURCE_MONEY))
    {
        listed.push_back(pPlan);
    }
    // The robbed plan stays listed at 0 money, middle's blanked entry is gone, and the asker joins
    // the owners last.
    EXPECT_EQ(std::vector<CAIPlan*>({ pLowest, &alsoMiddle, &asking }), listed) << "the blanked entry is swept out";
}

TEST_F(request_world, CancellingWhileTheKingIsNotStartedLeavesTheRequestsQueued)
{
    CAIKing idle(Tag("SRN"));
    auto* const pPlan = new CHoldingPlan(idle, AI_PLAN_CONQUER);
    pPlan->Create(idle);
    idle.AddAgent(*pPlan);
    pPlan->Start();
    idle.RequestMoney(*pPlan, 3.0f);
    // A king that is not started leaves the cancelled request both in the plan's table and in its
    // queue.
    idle.CancelMyRequests(*pPlan);
    EXPECT_NE(nullptr, pPlan->GetRequest(AI_RESOURCE_MONEY));
    EXPECT_TRUE(idle.HasPendingRequests(AI_RESOURCE_MONEY));
    // The king deletes the plan and then the request it left queued.
}

TEST_F(request_world, ArmiesHeldByAFrontOrInADistantAreaScoreWorse)
{
    CAIKing& king = TheKing(PEACEFUL);
    CHoldingPlan& plan = PlanOf(king, 5.0f);
    CProvince& target = Province(PEACEFUL_CAPITAL);
    king.RequestArmy(plan, 3.0f, target, LEADER_GENERAL);
    auto const* const pRequest = static_cast<CAIArmyRequest const*>(plan.GetRequest(AI_RESOURCE_ARMY));
    ASSERT_NE(nullptr, pRequest);
    EXPECT_EQ(&target, pRequest->m_pTarget);
    // The second request merges its value, 3 + 2 = 5, but keeps the first target and leader type.
    king.RequestArmy(plan, 2.0f, Province(PEACEFUL_OTHER), LEADER_ADMIRAL);
    EXPECT_FLOAT_EQ(5.0f, pRequest->GetValue());
    EXPECT_EQ(&target, pRequest->m_pTarget) << "the first target stays";
    EXPECT_EQ(LEADER_GENERAL, pRequest->m_nLeaderType);

    auto* const pFront = new CRequestFront(king);
    pFront->Create(king);
    king.AddAgent(*pFront);
    pFront->Start();
    CHoldingPlan& other = PlanOf(king, 1.0f);
    CArmy* const pByKing = Army(PEACEFUL, PEACEFUL_OTHER);
    CArmy* const pByFront = Army(PEACEFUL, PEACEFUL_OTHER);
    CArmy* const pByPlan = Army(PEACEFUL, PEACEFUL_OTHER);
    king.AcceptUnit(*pByKing);
    pFront->AcceptUnit(*pByFront);
    other.AcceptUnit(*pByPlan);
    // The king's army in the other province is the baseline, so the differences below measure only
    // the cost of who holds each army.
    float const atOther = pRequest->Score(*pByKing);
    EXPECT_NEAR(20000.0f, pRequest->Score(*pByFront) - atOther, 0.01f);
    EXPECT_NEAR(10000.0f, pRequest->Score(*pByPlan) - atOther, 0.01f);

    CProvince* const pFar = ProvinceInADistantArea(target);
    ASSERT_NE(nullptr, pFar);
    CArmy* const pDistant = Army(PEACEFUL, pFar->GetID());
    king.AcceptUnit(*pDistant);
    float const distance = CMap::AccessInstance()->GetDistance(PEACEFUL_CAPITAL, pFar->GetID()).Get();
    // An army in a distant area scores 1000000 plus its distance, while one at the target scores
    // 0.
    EXPECT_NEAR(1000000.0f + distance, pRequest->Score(*pDistant), 0.1f);
    CArmy* const pHome = Army(PEACEFUL, PEACEFUL_CAPITAL);
    king.AcceptUnit(*pHome);
    EXPECT_NEAR(0.0f, pRequest->Score(*pHome), 0.001f);

    // Collected nearest first: the army at the target, then the king's in the other province.
    RefuseTheWorldsUnits(plan);
    for (CArmy* pArmy : { pByKing, pByFront, pByPlan, pDistant, pHome })
    {
        plan.RemoveRejection(*pArmy);
    }
    // Cancel and sweep clear the earlier request before a fresh one is made. With the five armies
    // no longer rejected, the request is met by pHome and pByKing, the two lowest scores, and the
    // front and the lower plan keep theirs.
    king.CancelMyRequests(plan);
    king.HandleRequest(AI_RESOURCE_ARMY);
    float const strength = pHome->GetTotalStrength().Get();
    king.RequestArmy(plan, 2.0f * strength, target, LEADER_GENERAL);
    king.HandleRequest(AI_RESOURCE_ARMY);
    EXPECT_EQ(&plan, pHome->GetAgent());
    EXPECT_EQ(&plan, pByKing->GetAgent());
    EXPECT_EQ(pFront, pByFront->GetAgent());
    EXPECT_EQ(&other, pByPlan->GetAgent()) << "a plan of lower priority keeps its army unless more is wanted";
    EXPECT_EQ(nullptr, plan.GetRequest(AI_RESOURCE_ARMY));
}

TEST_F(request_world, AGarrisonArmyIsSplitDownToWhatItsAreaCanSpare)
{
    CAIKing& king = TheKing(PEACEFUL);
    king.SetGarrisonFigures(&m_Figures);
    struct SCase
    {
        int32_t m_nWanted;
        int32_t m_nDeficit;
        int32_t m_nRegiments;
        int32_t m_nSplit;
        bool m_bTaken;
    };
    for (SCase const& test : { SCase{ 0, -3, 5, 2, true }, SCase{ 2, 1, 5, 0, false }, SCase{ 0, 0, 3, 2, true },
                               SCase{ 2, -1, 1, 0, true }, SCase{ 0, -6, 5, 0, true } })
    {
        auto* const pGarrison = new CRequestGarrison(king);
        pGarrison->Create(king);
        king.AddAgent(*pGarrison);
        pGarrison->Start();
        CHoldingPlan& plan = PlanOf(king, 5.0f);
        RefuseTheWorldsUnits(plan);
        CArmy* const pArmy = Army(PEACEFUL, PEACEFUL_CAPITAL, test.m_nRegiments);
        pArmy->SetAICounts();
        pGarrison->AcceptUnit(*pArmy);
        COwnerArea const* const pArea = Province(PEACEFUL_CAPITAL).GetOwnerArea();
        m_Figures.m_Wanted[pArea] = test.m_nWanted;
        m_Figures.m_Deficit[pArea] = test.m_nDeficit;
        m_Posted.clear();
        int32_t const newArmies = king.GetNewArmies().GetCount();

        // The case table traces the area figures. For the first case, wanted 0, deficit -3 and 5
        // regiments split off 2, and the plan takes the 3 left.
        king.RequestArmy(plan, 100.0f, Province(PEACEFUL_CAPITAL), LEADER_GENERAL);
        king.HandleRequest(AI_RESOURCE_ARMY);
        int32_t const kept = test.m_nRegiments - test.m_nSplit;
        std::vector<CCreateUnitCommand const*> const created = Posted<CCreateUnitCommand>();
        EXPECT_EQ(test.m_nSplit > 0 ? 1U : 0U, created.size()) << test.m_nDeficit;
        // The split posts only the creation of a new army. Its transfers wait at the king until
        // that army exists and are counted by CountWaitingTransfers.
        EXPECT_TRUE(Posted<CTransferSubUnitCommand>().empty()) << "the new army does not exist yet";
        EXPECT_EQ(test.m_nSplit, king.CountWaitingTransfers()) << test.m_nDeficit;
        EXPECT_EQ(newArmies + (test.m_nSplit > 0 ? 1 : 0), king.GetNewArmies().GetCount());
        EXPECT_EQ(kept, pArmy->GetNumAISubUnits()) << test.m_nDeficit;
        EXPECT_EQ(test.m_bTaken ? static_cast<CAIAgent*>(&plan) : pGarrison, pArmy->GetAgent()) << test.m_nDeficit;
        // A taken army's kept regiments are added to the area's deficit: -3 + 3 = 0 in the first
        // case, and -6 + 5 = -1 in the last. An army left with the garrison leaves the deficit
        // unchanged.
        EXPECT_EQ(test.m_nDeficit + (test.m_bTaken ? kept : 0), m_Figures.m_Deficit[pArea]) << test.m_nDeficit;
        if (!created.empty())
        {
            // Once the new army exists the regiments are sent over.
            std::unique_ptr<CCommand> const pCreate(created[0]->Clone(CString("game")));
            // Executing a clone of the creation command brings the new army into being, and
            // PostWaitingTransfers then posts one transfer per split regiment and empties the
            // waiting list.
            pCreate->Execute();
            m_Posted.clear();
            king.PostWaitingTransfers();
            EXPECT_EQ(static_cast<size_t>(test.m_nSplit), Posted<CTransferSubUnitCommand>().size());
            EXPECT_EQ(0, king.CountWaitingTransfers());
        }
        king.CancelMyRequests(plan);
        king.HandleRequest(AI_RESOURCE_ARMY);
    }
}

TEST_F(request_world, AFleetRequestWantsCapacityAndDropsARemainderBelowNineTenths)
{
    CAIKing& king = TheKing();
    CNavy* const pTransport = Raise<CNavy>("SRN", WESTERING_SEA, 1, SUBUNIT_TRANSPORT);
    CNavy* const pWarship = Raise<CNavy>("SRN", WESTERING_SEA, 1, SUBUNIT_BIG_SHIP);
    ASSERT_GT(pTransport->GetTPC(), 0);
    ASSERT_EQ(0, pWarship->GetTPC());
    float const warship = pWarship->GetTotalStrength().Get();
    ASSERT_GT(warship, 0.0f);
    struct SCase
    {
        float m_fExtra;     // strength wanted beyond the warship's
        int32_t m_nCapacity; // transport capacity wanted
        bool m_bWarshipTaken;
        bool m_bTransportTaken;
        float m_fLeft;
        int32_t m_nCapacityLeft;
        bool m_bServed;
    };
    int32_t const tpc = pTransport->GetTPC();
    // The warship is in the list after the transport at the same distance: it is offered second.
    for (SCase const& test :
         { SCase{ -warship, tpc + 5, false, true, 0.0f, 5, false }, SCase{ -warship, tpc, false, true, 0.0f, 0, true } })
    {
        CHoldingPlan& plan = PlanOf(king, 5.0f);
        RefuseTheWorldsUnits(plan);
        plan.RemoveRejection(*pTransport);
        plan.RemoveRejection(*pWarship);
        // Both ships are handed to the king so that CollectUnits can offer them to the plan.
        pTransport->SetAgent(&king);
        pWarship->SetAgent(&king);
        king.RequestFleet(plan, warship + test.m_fExtra, test.m_nCapacity, Province(WESTERING_SEA), LEADER_ADMIRAL);
        auto* const pRequest = static_cast<CAIFleetRequest*>(plan.GetRequest(AI_RESOURCE_FLEET));
        ASSERT_NE(nullptr, pRequest);
        EXPECT_FALSE(pRequest->IsFullfilled()) << "capacity wanted at strength 0";
        pRequest->CollectUnits(king);
        EXPECT_EQ(test.m_bWarshipTaken, pWarship->GetAgent() == &plan);
        EXPECT_EQ(test.m_bTransportTaken, pTransport->GetAgent() == &plan);
        EXPECT_FLOAT_EQ(test.m_fLeft, pRequest->GetValue());
        EXPECT_EQ(test.m_nCapacityLeft, pRequest->m_nCapacity);
        EXPECT_EQ(test.m_bServed, pRequest->IsFullfilled());
        king.CancelMyRequests(plan);
        king.HandleRequest(AI_RESOURCE_FLEET);
        EXPECT_EQ(nullptr, plan.GetRequest(AI_RESOURCE_FLEET));
    }

    // Strength: a remainder below 0.9 is dropped, one of 0.9 stays.
    for (float const extra : { 0.85f, 0.95f })
    {
        CHoldingPlan& plan = PlanOf(king, 5.0f);
        RefuseTheWorldsUnits(plan);
        plan.RemoveRejection(*pWarship);
        pWarship->SetAgent(&king);
        king.RequestFleet(plan, warship + extra, 0, Province(WESTERING_SEA), LEADER_ADMIRAL);
        auto* const pRequest = static_cast<CAIFleetRequest*>(plan.GetRequest(AI_RESOURCE_FLEET));
        ASSERT_NE(nullptr, pRequest);
        pRequest->CollectUnits(king);
        EXPECT_EQ(&plan, pWarship->GetAgent());
        // After the warship is taken, a remainder of 0.85 is dropped to 0, while 0.95 stays asked.
        EXPECT_NEAR(extra < 0.9f ? 0.0f : extra, pRequest->GetValue(), 0.001f) << extra;
        king.CancelMyRequests(plan);
        king.HandleRequest(AI_RESOURCE_FLEET);
    }
}
