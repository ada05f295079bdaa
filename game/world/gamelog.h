// The game's log categories: set-up, computer opponents, the game itself, its errors, memory and timing.
#pragma once

#include "engine/system/log.h"

// Registered when the simulation library is loaded; the standard logs route
// set-up, game and game error lines to their files (setup.log, game.log, error lines).
extern CLogCategory GameSetup;
extern CLogCategory GameAI;
extern CLogCategory GameRelease;
extern CLogCategory GameError;
extern CLogCategory GameMemory;
extern CLogCategory GameTiming;
