// The warning: the actor warns the recipient off, without asking it.
#include "game/diplomacy/warningaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"

// Delegates with empty tags and a default date, so it is still a request with value true.
CSendWarningAction::CSendWarningAction()
    : CSendWarningAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

CSendWarningAction::CSendWarningAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

// A missing relation makes the warning invalid. Otherwise it needs a request while the relation
// shows neither a war nor an earlier warning.
bool CSendWarningAction::IsValid() const
{
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    return pStatus != nullptr && IsRequest() && !pStatus->HasWar() && !pStatus->IsWarning();
}

bool CSendWarningAction::IsSelecable() const
{
    // The base check comes first; IsValid's relation lookup runs only when it passes.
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
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    if (pGame == nullptr || pStatus == nullptr)
    {
        return;
    }
    // A new warning goes to BindOneSided together with the relation's current warning, then news
    // is sent under three text keys.
    BindOneSided(pStatus->GetWarning(), std::make_unique<CWarning>());
    diplomaticnews::Send(*pActor, *pRecipient, {"WEWARN", "WARNTOUS", "WARNTOOTHER"});
}

// The diplomat's text wins when diplomaticnews supplies one; otherwise an existing warning, then a
// war, then the general description.
CString CSendWarningAction::GetDescription() const
{
    CString text;
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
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
