// The alliance action: proposing an alliance, and cancelling one.
#pragma once

#include <cstdint>

#include "game/diplomacy/diplomaticaction.h"

// What a computer-run recipient weighs before it accepts an alliance.
struct SAllianceScoreFacts
{
    int32_t m_nRelationValue = 0;       // the recipient's value towards the actor, truncated
    bool m_bSameReligion = false;
    bool m_bSameReligionGroup = false;
    bool m_bNeighbours = false;
    bool m_bActorIsAI = false;
    bool m_bCapitalsShareContinent = true;
    bool m_bCommonNeighbour = false;    // some country borders both
    bool m_bRoyalMarriage = false;
    bool m_bActorAtWar = false;
    bool m_bSameGovernment = false;
    bool m_bRecipientIsActorsVassal = false;
    bool m_bUnion = false;
    bool m_bRecipientHasPermanentCasusBelli = false;
    int32_t m_nDistance = 0;            // the recipient's diplomatic distance to the actor, truncated
    int32_t m_nRecipientAllies = 0;
    int32_t m_nActorAllies = 0;
    int32_t m_nSharedThreats = 0;       // threats both computer opponents see
};

// With value true the actor proposes an alliance and the recipient answers;
// with value false the actor cancels one, at once.
class CAllianceAction final : public CDiplomaticAction
{
public:
    // A proposal between "---" and "---", as the factory makes it.
    CAllianceAction();
    CAllianceAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CAllianceAction(CAllianceAction const& Other) = default;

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
    SAllianceScoreFacts GetScoreFacts() const;
    // The acceptance the facts give (not clamped).
    static int32_t Score(SAllianceScoreFacts const& Facts);
};
