// For tests that answer a request no command carried: the request is put where a carried one waits.
#pragma once

#include <memory>

#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"

namespace actiontest
{
// The request reached its recipient and waits for the answer there, as if
// its command had executed (the answer's type does not matter).
inline void Deliver(CDiplomaticAction const& request)
{
    CCountry* const pRecipient = request.GetRecipientCountry();
    if (pRecipient == nullptr)
    {
        return;
    }
    std::unique_ptr<CDiplomaticAction> pWaiting = request.Clone();
    pWaiting->SetType(CDiplomaticAction::REQUEST);
    pRecipient->AwaitAnswer(std::move(pWaiting));
}
} // namespace actiontest
