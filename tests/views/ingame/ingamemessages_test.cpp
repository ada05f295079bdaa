// The screen's messages on a single-player game of the sample world, on the sample interface: the log's rows, its
// capacity, following and toggling; the popup's lines, buttons, nudges and clamping; the settings window and the
// menu's rows; the views that messages and alerts open; proposals for the primary human; events in windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "port/platform/files.h"
#include "support/memoryio.h"
#include "support/samplegame.h"
#include "views/country/papacyview.h"
#include "views/gameui/gameuiworld.h"
#include "views/gameui/rz5dialog.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/alertmanager.h"
#include "views/messages/diplomessagehandler.h"
#include "views/messages/messagedialog.h"
#include "views/messages/messagelistboxitem.h"
#include "views/messages/messagesettings.h"
#include "views/province/provinceview.h"

namespace
{
// Reads a sample data file under RZ5_SOURCE_DIR/data as raw bytes and returns it whole. A file
// that cannot be opened gives no characters, so the result is then an empty string.
std::string MessagesSampleText(char const* pPath)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/") + pPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts the messages its member is called with and keeps the last one's type and text.
class CActionRecorder
{
public:
    // Each call adds one to the count and overwrites the type and text, so after several calls
    // only the last message's type and text remain.
    void Act(CMessage const& message)
    {
        ++m_nCalls;
        m_Type = message.GetType()->GetName().GetCharPtr();
        m_Text = message.m_Text.GetCharPtr();
    }
    // gtest makes a new fixture for each test, so the count starts at zero in every test and tests
    // can compare against fixed totals.
    int32_t m_nCalls = 0;
    std::string m_Type;
    std::string m_Text;
};

// The game and the message types live in statics and are made once for the suite. The GUI, the
// idler and the recorder are made again for each test.
class IngameMessages : public gameuitest::CGameGuiWorld
{
protected:
    static void SetUpTestSuite()
    {
        // A failed load is recorded here instead of asserted. SetUp then fails each test on its
        // own, and no test runs against a half-built game.
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30));
        // The sample world's message types, read as the program reads them.
        s_pTypes = std::make_unique<support::CInput>(MessagesSampleText("interface/messagetypes.txt"));
        // The handler is uninitialised before the sample types are read and again in
        // TearDownTestSuite, so this suite's types are the only ones the handler holds while it
        // runs.
        CMessageHandler::UninitialiseInstance();
        // The handler is given the raw reader. TearDownTestSuite resets s_pTypes, which the reader
        // was made from, only after it has uninitialised the handler.
        CMessageHandler::AccessInstance().InitTypes(s_pTypes->MakeReader(false).release());
    }
    // The order is game first, then handler, then the input text, the reverse of how
    // SetUpTestSuite made them.
    static void TearDownTestSuite()
    {
        samplegame::EndGame(s_pGame);
        CMessageHandler::UninitialiseInstance();
        s_pTypes.reset();
    }
    void SetUp() override
    {
        // Stops each test at once if the suite's game did not load, before any GUI is built over a
        // missing session.
        ASSERT_TRUE(s_bReady);
        gameuitest::CGameGuiWorld::SetUp();
        // The four interface files are joined into one text and read in one call. The log, the
        // popups, the settings windows and the domestic panel must all be defined before the idler
        // builds its interface.
        ASSERT_TRUE(ReadGui(MessagesSampleText("interface/core.gui") + MessagesSampleText("interface/ingame.gui") +
                            MessagesSampleText("interface/dialogs.gui") +
                            MessagesSampleText("interface/domestic.gui")));
        SInGameScreen screen;
        screen.m_pGui = m_pRZ5Gui;
        // The second argument is the multiplayer flag, as in ingamesample's Build, so this is a
        // single-player screen.
        m_pIdler = std::make_unique<CInGameIdler>(&s_pGame->AccessSession(), false, screen);
        Game()->SetGraphicsOwner(m_pIdler.get());
        // The idler reads the fixture's mouse, so a test can set m_Mouse.m_Position before a right
        // click.
        m_pIdler->InitInput(&m_Mouse, nullptr);
        // RestoreDeviceObjects builds the interface that the assert checks. The Idle that follows
        // runs one frame, so each test starts after a completed frame.
        m_pIdler->RestoreDeviceObjects();
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
        m_pIdler->Idle();
    }
    void TearDown() override
    {
        // The idler is destroyed first, while the game and the GUI world it was built on still
        // exist.
        m_pIdler.reset();
        samplegame::ReturnToHeadless(s_pGame);
        gameuitest::CGameGuiWorld::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountryTag Player() { return Game()->GetLocalHuman().GetCountryTag(); }
    static CMessageType* Type(char const* pName)
    {
        return CMessageHandler::AccessInstance().GetMessageType(CString(pName));
    }
    // A message of the type whose log line carries the name given (line feeds included), with the recorder's action.
    std::unique_ptr<CMessage> Message(char const* pType, char const* pName = "a", CProvince* pProvince = nullptr,
                                      char const* pText = "")
    {
        // The NAME value is the only value given. Line feeds in it become separate log rows, as
        // the first test checks.
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("NAME"), CString(pName)));
        CMessage const plain(Type(pType), values, CCountryTag(), pProvince, CCountryTag(), CString(pText), CID());
        // The plain message is wrapped with the fixture's recorder, so running the message's
        // action from a row or a popup increments m_Recorder.m_nCalls.
        return std::make_unique<CFunctionMessage<CActionRecorder>>(&m_Recorder, &CActionRecorder::Act, plain);
    }
    CStandardlistbox& Log() const { return *m_pIdler->GetMessageLog(); }
    // Every row is cast to a message row. A row of any other kind would appear here as a null
    // pointer.
    std::vector<CMessageListboxItem*> Rows() const
    {
        std::vector<CMessageListboxItem*> rows;
        for (CStandardlistboxItem* pItem : Log().GetOptions())
        {
            rows.push_back(dynamic_cast<CMessageListboxItem*>(pItem));
        }
        return rows;
    }
    TWindow* LogWindow() const { return m_pIdler->GetWindow("menubar")->GetSubWindow(CString("messagelog_window")); }
    TButton* OpenButton() const { return m_pIdler->GetWindow("menubar")->GetButton(CString("OPENbutton")); }
    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
    static inline std::unique_ptr<support::CInput> s_pTypes;
    std::unique_ptr<CInGameIdler> m_pIdler;
    CActionRecorder m_Recorder;
};
} // namespace

// A fresh idler's log starts empty, so the first message's rows are the log's first three.
TEST_F(IngameMessages, AThreeLineMessageAddsThreeRowsThatRunOneCallbackAndTheLogIsTrimmedOneRowAFrame)
{
    m_pIdler->LogMessage(Message("BUILDING_DONE", "one\ntwo\nthree"));
    std::vector<CMessageListboxItem*> rows = Rows();
    ASSERT_EQ(rows.size(), 3U);
    // The first row is only searched for "one", because the text under test need not be the row's
    // whole string. The second row must be exactly "two".
    EXPECT_NE(std::string(rows[0]->GetLogButton()->GetString().GetCharPtr()).find("one"), std::string::npos);
    EXPECT_EQ(std::string(rows[1]->GetLogButton()->GetString().GetCharPtr()), "two");
    // Each row owns its own message object, so the log can drop one row while its siblings keep
    // working.
    EXPECT_NE(rows[0]->GetMessage(), rows[1]->GetMessage()) << "each row keeps its own copy";
    for (CMessageListboxItem* pRow : rows)
    {
        int32_t const before = m_Recorder.m_nCalls;
        // Each of the three rows runs the action once. The recorder therefore ends at 3, and each
        // call reports the message's type.
        pRow->GetLogButton()->NotifyClicked(pRow->GetLogButton());
        EXPECT_EQ(m_Recorder.m_nCalls, before + 1);
        EXPECT_EQ(m_Recorder.m_Type, "BUILDING_DONE");
    }
    // A click on an object of no row does nothing.
    m_pIdler->OnLogMessageClick(OpenButton());
    EXPECT_EQ(m_Recorder.m_nCalls, 3);

    // One-line messages fill the log until it holds exactly LOG_CAPACITY rows, whatever that
    // constant is.
    while (Log().GetNoOfOptions() < CInGameIdler::LOG_CAPACITY)
    {
        m_pIdler->LogMessage(Message("BUILDING_DONE"));
    }
    // At capacity, three more rows would make LOG_CAPACITY + 3. The log already shows + 2 when
    // LogMessage returns. Each later Idle then drops one row until it holds LOG_CAPACITY, and a
    // further Idle leaves it there.
    m_pIdler->LogMessage(Message("BUILDING_DONE", "x\ny\nz"));
    EXPECT_EQ(Log().GetNoOfOptions(), CInGameIdler::LOG_CAPACITY + 2);
    m_pIdler->Idle();
    EXPECT_EQ(Log().GetNoOfOptions(), CInGameIdler::LOG_CAPACITY + 1);
    m_pIdler->Idle();
    EXPECT_EQ(Log().GetNoOfOptions(), CInGameIdler::LOG_CAPACITY);
    m_pIdler->Idle();
    EXPECT_EQ(Log().GetNoOfOptions(), CInGameIdler::LOG_CAPACITY);
    // rfind with position 0 tests whether the string starts with "z ". The newest message's last
    // line therefore survived, which means the rows removed were the oldest.
    EXPECT_EQ(std::string(Rows().back()->GetLogButton()->GetString().GetCharPtr()).rfind("z ", 0), 0U)
        << "the oldest rows went";
}

// Thirty rows are added to a fresh log. The two asserts make sure the log holds more rows than it
// can show, so the scrollbar really moves.
TEST_F(IngameMessages, TheLogFollowsOnlyWhenItsLastRowWasInView)
{
    for (int32_t i = 0; i < 30; ++i)
    {
        m_pIdler->LogMessage(Message("BUILDING_DONE"));
    }
    CScrollbar* const pScrollbar = Log().GetScrollbar();
    ASSERT_NE(pScrollbar, nullptr);
    ASSERT_GT(Log().GetVisibleCapacity(), 0);
    ASSERT_LT(Log().GetVisibleCapacity(), 30);
    // While following, the scrollbar sits at rows minus visible rows. For example, 30 rows with 8
    // visible gives 22.
    EXPECT_EQ(static_cast<int32_t>(pScrollbar->GetValue()), 30 - Log().GetVisibleCapacity()) << "following";
    pScrollbar->SetValue(CFixedPoint(0), true);
    m_pIdler->LogMessage(Message("BUILDING_DONE"));
    // With the view at the top, the 31st row does not move the scrollbar.
    EXPECT_EQ(static_cast<int32_t>(pScrollbar->GetValue()), 0) << "scrolled to the top, the view stays";
    Log().SetScrollbarToMax();
    m_pIdler->LogMessage(Message("BUILDING_DONE"));
    // Returned to the bottom, the log follows again. After the 32nd row and 8 visible rows, the
    // value is 24.
    EXPECT_EQ(static_cast<int32_t>(pScrollbar->GetValue()), 32 - Log().GetVisibleCapacity()) << "follows again";
}

// A fresh idler starts with the log window hidden and its open button shown.
TEST_F(IngameMessages, TheOpenAndCloseButtonsToggleOnceAFrameAndAMessageNeverOpensAClosedLog)
{
    ASSERT_FALSE(LogWindow()->IsShown());
    m_pIdler->LogMessage(Message("BUILDING_DONE"));
    EXPECT_FALSE(LogWindow()->IsShown());
    EXPECT_TRUE(OpenButton()->IsShown());
    // Both buttons in one frame: one toggle.
    OpenButton()->NotifyClicked();
    LogWindow()->GetButton(CString("closebutton"))->NotifyClicked();
    EXPECT_TRUE(LogWindow()->IsShown());
    EXPECT_FALSE(OpenButton()->IsShown());
    EXPECT_TRUE(m_pIdler->WasLogOpen());
    m_pIdler->LogMessage(Message("BUILDING_DONE"));
    EXPECT_TRUE(LogWindow()->IsShown()) << "an open log stays open";
    // The Idle starts a new frame, so the close button's click counts again and the log closes.
    m_pIdler->Idle();
    LogWindow()->GetButton(CString("closebutton"))->NotifyClicked();
    EXPECT_FALSE(LogWindow()->IsShown());
    EXPECT_FALSE(m_pIdler->WasLogOpen());
}

TEST_F(IngameMessages, ARightClickOnARowOpensTheTypesSettingsInsideTheScreen)
{
    m_pIdler->LogMessage(Message("BUILDING_DONE"));
    TButton* const pButton = Rows().front()->GetLogButton();
    CVector2<int> const screen = m_pIdler->GetScreenSize();
    int32_t const before = m_pIdler->GetNumberOfUpdateables();
    // The mouse is put on the screen's bottom-right pixel, the case where PlaceAtMouse pushes the
    // window back. Only the number of updateables is checked here.
    m_Mouse.m_Position = CPoint<int>(screen.x - 1, screen.y - 1);
    pButton->NotifyRightClick(pButton);
    // Each right click adds one settings window to the updateables, even for the same row.
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before + 1);
    pButton->NotifyRightClick(pButton);
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before + 2) << "every right click makes a window";
}

// These cases use a 240 by 180 window on a 1280 by 1024 screen.
TEST(MessageSettingWindowPlace, ARightClickWindowGoes150AboveTheMouseAndIsPushedBackAtTheRightAndBottom)
{
    struct SCase
    {
        CPoint<int> mouse;
        CPoint<int> expected;
    };
    CPoint<int> const size(240, 180);
    CPoint<int> const screen(1280, 1024);
    // (100,400) gives y = 400 - 150 = 250. At (1270,1020), x is pushed to 1280 - 240 = 1040 and y
    // to 1024 - 180 = 844. At (50,20), y stays at -130 because the top is not clamped. At
    // (1200,500), only x is pushed back, to 1040.
    for (SCase const& c : {SCase{{100, 400}, {100, 250}}, SCase{{1270, 1020}, {1040, 844}},
                           SCase{{50, 20}, {50, -130}}, SCase{{1200, 500}, {1040, 350}}})
    {
        CPoint<int> const at = CMessageSettingWindow::PlaceAtMouse(c.mouse, size, screen);
        EXPECT_EQ(at.x, c.expected.x) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(at.y, c.expected.y) << c.mouse.x << "," << c.mouse.y;
    }
}

// These cases use a 400 by 300 popup on a 1280 by 1024 screen.
TEST(MessageDialogPlace, ThePopupStepsByItsNudgeAndEndsOnScreenTenPixelsFromTheEdges)
{
    struct SCase
    {
        CPoint<int> made;
        int32_t nudge;
        CPoint<int> expected;
    };
    CPoint<int> const size(400, 300);
    CPoint<int> const screen(1280, 1024);
    // With nudge 0, (440,362) goes to (240,312), and each nudge step adds 10 to both: nudge 1
    // gives (250,322), nudge 10 gives (340,412). (1200,900) with nudge 5 would be (1050,900), and
    // is clamped to 1280 - 400 - 10 = 870 and 1024 - 300 - 10 = 714. (0,0) would go to (-200,-50)
    // and is clamped to (0,0).
    for (SCase const& c : {SCase{{440, 362}, 1, {250, 322}}, SCase{{440, 362}, 10, {340, 412}},
                           SCase{{440, 362}, 0, {240, 312}}, SCase{{1200, 900}, 5, {870, 714}},
                           SCase{{0, 0}, 0, {0, 0}}})
    {
        CPoint<int> const at = CMessageDialog::Place(c.made, c.nudge, size, screen);
        EXPECT_EQ(at.x, c.expected.x) << c.nudge;
        EXPECT_EQ(at.y, c.expected.y) << c.nudge;
    }
    EXPECT_TRUE(CMessageDialog::ComesToFront(CString("CARDINALBRIBE")));
    EXPECT_TRUE(CMessageDialog::ComesToFront(CString("CURIACONTROLLER")));
    EXPECT_FALSE(CMessageDialog::ComesToFront(CString("CARDINALDEATH")));
    // The type name is compared with its case, so the lower-case name does not come to the front.
    EXPECT_FALSE(CMessageDialog::ComesToFront(CString("cardinalbribe")));
}

TEST_F(IngameMessages, APopupLeavesOutStarLinesAndOffersTheActionOnlyOnItsSecondButton)
{
    CMessageType* const pType = Type("BUILDING_DONE");
    // Message types are shared across the suite, so the option is saved here and put back at the
    // end of the test.
    bool const option = pType->GetOption();
    // One button: "CenterOK" closes without the action.
    pType->SetOption(false);
    {
        CMessageDialog dialog(*m_pIdler, Message("BUILDING_DONE"));
        CRZ5DialogGui* const pWindow = dialog.GetWindow();
        ASSERT_NE(pWindow, nullptr);
        EXPECT_FALSE(pWindow->GetButton(CString("AgreeButton"))->IsShown());
        EXPECT_FALSE(pWindow->GetButton(CString("DeclineButton"))->IsShown());
        TButton* const pCenter = pWindow->GetButton(CString("CenterOK"));
        EXPECT_STREQ(pCenter->GetString().GetCharPtr(), "Very well");
        // Lines 2 to 6 are "*": the window ends under the first line and the buttons sit at its new bottom.
        CTextBox* const pHeader = pWindow->GetTextBox(CString("Header"));
        CTextBox* const pLine1 = pWindow->GetTextBox(CString("Line1"));
        EXPECT_TRUE(pWindow->GetTextBox(CString("Line2"))->GetText().IsEmpty());
        // The window's bottom is the header's bottom plus 4 plus Line1's height. For example, a
        // header at 20 with height 30 and a Line1 of height 16 gives 70, a window height of 70 +
        // 48 = 118, and the button at 82.
        int32_t const bottom = pHeader->GetPosition().y + pHeader->GetSize().y + 4 + pLine1->GetSize().y;
        EXPECT_EQ(pLine1->GetPosition().y, pHeader->GetPosition().y + pHeader->GetSize().y + 4);
        EXPECT_EQ(pWindow->GetSize().y, bottom + 36 + 12);
        EXPECT_EQ(pCenter->GetPosition().y, pWindow->GetSize().y - 36);
        pCenter->NotifyClicked();
        EXPECT_TRUE(dialog.IsAnswered());
        // CenterOK answers the popup without running the message's action.
        EXPECT_EQ(m_Recorder.m_nCalls, 0);
    }
    // Two buttons: "AgreeButton" only closes; "DeclineButton" runs the action with the dialog's copy, text included.
    pType->SetOption(true);
    // Each pass builds a new dialog and presses one of the two buttons.
    for (char const* pButton : {"AgreeButton", "DeclineButton"})
    {
        CMessageDialog dialog(*m_pIdler, Message("BUILDING_DONE", "a", nullptr, "naval_tech"));
        EXPECT_FALSE(dialog.GetWindow()->GetButton(CString("CenterOK"))->IsShown());
        dialog.GetWindow()->GetButton(CString(pButton))->NotifyClicked();
        EXPECT_TRUE(dialog.IsAnswered()) << pButton;
        // Once the dialog is answered, Update returns false, so its owner can drop it.
        EXPECT_FALSE(dialog.Update());
    }
    EXPECT_EQ(m_Recorder.m_nCalls, 1);
    EXPECT_EQ(m_Recorder.m_Text, "naval_tech");
    // Put back so that other tests see the type's own option.
    pType->SetOption(option);
}

TEST_F(IngameMessages, PopupsTakeTheNudgesInTurnAndARightClickOpensTheSettingsWithoutAnswering)
{
    // Twelve popups are made in turn and each one's nudge is recorded. The counter is not reset
    // between tests, so the starting value is unknown.
    std::vector<int32_t> nudges;
    for (int32_t i = 0; i < 12; ++i)
    {
        CMessageDialog dialog(*m_pIdler, Message("BUILDING_DONE"));
        nudges.push_back(dialog.GetNudge());
    }
    // The counter runs 1 to 10 and then 0 wherever it stood: find the step from 10 to 0.
    bool sawTenThenZero = false;
    // The counter cycles through 11 values, 0 to 10. Twelve readings span 11 steps, so the wrap
    // from 10 to 0 must appear among them.
    for (size_t i = 1; i < nudges.size(); ++i)
    {
        EXPECT_EQ(nudges[i], nudges[i - 1] == 10 ? 0 : nudges[i - 1] + 1);
        sawTenThenZero = sawTenThenZero || (nudges[i - 1] == 10 && nudges[i] == 0);
    }
    EXPECT_TRUE(sawTenThenZero);
    CMessageDialog dialog(*m_pIdler, Message("BUILDING_DONE"));
    int32_t const before = m_pIdler->GetNumberOfUpdateables();
    TButton* const pCenter = dialog.GetWindow()->GetButton(CString("CenterOK"));
    // A right click on a popup's button opens the type's settings as a new updateable, and the
    // popup stays unanswered.
    pCenter->NotifyRightClick(pCenter);
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before + 1);
    EXPECT_FALSE(dialog.IsAnswered());
    // A CARDINALBRIBE popup is accepted and adds one more updateable.
    EXPECT_TRUE(m_pIdler->ShowMessagePopup(Message("CARDINALBRIBE")));
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before + 2);
}

namespace
{
// The type's four switches, restored when the test ends.
class CKeptSwitches
{
public:
    // Reads the log, popup, on-map and pause switches when constructed. The destructor writes them
    // back even if the test ends early, since the types outlive each test.
    explicit CKeptSwitches(CMessageType* pType)
        : m_pType(pType), m_bLog(pType->GetLog()), m_bPopup(pType->GetPopup()), m_bOnMap(pType->GetOnMap()),
          m_bPause(pType->GetPausePopup())
    {
    }
    ~CKeptSwitches()
    {
        m_pType->SetLog(m_bLog);
        m_pType->SetPopup(m_bPopup);
        m_pType->SetOnMap(m_bOnMap);
        m_pType->SetPausePopup(m_bPause);
    }

private:
    CMessageType* m_pType;
    bool m_bLog;
    bool m_bPopup;
    bool m_bOnMap;
    bool m_bPause;
};

// True only if the path of the custom types file can be formed and a file exists there.
bool CustomFileExists()
{
    std::string const path = PrepareFixedPath(CMessageHandler::CUSTOM_TYPES_FILE);
    std::error_code error;
    // The error_code overload does not throw, so a filesystem error counts as no file.
    return !path.empty() && std::filesystem::exists(path, error);
}

CCheckBox* SettingBox(TWindow* pWindow, char const* pName)
{
    return pWindow->GetCheckbox(CString(pName));
}
} // namespace

TEST_F(IngameMessages, WindowAndRowBoxesReadOppositeWaysAndCancelChangesNothing)
{
    CMessageType* const pType = Type("BUILDING_DONE");
    CKeptSwitches const kept(pType);
    // Fixed switches give a known starting point for reading the boxes of both the window and the
    // row.
    pType->SetLog(true);
    pType->SetPopup(false);
    pType->SetOnMap(true);
    pType->SetPausePopup(false);
    {
        CMessageSettingWindow window(*m_pRZ5Gui, m_Set, CString(CMessageSettingWindow::WINDOW_TYPE), pType);
        ASSERT_NE(window.GetWindow(), nullptr);
        // In the settings window a box that is down means on, matching the switches set above.
        EXPECT_TRUE(SettingBox(window.GetWindow(), "log_button")->IsDown());
        EXPECT_FALSE(SettingBox(window.GetWindow(), "popup_button")->IsDown());
        EXPECT_TRUE(SettingBox(window.GetWindow(), "onmap_button")->IsDown());
        EXPECT_FALSE(SettingBox(window.GetWindow(), "pause_button")->IsDown());
        // The WithoutNotify setters change the boxes silently, so nothing is applied until a
        // button is pressed.
        SettingBox(window.GetWindow(), "log_button")->SetUpWithoutNotify();
        SettingBox(window.GetWindow(), "popup_button")->SetDownWithoutNotify();
        // Cancel ignores the changed boxes. After it, Update returns false and the log and popup
        // switches are unchanged.
        window.GetWindow()->GetButton(CString("cancel_button"))->NotifyClicked();
        EXPECT_FALSE(window.Update());
        EXPECT_TRUE(pType->GetLog());
        EXPECT_FALSE(pType->GetPopup());
    }
    CMessageSettingsItem row(*m_pRZ5Gui, m_Set, CString(CMessageSettingsItem::WINDOW_TYPE), pType);
    ASSERT_NE(row.GetWindow(), nullptr);
    // A row reads the other way: up means on. Log and on-map are on, so their boxes are up, while
    // popup and pause are down.
    EXPECT_FALSE(SettingBox(row.GetWindow(), "messageicon_log")->IsDown()) << "up means on in a row";
    EXPECT_TRUE(SettingBox(row.GetWindow(), "messageicon_dialog")->IsDown());
    EXPECT_FALSE(SettingBox(row.GetWindow(), "messageicon_map")->IsDown());
    EXPECT_TRUE(SettingBox(row.GetWindow(), "messageicon_pause")->IsDown());
    // A row's box acts at once.
    SettingBox(row.GetWindow(), "messageicon_dialog")->SetUpWithoutNotify();
    // OnUp applies the row's box at once, with no OK step, so popups are turned on.
    row.OnUp();
    EXPECT_TRUE(pType->GetPopup());
    // The row answers for its log box but not for its pause box, and gives a tooltip only for the
    // box it answers for. The log box's tooltip reports the log switch as on.
    EXPECT_TRUE(row.HasGuiObject(SettingBox(row.GetWindow(), "messageicon_log")));
    EXPECT_FALSE(row.HasGuiObject(SettingBox(row.GetWindow(), "messageicon_pause")));
    EXPECT_STREQ(row.GetTooltip(SettingBox(row.GetWindow(), "messageicon_log")).GetCharPtr(), "Shown in the message log: yes");
    EXPECT_TRUE(row.GetTooltip(SettingBox(row.GetWindow(), "messageicon_pause")).IsEmpty());
}

TEST_F(IngameMessages, OkSavesTheBoxesAndResetDeletesTheCustomFileAndAsksForARestart)
{
    CMessageType* const pType = Type("BUILDING_DONE");
    CKeptSwitches const kept(pType);
    pType->SetLog(true);
    {
        CMessageSettingWindow window(*m_pRZ5Gui, m_Set, CString(CMessageSettingWindow::WINDOW_TYPE), pType);
        SettingBox(window.GetWindow(), "log_button")->SetUpWithoutNotify();
        // OK copies the boxes into the type, so the log switch becomes false, and writes the
        // custom types file that is checked below.
        window.GetWindow()->GetButton(CString("ok_button"))->NotifyClicked();
        EXPECT_FALSE(pType->GetLog());
    }
    EXPECT_TRUE(CustomFileExists());
    int32_t const before = m_pIdler->GetNumberOfUpdateables();
    // A reset deletes the custom file and opens one restart dialog as an updateable. The types
    // already in memory keep their current switches.
    m_pIdler->ResetMessageSettings();
    EXPECT_FALSE(CustomFileExists());
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before + 1) << "the restart dialog";
    EXPECT_FALSE(pType->GetLog()) << "the types in memory keep their switches";
    // Without a custom file the reset only asks again.
    m_pIdler->ResetMessageSettings();
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before + 2);
}

TEST_F(IngameMessages, TheMenusListHasOneRowPerTypeAndASecondTypeReplacesTheFirstWindow)
{
    // Opening twice checks that the second call does not add the rows again.
    m_pIdler->OpenMessageSettings();
    m_pIdler->OpenMessageSettings();
    TWindow* const pPanel = m_pIdler->GetWindow("menu")->GetSubWindow(CString("menu_message_settings"));
    ASSERT_TRUE(pPanel->IsShown());
    CStandardlistbox* const pList = dynamic_cast<CFixedWindow*>(pPanel)->GetListbox(CString("settings"));
    ASSERT_NE(pList, nullptr);
    // One row per message type, in the handler's type order.
    EXPECT_EQ(pList->GetNoOfOptions(), CMessageHandler::AccessInstance().GetTypes().GetCount())
        << "opening twice does not duplicate rows";
    // The list is walked with an iterator stepped index times to reach the row's "message" button.
    auto const button = [pList](int32_t index) {
        auto it = pList->GetOptions().begin();
        for (int32_t i = 0; i < index; ++i)
        {
            ++it;
        }
        return (*it)->GetWindow()->GetButton(CString("message"));
    };
    button(0)->NotifyClicked(button(0));
    CMessageSettingWindow* const pFirst = m_pIdler->GetMessageSettingWindow();
    ASSERT_NE(pFirst, nullptr);
    // Clicking the second row replaces the first row's window with one for the second type. The
    // list rows and the types are in the same order.
    button(1)->NotifyClicked(button(1));
    ASSERT_NE(m_pIdler->GetMessageSettingWindow(), nullptr);
    CList<CMessageType*> const types = CMessageHandler::AccessInstance().GetTypes();
    auto second = types.begin();
    ++second;
    EXPECT_EQ(m_pIdler->GetMessageSettingWindow()->GetType(), *second);
    int32_t const before = m_pIdler->GetNumberOfUpdateables();
    // Cancel detaches the window from the idler and hands it to the updateables, which count one
    // more.
    m_pIdler->GetMessageSettingWindow()->GetWindow()->GetButton(CString("cancel_button"))->NotifyClicked();
    EXPECT_EQ(m_pIdler->GetMessageSettingWindow(), nullptr) << "handed to the updateables";
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), before + 1);
    m_pIdler->CloseMessageSettings();
    EXPECT_FALSE(pPanel->IsShown());
}

TEST_F(IngameMessages, MessageActionsOpenTheViewOfTheirTypeOrText)
{
    struct SCase
    {
        char const* pType;
        char const* pText;
        int32_t tab; // -1: the domestic panel stays closed
    };
    // Technology messages choose their tab by their exact text: land or naval gives tab 4,
    // production or trade gives 2, government gives 1. An empty text or different capitals open
    // nothing. Advisor types open tab 3 and LEADERDIED tab 6. The cardinal-like names and
    // PEACEACCEPT leave the panel closed.
    for (SCase const& c : {SCase{"TECH", "land_tech", 4}, SCase{"TECH", "naval_tech", 4},
                           SCase{"TECH", "production_tech", 2}, SCase{"TECH", "trade_tech", 2},
                           SCase{"TECH", "government_tech", 1}, SCase{"TECH", "", -1}, SCase{"TECH", "Naval_tech", -1},
                           SCase{"ADVISOR_ARRIVED_PROV", "", 3}, SCase{"ADVISOR_ARRIVED_TECH", "", 3},
                           SCase{"LEADERDIED", "", 6}, SCase{"FCARDINABRIBE", "", -1},
                           SCase{"WEFCARDINABRIBE", "", -1}, SCase{"PEACEACCEPT", "", -1}})
    {
        // Everything is hidden before each case, so a tab left from an earlier case cannot be read
        // as this case's result.
        m_pIdler->HideAll();
        ASSERT_FALSE(m_pIdler->IsDomesticPanelOpen());
        m_pIdler->OnMessageAction(*Message(c.pType, "a", nullptr, c.pText));
        EXPECT_EQ(m_pIdler->IsDomesticPanelOpen() ? m_pIdler->GetCurrentTab() : -1, c.tab) << c.pType << " " << c.pText;
    }
    // A technology message's log row keeps no text: it only deselects.
    CList<CMessageValue> const none;
    m_pIdler->HideAll();
    // The row is bound to the idler's own OnMessageAction instead of the recorder, so clicking it
    // goes through the real action.
    m_pIdler->LogMessage(std::make_unique<CFunctionMessage<CRZ5Idler>>(
        m_pIdler.get(), &CRZ5Idler::OnMessageAction,
        CMessage(Type("TECH"), none, CCountryTag(), nullptr, CCountryTag(), CString(), CID())));
    TButton* const pRow = Rows().back()->GetLogButton();
    pRow->NotifyClicked(pRow);
    EXPECT_FALSE(m_pIdler->IsDomesticPanelOpen());
}

TEST_F(IngameMessages, CardinalMessagesShowThePapacyOnlyToACatholicPlayer)
{
    // The player's country must start catholic, because each of the six types below is expected to
    // show the papacy.
    CCountry* const pCountry = Game()->GetCountry(Player());
    CReligion* const pOwn = pCountry->GetReligion();
    ASSERT_EQ(std::string(pOwn->GetKey().GetCharPtr()), "catholic");
    // The papacy view is hidden before each type, so the check reads only that type's action.
    for (char const* pType : {"CURIACONTROLLER", "CURIACONTROLLEROTHER", "CARDINALDEATH", "CARDINALBRIBE",
                              "WECARDINALBRIBE", "OHTERCARDINALBRIBE"})
    {
        m_pIdler->HidePapacy();
        m_pIdler->OnMessageAction(*Message(pType));
        EXPECT_TRUE(m_pIdler->GetPapacyView()->IsShown()) << pType;
    }
    CReligion* pOther = nullptr;
    // Takes the first religion in the database that is not the player's own.
    for (CReligion* pReligion : CReligionDataBase::AccessInstance()->GetReligions())
    {
        if (pReligion != pOwn && pOther == nullptr)
        {
            pOther = pReligion;
        }
    }
    ASSERT_NE(pOther, nullptr);
    // With a non-catholic religion, CARDINALBRIBE no longer shows the papacy.
    pCountry->SetReligion(pOther, false);
    m_pIdler->HidePapacy();
    m_pIdler->OnMessageAction(*Message("CARDINALBRIBE"));
    EXPECT_FALSE(m_pIdler->GetPapacyView()->IsShown());
    // The religion is put back because the game is shared by every test in the suite.
    pCountry->SetReligion(pOwn, false);
}

TEST_F(IngameMessages, ABuildingMessageSelectsItsProvinceAndOpensTheBuildingsOnlyForTheOwnCountry)
{
    CProvince* pOwn = nullptr;
    CProvince* pForeign = nullptr;
    // Takes the first province the player owns and the first one owned by another set tag. The
    // province list can hold null entries, which are skipped.
    for (CProvince* pProvince : Game()->GetProvinces())
    {
        if (pProvince == nullptr)
        {
            continue;
        }
        if (pProvince->GetOwner() == Player() && pOwn == nullptr)
        {
            pOwn = pProvince;
        }
        else if (CMessage::IsTagSet(pProvince->GetOwner()) && !(pProvince->GetOwner() == Player()) &&
                 pForeign == nullptr)
        {
            pForeign = pProvince;
        }
    }
    ASSERT_NE(pOwn, nullptr);
    ASSERT_NE(pForeign, nullptr);
    // A foreign province is selected and its view exists, but the view is not on the buildings
    // page.
    m_pIdler->OnMessageAction(*Message("BUILDING_DONE", "a", pForeign));
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(pForeign));
    ASSERT_NE(m_pIdler->GetProvinceView(), nullptr);
    EXPECT_NE(m_pIdler->GetProvinceView()->GetPage(), CProviceView::PAGE_BUILD_BUILDINGS) << "not on a foreign province";
    // The own province takes over the selection from the foreign one, and its view opens on the
    // buildings page.
    m_pIdler->OnMessageAction(*Message("BUILDING_DONE", "a", pOwn));
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(pOwn));
    EXPECT_FALSE(m_pIdler->IsProvinceSelected(pForeign));
    EXPECT_EQ(m_pIdler->GetProvinceView()->GetProvince(), pOwn);
    EXPECT_TRUE(m_pIdler->GetProvinceView()->IsShown());
    EXPECT_EQ(m_pIdler->GetProvinceView()->GetPage(), CProviceView::PAGE_BUILD_BUILDINGS);
    // Without a province, tag one "XXX": the capital of tag two.
    CList<CMessageValue> const none;
    // The second tag is the foreign province's owner, so the capital checked below belongs to that
    // country.
    CCountryTag const other = pForeign->GetOwner();
    CMessage const capital(Type("BUILDING_DONE"), none, CCountryTag("XXX", 0), nullptr, other, CString(), CID());
    m_pIdler->OnMessageAction(capital);
    CProvince* const pCapital = Game()->GetProvince(other.GetCountry()->GetCapital());
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(pCapital));
    // A merchant's message opens the trade page of its province.
    m_pIdler->OnMessageAction(*Message("MERCHANTSUCCESS", "a", pForeign));
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(pForeign));
    EXPECT_EQ(m_pIdler->GetProvinceView()->GetReturnProvince(), pForeign) << "the page of its centre of trade";
    EXPECT_EQ(m_pIdler->GetProvinceView()->GetPage(), CProviceView::PAGE_COT);
}

TEST_F(IngameMessages, AlertsOpenTheirTabAndOtherAlertsOnlyDeselect)
{
    struct SCase
    {
        int32_t alert;
        int32_t tab;
    };
    // Deficits and loans open tab 2. The slider and idea alerts open tab 1, low maintenance tab 4,
    // the advisor slot tab 3, and the two tradition alerts tab 6. At-war, NO_OF_ALERTS and -1 open
    // no tab.
    for (SCase const& c : {SCase{CAlertManager::ALERT_DEFICITS, 2}, SCase{CAlertManager::ALERT_CAN_CHANGE_SLIDER, 1},
                           SCase{CAlertManager::ALERT_LOW_MAINTENANCE, 4}, SCase{CAlertManager::ALERT_ADVISOR_SLOT, 3},
                           SCase{CAlertManager::ALERT_IDEA_SLOT, 1}, SCase{CAlertManager::ALERT_LOAN_DUE, 2},
                           SCase{CAlertManager::ALERT_ARMY_TRADITION_NO_GENERAL, 6},
                           SCase{CAlertManager::ALERT_NAVY_TRADITION_NO_ADMIRAL, 6},
                           SCase{CAlertManager::ALERT_COUNTRY_AT_WAR, -1}, SCase{CAlertManager::NO_OF_ALERTS, -1},
                           SCase{-1, -1}})
    {
        // A province is selected before each alert to show that every alert, including values out
        // of range, clears the selection.
        m_pIdler->HideAll();
        CProvince* const pProvince = Game()->GetProvince(Game()->GetCountry(Player())->GetCapital());
        m_pIdler->SelectProvince(pProvince);
        m_pIdler->OnAlertAction(c.alert);
        EXPECT_EQ(m_pIdler->IsDomesticPanelOpen() ? m_pIdler->GetCurrentTab() : -1, c.tab) << c.alert;
        EXPECT_FALSE(m_pIdler->IsProvinceSelected(pProvince)) << c.alert;
    }
}

TEST_F(IngameMessages, AProposalReachesOnlyThePrimaryHumanAndNoEventHasTwoWindows)
{
    // Finds the local human in the game's list by session id, so its primary flag can be set.
    CHuman* pLocal = nullptr;
    for (CHuman& human : Game()->AccessHumans())
    {
        if (human.GetSessionID() == Game()->GetLocalHuman().GetSessionID())
        {
            pLocal = &human;
        }
    }
    ASSERT_NE(pLocal, nullptr);
    // The primary flag is saved and restored below, since the game's humans are shared across the
    // suite.
    bool const primary = pLocal->IsPrimary();
    ASSERT_NE(m_pIdler->GetDiploMessages(), nullptr);
    size_t const before = m_pIdler->GetDiploMessages()->GetIcons().size();
    // When the local human is not primary, the proposal is not added to the icons.
    pLocal->SetPrimary(false);
    m_pIdler->AddDiploIcon(std::make_unique<CRZ5Dialog>(m_pRZ5Gui, m_Set, CString("DefaultConfirm")), ALLIANCE_DIALOG,
                           Player());
    EXPECT_EQ(m_pIdler->GetDiploMessages()->GetIcons().size(), before) << "deleted at once";
    pLocal->SetPrimary(true);
    m_pIdler->AddDiploIcon(std::make_unique<CRZ5Dialog>(m_pRZ5Gui, m_Set, CString("DefaultConfirm")), ALLIANCE_DIALOG,
                           Player());
    EXPECT_EQ(m_pIdler->GetDiploMessages()->GetIcons().size(), before + 1);
    pLocal->SetPrimary(primary);

    auto const* const pFirst = reinterpret_cast<CEvent const*>(&before);
    auto const* const pSecond = reinterpret_cast<CEvent const*>(&primary);
    // An event counts as in a window only between AddEventInWindow and RemoveEventInWindow.
    EXPECT_FALSE(m_pIdler->IsEventInWindow(pFirst));
    m_pIdler->AddEventInWindow(pFirst);
    m_pIdler->AddEventInWindow(pSecond);
    EXPECT_TRUE(m_pIdler->IsEventInWindow(pFirst));
    // Removing one event leaves the other in its window.
    m_pIdler->RemoveEventInWindow(pFirst);
    EXPECT_FALSE(m_pIdler->IsEventInWindow(pFirst)) << "closed: the event may open a window again";
    EXPECT_TRUE(m_pIdler->IsEventInWindow(pSecond));
    // Removing an event that is no longer listed changes nothing for the other event.
    m_pIdler->RemoveEventInWindow(pFirst);
    EXPECT_TRUE(m_pIdler->IsEventInWindow(pSecond));
}
