// The military tab for SRN on the sample interface: its figures, morale frames and maintenance texts, the
// maintenance command only after a moved slider, the unit type selection posting the preferred type, the tooltips,
// and interfaces lacking the tab's windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/commands/constructioncommands.h"
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/country/militarytab.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingamescreen.h"
#include "views/support/screenharness.h"

namespace
{
// Reads a whole file under the source tree's data folder into a string; when the file cannot be
// opened there is nothing to copy, so the result is empty.
std::string MilitarySampleText(char const* pPath)
{
    // Binary mode keeps the bytes exactly as stored, so the later line searches and the regex see
    // the file's own line endings.
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(MilitaryRules, TheMoraleFrameIsEightyFivePercentTruncatedAtMostSix)
{
    struct SCase
    {
        float fMorale;
        int32_t nFrame;
    };
    SCase const cases[] = {{1.17f, 0}, {2.0f, 1}, {8.0f, 6}, {9.0f, 6}, {0.0f, 0}, {4.0f, 3}, {7.0f, 5}};
    for (SCase const& c : cases)
    {
        // The morale is streamed into the failure message so that a failing row names its input.
        EXPECT_EQ(militarytab::MoraleFrame(CFixedPoint(c.fMorale)), c.nFrame) << c.fMorale;
    }
}

// ExtraCostText is the value times 100, and both texts carry one decimal: 0.125 gives 12.5 and
// 2.46 gives 246.0, while the maintenance text of 2.46 reads 2.5, so that text rounds rather than
// truncates.
TEST(MilitaryRules, MaintenanceAndItsExtraCostShowOneDecimal)
{
    struct SCase
    {
        float fValue;
        char const* pMaintenance;
        char const* pExtra;
    };
    SCase const cases[] = {{0.125f, "0.1", "12.5"}, {3.0f, "3.0", "300.0"}, {0.0f, "0.0", "0.0"},
                           {2.46f, "2.5", "246.0"}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(std::string(militarytab::MaintenanceText(CFixedPoint(c.fValue)).GetCharPtr()), c.pMaintenance);
        EXPECT_EQ(std::string(militarytab::ExtraCostText(CFixedPoint(c.fValue)).GetCharPtr()), c.pExtra);
    }
}

// Each test on this fixture loads the sample interface, opens the military tab and reads its
// widgets by name.
class MilitaryTab : public ingamescreen::IngameScreen
{
protected:
    // Builds from the core, ingame, dialogs, domestic and outliner interface files in that order.
    // When pLeftOut is given, the first line of the domestic file that contains it is removed
    // beforehand, so a test can see the tab with one named element absent.
    void BuildMilitary(char const* pLeftOut = nullptr)
    {
        std::string domestic = MilitarySampleText("interface/domestic.gui");
        // A null pLeftOut, or one that is not found, yields npos and leaves the domestic text
        // whole.
        if (size_t const at = pLeftOut != nullptr ? domestic.find(pLeftOut) : std::string::npos; at != std::string::npos)
        {
            // rfind returns npos when the match is on the first line, and npos plus one wraps to
            // 0, which is the text's start.
            size_t const start = domestic.rfind('\n', at) + 1;
            // Erases from the line's start through its closing newline, so the neighbouring lines
            // stay intact.
            domestic.erase(start, domestic.find('\n', at) + 1 - start);
        }
        std::string const text = MilitarySampleText("interface/core.gui") + MilitarySampleText("interface/ingame.gui") +
                                 MilitarySampleText("interface/dialogs.gui") + domestic +
                                 MilitarySampleText("interface/outliner.gui");
        // Every quadTextureSprite and spriteType value is replaced by "btn", with $1 keeping the
        // attribute's name, so all widgets draw with one sprite name.
        Build(std::regex_replace(text, std::regex(R"((quadTextureSprite|spriteType) = "[^"]*")"),
                                 "$1 = \"btn\""));
        // The tab is opened and one frame is run, so its texts and frames are filled before any
        // test reads them.
        m_pIdler->ViewMilitary();
        m_pIdler->Idle();
    }
    // Relies on the fifth tab view being the military view.
    CMilitaryView& Tab() const { return *dynamic_cast<CMilitaryView*>(m_pIdler->GetTabViews()[4].get()); }
    std::string Text(char const* pBox) const
    {
        return Tab().Window()->GetInstantTextBox(CString(pBox))->GetText().GetCharPtr();
    }
    // Sliders work on a 0 to 100 scale while the country keeps a fraction, so 25 on the slider
    // stands for 0.25.
    CScrollbar* Slider(char const* pName) const { return Tab().Window()->GetScrollbar(CString(pName)); }
    // The unit type list lives in the separate selection window, not in the tab's main window.
    CStandardlistbox* SelectionList() const
    {
        return Tab().SelectionWindow()->GetListbox(CString("domesticpanel_unit_select_list"));
    }
    // Collects the maintenance and preference commands posted, keeping them out of the suite's game.
    void WatchPosts()
    {
        // The hook sees every posted command; it keeps maintenance commands by address and only
        // counts preference commands.
        s_pGame->SetPostHook([this](CCommand const& command) {
            if (auto const* pMaintenance = dynamic_cast<CChangeMaintenanceCommand const*>(&command))
            {
                m_Maintenance.push_back(pMaintenance);
            }
            if (dynamic_cast<CChangePreferedUnit const*>(&command) != nullptr)
            {
                ++m_nPreferred;
            }
            return false;
        });
    }
    // The hooks capture the fixture or a test's locals, so the hook is cleared before the base
    // teardown; otherwise a later test would call into a destroyed fixture or stack frame.
    void TearDown() override
    {
        s_pGame->SetPostHook(nullptr);
        IngameScreen::TearDown();
    }
    static std::string Main(CToolTip const& tip) { return tip.m_MainText.GetCharPtr(); }

    // Only whether this is empty is read; the stored addresses are never dereferenced.
    std::vector<void const*> m_Maintenance;
    int32_t m_nPreferred = 0;
};

TEST_F(MilitaryTab, ShowsTheCountsTotalsLimitsMoraleAndMaintenanceOfSRN)
{
    BuildMilitary();
    CCountry const& srn = *Player();
    // The loop indexes this array by SubUnitType, so the boxes must be listed in type order and
    // there must be at least NO_OF_SUBUNIT_TYPES of them.
    char const* const counts[] = {"infantry_count", "cavalry_count", "artillery_count", "ship1_count",
                                  "ship2_count",    "ship3_count",   "ship4_count"};
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        EXPECT_EQ(Text(counts[type]), std::to_string(srn.GetUnits().GetCount(static_cast<SubUnitType>(type))));
    }
    // Totals and limits are shown truncated to whole numbers.
    EXPECT_EQ(Text("domestic_military_total_value"), std::to_string(srn.GetTotalMen().GetTruncated()));
    EXPECT_EQ(Text("domestic_military_maximum_value"), std::to_string(srn.GetLandForceLimit().GetTruncated()));
    EXPECT_EQ(Text("domestic_military_maximum_value_naval"), std::to_string(srn.GetNavalForceLimit().GetTruncated()));
    // The slider holds the country's land maintenance fraction times 100.
    EXPECT_EQ(Slider("land_slider")->GetValue(), srn.GetLandMaintenanceSlider().Get() * 100.0f);
    // The expected text is computed from the slider's current position scaled back by 0.01,
    // because the display follows the slider rather than the stored setting.
    EXPECT_EQ(Text("domestic_military_maintenance_value"),
              militarytab::MaintenanceText(srn.GetLandMaintenance(CFixedPoint(Slider("land_slider")->GetValue() * 0.01f)))
                  .GetCharPtr());
    EXPECT_EQ(Tab().Window()->GetIcon(CString("domestic_military_morale_value"))->GetFrame(),
              militarytab::MoraleFrame(srn.GetLandMorale()));
    EXPECT_EQ(Tab().Window()->GetIcon(CString("unit_type_galley"))->GetFrame(), 6);
    // With no preferred big ship type, or an invalid one, the label is expected to be empty.
    EXPECT_EQ(Text("ship1_type_label"),
              srn.GetSubunitTypePreferred(SUBUNIT_BIG_SHIP) != nullptr &&
                      srn.GetSubunitTypePreferred(SUBUNIT_BIG_SHIP)->IsValid()
                  ? srn.GetSubunitTypePreferred(SUBUNIT_BIG_SHIP)->GetName().GetCharPtr()
                  : "");
    // The unit selection window stays hidden until a type button asks for it.
    EXPECT_FALSE(Tab().SelectionWindow()->IsShown());
    // The maintenance text follows the slider on the next frame.
    Slider("land_slider")->SetValue(CFixedPoint(25), false);
    m_pIdler->Idle();
    // The slider's 25 becomes 0.25 for GetLandMaintenance, which matches what the tab shows after
    // the Idle.
    EXPECT_EQ(Text("domestic_military_maintenance_value"),
              militarytab::MaintenanceText(srn.GetLandMaintenance(CFixedPoint(0.25f))).GetCharPtr());
}

TEST_F(MilitaryTab, ClosingPostsTheSlidersOnlyAfterTheyMoved)
{
    BuildMilitary();
    WatchPosts();
    // This digest is taken before any opening, so the test can show that merely viewing leaves the
    // game state as it was.
    uint64_t const digest = ComputeDigest(*Game());
    // Opened and closed, twice, without a touch: nothing.
    m_pIdler->ToggleCountry();
    m_pIdler->ViewMilitary();
    m_pIdler->ViewOverview();
    EXPECT_TRUE(m_Maintenance.empty());
    EXPECT_EQ(ComputeDigest(*Game()), digest);
    // A moved land slider: one command with both values as the sliders stand.
    m_pIdler->ViewMilitary();
    // The naval slider is read before anything moves; the posted command must carry it unchanged
    // next to the new land value.
    float const naval = Slider("naval_slider")->GetValue();
    // The new value always differs from the current one: a slider already at 75 moves to 50 and
    // any other moves to 75, so the close has a real change to post.
    float const land = Slider("land_slider")->GetValue() == 75.0f ? 50.0f : 75.0f;
    Slider("land_slider")->SetValue(CFixedPoint(land), true);
    std::vector<std::pair<float, float>> posted;
    // This hook replaces the one WatchPosts set, so m_Maintenance receives nothing more; it
    // records the two fixed-point values of each maintenance command.
    s_pGame->SetPostHook([&posted](CCommand const& command) {
        if (auto const* pMaintenance = dynamic_cast<CChangeMaintenanceCommand const*>(&command))
        {
            posted.emplace_back(pMaintenance->GetLandMaintenance().Get(), pMaintenance->GetNavalMaintenance().Get());
        }
        return false;
    });
    // Leaving for the overview closes the tab, and that is when the command is posted.
    m_pIdler->ViewOverview();
    ASSERT_EQ(posted.size(), 1u);
    // Both sides go through CFixedPoint of the scaled slider value, so the comparison is exact in
    // the command's own fixed-point form.
    EXPECT_EQ(posted[0].first, CFixedPoint(land * 0.01f).Get());
    EXPECT_EQ(posted[0].second, CFixedPoint(naval * 0.01f).Get());
}

TEST_F(MilitaryTab, ATypeButtonListsTheDefinitionsOfItsTypeAndARowPostsThePreference)
{
    BuildMilitary();
    CCountry const& srn = *Player();
    int32_t posted = 0;
    s_pGame->SetPostHook([&posted](CCommand const& command) {
        posted += dynamic_cast<CChangePreferedUnit const*>(&command) != nullptr ? 1 : 0;
        return false;
    });
    // No button under the mouse: infantry.
    Tab().UnitChange();
    ASSERT_TRUE(Tab().SelectionWindow()->IsShown());
    // Opening the selection also sets the tab's shown flag.
    EXPECT_TRUE(Tab().IsShownFlag());
    int32_t rows = 0;
    // Every row must be a unit type entry for infantry whose technology group is none, invalid or
    // SRN's own.
    for (CStandardlistboxItem* pRow : SelectionList()->GetRows())
    {
        auto const* const pEntry = dynamic_cast<CSelectNewUnitType const*>(pRow);
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(pEntry->GetDefinition()->GetType(), SUBUNIT_INFANTRY);
        CTechnologyGroup const* const pGroup = pEntry->GetDefinition()->GetTechnologyGroup();
        EXPECT_TRUE(pGroup == nullptr || !pGroup->IsValid() || pGroup == srn.GetTechnologyGroup());
        ++rows;
    }
    // The same filter applied to SRN's available subunits gives the row count the list must match,
    // so no row is dropped and none is added.
    int32_t expected = 0;
    for (CSubUnitDefinition const* pDefinition : srn.GetTechnologyStatus()->GetAvailableSubUnits())
    {
        CTechnologyGroup const* const pGroup = pDefinition->GetTechnologyGroup();
        expected += pDefinition->GetType() == SUBUNIT_INFANTRY &&
                            (pGroup == nullptr || !pGroup->IsValid() || pGroup == srn.GetTechnologyGroup())
                        ? 1
                        : 0;
    }
    EXPECT_EQ(rows, expected);
    // At least one row is needed because the first row is used below.
    ASSERT_GT(rows, 0) << "SRN knows an infantry type";
    auto* const pFirst = dynamic_cast<CSelectNewUnitType*>(*SelectionList()->GetRows().begin());
    auto* const pRowWindow = dynamic_cast<CFixedWindow*>(pFirst->GetWindow());
    // The row's tooltips: the ratings' lines on the name, the rating on an icon, nothing on the button.
    std::string const lines = Main(m_pIdler->GetInterfaceToolTip(pRowWindow->GetInstantTextBox(CString("name"))));
    // Six line breaks mean seven lines on the name's tooltip.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 6) << lines;
    CText fire = KeyText("OFFENSEFIRE");
    // The offensive fire icon's tooltip is the OFFENSEFIRE key text with VALUE set to the
    // definition's rating.
    fire.Set(CString("VALUE"), NumberText("%d", pFirst->GetDefinition()->GetOffensiveFire()));
    EXPECT_EQ(Main(m_pIdler->GetInterfaceToolTip(pRowWindow->GetIcon(CString("fire_offensive")))),
              TextString(fire).GetCharPtr());
    // The icon's frame is the rating plus one, so an offensive fire of 2 shows frame 3.
    EXPECT_EQ(pRowWindow->GetIcon(CString("fire_offensive"))->GetFrame(),
              pFirst->GetDefinition()->GetOffensiveFire() + 1);
    EXPECT_TRUE(Tab().GetToolTip(pRowWindow->GetButton(CString("unit_selection_button"))).IsEmpty());
    // Clicking the row's button posts exactly one preference command, which the hook above counts.
    Click(pRowWindow->GetButton(CString("unit_selection_button")));
    EXPECT_EQ(posted, 1);
    // Back to the tab.
    Click(Tab().SelectionWindow()->GetButton(CString("back_button")));
    EXPECT_FALSE(Tab().SelectionWindow()->IsShown());
    EXPECT_TRUE(Tab().Window()->IsShown());
}

TEST_F(MilitaryTab, TooltipsNameTheTypesCountsMoraleLimitsAndMaintenance)
{
    BuildMilitary();
    CCountry const& srn = *Player();
    // Looks the name up as a text box, then as a button, then as an icon, and takes the first one
    // found; a name that matches none is reported by the expectation.
    auto const tip = [this](char const* pName) {
        CFixedWindow* const pPage = Tab().Window();
        CGuiObject* pObject = pPage->GetInstantTextBox(CString(pName));
        pObject = pObject != nullptr ? pObject : pPage->GetButton(CString(pName));
        pObject = pObject != nullptr ? pObject : pPage->GetIcon(CString(pName));
        EXPECT_NE(pObject, nullptr) << pName;
        return m_pIdler->GetInterfaceToolTip(pObject);
    };
    EXPECT_EQ(Main(tip("unit_type_infantry")), KeyString("INF").GetCharPtr());
    EXPECT_EQ(Main(tip("ship3_type_label")), KeyString("GALLEY").GetCharPtr());
    // The count tooltip fills TYPE with the cavalry key's text and NO with SRN's cavalry count.
    CText number = KeyText("MIL_VIEW_NUMBER");
    number.Set(CString("TYPE"), KeyString("CAV"));
    number.Set(CString("NO"), NumberText("%d", srn.GetUnits().GetCount(SUBUNIT_CAVALRY)));
    EXPECT_EQ(Main(tip("cavalry_count")), TextString(number).GetCharPtr());
    CToolTip const morale = tip("domestic_military_morale_value");
    CText land = KeyText("MIL_VIEW_LAND");
    land.Set(CString("VALUE"), CString(srn.GetLandMorale()));
    // The land morale tooltip is the filled MIL_VIEW_LAND line, then a line break, then SRN's land
    // morale description.
    EXPECT_EQ(Main(morale), std::string(TextString(land).GetCharPtr()) + "\n" + srn.GetLandMoraleDescr().GetCharPtr());
    EXPECT_EQ(std::string(tip("domestic_military_morale_value_naval").m_SecondText.GetCharPtr()),
              KeyString("MIL_VIEW_LAND_DESCR").GetCharPtr());
    EXPECT_EQ(std::string(tip("domestic_military_maximum_value").m_SecondText.GetCharPtr()),
              srn.GetLandForceLimitDescr().GetCharPtr());
    CText maintenance = KeyText("MIL_VIEW_MAINT");
    // The slider's 0 to 100 position becomes the fraction that GetLandMaintenance takes.
    CFixedPoint const position(Slider("land_slider")->GetValue() / 100.0f);
    // Cost and total carry two decimals, while the extra cost goes through ExtraCostText, which
    // gives the factor times 100 with one decimal.
    maintenance.Set(CString("COST"), CString(srn.GetLandMaintenanceCore(), 2));
    maintenance.Set(CString("EXTRACOST"), militarytab::ExtraCostText(srn.GetLandMaintenanceExtraFactor()));
    maintenance.Set(CString("TOTAL"), CString(srn.GetLandMaintenance(position), 2));
    EXPECT_EQ(Main(tip("domestic_military_maintenance_value")), TextString(maintenance).GetCharPtr());
    // The land slider's thumb, track and increase button explain the same; its decrease button nothing.
    CScrollbar* const pLand = Slider("land_slider");
    for (CGuiObject* pPart : {static_cast<CGuiObject*>(pLand->GetSliderButton()),
                              static_cast<CGuiObject*>(pLand->GetTrackButton()),
                              static_cast<CGuiObject*>(pLand->GetIncButton())})
    {
        EXPECT_EQ(Main(Tab().GetToolTip(pPart)), TextString(maintenance).GetCharPtr());
    }
    // Of the slider's four parts, only the decrease button gives no tooltip.
    EXPECT_TRUE(Tab().GetToolTip(pLand->GetDecButton()).IsEmpty());
    EXPECT_TRUE(Tab().GetToolTip(Tab().SelectionWindow()->GetButton(CString("back_button"))).IsEmpty());
}

TEST_F(MilitaryTab, OpeningHoveringTheSelectionAndClosingPostsNothingAndKeepsTheDigest)
{
    BuildMilitary();
    // The watch counts commands from here and keeps the digest at this point; Finish returns how
    // many commands were posted, and GetPath is printed to say where to look.
    screenharness::CCommandWatch watch(*s_pGame, "military");
    // Every shown object is asked for its tooltip, first on the tab and then on the selection
    // window, so every tooltip path runs.
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    Tab().UnitChange();
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    // Going back, resetting the view, running a frame and closing the panel cover the remaining
    // paths that could post.
    Tab().BackFromUnitChange();
    m_pIdler->ResetView();
    m_pIdler->Idle();
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    EXPECT_EQ(ComputeDigest(*Game()), watch.GetStartDigest());
}

// Each parameter is a line fragment naming one element; BuildMilitary drops the domestic file's
// line that holds it.
class MilitaryTabMissing : public MilitaryTab, public testing::WithParamInterface<char const*>
{
};

TEST_P(MilitaryTabMissing, IsReportedAndNothingBreaks)
{
    BuildMilitary(GetParam());
    screenharness::CCommandWatch watch(*s_pGame, "military_missing");
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    Tab().UnitChange();
    for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
    {
        m_pIdler->GetInterfaceToolTip(pObject);
    }
    Tab().BackFromUnitChange();
    m_pIdler->Idle();
    m_pIdler->ToggleCountry();
    // Even with the element absent, the same round posts no command.
    EXPECT_EQ(watch.Finish(), 0);
    // The idler must have recorded at least one name the interface lacked.
    EXPECT_FALSE(m_pIdler->GetMissingNames().empty());
}

// The fragments cover both sliders, the selection window and its list, a type button, an icon, the
// row type and the row's button.
INSTANTIATE_TEST_SUITE_P(EachName, MilitaryTabMissing,
                         testing::Values("name = \"land_slider\"", "name = \"naval_slider\"",
                                         "name = \"domesticpanel_unit_select\"",
                                         "name = \"domesticpanel_unit_select_list\"", "name = \"cavalry_type_button\"",
                                         "name = \"unit_type_galley\"", "name = \"domesticpanel_unit_selection_entry\"",
                                         "name = \"unit_selection_button\""));
} // namespace
