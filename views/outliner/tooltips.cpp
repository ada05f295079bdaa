// The interface's tooltip chain: one ordered table of tests on the hovered object, each with the producer of its
// tooltip, and the placement every tooltip but the chat shield's gets.
#include "views/outliner/tooltips.h"

#include <cstring>

#include "graphics/gui/guiobject.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "views/country/countryview.h"
#include "views/country/papacyview.h"
#include "views/country/peaceview.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/alertmanager.h"
#include "views/messages/diplomessagehandler.h"
#include "views/messages/hreview.h"
#include "views/messages/messagesettings.h"
#include "views/outliner/interfacetooltips.h"
#include "views/outliner/outliner.h"
#include "views/province/combatview.h"
#include "views/province/provinceview.h"

namespace interfacetooltips
{
namespace
{
// Where the in-game menu keeps the rows of the message settings.
constexpr char MENU_WINDOW[] = "menu";
constexpr char MESSAGE_SETTINGS_PAGE[] = "menu_message_settings";
constexpr char MESSAGE_SETTINGS_LIST[] = "settings";
// The scope that, together with the name "shield", sends an object to the chat tooltip.
constexpr char CHAT_PLAYER_SCOPE[] = "chatplayer";
// Chain rule 38 matches this as an exact scope and sends the object to the ledger flag tooltip.
constexpr char LEDGER_FLAGS_SCOPE[] = "ledger_flags";
// The only prefix in the chain: any name beginning with it goes to the event option tooltip,
// whatever follows.
constexpr char EVENT_OPTION_PREFIX[] = "EventOptionButton";

// The scopes of the ledger tables' picture column headers.
constexpr char const* LEDGER_HEADER_SCOPES[] = {
    "LEDGER_NATION_STATISTICS_SHILEDS",
    "ARMY_REGIMENTSLEDGER_O-SHOCK",
    "ARMY_REGIMENTSLEDGER_D-SHOCK",
    "ARMY_REGIMENTSLEDGER_O-FIRE",
    "ARMY_REGIMENTSLEDGER_D-FIRE",
    "ARMY_REGIMENTSLEDGER_O-MORALE",
    "ARMY_REGIMENTSLEDGER_D-MORALE",
    "ARMY_REGIMENTSLEDGER_MANUEVER",
    "BUILDINGSLEDGER_BUILDINGS_TEMPLE",
    "BUILDINGSLEDGER_BUILDINGS_WORKSHOP",
    "BUILDINGSLEDGER_BUILDINGS_REGIMENTAL_CAMP",
    "BUILDINGSLEDGER_BUILDINGS_SHIPYARD",
    "BUILDINGSLEDGER_BUILDINGS_CONSTABLE",
    "BUILDINGSLEDGER_BUILDINGS_COURTHOUSE",
    "BUILDINGSLEDGER_BUILDINGS_MARKETPLACE",
    "BUILDINGSLEDGER_BUILDINGS_TAX_ASSESSOR",
    "BUILDINGSLEDGER_BUILDINGS_WAR_COLLEGE",
    "BUILDINGSLEDGER_BUILDINGS_ADMIRALTY",
    "BUILDINGSLEDGER_BUILDINGS_CUSTOMS_HOUSE",
    "HOSTILE_RELATIONLEDGER_CB_LEFT",
    "HOSTILE_RELATIONLEDGER_CB_RIGHT",
    "HOSTILE_RELATIONLEDGER_EMBARGO_LEFT",
    "HOSTILE_RELATIONLEDGER_EMBARGO_RIGHT",
    "COTLEDGER_COT_NUMBER_MERCHANTS",
    "COTLEDGER_COT_PLACEMENT_COST",
    "COTLEDGER_COT_CHANCE",
    "COTLEDGER_COT_FREE_SLOT",
    "COTLEDGER_COT_MERCHANT_ENROUTE",
    "HOSTILE_RELATIONLEDGER_TRUCE",
};

// Exact, case-sensitive comparison of the whole string.
bool Equals(CString const& Text, char const* pString)
{
    return std::strcmp(Text.GetCharPtr(), pString) == 0;
}

// Conditions.

bool InChatPlayerList(STooltipRequest const& Request)
{
    // Only shields inside the chat player list get the chat tooltip. Any other object named
    // "shield" fails this condition and falls through to later rules.
    return Equals(Request.m_pObject->GetScope(), CHAT_PLAYER_SCOPE);
}

// Compares the object's scope exactly against each header scope. It serves as a CONDITION rule's
// test, so the object's name is never looked at.
bool LedgerHeader(STooltipRequest const& Request)
{
    for (char const* pScope : LEDGER_HEADER_SCOPES)
    {
        if (Equals(Request.m_pObject->GetScope(), pScope))
        {
            return true;
        }
    }
    return false;
}

// This is the condition of the chain's last rule. Because it always holds, FindTooltipRule finds a
// rule for every non-null object, and anything no earlier rule took reaches SecondHalfTooltip.
bool Always(STooltipRequest const& /*Request*/)
{
    return true;
}

// Producers that ask the view owning the object.

CToolTip MessageSettingsTooltip(STooltipRequest const& Request)
{
    // If the menu, the settings page or its list cannot be found, this default-built, empty
    // tooltip is returned.
    CToolTip Tooltip;
    CFixedWindow* const pMenu = Request.m_pIdler != nullptr ? Request.m_pIdler->GetWindow(MENU_WINDOW) : nullptr;
    // dynamic_cast yields null when the sub-window is not a CFixedWindow, which also ends in an
    // empty tooltip.
    auto* const pPage =
        pMenu != nullptr ? dynamic_cast<CFixedWindow*>(pMenu->GetSubWindow(CString(MESSAGE_SETTINGS_PAGE))) : nullptr;
    CStandardlistbox* const pList = pPage != nullptr ? pPage->GetListbox(CString(MESSAGE_SETTINGS_LIST)) : nullptr;
    if (pList == nullptr)
    {
        return Tooltip;
    }
    // Every row that owns the object answers in turn: the last one stands.
    for (CStandardlistboxItem* pRow : pList->GetOptions())
    {
        // Rows of other item types are skipped by the null cast.
        auto const* const pItem = dynamic_cast<CMessageSettingsItem const*>(pRow);
        if (pItem != nullptr && pItem->HasGuiObject(Request.m_pObject))
        {
            // The tooltip is reset before each answer so that nothing from an earlier matching row
            // survives; only its main text is filled.
            Tooltip = CToolTip();
            Tooltip.m_MainText = pItem->GetTooltip(Request.m_pObject);
        }
    }
    return Tooltip;
}

CToolTip DiplomaticIconTooltip(STooltipRequest const& Request)
{
    // Every view-backed producer below follows the same pattern: without an idler, or without the
    // view, it answers with an empty tooltip instead of falling through to later rules.
    CDiplomessageHandler const* const pIcons =
        Request.m_pIdler != nullptr ? Request.m_pIdler->GetDiploMessages() : nullptr;
    return pIcons != nullptr ? pIcons->GetTooltip(Request.m_pObject) : CToolTip();
}

// Without a battle window the chain still ends here, empty.
CToolTip CombatTooltip(STooltipRequest const& Request)
{
    CCombatView const* const pCombat = Request.m_pIdler != nullptr ? Request.m_pIdler->GetCombatView() : nullptr;
    return pCombat != nullptr ? pCombat->GetTooltip(Request.m_pObject) : CToolTip();
}

CToolTip ChatPlayerTooltip(STooltipRequest const& Request)
{
    // This rule is the only one in the chain marked as not placed, so its tooltip keeps the
    // position the idler gives it.
    return Request.m_pIdler != nullptr ? Request.m_pIdler->GetChatTooltip(Request.m_pObject) : CToolTip();
}

CToolTip OutlinerTooltip(STooltipRequest const& Request)
{
    COutLiner const* const pOutliner = Request.m_pIdler != nullptr ? Request.m_pIdler->GetOutLiner() : nullptr;
    return pOutliner != nullptr ? pOutliner->GetTooltip(Request.m_pObject) : CToolTip();
}

CToolTip EmpireTooltip(STooltipRequest const& Request)
{
    CHREView const* const pEmpire = Request.m_pIdler != nullptr ? Request.m_pIdler->GetHREView() : nullptr;
    return pEmpire != nullptr ? pEmpire->GetToolTip(Request.m_pObject) : CToolTip();
}

CToolTip PapacyTooltip(STooltipRequest const& Request)
{
    CPapacyView const* const pPapacy = Request.m_pIdler != nullptr ? Request.m_pIdler->GetPapacyView() : nullptr;
    return pPapacy != nullptr ? pPapacy->GetToolTip(Request.m_pObject) : CToolTip();
}

CToolTip DomesticTabTooltip(STooltipRequest const& Request)
{
    // Asks whichever tab is open now; see GetViewStateToolTip for how a missing tab is handled.
    return Request.m_pIdler != nullptr ? Request.m_pIdler->GetViewStateToolTip(Request.m_pObject) : CToolTip();
}

CToolTip AlertTooltip(STooltipRequest const& Request)
{
    CAlertManager const* const pAlerts = Request.m_pIdler != nullptr ? Request.m_pIdler->GetAlertManager() : nullptr;
    return pAlerts != nullptr ? pAlerts->GetToolTip(Request.m_pObject) : CToolTip();
}

CToolTip ProvincePanelTooltip(STooltipRequest const& Request)
{
    CProviceView const* const pPanel = Request.m_pIdler != nullptr ? Request.m_pIdler->GetProvinceView() : nullptr;
    return pPanel != nullptr ? pPanel->GetToolTip(Request.m_pObject) : CToolTip();
}

CToolTip SecondHalfTooltip(STooltipRequest const& Request)
{
    // Goes back through the idler to SecondaryTooltip. The result is still placed, because the
    // last rule is marked PLACED.
    return Request.m_pIdler != nullptr ? Request.m_pIdler->GetToolTipPartTwo(Request.m_pObject) : CToolTip();
}

using M = ETooltipMatch;
// Marks a rule whose tooltip goes through PlaceTooltip; false leaves the producer's position as it
// is.
constexpr bool PLACED = true;

// Rules are tried in order and the first that fits wins, so scope rules placed early take every
// object in that scope, whatever its name. For example, an "icon_gold" inside the outliner goes to
// the outliner, not to the treasury. Neither the matching nor the placing here reads the leading
// number, and several rules share one. A NAME or SCOPE rule with a condition needs both to hold.
// CONDITION rules carry no strings and test only their function.
std::vector<STooltipRule> const CHAIN = {
    {1, M::SCOPE, {"message_setting_item"}, nullptr, MessageSettingsTooltip, PLACED},
    {2, M::NAME, {"leader_type", "leader_types"}, nullptr, LeaderTypeTooltip, PLACED},
    {3, M::SCOPE, {"diplo_message"}, nullptr, DiplomaticIconTooltip, PLACED},
    {4, M::SCOPE, {"outliner"}, nullptr, OutlinerTooltip, PLACED},
    {5, M::NAME, {"icon_stability"}, nullptr, StabilityTooltip, PLACED},
    {6, M::NAME, {"closebutton", "remove_unit_from_selection_button"}, nullptr, CloseButtonTooltip, PLACED},
    {7, M::SCOPE, {"navy_option", "combat_view"}, nullptr, CombatTooltip, PLACED},
    {8, M::NAME, {"shield"}, InChatPlayerList, ChatPlayerTooltip, false},
    {9, M::SCOPE, {"hre_window"}, nullptr, EmpireTooltip, PLACED},
    {10, M::SCOPE, {"papacy_window"}, nullptr, PapacyTooltip, PLACED},
    {11,
     M::SCOPE,
     {"court_view", "country_overview", "religion_view", "policy_view", "military_view"},
     nullptr,
     DomesticTabTooltip,
     PLACED},
    {12, M::SCOPE, {"alert_scope"}, nullptr, AlertTooltip, PLACED},
    {13, M::NAME, {"icon_manpower"}, nullptr, ManpowerTooltip, PLACED},
    {14, M::NAME, {"icon_gold"}, nullptr, TreasuryTooltip, PLACED},
    {15, M::NAME, {"icon_missionary"}, nullptr, MissionaryTooltip, PLACED},
    {15, M::NAME, {"icon_spy"}, nullptr, SpyTooltip, PLACED},
    {15, M::NAME, {"icon_diplomat"}, nullptr, DiplomatTooltip, PLACED},
    {15, M::NAME, {"icon_settler"}, nullptr, SettlerTooltip, PLACED},
    {15, M::NAME, {"icon_merchant"}, nullptr, MerchantTooltip, PLACED},
    {16, M::NAME, {"overview_religion_icon"}, nullptr, ReligionTooltip, PLACED},
    {17, M::NAME, {"domestic_military_morale_value"}, nullptr, LandMoraleTooltip, PLACED},
    {18, M::NAME, {"domestic_military_morale_value_naval"}, nullptr, NavalMoraleTooltip, PLACED},
    {19,
     M::NAME,
     {"domesticpanel_slider_progress", "actual_slider", "ds_TrackButton", "ds_SliderButton", "ds_downButton",
      "ds_upButton"},
     nullptr,
     BudgetSliderTooltip,
     PLACED},
    {20,
     M::SCOPE,
     {"province_view", "diplomacy_view", "colony_view", "spy_view"},
     nullptr,
     ProvincePanelTooltip,
     PLACED},
    {21, M::NAME, {"unitstrength"}, nullptr, UnitStrengthTooltip, PLACED},
    {21, M::NAME, {"unitattrition"}, nullptr, UnitAttritionTooltip, PLACED},
    {21, M::NAME, {"unitleader"}, nullptr, UnitLeaderTooltip, PLACED},
    {21, M::NAME, {"unit_morale"}, nullptr, UnitMoraleTooltip, PLACED},
    {22, M::NAME, {"domestictext_reputation"}, nullptr, ReputationTooltip, PLACED},
    {23, M::NAME, {"domestictext_inflation", "domestictext_inflation_value"}, nullptr, InflationTooltip, PLACED},
    {24, M::NAME, {"label_reputation"}, nullptr, ReputationLabelTooltip, PLACED},
    {25, M::NAME, {"domestictext_culture"}, nullptr, CultureTooltip, PLACED},
    {26, M::NAME, {"leader_maneuever"}, nullptr, LeaderAttributeTooltip, PLACED},
    {26, M::NAME, {"leader_siege"}, nullptr, LeaderAttributeTooltip, PLACED},
    {26, M::NAME, {"leader_fire"}, nullptr, LeaderAttributeTooltip, PLACED},
    {26, M::NAME, {"leader_shock"}, nullptr, LeaderAttributeTooltip, PLACED},
    {27, M::NAME, {"button_makerulergeneral"}, nullptr, ConvertRulerTooltip, PLACED},
    {27, M::NAME, {"button_recruit_explorer"}, nullptr, RecruitExplorerTooltip, PLACED},
    {27, M::NAME, {"button_recruit_conquistador"}, nullptr, RecruitConquistadorTooltip, PLACED},
    {27, M::NAME, {"button_recruit_admiral"}, nullptr, RecruitAdmiralTooltip, PLACED},
    {27, M::NAME, {"button_recruit_general"}, nullptr, RecruitGeneralTooltip, PLACED},
    {27, M::NAME, {"navaltradition_value"}, nullptr, NavalTraditionTooltip, PLACED},
    {27, M::NAME, {"landtradition_value"}, nullptr, LandTraditionTooltip, PLACED},
    {28, M::NAME, {"counter"}, nullptr, RegimentMarkerTooltip, PLACED},
    {29, M::NAME_PREFIX, {EVENT_OPTION_PREFIX}, nullptr, EventOptionTooltip, PLACED},
    {30, M::NAME, {"boost_button"}, nullptr, BoostTooltip, PLACED},
    {31, M::NAME, {"disbandbutton"}, nullptr, UnitButtonTooltip, PLACED},
    {31, M::NAME, {"newunitbutton"}, nullptr, UnitButtonTooltip, PLACED},
    // The joined name is what the interface files give the button; it is compared as written.
    {31, M::NAME, {"newunitbuttonremove_unit_from_selection_button"}, nullptr, UnitButtonTooltip, PLACED},
    {31, M::NAME, {"mergebutton"}, nullptr, UnitButtonTooltip, PLACED},
    {31, M::NAME, {"reinforcebutton"}, nullptr, UnitButtonTooltip, PLACED},
    {31, M::NAME, {"reorganizebutton"}, nullptr, UnitButtonTooltip, PLACED},
    {31, M::NAME, {"transferbutton"}, nullptr, UnitButtonTooltip, PLACED},
    {32, M::NAME, {"dice"}, nullptr, BattleModifierTooltip, PLACED},
    {32, M::NAME, {"shock"}, nullptr, BattleModifierTooltip, PLACED},
    {32, M::NAME, {"fire"}, nullptr, BattleModifierTooltip, PLACED},
    {32, M::NAME, {"terrain"}, nullptr, BattleModifierTooltip, PLACED},
    {32, M::NAME, {"crossing"}, nullptr, BattleModifierTooltip, PLACED},
    {33, M::NAME, {"modifier_icon"}, nullptr, CountryModifierTooltip, PLACED},
    {33, M::NAME, {"province_modifier"}, nullptr, ProvinceModifierTooltip, PLACED},
    {34, M::NAME, {"mapmode_1"}, nullptr, MapModeTooltip, PLACED},
    {34, M::NAME, {"mapmode_2"}, nullptr, MapModeTooltip, PLACED},
    {34, M::NAME, {"mapmode_3"}, nullptr, MapModeTooltip, PLACED},
    {34, M::NAME, {"mapmode_4"}, nullptr, MapModeTooltip, PLACED},
    {34, M::NAME, {"mapmode_5"}, nullptr, MapModeTooltip, PLACED},
    {34, M::NAME, {"mapmode_6"}, nullptr, MapModeTooltip, PLACED},
    {34, M::NAME, {"zoom_in"}, nullptr, MapModeTooltip, PLACED},
    {34, M::NAME, {"zoom_out"}, nullptr, MapModeTooltip, PLACED},
    {35, M::NAME, {"has_breach"}, HasOpenSiege, SiegePictureTooltip, PLACED},
    {35, M::NAME, {"siege_town"}, HasOpenSiege, SiegePictureTooltip, PLACED},
    {36, M::NAME, {"button_take_loan"}, nullptr, BankLoanTooltip, PLACED},
    {36, M::NAME, {"button_raise_war_taxes"}, nullptr, WarTaxTooltip, PLACED},
    {37, M::SCOPE, {"leader_view"}, nullptr, LeadersTabTooltip, PLACED},
    {38, M::CONDITION, {}, LedgerHeader, LedgerHeaderTooltip, PLACED},
    {38,
     M::NAME,
     {"ledger_national_stastistics", "ledger_national_comparison", "ledger_economics", "ledger_military_statistics",
      "ledger_relations"},
     nullptr,
     LedgerChapterTooltip,
     PLACED},
    {38, M::SCOPE, {LEDGER_FLAGS_SCOPE}, nullptr, LedgerFlagTooltip, PLACED},
    {39, M::NAME, {"subunit_entry", "band_regiment", "band_mercenary_regiment"}, nullptr, SubUnitRowTooltip, PLACED},
    {40, M::CONDITION, {}, IsPeaceWindowOpen, PeaceWindowTooltip, PLACED},
    {41, M::NAME, {"button_home"}, nullptr, BottomBarTooltip, PLACED},
    {41, M::NAME, {"button_goto"}, nullptr, BottomBarTooltip, PLACED},
    {41, M::NAME, {"ledger_button"}, nullptr, BottomBarTooltip, PLACED},
    {41, M::NAME, {"menu_button"}, nullptr, BottomBarTooltip, PLACED},
    {42, M::CONDITION, {}, Always, SecondHalfTooltip, PLACED},
};

// Tries each string of the rule in turn. bPrefix compares only as many characters as the rule's
// string has, so "EventOptionButton3" fits the event option prefix.
bool StringsMatch(STooltipRule const& Rule, CString const& Text, bool bPrefix)
{
    for (char const* pString : Rule.m_Strings)
    {
        // A null entry ends the list: no string after it is tried.
        if (pString == nullptr)
        {
            return false;
        }
        bool const bEqual = bPrefix ? std::strncmp(Text.GetCharPtr(), pString, std::strlen(pString)) == 0
                                    : Equals(Text, pString);
        if (bEqual)
        {
            return true;
        }
    }
    return false;
}

// Keeps only the low 16 bits and reads them as a short, so sums beyond the short range wrap
// around. For example, 32767 + 1 gives 0x8000, which becomes -32768.
short Wrap16(int32_t nValue)
{
    return static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(nValue) & 0xFFFFu));
}
} // namespace

std::vector<STooltipRule> const& GetTooltipChain()
{
    return CHAIN;
}

CToolTip EmptyTooltip(STooltipRequest const& /*Request*/)
{
    return CToolTip();
}

// Precondition: the request's object is non-null, since SCOPE rules read its scope;
// FindTooltipRule checks this. CONDITION rules skip the string test, so for them only m_pCondition
// decides. A rule with neither strings nor a condition would never match by strings anyway.
bool Matches(STooltipRule const& Rule, STooltipRequest const& Request, CString const& Name)
{
    bool bFits = true;
    switch (Rule.m_eMatch)
    {
    case ETooltipMatch::NAME:
        bFits = StringsMatch(Rule, Name, false);
        break;
    case ETooltipMatch::SCOPE:
        bFits = StringsMatch(Rule, Request.m_pObject->GetScope(), false);
        break;
    case ETooltipMatch::NAME_PREFIX:
        bFits = StringsMatch(Rule, Name, true);
        break;
    case ETooltipMatch::CONDITION:
        break;
    }
    return bFits && (Rule.m_pCondition == nullptr || Rule.m_pCondition(Request));
}

STooltipRule const* FindTooltipRule(STooltipRequest const& Request)
{
    if (Request.m_pObject == nullptr)
    {
        return nullptr;
    }
    // The name is read once and shared by every rule's test; scopes are read anew per rule.
    CString const Name = Request.m_pObject->GetName();
    for (STooltipRule const& Rule : CHAIN)
    {
        if (Matches(Rule, Request, Name))
        {
            return &Rule;
        }
    }
    return nullptr;
}

// The producer's position is taken as an offset from the object's screen position. When the
// resulting y lies beyond the ABOVE_FROM_HEIGHT fraction of the screen height, m_bBelow is cleared
// and y stays put. Otherwise y is moved down by BELOW_OFFSET and m_bBelow keeps the producer's
// value.
CToolTip PlaceTooltip(CToolTip Tooltip, CVector2<short> const& ObjectAtScreen, int32_t nScreenHeight)
{
    Tooltip.m_Position.x = Wrap16(int32_t{Tooltip.m_Position.x} + ObjectAtScreen.x);
    Tooltip.m_Position.y = Wrap16(int32_t{Tooltip.m_Position.y} + ObjectAtScreen.y);
    if (static_cast<float>(Tooltip.m_Position.y) > ABOVE_FROM_HEIGHT * static_cast<float>(nScreenHeight))
    {
        Tooltip.m_bBelow = false;
    }
    else
    {
        Tooltip.m_Position.y = Wrap16(int32_t{Tooltip.m_Position.y} + BELOW_OFFSET);
    }
    return Tooltip;
}

CToolTip PlaceFrontEndTooltip(CToolTip Tooltip, CVector2<short> const& ObjectAtScreen, int32_t nScreenHeight)
{
    // Unlike PlaceTooltip, this replaces the position with the object's own position instead of
    // adding to it.
    Tooltip.m_Position = ObjectAtScreen;
    if (static_cast<float>(Tooltip.m_Position.y) > ABOVE_FROM_HEIGHT * static_cast<float>(nScreenHeight))
    {
        Tooltip.m_bBelow = false;
    }
    else
    {
        Tooltip.m_Position.y = Wrap16(int32_t{Tooltip.m_Position.y} + BELOW_OFFSET);
    }
    return Tooltip;
}

// Objects in the "gamesetup" scope ask the setup callback, and an empty callback gives an empty
// tooltip. "difficulty_value" shows the difficulty passed in, not the one in the settings.
// Anything else gets an empty tooltip, which is still placed.
CToolTip MakeFrontEndTooltip(CGuiObject* pObject, std::function<CToolTip(CGuiObject*)> const& SetupTooltip,
                             int32_t nDifficulty, int32_t nScreenHeight)
{
    if (pObject == nullptr)
    {
        return CToolTip();
    }
    CToolTip Tooltip;
    if (pObject->GetScope() == CString("gamesetup"))
    {
        Tooltip = SetupTooltip ? SetupTooltip(pObject) : CToolTip();
    }
    else if (pObject->GetName() == CString("difficulty_value"))
    {
        Tooltip = detail::MainOnly(DifficultyText(nDifficulty));
    }
    return PlaceFrontEndTooltip(Tooltip, pObject->GetPositionAtScreen(), nScreenHeight);
}

CToolTip MakeInterfaceTooltip(STooltipRequest const& Request, int32_t nScreenHeight)
{
    // Null only for a null object, because the chain's last rule always matches.
    STooltipRule const* const pRule = FindTooltipRule(Request);
    if (pRule == nullptr)
    {
        return CToolTip();
    }
    CToolTip const Tooltip = pRule->m_pProducer(Request);
    // The tooltip is placed whenever the matched rule is marked PLACED; only the chat shield's
    // rule is not.
    return pRule->m_bPlaced ? PlaceTooltip(Tooltip, Request.m_pObject->GetPositionAtScreen(), nScreenHeight)
                            : Tooltip;
}
} // namespace interfacetooltips

STooltipRequest CInGameIdler::TooltipRequestFor(CGuiObject* pObject)
{
    STooltipRequest Request;
    Request.m_pObject = pObject;
    Request.m_pIdler = this;
    // The player may have no country, so m_pPlayer can be null; producers that need it check it.
    Request.m_pPlayer = GetPlayer().GetCountry();
    return Request;
}

CToolTip CInGameIdler::GetInterfaceToolTip(CGuiObject* pObject)
{
    // The screen's height is what PlaceTooltip uses to decide between showing the tooltip above
    // and below the object.
    return interfacetooltips::MakeInterfaceTooltip(TooltipRequestFor(pObject), GetScreenSize().y);
}

CToolTip CInGameIdler::GetToolTipPartTwo(CGuiObject* pObject)
{
    // Builds a new request for the same object, so SecondaryTooltip sees the same idler and player
    // as the chain did.
    return pObject != nullptr ? interfacetooltips::SecondaryTooltip(TooltipRequestFor(pObject)) : CToolTip();
}

CToolTip CInGameIdler::GetViewStateToolTip(CGuiObject* pObject) const
{
    // A negative tab, an index past the end or an empty slot means there is no current view to
    // ask, so the tooltip is empty.
    if (m_nCurrentTab < 0 || static_cast<size_t>(m_nCurrentTab) >= m_TabViews.size() ||
        m_TabViews[static_cast<size_t>(m_nCurrentTab)] == nullptr)
    {
        return CToolTip();
    }
    return m_TabViews[static_cast<size_t>(m_nCurrentTab)]->GetToolTip(pObject);
}
