// CProvince: the yearly economic values (tax, production, trade, duties, fees, manpower) and the settlement classes.
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/building.h"
#include "game/rules/tradegoods.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"

namespace
{
// Builds a value from its underlying integer. The constants below treat it as thousandths, so
// Raw(999) is 0.999 and Raw(100) is 0.1.
CFixedPoint Raw(int32_t thousandths)
{
    return CFixedPoint(fixed().SetUnderlyingValue(thousandths));
}

// A settlement starts at 0.999 people; a city at 1000.
CFixedPoint const SETTLEMENT_SIZE = Raw(999);
CFixedPoint const CITY_SIZE = CFixedPoint(1000);
// The city size over 1000 that doubles production.
CFixedPoint const PRODUCTION_SIZE_SPAN = CFixedPoint(200000);
CFixedPoint const GOLD_PER_PRODUCTION_SIZE = CFixedPoint(40);
CFixedPoint const MANUFACTORY_INCOME = CFixedPoint(6);
CFixedPoint const MERCHANT_HARBOUR_FEE = CFixedPoint(3);
CFixedPoint const EXPORT_DUTY_CITY_BASE = CFixedPoint(10);
CFixedPoint const MANPOWER_DIVISOR = CFixedPoint(8);
CFixedPoint const ONE_TENTH = Raw(100);

CFixedPoint AtLeastZero(CFixedPoint value)
{
    return value < CFixedPoint() ? CFixedPoint() : value;
}

CFixedPoint AtMost(CFixedPoint value, CFixedPoint ceiling)
{
    return value > ceiling ? ceiling : value;
}
} // namespace

bool CProvince::HasSettlement() const
{
    // A city size of 0.999 or more is a settlement; anything below, including zero, is none.
    return m_CitySize >= SETTLEMENT_SIZE;
}

bool CProvince::IsColony() const
{
    // A colony is a settlement below 1000, and a city is one at 1000 or more. The two never
    // overlap and together cover every settlement.
    return HasSettlement() && m_CitySize < CITY_SIZE;
}

bool CProvince::IsCity() const
{
    return HasSettlement() && !IsColony();
}

int32_t CProvince::GetColonyLevel() const
{
    // size/1000 times 10, which is size/100, truncated, with a floor of 1. E.g. size 450 gives
    // 4.5, so 4; size 50 gives 0.5, so 1.
    CFixedPoint const level = (m_CitySize / CITY_SIZE) * (CITY_SIZE / CFixedPoint(100));
    return (level < CFixedPoint(1) ? CFixedPoint(1) : level).GetTruncated();
}

bool CProvince::IsCenterOfTradeSeat() const
{
    // True only for the province that hosts its center of trade, not for provinces merely attached
    // to it.
    return m_pCenterOfTrade != nullptr && m_pCenterOfTrade->GetLocation() == this;
}

bool CProvince::IsOwnersCapital() const
{
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    return pOwner != nullptr && pOwner->GetCapital() == m_nID;
}

bool CProvince::IsOverseas() const
{
    CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
    // Capital id 0 means the country has none, and so no home area to be overseas from.
    if (pOwner == nullptr || pOwner->GetCapital() == m_nID || pOwner->GetCapital() <= 0)
    {
        return false;
    }
    // Overseas means the capital lies in a different owner area. A capital id that resolves to no
    // province counts as not overseas.
    CProvince const* const pCapital = ProvinceOfCurrentGame(pOwner->GetCapital());
    return pCapital != nullptr && pCapital->GetOwnerArea() != m_pOwnerArea;
}

CFixedPoint CProvince::GetCurrentTaxIncome() const
{
    CFixedPoint const base = m_BaseTax + m_Modifier.GetValue(MODIFIER_TAX_INCOME);
    // The factor is the sum of the modifiers with no 1 added, clamped at 0, so a negative sum
    // gives no tax. E.g. base 4 plus flat 1 with factor 0.5+0.25 gives 3.75.
    CFixedPoint factor = m_Modifier.GetValue(MODIFIER_LOCAL_TAX_MODIFIER) +
                         provincecountry::GlobalValue(m_Controller, MODIFIER_GLOBAL_TAX_MODIFIER);
    if (IsOverseas())
    {
        factor += provincecountry::GlobalValue(m_Controller, MODIFIER_OVERSEAS_INCOME);
    }
    return base * AtLeastZero(factor);
}

CFixedPoint CProvince::GetProductionSize() const
{
    // For cities this is 1 plus (size-1000)/200000, capped so the result lies between 1 and 2.
    // E.g. 101000 gives 1.5. For colonies it is level times 0.1, capped at 1, e.g. level 4 gives
    // 0.4. With no settlement it is 1.
    if (IsCity())
    {
        return CFixedPoint(1) + AtMost((m_CitySize - CITY_SIZE) / PRODUCTION_SIZE_SPAN, CFixedPoint(1));
    }
    if (IsColony())
    {
        return AtMost(CFixedPoint(GetColonyLevel()) * ONE_TENTH, CFixedPoint(1));
    }
    return CFixedPoint(1);
}

CFixedPoint CProvince::GetTradeValue() const
{
    // Price times production size is clamped at 0 before the flat trade income is added. The
    // result is then scaled by 1 plus the local and global trade modifiers, and that product is
    // not clamped. m_pTradeGoods must be set.
    CFixedPoint value = AtLeastZero(m_pTradeGoods->GetCurrentPrice() * GetProductionSize());
    value += m_Modifier.GetValue(MODIFIER_TRADE_INCOME);
    CFixedPoint const factor = CFixedPoint(1) + m_Modifier.GetValue(provincekind::LOCAL_TRADE_INCOME_MODIFIER) +
                               provincecountry::GlobalValue(m_Controller, provincekind::GLOBAL_TRADE_INCOME_MODIFIER);
    return value * factor;
}

CFixedPoint CProvince::GetProductionIncome() const
{
    if (!HasSettlement())
    {
        return CFixedPoint();
    }
    if (m_pTradeGoods->IsGoldType())
    {
        // Gold-type goods bypass price and efficiency: 40 per production size, e.g. a city at 1.5
        // gives 60.
        return GetProductionSize() * GOLD_PER_PRODUCTION_SIZE;
    }
    return GetTradeValue() * provincecountry::ProductionEfficiency(m_Controller);
}

CFixedPoint CProvince::GetManufactoryIncome() const
{
    // Only the first valid manufactory counts. It gives 6, or 12 when it has a bonus for the
    // province's goods.
    for (CBuilding const* pBuilding : m_Buildings)
    {
        if (pBuilding->IsValid() && pBuilding->IsManufactory())
        {
            return pBuilding->IsBonus(m_pTradeGoods) ? MANUFACTORY_INCOME * CFixedPoint(2) : MANUFACTORY_INCOME;
        }
    }
    return CFixedPoint();
}

CFixedPoint CProvince::GetHarborFees() const
{
    // Nothing while occupied (owner differs from controller), besieged or without a center of
    // trade. Otherwise it is 3 per total level, e.g. level 4 gives 12.
    if (m_Owner.GetID() != m_Controller.GetID() || GetSiege() != nullptr || m_pCenterOfTrade == nullptr)
    {
        return CFixedPoint();
    }
    return CFixedPoint(m_pCenterOfTrade->GetTotalLevel()) * MERCHANT_HARBOUR_FEE;
}

CFixedPoint CProvince::GetExportDuties() const
{
    if (m_Owner.GetID() != m_Controller.GetID() || GetSiege() != nullptr)
    {
        return CFixedPoint();
    }
    // Cities use 10 plus production size. Colonies and provinces without a settlement use the
    // colony level, which is at least 1. The result is scaled by the owner's trade efficiency.
    CFixedPoint const base = IsCity() ? EXPORT_DUTY_CITY_BASE + GetProductionSize() : CFixedPoint(GetColonyLevel());
    return base * provincecountry::TradeEfficiency(m_Owner);
}

CFixedPoint CProvince::GetTradeImportance() const
{
    if (!m_Owner.IsValid())
    {
        // -1 marks an unowned province.
        return CFixedPoint(-1);
    }
    CFixedPoint importance = ONE_TENTH + GetProductionSize();
    CProvince const* const pSeat = m_pCenterOfTrade != nullptr ? m_pCenterOfTrade->GetLocation() : nullptr;
    if (pSeat != nullptr)
    {
        // Ten times the map distance to the center of trade's seat is added, so a farther province
        // scores higher.
        importance += CFixedPoint(10) * CMap::AccessInstance()->GetDistance(m_nID, pSeat->GetID());
    }
    return importance + CFixedPoint(3) * provincecountry::TradeEfficiency(m_Owner);
}

CFixedPoint CProvince::GetManpowerBaseFactor() const
{
    // E.g. a city at production size 2 gives 0.25.
    return GetProductionSize() / MANPOWER_DIVISOR;
}

CFixedPoint CProvince::GetCurrentManpowerIncome() const
{
    // Base manpower times the size factor plus flat local manpower, scaled by 1 plus the local and
    // global modifiers. Both the factor and the result are clamped at 0. The global modifier is
    // the owner's here, while tax uses the controller's.
    CFixedPoint const manpower = m_Manpower * GetManpowerBaseFactor() + m_Modifier.GetValue(provincekind::LOCAL_MANPOWER);
    CFixedPoint const factor =
        AtLeastZero(CFixedPoint(1) + m_Modifier.GetValue(MODIFIER_LOCAL_MANPOWER_MODIFIER) +
                    provincecountry::GlobalValue(m_Owner, MODIFIER_GLOBAL_MANPOWER_MODIFIER));
    return AtLeastZero(manpower * factor);
}
