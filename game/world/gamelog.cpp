// The game's log categories.
#include "game/world/gamelog.h"

// Global categories, each pairing a log key with the name it is shown under.
CLogCategory GameSetup(LOG_KEY_SETUP, "Setup");
CLogCategory GameAI(LOG_KEY_AI, "AI");
CLogCategory GameRelease(LOG_KEY_GAME, "Game");
CLogCategory GameError(LOG_KEY_ERROR, "Error");
CLogCategory GameMemory(LOG_KEY_MEMORY, "Memory");
CLogCategory GameTiming(LOG_KEY_TIMING, "Timing");
