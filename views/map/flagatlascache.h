// The flag atlas's cache: where "flagfiles.dds" and "flagfiles.txt" live, whether they still fit the flags, and how they are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/text.h"

class CCountryDataBase;

namespace flagatlascache
{
inline constexpr char const* LIST_FILE = "flagfiles.txt";
inline constexpr char const* ATLAS_FILE = "flagfiles.dds";
// A list longer than this is no list the game wrote: the cache is rebuilt.
inline constexpr int64_t MAX_LIST_BYTES = 1 << 20;

// The flag file of every country in id order whose tag begins with a letter: the tag and ".tga".
std::vector<std::string> ExpectedNames(CCountryDataBase const& Countries);
// The list's contents: every name followed by one space, nothing else.
std::string ListText(std::vector<std::string> const& Names);
// The names of a list file, split at white space; false when the file cannot
// be read or is longer than MAX_LIST_BYTES.
bool ReadListNames(std::string const& Path, std::vector<std::string>& Names);

// The folder of the flag folder's cache in the user's cache place (as the
// map's caches: $RZ5_CACHE_DIR, ...), keyed by the folder the flags come
// from (a mod's flag folder while a mod is active). Never the data folder.
std::string CacheFolder(CString const& FlagFolder);
// The path that opens a flag image of the folder: under a mod the mod's
// rules for the graphics folder, else the flag folder itself.
std::string FlagImagePath(CString const& FlagFolder, std::string const& Name);
// The modification time in whole seconds; false when the file does not exist.
bool ModificationTime(std::string const& Path, int64_t& nSeconds);

// A DDS file of one level of 32-bit A8R8G8B8 pixels, first row first.
std::string DdsFileBytes(std::vector<uint32_t> const& Pixels, int32_t nWidth, int32_t nHeight);
// Whether the file is a whole DDS image of exactly that size: the header
// (magic, 124-byte header, width, height) and enough pixel data for its
// format (32-bit pixels or DXT1 blocks).
bool DdsHasSize(std::string const& Path, int32_t nWidth, int32_t nHeight);
} // namespace flagatlascache
