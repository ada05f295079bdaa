// Country commands: event options, espionage, conquest, advisors, colonists, releasing vassals, succession wars, discovery and diplomatic actions.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/session/commandmembers.h"
#include "game/commands/gamecommand.h"
#include "game/country/countrytag.h"
#include "game/script/eventscope.h"
#include "game/world/date.h"

// The objects the commands refer to by identity.
class CAdvisor;
class CDiplomaticAction;
class CEvent;

// A country hires an advisor for a court seat, or dismisses the seat's advisor (no advisor).
class CChangeAdvisorCommand : public CGameCommand<CChangeAdvisorCommand, KEYWORD_CHANGE_ADVISOR, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChangeAdvisorCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_INDEX, Self.m_nSeat);
        Visit.Optional(KEYWORD_ADVISOR, !Self.m_Advisor.GetID().IsNull(), Self.m_Advisor);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    int32_t GetSeat() const { return m_nSeat; }
    CRef<CAdvisor> const& GetAdvisor() const { return m_Advisor; }
    void Set(CCountryTag const& country, int32_t seat, CID const& advisor)
    {
        m_Country = country;
        m_nSeat = seat;
        m_Advisor = CRef<CAdvisor>(advisor, CString());
    }
    // A country of the game, a court seat, and an advisor it may hire (or an occupied seat to empty).
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    int32_t m_nSeat = 0;
    CRef<CAdvisor> m_Advisor;
};

// A country sends a colonist to a province.
class CSendColonistCommand : public CGameCommand<CSendColonistCommand, KEYWORD_SEND_COLONIST, false>
{
public:
    static constexpr char CLASS_NAME[] = "CSendColonistCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LOCATION, Self.m_nProvince);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    int32_t GetProvince() const { return m_nProvince; }

private:
    CCountryTag m_Country;
    int32_t m_nProvince = 0;
};

// An overlord releases a country as its vassal.
class CCreateVassalCommand : public CGameCommand<CCreateVassalCommand, KEYWORD_CREATEVASSAL, false>
{
public:
    static constexpr char CLASS_NAME[] = "CCreateVassalCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_FROM, Self.m_Released);
        Visit(KEYWORD_TO, Self.m_Overlord);
    }

    CCountryTag const& GetReleased() const { return m_Released; }
    CCountryTag const& GetOverlord() const { return m_Overlord; }

private:
    CCountryTag m_Released;
    CCountryTag m_Overlord;
};

// Two claimants go to war over a throne.
class CCreateSuccessionWarCommand : public CGameCommand<CCreateSuccessionWarCommand, KEYWORD_CREATE_SUCCESSION_WAR, false>
{
public:
    static constexpr char CLASS_NAME[] = "CCreateSuccessionWarCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_TARGET, Self.m_Throne);
        Visit(KEYWORD_FIRST, Self.m_Attacker);
        Visit(KEYWORD_SECOND, Self.m_Defender);
    }

    CCountryTag const& GetThrone() const { return m_Throne; }
    CCountryTag const& GetAttacker() const { return m_Attacker; }
    CCountryTag const& GetDefender() const { return m_Defender; }
    void SetClaim(CCountryTag const& throne, CCountryTag const& attacker, CCountryTag const& defender)
    {
        m_Throne = throne;
        m_Attacker = attacker;
        m_Defender = defender;
    }

private:
    CCountryTag m_Throne;
    CCountryTag m_Attacker;
    CCountryTag m_Defender;
};

// A country discovers a province.
class CDiscoverCommand : public CGameCommand<CDiscoverCommand, KEYWORD_DISCOVERCOMMAND, false>
{
public:
    static constexpr char CLASS_NAME[] = "CDiscoverCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_PROVINCE, Self.m_nProvince);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    int32_t GetProvince() const { return m_nProvince; }
    void Set(CCountryTag const& country, int32_t province)
    {
        m_Country = country;
        m_nProvince = province;
    }
    // A country of the game and a province of the map it has not discovered yet.
    bool IsValid() const override;
    // The country discovers the province today.
    void Execute() override;

private:
    CCountryTag m_Country;
    int32_t m_nProvince = -1;
};

// The option chosen for an event that happened in a scope. The command
// carries the choice, so that every machine executes the same option.
class CSelectEventOptionCommand : public CGameCommand<CSelectEventOptionCommand, KEYWORD_SELECT_EVENT_OPTION, false>
{
public:
    static constexpr char CLASS_NAME[] = "CSelectEventOptionCommand";

    CSelectEventOptionCommand() = default;
    // The carried scope stands alone: it never points at its source's parent.
    CSelectEventOptionCommand(CSelectEventOptionCommand const& other);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_EVENT, Self.m_Event);
        Visit(KEYWORD_OPTION, Self.m_nOption);
        Visit(KEYWORD_SCOPE, Self.m_Scope);
    }

    CRef<CEvent> const& GetEvent() const { return m_Event; }
    int32_t GetOption() const { return m_nOption; }
    CEventScope const& GetScope() const { return m_Scope; }
    // The event, a copy of the scope made to stand alone, and the option's index.
    void Set(CEvent const& event, CEventScope const& scope, int32_t option);

    // The event is found by its identity.
    bool IsValid() const override;
    // Tells the players, re-seeds the scope's generator and executes the option.
    void Execute() override;

private:
    CRef<CEvent> m_Event;
    int32_t m_nOption = -1;
    CEventScope m_Scope;
};

// Registered so that it can be read; nothing sends it.
class CConquerProvinceCommand : public CGameCommand<CConquerProvinceCommand, KEYWORD_CONQUERCOMMAND, false>
{
public:
    static constexpr char CLASS_NAME[] = "CConquerProvinceCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_PROVINCE, Self.m_nProvince);
        Visit(KEYWORD_OWNER, Self.m_Owner);
    }

    int32_t GetProvince() const { return m_nProvince; }
    CCountryTag const& GetOwner() const { return m_Owner; }

private:
    int32_t m_nProvince = 0;
    CCountryTag m_Owner;
};

// A country sends a spy on a mission against a province; the action travels as its name.
class CSpyCommand : public CGameCommand<CSpyCommand, KEYWORD_SEND_SPY, false>
{
public:
    static constexpr char CLASS_NAME[] = "CSpyCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_TARGET, Self.m_nProvince);
        Visit.Optional(KEYWORD_ACTION, !Self.m_Action.IsEmpty(), Self.m_Action);
        Visit(KEYWORD_COUNTRY, Self.m_Country);
    }

    int32_t GetProvince() const { return m_nProvince; }
    CString const& GetAction() const { return m_Action; }
    CCountryTag const& GetCountry() const { return m_Country; }
    void Set(CCountryTag const& country, int32_t province, CString const& action)
    {
        m_Country = country;
        m_nProvince = province;
        m_Action = action;
    }
    // A country of the game that may send the named action against a province of the map now.
    bool IsValid() const override;
    // Spends the spy and its cost, then draws: discovery, success.
    void Execute() override;

private:
    int32_t m_nProvince = -1;
    CString m_Action;
    CCountryTag m_Country;
};
// One diplomatic step of a country towards another. The action travels as a
// block under its kind's keyword after the common members; a block that names
// no kind leaves the command with the null action, which is never valid.
class CDiplomaticActionCommand
    : public CCommandOf<CDiplomaticActionCommand, KEYWORD_DIPLOMATICACTIONCOMMAND, false, false, CGameCommandBase>
{
public:
    static constexpr char CLASS_NAME[] = "CDiplomaticActionCommand";

    // Holds the shared null action (a command about to be read).
    CDiplomaticActionCommand();
    // Owns the action from now on; a null pointer gives the null action.
    explicit CDiplomaticActionCommand(std::unique_ptr<CDiplomaticAction> pAction);
    // Holds a copy of the other's action with its last command date.
    CDiplomaticActionCommand(CDiplomaticActionCommand const& Other);
    CDiplomaticActionCommand& operator=(CDiplomaticActionCommand const&) = delete;
    ~CDiplomaticActionCommand() override;

    CDiplomaticAction const& GetAction() const { return *m_pAction; }
    CDiplomaticAction& GetAction() { return *m_pAction; }

    // A request acts for its actor, an answer for the recipient who gives it.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }

    // A request is stopped while the actor's diplomat is on the way to the
    // recipient; otherwise the action's own test decides.
    bool IsValid() const override;
    // Sends the diplomat, runs the kind's effect and hands a copy to the
    // incoming actions of the side that must see it.
    void Execute() override;
    // The common members, then the action's block under its keyword.
    void WriteMembers(CWriter& Writer) const override;
    // A key naming an action kind fills a new action of that kind; the
    // common keys and unknown keys go to the command's own reader.
    void ReadMember(CReader& Reader, int nKey) override;

private:
    // Owned, except the shared null action, which is never deleted.
    CDiplomaticAction* m_pAction;
};
