// Military access: the actor asks for passage through the recipient's land, or gives up the passage it has.
#pragma once

#include "game/diplomacy/diplomaticaction.h"

// With value true the actor asks the recipient for access through the
// recipient's land, granted when the recipient accepts; with value false the
// actor gives its access up, at once.
class CMilitaryAccessAction final : public CDiplomaticAction
{
public:
    // A request for access between "---" and "---".
    CMilitaryAccessAction();
    CMilitaryAccessAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CMilitaryAccessAction(CMilitaryAccessAction const& Other) = default;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // Asking: the actor has no access through the recipient. Giving up: it
    // has, and only the request counts (nobody answers it). War is no bar.
    bool IsValid() const override;
    // One diplomat at hand, no war between the two, and IsValid.
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    // The recipient's score for granting access; 0 at war.
    int32_t GetAIAcceptance() const override;
    // A request with value true.
    bool RequireAcceptance() const override { return IsRequest() && GetValue(); }
    CString GetTag() const override;
};
