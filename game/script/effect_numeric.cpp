// The numeric effects: what each adds to its country or province, and its line of description.
#include "game/script/effect_numeric.h"

#include <cstdint>

#include "game/country/country.h"
#include "game/country/countrytypes.h"
#include "game/country/ledger.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"

namespace
{
char const NUMERIC_EFFECT_GAIN_KEY[] = "GAIN";
char const NUMERIC_EFFECT_LOSE_KEY[] = "LOSE";

CString Direction(CFixedPoint value)
{
    // Zero counts as a gain, so a value of 0 reads as GAIN.
    return CString(value >= CFixedPoint() ? NUMERIC_EFFECT_GAIN_KEY : NUMERIC_EFFECT_LOSE_KEY);
}

// A whole-number quantity plus the value, kept within 0 and the largest 32-bit number.
int32_t ClampedSum(int32_t quantity, int32_t value)
{
    // The sum is taken in 64 bits so it cannot wrap; for example, 2147483000 plus 1000 gives
    // INT32_MAX, and 5 plus -9 gives 0.
    int64_t const sum = static_cast<int64_t>(quantity) + value;
    return sum < 0 ? 0 : (sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum));
}

// The value times 100, without sign, with the decimals given.
CString Percent(CFixedPoint value, int decimals)
{
    // The sign is dropped here because each line carries it in its separate DIRECTION key.
    return CString((value * CFixedPoint(100)).Abs().Get(), decimals);
}
} // namespace

CString CTreasuryEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("TREASURY_EFFECT"));
}

void CTreasuryEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry == nullptr)
    {
        return;
    }
    // Positive values are booked as event income; zero and negative values go to event expenses as
    // their magnitude, so 0 books an expense of 0.
    if (m_Value > CFixedPoint())
    {
        pCountry->AddIncome(INCOME_EVENT, m_Value);
    }
    else
    {
        pCountry->AddExpense(EXPENSE_EVENTS, m_Value.Abs());
    }
}

CString CPrestigeEffect::GetDesc(CEventScope& scope) const
{
    // Prestige is shown as a percentage with two decimals, next to the scope's province.
    return effect::CLine("PRESTIGE_EFFECT")
        .ByKey("VALUE", Percent(m_Value, 2))
        .ByKey("DIRECTION", Direction(m_Value))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CPrestigeEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        // The value is added unscaled, while the line shows it times 100.
        pCountry->AddPrestige(m_Value);
    }
}

CString CInflationEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("INFLATION_EFFECT"));
}

void CInflationEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        pCountry->AddInflation(m_Value);
    }
}

CString CWarexhaustionEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("WAREXHAUSTION_EFFECT"));
}

void CWarexhaustionEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        pCountry->AddWarExhaustion(m_Value);
    }
}

CString CManpowerEffect::GetDesc(CEventScope& /*scope*/) const
{
    // The magnitude goes through MenText as text, with the sign in DIRECTION; the scope is not
    // used.
    return effect::CLine("MANPOWER_EFFECT")
        .AsText("VALUE", effect::MenText(m_Value.Abs()))
        .ByKey("DIRECTION", Direction(m_Value))
        .Get();
}

void CManpowerEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        // The signed value is passed on unchanged.
        pCountry->AddManpower(m_Value);
    }
}

CString CArmyTraditionEffect::GetDesc(CEventScope& scope) const
{
    // Army and navy tradition show one decimal of percentage, where prestige and native size show
    // two.
    return effect::CLine("ARMYTRADITION_EFFECT")
        .ByKey("VALUE", Percent(m_Value, 1))
        .ByKey("DIRECTION", Direction(m_Value))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CArmyTraditionEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        pCountry->AddArmyTradition(m_Value);
    }
}

CString CNavyTraditionEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("NAVYTRADITION_EFFECT")
        .ByKey("VALUE", Percent(m_Value, 1))
        .ByKey("DIRECTION", Direction(m_Value))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CNavyTraditionEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        pCountry->AddNavyTradition(m_Value);
    }
}

CString CBadboyEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("BADBOY_EFFECT"));
}

void CBadboyEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        pCountry->AddBadboy(m_Value);
    }
}

CString CChangeManpowerEffect::GetDesc(CEventScope& scope) const
{
    CProvince const* const pProvince = effect::ScopeProvince(scope);
    // The line scales the value by the province's manpower base factor; without a province the
    // factor is zero, so the shown amount is zero.
    CFixedPoint const factor = pProvince != nullptr ? pProvince->GetManpowerBaseFactor() : CFixedPoint();
    return effect::CLine("PROV_MANPOWER")
        .AsText("VALUE", effect::MenText(m_Value * factor))
        .ByKey("DIRECTION", Direction(m_Value))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CChangeManpowerEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        // Execution adds the unscaled value and floors the result at zero; for example, 1.2 plus
        // -3 leaves 0.
        CFixedPoint manpower = pProvince->GetManpower() + m_Value;
        if (manpower < CFixedPoint())
        {
            manpower = CFixedPoint();
        }
        pProvince->SetManpower(manpower, true);
    }
}

CString CStabilityEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("STABILITY_EFFECT"));
}

void CStabilityEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    if (pCountry == nullptr)
    {
        return;
    }
    // Positive values raise stability, negative ones lower it by their magnitude, and zero calls
    // neither.
    if (m_Value > CFixedPoint())
    {
        pCountry->IncreaseStability(m_Value);
    }
    else if (m_Value < CFixedPoint())
    {
        pCountry->DecreaseStability(m_Value.Abs());
    }
}

CString CBaseTaxEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("BASE_TAX"));
}

void CBaseTaxEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        // Base tax is floored at zero; for example, 2 plus -5 sets 0.
        CFixedPoint tax = pProvince->GetBaseTax() + m_Value;
        if (tax < CFixedPoint())
        {
            tax = CFixedPoint();
        }
        pProvince->SetBaseTax(tax, true);
    }
}

CString CCitySizeEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("CITYSIZE"));
}

void CCitySizeEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        // City size is set to the current size plus the value, with no floor taken here.
        pProvince->SetCitySize(pProvince->GetCitySize() + m_Value, true, false);
    }
}

CString CNativeSizeEffect::GetDesc(CEventScope& scope) const
{
    return effect::CLine("NATIVE_SIZE")
        .ByKey("VALUE", Percent(m_Value, 2))
        .ByKey("DIRECTION", Direction(m_Value))
        .ByKey("WHERE", effect::ProvinceName(scope.GetProvince()))
        .Get();
}

void CNativeSizeEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        // Native size is floored at zero, like base tax.
        CFixedPoint size = pProvince->GetNativeSize() + m_Value;
        if (size < CFixedPoint())
        {
            size = CFixedPoint();
        }
        pProvince->SetNativeSize(size, true);
    }
}

CString CNativeFerocityEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("NATIVE_FEROCITY"));
}

void CNativeFerocityEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        // Ferocity and hostileness are whole numbers clamped by ClampedSum, not floored
        // fixed-point values.
        pProvince->SetNativeFerocity(ClampedSum(pProvince->GetNativeFerocity(), GetInt()), true);
    }
}

CString CNativeHostilenessEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString("NATIVE_HOSTILENESS"));
}

void CNativeHostilenessEffect::Execute(CEventScope& scope) const
{
    if (CProvince* const pProvince = effect::ScopeProvince(scope))
    {
        pProvince->SetNativeHostileness(ClampedSum(pProvince->GetNativeHostileness(), GetInt()), true);
    }
}

CString CLoanSizeEffect::GetDesc(CEventScope& /*scope*/) const
{
    // The line shows the value itself as the size.
    return effect::CLine("LOAN_SIZE").AsText("SIZE", CString(m_Value)).Get();
}

void CLoanSizeEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        // The value replaces the loan size rather than adding to it.
        pCountry->SetLoanSize(GetInt());
    }
}

// Each envoy subclass fixes the pool and the key of its description line; the key is kept only as
// a pointer, so it must outlive the effect, as the string literals passed below do.
CEnvoyEffect::CEnvoyEffect(int32_t pool, char const* descKey)
    : m_nPool(pool)
    , m_DescKey(descKey)
{
}

CString CEnvoyEffect::GetDesc(CEventScope& scope) const
{
    return GetActualDesc(scope, CString(m_DescKey));
}

void CEnvoyEffect::Execute(CEventScope& scope) const
{
    if (CCountry* const pCountry = effect::ScopeCountry(scope))
    {
        // The stored pool number is cast back to the envoy type, and the signed value is passed
        // for that pool.
        pCountry->AddEnvoy(static_cast<EnvoyType>(m_nPool), m_Value);
    }
}

// Colonists use the colonist pool and the COLONISTS line; the four constructors below follow the
// same pattern with their own pool and key.
CColonistsEffect::CColonistsEffect()
    : CEnvoyEffect(ENVOY_COLONISTS, "COLONISTS")
{
}

CMerchantsEffect::CMerchantsEffect()
    : CEnvoyEffect(ENVOY_MERCHANTS, "MERCHANTS")
{
}

CMissionariesEffect::CMissionariesEffect()
    : CEnvoyEffect(ENVOY_MISSIONARIES, "MISSIONARIES")
{
}

CSpiesEffect::CSpiesEffect()
    : CEnvoyEffect(ENVOY_SPIES, "SPIES")
{
}

CDiplomatsEffect::CDiplomatsEffect()
    : CEnvoyEffect(ENVOY_DIPLOMATS, "DIPLOMATS")
{
}

CTechnologyInvestmentEffect::CTechnologyInvestmentEffect(CTechnologyTable const* pTable)
    : m_pTable(pTable)
{
}

CString CTechnologyInvestmentEffect::GetDesc(CEventScope& /*scope*/) const
{
    // Without a table, the line's TECH key is empty.
    return effect::CLine("TECH_INVEST")
        .ByKey("TECH", m_pTable != nullptr ? m_pTable->GetName() : CString())
        .ByKey("DIRECTION", Direction(m_Value))
        .ByKey("VALUE", CString(m_Value))
        .Get();
}

void CTechnologyInvestmentEffect::Execute(CEventScope& scope) const
{
    CCountry* const pCountry = effect::ScopeCountry(scope);
    // Nothing happens without a country, a table, or the country's technology status.
    if (pCountry == nullptr || m_pTable == nullptr || pCountry->GetTechnologyStatus() == nullptr)
    {
        return;
    }
    // The value is added as research to the one table this effect was built for.
    pCountry->GetTechnologyStatus()->UpdateResearch(*m_pTable, m_Value);
}
