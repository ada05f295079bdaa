// The application frame: the main window, the input devices, the current idler, and the program run one frame at a time.
#include "engine/app/application.h"

#include <cmath>
#include <cstdint>

#include "engine/app/idler.h"
#include "engine/app/input.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/graphics/graphics.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "port/platform/keyboardcursor.h"
#include "port/platform/timing.h"
#include "port/platform/window.h"
#include "port/platform/windowmessages.h"

namespace
{
// The application whose MsgProc the global window procedure calls.
CApplication* pApplicationInstance = nullptr;

// The volumes last pushed to the players; a new application pushes on its first frame.
float vOldSound = -1.0f;
float vOldMusic = -1.0f;

constexpr UINT WINDOW_CLASS_SIZE = 48;
constexpr UINT WINDOW_CLASS_STYLE = CS_DBLCLKS | CS_CLASSDC;
// In windowed mode the client area is placed 30 pixels from the desktop's corner, and
// AdjustWindowRect then grows the rectangle to the outer frame.
constexpr int32_t WINDOW_MARGIN = 30;
constexpr int32_t FULL_SCREEN_EXTRA_HEIGHT = 8;

// These are milliseconds of sleep per frame. ChooseSleep checks for a lost device first, so a lost
// device wins over inactivity.
constexpr uint32_t SLEEP_ACTIVE = 0;
constexpr uint32_t SLEEP_INACTIVE = 50;
constexpr uint32_t SLEEP_DEVICE_LOST = 100;

// In PushMouseSpeed the speed setting becomes speed · 0.01 · 4 + 1. A speed of 0 gives sensitivity
// 1, 50 gives 3 and 100 gives 5.
constexpr float PERCENT = 0.01f;
constexpr float SENSITIVITY_RANGE = 4.0f;

// The integer part of the value; values beyond an int's range are held at
// its ends and no number is 0, since converting them is undefined.
int TruncateToInt(float fValue)
{
    // A NaN is not ordered against anything, so it has to be caught before the range tests; it
    // yields 0.
    if (std::isnan(fValue))
    {
        return 0;
    }
    // The value -2147483648.0f is exactly INT32_MIN, so anything at or below it saturates there.
    if (fValue <= -2147483648.0f)
    {
        return INT32_MIN;
    }
    // The value 2147483648.0f is 2^31, one past INT32_MAX. The largest float below it is
    // 2147483520, which still fits, so only values at or above 2^31 saturate.
    if (fValue >= 2147483648.0f)
    {
        return INT32_MAX;
    }
    // The cast truncates toward zero: 3.9 gives 3 and -2.7 gives -2.
    return static_cast<int>(fValue);
}

// The mouse messages and the event each becomes; a click on the frame counts as
// one on the window.
struct SMouseMessage
{
    UINT m_nMessage;
    CInputEvent::EMouseEventType m_eType;
    CInputEvent::EMouseButton m_eButton;
};

// FindMouseMessage searches this table linearly. Each non-client message maps to the same event as
// its client counterpart, and the wheel has only a press entry.
constexpr SMouseMessage MOUSE_MESSAGES[] = {
    {WM_LBUTTONDOWN, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT},
    {WM_NCLBUTTONDOWN, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT},
    {WM_LBUTTONUP, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT},
    {WM_NCLBUTTONUP, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT},
    {WM_LBUTTONDBLCLK, CInputEvent::MOUSE_DOUBLE_CLICK, CInputEvent::MOUSE_BUTTON_LEFT},
    {WM_NCLBUTTONDBLCLK, CInputEvent::MOUSE_DOUBLE_CLICK, CInputEvent::MOUSE_BUTTON_LEFT},
    {WM_RBUTTONDOWN, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_RIGHT},
    {WM_NCRBUTTONDOWN, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_RIGHT},
    {WM_RBUTTONUP, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_RIGHT},
    {WM_NCRBUTTONUP, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_RIGHT},
    {WM_RBUTTONDBLCLK, CInputEvent::MOUSE_DOUBLE_CLICK, CInputEvent::MOUSE_BUTTON_RIGHT},
    {WM_NCRBUTTONDBLCLK, CInputEvent::MOUSE_DOUBLE_CLICK, CInputEvent::MOUSE_BUTTON_RIGHT},
    {WM_MBUTTONDOWN, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_MIDDLE},
    {WM_NCMBUTTONDOWN, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_MIDDLE},
    {WM_MBUTTONUP, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_MIDDLE},
    {WM_NCMBUTTONUP, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_MIDDLE},
    {WM_MBUTTONDBLCLK, CInputEvent::MOUSE_DOUBLE_CLICK, CInputEvent::MOUSE_BUTTON_MIDDLE},
    {WM_NCMBUTTONDBLCLK, CInputEvent::MOUSE_DOUBLE_CLICK, CInputEvent::MOUSE_BUTTON_MIDDLE},
    // The wheel turning is a press of its own button.
    {WM_MOUSEWHEEL, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_WHEEL},
};

// This returns the first entry with the message, or null. MsgProc then hands any message not found
// here to the default procedure.
SMouseMessage const* FindMouseMessage(UINT nMessage)
{
    for (SMouseMessage const& Entry : MOUSE_MESSAGES)
    {
        if (Entry.m_nMessage == nMessage)
        {
            return &Entry;
        }
    }
    return nullptr;
}
} // namespace

// The observable

void CApplicationObservable::NotifyApplicationEnd()
{
    // Notify takes the member to call on each observer.
    Notify(&CApplicationObserver::OnApplicationEnd);
}

// Construction and the window

CApplication::CApplication(CSystem* pSystem, CSystemSettings& Settings, CString const& Name,
                           CString const& VersionName)
    : m_Version(VersionName),
      m_pIdler(CIdler::CreateNull()),
      m_bSwapPending(false),
      m_Name(Name),
      m_WindowClass{},
      m_hWnd(nullptr),
      m_pSystem(pSystem),
      m_pMouse(std::make_unique<CNullMouse>()),
      m_pKeyBoard(std::make_unique<CNullKeyBoard>()),
      m_pSettings(&Settings),
      m_bQuit(false),
      m_bActive(true)
{
    // The last-pushed volumes are globals that outlive any one application, so they are reset
    // here; values left by an earlier application then cannot hide the first push.
    vOldSound = -1.0f;
    vOldMusic = -1.0f;
    // The call is qualified, so it runs this class's version without virtual dispatch. The window
    // therefore exists as soon as construction ends.
    CApplication::InitPostRead();
}

CApplication::~CApplication()
{
    // The window goes first. The mouse and keyboard are then released before both idlers, although
    // SwapIdler gave the current idler raw pointers to them, so an idler's destructor must not use
    // those devices.
    if (m_hWnd != nullptr)
    {
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    m_pKeyBoard.reset();
    m_pMouse.reset();
    m_pPendingIdler.reset();
    m_pIdler.reset();
    // The global is cleared only when it still names this application, so a later application's
    // registration survives this destructor.
    if (pApplicationInstance == this)
    {
        pApplicationInstance = nullptr;
    }
}

void CApplication::Write(CWriter& /*Writer*/) const
{
}

// Only the name key is read; every other key's token is skipped, so unknown keys do not stop the
// read.
void CApplication::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_NAME)
    {
        Reader.Read(m_Name);
        return;
    }
    Reader.SkipToken();
}

void CApplication::InitPostRead()
{
    // Registration happens here rather than in the constructor alone, so reading the application
    // again makes it the forwarding target once more.
    pApplicationInstance = this;
    HINSTANCE const hInstance = GetModuleHandleA(nullptr);

    m_WindowClass = WNDCLASSEX{};
    m_WindowClass.cbSize = WINDOW_CLASS_SIZE;
    m_WindowClass.style = WINDOW_CLASS_STYLE;
    m_WindowClass.lpfnWndProc = ::MsgProc;
    m_WindowClass.hInstance = hInstance;
    m_WindowClass.lpszClassName = m_Name.GetCharPtr();
    RegisterClassExA(&m_WindowClass);

    // The platform keeps one game window: a window made under an earlier name goes first.
    if (m_hWnd != nullptr)
    {
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    auto const [nWidth, nHeight] = GetSize();
    // For example, at 1280 × 720 the client rectangle is (30, 30, 1310, 750) before the
    // adjustment. The frame is added around it, so the drawable area stays 1280 × 720.
    if (!IsFullScreen())
    {
        RECT Rectangle;
        SetRect(&Rectangle, WINDOW_MARGIN, WINDOW_MARGIN, nWidth + WINDOW_MARGIN, nHeight + WINDOW_MARGIN);
        AdjustWindowRect(&Rectangle, WS_OVERLAPPEDWINDOW, false);
        m_hWnd = CreateWindowExA(0, m_Name.GetCharPtr(), m_Name.GetCharPtr(), WS_OVERLAPPEDWINDOW, Rectangle.left,
                                 Rectangle.top, Rectangle.right - Rectangle.left, Rectangle.bottom - Rectangle.top,
                                 GetDesktopWindow(), nullptr, hInstance, nullptr);
    }
    else
    {
        // The full-screen popup is created visible at the origin, while the windowed one stays
        // hidden until Init calls ShowWindow.
        m_hWnd = CreateWindowExA(0, m_Name.GetCharPtr(), m_Name.GetCharPtr(), WS_POPUP | WS_VISIBLE, 0, 0,
                                 nWidth + 2 * GetSystemMetrics(SM_CXFIXEDFRAME),
                                 nHeight + GetSystemMetrics(SM_CYCAPTION) + FULL_SCREEN_EXTRA_HEIGHT, nullptr,
                                 nullptr, hInstance, nullptr);
    }
    // The game draws its own cursor.
    ShowCursor(false);
}

void CApplication::Init()
{
    // This needs the window that InitPostRead made, so Init must follow construction or a read.
    ShowWindow(m_hWnd, SW_SHOWDEFAULT);
    UpdateWindow(m_hWnd);
    // With no system given, the global system instance supplies the devices, as it also does for
    // the time in MidRun.
    CSystem* const pSystem = m_pSystem != nullptr ? m_pSystem : CSystem::AccessInstance();
    // These replace the null devices from construction. The current idler gets devices only when
    // SwapIdler calls InitInput, so an idler in place before Init is never handed them.
    m_pKeyBoard.reset(pSystem->CreateKeyBoard());
    m_pMouse.reset(pSystem->CreateMouse(m_hWnd, IsFullScreen()));
    auto const [nWidth, nHeight] = GetSize();
    // The mouse starts at the window's corner and is kept inside the screen size.
    m_pMouse->SetAbsolutePosition(CPoint<int>(0, 0));
    m_pMouse->SetConstraint(CPoint<int>(nWidth, nHeight));
}

void CApplication::OnStart()
{
}

// The run

void CApplication::PreRun()
{
    UpdateWindow(m_hWnd);
    OnStart();
}

bool CApplication::MidRun()
{
    Sleep(ChooseSleep());
    // On a quit message the frame stops here, before sound or the idler run, and m_bQuit records
    // it for HasQuit.
    if (DrainMessages())
    {
        m_bQuit = true;
        return false;
    }
    PushVolumes();
    CSystem const* const pSystem = m_pSystem != nullptr ? m_pSystem : CSystem::AccessInstance();
    CSound::AccessInstance()->Update(static_cast<float>(pSystem->GetTime()));
    PushMouseSpeed();
    // The idler runs before a pending swap, so an idler that calls SetIdler during Idle finishes
    // its frame before it is freed.
    m_pIdler->Idle();
    if (m_bSwapPending)
    {
        SwapIdler();
    }
    return !m_bQuit;
}

void CApplication::PostRun()
{
    // Only the current idler frees its device objects. A pending idler from a SetIdler in the last
    // frame is never swapped in.
    m_pIdler->FreeDeviceObjects();
    NotifyApplicationEnd();
}

uint32_t CApplication::ChooseSleep() const
{
    // Asked every frame rather than kept: the graphics object may go and come.
    CGraphics const* const pGraphics = CGraphics::pGraphics;
    // With no graphics object the sleep depends only on whether the window is active.
    if (pGraphics != nullptr && !pGraphics->IsDeviceOK())
    {
        return SLEEP_DEVICE_LOST;
    }
    return m_bActive ? SLEEP_ACTIVE : SLEEP_INACTIVE;
}

bool CApplication::DrainMessages()
{
    // Every message is looked at: a quit followed by other messages in the
    // same frame still ends the program.
    bool bQuitSeen = false;
    MSG Message{};
    // Messages are dispatched one by one to the window procedure. The quit message posted by
    // WM_DESTROY arrives through this loop.
    while (PeekMessageA(&Message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&Message);
        DispatchMessageA(&Message);
        if (Message.message == WM_QUIT)
        {
            bQuitSeen = true;
        }
    }
    return bQuitSeen;
}

void CApplication::PushVolumes() const
{
    float const fMaster = m_pSettings->GetMasterVolume();
    // Each setting is a percent. With a master of 80 and sound effects at 50, the sound volume is
    // 0.8 · 0.5 = 0.4, and music at 100 gives 0.8.
    float fSound = (fMaster * PERCENT) * (m_pSettings->GetSoundFxVolume() * PERCENT);
    float fMusic = (fMaster * PERCENT) * (m_pSettings->GetMusicVolume() * PERCENT);
    if (fMaster < 0.0f)
    {
        // A negative master volume means no sound at all, whatever the
        // signs of the other two would make of the product.
        fSound = 0.0f;
        fMusic = 0.0f;
    }
    // Compared so that a value that is no number counts as a change.
    if (!(fSound == vOldSound))
    {
        CSound::AccessInstance()->Volume(fSound);
    }
    if (!(fMusic == vOldMusic))
    {
        CMusic::AccessInstance()->SetVolume(fMusic);
    }
    // The values are stored even when they are NaN. NaN never equals itself, so such a value is
    // pushed again on every frame.
    vOldSound = fSound;
    vOldMusic = fMusic;
}

void CApplication::PushMouseSpeed()
{
    float const fSensitivity = m_pSettings->GetMouseSpeed() * PERCENT * SENSITIVITY_RANGE + 1.0f;
    m_pMouse->SetSensitivity(TruncateToInt(fSensitivity));
}

void CApplication::SetIdler(std::unique_ptr<CIdler> pIdler)
{
    if (pIdler == nullptr)
    {
        return;
    }
    // A pending idler from an earlier call in the same frame is deleted by this assignment without
    // ever having been initialised.
    m_pPendingIdler = std::move(pIdler);
    m_bSwapPending = true;
}

void CApplication::SwapIdler()
{
    // The old idler frees its device objects while it still exists; the move then deletes it. The
    // new idler gets the input devices before it restores device objects and runs
    // PostGraphicsInit.
    m_pIdler->FreeDeviceObjects();
    m_pIdler = std::move(m_pPendingIdler);
    m_bSwapPending = false;
    m_pIdler->InitInput(m_pMouse.get(), m_pKeyBoard.get());
    m_pIdler->RestoreDeviceObjects();
    m_pIdler->PostGraphicsInit();
}

// Window messages

LRESULT CApplication::ForwardMessage(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before any application registers, or after the registered one is
    // destroyed, get default handling.
    if (pApplicationInstance == nullptr)
    {
        return DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }
    return pApplicationInstance->MsgProc(hWnd, nMessage, wParam, lParam);
}

void CApplication::QueueMouseEvent(UINT nMessage, WPARAM wParam, LPARAM lParam, int nType, int nButton)
{
    // The mouse is refreshed before the event is built from it, so the event carries this
    // message's state.
    m_pMouse->Refresh(static_cast<int>(nMessage), static_cast<int>(wParam), static_cast<int>(lParam));
    m_pIdler->QueueInput(CInputEvent(m_pMouse.get(), static_cast<CInputEvent::EMouseEventType>(nType),
                                     static_cast<CInputEvent::EMouseButton>(nButton)));
}

void CApplication::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    // A key-down is queued only for special keys, or for any key while Control is held.
    // OnCharacter queues the complement of that test.
    CKeyEvent const Event(static_cast<int>(wParam), WM_KEYDOWN);
    // Ordinary characters arrive once, as their character message.
    if (!CInputEvent::IsSpecialKey(Event) && !m_pKeyBoard->IsControlDown())
    {
        return;
    }
    m_pIdler->QueueInput(CInputEvent(Event));
    // The keyboard is refreshed after the event is queued, so the Control test above saw the state
    // from before this message.
    m_pKeyBoard->Refresh(static_cast<int>(WM_KEYDOWN), static_cast<int>(wParam), static_cast<int>(lParam));
}

void CApplication::OnCharacter(WPARAM wParam, LPARAM lParam)
{
    // With Control held the key-down message has carried the key already.
    if (m_pKeyBoard->IsControlDown())
    {
        return;
    }
    CKeyEvent const Event(static_cast<int>(wParam), WM_CHAR);
    // Special keys are dropped here because OnKeyDown queues them whether or not Control is held.
    if (CInputEvent::IsSpecialKey(Event))
    {
        return;
    }
    m_pIdler->QueueInput(CInputEvent(Event));
    m_pKeyBoard->Refresh(static_cast<int>(WM_CHAR), static_cast<int>(wParam), static_cast<int>(lParam));
}

LRESULT CApplication::MsgProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    switch (nMessage)
    {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        // A wParam of 0 means inactive, and 1 or 2 mean active or activated by a click. Any other
        // value leaves the flag as it was.
        if (wParam == 0)
        {
            m_bActive = false;
        }
        else if (wParam == 1 || wParam == 2)
        {
            m_bActive = true;
        }
        return DefWindowProcA(hWnd, nMessage, wParam, lParam);
    case WM_ACTIVATEAPP:
    // Both messages reapply the mouse's own cursor and skip default handling, so the system's
    // cursor does not come back.
    case WM_SETCURSOR:
        m_pMouse->SetCursor(m_pMouse->GetCursor());
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(wParam, lParam);
        return 0;
    case WM_CHAR:
        OnCharacter(wParam, lParam);
        return 0;
    default:
        // Any message found in the mouse table is consumed here; all others get default handling.
        if (SMouseMessage const* pMouse = FindMouseMessage(nMessage))
        {
            QueueMouseEvent(nMessage, wParam, lParam, pMouse->m_eType, pMouse->m_eButton);
            return 0;
        }
        return DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }
}

// Access

CGraphicsSettings* CApplication::AccessGraphicsSettings()
{
    // These point into the settings object, which the application does not own.
    return &m_pSettings->AccessGraphicsSettings();
}

CGUISettings* CApplication::AccessGUISettings()
{
    return &m_pSettings->AccessGUISettings();
}

std::pair<int, int> CApplication::GetSize() const
{
    return m_pSettings->GetGraphicsSettings().GetSize();
}

bool CApplication::IsFullScreen() const
{
    return m_pSettings->GetGraphicsSettings().IsFullscreen();
}
