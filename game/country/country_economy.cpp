// The country's taxes, production and efficiencies: sums over its provinces, the blockade of its home ports and its overseas income.
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/technologystatus.h"
#include "game/rules/tradegoods.h"
#include "game/world/gamestate.h"

namespace
{
// The province modifier kind of the share of the tax income paid as direct taxes.
constexpr ModifierType DIRECT_TAX_PERCENTAGE = 82;
// The smallest efficiency a country has.
CFixedPoint const MINIMUM_EFFICIENCY(0.01f);
// The smallest estimated monthly income.
CFixedPoint const MINIMUM_ESTIMATE(0.001f);

// A province without a template has no port.
bool HasPort(CProvince const& province)
{
    return province.GetTemplate() != nullptr && province.GetTemplate()->HasPort();
}

// Sums the value over the controlled provinces the country owns.
template<class TValue>
CFixedPoint SumOwnedAndControlled(CCountry const& country, TValue value)
{
    // Only provinces the country both controls and owns are summed, so occupied provinces on
    // either side are left out.
    CFixedPoint sum;
    CCountryTag const tag = country.GetCountryTag();
    for (int32_t const id : country.GetControlledProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && pProvince->GetOwner() == tag)
        {
            sum += value(*pProvince);
        }
    }
    return sum;
}

CFixedPoint AtLeast(CFixedPoint value, CFixedPoint minimum)
{
    return value < minimum ? minimum : value;
}

// The owned provinces with a port in the owner area of the capital: their
// number and how many of them are blockaded.
struct SHomePorts
{
    int32_t m_nPorts = 0;
    int32_t m_nBlockaded = 0;
};

// The home area is the capital's owner area. With no capital, that area is null, and only ports
// whose owner area is also null are counted.
SHomePorts CountHomePorts(CCountry const& country)
{
    SHomePorts ports;
    CProvince const* const pCapital = country.GetCapital() != 0 ? ProvinceOfCurrentGame(country.GetCapital()) : nullptr;
    COwnerArea const* const pHomeArea = pCapital != nullptr ? pCapital->GetOwnerArea() : nullptr;
    for (int32_t const id : country.GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr || !HasPort(*pProvince) || pProvince->GetOwnerArea() != pHomeArea)
        {
            continue;
        }
        ++ports.m_nPorts;
        if (pProvince->IsBlockaded())
        {
            ++ports.m_nBlockaded;
        }
    }
    return ports;
}
} // namespace

CFixedPoint CCountry::GetTaxIncome() const
{
    return SumOwnedAndControlled(*this, [](CProvince const& province) { return province.GetCurrentTaxIncome(); });
}

// Each province's tax income times its direct-tax share, so 10 × 0.4 adds 4.
CFixedPoint CCountry::GetDirectTaxes() const
{
    return SumOwnedAndControlled(*this, [](CProvince const& province) {
        return province.GetCurrentTaxIncome() * province.GetModifier().GetValue(DIRECT_TAX_PERCENTAGE);
    });
}

// The tax-income modifier is added as a flat amount to each province's base tax.
CFixedPoint CCountry::GetPotentialBaseTax() const
{
    return SumOwnedAndControlled(*this, [](CProvince const& province) {
        return province.GetBaseTax() + province.GetModifier().GetValue(MODIFIER_TAX_INCOME);
    });
}

// Books a twelfth of each province's yearly production and manufactory income per call. Production
// from gold goods goes under gold income. Controlled provinces count here even when owned by
// another country, unlike the tax sums.
void CCountry::ProcessProductionIncome()
{
    CFixedPoint const months(12);
    for (int32_t const id : m_ControlledProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        CTradeGoods const* const pGoods = pProvince->GetTradeGoods();
        bool const gold = pGoods != nullptr && pGoods->IsGoldType();
        AddIncome(gold ? INCOME_GOLD : INCOME_PRODUCTION, pProvince->GetProductionIncome() / months);
        AddIncome(INCOME_MANUFACTORY, pProvince->GetManufactoryIncome() / months);
    }
}

// The efficiency never falls below 0.01, whatever the modifiers subtract.
CFixedPoint CCountry::GetTradeEfficiency() const
{
    CFixedPoint const technology =
        m_pTechnologyStatus != nullptr ? m_pTechnologyStatus->GetTradeEfficiency() : CFixedPoint();
    return AtLeast(technology + GetGlobalModifier().GetValue(MODIFIER_TRADE_EFFICIENCY), MINIMUM_EFFICIENCY);
}

CFixedPoint CCountry::GetProductionEfficiency() const
{
    CFixedPoint const technology =
        m_pTechnologyStatus != nullptr ? m_pTechnologyStatus->GetProductionEfficiency() : CFixedPoint();
    return AtLeast(technology + GetGlobalModifier().GetValue(MODIFIER_PRODUCTION_EFFICIENCY), MINIMUM_EFFICIENCY);
}

void CCountry::CalcBlockadedPercent()
{
    SHomePorts const ports = CountHomePorts(*this);
    // Blockaded home ports over all home ports, so 1 of 4 gives 0.25. With no home ports it is
    // zero rather than a division by zero.
    m_BlockadedPercent = ports.m_nPorts == 0 ? CFixedPoint()
                                             : CFixedPoint(static_cast<int>(ports.m_nBlockaded)) /
                                                   CFixedPoint(static_cast<int>(ports.m_nPorts));
}

// Computed as 1 − blockaded share + 0.01 × the overseas-income modifier, floored at zero. For
// example, 0.25 blockaded with a modifier of 10 gives 0.85. It reads the cached share, so
// CalcBlockadedPercent must run first for a current value.
CFixedPoint CCountry::GetOverseasIncomePercent() const
{
    if (CountHomePorts(*this).m_nPorts == 0)
    {
        return CFixedPoint();
    }
    CFixedPoint const factor = CFixedPoint(1) - m_BlockadedPercent +
                               CFixedPoint(0.01f) * GetGlobalModifier().GetValue(MODIFIER_OVERSEAS_INCOME);
    return factor < CFixedPoint() ? CFixedPoint() : factor;
}

void CCountry::UpdateEstimatedMonthlyIncome()
{
    // The estimate never drops below 0.001, even when the current income is zero or negative.
    m_EstimatedMonthlyIncome = AtLeast(m_CurrentIncome, MINIMUM_ESTIMATE);
}

bool CCountry::IsComputerRun() const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // The tag is range-checked against the country list before the game is asked about its
    // controller.
    return pGame != nullptr && m_Tag.GetID() >= 0 &&
           m_Tag.GetID() < static_cast<int32_t>(pGame->GetCountries().size()) && pGame->IsControllerAI(m_Tag);
}

CFixedPoint CCountry::PayExpense(ExpenseType type, CFixedPoint amount)
{
    // A computer-run country pays at most what it has, and nothing from an
    // empty or overdrawn treasury; the book records what was paid.
    if (IsComputerRun() && amount > m_Treasury)
    {
        amount = m_Treasury < CFixedPoint() ? CFixedPoint() : m_Treasury;
    }
    // A country not run by the computer pays the full amount even into debt. A computer-run one
    // with 30 in the treasury asked for 50 pays and records 30.
    m_Ledger.AddExpense(type, amount);
    ChangeTreasury(-amount);
    return amount;
}
