// The economy tab's and map buttons' tooltips: the boost button, map modes and zoom, the bank loan and war taxes.
#include <cstdint>
#include <cstring>

#include "game/country/country.h"
#include "game/rules/staticmodifier.h"
#include "game/settings/gametext.h"
#include "game/world/defines.h"
#include "graphics/gui/guiobject.h"
#include "views/outliner/interfacetooltips.h"

namespace interfacetooltips
{
namespace
{
// What a boost costs and gives, whatever the slider.
constexpr int32_t BOOST_COST = 200;
// Both are fixed, so the boost tooltip never depends on the request or the country.
constexpr int32_t BOOST_EFFECT = 100;

struct SMapButton
{
    char const* m_pName;
    char const* m_pKey;
};
// Looked up by widget name in this order, first match winning; a name not listed gives the empty
// tooltip.
constexpr SMapButton MAP_BUTTONS[] = {{"mapmode_1", "MAPMODE_TER"}, {"mapmode_2", "MAPMODE_POL"},
                                      {"mapmode_3", "MAPMODE_REL"}, {"mapmode_4", "MAPMODE_EMP"},
                                      {"mapmode_5", "MAPMODE_TRA"}, {"mapmode_6", "MAPMODE_DIP"},
                                      {"zoom_in", "ZOOM_IN"},       {"zoom_out", "ZOOM_OUT"}};
} // namespace

// The request is ignored: the text comes only from the key and the two constants.
CToolTip BoostTooltip(STooltipRequest const& /*Request*/)
{
    CText Text = KeyText("BOOST_BUTTON");
    Text.Set(CString("COST"), NumberText("%d", BOOST_COST));
    Text.Set(CString("EFFECT"), NumberText("%d", BOOST_EFFECT));
    return detail::MainOnly(TextString(Text));
}

CToolTip MapModeTooltip(STooltipRequest const& Request)
{
    if (Request.m_pObject == nullptr)
    {
        return CToolTip();
    }
    CString const Name = Request.m_pObject->GetName();
    for (SMapButton const& Button : MAP_BUTTONS)
    {
        if (std::strcmp(Name.GetCharPtr(), Button.m_pName) == 0)
        {
            return detail::MainOnly(KeyString(Button.m_pKey));
        }
    }
    return CToolTip();
}

CToolTip BankLoanTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CText Text = KeyText("TAKE_BANK_LOAN");
    // AMOUNT is the loan size and SUPPORT the maximum number of bank loans. The interest follows
    // on a new line as a whole number with a percent sign.
    Text.Set(CString("AMOUNT"), NumberText("%d", pCountry->GetLoanSize()));
    Text.Set(CString("SUPPORT"), NumberText("%d", pCountry->GetMaximumBankLoans()));
    return detail::MainOnly(TextString(Text) + "\n" + KeyString("INTEREST") + ": " +
                            NumberText("%d", pCountry->GetBankLoanInterest()) + " %");
}

CToolTip WarTaxTooltip(STooltipRequest const& Request)
{
    CCountry const* const pCountry = Request.m_pPlayer;
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    // The default key. CanTakeWartaxes is tested first, so WT_HAS_TAX shows only when taxes cannot
    // be taken, the country is at war and it already has them. Every other case keeps
    // WT_NOT_AT_WAR.
    char const* pKey = "WT_NOT_AT_WAR";
    if (pCountry->CanTakeWartaxes())
    {
        pKey = "WARTAX_TIP";
    }
    else if (pCountry->IsAtWar() && pCountry->HasWartaxes())
    {
        pKey = "WT_HAS_TAX";
    }
    CToolTip Tip = detail::MainOnly(KeyString(pKey));
    // Without the war_taxes static modifier, only the main line is shown.
    CStaticModifier const* const pWarTaxes = detail::BoundModifier("war_taxes");
    if (pWarTaxes == nullptr)
    {
        return Tip;
    }
    CText Delay = KeyText("WARTAX_TIP_DELAYED");
    // TIME is the defines' war tax months, written with no decimals.
    Delay.Set(CString("TIME"), CString(CDefines::AccessInstance()->GetValue(CDefines::WAR_TAX_MONTHS), 0));
    Tip.m_SecondText = pWarTaxes->GetFullDescription() + "\n" + TextString(Delay);
    return Tip;
}
} // namespace interfacetooltips
