// The multiple-target effects: a block run for every country or owned neighbour province that a limit accepts, or for one of them picked at random.
#pragma once

#include <cstdint>
#include <vector>

#include "game/country/countrytag.h"
#include "game/script/effect.h"
#include "game/script/trigger.h"

// A block of `limit` conditions (several limits add up to one) and effects.
class CMultipleTargetEffect : public CEffect
{
public:
    void ReadMember(CReader& reader, int key) override;
    CAndTrigger const& GetLimit() const { return m_Limit; }

protected:
    CMultipleTargetEffect() = default;

    // Whether the limit holds in the scope.
    bool Accepts(CEventScope& scope) const;

    CAndTrigger m_Limit;
};

// Every country of the game but the scope's own.
class CAnyCountryEffect : public CMultipleTargetEffect
{
public:
    void Execute(CEventScope& scope) const override;
    CString GetCompleteDesc(CEventScope& scope) const override;
};

// Every owned neighbour of the scope's province.
class CAnyNeighborProvinceEffect : public CMultipleTargetEffect
{
public:
    void Execute(CEventScope& scope) const override;
    CString GetCompleteDesc(CEventScope& scope) const override;
};

// One country of the game but the scope's own, picked with the scope's generator.
class CRandomCountryEffect : public CMultipleTargetEffect
{
public:
    void Execute(CEventScope& scope) const override;
    CString GetCompleteDesc(CEventScope& scope) const override;
    // The candidates that the limit accepts, in the game's order.
    void BuildList(CEventScope& scope) const;

private:
    // Scratch space, refilled at every execution and description.
    mutable std::vector<CCountryTag> m_Candidates;
};

// One province of those a scope offers, picked with the scope's generator.
class CRandomProvinceEffect : public CMultipleTargetEffect
{
public:
    void Execute(CEventScope& scope) const override;
    CString GetCompleteDesc(CEventScope& scope) const override;
    // The candidates that the limit accepts, in the order the scope offers them.
    void BuildList(CEventScope& scope) const;

private:
    // The provinces to choose among, before the limit.
    virtual std::vector<int32_t> GetProvinces(CEventScope const& scope) const = 0;

    mutable std::vector<int32_t> m_Candidates;
};

// One province of the scope's country.
class CRandomOwnedEffect : public CRandomProvinceEffect
{
private:
    std::vector<int32_t> GetProvinces(CEventScope const& scope) const override;
};

// One owned neighbour of the scope's province.
class CRandomNeighborProvinceEffect : public CRandomProvinceEffect
{
private:
    std::vector<int32_t> GetProvinces(CEventScope const& scope) const override;
};
