// The front end of the sample world in a window of its own, as the benchmarks of its screens measure it: the
// preferences and caches in a scratch folder, the sample world with a game of Serrane on 1453.5.30, the interface read
// from the sample world's files and drawn on the system's OpenGL, and, when asked for, the world map behind it.
#pragma once

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/map/map.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "views/frontend/frontend.h"
#include "views/gameui/rz5gui.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5graphics.h"
#include "sampleworld.h"

namespace frontendbench
{
class CFrontEndBench
{
public:
    CFrontEndBench(char const* pFolder, int32_t width, int32_t height)
        : m_Folder(std::filesystem::temp_directory_path() / pFolder), m_nWidth(width), m_nHeight(height)
    {
    }
    ~CFrontEndBench()
    {
        if (m_pFrontEnd != nullptr)
        {
            m_pFrontEnd->FreeDeviceObjects();
        }
        m_pFrontEnd.reset();
        m_pMap.reset();
        m_pGui.reset();
        m_pGraphics.reset();
        m_pGame.reset();
        CCurrentGameState::UninitialiseInstance();
        CMap::UninitialiseInstance();
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
    }
    CFrontEndBench(CFrontEndBench const&) = delete;
    CFrontEndBench& operator=(CFrontEndBench const&) = delete;

    // The world, the window and the front end with its device objects, the map behind it when wanted; false, with
    // the benchmark told why, when the display, the world or the device is missing.
    bool Start(benchmark::State& State, bool withMap = false)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            State.SkipWithError("no OpenGL display");
            return false;
        }
        std::filesystem::create_directories(m_Folder);
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((m_Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((m_Folder / "defaults.txt").string());
        setenv("RZ5_CACHE_DIR", (m_Folder / "cache").c_str(), 1);
        m_pWorld = std::make_unique<benchworld::CSampleWorld>();
        if (!m_pWorld->IsReady())
        {
            State.SkipWithError("the sample world did not load");
            return false;
        }
        CHeadlessGame::SetLocalCountry(CString("SRN"));
        m_pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 5, 30));
        CHeadlessGame::SetLocalCountry(CString());
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(m_nWidth, m_nHeight, "bench", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(m_nWidth, m_nHeight);
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        if (!m_pGraphics->HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return false;
        }
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        m_pGraphics->LoadFlagTextures();
        m_pGui = std::make_unique<CRZ5Gui>(*m_pGraphics, m_GuiSettings);
        m_pGui->ReadInterfaceFiles();
        m_pGui->InitGUI();
        if (withMap)
        {
            m_pMap = std::make_unique<CRZ5GraphicalMap>(*m_pGraphics, *CMap::AccessInstance());
            m_pMap->InitialiseFlags();
            // The water and the names stand still, as on the front end's reference pictures.
            m_pMap->GetPasses().SetClock([]() { return 40.0; });
            m_pMap->SetTextClock([]() { return 40.0; });
        }
        SFrontEndScreen Screen;
        Screen.m_pGui = m_pGui.get();
        Screen.m_pMap = m_pMap.get();
        Screen.m_VersionText = CString("RZ5 bench");
        m_pFrontEnd = std::make_unique<CFrontEnd>(&m_pGame->AccessSession(), Screen);
        m_pFrontEnd->RestoreDeviceObjects();
        return true;
    }

    CFrontEnd& FrontEnd() { return *m_pFrontEnd; }

    // Three frames to settle, then the measured frames, counted as frames per second.
    void Run(benchmark::State& State)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pFrontEnd->Idle();
        }
        for (auto _ : State)
        {
            m_pFrontEnd->Idle();
        }
        State.counters["fps"] =
            benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
    }

private:
    std::filesystem::path m_Folder;
    int32_t m_nWidth;
    int32_t m_nHeight;
    std::unique_ptr<benchworld::CSampleWorld> m_pWorld;
    std::unique_ptr<CHeadlessGame> m_pGame;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    std::unique_ptr<CRZ5GraphicalMap> m_pMap;
    std::unique_ptr<CFrontEnd> m_pFrontEnd;
};
} // namespace frontendbench
