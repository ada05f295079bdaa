// The system object (the engine's one meeting point with the platform), its clock interface and named critical sections.
#include "engine/system/system.h"

#include "engine/app/input.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/system/log.h"

// _pInstance and _pClock are set together by SetInstance and cleared together by
// UninitialiseInstance or by ~CSystem of the installed system, so a non-null _pClock always came
// from the current system's CreateClock.
CSystem* CSystem::_pInstance = nullptr;
CClock* CSystem::_pClock = nullptr;
int32_t CSystem::_nSeed = 0;
int32_t CSystem::_nRandomCount = 0;

// Both maps stay null until CreateRegistry allocates them and are freed together, which is why
// HasRegistry tests both pointers.
std::map<CString, CRITICAL_SECTION>* CWinCriticalSection::_pCriticalSections = nullptr;
std::map<CString, int32_t>* CWinCriticalSection::_pCriticalSectionRefcount = nullptr;

CClock::~CClock() = default;

// Starting does nothing, so the Start that SetInstance issues on a null clock leaves GetTime at 0.
void CNullClock::Start()
{
}

void CNullClock::Stop()
{
}

void CNullClock::Pause()
{
}

void CNullClock::Resume()
{
}

double CNullClock::GetTime() const
{
    return 0.0;
}

bool CNullClock::IsRunning() const
{
    return false;
}

TMutex::~TMutex() = default;

CWinCriticalSection::CWinCriticalSection(CString Name)
    : m_Name(Name)
{
    // CreateRegistry returns at once when the maps exist, so the platform system's own later call
    // keeps the names opened here.
    if (!HasRegistry())
    {
        Log("system.cpp", __LINE__, KernelDebug.GetKey())
            << "Warning: Critical section created before system initialized. Memory may leak. ";
        CreateRegistry();
    }
    // The first section of a name initialises a new region and records it with a count of 1; each
    // later one copies the recorded region and raises the count, e.g. opening "A" twice leaves
    // GetOpenCount("A") at 2.
    auto const Found = _pCriticalSections->find(m_Name);
    if (Found == _pCriticalSections->end())
    {
        InitializeCriticalSection(&m_Section);
        (*_pCriticalSections)[m_Name] = m_Section;
        (*_pCriticalSectionRefcount)[m_Name] = 1;
    }
    else
    {
        m_Section = Found->second;
        ++(*_pCriticalSectionRefcount)[m_Name];
    }
}

CWinCriticalSection::~CWinCriticalSection()
{
    // The count only falls to 0 with the last open section of the name, and only then are both map
    // entries erased; with "A" opened twice, the first destruction leaves the count at 1. After
    // DestroyRegistry this bookkeeping is skipped.
    if (HasRegistry())
    {
        auto const Count = _pCriticalSectionRefcount->find(m_Name);
        if (Count != _pCriticalSectionRefcount->end() && --Count->second <= 0)
        {
            auto const Section = _pCriticalSections->find(m_Name);
            if (Section != _pCriticalSections->end())
            {
                DeleteCriticalSection(&Section->second);
                _pCriticalSections->erase(Section);
            }
            _pCriticalSectionRefcount->erase(Count);
        }
    }
    DeleteCriticalSection(&m_Section);
}

void CWinCriticalSection::Close()
{
}

void CWinCriticalSection::Acquire()
{
    EnterCriticalSection(&m_Section);
}

// The wait is ignored: TryEnterCriticalSection answers at once, true only when the region was
// entered.
bool CWinCriticalSection::Acquire(int /*nWait*/)
{
    return TryEnterCriticalSection(&m_Section);
}

void CWinCriticalSection::Release()
{
    LeaveCriticalSection(&m_Section);
}

CString CWinCriticalSection::GetName() const
{
    return m_Name;
}

void CWinCriticalSection::CreateRegistry()
{
    if (!HasRegistry())
    {
        _pCriticalSections = new std::map<CString, CRITICAL_SECTION>();
        _pCriticalSectionRefcount = new std::map<CString, int32_t>();
    }
}

// Open sections keep their m_Section; their destructors then find no registry and leave the maps
// alone.
void CWinCriticalSection::DestroyRegistry()
{
    delete _pCriticalSections;
    delete _pCriticalSectionRefcount;
    _pCriticalSections = nullptr;
    _pCriticalSectionRefcount = nullptr;
}

bool CWinCriticalSection::HasRegistry()
{
    return _pCriticalSections != nullptr && _pCriticalSectionRefcount != nullptr;
}

int32_t CWinCriticalSection::GetOpenCount(CString const& Name)
{
    if (!HasRegistry())
    {
        return 0;
    }
    auto const Found = _pCriticalSectionRefcount->find(Name);
    return Found != _pCriticalSectionRefcount->end() ? Found->second : 0;
}

// UninitialiseInstance clears _pInstance before deleting the old system, so this branch runs only
// when the installed system is deleted directly, and the clock is never deleted twice.
CSystem::~CSystem()
{
    // Deleting the installed system directly must not leave the singleton dangling.
    if (_pInstance == this)
    {
        _pInstance = nullptr;
        delete _pClock;
        _pClock = nullptr;
    }
}

double CSystem::GetTime() const
{
    return _pClock != nullptr ? _pClock->GetTime() : 0.0;
}

// The null system installed here gets no clock, because SetInstance is bypassed, so GetTime stays
// 0.
CSystem* CSystem::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = new CNullSystem();
    }
    return _pInstance;
}

void CSystem::SetInstance(CSystem* pSystem)
{
    // Without this return, installing the current system again would make UninitialiseInstance
    // delete the very object being installed.
    if (pSystem == _pInstance)
    {
        return;
    }
    UninitialiseInstance();
    _pInstance = pSystem;
    if (_pInstance != nullptr)
    {
        _pClock = _pInstance->CreateClock();
        if (_pClock != nullptr)
        {
            _pClock->Start();
        }
    }
}

void CSystem::UninitialiseInstance()
{
    CSystem* const pOld = _pInstance;
    CClock* const pOldClock = _pClock;
    // Both statics are cleared before anything is deleted, so the old system's destructor no
    // longer sees itself as installed; the clock goes before the system that made it.
    _pInstance = nullptr;
    _pClock = nullptr;
    delete pOldClock;
    delete pOld;
}

void CSystem::Destroy()
{
    UninitialiseInstance();
}

// Each factory returns a new null object owned by the caller; the file questions answer false or
// an empty list, and threads and mutexes are null.
CClock* CNullSystem::CreateClock()
{
    return new CNullClock();
}

CKeyBoard* CNullSystem::CreateKeyBoard()
{
    return new CNullKeyBoard();
}

CMouse* CNullSystem::CreateMouse(HWND /*hWnd*/, bool /*bFullScreen*/)
{
    return new CNullMouse();
}

CSound* CNullSystem::CreateSound()
{
    return new CNullSound();
}

CMusic* CNullSystem::CreateMusic()
{
    return new CNullMusic();
}

bool CNullSystem::DeleteFileA(CString const& /*Path*/)
{
    return false;
}

bool CNullSystem::FileExists(CString const& /*Path*/)
{
    return false;
}

void CNullSystem::SetReadWrite(CString const& /*Path*/)
{
}

void CNullSystem::CreatePath(CString const& /*Path*/)
{
}

CThread* CNullSystem::CreateThread()
{
    return nullptr;
}

TMutex* CNullSystem::CreateMutexA(CString /*Name*/)
{
    return nullptr;
}

CList<CString> CNullSystem::GetSubFolderNames(CString const& /*Folder*/) const
{
    return CList<CString>();
}

CList<CString> CNullSystem::GetFileNames(CString const& /*Folder*/, CString /*Extension*/) const
{
    return CList<CString>();
}

CList<CString> CNullSystem::GetFileNamesExcept(CString const& /*Folder*/, CList<CString> const& /*Exceptions*/,
                                               CString /*Extension*/) const
{
    return CList<CString>();
}
