// The worlds for benchmarks: the sample world (its databases, its map and the program services a game needs, and a
// game played up to a day) and the map generator's large world.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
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

// The map generator's large world (two hundred countries on three thousand provinces), written into a scratch folder
// named after the benchmark for the length of one benchmark, with its databases and map read as rz5-sim reads them.
class CLargeWorld
{
public:
    explicit CLargeWorld(char const* name)
        : m_Folder(std::filesystem::temp_directory_path() /
                   (std::string("rz5_") + name + "_bench_large_" + std::to_string(getpid())))
    {
        // The generator starts in a folder that exists, whatever the earlier benchmarks left as the working folder.
        std::error_code error;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), error);
        std::string const command = std::string("\"") + RZ5_MAPGEN + "\" --synthetic --world \"" RZ5_SOURCE_DIR
                                    "/data\" \"" + m_Folder.string() + "\" > /dev/null";
        m_bReady = std::system(command.c_str()) == 0 && SetDataFolder(m_Folder.c_str());
        CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH);
        CReferenceObject::TotalInit(0, 1);
        InitOrders();
        CString problem;
        m_bReady = m_bReady && CHeadlessGame::LoadWorldData(problem) && CHeadlessGame::LoadMap(problem);
    }
    CLargeWorld(CLargeWorld const&) = delete;
    CLargeWorld& operator=(CLargeWorld const&) = delete;
    ~CLargeWorld()
    {
        CCurrentGameState::UninitialiseInstance();
        CHeadlessGame::UnloadWorldData();
        DeInitOrders();
        CReferenceObject::TotalCleanup();
        CTextDatabase::SetInstance(nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    bool IsReady() const { return m_bReady; }

private:
    std::filesystem::path m_Folder;
    bool m_bReady = false;
};
// The large world played by the opponents for a few days after the wars the set-up declares, their commands kept
// out of the game, for the length of one benchmark.
class CLargeWorldAtWar
{
public:
    CLargeWorldAtWar(char const* name, std::function<void()> const& declareWars)
        : m_World(name)
        , m_bDecisionsBefore(CHeadlessGame::AreOpponentDecisionsOn())
    {
        if (!m_World.IsReady())
        {
            return;
        }
        CHeadlessGame::SetOpponentDecisions(true);
        m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
        declareWars();
        m_pGame->RunDays(5);
        m_pGame->SetPostHook([](CCommand const&) { return false; });
    }
    CLargeWorldAtWar(CLargeWorldAtWar const&) = delete;
    CLargeWorldAtWar& operator=(CLargeWorldAtWar const&) = delete;
    ~CLargeWorldAtWar()
    {
        // The game goes before the world it was played on.
        m_pGame.reset();
        CHeadlessGame::SetOpponentDecisions(m_bDecisionsBefore);
    }

    bool IsReady() const { return m_World.IsReady(); }

private:
    CLargeWorld m_World;
    bool m_bDecisionsBefore = false;
    std::unique_ptr<CHeadlessGame> m_pGame;
};
// The country of the running game that owns the most provinces (the first of equals); null without countries.
inline CCountry const* LargestCountry()
{
    CCountry const* pLargest = nullptr;
    for (CCountry const* pCountry : CCurrentGameState::AccessInstance()->GetCountries())
    {
        if (pCountry != nullptr &&
            (pLargest == nullptr || pCountry->GetOwnedProvinces().GetCount() > pLargest->GetOwnedProvinces().GetCount()))
        {
            pLargest = pCountry;
        }
    }
    return pLargest;
}
} // namespace benchworld
