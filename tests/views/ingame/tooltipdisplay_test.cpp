// The floating tooltip box of the in-game screen: the second text after a rest of more than a second on the screen's
// clock, a pixel of movement starting the rest again, the text wrapped to the box less three borders, the box standing
// on its anchor when asked and kept whole on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/gui/textbox.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamescreen.h"
#include "views/ingame/maptooltip.h"

namespace
{
CToolTip TwoTexts(char const* pMain, char const* pSecond, CVector2<short> At = CVector2<short>(0, 0),
                  bool bBelow = true)
{
    CToolTip Tooltip;
    Tooltip.m_MainText = CString(pMain);
    Tooltip.m_SecondText = CString(pSecond);
    Tooltip.m_Position = At;
    Tooltip.m_bBelow = bBelow;
    return Tooltip;
}

TEST(tooltip_display, TheTextIsTheMainTextAndAfterARestTheRuleAndTheSecondText)
{
    struct SCase
    {
        char const* pMain;
        char const* pSecond;
        bool bRested;
        char const* pExpected;
    };
    std::vector<SCase> const Cases = {
        {"Gold", "Kept in the treasury", false, "Gold"},
        {"Gold", "Kept in the treasury", true, "Gold\n--------------\nKept in the treasury"},
        {"Gold", "", true, "Gold"},
        {"", "Kept", true, "\n--------------\nKept"},
        {"", "Kept", false, ""},
        {"", "", true, ""},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(CTooltipDisplay::ComposeText(TwoTexts(Case.pMain, Case.pSecond), Case.bRested), Case.pExpected);
    }
}

TEST(tooltip_display, TheBoxStandsOnItsAnchorWhenAskedAndEndsWhollyOnTheScreen)
{
    struct SCase
    {
        CVector2<short> Anchor;
        bool bBelow;
        CPoint<int> Size;
        CPoint<int> Expected;
    };
    CPoint<int> const Screen(1280, 720);
    std::vector<SCase> const Cases = {
        {{100, 200}, true, {150, 50}, {100, 200}},
        {{100, 200}, false, {150, 50}, {100, 150}},
        // Past the right and bottom edges: pushed left and up.
        {{1200, 700}, true, {150, 50}, {1130, 670}},
        {{1280, 720}, false, {150, 50}, {1130, 670}},
        // Standing on an anchor near the top, or left of the screen: pushed down and right, never off the screen.
        {{10, 10}, false, {150, 50}, {10, 0}},
        {{-40, -5}, true, {150, 50}, {0, 0}},
        // Bigger than the screen: its top-left part shows.
        {{500, 500}, true, {1500, 900}, {0, 0}},
    };
    for (SCase const& Case : Cases)
    {
        CPoint<int> const At =
            CTooltipDisplay::Place(TwoTexts("a", "", Case.Anchor, Case.bBelow), Case.Size, Screen);
        EXPECT_EQ(At.x, Case.Expected.x) << Case.Anchor.x << "," << Case.Anchor.y;
        EXPECT_EQ(At.y, Case.Expected.y) << Case.Anchor.x << "," << Case.Anchor.y;
    }
}

// The screen's tooltip box, with borders, shown through a display of the test's own.
class TooltipDisplayOnScreen : public ingamescreen::IngameScreen
{
protected:
    static constexpr int32_t BORDER = 10;

    void BuildWithBorderedBox()
    {
        std::string Interface = ingamescreen::IngameInterface();
        std::string const Plain = "name = \"ToolTip\" font = \"test\" maxWidth = 200 maxHeight = 20";
        size_t const nAt = Interface.find(Plain);
        ASSERT_NE(nAt, std::string::npos);
        Interface.replace(nAt, Plain.size(), Plain + " borderSize = { x = 10 y = 4 }");
        Build(Interface);
        m_pBox = m_pIdler->GetToolTipBox();
        ASSERT_NE(m_pBox, nullptr);
        ASSERT_EQ(m_pBox->GetBorder().x, BORDER);
        m_Display.SetBox(m_pBox);
    }
    // One frame at the time with the mouse at the point; the text the box shows.
    std::string ShowAt(CToolTip const& Tooltip, double fNow, float x, float y)
    {
        m_Display.Show(Tooltip, CVector2<float>(x, y), fNow, m_Screen);
        return m_pBox->IsActive() ? std::string(m_pBox->GetText().GetCharPtr()) : std::string("(hidden)");
    }

    CTextBox* m_pBox = nullptr;
    CTooltipDisplay m_Display;
    CPoint<int> const m_Screen{1280, 720};
};

TEST_F(TooltipDisplayOnScreen, TheSecondTextWaitsForMoreThanASecondsRestAndAPixelOfMovementRestartsIt)
{
    BuildWithBorderedBox();
    CToolTip const Tooltip = TwoTexts("Gold", "Kept in the treasury", CVector2<short>(40, 40));
    std::string const Both = "Gold\n--------------\nKept in the treasury";
    struct SStep
    {
        double fNow;
        float x;
        float y;
        std::string Expected;
    };
    std::vector<SStep> const Steps = {
        {10.0, 5, 5, "Gold"},  {10.5, 5, 5, "Gold"},   {11.0, 5, 5, "Gold"},  {11.01, 5, 5, Both},
        {30.0, 5, 5, Both},    {30.0, 6, 5, "Gold"},   {31.0, 6, 5, "Gold"},  {31.25, 6, 5, Both},
        {31.5, 6, 6, "Gold"},  {32.75, 6, 6, Both},
    };
    for (SStep const& Step : Steps)
    {
        EXPECT_EQ(ShowAt(Tooltip, Step.fNow, Step.x, Step.y), Step.Expected) << "at " << Step.fNow;
    }
    // Nothing to say hides the box; a tooltip of a second text only shows once rested, beginning with the rule.
    EXPECT_EQ(ShowAt(CToolTip(), 40.0, 6, 6), "(hidden)");
    EXPECT_EQ(ShowAt(TwoTexts("", "Kept"), 40.5, 7, 7), "(hidden)");
    EXPECT_EQ(ShowAt(TwoTexts("", "Kept"), 42.0, 7, 7), "\n--------------\nKept");
}

TEST_F(TooltipDisplayOnScreen, TheTextWrapsToTheBoxLessThreeBordersAndTheBoxStaysOnTheScreen)
{
    BuildWithBorderedBox();
    int32_t const nWrapWidth = m_pBox->GetMaxWidth() - 3 * BORDER;
    ShowAt(TwoTexts("Gold", "", CVector2<short>(40, 40)), 1.0, 1, 1);
    int32_t const nOneLine = m_pBox->GetSize().y;
    std::string Long;
    for (int32_t i = 0; i < 40; ++i)
    {
        Long += "word ";
    }
    ShowAt(TwoTexts(Long.c_str(), "", CVector2<short>(40, 40)), 2.0, 1, 1);
    EXPECT_EQ(m_pBox->GetSize().x, nWrapWidth);
    EXPECT_GT(m_pBox->GetSize().y, 2 * nOneLine) << "wrapped over several lines";
    EXPECT_EQ(m_pBox->GetPosition().x, 40);
    EXPECT_EQ(m_pBox->GetPosition().y, 40);
    // A huge text ends at the height limit, and the box is kept on the screen from its top.
    std::string Huge;
    while (Huge.size() < 65536)
    {
        Huge += "line\n";
    }
    ShowAt(TwoTexts(Huge.c_str(), "", CVector2<short>(1270, 710), false), 3.0, 1, 1);
    EXPECT_EQ(m_Display.GetShownSize().y, CTooltipDisplay::HEIGHT_LIMIT);
    EXPECT_EQ(m_pBox->GetPosition().y, 0);
    // Standing on an anchor near the top: moved down to the screen's edge, not above it.
    ShowAt(TwoTexts(Long.c_str(), "", CVector2<short>(10, 10), false), 4.0, 1, 1);
    EXPECT_EQ(m_pBox->GetPosition().y, 0);
    EXPECT_EQ(m_pBox->GetPosition().x, 10);
    // At the bottom-right corner: the whole box on the screen.
    ShowAt(TwoTexts(Long.c_str(), "", CVector2<short>(1279, 719)), 5.0, 1, 1);
    EXPECT_EQ(m_pBox->GetPosition().x + m_Display.GetShownSize().x, m_Screen.x);
    EXPECT_EQ(m_pBox->GetPosition().y + m_Display.GetShownSize().y, m_Screen.y);
}

TEST_F(TooltipDisplayOnScreen, TheScreensFrameShowsTheCurrentTooltipOnTheIdlersClock)
{
    Build();
    double fNow = 100.0;
    m_pIdler->SetClock([&fNow]() { return fNow; });
    Frame(1000, 700);
    CToolTip const Current = m_pIdler->GetCurrentTooltip();
    ASSERT_FALSE(Current.IsEmpty());
    m_pIdler->UpdateTooltip();
    EXPECT_EQ(m_pIdler->GetTooltipDisplay().GetShownText(), CTooltipDisplay::ComposeText(Current, false));
    fNow += 1.5;
    m_pIdler->UpdateTooltip();
    EXPECT_EQ(m_pIdler->GetTooltipDisplay().GetShownText(), CTooltipDisplay::ComposeText(Current, true));
    CTextBox* const pBox = m_pIdler->GetToolTipBox();
    ASSERT_NE(pBox, nullptr);
    EXPECT_TRUE(pBox->IsActive());
    CVector2<int> const Screen = m_pIdler->GetScreenSize();
    CPoint<int> const Size = m_pIdler->GetTooltipDisplay().GetShownSize();
    EXPECT_LE(pBox->GetPosition().x + Size.x, Screen.x);
    EXPECT_LE(pBox->GetPosition().y + Size.y, Screen.y);
    EXPECT_GE(pBox->GetPosition().x, 0);
    EXPECT_GE(pBox->GetPosition().y, 0);
}
} // namespace
