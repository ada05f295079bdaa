// The guarantee: the actor stands surety for the recipient's independence, without asking it.
#pragma once

#include "game/diplomacy/diplomaticaction.h"

// The actor guarantees the recipient's independence: a guarantee binds the
// two until it runs out. Takes effect when the request executes; nobody is
// asked. Valid as a request only, while the two are not at war and the actor
// does not guarantee the recipient yet.
class CGuaranteeAction final : public CDiplomaticAction
{
public:
    // A request between "---" and "---".
    CGuaranteeAction();
    // Always a request with value true.
    CGuaranteeAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CGuaranteeAction(CGuaranteeAction const& Other) = default;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    bool IsValid() const override;
    // One diplomat at hand, then IsValid.
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override { return 0; }
    bool RequireAcceptance() const override { return false; }
    CString GetTag() const override;
};
