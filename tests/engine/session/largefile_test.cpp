// Large file transfer: chunking, the three commands' checks, the receiving handler made by the start command, the
// receiver of transfer events, and file names a receiver may use.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/wellknownids.h"
#include "engine/session/commandfiletransfer.h"
#include "engine/session/largefile.h"
#include "sessiontestkit.h"

using namespace sessiontestkit;

namespace
{
// Keeps what it hears.
class CRecordingReceiver : public CLargefileHandlerInterface
{
public:
    // Records what the large-file code reports, for the tests to inspect.
    explicit CRecordingReceiver(CSession* pSession)
        : m_pSession(pSession)
    {
    }
    // Stores each acknowledgement in the order it arrives.
    void IncomingFileChunkAck(int32_t nMachineID, float fProgress, bool bDone) override
    {
        m_Acks.push_back({nMachineID, fProgress, bDone});
    }
    // Keeps only a pointer; the handler is not owned here.
    void NotifyTransferStarted(CLargefileHandler& Handler) override { m_Started.push_back(&Handler); }
    // The handler a start command creates is placed on this session, as the fresh-reception test
    // shows with GetFileSession.
    CSession* GetSession() override { return m_pSession; }

    struct SAck
    {
        int32_t m_nMachine;
        float m_fProgress;
        bool m_bDone;
    };
    std::vector<SAck> m_Acks;
    std::vector<CLargefileHandler*> m_Started;

private:
    CSession* m_pSession;
};

// Byte i is (7i + i/251) & 0xFF, so the pattern does not repeat every 256 bytes and a chunk at the
// wrong offset compares different. Traced: i=1 gives 7, and i=251 gives (1757 + 1) & 0xFF = 222.
CBlob Pattern(uint32_t nSize)
{
    CBlob Blob;
    for (uint32_t i = 0; i < nSize; ++i)
    {
        Blob.Append(static_cast<unsigned char>((i * 7u + i / 251u) & 0xFFu));
    }
    return Blob;
}

class large_file : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reference registry is set up for each test and cleaned up in TearDown.
        CReferenceObject::TotalInit(0, 1);
        // The scripted server collects every command the session posts in m_Posted.
        m_pServer = StartScripted(m_Session, "game", SESSION_BASIC_HOST, SESSION_TYPE_HOST);
    }
    void TearDown() override { CReferenceObject::TotalCleanup(); }

    // The commands the session was given, of one class.
    template<class T>
    std::vector<T*> Posted()
    {
        // Filters the server's commands by class. The pointers stay owned by m_Posted and are
        // valid only until it is cleared.
        std::vector<T*> Result;
        for (auto const& pCommand : m_pServer->m_Posted)
        {
            if (auto* pOfClass = dynamic_cast<T*>(pCommand.get()))
            {
                Result.push_back(pOfClass);
            }
        }
        return Result;
    }

    CSession m_Session;
    CScriptedServer* m_pServer = nullptr;
};
} // namespace

TEST_F(large_file, ABlobIsCutIntoChunksOfAKilobyte)
{
    // Traced: 0 bytes give no chunks, 1 byte one chunk of 1, 2048 bytes two full chunks, and 2049
    // bytes two full chunks plus one of 1.
    struct SCase
    {
        uint32_t m_nSize;
        std::vector<uint32_t> m_Chunks;
    };
    for (SCase const& Case : {SCase{0, {}}, SCase{1, {1}}, SCase{2048, {1024, 1024}}, SCase{2049, {1024, 1024, 1}}})
    {
        // Cleared so each case counts only its own posts.
        m_pServer->m_Posted.clear();
        CLargefileHandler Sender(CID(), CScriptedServer::KNOWN_MACHINE);
        Sender.SetFileSession(&m_Session);
        // The name and checksum 77 are carried by the start command.
        Sender.SetFileInfo(CString("save.rz5"), 77);
        ASSERT_TRUE(Sender.Startsend(Pattern(Case.m_nSize)));
        EXPECT_TRUE(Sender.IsSending());
        EXPECT_EQ(static_cast<int32_t>(Case.m_Chunks.size()), Sender.GetChunkCount());
        std::vector<uint32_t> Sizes;
        while (Sender.HasPendingChunks())
        {
            Sender.SendNext();
        }
        Sender.SendNext(); // nothing is left: nothing is posted
        for (CSendChunk* pChunk : Posted<CSendChunk>())
        {
            Sizes.push_back(pChunk->GetChunk().Get()->GetSize());
            EXPECT_TRUE(pChunk->IsAsynchronous());
            // Each chunk goes asynchronously to the known machine's address.
            EXPECT_EQ(CScriptedServer::KNOWN_ADDRESS, pChunk->GetRecipientAdress());
        }
        EXPECT_EQ(Case.m_Chunks, Sizes) << Case.m_nSize;
        // Exactly one start command is posted, and its chunk count and checksum match the
        // sender's.
        ASSERT_EQ(1u, Posted<CStartFileTransfer>().size());
        CStartFileTransfer const& Start = *Posted<CStartFileTransfer>()[0];
        EXPECT_TRUE(Start.IsValid());
        EXPECT_EQ(Sender.GetChunkCount(), Start.GetChunkCount());
        EXPECT_EQ(77, Start.GetChecksum());
        EXPECT_TRUE(Start.IsAsynchronous());
        EXPECT_EQ(CScriptedServer::KNOWN_ADDRESS, Start.GetRecipientAdress());
    }
}

TEST_F(large_file, TheReceivingEndRebuildsAFileOfSeveralMegabytesAndAcknowledgesEachChunk)
{
    CRecordingReceiver Receiver(&m_Session);
    // 3 MiB + 17 bytes makes 3072 full chunks plus one of 17, so 3073 chunks.
    CBlob const File = Pattern(3u * 1024u * 1024u + 17u);
    CID nIdentity;
    std::vector<std::unique_ptr<CCommand>> Travelling;
    {
        CLargefileHandler Sender(CID(), CScriptedServer::KNOWN_MACHINE);
        nIdentity = Sender.GetID();
        Sender.SetFileSession(&m_Session);
        // The path has "../" parts; the receiver keeps only "campaign.rz5".
        Sender.SetFileInfo(CString("../../saves/campaign.rz5"), 5);
        ASSERT_TRUE(Sender.Startsend(File));
        while (Sender.HasPendingChunks())
        {
            Sender.SendNext();
        }
        // What travels is written and read again on the other machine, where the sender does not exist.
        for (auto& pCommand : m_pServer->m_Posted)
        {
            Travelling.push_back(pCommand->Clone(CString("game")));
        }
        m_pServer->m_Posted.clear();
    }
    // 3073 chunks plus the one start command.
    ASSERT_EQ(3u * 1024u + 2u, Travelling.size());
    for (auto const& pCommand : Travelling)
    {
        ASSERT_TRUE(pCommand->IsValid());
        // The start creates the receiving handler and tells Receiver; each chunk adds its bytes
        // and posts an acknowledgement.
        pCommand->Execute();
    }
    ASSERT_EQ(1u, Receiver.m_Started.size());
    CLargefileHandler const& Received = *Receiver.m_Started[0];
    EXPECT_EQ(nIdentity, Received.GetID());
    EXPECT_TRUE(Received.IsDone());
    EXPECT_EQ(1.0f, Received.GetProgress());
    ASSERT_EQ(File.GetSize(), Received.GetFile().GetSize());
    EXPECT_EQ(0, std::memcmp(File.GetData(), Received.GetFile().GetData(), File.GetSize()));
    EXPECT_EQ("campaign.rz5", std::string(Received.GetSafeFileName().GetCharPtr()));
    // One acknowledgement per chunk, to everybody, rising to 1.
    std::vector<CChunkReceived*> const Acks = Posted<CChunkReceived>();
    // 3073 acknowledgements match the chunk count, so the start command posts none.
    ASSERT_EQ(3u * 1024u + 1u, Acks.size());
    EXPECT_FALSE(Acks.front()->IsAsynchronous());
    EXPECT_EQ(1.0f, Acks.back()->GetProgress());
    for (CChunkReceived* pAck : Acks)
    {
        // Running each acknowledgement reaches Receiver as one IncomingFileChunkAck.
        pAck->Execute();
    }
    EXPECT_EQ(Acks.size(), Receiver.m_Acks.size());
    // A chunk after the end is ignored.
    Travelling.back()->Execute();
    // The replayed last chunk leaves the size unchanged.
    EXPECT_EQ(File.GetSize(), Received.GetFile().GetSize());
}

TEST_F(large_file, CommandsOutsideTheirBoundsAreRefused)
{
    CLargefileHandler Handler(CID(), 2);
    struct SCase
    {
        std::unique_ptr<CCommand> m_pCommand;
        bool m_bValid;
    };
    std::vector<SCase> Cases;
    // Start commands accept chunk counts from 0 to MAXIMUM_CHUNKS inclusive and refuse -1 and
    // MAXIMUM_CHUNKS + 1.
    Cases.push_back({std::make_unique<CStartFileTransfer>(-1, Handler, 2, CString("a"), 0), false});
    Cases.push_back({std::make_unique<CStartFileTransfer>(0, Handler, 2, CString("a"), 0), true});
    Cases.push_back({std::make_unique<CStartFileTransfer>(CLargefileHandler::MAXIMUM_CHUNKS, Handler, 2, CString("a"), 0), true});
    Cases.push_back({std::make_unique<CStartFileTransfer>(CLargefileHandler::MAXIMUM_CHUNKS + 1, Handler, 2, CString("a"), 0), false});
    // A chunk's blob must hold 1 to 1024 bytes: empty, 1025 bytes, and a default-built chunk are
    // refused.
    Cases.push_back({std::make_unique<CSendChunk>(CBlob(), Handler, 2), false});
    Cases.push_back({std::make_unique<CSendChunk>(Pattern(1024), Handler, 2), true});
    Cases.push_back({std::make_unique<CSendChunk>(Pattern(1025), Handler, 2), false});
    Cases.push_back({std::make_unique<CSendChunk>(), false});
    // A negative first argument is refused; 3 is accepted.
    Cases.push_back({std::make_unique<CChunkReceived>(-1, 0.5f, false), false});
    Cases.push_back({std::make_unique<CChunkReceived>(3, 0.5f, false), true});
    for (size_t i = 0; i < Cases.size(); ++i)
    {
        EXPECT_EQ(Cases[i].m_bValid, Cases[i].m_pCommand->IsValid()) << i;
    }
    // Too large a file is not sent at all.
    Handler.SetFileSession(&m_Session);
    // One byte over MAXIMUM_CHUNKS × 1024 needs one chunk too many, so Startsend returns false
    // before posting anything.
    EXPECT_FALSE(Handler.Startsend(
        CBlob(std::vector<uint8_t>(static_cast<size_t>(CLargefileHandler::MAXIMUM_CHUNKS) * 1024u + 1u))));
    EXPECT_TRUE(m_pServer->m_Posted.empty());
}

TEST_F(large_file, AReceiverKeepsOnlyABaseNameForTheFile)
{
    struct SCase
    {
        char const* m_pSent;
        char const* m_pKept;
    };
    // Only the part after the last '/' or '\\' is kept. "..", a trailing separator, an empty name
    // and a name with a newline become "transfer".
    for (SCase const& Case : {SCase{"game.rz5", "game.rz5"}, SCase{"../../etc/passwd", "passwd"},
                              SCase{"C:\\saves\\old.rz5", "old.rz5"}, SCase{"/abs/path/x", "x"}, SCase{"..", "transfer"},
                              SCase{"dir/", "transfer"}, SCase{"", "transfer"}, SCase{"bad\nname", "transfer"}})
    {
        CLargefileHandler Handler(CID(), 0);
        Handler.SetFileInfo(CString(Case.m_pSent), 0);
        EXPECT_EQ(Case.m_pKept, std::string(Handler.GetSafeFileName().GetCharPtr())) << Case.m_pSent;
    }
}

TEST_F(large_file, AnEmptyFileIsDoneAtOnce)
{
    CRecordingReceiver Receiver(&m_Session);
    std::unique_ptr<CCommand> pStart;
    {
        CLargefileHandler Sender(CID(), CScriptedServer::KNOWN_MACHINE);
        Sender.SetFileSession(&m_Session);
        // Even an empty file posts a start command, at index 0.
        ASSERT_TRUE(Sender.Startsend(CBlob()));
        pStart = m_pServer->m_Posted.at(0)->Clone(CString("game"));
    }
    ASSERT_TRUE(pStart->IsValid());
    // A start with zero chunks leaves the new handler done at once, with an empty file.
    pStart->Execute();
    ASSERT_EQ(1u, Receiver.m_Started.size());
    EXPECT_TRUE(Receiver.m_Started[0]->IsDone());
    EXPECT_EQ(0u, Receiver.m_Started[0]->GetFile().GetSize());
}

// Identities start again with each session: a start under the identity of a transfer received in an earlier session
// begins a new reception on the receiver's present session, with nothing of the old file.
TEST_F(large_file, AStartUnderAnIdentityReceivedBeforeBeginsAFreshReception)
{
    CSession Later;
    CRecordingReceiver Receiver(&m_Session);
    CID nIdentity;
    std::vector<std::unique_ptr<CCommand>> Earlier;
    std::vector<std::unique_ptr<CCommand>> Again;
    for (auto* pTravelling : {&Earlier, &Again})
    {
        // The second transfer reuses the identity the first one got.
        CLargefileHandler Sender(pTravelling == &Earlier ? CID() : nIdentity, CScriptedServer::KNOWN_MACHINE);
        nIdentity = Sender.GetID();
        // As the setup screen sends: the sending side is not registered on its machine.
        Sender.Destroy();
        Sender.SetFileSession(&m_Session);
        // The first file is 1000 bytes (one chunk); the second is 3000 bytes (three chunks).
        ASSERT_TRUE(Sender.Startsend(Pattern(pTravelling == &Earlier ? 1000u : 3000u)));
        while (Sender.HasPendingChunks())
        {
            Sender.SendNext();
        }
        for (auto& pCommand : m_pServer->m_Posted)
        {
            pTravelling->push_back(pCommand->Clone(CString("game")));
        }
        m_pServer->m_Posted.clear();
    }
    for (auto const& pCommand : Earlier)
    {
        pCommand->Execute();
    }
    ASSERT_EQ(1u, Receiver.m_Started.size());
    ASSERT_TRUE(Receiver.m_Started[0]->IsDone());
    // The next session's receiver hears of the second transfer; only its start has arrived.
    CRecordingReceiver LaterReceiver(&Later);
    // Only the second transfer's start runs, and it is heard by LaterReceiver.
    Again.front()->Execute();
    ASSERT_EQ(1u, LaterReceiver.m_Started.size());
    CLargefileHandler const& Fresh = *LaterReceiver.m_Started[0];
    // The new handler has the same identity but is not done, holds no bytes and sits on Later, so
    // nothing of the finished earlier file carries over.
    EXPECT_EQ(nIdentity, Fresh.GetID());
    EXPECT_FALSE(Fresh.IsDone());
    EXPECT_EQ(0u, Fresh.GetFile().GetSize());
    EXPECT_EQ(&Later, Fresh.GetFileSession());
    // The remaining three chunks complete it to 3000 bytes.
    for (size_t i = 1; i < Again.size(); ++i)
    {
        Again[i]->Execute();
    }
    EXPECT_TRUE(Fresh.IsDone());
    EXPECT_EQ(3000u, Fresh.GetFile().GetSize());
}

namespace
{
// A transfer's identity is a fixed one of the transfer type per receiving machine, never a dynamic one a game hands
// out: sending takes no number from the running count, and the receiving machine's handler holds that identity until
// its receiver lets it go.
TEST_F(large_file, ATransfersIdentityIsFixedPerMachineAndTakesNoNumberOfTheGames)
{
    // TransferIdentity is non-dynamic and the same for the same machine, differs between machines,
    // and is not LARGEFILEHANDLE itself.
    EXPECT_FALSE(CLargefileHandler::TransferIdentity(2).IsDynamic());
    EXPECT_EQ(CLargefileHandler::TransferIdentity(2), CLargefileHandler::TransferIdentity(2));
    EXPECT_NE(CLargefileHandler::TransferIdentity(2), CLargefileHandler::TransferIdentity(3));
    EXPECT_NE(CLargefileHandler::TransferIdentity(0), LARGEFILEHANDLE);
    // A snapshot of the running count, compared after sending and after receiving to show neither
    // takes a number.
    uint32_t const nRunningNumber = CReferenceObject::GetCurrentID();
    CRecordingReceiver Receiver(&m_Session);
    CID const Identity = CLargefileHandler::TransferIdentity(CScriptedServer::KNOWN_MACHINE);
    std::unique_ptr<CCommand> pStart;
    {
        CLargefileHandler Sender(Identity, CScriptedServer::KNOWN_MACHINE);
        Sender.Destroy();
        Sender.SetFileSession(&m_Session);
        ASSERT_TRUE(Sender.Startsend(Pattern(100)));
        pStart = m_pServer->m_Posted.at(0)->Clone(CString("game"));
    }
    EXPECT_EQ(CReferenceObject::GetCurrentID(), nRunningNumber);
    pStart->Execute();
    ASSERT_EQ(1u, Receiver.m_Started.size());
    // While the receiver keeps the handler, the registry resolves the fixed identity to it.
    ASSERT_EQ(CReferenceObject::GetObjectFromID(Identity, CString()), Receiver.m_Started[0]);
    EXPECT_EQ(CReferenceObject::GetCurrentID(), nRunningNumber);
    Receiver.LetGoReceived(*Receiver.m_Started[0]);
    // After the receiver lets go, the identity resolves to nothing.
    EXPECT_EQ(CReferenceObject::GetObjectFromID(Identity, CString()), nullptr);
}
} // namespace

// A received file lives with the receiver that was registered when its transfer started: when the receiver lets it
// go, or goes itself, the transfer's identity names nothing and the chunks still on their way change nothing; with
// no receiver registered a start is not accepted at all.
TEST_F(large_file, AReceivedFileLivesWithItsReceiverAndNoLonger)
{
    std::vector<std::unique_ptr<CCommand>> Travelling;
    CID nIdentity;
    {
        CLargefileHandler Sender(CID(), CScriptedServer::KNOWN_MACHINE);
        nIdentity = Sender.GetID();
        Sender.Destroy();
        Sender.SetFileSession(&m_Session);
        ASSERT_TRUE(Sender.Startsend(Pattern(4000)));
        while (Sender.HasPendingChunks())
        {
            Sender.SendNext();
        }
        for (auto& pCommand : m_pServer->m_Posted)
        {
            Travelling.push_back(pCommand->Clone(CString("game")));
        }
        m_pServer->m_Posted.clear();
    }
    // 4000 bytes make three full chunks plus one of 928, so four chunks plus the start.
    ASSERT_EQ(5u, Travelling.size());
    enum EEnd
    {
        LET_GO,
        RECEIVER_GONE,
    };
    for (EEnd const eEnd : {LET_GO, RECEIVER_GONE})
    {
        SCOPED_TRACE(eEnd == LET_GO ? "let go" : "receiver gone");
        {
            CRecordingReceiver Receiver(&m_Session);
            // The start plus the first chunk gives a 1024-byte file.
            Travelling[0]->Execute();
            Travelling[1]->Execute();
            ASSERT_EQ(1u, Receiver.GetReceived().size());
            CLargefileHandler* const pReceived = Receiver.GetNewestReceived();
            EXPECT_EQ(Receiver.m_Started.at(0), pReceived);
            // The receiver registered when the start ran becomes the handler's keeper.
            EXPECT_EQ(&Receiver, pReceived->GetKeeper());
            EXPECT_EQ(pReceived, CReferenceObject::GetObjectFromID(nIdentity, CString()));
            EXPECT_EQ(1024u, pReceived->GetFile().GetSize());
            // LET_GO releases explicitly, sparing none. RECEIVER_GONE relies on the receiver's
            // destruction at the end of the block.
            if (eEnd == LET_GO)
            {
                Receiver.LetGoReceivedBut(nullptr);
                EXPECT_TRUE(Receiver.GetReceived().empty());
            }
        }
        EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(nIdentity, CString()));
        // Chunks arriving after the handler has gone create nothing under its identity.
        for (size_t i = 2; i < Travelling.size(); ++i)
        {
            Travelling[i]->Execute();
        }
        EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(nIdentity, CString()));
    }
    // Nobody asked: the start makes no handler.
    Travelling[0]->Execute();
    // The identity still resolves to nothing, since no receiver was registered when the start ran.
    EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(nIdentity, CString()));
}

// A receiver keeps what it is given and lets go of all but one, or of one alone.
TEST_F(large_file, AReceiverLetsGoOfAllButTheTransferItWaitsFor)
{
    CRecordingReceiver Receiver(&m_Session);
    // KeepReceived takes ownership and returns a reference; the newest is the last one kept.
    CLargefileHandler& First = Receiver.KeepReceived(std::make_unique<CLargefileHandler>(CID(), 0));
    CLargefileHandler& Second = Receiver.KeepReceived(std::make_unique<CLargefileHandler>(CID(), 0));
    CLargefileHandler& Third = Receiver.KeepReceived(std::make_unique<CLargefileHandler>(CID(), 0));
    CID const nFirst = First.GetID();
    CID const nThird = Third.GetID();
    EXPECT_EQ(&Third, Receiver.GetNewestReceived());
    // Only Second stays; the identities of First and Third no longer resolve.
    Receiver.LetGoReceivedBut(&Second);
    ASSERT_EQ(1u, Receiver.GetReceived().size());
    EXPECT_EQ(&Second, Receiver.GetNewestReceived());
    EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(nFirst, CString()));
    EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(nThird, CString()));
    CLargefileHandler Stranger(CID(), 0);
    // Letting go of a handler that was never kept changes nothing.
    Receiver.LetGoReceived(Stranger);
    EXPECT_EQ(&Second, Receiver.GetNewestReceived());
    Receiver.LetGoReceived(Second);
    // Letting go of the last kept handler leaves no newest one.
    EXPECT_EQ(nullptr, Receiver.GetNewestReceived());
}
