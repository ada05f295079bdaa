// The Win32-style window layer on the headless backend: message queue, dispatch, window, keys, cursor and clock.
#include "port/platform/win32.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "port/platform/backend.h"
#include "port/platform/headlessbackend.h"
#include "support/cursorbytes.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;

// What the window procedure below last saw; the dispatch must hand it the record's fields.
struct SDispatched
{
    HWND hWnd = nullptr;
    UINT nMessage = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Each call carries the previous count forward, so this counts every call since SetUp reset
    // the record.
    int32_t nCalls = 0;
};
// A global, because the window procedure is a plain function with no context to write into; SetUp
// resets it before each test.
SDispatched _Dispatched;

// Returns the message code plus 1000, so a test can tell that the dispatch passed the procedure's
// own result back.
LRESULT RecordingProcedure(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    _Dispatched = SDispatched{hWnd, nMessage, wParam, lParam, _Dispatched.nCalls + 1};
    return static_cast<LRESULT>(nMessage) + 1000;
}

// Every test starts with an empty dispatch record and a new headless backend, and the backend is
// cleared afterwards so no window, message or key state carries over.
class WindowLayer : public testing::Test
{
protected:
    void SetUp() override
    {
        _Dispatched = SDispatched{};
        m_pBackend = &UseHeadlessBackend();
    }
    void TearDown() override { SetPlatformBackend(nullptr); }

    CHeadlessBackend& Backend() { return *m_pBackend; }

    // Writes the bytes into this test's own folder and returns the path.
    std::string WriteFile(std::string const& Name, std::vector<uint8_t> const& Bytes) const
    {
        fs::path const Path = support::TestFolder() / Name;
        // The temporary stream is destroyed and the file closed at the end of this statement, so
        // all the bytes are on disk before the path is returned and loaded.
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<char const*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        return Path.string();
    }

private:
    CHeadlessBackend* m_pBackend = nullptr;
};

// A static cursor: one 32 x 32 image of 8 bits a pixel.
std::vector<uint8_t> StaticCursorBytes()
{
    // Uses the default spec, which gives the one 32 x 32 image of 8 bits a pixel that the tests
    // expect.
    return support::CursorResource(support::SCursorSpec());
}

// An animated cursor: RIFF form ACON, its "anih" header, then a list of two frames.
std::vector<uint8_t> AnimatedCursorBytes()
{
    support::SAnimationSpec Spec;
    // Two identical static images serve as the two frames of the list.
    Spec.m_Frames = {StaticCursorBytes(), StaticCursorBytes()};
    return support::AnimatedCursor(Spec);
}

TEST_F(WindowLayer, MessagesLeaveTheQueueOldestFirstAndOnlyWhenRemoved)
{
    MSG Record{};
    // An empty queue reports false.
    EXPECT_FALSE(PeekMessageA(&Record, nullptr, 0, 0, PM_REMOVE));

    PostMessageA(nullptr, WM_KEYDOWN, 65, 7);
    PostMessageA(nullptr, WM_CHAR, 97, 8);

    // PM_NOREMOVE returns the head without taking it, so the next PM_REMOVE yields the same
    // WM_KEYDOWN with its wParam 65 and lParam 7.
    ASSERT_TRUE(PeekMessageA(&Record, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(Record.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekMessageA(&Record, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Record.message, WM_KEYDOWN);
    EXPECT_EQ(Record.wParam, 65u);
    EXPECT_EQ(Record.lParam, 7);

    // A look without a record still takes the message when asked to.
    EXPECT_TRUE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Backend().GetWindowMessageCount(), 0u);

    // An empty queue leaves the record as it was.
    MSG Untouched{};
    Untouched.message = 1234;
    EXPECT_FALSE(PeekMessageA(&Untouched, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Untouched.message, 1234u);
}

// The quit is posted after the click and comes out after it; its wParam stays 0 although 5 was
// passed.
TEST_F(WindowLayer, QuitIsAnOrdinaryEntryBehindEarlierMessages)
{
    PostMessageA(nullptr, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 20));
    PostQuitMessage(5);

    MSG Record{};
    ASSERT_TRUE(PeekMessageA(&Record, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Record.message, WM_LBUTTONDOWN);
    ASSERT_TRUE(PeekMessageA(&Record, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(Record.message, WM_QUIT);
    EXPECT_EQ(Record.hwnd, nullptr);
    EXPECT_EQ(Record.wParam, 0u);
    EXPECT_EQ(Record.lParam, 0);
}

TEST_F(WindowLayer, DispatchHandsTheRecordToTheWindowProcedure)
{
    // A null class fails with 0. The class registered next carries no name, yet the window created
    // with class "RZ5" still dispatches to its procedure.
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
    WNDCLASSEX Class{};
    Class.lpfnWndProc = &RecordingProcedure;
    EXPECT_NE(RegisterClassExA(&Class), 0);
    HWND const hWnd = CreateWindowExA(0, "RZ5", "RZ5", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                      nullptr, nullptr);
    // -120 is cast to WORD and packed into the high word of wParam; GET_WHEEL_DELTA_WPARAM must
    // read it back as the signed value -120.
    PostMessageA(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(3, 4));

    MSG Record{};
    ASSERT_TRUE(PeekMessageA(&Record, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(TranslateMessage(&Record), 0);
    EXPECT_EQ(DispatchMessageA(&Record), static_cast<LRESULT>(WM_MOUSEWHEEL) + 1000);
    EXPECT_EQ(_Dispatched.nCalls, 1);
    EXPECT_EQ(_Dispatched.hWnd, hWnd);
    EXPECT_EQ(_Dispatched.nMessage, WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(_Dispatched.wParam), -120);
    EXPECT_EQ(_Dispatched.lParam, MAKELPARAM(3, 4));

    // A null record returns 0 without calling the procedure, so the call count stays at 1;
    // DefWindowProcA answers 0.
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
    EXPECT_EQ(_Dispatched.nCalls, 1);
    EXPECT_EQ(DefWindowProcA(hWnd, WM_ACTIVATE, 1, 0), 0);
}

// A second thread posts 2000 WM_CHAR messages numbered 0 to 1999 while this thread keeps polling;
// each removed message must carry the next number, so a loss, a duplicate or a reordering under
// concurrent access fails the test.
TEST_F(WindowLayer, MessagesPostedFromAnotherThreadArriveInOrder)
{
    constexpr WPARAM COUNT = 2000;
    std::thread Poster(
        []
        {
            for (WPARAM i = 0; i < COUNT; ++i)
            {
                PostMessageA(nullptr, WM_CHAR, i, 0);
            }
        });
    WPARAM nExpected = 0;
    MSG Record{};
    while (nExpected < COUNT)
    {
        if (PeekMessageA(&Record, nullptr, 0, 0, PM_REMOVE))
        {
            ASSERT_EQ(Record.wParam, nExpected);
            ++nExpected;
        }
    }
    Poster.join();
}

// The first window keeps its name, class, style and size and starts hidden because its style lacks
// WS_VISIBLE. While it exists a second creation returns null. The desktop handle cannot be
// destroyed, and destroying the game window clears it so a new one can be made.
TEST_F(WindowLayer, OnlyOneGameWindowExistsAtATime)
{
    HWND const hWnd = CreateWindowExA(0, "Class", "Title", WS_OVERLAPPEDWINDOW, 30, 40, 1024, 768,
                                      GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(hWnd->Name, "Title");
    EXPECT_EQ(hWnd->ClassName, "Class");
    EXPECT_EQ(hWnd->nStyle, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(hWnd->nWidth, 1024);
    EXPECT_EQ(hWnd->nHeight, 768);
    EXPECT_FALSE(Backend().IsWindowVisible());

    EXPECT_EQ(CreateWindowExA(0, "Class", "Other", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);

    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
    EXPECT_TRUE(DestroyWindow(hWnd));
    EXPECT_EQ(Backend().GetGameWindow(), nullptr);

    // A pop-up made visible by its style starts visible.
    HWND const hPopup = CreateWindowExA(0, "Class", "Full", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(hPopup, nullptr);
    EXPECT_TRUE(Backend().IsWindowVisible());
}

TEST_F(WindowLayer, ShowWindowCommands)
{
    HWND const hWnd = CreateWindowExA(0, "C", "T", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    struct SCase
    {
        int32_t nCommand;
        bool bVisibleAfter;
        int32_t nResult; // the window's visibility before the command
    };
    // Traced in order: SW_SHOWDEFAULT shows a hidden window and returns 0; SW_HIDE then returns 1;
    // the second SW_SHOW in a row finds the window already visible and returns 1.
    SCase const Cases[] = {
        {SW_SHOWDEFAULT, true, 0}, {SW_HIDE, false, 1},  {SW_SHOW, true, 0},
        {SW_MINIMIZE, false, 1},   {SW_RESTORE, true, 0}, {SW_SHOW, true, 1},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(ShowWindow(hWnd, Case.nCommand), Case.nResult) << "command " << Case.nCommand;
        EXPECT_EQ(Backend().IsWindowVisible(), Case.bVisibleAfter) << "command " << Case.nCommand;
    }

    // An unhandled command prints a notice on stderr, returns the earlier visibility 1 and leaves
    // the window visible.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowWindow(hWnd, 3), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ShowWindow() - command 3 not supported, add it\n");
    EXPECT_TRUE(Backend().IsWindowVisible());
}

TEST_F(WindowLayer, WindowCallsWithoutEffect)
{
    HWND const hWnd = CreateWindowExA(0, "C", "T", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    RECT Rect{30, 30, 830, 630};
    // AdjustWindowRect reports failure and adds no frame, so the rectangle stays as given; system
    // metrics read 0 and there is no foreground window.
    EXPECT_FALSE(AdjustWindowRect(&Rect, WS_OVERLAPPEDWINDOW, false));
    EXPECT_EQ(Rect.left, 30);
    EXPECT_EQ(Rect.right, 830);
    EXPECT_EQ(Rect.bottom, 630);
    EXPECT_FALSE(UpdateWindow(hWnd));
    EXPECT_EQ(GetSystemMetrics(SM_CXFIXEDFRAME), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 0);
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    EXPECT_TRUE(SetRect(&Rect, 1, 2, 3, 4));
    EXPECT_EQ(Rect.left, 1);
    EXPECT_EQ(Rect.top, 2);
    EXPECT_EQ(Rect.right, 3);
    EXPECT_EQ(Rect.bottom, 4);
    EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));

    // The desktop and module handles are fixed values; any module name other than null gives null.
    EXPECT_EQ(reinterpret_cast<intptr_t>(GetDesktopWindow()), -5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)), 0xaaaaaaaau);
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
}

TEST_F(WindowLayer, ShowCursorCountsAndFollowsTheLastCall)
{
    // The counter starts at 0: false gives -1, false again -2, and true -1. After the true call
    // the cursor shows although the counter is still negative.
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_FALSE(Backend().IsCursorVisible());
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    // The view follows the argument, not the counter.
    EXPECT_TRUE(Backend().IsCursorVisible());
}

TEST_F(WindowLayer, KeyStatesReadTheKeyboardAtTheMomentOfTheCall)
{
    // Codes 0 and 255 are included as the ends of the valid range; while down, the async state is
    // exactly 0x8000 and GetKeyState has its high bit set.
    for (int32_t nCode : {VK_SHIFT, VK_CONTROL, VK_MENU, 65, 0, 255})
    {
        EXPECT_EQ(GetAsyncKeyState(nCode), 0) << nCode;
        Backend().SetKeyDown(nCode, true);
        EXPECT_EQ(static_cast<uint16_t>(GetAsyncKeyState(nCode)), 0x8000u) << nCode;
        EXPECT_NE(static_cast<uint16_t>(GetKeyState(nCode)) & 0x8000u, 0u) << nCode;
        Backend().SetKeyDown(nCode, false);
        EXPECT_EQ(GetAsyncKeyState(nCode), 0) << nCode;
        EXPECT_EQ(static_cast<uint16_t>(GetKeyState(nCode)) & 0x8000u, 0u) << nCode;
    }

    // Codes without a slot are never down and are never written.
    for (int32_t nCode : {-1, 256, 1000, INT32_MIN, INT32_MAX})
    {
        // Out-of-range codes are ignored when set and read back as 0 from both functions.
        Backend().SetKeyDown(nCode, true);
        EXPECT_EQ(GetAsyncKeyState(nCode), 0) << nCode;
        EXPECT_EQ(GetKeyState(nCode), 0) << nCode;
    }

    Backend().SetKeyDown(VK_CONTROL, true);
    Backend().SetKeyDown(90, true);
    // Releasing all keys clears every key that is down.
    Backend().ReleaseAllKeys();
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetAsyncKeyState(90), 0);
}

TEST_F(WindowLayer, CursorPositionIsTheBackendsPosition)
{
    POINT Point{-1, -1};
    EXPECT_TRUE(GetCursorPos(&Point));
    // The backend starts at (0, 0), which overwrites the (-1, -1) passed in.
    EXPECT_EQ(Point.x, 0);
    EXPECT_EQ(Point.y, 0);
    Backend().SetCursorPosition(320, 200);
    EXPECT_TRUE(GetCursorPos(&Point));
    EXPECT_EQ(Point.x, 320);
    EXPECT_EQ(Point.y, 200);
    EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST_F(WindowLayer, CursorFilesLoadAndSelect)
{
    // Whether a cursor is animated comes from the file's content; the system arrow from
    // LoadCursorA has no cursor here and gives null.
    HCURSOR const hStatic = LoadCursorFromFileA(WriteFile("normal.cur", StaticCursorBytes()).c_str());
    HCURSOR const hAnimated = LoadCursorFromFileA(WriteFile("busy.ani", AnimatedCursorBytes()).c_str());
    ASSERT_NE(hStatic, nullptr);
    ASSERT_NE(hAnimated, nullptr);
    EXPECT_FALSE(hStatic->bAnimated);
    EXPECT_TRUE(hAnimated->bAnimated);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), nullptr);

    EXPECT_EQ(GetCursor(), nullptr);
    // SetCursor returns the previous cursor. Selecting the current one again is not counted, so
    // two calls with hStatic leave one selection, and switching to hAnimated makes two.
    EXPECT_EQ(SetCursor(hStatic), nullptr);
    EXPECT_EQ(SetCursor(hStatic), hStatic);
    EXPECT_EQ(Backend().GetCursorSelections(), 1);
    EXPECT_EQ(SetCursor(hAnimated), hStatic);
    EXPECT_EQ(Backend().GetCursorSelections(), 2);
    // A null cursor changes nothing.
    EXPECT_EQ(SetCursor(nullptr), hAnimated);
    EXPECT_EQ(GetCursor(), hAnimated);
    EXPECT_EQ(Backend().GetCursorSelections(), 2);
}

// Each corrupted file (offsets past the end, inflated counts, truncation, a frame list claiming
// billions of frames, a cut-off animation, plain text, empty input) must give null rather than a
// partly loaded cursor; a missing file and a null path must too.
TEST_F(WindowLayer, BrokenCursorFilesGiveNoCursor)
{
    std::vector<uint8_t> LyingOffset = StaticCursorBytes();
    LyingOffset[21] = 0x7F; // the image would start far past the end
    std::vector<uint8_t> ManyImages = StaticCursorBytes();
    ManyImages[4] = 0xFF; // 255 directory entries in a file with one
    std::vector<uint8_t> Truncated = StaticCursorBytes();
    Truncated.resize(10);
    std::vector<uint8_t> HugeChunk = AnimatedCursorBytes();
    HugeChunk[24] = 0xFF;
    HugeChunk[27] = 0x7F; // the frame list claims 2 billion frames
    std::vector<uint8_t> NoHeader = AnimatedCursorBytes();
    NoHeader.resize(24);
    std::vector<uint8_t> const Text = {'h', 'e', 'l', 'l', 'o'};

    struct SCase
    {
        char const* pName;
        std::vector<uint8_t> const* pBytes;
    };
    // Declared before the array because the array stores pointers to the byte vectors, which must
    // outlive the loop.
    std::vector<uint8_t> const Empty;
    SCase const Cases[] = {
        {"offset.cur", &LyingOffset}, {"count.cur", &ManyImages}, {"short.cur", &Truncated},
        {"chunk.ani", &HugeChunk},    {"noanih.ani", &NoHeader},  {"text.cur", &Text},
        {"empty.cur", &Empty},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(LoadCursorFromFileA(WriteFile(Case.pName, *Case.pBytes).c_str()), nullptr) << Case.pName;
    }
    EXPECT_EQ(LoadCursorFromFileA((fs::path(RZ5_TEST_OUTPUT_DIR) / "missing.cur").string().c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileA(nullptr), nullptr);
}

TEST_F(WindowLayer, PerformanceCounterFollowsTheManualClock)
{
    LARGE_INTEGER Frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&Frequency));
    // A frequency of 1000000 makes each counter tick one microsecond.
    EXPECT_EQ(Frequency.QuadPart, 1000000);

    LARGE_INTEGER Count{};
    ASSERT_TRUE(QueryPerformanceCounter(&Count));
    EXPECT_EQ(Count.QuadPart, 0);
    Backend().AdvanceMicroseconds(2700000);
    ASSERT_TRUE(QueryPerformanceCounter(&Count));
    EXPECT_EQ(Count.QuadPart, 2700000);

    // A sleep on the manual clock moves the time on without waiting.
    Sleep(50);
    Sleep(0);
    ASSERT_TRUE(QueryPerformanceCounter(&Count));
    // Sleep(50) adds 50000 µs, from 2700000 to 2750000, and Sleep(0) adds nothing, so the slept
    // total is 50 ms.
    EXPECT_EQ(Count.QuadPart, 2750000);
    EXPECT_EQ(Backend().GetSleptMilliseconds(), 50u);

    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

// Each counter reading moves the clock 1000 µs. The loop needs a reading beyond start + 1000000,
// which the 1001st gives; 1001 readings are 1001000 µs, and at 2400 cycles per µs that is
// 2402400000 cycles, 2402 after dividing by a million.
TEST_F(WindowLayer, AWaitOnTheCounterEndsWhenReadingsAdvanceTheClock)
{
    // A processor measurement: wait a second on the counter and count cycles.
    Backend().SetAdvancePerReading(1000);
    Backend().SetCyclesPerMicrosecond(2400);
    LARGE_INTEGER Frequency{};
    LARGE_INTEGER Count{};
    QueryPerformanceFrequency(&Frequency);
    QueryPerformanceCounter(&Count);
    int64_t const nTarget = Count.QuadPart + Frequency.QuadPart;
    uint64_t const nStartCycles = ReadTimeStampCounter();
    int32_t nReadings = 0;
    do
    {
        QueryPerformanceCounter(&Count);
        ++nReadings;
    } while (Count.QuadPart <= nTarget);
    uint64_t const nCycles = ReadTimeStampCounter() - nStartCycles;
    EXPECT_EQ(nReadings, 1001);
    EXPECT_EQ(static_cast<int64_t>(nCycles) / 1000000, 2402);
}

TEST_F(WindowLayer, SteadyClockNeverRunsBackwards)
{
    // On the steady clock the value just set is ignored, so the first reading must be below it,
    // and later readings and cycle counts may not fall.
    Backend().UseSteadyClock();
    Backend().SetMicroseconds(123456789); // ignored on the steady clock
    LARGE_INTEGER First{};
    LARGE_INTEGER Second{};
    QueryPerformanceCounter(&First);
    uint64_t const nFirstCycles = ReadTimeStampCounter();
    QueryPerformanceCounter(&Second);
    EXPECT_GE(First.QuadPart, 0);
    EXPECT_LT(First.QuadPart, 123456789);
    EXPECT_GE(Second.QuadPart, First.QuadPart);
    EXPECT_GE(ReadTimeStampCounter(), nFirstCycles);
}

TEST_F(WindowLayer, MemoryStatusReports512MiB)
{
    MEMORYSTATUS Status;
    // The record is filled with 0x5A first so that every checked field proves it was written: all
    // are zeroed, dwLength included, except the two physical figures, 0x20000000 bytes or 512 MiB.
    std::memset(&Status, 0x5A, sizeof(Status));
    GlobalMemoryStatus(&Status);
    EXPECT_EQ(Status.dwLength, 0u);
    EXPECT_EQ(Status.dwMemoryLoad, 0u);
    EXPECT_EQ(Status.dwTotalPhys, 0x20000000u);
    EXPECT_EQ(Status.dwAvailPhys, 0x20000000u);
    EXPECT_EQ(Status.dwTotalPageFile, 0u);
    EXPECT_EQ(Status.dwAvailPageFile, 0u);
    EXPECT_EQ(Status.dwTotalVirtual, 0u);
    EXPECT_EQ(Status.dwAvailVirtual, 0u);
    // A null record is accepted.
    GlobalMemoryStatus(nullptr);
}

TEST_F(WindowLayer, ANewBackendStartsWithNothing)
{
    // A window, a queued message, a pressed key and a hidden cursor are left on the old backend;
    // the new one must show none of them, so the cursor counter restarts and ShowCursor(true)
    // returns 1.
    CreateWindowExA(0, "C", "T", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    PostMessageA(nullptr, WM_CHAR, 1, 0);
    Backend().SetKeyDown(65, true);
    ShowCursor(false);

    CHeadlessBackend& Fresh = UseHeadlessBackend();
    EXPECT_EQ(&AccessPlatformBackend(), &Fresh);
    EXPECT_EQ(Fresh.GetGameWindow(), nullptr);
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(GetAsyncKeyState(65), 0);
    EXPECT_EQ(ShowCursor(true), 1);

    // Without a backend the layer makes a headless one on the steady clock.
    SetPlatformBackend(nullptr);
    auto* pDefault = dynamic_cast<CHeadlessBackend*>(&AccessPlatformBackend());
    ASSERT_NE(pDefault, nullptr);
    EXPECT_FALSE(pDefault->IsManualClock());
}
} // namespace
