// The constructions under way in a province: the list and what the colonist and missionary rules ask of it.
#include "game/province/construction.h"
#include "game/province/province.h"

void CProvince::AddConstruction(CConstruction* pConstruction)
{
    if (pConstruction != nullptr && !m_Constructions.Find(pConstruction).IsValid())
    {
        m_Constructions.Append(pConstruction);
    }
}

void CProvince::RemoveConstruction(CConstruction* pConstruction)
{
    m_Constructions.Remove(pConstruction);
}

bool CProvince::HasMilitaryConstruction() const
{
    for (CConstruction const* pConstruction : m_Constructions)
    {
        if (pConstruction->IsMilitary())
        {
            return true;
        }
    }
    return false;
}

bool CProvince::HasNonMilitaryConstruction() const
{
    for (CConstruction const* pConstruction : m_Constructions)
    {
        if (!pConstruction->IsMilitary())
        {
            return true;
        }
    }
    return false;
}

void CProvince::AssignConstructions(CCountryTag const& tag)
{
    for (CConstruction* pConstruction : m_Constructions)
    {
        pConstruction->SetCountry(tag);
    }
}
