// CAIKing: the root of a computer opponent's agent tree, holding the country's pool of resources, units and provinces.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/list.h"
#include "engine/data/id.h"
#include "game/ai/aiagent.h"
#include "game/ai/aiplan.h"
#include "game/country/countrytag.h"
#include "game/military/unit.h"

class CCountry;

// A country the king prepares war against, with its war value.
struct SCountryFloat
{
    CCountryTag m_Tag;
    float m_fValue = 0.0f;
};

// The ministers come with the resource requests; until then the king keeps
// the pool, the units no plan holds, the provinces as barracks and ports, and
// the agents waiting to be deleted.
class CAIKing : public CAIAgent
{
public:
    explicit CAIKing(CCountryTag const& country);
    // Provinces naming the king as holder forget it.
    ~CAIKing() override;

    // Takes over the country's units, provinces and treasury and becomes active.
    void Start() override;
    // Money reconciled with the treasury, then the tree's day.
    void Update() override;
    void NotifyTick() override;
    void Cleanup() override;
    CAIKing* GetKing() override { return this; }
    bool IsKing() const override { return true; }
    CString GetName() const override;
    // The child leaves the tree and, being the king's, waits for deletion
    // like any killed agent: only taking it out of the list would leak it.
    void NotifyAgentCanceled(CAIAgent& child) override { DestroySubAgent(child); }
    void NotifyProvinceOwnerChanged(CCountry* pOldOwner, CProvince& province) override;

    float GetMoney() const override { return m_fMoney; }
    void AddMoney(float amount) override { m_fMoney += amount; }
    void RemoveMoney(float amount) override { m_fMoney -= amount; }
    float GetManPower() const override { return m_fManPower; }
    // Never above the country's manpower.
    void AddManPower(float amount) override;
    void RemoveManPower(float amount) override { m_fManPower -= amount; }
    float GetColonists() const override { return m_fColonists; }
    void AddColonists(float amount) override { m_fColonists += amount; }
    void RemoveColonists(float amount) override { m_fColonists -= amount; }
    float GetDiplomats() const override { return m_fDiplomats; }
    void AddDiplomats(float amount) override { m_fDiplomats += amount; }
    void RemoveDiplomats(float amount) override { m_fDiplomats -= amount; }
    float GetMerchants() const override { return m_fMerchants; }
    void AddMerchants(float amount) override { m_fMerchants += amount; }
    void RemoveMerchants(float amount) override { m_fMerchants -= amount; }

    CUnitList* GetArmyList() override { return &m_Armies; }
    bool AssignArmy(CArmy& army) override;
    void DetachArmy(CArmy& army) override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    // Only a fleet with troops on board is taken; the king holds it while no admiral does.
    bool AssignFleet(CNavy& navy) override;
    void DetachFleet(CNavy& navy) override;
    CProvinceList* GetBarrackList() override { return &m_Provinces; }
    void AddBarrack(CProvince& /*province*/) override {}
    bool RemoveBarrack(CProvince& province) override;
    CProvinceList* GetPortList() override { return &m_Provinces; }
    void AddPortA(CProvince& /*province*/) override {}
    bool RemovePort(CProvince& province) override;

    // The agent is deleted at the end of the king's next turn; once only.
    void KillMe(CAIAgent* pAgent);
    CList<CAIAgent*> const& GetAgentsToDelete() const { return m_AgentsToDelete; }
    // The plan holds some of the resource; listed once.
    void AddResourceOwner(int32_t resource, CAIPlan& plan);
    CList<CAIPlan*> const& GetResourceOwners(int32_t resource) const;
    // The plan's outstanding requests are withdrawn and it owns nothing any more.
    virtual void CancelMyRequests(CAIPlan& plan);
    // A plan being deleted: no list of the king names it any more.
    void ForgetPlan(CAIPlan& plan);
    // An agent being deleted is not deleted again.
    void ForgetAgent(CAIAgent& agent);

    // Relation values below this make a stronger neighbour a threat.
    static constexpr float THREAT_RELATION = -50.0f;

    // War preparation: nothing for the empty tag; a second call for a country only changes its value.
    void PrepareWar(CCountryTag const& tag, float value);
    void CancelPrepareWar(CCountryTag const& tag);
    bool IsPreparingWar() const { return !m_WarTargets.IsEmpty(); }
    bool IsPreparingWarWith(CCountryTag const& tag) const;
    CList<SCountryFloat> const& GetWarTargets() const { return m_WarTargets; }
    // Rebuilt every turn: the countries the own country counts as enemies,
    // and the stronger hostile neighbours on its capital's continent.
    CList<CCountryTag> const& GetEnemyList() const { return m_Enemies; }
    CList<CCountryTag> const& GetThreatList() const { return m_Threats; }
    void RebuildEnemiesAndThreats();
    // At peace: exiled units go home, or are disbanded without a way home
    // (the turn's look at units ends there); without a port every idle fleet is disbanded.
    void DisbandExiled();

    // Armies the king asked to be made, taken over once they exist.
    CList<CID> const& GetNewArmies() const { return m_NewArmies; }
    void AddNewArmy(CID const& id) { m_NewArmies.Append(id); }

private:
    CCountry* GetOwnCountry() const;
    // Money the plans hold, plus the king's.
    float GetAgentsMoney() const;
    void ReconcileMoney();
    void TakeOverNewArmies();
    void UpdateUnitBuilds();
    void DeleteKilledAgents();

    float m_fMoney = 0.0f;
    float m_fColonists = 0.0f;
    float m_fManPower = 0.0f;
    float m_fDiplomats = 0.0f;
    float m_fMerchants = 0.0f;
    CUnitList m_Armies;             // not owned
    CUnitList m_Fleets;             // not owned
    CProvinceList m_Provinces;      // not owned
    CList<CAIAgent*> m_AgentsToDelete; // owned once recorded: the tree let go of them
    std::array<CList<CAIPlan*>, NO_OF_AI_RESOURCES> m_ResourceOwners;
    CList<CID> m_NewArmies;
    CList<SCountryFloat> m_WarTargets;
    CList<CCountryTag> m_Enemies;
    CList<CCountryTag> m_Threats;
};
