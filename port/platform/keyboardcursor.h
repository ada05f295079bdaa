// The keyboard state and the mouse cursor, as the Win32-style layer offers them.
#pragma once

#include "port/platform/win32types.h"

// The key's state at the moment of the call: the high-order bit (0x8000) is
// set while the key is down (for 16, 17 and 18 the modifier). Codes outside
// 0 to 255 are never down.
SHORT GetKeyState(int32_t nCode);

// 0x8000 (the high-order bit) while the key is down at the moment of the
// call, else 0; codes outside 0 to 255 give 0. There is no bit for a key
// pressed since the last call.
SHORT GetAsyncKeyState(int32_t nCode);

// Fills the cursor position in the game window's pixels, origin top left,
// y downwards. False only for a null point.
bool GetCursorPos(POINT* pPoint);

// Makes the cursor the visible one when it is not null and differs from the
// current one; returns the previous cursor.
HCURSOR SetCursor(HCURSOR hCursor);

// The current cursor, or null before any was set.
HCURSOR GetCursor();

// Loads a static (".cur") or animated (".ani") cursor file; null when it
// cannot be read or is not a cursor file.
HCURSOR LoadCursorFromFileA(LPCSTR pPath);

// The layer has no built-in cursors: null for every identifier, so that the
// cursor stays as it is when such a handle is set.
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR pIdentifier);
