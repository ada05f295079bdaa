// The sample world for benchmarks: its databases, its map and the program services a game needs, and a game played up to a day.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"

namespace benchworld
{
// For the length of one benchmark. With days, a new game at 1453.4.29 is
// run that many days before the benchmark measures anything.
class CSampleWorld
{
public:
    explicit CSampleWorld(int32_t days = -1)
    {
        m_bReady = SetDataFolder(RZ5_SOURCE_DIR "/data");
        CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        m_bReady = m_bReady && CHeadlessGame::LoadWorldData(problem) && CHeadlessGame::LoadMap(problem);
        if (m_bReady && days >= 0)
        {
            m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
            m_pGame->RunDays(days);
        }
    }
    CSampleWorld(CSampleWorld const&) = delete;
    CSampleWorld& operator=(CSampleWorld const&) = delete;
    ~CSampleWorld()
    {
        m_pGame.reset();
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
    }

    bool IsReady() const { return m_bReady; }
    CHeadlessGame* GetGame() const { return m_pGame.get(); }

private:
    bool m_bReady = false;
    std::unique_ptr<CHeadlessGame> m_pGame;
};
} // namespace benchworld
