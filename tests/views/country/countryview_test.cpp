// The domestic panel's tabs on the sample interface: names and pages in index order, the tab cycle by clicks on the
// tab buttons, and what opening, hovering and closing every tab leaves behind: no command and the same digest.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "graphics/gui/window.h"
#include "support/logrecorder.h"
#include "views/country/countryview.h"
#include "views/ingame/ingamescreen.h"
#include "views/support/screenharness.h"

namespace
{
// Without a virtual destructor, deleting a derived tab through a CCountryView pointer would be
// undefined behaviour.
static_assert(std::has_virtual_destructor_v<CCountryView>, "the idler deletes the tabs through the base");

// Reads a file under the source tree's data folder whole; binary mode passes the bytes through
// unchanged.
std::string DomesticSampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The sample interface of the in-game screen with the domestic panel's file given.
std::string SampleScreenText(std::string const& domestic)
{
    // The files are joined in this order: core, in-game, the given domestic text, outliner;
    // passing an empty text builds a screen with no domestic panel, as the last test does.
    return DomesticSampleText("interface/core.gui") + DomesticSampleText("interface/ingame.gui") + domestic +
           DomesticSampleText("interface/outliner.gui");
}

// The domestic panel's file without the page of that name (the page's whole window block).
std::string WithoutPage(char const* pPage)
{
    std::string text = DomesticSampleText("interface/domestic.gui");
    std::string const name = std::string("name = \"") + pPage + "\"";
    // When the name does not occur, the text is returned unchanged.
    size_t const at = text.find(name);
    if (at == std::string::npos)
    {
        return text;
    }
    // The block starts at the last "windowType" before the name, which is the window that declares
    // it.
    size_t const start = text.rfind("windowType", at);
    // The page's block ends where its braces balance.
    size_t end = text.find('{', start);
    // Counts brace depth from the block's first brace and stops on the brace that brings it back
    // to zero, so windows nested in the page go with it: for "{ a { b } }" the depth runs 1, 2, 1,
    // 0 and stops on the last brace.
    for (int32_t depth = 0; end < text.size(); ++end)
    {
        depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
        if (depth == 0)
        {
            break;
        }
    }
    // The +1 keeps the closing brace inside the erased range.
    return text.erase(start, end - start + 1);
}

// The helpers use the idler's own name tables, so the tests follow the same index order as the
// idler.
class DomesticTabs : public ingamescreen::IngameScreen
{
protected:
    CFixedWindow* Panel() const { return m_pIdler->GetWindow("domesticpanel"); }
    // Null when the interface has no window under that tab's name.
    TWindow* PageOf(size_t index) const { return Panel()->GetSubWindow(CString(CInGameIdler::TAB_WINDOWS[index])); }
    void ClickTab(size_t index) const { Click(Panel()->GetButton(CString(CInGameIdler::TAB_BUTTONS[index]))); }
};

struct STabCase
{
    char const* pWindow;
    char const* pButton;
    char const* pName;
};

// The expected window, button and name key for each tab index; the tests compare these with what
// the idler built.
STabCase const TABS[] = {
    {"domesticpanel_overview", "tab_overview", "OVERVIEW"},  {"domesticpanel_policies", "tab_policies", "POLICIES"},
    {"domesticpanel_economy", "tab_economy", "ECONOMY"},     {"domesticpanel_court", "tab_court", "COURT"},
    {"domesticpanel_military", "tab_military", "MILITARY"},  {"domesticpanel_religion", "tab_religion", "RELIGION"},
    {"domesticpanel_leaders", "tab_leaders", "LEADER"},
};

TEST_F(DomesticTabs, TheSevenTabsStandInIndexOrderWithTheirPagesAndNames)
{
    Build(SampleScreenText(DomesticSampleText("interface/domestic.gui")));
    ASSERT_NE(Panel(), nullptr);
    // One view per tab.
    ASSERT_EQ(m_pIdler->GetTabViews().size(), std::size(TABS));
    for (size_t i = 0; i < std::size(TABS); ++i)
    {
        CCountryView const& tab = *m_pIdler->GetTabViews()[i];
        EXPECT_EQ(tab.GetWindowName(), TABS[i].pWindow);
        EXPECT_STREQ(tab.GetName(), TABS[i].pName);
        EXPECT_STREQ(CInGameIdler::TAB_BUTTONS[i], TABS[i].pButton);
        EXPECT_NE(PageOf(i), nullptr) << TABS[i].pWindow;
        // The name key reads as a text of its own, not as the key.
        EXPECT_STRNE(KeyString(TABS[i].pName).GetCharPtr(), TABS[i].pName);
    }
}

TEST_F(DomesticTabs, ClickingTheTabsShowsOnePageAtATimeAndHandsTheLeftTabOver)
{
    Build(SampleScreenText(DomesticSampleText("interface/domestic.gui")));
    // The player shield on the top bar opens and closes the domestic panel.
    Click(m_pIdler->GetWindow("topbar")->GetButton(CString("player_shield")));
    ASSERT_TRUE(m_pIdler->IsDomesticPanelOpen());
    // Around the cycle twice, and back to the first tab.
    std::vector<size_t> order;
    // Since 3 and 7 share no factor, each round visits all seven tabs: round 0 gives 0, 3, 6, 2,
    // 5, 1, 4 and round 1 gives 1, 4, 0, 3, 6, 2, 5, so no click repeats the tab already open.
    for (size_t round = 0; round < 2; ++round)
    {
        for (size_t i = 0; i < std::size(TABS); ++i)
        {
            order.push_back((i * 3 + round) % std::size(TABS));
        }
    }
    for (size_t const index : order)
    {
        // The tab open before the click must be closed exactly once, so its closing count rises by
        // one.
        size_t const left = static_cast<size_t>(m_pIdler->GetCurrentTab());
        int32_t const closings = m_pIdler->GetTabViews()[left]->GetClosings();
        ClickTab(index);
        EXPECT_EQ(m_pIdler->GetCurrentTab(), static_cast<int32_t>(index));
        EXPECT_EQ(m_pIdler->GetTabViews()[left]->GetClosings(), closings + 1) << TABS[left].pName;
        for (size_t i = 0; i < std::size(TABS); ++i)
        {
            EXPECT_EQ(PageOf(i)->IsShown(), i == index) << "opened " << TABS[index].pName << ", page " << i;
            // Frame 2 marks the chosen tab's button and frame 1 every other button.
            EXPECT_EQ(Panel()->GetButton(CString(TABS[i].pButton))->GetFrame(), i == index ? 2 : 1);
        }
        m_pIdler->Idle();
    }
    // Closing the panel hands the open tab over once and hides its page; reopening shows the same tab.
    size_t const open = static_cast<size_t>(m_pIdler->GetCurrentTab());
    int32_t const closings = m_pIdler->GetTabViews()[open]->GetClosings();
    Click(m_pIdler->GetWindow("topbar")->GetButton(CString("player_shield")));
    EXPECT_FALSE(m_pIdler->IsDomesticPanelOpen());
    EXPECT_FALSE(Panel()->IsShown());
    EXPECT_EQ(m_pIdler->GetTabViews()[open]->GetClosings(), closings + 1);
    Click(m_pIdler->GetWindow("topbar")->GetButton(CString("player_shield")));
    EXPECT_EQ(m_pIdler->GetCurrentTab(), static_cast<int32_t>(open));
    EXPECT_TRUE(PageOf(open)->IsShown());
}

TEST_F(DomesticTabs, OpeningHoveringAndClosingEveryTabPostsNothingAndKeepsTheDigest)
{
    Build(SampleScreenText(DomesticSampleText("interface/domestic.gui")));
    // The watch counts commands posted from here on; Finish returns the count and GetPath names
    // the log.
    screenharness::CCommandWatch watch(*s_pGame, "tabs");
    for (size_t i = 0; i < std::size(TABS); ++i)
    {
        ClickTab(i);
        m_pIdler->Idle();
        CCountryView const& tab = *m_pIdler->GetTabViews()[i];
        // Shown objects of the whole GUI, so each tab is also asked about the top bar's widgets
        // and those of other windows.
        for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
        {
            // Every tab answers its own widgets; asking about any shown widget reads the game and changes nothing.
            tab.GetToolTip(pObject);
            m_pIdler->GetInterfaceToolTip(pObject);
        }
        // ResetView asks for a rebuild; the following Idle must serve it, leaving no request
        // pending and the page still shown.
        m_pIdler->ResetView();
        m_pIdler->Idle();
        EXPECT_FALSE(m_pIdler->IsResetViewRequested());
        EXPECT_TRUE(PageOf(i)->IsShown());
    }
    // Closing the panel happens before Finish, so anything posted on closing is counted too.
    m_pIdler->ToggleCountry();
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    // The digest must equal the one taken when the watch began.
    EXPECT_EQ(ComputeDigest(*Game()), watch.GetStartDigest());
}

class DomesticTabsMissingPage : public DomesticTabs, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(DomesticTabsMissingPage, LeavesItsTabWithoutAPictureAndTheCycleGoesOn)
{
    size_t const missing = GetParam();
    std::string const domestic = WithoutPage(TABS[missing].pWindow);
    // Makes sure the page's name no longer appears anywhere in quotes, so the page really was cut
    // out.
    ASSERT_EQ(domestic.find(std::string("\"") + TABS[missing].pWindow + "\""), std::string::npos);
    Build(SampleScreenText(domestic));
    // The test then clicks every tab, including the one without a page, which must still become
    // current; only pages that exist are checked for being shown.
    ASSERT_EQ(PageOf(missing), nullptr);
    for (size_t i = 0; i < std::size(TABS); ++i)
    {
        ClickTab(i);
        m_pIdler->ResetView();
        m_pIdler->Idle();
        EXPECT_EQ(m_pIdler->GetCurrentTab(), static_cast<int32_t>(i));
        if (i != missing)
        {
            EXPECT_TRUE(PageOf(i)->IsShown()) << TABS[i].pWindow;
        }
    }
    m_pIdler->ToggleCountry();
}

// One instance for each tab index, from 0 to 6.
INSTANTIATE_TEST_SUITE_P(EveryPage, DomesticTabsMissingPage, ::testing::Range(size_t(0), std::size(TABS)));

TEST_F(DomesticTabs, WithoutThePanelTheScreenHasNoTabsAndSaysSoOnce)
{
    support::CLogRecorder log;
    // An empty domestic text: there is no domesticpanel window at all.
    Build(SampleScreenText(""));
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(m_pIdler->GetTabViews().empty());
    // Toggling and idling seven times must not log the absence again: exactly one logged line
    // names "domesticpanel".
    for (size_t i = 0; i < std::size(TABS); ++i)
    {
        m_pIdler->ToggleCountry();
        m_pIdler->Idle();
    }
    int32_t mentions = 0;
    for (support::SLoggedLine const& line : log.Lines())
    {
        mentions += line.m_Text.find("\"domesticpanel\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(mentions, 1);
}
} // namespace
