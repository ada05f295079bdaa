// The keyboard state and the mouse cursor, as the Win32-style layer offers them.
#include "port/platform/keyboardcursor.h"

#include "port/platform/backend.h"

namespace
{
// Both key-state functions report only this bit; the low-order bit is never set.
constexpr uint16_t KEY_DOWN_BIT = 0x8000u;
} // namespace

SHORT GetKeyState(int32_t nCode)
{
    // Same answer as GetAsyncKeyState: both read the backend's current key state.
    return AccessPlatformBackend().IsKeyDown(nCode) ? static_cast<SHORT>(KEY_DOWN_BIT) : SHORT{0};
}

SHORT GetAsyncKeyState(int32_t nCode)
{
    return AccessPlatformBackend().IsKeyDown(nCode) ? static_cast<SHORT>(KEY_DOWN_BIT) : SHORT{0};
}

bool GetCursorPos(POINT* pPoint)
{
    if (pPoint == nullptr)
    {
        return false;
    }
    CPlatformBackend const& Backend = AccessPlatformBackend();
    // A position the backend is holding takes priority over the live one.
    if (!Backend.GetHeldCursorPosition(*pPoint))
    {
        *pPoint = Backend.GetCursorPosition();
    }
    return true;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    return AccessPlatformBackend().SelectCursor(hCursor);
}

HCURSOR GetCursor()
{
    return AccessPlatformBackend().GetSelectedCursor();
}

HCURSOR LoadCursorFromFileA(LPCSTR pPath)
{
    return AccessPlatformBackend().LoadCursorFile(pPath);
}

HCURSOR LoadCursorA(HINSTANCE /*hInstance*/, LPCSTR /*pIdentifier*/)
{
    // Ignores both arguments.
    return nullptr;
}
