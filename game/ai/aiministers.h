// The king's ministers, its admiral and its fronts as far as the king and the agents around them call them: each is
// started by the king and lives in its tree, takes no turn of its own, holds and accepts no unit and is never ready.
// Their own work (recruitment, building, religion, espionage, diplomacy, finance, expansion, garrisons, fleets,
// transports, fronts) comes with each of them.
#pragma once

#include <cstdint>

#include "game/ai/aiagent.h"
#include "game/ai/aifront.h"
#include "game/ai/aiplan.h"

class CArmy;
class CNavy;

class CAIForeignMinister : public CAIMinister
{
public:
    using CAIMinister::CAIMinister;
};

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

// Keeps the armies no front needs in the country's own provinces; says when the country is ready for a war.
class CAIGarrisonMinister : public CAIPlan
{
public:
    using CAIPlan::CAIPlan;
    CAIPlanType GetPlanType() const override { return AI_PLAN_DEFEND; }
    bool IsMilitaryPlan() const override { return true; }
    bool IsGarrison() const override { return true; }
    // Not ready while it keeps no garrison.
    virtual bool AreWeReadyForWarWith(CCountryTag const& tag);
    // Its armies go to the king: with true those away from the capital, with false all of them.
    virtual void ReturnUnits(bool awayFromCapital);
    // Least body until the garrison's own work exists: armies for a front of up to n divisions near the province
    // join the list; none are supplied yet.
    virtual void RequestForces(int32_t n, int32_t province, CUnitList* pList);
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
