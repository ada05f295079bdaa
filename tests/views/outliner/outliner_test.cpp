// The outliner on the sample world played as SRN: its groups, rows, texts, clicks, heights and stored settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ingame/ingamescreen.h"
#include "../ingame/ingamesample.h"
#include "game/commands/countrycommands.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/military/subunit.h"
#include "engine/data/keywordids.h"
#include "game/settings/gametext.h"
#include "support/memoryio.h"
#include "game/settings/settings.h"
#include "game/world/digest.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgets3d.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/ingame/selection.h"
#include "views/ingame/unitviews.h"
#include "views/map/rz5camera.h"
#include "views/outliner/outliner.h"
#include "views/outliner/rowtooltips.h"
#include "views/support/screenharness.h"
#include "tests/game/world/sampleprovinces.h"

namespace
{
// The sample interface with the outliner's rows.
std::string OutlinerInterface()
{
    return ingamesample::MenuSampleText("interface/core.gui") + ingamesample::MenuSampleText("interface/ingame.gui") +
           ingamesample::MenuSampleText("interface/dialogs.gui") +
           ingamesample::MenuSampleText("interface/domestic.gui") + ingamesample::MenuSampleText("interface/outliner.gui") +
           ingamesample::MenuSampleText("interface/goto.gui") + ingamesample::MenuSampleText("interface/papacy.gui") +
           ingamesample::MenuSampleText("interface/peace.gui") +
           ingamesample::MenuSampleText("interface/settings.gui");
}

std::string Text(COutLinerMember const* pRow, char const* pName)
{
    CInstantTextBox const* const pBox = pRow->Text(pName);
    return pBox != nullptr ? std::string(pBox->GetText().GetCharPtr()) : std::string("<none>");
}

std::vector<int> SettingsList()
{
    std::vector<int> Entries;
    // Copies the settings singleton's list into a std::vector so the tests can compare it with
    // EXPECT_EQ against literal vectors.
    for (int nEntry : CSettings::AccessInstance().GetVisibleOutlinerTypes())
    {
        Entries.push_back(nEntry);
    }
    return Entries;
}

void SetSettingsList(std::vector<int> const& Entries)
{
    // Edits the singleton's list in place. Every outliner in the process reads and writes this
    // same list, which is why the fixture clears it around each test.
    CList<int>& List = CSettings::AccessInstance().GetVisibleOutlinerTypes();
    List.RemoveAll();
    for (int nEntry : Entries)
    {
        List.Append(nEntry);
    }
}

class outliner_screen : public ingamescreen::IngameScreen
{
protected:
    // Clears the stored list before each test so that groups or an open mark left by an earlier
    // test do not change what this one opens.
    void SetUp() override
    {
        IngameScreen::SetUp();
        SetSettingsList({});
    }
    void TearDown() override
    {
        // Drops the outliner before the base class tears the screen down, because it was built
        // from that screen's idler. The settings list is then cleared so no group leaks into the
        // next test.
        m_pOutLiner.reset();
        SetSettingsList({});
        IngameScreen::TearDown();
    }
    // The screen, then an outliner of its own for a screen of the height, made after the settings list is set.
    void Open(std::vector<int> const& Settings, int32_t nHeight = 1024, std::string const& Interface = OutlinerInterface())
    {
        Build(Interface);
        // The list is filled before the outliner is constructed. The settings tests check what the
        // constructor itself makes of the stored list, such as opening when 15 is stored.
        SetSettingsList(Settings);
        m_pOutLiner = std::make_unique<COutLiner>(*m_pIdler, nHeight);
        // Counts each call of the save hook. The configuration test expects exactly one save after
        // the close button is clicked.
        m_pOutLiner->SetSettingsSaver([this]() { ++m_nSaves; });
    }
    // The rows' group types in list order (titles as 100 + their group).
    std::vector<int> Layout() const
    {
        std::vector<int> Types;
        for (COutLinerMember* pRow : m_pOutLiner->GetRows())
        {
            CTitleMember const* const pTitle = dynamic_cast<CTitleMember const*>(pRow);
            Types.push_back(pTitle != nullptr ? 100 + pTitle->GetMemberType() : pRow->GetType());
        }
        return Types;
    }
    std::vector<COutLinerMember*> RowsOf(EOutLinerMemberType eType) const
    {
        std::vector<COutLinerMember*> Rows;
        for (COutLinerMember* pRow : m_pOutLiner->GetRows())
        {
            if (pRow->GetType() == eType)
            {
                Rows.push_back(pRow);
            }
        }
        return Rows;
    }
    // Walks the configuration list's options and returns the checkbox of the first config member
    // of the given group type, or null when no entry has that type.
    CCheckBox* ConfigBox(int32_t nType) const
    {
        for (CStandardlistboxItem* pItem : m_pOutLiner->GetConfigList()->GetOptions())
        {
            CConfigMember* const pMember = dynamic_cast<CConfigMember*>(pItem);
            if (pMember != nullptr && pMember->GetType() == nType)
            {
                return pMember->GetBox();
            }
        }
        return nullptr;
    }

    std::unique_ptr<COutLiner> m_pOutLiner;
    int32_t m_nSaves = 0;
};
} // namespace

TEST(outliner_texts, StatesAreWrittenAsTheRowsShowThem)
{
    // Each case pairs a raw siege result with the percentage text. The five cases fit result × 100
    // / 8 capped at 100: 4 gives 50, 8 gives 100, and 11 and 14 stay at 100.
    struct SSiege
    {
        int32_t m_nResult;
        char const* m_pText;
    };
    for (SSiege const& Case : {SSiege{0, "0"}, SSiege{4, "50"}, SSiege{8, "100"}, SSiege{11, "100"}, SSiege{14, "100"}})
    {
        EXPECT_STREQ(Case.m_pText, outlinerrows::SiegeProgress(Case.m_nResult).GetCharPtr()) << Case.m_nResult;
    }
    // The two numbers keep their order in both calls. The boolean only swaps which of the two
    // markers comes before each number, so the same figures read differently for the two sides.
    EXPECT_STREQ(" \xA7G" "5\xA7W - \xA7R" "4\xA7W",
                 outlinerrows::BattleText(CString("5"), CString("4"), true).GetCharPtr());
    EXPECT_STREQ(" \xA7R" "5\xA7W - \xA7G" "4\xA7W",
                 outlinerrows::BattleText(CString("5"), CString("4"), false).GetCharPtr());
    // The second count is added only when it is positive. Zero and -2 both leave "3" alone, while
    // (2, 1) gives "2(+1)".
    EXPECT_STREQ("3", outlinerrows::MerchantText(3, 0).GetCharPtr());
    EXPECT_STREQ("3", outlinerrows::MerchantText(3, -2).GetCharPtr());
    EXPECT_STREQ("2(+1)", outlinerrows::MerchantText(2, 1).GetCharPtr());
    // The day count is printed as given with a "d" suffix, negatives included, so -1 becomes
    // "-1d".
    EXPECT_STREQ("12d", outlinerrows::DaysText(12).GetCharPtr());
    EXPECT_STREQ("-1d", outlinerrows::DaysText(-1).GetCharPtr());
    // A non-negative control group is appended in markers with a trailing space. A group of -1
    // leaves the name unchanged.
    EXPECT_STREQ("Army(\xA7Y" "3\xA7W) ", outlinerrows::UnitName(CString("Army"), 3).GetCharPtr());
    EXPECT_STREQ("Army", outlinerrows::UnitName(CString("Army"), -1).GetCharPtr());
}

TEST(outliner_texts, TheListIsLimitedByTheScreenHeight)
{
    struct SCase
    {
        int32_t m_nScreen;
        int32_t m_nLimit;
    };
    // The listed limits fit the screen height minus 416, floored at zero: 768 gives 352, 1024
    // gives 608, 720 gives 304, and 400 and 100 both give 0.
    for (SCase const& Case : {SCase{768, 352}, SCase{1024, 608}, SCase{720, 304}, SCase{400, 0}, SCase{100, 0}})
    {
        EXPECT_EQ(Case.m_nLimit, COutLiner::HeightLimit(Case.m_nScreen)) << Case.m_nScreen;
    }
    // A height of 0 is the one case that yields a very large limit instead of the floor of zero.
    EXPECT_GT(COutLiner::HeightLimit(0), 100000) << "an unknown screen sets no limit";
}

TEST(outliner_texts, EveryGroupHasATitleAndARowType)
{
    // Every group from 1 up to NO_OF_OUTLINER_TYPES - 1 must have both a title key and a non-empty
    // window type.
    for (int32_t nType = 1; nType < NO_OF_OUTLINER_TYPES; ++nType)
    {
        ASSERT_NE(outlinerrows::TitleKey(nType), nullptr) << nType;
        EXPECT_NE(std::string(outlinerrows::WindowType(nType)), "") << nType;
    }
    // Out-of-range numbers, including 0 and 15, give a null title key and an empty window type. 15
    // is also the value the settings list uses as the open mark.
    for (int32_t nType : {-1, 0, 15, 1000})
    {
        EXPECT_EQ(outlinerrows::TitleKey(nType), nullptr) << nType;
    }
    EXPECT_STREQ("", outlinerrows::WindowType(15));
    EXPECT_STREQ("", outlinerrows::WindowType(-3));
}

TEST_F(outliner_screen, TheSampleInterfaceDefinesEveryName)
{
    Build(OutlinerInterface());
    CGui* const pGui = m_pIdler->GetGui();
    for (char const* pName : {gameinterfacenames::OUTLINER, gameinterfacenames::OUTLINER_CONFIGURATION,
                              gameinterfacenames::OUTLINER_CONFIGURATION_ENTRY, gameinterfacenames::OUTLINER_BOTTOM})
    {
        EXPECT_NE(pGui->GetGuiType(CString(pName)), nullptr) << pName;
    }
    for (char const* pName : gameinterfacenames::OUTLINER_ROWS)
    {
        EXPECT_NE(pGui->GetGuiType(CString(pName)), nullptr) << pName;
    }
    for (int32_t nType = 1; nType < NO_OF_OUTLINER_TYPES; ++nType)
    {
        // The displayed title must differ from its raw key. Identical strings would mean the key
        // has no text in the sample texts.
        EXPECT_STRNE(CTitleMember::GetName(nType).GetCharPtr(), outlinerrows::TitleKey(nType))
            << "the title key has a text: " << outlinerrows::TitleKey(nType);
    }
    // The streamed message is only evaluated when the expectation fails, so dereferencing begin()
    // never happens on an empty set.
    EXPECT_TRUE(m_pIdler->GetMissingNames().empty()) << *m_pIdler->GetMissingNames().begin();
}

// The stored list decides what opens and which boxes are down; what is not a group or the open mark is dropped and
// each entry is kept once.
struct SSettingsCase
{
    // m_Stored is what the settings hold before construction. m_bOpen says whether the panel opens
    // by itself, m_Shown lists the groups expected visible, and m_Kept is the list expected back
    // afterwards.
    std::vector<int> m_Stored;
    bool m_bOpen;
    std::vector<int> m_Shown;
    std::vector<int> m_Kept;
};

class outliner_settings : public outliner_screen, public ::testing::WithParamInterface<SSettingsCase>
{
};

TEST_P(outliner_settings, AreReadBoundedAndDeduplicated)
{
    SSettingsCase const& Case = GetParam();
    Open(Case.m_Stored);
    // The panel opens at construction exactly in the cases whose kept list contains 15.
    EXPECT_EQ(Case.m_bOpen, m_pOutLiner->IsShown());
    EXPECT_EQ(Case.m_Kept, SettingsList());
    // For each group, both the group's visibility and its checkbox state must match the expected
    // shown set, so the configuration window never disagrees with the list.
    for (int32_t nType = 1; nType < NO_OF_OUTLINER_TYPES; ++nType)
    {
        bool const bShown = std::find(Case.m_Shown.begin(), Case.m_Shown.end(), nType) != Case.m_Shown.end();
        EXPECT_EQ(bShown, m_pOutLiner->GetGroup(nType).DoShow()) << nType;
        CCheckBox* const pBox = ConfigBox(nType);
        ASSERT_NE(pBox, nullptr) << nType;
        EXPECT_EQ(bShown, pBox->IsDown()) << "the box shows what is shown, group " << nType;
    }
}

std::vector<int> HugeList()
{
    // Builds 100000 copies of group 2 followed by a 5. The expected kept list is only {2}, so
    // reading stops before the trailing 5 is reached.
    std::vector<int> Huge(100000, 2);
    Huge.push_back(5);
    return Huge;
}

// Traces: the empty list and {16, -1, 99} keep nothing and stay closed. {3, 3, 15, 15, 99} drops
// the duplicates and 99 and opens. {0, 14} keeps 0 but shows no group 0. Every case expects group
// 11 shown, whether or not it was stored.
INSTANTIATE_TEST_SUITE_P(cases, outliner_settings,
                         ::testing::Values(SSettingsCase{{}, false, {11}, {}},
                                           SSettingsCase{{16, -1, 99}, false, {11}, {}},
                                           SSettingsCase{{3, 3, 15, 15, 99}, true, {3, 11}, {3, 15}},
                                           SSettingsCase{{1, 12, 13, 15}, true, {1, 11, 12, 13}, {1, 12, 13, 15}},
                                           SSettingsCase{{0, 14}, false, {11, 14}, {0, 14}},
                                           SSettingsCase{HugeList(), false, {2, 11}, {2}}));

TEST_F(outliner_screen, OpeningListsTheShownGroupsUnderTheirTitles)
{
    // 15 is not stored, so the panel starts closed and the test opens it by hand.
    Open({1, 12, 13});
    CCountry* const pPlayer = Player();
    ASSERT_FALSE(m_pOutLiner->IsShown());
    m_pOutLiner->Show();
    // Showing appends the open mark to the stored groups: {1, 12, 13} becomes {1, 12, 13, 15}.
    EXPECT_EQ((std::vector<int>{1, 12, 13, 15}), SettingsList()) << "15 marks the open panel once";
    std::vector<int> const Once = Layout();
    // A second Show on an open panel must not add a second 15 or duplicate any rows.
    m_pOutLiner->Show();
    EXPECT_EQ(Once, Layout()) << "showing an open panel lists nothing twice";
    // Hiding and showing again rebuilds the rows from scratch, and the expected layout below is
    // checked against that rebuild.
    m_pOutLiner->Hide();
    m_pOutLiner->Show();
    // Provinces in the owned order, then armies and fleets in the country's unit order.
    std::vector<int> Expected;
    std::vector<std::string> Names;
    Expected.push_back(101);
    for (int32_t nID : pPlayer->GetOwnedProvinces())
    {
        // Colonies are skipped here because they do not get rows in the provinces group.
        if (!Game()->GetProvince(nID)->IsColony())
        {
            Expected.push_back(PROVINCES);
            Names.push_back(Game()->GetProvince(nID)->GetName().GetCharPtr());
        }
    }
    std::vector<std::string> Units[2];
    for (CUnit* pUnit : pPlayer->GetUnits())
    {
        // Index 0 collects army names and index 1 fleet names, each in the country's unit order.
        Units[pUnit->IsArmy() ? 0 : 1].push_back(pUnit->GetName().GetCharPtr());
    }
    ASSERT_FALSE(Names.empty());
    ASSERT_FALSE(Units[0].empty()) << "SRN starts with an army";
    Expected.push_back(112);
    Expected.insert(Expected.end(), Units[0].size(), ARMIES);
    // The fleets title is expected only when SRN has at least one fleet, since an empty group gets
    // no title row.
    if (!Units[1].empty())
    {
        Expected.push_back(113);
        Expected.insert(Expected.end(), Units[1].size(), NAVIES);
    }
    EXPECT_EQ(Expected, Layout());
    std::vector<std::string> Shown;
    for (COutLinerMember* pRow : RowsOf(PROVINCES))
    {
        Shown.push_back(Text(pRow, "entry_text"));
    }
    EXPECT_EQ(Names, Shown);
    Shown.clear();
    for (COutLinerMember* pRow : RowsOf(ARMIES))
    {
        Shown.push_back(Text(pRow, "entry_text"));
    }
    EXPECT_EQ(Units[0], Shown);
    // The first row is the provinces title, and its text box holds the group's displayed name.
    EXPECT_STREQ(CTitleMember::GetName(PROVINCES).GetCharPtr(), Text(m_pOutLiner->GetRows()[0], "entry_text").c_str());
    // A frame with nothing new leaves the list as it was and does not lay it out again.
    m_pOutLiner->Update();
    int32_t const nRedraws = m_pOutLiner->GetRedrawCount();
    m_pOutLiner->Update();
    m_pOutLiner->Update();
    EXPECT_EQ(nRedraws, m_pOutLiner->GetRedrawCount());
    EXPECT_EQ(Expected, Layout());
    // Closing deletes every row and forgets the open mark.
    m_pOutLiner->Hide();
    EXPECT_TRUE(m_pOutLiner->GetRows().empty());
    EXPECT_EQ((std::vector<int>{1, 12, 13}), SettingsList());
    // Every group, including group 0, must be left with no members once the panel is hidden.
    for (int32_t nType = 0; nType < NO_OF_OUTLINER_TYPES; ++nType)
    {
        EXPECT_TRUE(m_pOutLiner->GetGroup(nType).GetMembers().IsEmpty()) << nType;
    }
}

TEST_F(outliner_screen, RowsExplainTheirWidgetsWithTheirKindsTexts)
{
    Open({1, 12});
    m_pOutLiner->Show();
    std::vector<COutLinerMember*> const Provinces = RowsOf(PROVINCES);
    std::vector<COutLinerMember*> const Armies = RowsOf(ARMIES);
    ASSERT_FALSE(Provinces.empty());
    ASSERT_FALSE(Armies.empty());
    CGuiObject* const pProvinceName = Provinces.front()->Widget("entry_text");
    CGuiObject* const pArmyName = Armies.front()->Widget("entry_text");
    ASSERT_NE(pProvinceName, nullptr);
    ASSERT_NE(pArmyName, nullptr);
    // The tooltip the outliner gives for each row's name widget must equal the one built directly
    // from rowtooltips for that row's province or unit, and the two kinds must differ.
    CToolTip const Province = m_pOutLiner->GetTooltip(pProvinceName);
    CToolTip const Army = m_pOutLiner->GetTooltip(pArmyName);
    EXPECT_FALSE(Province.m_MainText.IsEmpty());
    EXPECT_FALSE(Army.m_MainText.IsEmpty());
    EXPECT_STREQ(Province.m_MainText.GetCharPtr(),
                 rowtooltips::ProvinceRow(Provinces.front()->GetProvince(), pProvinceName->GetName())
                     .m_MainText.GetCharPtr());
    auto const* const pArmyRow = dynamic_cast<CUnitMember const*>(Armies.front());
    ASSERT_NE(pArmyRow, nullptr);
    EXPECT_STREQ(Army.m_MainText.GetCharPtr(),
                 rowtooltips::ArmyRow(pArmyRow->GetUnit(), pArmyName->GetName()).m_MainText.GetCharPtr());
    EXPECT_STRNE(Province.m_MainText.GetCharPtr(), Army.m_MainText.GetCharPtr());
}

TEST_F(outliner_screen, AGroupSwitchedOffGoesAndComesBackAtTheEnd)
{
    // 15 is stored, so the panel is already open. Although 12 is stored before 1, the provinces
    // title still comes first at opening.
    Open({12, 1, 15});
    ASSERT_TRUE(m_pOutLiner->IsShown());
    std::vector<int> const Before = Layout();
    ASSERT_EQ(101, Before.front());
    CCheckBox* const pProvinces = ConfigBox(PROVINCES);
    ASSERT_NE(pProvinces, nullptr);
    // The box goes up: the group's rows and title leave in the next frame.
    pProvinces->SetUpWithoutNotify();
    dynamic_cast<CConfigMember*>(m_pOutLiner->GetConfigList()->GetOptions().begin().operator*())->OnUp();
    // Switching the group off removes 1 from the stored list and keeps the remaining order: {12,
    // 1, 15} becomes {12, 15}.
    EXPECT_EQ((std::vector<int>{12, 15}), SettingsList());
    int32_t const nHeightBefore = m_pOutLiner->GetList()->GetSize().y;
    m_pOutLiner->Update();
    std::vector<int> Armies = Layout();
    ASSERT_FALSE(Armies.empty());
    EXPECT_EQ(112, Armies.front());
    EXPECT_EQ(0, std::count(Armies.begin(), Armies.end(), 101));
    EXPECT_EQ(0, std::count(Armies.begin(), Armies.end(), PROVINCES));
    // With the province rows gone, the list's content height must shrink.
    EXPECT_LT(m_pOutLiner->GetList()->GetSize().y, nHeightBefore);
    // Ticked twice, it is stored once, and it comes back after the armies, title first.
    for (int i = 0; i < 2; ++i)
    {
        // OnDown is called twice on purpose; the stored list must still gain only one 1, at the
        // end.
        dynamic_cast<CConfigMember*>(m_pOutLiner->GetConfigList()->GetOptions().begin().operator*())->OnDown();
    }
    EXPECT_EQ((std::vector<int>{12, 15, 1}), SettingsList());
    m_pOutLiner->Update();
    std::vector<int> After = Layout();
    ASSERT_GT(After.size(), Armies.size());
    // The armies' rows stay first and unchanged. The provinces title follows them, and every row
    // after that title is a province row.
    EXPECT_TRUE(std::equal(Armies.begin(), Armies.end(), After.begin()));
    EXPECT_EQ(101, After[Armies.size()]);
    EXPECT_EQ(After.size() - Armies.size() - 1,
              static_cast<size_t>(std::count(After.begin(), After.end(), PROVINCES)));
    // Closing the configuration window saves the settings.
    m_pOutLiner->ShowConfig();
    EXPECT_TRUE(m_pOutLiner->IsConfigShown());
    m_pOutLiner->GetConfig().Get()->GetButton(CString("close_button"))->NotifyClicked();
    EXPECT_FALSE(m_pOutLiner->IsConfigShown());
    EXPECT_EQ(1, m_nSaves);
}

TEST_F(outliner_screen, TheListStopsAtTheHeightLimitAndTheFootSitsBelowIt)
{
    for (int32_t nScreen : {768, 2000})
    {
        // The outliner goes before the idler it was built from. Both are rebuilt for each screen
        // height.
        m_pOutLiner.reset();
        m_pIdler.reset();
        Open({1, 12, 13, 15}, nScreen);
        CStandardlistbox* const pList = m_pOutLiner->GetList();
        ASSERT_NE(pList, nullptr);
        ASSERT_NE(m_pOutLiner->GetBottom(), nullptr);
        int32_t const nContent = pList->GetSize().y;
        ASSERT_GT(nContent, 0);
        // At 768 the limit is 352, so a longer list is cut to 352. At 2000 the limit is well above
        // the content, so the box equals the content height.
        int32_t const nLimit = COutLiner::HeightLimit(nScreen);
        int32_t const nShown = std::min(nContent, nLimit);
        EXPECT_EQ(nShown, pList->GetBoxSize().y) << nScreen;
        // The foot's top must sit exactly where the visible box ends: the list's top plus the
        // shown height.
        EXPECT_EQ(nShown + pList->GetPosition().y, m_pOutLiner->GetBottom()->GetPosition().y) << nScreen;
    }
}

TEST_F(outliner_screen, ArmyRowsFollowTheirUnitAndClicksSelectIt)
{
    // With 15 stored the rows exist straight after construction, without calling Show.
    Open({12, 15});
    std::vector<COutLinerMember*> Rows = RowsOf(ARMIES);
    ASSERT_FALSE(Rows.empty());
    CArmyMember* const pRow = dynamic_cast<CArmyMember*>(Rows.front());
    CUnit* const pUnit = pRow->GetUnit();
    ASSERT_NE(pUnit, nullptr);
    std::string const Name = pUnit->GetName().GetCharPtr();
    EXPECT_EQ(Name, Text(pRow, "entry_text"));
    // The info text shows the unit's total strength in the same form CRegiment::GetVisualStrength
    // produces.
    EXPECT_STREQ(CRegiment::GetVisualStrength(pUnit->GetTotalStrength()).GetCharPtr(),
                 Text(pRow, "info_text").c_str());
    // Clicking selects the army alone; putting it in control group 3 shows the group after its name.
    pRow->OnClick();
    // The click must leave exactly one thing selected: this army.
    EXPECT_TRUE(m_pIdler->AccessSelection().IsUnitSelected(pUnit));
    EXPECT_EQ(1, m_pIdler->GetAmountSelected());
    // The selected army is put into control group 3. The next Update must rewrite the name as
    // UnitName would with group 3.
    m_pIdler->GetUnitViews()->PerformGroupAction(3, true);
    m_pOutLiner->Update();
    EXPECT_EQ(Name + "(\xA7Y" "3\xA7W) ", Text(pRow, "entry_text"));
    EXPECT_TRUE(pRow->HasGuiObject(pRow->Widget("entry_text")));
    EXPECT_TRUE(pRow->HasGuiObject(pRow->Widget("movment")));
    // Ownership checks: the row's own widgets count as the outliner's and have tooltips, while a
    // widget outside the panel, the top bar, is neither owned nor given a tooltip.
    EXPECT_TRUE(m_pOutLiner->HasGuiObject(pRow->Widget("info_text")));
    EXPECT_FALSE(m_pOutLiner->GetTooltip(pRow->Widget("info_text")).IsEmpty()) << "the row's own widget";
    EXPECT_FALSE(m_pOutLiner->HasGuiObject(m_pIdler->GetWindow("topbar")));
    EXPECT_TRUE(m_pOutLiner->GetTooltip(m_pIdler->GetWindow("topbar")).IsEmpty());
    // Clears the selection so that no selection is left on the screen afterwards.
    m_pIdler->DeselectAll();
}

// A siege and a battle of the player's: the rows appear, show their state, take the player to the province and go
// when the fighting ends; a unit that leaves the game takes its row with it without being read again.
TEST_F(outliner_screen, SiegesAndBattlesComeAndGoWithTheFighting)
{
    Open({3, 4, 12, 15});
    CCountry* const pPlayer = Player();
    CCurrentGameState* const pGame = Game();
    // A CRV province that SRN, at war with CRV, can besiege.
    CCountry* pEnemy = nullptr;
    // Finds CRV by its tag. The last match wins, and a null entry in the country list is skipped.
    for (CCountry* pCountry : pGame->GetCountries())
    {
        if (pCountry != nullptr && std::string(pCountry->GetCountryTag().GetTag()) == "CRV")
        {
            pEnemy = pCountry;
        }
    }
    ASSERT_NE(pEnemy, nullptr);
    // Castrelle, CRV's fortress held by SRN, and an army of each side standing alone.
    CProvince* const pTarget = pGame->GetProvince(19);
    ASSERT_NE(pTarget, nullptr);
    ASSERT_EQ(pPlayer->GetCountryTag().GetID(), pTarget->GetController().GetID());
    CUnit* pEnemyArmy = nullptr;
    for (CUnit* pUnit : pEnemy->GetUnits())
    {
        // Picks the first enemy army that is idle: not fighting, not besieging and not moving.
        if (pEnemyArmy == nullptr && pUnit->IsArmy() && !pUnit->InCombat() && !pUnit->InSiege() && !pUnit->IsMoving())
        {
            pEnemyArmy = pUnit;
        }
    }
    CUnit* pArmy = nullptr;
    for (CUnit* pUnit : pPlayer->GetUnits())
    {
        // The player's army must also be idle and must not already stand in the target province,
        // or its arrival would not start a battle.
        if (pArmy == nullptr && pUnit->IsArmy() && !pUnit->InCombat() && !pUnit->InSiege() && !pUnit->IsMoving() &&
            pUnit->GetLocation() != pTarget)
        {
            pArmy = pUnit;
        }
    }
    ASSERT_NE(pEnemyArmy, nullptr) << "CRV has an army";
    ASSERT_NE(pArmy, nullptr) << "SRN has an army";
    // The target must start empty so the enemy's arrival produces a lone siege and no battle.
    ASSERT_TRUE(pTarget->GetUnits().IsEmpty());
    // Both armies' starting provinces are kept so they can be moved back before the fighting is
    // ended.
    CProvince* const pEnemyHome = pEnemyArmy->GetLocation();
    CProvince* const pHome = pArmy->GetLocation();
    CCombatManager& Manager = pGame->AccessCombatManager();
    // CRV besieges Castrelle: a siege against the player, in red.
    pEnemyArmy->SetLocation(pTarget);
    Manager.NewUnitArrived(pEnemyArmy, pTarget);
    ASSERT_TRUE(pEnemyArmy->InSiege());
    m_pOutLiner->Update();
    std::vector<COutLinerMember*> Sieges = RowsOf(ENEMY_SIEGES);
    ASSERT_EQ(1u, Sieges.size());
    CSiegeMember* const pSiege = dynamic_cast<CSiegeMember*>(Sieges.front());
    EXPECT_EQ(pTarget, pSiege->GetProvince());
    EXPECT_EQ(pEnemyArmy->GetSiege(), pSiege->GetSiege());
    EXPECT_STREQ(pTarget->GetName().GetCharPtr(), Text(pSiege, "entry_text").c_str());
    EXPECT_EQ("\xA7R0%\xA7W", Text(pSiege, "info_text"));
    // A result of 11 must read as 100%, matching SiegeProgress(11) in the text tests.
    std::static_pointer_cast<CSiegeCombat>(pEnemyArmy->GetSiege())->ChangeResults(11);
    m_pOutLiner->Update();
    EXPECT_EQ("\xA7R" "100%\xA7W", Text(pSiege, "info_text"));
    EXPECT_TRUE(pSiege->HasGuiObject(pSiege->Widget("siege_status")));
    pSiege->OnClick();
    // The player's army comes to the rescue: a land battle, the player attacking, in green first.
    pArmy->SetLocation(pTarget);
    Manager.NewUnitArrived(pArmy, pTarget);
    ASSERT_TRUE(pArmy->InCombat());
    m_pOutLiner->Update();
    std::vector<COutLinerMember*> Battles = RowsOf(COMBATS);
    ASSERT_EQ(1u, Battles.size());
    CCombatMember* const pBattle = dynamic_cast<CCombatMember*>(Battles.front());
    std::shared_ptr<CCombat> const pCombat = pArmy->GetCombat();
    EXPECT_EQ(pCombat, pBattle->GetCombat());
    // The player's army arrived into an enemy-held siege, so the battle row must report the player
    // as the attacker.
    EXPECT_TRUE(pBattle->DoesPlayerAttack());
    // The expected text is built from the combat's own sides with the attacker flag set. It must
    // also begin with the marker that leads the attacker's number.
    CString const Expected = outlinerrows::BattleText(
        CRegiment::GetVisualStrength(pCombat->GetAttacker().GetUnits().GetTotalStrength()),
        CRegiment::GetVisualStrength(pCombat->GetDefender().GetUnits().GetTotalStrength()), true);
    EXPECT_STREQ(Expected.GetCharPtr(), Text(pBattle, "info_text").c_str());
    EXPECT_EQ(0u, Text(pBattle, "info_text").find(" \xA7G"));
    pBattle->OnClick();
    // The fighting ends: the rows go, and their titles with them.
    std::shared_ptr<CCombat> const pLeft = pEnemyArmy->GetSiege();
    // Both armies are moved back before the combats end, so ending them does not leave a unit in
    // the target that could start new fighting.
    pArmy->SetLocation(pHome);
    pEnemyArmy->SetLocation(pEnemyHome);
    Manager.EndCombat(pCombat);
    if (pLeft != nullptr)
    {
        Manager.EndCombat(pLeft);
    }
    ASSERT_FALSE(pTarget->HasCombat());
    ASSERT_FALSE(pTarget->HasSiege());
    m_pOutLiner->Update();
    EXPECT_TRUE(RowsOf(COMBATS).empty());
    EXPECT_TRUE(RowsOf(ENEMY_SIEGES).empty());
    std::vector<int> Types = Layout();
    // With both groups empty, the list must hold neither the siege title nor the battle title
    // (groups 3 and 4 plus 100).
    EXPECT_EQ(0, std::count(Types.begin(), Types.end(), 103));
    EXPECT_EQ(0, std::count(Types.begin(), Types.end(), 104));
    m_pIdler->DeselectAll();
}

TEST_F(outliner_screen, AUnitThatLeavesTheGameTakesItsRowWithIt)
{
    Open({12, 15});
    size_t const nBefore = RowsOf(ARMIES).size();
    ASSERT_GT(nBefore, 0u);
    // A second army of the player's appears: its row goes after the last army row.
    CUnit* const pFirst = dynamic_cast<CArmyMember*>(RowsOf(ARMIES).front())->GetUnit();
    ASSERT_NE(pFirst, nullptr);
    // Builds a bare army in the same province as the player's first army and hands it to the
    // player through AddUnit.
    auto* const pArmy = new CArmy();
    pArmy->Create(CID(), CString());
    pArmy->SetCountry(Player()->GetCountryTag());
    pArmy->SetName(CString("Outliner Test Army"));
    Player()->AddUnit(pArmy);
    pArmy->SetLocation(pFirst->GetLocation());
    m_pOutLiner->Update();
    std::vector<COutLinerMember*> Rows = RowsOf(ARMIES);
    ASSERT_EQ(nBefore + 1, Rows.size());
    // The new unit is the last in the player's list, so its row must be the last army row.
    EXPECT_EQ("Outliner Test Army", Text(Rows.back(), "entry_text"));
    EXPECT_EQ(pArmy, dynamic_cast<CArmyMember*>(Rows.back())->GetUnit());
    // It leaves the game: the row no longer resolves it and goes in the next frame.
    Game()->DeleteUnit(pArmy);
    // After DeleteUnit the row's unit lookup must give null at once. Update and OnClick are then
    // called on that stale row to exercise the path where no unit is found.
    EXPECT_EQ(nullptr, dynamic_cast<CArmyMember*>(Rows.back())->GetUnit());
    Rows.back()->Update();
    Rows.back()->OnClick();
    m_pOutLiner->Update();
    // The next outliner Update removes the orphaned row, bringing the army count back to what it
    // was.
    EXPECT_EQ(nBefore, RowsOf(ARMIES).size());
}

// Each name the outliner looks up, left out of the interface in turn: logged once, the rest still works.
class outliner_missing_name : public outliner_screen, public ::testing::WithParamInterface<char const*>
{
};

TEST_P(outliner_missing_name, IsLoggedOnceAndSkipped)
{
    std::string const Name = GetParam();
    std::string Interface = OutlinerInterface();
    // Every `name = "<Name>"` in the interface text is renamed with a "_gone" suffix, so lookups
    // of the real name fail. The assertion makes sure the name actually appeared somewhere.
    std::string const Quoted = "name = \"" + Name + "\"";
    size_t nAt = 0;
    int32_t nRemoved = 0;
    while ((nAt = Interface.find(Quoted, nAt)) != std::string::npos)
    {
        Interface.replace(nAt, Quoted.size(), "name = \"" + Name + "_gone\"");
        ++nRemoved;
    }
    ASSERT_GT(nRemoved, 0) << Name;
    // Every type from 1 to 15 is stored, so all groups are on and the panel opens with each row
    // kind that the sample game can produce.
    Open({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 1024, Interface);
    m_pOutLiner->Update();
    m_pOutLiner->Update();
    // Each row is clicked, updated and asked for a tooltip, so every lookup path meets the missing
    // name at least once.
    for (COutLinerMember* pRow : m_pOutLiner->GetRows())
    {
        pRow->OnClick();
        pRow->Update();
        m_pOutLiner->GetTooltip(pRow->Widget("entry_text"));
    }
    m_pIdler->DeselectAll();
    int32_t nLogged = 0;
    for (std::string const& Missing : m_pIdler->GetMissingNames())
    {
        // A log entry counts when it is the name itself or ends in "/" plus the name. Example:
        // "row/entry_text" for "entry_text" compares from size − 10 − 1, the slash. The size test
        // keeps that subtraction from going below zero.
        bool const bWidget = Missing.size() > Name.size() &&
                             Missing.compare(Missing.size() - Name.size() - 1, std::string::npos, "/" + Name) == 0;
        nLogged += Missing == Name || bWidget ? 1 : 0;
    }
    EXPECT_GE(nLogged, 1) << Name;
    // Opening and closing the configuration and hiding the panel must also get through without the
    // missing name.
    m_pOutLiner->ShowConfig();
    m_pOutLiner->HideConfig();
    m_pOutLiner->Hide();
}

INSTANTIATE_TEST_SUITE_P(
    names, outliner_missing_name,
    ::testing::Values("outliner_list", "outliner_configuration_list", "outliner_configuration_entry",
                      "outliner_bottom", "outliner_checkbox", "outliner_list_text", "entry_text", "info_text",
                      "outliner_standard", "movment", "occupied", "siege", "close_button", "outliner_header_entry",
                      "outliner_province_entry", "outliner_siege_entry", "outliner_combat_entry",
                      "outliner_buildarmy_entry", "outliner_buildnavy_entry", "outliner_buildcolony_entry",
                      "outliner_standard_entry", "outliner_unit_entry"));

// Work under way in a province of the player's: a ship recruited before a regiment shows in both recruitment rows
// (each reads the first military construction), a building under its own name, a missionary; days left follow the
// finish dates; a click centres the map; the rows go with their constructions.
TEST_F(outliner_screen, ConstructionRowsShowTheDaysLeft)
{
    Open({5, 6, 8, 9, 15});
    CCurrentGameState* const pGame = Game();
    CProvince* pProvince = nullptr;
    for (int32_t nID : Player()->GetOwnedProvinces())
    {
        // Takes the first owned non-colony province with no construction yet, so the only rows
        // that appear come from the four added below.
        if (pProvince == nullptr && !pGame->GetProvince(nID)->IsColony() && !pGame->GetProvince(nID)->HasConstruction())
        {
            pProvince = pGame->GetProvince(nID);
        }
    }
    ASSERT_NE(pProvince, nullptr);
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    ASSERT_NE(pBuildings, nullptr);
    ASSERT_GT(pBuildings->GetBuildings().size(), 0u);
    CBuilding const* const pBuilding = pBuildings->GetBuildings()[0];
    // Two unit definitions are read from inline text: a ship and an infantry regiment. The block
    // ends the readers' lifetime once reading is done.
    CSubUnitDefinition Ship(CString("carrack"), 0);
    CSubUnitDefinition Foot(CString("pikes"), 1);
    {
        support::CMemoryReader ShipText("type = big_ship hull_size = 20 base_cannons = 10 sail_speed = 5");
        Ship.Read(*ShipText);
        support::CMemoryReader FootText("type = infantry maneuver = 1 offensive_fire = 1");
        Foot.Read(*FootText);
    }
    ASSERT_TRUE(Ship.IsShip());
    ASSERT_EQ(SUBUNIT_INFANTRY, Foot.GetType());
    CRZ5Date const Today = pGame->GetDate();
    // Builds a finish date the given number of days after the game's current date, so the rows'
    // days-left texts equal those counts.
    auto const Finish = [&](int32_t nDays) {
        CRZ5Date Date = Today;
        Date.AddDays(nDays);
        return Date;
    };
    auto* const pShip = new CMilitaryConstruction();
    pShip->SetUnit(&Ship);
    pShip->SetCountry(Player()->GetCountryTag());
    pShip->SetDates(Today, Finish(40));
    auto* const pRegiment = new CMilitaryConstruction();
    pRegiment->SetUnit(&Foot);
    pRegiment->SetCountry(Player()->GetCountryTag());
    pRegiment->SetDates(Today, Finish(25));
    auto* const pBuild = new CBuildingConstruction();
    pBuild->SetBuilding(pBuilding);
    pBuild->SetCountry(Player()->GetCountryTag());
    pBuild->SetDates(Today, Finish(100));
    // The missionary is created through the keyword factory. Its ownership is released into the
    // Added vector, whose members are all deleted at the end.
    std::unique_ptr<CConstruction> pMission = CConstruction::CreateOfKind(KEYWORD_MISSIONARY_CONSTRUCTION);
    ASSERT_NE(pMission, nullptr);
    pMission->SetCountry(Player()->GetCountryTag());
    pMission->SetDates(Today, Finish(7));
    std::vector<CConstruction*> const Added = {pShip, pRegiment, pBuild, pMission.release()};
    for (CConstruction* pConstruction : Added)
    {
        pProvince->AddConstruction(pConstruction);
    }
    m_pOutLiner->Update();
    std::string const Name = pProvince->GetName().GetCharPtr();
    struct SRow
    {
        EOutLinerMemberType m_eType;
        size_t m_nRows;
        std::string m_Main;
        char const* m_pInfo;
    };
    // The ship is added before the regiment, so both recruitment rows show the ship's 40 days, not
    // the regiment's 25. The building row shows the building's name instead of the province's.
    for (SRow const& Row : {SRow{ARMY_RECRUITMENTS, 1, Name, "40d"}, SRow{NAVY_RECRUITMENTS, 1, Name, "40d"},
                            SRow{BUILDING_CONSTRUCTIONS, 1, pBuilding->GetName().GetCharPtr(), "100d"},
                            SRow{MISSIONARY_CONSTRUCTIONS, 1, Name, "7d"}})
    {
        std::vector<COutLinerMember*> const Rows = RowsOf(Row.m_eType);
        ASSERT_EQ(Row.m_nRows, Rows.size()) << Row.m_eType;
        EXPECT_EQ(Row.m_Main, Text(Rows.front(), "entry_text")) << Row.m_eType;
        EXPECT_EQ(Row.m_pInfo, Text(Rows.front(), "info_text")) << Row.m_eType;
        EXPECT_EQ(pProvince, Rows.front()->GetProvince());
        EXPECT_NE(dynamic_cast<CConstructionMember*>(Rows.front())->GetConstruction(), nullptr);
        Rows.front()->OnClick();
    }
    for (EOutLinerMemberType eType : {ARMY_RECRUITMENTS, NAVY_RECRUITMENTS})
    {
        CConstructionMember const* const pRow = dynamic_cast<CConstructionMember*>(RowsOf(eType).front());
        EXPECT_NE(pRow->Icon("unit_type"), nullptr);
        EXPECT_TRUE(pRow->HasGuiObject(pRow->Widget("unit_type")));
        // Both recruitment rows use the ship's type plus one as their icon frame, because both
        // read the same first military construction.
        EXPECT_EQ(Ship.GetType() + 1, pRow->GetUnitTypeFrame()) << eType;
    }
    // The ship is finished sooner: the rows follow the first military construction.
    pShip->SetDates(Today, Finish(12));
    m_pOutLiner->Update();
    EXPECT_EQ("12d", Text(RowsOf(ARMY_RECRUITMENTS).front(), "info_text"));
    EXPECT_EQ("12d", Text(RowsOf(NAVY_RECRUITMENTS).front(), "info_text"));
    // The work is done: the rows and their titles go.
    for (CConstruction* pConstruction : Added)
    {
        pProvince->RemoveConstruction(pConstruction);
        delete pConstruction;
    }
    m_pOutLiner->Update();
    for (EOutLinerMemberType eType :
         {ARMY_RECRUITMENTS, NAVY_RECRUITMENTS, BUILDING_CONSTRUCTIONS, MISSIONARY_CONSTRUCTIONS})
    {
        EXPECT_TRUE(RowsOf(eType).empty()) << eType;
    }
    // Only groups 5, 6, 8 and 9 are shown, and all of them are now empty, so not even a title row
    // is left.
    EXPECT_TRUE(Layout().empty());
}

namespace
{
// A game of its own for the clicks: a colonist sent out and a province made a colony stay out of the other suites.
class outliner_clicks : public outliner_screen
{
};
} // namespace

// A click on a province's, a colony's, a colonist's or a centre of trade's row takes the camera to the row's
// province, as centring on that province does; the centre's row also selects its province. Nothing is posted, the
// game's digest stays, and the selection changes only where the row selects.
TEST_F(outliner_clicks, ARowsClickMovesOnlyTheCameraAndTheSelection)
{
    // Lunesse, owned by the player, is turned into a colony by setting its city size to 600.
    CProvince* const pColony = Game()->GetProvince(sampleprovinces::LUNESSE);
    ASSERT_EQ(pColony->GetOwner().GetID(), Player()->GetCountryTag().GetID());
    pColony->SetCitySize(CFixedPoint(600), false);
    ASSERT_TRUE(pColony->IsColony());
    // Sending a colonist to the native land gives the colonists-en-route group a row before the
    // outliner is built.
    CSendColonistCommand Colonist;
    Colonist.Set(Player()->GetCountryTag(), sampleprovinces::NATIVE_LAND);
    Colonist.Execute();
    ASSERT_FALSE(Player()->GetCurrentColonists().IsEmpty());
    CUnit* pArmy = nullptr;
    for (CUnit* pUnit : Player()->GetUnits())
    {
        if (pArmy == nullptr && pUnit->IsArmy())
        {
            pArmy = pUnit;
        }
    }
    ASSERT_NE(pArmy, nullptr);
    // Opened after the game changes above, so the rows include the new colony and the colonist.
    // Show is needed because 15 is not stored.
    Open({PROVINCES, COLONISTS_ENROUTE, COTS, COLONIES});
    m_pOutLiner->Show();
    CRZ5Camera& Camera = *m_pIdler->GetCamera();
    CVector2<float> const Away(1.0f, 1.0f);
    struct SClick
    {
        EOutLinerMemberType m_eType;
        int32_t m_nProvince;
        bool m_bSelectsProvince;
    };
    for (SClick const& Click : {SClick{PROVINCES, sampleprovinces::VAUMARRE, false},
                                SClick{COLONIES, sampleprovinces::LUNESSE, false},
                                SClick{COLONISTS_ENROUTE, sampleprovinces::NATIVE_LAND, false},
                                SClick{COTS, sampleprovinces::SERRANCE, true}})
    {
        SCOPED_TRACE(Click.m_eType);
        COutLinerMember* pRow = nullptr;
        for (COutLinerMember* pCandidate : RowsOf(Click.m_eType))
        {
            if (pCandidate->GetProvince() != nullptr && pCandidate->GetProvince()->GetID() == Click.m_nProvince)
            {
                pRow = pCandidate;
            }
        }
        ASSERT_NE(pRow, nullptr) << "a row of province " << Click.m_nProvince;
        CProvince* const pProvince = pRow->GetProvince();
        TButton* const pSurface = pRow->Button("outliner_standard");
        ASSERT_NE(pSurface, nullptr);
        // Where centring on the province puts the camera.
        Camera.Set2dPosition(Away);
        m_pIdler->CenterToProvince(pProvince->GetID());
        CVector2<float> const Expected = Camera.Get2dPosition();
        // If centring did not move the camera, the comparison after the click would prove nothing.
        ASSERT_FALSE(Expected.x == Away.x && Expected.y == Away.y);
        // The army alone selected, the camera away from the province.
        m_pIdler->DeselectAll();
        m_pIdler->SelectUnit(pArmy);
        ASSERT_EQ(1, m_pIdler->GetAmountSelected());
        Camera.Set2dPosition(Away);
        float const fHeight = Camera.GetHeight();
        // The watch is started right before the click. It records any command the click posts and
        // the digest at the start.
        screenharness::CCommandWatch Watch(*s_pGame, "outliner_click");

        pSurface->NotifyClicked();

        // Finish returning 0 means no command was posted. The digest comparison shows the game
        // state did not change.
        EXPECT_EQ(Watch.Finish(), 0) << "see " << Watch.GetPath();
        EXPECT_EQ(ComputeDigest(*Game()), Watch.GetStartDigest());
        EXPECT_EQ(Expected.x, Camera.Get2dPosition().x);
        EXPECT_EQ(Expected.y, Camera.Get2dPosition().y);
        // The click changes the camera's position but not its height.
        EXPECT_EQ(fHeight, Camera.GetHeight());
        EXPECT_EQ(1, m_pIdler->GetAmountSelected());
        // Exactly one thing stays selected. For a centre of trade it is the province, and for the
        // other rows it is still the army.
        EXPECT_EQ(Click.m_bSelectsProvince, m_pIdler->IsProvinceSelected(pProvince));
        EXPECT_EQ(!Click.m_bSelectsProvince, m_pIdler->AccessSelection().IsUnitSelected(pArmy));
    }
    m_pIdler->DeselectAll();
}
