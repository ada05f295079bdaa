// The one loading sequence of the game's data, shared by the desktop game and the headless one; the steps that need a screen are hooks.
#pragma once

#include <functional>

#include "engine/core/array.h"
#include "engine/core/text.h"

class CVersion;

namespace gameloading
{
// The ten cursor files of the gfx folder, in the order of their numbers.
extern char const* const CURSOR_FILES[10];
// The cursor selected while the game loads.
constexpr int32_t BUSY_CURSOR = 1;
// The value added once to the data checksum after every file: it stands for
// this build of the program, so that two builds that would part ways in a
// game never play together. Every machine of one game has the same.
constexpr int32_t BUILD_CONSTANT = 0x525A3541;
// The name of the version record the checksum goes to.
extern char const VERSION_NAME[];

// What a program with a screen (or sound) adds to the loading, each step in
// its place; an empty step is passed over. The headless game sets none.
struct SLoadingSteps
{
    // The loading screen's text of a localisation key; the picture moves on when asked.
    std::function<void(char const* pKey, bool bNewPicture)> m_ShowLoadText;
    // The application frame's own start (window, keyboard, mouse), after the defines.
    std::function<void()> m_StartApplication;
    // The cursor files resolved in the gfx folder, to hand to the mouse, which selects the busy one.
    std::function<void(CArray<CString> const& Paths)> m_LoadCursors;
    // The sound and music players, chosen by the settings.
    std::function<void()> m_StartSound;
    // The graphics device, the intro movies, the graphics and interface definition files and the map sprites.
    std::function<void()> m_StartGraphics;
    // The message types, between the triggered modifiers and the advisor types.
    std::function<void()> m_ReadMessageTypes;
    // The sound definitions, after the events.
    std::function<void()> m_ReadSounds;
    // The flag atlas, after the sounds.
    std::function<void()> m_LoadFlags;
    // The world at the start date and the first idler, before the checksum.
    std::function<void()> m_PrepareWorld;
    // A loading failure shown to the user (caption, text); always logged first.
    std::function<void(char const* pCaption, CString const& Text)> m_ShowError;
    // Whether the map is read (a program without one reads the rules only).
    bool m_bReadMap = true;
};

// Everything the game reads before its first frame, in the game's order:
// defines, cursors, sound, graphics, the rule databases, message types, the
// map and the history (LoadDatabases), events, sounds, flags, the world, the
// data checksum (into the version, when given) and the bookmarks. Exceptions
// pass to the caller.
void LoadGameData(SLoadingSteps const& Steps, CVersion* pVersion);
// The rule databases, the message types, the map and the history, each
// logged under the set-up category as it is done. A file that cannot be
// read is logged and shown ("File exception!") and raised again; so is any
// other exception ("Unknown exception!").
void LoadDatabases(SLoadingSteps const& Steps);
// The map from its definition in the map folder (the mod's under replace or
// when it holds one under extend); none when there is no definition.
void LoadMap();
// The history of the map's provinces and the countries: the one place it is read.
void LoadHistory(SLoadingSteps const& Steps);
// Every historical monarch, cardinal, leader and advisor deleted, and their running numbers, the rebels' and the
// countries' unit numbers back at 1.
void DeleteHistoricalPersons();
// The world as a program's first game finds it, before the history is executed: the game state cleared (its human
// players too when asked), the historical persons, the owner and allied areas and the saved-game mark gone, and the
// history read again from its files. A game moves the history's wars and people into its state, so every game after
// the first in a process starts from here.
void ClearGameAndReloadHistory(bool bRemoveHumans);
// The native types of the map's provinces, once the map exists.
void LoadNativeTypes();
// The data checksum: the byte sums of the rule, event, history and map files
// (the game's and the mod's as each folder's action says) and the build constant.
void CalculateChecksum(CVersion& Version, SLoadingSteps const& Steps);
} // namespace gameloading
