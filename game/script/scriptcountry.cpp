// What conditions and effects read of countries and rule databases.
#include "game/script/scriptcountry.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/script/eventscope.h"
#include "game/world/advisor.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"

namespace scriptcountry
{
CCountry* CountryOf(CCountryTag const& tag)
{
    CCountryDataBase* const pDataBase = CCountryDataBase::GetInstance();
    // Negative ids, and ids at or beyond the database's count, give null instead of reaching the
    // database.
    if (pDataBase == nullptr || tag.GetID() < 0 || tag.GetID() >= pDataBase->GetCount())
    {
        return nullptr;
    }
    return pDataBase->GetCountry(tag);
}

CCulture const* FindCulture(char const* name)
{
    CCultureDataBase const* const pDataBase = CCultureDataBase::GetInstance();
    // Null while the culture database is not loaded; otherwise the result is whatever the
    // database's lookup gives for the name.
    return pDataBase != nullptr ? pDataBase->GetCulture(CString(name)) : nullptr;
}

CReligion const* FindReligion(char const* name)
{
    CReligionDataBase const* const pDataBase = CReligionDataBase::GetInstance();
    return pDataBase != nullptr ? pDataBase->GetReligion(CString(name)) : nullptr;
}

CTechnologyDataBase const* Technology()
{
    return CTechnologyDataBase::AccessInstance();
}

CTechnologyGroup const* FindTechnologyGroup(char const* name)
{
    // Unlike the culture and religion lookups, the technology and static-modifier lookups use
    // AccessInstance with no null check, so their databases must already be loaded.
    return CTechnologyDataBase::AccessInstance()->GetGroup(CString(name));
}

CStaticModifier const* FindStaticModifier(char const* name)
{
    return CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString(name));
}

CCulture const* ParentCulture(CEventScope const& scope)
{
    CEventScope const& parent = *scope.GetParent();
    // The scope must have a parent, which is dereferenced without a check. A parent province other
    // than 0 takes precedence over the parent's country, and a province id that yields no province
    // gives null rather than falling back to the country.
    if (parent.GetProvince() != 0)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(parent.GetProvince());
        return pProvince != nullptr ? pProvince->GetCulture() : nullptr;
    }
    CCountry const* const pCountry = CountryOf(parent.GetCountry());
    return pCountry != nullptr ? pCountry->GetPrimaryCulture() : nullptr;
}

CReligion const* ParentReligion(CEventScope const& scope)
{
    CEventScope const& parent = *scope.GetParent();
    if (parent.GetProvince() != 0)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(parent.GetProvince());
        return pProvince != nullptr ? pProvince->GetReligion() : nullptr;
    }
    CCountry const* const pCountry = CountryOf(parent.GetCountry());
    return pCountry != nullptr ? pCountry->GetReligion() : nullptr;
}

int32_t GetFreeIdeasSlots(CCountry const& country)
{
    CTechnologyStatus const* const pStatus = country.GetTechnologyStatus();
    // Without a technology status no ideas are allowed, so the result can be negative. A country
    // holding 2 ideas then gives -2, while one allowed 3 and holding 1 gives 2.
    int32_t const allowed = pStatus != nullptr ? pStatus->GetAllowedIdeas() : 0;
    return allowed - country.GetCurrentAmountOfIdeas();
}

bool HasAdvisorOfType(CCountry const& country, CAdvisorType const* pType)
{
    for (CAdvisor const* const pAdvisor : country.GetCourt())
    {
        // Null court entries are skipped, and the first advisor whose type pointer equals pType
        // ends the search.
        if (pAdvisor != nullptr && pAdvisor->GetType() == pType)
        {
            return true;
        }
    }
    return false;
}

CCountryTag Emperor()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Without a current game, the default tag stands for no emperor.
    return pGame != nullptr ? pGame->AccessEmpire().GetEmperor() : CCountryTag();
}

bool IsElector(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Without a current game, no country is an elector.
    return pGame != nullptr && pGame->AccessEmpire().IsElector(tag);
}
} // namespace scriptcountry
