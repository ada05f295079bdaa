// Radio scrollbar groups: members built from the group type, kept at one total as the user moves one, and the group's faults mended.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/gui/radioscrollbargroup.h"
#include "graphics/gui/scrollbar.h"
#include "guisupport.h"
#include "support/logrecorder.h"

namespace
{
// A complete scroll bar type of the group: the parts' types are looked up in
// the scroll bar type itself, then in a parent among the root's types.
#define GROUP_BAR(NAME, MAX)                                                                                       \
    "scrollbarType = { name = \"" NAME "\" slider = \"g_slider\" track = \"g_track\" leftButton = \"g_dec\" "   \
    "rightButton = \"g_inc\" size = { x = 200 y = 20 } maxValue = " MAX " stepSize = 1 horizontal = 1 "          \
    "guiButtonType = { name = \"g_slider\" quadTextureSprite = \"pip\" } "                                      \
    "guiButtonType = { name = \"g_track\" quadTextureSprite = \"btn\" } "                                       \
    "guiButtonType = { name = \"g_dec\" quadTextureSprite = \"pip\" } "                                         \
    "guiButtonType = { name = \"g_inc\" quadTextureSprite = \"pip\" } } "

// Budget lists three radioScrollbar entries, of which the tests expect two to become members.
// Uneven and three name budget as parent and pick from its ten, four and ten_again bars. Strangers
// names only bars that no type defines, and orphan's parent is strangers, which sets no priority.
constexpr char GROUP_TYPES[] = "guitypes = { "
    "scrollbargroupType = { name = \"budget\" priority = 7 " GROUP_BAR("ten", "10") GROUP_BAR("four", "4")
    GROUP_BAR("ten_again", "10") "radioScrollbar = \"ten\" radioScrollbar = \"\" radioScrollbar = \"ten_again\" } "
    "scrollbargroupType = { name = \"uneven\" parent = \"budget\" radioScrollbar = \"ten\" "
    "radioScrollbar = \"four\" } "
    "scrollbargroupType = { name = \"strangers\" radioScrollbar = \"nobody\" radioScrollbar = \"none\" } "
    "scrollbargroupType = { name = \"orphan\" parent = \"strangers\" } "
    "scrollbargroupType = { name = \"three\" parent = \"budget\" priority = 2 radioScrollbar = \"ten\" "
    "radioScrollbar = \"nobody\" radioScrollbar = \"ten_again\" radioScrollbar = \"four\" } "
    "}";
#undef GROUP_BAR

// Fixture whose every test starts from the five group types in GROUP_TYPES; a group is built from
// its type name and its members are reached by scroll bar name.
class RadioScrollbarGroups : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        // ReadGui reports success as a bool, and an ASSERT failing in SetUp ends the test before
        // its body runs.
        ASSERT_TRUE(ReadGui(GROUP_TYPES));
    }
    CRadioScrollBarGroup* Group(char const* pName)
    {
        CRadioScrollBarGroup* const pGroup = m_pGui->CreateRadioScrollbarGroup(CString(pName));
        // EXPECT rather than ASSERT, so the test goes on with a null pointer and the failure
        // message carries the group name.
        EXPECT_NE(pGroup, nullptr) << pName;
        return pGroup;
    }
    static CScrollbar* Bar(CRadioScrollBarGroup* pGroup, char const* pName)
    {
        // The dynamic_cast answers null when the name is no member or the member is not a
        // CScrollbar.
        return dynamic_cast<CScrollbar*>(pGroup->GetScrollbar(CString(pName)));
    }
};
} // namespace

TEST_F(RadioScrollbarGroups, MembersStartAtTheirShareOfTheHalfWidths)
{
    struct SCase
    {
        char const* m_pGroup;
        char const* m_pFirst;
        char const* m_pSecond;
        float m_fFirst;
        float m_fSecond;
    };
    // Budget's two ten bars each start at 5, half of maxValue 10. Uneven's ten and four start at 4
    // and 3, which add to 7, the same total as their halves 5 + 2.
    for (SCase const Case : {SCase{"budget", "ten", "ten_again", 5, 5}, SCase{"uneven", "ten", "four", 4, 3}})
    {
        CRadioScrollBarGroup* const pGroup = Group(Case.m_pGroup);
        ASSERT_EQ(pGroup->GetNoOfMembers(), 2) << Case.m_pGroup;
        EXPECT_FLOAT_EQ(pGroup->GetScrollBarValue(CString(Case.m_pFirst)), Case.m_fFirst) << Case.m_pGroup;
        EXPECT_FLOAT_EQ(pGroup->GetScrollBarValue(CString(Case.m_pSecond)), Case.m_fSecond) << Case.m_pGroup;
        // The constrained value is the bar's index in the group's constraint, given in the order
        // the type lists its members.
        EXPECT_EQ(Bar(pGroup, Case.m_pFirst)->GetConstrainedValue(), 0);
        EXPECT_EQ(Bar(pGroup, Case.m_pSecond)->GetConstrainedValue(), 1);
    }
}

TEST_F(RadioScrollbarGroups, MovingOneMemberMovesTheOthersOnce)
{
    CRadioScrollBarGroup* const pGroup = Group("budget");
    CScrollbar* const pTen = Bar(pGroup, "ten");
    CScrollbar* const pAgain = Bar(pGroup, "ten_again");
    ASSERT_NE(pTen, nullptr);
    ASSERT_NE(pAgain, nullptr);
    // Moving ten to 8 with the second argument true leaves 2 for ten_again, so the pair still adds
    // to 10.
    pTen->SetValue(8.0f, true);
    EXPECT_FLOAT_EQ(pTen->GetValue(), 8.0f);
    EXPECT_FLOAT_EQ(pAgain->GetValue(), 2.0f);
    // Moving ten_again to 6 in turn pulls ten down to 4.
    pAgain->SetValue(6.0f, true);
    EXPECT_FLOAT_EQ(pTen->GetValue(), 4.0f);
    // The constraint, read by index, holds the same values as the bars and keeps their sum at 10.
    EXPECT_FLOAT_EQ(pGroup->GetConstraint().GetValue(0).Get() + pGroup->GetConstraint().GetValue(1).Get(), 10.0f);
    // Raising ten by 3 from 4 gives 7, and ten_again gives up the same 3, falling to 3.
    pGroup->OnValueIncrease(pTen, CFixedPoint(3));
    EXPECT_FLOAT_EQ(pTen->GetValue(), 7.0f);
    EXPECT_FLOAT_EQ(pAgain->GetValue(), 3.0f);
    // Lowering ten by 1 takes it to 6 and hands that 1 back to ten_again, which rises to 4.
    pGroup->OnValueDecrease(pTen, CFixedPoint(1));
    EXPECT_FLOAT_EQ(pAgain->GetValue(), 4.0f);
    // A bar of no member is passed over.
    CScrollbar* const pStranger = m_pGui->CreateScrollbar(CString("nothing"));
    // No type is named "nothing", so the stranger is null, and a null bar is what the group is
    // handed next.
    EXPECT_EQ(pStranger, nullptr);
    pGroup->OnValueSet(nullptr, CFixedPoint(1));
    // Ten keeps the 6 it had before the call.
    EXPECT_FLOAT_EQ(pTen->GetValue(), 6.0f);
}

TEST_F(RadioScrollbarGroups, UnknownMembersAreSkippedAndUnknownNamesAnswerNothing)
{
    support::CLogRecorder Log;
    // Neither bar that strangers names exists, so the group is built with no members and a
    // constraint summing to 0.
    CRadioScrollBarGroup* const pNone = Group("strangers");
    EXPECT_EQ(pNone->GetNoOfMembers(), 0);
    EXPECT_EQ(pNone->GetConstraint().GetSum(), CFixedPoint(0));
    EXPECT_EQ(pNone->GetScrollbar(CString("nobody")), nullptr);
    EXPECT_FLOAT_EQ(pNone->GetScrollBarValue(CString("nobody")), 0.0f);
    // The recorder caught at least one log line while the unknown members were skipped.
    EXPECT_FALSE(Log.Lines().empty());

    // In three, the unknown nobody is skipped without leaving a gap in the indices, so four takes
    // index 2.
    CRadioScrollBarGroup* const pThree = Group("three");
    ASSERT_EQ(pThree->GetNoOfMembers(), 3);
    EXPECT_EQ(Bar(pThree, "ten_again")->GetConstrainedValue(), 1);
    EXPECT_EQ(Bar(pThree, "four")->GetConstrainedValue(), 2);
    // 12 is 5 + 5 + 2, half of each remaining member's maxValue.
    EXPECT_EQ(pThree->GetConstraint().GetSum(), CFixedPoint(12));
}

TEST_F(RadioScrollbarGroups, PriorityComesFromTheNamedParentOnly)
{
    struct SCase
    {
        char const* m_pName;
        float m_fPriority;
    };
    // Budget sets 7 and uneven takes 7 from its parent. Three's own 2 wins over budget's 7. Orphan
    // gets 0 because strangers sets no priority.
    for (SCase const Case : {SCase{"budget", 7}, SCase{"uneven", 7}, SCase{"three", 2}, SCase{"orphan", 0}})
    {
        EXPECT_FLOAT_EQ(Group(Case.m_pName)->GetPriority(), Case.m_fPriority) << Case.m_pName;
        auto* const pType = dynamic_cast<CRadioScrollbarGroupType*>(m_pGui->GetGuiType(CString(Case.m_pName)));
        // After reading, each type's GetParent answers a default CString, whether or not a parent
        // was named.
        EXPECT_EQ(pType->GetParent(), CString());
    }
}

TEST_F(RadioScrollbarGroups, AKilledGroupLeavesItsMembers)
{
    CRadioScrollBarGroup* const pGroup = Group("budget");
    CScrollbar* const pTen = Bar(pGroup, "ten");
    CScrollbar* const pAgain = Bar(pGroup, "ten_again");
    // KillObject alone is not enough: the frame that follows lets the GUI drop the group, after
    // which IsValid is false.
    pGroup->KillObject();
    Frame(10, 10);
    EXPECT_FALSE(m_pGui->IsValid(pGroup));
    pTen->SetValue(9.0f, true);
    // Ten_again keeps its starting 5 when ten moves to 9, because the dead group no longer links
    // them.
    EXPECT_FLOAT_EQ(pAgain->GetValue(), 5.0f);
}

TEST_F(RadioScrollbarGroups, DamagedGroupBlocksAreReadWithoutHarm)
{
    // The texts are cut off inside a scroll bar name, wrong-typed values with empty blocks and a
    // zero step, a group that is its own parent, a parent naming a scroll bar type, and a text cut
    // off at the opening block.
    char const* const Cases[] = {
        "guitypes = { scrollbargroupType = { name = \"cut\" radioScrollbar = \"ten\" scrollbarType = { name = ",
        ("guitypes = { scrollbargroupType = { name = \"odd\" priority = -5 radioScrollbar = { } parent = { x = 1 } "
         "scrollbarType = { } scrollbarType = { name = \"zero\" stepSize = 0 maxValue = 4 slider = \"g_slider\" } "
         "radioScrollbar = \"zero\" guiButtonType = { name = \"b\" } } }"),
        "guitypes = { scrollbargroupType = { name = \"loop\" parent = \"loop\" radioScrollbar = \"ten\" } }",
        ("guitypes = { scrollbargroupType = { name = \"wrong_parent\" parent = \"budget_bar\" radioScrollbar = \"x\" } "
         "scrollbarType = { name = \"budget_bar\" } }"),
        "guitypes = { scrollbargroupType = ",
    };
    int nCase = 0;
    for (char const* pText : Cases)
    {
        // The result is ignored; each text is read under its own source name so that one read does
        // not stand in for another.
        ReadGui(pText, "damagedgroup" + std::to_string(nCase++));
    }
    for (char const* pName : {"cut", "odd", "loop", "wrong_parent"})
    {
        // Only names whose group type survived the read are built; the rest are passed over.
        if (dynamic_cast<CRadioScrollbarGroupType*>(m_pGui->GetGuiType(CString(pName))) != nullptr)
        {
            CRadioScrollBarGroup* const pGroup = m_pGui->CreateRadioScrollbarGroup(CString(pName));
            ASSERT_NE(pGroup, nullptr);
            pGroup->Show();
            // Show and UpdateScrollbars run on whatever members the damaged type left. The test
            // passes if these calls and the frame after them end without a crash or a failed
            // check.
            pGroup->UpdateScrollbars();
        }
    }
    Frame(10, 10);
}
