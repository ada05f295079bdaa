// CRZ5AI: creation and the daily and monthly turns of a computer opponent.
#include "game/ai/rz5ai.h"

CRZ5AI::CRZ5AI(CCountryTag const& country)
    : m_Country(country)
{
}

CRZ5AI::~CRZ5AI() = default;

void CRZ5AI::DailyUpdate()
{
    // The opponent's agents (king, ministers, fronts) decide nothing yet.
}

void CRZ5AI::MonthlyUpdate()
{
}
