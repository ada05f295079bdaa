// The foreign-country page on the map generator's large world, played as its largest country, on a recorded device
// at 1280 x 720: one refresh of the action list towards a neighbour (the offer made anew and compared row by row) and
// one rebuild of it (every row made anew), with the instructions of the last round.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "benchsupport.h"
#include "engine/gui/guisettings.h"
#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "sampleworld.h"
#include "scriptedscreen.h"
#include "shell/d3d9/glcontexts.h"
#include "views/country/diplomacypage.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/province/provinceview.h"

namespace
{
// Chooses between the two measured variants. Both run the same setup, and only REBUILD empties the
// action list before each timed refresh.
enum EActionListMeasure
{
    REFRESH = 0,
    REBUILD = 1,
};

// The first province of another country that exists, its capital made known to the player.
CProvince* ForeignProvince(CCurrentGameState& Game, CCountry const& Player)
{
    // Walks the provinces in the order the game holds them and stops at the first one that passes
    // both checks below.
    for (CProvince* pProvince : Game.GetProvinces())
    {
        // A null province, or one without a valid owner tag, yields no owner, and the next test
        // skips it.
        CCountry const* const pOwner =
            pProvince != nullptr && pProvince->GetOwner().IsValid() ? Game.GetCountry(pProvince->GetOwner()) : nullptr;
        // Skips the player's own provinces and those of countries that no longer exist, so the
        // page will face a living foreign country.
        if (pOwner == nullptr || pOwner == &Player || !pOwner->Exists())
        {
            continue;
        }
        // An owner whose capital does not resolve to a province is passed over, and the search
        // goes on with the next province.
        if (CProvince* const pCapital = Game.GetProvince(pOwner->GetCapital()))
        {
            // Discovering the capital changes the game state before any screen is built. The
            // province returned is the one found, which need not be that capital.
            pCapital->Discover(Player.GetCountryTag());
            return pProvince;
        }
    }
    // Null when no other living country has a resolvable capital; the benchmark then skips.
    return nullptr;
}

// Builds the whole in-game screen on the large world with a headless backend, opens the province
// panel on a foreign province and times RefreshActionList of its diplomacy page. The nested scopes
// tear the screen down before the context and data folder are reset at the end.
void ActionListOnLargeWorld(benchmark::State& State, EActionListMeasure eMeasure)
{
    UseHeadlessBackend(true);
    // Each measure gives the large world its own name.
    benchworld::CLargeWorld const World(eMeasure == REFRESH ? "actions_refresh" : "actions_rebuild");
    if (!World.IsReady())
    {
        State.SkipWithError("the large world could not be written or read");
        return;
    }
    CHeadlessGame Game(CRZ5Date(1453, 4, 29));
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // LargestCountry may return null. pForeign then stays null and the benchmark skips with the
    // same message as when no foreign province is found.
    CCountry const* const pLargest = benchworld::LargestCountry();
    CProvince* const pForeign = pLargest != nullptr ? ForeignProvince(*pGame, *pLargest) : nullptr;
    if (pForeign == nullptr)
    {
        State.SkipWithError("the large world has no two countries");
        return;
    }
    // The screen plays the local human's country, the page reads the game's player: both are the largest.
    pGame->SetPlayer(pLargest->GetCountryTag());
    // The human's number is the session's internal ID, narrowed to int32_t.
    CHuman Local(CString("bench"), static_cast<int32_t>(Game.AccessSession().GetInternalSessionID()));
    Local.SetCountryTag(pLargest->GetCountryTag());
    pGame->AccessHumans().Append(Local);
    // The folder name also differs by measure, and only the listed files are put in it. The data
    // folder points there until it is reset at the end.
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder(
        eMeasure == REFRESH ? "rz5_actions_refresh_bench" : "rz5_actions_rebuild_bench",
        {"core.gfx", "fonts.gfx", "map.gfx", "core.gui", "ingame.gui", "dialogs.gui", "domestic.gui",
         "province.gui", "diplomacy.gui", "messagetypes.txt"});
    SetDataFolder(Folder.c_str());
    benchsupport::CScriptedScreen Screen(1280, 720);
    {
        // Graphics, GUI and idler live in nested scopes so that they are destroyed before the
        // context is cleared and the data folder is reset below.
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
            // The game draws through this idler until ownership is handed back to the game's own
            // idler, just before this scope ends. Leaving it set would point the game at a
            // destroyed idler.
            pGame->SetGraphicsOwner(&Idler);
            Idler.RestoreDeviceObjects();
            Idler.SetPaused(true);
            // Opening the city view on the foreign province should show the panel and its
            // diplomacy page; the check below confirms that it did.
            Idler.SetCityView(pForeign);
            CProviceView* const pPanel = Idler.GetProvinceView();
            CDiplomacyView* const pPage = pPanel != nullptr ? pPanel->GetDiplomacyView() : nullptr;
            if (pPage == nullptr || !pPage->IsShow())
            {
                // The nested conditions name the first thing that went wrong, in this order:
                // panel, page, panel shown, province shown, foreign face, page shown.
                State.SkipWithError(pPanel == nullptr   ? "the screen has no province panel"
                                    : pPage == nullptr  ? "the panel has no diplomacy page"
                                    : !pPanel->IsShown() ? "the panel did not open"
                                    : pPanel->GetProvince() != pForeign ? "the panel shows another province"
                                    : !pPanel->IsDiplomacyShown() ? "the panel shows no foreign face"
                                                         : "the page did not open");
            }
            else
            {
                // The country is read once, so every iteration refreshes towards the same
                // neighbour.
                CCountryTag const Shown = pPage->GetCountry();
                // If the page's window is not a CFixedWindow, the list is null: the rebuild then
                // clears nothing and the rows counter reports 0.
                auto* const pWindow = dynamic_cast<CFixedWindow*>(pPage->GetWindow());
                CStandardlistbox* const pList =
                    pWindow != nullptr ? pWindow->GetListbox(CString(CDiplomacyView::ACTION_LIST)) : nullptr;
                benchsupport::CInstructionCounter Counter;
                double fInstructions = 0.0;
                for (auto _ : State)
                {
                    if (eMeasure == REBUILD && pList != nullptr)
                    {
                        // Without rows the next refresh makes every row anew.
                        State.PauseTiming();
                        pList->DeleteAndRemoveAll();
                        State.ResumeTiming();
                    }
                    // Only the last iteration's instruction count survives, since each Stop
                    // overwrites fInstructions.
                    Counter.Start();
                    pPage->RefreshActionList(Shown);
                    fInstructions = Counter.Stop();
                }
                State.counters["instructions"] = fInstructions;
                // The rows left after the final refresh.
                State.counters["rows"] = pList != nullptr ? static_cast<double>(pList->GetRows().GetCount()) : 0.0;
                // The played country's province count, recorded alongside the timing.
                State.counters["provinces"] = static_cast<double>(pLargest->GetOwnedProvinces().GetCount());
            }
            pGame->SetGraphicsOwner(&Game.AccessIdler());
        }
    }
    // Clears the current context after the graphics object is gone, and points the data folder
    // back at the source tree so later benchmarks read the normal data.
    Mvask::SetCurrentContext(nullptr);
    SetDataFolder(RZ5_SOURCE_DIR "/data");
}

void BM_DiplomaticActionListRefresh(benchmark::State& State)
{
    ActionListOnLargeWorld(State, REFRESH);
}

void BM_DiplomaticActionListRebuild(benchmark::State& State)
{
    ActionListOnLargeWorld(State, REBUILD);
}
} // namespace

// The refresh variant lets the library choose its iteration count by time.
BENCHMARK(BM_DiplomaticActionListRefresh)->Unit(benchmark::kMicrosecond);
// The rows are emptied outside the timing, so the iterations are fixed rather than found by time.
BENCHMARK(BM_DiplomaticActionListRebuild)->Iterations(200)->Unit(benchmark::kMicrosecond);
