// A hosted game and a joined machine on the loopback network: commands per second through the host to the joiner,
// and the rate at which a file travels in acknowledged chunks of a kilobyte.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/commandfiletransfer.h"
#include "engine/session/largefile.h"
#include "engine/session/networkserver.h"
#include "engine/session/networksettings.h"
#include "engine/session/proxyserver.h"
#include "engine/session/session.h"

namespace
{
// Counts how often machines executed it.
int64_t g_nExecuted = 0;

class CBenchOrder : public CCommandOf<CBenchOrder, KEYWORD_ORDERTYPE, false, false>
{
public:
    bool IsValid() const override { return true; }
    void Execute() override { ++g_nExecuted; }
};

// A host and one joined machine, both serviced without waiting.
class CLoopbackGame
{
public:
    CLoopbackGame()
    {
        AccessNetworkSettings().m_nHostServiceTimeout = 0;
        AccessNetworkSettings().m_nClientServiceTimeout = 0;
        CCommandFactory::DeleteAllPrototypes();
        CCommandFactory::AddPrototype(std::make_unique<CBenchOrder>());
        CCommandFactory::AddPrototype(std::make_unique<CSendChunk>());
        m_pHost = std::make_unique<CSession>(CString("host"), CString("127.0.0.1"), SESSION_BASIC_HOST, 0, 4, 0, 0,
                                             CVersion(CString("bench")), false);
        uint16_t const nPort = static_cast<CNetworkServer*>(m_pHost->GetServer())->GetBoundPort();
        m_pClient = std::make_unique<CSession>(CString("client"), CString("127.0.0.1"), SESSION_BASIC_CLIENT, nPort, 4,
                                               0, 0, CVersion(CString("bench")), false);
        static_cast<CProxyServer*>(m_pClient->GetServer())->StartJoining();
        for (int i = 0; i < 100000 && m_pClient->GetState() != SESSION_STATE_GAME_STATE_RECEIVED; ++i)
        {
            Pump();
        }
        m_pClient->RequestSynch();
    }
    ~CLoopbackGame()
    {
        m_pClient.reset();
        m_pHost.reset();
        CCommandFactory::DeleteAllPrototypes();
    }
    bool IsJoined() const { return m_pClient->GetState() == SESSION_STATE_RUNNING; }
    void Pump()
    {
        m_pHost->Update();
        m_pClient->Update();
    }

    std::unique_ptr<CSession> m_pHost;
    std::unique_ptr<CSession> m_pClient;
};

// The joiner posts a batch of commands; the host numbers them and sends them back; both execute them.
void BM_NetworkCommandsThroughTheHost(benchmark::State& State)
{
    CLoopbackGame Game;
    if (!Game.IsJoined())
    {
        State.SkipWithError("the machine did not join");
        return;
    }
    int64_t const nBatch = State.range(0);
    for (auto _ : State)
    {
        g_nExecuted = 0;
        for (int64_t i = 0; i < nBatch; ++i)
        {
            Game.m_pClient->Post(new CBenchOrder());
        }
        while (g_nExecuted < 2 * nBatch)
        {
            Game.Pump();
        }
    }
    State.SetItemsProcessed(State.iterations() * nBatch);
}
BENCHMARK(BM_NetworkCommandsThroughTheHost)->Arg(1)->Arg(100);

// One kilobyte chunk from the host to the joiner and its acknowledgement back, as a file transfer paces them.
void BM_NetworkFileChunkRoundTrip(benchmark::State& State)
{
    CLoopbackGame Game;
    if (!Game.IsJoined())
    {
        State.SkipWithError("the machine did not join");
        return;
    }
    CLargefileHandler Sender(CID(), 2);
    Sender.SetFileSession(Game.m_pHost.get());
    CBlob Chunk(std::vector<uint8_t>(CLargefileHandler::CHUNK_SIZE, 0x5A));
    for (auto _ : State)
    {
        g_nExecuted = 0;
        Game.m_pHost->Post(new CSendChunk(Chunk, Sender, 2));
        // The joiner acknowledges with a command of its own, which returns through the host.
        while (Game.m_pClient->GetServer()->Collect().IsEmpty() && g_nExecuted == 0)
        {
            Game.m_pHost->Update();
            Game.m_pClient->GetServer()->Update(false);
        }
        Game.m_pClient->GetServer()->ClearOrderList();
        Game.m_pClient->Post(new CBenchOrder());
        while (g_nExecuted < 2)
        {
            Game.Pump();
        }
    }
    State.SetBytesProcessed(State.iterations() * CLargefileHandler::CHUNK_SIZE);
}
BENCHMARK(BM_NetworkFileChunkRoundTrip);
} // namespace
