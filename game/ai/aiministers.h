// The king's ministers, its admiral and its fronts as far as the king and the agents around them call them: each is
// started by the king and lives in its tree, takes no turn of its own, holds and accepts no unit and is never ready.
// Their own work (recruitment, building, religion, espionage, finance, expansion, fleets, transports, fronts) comes
// with each of them; the garrison minister and the foreign minister have their own files.
#pragma once

#include <cstdint>

#include "game/ai/aiagent.h"
#include "game/ai/aiforeign.h"
#include "game/ai/aigarrison.h"
#include "game/ai/aifront.h"
#include "game/ai/aiplan.h"

class CArmy;
class CFrontProvince;
class CNavy;
class COwnerArea;

class CAIFinancialMinister : public CAIMinister
{
public:
    using CAIMinister::CAIMinister;
};

class CAIExpansionMinister : public CAIMinister
{
public:
    using CAIMinister::CAIMinister;
};

class CAISpyMinister : public CAIMinister
{
public:
    using CAIMinister::CAIMinister;
};

class CAIBuilder : public CAIMinister
{
public:
    using CAIMinister::CAIMinister;
};

// Rated and holding resources like a plan.
class CAIReligionMinister : public CAIPlan
{
public:
    using CAIPlan::CAIPlan;
    CAIPlanType GetPlanType() const override { return AI_PLAN_GENOCIDE; }
};

class CAIRecruitMinister : public CAIPlan
{
public:
    using CAIPlan::CAIPlan;
    CAIPlanType GetPlanType() const override { return AI_PLAN_BUILDARMY; }
};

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
