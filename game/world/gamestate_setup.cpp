// CGameState's set-up of a world: the state a save does not hold, and the first steps of a new game.
#include "game/country/country.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamestate.h"

void CGameState::RebuildDerivedState()
{
    // The war and subject flags follow the statuses (the modifiers read
    // them); the last-war dates are the game's own and stay as they are.
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->RefreshWarFlags();
        pCountry->UpdateSubjectStatus();
    }
    // The effects of every level reached, the first level's included: a
    // cleared country without technology history would otherwise have none
    // until it is saved and loaded.
    for (CCountry* pCountry : m_Countries)
    {
        if (CTechnologyStatus* const pTechnology = pCountry->GetTechnologyStatus())
        {
            pTechnology->ApplyAllTechnologies();
        }
    }
    // A country's modifier adds those of the provinces it controls.
    for (CProvince* pProvince : m_Provinces)
    {
        pProvince->CalculateModifier();
    }
    // The counts, neighbours and treaty lists a save does not hold, before
    // the modifiers that read them; the home ports need the owner areas.
    COwnerArea::InitAllOwnerAreas();
    RefreshKnowledge();
    // Every country, those without land included: their production and
    // trade efficiencies read the modifier.
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->CalculateModifier();
    }
    // The allied areas read the allies.
    CAlliedArea::RebuildAlliedAreas();
}

void CGameState::PrepareNewGame()
{
    // Every province to a centre of trade; a loaded game keeps the members
    // its save names, as the last month assigned them.
    m_Trade.AssignUnassigned();
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->UpdateCores(true);
        pCountry->UpdateCultures(true);
    }
    RebuildDerivedState();
    for (CProvince* pProvince : m_Provinces)
    {
        pProvince->SpreadDiscoveries(true);
    }
    // The garrisons read the fortifications of the province modifiers.
    for (CProvince* pProvince : m_Provinces)
    {
        pProvince->InitGarrison();
    }
    // The pools keep no advisor too old for the start, and those of lands without a group move on.
    m_AdvisorManagement.AddHistoricalAdvisors(m_Date);
    m_AdvisorManagement.CutOfOldAdvisors();
    m_AdvisorManagement.MigrateAdvisors();
}
