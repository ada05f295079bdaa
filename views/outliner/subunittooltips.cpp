// The last interface tooltips before the secondary ones: the leaders tab, the sub-unit rows of the unit panel with
// their maintenance, the open peace window and the bottom bar.
#include <cstdint>
#include <cstring>

#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/settings/gametext.h"
#include "game/world/defines.h"
#include "graphics/gui/guiobject.h"
#include "views/country/countryview.h"
#include "views/country/peaceview.h"
#include "views/ingame/ingameidler.h"
#include "views/outliner/interfacetooltips.h"

namespace interfacetooltips
{
namespace
{
// Turns the yearly maintenance factor defines into a monthly figure in SubUnitMaintenance.
constexpr int32_t MONTHS_PER_YEAR = 12;
// The military define that hired regiments' upkeep is multiplied by.
constexpr CDefines::MilitaryDefines MERCENARY_MAINTENANCE = CDefines::LAND_MAINTENANCE_DIVISOR;

// Maps names to keys for BottomBarTooltip. The chain's group-41 rules send exactly these four
// names here, so a name added to one list needs adding to the other.
struct SBottomButton
{
    char const* m_pName;
    char const* m_pKey;
};
constexpr SBottomButton BOTTOM_BUTTONS[] = {{"button_home", "M_HOME_BUTTON"},
                                           {"button_goto", "M_GOTO_BUTTON"},
                                           {"ledger_button", "M_LEDGER_BUTTON"},
                                           {"menu_button", "M_MENU_BUTTON"}};

// The value is converted to int before it is formatted. pBetween lets the manoeuvre and ship lines
// use a colon where the six combat values use a space.
CString SubUnitLine(char const* pLabelKey, char const* pBetween, int32_t nValue)
{
    return KeyString(pLabelKey) + pBetween + CString(static_cast<int>(nValue));
}

// The figure comes from SubUnitMaintenance, so a sub-unit without a definition or an owner shows
// zero.
CString MaintenanceLine(CSubUnit const& SubUnit)
{
    return KeyString("MAINTENANCE") + ": " + CString(SubUnitMaintenance(SubUnit), 2) + KeyString("MAINTENANCE_DUC");
}

// All seven combat figures come from the type definition, so every regiment of one type shows the
// same values. Only the closing maintenance line depends on the regiment itself: its strength, its
// owner and whether it is a mercenary.
CString RegimentLines(CSubUnit const& Regiment, CSubUnitDefinition const& Type)
{
    return SubUnitLine("OFFENSIVE_FIRE", " ", Type.GetOffensiveFire()) + "\n" +
           SubUnitLine("DEFENSIVE_FIRE", " ", Type.GetDefensiveFire()) + "\n" +
           SubUnitLine("OFFENSIVE_SHOCK", " ", Type.GetOffensiveShock()) + "\n" +
           SubUnitLine("DEFENSIVE_SHOCK", " ", Type.GetDefensiveShock()) + "\n" +
           SubUnitLine("OFFENSIVE_MORALE", " ", Type.GetOffensiveMorale()) + "\n" +
           SubUnitLine("DEFENSIVE_MORALE", " ", Type.GetDefensiveMorale()) + "\n" +
           SubUnitLine("MANEUVER", ": ", Type.GetManeuver()) + "\n" + MaintenanceLine(Regiment);
}

// Opens with the type's name, then cannons, hull size and sail speed from the definition, then the
// ship's own maintenance.
CString ShipLines(CSubUnit const& Ship, CSubUnitDefinition const& Type)
{
    return Type.GetTypeName() + "\n" + SubUnitLine("CANNONS", ": ", Type.GetBaseCannons()) + "\n" +
           SubUnitLine("HULLSIZE", ": ", Type.GetHullSize()) + "\n" + SubUnitLine("SAILSPEED", ": ", Type.GetSailSpeed()) + "\n" +
           MaintenanceLine(Ship);
}
} // namespace

CToolTip LeadersTabTooltip(STooltipRequest const& Request)
{
    // The leaders tab is asked whether or not it is the open tab: its rows and captions explain themselves.
    constexpr size_t LEADERS_TAB = 6;
    // The tab index is fixed, unlike GetViewStateToolTip, which asks the current tab. Too few tabs
    // or an empty slot gives an empty tooltip.
    if (Request.m_pIdler == nullptr || Request.m_pIdler->GetTabViews().size() <= LEADERS_TAB ||
        Request.m_pIdler->GetTabViews()[LEADERS_TAB] == nullptr)
    {
        return CToolTip();
    }
    return Request.m_pIdler->GetTabViews()[LEADERS_TAB]->GetToolTip(Request.m_pObject);
}

// Monthly upkeep is the yearly factor divided by 12, times strength, times the owner's build cost
// for the type. For example, a factor of 1.2 gives 0.1 a month; at strength 0.5 and a build cost
// of 10, that is 0.1 × 0.5 × 10 = 0.5. A mercenary regiment's figure is then multiplied by a
// further define.
CFixedPoint SubUnitMaintenance(CSubUnit const& SubUnit)
{
    CSubUnitDefinition const* const pType = SubUnit.GetDefinition();
    CCountry const* const pOwner = SubUnit.GetCountry().GetCountry();
    // Without a definition or an owning country there is nothing to price, so the upkeep is zero.
    if (pType == nullptr || pOwner == nullptr)
    {
        return CFixedPoint(0);
    }
    bool const bRegiment = SubUnit.IsRegiment();
    CDefines const& Defines = *CDefines::AccessInstance();
    CFixedPoint const Factor = Defines.GetValue(bRegiment ? CDefines::LAND_MAINTENANCE_FACTOR
                                                          : CDefines::NAVAL_MAINTENANCE_FACTOR) /
                               CFixedPoint(MONTHS_PER_YEAR);
    CFixedPoint Figure = Factor * SubUnit.GetStrength();
    Figure = Figure * pOwner->GetBuildCost(pType->GetType(), false);
    // The mercenary multiplier applies only to regiments. Ships never take it, even if flagged as
    // mercenary.
    if (bRegiment && SubUnit.IsMercenary())
    {
        Figure = Figure * Defines.GetValue(MERCENARY_MAINTENANCE);
    }
    return Figure;
}

CToolTip SubUnitRowTooltip(STooltipRequest const& Request)
{
    // The sub-unit is found from the hovered object's scope. A null object, no sub-unit, or a
    // sub-unit without a definition all give an empty tooltip.
    CSubUnit const* const pSubUnit =
        Request.m_pObject != nullptr ? SubUnitOfScope(Request.m_pObject->GetScope(), "", '_') : nullptr;
    CSubUnitDefinition const* const pType = pSubUnit != nullptr ? pSubUnit->GetDefinition() : nullptr;
    if (pType == nullptr)
    {
        return CToolTip();
    }
    // Regiments get their combat values and ships get their naval figures. Both end with the
    // maintenance line.
    return detail::MainOnly(pSubUnit->IsRegiment() ? RegimentLines(*pSubUnit, *pType) : ShipLines(*pSubUnit, *pType));
}

// This is the condition of chain rule 40. While the peace window is shown, every object that no
// earlier rule took is handed to it, including the bottom-bar buttons, whose rules come later.
bool IsPeaceWindowOpen(STooltipRequest const& Request)
{
    CPeaceView const* const pPeace = Request.m_pIdler != nullptr ? Request.m_pIdler->GetPeaceView() : nullptr;
    return pPeace != nullptr && pPeace->IsShown();
}

CToolTip PeaceWindowTooltip(STooltipRequest const& Request)
{
    // The window explains its war score; it answers empty for the rest.
    CPeaceView* const pPeace = Request.m_pIdler != nullptr ? Request.m_pIdler->GetPeaceView() : nullptr;
    return pPeace != nullptr ? pPeace->GetToolTip(Request.m_pObject) : CToolTip();
}

// Returns empty for a null object or a name outside the table, although the chain only routes the
// table's four names here.
CToolTip BottomBarTooltip(STooltipRequest const& Request)
{
    if (Request.m_pObject == nullptr)
    {
        return CToolTip();
    }
    CString const Name = Request.m_pObject->GetName();
    for (SBottomButton const& Button : BOTTOM_BUTTONS)
    {
        if (std::strcmp(Name.GetCharPtr(), Button.m_pName) == 0)
        {
            return detail::MainOnly(KeyString(Button.m_pKey));
        }
    }
    return CToolTip();
}
} // namespace interfacetooltips
