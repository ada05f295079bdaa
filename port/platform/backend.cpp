// The machine behind the Win32-style layer: the window-message queue, the game window, cursors, keys and time.
#include "port/platform/backend.h"

#include <cstdio>

#include "port/platform/cursorfile.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"

namespace
{
// Cursor files are a few kilobytes; anything far larger is not one.
constexpr long MAX_CURSOR_FILE_SIZE = 16L * 1024L * 1024L;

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
    PumpEvents();
    std::lock_guard<std::mutex> const Lock(m_QueueMutex);
    if (m_Queue.empty())
    {
        return false;
    }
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

HWND CPlatformBackend::CreateGameWindow(char const* pClassName, char const* pName, DWORD nStyle, int32_t x,
                                        int32_t y, int32_t nWidth, int32_t nHeight)
{
    if (m_pWindow != nullptr)
    {
        return nullptr;
    }
    m_pWindow = std::make_unique<HWND__>();
    m_pWindow->ClassName = pClassName != nullptr ? pClassName : "";
    m_pWindow->Name = pName != nullptr ? pName : "";
    m_pWindow->nStyle = nStyle;
    m_pWindow->x = x;
    m_pWindow->y = y;
    m_pWindow->nWidth = nWidth;
    m_pWindow->nHeight = nHeight;
    m_pWindow->bVisible = (nStyle & WS_VISIBLE) != 0;
    OnWindowCreated(*m_pWindow);
    return m_pWindow.get();
}

bool CPlatformBackend::DestroyGameWindow(HWND hWnd)
{
    if (hWnd == nullptr || hWnd != m_pWindow.get())
    {
        return false;
    }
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
    bool const bWasVisible = m_pWindow->bVisible;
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

void CPlatformBackend::PumpEvents()
{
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
        pBackend = std::make_unique<CHeadlessBackend>();
    }
    return *pBackend;
}

void SetPlatformBackend(std::unique_ptr<CPlatformBackend> pBackend)
{
    Backend() = std::move(pBackend);
}
