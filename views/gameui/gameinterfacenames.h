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
// The answer dialog of proposals and repayments, also the in-game menu's questions.
inline constexpr char DEFAULT_DIALOG[] = "DefaultDialog";
// The in-game menu's confirmations and notices, a message's popup and the one-button notice.
inline constexpr char DEFAULT_CONFIRM[] = "DefaultConfirm";
inline constexpr char DEFAULT_POPUP[] = "DefaultPopup";
inline constexpr char DEFAULT_INFO_DIALOG[] = "DefaultInfoDialog";

inline constexpr std::array<char const*, 2> ICONS = {MINIMAP_PIC, ICON_STABILITY};
inline constexpr std::array<char const*, 5> DIALOGS = {SAMPLE_POPUP, DEFAULT_DIALOG, DEFAULT_CONFIRM, DEFAULT_POPUP,
                                                       DEFAULT_INFO_DIALOG};
} // namespace gameinterfacenames
