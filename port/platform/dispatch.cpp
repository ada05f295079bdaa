// The game's window class and the dispatch of window messages to its procedure.
#include "port/platform/windowmessages.h"

namespace
{
// The procedure of the registered window class; the layer has one game window.
WNDPROC _pWindowProcedure = nullptr;
constexpr ATOM GAME_WINDOW_CLASS = 1;
} // namespace

ATOM RegisterClassExA(WNDCLASSEX const* pClass)
{
    if (pClass == nullptr)
    {
        return 0;
    }
    _pWindowProcedure = pClass->lpfnWndProc;
    return GAME_WINDOW_CLASS;
}

LRESULT DispatchMessageA(MSG const* pMsg)
{
    if (pMsg == nullptr || _pWindowProcedure == nullptr)
    {
        return 0;
    }
    return _pWindowProcedure(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}
