// The launch dialog's three user defaults, kept in the user's preferences, and the mods it offers.
#include "shell/desktop/userdefaults.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "shell/desktop/paths.h"
#include "shell/desktop/preferences.h"

// Stays an empty text until QORNCheckShowSettingsDialog fills it through GetUsedMod.
char gUsedMod[256] = {};
bool gAcceleratedVideoMode = false;

// These three names are the keys looked up inside USER_DEFAULTS_SECTION of the preferences.
char const QORNGameModUsedKey[] = "QORNGameModUsed";
char const QORNAcceleratedVideoModeKey[] = "QORNAcceleratedVideoMode";
char const QORNShowSettingsDialogAgainKey[] = "QORNShowSettingsDialogAgain";

namespace Mvask
{
namespace
{
constexpr char MOD_FOLDER[] = "mod";
constexpr char MOD_EXTENSION[] = "mod";

// A function-local static, so the override exists from its first use; an empty text means
// modFolderPath falls back to the data folder's "mod".
std::string& ModFolderOverride()
{
    static std::string _Folder;
    return _Folder;
}

// Checks the text after the last dot against "mod", ignoring ASCII case, and gives back the part
// before it. For example, "Big.MOD" sets Stem to "Big" and answers true, while "a.mods" fails
// because its extension has 4 letters, not 3. Stem is left untouched on false, and ".mod" yields
// an empty stem that the caller has to reject.
bool HasModExtension(std::string const& Name, std::string& Stem)
{
    size_t const nDot = Name.rfind('.');
    if (nDot == std::string::npos || Name.size() - nDot - 1 != std::strlen(MOD_EXTENSION))
    {
        return false;
    }
    for (size_t i = 0; i < std::strlen(MOD_EXTENSION); ++i)
    {
        char const c = Name[nDot + 1 + i];
        char const cLower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (cLower != MOD_EXTENSION[i])
        {
            return false;
        }
    }
    Stem = Name.substr(0, nDot);
    return true;
}

// Uses stat, which follows symbolic links, so a link to a regular file counts as a file, while
// folders and broken links do not.
bool UserDefaultsIsFile(std::string const& Path)
{
    struct stat Status{};
    return ::stat(Path.c_str(), &Status) == 0 && S_ISREG(Status.st_mode);
}

// Only ASCII A to Z are lowered; other bytes, Latin-1 letters among them, stay as they are.
std::string Lowered(std::string Text)
{
    for (char& c : Text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return Text;
}

// Letter case aside first, so that "big" and "Big" stand together.
bool ReadsBefore(std::string const& A, std::string const& B)
{
    // Names that differ only in case fall back to plain byte order, so "apple", "big", "Big" sort
    // as "apple", "Big", "big".
    std::string const LowerA = Lowered(A);
    std::string const LowerB = Lowered(B);
    return LowerA != LowerB ? LowerA < LowerB : A < B;
}
} // namespace

std::string modFolderPath()
{
    // Joins resourcesPath() and "mod" directly, adding no separator between them.
    return ModFolderOverride().empty() ? resourcesPath() + MOD_FOLDER : ModFolderOverride();
}

void SetModFolderPath(std::string const& Folder)
{
    ModFolderOverride() = Folder;
}

std::vector<std::string> ListMods(std::string const& Folder)
{
    std::vector<std::string> Mods;
    DIR* const pFolder = ::opendir(Folder.c_str());
    if (pFolder == nullptr)
    {
        return Mods;
    }
    while (dirent const* pEntry = ::readdir(pFolder))
    {
        std::string const Name = pEntry->d_name;
        std::string Stem;
        // readdir also yields "." and "..", which never pass the extension test. The length limit
        // keeps every listed name within gUsedMod together with its terminator.
        if (HasModExtension(Name, Stem) && !Stem.empty() && Stem.size() <= MAX_MOD_NAME &&
            UserDefaultsIsFile(Folder + "/" + Name))
        {
            Mods.push_back(Stem);
        }
    }
    ::closedir(pFolder);
    // Sorted because readdir gives its entries in no set order.
    std::sort(Mods.begin(), Mods.end(), ReadsBefore);
    return Mods;
}

bool GetUserDefaultBool(char const* pKey, bool bDefault)
{
    // Any stored text other than exactly "1" or "0", such as "true", falls back to bDefault.
    std::string const Value = Prefs::me().getUserValue(USER_DEFAULTS_SECTION, pKey, std::string());
    if (Value == "1")
    {
        return true;
    }
    if (Value == "0")
    {
        return false;
    }
    return bDefault;
}

void SetUserDefaultBool(char const* pKey, bool bValue)
{
    Prefs::me().setUserValue(USER_DEFAULTS_SECTION, pKey, bValue ? "1" : "0");
}

std::string GetUserDefaultString(char const* pKey)
{
    return Prefs::me().getUserValue(USER_DEFAULTS_SECTION, pKey, std::string());
}

void SetUserDefaultString(char const* pKey, std::string const& Value)
{
    Prefs::me().setUserValue(USER_DEFAULTS_SECTION, pKey, Value);
}

bool SaveUserDefaults()
{
    return Prefs::me().save();
}
} // namespace Mvask

void GetUsedMod(char* pBuffer)
{
    // The buffer is emptied first, so every early return leaves an empty text.
    pBuffer[0] = '\0';
    std::string const Stored = Mvask::GetUserDefaultString(QORNGameModUsedKey);
    if (Stored.empty() || Stored.size() > Mvask::MAX_MOD_NAME)
    {
        return;
    }
    // Only a mod the folder holds: the name becomes part of the paths the game reads.
    std::vector<std::string> const Mods = Mvask::ListMods(Mvask::modFolderPath());
    // The match is exact in letter case, so a stored "big" is refused when the folder holds only
    // "Big.mod".
    if (std::find(Mods.begin(), Mods.end(), Stored) != Mods.end())
    {
        // At most 255 bytes plus the terminator, which fits the 256-byte buffer.
        std::memcpy(pBuffer, Stored.c_str(), Stored.size() + 1);
    }
}

bool QORNAcceleratedVideoMode()
{
    return Mvask::GetUserDefaultBool(QORNAcceleratedVideoModeKey, true);
}

bool QORNCheckShowSettingsDialog()
{
    // Both globals are set on every call, whatever the answer about the dialog turns out to be.
    gAcceleratedVideoMode = QORNAcceleratedVideoMode();
    GetUsedMod(gUsedMod);
    return Mvask::GetUserDefaultBool(QORNShowSettingsDialogAgainKey, true);
}
