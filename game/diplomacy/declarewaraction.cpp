// The declaration of war: its validity, its stability cost, its effect on the two countries and on third ones, and the calls to allies.
#include "game/diplomacy/declarewaraction.h"

#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/treatyparties.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/idea.h"
#include "game/rules/religion.h"
#include "game/script/eventmanager.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"

namespace
{
// Stability below this forbids a declaration.
constexpr int32_t LOWEST_STABILITY_TO_DECLARE = -2;
// A hit up to this many thousandths is not paid.
constexpr int32_t SMALLEST_PAID_HIT = 900;

// Builds a fixed-point value from its raw underlying integer rather than from a whole number; the
// constants passed here are counted in thousandths, so 900 is 0.9 and 10 is 0.01.
CFixedPoint DeclareWarThousandths(int32_t raw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(raw);
    return value;
}

// Looks up the localised text for a key, tagging the lookup with this file and line.
CString DeclareWarLocalised(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// One reason for a stability hit: the whole points it costs and the localisation key of its reason
// text.
struct SStabilityTerm
{
    int32_t m_nAmount;
    char const* m_Key;
};

// Adds the term's points to the running hit and appends one line to the reasons text, so each
// point counted in the total has its line in the list.
void AddTerm(CFixedPoint& hit, CString& reasons, SStabilityTerm const& term)
{
    hit += CFixedPoint(term.m_nAmount);
    reasons += "\xA7R-";
    reasons += CString(term.m_nAmount);
    reasons += ": \xA7W";
    reasons += DeclareWarLocalised(term.m_Key);
    reasons += "\n";
}

// True when any of the country's ideas allows war on religious enemies; null entries in the idea
// list are skipped.
bool MayAttackReligiousEnemies(CCountry const& country)
{
    for (CIdea const* pIdea : country.GetIdeas())
    {
        if (pIdea != nullptr && pIdea->MayAttackReligiousEnemies())
        {
            return true;
        }
    }
    return false;
}

// The news of the declaration for this machine's player, kept in the game's
// log: the declarer's, the victim's, or a bystander's who knows the declarer.
void PostDeclarationNews(CCountry const& actor, CCountry const& recipient)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CCountryTag const& player = pGame->GetPlayer();
    char const* type = nullptr;
    // The message zooms to the declarer's capital, except for the declarer's own player, who is
    // shown the victim's capital.
    int32_t province = actor.GetCapital();
    if (player == actor.GetCountryTag())
    {
        type = "WEDECLWAR";
        province = recipient.GetCapital();
    }
    else if (player == recipient.GetCountryTag())
    {
        type = "DECLWAR";
    }
    else
    {
        CProvince const* const pCapital = eventworld::ProvinceOfGame(*pGame, actor.GetCapital());
        // A bystander hears of the war only when the player's ID is nonzero and the player has
        // discovered the declarer's capital.
        if (pCapital != nullptr && player.GetID() != 0 && pCapital->IsDiscovered(player))
        {
            type = "DECLWAROTHER";
        }
    }
    // The type stays null when the player is neither side and may not hear of the war, and then no
    // message is made.
    if (type == nullptr)
    {
        return;
    }
    char const* const BADWORDS[] = { "MESS_BADWORDS1", "MESS_BADWORDS2", "MESS_BADWORDS3" };
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCountry const* const pPlayer = eventworld::CountryOfGame(*pGame, player);
    // With no country found for the player, the value list starts empty before the four war values
    // are appended.
    CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
    values.Append(CMessageValue(CString("AGRESSOR"), actor.GetName()));
    values.Append(CMessageValue(CString("DEFENDER"), recipient.GetName()));
    values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
    // The insult is picked by the declarer's tag ID modulo 3, so one declarer always uses the same
    // one of the three words; for example ID 7 gives index 1.
    values.Append(CMessageValue(CString("BADWORD"),
                                DeclareWarLocalised(BADWORDS[actor.GetCountryTag().GetID() % 3])));
    handler.DoMessage(handler.MakeMessage(type, values, actor.GetCountryTag(), eventworld::ProvinceOfGame(*pGame, province),
                                          recipient.GetCountryTag()),
                      &handler, &CMessageHandler::ZoomToProvince);
}

// The countries of the game in the database's order.
template<class TVisit>
void ForEachCountry(TVisit const& visit)
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pCountries == nullptr)
    {
        return;
    }
    // Index 0 of the database is skipped, and tags with no country in the current game are passed
    // over.
    for (int32_t index = 1; index < pCountries->GetCount(); ++index)
    {
        if (CCountry* const pCountry = CountryOfCurrentGame(pCountries->IDToTag(index)))
        {
            visit(*pCountry);
        }
    }
}

// The reactions of third countries to a declaration on the recipient.
void ThirdCountriesReact(CCountry& actor, CCountry& recipient)
{
    CCountryTag const& actorTag = actor.GetCountryTag();
    ForEachCountry(
        [&](CCountry& third)
        {
            CCountryTag const& thirdTag = third.GetCountryTag();
            // Only countries with a status toward the recipient trigger these three reactions: a
            // royal marriage costs the actor 25 relation with that country, a dependency costs 100
            // (125 when both hold), and a guarantee gives that country a casus belli on the actor.
            if (CDiplomacyStatus const* const pStatus = recipient.FindRelation(thirdTag))
            {
                if (pStatus->HasRoyalMarriage())
                {
                    actor.ChangeRelation(thirdTag, CFixedPoint(-25));
                }
                if (pStatus->HasDependency())
                {
                    actor.ChangeRelation(thirdTag, CFixedPoint(-100));
                }
                if (pStatus->IsGuaranteed())
                {
                    third.AddCasusBelli(actorTag);
                }
            }
            // Independently of the recipient, any country whose status toward the actor is a
            // warning gains a casus belli on the actor.
            CDiplomacyStatus const* const pWarning = third.FindRelation(actorTag);
            if (pWarning != nullptr && pWarning->IsWarning())
            {
                third.AddCasusBelli(actorTag);
            }
        });
}

void CallOverlordOfVassal(CCountry const& vassal, CCountryTag const& enemy)
{
    CCountryTag const overlord = vassal.GetOverlord();
    CDiplomacyStatus const* const pStatus = vassal.FindRelation(overlord);
    // An overlord missing from the game is not called, nor one already allied to the vassal: that
    // one is reached by CallAllies for the recipient, which Execute runs right after this.
    if (CountryOfCurrentGame(overlord) == nullptr || (pStatus != nullptr && pStatus->HasAlliance()))
    {
        return;
    }
    // The call is made as an action and executed at once through its command.
    CCallAllyAction call(vassal.GetCountryTag(), overlord, enemy, CCurrentGameState::Today());
    call.CreateCommand()->Execute();
}
} // namespace

namespace declarewar
{
int32_t PayStabilityHit(CCountry& country, CFixedPoint hit)
{
    // The overflow is measured on stability before the hit is paid. Example: stability 1 and hit 5
    // give 1 - 5 + 3 = -1, so over becomes 1; any result of 1 or more gives 0.
    int32_t over = (country.GetStability() - hit + CFixedPoint(3)).GetTruncated();
    // A hit of 0.9 or less is not deducted, yet it still counts toward the overflow computed
    // above.
    if (hit > DeclareWarThousandths(SMALLEST_PAID_HIT))
    {
        country.DecreaseStability(hit);
    }
    over = over < 1 ? -over : 0;
    // The revolt check runs on every call, with 0 as the extra when the hit does not reach past
    // the limit.
    CRevoltManager::AccessInstance().DoRevoltCheck(&country, over);
    return over;
}

void UseCasusBelli(CCountry& owner, CCountryTag const& target)
{
    CDiplomacyStatus* const pStatus = owner.GetRelation(target);
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pStatus == nullptr || pGame == nullptr)
    {
        return;
    }
    // Each pass takes the first claim, removes it from the status's list and only then ends it, so
    // the loop stops once the list is empty.
    while (!pStatus->GetCasusBellis().IsEmpty())
    {
        CCasusBelli* const pClaim = *pStatus->GetCasusBellis().begin();
        pStatus->GetCasusBellis().Remove(pClaim);
        EndRelation(pClaim);
    }
}

void EndRelation(CRelation* pRelation)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pRelation == nullptr || pGame == nullptr)
    {
        return;
    }
    // The relation is disabled before diplomacy unlists it and, when diplomacy owns it, frees it.
    pRelation->OnDisable();
    pGame->AccessDiplomacy().DestroyRelation(pRelation);
}
} // namespace declarewar

CDeclareWarAction::CDeclareWarAction()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

CDeclareWarAction::CDeclareWarAction(CCountryTag const& Actor, CCountryTag const& Recipient, bool bNoStabilityHit,
                                     CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
    , m_bNoStabilityHit(bNoStabilityHit)
{
}

// Only the base part is copied; m_bNoStabilityHit keeps its default false, so Clone, which copies
// through here, always yields a declaration that pays the hit.
CDeclareWarAction::CDeclareWarAction(CDeclareWarAction const& Other)
    : CDiplomaticAction(Other)
{
}

int CDeclareWarAction::GetToken() const
{
    return KEYWORD_DECLAREWAR;
}

CString CDeclareWarAction::GetTag() const
{
    return CString("WAR");
}

std::unique_ptr<CDiplomaticAction> CDeclareWarAction::Clone() const
{
    return std::make_unique<CDeclareWarAction>(*this);
}

// With no status between them, any two distinct countries of the game form a valid pair.
bool CDeclareWarAction::IsValid() const
{
    CCountry const* const pActor = GetActorCountry();
    // A country never declares war on itself.
    if (pActor == nullptr || GetRecipientCountry() == nullptr || GetActor() == GetRecipient())
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pActor->FindRelation(GetRecipient());
    return pStatus == nullptr || (!pStatus->HasWar() && !pStatus->HasAlliance());
}

bool CDeclareWarAction::IsSelecable() const
{
    if (!CDiplomaticAction::IsSelecable())
    {
        return false;
    }
    CCountry const* const pActor = GetActorCountry();
    // A diplomat already on its way to the recipient blocks a new declaration.
    if (pActor == nullptr || GetRecipientCountry() == nullptr || GetActor() == GetRecipient() ||
        pActor->HasDiplomatEnroute(GetRecipient()))
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pActor->FindRelation(GetRecipient());
    // War, alliance and a personal union in either role each forbid the declaration.
    if (pStatus != nullptr && (pStatus->HasWar() || pStatus->HasAlliance() || pStatus->IsLeadingUnion() ||
                               pStatus->IsLesserInUnion()))
    {
        return false;
    }
    // Stability of -2 is still enough while -3 is not; the REB tag can never be a target.
    if (pActor->GetStability() < CFixedPoint(LOWEST_STABILITY_TO_DECLARE) || GetRecipient().IsTag("REB"))
    {
        return false;
    }
    CMonarch const* const pMonarch = pActor->GetCurrentMonarch();
    if ((pMonarch != nullptr && pMonarch->IsRegent()) || pActor->IsLesserInUnion())
    {
        return false;
    }
    // A subject may declare only on its own overlord; for example a vassal of A can attack A but
    // no other country.
    return !pActor->IsSubject() || pActor->GetOverlord() == GetRecipient();
}

CFixedPoint CDeclareWarAction::GetStabilityHit(CString& Reasons) const
{
    CFixedPoint hit;
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    // With the skip flag set or a side missing, the hit is zero and Reasons is left untouched.
    if (m_bNoStabilityHit || pActor == nullptr || pRecipient == nullptr)
    {
        return hit;
    }
    CDiplomacyStatus const* const pStatus = pActor->FindRelation(GetRecipient());
    bool const sameReligion = pActor->GetReligion() == pRecipient->GetReligion();
    if (pStatus != nullptr)
    {
        // These terms read the truce, relation value and military access, which Execute changes
        // afterwards, so the hit must be reckoned before those changes.
        CFixedPoint const relation = pStatus->GetValue();
        if (pStatus->HasTruce(CCurrentGameState::Today()))
        {
            AddTerm(hit, Reasons, { 5, "STABHIT_FROM_TRUCE" });
        }
        // Relation above 150 costs 2 and above 100 costs 1, never both; exactly 150 costs 1 and
        // exactly 100 costs nothing.
        if (relation > CFixedPoint(150))
        {
            AddTerm(hit, Reasons, { 2, "STABHIT_FROM_GREAT_RELATION" });
        }
        else if (relation > CFixedPoint(100))
        {
            AddTerm(hit, Reasons, { 1, "STABHIT_FROM_GOOD_RELATION" });
        }
        if (pStatus->HasMilitaryAccess())
        {
            AddTerm(hit, Reasons, { 5, "STABHIT_FROM_MIL_ACCESS" });
        }
    }
    bool const hasCasusBelli = pStatus != nullptr && pStatus->HasCasusBelli();
    // Declaring without a claim costs 2 unless the religions differ and one of the actor's ideas
    // permits attacking religious enemies.
    if (!hasCasusBelli && (sameReligion || !MayAttackReligiousEnemies(*pActor)))
    {
        AddTerm(hit, Reasons, { 2, "STABHIT_FROM_NO_CB" });
    }
    if (sameReligion)
    {
        AddTerm(hit, Reasons, { 1, "STABHIT_FROM_SAME_RELIGION_GROUP" });
    }
    if (pStatus != nullptr)
    {
        if (pStatus->HasRoyalMarriage())
        {
            AddTerm(hit, Reasons, { 1, "STABHIT_FROM_ROYAL_MARRIAGE" });
        }
        // Declaring on a country whose status is leading vassal or lesser in vassal costs 3 in
        // each case.
        if (pStatus->IsLeadingVassal())
        {
            AddTerm(hit, Reasons, { 3, "STABHIT_FROM_OUR_VASSAL" });
        }
        if (pStatus->IsLesserInVassal())
        {
            AddTerm(hit, Reasons, { 3, "STABHIT_FROM_SUBJECT" });
        }
    }
    // Example: a truce (5), relation 120 (1), no claim and the same religion (2 and 1) give a hit
    // of 9 with four reason lines.
    return hit;
}

void CDeclareWarAction::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    // Only a request is executed; anything else leaves the world unchanged.
    if (pGame == nullptr || pActor == nullptr || pRecipient == nullptr || !IsRequest())
    {
        return;
    }
    CCountryTag const& actor = GetActor();
    CCountryTag const& recipient = GetRecipient();
    CRZ5Date const today = CCurrentGameState::Today();

    CString reasons;
    // The hit is reckoned before any relation changes below, and the overflow it returns becomes
    // badboy for a human actor.
    int32_t const over = declarewar::PayStabilityHit(*pActor, GetStabilityHit(reasons));
    CDiplomacyStatus* const pStatus = pActor->GetRelation(recipient);
    // The claim is read here because UseCasusBelli further down removes the status's claims.
    bool const hasCasusBelli = pStatus != nullptr && pStatus->HasCasusBelli();
    bool const actorIsHuman = !pActor->IsComputerRun();
    // A human declaring on another human with a claim pays neither the overflow badboy nor the
    // base badboy.
    bool const exempt = actorIsHuman && !pRecipient->IsComputerRun() && hasCasusBelli;
    if (actorIsHuman && !exempt)
    {
        pActor->AddBadboy(CFixedPoint(over));
    }

    auto* const pWar = new CWar();
    pGame->GetCurrentWars().Append(pWar);
    pWar->AddAttacker(actor, true, false);
    pWar->AddDefender(recipient, true, false);
    pWar->SetLastAction(today);
    pWar->GenerateName(false, hasCasusBelli);

    pActor->ChangeRelation(recipient, CFixedPoint(-100));

    // Base badboy is 1 with a claim (plus 0.01 prestige) and 2 without, cut to 2/3 for a
    // computer-run actor; for example an AI with no claim gets about 0.67.
    CFixedPoint badboy(1);
    if (hasCasusBelli)
    {
        pActor->AddPrestige(DeclareWarThousandths(10));
    }
    else
    {
        badboy = CFixedPoint(2);
        if (!actorIsHuman)
        {
            badboy /= CFixedPoint(3);
        }
    }
    if (exempt)
    {
        badboy = CFixedPoint();
    }
    CReligion const* const pReligion = pRecipient->GetReligion();
    // The base badboy is added only when the recipient has a religion and that religion reports it
    // cannot be annexed.
    if (pReligion != nullptr && !pReligion->CanBeAnnexed())
    {
        pActor->AddBadboy(badboy);
    }
    declarewar::UseCasusBelli(*pActor, recipient);

    CDiplomacyStatus const* const pTheirs = pRecipient->FindRelation(actor);
    // When the recipient's status toward the actor reports IsLeadingVassal, the recipient gains a
    // casus belli on the actor.
    if (pTheirs != nullptr && pTheirs->IsLeadingVassal())
    {
        pRecipient->AddCasusBelli(actor);
    }
    // The defender of the recipient's religion, when one is set and present in the game, also
    // gains a casus belli on the actor.
    if (pReligion != nullptr && pReligion->HasDefender())
    {
        if (CCountry* const pDefender = CountryOfCurrentGame(pReligion->GetDefender()))
        {
            pDefender->AddCasusBelli(actor);
        }
    }
    ThirdCountriesReact(*pActor, *pRecipient);
    // A dependency held in the actor's status toward the recipient is ended by the war.
    if (pStatus != nullptr && pStatus->HasDependency())
    {
        declarewar::EndRelation(pStatus->GetDependency());
    }
    // Loans are cancelled in both directions, and military access is then cleared on both sides'
    // statuses.
    pActor->CancelAllLoansFrom(recipient);
    pRecipient->CancelAllLoansFrom(actor);
    if (pStatus != nullptr)
    {
        pStatus->SetMilitaryAccess(false);
    }
    if (CDiplomacyStatus* const pBack = pRecipient->GetRelation(actor))
    {
        pBack->SetMilitaryAccess(false);
    }
    // Both sides are told their war status changed before the news is posted and allies are
    // called.
    pActor->AtWarStatusChange();
    pRecipient->AtWarStatusChange();
    PostDeclarationNews(*pActor, *pRecipient);

    // The recipient's overlord is called first, then the declarer's allies and last the
    // recipient's allies.
    if (pRecipient->IsVassal())
    {
        CallOverlordOfVassal(*pRecipient, actor);
    }
    CallAllies(actor, recipient);
    CallAllies(recipient, actor);

    treatyparties::RequestDiplomaticRefresh();
}

void CDeclareWarAction::CallAllies(CCountryTag const& Caller, CCountryTag const& Enemy)
{
    CCountry const* const pCaller = CountryOfCurrentGame(Caller);
    if (pCaller == nullptr || CountryOfCurrentGame(Enemy) == nullptr)
    {
        return;
    }
    ForEachCountry(
        [&](CCountry& ally)
        {
            CDiplomacyStatus const* const pAlliance = pCaller->FindRelation(ally.GetCountryTag());
            CDiplomacyStatus const* const pVersus = ally.FindRelation(Enemy);
            // Only countries the caller's status marks as allied are called, and those already at
            // war with the enemy are skipped.
            if (pAlliance == nullptr || !pAlliance->HasAlliance() || (pVersus != nullptr && pVersus->HasWar()))
            {
                return;
            }
            CCallAllyAction call(Caller, ally.GetCountryTag(), Enemy, CCurrentGameState::Today());
            call.CreateCommand()->Execute();
        });
}

// The checks run in a fixed order and the first that fails picks the message; when none fails the
// general war text is returned.
CString CDeclareWarAction::GetDescription() const
{
    CCountry const* const pActor = GetActorCountry();
    if (pActor == nullptr)
    {
        return DeclareWarLocalised("NODIPLOMATS");
    }
    if (pActor->HasDiplomatEnroute(GetRecipient()))
    {
        CText text = CCreateText(__FILE__, __LINE__)(CString("ENROUTE"));
        text.Set(CString("DATE"), pActor->GetDiplomatArrival(GetRecipient()).GetLongRZ5String());
        return text.GetString();
    }
    // Fewer than one whole diplomat gives the same message as a missing actor.
    if (pActor->GetAmountOfEnvoys(ENVOY_DIPLOMATS) < CFixedPoint(1))
    {
        return DeclareWarLocalised("NODIPLOMATS");
    }
    CMonarch const* const pMonarch = pActor->GetCurrentMonarch();
    if (pMonarch != nullptr && pMonarch->IsRegent())
    {
        return DeclareWarLocalised("NO_WAR_WHEN_REGENCY");
    }
    CDiplomacyStatus const* const pStatus = pActor->FindRelation(GetRecipient());
    if (pStatus != nullptr && pStatus->HasAlliance())
    {
        return DeclareWarLocalised("NO_WAR_ALLIED");
    }
    if (pStatus != nullptr && pStatus->HasUnion())
    {
        return DeclareWarLocalised("NO_WAR_UNION");
    }
    if (pActor->GetStability() < CFixedPoint(LOWEST_STABILITY_TO_DECLARE))
    {
        return DeclareWarLocalised("NO_WAR_CHAOS");
    }
    if (GetRecipient().IsTag("REB"))
    {
        return DeclareWarLocalised("NO_REBELS");
    }
    if (pActor->IsSubject() && pActor->GetOverlord() != GetRecipient())
    {
        return DeclareWarLocalised("NO_WAR_ON_OTHERS_AS_VASSAL");
    }
    return DeclareWarLocalised("WARDESC");
}

CString CDeclareWarAction::GetRequestDescription() const
{
    CText text = CCreateText(__FILE__, __LINE__)(CString("DECWARREQDESC"));
    text.Set(CString("COUNTRY"), GetRecipient().GetName());
    CString description = text.GetString();
    description += "\n";
    CString reasons;
    // The returned hit is discarded; only the reason lines it appends are shown under the request
    // text.
    GetStabilityHit(reasons);
    description += reasons;
    return description;
}
