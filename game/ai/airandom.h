// CAIRandom: the computer opponents' own generator of random choices.
#pragma once

#include <cstdint>

// The opponents run only on the session master and never draw the synchronised
// generator; their choices come from this one instead of the C library's, so a
// game with opponents replays the same from the same seed and date on every
// machine and compiler. Each draw is a 31-bit value, as the C library's was.
class CAIRandom
{
public:
    static constexpr int32_t MAX_VALUE = 0x7FFFFFFF;

    CAIRandom() { Seed(0, 0); }

    // Starts over from the game's seed and a day number (read, never drawn),
    // so opponents started again after a load draw as they would have.
    void Seed(int32_t gameSeed, int64_t day);

    // The next value in 0 .. MAX_VALUE.
    int32_t Next();

    // Next() % range, the draw the opponents' rules take; a range of 0 or
    // less gives 0 without drawing.
    int32_t Draw(int32_t range);

    uint64_t GetState() const { return m_nState; }

private:
    uint64_t m_nState;
};
