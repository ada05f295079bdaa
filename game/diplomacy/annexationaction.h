// CDemandAnnexationAction: an overlord asks its vassal to be annexed peacefully.
#pragma once

#include <cstdint>
#include <memory>

#include "game/diplomacy/diplomaticaction.h"

class CDependency;

// The vassal accepts or declines; on acceptance the overlord annexes it.
class CDemandAnnexationAction final : public CDiplomaticAction
{
public:
    // The overlord's relation value the demand needs at least.
    static constexpr int32_t LEAST_RELATION = 190;
    // The years a vassal relation must have lasted before the demand is offered.
    static constexpr int32_t LEAST_YEARS = 10;

    // A request from "---" to "---".
    CDemandAnnexationAction();
    CDemandAnnexationAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CDemandAnnexationAction(CDemandAnnexationAction const& Other) = default;
    CDemandAnnexationAction& operator=(CDemandAnnexationAction const&) = delete;
    ~CDemandAnnexationAction() override;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // The actor is the recipient's overlord.
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    // The vassal's score, unclamped.
    int32_t GetAIAcceptance() const override;
    bool RequireAcceptance() const override { return IsRequest(); }
    CString GetTag() const override { return CString("ANNEX"); }

private:
    // The actor's status toward the recipient says it is the overlord.
    bool IsOverlord() const;
    // The actor's relation value toward the recipient is at least LEAST_RELATION.
    bool HasEnoughRelation() const;
    // Today is later than the vassal relation's start plus LEAST_YEARS.
    bool HasLastedLongEnough() const;
    CDependency const* FindVassalRelation() const;
};
