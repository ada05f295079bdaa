// The trade agreement: proposed by the actor and answered by the recipient, or cancelled by either side at once.
#pragma once

#include "game/diplomacy/diplomaticaction.h"

// With value true the actor proposes a trade agreement, which takes effect
// when the recipient accepts; with value false it cancels the agreement the
// two have, at once, whatever the other side says.
class CTradeAgreementAction final : public CDiplomaticAction
{
public:
    // A proposal between "---" and "---".
    CTradeAgreementAction();
    // A proposal (request, value true).
    CTradeAgreementAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CTradeAgreementAction(CTradeAgreementAction const& Other) = default;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // Proposal: no agreement and no war between the two. Cancellation: an
    // agreement exists, and only its request counts (nobody answers it).
    bool IsValid() const override;
    // One diplomat at hand, none on the way to the recipient, and IsValid.
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    // The recipient's score for the proposal; 0 at war.
    int32_t GetAIAcceptance() const override;
    // Every request, of either value.
    bool RequireAcceptance() const override { return IsRequest(); }
    CString GetTag() const override;
};
