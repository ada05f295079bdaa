// CEmpire: the emperor, the electors and the member provinces of the empire.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "game/country/countrytag.h"

class CModifier;
class CProvince;
class CStaticModifier;

// Not saved as a block of its own: the save's top level keeps the emperor,
// each country whether it is an elector and each province its membership.
class CEmpire
{
public:
    CEmpire();
    CEmpire(CEmpire const&) = delete;
    CEmpire& operator=(CEmpire const&) = delete;
    ~CEmpire();

    // No emperor, no electors, and one clear membership flag per province of the game state.
    void Clear();

    void AddMemberProvince(CProvince const* pProvince);
    void RemoveMemberProvince(CProvince const* pProvince);
    bool IsMemberProvince(CProvince const* pProvince) const;
    int32_t GetNumberOfMemberProvinces() const;

    CCountryTag const& GetEmperor() const { return m_Emperor; }
    // With record, the new emperor's country history notes the crown today.
    void SetEmperor(CCountryTag const& tag, bool record);
    CList<CCountryTag> const& GetElectors() const { return m_Electors; }
    bool IsElector(CCountryTag const& tag) const;
    // Appends the tag, also when it is listed already; with record, the
    // country's history notes it today.
    void AddElector(CCountryTag const& tag, bool record);
    // Takes out the first entry of the tag; with record, the country's history
    // notes the loss today (also when the tag was no elector).
    void RemoveElector(CCountryTag const& tag, bool record);

    // Countries that own a province and whose capital belongs to the empire.
    int32_t GetNumberOfPrinces() const;
    // The princes' modifier becomes "states_in_hre" times the princes; without
    // that static modifier it stays as it was.
    void SetPrincesModifier();
    CModifier const* GetPrincesModifier();

    // The candidate the electors' votes favour; the emperor keeps a tie.
    CCountryTag GetCurrentFavorite() const;
    // The favourite becomes emperor, recorded in his history when his country exists.
    void ElectNewEmperor();

private:
    // Grown when a province beyond the flags joins, so that no id can write outside them.
    CArray<uint8_t> m_MemberFlags;
    CList<CCountryTag> m_Electors;
    CCountryTag m_Emperor;
    // Made on first use, once the modifier kinds are known.
    std::unique_ptr<CStaticModifier> m_pPrincesModifier;
};
