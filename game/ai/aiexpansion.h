// CAIExpansionMinister: sends the country's colonists to land drawn by worth, its own colonies first, then land next
// to its own; CAISendColonistPlan, one colonist in preparation.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ai/aienvoydraw.h"
#include "game/ai/aiplan.h"

class CProvince;

class CAIExpansionMinister : public CAIMinister
{
public:
    // The lowest base worth of a destination.
    static constexpr float MIN_COLONY_WORTH = 1.0f;
    // An own province (a colony) is worth this many times its base worth, times its colony level plus one.
    static constexpr float OWN_LAND_FACTOR = 5000.0f;
    // Land next to the own, or to a colonist of the own on the way, is worth this many times its base worth.
    static constexpr float NEIGHBOUR_FACTOR = 1000.0f;

    explicit CAIExpansionMinister(CAIKing& king);

    // Starts a colonist plan at once; the first turn tomorrow.
    void Start() override;
    // The next turn in 7 to 13 days; while started, the colonist plans try to send, or a new one is started.
    void NotifyTick() override;
    void Finish() override;

    // Without a colonist (and none coming in the year), without the country, for a religion whose countries may be
    // annexed, or with direct taxes below twice the colonist cost: nothing; else a province drawn by weight gets a
    // colonist plan.
    void StartColonistPlan();
    // The discovered land provinces owned by nobody, by "XXX" or by the country, weighted by their worth.
    void EvaluateList();
    // -1 when the province is no destination; else at least 1.
    float EvaluateColonistTo(CProvince* pProvince);
    // The worth from its parts: base tax / (distance / 100) x colonist chance, at least 1 (a distance below 1 counts
    // as 1), then scaled for own land and its colony level or for land next to the own; at most the largest weight.
    static float ScaleColonyWorth(double baseTax, double distance, double chance, bool own, bool colony,
                                  int32_t colonyLevel, bool nextToOwn);
    // A started colonist plan for the province becomes this minister's child.
    void SendColonist(CProvince* pProvince);

    std::vector<aienvoydraw::SWeightedProvince> const& GetCandidates() const { return m_Candidates; }
    int64_t GetTotalWeight() const { return m_nTotalWeight; }

private:
    // A neighbour over the map's adjacencies is the country's own or holds a construction ordered by it.
    bool IsNextToOwnLand(CProvince const& province) const;

    std::vector<aienvoydraw::SWeightedProvince> m_Candidates;
    int64_t m_nTotalWeight = 0;
};

class CAISendColonistPlan : public CAIPlan
{
public:
    static constexpr float COLONIST_PLAN_VALUE = 85.0f;
    // The treasury a colonist needs is the cost divided by these, truncated.
    static constexpr int32_t RESERVE_DIVISOR_AT_WAR = 10;
    static constexpr int32_t RESERVE_DIVISOR_AT_PEACE = 50;

    explicit CAISendColonistPlan(CAIKing& king);

    using CAIPlan::Create;
    // The province the colonist goes to; attached below the parent.
    void Create(CAIAgent& parent, CProvince* pTarget);
    // Value 85; it asks the king for nothing.
    void Start() override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_SEND_COLONIST; }

    // With a colonist and the treasury at the reserve: the command is posted and the plan finishes; it never gives
    // up on its own.
    void CheckForExecute();
    // The colonist cost for the target plus 1, truncated; 0 without a target.
    int32_t GetCost() const;
    // The treasury the plan waits for.
    int32_t GetReserve() const;
    static int32_t ReserveOf(int32_t cost, bool atWar)
    {
        return cost / (atWar ? RESERVE_DIVISOR_AT_WAR : RESERVE_DIVISOR_AT_PEACE);
    }
    CProvince* GetTarget() const { return m_pTarget; }

    float GetMoney() const override { return m_fMoney; }
    // A grant is an attempt to send.
    void AddMoney(float amount) override;
    void RemoveMoney(float amount) override { m_fMoney -= amount; }

private:
    float m_fMoney = 0.0f;
    CProvince* m_pTarget = nullptr; // not owned
};
