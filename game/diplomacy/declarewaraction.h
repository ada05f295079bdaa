// The declaration of war: the action that starts a war, what it costs the declarer, and the calls to the allies of both sides.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/fixedpoint.h"
#include "game/diplomacy/diplomaticaction.h"

class CRelation;

// The actor declares war on the recipient. It needs no answer: the request
// itself creates the war, charges the actor stability and badboy, ends the
// ties between the two and calls the allies of both sides. The stability-hit
// flag is never carried by a copy: declarations that skip the hit (scripted
// wars, succession wars) are executed directly, not sent as commands.
class CDeclareWarAction final : public CDiplomaticAction
{
public:
    CDeclareWarAction();
    CDeclareWarAction(CCountryTag const& Actor, CCountryTag const& Recipient, bool bNoStabilityHit,
                      CRZ5Date const& Date);
    // Actor, recipient, date, type and value; the flag is cleared.
    CDeclareWarAction(CDeclareWarAction const& Other);

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // Two different countries of the game, not at war and not allied.
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override { return 0; }
    bool RequireAcceptance() const override { return false; }
    CString GetTag() const override;

    bool HasNoStabilityHit() const { return m_bNoStabilityHit; }
    // The stability the declaration costs the actor; one line per reason is
    // appended to Reasons ("§R-5: §W" and the reason's text).
    CFixedPoint GetStabilityHit(CString& Reasons) const;
    // Every ally of the caller not yet at war with the enemy is called against it.
    static void CallAllies(CCountryTag const& Caller, CCountryTag const& Enemy);

private:
    bool m_bNoStabilityHit = false;
};

namespace declarewar
{
// The country pays the hit in stability when it is more than 0.9, and its
// revolt check runs with the part of the hit that would take stability below
// -3 as extra chance; returns that part.
int32_t PayStabilityHit(CCountry& Country, CFixedPoint Hit);
// The status's timed claims are used up; a permanent one stays.
void UseCasusBelli(CCountry& Owner, CCountryTag const& Target);
// The relation (an alliance, a vassalage or union) leaves the world's
// diplomacy and the statuses of its countries.
void EndRelation(CRelation* pRelation);
} // namespace declarewar
