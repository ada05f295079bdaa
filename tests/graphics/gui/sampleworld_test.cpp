// The sample world's interface: every definition file loads, every registered name exists, the mod rules choose the files, and the sample screen's widget tree matches its expected dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/window.h"
#include "graphics/gui/textbox.h"
#include "guisupport.h"
#include "support/sampletexts.h"

namespace
{
std::filesystem::path SampleData()
{
    // RZ5_SOURCE_DIR is supplied when the tests are built and points at the source tree.
    return std::filesystem::path(RZ5_SOURCE_DIR) / "data";
}

std::string ExpectedFile(char const* pName)
{
    std::ifstream File(std::filesystem::path(RZ5_SOURCE_DIR) / "tests" / "graphics" / "gui" / "expected" / pName);
    std::stringstream Text;
    // Reads the whole file. A missing file gives an empty string, so the dump comparison fails and
    // shows the actual dump.
    Text << File.rdbuf();
    return Text.str();
}

// The sample world's data folder with its graphics definitions and English texts.
class SampleInterface : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        // The data folder must be set before the definitions are read, since their folders are
        // looked up under it.
        ASSERT_TRUE(SetDataFolder(SampleData().c_str()));
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4) << "core.gfx, effects.gfx, fonts.gfx and map.gfx";
        m_pGraphics->InitGraphics();
        // Texts are read in English, which the text expectations below rely on.
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
    }
    void TearDown() override
    {
        // The text database instance is cleared before the base teardown so that no later test
        // sees these texts.
        CTextDatabase::SetInstance(nullptr);
        guitest::CGuiWorld::TearDown();
    }
};

TEST_F(SampleInterface, EveryDefinitionFileLoadsAndEveryRegisteredNameExists)
{
    int32_t nFiles = 0;
    // A non-recursive directory_iterator is used, and only files ending in .gui are counted.
    for (auto const& Entry : std::filesystem::directory_iterator(SampleData() / "interface"))
    {
        nFiles += Entry.path().extension() == ".gui" ? 1 : 0;
    }
    ASSERT_GT(nFiles, 0);
    EXPECT_EQ(m_pGui->ReadInterfaceFiles(), nFiles);
    m_pGui->InitGUI();
    // The recorded device compiles no effect files; anything else is the interface's to answer for.
    for (auto const& Line : m_pLog->Lines())
    {
        // rfind(..., 0) is a prefix test: error lines starting with that call are excused, and
        // every other error line fails the test.
        if (Line.m_nCategory == rendertest::ERROR_CATEGORY && Line.m_Text.rfind("D3DXCreateEffectFromFile", 0) != 0)
        {
            ADD_FAILURE() << Line.m_Text;
        }
    }
    // One setup log line is expected for each file read.
    EXPECT_EQ(Count(LOG_KEY_SETUP, "Loaded GUI Definition File: interface"), nFiles);
    for (char const* pName : interfacenames::ALL)
    {
        EXPECT_NE(m_pGui->GetGuiType(CString(pName)), nullptr) << pName;
    }
}

TEST_F(SampleInterface, TheSampleScreenMatchesItsDump)
{
    ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
    m_pGui->InitGUI();
    CButtonStandard* const pButton = m_pGui->CreateButtonStandard(CString(interfacenames::SAMPLE_BUTTON));
    CButtonStandard* const pText = m_pGui->CreateButtonStandard(CString(interfacenames::SAMPLE_TEXT_BUTTON));
    CMultiSpriteButton* const pMulti = m_pGui->CreateMultiSpriteButton(CString(interfacenames::SAMPLE_MULTI_SPRITE_BUTTON));
    CButtonDrag* const pDrag = m_pGui->CreateButtonDrag(CString(interfacenames::SAMPLE_DRAG_BUTTON));
    CCheckBox* const pBox = m_pGui->CreateCheckBox(CString(interfacenames::SAMPLE_CHECK_BOX));
    CRadioButtonGroup* const pGroup = m_pGui->CreateRadioButtonGroup(CString(interfacenames::SAMPLE_RADIO_GROUP));
    CInstantTextBox* const pTitle = m_pGui->CreateInstantTextBox(CString(interfacenames::SAMPLE_TITLE_TEXT));
    CInstantTextBox* const pValue = m_pGui->CreateInstantTextBox(CString(interfacenames::SAMPLE_VALUE_TEXT));
    for (CGuiObject* pObject : std::initializer_list<CGuiObject*>{pButton, pText, pMulti, pDrag, pBox, pGroup, pTitle, pValue})
    {
        ASSERT_NE(pObject, nullptr);
        pObject->Show();
    }
    // The radio group's members are shown one by one as well.
    for (CCheckBox* pMember : pGroup->GetMembers())
    {
        pMember->Show();
    }
    // The sprite names are given as a single semicolon-separated list.
    pMulti->SetSprites(CString("button_pip;button_pip"));
    EXPECT_EQ(support::TextOf(pText->GetString()), "Accept") << "the text key is read in the settings' language";
    EXPECT_EQ(support::TextOf(pTitle->GetText()), "Sample interface");
    EXPECT_EQ(support::TextOf(pButton->GetTooltipBox()->GetText()), "Press to act");
    EXPECT_EQ(pButton->GetShortcutKey(), CKeyEvent(13, CKeyEvent::CHARACTER_MESSAGE));

    // The mouse starts away at 600, 600 and moves over 30, 45. It presses there and releases at
    // 90, 85, then presses again, so the dump is taken with the button held.
    Frame(600, 600);
    Frame(30, 45);
    Frame(30, 45, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(90, 85, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    Frame(90, 85, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_EQ(Dump(), ExpectedFile("sample_screen.txt"));
}

TEST_F(SampleInterface, TheSampleDialogBuildsEveryWidgetKindAndMatchesItsDump)
{
    ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
    m_pGui->InitGUI();
    CFixedWindow* const pDialog = m_pGui->CreateFixedWindow(CString(interfacenames::SAMPLE_DIALOG));
    ASSERT_NE(pDialog, nullptr);
    // "CENTER" (0, -40) on 1024 x 768.
    EXPECT_EQ(pDialog->GetPosition(), CVector2<short>(512, 344));
    EXPECT_NE(pDialog->GetTextBox(CString("sample_dialog_title")), nullptr);
    EXPECT_NE(pDialog->GetButton(CString("sample_dialog_accept")), nullptr);
    EXPECT_NE(pDialog->GetButton(CString("sample_dialog_multi")), nullptr);
    EXPECT_NE(pDialog->GetCheckbox(CString("sample_dialog_checkbox")), nullptr);
    EXPECT_NE(pDialog->GetInstantTextBox(CString("sample_dialog_value")), nullptr);
    CScrollbar* const pBar = pDialog->GetScrollbar(CString("sample_dialog_scrollbar"));
    ASSERT_NE(pBar, nullptr);
    // The maximum of 10 comes from the dialog's scroll bar type.
    EXPECT_FLOAT_EQ(pBar->GetMax(), 10.0f);
    EXPECT_NE(pDialog->GetSubWindow(CString("sample_subwindow")), nullptr);
    pDialog->Show();
    pBar->SetValue(4.0f, false);
    Frame(600, 600);
    EXPECT_EQ(Dump(), ExpectedFile("sample_dialog.txt"));
    // The resizeable window type carries Scroll and Scroll2 as its own child types.
    auto* const pResizeable = dynamic_cast<CWindowType*>(m_pGui->GetGuiType(CString(interfacenames::SAMPLE_RESIZEABLE_WINDOW)));
    ASSERT_NE(pResizeable, nullptr);
    EXPECT_NE(pResizeable->GetGuiType(CString("Scroll")), nullptr);
    EXPECT_NE(pResizeable->GetGuiType(CString("Scroll2")), nullptr);
}

// A list's upright scroll bar as a list of 300 pixels lays it out: the track's picture covers the bar between its two
// buttons, not more, so that nothing is drawn beside the list.
TEST_F(SampleInterface, TheListScrollBarsTrackPictureFillsTheBarBetweenItsButtons)
{
    ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
    m_pGui->InitGUI();
    CScrollbar* const pBar = m_pGui->CreateScrollbar(CString("standard_list_scrollbar"));
    ASSERT_NE(pBar, nullptr);
    ASSERT_FALSE(pBar->IsHorizontal());
    pBar->SetSize(-1, 300);
    pBar->Show();
    Frame(600, 600);
    CTrack* const pTrack = pBar->GetTrackButton();
    ASSERT_NE(pTrack, nullptr);
    ASSERT_NE(pTrack->GetPicture(), nullptr);
    CVector2<short> const Bar = pBar->GetSize();
    CVector2<short> const Track = pTrack->GetSize();
    // The track must be exactly the bar's width.
    EXPECT_EQ(Track.x, Bar.x);
    EXPECT_GT(Track.y, 0);
    EXPECT_LE(Track.y, Bar.y) << "the buttons take the ends";
    // The picture must match the track's size exactly, neither larger nor smaller.
    EXPECT_EQ(pTrack->GetPicture()->GetSize(), Track);
}

TEST_F(SampleInterface, AModThatExtendsTheFolderReplacesSameNamedFiles)
{
    // The process id in the folder name keeps concurrent test runs from sharing files.
    std::filesystem::path const Root = std::filesystem::temp_directory_path() / ("rz5_gui_mod_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root / "interface");
    std::filesystem::create_directories(Root / "mod" / "m" / "interface");
    auto const WriteText = [](std::filesystem::path const& Path, std::string const& Text) {
        std::ofstream(Path) << Text;
    };
    WriteText(Root / "interface" / "a.gui", R"(guitypes = { positionType = { name = "from_base_a" } })");
    WriteText(Root / "interface" / "b.gui", R"(guitypes = { positionType = { name = "shared" position = { x = 1 y = 1 } } })");
    // The mod's A.gui differs from the base's a.gui only in case. The extend and replace cases
    // expect the base file's type to be gone.
    WriteText(Root / "mod" / "m" / "interface" / "A.gui", R"(guitypes = { positionType = { name = "from_mod_a" } })");
    WriteText(Root / "mod" / "m" / "interface" / "c.gui", R"(guitypes = { positionType = { name = "shared" position = { x = 2 y = 2 } } })");
    ASSERT_TRUE(SetDataFolder(Root.c_str()));
    struct SModCase
    {
        int32_t nAction;
        bool bBaseA;
        bool bModA;
        int nShared;
    };
    // Without a mod only base files count, so shared keeps x 1. With extend or replace,
    // from_base_a disappears, from_mod_a appears, and shared takes the mod's x 2.
    for (SModCase const& Case : {SModCase{CDirectorySettings::MOD_NONE, true, false, 1},
                                 SModCase{CDirectorySettings::MOD_EXTEND, false, true, 2},
                                 SModCase{CDirectorySettings::MOD_REPLACE, false, true, 2}})
    {
        SCOPED_TRACE(Case.nAction);
        // The old GUI is destroyed before a fresh one is built, so no type carries over between
        // cases.
        m_pGui.reset();
        m_pGui = std::make_unique<CGui>(*m_pGraphics, m_Settings);
        CDirectorySettings::Init();
        CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::INTERFACE, CString("interface"),
                                                           CString("mod\\m\\interface"), Case.nAction);
        m_pGui->ReadInterfaceFiles();
        m_pGui->InitGUI();
        // The directory settings exist only while the interface files are read and set up.
        CDirectorySettings::Deinit();
        EXPECT_EQ(m_pGui->GetGuiType(CString("from_base_a")) != nullptr, Case.bBaseA);
        EXPECT_EQ(m_pGui->GetGuiType(CString("from_mod_a")) != nullptr, Case.bModA);
        auto* const pShared = dynamic_cast<CPositionType*>(m_pGui->GetGuiType(CString("shared")));
        ASSERT_NE(pShared, nullptr);
        EXPECT_EQ(pShared->GetPosition().x, Case.nShared) << "the mod's files are read after the base's";
    }
    ASSERT_TRUE(SetDataFolder(SampleData().c_str()));
    // The sample folder is restored and the temporary tree removed; neither step runs if an ASSERT
    // in the loop fails.
    std::filesystem::remove_all(Root);
}
} // namespace
