// The game window and the system cursor's visibility, as the Win32-style layer offers them.
#include "port/platform/window.h"

#include <cstdio>

#include "port/platform/backend.h"

namespace
{
constexpr intptr_t DESKTOP_WINDOW_HANDLE = -5;
constexpr uintptr_t MODULE_HANDLE = 0xaaaaaaaau;
} // namespace

HWND CreateWindowExA(DWORD /*nExStyle*/, LPCSTR pClassName, LPCSTR pWindowName, DWORD nStyle, int32_t x,
                     int32_t y, int32_t nWidth, int32_t nHeight, HWND /*hParent*/, HMENU /*hMenu*/,
                     HINSTANCE /*hInstance*/, void* /*pParam*/)
{
    return AccessPlatformBackend().CreateGameWindow(pClassName, pWindowName, nStyle, x, y, nWidth, nHeight);
}

bool DestroyWindow(HWND hWnd)
{
    return AccessPlatformBackend().DestroyGameWindow(hWnd);
}

int32_t ShowWindow(HWND hWnd, int32_t nCommand)
{
    switch (nCommand)
    {
    case SW_HIDE:
    case SW_MINIMIZE:
        return AccessPlatformBackend().ShowGameWindow(hWnd, false) ? 1 : 0;
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return AccessPlatformBackend().ShowGameWindow(hWnd, true) ? 1 : 0;
    default:
        std::fprintf(stderr, "ShowWindow() - command %d not supported, add it\n", nCommand);
        return 1;
    }
}

bool UpdateWindow(HWND /*hWnd*/)
{
    return false;
}

bool AdjustWindowRect(RECT* /*pRect*/, DWORD /*nStyle*/, bool /*bMenu*/)
{
    return false;
}

int32_t GetSystemMetrics(int32_t /*nIndex*/)
{
    return 0;
}

HWND GetForegroundWindow()
{
    return nullptr;
}

bool SetRect(RECT* pRect, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom)
{
    if (pRect == nullptr)
    {
        return false;
    }
    *pRect = RECT{nLeft, nTop, nRight, nBottom};
    return true;
}

HWND GetDesktopWindow()
{
    return reinterpret_cast<HWND>(DESKTOP_WINDOW_HANDLE);
}

HMODULE GetModuleHandleA(LPCSTR pName)
{
    return pName == nullptr ? reinterpret_cast<HMODULE>(MODULE_HANDLE) : nullptr;
}

int32_t ShowCursor(bool bShow)
{
    return AccessPlatformBackend().ShowSystemCursor(bShow);
}
