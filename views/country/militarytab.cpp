// CMilitaryView: the military tab's forces, limits, morale and maintenance sliders, the unit type selection and the
// tab's tooltips.
#include "engine/session/session.h"
#include "views/country/militarytab.h"

#include <string>

#include "game/commands/constructioncommands.h"
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/gameui/gamelookups.h"

namespace
{
char const SELECTION_WINDOW[] = "domesticpanel_unit_select";
char const SELECTION_LIST[] = "domesticpanel_unit_select_list";
char const UNIT_ROW[] = "domesticpanel_unit_selection_entry";
char const UNIT_ROW_BUTTON[] = "unit_selection_button";
char const LAND_SLIDER[] = "land_slider";
char const NAVAL_SLIDER[] = "naval_slider";
// The highest icon frame MoraleFrame returns.
constexpr int32_t MORALE_FRAME_CAP = 6;

// The widgets of each unit type: its icon, its type widget (a button for the land types, a text for the ships), its
// count, its name key and its banner.
struct SUnitWidgets
{
    char const* pIcon;
    // A button for the land types and a text box for the ships. The code tells them apart by
    // index: every type up to SUBUNIT_ARTILLERY is a land type.
    char const* pType;
    char const* pCount;
    char const* pKey;
    char const* pBanner;
};
// Indexed by the subunit type's value, so the rows must follow the enum's order. The icon frame
// set in the constructor is the index plus 1.
SUnitWidgets const UNIT_WIDGETS[NO_OF_SUBUNIT_TYPES] = {
    {"unit_type_infantry", "infantry_type_button", "infantry_count", "INF", "military_overview_banner_1"},
    {"unit_type_cavalry", "cavalry_type_button", "cavalry_count", "CAV", "military_overview_banner_2"},
    {"unit_type_artillery", "artillery_type_button", "artillery_count", "ART", "military_overview_banner_3"},
    {"unit_type_bigship", "ship1_type_label", "ship1_count", "BIGSHIP", "military_overview_banner_4"},
    {"unit_type_smallship", "ship2_type_label", "ship2_count", "SMALLSHIP", "military_overview_banner_5"},
    {"unit_type_galley", "ship3_type_label", "ship3_count", "GALLEY", "military_overview_banner_6"},
    {"unit_type_transport", "ship4_type_label", "ship4_count", "TRANSPORT", "military_overview_banner_7"},
};

// The section labels and their keys.
std::pair<char const*, char const*> const LABELS[] = {
    {"domestic_military_land_label", "MVIEW_LAND"},
    {"domestic_military_morale_label", "MVIEW_MORALE"},
    {"domestic_military_total_label", "MVIEW_TOTAL"},
    {"domestic_military_maximum_label", "MVIEW_MAXIMUM"},
    {"domestic_military_maintenance", "MVIEW_MAINTENANCE"},
    {"domestic_military_land_label_naval", "MVIEW_NAVAL"},
    {"domestic_military_morale_label_naval", "MVIEW_MORALE"},
    {"domestic_military_total_label_naval", "MVIEW_TOTAL"},
    {"domestic_military_maximum_label_naval", "MVIEW_MAXIMUM"},
    {"domestic_military_maintenance_naval", "MVIEW_MAINTENANCE"},
};

// A missing window or icon is ignored silently; callers report missing names themselves.
void SetMilitaryIconFrame(CFixedWindow* pWindow, char const* pIcon, int32_t nFrame)
{
    if (CRZIcon* const pFound = pWindow != nullptr ? pWindow->GetIcon(CString(pIcon)) : nullptr)
    {
        pFound->SetFrame(nFrame);
    }
}

// Gives an empty string for a null or invalid definition. The type tooltip reads that empty string
// as "no preferred type".
CString DefinitionName(CSubUnitDefinition const* pDefinition)
{
    return pDefinition != nullptr && pDefinition->IsValid() ? pDefinition->GetName() : CString();
}

// A key's text with one parameter.
CString MilitaryKeyText(char const* pKey, char const* pName, CString const& value)
{
    // Builds the key's text, fills the one named placeholder, then localises the result.
    CText text = KeyText(pKey);
    text.Set(CString(pName), value);
    return TextString(text);
}
} // namespace

// --- Rules the tab shows ---------------------------------------------------------------------------------------------

int32_t militarytab::MoraleFrame(CFixedPoint morale)
{
    // The morale is scaled by 0.85, truncated toward zero and capped. Morale 5 gives 4.25, so
    // frame 4; morale 9 gives 7.65, so 7, which the cap lowers to 6.
    auto const nFrame = static_cast<int32_t>(morale.Get() * 0.85f);
    return nFrame > MORALE_FRAME_CAP ? MORALE_FRAME_CAP : nFrame;
}

CString militarytab::MaintenanceText(CFixedPoint cost)
{
    // One decimal place, so a cost of 2.36 shows as "2.4".
    return NumberText("%.1f", static_cast<double>(cost.Get()));
}

CString militarytab::ExtraCostText(CFixedPoint factor)
{
    // The factor is shown as a percentage with one decimal, so 0.25 gives "25.0".
    return NumberText("%.1f", static_cast<double>(factor.Get() * 100.0f));
}

// --- The selection's rows --------------------------------------------------------------------------------------------

namespace
{
// The six rating icons of a row, their values and their tooltip keys.
struct SRating
{
    char const* pIcon;
    // A pointer to the definition's getter for this rating; it is called on each row's own
    // definition.
    int32_t (CSubUnitDefinition::*pValue)() const;
    char const* pKey;
    char const* pDescription;
};
// The constructor, HasGuiObject and GetToolTip all walk this table. A rating's icon frame is its
// value plus 1, and the tooltip shows the raw value.
SRating const RATINGS[] = {
    {"fire_offensive", &CSubUnitDefinition::GetOffensiveFire, "OFFENSEFIRE", "FIREDESCR"},
    {"fire_defensive", &CSubUnitDefinition::GetDefensiveFire, "DEFENSEFIRE", "FIREDESCR"},
    {"shock_offensive", &CSubUnitDefinition::GetOffensiveShock, "OFFENSESHOCK", "SHOCKDESCR"},
    {"shock_defensive", &CSubUnitDefinition::GetDefensiveShock, "DEFENSESHOCK", "SHOCKDESCR"},
    {"morale_offensive", &CSubUnitDefinition::GetOffensiveMorale, "OFFENSEMORALE", "MORALEDESCR"},
    {"morale_defensive", &CSubUnitDefinition::GetDefensiveMorale, "DEFENSEMORALE", "MORALEDESCR"},
};
} // namespace

CSelectNewUnitType::CSelectNewUnitType(CInGameIdler& idler, CSubUnitDefinition const* pDefinition)
    : CStandardlistboxItem(*idler.GetGui(), &idler.GetSet(), CString(UNIT_ROW)),
      m_Glue(*this, &CSelectNewUnitType::Select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pDefinition(pDefinition),
      m_pIdler(&idler)
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    // Without a window or a definition the row stays empty and its button is never attached, so
    // Select cannot run for it.
    if (pWindow == nullptr || pDefinition == nullptr)
    {
        idler.ReportMissingName(UNIT_ROW);
        return;
    }
    countryview::SetBoxText(pWindow, "name", pDefinition->GetName());
    for (SRating const& rating : RATINGS)
    {
        // Frames are offset by one, so a rating of 0 shows frame 1.
        SetMilitaryIconFrame(pWindow, rating.pIcon, (pDefinition->*rating.pValue)() + 1);
    }
    if (TButton* const pButton = pWindow->GetButton(CString(UNIT_ROW_BUTTON)))
    {
        // Only this button selects the row's type; clicks on the name or the icons do nothing.
        pButton->Attach(&m_Glue);
    }
    else
    {
        idler.ReportMissingName(std::string(UNIT_ROW) + "/" + UNIT_ROW_BUTTON);
    }
}

void CSelectNewUnitType::Select()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CSession* const pSession = m_pIdler->GetSession();
    if (pGame != nullptr && pSession != nullptr && m_pDefinition != nullptr)
    {
        // Posts the player's new preferred type; the new command goes to Post. The selection stays
        // open here, but once the country's preference changes, Update notices and, while the tab
        // is shown, calls Show, which hides the selection.
        pSession->Post(new CChangePreferedUnit(m_pDefinition, pGame->GetPlayer()), false);
    }
}

bool CSelectNewUnitType::HasGuiObject(CGuiObject const* pObject) const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pObject == nullptr || pWindow == nullptr)
    {
        return false;
    }
    // Claims the name box and the six rating icons; CMilitaryView::GetToolTip uses this to pass a
    // hovered object on to the right row.
    if (pObject == pWindow->GetInstantTextBox(CString("name")))
    {
        return true;
    }
    for (SRating const& rating : RATINGS)
    {
        if (pObject == pWindow->GetIcon(CString(rating.pIcon)))
        {
            return true;
        }
    }
    return false;
}

CToolTip CSelectNewUnitType::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pObject == nullptr || pWindow == nullptr || m_pDefinition == nullptr)
    {
        return tip;
    }
    CString const name = pObject->GetName();
    if (name == "name")
    {
        auto const line = [](char const* pKey, char const* pSeparator, int32_t nValue) {
            return KeyString(pKey) + pSeparator + NumberText("%d", nValue);
        };
        CSubUnitDefinition const& d = *m_pDefinition;
        // Regiments list the six ratings, each joined to its value with a space, then maneuver
        // with a colon. Every other type lists cannons, hull size and sail speed.
        if (d.IsRegiment())
        {
            tip.m_MainText = line("OFFENSIVE_FIRE", " ", d.GetOffensiveFire()) + "\n" +
                             line("DEFENSIVE_FIRE", " ", d.GetDefensiveFire()) + "\n" +
                             line("OFFENSIVE_SHOCK", " ", d.GetOffensiveShock()) + "\n" +
                             line("DEFENSIVE_SHOCK", " ", d.GetDefensiveShock()) + "\n" +
                             line("OFFENSIVE_MORALE", " ", d.GetOffensiveMorale()) + "\n" +
                             line("DEFENSIVE_MORALE", " ", d.GetDefensiveMorale()) + "\n" +
                             line("MANEUVER", ": ", d.GetManeuver());
        }
        else
        {
            tip.m_MainText = line("CANNONS", ": ", d.GetBaseCannons()) + "\n" +
                             line("HULLSIZE", ": ", d.GetHullSize()) + "\n" + line("SAILSPEED", ": ", d.GetSailSpeed());
        }
        tip.m_SecondText = d.GetDescription();
        return tip;
    }
    for (SRating const& rating : RATINGS)
    {
        // The name and the pointer must both match, so an object elsewhere with the same name does
        // not pick up this row's tooltip.
        if (name == rating.pIcon && pObject == pWindow->GetIcon(CString(rating.pIcon)))
        {
            tip.m_MainText = MilitaryKeyText(rating.pKey, "VALUE", NumberText("%d", (m_pDefinition->*rating.pValue)()));
            tip.m_SecondText = KeyString(rating.pDescription);
            return tip;
        }
    }
    return tip;
}

// --- The tab ---------------------------------------------------------------------------------------------------------

CMilitaryView::CMilitaryView(CInGameIdler& idler)
    : CCountryView("domesticpanel_military", idler),
      m_UnitChangeGlue(*this, &CMilitaryView::UnitChange, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr),
      m_BackGlue(*this, &CMilitaryView::BackFromUnitChange, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr)
{
    CFixedWindow* const pWindow = Window();
    // With no page, nothing is hidden, bound or checked.
    if (pWindow == nullptr)
    {
        return;
    }
    pWindow->Hide();
    // Only the three land types have buttons. All of them share one glue, so UnitChange has to
    // work out from mouse-over which button was pressed.
    for (int32_t type = SUBUNIT_INFANTRY; type <= SUBUNIT_ARTILLERY; ++type)
    {
        Bind(pWindow, GetWindowName().c_str(), UNIT_WIDGETS[type].pType, m_UnitChangeGlue);
    }
    // The page and the selection window get the same scope.
    pWindow->SetScope(CString(SCOPE));
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        if (pWindow->GetIcon(CString(UNIT_WIDGETS[type].pIcon)) == nullptr)
        {
            Idler().ReportMissingName(GetWindowName() + "/" + UNIT_WIDGETS[type].pIcon);
        }
        // The frame is set even when the icon is missing; SetMilitaryIconFrame then does nothing.
        // Infantry gets frame 1, cavalry frame 2, and so on.
        SetMilitaryIconFrame(pWindow, UNIT_WIDGETS[type].pIcon, type + 1);
    }
    for (char const* pSlider : {LAND_SLIDER, NAVAL_SLIDER})
    {
        // The sliders are only checked here; Show, Update, AtClose and the tooltips read them live
        // each time.
        if (Slider(pSlider) == nullptr)
        {
            Idler().ReportMissingName(GetWindowName() + "/" + pSlider);
        }
    }
    if (CFixedWindow* const pSelection = SelectionWindow())
    {
        // A missing back button is reported as "domesticpanel_unit_select/back_button".
        Bind(pSelection, SELECTION_WINDOW, "back_button", m_BackGlue);
        pSelection->Hide();
        pSelection->SetScope(CString(SCOPE));
    }
    else
    {
        Idler().ReportMissingName(GetWindowName() + "/" + SELECTION_WINDOW);
    }
}

CMilitaryView::~CMilitaryView()
{
    // The selection's rows belong to its list, which the page's window gives back with the interface; emptied here
    // so that no row outlives the tab whose idler it posts through.
    if (CFixedWindow* const pSelection = SelectionWindow())
    {
        if (CStandardlistbox* const pList = pSelection->GetListbox(CString(SELECTION_LIST)))
        {
            pList->DeleteAndRemoveAll();
        }
    }
}

CCountry* CMilitaryView::Player() const
{
    return gamelookups::PlayerCountry();
}

CFixedWindow* CMilitaryView::Window() const
{
    // Null when the page is not a CFixedWindow, and every caller then does nothing.
    return dynamic_cast<CFixedWindow*>(Page());
}

CFixedWindow* CMilitaryView::SelectionWindow() const
{
    CFixedWindow* const pWindow = Window();
    // Looked up anew on each call instead of cached.
    return pWindow != nullptr ? dynamic_cast<CFixedWindow*>(pWindow->GetSubWindow(CString(SELECTION_WINDOW)))
                              : nullptr;
}

CScrollbar* CMilitaryView::Slider(char const* pName) const
{
    CFixedWindow* const pWindow = Window();
    return pWindow != nullptr ? pWindow->GetScrollbar(CString(pName)) : nullptr;
}

void CMilitaryView::Bind(CFixedWindow* pWindow, char const* pWindowName, char const* pButton,
                         CButtonObserverGlue<CMilitaryView>& glue)
{
    // A missing button is reported as window name, slash, button name, and the glue stays
    // unattached.
    if (TButton* const pFound = pWindow->GetButton(CString(pButton)))
    {
        pFound->Attach(&glue);
    }
    else
    {
        Idler().ReportMissingName(std::string(pWindowName) + "/" + pButton);
    }
}

void CMilitaryView::Show()
{
    // Set before anything else so that the Update at the end, and later Updates, know the tab is
    // shown.
    m_bShown = true;
    CCountryView::Show();
    CFixedWindow* const pWindow = Window();
    CCountry const* const pCountry = Player();
    if (pWindow == nullptr || pCountry == nullptr)
    {
        return;
    }
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        auto const eType = static_cast<SubUnitType>(type);
        // The preferred definition's name goes on the button for a land type and into the text box
        // for a ship.
        CString const name = DefinitionName(pCountry->GetSubunitTypePreferred(eType));
        if (type <= SUBUNIT_ARTILLERY)
        {
            if (TButton* const pButton = pWindow->GetButton(CString(UNIT_WIDGETS[type].pType)))
            {
                pButton->SetText(name, pButton->GetFont());
            }
        }
        else
        {
            countryview::SetBoxText(pWindow, UNIT_WIDGETS[type].pType, name);
        }
        countryview::SetBoxText(pWindow, UNIT_WIDGETS[type].pCount, NumberText("%d", pCountry->GetUnits().GetCount(eType)));
        // m_Preferred is refreshed here, so the Update at the end finds no change and does not
        // call Show again.
        m_Preferred[static_cast<size_t>(type)] = pCountry->GetSubunitTypePreferred(eType);
    }
    for (auto const& [pWidget, pKey] : LABELS)
    {
        countryview::SetBoxText(pWindow, pWidget, KeyString(pKey));
    }
    countryview::SetBoxText(pWindow, "domestic_military_total_value", NumberText("%d", pCountry->GetTotalMen().GetTruncated()));
    countryview::SetBoxText(pWindow, "domestic_military_maximum_value",
               NumberText("%d", pCountry->GetLandForceLimit().GetTruncated()));
    if (CScrollbar* const pLand = Slider(LAND_SLIDER))
    {
        // The slider shows the country's fraction times 100, so 0.75 becomes 75. The value is read
        // back from the slider because the slider may quantise it, and AtClose compares against
        // what it actually holds.
        pLand->SetValue(pCountry->GetLandMaintenanceSlider().Get() * 100.0f, true);
        m_fShownLand = pLand->GetValue();
    }
    SetMilitaryIconFrame(pWindow, "domestic_military_morale_value", militarytab::MoraleFrame(pCountry->GetLandMorale()));
    countryview::SetBoxText(pWindow, "domestic_military_total_value_naval",
               NumberText("%d", pCountry->GetTotalShips().GetTruncated()));
    countryview::SetBoxText(pWindow, "domestic_military_maximum_value_naval",
               NumberText("%d", pCountry->GetNavalForceLimit().GetTruncated()));
    if (CScrollbar* const pNaval = Slider(NAVAL_SLIDER))
    {
        pNaval->SetValue(pCountry->GetNavalMaintenanceSlider().Get() * 100.0f, true);
        m_fShownNaval = pNaval->GetValue();
    }
    SetMilitaryIconFrame(pWindow, "domestic_military_morale_value_naval",
                 militarytab::MoraleFrame(pCountry->GetNavalMorale()));
    if (CFixedWindow* const pSelection = SelectionWindow())
    {
        // Every Show closes the selection window.
        pSelection->Hide();
    }
    Update();
}

void CMilitaryView::Update()
{
    CCountry const* const pCountry = Player();
    CFixedWindow* const pWindow = Window();
    if (pCountry == nullptr || pWindow == nullptr)
    {
        return;
    }
    if (CScrollbar* const pNaval = Slider(NAVAL_SLIDER))
    {
        // The maintenance figure follows the slider's current position, scaled back by 0.01, so 75
        // asks the country for the cost at 0.75.
        countryview::SetBoxText(pWindow, "domestic_military_maintenance_value_naval",
                   militarytab::MaintenanceText(pCountry->GetNavalMaintenance(CFixedPoint(pNaval->GetValue() * 0.01f))));
    }
    if (CScrollbar* const pLand = Slider(LAND_SLIDER))
    {
        countryview::SetBoxText(pWindow, "domestic_military_maintenance_value",
                   militarytab::MaintenanceText(pCountry->GetLandMaintenance(CFixedPoint(pLand->GetValue() * 0.01f))));
    }
    bool bChanged = false;
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        // Once one type differs, the short-circuit skips the remaining comparisons.
        bChanged = bChanged || m_Preferred[static_cast<size_t>(type)] !=
                                   pCountry->GetSubunitTypePreferred(static_cast<SubUnitType>(type));
    }
    if (bChanged)
    {
        // Show re-reads everything and refreshes m_Preferred. The loop below covers the case where
        // the tab is hidden.
        if (m_bShown)
        {
            Show();
        }
        for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
        {
            m_Preferred[static_cast<size_t>(type)] = pCountry->GetSubunitTypePreferred(static_cast<SubUnitType>(type));
        }
    }
    for (int32_t type = SUBUNIT_INFANTRY; type <= SUBUNIT_ARTILLERY; ++type)
    {
        if (TButton* const pButton = pWindow->GetButton(CString(UNIT_WIDGETS[type].pType)))
        {
            CSubUnitDefinition const* const pPreferred = m_Preferred[static_cast<size_t>(type)];
            // A land type's button is enabled only while the country has a valid preferred
            // definition for it.
            pPreferred != nullptr && pPreferred->IsValid() ? pButton->Enable() : pButton->Disable();
        }
    }
}

void CMilitaryView::AtClose()
{
    CCountryView::AtClose();
    CScrollbar* const pLand = Slider(LAND_SLIDER);
    CScrollbar* const pNaval = Slider(NAVAL_SLIDER);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CSession* const pSession = Idler().GetSession();
    // Without both sliders, the game state and a session, nothing is posted.
    if (pLand == nullptr || pNaval == nullptr || pGame == nullptr || pSession == nullptr)
    {
        return;
    }
    // Quantised to the sliders' steps, the values Show set would move the country a little on every close.
    if (pLand->GetValue() == m_fShownLand && pNaval->GetValue() == m_fShownNaval)
    {
        return;
    }
    auto* const pCommand = new CChangeMaintenanceCommand();
    pCommand->Set(pGame->GetPlayer(), CFixedPoint(pLand->GetValue() * 0.01f), CFixedPoint(pNaval->GetValue() * 0.01f));
    pSession->Post(pCommand, false);
    // Recording what was posted means a later close with unchanged sliders posts nothing.
    m_fShownLand = pLand->GetValue();
    m_fShownNaval = pNaval->GetValue();
}

void CMilitaryView::Hide()
{
    // Cleared so that Update does not re-show a hidden tab when the preferences change.
    m_bShown = false;
    CCountryView::Hide();
    if (CFixedWindow* const pSelection = SelectionWindow())
    {
        pSelection->Hide();
    }
}

void CMilitaryView::UnitChange()
{
    CFixedWindow* const pWindow = Window();
    CFixedWindow* const pSelection = SelectionWindow();
    CCountry const* const pCountry = Player();
    CStandardlistbox* const pList = pSelection != nullptr ? pSelection->GetListbox(CString(SELECTION_LIST)) : nullptr;
    if (pWindow == nullptr || pList == nullptr || pCountry == nullptr)
    {
        if (pSelection != nullptr && pList == nullptr)
        {
            Idler().ReportMissingName(std::string(SELECTION_WINDOW) + "/" + SELECTION_LIST);
        }
        return;
    }
    // All three land buttons share one glue, so the pressed type is taken from mouse-over: cavalry
    // first, then artillery, and infantry when neither is under the mouse.
    auto const over = [pWindow](int32_t type) {
        TButton* const pButton = pWindow->GetButton(CString(UNIT_WIDGETS[type].pType));
        return pButton != nullptr && pButton->IsMouseOver();
    };
    SubUnitType const eChosen = over(SUBUNIT_CAVALRY)     ? SUBUNIT_CAVALRY
                                : over(SUBUNIT_ARTILLERY) ? SUBUNIT_ARTILLERY
                                                          : SUBUNIT_INFANTRY;
    // The list is rebuilt on every opening, and the previous rows are deleted.
    pList->DeleteAndRemoveAll();
    CTechnologyStatus const* const pStatus = pCountry->GetTechnologyStatus();
    if (pStatus != nullptr)
    {
        for (CSubUnitDefinition const* pDefinition : pStatus->GetAvailableSubUnits())
        {
            if (pDefinition == nullptr || pDefinition->GetType() != eChosen)
            {
                continue;
            }
            CTechnologyGroup const* const pGroup = pDefinition->GetTechnologyGroup();
            // A definition is offered when it has no group, an invalid group, or the country's own
            // technology group.
            if (pGroup == nullptr || !pGroup->IsValid() || pGroup == pCountry->GetTechnologyGroup())
            {
                // Each row keeps the idler to post through, which is why the destructor empties
                // this list.
                pList->Add(new CSelectNewUnitType(Idler(), pDefinition), true);
            }
        }
    }
    pSelection->SetScope(CString(SCOPE));
    // The selection stands over the page, of which it is a part.
    pSelection->Show();
}

void CMilitaryView::BackFromUnitChange()
{
    // Calls the base Show, not this class's own, so the labels are not rewritten and the slider
    // positions the player moved are kept.
    CCountryView::Show();
    if (CFixedWindow* const pSelection = SelectionWindow())
    {
        pSelection->Hide();
    }
}

// --- Tooltips --------------------------------------------------------------------------------------------------------

CToolTip CMilitaryView::MaintenanceTooltip(bool bLand) const
{
    CToolTip tip;
    CCountry const* const pCountry = Player();
    CScrollbar* const pSlider = Slider(bLand ? LAND_SLIDER : NAVAL_SLIDER);
    if (pCountry == nullptr)
    {
        return tip;
    }
    // The slider's position as a fraction, so 50 gives 0.5. A missing slider counts as 0.
    CFixedPoint const position(pSlider != nullptr ? pSlider->GetValue() / 100.0f : 0.0f);
    CText maintenance = KeyText("MIL_VIEW_MAINT");
    maintenance.Set(CString("COST"),
                    CString(bLand ? pCountry->GetLandMaintenanceCore() : pCountry->GetNavalMaintenanceCore(), 2));
    maintenance.Set(CString("EXTRACOST"),
                    militarytab::ExtraCostText(bLand ? pCountry->GetLandMaintenanceExtraFactor()
                                                     : pCountry->GetNavalMaintenanceExtraFactor()));
    maintenance.Set(CString("TOTAL"), CString(bLand ? pCountry->GetLandMaintenance(position)
                                                    : pCountry->GetNavalMaintenance(position),
                                              2));
    tip.m_MainText = TextString(maintenance);
    CString const predicted = bLand ? pCountry->GetPredictedLandMaintenanceDesc(position)
                                    : pCountry->GetPredictedNavalMaintenanceDesc(position);
    // Without a predicted description, the second line shows the morale key with a zero percent
    // figure.
    tip.m_SecondText = !predicted.IsEmpty() ? predicted
                                            : KeyString(bLand ? "LAND_MORALE" : "NAVAL_MORALE") + ":\xA7R 0%\xA7W";
    return tip;
}

CToolTip CMilitaryView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    CCountry const* const pCountry = Player();
    if (pObject == nullptr || pCountry == nullptr)
    {
        return tip;
    }
    CString const name = pObject->GetName();
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        SUnitWidgets const& widgets = UNIT_WIDGETS[type];
        // An icon, a banner, or a ship's type label shows only the type's name. Land type buttons
        // are left for the loop further down.
        if (name == widgets.pIcon || name == widgets.pBanner || (type > SUBUNIT_ARTILLERY && name == widgets.pType))
        {
            tip.m_MainText = KeyString(widgets.pKey);
            return tip;
        }
    }
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        if (name == UNIT_WIDGETS[type].pCount)
        {
            CText number = KeyText("MIL_VIEW_NUMBER");
            number.Set(CString("TYPE"), KeyString(UNIT_WIDGETS[type].pKey));
            number.Set(CString("NO"), NumberText("%d", pCountry->GetUnits().GetCount(static_cast<SubUnitType>(type))));
            tip.m_MainText = TextString(number);
            return tip;
        }
    }
    // A land type button names the preferred type. Without one, artillery and cavalry get their
    // own messages, infantry's main text stays empty, and the description line is always set.
    for (int32_t type = SUBUNIT_INFANTRY; type <= SUBUNIT_ARTILLERY; ++type)
    {
        if (name == UNIT_WIDGETS[type].pType)
        {
            CString const preferred = DefinitionName(pCountry->GetSubunitTypePreferred(static_cast<SubUnitType>(type)));
            if (!preferred.IsEmpty())
            {
                tip.m_MainText = MilitaryKeyText("MIL_VIEW_TYPE", "TYPE", preferred);
            }
            else if (type == SUBUNIT_ARTILLERY)
            {
                tip.m_MainText = KeyString("NO_CANNON");
            }
            else if (type == SUBUNIT_CAVALRY)
            {
                tip.m_MainText = KeyString("NO_HORSE");
            }
            tip.m_SecondText = KeyString("MIL_VIEW_TYPE_DESCR");
            return tip;
        }
    }
    if (name == "domestic_military_morale_value")
    {
        tip.m_MainText = MilitaryKeyText("MIL_VIEW_LAND", "VALUE", CString(pCountry->GetLandMorale())) + "\n" +
                         pCountry->GetLandMoraleDescr();
        tip.m_SecondText = KeyString("MIL_VIEW_LAND_DESCR");
        return tip;
    }
    if (name == "domestic_military_morale_value_naval")
    {
        tip.m_MainText = MilitaryKeyText("MIL_VIEW_NAVAL", "VALUE", CString(pCountry->GetNavalMorale())) + "\n" +
                         pCountry->GetNavalMoraleDescr();
        tip.m_SecondText = KeyString("MIL_VIEW_LAND_DESCR");
        return tip;
    }
    if (name == "domestic_military_total_value")
    {
        tip.m_MainText = MilitaryKeyText("MIL_VIEW_LAND_TOTAL", "NO", CString(pCountry->GetTotalMen()));
        return tip;
    }
    if (name == "domestic_military_total_value_naval")
    {
        tip.m_MainText = MilitaryKeyText("MIL_VIEW_NAVAL_TOTAL", "NO", CString(pCountry->GetTotalShips()));
        return tip;
    }
    if (name == "domestic_military_maximum_value")
    {
        tip.m_MainText = MilitaryKeyText("MIL_VIEW_LAND_SUPPORT", "NO", CString(pCountry->GetLandForceLimit()));
        tip.m_SecondText = pCountry->GetLandForceLimitDescr();
        return tip;
    }
    if (name == "domestic_military_maximum_value_naval")
    {
        tip.m_MainText = MilitaryKeyText("MIL_VIEW_NAVAL_SUPPORT", "NO", CString(pCountry->GetNavalForceLimit()));
        tip.m_SecondText = pCountry->GetNavalForceLimitDescr();
        return tip;
    }
    for (bool const bLand : {true, false})
    {
        std::string const prefix = bLand ? "landslider_" : "navalslider_";
        // The maintenance value and the slider's parts, matched by name, share one tooltip.
        if (name == (bLand ? "domestic_military_maintenance_value" : "domestic_military_maintenance_value_naval") ||
            name == (prefix + "SliderButton").c_str() || name == (prefix + "TrackButton").c_str() ||
            name == (prefix + "upButton").c_str())
        {
            return MaintenanceTooltip(bLand);
        }
    }
    CFixedWindow* const pSelection = SelectionWindow();
    // Anything still unmatched is tried against the selection rows, and the first row that owns
    // the object answers.
    if (CStandardlistbox* const pList = pSelection != nullptr ? pSelection->GetListbox(CString(SELECTION_LIST)) : nullptr)
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            auto const* const pEntry = dynamic_cast<CSelectNewUnitType const*>(pRow);
            if (pEntry != nullptr && pEntry->HasGuiObject(pObject))
            {
                return pEntry->GetToolTip(pObject);
            }
        }
    }
    // Objects nobody claims get an empty tooltip.
    return tip;
}
