// Commands: the common members and their save form, the command factory and its order table.
#include "engine/session/command.h"

#include <cstring>
#include <ostream>
#include <utility>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"
#include "engine/system/log.h"

namespace
{
char const COMMAND_LOG_SOURCE[] = "command";

// The command's binary form.
CBlob WrittenForm(CCommand const& Command)
{
    CBlob Bytes;
    {
        CWriter Writer(new CMemoryFile(&Bytes, true, FILETYPE_BINARY));
        Command.WriteCommand(Writer);
    }
    return Bytes;
}

// Whether the command's binary form is byte for byte the given one.
bool IsWrittenForm(CCommand const& Command, CBlob const& Bytes)
{
    CBlob const Written = WrittenForm(Command);
    return Written.GetSize() == Bytes.GetSize() &&
           (Bytes.GetSize() == 0 ||
            std::memcmp(Written.GetData(), Bytes.GetData(), static_cast<size_t>(Bytes.GetSize())) == 0);
}
} // namespace

// CCommand

CCommand::CCommand(unsigned int nTokenType, bool /*bUnused*/, bool bAsynchronous, unsigned int nRecipientAddress,
                   unsigned short nRecipientPort)
    : m_nRecipientAddress(nRecipientAddress)
    , m_nRecipientPort(nRecipientPort)
    , m_nTokenType(nTokenType)
    , m_Key(nTokenType)
    , m_nTickStamp(NO_TICK_STAMP)
    , m_bAsynchronous(bAsynchronous)
    , m_nIdentity(0)
{
}

CCommand::CCommand(CCommand const& Other)
    : CPersistent(Other)
    , m_nRecipientAddress(Other.m_nRecipientAddress)
    , m_nRecipientPort(Other.m_nRecipientPort)
    , m_nTokenType(Other.m_nTokenType)
    , m_Key(Other.m_Key)
    , m_nTickStamp(Other.m_nTickStamp)
    , m_bAsynchronous(Other.m_bAsynchronous)
    , m_nIdentity(Other.m_nIdentity)
{
}

CCommand::~CCommand() = default;

void CCommand::WriteMembers(CWriter& Writer) const
{
    // The stamp travels widened to a signed 32-bit number, 0 to 65535.
    Writer.Write(KEYWORD_TICKSTAMP, static_cast<int>(m_nTickStamp));
    Writer.Write(KEYWORD_ISTARGETASYNCHRONOUS, m_bAsynchronous);
    Writer.Write(KEYWORD_IDENTITY, static_cast<unsigned int>(m_nIdentity));
}

void CCommand::TakeSessionName(CReader const& Reader)
{
    if (m_SessionName.IsEmpty())
    {
        m_SessionName = Reader.GetSessionName();
    }
}

void CCommand::ReadMember(CReader& Reader, int nKey)
{
    TakeSessionName(Reader);
    switch (nKey)
    {
    case KEYWORD_TICKSTAMP:
        ReadMemberValue(Reader, m_nTickStamp);
        break;
    case KEYWORD_ISTARGETASYNCHRONOUS:
        ReadMemberValue(Reader, m_bAsynchronous);
        break;
    case KEYWORD_IDENTITY:
        ReadMemberValue(Reader, m_nIdentity);
        break;
    default:
        // An unknown key is passed over, a block value included.
        Reader.SkipToken();
        break;
    }
}

void CCommand::Execute()
{
}

unsigned int CCommand::GetRecipientAdress() const
{
    return m_nRecipientAddress;
}

unsigned short CCommand::GetRecipientPort() const
{
    return m_nRecipientPort;
}

void CCommand::SetRecipientPort(unsigned short nPort)
{
    m_nRecipientPort = nPort;
}

void CCommand::SetRecipientAdress(unsigned int nAddress)
{
    m_nRecipientAddress = nAddress;
}

void CCommand::SetSessionName(CString const& SessionName)
{
    if (m_SessionName != SessionName)
    {
        m_SessionName = SessionName;
    }
}

void CCommand::WriteCommand(CWriter& Writer) const
{
    Writer.Write(GetSpecificTokenType(), static_cast<CPersistent const&>(*this));
}

bool RefuseNotYetValidated(CCommand const& Command, char const* ClassName)
{
    Log(COMMAND_LOG_SOURCE, __LINE__, MessagingDebug.GetKey())
        << ClassName << " (" << Command.GetSpecificTokenType() << ", identity " << Command.GetIdentity()
        << "): refused, this build does not carry out its kind of command." << std::endl;
    return false;
}

// CSerializedCommand

CSerializedCommand::CSerializedCommand(CBlob* pBlob, CString SessionName)
    : m_pBlob(pBlob)
    , m_SessionName(std::move(SessionName))
{
}

CSerializedCommand::~CSerializedCommand() = default;

void CSerializedCommand::SetSender(unsigned int nAddress, unsigned short nPort)
{
    m_nSenderAddress = nAddress;
    m_nSenderPort = nPort;
}

std::unique_ptr<CBlob> CSerializedCommand::TakeBlob()
{
    return std::move(m_pBlob);
}

// CCommandFactory

COrderTable CCommandFactory::_OrderTable(CCommandFactory::ORDER_TABLE_BUCKETS);

CCommandFactory::~CCommandFactory() = default;

std::unique_ptr<CPersistent> CCommandFactory::Create(CReader& Reader, int nToken)
{
    return CreateCommand(nToken, Reader.GetSessionName());
}

std::unique_ptr<CCommand> CCommandFactory::CreateCommand(int nToken, CString const& SessionName)
{
    CCommand const* const pPrototype = FindPrototype(nToken);
    if (pPrototype == nullptr)
    {
        Log(COMMAND_LOG_SOURCE, __LINE__, MessagingDebug.GetKey())
            << "Unknown command token " << nToken << " in session \"" << SessionName << "\": dropped." << std::endl;
        return nullptr;
    }
    return pPrototype->Clone(SessionName);
}

std::unique_ptr<CCommand> CCommandFactory::ReadCommand(CReader& Reader)
{
    CCommandFactory Factory;
    CCommand* pRead = nullptr;
    int32_t const nRefusedBefore = Reader.GetRefusedCount();
    Reader.ReadObject(&pRead, Factory);
    std::unique_ptr<CCommand> pCommand(pRead);
    if (pCommand == nullptr)
    {
        return nullptr;
    }
    if (Reader.GetRefusedCount() != nRefusedBefore)
    {
        // A value that would be written back as another one (a date outside the
        // calendar): the machines that read this command's written form would
        // not hold the command read here.
        Log(COMMAND_LOG_SOURCE, __LINE__, MessagingDebug.GetKey())
            << "Command " << pCommand->GetSpecificTokenType() << " in session \"" << Reader.GetSessionName()
            << "\" holds a value its written form cannot carry: dropped." << std::endl;
        return nullptr;
    }
    if (Reader.IsTruncated())
    {
        // Half a command must not run with defaults in place of what the
        // sender meant. A member that did not read is recorded and logged by
        // the reader and keeps its default; IsValid judges the result.
        Log(COMMAND_LOG_SOURCE, __LINE__, MessagingDebug.GetKey())
            << "Truncated command " << pCommand->GetSpecificTokenType() << " in session \""
            << Reader.GetSessionName() << "\": dropped." << std::endl;
        return nullptr;
    }
    return pCommand;
}

void CCommandFactory::AddPrototype(std::unique_ptr<CCommand> pPrototype)
{
    if (pPrototype != nullptr)
    {
        _OrderTable.Add(pPrototype.release());
    }
}

CCommand const* CCommandFactory::FindPrototype(int nToken)
{
    return _OrderTable.Find(CCommand::CKey(static_cast<uint32_t>(nToken)));
}

void CCommandFactory::DeleteAllPrototypes()
{
    _OrderTable.DeleteAll();
}

int32_t CCommandFactory::GetPrototypeCount()
{
    return _OrderTable.GetCount();
}

std::unique_ptr<CCommand> CCommandFactory::ReadPacket(CBlob& Packet, CReader::CContext const& Context,
                                                      CString const& SessionName)
{
    CReader Reader(new CBinLexer(new CMemoryFile(&Packet, false, FILETYPE_BINARY)), Context, SessionName);
    std::unique_ptr<CCommand> pCommand = CCommandFactory::ReadCommand(Reader);
    if (pCommand == nullptr)
    {
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "Unreadable command packet for session " << SessionName << ": dropped." << std::endl;
        return nullptr;
    }
    if (!Reader.IsAtFileEnd())
    {
        Log(__FILE__, __LINE__, MessagingDebug.GetKey())
            << "Command packet with token " << pCommand->GetSpecificTokenType()
            << " holds more than one command: dropped." << std::endl;
        return nullptr;
    }
    // A packet that is already the written form of what it reads as (as every packet a machine of this game
    // writes is) holds AsWritten's answer: its written form reads as this very command again, which writes the
    // packet again. Only a packet that differs goes the long way through the form it would be sent on as.
    if (IsWrittenForm(*pCommand, Packet))
    {
        return pCommand;
    }
    return AsWritten(*pCommand, Context, SessionName);
}

std::unique_ptr<CCommand> CCommandFactory::AsWritten(CCommand const& Command, CReader::CContext const& Context,
                                                     CString const& SessionName)
{
    // The host runs what it read and sends its own written form on; every
    // other machine runs what that form reads as. So this machine takes the
    // command that its written form reads as, and only when writing that one
    // gives the same form again, so that each machine holds the same command.
    CBlob Once = WrittenForm(Command);
    CReader Reader(new CBinLexer(new CMemoryFile(&Once, false, FILETYPE_BINARY)), Context, SessionName);
    std::unique_ptr<CCommand> pAgain = ReadCommand(Reader);
    if (pAgain != nullptr)
    {
        if (IsWrittenForm(*pAgain, Once))
        {
            return pAgain;
        }
    }
    Log(__FILE__, __LINE__, MessagingDebug.GetKey())
        << "Command " << Command.GetSpecificTokenType() << " for session " << SessionName
        << " does not read back as it is written: dropped." << std::endl;
    return nullptr;
}
