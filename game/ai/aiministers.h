// The king's ministers, its admiral and its fronts as far as the king and the agents around them call them; each has
// its own file.
#pragma once

#include <cstdint>

#include "game/ai/aiadmiral.h"
#include "game/ai/aiagent.h"
#include "game/ai/aibuilder.h"
#include "game/ai/aiexpansion.h"
#include "game/ai/aifinancial.h"
#include "game/ai/aiforeign.h"
#include "game/ai/aifront.h"
#include "game/ai/aigarrison.h"
#include "game/ai/aiplan.h"
#include "game/ai/airecruit.h"
#include "game/ai/aireligion.h"
#include "game/ai/aispy.h"
#include "game/ai/aitransport.h"

class CArmy;
class CFrontProvince;
class CNavy;
class COwnerArea;
