// Test support: the base chance of every colonist, set through the game's
// defines as a data folder would set it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/text.h"
#include "game/world/defines.h"
#include "support/memoryio.h"

namespace colonisttest
{
// The base chance of every colonist (before the countries' and provinces'
// modifiers); every other economy value stays as it is.
inline void SetColonistChance(CFixedPoint chance)
{
    std::string text = "economy = {";
    for (int32_t i = 0; i < CDefines::NO_OF_ECONOMY_DEFINES; ++i)
    {
        CFixedPoint const value = i == CDefines::COLONIST_CHANCE
                                      ? chance
                                      : CDefines::AccessInstance()->GetValue(static_cast<CDefines::EconomyDefines>(i));
        text += " " + std::string(CString(value, 3).GetCharPtr());
    }
    support::CMemoryReader reader(text + " }");
    CDefines::AccessInstance()->Read(*reader);
}
} // namespace colonisttest
