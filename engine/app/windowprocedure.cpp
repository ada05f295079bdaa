// The global window procedure that the platform's message dispatch calls.
// Kept in a file of its own, so that a program with its own window procedure
// (a test of the platform layer) does not meet this one.
#include "engine/app/application.h"
#include "port/platform/windowmessages.h"

LRESULT MsgProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return CApplication::ForwardMessage(hWnd, nMessage, wParam, lParam);
}
