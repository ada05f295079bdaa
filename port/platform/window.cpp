// The game window and the system cursor's visibility, as the Win32-style layer offers them.
#include "port/platform/window.h"

#include <cstdio>
#include <string>
#include <vector>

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
    // Only the class name, title, style and geometry reach the backend, which alone decides
    // whether a second window is refused.
    return AccessPlatformBackend().CreateGameWindow(pClassName, pWindowName, nStyle, x, y, nWidth, nHeight);
}

bool DestroyWindow(HWND hWnd)
{
    return AccessPlatformBackend().DestroyGameWindow(hWnd);
}

bool CloseWindow(HWND hWnd)
{
    return DestroyWindow(hWnd);
}

bool GetWindowRect(HWND hWnd, RECT* pRect)
{
    // Only the output pointer is checked; the handle goes to the backend as given.
    if (pRect == nullptr)
    {
        return false;
    }
    *pRect = AccessPlatformBackend().GetWindowFrame(hWnd);
    return true;
}

bool UnregisterClassA(LPCSTR /*pClassName*/, HINSTANCE /*hInstance*/)
{
    return true;
}

void UnhideOpenGL()
{
    AccessPlatformBackend().UnhideOpenGL();
}

namespace
{
// A function-local static exists before its first use in any order of static initialization, and
// it starts out empty.
MessageBoxButtonTitles& AccessButtonTitles()
{
    static MessageBoxButtonTitles Titles;
    return Titles;
}
} // namespace

void SetMessageBoxButtonTitles(MessageBoxButtonTitles Titles)
{
    // Replaces any earlier function; an empty function brings back the plain keys.
    AccessButtonTitles() = std::move(Titles);
}

int32_t MessageBoxA(HWND /*hWnd*/, LPCSTR pText, LPCSTR pCaption, UINT nType)
{
    // The titles and answers of an entry pair up index for index; the button the backend reports
    // selects the answer at the same index.
    struct SButtons
    {
        UINT m_nType;
        std::vector<std::string> m_Titles;
        std::vector<int32_t> m_Answers;
    };
    static SButtons const BUTTONS[] = {
        {MB_OK, {"ok"}, {IDOK}},
        {MB_YESNOCANCEL, {"yes", "no", "cancel"}, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO, {"yes", "no"}, {IDYES, IDNO}},
    };
    static SButtons const UNSUPPORTED = {0, {"unsupported"}, {IDOK}};

    // Only the low four bits count, so icon flags do not change the buttons: 0x34
    // (MB_ICONEXCLAMATION | MB_YESNO) & 0xF gives 4, yes/no.
    UINT const nButtons = nType & 0xFu;
    SButtons const* pButtons = &UNSUPPORTED;
    // The entries' types differ, so at most one matches; MB_OKCANCEL (1) has no entry and falls to
    // the unsupported box.
    for (SButtons const& Entry : BUTTONS)
    {
        if (Entry.m_nType == nButtons)
        {
            pButtons = &Entry;
        }
    }

    CPlatformBackend& Backend = AccessPlatformBackend();
    Backend.StartTemporaryWindowedMode();
    bool const bCursorWasShown = Backend.IsCursorShown();
    Backend.SetCursorVisibility(true);

    SMessageBox Box;
    // A null text or caption becomes an empty string, because a std::string cannot be built from a
    // null pointer.
    Box.Caption = pCaption != nullptr ? pCaption : "";
    Box.Text = pText != nullptr ? pText : "";
    Box.Buttons = pButtons->m_Titles;
    // An empty std::function tests false, so without an installed function the English keys are
    // shown.
    if (MessageBoxButtonTitles const& Titles = AccessButtonTitles())
    {
        for (std::string& Title : Box.Buttons)
        {
            std::string Shown = Titles(Title);
            if (!Shown.empty())
            {
                Title = std::move(Shown);
            }
        }
    }
    // Taken as an index into the entry's answers: the second button of yes/no/cancel gives IDNO.
    int32_t const nPressed = Backend.ShowMessageBox(Box);

    Backend.DoneTemporaryWindowedMode();
    Backend.SetCursorVisibility(bCursorWasShown);
    return pButtons->m_Answers[static_cast<size_t>(nPressed)];
}

int32_t ShowWindow(HWND hWnd, int32_t nCommand)
{
    // SW_MINIMIZE is treated as hiding, and restore and default as showing, so there is no
    // separate minimized state.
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
    // Casting -5 gives a non-null handle that cannot equal any record the layer allocates.
    return reinterpret_cast<HWND>(DESKTOP_WINDOW_HANDLE);
}

HMODULE GetModuleHandleA(LPCSTR pName)
{
    // Only the program's own module is known; any named module is reported as not found.
    return pName == nullptr ? reinterpret_cast<HMODULE>(MODULE_HANDLE) : nullptr;
}

int32_t ShowCursor(bool bShow)
{
    return AccessPlatformBackend().ShowSystemCursor(bShow);
}
