// The gift: its price, its effect and its texts.
#include "game/diplomacy/giftaction.h"

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"

namespace
{
// The call site the random log names for the gift's two draws.
constexpr CRandom::EDebugRandom RANDOM_GIFT = 18;
// An actor of 12 cities gives a first ratio of exactly 1.
constexpr int32_t CITIES_OF_A_MIDDLING_COUNTRY = 12;
constexpr int32_t BASE_PRICE = 20;
// The spread of the relation change and the steps of the skill's weight.
constexpr int32_t RELATION_SPREAD = 25;
constexpr int32_t SKILL_SPREAD = 3;

// Expects low <= high; values outside are pinned to the nearer bound.
CFixedPoint Clamped(CFixedPoint value, CFixedPoint low, CFixedPoint high)
{
    return value < low ? low : value > high ? high : value;
}

// A missing country or monarch counts as skill 0, which leaves the skill factor at 1.
int32_t DiplomaticSkillOf(CCountry const* pCountry)
{
    CMonarch const* const pMonarch = pCountry != nullptr ? pCountry->GetCurrentMonarch() : nullptr;
    return pMonarch != nullptr ? pMonarch->GetDiplomaticSkill() : 0;
}

CString GiftText(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}
} // namespace

CSendGiftAction::CSendGiftAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

// Recomputed on every call from the current city counts; a missing country counts as 0 cities.
CFixedPoint CSendGiftAction::GetPrice() const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    return PriceFor(pActor != nullptr ? pActor->GetNumOfCities() : 0,
                    pRecipient != nullptr ? pRecipient->GetNumOfCities() : 0, DiplomaticSkillOf(pRecipient));
}

// Example: actor 6 cities, recipient 24, skill 5. First ratio 6/12 = 0.5. Second ratio 24/6 = 4,
// clamped to 2. The factor is 0.5 x 2 x 1.5 = 1.5, so the price is 30. An actor of 0 cities gets
// about 0.2 x 0.2 = 0.04, raised to 0.33: a price of 6.6.
CFixedPoint CSendGiftAction::PriceFor(int32_t nActorCities, int32_t nRecipientCities, int32_t nRecipientsSkill)
{
    CFixedPoint const fSmallest(0.2f);
    CFixedPoint const fLargest(2);
    CFixedPoint fFactor(1);
    CFixedPoint fRatio =
        Clamped(CFixedPoint(nActorCities) / CFixedPoint(CITIES_OF_A_MIDDLING_COUNTRY), fSmallest, fLargest);
    fFactor *= fRatio;
    // An actor of one city or none keeps its own small ratio for the second one.
    if (nActorCities > 1)
    {
        // Because only actors of more than one city reach this line, the division never divides by
        // zero.
        fRatio = CFixedPoint(nRecipientCities) / CFixedPoint(nActorCities);
    }
    fFactor *= Clamped(fRatio, fSmallest, fLargest);
    // Each point of the recipient's ruler's skill adds 10% to the factor.
    fFactor *= CFixedPoint(1) + CFixedPoint(nRecipientsSkill) * CFixedPoint(0.1f);
    fFactor = Clamped(fFactor, CFixedPoint(0.33f), CFixedPoint(3));
    return CFixedPoint(BASE_PRICE) * fFactor;
}

bool CSendGiftAction::AtWar() const
{
    CCountry const* const pActor = GetActorCountry();
    CDiplomacyStatus const* const pStatus = pActor != nullptr ? pActor->FindRelation(GetRecipient()) : nullptr;
    return pStatus != nullptr && pStatus->HasWar();
}

void CSendGiftAction::Execute()
{
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    if (pActor == nullptr || pRecipient == nullptr)
    {
        return;
    }
    CFixedPoint const fPrice = GetPrice();
    // The two draws are taken in this order, gain first and weight second; swapping them changes
    // which draw feeds which value.
    CFixedPoint const fGain(CRandom::GetInteger(RANDOM_GIFT) % RELATION_SPREAD);
    // Example: a draw of 1 and an actor's skill of 4 give a weight of (1 + 4) x 0.2 = 1.0; with a
    // gain of 10 the change is 10. A gain draw of 0 leaves the relation as it was.
    CFixedPoint const fWeight =
        CFixedPoint(CRandom::GetInteger(RANDOM_GIFT) % SKILL_SPREAD + DiplomaticSkillOf(pActor)) * CFixedPoint(0.2f);
    CFixedPoint const fChange = fGain * fWeight;
    // The recipient receives what left the actor's treasury.
    CFixedPoint const fPaid = pActor->PayExpense(EXPENSE_GIFT, fPrice);
    // The recipient gets the amount PayExpense returns, while the VALUE shown in the news is the
    // computed price.
    pRecipient->AddIncome(INCOME_GIFT, fPaid);
    pActor->ChangeRelation(GetRecipient(), fChange);
    diplomaticnews::Send(*pActor, *pRecipient, { "WEGIFT", "GIFTTOUS", "GIFTTOOTHER" },
                         { { "VALUE", CString(fPrice, 2) },
                           { "CHANGE", CString(fChange.Abs(), 2) },
                           { "INCDEC", diplomaticnews::Text(fChange < CFixedPoint(0) ? "DECREASED" : "INCREASED") } });
}

CString CSendGiftAction::GetName() const
{
    CText Name = CCreateText(__FILE__, __LINE__)(CString("SENDGIFTTITLE"));
    Name.Set(CString("COST"), CString(GetPrice(), 1));
    return Name.GetString();
}

CString CSendGiftAction::GetDescription() const
{
    // Follows the same order as the shared diplomat texts, then checks war and then the treasury,
    // ahead of the plain description.
    CCountry const* const pActor = GetActorCountry();
    if (pActor == nullptr)
    {
        return CString();
    }
    if (pActor->HasDiplomatEnroute(GetRecipient()))
    {
        CText Enroute = CCreateText(__FILE__, __LINE__)(CString("ENROUTE"));
        Enroute.Set(CString("DATE"), pActor->GetDiplomatArrival(GetRecipient()).GetLongRZ5String());
        return Enroute.GetString();
    }
    if (pActor->GetAmountOfEnvoys(ENVOY_DIPLOMATS) < CFixedPoint(1))
    {
        return GiftText("NODIPLOMATS");
    }
    if (AtWar())
    {
        return GiftText("WEWAR");
    }
    if (pActor->GetTreasury() < GetPrice())
    {
        return GiftText("SENDGIFTNOCASH");
    }
    return GiftText("SENDGIFTDESC");
}

CString CSendGiftAction::GetRequestDescription() const
{
    CText Request = CCreateText(__FILE__, __LINE__)(CString("SENDGIFTNEWDESC"));
    CCountry const* const pRecipient = GetRecipientCountry();
    // Without the recipient's country the request text names its tag instead.
    Request.Set(CString("COUNTRY"), pRecipient != nullptr ? pRecipient->GetName() : GetRecipient().GetTagString());
    Request.Set(CString("COST"), CString(GetPrice(), 1));
    return Request.GetString();
}

bool CSendGiftAction::IsValid() const
{
    return !AtWar();
}

bool CSendGiftAction::IsSelecable() const
{
    CCountry const* const pActor = GetActorCountry();
    // Adds the treasury check, which IsValid lacks, so a gift that cannot be afforded may still be
    // valid.
    return CDiplomaticAction::IsSelecable() && pActor->GetTreasury() >= GetPrice() && !AtWar();
}

int CSendGiftAction::GetToken() const
{
    return KEYWORD_GIFTACTION;
}

std::unique_ptr<CDiplomaticAction> CSendGiftAction::Clone() const
{
    return std::make_unique<CSendGiftAction>(*this);
}

CString CSendGiftAction::GetTag() const
{
    return CString("SENDGIFT");
}
