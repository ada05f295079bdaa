// Graphical culture types (graphicalculturetype.txt): the visual families that decide how a country's units and cities look.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "game/rules/ruledatabase.h"

class CReader;

// One family, found by its name or its index (0 the null type, then 1, 2, …
// in file order). Its name is a token of the text reader, so later files can
// name it like a keyword.
class CGraphicalCultureType
{
public:
    CGraphicalCultureType(CString const& name, int32_t index);
    virtual ~CGraphicalCultureType();
    CGraphicalCultureType(CGraphicalCultureType const&) = delete;
    CGraphicalCultureType& operator=(CGraphicalCultureType const&) = delete;

    virtual bool IsValid() const { return true; }

    // The display name: the name as a localisation key.
    CString GetName() const;
    // The name as the file gave it: what model names and saves use.
    CString const& GetKey() const { return m_Key; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetTokenId() const { return m_nTokenId; }

private:
    int32_t m_nTokenId;
    CString m_Key;
    int32_t m_nIndex;
};

// "noCultureType", index 0: not valid. One shared instance, never deleted.
class CNullGraphicalCultureType : public CGraphicalCultureType
{
public:
    static CGraphicalCultureType* GetNullGraphicalCultureType();
    bool IsValid() const override { return false; }

private:
    CNullGraphicalCultureType();
};

class CGraphicalCultureTypeDataBase : public CRuleDataBaseSingleton<CGraphicalCultureTypeDataBase>
{
public:
    CGraphicalCultureTypeDataBase();
    ~CGraphicalCultureTypeDataBase();
    CGraphicalCultureTypeDataBase(CGraphicalCultureTypeDataBase const&) = delete;
    CGraphicalCultureTypeDataBase& operator=(CGraphicalCultureTypeDataBase const&) = delete;

    // The file is a plain list of names, each a new type in file order (a
    // name given twice makes two types, the later found by name). A token
    // that cannot be a name (a brace, "=", a number, "yes", an empty string)
    // is logged and passed over. Null reads nothing: only the null type.
    void InitFromFile(CReader* pReader);

    // The type of that index; null outside 0 .. count - 1.
    CGraphicalCultureType* GetCultureType(int32_t index) const { return m_Types.Get(index); }
    // The type of that name, or null ("noCultureType" gives the null type).
    CGraphicalCultureType* GetCultureType(CString const& name) const { return m_Types.Find(name); }
    // With the null type.
    int32_t GetNumberOfTypes() const { return m_Types.GetCount(); }

private:
    CRuleTable<CGraphicalCultureType> m_Types;
};

namespace rules
{
// Reads graphicalculturetype.txt of the common folder (the game's or the
// mod's) into the database; without the file (logged) only the null type exists.
void LoadGraphicalCultureTypes();
} // namespace rules
