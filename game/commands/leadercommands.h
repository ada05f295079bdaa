// Leader commands: recruiting a leader, the ruler taking the field, and assigning a leader to a unit.
#pragma once

#include <cstdint>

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
#include "game/world/date.h"

// The objects the commands refer to by identity.
class CLeader;
class CUnit;

// A country recruits a leader of the record's type.
class CCreateLeaderCommand : public CGameCommand<CCreateLeaderCommand, KEYWORD_CREATE_LEADER, false>
{
public:
    static constexpr char CLASS_NAME[] = "CCreateLeaderCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LEADER, Self.m_Leader);
    }

    CCreateLeaderCommand() = default;
    // An empty record (no name, abilities 0) of the type.
    CCreateLeaderCommand(CCountryTag const& country, int32_t type);

    CCountryTag const& GetCountry() const { return m_Country; }
    SLeaderBlock const& GetLeader() const { return m_Leader; }
    void SetCountry(CCountryTag const& tag) { m_Country = tag; }
    void SetLeaderType(int32_t type) { m_Leader.m_nType = type; }

    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game that may recruit a leader of the record's type now.
    bool IsValid() const override;
    // A new leader with drawn abilities joins the country; an envoy, the
    // price (unless the computer runs it) and tradition are spent.
    void Execute() override;

private:
    CCountryTag m_Country;
    SLeaderBlock m_Leader;
};

// A country's ruler takes the field.
class CConvertKingCommand : public CGameCommand<CConvertKingCommand, KEYWORD_CONVERT_KING, false>
{
public:
    static constexpr char CLASS_NAME[] = "CConvertKingCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LEADER, Self.m_Leader);
    }

    CConvertKingCommand() = default;
    // A general's record named after the country's ruler now.
    explicit CConvertKingCommand(CCountryTag const& country);

    CCountryTag const& GetCountry() const { return m_Country; }
    SLeaderBlock const& GetLeader() const { return m_Leader; }

    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game whose ruler may take the field, and a general's
    // record with an acceptable name.
    bool IsValid() const override;
    // The ruler becomes a general with abilities drawn from his military skill.
    void Execute() override;

private:
    CCountryTag m_Country;
    SLeaderBlock m_Leader;
};

// A unit gets a leader, or loses its leader (no leader).
class CAssignLeaderCommand : public CGameCommand<CAssignLeaderCommand, KEYWORD_ASSIGN_LEADER, false>
{
public:
    static constexpr char CLASS_NAME[] = "CAssignLeaderCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        // A named leader is written whether or not he exists here yet: a machine that copies the order before
        // the recruit making him has run there still gives the unit that leader.
        Visit.Optional(KEYWORD_LEADER, !Self.m_Leader.GetID().IsNull(), Self.m_Leader);
        Visit(KEYWORD_UNIT, Self.m_Unit);
    }

    CAssignLeaderCommand() = default;
    // A null leader takes the unit's leader away.
    CAssignLeaderCommand(CUnit* pUnit, CLeader* pLeader);

    CRef<CLeader> const& GetLeader() const { return m_Leader; }
    CRef<CUnit> const& GetUnit() const { return m_Unit; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The unit resolves to a unit of a country of the game, and a leader
    // that resolves is one of that country's active leaders.
    bool IsValid() const override;
    // The leader leaves the unit he commands and takes this one; no leader
    // (or one that is gone) leaves the unit without one.
    void Execute() override;

private:
    CRef<CLeader> m_Leader;
    CRef<CUnit> m_Unit;
};
