// Command round trips: a posted command written in the binary token form and rebuilt through the command factory, as the local transport does with every command.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/data/blob.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "game/commands/orders.h"

namespace
{
// A stamped, numbered command of the class, read once from its text form.
std::unique_ptr<CCommand> MakeCommand(char const* Text)
{
    CBlob Bytes;
    Bytes.Append(Text, static_cast<uint32_t>(CString(Text).GetSize()));
    CReader Reader(new CTextLexer(new CMemoryFile(&Bytes, false, FILETYPE_TEXT)), CString("game"));
    return CCommandFactory::ReadCommand(Reader);
}

void RoundTrip(benchmark::State& State, char const* Text)
{
    InitOrders();
    std::unique_ptr<CCommand> const pCommand = MakeCommand(Text);
    if (pCommand == nullptr)
    {
        State.SkipWithError("the command did not read");
        DeInitOrders();
        return;
    }
    uint64_t nBytes = 0;
    for (auto _ : State)
    {
        CBlob Packet;
        {
            CWriter Writer(new CMemoryFile(&Packet, true, FILETYPE_BINARY));
            pCommand->WriteCommand(Writer);
        }
        nBytes += Packet.GetSize();
        CReader Reader(new CBinLexer(new CMemoryFile(&Packet, false, FILETYPE_BINARY)), CString("game"));
        std::unique_ptr<CCommand> pRead = CCommandFactory::ReadCommand(Reader);
        benchmark::DoNotOptimize(pRead.get());
    }
    State.SetItemsProcessed(State.iterations());
    State.SetBytesProcessed(static_cast<int64_t>(nBytes));
    DeInitOrders();
}

// A posted command written and taken in as a packet, with the check that it reads back as it is written, as the
// local transport gives every command to each of its sessions.
void PacketRoundTrip(benchmark::State& State, char const* Text)
{
    InitOrders();
    std::unique_ptr<CCommand> const pCommand = MakeCommand(Text);
    if (pCommand == nullptr)
    {
        State.SkipWithError("the command did not read");
        DeInitOrders();
        return;
    }
    for (auto _ : State)
    {
        CBlob Packet;
        {
            CWriter Writer(new CMemoryFile(&Packet, true, FILETYPE_BINARY));
            pCommand->WriteCommand(Writer);
        }
        std::unique_ptr<CCommand> pRead = CCommandFactory::ReadPacket(Packet, CReader::CContext(), CString("game"));
        if (pRead == nullptr)
        {
            State.SkipWithError("the packet was refused");
            break;
        }
        benchmark::DoNotOptimize(pRead.get());
    }
    State.SetItemsProcessed(State.iterations());
    DeInitOrders();
}

// The command every machine receives once a game day.
void BM_CommandRoundTrip_DailyTick(benchmark::State& State)
{
    RoundTrip(State, "daily_tick={ tickstamp=400 istargetasynchronous=no identity=77123 value=1893452 range=4021 }");
}
BENCHMARK(BM_CommandRoundTrip_DailyTick);

// A typical player's order: a unit reference, two provinces and a flag.
void BM_CommandRoundTrip_MoveOrder(benchmark::State& State)
{
    RoundTrip(State, "move_order={ unit={ id=5 idtype=4713 } province=118 location=117 clear=yes "
                     "tickstamp=400 istargetasynchronous=no identity=77123 }");
}
BENCHMARK(BM_CommandRoundTrip_MoveOrder);

void BM_CommandPacket_MoveOrder(benchmark::State& State)
{
    PacketRoundTrip(State, "move_order={ unit={ id=5 idtype=4713 } province=118 location=117 clear=yes "
                           "tickstamp=400 istargetasynchronous=no identity=77123 }");
}
BENCHMARK(BM_CommandPacket_MoveOrder);
} // namespace
