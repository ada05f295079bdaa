// The sample dialog with a widget of every kind drawn through the system's OpenGL after synthetic clicks and keys, compared with a reference picture, each channel within 3.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/windowsinput.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "engine/system/system.h"
#include "engine/text/textdatabase.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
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
// The test's time in seconds, moved by the test alone.
double g_fDialogNow = 0.0;

// Reports time from g_fDialogNow alone, so the edit box's cursor blink depends only on values the
// test sets. GetTime is the time since Start while running and 0 once stopped. Pause and Resume do
// nothing, so a paused clock keeps following the global.
class CDialogClock : public CClock
{
public:
    void Start() override
    {
        m_fStart = g_fDialogNow;
        m_bRunning = true;
    }
    void Stop() override { m_bRunning = false; }
    void Pause() override {}
    void Resume() override {}
    double GetTime() const override { return m_bRunning ? g_fDialogNow - m_fStart : 0.0; }
    bool IsRunning() const override { return m_bRunning; }

private:
    double m_fStart = 0.0;
    bool m_bRunning = false;
};

// Every clock this system creates is a CDialogClock, so anything that asks the installed system
// for a clock runs on the test's time.
class CDialogSystem : public CNullSystem
{
public:
    CClock* CreateClock() override { return new CDialogClock; }
};

// The test sets the position and the left button directly in these fields before each frame;
// DialogFrame and ClickAt write them before the input pass reads them.
class CPlacedMouse : public CNullMouse
{
public:
    bool IsPressedLeft() const override { return m_bLeft; }
    CPoint<int> GetAbsPos() const override { return m_Position; }

    CPoint<int> m_Position{0, 0};
    bool m_bLeft = false;
};

class DialogOnOpenGL : public testing::Test
{
protected:
    // One size serves the window, the graphics settings, the display window and the read-back, so
    // the captured picture matches the reference's size.
    static constexpr int32_t DIALOG_PICTURE_WIDTH = 336;
    static constexpr int32_t DIALOG_PICTURE_HEIGHT = 256;

    void SetUp() override
    {
        // GTEST_SKIP leaves SetUp early with nothing built, which is why TearDown checks the
        // window for null.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        // The time is reset before the system is installed, so clocks started during setup begin
        // at 0.
        g_fDialogNow = 0.0;
        // Installed before the graphics and GUI objects are built, so any clock they create
        // through the system follows g_fDialogNow.
        CSystem::SetInstance(new CDialogSystem);
        ASSERT_TRUE(SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str()));
        CBitmapFont::ClearColorCodes();
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(DIALOG_PICTURE_WIDTH, DIALOG_PICTURE_HEIGHT, "dialog", 0);
        m_GraphicsSettings.SetFullscreen(false);
        m_GraphicsSettings.SetSize(DIALOG_PICTURE_WIDTH, DIALOG_PICTURE_HEIGHT);
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_GraphicsSettings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        // Exactly four graphics definition files must be read from the interface folder, or the
        // test stops.
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4);
        m_pGraphics->InitGraphics();
        m_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, DIALOG_PICTURE_WIDTH, DIALOG_PICTURE_HEIGHT),
                                         CVector3<float>(0, 0, -10), CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0),
                                         false, 0.785f, 1.33f, 1.0f, 1000.0f, false);
        ASSERT_TRUE(CTextDatabase::InitFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        m_pGui = std::make_unique<CGui>(*m_pGraphics, m_GuiSettings);
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
    }
    void TearDown() override
    {
        // The GUI goes first because it was built on a reference to the graphics object. The
        // window is closed after the graphics object, and the system instance is uninitialised
        // last.
        m_pGui.reset();
        m_pGraphics.reset();
        CTextDatabase::SetInstance(nullptr);
        // A skipped SetUp never creates the window.
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
        CBitmapFont::ClearColorCodes();
        CSystem::UninitialiseInstance();
    }

    // One frame with the mouse at the point: drawn, picked, then the root's input pass.
    void DialogFrame(CPoint<int> Point, std::vector<CInputEvent> Events = {})
    {
        // The pick runs before the draw and the input pass, so the mouse-over flags set here are
        // seen by this frame's handlers and updates.
        m_Mouse.m_Position = Point;
        m_pGraphics->CheckMouseOver(CVector2<float>(static_cast<float>(Point.x), static_cast<float>(Point.y)));
        m_pGraphics->BeginScene(true);
        m_pGraphics->Render2dObjectsToScreen(false);
        m_pGraphics->EndScene();
        // The events are copied into the CList that the root's input pass takes.
        CList<CInputEvent> List;
        for (CInputEvent const& Event : Events)
        {
            List.Append(Event);
        }
        m_pGui->HandelInput(&m_Mouse, &m_KeyBoard, List);
    }
    // A click takes three frames: a hover with the button up, a press with the button held and a
    // release with it up again. The mouse's button field matches the event sent in each frame.
    void ClickAt(CPoint<int> Point)
    {
        DialogFrame(Point);
        m_Mouse.m_bLeft = true;
        DialogFrame(Point, {CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT)});
        m_Mouse.m_bLeft = false;
        DialogFrame(Point, {CInputEvent(&m_Mouse, CInputEvent::MOUSE_BUTTON_RELEASED, CInputEvent::MOUSE_BUTTON_LEFT)});
    }
    // An offset from the object's screen position: an object at 100,50 with dx 8 and dy 8 gives
    // 108,58.
    static CPoint<int> Inside(CGuiObject* pObject, int dx, int dy)
    {
        CVector2<short> const At = pObject->GetPositionAtScreen();
        return CPoint<int>(At.x + dx, At.y + dy);
    }

    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_GraphicsSettings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
    std::unique_ptr<CGui> m_pGui;
    CPlacedMouse m_Mouse;
    CWindowsKeyBoard m_KeyBoard{nullptr};
};

TEST_F(DialogOnOpenGL, TheSampleDialogAfterAClickATypedWordAndAScrollStep)
{
    CFixedWindow* const pDialog = m_pGui->CreateFixedWindow(CString(interfacenames::SAMPLE_DIALOG));
    ASSERT_NE(pDialog, nullptr);
    pDialog->MoveTo(CVector2<short>(8, 8));
    pDialog->Show();
    CCheckBox* const pCheck = pDialog->GetCheckbox(CString("sample_dialog_checkbox"));
    CEditBox* const pEdit = pDialog->GetEditBox(CString("sample_dialog_edit"));
    CScrollbar* const pBar = pDialog->GetScrollbar(CString("sample_dialog_scrollbar"));
    ASSERT_NE(pCheck, nullptr);
    ASSERT_NE(pEdit, nullptr);
    ASSERT_NE(pBar, nullptr);
    ASSERT_NE(pDialog->GetIcon(CString("sample_dialog_icon")), nullptr);
    ASSERT_NE(pDialog->Get3dObject(CString("sample_dialog_view")), nullptr);
    // One frame with the pointer at the origin draws and lays out the dialog before any click.
    DialogFrame(CPoint<int>(0, 0));

    CVector2<short> const CheckSize = pCheck->GetSize();
    // This clicks the checkbox's centre: a 16 x 16 box gives an offset of 8,8.
    ClickAt(Inside(pCheck, CheckSize.x / 2, CheckSize.y / 2));
    EXPECT_TRUE(pCheck->IsDown()) << "ticked";
    // The click at 40,12 into the edit box must give it the focus before any keys are typed.
    ClickAt(Inside(pEdit, 40, 12));
    ASSERT_TRUE(pEdit->IsFocused());
    // The text is emptied so that the typed word is the whole content the check below compares.
    pEdit->SetString(CString());
    std::vector<CInputEvent> Keys;
    for (char const c : std::string("Hello"))
    {
        // Each letter is sent as a character message, and all five reach the edit box in one
        // frame.
        Keys.emplace_back(CKeyEvent(c, CKeyEvent::CHARACTER_MESSAGE));
    }
    // The typing frame runs at 0.2 s; the blink frames below count on from there.
    g_fDialogNow = 0.2;
    DialogFrame(CPoint<int>(0, 0), Keys);
    EXPECT_EQ(pEdit->GetString(), CString("Hello"));
    EXPECT_FALSE(pEdit->IsCursorShown()) << "hidden by the keys";
    // The blink's next visible half shows the cursor after the word.
    for (double const fTime : {0.7, 1.05, 1.1})
    {
        g_fDialogNow = fTime;
        DialogFrame(CPoint<int>(0, 0));
    }
    EXPECT_TRUE(pEdit->IsCursorShown());
    // One step up the scroll bar by its right end button.
    CGuiObject* const pIncrease = pBar->GetIncButton();
    ASSERT_NE(pIncrease, nullptr);
    // This clicks the centre of the increase button, found the same way as the checkbox's centre.
    CVector2<short> const IncreaseSize = pBar->GetIncButton()->GetSize();
    ClickAt(Inside(pIncrease, IncreaseSize.x / 2, IncreaseSize.y / 2));
    // A single click must leave the value at exactly 1.
    EXPECT_FLOAT_EQ(pBar->GetValue(), 1.0f);
    // The pointer rests away from every widget for the picture.
    DialogFrame(CPoint<int>(330, 250));
    DialogFrame(CPoint<int>(330, 250));
    // The whole window is read back at the picture size and compared with the reference named
    // sample_dialog under graphics/gui.
    Mvask::ExpectGolden(Mvask::ReadBackPicture(DIALOG_PICTURE_WIDTH, DIALOG_PICTURE_HEIGHT), "sample_dialog",
                        "graphics/gui");
}
} // namespace
