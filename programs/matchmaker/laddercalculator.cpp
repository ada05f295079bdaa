// The ladder calculation of a finished game.
#include "programs/matchmaker/laddercalculator.h"

#include <ostream>

#include "engine/system/log.h"

CLadderCalculator::CLadderCalculator(uint32_t nWinner, CArray<uint32_t> const& Losers, CArray<uint32_t> const& Drawers)
    : m_nWinner(nWinner)
    , m_Losers(Losers)
    , m_Drawers(Drawers)
{
    // A game without a winner logs NO_WINNER as 4294967295.
    Log(__FILE__, __LINE__, MetaserverRelease.GetKey()) << "Calculator: Creating calculator. Winner is " << m_nWinner
                                                         << std::endl;
}

void CLadderCalculator::Calculate()
{
    // Only the counts are logged; m_Values, m_fFirst and m_fSecond are left as they were, so
    // repeated calls change no member.
    Log(__FILE__, __LINE__, MetaserverRelease.GetKey())
        << "Calculator: game of winner " << m_nWinner << " with " << m_Losers.size() << " losers and "
        << m_Drawers.size() << " drawers calculated, scores unchanged" << std::endl;
}
