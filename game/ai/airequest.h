// CAIRequest and its classes: what a plan asks its king for, one request per plan and resource.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "game/ai/aiplan.h"
#include "game/country/countrytypes.h"

class CAIAgent;
class CAIKing;
class CCountry;
class CProvince;


class CAIRequest
{
public:
    CAIRequest(AIResourceType type, CAIPlan* pPlan)
        : m_Type(type)
        , m_pPlan(pPlan)
    {
    }
    virtual ~CAIRequest() = default;
    CAIRequest(CAIRequest const&) = delete;
    CAIRequest& operator=(CAIRequest const&) = delete;

    // The request of the resource's class for the plan; null for a number outside the resources.
    static CAIRequest* Construct(CAIPlan* pPlan, int32_t resource);

    virtual bool IsFullfilled() const { return GetValue() <= FULFILLED_BELOW; }
    virtual bool IsUnitRequest() const { return false; }
    virtual void SetFullfilled() = 0;
    virtual float GetValue() const = 0;
    // Takes what the giver (the king or an owner) can spare.
    virtual void Collect(CAIAgent& giver) = 0;
    virtual void CollectUnits(CAIKing& /*king*/) {}
    virtual void CollectOverflow(CAIKing& /*king*/) {}

    AIResourceType GetType() const { return m_Type; }
    CAIPlan* GetPlan() const { return m_pPlan; }
    // The priority of the asking plan; 0 once cancelled.
    float GetPriority() const { return m_pPlan != nullptr ? m_pPlan->GetPriority() : 0.0f; }
    // The plan forgets the request, and the request its plan.
    void SetCanceled();

    static constexpr float FULFILLED_BELOW = 0.000001f;

private:
    AIResourceType m_Type;
    CAIPlan* m_pPlan; // not owned; null once cancelled
};

class CAIValueRequest : public CAIRequest
{
public:
    using CAIRequest::CAIRequest;

    void SetFullfilled() override { SetValue(0.0f); }
    float GetValue() const override { return m_fValue; }
    // Never below 0 (nor NaN).
    virtual void SetValue(float value) { m_fValue = value >= 0.0f ? value : 0.0f; }

private:
    float m_fValue = 0.0f;
};

// Money, manpower, colonists, diplomats and merchants: the giver's amount of the resource goes to the plan.
class CAIAmountRequest : public CAIValueRequest
{
public:
    using CAIValueRequest::CAIValueRequest;
    void Collect(CAIAgent& giver) override;
};

class CAIMoneyRequest : public CAIAmountRequest
{
public:
    explicit CAIMoneyRequest(CAIPlan* pPlan)
        : CAIAmountRequest(AI_RESOURCE_MONEY, pPlan)
    {
    }
};

class CAIManPowerRequest : public CAIAmountRequest
{
public:
    explicit CAIManPowerRequest(CAIPlan* pPlan)
        : CAIAmountRequest(AI_RESOURCE_MANPOWER, pPlan)
    {
    }
};

class CAIColonistRequest : public CAIAmountRequest
{
public:
    explicit CAIColonistRequest(CAIPlan* pPlan)
        : CAIAmountRequest(AI_RESOURCE_COLONISTS, pPlan)
    {
    }
};

class CAIDiplomatRequest : public CAIAmountRequest
{
public:
    explicit CAIDiplomatRequest(CAIPlan* pPlan)
        : CAIAmountRequest(AI_RESOURCE_DIPLOMATS, pPlan)
    {
    }
};

class CAIMerchantRequest : public CAIAmountRequest
{
public:
    explicit CAIMerchantRequest(CAIPlan* pPlan)
        : CAIAmountRequest(AI_RESOURCE_MERCHANTS, pPlan)
    {
    }
};

// Units: the value is the strength still wanted.
class CAIUnitRequest : public CAIValueRequest
{
public:
    using CAIValueRequest::CAIValueRequest;
    bool IsUnitRequest() const override { return true; }
    void Collect(CAIAgent& /*giver*/) override {}

protected:
    // The country whose units the request may take, or null: none to take
    // (no target, no units), or the asking plan has stopped, which cancels it.
    CCountry* CountryToCollectFrom(CAIKing& king, bool hasTarget);
};

class CAIArmyRequest : public CAIUnitRequest
{
public:
    explicit CAIArmyRequest(CAIPlan* pPlan)
        : CAIUnitRequest(AI_RESOURCE_ARMY, pPlan)
    {
    }
    void CollectUnits(CAIKing& king) override;
    // The distance from the target to the army, worse in another owner area (adjacent to the target's or not),
    // worse held by a front, less so held by a plan other than the garrison; lower is offered first.
    float Score(CUnit& army) const;

    LeaderType m_nLeaderType = LEADER_GENERAL; // kept, not read by the serving
    CProvince* m_pTarget = nullptr; // not owned
};

class CAIFleetRequest : public CAIUnitRequest
{
public:
    explicit CAIFleetRequest(CAIPlan* pPlan)
        : CAIUnitRequest(AI_RESOURCE_FLEET, pPlan)
    {
    }
    // Also no transport capacity is wanted any more.
    bool IsFullfilled() const override { return CAIUnitRequest::IsFullfilled() && m_nCapacity <= 0; }
    void SetFullfilled() override
    {
        m_nCapacity = 0;
        SetValue(0.0f);
    }
    void CollectUnits(CAIKing& king) override;
    // The distance from the target to the fleet, worse in a port while a plan holds it; lower is offered first.
    float Score(CUnit& fleet) const;

    LeaderType m_nLeaderType = LEADER_ADMIRAL; // kept, not read by the serving
    CProvince* m_pTarget = nullptr; // not owned
    int32_t m_nCapacity = 0;        // transport capacity still wanted
};

// One province to build in; fulfilled by one province.
class CAIBuildRequest : public CAIValueRequest
{
public:
    CAIBuildRequest(AIResourceType type, CAIPlan* pPlan)
        : CAIValueRequest(type, pPlan)
    {
        SetValue(1.0f);
    }
    // The king's pool gives no province to a plan by request: barracks and ports change hands by the agents'
    // own hand-overs.
    void Collect(CAIAgent& /*giver*/) override {}

    CProvince* m_pProvince = nullptr; // not owned
};

class CAIBarrackRequest : public CAIBuildRequest
{
public:
    explicit CAIBarrackRequest(CAIPlan* pPlan)
        : CAIBuildRequest(AI_RESOURCE_BARRACK, pPlan)
    {
    }
};

class CAIPortRequest : public CAIBuildRequest
{
public:
    explicit CAIPortRequest(CAIPlan* pPlan)
        : CAIBuildRequest(AI_RESOURCE_PORT, pPlan)
    {
    }
};

// The king's queue of one resource, by descending priority; it owns its requests.
using CAIRequestList = CList<CAIRequest*>;
