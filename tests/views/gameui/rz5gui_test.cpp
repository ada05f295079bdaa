// The game's interface root: its dialog type, the minimap and dialog creators, names of no type, and the sample interface's game names.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/text/textdatabase.h"
#include "gameuiworld.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/map/rz5minimap.h"

namespace
{
// Shared by the game-root tests: one guitypes block with a game dialog type "popup" that nests a
// button, an icon type "minimap_pic" at 10,20, and a plain button type "plain". The dialog's size
// of 200 x 120 and the icon's position are the numbers checked below.
constexpr char const* GAME_ROOT_TYPES =
    "guitypes = {\n"
    "  rz5dialogtype = {\n"
    "    name = \"popup\"\n"
    "    position = { x = 40 y = 30 }\n"
    "    size = { x = 200 y = 120 }\n"
    "    guiButtonType = { name = \"popup_ok\" quadTextureSprite = \"btn\" position = { x = 10 y = 80 } }\n"
    "  }\n"
    "  iconType = { name = \"minimap_pic\" spriteType = \"big\" position = { x = 10 y = 20 } }\n"
    "  guiButtonType = { name = \"plain\" quadTextureSprite = \"btn\" }\n"
    "}\n";

// Adds nothing to its base, which supplies ReadGui, m_pGui, m_pRZ5Gui, m_Set, Frame and Count to
// every test here.
class GameGuiRoot : public gameuitest::CGameGuiWorld
{
};

TEST_F(GameGuiRoot, TheDialogTypeMakesAHiddenDialogWithItsChildrenFirstInTheInputOrder)
{
    ASSERT_TRUE(ReadGui(GAME_ROOT_TYPES));
    // A button is made first so the object list is not empty, and the check on the front of the
    // list then shows the dialog is put ahead of what was already there.
    ASSERT_NE(m_pGui->CreateButtonStandard(CString("plain")), nullptr);
    // GetGuiType hands back the base type, so the cast proves the block was read as the game's
    // dialog type and not as some other type under the same name.
    auto* const pType = dynamic_cast<CRZ5DialogGuiType*>(m_pGui->GetGuiType(CString("popup")));
    ASSERT_NE(pType, nullptr) << "\"rz5dialogtype\" is read as the game's dialog type";
    EXPECT_STREQ(pType->GetClassName(), "rz5dialogtype");

    CRZ5DialogGui* const pDialog = m_pRZ5Gui->CreateRZ5Dialog(CString("popup"), m_Set);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_STREQ(pDialog->GetKindName(), "rz5dialog");
    EXPECT_FALSE(pDialog->IsShownObject());
    // The button comes from the type's nested guiButtonType block, is made together with the
    // dialog, and can be found by its own name.
    EXPECT_NE(pDialog->GetButton(CString("popup_ok")), nullptr);
    EXPECT_EQ(pDialog->GetSize(), CVector2<int>(200, 120));
    ASSERT_FALSE(m_pGui->GetObjects().empty());
    // The front of the object list is where the first object in the input order sits.
    EXPECT_EQ(m_pGui->GetObjects().front(), pDialog);
}

TEST_F(GameGuiRoot, TheMinimapIsMadeFromItsIconTypeFirstInTheInputOrder)
{
    ASSERT_TRUE(ReadGui(GAME_ROOT_TYPES));
    ASSERT_NE(m_pGui->CreateButtonStandard(CString("plain")), nullptr);
    CRZ5Minimap* const pMinimap = m_pRZ5Gui->CreateRZ5MinimapIcon(CString("minimap_pic"), m_Set);
    ASSERT_NE(pMinimap, nullptr);
    EXPECT_EQ(m_pGui->GetObjects().front(), pMinimap);
    // A sprite knows its size and place once shown and drawn.
    pMinimap->Show();
    // Draws one frame at the origin, so the sprite gets its size and screen position.
    Frame(0, 0);
    EXPECT_EQ(pMinimap->GetSize(), CVector2<short>(100, 60));
    // 10,20 is the position block of the icon type.
    EXPECT_EQ(pMinimap->GetPositionAtScreen(), CVector2<short>(10, 20));
    EXPECT_NE(pMinimap->GetOutline(), nullptr);
}

TEST_F(GameGuiRoot, ANameOfNoTypeOrOfAnotherKindMakesNothingAndIsLoggedOnce)
{
    ASSERT_TRUE(ReadGui(GAME_ROOT_TYPES));
    struct SCase
    {
        char const* pName;
        bool bMinimap;
    };
    // Each name goes to the wrong creator or to none at all: the dialog creator gets a missing
    // name, a button type and an icon type, and the minimap creator gets a missing name, the
    // dialog type and the button type.
    for (SCase const Case : {SCase{"no_such_dialog", false}, SCase{"plain", false}, SCase{"minimap_pic", false},
                             SCase{"no_such_icon", true}, SCase{"popup", true}, SCase{"plain", true}})
    {
        // Three tries per name, so a message logged on every call would be counted three times.
        for (int nTry = 0; nTry < 3; ++nTry)
        {
            if (Case.bMinimap)
            {
                EXPECT_EQ(m_pRZ5Gui->CreateRZ5MinimapIcon(CString(Case.pName), m_Set), nullptr) << Case.pName;
            }
            else
            {
                EXPECT_EQ(m_pRZ5Gui->CreateRZ5Dialog(CString(Case.pName), m_Set), nullptr) << Case.pName;
            }
        }
    }
    // No button is made in this test, so the list stays empty only if no failed call adds
    // anything.
    EXPECT_TRUE(m_pGui->GetObjects().empty());
    // "plain" fails in both creators, yet each of the five names is expected once. The message is
    // kept once per name, not once per creator and name. The space after the name keeps the match
    // from taking in a longer name that starts the same way.
    for (char const* pName : {"no_such_dialog", "plain", "minimap_pic", "no_such_icon", "popup"})
    {
        EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, std::string("No interface type ") + pName + " "), 1) << pName;
    }
}

// The engine's root reads the same files: it passes the game's blocks over without a word.
class EngineGuiRoot : public guitest::CGuiWorld
{
};

// The engine's own root does not know "rz5dialogtype": it has to skip that block and still read
// the types after it.
TEST_F(EngineGuiRoot, TheGamesDialogBlocksArePassedOverQuietly)
{
    ASSERT_TRUE(ReadGui(GAME_ROOT_TYPES));
    EXPECT_EQ(m_pGui->GetGuiType(CString("popup")), nullptr);
    EXPECT_NE(m_pGui->GetGuiType(CString("minimap_pic")), nullptr) << "the blocks after it are read";
    EXPECT_NE(m_pGui->GetGuiType(CString("plain")), nullptr);
    // The recorded device compiles no effect files; nothing else may complain.
    for (auto const& Line : m_pLog->Lines())
    {
        // rfind with start 0 tests for a prefix. Lines that begin with the effect-file call are
        // left out of the check.
        if (Line.m_Text.rfind("D3DXCreateEffectFromFile", 0) != 0)
        {
            EXPECT_NE(Line.m_nCategory, rendertest::ERROR_CATEGORY) << Line.m_Text;
        }
    }
}

TEST_F(GameGuiRoot, DamagedDialogBlocksNeverStopTheFile)
{
    struct SCase
    {
        char const* pLabel;
        std::string Text;
    };
    // Appended after the damaged block in three of the cases, so the check on "after" shows that
    // reading went on past the damage.
    std::string const Good = "iconType = { name = \"after\" spriteType = \"pip\" position = { x = 1 y = 1 } }\n";
    // The "cut" text ends inside the block and holds no "after", so the check at the next test
    // step is skipped for it.
    for (SCase const& Case : {SCase{"cut", "guitypes = { rz5dialogtype = { name = \"cut\" size = { x = 20"},
                              SCase{"number as a block", "guitypes = { rz5dialogtype = 7 " + Good + "}"},
                              SCase{"unknown keys", "guitypes = { rz5dialogtype = { name = \"odd\" frobnicate = 3 "
                                                    "size = { x = 10 y = 10 } } " + Good + "}"},
                              SCase{"child of no kind", "guitypes = { rz5dialogtype = { name = \"kid\" "
                                                        "rz5dialogtype = { name = \"inner\" } } " + Good + "}"}})
    {
        // The result is not checked: a damaged file only has to leave the types after the damage
        // readable.
        ReadGui(Case.Text, "damaged");
        if (Case.Text.find("after") != std::string::npos)
        {
            EXPECT_NE(m_pGui->GetGuiType(CString("after")), nullptr) << Case.pLabel;
        }
        // A case may or may not leave these names defined. Only when a name was read as a dialog
        // type must its dialog then be made. The nested "inner" is never looked up.
        for (char const* pName : {"cut", "odd", "kid"})
        {
            if (auto* const pType = dynamic_cast<CRZ5DialogGuiType*>(m_pGui->GetGuiType(CString(pName))))
            {
                CRZ5DialogGui* const pDialog = m_pRZ5Gui->CreateRZ5Dialog(CString(pName), m_Set);
                EXPECT_NE(pDialog, nullptr) << Case.pLabel;
            }
        }
    }
}

// The sample world's interface files, read by the game's root.
class SampleGameInterface : public gameuitest::CGameGuiWorld
{
protected:
    // Order matters: the base world first, then the data folder, at least one interface graphics
    // file, the graphics init, and then the English text database from the localisation folder.
    void SetUp() override
    {
        gameuitest::CGameGuiWorld::SetUp();
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_GE(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 1);
        m_pGraphics->InitGraphics();
        ASSERT_TRUE(CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
    }
    void TearDown() override
    {
        // Clears the text database's single instance before the base tear-down, so it does not
        // carry over into later tests.
        CTextDatabase::SetInstance(nullptr);
        gameuitest::CGameGuiWorld::TearDown();
    }
};

TEST_F(SampleGameInterface, EveryGameNameIsDefinedWithItsKindAndMakesItsWidget)
{
    // At least one interface file must be read before the GUI is set up.
    ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
    m_pGui->InitGUI();
    for (auto const& Line : m_pLog->Lines())
    {
        // Any error line fails the test, except those that start with the effect-file call.
        if (Line.m_nCategory == rendertest::ERROR_CATEGORY && Line.m_Text.rfind("D3DXCreateEffectFromFile", 0) != 0)
        {
            ADD_FAILURE() << Line.m_Text;
        }
    }
    // Every name in the game's lists must be defined with the matching class: icon names as icon
    // types, dialog names as dialog types that can also be made.
    for (char const* pName : gameinterfacenames::ICONS)
    {
        EXPECT_NE(dynamic_cast<CRZIconType*>(m_pGui->GetGuiType(CString(pName))), nullptr) << pName;
    }
    for (char const* pName : gameinterfacenames::DIALOGS)
    {
        EXPECT_NE(dynamic_cast<CRZ5DialogGuiType*>(m_pGui->GetGuiType(CString(pName))), nullptr) << pName;
        EXPECT_NE(m_pRZ5Gui->CreateRZ5Dialog(CString(pName), m_Set), nullptr) << pName;
    }
    CRZ5Minimap* const pMinimap = m_pRZ5Gui->CreateRZ5MinimapIcon(CString(gameinterfacenames::MINIMAP_PIC), m_Set);
    ASSERT_NE(pMinimap, nullptr);
    pMinimap->Show();
    // 128 x 64 is the size of the sample's minimap sprite.
    EXPECT_EQ(pMinimap->GetSize(), CVector2<short>(128, 64));
    // No lookup in this test failed on a missing type.
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "No interface type"), 0);
}
} // namespace
