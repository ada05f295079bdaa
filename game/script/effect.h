// CEffect, the effect language's base: a list of child effects read from a block, executed in a scope and described in localised text; the scope switch and the three value bases.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/data/token.h"
#include "game/script/eventscope.h"

class CCountry;
class CProvince;
class CReader;
class CText;

// An effect is the list of its children, in the order they were read; it owns
// them. Reading a block appends one child per statement (ReadMember); leaf
// effects take their value through Assign and override Execute and GetDesc.
class CEffect : public CPersistent, public CList<CEffect*>
{
public:
    CEffect() = default;
    CEffect(CEffect const&) = delete;
    CEffect& operator=(CEffect const&) = delete;
    ~CEffect() override;

    // One statement: an effect keyword, a policy name, a technology table
    // name, or any other key with a block (a scope switch); anything else is
    // logged as an unknown effect and passed over.
    void ReadMember(CReader& reader, int key) override;

    // The value token of the statement that made the effect.
    virtual void Assign(CToken const& value);
    // The effect's own line followed by every child's complete description.
    virtual CString GetCompleteDesc(CEventScope& scope) const;
    // The effect's own line; empty here.
    virtual CString GetDesc(CEventScope& scope) const;
    // Executes the children in order, each in the same scope.
    virtual void Execute(CEventScope& scope) const;

    bool IsThis() const { return m_bThis; }

protected:
    // The children's descriptions joined, without the effect's own line.
    CString GetChildrenDesc(CEventScope& scope) const;
    void ExecuteChildren(CEventScope& scope) const;

    bool m_bThis = false;
};

// A key with a block that is no effect keyword: the block runs in the scope
// that the key names (a tag, a province number or a target keyword). A key
// that names no target never runs its block.
class CContextEffect : public CEffect
{
public:
    explicit CContextEffect(CToken const& key);

    void Execute(CEventScope& scope) const override;
    // "(" country name "): " when the target scope is valid and has a country.
    CString GetDesc(CEventScope& scope) const override;
    // The header followed by the children described in the target scope; empty
    // when the children say nothing.
    CString GetCompleteDesc(CEventScope& scope) const override;

    CEventTarget const& GetTarget() const { return m_Target; }

private:
    static CString Header(CEventScope const& target);

    CEventTarget m_Target;
};

// A decimal value: up to three decimals, 0 when the token is no number.
class CValueEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CFixedPoint GetValue() const { return m_Value; }

    // The key with "VALUE" (unsigned, two decimals), "DIRECTION" and "WHERE".
    CString GetActualDesc(CEventScope& scope, CString const& key) const;

protected:
    CFixedPoint m_Value;
};

// A whole number, read as atoi reads it.
class CIntEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    CFixedPoint GetValue() const { return m_Value; }
    // The whole number as written, also where it lies beyond the range of a fixed-point value.
    int32_t GetInt() const { return m_nValue; }

    // The key with "VALUE" (signed), "DIRECTION" and "WHERE".
    CString GetActualDesc(CEventScope& scope, CString const& key) const;

protected:
    CFixedPoint m_Value;
    int32_t m_nValue = 0;
};

// yes, or anything else for no.
class CBoolEffect : public CEffect
{
public:
    void Assign(CToken const& value) override;
    bool GetYes() const { return m_bYes; }

    // The key with "DIRECTION" ("GAIN" or "LOSE") and "WHERE".
    CString GetActualDesc(CEventScope& scope, CString const& key) const;

protected:
    bool m_bYes = false;
};

// What the effects share: where they act, and how a line of description is made.
namespace effect
{
// Logs a province id that the statement names but no province of the map
// has; the id is kept as written and checked again wherever it is used.
void CheckProvinceId(CReader const& reader, int32_t id);

// The game state's province of the id; null for an id outside the game's provinces.
CProvince* ProvinceOf(int32_t id);
// The scope's province (province 0 for a scope without one); null outside the game's provinces.
CProvince* ScopeProvince(CEventScope const& scope);
// The country of the scope's tag (the null tag's country for a scope without
// one); null when the game has no such country.
CCountry* ScopeCountry(CEventScope const& scope);
// The province's name, or province 0's when the id names none; empty without a game.
CString ProvinceName(int32_t id);
// A country's display name by its tag.
CString CountryName(CCountryTag const& tag);
// A count of men for thousands of men: 2 gives "2,000".
CString MenText(CFixedPoint thousands);

// One line of description: the text of a localisation key and its named
// parameters, set by key (looked up, so that a string that is no key shows
// itself) or as plain text.
class CLine
{
public:
    explicit CLine(char const* key);
    ~CLine();
    CLine(CLine const&) = delete;
    CLine& operator=(CLine const&) = delete;

    CLine& ByKey(char const* name, CString const& value);
    CLine& AsText(char const* name, CString const& value);
    CString Get() const;

private:
    std::unique_ptr<CText> m_pText;
};
} // namespace effect
