// The localisation module's log category.
#include "engine/text/textlog.h"

CLogCategory TextWarnings(LOG_KEY_TEXT_WARNINGS, "Text warnings");
