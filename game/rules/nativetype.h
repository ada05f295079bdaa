// Native types (natives.txt): the peoples of unowned provinces, the unit type they fight with, the look of their
// figures and the provinces they live in.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/rules/ruledatabase.h"

class CReader;
class CSubUnitDefinition;

class CNativeType : public CPersistent
{
public:
    CNativeType(CString const& name, int32_t index);

    virtual bool IsValid() const { return true; }
    void ReadMember(CReader& reader, int key) override;

    CString const& GetName() const { return m_Name; }
    CString const& GetKey() const { return m_Name; }
    CString const& GetDisplayName() const { return m_DisplayName; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordId() const { return m_nKeywordId; }
    // The null unit type when none is set.
    CSubUnitDefinition const* GetUnit() const { return m_pUnit; }
    void SetUnit(CSubUnitDefinition const* pUnit);
    // The unit type's name as read (the unit types are loaded before); empty when the file gave none.
    CString const& GetUnitName() const { return m_UnitName; }
    // The graphical culture type's name as read; empty when the file gave none,
    // which the figures take as the default look.
    CString const& GetGraphicsType() const { return m_GraphicsName; }
    CList<int32_t> const& GetProvinces() const { return m_Provinces; }

private:
    int32_t m_nKeywordId;
    CString m_Name;
    CString m_DisplayName;
    int32_t m_nIndex;
    CString m_GraphicsName;
    CString m_UnitName;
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

class CNativeTypeDataBase : public CRuleDataBaseSingleton<CNativeTypeDataBase>
{
public:
    CNativeTypeDataBase();
    ~CNativeTypeDataBase();
    CNativeTypeDataBase(CNativeTypeDataBase const&) = delete;
    CNativeTypeDataBase& operator=(CNativeTypeDataBase const&) = delete;

    // One type per statement; every listed province of the map gets its type
    // (a province listed twice gets the later one); ids off the map are logged and skipped.
    void InitFromFile(CReader* pReader);

    // The type at the index; null outside the array.
    CNativeType const* GetNativeType(int32_t index) const { return m_Types.Get(index); }
    // The type of that name, or null.
    CNativeType const* GetNativeType(CString const& name) const { return m_Types.Find(name); }
    CArray<CNativeType*> const& GetNativeTypes() const { return m_Types.GetRecords(); }

private:
    void AssignProvinces() const;

    CRuleTable<CNativeType> m_Types;
};
