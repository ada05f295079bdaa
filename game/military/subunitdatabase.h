// CSubUnitDataBase: every unit type the technology file enabled, by name and in the order they were made.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/hashtable.h"
#include "engine/core/text.h"

class CSubUnitDefinition;

class CSubUnitDataBase
{
public:
    static constexpr uint32_t NO_OF_BUCKETS = 511;

    CSubUnitDataBase();
    ~CSubUnitDataBase();
    CSubUnitDataBase(CSubUnitDataBase const&) = delete;
    CSubUnitDataBase& operator=(CSubUnitDataBase const&) = delete;

    static CSubUnitDataBase* AccessInstance();
    static void UninitialiseInstance();

    // Takes the definition over. No duplicate check: of two of the same name, lookups find the later.
    CSubUnitDefinition* AddSubUnit(std::unique_ptr<CSubUnitDefinition> pDefinition);
    // The definition of the key, or null.
    CSubUnitDefinition const* GetSubUnit(CString const& name) const;
    CArray<CSubUnitDefinition*> const& GetSubUnits() const { return m_SubUnits; }
    int32_t GetCount() const { return static_cast<int32_t>(m_SubUnits.size()); }
    // The next index a definition is made with: 1 for the first of a run.
    int32_t TakeNextIndex() { return ++m_nLastIndex; }

private:
    struct SKeyTraits
    {
        static CString const& GetKey(CSubUnitDefinition const& definition);
        static uint32_t GetHashValue(CString const& key) { return static_cast<uint32_t>(key.GetHashValue()); }
        static bool IsEqual(CString const& a, CString const& b) { return a == b; }
    };

    CHashTable<CString, CSubUnitDefinition, SKeyTraits> m_Names;
    CArray<CSubUnitDefinition*> m_SubUnits;
    std::vector<std::unique_ptr<CSubUnitDefinition>> m_Owned;
    int32_t m_nLastIndex = 0;

    static std::unique_ptr<CSubUnitDataBase> _pInstance;
};
