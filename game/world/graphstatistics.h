// CGraphStatistics: the yearly series per country behind the ledger's graphs (income, size, inflation).
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CReader;
class CWriter;

// One series: its key (a country's tag) and its points, the i-th x and y
// values forming one point; the two lists always have the same length.
struct SGraphStatisticsItem : public CPersistent
{
    SGraphStatisticsItem();
    explicit SGraphStatisticsItem(CString const& name);
    SGraphStatisticsItem(SGraphStatisticsItem const& other) = default;
    SGraphStatisticsItem& operator=(SGraphStatisticsItem const& other) = default;

    // "ledger_data_y" and "ledger_data_x" (each left out when empty), then "name".
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;
    // Points whose x or y value is missing after a read are dropped from the longer list.
    void InitPostRead() override;

    CString m_Name;
    CArray<int> m_YValues;
    CArray<int> m_XValues;
};

class CGraphStatistics : public CPersistent
{
public:
    CGraphStatistics();

    // Appends the point (x, value) to the series of the key, making the
    // series at the end of the list when there is none.
    void AddDataByKey(CString const& key, int32_t value, int32_t x);
    // The y or x values of the series of the key (exact comparison); the first
    // series' values when no series has the key, and an empty list when there
    // is no series at all.
    CArray<int> const& GetValueByKey(CString const& key) const;
    CArray<int> const& GetDateByKey(CString const& key) const;
    bool HasData() const { return !m_Items.empty(); }
    void Clear();
    CArray<SGraphStatisticsItem> const& GetItems() const { return m_Items; }

    // One "ledger_data" block per series, in series order.
    void WriteMembers(CWriter& writer) const override;
    // "ledger_data" blocks; other keys are passed over.
    void ReadMember(CReader& reader, int key) override;

private:
    SGraphStatisticsItem const* FindItem(CString const& key) const;

    CArray<SGraphStatisticsItem> m_Items;
};
