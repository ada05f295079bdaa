// The warning: the actor warns the recipient off, without asking it.
#include "game/diplomacy/warningaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"

namespace
{
CDiplomacyStatus* ActorsStatus(CDiplomaticAction const& Action)
{
    CCountry const* const pActor = Action.GetActorCountry();
    return pActor != nullptr && Action.GetRecipientCountry() != nullptr && Action.GetActor() != Action.GetRecipient()
               ? pActor->GetRelation(Action.GetRecipient())
               : nullptr;
}
} // namespace

CSendWarningAction::CSendWarningAction()
    : CSendWarningAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

CSendWarningAction::CSendWarningAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

bool CSendWarningAction::IsValid() const
{
    CDiplomacyStatus const* const pStatus = ActorsStatus(*this);
    return pStatus != nullptr && IsRequest() && !pStatus->HasWar() && !pStatus->IsWarning();
}

bool CSendWarningAction::IsSelecable() const
{
    return CDiplomaticAction::IsSelecable() && IsValid();
}

int CSendWarningAction::GetToken() const
{
    return KEYWORD_WARNINGACTION;
}

std::unique_ptr<CDiplomaticAction> CSendWarningAction::Clone() const
{
    return std::make_unique<CSendWarningAction>(*this);
}

CString CSendWarningAction::GetTag() const
{
    return CString("WARN");
}

void CSendWarningAction::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    CDiplomacyStatus const* const pStatus = ActorsStatus(*this);
    if (pGame == nullptr || pStatus == nullptr)
    {
        return;
    }
    CDiplomacy& diplomacy = pGame->AccessDiplomacy();
    // A pair holds one warning: the recipient's warning of the actor ends
    // here rather than linger among the active relations with no status
    // referring to it.
    if (CWarning* const pReplaced = pStatus->GetWarning())
    {
        bool const bOwned = diplomacy.IsOwned(pReplaced);
        diplomacy.DestroyRelation(pReplaced);
        if (!bOwned)
        {
            pReplaced->OnDisable();
        }
    }
    auto pWarning = std::make_unique<CWarning>();
    pWarning->Init(GetActor(), GetRecipient(), GetDate());
    diplomacy.AddOwnedActive(std::move(pWarning));
    diplomaticnews::Send(*pActor, *pRecipient, {"WEWARN", "WARNTOUS", "WARNTOOTHER"});
}

CString CSendWarningAction::GetDescription() const
{
    CString text;
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    CDiplomacyStatus const* const pStatus = ActorsStatus(*this);
    if (pStatus != nullptr && pStatus->IsWarning())
    {
        return diplomaticnews::Text("HASWARN");
    }
    return diplomaticnews::Text(pStatus != nullptr && pStatus->HasWar() ? "WEWAR" : "WARNDESC");
}

CString CSendWarningAction::GetRequestDescription() const
{
    return diplomaticnews::TextAboutCountry("WARNNEWDESC", GetRecipientCountry());
}
