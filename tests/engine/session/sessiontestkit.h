// Test kit of the session tests: small commands that note their execution in a journal, a transport the tests fill by hand, and an observer that keeps what it is told.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "engine/session/server.h"
#include "engine/session/session.h"
#include "engine/session/sessioninfo.h"
#include "support/text.h"

namespace sessiontestkit
{
// The log categories of messaging and of the synchronised orders.
inline constexpr int MESSAGING = 769;
inline constexpr int RANDOM = 5;

// The values of a list, in order.
template<class T>
std::vector<T> ToVector(CList<T> const& List)
{
    std::vector<T> Result;
    for (T const& Value : List)
    {
        Result.push_back(Value);
    }
    return Result;
}

// One executed command as its Execute saw itself.
struct SExecuted
{
    std::string m_Session;
    int m_nToken;
    int m_nValue;
    uint32_t m_nIdentity;
};

// What the test commands executed, in order, and what a test wants them to do
// beyond noting it.
struct SJournal
{
    static std::vector<SExecuted>& Entries()
    {
        static std::vector<SExecuted> s_Entries;
        return s_Entries;
    }
    static std::function<void(CCommand const&, int)>& OnExecute()
    {
        static std::function<void(CCommand const&, int)> s_OnExecute;
        return s_OnExecute;
    }
    static void Reset()
    {
        Entries().clear();
        OnExecute() = nullptr;
    }
    // The values executed, in order.
    static std::vector<int> Values()
    {
        std::vector<int> Result;
        for (SExecuted const& Entry : Entries())
        {
            Result.push_back(Entry.m_nValue);
        }
        return Result;
    }
};

// A command with a value and a validity of its own, both sent with it.
template<class TDerived, int TOKEN, bool ASYNCHRONOUS, bool MUST_SYNCH>
class CJournalCommand : public CCommandOf<TDerived, TOKEN, ASYNCHRONOUS, MUST_SYNCH>
{
public:
    CJournalCommand() = default;
    explicit CJournalCommand(int nValue, bool bValid = true)
        : m_nValue(nValue)
        , m_bValid(bValid)
    {
    }

    void WriteMembers(CWriter& Writer) const override
    {
        CCommand::WriteMembers(Writer);
        Writer.Write(KEYWORD_VALUE, m_nValue);
        Writer.Write(KEYWORD_OPTION, m_bValid);
    }
    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_VALUE:
            Reader.Read(m_nValue);
            break;
        case KEYWORD_OPTION:
            Reader.Read(m_bValid);
            break;
        default:
            CCommand::ReadMember(Reader, nKey);
            break;
        }
    }
    bool IsValid() const override { return m_bValid; }
    void Execute() override
    {
        SJournal::Entries().push_back(
            { support::TextOf(this->GetSessionName()), TOKEN, m_nValue, this->GetIdentity() });
        if (SJournal::OnExecute())
        {
            SJournal::OnExecute()(*this, m_nValue);
        }
    }

    int GetValue() const { return m_nValue; }

private:
    int m_nValue = 0;
    bool m_bValid = true;
};

// An ordinary numbered command.
class COrder : public CJournalCommand<COrder, KEYWORD_ORDERTYPE, false, false>
{
public:
    using CJournalCommand::CJournalCommand;
};

// A set-up command, kept for joining machines.
class CSetUpOrder : public CJournalCommand<CSetUpOrder, KEYWORD_SERVER, false, true>
{
public:
    using CJournalCommand::CJournalCommand;
};

// A command outside the numbered stream.
class CAsyncOrder : public CJournalCommand<CAsyncOrder, KEYWORD_CLIENT, true, false>
{
public:
    using CJournalCommand::CJournalCommand;
};

inline void RegisterTestCommands()
{
    CCommandFactory::DeleteAllPrototypes();
    CCommandFactory::AddPrototype(std::make_unique<COrder>());
    CCommandFactory::AddPrototype(std::make_unique<CSetUpOrder>());
    CCommandFactory::AddPrototype(std::make_unique<CAsyncOrder>());
}

// The command in the binary token form, as a transport sends it.
inline CBlob PacketOf(CCommand const& Command)
{
    CBlob Packet;
    CWriter Writer(new CMemoryFile(&Packet, true, FILETYPE_BINARY));
    Command.WriteCommand(Writer);
    return Packet;
}

template<class T>
T* Numbered(uint32_t nIdentity, int nValue, bool bValid = true)
{
    T* pCommand = new T(nValue, bValid);
    pCommand->SetIdentity(nIdentity);
    return pCommand;
}

// A transport without a network whose lists the test fills by hand, and that
// knows the address of one machine.
class CScriptedServer : public CServer
{
public:
    static constexpr unsigned int KNOWN_MACHINE = 7;
    static constexpr unsigned int KNOWN_ADDRESS = 0x0100000A;

    explicit CScriptedServer(CSession* pSession)
        : CServer(pSession)
    {
    }

    void Post(CCommand* pCommand) override { m_Posted.emplace_back(pCommand); }
    // Hands over what the test queued for this update.
    void Update(bool /*bUnused*/) override
    {
        ++m_nUpdates;
        for (CCommand* pCommand : m_NextCollected)
        {
            m_CollectedCommands.Append(pCommand);
        }
        m_NextCollected.RemoveAll();
        if (m_bLoseHostOnUpdate)
        {
            GetSession()->SetHostLost();
            m_bLoseHostOnUpdate = false;
        }
    }
    ESessionType CheckSessionType() override { return SESSION_TYPE_CLIENT; }
    unsigned int GetAdress(unsigned int nMachineId) override
    {
        return nMachineId == KNOWN_MACHINE ? KNOWN_ADDRESS : CServer::GetAdress(nMachineId);
    }
    void KickUser(unsigned int nMachineId) override { m_Kicked.push_back(nMachineId); }

    // Arrivals belong to the session, as those a network transport reads do.
    void Arrive(CCommand* pCommand) { m_NextCollected.Append(Named(pCommand)); }
    void ArriveAsynchronous(CCommand* pCommand) { m_AsynchronousCommands.Append(Named(pCommand)); }
    void ArriveBeforeSynch(CCommand* pCommand) { m_CommandsBeforeSynch.Append(Named(pCommand)); }
    void Find(CSessionConfiguration const& Game) { m_FoundSessions.Append(Game); }
    void LoseHostOnNextUpdate() { m_bLoseHostOnUpdate = true; }

    ~CScriptedServer() override { DeleteAll(m_NextCollected); }

    std::vector<std::unique_ptr<CCommand>> m_Posted;
    std::vector<unsigned int> m_Kicked;
    int m_nUpdates = 0;

private:
    CCommand* Named(CCommand* pCommand) const
    {
        pCommand->SetSessionName(GetSession()->GetName());
        return pCommand;
    }

    CList<CCommand*> m_NextCollected;
    bool m_bLoseHostOnUpdate = false;
};

// Starts a default-constructed session on a scripted transport and answers the transport.
inline CScriptedServer* StartScripted(CSession& Session, char const* Name, ESessionBasicType eBasicType,
                                      ESessionType eType)
{
    CScriptedServer* pServer = new CScriptedServer(&Session);
    Session.Init(Name, pServer, eBasicType, eType);
    return pServer;
}

// Keeps every change it is told of.
class CRecordingObserver : public CSessionInfoObserver
{
public:
    void OnSessionChange(ESessionInfoType eType) override { m_Changes.push_back(eType); }
    void OnMessageReceived() override { ++m_nMessages; }

    std::vector<ESessionInfoType> m_Changes;
    int m_nMessages = 0;
};
} // namespace sessiontestkit
