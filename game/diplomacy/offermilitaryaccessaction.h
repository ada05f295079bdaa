// The offer of military access: the actor opens its land to the recipient's armies, or closes it again.
#pragma once

#include "game/diplomacy/diplomaticaction.h"

// With value true the actor offers the recipient access through the actor's
// land, granted when the recipient accepts; with value false the actor
// revokes the recipient's access at once, and gives up its own access through
// the recipient as well.
class COfferMilitaryAccessAction final : public CDiplomaticAction
{
public:
    // An offer between "---" and "---".
    COfferMilitaryAccessAction();
    COfferMilitaryAccessAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    COfferMilitaryAccessAction(COfferMilitaryAccessAction const& Other) = default;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // Offering: the recipient has no access through the actor. Revoking: it
    // has, and only the request counts (nobody answers it). War is no bar.
    bool IsValid() const override;
    // One diplomat at hand, no war between the two, and IsValid.
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    // The recipient's score for taking the offer; 0 at war.
    int32_t GetAIAcceptance() const override;
    // A request with value true.
    bool RequireAcceptance() const override { return IsRequest() && GetValue(); }
    CString GetTag() const override;
};
