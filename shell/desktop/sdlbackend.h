// The layer's machine on SDL: the game window, its events as window messages, keys, mouse and message boxes.
#pragma once

#include <memory>
#include <string>

#include "port/platform/headlessbackend.h"
#include "shell/desktop/cursors.h"
#include "shell/desktop/gameopenglview.h"

union SDL_Event;
struct SDL_Cursor;

namespace Mvask
{
class BasicHWNDImpOBJC;
class CDisplayServices;

// Runs the layer on SDL's video: CreateWindowExA makes the game window
// object (opened by the device's reset), the window's events become window
// messages through the game view, and the keys and the mouse are read from
// what the events said. The clock is the headless one (steady, or manual in
// tests). Closing the window queues WM_DESTROY.
class CSDLBackend : public CHeadlessBackend
{
public:
    // The backend when SDL's video starts, else null with the reason.
    static std::unique_ptr<CSDLBackend> Create(std::string& Error);
    ~CSDLBackend() override;

    // The display services the window object uses (not owned; null for SDL's).
    void SetDisplayServices(CDisplayServices const* pDisplays) { m_pDisplays = pDisplays; }

    BasicHWNDImpOBJC* AccessGameWindow() { return m_pGameWindow.get(); }
    GameOpenGLView& AccessView() { return m_View; }

    bool IsKeyDown(int32_t nCode) const override;
    POINT GetCursorPosition() const override;
    void WaitForEvents(uint32_t nMilliseconds) override;
    void StartTemporaryWindowedMode() override;
    void DoneTemporaryWindowedMode() override;
    void UnhideOpenGL() override;
    RECT GetWindowFrame(HWND hWnd) const override;

    // One event of the machine, as the pump hands it on (tests give theirs).
    void HandleEvent(SDL_Event const& Event);

    // The cursor image the graphics device was given (R, G, B, A rows and
    // the hot spot) becomes the game view's device cursor; false when SDL
    // cannot make it.
    bool ShowDeviceCursor(uint8_t const* pRGBA, int32_t nWidth, int32_t nHeight, int32_t nHotX, int32_t nHotY);
    SDL_Cursor* GetDeviceCursor() const { return m_pDeviceCursor; }

protected:
    CSDLBackend();

    void PumpEvents() override;
    void DiscardMouseButtonEvents() override;
    int32_t AskMessageBox(SMessageBox const& Box) override;
    void OnWindowCreated(HWND__& Window) override;
    void OnWindowDestroyed(HWND__& Window) override;
    void OnWindowShown(HWND__& Window) override;
    bool IsWindowShownNow(HWND__ const& Window) const override;
    void OnCursorShown(bool bShow) override;
    void OnCursorSelected(HCURSOR hCursor) override;

private:
    void ApplyCursorChoice();
    bool IsOurWindow(uint32_t nWindowID) const;

    GameOpenGLView m_View;
    std::unique_ptr<BasicHWNDImpOBJC> m_pGameWindow;
    // The game's cursors as SDL shows them; made once the video runs, gone before it stops.
    std::unique_ptr<CShellCursors> m_pCursors;
    CDisplayServices const* m_pDisplays = nullptr;
    bool m_bFullscreenTabbed = false;
    bool m_bSystemCursorShown = true;
    // Owned; replaced by the next image.
    SDL_Cursor* m_pDeviceCursor = nullptr;
};
} // namespace Mvask
