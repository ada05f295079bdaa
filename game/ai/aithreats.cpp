// The threats the computer opponents see, read from the opponents' kings.
#include "game/ai/aithreats.h"

#include "game/ai/aiking.h"
#include "game/ai/rz5ai.h"
#include "game/country/country.h"

namespace aithreats
{
CList<CCountryTag> const* ThreatsOf(CCountry const& country)
{
    // The king's own list is returned, not a copy, and only when the country is computer-run and
    // its AI has a king; otherwise the result is null.
    CRZ5AI const* const pAI = country.GetAI();
    CAIKing const* const pKing = pAI != nullptr ? pAI->GetKing() : nullptr;
    return pKing != nullptr && country.IsComputerRun() ? &pKing->GetThreatList() : nullptr;
}

bool Sees(CCountry const& country, CCountryTag const& tag)
{
    CList<CCountryTag> const* const pThreats = ThreatsOf(country);
    return pThreats != nullptr && pThreats->Find(tag).IsValid();
}

// Entries of the first list that appear in the second are counted, so a tag listed twice in the
// first counts twice; the result is 0 when either country has no list.
int32_t CountShared(CCountry const& first, CCountry const& second)
{
    CList<CCountryTag> const* const pFirst = ThreatsOf(first);
    CList<CCountryTag> const* const pSecond = ThreatsOf(second);
    if (pFirst == nullptr || pSecond == nullptr)
    {
        return 0;
    }
    int32_t shared = 0;
    for (CCountryTag const& threat : *pFirst)
    {
        shared += pSecond->Find(threat).IsValid() ? 1 : 0;
    }
    return shared;
}
} // namespace aithreats
