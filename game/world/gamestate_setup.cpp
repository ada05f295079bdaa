// CGameState's set-up of a world: the state a save does not hold, and the first steps of a new game.
#include <cstring>

#include "game/country/country.h"
#include "game/war/war.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamestate.h"
#include "game/rules/religion.h"
#include "game/world/historicalindices.h"
#include "game/world/worldpreparation.h"

namespace
{
char const REBELS_TAG[] = "REB";
} // namespace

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
    // Every construction read exists again (its figure, the colonists on their way).
    for (CProvince* pProvince : m_Provinces)
    {
        pProvince->RecreateConstructions();
    }
}

void CGameState::PrepareNewGame()
{
    SetUpFromHistory();
    StartNewGame();
    RefreshKnowledge();
    PrepareNewWorld();
}

void CGameState::SetUpFromHistory()
{
    // Every province to a centre of trade; a loaded game keeps the members
    // its save names, as the last month assigned them.
    m_Trade.AssignUnassigned();
    // Cultures in check mode; the cores follow with the countries' own steps.
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->UpdateCultures(true);
    }
    RebuildDerivedState();
}

void CGameState::StartNewGame()
{
    // The computer's lucky countries, weighed by their modifiers and taxes.
    DetermineLuckyCountries();
    // The religions whose age has come by the start are open to all.
    if (CReligionDataBase* const pReligions = CReligionDataBase::GetInstance())
    {
        pReligions->EnableReligionsUpTo(m_Date);
    }
    // The wars of the history count as waged up to the start.
    for (CWar* pWar : m_CurrentWars)
    {
        pWar->SetLastAction(m_Date);
    }
    // The first college of cardinals is seated before the first day; the
    // countries' cardinals count in their start prestige.
    m_Papacy.DailyUpdate();
}

void CGameState::PrepareNewWorld()
{
    CRZ5Date const today = m_Date;

    // Personal unions: the lesser partner is ruled by the leader's monarch.
    for (CCountry* pLeader : m_Countries)
    {
        if (pLeader->GetNumOfUnions() <= 0)
        {
            continue;
        }
        for (CCountry* pPartner : m_Countries)
        {
            CDiplomacyStatus const* const pStatus =
                pPartner != pLeader ? pLeader->FindRelation(pPartner->GetCountryTag()) : nullptr;
            if (pStatus != nullptr && pStatus->IsLeadingUnion())
            {
                pPartner->SetCurrentMonarch(pLeader->GetCurrentMonarch(), false);
            }
        }
    }

    // Discoveries spread four times over; winter as the start's month has it.
    int32_t const month = today.GetMonthOfYear();
    for (CProvince* pProvince : m_Provinces)
    {
        for (int32_t round = 0; round < 4; ++round)
        {
            pProvince->SpreadDiscoveries(true);
        }
        int32_t const severity = pProvince->GetTemplate() != nullptr ? pProvince->GetTemplate()->GetWinter() : 0;
        for (int32_t step = worldpreparation::WinterSteps(severity, month); step > 0; --step)
        {
            pProvince->IncreaseWinter();
        }
    }

    // The pools keep no advisor too old for the start, and those of lands without a group move on.
    m_AdvisorManagement.AddHistoricalAdvisors(m_Date);
    m_AdvisorManagement.CutOfOldAdvisors();
    m_AdvisorManagement.MigrateAdvisors();

    for (CCountry* pCountry : m_Countries)
    {
        pCountry->CutOffOldLeaders(today);
        pCountry->UpdateCores(true);
        pCountry->ValidateCapital();
        pCountry->MaintainTriggeredModifiers();
        pCountry->CalculateModifier();
        pCountry->CalcMaxManpower();
        pCountry->CalcBlockadedPercent();
        pCountry->UpdateWarStatus();
        // Enemies embargo each other from the first day.
        CCountryTag const tag = pCountry->GetCountryTag();
        for (CCountryTag const& enemy : pCountry->GetCurrentAtWarWith())
        {
            if (enemy.GetID() <= 0 || static_cast<size_t>(enemy.GetID()) >= m_Countries.size())
            {
                continue;
            }
            pCountry->GetRelation(enemy)->SetEmbargoing(true);
            GetCountry(enemy)->GetRelation(tag)->SetEmbargoing(true);
        }
        // The capital of every country whose land it knows.
        for (CProvince* pProvince : m_Provinces)
        {
            CCountryTag const& owner = pProvince->GetOwner();
            if (!pProvince->IsDiscovered(tag) || owner.GetID() <= 0 || !owner.IsValid() ||
                static_cast<size_t>(owner.GetID()) >= m_Countries.size())
            {
                continue;
            }
            int32_t const capital = GetCountry(owner)->GetCapital();
            if (capital <= 0 || static_cast<size_t>(capital) >= m_Provinces.size())
            {
                continue;
            }
            CProvince* const pCapital = m_Provinces[static_cast<size_t>(capital)];
            if (!pCapital->IsDiscovered(tag))
            {
                pCapital->Discover(tag, today, false, false);
            }
        }
        pCountry->GenerateNonHistoricalAttributes();
    }

    for (CProvince* pProvince : m_Provinces)
    {
        // The garrisons read the fortifications of the province modifiers.
        pProvince->InitGarrison();
        if (pProvince->IsCity() && pProvince->GetNativeSize() > CFixedPoint(0))
        {
            pProvince->SetNativeSize(CFixedPoint(), false);
        }
        if (std::strcmp(pProvince->GetController().GetTag(), REBELS_TAG) == 0)
        {
            worldpreparation::RedateRebelControl(*pProvince, today);
        }
        pProvince->CalculateModifier();
    }

    RefreshKnowledge();
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->CalculateModifier();
    }
    // The save keeps the running number of the units made here.
    historicalindices::SetStartUnitIndex(CCountry::_nStartUnitIndex);
}

void CGameState::PrepareSavedGame()
{
    // Personal unions: the lesser partner is ruled by the leader's monarch.
    for (CCountry* pLeader : m_Countries)
    {
        if (pLeader->GetNumOfUnions() <= 0)
        {
            continue;
        }
        for (CCountry* pPartner : m_Countries)
        {
            CDiplomacyStatus const* const pStatus =
                pPartner != pLeader ? pLeader->FindRelation(pPartner->GetCountryTag()) : nullptr;
            if (pStatus != nullptr && pStatus->IsLeadingUnion())
            {
                pPartner->SetCurrentMonarch(pLeader->GetCurrentMonarch(), false);
            }
        }
    }
    // Luck is the computer's alone in a loaded game.
    for (CCountry* pCountry : m_Countries)
    {
        if (!IsControllerAI(pCountry->GetCountryTag()))
        {
            pCountry->SetLucky(false);
        }
    }
    for (CProvince* pProvince : m_Provinces)
    {
        if (pProvince->IsCity() && pProvince->GetNativeSize() > CFixedPoint(0))
        {
            pProvince->SetNativeSize(CFixedPoint(), false);
        }
    }
}
