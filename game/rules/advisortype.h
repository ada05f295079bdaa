// Advisor types (advisortypes.txt): the modifier values per skill point from which an advisor's modifier is made.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabase.h"

class CReader;

class CAdvisorType : public CModifier
{
public:
    CAdvisorType(CString const& name, int32_t index);

    // The localised name, made at each call.
    CString GetName() const override;
    // The localised text of the name + "_desc".
    virtual CString GetDesc() const;
    virtual bool IsValid() const { return true; }

    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordId() const { return m_nKeywordId; }

private:
    int32_t m_nKeywordId;
    CString m_Name;
    int32_t m_nIndex;
};

// "noAdvisorType", index 0, no values; not valid.
class CNullAdvisorType : public CAdvisorType
{
public:
    static CAdvisorType* GetNullAdvisorType();
    bool IsValid() const override { return false; }

private:
    CNullAdvisorType();
};

class CAdvisorTypeDataBase : public CRuleDataBaseSingleton<CAdvisorTypeDataBase>
{
public:
    CAdvisorTypeDataBase();
    ~CAdvisorTypeDataBase();
    CAdvisorTypeDataBase(CAdvisorTypeDataBase const&) = delete;
    CAdvisorTypeDataBase& operator=(CAdvisorTypeDataBase const&) = delete;

    // One type per statement, from index 1; every key of a block is a modifier kind.
    void InitFromFile(CReader* pReader);

    // The type at the index; null outside the array.
    CAdvisorType* GetAdvisorType(int32_t index) const { return m_Types.Get(index); }
    // The type of that name, or null.
    CAdvisorType* GetAdvisorType(CString const& name) const { return m_Types.Find(name); }
    // The entries of the array, the null type included.
    int32_t GetNumberOfEntries() const { return m_Types.GetCount(); }
    CArray<CAdvisorType*> const& GetAdvisorTypes() const { return m_Types.GetRecords(); }

    // The type a generated advisor gets for a random number: one of the file's
    // types, each as likely as the others. With no type besides the null one,
    // the null type (there is nothing to draw from, and nothing to divide by).
    CAdvisorType* GetRandomAdvisorType(int32_t number) const;

private:
    CRuleTable<CAdvisorType> m_Types;
};
