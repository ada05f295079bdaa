// National ideas (ideas.txt): modifiers a country holds in its idea slots, grouped for display, some granting
// exploration or war on religious enemies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabase.h"

class CIdea;
class CReader;

class CIdeaGroup
{
public:
    explicit CIdeaGroup(CString const& name);
    virtual ~CIdeaGroup();
    CIdeaGroup(CIdeaGroup const&) = delete;
    CIdeaGroup& operator=(CIdeaGroup const&) = delete;

    // The localised key.
    CString GetName() const;
    CString const& GetKey() const { return m_Name; }
    CList<CIdea*> const& GetIdeas() const { return m_Ideas; }
    void AddIdea(CIdea* pIdea) { m_Ideas.Append(pIdea); }
    void RemoveIdea(CIdea* pIdea) { m_Ideas.Remove(pIdea); }

private:
    CString m_Name;
    CList<CIdea*> m_Ideas; // not owned
};

// "none": the group of the null idea.
class CNullIdeaGroup : public CIdeaGroup
{
public:
    static CIdeaGroup* GetNullIdeaGroup();

private:
    CNullIdeaGroup();
};

class CIdea : public CModifier
{
public:
    CIdea(CString const& name, CIdeaGroup* pGroup, int32_t index);

    void ReadMember(CReader& reader, int key) override;

    // The localised key; the localised key + "_desc".
    CString GetName() const override;
    virtual CString GetDesc() const;
    // The permissions' texts, then the modifier's own lines.
    CString GetFullDescription() const override;
    virtual bool IsValid() const { return true; }

    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordId() const { return m_nKeywordId; }
    CIdeaGroup* GetGroup() const { return m_pGroup; }
    bool MayExplore() const { return m_bMayExplore; }
    bool MayAttackReligiousEnemies() const { return m_bReligiousEnemies; }

private:
    int32_t m_nKeywordId;
    CString m_Name;
    CIdeaGroup* m_pGroup; // not owned
    int32_t m_nIndex;
    bool m_bMayExplore = false;
    bool m_bReligiousEnemies = false;
};

// "noidea", index 0, in the null group; not valid.
class CNullIdea : public CIdea
{
public:
    static CIdea* GetNullIdea();
    bool IsValid() const override { return false; }
    ~CNullIdea() override;

private:
    CNullIdea();
};

class CIdeaDataBase : public CRuleDataBaseSingleton<CIdeaDataBase>
{
public:
    CIdeaDataBase();
    ~CIdeaDataBase();
    CIdeaDataBase(CIdeaDataBase const&) = delete;
    CIdeaDataBase& operator=(CIdeaDataBase const&) = delete;

    // Groups of ideas; idea indices count on across the groups from 1.
    void InitFromFile(CReader* pReader);

    // The idea of that key, or null; groups are not found here.
    CIdea* GetIdea(CString const& name) const { return m_Ideas.Find(name); }
    CArray<CIdeaGroup*> const& GetGroups() const { return m_Groups; }
    // The ideas read from the file; tables per idea are sized by it.
    int32_t GetNumberOfIdeas() const { return m_nNumberOfIdeas; }
    // One above the highest idea index: a table indexed by the ideas' indices
    // (which start at 1) needs this many entries.
    int32_t GetIndexLimit() const { return m_nNumberOfIdeas + 1; }

private:
    void Clear();

    // The ideas are reached by name or through their groups: the table keeps no array.
    CRuleTable<CIdea> m_Ideas;
    CArray<CIdeaGroup*> m_Groups;
    std::vector<std::unique_ptr<CIdeaGroup>> m_OwnedGroups;
    int32_t m_nNumberOfIdeas = 0;
};
