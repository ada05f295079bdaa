// The screen's idler on the test interface: every window and widget it names (some may be left out), and a suite's
// sample game played as SRN from 1453.5.30 with a screen idler built per test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/country/country.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/console.h"
#include "views/ingame/ingameidler.h"

namespace ingamescreen
{
// One window of the test interface: its buttons, text boxes, icons and sub-windows (each a window of buttons).
struct SIngameWindowSpec
{
    char const* pName;
    std::vector<char const*> Buttons;
    std::vector<char const*> TextBoxes;
    std::vector<char const*> Icons;
    std::vector<std::pair<char const*, std::vector<char const*>>> SubWindows;
};

std::vector<SIngameWindowSpec> const INGAME_WINDOWS = {
    {"domesticpanel",
     {"tab_overview", "tab_policies", "tab_economy", "tab_court", "tab_military", "tab_religion", "tab_leaders"},
     {"domestictext_menuname"},
     {},
     {{"domesticpanel_overview", {"sortby_nation_button", "sortby_relation_button", "vassalls_button"}},
      {"domesticpanel_policies", {}},
      {"domesticpanel_economy", {}},
      {"domesticpanel_court", {}},
      {"domesticpanel_military", {}},
      {"domesticpanel_religion", {}},
      {"domesticpanel_leaders", {}}}},
    {"topbar",
     {"player_shield", "button_outliner", "button_pause", "button_speedup", "button_speeddown"},
     {"DateText", "PlayerNationText", "text_gold", "text_manpower", "text_stability", "text_settlers",
      "text_merchants", "text_missionaries", "text_spies", "text_diplomats"},
     {"icon_stability", "icon_settler", "icon_merchant", "icon_missionary", "icon_spy", "icon_diplomat",
      "speed_indicator"},
     {}},
    {"menubar",
     {"menu_button", "ledger_button", "hre_button", "vatican_button", "button_home", "button_goto", "mapmode_1",
      "mapmode_2", "mapmode_3", "mapmode_4", "mapmode_5", "mapmode_6", "zoom_in", "zoom_out", "OPENbutton"},
     {"mapmode_name"},
     {},
     {{"messagelog_window", {"closebutton"}}, {"chat_window", {"closebutton", "allies", "enemies", "all", "none"}}}},
    {"menu",
     {},
     {},
     {"menu"},
     {{"menu_panel",
       {"menu_close_button", "menu_resign_button", "menu_quit_button", "menu_save_button", "menu_message_button",
        "menu_options_button"}},
      {"menu_save", {"cancel", "save"}},
      {"menu_message_settings", {"close", "reset"}}}},
    {"multi_unitpanel", {"mergebutton", "reorganizebutton"}, {}, {}, {}},
    {"diplomessageicons_window", {}, {}, {}, {}},
    {"endgame_dialog", {"quit_button"}, {"headline", "bodytext"}, {}, {}},
    {"outliner", {}, {}, {}, {}},
    {"outliner_configuration", {"close_button"}, {}, {}, {}},
    {"hre_window", {"close_button", "emperor_shield"}, {"emperor_label"}, {}, {}},
    {"papacy_window", {"close_button", "controller_shield"}, {"curia_label"}, {}, {}},
    {"peace_window", {"close_button"}, {}, {}, {}},
    {"ledger",
     {"close_button", "next_button", "previous_button", "ledger_national_comparison", "ledger_national_stastistics",
      "ledger_military_statistics", "ledger_economics", "ledger_relations"},
     {},
     {},
     {}},
    {"menu_settings",
     {"BackButton", "ApplyButton", "settings_tab_1", "settings_tab_2", "settings_tab_3", "settings_tab_4"},
     {},
     {},
     {{"menu_settings_GAME",
       {"decrease_autosave_button", "increase_autosave_button", "decrease_difficulty_button",
        "increase_difficulty_button"}},
      {"menu_settings_VIDEO",
       {"decrease_resolution_button", "increase_resolution_button", "decrease_refreshrate_button",
        "increase_refreshrate_button", "decrease_multisample_button", "increase_multisample_button"}},
      {"menu_settings_AUDIO", {}},
      {"menu_settings_CONTROLS", {}}}},
    {"goto_box", {"goto", "cancel"}, {}, {}, {}},
    {"provincepanel",
     {"provincepanel_bg", "closebutton"},
     {"provincetext_provincename"},
     {},
     {{"provincepanel_city", {}},
      {"province_info_window",
       {"Center_of_trade_button", "build_building_button", "build_landunit_button", "build_navy_button"}},
      {"marketplace", {}},
      {"build_buildings", {}},
      {"regimental_camp", {}},
      {"shipyard", {}},
      {"diplomacy", {"send_spy_button", "toggle_diploview_button"}},
      {"spies", {}},
      {"building_info_window", {}}}},
    {"colonize", {}, {}, {}, {}},
};

// The overview tab's widgets beyond its buttons: its texts, icons and lists and the vassal list over the page.
inline std::string OverviewPageWidgets()
{
    // Builds a fragment indented two spaces to sit inside the "domesticpanel_overview" sub-window
    // that IngameInterface writes, so every widget named here is a child of that page rather than
    // of the top level.
    std::ostringstream gui;
    for (char const* pText : {"domestictext_typeofgov", "domestictext_ruler", "domestictext_culture",
                              "domestictext_victorypoints", "domestictext_ranking", "domestictext_reputation"})
    {
        // Each text gets the same box: font "test", at most 200 by 16.
        gui << "  instantTextBoxType = { name = \"" << pText << "\" font = \"test\" maxWidth = 200 maxHeight = 16 }\n";
    }
    // "label_reputation" is a plain textBoxType with a 100 by 20 box, not an instant text like the
    // boxes above it.
    gui << "  textBoxType = { name = \"label_reputation\" font = \"test\" maxWidth = 100 maxHeight = 20 }\n";
    for (char const* pIcon : {"overview_religion_icon", "shield_hre", "shield_vatican"})
    {
        gui << "  iconType = { name = \"" << pIcon << "\" spriteType = \"btn\" }\n";
    }
    for (char const* pList : {"domestictext_textlist", "domestictext_relationlist"})
    {
        gui << "  listBoxType = { name = \"" << pList << "\" size = { x = 200 y = 200 } }\n";
    }
    // The vassal selection window is nested inside the page with its own "back_button" and list.
    // Other pages' selection windows also use the name "back_button", but each sits under a
    // different parent window.
    gui << "  windowType = { name = \"domesticpanel_vassal_select\" size = { x = 300 y = 100 }\n"
           "   guiButtonType = { name = \"back_button\" quadTextureSprite = \"btn\" }\n"
           "   listBoxType = { name = \"domesticpanel_vassal_select_list\" size = { x = 280 y = 80 } }\n"
           "  }\n";
    // The fragment has no closing brace of its own; IngameInterface closes the sub-window after
    // appending it.
    return gui.str();
}

// The foreign-country face's widgets: its texts, icons and lists and the relation list's window; and the types its
// action rows and idea icons are made from.
inline std::string DiplomacyPageWidgets()
{
    // Builds a fragment for the "diplomacy" sub-window of "provincepanel"; IngameInterface appends
    // it before closing that sub-window, so these names belong to that window.
    std::ostringstream gui;
    for (char const* pText : {"label_nation", "label_fog", "label_relation", "label_relation_value", "label_reputation",
                              "value_stability", "value_rank", "value_prestige", "label_ruler", "label_culture",
                              "land_tech", "Naval_tech"})
    {
        gui << "  instantTextBoxType = { name = \"" << pText << "\" font = \"test\" maxWidth = 200 maxHeight = 16 }\n";
    }
    for (char const* pIcon : {"countryshield", "religion_icon", "administration_stars", "diplomacy_stars",
                              "warfare_stars", "advisor_1", "advisor_2", "advisor_3"})
    {
        gui << "  iconType = { name = \"" << pIcon << "\" spriteType = \"btn\" }\n";
    }
    for (char const* pList : {"diploaction_list", "label_diplostatus_list"})
    {
        gui << "  listBoxType = { name = \"" << pList << "\" size = { x = 200 y = 200 } }\n";
    }
    // This window reuses "sortby_nation_button", "sortby_relation_button" and
    // "domestictext_relationlist", which also appear on the domestic overview page, but here they
    // are children of "relation_list_window".
    gui << "  windowType = { name = \"relation_list_window\" size = { x = 220 y = 200 }\n"
           "   guiButtonType = { name = \"sortby_nation_button\" quadTextureSprite = \"btn\" }\n"
           "   guiButtonType = { name = \"sortby_relation_button\" quadTextureSprite = \"btn\" }\n"
           "   listBoxType = { name = \"domestictext_relationlist\" size = { x = 200 y = 180 } }\n"
           "  }\n";
    return gui.str();
}

inline std::string DiplomacyItemTypes()
{
    // Written once at the top level of "guitypes", after all windows, not inside a page; these are
    // item types that are looked up by name. The idea icons come with a start position (8, 100)
    // and an offset position (20, 0), named with the "_start" and "_offset" suffixes.
    return "windowType = { name = \"diploactionentry\" size = { x = 200 y = 20 }\n"
           " guiButtonType = { name = \"button_diploaction\" quadTextureSprite = \"btn\" }\n"
           "}\n"
           "iconType = { name = \"ideas_small\" spriteType = \"btn\" }\n"
           "positionType = { name = \"foreign_idea_start\" position = { x = 8 y = 100 } }\n"
           "positionType = { name = \"foreign_idea_offset\" position = { x = 20 y = 0 } }\n";
}

// The policies tab's widgets: the government button and the two selection windows over the page.
inline std::string PoliciesPageWidgets()
{
    // A fragment for the "domesticpanel_policies" sub-window: one button plus two selection
    // windows, each with its own "back_button". Only the government selection window carries texts
    // and a list.
    return "  guiButtonType = { name = \"FOG_button\" quadTextureSprite = \"btn\" }\n"
           "  windowType = { name = \"domesticpanel_idea_select\" size = { x = 300 y = 100 }\n"
           "   guiButtonType = { name = \"back_button\" quadTextureSprite = \"btn\" }\n"
           "  }\n"
           "  windowType = { name = \"domesticpanel_fog_select\" size = { x = 300 y = 100 }\n"
           "   guiButtonType = { name = \"back_button\" quadTextureSprite = \"btn\" }\n"
           "   instantTextBoxType = { name = \"domestictext_fog_selection_name_current\" font = \"test\" maxWidth = 200 "
           "maxHeight = 16 }\n"
           "   instantTextBoxType = { name = \"domestictext_fog_selection_name_effect\" font = \"test\" maxWidth = 200 "
           "maxHeight = 16 }\n"
           "   listBoxType = { name = \"domesticpanel_fog_select_list\" size = { x = 280 y = 80 } }\n"
           "  }\n";
}

// The policies tab's slots, markers, slider windows and government rows, made one at a time.
inline std::string PoliciesItemTypes()
{
    // "policy_scrollbar" is fully defined here, with its four part buttons and a range from -5 to
    // 5 in steps of 1. Other scrollbars in the interface ("policy_slider", "land_slider",
    // "naval_slider", "tolerance_slider") name it as their parent instead of listing parts. Some
    // of them give their own range, such as 0 to 100 or 0 to 10. The scrollbar's part names match
    // the buttons declared inside it.
    return "guiButtonType = { name = \"idea_button\" quadTextureSprite = \"btn\" }\n"
           "guiButtonType = { name = \"idea_selection_button\" quadTextureSprite = \"btn\" }\n"
           "guiButtonType = { name = \"restriction_button\" quadTextureSprite = \"pip\" }\n"
           "scrollbarType = { name = \"policy_scrollbar\" slider = \"ds_SliderButton\" track = \"ds_TrackButton\"\n"
           " leftButton = \"ds_upButton\" rightButton = \"ds_downButton\" size = { x = 200 y = 16 } minValue = -5\n"
           " maxValue = 5 stepSize = 1 horizontal = 1\n"
           " guiButtonType = { name = \"ds_SliderButton\" quadTextureSprite = \"pip\" }\n"
           " guiButtonType = { name = \"ds_TrackButton\" quadTextureSprite = \"btn\" }\n"
           " guiButtonType = { name = \"ds_upButton\" quadTextureSprite = \"pip\" }\n"
           " guiButtonType = { name = \"ds_downButton\" quadTextureSprite = \"pip\" }\n}\n"
           "windowType = { name = \"domestic_policy_slider_window\" size = { x = 340 y = 44 }\n"
           " scrollbarType = { name = \"policy_slider\" parent = \"policy_scrollbar\" }\n"
           " instantTextBoxType = { name = \"policy_left\" font = \"test\" maxWidth = 150 maxHeight = 16 }\n"
           " instantTextBoxType = { name = \"policy_right\" font = \"test\" maxWidth = 150 maxHeight = 16 }\n}\n"
           "windowType = { name = \"domesticpanel_unit_selection_entry\" size = { x = 280 y = 30 }\n"
           " guiButtonType = { name = \"unit_selection_button\" quadTextureSprite = \"btn\" }\n"
           " instantTextBoxType = { name = \"name\" font = \"test\" maxWidth = 160 maxHeight = 16 }\n}\n"
           "windowType = { name = \"domesticpanel_fog_selection_entry\" size = { x = 280 y = 40 }\n"
           " guiButtonType = { name = \"fog_selection_button\" quadTextureSprite = \"btn\" }\n"
           " instantTextBoxType = { name = \"gov_name\" font = \"test\" maxWidth = 160 maxHeight = 16 }\n"
           " instantTextBoxType = { name = \"circle_text\" font = \"test\" maxWidth = 40 maxHeight = 16 }\n"
           " instantTextBoxType = { name = \"effect\" font = \"test\" maxWidth = 260 maxHeight = 16 }\n}\n"
           "positionType = { name = \"idea_start\" position = { x = 8 y = 8 } }\n"
           "positionType = { name = \"idea_offset\" position = { x = 64 y = 24 } }\n"
           "positionType = { name = \"domestic_policy_slider_start\" position = { x = 400 y = 8 } }\n"
           "positionType = { name = \"domestic_policy_slider_offset\" position = { x = 0 y = 48 } }\n"
           "positionType = { name = \"idea_selection_start\" position = { x = 8 y = 8 } }\n"
           "positionType = { name = \"idea_selection_offset\" position = { x = 64 y = 24 } }\n";
}

// The military tab's widgets: the unit types, the figures, the two sliders and the selection over the page.
inline std::string MilitaryPageWidgets()
{
    // A fragment for the "domesticpanel_military" sub-window; the four loops write buttons, icons,
    // texts and sliders in that order, then the unit selection window.
    std::ostringstream gui;
    for (char const* pButton : {"infantry_type_button", "cavalry_type_button", "artillery_type_button"})
    {
        gui << "  guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
    }
    for (char const* pIcon : {"unit_type_infantry", "unit_type_cavalry", "unit_type_artillery", "unit_type_bigship",
                              "unit_type_smallship", "unit_type_galley", "unit_type_transport",
                              "domestic_military_morale_value", "domestic_military_morale_value_naval"})
    {
        gui << "  iconType = { name = \"" << pIcon << "\" spriteType = \"btn\" }\n";
    }
    for (char const* pText :
         {"infantry_count", "cavalry_count", "artillery_count", "ship1_count", "ship2_count", "ship3_count",
          "ship4_count", "ship1_type_label", "ship2_type_label", "ship3_type_label", "ship4_type_label",
          "domestic_military_total_value", "domestic_military_maximum_value", "domestic_military_maintenance_value",
          "domestic_military_total_value_naval", "domestic_military_maximum_value_naval",
          "domestic_military_maintenance_value_naval"})
    {
        // Military figures use narrower boxes, at most 100 by 16, than the 200-wide boxes on the
        // other pages.
        gui << "  instantTextBoxType = { name = \"" << pText << "\" font = \"test\" maxWidth = 100 maxHeight = 16 }\n";
    }
    for (char const* pSlider : {"land_slider", "naval_slider"})
    {
        // Both sliders take "policy_scrollbar" as parent but set their own range, 0 to 100,
        // instead of the parent's -5 to 5.
        gui << "  scrollbarType = { name = \"" << pSlider << "\" parent = \"policy_scrollbar\" minValue = 0 maxValue = 100 }\n";
    }
    gui << "  windowType = { name = \"domesticpanel_unit_select\" size = { x = 300 y = 100 }\n"
           "   guiButtonType = { name = \"back_button\" quadTextureSprite = \"btn\" }\n"
           "   listBoxType = { name = \"domesticpanel_unit_select_list\" size = { x = 280 y = 80 } }\n"
           "  }\n";
    return gui.str();
}

// The religion tab's widgets, its tolerance entry and where the entries stand.
inline std::string ReligionPageWidgets()
{
    // A fixed fragment for the "domesticpanel_religion" sub-window, with the defender window
    // nested inside it.
    return "  instantTextBoxType = { name = \"domestictext_ourreligion\" font = \"test\" maxWidth = 200 maxHeight = 16 }\n"
           "  iconType = { name = \"illustration_religion\" spriteType = \"btn\" }\n"
           "  guiButtonType = { name = \"defender_of_the_faith_button\" quadTextureSprite = \"btn\" }\n"
           "  windowType = { name = \"defender_window\" size = { x = 200 y = 30 }\n"
           "   guiButtonType = { name = \"shield_button\" quadTextureSprite = \"btn\" }\n"
           "   instantTextBoxType = { name = \"label_defender\" font = \"test\" maxWidth = 160 maxHeight = 16 }\n"
           "  }\n";
}

inline std::string ReligionItemTypes()
{
    // Top-level item types for the religion tab. The tolerance entry is a 300 by 30 window with
    // its own slider, parented to "policy_scrollbar" with range 0 to 10. The start and offset
    // positions (8, 60) and (0, 30) match the entry's height of 30.
    return "windowType = { name = \"domestice_rel_tolerance\" size = { x = 300 y = 30 }\n"
           " iconType = { name = \"domestic_religion_icon\" spriteType = \"btn\" }\n"
           " instantTextBoxType = { name = \"religion_type\" font = \"test\" maxWidth = 100 maxHeight = 16 }\n"
           " guiButtonType = { name = \"button\" quadTextureSprite = \"btn\" }\n"
           " scrollbarType = { name = \"tolerance_slider\" parent = \"policy_scrollbar\" minValue = 0 maxValue = 10 }\n"
           "}\n"
           "positionType = { name = \"domestic_rel_tolerance_start\" position = { x = 8 y = 60 } }\n"
           "positionType = { name = \"domestic_rel_tolerance_offset\" position = { x = 0 y = 30 } }\n";
}

// The court tab's selection window over its page: the two buttons and the list.
inline std::string CourtPageWidgets()
{
    // A fragment for the "domesticpanel_court" sub-window; unlike the other selection windows,
    // this one has a second button, "dismiss_button".
    return "  windowType = { name = \"domesticpanel_court_select\" size = { x = 300 y = 100 }\n"
           "   guiButtonType = { name = \"back_button\" quadTextureSprite = \"btn\" }\n"
           "   guiButtonType = { name = \"dismiss_button\" quadTextureSprite = \"btn\" }\n"
           "   listBoxType = { name = \"domesticpanel_court_select_slider\" size = { x = 280 y = 80 } }\n"
           "  }\n";
}

// The leaders tab's buttons and list.
inline std::string LeadersPageWidgets()
{
    // A fragment for the "domesticpanel_leaders" sub-window: five recruit buttons and one list.
    std::ostringstream gui;
    for (char const* pButton : {"button_recruit_general", "button_recruit_admiral", "button_recruit_explorer",
                                "button_recruit_conquistador", "button_makerulergeneral"})
    {
        gui << "  guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
    }
    gui << "  listBoxType = { name = \"leaderlist\" size = { x = 280 y = 80 } }\n";
    return gui.str();
}

// The economy tab's two buttons.
inline std::string EconomyPageWidgets()
{
    // A fragment for the "domesticpanel_economy" sub-window, which otherwise holds no widgets.
    return "  guiButtonType = { name = \"button_take_loan\" quadTextureSprite = \"btn\" }\n"
           "  guiButtonType = { name = \"button_raise_war_taxes\" quadTextureSprite = \"btn\" }\n";
}

// The court tab's seats, list rows and the seats' places, made one at a time.
inline std::string CourtItemTypes()
{
    // Top-level item types for the court and economy rows. "domesticpanel_slider" defines its
    // scrollbar in full rather than through "policy_scrollbar". Its slider, track, left and right
    // parts are the buttons named "s", "t", "l" and "r" declared inside it. It has a maximum of
    // 100 and a step of 0.1. The advisor offset of 44 is 4 more than the entry height of 40.
    return "windowType = { name = \"domesticpanel_greatmenentry\" size = { x = 280 y = 40 }\n"
           " guiButtonType = { name = \"greatmen_button\" quadTextureSprite = \"btn\" }\n}\n"
           "windowType = { name = \"domesticpanel_greatmen_selection_entry\" size = { x = 280 y = 40 }\n"
           " guiButtonType = { name = \"greatmen_button\" quadTextureSprite = \"btn\" }\n}\n"
           "positionType = { name = \"domestic_advisor_start\" position = { x = 0 y = 40 } }\n"
           "positionType = { name = \"domestic_advisor_offset\" position = { x = 0 y = 44 } }\n"
           "windowType = { name = \"leader_list_entry\" size = { x = 280 y = 20 } }\n"
           "windowType = { name = \"domesticpanel_slider\" size = { x = 280 y = 40 }\n"
           " scrollbarType = { name = \"actual_slider\" slider = \"s\" track = \"t\" leftButton = \"l\" "
           "rightButton = \"r\" size = { x = 200 y = 16 } maxValue = 100 stepSize = 0.1 horizontal = 1\n"
           "  guiButtonType = { name = \"s\" quadTextureSprite = \"btn\" }\n"
           "  guiButtonType = { name = \"t\" quadTextureSprite = \"btn\" }\n"
           "  guiButtonType = { name = \"l\" quadTextureSprite = \"btn\" }\n"
           "  guiButtonType = { name = \"r\" quadTextureSprite = \"btn\" }\n }\n}\n"
           "positionType = { name = \"domestic_eco_slider_start\" position = { x = 300 y = 0 } }\n"
           "positionType = { name = \"domestic_eco_slider_offset\" position = { x = 0 y = 44 } }\n";
}

// The overview tab's rows and icons, made one at a time.
inline std::string OverviewItemTypes()
{
    // Top-level item types for the overview tab. The modifier icons start at (100, 180) and step
    // 28 to the right, given as an offset of (28, 0).
    return "windowType = { name = \"domestic_entry\" size = { x = 180 y = 18 }\n"
           " instantTextBoxType = { name = \"text\" font = \"test\" maxWidth = 176 maxHeight = 16 }\n}\n"
           "windowType = { name = \"domesticpanel_relation_entry\" size = { x = 220 y = 20 }\n"
           " instantTextBoxType = { name = \"name\" font = \"test\" maxWidth = 160 maxHeight = 16 }\n"
           " instantTextBoxType = { name = \"value\" font = \"test\" maxWidth = 48 maxHeight = 16 }\n}\n"
           "windowType = { name = \"domesticpanel_vassal_selection_entry\" size = { x = 280 y = 40 }\n"
           " guiButtonType = { name = \"vassal_selection_button\" quadTextureSprite = \"btn\" }\n"
           " instantTextBoxType = { name = \"name\" font = \"test\" maxWidth = 160 maxHeight = 16 }\n"
           " instantTextBoxType = { name = \"provinces\" font = \"test\" maxWidth = 260 maxHeight = 16 }\n}\n"
           "iconType = { name = \"modifier_icon\" spriteType = \"btn\" }\n"
           "positionType = { name = \"modifier_icon_start\" position = { x = 100 y = 180 } }\n"
           "positionType = { name = \"modifier_icon_offset\" position = { x = 28 y = 0 } }\n";
}

// The test interface's text, leaving out the names given (window names, or "window/widget").
inline std::string IngameInterface(std::set<std::string> const& leftOut = {})
{
    // The whole text is one "guitypes" block. An entry in leftOut that is a plain name drops a
    // top-level window or one of the filtered top-level items (minimap icons, "cardinal_window",
    // outliner rows, "outliner_configuration_entry", "outliner_bottom"). An entry of the form
    // "window/widget" drops one widget of that window. Pause and tooltip boxes, empire shields,
    // all positions, item types and console widgets are written whatever leftOut holds.
    std::ostringstream gui;
    gui << "guitypes = {\n";
    // Running vertical offset for top-level windows, raised by 10 per kept window.
    int32_t y = 0;
    for (SIngameWindowSpec const& window : INGAME_WINDOWS)
    {
        // A dropped window takes no slot, so the windows after it move up by 10.
        if (leftOut.count(window.pName) != 0)
        {
            continue;
        }
        // Raised before writing, so the first kept window sits at y = 10, the second at 20, and so
        // on.
        y += 10;
        gui << "windowType = { name = \"" << window.pName << "\" position = { x = 0 y = " << y
            << " } size = { x = 800 y = 200 }\n";
        // Builds the key as the window name, a slash and the widget name, for example
        // "domesticpanel/tab_court"; the widget is written only when that key is absent from
        // leftOut.
        auto kept = [&](char const* pWidget) { return leftOut.count(std::string(window.pName) + "/" + pWidget) == 0; };
        // One x counter serves both buttons and icons in a window. For "topbar", the five buttons
        // take x = 4, 8, 12, 16 and 20, and the first icon takes 24, at y = 30.
        int32_t x = 0;
        for (char const* pButton : window.Buttons)
        {
            if (kept(pButton))
            {
                // The x += 4 is evaluated in the stream expression, so each kept button is written
                // 4 further right. A dropped button does not advance x.
                gui << " guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" position = { x = "
                    << (x += 4) << " y = 0 } }\n";
            }
        }
        for (char const* pBox : window.TextBoxes)
        {
            if (kept(pBox))
            {
                // Text boxes get no position and always use the same 200 by 20 left-formatted box.
                gui << " textBoxType = { name = \"" << pBox
                    << "\" font = \"test\" maxWidth = 200 maxHeight = 20 format = left }\n";
            }
        }
        for (char const* pIcon : window.Icons)
        {
            if (kept(pIcon))
            {
                gui << " iconType = { name = \"" << pIcon << "\" spriteType = \"btn\" position = { x = " << (x += 4)
                    << " y = 30 } }\n";
            }
        }
        for (auto const& [pSub, buttons] : window.SubWindows)
        {
            // Dropping a sub-window, for example "provincepanel/diplomacy", also drops its buttons
            // and any page fragment appended to it.
            if (!kept(pSub))
            {
                continue;
            }
            // Every sub-window is written at (0, 40) with size 300 by 100, whichever window holds
            // it.
            gui << " windowType = { name = \"" << pSub << "\" position = { x = 0 y = 40 } size = { x = 300 y = 100 }\n";
            for (char const* pButton : buttons)
            {
                // Sub-window buttons are not checked against leftOut; the only way to remove them
                // is to drop the whole sub-window.
                gui << "  guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
            }
            // The names are compared with strcmp because pSub is a C string. Each sub-window name
            // matches at most one of the branches below, and its fragment is written inside the
            // sub-window before the closing brace.
            if (std::strcmp(pSub, "domesticpanel_overview") == 0)
            {
                gui << OverviewPageWidgets();
            }
            if (std::strcmp(pSub, "domesticpanel_policies") == 0)
            {
                gui << PoliciesPageWidgets();
            }
            if (std::strcmp(pSub, "domesticpanel_military") == 0)
            {
                gui << MilitaryPageWidgets();
            }
            if (std::strcmp(pSub, "domesticpanel_religion") == 0)
            {
                gui << ReligionPageWidgets();
            }
            if (std::strcmp(pSub, "domesticpanel_court") == 0)
            {
                gui << CourtPageWidgets();
            }
            if (std::strcmp(pSub, "domesticpanel_leaders") == 0)
            {
                gui << LeadersPageWidgets();
            }
            if (std::strcmp(pSub, "domesticpanel_economy") == 0)
            {
                gui << EconomyPageWidgets();
            }
            if (std::strcmp(pSub, "diplomacy") == 0)
            {
                gui << DiplomacyPageWidgets();
            }
            // Closes the sub-window opened above.
            gui << " }\n";
        }
        // The outliner's list and its configuration window's list.
        for (char const* pList : {"outliner_list", "outliner_configuration_list"})
        {
            // Each list goes only into its owner window: "outliner_list" into "outliner" and
            // "outliner_configuration_list" into "outliner_configuration". The key for dropping
            // one is, for example, "outliner/outliner_list".
            if (std::strcmp(window.pName, pList == std::string("outliner_list") ? "outliner" : "outliner_configuration") ==
                    0 &&
                kept(pList))
            {
                gui << " listBoxType = { name = \"" << pList << "\" size = { x = 240 y = 300 } }\n";
            }
        }
        // The goto box's edit field and list are written only into "goto_box" and can be dropped
        // as "goto_box/goto_edit" and "goto_box/provinces".
        if (std::strcmp(window.pName, "goto_box") == 0 && kept("goto_edit"))
        {
            gui << " editBoxType = { name = \"goto_edit\" size = { x = 300 y = 20 } font = \"test\" }\n";
        }
        if (std::strcmp(window.pName, "goto_box") == 0 && kept("provinces"))
        {
            gui << " listBoxType = { name = \"provinces\" size = { x = 300 y = 150 } }\n";
        }
        // Closes the top-level window opened for this spec.
        gui << "}\n";
    }
    // Minimap and pause icons are top-level items, dropped by their plain name, all placed at
    // (600, 400) with the "big" sprite.
    for (char const* pIcon : {"minimap_bg", "minimap_pic", "pause_bg"})
    {
        if (leftOut.count(pIcon) == 0)
        {
            gui << "iconType = { name = \"" << pIcon << "\" spriteType = \"big\" position = { x = 600 y = 400 } }\n";
        }
    }
    // These three boxes are not checked against leftOut, so they are always in the interface.
    for (char const* pBox : {"PauseText", "PauseText_2", "ToolTip"})
    {
        gui << "textBoxType = { name = \"" << pBox << "\" font = \"test\" maxWidth = 200 maxHeight = 20 }\n";
    }
    // The empire window's shields, relation boxes and layout.
    for (char const* pButton : {"member_shield", "elector_shield", "elector_vote_shield"})
    {
        // Empire shields are top-level types. Every one of the six positions below is written at
        // (8, 8).
        gui << "guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
    }
    gui << "textBoxType = { name = \"relation\" font = \"test\" maxWidth = 60 maxHeight = 20 }\n";
    for (char const* pPosition : {"elector_shield_position", "elector_shield_offset", "elector_vote_position",
                                  "elector_relation_position", "member_shield_position", "member_shield_offset"})
    {
        gui << "positionType = { name = \"" << pPosition << "\" position = { x = 8 y = 8 } }\n";
    }
    // The papacy window's cardinal entry and layout.
    if (leftOut.count("cardinal_window") == 0)
    {
        // Dropping "cardinal_window" removes the whole entry; the two cardinal positions after it
        // are still written.
        gui << "windowType = { name = \"cardinal_window\" size = { x = 56 y = 160 }\n";
        for (char const* pButton : {"cardinal_vote_shield", "bribe_button"})
        {
            gui << " guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
        }
        for (char const* pText :
             {"cardinal_title", "cardinal_name", "cardinal_location", "cardinal_chance", "cardinal_cost"})
        {
            // The cardinal texts fit the entry's width of 56.
            gui << " textBoxType = { name = \"" << pText << "\" font = \"test\" maxWidth = 56 maxHeight = 18 }\n";
        }
        gui << "}\n";
    }
    for (char const* pPosition : {"cardinal_shield_position", "cardinal_shield_offset"})
    {
        gui << "positionType = { name = \"" << pPosition << "\" position = { x = 8 y = 8 } }\n";
    }
    // The outliner's rows (each with every widget a row kind looks up), its configuration line and its foot.
    for (char const* pRow : gameinterfacenames::OUTLINER_ROWS)
    {
        // Each outliner row name from OUTLINER_ROWS can be dropped on its own. Every kept row gets
        // the same button, three texts and four icons, whatever kind of row it is.
        if (leftOut.count(pRow) != 0)
        {
            continue;
        }
        gui << "windowType = { name = \"" << pRow << "\" size = { x = 240 y = 20 }\n"
            << " guiButtonType = { name = \"outliner_standard\" quadTextureSprite = \"btn\" }\n";
        for (char const* pText : {"entry_text", "info_text", "occupied"})
        {
            gui << " instantTextBoxType = { name = \"" << pText << "\" font = \"test\" maxWidth = 100 maxHeight = 16 }\n";
        }
        for (char const* pIcon : {"siege", "siege_status", "unit_type", "movment"})
        {
            gui << " iconType = { name = \"" << pIcon << "\" spriteType = \"btn\" }\n";
        }
        gui << "}\n";
    }
    // The configuration line holds a checkbox and a text.
    if (leftOut.count("outliner_configuration_entry") == 0)
    {
        gui << "windowType = { name = \"outliner_configuration_entry\" size = { x = 240 y = 24 }\n"
               " checkboxType = { name = \"outliner_checkbox\" quadTextureSprite = \"btn\" }\n"
               " instantTextBoxType = { name = \"outliner_list_text\" font = \"test\" maxWidth = 200 maxHeight = 16 }\n"
               "}\n";
    }
    if (leftOut.count("outliner_bottom") == 0)
    {
        gui << "iconType = { name = \"outliner_bottom\" spriteType = \"btn\" }\n";
    }
    // Item types are appended at the top level after every window and top-level widget, in this
    // order: overview, policies, religion, court, diplomacy.
    gui << OverviewItemTypes() << PoliciesItemTypes() << ReligionItemTypes();
    gui << CourtItemTypes() << DiplomacyItemTypes();
    // Console and chat widgets are always written and cannot be dropped through leftOut.
    gui << "editBoxType = { name = \"console_edit\" size = { x = 300 y = 20 } font = \"test\" }\n"
           "textBoxType = { name = \"ChatMemberText\" font = \"test\" maxWidth = 280 maxHeight = 20 format = left }\n"
           "listBoxType = { name = \"console_list\" size = { x = 300 y = 200 } borderSize = { x = 4 y = 4 } }\n";
    // Closes the "guitypes" block opened at the start.
    gui << "}\n";
    return gui.str();
}

// The type names of the objects the dump shows as shown, in dump order.
inline std::vector<std::string> ShownTypes(std::string const& dump)
{
    // Keeps each dump line that contains " shown=1 ", with a space on both sides. This means
    // "shown=10" does not match, and the field cannot be the last one on its line.
    std::vector<std::string> shown;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.find(" shown=1 ") == std::string::npos)
        {
            continue;
        }
        std::istringstream words(line);
        std::string kind;
        std::string type;
        // The first word is read into kind and discarded; the second word is the one kept. For
        // example, a line "window topbar shown=1 ..." yields "topbar".
        words >> kind >> type;
        shown.push_back(type);
    }
    return shown;
}

// A new single-player game of the sample world played as SRN from 1453.5.30, for the whole suite; each test has its
// own graphics, GUI root with the test interface and screen idler, which is the game's graphics owner while it lives.
class IngameScreen : public gameuitest::CGameGuiWorld
{
protected:
    // Runs once per suite. Its result is kept in s_bReady so that each test's SetUp can stop at
    // once if the game did not load and start.
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30));
    }
    static void TearDownTestSuite()
    {
        // Ends the game loaded in SetUpTestSuite, once after the last test.
        samplegame::EndGame(s_pGame);
    }
    void SetUp() override
    {
        // A fatal failure here returns from SetUp. Google Test then skips the test body, and the
        // base SetUp below is not run.
        ASSERT_TRUE(s_bReady);
        gameuitest::CGameGuiWorld::SetUp();
        // Empties the console text buffer so that a test cannot read text left over from an
        // earlier one.
        gLastConsoleText[0] = '\0';
    }
    void TearDown() override
    {
        // The per-test idler is released first. It is gone before the game is returned to headless
        // and before the base's teardown runs.
        m_pIdler.reset();
        samplegame::ReturnToHeadless(s_pGame);
        gameuitest::CGameGuiWorld::TearDown();
    }

    // The idler on the interface read from the text, built.
    void Build(std::string const& interfaceText = IngameInterface(), CSession* pSession = nullptr)
    {
        // ASSERT inside BuildOn only returns from BuildOn. Without this wrapper, Build would go on
        // to the next line and use m_pIdler even after a failed read.
        ASSERT_NO_FATAL_FAILURE(BuildOn(interfaceText, pSession));
        // A full build expects every window of the interface; views that use only their own
        // windows call BuildOn instead.
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
    }
    // The same on an interface that may hold only some of the screen's windows (a view's own).
    void BuildOn(std::string const& interfaceText, CSession* pSession = nullptr)
    {
        // Reads the interface text into the GUI root of the base fixture; a text that does not
        // read stops the build here, before any idler exists.
        ASSERT_TRUE(ReadGui(interfaceText));
        // Only the GUI root is set on the screen description; its other fields keep their default
        // values.
        SInGameScreen screen;
        screen.m_pGui = m_pRZ5Gui;
        // With no session given, the idler uses the session of the suite's game. Each call
        // replaces any idler built earlier in the same test.
        m_pIdler = std::make_unique<CInGameIdler>(pSession != nullptr ? pSession : &s_pGame->AccessSession(), false,
                                                  screen);
        // The new idler becomes the game's graphics owner, and stays so until TearDown releases
        // it.
        Game()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        // Called after the input is set up with the test mouse; the second input argument is
        // passed as nullptr.
        m_pIdler->RestoreDeviceObjects();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    // Looks up the country of the local human player by its tag; for this suite that is the
    // country the game started as.
    static CCountry* Player() { return Game()->GetCountry(Game()->GetLocalHuman().GetCountryTag()); }
    static void SetEnvoys(EnvoyType type, CFixedPoint amount)
    {
        // Adds the difference between the wanted and the current amount, so the total ends at
        // amount. For example, holding 3 and wanting 5 adds 2, while wanting 1 adds -2.
        Player()->AddEnvoy(type, amount - Player()->GetAmountOfEnvoys(type));
    }

    CButtonStandard* MenuButton(char const* pName) const
    {
        // dynamic_cast yields nullptr when the found button is not a CButtonStandard or no button
        // is found, and Click rejects a null button.
        return dynamic_cast<CButtonStandard*>(m_pIdler->GetWindow("menubar")->GetButton(CString(pName)));
    }
    std::string TopText(char const* pName) const
    {
        // Copies the text box's characters into a std::string, so the result does not depend on
        // the box's buffer after the call.
        return m_pIdler->GetWindow("topbar")->GetTextBox(CString(pName))->GetText().GetCharPtr();
    }
    // Clicks the button: pressed and released over it within one frame of the GUI.
    void Click(TButton* pButton) const
    {
        // A failure here returns only from Click; the calling test keeps running unless it wraps
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(pButton, nullptr);
        pButton->NotifyClicked();
    }

    // Shared by every test in the suite and set only by SetUpTestSuite.
    static inline bool s_bReady = false;
    // The suite's game, set by samplegame::LoadAndStartGame and ended by samplegame::EndGame.
    static inline CHeadlessGame* s_pGame = nullptr;
    // The idler of the current test, built by BuildOn and released in TearDown.
    std::unique_ptr<CInGameIdler> m_pIdler;
};
} // namespace ingamescreen
