// CTable: cutting the joined localisation tables in one pass over the text.
#include "engine/text/table.h"

#include <string_view>

namespace
{
    char const TableLineEnd = '\n';
    char const TableFieldSeparator = ';';

    // The field of the line: field 0 runs up to the first separator (or the line's end); field n (n from 1)
    // counts only when a separator closes it, so a last field without one is empty.
    std::string_view GetField(std::string_view line, int column)
    {
        size_t start = 0;
        for (int field = 0; field < column; ++field)
        {
            size_t const separator = line.find(TableFieldSeparator, start);
            if (separator == std::string_view::npos)
            {
                return {};
            }
            start = separator + 1;
        }
        size_t const end = line.find(TableFieldSeparator, start);
        if (end == std::string_view::npos)
        {
            return column == 0 ? line : std::string_view();
        }
        return line.substr(start, end - start);
    }

    CString ToString(std::string_view text)
    {
        return CString(text.data(), static_cast<int>(text.size()));
    }
}

CTable::CTable(CString const& text, int column)
{
    std::string_view const all(text.GetCharPtr(), static_cast<size_t>(text.GetSize()));
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find(TableLineEnd, start);
        if (end == std::string_view::npos)
        {
            end = all.size();
        }
        std::string_view const line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty())
        {
            continue;
        }
        m_Columns[0].push_back(ToString(GetField(line, 0)));
        m_Columns[1].push_back(column > 0 ? ToString(GetField(line, column)) : CString());
    }
}

int CTable::GetNoOfRows() const
{
    return static_cast<int>(m_Columns[0].size());
}

CString const& CTable::Get(int column, int row) const
{
    if (column < 0 || column >= NO_OF_COLUMNS || row < 0)
    {
        return m_Empty;
    }
    CArray<CString> const& cells = m_Columns[column];
    if (static_cast<size_t>(row) >= cells.size())
    {
        return m_Empty;
    }
    return cells[row];
}

CArray<CString> CTable::GetRow(int row) const
{
    CArray<CString> cells;
    if (row < 0 || row >= GetNoOfRows())
    {
        return cells;
    }
    for (CArray<CString> const& column : m_Columns)
    {
        cells.push_back(column[row]);
    }
    return cells;
}
