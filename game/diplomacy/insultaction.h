// The insult: the actor affronts the recipient, at a price in prestige and with a claim for the recipient.
#pragma once

#include "game/diplomacy/diplomaticaction.h"

// The actor insults the recipient: the relation between the two falls, the
// recipient gains a claim against the actor, and the actor loses prestige. It
// may be repeated. Takes effect when the request executes; nobody is asked.
// Valid as a request only, while the two are not at war.
class CInsultAction final : public CDiplomaticAction
{
public:
    // A request between "---" and "---".
    CInsultAction();
    // Always a request with value true.
    CInsultAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CInsultAction(CInsultAction const& Other) = default;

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
