// CAIKing: the root of a computer opponent's agent tree, holding the country's pool of resources, units and provinces.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/list.h"
#include "engine/data/id.h"
#include "game/ai/aiagent.h"
#include "game/ai/aiplan.h"
#include "game/ai/airequest.h"
#include "game/country/countrytag.h"
#include "game/military/pathfind.h"
#include "game/military/unit.h"

class CCountry;
class CCommand;
class COwnerArea;
class CSubUnit;

// What the garrison keeps for every owner area: the divisions it wants there and its deficit (wanted minus
// present; negative when the area has divisions to spare).
class CAIAdmiral;
class CAIBuilder;
class CAIExpansionMinister;
class CAIFinancialMinister;
class CAIForeignMinister;
class CAIGarrisonMinister;
class CAIExploreSeaZonePlan;
class CAILandAttackPlan;
class CAIRecruitMinister;
class CAIReligionMinister;
class CAISpyMinister;
class CAITransportMinister;
class CFront;

class CAIGarrisonFigures
{
public:
    virtual ~CAIGarrisonFigures() = default;
    virtual int32_t GetDivisionDeficit(COwnerArea const* pArea) const = 0;
    virtual int32_t GetWantedDivisions(COwnerArea const* pArea) const = 0;
    virtual void ChangeDivisionDeficit(COwnerArea const* pArea, int32_t change) = 0;
};

// A country the king prepares war against, with its war value.
struct SCountryFloat
{
    CCountryTag m_Tag;
    float m_fValue = 0.0f;
};

// The root agent: it appoints the ministers and the admiral, keeps the pool of
// resources, the units no plan holds, the provinces as barracks and ports, the
// requests of the plans and the agents waiting to be deleted.
class CAIKing : public CAIAgent
{
public:
    explicit CAIKing(CCountryTag const& country);
    // Provinces naming the king as holder forget it; the queues delete their requests.
    ~CAIKing() override;
    CAIKing(CAIKing const&) = delete;
    CAIKing& operator=(CAIKing const&) = delete;

    CCountry* GetOwnCountry() const;

    // Appoints the transport minister and the admiral, hands out the country's units, takes over its provinces and
    // treasury, becomes active, appoints the other ministers and listens to wars, peace and provinces changing hands.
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
    // A war of the own country (also while not active): the garrison gives back its armies away from the capital.
    void NotifyWar(CCountry& first, CCountry& second) override;
    // The last war of the own country ended: the fronts are rebuilt and the armies shared again.
    void NotifyPeace(CCountry& first, CCountry& second) override;
    // A province of the own country, or taken by it, changed hands: the same, unless a front is planning.
    void NotifyProvinceControllerChanged(CCountry& country, CProvince& province) override;

    // The ministers; null before the start and once deleted.
    CAIForeignMinister* GetForeignMinister() const { return m_pForeignMinister; }
    CAIGarrisonMinister* GetGarrisonMinister() const { return m_pGarrisonMinister; }
    CAITransportMinister* GetTransportMinister() const { return m_pTransportMinister; }
    CAIFinancialMinister* GetFinancialMinister() const { return m_pFinancialMinister; }
    CAISpyMinister* GetSpyMinister() const { return m_pSpyMinister; }
    CAIExpansionMinister* GetExpansionMinister() const { return m_pExpansionMinister; }
    CAIReligionMinister* GetReligionMinister() const { return m_pReligionMinister; }
    CAIRecruitMinister* GetRecruitMinister() const { return m_pRecruitMinister; }
    CAIBuilder* GetBuilder() const { return m_pBuilder; }
    CAIAdmiral* GetAdmiral() const { return m_pAdmiral; }
    CList<CFront*> const& GetFrontList() const { return m_Fronts; }
    // A front made by the king joins the list; a front ending leaves it.
    void AddFront(CFront* pFront);
    void RemoveFront(CFront* pFront);
    // An owner area is about to be deleted: no front of the king names it any longer.
    void ForgetOwnerArea(COwnerArea const* pArea);
    // Whether any front is in the middle of its own planning.
    bool IsAnyFrontBusy() const;

    // The fronts rebuilt from the map: provinces facing an enemy join fronts, fronts facing nothing or too old are
    // dissolved, fronts growing together are joined.
    void UpdateFronts();
    // The armies shared between the fronts of each allied area the country leads and the garrison.
    void BalanceArmies();
    // Up to n divisions from the province's owner area are given to the front and sent to the province; how many.
    int32_t RequestDivisions(int32_t n, CFront* pFront, int32_t province);
    // What holding the area against its hostile neighbours still needs; negative when it has more.
    int32_t CalcAllyDivNeed(COwnerArea* pArea);
    // A front's age above which it is dissolved and rebuilt.
    static constexpr int32_t MAX_FRONT_AGE = 8640;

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
    // An army with an invasion target goes on to the transport minister when it takes it.
    // Only a fleet with troops on board is taken: the admiral gets it once the king is active; the king holds it
    // while the admiral does not.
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
    // The plan holds some of the resource; listed once, by ascending priority (equal ones in the order they came).
    void AddResourceOwner(int32_t resource, CAIPlan& plan);
    // While the king hands out, the entry is only blanked and swept out afterwards.
    void RemoveResourceOwner(int32_t resource, CAIPlan& plan);
    // The owners, blanked entries left out.
    CList<CAIPlan*> GetResourceOwners(int32_t resource) const;
    // While the king is started: the plan's outstanding requests are fulfilled and withdrawn (they leave the
    // queues at the next serving) and it owns nothing any more.
    virtual void CancelMyRequests(CAIPlan& plan);

    // Requests: one per plan and resource; a second call adds to the first.
    void RequestMoney(CAIPlan& plan, float amount) { AddValueRequest(plan, AI_RESOURCE_MONEY, amount, false); }
    void RequestManPower(CAIPlan& plan, float amount) { AddValueRequest(plan, AI_RESOURCE_MANPOWER, amount, false); }
    void RequestColonists(CAIPlan& plan, float amount) { AddValueRequest(plan, AI_RESOURCE_COLONISTS, amount, false); }
    void RequestDiplomats(CAIPlan& plan, float amount) { AddValueRequest(plan, AI_RESOURCE_DIPLOMATS, amount, false); }
    void RequestMerchants(CAIPlan& plan, float amount) { AddValueRequest(plan, AI_RESOURCE_MERCHANTS, amount, false); }
    void AddValueRequest(CAIPlan& plan, int32_t resource, float amount, bool flag);
    // A later request of the same plan adds to the strength (and capacity); target and leader type stay.
    void RequestArmy(CAIPlan& plan, float strength, CProvince& target, LeaderType leader);
    void RequestFleet(CAIPlan& plan, float strength, int32_t capacity, CProvince& target, LeaderType leader);
    void RequestBarrack(CAIPlan& plan, CProvince& province) { AddBuildRequest(plan, AI_RESOURCE_BARRACK, province, false); }
    void RequestPort(CAIPlan& plan, CProvince& province) { AddBuildRequest(plan, AI_RESOURCE_PORT, province, false); }
    void AddBuildRequest(CAIPlan& plan, int32_t resource, CProvince& province, bool flag);
    // Queued before the first request with a plan of strictly lower priority; the king owns it from now on.
    void AddRequest(int32_t resource, CAIRequest* pRequest, bool flag);
    bool HasPendingRequests(int32_t resource) const;
    CAIRequestList const& GetRequests(int32_t resource) const;
    // Serves the queue: from the pool, then (money, barracks, ports) from owners of lower priority;
    // fulfilled and cancelled requests are deleted.
    void HandleRequest(int32_t resource);

    // The garrison figures of the owner areas; without a keeper an area wants nothing and has nothing to spare.
    void SetGarrisonFigures(CAIGarrisonFigures* pFigures) { m_pGarrisonFigures = pFigures; }
    CAIGarrisonFigures* GetGarrisonFigures() const { return m_pGarrisonFigures; }
    int32_t GetAreaDivisionDeficit(COwnerArea const* pArea) const;
    int32_t GetAreaWantedDivisions(COwnerArea const* pArea) const;
    void ChangeAreaDivisionDeficit(COwnerArea const* pArea, int32_t change);
    // The last regiments of the army's AI view go to a new army in its province until it holds the given number
    // (at least one); the new army is taken over once it exists.
    void SplitOffRegiments(CArmy& army, int32_t keep);
    // Posts the creation of the own country's army (fleet) with the identity in the province.
    void CreateArmyProperly(CID const& id, CProvince* pProvince);
    void CreateFleetProperly(CID const& id, CProvince* pProvince);
    // Posts the creation of an army with a fresh identity in the province and takes it over once it exists.
    CID CreateNewArmy(int32_t province, CCountry* pCountry);
    // The regiment leaves its unit's AI view for that of the unit with the identity (once it exists); the transfer
    // is posted, or, while that unit is still to be made, kept until it exists (a transfer into no unit would be
    // refused as acting for no country).
    void AssignSubUnitProperly(CID const& id, CSubUnit* pSubUnit);
    int32_t CountWaitingTransfers() const { return static_cast<int32_t>(m_WaitingTransfers.size()); }
    // Posts the kept transfers whose unit exists now; one waiting longer than TRANSFER_WAIT_TURNS is dropped.
    void PostWaitingTransfers();
    // The working lists are rebuilt from the units every turn: a sub-unit whose transfer still waits for its unit is
    // taken out of the list of the unit it leaves, as when the transfer was ordered.
    void HoldWaitingTransfers();
    static constexpr int32_t TRANSFER_WAIT_TURNS = 30;
    // A fleet without a holder: the king keeps it, listed once.
    void KeepFleet(CUnit& fleet);

    // Candidates considered per collection of units.
    static constexpr size_t MAX_REQUEST_CANDIDATES = 100;
    // A plan being deleted: no list of the king names it any more.
    void ForgetPlan(CAIPlan& plan);
    // An agent being deleted is not deleted again, and no minister's place names it.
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

    // Armies of the king and the garrison standing where the own country does not control, neither besieging nor
    // on enemy soil, go to the nearest own province (its area adjacent to theirs counts 1000 nearer); one that
    // cannot walk is handed for sea transport to the nearest own port.
    void RetrieveArmies();
    // War targets that are gone, or that the own country fights, is allied with or guarantees, are dropped.
    void PruneWarTargets();
    // What Transport answers.
    enum ETransportResult : int32_t
    {
        TRANSPORT_TAKEN = 0,
        TRANSPORT_ALREADY_THERE = 1,
        TRANSPORT_REFUSED = 2,
        TRANSPORT_UNAVAILABLE = 3,
    };
    // The transport minister is to carry the army to the province (the army's target; the flag is its invasion flag).
    int32_t Transport(CArmy& army, int32_t province, bool invasion);
    CNavy* RequestAttackFleet(int32_t province);
    static float CalcIslandValue(CProvince const& province);
    // A fleet that can move goes to the admiral; its answer.
    bool GiveToClosestAdmiral(CNavy& navy);
    // Every fleet of the king's list is offered to the admiral.
    void HandleFleetOverflow();
    // The divisions an area needs before a war is declared: half of what the war targets stand there with (at least
    // 1); 0 for no area.
    int32_t CalcDoWDivNeed(COwnerArea const* pArea) const;
    // At war and without a front in the home area: the running overland attack goes on while it makes sense and is
    // ended otherwise; without one, a target reachable over land from the capital is chosen and the interior's armies
    // are gathered for it when they are enough.
    void ManageOverlandAttacks();
    CAILandAttackPlan* GetOverlandAttack() const { return m_pOverlandAttack; }
    // Invasions over sea: one a day is considered; the divisions a landing in the province needs; the defence an army
    // gives (its regiments' strengths); how far away provinces count (5 / distance from 5 on, else 1); how many
    // invasions at a time the transport capacity allows.
    void PlanInvasions();
    int32_t CalcInvasionAreaDivNeed(CProvince& province);
    static float CalcInvasionDefenseVal(CArmy const* pArmy, bool unused);
    static float CalcInvasionDistanceModifier(CProvince const& from, CProvince const& to);
    static int32_t GetInvasionsAllowed(int32_t capacity);
    // The modifier for a distance; the need from the local defence, the defence and the friendly help (the larger of
    // the local defence and the defence less the help, each rounded half to even: 1 below 1, 3 for 1 or 2); the
    // divisions sent for a target needing that many (at least 3 for an area of more than 3 provinces while more than
    // 2 divisions are available and the transport minister carries 3, never more than the country's capacity).
    static float DistanceModifier(float distance);
    // A landing is never made next to land the own country or an ally controls (a neighbour at war lowers the score
    // instead); rebel land is a target only when the own country owns it.
    bool IsLandingBarred(CProvince& province, float& score);
    bool IsLandingTargetOf(CCountryTag const& enemy, CProvince const& province) const;
    static int32_t DivNeedFromEstimate(float local, float defence, float friendly);
    static int32_t InvasionDivisions(int32_t need, int32_t areaProvinces, int32_t available, int32_t capacity,
                                     int32_t countryCapacity);
    // Exploration by sea: an explorer is kept, one sea zone at a time is explored with one fleet.
    void ManageExploration();
    CAIExploreSeaZonePlan* GetSeaExploration() const { return m_pSeaExploration; }
    int32_t GetLastExploredZone() const { return m_nLastExploredZone; }
    void SetLastExploredZone(int32_t zone) { m_nLastExploredZone = zone; }
    // No ally in need is ever looked for.
    static bool FindAllyInNeed() { return false; }

private:
    // A started front below the king, listed, for the area.
    CFront* MakeFront(COwnerArea* pArea);
    // The front gives its armies to the king, leaves the list and is cancelled (its provinces forget it).
    void DissolveFront(CFront* pFront);
    // Money the plans hold, plus the king's.
    float GetAgentsMoney() const;
    void ReconcileMoney();
    void TakeOverNewArmies();
    void UpdateUnitBuilds();
    void DeleteKilledAgents();
    // A stopped or missing transport minister is replaced; the old one gives back its units.
    void ReplaceTransportMinister();
    // Made, attached below the king (the tree owns it from then on) and started.
    template<class TAgent>
    TAgent* Appoint();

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
    std::array<CAIRequestList, NO_OF_AI_RESOURCES> m_Requests; // owned
    CAIGarrisonFigures* m_pGarrisonFigures = nullptr; // not owned
    struct SWaitingTransfer
    {
        CID m_Unit;
        std::unique_ptr<CCommand> m_pCommand;
        int32_t m_nTurns = 0;
    };
    std::vector<SWaitingTransfer> m_WaitingTransfers;
    // The sub-unit a waiting transfer moves; null once it is gone.
    static CSubUnit* WaitingSubUnit(SWaitingTransfer const& transfer);
    CList<CID> m_NewArmies;
    CList<SCountryFloat> m_WarTargets;
    CList<CCountryTag> m_Enemies;
    CList<CCountryTag> m_Threats;
    CList<CFront*> m_Fronts; // not owned: the tree's
    // Children of the king, owned by the tree.
    CAIForeignMinister* m_pForeignMinister = nullptr;
    CAIGarrisonMinister* m_pGarrisonMinister = nullptr;
    CAITransportMinister* m_pTransportMinister = nullptr;
    CAIFinancialMinister* m_pFinancialMinister = nullptr;
    CAISpyMinister* m_pSpyMinister = nullptr;
    CAIExpansionMinister* m_pExpansionMinister = nullptr;
    CAIReligionMinister* m_pReligionMinister = nullptr;
    CAIRecruitMinister* m_pRecruitMinister = nullptr;
    CAIBuilder* m_pBuilder = nullptr;
    CAIAdmiral* m_pAdmiral = nullptr;
    CAILandAttackPlan* m_pOverlandAttack = nullptr;
    // What the capital reaches over land, walked again when the capital moves.
    std::optional<CLandReach> m_CapitalLandReach;
    CAIExploreSeaZonePlan* m_pSeaExploration = nullptr;
    int32_t m_nLastExploredZone = 0;
    // Ends the running sea exploration.
    void EndSeaExploration();
};
