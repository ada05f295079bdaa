// The shell's folders: the program's folder, the data folder's resources, the user's data folder.
#pragma once

#include <cstdio>
#include <string>

namespace Mvask
{
// The folder that holds the program, with a trailing '/'.
std::string bundlePath();

// The folder of the shell's resources (the data folder, "defaults.txt" and
// the credits), with a trailing '/'; "./" while there is none.
std::string resourcesPath();

// The user's data folder, "~/.local/share/rz5/" with the home folder from the
// password database, made when missing; with a trailing '/'. "." when no
// home folder is known or the folder cannot be made (the next call tries again).
std::string userDataPath();
// Puts the user's data folder elsewhere (tests, a portable set-up); empty
// goes back to the home folder's.
void SetUserDataPath(std::string const& Folder);

// Makes the folder and every missing folder above it; stops at the first
// one that cannot be made. True when the folder exists afterwards.
bool CreatePathIfNeeded(std::string const& Path);

// The length in bytes of an open stream; its position stays. -1 on failure.
long filelength(FILE* pFile);

// Replaces every '\' by '/' in place and returns the same text.
char* winToMacPath(char* pText);
// The path with '\' turned into '/', in a buffer shared by every call: the
// result holds until the next call.
char const* winToMacPathG(char const* pPath);
} // namespace Mvask
