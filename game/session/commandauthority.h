// Which machine of a session may give a game command: the one that controls the country the command acts for.
#pragma once

#include <cstdint>

class CCommand;
class CCountryTag;
class CGameState;
class CSession;

namespace commandauthority
{
// The machine id of the session master (the host, or this machine in a game alone), which runs the computer-led
// countries.
uint32_t MasterMachineOf(CSession const& session);

// Whether the machine controls the country: a computer-run country is the master's; a country a human player leads
// is the machine of each human that leads it. A tag that names no country of the game is nobody's.
bool DoesMachineControl(CGameState const& game, CCountryTag const& country, uint32_t machine, uint32_t master);

// Whether the machine may give the command: a game command that acts for a country only from the machine that
// controls it, one that speaks for a machine only from that machine or the master; every other command from any
// machine of the session.
bool MayMachineCommand(CGameState const& game, CCommand const& command, uint32_t machine, uint32_t master);

// The session asks the current game state, through MayMachineCommand, before it numbers any command: the commands
// this machine posts and, on a host, those its peers send.
void Install(CSession& session);
} // namespace commandauthority
