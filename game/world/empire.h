// CEmpire: the emperor, the electors and the member provinces of the empire.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "game/country/countrytag.h"

class CProvince;

// Not saved as a block of its own: the save's top level keeps the emperor,
// each country whether it is an elector and each province its membership.
class CEmpire
{
public:
    CEmpire() = default;
    CEmpire(CEmpire const&) = delete;
    CEmpire& operator=(CEmpire const&) = delete;

    // No emperor, no electors, and one clear membership flag per province of the game state.
    void Clear();

    void AddMemberProvince(CProvince const* pProvince);
    void RemoveMemberProvince(CProvince const* pProvince);
    bool IsMemberProvince(CProvince const* pProvince) const;
    int32_t GetNumberOfMemberProvinces() const;

    CCountryTag const& GetEmperor() const { return m_Emperor; }
    void SetEmperor(CCountryTag const& tag, bool notify);
    CList<CCountryTag> const& GetElectors() const { return m_Electors; }
    bool IsElector(CCountryTag const& tag) const;
    void AddElector(CCountryTag const& tag, bool record);
    void RemoveElector(CCountryTag const& tag, bool record);

private:
    // Grown when a province beyond the flags joins, so that no id can write outside them.
    CArray<uint8_t> m_MemberFlags;
    CList<CCountryTag> m_Electors;
    CCountryTag m_Emperor;
};
