// Large file transfer: the handler at each end of one transfer and the receiver of transfer events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/blob.h"
#include "engine/data/id.h"

class CSession;
class CLargefileHandler;

// The receiver of transfer events, registered under the identity LARGEFILEHANDLE (the game set-up screen): it hears
// of every start and acknowledgement and decides when the next chunk goes. It keeps the receiving handlers that start
// commands make while it is registered: a received file lives with the screen that asked for it, and goes with it or
// when it lets its transfers go, after which a chunk still on its way finds nothing under the transfer's identity.
class CLargefileHandlerInterface : public CReferenceObject
{
public:
    // Registers under LARGEFILEHANDLE.
    CLargefileHandlerInterface();
    // Deletes the receiving handlers it keeps.
    ~CLargefileHandlerInterface() override;
    CLargefileHandlerInterface(CLargefileHandlerInterface const&) = delete;
    CLargefileHandlerInterface& operator=(CLargefileHandlerInterface const&) = delete;

    virtual void IncomingFileChunkAck(int32_t nMachineID, float fProgress, bool bDone) = 0;
    virtual void NotifyTransferStarted(CLargefileHandler& Handler) = 0;
    // The session a new receiving handler uses.
    virtual CSession* GetSession() = 0;

    // The receiver registered on this machine; null when there is none.
    static CLargefileHandlerInterface* Find();

    // Takes a receiving handler into its keeping.
    CLargefileHandler& KeepReceived(std::unique_ptr<CLargefileHandler> pHandler);
    // The handler kept last; null when it keeps none.
    CLargefileHandler* GetNewestReceived() const;
    std::vector<std::unique_ptr<CLargefileHandler>> const& GetReceived() const { return m_Received; }
    // Deletes the kept handler; a handler it does not keep is left alone.
    void LetGoReceived(CLargefileHandler const& Handler);
    // Deletes every kept handler but the one given (none: all).
    void LetGoReceivedBut(CLargefileHandler const* pKept);

private:
    std::vector<std::unique_ptr<CLargefileHandler>> m_Received;
};

// One end of a transfer: the sending side splits a blob into chunks and posts them one at a time; the receiving side
// (made by the start command under the sender's identity) appends them. Both are registered under the same identity.
class CLargefileHandler : public CReferenceObject
{
public:
    static constexpr int32_t CHUNK_SIZE = 1024;
    // The largest transfer: 64 MB.
    static constexpr int32_t MAXIMUM_CHUNKS = 65536;

    // Registers under the identity, or a new dynamic one for NOID; the recipient is a machine id (0 on the receiving
    // side).
    CLargefileHandler(CID const& Identity, int32_t nRecipientMachine);
    ~CLargefileHandler() override;

    // The identity of a transfer to the machine: a fixed one of the transfer type per receiving machine. A transfer
    // thus neither uses up an identity a game hands out nor, registered on the receiving machine, holds one.
    static CID TransferIdentity(int32_t nRecipientMachine);

    void SetFileSession(CSession* pSession) { m_pFileSession = pSession; }
    CSession* GetFileSession() const { return m_pFileSession; }
    void SetFileInfo(CString const& FileName, int32_t nChecksum);
    CBlob const& GetFile() const { return m_File; }
    CString const& GetFileName() const { return m_FileName; }
    // The file name without any folder: what a receiver may create in its own save folder ("transfer" when the name
    // leaves nothing usable).
    CString GetSafeFileName() const;
    int32_t GetChecksum() const { return m_nChecksum; }
    int32_t GetChunkCount() const { return m_nChunkCount; }
    int32_t GetRecipientMachine() const { return m_nRecipientMachine; }
    bool IsSending() const { return m_bSending; }
    bool HasPendingChunks() const { return !m_PendingChunks.IsEmpty(); }

    bool IsDone() const { return m_nDoneCount == m_nChunkCount; }
    float GetProgress() const;
    void SetDone() { m_nDoneCount = m_nChunkCount; }

    // Sending: splits the blob into chunks and posts the start of the transfer; the caller then sends the first chunk.
    // False (logged) for a blob larger than the largest transfer.
    bool Startsend(CBlob const& File);
    // Sends the next pending chunk; nothing when none is left.
    void SendNext();
    // Receiving. The receiver keeping the handler a start command made; null for any other handler.
    CLargefileHandlerInterface* GetKeeper() const { return m_pKeeper; }
    void StartAccept(int32_t nChunkCount);
    void AcceptIncomingChunk(CBlob const& Chunk);
    // Tells every machine that this one has the whole file.
    void PostDone();

private:
    friend class CLargefileHandlerInterface;

    void PostAcknowledgement(float fProgress, bool bDone);

    CList<CBlob> m_PendingChunks;
    CBlob m_File;
    int32_t m_nChunkCount = 0;
    int32_t m_nDoneCount = 0;
    int32_t m_nChunkSize = CHUNK_SIZE;
    bool m_bSending = false;
    CSession* m_pFileSession = nullptr;
    int32_t m_nRecipientMachine = 0;
    CString m_FileName;
    int32_t m_nChecksum = -1;
    CLargefileHandlerInterface* m_pKeeper = nullptr;
};
