// CAIReligionMinister: a computer-run country's religious policy (missionaries, cardinals, tolerance, conversion);
// CAISendMissionaryPlan, the one missionary it sends at a time; and the weights and draws behind its choices.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "game/ai/aiplan.h"

class CAIRandom;
class CCardinal;
class CCountry;
class CProvince;
class CReligion;

namespace aireligion
{
// Fewer missionaries than this, with no yearly missionaries, and no missionary is started.
constexpr float MIN_MISSIONARIES = 0.25f;
// A province's worth for a missionary is capped here, so that a free missionary (cost 0) gives a defined, bounded
// weight and the total of every province's weight stays far inside 64 bits.
constexpr int64_t MAX_MISSIONARY_WEIGHT = 1000000000;
// A cardinal whose bribe chance is below this is never considered.
constexpr int32_t MIN_BRIBE_CHANCE = 33;
// Scores of cardinals: twice the chance per ducat at home; an unaffordable one scores this.
constexpr float HOME_CARDINAL_FACTOR = 2.0f;
constexpr float UNAFFORDABLE_CARDINAL = -100.0f;
// A religion must be better than the present one by this factor to be taken.
constexpr float CONVERSION_MARGIN = 1.1f;
// Wanted tolerance of a religion the country holds provinces of, and of any other.
constexpr int32_t TOLERANCE_HELD = 5;
constexpr int32_t TOLERANCE_OTHER = -5;

// base tax × chance / cost + 1, at most MAX_MISSIONARY_WEIGHT; a cost of 0 or less makes a province with anything
// to gain worth the most.
float MissionaryWorth(float baseTax, float chance, float cost);
// Whether a missionary may be started: with at least MIN_MISSIONARIES envoys, or with yearly missionaries coming.
bool MayStartMissionary(float missionaries, float yearlyMissionaries);
// The worth as a candidate weight: 0 below 1 (no candidate), else truncated and capped; NaN gives 0.
int64_t MissionaryWeight(float worth);

// A value in 0 .. range - 1 from the opponents' generator: one draw for a range within its 31 bits (the same draw
// as CAIRandom::Draw), two for a larger one. 0 without drawing for a range of 0 or less.
int64_t DrawBelow(CAIRandom& random, int64_t range);
// The index chosen by weight: a draw below the total, each weight subtracted in order until the draw falls below
// 0. Weights of 0 or less are never chosen; -1, without drawing, when the total is 0 or less.
int32_t DrawWeighted(CAIRandom& random, std::vector<int64_t> const& weights);

// What the minister reads of one cardinal for the country.
struct SCardinalOffer
{
    int32_t m_nChance = 0;
    float m_fPrice = 0.0f;
    bool m_bOurs = false;    // the country controls him already
    bool m_bAtHome = false;  // the country owns his home province
};
// Not ours, and a chance of at least MIN_BRIBE_CHANCE.
bool IsBribable(SCardinalOffer const& offer);
// The money need the cardinals give: the dearest bribable one's price + 1 (1 when none is bribable); 0 outside
// the papacy.
float CardinalMoneyNeed(bool papal, std::vector<SCardinalOffer> const& offers);
// The score of a bribable cardinal; a cardinal away from home counts only with yearly missionaries (else 0).
// A price of 0 or less is the best bargain there is.
float CardinalScore(SCardinalOffer const& offer, float money, bool yearlyMissionaries);
// The cardinal with the best score above 0 (the first of equal ones); -1 for none.
int32_t ChooseCardinal(std::vector<SCardinalOffer> const& offers, float money, bool yearlyMissionaries);

// One religion the present one may convert to.
struct SConversionOption
{
    float m_fQuality = 0.0f;
    bool m_bEnabled = false;
    bool m_bAllowed = false; // the country may convert to it now
};
// The option to convert to: the best enabled one (above 0, the first of equal ones), when it is allowed and
// better than CONVERSION_MARGIN × the present quality; -1 for none, always for a religious government.
int32_t ChooseConversion(bool religiousGovernment, float currentQuality, std::vector<SConversionOption> const& options);

// The country's wanted tolerance of every religion of the database, in index order.
CArray<CFixedPoint> WantedTolerance(CCountry const& country);
// The computer opponents' worth of the religion for the country.
float ReligionQuality(CCountry const& country, CReligion const& religion);
} // namespace aireligion

// One missionary on his way to be paid for and sent.
class CAISendMissionaryPlan : public CAIPlan
{
public:
    // Money within this of the cost counts as complete.
    static constexpr float MONEY_COMPLETE_MARGIN = 0.01f;

    explicit CAISendMissionaryPlan(CAIKing& king);

    using CAIPlan::Create;
    void Create(CAIAgent& parent, CProvince& target);
    // The cost is fixed and asked of the king.
    void Start() override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_SEND_COLONIST; }
    float GetMoney() const override { return m_fMoney; }
    void AddMoney(float amount) override;
    void RemoveMoney(float amount) override { m_fMoney -= amount; }

    // The country's missionary cost for the province, truncated, plus 1.
    int32_t GetCost() const;
    // Waits for money and a missionary, follows a dearer cost, then sends him or gives up.
    void CheckForExecute();
    CProvince* GetTarget() const { return m_pTarget; }
    float GetAskedCost() const { return m_fCost; }

private:
    bool HasMoneyRequest() const;

    float m_fMoney = 0.0f;
    float m_fCost = 0.0f;
    CProvince* m_pTarget = nullptr; // not owned
};

class CAIReligionMinister : public CAIPlan
{
public:
    // The minister's plan value.
    static constexpr float PRIORITY = 25.0f;
    // The next turn comes after 2 to 4 days.
    static constexpr int32_t TURN_SPREAD = 3;
    static constexpr int32_t TURN_MIN_DAYS = 2;

    // A province rated for a missionary by the last evaluation.
    struct SCandidate
    {
        CProvince* m_pProvince = nullptr; // not owned
        int64_t m_nWeight = 0;
    };

    explicit CAIReligionMinister(CAIKing& king);

    CAIPlanType GetPlanType() const override { return AI_PLAN_GENOCIDE; }
    void Start() override;
    void NotifyTick() override;
    void Finish() override;
    // A missionary that gave up leaves; the minister goes on (a plan would give up with its child).
    void NotifyAgentCanceled(CAIAgent& child) override { CAIAgent::NotifyAgentCanceled(child); }
    float GetMoney() const override { return m_fMoney; }
    void AddMoney(float amount) override { m_fMoney += amount; }
    void RemoveMoney(float amount) override { m_fMoney -= amount; }

    void UpdateMoneyNeeds();
    // -1 for a province that is no missionary destination; else its worth.
    float EvaluateMissionaryTo(CProvince const& province) const;
    void EvaluateList();
    void StartMissionaryPlan();
    void SendMissionary(CProvince& province);
    void GetCardinals();
    void SetTolerance();
    void ChangeReligion();

    std::vector<SCandidate> const& GetCandidates() const { return m_Candidates; }
    int64_t GetTotalWeight() const { return m_nTotalWeight; }
    float GetMoneyNeed() const { return m_fMoneyNeed; }

private:
    CCountry* OwnCountry() const;
    // What the minister reads of every cardinal for the country, in the papacy's order.
    std::vector<aireligion::SCardinalOffer> ReadCardinals(CCountry const& country, std::vector<CCardinal*>& cardinals) const;

    std::vector<SCandidate> m_Candidates;
    int64_t m_nTotalWeight = 0;
    float m_fMoney = 0.0f;
    float m_fMoneyNeed = 0.0f;
};
