// Scripted input for scripted runs of the game: mouse moves, presses, releases, wheel notches and keys, each due in
// a frame, read from a small text and put on the platform's event queue as the desktop would put them there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SSyntheticEvent
{
    enum EKind : uint8_t
    {
        MOVE,
        PRESS,
        RELEASE,
        WHEEL,
        KEY
    };

    int32_t m_nFrame = 0;
    EKind m_eKind = MOVE;
    // Window pixels (MOVE, PRESS, RELEASE).
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    // PRESS, RELEASE: true for the right button, else the left.
    bool m_bRight = false;
    // WHEEL: notches, away from the user positive.
    int32_t m_nNotches = 0;
    // KEY: the platform's name of the key ("Pause", "Tab", "+", "a").
    std::string m_Key;
};

// The script: one event a line, "FRAME move X Y", "FRAME press left|right X Y", "FRAME release left|right X Y",
// "FRAME wheel N", "FRAME key NAME"; frames count from 1 and never go back; blank lines and lines starting with '#'
// are skipped. False, with the first bad line's number and what is wrong, for anything else. The text is read up to
// MAX_SCRIPT_BYTES and MAX_EVENTS events.
class CSyntheticInput
{
public:
    static constexpr size_t MAX_SCRIPT_BYTES = 1u << 20;
    static constexpr size_t MAX_EVENTS = 100000;
    // Window coordinates and notches beyond these are refused.
    static constexpr int32_t LARGEST_COORDINATE = 16384;
    static constexpr int32_t MOST_NOTCHES = 100;

    bool Read(std::string const& Text, std::string& Problem);
    bool ReadFile(std::string const& Path, std::string& Problem);

    std::vector<SSyntheticEvent> const& GetEvents() const { return m_Events; }

    // Puts the events due in the frame on the platform's event queue, in the script's order: a key goes down, types
    // its character when it has one and comes up; the pointer's place, read outside the events, is held at each
    // move's, press's and release's point. Answers how many events of the script went in.
    int32_t PushFrame(int32_t nFrame) const;

private:
    std::vector<SSyntheticEvent> m_Events;
};
