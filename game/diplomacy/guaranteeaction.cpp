// The guarantee: the actor stands surety for the recipient's independence, without asking it.
#include "game/diplomacy/guaranteeaction.h"

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/diplomaticnews.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamestate.h"

CGuaranteeAction::CGuaranteeAction()
    : CGuaranteeAction(CCountryTag(), CCountryTag(), CRZ5Date())
{
}

CGuaranteeAction::CGuaranteeAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
{
}

bool CGuaranteeAction::IsValid() const
{
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    // A request only, between countries not at war, where the actor does not guarantee the
    // recipient yet.
    return pStatus != nullptr && IsRequest() && !pStatus->HasWar() && !pStatus->IsGuaranting();
}

bool CGuaranteeAction::IsSelecable() const
{
    return CDiplomaticAction::IsSelecable() && IsValid();
}

int CGuaranteeAction::GetToken() const
{
    return KEYWORD_GUARANTEEACTION;
}

std::unique_ptr<CDiplomaticAction> CGuaranteeAction::Clone() const
{
    return std::make_unique<CGuaranteeAction>(*this);
}

CString CGuaranteeAction::GetTag() const
{
    return CString("GUARANT");
}

void CGuaranteeAction::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    // Without a game or a status nothing is bound and no news is sent.
    if (pGame == nullptr || pStatus == nullptr)
    {
        return;
    }
    // A new guarantee is handed to BindOneSided together with the guarantee slot the actor's
    // status returns.
    BindOneSided(pStatus->GetGuarantee(), std::make_unique<CGuarantee>());
    diplomaticnews::Send(*pActor, *pRecipient, {"WEGUARAT", "GUARATOUS", "GUARATOOTHER"});
}

CString CGuaranteeAction::GetDescription() const
{
    CString text;
    if (diplomaticnews::DiplomatDescription(*this, text))
    {
        return text;
    }
    CDiplomacyStatus const* const pStatus = GetActorsStatus();
    // An existing guarantee is reported before a war, and a war before the plain description.
    if (pStatus != nullptr && pStatus->IsGuaranting())
    {
        return diplomaticnews::Text("HASGUARANT");
    }
    return diplomaticnews::Text(pStatus != nullptr && pStatus->HasWar() ? "WEWAR" : "GUARANTDESC");
}

CString CGuaranteeAction::GetRequestDescription() const
{
    return diplomaticnews::TextAboutCountry("GUARANTNEWDESC", GetRecipientCountry());
}
