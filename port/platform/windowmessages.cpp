// The window-message queue of the Win32-style layer.
#include "port/platform/windowmessages.h"

#include "port/platform/backend.h"

bool PeekMessageA(MSG* pMsg, HWND /*hWnd*/, UINT /*nFirst*/, UINT /*nLast*/, UINT nRemove)
{
    // Only the remove flag is used: any value other than PM_REMOVE (1) leaves the message in the
    // queue.
    return AccessPlatformBackend().PeekWindowMessage(pMsg, nRemove == PM_REMOVE);
}

bool PostMessageA(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Value-initialization zeroes time and pt, which a posted message never sets.
    MSG Msg{};
    Msg.hwnd = hWnd;
    Msg.message = nMessage;
    Msg.wParam = wParam;
    Msg.lParam = lParam;
    AccessPlatformBackend().PostWindowMessage(Msg);
    return true;
}

int32_t TranslateMessage(MSG const* /*pMsg*/)
{
    return 0;
}

void PostQuitMessage(int32_t /*nExitCode*/)
{
    // The exit code is dropped, so the queued quit message always carries a zero wParam.
    PostMessageA(nullptr, WM_QUIT, 0, 0);
}

LRESULT DefWindowProcA(HWND /*hWnd*/, UINT /*nMessage*/, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}

void addWindowMessage(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    PostMessageA(hWnd, nMessage, wParam, lParam);
}

void clearWindowMessages()
{
    // To empty the queue, call this until PeekMessageA reports false.
    AccessPlatformBackend().RemoveOldestWindowMessage();
}

void ProcessEventsForMs(uint32_t nMilliseconds)
{
    AccessPlatformBackend().ProcessEventsFor(nMilliseconds);
}
