// The interface type names the game's own screens look up, in one place; a test checks that the sample interface defines each with its kind.
#pragma once

#include <array>

namespace gameinterfacenames
{
// The minimap the in-game screen makes whenever it restores its device objects.
inline constexpr char MINIMAP_PIC[] = "minimap_pic";
// The top bar's stability icon, which blinks when the stability changes.
inline constexpr char ICON_STABILITY[] = "icon_stability";
// The sample popup dialog.
inline constexpr char SAMPLE_POPUP[] = "sample_popup";
// The answer dialog of proposals and repayments.
inline constexpr char DEFAULT_DIALOG[] = "DefaultDialog";

inline constexpr std::array<char const*, 2> ICONS = {MINIMAP_PIC, ICON_STABILITY};
inline constexpr std::array<char const*, 2> DIALOGS = {SAMPLE_POPUP, DEFAULT_DIALOG};
} // namespace gameinterfacenames
