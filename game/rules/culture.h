// Cultures and culture groups (cultures.txt): each group's block lists its cultures by name.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/rules/ruledatabase.h"

class CCulture;
class CReader;

class CCultureGroup
{
public:
    CCultureGroup(CString const& tag, int32_t index);
    virtual ~CCultureGroup();
    CCultureGroup(CCultureGroup const&) = delete;
    CCultureGroup& operator=(CCultureGroup const&) = delete;

    // The display name; empty for the null group.
    CString GetName() const { return m_Name; }
    CString const& GetTag() const { return m_Tag; }
    int32_t GetIndex() const { return m_nIndex; }
    CList<CCulture*> const& GetCultures() const { return m_Cultures; }
    void AddCulture(CCulture* pCulture) { m_Cultures.Append(pCulture); }
    void RemoveCulture(CCulture* pCulture) { m_Cultures.Remove(pCulture); }

protected:
    CCultureGroup(CString const& tag, int32_t index, bool bLocalised);

private:
    CList<CCulture*> m_Cultures; // not owned
    CString m_Tag;
    CString m_Name;
    int32_t m_nIndex;
};

// "noculturegroup", index 0: the group of the null culture and the answer for an unknown group name.
class CNullCultureGroup : public CCultureGroup
{
public:
    static CCultureGroup* GetNullCultureGroup();

private:
    CNullCultureGroup();
};

class CCulture
{
public:
    CCulture(CString const& tag, CCultureGroup* pGroup);
    virtual ~CCulture();
    CCulture(CCulture const&) = delete;
    CCulture& operator=(CCulture const&) = delete;

    virtual bool IsValid() const { return true; }

    // The display name: the localised tag.
    CString GetName() const { return m_Name; }
    CString const& GetTag() const { return m_Tag; }
    CString const& GetKey() const { return m_Tag; }
    int32_t GetKeywordId() const { return m_nKeywordId; }
    CCultureGroup* GetGroup() const { return m_pGroup; }

private:
    int32_t m_nKeywordId;
    CString m_Tag;
    CString m_Name;
    CCultureGroup* m_pGroup; // not owned
};

// "noculture", in the null group; not valid.
class CNullCulture : public CCulture
{
public:
    static CCulture* GetNullCulture();
    bool IsValid() const override { return false; }
    ~CNullCulture() override;

private:
    CNullCulture();
};

class CCultureDataBase : public CRuleDataBaseSingleton<CCultureDataBase>
{
public:
    CCultureDataBase();
    ~CCultureDataBase();
    CCultureDataBase(CCultureDataBase const&) = delete;
    CCultureDataBase& operator=(CCultureDataBase const&) = delete;

    // One group per statement, its block a list of culture names.
    void InitFromFile(CReader* pReader);

    // The culture of that tag, or null ("noculture" gives the null culture).
    CCulture* GetCulture(CString const& tag) const { return m_Cultures.Find(tag); }
    // The first group of that tag; the null group when none has it.
    CCultureGroup* GetCultureGroup(CString const& tag) const;
    CArray<CCultureGroup*> const& GetGroups() const { return m_Groups; }

private:
    void Clear();
    void LogGroups() const;

    // Cultures carry no index: the table keeps no array of them.
    CRuleTable<CCulture> m_Cultures;
    CArray<CCultureGroup*> m_Groups;
    std::vector<std::unique_ptr<CCultureGroup>> m_OwnedGroups;
};
