// Commands: CCommand, the base of every change of the game state and every message between the machines of a session; the command factory and its order table; received commands not yet rebuilt.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/associativearray.h"
#include "engine/core/hashtable.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CBlob;
class CReader;
class CWriter;

// A command is made by a poster (a view, a computer opponent, the game state),
// stamped and numbered by a transport, written in the binary token form,
// rebuilt from its token on every machine and executed there in identity order.
class CCommand : public CPersistent
{
public:
    // The tick stamp of a command that no transport has stamped yet.
    static constexpr uint16_t NO_TICK_STAMP = 0xFFFF;

    // The key of a command in the order table: its token type.
    class CKey
    {
    public:
        constexpr explicit CKey(uint32_t nTokenType)
            : m_nTokenType(nTokenType)
        {
        }

        constexpr uint32_t GetTokenType() const { return m_nTokenType; }
        constexpr uint32_t GetHashValue() const { return m_nTokenType; }
        friend constexpr bool operator==(CKey const& A, CKey const& B) { return A.m_nTokenType == B.m_nTokenType; }

    private:
        uint32_t m_nTokenType;
    };

    // Token type, a flag that is not used, asynchronous flag, recipient address
    // and port. Tick stamp NO_TICK_STAMP, identity 0, no session name.
    CCommand(unsigned int nTokenType, bool bUnused, bool bAsynchronous, unsigned int nRecipientAddress,
             unsigned short nRecipientPort);
    // Everything but the session name, which the copy leaves empty.
    CCommand(CCommand const& Other);
    CCommand& operator=(CCommand const&) = delete;
    ~CCommand() override;

    // tickstamp, istargetasynchronous and identity; derived classes write
    // these first and their own members after them.
    void WriteMembers(CWriter& Writer) const override;
    // Takes the reader's session name when the command has none yet, then
    // reads the common keys; every other key is passed over without an error,
    // so that an older machine reads a newer command's known members.
    void ReadMember(CReader& Reader, int nKey) override;

    // Carries the command out on this machine; only the session calls it, and
    // only after IsValid said yes. Does nothing here.
    virtual void Execute();
    // The class's token: its keyword id.
    virtual int GetSpecificTokenType() const = 0;
    virtual unsigned int GetRecipientAdress() const;
    virtual unsigned short GetRecipientPort() const;
    virtual void SetRecipientPort(unsigned short nPort);
    virtual void SetRecipientAdress(unsigned int nAddress);
    // True for the commands that set a game up: the session keeps a copy of
    // each one executed for the machines that join later.
    virtual bool MustSynch() const = 0;
    // A new command of the same class with the same members, stamp, identity,
    // asynchronous flag and recipient. The session name is the owning session's;
    // only a class that needs to know its session keeps it.
    virtual std::unique_ptr<CCommand> Clone(CString const& SessionName) const = 0;
    // Whether the command may be executed now, asked on every machine right
    // before execution. A command that refers to something that does not
    // exist (an id out of range, an object gone) is not valid.
    virtual bool IsValid() const = 0;
    // The session master's word on the command, said once as it numbers the command for every machine (its own
    // and those a peer sends): a command whose outcome only the master may judge, so that every machine executes the
    // same, fills that outcome in here. Nothing here.
    virtual void OnOrdered() {}

    // The token type the command was made with (always GetSpecificTokenType);
    // the writer files lists of commands under it.
    int GetTokenType() const { return static_cast<int>(m_nTokenType); }
    CKey const& GetKey() const { return m_Key; }

    uint16_t GetTickStamp() const { return m_nTickStamp; }
    void SetTickStamp(uint16_t nTickStamp) { m_nTickStamp = nTickStamp; }
    uint32_t GetIdentity() const { return m_nIdentity; }
    void SetIdentity(uint32_t nIdentity) { m_nIdentity = nIdentity; }
    bool IsAsynchronous() const { return m_bAsynchronous; }
    void SetAsynchronous(bool bAsynchronous) { m_bAsynchronous = bAsynchronous; }
    CString const& GetSessionName() const { return m_SessionName; }
    void SetSessionName(CString const& SessionName);

    // The command as the transports send it: its token as a label, then its
    // members in a block.
    void WriteCommand(CWriter& Writer) const;

protected:
    // What ReadMember does first: a command read without a session name
    // belongs to the reader's session.
    void TakeSessionName(CReader const& Reader);

private:
    CString m_SessionName;
    uint32_t m_nRecipientAddress;
    uint16_t m_nRecipientPort;
    uint32_t m_nTokenType;
    CKey m_Key;
    uint16_t m_nTickStamp;
    bool m_bAsynchronous;
    uint32_t m_nIdentity;
};

// Most commands need nothing of the base beyond their token, their two flags
// and a copy as their clone: this supplies those from the class's constants.
// TBase is CCommand or a family base with CCommand's constructor.
template<class TDerived, int TOKEN, bool ASYNCHRONOUS, bool MUST_SYNCH, class TBase = CCommand>
class CCommandOf : public TBase
{
public:
    static constexpr int TOKEN_TYPE = TOKEN;

    CCommandOf()
        : TBase(static_cast<unsigned int>(TOKEN), false, ASYNCHRONOUS, 0, 0)
    {
    }
    CCommandOf(CCommandOf const& Other) = default;

    int GetSpecificTokenType() const override { return TOKEN; }
    bool MustSynch() const override { return MUST_SYNCH; }
    std::unique_ptr<CCommand> Clone(CString const& /*SessionName*/) const override
    {
        return std::make_unique<TDerived>(static_cast<TDerived const&>(*this));
    }
};

// For the command classes whose rules come with the subsystem that owns them:
// logs that the command of the class was refused and says no, so that the
// session drops it instead of running half a behaviour.
bool RefuseNotYetValidated(CCommand const& Command, char const* ClassName);

template<class TDerived, class TBase>
class CNotYetValidated : public TBase
{
public:
    using TBase::TBase;

    bool IsValid() const override { return RefuseNotYetValidated(*this, TDerived::CLASS_NAME); }
};

// A command received from a peer and not yet rebuilt: the bytes of its binary
// form and who sent it.
class CSerializedCommand
{
public:
    // Takes ownership of the blob; sender address and port 0.
    CSerializedCommand(CBlob* pBlob, CString SessionName);
    CSerializedCommand(CSerializedCommand const&) = delete;
    CSerializedCommand& operator=(CSerializedCommand const&) = delete;
    ~CSerializedCommand();

    void SetSender(unsigned int nAddress, unsigned short nPort);
    uint32_t GetSenderAddress() const { return m_nSenderAddress; }
    uint16_t GetSenderPort() const { return m_nSenderPort; }
    CBlob const* GetBlob() const { return m_pBlob.get(); }
    // Hands the blob over to the caller.
    std::unique_ptr<CBlob> TakeBlob();
    CString const& GetSessionName() const { return m_SessionName; }

private:
    uint32_t m_nSenderAddress = 0;
    uint16_t m_nSenderPort = 0;
    std::unique_ptr<CBlob> m_pBlob;
    CString m_SessionName;
};

// The order table: one prototype per command class, under its token.
using COrderTable = CHashTable<CCommand::CKey, CCommand>;

// Rebuilds commands from their tokens. Every instance reads the one order table.
class CCommandFactory : public CFactory
{
public:
    static constexpr uint32_t ORDER_TABLE_BUCKETS = 511;

    CCommandFactory() = default;
    ~CCommandFactory() override;

    using CFactory::Create;
    // A clone of the token's prototype, bound to the reader's session; null
    // (logged) for a token without one.
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nToken) override;
    // The same, typed, for a caller that has no reader at hand.
    static std::unique_ptr<CCommand> CreateCommand(int nToken, CString const& SessionName);

    // Reads one command statement (token, "=" and the member block), as a
    // transport does with each packet. A packet that is not one whole command
    // (unknown token, a value that is not a block, input that ends inside the
    // block) is logged and dropped: the result is null; so is a command with a
    // value the reader refused (CReader::ReportRefused). A member whose value
    // does not read is recorded by the reader and keeps its default.
    static std::unique_ptr<CCommand> ReadCommand(CReader& Reader);
    // Reads a packet's bytes in the binary form as exactly one command for the named session, with the reader
    // context given; null (logged) when they are anything else. The command given is the one its own written form
    // reads as (AsWritten): what every machine that receives that form holds.
    static std::unique_ptr<CCommand> ReadPacket(CBlob& Packet, CValueAssociativeArray<CString, void const*> const& Context,
                                                CString const& SessionName);
    // The command read back from the command's binary form; null (logged) when writing that gives another form,
    // so that a command the wire would change is refused rather than passed on changed.
    static std::unique_ptr<CCommand> AsWritten(CCommand const& Command,
                                               CValueAssociativeArray<CString, void const*> const& Context,
                                               CString const& SessionName);

    // Adds a prototype (owned by the table from now on) at the head of its bucket.
    static void AddPrototype(std::unique_ptr<CCommand> pPrototype);
    // The prototype registered last under the token, or null.
    static CCommand const* FindPrototype(int nToken);
    // Deletes every prototype.
    static void DeleteAllPrototypes();
    static int32_t GetPrototypeCount();

    static COrderTable _OrderTable;
};
