// CRZ5AI: the computer opponent of one country.
#pragma once

#include <memory>

#include "game/country/countrytag.h"
#include "game/ai/airandom.h"
#include "game/rules/modifier.h"

class CAIDecisions;
class CAIKing;
class CAIRandom;
class CCountry;
class CSession;

// Made only on the session master, one per computer-run country; the game
// state owns it and the country points to it. It owns the king, the root of
// the country's agent tree, and takes the country-wide decisions no agent takes.
class CRZ5AI
{
public:
    // Days of the month, counted from 0, on which a country reviews its
    // advisors: those whose index ends in the same digit.
    static constexpr int32_t ADVISOR_DAY_MODULUS = 10;
    // War taxes are raised only below this treasury.
    static constexpr float WAR_TAX_TREASURY = 100.0f;
    static constexpr int32_t PERCENT = 100;

    // Whether a country of the tag index reviews its advisors on the day of
    // the month (counted from 0): three or four fixed days a month, staggered.
    static bool IsAdvisorDay(int32_t tagIndex, int32_t dayOfMonth)
    {
        return tagIndex % ADVISOR_DAY_MODULUS == dayOfMonth % ADVISOR_DAY_MODULUS;
    }

    // Makes the technology weights and the king and starts the king.
    explicit CRZ5AI(CCountryTag const& country);
    CRZ5AI(CRZ5AI const&) = delete;
    CRZ5AI& operator=(CRZ5AI const&) = delete;
    // Ends the king and deletes it.
    ~CRZ5AI();

    CCountryTag const& GetCountry() const { return m_Country; }
    CAIKing* GetKing() const { return m_pKing.get(); }
    CModifier const& GetTechWeights() const;
    CAIDecisions& AccessDecisions() { return *m_pDecisions; }

    // The opponent's daily turn, run by the game state's AI processing.
    void DailyUpdate();
    // The opponent's monthly turn, run by the game state's monthly update.
    void MonthlyUpdate();
    // Every amount added to (positive) or taken from the treasury reaches the king's pool.
    void ChangeTreasury(float amount);
    // 1.0 for every modifier kind but the cost and speed kinds of the naval
    // technology tables of a country without a port, which are 0 (the
    // decisions keep them: the advisors are rated by them).
    void CalcTechWeights();

    // The daily steps of the answers to the diplomatic requests that reached
    // the country, and of war taxes; public for the decisions' own tests.
    void AnswerRequests(CCountry& country, CSession* pSession);
    void ConsiderWarTaxes(CCountry& country);

private:
    CCountry* GetOwnCountry() const;

    // The opponents' generator of the running game; a country's own when
    // there is none (an opponent made outside a game, in tests).
    static CAIRandom& GameRandom(CAIRandom& spare);

    CCountryTag m_Country;
    CAIRandom m_SpareRandom;
    std::unique_ptr<CAIDecisions> m_pDecisions;
    std::unique_ptr<CAIKing> m_pKing;
};
