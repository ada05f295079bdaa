// The unit panel's, battle window's and siege window's tooltips: leader types, close buttons, a unit's values, leader
// attributes, regiment markers, the unit buttons, battle modifiers and siege pictures.
#include <cstdint>
#include <cstring>

#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/settings/gametext.h"
#include "graphics/gui/guiobject.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/unitviews.h"
#include "views/outliner/interfacetooltips.h"
#include "views/province/combatview.h"

namespace interfacetooltips
{
namespace
{
// A name and the key that explains it.
struct SNamedKey
{
    char const* m_pName;
    char const* m_pKey;
};

// A linear scan with a case-sensitive exact compare: the first row whose name equals the object's
// name wins, and no match gives null.
char const* KeyOfName(CString const& Name, SNamedKey const* pRows, size_t nRows)
{
    for (size_t i = 0; i < nRows; ++i)
    {
        if (std::strcmp(Name.GetCharPtr(), pRows[i].m_pName) == 0)
        {
            return pRows[i].m_pKey;
        }
    }
    return nullptr;
}

// The array's size is deduced from the table. A null object or a name that is not in the table
// gives an empty tooltip; otherwise the key's text becomes the main text alone.
template <size_t N> CToolTip MainOfName(STooltipRequest const& Request, SNamedKey const (&Rows)[N])
{
    char const* const pKey = Request.m_pObject != nullptr ? KeyOfName(Request.m_pObject->GetName(), Rows, N) : nullptr;
    return pKey != nullptr ? detail::MainOnly(KeyString(pKey)) : CToolTip();
}

// Names are compared exactly with the interface objects' names, so each spelling here must stay as
// the objects spell it.
constexpr SNamedKey LEADER_ATTRIBUTES[] = {
    {"leader_maneuever", "MANEUEVER"}, {"leader_siege", "SIEGE"}, {"leader_fire", "FIRE"}, {"leader_shock", "SHOCK"}};
constexpr SNamedKey BATTLE_MODIFIERS[] = {{"dice", "COMBAT_DICE"},
                                          {"shock", "COMBAT_SHOCK"},
                                          {"fire", "COMBAT_FIRE"},
                                          {"terrain", "COMBAT_TERRAIN"},
                                          {"crossing", "COMBAT_CROSSING"}};

// The unit button's keys; the reorganise button's main key depends on the selection.
struct SUnitButton
{
    char const* m_pName;
    char const* m_pMainKey;
    char const* m_pSecondKey;
};
// Matched by exact object name. The reorganise row's main key may be swapped in UnitButtonTooltip.
constexpr SUnitButton UNIT_BUTTONS[] = {
    {"disbandbutton", "DISBAND_UNIT", "DISBAND_UNIT_DRO"},
    {"newunitbutton", "NEW_UNIT", "NEW_UNIT_DRO"},
    {"newunitbuttonremove_unit_from_selection_button", "DESELECT_UNIT", "DESELECT_UNIT_DRO"},
    {"mergebutton", "MERGE_UNITS", "MERGE_UNITS_DRO"},
    {"reinforcebutton", "REINFORCE_UNITS", "REINFORCE_UNITS_DRO"},
    {"reorganizebutton", "REORGANISE_UNITS", "REORGANISE_UNITS_DRO"},
    {"transferbutton", "TRANSFER_SUB", "TRANSFER_SUB_DRO"}};
// More selected units than this cannot be reorganised together.
constexpr int32_t MAX_REORGANISED_UNITS = 2;

// The idler's unit views map the hovered object to its unit. A missing idler, object or unit views
// gives null.
CUnit* UnitOf(STooltipRequest const& Request)
{
    if (Request.m_pIdler == nullptr || Request.m_pObject == nullptr)
    {
        return nullptr;
    }
    CUnitViews const* const pViews = Request.m_pIdler->GetUnitViews();
    return pViews != nullptr ? pViews->GetUnitForToolTip(Request.m_pObject) : nullptr;
}

// Only a siege the view shows that is a CSiegeCombat counts; any other combat, or no view, gives
// null.
CSiegeCombat const* OpenSiege(STooltipRequest const& Request)
{
    CSiegeView const* const pView = Request.m_pIdler != nullptr ? Request.m_pIdler->GetSiegeView() : nullptr;
    return pView != nullptr ? dynamic_cast<CSiegeCombat const*>(pView->GetSiege()) : nullptr;
}
} // namespace

// Frames 1 to 4 pick the key in table order, e.g. frame 3 gives KEYS_BY_FRAME[2]. Frame 0, which a
// null object also yields, and any frame out of range give an empty tooltip.
CToolTip LeaderTypeTooltip(STooltipRequest const& Request)
{
    static constexpr char const* KEYS_BY_FRAME[] = {"GENERAL", "ADMIRAL", "CONQUISTADOR", "EXPLORER"};
    int const nFrame = Request.m_pObject != nullptr ? Request.m_pObject->GetFrame() : 0;
    if (nFrame < 1 || nFrame > 4)
    {
        return CToolTip();
    }
    return detail::MainOnly(KeyString(KEYS_BY_FRAME[nFrame - 1]));
}

// The same text for every request; the request is not read.
CToolTip CloseButtonTooltip(STooltipRequest const& /*Request*/)
{
    return detail::MainOnly(KeyString("CLOSE"));
}

CToolTip UnitStrengthTooltip(STooltipRequest const& Request)
{
    CUnit const* const pUnit = UnitOf(Request);
    return pUnit != nullptr ? detail::MainOnly(pUnit->GetVisualStrength()) : CToolTip();
}

// The attrition level is shown with two decimals inside the UNIT_ATTRITION text.
CToolTip UnitAttritionTooltip(STooltipRequest const& Request)
{
    CUnit const* const pUnit = UnitOf(Request);
    if (pUnit == nullptr)
    {
        return CToolTip();
    }
    CText Text = KeyText("UNIT_ATTRITION");
    Text.Set(CString("VALUE"), NumberText("%.2f", static_cast<double>(pUnit->GetAttritionLevel().Get())));
    return detail::MainOnly(TextString(Text));
}

CToolTip UnitLeaderTooltip(STooltipRequest const& Request)
{
    CUnit const* const pUnit = UnitOf(Request);
    // Both the flag and a non-null leader are required before the leader's own tooltip is used.
    if (pUnit == nullptr || !pUnit->HasLeader() || pUnit->GetLeader() == nullptr)
    {
        return CToolTip();
    }
    return detail::MainOnly(pUnit->GetLeader()->GetTooltip());
}

// The owner is reached through the unit's country reference. A missing unit or owner gives an
// empty tooltip, so pUnit is non-null below. The maximum is the owner's land morale for armies and
// naval morale otherwise, shown as average/maximum.
CToolTip UnitMoraleTooltip(STooltipRequest const& Request)
{
    CUnit const* const pUnit = UnitOf(Request);
    CCountry const* const pOwner = pUnit != nullptr ? pUnit->GetCountry().GetCountry() : nullptr;
    if (pOwner == nullptr)
    {
        return CToolTip();
    }
    CFixedPoint const Maximum = pUnit->IsArmy() ? pOwner->GetLandMorale() : pOwner->GetNavalMorale();
    return detail::MainOnly(CString(pUnit->GetAverageMorale(), 2) + "/" + CString(Maximum, 2));
}

CToolTip LeaderAttributeTooltip(STooltipRequest const& Request)
{
    return MainOfName(Request, LEADER_ATTRIBUTES);
}

CToolTip RegimentMarkerTooltip(STooltipRequest const& Request)
{
    // The object's scope is resolved with the "regiment." prefix and '.' separator; a scope that
    // gives no sub-unit gives an empty tooltip.
    CSubUnit const* const pSubUnit =
        Request.m_pObject != nullptr ? SubUnitOfScope(Request.m_pObject->GetScope(), "regiment.", '.') : nullptr;
    if (pSubUnit == nullptr)
    {
        return CToolTip();
    }
    CText Morale = KeyText("SUBUNIT_MORALE");
    Morale.Set(CString("VALUE"), CString(pSubUnit->GetMorale(), 2));
    CString Text = pSubUnit->GetVisualStrength() + "\n" + TextString(Morale);
    // Strength and morale always appear; the type name and description are appended only when the
    // sub-unit has a definition.
    if (CSubUnitDefinition const* const pDefinition = pSubUnit->GetDefinition())
    {
        Text += CString("\n") + pDefinition->GetTypeName() + "\n" + pDefinition->GetDescription();
    }
    return detail::MainOnly(Text);
}

CToolTip UnitButtonTooltip(STooltipRequest const& Request)
{
    if (Request.m_pObject == nullptr)
    {
        return CToolTip();
    }
    CString const Name = Request.m_pObject->GetName();
    for (SUnitButton const& Button : UNIT_BUTTONS)
    {
        if (std::strcmp(Name.GetCharPtr(), Button.m_pName) != 0)
        {
            continue;
        }
        char const* pMainKey = Button.m_pMainKey;
        // With more than MAX_REORGANISED_UNITS selected, e.g. 3, the reorganise button explains
        // why it cannot act instead. Without an idler the usual key stays.
        if (std::strcmp(Button.m_pName, "reorganizebutton") == 0 && Request.m_pIdler != nullptr &&
            Request.m_pIdler->GetAmountSelected() > MAX_REORGANISED_UNITS)
        {
            pMainKey = "NO_REORGANISE_UNITS";
        }
        return detail::KeyPair(pMainKey, Button.m_pSecondKey);
    }
    return CToolTip();
}

CToolTip BattleModifierTooltip(STooltipRequest const& Request)
{
    return MainOfName(Request, BATTLE_MODIFIERS);
}

// True only while the idler's siege view shows a CSiegeCombat.
bool HasOpenSiege(STooltipRequest const& Request)
{
    return OpenSiege(Request) != nullptr;
}

// Clamps the progress to 0..6 before indexing: -3 gives KEYS[0], 4 gives KEYS[4], 9 gives KEYS[6].
// Entries 1 and 2 share one key.
char const* SiegeProgressKey(int32_t Progress)
{
    static constexpr char const* KEYS[] = {"CRBSIEGE1", "CRBSIEGE2", "CRBSIEGE2", "CRBSIEGE3",
                                           "CRBSIEGE4", "CRBSIEGE5", "CRBSIEGE6"};
    if (Progress <= 0)
    {
        return KEYS[0];
    }
    return Progress >= 6 ? KEYS[6] : KEYS[Progress];
}

// Needs an open siege; only the "has_breach" and "siege_town" pictures get text, and the town
// picture's key follows the siege result.
CToolTip SiegePictureTooltip(STooltipRequest const& Request)
{
    CSiegeCombat const* const pSiege = OpenSiege(Request);
    if (pSiege == nullptr || Request.m_pObject == nullptr)
    {
        return CToolTip();
    }
    CString const Name = Request.m_pObject->GetName();
    if (Name == CString("has_breach"))
    {
        return detail::MainOnly(KeyString("CRBBREACH"));
    }
    if (Name == CString("siege_town"))
    {
        return detail::MainOnly(KeyString(SiegeProgressKey(pSiege->GetSiegeResult())));
    }
    return CToolTip();
}
} // namespace interfacetooltips
