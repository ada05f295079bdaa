// The cells and column rectangles the ledger's table pages are made of, and the player's country they describe.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/gui/ledgerdata.h"

class CCountry;
class CProvince;

namespace ledgercells
{
constexpr int ROW_HEIGHT = 30;

inline CTableLedgerItem Text(CString const& text)
{
    return CTableLedgerItem(text, CString(), true, false);
}
inline CTableLedgerItem Number(int32_t value)
{
    return CTableLedgerItem(static_cast<int>(value), CString(), true);
}
inline CTableLedgerItem Money(float amount)
{
    return CTableLedgerItem(amount, false, true, CString(), true);
}
inline CTableLedgerItem Percent(float fraction)
{
    return CTableLedgerItem(fraction, true, false, CString(), true);
}
inline CTableLedgerItem Flag(CString const& text, int32_t country)
{
    return CTableLedgerItem(text, static_cast<int>(country), true);
}
inline CTableLedgerItem Picture(CString const& picture)
{
    return CTableLedgerItem(CString(), picture, true, false);
}
// A relation mark: a blank text with the picture, or with none for an unset mark.
inline CTableLedgerItem Mark(CString const& picture)
{
    return CTableLedgerItem(CString(" "), picture, true, false);
}
inline CTableLedgerItem Keyed(CTableLedgerItem cell, CString const& key)
{
    cell.SetKey(key);
    return cell;
}

// The header and cell rectangles of columns given by their x ranges: headers on the top line, the first column's
// cells on the first row, the others' one row lower (only their x range and height count).
struct SColumns
{
    std::vector<CVector4<int>> m_Headers;
    std::vector<CVector4<int>> m_Items;
};
SColumns Columns(std::vector<std::pair<int, int>> const& ranges);

// The localised texts of the keys.
std::vector<CString> Headers(std::vector<char const*> const& keys);

// The player's country, its provinces and what the game's lists hold, each range-checked.
CCountry const* Player();
CProvince* ProvinceOf(int32_t id);
CCountry const* CountryAt(int32_t index);
// The decimal text of a number that names a province, a unit or a loan; and back: -1 for a text that names none.
CString IdText(uint32_t id);
int64_t IdOf(CString const& text);
} // namespace ledgercells
