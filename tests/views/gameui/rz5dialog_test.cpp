// The dialog base: its window's shields, order and answers, and dialog types that cannot make the dialog asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameuiworld.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "views/gameui/rz5dialog.h"

namespace
{
// "two" has a background, title, description, both answer buttons and three shields. "bare" has
// only an agree button. "mute" has only a title. "plain_window" is a window type, not a dialog
// type.
constexpr char const* DIALOG_TYPES =
    "guitypes = {\n"
    "  rz5dialogtype = {\n"
    "    name = \"two\" background = \"two_bg\"\n"
    "    position = { x = 40 y = 30 } size = { x = 200 y = 120 }\n"
    "    guiButtonType = { name = \"two_bg\" quadTextureSprite = \"big\" }\n"
    "    textBoxType = { name = \"Title\" font = \"f\" position = { x = 10 y = 30 } maxWidth = 100 maxHeight = 18 }\n"
    "    textBoxType = { name = \"Description\" font = \"f\" position = { x = 10 y = 50 } maxWidth = 100 maxHeight = 18 }\n"
    "    guiButtonType = { name = \"AgreeButton\" quadTextureSprite = \"btn\" position = { x = 10 y = 90 } }\n"
    "    guiButtonType = { name = \"DeclineButton\" quadTextureSprite = \"btn\" position = { x = 120 y = 90 } }\n"
    "    shieldtype = { name = \"LeftShield\" spriteType = \"pip\" position = { x = 4 y = 4 } }\n"
    "    shieldtype = { name = \"Banner\" spriteType = \"pip\" position = { x = 90 y = 4 } }\n"
    "    shieldtype = { name = \"RightShield\" spriteType = \"pip\" position = { x = 176 y = 4 } }\n"
    "  }\n"
    "  rz5dialogtype = {\n"
    "    name = \"bare\" position = { x = 0 y = 0 } size = { x = 100 y = 100 }\n"
    "    guiButtonType = { name = \"AgreeButton\" quadTextureSprite = \"btn\" position = { x = 10 y = 60 } }\n"
    "  }\n"
    "  rz5dialogtype = {\n"
    "    name = \"mute\" position = { x = 0 y = 0 } size = { x = 100 y = 100 }\n"
    "    textBoxType = { name = \"Title\" font = \"f\" position = { x = 10 y = 30 } maxWidth = 100 maxHeight = 18 }\n"
    "  }\n"
    "  windowType = { name = \"plain_window\" position = { x = 0 y = 0 } size = { x = 100 y = 100 } }\n"
    "}\n";

// Counts its answers; the kinds post theirs the same way.
class CAnsweringDialog final : public CRZ5Dialog
{
public:
    // The dialog's window is built by the time this constructor returns, since tests read
    // GetWindow right after construction.
    CAnsweringDialog(CRZ5Gui* pGui, CGraphicsSet& Set, char const* pType) : CRZ5Dialog(pGui, Set, CString(pType)) {}
    // The count is taken first and the base handler then runs, so the base's own handling of the
    // answer still happens.
    void OnAccept() override
    {
        ++m_nAccepts;
        CRZ5Dialog::OnAccept();
    }
    void OnDecline() override
    {
        ++m_nDeclines;
        CRZ5Dialog::OnDecline();
    }
    // Read by the tests to check how many times each answer arrived.
    int m_nAccepts = 0;
    int m_nDeclines = 0;
};

// A fatal failure in SetUp skips the test body, so every test runs on the types read from
// DIALOG_TYPES.
class DialogBase : public gameuitest::CGameGuiWorld
{
protected:
    void SetUp() override
    {
        gameuitest::CGameGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(DIALOG_TYPES));
    }
};

// The shields keep the type's order. SetLeftCountry writes the tag's number 7 into LeftShield
// only. Hiding the dialog hides every shield with it.
TEST_F(DialogBase, EveryShieldOfTheTypeShowsWithTheDialogAndOnlyTheLeftOneTakesTheLeftCountry)
{
    CAnsweringDialog Dialog(m_pRZ5Gui, m_Set, "two");
    CRZ5DialogGui* const pWindow = Dialog.GetWindow();
    ASSERT_NE(pWindow, nullptr);
    ASSERT_EQ(pWindow->GetShieldNames().size(), 3u);
    EXPECT_EQ(pWindow->GetShieldNames()[1], CString("Banner")) << "shields keep the type's order";
    for (char const* pName : {"LeftShield", "Banner", "RightShield"})
    {
        ASSERT_NE(pWindow->GetShield(CString(pName)), nullptr) << pName;
        EXPECT_TRUE(pWindow->GetShield(CString(pName))->IsShownObject()) << pName;
    }
    // The other shields' values are read first to show that SetLeftCountry leaves them unchanged.
    int const nBanner = pWindow->GetShield(CString("Banner"))->GetCustomValue();
    int const nRight = pWindow->GetShield(CString("RightShield"))->GetCustomValue();
    Dialog.SetLeftCountry(CCountryTag("SRN", 7));
    EXPECT_EQ(pWindow->GetShield(CString("LeftShield"))->GetCustomValue(), 7);
    EXPECT_EQ(pWindow->GetShield(CString("Banner"))->GetCustomValue(), nBanner);
    EXPECT_EQ(pWindow->GetShield(CString("RightShield"))->GetCustomValue(), nRight);
    EXPECT_FALSE(Dialog.IsBroken());

    Dialog.Hide();
    for (char const* pName : {"LeftShield", "Banner", "RightShield"})
    {
        EXPECT_FALSE(pWindow->GetShield(CString(pName))->IsShownObject()) << "hidden with the window: " << pName;
    }
}

// Lower covers x 40–239 and, once moved, Upper covers x 100–299, so the point (50, 60) lies only
// on Lower's strip. The press and release there move Lower ahead of Upper in the root's list,
// where the front is first.
TEST_F(DialogBase, ANewDialogLeadsTheInputOrderAndAPressOnAnUnderlyingBackgroundRaisesIt)
{
    CAnsweringDialog Lower(m_pRZ5Gui, m_Set, "two");
    CAnsweringDialog Upper(m_pRZ5Gui, m_Set, "two");
    ASSERT_NE(Upper.GetWindow(), nullptr);
    EXPECT_EQ(m_pGui->GetObjects().front(), Upper.GetWindow()) << "the newest dialog takes the input first";
    // The upper dialog covers all but the lower dialog's left strip.
    Upper.MoveTo(CVector2<short>(100, 30));
    // A hover frame, then press and release at the same point, so the release completes a press on
    // Lower's background.
    Frame(50, 60);
    Frame(50, 60, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(50, 60, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    std::vector<CGuiObject*> const Objects = m_pGui->GetObjects();
    // Returns the object's index in the root's list; a smaller index means nearer the front.
    auto const Place = [&Objects](CGuiObject const* pObject) {
        return std::find(Objects.begin(), Objects.end(), pObject) - Objects.begin();
    };
    EXPECT_LT(Place(Lower.GetWindow()), Place(Upper.GetWindow()));
    EXPECT_LT(Place(Lower.GetWindow()->GetShield(CString("Banner"))), Place(Upper.GetWindow()))
        << "the shields come to the front with their dialog";
    EXPECT_EQ(Lower.m_nAccepts + Lower.m_nDeclines, 0) << "a press on the background answers nothing";
}

// Update returns true while the dialog is unanswered. Agree counts one accept at once. The next
// Update returns false and adds no decline.
TEST_F(DialogBase, AnAnsweredDialogEndsAtItsNextUpdateWithOneAnswer)
{
    CAnsweringDialog Dialog(m_pRZ5Gui, m_Set, "two");
    EXPECT_TRUE(Dialog.Update());
    Dialog.GetWindow()->GetButton(CString(CRZ5Dialog::AGREE_BUTTON))->NotifyClicked();
    EXPECT_EQ(Dialog.m_nAccepts, 1);
    EXPECT_TRUE(Dialog.GetWindow()->IsShown()) << "the answer does not hide the window";
    EXPECT_FALSE(Dialog.Update());
    EXPECT_EQ(Dialog.m_nDeclines, 0);
}

// Types that cannot make the dialog its kind asks for: logged, nothing shown, declined once at the first update.
TEST_F(DialogBase, ADialogItsTypeCannotShowIsNotShownAndDeclinesOnceAtItsFirstUpdate)
{
    // The field pUse picks which setter to call. "bare" lacks the title and description boxes and
    // the shields, so each setter breaks it. "no_such_type", "plain_window" and "mute" are broken
    // without any setter.
    struct SCase
    {
        char const* pType;
        char const* pUse; // what the kind fills
    };
    for (SCase const Case : {SCase{"no_such_type", ""}, SCase{"plain_window", ""}, SCase{"mute", ""},
                             SCase{"bare", "title"}, SCase{"bare", "description"}, SCase{"bare", "left"},
                             SCase{"bare", "right"}})
    {
        // Counted before the dialog exists, so the check after a frame shows the broken dialog
        // left no extra objects.
        size_t const nObjects = m_pGui->GetObjects().size();
        CAnsweringDialog Dialog(m_pRZ5Gui, m_Set, Case.pType);
        std::string const Use = Case.pUse;
        if (Use == "title")
        {
            Dialog.SetTitle(CString("t"));
        }
        else if (Use == "description")
        {
            Dialog.SetDescription(CString("d"));
        }
        else if (Use == "left")
        {
            Dialog.SetLeftCountry(CCountryTag("SRN", 7));
        }
        else if (Use == "right")
        {
            Dialog.SetRightCountry(CCountryTag("SRN", 7));
        }
        std::string const Label = std::string(Case.pType) + " " + Use;
        EXPECT_TRUE(Dialog.IsBroken()) << Label;
        EXPECT_EQ(Dialog.GetWindow(), nullptr) << Label;
        // Calls after the fault change nothing.
        Dialog.SetTitle(CString("again"));
        Dialog.Show();
        Dialog.MoveToFront();
        EXPECT_FALSE(Dialog.Update()) << Label;
        EXPECT_FALSE(Dialog.Update()) << Label;
        EXPECT_EQ(Dialog.m_nDeclines, 1) << Label;
        EXPECT_EQ(Dialog.m_nAccepts, 0) << Label;
        Frame(0, 0);
        EXPECT_LE(m_pGui->GetObjects().size(), nObjects) << "nothing of the dialog stays: " << Label;
    }
}

// Hostile dialog types: unknown keys, nameless, repeated and too many shields, huge sizes.
TEST_F(DialogBase, HostileDialogTypesAreReadBoundedAndMakeWorkingDialogs)
{
    // The text holds a size of 99999 by -5, unknown keys, a nameless shield, LeftShield twice, and
    // 40 more shields whose sprite is undefined. It ends with a dangling shieldtype, an empty
    // dialog type and a type cut off mid-name.
    std::string Text = "guitypes = {\n  rz5dialogtype = {\n    name = \"hostile\" size = { x = 99999 y = -5 }\n"
                       "    no_such_key = { a = b } other = 12\n"
                       "    guiButtonType = { name = \"AgreeButton\" quadTextureSprite = \"btn\" }\n"
                       "    shieldtype = { spriteType = \"pip\" position = { x = 1 y = 1 } }\n"
                       "    shieldtype = { name = \"LeftShield\" spriteType = \"pip\" position = { x = 1 y = 1 } }\n"
                       "    shieldtype = { name = \"LeftShield\" spriteType = \"pip\" position = { x = 50 y = 1 } }\n";
    for (int i = 0; i < 40; ++i)
    {
        Text += "    shieldtype = { name = \"s" + std::to_string(i) + "\" spriteType = \"no_sprite\" }\n";
    }
    Text += "    shieldtype = \n  }\n  rz5dialogtype = { }\n  rz5dialogtype = { name = \"cut\" shieldtype = { name = ";
    // Reading still succeeds on the cut-off text, and the type "hostile" is kept.
    ASSERT_TRUE(ReadGui(Text, "hostile"));
    auto* const pType = dynamic_cast<CRZ5DialogGuiType*>(m_pGui->GetGuiType(CString("hostile")));
    ASSERT_NE(pType, nullptr);
    // The shield list is capped at MAX_SHIELDS although more named shields are given. Because the
    // nameless shield is skipped, the first entry is LeftShield.
    ASSERT_EQ(pType->GetShieldNames().size(), static_cast<size_t>(CRZ5DialogGuiType::MAX_SHIELDS));
    EXPECT_EQ(pType->GetShieldNames()[0], CString("LeftShield")) << "a nameless shield is passed over";
    CAnsweringDialog Dialog(m_pRZ5Gui, m_Set, "hostile");
    ASSERT_NE(Dialog.GetWindow(), nullptr);
    Dialog.SetLeftCountry(CCountryTag("SRN", 3));
    EXPECT_FALSE(Dialog.IsBroken());
    // The left country's number 3 reaches the LeftShield shield even with the name repeated, and
    // the dialog still updates after a frame.
    EXPECT_EQ(Dialog.GetWindow()->GetShield(CString("LeftShield"))->GetCustomValue(), 3);
    Frame(10, 10);
    EXPECT_TRUE(Dialog.Update());
}
} // namespace
