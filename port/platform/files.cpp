// Win32-style file services over POSIX: the data folder, path shims and deletion.
#include "port/platform/files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Guards the two data-folder fields below; MakeDataFolderCurrent, SetDataFolder and GetDataFolder
// each hold it while they touch them.
std::mutex s_DataFolderGuard;
// Set before the search in MakeDataFolderCurrent, so a failed search is not run again and its
// message goes out once.
bool s_bDataFolderChosen = false;
// Stays empty when the search found nothing or chdir failed, which is what GetDataFolder then
// reports.
std::string s_DataFolder;

// Uses lstat, so a symbolic link counts as existing even when its target is missing.
bool Exists(std::string const& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Uses stat, so a link to a folder counts as a folder.
bool IsFolder(std::string const& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only A to Z are folded; bytes of 0x80 and above stay as they are, so accented letters must match
// exactly.
char LowerAscii(char const c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both the characters and the lengths must match: "Gfx" and "gfx2" differ because a ends while b
// has a byte left.
bool EqualIgnoringCase(char const* a, std::string const& b)
{
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
        {
            return false;
        }
    }
    return a[i] == '\0' && i == b.size();
}

// An empty folder gives the bare name, so lookups for a relative path start in the working folder;
// a folder that already ends in a slash, such as the root "/", gets no second one.
std::string Join(std::string const& folder, std::string const& name)
{
    if (folder.empty())
    {
        return name;
    }
    if (folder.back() == '/')
    {
        return folder + name;
    }
    return folder + "/" + name;
}

// The entry of the folder whose name equals the wanted one ignoring case; of
// several, the byte-wise smallest, so that the choice does not depend on the
// order in which the file system lists them. Empty when none matches.
std::string FindEntryIgnoringCase(std::string const& folder, std::string const& wanted)
{
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
    {
        return std::string();
    }
    std::string best;
    while (dirent const* entry = ::readdir(listing))
    {
        if (EqualIgnoringCase(entry->d_name, wanted) && (best.empty() || best > entry->d_name))
        {
            best = entry->d_name;
        }
    }
    ::closedir(listing);
    return best;
}

// Walks the path one component at a time, replacing each missing one with its case-insensitive
// match. Example: with "gfx/flags" on disk, "Gfx/Flags" gives "Gfx" (missing), which matches "gfx"
// in "."; then "gfx/Flags" (missing) matches "flags" in "gfx", giving "gfx/flags".
std::string ResolveIgnoringCase(std::string const& path)
{
    // An existing path is returned untouched, so the common case costs a single lstat.
    if (path.empty() || Exists(path))
    {
        return path;
    }
    // Empty components are skipped below, so the leading slash of an absolute path is carried over
    // here.
    std::string resolved = path.front() == '/' ? "/" : "";
    bool bSearching = true;
    size_t start = 0;
    // The loop runs while start is at most the size; that final pass handles the last component,
    // and start then moves past the end.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
        {
            end = path.size();
        }
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
        {
            continue;
        }
        // "." and ".." are kept as written because they are not names to be matched in a listing.
        if (bSearching && component != "." && component != ".." && !Exists(Join(resolved, component)))
        {
            std::string const match = FindEntryIgnoringCase(resolved, component);
            if (match.empty())
            {
                // Nothing below a missing folder can exist: keep the rest as written.
                bSearching = false;
            }
            else
            {
                component = match;
            }
        }
        resolved = Join(resolved, component);
    }
    // The trailing slash, lost with the empty last component, is put back so that a path naming a
    // folder keeps its form.
    if (path.back() == '/' && (resolved.empty() || resolved.back() != '/'))
    {
        resolved += '/';
    }
    return resolved;
}

// Each byte of 0x80 and above becomes two bytes. For example, 0xE9 becomes 0xC3 (0xC0 | 3)
// followed by 0xA9 (0x80 | 0x29).
std::string Latin1ToUtf8(std::string const& text)
{
    std::string converted;
    // At most two output bytes come from each input byte.
    converted.reserve(text.size() * 2);
    for (char const c : text)
    {
        unsigned char const byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
        {
            converted += c;
        }
        else
        {
            converted += static_cast<char>(0xC0 | (byte >> 6));
            converted += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return converted;
}

// If /proc/self/exe cannot be read, the working folder is used; if that fails too, the result is
// an empty string.
std::string ExecutableFolder()
{
    std::error_code error;
    std::filesystem::path const executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
    {
        return std::filesystem::current_path(error).string();
    }
    return executable.parent_path().string();
}

// Runs the path preparation; false when the path is refused.
bool ChooseFileSystemPath(char const* path, std::string& result)
{
    // A refused path leaves result as it was, and errno tells why.
    if (path == nullptr)
    {
        errno = EINVAL;
        return false;
    }
    if (std::strlen(path) > static_cast<size_t>(MAX_FIXED_PATH_LENGTH))
    {
        errno = ENAMETOOLONG;
        return false;
    }
    // This runs before any lookup, so relative paths resolve inside the data folder from the first
    // call onward.
    MakeDataFolderCurrent();
    std::string written(path);
    ConvertBackslashToSlash(written.data());
    std::string const converted = Latin1ToUtf8(written);
    result = ResolveIgnoringCase(converted);
    // The second lookup is only needed when the conversion changed some byte and the converted
    // path still names nothing.
    if (converted != written && !Exists(result))
    {
        // Names that came from a folder listing are already in the file
        // system's form; converting them again would miss the file.
        std::string const unconverted = ResolveIgnoringCase(written);
        if (Exists(unconverted))
        {
            result = unconverted;
        }
    }
    return true;
}
}

// The file is opened as named, with no data-folder or case handling, and on any failure bytes is
// left empty.
bool ReadFileBytes(char const* path, std::string& bytes, std::string& reason)
{
    bytes.clear();
    FILE* const file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr)
    {
        reason = path != nullptr ? std::strerror(errno) : "no path";
        return false;
    }
    struct stat status = {};
    // Checked because fopen can succeed on a folder, where reading would then fail.
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode))
    {
        std::fclose(file);
        reason = "it is a folder";
        return false;
    }
    // The file is read in chunks of 64 KiB until fread returns 0, so its size never needs to be
    // known in advance.
    char buffer[65536];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        bytes.append(buffer, read);
    }
    bool const failed = std::ferror(file) != 0;
    // errno is saved before fclose, which may change it.
    int const error = errno;
    std::fclose(file);
    if (failed)
    {
        bytes.clear();
        reason = std::strerror(error);
        return false;
    }
    return true;
}

bool WriteFileReplacing(char const* path, std::initializer_list<std::string_view> parts, std::string& reason)
{
    // Together with the process id, this counter gives each call its own temporary name, so that
    // threads writing the same path never collide.
    static std::atomic<uint32_t> s_nWrites{0};
    if (path == nullptr || *path == '\0')
    {
        reason = "no path";
        return false;
    }
    // For example "save.dat" becomes "save.dat.4242-0.part" on a process's first call; it stays in
    // the path's folder, so the rename below stays within one file system.
    std::string const temporary = std::string(path) + "." + std::to_string(::getpid()) + "-" +
                                  std::to_string(s_nWrites.fetch_add(1)) + ".part";
    FILE* const file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        reason = std::strerror(errno);
        return false;
    }
    bool written = true;
    int error = 0;
    for (std::string_view const part : parts)
    {
        // After the first failed part, the remaining parts are skipped and the errno of that first
        // failure is kept.
        if (written && !part.empty() && std::fwrite(part.data(), 1, part.size(), file) != part.size())
        {
            written = false;
            error = errno;
        }
    }
    // A failure of fclose counts only when every write succeeded, so it does not replace the
    // earlier error.
    if (std::fclose(file) != 0 && written)
    {
        written = false;
        error = errno;
    }
    // POSIX rename replaces the target in one step, so readers see either the old file or the
    // whole new one.
    if (written && std::rename(temporary.c_str(), path) != 0)
    {
        written = false;
        error = errno;
    }
    if (!written)
    {
        // The temporary file is removed on every failure, so the target is left unchanged.
        std::remove(temporary.c_str());
        reason = error != 0 ? std::strerror(error) : "the file cannot be written";
    }
    return written;
}

void ConvertBackslashToSlash(char* text)
{
    if (text == nullptr)
    {
        return;
    }
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
        {
            *text = '/';
        }
    }
}

std::string PrepareFixedPath(char const* path)
{
    std::string result;
    // result stays empty when the path is refused, which gives the empty string the header
    // promises.
    ChooseFileSystemPath(path, result);
    return result;
}

FILE* fopen_fixed(char const* path, char const* mode)
{
    std::string prepared;
    // A null mode is refused before any preparation, so such a call neither sets errno nor picks
    // the data folder.
    if (mode == nullptr || !ChooseFileSystemPath(path, prepared))
    {
        return nullptr;
    }
    return std::fopen(prepared.c_str(), mode);
}

DIR* opendir_fixed(char const* path)
{
    std::string prepared;
    if (!ChooseFileSystemPath(path, prepared))
    {
        return nullptr;
    }
    return ::opendir(prepared.c_str());
}

bool DeleteFileA(char const* path)
{
    std::string prepared;
    if (!ChooseFileSystemPath(path, prepared))
    {
        return false;
    }
    // unlink does not remove folders, so a folder path gives false.
    return ::unlink(prepared.c_str()) == 0;
}

int32_t SetFileAttributesA(char const* /*path*/, uint32_t /*attributes*/)
{
    return 0;
}

std::string FindDataFolderFrom(std::string const& start)
{
    std::error_code error;
    // The path is made absolute and then normalised, so that parent_path climbs real ancestors
    // instead of stepping through "..".
    std::filesystem::path folder = std::filesystem::absolute(start, error);
    if (error)
    {
        return std::string();
    }
    folder = folder.lexically_normal();
    while (true)
    {
        std::filesystem::path const candidate = folder / "data";
        if (IsFolder(candidate.string()))
        {
            return candidate.string();
        }
        std::filesystem::path const parent = folder.parent_path();
        // The root is its own parent, which ends the climb.
        if (parent == folder || parent.empty())
        {
            return std::string();
        }
        folder = parent;
    }
}

std::string FindDataFolderBesideApplication()
{
    return FindDataFolderFrom(ExecutableFolder());
}

void MakeDataFolderCurrent()
{
    std::lock_guard<std::mutex> const lock(s_DataFolderGuard);
    if (s_bDataFolderChosen)
    {
        return;
    }
    s_bDataFolderChosen = true;
    std::string const folder = FindDataFolderBesideApplication();
    // On failure s_DataFolder stays empty, but the flag is already set.
    if (folder.empty() || ::chdir(folder.c_str()) != 0)
    {
        std::fprintf(stderr, "No data folder found beside the application; files are looked up in the working folder.\n");
        return;
    }
    s_DataFolder = folder;
}

bool SetDataFolder(char const* folder)
{
    if (folder == nullptr)
    {
        return false;
    }
    std::lock_guard<std::mutex> const lock(s_DataFolderGuard);
    std::error_code error;
    // A relative folder is resolved against the working folder at the time of the call.
    std::filesystem::path const absolute = std::filesystem::absolute(folder, error);
    if (error || ::chdir(absolute.c_str()) != 0)
    {
        return false;
    }
    // Marking the folder as chosen stops MakeDataFolderCurrent from moving away from it later.
    s_bDataFolderChosen = true;
    s_DataFolder = absolute.lexically_normal().string();
    return true;
}

std::string GetDataFolder()
{
    std::lock_guard<std::mutex> const lock(s_DataFolderGuard);
    return s_DataFolder;
}
