// The rules a new game's countries start by, as pure functions of their inputs: the time since the earliest start,
// war exhaustion, a starting fleet's ship categories and the merchants placed in a centre of trade.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "game/military/subunit.h"

class CRZ5Date;

namespace startattributes
{
// Years from the earliest start to the date: (year - 1453) + (month index - 1) / 12, the month index from 0.
CFixedPoint Elapsed(CRZ5Date const& date);

// At war: 0.05 a month of the oldest war, at most 4. At peace: 3 less 0.05 a month since the last war ended, at least 0.
CFixedPoint WarExhaustion(bool atWar, int32_t months);

// The category of the ship numbered from 0 in a starting fleet: galleys for the inland-sea share r of the ports'
// strength p, then big ships, light ships, and transports above trunc(p); h is half the strength before the share.
SubUnitType ShipType(int32_t index, CFixedPoint inlandShare, CFixedPoint strength, CFixedPoint half);

// What a country knows of a centre of trade when it places its first merchants there.
struct SMerchantFacts
{
    int32_t m_nMerchants = 0;     // the whole merchants of the country modifier, at least 0
    bool m_bOwnsCentre = false;   // the country owns the centre's province
    int32_t m_nCities = 0;
    bool m_bSameCultureGroup = false; // the province's culture is of the country's culture group
    bool m_bOwnsAnyCentre = false;
    bool m_bNeighbourOfOwner = false; // the province's owner counts the country as a neighbour
    bool m_bMayHaveMonopoly = false;
    int32_t m_nMonopolyMerchants = 0; // whole part of the define
    int32_t m_nMaxMerchants = 0;      // whole part of the define
    int32_t m_nTotalLevel = 0;        // merchants of every country in the centre
};

// The level the country's merchant starts at; below 1 none is placed.
int32_t MerchantLevel(SMerchantFacts const& facts);
} // namespace startattributes
