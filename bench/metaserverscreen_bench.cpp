// The matchmaking screen's frame on the client: the sample world loaded, the front end built from the sample world's
// interface files and drawn on the system's OpenGL at 1280 x 720, logged in offline, its chat empty or holding 500 rows
// of the server's lines; frames per second of the front end's frame with the main window, its panels and the chat.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "engine/session/commandchat.h"
#include "game/map/map.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "views/frontend/channelpanel.h"
#include "views/frontend/frontend.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/metaserverscreen.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/panelwindow.h"
#include "views/map/rz5graphics.h"
#include "sampleworld.h"

namespace
{
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;

// Logs in with the offline credential and fills the chat with the server's form of a line (the sender, then the text
// in the text colour), each short enough for one row; the number of chat rows, -1 when the screen was not built.
int32_t OpenChat(CFrontEnd& FrontEnd, int32_t nLines)
{
    FrontEnd.ChangeState(CFrontEndView::VIEW_MATCHMAKING);
    auto* const pScreen = dynamic_cast<CMetaserverInterface*>(FrontEnd.GetView(CFrontEndView::VIEW_MATCHMAKING));
    CPanelWindow* const pLoginPanel =
        pScreen != nullptr ? pScreen->GetWindow(CMetaserverInterface::LOGIN_WINDOW) : nullptr;
    CFixedWindow* const pLogin = pLoginPanel != nullptr ? pLoginPanel->Get() : nullptr;
    if (pLogin == nullptr)
    {
        return -1;
    }
    SMetaserverSettings const& Settings = AccessMetaserverSettings();
    pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_NAME_EDIT))->SetString(Settings.m_OfflineUser);
    pLogin->GetEditBox(CString(CMetaserverInterface::LOGIN_PASSWORD_EDIT))->SetString(Settings.m_OfflinePassword);
    pScreen->Login();
    CChannelHandler* const pChannels = pScreen->GetChannelHandler();
    if (!pScreen->IsOffline() || pChannels == nullptr)
    {
        return -1;
    }
    for (int32_t i = 0; i < nLines; ++i)
    {
        std::string const Text = "Brann\xA7W: \xA7Wthe fleet sails at dawn, line " + std::to_string(i);
        CSystemMessage const Line{CString(Text.c_str())};
        pChannels->AccessChat().OnIncommingMessage(&Line, false);
    }
    CStandardlistbox* const pList = pChannels->AccessChat().GetList();
    return pList != nullptr ? pList->GetNumberOfItems() : -1;
}

// Range 0: the chat lines received.
void BM_MatchmakingScreenFrame(benchmark::State& State)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    std::filesystem::path const Folder = std::filesystem::temp_directory_path() / "rz5_metaserverscreen_bench";
    std::filesystem::create_directories(Folder);
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
    setenv("RZ5_CACHE_DIR", (Folder / "cache").c_str(), 1);
    // The login stores the name in the settings; the settings file is not written.
    SMetaserverSettings const SavedMetaserver = AccessMetaserverSettings();
    AccessMetaserverSettings().m_SaveSettings = nullptr;
    benchworld::CSampleWorld World;
    if (!World.IsReady())
    {
        State.SkipWithError("the sample world did not load");
        return;
    }
    CHeadlessGame::SetLocalCountry(CString("SRN"));
    auto pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 5, 30));
    CHeadlessGame::SetLocalCountry(CString());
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
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        auto pGui = std::make_unique<CRZ5Gui>(Graphics, GuiSettings);
        pGui->ReadInterfaceFiles();
        pGui->InitGUI();
        SFrontEndScreen Screen;
        Screen.m_pGui = pGui.get();
        Screen.m_VersionText = CString("RZ5 bench");
        auto pFrontEnd = std::make_unique<CFrontEnd>(&pGame->AccessSession(), Screen);
        pFrontEnd->RestoreDeviceObjects();
        int32_t const nRows = OpenChat(*pFrontEnd, static_cast<int32_t>(State.range(0)));
        if (nRows < 0)
        {
            State.SkipWithError("the matchmaking screen was not built");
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
        State.counters["chat_rows"] = static_cast<double>(nRows);
        pFrontEnd->FreeDeviceObjects();
        pFrontEnd.reset();
        pGui.reset();
    }
    pGame.reset();
    CCurrentGameState::UninitialiseInstance();
    CMap::UninitialiseInstance();
    pWindow->close();
    pWindow.reset();
    Mvask::SetCurrentContext(nullptr);
    AccessMetaserverSettings() = SavedMetaserver;
}
BENCHMARK(BM_MatchmakingScreenFrame)
    ->Arg(0)
    ->Arg(CChatMessagehandler::HISTORY_ROWS)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
