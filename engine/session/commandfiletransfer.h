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
    : public CNotYetValidated<CStartFileTransfer,
                              CMembersOf<CStartFileTransfer,
                                         CCommandOf<CStartFileTransfer, KEYWORD_STARTTRANSFER, false, true>>>
{
public:
    static constexpr char CLASS_NAME[] = "CStartFileTransfer";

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
class CSendChunk
    : public CNotYetValidated<CSendChunk,
                              CMembersOf<CSendChunk, CCommandOf<CSendChunk, KEYWORD_SENDCHUNK, false, true>>>
{
public:
    static constexpr char CLASS_NAME[] = "CSendChunk";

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
    : public CNotYetValidated<CChunkReceived,
                              CMembersOf<CChunkReceived, CCommandOf<CChunkReceived, KEYWORD_CHUNKRECEIVED, false, true>>>
{
public:
    static constexpr char CLASS_NAME[] = "CChunkReceived";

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
