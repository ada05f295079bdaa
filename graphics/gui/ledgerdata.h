// The ledger data models: sortable tables of cells, line graphs fitted to a pixel area, and pie charts.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/text.h"

// One cell of a table: a text with an optional picture or flag, and the
// value it sorts by. Cells are copied by value.
class CTableLedgerItem
{
public:
    static constexpr char PERCENT_SIGN[] = "%";
    // The byte the game's fonts draw as the currency sign.
    static constexpr char MONEY_SIGN[] = "\xA4";

    // A flag cell; an empty text sorts by the flag id as an int cell.
    CTableLedgerItem(CString const& Text, int nFlagId, bool bTextFirst);
    // A text cell; an empty text sorts by the picture name.
    CTableLedgerItem(CString const& Text, CString const& Picture, bool bTextFirst, bool bButton);
    CTableLedgerItem(float fValue, bool bAsPercent, bool bAsMoney, CString const& Picture, bool bTextFirst);
    CTableLedgerItem(int nValue, CString const& Picture, bool bTextFirst);
    // A multiple cell: its text is the number of values.
    explicit CTableLedgerItem(std::vector<int> const& Numbers);
    CTableLedgerItem(CTableLedgerItem const&) = default;
    virtual ~CTableLedgerItem() = default;

    virtual int GetFlagId() const { return m_nFlagId; }
    virtual CString const& GetData() const { return m_Text; }
    virtual CString const& GetPicture() const { return m_Picture; }
    virtual bool IsButton() const { return m_bButton; }
    virtual bool IsTextFirst() { return m_bTextFirst; }
    virtual CTableLedgerItem& operator=(CTableLedgerItem const&) = default;
    // The left cell's kind decides: int value, float value, text, else picture name.
    virtual bool operator<(CTableLedgerItem const& Other) const;
    virtual bool operator>(CTableLedgerItem const& Other) const { return Other < *this; }
    virtual CString const& GetKey() const { return m_Key; }
    virtual void SetKey(CString const& Key) { m_Key = Key; }
    virtual bool IsMultiple() const { return m_bMultiple; }

    float GetFloatValue() const { return m_fValue; }
    int GetIntValue() const { return m_nValue; }
    std::vector<int> const& GetNumbers() const { return m_Numbers; }
    // How a float cell's text was made.
    bool IsPercent() const { return m_bAsPercent; }
    bool IsMoney() const { return m_bAsMoney; }

private:
    CString m_Text;
    float m_fValue = 0.0f;
    int m_nValue = 0;
    CString m_Picture;
    bool m_bTextFirst = false;
    int m_nFlagId = -1;
    CString m_Key;
    std::vector<int> m_Numbers;
    bool m_bSortByText = true;
    bool m_bIntKind = false;
    bool m_bFloatKind = false;
    bool m_bAsPercent = false;
    bool m_bAsMoney = false;
    bool m_bMultiple = false;
    bool m_bButton = false;
};

// A table: column headers, rows filed by key, and the rows of the last sort.
class CTableLedgerData
{
public:
    using Row = std::vector<CTableLedgerItem>;
    // ((header text, picture name), is picture).
    using Column = std::pair<std::pair<CString, CString>, bool>;

    // A picture column for each true pair, a text column for each false one.
    explicit CTableLedgerData(std::vector<std::pair<CString, bool>> const& Columns);
    explicit CTableLedgerData(std::vector<CString> const& Columns);
    virtual ~CTableLedgerData() = default;

    // Files the row under the key, replacing one filed there; the flag keys every cell first.
    void AddDataByKey(CString const& Key, Row Cells, bool bSetKeys);
    // A copy of the row of the key; empty without one.
    Row GetDataByKey(CString const& Key) const;
    // Rebuilds the sorted rows by the named column (the first column when no
    // header or picture matches). Rows whose cells compare equal keep the
    // ascending order of their keys, so a table always sorts the same way; a
    // row too short for the column sorts as the least value.
    void SortByColumns(CString const& ColumnName, bool bAscending);
    // The header text, else the picture name; empty for an index of no column.
    CString GetColumnHeader(int nIndex) const;
    CString const& GetScope() const { return m_Scope; }
    void SetScope(CString const& Scope) { m_Scope = Scope; }

    std::vector<Row> const& GetSortedRows() const { return m_SortedRows; }
    std::vector<Column> const& GetColumns() const { return m_Columns; }
    bool IsAscending() const { return m_bAscending; }
    CString const& GetSortColumnName() const { return m_SortColumn; }
    // The column index SortByColumns uses for the name.
    int FindColumn(CString const& ColumnName) const;

private:
    std::vector<Column> m_Columns;
    std::map<CString, Row> m_Rows;
    std::vector<Row> m_SortedRows;
    bool m_bAscending = true;
    CString m_SortColumn;
    CString m_Scope;
};

// One line of a graph: points in data units and, after AdjustData, in pixels.
class CGraphLedgerCurve
{
public:
    using Points = std::vector<std::pair<int, int>>;

    CGraphLedgerCurve(Points ValuePoints, CColor const& Colour, CString const& Name)
        : m_ValuePoints(std::move(ValuePoints)), m_Colour(Colour), m_Name(Name)
    {
    }

    Points m_ValuePoints;
    Points m_PixelPoints;
    CColor m_Colour;
    CString m_Name;
};

// A line graph: curves, axis labels, the data extent and its fit to the pixel area.
class CGraphLedgerData
{
public:
    CGraphLedgerData(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight) {}

    // Widens the extent to the curve's points (a curve without points widens nothing) and keeps a copy.
    void AddCurve(CGraphLedgerCurve const& Curve);
    void AddVerticalNames(CString const& Name) { m_VerticalNames.push_back(Name); }
    void AddHorizontalNames(CString const& Name) { m_HorizontalNames.push_back(Name); }
    // Fits the extent to steps of 4 (a zero span is widened by 4) and appends
    // every curve's pixel points, y downward.
    void AdjustData();

    std::vector<CGraphLedgerCurve> const& GetCurves() const { return m_Curves; }
    std::vector<CString> const& GetVerticalNames() const { return m_VerticalNames; }
    std::vector<CString> const& GetHorizontalNames() const { return m_HorizontalNames; }
    int GetMaxX() const { return m_nMaxX; }
    int GetMinX() const { return m_nMinX; }
    int GetMaxY() const { return m_nMaxY; }
    int GetMinY() const { return m_nMinY; }
    int GetTop() const { return m_nTop; }
    int GetBottom() const { return m_nBottom; }
    int GetRight() const { return m_nRight; }
    int GetLeft() const { return m_nLeft; }

private:
    std::vector<CGraphLedgerCurve> m_Curves;
    std::vector<CString> m_VerticalNames;
    std::vector<CString> m_HorizontalNames;
    int m_nMaxX = 0;
    int m_nMinX = 0;
    int m_nMaxY = 0;
    int m_nMinY = 0;
    int m_nWidth;
    int m_nHeight;
    int m_nTop = 0;
    int m_nBottom = 0;
    int m_nRight = 0;
    int m_nLeft = 0;
    // Whether some point has set the extent.
    bool m_bSeeded = false;
};

struct SPieSlice
{
    SPieSlice(CColor const& Colour, CString const& Name, int nValue) : m_Colour(Colour), m_Name(Name), m_nValue(nValue)
    {
    }

    CColor m_Colour;
    CString m_Name;
    int m_nValue;
};

// A pie chart's slices, which its user appends directly.
class CPieChartData
{
public:
    explicit CPieChartData(int nTotal) : m_nTotal(nTotal) {}

    std::vector<SPieSlice> m_Slices;
    int m_nTotal;
};
