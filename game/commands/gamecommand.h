// The game's commands: their common base, the written form of the game's member types, and the records some commands carry.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/session/command.h"
#include "engine/session/commandmembers.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

// The base of the game's commands: what a session asks of a command before it
// lets the command into the game. A command that acts for a country (a
// country's order, a request to another country, an answer to one) names that
// country, and only the machine that controls it may give the command. A
// command that speaks for a machine (a player who joins or takes a country)
// names the machine, and only that machine or the session master may give it.
// Session and set-up commands name neither: any machine of the session may
// give them.
class CGameCommandBase : public CCommand
{
public:
    using CCommand::CCommand;

    // The country the command acts for; none (an invalid tag) here.
    virtual CCountryTag GetActingCountry() const;
    // Whether the command is one a country gives (an order, a request, an
    // answer): such a command whose country cannot be found (an unknown tag,
    // a unit that does not exist) is nobody's to give. False here.
    virtual bool ActsForACountry() const;
    // The machine the command speaks for; NO_MACHINE here.
    virtual int32_t GetActingMachine() const;

    static constexpr int32_t NO_MACHINE = -1;
};

// A game command: not asynchronous, its members listed once (VisitMembers),
// written after the common members unless ORDER says otherwise. Its rules
// (IsValid, Execute) come with the subsystem each command changes; until a
// class overrides IsValid, its commands are logged and refused.
template<class TDerived, int TOKEN, bool MUST_SYNCH, EMemberOrder ORDER = EMemberOrder::AFTER_COMMON>
using CGameCommand = CNotYetValidated<
    TDerived, CMembersOf<TDerived, CCommandOf<TDerived, TOKEN, false, MUST_SYNCH, CGameCommandBase>, ORDER>>;

// Whether an object is registered under the identity, whatever its class.
bool IsRegistered(CID const& Identity);

// A country tag travels as its three letters and is read back through the
// country database: letters of no country give "---" with id 0.
void WriteMemberValue(CWriter& Writer, int nKey, CCountryTag const& Tag);
void ReadMemberValue(CReader& Reader, CCountryTag& Tag);

// Dates in commands. Only a date of the calendar (CRZ5Date::IsInCalendar)
// reads: any other would be written as a text that reads back as another date,
// so it is refused (CReader::ReportRefused) and the command with it.
// The date in its own member form (year, month and day in the text form, its
// 64-bit value in the binary form).
void WriteMemberValue(CWriter& Writer, int nKey, CRZ5Date const& Date);
void ReadMemberValue(CReader& Reader, CRZ5Date& Date);
// The date as its short text ("1453.5.29"), read through the date's own
// parser; a text that is no date leaves the date as it was.
void WriteDateText(CWriter& Writer, int nKey, CRZ5Date const& Date);
void ReadDateText(CReader& Reader, CRZ5Date& Date);

// The block of a bookmark that a command carries: its name and description
// keys, its date and the countries it recommends.
class SBookmarkBlock : public CPersistent
{
public:
    // name, desc, date (short form), then country once per tag.
    void WriteMembers(CWriter& Writer) const override;
    // A country that is no valid tag is logged and left out.
    void ReadMember(CReader& Reader, int nKey) override;

    CString m_NameKey;
    CString m_DescriptionKey;
    CRZ5Date m_Date;
    CList<CCountryTag> m_Countries;
};

// The record of a leader that a command carries, in the leader's block form.
class SLeaderBlock : public CPersistent
{
public:
    // Leader types.
    static constexpr int32_t GENERAL = 0;
    static constexpr int32_t ADMIRAL = 1;
    static constexpr int32_t CONQUISTADOR = 2;
    static constexpr int32_t EXPLORER = 3;

    // name, type (a keyword), manuever, fire, shock, siege, activation when
    // its year is after 1, id when not the null identity.
    void WriteMembers(CWriter& Writer) const override;
    // An unknown type word is logged and leaves the type; rank is ignored.
    void ReadMember(CReader& Reader, int nKey) override;

    CString m_Name;
    int32_t m_nType = GENERAL;
    int32_t m_nManeuver = 0;
    int32_t m_nFire = 0;
    int32_t m_nShock = 0;
    int32_t m_nSiege = 0;
    CRZ5Date m_Activation;
    // Never written.
    CRZ5Date m_DeathDate = CRZ5Date(9999, 0, 0);
    CID m_Identity;
};
