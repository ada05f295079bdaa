// What the game setup screen reads of saved games and of a save received from the host: the date and country a
// listed save begins with, the checksum that tells two saves apart, and the name a received save is stored under.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/country/countrytag.h"
#include "game/world/date.h"

class CBlob;

namespace setupsaves
{
// The most bytes of a save the list reads for its first two statements.
inline constexpr size_t HEADER_BYTES = 4096;
// The longest name a received save may be stored under, and the most numbered names tried beside a different save.
inline constexpr size_t MAX_NAME_LENGTH = 128;
inline constexpr int32_t MAX_NAME_TRIES = 99;
// The largest save the setup screen sends or takes from the host, before compression and after it is undone.
inline constexpr uint32_t MAX_SAVE_BYTES = 128u * 1024u * 1024u;
// The folder of saves under the game's folder, and under a mod's.
inline constexpr char SAVE_FOLDER[] = "save games";

// What a listed save's first two statements tell: the first statement's value is the save's date; a second
// statement "player" names the save's country.
struct SSaveHeader
{
    bool m_bDated = false;
    CRZ5Date m_Date;
    // The tag's text as the file gives it; empty when the second statement is not "player".
    std::string m_Country;
};

// The folder of the saves: "save games", or "mod/<mod>/save games" while a mod is in use.
std::string SaveFolder(std::string const& modName);
// The save files of the folder: plain files whose names end in "rz5", sorted; nothing for a folder that cannot be
// read. Listing reads the folder only.
std::vector<std::string> ListSaveFiles(std::string const& folder);
// The bytes of a save received compressed: false (bytes empty) for anything that is no complete compressed stream or
// would grow beyond the limit.
bool DecompressReceivedSave(CBlob const& received, std::string& bytes, uint32_t limit);
// The header of a save's leading bytes (only the first HEADER_BYTES count). Anything cut, mutated or binary leaves the
// header as far as it could be read.
SSaveHeader ParseSaveHeader(std::string const& bytes);
// The header of the save file, read without changing the file: at most HEADER_BYTES are read.
SSaveHeader ReadSaveHeader(std::string const& path);
// The save's checksum: its CRC-32 (the one of zip and PNG) as a signed 32-bit value, the field a transfer announces.
int32_t SaveChecksum(std::string const& bytes);
// The checksum of the file's bytes; 0 for a file that cannot be read.
int32_t FileChecksum(std::string const& path);
// The plain file name a received save is stored under: the announced name reduced to a file name of the save folder
// (no folders, no control characters, at most MAX_NAME_LENGTH bytes, ".rz5" at its end). When a different save
// already has that name, "name (2).rz5", "name (3).rz5" ... the first free or identical one; empty when the name
// leaves nothing or every numbered name is taken.
std::string ReceivedSaveName(std::string const& announced,
                             std::function<bool(std::string const&)> const& differentSaveExists);
} // namespace setupsaves
