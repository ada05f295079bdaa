// The localisation module's log category, which collects every warning about texts and their tables.
#pragma once

#include "engine/system/log.h"

constexpr int LOG_KEY_TEXT_WARNINGS = 61453;

// 61453 "Text warnings".
extern CLogCategory TextWarnings;
