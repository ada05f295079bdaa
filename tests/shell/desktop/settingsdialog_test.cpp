// The launch dialog: its controls by mouse and keys, the credits' scrolling, its window driven by SDL events, Alt at start.
#include "shell/desktop/settingsdialog.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "port/platform/files.h"
#include "shell/desktop/fonttext.h"
#include "shell/desktop/paths.h"
#include "shell/desktop/preferences.h"
#include "shell/desktop/prefsfile.h"
#include "shell/desktop/settingsdialogmodel.h"
#include "shell/desktop/shellapplication.h"
#include "shell/desktop/userdefaults.h"
#include "shellsupport.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;
using Mvask::CCanvas;
using Mvask::CCreditsScroll;
using Mvask::CSettingsDialogModel;
using Mvask::EDialogControl;
using Mvask::EDialogKey;
using Mvask::EDialogResult;
using Mvask::SRect;

// Presses and releases at the rectangle's centre; a button acts only when let go over the control
// it was pressed on.
void Click(CSettingsDialogModel& Model, SRect const& Rect)
{
    Model.MouseDown(Rect.x + Rect.w / 2, Rect.y + Rect.h / 2);
    Model.MouseUp(Rect.x + Rect.w / 2, Rect.y + Rect.h / 2);
}

void Click(CSettingsDialogModel& Model, EDialogControl eControl)
{
    Click(Model, CSettingsDialogModel::ControlRect(eControl));
}

// Fills the mod list with "Mod 0" onwards; in the open list item i shows Mod i-1, as item 2 gives
// "Mod 1", since one entry comes before the mods.
CSettingsDialogModel WithMods(int32_t nMods)
{
    CSettingsDialogModel Model;
    for (int32_t i = 0; i < nMods; ++i)
    {
        Model.m_Mods.push_back("Mod " + std::to_string(i));
    }
    return Model;
}

TEST(SettingsDialogModel, ClicksToggleTheBoxesAndButtonsActWhenLetGoOverThem)
{
    CSettingsDialogModel Model;
    // Each click toggles its box from the model's start: Windowed and DontShowAgain start off,
    // Accelerated on.
    Click(Model, EDialogControl::Windowed);
    Click(Model, EDialogControl::Accelerated);
    Click(Model, EDialogControl::DontShowAgain);
    EXPECT_TRUE(Model.m_bWindowed);
    EXPECT_FALSE(Model.m_bAccelerated);
    EXPECT_TRUE(Model.m_bDontShowAgain);
    // Let go elsewhere: nothing.
    SRect const OK = CSettingsDialogModel::ControlRect(EDialogControl::OK);
    // Pressed on OK but released at (2, 2), outside every control.
    Model.MouseDown(OK.x + 2, OK.y + 2);
    Model.MouseUp(2, 2);
    EXPECT_EQ(Model.GetResult(), EDialogResult::Running);
    // A click beside every control does nothing either.
    Click(Model, SRect{0, 0, 4, 4});
    EXPECT_EQ(Model.GetResult(), EDialogResult::Running);
    Click(Model, EDialogControl::OK);
    EXPECT_EQ(Model.GetResult(), EDialogResult::OK);
    // Answered: nothing changes any more.
    Click(Model, EDialogControl::Windowed);
    Click(Model, EDialogControl::Cancel);
    EXPECT_TRUE(Model.m_bWindowed);
    EXPECT_EQ(Model.GetResult(), EDialogResult::OK);

    CSettingsDialogModel Cancelled;
    Click(Cancelled, EDialogControl::Cancel);
    EXPECT_EQ(Cancelled.GetResult(), EDialogResult::Cancel);
}

TEST(SettingsDialogModel, APopupOpensItsListAndAClickedItemIsChosen)
{
    CSettingsDialogModel Model = WithMods(3);
    // The list opens with its first entry highlighted.
    Click(Model, EDialogControl::Mod);
    ASSERT_EQ(Model.GetOpenList(), EDialogControl::Mod);
    EXPECT_EQ(Model.GetHighlight(), 0);
    // While the list is open, a click on the controls below it picks an item, not the control.
    Click(Model, Model.ListItemRect(2));
    EXPECT_EQ(Model.GetOpenList(), EDialogControl::None);
    EXPECT_EQ(Model.GetSelectedMod(), "Mod 1");

    // A click outside the list closes it and changes nothing.
    Click(Model, EDialogControl::Language);
    ASSERT_EQ(Model.GetOpenList(), EDialogControl::Language);
    // The centre (2, 2) lies outside the list, so it closes and the language keeps the model's
    // start value -1.
    Click(Model, SRect{0, 0, 4, 4});
    EXPECT_EQ(Model.GetOpenList(), EDialogControl::None);
    EXPECT_EQ(Model.m_nLanguage, -1);
    EXPECT_EQ(Model.GetResult(), EDialogResult::Running);
}

TEST(SettingsDialogModel, TheKeysMoveTheFocusStepThePopupsAndAnswer)
{
    CSettingsDialogModel Model = WithMods(2);
    // Focus starts on Language, and eight Tabs pass every control once and wrap back to it.
    Model.m_nLanguage = 0;
    EXPECT_EQ(Model.GetFocus(), EDialogControl::Language);
    std::vector<EDialogControl> Order;
    for (int i = 0; i < 8; ++i)
    {
        Model.Key(EDialogKey::Tab);
        Order.push_back(Model.GetFocus());
    }
    EXPECT_EQ(Order, (std::vector<EDialogControl>{EDialogControl::Windowed, EDialogControl::Accelerated,
                                                  EDialogControl::DontShowAgain, EDialogControl::Mod,
                                                  EDialogControl::Credits, EDialogControl::Cancel, EDialogControl::OK,
                                                  EDialogControl::Language}));
    // BackTab steps back from Language to OK, and the Tab after it returns the focus to Language
    // for the pop-up steps.
    Model.Key(EDialogKey::BackTab);
    EXPECT_EQ(Model.GetFocus(), EDialogControl::OK);
    Model.Key(EDialogKey::Tab);

    // Up and Down step the focused pop-up and stop at its ends.
    Model.Key(EDialogKey::Down);
    Model.Key(EDialogKey::Down);
    EXPECT_EQ(Model.m_nLanguage, 2);
    for (int i = 0; i < 9; ++i)
    {
        Model.Key(EDialogKey::Up);
    }
    EXPECT_EQ(Model.m_nLanguage, 0);

    // Space on a box toggles it; on a pop-up it opens the list, where the keys move and choose.
    Model.Key(EDialogKey::Tab);
    Model.Key(EDialogKey::Space);
    EXPECT_TRUE(Model.m_bWindowed);
    // BackTab returns the focus from Windowed to Language, whose list Space then opens.
    Model.Key(EDialogKey::BackTab);
    Model.Key(EDialogKey::Space);
    ASSERT_EQ(Model.GetOpenList(), EDialogControl::Language);
    Model.Key(EDialogKey::Down);
    Model.Key(EDialogKey::Down);
    Model.Key(EDialogKey::Down);
    // Escape closes the list without choosing; Return inside the list chooses, not OK.
    Model.Key(EDialogKey::Escape);
    EXPECT_EQ(Model.m_nLanguage, 0);
    EXPECT_EQ(Model.GetResult(), EDialogResult::Running);
    Model.Key(EDialogKey::Space);
    // Reopened on language 0, PageDown then Return chooses 5 and the dialog keeps running.
    Model.Key(EDialogKey::PageDown);
    Model.Key(EDialogKey::Return);
    EXPECT_EQ(Model.m_nLanguage, 5);
    EXPECT_EQ(Model.GetResult(), EDialogResult::Running);

    // Return is OK, Escape Cancel.
    CSettingsDialogModel Returned;
    // On a fresh model the focus is Language with no list open, so Return answers the dialog.
    Returned.Key(EDialogKey::Return);
    EXPECT_EQ(Returned.GetResult(), EDialogResult::OK);
    CSettingsDialogModel Escaped;
    Escaped.Key(EDialogKey::Escape);
    EXPECT_EQ(Escaped.GetResult(), EDialogResult::Cancel);
}

TEST(SettingsDialogModel, ALongListShowsWhatFitsAndFollowsTheHighlight)
{
    // Forty mods plus the entry before them would be 41 rows; the list is kept inside the dialog's
    // height and shows fewer.
    CSettingsDialogModel Model = WithMods(40);
    Click(Model, EDialogControl::Mod);
    SRect const List = Model.ListRect();
    EXPECT_GE(List.y, 0);
    EXPECT_LE(List.y + List.h, CSettingsDialogModel::HEIGHT);
    EXPECT_LT(List.h / CSettingsDialogModel::ITEM_HEIGHT, 41);
    for (int i = 0; i < 30; ++i)
    {
        // Thirty Downs move the highlight to 30 and scroll the list so that item is shown, while
        // item 0, scrolled out, has an empty rectangle.
        Model.Key(EDialogKey::Down);
    }
    EXPECT_EQ(Model.GetHighlight(), 30);
    SRect const Item = Model.ListItemRect(30);
    EXPECT_GT(Item.h, 0);
    EXPECT_EQ(Model.ListItemRect(0), SRect{});
    // The wheel scrolls back to the top; the first item is then shown.
    Model.Wheel(100);
    EXPECT_GT(Model.ListItemRect(0).h, 0);
    // Item 5 is the fifth mod, "Mod 4".
    Click(Model, Model.ListItemRect(5));
    EXPECT_EQ(Model.GetSelectedMod(), "Mod 4");
}

TEST(SettingsDialogModel, TheCreditsHideTheSettingsUntilTheirOKCloseThem)
{
    CSettingsDialogModel Model;
    Model.m_CreditsText = "Credits";
    // The clock is set before the credits open so their scroll has a start time.
    Model.SetTime(1000);
    Click(Model, EDialogControl::Credits);
    ASSERT_TRUE(Model.IsCreditsOpen());
    // The settings' controls are not there meanwhile.
    EXPECT_EQ(Model.HitTest(30, 65), EDialogControl::None);
    Click(Model, EDialogControl::Windowed);
    EXPECT_FALSE(Model.m_bWindowed);
    // Tab and Return while the credits are open close them without answering the dialog, and leave
    // their scroll stopped.
    Model.Key(EDialogKey::Tab);
    Model.Key(EDialogKey::Return);
    EXPECT_FALSE(Model.IsCreditsOpen());
    EXPECT_EQ(Model.GetResult(), EDialogResult::Running);
    EXPECT_TRUE(Model.GetCreditsScroll().IsStopped());

    // Reopened, the credits close by their own OK, after which the Windowed box answers clicks
    // again.
    Click(Model, EDialogControl::Credits);
    ASSERT_TRUE(Model.IsCreditsOpen());
    Click(Model, EDialogControl::CreditsOK);
    EXPECT_FALSE(Model.IsCreditsOpen());
    Click(Model, EDialogControl::Windowed);
    EXPECT_TRUE(Model.m_bWindowed);
}

TEST(CreditsScroll, TheCreditsScrollTenPointsASecondFromSevenSecondsOnUntilTheReaderScrolls)
{
    // Go starts at 1000; the text holds still until 7 seconds later, at 8000, then moves 10 points
    // a second: 9000 gives 10 and 10500 gives 25.
    CCreditsScroll Scroll;
    Scroll.SetRange(500.0f);
    Scroll.Go(1000);
    Scroll.Tick(1000);
    Scroll.Tick(7999);
    EXPECT_EQ(Scroll.GetOffset(), 0.0f);
    Scroll.Tick(8000);
    EXPECT_EQ(Scroll.GetOffset(), 0.0f);
    Scroll.Tick(9000);
    EXPECT_FLOAT_EQ(Scroll.GetOffset(), 10.0f);
    Scroll.Tick(10500);
    EXPECT_FLOAT_EQ(Scroll.GetOffset(), 25.0f);
    // The reader scrolls: the text stays where the reader put it.
    Scroll.ScrollBy(-5.0f);
    Scroll.Tick(11000);
    EXPECT_FLOAT_EQ(Scroll.GetOffset(), 20.0f);
    EXPECT_TRUE(Scroll.IsStopped());
    Scroll.Tick(20000);
    EXPECT_FLOAT_EQ(Scroll.GetOffset(), 20.0f);
    // Shown again, it starts at the top and does not scroll by itself.
    Scroll.Go(30000);
    Scroll.Tick(40000);
    EXPECT_EQ(Scroll.GetOffset(), 0.0f);
}

TEST(CreditsScroll, ScrollingStopsAtTheEndAndAClosedBoxNeverScrollsAgain)
{
    CCreditsScroll Scroll;
    // Range 30: started at 0, scrolling begins at 7000 and by 17000 would reach 100, but stops at
    // 30.
    Scroll.SetRange(30.0f);
    Scroll.Go(0);
    Scroll.Tick(7000);
    Scroll.Tick(17000);
    EXPECT_FLOAT_EQ(Scroll.GetOffset(), 30.0f);
    // Reaching the end does not count as stopped by the reader.
    Scroll.Tick(18000);
    EXPECT_FALSE(Scroll.IsStopped());
    // Done closes the box: a later Go schedules no scroll, so the offset stays 0.
    Scroll.Done();
    Scroll.Go(20000);
    EXPECT_FALSE(Scroll.IsScheduled());
    Scroll.Tick(40000);
    EXPECT_EQ(Scroll.GetOffset(), 0.0f);
    // The reader still scrolls, within the text.
    Scroll.ScrollBy(100.0f);
    EXPECT_FLOAT_EQ(Scroll.GetOffset(), 30.0f);
    Scroll.ScrollBy(-100.0f);
    EXPECT_EQ(Scroll.GetOffset(), 0.0f);
}

TEST(SettingsDialogModel, TheDrawnPageShowsTheBoxesAndTheirTitles)
{
    std::string Error;
    // The default font at the dialog's font height; the test stops with its error text if none
    // opens.
    std::unique_ptr<Mvask::CFontFace> pFace =
        Mvask::CFontFace::Open(Mvask::CFontFace::FindDefaultFontFile(), CSettingsDialogModel::FONT_HEIGHT, Error);
    ASSERT_NE(pFace, nullptr) << Error;
    CSettingsDialogModel Model;
    Model.m_bWindowed = true;
    Model.m_bAccelerated = false;
    CCanvas Canvas(CSettingsDialogModel::WIDTH, CSettingsDialogModel::HEIGHT);
    Model.Draw(Canvas, pFace.get());
    // Samples the pixel 8 points in from the control's left edge at half its height, where the
    // box's checked and unchecked states must differ.
    auto const Centre = [&Canvas](EDialogControl eControl) {
        SRect const Rect = CSettingsDialogModel::ControlRect(eControl);
        return Canvas.At(Rect.x + 8, Rect.y + Rect.h / 2);
    };
    uint32_t const nOn = Centre(EDialogControl::Windowed);
    uint32_t const nOff = Centre(EDialogControl::Accelerated);
    EXPECT_NE(nOn, nOff);
    EXPECT_EQ(nOff, 0xFFFFFFFFu);
    // The title beside a box has ink; without a face it has none.
    auto const InkBeside = [&Canvas](EDialogControl eControl) {
        SRect const Rect = CSettingsDialogModel::ControlRect(eControl);
        int32_t nInk = 0;
        for (int32_t y = Rect.y; y < Rect.y + Rect.h; ++y)
        {
            for (int32_t x = Rect.x + 30; x < Rect.x + 150; ++x)
            {
                nInk += (Canvas.At(x, y) & 0xFFu) < 0x80u ? 1 : 0;
            }
        }
        return nInk;
    };
    EXPECT_GT(InkBeside(EDialogControl::DontShowAgain), 20);
    // Drawing again over the same canvas without a face leaves the title area with no ink.
    Model.Draw(Canvas, nullptr);
    EXPECT_EQ(InkBeside(EDialogControl::DontShowAgain), 0);
    // The boxes are still drawn without a face: the checked Windowed box still differs from the
    // unchecked value.
    EXPECT_NE(Centre(EDialogControl::Windowed), 0xFFFFFFFFu);
}

// The dialog's window on SDL's video, its user defaults in a folder of the test.
class SettingsDialogWindow : public testing::Test
{
protected:
    // Each test gets a mod folder holding Big.MOD, user data and preferences inside its own
    // folder, an empty gUsedMod, SDL on Driver()'s video driver, and an empty event queue.
    void SetUp() override
    {
        m_Folder = support::FreshTestFolder();
        fs::create_directories(m_Folder / "mod");
        std::ofstream(m_Folder / "mod" / "Big.MOD") << "x";
        Mvask::SetUserDataPath((m_Folder / "user").string());
        Mvask::SetModFolderPath((m_Folder / "mod").string());
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((m_Folder / "user" / "preferences.txt").string());
        gUsedMod[0] = '\0';
        SDL_SetHint(SDL_HINT_VIDEODRIVER, Driver());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Undoes SetUp: SDL is quit, both paths are emptied and Prefs is reset.
    void TearDown() override
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
        Mvask::SetModFolderPath("");
        Mvask::SetUserDataPath("");
        Mvask::Prefs::Reset();
    }

    // Virtual so a subclass can run the same tests on another driver.
    virtual char const* Driver() const { return "dummy"; }

    // Queues a press and a release at the control's centre; QORNShowSettingsDialog consumes them
    // when it runs.
    static void PushClick(EDialogControl eControl)
    {
        SRect const Rect = CSettingsDialogModel::ControlRect(eControl);
        shelltest::PushButton(true, SDL_BUTTON_LEFT, Rect.x + Rect.w / 2, Rect.y + Rect.h / 2);
        shelltest::PushButton(false, SDL_BUTTON_LEFT, Rect.x + Rect.w / 2, Rect.y + Rect.h / 2);
    }
    // Ends a dialog that the events before did not end, so that a failing test does not wait.
    static void PushQuit()
    {
        SDL_Event Event{};
        Event.type = SDL_QUIT;
        SDL_PushEvent(&Event);
    }

    // Reads the saved file directly with CPrefsFile rather than through Prefs, so it checks what
    // reached disk; "<missing>" when the file or key is absent.
    std::string Stored(char const* pKey)
    {
        CPrefsFile File;
        File.Load((m_Folder / "user" / "preferences.txt").string());
        std::string const* pValue = File.FindValue(Mvask::USER_DEFAULTS_SECTION, pKey);
        return pValue != nullptr ? *pValue : std::string("<missing>");
    }

    fs::path m_Folder;
};

TEST_F(SettingsDialogWindow, MouseAndKeysChooseAndOKStoresTheUserDefaults)
{
    // All events are queued before the dialog runs and are handled in order.
    PushClick(EDialogControl::Windowed);
    PushClick(EDialogControl::DontShowAgain);
    // The mod pop-up: open it, one down, Return chooses "Big".
    PushClick(EDialogControl::Mod);
    shelltest::PushKey(true, SDLK_DOWN);
    shelltest::PushKey(true, SDLK_RETURN);
    // Tab back to the language and step it.
    shelltest::PushKey(true, SDLK_TAB, KMOD_LSHIFT);
    shelltest::PushKey(true, SDLK_TAB, KMOD_LSHIFT);
    shelltest::PushKey(true, SDLK_TAB, KMOD_LSHIFT);
    shelltest::PushKey(true, SDLK_TAB, KMOD_LSHIFT);
    // The four Shift+Tabs went from Mod past DontShowAgain, Accelerated and Windowed to Language;
    // Down then steps the language from the caller's 1 to 2, and keypad Enter answers OK.
    shelltest::PushKey(true, SDLK_DOWN);
    shelltest::PushKey(true, SDLK_KP_ENTER);
    PushQuit();
    bool bWindowed = false;
    int32_t nLanguage = 1;
    EXPECT_TRUE(QORNShowSettingsDialog(bWindowed, nLanguage));
    EXPECT_TRUE(bWindowed);
    EXPECT_EQ(nLanguage, 2);
    EXPECT_STREQ(gUsedMod, "Big");
    EXPECT_EQ(Stored("QORNGameModUsed"), "Big");
    // The checked DontShowAgain box is stored as 0 for showing again; Accelerated, untouched,
    // stays 1.
    EXPECT_EQ(Stored("QORNShowSettingsDialogAgain"), "0");
    EXPECT_EQ(Stored("QORNAcceleratedVideoMode"), "1");
}

TEST_F(SettingsDialogWindow, CancelAndClosingTheWindowChangeNothing)
{
    struct SCase
    {
        char const* m_pName;
        void (*m_Push)();
    };
    SCase const Cases[] = {
        {"Cancel", []() { PushClick(EDialogControl::Cancel); }},
        {"Escape", []() { shelltest::PushKey(true, SDLK_ESCAPE); }},
        {"closed", []() { PushQuit(); }},
    };
    for (SCase const& Case : Cases)
    {
        // Each case first toggles Windowed so that a cancel visibly discards a change.
        PushClick(EDialogControl::Windowed);
        Case.m_Push();
        PushQuit();
        bool bWindowed = false;
        int32_t nLanguage = 3;
        EXPECT_FALSE(QORNShowSettingsDialog(bWindowed, nLanguage)) << Case.m_pName;
        EXPECT_FALSE(bWindowed);
        EXPECT_EQ(nLanguage, 3);
        EXPECT_FALSE(fs::exists(m_Folder / "user" / "preferences.txt")) << Case.m_pName;
        // The safety quit pushed after each case is still queued and would end the next case's
        // dialog early.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

TEST_F(SettingsDialogWindow, TheWindowShowsWhatTheModelDrawsAndOpensTheCredits)
{
    CSettingsDialogModel Model;
    Model.m_CreditsText = "Thanks";
    std::string Error;
    // Create draws from the given model; the window's events below change the test's Model.
    std::unique_ptr<Mvask::CSettingsDialogWindow> pWindow = Mvask::CSettingsDialogWindow::Create(Model, Error);
    ASSERT_NE(pWindow, nullptr) << Error;
    EXPECT_TRUE(pWindow->HasFont());
    EXPECT_NE(pWindow->GetWindowID(), 0u);
    PushClick(EDialogControl::Credits);
    // Handles the queued click, which opens the credits in Model.
    pWindow->ProcessPendingEvents();
    EXPECT_TRUE(Model.IsCreditsOpen());
    ASSERT_EQ(Model.GetCreditsLines(), (std::vector<std::string>{"Thanks"}));
    pWindow->Present();
    SDL_Surface* const pSurface = SDL_GetWindowSurface(SDL_GetWindowFromID(pWindow->GetWindowID()));
    ASSERT_NE(pSurface, nullptr);
    // The credits' white box reached the window.
    SRect const Box = CSettingsDialogModel::CreditsTextRect();
    ASSERT_EQ(SDL_LockSurface(pSurface), 0);
    uint32_t nPixel = 0;
    SDL_PixelFormat const* const pFormat = pSurface->format;
    // Reads the pixel 10 points in from the credits text box's lower right corner, using the
    // surface's pitch and bytes per pixel, and converts it to RGB.
    std::memcpy(&nPixel,
                static_cast<uint8_t*>(pSurface->pixels) + (Box.y + Box.h - 10) * pSurface->pitch +
                    (Box.x + Box.w - 10) * pFormat->BytesPerPixel,
                sizeof(nPixel));
    SDL_UnlockSurface(pSurface);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(nPixel, pFormat, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    // Events of another window are not the dialog's.
    SDL_Event Event{};
    Event.type = SDL_KEYDOWN;
    Event.key.keysym.sym = SDLK_ESCAPE;
    // An Escape for a window 1000 IDs away is ignored; the same key for this window closes the
    // credits, not the dialog.
    Event.key.windowID = pWindow->GetWindowID() + 1000;
    pWindow->HandleEvent(Event);
    EXPECT_TRUE(Model.IsCreditsOpen());
    Event.key.windowID = pWindow->GetWindowID();
    pWindow->HandleEvent(Event);
    EXPECT_FALSE(Model.IsCreditsOpen());
}

// The same window on the virtual screen's X server.
class SettingsDialogOnX11 : public SettingsDialogWindow
{
protected:
    // Only the driver differs; SetUp hands it to SDL before initialising video.
    char const* Driver() const override { return "x11"; }
};

TEST_F(SettingsDialogOnX11, AClickOnTheRealWindowTogglesABoxAndOKStoresIt)
{
    // Accelerated starts on, so the click turns it off; OK stores it as 0 along with the global
    // gAcceleratedVideoMode.
    PushClick(EDialogControl::Accelerated);
    PushClick(EDialogControl::OK);
    PushQuit();
    bool bWindowed = true;
    int32_t nLanguage = -1;
    EXPECT_TRUE(QORNShowSettingsDialog(bWindowed, nLanguage));
    EXPECT_TRUE(bWindowed);
    // Values the events never touched keep what the caller passed, and with no mod chosen the
    // stored mod is empty text.
    EXPECT_EQ(nLanguage, -1);
    EXPECT_FALSE(gAcceleratedVideoMode);
    EXPECT_EQ(Stored("QORNAcceleratedVideoMode"), "0");
    EXPECT_EQ(Stored("QORNShowSettingsDialogAgain"), "1");
    EXPECT_EQ(Stored("QORNGameModUsed"), "");
}

TEST_F(SettingsDialogWindow, WithoutVideoTheDialogIsSkippedAndNothingChanges)
{
    shelltest::CKitLogCapture Log;
    // With video shut down the dialog cannot open; it returns true, leaving the caller's values,
    // writing no file and logging why.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
    bool bWindowed = true;
    int32_t nLanguage = 4;
    EXPECT_TRUE(QORNShowSettingsDialog(bWindowed, nLanguage));
    EXPECT_TRUE(bWindowed);
    EXPECT_EQ(nLanguage, 4);
    EXPECT_FALSE(fs::exists(m_Folder / "user" / "preferences.txt"));
    EXPECT_TRUE(shelltest::CKitLogCapture::Contains("The settings dialog could not be shown"));
    // Video is started again so TearDown's quit has a subsystem to shut.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
}

// Alt held at start stands for the Option key.
TEST(OptionKey, AltHeldAtStartIsTheOptionKey)
{
    std::string Error;
    // Installs a dummy SDL backend; the key events pushed below are what IsOptionKeyHeld sees.
    ASSERT_NE(shelltest::InstallSDLBackend("dummy", Error), nullptr) << Error;
    EXPECT_FALSE(Mvask::IsOptionKeyHeld());
    shelltest::PushKey(true, SDLK_LALT, KMOD_LALT);
    EXPECT_TRUE(Mvask::IsOptionKeyHeld());
    shelltest::PushKey(false, SDLK_LALT, KMOD_NONE);
    EXPECT_FALSE(Mvask::IsOptionKeyHeld());
    // Right Alt counts as well as left.
    shelltest::PushKey(true, SDLK_RALT, KMOD_RALT);
    EXPECT_TRUE(Mvask::IsOptionKeyHeld());
    shelltest::RemoveBackend();
}

// The game's start over the shell: a cancelled dialog ends the program with 0 before any frame.
TEST_F(SettingsDialogWindow, ACancelledDialogEndsTheProgramWithZeroBeforeAnyFrame)
{
    std::string Error;
    ASSERT_NE(shelltest::InstallSDLBackend("dummy", Error), nullptr) << Error;
    // The working folder is saved and restored after the run, so later tests start where this one
    // did whatever the run sets.
    fs::path const OldFolder = fs::current_path();
    int32_t nFrames = 0;
    bool bShutDown = false;
    Mvask::SGameHooks Hooks;
    Hooks.m_SystemInits = []() { return true; };
    Hooks.m_MainEntryPoint = [](int32_t& nExitCode) {
        bool bWindowed = false;
        int32_t nLanguage = 0;
        // Without stored preferences the check lets the dialog show, and the queued Escape cancels
        // it: exit code 0, returning false so no tick or shutdown follows.
        if (QORNCheckShowSettingsDialog() && !QORNShowSettingsDialog(bWindowed, nLanguage))
        {
            nExitCode = 0;
            return false;
        }
        // Any other path exits with 1, which the expectation of 0 below would catch.
        nExitCode = 1;
        return false;
    };
    // Counts frames; a run reaching ticks would stop after three.
    Hooks.m_MainTick = [&nFrames]() { return ++nFrames < 3; };
    Hooks.m_MainShutdown = [&bShutDown]() { bShutDown = true; };
    shelltest::PushKey(true, SDLK_ESCAPE);
    PushQuit();
    EXPECT_EQ(Mvask::RunApplication(Hooks), 0);
    EXPECT_EQ(nFrames, 0);
    EXPECT_FALSE(bShutDown);
    EXPECT_FALSE(fs::exists(m_Folder / "user" / "preferences.txt"));
    fs::current_path(OldFolder);
    // Removes the backend installed at the start of this test.
    SetPlatformBackend(nullptr);
}
} // namespace
