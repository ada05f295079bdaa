// The launch dialog's three user defaults, kept in the user's preferences, and the mods it offers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The chosen mod's name (Latin-1, at most 255 bytes), empty for none; the
// game's start reads it after the launch dialog.
extern char gUsedMod[256];
// The accelerated video mode of the user defaults; the emulated device reads it.
extern bool gAcceleratedVideoMode;

extern char const QORNGameModUsedKey[];
extern char const QORNAcceleratedVideoModeKey[];
extern char const QORNShowSettingsDialogAgainKey[];

// Fills the 256-byte buffer with the stored mod when it names a ".mod" file
// of the mod folder, else with an empty text.
void GetUsedMod(char* pBuffer);
// The stored accelerated video mode; true when none is stored.
bool QORNAcceleratedVideoMode();
// Sets gAcceleratedVideoMode and gUsedMod from the user defaults and answers
// whether the launch dialog is to show (true when nothing is stored).
bool QORNCheckShowSettingsDialog();

namespace Mvask
{
// The section of the user's preferences that holds the user defaults.
constexpr char USER_DEFAULTS_SECTION[] = "userDefaults";
// The longest mod name that fits gUsedMod.
constexpr size_t MAX_MOD_NAME = sizeof(gUsedMod) - 1;

// The folder of the mods: "mod" in the data folder, unless set elsewhere
// (empty goes back to that).
std::string modFolderPath();
void SetModFolderPath(std::string const& Folder);

// The names (without extension) of the files of the folder whose extension
// is "mod" in any letter case, sorted as the player reads them; names that
// would not fit gUsedMod are left out. Empty when the folder cannot be read.
std::vector<std::string> ListMods(std::string const& Folder);

// The user defaults: a missing or unreadable bool is the default.
bool GetUserDefaultBool(char const* pKey, bool bDefault);
void SetUserDefaultBool(char const* pKey, bool bValue);
std::string GetUserDefaultString(char const* pKey);
void SetUserDefaultString(char const* pKey, std::string const& Value);
// Writes the user defaults to disk; false (logged) when that failed.
bool SaveUserDefaults();
} // namespace Mvask
