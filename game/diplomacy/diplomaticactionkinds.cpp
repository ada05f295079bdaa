// The factory of the diplomatic action kinds: a keyword names a kind.
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/world/gamestate.h"

std::unique_ptr<CDiplomaticAction> CCountry::CreateEmptyAction(int nKeyword)
{
    switch (nKeyword)
    {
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
