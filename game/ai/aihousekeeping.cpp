// CAIDecisions: the housekeeping of the forces (leaders, occupied colonies, disbanding, old ships, preferred types).
#include "game/ai/aidecisions.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/ai/aidecisionrules.h"
#include "game/ai/aiplan.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/leadercommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/technologystatus.h"
#include "game/script/eventmanager.h"
#include "game/world/gamestate.h"

namespace
{
// Starting value for the search for the weakest regiment: any regiment whose summed strength is
// below 99999 replaces it, and a regiment at or above it is never picked.
constexpr int32_t NO_WEAKEST_REGIMENT_YET = 99999;

// Returns a province only for ids strictly between 0 and the size of the province array, so id 0,
// negative ids and ids past the end all give null rather than an index out of range.
CProvince* ProvinceOf(CGameState const& game, int32_t id)
{
    return id > 0 && id < static_cast<int32_t>(game.GetProvinces().size()) ? game.GetProvince(id) : nullptr;
}

// Some neighbour of the province belongs to the country.
bool IsAdjacentToOwned(CGameState const& game, CProvince const& province, CCountryTag const& country)
{
    // A province without a template has no adjacencies to walk, so it counts as not adjacent to
    // anything the country owns.
    CProvinceTemplate const* const pTemplate = province.GetTemplate();
    if (pTemplate == nullptr)
    {
        return false;
    }
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        CProvince const* const pNeighbour = ProvinceOf(game, adjacency.m_nTo);
        // Ownership is matched by tag ID, and neighbours whose id falls outside the province array
        // are skipped as null.
        if (pNeighbour != nullptr && pNeighbour->GetOwner().GetID() == country.GetID())
        {
            return true;
        }
    }
    return false;
}

// A missing culture maps to a null group, so two provinces that both lack a culture compare as the
// same group.
CCultureGroup const* CultureGroupOf(CCulture const* pCulture)
{
    return pCulture != nullptr ? pCulture->GetGroup() : nullptr;
}

// The first unit of the country standing in the province.
CUnit* FirstUnitOf(CCountry& country, CProvince const& province)
{
    // Walks the country's units in list order and matches by the province's address, so the first
    // unit standing there wins even when it is in combat.
    for (CUnit* pUnit : country.GetUnits())
    {
        if (pUnit != nullptr && pUnit->GetLocation() == &province)
        {
            return pUnit;
        }
    }
    return nullptr;
}

// All six offensive and defensive values are added unweighted; this sum is the only measure used
// to choose which regiment DisbandExtras drops.
int32_t Strength(CSubUnitDefinition const& definition)
{
    return definition.GetOffensiveFire() + definition.GetOffensiveMorale() + definition.GetOffensiveShock() +
           definition.GetDefensiveFire() + definition.GetDefensiveMorale() + definition.GetDefensiveShock();
}
} // namespace

// Pairs leaders with units through scored claims: every eligible leader is scored against every
// eligible unit of the same kind (army or navy), only positive scores become claims,
// airules::GrantLeaderClaims picks which claims stand, and a command is posted only for a leader
// not already on the granted unit.
void CAIDecisions::AssignLeaders()
{
    CCountry* const pCountry = AccessCountry();
    if (pCountry == nullptr || pCountry->GetActiveLeaders().IsEmpty() || pCountry->GetUnits().IsEmpty())
    {
        return;
    }
    std::vector<CUnit*> units;
    for (CUnit* pUnit : pCountry->GetUnits())
    {
        // A fleet out exploring keeps its explorer.
        CAIPlan* const pPlan = pUnit != nullptr && pUnit->GetAgent() != nullptr ? pUnit->GetAgent()->GetPlan() : nullptr;
        // Units in combat and units whose agent runs an explore plan are left out, so they can
        // neither gain nor lose a leader here.
        if (pUnit != nullptr && !pUnit->InCombat() && (pPlan == nullptr || !pPlan->IsExplorePlan()))
        {
            units.push_back(pUnit);
        }
    }
    if (units.empty())
    {
        return;
    }
    std::vector<CLeader*> leaders;
    std::vector<airules::SLeaderClaim> claims;
    for (CLeader* pLeader : pCountry->GetActiveLeaders())
    {
        // Leaders whose current unit is fighting, conquistadors and explorers are never moved.
        if (pLeader == nullptr || (pLeader->GetUnit() != nullptr && pLeader->GetUnit()->InCombat()) ||
            pLeader->GetType() == LEADER_CONQUISTADOR || pLeader->GetType() == LEADER_EXPLORER)
        {
            continue;
        }
        // Claims refer to leaders and units by their positions in these two vectors, so neither
        // vector may change order between building the claims and reading the grants.
        int32_t const leader = static_cast<int32_t>(leaders.size());
        leaders.push_back(pLeader);
        for (size_t unit = 0; unit < units.size(); ++unit)
        {
            if (units[unit]->IsArmy() != pLeader->IsArmy())
            {
                continue;
            }
            // The last argument tells LeaderScore whether the leader already commands this unit.
            float const score = airules::LeaderScore(units[unit]->GetTotalStrength().Get(), pLeader->GetShock(),
                                                     pLeader->GetFire(), pLeader->GetUnit() == units[unit]);
            if (score > 0.0F)
            {
                claims.push_back({ leader, static_cast<int32_t>(unit), score });
            }
        }
    }
    for (airules::SLeaderClaim const& granted : airules::GrantLeaderClaims(std::move(claims)))
    {
        CLeader* const pLeader = leaders[static_cast<size_t>(granted.m_nLeader)];
        CUnit* const pUnit = units[static_cast<size_t>(granted.m_nUnit)];
        // A granted pair that already matches posts nothing, so repeated calls do not reissue the
        // same assignment.
        if (pLeader->GetUnit() != pUnit)
        {
            Post(std::make_unique<CAssignLeaderCommand>(pUnit, pLeader));
        }
    }
}

// Sorts the enemy provinces this country's units occupy into ones to burn and ones to seize, then
// posts one command per province. A province qualifies only when its owner resolves, it is a
// colony or the owner's religion can be annexed, it is not the owner's capital, the owner is an
// enemy and this country controls it.
void CAIDecisions::DealWithOccupiedColonies()
{
    CCountry* const pCountry = AccessCountry();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pCountry == nullptr)
    {
        return;
    }
    std::vector<CProvince*> toBurn;
    std::vector<CProvince*> toSeize;
    // Searches both lists so a province with several of the country's units in it is classed only
    // once.
    auto const listed = [&](CProvince const* pProvince) {
        return std::find(toBurn.begin(), toBurn.end(), pProvince) != toBurn.end() ||
               std::find(toSeize.begin(), toSeize.end(), pProvince) != toSeize.end();
    };
    for (CUnit const* pUnit : pCountry->GetUnits())
    {
        if (pUnit == nullptr || pUnit->InCombat() || pUnit->GetLocation() == nullptr)
        {
            continue;
        }
        CProvince* const pProvince = pUnit->GetLocation();
        CCountry const* const pOwner = eventworld::CountryOfGame(*pGame, pProvince->GetOwner());
        if (pOwner == nullptr || listed(pProvince))
        {
            continue;
        }
        bool const annexable = pProvince->IsColony() ||
                               (pOwner->GetReligion() != nullptr && pOwner->GetReligion()->CanBeAnnexed());
        if (!annexable || pOwner->GetCapital() == pProvince->GetID() || !pCountry->IsEnemy(pProvince->GetOwner()) ||
            pProvince->GetController().GetID() != m_Country.GetID())
        {
            continue;
        }
        CCulture const* const pPrimary = pCountry->GetPrimaryCulture();
        // Burning needs all four conditions. A colony with no owned neighbour and a foreign
        // culture group is burned by a country not controlled by the AI, but seized by an
        // AI-controlled one. Two null culture groups compare equal, so a province without a
        // culture is never burned for that test.
        bool const burn = !IsAdjacentToOwned(*pGame, *pProvince, m_Country) &&
                          CultureGroupOf(pProvince->GetCulture()) != CultureGroupOf(pPrimary) &&
                          !pGame->IsControllerAI(m_Country) && pProvince->IsColony();
        (burn ? toBurn : toSeize).push_back(pProvince);
    }
    for (CProvince const* pProvince : toBurn)
    {
        // The command goes to the first unit found in the province, which can differ from the unit
        // that led to the listing.
        CUnit* const pUnit = FirstUnitOf(*pCountry, *pProvince);
        if (pUnit != nullptr)
        {
            Post(std::make_unique<CBurnColonyCommand>(CRef<CUnit>(pUnit)));
        }
    }
    for (CProvince const* pProvince : toSeize)
    {
        CUnit* const pUnit = FirstUnitOf(*pCountry, *pProvince);
        if (pUnit != nullptr)
        {
            Post(std::make_unique<CSeizeColonyCommand>(CRef<CUnit>(pUnit)));
        }
    }
}

// Drops at most one regiment per call, and only when HoldsItsForces is false and
// airules::CostsForceDisbanding judges the fixed costs too high against the estimated monthly
// income.
void CAIDecisions::DisbandExtras()
{
    CCountry* const pCountry = AccessCountry();
    if (pCountry == nullptr || HoldsItsForces(*pCountry) ||
        !airules::CostsForceDisbanding(FixedCosts(*pCountry), pCountry->GetEstimatedMonthlyIncome().Get()))
    {
        return;
    }
    int32_t weakest = NO_WEAKEST_REGIMENT_YET;
    CSubUnit* pWeakest = nullptr;
    for (CUnit* pUnit : pCountry->GetUnits())
    {
        if (pUnit == nullptr || !pUnit->IsArmy() || pUnit->InCombat())
        {
            continue;
        }
        for (CSubUnit* pRegiment : pUnit->GetSubUnits())
        {
            if (pRegiment == nullptr || pRegiment->GetDefinition() == nullptr)
            {
                continue;
            }
            int32_t const strength = Strength(*pRegiment->GetDefinition());
            // Strict less-than keeps the earliest regiment when strengths tie. Armies in combat
            // and regiments without a definition are never candidates.
            if (strength < weakest)
            {
                weakest = strength;
                pWeakest = pRegiment;
            }
        }
    }
    if (pWeakest != nullptr)
    {
        Post(std::make_unique<CDisbandRegimentCommand>(pWeakest));
    }
}

// Unlike DisbandExtras, there is no cost test here: every mercenary regiment in an army out of
// combat gets a disband command in the same call.
void CAIDecisions::DisbandMercenaries()
{
    CCountry* const pCountry = AccessCountry();
    if (pCountry == nullptr || HoldsItsForces(*pCountry))
    {
        return;
    }
    for (CUnit* pUnit : pCountry->GetUnits())
    {
        if (pUnit == nullptr || !pUnit->IsArmy() || pUnit->InCombat())
        {
            continue;
        }
        for (CSubUnit* pRegiment : pUnit->GetSubUnits())
        {
            if (pRegiment != nullptr && pRegiment->IsMercenary())
            {
                Post(std::make_unique<CDisbandRegimentCommand>(pRegiment));
            }
        }
    }
}

// Disbands at most one ship per call. A ship goes when its definition index is lower than the
// country's preferred definition of the same type. For example, with a preferred index of 5, a
// ship at index 3 is scuttled and the method returns. Fleets in combat or carrying troops are
// skipped.
void CAIDecisions::ScuttleOldShips()
{
    CCountry* const pCountry = AccessCountry();
    if (pCountry == nullptr || HoldsItsForces(*pCountry))
    {
        return;
    }
    for (CUnit* pUnit : pCountry->GetUnits())
    {
        auto const* const pNavy = dynamic_cast<CNavy const*>(pUnit);
        if (pNavy == nullptr || pNavy->InCombat() || pNavy->HasTroopsOn())
        {
            continue;
        }
        for (CSubUnit* pShip : pUnit->GetSubUnits())
        {
            CSubUnitDefinition const* const pDefinition = pShip != nullptr ? pShip->GetDefinition() : nullptr;
            if (pDefinition == nullptr)
            {
                continue;
            }
            CSubUnitDefinition const* const pPreferred = pCountry->GetSubunitTypePreferred(pDefinition->GetType());
            if (pPreferred != nullptr && pDefinition->GetIndex() < pPreferred->GetIndex())
            {
                Post(std::make_unique<CDisbandRegimentCommand>(pShip));
                return;
            }
        }
    }
}

void CAIDecisions::UpgradeTroops()
{
    CCountry const* const pCountry = AccessCountry();
    // Preferred types change only in peacetime and only when a technology status exists to say
    // what is available.
    if (pCountry == nullptr || pCountry->IsAtWar() || pCountry->GetTechnologyStatus() == nullptr)
    {
        return;
    }
    CList<CSubUnitDefinition const*> const& available = pCountry->GetTechnologyStatus()->GetAvailableSubUnits();
    // The historical list is copied into a vector so it can be walked from its last entry back to
    // its first.
    std::vector<CSubUnitDefinition const*> historical;
    for (CSubUnitDefinition const* pDefinition : pCountry->GetHistoricalSubUnits())
    {
        historical.push_back(pDefinition);
    }
    for (auto it = historical.rbegin(); it != historical.rend(); ++it)
    {
        CSubUnitDefinition const* const pDefinition = *it;
        if (pDefinition == nullptr || !available.Find(pDefinition).IsValid() || !pDefinition->IsValid())
        {
            continue;
        }
        CSubUnitDefinition const* const pPreferred = pCountry->GetSubunitTypePreferred(pDefinition->GetType());
        // A definition is posted when its type has no preference yet or when its index is higher
        // than the current preference. Unavailable or invalid definitions are skipped.
        if (pPreferred == nullptr || pDefinition->GetIndex() > pPreferred->GetIndex())
        {
            Post(std::make_unique<CChangePreferedUnit>(pDefinition, m_Country));
        }
    }
}
