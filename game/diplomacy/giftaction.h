// The gift: money from one country to another, for a better relation.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "game/diplomacy/diplomaticaction.h"

// The actor pays the recipient a price that follows from the sizes of the two
// countries and the recipient's ruler, and the relation between them rises by
// a random amount. Nobody is asked: it takes effect when the request executes.
class CSendGiftAction final : public CDiplomaticAction
{
public:
    // A request with the value true.
    CSendGiftAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date);
    CSendGiftAction(CSendGiftAction const& Other) = default;

    // 20 x a factor of the actor's size, the ratio of the sizes and the
    // recipient's ruler's diplomatic skill, kept within 0.33 and 3: between
    // 6.6 and 60. Computed anew from the countries as they stand.
    CFixedPoint GetPrice() const;
    // The same price for the cities of the actor and the recipient and the
    // diplomatic skill of the recipient's ruler.
    static CFixedPoint PriceFor(int32_t nActorCities, int32_t nRecipientCities, int32_t nRecipientsSkill);

    // Pays the price and raises the relation by two draws of the game's generator.
    void Execute() override;
    // "SENDGIFTTITLE" with the price.
    CString GetName() const override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    // No war between the two.
    bool IsValid() const override;
    // A diplomat at home, the price in the treasury, and no war between the two.
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override { return 0; }
    bool RequireAcceptance() const override { return false; }
    CString GetTag() const override;

private:
    bool AtWar() const;
};
