// The weighted string table: reading its entries and drawing from them.
#include "game/country/weightedstringtable.h"

#include <climits>
#include <cstdlib>

#include "engine/data/parser.h"

namespace
{
// Sums stay inside int32: a hostile file of huge weights must not overflow them.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    int64_t const sum = static_cast<int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

int32_t Modulo(int32_t number, int32_t modulus)
{
    // As the C operator does: the sign of the number is kept.
    return static_cast<int32_t>(static_cast<int64_t>(number) % modulus);
}
} // namespace

CWeightedStringTable::CWeightedStringTable()
    : m_nTotalWeight(0)
    , m_nRestrictedWeight(0)
{
}

void CWeightedStringTable::ReadMember(CReader& reader, int /*key*/)
{
    CWeightedString entry;
    entry.m_Text = reader.GetKey().GetString();
    int64_t const value = std::atoll(reader.GetValue().GetText());
    int64_t const magnitude = value < 0 ? -value : value;
    entry.m_nWeight = magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
    entry.m_bNegative = value < 0;
    // A block in place of the weight is passed over whole.
    reader.SkipToken();
    AddEntry(entry);
}

void CWeightedStringTable::AddEntry(CWeightedString const& entry)
{
    m_nTotalWeight = SaturatingAdd(m_nTotalWeight, entry.m_nWeight);
    if (!entry.m_bNegative)
    {
        m_nRestrictedWeight = SaturatingAdd(m_nRestrictedWeight, entry.m_nWeight);
    }
    m_Entries.push_back(entry);
}

void CWeightedStringTable::Clear()
{
    m_Entries.clear();
    m_nTotalWeight = 0;
    m_nRestrictedWeight = 0;
}

CWeightedString const* CWeightedStringTable::GetEntry(int32_t number, bool bAll) const
{
    int32_t const modulus = bAll ? m_nTotalWeight : m_nRestrictedWeight;
    if (modulus == 0)
    {
        return nullptr;
    }
    int64_t rest = Modulo(number, modulus);
    for (CWeightedString const& entry : m_Entries)
    {
        if (!bAll && entry.m_bNegative)
        {
            continue;
        }
        rest -= entry.m_nWeight;
        if (rest < 0)
        {
            return &entry;
        }
    }
    return nullptr;
}

CWeightedString const* CWeightedStringTable::GetNonWeightedEntry(int32_t number) const
{
    if (m_Entries.empty())
    {
        return nullptr;
    }
    int32_t const index = Modulo(number, GetSize());
    return &m_Entries[index < 0 ? index + GetSize() : index];
}
