// CProvince: the changing state of one land province or sea zone.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/military/unit.h"
#include "game/world/date.h"
#include "game/world/flags.h"

class CAIAgent;
class CAIFront;
class CBuilding;
class CCenterOfTrade;
class CCombat;
class CContinent;
class CCulture;
class COwnerArea;
class CProvinceTemplate;
class CReligion;
class CRZ5Idler;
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
    CList<CCountryTag> const& GetCores() const { return m_Cores; }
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
    void SetCitySize(CFixedPoint value, bool record);
    CFixedPoint GetGarrison() const { return m_Garrison; }
    void SetGarrison(CFixedPoint value) { m_Garrison = value; }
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
    void SetCombat(std::shared_ptr<CCombat> const& pCombat) { m_Battle = pCombat; }
    void SetSiege(std::shared_ptr<CCombat> const& pSiege) { m_Siege = pSiege; }

    // Whether the country (by index) has discovered the province.
    bool IsDiscovered(CCountryTag const& tag) const;
    // A tag outside the country database is ignored.
    void Discover(CCountryTag const& tag);
    void UnDiscover(CCountryTag const& tag);
    // The first discovery by a technology group or religion (by index);
    // the end of time when none or out of range.
    CRZ5Date GetDiscoveryDateByGroup(int32_t group) const;
    CRZ5Date GetDiscoveryDateByReligion(int32_t religion) const;
    void SetDiscoveryDateByGroup(int32_t group, CRZ5Date const& date);
    void SetDiscoveryDateByReligion(int32_t religion, CRZ5Date const& date);

    // The province block of a save game and the keys of the province history files.
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    void Record(int key, CString const& value, CRZ5Date const& date);
    void SizeTables();
    void ReadDateList(CReader& reader, CArray<CRZ5Date>& dates);
    void ReadDiscoverers(CReader& reader);
    bool ReadOtherKey(CReader& reader);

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
    int32_t m_nDeploymentCounters[2] = { 0, 0 };
    CAIFront* m_pFront = nullptr; // not owned
};
