// The ladder calculation a finished ladder game leaves behind: who won, lost and drew, waiting for the server's loop.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/array.h"

class CLadderCalculator
{
public:
    // The winner of a game that nobody won.
    static constexpr uint32_t NO_WINNER = 4294967295u;

    // Logs its creation with the winner.
    CLadderCalculator(uint32_t nWinner, CArray<uint32_t> const& Losers, CArray<uint32_t> const& Drawers);

    // Runs the calculation once. What it makes of the results is not settled yet: the ladder's scores stay as the
    // finished game's report left them, and no value per user is made.
    void Calculate();

    uint32_t GetWinner() const { return m_nWinner; }
    CArray<uint32_t> const& GetLosers() const { return m_Losers; }
    CArray<uint32_t> const& GetDrawers() const { return m_Drawers; }
    double GetFirstParameter() const { return m_fFirst; }
    double GetSecondParameter() const { return m_fSecond; }
    // The value per user id the calculation made; empty until a calculation makes any.
    std::map<uint32_t, double> const& GetValues() const { return m_Values; }

private:
    double m_fFirst = 1.0;
    double m_fSecond = static_cast<double>(0.1f);
    uint32_t m_nWinner;
    CArray<uint32_t> m_Losers;
    CArray<uint32_t> m_Drawers;
    std::map<uint32_t, double> m_Values;
};
