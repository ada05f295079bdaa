// The machine behind the Win32-style layer: the window-message queue, the game window, cursors, keys and time.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "port/platform/win32types.h"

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

    // The machine. Key codes outside 0 to 255 are never down.
    virtual bool IsKeyDown(int32_t nCode) const = 0;
    // The cursor in the game window's pixels, origin top left, y downwards.
    virtual POINT GetCursorPosition() const = 0;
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
    // The window was made, closed, shown or hidden; the machine follows.
    virtual void OnWindowCreated(HWND__& Window);
    virtual void OnWindowDestroyed(HWND__& Window);
    virtual void OnWindowShown(HWND__& Window);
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
};

// The backend in use. When none was installed a headless backend on the
// steady clock is made on first use.
CPlatformBackend& AccessPlatformBackend();

// Installs the backend, owned from now on, and deletes the previous one with
// its window, queue and cursors. Null falls back to the default on next use.
void SetPlatformBackend(std::unique_ptr<CPlatformBackend> pBackend);
