// CDemandAnnexationAction: when an overlord may demand its vassal, the vassal's score, and the peaceful annexation.
#include "game/diplomacy/annexationaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/rules/religion.h"
#include "game/world/gamestate.h"

namespace
{
// What a refused demand of a human overlord costs both sides' standing.
constexpr int REFUSAL_RELATION_CHANGE = -50;
// A dependency adds one point for every 24 months beyond the tenth such period, at most this many.
constexpr int32_t MOST_DEPENDENCY_POINTS = 10;

// Sets the fixed-point value's underlying representation directly. The CFixedPoint(int)
// constructor is used elsewhere in this file for whole values; this helper does no such
// conversion, so Thousandths(50) holds raw 50.
CFixedPoint Thousandths(int32_t nRaw)
{
    CFixedPoint Value;
    Value.SetUnderlyingValue(nRaw);
    return Value;
}

// Looks up pCountry's own status toward Other. The result is null when the country is null or has
// no relation entry, so every caller must test it before use.
CDiplomacyStatus const* StatusOf(CCountry const* pCountry, CCountryTag const& Other)
{
    return pCountry != nullptr ? pCountry->FindRelation(Other) : nullptr;
}

// Gives false when either religion is missing or the first has no group. Two countries whose
// groups are both null therefore never match, even though the pointers would compare equal.
bool SameReligionGroup(CCountry const& First, CCountry const& Second)
{
    CReligion const* const pFirst = First.GetReligion();
    CReligion const* const pSecond = Second.GetReligion();
    return pFirst != nullptr && pSecond != nullptr && pFirst->GetGroup() != nullptr &&
           pFirst->GetGroup() == pSecond->GetGroup();
}

// The vassal's stability makes it the more willing the lower it is.
int32_t StabilityTerm(CFixedPoint const& Stability)
{
    // Worked values: stability 0 or more gives 5, -0.5 gives 10, -1.5 gives 15 and -3 gives 25.
    // The comparisons are strict, so exactly -1 still gives 10.
    int32_t nTerm = Stability < CFixedPoint(0) ? 10 : 5;
    if (Stability < CFixedPoint(-1))
    {
        nTerm += 5;
    }
    if (Stability < CFixedPoint(-2))
    {
        nTerm += 10;
    }
    return nTerm;
}
} // namespace

CDemandAnnexationAction::CDemandAnnexationAction()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

CDemandAnnexationAction::CDemandAnnexationAction(CCountryTag const& Actor, CCountryTag const& Recipient,
                                                 CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

CDemandAnnexationAction::~CDemandAnnexationAction() = default;

bool CDemandAnnexationAction::IsOverlord() const
{
    CDiplomacyStatus const* const pStatus = StatusOf(GetActorCountry(), GetRecipient());
    return pStatus != nullptr && pStatus->IsLeadingVassal();
}

bool CDemandAnnexationAction::HasEnoughRelation() const
{
    CDiplomacyStatus const* const pStatus = StatusOf(GetActorCountry(), GetRecipient());
    // Reads the actor's value toward the recipient, not the reverse. A value of exactly
    // LEAST_RELATION passes.
    return pStatus != nullptr && pStatus->GetValue() >= CFixedPoint(LEAST_RELATION);
}

CDependency const* CDemandAnnexationAction::FindVassalRelation() const
{
    CDiplomacyStatus const* const pStatus = StatusOf(GetActorCountry(), GetRecipient());
    // Yields the dependency only when the actor is the leading side. A dependency in which the
    // actor is the lesser party gives null.
    return pStatus != nullptr && pStatus->IsLeadingVassal() ? pStatus->GetDependency() : nullptr;
}

bool CDemandAnnexationAction::HasLastedLongEnough() const
{
    CDependency const* const pVassal = FindVassalRelation();
    if (pVassal == nullptr)
    {
        return false;
    }
    // Copies the start date before adding the years, so the stored dependency is left untouched.
    // The comparison is strict, so on the exact anniversary the demand is not yet offered.
    CRZ5Date Due = pVassal->GetStartDate();
    Due.AddYears(LEAST_YEARS);
    return CCurrentGameState::Today() > Due;
}

bool CDemandAnnexationAction::IsValid() const
{
    // Only the overlord tie is required here. Relation, age, religion and war are checked in
    // IsSelecable, so a pending demand still passes IsValid if those later change.
    return GetActorCountry() != nullptr && GetRecipientCountry() != nullptr && GetActorCountry() != GetRecipientCountry() &&
           IsOverlord();
}

bool CDemandAnnexationAction::IsSelecable() const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    if (!CDiplomaticAction::IsSelecable() || pActor == nullptr || pRecipient == nullptr)
    {
        return false;
    }
    // Compares overlord and actor by ID. A recipient that is subject to some other country cannot
    // be asked.
    if (pRecipient->IsSubject() && pRecipient->GetOverlord().GetID() != pActor->GetCountryTag().GetID())
    {
        return false;
    }
    return !pRecipient->IsAtWar() && SameReligionGroup(*pRecipient, *pActor) && IsOverlord() && HasEnoughRelation() &&
           HasLastedLongEnough();
}

int CDemandAnnexationAction::GetToken() const
{
    return KEYWORD_ANNEXATIONACTION;
}

std::unique_ptr<CDiplomaticAction> CDemandAnnexationAction::Clone() const
{
    return std::make_unique<CDemandAnnexationAction>(*this);
}

int32_t CDemandAnnexationAction::GetAIAcceptance() const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    if (pActor == nullptr || pRecipient == nullptr)
    {
        return 0;
    }
    // Unlike the actor-side helpers, this reads the recipient's status toward the actor. A war
    // recorded there, or a too-low actor relation, gives 0 before any term is summed.
    CDiplomacyStatus const* const pTheirs = StatusOf(pRecipient, GetActor());
    if (pTheirs != nullptr && pTheirs->HasWar())
    {
        return 0;
    }
    if (!HasEnoughRelation())
    {
        return 0;
    }
    int32_t nScore = StabilityTerm(pRecipient->GetStability());
    nScore -= pActor->GetBadboy().GetTruncated();
    if (pTheirs != nullptr && pTheirs->GetDependency() != nullptr)
    {
        // The term is one point per full 24 months, minus 10, capped at MOST_DEPENDENCY_POINTS
        // with no lower bound. For example, 300 months gives 12 periods and +2. 100 months gives 4
        // periods and -6. 600 months gives 25 periods, and 15 is capped to +10.
        int32_t const nMonths =
            CCurrentGameState::Today().GetTotalMonths() - pTheirs->GetDependency()->GetStartDate().GetTotalMonths();
        int32_t const nPeriods = nMonths / 24;
        nScore += nPeriods - 10 < MOST_DEPENDENCY_POINTS ? nPeriods - 10 : MOST_DEPENDENCY_POINTS;
    }
    // Only a vassal larger than its overlord is penalised. A vassal with 5 provinces against an
    // overlord with 3 costs 50.
    int32_t const nMore = pRecipient->GetOwnedProvinces().GetCount() - pActor->GetOwnedProvinces().GetCount();
    if (nMore > 0)
    {
        nScore -= 25 * nMore;
    }
    CMonarch const* const pMonarch = pActor->GetCurrentMonarch();
    if (pMonarch != nullptr)
    {
        // Adds three points per point of the actor monarch's diplomatic skill. The term is skipped
        // when there is no current monarch.
        nScore += 3 * pMonarch->GetDiplomaticSkill();
    }
    return nScore;
}

CString CDemandAnnexationAction::GetDescription() const
{
    CString Text;
    // A diplomat-related text takes precedence over everything below.
    if (diplomaticnews::DiplomatDescription(*this, Text))
    {
        return Text;
    }
    if (IsOverlord() && HasEnoughRelation())
    {
        // A demand that is otherwise allowed but too young shows the invalid text. The war text is
        // chosen only when the overlord and relation tests fail.
        return diplomaticnews::Text(HasLastedLongEnough() ? "ANNEXDESC" : "ANNEXINVALID");
    }
    CCountry const* const pRecipient = GetRecipientCountry();
    return diplomaticnews::Text(pRecipient != nullptr && pRecipient->IsAtWar() ? "THEYATWAR" : "ANNEXINVALID");
}

CString CDemandAnnexationAction::GetRequestDescription() const
{
    return diplomaticnews::TextAboutCountry("ANNEXNEWDESC", GetRecipientCountry());
}

void CDemandAnnexationAction::Execute()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    // A request does nothing. Only an answered action acts, and only when the game and both
    // countries are present.
    if (IsRequest() || pGame == nullptr || pActor == nullptr || pRecipient == nullptr)
    {
        return;
    }
    if (GetType() == ACCEPTED)
    {
        // The prestige and news come before Annex, and the accepted branch returns so the refusal
        // code never runs.
        pActor->AddPrestige(Thousandths(50));
        diplomaticnews::Send(*pActor, *pRecipient, {"ANNEXACCEPT", "WEANNEXACCEPT", "ANNEXACCEPTOTHER"});
        pActor->Annex(GetRecipient());
        return;
    }
    diplomaticnews::Send(*pActor, *pRecipient, {"ANNEXREJECT", "ANNEXREJECTWE", "ANNEXREJECTOTHER"});
    // The penalty applies only when the actor is not AI-controlled. It is applied once, through
    // ChangeRelation on the actor toward the recipient.
    if (!pGame->IsControllerAI(GetActor()))
    {
        pActor->ChangeRelation(GetRecipient(), CFixedPoint(REFUSAL_RELATION_CHANGE));
    }
}
