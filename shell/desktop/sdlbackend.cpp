// The layer's machine on SDL: the game window, its events as window messages, keys, mouse and message boxes.
#include "shell/desktop/sdlbackend.h"

#include <vector>

#include <SDL2/SDL.h>

#include "port/platform/windowmessages.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/kitlog.h"
#include "shell/desktop/shellapplication.h"

namespace Mvask
{
namespace
{
Logging sdlBackendLog("code", "sdlbackend.cpp", Logging::LEVEL_ERROR);
} // namespace

// SDL's video and event subsystems are started before the object exists, so on failure Error holds
// SDL's message and no backend is made; the destructor quits the same two subsystems, pairing each
// successful Create with one quit.
std::unique_ptr<CSDLBackend> CSDLBackend::Create(std::string& Error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        Error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<CSDLBackend>(new CSDLBackend());
}

CSDLBackend::CSDLBackend()
    : m_View([this](UINT nMessage, WPARAM wParam, LPARAM lParam) {
          addWindowMessage(GetGameWindow(), nMessage, wParam, lParam);
      })
{
    m_pCursors = std::make_unique<CShellCursors>();
    // The toggle does nothing while no window object exists, such as before CreateWindowExA or
    // after the window is destroyed.
    m_View.SetFullscreenToggle([this]() {
        if (m_pGameWindow != nullptr)
        {
            m_pGameWindow->toggleFullscreen();
        }
    });
}

CSDLBackend::~CSDLBackend()
{
    // The device cursor, the cursor set and the window object are released before the subsystems
    // are quit, so their SDL resources are freed while the video still runs.
    if (m_pDeviceCursor != nullptr)
    {
        SDL_FreeCursor(m_pDeviceCursor);
        m_pDeviceCursor = nullptr;
    }
    m_pCursors.reset();
    m_pGameWindow.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool CSDLBackend::IsOurWindow(uint32_t nWindowID) const
{
    // Events of other windows (the launch dialog) are not the game's.
    return m_pGameWindow == nullptr || m_pGameWindow->getWindowID() == 0 || nWindowID == 0 ||
           nWindowID == m_pGameWindow->getWindowID();
}

void CSDLBackend::HandleEvent(SDL_Event const& Event)
{
    switch (Event.type)
    {
    // Quitting and closing only queue WM_DESTROY and return; the view never sees these events.
    case SDL_QUIT:
        addWindowMessage(GetGameWindow(), WM_DESTROY, 0, 0);
        return;
    case SDL_WINDOWEVENT:
        if (!IsOurWindow(Event.window.windowID))
        {
            return;
        }
        switch (Event.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            addWindowMessage(GetGameWindow(), WM_DESTROY, 0, 0);
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFrontmost(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetFrontmost(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Minimizing a fullscreen window suspends the game thread first, then drops to
            // windowed mode, and remembers this so that only a restore after such a minimize
            // undoes it.
            if (m_pGameWindow != nullptr && m_pGameWindow->isFullscreen())
            {
                suspendGameThread(true);
                m_pGameWindow->startTemporaryWindowedMode();
                m_bFullscreenTabbed = true;
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (m_bFullscreenTabbed)
            {
                m_bFullscreenTabbed = false;
                // The undo runs in reverse order: the window goes back to fullscreen before the
                // game thread resumes.
                if (m_pGameWindow != nullptr)
                {
                    m_pGameWindow->doneTemporaryWindowedMode();
                }
                suspendGameThread(false);
            }
            break;
        default:
            break;
        }
        // The view gets every window event of ours after the backend's own handling, and the
        // cursor is re-applied because the view's choice can change with focus or size.
        m_View.HandleEvent(Event);
        ApplyCursorChoice();
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (IsOurWindow(Event.key.windowID))
        {
            m_View.HandleEvent(Event);
        }
        return;
    case SDL_TEXTINPUT:
        if (IsOurWindow(Event.text.windowID))
        {
            m_View.HandleEvent(Event);
        }
        return;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        if (IsOurWindow(Event.motion.windowID))
        {
            m_View.HandleEvent(Event);
            ApplyCursorChoice();
        }
        return;
    default:
        return;
    }
}

// The view is given the window's real size before the events, so mouse positions in this batch are
// mapped with the current size rather than the size requested at creation.
void CSDLBackend::PumpEvents()
{
    if (m_pGameWindow != nullptr && m_pGameWindow->getWindow() != nullptr)
    {
        int nWidth = 0;
        int nHeight = 0;
        SDL_GetWindowSize(m_pGameWindow->getWindow(), &nWidth, &nHeight);
        m_View.SetViewSize(nWidth, nHeight);
    }
    SDL_Event Event;
    while (SDL_PollEvent(&Event) != 0)
    {
        HandleEvent(Event);
    }
    m_View.EndOfEvents();
    // Animated cursors step with the layer's clock.
    m_pCursors->Tick(static_cast<uint32_t>(GetMicroseconds() / 1000));
}

void CSDLBackend::OnCursorSelected(HCURSOR hCursor)
{
    // The base class records the selection first; SDL's cursor set then switches and starts any
    // animation at the current millisecond.
    CHeadlessBackend::OnCursorSelected(hCursor);
    m_pCursors->Select(hCursor, static_cast<uint32_t>(GetMicroseconds() / 1000));
}

void CSDLBackend::DiscardMouseButtonEvents()
{
    // Pending system input is moved into SDL's queue first, so the flush also removes clicks not
    // yet pumped; the range covers the button down and up types.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
}

void CSDLBackend::WaitForEvents(uint32_t nMilliseconds)
{
    // With a manual clock the headless sleep is used, so tests control the time and no real
    // waiting happens.
    if (IsManualClock())
    {
        CHeadlessBackend::Sleep(nMilliseconds);
        return;
    }
    // A null event only waits, up to the timeout, for an event to arrive and leaves it queued for
    // PumpEvents.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(nMilliseconds));
}

int32_t CSDLBackend::AskMessageBox(SMessageBox const& Box)
{
    std::vector<SDL_MessageBoxButtonData> Buttons;
    // SDL lays the buttons out in its own order; the ids keep the meaning.
    for (size_t i = 0; i < Box.Buttons.size(); ++i)
    {
        SDL_MessageBoxButtonData Button{};
        Button.buttonid = static_cast<int>(i);
        // The texts point into Box's strings, which outlive the SDL call.
        Button.text = Box.Buttons[i].c_str();
        // Example: buttons "Yes", "No", "Cancel" get ids 0, 1, 2, with Return choosing 0 and
        // Escape choosing 2; a single button gets only the Return flag, because the first test
        // wins.
        if (i == 0)
        {
            Button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        else if (i + 1 == Box.Buttons.size())
        {
            Button.flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        Buttons.push_back(Button);
    }
    SDL_MessageBoxData Data{};
    Data.flags = SDL_MESSAGEBOX_INFORMATION;
    Data.window = m_pGameWindow != nullptr ? m_pGameWindow->getWindow() : nullptr;
    Data.title = Box.Caption.c_str();
    Data.message = Box.Text.c_str();
    Data.numbuttons = static_cast<int>(Buttons.size());
    Data.buttons = Buttons.data();
    int nPressed = 0;
    // When SDL cannot show the box, the answer comes from the headless backend instead.
    if (SDL_ShowMessageBox(&Data, &nPressed) != 0)
    {
        sdlBackendLog.error("The message box could not be shown: %s", SDL_GetError());
        return CHeadlessBackend::AskMessageBox(Box);
    }
    // Closing the box without a button is the last (the escape) button.
    return nPressed >= 0 ? nPressed : static_cast<int32_t>(Box.Buttons.size()) - 1;
}

void CSDLBackend::OnWindowCreated(HWND__& Window)
{
    // The display services must be set before this call to reach the window object; the view
    // starts with the requested size until the next pump reads the real one.
    m_pGameWindow = std::make_unique<BasicHWNDImpOBJC>(Window.nWidth, Window.nHeight, Window.Name, Window.nStyle,
                                                       m_pDisplays);
    m_View.SetViewSize(Window.nWidth, Window.nHeight);
}

void CSDLBackend::OnWindowDestroyed(HWND__& /*Window*/)
{
    // With the object gone, IsOurWindow accepts every window's events again.
    m_pGameWindow.reset();
}

void CSDLBackend::OnWindowShown(HWND__& Window)
{
    if (m_pGameWindow != nullptr)
    {
        m_pGameWindow->showIt(Window.bVisible);
    }
}

bool CSDLBackend::IsWindowShownNow(HWND__ const& Window) const
{
    if (m_pGameWindow == nullptr || m_pGameWindow->getWindow() == nullptr)
    {
        return Window.bVisible;
    }
    // A fullscreen window counts as shown whatever SDL's flag says; without an SDL window the flag
    // recorded on the HWND__ is the answer.
    return m_pGameWindow->isFullscreen() || (SDL_GetWindowFlags(m_pGameWindow->getWindow()) & SDL_WINDOW_SHOWN) != 0;
}

void CSDLBackend::OnCursorShown(bool bShow)
{
    m_View.setCursorVisible(bShow);
    ApplyCursorChoice();
}

bool CSDLBackend::ShowDeviceCursor(uint8_t const* pRGBA, int32_t nWidth, int32_t nHeight, int32_t nHotX,
                                   int32_t nHotY)
{
    // Null pixels and any side outside 1..1024 are refused, and the previous cursor stays.
    if (pRGBA == nullptr || nWidth <= 0 || nHeight <= 0 || nWidth > 1024 || nHeight > 1024)
    {
        return false;
    }
    SCursorImage Image;
    Image.nWidth = nWidth;
    Image.nHeight = nHeight;
    // The copy is width times height times 4 bytes, such as 4096 bytes for 32x32.
    Image.Pixels.assign(pRGBA, pRGBA + static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4);
    SDL_Surface* const pSurface = CShellCursors::MakeCursorSurface(Image);
    SDL_Cursor* const pCursor = pSurface != nullptr ? SDL_CreateColorCursor(pSurface, nHotX, nHotY) : nullptr;
    SDL_FreeSurface(pSurface);
    if (pCursor == nullptr)
    {
        return false;
    }
    // The new cursor is made current before the old one is freed, so SDL never holds a freed
    // cursor; a failed creation leaves the old one in place.
    SDL_SetCursor(pCursor);
    if (m_pDeviceCursor != nullptr)
    {
        SDL_FreeCursor(m_pDeviceCursor);
    }
    m_pDeviceCursor = pCursor;
    m_View.setHasDeviceCursor(true);
    ApplyCursorChoice();
    return true;
}

void CSDLBackend::ApplyCursorChoice()
{
    // Only the Hidden choice hides the system cursor; every other choice shows it.
    bool const bShow = m_View.GetCursorChoice() != ECursorChoice::Hidden;
    // SDL's show and hide do not nest; the flag only saves needless calls.
    if (bShow != m_bSystemCursorShown)
    {
        m_bSystemCursorShown = bShow;
        SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool CSDLBackend::IsKeyDown(int32_t nCode) const
{
    return m_View.IsKeyDown(nCode);
}

POINT CSDLBackend::GetCursorPosition() const
{
    SDL_Window* const pWindow = m_pGameWindow != nullptr ? m_pGameWindow->getWindow() : nullptr;
    if (pWindow == nullptr)
    {
        return m_View.GetMousePosition();
    }
    // Read outside the event stream: where the mouse is now, in window pixels.
    int nGlobalX = 0;
    int nGlobalY = 0;
    SDL_GetGlobalMouseState(&nGlobalX, &nGlobalY);
    int nWindowX = 0;
    int nWindowY = 0;
    SDL_GetWindowPosition(pWindow, &nWindowX, &nWindowY);
    // Example: mouse at (500, 300) on the desktop with the window at (100, 50) gives (400, 250);
    // outside the window the values can be negative or beyond its size.
    return POINT{nGlobalX - nWindowX, nGlobalY - nWindowY};
}

void CSDLBackend::StartTemporaryWindowedMode()
{
    if (m_pGameWindow != nullptr)
    {
        m_pGameWindow->startTemporaryWindowedMode();
    }
}

void CSDLBackend::DoneTemporaryWindowedMode()
{
    if (m_pGameWindow != nullptr)
    {
        m_pGameWindow->doneTemporaryWindowedMode();
    }
}

void CSDLBackend::UnhideOpenGL()
{
    if (m_pGameWindow != nullptr)
    {
        m_pGameWindow->UnhideOpenGL();
    }
}

RECT CSDLBackend::GetWindowFrame(HWND hWnd) const
{
    SDL_Window* const pWindow = m_pGameWindow != nullptr ? m_pGameWindow->getWindow() : nullptr;
    // Only the game window's handle gets SDL's frame; any other handle, or a missing SDL window,
    // gets the headless answer.
    if (hWnd == nullptr || hWnd != GetGameWindow() || pWindow == nullptr)
    {
        return CHeadlessBackend::GetWindowFrame(hWnd);
    }
    int x = 0;
    int y = 0;
    int nWidth = 0;
    int nHeight = 0;
    SDL_GetWindowPosition(pWindow, &x, &y);
    SDL_GetWindowSize(pWindow, &nWidth, &nHeight);
    // Right and bottom lie one past the window: at (100, 50) with 800x600 the frame is {100, 50,
    // 900, 650}.
    return RECT{x, y, x + nWidth, y + nHeight};
}
} // namespace Mvask
