// The Win32 vocabulary of the platform layer: handles, records, message and key numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The original program was 32-bit: its words and longs are 32 bits wide, and
// so are the message parameters that reach the window procedure.
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using SHORT = int16_t;
using WPARAM = uint32_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using ATOM = uint16_t;
using LPCSTR = char const*;

// The one game window. The handle points at the layer's record of it; other
// handle values (the desktop's pseudo handle) are never read through.
struct HWND__
{
    std::string Name;
    std::string ClassName;
    DWORD nStyle = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    bool bVisible = false;
};
using HWND = HWND__*;

// A loaded cursor: the file's bytes, which a backend that draws turns into an
// image. The layer keeps every loaded cursor until its backend goes.
struct HCURSOR__
{
    std::string Path;
    bool bAnimated = false;
    std::vector<uint8_t> Data;
};
using HCURSOR = HCURSOR__*;

// Handles that the layer only hands around.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HICON__;
using HICON = HICON__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;

struct POINT
{
    LONG x;
    LONG y;
};

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSEX
{
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
using WNDCLASSEXA = WNDCLASSEX;

// Eight 32-bit words, as the 32-bit original reported memory.
struct MEMORYSTATUS
{
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};

struct LARGE_INTEGER
{
    int64_t QuadPart;
};

// A calendar date and time of day, eight 16-bit members.
struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Window messages.
constexpr UINT WM_NULL = 0;
constexpr UINT WM_DESTROY = 2;
constexpr UINT WM_ACTIVATE = 6;
constexpr UINT WM_QUIT = 18;
constexpr UINT WM_ACTIVATEAPP = 28;
constexpr UINT WM_SETCURSOR = 32;
constexpr UINT WM_NCLBUTTONDOWN = 161;
constexpr UINT WM_NCLBUTTONUP = 162;
constexpr UINT WM_NCLBUTTONDBLCLK = 163;
constexpr UINT WM_NCRBUTTONDOWN = 164;
constexpr UINT WM_NCRBUTTONUP = 165;
constexpr UINT WM_NCRBUTTONDBLCLK = 166;
constexpr UINT WM_NCMBUTTONDOWN = 167;
constexpr UINT WM_NCMBUTTONUP = 168;
constexpr UINT WM_NCMBUTTONDBLCLK = 169;
constexpr UINT WM_KEYDOWN = 256;
constexpr UINT WM_KEYUP = 257;
constexpr UINT WM_CHAR = 258;
constexpr UINT WM_MOUSEMOVE = 512;
constexpr UINT WM_LBUTTONDOWN = 513;
constexpr UINT WM_LBUTTONUP = 514;
constexpr UINT WM_LBUTTONDBLCLK = 515;
constexpr UINT WM_RBUTTONDOWN = 516;
constexpr UINT WM_RBUTTONUP = 517;
constexpr UINT WM_RBUTTONDBLCLK = 518;
constexpr UINT WM_MBUTTONDOWN = 519;
constexpr UINT WM_MBUTTONUP = 520;
constexpr UINT WM_MBUTTONDBLCLK = 521;
constexpr UINT WM_MOUSEWHEEL = 522;

// The remove flag of PeekMessageA.
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// Virtual-key codes.
constexpr int32_t VK_TAB = 9;
constexpr int32_t VK_RETURN = 13;
constexpr int32_t VK_SHIFT = 16;
constexpr int32_t VK_CONTROL = 17;
constexpr int32_t VK_MENU = 18;
constexpr int32_t VK_PAUSE = 19;
constexpr int32_t VK_ESCAPE = 27;
constexpr int32_t VK_SPACE = 32;
constexpr int32_t VK_PRIOR = 33;
constexpr int32_t VK_NEXT = 34;
constexpr int32_t VK_END = 35;
constexpr int32_t VK_HOME = 36;
constexpr int32_t VK_LEFT = 37;
constexpr int32_t VK_UP = 38;
constexpr int32_t VK_RIGHT = 39;
constexpr int32_t VK_DOWN = 40;
constexpr int32_t VK_INSERT = 45;
constexpr int32_t VK_DELETE = 46;
constexpr int32_t VK_HELP = 47;
constexpr int32_t VK_NUMPAD0 = 96;
constexpr int32_t VK_MULTIPLY = 106;
constexpr int32_t VK_ADD = 107;
constexpr int32_t VK_SUBTRACT = 109;
constexpr int32_t VK_DECIMAL = 110;
constexpr int32_t VK_DIVIDE = 111;
constexpr int32_t VK_F1 = 112;
constexpr int32_t VK_F12 = 123;
constexpr int32_t VK_F24 = 135;
constexpr int32_t VK_LSHIFT = 160;
constexpr int32_t VK_RSHIFT = 161;
constexpr int32_t VK_LCONTROL = 162;
constexpr int32_t VK_RCONTROL = 163;
constexpr int32_t VK_LMENU = 164;
constexpr int32_t VK_RMENU = 165;
// The punctuation keys of the main keyboard (US layout).
constexpr int32_t VK_OEM_1 = 186;      // ';'
constexpr int32_t VK_OEM_PLUS = 187;   // '='
constexpr int32_t VK_OEM_COMMA = 188;  // ','
constexpr int32_t VK_OEM_MINUS = 189;  // '-'
constexpr int32_t VK_OEM_PERIOD = 190; // '.'
constexpr int32_t VK_OEM_2 = 191;      // '/'
constexpr int32_t VK_OEM_3 = 192;      // '`'
constexpr int32_t VK_OEM_4 = 219;      // '['
constexpr int32_t VK_OEM_5 = 220;      // backslash
constexpr int32_t VK_OEM_6 = 221;      // ']'
constexpr int32_t VK_OEM_7 = 222;      // apostrophe
// Key codes run from 0 to 255; the layer knows no others.
constexpr int32_t VK_CODE_COUNT = 256;

// Window styles and class styles.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr UINT CS_DBLCLKS = 0x0008u;
constexpr UINT CS_CLASSDC = 0x0040u;

// ShowWindow commands.
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_RESTORE = 9;
constexpr int32_t SW_SHOWDEFAULT = 10;

// MessageBoxA: the buttons (the low four bits of the type) and the answers.
constexpr UINT MB_OK = 0;
constexpr UINT MB_OKCANCEL = 1;
constexpr UINT MB_YESNOCANCEL = 3;
constexpr UINT MB_YESNO = 4;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

// GetSystemMetrics indices.
constexpr int32_t SM_CYCAPTION = 4;
constexpr int32_t SM_CXFIXEDFRAME = 7;

// The standard arrow cursor's identifier, as MAKEINTRESOURCE passes it.
inline LPCSTR const IDC_ARROW = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32512));

constexpr WORD LOWORD(uint32_t value)
{
    return static_cast<WORD>(value & 0xFFFFu);
}

constexpr WORD HIWORD(uint32_t value)
{
    return static_cast<WORD>((value >> 16) & 0xFFFFu);
}

constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    return static_cast<LPARAM>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return static_cast<WPARAM>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

// The signed wheel delta in the high word of a wheel message's wParam.
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wParam)
{
    return static_cast<SHORT>(HIWORD(wParam));
}
