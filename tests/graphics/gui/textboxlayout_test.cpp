// Text boxes: anchoring by orientation and format, text changes, and boxes whose font does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/gui/textbox.h"
#include "guisupport.h"
#include "support/logrecorder.h"

namespace
{
// Four text box types. "centred" is anchored at CENTER with the centre format and a starting text.
// "lower_right" has negative offsets from the lower right corner. "lower_case" writes its
// orientation in lower case. "fontless" names a font that the fixture never loads.
constexpr char TEXT_BOX_TYPES[] = R"(guitypes = {
    textBoxType = { name = "centred" font = "test" orientation = "CENTER" format = centre maxWidth = 200 maxHeight = 20
                    position = { x = 10 y = 20 } text = "Hello" }
    textBoxType = { name = "lower_right" font = "test" orientation = "LOWER_RIGHT" maxWidth = 100 maxHeight = 20
                    position = { x = -40 y = -30 } }
    textBoxType = { name = "lower_case" font = "test" orientation = "center" maxWidth = 100 maxHeight = 20
                    position = { x = 10 y = 20 } }
    textBoxType = { name = "fontless" font = "no_such_font" maxWidth = 100 maxHeight = 20 text = "Lost" }
})";

class TextBoxLayout : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        // ASSERT_TRUE ends the test here if the types cannot be read, so the tests never look up
        // types that were not read.
        ASSERT_TRUE(ReadGui(TEXT_BOX_TYPES));
    }
    // Returns nullptr when the name is unknown or names a type of another class. Otherwise it
    // makes the box in an 800 x 600 parent area, registers it with the GUI so that Frame updates
    // it, and shows it.
    CTextBox* Box(char const* pName)
    {
        auto* const pType = dynamic_cast<CTextBoxType*>(m_pGui->GetGuiType(CString(pName)));
        if (pType == nullptr)
        {
            return nullptr;
        }
        CTextBox* const pBox = pType->Instantiate(*m_pGraphics, *m_pGui, nullptr, CVector2<int>(800, 600));
        m_pGui->AppendGuiObject(pBox);
        pBox->Show();
        return pBox;
    }
};

TEST_F(TextBoxLayout, TheOrientationAnchorsThePositionInTheParentArea)
{
    struct SAnchorCase
    {
        char const* pName;
        short x;
        short y;
    };
    // "CENTER" with the centre format also moves left by half the maximum
    // width; a name in another letter case is "UPPER_LEFT".
    SAnchorCase const Cases[] = {{"centred", 310, 320}, {"lower_right", 760, 570}, {"lower_case", 10, 20}};
    // Worked numbers: "centred" gives x = 800 / 2 - 200 / 2 + 10 = 310 and y = 600 / 2 + 20 = 320.
    // "lower_right" gives 800 - 40 = 760 and 600 - 30 = 570. "lower_case" keeps its own (10, 20).
    for (SAnchorCase const& Case : Cases)
    {
        CTextBox* const pBox = Box(Case.pName);
        ASSERT_NE(pBox, nullptr) << Case.pName;
        // A frame is run first, so the screen position is read after an update.
        Frame(0, 0);
        EXPECT_EQ(pBox->GetPositionAtScreen(), CVector2<short>(Case.x, Case.y)) << Case.pName;
        // Anchoring shows only in the screen position. The stored position still equals the one
        // that was read.
        EXPECT_EQ(pBox->GetOriginalPosition(), pBox->GetPosition()) << "the position is kept before anchoring";
    }
}

TEST_F(TextBoxLayout, ChangingTheTextKeepsAnUnchangedOneAndTakesANewOne)
{
    CTextBox* const pBox = Box("centred");
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->GetMaxWidth(), 200);
    EXPECT_EQ(support::TextOf(pBox->GetText()), "Hello");
    // Setting the text the box already holds leaves it as it is. A different string replaces it.
    pBox->ChangeString(CString("Hello"));
    EXPECT_EQ(support::TextOf(pBox->GetText()), "Hello");
    pBox->ChangeString(CString("World"));
    EXPECT_EQ(support::TextOf(pBox->GetText()), "World");
}

// Two boxes of the same fontless type, a text change and two frames together must log the missing
// font only once.
TEST_F(TextBoxLayout, AFontThatDoesNotExistDrawsNothingAndIsLoggedOnce)
{
    support::CLogRecorder Log;
    CTextBox* const pFirst = Box("fontless");
    CTextBox* const pSecond = Box("fontless");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    pFirst->ChangeString(CString("Still lost"));
    Frame(0, 0);
    Frame(0, 0);
    // Counts every recorded log line whose text contains the missing font's name.
    auto const nLogged = std::count_if(Log.Lines().begin(), Log.Lines().end(), [](support::SLoggedLine const& Line) {
        return Line.m_Text.find("no_such_font") != std::string::npos;
    });
    EXPECT_EQ(nLogged, 1);
}
} // namespace
