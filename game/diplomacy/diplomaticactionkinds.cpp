// The factory of the diplomatic action kinds: a keyword names a kind.
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/annexationaction.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/claimthroneaction.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/embargoaction.h"
#include "game/diplomacy/giftaction.h"
#include "game/diplomacy/guaranteeaction.h"
#include "game/diplomacy/insultaction.h"
#include "game/diplomacy/militaryaccessaction.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/diplomacy/offermilitaryaccessaction.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/diplomacy/royalmarriageaction.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/diplomacy/tradeagreementaction.h"
#include "game/diplomacy/vassalaction.h"
#include "game/diplomacy/warningaction.h"
#include "game/diplomacy/warsubsidyaction.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"

// Each known keyword gives a new empty action of its kind, and any other keyword, 0 included,
// gives null. Both ReadMember of the command and CreateDiplomaticAction depend on this mapping.
std::unique_ptr<CDiplomaticAction> CCountry::CreateEmptyAction(int nKeyword)
{
    switch (nKeyword)
    {
    case KEYWORD_ALLIANCEACTION:
        return std::make_unique<CAllianceAction>();
    case KEYWORD_ROYAL_MARRIAGE:
        return std::make_unique<CRoyalMarriageAction>();
    case KEYWORD_VASSALACTION:
        return std::make_unique<CVassalAction>();
    case KEYWORD_GIFTACTION:
        // The gift kind is built with empty tags and a default date; Prepare or reading fills them
        // in later.
        return std::make_unique<CSendGiftAction>(CCountryTag(), CCountryTag(), CRZ5Date());
    case KEYWORD_TRADEAGREEMENTACTION:
        return std::make_unique<CTradeAgreementAction>();
    case KEYWORD_EMBARGOACTION:
        return std::make_unique<CEmbargoAction>();
    case KEYWORD_MILACCESS:
        return std::make_unique<CMilitaryAccessAction>();
    case KEYWORD_OFFERMILACCESS:
        return std::make_unique<COfferMilitaryAccessAction>();
    case KEYWORD_GUARANTEEACTION:
        return std::make_unique<CGuaranteeAction>();
    case KEYWORD_WARNINGACTION:
        return std::make_unique<CSendWarningAction>();
    case KEYWORD_INSULTACTION:
        return std::make_unique<CInsultAction>();
    case KEYWORD_OFFERLOAN:
        return std::make_unique<COfferLoan>();
    case KEYWORD_WARSUBSIDY:
        return std::make_unique<CWarSubsidy>();
    case KEYWORD_SELLPROV:
        return std::make_unique<CSellProvince>();
    case KEYWORD_CLAIMACTION:
        return std::make_unique<CClaimThroneAction>();
    case KEYWORD_ANNEXATIONACTION:
        return std::make_unique<CDemandAnnexationAction>();
    case KEYWORD_DECLAREWAR:
        return std::make_unique<CDeclareWarAction>();
    case KEYWORD_CALLACTION:
        return std::make_unique<CCallAllyAction>();
    case KEYWORD_REQUESTPEACE:
        return std::make_unique<CRequestPeaceAction>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CDiplomaticAction> CCountry::CreateDiplomaticAction(int nKeyword, CCountryTag const& recipient,
                                                                    bool value) const
{
    // A created action is a request from this country to the recipient, dated today, for both of
    // its dates.
    std::unique_ptr<CDiplomaticAction> pAction = CreateEmptyAction(nKeyword);
    if (pAction != nullptr)
    {
        pAction->Prepare(GetCountryTag(), recipient, CCurrentGameState::Today(), value);
    }
    return pAction;
}

std::vector<std::unique_ptr<CDiplomaticAction>> CCountry::CreateDiplomaticActions(CCountryTag const& recipient) const
{
    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pOther = pGame != nullptr ? eventworld::CountryOfGame(*pGame, recipient) : nullptr;
    // No game, a recipient that is no country of the game, or this country itself gives an empty
    // list.
    if (pOther == nullptr || pOther == this)
    {
        return actions;
    }
    CDiplomacyStatus const* const pOurs = GetRelation(recipient);
    CDiplomacyStatus const* const pTheirs = pOther != nullptr ? pOther->GetRelation(GetCountryTag()) : nullptr;
    // Both directions' statuses must exist, because later offers read this country's status and
    // the other's.
    if (pOurs == nullptr || pTheirs == nullptr)
    {
        return actions;
    }
    // The helper drops any keyword the factory cannot build, so the list holds only real actions.
    auto offer = [&](int nKeyword, bool bValue) {
        std::unique_ptr<CDiplomaticAction> pAction = CreateDiplomaticAction(nKeyword, recipient, bValue);
        if (pAction != nullptr)
        {
            actions.push_back(std::move(pAction));
        }
    };
    // The list offers exactly one of peace or war, depending on whether the two are at war.
    offer(pOurs->HasWar() ? KEYWORD_REQUESTPEACE : KEYWORD_DECLAREWAR, true);
    // Annexation is offered only to a vassal this country leads.
    if (pOurs->IsLeadingVassal())
    {
        offer(KEYWORD_ANNEXATIONACTION, true);
    }
    // The value proposes when true and breaks when false. With a royal marriage already in place,
    // for example, the offer is to break it.
    offer(KEYWORD_ROYAL_MARRIAGE, !pOurs->HasRoyalMarriage());
    offer(KEYWORD_ALLIANCEACTION, !pOurs->HasAlliance());
    offer(KEYWORD_EMBARGOACTION, !pOurs->IsEmbargoing());
    offer(KEYWORD_TRADEAGREEMENTACTION, !pOurs->HasTradeAgreement());
    // Vassalage is proposed only when the two are in no vassal tie either way; otherwise the offer
    // has the value false.
    offer(KEYWORD_VASSALACTION, !pOurs->IsLeadingVassal() && !pOurs->IsLesserInVassal());
    offer(KEYWORD_GUARANTEEACTION, true);
    offer(KEYWORD_WARNINGACTION, true);
    offer(KEYWORD_MILACCESS, !pOurs->HasMilitaryAccess());
    // Offered access depends on the other's status towards this country, that is, on whether the
    // other already has access here.
    offer(KEYWORD_OFFERMILACCESS, !pTheirs->HasMilitaryAccess());
    offer(KEYWORD_GIFTACTION, true);
    offer(KEYWORD_INSULTACTION, true);
    offer(KEYWORD_CLAIMACTION, true);
    offer(KEYWORD_OFFERLOAN, true);
    // Subsidies this country receives from the other leave no subsidy to offer.
    if (!pOurs->RecievesSubsidies())
    {
        // A country already paying subsidies is offered the subsidy with the value false.
        offer(KEYWORD_WARSUBSIDY, !pOurs->PaySubsidies());
    }
    offer(KEYWORD_SELLPROV, true);
    // The list keeps the order in which the offers were made.
    return actions;
}
