// Win32-style file services over POSIX: the data folder, path shims and deletion.
#pragma once

#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <initializer_list>
#include <string>
#include <string_view>

// The longest path (in bytes, without the terminator) the shims accept;
// longer paths are refused rather than cut.
constexpr int32_t MAX_FIXED_PATH_LENGTH = 1027;

// Opens a file as fopen does, after the path preparation described below.
// Null when the file cannot be opened or the path is refused.
FILE* fopen_fixed(char const* path, char const* mode);

// Opens a directory listing as opendir does, after the same preparation.
DIR* opendir_fixed(char const* path);

// Replaces every backslash of the text by a slash in place; null is ignored.
void ConvertBackslashToSlash(char* text);

// The whole content of the file at the path, taken as it is (no preparation):
// false, with the reason, when it cannot be opened or read, or when it is a
// folder. Never throws, whatever the path names.
bool ReadFileBytes(char const* path, std::string& bytes, std::string& reason);

// Writes the parts, in order, to a temporary file beside the path (taken as
// it is), named for this process and call, and renames it over the path: a
// reader never meets half a file, and writers of the same path in other
// processes or threads never share a temporary file. False, with the reason,
// when it cannot be written; the previous file then stays.
bool WriteFileReplacing(char const* path, std::initializer_list<std::string_view> parts, std::string& reason);

// Removes the file (after the same preparation); true when it was removed.
bool DeleteFileA(char const* path);

// Attributes mean nothing on this platform: does nothing and answers 0.
int32_t SetFileAttributesA(char const* path, uint32_t attributes);

// Path preparation, shared by every call above:
// 1. On first use the game data folder beside the application becomes the
//    working folder (MakeDataFolderCurrent), so relative paths name data files.
// 2. Paths longer than MAX_FIXED_PATH_LENGTH are refused (errno ENAMETOOLONG).
// 3. Backslashes become slashes.
// 4. The text is read as ISO Latin-1 and converted to the file system's UTF-8;
//    when only the unconverted bytes name an existing file, those are used.
// 5. When the exact path does not exist, each component is looked up in its
//    folder ignoring the case of A-Z, so data files may name "Gfx\Flags" for
//    "gfx/flags". Components that match nothing are kept as written.
// Returns the path to hand to the C library, or an empty string when refused.
std::string PrepareFixedPath(char const* path);

// Makes the data folder the working folder, once: the folder named "data"
// beside the executable or beside one of the folders that contain it. When
// none is found the working folder stays and a line goes to the error output.
void MakeDataFolderCurrent();

// Makes the given folder the working data folder; later first-use steps are
// skipped. False (and nothing changed) when the folder cannot be entered.
bool SetDataFolder(char const* folder);

// The data folder in use (absolute), or empty while none has been chosen.
std::string GetDataFolder();

// The folder "data" inside start or inside its nearest ancestor that has one;
// empty when there is none.
std::string FindDataFolderFrom(std::string const& start);

// The data folder beside the running executable (FindDataFolderFrom of the
// executable's folder); empty when there is none.
std::string FindDataFolderBesideApplication();
