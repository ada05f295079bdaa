// CRZ5AI: creation, the daily and monthly turns of a computer opponent, and its technology weights.
#include "game/ai/rz5ai.h"

#include "game/ai/aidecisions.h"
#include "game/ai/aiking.h"
#include "game/country/country.h"
#include "game/diplomacy/incomingactions.h"
#include "game/military/subunit.h"
#include "game/rules/technology.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"


CRZ5AI::CRZ5AI(CCountryTag const& country)
    : m_Country(country)
    , m_pDecisions(std::make_unique<CAIDecisions>(country, GameRandom(m_SpareRandom)))
{
    CalcTechWeights();
    m_pKing = std::make_unique<CAIKing>(country);
    // Disbanding waits while the king prepares a war.
    m_pDecisions->SetWarPreparation([this]() { return m_pKing && m_pKing->IsPreparingWar(); });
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

CAIRandom& CRZ5AI::GameRandom(CAIRandom& spare)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->AccessAIRandom() : spare;
}

void CRZ5AI::CalcTechWeights()
{
    m_pDecisions->CalcTechWeights();
}

CModifier const& CRZ5AI::GetTechWeights() const
{
    return m_pDecisions->GetTechWeights();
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
    // The advisors on the days of the month whose last digit is the index's,
    // the occupied colonies, then the leaders.
    if (IsAdvisorDay(m_Country.GetID(), pGame->GetDate().GetDayOfMonth() - 1))
    {
        m_pDecisions->HireAdvisors();
    }
    m_pDecisions->DealWithOccupiedColonies();
    m_pDecisions->AssignLeaders();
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
    m_pDecisions->HireAdvisors();
    m_pDecisions->ImproveGovernment();
    m_pDecisions->UpgradeTroops();
    m_pDecisions->SetSliders();
    if (pCountry->GetFreeIdeasSlots() > 0)
    {
        m_pDecisions->AddSomeIdeas();
    }
    m_pDecisions->ChangePolicies();
    m_pDecisions->ScuttleOldShips();
    m_pDecisions->DisbandMercenaries();
    m_pDecisions->DisbandExtras();
}
