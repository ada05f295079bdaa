// CAIBuilder: the minister that invests in buildings; CAIBuildBuildingPlan, the one building project it runs at a time.
#pragma once

#include <cstdint>

#include "game/ai/aiagent.h"
#include "game/ai/aiplan.h"

class CBuilding;
class CCountry;
class CProvince;

// A building and the province to put it in; both null when nothing is worth building.
struct SBuildingChoice
{
    CProvince* m_pProvince = nullptr; // not owned
    CBuilding* m_pBuilding = nullptr; // not owned
    float m_fScore = 0.0f;
};

namespace aibuilding
{
// Worth per cost. A building that costs nothing is worth the most when it is worth anything, so no division by 0
// ever makes an infinite or undefined score.
float WorthPerCost(float quality, float cost);
// Whether the country would consider the building in the province: not there yet, a manufactory only on its bonus
// goods, and allowed there now.
bool IsCandidate(CCountry const& country, CProvince const& province, CBuilding const& building);
// The best building by worth per cost over every province the country owns and controls, in province then
// database order; the first of equal scores wins.
SBuildingChoice ChooseBuilding(CCountry const& country);
} // namespace aibuilding

// The one building plan: it asks the king for the cost, waits until its money and the treasury cover it, then
// posts the construction. A war of its country cancels it.
class CAIBuildBuildingPlan : public CAIPlan
{
public:
    // Plan values: nothing at war, little for forts and manufactories, much for everything else.
    static constexpr float PRIORITY_AT_WAR = 0.0f;
    static constexpr float PRIORITY_FORT_OR_MANUFACTORY = 100.0f;
    static constexpr float PRIORITY_OTHER = 55555.0f;
    // Money within this of the cost counts as complete.
    static constexpr float MONEY_COMPLETE_MARGIN = 0.001f;

    explicit CAIBuildBuildingPlan(CAIKing& king);

    using CAIPlan::Create;
    void Create(CAIAgent& parent, CProvince& location, CBuilding& building);
    // Rated, the cost fixed, the king asked for it; it listens for wars from now on.
    void Start() override;
    // Posts the construction, then finishes as an agent.
    void Finish() override;
    void Cleanup() override;
    void NotifyWar(CCountry& first, CCountry& second) override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_BUILD_MANUFACTORY; }

    float GetMoney() const override { return m_fMoney; }
    // The money arrives and the plan looks whether it can build now.
    void AddMoney(float amount) override;
    void RemoveMoney(float amount) override { m_fMoney -= amount; }

    void DefinePriority();
    // Complete money and a treasury holding today's cost: built when still allowed, else cancelled; else it waits.
    void CheckForExecute();
    CBuilding* GetBuilding() const { return m_pBuilding; }
    CProvince* GetLocation() const { return m_pLocation; }
    float GetCost() const { return m_fCost; }

private:
    CCountry* OwnCountry() const;

    CBuilding* m_pBuilding = nullptr; // not owned
    CProvince* m_pLocation = nullptr; // not owned
    float m_fMoney = 0.0f;
    float m_fCost = 0.0f;
};

class CAIBuilder : public CAIMinister
{
public:
    explicit CAIBuilder(CAIKing& king);

    // The first plan at once; the first turn tomorrow.
    void Start() override;
    // Every 2 to 4 days: the running plan looks at its money; without one, a new one is chosen.
    void NotifyTick() override;
    // Chooses a building and starts a plan for it; nothing when nothing is worth building.
    void StartBuildPlan();
    // The running plan; null without one.
    CAIBuildBuildingPlan* GetBuildPlan() const;

    // The next turn comes after 2 to 4 days.
    static constexpr int32_t TURN_SPREAD = 3;
    static constexpr int32_t TURN_MIN_DAYS = 2;
};
