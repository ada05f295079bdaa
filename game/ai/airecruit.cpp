// The recruit minister: regiments, war ships, transports and leaders.
#include "game/ai/airecruit.h"

#include <algorithm>

#include "engine/data/id.h"
#include "game/ai/aienvoydraw.h"
#include "game/ai/aigarrison.h"
#include "game/ai/aiking.h"
#include "game/ai/airounding.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/leadercommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/country/ledger.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/idea.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/mercenarygenerator.h"

namespace recruitminister
{
// A war-zone province counts double, a peaceful one without a construction ten times.
constexpr float WAR_ZONE_FACTOR = 2.0f;
constexpr float QUIET_FACTOR = 10.0f;
// An area's present divisions weigh this much against its size.
constexpr float PRESENT_DIVISION_WEIGHT = 0.2f;
// A province that raises no regiment is kept as a last resort.
constexpr float NO_REGIMENT_FACTOR = 0.001f;
// Ships are built in cores, far less where an enemy holds a neighbour.
constexpr float CORE_FACTOR = 5.0f;
// This divides the core-weighted rating, so an exposed core with base tax 4 rates 4 × 5 / 10 = 2,
// against 20 for a safe one.
constexpr float ENEMY_NEIGHBOUR_DIVISOR = 10.0f;
// One general per this many regiments, one admiral per this many ships; one transport per this much manpower.
constexpr int32_t REGIMENTS_PER_GENERAL = 10;
constexpr int32_t SHIPS_PER_ADMIRAL = 10;
// MaintainTPC aims at max manpower / 5 + 1, truncated: a max manpower of 12 gives 3.4, so 3
// transports.
constexpr float MANPOWER_PER_TRANSPORT = 5.0f;
// A ruler is made a general when his skill exceeds this many times the army tradition.
constexpr float RULER_SKILL_PER_TRADITION = 10.0f;

float Decimal(CFixedPoint value)
{
    return value.Get();
}

float BuildCost(CCountry const& country, SubUnitType type)
{
    return Decimal(country.GetBuildCost(type, false));
}

bool IsRegimentType(SubUnitType type)
{
    return type == SUBUNIT_INFANTRY || type == SUBUNIT_CAVALRY || type == SUBUNIT_ARTILLERY;
}

// Only the three land arms count; ships and transports in the same list are left out.
int32_t CountRegimentsOf(CUnitList const& units)
{
    return units.GetCount(SUBUNIT_INFANTRY) + units.GetCount(SUBUNIT_CAVALRY) + units.GetCount(SUBUNIT_ARTILLERY);
}

bool IsOwnedAndControlled(CProvince const& province, CCountryTag const& own)
{
    // Both owner and controller must match, so an own province under enemy occupation is never
    // used to build.
    return province.GetOwner() == own && province.GetController() == own;
}

bool IsQuiet(CProvince const& province)
{
    return !province.HasSiege() && !province.HasCombat();
}

bool IsValidDefinition(CSubUnitDefinition const* pDefinition)
{
    return pDefinition != nullptr && pDefinition->IsValid();
}

// The first definition of the type in the list; null when none.
CSubUnitDefinition const* FirstOfType(CList<CSubUnitDefinition const*> const& definitions, SubUnitType type)
{
    // Null entries are skipped, and the list's order decides which definition wins.
    for (CSubUnitDefinition const* pDefinition : definitions)
    {
        if (pDefinition != nullptr && pDefinition->GetType() == type)
        {
            return pDefinition;
        }
    }
    return nullptr;
}

// A neighbour held by a country the own one counts as an enemy.
bool HasAdjacentEnemy(CCountry const& own, CProvince const& province)
{
    CProvinceTemplate const* const pTemplate = province.GetTemplate();
    if (pTemplate == nullptr)
    {
        // Without a template no neighbour is known, and the province counts as safe.
        return false;
    }
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
        // A controller id of 0 is skipped before IsEnemy is asked.
        if (pNeighbour != nullptr && pNeighbour->GetController().GetID() != 0 &&
            own.IsEnemy(pNeighbour->GetController()))
        {
            return true;
        }
    }
    return false;
}

bool MayExplore(CCountry const& country)
{
    CArray<CIdea const*> const& ideas = country.GetIdeas();
    // One idea that allows exploring is enough; an empty list gives false.
    return std::any_of(ideas.begin(), ideas.end(), [](CIdea const* pIdea) { return pIdea != nullptr && pIdea->MayExplore(); });
}
} // namespace recruitminister

CAIRecruitMinister::CAIRecruitMinister(CAIKing& king)
    : CAIPlan(king)
{
}

void CAIRecruitMinister::Start()
{
    // The value is set first, then the base start records the date. The money need is put to the
    // king at once, so funds can arrive before the first tick's work.
    SetValue(RECRUIT_PLAN_VALUE);
    CAIPlan::Start();
    UpdateMoneyNeeds();
    Tick(1);
}

void CAIRecruitMinister::NotifyTick()
{
    // Each call ticks. Only a started minister maintains troops and advances the job counter, but
    // leaders are looked at on every call.
    Tick(1);
    if (IsStarted())
    {
        UpdateMoneyNeeds();
        CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
        switch (JobOfDay(m_nJobCounter, pCountry != nullptr && pCountry->AllowedToBuildShips()))
        {
        case JOB_FLEET: MaintainFleet(); break;
        case JOB_TRANSPORTS: MaintainTPC(); break;
        case JOB_ARMY: MaintainTrooplevels(); break;
        }
        ++m_nJobCounter;
    }
    RecruitLeaders();
}

CAIRecruitMinister::EJob CAIRecruitMinister::JobOfDay(int32_t counter, bool mayBuildShips)
{
    // A country that may not build ships does the army job every day. Otherwise the counter cycles
    // through the jobs, one per started tick.
    if (!mayBuildShips)
    {
        return JOB_ARMY;
    }
    // The counter only grows; past its range it wraps to negative values, which still rotate.
    int32_t const job = ((counter % NO_OF_JOBS) + NO_OF_JOBS) % NO_OF_JOBS;
    return static_cast<EJob>(job);
}

int32_t CAIRecruitMinister::IncomeTarget(float monthlyIncome, float regimentUpkeep, bool calm)
{
    // This is the number of regiments whose upkeep the share of monthly income covers. A zero
    // upkeep gives 0 rather than dividing by it.
    int32_t target = regimentUpkeep > 0.0f ? airounding::Truncate(INCOME_SHARE * monthlyIncome / regimentUpkeep) : 0;
    if (calm)
    {
        target /= PEACE_DIVISOR;
    }
    // Whatever the income or the peace divisor, the result is at least 1.
    return std::max(target, 1);
}

bool CAIRecruitMinister::IsArmyFull(int32_t regiments, float landForceLimit, float burden)
{
    // The army is full above twice the land force limit: a limit of 7.5 allows 15 regiments and
    // stops at 16. A high burden stops recruiting only once one regiment exists, so the first one
    // is never blocked by debt.
    return regiments > airounding::Truncate(landForceLimit * 2.0f) || (regiments > 0 && burden > MAX_BURDEN);
}

int32_t CAIRecruitMinister::EnemyTarget(int32_t target, int32_t enemyRegiments)
{
    // Enemy regiments plus a tenth, in integers: 25 gives 27, while 9 gives 9. The own target is
    // never lowered.
    return std::max(target, enemyRegiments + enemyRegiments / 10);
}

int32_t CAIRecruitMinister::CavalryPercent(float cavalryFire, float cavalryShock, float infantryFire,
                                           float infantryShock)
{
    float const cavalry = cavalryFire + cavalryShock;
    float const all = cavalry + infantryFire + infantryShock;
    // Cavalry's share of all fire and shock, in whole percent: cavalry 2 + 2 against infantry 3 +
    // 3 gives 4 / 10, so 40. All zero gives 0.
    int32_t const share = all > 0.0f ? airounding::Truncate(cavalry / all * 100.0f) : 0;
    return std::min(share, MAX_CAVALRY_PERCENT);
}

int32_t CAIRecruitMinister::FleetLimit(int32_t navalForceLimit, SubUnitType type)
{
    // Galleys may fill the whole naval limit, any other type only half: a limit of 9 gives 4 big
    // ships.
    return type == SUBUNIT_GALLEY ? navalForceLimit : navalForceLimit / 2;
}

// ---------------------------------------------------------------------------------------------------------------------
// Money

void CAIRecruitMinister::UpdateMoneyNeeds()
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CAIKing* const pKing = GetKing();
    if (pCountry == nullptr || pKing == nullptr)
    {
        return;
    }
    // The need is the dearest single sub-unit or leader plus 1, so the purse can always pay for
    // any one purchase.
    float dearest = 0.0f;
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        dearest = std::max(dearest, recruitminister::BuildCost(*pCountry, static_cast<SubUnitType>(type)));
    }
    for (int32_t type = 0; type < NO_OF_LEADER_TYPES; ++type)
    {
        dearest = std::max(dearest, recruitminister::Decimal(
                                        CLeader::GetRecruitPrice(static_cast<LeaderType>(type), GetCountry())));
    }
    float const before = m_fMoneyNeed;
    // The need only ever rises; a cheaper price list never lowers it.
    if (dearest + 1.0f > m_fMoneyNeed)
    {
        m_fMoneyNeed = dearest + 1.0f;
    }
    // Only whole growth is asked for: a need raised from 20 to 31 requests 11. Growth below 1
    // truncates to 0 and falls through to the shortfall check.
    int32_t const growth = airounding::Truncate(m_fMoneyNeed - before);
    if (growth > 0)
    {
        pKing->RequestMoney(*this, static_cast<float>(growth));
    }
    else if (GetRequest(AI_RESOURCE_MONEY) == nullptr && m_fMoneyNeed > m_fMoney)
    {
        // With no money request outstanding, the whole gap between need and purse is asked for
        // again.
        pKing->RequestMoney(*this, m_fMoneyNeed - m_fMoney);
    }
}

void CAIRecruitMinister::UseMoney(float cost)
{
    // The cost leaves the minister's purse and is handed to the king, and the truncated cost is
    // requested back, so the purse is refilled towards its need after every purchase.
    m_fMoney -= cost;
    if (CAIKing* const pKing = GetKing())
    {
        pKing->AddMoney(cost);
        pKing->RequestMoney(*this, static_cast<float>(airounding::Truncate(cost)));
    }
}

void CAIRecruitMinister::Construct(CCountry const& country, CSubUnitDefinition const* pDefinition,
                                   CProvince const& province, int32_t mercenaryProvince)
{
    // Each construction gets two fresh ids, one for the unit and one for its regiment.
    CID const unit = CReferenceObject::GetUniqueID();
    CID const regiment = CReferenceObject::GetUniqueID();
    // A mercenary province of 0 marks an ordinary recruitment; otherwise it is the province of the
    // mercenary offer.
    PostAICommand(new CConstructUnitCommand(GetCountry(), pDefinition, unit, regiment, province.GetID(),
                                            mercenaryProvince));
    // The cost is charged as soon as the command is posted, from the definition's type;
    // pDefinition must not be null here.
    UseMoney(recruitminister::BuildCost(country, pDefinition->GetType()));
}

// ---------------------------------------------------------------------------------------------------------------------
// The army

int32_t CAIRecruitMinister::CountConstructions(CCountry const& country, SubUnitType type) const
{
    int32_t count = 0;
    // Only owned provinces are searched, and only this country's constructions in them count.
    for (int32_t const id : country.GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        for (CConstruction const* pConstruction : pProvince->GetConstructions())
        {
            auto const* const pMilitary = dynamic_cast<CMilitaryConstruction const*>(pConstruction);
            if (pMilitary != nullptr && pMilitary->GetCountry() == GetCountry() && pMilitary->GetSubUnit() != nullptr &&
                pMilitary->GetSubUnit()->GetType() == type)
            {
                ++count;
            }
        }
    }
    return count;
}

int32_t CAIRecruitMinister::CountRegiments(CCountry const& country) const
{
    // Regiments already raised plus those still being built, so queued regiments are not ordered
    // twice.
    return recruitminister::CountRegimentsOf(country.GetUnits()) + CountConstructions(country, SUBUNIT_INFANTRY) +
           CountConstructions(country, SUBUNIT_CAVALRY) + CountConstructions(country, SUBUNIT_ARTILLERY);
}

bool CAIRecruitMinister::IsFoe(CCountry const& own, CCountry const& other) const
{
    CCountryTag const tag = other.GetCountryTag();
    CDiplomacyStatus const* const pStatus = own.FindRelation(tag);
    // A war counts at once. Without one, or with no relation at all, only the king's view decides:
    // war preparations with the country or a place on its enemy list.
    if (pStatus != nullptr && pStatus->HasWar())
    {
        return true;
    }
    CAIKing* const pKing = const_cast<CAIRecruitMinister*>(this)->GetKing();
    return pKing != nullptr && (pKing->IsPreparingWarWith(tag) || pKing->GetEnemyList().Find(tag).IsValid());
}

int32_t CAIRecruitMinister::CalcTargetRegiments(CCountry const& country) const
{
    using namespace recruitminister;
    // This is the monthly upkeep of one infantry regiment: the yearly maintenance factor over 12,
    // times the infantry build cost.
    float const upkeep = Decimal(CDefines::AccessInstance()->GetValue(CDefines::LAND_MAINTENANCE_FACTOR)) / 12.0f *
                         BuildCost(country, SUBUNIT_INFANTRY);
    CAIKing* const pKing = const_cast<CAIRecruitMinister*>(this)->GetKing();
    // Without a king, a country not at war counts as calm.
    bool const calm = !country.IsAtWar() &&
                      (pKing == nullptr || (!pKing->IsPreparingWar() && pKing->GetEnemyList().IsEmpty()));
    int32_t target = IncomeTarget(Decimal(country.GetEstimatedMonthlyIncome()), upkeep, calm);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return target;
    }
    for (CCountry const* pOther : pGame->GetCountries())
    {
        if (pOther == nullptr || pOther->GetCountryTag() == GetCountry() || !IsFoe(country, *pOther))
        {
            continue;
        }
        // Each foe can only raise the target: own target 5 against foes with 20 and 40 regiments
        // ends at 44.
        target = EnemyTarget(target, CountRegimentsOf(pOther->GetUnits()));
    }
    return target;
}

float CAIRecruitMinister::RateBarrack(CCountry const& country, CProvince const& province, bool warMode,
                                      bool mercenariesOffered) const
{
    using namespace recruitminister;
    // An occupied province, or one under siege or in combat, is never chosen.
    if (!IsOwnedAndControlled(province, GetCountry()) || !IsQuiet(province))
    {
        return 0.0f;
    }
    bool const building = province.HasMilitaryConstruction();
    // A province already raising a regiment can only take mercenaries.
    if (building && !(warMode && mercenariesOffered))
    {
        return 0.0f;
    }
    float value = Decimal(province.GetBaseTax());
    COwnerArea const* const pArea = province.GetOwnerArea();
    if (pArea != nullptr && pArea->IsWarZone())
    {
        value *= WAR_ZONE_FACTOR;
    }
    if (!country.IsAtWar() && !building)
    {
        value *= QUIET_FACTOR;
    }
    if (pArea != nullptr)
    {
        // Large areas with few present divisions are preferred: base tax 5 at peace, in a
        // 4-province area with 10 present divisions, rates 5 × 10 × 4 / (0.2 × 10 + 1), about
        // 66.7.
        value *= static_cast<float>(pArea->GetNumberOfProvinces()) /
                 (PRESENT_DIVISION_WEIGHT * static_cast<float>(garrisonfigures::GetPresent(*pArea)) + 1.0f);
    }
    if (province.GetBuildableUnits().IsEmpty())
    {
        // Such a province still rates above 0, so with no better province it can still be chosen,
        // for mercenaries.
        value *= NO_REGIMENT_FACTOR;
    }
    return value;
}

SubUnitType CAIRecruitMinister::ChooseArm(CCountry const& country)
{
    CTechnologyStatus const* const pTechnology = country.GetTechnologyStatus();
    SubUnitType arm = SUBUNIT_INFANTRY;
    int32_t const share =
        pTechnology != nullptr
            ? CavalryPercent(recruitminister::Decimal(pTechnology->GetCavalryFire()),
                             recruitminister::Decimal(pTechnology->GetCavalryShock()),
                             recruitminister::Decimal(pTechnology->GetInfantryFire()),
                             recruitminister::Decimal(pTechnology->GetInfantryShock()))
            : 0;
    // The cavalry share wins when it is greater than the draw.
    if (share > aienvoydraw::Draw(100))
    {
        arm = SUBUNIT_CAVALRY;
    }
    // Artillery is drawn for only when a valid preferred artillery definition exists, so the
    // number of draws per call varies. Artillery overrides a cavalry pick.
    if (recruitminister::IsValidDefinition(country.GetSubunitTypePreferred(SUBUNIT_ARTILLERY)) &&
        aienvoydraw::Draw(100) < ARTILLERY_PERCENT)
    {
        arm = SUBUNIT_ARTILLERY;
    }
    // An arm the purse can't pay for falls back to infantry.
    if (recruitminister::BuildCost(country, arm) > m_fMoney)
    {
        arm = SUBUNIT_INFANTRY;
    }
    return arm;
}

void CAIRecruitMinister::MaintainTrooplevels()
{
    using namespace recruitminister;
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CAIKing* const pKing = GetKing();
    // If even infantry is unaffordable, nothing is counted or rated.
    if (pCountry == nullptr || pKing == nullptr || BuildCost(*pCountry, SUBUNIT_INFANTRY) > m_fMoney)
    {
        return;
    }
    int32_t const regiments = CountRegiments(*pCountry);
    float const landFactor = Decimal(CDefines::AccessInstance()->GetValue(CDefines::LAND_MAINTENANCE_FACTOR)) / 12.0f;
    float const underConstruction = BuildCost(*pCountry, SUBUNIT_INFANTRY) * CountConstructions(*pCountry, SUBUNIT_INFANTRY) +
                           BuildCost(*pCountry, SUBUNIT_CAVALRY) * CountConstructions(*pCountry, SUBUNIT_CAVALRY) +
                           BuildCost(*pCountry, SUBUNIT_ARTILLERY) * CountConstructions(*pCountry, SUBUNIT_ARTILLERY);
    float const income = Decimal(pCountry->GetEstimatedMonthlyIncome());
    float const spent = Decimal(pCountry->GetLandMaintenance(CFixedPoint(1))) +
                        Decimal(pCountry->GetNavalMaintenance(CFixedPoint(1))) +
                        Decimal(pCountry->GetLedger().GetExpense(EXPENSE_INTEREST)) + landFactor * underConstruction;
    // An income of 0 or below carries nothing: the burden counts as too high.
    float const burden = income > 0.0f ? spent / income : MAX_BURDEN + 1.0f;
    if (IsArmyFull(regiments, Decimal(pCountry->GetLandForceLimit()), burden))
    {
        return;
    }
    int32_t const target = CalcTargetRegiments(*pCountry);
    // Recruiting goes on only below the target from income and foes.
    if (regiments >= target)
    {
        return;
    }
    bool const warMode = pKing->IsPreparingWar() || pCountry->IsAtWar();
    CMercenaryGenerator& mercenaries = CMercenaryGenerator::AccessInstance();
    CTechnologyGroup const* const pGroup = pCountry->GetTechnologyGroup();
    bool const offered = mercenaries.GetNoAvailableSubunit(pGroup) > 0;
    CProvince const* pBest = nullptr;
    float best = 0.0f;
    for (int32_t const id : pCountry->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        float const value = RateBarrack(*pCountry, *pProvince, warMode, offered);
        // A strict comparison against a start of 0 means a province rated 0 is never picked, and
        // on ties the first one wins.
        if (value > best)
        {
            best = value;
            pBest = pProvince;
        }
    }
    // Nothing happens while the mercenary generator reports this country as already recruiting.
    if (pBest == nullptr || mercenaries.IsRecruiting(GetCountry()))
    {
        return;
    }
    SubUnitType const arm = ChooseArm(*pCountry);
    CList<CSubUnitDefinition const*> const buildable = pBest->GetBuildableUnits();
    bool const building = pBest->HasMilitaryConstruction();
    // In war mode with mercenaries on offer, a chosen province that is building, or that can raise
    // units, takes mercenaries instead of a regular regiment.
    if (warMode && (building || !buildable.IsEmpty()) && offered)
    {
        CSubUnitDefinition const* pDefinition = mercenaries.GetBuildableSubUnit(pGroup, arm);
        if (pDefinition == nullptr)
        {
            return;
        }
        // An invalid mercenary definition of the chosen arm is swapped for the mercenary infantry
        // definition.
        if (!pDefinition->IsValid())
        {
            pDefinition = mercenaries.GetBuildableSubUnit(pGroup, SUBUNIT_INFANTRY);
            if (pDefinition == nullptr)
            {
                return;
            }
        }
        CProvince const* const pOffer = mercenaries.GetProvince(pGroup);
        if (pDefinition->IsValid() && pOffer != nullptr)
        {
            Construct(*pCountry, pDefinition, *pBest, pOffer->GetID());
        }
        return;
    }
    // A regular regiment needs a free province, something buildable and at least one whole man of
    // manpower.
    if (building || buildable.IsEmpty() || pCountry->GetManpower().GetTruncated() <= 0)
    {
        return;
    }
    CSubUnitDefinition const* pDefinition = FirstOfType(buildable, arm);
    if (pDefinition == nullptr)
    {
        // The list was checked as non-empty above, so its head exists when the chosen arm is not
        // offered.
        pDefinition = *buildable.GetHead();
    }
    if (pDefinition != nullptr)
    {
        Construct(*pCountry, pDefinition, *pBest, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The fleets

void CAIRecruitMinister::MaintainFleet()
{
    using namespace recruitminister;
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr)
    {
        return;
    }
    // Galleys are chosen when the inland sea port ratio is above GALLEY_PORT_RATIO.
    SubUnitType type = Decimal(pCountry->CalcInlandSeaPortRatio()) > GALLEY_PORT_RATIO ? SUBUNIT_GALLEY : SUBUNIT_BIG_SHIP;
    // The limit comes from the type before a light ship replaces a big ship, so light ships share
    // the big ships' half limit.
    int32_t const limit = FleetLimit(pCountry->GetNavalForceLimit().GetTruncated(), type);
    if (type == SUBUNIT_BIG_SHIP)
    {
        if (aienvoydraw::Draw(100) <= LIGHT_SHIP_DRAW &&
            IsValidDefinition(pCountry->GetSubunitTypePreferred(SUBUNIT_LIGHT_SHIP)))
        {
            type = SUBUNIT_LIGHT_SHIP;
        }
    }
    // The type and limit are recorded even when nothing is built afterwards.
    m_eLastShipType = type;
    m_nLastFleetLimit = limit;
    if (BuildCost(*pCountry, type) > m_fMoney)
    {
        return;
    }
    // Ships afloat plus those being built count against the limit.
    if (pCountry->GetUnits().GetCount(type) + CountConstructions(*pCountry, type) >= limit)
    {
        return;
    }
    CProvince const* pBest = nullptr;
    float best = 0.0f;
    for (int32_t const id : pCountry->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        // Ships are built only in quiet cores with a port that are owned, controlled and not
        // already building.
        if (pProvince == nullptr || !IsOwnedAndControlled(*pProvince, GetCountry()) ||
            !pProvince->IsCore(GetCountry()) || !IsQuiet(*pProvince) || !pProvince->HasPort() ||
            pProvince->HasMilitaryConstruction())
        {
            continue;
        }
        float value = Decimal(pProvince->GetBaseTax()) * CORE_FACTOR;
        if (HasAdjacentEnemy(*pCountry, *pProvince))
        {
            value /= ENEMY_NEIGHBOUR_DIVISOR;
        }
        if (value > best)
        {
            best = value;
            pBest = pProvince;
        }
    }
    if (pBest == nullptr)
    {
        return;
    }
    if (CSubUnitDefinition const* const pDefinition = FirstOfType(pBest->GetBuildableShips(), type))
    {
        Construct(*pCountry, pDefinition, *pBest, 0);
    }
}

void CAIRecruitMinister::MaintainTPC()
{
    using namespace recruitminister;
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr || BuildCost(*pCountry, SUBUNIT_TRANSPORT) > m_fMoney)
    {
        return;
    }
    // The target grows with max manpower and never falls below 1, since 1 is added before
    // truncating.
    int32_t const target = airounding::Truncate(Decimal(pCountry->GetMaxManpower()) / MANPOWER_PER_TRANSPORT + 1.0f);
    if (pCountry->GetUnits().GetCount(SUBUNIT_TRANSPORT) + CountConstructions(*pCountry, SUBUNIT_TRANSPORT) >= target)
    {
        return;
    }
    CProvince const* pBest = nullptr;
    float best = 0.0f;
    for (int32_t const id : pCountry->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        // Unlike ships, transports may be built in non-cores and in ports already building, at a
        // fifth of a core's value.
        if (pProvince == nullptr || !IsOwnedAndControlled(*pProvince, GetCountry()) || !IsQuiet(*pProvince) ||
            !pProvince->HasPort())
        {
            continue;
        }
        float value = Decimal(pProvince->GetBaseTax());
        if (pProvince->IsCore(GetCountry()))
        {
            value *= CORE_FACTOR;
        }
        if (value > best)
        {
            best = value;
            pBest = pProvince;
        }
    }
    if (pBest == nullptr)
    {
        return;
    }
    if (CSubUnitDefinition const* const pDefinition = FirstOfType(pBest->GetBuildableShips(), SUBUNIT_TRANSPORT))
    {
        Construct(*pCountry, pDefinition, *pBest, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Leaders

void CAIRecruitMinister::RecruitIfPossible(CCountry const& country, LeaderType type)
{
    // The price is only checked against the purse here; it is not taken from it by UseMoney.
    if (country.CanRecruit(type) &&
        recruitminister::Decimal(CLeader::GetRecruitPrice(type, GetCountry())) <= m_fMoney)
    {
        PostAICommand(new CCreateLeaderCommand(GetCountry(), static_cast<int32_t>(type)));
    }
}

int32_t CAIRecruitMinister::ChooseLeader(SLeaderFacts const& facts)
{
    using namespace recruitminister;
    // A fit ruler at war is turned into a leader before any general is hired.
    if (facts.m_bAtWar && facts.m_bRulerFitToLead)
    {
        return CHOOSE_CONVERT_RULER;
    }
    // Integer division: 25 regiments and 2 generals gives 25 / 10 = 2, so no new general; a
    // country without one always wants one.
    if (facts.m_nGenerals < facts.m_nRegiments / REGIMENTS_PER_GENERAL || facts.m_nGenerals == 0)
    {
        return LEADER_GENERAL;
    }
    // Admirals are hired only with a port, and come after generals in precedence.
    if ((facts.m_nAdmirals < facts.m_nShips / SHIPS_PER_ADMIRAL || facts.m_nAdmirals == 0) && facts.m_bHasPort)
    {
        return LEADER_ADMIRAL;
    }
    // At war, or without an idea that allows exploring, no explorer or conquistador is hired.
    if (facts.m_bAtWar || !facts.m_bMayExplore)
    {
        return CHOOSE_NO_LEADER;
    }
    if (facts.m_nShips >= 1 && facts.m_nExplorers == 0 && facts.m_bHasPort)
    {
        return LEADER_EXPLORER;
    }
    // Conquistadors are sought only by a country with more than one owner area.
    if (facts.m_nOwnerAreas > 1 && facts.m_nConquistadors == 0)
    {
        return LEADER_CONQUISTADOR;
    }
    return CHOOSE_NO_LEADER;
}

void CAIRecruitMinister::RecruitLeaders()
{
    using namespace recruitminister;
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr)
    {
        return;
    }
    SLeaderFacts facts;
    facts.m_bAtWar = pCountry->IsAtWar();
    CMonarch const* const pRuler = pCountry->GetCurrentMonarch();
    // The ruler's skill must exceed ten times the army tradition: a tradition of 0.5 needs a skill
    // above 5.
    facts.m_bRulerFitToLead = pRuler != nullptr && !pRuler->IsMilitaryLeader() &&
                              static_cast<float>(pRuler->GetMilitarySkill()) >
                                  RULER_SKILL_PER_TRADITION * Decimal(pCountry->GetArmyTradition()) &&
                              pCountry->CanConvertRuler();
    facts.m_nRegiments = pCountry->GetUnits().GetTotalNumOfRegiments();
    facts.m_nShips = pCountry->GetUnits().GetTotalNumOfShips();
    facts.m_nGenerals = pCountry->GetAmountOf(LEADER_GENERAL);
    facts.m_nAdmirals = pCountry->GetAmountOf(LEADER_ADMIRAL);
    facts.m_nExplorers = pCountry->GetAmountOf(LEADER_EXPLORER);
    facts.m_nConquistadors = pCountry->GetAmountOf(LEADER_CONQUISTADOR);
    facts.m_bHasPort = pCountry->GetNumOfPorts() > 0;
    facts.m_bMayExplore = MayExplore(*pCountry);
    facts.m_nOwnerAreas = pCountry->GetOwnerAreaList().GetCount();
    // The choice is either a leader type or one of the two CHOOSE_ markers. Only a real type
    // reaches RecruitIfPossible, through the cast.
    int32_t const choice = ChooseLeader(facts);
    if (choice == CHOOSE_CONVERT_RULER)
    {
        PostAICommand(new CConvertKingCommand(GetCountry()));
    }
    else if (choice != CHOOSE_NO_LEADER)
    {
        RecruitIfPossible(*pCountry, static_cast<LeaderType>(choice));
    }
}
