// The game-wide keyword table: every word the readers know, with its fixed keyword id.
#pragma once

#include <cstdint>

#include "engine/data/token.h"

// Entry 0 is (11, "id"); entry i for i from 1 to 1010 is (i + 20, its keyword).
// Entry 174 (id 194) has the empty text and is never matched.
constexpr int32_t NO_OF_KEYWORDS = 1011;

// Filled before the program starts and never changed; the lexers reach it
// through GetNoOfTokenTypes and GetTokenType.
extern CToken const tokDescriptor[NO_OF_KEYWORDS];
