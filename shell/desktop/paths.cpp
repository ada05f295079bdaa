// The shell's folders: the program's folder, the data folder's resources, the user's data folder.
#include "shell/desktop/paths.h"

#include <filesystem>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "port/platform/files.h"

namespace Mvask
{
namespace
{
// Relative to the user's home folder, joined in userDataPath.
constexpr char USER_DATA_FOLDER[] = ".local/share/rz5";

// s_UserDataOverride is set by SetUserDataPath; s_UserDataPath caches the first folder that could
// be made and is cleared with each override.
std::string s_UserDataOverride;
std::string s_UserDataPath;
// The shared buffer behind winToMacPathG's result.
std::string s_TempPath;

std::string WithSlash(std::string Path)
{
    // Empty text becomes "/", the root folder.
    if (Path.empty() || Path.back() != '/')
    {
        Path += '/';
    }
    return Path;
}

// The home folder from the password database, not from the environment.
std::string HomeFolder()
{
    long nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (nSize <= 0)
    {
        // sysconf answers -1 when the limit is indeterminate; 16384 bytes are taken then.
        nSize = 16384;
    }
    std::vector<char> Buffer(static_cast<size_t>(nSize));
    passwd Entry{};
    passwd* pFound = nullptr;
    // An entry that is missing or whose folder is not absolute gives empty text, which
    // userDataPath treats as no home folder.
    if (::getpwuid_r(::getuid(), &Entry, Buffer.data(), Buffer.size(), &pFound) != 0 || pFound == nullptr ||
        pFound->pw_dir == nullptr || pFound->pw_dir[0] != '/')
    {
        return std::string();
    }
    return pFound->pw_dir;
}
} // namespace

std::string bundlePath()
{
    std::error_code Error;
    // /proc/self/exe is Linux's link to the running program; the folder is its parent.
    std::filesystem::path const Executable = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error)
    {
        return "./";
    }
    return WithSlash(Executable.parent_path().string());
}

std::string resourcesPath()
{
    std::string Folder = GetDataFolder();
    if (Folder.empty())
    {
        // Only tried when GetDataFolder gives empty text.
        Folder = FindDataFolderBesideApplication();
    }
    return Folder.empty() ? std::string("./") : WithSlash(Folder);
}

std::string userDataPath()
{
    if (!s_UserDataPath.empty())
    {
        return s_UserDataPath;
    }
    std::string Folder = s_UserDataOverride;
    if (Folder.empty())
    {
        std::string const Home = HomeFolder();
        if (Home.empty())
        {
            return ".";
        }
        Folder = WithSlash(Home) + USER_DATA_FOLDER;
    }
    if (!CreatePathIfNeeded(Folder))
    {
        return ".";
    }
    s_UserDataPath = WithSlash(Folder);
    return s_UserDataPath;
}

void SetUserDataPath(std::string const& Folder)
{
    s_UserDataOverride = Folder;
    s_UserDataPath.clear();
}

bool CreatePathIfNeeded(std::string const& Path)
{
    if (Path.empty())
    {
        return false;
    }
    std::error_code Error;
    if (std::filesystem::is_directory(Path, Error))
    {
        return true;
    }
    std::filesystem::path Built;
    // Walks the normalised path one component at a time: "/home/u/x/y" tries "/", "/home",
    // "/home/u", "/home/u/x", then "/home/u/x/y", making each one that is not a folder yet.
    for (std::filesystem::path const& Component : std::filesystem::path(Path).lexically_normal())
    {
        Built /= Component;
        // A trailing '/' leaves an empty last component, which adds nothing.
        if (Component.empty() || std::filesystem::is_directory(Built, Error))
        {
            continue;
        }
        // create_directory also answers false when another process made the folder first, so the
        // folder's existence decides.
        if (!std::filesystem::create_directory(Built, Error) && !std::filesystem::is_directory(Built, Error))
        {
            return false;
        }
    }
    return std::filesystem::is_directory(Path, Error);
}

long filelength(FILE* pFile)
{
    if (pFile == nullptr)
    {
        return -1;
    }
    // ftell at the end is the length; the old position is restored afterwards, and a failed seek
    // returns -1 before moving.
    long const nPosition = std::ftell(pFile);
    if (nPosition < 0 || std::fseek(pFile, 0, SEEK_END) != 0)
    {
        return -1;
    }
    long const nEnd = std::ftell(pFile);
    std::fseek(pFile, nPosition, SEEK_SET);
    return nEnd;
}

char* winToMacPath(char* pText)
{
    ConvertBackslashToSlash(pText);
    return pText;
}

char const* winToMacPathG(char const* pPath)
{
    // Null is taken as empty text; each call overwrites the previous result.
    s_TempPath = pPath != nullptr ? pPath : "";
    winToMacPath(s_TempPath.data());
    return s_TempPath.c_str();
}
} // namespace Mvask
