// CColonyConstruction: colonists on their way from their country's capital to settle a province.
#pragma once

#include <cstdint>

#include "engine/core/list.h"

#include "game/province/construction.h"

class CCountry;

// The colonists found or grow a colony at the finish, or fail and may stir up the natives. From its creation
// to its end the construction is in its country's list of colonists on their way (once); the walk of the
// figure along the route is the map's and keeps no state here.
class CColonyConstruction : public CConstruction
{
public:
    CColonyConstruction();
    ~CColonyConstruction() override;

    // Where the colonists set out; null takes the target itself (at the next OnCreation).
    void SetFrom(CProvince* pSource) { m_pSource = pSource; }
    CProvince* GetFrom() const { return m_pSource; }

    // The colonists on their way pass from the old country's list to the new one's.
    void SetCountry(CCountryTag const& tag) override;
    // The country whose list of colonists on their way holds this one; null when none does.
    CCountry* GetListedIn() const { return m_pListedIn; }
    // A country lets go of its list of colonists on their way (it is cleared or goes): the list is emptied
    // and every colonist on it forgets it.
    static void ReleaseAll(CList<CColonyConstruction*>& listed);

    // The figure at the target, the source (the target when none is set), and the country's list.
    bool OnCreation() override;
    // One draw decides: success when it is below the country's colonist chance in percent; a failure in a
    // province with natives and units or an owner draws once more for the natives' rising.
    bool OnFinish() override;
    int32_t GetToken() const override;
    // The chance and the date at the target; the date and the target from anywhere else; then the country.
    CToolTip GetTooltip(CProvince* pProvince) const override;

    // The base keys, then from = the source's province id.
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    // Joins the list of the construction's country (once), leaving any other; leaves the list it is in.
    void JoinCountryList();
    void LeaveCountryList();
    void Succeed(CCountry& country, CProvince& target);
    void Fail(CCountry const& country, CProvince& target);

    CProvince* m_pSource;   // not owned
    CCountry* m_pListedIn;  // not owned; the country tells when it lets go of its list
};
