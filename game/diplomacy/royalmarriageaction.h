// The royal marriage action: proposing a marriage between two ruling houses, and breaking one.
#pragma once

#include <cstdint>

#include "game/diplomacy/diplomaticaction.h"

// What a computer-run recipient weighs before it accepts a royal marriage.
struct SRoyalMarriageScoreFacts
{
    int32_t m_nRelationValue = 0;       // the recipient's value towards the actor, truncated
    bool m_bRecipientHasCasusBelli = false;
    int32_t m_nActorProvinces = 0;
    int32_t m_nRecipientProvinces = 0;
    bool m_bActorAtWar = false;
    bool m_bSameCultureGroup = false;
    bool m_bSameReligion = false;
    bool m_bNeighbours = false;
    int32_t m_nDistance = 0;            // the recipient's diplomatic distance to the actor, truncated
    int32_t m_nActorMarriages = 0;
    int32_t m_nRecipientMarriages = 0;
    bool m_bEmperorAskedByMember = false; // the recipient is emperor, the actor's capital in the empire
};

// With value true the actor proposes a royal marriage and the recipient
// answers; with value false the actor breaks one, at once.
class CRoyalMarriageAction final : public CDiplomaticAction
{
public:
    // A proposal between "---" and "---", as the factory makes it.
    CRoyalMarriageAction();
    CRoyalMarriageAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date, bool bValue);
    CRoyalMarriageAction(CRoyalMarriageAction const& Other) = default;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override;
    bool RequireAcceptance() const override { return GetValue(); }
    CString GetTag() const override;

    // The facts of the current game that the acceptance weighs.
    SRoyalMarriageScoreFacts GetScoreFacts() const;
    // The acceptance the facts give, kept within 1..99.
    static int32_t Score(SRoyalMarriageScoreFacts const& Facts);
};
