// The game view's input: SDL mouse and keyboard events become the Win32 window messages the game reads.
#include "shell/desktop/gameopenglview.h"

#include <cmath>

namespace Mvask
{
namespace
{
// One wheel step becomes 20 units of WM_MOUSEWHEEL delta; a precise scroll of 1.5 gives 30.
constexpr float WHEEL_UNITS_PER_LINE = 20.0f;
constexpr uint32_t DELETE_CHARACTER = 127;
constexpr uint32_t BACKSPACE_CHARACTER = 8;
// Characters above this value are never sent as WM_CHAR.
constexpr uint32_t LAST_SINGLE_BYTE_CHARACTER = 255;
// The button bits of the mouse messages' wParam, which follow Win32's MK_LBUTTON, MK_RBUTTON and
// MK_MBUTTON values.
constexpr WPARAM LEFT_FLAG = 1;
constexpr WPARAM RIGHT_FLAG = 2;
constexpr WPARAM MIDDLE_FLAG = 16;

// Pairs an SDL keycode with the Win32 virtual-key code the game is told.
struct SKeyCode
{
    SDL_Keycode m_nKey;
    int32_t m_nCode;
};

// The keys the game is told about, besides letters, digits and space.
constexpr SKeyCode MESSAGE_KEYS[] = {
    {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_HELP, VK_HELP},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_BACKSPACE, 8},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PLUS, VK_ADD},
    // Punctuation has the Win32 codes of its keys: the characters' own codes
    // would make '.' read as Delete (46) and '-' as Insert (45).
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// Keys whose state can be asked for but that send no key message.
constexpr SKeyCode STATE_ONLY_KEYS[] = {
    {SDLK_LSHIFT, VK_LSHIFT},     {SDLK_RSHIFT, VK_RSHIFT},       {SDLK_LCTRL, VK_LCONTROL},
    {SDLK_RCTRL, VK_RCONTROL},    {SDLK_LALT, VK_LMENU},          {SDLK_RALT, VK_RMENU},
    {SDLK_PAUSE, VK_PAUSE},       {SDLK_CAPSLOCK, 20},            {SDLK_PRINTSCREEN, 44},
    {SDLK_LGUI, 91},              {SDLK_RGUI, 92},                {SDLK_APPLICATION, 93},
    {SDLK_NUMLOCKCLEAR, 144},     {SDLK_SCROLLLOCK, 145},         {SDLK_F13, 124},
    {SDLK_F14, 125},              {SDLK_F15, 126},                {SDLK_F16, 127},
};

// The characters of the main keyboard's keys with Shift held (US layout), for
// keys that arrive without their text.
constexpr char SHIFTED_FROM[] = "1234567890-=[]\\;',./`";
// SHIFTED_TO[i] is the shifted form of SHIFTED_FROM[i], so both strings must keep the same length
// and order; '9', at index 8, gives '('.
constexpr char SHIFTED_TO[] = "!@#$%^&*()_+{}|:\"<>?~";

// A linear scan where the first match wins. 0 means the key is unknown, and every caller treats it
// as "no key".
int32_t LookUp(SKeyCode const* pTable, size_t nCount, SDL_Keycode nKey)
{
    for (size_t i = 0; i < nCount; ++i)
    {
        if (pTable[i].m_nKey == nKey)
        {
            return pTable[i].m_nCode;
        }
    }
    return 0;
}

// The code of a key for the key-state table (a superset of the messages' codes).
int32_t TrackedCodeOf(SDL_Keycode nKey)
{
    int32_t const nCode = GameOpenGLView::VirtualKeyOf(nKey);
    if (nCode != 0)
    {
        return nCode;
    }
    return LookUp(STATE_ONLY_KEYS, sizeof(STATE_ONLY_KEYS) / sizeof(STATE_ONLY_KEYS[0]), nKey);
}

// Only Shift, Ctrl and Alt count here; OnKey turns their events into modifier changes rather than
// key messages.
bool IsModifierKey(SDL_Keycode nKey)
{
    return nKey == SDLK_LSHIFT || nKey == SDLK_RSHIFT || nKey == SDLK_LCTRL || nKey == SDLK_RCTRL ||
           nKey == SDLK_LALT || nKey == SDLK_RALT;
}

uint16_t ModifierBitOf(SDL_Keycode nKey)
{
    switch (nKey)
    {
    case SDLK_LSHIFT:
        return KMOD_LSHIFT;
    case SDLK_RSHIFT:
        return KMOD_RSHIFT;
    case SDLK_LCTRL:
        return KMOD_LCTRL;
    case SDLK_RCTRL:
        return KMOD_RCTRL;
    case SDLK_LALT:
        return KMOD_LALT;
    case SDLK_RALT:
        return KMOD_RALT;
    default:
        return 0;
    }
}

// The code points of UTF-8 text; broken sequences are skipped.
std::u32string DecodeUtf8(char const* pText)
{
    // The lead byte's mask keeps its payload bits and sets how many continuation bytes follow. For
    // 0xC3 0xA9: 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
    std::u32string Decoded;
    auto const* p = reinterpret_cast<unsigned char const*>(pText);
    while (*p != 0)
    {
        uint32_t nCode = *p;
        int32_t nFollowing = 0;
        if (nCode < 0x80)
        {
            nFollowing = 0;
        }
        else if ((nCode & 0xE0) == 0xC0)
        {
            nCode &= 0x1F;
            nFollowing = 1;
        }
        else if ((nCode & 0xF0) == 0xE0)
        {
            nCode &= 0x0F;
            nFollowing = 2;
        }
        else if ((nCode & 0xF8) == 0xF0)
        {
            nCode &= 0x07;
            nFollowing = 3;
        }
        else
        {
            // A stray continuation byte or an invalid lead byte is skipped on its own.
            ++p;
            continue;
        }
        ++p;
        bool bBroken = false;
        for (int32_t i = 0; i < nFollowing; ++i)
        {
            // A byte that is not a continuation ends the sequence without being used, so it is
            // read again as a new lead. The terminating 0 fails this test as well, so decoding
            // never reads past the end.
            if ((*p & 0xC0) != 0x80)
            {
                bBroken = true;
                break;
            }
            nCode = (nCode << 6) | (*p & 0x3F);
            ++p;
        }
        if (!bBroken)
        {
            Decoded += static_cast<char32_t>(nCode);
        }
    }
    return Decoded;
}
} // namespace

GameOpenGLView::GameOpenGLView(MessageSink Sink) : m_Sink(std::move(Sink)) {}

void GameOpenGLView::SetViewSize(int32_t nWidth, int32_t nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
}

void GameOpenGLView::SetFrontmost(bool bFrontmost)
{
    m_bFrontmost = bFrontmost;
    if (!bFrontmost)
    {
        // Releases happen elsewhere now; keys must not read as held for ever.
        ReleaseAllKeys();
    }
    // Re-sent so mouse ownership, and with it the cursor choice, follows the change of focus.
    updateMouseTo(m_MousePos.x, m_MousePos.y);
}

// x goes in the low word and y in the high word, with negatives sent as 0; (3, 5) packs to
// 0x00050003.
LPARAM GameOpenGLView::PackPosition(int32_t x, int32_t y)
{
    uint32_t const nX = x < 0 ? 0u : static_cast<uint32_t>(x);
    uint32_t const nY = y < 0 ? 0u : static_cast<uint32_t>(y);
    return static_cast<LPARAM>(nX | (nY << 16));
}

int32_t GameOpenGLView::VirtualKeyOf(SDL_Keycode nKey)
{
    if (nKey >= SDLK_a && nKey <= SDLK_z)
    {
        return 'A' + (nKey - SDLK_a);
    }
    if (nKey >= SDLK_0 && nKey <= SDLK_9)
    {
        return nKey;
    }
    if (nKey == SDLK_SPACE)
    {
        return VK_SPACE;
    }
    if (nKey >= SDLK_F1 && nKey <= SDLK_F12)
    {
        return VK_F1 + (nKey - SDLK_F1);
    }
    if (nKey >= SDLK_KP_1 && nKey <= SDLK_KP_9)
    {
        return VK_NUMPAD0 + 1 + (nKey - SDLK_KP_1);
    }
    if (nKey == SDLK_KP_0)
    {
        return VK_NUMPAD0;
    }
    return LookUp(MESSAGE_KEYS, sizeof(MESSAGE_KEYS) / sizeof(MESSAGE_KEYS[0]), nKey);
}

// Ctrl with a letter gives the control codes 1..26, so Ctrl+C gives 3. Caps Lock flips Shift for
// letters only. Keypad keys give their characters whatever the modifiers. Characters that are not
// printable come from the switch below.
uint32_t GameOpenGLView::CharacterOf(SDL_Keycode nKey, uint16_t nModifiers)
{
    bool const bShift = (nModifiers & KMOD_SHIFT) != 0;
    bool const bControl = (nModifiers & KMOD_CTRL) != 0;
    if (nKey >= SDLK_a && nKey <= SDLK_z)
    {
        if (bControl)
        {
            return static_cast<uint32_t>(nKey - SDLK_a + 1);
        }
        bool const bCapital = bShift != ((nModifiers & KMOD_CAPS) != 0);
        return static_cast<uint32_t>(bCapital ? nKey - SDLK_a + 'A' : nKey);
    }
    if (nKey >= SDLK_KP_1 && nKey <= SDLK_KP_9)
    {
        return static_cast<uint32_t>('1' + (nKey - SDLK_KP_1));
    }
    switch (nKey)
    {
    case SDLK_KP_0:
        return '0';
    case SDLK_KP_PERIOD:
        return '.';
    case SDLK_KP_DIVIDE:
        return '/';
    case SDLK_KP_MULTIPLY:
        return '*';
    case SDLK_KP_MINUS:
        return '-';
    case SDLK_KP_PLUS:
        return '+';
    case SDLK_BACKSPACE:
        return BACKSPACE_CHARACTER;
    case SDLK_TAB:
        return '\t';
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return '\r';
    case SDLK_ESCAPE:
        return 27;
    default:
        break;
    }
    // From space up to '~', SDL keycodes equal their ASCII characters.
    if (nKey >= SDLK_SPACE && nKey < SDLK_DELETE)
    {
        char const cKey = static_cast<char>(nKey);
        if (bShift && cKey != '\0')
        {
            for (size_t i = 0; SHIFTED_FROM[i] != '\0'; ++i)
            {
                if (SHIFTED_FROM[i] == cKey)
                {
                    return static_cast<unsigned char>(SHIFTED_TO[i]);
                }
            }
        }
        return static_cast<uint32_t>(nKey);
    }
    return 0;
}

// A key still waiting for its text is sent as soon as any other event arrives, so the game gets
// its messages in event order.
void GameOpenGLView::HandleEvent(SDL_Event const& Event)
{
    if (m_Pending.m_bWaiting && Event.type != SDL_TEXTINPUT)
    {
        FlushPendingKey();
    }
    switch (Event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(Event.key);
        break;
    case SDL_TEXTINPUT:
        OnText(Event.text);
        break;
    case SDL_MOUSEMOTION:
        m_MousePos = POINT{Event.motion.x, Event.motion.y};
        updateMouseTo(Event.motion.x, Event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseButton(Event.button);
        break;
    case SDL_MOUSEWHEEL:
        OnWheel(Event.wheel);
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(Event.window);
        break;
    default:
        break;
    }
}

// Call after each batch of events, so a key whose text never arrives is not held back until the
// next event.
void GameOpenGLView::EndOfEvents()
{
    if (m_Pending.m_bWaiting)
    {
        FlushPendingKey();
    }
}

void GameOpenGLView::OnKey(SDL_KeyboardEvent const& Event)
{
    bool const bDown = Event.type == SDL_KEYDOWN;
    SDL_Keysym Key = Event.keysym;
    int32_t const nTracked = TrackedCodeOf(Key.sym);
    // 0 means the key is unknown; codes outside the table are not tracked.
    if (nTracked > 0 && nTracked < VK_CODE_COUNT)
    {
        m_KeysDown[static_cast<size_t>(nTracked)] = bDown;
    }

    if (IsModifierKey(Key.sym))
    {
        // The event's own modifier bit follows the key, whatever the flags say.
        uint16_t const nBit = ModifierBitOf(Key.sym);
        // On a left Shift press, mod may not yet contain KMOD_LSHIFT. Forcing the bit on makes
        // SendModifiers send Shift down.
        Key.mod = bDown ? static_cast<uint16_t>(Key.mod | nBit) : static_cast<uint16_t>(Key.mod & ~nBit);
        SendModifiers(Key.mod);
        return;
    }

    // Alt+Enter calls m_Toggle once per press; repeats while the key is held are ignored until
    // release, and the game never sees these Enter events.
    if ((Key.sym == SDLK_RETURN || Key.sym == SDLK_KP_ENTER) && (Key.mod & KMOD_ALT) != 0)
    {
        if (bDown && !m_bToggleInProgress)
        {
            m_bToggleInProgress = true;
            if (m_Toggle)
            {
                m_Toggle();
            }
        }
        else if (!bDown)
        {
            m_bToggleInProgress = false;
        }
        return;
    }

    if (!bDown)
    {
        int32_t const nCode = VirtualKeyOf(Key.sym);
        if (nCode != 0)
        {
            SendModifiers(Key.mod);
            Send(WM_KEYUP, static_cast<WPARAM>(nCode), 0);
        }
        return;
    }

    // A new press cancels any late text still expected from a key that was flushed earlier.
    m_nLateTextToDrop = 0;
    uint32_t const nCharacter = CharacterOf(Key.sym, Key.mod);
    // Control characters, Delete and Ctrl combinations are sent at once with the character
    // CharacterOf gives; printable keys wait for the text event.
    if (nCharacter >= ' ' && nCharacter != DELETE_CHARACTER && (Key.mod & KMOD_CTRL) == 0)
    {
        // A typing key: its characters come in the text event that follows.
        m_Pending.m_bWaiting = true;
        m_Pending.m_Key = Key;
        return;
    }
    SendKeyDown(Key, nCharacter != 0 ? std::u32string(1, static_cast<char32_t>(nCharacter)) : std::u32string());
}

void GameOpenGLView::OnText(SDL_TextInputEvent const& Event)
{
    std::u32string const Characters = DecodeUtf8(Event.text);
    if (m_Pending.m_bWaiting)
    {
        m_Pending.m_bWaiting = false;
        SendKeyDown(m_Pending.m_Key, Characters);
        return;
    }
    // The key was already flushed with CharacterOf's guess, so one late text that matches it is
    // dropped, once.
    if (m_nLateTextToDrop != 0 && Characters.size() == 1 && Characters[0] == m_nLateTextToDrop)
    {
        m_nLateTextToDrop = 0;
        return;
    }
    // Text without a key of its own (a composed character).
    for (char32_t const c : Characters)
    {
        if (c != 0 && c <= LAST_SINGLE_BYTE_CHARACTER)
        {
            Send(WM_CHAR, static_cast<WPARAM>(c), 0);
        }
    }
}

// Sends the key with the character CharacterOf derives from the US layout, and remembers that
// character so a late text event carrying the same one is dropped.
void GameOpenGLView::FlushPendingKey()
{
    m_Pending.m_bWaiting = false;
    uint32_t const nCharacter = CharacterOf(m_Pending.m_Key.sym, m_Pending.m_Key.mod);
    m_nLateTextToDrop = nCharacter;
    SendKeyDown(m_Pending.m_Key, std::u32string(1, static_cast<char32_t>(nCharacter)));
}

// WM_CHAR messages go before WM_KEYDOWN, and the modifier state is brought up to date just before
// the key down. A key with no virtual code sends only its characters.
void GameOpenGLView::SendKeyDown(SDL_Keysym const& Key, std::u32string const& Characters)
{
    for (char32_t c : Characters)
    {
        if (c == DELETE_CHARACTER)
        {
            c = BACKSPACE_CHARACTER;
        }
        // The game reads single-byte (Latin-1) characters only.
        if (c != 0 && c <= LAST_SINGLE_BYTE_CHARACTER)
        {
            Send(WM_CHAR, static_cast<WPARAM>(c), 0);
        }
    }
    int32_t const nCode = VirtualKeyOf(Key.sym);
    if (nCode == 0)
    {
        return;
    }
    SendModifiers(Key.mod);
    Send(WM_KEYDOWN, static_cast<WPARAM>(nCode), 0);
}

// A modifier down or up is sent only when its state differs from the last one sent, so repeated
// calls with the same flags send nothing. Left and right keys share one message.
void GameOpenGLView::SendModifiers(uint16_t nModifiers)
{
    struct SModifier
    {
        uint16_t m_nMask;
        int32_t m_nCode;
        // A pointer to the member that holds the state last sent for this modifier.
        bool GameOpenGLView::*m_pKnown;
    };
    static SModifier const MODIFIERS[] = {
        {KMOD_CTRL, VK_CONTROL, &GameOpenGLView::m_bKnownControl},
        {KMOD_SHIFT, VK_SHIFT, &GameOpenGLView::m_bKnownShift},
        {KMOD_ALT, VK_MENU, &GameOpenGLView::m_bKnownAlt},
    };
    for (SModifier const& Modifier : MODIFIERS)
    {
        bool const bHeld = (nModifiers & Modifier.m_nMask) != 0;
        bool& bKnown = this->*Modifier.m_pKnown;
        if (bHeld != bKnown)
        {
            bKnown = bHeld;
            Send(bHeld ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(Modifier.m_nCode), 0);
        }
    }
}

// Shift, Ctrl and Alt read as held when the last state sent says so or when either side's key is
// down.
bool GameOpenGLView::IsKeyDown(int32_t nCode) const
{
    switch (nCode)
    {
    case VK_SHIFT:
        return m_bKnownShift || m_KeysDown[VK_LSHIFT] || m_KeysDown[VK_RSHIFT];
    case VK_CONTROL:
        return m_bKnownControl || m_KeysDown[VK_LCONTROL] || m_KeysDown[VK_RCONTROL];
    case VK_MENU:
        return m_bKnownAlt || m_KeysDown[VK_LMENU] || m_KeysDown[VK_RMENU];
    default:
        return nCode > 0 && nCode < VK_CODE_COUNT && m_KeysDown[static_cast<size_t>(nCode)];
    }
}

void GameOpenGLView::ReleaseAllKeys()
{
    m_KeysDown.fill(false);
}

void GameOpenGLView::OnMouseButton(SDL_MouseButtonEvent const& Event)
{
    bool const bDown = Event.type == SDL_MOUSEBUTTONDOWN;
    // Stored so later re-sends from updateMouseTo use the click's position.
    m_MousePos = POINT{Event.x, Event.y};
    LPARAM const Position = PackPosition(Event.x, Event.y);
    switch (Event.button)
    {
    case SDL_BUTTON_LEFT:
        // The move carries the buttons as they were before the change.
        updateMouseTo(Event.x, Event.y);
        if (bDown)
        {
            m_bIsLeftDown = true;
            m_bIsRightDown = false;
            // The second and later clicks of a quick series all send WM_LBUTTONDBLCLK.
            Send(Event.clicks >= 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, LEFT_FLAG, Position);
        }
        else
        {
            m_bIsLeftDown = false;
            Send(WM_LBUTTONUP, 0, Position);
        }
        break;
    case SDL_BUTTON_RIGHT:
        m_bIsRightDown = bDown;
        Send(bDown ? WM_RBUTTONDOWN : WM_RBUTTONUP, bDown ? RIGHT_FLAG : 0, Position);
        break;
    // Every other button, side buttons included, is reported as the middle button.
    default:
        m_bIsMiddleDown = bDown;
        Send(bDown ? WM_MBUTTONDOWN : WM_MBUTTONUP, bDown ? MIDDLE_FLAG : 0, Position);
        break;
    }
}

void GameOpenGLView::OnWheel(SDL_MouseWheelEvent const& Event)
{
    // preciseY is used when it is nonzero, and the whole-step y otherwise. A flipped direction is
    // negated, so the sign means the same way under either system setting.
    float fDelta = Event.preciseY;
    if (fDelta == 0.0f && Event.y != 0)
    {
        fDelta = static_cast<float>(Event.y);
    }
    if (Event.direction == SDL_MOUSEWHEEL_FLIPPED)
    {
        fDelta = -fDelta;
    }
    float const fUnits = fDelta * WHEEL_UNITS_PER_LINE;
    if (!std::isfinite(fUnits) || fUnits == 0.0f)
    {
        return;
    }
    // Held within 16 bits: the amount travels in the high word.
    int32_t const nUnits = static_cast<int32_t>(std::fmax(-32768.0f, std::fmin(32767.0f, fUnits)));
    // -1 step gives -20; as uint32 shifted left by 16 it is 0xFFEC0000, and its high word reads
    // back as -20 when taken as signed 16-bit.
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint32_t>(nUnits) << 16), 0);
}

void GameOpenGLView::OnWindowEvent(SDL_WindowEvent const& Event)
{
    switch (Event.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        SetViewSize(Event.data1, Event.data2);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // (-1, -1) lies outside the view, so updateMouseTo gives up ownership of the mouse.
        m_MousePos = POINT{-1, -1};
        updateMouseTo(-1, -1);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetFrontmost(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SetFrontmost(false);
        break;
    default:
        break;
    }
}

WPARAM GameOpenGLView::ButtonFlags() const
{
    return (m_bIsLeftDown ? LEFT_FLAG : 0) | (m_bIsRightDown ? RIGHT_FLAG : 0) | (m_bIsMiddleDown ? MIDDLE_FLAG : 0);
}

// Outside the view or without focus, the game is told the mouse sits at the view's centre, (400,
// 300) for 800x600. m_bOwnMouse set here decides GetCursorChoice.
void GameOpenGLView::updateMouseTo(int32_t x, int32_t y)
{
    bool const bInside = x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight;
    m_bOwnMouse = m_bFrontmost && bInside;
    m_LastPos = m_bOwnMouse ? POINT{x, y} : POINT{m_nWidth / 2, m_nHeight / 2};
    Send(WM_MOUSEMOVE, ButtonFlags(), PackPosition(m_LastPos.x, m_LastPos.y));
}

// Re-sends the current position so ownership is recomputed and the game gets a fresh move.
void GameOpenGLView::setCursorVisible(bool bVisible)
{
    m_bWantVisible = bVisible;
    updateMouseTo(m_MousePos.x, m_MousePos.y);
}

void GameOpenGLView::setCursorVisibleDX(bool bVisible)
{
    m_bWantVisibleDX = bVisible;
    updateMouseTo(m_MousePos.x, m_MousePos.y);
}

// Checked in order: a mouse the view does not own gets the arrow; a DX request with a device
// cursor gets that cursor; any visible request gets the system cursor; otherwise the cursor is
// hidden.
ECursorChoice GameOpenGLView::GetCursorChoice() const
{
    if (!m_bOwnMouse)
    {
        return ECursorChoice::Arrow;
    }
    if (m_bWantVisibleDX && m_bHasDeviceCursor)
    {
        return ECursorChoice::DeviceCursor;
    }
    if (m_bWantVisible || m_bWantVisibleDX)
    {
        return ECursorChoice::SystemCursor;
    }
    return ECursorChoice::Hidden;
}

// Without a sink, messages are dropped.
void GameOpenGLView::Send(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (m_Sink)
    {
        m_Sink(nMessage, wParam, lParam);
    }
}
} // namespace Mvask
