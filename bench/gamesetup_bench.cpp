// The game setup screen over the front end: the sample world loaded, the front end built from the sample world's
// interface files and drawn on the system's OpenGL at 1280 x 720; frames per second of the front end's frame with the
// main menu, the single-player setup with the Brevaine War bookmark and Serrane chosen, and a hosted lobby whose chat
// is full, each without and with the world map behind the screens.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/session/commandchat.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/world/bookmark.h"
#include "game/world/gamestate.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/multiplayerconfiguration.h"
#include "frontendbench.h"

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
    frontendbench::CFrontEndBench Bench("rz5_gamesetup_bench", kSetupWidth, kSetupHeight);
    if (!Bench.Start(State, State.range(1) != 0))
    {
        return;
    }
    if (!OpenScreen(Bench.FrontEnd(), static_cast<ESetupScreen>(State.range(0))))
    {
        State.SkipWithError("the setup screen was not built");
    }
    Bench.Run(State);
}
BENCHMARK(BM_GameSetupFrame)
    ->ArgsProduct({{MAIN_MENU, SINGLE_PLAYER_SETUP, HOSTED_LOBBY}, {0, 1}})
    ->ArgNames({"screen", "map"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
