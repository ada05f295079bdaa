// The factory of the diplomatic action kinds: a keyword names a kind.
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/world/gamestate.h"

std::unique_ptr<CDiplomaticAction> CCountry::CreateEmptyAction(int nKeyword)
{
    switch (nKeyword)
    {
    case KEYWORD_DECLAREWAR: return std::make_unique<CDeclareWarAction>();
    case KEYWORD_CALLACTION: return std::make_unique<CCallAllyAction>();
    case KEYWORD_REQUESTPEACE: return std::make_unique<CRequestPeaceAction>();
    default:
        return nullptr;
    }
}

std::unique_ptr<CDiplomaticAction> CCountry::CreateDiplomaticAction(int nKeyword, CCountryTag const& recipient,
                                                                    bool value) const
{
    std::unique_ptr<CDiplomaticAction> pAction = CreateEmptyAction(nKeyword);
    if (pAction != nullptr)
    {
        pAction->Prepare(GetCountryTag(), recipient, CCurrentGameState::Today(), value);
    }
    return pAction;
}
