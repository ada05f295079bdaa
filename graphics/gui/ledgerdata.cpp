// The ledger data models: cell texts and comparisons, table sorting, and fitting a graph to its pixel area.
#include "graphics/gui/ledgerdata.h"

#include <algorithm>

// CTableLedgerItem

CTableLedgerItem::CTableLedgerItem(CString const& Text, int nFlagId, bool bTextFirst)
    : m_Text(Text), m_bTextFirst(bTextFirst), m_nFlagId(nFlagId)
{
    // An empty text leaves nothing to sort by, so the cell becomes an int cell holding the flag
    // id, and operator< then compares flag ids. A non-empty text keeps m_nValue at 0 and sorts by
    // text.
    if (Text.IsEmpty())
    {
        m_nValue = nFlagId;
        m_bIntKind = true;
    }
}

// m_bSortByText is false only for an empty text, which makes operator< compare picture names
// instead.
CTableLedgerItem::CTableLedgerItem(CString const& Text, CString const& Picture, bool bTextFirst, bool bButton)
    : m_Text(Text), m_Picture(Picture), m_bTextFirst(bTextFirst), m_bSortByText(!Text.IsEmpty()), m_bButton(bButton)
{
}

CTableLedgerItem::CTableLedgerItem(float fValue, bool bAsPercent, bool bAsMoney, CString const& Picture,
                                   bool bTextFirst)
    : m_fValue(fValue), m_Picture(Picture), m_bTextFirst(bTextFirst), m_bFloatKind(true), m_bAsPercent(bAsPercent),
      m_bAsMoney(bAsMoney)
{
    // Percent wins over money when both flags are set. The fraction is scaled by 100 and the int
    // cast truncates toward zero, so 0.257 reads "25%" and -0.019 reads "-1%".
    if (bAsPercent)
    {
        m_Text = CString(static_cast<int>(fValue * 100.0f)) + CString(PERCENT_SIGN);
    }
    else if (bAsMoney)
    {
        m_Text = CString(MONEY_SIGN) + CString(fValue, 1);
    }
    else
    {
        m_Text = CString(fValue);
    }
}

// The text is built from the same int, so the shown text and the sort value agree.
CTableLedgerItem::CTableLedgerItem(int nValue, CString const& Picture, bool bTextFirst)
    : m_Text(nValue), m_nValue(nValue), m_Picture(Picture), m_bTextFirst(bTextFirst), m_bIntKind(true)
{
}

// The text is the count of numbers, e.g. {3, 8, 1} reads "3". No kind flag is set, so the cell
// sorts by that text.
CTableLedgerItem::CTableLedgerItem(std::vector<int> const& Numbers)
    : m_Text(static_cast<int>(Numbers.size())), m_Numbers(Numbers), m_bMultiple(true)
{
}

// Only the left cell's kind flags are checked. An int cell compared with a text cell reads that
// cell's m_nValue, which stays 0 unless it was built as an int cell or as a flag cell with an
// empty text.
bool CTableLedgerItem::operator<(CTableLedgerItem const& Other) const
{
    if (m_bIntKind)
    {
        return m_nValue < Other.m_nValue;
    }
    if (m_bFloatKind)
    {
        return m_fValue < Other.m_fValue;
    }
    return m_bSortByText ? m_Text < Other.m_Text : m_Picture < Other.m_Picture;
}

// CTableLedgerData

CTableLedgerData::CTableLedgerData(std::vector<std::pair<CString, bool>> const& Columns)
{
    for (auto const& [Name, bPicture] : Columns)
    {
        // A picture column keeps its name in the second slot behind an empty header; FindColumn
        // and GetColumnHeader rely on that layout.
        m_Columns.push_back(bPicture ? Column{{CString(), Name}, true} : Column{{Name, CString()}, false});
    }
}

CTableLedgerData::CTableLedgerData(std::vector<CString> const& Columns)
{
    for (CString const& Name : Columns)
    {
        m_Columns.push_back(Column{{Name, CString()}, false});
    }
}

// Cells is taken by value so it can be keyed and then moved into the map.
void CTableLedgerData::AddDataByKey(CString const& Key, Row Cells, bool bSetKeys)
{
    if (bSetKeys)
    {
        for (CTableLedgerItem& Cell : Cells)
        {
            Cell.SetKey(Key);
        }
    }
    // insert_or_assign replaces any row already filed under the key, so each key holds at most one
    // row.
    m_Rows.insert_or_assign(Key, std::move(Cells));
}

CTableLedgerData::Row CTableLedgerData::GetDataByKey(CString const& Key) const
{
    auto const Found = m_Rows.find(Key);
    // A missing key returns an empty row instead of inserting one.
    return Found == m_Rows.end() ? Row() : Found->second;
}

int CTableLedgerData::FindColumn(CString const& ColumnName) const
{
    for (size_t i = 0; i < m_Columns.size(); ++i)
    {
        CString const& Header = m_Columns[i].first.first;
        CString const& Picture = m_Columns[i].first.second;
        // A header matches only when it is non-empty; the picture name is compared as it is.
        if ((!Header.IsEmpty() && Header == ColumnName) || Picture == ColumnName)
        {
            return static_cast<int>(i);
        }
    }
    // With no match the result is column 0, so an unknown name sorts by the first column.
    return 0;
}

void CTableLedgerData::SortByColumns(CString const& ColumnName, bool bAscending)
{
    m_SortColumn = ColumnName;
    m_bAscending = bAscending;
    size_t const nColumn = static_cast<size_t>(FindColumn(ColumnName));
    // The sorted rows are rebuilt from m_Rows, whose map order is ascending by key. stable_sort
    // keeps that order among equal cells.
    m_SortedRows.clear();
    m_SortedRows.reserve(m_Rows.size());
    for (auto const& Filed : m_Rows)
    {
        m_SortedRows.push_back(Filed.second);
    }
    // The column travels with the comparison; a missing cell is the least value.
    auto const Less = [nColumn](Row const& A, Row const& B) {
        bool const bHasA = nColumn < A.size();
        bool const bHasB = nColumn < B.size();
        if (!bHasA || !bHasB)
        {
            // When both cells are missing the rows compare equal (false). When only one is
            // missing, that row comes first. This keeps the ordering consistent for sorting.
            return !bHasA && bHasB;
        }
        return A[nColumn] < B[nColumn];
    };
    if (bAscending)
    {
        std::stable_sort(m_SortedRows.begin(), m_SortedRows.end(), Less);
    }
    else
    {
        // Swapping the arguments, instead of negating the result, keeps Less(B, A) false for equal
        // cells, so equal rows stay in key order when sorting descending too.
        std::stable_sort(m_SortedRows.begin(), m_SortedRows.end(),
                         [&Less](Row const& A, Row const& B) { return Less(B, A); });
    }
}

CString CTableLedgerData::GetColumnHeader(int nIndex) const
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_Columns.size())
    {
        return CString();
    }
    Column const& Found = m_Columns[static_cast<size_t>(nIndex)];
    return Found.first.first.IsEmpty() ? Found.first.second : Found.first.first;
}

// CGraphLedgerData

namespace
{
// The smallest multiple of 4 not below the value, and the largest not above it.
int LedgerCeilTo4(int nValue)
{
    // The double modulo keeps the remainder non-negative, because C++ % truncates toward zero. For
    // -5, -5 % 4 is -1, the remainder becomes 3 and the result is -4; 7 gives 8.
    int const nRemainder = ((nValue % 4) + 4) % 4;
    return nRemainder == 0 ? nValue : nValue + (4 - nRemainder);
}

int LedgerFloorTo4(int nValue)
{
    // With the same remainder, 7 gives 4 and -5 gives -5 - 3 = -8.
    return nValue - (((nValue % 4) + 4) % 4);
}
} // namespace

void CGraphLedgerData::AddCurve(CGraphLedgerCurve const& Curve)
{
    m_Curves.push_back(Curve);
    for (auto const& [x, y] : Curve.m_ValuePoints)
    {
        // The first point seeds all four bounds, so the zero defaults never widen the extent
        // toward the origin. If no point is ever added, the extent stays 0..0.
        if (!m_bSeeded)
        {
            m_nMaxX = m_nMinX = x;
            m_nMaxY = m_nMinY = y;
            m_bSeeded = true;
        }
        m_nMaxX = std::max(m_nMaxX, x);
        m_nMinX = std::min(m_nMinX, x);
        m_nMaxY = std::max(m_nMaxY, y);
        m_nMinY = std::min(m_nMinY, y);
    }
}

void CGraphLedgerData::AdjustData()
{
    // Y is rounded outward to multiples of 4 at both ends. X keeps its minimum as the left edge
    // and only rounds the width up. Example: Y from 3 to 13 gives bottom 0 and top 16; X from 2 to
    // 12 gives left 2 and right 2 + 12 = 14.
    m_nTop = LedgerCeilTo4(m_nMaxY);
    m_nBottom = LedgerFloorTo4(m_nMinY);
    m_nLeft = m_nMinX;
    m_nRight = m_nLeft + LedgerCeilTo4(m_nMaxX - m_nLeft);
    // A flat or single-column extent would divide by zero.
    if (m_nTop == m_nBottom)
    {
        m_nTop += 4;
    }
    if (m_nRight == m_nLeft)
    {
        m_nRight += 4;
    }
    float const fSpanX = static_cast<float>(m_nRight - m_nLeft);
    float const fSpanY = static_cast<float>(m_nTop - m_nBottom);
    float const fWidth = static_cast<float>(m_nWidth);
    float const fHeight = static_cast<float>(m_nHeight);
    for (CGraphLedgerCurve& Curve : m_Curves)
    {
        for (auto const& [x, y] : Curve.m_ValuePoints)
        {
            float const fX = static_cast<float>(x - m_nLeft) / fSpanX * fWidth;
            // Y is flipped so larger values sit higher. With bottom 0, top 16 and height 200, y =
            // 13 maps to 200 - 13 / 16 * 200 = 37.5, which is truncated to 37.
            float const fY = fHeight - static_cast<float>(y - m_nBottom) / fSpanY * fHeight;
            // Pixel points are appended, not replaced, so each call adds another full set to every
            // curve.
            Curve.m_PixelPoints.emplace_back(static_cast<int>(fX), static_cast<int>(fY));
        }
    }
}
