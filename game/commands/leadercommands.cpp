// The leader commands: a country recruits a leader, its ruler takes the field,
// a unit gets a leader or loses its own.
#include "game/commands/leadercommands.h"

#include <cstdint>

#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/military/unit.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

namespace
{
// The leader type arrives as a raw int32_t, possibly from the wire. IsValid and Execute both run
// this check before casting to LeaderType. Only 0 up to NO_OF_LEADER_TYPES - 1 pass, so -1 or
// NO_OF_LEADER_TYPES itself is rejected.
bool IsLeaderType(int32_t type)
{
    return type >= 0 && type < NO_OF_LEADER_TYPES;
}

// The share of a tradition that one recruitment spends.
CFixedPoint LeaderFactor()
{
    CDefines const* const pDefines = CDefines::AccessInstance();
    // With no defines instance the factor is 0, so a recruitment keeps the whole tradition (kept =
    // 1 - 0).
    return pDefines != nullptr ? pDefines->GetValue(CDefines::LEADER_FACTOR) : CFixedPoint(0);
}

// A new leader of the country from the record: the next historical identity,
// the record's name, abilities and type, active from today.
CLeader* Enlist(CCountry& country, CLeader const& record, bool recordInHistory)
{
    // The record is only a template: a separate leader is made here and takes the next historical
    // identity before the record's stats are copied onto it. recordInHistory goes on to AddLeader;
    // recruits pass true and the ruler passes false.
    CLeader* const pLeader = CLeader::CreateLeader();
    pLeader->SetHistoricalID();
    pLeader->CopyStats(&record);
    country.AddLeader(pLeader, CCurrentGameState::Today(), recordInHistory);
    return pLeader;
}
} // namespace

// Recruiting a leader

CCreateLeaderCommand::CCreateLeaderCommand(CCountryTag const& country, int32_t type)
    : m_Country(country)
{
    // Only the type is set. The name and abilities stay empty until Execute draws them and writes
    // them back.
    m_Leader.m_nType = type;
}

bool CCreateLeaderCommand::IsValid() const
{
    // Validation looks only at the country and the type, never at the record's name or abilities.
    CCountry const* const pCountry = CountryOfCurrentGame(m_Country);
    return pCountry != nullptr && IsLeaderType(m_Leader.m_nType) &&
           pCountry->CanRecruit(static_cast<LeaderType>(m_Leader.m_nType));
}

void CCreateLeaderCommand::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(m_Country);
    // The type check is repeated here so the cast below never sees an out-of-range value, even
    // when Execute runs without IsValid.
    if (pCountry == nullptr || !IsLeaderType(m_Leader.m_nType))
    {
        return;
    }
    auto const type = static_cast<LeaderType>(m_Leader.m_nType);
    // Generals and conquistadors draw on army tradition and spend it; every other type uses navy
    // tradition.
    bool const armyType = type == LEADER_GENERAL || type == LEADER_CONQUISTADOR;
    // The price the recruitment was checked against: the leaders of the type
    // the country had before this one.
    CFixedPoint const price = CLeader::GetRecruitPrice(type, m_Country);
    // Tradition is read before the recruit is added. Scaled by 100 for the draw, a tradition of
    // 0.4 passes 40 to GenerateRandomStats.
    CFixedPoint const tradition = armyType ? pCountry->GetArmyTradition() : pCountry->GetNavyTradition();

    CLeader record;
    record.SetType(type);
    record.SetName(pCountry->GetNewRepublicName(false));
    record.GenerateRandomStats(m_Country, tradition * CFixedPoint(100));
    // The drawn name and abilities are copied back into m_Leader, so the command holds what was
    // actually created.
    m_Leader.m_Name = record.GetName();
    m_Leader.m_nFire = record.GetFire();
    m_Leader.m_nShock = record.GetShock();
    m_Leader.m_nManeuver = record.GetManuever();
    m_Leader.m_nSiege = record.GetSiege();
    Enlist(*pCountry, record, true);

    // Types that can explore use up a colonist envoy; all others use a diplomat.
    pCountry->UseEnvoy(CLeader::CanExplore(type) ? ENVOY_COLONISTS : ENVOY_DIPLOMATS);
    if (!pCountry->IsComputerRun())
    {
        pCountry->AddExpense(EXPENSE_LEADERS, price);
    }
    pCountry->RefreshKnowledge();
    // The kept share scales the tradition down. With a factor of 0.25, kept is 0.75 and an army
    // tradition of 0.4 becomes 0.3.
    CFixedPoint const kept = CFixedPoint(1) - LeaderFactor();
    if (armyType)
    {
        pCountry->SetArmyTradition(pCountry->GetArmyTradition() * kept);
    }
    else
    {
        pCountry->SetNavyTradition(pCountry->GetNavyTradition() * kept);
    }
}

// The ruler takes the field

CConvertKingCommand::CConvertKingCommand(CCountryTag const& country)
    : m_Country(country)
{
    // The type is fixed to GENERAL, and IsValid rejects a record whose type differs.
    m_Leader.m_nType = SLeaderBlock::GENERAL;
    // The name is taken when the command is built. With no country or monarch it stays empty, and
    // IsValid then rests on IsAcceptableName.
    if (CCountry const* const pCountry = CountryOfCurrentGame(country))
    {
        if (CMonarch const* const pRuler = pCountry->GetCurrentMonarch())
        {
            m_Leader.m_Name = pRuler->GetName();
        }
    }
}

bool CConvertKingCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(m_Country);
    return pCountry != nullptr && m_Leader.m_nType == SLeaderBlock::GENERAL && IsAcceptableName(m_Leader.m_Name) &&
           pCountry->CanConvertRuler();
}

void CConvertKingCommand::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(m_Country);
    CMonarch* const pRuler = pCountry != nullptr ? pCountry->GetCurrentMonarch() : nullptr;
    if (pRuler == nullptr || !pRuler->IsValid())
    {
        return;
    }
    // The value grows with tradition and military skill. Tradition 0.4 and skill 9 give (0.2 +
    // 0.5) * 100 / 9 * 9 = 70; tradition 1 and skill 9 give 100. Skill 0 gives 0.
    CFixedPoint const value = (CFixedPoint(0.5) * pCountry->GetArmyTradition() + CFixedPoint(0.5)) * CFixedPoint(100) /
                              CFixedPoint(9) * CFixedPoint(static_cast<int>(pRuler->GetMilitarySkill()));
    CLeader record;
    record.SetType(LEADER_GENERAL);
    record.SetName(m_Leader.m_Name);
    record.GenerateRandomStats(m_Country, value);
    m_Leader.m_nFire = record.GetFire();
    m_Leader.m_nShock = record.GetShock();
    m_Leader.m_nManeuver = record.GetManuever();
    m_Leader.m_nSiege = record.GetSiege();
    // Unlike a recruit, this enlistment is kept out of history and spends no tradition, envoy or
    // money. The new leader is linked to the ruler through SetLeader.
    pRuler->SetLeader(Enlist(*pCountry, record, false));
}

// A unit's leader

CAssignLeaderCommand::CAssignLeaderCommand(CUnit* pUnit, CLeader* pLeader)
    : m_Leader(pLeader)
    , m_Unit(pUnit)
{
}

CCountryTag CAssignLeaderCommand::GetActingCountry() const
{
    CUnit const* const pUnit = m_Unit.GetPtr();
    // A unit that no longer resolves yields a default tag.
    return pUnit != nullptr ? pUnit->GetCountry() : CCountryTag();
}

bool CAssignLeaderCommand::IsValid() const
{
    CUnit const* const pUnit = m_Unit.GetPtr();
    CCountry const* const pOwner = pUnit != nullptr ? CountryOfCurrentGame(pUnit->GetCountry()) : nullptr;
    if (pOwner == nullptr)
    {
        return false;
    }
    // Another country's leader is not the owner's to give.
    CLeader* const pLeader = m_Leader.GetPtr();
    // A null or no-longer-valid leader passes, so the command can strip a unit of its leader. A
    // leader that resolves must be among the owner's active leaders.
    return pLeader == nullptr || !pLeader->IsValid() || pOwner->GetActiveLeaders().Find(pLeader).IsValid();
}

void CAssignLeaderCommand::Execute()
{
    // Execute does not repeat the ownership check. If the unit does not resolve, nothing happens.
    if (CUnit* const pUnit = m_Unit.GetPtr())
    {
        pUnit->SetLeader(m_Leader.GetPtr());
    }
}
