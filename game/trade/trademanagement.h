// Trade: the centres of trade (CCenterOfTrade) and the game state's management of them (CTradeManagement).
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/data/persistent.h"

class CProvince;
class CWriter;

// A centre of trade and the provinces that belong to it.
class CCenterOfTrade : public CPersistent
{
public:
    CCenterOfTrade() = default;
    CCenterOfTrade(CCenterOfTrade const&) = delete;
    CCenterOfTrade& operator=(CCenterOfTrade const&) = delete;

    virtual bool IsValid() const { return true; }
    CProvince* GetLocation() const { return m_pLocation; }
    void SetLocation(CProvince* pLocation) { m_pLocation = pLocation; }
    // The merchants all countries keep in the centre.
    int32_t GetTotalLevel() const { return m_nTotalLevel; }
    CFixedPoint GetTotalValue() const { return m_TotalValue; }
    void SetTotalValue(CFixedPoint value) { m_TotalValue = value; }
    void SetTotalLevel(int32_t level) { m_nTotalLevel = level; }

    // location, stagnation, value, level.
    void WriteMembers(CWriter& writer) const override;

private:
    CColor m_Colour;
    CProvince* m_pLocation = nullptr; // not owned
    CList<CProvince*> m_Provinces;    // not owned
    CFixedPoint m_Stagnation;
    int32_t m_nTotalLevel = 0;
    CFixedPoint m_TotalValue;
};

class CTradeManagement : public CPersistent
{
public:
    CTradeManagement() = default;
    CTradeManagement(CTradeManagement const&) = delete;
    CTradeManagement& operator=(CTradeManagement const&) = delete;
    ~CTradeManagement() override;

    CList<CCenterOfTrade*> const& GetCenters() const { return m_Centers; }
    // Deletes the centres and forgets the candidates and stagnated provinces.
    void Clear();
    void DailyUpdate();
    void MonthlyUpdate();
    // Reads the centre colours of cot_colors.txt.
    void ReadCoTColors();

    // One cot block per centre, then one stagnated id per stagnated province.
    void WriteMembers(CWriter& writer) const override;

private:
    CList<CColor> m_Colours;
    CList<CCenterOfTrade*> m_Centers; // owned
    CList<CProvince*> m_Stagnated;    // not owned
};
