// CAIFinancialMinister: sends the country's merchants to centres of trade drawn by worth; CAISendMerchantPlan, one
// merchant in preparation.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "game/ai/aienvoydraw.h"
#include "game/ai/aiplan.h"

class CCenterOfTrade;
class CProvince;

// What the worth of a centre of trade is made of, as one country sees it.
struct SMerchantFacts
{
    double m_fValue = 0.0;  // the centre's total value, or the price of its seat's goods when that is 0
    double m_fCost = 0.0;   // the merchant cost
    double m_fChance = 0.0; // the placement chance in percent
    int32_t m_nRoom = 0;    // places left: the most merchants a centre holds minus those it holds
    bool m_bSameFaithGroup = false; // the seat's owner has a religion of the own religion's group
    int32_t m_nOwnLevel = 0;        // the own merchants there
    bool m_bOtherContinent = false; // the seat lies on another continent than the own capital
    bool m_bOwnSeat = false;        // the country owns the seat
};

class CAIFinancialMinister : public CAIMinister
{
public:
    // The highest and lowest worth of a centre.
    static constexpr float MAX_MERCHANT_WORTH = 10000.0f;
    static constexpr float MIN_MERCHANT_WORTH = 1.0f;

    explicit CAIFinancialMinister(CAIKing& king);

    // Starts a merchant plan at once; the first turn tomorrow.
    void Start() override;
    // The next turn in 2 to 4 days; while started, the merchant plans try to send, or a new one is started.
    void NotifyTick() override;
    void Finish() override;
    void NotifyMerchantSent(int32_t id) override;
    void NotifyMerchantNotSent(int32_t id) override;

    // Without a merchant (and none coming in the year), without the technology or without the country: nothing;
    // else a centre drawn by weight gets a merchant plan.
    void StartMerchantPlan();
    // The centres with at least two free places, weighted by five times their worth; when none, every centre by its
    // worth.
    void EvaluateList();
    // The worth of sending a merchant to the province's centre: -1 when it is no destination, else 1 .. 10000.
    float EvaluateMerchantTo(CProvince* pProvince);
    // The worth from its facts: 1 .. 10000, 1 for a worth that is not a number.
    static float RateMerchantFacts(SMerchantFacts const& facts);
    // A started merchant plan for the province's centre becomes this minister's child.
    void SendMerchant(CProvince* pProvince);

    std::vector<aienvoydraw::SWeightedProvince> const& GetCandidates() const { return m_Candidates; }
    int64_t GetTotalWeight() const { return m_nTotalWeight; }

private:
    std::vector<aienvoydraw::SWeightedProvince> m_Candidates;
    int64_t m_nTotalWeight = 0;
};

class CAISendMerchantPlan : public CAIPlan
{
public:
    static constexpr float MERCHANT_PLAN_VALUE = 85.0f;

    explicit CAISendMerchantPlan(CAIKing& king);

    using CAIPlan::Create;
    // The seat of the centre of trade the merchant goes to; attached below the parent.
    void Create(CAIAgent& parent, CProvince* pTarget);
    // Value 85; a money request of the requested amount (0) at the king.
    void Start() override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_SEND_MERCHANT; }

    // With a merchant and the money for the cost: the command is posted and the plan finishes; a centre the country
    // may not place a merchant in cancels the plan.
    void CheckForExecute();
    // The merchant cost for the target's centre plus 1, truncated; 0 without a centre.
    int32_t GetCost() const;
    static int32_t CostOf(CFixedPoint merchantCost) { return (merchantCost + CFixedPoint(1)).GetTruncated(); }
    CProvince* GetTarget() const { return m_pTarget; }

    float GetMoney() const override { return m_fMoney; }
    // A grant is an attempt to send.
    void AddMoney(float amount) override;
    void RemoveMoney(float amount) override { m_fMoney -= amount; }

private:
    // The target's centre; null when the seat holds none now.
    CCenterOfTrade* GetCenter() const;

    float m_fMoney = 0.0f;
    float m_fRequestedAmount = 0.0f;
    CProvince* m_pTarget = nullptr; // not owned
};
