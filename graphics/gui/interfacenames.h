// The interface type names the code looks up, in one place: every view that asks the root for a type by name adds its names here, and a test checks that the interface files define them all.
#pragma once

#include <array>

namespace interfacenames
{
// The text box the root falls back to for an unknown name.
inline constexpr char DEFAULT_TEXT_BOX[] = "defaultTextBox";
// The tooltip box of the sample buttons.
inline constexpr char STANDARD_TOOLTIP[] = "standard_tooltip";
// The engine's own sample widgets of interface/core.gui.
inline constexpr char SAMPLE_BUTTON[] = "sample_button";
inline constexpr char SAMPLE_TEXT_BUTTON[] = "sample_text_button";
inline constexpr char SAMPLE_MULTI_SPRITE_BUTTON[] = "sample_multisprite_button";
inline constexpr char SAMPLE_DRAG_BUTTON[] = "sample_drag_button";
inline constexpr char SAMPLE_CHECK_BOX[] = "sample_checkbox";
inline constexpr char SAMPLE_RADIO_GROUP[] = "sample_radio_group";
inline constexpr char SAMPLE_TITLE_TEXT[] = "sample_title_text";
inline constexpr char SAMPLE_VALUE_TEXT[] = "sample_value_text";
// The engine's scroll bar and sample windows.
inline constexpr char STANDARD_SCROLLBAR[] = "standard_scrollbar";
inline constexpr char SAMPLE_DIALOG[] = "sample_dialog";
inline constexpr char SAMPLE_RESIZEABLE_WINDOW[] = "sample_resizeable_window";
// The console's and the chat window's input lines, and the sample icon.
inline constexpr char CONSOLE_EDIT_BOX[] = "console_edit";
inline constexpr char CHAT_EDIT_BOX[] = "ChatWindowEditBox";
inline constexpr char SAMPLE_ICON[] = "sample_icon";
// The named places of the ledger screens.
inline constexpr char LEDGER_UPPER_LEFT[] = "ledger_UL";
inline constexpr char LEDGER_LOWER_RIGHT[] = "ledger_LR";
inline constexpr char LEDGER_OVERLAY[] = "ledger_overlay";
inline constexpr char PIE_UPPER_LEFT[] = "pie_UL";
// Lists: the upright scroll bar, the sample rows, the console's list and lines, the graph legend's entry.
inline constexpr char STANDARD_LIST_SCROLLBAR[] = "standard_list_scrollbar";
inline constexpr char SAMPLE_LIST_ROW[] = "sample_list_row";
inline constexpr char CONSOLE_LIST[] = "console_list";
inline constexpr char CHAT_MEMBER_TEXT[] = "ChatMemberText";
inline constexpr char GRAPH_ENTRY[] = "graph_entry";
// The alert bar's icon window and its places; a proposal icon's window and the distance between proposal icons.
inline constexpr char ALERT_ICON_WINDOW[] = "alerticon_window";
inline constexpr char ALERT_START_POSITION[] = "alerticon_startposition";
inline constexpr char ALERT_OFFSET[] = "alerticon_offset";
inline constexpr char DIPLO_ICON_WINDOW[] = "diplomessageicon_entry_window";
inline constexpr char DIPLO_ICON_OFFSET[] = "diplomessageicon_offset";

// The save window's rows.
inline constexpr char SAVE_GAME_ENTRY[] = "save_game_entry";
// The empire window: its shields, relation boxes and the named places of its layout.
inline constexpr char HRE_WINDOW[] = "hre_window";
inline constexpr char MEMBER_SHIELD[] = "member_shield";
inline constexpr char ELECTOR_SHIELD[] = "elector_shield";
inline constexpr char ELECTOR_VOTE_SHIELD[] = "elector_vote_shield";
inline constexpr char RELATION_BOX[] = "relation";
inline constexpr char ELECTOR_SHIELD_POSITION[] = "elector_shield_position";
inline constexpr char ELECTOR_SHIELD_OFFSET[] = "elector_shield_offset";
inline constexpr char ELECTOR_VOTE_POSITION[] = "elector_vote_position";
inline constexpr char ELECTOR_RELATION_POSITION[] = "elector_relation_position";
inline constexpr char MEMBER_SHIELD_POSITION[] = "member_shield_position";
inline constexpr char MEMBER_SHIELD_OFFSET[] = "member_shield_offset";
// The chat: its player entries, received lines and the named places of the entries.
inline constexpr char PLAYER_ENTRY[] = "player_entry";
inline constexpr char SHORT_PLAYER_ENTRY[] = "short_player_entry";
inline constexpr char CHAT_ENTRY[] = "chat_entry";
inline constexpr char CHAT_SHIELD_START[] = "chat_shield_start";
inline constexpr char CHAT_SHIELD_OFFSET[] = "chat_shield_offset";
inline constexpr char CHAT_SHIELD_OFFSET_LONG[] = "chat_shield_offset_long";
// The windows of messages: the popup's named gaps, a row of the log, the settings of one message type and a row of
// the menu's list of types. (The game's dialog types are named in the game's own list.)
inline constexpr char POPUP_LINE_GAP[] = "popup_textline_dist";
inline constexpr char POPUP_SECOND_LINE_GAP[] = "popup_textline_dist_two";
inline constexpr char POPUP_BUTTON_POSITION[] = "popup_bottom_button_pos";
inline constexpr char LOG_ROW[] = "logtext";
inline constexpr char MESSAGE_SETTING_WINDOW[] = "MessageSettingWindow";
inline constexpr char MESSAGE_SETTINGS_ROW[] = "message_entry";

inline constexpr std::array<char const*, 54> ALL = {
    DEFAULT_TEXT_BOX,   STANDARD_TOOLTIP,    SAMPLE_BUTTON,     SAMPLE_TEXT_BUTTON, SAMPLE_MULTI_SPRITE_BUTTON,
    SAMPLE_DRAG_BUTTON, SAMPLE_CHECK_BOX,    SAMPLE_RADIO_GROUP, SAMPLE_TITLE_TEXT, SAMPLE_VALUE_TEXT,
    STANDARD_SCROLLBAR, SAMPLE_DIALOG,       SAMPLE_RESIZEABLE_WINDOW, LEDGER_UPPER_LEFT, LEDGER_LOWER_RIGHT,
    LEDGER_OVERLAY,     PIE_UPPER_LEFT,      CONSOLE_EDIT_BOX,  CHAT_EDIT_BOX,      SAMPLE_ICON,
    STANDARD_LIST_SCROLLBAR, SAMPLE_LIST_ROW, CONSOLE_LIST,     CHAT_MEMBER_TEXT,   GRAPH_ENTRY,
    ALERT_ICON_WINDOW,  ALERT_START_POSITION, ALERT_OFFSET,    DIPLO_ICON_WINDOW,  DIPLO_ICON_OFFSET,
    SAVE_GAME_ENTRY,   HRE_WINDOW,         MEMBER_SHIELD,
    ELECTOR_SHIELD,     ELECTOR_VOTE_SHIELD, RELATION_BOX,      ELECTOR_SHIELD_POSITION, ELECTOR_SHIELD_OFFSET,
    ELECTOR_VOTE_POSITION, ELECTOR_RELATION_POSITION, MEMBER_SHIELD_POSITION, MEMBER_SHIELD_OFFSET,
    PLAYER_ENTRY,       SHORT_PLAYER_ENTRY,  CHAT_ENTRY,        CHAT_SHIELD_START,  CHAT_SHIELD_OFFSET,
    CHAT_SHIELD_OFFSET_LONG, POPUP_LINE_GAP, POPUP_SECOND_LINE_GAP, POPUP_BUTTON_POSITION,
    LOG_ROW,            MESSAGE_SETTING_WINDOW, MESSAGE_SETTINGS_ROW,
};
} // namespace interfacenames
