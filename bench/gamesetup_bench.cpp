// The game setup screen over the front end: the sample world loaded, the front end built from the sample world's
// interface files and drawn on the system's OpenGL at 1280 x 720; frames per second of the front end's frame with the
// main menu, the single-player setup with the Brevaine War bookmark and Serrane chosen, and a hosted lobby whose chat
// is full, each without and with the world map behind the screens.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "engine/session/commandchat.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/session/headlessgame.h"
#include "game/world/bookmark.h"
#include "game/world/gamestate.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "views/gameui/rz5gui.h"
#include "views/map/graphicalmap.h"
#include "views/map/rz5graphics.h"
#include "sampleworld.h"

namespace
{
constexpr int32_t kSetupWidth = 1280;
constexpr int32_t kSetupHeight = 720;

enum ESetupScreen : int64_t
{
    MAIN_MENU = 0,
    SINGLE_PLAYER_SETUP = 1,
    HOSTED_LOBBY = 2,
};

// Opens the screen the benchmark measures; false when the front end lacks it.
bool OpenScreen(CFrontEnd& frontEnd, ESetupScreen screen)
{
    if (screen == MAIN_MENU)
    {
        return true;
    }
    frontEnd.SetMultiplayerConfiguration(CMultiplayerConfiguration(CString("Alice"), CSessionConfiguration(), true));
    frontEnd.SetLobbyState(screen == HOSTED_LOBBY ? CFrontEndView::LOBBY_HOSTING : CFrontEndView::LOBBY_SINGLE_PLAYER);
    frontEnd.ResetScreen(CFrontEndView::VIEW_GAME_SETUP);
    frontEnd.ChangeState(CFrontEndView::VIEW_GAME_SETUP);
    auto* const pSetup = dynamic_cast<CGameSetup*>(frontEnd.GetView(CFrontEndView::VIEW_GAME_SETUP));
    CBookmark const* const pBookmark = CBookmarkDatabase::AccessInstance()->Find(CString("BM_BREVAINE_WAR"));
    CCountry const* const pSerrane =
        CGameSetup::FindCountry(CCountryDataBase::AccessInstance()->GetTag("SRN"));
    if (pSetup == nullptr || pBookmark == nullptr || pSerrane == nullptr)
    {
        return false;
    }
    frontEnd.Idle();
    pSetup->SelectBookmark(*pBookmark);
    frontEnd.Idle();
    frontEnd.Idle();
    pSetup->OnProvinceClicked(CCurrentGameState::AccessInstance()->GetProvince(pSerrane->GetCapital()));
    frontEnd.Idle();
    if (screen == HOSTED_LOBBY)
    {
        for (int32_t i = 0; i < CGameSetup::CHAT_ROWS; ++i)
        {
            pSetup->OnChatMessage(CStandardChatMessage(CString("Good morning. I take Corvalle."), CString("Bob")));
        }
    }
    return true;
}

// Range 0: the screen (ESetupScreen); range 1: 1 with the world map behind the screens as the program draws it.
void BM_GameSetupFrame(benchmark::State& State)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    std::filesystem::path const Folder = std::filesystem::temp_directory_path() / "rz5_gamesetup_bench";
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
    CHeadlessGame::SetLocalCountry(CString("SRN"));
    auto pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 5, 30));
    CHeadlessGame::SetLocalCountry(CString());
    auto pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kSetupWidth, kSetupHeight, "bench", 0);
    CGraphicsSettings Settings;
    Settings.SetFullscreen(false);
    Settings.SetSize(kSetupWidth, kSetupHeight);
    CGUISettings GuiSettings;
    {
        CRZ5Graphics Graphics(Direct3DCreate9(32), nullptr, Settings);
        if (!Graphics.HasDevice())
        {
            State.SkipWithError("no OpenGL device");
            return;
        }
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        Graphics.LoadFlagTextures();
        auto pGui = std::make_unique<CRZ5Gui>(Graphics, GuiSettings);
        pGui->ReadInterfaceFiles();
        pGui->InitGUI();
        std::unique_ptr<CRZ5GraphicalMap> pMap;
        if (State.range(1) != 0)
        {
            pMap = std::make_unique<CRZ5GraphicalMap>(Graphics, *CMap::AccessInstance());
            pMap->InitialiseFlags();
            // The water and the names stand still, as on the front end's reference pictures.
            pMap->GetPasses().SetClock([]() { return 40.0; });
            pMap->SetTextClock([]() { return 40.0; });
        }
        SFrontEndScreen Screen;
        Screen.m_pGui = pGui.get();
        Screen.m_pMap = pMap.get();
        Screen.m_VersionText = CString("RZ5 bench");
        auto pFrontEnd = std::make_unique<CFrontEnd>(&pGame->AccessSession(), Screen);
        pFrontEnd->RestoreDeviceObjects();
        if (!OpenScreen(*pFrontEnd, static_cast<ESetupScreen>(State.range(0))))
        {
            State.SkipWithError("the setup screen was not built");
        }
        for (int32_t i = 0; i < 3; ++i)
        {
            pFrontEnd->Idle();
        }
        for (auto _ : State)
        {
            pFrontEnd->Idle();
        }
        State.counters["fps"] =
            benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
        pFrontEnd->FreeDeviceObjects();
        pFrontEnd.reset();
        pMap.reset();
        pGui.reset();
    }
    pGame.reset();
    CCurrentGameState::UninitialiseInstance();
    CMap::UninitialiseInstance();
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_GameSetupFrame)
    ->ArgsProduct({{MAIN_MENU, SINGLE_PLAYER_SETUP, HOSTED_LOBBY}, {0, 1}})
    ->ArgNames({"screen", "map"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
