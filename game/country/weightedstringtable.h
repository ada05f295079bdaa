// CWeightedStringTable: texts with integer weights from which a text is drawn by a number (monarch names).
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CReader;

struct CWeightedString
{
    CString m_Text;
    int32_t m_nWeight = 0;   // never negative
    bool m_bNegative = false; // the weight was written below zero
};

class CWeightedStringTable : public CPersistent
{
public:
    CWeightedStringTable();

    // One statement is one entry: the key's text, and the value read as atoi
    // reads it, its magnitude the weight and its sign the negative flag.
    void ReadMember(CReader& reader, int key) override;

    void AddEntry(CWeightedString const& entry);
    int32_t GetSize() const { return static_cast<int32_t>(m_Entries.size()); }
    int32_t GetTotalWeight() const { return m_nTotalWeight; }
    int32_t GetRestrictedWeight() const { return m_nRestrictedWeight; }
    CArray<CWeightedString> const& GetEntries() const { return m_Entries; }
    void Clear();

    // The weighted draw: over all entries, or only over those that are not
    // negative; null when the weights to draw from sum to 0.
    CWeightedString const* GetEntry(int32_t number, bool bAll) const;
    // Entry number modulo the count; null when there is none.
    CWeightedString const* GetNonWeightedEntry(int32_t number) const;

private:
    int32_t m_nTotalWeight;
    int32_t m_nRestrictedWeight;
    CArray<CWeightedString> m_Entries;
};
