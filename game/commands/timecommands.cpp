// The daily tick and game speed commands.
#include "game/commands/timecommands.h"

#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/world/gamestate.h"

// The -1 seed and count are only placeholders until ReadMember fills them from written data.
CDailyTickCommand::CDailyTickCommand()
    : m_nSeed(-1)
    , m_nCount(-1)
{
}

CDailyTickCommand::CDailyTickCommand(int32_t seed, int32_t count)
    : m_nSeed(seed)
    , m_nCount(count)
{
}

void CDailyTickCommand::Execute()
{
    // The seed and count go to the game state unchanged, and no check is made here.
    CCurrentGameState::AccessInstance()->HandleDailyTick(m_nSeed, m_nCount);
}

bool CDailyTickCommand::IsValid() const
{
    // Any seed and count are acceptable: a count of billions only moves the
    // generator by a jump, never by that many steps.
    return true;
}

void CDailyTickCommand::WriteMembers(CWriter& writer) const
{
    CCommand::WriteMembers(writer);
    // Both values are cast to int because ReadMember reads them back as int, so a written command
    // reads back with the same seed and count.
    writer.Write(KEYWORD_VALUE, static_cast<int>(m_nSeed));
    writer.Write(KEYWORD_RANGE, static_cast<int>(m_nCount));
}

void CDailyTickCommand::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_VALUE:
    {
        int value = 0;
        reader.Read(value);
        m_nSeed = value;
        break;
    }
    case KEYWORD_RANGE:
    {
        int value = 0;
        reader.Read(value);
        m_nCount = value;
        break;
    }
    default:
        // Any key other than value or range goes to the base class, which reads the common members
        // that CCommand::WriteMembers wrote.
        CCommand::ReadMember(reader, key);
        break;
    }
}

void CIncreaseGameSpeedCommand::Execute()
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    // The current speed is read when the command runs, not when it is posted, so two queued
    // increases from speed 2 step it to 3 and then 4.
    pGameState->SetGamespeed(pGameState->GetGamespeed() + 1);
}

bool CIncreaseGameSpeedCommand::IsValid() const
{
    // This check does not stop a step past either end of the speed range.
    return true;
}

void CDecreaseGameSpeedCommand::Execute()
{
    CCurrentGameState* const pGameState = CCurrentGameState::AccessInstance();
    pGameState->SetGamespeed(pGameState->GetGamespeed() - 1);
}

bool CDecreaseGameSpeedCommand::IsValid() const
{
    return true;
}
