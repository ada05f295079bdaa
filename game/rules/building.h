// Buildings (buildings.txt): what a province may have built, forts and manufactories among them; each a modifier
// that the province receives, with its rules for building it.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabase.h"

class CProvince;
class CReader;
class CTradeGoods;

class CBuilding : public CModifier
{
public:
    // A fort_level at or below this makes no fort.
    static constexpr int32_t FORT_THRESHOLD_THOUSANDTHS = 20;

    CBuilding(CString const& name, int32_t index);

    void ReadMember(CReader& reader, int key) override;

    // The display name, made when the building is; the localised name + "_short".
    CString GetName() const override { return m_DisplayName; }
    virtual CString GetShortName() const;
    // The manufactory's income text when the building is one, then the modifier's own lines.
    CString GetFullDescription() const override;
    virtual bool IsValid() const { return true; }

    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordId() const { return m_nKeywordId; }

    CFixedPoint GetBaseCost() const { return m_Cost; }
    int32_t GetBaseTimeInMonths() const { return m_nTime; }
    bool IsOnlyInCapital() const { return m_bOnlyInCapital; }
    bool IsOnlyInPort() const { return m_bOnlyInPort; }
    bool Confirm() const { return m_bConfirm; }
    bool ShowOnMap() const { return m_bOnMap; }
    bool IsManufactory() const { return m_bOnMap; }
    // True when its fort_level is above 0.02.
    bool IsFort() const;

    CList<CBuilding const*> const& GetPreRequisites() const { return m_PreRequisites; }
    CList<CBuilding const*> const& GetBlockers() const { return m_Blockers; }
    CList<CTradeGoods const*> const& GetBonusGoods() const { return m_BonusGoods; }
    bool IsBonus(CTradeGoods const* pGoods) const;

    float GetAIQuality() const { return m_fAIQuality; }
    void SetAIQuality(float quality) { m_fAIQuality = quality; }
    // The worth of the building's modifier for the province (the local player's capital), kept as a float.
    void CalculateAIQuality(CProvince const& capital);

    int32_t GetTotalCountInWorld() const { return m_nWorldCount; }
    void ClearTotalCountInWorld() { m_nWorldCount = 0; }
    void IncreaseTotalCountInWorld() { ++m_nWorldCount; }

    // Turns the names read from prerequisites and not_if_x_exists into
    // buildings of the database; unknown names and the building's own are dropped.
    void PostReadConvertLists();
    // Turns the names read from manufactory into trade goods; unknown names are dropped.
    void DetermineBonusGoods();

private:
    CString m_Name;
    CString m_DisplayName;
    int32_t m_nIndex;
    int32_t m_nKeywordId;
    CFixedPoint m_Cost;
    int32_t m_nTime = 0;
    bool m_bOnlyInCapital = false;
    bool m_bOnlyInPort = false;
    float m_fAIQuality = 0.0f;
    bool m_bOnMap = false;
    int32_t m_nWorldCount = 0;
    CList<CBuilding const*> m_PreRequisites; // not owned
    CArray<CString> m_PreRequisiteNames;
    CList<CBuilding const*> m_Blockers; // not owned
    CArray<CString> m_BlockerNames;
    CArray<CString> m_BonusGoodsNames;
    CList<CTradeGoods const*> m_BonusGoods; // not owned
    bool m_bConfirm = false;
};

// "nobuilding", index 0; not valid. It fills every empty building slot.
class CNullBuilding : public CBuilding
{
public:
    static CBuilding* GetNullBuilding();
    bool IsValid() const override { return false; }

private:
    CNullBuilding();
};

// A building and its weight in a trade good's demand.
class CWeightedBuilding
{
public:
    CWeightedBuilding(CBuilding const* pBuilding, CFixedPoint weight)
        : m_pBuilding(pBuilding)
        , m_Weight(weight)
    {
    }

    CBuilding const* GetBuilding() const { return m_pBuilding; }
    CFixedPoint GetValue() const { return m_Weight; }

private:
    CBuilding const* m_pBuilding; // not owned
    CFixedPoint m_Weight;
};

class CBuildingDataBase : public CRuleDataBaseSingleton<CBuildingDataBase>
{
public:
    CBuildingDataBase();
    ~CBuildingDataBase();
    CBuildingDataBase(CBuildingDataBase const&) = delete;
    CBuildingDataBase& operator=(CBuildingDataBase const&) = delete;

    // One building per statement from index 1; their cross references are resolved after the file.
    void InitFromFile(CReader* pReader);

    // The building at the index; null outside the array.
    CBuilding* GetBuilding(int32_t index) const { return m_Buildings.Get(index); }
    // The building of that key, or null.
    CBuilding* GetBuilding(CString const& name) const { return m_Buildings.Find(name); }
    CArray<CBuilding*> const& GetBuildings() const { return m_Buildings.GetRecords(); }
    int32_t GetNumberOfBuildings() const { return m_Buildings.GetCount(); }

private:
    CRuleTable<CBuilding> m_Buildings;
};
