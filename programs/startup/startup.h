// The start-up and shutdown that every program of the game shares: platform system, logs, identities, command prototypes, localisation.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/text.h"

class CSystemSettings;

namespace program
{
// The folder of the log files, inside the data folder.
extern char const LOG_FOLDER[];

// Installs the platform system (which starts the system clock), opens the
// log files (the debug output going to logs/debug.log), initialises the
// identity registries for the machine and registers one prototype of every
// command. Nothing is read from the data folder but the log folder's place.
void StartServices(int32_t machineId);
// Makes the data folders' settings and loads the mod of that name, unless
// it is empty; logs the outcome. False when a named mod could not be loaded:
// the game then reads its own folders only.
bool StartDataFolders(CString const& modName);
// The folder where the program writes saves, autosaves and screenshots: the
// user's save folder ("saves" of the user folder given, with a trailing
// separator), and for a game with a mod a subfolder named for the mod. Made
// when missing; empty when there is no user folder or it cannot be made.
void SetUserFolder(std::string const& folder);
std::string GetSaveFolder();
// What start-up asks of the graphics hardware the settings' probe found: no
// device (the probe has told the user) or pixel shaders below 2.0 (version
// major * 256 + minor below 512; logged and told in a message box) end the
// start: false. Video memory of 49 MB or less only warns (logged, a box).
bool CheckGraphicsHardware(bool deviceAvailable, int32_t videoMemoryMegs, int32_t pixelShaderVersion);
// Builds the localisation database in the language the settings name
// ("l_english" ...; English for any other) from the tables of the
// localisation folders: under a mod that replaces the folder the mod's only;
// under one that extends it the game's first, less those of exactly the name
// of one of the mod's, then the mod's. False, logged, when there is no
// table, or when a table cannot be read (then fileProblem holds the text to
// show the user; empty otherwise).
bool LoadLocalisation(CString const& language, CString& fileProblem);
bool LoadLocalisation(CString const& language);
// The lines logged in the game's error category since the services started:
// mistakes found in the data, among others. They go to the debug log, the
// file at the absolute path GetDebugLogPath gives.
int32_t GetGameErrorLines();
std::string GetDebugLogPath();
// Writes the settings file. A data folder that cannot be written to still runs the game: the settings are then not
// kept, which one line on standard error says ("The settings could not be written: " and why); false then.
bool SaveSettings(CSystemSettings& settings);
// Releases, in this order, the localisation, the command prototypes, the
// identities, the keyword tokens, the data folders' settings, the logs and the platform system.
void StopServices();
} // namespace program
