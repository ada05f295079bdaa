// The window-message queue of the Win32-style layer and the dispatch to the game's window procedure.
#pragma once

#include "port/platform/win32types.h"

// Registers the game's window class: the layer keeps its window procedure,
// to which dispatch hands every message taken from the queue (a later
// registration replaces it). Returns 0 for a null class, else a non-zero atom.
ATOM RegisterClassExA(WNDCLASSEX const* pClass);

// Looks at the oldest queued message: copies it into the record when one is
// given and removes it when the remove flag is 1; false, with the record
// untouched, when the queue is empty. Window and range are ignored.
bool PeekMessageA(MSG* pMsg, HWND hWnd, UINT nFirst, UINT nLast, UINT nRemove);

// Appends a message for the window to the queue; the machine's events and the
// tests that stand in for it arrive this way. Always true.
bool PostMessageA(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

// Nothing to translate: characters arrive as their own messages. Returns 0.
int32_t TranslateMessage(MSG const* pMsg);

// Calls the registered window procedure with the record's window, message and
// parameters and returns its result; a null record, or no procedure, gives 0.
LRESULT DispatchMessageA(MSG const* pMsg);

// Appends the quit message (18) with no window and zero parameters.
void PostQuitMessage(int32_t nExitCode);

// Does nothing; returns 0.
LRESULT DefWindowProcA(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

// Appends a message to the back of the queue, as the machine's events do.
void addWindowMessage(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

// Removes the oldest queued message, when there is one (one, not all).
void clearWindowMessages();

// Drops pending mouse clicks, then lets the machine turn its events into
// window messages for the given milliseconds (at least once).
void ProcessEventsForMs(uint32_t nMilliseconds);
