// Loading and freeing every rule database of the common folder, in the order the game fixes.
#pragma once

#include <functional>

namespace rules
{
// Defines the built-in modifier kinds, then reads the rule files of the common
// folder (the game's or the mod's, see commonfolder.h) in the binding order,
// logging a set-up line after each. A file that cannot be opened raises its
// CFileException after "File exception:" is logged; any other exception is
// logged as an unknown error and raised again.
void LoadDatabases();
// The rule files before the map: the built-in modifier kinds, the graphical
// culture types, then technology tables to triggered modifiers, the hook (the message types, when given), and
// the advisor types; no exception is caught.
void LoadRuleFiles(std::function<void()> const& messageTypes);
// The spy actions, read once the map exists.
void LoadSpyActions();
// The bookmarks; a data folder without bookmarks.txt has none (logged).
void LoadBookmarks();
// Frees the databases in the game's order, then the modifier kinds.
void UnloadDatabases();
// Reads natives.txt of the common folder and gives the map's provinces their
// native types; called once the map has created its provinces. Without the
// file, logged, the provinces keep the null native type.
void LoadNativeTypes();
} // namespace rules
