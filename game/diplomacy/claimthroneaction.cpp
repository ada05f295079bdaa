// CClaimThroneAction: the claim's casus belli and its price with every dynasty the actor married into.
#include "game/diplomacy/claimthroneaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"

namespace
{
// What a claim costs the actor's standing with each dynasty it married into.
constexpr int CLAIM_RELATION_CHANGE = -25;

// Sets the underlying fixed-point value directly. The prestige below uses it, while the
// whole-number CFixedPoint(int) is used for relation and badboy.
CFixedPoint ClaimThroneThousandths(int32_t nRaw)
{
    CFixedPoint Value;
    Value.SetUnderlyingValue(nRaw);
    return Value;
}

bool IsMarriedInto(CCountry const* pActor, CCountryTag const& Other)
{
    // A null actor, or no relation entry, counts as not married.
    CDiplomacyStatus const* const pStatus = pActor != nullptr ? pActor->FindRelation(Other) : nullptr;
    return pStatus != nullptr && pStatus->HasRoyalMarriage();
}
} // namespace

CClaimThroneAction::CClaimThroneAction()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

CClaimThroneAction::CClaimThroneAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

CClaimThroneAction::~CClaimThroneAction() = default;

bool CClaimThroneAction::IsValid() const
{
    CCountry const* const pActor = GetActorCountry();
    // The claim needs a royal marriage with the recipient itself, seen from the actor's side.
    return pActor != nullptr && GetRecipientCountry() != nullptr && IsMarriedInto(pActor, GetRecipient());
}

bool CClaimThroneAction::IsSelecable() const
{
    return CDiplomaticAction::IsSelecable() && IsMarriedInto(GetActorCountry(), GetRecipient());
}

int CClaimThroneAction::GetToken() const
{
    return KEYWORD_CLAIMACTION;
}

std::unique_ptr<CDiplomaticAction> CClaimThroneAction::Clone() const
{
    return std::make_unique<CClaimThroneAction>(*this);
}

CString CClaimThroneAction::GetDescription() const
{
    CString Text;
    if (diplomaticnews::DiplomatDescription(*this, Text))
    {
        return Text;
    }
    // Without a marriage, the description explains why the claim is unavailable.
    return diplomaticnews::Text(IsMarriedInto(GetActorCountry(), GetRecipient()) ? "CLAIMDESC" : "NOCLAIMMARRIAGE");
}

CString CClaimThroneAction::GetRequestDescription() const
{
    return diplomaticnews::TextAboutCountry("CLAIMNEWDESC", GetRecipientCountry());
}

void CClaimThroneAction::Execute()
{
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pActor == nullptr || pRecipient == nullptr || pCountries == nullptr)
    {
        return;
    }
    // Every marriage stays; only the standing with each dynasty falls, the claimed one's too.
    for (int32_t nIndex = 0; nIndex < pCountries->GetCount(); ++nIndex)
    {
        // Walks every country index, so each dynasty the actor is married into loses
        // CLAIM_RELATION_CHANGE once, the claimed recipient included.
        CCountryTag const Other = pCountries->IDToTag(nIndex);
        if (IsMarriedInto(pActor, Other))
        {
            pActor->ChangeRelation(Other, CFixedPoint(CLAIM_RELATION_CHANGE));
        }
    }
    // After the relation losses, the actor gains a casus belli on the recipient, one badboy and
    // prestige, and the news goes to the parties.
    pActor->AddCasusBelli(GetRecipient());
    pActor->AddBadboy(CFixedPoint(1));
    pActor->AddPrestige(ClaimThroneThousandths(20));
    diplomaticnews::Send(*pActor, *pRecipient, {"WECLAIM", "CLAIMTOUS", "CLAIMTOOTH"});
}
