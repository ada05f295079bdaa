// The go-to box on a game of the sample world and a small interface: the names listed for a typed text (A to Z
// folded, other bytes as they are) in province number order, "goto" enabled on an exact name, Enter going to the
// first beginning or to a typed number, a row going to its province, "cancel" keeping the text, numbers that name no
// province leaving the box open, any bytes up to the field's limit, and interfaces that lack the box's widgets.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/date.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "views/country/gotobox.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamescreen.h"
#include "views/map/rz5camera.h"

namespace
{
// The box's types, leaving out the names given.
std::string GotoInterface(std::set<std::string> const& leftOut = {})
{
    auto kept = [&](char const* pName) { return leftOut.count(pName) == 0; };
    std::ostringstream gui;
    gui << "guitypes = {\n";
    if (kept("goto_box"))
    {
        gui << "windowType = { name = \"goto_box\" position = { x = 0 y = 0 } size = { x = 320 y = 260 }\n";
        if (kept("goto_edit"))
        {
            gui << " editBoxType = { name = \"goto_edit\" position = { x = 8 y = 36 } size = { x = 300 y = 20 } "
                   "font = \"test\" }\n";
        }
        if (kept("provinces"))
        {
            gui << " listBoxType = { name = \"provinces\" position = { x = 8 y = 64 } size = { x = 300 y = 150 } }\n";
        }
        for (char const* pButton : {"goto", "cancel"})
        {
            if (kept(pButton))
            {
                gui << " guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
            }
        }
        gui << "}\n";
    }
    if (kept("save_game_entry"))
    {
        gui << "windowType = { name = \"save_game_entry\" size = { x = 260 y = 20 }\n";
        if (kept("game"))
        {
            gui << " checkboxType = { name = \"game\" quadTextureSprite = \"btn\" }\n";
        }
        gui << "}\n";
    }
    gui << "}\n";
    return gui.str();
}

// The screen's suite game; each test builds the screen on the box's interface.
class GotoBox : public ingamescreen::IngameScreen
{
protected:
    void Build(std::string const& interfaceText = GotoInterface())
    {
        ASSERT_NO_FATAL_FAILURE(BuildOn(interfaceText));
        ASSERT_NE(Box(), nullptr);
    }

    CGotoBox* Box() const { return m_pIdler->GetGotoBox(); }
    CEditBox* Field() const { return Box()->GetEditField(); }
    void Type(std::string const& text) const { Field()->SetString(CString(text)); }
    bool GotoEnabled() const { return Box()->GetGotoButton()->GetState() != BUTTON_DISABLED; }
    // The camera where no province is, so that a jump shows.
    void ParkCamera() const { m_pIdler->GetCamera()->Set2dPosition(CVector2<float>(PARKED, PARKED)); }
    // The province the camera stands over: 0 while it is parked, -1 over no province's centre.
    int32_t CameraProvince() const
    {
        CVector2<float> const at = m_pIdler->GetCamera()->Get2dPosition();
        if (at.x == PARKED && at.y == PARKED)
        {
            return 0;
        }
        for (int32_t number = 1; number < static_cast<int32_t>(Game()->GetProvinces().size()); ++number)
        {
            m_pIdler->CenterToProvince(number);
            CVector2<float> const centre = m_pIdler->GetCamera()->Get2dPosition();
            if (centre.x == at.x && centre.y == at.y)
            {
                m_pIdler->GetCamera()->Set2dPosition(at);
                return number;
            }
        }
        m_pIdler->GetCamera()->Set2dPosition(at);
        return -1;
    }

    static constexpr float PARKED = -12345.0f;
};

struct SListCase
{
    char const* pText;
    std::vector<int32_t> Listed;
    bool bGotoEnabled;
};
} // namespace

TEST_F(GotoBox, TheListHoldsEveryNameThatBeginsWithTheTextInProvinceOrder)
{
    Build();
    // The sample world's names: 69 Saffa, 75 Saffron Main, 83 Saffa Waters; 3 Ysterh\xf8ld, 25 T\xe5rnhavn.
    SListCase const cases[] = {
        {"saff", {69, 75, 83}, false},
        {"SAFFA", {69, 83}, true},
        {"sAfFa w", {83}, false},
        {"saffa waters", {83}, true},
        {"saffa watersx", {}, false},
        {"ysterh\xf8ld", {3}, true},
        {"YSTERH\xf8LD", {3}, true},
        // Only A to Z fold: an upper-case byte above 127 is another letter.
        {"YSTERH\xd8LD", {}, false},
        {"t\xe5rn", {25}, false},
        {"T\xc5RN", {}, false},
        {"12", {}, false},
        {"", {}, false},
    };
    for (SListCase const& c : cases)
    {
        Type(c.pText);
        EXPECT_EQ(Box()->GetListedProvinces(), c.Listed) << c.pText;
        EXPECT_EQ(GotoEnabled(), c.bGotoEnabled) << c.pText;
    }
    // Every row is labelled with its province's name and carries its check box.
    Type("s");
    std::vector<int32_t> const listed = Box()->GetListedProvinces();
    ASSERT_GE(listed.size(), 10U);
    for (CStandardlistboxItem* pRow : Box()->GetList()->GetRows())
    {
        auto* const pItem = dynamic_cast<CGotoProvinceItem*>(pRow);
        ASSERT_NE(pItem, nullptr);
        ASSERT_NE(pItem->GetCheckBox(), nullptr);
        EXPECT_EQ(pItem->GetCheckBox()->GetText(), Game()->GetProvince(pItem->GetProvince())->GetName());
        EXPECT_EQ(CGotoBox::Folded(Game()->GetProvince(pItem->GetProvince())->GetName())[0], 's');
    }
}

TEST_F(GotoBox, EnterAndGotoJumpToTheFirstBeginningOrTheTypedNumber)
{
    Build();
    struct SCase
    {
        char const* pText;
        int32_t nCamera; // 0: the camera stays
        bool bOpenAfter;
    };
    SCase const cases[] = {
        // The first name in number order that begins with the text, not the one named exactly so.
        {"saff", 69, false},
        {"Sa", 13, false},
        {"saffa waters", 83, false},
        // An empty text begins every name.
        {"", 1, false},
        // A number names the province, whatever names begin with its digits.
        {"12", 12, false},
        {"  7", 7, false},
        {"7 Skervold", 7, false},
        {"87", 87, false},
        // The single digit 0 is no number: the names are searched, none begins with it.
        {"0", 0, false},
        {"nowhere", 0, false},
        // Numbers of no province of the map leave the box open with its text.
        {"88", 0, true},
        {"-3", 0, true},
        {"99999999999", 0, true},
    };
    for (SCase const& c : cases)
    {
        for (bool viaButton : {false, true})
        {
            ParkCamera();
            Box()->Show();
            Type(c.pText);
            if (viaButton)
            {
                Box()->GotoButtonClicked();
            }
            else
            {
                Field()->NotifyEnterPressed();
            }
            EXPECT_EQ(CameraProvince(), c.nCamera) << c.pText;
            EXPECT_EQ(Box()->IsShown(), c.bOpenAfter) << c.pText;
            if (c.bOpenAfter)
            {
                EXPECT_EQ(Field()->GetString(), CString(c.pText)) << c.pText;
            }
            else
            {
                EXPECT_TRUE(Field()->GetString().IsEmpty()) << c.pText;
                EXPECT_TRUE(Box()->GetListedProvinces().empty()) << c.pText;
                EXPECT_FALSE(GotoEnabled()) << c.pText;
            }
            Box()->Hide();
        }
    }
}

TEST_F(GotoBox, ARowGoesToItsProvinceAndCancelKeepsTheText)
{
    Build();
    ParkCamera();
    Box()->Show();
    Type("saff");
    ASSERT_EQ(Box()->GetListedProvinces(), (std::vector<int32_t>{69, 75, 83}));
    // Cancel: the box closes with its text and list, and opens again with them and the field focused.
    Box()->Cancel();
    EXPECT_FALSE(Box()->IsShown());
    EXPECT_EQ(CameraProvince(), 0);
    m_pIdler->GotoButton();
    EXPECT_TRUE(Box()->IsShown());
    EXPECT_EQ(Field()->GetString(), CString("saff"));
    EXPECT_EQ(Box()->GetListedProvinces(), (std::vector<int32_t>{69, 75, 83}));
    EXPECT_TRUE(Field()->CheckWantFocus());
    // The second row's check box pressed: its province, the text cleared, the list emptied, the box closed.
    auto const rows = Box()->GetList()->GetRows();
    auto it = rows.begin();
    ++it;
    CCheckBox* const pSecond = dynamic_cast<CGotoProvinceItem*>(*it)->GetCheckBox();
    // As a press on it does: down, then selected.
    pSecond->SetDown();
    pSecond->NotifySelected(pSecond);
    EXPECT_EQ(CameraProvince(), 75);
    EXPECT_FALSE(Box()->IsShown());
    EXPECT_TRUE(Field()->GetString().IsEmpty());
    EXPECT_TRUE(Box()->GetListedProvinces().empty());
    // A check box of no row of the list does nothing.
    ParkCamera();
    Box()->Show();
    Type("saff");
    Box()->ProvinceSelect(nullptr);
    Box()->ProvinceSelect(pSecond);
    EXPECT_EQ(CameraProvince(), 0);
    EXPECT_TRUE(Box()->IsShown());
    EXPECT_EQ(Box()->GetListedProvinces(), (std::vector<int32_t>{69, 75, 83}));
}

TEST_F(GotoBox, AnyBytesUpToTheFieldsLimitAreSafeAndLeaveTheGameAsItWas)
{
    Build();
    uint64_t const before = ComputeDigest(*Game());
    CSimpleRandom random;
    random.Seed(61u);
    int32_t const count = static_cast<int32_t>(Game()->GetProvinces().size());
    for (int32_t round = 0; round < 200; ++round)
    {
        int32_t const length = round == 0 ? CGotoBox::MAX_TEXT + 100 : random.GetInteger() % (CGotoBox::MAX_TEXT + 1);
        std::string text;
        for (int32_t i = 0; i < length; ++i)
        {
            // Every byte but the terminating zero; digits and blanks often, so that numbers are read too.
            int32_t const pick = random.GetInteger() % 300;
            text += static_cast<char>(pick < 255 ? pick + 1 : "0123456789 -+"[pick % 13]);
        }
        ParkCamera();
        Box()->Show();
        Type(text);
        EXPECT_LE(Field()->GetString().GetSize(), CGotoBox::MAX_TEXT);
        CString const held = Field()->GetString();
        Field()->NotifyEnterPressed();
        int32_t const number = held.GetInt();
        if (number != 0 && (number < 1 || number >= count))
        {
            EXPECT_TRUE(Box()->IsShown()) << round;
            EXPECT_EQ(CameraProvince(), 0) << round;
        }
        else
        {
            EXPECT_FALSE(Box()->IsShown()) << round;
        }
        Box()->Hide();
    }
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
}

TEST_F(GotoBox, AWidgetTheInterfaceLacksIsLoggedOnceAndItsPartIsSkipped)
{
    for (char const* pMissing : {"goto_edit", "provinces", "goto", "cancel", "game", "save_game_entry", "goto_box"})
    {
        Build(GotoInterface({pMissing}));
        Box()->Show();
        Box()->Show();
        if (Field() != nullptr)
        {
            Type("saff");
            Type("saffa");
            Field()->NotifyEnterPressed();
        }
        Box()->GotoButtonClicked();
        Box()->Cancel();
        Box()->ProvinceSelect(nullptr);
        std::string const widget = std::string(pMissing) == "game" ? "save_game_entry/game" : pMissing;
        if (std::string(pMissing) != "goto_box")
        {
            EXPECT_EQ(Box()->GetMissingNames().count(std::string("goto_box/") + widget), 1U) << pMissing;
            EXPECT_EQ(Box()->GetMissingNames().size(), 1U) << pMissing;
        }
        else
        {
            EXPECT_TRUE(Box()->GetMissingNames().empty());
            EXPECT_EQ(m_pIdler->GetMissingNames().count("goto_box"), 1U);
        }
        TearDown();
        SetUp();
    }
}
