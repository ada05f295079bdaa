// Instant text boxes: sizes, text changes, visibility and transparency to the mouse.
#include <gtest/gtest.h>

#include "graphics/gui/instanttextbox.h"
#include "graphics/text/maptext.h"
#include "guisupport.h"

namespace
{
// "free" has text and no size limits, "fitted" a fixed 60 by 20 area, "glass" is always
// transparent, and "nofont" names a font that is never defined.
constexpr char TEXT_TYPES[] = R"(guitypes = {
    instantTextBoxType = { name = "free" font = "test" position = { x = 100 y = 100 } text = "Hello" }
    instantTextBoxType = { name = "fitted" font = "test" position = { x = 100 y = 200 } maxWidth = 60 maxHeight = 20 fixedsize = yes }
    instantTextBoxType = { name = "glass" font = "test" position = { x = 100 y = 300 } text = "Glass" allwaystransparent = yes }
    instantTextBoxType = { name = "nofont" font = "missing_font" text = "x" }
})";

class InstantTextBoxes : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(TEXT_TYPES));
    }
    // Creates a new box from the named type on each call; a missing type fails the test without
    // aborting it and returns null.
    CInstantTextBox* Box(char const* pName)
    {
        CInstantTextBox* const pBox = m_pGui->CreateInstantTextBox(CString(pName));
        EXPECT_NE(pBox, nullptr) << pName;
        return pBox;
    }
};

TEST_F(InstantTextBoxes, WithoutMaxWidthTheBoxReportsZeroAndLaysOutIn200)
{
    CInstantTextBox* const pBox = Box("free");
    EXPECT_EQ(pBox->GetMaxWidth(), 0);
    EXPECT_EQ(pBox->GetMaxHeight(), 0);
    // The box reports 0 for its unset limits while its text object lays out within 200.
    EXPECT_EQ(pBox->GetTextObject()->GetMaxWidth(), 200);
    EXPECT_EQ(support::TextOf(pBox->GetFontName()), "test");
    EXPECT_EQ(support::TextOf(pBox->GetText()), "Hello");
}

TEST_F(InstantTextBoxes, ABoxIsInvisibleUntilShown)
{
    CInstantTextBox* const pBox = Box("free");
    EXPECT_FALSE(pBox->GetTextObject()->IsActive());
    pBox->Show();
    EXPECT_TRUE(pBox->GetTextObject()->IsActive());
    pBox->Hide();
    EXPECT_FALSE(pBox->GetTextObject()->IsActive());
}

TEST_F(InstantTextBoxes, FixedSizeShortensOnlyAtTheChange)
{
    CInstantTextBox* const pBox = Box("fitted");
    // With fixedsize on, the text is fitted to 60 pixels when it changes: the shown text is cut
    // and ends in "...", while the box still holds the whole string.
    pBox->ChangeString(CString("A rather long text for sixty pixels"));
    std::string const Shortened = support::TextOf(pBox->GetTextObject()->GetText());
    EXPECT_LT(Shortened.size(), 35u);
    EXPECT_EQ(Shortened.substr(Shortened.size() - 3), "...");
    EXPECT_EQ(support::TextOf(pBox->GetText()), "A rather long text for sixty pixels") << "the box keeps the whole text";
    // Raising the width afterwards leaves the shown text as it was; only the next ChangeString
    // fits it again.
    pBox->SetMaxWidth(500);
    EXPECT_EQ(support::TextOf(pBox->GetTextObject()->GetText()), Shortened) << "not refitted until the next change";
    pBox->ChangeString(CString());
    EXPECT_EQ(support::TextOf(pBox->GetTextObject()->GetText()), "");
    pBox->SetColor(CColor(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(pBox->GetColor().GetD3dColor(), CColor(0.25f, 0.5f, 0.75f, 1.0f).GetD3dColor());
}

TEST_F(InstantTextBoxes, AnAlwaysTransparentBoxIsNeverTheMouseOverObject)
{
    CInstantTextBox* const pGlass = Box("glass");
    CInstantTextBox* const pFree = Box("free");
    pGlass->Show();
    pFree->Show();
    // At 105, 305 only the transparent glass box is under the mouse, so no object is reported
    // there.
    Frame(105, 305);
    Frame(105, 305);
    EXPECT_EQ(m_pGui->GetMouseOverObject(), nullptr);
    Frame(105, 105);
    Frame(105, 105);
    EXPECT_EQ(m_pGui->GetMouseOverObject(), pFree);
    // The press is handed back untaken, leaving exactly one event.
    EXPECT_TRUE(Frame(105, 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)}).size() == 1u) << "a box takes nothing";
}

TEST_F(InstantTextBoxes, AMissingFontStillMakesABox)
{
    // The font is unknown, yet the box can still be shown, drawn and given new text.
    CInstantTextBox* const pBox = Box("nofont");
    ASSERT_NE(pBox, nullptr);
    pBox->Show();
    Frame(0, 0);
    pBox->ChangeString(CString("still here"));
    EXPECT_EQ(support::TextOf(pBox->GetText()), "still here");
}
} // namespace
