// The warning: the actor warns the recipient off, without asking it.
#pragma once

#include "game/diplomacy/diplomaticaction.h"

// The actor warns the recipient: a warning binds the two until it runs out.
// Takes effect when the request executes; nobody is asked. Valid as a request
// only, while the two are not at war and the actor has not warned the
// recipient yet.
class CSendWarningAction final : public CDiplomaticAction
{
public:
    // A request between "---" and "---".
    CSendWarningAction();
    // Always a request with value true.
    CSendWarningAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CSendWarningAction(CSendWarningAction const& Other) = default;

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
