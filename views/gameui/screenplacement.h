// Keeping a box of the interface on the screen: the one rule the popups and the tooltip share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/maths.h"

namespace screenplacement
{
// The box's top-left corner moved left and up until the box ends the margin inside the screen's right and bottom
// edges, then right and down until it starts at the top-left corner at the latest: a box bigger than the screen
// shows its top-left part.
inline CPoint<int> KeepInside(CPoint<int> const& At, CPoint<int> const& Size, CPoint<int> const& Screen,
                              int32_t nMargin = 0)
{
    int32_t const x = std::max(0, std::min(At.x, Screen.x - nMargin - Size.x));
    int32_t const y = std::max(0, std::min(At.y, Screen.y - nMargin - Size.y));
    return CPoint<int>(x, y);
}
} // namespace screenplacement
