// CClaimThroneAction: a country married into another's dynasty claims its throne.
#pragma once

#include <memory>

#include "game/diplomacy/diplomaticaction.h"

// Needs no answer: the request gives the actor a casus belli against the
// recipient at the price of its standing with every dynasty it married into.
class CClaimThroneAction final : public CDiplomaticAction
{
public:
    // A request from "---" to "---".
    CClaimThroneAction();
    CClaimThroneAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CClaimThroneAction(CClaimThroneAction const& Other) = default;
    CClaimThroneAction& operator=(CClaimThroneAction const&) = delete;
    ~CClaimThroneAction() override;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // The actor is married into the recipient's dynasty.
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override { return 0; }
    bool RequireAcceptance() const override { return false; }
    CString GetTag() const override { return CString("CLAIM"); }
};
