// The king's ministers, its admiral and its fronts as far as the king and the agents around them call them: each is
// started by the king and lives in its tree, takes no turn of its own, holds and accepts no unit and is never ready.
// Their own work (fleets, transports) comes with each of them; the garrison, foreign, recruit, financial, expansion,
// builder, religion and spy ministers have their own files.
#pragma once

#include <cstdint>

#include "game/ai/aiagent.h"
#include "game/ai/aibuilder.h"
#include "game/ai/aiexpansion.h"
#include "game/ai/aifinancial.h"
#include "game/ai/aiforeign.h"
#include "game/ai/aifront.h"
#include "game/ai/aigarrison.h"
#include "game/ai/aiplan.h"
#include "game/ai/airecruit.h"
#include "game/ai/aireligion.h"
#include "game/ai/aispy.h"

class CArmy;
class CFrontProvince;
class CNavy;
class COwnerArea;

// Carries armies over sea.
class CAITransportMinister : public CAIPlan
{
public:
    using CAIPlan::CAIPlan;
    CAIPlanType GetPlanType() const override { return AI_PLAN_TRANSPORT; }
    bool IsMilitaryPlan() const override { return true; }
    bool IsTransport() const override { return true; }
    // Whether it could carry the army to the province: not without fleets.
    virtual bool CanAccept(CArmy& army, int32_t province);
    // Sets up the carrying of the requester's army to the province; false when it cannot (without fleets).
    virtual bool CarryFor(CAIAgent& requester, CArmy& army, CProvince& target);
    // Its armies, then its fleets, go to the king.
    virtual void ReturnUnits();
};

class CAIAdmiral : public CAIPeon
{
public:
    using CAIPeon::CAIPeon;
    CString GetName() const override;
    virtual CAIAdmiral* GetAdmiral() { return this; }
    virtual bool IsAdmiral() const { return true; }
    // The attack fleet that should go to the province; none while it has none.
    virtual CNavy* RequestAttackFleet(int32_t province);
    virtual void NotifyPlanFinished(CAIPlanType /*type*/, CProvince& /*target*/) {}
    virtual void NotifyPlanCanceled(CAIPlanType /*type*/, CProvince& /*target*/) {}
};
