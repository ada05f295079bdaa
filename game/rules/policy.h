// Domestic policies (policies.txt): the slider definitions and a country's slider, whose position turns the
// definition's three modifiers into one.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabase.h"

class CReader;

class CPolicyDefinition : public CPersistent
{
public:
    CPolicyDefinition(CString const& name, int32_t index);

    // left_specific and right_specific blocks; every other key is a step entry.
    void ReadMember(CReader& reader, int key) override;

    // The localised key, and the localised key + "_left" and + "_right".
    virtual CString GetName() const;
    virtual CString GetLeftName() const;
    virtual CString GetRightName() const;
    virtual bool IsValid() const { return true; }

    CString const& GetKey() const { return m_Name; }
    int32_t GetIndex() const { return m_nIndex; }
    int32_t GetKeywordId() const { return m_nKeywordId; }
    CModifier const& GetLeftModifier() const { return m_Left; }
    CModifier const& GetStepModifier() const { return m_Step; }
    CModifier const& GetRightModifier() const { return m_Right; }
    // The three modifiers empty, over the current kind list.
    void ResetModifiers();

private:
    int32_t m_nKeywordId;
    int32_t m_nIndex;
    CString m_Name;
    CModifier m_Left;
    CModifier m_Step;
    CModifier m_Right;
};

// "nopolicy", index 0: the limiting policy of a government that limits none.
// It is in no database: looking "nopolicy" up finds nothing.
class CNullPolicy : public CPolicyDefinition
{
public:
    static CPolicyDefinition* GetNullPolicy();
    bool IsValid() const override { return false; }

private:
    CNullPolicy();
};

// A country's slider on one policy: its entries are the effect of its position.
class CPolicy : public CModifier
{
public:
    static constexpr int32_t MIN_POSITION = -5;
    static constexpr int32_t MAX_POSITION = 5;

    CPolicy(CPolicyDefinition const* pDefinition, int32_t position);

    // Clamps the position to -5..5 and sets the entries: the step modifier
    // times the position, plus the left modifier once per step to the left or
    // the right modifier once per step to the right.
    void SetPosition(int32_t position);
    int32_t GetPosition() const { return m_nPosition; }
    CPolicyDefinition const* GetPolicyDefinition() const { return m_pDefinition; }
    CString GetName() const override;

private:
    CPolicyDefinition const* m_pDefinition; // not owned
    int32_t m_nPosition = 0;
};

class CPolicyDataBase : public CRuleDataBaseSingleton<CPolicyDataBase>
{
public:
    CPolicyDataBase();
    ~CPolicyDataBase();
    CPolicyDataBase(CPolicyDataBase const&) = delete;
    CPolicyDataBase& operator=(CPolicyDataBase const&) = delete;

    // One definition per statement; the first one of the file has index 0.
    void InitFromFile(CReader* pReader);

    // The definition at the index; null outside the array.
    CPolicyDefinition* GetPolicy(int32_t index) const { return m_Policies.Get(index); }
    // The definition of that key, or null.
    CPolicyDefinition* GetPolicy(CString const& name) const { return m_Policies.Find(name); }
    CArray<CPolicyDefinition*> const& GetPolicies() const { return m_Policies.GetRecords(); }
    int32_t GetNumberOfPolicies() const { return m_Policies.GetCount(); }

private:
    CRuleTable<CPolicyDefinition> m_Policies;
};
