// The vassalisation action: demanding that a country become a vassal, and ending a vassalage.
#pragma once

#include <cstdint>

#include "game/diplomacy/diplomaticaction.h"

// What a computer-run recipient weighs before it gives in to a demand of vassalage.
struct SVassalScoreFacts
{
    bool m_bWarOrDependency = false;    // at war with each other, or bound by a vassalage or union
    int32_t m_nActorDiplomaticSkill = 0;
    int32_t m_nActorProvinces = 0;
    int32_t m_nRecipientProvinces = 0;
    bool m_bNeighbours = false;
    int32_t m_nDistance = 0;            // the recipient's diplomatic distance to the actor, truncated
    bool m_bActorIsAI = false;
    CFixedPoint m_RecipientStability;
    CFixedPoint m_ActorStability;
};

// With value true the actor demands that the recipient become its vassal and
// the recipient answers; with value false the actor ends a vassalage between
// the two (an overlord releases its vassal or a vassal breaks free), at once.
class CVassalAction final : public CDiplomaticAction
{
public:
    // A demand between "---" and "---", as the factory makes it.
    CVassalAction();
    CVassalAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CVassalAction(CVassalAction const& Other) = default;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override;
    bool RequireAcceptance() const override { return IsRequest() && GetValue(); }
    CString GetTag() const override;

    // The facts of the current game that the acceptance weighs.
    SVassalScoreFacts GetScoreFacts() const;
    // The acceptance the facts give (not clamped).
    static int32_t Score(SVassalScoreFacts const& Facts);
};
