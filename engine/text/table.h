// CTable: the joined localisation tables cut into rows of a key and the text of one language column.
#pragma once

#include "engine/core/array.h"
#include "engine/core/text.h"

class CTable
{
public:
    // Cuts the text into rows (one per non-empty line), keeping each row's key and its field of the given column.
    CTable(CString const& text, int column);

    int GetNoOfRows() const;
    // Column 0 is the key, column 1 the text; any other cell is the empty string.
    CString const& Get(int column, int row) const;
    // The row's key and text; empty for a row that does not exist.
    CArray<CString> GetRow(int row) const;

private:
    static constexpr int NO_OF_COLUMNS = 2;

    CArray<CString> m_Columns[NO_OF_COLUMNS];
    CString const m_Empty;
};
