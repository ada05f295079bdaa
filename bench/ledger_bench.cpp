// The statistics ledger on the map generator's large world, played as its largest country, on a recorded device at
// 1280 x 720: rebuilding a table page (its model filled from the game, sorted, and its table laid out anew) and a
// screen frame with the book open on that page. Pages 0 (every known nation) and 2 (every advisor of every pool and
// court) are the largest tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "benchsupport.h"
#include "engine/gui/guisettings.h"
#include "game/country/country.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "sampleworld.h"
#include "scriptedscreen.h"
#include "shell/d3d9/glcontexts.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/ledger/statisticsledger.h"

namespace
{
// What each round does with the book open on the page.
enum ELedgerMeasure
{
    // Each round calls the book's Update, which rebuilds the page.
    REBUILD = 0,
    // Each round runs one idle step of the in-game idler.
    FRAME = 1,
};

void LedgerOnLargeWorld(benchmark::State& State, ELedgerMeasure eMeasure)
{
    // The headless backend is switched on before the world, the screen and the graphics are made.
    UseHeadlessBackend(true);
    // Each measure passes its own name, and below it gets its own interface folder, so the two
    // measures do not share scratch files.
    benchworld::CLargeWorld const World(eMeasure == REBUILD ? "ledger_rebuild" : "ledger_frame");
    if (!World.IsReady())
    {
        State.SkipWithError("the large world could not be written or read");
        return;
    }
    CHeadlessGame Game(CRZ5Date(1453, 4, 29));
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry const* const pLargest = benchworld::LargestCountry();
    if (pLargest == nullptr)
    {
        State.SkipWithError("the large world has no country");
        return;
    }
    // The largest country becomes the player before the idler and the book are created.
    pGame->SetPlayer(pLargest->GetCountryTag());
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder(
        eMeasure == REBUILD ? "rz5_ledger_rebuild_bench" : "rz5_ledger_frame_bench",
        {"core.gfx", "fonts.gfx", "core.gui", "ingame.gui", "dialogs.gui", "domestic.gui", "outliner.gui",
         "ledger.gui", "messagetypes.txt"});
    // The GUI reads its files from the scratch folder. The data folder is pointed back at the
    // source data after the inner scope ends.
    SetDataFolder(Folder.c_str());
    benchsupport::CScriptedScreen Screen(1280, 720);
    {
        CGraphicsObject Graphics(Screen.NewDirect3D(), nullptr, Screen.GetSettings());
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        CGUISettings GuiSettings;
        CRZ5Gui Gui(Graphics, GuiSettings);
        Gui.ReadInterfaceFiles();
        Gui.InitGUI();
        SInGameScreen Parts;
        Parts.m_pGui = &Gui;
        {
            CInGameIdler Idler(&Game.AccessSession(), false, Parts);
            // The idler owns the graphics while the book is measured. Ownership goes back to the
            // headless game's own idler before this idler is destroyed at the end of its scope.
            pGame->SetGraphicsOwner(&Idler);
            Idler.RestoreDeviceObjects();
            Idler.SetPaused(true);
            Idler.OpenStatisticsLedger();
            CStatisticsLedger* const pBook = Idler.GetStatisticsLedger();
            if (pBook == nullptr)
            {
                // This branch does not return, so a skipped run still hands back the graphics
                // owner and resets the context and the data folder.
                State.SkipWithError("the book did not open");
            }
            else
            {
                pBook->SetPage(static_cast<int32_t>(State.range(0)));
                pBook->Open();
                // One idle step runs before the rounds, so every timed round follows a frame that
                // already had the book open on the page.
                Idler.Idle();
                for (auto _ : State)
                {
                    if (eMeasure == REBUILD)
                    {
                        pBook->Update();
                    }
                    else
                    {
                        Idler.Idle();
                    }
                    benchmark::DoNotOptimize(pBook->GetTableData());
                }
                CTableLedgerData const* const pData = pBook->GetTableData();
                // Rows and columns are read from the page as the last round left it. A page
                // without table data reports 0 for both.
                State.counters["rows"] = pData != nullptr ? static_cast<double>(pData->GetSortedRows().size()) : 0.0;
                State.counters["columns"] = pData != nullptr ? static_cast<double>(pData->GetColumns().size()) : 0.0;
            }
            pGame->SetGraphicsOwner(&Game.AccessIdler());
        }
    }
    Mvask::SetCurrentContext(nullptr);
    SetDataFolder(RZ5_SOURCE_DIR "/data");
}

void BM_LedgerTablePageRebuild(benchmark::State& State)
{
    LedgerOnLargeWorld(State, REBUILD);
}

void BM_LedgerFrameOnTablePage(benchmark::State& State)
{
    LedgerOnLargeWorld(State, FRAME);
}
} // namespace

// Only pages 0 and 2 are registered, and times are reported in milliseconds.
BENCHMARK(BM_LedgerTablePageRebuild)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerFrameOnTablePage)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
