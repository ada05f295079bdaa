// The system object of this build: the Win32-style platform layer behind the engine's system interface.
#pragma once

#include <memory>

#include "engine/system/system.h"

// Makes the performance-counter clock, the window-message mouse and keyboard,
// the platform's players and named critical sections, and answers the
// file-system questions through the layer's file shims.
class CMSWIN_DX_System : public CSystem
{
public:
    // Makes a player of the machine, or null when it has none to offer.
    using TSoundMaker = CSound* (*)();
    using TMusicMaker = CMusic* (*)();

    // Opens the critical-section registry and the system mutex
    // "KORVENHALD_SYSTEM_MUTEX" (which nothing acquires).
    CMSWIN_DX_System();
    // Closes the system mutex and the registry.
    ~CMSWIN_DX_System() override;

    CClock* CreateClock() override;
    // For the foreground window.
    CKeyBoard* CreateKeyBoard() override;
    // At (0, 0), constrained to (0, 0) until the frame sets the screen size.
    CMouse* CreateMouse(HWND hWnd, bool bFullScreen) override;
    // The installed maker's player; the silent player when there is no maker
    // or it makes none. May raise CSoundException when the sound device
    // cannot be set up.
    CSound* CreateSound() override;
    CMusic* CreateMusic() override;
    // The program installs the players of its machine here, so that the
    // engine needs to know nothing of the machine's audio. Null makers
    // restore the silent players.
    static void SetPlayerMakers(TSoundMaker pSoundMaker, TMusicMaker pMusicMaker);
    bool DeleteFileA(CString const& Path) override;
    // True when the file can be opened for reading.
    bool FileExists(CString const& Path) override;
    void SetReadWrite(CString const& Path) override;
    // Makes each folder named before a separator ('/' or '\'), outermost
    // first, inside the data folder for relative paths; failures (the folder
    // exists, a prefix longer than 1023 bytes) are skipped.
    void CreatePath(CString const& Path) override;
    // Threads are not available: writes a line to the error output, returns null.
    CThread* CreateThread() override;
    TMutex* CreateMutexA(CString Name) override;
    // Listings come sorted by their names with A-Z folded to lower case; a
    // name goes in front of the names that compare equal to it.
    CList<CString> GetSubFolderNames(CString const& Folder) const override;
    CList<CString> GetFileNames(CString const& Folder, CString Extension) const override;
    CList<CString> GetFileNamesExcept(CString const& Folder, CList<CString> const& Exceptions,
                                      CString Extension) const override;

    TMutex const& GetSystemMutex() const { return *m_pSystemMutex; }

private:
    std::unique_ptr<TMutex> m_pSystemMutex;
    static TSoundMaker _pSoundMaker;
    static TMusicMaker _pMusicMaker;
};
