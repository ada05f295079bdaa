// What conditions and effects read of countries and rule databases: the country of a scope, names looked up, and the parent's culture and religion.
#pragma once

#include <cstdint>

class CAdvisorType;
class CCountry;
class CCountryTag;
class CCulture;
class CEventScope;
class CReligion;
class CStaticModifier;
class CTechnologyDataBase;
class CTechnologyGroup;

namespace scriptcountry
{
// The country at the tag's id in the country database (id 0: the
// placeholder country); null while there is none.
CCountry* CountryOf(CCountryTag const& tag);
// Names looked up in their databases; null when unknown or not loaded.
CCulture const* FindCulture(char const* name);
CReligion const* FindReligion(char const* name);
CTechnologyGroup const* FindTechnologyGroup(char const* name);
CStaticModifier const* FindStaticModifier(char const* name);
CTechnologyDataBase const* Technology();
// The primary culture of the parent scope's country, or the culture of
// the parent scope's province when it has one.
CCulture const* ParentCulture(CEventScope const& scope);
// The same for the religion.
CReligion const* ParentReligion(CEventScope const& scope);
// The ideas the country's technology allows beyond those it holds.
int32_t GetFreeIdeasSlots(CCountry const& country);
bool HasAdvisorOfType(CCountry const& country, CAdvisorType const* pType);
// The emperor's tag ("---" without a game).
CCountryTag Emperor();
bool IsElector(CCountryTag const& tag);
} // namespace scriptcountry
