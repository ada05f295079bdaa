// Path finding over the province graph: one best-first search under the rules of units, countries, land and sea.
#include "game/military/pathfind.h"

#include <deque>
#include <type_traits>
#include <vector>

#include "engine/core/heap.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// A search node holding a province id, its accumulated cost and the node it was reached from. The
// heap orders nodes by cost through GetKey.
struct SPathNode
{
    int32_t m_nProvince;
    CFixedPoint m_Cost;
    SPathNode const* m_pParent;
    CFixedPoint GetKey() const { return m_Cost; }
};

// Whether to look at a neighbour at all; one that is refused is not closed.
enum class EStep
{
    SKIP,
    TRY,
};

// Without a rule of its own, a search ends on the target's id.
struct STargetId
{
    // The target id; the default value used in BestFirst's signature is never read, because that
    // case compares with nTo directly.
    int32_t m_nTo;
    bool operator()(int32_t id) const { return id == m_nTo; }
};

// The one search. TemplateOf gives the template of an id (null outside the
// map); Step judges a neighbour of the expanded province before the closed
// set is asked; Reached tells whether a popped province ends the search.
template <class TTemplateOf, class TStep, class TReached = STargetId>
bool BestFirst(TTemplateOf const& TemplateOf, size_t nProvinces, int32_t nFrom, int32_t nTo, TStep const& Step,
               CPath* pPath, TReached const& Reached = STargetId{0})
{
    // The search fails at once if either end has no template or there is no path to fill.
    CProvinceTemplate const* const pTarget = TemplateOf(nTo);
    if (TemplateOf(nFrom) == nullptr || pTarget == nullptr || pPath == nullptr)
    {
        return false;
    }
    // One bit per province id: closed when first reached.
    std::vector<uint64_t> Closed((nProvinces + 63) / 64, 0);
    // Id >> 6 picks the 64-bit word and id & 63 the bit. Province 70 is word 1, bit 6.
    auto const isClosed = [&Closed](int32_t id) {
        return (Closed[static_cast<size_t>(id) >> 6] >> (static_cast<uint32_t>(id) & 63u) & 1u) != 0;
    };
    auto const close = [&Closed](int32_t id) {
        Closed[static_cast<size_t>(id) >> 6] |= uint64_t{1} << (static_cast<uint32_t>(id) & 63u);
    };
    // Nodes live in a deque because push_back keeps earlier elements' addresses valid, and the
    // heap and parent links hold those addresses.
    std::deque<SPathNode> Nodes;
    CDynamicHeap<SPathNode> Heap;
    // The start is closed before the first step, so no neighbour can lead back into it.
    close(nFrom);
    Nodes.push_back({nFrom, CFixedPoint(0), nullptr});
    Heap.Push(&Nodes.back());
    CFixedPoint const Weight(1.25f);
    CPixel const TargetPosition = pTarget->GetCentre();
    SPathNode const* pFound = nullptr;
    while (!Heap.IsEmpty())
    {
        SPathNode const* const pNode = Heap.Pop();
        // With the default rule the id is compared with nTo. Otherwise the caller's Reached
        // decides, which lets a virtual IsTargetReached end the unit search.
        if (std::is_same_v<TReached, STargetId> ? pNode->m_nProvince == nTo : Reached(pNode->m_nProvince))
        {
            pFound = pNode;
            break;
        }
        // Only ids with a template are ever pushed, so this dereference has a template to use.
        CProvinceTemplate const& Current = *TemplateOf(pNode->m_nProvince);
        int32_t const nAdjacencies = Current.GetNumberOfAdjacencies();
        for (int32_t i = 0; i < nAdjacencies; ++i)
        {
            SAdjacency const& Adjacency = Current.GetAdjacency(i);
            CProvinceTemplate const* const pNeighbour = TemplateOf(Adjacency.m_nTo);
            if (pNeighbour == nullptr || Step(Current, Adjacency, *pNeighbour) == EStep::SKIP ||
                isClosed(Adjacency.m_nTo))
            {
                continue;
            }
            // The step's length is the drawn path at the same index as the adjacency. When there
            // is no path for that index, the length is 0.
            CFixedPoint const Length =
                static_cast<size_t>(i) < Current.GetVisiblePaths().size() ? Current.GetVisiblePath(i).m_Cost : CFixedPoint(0);
            // A negative length pushes nothing, but the neighbour is still closed below, so no
            // other route can reach it either.
            if (Length >= CFixedPoint(0))
            {
                int64_t const dx = int64_t{TargetPosition.x} - pNeighbour->GetCentre().x;
                int64_t const dy = int64_t{TargetPosition.y} - pNeighbour->GetCentre().y;
                // The parent's cost already holds its own distance term, so the terms add up along
                // the route. For example, start 0, a step of length 10 at distance 100 gives 135;
                // a next step of 8 at distance 60 gives 135 + 8 + 75 = 218.
                CFixedPoint const Cost =
                    pNode->m_Cost + Length + Weight * CFixedPoint(CPathFind::IntegerSquareRoot(dx * dx + dy * dy));
                Nodes.push_back({Adjacency.m_nTo, Cost, pNode});
                Heap.Push(&Nodes.back());
            }
            // Closing on first sight, pushed or not, keeps the first route found to each province.
            close(Adjacency.m_nTo);
        }
    }
    if (pFound == nullptr)
    {
        return false;
    }
    // Parents lead back to the start, which is left out.
    for (SPathNode const* pNode = pFound; pNode->m_pParent != nullptr; pNode = pNode->m_pParent)
    {
        // Walking back from the target and inserting each id in front gives the route in
        // start-to-target order.
        pPath->Insert(pNode->m_nProvince);
    }
    return true;
}

size_t NumberOfGameProvinces()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a game state there are no provinces to size the closed set for.
    return pGame != nullptr ? pGame->GetProvinces().size() : 0;
}

CProvinceTemplate const* GameTemplate(int32_t id)
{
    CProvince const* const pProvince = ProvinceOfCurrentGame(id);
    return pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
}

bool IsLandProvince(CProvince const* pProvince)
{
    // A null province or template counts as not land.
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand();
}

// The country search's standing towards the target: access, knowledge and,
// when asked, no war with its owner.
bool CountryMayReach(CCountryTag const& country, CProvince const* pTo, bool peaceWithOwner)
{
    CCountry const* const pCountry = CountryOfCurrentGame(country);
    if (pCountry == nullptr || pTo == nullptr || !pCountry->HaveAccess(pTo) || !pTo->IsDiscovered(country))
    {
        return false;
    }
    // An unowned target skips the war test, and a missing relation counts as peace.
    if (peaceWithOwner && pTo->GetOwner().IsValid())
    {
        CDiplomacyStatus const* const pStatus = pCountry->GetRelation(pTo->GetOwner());
        if (pStatus != nullptr && pStatus->HasWar())
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Newton's method starting at (n + 1) / 2 and stopping once an estimate no longer shrinks. For 10
// the estimates are 5, 3 and 3, so the result is 3.
int32_t CPathFind::IntegerSquareRoot(int64_t nValue)
{
    if (nValue <= 0)
    {
        return 0;
    }
    if (nValue == 1)
    {
        return 1;
    }
    int64_t x = nValue;
    int64_t y = (x + 1) / 2;
    while (y < x)
    {
        x = y;
        y = (x + nValue / x) / 2;
    }
    return static_cast<int32_t>(x);
}

// The checks go through the virtual members, so CSafePathFind's stricter IsValidTarget applies to
// every step and IsTargetReached ends the search.
bool CPathFind::Find(CUnit const* pUnit, CProvince const* pFrom, CProvince const* pTo, CPath* pPath) const
{
    if (pFrom == nullptr || pTo == nullptr || !IsValidArgument(pUnit, pFrom, pTo))
    {
        return false;
    }
    auto const Step = [this, pUnit, pTo](CProvinceTemplate const& Current, SAdjacency const& Adjacency,
                                         CProvinceTemplate const&) {
        // Adjacency ids double as ids of the current game's provinces.
        CProvince const* const pCurrent = ProvinceOfCurrentGame(Current.GetID());
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(Adjacency.m_nTo);
        return pCurrent != nullptr && pNeighbour != nullptr &&
                       IsValidTarget(pUnit, pTo, pCurrent, pNeighbour, Adjacency)
                   ? EStep::TRY
                   : EStep::SKIP;
    };
    auto const Reached = [this, pUnit, pTo](int32_t id) { return IsTargetReached(pUnit, ProvinceOfCurrentGame(id), pTo); };
    return BestFirst(GameTemplate, NumberOfGameProvinces(), pFrom->GetID(), pTo->GetID(), Step, pPath, Reached);
}

bool CPathFind::Find(CCountryTag const& country, CProvince const* pFrom, CProvince const* pTo, CPath* pPath)
{
    if (pFrom == nullptr || !CountryMayReach(country, pTo, false))
    {
        return false;
    }
    // When at war with the target's owner, every step is refused. Only a search whose start is the
    // target then succeeds, with nothing added to the path. The test is made once, not per step.
    bool const stepsAllowed = CountryMayReach(country, pTo, true);
    auto const Step = [stepsAllowed](CProvinceTemplate const&, SAdjacency const& Adjacency, CProvinceTemplate const&) {
        return stepsAllowed && Adjacency.m_eType != ADJACENCY_IMPASSABLE ? EStep::TRY : EStep::SKIP;
    };
    return BestFirst(GameTemplate, NumberOfGameProvinces(), pFrom->GetID(), pTo->GetID(), Step, pPath);
}

bool CPathFind::FindThroughLandOnly(CCountryTag const& country, CProvince const* pFrom, CProvince const* pTo,
                                    CPath* pPath)
{
    if (pFrom == nullptr || !CountryMayReach(country, pTo, false))
    {
        return false;
    }
    // Only land provinces are stepped out of, so a sea province can end a path but never be passed
    // through.
    auto const Step = [](CProvinceTemplate const& Current, SAdjacency const& Adjacency, CProvinceTemplate const&) {
        return Adjacency.m_eType != ADJACENCY_IMPASSABLE && Current.IsLand() ? EStep::TRY : EStep::SKIP;
    };
    return BestFirst(GameTemplate, NumberOfGameProvinces(), pFrom->GetID(), pTo->GetID(), Step, pPath);
}

// Flood-fills the provinces reachable from the start with an explicit stack, following the same
// rules as FindThroughLandOnly. The walk is marked done first, so a start without a template is
// not walked again.
void CLandReach::Walk()
{
    m_bWalked = true;
    size_t const nProvinces = NumberOfGameProvinces();
    // Clears any earlier result and sizes one bit per province.
    m_Reached.assign((nProvinces + 63) / 64, 0);
    CProvinceTemplate const* const pStart = m_pFrom != nullptr ? GameTemplate(m_pFrom->GetID()) : nullptr;
    if (pStart == nullptr)
    {
        return;
    }
    // Returns true only when the province had not been marked, so each province enters the stack
    // at most once.
    auto const mark = [this](int32_t id) {
        uint64_t& word = m_Reached[static_cast<size_t>(id) >> 6];
        uint64_t const bit = uint64_t{1} << (static_cast<uint32_t>(id) & 63u);
        bool const fresh = (word & bit) == 0;
        word |= bit;
        return fresh;
    };
    std::vector<CProvinceTemplate const*> Open{pStart};
    mark(m_pFrom->GetID());
    while (!Open.empty())
    {
        CProvinceTemplate const& Current = *Open.back();
        Open.pop_back();
        // The search steps only out of land provinces.
        if (!Current.IsLand())
        {
            continue;
        }
        int32_t const nAdjacencies = Current.GetNumberOfAdjacencies();
        for (int32_t i = 0; i < nAdjacencies; ++i)
        {
            SAdjacency const& Adjacency = Current.GetAdjacency(i);
            CProvinceTemplate const* const pNeighbour = GameTemplate(Adjacency.m_nTo);
            if (pNeighbour == nullptr || Adjacency.m_eType == ADJACENCY_IMPASSABLE)
            {
                continue;
            }
            // A negative step closes its neighbour unvisited, so what is
            // reached would hang on the order of the search.
            if (static_cast<size_t>(i) < Current.GetVisiblePaths().size() &&
                Current.GetVisiblePath(i).m_Cost < CFixedPoint(0))
            {
                // The partial bits are left unread from here on, because Reaches then runs the
                // real search for every question.
                m_bExact = true;
                return;
            }
            if (mark(Adjacency.m_nTo))
            {
                Open.push_back(pNeighbour);
            }
        }
    }
}

bool CLandReach::Reaches(CCountryTag const& country, CProvince const* pTo)
{
    // Country rules hang on the target, not the walk, so they are checked on every question and
    // one walk serves every country.
    if (m_pFrom == nullptr || !CountryMayReach(country, pTo, false))
    {
        return false;
    }
    if (!m_bWalked)
    {
        Walk();
    }
    if (m_bExact)
    {
        CPath path;
        return CPathFind::FindThroughLandOnly(country, m_pFrom, pTo, &path);
    }
    int32_t const id = pTo->GetID();
    // An id that is negative or beyond the walked set counts as unreached.
    return id >= 0 && static_cast<size_t>(id >> 6) < m_Reached.size() &&
           (m_Reached[static_cast<size_t>(id) >> 6] >> (static_cast<uint32_t>(id) & 63u) & 1u) != 0;
}

bool CPathFind::FindSeaPath(CMap const& Map, int32_t nFrom, int32_t nTo, CPath* pPath)
{
    // Uses the map's templates rather than the running game, with ids bounds-checked against the
    // map.
    auto const TemplateOf = [&Map](int32_t id) -> CProvinceTemplate const* {
        return id >= 0 && id < Map.GetNumberOfTemplates() ? Map.GetTemplate(id) : nullptr;
    };
    auto const Step = [nTo](CProvinceTemplate const&, SAdjacency const& Adjacency, CProvinceTemplate const& Neighbour) {
        // A land or lake neighbour may only be the target itself, which lets a port end a sea
        // route.
        if (Adjacency.m_eType == ADJACENCY_IMPASSABLE ||
            (Adjacency.m_nTo != nTo && (Neighbour.IsLand() || Neighbour.IsLake())))
        {
            return EStep::SKIP;
        }
        return EStep::TRY;
    };
    return BestFirst(TemplateOf, static_cast<size_t>(Map.GetNumberOfTemplates()), nFrom, nTo, Step, pPath);
}

bool CPathFind::IsValidArgument(CUnit const* pUnit, CProvince const*, CProvince const* pTo) const
{
    // The start is ignored; only a unit with access to the target may search.
    return pUnit != nullptr && pUnit->HaveAccess(pTo);
}

bool CPathFind::IsTargetReached(CUnit const*, CProvince const* pCurrent, CProvince const* pTo) const
{
    // A province is reached only when it is the very target, compared by identity.
    return pCurrent == pTo;
}

bool CPathFind::IsValidTarget(CUnit const* pUnit, CProvince const*, CProvince const* pCurrent,
                              CProvince const* pNeighbour, SAdjacency const& Adjacency) const
{
    // Impassable borders, steps onto the same province and straits blocked against this unit are
    // refused before any unit rules apply.
    if (Adjacency.m_eType == ADJACENCY_IMPASSABLE || pNeighbour == pCurrent || IsStraitBlocked(pUnit, Adjacency))
    {
        return false;
    }
    if (pUnit == nullptr)
    {
        return false;
    }
    if (pUnit->IsNavy())
    {
        bool const currentLand = IsLandProvince(pCurrent);
        bool const neighbourLand = IsLandProvince(pNeighbour);
        // A fleet in a port may only leave into that port's own sea zone. From sea, it may enter
        // land only where that land's port opens onto the current zone. For example, a port P
        // whose sea zone is S links only with S, so a fleet can never step from land to land.
        if (currentLand)
        {
            if (neighbourLand || pCurrent->GetTemplate()->GetSeaZoneForPort() != pNeighbour->GetID())
            {
                return false;
            }
        }
        else if (neighbourLand && pNeighbour->GetTemplate()->GetSeaZoneForPort() != pCurrent->GetID())
        {
            return false;
        }
    }
    return pUnit->HaveAccess(pNeighbour);
}

bool CPathFind::IsStraitBlocked(CUnit const* pUnit, SAdjacency const& Adjacency)
{
    // Only sea-type crossings naming a through-province of nonzero id can be blocked.
    if (Adjacency.m_eType != ADJACENCY_SEA || pUnit == nullptr || Adjacency.m_nThrough == 0)
    {
        return false;
    }
    CProvince* const pSea = ProvinceOfCurrentGame(Adjacency.m_nThrough);
    if (pSea == nullptr)
    {
        return false;
    }
    for (CUnit const* pFleet : pSea->GetUnits())
    {
        // Retreating fleets and fleets without ships never block.
        if (!pFleet->IsNavy() || pFleet->IsRetreating() || pFleet->GetNumSubUnits() == 0)
        {
            continue;
        }
        CCountry const* const pFleetOwner = CountryOfCurrentGame(pFleet->GetCountry());
        // Blocking asks whether the fleet's owner counts the unit's country as an enemy.
        if (pFleetOwner != nullptr && pFleetOwner->IsEnemy(pUnit->GetCountry()))
        {
            return true;
        }
    }
    return false;
}

bool CSafePathFind::IsValidTarget(CUnit const* pUnit, CProvince const* pTarget, CProvince const* pCurrent,
                                  CProvince const* pNeighbour, SAdjacency const& Adjacency) const
{
    if (!CPathFind::IsValidTarget(pUnit, pTarget, pCurrent, pNeighbour, Adjacency))
    {
        return false;
    }
    // The target and every non-land province are always allowed once the base rules pass.
    if (pNeighbour == pTarget || !IsLandProvince(pNeighbour))
    {
        return true;
    }
    int32_t const enemy = const_cast<CProvince*>(pNeighbour)->GetUnits().GetEnemyUnitSize(pUnit->GetCountry());
    // Equal sizes still let the unit pass: enemy size 5 against strength 5.0 is allowed, while 6
    // is refused.
    return !(static_cast<float>(enemy) > pUnit->GetTotalAIStrength().Get());
}
