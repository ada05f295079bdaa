// The news to the player: one dispatch of a logged message with three values, with and without a message log, and
// the sample world's days per second with the opponents deciding and a local player, news on against off.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "game/country/countrydatabase.h"
#include "game/messages/messagehandler.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "sampleworld.h"

namespace
{
using benchworld::CSampleWorld;

void ReadShippedMessageTypes()
{
    CMessageHandler::UninitialiseInstance();
    CMessageHandler::AccessInstance().InitTypes(
        new CReader(new CTextLexer(CString(CMessageHandler::SHIPPED_TYPES_FILE)), CString("UNNAMED_SESSION")));
}

// An idler whose message log keeps every entry, as the screen's log does until it makes its rows.
class CLoggingBenchIdler : public CRZ5Idler
{
public:
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCurrentGameState::AccessInstance()->GetPlayer(); }
    void LogMessage(std::unique_ptr<CMessage> pMessage) override
    {
        if (m_Log.size() >= 1000)
        {
            m_Log.clear();
        }
        m_Log.push_back(std::move(pMessage));
    }

private:
    std::vector<std::unique_ptr<CMessage>> m_Log;
};

// Argument 0: the headless game's own idler (no message log); 1: an idler with a message log.
void BM_DoMessageLoggedThreeValues(benchmark::State& state)
{
    CSampleWorld const world(0);
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    ReadShippedMessageTypes();
    CGameState* const pGame = CCurrentGameState::AccessInstance();
    CRZ5Idler* const pHeadless = pGame->GetGraphicsOwner();
    CLoggingBenchIdler logging;
    if (state.range(0) == 1)
    {
        pGame->SetGraphicsOwner(&logging);
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("PROV"), CString("Serrane")));
    values.Append(CMessageValue(CString("MESSENGER"), CString("MESSAGE_HEAD_GOV")));
    values.Append(CMessageValue(CString("COUNTRY"), CString("SERRANE")));
    CMessage const message =
        handler.MakeMessage("COTGAIN", values, CCountryDataBase::AccessInstance()->GetTag("SRN"), nullptr, CCountryTag());
    for (auto _ : state)
    {
        handler.DoMessage(message, &handler, &CMessageHandler::ZoomToProvince);
    }
    pGame->SetGraphicsOwner(pHeadless);
    CMessageHandler::UninitialiseInstance();
}
BENCHMARK(BM_DoMessageLoggedThreeValues)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Argument 1: the news on; 0: the handler switched off. Serrane is the local player's; every other country decides.
void BM_SimulatorDaysOpponentsWithNews(benchmark::State& state)
{
    CSampleWorld const world;
    if (!world.IsReady())
    {
        state.SkipWithError("the sample world could not be read");
        return;
    }
    ReadShippedMessageTypes();
    if (state.range(0) == 0)
    {
        CMessageHandler::AccessInstance().Disable();
    }
    bool const wasOn = CHeadlessGame::AreOpponentDecisionsOn();
    CHeadlessGame::SetOpponentDecisions(true);
    CHeadlessGame::SetLocalCountry(CString("SRN"));
    {
        CHeadlessGame game(CRZ5Date(1453, 4, 29));
        CHeadlessGame::SetLocalCountry(CString());
        for (auto _ : state)
        {
            game.RunDays(1);
        }
    }
    CHeadlessGame::SetOpponentDecisions(wasOn);
    CMessageHandler::UninitialiseInstance();
    state.counters["days/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Ten years from the start in each: both arguments run the same days, which grow dearer as the game goes on.
BENCHMARK(BM_SimulatorDaysOpponentsWithNews)->Arg(1)->Arg(0)->Iterations(3650)->Unit(benchmark::kMillisecond);
} // namespace
