// CProvince: the daily and monthly update and the monthly winter.
#include "engine/core/random.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/port.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// A looting is remembered this many days.
constexpr int32_t LOOTED_DAYS = 180;
// Each draw of the monthly winter is a number from 0 to 19.
constexpr int32_t WINTER_DICE = 20;
// The random stream passed to both winter draws in DetermineWinter.
constexpr CRandom::EDebugRandom RANDOM_WINTER = 26;
constexpr int32_t MAXIMUM_WINTER = 3;
// Redraw bits: winter on or off, winter level.
constexpr int32_t REDRAW_WINTER_ON_OFF = 8;
constexpr int32_t REDRAW_WINTER_LEVEL = 16;
// Every city size is written to the history once in this many years.
constexpr int32_t CITY_SIZE_RECORD_YEARS = 10;

// Builds a fixed-point number from its raw underlying value, not from a whole number, so the 100
// and 750 used below are not 100.0 and 750.0.
CFixedPoint ProvinceUpdateRaw(int32_t thousandths)
{
    return CFixedPoint(fixed().SetUnderlyingValue(thousandths));
}

// A fleet blockades the ports of its country's enemies (the same rule that sets the blockaded flag).
bool ProvinceUpdateMayBlockade(CUnit const& unit, CProvince const& province)
{
    CCountry const* const pOwner = CountryOfCurrentGame(province.GetOwner());
    return unit.IsNavy() && pOwner != nullptr && pOwner->IsEnemy(unit.GetCountry());
}
} // namespace

void CProvince::DailyUpdate()
{
    // Constructions advance first. After that, a controller that is not at war with a valid owner
    // hands the province back to the owner.
    AdvanceConstructions(CCurrentGameState::Today());
    if (m_Owner.IsValid() && m_Owner.GetID() != m_Controller.GetID() &&
        !provincecountry::IsEnemy(m_Owner, m_Controller))
    {
        SetController(m_Owner, CCurrentGameState::Today(), true);
    }
    UpdateLooted();
}

void CProvince::UpdateLooted()
{
    // Looted stays true while the looted date is later than LOOTED_DAYS before today; a looting
    // 100 days ago counts, one 200 days ago does not.
    CRZ5Date limit = CCurrentGameState::Today();
    limit.AddDays(-LOOTED_DAYS);
    m_bLooted = m_LootedDate > limit;
}

void CProvince::MonthlyUpdate()
{
    // Winter is drawn before the modifier is recalculated, so the later steps this month use a
    // fresh modifier.
    DetermineWinter();
    CalculateModifier();
    SpreadDiscoveries(false);
    RegrowGarrison();
    GrowCity();
    PayBlockaders();
    // Base revolt risk falls by 1/12 each month and stops at zero; 0.05 becomes 0, not a negative
    // value.
    m_BaseRevoltRisk -= CFixedPoint(1) / CFixedPoint(12);
    if (m_BaseRevoltRisk < CFixedPoint())
    {
        m_BaseRevoltRisk = CFixedPoint();
    }
}

void CProvince::RegrowGarrison()
{
    // The garrison does not regrow during a siege.
    if (GetSiege() != nullptr)
    {
        return;
    }
    CFixedPoint const perLevel = CDefines::AccessInstance()->GetValue(CDefines::GARRISON_PER_FORT_LEVEL);
    CFixedPoint const fortLevel = CFixedPoint(GetFortLevel());
    // Growth is the growth modifier times the per-level garrison times the fort level, capped at
    // fort level times per-level and floored at zero. With 1000 per level, fort level 2 and a 0.1
    // modifier, the garrison gains 200, up to 2000.
    CFixedPoint garrison = m_Garrison + m_Modifier.GetValue(MODIFIER_GARRISON_GROWTH) * perLevel * fortLevel;
    CFixedPoint const maximum = fortLevel * perLevel;
    if (garrison > maximum)
    {
        garrison = maximum;
    }
    SetGarrison(garrison < CFixedPoint() ? CFixedPoint() : garrison);
}

void CProvince::GrowCity()
{
    // A province with no city size does not grow.
    if (m_CitySize <= CFixedPoint())
    {
        return;
    }
    bool const wasCity = IsCity();
    CFixedPoint const rate = CDefines::AccessInstance()->GetValue(CDefines::POPULATION_GROWTH) +
                             m_Modifier.GetValue(MODIFIER_POPULATION_GROWTH);
    // Monthly growth is the size times the yearly rate over 12, and it is scaled by the raw 100
    // before it is added.
    CFixedPoint const growth = m_CitySize * rate / CFixedPoint(12);
    AddCitySize(growth * ProvinceUpdateRaw(100));
    // A province that was a city and stopped being one this month is set to 1000.
    if (wasCity && !IsCity())
    {
        SetCitySize(CFixedPoint(1000), false, false);
    }
    CRZ5Date const today = CCurrentGameState::Today();
    // On the first day of the first month of every tenth year (month and day count from zero), the
    // size is written to the history.
    if (today.GetYear() % CITY_SIZE_RECORD_YEARS == 0 && today.GetMonthOfYear() == 0 && today.GetDayOfMonth() == 0)
    {
        SetCitySize(m_CitySize, true, false);
    }
    // A province that has an owner but no settlement loses its owner and its controller today.
    if (!HasSettlement() && m_Owner.IsValid())
    {
        // The colony is abandoned.
        SetOwner(CCountryTag(), today, true, false);
        SetController(CCountryTag(), today, true);
    }
    if (!m_Owner.IsValid())
    {
        // An unowned province has its city size cleared.
        SetCitySize(CFixedPoint(), m_CitySize > CFixedPoint(1), true);
    }
    // Once the province is a city, its natives join it: native size times 100 is added to the city
    // and the natives are set to zero.
    if (IsCity() && m_NativeSize > CFixedPoint())
    {
        AddCitySize(m_NativeSize * CFixedPoint(100));
        SetNativeSize(CFixedPoint(), true);
    }
}

void CProvince::PayBlockaders()
{
    // Only a blockaded province with a port pays.
    if (!m_bBlockaded || !HasPort())
    {
        return;
    }
    CProvince* const pSeaZone = ProvinceOfCurrentGame(GetPort()->GetSeaZone());
    if (pSeaZone == nullptr)
    {
        return;
    }
    // The monthly pool is the trade value times the raw 750, over 12, split per sub-unit across
    // all blockading fleets in the sea zone. A fleet with 3 of 4 sub-units gets 3/4 of the pool,
    // times 1 plus its country's blockade efficiency.
    CFixedPoint share = GetTradeValue() * ProvinceUpdateRaw(750) / CFixedPoint(12);
    int32_t count = 0;
    for (CUnit* pUnit : pSeaZone->GetUnits())
    {
        if (ProvinceUpdateMayBlockade(*pUnit, *this))
        {
            count += pUnit->GetNumSubUnits();
        }
    }
    // With no blockading sub-units the pool is not divided, and the second loop pays no one
    // because it uses the same test.
    if (count > 0)
    {
        share = share / CFixedPoint(count);
    }
    for (CUnit* pUnit : pSeaZone->GetUnits())
    {
        if (!ProvinceUpdateMayBlockade(*pUnit, *this))
        {
            continue;
        }
        CCountry* const pCountry = CountryOfCurrentGame(pUnit->GetCountry());
        if (pCountry == nullptr)
        {
            continue;
        }
        CFixedPoint const efficiency =
            CFixedPoint(1) + provincecountry::GlobalValue(pUnit->GetCountry(), MODIFIER_BLOCKADE_EFFICIENCY);
        pCountry->AddIncome(INCOME_PEACE, share * CFixedPoint(pUnit->GetNumSubUnits()) * efficiency);
    }
}

void CProvince::DetermineWinter()
{
    // A province whose template has no winter, or that has no template, never changes its winter
    // level.
    int32_t const climate = m_pTemplate != nullptr ? m_pTemplate->GetWinter() : 0;
    if (climate == 0)
    {
        return;
    }
    int32_t const before = m_nWinterLevel;
    int32_t wintryNeighbours = 0;
    for (SAdjacency const& adjacency : m_pTemplate->GetAdjacencies())
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
        if (pNeighbour != nullptr && pNeighbour->GetWinterLevel() != 0)
        {
            ++wintryNeighbours;
        }
    }
    int32_t const month = CCurrentGameState::Today().GetMonthOfYear();
    // Winter can deepen in month 0 and months 9 to 11, counted from zero. The chance is climate
    // squared, plus 1 in months 10 and 11, plus 1 and the count of wintry neighbours in month 11.
    // With climate 2, month 11 and 3 wintry neighbours, the chance is 9, so draws of 0 to 8 deepen
    // it: 9 in 20.
    if (month == 0 || month > 8)
    {
        int32_t chance = climate * climate;
        if (month == 10 || month == 11)
        {
            chance += 1;
        }
        if (month == 11)
        {
            chance += 1 + wintryNeighbours;
        }
        if (chance > CRandom::GetInteger(RANDOM_WINTER) % WINTER_DICE)
        {
            IncreaseWinter();
        }
    }
    else
    {
        // In months 1 to 8 the level falls by one once the draw is at least climate squared minus
        // twice the month, and every month from month 3 on. With climate 3 in month 1 the
        // threshold is 7, so draws of 7 to 19 lower the level.
        int32_t const draw = CRandom::GetInteger(RANDOM_WINTER) % WINTER_DICE;
        int32_t const chance = climate * climate - 2 * month;
        if ((chance <= draw || month > 2) && m_nWinterLevel > 0)
        {
            --m_nWinterLevel;
        }
    }
    // Any change redraws the level. Crossing to or from zero also redraws the winter-on-or-off
    // layer.
    if (m_nWinterLevel != before && m_pGraphicsOwner != nullptr)
    {
        m_pGraphicsOwner->SetNeedsUpdate(REDRAW_WINTER_LEVEL, m_nID);
        if ((before == 0) != (m_nWinterLevel == 0))
        {
            m_pGraphicsOwner->SetNeedsUpdate(REDRAW_WINTER_ON_OFF, m_nID);
        }
    }
}

void CProvince::IncreaseWinter()
{
    int32_t const climate = m_pTemplate != nullptr ? m_pTemplate->GetWinter() : 0;
    // The level never rises to or past the province's climate in this step. From 2 or above it
    // becomes MAXIMUM_WINTER; below 2 it rises by one.
    if (m_nWinterLevel >= climate)
    {
        return;
    }
    m_nWinterLevel = m_nWinterLevel >= 2 ? MAXIMUM_WINTER : m_nWinterLevel + 1;
}
