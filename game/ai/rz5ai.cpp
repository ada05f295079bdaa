// CRZ5AI: creation and the daily and monthly turns of a computer opponent.
#include "game/ai/rz5ai.h"

#include "game/country/country.h"
#include "game/diplomacy/incomingactions.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"

CRZ5AI::CRZ5AI(CCountryTag const& country)
    : m_Country(country)
{
}

CRZ5AI::~CRZ5AI() = default;

void CRZ5AI::DailyUpdate()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pCountry = pGame != nullptr ? eventworld::CountryOfGame(*pGame, m_Country) : nullptr;
    // A country a player has taken over keeps its opponent object, idle.
    if (pCountry == nullptr || pCountry->GetAI() != this)
    {
        return;
    }
    // The diplomatic requests that reached the country since yesterday get their answers.
    incoming::AnswerByComputer(*pCountry, incoming::SessionOf(*pGame));
    // The opponent's agents (king, ministers, fronts) decide nothing else yet.
}

void CRZ5AI::MonthlyUpdate()
{
}
