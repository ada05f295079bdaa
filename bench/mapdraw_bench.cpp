// The world map each frame: the sample world drawn on the system's OpenGL at 1280 x 720 in terrain and political mode, near (40) and far (150), and the sample game's start armies with their flags and shields near the camera: frames per second, draw calls a frame and texture memory.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "glcounters.h"
#include "engine/graphics/graphicssettings.h"
#include "game/map/map.h"
#include "game/settings/maprenderingoptions.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/unitfigures.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "sampleworld.h"
#include "steptimes.h"

namespace
{
// The frame size is used for the window, the graphics settings, the camera and the display
// window's aspect ratio of 1280 / 720 ≈ 1.78.
constexpr int32_t kMapFrameWidth = 1280;
constexpr int32_t kMapFrameHeight = 720;


// Range 0: the map mode (0 terrain, 2 political); range 1: the camera height; range 2: the frame timed step by step.
void BM_MapFrame(benchmark::State& State)
{
    // Without SDL's video subsystem there is no display to open, so the benchmark is skipped.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    // Preferences and the map cache go to a fixed folder under the temp directory, which is
    // created if missing. The preferences are reset before their file names are set.
    std::filesystem::path const Folder = std::filesystem::temp_directory_path() / "rz5_mapframe_bench";
    std::filesystem::create_directories(Folder);
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    SetDataFolder(RZ5_SOURCE_DIR "/data");
    CMap Map;
    // The cache folder is not removed here, so later runs read the cache this load leaves behind.
    Map.Load(CString(RZ5_SOURCE_DIR "/data/map"), CString((Folder / "cache").c_str()));
    if (!Map.IsLoaded())
    {
        State.SkipWithError("the sample world did not load");
        return;
    }
    // The window is created before the graphics object and closed only after that object's scope
    // has ended.
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kMapFrameWidth, kMapFrameHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kMapFrameWidth, kMapFrameHeight);
    Settings.UseShadows(false);
    {
        CRZ5Graphics Graphics(Direct3DCreate9(32), nullptr, Settings);
        if (!Graphics.HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return;
        }
        // The font the names are written with.
        Graphics.ReadGraphicsDefinitionFile(CString("interface/fonts.gfx"));
        // The graphical map is declared after Graphics, so it is destroyed before Graphics at the
        // end of the scope.
        CRZ5GraphicalMap GraphicalMap(Graphics, Map);
        CMapRenderingOptions Options;
        // Range 0 is cast straight to the mode enum. Only 0 and 2 are registered.
        Options.SetMode(static_cast<CMapRenderingOptions::MODE>(State.range(0)));
        // RZ5_MAP_OPTIONS (a number) leaves passes out, to see what each costs.
        if (char const* const pOptions = std::getenv("RZ5_MAP_OPTIONS"))
        {
            // Base 0 lets strtoul read decimal, hex written with 0x, or octal written with a
            // leading 0. A string it cannot read gives 0.
            Options.SetMapOptions(static_cast<uint32_t>(std::strtoul(pOptions, nullptr, 0)));
        }
        GraphicalMap.SetOptions(&Options);
        // Province 0 is skipped, and provinces without a record are left alone.
        for (int32_t n = 1; n < Map.GetMaxNumberOfProvinces(); ++n)
        {
            if (CProvinceInterface* const pRecord = GraphicalMap.GetProvince(n))
            {
                // Each province's colour is its id times a fixed constant, wrapping modulo 2^32
                // and shifted down 8 bits so the top byte is clear, with full alpha put in that
                // byte. Province 1 gets 0xff9e3779.
                pRecord->SetColors(0xff000000u | (static_cast<uint32_t>(n) * 2654435761u >> 8), 0);
            }
        }
        // The colour texture is refreshed once, after every province's colour has been set.
        GraphicalMap.UpdateColorTexture();
        CRZ5Camera Camera(kMapFrameWidth, kMapFrameHeight);
        // Range 1 sets the camera height, 40 for near and 150 for far.
        Camera.SetHeight(static_cast<float>(State.range(1)));
        // Map row 250, column 600: the camera's focus is a ground point, its z counted up from the south edge.
        Camera.Set2dFocus(CVector2<float>(600.0f, static_cast<float>(Map.GetHeight() - 250)));
        // The window covers the whole frame and uses the camera's field of view and near and far
        // planes, so the view it draws matches the camera set on it next.
        CDisplayWindow* const pDisplay = Graphics.CreateDisplayWindow(
            CRect<unsigned short>(0, 0, kMapFrameWidth, kMapFrameHeight), CVector3<float>(0, 110, 0),
            CVector3<float>(0, 0, 30), CVector3<float>(0, 0, 1), false, CRZ5Camera::FIELD_OF_VIEW,
            static_cast<float>(kMapFrameWidth) / kMapFrameHeight, CRZ5Camera::NEAR_PLANE, CRZ5Camera::FAR_PLANE, true);
        pDisplay->SetCamera(Camera.GetCamera());
        // One whole frame: update and pre-render the map, draw it between BeginScene and EndScene,
        // and present it. The step-timed loop repeats the same calls with steps recorded between
        // them.
        auto const Frame = [&] {
            GraphicalMap.Update(Camera, *pDisplay);
            GraphicalMap.PreRender(Camera, *pDisplay);
            Graphics.BeginScene(true);
            GraphicalMap.Render(Camera, *pDisplay);
            Graphics.EndScene();
            Graphics.PresentScene();
        };
        // Range 2: 1 times the frame step by step, each pass of the map on its own.
        if (State.range(2) != 0)
        {
            benchsupport::CStepTimes Times;
            // The probe records a step each time the map's passes report a name, inside the loop's
            // own steps.
            GraphicalMap.GetPasses().SetPassProbe([&Times](char const* pName) { Times.Step(pName); });
            // One untimed frame runs first, so every timed round follows a frame that has already
            // been drawn.
            Frame();
            for (auto _ : State)
            {
                Times.Start();
                GraphicalMap.Update(Camera, *pDisplay);
                GraphicalMap.PreRender(Camera, *pDisplay);
                Times.Step("update");
                Graphics.BeginScene(true);
                Times.Step("clear");
                GraphicalMap.Render(Camera, *pDisplay);
                Times.Step("sets");
                Graphics.EndScene();
                Graphics.PresentScene();
                Times.Step("present");
            }
            Times.Report(State);
            // The probe is cleared before the statistics are read and before the map and Times
            // leave scope.
            GraphicalMap.GetPasses().SetPassProbe(nullptr);
        }
        else
        {
            Frame();
            // One extra frame is handed to the GL counters outside the timed rounds, and the same
            // Frame lambda is used for it.
            glcounters::CountOneFrame(State, Frame);
            // The least frame besides the mean: the machine is shared.
            benchsupport::CStepTimes Times;
            for (auto _ : State)
            {
                Times.Start();
                Frame();
                Times.Step("frame");
            }
            Times.Report(State);
        }
        // kIsRate divides the iteration count by the elapsed time, which gives frames per second.
        // UseRealTime makes that time wall-clock time.
        State.counters["fps"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
        State.counters["screen_w"] = Graphics.GetResolution().x;
        State.counters["screen_h"] = Graphics.GetResolution().y;
        // Blocks and pass statistics are read once, after the rounds, as the last frame left them.
        State.counters["blocks"] = static_cast<double>(GraphicalMap.GetBlocks().size());
        SMapPassStatistics const& S = GraphicalMap.GetPasses().GetStatistics();
        State.counters["terrain_draws"] = S.nTerrainDraws;
        State.counters["coarse_draws"] = S.nCoarseTerrainDraws;
        State.counters["terrain_tris"] = static_cast<double>(S.nTerrainTriangles);
        State.counters["fine_tris"] = static_cast<double>(S.nFineTerrainTriangles);
        State.counters["water_draws"] = S.nWaterDraws;
        // The cache's pictures at four bytes a texel, and the map's own textures: two
        // 2048 x 1024 border textures and three 256 x 16 lookup textures.
        State.counters["cache_MiB"] = static_cast<double>(Graphics.GetTextureHandler().GetMemoryCount()) / (1024.0 * 1024.0);
        // This value is computed, not measured: 2 × 2048 × 1024 × 4 = 16,777,216 bytes plus 3 ×
        // 256 × 16 × 4 = 49,152 bytes gives about 16.05 MiB.
        State.counters["map_textures_MiB"] = (2.0 * 2048 * 1024 * 4 + 3.0 * 256 * 16 * 4) / (1024.0 * 1024.0);
        // The display window is deleted while the graphics object that created it still exists.
        Graphics.DeleteDisplayWindow(pDisplay);
    }
    // The window is closed and released only after the graphics object is gone, and the current
    // context is cleared last.
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
}
// Each mode is run at each height, first as whole frames and then step by step. UseRealTime makes
// the timing and the fps rate wall-clock.
BENCHMARK(BM_MapFrame)
    ->Args({0, 40, 0})
    ->Args({0, 150, 0})
    ->Args({2, 40, 0})
    ->Args({2, 150, 0})
    ->Args({0, 40, 1})
    ->Args({0, 150, 1})
    ->Args({2, 40, 1})
    ->Args({2, 150, 1})
    ->ArgNames({"mode", "height", "steps"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The sample game at its start near the ground over the province whose
// surroundings hold the most start armies: every figure, flag and shield in
// view drawn each frame. Range 0: the camera height.
void BM_MapFrameFigures(benchmark::State& State)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    std::filesystem::path const Folder = std::filesystem::temp_directory_path() / "rz5_mapfigures_bench";
    std::filesystem::create_directories(Folder);
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    // The last argument, 1, overwrites any RZ5_CACHE_DIR already set. The variable is set before
    // the sample world is loaded.
    setenv("RZ5_CACHE_DIR", (Folder / "cache").c_str(), 1);
    benchworld::CSampleWorld World(0);
    if (!World.IsReady())
    {
        State.SkipWithError("the sample world did not load");
        return;
    }
    // The map comes from the instance the sample world loaded, not from a load of its own.
    CMap& Map = *CMap::AccessInstance();
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kMapFrameWidth, kMapFrameHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kMapFrameWidth, kMapFrameHeight);
    Settings.UseShadows(false);
    {
        CRZ5Graphics Graphics(Direct3DCreate9(32), nullptr, Settings);
        if (!Graphics.HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return;
        }
        CRZ5SmallAvatarRepository Repository;
        Repository.ReadFromFolder(CString("gfx\\anims\\"), Graphics);
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        Graphics.LoadFlagTextures();
        // The map and the figures are held in unique_ptr, so their order of destruction can be set
        // by hand at the end.
        auto pGraphicalMap = std::make_unique<CRZ5GraphicalMap>(Graphics, Map);
        pGraphicalMap->InitialiseFlags();
        auto pFigures = std::make_unique<CUnitFigures>(*pGraphicalMap);
        // The map is given a raw pointer to the figures, which stay alive until they are reset
        // after the last frame.
        pGraphicalMap->SetUnitAvatars(pFigures.get());
        CMapRenderingOptions Options;
        Options.SetMode(CMapRenderingOptions::MODE_TERRAIN);
        pGraphicalMap->SetOptions(&Options);
        // The province with the most start armies within 60 pixels.
        CVector2<float> Focus(600.0f, 250.0f);
        int32_t nBest = -1;
        // Every pair of provinces is checked, so the search grows with the square of the province
        // count. On ties the earlier province is kept.
        for (int32_t i = 1; i < Map.GetMaxNumberOfProvinces(); ++i)
        {
            CProvince* const pProvince = Map.GetProvince(i);
            if (pProvince == nullptr || pProvince->GetTemplate() == nullptr)
            {
                continue;
            }
            CPixel const Here = pProvince->GetTemplate()->GetUnitPoint();
            int32_t nNear = 0;
            for (int32_t j = 1; j < Map.GetMaxNumberOfProvinces(); ++j)
            {
                CProvince* const pOther = Map.GetProvince(j);
                if (pOther == nullptr || pOther->GetTemplate() == nullptr)
                {
                    continue;
                }
                CPixel const There = pOther->GetTemplate()->GetUnitPoint();
                // Near means less than 60 pixels apart on both axes, which is a square rather than
                // a circle. The province itself is always counted.
                if (std::abs(There.x - Here.x) < 60 && std::abs(There.y - Here.y) < 60)
                {
                    // Every unit in the other province is added, whatever its kind.
                    nNear += pOther->GetUnits().GetCount();
                }
            }
            if (nNear > nBest)
            {
                nBest = nNear;
                // The unit point's coordinates become the focus without any change.
                Focus = CVector2<float>(static_cast<float>(Here.x), static_cast<float>(Here.y));
            }
        }
        CRZ5Camera Camera(kMapFrameWidth, kMapFrameHeight);
        Camera.SetHeight(static_cast<float>(State.range(0)));
        Camera.Set2dFocus(Focus);
        CDisplayWindow* const pDisplay = Graphics.CreateDisplayWindow(
            CRect<unsigned short>(0, 0, kMapFrameWidth, kMapFrameHeight), CVector3<float>(0, 110, 0),
            CVector3<float>(0, 0, 30), CVector3<float>(0, 0, 1), false, CRZ5Camera::FIELD_OF_VIEW,
            static_cast<float>(kMapFrameWidth) / kMapFrameHeight, CRZ5Camera::NEAR_PLANE, CRZ5Camera::FAR_PLANE, true);
        pDisplay->SetCamera(Camera.GetCamera());
        auto const Frame = [&] {
            pGraphicalMap->Update(Camera, *pDisplay);
            pGraphicalMap->PreRender(Camera, *pDisplay);
            Graphics.BeginScene(true);
            pGraphicalMap->Render(Camera, *pDisplay);
            Graphics.EndScene();
            Graphics.PresentScene();
        };
        // Two untimed frames and one frame for the GL counters run before the timed rounds.
        Frame();
        Frame();
        glcounters::CountOneFrame(State, Frame);
        for (auto _ : State)
        {
            Frame();
        }
        // Flags are counted after the rounds. A province counts when its record, its flag and its
        // collision object all exist and the object is in the frustum.
        int32_t nFlags = 0;
        for (int32_t i = 1; i < Map.GetMaxNumberOfProvinces(); ++i)
        {
            CProvinceInterface const* const pRecord = pGraphicalMap->GetProvince(i);
            nFlags += pRecord != nullptr && pRecord->GetFlag() != nullptr && pRecord->GetCollisionObject() != nullptr &&
                              pRecord->GetCollisionObject()->GetInFrustum()
                          ? 1
                          : 0;
        }
        State.counters["fps"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
        State.counters["armies_near"] = nBest;
        // The figure count is read from the figures object after the last frame.
        State.counters["figures"] = pFigures->GetCount();
        State.counters["flags_in_view"] = nFlags;
        Graphics.DeleteDisplayWindow(pDisplay);
        // The figures go before the map they stand on.
        pFigures.reset();
        // The map is reset next, still before the graphics object leaves scope.
        pGraphicalMap.reset();
    }
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
}
// Heights 30 and 60 are both lower than the near height of 40 in BM_MapFrame.
BENCHMARK(BM_MapFrameFigures)->Arg(30)->Arg(60)->ArgName("height")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
