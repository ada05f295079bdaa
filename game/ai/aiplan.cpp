// CAIPlan and CAIMilitaryPlan: rating, the root plan's shared rejections, and the names of the plan kinds.
#include "game/ai/aiplan.h"

#include "game/ai/aiking.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Log and debugging names, by kind.
constexpr std::array<char const*, NO_OF_AI_PLAN_TYPES> PLAN_TYPE_NAMES = {
    "_CAI_PLAN_GATHERARMIES_", "_CAI_PLAN_GATHERFLEETS_", "_CAI_PLAN_LANDATTACK_", "_CAI_PLAN_NAVALATTACK_",
    "_CAI_PLAN_MOVEARMY_", "_CAI_PLAN_MOVEFLEET_", "_CAI_PLAN_TRANSPORT_", "_CAI_PLAN_BUILDARMY_",
    "_CAI_PLAN_BUILDFLEET_", "_CAI_PLAN_LANDCOMBAT_", "_CAI_PLAN_NAVALCOMBAT_", "_CAI_PLAN_CONQUER_",
    "_CAI_PLAN_DEFEND_", "_CAI_PLAN_NAVALDEFEND_", "_CAI_PLAN_BREAKBLOCKADE_", "_CAI_PLAN_BLOCKADE_",
    "_CAI_PLAN_INVASION_", "_CAI_PLAN_GARRISON_", "_CAI_PLAN_BOOST_STABILITY_", "_CAI_PLAN_BOOST_TRADE_",
    "_CAI_PLAN_BOOST_PRODUCTION_", "_CAI_PLAN_BOOST_LANDTECH_", "_CAI_PLAN_BOOST_NAVALTECH_",
    "_CAI_PLAN_SEND_COLONIST_", "_CAI_PLAN_SEND_MERCHANT_", "_CAI_PLAN_SEND_TRADER_",
    "_CAI_PLAN_BUILD_MANUFACTORY_", "_CAI_PLAN_DECLARE_WAR_", "_CAI_PLAN_OFFER_ROYAL_MARRIAGE_",
    "_CAI_PLAN_OFFER_VASSALIZATION_", "_CAI_PLAN_CANCEL_ROYAL_MARRIAGE_", "_CAI_PLAN_CANCEL_VASSALIZATION_",
    "_CAI_PLAN_OFFER_ANNEXATION_", "_CAI_PLAN_EXCHANGE_DISCOVERIES_", "_CAI_PLAN_REFUSE_TRADE_",
    "_CAI_PLAN_ALLOW_TRADE_", "_CAI_PLAN_ASK_FOR_LOAN_", "_CAI_PLAN_ASK_REFUSE_TRADE_", "_CAI_PLAN_ASK_OFFER_PEACE_",
    "_CAI_PLAN_ASK_LEAVE_NATION_", "_CAI_PLAN_ASK_DECLARE_WAR_", "_CAI_PLAN_INVITE_ALLIANCE_",
    "_CAI_PLAN_JOIN_ALLIANCE_", "_CAI_PLAN_LEAVE_ALLIANCE_", "_CAI_PLAN_BAN_ALLIANCE_", "_CAI_PLAN_ASK_LEAVE_AREA_",
    "_CAI_PLAN_ASK_HOLD_AREA_", "_CAI_PLAN_SEND_ECONOMIC_AID_", "_CAI_PLAN_OFFER_PEACE_", "_CAI_PLAN_ALLY_AGAINST_",
    "_CAI_PLAN_EXPLORE_SEAZONE_", "_CAI_PLAN_EXPLORE_PROVINCE_", "_CAI_PLAN_GENOCIDE_", "_CAI_PLAN_BUILD_BAILIFF_",
    "_CAI_PLAN_BUILD_CITYRIGHTS_", "_CAI_PLAN_BUILD_COURTHOUSE_", "_CAI_PLAN_BUILD_FORTRESS_",
    "_CAI_PLAN_BUILD_BARRACK_", "_CAI_PLAN_BUILD_SHIPYARD_", "_CAI_PLAN_INSULT_", "_CAI_PLAN_CLAIM_THRONE_",
    "_CAI_PLAN_OFFER_AGREEMENT_", "_CAI_PLAN_CANCEL_AGREEMENT_", "_CAI_PLAN_MILITARY_ACCESS_",
    "_CAI_PLAN_REVOKE_ACCESS_", "_CAI_PLAN_CANCEL_ACCESS_", "_CAI_PLAN_GUARANTEE_", "_CAI_PLAN_WARNING_",
    "_CAI_PLAN_AIR_IDLE_", "_CAI_PLAN_AIR_PEACETIME_REBASE_", "_CAI_PLAN_AIR_REORGANIZE_",
    "_CAI_PLAN_AIR_AIR_SUPREMACY_", "_CAI_PLAN_AIR_INTERDICTION_", "_CAI_PLAN_AIR_GROUND_ATTACK_",
    "_CAI_PLAN_AIR_LOGISTICAL_STRIKE_", "_CAI_PLAN_AIR_RUNWAY_CRATERING_", "_CAI_PLAN_AIR_STRATEGIC_STRIKE_",
    "_CAI_PLAN_AIR_NUKE_STRIKE_", "_CAI_PLAN_AIR_INSTALLATION_STRIKE_", "_CAI_PLAN_AIR_NAVAL_STRIKE_",
    "_CAI_PLAN_AIR_PORT_STRIKE_", "_CAI_PLAN_AIR_AIRBORNE_ASSULT_", "_CAI_PLAN_AIR_AIR_SUPPLY_",
};
} // namespace

// The kind indexes PLAN_TYPE_NAMES directly, so the table's order must follow the enum's
// numbering: AI_PLAN_CONQUER, 11, reads the twelfth entry, "_CAI_PLAN_CONQUER_". An entry left
// without an initialiser is null, and GetName then falls back to UNDEFINED_NAME.
char const* GetPlanTypeName(int32_t type)
{
    // The range test comes before the cast, so a negative kind never turns into a huge size_t
    // index.
    return type >= 0 && type < NO_OF_AI_PLAN_TYPES ? PLAN_TYPE_NAMES[static_cast<size_t>(type)] : nullptr;
}

// Until Create links it under a parent plan, a plan is its own root, so GetPriority and the
// rejection calls work on its own value and list.
CAIPlan::CAIPlan(CAIKing& king)
    : CAIPeon(king)
    , m_pRootPlan(this)
{
}

CAIPlan::~CAIPlan()
{
    // Without a king there is nobody to tell, and the plan goes quietly.
    if (CAIKing* const pKing = GetKing())
    {
        pKing->ForgetPlan(*this);
    }
}

void CAIPlan::Create(CAIAgent& parent)
{
    CAIPlan* const pParentPlan = parent.GetPlan();
    // The parent plan's root is taken, not the parent itself, so a chain of any depth shares one
    // root: a plan under B, which sits under root A, gets A. The root is already set when the base
    // Create runs.
    m_pRootPlan = pParentPlan != nullptr ? pParentPlan->m_pRootPlan : this;
    CAIAgent::Create(parent);
}

void CAIPlan::Kill()
{
    if (CAIKing* const pKing = GetKing())
    {
        // The requests are withdrawn while the plan is still a live agent, before the base Kill
        // runs.
        pKing->CancelMyRequests(*this);
    }
    CAIAgent::Kill();
}

void CAIPlan::Start()
{
    // The date is taken before the base Start, so anything the base start sets off already sees
    // it.
    m_StartDate = CCurrentGameState::Today();
    CAIAgent::Start();
}

// Armies and navies go to their own split methods; a unit that is neither comes back unchanged.
CUnit& CAIPlan::TrySplitUnit(CUnit& unit)
{
    if (CArmy* const pArmy = unit.GetArmy())
    {
        return TrySplitArmy(*pArmy);
    }
    if (CNavy* const pNavy = unit.GetNavy())
    {
        return TrySplitFleet(*pNavy);
    }
    return unit;
}

CString CAIPlan::GetName() const
{
    char const* const name = GetPlanTypeName(GetPlanType());
    return CString(name != nullptr ? name : UNDEFINED_NAME);
}

void CAIPlan::NotifyAgentCanceled(CAIAgent& child)
{
    // The base learns of the cancellation first. Only a started plan cancels itself, so a child
    // failing while the plan is still being set up leaves the plan standing.
    CAIAgent::NotifyAgentCanceled(child);
    // A plan does not outlive a child that failed.
    if (IsStarted())
    {
        Cancel();
    }
}

void CAIPlan::RejectUnit(CUnit& unit)
{
    // Only the root uses CAIAgent's own list. Every other plan in the chain forwards to it, so a
    // unit one sub-plan rejects is rejected for the whole chain. The four calls below follow the
    // same rule.
    m_pRootPlan == this ? CAIAgent::RejectUnit(unit) : m_pRootPlan->RejectUnit(unit);
}

void CAIPlan::ClearRejectionList()
{
    m_pRootPlan == this ? CAIAgent::ClearRejectionList() : m_pRootPlan->ClearRejectionList();
}

bool CAIPlan::HasRejectedUnit(CUnit& unit)
{
    return m_pRootPlan == this ? CAIAgent::HasRejectedUnit(unit) : m_pRootPlan->HasRejectedUnit(unit);
}

void CAIPlan::RemoveRejection(CUnit& unit)
{
    m_pRootPlan == this ? CAIAgent::RemoveRejection(unit) : m_pRootPlan->RemoveRejection(unit);
}

void CAIPlan::AddRejection(CUnit& unit)
{
    m_pRootPlan == this ? CAIAgent::AddRejection(unit) : m_pRootPlan->AddRejection(unit);
}

int32_t CAIPlan::Compare(CAIPlan& other)
{
    // This is not a three-way compare, and 0 does not mean equal. Root priorities 0.8 against 0.5
    // give 1; 0.5 against 0.8, or 0.5 against 0.5, give 0.
    return GetPriority() > other.GetPriority() ? 1 : 0;
}

CAIRequest* CAIPlan::GetRequest(int32_t resource) const
{
    // An out-of-range resource reads as null, the same as having no request.
    return resource >= 0 && resource < NO_OF_AI_RESOURCES ? m_Requests[static_cast<size_t>(resource)] : nullptr;
}

void CAIPlan::SetRequest(int32_t resource, CAIRequest* pRequest)
{
    // An out-of-range resource is ignored silently.
    if (resource >= 0 && resource < NO_OF_AI_RESOURCES)
    {
        m_Requests[static_cast<size_t>(resource)] = pRequest;
    }
}

void CAIMilitaryPlan::Evaluate(CProvince& target, COwnerArea* /*pArea*/)
{
    // The qualified call is not virtual, so the value is always reset to 1.0 here, even when a
    // subclass overrides the no-argument Evaluate.
    CAIPlan::Evaluate();
    m_pTarget = &target;
}

int32_t CAIMilitaryPlan::GetProvinceID() const
{
    return m_pTarget != nullptr ? m_pTarget->GetID() : 0;
}
