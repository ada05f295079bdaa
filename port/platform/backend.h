// The machine behind the Win32-style layer: the window-message queue, the game window, cursors, keys and time.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "port/platform/win32types.h"

// A message box as the layer asks the machine to show it: the texts and the
// button titles, default first. The answer is the index of the pressed button.
struct SMessageBox
{
    std::string Caption;
    std::string Text;
    std::vector<std::string> Buttons;
};
using MessageBoxResponder = std::function<int32_t(SMessageBox const&)>;

// What the Win32-style calls of the layer need from the machine. The shared
// behaviour (the message queue, the one game window, the cursor display
// counter and the cursors loaded from files) lives here; a backend supplies
// the machine: its events, its keys and cursor position, its clock. The
// engine only ever calls the Win32-style functions, never a backend.
class CPlatformBackend
{
public:
    CPlatformBackend();
    CPlatformBackend(CPlatformBackend const&) = delete;
    CPlatformBackend& operator=(CPlatformBackend const&) = delete;
    virtual ~CPlatformBackend();

    // The window-message queue, first in, first out, guarded by its mutex so
    // that a machine thread may post while the main loop peeks.
    // Copies the oldest message (when a record is given) and removes it when
    // asked; false, with the record untouched, when the queue is empty.
    bool PeekWindowMessage(MSG* pMsg, bool bRemove);
    void PostWindowMessage(MSG const& Msg);
    size_t GetWindowMessageCount() const;
    void ClearWindowMessages();
    // Removes the oldest message, when there is one.
    void RemoveOldestWindowMessage();

    // Lets the machine turn its pending events into window messages now.
    void ProcessPendingEvents();
    // Drops the mouse clicks the machine has not handed on yet.
    void DropPendingClicks();
    // Drops pending mouse-button events, then takes the machine's events for
    // the given time, at least once; the time comes from this backend's clock.
    void ProcessEventsFor(uint32_t nMilliseconds);
    // Waits until the machine has an event or the time is up (the loop's rest
    // while no frames run).
    virtual void WaitForEvents(uint32_t nMilliseconds);

    // The one game window; null when one already exists.
    HWND CreateGameWindow(char const* pClassName, char const* pName, DWORD nStyle, int32_t x, int32_t y,
                          int32_t nWidth, int32_t nHeight);
    // False when the handle is not the game window.
    bool DestroyGameWindow(HWND hWnd);
    // Shows or hides the game window; answers whether it was visible before.
    bool ShowGameWindow(HWND hWnd, bool bShow);
    // The game window, or null.
    HWND GetGameWindow() const;

    // Counts the display counter up or down and shows or hides the cursor
    // over the game view; returns the counter.
    int32_t ShowSystemCursor(bool bShow);
    int32_t GetCursorDisplayCount() const;
    bool IsCursorShown() const;

    // Reads a ".cur" or ".ani" file; null when it cannot be read or is not a
    // cursor that can be shown (DecodeCursorFile). The handle lives as long
    // as this backend.
    HCURSOR LoadCursorFile(char const* pPath);
    // Makes the cursor current when it is not null and differs from the
    // current one; returns the previous one.
    HCURSOR SelectCursor(HCURSOR hCursor);
    HCURSOR GetSelectedCursor() const;
    // Shows or hides the cursor over the game view without counting.
    void SetCursorVisibility(bool bShow);

    // Whether the program is the active one; the mouse is only the game's then.
    bool IsFrontmost() const { return m_bFrontmost; }
    void SetFrontmost(bool bFrontmost) { m_bFrontmost = bFrontmost; }

    // A modal message box: the responder answers when one is set (tests,
    // programs without a screen), otherwise the machine.
    int32_t ShowMessageBox(SMessageBox const& Box);
    void SetMessageBoxResponder(MessageBoxResponder Responder);

    // Drops the game to windowed play and back, for alerts above it; they nest.
    virtual void StartTemporaryWindowedMode();
    virtual void DoneTemporaryWindowedMode();
    // Brings a full-screen game window onto the screen after the start-up.
    virtual void UnhideOpenGL();
    // The game window's frame on the screen: left, top, right, bottom.
    virtual RECT GetWindowFrame(HWND hWnd) const;
    // Microseconds since 1970 by the calendar clock.
    virtual int64_t GetCalendarMicroseconds() const;

    // The machine. Key codes outside 0 to 255 are never down.
    virtual bool IsKeyDown(int32_t nCode) const = 0;
    // The cursor in the game window's pixels, origin top left, y downwards.
    virtual POINT GetCursorPosition() const = 0;
    // Scripted runs: the cursor reads as this point from now on, whatever the desktop's pointer does.
    void HoldCursorPosition(POINT const& Point)
    {
        m_bCursorHeld = true;
        m_HeldCursor = Point;
    }
    // The held point; false while the cursor follows the pointer.
    bool GetHeldCursorPosition(POINT& Point) const
    {
        Point = m_HeldCursor;
        return m_bCursorHeld;
    }
    // Microseconds since the backend started.
    virtual int64_t GetMicroseconds() const = 0;
    // The processor's cycle counter (or the backend's stand-in for it).
    virtual uint64_t ReadTimeStampCounter() const = 0;
    // Lets the machine catch up and, for a value above 0, waits that long.
    virtual void Sleep(uint32_t nMilliseconds) = 0;

protected:
    // Lets the machine turn its pending events into window messages; called
    // before every look at the queue.
    virtual void PumpEvents();
    // Drops the mouse-button events not yet taken.
    virtual void DiscardMouseButtonEvents();
    // Shows a message box on the machine; the default answers the default button.
    virtual int32_t AskMessageBox(SMessageBox const& Box);
    // The window was made, closed, shown or hidden; the machine follows.
    virtual void OnWindowCreated(HWND__& Window);
    virtual void OnWindowDestroyed(HWND__& Window);
    virtual void OnWindowShown(HWND__& Window);
    // Whether the machine shows the window now; by default what the layer last asked.
    virtual bool IsWindowShownNow(HWND__ const& Window) const;
    virtual void OnCursorShown(bool bShow);
    // A different cursor became current.
    virtual void OnCursorSelected(HCURSOR hCursor);

private:
    mutable std::mutex m_QueueMutex;
    std::deque<MSG> m_Queue;
    std::unique_ptr<HWND__> m_pWindow;
    int32_t m_nCursorDisplayCount = 0;
    bool m_bCursorShown = true;
    std::vector<std::unique_ptr<HCURSOR__>> m_Cursors;
    HCURSOR m_hCursor = nullptr;
    bool m_bFrontmost = true;
    MessageBoxResponder m_MessageBoxResponder;
    bool m_bCursorHeld = false;
    POINT m_HeldCursor{0, 0};
};

// The backend in use. When none was installed a headless backend on the
// steady clock is made on first use.
CPlatformBackend& AccessPlatformBackend();

// Installs the backend, owned from now on, and deletes the previous one with
// its window, queue and cursors. Null falls back to the default on next use.
void SetPlatformBackend(std::unique_ptr<CPlatformBackend> pBackend);
