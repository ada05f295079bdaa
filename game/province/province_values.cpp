// CProvince: what a province is worth in war score, in a peace and to the computer opponents' strategy.
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// A province without a valid owner is worth this 1 whatever its tax, manpower, centre of trade or
// fort, and a colony is worth 2 the same way.
constexpr int32_t UNOWNED_WAR_VALUE = 1;
constexpr int32_t COLONY_WAR_VALUE = 2;
constexpr int32_t CENTER_OF_TRADE_WAR_VALUE = 10;
constexpr int32_t CAPITAL_STRATEGIC_VALUE = 6;
} // namespace

int32_t CProvince::GetWarValue() const
{
    if (!m_Owner.IsValid())
    {
        return UNOWNED_WAR_VALUE;
    }
    if (IsColony())
    {
        return COLONY_WAR_VALUE;
    }
    // Tax and manpower are truncated before adding: base tax 5.7 and manpower 2.3 give 5 + 2 + 1 =
    // 8, and the +1 keeps a province with neither at 1 or more.
    int32_t value = m_BaseTax.GetTruncated() + m_Manpower.GetTruncated() + 1;
    if (IsCenterOfTradeSeat())
    {
        value += CENTER_OF_TRADE_WAR_VALUE;
    }
    // The fort level is added after the centre of trade bonus: 8 + 10 + fort level 2 = 20.
    return value + GetFortLevel();
}

CFixedPoint CProvince::GetOccupationValue(int32_t totalWarValue) const
{
    // With no total to share there is no division; the 1 stands in for the share.
    if (totalWarValue <= 0)
    {
        return CFixedPoint(1);
    }
    // The share in percent, divided before it is scaled: war value 8 of a total 40 gives 8 / 40 *
    // 100 = 20.
    return CFixedPoint(GetWarValue()) / CFixedPoint(totalWarValue) * CFixedPoint(100);
}

CFixedPoint CProvince::GetPeaceCost(CCountryTag const& country) const
{
    // A core of the country costs double: war value 8 costs 16 to its core holder and 8 to anyone
    // else.
    int32_t const factor = IsCore(country) ? 2 : 1;
    return CFixedPoint(factor * GetWarValue());
}

int32_t CProvince::GetStrategicValue() const
{
    int32_t value = IsOwnersCapital() ? CAPITAL_STRATEGIC_VALUE : 1;
    bool landNeighbour = false;
    if (m_pTemplate != nullptr)
    {
        for (SAdjacency const& adjacency : m_pTemplate->GetAdjacencies())
        {
            CProvince const* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
            // Impassable links, neighbours not in the current game or without a template, and sea
            // provinces are skipped; they neither count as land neighbours nor add value.
            if (adjacency.m_eType == ADJACENCY_IMPASSABLE || pNeighbour == nullptr ||
                pNeighbour->GetTemplate() == nullptr || !pNeighbour->GetTemplate()->IsLand())
            {
                continue;
            }
            landNeighbour = true;
            if (pNeighbour->GetOwner().GetID() != m_Owner.GetID())
            {
                ++value;
            }
        }
    }
    // With no counted land neighbour the province gets 1 more: a non-capital island is worth 1 + 1
    // = 2.
    return landNeighbour ? value : value + 1;
}
