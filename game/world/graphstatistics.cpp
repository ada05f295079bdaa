// The ledger's yearly statistics: adding points, finding series and the save form.
#include "game/world/graphstatistics.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"

namespace
{
char const EMPTY_NAME[] = "Empty";

CArray<int> const& NoValues()
{
    static CArray<int> const empty;
    return empty;
}
} // namespace

SGraphStatisticsItem::SGraphStatisticsItem()
    : m_Name(EMPTY_NAME)
{
}

SGraphStatisticsItem::SGraphStatisticsItem(CString const& name)
    : m_Name(name)
{
}

void SGraphStatisticsItem::WriteMembers(CWriter& writer) const
{
    writer.WriteUniformWithSpace(KEYWORD_LEDGER_DATA_Y, m_YValues);
    writer.WriteUniformWithSpace(KEYWORD_LEDGER_DATA_X, m_XValues);
    writer.Write(KEYWORD_NAME, m_Name);
}

void SGraphStatisticsItem::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_LEDGER_DATA_Y:
        m_YValues.clear();
        reader.Read(m_YValues);
        break;
    case KEYWORD_LEDGER_DATA_X:
        m_XValues.clear();
        reader.Read(m_XValues);
        break;
    case KEYWORD_NAME:
        reader.Read(m_Name);
        break;
    default:
        // Recorded, and the value passed over whole.
        reader.ReportMalformed();
        reader.SkipToken();
        break;
    }
}

void SGraphStatisticsItem::InitPostRead()
{
    // A save whose lists differ in length would otherwise pair values that
    // do not belong together, and a reader of the i-th point would run past
    // the shorter list.
    std::size_t const points = std::min(m_XValues.size(), m_YValues.size());
    m_XValues.resize(points);
    m_YValues.resize(points);
}

CGraphStatistics::CGraphStatistics() = default;

SGraphStatisticsItem const* CGraphStatistics::FindItem(CString const& key) const
{
    for (SGraphStatisticsItem const& item : m_Items)
    {
        if (item.m_Name == key)
        {
            return &item;
        }
    }
    return nullptr;
}

void CGraphStatistics::AddDataByKey(CString const& key, int32_t value, int32_t x)
{
    for (SGraphStatisticsItem& item : m_Items)
    {
        if (item.m_Name == key)
        {
            item.m_YValues.push_back(value);
            item.m_XValues.push_back(x);
            return;
        }
    }
    SGraphStatisticsItem item(key);
    item.m_YValues.push_back(value);
    item.m_XValues.push_back(x);
    m_Items.push_back(item);
}

CArray<int> const& CGraphStatistics::GetValueByKey(CString const& key) const
{
    if (SGraphStatisticsItem const* const pItem = FindItem(key))
    {
        return pItem->m_YValues;
    }
    return m_Items.empty() ? NoValues() : m_Items[0].m_YValues;
}

CArray<int> const& CGraphStatistics::GetDateByKey(CString const& key) const
{
    if (SGraphStatisticsItem const* const pItem = FindItem(key))
    {
        return pItem->m_XValues;
    }
    return m_Items.empty() ? NoValues() : m_Items[0].m_XValues;
}

void CGraphStatistics::Clear()
{
    m_Items.clear();
}

void CGraphStatistics::WriteMembers(CWriter& writer) const
{
    for (SGraphStatisticsItem const& item : m_Items)
    {
        writer.Write(KEYWORD_LEDGER_DATA, item);
    }
}

void CGraphStatistics::ReadMember(CReader& reader, int key)
{
    if (key != KEYWORD_LEDGER_DATA)
    {
        reader.SkipToken();
        return;
    }
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    SGraphStatisticsItem item;
    reader.Read(item);
    // A series read with errors is not completed by its own reading: its
    // lists are evened here, so that every x has its y.
    item.InitPostRead();
    m_Items.push_back(item);
}
