// Test support for the computer opponents' agents: the sample world with its map and opponents, agents that hold
// money, armies and ports, and the commands the opponents post, caught before the session takes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ai/aiking.h"
#include "game/ai/aiministers.h"
#include "game/ai/aiplan.h"
#include "game/ai/rz5ai.h"
#include "game/commands/countrycommands.h"
#include "game/commands/unitcommands.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "tests/game/world/sampleprovinces.h"
#include "tests/game/world/sampleworldgame.h"

namespace agenttest
{
// A plan that holds money, armies and ports and counts its turns; it notes its deletion.
class CHoldingPlan : public CAIMilitaryPlan
{
public:
    CHoldingPlan(CAIKing& king, int32_t type, bool* pDeleted = nullptr)
        : CAIMilitaryPlan(king)
        , m_nType(type)
        , m_pDeleted(pDeleted)
    {
    }
    ~CHoldingPlan() override
    {
        if (m_pDeleted != nullptr)
        {
            *m_pDeleted = true;
        }
    }

    CAIPlanType GetPlanType() const override { return static_cast<CAIPlanType>(m_nType); }
    void NotifyTick() override { ++m_nTicks; }

    float GetMoney() const override { return m_fMoney; }
    void AddMoney(float amount) override { m_fMoney += amount; }
    void RemoveMoney(float amount) override { m_fMoney -= amount; }
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool AssignArmy(CArmy& army) override
    {
        AcceptUnit(army);
        return true;
    }
    void DetachArmy(CArmy& army) override { m_Armies.Remove(&army); }
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool AssignFleet(CNavy& navy) override
    {
        AcceptUnit(navy);
        return true;
    }
    void DetachFleet(CNavy& navy) override { m_Fleets.Remove(&navy); }
    CProvinceList* GetPortList() override { return &m_Ports; }
    void AddPortA(CProvince& province) override { m_Ports.Append(&province); }
    bool RemovePort(CProvince& province) override { return m_Ports.Remove(&province); }

    int32_t m_nTicks = 0;

private:
    int32_t m_nType;
    bool* m_pDeleted;
    float m_fMoney = 0.0f;
    CUnitList m_Armies;
    CUnitList m_Fleets;
    CProvinceList m_Ports;
};

// The sample world with its map and the computer's opponents started (they only answer requests unless a test turns
// their decisions on); the commands this machine posts are caught and kept out of the session.
class agent_world : public worldgame::game_with_map
{
protected:
    void SetUp() override
    {
        worldgame::game_with_map::SetUp();
        m_pHeadless->SetPostHook([this](CCommand const& command) {
            // An answer is noted by its state: its action may be of a kind only the test knows.
            if (auto const* const pAnswer = dynamic_cast<CDiplomaticActionCommand const*>(&command))
            {
                m_Answers.push_back(pAnswer->GetAction().GetType());
                return false;
            }
            m_Posted.push_back(command.Clone(CString("game")));
            return false;
        });
    }
    void TearDown() override
    {
        m_pHeadless->SetPostHook({});
        worldgame::game_with_map::TearDown();
    }

    CAIKing& King(char const* tag) const { return *Country(tag)->GetAI()->GetKing(); }
    CProvince& Province(int32_t id) const { return *m_pGame->GetProvince(id); }

    // The recruit, financial and expansion ministers ask the king for money and end plans of their own every few
    // days: a test of the king's own bookkeeping dismisses them (the king's next turn deletes them). The callers
    // include the ministers' headers.
    template<class TKing>
    static void DismissWorkingMinisters(TKing& king)
    {
        CAIAgent* const working[] = { king.GetRecruitMinister(), king.GetFinancialMinister(),
                                      king.GetExpansionMinister() };
        for (CAIAgent* pMinister : working)
        {
            if (pMinister != nullptr && pMinister->IsStarted())
            {
                pMinister->Cancel();
            }
        }
        // Their withdrawn requests leave the queues.
        for (int32_t resource = 0; resource < NO_OF_AI_RESOURCES; ++resource)
        {
            king.HandleRequest(resource);
        }
    }
    // A day with the king's turn: the agents killed before it are deleted at its end.
    static void KingsDay(CAIKing& king)
    {
        king.Tick(1);
        king.Update();
    }

    // A started plan of the king, a child of the parent (the king when none).
    CHoldingPlan& StartedPlan(CAIKing& king, int32_t type = AI_PLAN_CONQUER, CAIAgent* pParent = nullptr,
                              bool* pDeleted = nullptr)
    {
        CHoldingPlan& plan = UnstartedPlan(king, type, pParent, pDeleted);
        plan.Start();
        return plan;
    }
    CHoldingPlan& UnstartedPlan(CAIKing& king, int32_t type = AI_PLAN_CONQUER, CAIAgent* pParent = nullptr,
                                bool* pDeleted = nullptr)
    {
        CAIAgent& parent = pParent != nullptr ? *pParent : king;
        auto* const pPlan = new CHoldingPlan(king, type, pDeleted);
        pPlan->Create(parent);
        parent.AddAgent(*pPlan);
        return *pPlan;
    }

    // An army (or fleet) of the country in the province with full regiments (ships) of its preferred type.
    template<class TUnit>
    TUnit* Raise(char const* tag, int32_t province, int32_t count, SubUnitType kind)
    {
        auto* const pUnit = new TUnit();
        pUnit->Create();
        pUnit->SetCountry(Tag(tag));
        for (int32_t i = 0; i < count; ++i)
        {
            CSubUnitDefinition const* const pType = Country(tag)->GetSubunitTypePreferred(kind);
            CSubUnit* const pSubUnit = kind < SUBUNIT_BIG_SHIP ? static_cast<CSubUnit*>(new CRegiment()) : new CShip();
            pSubUnit->Create();
            pSubUnit->SetDefinition(pType);
            pSubUnit->SetStrength(CFixedPoint(1));
            pUnit->AddSubUnit(pSubUnit);
        }
        Country(tag)->AddUnit(pUnit);
        pUnit->SetLocation(m_pGame->GetProvince(province));
        return pUnit;
    }
    CArmy* Army(char const* tag, int32_t province, int32_t regiments = 1)
    {
        return Raise<CArmy>(tag, province, regiments, SUBUNIT_INFANTRY);
    }
    CNavy* Fleet(char const* tag, int32_t province, int32_t ships = 1)
    {
        return Raise<CNavy>(tag, province, ships, SUBUNIT_BIG_SHIP);
    }

    // The ministers with work of their own that asks the king for money (builder, religion, spy) are stopped and
    // their money requests withdrawn, so that a test of the king's own bookkeeping sees only its own plans. The
    // builder's running plan is cancelled: it waits among the agents to delete until the king's next turn.
    static void StopMinistersWithOwnWork(CAIKing& king)
    {
        CAIAgent* const ministers[] = {king.GetBuilder(), king.GetReligionMinister(), king.GetSpyMinister()};
        for (CAIAgent* pMinister : ministers)
        {
            if (pMinister == nullptr)
            {
                continue;
            }
            if (CAIPlan* const pPlan = pMinister->GetPlan())
            {
                pPlan->GiveMoney(king, pPlan->GetMoney());
                king.CancelMyRequests(*pPlan);
            }
            pMinister->Cleanup();
        }
        king.HandleRequest(AI_RESOURCE_MONEY);
    }

    // The caught commands of a class.
    template<class TCommand>
    std::vector<TCommand const*> Posted() const
    {
        std::vector<TCommand const*> found;
        for (std::unique_ptr<CCommand> const& pCommand : m_Posted)
        {
            if (auto const* const pFound = dynamic_cast<TCommand const*>(pCommand.get()))
            {
                found.push_back(pFound);
            }
        }
        return found;
    }

    std::vector<std::unique_ptr<CCommand>> m_Posted;
    std::vector<int32_t> m_Answers;
};
} // namespace agenttest
