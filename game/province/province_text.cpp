// CProvince: the overview's explanation texts of tax, production, revolt risk, supply and attrition.
#include <cstdio>

#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/history/historyentry.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/building.h"
#include "game/rules/tradegoods.h"

namespace
{
// Localisation keys, each turned into display text by Localise.
char const KEY_BASE[] = "BASE";
char const KEY_DIRECT_TAX[] = "DIRECT_TAX";
char const KEY_DIRECT_TAX2[] = "DIRECT_TAX2";
char const KEY_PRODUCTION_GOLD[] = "PROV_PROD_GOLD";
char const KEY_PRODUCTION_GOODS[] = "PROV_PROD_GOODS";
char const KEY_PRODUCTION_EFFICIENCY[] = "PROV_PROD_EFF";
char const KEY_PRODUCTION_TOTAL[] = "PROV_PROD_TOTAL";
char const KEY_NATIONALISM_LASTS[] = "NATIONALISM_LASTS";
char const PARAMETER_VALUE[] = "VALUE";
// The currency sign of the game's font.
char const CURRENCY[] = "\xA4";
constexpr int32_t PROVINCE_TEXT_NATIONALISM_YEARS = 30;

// Builds the text for the key through CCreateText, passing this file and line, and returns its
// string.
CString Localise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// A line ending: a space, the value in yellow with the given decimals, the currency sign, a return
// to white, then a newline.
CString Yellow(CFixedPoint value, int decimals)
{
    return CString(" ") + colourcode::YELLOW + CString(value, decimals) + CURRENCY + colourcode::WHITE + "\n";
}

CString Describe(CModifier const* pModifier, ModifierType kind)
{
    // A null modifier gives an empty string, so callers can pass the controller's modifier without
    // checking it.
    return pModifier != nullptr ? pModifier->GetDescriptionFor(kind, CFixedPoint(1)) : CString();
}

// The supply line to show: its localisation key and the multiplier printed after it. A null key
// means no line.
struct SSupplyLine
{
    char const* m_pKey;
    int32_t m_nFactor;
};
} // namespace

CString CProvince::GetCurrentTaxIncomeDescription() const
{
    CModifier const* const pController = provincecountry::GlobalModifier(m_Controller);
    // Base tax is shown truncated to a whole number.
    CString text = Localise(KEY_BASE) + " " + CString(m_BaseTax.GetTruncated()) + "\n";
    text += Describe(&m_Modifier, MODIFIER_TAX_INCOME) + "\n";
    // The second base line is always printed as a fixed 0%.
    text += Localise(KEY_BASE) + " " + colourcode::YELLOW + "0%" + colourcode::WHITE + "\n";
    text += Describe(&m_Modifier, MODIFIER_LOCAL_TAX_MODIFIER) + "\n";
    if (IsOverseas())
    {
        text += Describe(pController, MODIFIER_OVERSEAS_INCOME) + "\n";
    }
    text += Describe(pController, MODIFIER_GLOBAL_TAX_MODIFIER) + "\n";
    // The modifier's fraction is turned into a percentage, so 0.25 shows as 25.0.
    float const directTax = m_Modifier.GetValue(provincekind::DIRECT_TAX_PERCENTAGE).Get() * 100.0f;
    text += Localise(KEY_DIRECT_TAX) + " " + colourcode::GREEN + CString(directTax, 1) + "%" + colourcode::WHITE + " " +
            Localise(KEY_DIRECT_TAX2) + "\n";
    text += Describe(&m_Modifier, provincekind::DIRECT_TAX_PERCENTAGE) + "\n";
    return text;
}

CString CProvince::GetProductionIncomeDescription() const
{
    CString text;
    bool const gold = m_pTradeGoods->IsGoldType();
    if (gold)
    {
        // For gold the shown value is production size times 40; a size of 2 shows 80.00.
        text += Localise(KEY_PRODUCTION_GOLD) + Yellow(GetProductionSize() * CFixedPoint(40), 2);
    }
    else
    {
        text += Localise(KEY_PRODUCTION_GOODS) + Yellow(GetTradeValue(), 2);
        char buffer[64];
        float const efficiency = provincecountry::ProductionEfficiency(m_Controller).Get() * 100.0f;
        // Production efficiency times 100 is printed with two decimals, so 0.85 becomes 85.00. The
        // string then fills the VALUE parameter of the efficiency text.
        std::snprintf(buffer, sizeof(buffer), "\xA7G%.2f\xA7W", static_cast<double>(efficiency));
        CText line = CCreateText(__FILE__, __LINE__)(CString(KEY_PRODUCTION_EFFICIENCY));
        line.Set(CString(PARAMETER_VALUE), CString(buffer));
        text += line.GetString() + "\n";
    }
    CFixedPoint const manufactory = GetManufactoryIncome();
    CFixedPoint total = GetProductionIncome();
    // Each valid manufactory building gets a line showing the whole manufactory income. The total
    // adds that income once, however many manufactories are listed.
    if (manufactory > CFixedPoint())
    {
        for (CBuilding const* pBuilding : m_Buildings)
        {
            if (pBuilding->IsValid() && pBuilding->IsManufactory())
            {
                text += pBuilding->GetName() + Yellow(manufactory, 2);
            }
        }
        total += manufactory;
    }
    text += Localise(KEY_PRODUCTION_TOTAL) + Yellow(total, 2);
    return text;
}

CString CProvince::GetRevoltRiskDescription() const
{
    CModifier const* const pController = provincecountry::GlobalModifier(m_Controller);
    CString text;
    // The base risk line appears only when the base risk is positive.
    if (m_BaseRevoltRisk > CFixedPoint())
    {
        text += Localise(KEY_BASE) + colourcode::RED + "+" + CString(m_BaseRevoltRisk, 2) + colourcode::WHITE + "\n";
    }
    text += Describe(pController, MODIFIER_GLOBAL_REVOLT_RISK);
    // The newline follows the controller's line only when its global value is positive. Otherwise
    // the local description follows it directly.
    if (provincecountry::GlobalValue(m_Controller, MODIFIER_GLOBAL_REVOLT_RISK) > CFixedPoint())
    {
        text += "\n";
    }
    text += Describe(&m_Modifier, MODIFIER_LOCAL_REVOLT_RISK);
    bool const nationalism = GetNationalism() != 0;
    if (nationalism)
    {
        CRZ5Date ends;
        // The end date is the last owner change in the history, plus
        // PROVINCE_TEXT_NATIONALISM_YEARS. Without a CHistoryEntry history, the default date is
        // used as the start.
        if (auto const* const pHistory = dynamic_cast<CHistoryEntry const*>(m_pHistory.get()))
        {
            ends = provincehistory::FindLastOwnerChange(*pHistory, m_Owner);
        }
        ends.AddYears(PROVINCE_TEXT_NATIONALISM_YEARS);
        text += CString("\n(") + Localise(KEY_NATIONALISM_LASTS) + " " + ends.GetLongRZ5String() + ")";
    }
    if (nationalism)
    {
        text += "\n";
    }
    // The minimum revolt risk line is always added, as a percentage with two decimals.
    text += CModifier::GetDefinition(MODIFIER_MINIMUM_REVOLT_RISK)->GetName() + ": " + colourcode::YELLOW +
            CString(m_Modifier.GetValue(MODIFIER_MINIMUM_REVOLT_RISK), 2) + "%" + colourcode::WHITE + "\n";
    return text;
}

CString CProvince::GetSupplyLimitDescription(CCountryTag const& country) const
{
    // The base is 1 plus the province's supply limit modifier, shown with one decimal.
    CFixedPoint const base = CFixedPoint(1) + m_Modifier.GetValue(provincekind::SUPPLY_LIMIT);
    CString text = Localise(KEY_BASE) + " " + CString(base.Get(), 1) + "\n";
    SSupplyLine line = { nullptr, 1 };
    // The first relation that holds picks the line. Owning and controlling the province gives x5,
    // alliance or access with the controller x4, controlling it or the controller allying the
    // country x3, and a siege x2. With none of these, only the base line is shown.
    if (country.GetID() == m_Owner.GetID() && country.GetID() == m_Controller.GetID())
    {
        line = { "SUPPLY_OWNER", 5 };
    }
    else if (provincecountry::HasAlliance(country, m_Controller))
    {
        line = { "SUPPLY_ALLIED", 4 };
    }
    else if (provincecountry::HasMilitaryAccess(country, m_Controller))
    {
        line = { "SUPPLY_ACCESS", 4 };
    }
    else if (country.GetID() == m_Controller.GetID())
    {
        line = { "SUPPLY_CONTROLLER", 3 };
    }
    else if (provincecountry::HasAlliance(m_Controller, country))
    {
        line = { "SUPPLY_CONTROLLER_ALLIANCE", 3 };
    }
    else if (GetSiege() != nullptr)
    {
        line = { "SUPPLY_SIEGE", 2 };
    }
    if (line.m_pKey != nullptr)
    {
        text += Localise(line.m_pKey) + " x" + CString(line.m_nFactor);
        // Only the x2 siege line ends without a newline.
        if (line.m_nFactor != 2)
        {
            text += "\n";
        }
    }
    return text;
}

CString CProvince::GetMaxAttritionDescription() const
{
    // The maximum attrition text is the province modifier's own description of that value.
    return Describe(&m_Modifier, provincekind::MAX_ATTRITION);
}
