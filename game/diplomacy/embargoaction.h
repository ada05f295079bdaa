// The embargo: the actor stops or allows trade with the recipient, without asking it.
#pragma once

#include "game/diplomacy/diplomaticaction.h"

// With value true the actor embargoes the recipient, with value false it lifts
// its embargo. One-sided: only the actor's status towards the recipient holds
// the flag, and the request takes effect when it executes.
class CEmbargoAction final : public CDiplomaticAction
{
public:
    // An embargo request between "---" and "---".
    CEmbargoAction();
    CEmbargoAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date, bool bValue);
    CEmbargoAction(CEmbargoAction const& Other) = default;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // A request only. Embargo: not embargoing yet, and the actor is neither the
    // junior partner of a union with the recipient nor its vassal. Lifting: the
    // actor embargoes the recipient.
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override { return 0; }
    bool RequireAcceptance() const override { return false; }
    CString GetTag() const override;
};
