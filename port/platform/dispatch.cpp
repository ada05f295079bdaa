// Dispatching a window message to the game's window procedure.
// Kept apart from the queue so that only programs which dispatch need a MsgProc.
#include "port/platform/windowmessages.h"

LRESULT DispatchMessageA(MSG const* pMsg)
{
    if (pMsg == nullptr)
    {
        return 0;
    }
    return MsgProc(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}
