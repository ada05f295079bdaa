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

    CCountryTag const& GetCountry() const { return m_Country; }
    SLeaderBlock const& GetLeader() const { return m_Leader; }
    void SetCountry(CCountryTag const& tag) { m_Country = tag; }
    void SetLeaderType(int32_t type) { m_Leader.m_nType = type; }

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

    CCountryTag const& GetCountry() const { return m_Country; }
    SLeaderBlock const& GetLeader() const { return m_Leader; }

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
        Visit.Optional(KEYWORD_LEADER, IsRegistered(Self.m_Leader.GetID()), Self.m_Leader);
        Visit(KEYWORD_UNIT, Self.m_Unit);
    }

    CRef<CLeader> const& GetLeader() const { return m_Leader; }
    CRef<CUnit> const& GetUnit() const { return m_Unit; }

private:
    CRef<CLeader> m_Leader;
    CRef<CUnit> m_Unit;
};
