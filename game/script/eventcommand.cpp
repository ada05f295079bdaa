// The select-event-option command: its scope, its validation and the execution of the chosen option on every machine.
#include <ostream>

#include "engine/system/log.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/messages/messagehandler.h"
#include "game/script/eventmanager.h"
#include "game/province/province.h"
#include "game/script/event.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
char const MESSAGE_US[] = "EVENTHAPPENUS";
char const MESSAGE_OTHER[] = "EVENTHAPPENOTHER";
char const MESSAGE_OTHER_OPTION[] = "EVENTHAPPENOTHEROPTION";

// Which message, if any, this machine's player gets of the event: its own
// country's (the country the event happened to), or another's whose capital
// the player has discovered.
char const* MessageFor(CGameState const& game, CEvent const& event, CEventScope const& scope)
{
    CCountryTag const player = game.GetPlayer();
    CCountryTag const target = scope.GetParentTargetCountry();
    if (player.GetID() != 0 && target.IsValid() && target.GetID() == player.GetID())
    {
        return MESSAGE_US;
    }
    CCountry const* const pActor = eventworld::CountryOfGame(game, target);
    CProvince const* const pCapital = pActor != nullptr ? eventworld::ProvinceOfGame(game, pActor->GetCapital()) : nullptr;
    if (player.GetID() == 0 || pCapital == nullptr || !pCapital->IsDiscovered(player))
    {
        return nullptr;
    }
    return event.GetNoOfOptions() < 2 ? MESSAGE_OTHER : MESSAGE_OTHER_OPTION;
}
// The COUNTRY value of the messages: the scope's country, else its province's
// owner, else the province itself; nothing without either.
bool CountryValue(CGameState const& game, CEventScope const& scope, CString& value)
{
    if (CCountry const* const pCountry = scope.GetCountry().IsValid() ? eventworld::CountryOfGame(game, scope.GetCountry()) : nullptr)
    {
        value = pCountry->GetName();
        return true;
    }
    CProvince const* const pProvince = eventworld::ProvinceOfGame(game, scope.GetProvince());
    if (pProvince == nullptr)
    {
        return false;
    }
    CCountry const* const pOwner =
        pProvince->GetOwner().IsValid() ? eventworld::CountryOfGame(game, pProvince->GetOwner()) : nullptr;
    value = pOwner != nullptr ? pOwner->GetName() : pProvince->GetName();
    return true;
}

// The country that decides the event: the scope's own, else its province's owner.
CCountryTag DecidingCountryOf(CEventScope const& scope)
{
    if (scope.HasCountry())
    {
        return scope.GetCountry();
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CProvince const* const pProvince = pGame != nullptr ? eventworld::ProvinceOfGame(*pGame, scope.GetProvince()) : nullptr;
    return pProvince != nullptr ? pProvince->GetOwner() : CCountryTag();
}
} // namespace

CCountryTag CSelectEventOptionCommand::GetActingCountry() const
{
    return DecidingCountryOf(m_Scope);
}

CSelectEventOptionCommand::CSelectEventOptionCommand(CSelectEventOptionCommand const& other)
    : CGameCommand<CSelectEventOptionCommand, KEYWORD_SELECT_EVENT_OPTION, false>(other)
    , m_Event(other.m_Event)
    , m_nOption(other.m_nOption)
    , m_Scope(other.m_Scope)
{
    m_Scope.MakeStandAlone();
}

void CSelectEventOptionCommand::Set(CEvent const& event, CEventScope const& scope, int32_t option)
{
    m_Event = CRef<CEvent>(&event);
    m_Scope = scope;
    m_Scope.MakeStandAlone();
    m_nOption = option;
}

bool CSelectEventOptionCommand::IsValid() const
{
    CEvent const* const pEvent = m_Event.GetPtr();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pEvent == nullptr || pGame == nullptr || m_nOption < 0 || m_nOption >= pEvent->GetNoOfOptions())
    {
        return false;
    }
    // A scope from the wire names a country and a province of this game, or none.
    if (m_Scope.GetCountry().GetID() != 0 && eventworld::CountryOfGame(*pGame, m_Scope.GetCountry()) == nullptr)
    {
        return false;
    }
    return m_Scope.GetProvince() == 0 || eventworld::ProvinceOfGame(*pGame, m_Scope.GetProvince()) != nullptr;
}

void CSelectEventOptionCommand::Execute()
{
    CEvent const* const pEvent = m_Event.GetPtr();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pEvent == nullptr || pGame == nullptr)
    {
        return;
    }
    m_Scope.MakeStandAlone();
    if (char const* const message = MessageFor(*pGame, *pEvent, m_Scope))
    {
        CString country;
        bool const hasCountry = CountryValue(*pGame, m_Scope, country);
        int32_t const option = m_nOption;
        CString const optionName =
            option >= 0 && option < pEvent->GetNoOfOptions() ? pEvent->GetOptions()[static_cast<size_t>(option)]->GetName()
                                                             : CString();
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values;
        if (hasCountry)
        {
            values.Append(CMessageValue(CString("COUNTRY"), country));
        }
        values.Append(CMessageValue(CString("EVENT"), pEvent->GetTitle()));
        values.Append(CMessageValue(CString("OPTION"), optionName));
        handler.DoMessage(handler.MakeMessage(message, values, m_Scope.GetCountry(), nullptr, CCountryTag()));
    }
    // Every machine starts the option's random picks from the same state.
    m_Scope.ResetRandom();
    pEvent->Execute(m_Scope, m_nOption);
}
