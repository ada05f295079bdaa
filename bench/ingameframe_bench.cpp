// The running game's frame on the screen: the sample game played as SRN from 1453.5.30, paused, with the whole
// interface built from the sample world's interface files, drawn on the system's OpenGL at 1280 x 1024: frames per
// second of the screen idler's frame, with and without the map, so that the map passes' share shows; and at 1280 x 720
// with the outliner closed and with every one of its groups open, and with a tab of the domestic panel open. The
// screen takes a size the display offers: run under a display of 1280 x 720 (Xvfb "-screen 0 1280x720x24") for
// that size, as the counters screen_w and screen_h tell.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/map/map.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/settings/maprenderingoptions.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/unitfigures.h"
#include "views/outliner/outliner.h"
#include "sampleworld.h"
#include "steptimes.h"

namespace
{
constexpr int32_t kScreenWidth = 1280;

// Range 0: 1 with the map, 0 without it (the interface and the rest of the frame alone); range 1: the map mode
// (0 terrain, 1 political); range 2: 1 with the outliner open on all its groups, 0 with it closed; range 3: the
// screen's height; range 4: the domestic panel's tab open (-1 none, 1 the policies); range 5: the map camera's height
// (0 the height the game starts at); range 6: 1 times the frame step by step, each pass of the map on its own.
void BM_IngameFrame(benchmark::State& State)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    int32_t const kScreenHeight = static_cast<int32_t>(State.range(3));
    std::filesystem::path const Folder = std::filesystem::temp_directory_path() / "rz5_ingameframe_bench";
    std::filesystem::create_directories(Folder);
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    setenv("RZ5_CACHE_DIR", (Folder / "cache").c_str(), 1);
    benchworld::CSampleWorld World;
    if (!World.IsReady())
    {
        State.SkipWithError("the sample world did not load");
        return;
    }
    CEventManager::AccessInstance().ReadEvents();
    CHeadlessGame::SetOpponentDecisions(true);
    CHeadlessGame::SetLocalCountry(CString("SRN"));
    auto pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 5, 30));
    CHeadlessGame::SetLocalCountry(CString());
    CMap& Map = *CMap::AccessInstance();
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kScreenWidth, kScreenHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kScreenWidth, kScreenHeight);
    CGUISettings GuiSettings;
    {
        CRZ5Graphics Graphics(Direct3DCreate9(32), nullptr, Settings);
        if (!Graphics.HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return;
        }
        // As the game program makes its screen.
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        CRZ5SmallAvatarRepository Avatars;
        Avatars.ReadFromFolder(CString("gfx\\anims\\"), Graphics);
        Avatars.ReadTexturesFromFolder(CString("gfx\\anims\\"), Graphics);
        Graphics.InitGraphics();
        Graphics.LoadFlagTextures();
        auto pGui = std::make_unique<CRZ5Gui>(Graphics, GuiSettings);
        pGui->ReadInterfaceFiles();
        pGui->InitGUI();
        auto pGraphicalMap = std::make_unique<CRZ5GraphicalMap>(Graphics, Map);
        pGraphicalMap->InitialiseFlags();
        auto pFigures = std::make_unique<CUnitFigures>(*pGraphicalMap);
        pGraphicalMap->SetUnitAvatars(pFigures.get());
        CMapRenderingOptions Options;
        pGraphicalMap->SetOptions(&Options);
        // The water and the names stand still, as on the screen's reference pictures.
        pGraphicalMap->GetPasses().SetClock([]() { return 40.0; });
        pGraphicalMap->SetTextClock([]() { return 40.0; });
        SInGameScreen Screen;
        Screen.m_pGui = pGui.get();
        Screen.m_pMap = State.range(0) != 0 ? pGraphicalMap.get() : nullptr;
        // The outliner reads its groups and whether it is open from the settings as the screen is built.
        CList<int>& Outliner = CSettings::AccessInstance().GetVisibleOutlinerTypes();
        Outliner.RemoveAll();
        for (int nEntry = 1; State.range(2) != 0 && nEntry <= 15; ++nEntry)
        {
            Outliner.Append(nEntry);
        }
        auto pIdler = std::make_unique<CInGameIdler>(&pGame->AccessSession(), false, Screen);
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(pIdler.get());
        pIdler->RestoreDeviceObjects();
        if (!pIdler->IsInterfaceBuilt())
        {
            State.SkipWithError("the interface was not built");
        }
        else
        {
            pIdler->Idle();
            if (State.range(1) == 1)
            {
                pIdler->MapModePolitical();
            }
            if (State.range(4) == 1)
            {
                pIdler->ViewPolicies();
            }
            if (State.range(5) != 0)
            {
                pIdler->GetCamera()->SetHeight(static_cast<float>(State.range(5)));
            }
            // The first frames redraw the whole map and make the names' pictures.
            for (int32_t i = 0; i < 3; ++i)
            {
                pIdler->Idle();
            }
            if (State.range(6) != 0)
            {
                benchsupport::CStepTimes Times;
                pGraphicalMap->GetPasses().SetPassProbe([&Times](char const* pName) { Times.Step(pName); });
                for (auto _ : State)
                {
                    Times.Start();
                    pIdler->Idle();
                    Times.Step("after the map");
                }
                Times.Report(State);
                pGraphicalMap->GetPasses().SetPassProbe(nullptr);
            }
            else
            {
                // The least frame besides the mean: the machine is shared.
                benchsupport::CStepTimes Times;
                for (auto _ : State)
                {
                    Times.Start();
                    pIdler->Idle();
                    Times.Step("frame");
                }
                Times.Report(State);
            }
            State.counters["camera_height"] = pIdler->GetCamera()->GetHeight();
            // The screen drawn: a size the display does not offer becomes the nearest it does.
            State.counters["screen_w"] = Graphics.GetResolution().x;
            State.counters["screen_h"] = Graphics.GetResolution().y;
            State.counters["fps"] =
                benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
            State.counters["paused"] = pIdler->IsPaused() ? 1 : 0;
            COutLiner const* const pOutLiner = pIdler->GetOutLiner();
            State.counters["outliner_rows"] =
                pOutLiner != nullptr ? static_cast<double>(pOutLiner->GetRows().size()) : 0.0;
        }
        pIdler->FreeDeviceObjects();
        Outliner.RemoveAll();
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
        pIdler.reset();
        pFigures.reset();
        pGraphicalMap.reset();
        pGui.reset();
    }
    pGame.reset();
    CHeadlessGame::SetOpponentDecisions(false);
    CCurrentGameState::UninitialiseInstance();
    CEventManager::UninitialiseInstance();
    CMap::UninitialiseInstance();
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_IngameFrame)
    ->Args({1, 0, 0, 1024, -1, 0, 0})
    ->Args({1, 1, 0, 1024, -1, 0, 0})
    ->Args({0, 0, 0, 1024, -1, 0, 0})
    ->Args({1, 0, 0, 720, -1, 0, 0})
    ->Args({1, 0, 1, 720, -1, 0, 0})
    ->Args({1, 0, 0, 720, 1, 0, 0})
    // The gate's frames: 1280 x 720, terrain and political, near and far.
    ->Args({1, 0, 0, 720, -1, 40, 0})
    ->Args({1, 0, 0, 720, -1, 150, 0})
    ->Args({1, 1, 0, 720, -1, 40, 0})
    ->Args({1, 1, 0, 720, -1, 150, 0})
    ->Args({1, 0, 0, 720, -1, 40, 1})
    ->Args({1, 0, 0, 720, -1, 150, 1})
    ->Args({1, 1, 0, 720, -1, 40, 1})
    ->Args({1, 1, 0, 720, -1, 150, 1})
    ->ArgNames({"map", "mode", "outliner", "height", "tab", "camera", "steps"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
