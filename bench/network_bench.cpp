// A hosted game and a joined machine on the loopback network: commands per second through the host to the joiner,
// the rate at which a file travels in acknowledged chunks of a kilobyte, and the rate of a 2 MB save sent as the
// setup screen sends it (compressed by the host, decompressed by the joiner).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/commandfiletransfer.h"
#include "engine/session/largefile.h"
#include "engine/session/networkserver.h"
#include "engine/session/networksettings.h"
#include "engine/session/proxyserver.h"
#include "engine/session/session.h"
#include "sampleworld.h"
#include "views/frontend/setupsaves.h"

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

// Paces a transfer as the setup screen does: the next chunk goes when the joiner acknowledged the last. Both machines
// of this one process execute each acknowledgement; only one that follows a newly received chunk sends. It keeps the
// file received, as the setup screen's receiver does.
class CPacingReceiver : public CLargefileHandlerInterface
{
public:
    void IncomingFileChunkAck(int32_t /*nMachineID*/, float /*fProgress*/, bool /*bDone*/) override
    {
        if (m_pSender != nullptr && m_pReceived != nullptr && m_pReceived->GetProgress() > m_fLast)
        {
            m_fLast = m_pReceived->GetProgress();
            m_pSender->SendNext();
        }
    }
    void NotifyTransferStarted(CLargefileHandler& Handler) override { m_pReceived = &Handler; }
    CSession* GetSession() override { return m_pSession; }

    CLargefileHandler* m_pSender = nullptr;
    CLargefileHandler* m_pReceived = nullptr;
    CSession* m_pSession = nullptr;
    float m_fLast = 0.0f;
};

// The loopback game ready for transfers: joined, with the transfer commands known and identities to find the
// receiving end and the receiver by. False (the benchmark skipped) when the machine did not join.
bool PrepareTransfers(benchmark::State& State, CLoopbackGame const& Game)
{
    if (!Game.IsJoined())
    {
        State.SkipWithError("the machine did not join");
        return false;
    }
    CCommandFactory::AddPrototype(std::make_unique<CStartFileTransfer>());
    CCommandFactory::AddPrototype(std::make_unique<CChunkReceived>());
    CReferenceObject::TotalInit(0, 1);
    return true;
}

// Sends the file from the host to the joiner, paced by the receiver; the file as it arrived (the receiver's), or null
// when it did not arrive whole.
CLargefileHandler const* SendPaced(CLoopbackGame& Game, CPacingReceiver& Receiver, CBlob const& File,
                                   char const* pName, int32_t nChecksum)
{
    Receiver.m_pSession = Game.m_pClient.get();
    CLargefileHandler Sender(CID(), 2);
    // The sending end is not found by its identity on the host, nor, in this one process, by the joiner.
    Sender.Destroy();
    Sender.SetFileSession(Game.m_pHost.get());
    Sender.SetFileInfo(CString(pName), nChecksum);
    Receiver.m_pSender = &Sender;
    Sender.Startsend(File);
    Sender.SendNext();
    for (int64_t i = 0; i < 10000000 && (Receiver.m_pReceived == nullptr || !Receiver.m_pReceived->IsDone()); ++i)
    {
        Game.Pump();
    }
    Receiver.m_pSender = nullptr;
    return Receiver.m_pReceived != nullptr && Receiver.m_pReceived->IsDone() ? Receiver.m_pReceived : nullptr;
}

// A save of 2 MB from the host to the joiner in acknowledged chunks of a kilobyte, one in flight at a time.
void BM_NetworkSaveTransfer(benchmark::State& State)
{
    CLoopbackGame Game;
    if (!PrepareTransfers(State, Game))
    {
        return;
    }
    uint32_t const nSize = 2u * 1024u * 1024u;
    std::vector<uint8_t> Bytes(nSize);
    for (uint32_t i = 0; i < nSize; ++i)
    {
        Bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    }
    CBlob const Save(Bytes);
    for (auto _ : State)
    {
        CPacingReceiver Receiver;
        if (SendPaced(Game, Receiver, Save, "save.rz5", 0) == nullptr)
        {
            State.SkipWithError("the save did not arrive");
            return;
        }
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(nSize));
}
BENCHMARK(BM_NetworkSaveTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first 2 MB of the text save of the large world at its start: what a lobby of a large game sends. Empty when
// the world could not be made or its save is smaller.
std::string LargeSave()
{
    constexpr size_t SAVE_SIZE = 2u * 1024u * 1024u;
    std::string bytes;
    benchworld::CLargeWorld const world("savetransfer");
    if (!world.IsReady())
    {
        return bytes;
    }
    auto pGame = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
    std::filesystem::path const path =
        std::filesystem::temp_directory_path() / ("rz5_savetransfer_bench_" + std::to_string(getpid()) + ".rz5");
    CString problem;
    if (CCurrentGameState::AccessInstance()->Save(CString(path.c_str()), false, problem))
    {
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::error_code error;
    std::filesystem::remove(path, error);
    pGame.reset();
    return bytes.size() >= SAVE_SIZE ? bytes.substr(0, SAVE_SIZE) : std::string();
}

// A 2 MB save from the host to the joiner as the setup screen sends it: the host compresses it with bzip2, the
// compressed copy travels in acknowledged chunks of a kilobyte, one in flight at a time, and the joiner decompresses
// what arrived. The rate counts the save's own bytes; "sent" is the size on the wire.
void BM_SetupSaveTransfer(benchmark::State& State)
{
    static std::string const Save = LargeSave();
    if (Save.empty())
    {
        State.SkipWithError("no save of 2 MB");
        return;
    }
    CLoopbackGame Game;
    if (!PrepareTransfers(State, Game))
    {
        return;
    }
    CBlob Read;
    Read.Append(Save.data(), static_cast<uint32_t>(Save.size()));
    uint32_t nSent = 0;
    for (auto _ : State)
    {
        CBlob Compressed;
        if (!CZip::Compress(&Read, &Compressed))
        {
            State.SkipWithError("the save was not compressed");
            return;
        }
        nSent = Compressed.GetSize();
        CPacingReceiver Receiver;
        CLargefileHandler const* const pReceived =
            SendPaced(Game, Receiver, Compressed, "large.rz5", setupsaves::SaveChecksum(Save));
        std::string Received;
        if (pReceived == nullptr ||
            !setupsaves::DecompressReceivedSave(pReceived->GetFile(), Received, setupsaves::MAX_SAVE_BYTES) ||
            Received.size() != Save.size())
        {
            State.SkipWithError("the save did not arrive whole");
            return;
        }
    }
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Save.size()));
    State.counters["sent"] = static_cast<double>(nSent);
}
BENCHMARK(BM_SetupSaveTransfer)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
