// The game window and the system cursor's visibility, as the Win32-style layer offers them.
#pragma once

#include <functional>
#include <string>

#include "port/platform/win32types.h"

// Creates the program's one game window with the given size, name and style
// and returns its handle; null when a game window already exists. The other
// arguments are taken and ignored.
HWND CreateWindowExA(DWORD nExStyle, LPCSTR pClassName, LPCSTR pWindowName, DWORD nStyle, int32_t x, int32_t y,
                     int32_t nWidth, int32_t nHeight, HWND hParent, HMENU hMenu, HINSTANCE hInstance, void* pParam);

// Closes the window; false when it is not the game window.
bool DestroyWindow(HWND hWnd);
// The same as DestroyWindow.
bool CloseWindow(HWND hWnd);

// The game window's frame on the screen; false for a null rectangle.
bool GetWindowRect(HWND hWnd, RECT* pRect);

// The class is forgotten with the program: always true.
bool UnregisterClassA(LPCSTR pClassName, HINSTANCE hInstance);

// Called once after the intro: a full-screen game window takes the screen.
void UnhideOpenGL();

// A modal message box. The low four bits of the type choose the buttons:
// 0 "ok" (answer IDOK), 3 "yes", "no", "cancel" (IDYES, IDNO, IDCANCEL),
// 4 "yes", "no" (IDYES, IDNO); any other type shows "unsupported" and
// answers IDOK. A full-screen game drops to windowed play for the box, and
// the cursor is visible while it shows; both come back afterwards.
int32_t MessageBoxA(HWND hWnd, LPCSTR pText, LPCSTR pCaption, UINT nType);
// The title a message box's button shows for its key ("ok", "yes", "no",
// "cancel"); an empty answer keeps the key. The game installs one once its
// texts are read; none (the default) shows the keys.
using MessageBoxButtonTitles = std::function<std::string(std::string const& Key)>;
void SetMessageBoxButtonTitles(MessageBoxButtonTitles Titles);

// Commands 0 and 6 hide the window, 5, 9 and 10 show it; the result is 1 when
// the window was visible before, else 0. Other commands write
// "ShowWindow() - command %d not supported, add it\n" to the error output and
// return 1.
int32_t ShowWindow(HWND hWnd, int32_t nCommand);

// Nothing to do on this platform: each returns 0 and changes nothing.
bool UpdateWindow(HWND hWnd);
bool AdjustWindowRect(RECT* pRect, DWORD nStyle, bool bMenu);
int32_t GetSystemMetrics(int32_t nIndex);
// Always null.
HWND GetForegroundWindow();

// Fills the rectangle; false for a null rectangle.
bool SetRect(RECT* pRect, int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom);

// The fixed pseudo handle -5; never a window of the layer.
HWND GetDesktopWindow();

// A null name gives the program's fixed handle 0xaaaaaaaa, any other name null.
HMODULE GetModuleHandleA(LPCSTR pName);

// Counts the display counter up (true) or down (false), shows or hides the
// cursor over the game view as the argument says, and returns the counter.
int32_t ShowCursor(bool bShow);
