// The machine behind the Win32-style layer: the window-message queue, the game window, cursors, keys and time.
#include "port/platform/backend.h"

#include <algorithm>
#include <cstdio>
#include <sys/time.h>

#include "port/platform/cursorfile.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"

namespace
{
// Cursor files are a few kilobytes; anything far larger is not one.
constexpr long MAX_CURSOR_FILE_SIZE = 16L * 1024L * 1024L;

// Reads the whole file into Data; fails when it cannot be opened, sought or fully read, when ftell
// fails or when it exceeds the size limit. Data may already be resized when the read comes up
// short.
bool ReadWholeFile(char const* pPath, std::vector<uint8_t>& Data)
{
    FILE* const pFile = fopen_fixed(pPath, "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    bool bRead = false;
    if (std::fseek(pFile, 0, SEEK_END) == 0)
    {
        long const nSize = std::ftell(pFile);
        if (nSize >= 0 && nSize <= MAX_CURSOR_FILE_SIZE && std::fseek(pFile, 0, SEEK_SET) == 0)
        {
            Data.resize(static_cast<size_t>(nSize));
            bRead = std::fread(Data.data(), 1, Data.size(), pFile) == Data.size();
        }
    }
    std::fclose(pFile);
    return bRead;
}

// Function-local static: made on first call and holding whichever backend is current.
std::unique_ptr<CPlatformBackend>& Backend()
{
    static std::unique_ptr<CPlatformBackend> _pBackend;
    return _pBackend;
}
} // namespace

CPlatformBackend::CPlatformBackend() = default;

CPlatformBackend::~CPlatformBackend() = default;

bool CPlatformBackend::PeekWindowMessage(MSG* pMsg, bool bRemove)
{
    // Pumping runs before the lock is taken, so anything it does that posts a message does not
    // block on the mutex this thread would already hold.
    PumpEvents();
    std::lock_guard<std::mutex> const Lock(m_QueueMutex);
    if (m_Queue.empty())
    {
        return false;
    }
    // pMsg may be null to test for a message; bRemove false leaves it at the front.
    if (pMsg != nullptr)
    {
        *pMsg = m_Queue.front();
    }
    if (bRemove)
    {
        m_Queue.pop_front();
    }
    return true;
}

void CPlatformBackend::PostWindowMessage(MSG const& Msg)
{
    std::lock_guard<std::mutex> const Lock(m_QueueMutex);
    // Appended at the back, so messages leave in the order posted.
    m_Queue.push_back(Msg);
}

size_t CPlatformBackend::GetWindowMessageCount() const
{
    std::lock_guard<std::mutex> const Lock(m_QueueMutex);
    return m_Queue.size();
}

void CPlatformBackend::ClearWindowMessages()
{
    std::lock_guard<std::mutex> const Lock(m_QueueMutex);
    m_Queue.clear();
}

void CPlatformBackend::RemoveOldestWindowMessage()
{
    std::lock_guard<std::mutex> const Lock(m_QueueMutex);
    if (!m_Queue.empty())
    {
        m_Queue.pop_front();
    }
}

void CPlatformBackend::ProcessPendingEvents()
{
    PumpEvents();
}

void CPlatformBackend::DropPendingClicks()
{
    DiscardMouseButtonEvents();
}

void CPlatformBackend::ProcessEventsFor(uint32_t nMilliseconds)
{
    // A click that arrived while the caller was busy is not meant for what comes next.
    DiscardMouseButtonEvents();
    int64_t const nStart = GetMicroseconds();
    int64_t const nWanted = static_cast<int64_t>(nMilliseconds) * 1000;
    // A wait of 0 still pumps once before returning.
    while (true)
    {
        PumpEvents();
        int64_t const nElapsed = GetMicroseconds() - nStart;
        if (nElapsed >= nWanted)
        {
            break;
        }
        // Short rests, so that events are taken soon after they arrive.
        int64_t const nRest = std::min<int64_t>((nWanted - nElapsed + 999) / 1000, 10);
        // Rests round up to whole milliseconds and are capped at 10: 25300 us left gives 26, cut
        // to 10, and 400 us gives 1, so the loop never waits 0 ms while time remains.
        WaitForEvents(static_cast<uint32_t>(nRest));
    }
}

void CPlatformBackend::WaitForEvents(uint32_t nMilliseconds)
{
    Sleep(nMilliseconds);
}

HWND CPlatformBackend::CreateGameWindow(char const* pClassName, char const* pName, DWORD nStyle, int32_t x,
                                        int32_t y, int32_t nWidth, int32_t nHeight)
{
    // Only one game window exists at a time; a second call returns null and leaves the first.
    if (m_pWindow != nullptr)
    {
        return nullptr;
    }
    m_pWindow = std::make_unique<HWND__>();
    // Null names become empty strings.
    m_pWindow->ClassName = pClassName != nullptr ? pClassName : "";
    m_pWindow->Name = pName != nullptr ? pName : "";
    m_pWindow->nStyle = nStyle;
    m_pWindow->x = x;
    m_pWindow->y = y;
    m_pWindow->nWidth = nWidth;
    m_pWindow->nHeight = nHeight;
    m_pWindow->bVisible = (nStyle & WS_VISIBLE) != 0;
    // The hook runs after every field is filled in.
    OnWindowCreated(*m_pWindow);
    return m_pWindow.get();
}

bool CPlatformBackend::DestroyGameWindow(HWND hWnd)
{
    if (hWnd == nullptr || hWnd != m_pWindow.get())
    {
        return false;
    }
    // The hook sees the window before it is freed; the handle is invalid afterwards.
    OnWindowDestroyed(*m_pWindow);
    m_pWindow.reset();
    return true;
}

bool CPlatformBackend::ShowGameWindow(HWND hWnd, bool bShow)
{
    if (hWnd == nullptr || hWnd != m_pWindow.get())
    {
        return false;
    }
    // Returns the visibility before the change, as ShowWindow does.
    bool const bWasVisible = IsWindowShownNow(*m_pWindow);
    m_pWindow->bVisible = bShow;
    OnWindowShown(*m_pWindow);
    return bWasVisible;
}

HWND CPlatformBackend::GetGameWindow() const
{
    return m_pWindow.get();
}

int32_t CPlatformBackend::ShowSystemCursor(bool bShow)
{
    // The count moves by one each call, while m_bCursorShown follows only the latest call: hide,
    // hide, show leaves the count one below where it started and the cursor marked shown.
    m_nCursorDisplayCount += bShow ? 1 : -1;
    m_bCursorShown = bShow;
    OnCursorShown(bShow);
    return m_nCursorDisplayCount;
}

int32_t CPlatformBackend::GetCursorDisplayCount() const
{
    return m_nCursorDisplayCount;
}

bool CPlatformBackend::IsCursorShown() const
{
    return m_bCursorShown;
}

HCURSOR CPlatformBackend::LoadCursorFile(char const* pPath)
{
    if (pPath == nullptr)
    {
        return nullptr;
    }
    // Each cursor is owned by m_Cursors until the backend is destroyed; holding them by unique_ptr
    // keeps handles valid when the vector grows. A failed load frees the cursor.
    auto pCursor = std::make_unique<HCURSOR__>();
    if (!ReadWholeFile(pPath, pCursor->Data))
    {
        return nullptr;
    }
    // Only a file whose every image and step can be shown is a cursor.
    SCursorFile Decoded;
    if (!DecodeCursorFile(pCursor->Data, Decoded))
    {
        return nullptr;
    }
    pCursor->Path = pPath;
    pCursor->bAnimated = Decoded.bAnimated;
    m_Cursors.push_back(std::move(pCursor));
    return m_Cursors.back().get();
}

HCURSOR CPlatformBackend::SelectCursor(HCURSOR hCursor)
{
    HCURSOR const hPrevious = m_hCursor;
    // Null or the current cursor changes nothing and calls no hook, but the previous cursor is
    // still returned.
    if (hCursor != nullptr && hCursor != m_hCursor)
    {
        m_hCursor = hCursor;
        OnCursorSelected(hCursor);
    }
    return hPrevious;
}

HCURSOR CPlatformBackend::GetSelectedCursor() const
{
    return m_hCursor;
}

void CPlatformBackend::SetCursorVisibility(bool bShow)
{
    // Unlike ShowSystemCursor, the display count is untouched.
    m_bCursorShown = bShow;
    OnCursorShown(bShow);
}

int32_t CPlatformBackend::ShowMessageBox(SMessageBox const& Box)
{
    // A responder, when set, is asked instead of AskMessageBox.
    int32_t nAnswer = m_MessageBoxResponder ? m_MessageBoxResponder(Box) : AskMessageBox(Box);
    // With no buttons every answer falls back to 0.
    if (nAnswer < 0 || static_cast<size_t>(nAnswer) >= Box.Buttons.size())
    {
        // An answer that names no button counts as the default one.
        nAnswer = 0;
    }
    return nAnswer;
}

void CPlatformBackend::SetMessageBoxResponder(MessageBoxResponder Responder)
{
    m_MessageBoxResponder = std::move(Responder);
}

void CPlatformBackend::StartTemporaryWindowedMode()
{
}

void CPlatformBackend::DoneTemporaryWindowedMode()
{
}

void CPlatformBackend::UnhideOpenGL()
{
}

RECT CPlatformBackend::GetWindowFrame(HWND hWnd) const
{
    if (hWnd == nullptr || hWnd != m_pWindow.get())
    {
        return RECT{0, 0, 0, 0};
    }
    // right and bottom are x + width and y + height.
    return RECT{hWnd->x, hWnd->y, hWnd->x + hWnd->nWidth, hWnd->y + hWnd->nHeight};
}

int64_t CPlatformBackend::GetCalendarMicroseconds() const
{
    timeval Now{};
    ::gettimeofday(&Now, nullptr);
    // Wall-clock time since the Unix epoch, so it moves when the system clock is set.
    return static_cast<int64_t>(Now.tv_sec) * 1000000 + Now.tv_usec;
}

void CPlatformBackend::PumpEvents()
{
}

void CPlatformBackend::DiscardMouseButtonEvents()
{
}

int32_t CPlatformBackend::AskMessageBox(SMessageBox const& Box)
{
    // Nobody to ask: the text goes to the error output and the default button is taken.
    std::fprintf(stderr, "%s: %s\n", Box.Caption.c_str(), Box.Text.c_str());
    return 0;
}

void CPlatformBackend::OnWindowCreated(HWND__& /*Window*/)
{
}

void CPlatformBackend::OnWindowDestroyed(HWND__& /*Window*/)
{
}

void CPlatformBackend::OnWindowShown(HWND__& /*Window*/)
{
}

bool CPlatformBackend::IsWindowShownNow(HWND__ const& Window) const
{
    return Window.bVisible;
}

void CPlatformBackend::OnCursorShown(bool /*bShow*/)
{
}

void CPlatformBackend::OnCursorSelected(HCURSOR /*hCursor*/)
{
}

CPlatformBackend& AccessPlatformBackend()
{
    std::unique_ptr<CPlatformBackend>& pBackend = Backend();
    if (pBackend == nullptr)
    {
        // Without a backend set, a headless one is made on first use.
        pBackend = std::make_unique<CHeadlessBackend>();
    }
    return *pBackend;
}

void SetPlatformBackend(std::unique_ptr<CPlatformBackend> pBackend)
{
    // The previous backend is destroyed here, along with its window and cursors, so their handles
    // become invalid; null makes the next access create a headless one.
    Backend() = std::move(pBackend);
}
