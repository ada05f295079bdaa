// CAILandAttackPlan: the one overland attack of a country at war, marching armies gathered from the interior to one
// enemy province.
#pragma once

#include <cstdint>

#include "game/ai/aiplan.h"
#include "game/military/unit.h"

class CAIKing;

class CAILandAttackPlan : public CAIPlan
{
public:
    explicit CAILandAttackPlan(CAIKing& king);

    using CAIPlan::Create;
    // The parent, then the target province.
    virtual void Create(CAIAgent& parent, int32_t target);
    // Armies not yet at the target, idle and not besieging, march there; then every 8 days again.
    void NotifyTick() override;
    // The armies go back to the parent.
    void Cleanup() override;
    // The first turn tomorrow.
    void Start() override;
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool AssignArmy(CArmy& army) override;
    void DetachArmy(CArmy& army) override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_CONQUER; }

    int32_t GetTarget() const { return m_nTarget; }
    // Armies left, not outnumbered at the target, and the target's controller (or area controller) our enemy.
    bool ShouldGoOn() const;

    // The regiments an attack on a province holding the given number needs.
    static int32_t RegimentsNeeded(int32_t standing);
    // How well an army suits the attack: armies of areas with divisions to spare, near the target and large first;
    // those of the home area count 150 more.
    static float ScoreGatheredArmy(bool hasArea, int32_t areaDeficit, float distance, int32_t regiments, bool home);

    static constexpr int32_t TURN_INTERVAL = 8;

private:
    CUnitList m_Armies; // not owned
    int32_t m_nTarget = 0;
};
