// The screen's windows of messages on the sample world and its interface, on a recorded device: the empire window's
// rebuild (every elector and member entry made, laid out and attached anew, the old ones killed and deleted by the
// root), a three-line message written into a full message log, the preview of the sample fair's option with the most
// effects, and a frame of the screen at 1280 x 720 with ten answer dialogs open.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "benchsupport.h"
#include "samplescreen.h"
#include "scriptedscreen.h"
#include "engine/app/input.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/allianceaction.h"
#include "game/messages/messagehandler.h"
#include "game/script/event.h"
#include "game/script/eventmanager.h"
#include "game/script/eventscope.h"
#include "game/world/gamestate.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "sampleworld.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "support/standindevice.h"
#include "views/country/diplomacydialogs.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/hreview.h"

namespace
{
using samplescreen::OnSampleScreen;

void BM_EmpireWindowRebuild(benchmark::State& State)
{
    OnSampleScreen(State, "rz5_hreview_bench", [](benchmark::State& Rounds, CInGameIdler& Idler, CRZ5Gui& Gui) {
        CHREView* const pView = Idler.GetHREView();
        CNullMouse Mouse;
        CNullKeyBoard KeyBoard;
        for (auto _ : Rounds)
        {
            pView->Show();
            // The root deletes the entries' old widgets on its next pass.
            CList<CInputEvent> None;
            Gui.HandelInput(&Mouse, &KeyBoard, None);
            benchmark::DoNotOptimize(pView->GetMembers().size());
        }
        Rounds.counters["members"] = static_cast<double>(pView->GetMembers().size());
        Rounds.counters["electors"] = static_cast<double>(pView->GetElectors().size());
    });
}

// The log full (100 rows) and open; each round logs a message of three lines (wrapped and made into three rows),
// and then, outside the measure, the two frames after trim it back to 100 and the root deletes what they removed.
void BM_LogMessageThreeLines(benchmark::State& State)
{
    samplescreen::OnSampleScreen(State, "rz5_messagelog_bench", [](benchmark::State& Rounds, CInGameIdler& Idler, CRZ5Gui& Gui) {
        CMessageHandler::UninitialiseInstance();
        CMessageHandler::AccessInstance().InitTypes(
            new CReader(new CTextLexer(CString(CMessageHandler::SHIPPED_TYPES_FILE)), CString("UNNAMED_SESSION")));
        CStandardlistbox* const pLog = Idler.GetMessageLog();
        if (pLog == nullptr)
        {
            Rounds.SkipWithError("the interface has no message log");
            return;
        }
        Idler.OpenLog();
        CMessageHandler const& Handler = CMessageHandler::AccessInstance();
        CCountryTag const Serrane = CCountryDataBase::AccessInstance()->GetTag("SRN");
        auto const Logged = [&Handler, &Serrane](char const* pText) {
            CList<CMessageValue> Values;
            Values.Append(CMessageValue(CString("NAME"), CString(pText)));
            return std::make_unique<CMessage>(
                Handler.MakeMessage("BUILDING_DONE", Values, Serrane, nullptr, CCountryTag()));
        };
        while (pLog->GetNoOfOptions() < CInGameIdler::LOG_CAPACITY)
        {
            Idler.LogMessage(Logged("a row"));
        }
        CNullMouse Mouse;
        CNullKeyBoard KeyBoard;
        CList<CInputEvent> None;
        for (auto _ : Rounds)
        {
            Idler.LogMessage(Logged("the first line\nthe second line\nthe third line"));
            Rounds.PauseTiming();
            Idler.MaintainLog();
            Idler.MaintainLog();
            Gui.HandelInput(&Mouse, &KeyBoard, None);
            Rounds.ResumeTiming();
        }
        Rounds.counters["rows"] = static_cast<double>(pLog->GetNoOfOptions());
        CMessageHandler::UninitialiseInstance();
    });
}

// The fair's first option: a treasury change, three random picks (an owned province, a neighbour, a country) with
// their nested effects and prestige, the most of any option of the sample world. Each round previews it from a fresh
// scope re-seeded as an option button's hover does.
void BM_SampleEventOptionPreview(benchmark::State& State)
{
    UseHeadlessBackend(true);
    benchworld::CSampleWorld World(0);
    if (World.IsReady())
    {
        CEventManager::AccessInstance().ReadEvents();
    }
    CEvent const* const pEvent = World.IsReady() ? CEvent::Find(5010) : nullptr;
    if (pEvent == nullptr)
    {
        State.SkipWithError("the sample world or its fair did not load");
        return;
    }
    CCountryTag const Serrane = CCountryDataBase::AccessInstance()->GetTag("SRN");
    size_t nLength = 0;
    for (auto _ : State)
    {
        CEventScope Preview;
        Preview.SetSeed(7);
        Preview.SetCountry(Serrane);
        Preview.ResetRandom();
        CString const Text = pEvent->GetEffectDescription(Preview, 0);
        nLength = static_cast<size_t>(Text.GetSize());
        benchmark::DoNotOptimize(nLength);
    }
    State.counters["characters"] = static_cast<double>(nLength);
}

// Ten alliance requests of ten countries open on the screen at 1280 x 720; each round is one frame of the screen.
void BM_FrameWithTenDialogs(benchmark::State& State)
{
    OnSampleScreen(
        State, "rz5_dialogs_bench",
        [](benchmark::State& Rounds, CInGameIdler& Idler, CRZ5Gui& Gui) {
            CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
            CCountryTag const Serrane = CCountryDataBase::AccessInstance()->GetTag("SRN");
            SAnswerContext const Context{&Gui, &Idler.GetSet(), nullptr, 720};
            int32_t nOpen = 0;
            for (CCountry* pCountry : pGame->GetCountries())
            {
                if (nOpen == 10)
                {
                    break;
                }
                if (pCountry == nullptr || pCountry->GetCountryTag().GetID() == Serrane.GetID())
                {
                    continue;
                }
                auto* const pDialog =
                    new CAskAlliance(Context, CAllianceAction(pCountry->GetCountryTag(), Serrane, pGame->GetDate()));
                pDialog->MoveTo(CVector2<short>(static_cast<short>(-400 + 24 * nOpen), static_cast<short>(-300 + 16 * nOpen)));
                Idler.AddUpdateable(pDialog);
                ++nOpen;
            }
            for (int32_t i = 0; i < 3; ++i)
            {
                Idler.Idle();
            }
            for (auto _ : Rounds)
            {
                Idler.Idle();
            }
            Rounds.counters["dialogs"] = static_cast<double>(nOpen);
            Rounds.counters["fps"] =
                benchmark::Counter(static_cast<double>(Rounds.iterations()), benchmark::Counter::kIsRate);
        },
        1280, 720);
}
} // namespace

BENCHMARK(BM_SampleEventOptionPreview)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithTenDialogs)->Apply(benchsupport::FixedGuiIterations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmpireWindowRebuild)->Apply(benchsupport::FixedGuiIterations);
BENCHMARK(BM_LogMessageThreeLines)->Apply(benchsupport::FixedGuiIterations)->Unit(benchmark::kMicrosecond);
