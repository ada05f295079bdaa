// The sample world's texts, rules and map loaded once for a test suite, for
// suites that then start a headless game on it; and the matching unload.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/world/date.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/sampletexts.h"
#include "support/scratchfolder.h"

namespace samplegame
{
// True when the data folder, its rules and its map all loaded.
inline bool LoadWorldAndMap()
{
    bool const bFolder = SetDataFolder(RZ5_SOURCE_DIR "/data");
    support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
    CReferenceObject::TotalInit(0, 1);
    InitOrders();
    CString Problem;
    if (!bFolder || !CHeadlessGame::LoadWorldData(Problem))
    {
        return false;
    }
    // The map's caches go to the test program's own folder, not to the user's cache.
    char const* const pCacheBefore = std::getenv("RZ5_CACHE_DIR");
    std::string const CacheBefore = pCacheBefore != nullptr ? pCacheBefore : "";
    setenv("RZ5_CACHE_DIR", support::SharedMapCacheFolder().c_str(), 1);
    bool const bMap = CHeadlessGame::LoadMap(Problem);
    if (pCacheBefore != nullptr)
    {
        setenv("RZ5_CACHE_DIR", CacheBefore.c_str(), 1);
    }
    else
    {
        unsetenv("RZ5_CACHE_DIR");
    }
    return bMap;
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

// A headless game on the loaded world with its events, the country played on this machine, started on the date.
// The events and the game's set-up (the history's advisors, the centres of trade's colours) are read from the data
// folder, the current folder: a test world may have made a scratch folder of its own current since the world was
// loaded, so the set-up runs on the sample data folder, and the folder current before is current again after.
inline CHeadlessGame* StartGame(char const* pTag, CRZ5Date const& Date)
{
    std::string const Before = GetDataFolder();
    bool const bEntered = SetDataFolder(RZ5_SOURCE_DIR "/data");
    EXPECT_TRUE(bEntered) << "the sample data folder";
    CEventManager::AccessInstance().ReadEvents();
    CHeadlessGame::SetLocalCountry(CString(pTag));
    CHeadlessGame* const pGame = new CHeadlessGame(Date);
    CHeadlessGame::SetLocalCountry(CString());
    if (!Before.empty())
    {
        EXPECT_TRUE(SetDataFolder(Before.c_str())) << Before;
    }
    return pGame;
}

// The world and map loaded and a headless game started on them for a suite; false (and no game) when they did not load.
inline bool LoadAndStartGame(CHeadlessGame*& pGame, char const* pTag, CRZ5Date const& Date)
{
    if (!LoadWorldAndMap())
    {
        return false;
    }
    pGame = StartGame(pTag, Date);
    return true;
}

// After a screen's idler had the game: the game goes back to its own idler, started and running. Nothing for no game.
inline void ReturnToHeadless(CHeadlessGame* pGame)
{
    if (pGame == nullptr)
    {
        return;
    }
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    pState->SetGraphicsOwner(&pGame->AccessIdler());
    pState->SetGameStarted(true);
    pGame->AccessIdler().SetPaused(false);
}

// The game deleted, then its events, the map and the world unloaded.
// The tag of the running game's country of those letters; the empty tag when the game has none.
inline CCountryTag TagOf(char const* pLetters)
{
    for (CCountry* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        if (pCountry != nullptr && pCountry->GetCountryTag().GetTagString() == pLetters)
        {
            return pCountry->GetCountryTag();
        }
    }
    return CCountryTag();
}

inline void EndGame(CHeadlessGame*& pGame)
{
    delete pGame;
    pGame = nullptr;
    CCurrentGameState::UninitialiseInstance();
    CEventManager::UninitialiseInstance();
    CMap::UninitialiseInstance();
    UnloadWorldAndMap();
}
} // namespace samplegame
