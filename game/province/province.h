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

class CAIAgent;
class CAIFront;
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

    CCountryTag const& GetOwner() const { return m_Owner; }
    CCountryTag const& GetController() const { return m_Controller; }
    // Owner and controller without the country lists and history of the full
    // rules; a province without a controller gets the owner as controller.
    void SetOwner(CCountryTag const& tag);
    void SetController(CCountryTag const& tag);
    CList<CCountryTag> const& GetCores() const { return m_Cores; }
    bool IsCore(CCountryTag const& tag) const;

    bool IsInEmpire() const { return m_bEmpireMember; }
    // Sets the empire flag and tells the empire.
    void AddToEmpire(bool record);
    void RemoveFromEmpire(bool record);

    CFixedPoint GetBaseTax() const { return m_BaseTax; }
    void SetBaseTax(CFixedPoint value, bool record);
    // The production size that feeds the world's produced goods.
    CFixedPoint GetProductionSize() const;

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
    void Discover(CCountryTag const& tag);
    void UnDiscover(CCountryTag const& tag);

    // The province block of a save game, as far as its state exists.
    void WriteMembers(CWriter& writer) const override;

private:
    CRZ5Idler* m_pGraphicsOwner = nullptr; // not owned
    int32_t m_nID;
    CProvinceTemplate* m_pTemplate; // not owned
    CCenterOfTrade* m_pCenterOfTrade = nullptr; // not owned
    CRZ5Date m_LootedDate;
    bool m_bLooted = false;
    COwnerArea* m_pOwnerArea = nullptr; // not owned
    CUnitList m_Units;
    CUnitList m_VisibleUnits;
    std::weak_ptr<CCombat> m_Battle;
    std::weak_ptr<CCombat> m_Siege;
    CString m_CapitalName;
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
