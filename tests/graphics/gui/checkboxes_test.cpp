// Check boxes and radio button groups: toggling on the press, group selection and its notices, SetSelected, disabled members, tooltips.
#include <gtest/gtest.h>

#include "graphics/gui/checkbox.h"
#include "graphics/gui/textbox.h"
#include "guisupport.h"

namespace
{
// "single" carries a tooltip box, tooltip text and a button text. "group" lists an empty name and
// an undefined name among its members, and its "second" names "first" as parent with no sprite of
// its own. "derived" names "group" as parent and defines only "third".
constexpr char CHECKBOX_TYPES[] = R"(guitypes = {
    textBoxType = { name = "box_tip" font = "test" }
    guiButtonType = { name = "single" quadTextureSprite = "btn" position = { x = 100 y = 100 } tooltip = "box_tip" tooltipText = "tick" buttonText = "Label" }
    radioButtonGroupType = {
        name = "group"
        priority = 3
        radioButton = "first"
        radioButton = ""
        radioButton = "second"
        radioButton = "unknown"
        radioButton = "third"
        guiButtonType = { name = "first" quadTextureSprite = "btn" position = { x = 100 y = 200 } }
        guiButtonType = { name = "second" parent = "first" position = { x = 200 y = 200 } }
    }
    radioButtonGroupType = {
        name = "derived"
        parent = "group"
        radioButton = "first"
        radioButton = "third"
        guiButtonType = { name = "third" quadTextureSprite = "btn" position = { x = 300 y = 200 } }
    }
})";

class CheckBoxes : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(CHECKBOX_TYPES));
    }
    // A full click at one point: a hover frame, then the press and the release, each in its own
    // frame.
    void PressAt(int x, int y)
    {
        Frame(x, y);
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    }

    // Both recorders write into the same m_Heard and are told apart by their prefixes, so the
    // order between box and group notices can be checked.
    guitest::CHeard m_BoxRecorder{&m_Heard, "box:"};
    guitest::CHeard m_GroupRecorder{&m_Heard, "group:"};
    // The glues are declared after the recorders they are built from, as member initialisation
    // order requires.
    CCheckBoxObserverGlue<guitest::CHeard> m_BoxGlue = m_BoxRecorder.CheckBoxGlue();
    CRadioButtonGroupObserverGlue<guitest::CHeard> m_GroupGlue = m_GroupRecorder.GroupGlue();
};

TEST_F(CheckBoxes, ABoxTogglesOnThePressNotTheRelease)
{
    CCheckBox* const pBox = m_pGui->CreateCheckBox(CString("single"));
    ASSERT_NE(pBox, nullptr);
    pBox->Show();
    // Attach is qualified to pick the check box observable's overload.
    pBox->CCheckBoxObservable::Attach(&m_BoxGlue);
    EXPECT_EQ(support::TextOf(pBox->GetText()), "") << "the label stays empty until SetText";
    Frame(110, 105);
    EXPECT_EQ(pBox->GetState(), CHECKBOX_OVER);
    // The box goes down on the press itself, telling "down" and then "selected".
    Frame(110, 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_TRUE(pBox->IsDown());
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"box:down", "box:selected"}));
    m_Heard.clear();
    std::vector<CInputEvent> const Left = Frame(110, 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_EQ(Left.size(), 1u) << "the release is not the box's";
    EXPECT_TRUE(pBox->IsDown());
    // A second press raises the box and tells only "up".
    Frame(110, 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_FALSE(pBox->IsDown());
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"box:up"}));
    // Once disabled, the box leaves a press unconsumed, tells nothing and keeps the disabled
    // state.
    pBox->Dissable();
    m_Heard.clear();
    EXPECT_EQ(Frame(110, 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)}).size(), 1u);
    EXPECT_TRUE(m_Heard.empty());
    EXPECT_EQ(pBox->GetState(), CHECKBOX_DISABLED);
}

TEST_F(CheckBoxes, AGlueWithOnlyOnClickHearsNothingOfABox)
{
    CCheckBox* const pBox = m_pGui->CreateCheckBox(CString("single"));
    ASSERT_NE(pBox, nullptr);
    pBox->Show();
    // Only OnClick is given and the other three handlers are null; two full clicks and SetDown
    // reach none of them.
    CCheckBoxObserverGlue<guitest::CHeard> ClickOnly(m_BoxRecorder, &guitest::CHeard::Click, nullptr, nullptr, nullptr);
    pBox->CCheckBoxObservable::Attach(&ClickOnly);
    PressAt(110, 105);
    PressAt(110, 105);
    pBox->SetDown();
    EXPECT_TRUE(m_Heard.empty()) << "no check box ever tells OnClick";
}

TEST_F(CheckBoxes, TheTooltipShowsOnlyOverAnUpBox)
{
    CCheckBox* const pBox = m_pGui->CreateCheckBox(CString("single"));
    ASSERT_NE(pBox, nullptr);
    pBox->Show();
    CTextBox* const pTip = pBox->GetTooltipBox();
    ASSERT_NE(pTip, nullptr);
    // The clock moves by 0.6 between two hover frames, which is enough here for the tooltip to
    // appear with the type's tooltipText.
    m_fNow = 10.0;
    Frame(110, 105);
    m_fNow = 10.6;
    Frame(110, 105);
    EXPECT_TRUE(pTip->IsActive());
    EXPECT_EQ(support::TextOf(pTip->GetText()), "tick");
    Frame(110, 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_FALSE(pTip->IsActive()) << "a down box shows no tooltip";
}

TEST_F(CheckBoxes, AUserPressInAGroupNotifiesAsDesigned)
{
    CRadioButtonGroup* const pGroup = m_pGui->CreateRadioButtonGroup(CString("group"));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetPriority(), 3.0f);
    // Of the five names listed, "first" and "second" become members, and the unknown name logs one
    // error.
    ASSERT_EQ(pGroup->GetMembers().size(), 2u) << "the empty and the unknown names are skipped";
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "No interface type unknown"), 1);
    CCheckBox* const pFirst = pGroup->GetCheckBox(CString("first"));
    // Looking up "SECOND" finds the member named "second", so the lookup ignores case.
    CCheckBox* const pSecond = pGroup->GetCheckBox(CString("SECOND"));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    pFirst->Show();
    pSecond->Show();
    pSecond->CCheckBoxObservable::Attach(&m_BoxGlue);
    pGroup->Attach(&m_GroupGlue);
    PressAt(110, 205);
    EXPECT_EQ(pGroup->GetSelected(), pFirst);
    m_Heard.clear();
    // Pressing the second member moves the selection off the first member.
    PressAt(210, 205);
    // The group, attached when it was made, hears the selection before the view's glue does.
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"box:down", "box:down", "group:changed", "box:selected"}))
        << "OnDown twice, OnSelected once, OnChanged once";
    EXPECT_TRUE(pSecond->IsDown());
    EXPECT_FALSE(pFirst->IsDown());
    m_Heard.clear();
    // Pressing the member that is already selected neither raises it nor tells anything, unlike a
    // lone box.
    PressAt(210, 205);
    EXPECT_TRUE(pSecond->IsDown()) << "a down member stays down";
    EXPECT_TRUE(m_Heard.empty());
}

TEST_F(CheckBoxes, SetSelectedNotifiesNobodyAndKeepsDisabledMembers)
{
    CRadioButtonGroup* const pGroup = m_pGui->CreateRadioButtonGroup(CString("group"));
    ASSERT_NE(pGroup, nullptr);
    CCheckBox* const pFirst = pGroup->GetCheckBox(CString("first"));
    CCheckBox* const pSecond = pGroup->GetCheckBox(CString("second"));
    pFirst->CCheckBoxObservable::Attach(&m_BoxGlue);
    pGroup->Attach(&m_GroupGlue);
    pSecond->Dissable();
    // SetSelected changes the selection silently: neither the box glue nor the group glue hears
    // it.
    pGroup->SetSelected(CString("first"));
    EXPECT_TRUE(m_Heard.empty());
    EXPECT_TRUE(pFirst->IsDown());
    EXPECT_EQ(pSecond->GetState(), CHECKBOX_DISABLED) << "a disabled member stays disabled";
    EXPECT_EQ(pGroup->GetSelected(), pFirst);
    pGroup->SetSelected(CString("not_a_member"));
    EXPECT_EQ(pGroup->GetSelected(), pFirst) << "a name that is no member changes nothing";
    EXPECT_TRUE(pFirst->IsDown());
    CCheckBox* const pLone = m_pGui->CreateCheckBox(CString("single"));
    pLone->Dissable();
    // Compare pSecond above, which the group's SetSelected left disabled.
    pLone->SetUpWithoutNotify();
    EXPECT_EQ(pLone->GetState(), CHECKBOX_UP) << "outside a group a disabled box is raised";
}

TEST_F(CheckBoxes, AGroupTypeTakesMissingMembersFromItsParentGroup)
{
    CRadioButtonGroup* const pDerived = m_pGui->CreateRadioButtonGroup(CString("derived"));
    ASSERT_NE(pDerived, nullptr);
    // "derived" lists "first" and "third". "first" is not defined in its own type, yet both become
    // members.
    EXPECT_EQ(pDerived->GetMembers().size(), 2u);
    EXPECT_NE(pDerived->GetCheckBox(CString("first")), nullptr);
    EXPECT_NE(pDerived->GetCheckBox(CString("third")), nullptr);
    EXPECT_EQ(pDerived->GetPriority(), 3.0f) << "the priority of the parent group";
    // A group built without a type has no members, and attaching a null check box under a name
    // adds none.
    CRadioButtonGroup Manual(nullptr, *m_pGraphics, *m_pGui);
    Manual.Attach(static_cast<CCheckBox*>(nullptr), CString("nothing"));
    EXPECT_TRUE(Manual.GetMembers().empty());
}
} // namespace
