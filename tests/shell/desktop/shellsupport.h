// Test support for the desktop shell: an SDL backend on a chosen video driver, synthetic events, the queue's messages.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "port/platform/backend.h"
#include "port/platform/windowmessages.h"
#include "shell/desktop/kitlog.h"
#include "shell/desktop/sdlbackend.h"

namespace shelltest
{
// A queued message reduced to its code and parameters; the defaulted == compares field by field so
// whole vectors can go into EXPECT_EQ, and operator<< lets gtest print them on failure.
struct SMessage
{
    UINT m_nMessage;
    WPARAM m_wParam;
    LPARAM m_lParam;
    bool operator==(SMessage const&) const = default;
};

inline std::ostream& operator<<(std::ostream& Stream, SMessage const& Message)
{
    return Stream << "{" << Message.m_nMessage << ", " << Message.m_wParam << ", " << Message.m_lParam << "}";
}

// A mouse message's position: x in the low word, y in the high.
inline LPARAM At(int32_t x, int32_t y)
{
    // For example At(100, 50) is 100 | 50 << 16 = 3276900; a negative x converts to a uint32_t
    // with all bits set and fills the high word too.
    return static_cast<LPARAM>(static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16));
}

// Every queued message, oldest first; the queue is empty afterwards.
inline std::vector<SMessage> Drain()
{
    std::vector<SMessage> Messages;
    MSG Msg{};
    // A null window and a 0, 0 range take messages of every window and code, and PM_REMOVE takes
    // each off the queue.
    while (PeekMessageA(&Msg, nullptr, 0, 0, PM_REMOVE))
    {
        Messages.push_back(SMessage{Msg.message, Msg.wParam, Msg.lParam});
    }
    return Messages;
}

// The messages of the given codes only.
inline std::vector<SMessage> Only(std::vector<SMessage> const& Messages, std::vector<UINT> const& Codes)
{
    // Kept follows the order of Messages, not of Codes; a code listed twice in Codes keeps its
    // message twice.
    std::vector<SMessage> Kept;
    for (SMessage const& Message : Messages)
    {
        for (UINT const nCode : Codes)
        {
            if (Message.m_nMessage == nCode)
            {
                Kept.push_back(Message);
            }
        }
    }
    return Kept;
}

// Builds a key event with the scancode looked up from the keycode and a state matching down or up;
// a failing ASSERT_EQ returns from this helper only, while gtest still marks the test failed.
inline void PushKey(bool bDown, SDL_Keycode nKey, uint16_t nModifiers = KMOD_NONE, bool bRepeat = false)
{
    SDL_Event Event{};
    Event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    Event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    Event.key.repeat = bRepeat ? 1 : 0;
    Event.key.keysym.sym = nKey;
    Event.key.keysym.scancode = SDL_GetScancodeFromKey(nKey);
    Event.key.keysym.mod = nModifiers;
    ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
}

inline void PushText(char const* pText)
{
    SDL_Event Event{};
    Event.type = SDL_TEXTINPUT;
    // At most size - 1 bytes are copied into the zeroed event, so the last byte stays zero and
    // longer text is cut short but still ends.
    std::strncpy(Event.text.text, pText, sizeof(Event.text.text) - 1);
    ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
}

inline void PushMotion(int32_t x, int32_t y)
{
    SDL_Event Event{};
    Event.type = SDL_MOUSEMOTION;
    Event.motion.x = x;
    Event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
}

inline void PushButton(bool bDown, uint8_t nButton, int32_t x, int32_t y, uint8_t nClicks = 1)
{
    SDL_Event Event{};
    Event.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    Event.button.button = nButton;
    Event.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    Event.button.clicks = nClicks;
    Event.button.x = x;
    Event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
}

inline void PushWheel(float fDelta, bool bFlipped = false)
{
    SDL_Event Event{};
    Event.type = SDL_MOUSEWHEEL;
    // y takes the value truncated toward zero, e.g. 1.5 becomes 1 and -0.5 becomes 0, while
    // preciseY keeps the fraction.
    Event.wheel.y = static_cast<Sint32>(fDelta);
    Event.wheel.preciseY = fDelta;
    Event.wheel.direction = bFlipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
}

inline void PushWindowEvent(uint8_t nEvent, uint32_t nWindowID = 0)
{
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.event = nEvent;
    Event.window.windowID = nWindowID;
    ASSERT_EQ(SDL_PushEvent(&Event), 1) << SDL_GetError();
}

// The kit log's lines while a test runs.
class CKitLogCapture
{
public:
    // Clears the lines shared by every capture and installs Record as the sink; the destructor
    // removes the sink again, and the lines stay readable afterwards because they live in a
    // function-level static.
    CKitLogCapture()
    {
        Lines().clear();
        Mvask::SetKitLogSink(&Record);
    }
    ~CKitLogCapture() { Mvask::SetKitLogSink(nullptr); }
    CKitLogCapture(CKitLogCapture const&) = delete;
    CKitLogCapture& operator=(CKitLogCapture const&) = delete;

    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> _Lines;
        return _Lines;
    }
    // True when any captured line contains Text as a substring.
    static bool Contains(std::string const& Text)
    {
        for (std::string const& Line : Lines())
        {
            if (Line.find(Text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

private:
    static void Record(char const* pLine) { Lines().push_back(pLine); }
};

// Installs an SDL backend on the video driver ("dummy" needs no display;
// "x11" needs one); false when SDL's video cannot start.
inline Mvask::CSDLBackend* InstallSDLBackend(char const* pDriver, std::string& Error)
{
    // The hint is set before Create, so the backend starts SDL video on that driver; when Create
    // fails it returns null and Error holds the reason, and no backend is installed.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, pDriver);
    std::unique_ptr<Mvask::CSDLBackend> pBackend = Mvask::CSDLBackend::Create(Error);
    if (pBackend == nullptr)
    {
        return nullptr;
    }
    // The manual clock starts at 0, and the raw pointer is kept before the platform takes
    // ownership.
    pBackend->UseManualClock(0);
    Mvask::CSDLBackend* const pRaw = pBackend.get();
    SetPlatformBackend(std::move(pBackend));
    return pRaw;
}

inline void RemoveBackend()
{
    // The backend is replaced before SDL_Quit shuts SDL down.
    SetPlatformBackend(nullptr);
    SDL_Quit();
}
} // namespace shelltest
