// The system object of this build: the Win32-style platform layer behind the engine's system interface.
#include "engine/system/mswinsystem.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "engine/app/windowsinput.h"
#include "engine/system/highprefwinclock.h"
#include "port/platform/files.h"
#include "engine/app/simplemusic.h"
#include "engine/app/simplesound.h"
#include "port/platform/window.h"

namespace
{
char const* const SYSTEM_MUTEX_NAME = "KORVENHALD_SYSTEM_MUTEX";
constexpr uint32_t NORMAL_FILE_ATTRIBUTE = 0x80;
constexpr mode_t NEW_FOLDER_PERMISSIONS = 0777;
// The folder prefixes go through a buffer of 1024 bytes.
constexpr size_t MAX_FOLDER_PREFIX = 1023;

enum class EEntryKind
{
    Folder,
    File,
};

// Only the ASCII letters A to Z are folded, so "Maps" and "MAPS" sort together while other bytes
// keep their order.
std::string LowerCased(CString const& Name)
{
    std::string Lower = Name.GetString();
    for (char& c : Lower)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return Lower;
}

// Inserts in front of the names that compare equal, so equal names come out
// newest first, as the listings always gave them.
void InsertByLowerCase(CList<CString>& Names, CString const& Name)
{
    std::string const Key = LowerCased(Name);
    // The key is lowercased once, but each existing name is lowercased again at every comparison.
    Names.InsertSorted(Name, [&Key](CString const& Existing, CString const&) { return !(LowerCased(Existing) < Key); });
}

// "game.sav" ends with ".sav"; an empty extension matches every name.
bool EndsWith(std::string const& Name, std::string const& Extension)
{
    return Name.size() >= Extension.size() &&
           Name.compare(Name.size() - Extension.size(), Extension.size(), Extension) == 0;
}

bool IsFolderEntry(DIR* pDirectory, dirent const& Entry)
{
    struct stat Status
    {
    };
    // When the status cannot be read, the type that readdir reported decides; an entry of unknown
    // type then counts as a file.
    if (fstatat(dirfd(pDirectory), Entry.d_name, &Status, 0) != 0)
    {
        return Entry.d_type == DT_DIR;
    }
    return S_ISDIR(Status.st_mode);
}

// The folder's entries of one kind, sorted; the filter decides on each name.
template<class Filter>
CList<CString> ListFolder(CString const& Folder, EEntryKind eKind, Filter Keep)
{
    CList<CString> Names;
    DIR* const pDirectory = opendir_fixed((Folder + "/").GetCharPtr());
    // A folder that cannot be opened gives an empty list, not an error.
    if (pDirectory == nullptr)
    {
        return Names;
    }
    while (dirent const* pEntry = readdir(pDirectory))
    {
        std::string const Name = pEntry->d_name;
        bool const bFolder = IsFolderEntry(pDirectory, *pEntry);
        // A name is kept only when its kind matches and the filter accepts it.
        if (bFolder != (eKind == EEntryKind::Folder) || !Keep(Name))
        {
            continue;
        }
        InsertByLowerCase(Names, CString(Name));
    }
    closedir(pDirectory);
    return Names;
}
} // namespace

CMSWIN_DX_System::CMSWIN_DX_System()
{
    // The registry is created before the system mutex, which is a CWinCriticalSection, and the
    // destructor undoes both in reverse order.
    CWinCriticalSection::CreateRegistry();
    m_pSystemMutex.reset(CreateMutexA(SYSTEM_MUTEX_NAME));
}

CMSWIN_DX_System::~CMSWIN_DX_System()
{
    m_pSystemMutex.reset();
    CWinCriticalSection::DestroyRegistry();
}

CClock* CMSWIN_DX_System::CreateClock()
{
    return new CHighPreformanceWinClock();
}

CKeyBoard* CMSWIN_DX_System::CreateKeyBoard()
{
    // The keyboard is bound to whichever window is in front at the time of the call.
    return new CWindowsKeyBoard(GetForegroundWindow());
}

CMouse* CMSWIN_DX_System::CreateMouse(HWND hWnd, bool bFullScreen)
{
    return new CWindowsMouse(hWnd, bFullScreen, 0, 0, 0, 0);
}

CMSWIN_DX_System::TSoundMaker CMSWIN_DX_System::_pSoundMaker = nullptr;
CMSWIN_DX_System::TMusicMaker CMSWIN_DX_System::_pMusicMaker = nullptr;

void CMSWIN_DX_System::SetPlayerMakers(TSoundMaker pSoundMaker, TMusicMaker pMusicMaker)
{
    _pSoundMaker = pSoundMaker;
    _pMusicMaker = pMusicMaker;
}

CSound* CMSWIN_DX_System::CreateSound()
{
    // A missing maker, or one that returns null, falls back to the simple player; the same holds
    // for music below.
    if (_pSoundMaker != nullptr)
    {
        if (CSound* const pSound = _pSoundMaker())
        {
            return pSound;
        }
    }
    return new CSimpleSound();
}

CMusic* CMSWIN_DX_System::CreateMusic()
{
    if (_pMusicMaker != nullptr)
    {
        if (CMusic* const pMusic = _pMusicMaker())
        {
            return pMusic;
        }
    }
    return new CSimpleMusic();
}

bool CMSWIN_DX_System::DeleteFileA(CString const& Path)
{
    // The global qualifier calls the platform function. Without it, the call would resolve to this
    // member of the same name and recurse.
    return ::DeleteFileA(Path.GetCharPtr());
}

bool CMSWIN_DX_System::FileExists(CString const& Path)
{
    // Here existing means readable: a file that cannot be opened for reading counts as missing.
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}

void CMSWIN_DX_System::SetReadWrite(CString const& Path)
{
    SetFileAttributesA(Path.GetCharPtr(), NORMAL_FILE_ATTRIBUTE);
}

void CMSWIN_DX_System::CreatePath(CString const& Path)
{
    // Relative paths name folders of the data folder, as every file shim reads them.
    MakeDataFolderCurrent();
    std::string const Whole = Path.GetString();
    size_t nMade = 0;
    // For "saves/slot1\\game.sav", the separators at 5 and 11 make "saves" and then "saves/slot1".
    // The part after the last separator is taken as a file name and is never made. A leading
    // separator or a doubled one gives an empty step and is skipped. Prefixes longer than 1023
    // characters are skipped, and mkdir failing on a folder that already exists is ignored.
    while (true)
    {
        // Either separator ends a folder, so mixed paths make every level.
        size_t const nSeparator = Whole.find_first_of("/\\", nMade);
        if (nSeparator == std::string::npos)
        {
            return;
        }
        if (nSeparator > nMade && nSeparator <= MAX_FOLDER_PREFIX)
        {
            std::string Prefix = Whole.substr(0, nSeparator);
            ConvertBackslashToSlash(Prefix.data());
            mkdir(Prefix.c_str(), NEW_FOLDER_PERMISSIONS);
        }
        nMade = nSeparator + 1;
    }
}

CThread* CMSWIN_DX_System::CreateThread()
{
    std::fputs("Thread creation unimplemented in RZ5 port!\n", stderr);
    return nullptr;
}

TMutex* CMSWIN_DX_System::CreateMutexA(CString Name)
{
    return new CWinCriticalSection(Name);
}

CList<CString> CMSWIN_DX_System::GetSubFolderNames(CString const& Folder) const
{
    // The entries "." and "..", which name the folder itself and its parent, are left out.
    return ListFolder(Folder, EEntryKind::Folder,
                      [](std::string const& Name) { return Name != "." && Name != ".."; });
}

CList<CString> CMSWIN_DX_System::GetFileNames(CString const& Folder, CString Extension) const
{
    std::string const Ending = Extension.GetString();
    return ListFolder(Folder, EEntryKind::File, [&Ending](std::string const& Name) { return EndsWith(Name, Ending); });
}

CList<CString> CMSWIN_DX_System::GetFileNamesExcept(CString const& Folder, CList<CString> const& Exceptions,
                                                    CString Extension) const
{
    std::string const Ending = Extension.GetString();
    // Names must end with the extension, matched exactly, and names listed in Exceptions are left
    // out.
    return ListFolder(Folder, EEntryKind::File,
                      [&](std::string const& Name)
                      { return EndsWith(Name, Ending) && !Exceptions.Find(CString(Name)).IsValid(); });
}
