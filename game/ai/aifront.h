// CFront: the armies of a computer opponent along one stretch of border that touches enemies, and CFrontProvince, one
// province of it or one enemy province next to it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/list.h"
#include "engine/data/id.h"
#include "game/ai/aiplan.h"
#include "game/country/countrytag.h"
#include "game/military/unit.h"

class CCountry;
class COwnerArea;
class CProvince;
class CSubUnit;

// One province seen from one front: either a province of the front, or an enemy province next to it (some members
// mean different things for the two; see each).
class CFrontProvince
{
public:
    CFrontProvince();
    explicit CFrontProvince(int32_t province);
    virtual ~CFrontProvince();
    CFrontProvince(CFrontProvince const&) = delete;
    CFrontProvince& operator=(CFrontProvince const&) = delete;

    // Every list emptied (linked records are only unlinked), every number 0, every flag false.
    void Reset();
    CProvince* GetProvince() const;
    // The most regiments wanted here: the supply limit for the country, a quarter more, truncated.
    int32_t GetMaximum(CCountryTag const& country) const;
    // The strength of the armies here, more when attackers come from more than two provinces (not on an island)
    // and half as much again in a one-province area cut off from friends.
    float GetDefendingPower(bool first) const;
    // What the defence is multiplied by: attackers from k > 2 provinces make it k - 1 times stronger, a one-province
    // area cut off from friends half as strong again; an island counts neither.
    static float DefenceMultiplier(int32_t origins, bool island, bool cutOff);
    float GetAttackingPower(bool first) const;

    int32_t m_nProvince = 0;
    // Own: the front's regiments here or on their way here. Enemy: the enemy regiments here.
    int32_t m_nDivisions = 0;
    // Own: regiments of the country and its allies standing here.
    int32_t m_nStandingDivisions = 0;
    float m_fOwnStrength = 0.0f;
    // Own (during an offensive): enemy-held neighbours. Enemy: the worth as a target.
    int32_t m_nTargetValue = 0;
    float m_fEnemyStrength = 0.0f;
    float m_fFortPower = 0.0f;
    float m_fNeed = 0.0f;
    bool m_bExposed = false;
    // Own: the need was doubled. Enemy: borders an exposed enemy province of a large area.
    bool m_bNeedDoubled = false;
    CUnitList m_Armies;
    CList<CFrontProvince*> m_LinkedProvinces; // not owned
    int32_t m_nDepth = 0;
    CUnitList m_Attackers;
    bool m_bEnough = false;
    bool m_bShared = false;
    bool m_bQuiet = false;
};

// The agent of one front: its provinces, its armies, their reserves and its planning.
class CFront : public CAIPlan
{
public:
    explicit CFront(CAIKing& king);
    ~CFront() override;
    CFront(CFront const&) = delete;
    CFront& operator=(CFront const&) = delete;

    // A country with this tag plans its fronts every day.
    static char const* const kolla;

    void NotifyTick() override;
    // Out of the king's list; its provinces forget it; its records go.
    void Cleanup() override;
    // Valued 1000; the first tick the next day.
    void Start() override;
    bool IsFront() const override { return true; }
    CAIPlanType GetPlanType() const override { return AI_PLAN_DEFEND; }
    bool IsMilitaryPlan() const override { return true; }
    // The army list, rid first of units that are gone or no longer name the front.
    CUnitList* GetArmyList() override;
    void PruneArmies();
    bool AssignArmy(CArmy& army) override;
    // The army leaves the army list, the reserves and every front province's armies.
    void DetachArmy(CArmy& army) override;

    CList<CFrontProvince*>& GetFrontProvinces() { return m_FrontProvinces; }
    CList<CFrontProvince*> const& GetFrontProvinces() const { return m_FrontProvinces; }
    int32_t GetNumFrontProvinces() const { return m_FrontProvinces.GetCount(); }
    // A new record for the province at the end of the list (the front owns it).
    CFrontProvince* AddFrontProvince(int32_t province);
    // The record leaves the list and is deleted; the province's front pointer is the caller's.
    void DeleteFrontProvince(CFrontProvince* pRecord);
    CList<CFrontProvince*> const& GetEnemyProvinces() const { return m_EnemyProvinces; }
    CList<CID> const& GetReserves() const { return m_Reserves; }
    CList<int32_t> const& GetReservePositions() const { return m_ReservePositions; }
    CList<CID> const& GetArmiesToAdopt() const { return m_ArmiesToAdopt; }

    bool IsBusy() const { return m_bBusy; }
    int32_t GetAge() const { return m_nAge; }
    void SetAge(int32_t age) { m_nAge = age; }
    bool FacesHuman() const { return m_bHumanEnemy; }
    bool HasPlannedOnce() const { return m_bPlannedOnce; }
    bool IsHoldingBack() const { return m_bHoldBack; }
    int32_t GetHoldBackCounter() const { return m_nHoldBackCounter; }
    void SetHoldBackCounter(int32_t value) { m_nHoldBackCounter = value; }
    int32_t GetReinforcementDelay() const { return m_nReinforcementDelay; }
    int32_t GetEnemyDivisions() const { return m_nEnemyDivisions; }
    void SetOwnerArea(COwnerArea* pArea) { m_pOwnerArea = pArea; }
    COwnerArea* GetStoredOwnerArea() const { return m_pOwnerArea; }
    // The area is about to be deleted: the front stops naming it, so no later area
    // allocated at the same address passes for it.
    void ForgetOwnerArea(COwnerArea const* pArea)
    {
        if (m_pOwnerArea == pArea)
        {
            m_pOwnerArea = nullptr;
        }
    }

    int32_t CalcTotalDivs() const;
    int32_t CalcTotalDivsHere() const;
    int32_t GetNrOfDivs(int32_t province) const;
    int32_t GetNrOfArmies(int32_t province) const;
    CFrontProvince* GetFrontProvince(int32_t province) const;
    // The area of the first front province that has one.
    COwnerArea* GetOwnerArea() const;
    bool EnemiesPresent(int32_t province) const;
    bool IsFrontProvince(int32_t province) const;
    void CalcTotalEnemyDivs();
    CCountryTag CalcMainEnemy() const;
    CUnit* GetLeastNeededArmy();
    // Enemy divisions per own regiment; 10000 without regiments.
    float GetCurrentForceRatio() const;
    bool IsPassiveAgainst(CCountryTag const& other) const;
    static float CalcStrengthFactor(CList<CSubUnit*> const& subUnits, bool first, bool second, bool third,
                                    int32_t province, bool fourth);
    // An empty army of the country asked for in the province, adopted at the next tick once it exists.
    CID CreateNewArmy(int32_t province, CCountry* pCountry);
    // Takes over the other front's provinces, live reserves and armies; the other is cancelled.
    void JoinFront(CFront* pOther);
    // The front provinces' names joined by "-", cut at MAX_FRONT_NAME characters.
    std::string GetFrontName() const;
    static constexpr size_t MAX_FRONT_NAME = 2047;
    void CheckForAssaults();
    // Assault odds from which a siege is stormed.
    static constexpr float ASSAULT_ODDS = 1.33f;
    static bool ShouldStorm(CFixedPoint const& assaultOdds) { return assaultOdds >= CFixedPoint(ASSAULT_ODDS); }
    // Days between two plannings: the drawn interval, every day for the country with the tag kolla.
    static int32_t PlanningInterval(CCountryTag const& country, int32_t drawn);
    // A front holds back again when more than 15 % of its provinces stand without an army.
    static bool ShouldHoldBack(int32_t emptyProvinces, int32_t frontProvinces);
    // An army attacks when its morale is at least 0.66 of the country's land morale, 0.2 against an undefended target.
    static bool IsFitToAttack(CFixedPoint const& morale, CFixedPoint const& landMorale, bool defended);
    // An enemy army marching through a target counts for its defence only when it is more than 30 days away.
    static bool CountsForDefence(int32_t estimatedTime) { return estimatedTime > 30; }
    // A target's worth: war value and friendly neighbours, 100100 for a capital, 200000 next to a second front, 1000
    // more when its need was doubled; never above the largest int32_t.
    static int32_t CalcTargetValue(int32_t warValue, int32_t neighbourValue, bool capital, bool shared, bool needDoubled);
    // The share q of the king's divisions a front wants: 4 against an unknown or human-led enemy, else 2; a quarter
    // more facing a human, half as much when another front of the area does.
    static float CalcShareWeight(bool enemyKnown, bool facesHuman, bool anotherFacesHuman);
    // Two fronts meet: whether the first (found first around the province) is absorbed, the one with fewer divisions
    // going, the first on a tie.
    static bool IsFirstAbsorbed(int32_t firstDivisions, int32_t secondDivisions) { return firstDivisions <= secondDivisions; }

    // Planning (deployment, reserves, balancing, donors) and the offensive.
    void PlanDeployment();
    void AllocateReserves();
    bool BalanceArmies(CFrontProvince* pRecord);
    void CalcFromProvinces(CFrontProvince* pRecord, CList<CFrontProvince*>& donors, CList<CFrontProvince*>& visited,
                           float totalEnemy, int32_t totalDivisions, int32_t depth);
    int32_t LaunchOffensive();
    CUnit* GetBestArmyForAttack(CFrontProvince* pSource, CFrontProvince* pTarget, CUnitList* pExcluded);
    // The ratio an attack needs: 1.25 less 0.15 per pass held back, never below 1; 0.7 for a target next to another
    // front.
    static float CalcNeededRatio(int32_t holdBackCounter, bool shared);
    // The divisions asked of the king: a quarter of the front's (halves to even), at least 2, and enough for one in
    // every front province.
    static int32_t CalcRequestSize(int32_t divisions, int32_t frontProvinces);
    // An offensive adds no army to a target once its ratio (CalcTargetRatio) reaches 3.
    static bool IsEnoughForAttack(float targetRatio) { return targetRatio >= 3.0f; }
    // Reserves are set aside only from a front of more than 5 regiments.
    static bool KeepsReserves(int32_t regiments) { return regiments > 5; }
    // The target's attack against its defence scaled by q: 0 without attack, 1000000 without defence.
    static float CalcTargetRatio(CFrontProvince const& target, float q);

    // The interval to the next tick.
    int32_t MainLoop();

    // The strength of the army in the province as the planning weighs it.
    static float ArmyStrengthIn(CUnit const& unit, int32_t province);

private:
    CCountry* OwnCountry() const;
    void AdoptNewArmies();
    void MergeBesiegers();
    void ClearEnemyProvinces();

    CList<CFrontProvince*> m_FrontProvinces; // owned
    bool m_bBusy = false;
    CUnitList m_Armies; // not owned
    CList<CID> m_Reserves;
    int32_t m_nHoldBackCounter = 0;
    int32_t m_nReinforcementDelay = 0;
    int32_t m_nEnemyDivisions = 0;
    CList<CFrontProvince*> m_EnemyProvinces; // owned
    bool m_bHoldBack = true;
    COwnerArea* m_pOwnerArea = nullptr; // not owned
    bool m_bHumanEnemy = false;
    bool m_bPlannedOnce = false;
    int32_t m_nAge = 0;
    CList<int32_t> m_ReservePositions;
    CList<CID> m_ArmiesToAdopt;
};
