// Scripted input put on the platform's event queue.
#include "shell/desktop/syntheticinput.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "port/platform/backend.h"

namespace
{
// Accepts only a word that strtol reads completely in base 10 and that lies within [nLowest,
// nHighest]. With the range 1 to 100, "7" and "+7" both give 7, while "7x", "7.0" and "0" fail. A
// word over 12 characters fails before strtol runs.
bool ReadNumber(std::string const& Word, int32_t nLowest, int32_t nHighest, int32_t& nValue)
{
    if (Word.empty() || Word.size() > 12)
    {
        return false;
    }
    char* pEnd = nullptr;
    errno = 0;
    long const nRead = std::strtol(Word.c_str(), &pEnd, 10);
    // errno catches a value past the range of long, and pEnd catches trailing characters.
    if (errno != 0 || pEnd != Word.c_str() + Word.size() || nRead < nLowest || nRead > nHighest)
    {
        return false;
    }
    nValue = static_cast<int32_t>(nRead);
    return true;
}

// One line's event after its frame; false with what is wrong.
bool ReadEvent(std::istringstream& Words, SSyntheticEvent& Event, std::string& Problem)
{
    std::string Kind;
    Words >> Kind;
    // All remaining words are gathered, so a line with one word too many fails every size check
    // and gets the general message.
    std::vector<std::string> Rest;
    for (std::string Word; Words >> Word;)
    {
        Rest.push_back(Word);
    }
    int32_t const nLargest = CSyntheticInput::LARGEST_COORDINATE;
    if (Kind == "move" && Rest.size() == 2)
    {
        Event.m_eKind = SSyntheticEvent::MOVE;
        if (ReadNumber(Rest[0], 0, nLargest, Event.m_nX) && ReadNumber(Rest[1], 0, nLargest, Event.m_nY))
        {
            return true;
        }
        Problem = "a move needs X and Y from 0 to " + std::to_string(nLargest);
        return false;
    }
    if ((Kind == "press" || Kind == "release") && Rest.size() == 3)
    {
        Event.m_eKind = Kind == "press" ? SSyntheticEvent::PRESS : SSyntheticEvent::RELEASE;
        // m_bRight is set before the button word is checked; a word that is neither left nor right
        // still fails the check below.
        Event.m_bRight = Rest[0] == "right";
        if ((Rest[0] == "left" || Rest[0] == "right") && ReadNumber(Rest[1], 0, nLargest, Event.m_nX) &&
            ReadNumber(Rest[2], 0, nLargest, Event.m_nY))
        {
            return true;
        }
        Problem = "a " + Kind + " needs left or right, then X and Y from 0 to " + std::to_string(nLargest);
        return false;
    }
    if (Kind == "wheel" && Rest.size() == 1)
    {
        Event.m_eKind = SSyntheticEvent::WHEEL;
        int32_t const nMost = CSyntheticInput::MOST_NOTCHES;
        // Zero notches are refused even though 0 lies inside the range.
        if (ReadNumber(Rest[0], -nMost, nMost, Event.m_nNotches) && Event.m_nNotches != 0)
        {
            return true;
        }
        Problem = "a wheel needs notches from -" + std::to_string(nMost) + " to " + std::to_string(nMost) + ", not 0";
        return false;
    }
    if (Kind == "key" && Rest.size() == 1)
    {
        Event.m_eKind = SSyntheticEvent::KEY;
        Event.m_Key = Rest[0];
        // A name counts only when SDL knows it, so a misspelt key fails while the script is read
        // rather than when frames run.
        if (SDL_GetKeyFromName(Event.m_Key.c_str()) != SDLK_UNKNOWN)
        {
            return true;
        }
        Problem = "no key is named \"" + Event.m_Key + "\"";
        return false;
    }
    Problem = "a line is FRAME move X Y, FRAME press|release left|right X Y, FRAME wheel N or FRAME key NAME";
    return false;
}

void Push(SDL_Event& Event)
{
    // Our own window's events: window id 0 is the game window's.
    SDL_PushEvent(&Event);
}

// The pointer's place is read outside the event stream: the cursor reads as the event's point from now on.
void HoldPointer(SSyntheticEvent const& Script)
{
    AccessPlatformBackend().HoldCursorPosition(POINT{Script.m_nX, Script.m_nY});
}

// Pushes a keydown, then the optional text, then a keyup. The keyup reuses the keydown's keycode
// and scancode.
void PushKey(std::string const& Name)
{
    SDL_Keycode const Code = SDL_GetKeyFromName(Name.c_str());
    SDL_Event Event{};
    Event.type = SDL_KEYDOWN;
    Event.key.state = SDL_PRESSED;
    Event.key.keysym.sym = Code;
    Event.key.keysym.scancode = SDL_GetScancodeFromKey(Code);
    Push(Event);
    // A key that types a character types it in the text event that follows, as the desktop sends it.
    if (Name.size() == 1 && static_cast<unsigned char>(Name[0]) > ' ' && static_cast<unsigned char>(Name[0]) < 0x7f)
    {
        SDL_Event Text{};
        Text.type = SDL_TEXTINPUT;
        // The event was zero-filled, so the byte after the character ends the text.
        Text.text.text[0] = Name[0];
        Push(Text);
    }
    Event.type = SDL_KEYUP;
    Event.key.state = SDL_RELEASED;
    Push(Event);
}
} // namespace

bool CSyntheticInput::Read(std::string const& Text, std::string& Problem)
{
    // Clearing first means that a failure leaves no events behind, not part of a script.
    m_Events.clear();
    if (Text.size() > MAX_SCRIPT_BYTES)
    {
        Problem = "the script is longer than " + std::to_string(MAX_SCRIPT_BYTES) + " bytes";
        return false;
    }
    std::istringstream Lines(Text);
    int32_t nLine = 0;
    // Starting at 1 keeps every frame at 1 or more. Equal frames pass, so several events can share
    // a frame.
    int32_t nLastFrame = 1;
    for (std::string Line; std::getline(Lines, Line);)
    {
        ++nLine;
        // Drops the carriage return of CRLF line endings, which reach here because ReadFile reads
        // in binary mode.
        if (!Line.empty() && Line.back() == '\r')
        {
            Line.pop_back();
        }
        size_t const nFirst = Line.find_first_not_of(" \t");
        if (nFirst == std::string::npos || Line[nFirst] == '#')
        {
            continue;
        }
        std::istringstream Words(Line);
        std::string FrameWord;
        Words >> FrameWord;
        SSyntheticEvent Event;
        std::string What;
        if (!ReadNumber(FrameWord, 1, INT32_MAX, Event.m_nFrame))
        {
            What = "a line starts with its frame, a whole number from 1";
        }
        else if (Event.m_nFrame < nLastFrame)
        {
            What = "frames never go back";
        }
        else if (m_Events.size() >= MAX_EVENTS)
        {
            What = "more than " + std::to_string(MAX_EVENTS) + " events";
        }
        if (What.empty() && ReadEvent(Words, Event, What))
        {
            nLastFrame = Event.m_nFrame;
            m_Events.push_back(Event);
            continue;
        }
        Problem = "line " + std::to_string(nLine) + ": " + What;
        m_Events.clear();
        return false;
    }
    return true;
}

bool CSyntheticInput::ReadFile(std::string const& Path, std::string& Problem)
{
    std::ifstream File(Path, std::ios::binary);
    if (!File)
    {
        Problem = "cannot read \"" + Path + "\"";
        return false;
    }
    // One byte more than the limit is read, so an oversized file reaches Read with
    // MAX_SCRIPT_BYTES + 1 bytes and is refused there instead of being cut short silently.
    std::string Text(MAX_SCRIPT_BYTES + 1, '\0');
    File.read(Text.data(), static_cast<std::streamsize>(Text.size()));
    Text.resize(static_cast<size_t>(File.gcount()));
    return Read(Text, Problem);
}

// Scans the whole script on each call and keeps the script's order. The count is of script events,
// so a key counts once even though it pushes two or three SDL events.
int32_t CSyntheticInput::PushFrame(int32_t nFrame) const
{
    int32_t nPushed = 0;
    for (SSyntheticEvent const& Script : m_Events)
    {
        if (Script.m_nFrame != nFrame)
        {
            continue;
        }
        ++nPushed;
        SDL_Event Event{};
        switch (Script.m_eKind)
        {
        case SSyntheticEvent::MOVE:
            // The pointer is held at the point before the motion event goes on the queue.
            HoldPointer(Script);
            Event.type = SDL_MOUSEMOTION;
            Event.motion.x = Script.m_nX;
            Event.motion.y = Script.m_nY;
            Push(Event);
            break;
        case SSyntheticEvent::PRESS:
        case SSyntheticEvent::RELEASE:
            HoldPointer(Script);
            Event.type = Script.m_eKind == SSyntheticEvent::PRESS ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            Event.button.button = static_cast<uint8_t>(Script.m_bRight ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
            Event.button.state = Script.m_eKind == SSyntheticEvent::PRESS ? SDL_PRESSED : SDL_RELEASED;
            Event.button.clicks = 1;
            Event.button.x = Script.m_nX;
            Event.button.y = Script.m_nY;
            Push(Event);
            break;
        case SSyntheticEvent::WHEEL:
            Event.type = SDL_MOUSEWHEEL;
            // Only the vertical wheel is set, and preciseY carries the same whole notches.
            Event.wheel.y = Script.m_nNotches;
            Event.wheel.preciseY = static_cast<float>(Script.m_nNotches);
            Event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            Push(Event);
            break;
        case SSyntheticEvent::KEY:
            PushKey(Script.m_Key);
            break;
        }
    }
    return nPushed;
}
