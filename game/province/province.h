// CProvince: the changing state of one land province or sea zone.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/military/unit.h"
#include "game/province/port.h"
#include "game/rules/modifier.h"
#include "game/world/date.h"
#include "game/world/flags.h"

class CAIAgent;
class CFront;
class CBuilding;
class CCenterOfTrade;
class CCombat;
class CConstruction;
class CContinent;
class CCulture;
class COwnerArea;
class CPort;
class CProvinceTemplate;
class CRZ5MovingSmallAvatar;
class CTechnologyGroup;
struct CToolTip;
class CReligion;
class CMessage;
class CRZ5Idler;
class CStaticModifier;
class CTimedModifier;
class CSubUnitDefinition;
class CTradeGoods;
class CWriter;
class CReader;
struct SProvinceHistoryHooks;

// Provinces belong to the map for the whole run; the game state lists them
// by id. The province lists its units but does not own them.
class CProvince : public CPersistent
{
public:
    // The template may be null for a province the map has no template for.
    CProvince(int32_t id, CProvinceTemplate* pTemplate);
    CProvince(CProvince const&) = delete;
    CProvince& operator=(CProvince const&) = delete;
    ~CProvince() override;

    int32_t GetID() const { return m_nID; }
    CProvinceTemplate* GetTemplate() const { return m_pTemplate; }
    // The template's name, or "PROV" and the id without a template.
    virtual CString GetName() const;
    void SetGraphicsOwner(CRZ5Idler* pIdler) { m_pGraphicsOwner = pIdler; }
    // Queues the province for the screen's map with the bits
    // (CRZ5Idler::REDRAW_*); nothing without a graphics owner.
    void RequestRedraw(uint32_t mask) const;

    // Resets the province for a new game; the units themselves stay.
    void Clear();
    void DailyUpdate();
    void MonthlyUpdate();

    // The history subsystem's hooks (null: no history kept).
    static void SetHistoryHooks(SProvinceHistoryHooks const* pHooks);
    static SProvinceHistoryHooks const* GetHistoryHooks();
    // The dated history, null while no history subsystem is installed.
    CPersistent* GetHistory() const { return m_pHistory.get(); }
    CFlags& GetFlags() { return m_Flags; }

    // Ownership. Owner tags of rebels, natives and pirates are ignored;
    // setting either owner or controller on a province with neither sets both.
    CCountryTag const& GetOwner() const { return m_Owner; }
    CCountryTag const& GetController() const { return m_Controller; }
    void SetOwner(CCountryTag const& tag, CRZ5Date const& date = CRZ5Date(), bool record = false,
                  bool keepCountryLists = false);
    void SetController(CCountryTag const& tag, CRZ5Date const& date = CRZ5Date(), bool record = false);
    // Controller and owner both pass to the tag.
    void Conquer(CCountryTag const& tag, CRZ5Date const& date, bool record);
    // A won battle or siege: the occupier, the owner or the controller keeps or takes control, whoever is no
    // enemy of the occupier first; natives destroying a settlement take no control.
    void SetBestOccupier(CCountryTag const& occupier);
    CList<CCountryTag> const& GetCores() const { return m_Cores; }
    // Two countries exchanged their tags: owner, controller, cores and
    // discoveries that named one name the other, so that the province agrees
    // with the countries' own lists, which went with them. Nothing recorded.
    void ExchangeTags(CCountryTag const& first, CCountryTag const& second);
    bool IsCore(CCountryTag const& tag) const;
    // Both log and change nothing when the core exists (add) or not (remove).
    void AddAsCore(CCountryTag const& tag, bool record);
    void RemoveAsCore(CCountryTag const& tag, bool record);

    bool IsInEmpire() const { return m_bEmpireMember; }
    // Sets the empire flag and tells the empire.
    void AddToEmpire(bool record);
    void RemoveFromEmpire(bool record);

    // People and goods; the null objects stand for none.
    CCulture const* GetCulture() const { return m_pCulture; }
    CReligion const* GetReligion() const { return m_pReligion; }
    CTradeGoods const* GetTradeGoods() const { return m_pTradeGoods; }
    void SetCulture(CCulture const* pCulture, bool record);
    // Moves one province of the religions' counts from the old to the new.
    void SetReligion(CReligion const* pReligion, bool record);
    void SetTradeGoods(CTradeGoods const* pGoods, bool record);
    // The town's name, or the province name when none is set.
    CString GetCapitalName() const;
    void SetCapitalName(CString const& name, bool record);

    // Buildings, one slot per building type.
    bool HasBuilding(CBuilding const* pBuilding) const;
    void AddBuilding(CBuilding const* pBuilding, bool record);
    void RemoveBuilding(CBuilding const* pBuilding, bool record);
    CArray<CBuilding const*> const& GetBuildings() const { return m_Buildings; }

    CFixedPoint GetBaseTax() const { return m_BaseTax; }
    void SetBaseTax(CFixedPoint value, bool record);
    CFixedPoint GetManpower() const { return m_Manpower; }
    void SetManpower(CFixedPoint value, bool record);
    CFixedPoint GetCitySize() const { return m_CitySize; }
    // Keep city holds a city at 1000 at least; the size stays within 0 to 999999.
    void SetCitySize(CFixedPoint value, bool record, bool keepCity = false);
    // Master only, never read by synchronised code: the computer opponent's agent
    // holding the province as a barrack or port, the front holding it, and the
    // garrison deployment counters.
    CAIAgent* GetAIHolder() const { return m_pAssignedAgent; }
    void SetAIHolder(CAIAgent* pAgent) { m_pAssignedAgent = pAgent; }
    CFront* GetAIFront() const { return m_pFront; }
    void SetAIFront(CFront* pFront) { m_pFront = pFront; }
    int32_t GetAIDeploymentCounter(int32_t index) const { return index == 0 || index == 1 ? m_nDeploymentCounters[index] : 0; }
    void SetAIDeploymentCounter(int32_t index, int32_t value)
    {
        if (index == 0 || index == 1)
        {
            m_nDeploymentCounters[index] = value;
        }
    }
    // A deleted agent: the holder and front naming it are cleared.
    void ForgetAIAgent(void const* pAgent)
    {
        m_pAssignedAgent = static_cast<void const*>(m_pAssignedAgent) == pAgent ? nullptr : m_pAssignedAgent;
        m_pFront = static_cast<void const*>(m_pFront) == pAgent ? nullptr : m_pFront;
    }
    // Whether the country's troops would suffer here beyond bearing: never.
    bool IsBadAttritionProv(CCountryTag const& /*country*/) const { return false; }
    // A valid owner and a land neighbour (not over an impassable adjacency) controlled by an enemy of the controller;
    // with true only neighbours with units count.
    bool IsFrontProvince(bool withUnits) const;
    CFixedPoint GetGarrison() const { return m_Garrison; }
    // Clamped to 0 .. fort level x the garrison per fort level.
    void SetGarrison(CFixedPoint value);
    // A full garrison for the fort level.
    void InitGarrison();
    // For the controller: while the garrison fraction is not above one half.
    bool NeedWaitForGarrison(CCountryTag const& tag) const;
    CFixedPoint GetBaseRevoltRisk() const { return m_BaseRevoltRisk; }
    void SetBaseRevoltRisk(CFixedPoint value, bool record);
    bool HasSettlement() const;
    // The production size that feeds the world's produced goods.
    CFixedPoint GetProductionSize() const;
    int32_t GetWinterLevel() const { return m_nWinterLevel; }
    bool IsWinter() const { return m_nWinterLevel != 0; }
    CRZ5Date const& GetLootedDate() const { return m_LootedDate; }
    bool IsLooted() const { return m_bLooted; }
    // Marks the province looted today.
    void SetLooted(CRZ5Date const& date);
    // Looted while the looted date lies less than 180 days back.
    void UpdateLooted();

    CFixedPoint GetNativeSize() const { return m_NativeSize; }
    // At least 0.
    void SetNativeSize(CFixedPoint value, bool record);
    int32_t GetNativeFerocity() const { return m_nNativeFerocity; }
    void SetNativeFerocity(int32_t value, bool record);
    int32_t GetNativeHostileness() const { return m_nNativeHostileness; }
    void SetNativeHostileness(int32_t value, bool record);
    // The unit type of the province's natives (the null type when it has none).
    CSubUnitDefinition const* GetNativeUnit() const;

    CUnitList& GetUnits() { return m_Units; }
    void AddUnit(CUnit* pUnit);
    void RemoveUnit(CUnit* pUnit);
    std::shared_ptr<CCombat> GetCombat() const { return m_Battle.lock(); }
    std::shared_ptr<CCombat> GetSiege() const { return m_Siege.lock(); }
    // Ignored while a battle is still alive here.
    void SetCombat(std::shared_ptr<CCombat> const& pCombat);
    void ResetCombat();
    bool HasCombat() const { return !m_Battle.expired(); }
    bool HasSiege() const { return !m_Siege.expired(); }
    // Attaching and detaching a siege may move the province to the besieger's owner area.
    void SetSiege(std::shared_ptr<CCombat> const& pSiege);
    void ResetSiege();
    // The click on a battle or a siege (view state of this machine only).
    void SelectCombat(CCountryTag const& tag, bool attackerSide);
    void SelectSiege(CCountryTag const& tag, bool besieger);
    // The actions of the battle and siege messages: the local player's side,
    // the attacker's when tag one is the player's, else the defender's when
    // tag two is; nothing when neither is.
    void MessageSelectCombat(CMessage const& message);
    void MessageSelectSiege(CMessage const& message);
    // After a change of controller: the owner's player hears that another now holds the province.
    void TellOwnerOfLoss();
    // Whether enemy ships in the port's sea zone blockade the province.
    void UpdateBlockade();
    static void UpdateAllBlockade(CCountryTag const& tag);
    // A sea zone re-tests its neighbours' blockades.
    void UpdateAdjacentBlockades();
    bool HasShipsInPort() const;
    // The besieger while a siege with attackers is in progress, else the controller.
    CCountryTag GetAreaController() const;

    // The units in drawing and cycling order.
    CUnitList const& GetVisibleUnits() const { return m_VisibleUnits; }
    void ToggleInStack(CUnit* pUnit);
    void ToggleFriendlyInStack(CUnit* pUnit);
    void AddMovingAvatar(CRZ5MovingSmallAvatar* pAvatar);
    void RemoveMovingAvatar(CRZ5MovingSmallAvatar* pAvatar);
    CList<CRZ5MovingSmallAvatar*> const& GetMovingAvatars() const { return m_MovingAvatars; }
    // The land types offered for recruitment here, at most this many.
    static constexpr int32_t nMaxUnits = 4;
    bool IsUnitBuildable(CSubUnitDefinition const* pType) const;
    CList<CSubUnitDefinition const*> GetBuildableUnits() const;
    CList<CSubUnitDefinition const*> GetBuildableShips() const;

    // The port: fleets in a land province lie in it.
    void SetPortFor(int32_t seaZone);
    // A valid owner and a port.
    bool HasPort() const;
    CPort* GetPort() const { return m_pPort.get(); }
    // Target province and crossed sea zone of each sea crossing, in adjacency order.
    CList<std::pair<int32_t, int32_t>> const& GetStraits();

    // The map tooltip of this province for the local player.
    CToolTip GetTooltip(CProvince* pProvince) const;

    // Whether the country (by index) has discovered the province.
    bool IsDiscovered(CCountryTag const& tag) const;
    // A tag outside the country database is ignored. This form only sets the
    // discovered bit (loading and history replay).
    void Discover(CCountryTag const& tag);
    // The country discovers the province: earliest dates kept, optionally
    // recorded and announced; the owner's capital is revealed with it.
    void Discover(CCountryTag const& tag, CRZ5Date const& date, bool record, bool notify);
    void UnDiscover(CCountryTag const& tag);
    // What the local map shows: every province is known while the terra incognita switch is off.
    bool IsDiscoveredOnMap(CCountryTag const& tag) const;
    // Knowledge spreads over 50 years in a technology group and 100 in a religion.
    void SpreadDiscoveries(bool silent);
    // Whether some group's or religion's knowledge of the province is old enough to spread to a country today.
    bool MaySpread(CRZ5Date const& today) const;
    void UpdateTerraIncognita();
    void FOW(bool fogged);
    bool HasFOW() const;
    CRZ5Date GetDiscoverDate(CTechnologyGroup const* pGroup) const;
    void ChangeDiscoverDate(CTechnologyGroup const* pGroup, CRZ5Date const& date, bool force);
    void ChangeDiscoverDate(CReligion const* pReligion, CRZ5Date const& date, bool force);
    // The map renderer's global switches (settings of this machine).
    static void SetTerraIncognitaSwitch(bool on);
    static bool GetTerraIncognitaSwitch();
    static void SetFogOfWarSwitch(bool on);
    static bool GetFogOfWarSwitch();
    // The first discovery by a technology group or religion (by index);
    // the end of time when none or out of range.
    CRZ5Date GetDiscoveryDateByGroup(int32_t group) const;
    CRZ5Date GetDiscoveryDateByReligion(int32_t religion) const;
    void SetDiscoveryDateByGroup(int32_t group, CRZ5Date const& date);
    void SetDiscoveryDateByReligion(int32_t religion, CRZ5Date const& date);

    // Province life: the monthly winter, the province modifier and the settlement classes.
    void DetermineWinter();
    void IncreaseWinter();
    void SetWinterLevel(int32_t level) { m_nWinterLevel = level; }
    void CalculateModifier();
    CProvinceModifier const& GetModifier() const { return m_Modifier; }
    CStaticModifier const* GetCurrentWinter() const { return m_pCurrentWinter; }
    // Adds a modifier held until the end date (owned by the province) and rebuilds.
    void AddTimedModifier(CStaticModifier const* pModifier, CRZ5Date const& endDate);
    std::vector<std::shared_ptr<CTimedModifier>> const& GetTimedModifiers() const { return m_TimedModifiers; }
    void AddCitySize(CFixedPoint delta);
    void AtCityGrowth();
    bool IsColony() const;
    bool IsCity() const;
    int32_t GetColonyLevel() const;
    // Constructions under way here, in the order they began. The province owns the ones it lists and deletes
    // them when they finish and when it is cleared.
    CList<CConstruction*> const& GetConstructions() const { return m_Constructions; }
    // Moves on with every change of any province's list of constructions, of the identities a recruitment keeps
    // and of the game's set of provinces: what is derived from the lists is derived again when it has moved on.
    static uint64_t GetConstructionListsVersion() { return _nConstructionListsVersion; }
    static void NoteConstructionListsChanged() { ++_nConstructionListsVersion; }
    // Sets the construction's location here (which runs its OnCreation) and takes it over; each construction is
    // listed once.
    void AddConstruction(CConstruction* pConstruction);
    // Takes the construction out of the list and hands it back to the caller; an unlisted one changes nothing.
    void RemoveConstruction(CConstruction* pConstruction);
    // Advances every construction to the date, finishing (and deleting) those due.
    void AdvanceConstructions(CRZ5Date const& today);
    // Runs OnCreation once more for every construction (after a game was loaded).
    void RecreateConstructions();
    // Deletes every construction.
    void DeleteConstructions();
    // The country that ordered the first colony construction in the list, or "---".
    CCountryTag GetCurrentColoniser() const;
    bool HasConstruction() const { return !m_Constructions.IsEmpty(); }
    bool HasMilitaryConstruction() const;
    bool HasNonMilitaryConstruction() const;
    // Every construction under way here goes on for the tag's country.
    void AssignConstructions(CCountryTag const& tag);
    bool IsBlockaded() const { return m_bBlockaded; }
    void SetBlockaded(bool blockaded) { m_bBlockaded = blockaded; }
    CCenterOfTrade* GetCenterOfTrade() const { return m_pCenterOfTrade; }
    void SetCenterOfTrade(CCenterOfTrade* pCenter);
    // The seat of the province's centre of trade.
    bool IsCenterOfTradeSeat() const;
    // The owner area differs from the one of the owner's capital.
    bool IsOverseas() const;
    bool IsOwnersCapital() const;
    COwnerArea* GetOwnerArea() const { return m_pOwnerArea; }
    void SetOwnerArea(COwnerArea* pArea) { m_pOwnerArea = pArea; }

    // Yearly economic values, computed on demand.
    CFixedPoint GetCurrentTaxIncome() const;
    CFixedPoint GetTradeValue() const;
    CFixedPoint GetProductionIncome() const;
    CFixedPoint GetManufactoryIncome() const;
    CFixedPoint GetHarborFees() const;
    CFixedPoint GetExportDuties() const;
    CFixedPoint GetTradeImportance() const;
    CFixedPoint GetManpowerBaseFactor() const;
    CFixedPoint GetCurrentManpowerIncome() const;

    // Unrest and supply.
    CFixedPoint GetPureRevoltRisk() const;
    CFixedPoint GetRevoltRisk() const;
    int32_t GetNationalism() const;
    CFixedPoint GetSupplyLimit(CCountryTag const& country) const;
    CFixedPoint GetAppliedAttrition(CCountryTag const& country) const;
    int32_t GetMaxAttrition() const;
    CFixedPoint GetGarrisonFraction() const;
    // The province modifier's fort level, truncated.
    int32_t GetFortLevel() const;

    // Values for war and peace.
    int32_t GetWarValue() const;
    CFixedPoint GetOccupationValue(int32_t totalWarValue) const;
    CFixedPoint GetPeaceCost(CCountryTag const& country) const;
    int32_t GetStrategicValue() const;

    // The overview's explanation texts.
    CString GetCurrentTaxIncomeDescription() const;
    CString GetProductionIncomeDescription() const;
    CString GetRevoltRiskDescription() const;
    CString GetSupplyLimitDescription(CCountryTag const& country) const;
    CString GetMaxAttritionDescription() const;

    // The province block of a save game and the keys of the province history files.
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    void Record(int key, CString const& value, CRZ5Date const& date);
    void SizeTables();
    void ReadDateList(CReader& reader, CArray<CRZ5Date>& dates);
    // The steps of the monthly update and of the modifier rebuild.
    void RegrowGarrison();
    void GrowCity();
    void PayBlockaders();
    void AddModifierSources();
    void AddScaled(int32_t slot, CStaticModifier const* pModifier, CFixedPoint factor);
    void ReadDiscoverers(CReader& reader);
    bool ReadOtherKey(CReader& reader);
    // A construction block under its kind's keyword; one that cannot be read whole is refused with a log line.
    void ReadConstruction(CReader& reader, int key);

    CFlags m_Flags;
    CRZ5Idler* m_pGraphicsOwner = nullptr; // not owned
    int32_t m_nID;
    CProvinceTemplate* m_pTemplate; // not owned
    std::unique_ptr<CPersistent> m_pHistory;
    CCenterOfTrade* m_pCenterOfTrade = nullptr; // not owned
    CRZ5Date m_LootedDate;
    bool m_bLooted = false;
    COwnerArea* m_pOwnerArea = nullptr; // not owned
    CUnitList m_Units;
    CUnitList m_VisibleUnits;
    CList<CRZ5MovingSmallAvatar*> m_MovingAvatars; // not owned
    std::unique_ptr<CPort> m_pPort;
    CList<std::pair<int32_t, int32_t>> m_Straits;
    std::weak_ptr<CCombat> m_Battle;
    std::weak_ptr<CCombat> m_Siege;
    CString m_CapitalName;
    CArray<CBuilding const*> m_Buildings; // one slot per building type, not owned
    CFixedPoint m_Manpower;
    CFixedPoint m_BaseTax;
    CFixedPoint m_CitySize;
    CFixedPoint m_Garrison;
    CFixedPoint m_BaseRevoltRisk;
    bool m_bEmpireMember = false;
    CCulture const* m_pCulture = nullptr;         // not owned
    CReligion const* m_pReligion = nullptr;       // not owned
    CTradeGoods const* m_pTradeGoods = nullptr;   // not owned
    CCountryTag m_Owner;
    CCountryTag m_Controller;
    CList<CCountryTag> m_Cores;
    CContinent* m_pContinent = nullptr; // not owned
    int32_t m_nWinterLevel = 0;
    CFixedPoint m_NativeSize;
    int32_t m_nNativeFerocity = 0;
    int32_t m_nNativeHostileness = 0;
    bool m_bBlockaded = false;
    CArray<CRZ5Date> m_DiscoveryDatesByGroup;
    CArray<CRZ5Date> m_DiscoveryDatesByReligion;
    // One bit per country index, grown as countries discover the province.
    CArray<uint8_t> m_DiscoveredBy;
    bool m_bFogged = false;
    CAIAgent* m_pAssignedAgent = nullptr; // not owned
    CFixedPoint m_ReserveValue;
    CProvinceModifier m_Modifier{ this };
    // Working copies of the scaled static modifiers: tolerance, revolt risk, tax, manpower,
    // colony level or city population, native aggressiveness, nationalism.
    std::shared_ptr<CStaticModifier> m_pScaled[7];
    CStaticModifier const* m_pCurrentWinter = nullptr; // not owned
    std::vector<std::shared_ptr<CTimedModifier>> m_TimedModifiers;
    int32_t m_nDeploymentCounters[2] = { 0, 0 };
    CFront* m_pFront = nullptr; // not owned
    CList<CConstruction*> m_Constructions; // owned
    static uint64_t _nConstructionListsVersion;
};
