// What the readers of condition and effect blocks share.
#include "game/script/scriptreader.h"

#include <ostream>

#include "engine/data/parser.h"
#include "game/map/map.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace scriptreader
{
bool HasBlockValue(CReader const& reader)
{
    return reader.GetValue().Match(TOKEN_OPEN_BRACE);
}

void SkipValue(CReader& reader)
{
    reader.SkipToken();
}

void LogError(CReader const& reader, CString const& text)
{
    // Each message goes to the game's error log, together with the reader's file name and current
    // line number.
    Log(__FILE__, __LINE__, GameError.GetKey())
        << text << " in " << reader.GetFileName() << " line " << reader.GetLineNumber() << std::endl;
}

bool IsProvinceId(int32_t id)
{
    if (id <= 0)
    {
        return false;
    }
    int32_t count = 0;
    if (CMap* const pMap = CMap::AccessInstance(); pMap != nullptr)
    {
        count = pMap->GetMaxNumberOfProvinces();
    }
    // A map that reports no provinces falls back to the number of provinces in the current game.
    if (count == 0)
    {
        if (CCurrentGameState const* const pGame = CCurrentGameState::GetInstance(); pGame != nullptr)
        {
            count = static_cast<int32_t>(pGame->GetProvinces().size());
        }
    }
    // Ids must be below the count: with a count of 100, ids 1 to 99 pass. A count of 0 from both
    // sources lets every positive id pass.
    return count == 0 || id < count;
}
CString LowerCase(char const* text)
{
    CString lower(text);
    lower.ToLower();
    return lower;
}
} // namespace scriptreader
