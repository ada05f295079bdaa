// The names of save games: the default name the save window offers, the reduction of a typed name to a plain file
// name inside the save folder, the extension rule and the list of the folder's save games.
#pragma once

#include <string>
#include <vector>

class CRZ5Date;

namespace savegames
{
inline constexpr char EXTENSION[] = ".rz5";

// The country's display name with its first blank turned into "_", directly followed by the date as
// year_month_day (two-digit month and day); "mp_" in front in a multiplayer game.
std::string DefaultName(std::string const& countryName, CRZ5Date const& date, bool multiplayer);
// What is left of a typed name as a plain file name: blanks around it trimmed, everything up to the last folder
// separator or drive colon dropped, control characters removed; a name of dots only ("." or "..") leaves nothing.
// Empty: there is nothing to save under.
std::string BaseName(std::string const& typed);
// The name kept when its part from the last "." (not the first character) is exactly ".rz5", else the extension
// appended.
std::string WithExtension(std::string const& name);
// The save games of the folder: names of plain files ending in "rz5", sorted, each cut at its first ".rz5".
// Nothing for a folder that cannot be read.
std::vector<std::string> List(std::string const& folder);
} // namespace savegames
