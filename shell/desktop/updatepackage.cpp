// The update package: "UpdatedFiles.zip" in the data folder, unpacked beside the data folder at start.
#include "shell/desktop/updatepackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/system/log.h"
#include "port/platform/files.h"

namespace
{
// Size of the copy buffer. It is also the longest link target RecordLink can take, because it
// reads the target in one call.
constexpr size_t COPY_BUFFER_SIZE = 16384;
// An entry whose name contains this anywhere is skipped, and no problem is recorded.
constexpr char const* IGNORED_FOLDER = "__MACOSX/";
constexpr char const* LOG_PREFIX = "UpdatedFile.zip file exists in bundle resources, but ";
constexpr char const* LOG_SUFFIX = "! Can't install updates.";
constexpr mode_t FOLDER_MODE = 0755;
constexpr mode_t EXECUTABLE_MODE = 0755;
constexpr mode_t FILE_MODE = 0644;
// The owner's execute bit of a Unix mode. An entry that has it set is installed with
// EXECUTABLE_MODE.
constexpr uint32_t OWNER_EXECUTE = 0100;

void LogProblem(std::string const& What)
{
    // Each message reads prefix, then what went wrong, then suffix. The two-argument form inserts
    // the file, as in "the checksum is wrong for file 'x'".
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << LOG_PREFIX << What << LOG_SUFFIX << std::endl;
}

void LogProblem(std::string const& What, std::string const& Path)
{
    LogProblem(What + " for file '" + Path + "'");
}

// The components of a relative name; false when it is absolute or holds an
// empty, "." or ".." component (a trailing '/' of a folder entry is allowed).
bool SplitSafeName(std::string const& Name, std::vector<std::string>& Parts)
{
    // "a/b/c" gives a, b and c. "a/b/" gives a and b, because the trailing slash ends the loop.
    // "/a", "a//b", "a/./b" and "../a" all fail.
    Parts.clear();
    if (Name.empty() || Name.front() == '/' || Name.size() > MAX_UPDATE_NAME_LENGTH)
    {
        return false;
    }
    size_t nStart = 0;
    while (nStart < Name.size())
    {
        size_t nEnd = Name.find('/', nStart);
        if (nEnd == std::string::npos)
        {
            nEnd = Name.size();
        }
        std::string const Part = Name.substr(nStart, nEnd - nStart);
        if (Part.empty() || Part == "." || Part == ".." || Part.find('\0') != std::string::npos)
        {
            return false;
        }
        Parts.push_back(Part);
        nStart = nEnd + 1;
    }
    return !Parts.empty();
}

bool IsLink(std::string const& Path)
{
    struct stat Status{};
    // lstat does not follow the link, so the link itself is tested.
    return lstat(Path.c_str(), &Status) == 0 && S_ISLNK(Status.st_mode);
}

// Makes the folders of the parts below the install folder, outermost first;
// false when one of them is (or becomes) a symbolic link or is no folder.
bool MakeFolders(std::string const& InstallFolder, std::vector<std::string> const& Folders, std::string& Folder)
{
    Folder = InstallFolder;
    for (std::string const& Part : Folders)
    {
        Folder += "/" + Part;
        // mkdir's answer is ignored because the folder may already exist. The lstat after it
        // decides, and lstat sees a link as a link, not as the folder it points at.
        mkdir(Folder.c_str(), FOLDER_MODE);
        struct stat Status{};
        if (lstat(Folder.c_str(), &Status) != 0 || !S_ISDIR(Status.st_mode))
        {
            // Folder is left naming the part that failed, for the caller's log line.
            return false;
        }
    }
    return true;
}

// A link target must be relative and stay inside the install folder when
// taken from the link's folder (the parts of the link's folder below it).
bool IsSafeLinkTarget(std::string const& Target, std::vector<std::string> const& LinkFolder)
{
    if (Target.empty() || Target.front() == '/' || Target.size() > MAX_UPDATE_NAME_LENGTH ||
        Target.find('\0') != std::string::npos)
    {
        return false;
    }
    // Counts the depth below the install folder. It starts at the depth of the link's folder; ".."
    // goes up one and a name goes down one. A link in a/b with "../../x" goes 2, 1, 0, 1 and
    // passes, while "../../../x" would go below 0 and fails.
    size_t nDepth = LinkFolder.size();
    size_t nStart = 0;
    // The <= lets the part after the last '/' be seen; an empty part there changes nothing.
    while (nStart <= Target.size())
    {
        size_t nEnd = Target.find('/', nStart);
        if (nEnd == std::string::npos)
        {
            nEnd = Target.size();
        }
        std::string const Part = Target.substr(nStart, nEnd - nStart);
        if (Part == "..")
        {
            if (nDepth == 0)
            {
                return false;
            }
            --nDepth;
        }
        else if (!Part.empty() && Part != ".")
        {
            ++nDepth;
        }
        nStart = nEnd + 1;
    }
    return true;
}

mode_t CurrentUmask()
{
    // The mask can only be read by setting it, so it is set to 0 and put straight back.
    mode_t const nMask = umask(0);
    umask(nMask);
    return nMask;
}

struct SLink
{
    std::string m_Path;
    std::string m_Target;
};

class CPackageInstaller
{
public:
    // The umask is read once here and applied to the mode of every file installed.
    CPackageInstaller(unzFile pArchive, std::string InstallFolder)
        : m_pArchive(pArchive), m_InstallFolder(std::move(InstallFolder)), m_nUmask(CurrentUmask())
    {
    }

    // Walks the entries in archive order; false when the walk had to stop.
    void Walk(uint64_t nEntries);
    void MakeLinks();
    bool HasProblem() const { return m_bProblem; }

private:
    // False when the walk must stop.
    bool InstallEntry();
    bool InstallFile(std::string const& Target, unz_file_info64 const& Info);
    bool RecordLink(std::string const& Target, std::vector<std::string> const& Folder);

    unzFile m_pArchive;
    std::string m_InstallFolder;
    mode_t m_nUmask;
    bool m_bProblem = false;
    uint64_t m_nTotalWritten = 0;
    std::vector<SLink> m_Links;
    std::vector<char> m_Buffer = std::vector<char>(COPY_BUFFER_SIZE);
};

// A false InstallEntry stops the walk. A problem with a single entry sets m_bProblem but lets the
// walk go on. The archive moves to the next entry only while entries remain.
void CPackageInstaller::Walk(uint64_t nEntries)
{
    for (uint64_t i = 0; i < nEntries; ++i)
    {
        if (!InstallEntry())
        {
            m_bProblem = true;
            return;
        }
        if (i + 1 < nEntries && unzGoToNextFile(m_pArchive) != UNZ_OK)
        {
            LogProblem("unzGoToNextFile() returns error");
            m_bProblem = true;
            return;
        }
    }
}

bool CPackageInstaller::InstallEntry()
{
    unz_file_info64 Info{};
    // One byte more than the longest name keeps the buffer zero-terminated. A name longer than the
    // limit is refused, not cut.
    char Name[MAX_UPDATE_NAME_LENGTH + 1] = {};
    if (unzGetCurrentFileInfo64(m_pArchive, &Info, Name, sizeof(Name), nullptr, 0, nullptr, 0) != UNZ_OK ||
        Info.size_filename > MAX_UPDATE_NAME_LENGTH)
    {
        LogProblem("unzGetCurrentFileInfo() returns error");
        return false;
    }
    std::string const EntryName(Name, Info.size_filename);
    if (EntryName.find(IGNORED_FOLDER) != std::string::npos)
    {
        return true;
    }
    std::vector<std::string> Parts;
    if (!SplitSafeName(EntryName, Parts))
    {
        LogProblem("the entry name '" + EntryName + "' is not a safe relative path");
        m_bProblem = true;
        return true;
    }
    // A folder entry makes all of its parts as folders; a file entry makes all but its last part.
    bool const bFolderEntry = EntryName.back() == '/';
    std::vector<std::string> const Folders(Parts.begin(), bFolderEntry ? Parts.end() : Parts.end() - 1);
    std::string Folder;
    if (!MakeFolders(m_InstallFolder, Folders, Folder))
    {
        LogProblem("the folder '" + Folder + "' is no plain folder (a symbolic link?)");
        m_bProblem = true;
        return true;
    }
    if (bFolderEntry)
    {
        return true;
    }
    std::string const Target = Folder + "/" + Parts.back();
    // The upper 16 bits of the external attributes hold the Unix mode of archives made on
    // Unix-like systems. The file-type bits pick out symbolic links.
    uint32_t const nMode = static_cast<uint32_t>(Info.external_fa >> 16);
    if ((nMode & S_IFMT) == S_IFLNK)
    {
        return RecordLink(Target, Folders);
    }
    return InstallFile(Target, Info);
}

bool CPackageInstaller::InstallFile(std::string const& Target, unz_file_info64 const& Info)
{
    // Sizes come from the entry's header and are checked before any byte is written.
    // m_nTotalWritten includes bytes from earlier entries, even ones that failed.
    if (Info.uncompressed_size > MAX_UPDATE_FILE_SIZE ||
        m_nTotalWritten + Info.uncompressed_size > MAX_UPDATE_TOTAL_SIZE)
    {
        LogProblem("the size of the entry is too large", Target);
        m_bProblem = true;
        return true;
    }
    if (unzOpenCurrentFile(m_pArchive) != UNZ_OK)
    {
        LogProblem("unzOpenCurrentFile() returns error");
        return false;
    }
    // Written beside the target and renamed over it when whole: the rename
    // replaces whatever stood there (a read-only file, a link) without
    // following it.
    std::string Temporary = Target + ".update-XXXXXX";
    // mkstemp replaces the six X's and creates a new file, so nothing that already stands there is
    // opened or followed.
    int const nFile = mkstemp(Temporary.data());
    if (nFile < 0)
    {
        LogProblem("fopen() returns error", Target);
        unzCloseCurrentFile(m_pArchive);
        return false;
    }
    bool bWhole = true;
    uint64_t nWritten = 0;
    while (true)
    {
        int const nRead = unzReadCurrentFile(m_pArchive, m_Buffer.data(), static_cast<unsigned>(m_Buffer.size()));
        if (nRead == 0)
        {
            break;
        }
        if (nRead < 0)
        {
            LogProblem("unzReadCurrentFile() returns error", Target);
            bWhole = false;
            break;
        }
        nWritten += static_cast<uint64_t>(nRead);
        // An entry that yields more than its declared size stops at the first chunk that goes past
        // it.
        if (nWritten > Info.uncompressed_size)
        {
            LogProblem("the entry holds more than its size", Target);
            bWhole = false;
            break;
        }
        if (write(nFile, m_Buffer.data(), static_cast<size_t>(nRead)) != nRead)
        {
            LogProblem("fwrite() returns error", Target);
            bWhole = false;
            break;
        }
    }
    m_nTotalWritten += nWritten;
    // With a umask of 022, an entry with the owner's execute bit gets 0755 and one without it gets
    // 0644. With a umask of 077 they get 0700 and 0600.
    mode_t const nMode =
        ((static_cast<uint32_t>(Info.external_fa >> 16) & OWNER_EXECUTE) != 0 ? EXECUTABLE_MODE : FILE_MODE) &
        ~m_nUmask;
    bWhole = fchmod(nFile, nMode) == 0 && bWhole;
    bWhole = close(nFile) == 0 && bWhole;
    // The entry is closed after it has been read through, which is when the checksum is tested. A
    // short entry shows up as nWritten differing from the declared size.
    int const nClosed = unzCloseCurrentFile(m_pArchive);
    if (bWhole && nClosed == UNZ_CRCERROR)
    {
        LogProblem("the checksum is wrong", Target);
        bWhole = false;
    }
    else if (bWhole && (nClosed != UNZ_OK || nWritten != Info.uncompressed_size))
    {
        LogProblem("unzReadCurrentFile() returns error", Target);
        bWhole = false;
    }
    if (bWhole && std::rename(Temporary.c_str(), Target.c_str()) != 0)
    {
        LogProblem("fwrite() returns error", Target);
        bWhole = false;
    }
    if (!bWhole)
    {
        unlink(Temporary.c_str());
        m_bProblem = true;
    }
    // Past the open, a failure concerns only this file: its temporary is removed, the problem is
    // recorded and the walk continues.
    return true;
}

bool CPackageInstaller::RecordLink(std::string const& Target, std::vector<std::string> const& Folder)
{
    if (unzOpenCurrentFile(m_pArchive) != UNZ_OK)
    {
        LogProblem("unzOpenCurrentFile() returns error", Target);
        return false;
    }
    // The target comes from one read of at most the buffer's size. The close's answer is checked
    // only when that read came back shorter than the buffer.
    int const nRead = unzReadCurrentFile(m_pArchive, m_Buffer.data(), static_cast<unsigned>(m_Buffer.size()));
    int const nClosed = unzCloseCurrentFile(m_pArchive);
    if (nRead < 0 || (nRead < static_cast<int>(m_Buffer.size()) && nClosed != UNZ_OK))
    {
        LogProblem("unzReadCurrentFile() returns error", Target);
        return false;
    }
    std::string const LinkTarget(m_Buffer.data(), static_cast<size_t>(nRead));
    if (LinkTarget.empty())
    {
        // An empty target makes no link and records no problem.
        return true;
    }
    if (!IsSafeLinkTarget(LinkTarget, Folder))
    {
        LogProblem("the symlink '" + Target + "' points to '" + LinkTarget + "', outside the game's folder");
        m_bProblem = true;
        return true;
    }
    // Links are only recorded here. MakeLinks makes them after every file is written, so no file
    // of the package is written through a link the package made.
    m_Links.push_back({Target, LinkTarget});
    return true;
}

void CPackageInstaller::MakeLinks()
{
    for (SLink const& Link : m_Links)
    {
        // A link made before may have turned a folder of this one into a link.
        std::filesystem::path const Parent = std::filesystem::path(Link.m_Path).parent_path();
        bool bThroughLink = false;
        // Tests each folder from the link's parent up to the install folder, not including it. The
        // loop stops once the path is no longer than the install folder's.
        for (std::filesystem::path Folder = Parent; Folder.string().size() > m_InstallFolder.size();
             Folder = Folder.parent_path())
        {
            bThroughLink = bThroughLink || IsLink(Folder.string());
        }
        std::error_code Error;
        if (!bThroughLink)
        {
            // Whatever stands at the path is removed first, because symlink fails when the path
            // exists. A missing path only sets Error, which is ignored.
            std::filesystem::remove(Link.m_Path, Error);
        }
        if (bThroughLink || symlink(Link.m_Target.c_str(), Link.m_Path.c_str()) != 0)
        {
            Log(__FILE__, __LINE__, KernelRelease.GetKey())
                << LOG_PREFIX << "creating symlink from '" << Link.m_Path << "' to '" << Link.m_Target << "' fails"
                << LOG_SUFFIX << std::endl;
            m_bProblem = true;
        }
    }
}

bool Exists(std::string const& Path)
{
    struct stat Status{};
    // Uses lstat, so a dangling link still counts as present.
    return lstat(Path.c_str(), &Status) == 0;
}
} // namespace

EUpdateResult InstallUpdatePackage(std::string const& PackagePath, std::string const& InstallFolder,
                                   char const* pCheckName, TUpdateProblemNotice pNotice)
{
    if (!Exists(PackagePath))
    {
        return EUpdateResult::NoPackage;
    }
    // When a check name is given, the install folder must already hold it; otherwise nothing is
    // touched and the package stays.
    if (pCheckName != nullptr && pCheckName[0] != '\0' && !Exists(InstallFolder + "/" + pCheckName))
    {
        return EUpdateResult::NotChecked;
    }
    unzFile const pArchive = unzOpen64(PackagePath.c_str());
    if (pArchive == nullptr)
    {
        LogProblem("is not a correct zip file");
        return EUpdateResult::Unreadable;
    }
    unz_global_info64 Global{};
    if (unzGetGlobalInfo64(pArchive, &Global) != UNZ_OK)
    {
        LogProblem("unzGetGlobalInfo() returns error");
        unzClose(pArchive);
        return EUpdateResult::Unreadable;
    }
    CPackageInstaller Installer(pArchive, InstallFolder);
    // Links are made even after a problem in the walk.
    Installer.Walk(Global.number_entry);
    Installer.MakeLinks();
    unzClose(pArchive);
    // On a problem the package is kept, and the user is told through pNotice when it is given.
    // Only a fully installed package is deleted.
    if (Installer.HasProblem())
    {
        if (pNotice != nullptr)
        {
            pNotice(UPDATE_PROBLEM_TITLE, UPDATE_PROBLEM_TEXT);
        }
        return EUpdateResult::Problem;
    }
    std::remove(PackagePath.c_str());
    return EUpdateResult::Installed;
}

EUpdateResult TryUpdateUnpackedFiles(char const* pCheckName, TUpdateProblemNotice pNotice)
{
    std::string DataFolder = GetDataFolder();
    if (DataFolder.empty())
    {
        DataFolder = FindDataFolderBesideApplication();
    }
    if (DataFolder.empty())
    {
        return EUpdateResult::NoPackage;
    }
    // A data folder given as "/games/x/data/" keeps its trailing slash when normalised, so it has
    // no filename and becomes "/games/x/data". The package is looked for there and unpacked into
    // "/games/x".
    std::filesystem::path const Data = std::filesystem::path(DataFolder).lexically_normal();
    std::filesystem::path const Folder = Data.has_filename() ? Data : Data.parent_path();
    return InstallUpdatePackage((Folder / UPDATE_PACKAGE_NAME).string(), Folder.parent_path().string(), pCheckName,
                                pNotice);
}
