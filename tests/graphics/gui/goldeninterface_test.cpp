// The sample buttons in their four states inside a dialog frame, and a scrolled list of standard rows, drawn through the system's OpenGL and compared with reference pictures, each channel within 3.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "engine/text/textdatabase.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/listboxtype.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/bitmapfont.h"
#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "support/gldriver.h"

namespace
{
// Like the dialog fixture, this one builds a window, graphics and GUI, but it installs no system
// and creates no display window. The button test creates a frame object of its own, which TearDown
// deletes.
class InterfaceOnOpenGL : public testing::Test
{
protected:
    static constexpr int32_t PICTURE_WIDTH = 320;
    static constexpr int32_t PICTURE_HEIGHT = 128;

    // A missing display or driver skips the test before anything is built.
    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        ASSERT_TRUE(SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str()));
        CBitmapFont::ClearColorCodes();
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(PICTURE_WIDTH, PICTURE_HEIGHT, "interface", 0);
        m_GraphicsSettings.SetFullscreen(false);
        m_GraphicsSettings.SetSize(PICTURE_WIDTH, PICTURE_HEIGHT);
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_GraphicsSettings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4) << "core.gfx, effects.gfx, fonts.gfx and map.gfx";
        m_pGraphics->InitGraphics();
        ASSERT_TRUE(CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        m_pGui = std::make_unique<CGui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
    }
    void TearDown() override
    {
        // The frame is deleted through the graphics object, so this must come before m_pGraphics
        // is reset.
        m_pGui.reset();
        if (m_pFrame != nullptr)
        {
            m_pGraphics->Delete2dObject(m_pFrame, false);
        }
        m_pGraphics.reset();
        CTextDatabase::SetInstance(nullptr);
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
        CBitmapFont::ClearColorCodes();
    }

    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_GraphicsSettings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
    std::unique_ptr<CGui> m_pGui;
    // Only the button test sets this; it stays null otherwise, so TearDown deletes nothing.
    C2dObject* m_pFrame = nullptr;
};

TEST_F(InterfaceOnOpenGL, TheSampleButtonsInTheirFourStatesInsideADialog)
{
    CString NoText;
    // The frame at 8,8, sized 304 x 112, leaves an 8 pixel margin on every side of the 320 x 128
    // picture: 8 + 304 + 8 = 320 and 8 + 112 + 8 = 128.
    m_pFrame = m_pGraphics->CreateVisible2dObj(CString("window_frame"), nullptr, false, NoText);
    ASSERT_NE(m_pFrame, nullptr);
    m_pFrame->Activate();
    m_pFrame->SetSize(CVector2<short>(304, 112));
    m_pFrame->MoveTo(CPoint<int>(8, 8));
    // This asserts that the sample button's name resolves to a button type before any instance is
    // made.
    auto* const pType = dynamic_cast<CButtonType*>(m_pGui->GetGuiType(CString(interfacenames::SAMPLE_BUTTON)));
    ASSERT_NE(pType, nullptr);
    EButtonState const States[] = {BUTTON_UP, BUTTON_DOWN, BUTTON_OVER, BUTTON_DISABLED};
    // Each button gets its own state. Its x is 28 + 68 * i, which gives 28, 96, 164 and 232 on the
    // row y = 32.
    for (int32_t i = 0; i < 4; ++i)
    {
        CButtonStandard* const pButton = m_pGui->CreateButtonStandard(CString(interfacenames::SAMPLE_BUTTON));
        ASSERT_NE(pButton, nullptr);
        pButton->MoveTo(CVector2<short>(static_cast<short>(28 + 68 * i), 32));
        pButton->Show();
        // The state is set and then activated, so each button draws with the state given to it.
        pButton->SetState(States[i]);
        pButton->ActivateCurrentState(nullptr);
    }
    // The text button sits on its own row at 28,72, below the four state buttons.
    CButtonStandard* const pText = m_pGui->CreateButtonStandard(CString(interfacenames::SAMPLE_TEXT_BUTTON));
    ASSERT_NE(pText, nullptr);
    pText->MoveTo(CVector2<short>(28, 72));
    pText->Show();
    // One frame is drawn with no input pass, so no button's state is changed by the pointer.
    m_pGraphics->BeginScene(true);
    m_pGraphics->Render2dObjectsToScreen(false);
    m_pGraphics->EndScene();
    Mvask::ExpectGolden(Mvask::ReadBackPicture(PICTURE_WIDTH, PICTURE_HEIGHT), "sample_buttons", "graphics/gui");
}

// Seven sample rows in the sample dialog's list, grown to five rows and
// scrolled by two: the rows 2 to 6 show, their markers in the states 2, 3, 0,
// 1, 2, beside the upright scroll bar with its slider at the end.
TEST_F(InterfaceOnOpenGL, AScrolledListOfStandardRows)
{
    // The list is built from the dialog type's child list type, not from a dialog instance. It is
    // therefore appended to the GUI by hand and placed and sized on its own.
    auto* const pDialog = dynamic_cast<CWindowType*>(m_pGui->GetGuiType(CString(interfacenames::SAMPLE_DIALOG)));
    ASSERT_NE(pDialog, nullptr);
    CListboxType* const pType = pDialog->FindChildType<CListboxType>(CString("sample_dialog_list"));
    ASSERT_NE(pType, nullptr);
    CStandardlistbox* const pList = pType->InstantiateStandardListbox(*m_pGraphics, *m_pGui);
    m_pGui->AppendGuiObject(pList);
    pList->MoveTo(CVector2<short>(12, 12));
    pList->SetSize(CVector2<short>(256, 104));
    EButtonState const States[] = {BUTTON_UP, BUTTON_DOWN, BUTTON_OVER, BUTTON_DISABLED};
    for (int32_t i = 0; i < 7; ++i)
    {
        // Each row is created with no parent and then added to the list. Its marker button is
        // looked up in the row's window.
        auto* const pRow = new CStandardlistboxItem(*m_pGui, nullptr, CString(interfacenames::SAMPLE_LIST_ROW));
        ASSERT_NE(pRow->GetWindow(), nullptr);
        pList->Add(pRow, true);
        auto* const pMarker = dynamic_cast<CButtonStandard*>(pRow->GetWindow()->GetButton(CString("sample_list_row_marker")));
        ASSERT_NE(pMarker, nullptr);
        // i % 4 over 0 to 6 gives the states 0, 1, 2, 3, 0, 1, 2 in order.
        pMarker->SetState(States[i % 4]);
    }
    pList->Show();
    ASSERT_NE(pList->GetScrollbar(), nullptr);
    // The scroll bar is only asserted after Show, once all seven rows are in the list, and it is
    // scrolled from there.
    pList->GetScrollbar()->SetValue(2.0f, true);
    // Every row in the list, shown or not, has its marker's state activated so it draws with the
    // state set above.
    for (CStandardlistboxItem* pRow : pList->GetOptions())
    {
        dynamic_cast<CButtonStandard*>(pRow->GetWindow()->GetButton(CString("sample_list_row_marker")))
            ->ActivateCurrentState(nullptr);
    }
    m_pGraphics->BeginScene(true);
    m_pGraphics->Render2dObjectsToScreen(false);
    m_pGraphics->EndScene();
    Mvask::ExpectGolden(Mvask::ReadBackPicture(PICTURE_WIDTH, PICTURE_HEIGHT), "scrolled_list", "graphics/gui");
}
} // namespace
