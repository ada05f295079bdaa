// The modifier and advisor effects: a static modifier for a number of days, and an advisor sent from court.
#pragma once

#include <cstdint>

#include "game/script/effect.h"

class CAdvisor;
class CAdvisorType;
class CStaticModifier;

// Reads a block of `name` (a static modifier) and `duration` (days).
class CAddModifierEffect : public CEffect
{
public:
    void ReadMember(CReader& reader, int key) override;

    CStaticModifier const* GetModifier() const { return m_pModifier; }
    int32_t GetDuration() const { return m_nDuration; }

protected:
    // "MODIFIER_ADDED" with the place given and the modifier's name, length and effect.
    CString GetModifierDesc(CString const& where, bool whereByKey) const;

    int32_t m_nDuration = 0;
    CStaticModifier const* m_pModifier = nullptr; // not owned
};

class CAddCountryModifierEffect : public CAddModifierEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

class CAddProvinceModifierEffect : public CAddModifierEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The first advisor of the named type, or, for a word that names no type, one
// picked with the scope's own generator.
class CRemoveAdvisorEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;

    // The advisor the effect removes from the scope's country; null for none.
    // A random pick draws once from the scope's generator.
    CAdvisor* ChooseAdvisor(CEventScope& scope) const;

private:
    CAdvisorType const* m_pType = nullptr; // not owned; the null type picks at random
};
