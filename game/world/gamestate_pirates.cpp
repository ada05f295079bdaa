// CGameState: the pirates' ships and the rebels' marches, led like the computer opponents by posted commands.
#include <algorithm>
#include <ostream>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/ai/airandom.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/port.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The tag is looked up in the country database on each call, and MaintainPiracy and CreatePirate
// return early when it names no valid country.
char const PIRATES_TAG[] = "PIR";
char const REBELS_TAG[] = "REB";

// Pirates strike on 6 days in 100.
constexpr int32_t PIRACY_PERCENT = 100;
// MaintainPiracy goes on to count ports only when its draw from PIRACY_PERCENT is at most this
// value; any higher draw ends the call.
constexpr int32_t PIRACY_CHANCE_AT_MOST = 5;
// One pirate ship per hundred ports of the world.
constexpr int64_t PORTS_PER_PIRATE_SHIP = 100;
// Both the port limit and the ship count are scaled by this so they compare as integers: 250 ports
// give 250000 / 100 = 2500, so pirates with 2 ships (2000) may gain one and with 3 (3000) may not.
constexpr int64_t THOUSANDTHS = 1000;
// Starting best score; a port province becomes the target only when its score rises above it.
constexpr float NO_TARGET_YET = -99999.0F;
// Random bonus added to each candidate's base tax, so provinces of equal tax do not always give
// the same target.
constexpr int32_t TARGET_SPREAD = 10;
// Colonies below this level are passed over as pirate targets; colonies at this level or above
// stay eligible.
constexpr int32_t LEAST_PLAIN_COLONY_LEVEL = 5;
// In CreatePirate the type starts as a big ship; only a draw below this value can turn it into a
// light ship, and only when the pirates have no valid big-ship definition of their own.
constexpr int32_t BIG_SHIP_PERCENT = 50;
// A rebel army's choice of neighbour.
constexpr int32_t REBEL_SPREAD = 4;
// Added to a neighbour's score once for each of its cores whose country does not exist.
constexpr int32_t ORPHANED_CORE_WEIGHT = 5;
// Added once for each of the neighbour's cores that the rebels' current province also holds.
constexpr int32_t SHARED_CORE_WEIGHT = 10;

// Any game state that is not a CCurrentGameState counts as no tutorial.
bool IsTutorialGame(CGameState const& game)
{
    auto const* const pCurrent = dynamic_cast<CCurrentGameState const*>(&game);
    return pCurrent != nullptr && pCurrent->IsTutorial();
}

CProvince* ProvinceIn(CGameState const& game, int32_t id)
{
    return eventworld::ProvinceOfGame(game, id);
}

// The provinces lie on one continent, as far as the map knows it.
bool OnOneContinent(int32_t first, int32_t second)
{
    CMap const* const pMap = CMap::AccessInstance();
    CContinent const* const pFirst = pMap->GetProvinceContinent(first);
    // The match needs a continent for the first province, so two provinces that both lack a
    // continent do not count as one continent.
    return pFirst != nullptr && pFirst == pMap->GetProvinceContinent(second);
}

// A tag that finds no country counts the same as a country whose Exists() is false.
bool CountryExists(CGameState const& game, CCountryTag const& tag)
{
    CCountry const* const pCountry = eventworld::CountryOfGame(game, tag);
    return pCountry != nullptr && pCountry->Exists();
}
} // namespace

// Null when this machine is not the session master, in a tutorial, or when neither a given
// generator nor the opponents' one is available; the callers below then do nothing.
CAIRandom* CGameState::OutlawsRandom()
{
    if (!IsSessionMaster() || IsTutorialGame(*this))
    {
        return nullptr;
    }
    // A generator given for the purpose first; else the opponents' own while they decide.
    if (m_pOpponentRandom != nullptr)
    {
        return m_pOpponentRandom;
    }
    // m_AIRandom is lent only while DrawsAIRandom() holds.
    return DrawsAIRandom() ? &m_AIRandom : nullptr;
}

// The parameterless forms take their generator from OutlawsRandom, so their session-master and
// tutorial checks apply before any draw.
void CGameState::MaintainPiracy()
{
    if (CAIRandom* const pRandom = OutlawsRandom())
    {
        MaintainPiracy(*pRandom);
    }
}

void CGameState::MoveRebels()
{
    if (CAIRandom* const pRandom = OutlawsRandom())
    {
        MoveRebels(*pRandom);
    }
}

void CGameState::MaintainPiracy(CAIRandom& random)
{
    // The checks are repeated because this overload can be called directly with any generator.
    if (!IsSessionMaster() || IsTutorialGame(*this))
    {
        return;
    }
    CForbiddenZone const zone;
    CCountryTag const pirates = CCountryDataBase::AccessInstance()->GetTag(PIRATES_TAG);
    CCountry const* const pPirates = eventworld::CountryOfGame(*this, pirates);
    // Both the tag and the country are needed; a world without the pirate country never gets
    // pirates.
    if (!pirates.IsValid() || pPirates == nullptr)
    {
        return;
    }
    // The chance is rolled before the ports are summed, so a call that fails it does no counting.
    if (random.Draw(PIRACY_PERCENT) > PIRACY_CHANCE_AT_MOST)
    {
        return;
    }
    // Kept in 64 bits because it is multiplied by THOUSANDTHS below.
    int64_t ports = 0;
    for (CCountry const* pCountry : m_Countries)
    {
        if (pCountry != nullptr && pCountry->Exists())
        {
            ports += pCountry->GetNumOfPorts();
        }
    }
    // In whole thousandths, as a fixed-point limit of ports / 100 would be.
    int64_t const limitThousandths =
        std::max<int64_t>(THOUSANDTHS, ports * THOUSANDTHS / PORTS_PER_PIRATE_SHIP);
    int64_t const ships = pPirates->GetUnits().GetTotalNumOfShips();
    // The floor of THOUSANDTHS lets the pirates reach one ship on any map: 40 ports give 400,
    // raised to 1000, so pirates with no ship go on and pirates with one stop.
    if (ships * THOUSANDTHS >= limitThousandths)
    {
        return;
    }
    // The target is a sea zone, not the port province whose score chose it.
    CProvince* const pTarget = GetBestPirateTarget(random);
    if (pTarget == nullptr)
    {
        return;
    }
    CreatePirate(pTarget, random);
    // The sea zone is remembered so GetBestPirateTarget skips it; trimming from the head keeps
    // only the newest MAX_RECENT_PIRATE_TARGETS entries.
    m_RecentPirateTargets.Append(pTarget);
    while (m_RecentPirateTargets.GetCount() > MAX_RECENT_PIRATE_TARGETS)
    {
        m_RecentPirateTargets.RemoveHead();
    }
}

// Scores each port province whose sea zone holds no units and is not a recent target, and returns
// that sea zone for the best score, or null when no province qualifies.
CProvince* CGameState::GetBestPirateTarget(CAIRandom& random) const
{
    float best = NO_TARGET_YET;
    CProvince* pTarget = nullptr;
    for (CProvince const* pProvince : m_Provinces)
    {
        if (pProvince == nullptr || !pProvince->HasPort() || pProvince->GetPort() == nullptr)
        {
            continue;
        }
        CProvince* const pSeaZone = ProvinceIn(*this, pProvince->GetPort()->GetSeaZone());
        if (pSeaZone == nullptr || !pSeaZone->GetUnits().IsEmpty() || m_RecentPirateTargets.Find(pSeaZone).IsValid())
        {
            continue;
        }
        CCountry const* const pOwner = eventworld::CountryOfGame(*this, pProvince->GetOwner());
        if (pOwner != nullptr)
        {
            CProvince const* const pCapital = ProvinceIn(*this, pOwner->GetCapital());
            // A port on its owner's capital's continent, or in the capital's owner area, is
            // skipped; unowned provinces and owners whose capital has id 0 skip this test and stay
            // eligible.
            if (pCapital != nullptr && pCapital->GetID() != 0 &&
                (OnOneContinent(pProvince->GetID(), pCapital->GetID()) ||
                 (pProvince->GetOwnerArea() != nullptr && pProvince->GetOwnerArea() == pCapital->GetOwnerArea())))
            {
                continue;
            }
        }
        if (pProvince->IsColony() && pProvince->GetColonyLevel() < LEAST_PLAIN_COLONY_LEVEL)
        {
            continue;
        }
        // For example, base tax 6 and a draw of 4 give 10; two ships in port bring it to 5, and
        // fort level 2 to 2.5.
        float score = pProvince->GetBaseTax().Get() + static_cast<float>(random.Draw(TARGET_SPREAD));
        int32_t const shipsInPort = pProvince->GetPort()->GetTotalNumOfShips();
        // The zero checks keep an empty port or a province without a fort from dividing by zero.
        if (shipsInPort != 0)
        {
            score /= static_cast<float>(shipsInPort);
        }
        int32_t const fort = pProvince->GetFortLevel();
        if (fort != 0)
        {
            score /= static_cast<float>(fort);
        }
        // A strict comparison, so on a tie the province met earlier in m_Provinces keeps the
        // target.
        if (score > best)
        {
            best = score;
            pTarget = pSeaZone;
        }
    }
    return pTarget;
}

void CGameState::CreatePirate(CProvince* pSeaZone)
{
    if (CAIRandom* const pRandom = OutlawsRandom())
    {
        CreatePirate(pSeaZone, *pRandom);
    }
}

// Takes the ship definition preferred by an owner of a province next to the sea zone, falls back
// to the pirates' own when that one is invalid, and posts a command that builds the unit there.
void CGameState::CreatePirate(CProvince* pSeaZone, CAIRandom& random)
{
    // There is no tutorial check here; the parameterless overload gets one through OutlawsRandom.
    if (pSeaZone == nullptr || !IsSessionMaster())
    {
        return;
    }
    CForbiddenZone const zone;
    CCountryTag const pirates = CCountryDataBase::AccessInstance()->GetTag(PIRATES_TAG);
    CCountry const* const pPirates = eventworld::CountryOfGame(*this, pirates);
    if (!pirates.IsValid() || pPirates == nullptr)
    {
        return;
    }
    SubUnitType type = SUBUNIT_BIG_SHIP;
    if (random.Draw(PIRACY_PERCENT) < BIG_SHIP_PERCENT)
    {
        CSubUnitDefinition const* const pOwnBig = pPirates->GetSubunitTypePreferred(SUBUNIT_BIG_SHIP);
        type = pOwnBig != nullptr && pOwnBig->IsValid() ? SUBUNIT_BIG_SHIP : SUBUNIT_LIGHT_SHIP;
    }
    // The ships of the coasts around are the model.
    CSubUnitDefinition const* pDefinition = nullptr;
    CProvinceTemplate const* const pTemplate = pSeaZone->GetTemplate();
    // Without a template the loop runs over an empty vector, and the null check below ends the
    // call.
    for (SAdjacency const& adjacency :
         pTemplate != nullptr ? pTemplate->GetAdjacencies() : std::vector<SAdjacency>())
    {
        CProvince const* const pNeighbour = ProvinceIn(*this, adjacency.m_nTo);
        if (pNeighbour == nullptr || !pNeighbour->GetOwner().IsValid())
        {
            continue;
        }
        // The break is reached only at the next owned neighbour, so an invalid definition from one
        // owner is replaced by the next owner's preference; the first valid one is kept.
        if (pDefinition != nullptr && pDefinition->IsValid())
        {
            break;
        }
        CCountry const* const pOwner = eventworld::CountryOfGame(*this, pNeighbour->GetOwner());
        if (pOwner != nullptr)
        {
            pDefinition = pOwner->GetSubunitTypePreferred(type);
        }
    }
    // When no neighbour had an owner country, no pirate appears, even if the pirates have a valid
    // type of their own.
    if (pDefinition == nullptr)
    {
        return;
    }
    if (!pDefinition->IsValid())
    {
        pDefinition = pPirates->GetSubunitTypePreferred(type);
    }
    CSession* const pSession = GetSession();
    if (pDefinition == nullptr || !pDefinition->IsValid() || pSession == nullptr)
    {
        return;
    }
    // Two fresh ids, for the unit and for its ship, are handed to the command.
    CID const unit = CReferenceObject::GetUniqueID();
    CID const ship = CReferenceObject::GetUniqueID();
    // Nothing is built here; the posted command creates the unit.
    pSession->Post(new CConstructUnitCommand(pirates, pDefinition, unit, ship, pSeaZone->GetID(), -1), false);
}

// For each idle rebel unit standing in a province the rebels control, scores the neighbouring land
// provinces that have an owner and are not rebel-controlled, and posts a move order to the best
// one.
void CGameState::MoveRebels(CAIRandom& random)
{
    if (!IsSessionMaster() || IsTutorialGame(*this))
    {
        return;
    }
    CForbiddenZone const zone;
    CCountryTag const rebels = CCountryDataBase::AccessInstance()->GetTag(REBELS_TAG);
    CCountry* const pRebels = eventworld::CountryOfGame(*this, rebels);
    CSession* const pSession = GetSession();
    if (!rebels.IsValid() || pRebels == nullptr || pSession == nullptr)
    {
        return;
    }
    for (CUnit* pUnit : pRebels->GetUnits())
    {
        CProvince const* const pLocation = pUnit != nullptr ? pUnit->GetLocation() : nullptr;
        // Units that are besieging, fighting or moving, or that stand where the rebels lost
        // control, keep their orders.
        if (pLocation == nullptr || pUnit->InSiege() || pUnit->InCombat() || pUnit->IsMoving() ||
            pLocation->GetController().GetID() != rebels.GetID() || pLocation->GetTemplate() == nullptr)
        {
            continue;
        }
        // Target 0 means no move; a province id of 0 is never chosen because every chosen
        // neighbour scores above 0.
        int32_t best = 0;
        int32_t target = 0;
        for (SAdjacency const& adjacency : pLocation->GetTemplate()->GetAdjacencies())
        {
            CProvince const* const pNeighbour = ProvinceIn(*this, adjacency.m_nTo);
            // A crossing that is no land move does not count.
            if (adjacency.m_eType == ADJACENCY_IMPASSABLE || pNeighbour == nullptr ||
                pNeighbour->GetTemplate() == nullptr || !pNeighbour->GetTemplate()->IsLand() ||
                !pNeighbour->GetOwner().IsValid() || pNeighbour->GetController().GetID() == rebels.GetID())
            {
                continue;
            }
            // The base of 1 keeps a neighbour with a zero draw above the starting best of 0.
            int32_t score = 1 + random.Draw(REBEL_SPREAD);
            // For example, a neighbour with one core of a vanished country that the current
            // province shares scores 1 + draw + 5 + 10.
            for (CCountryTag const& core : pNeighbour->GetCores())
            {
                if (!CountryExists(*this, core))
                {
                    score += ORPHANED_CORE_WEIGHT;
                }
                if (pLocation->GetCores().Find(core).IsValid())
                {
                    score += SHARED_CORE_WEIGHT;
                }
            }
            // On a tie the neighbour that comes first in the adjacency list is kept.
            if (score > best)
            {
                best = score;
                target = pNeighbour->GetID();
            }
        }
        if (target != 0)
        {
            // Target was set from a neighbour found in this game, so this lookup finds a province.
            Log(__FILE__, __LINE__, GameAI.GetKey())
                << "Rebels march from " << pLocation->GetName() << " to " << ProvinceIn(*this, target)->GetName()
                << std::endl;
            pSession->Post(new CMoveOrderCommand(CRef<CUnit>(pUnit), target, true), false);
        }
    }
}
