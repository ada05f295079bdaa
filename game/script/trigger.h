// Conditions of the data files: the base CTrigger, the composites, the value families and the reader that builds condition trees.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/data/persistent.h"
#include "engine/data/token.h"
#include "game/country/countrytag.h"
#include "game/script/eventscope.h"

class CReader;

// A condition: its children in the order they were read, owned. Read once,
// when its file is read; then evaluated any number of times. Evaluation reads
// the game state and changes nothing, except that asking for a country or
// province flag that does not exist creates it, cleared.
class CTrigger : public CPersistent
{
public:
    CTrigger();
    CTrigger(CTrigger const&) = delete;
    CTrigger& operator=(CTrigger const&) = delete;
    ~CTrigger() override;

    // Whether the condition holds in the scope. Draws only from the scope's
    // own generator (a random-ally target).
    virtual bool Evaluate(CEventScope& scope) const = 0;
    // The value token of the statement that made the condition; nothing here.
    virtual void Assign(CToken const& value);

    // One statement of the block: makes one child condition and appends it.
    // A key that names no condition is logged ("Unknown trigger-type ...") and
    // its value, a whole block included, is passed over.
    void ReadMember(CReader& reader, int key) override;

    // Whether the statement's value was the keyword `this`.
    bool IsThis() const { return m_bThis; }
    std::vector<std::unique_ptr<CTrigger>> const& GetChildren() const { return m_Children; }
    void AddChild(std::unique_ptr<CTrigger> pChild);
    int32_t GetNoOfChildren() const { return static_cast<int32_t>(m_Children.size()); }
    bool IsEmpty() const { return m_Children.empty(); }

protected:
    void SetThis(bool isThis) { m_bThis = isThis; }
    // Every child holds in the scope (true without children); stops at the first that fails.
    bool EvaluateAllChildren(CEventScope& scope) const;

private:
    std::vector<std::unique_ptr<CTrigger>> m_Children;
    bool m_bThis = false;
};

// Every child holds; holds without children. Holders of a condition block
// own one by value, call Read when their reader meets the block and then
// Evaluate.
class CAndTrigger : public CTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override;
};

// Some child holds; does not hold without children.
class COrTrigger : public CTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override;
};

// No child holds; holds without children.
class CNotTrigger : public CTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override;
};

// A block under a scope target (a tag, a province number or a target
// keyword): the target's scope is valid and every child holds in it.
class CContextTrigger : public CAndTrigger
{
public:
    explicit CContextTrigger(CToken const& key);
    bool Evaluate(CEventScope& scope) const override;
    CEventTarget const& GetTarget() const { return m_Target; }

private:
    CEventTarget m_Target;
};

// For some neighbour of the scope's country, every child holds with that neighbour as the country.
class CAnyNeighborCountryTrigger : public CAndTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override;
};

// For some owned neighbour of the scope's province, every child holds with it as the province.
class CAnyNeighborProvinceTrigger : public CAndTrigger
{
public:
    bool Evaluate(CEventScope& scope) const override;
};

// A whole number: atoi of the value; `this` sets the flag and the value 0.
class CIntTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override;
    int32_t GetValue() const { return m_nValue; }
    // The value as thousandths (n × 1000).
    CFixedPoint GetFixedValue() const;

protected:
    int32_t m_nValue = 0;
};

// A fixed-point value: strtod of the value as a float, then floor((x + 0.0005) × 1000) thousandths.
class CValueTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override;
    CFixedPoint const& GetValue() const { return m_Value; }

protected:
    CFixedPoint m_Value;
};

// Yes or no: true for the keyword `yes` only.
class CBoolTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override;
    bool GetValue() const { return m_bValue; }

protected:
    bool m_bValue = false;
};

// A country tag: `this` sets the flag (the tag stays "---"), otherwise the
// stored tag of the text, "---" when no country has it.
class CTagTrigger : public CTrigger
{
public:
    void Assign(CToken const& value) override;
    bool Evaluate(CEventScope& scope) const override;
    CCountryTag const& GetTag() const { return m_Tag; }

protected:
    // The tag, or with `this` the parent scope's country.
    CCountryTag GetComparand(CEventScope const& scope) const;

    CCountryTag m_Tag;
};

// The value a whole-number statement assigns: atoi of the text.
int32_t ReadScriptInt(CToken const& value);
// The value a fixed-point statement assigns.
CFixedPoint ReadScriptValue(CToken const& value);
