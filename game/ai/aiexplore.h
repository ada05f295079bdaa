// CAIExplorePlan and CAIExploreSeaZonePlan: a computer opponent's fleet sailing towards a sea zone with undiscovered
// land around it.
#pragma once

#include <cstdint>

#include "game/ai/aiplan.h"
#include "game/military/unit.h"

class CLeader;

class CAIExplorePlan : public CAIPlan
{
public:
    using CAIPlan::CAIPlan;
    bool IsExplorePlan() const override { return true; }
    CAIPlan* GetExplorePlan() override { return this; }
    using CAIPlan::Create;
    // A sub-plan of the agent with the target province.
    virtual void Create(CAIAgent& parent, int32_t target);
    virtual int32_t GetTargetProvince() const { return m_nTarget; }

private:
    int32_t m_nTarget = 0;
};

class CAIExploreSeaZonePlan : public CAIExplorePlan
{
public:
    explicit CAIExploreSeaZonePlan(CAIKing& king);
    ~CAIExploreSeaZonePlan() override;

    // Fleets not at the target and not moving sail there; every 8 days.
    void NotifyTick() override;
    // The fleets go back to the parent.
    void Cleanup() override;
    void Start() override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool AssignFleet(CNavy& navy) override;
    void DetachFleet(CNavy& navy) override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_EXPLORE_SEAZONE; }
    using CAIPlan::Evaluate;
    // The value becomes the sea zone's exploration value.
    void Evaluate(CProvince& zone);
    bool AtDestination() const;
    // The exploration value of the sea zone for the country: undiscovered land around it against the effective
    // distance from the capital; 0 without undiscovered land, -1 at distance 0.
    static float ExplorationValue(CProvince const& zone, CCountryTag const& country);
    // The value of the promise v at the effective distance d: v / (d / 100), -1 at a distance of 0 or less.
    static float ValueAtDistance(float v, float d) { return d > 0.0f ? v / (d / 100.0f) : -1.0f; }
    // The explorer of the list with the highest manoeuvre, the first of equals; null without one.
    static CLeader* BestExplorer(CList<CLeader*> const& leaders);

private:
    CUnitList m_Fleets; // not owned
};
