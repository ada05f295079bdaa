// The application frame: the main window, the input devices, the current idler, and the program run one frame at a time.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/notificationinterface.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/system/version.h"
#include "port/platform/win32types.h"

class CGraphicsSettings;
class CGUISettings;
class CIdler;
class CKeyBoard;
class CMouse;
class CSystem;
class CSystemSettings;

// Told when the application ends.
class CApplicationObserver
{
public:
    virtual ~CApplicationObserver() = default;
    virtual void OnApplicationEnd() = 0;
};

class CApplicationObservable : public CObservable<CApplicationObserver, CApplicationObservable>
{
public:
    CApplicationObservable() : CObservable(true) {}

    // OnApplicationEnd on every attached observer, in the order of attachment.
    void NotifyApplicationEnd();
};

// The spine of the running program. The game's start-up makes it, calls Init
// and PreRun; the shell's loop then calls MidRun, one frame a call, until it
// answers false; the game's shutdown calls PostRun and deletes it. The game
// derives its own application from this class.
class CApplication : public CPersistent, public CApplicationObservable
{
public:
    // The window is made at once; the devices are null ones until Init.
    // Neither the system nor the settings are owned.
    CApplication(CSystem* pSystem, CSystemSettings& Settings, CString const& Name, CString const& VersionName);
    CApplication(CApplication const&) = delete;
    CApplication& operator=(CApplication const&) = delete;
    ~CApplication() override;

    // Writes nothing: the application is configured, never saved.
    void Write(CWriter& Writer) const override;
    // "name" is the window's class name and title; other keys are ignored.
    void ReadMember(CReader& Reader, int nKey) override;
    // Makes the main window (again, under the current name).
    void InitPostRead() override;

    // Shows the window and makes the real keyboard and mouse.
    virtual void Init();
    virtual void OnStart();

    void PreRun();
    // One frame; false when the program is to end.
    bool MidRun();
    void PostRun();

    // Swaps the idler in at the end of the current frame; a second call in the
    // same frame replaces (and deletes) the first one. A null idler is ignored.
    void SetIdler(std::unique_ptr<CIdler> pIdler);

    // The window procedure's work: turns window messages into activation,
    // cursor updates and input events for the current idler.
    LRESULT MsgProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    // What the global window procedure does: MsgProc of the application that
    // made the window last, or the default procedure while there is none.
    static LRESULT ForwardMessage(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

    HWND GetHandle() const { return m_hWnd; }
    CMouse* AccessMouse() { return m_pMouse.get(); }
    CKeyBoard* AccessKeyBoard() { return m_pKeyBoard.get(); }
    CSystemSettings* AccessSystemSettings() { return m_pSettings; }
    CGraphicsSettings* AccessGraphicsSettings();
    CGUISettings* AccessGUISettings();
    CVersion& AccessVersion() { return m_Version; }
    WNDCLASSEX const& GetWindowClass() const { return m_WindowClass; }
    // The screen size (width, height) of the graphics settings.
    std::pair<int, int> GetSize() const;
    bool IsFullScreen() const;
    bool IsActive() const { return m_bActive; }
    bool HasQuit() const { return m_bQuit; }

private:
    // The milliseconds a frame gives back to the machine.
    uint32_t ChooseSleep() const;
    // Drains the window messages; true when one of them was the quit message.
    bool DrainMessages();
    void PushVolumes() const;
    void PushMouseSpeed();
    void SwapIdler();
    // A mouse message: the mouse takes it, the idler gets the event.
    void QueueMouseEvent(UINT nMessage, WPARAM wParam, LPARAM lParam, int nType, int nButton);
    void OnKeyDown(WPARAM wParam, LPARAM lParam);
    void OnCharacter(WPARAM wParam, LPARAM lParam);

    CVersion m_Version;
    // Never empty.
    std::unique_ptr<CIdler> m_pIdler;
    bool m_bSwapPending;
    CString m_Name;
    // Filled as the window class would be registered; held only.
    WNDCLASSEX m_WindowClass;
    HWND m_hWnd;
    CSystem* m_pSystem;
    std::unique_ptr<CIdler> m_pPendingIdler;
    std::unique_ptr<CMouse> m_pMouse;
    std::unique_ptr<CKeyBoard> m_pKeyBoard;
    CSystemSettings* m_pSettings;
    bool m_bQuit;
    bool m_bActive;
};

// The global window procedure (CApplication::ForwardMessage), declared with
// the platform's message dispatch.
LRESULT MsgProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
