// Large file transfer: the handlers, the receiver of transfer events and the three commands.
#include "engine/session/largefile.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/data/wellknownids.h"
#include "engine/session/commandfiletransfer.h"
#include "engine/session/session.h"
#include "engine/system/log.h"

namespace
{
// The first number of the transfers' fixed identities; the receiver of transfer events has a lower one of that type.
constexpr uint32_t FIRST_TRANSFER_NUMBER = 1000;

// Every line of transfer logging goes under the messaging debug key.
CLogStream LogLine()
{
    return Log(__FILE__, __LINE__, MessagingDebug.GetKey());
}

// Addresses a command to one machine of the session.
void Address(CCommand& Command, CSession* pSession, int32_t nMachine)
{
    // Transfer commands are always asynchronous; a recipient is set only for a known session and a
    // machine above 0, otherwise the command carries no recipient.
    Command.SetAsynchronous(true);
    if (pSession != nullptr && nMachine > 0)
    {
        Command.SetRecipientAdress(pSession->GetClientAdress(static_cast<unsigned int>(nMachine)));
        Command.SetRecipientPort(pSession->GetClientPort(static_cast<unsigned int>(nMachine)));
    }
}
} // namespace

// The receiver of transfer events

CLargefileHandlerInterface::CLargefileHandlerInterface()
    : CReferenceObject(LARGEFILEHANDLE, CString())
{
}

CLargefileHandlerInterface::~CLargefileHandlerInterface() = default;

// Null when nothing is registered under the receiver's fixed identity, or when what is registered
// there is not a receiver.
CLargefileHandlerInterface* CLargefileHandlerInterface::Find()
{
    return dynamic_cast<CLargefileHandlerInterface*>(CReferenceObject::GetObjectFromID(LARGEFILEHANDLE, CString()));
}

// The handler learns its keeper so that a later CStartFileTransfer can have it let go; the
// reference returned stays good only while the receiver keeps the handler.
CLargefileHandler& CLargefileHandlerInterface::KeepReceived(std::unique_ptr<CLargefileHandler> pHandler)
{
    pHandler->m_pKeeper = this;
    m_Received.push_back(std::move(pHandler));
    return *m_Received.back();
}

CLargefileHandler* CLargefileHandlerInterface::GetNewestReceived() const
{
    return m_Received.empty() ? nullptr : m_Received.back().get();
}

// Destroys the kept handler whose address matches; a handler that is not kept leaves the list
// unchanged.
void CLargefileHandlerInterface::LetGoReceived(CLargefileHandler const& Handler)
{
    m_Received.erase(std::remove_if(m_Received.begin(), m_Received.end(),
                                    [&Handler](std::unique_ptr<CLargefileHandler> const& pKept) {
                                        return pKept.get() == &Handler;
                                    }),
                     m_Received.end());
}

// Destroys every kept handler except pKept; a null pKept destroys them all.
void CLargefileHandlerInterface::LetGoReceivedBut(CLargefileHandler const* pKept)
{
    m_Received.erase(std::remove_if(m_Received.begin(), m_Received.end(),
                                    [pKept](std::unique_ptr<CLargefileHandler> const& pHandler) {
                                        return pHandler.get() != pKept;
                                    }),
                     m_Received.end());
}

// The handler

CLargefileHandler::CLargefileHandler(CID const& Identity, int32_t nRecipientMachine)
    : CReferenceObject(Identity, CString())
    , m_nRecipientMachine(nRecipientMachine)
{
}

CLargefileHandler::~CLargefileHandler() = default;

CID CLargefileHandler::TransferIdentity(int32_t nRecipientMachine)
{
    // Machine 3 gives number 1003; a negative machine counts as 0 and shares number 1000 with it.
    uint32_t const nMachine = static_cast<uint32_t>(std::max(nRecipientMachine, 0));
    return CID(LARGEFILEHANDLE.GetType(), FIRST_TRANSFER_NUMBER + nMachine);
}

void CLargefileHandler::SetFileInfo(CString const& FileName, int32_t nChecksum)
{
    m_FileName = FileName;
    m_nChecksum = nChecksum;
}

CString CLargefileHandler::GetSafeFileName() const
{
    std::string Name = m_FileName.GetString();
    // Keeps only what follows the last slash, backslash or colon: "dir/sub\a.txt" gives "a.txt",
    // while "dir/" leaves nothing and falls back to "transfer".
    size_t const nSlash = Name.find_last_of("/\\\\:");
    if (nSlash != std::string::npos)
    {
        Name = Name.substr(nSlash + 1);
    }
    bool bUsable = !Name.empty() && Name != "." && Name != "..";
    for (char const c : Name)
    {
        // Any byte below 0x20 anywhere in the name also gives "transfer".
        bUsable = bUsable && static_cast<unsigned char>(c) >= 0x20;
    }
    return bUsable ? CString(Name.c_str()) : CString("transfer");
}

float CLargefileHandler::GetProgress() const
{
    // A transfer of no chunks counts as complete; 3 of 4 chunks done gives 0.75.
    return m_nChunkCount == 0 ? 1.0f : static_cast<float>(m_nDoneCount) / static_cast<float>(m_nChunkCount);
}

bool CLargefileHandler::Startsend(CBlob const& File)
{
    uint32_t const nSize = File.GetSize();
    // Rounds up: a file of two chunks' size plus one byte gives 3 chunks, the last of them 1 byte
    // long; an empty file gives 0 chunks and still posts a start.
    uint32_t const nChunks = nSize / CHUNK_SIZE + (nSize % CHUNK_SIZE != 0 ? 1u : 0u);
    if (nChunks > static_cast<uint32_t>(MAXIMUM_CHUNKS))
    {
        LogLine() << "File " << m_FileName << " of " << nSize << " bytes is too large to send" << std::endl;
        // A file too large returns before anything changes: the chunk count and pending chunks are
        // left as they were and nothing is posted.
        return false;
    }
    m_nChunkCount = static_cast<int32_t>(nChunks);
    if (m_pFileSession != nullptr)
    {
        m_pFileSession->Update();
    }
    m_PendingChunks.RemoveAll();
    for (uint32_t i = 0; i < nChunks; ++i)
    {
        uint32_t const nFrom = i * CHUNK_SIZE;
        uint32_t const nTo = std::min(nSize, nFrom + CHUNK_SIZE);
        LogLine() << "Appending #" << i << " size: " << (nTo - nFrom) << std::endl;
        m_PendingChunks.Append(File.GetSection(nFrom, nTo));
    }
    m_bSending = true;
    if (m_pFileSession != nullptr)
    {
        // Only the start is posted here; the chunks themselves leave one at a time through
        // SendNext.
        m_pFileSession->Post(new CStartFileTransfer(m_nChunkCount, *this, m_nRecipientMachine, m_FileName, m_nChecksum));
    }
    return true;
}

void CLargefileHandler::SendNext()
{
    // Does nothing when no chunks remain or there is no session to post through.
    if (m_PendingChunks.IsEmpty() || m_pFileSession == nullptr)
    {
        return;
    }
    CBlob const Chunk = *m_PendingChunks.GetHead();
    m_PendingChunks.RemoveHead();
    m_pFileSession->Post(new CSendChunk(Chunk, *this, m_nRecipientMachine));
}

void CLargefileHandler::StartAccept(int32_t nChunkCount)
{
    m_nChunkCount = nChunkCount;
    if (CLargefileHandlerInterface* const pReceiver = CLargefileHandlerInterface::Find())
    {
        pReceiver->NotifyTransferStarted(*this);
    }
}

void CLargefileHandler::AcceptIncomingChunk(CBlob const& Chunk)
{
    if (IsDone())
    {
        return;
    }
    m_File.Append(Chunk);
    ++m_nDoneCount;
    LogLine() << "Accepting chunk " << m_nDoneCount << " progress: " << GetProgress() << std::endl;
    // A handler that still has chunks of its own pending posts the next one here, so each accepted
    // chunk sends at most one more.
    if (!m_PendingChunks.IsEmpty())
    {
        SendNext();
    }
    // Every accepted chunk is acknowledged with the new progress, never as done; PostDone sends
    // the final acknowledgement.
    PostAcknowledgement(GetProgress(), false);
}

void CLargefileHandler::PostDone()
{
    PostAcknowledgement(1.0f, true);
}

void CLargefileHandler::PostAcknowledgement(float fProgress, bool bDone)
{
    if (m_pFileSession != nullptr)
    {
        // The acknowledgement names this session's internal id as the machine it comes from.
        m_pFileSession->Post(
            new CChunkReceived(static_cast<int32_t>(m_pFileSession->GetInternalSessionID()), fProgress, bDone));
    }
}

// The commands

CStartFileTransfer::CStartFileTransfer(int32_t nChunkCount, CLargefileHandler const& Handler, int32_t nRecipientMachine,
                                       CString const& FileName, int32_t nChecksum)
    : m_nChunkCount(nChunkCount)
    , m_Handler(Handler.GetID(), Handler.GetSessionName())
    , m_nChecksum(nChecksum)
    , m_FileName(FileName)
    , m_nRecipientMachine(nRecipientMachine)
{
    Address(*this, Handler.GetFileSession(), nRecipientMachine);
}

bool CStartFileTransfer::IsValid() const
{
    // A count of 0 is valid, which lets an empty file be started.
    return m_nChunkCount >= 0 && m_nChunkCount <= CLargefileHandler::MAXIMUM_CHUNKS;
}

void CStartFileTransfer::Execute()
{
    LogLine() << "CStartFileTransfer Name: " << m_FileName << " size: " << m_nChunkCount << std::endl;
    CLargefileHandlerInterface* const pReceiver = CLargefileHandlerInterface::Find();
    if (pReceiver == nullptr)
    {
        LogLine() << "No receiver asked for " << m_FileName << ": the transfer is not accepted" << std::endl;
        return;
    }
    CLargefileHandler* pHandler = m_Handler.GetPtr();
    // Identities start again with every session: a handler received under this one in an earlier session holds that
    // session's file, count and session, and gives way to a new one.
    if (pHandler != nullptr && pHandler->GetKeeper() != nullptr)
    {
        pHandler->GetKeeper()->LetGoReceived(*pHandler);
        pHandler = nullptr;
    }
    if (pHandler == nullptr)
    {
        // A new handler is created under the sender's identity with recipient machine 0, owned by
        // the receiver and posting through the receiver's session.
        pHandler = &pReceiver->KeepReceived(std::make_unique<CLargefileHandler>(m_Handler.GetID(), 0));
        pHandler->SetFileSession(pReceiver->GetSession());
    }
    pHandler->SetFileInfo(m_FileName, m_nChecksum);
    pHandler->StartAccept(m_nChunkCount);
}

CSendChunk::CSendChunk(CBlob const& Chunk, CLargefileHandler const& Handler, int32_t nRecipientMachine)
    : m_Chunk(std::make_unique<CBlob>(Chunk))
    , m_Handler(Handler.GetID(), Handler.GetSessionName())
{
    LogLine() << "Sening blob size " << Chunk.GetSize() << std::endl;
    Address(*this, Handler.GetFileSession(), nRecipientMachine);
}

bool CSendChunk::IsValid() const
{
    // A chunk must hold 1 to CHUNK_SIZE bytes; an empty, missing or oversized chunk makes the
    // command invalid.
    CBlob const* const pChunk = m_Chunk.Get();
    return pChunk != nullptr && pChunk->GetSize() > 0 && pChunk->GetSize() <= static_cast<uint32_t>(CLargefileHandler::CHUNK_SIZE);
}

void CSendChunk::Execute()
{
    // A chunk whose handler does not resolve in this session is dropped.
    if (CLargefileHandler* const pHandler = m_Handler.GetPtr())
    {
        pHandler->AcceptIncomingChunk(*m_Chunk.Get());
    }
}

CChunkReceived::CChunkReceived(int32_t nMachineID, float fProgress, bool bDone)
    : m_nMachineID(nMachineID)
    , m_fProgress(fProgress)
    , m_bDone(bDone)
{
}

bool CChunkReceived::IsValid() const
{
    // A machine id of -1 makes the acknowledgement invalid.
    return m_nMachineID != -1;
}

void CChunkReceived::Execute()
{
    // With no receiver registered, the acknowledgement is dropped.
    if (CLargefileHandlerInterface* const pReceiver = CLargefileHandlerInterface::Find())
    {
        pReceiver->IncomingFileChunkAck(m_nMachineID, m_fProgress, m_bDone);
    }
}
