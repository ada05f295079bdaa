// Trade goods (tradegoods.txt): every province's product, with a base price and a world price that follows
// supply and demand.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/colour.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/rules/building.h"
#include "game/rules/ruledatabase.h"

class CReader;

class CTradeGoods : public CPersistent
{
public:
    CTradeGoods(CString const& name, int32_t index);
    ~CTradeGoods() override;

    // The known keys; any other key that names a building is that building's
    // weight in the demand; anything else is logged and skipped.
    void ReadMember(CReader& reader, int key) override;
    virtual bool IsValid() const { return true; }

    CString const& GetName() const { return m_LocalisedName; }
    CString const& GetDescription() const { return m_Description; }
    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordId() const { return m_nKeywordId; }

    CFixedPoint GetBasePrice() const { return m_BasePrice; }
    CFixedPoint GetMinimumDemand() const { return m_MinDemand; }
    CFixedPoint GetMaximumDemand() const { return m_MaxDemand; }
    CFixedPoint GetWarDemand() const { return m_WarDemand; }
    bool IsGoldType() const { return m_bGoldType; }
    bool IsPlantation() const { return m_bPlantation; }
    bool HasPlantationDemand() const { return m_bPlantationDemand; }
    CColor const& GetColor() const { return m_Color; }
    CArray<std::unique_ptr<CWeightedBuilding>> const& GetBuildings() const { return m_Buildings; }

    CFixedPoint GetDemand() const { return m_Demand; }
    CFixedPoint GetSupply() const { return m_Supply; }
    CFixedPoint GetTotalProduced() const { return m_TotalProduced; }
    void ClearTotalProduced() { m_TotalProduced = CFixedPoint(); }
    void AddTotalProduced(CFixedPoint amount) { m_TotalProduced += amount; }

    // base price × (2 − supply) × demand.
    CFixedPoint GetCurrentPrice() const;
    // The monthly update: supply and demand from the world's production, its buildings and its current wars.
    void MonthlyUpdate();
    void CalculateSupplyAndDemand(int32_t numberOfWars);

private:
    int32_t m_nKeywordId;
    CString m_Name;
    CString m_LocalisedName;
    CString m_Description;
    int32_t m_nIndex;
    CFixedPoint m_BasePrice;
    CFixedPoint m_MinDemand;
    CFixedPoint m_MaxDemand;
    bool m_bGoldType = false;
    bool m_bPlantation = false;
    bool m_bPlantationDemand = false;
    CArray<std::unique_ptr<CWeightedBuilding>> m_Buildings;
    CFixedPoint m_WarDemand;
    CFixedPoint m_Demand;
    CFixedPoint m_Supply;
    CFixedPoint m_TotalProduced;
    CColor m_Color;
};

// "nogoods", index 0; not valid. A province without goods holds it.
class CNullTradeGoods : public CTradeGoods
{
public:
    static CTradeGoods* GetNullTradeGoods();
    bool IsValid() const override { return false; }

private:
    CNullTradeGoods();
};

class CTradeGoodsDataBase : public CRuleDataBaseSingleton<CTradeGoodsDataBase>
{
public:
    CTradeGoodsDataBase();
    ~CTradeGoodsDataBase();
    CTradeGoodsDataBase(CTradeGoodsDataBase const&) = delete;
    CTradeGoodsDataBase& operator=(CTradeGoodsDataBase const&) = delete;

    // One goods per statement from index 1; the buildings must be loaded
    // before, and learn their bonus goods once the file is read.
    void InitFromFile(CReader* pReader);

    // The goods of that name, or null.
    CTradeGoods* GetTradeGoods(CString const& name) const { return m_Goods.Find(name); }
    // The goods at the index; null outside the array.
    CTradeGoods* GetTradeGoods(int32_t index) const { return m_Goods.Get(index); }
    CArray<CTradeGoods*> const& GetAllTradeGoods() const { return m_Goods.GetRecords(); }
    int32_t GetNumberOfTradeGoods() const { return m_Goods.GetCount(); }

private:
    CRuleTable<CTradeGoods> m_Goods;
};
