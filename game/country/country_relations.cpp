// The country's statuses towards the other countries of the database.
#include "game/country/country.h"

#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"

CDiplomacyStatus* CCountry::GetRelation(CCountryTag const& tag) const
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    int32_t const index = tag.GetID();
    if (pCountries == nullptr || index <= 0 || index >= pCountries->GetCount())
    {
        return nullptr;
    }
    size_t const slot = static_cast<size_t>(index);
    if (m_Diplomacy.size() <= slot)
    {
        m_Diplomacy.resize(static_cast<size_t>(pCountries->GetCount()), nullptr);
    }
    if (m_Diplomacy[slot] == nullptr)
    {
        // The status names the database's own tag, whatever letters the caller held.
        m_Diplomacy[slot] = new CDiplomacyStatus(pCountries->IDToTag(index));
    }
    return m_Diplomacy[slot];
}

CDiplomacyStatus const* CCountry::FindRelation(CCountryTag const& tag) const
{
    int32_t const index = tag.GetID();
    if (index <= 0 || static_cast<size_t>(index) >= m_Diplomacy.size())
    {
        return nullptr;
    }
    return m_Diplomacy[static_cast<size_t>(index)];
}
