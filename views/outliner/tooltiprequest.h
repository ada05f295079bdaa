// STooltipRequest: what a producer of an interface element's tooltip is given.
#pragma once

#include "engine/gui/tooltip.h"

class CCountry;
class CGuiObject;
class CInGameIdler;

// The hovered object (never null when a producer is called), the in-game
// screen it belongs to (null where a test asks without a screen) and the
// player's country (null when there is none). A producer reads the game and
// the views; it never changes either.
struct STooltipRequest
{
    CGuiObject* m_pObject = nullptr;
    CInGameIdler* m_pIdler = nullptr;
    CCountry* m_pPlayer = nullptr;
};

// Every producer of an interface tooltip has this form.
using TTooltipProducer = CToolTip (*)(STooltipRequest const& Request);
