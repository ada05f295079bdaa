// Path finding over the province graph: the searches for units, countries, land-only and sea paths, and the drawn pixel paths between neighbours.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "game/country/countrytag.h"
#include "game/map/mappixel.h"

class CMap;
class CProvince;
class CUnit;

// The pixels from a province to one neighbour, both ends included, and the
// summed movement cost of their terrain.
class CVisiblePath
{
public:
    std::vector<CPixel> m_Pixels;
    CFixedPoint m_Cost;
};

// Province ids to enter in order, without the start, ending with the target.
using CPath = CList<int32_t>;

// Best-first searches. Each node costs its parent's cost, the step's drawn
// length and 1.25 times the whole-pixel distance to the target; a province
// is closed when it is first reached, so the first route to it is kept.
// Among equal costs the heap gives back the node pushed first unless a
// sinking node stops above it. The found ids are put in front of what the
// path holds; from equal to to answers true with nothing added.
class CPathFind
{
public:
    CPathFind() = default;
    virtual ~CPathFind() = default;

    // For one army or fleet, by the unit's own rules below.
    bool Find(CUnit const* pUnit, CProvince const* pFrom, CProvince const* pTo, CPath* pPath) const;
    // For a country without a unit (a colonist's walk): it must have access
    // to the target, know it and not be at war with its owner.
    static bool Find(CCountryTag const& country, CProvince const* pFrom, CProvince const* pTo, CPath* pPath);
    // As the country search, but only land provinces are expanded.
    static bool FindThroughLandOnly(CCountryTag const& country, CProvince const* pFrom, CProvince const* pTo,
                                    CPath* pPath);
    // Through sea zones only (owners, access and fleets ignored); the target
    // may be a port. Impassable borders are never crossed, lakes never
    // entered. Ids outside the map answer false.
    static bool FindSeaPath(CMap const& Map, int32_t nFrom, int32_t nTo, CPath* pPath);

    // The unit may enter the target at all.
    virtual bool IsValidArgument(CUnit const* pUnit, CProvince const* pFrom, CProvince const* pTo) const;
    // The unit may step from current to neighbour over the adjacency.
    virtual bool IsValidTarget(CUnit const* pUnit, CProvince const* pTarget, CProvince const* pCurrent,
                               CProvince const* pNeighbour, SAdjacency const& Adjacency) const;
    virtual bool IsTargetReached(CUnit const* pUnit, CProvince const* pCurrent, CProvince const* pTo) const;

    // A sea crossing held by an enemy fleet with ships that is not retreating.
    static bool IsStraitBlocked(CUnit const* pUnit, SAdjacency const& Adjacency);

    // Integer square root, rounding down (0 and 1 as they are; negative gives 0).
    static int32_t IntegerSquareRoot(int64_t nValue);
};

// Answers FindThroughLandOnly for one start and many targets: the land
// provinces around the start are walked once, on the first question. Should
// a step with a negative length be met, each question runs the search itself.
// The map does not change during a game, so one walk may serve many days.
class CLandReach
{
public:
    explicit CLandReach(CProvince const* pFrom) : m_pFrom(pFrom) {}
    bool Reaches(CCountryTag const& country, CProvince const* pTo);
    CProvince const* GetFrom() const { return m_pFrom; }

private:
    void Walk();

    CProvince const* m_pFrom;
    std::vector<uint64_t> m_Reached;
    bool m_bWalked = false;
    bool m_bExact = false;
};

// Keeps out of land provinces where the enemy is stronger than the unit,
// unless that province is the target.
class CSafePathFind : public CPathFind
{
public:
    bool IsValidTarget(CUnit const* pUnit, CProvince const* pTarget, CProvince const* pCurrent,
                       CProvince const* pNeighbour, SAdjacency const& Adjacency) const override;
};
