// The game view's input: SDL mouse and keyboard events become the Win32 window messages the game reads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <SDL2/SDL_events.h>

#include "port/platform/win32types.h"

namespace Mvask
{
// What the view asks the machine to do with the cursor over it.
enum class ECursorChoice
{
    // The cursor image set through the device.
    DeviceCursor,
    // The system (or the kit's animated) cursor.
    SystemCursor,
    Hidden,
    // The mouse is not the game's: the arrow, shown.
    Arrow,
};

// Turns the game window's events into window messages, in the order the game
// expects them:
// - the mouse position goes out as WM_MOUSEMOVE with the buttons held; while
//   the mouse is outside the view or the program is not the active one the
//   game sees it resting at the view's centre;
// - a left press or release is preceded by a move to its position; double
//   clicks exist only for the left button;
// - a key press queues WM_CHAR (when it types a character), key messages for
//   modifiers that changed (Control, Shift, Alt), then WM_KEYDOWN.
// Alt+Enter asks for full screen to be toggled and reaches the game as nothing.
class GameOpenGLView
{
public:
    using MessageSink = std::function<void(UINT nMessage, WPARAM wParam, LPARAM lParam)>;

    explicit GameOpenGLView(MessageSink Sink);

    // The view's size in pixels (the window's client area).
    void SetViewSize(int32_t nWidth, int32_t nHeight);
    int32_t GetViewWidth() const { return m_nWidth; }
    int32_t GetViewHeight() const { return m_nHeight; }
    // Whether the program is the active one; losing it moves the game's mouse to the centre.
    void SetFrontmost(bool bFrontmost);
    bool IsFrontmost() const { return m_bFrontmost; }

    // One event of the game window. Characters of a key arrive in the text
    // event that follows it, so a key press waits for it until the next event
    // or the end of the batch.
    void HandleEvent(SDL_Event const& Event);
    // The batch of events is over: a key still waiting for its text goes out
    // with the character its key stands for.
    void EndOfEvents();

    // Asked when Alt+Enter is pressed (not repeated while held).
    void SetFullscreenToggle(std::function<void()> Toggle) { m_Toggle = std::move(Toggle); }

    // The key state by Win32 code, as the view's events left it; 16, 17 and
    // 18 are the modifiers.
    bool IsKeyDown(int32_t nCode) const;
    // Forgets every key (when the keyboard goes elsewhere).
    void ReleaseAllKeys();

    // The position last reported to the game, in view pixels.
    POINT GetLastPosition() const { return m_LastPos; }
    // The mouse as the view last saw it, whether or not it was the game's.
    POINT GetMousePosition() const { return m_MousePos; }
    bool ownMouse() const { return m_bOwnMouse; }

    // The cursor wishes of the game (ShowCursor) and of the device; each
    // re-reports the mouse at its last position.
    void setCursorVisible(bool bVisible);
    void setCursorVisibleDX(bool bVisible);
    bool cursorVisible() const { return m_bWantVisible; }
    bool cursorVisibleDX() const { return m_bWantVisibleDX; }
    void setHasDeviceCursor(bool bHas) { m_bHasDeviceCursor = bHas; }
    ECursorChoice GetCursorChoice() const;

    // Reports the mouse at the point (view pixels) as the game should see it.
    void updateMouseTo(int32_t x, int32_t y);

    // The position packing of every mouse message: negative coordinates
    // become 0, x in the low bits, y shifted left by 16.
    static LPARAM PackPosition(int32_t x, int32_t y);
    // The Win32 code of an SDL key; 0 for keys the game is not told about.
    static int32_t VirtualKeyOf(SDL_Keycode nKey);
    // The character a key stands for without a text event, 0 for none.
    static uint32_t CharacterOf(SDL_Keycode nKey, uint16_t nModifiers);

private:
    struct SPendingKey
    {
        bool m_bWaiting = false;
        SDL_Keysym m_Key{};
    };

    void OnKey(SDL_KeyboardEvent const& Event);
    void OnText(SDL_TextInputEvent const& Event);
    void OnMouseButton(SDL_MouseButtonEvent const& Event);
    void OnWheel(SDL_MouseWheelEvent const& Event);
    void OnWindowEvent(SDL_WindowEvent const& Event);
    // The key-down with its characters, then its modifiers and key message.
    void SendKeyDown(SDL_Keysym const& Key, std::u32string const& Characters);
    void FlushPendingKey();
    void SendModifiers(uint16_t nModifiers);
    WPARAM ButtonFlags() const;
    void Send(UINT nMessage, WPARAM wParam, LPARAM lParam);

    MessageSink m_Sink;
    std::function<void()> m_Toggle;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bFrontmost = true;
    bool m_bOwnMouse = false;
    POINT m_LastPos{0, 0};
    POINT m_MousePos{0, 0};
    bool m_bIsLeftDown = false;
    bool m_bIsRightDown = false;
    bool m_bIsMiddleDown = false;
    bool m_bWantVisible = true;
    bool m_bWantVisibleDX = true;
    bool m_bHasDeviceCursor = false;
    // The modifiers as last reported to the game: Control, Shift, Alt.
    bool m_bKnownControl = false;
    bool m_bKnownShift = false;
    bool m_bKnownAlt = false;
    bool m_bToggleInProgress = false;
    SPendingKey m_Pending;
    // A key that went out with the character it stands for; its text event,
    // should it come late after all, is not sent a second time.
    uint32_t m_nLateTextToDrop = 0;
    // Held keys by Win32 code, as the key events left them.
    std::array<bool, VK_CODE_COUNT> m_KeysDown{};
};
} // namespace Mvask
