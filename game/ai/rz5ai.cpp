// CRZ5AI: creation, the daily and monthly turns of a computer opponent, and its technology weights.
#include "game/ai/rz5ai.h"

#include "game/ai/aiking.h"
#include "game/country/country.h"
#include "game/diplomacy/incomingactions.h"
#include "game/military/subunit.h"
#include "game/rules/technology.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"

namespace
{
// A table whose first level gives shock to any kind of warship is naval.
bool IsNavalTable(CTechnologyTable const& table)
{
    CTechnology const* const pFirst = table.GetTech(0);
    if (pFirst == nullptr)
    {
        return false;
    }
    return pFirst->GetShock(SUBUNIT_BIG_SHIP) > CFixedPoint() || pFirst->GetShock(SUBUNIT_LIGHT_SHIP) > CFixedPoint() ||
           pFirst->GetShock(SUBUNIT_GALLEY) > CFixedPoint();
}

void SetWeight(CModifier& weights, ModifierType kind, CFixedPoint weight)
{
    if (kind >= 0 && kind < weights.GetEntryCount())
    {
        weights.SetValue(kind, weight);
    }
}
} // namespace

CRZ5AI::CRZ5AI(CCountryTag const& country)
    : m_Country(country)
{
    CalcTechWeights();
    m_pKing = std::make_unique<CAIKing>(country);
    m_pKing->Create();
    CCountry* const pCountry = GetOwnCountry();
    // The king counts the regiments of its units as the opponents see them.
    if (pCountry != nullptr)
    {
        pCountry->GetUnits().SetAICounts();
    }
    m_pKing->Start();
    if (pCountry != nullptr)
    {
        pCountry->GetUnits().ClearAICounts();
    }
}

CRZ5AI::~CRZ5AI()
{
    m_pKing->Cleanup();
    m_pKing.reset();
}

CCountry* CRZ5AI::GetOwnCountry() const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? eventworld::CountryOfGame(*pGame, m_Country) : nullptr;
}

void CRZ5AI::CalcTechWeights()
{
    int32_t const kinds = CModifier::GetNumberOfEntries();
    for (ModifierType kind = 0; kind < m_TechWeights.GetEntryCount() && kind < kinds; ++kind)
    {
        m_TechWeights.SetValue(kind, CFixedPoint(1));
    }
    CTechnologyDataBase const* const pTechnologies = CTechnologyDataBase::AccessInstance();
    CCountry const* const pCountry = GetOwnCountry();
    if (pTechnologies == nullptr || pCountry == nullptr || pCountry->GetNumOfPorts() != 0)
    {
        return;
    }
    for (CTechnologyTable const* pTable : pTechnologies->GetTables())
    {
        if (pTable != nullptr && IsNavalTable(*pTable))
        {
            SetWeight(m_TechWeights, pTable->GetCostModifier(), CFixedPoint());
            SetWeight(m_TechWeights, pTable->GetSpeedModifier(), CFixedPoint());
        }
    }
}

void CRZ5AI::ChangeTreasury(float amount)
{
    if (!m_pKing)
    {
        return;
    }
    if (amount > 0.0f)
    {
        m_pKing->AddMoney(amount);
    }
    else
    {
        m_pKing->RemoveMoney(-amount);
    }
}

void CRZ5AI::DailyUpdate()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pCountry = GetOwnCountry();
    // A country a player has taken over keeps its opponent object, idle.
    if (pGame == nullptr || pCountry == nullptr || pCountry->GetAI() != this)
    {
        return;
    }
    if (!pGame->AreAIDecisionsOn())
    {
        // Only the answers: the diplomatic requests that reached the country since yesterday.
        incoming::AnswerByComputer(*pCountry, incoming::SessionOf(*pGame));
        return;
    }
    if (!pCountry->Exists() || !m_Country.IsReal())
    {
        return;
    }
    pCountry->GetUnits().SetAICounts();
    m_pKing->Update();
    pCountry->GetUnits().ClearAICounts();
    // The court and housekeeping decisions come here, in this order: the
    // advisors on the days of the month whose last digit is the index's, the
    // occupied colonies, then the leaders (HireAdvisors,
    // DealWithOccupiedColonies, AssignLeaders).
    ConsiderWarTaxes(*pCountry);
    AnswerRequests(*pCountry, incoming::SessionOf(*pGame));
}

void CRZ5AI::ConsiderWarTaxes(CCountry& country)
{
    if (country.IsAtWar() && country.CanTakeWartaxes() && country.GetTreasury() < CFixedPoint(WAR_TAX_TREASURY))
    {
        country.TakeWartaxes();
    }
}

void CRZ5AI::AnswerRequests(CCountry& country, CSession* pSession)
{
    // Draws from the game's opponents' generator (incoming::AcceptanceDraw).
    incoming::AnswerByComputer(country, pSession);
}

void CRZ5AI::MonthlyUpdate()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pCountry = GetOwnCountry();
    if (pGame == nullptr || pCountry == nullptr || !pGame->AreAIDecisionsOn() || !pCountry->Exists())
    {
        return;
    }
    CalcTechWeights();
    // The monthly decisions follow here, in this order: HireAdvisors,
    // ImproveGovernment, UpgradeTroops, SetSliders, AddSomeIdeas (only with a
    // free idea slot), ChangePolicies, ScuttleOldShips, DisbandMercenaries,
    // DisbandExtras.
}
