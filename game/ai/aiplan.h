// CAIPlan: a rated unit of work of a computer opponent; CAIMilitaryPlan, one aimed at a province; CAIPlanType and its names.
#pragma once

#include <array>
#include <cstdint>

#include "game/ai/aiagent.h"
#include "game/world/date.h"

class CAIRequest;
class COwnerArea;

// The kinds of plan. Several plan classes may share one kind.
enum CAIPlanType : int32_t
{
    AI_PLAN_GATHERARMIES = 0,
    AI_PLAN_TRANSPORT = 6,
    AI_PLAN_BUILDARMY = 7,
    AI_PLAN_BUILDFLEET = 8,
    AI_PLAN_CONQUER = 11,
    AI_PLAN_DEFEND = 12,
    AI_PLAN_BLOCKADE = 15,
    AI_PLAN_GARRISON = 17,
    AI_PLAN_SEND_COLONIST = 23,
    AI_PLAN_SEND_MERCHANT = 24,
    AI_PLAN_BUILD_MANUFACTORY = 26,
    AI_PLAN_EXPLORE_SEAZONE = 50,
    AI_PLAN_EXPLORE_PROVINCE = 51,
    AI_PLAN_GENOCIDE = 52,
    NO_OF_AI_PLAN_TYPES = 83,
};

// The resources plans ask the king for.
enum AIResourceType : int32_t
{
    AI_RESOURCE_MONEY = 0,
    AI_RESOURCE_MANPOWER = 1,
    AI_RESOURCE_COLONISTS = 2,
    AI_RESOURCE_DIPLOMATS = 3,
    AI_RESOURCE_MERCHANTS = 4,
    AI_RESOURCE_ARMY = 5,
    AI_RESOURCE_FLEET = 6,
    AI_RESOURCE_BARRACK = 7,
    AI_RESOURCE_PORT = 8,
    NO_OF_AI_RESOURCES = 9,
};

// The log name of a plan kind; null outside 0 .. NO_OF_AI_PLAN_TYPES - 1.
char const* GetPlanTypeName(int32_t type);

class CAIPlan : public CAIPeon
{
public:
    static constexpr char UNDEFINED_NAME[] = "_CAI_PLAN_UNDEFINED_";

    explicit CAIPlan(CAIKing& king);
    // The king forgets the plan as an owner of resources.
    ~CAIPlan() override;

    using CAIAgent::Create;
    // The root plan becomes the parent's when the parent is a plan.
    void Create(CAIAgent& parent) override;
    // The plan's requests at the king are withdrawn first.
    void Kill() override;
    // Records today as the start date.
    void Start() override;
    CUnit& TrySplitUnit(CUnit& unit) override;
    bool IsPlan() const override { return true; }
    CAIPlan* GetPlan() override { return this; }
    CString GetName() const override;
    void NotifyAgentCanceled(CAIAgent& child) override;
    // The rejected units of a chain of plans are its root plan's.
    void RejectUnit(CUnit& unit) override;
    void ClearRejectionList() override;
    bool HasRejectedUnit(CUnit& unit) override;
    void RemoveRejection(CUnit& unit) override;
    void AddRejection(CUnit& unit) override;

    virtual CAIPlanType GetPlanType() const = 0;
    virtual bool IsMilitaryPlan() const { return false; }
    virtual class CAIMilitaryPlan* GetMilitaryPlan() { return nullptr; }
    virtual bool IsExplorePlan() const { return false; }
    virtual CAIPlan* GetExplorePlan() { return nullptr; }
    virtual void Evaluate() { m_fValue = 1.0f; }
    // 1 when this plan's priority is strictly greater than the other's, else 0.
    virtual int32_t Compare(CAIPlan& other);

    // The value of the root plan.
    float GetPriority() const { return m_pRootPlan->m_fValue; }
    float GetValue() const { return m_fValue; }
    void SetValue(float value) { m_fValue = value; }
    CAIPlan* GetRootPlan() const { return m_pRootPlan; }
    CRZ5Date const& GetStartDate() const { return m_StartDate; }
    // The outstanding request for the resource at the king; null for none.
    CAIRequest* GetRequest(int32_t resource) const;
    void SetRequest(int32_t resource, CAIRequest* pRequest);

private:
    CAIPlan* m_pRootPlan;
    float m_fValue = 0.0f;
    CRZ5Date m_StartDate;
    std::array<CAIRequest*, NO_OF_AI_RESOURCES> m_Requests{}; // not owned: the king's
};

class CAIMilitaryPlan : public CAIPlan
{
public:
    explicit CAIMilitaryPlan(CAIKing& king)
        : CAIPlan(king)
    {
    }

    bool IsMilitaryPlan() const override { return true; }
    CAIMilitaryPlan* GetMilitaryPlan() override { return this; }
    virtual CAIPlan* Construct(CAIKing& /*king*/) { return nullptr; }
    // The value 1.0 and the province as target; the area is not used.
    virtual void Evaluate(CProvince& target, COwnerArea* pArea);
    using CAIPlan::Evaluate;

    CProvince* GetTarget() const { return m_pTarget; }
    // The target's id; 0 without a target.
    int32_t GetProvinceID() const;

private:
    CProvince* m_pTarget = nullptr; // not owned
};
