// The texts of the in-game interface's tooltips: each function explains one kind of widget of the top bar, the
// domestic panel, the unit panel and battle windows, the economy tab, the leaders tab and the bottom bar.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "views/outliner/tooltiprequest.h"

class CArmy;
class CCountry;
class CStaticModifier;
class CSubUnit;

// Every producer reads the game and the views and never changes either. A producer that finds nothing to explain
// (no player's country, a scope that names nothing, a view that is not open) answers an empty tooltip. Each one
// answers for the widget names its comment gives; the caller has already matched the name.
namespace interfacetooltips
{
// Top bar: "icon_stability", "icon_manpower", "icon_gold" and the five envoy icons.
CToolTip StabilityTooltip(STooltipRequest const& Request);
CToolTip ManpowerTooltip(STooltipRequest const& Request);
CToolTip TreasuryTooltip(STooltipRequest const& Request);
CToolTip MissionaryTooltip(STooltipRequest const& Request);
CToolTip SpyTooltip(STooltipRequest const& Request);
CToolTip DiplomatTooltip(STooltipRequest const& Request);
CToolTip SettlerTooltip(STooltipRequest const& Request);
CToolTip MerchantTooltip(STooltipRequest const& Request);

// The manpower the country's armies on land would draw at their next reinforcement if the country had the given
// manpower; armies aboard a fleet draw nothing. Computed without touching the armies or the country.
CFixedPoint ManpowerUsedAt(CCountry const& Country, CFixedPoint Manpower);
// What the manpower tooltip shows as used: the draw once the month's gain has come in, at most the manpower there
// would then be (never below none).
CFixedPoint ManpowerUsed(CCountry const& Country, CFixedPoint Manpower, CFixedPoint Monthly);
// The last month's balance the treasury tooltip shows.
float MonthlyBalance(CCountry const& Country);

// Domestic panel: "overview_religion_icon", the two morale values, the parts of a budget slider row (scope
// "treasury", "stability" or a technology table's name), "domestictext_reputation", the two inflation labels,
// "label_reputation" and "domestictext_culture".
CToolTip ReligionTooltip(STooltipRequest const& Request);
CToolTip LandMoraleTooltip(STooltipRequest const& Request);
CToolTip NavalMoraleTooltip(STooltipRequest const& Request);
CToolTip BudgetSliderTooltip(STooltipRequest const& Request);
CToolTip ReputationTooltip(STooltipRequest const& Request);
CToolTip InflationTooltip(STooltipRequest const& Request);
CToolTip ReputationLabelTooltip(STooltipRequest const& Request);
CToolTip CultureTooltip(STooltipRequest const& Request);

// The budget setting a slider row's scope names: 0 treasury, 1 stability, 2 and on the technology tables; -1 for a
// scope that names none.
int32_t BudgetSettingOfScope(CString const& Scope);
// A slider's value as a share of the estimated income; 0 when there is no income to share.
CFixedPoint SliderShare(CFixedPoint SliderValue, CFixedPoint EstimatedIncome);

// Unit panel and leader rows: "leader_type"/"leader_types" by frame, the close buttons, the unit values
// ("unitstrength", "unitattrition", "unitleader", "unit_morale") and the leader attribute labels
// ("leader_maneuever", "leader_siege", "leader_fire", "leader_shock").
CToolTip LeaderTypeTooltip(STooltipRequest const& Request);
CToolTip CloseButtonTooltip(STooltipRequest const& Request);
CToolTip UnitStrengthTooltip(STooltipRequest const& Request);
CToolTip UnitAttritionTooltip(STooltipRequest const& Request);
CToolTip UnitLeaderTooltip(STooltipRequest const& Request);
CToolTip UnitMoraleTooltip(STooltipRequest const& Request);
CToolTip LeaderAttributeTooltip(STooltipRequest const& Request);

// Leaders tab: "button_makerulergeneral", the four recruit buttons and the two tradition labels.
CToolTip ConvertRulerTooltip(STooltipRequest const& Request);
CToolTip RecruitExplorerTooltip(STooltipRequest const& Request);
CToolTip RecruitConquistadorTooltip(STooltipRequest const& Request);
CToolTip RecruitAdmiralTooltip(STooltipRequest const& Request);
CToolTip RecruitGeneralTooltip(STooltipRequest const& Request);
CToolTip NavalTraditionTooltip(STooltipRequest const& Request);
CToolTip LandTraditionTooltip(STooltipRequest const& Request);

// Battle and siege windows and the unit buttons: "counter" (scope "regiment.<type>.<id>"), the seven unit buttons,
// the battle modifier icons ("dice", "shock", "fire", "terrain", "crossing") and the siege pictures ("has_breach",
// "siege_town"), which explain only while a siege window with a siege is open.
CToolTip RegimentMarkerTooltip(STooltipRequest const& Request);
CToolTip UnitButtonTooltip(STooltipRequest const& Request);
CToolTip BattleModifierTooltip(STooltipRequest const& Request);
bool HasOpenSiege(STooltipRequest const& Request);
CToolTip SiegePictureTooltip(STooltipRequest const& Request);
// The key of the town picture at a siege's progress.
char const* SiegeProgressKey(int32_t Progress);

// Economy tab and map buttons: "boost_button", "mapmode_1" to "mapmode_6", "zoom_in", "zoom_out",
// "button_take_loan" and "button_raise_war_taxes".
CToolTip BoostTooltip(STooltipRequest const& Request);
CToolTip MapModeTooltip(STooltipRequest const& Request);
CToolTip BankLoanTooltip(STooltipRequest const& Request);
CToolTip WarTaxTooltip(STooltipRequest const& Request);

// The last stretch: the leaders tab (scope "leader_view"), the sub-unit rows ("subunit_entry", "band_regiment",
// "band_mercenary_regiment", scope "<type>_<id>"), the peace window while it is open and the bottom bar
// ("button_home", "button_goto", "ledger_button", "menu_button").
CToolTip LeadersTabTooltip(STooltipRequest const& Request);
CToolTip SubUnitRowTooltip(STooltipRequest const& Request);

// The statistics ledger: a picture column header by its scope (its short text, and its long one under the line), a
// chapter button by its name, and a row's shield by its country's tag in the custom value (its name; none for the
// placeholder tag or an id past the countries).
CToolTip LedgerHeaderTooltip(STooltipRequest const& Request);
CToolTip LedgerChapterTooltip(STooltipRequest const& Request);
CToolTip LedgerFlagTooltip(STooltipRequest const& Request);
bool IsPeaceWindowOpen(STooltipRequest const& Request);
CToolTip PeaceWindowTooltip(STooltipRequest const& Request);
CToolTip BottomBarTooltip(STooltipRequest const& Request);
// A sub-unit's monthly maintenance as the row shows it.
CFixedPoint SubUnitMaintenance(CSubUnit const& SubUnit);

// What no earlier test explains: the empire and papacy buttons, the speed buttons, the leader rating icons, the
// difficulty value and the tax modifier label; empty for every other widget.
CToolTip SecondaryTooltip(STooltipRequest const& Request);
// The difficulty value's text for a difficulty (0 very easy to 4 very hard).
CString DifficultyText(int32_t Difficulty);
// The tax modifier label's rows for a country.
CString TaxRowsText(CCountry const& Country);

// The event window's option buttons (names beginning "EventOptionButton"): what the option does, previewed in a
// fresh scope made from the button's scope "<event>_<option>_<seed>_<province>" (the player's country for a country
// event, the province alone for a province event) and seeded as the window's own scope. Empty for a malformed
// scope, a number out of range or an identity that names no event.
CToolTip EventOptionTooltip(STooltipRequest const& Request);
// The player's country's modifier icons ("modifier_icon", scope the modifier's name): a triggered modifier of the
// name, else the last timed modifier of the name with its end date; empty when none is held any more.
CToolTip CountryModifierTooltip(STooltipRequest const& Request);
// The province panel's modifier icons ("province_modifier"): the last timed modifier of the name that the shown
// province holds, with the end date written out.
CToolTip ProvinceModifierTooltip(STooltipRequest const& Request);

// The sub-unit a scope names: "<type><separator><id>" after the given prefix, both decimal numbers that fit 32 bits.
// Null for a malformed scope, an identity that names nothing, or an object that is no sub-unit.
CSubUnit* SubUnitOfScope(CString const& Scope, char const* pPrefix, char Separator);

// What the producers share.
namespace detail
{
CToolTip MainOnly(CString const& Text);
CToolTip KeyPair(char const* pMainKey, char const* pSecondKey);
// A men count as the top bar writes it.
CString MenCount(CFixedPoint Thousands);
// The static modifier of that name; null when the rules lack it, which is logged once per name.
CStaticModifier const* BoundModifier(char const* pName);
} // namespace detail
} // namespace interfacetooltips
