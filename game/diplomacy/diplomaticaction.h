// Diplomatic actions: one step of a country towards another (the base of every kind), and the null action.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

class CCountry;
class CDiplomacyStatus;
class CDiplomaticActionCommand;
class CRelation;
class CReader;
class CWriter;

// An actor's step towards a recipient. The value switches between making and
// breaking (proposing an alliance or cancelling it); the type says whether the
// action is the request or the recipient's answer to it. Every kind names its
// keyword (the key of its block in a command) and its text tag, and decides in
// Execute what the request and the answers do.
class CDiplomaticAction : public CPersistent
{
public:
    // Written as a 32-bit integer.
    enum EType : int32_t
    {
        REQUEST = 0,
        DECLINED = 1,
        ACCEPTED = 2,
    };

    // Both dates take the given date.
    CDiplomaticAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date, EType eType,
                      bool bValue);
    // Actor, recipient, date, type and value of the source; the last command
    // date becomes the source's date.
    CDiplomaticAction(CDiplomaticAction const& Other);
    CDiplomaticAction& operator=(CDiplomaticAction const&) = delete;
    ~CDiplomaticAction() override;

    // A command holding a copy of the action; the action's last command date
    // becomes today. The action itself stays with the caller.
    virtual std::unique_ptr<CDiplomaticActionCommand> CreateCommand();
    // The kind's effect, for the request and for the answers alike.
    virtual void Execute() = 0;
    // The localised text of the tag followed by "TITLE".
    virtual CString GetName() const;
    // Why the action can or cannot be chosen now.
    virtual CString GetDescription() const = 0;
    // The text of the confirmation before the action is sent.
    virtual CString GetRequestDescription() const = 0;
    // Whether the action may take effect now; asked when its command executes.
    virtual bool IsValid() const = 0;
    // True when the actor has at least one diplomat; every kind adds its own tests.
    virtual bool IsSelecable() const;
    // The kind's keyword id.
    virtual int GetToken() const = 0;
    virtual std::unique_ptr<CDiplomaticAction> Clone() const = 0;
    // The percentage with which a computer-run recipient accepts: what a window shows as the chance. It records
    // nothing and draws nothing.
    virtual int32_t GetAIAcceptance() const = 0;
    // What a computer-run recipient answers with, once, when it answers: the same unless the kind's answer draws
    // from the opponents' generator or tells the recipient's opponent of the request.
    virtual int32_t DecideAIAcceptance() const { return GetAIAcceptance(); }
    // Whether the recipient answers.
    virtual bool RequireAcceptance() const = 0;
    // The kind's text tag ("ALLIANCE", "CANCELALIANCE", ...).
    virtual CString GetTag() const = 0;

    // type, actor, recipient, date, value, last_command_date. Kinds write
    // their own keys after these.
    void WriteMembers(CWriter& Writer) const override;
    // The six keys above; any other key goes to CPersistent. Kinds read their
    // own keys first and hand the rest here.
    void ReadMember(CReader& Reader, int nKey) override;

    CCountryTag const& GetActor() const { return m_Actor; }
    CCountryTag const& GetRecipient() const { return m_Recipient; }
    EType GetType() const { return m_eType; }
    void SetType(EType eType) { m_eType = eType; }
    bool IsRequest() const { return m_eType == REQUEST; }
    CRZ5Date const& GetDate() const { return m_Date; }
    bool GetValue() const { return m_bValue; }
    void SetValue(bool bValue) { m_bValue = bValue; }
    CRZ5Date const& GetLastCommandDate() const { return m_LastCommandDate; }
    void SetLastCommandDate(CRZ5Date const& Date) { m_LastCommandDate = Date; }

    // Makes the action the actor's towards the recipient on the date (both
    // dates), a request with the value: what the factory does with a new one.
    void Prepare(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date, bool bValue);

    // The countries of the game the tags name; null for a tag that names none.
    CCountry* GetActorCountry() const;
    CCountry* GetRecipientCountry() const;

    // The actor's status towards the recipient; null unless both are
    // different countries of the game.
    CDiplomacyStatus* GetActorsStatus() const;

protected:
    // Makes the relation the pair's one relation of its kind from actor to
    // recipient, dated with the action: the relation it replaces (the
    // recipient's of the same kind towards the actor, or null) ends rather
    // than linger among the active relations with no status referring to it.
    void BindOneSided(CRelation* pReplaced, std::unique_ptr<CRelation> pRelation) const;

    void SetActor(CCountryTag const& Actor) { m_Actor = Actor; }
    void SetRecipient(CCountryTag const& Recipient) { m_Recipient = Recipient; }

private:
    CCountryTag m_Actor;
    CCountryTag m_Recipient;
    EType m_eType;
    CRZ5Date m_Date;
    CRZ5Date m_LastCommandDate;
    bool m_bValue;
};

// The action of no kind: actor and recipient "---", a request with value
// true. It does nothing, is never valid or selectable, and has keyword 0. One
// shared instance stands for "no action" and is never deleted.
class CNullDiplomaticAction final : public CDiplomaticAction
{
public:
    CNullDiplomaticAction();

    static CNullDiplomaticAction& Shared();

    void Execute() override {}
    CString GetName() const override { return CString(); }
    CString GetDescription() const override { return CString(); }
    CString GetRequestDescription() const override { return CString(); }
    bool IsValid() const override { return false; }
    bool IsSelecable() const override { return false; }
    int GetToken() const override { return 0; }
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override { return 0; }
    bool RequireAcceptance() const override { return false; }
    CString GetTag() const override { return CString(); }
};
