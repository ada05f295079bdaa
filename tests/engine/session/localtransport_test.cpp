// The local transport: numbering and stamping, the binary read-back into every live local session, and packets that are not one clean command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/session/dummyserver.h"
#include "support/logrecorder.h"
#include "tests/engine/data/fuzzfixture.h"
#include "tests/engine/session/sessiontestkit.h"

using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;
using support::CLogRecorder;
using namespace sessiontestkit;

namespace
{
// Fixture for the local-transport tests: each test gets one session named "game" with the test
// commands registered and an empty journal. TearDown resets the journal and deletes every
// prototype, so no test's registrations reach the next one.
class LocalTransport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Prototypes must be in place before anything is read back: the read-back builds commands
        // from them, and the unknown-token test removes them to make a delivery fail.
        RegisterTestCommands();
        SJournal::Reset();
        m_Game.Init("game");
    }
    void TearDown() override
    {
        SJournal::Reset();
        CCommandFactory::DeleteAllPrototypes();
    }

    // The cast relies on Init giving a local session a CDummyServer transport; every helper below
    // goes through it.
    CDummyServer& Transport() { return static_cast<CDummyServer&>(*m_Game.GetServer()); }

    // The commands waiting in the transport, as (value, identity, stamp).
    std::vector<std::vector<int>> Incoming()
    {
        std::vector<std::vector<int>> Result;
        for (CCommand const* pCommand : Transport().GetIncoming())
        {
            // A command of neither test type reports -1, so an unexpected kind shows up as a
            // mismatch instead of being skipped.
            int nValue = -1;
            if (auto const* pOrder = dynamic_cast<COrder const*>(pCommand))
            {
                nValue = pOrder->GetValue();
            }
            else if (auto const* pAsync = dynamic_cast<CAsyncOrder const*>(pCommand))
            {
                nValue = pAsync->GetValue();
            }
            // The identity is narrowed to int so that each row compares directly with literals
            // such as { 10, 1, 0 }.
            Result.push_back({ nValue, static_cast<int>(pCommand->GetIdentity()), pCommand->GetTickStamp() });
        }
        return Result;
    }

    // m_Log is declared before m_Game, so it is built first and destroyed last, and it still
    // records what the session logs while it ends.
    CLogRecorder m_Log;
    CSession m_Game;
};

TEST_F(LocalTransport, NumbersPostsFromOneAndLeavesAsynchronousOnesAtZero)
{
    m_Game.Post(new COrder(10));
    m_Game.Post(new CAsyncOrder(20));
    m_Game.Post(new COrder(30));
    // The two synchronous posts take 1 and 2 in posting order, while the asynchronous one between
    // them stays at 0 and uses no number. Every stamp is 0 because no update has run, so the tick
    // is still 0.
    EXPECT_EQ(Incoming(), (std::vector<std::vector<int>>{ { 10, 1, 0 }, { 20, 0, 0 }, { 30, 2, 0 } }));
}

TEST_F(LocalTransport, InvalidPostReachesNoSession)
{
    CSession Other;
    Other.Init("other");
    // The second argument makes the order invalid, so the post is refused before it enters any
    // queue.
    m_Game.Post(new COrder(1, false));
    EXPECT_TRUE(Transport().GetIncoming().IsEmpty());
    // The other live session's transport stays empty as well, so a refused post is not passed on
    // to other local sessions either.
    EXPECT_TRUE(static_cast<CDummyServer*>(Other.GetServer())->GetIncoming().IsEmpty());
    // The refused post used no identity.
    m_Game.Post(new COrder(2));
    EXPECT_EQ(Incoming(), (std::vector<std::vector<int>>{ { 2, 1, 0 } }));
}

TEST_F(LocalTransport, StampsTheSessionTickInFifteenBits)
{
    struct SCase
    {
        int m_nTick;
        int m_nStamp;
    };
    // Ticks from 0 to 32767 are stamped unchanged. Anything outside that range gives 0 and does
    // not wrap: 40000 masked to fifteen bits would be 7232, but the expected stamp is 0.
    SCase const Cases[] = { { 0, 0 }, { 7, 7 }, { 32767, 32767 }, { 32768, 0 }, { 40000, 0 }, { -3, 0 } };
    for (SCase const& Case : Cases)
    {
        m_Game.SetTick(Case.m_nTick);
        m_Game.Post(new COrder(Case.m_nTick));
        ASSERT_FALSE(Transport().GetIncoming().IsEmpty());
        // Posts from earlier cases stay queued, so only the tail, the post just made, belongs to
        // this case.
        EXPECT_EQ((*Transport().GetIncoming().GetTail())->GetTickStamp(), Case.m_nStamp) << "tick " << Case.m_nTick;
        // The static helper must give the same value that Post stamps, so a stamp computed
        // anywhere else agrees with the transport.
        EXPECT_EQ(CServer::GetTickStamp(Case.m_nTick), Case.m_nStamp);
    }
}

TEST_F(LocalTransport, UpdateCollectsAndCountsTicks)
{
    m_Game.Post(new COrder(1));
    EXPECT_EQ(m_Game.GetTick(), 0);
    // A transport update advances the session tick from 0 to 1 and moves the waiting post out of
    // the incoming queue into what Collect returns.
    Transport().Update(false);
    EXPECT_EQ(m_Game.GetTick(), 1);
    EXPECT_TRUE(Transport().GetIncoming().IsEmpty());
    ASSERT_EQ(Transport().Collect().GetCount(), 1);
    // ClearOrderList empties the collected list without anything running, so the next Collect
    // finds nothing.
    Transport().ClearOrderList();
    EXPECT_TRUE(Transport().Collect().IsEmpty());
    m_Game.Update();
    m_Game.Update();
    // Two session updates on top of the transport update give 3, so each kind of update counts one
    // tick.
    EXPECT_EQ(m_Game.GetTick(), 3);
    // Ticks count session updates, so a post carries the update it was made after.
    m_Game.Post(new COrder(2));
    // The earlier post was moved out by the update, so the new post is the head.
    EXPECT_EQ((*Transport().GetIncoming().GetHead())->GetTickStamp(), 3);
}

TEST_F(LocalTransport, ConnectsAndDisconnectsWithoutANetwork)
{
    // A local session reports itself as a host, with no network involved.
    EXPECT_EQ(m_Game.CheckSessionType(), SESSION_TYPE_HOST);
    m_Game.Disconnect(100);
    EXPECT_EQ(m_Game.GetState(), SESSION_STATE_NOT_CONNECTED);
    m_Game.Post(new COrder(1));
    // While disconnected, Update still returns true, but the post waits and the journal stays
    // empty.
    EXPECT_TRUE(m_Game.Update());
    EXPECT_TRUE(SJournal::Entries().empty());
    EXPECT_TRUE(m_Game.Connect(0));
    EXPECT_EQ(m_Game.GetState(), SESSION_STATE_RUNNING);
    m_Game.Update();
    // After Connect(0) the session is running again, and the post made while it was disconnected
    // runs in the next update.
    EXPECT_EQ(SJournal::Values(), std::vector<int>{ 1 });
}

TEST_F(LocalTransport, LiveTransportsAreListedInOrderOfCreation)
{
    // The list is process-wide and holds every live dummy transport; at this point only the
    // fixture's session exists.
    ASSERT_EQ(CDummyServer::GetAllDummyServers().GetCount(), 1);
    {
        CSession Other;
        Other.Init("other");
        std::vector<CDummyServer*> const Expected{ &Transport(), static_cast<CDummyServer*>(Other.GetServer()) };
        EXPECT_EQ(ToVector(CDummyServer::GetAllDummyServers()), Expected);
        // A post waiting in a transport that goes is freed with it.
        m_Game.Post(new COrder(1));
    }
    // Destroying Other takes its transport out of the list.
    EXPECT_EQ(CDummyServer::GetAllDummyServers().GetCount(), 1);
    m_Game.Post(new COrder(2));
    // Both posts are still waiting in this session's transport, even though one was made while
    // Other was alive.
    EXPECT_EQ(Transport().GetIncoming().GetCount(), 2);
}

TEST_F(LocalTransport, GameStateWithoutKeptCommandsIsTheHeaderAlone)
{
    CBlob const Message = m_Game.GetServer()->MakeGameStateMessage();
    // With no kept commands, the game-state message is exactly this eight-byte header.
    EXPECT_EQ(support::BytesOf(Message), std::string("\x0F\x00\x00\x00\x00\x00\x00\x00", 8));

    m_Game.Post(new CSetUpOrder(1));
    m_Game.Update();
    CBlob const WithCommands = m_Game.GetServer()->MakeGameStateMessage();
    // Once a set-up command has run and been kept, the message grows past CONTROL_HEADER_SIZE
    // while its first eight bytes stay the same header, so kept commands follow the header.
    EXPECT_GT(WithCommands.GetSize(), CServer::CONTROL_HEADER_SIZE);
    EXPECT_EQ(support::BytesOf(WithCommands).substr(0, 8), std::string("\x0F\x00\x00\x00\x00\x00\x00\x00", 8));
}

// Hostile packets handed to the read-back.

class HostilePacket : public LocalTransport
{
protected:
    // Delivers the bytes and answers how many commands arrived.
    int Deliver(std::string const& Bytes)
    {
        CBlob Packet;
        Packet.Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
        // The count is taken before and after because commands from earlier deliveries in the same
        // test stay queued.
        int32_t const nBefore = Transport().GetIncoming().GetCount();
        // Deliver is static and reads the packet with this session's reader context; the result is
        // measured on this session's transport only.
        CDummyServer::Deliver(Packet, m_Game.GetReaderContext());
        return Transport().GetIncoming().GetCount() - nBefore;
    }

    // Fixing the identity at 3 makes every call with the same value produce byte-identical
    // packets, so the tests can cut and concatenate them.
    static std::string Valid(int nValue = 5)
    {
        COrder Order(nValue);
        Order.SetIdentity(3);
        return support::BytesOf(PacketOf(Order));
    }
};

TEST_F(HostilePacket, EveryCutOfAPacketIsDropped)
{
    std::string const Packet = Valid();
    // Every strict prefix, the empty one included, must be dropped.
    for (size_t nLength = 0; nLength < Packet.size(); ++nLength)
    {
        EXPECT_EQ(Deliver(Packet.substr(0, nLength)), 0) << "cut at " << nLength;
    }
    // The whole packet then yields exactly one command, which shows the cuts were dropped for
    // being cut and for no other reason.
    EXPECT_EQ(Deliver(Packet), 1);
}

TEST_F(HostilePacket, MoreThanOneCommandIsDropped)
{
    // Two whole packets back to back form one packet with two commands: nothing is delivered, and
    // the log line appears once.
    EXPECT_EQ(Deliver(Valid(1) + Valid(2)), 0);
    EXPECT_EQ(m_Log.Count(MESSAGING, "holds more than one command: dropped."), 1);
    // A stray token after the command is as bad as a second command.
    EXPECT_EQ(Deliver(Valid(1) + std::string("\x01\x00", 2)), 0);
}

TEST_F(HostilePacket, UnknownTokenIsLoggedAndDropped)
{
    CCommandFactory::DeleteAllPrototypes();
    // With only the CSetUpOrder prototype left, the COrder token is unknown to the reader, and the
    // log line names the receiving session.
    CCommandFactory::AddPrototype(std::make_unique<CSetUpOrder>());
    EXPECT_EQ(Deliver(Valid()), 0);
    EXPECT_EQ(m_Log.Count(MESSAGING, "Unreadable command packet for session game: dropped."), 1);
}

TEST_F(HostilePacket, ReachesAllLiveSessionsOrNone)
{
    CSession Other;
    Other.Init("other");
    // A six-byte prefix is refused, and the other session's transport stays empty as well.
    EXPECT_EQ(Deliver(Valid().substr(0, 6)), 0);
    EXPECT_TRUE(static_cast<CDummyServer*>(Other.GetServer())->GetIncoming().IsEmpty());
    EXPECT_EQ(Deliver(Valid()), 1);
    // The whole packet reaches both live sessions, one command each, so a packet goes into every
    // live local session or into none.
    EXPECT_EQ(static_cast<CDummyServer*>(Other.GetServer())->GetIncoming().GetCount(), 1);
}

TEST_F(HostilePacket, RandomBytesNeverCrashAndMakeOnlyKnownCommands)
{
    // A fixed seed gives the same 2000 byte strings on every run, so a failure can be replayed.
    CFuzzRandom Random(0x5E55104);
    for (int nRound = 0; nRound < 2000; ++nRound)
    {
        Deliver(Random.Bytes(Random.Below(64)));
    }
    for (CCommand const* pCommand : Transport().GetIncoming())
    {
        // Nothing is asserted about how many commands got through; each one that did must have a
        // registered prototype for its token.
        EXPECT_NE(CCommandFactory::FindPrototype(pCommand->GetSpecificTokenType()), nullptr);
    }
}

TEST_F(HostilePacket, MutatedPacketsNeverCrashAndExecuteSafely)
{
    CFuzzRandom Random(0xC0FFEE);
    std::string const Packet = Valid();
    for (int nRound = 0; nRound < 3000; ++nRound)
    {
        // Each round mutates the same valid packet afresh, so mutations do not pile up from round
        // to round.
        Deliver(Mutate(Packet, Random));
    }
    // Whatever came through runs like any other arrival.
    m_Game.Update();
    for (SExecuted const& Entry : SJournal::Entries())
    {
        // Whatever got through ran under this session's name only; a mutated packet cannot make a
        // command run for another session.
        EXPECT_EQ(Entry.m_Session, "game");
    }
    // The update collected every accepted command, so none is left waiting.
    EXPECT_TRUE(Transport().GetIncoming().IsEmpty());
}

TEST_F(HostilePacket, DeepNestingIsDroppedWithoutRecursion)
{
    // The packet without its closing brace, then a member whose value is a
    // hundred thousand nested blocks.
    std::string const Packet = Valid();
    std::string Deep = Packet.substr(0, Packet.size() - 2);
    CBlob Key;
    {
        // The writer lives in its own block, so it is gone before Key's bytes are read at the next
        // step.
        CWriter Writer(new CMemoryFile(&Key, true, FILETYPE_BINARY));
        Writer.WriteLabel(KEYWORD_VALUE);
    }
    Deep += support::BytesOf(Key);
    std::string const OpenBrace("\x03\x00", 2);
    // The packet must be dropped, with nothing delivered, even at this depth; reaching the
    // expectation at all shows the reader survived it.
    for (int i = 0; i < 100000; ++i)
    {
        Deep += OpenBrace;
    }
    EXPECT_EQ(Deliver(Deep), 0);
}
} // namespace
