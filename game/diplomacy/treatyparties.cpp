// The two sides of a treaty action as the alliance, royal marriage and vassalage actions see them.
#include "game/diplomacy/treatyparties.h"

#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace treatyparties
{
namespace
{
// The interface mask a change of the diplomatic state refreshes.
constexpr uint32_t DIPLOMACY_REFRESH_MASK = 256;
} // namespace

SParties Of(CDiplomaticAction const& Action)
{
    SParties parties;
    CCountry* const pActor = Action.GetActorCountry();
    CCountry* const pRecipient = Action.GetRecipientCountry();
    // A country has no treaty with itself: such an action has no parties.
    if (pActor == nullptr || pRecipient == nullptr || pActor == pRecipient)
    {
        return parties;
    }
    parties.m_pActor = pActor;
    parties.m_pRecipient = pRecipient;
    parties.m_pRelation = pActor->GetRelation(Action.GetRecipient());
    parties.m_pTheirs = pRecipient->GetRelation(Action.GetActor());
    return parties;
}

CFixedPoint Thousandths(int32_t nThousandths)
{
    CFixedPoint amount;
    amount.SetUnderlyingValue(nThousandths);
    return amount;
}

void EndRelation(CRelation* pRelation)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pRelation == nullptr || pGame == nullptr)
    {
        return;
    }
    // Disabled before it leaves the list: a relation the history still owns
    // is only unlisted by the diplomacy, yet must stop binding the statuses.
    pRelation->OnDisable();
    pGame->AccessDiplomacy().DestroyRelation(pRelation);
}

void RequestDiplomaticRefresh()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CRZ5Idler* const pIdler = pGame != nullptr ? pGame->GetGraphicsOwner() : nullptr;
    if (pGame != nullptr && pGame->HasGameStarted() && pIdler != nullptr)
    {
        pIdler->SetNeedsUpdate(DIPLOMACY_REFRESH_MASK, 0);
    }
}

void Execute(CDiplomaticAction const& Action, COutcome Accept, COutcome Decline, COutcome Break)
{
    SParties const parties = Of(Action);
    if (!parties.IsComplete() || !Action.IsValid())
    {
        return;
    }
    if (Action.GetValue())
    {
        if (Action.GetType() == CDiplomaticAction::ACCEPTED)
        {
            Accept(Action, parties);
        }
        else if (Action.GetType() == CDiplomaticAction::DECLINED)
        {
            Decline(Action, parties);
        }
    }
    else if (Action.IsRequest())
    {
        Break(Action, parties);
    }
    RequestDiplomaticRefresh();
}

bool CapitalsShareContinent(CCountry const& First, CCountry const& Second)
{
    CMap const* const pMap = CMap::AccessInstance();
    return pMap->GetProvinceContinent(First.GetCapital()) == pMap->GetProvinceContinent(Second.GetCapital());
}
} // namespace treatyparties
