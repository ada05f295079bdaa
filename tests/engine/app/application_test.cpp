// The application frame: the window, frames with a test idler, message intake, volumes, idler swaps and the end of the run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/idler.h"
#include "engine/app/input.h"
#include "engine/app/music.h"
#include "engine/app/sound.h"
#include "engine/app/windowsinput.h"
#include "engine/graphics/graphics.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "port/platform/headlessbackend.h"
#include "engine/app/simplemusic.h"
#include "engine/app/simplesound.h"
#include "port/platform/win32.h"
#include "engine/app/appfixture.h"

namespace
{
using EType = CInputEvent::EMouseEventType;
using EButton = CInputEvent::EMouseButton;

// What the idlers and devices of one test did, in order.
using CJournal = std::vector<std::string>;

// A mouse of the window-message kind that also notes what the frame asked of it.
class CJournalMouse : public CWindowsMouse
{
public:
    // Passes zeros for the four remaining base arguments; the test of Init checks the constraint
    // and position the application gives the mouse afterwards.
    CJournalMouse(HWND hWnd, bool bFullScreen, CJournal* pJournal)
        : CWindowsMouse(hWnd, bFullScreen, 0, 0, 0, 0), m_pJournal(pJournal)
    {
    }
    // Records each requested sensitivity separately from the journal, so the mouse speed test can
    // compare exactly one value per frame.
    void SetSensitivity(int nSensitivity) override
    {
        m_Sensitivities.push_back(nSensitivity);
        CWindowsMouse::SetSensitivity(nSensitivity);
    }
    // Written to the shared journal, so the cursor calls appear in order among the idler's own
    // calls.
    void SetCursor(MOUSE_CURSOR nCursor) override
    {
        m_pJournal->push_back("mouse.SetCursor " + std::to_string(nCursor));
        CWindowsMouse::SetCursor(nCursor);
    }

    std::vector<int> m_Sensitivities;

private:
    CJournal* m_pJournal;
};

// The platform system, whose mouse also keeps a journal; its clock runs on
// the headless backend's manual clock.
class CTestSystem : public CMSWIN_DX_System
{
public:
    explicit CTestSystem(CJournal* pJournal) : m_pJournal(pJournal) {}
    CMouse* CreateMouse(HWND hWnd, bool bFullScreen) override
    {
        // Keeps a pointer to the last mouse made, while the mouse itself is handed back to the
        // application.
        m_pLastMouse = new CJournalMouse(hWnd, bFullScreen, m_pJournal);
        return m_pLastMouse;
    }

    CJournalMouse* m_pLastMouse = nullptr;

private:
    CJournal* m_pJournal;
};

// An idler that notes every call under its name and keeps the events it is given.
class CJournalIdler : public CIdler
{
public:
    CJournalIdler(std::string Name, CJournal* pJournal) : m_Name(std::move(Name)), m_pJournal(pJournal) {}
    // The destructor writes "name.~", which lets the swap test see when an idler is destroyed.
    ~CJournalIdler() override { Note("~"); }

    void Idle() override
    {
        Note("Idle");
        if (m_OnIdle)
        {
            // The hook runs inside Idle, so anything it asks of the application, such as SetIdler,
            // happens mid-frame.
            m_OnIdle();
        }
    }
    void InitInput(CMouse* pMouse, CKeyBoard* pKeyBoard) override
    {
        Note("InitInput");
        m_pMouse = pMouse;
        m_pKeyBoard = pKeyBoard;
    }
    void RestoreDeviceObjects() override { Note("RestoreDeviceObjects"); }
    void FreeDeviceObjects() override { Note("FreeDeviceObjects"); }
    void PostGraphicsInit() override { Note("PostGraphicsInit"); }
    // Events go to m_pEvents, which Start points at the fixture's vector so that they stay
    // readable from the test.
    void QueueInput(CInputEvent const& Event) override { m_pEvents->push_back(Event); }

    std::function<void()> m_OnIdle;
    std::vector<CInputEvent>* m_pEvents = &m_OwnEvents;
    CMouse* m_pMouse = nullptr;
    CKeyBoard* m_pKeyBoard = nullptr;

private:
    // Each entry reads "name.call", for example "A.Idle".
    void Note(char const* pWhat) { m_pJournal->push_back(m_Name + "." + pWhat); }

    std::string m_Name;
    CJournal* m_pJournal;
    std::vector<CInputEvent> m_OwnEvents;
};

class CJournalObserver : public CApplicationObserver
{
public:
    CJournalObserver(std::string Name, CJournal* pJournal) : m_Name(std::move(Name)), m_pJournal(pJournal) {}
    // The journal shows each observer's turn, so the PostRun test can check that observers are
    // told in the order they were attached.
    void OnApplicationEnd() override { m_pJournal->push_back(m_Name + ".OnApplicationEnd"); }

private:
    std::string m_Name;
    CJournal* m_pJournal;
};

class CLostDeviceGraphics : public CGraphics
{
public:
    // m_bOK starts false, so while this graphics is installed the device reports as lost until a
    // test sets the flag.
    bool IsDeviceOK() const override { return m_bOK; }
    bool m_bOK = false;
};

// Matches the players' record format with six decimals; for example, Format(0.5f, "Master ") gives
// "Master 0.500000".
std::string Format(float fValue, char const* pPrefix)
{
    char Text[64];
    std::snprintf(Text, sizeof(Text), "%s%f", pPrefix, static_cast<double>(fValue));
    return Text;
}

// A headless application at its first frame, with recording players and a
// journal idler installed; every message the test posts reaches it.
class application_frame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application's window, clock, sleeps and key states all run through this backend,
        // which the tests drive and query.
        m_pBackend = &UseHeadlessBackend(true);
        m_pSound = new CSimpleSound();
        CSound::SetInstance(m_pSound);
        m_pMusic = new CSimpleMusic();
        CMusic::SetInstance(m_pMusic);
        m_pSystem = new CTestSystem(&m_Journal);
        CSystem::SetInstance(m_pSystem);
    }

    void TearDown() override
    {
        // The application is released first, while the system, players and backend it was built
        // with are still installed; only then is each global cleared, so the next test starts from
        // none.
        m_pApplication.reset();
        CGraphics::pGraphics = nullptr;
        CSound::SetInstance(nullptr);
        CMusic::SetInstance(nullptr);
        CSystem::SetInstance(nullptr);
        SetPlatformBackend(nullptr);
    }

    // Makes, initialises and starts the application; its first idler is the
    // journal idler "A", swapped in at the end of the first frame.
    void Start()
    {
        // m_Settings is passed by reference, so tests can change volumes and speeds after Start
        // and see the effect at the next MidRun.
        m_pApplication = std::make_unique<CApplication>(m_pSystem, m_Settings, "RZ5", "RZ5 v1.3");
        m_pApplication->Init();
        m_pApplication->PreRun();
        auto pIdler = std::make_unique<CJournalIdler>("A", &m_Journal);
        m_pIdler = pIdler.get();
        // Set before SetIdler gives away ownership; m_pIdler stays valid only as long as the
        // application keeps "A".
        m_pIdler->m_pEvents = &m_Events;
        m_pApplication->SetIdler(std::move(pIdler));
        EXPECT_TRUE(m_pApplication->MidRun());
        // The records are cleared after the first frame, so each test sees only what its own
        // frames do.
        m_Journal.clear();
        m_pSound->ClearRecord();
        m_pMusic->ClearRecord();
    }

    void Post(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        PostMessageA(m_pApplication->GetHandle(), nMessage, wParam, lParam);
    }

    CKeyBoard& KeyBoard() { return *m_pApplication->AccessKeyBoard(); }
    CMouse& Mouse() { return *m_pApplication->AccessMouse(); }

    CHeadlessBackend* m_pBackend = nullptr;
    CSimpleSound* m_pSound = nullptr;
    CSimpleMusic* m_pMusic = nullptr;
    CTestSystem* m_pSystem = nullptr;
    CSystemSettings m_Settings;
    std::unique_ptr<CApplication> m_pApplication;
    CJournalIdler* m_pIdler = nullptr;
    CJournal m_Journal;
    std::vector<CInputEvent> m_Events;
};
} // namespace

// The window and the devices

TEST_F(application_frame, makes_a_window_of_the_screen_size_and_hides_the_system_cursor)
{
    // The settings are set before construction because the window is made in the constructor; no
    // Init is needed for these checks.
    m_Settings.AccessGraphicsSettings().SetSize(800, 600);
    m_Settings.AccessGraphicsSettings().SetFullscreen(false);
    CApplication Application(m_pSystem, m_Settings, "RZ5", "RZ5 v1.3");
    HWND const hWnd = Application.GetHandle();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(hWnd->Name, "RZ5");
    EXPECT_EQ(hWnd->ClassName, "RZ5");
    EXPECT_EQ(hWnd->nStyle, 0x00CF0000u);
    EXPECT_EQ(hWnd->x, 30);
    EXPECT_EQ(hWnd->y, 30);
    EXPECT_EQ(hWnd->nWidth, 800);
    EXPECT_EQ(hWnd->nHeight, 600);
    // A count of -1 means the system cursor was hidden once.
    EXPECT_EQ(m_pBackend->GetCursorDisplayCount(), -1);

    WNDCLASSEX const& Class = Application.GetWindowClass();
    EXPECT_EQ(Class.cbSize, 48u);
    EXPECT_EQ(Class.style, 0x48u);
    EXPECT_EQ(Class.lpfnWndProc, &MsgProc);
    EXPECT_EQ(Class.hInstance, GetModuleHandleA(nullptr));
    EXPECT_STREQ(Class.lpszClassName, "RZ5");
    EXPECT_EQ(appfixture::TextOf(Application.AccessVersion().GetName()), "RZ5 v1.3");

    // Until Init the devices are null ones.
    EXPECT_NE(dynamic_cast<CNullMouse*>(Application.AccessMouse()), nullptr);
    EXPECT_NE(dynamic_cast<CNullKeyBoard*>(Application.AccessKeyBoard()), nullptr);
    EXPECT_FALSE(m_pBackend->IsWindowVisible());
}

TEST_F(application_frame, a_full_screen_window_is_a_visible_pop_up_at_the_origin)
{
    m_Settings.AccessGraphicsSettings().SetSize(1280, 720);
    m_Settings.AccessGraphicsSettings().SetFullscreen(true);
    CApplication Application(m_pSystem, m_Settings, "RZ5", "RZ5 v1.3");
    HWND const hWnd = Application.GetHandle();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(hWnd->nStyle, 0x90000000u);
    EXPECT_EQ(hWnd->x, 0);
    EXPECT_EQ(hWnd->y, 0);
    // The platform reports no frame or caption sizes.
    EXPECT_EQ(hWnd->nWidth, 1280);
    EXPECT_EQ(hWnd->nHeight, 728);
    EXPECT_TRUE(Application.IsFullScreen());
}

TEST_F(application_frame, init_shows_the_window_and_makes_the_devices_of_the_system)
{
    Start();
    EXPECT_TRUE(m_pBackend->IsWindowVisible());
    auto* const pMouse = dynamic_cast<CJournalMouse*>(&Mouse());
    ASSERT_NE(pMouse, nullptr);
    EXPECT_NE(dynamic_cast<CWindowsKeyBoard*>(&KeyBoard()), nullptr);
    EXPECT_EQ(pMouse->GetWindow(), m_pApplication->GetHandle());
    // The settings were left at their defaults in this test.
    EXPECT_EQ(pMouse->GetConstraint(), CPoint<int>(1024, 768));
    EXPECT_EQ(pMouse->GetStoredPosition(), CPoint<int>(0, 0));
    // The first idler got the application's devices.
    EXPECT_EQ(m_pIdler->m_pMouse, &Mouse());
    EXPECT_EQ(m_pIdler->m_pKeyBoard, &KeyBoard());
}

TEST_F(application_frame, destruction_closes_the_window_and_the_window_procedure_falls_back)
{
    Start();
    m_pApplication.reset();
    EXPECT_EQ(m_pBackend->GetGameWindow(), nullptr);
    // With no application left, the global procedure still answers 0 for a mouse message.
    EXPECT_EQ(MsgProc(nullptr, WM_LBUTTONDOWN, 0, 0), 0);
}

// Frames and idlers

TEST_F(application_frame, the_swap_frees_the_old_idler_then_readies_the_new_one_and_only_the_last_request_counts)
{
    Start();
    // Both requests come while A is running: B is destroyed as soon as C replaces it, so only the
    // last request is swapped in at the end of the frame.
    m_pIdler->m_OnIdle = [this] {
        m_pApplication->SetIdler(std::make_unique<CJournalIdler>("B", &m_Journal));
        m_pApplication->SetIdler(std::make_unique<CJournalIdler>("C", &m_Journal));
    };
    // The first frame runs A and then the swap (free and destroy A, then ready C); the second
    // frame shows C idling.
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_EQ(m_Journal, (CJournal{
                             "A.Idle",
                             "B.~",
                             "A.FreeDeviceObjects",
                             "A.~",
                             "C.InitInput",
                             "C.RestoreDeviceObjects",
                             "C.PostGraphicsInit",
                             "C.Idle",
                         }));
}

TEST_F(application_frame, the_first_frame_runs_the_null_idler_and_swaps_in_the_first_idler)
{
    m_pApplication = std::make_unique<CApplication>(m_pSystem, m_Settings, "RZ5", "RZ5 v1.3");
    m_pApplication->Init();
    m_pApplication->PreRun();
    m_pApplication->SetIdler(std::make_unique<CJournalIdler>("A", &m_Journal));
    // A null request does not cancel the pending "A", because the journal still shows A being
    // readied in the first frame.
    m_pApplication->SetIdler(nullptr);
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_EQ(m_Journal, (CJournal{ "A.InitInput", "A.RestoreDeviceObjects", "A.PostGraphicsInit" }));
    m_Journal.clear();
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_EQ(m_Journal, (CJournal{ "A.Idle" }));
}

TEST_F(application_frame, a_quit_message_ends_the_frame_before_the_idler_and_the_swap)
{
    Start();
    m_pApplication->SetIdler(std::make_unique<CJournalIdler>("B", &m_Journal));
    // The volume change would be pushed in a normal frame, so an empty sound record shows the quit
    // ended the frame before that step.
    m_Settings.SetMasterVolume(30.0f);
    int32_t const nUpdates = m_pSound->GetUpdateCount();
    PostQuitMessage(0);
    EXPECT_FALSE(m_pApplication->MidRun());
    EXPECT_TRUE(m_pApplication->HasQuit());
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_TRUE(m_pSound->GetRecord().empty()) << "no volumes are pushed";
    EXPECT_EQ(m_pSound->GetUpdateCount(), nUpdates);

    // Later frames still end the run, after running the idler.
    EXPECT_FALSE(m_pApplication->MidRun());
    EXPECT_EQ(m_Journal.front(), "A.Idle");
}

TEST_F(application_frame, a_quit_followed_by_other_messages_in_the_same_frame_still_ends_the_run)
{
    Start();
    PostQuitMessage(0);
    // Posted after the quit within the same frame, these messages are still dispatched to the
    // devices and the idler's queue.
    Post(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 6));
    Post(WM_CHAR, 'x');
    EXPECT_FALSE(m_pApplication->MidRun());
    EXPECT_TRUE(m_pApplication->HasQuit());
    EXPECT_TRUE(m_Journal.empty());
    // The messages after the quit were still taken in.
    EXPECT_TRUE(Mouse().IsPressedLeft());
    EXPECT_EQ(m_Events.size(), 2u);
}

TEST_F(application_frame, closing_the_window_posts_the_quit_that_ends_the_same_frame)
{
    Start();
    // WM_DESTROY is expected to lead to the quit message within the same frame, since no idler
    // call appears.
    Post(WM_DESTROY);
    EXPECT_FALSE(m_pApplication->MidRun());
    EXPECT_TRUE(m_Journal.empty());
}

TEST_F(application_frame, post_run_frees_the_idler_and_tells_the_observers_in_order)
{
    Start();
    CJournalObserver First("first", &m_Journal);
    CJournalObserver Second("second", &m_Journal);
    m_pApplication->Attach(&First);
    m_pApplication->Attach(&Second);
    m_pApplication->PostRun();
    // Only A's device objects are freed here, and the journal shows no destructor call for A at
    // this point.
    EXPECT_EQ(m_Journal, (CJournal{ "A.FreeDeviceObjects", "first.OnApplicationEnd", "second.OnApplicationEnd" }));
    // The observers live on the stack and the application outlives them until TearDown, so they
    // are detached before they go.
    m_pApplication->Detach(&First);
    m_pApplication->Detach(&Second);
}

// Volumes, time and mouse speed

TEST_F(application_frame, the_first_frame_pushes_both_volumes_and_later_frames_only_changes)
{
    // Without PreRun or SetIdler, the first frame still pushes the volumes from the default
    // settings at full value.
    m_pApplication = std::make_unique<CApplication>(m_pSystem, m_Settings, "RZ5", "RZ5 v1.3");
    m_pApplication->Init();
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_EQ(m_pSound->GetRecord(), (std::vector<std::string>{ "Master 1.000000", "Volume 100" }));
    EXPECT_EQ(m_pMusic->GetRecord(), (std::vector<std::string>{ "SetVolume 1.000000" }));

    m_pSound->ClearRecord();
    m_pMusic->ClearRecord();
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_TRUE(m_pSound->GetRecord().empty());
    EXPECT_TRUE(m_pMusic->GetRecord().empty());

    // Only the music volume changed, so only the music player gets a new value and the sound
    // record stays empty.
    m_Settings.SetMusicVolume(20.0f);
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_TRUE(m_pSound->GetRecord().empty());
    EXPECT_EQ(m_pMusic->GetRecord(), (std::vector<std::string>{ "SetVolume 0.200000" }));
}

TEST_F(application_frame, volumes_are_the_products_of_the_percentages_in_single_precision)
{
    struct SCase
    {
        float m_fMaster;
        float m_fSoundFx;
        float m_fMusic;
        float m_fSound;
        float m_fMusicPushed;
    };
    // Sound is master times effects and music is master times music, each percentage scaled by
    // 0.01f. For example, 50 and 20 give 0.5 × 0.2 = 0.1 for the music.
    SCase const Cases[] = {
        { 50.0f, 100.0f, 20.0f, 0.5f, 0.1f },
        { 100.0f, 0.0f, 100.0f, 0.0f, 1.0f },
        { 80.0f, 50.0f, 25.0f, (80.0f * 0.01f) * (50.0f * 0.01f), (80.0f * 0.01f) * (25.0f * 0.01f) },
        // A negative master volume silences both, whatever the other signs.
        { -100.0f, -100.0f, 50.0f, 0.0f, 0.0f },
    };
    Start();
    for (SCase const& Case : Cases)
    {
        m_Settings.SetMasterVolume(Case.m_fMaster);
        m_Settings.SetSoundFxVolume(Case.m_fSoundFx);
        m_Settings.SetMusicVolume(Case.m_fMusic);
        m_pSound->ClearRecord();
        m_pMusic->ClearRecord();
        // The records are cleared just before each frame, so front() is the first value that frame
        // pushed.
        EXPECT_TRUE(m_pApplication->MidRun());
        ASSERT_FALSE(m_pSound->GetRecord().empty()) << Case.m_fMaster;
        EXPECT_EQ(m_pSound->GetRecord().front(), Format(Case.m_fSound, "Master ")) << Case.m_fMaster;
        ASSERT_FALSE(m_pMusic->GetRecord().empty()) << Case.m_fMaster;
        EXPECT_EQ(m_pMusic->GetRecord().front(), Format(Case.m_fMusicPushed, "SetVolume ")) << Case.m_fMaster;
    }
    // 0.5 exactly, as the products are taken in single precision.
    EXPECT_EQ((50.0f * 0.01f) * (100.0f * 0.01f), 0.5f);
}

TEST_F(application_frame, the_sound_player_is_updated_every_frame_with_the_system_time)
{
    Start();
    int32_t const nUpdates = m_pSound->GetUpdateCount();
    // Moves the headless manual clock forward by 2.5 s, so the system time read in the frame is at
    // least 2.5.
    m_pBackend->AdvanceMicroseconds(2500000);
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_EQ(m_pSound->GetUpdateCount(), nUpdates + 1);
    EXPECT_FLOAT_EQ(m_pSound->GetLastUpdateTime(), static_cast<float>(CSystem::AccessInstance()->GetTime()));
    EXPECT_GE(m_pSound->GetLastUpdateTime(), 2.5f);
}

TEST_F(application_frame, the_mouse_speed_becomes_a_sensitivity_of_one_to_five)
{
    struct SCase
    {
        float m_fSpeed;
        int m_nSensitivity;
    };
    // Every case fits speed / 25 + 1 cut toward zero: 99 gives 4.96, which becomes 4, and -100
    // gives -3; 1e30 is held at the largest int.
    SCase const Cases[] = {
        { 0.0f, 1 }, { 50.0f, 3 }, { 99.0f, 4 }, { 100.0f, 5 }, { -100.0f, -3 }, { 1e30f, 2147483647 },
    };
    Start();
    auto* const pMouse = dynamic_cast<CJournalMouse*>(&Mouse());
    ASSERT_NE(pMouse, nullptr);
    for (SCase const& Case : Cases)
    {
        m_Settings.SetMouseSpeed(Case.m_fSpeed);
        pMouse->m_Sensitivities.clear();
        EXPECT_TRUE(m_pApplication->MidRun());
        EXPECT_EQ(pMouse->m_Sensitivities, std::vector<int>{ Case.m_nSensitivity }) << Case.m_fSpeed;
    }
}

TEST_F(application_frame, a_frame_sleeps_by_activation_and_longer_while_the_device_is_lost)
{
    Start();
    // Measures the milliseconds the backend recorded as slept during one MidRun.
    auto SleepOfNextFrame = [this] {
        uint64_t const nBefore = m_pBackend->GetSleptMilliseconds();
        EXPECT_TRUE(m_pApplication->MidRun());
        return m_pBackend->GetSleptMilliseconds() - nBefore;
    };
    EXPECT_EQ(SleepOfNextFrame(), 0u);
    Post(WM_ACTIVATE, 0);
    // This frame's sleep came before the deactivation message was read, so the 50 ms shows only on
    // the frame after it.
    EXPECT_EQ(SleepOfNextFrame(), 0u) << "the message is taken after the frame's sleep";
    EXPECT_FALSE(m_pApplication->IsActive());
    EXPECT_EQ(SleepOfNextFrame(), 50u);
    Post(WM_ACTIVATE, 3);
    SleepOfNextFrame();
    EXPECT_FALSE(m_pApplication->IsActive()) << "a larger wParam leaves the activation";
    // A wParam of 2 activates again; that frame still slept, and the following one sleeps 0.
    Post(WM_ACTIVATE, 2);
    SleepOfNextFrame();
    EXPECT_EQ(SleepOfNextFrame(), 0u);

    CLostDeviceGraphics Graphics;
    CGraphics::pGraphics = &Graphics;
    // While the device is lost, a frame sleeps 100 ms whether the application is active or not;
    // once the device is fine, the inactive state gives 50 ms again.
    EXPECT_EQ(SleepOfNextFrame(), 100u);
    Post(WM_ACTIVATE, 0);
    SleepOfNextFrame();
    EXPECT_EQ(SleepOfNextFrame(), 100u);
    Graphics.m_bOK = true;
    EXPECT_EQ(SleepOfNextFrame(), 50u);
}

// Window messages into devices and events

TEST_F(application_frame, mouse_buttons_reach_the_mouse_and_the_idler)
{
    struct SCase
    {
        UINT m_nMessage;
        EType m_eType;
        EButton m_eButton;
        bool m_bChangesMouse;
    };
    SCase const Cases[] = {
        { WM_LBUTTONDOWN, EType::MOUSE_BUTTON_PRESSED, EButton::MOUSE_BUTTON_LEFT, true },
        { WM_LBUTTONUP, EType::MOUSE_BUTTON_RELEASED, EButton::MOUSE_BUTTON_LEFT, true },
        { WM_LBUTTONDBLCLK, EType::MOUSE_DOUBLE_CLICK, EButton::MOUSE_BUTTON_LEFT, true },
        { WM_RBUTTONDOWN, EType::MOUSE_BUTTON_PRESSED, EButton::MOUSE_BUTTON_RIGHT, true },
        { WM_RBUTTONUP, EType::MOUSE_BUTTON_RELEASED, EButton::MOUSE_BUTTON_RIGHT, true },
        { WM_RBUTTONDBLCLK, EType::MOUSE_DOUBLE_CLICK, EButton::MOUSE_BUTTON_RIGHT, true },
        { WM_MBUTTONDOWN, EType::MOUSE_BUTTON_PRESSED, EButton::MOUSE_BUTTON_MIDDLE, true },
        { WM_MBUTTONUP, EType::MOUSE_BUTTON_RELEASED, EButton::MOUSE_BUTTON_MIDDLE, true },
        { WM_MBUTTONDBLCLK, EType::MOUSE_DOUBLE_CLICK, EButton::MOUSE_BUTTON_MIDDLE, true },
        { WM_NCLBUTTONDOWN, EType::MOUSE_BUTTON_PRESSED, EButton::MOUSE_BUTTON_LEFT, false },
        { WM_NCLBUTTONUP, EType::MOUSE_BUTTON_RELEASED, EButton::MOUSE_BUTTON_LEFT, false },
        { WM_NCLBUTTONDBLCLK, EType::MOUSE_DOUBLE_CLICK, EButton::MOUSE_BUTTON_LEFT, false },
        { WM_NCRBUTTONDOWN, EType::MOUSE_BUTTON_PRESSED, EButton::MOUSE_BUTTON_RIGHT, false },
        { WM_NCRBUTTONUP, EType::MOUSE_BUTTON_RELEASED, EButton::MOUSE_BUTTON_RIGHT, false },
        { WM_NCRBUTTONDBLCLK, EType::MOUSE_DOUBLE_CLICK, EButton::MOUSE_BUTTON_RIGHT, false },
        { WM_NCMBUTTONDOWN, EType::MOUSE_BUTTON_PRESSED, EButton::MOUSE_BUTTON_MIDDLE, false },
        { WM_NCMBUTTONUP, EType::MOUSE_BUTTON_RELEASED, EButton::MOUSE_BUTTON_MIDDLE, false },
        { WM_NCMBUTTONDBLCLK, EType::MOUSE_DOUBLE_CLICK, EButton::MOUSE_BUTTON_MIDDLE, false },
    };
    Start();
    for (SCase const& Case : Cases)
    {
        m_Events.clear();
        // Refresh resets the mouse between cases, so KeyInput reports only what the message of
        // this case changed.
        Mouse().Refresh();
        Post(Case.m_nMessage, 0, MAKELPARAM(10, 20));
        EXPECT_TRUE(m_pApplication->MidRun());
        ASSERT_EQ(m_Events.size(), 1u) << Case.m_nMessage;
        CInputEvent const& Event = m_Events[0];
        EXPECT_EQ(Event.GetType(), CInputEvent::MOUSE_EVENT) << Case.m_nMessage;
        EXPECT_EQ(Event.GetMouse(), &Mouse()) << Case.m_nMessage;
        EXPECT_EQ(Event.GetMouseType(), Case.m_eType) << Case.m_nMessage;
        EXPECT_EQ(Event.GetMouseButton(), Case.m_eButton) << Case.m_nMessage;
        // Messages from outside the client area queue the same event but leave the mouse
        // unchanged.
        EXPECT_EQ(Mouse().KeyInput(), Case.m_bChangesMouse) << Case.m_nMessage;
    }

    // The pressed flags follow the client messages only.
    Post(WM_LBUTTONDOWN);
    Post(WM_NCLBUTTONUP);
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_TRUE(Mouse().IsPressedLeft());
    Post(WM_LBUTTONUP);
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_FALSE(Mouse().IsPressedLeft());
}

TEST_F(application_frame, a_wheel_notch_queues_a_wheel_event_and_turns_the_wheel_by_its_steps)
{
    Start();
    // One notch, 120 in the high word, turns the wheel by 13 steps.
    Post(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    EXPECT_TRUE(m_pApplication->MidRun());
    ASSERT_EQ(m_Events.size(), 1u);
    EXPECT_EQ(m_Events[0].GetMouseType(), EType::MOUSE_BUTTON_PRESSED);
    EXPECT_EQ(m_Events[0].GetMouseButton(), EButton::MOUSE_BUTTON_WHEEL);
    EXPECT_EQ(Mouse().GetRelMouseWheel(), 13);
    EXPECT_EQ(Mouse().GetAbsMouseWheel(), 13);

    Post(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)));
    EXPECT_TRUE(m_pApplication->MidRun());
    EXPECT_EQ(Mouse().GetRelMouseWheel(), -13);
    // The absolute wheel adds up every turn, so one notch up and one down return it to 0.
    EXPECT_EQ(Mouse().GetAbsMouseWheel(), 0);
}

TEST_F(application_frame, a_letter_arrives_once_as_its_character_unless_control_is_held)
{
    Start();
    // Without Control: the key-down of A is dropped, its character queued.
    Post(WM_KEYDOWN, 'A');
    Post(WM_CHAR, 'a');
    EXPECT_TRUE(m_pApplication->MidRun());
    ASSERT_EQ(m_Events.size(), 1u);
    EXPECT_EQ(m_Events[0].GetType(), CInputEvent::KEY_EVENT);
    EXPECT_EQ(m_Events[0].GetKeyEvent(), CKeyEvent('a', WM_CHAR));
    EXPECT_TRUE(KeyBoard().IsKeyPressed('a'));
    EXPECT_TRUE(KeyBoard().IsKeyDown('a'));
    EXPECT_FALSE(KeyBoard().IsKeyPressed('A'));

    // With Control: Control's own key-down is special, then the letter's
    // key-down is queued and its character (1 for Control-A) dropped.
    m_Events.clear();
    // The backend reports Control as held, so the keyboard sees it down while it reads the letter.
    m_pBackend->SetKeyDown(VK_CONTROL, true);
    Post(WM_KEYDOWN, VK_CONTROL);
    Post(WM_KEYDOWN, 'A');
    Post(WM_CHAR, 1);
    EXPECT_TRUE(m_pApplication->MidRun());
    ASSERT_EQ(m_Events.size(), 2u);
    EXPECT_EQ(m_Events[0].GetKeyEvent(), CKeyEvent(VK_CONTROL, WM_KEYDOWN));
    EXPECT_EQ(m_Events[1].GetKeyEvent(), CKeyEvent('A', WM_KEYDOWN));
    EXPECT_TRUE(KeyBoard().IsControlDown());
    EXPECT_TRUE(KeyBoard().IsKeyPressed('A'));
    // The character 1 was dropped, so nothing is marked pressed under that code.
    EXPECT_FALSE(KeyBoard().IsKeyPressed(1));
}

TEST_F(application_frame, special_keys_arrive_as_key_downs_and_a_tab_character_is_dropped)
{
    struct SCase
    {
        UINT m_nMessage;
        int m_nKey;
        bool m_bQueued;
    };
    // Return and digit key-downs are dropped, as is the Tab character, while Return, Escape and
    // space arrive as characters.
    SCase const Cases[] = {
        { WM_KEYDOWN, VK_LEFT, true },   { WM_KEYDOWN, VK_UP, true },    { WM_KEYDOWN, VK_ESCAPE, true },
        { WM_KEYDOWN, VK_TAB, true },    { WM_KEYDOWN, VK_F1, true },    { WM_KEYDOWN, VK_HOME, true },
        { WM_KEYDOWN, VK_RETURN, false }, { WM_KEYDOWN, '7', false },    { WM_CHAR, VK_TAB, false },
        { WM_CHAR, VK_RETURN, true },    { WM_CHAR, VK_ESCAPE, true },   { WM_CHAR, ' ', true },
    };
    Start();
    for (SCase const& Case : Cases)
    {
        m_Events.clear();
        // Refresh clears the pressed state, so each case sees only its own key.
        KeyBoard().Refresh();
        Post(Case.m_nMessage, static_cast<WPARAM>(Case.m_nKey));
        EXPECT_TRUE(m_pApplication->MidRun());
        EXPECT_EQ(m_Events.size(), Case.m_bQueued ? 1u : 0u) << Case.m_nMessage << " " << Case.m_nKey;
        EXPECT_EQ(KeyBoard().IsKeyPressed(static_cast<unsigned int>(Case.m_nKey)), Case.m_bQueued)
            << Case.m_nMessage << " " << Case.m_nKey;
        // The emptiness check keeps the index valid after a failed size expectation above.
        if (Case.m_bQueued && !m_Events.empty())
        {
            EXPECT_EQ(m_Events[0].GetKeyEvent(), CKeyEvent(Case.m_nKey, Case.m_nMessage));
        }
    }
}

TEST_F(application_frame, activation_and_cursor_requests_apply_the_current_cursor_again)
{
    Start();
    Post(WM_SETCURSOR);
    Post(WM_ACTIVATEAPP, 1);
    Post(WM_KEYUP, 'A');
    Post(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    EXPECT_TRUE(m_pApplication->MidRun());
    // WM_SETCURSOR and WM_ACTIVATEAPP each reapply cursor 0 during message intake, which comes
    // before the idler's Idle.
    EXPECT_EQ(m_Journal, (CJournal{ "mouse.SetCursor 0", "mouse.SetCursor 0", "A.Idle" }));
    EXPECT_TRUE(m_Events.empty()) << "key release and movement are read by the devices themselves";
}

TEST_F(application_frame, the_window_procedure_answers_zero_for_what_it_handles_and_forwards_the_rest)
{
    Start();
    EXPECT_EQ(MsgProc(m_pApplication->GetHandle(), WM_CHAR, 'q', 0), 0);
    ASSERT_EQ(m_Events.size(), 1u) << "the global procedure reaches the application";
    // A message outside those the application handles also gets 0 here.
    EXPECT_EQ(MsgProc(m_pApplication->GetHandle(), 0x0400, 1, 2), 0);
    EXPECT_EQ(m_pApplication->MsgProc(m_pApplication->GetHandle(), WM_ACTIVATE, 1, 0), 0);
}

TEST_F(application_frame, reading_a_name_makes_the_window_again_under_it)
{
    Start();
    // The unknown "colour" entry leaves the reader in a good state, while the name makes the
    // window and its class again under "Other".
    appfixture::CTextReader Reader("name = \"Other\" colour = 3");
    m_pApplication->Read(*Reader);
    EXPECT_TRUE(Reader->IsOk());
    ASSERT_NE(m_pApplication->GetHandle(), nullptr);
    EXPECT_EQ(m_pApplication->GetHandle()->Name, "Other");
    EXPECT_STREQ(m_pApplication->GetWindowClass().lpszClassName, "Other");
}
