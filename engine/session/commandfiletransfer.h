// Large file transfer: the three commands that carry a blob to one machine of a session in chunks and acknowledge each chunk to all.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/commandmembers.h"

// The sending and the receiving end of one transfer, registered on both
// machines under the same identity.
class CLargefileHandler;

// Announces a transfer to the receiving machine: how many chunks, the file's
// name and its checksum.
class CStartFileTransfer
    : public CMembersOf<CStartFileTransfer, CCommandOf<CStartFileTransfer, KEYWORD_STARTTRANSFER, false, true>>
{
public:
    static constexpr char CLASS_NAME[] = "CStartFileTransfer";

    CStartFileTransfer() = default;
    // Addressed to the recipient machine alone, as the handler's session knows its address.
    CStartFileTransfer(int32_t nChunkCount, CLargefileHandler const& Handler, int32_t nRecipientMachine,
                       CString const& FileName, int32_t nChecksum);

    // A chunk count from 0 up to the largest transfer.
    bool IsValid() const override;
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_SIZE, Self.m_nChunkCount);
        Visit(KEYWORD_HANDLER, Self.m_Handler);
        Visit(KEYWORD_DATA, Self.m_nChecksum);
        Visit(KEYWORD_NAME, Self.m_FileName);
    }

    int32_t GetChunkCount() const { return m_nChunkCount; }
    CRef<CLargefileHandler> const& GetHandler() const { return m_Handler; }
    int32_t GetChecksum() const { return m_nChecksum; }
    CString const& GetFileName() const { return m_FileName; }
    // The receiving machine, which the command is addressed to; never written.
    int32_t GetRecipientMachine() const { return m_nRecipientMachine; }

private:
    int32_t m_nChunkCount = -1;
    CRef<CLargefileHandler> m_Handler;
    int32_t m_nChecksum = -1;
    CString m_FileName;
    int32_t m_nRecipientMachine = 0;
};

// One chunk of at most 1024 bytes for the receiving handler.
class CSendChunk : public CMembersOf<CSendChunk, CCommandOf<CSendChunk, KEYWORD_SENDCHUNK, false, true>>
{
public:
    static constexpr char CLASS_NAME[] = "CSendChunk";

    CSendChunk() = default;
    // Addressed to the handler's recipient machine.
    CSendChunk(CBlob const& Chunk, CLargefileHandler const& Handler, int32_t nRecipientMachine);

    // A chunk of 1 to 1024 bytes.
    bool IsValid() const override;
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_DATA, Self.m_Chunk);
        Visit(KEYWORD_HANDLER, Self.m_Handler);
    }

    COwnedBlob const& GetChunk() const { return m_Chunk; }
    CRef<CLargefileHandler> const& GetHandler() const { return m_Handler; }

private:
    COwnedBlob m_Chunk;
    CRef<CLargefileHandler> m_Handler;
};

// A machine's acknowledgement of a chunk, to every machine.
class CChunkReceived
    : public CMembersOf<CChunkReceived, CCommandOf<CChunkReceived, KEYWORD_CHUNKRECEIVED, false, true>>
{
public:
    static constexpr char CLASS_NAME[] = "CChunkReceived";

    CChunkReceived() = default;
    CChunkReceived(int32_t nMachineID, float fProgress, bool bDone);

    // A machine id other than -1.
    bool IsValid() const override;
    void Execute() override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_USER, Self.m_nMachineID);
        Visit(KEYWORD_UP, Self.m_fProgress);
        Visit(KEYWORD_ANNOUNCEDONE, Self.m_bDone);
    }

    int32_t GetMachineID() const { return m_nMachineID; }
    float GetProgress() const { return m_fProgress; }
    bool IsDone() const { return m_bDone; }

private:
    int32_t m_nMachineID = -1;
    float m_fProgress = 0.0f;
    bool m_bDone = false;
};
