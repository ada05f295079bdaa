// CRZ5AI: the computer opponent of one country.
#pragma once

#include "game/country/countrytag.h"

// Made only on the session master, one per computer-run country; the game
// state owns it and the country points to it.
class CRZ5AI
{
public:
    explicit CRZ5AI(CCountryTag const& country);
    CRZ5AI(CRZ5AI const&) = delete;
    CRZ5AI& operator=(CRZ5AI const&) = delete;
    ~CRZ5AI();

    CCountryTag const& GetCountry() const { return m_Country; }

    // The opponent's daily turn, run by the game state's AI processing.
    void DailyUpdate();
    // The opponent's monthly turn, run by the game state's monthly update.
    void MonthlyUpdate();

private:
    CCountryTag m_Country;
};
