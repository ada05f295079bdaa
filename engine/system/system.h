// The system object (the engine's one meeting point with the platform), its clock interface and named critical sections.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "port/platform/criticalsection.h"
#include "port/platform/win32types.h"

class CKeyBoard;
class CMouse;
class CMusic;
class CSound;
// No thread object exists in this build: CreateThread only ever answers null.
class CThread;

// A clock in seconds that can be started, paused and stopped.
class CClock
{
public:
    virtual ~CClock();
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual double GetTime() const = 0;
    virtual bool IsRunning() const = 0;
};

// Never runs: 0 seconds.
class CNullClock : public CClock
{
public:
    void Start() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    double GetTime() const override;
    bool IsRunning() const override;
};

// A named mutex.
class TMutex
{
public:
    virtual ~TMutex();
    virtual void Close() = 0;
    // Waits as long as needed.
    virtual void Acquire() = 0;
    // Does not wait; true when entered. The number is not used.
    virtual bool Acquire(int nWait) = 0;
    virtual void Release() = 0;
    virtual CString GetName() const = 0;
};

// A platform critical section shared by name: every open section of one name
// enters the same region, which lives until the last of them is closed.
class CWinCriticalSection : public TMutex
{
public:
    explicit CWinCriticalSection(CString Name);
    ~CWinCriticalSection() override;
    CWinCriticalSection(CWinCriticalSection const&) = delete;
    CWinCriticalSection& operator=(CWinCriticalSection const&) = delete;

    void Close() override;
    void Acquire() override;
    bool Acquire(int nWait) override;
    void Release() override;
    CString GetName() const override;

    // The registry of open names: made by the platform system when it is
    // built, dropped when it is destroyed. Sections open at that moment keep
    // their region.
    static void CreateRegistry();
    static void DestroyRegistry();
    static bool HasRegistry();
    // How many sections of the name are open; 0 when none (or no registry).
    static int32_t GetOpenCount(CString const& Name);

private:
    CString m_Name;
    // This section's handle on the shared region, so that it stays usable
    // whatever happens to the registry.
    CRITICAL_SECTION m_Section;

    static std::map<CString, CRITICAL_SECTION>* _pCriticalSections;
    static std::map<CString, int32_t>* _pCriticalSectionRefcount;
};

// The platform singleton: the system clock, the input devices and players,
// named mutexes, file-system questions and the synchronised random state.
// Until a platform system is installed a CNullSystem answers everything with
// nothing.
class CSystem
{
public:
    CSystem() = default;
    CSystem(CSystem const&) = delete;
    CSystem& operator=(CSystem const&) = delete;
    // The installed system takes the system clock with it.
    virtual ~CSystem();

    // Seconds on the system clock; 0 while no system with a clock is installed.
    virtual double GetTime() const;
    // A new clock, owned by the caller.
    virtual CClock* CreateClock() = 0;
    // The input devices and players, each new and owned by the caller.
    virtual CKeyBoard* CreateKeyBoard() = 0;
    // The mouse of the window; the flag tells full screen.
    virtual CMouse* CreateMouse(HWND hWnd, bool bFullScreen) = 0;
    virtual CSound* CreateSound() = 0;
    virtual CMusic* CreateMusic() = 0;
    // True when the file was removed.
    virtual bool DeleteFileA(CString const& Path) = 0;
    virtual bool FileExists(CString const& Path) = 0;
    virtual void SetReadWrite(CString const& Path) = 0;
    // Makes the folders of a path; the last part (a file name) is not made.
    virtual void CreatePath(CString const& Path) = 0;
    // A thread object, or null when threads are not available.
    virtual CThread* CreateThread() = 0;
    // A new mutex of that name owned by the caller, or null.
    virtual TMutex* CreateMutexA(CString Name) = 0;
    virtual CList<CString> GetSubFolderNames(CString const& Folder) const = 0;
    // The folder's file names ending in the extension (byte for byte); an empty extension takes all.
    virtual CList<CString> GetFileNames(CString const& Folder, CString Extension) const = 0;
    virtual CList<CString> GetFileNamesExcept(CString const& Folder, CList<CString> const& Exceptions,
                                              CString Extension) const = 0;

    // The singleton; a CNullSystem (without a clock) is installed when none is set.
    static CSystem* AccessInstance();
    // Installs the system, owned from now on, and starts its clock; the
    // previous system and its clock are deleted. Null leaves none.
    static void SetInstance(CSystem* pSystem);
    // Deletes the singleton and its clock; the next access installs a null system.
    static void UninitialiseInstance();
    // The same as UninitialiseInstance.
    static void Destroy();

    // The synchronised random seed and the number of synchronised draws.
    static int32_t _nSeed;
    static int32_t _nRandomCount;

private:
    static CSystem* _pInstance;
    static CClock* _pClock;
};

// Answers everything with nothing: no files, no mutexes, a clock that never runs.
class CNullSystem : public CSystem
{
public:
    CClock* CreateClock() override;
    // Null devices and players.
    CKeyBoard* CreateKeyBoard() override;
    CMouse* CreateMouse(HWND hWnd, bool bFullScreen) override;
    CSound* CreateSound() override;
    CMusic* CreateMusic() override;
    bool DeleteFileA(CString const& Path) override;
    bool FileExists(CString const& Path) override;
    void SetReadWrite(CString const& Path) override;
    void CreatePath(CString const& Path) override;
    CThread* CreateThread() override;
    TMutex* CreateMutexA(CString Name) override;
    CList<CString> GetSubFolderNames(CString const& Folder) const override;
    CList<CString> GetFileNames(CString const& Folder, CString Extension) const override;
    CList<CString> GetFileNamesExcept(CString const& Folder, CList<CString> const& Exceptions,
                                      CString Extension) const override;
};
