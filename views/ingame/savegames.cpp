// Save-game names: default, reduced, with extension, and the save folder's list.
#include "views/ingame/savegames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "game/world/date.h"

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string Trimmed(std::string const& text)
{
    size_t first = 0;
    size_t last = text.size();
    // Only spaces, tabs and line breaks are trimmed from both ends; an all-blank text ends with
    // first == last and gives an empty string.
    while (first < last && IsBlank(text[first]))
    {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1]))
    {
        --last;
    }
    return text.substr(first, last - first);
}
} // namespace

std::string savegames::DefaultName(std::string const& countryName, CRZ5Date const& date, bool multiplayer)
{
    std::string name = countryName;
    // Only the first blank is replaced: "Holy Roman Empire" becomes "Holy_Roman Empire", which is
    // then followed directly by the date text.
    size_t const blank = name.find(' ');
    if (blank != std::string::npos)
    {
        name[blank] = '_';
    }
    name += date.GetDashRz5String().GetCharPtr();
    return multiplayer ? "mp_" + name : name;
}

std::string savegames::BaseName(std::string const& typed)
{
    std::string name = Trimmed(typed);
    // A path, a drive or a folder of a name: only what follows the last of them names the file.
    size_t const separator = name.find_last_of("/\\:");
    if (separator != std::string::npos)
    {
        name.erase(0, separator + 1);
    }
    // Bytes below 0x20 and 0x7f are removed, wherever they stand in the name.
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) {
                                  unsigned char const byte = static_cast<unsigned char>(c);
                                  return byte < 0x20 || byte == 0x7f;
                              }),
               name.end());
    // Trimmed again because dropping a path or control characters can leave blanks at the edges,
    // as "dir/ name" leaves " name".
    name = Trimmed(name);
    // find_first_not_of also returns npos for an empty string, so an empty name and "." or ".."
    // all return empty.
    if (name.find_first_not_of('.') == std::string::npos)
    {
        return std::string();
    }
    return name;
}

std::string savegames::WithExtension(std::string const& name)
{
    size_t const dot = name.rfind('.');
    // dot > 0 means ".rz5" alone gets a second extension (".rz5.rz5"); the comparison is
    // case-sensitive, so "game.RZ5" becomes "game.RZ5.rz5".
    if (dot != std::string::npos && dot > 0 && name.compare(dot, std::string::npos, EXTENSION) == 0)
    {
        return name;
    }
    return name + EXTENSION;
}

std::vector<std::string> savegames::List(std::string const& folder)
{
    std::vector<std::string> names;
    if (folder.empty())
    {
        return names;
    }
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; such a folder
    // gives an empty list.
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
    {
        return names;
    }
    for (std::filesystem::directory_entry const& entry : entries)
    {
        std::string const file = entry.path().filename().string();
        // Only the last three characters are checked, so "oldrz5" passes as well; when
        // is_regular_file fails, it reports false and the entry is skipped.
        if (!entry.is_regular_file(error) || file.size() < 3 || file.compare(file.size() - 3, 3, "rz5") != 0)
        {
            continue;
        }
        names.push_back(file);
    }
    // The sort runs on the full file names, with their extensions still on, in plain byte order.
    std::sort(names.begin(), names.end());
    for (std::string& name : names)
    {
        // The cut is at the first ".rz5", so "a.rz5.rz5" becomes "a", while "xrz5", which has no
        // ".rz5", stays whole.
        size_t const extension = name.find(EXTENSION);
        if (extension != std::string::npos)
        {
            name.erase(extension);
        }
    }
    return names;
}
