// The effects between the scope's country and a second one, and those of the empire: casus belli, relations, war, release, inheritance, secession, membership and electors.
#pragma once

#include "game/country/countrytag.h"
#include "game/script/effect.h"

// Effects that name a second country: a tag, `this` (the country the block
// started in, or the owner of its province) or `emperor`.
class CDiplomaticEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    // The parent scope's target country for `this`, the emperor for `emperor`, else the stored tag.
    CCountryTag GetTarget(CEventScope const& scope) const;

protected:
    CCountryTag m_Target;
    bool m_bEmperor = false;
};

// The scope's country gains a casus belli against the target.
class CCasusBelliEffect : public CDiplomaticEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The target gains a casus belli against the scope's country.
class CReversedCasusBelliEffect : public CDiplomaticEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The scope's country takes everything of the target.
class CInheritEffect : public CDiplomaticEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// The scope's province passes to the target.
class CSecedeProvinceEffect : public CDiplomaticEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// A block of `who` and `value`: the target's relation towards the scope's
// country moves by the value, and both sides end with the target's new value.
class CRelationEffect : public CEffect
{
public:
    void ReadMember(CReader& reader, int key) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    CCountryTag GetTarget(CEventScope const& scope) const;
    CFixedPoint GetValue() const { return m_Value; }

private:
    CCountryTag m_Who;
    CFixedPoint m_Value;
};

// The scope's country declares war on the target (a tag or `this`) at once,
// without a diplomat and without the stability hit. A declaration the
// diplomatic road would refuse (on itself, an ally, or a country it is at war
// with already) is logged and refused.
class CWarEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
    // The parent scope's target country for `this`, else the stored tag.
    CCountryTag GetTarget(CEventScope const& scope) const;

private:
    CCountryTag m_Target;
};

// The target becomes independent in those of its cores that the scope's
// country owns; nothing happens when it owns none of them.
class CReleaseEffect : public CDiplomaticEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// yes: the scope's province joins the empire; otherwise it leaves it.
class CHREEffect : public CBoolEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// yes: the scope's country becomes an elector; otherwise it stops being one.
class CElectorEffect : public CBoolEffect
{
public:
    CString GetDesc(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};
