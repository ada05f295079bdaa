// Which machine of a session may give a game command.
#include "game/session/commandauthority.h"

#include "engine/session/session.h"
#include "game/commands/gamecommand.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"

namespace commandauthority
{
// Inside a session with peers, a non-master takes the head of its connection list as the master.
uint32_t MasterMachineOf(CSession const& session)
{
    // The master itself, and a machine with no listed connections (a game alone), answers with its
    // own session id.
    if (session.IsMaster() || session.GetConnectionList().IsEmpty())
    {
        return session.GetInternalSessionID();
    }
    // A host lists itself first, and a joining machine hears of the machines in the host's order.
    return *session.GetConnectionList().GetHead();
}

bool DoesMachineControl(CGameState const& game, CCountryTag const& country, uint32_t machine, uint32_t master)
{
    int32_t const index = country.GetID();
    // Index 0, an index past the country table, and an empty slot all count as no country.
    if (!country.IsValid() || index <= 0 || static_cast<size_t>(index) >= game.GetCountries().size() ||
        game.GetCountries()[static_cast<size_t>(index)] == nullptr)
    {
        return false;
    }
    // A computer-led country answers only to the master, whichever humans name it.
    if (game.GetControllerType(country) == CONTROLLER_COMPUTER)
    {
        return machine == master;
    }
    for (CHuman const& human : game.GetHumans())
    {
        // A human with NO_SESSION_ID is skipped before the unsigned cast, so it can never match a
        // machine id.
        if (human.GetSessionID() != CHuman::NO_SESSION_ID && static_cast<uint32_t>(human.GetSessionID()) == machine &&
            human.GetCountryTag().GetID() == index)
        {
            return true;
        }
    }
    return false;
}

bool MayMachineCommand(CGameState const& game, CCommand const& command, uint32_t machine, uint32_t master)
{
    auto const* const pGameCommand = dynamic_cast<CGameCommandBase const*>(&command);
    // A command that is not a game command carries no acting machine or country, so it passes.
    if (pGameCommand == nullptr)
    {
        return true;
    }
    int32_t const speaksFor = pGameCommand->GetActingMachine();
    // The master may speak for any machine, and any other machine only for its own id. A negative
    // acting machine other than NO_MACHINE never matches a non-master. For example, machine 3
    // sending a command that speaks for machine 2 is refused unless 3 is the master.
    if (speaksFor != CGameCommandBase::NO_MACHINE && machine != master &&
        (speaksFor < 0 || static_cast<uint32_t>(speaksFor) != machine))
    {
        return false;
    }
    CCountryTag const actsFor = pGameCommand->GetActingCountry();
    // Only a command that names no valid country and claims none passes here. One that claims a
    // country with an invalid tag reaches DoesMachineControl, which refuses it.
    if (!actsFor.IsValid() && !pGameCommand->ActsForACountry())
    {
        return true;
    }
    return DoesMachineControl(game, actsFor, machine, master);
}

void Install(CSession& session)
{
    CSession const* const pSession = &session;
    // The check keeps the session's address and looks the master up on each call rather than once
    // at install. With no current game state, every command passes.
    session.SetCommandCheck([pSession](CCommand const& command, uint32_t machine) {
        CGameState const* const pGame = CCurrentGameState::AccessInstance();
        return pGame == nullptr || MayMachineCommand(*pGame, command, machine, MasterMachineOf(*pSession));
    });
}
} // namespace commandauthority
