// CNativeType: a kind of natives, the unit type they fight with and the provinces they live in.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CSubUnitDefinition;

class CNativeType : public CPersistent
{
public:
    CNativeType(CString const& name, int32_t index);

    virtual bool IsValid() const { return true; }

    CString const& GetName() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    // The null unit type when none is set.
    CSubUnitDefinition const* GetUnit() const { return m_pUnit; }
    void SetUnit(CSubUnitDefinition const* pUnit);
    CList<int32_t> const& GetProvinces() const { return m_Provinces; }

private:
    CString m_Name;
    int32_t m_nIndex;
    CSubUnitDefinition const* m_pUnit; // not owned
    CList<int32_t> m_Provinces;
};

// "noNativeType", index 0, not valid.
class CNullNativeType : public CNativeType
{
public:
    static CNativeType const* GetNullNativeType();
    bool IsValid() const override { return false; }

private:
    CNullNativeType();
};
