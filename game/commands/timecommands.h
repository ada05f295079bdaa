// The commands that move game time: the daily tick and the two game speed commands.
#pragma once

#include <cstdint>

#include "engine/data/keywordids.h"
#include "engine/session/command.h"

class CReader;
class CWriter;

// Posted by the session master when a day is due; carries the synchronised
// generator's seed and draw count that the master recorded at its previous
// day, so that every machine can find and repair a divergence.
class CDailyTickCommand : public CCommandOf<CDailyTickCommand, KEYWORD_DAILY_TICK, false, false>
{
public:
    // The prototype's values: seed and count -1.
    CDailyTickCommand();
    CDailyTickCommand(int32_t seed, int32_t count);
    CDailyTickCommand(CDailyTickCommand const& other) = default;

    int32_t GetSeed() const { return m_nSeed; }
    int32_t GetCount() const { return m_nCount; }

    // Runs the day on the current game state.
    void Execute() override;
    bool IsValid() const override;

    // The common members, then value (the seed) and range (the count).
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    int32_t m_nSeed;
    int32_t m_nCount;
};

// Game speed + 1; the game state keeps it within 0..4.
class CIncreaseGameSpeedCommand
    : public CCommandOf<CIncreaseGameSpeedCommand, KEYWORD_INCREASE_GAME_SPEED, false, false>
{
public:
    void Execute() override;
    bool IsValid() const override;
};

// Game speed - 1; the game state keeps it within 0..4.
class CDecreaseGameSpeedCommand
    : public CCommandOf<CDecreaseGameSpeedCommand, KEYWORD_DECREASE_GAME_SPEED, false, false>
{
public:
    void Execute() override;
    bool IsValid() const override;
};
