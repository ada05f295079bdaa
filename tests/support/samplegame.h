// The sample world's texts, rules and map loaded once for a test suite, for
// suites that then start a headless game on it; and the matching unload.
#pragma once

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace samplegame
{
// True when the data folder, its rules and its map all loaded.
inline bool LoadWorldAndMap()
{
    bool const bFolder = SetDataFolder(RZ5_SOURCE_DIR "/data");
    CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
    CReferenceObject::TotalInit(0, 1);
    InitOrders();
    CString Problem;
    return bFolder && CHeadlessGame::LoadWorldData(Problem) && CHeadlessGame::LoadMap(Problem);
}

// The game (if any) is deleted first; what the suite uninstalled itself stays uninstalled.
inline void UnloadWorldAndMap()
{
    CCurrentGameState::UninitialiseInstance();
    CHeadlessGame::UnloadWorldData();
    DeInitOrders();
    CReferenceObject::TotalCleanup();
    CTextDatabase::SetInstance(nullptr);
}
} // namespace samplegame
