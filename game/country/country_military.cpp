// The country's armed means: envoy pools, military leaders, force limits, manpower, traditions, morale, the cost
// and time of new units, the checks of the unit commands and the strength figures.
#include <algorithm>

#include "engine/core/random.h"
#include "engine/session/session.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/leadercommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/envoy.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/messages/worldnews.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/rules/ruledatabase.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/war/war.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// The debug tag of the leaders' deaths of age.
constexpr int32_t RANDOM_SITE_LEADER_DEATH = 12;
// Leaders serve this many years by the year numbers before they retire.
constexpr int32_t LEADER_SERVICE_YEARS = 25;

// Returns the current game, or null when none is running.
CCurrentGameState* MilitaryGame()
{
    return CCurrentGameState::GetInstance();
}

// The value of a modifier kind named by its keyword; 0 when no kind has the name.
CFixedPoint ValueOf(CModifier const& modifier, char const* keyword)
{
    // An unknown keyword reads as 0, so a missing cost modifier leaves build costs unscaled.
    CModifierDefinition const* const pDefinition = CModifier::FindDefinition(CString(keyword));
    return pDefinition == nullptr ? CFixedPoint() : modifier.GetValue(pDefinition->GetIndex());
}

// Indexed by SubUnitType, so the order must follow that enum from infantry to transport.
char const* const COST_KINDS[NO_OF_SUBUNIT_TYPES] = {
    "infantry_cost", "cavalry_cost", "artillery_cost", "bigship_cost", "lightship_cost", "galley_cost", "transport_cost",
};

// Indexed by EnvoyType, so the order must follow that enum.
ModifierType const ENVOY_KINDS[NO_OF_ENVOY_TYPES] = {
    MODIFIER_COLONISTS, MODIFIER_MERCHANTS, MODIFIER_MISSIONARIES, MODIFIER_SPIES, MODIFIER_DIPLOMATS,
};

bool IsValidSubUnitType(SubUnitType type)
{
    // Build costs and times fall back to infantry for any type outside this range.
    return type >= SUBUNIT_INFANTRY && type < NO_OF_SUBUNIT_TYPES;
}

// Nearest integer, halves to the even one; the value is not negative.
int32_t RoundHalfEven(CFixedPoint value)
{
    int32_t const raw = value.GetUnderlyingValue();
    int32_t const resolution = CFixedPoint::GetResolution();
    int32_t whole = raw / resolution;
    int32_t const rest = raw % resolution;
    // The rest decides the rounding: above half rounds up, and exactly half rounds up only from an
    // odd whole. So 2.5 gives 2, 3.5 gives 4 and 2.6 gives 3.
    if (rest * 2 > resolution || (rest * 2 == resolution && whole % 2 != 0))
    {
        ++whole;
    }
    return whole;
}

bool InCombat(CUnit const* pUnit)
{
    // A missing unit counts as not in combat.
    return pUnit != nullptr && pUnit->InCombat();
}
} // namespace

// Envoy pools

CFixedPoint CCountry::GetAmountOfEnvoys(EnvoyType type) const
{
    // Types outside the pool vector read as 0 envoys.
    if (type < 0 || static_cast<size_t>(type) >= m_Envoys.size())
    {
        return CFixedPoint();
    }
    return m_Envoys[static_cast<size_t>(type)]->GetAmount();
}

void CCountry::UseEnvoy(EnvoyType type)
{
    AddEnvoy(type, CFixedPoint(-1));
}

void CCountry::AddEnvoy(EnvoyType type, CFixedPoint amount)
{
    // Types outside the pool vector are ignored.
    if (type < 0 || static_cast<size_t>(type) >= m_Envoys.size())
    {
        return;
    }
    m_Envoys[static_cast<size_t>(type)]->AddAmount(amount);
}

void CCountry::FillEnvoys()
{
    CModifier const& modifier = GetGlobalModifier();
    for (int32_t type = 0; type < NO_OF_ENVOY_TYPES; ++type)
    {
        // Each month adds a twelfth of the yearly envoy modifier to its pool.
        AddEnvoy(static_cast<EnvoyType>(type), modifier.GetValue(ENVOY_KINDS[type]) / CFixedPoint(12));
    }
}

// Leaders

void CCountry::Recruit(LeaderType type)
{
    // Nothing is recruited without a session to post to. Once posted, the raw command belongs to
    // the session.
    if (m_pGraphicsOwner == nullptr || m_pGraphicsOwner->GetSession() == nullptr)
    {
        return;
    }
    CCreateLeaderCommand* const pCommand = new CCreateLeaderCommand;
    pCommand->SetCountry(m_Tag);
    pCommand->SetLeaderType(static_cast<int32_t>(type));
    m_pGraphicsOwner->GetSession()->Post(pCommand, false);
}

bool CCountry::CanRecruit(LeaderType type) const
{
    // Types outside the leader range cannot be recruited.
    if (type < 0 || type >= NO_OF_LEADER_TYPES)
    {
        return false;
    }
    EnvoyType envoy = ENVOY_DIPLOMATS;
    // An exploring leader needs an idea that allows exploring, and is paid with a colonist instead
    // of a diplomat.
    if (CLeader::CanExplore(type))
    {
        bool const mayExplore = std::any_of(m_Ideas.begin(), m_Ideas.end(),
                                            [](CIdea const* pIdea) { return pIdea != nullptr && pIdea->MayExplore(); });
        if (!mayExplore)
        {
            return false;
        }
        envoy = ENVOY_COLONISTS;
    }
    CCurrentGameState* const pGame = MilitaryGame();
    // Computer-controlled countries skip the envoy and money checks; the exploring idea is still
    // required.
    if (pGame != nullptr && pGame->IsControllerAI(m_Tag))
    {
        return true;
    }
    // At least one whole envoy must be in the pool, and the treasury must cover the price.
    if (GetAmountOfEnvoys(envoy) < CFixedPoint(1))
    {
        return false;
    }
    return m_Treasury >= CLeader::GetRecruitPrice(type, m_Tag);
}

void CCountry::AddLeader(CLeader* pLeader, CRZ5Date const& date, bool /*record*/)
{
    if (pLeader == nullptr)
    {
        return;
    }
    // The history keeps changes as single values; a leader's block is not
    // among them, so nothing is recorded.
    pLeader->SetActivation(date);
    // The activation date is set before the leader is listed; CutOffOldLeaders and
    // CheckLeaderDeaths count service from it.
    m_ActiveLeaders.Append(pLeader);
    // The cached counts are rebuilt after every addition or removal, so they always match the
    // list.
    RecountLeaders();
}

void CCountry::RemoveLeader(CLeader* pLeader)
{
    m_ActiveLeaders.Remove(pLeader);
    RecountLeaders();
}

void CCountry::RecountLeaders()
{
    // All counts are zeroed before the list is walked; leaders of types outside the range are not
    // counted.
    for (int32_t& count : m_NumOfLeaders)
    {
        count = 0;
    }
    for (CLeader const* pLeader : m_ActiveLeaders)
    {
        LeaderType const type = pLeader->GetType();
        if (type >= 0 && type < NO_OF_LEADER_TYPES)
        {
            ++m_NumOfLeaders[type];
        }
    }
}

// Counts straight from the list instead of reading the cached counts.
int32_t CCountry::GetAmountOf(LeaderType type) const
{
    int32_t count = 0;
    for (CLeader const* pLeader : m_ActiveLeaders)
    {
        if (pLeader->GetType() == type)
        {
            ++count;
        }
    }
    return count;
}

void CCountry::CutOffOldLeaders(CRZ5Date const& date)
{
    // The ruler's own leader never retires for age, but does leave once its death date has passed.
    CLeader const* const pRulersLeader = m_pCurrentMonarch != nullptr ? m_pCurrentMonarch->GetLeader() : nullptr;
    CList<CLeader*> retired;
    for (CLeader* pLeader : m_ActiveLeaders)
    {
        bool const dead = pLeader->GetDeathDate() < date;
        // Service is counted by year numbers alone, so more than 25 means 26 or more calendar
        // years.
        bool const old = date.GetYear() - pLeader->GetActivation().GetYear() > LEADER_SERVICE_YEARS &&
                         pLeader != pRulersLeader;
        if (dead || old)
        {
            retired.Append(pLeader);
        }
    }
    // Leaders are removed after the walk, so the list is not changed while it is being read.
    for (CLeader* pLeader : retired)
    {
        RemoveLeader(pLeader);
    }
}

void CCountry::CheckLeaderDeaths()
{
    int32_t const year = CCurrentGameState::Today().GetYear();
    CLeader const* const pRulersLeader = m_pCurrentMonarch != nullptr ? m_pCurrentMonarch->GetLeader() : nullptr;
    // The walk goes over a copy: the dead leave the list on the way.
    CList<CLeader*> const leaders = m_ActiveLeaders;
    for (CLeader* pLeader : leaders)
    {
        int32_t const years = year - pLeader->GetActivation().GetYear();
        // No leader dies in the first year of service, and the ruler's leader never dies here.
        if (years <= 1 || pLeader == pRulersLeader)
        {
            continue;
        }
        int32_t const draw = CRandom::GetInteger(RANDOM_SITE_LEADER_DEATH);
        // The chance is max(1, years − 19) in 9125 per check. It stays 1 in 9125 up to 20 years of
        // service; at 30 years it is 11 in 9125.
        if (draw % 9125 >= std::max<int32_t>(1, years - 19))
        {
            continue;
        }
        worldnews::TellLeaderDied(*this, *pLeader, pLeader->GetUnit());
        // The dead leader is detached from its unit before being removed, so the unit holds no
        // stale pointer.
        if (pLeader->GetUnit() != nullptr)
        {
            pLeader->SetUnit(nullptr);
        }
        RemoveLeader(pLeader);
    }
}

// Force limits, manpower, traditions and morale

CFixedPoint CCountry::GetBaseForceLimit() const
{
    // For example, a potential base tax of 32 gives a base limit of 8.
    return GetPotentialBaseTax() / CFixedPoint(4);
}

CFixedPoint CCountry::GetLandForceLimit() const
{
    CModifier const& modifier = GetGlobalModifier();
    // The flat bonus is added before the factor applies. For example, base 8 plus 2 with a factor
    // of 0.25 gives 12.5.
    CFixedPoint limit = GetBaseForceLimit() + modifier.GetValue(MODIFIER_LAND_FORCELIMIT);
    limit = limit * (CFixedPoint(1) + modifier.GetValue(MODIFIER_LAND_FORCELIMIT_MODIFIER));
    // The limit is never below 1, which also keeps ExtraFactor's figures meaningful.
    return limit < CFixedPoint(1) ? CFixedPoint(1) : limit;
}

CFixedPoint CCountry::GetNavalForceLimit() const
{
    CModifier const& modifier = GetGlobalModifier();
    CFixedPoint limit = GetBaseForceLimit() + modifier.GetValue(MODIFIER_NAVAL_FORCELIMIT);
    limit = limit * (CFixedPoint(1) + modifier.GetValue(MODIFIER_NAVAL_FORCELIMIT_MODIFIER));
    return limit < CFixedPoint(1) ? CFixedPoint(1) : limit;
}

namespace
{
CString ForceLimitDescription(CFixedPoint base, CModifier const& modifier, ModifierType flat, ModifierType factor)
{
    CString text = rules::LocalisedText(CString("BASE"));
    text += ": ";
    text += CString(base);
    // Lines that describe nothing are left out, so the text can be just the base line.
    for (ModifierType kind : {flat, factor})
    {
        CString const line = modifier.GetDescriptionFor(kind, CFixedPoint(1));
        if (!line.IsEmpty())
        {
            text += "\n";
            text += line;
        }
    }
    return text;
}

CString MoraleDescription(CFixedPoint technology, CModifier const& modifier, ModifierType kind)
{
    CString text = rules::LocalisedText(CString("COUNTRY_MORALE_TECH"));
    text += ": ";
    text += CString(technology);
    text += "\n";
    text += modifier.GetDescriptionFor(kind, CFixedPoint(1));
    return text;
}
} // namespace

CString CCountry::GetLandForceLimitDescr() const
{
    return ForceLimitDescription(GetBaseForceLimit(), GetGlobalModifier(), MODIFIER_LAND_FORCELIMIT,
                                 MODIFIER_LAND_FORCELIMIT_MODIFIER);
}

CString CCountry::GetNavalForceLimitDescr() const
{
    return ForceLimitDescription(GetBaseForceLimit(), GetGlobalModifier(), MODIFIER_NAVAL_FORCELIMIT,
                                 MODIFIER_NAVAL_FORCELIMIT_MODIFIER);
}

void CCountry::SetManpower(CFixedPoint manpower)
{
    // Manpower never goes below zero; any excess loss is dropped.
    m_Manpower = manpower < CFixedPoint() ? CFixedPoint() : manpower;
}

void CCountry::AddManpower(CFixedPoint amount)
{
    SetManpower(m_Manpower + amount);
}

namespace
{
// The manpower income of the controlled provinces the country also owns, plus global_manpower.
CFixedPoint ManpowerSum(CCountry const& country)
{
    CFixedPoint sum;
    for (int32_t id : country.GetControlledProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        // Provinces that are controlled but owned by someone else add no manpower.
        if (pProvince != nullptr && pProvince->GetOwner().GetID() == country.GetCountryTag().GetID())
        {
            sum += pProvince->GetCurrentManpowerIncome();
        }
    }
    return sum + country.GetGlobalModifier().GetValue(MODIFIER_GLOBAL_MANPOWER);
}
} // namespace

void CCountry::CalcMaxManpower()
{
    m_MaxManpower = CFixedPoint();
    CFixedPoint maximum = ManpowerSum(*this);
    maximum = maximum * CDefines::AccessInstance()->GetValue(CDefines::MAX_MANPOWER_FACTOR);
    // The maximum is at least 1, even for a country without provinces.
    m_MaxManpower = maximum < CFixedPoint(1) ? CFixedPoint(1) : maximum;
}

CFixedPoint CCountry::GetMonthlyManpower() const
{
    // The monthly gain is a twelfth of the same sum, before the maximum factor is applied.
    return ManpowerSum(*this) / CFixedPoint(12);
}

namespace
{
CFixedPoint ClampTradition(CFixedPoint tradition)
{
    // Traditions always stay between 0 and 1; Add methods pass through this clamp.
    return std::clamp(tradition, CFixedPoint(), CFixedPoint(1));
}
} // namespace

void CCountry::SetArmyTradition(CFixedPoint tradition)
{
    m_ArmyTradition = ClampTradition(tradition);
}

void CCountry::SetNavyTradition(CFixedPoint tradition)
{
    m_NavyTradition = ClampTradition(tradition);
}

void CCountry::AddArmyTradition(CFixedPoint amount)
{
    SetArmyTradition(m_ArmyTradition + amount);
}

void CCountry::AddNavyTradition(CFixedPoint amount)
{
    SetNavyTradition(m_NavyTradition + amount);
}

namespace
{
CFixedPoint MoraleFloor(CFixedPoint morale)
{
    // Morale never drops below 0.1, even with no technology status and negative modifiers.
    CFixedPoint const floor(0.1);
    return morale < floor ? floor : morale;
}
} // namespace

CFixedPoint CCountry::GetLandMorale() const
{
    CFixedPoint const technology = m_pTechnologyStatus != nullptr ? m_pTechnologyStatus->GetLandMorale() : CFixedPoint();
    return MoraleFloor(technology + GetGlobalModifier().GetValue(MODIFIER_LAND_MORALE));
}

CFixedPoint CCountry::GetNavalMorale() const
{
    CFixedPoint const technology =
        m_pTechnologyStatus != nullptr ? m_pTechnologyStatus->GetNavalMorale() : CFixedPoint();
    return MoraleFloor(technology + GetGlobalModifier().GetValue(MODIFIER_NAVAL_MORALE));
}

CString CCountry::GetLandMoraleDescr() const
{
    // The description shows the technology part and the modifier line, not the floored total.
    CFixedPoint const technology = m_pTechnologyStatus != nullptr ? m_pTechnologyStatus->GetLandMorale() : CFixedPoint();
    return MoraleDescription(technology, GetGlobalModifier(), MODIFIER_LAND_MORALE);
}

CString CCountry::GetNavalMoraleDescr() const
{
    CFixedPoint const technology =
        m_pTechnologyStatus != nullptr ? m_pTechnologyStatus->GetNavalMorale() : CFixedPoint();
    return MoraleDescription(technology, GetGlobalModifier(), MODIFIER_NAVAL_MORALE);
}

// Building units

CFixedPoint CCountry::GetBuildCost(SubUnitType type, bool mercenary) const
{
    if (!IsValidSubUnitType(type))
    {
        type = SUBUNIT_INFANTRY;
    }
    // The cost defines lie one after another from COST_INFANTRY, in the order of SubUnitType.
    CFixedPoint cost = CDefines::AccessInstance()->GetValue(
        static_cast<CDefines::MilitaryDefines>(static_cast<int32_t>(CDefines::COST_INFANTRY) + static_cast<int32_t>(type)));
    cost = cost * (CFixedPoint(1) + ValueOf(GetGlobalModifier(), COST_KINDS[type]));
    CCurrentGameState* const pGame = MilitaryGame();
    bool const computer = pGame != nullptr && pGame->IsControllerAI(m_Tag);
    // Human countries pay 10 percent more per mercenary sub-unit they already have, so 3 of them
    // make a mercenary cost 1.3 times as much; computer countries pay no such surcharge.
    if (mercenary && !computer)
    {
        float const surcharge = 0.1f * static_cast<float>(m_nNumOfMercenarySubUnits);
        cost = cost * (CFixedPoint(1) + CFixedPoint(surcharge));
    }
    // Every unit costs at least 1.
    return cost < CFixedPoint(1) ? CFixedPoint(1) : cost;
}

int32_t CCountry::GetBuildTime(SubUnitType type, CProvince const* pProvince) const
{
    if (!IsValidSubUnitType(type))
    {
        type = SUBUNIT_INFANTRY;
    }
    CFixedPoint const base =
        CDefines::AccessInstance()->GetValue(static_cast<CDefines::MilitaryDefines>(static_cast<int32_t>(CDefines::TIME_INFANTRY) +
                                                                                static_cast<int32_t>(type)));
    CFixedPoint speed;
    if (pProvince != nullptr)
    {
        // Infantry to artillery use the regiment speed; the ship types use the ship speed. Without
        // a province the speed is 0.
        speed = pProvince->GetModifier().GetValue(type <= SUBUNIT_ARTILLERY ? MODIFIER_REGIMENT_RECRUIT_SPEED
                                                                            : MODIFIER_SHIP_RECRUIT_SPEED);
    }
    // For example, a base of 30 days with a speed of -0.2 gives 24. Any result of zero or less
    // becomes 1 day.
    int32_t const days = (base * (CFixedPoint(1) + speed)).GetTruncated();
    return days <= 0 ? 1 : days;
}

CString CCountry::GetBuildTimeCostString(CSubUnitDefinition const* pDefinition, CProvince const* pProvince,
                                         bool mercenary) const
{
    if (pDefinition == nullptr)
    {
        return CString();
    }
    CText text = CCreateText(__FILE__, __LINE__)(CString("COST"));
    text.Set(CString("AMOUNT"), CString(GetBuildCost(pDefinition->GetType(), mercenary)));
    text.Set(CString("TIME"), static_cast<int>(GetBuildTime(pDefinition->GetType(), pProvince)));
    return text.GetString();
}

void CCountry::SetSubunitTypePreferred(SubUnitType type, CSubUnitDefinition const* pDefinition)
{
    // Invalid types and null definitions leave the preference unchanged.
    if (!IsValidSubUnitType(type) || pDefinition == nullptr)
    {
        return;
    }
    CSubUnitDefinition const* const pOld = m_SubunitTypePreferred[static_cast<size_t>(type)];
    if (pOld == pDefinition)
    {
        return;
    }
    // Only a regiment definition converts existing troops and recruits; a ship definition only
    // changes the preference.
    if (pDefinition->IsRegiment())
    {
        for (CUnit* pUnit : m_Units)
        {
            for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
            {
                if (pSubUnit->GetDefinition() == pOld && !pSubUnit->IsMercenary())
                {
                    pSubUnit->SetDefinition(pDefinition);
                    // Converted regiments start again at zero morale; mercenaries keep their old
                    // definition.
                    pSubUnit->SetMorale(CFixedPoint());
                }
            }
        }
        // Recruits of the old type under way in the country's provinces are raised as the new one.
        for (int32_t const id : m_OwnedProvinces)
        {
            CProvince* const pProvince = ProvinceOfCurrentGame(id);
            if (pProvince == nullptr)
            {
                continue;
            }
            for (CConstruction* pConstruction : pProvince->GetConstructions())
            {
                auto* const pRecruits = dynamic_cast<CMilitaryConstruction*>(pConstruction);
                if (pRecruits != nullptr && pRecruits->GetSubUnit() == pOld)
                {
                    pRecruits->SetUnit(pDefinition);
                }
            }
        }
    }
    m_SubunitTypePreferred[static_cast<size_t>(type)] = pDefinition;
}

bool CCountry::AllowedToBuildShips() const
{
    // Without a technology group, the null group's modifier decides.
    CTechnologyGroup const* const pGroup =
        m_pTechnologyGroup != nullptr ? m_pTechnologyGroup : CNullTechnologyGroup::GetNullTechnologyGroup();
    return pGroup->GetModifier() >= CFixedPoint(0.4);
}

bool CCountry::CanBuild(CProvince const* pProvince, CSubUnitDefinition const* pDefinition) const
{
    if (pProvince == nullptr || pDefinition == nullptr)
    {
        return false;
    }
    // The province must be controlled by this country and have no military construction under way.
    if (pProvince->GetController().GetID() != m_Tag.GetID() || pProvince->HasMilitaryConstruction())
    {
        return false;
    }
    // Regiments need at least one manpower; ships do not.
    if (m_Manpower < CFixedPoint(1) && pDefinition->IsRegiment())
    {
        return false;
    }
    // The treasury is checked against the non-mercenary cost.
    if (m_Treasury < GetBuildCost(pDefinition->GetType(), false))
    {
        return false;
    }
    return pProvince->GetCombat() == nullptr;
}

// Unit checks and totals

bool CCountry::CanDisbandUnit(CUnit const* pUnit) const
{
    return pUnit != nullptr && !pUnit->InCombat();
}

bool CCountry::CanMergeUnits(CList<CUnit*> const& units) const
{
    // A merge needs at least two units.
    if (units.GetCount() < 2)
    {
        return false;
    }
    // All units must stand where the first one stands, and none may be in combat or retreating.
    CProvince const* const pFirst = (*units.GetHead())->GetLocation();
    for (CUnit const* pUnit : units)
    {
        if (pUnit->InCombat() || pUnit->IsRetreating() || pUnit->GetLocation() != pFirst)
        {
            return false;
        }
    }
    return true;
}

bool CCountry::CanReinforce(CList<CUnit*> const& units) const
{
    if (units.IsEmpty())
    {
        return false;
    }
    for (CUnit const* pUnit : units)
    {
        if (pUnit->InCombat())
        {
            return false;
        }
    }
    return true;
}

bool CCountry::CanTransferSubunit(CSubUnit const* pSubUnit, CUnit const* pTarget) const
{
    if (pSubUnit == nullptr || pTarget == nullptr || pTarget->InCombat())
    {
        return false;
    }
    // Regiments go only to armies and ships only to navies.
    if (pSubUnit->IsRegiment() != pTarget->IsArmy())
    {
        return false;
    }
    CUnit const* const pUnit = pSubUnit->GetUnit();
    if (pUnit == nullptr)
    {
        // A sub-unit that belongs to no unit can go to any target that passed the checks above.
        return true;
    }
    if (InCombat(pUnit))
    {
        return false;
    }
    return pUnit->GetLocation() == pTarget->GetLocation();
}

CFixedPoint CCountry::GetTotalMen() const
{
    return GetTotal(SUBUNIT_INFANTRY) + GetTotal(SUBUNIT_CAVALRY) + GetTotal(SUBUNIT_ARTILLERY);
}

CFixedPoint CCountry::GetTotalShips() const
{
    return GetTotal(SUBUNIT_BIG_SHIP) + GetTotal(SUBUNIT_LIGHT_SHIP) + GetTotal(SUBUNIT_GALLEY) +
           GetTotal(SUBUNIT_TRANSPORT);
}

// Strength figures

CFixedPoint CCountry::GetMilitaryPower() const
{
    CMonarch const* const pMonarch = m_pCurrentMonarch != nullptr ? m_pCurrentMonarch : CNullMonarch::GetNullMonarch();
    CFixedPoint power = GetMonthlyManpower() + GetTotalMen();
    // Each point of the monarch's military skill adds 10 percent and each general 5 percent. For
    // example, power 100, skill 3 and 2 generals give 100 × 1.3 × 1.1 = 143, before infantry shock
    // is applied.
    power = power * (CFixedPoint(1) + CFixedPoint(0.1) * CFixedPoint(static_cast<int>(pMonarch->GetMilitarySkill())));
    power = power * (CFixedPoint(1) + CFixedPoint(0.05) * CFixedPoint(static_cast<int>(GetNumOfLeaders(LEADER_GENERAL))));
    CFixedPoint const shock =
        m_pTechnologyStatus != nullptr ? m_pTechnologyStatus->GetInfantryShock() : CFixedPoint();
    return power * (CFixedPoint(1) + shock);
}

int32_t CCountry::CalcMilitaryRatingValue() const
{
    CFixedPoint sum;
    for (int32_t id : m_ControlledProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && pProvince->GetOwner().GetID() == m_Tag.GetID())
        {
            // Only provinces that are both controlled and owned add their manpower; the sum is
            // scaled by the technology group modifier and cut to a whole number.
            sum += pProvince->GetManpower();
        }
    }
    CTechnologyGroup const* const pGroup =
        m_pTechnologyGroup != nullptr ? m_pTechnologyGroup : CNullTechnologyGroup::GetNullTechnologyGroup();
    return (sum * pGroup->GetModifier()).GetTruncated();
}

int32_t CCountry::GetMilitaryRating() const
{
    CCurrentGameState* const pGame = MilitaryGame();
    int32_t better = 0;
    if (pGame != nullptr)
    {
        int32_t const mine = CalcMilitaryRatingValue();
        CArray<CCountry*> const& countries = pGame->GetCountries();
        // Only the first GetMaxNumberOfCountries entries are compared, and never more than the
        // array holds.
        int32_t const count = std::min<int32_t>(pGame->GetMaxNumberOfCountries(), static_cast<int32_t>(countries.size()));
        for (int32_t index = 0; index < count; ++index)
        {
            CCountry const* const pOther = countries[static_cast<size_t>(index)];
            if (pOther == nullptr || pOther == this || !pOther->Exists())
            {
                continue;
            }
            // Only strictly higher values count, so equal countries share a rank.
            if (pOther->CalcMilitaryRatingValue() > mine)
            {
                ++better;
            }
        }
    }
    return GetRatingForCountAbove(better);
}

int32_t CCountry::CalcCapacityForWar() const
{
    CCurrentGameState* const pGame = MilitaryGame();
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    bool const holdsCapital = [this]() {
        CProvince const* const pCapital = ProvinceOfCurrentGame(m_nCapital);
        return m_nCapital != 0 && pCapital != nullptr && pCapital->GetController().GetID() == m_Tag.GetID();
    }();
    // A country that controls its own capital starts from 100, otherwise from 50.
    int32_t const base = holdsCapital ? 100 : 50;

    CFixedPoint own;
    CFixedPoint enemy;
    CList<CCountryTag> counted;
    if (pGame != nullptr)
    {
        for (CWar const* pWar : pGame->GetCurrentWars())
        {
            auto const has = [](CList<CCountryTag> const& side, CCountryTag const& tag) {
                for (CCountryTag const& other : side)
                {
                    if (other.GetID() == tag.GetID())
                    {
                        return true;
                    }
                }
                return false;
            };
            bool const attacker = has(pWar->GetAttackers(), m_Tag);
            if (!attacker && !has(pWar->GetDefenders(), m_Tag))
            {
                continue;
            }
            CList<CCountryTag> const& ownSide = attacker ? pWar->GetAttackers() : pWar->GetDefenders();
            CList<CCountryTag> const& enemySide = attacker ? pWar->GetDefenders() : pWar->GetAttackers();
            // Allies are counted once over all the wars, through counted, and at a fifth of their
            // power; the country itself counts in full.
            for (CCountryTag const& tag : ownSide)
            {
                CCountry const* const pCountry = pCountries->GetCountry(tag);
                if (pCountry == nullptr || has(counted, tag))
                {
                    continue;
                }
                counted.Append(tag);
                own += pCountry == this ? GetMilitaryPower() : pCountry->GetMilitaryPower() / CFixedPoint(5);
            }
            for (CCountryTag const& tag : enemySide)
            {
                CCountry const* const pCountry = pCountries->GetCountry(tag);
                if (pCountry == nullptr)
                {
                    continue;
                }
                CFixedPoint const power = pCountry->GetMilitaryPower();
                // Enemies are added once for each war they fight in. A neighbour counts in full
                // and any other enemy at a fifth.
                enemy += pCountry->IsNeighbour(m_Tag) ? power : power / CFixedPoint(5);
            }
        }
    }
    // The 10 added on both sides softens small armies. For example, own 90 and enemy 40 give 100 /
    // 50 = 2, which times a base of 100 is 200 before the subtractions.
    CFixedPoint ratio = (CFixedPoint(10) + own) / (CFixedPoint(10) + enemy);
    // The ratio stays between 0.34 and 3.
    ratio = std::clamp(ratio, CFixedPoint(0.34), CFixedPoint(3));
    int32_t capacity = RoundHalfEven(ratio * CFixedPoint(static_cast<int>(base)));
    // A country that controls no provinces has no capacity; the check also keeps the share below
    // from dividing by zero.
    if (m_ControlledProvinces.IsEmpty())
    {
        return 0;
    }
    CCountryTag const rebels = pCountries->GetTag("REB");
    int32_t rebelHeld = 0;
    for (int32_t id : m_OwnedProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && rebels.IsValid() && pProvince->GetController().GetID() == rebels.GetID())
        {
            ++rebelHeld;
        }
    }
    // Owned provinces held by the rebels count against the number of controlled provinces, so 2 of
    // 10 cost 20 points.
    int32_t const revoltShare = rebelHeld > 0 ? 100 * rebelHeld / m_ControlledProvinces.GetCount() : 0;
    // Each point of war exhaustion costs 5, and the result is kept between 0 and 100.
    capacity = capacity - revoltShare - (CFixedPoint(5) * m_WarExhaustion).GetTruncated();
    return std::clamp<int32_t>(capacity, 0, 100);
}
