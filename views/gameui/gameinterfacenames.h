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

// The outliner: its panel and configuration window, their lists, the configuration's line, the panel's foot and the
// rows' windows (a title and one per row kind).
inline constexpr char OUTLINER[] = "outliner";
inline constexpr char OUTLINER_LIST[] = "outliner_list";
inline constexpr char OUTLINER_CONFIGURATION[] = "outliner_configuration";
inline constexpr char OUTLINER_CONFIGURATION_LIST[] = "outliner_configuration_list";
inline constexpr char OUTLINER_CONFIGURATION_ENTRY[] = "outliner_configuration_entry";
inline constexpr char OUTLINER_BOTTOM[] = "outliner_bottom";
inline constexpr std::array<char const*, 9> OUTLINER_ROWS = {
    "outliner_header_entry",    "outliner_province_entry",    "outliner_siege_entry",
    "outliner_combat_entry",    "outliner_buildarmy_entry",   "outliner_buildnavy_entry",
    "outliner_buildcolony_entry", "outliner_standard_entry",  "outliner_unit_entry"};

inline constexpr std::array<char const*, 2> ICONS = {MINIMAP_PIC, ICON_STABILITY};
inline constexpr std::array<char const*, 5> DIALOGS = {SAMPLE_POPUP, DEFAULT_DIALOG, DEFAULT_CONFIRM, DEFAULT_POPUP,
                                                       DEFAULT_INFO_DIALOG};
} // namespace gameinterfacenames
