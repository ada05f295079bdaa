// The numbers that summarise a country for comparison: the economy, diplomacy and difficulty ratings, the
// prestige rank, the national powers the computer opponents weigh, the inland-sea port ratio and desperation.
// Nothing is cached: every rating walks every country of the game.
#include <algorithm>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/government.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/world/gamestate.h"

namespace
{
// What a centre of trade in an owned province adds to the economy rating's value.
constexpr int32_t CENTER_OF_TRADE_ECONOMY_VALUE = 40;

CCurrentGameState* RatingsGame()
{
    return CCurrentGameState::GetInstance();
}

// The country at a database index when the game state holds one there.
CCountry const* CountryAtIndex(int32_t index)
{
    CCurrentGameState* const pGame = RatingsGame();
    if (pGame == nullptr || index < 0 || static_cast<size_t>(index) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountries()[static_cast<size_t>(index)];
}

// The existing countries among the game's first `limit` indexes whose value is strictly above `mine`.
template<class TValue, class TCalc>
int32_t CountAbove(int32_t limit, TValue mine, TCalc calc)
{
    int32_t above = 0;
    for (int32_t index = 0; index < limit; ++index)
    {
        CCountry const* const pOther = CountryAtIndex(index);
        if (pOther != nullptr && pOther->Exists() && calc(*pOther) > mine)
        {
            ++above;
        }
    }
    return above;
}

int32_t GameCountryLimit()
{
    CCurrentGameState* const pGame = RatingsGame();
    return pGame != nullptr ? pGame->GetMaxNumberOfCountries() : 0;
}

// A count times a factor, multiplied in floating point and then made fixed point.
CFixedPoint CountTimes(int32_t count, float factor)
{
    return CFixedPoint(factor * static_cast<float>(count));
}

CFixedPoint AtMost(CFixedPoint value, CFixedPoint maximum)
{
    return value > maximum ? maximum : value;
}

CFixedPoint GlobalValue(CCountry const& country, ModifierType kind)
{
    return country.GetGlobalModifier().GetValue(kind);
}

CFixedPoint const ONE(1);
CFixedPoint const POWER_BASE(0.01);
CFixedPoint const NAVAL_POWER_CAP(0.66);
} // namespace

int32_t CCountry::GetRatingForCountAbove(int32_t above)
{
    if (above <= 4)
    {
        return 6;
    }
    if (above <= 9)
    {
        return 5;
    }
    if (above < 20)
    {
        return 4;
    }
    if (above < 50)
    {
        return 3;
    }
    if (above < 70)
    {
        return 2;
    }
    return 1;
}

int32_t CCountry::CalcEconomyRatingValue() const
{
    CTechnologyGroup const* const pGroup =
        m_pTechnologyGroup != nullptr ? m_pTechnologyGroup : CNullTechnologyGroup::GetNullTechnologyGroup();
    CFixedPoint const base = GetTaxIncome() + CFixedPoint(CENTER_OF_TRADE_ECONOMY_VALUE * m_nNumOfCots);
    return (base * pGroup->GetModifier()).GetTruncated();
}

int32_t CCountry::GetEconomyRating() const
{
    return GetRatingForCountAbove(CountAbove(GameCountryLimit(), CalcEconomyRatingValue(),
                                             [](CCountry const& other) { return other.CalcEconomyRatingValue(); }));
}

int32_t CCountry::CalcDiplomacyRatingValue() const
{
    int32_t value = m_OwnedProvinces.GetCount() / 10 + m_nNumOfRoyalMarriages + m_nNumOfVassals;
    if (m_pReligion != nullptr && m_pReligion->CanBeAnnexed())
    {
        value /= 3;
    }
    return value;
}

int32_t CCountry::GetDiplomacyRating() const
{
    return GetRatingForCountAbove(CountAbove(GameCountryLimit(), CalcDiplomacyRatingValue(),
                                             [](CCountry const& other) { return other.CalcDiplomacyRatingValue(); }));
}

int32_t CCountry::CalcDifficultyRatingValue() const
{
    return (3 * GetEconomyRating() + 2 * GetMilitaryRating() + GetDiplomacyRating()) / 6;
}

int32_t CCountry::GetDifficultyRating() const
{
    // Reversed: the more countries rate above this one, the harder it is to play.
    int32_t const above = CountAbove(GameCountryLimit(), CalcDifficultyRatingValue(),
                                     [](CCountry const& other) { return other.CalcDifficultyRatingValue(); });
    return 7 - GetRatingForCountAbove(above);
}

int32_t CCountry::CalculateCurrentRank() const
{
    CCountryDataBase const* const pDatabase = CCountryDataBase::GetInstance();
    int32_t const count = pDatabase != nullptr ? pDatabase->GetCount() : 0;
    return 1 + CountAbove(count, m_Prestige, [](CCountry const& other) { return other.GetPrestige(); });
}

CFixedPoint CCountry::CalcNavalPower() const
{
    return AtMost(CountTimes(m_nNumOfPorts, 0.1f), NAVAL_POWER_CAP);
}

CFixedPoint CCountry::CalcProductionPower() const
{
    CFixedPoint power = POWER_BASE + CFixedPoint(0.4) * GetProductionEfficiency();
    // Without a city there is no production to share out: the term counts nothing rather than dividing by zero.
    if (m_nNumOfCities > 0)
    {
        CFixedPoint const perCity = (GetTaxIncome() * CFixedPoint(0.15)) / CFixedPoint(m_nNumOfCities);
        power += CFixedPoint(0.5) * AtMost(perCity, ONE);
    }
    return AtMost(power, ONE);
}

CFixedPoint CCountry::CalcReligionPower() const
{
    CFixedPoint power = POWER_BASE + CFixedPoint(0.1) * GlobalValue(*this, MODIFIER_MISSIONARIES) +
                        CountTimes(m_nNumOfCardinals, 0.05f);
    if (m_pGovernment != nullptr && m_pGovernment->IsReligious())
    {
        power += CFixedPoint(0.5);
    }
    return AtMost(power, ONE);
}

CFixedPoint CCountry::CalcUnstablePower() const
{
    CFixedPoint power = POWER_BASE;
    int32_t const controlled = m_ControlledProvinces.GetCount();
    if (controlled > 0)
    {
        power += (CFixedPoint(0.1) * GlobalValue(*this, MODIFIER_LOCAL_REVOLT_RISK)) / CFixedPoint(controlled);
    }
    return power;
}

CFixedPoint CCountry::CalcTradePower() const
{
    CFixedPoint const power = POWER_BASE + CountTimes(m_nNumOfMonopolies, 0.1f) + CountTimes(m_nNumOfCots, 0.5f) +
                              CountTimes(m_nTotalMerchantLevel, 0.05f) + CFixedPoint(0.05) * GetTradeEfficiency();
    return AtMost(power, ONE);
}

CFixedPoint CCountry::CalcColonialPower() const
{
    CFixedPoint power = POWER_BASE + CFixedPoint(0.1) * GlobalValue(*this, MODIFIER_COLONISTS) +
                        CountTimes(GetNumOfLeaders(LEADER_EXPLORER), 0.1f) +
                        CountTimes(GetNumOfLeaders(LEADER_CONQUISTADOR), 0.1f) +
                        CountTimes(m_OwnerAreas.GetCount(), 0.05f);
    if (m_nNumOfPorts > m_nNumOfCities / 2 && m_nNumOfCities > 2)
    {
        power += CFixedPoint(0.2);
    }
    else if (m_nNumOfPorts == 0)
    {
        power = CFixedPoint();
    }
    // A country that already holds colonies and can reach them from home is twice as keen.
    if (GetNumOfColonies() > 0 && m_nNumOfPorts > 0)
    {
        power = power * CFixedPoint(2);
    }
    power = power * (ONE - m_InlandSeaPortRatio);
    return AtMost(power, ONE);
}

CFixedPoint CCountry::CalcLandPower() const
{
    // Without a city there is no land to hold: no power rather than a division by zero.
    if (m_nNumOfCities <= 0)
    {
        return CFixedPoint();
    }
    return AtMost(m_MaxManpower / CFixedPoint(2 * m_nNumOfCities), ONE);
}

CFixedPoint CCountry::CalcDesperation() const
{
    if (!m_bAtWar)
    {
        return CFixedPoint();
    }
    COwnerArea const* const pHome = GetHomeArea();
    int32_t sum = 0;
    int32_t held = 0;
    for (int32_t const id : m_CoreProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr || pProvince->GetOwner() != m_Tag)
        {
            continue;
        }
        COwnerArea const* const pArea = pProvince->GetOwnerArea();
        if (pArea == nullptr || pHome == nullptr || (pArea != pHome && !pHome->IsAdjacent(pArea)))
        {
            continue;
        }
        int32_t const value = pProvince->GetWarValue();
        sum += value;
        if (pProvince->GetController() == m_Tag)
        {
            held += value;
        }
    }
    CFixedPoint desperation = ONE - CFixedPoint(held) / CFixedPoint(std::max(sum, 1));
    CProvince const* const pCapital = m_nCapital != 0 ? ProvinceOfCurrentGame(m_nCapital) : nullptr;
    if (pCapital != nullptr && pCapital->GetController() != m_Tag)
    {
        desperation += CFixedPoint(0.1);
    }
    return desperation;
}
