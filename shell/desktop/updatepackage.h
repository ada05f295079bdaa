// The update package: "UpdatedFiles.zip" in the data folder, unpacked beside the data folder at start.
#pragma once

#include <cstdint>
#include <string>

// What an attempt to install the package came to.
enum class EUpdateResult
{
    NoPackage,   // nothing to install
    NotChecked,  // the check name is missing: the package waits
    Unreadable,  // not a zip archive: logged, the package stays, no dialog
    Problem,     // something failed: logged, the package stays, the dialog shows
    Installed,   // everything written; the package is gone
};

// Shows the player that the installation failed (a message box with an OK button).
using TUpdateProblemNotice = void (*)(char const* pTitle, char const* pText);

constexpr char const* UPDATE_PACKAGE_NAME = "UpdatedFiles.zip";
constexpr char const* UPDATE_PROBLEM_TITLE = "Problem updating game files!";
constexpr char const* UPDATE_PROBLEM_TEXT =
    "There has been a problem updating game files. Check console.log for detailed problem description. "
    "The attempt to install the files will be repeated at every game startup until the problem is gone.";

// Limits on what a package may hold.
constexpr uint64_t MAX_UPDATE_FILE_SIZE = 512ull * 1024 * 1024;
constexpr uint64_t MAX_UPDATE_TOTAL_SIZE = 4ull * 1024 * 1024 * 1024;
constexpr size_t MAX_UPDATE_NAME_LENGTH = 1023;

// Installs the package at PackagePath into InstallFolder: entry names are
// paths under that folder ('/' between names, a trailing '/' for a folder,
// "__MACOSX/" entries ignored). With a check name, that file or folder must
// exist in the install folder, or nothing happens.
//
// Each file is written under a temporary name beside its target and renamed
// over it only when it is whole and its checksum is right, so that a failed
// update never leaves a half-written file. Refused as problems: names that
// are absolute, hold a ".." or "." component or pass through a symbolic
// link; files larger than the limits; symbolic links whose target is
// absolute or leads out of the install folder. Executable files get 0755,
// others 0644, both less the umask; folders are made 0755. Symbolic links
// are made after all files. When nothing failed the package is deleted;
// otherwise it stays and the notice (when given) shows the problem.
EUpdateResult InstallUpdatePackage(std::string const& PackagePath, std::string const& InstallFolder,
                                   char const* pCheckName, TUpdateProblemNotice pNotice);

// At start: the package "UpdatedFiles.zip" in the data folder in use (or the
// one beside the application) is installed into the data folder's parent,
// so that its entries are named "data/...". The check name is usually "data".
EUpdateResult TryUpdateUnpackedFiles(char const* pCheckName, TUpdateProblemNotice pNotice);
