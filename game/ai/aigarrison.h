// CAIGarrisonMinister: keeps the armies no front needs in the country's own provinces, rates the provinces, spreads
// the armies over the owner areas, merges and storms, supplies the fronts and says when the country is ready for war.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/data/id.h"
#include "game/ai/aiking.h"
#include "game/ai/aiplan.h"
#include "game/country/countrytag.h"
#include "game/military/unit.h"

class CCountry;
class COwnerArea;
class CProvince;

// One foreign country next to ours, as the last deployment found it.
struct CNeighborInfo
{
    CCountryTag m_Tag;
    float m_fThreat = 0.0f;
    int32_t m_nBorderCount = 0; // bordering province pairs
    int32_t m_nUseCount = 0;    // uses by the province rating since the record was made
};

// What the garrison keeps in the provinces and owner areas (master only, out of saves and digests).
namespace garrisonfigures
{
// The last rating of the province.
CFixedPoint GetPriority(CProvince const& province);
void SetPriority(CProvince& province, float priority);
// The regiments of the minister's units standing there, during a deployment.
int32_t GetCount(CProvince const& province);
void SetCount(CProvince& province, int32_t count);
// Per owner area: wanted minus present, the wanted and the present divisions.
int32_t GetDeficit(COwnerArea const& area);
int32_t GetWanted(COwnerArea const& area);
int32_t GetPresent(COwnerArea const& area);
void Set(COwnerArea& area, int32_t deficit, int32_t wanted, int32_t present);
void ChangeDeficit(COwnerArea& area, int32_t change);
} // namespace garrisonfigures

class CAIGarrisonMinister : public CAIPlan, public CAIGarrisonFigures
{
public:
    explicit CAIGarrisonMinister(CAIKing& king);
    // The king no longer reads its figures.
    ~CAIGarrisonMinister() override;
    CAIGarrisonMinister(CAIGarrisonMinister const&) = delete;
    CAIGarrisonMinister& operator=(CAIGarrisonMinister const&) = delete;

    // Odd turns deploy and storm, even ones merge; the next turn comes in 1 to 5 days.
    void NotifyTick() override;
    // Value 100, day counter 0, the first turn tomorrow; the king reads the area figures from here.
    void Start() override;
    bool IsGarrison() const override { return true; }
    void NotifyAgentFinished(CAIAgent& /*child*/) override {}
    void NotifyAgentCanceled(CAIAgent& /*child*/) override {}
    CUnitList* GetArmyList() override { return &m_Armies; }
    // A marching army (not retreating) is stopped first.
    bool AssignArmy(CArmy& army) override;
    void DetachArmy(CArmy& army) override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool AssignFleet(CNavy& navy) override;
    void DetachFleet(CNavy& navy) override;
    CAIPlanType GetPlanType() const override { return AI_PLAN_DEFEND; }
    bool IsMilitaryPlan() const override { return true; }

    // The area figures the king's unit requests read.
    int32_t GetDivisionDeficit(COwnerArea const* pArea) const override;
    int32_t GetWantedDivisions(COwnerArea const* pArea) const override;
    void ChangeDivisionDeficit(COwnerArea const* pArea, int32_t change) override;

    // The province's garrison priority, also stored in it (not for a province reached only over type-3 borders).
    float CalcProvincePrio(CProvince* pProvince);
    void FindNeighborProvs();
    CList<CNeighborInfo> const& GetNeighborList() const { return m_Neighbors; }
    CList<CNeighborInfo>& AccessNeighborList() { return m_Neighbors; }
    float GetThreatLevel(CCountry const* pCountry) const;
    virtual bool AreWeReadyForWarWith(CCountryTag const& tag);
    // With true the armies away from the capital go to the king; with false all are offered to it.
    virtual void ReturnUnits(bool awayFromCapital);
    // Armies for a front towards the province, into the list; the last one is split down to what is still asked.
    void RequestForces(int32_t divisions, int32_t province, CUnitList* pList);
    CUnit* GetClosestArmy(int32_t province, CUnitList* pExclusion);
    CUnit* GetLeastNeededArmy(COwnerArea* pArea, CUnitList& exclusion);
    void FindProvinceArmies(CUnitList& out, CUnitList* pFrom, int32_t province, bool withMoving, bool ownOnly);
    CID CreateNewArmy(int32_t province, CCountry* pCountry);
    // Spreads the armies over the owner areas by their priorities and sends the spare ones where they are short.
    void DeployArmies();

    // How many of an area's rated provinces keep their rank: one per 7 provinces, plus one.
    static int32_t PriorityProvincesKept(int32_t provinces);
    // What a needy area asks of the spare armies: its deficit, but the home area alone counts short by 10 at least.
    static int32_t SendingNeed(int32_t deficit, bool homeOnly, bool home);

    int32_t GetDayCounter() const { return m_nDayCounter; }
    CList<CID> const& GetArmiesToAdopt() const { return m_ArmiesToAdopt; }
    bool IsBusy() const { return m_bBusy; }

private:
    CCountry* OwnCountry() const;
    void AdoptNewArmies();
    void StormFortresses();
    void MergeArmies();
    // Whether some front of the king has the province's owner area and holds the province.
    bool IsInFront(CProvince const& province) const;

    bool m_bBusy = false;
    int32_t m_nDayCounter = 0;
    CUnitList m_Armies;  // not owned
    CUnitList m_Fleets;  // not owned
    CList<CNeighborInfo> m_Neighbors;
    CList<CID> m_ArmiesToAdopt;
};
