// The matchmaking screen's frame on the client: the sample world loaded, the front end built from the sample world's
// interface files and drawn on the system's OpenGL at 1280 x 720, logged in offline, its chat empty or holding 500 rows
// of the server's lines; frames per second of the front end's frame with the main window, its panels and the chat.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/session/commandchat.h"
#include "game/world/gamestate.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/channelpanel.h"
#include "views/frontend/frontend.h"
#include "views/frontend/metaserverlink.h"
#include "views/frontend/metaserverscreen.h"
#include "views/ingame/panelwindow.h"
#include "frontendbench.h"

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
    // The login stores the name in the settings; the settings file is not written.
    SMetaserverSettings const SavedMetaserver = AccessMetaserverSettings();
    AccessMetaserverSettings().m_SaveSettings = nullptr;
    {
        frontendbench::CFrontEndBench Bench("rz5_metaserverscreen_bench", kScreenWidth, kScreenHeight);
        if (Bench.Start(State))
        {
            int32_t const nRows = OpenChat(Bench.FrontEnd(), static_cast<int32_t>(State.range(0)));
            if (nRows < 0)
            {
                State.SkipWithError("the matchmaking screen was not built");
            }
            Bench.Run(State);
            State.counters["chat_rows"] = static_cast<double>(nRows);
        }
    }
    AccessMetaserverSettings() = SavedMetaserver;
}
BENCHMARK(BM_MatchmakingScreenFrame)
    ->Arg(0)
    ->Arg(CChatMessagehandler::HISTORY_ROWS)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
