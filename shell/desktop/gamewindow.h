// The game's one window: its SDL window and GL context, display modes, the windowed and full-screen states.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace Mvask
{
struct SDisplayMode
{
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBitsPerPixel = 0;
    int32_t m_nRefreshRate = 0;
    bool operator==(SDisplayMode const&) const = default;
};

// The display services the window needs: SDL's, or a scripted set in tests.
class CDisplayServices
{
public:
    virtual ~CDisplayServices() = default;
    // The display's mode now (the desktop's).
    virtual SDisplayMode GetCurrentMode(int32_t nDisplay) const = 0;
    virtual std::vector<SDisplayMode> ListModes(int32_t nDisplay) const = 0;
};
std::unique_ptr<CDisplayServices> CreateSDLDisplayServices();

// The best mode of the list for the bits and size (and the refresh rate when
// it is not 0): the smallest mode that holds the size, the wanted bits
// before others (24 and 32 count as the same), then the wanted refresh rate,
// else the highest. False when no mode holds the size (or has the rate).
bool FindBestMode(std::vector<SDisplayMode> const& Modes, int32_t nBits, int32_t nWidth, int32_t nHeight,
                  int32_t nRefreshRate, SDisplayMode& Best);

// One screen configuration.
struct ScreenState
{
    bool mFullscreen = false;
    int32_t mRefreshRate = 0;
    bool mForceSync = false;
    int32_t mWide = 0;
    int32_t mHigh = 0;
    int32_t mColorBits = 0;
    // -1 chooses (24).
    int32_t mDepthBits = 0;
    int32_t mStencilBits = 0;
    int32_t mAntiAlias = 0;
    bool mStretched = false;
    // The display mode chosen for full screen.
    bool mHasFullMode = false;
    SDisplayMode mFullMode;
    int32_t mRendererID = 0;
    bool mWindowHidden = false;
    bool operator==(ScreenState const&) const = default;
};

// The next weaker pixel format after one that could not be made:
// multisampling 4, 2, 0, then no stencil, then depth 16, then no depth.
// False when nothing is left to give up.
bool DegradePixelFormat(ScreenState& State);

// The game window. CreateWindowExA makes it with the size, name and style;
// the device's reset opens it in a state; it keeps a stack of up to three
// states so that alerts and minimising can drop to windowed play and return.
class BasicHWNDImpOBJC
{
public:
    static constexpr int32_t STATE_STACK_SIZE = 3;
    static constexpr uint32_t VISIBLE_STYLE = 0x10000000u;

    // The display services are not owned; null takes SDL's.
    BasicHWNDImpOBJC(int32_t nWidth, int32_t nHeight, std::string Name, uint32_t nFlags,
                     CDisplayServices const* pDisplays = nullptr);
    BasicHWNDImpOBJC(BasicHWNDImpOBJC const&) = delete;
    BasicHWNDImpOBJC& operator=(BasicHWNDImpOBJC const&) = delete;
    virtual ~BasicHWNDImpOBJC();

    // The window object made last and not closed, or null.
    static BasicHWNDImpOBJC* getGameWindowWrapper();

    // Opens (or changes) the window to the state; false when it cannot be
    // prepared or made, and then the window stays as it was.
    bool openOnAdapter(int32_t nDisplay, float fWidth, float fHeight, int32_t nColorBits, bool bFullscreen,
                       int32_t nRefreshRate = 0, bool bSync = true, int32_t nAntiAlias = 0, bool bStretched = false);
    // Adjusts the state for use on the display; false when it cannot be used.
    bool prepareScreenStateForUse(ScreenState& State, int32_t nDisplay) const;
    // Makes the state the one in force; false (logged, nothing changed) when
    // no window or context could be made for it.
    bool resetToState(ScreenState const& State, int32_t nDisplay);

    void startTemporaryWindowedMode();
    void doneTemporaryWindowedMode();
    int32_t getStateUsed() const { return m_nStateUsed; }
    // Switches between windowed and full-screen play (Alt+Enter).
    void toggleFullscreen();
    // A full-screen window takes the screen (after the intro).
    void UnhideOpenGL();

    bool isFullscreen() const { return m_Now.mFullscreen; }
    // Shows or hides a windowed window; answers whether it was visible. In
    // full screen it changes nothing and answers true.
    bool showIt(bool bShow);
    // Shows the finished frame.
    void present();
    // Closes the window and its context.
    void close();

    ScreenState const& getNow() const { return m_Now; }
    SDL_Window* getWindow() const { return m_pWindow; }
    void* getContext() const { return m_pContext; }
    uint32_t getWindowID() const;
    int32_t getDisplay() const { return m_nDisplay; }
    int32_t getWidth() const { return m_nWidth; }
    int32_t getHeight() const { return m_nHeight; }
    uint32_t getFlags() const { return m_nFlags; }
    std::string const& getName() const { return m_Name; }

protected:
    // Makes a new window and context for the state (weakening the pixel
    // format until one can be made); false, with nothing changed, when none can.
    virtual bool makeToState(ScreenState& State, int32_t nDisplay);
    // Changes the existing window to the state; false when that failed.
    virtual bool changeToState(ScreenState const& State, int32_t nDisplay);
    // Sets OpenGL up for the state and clears the screen.
    virtual void resetOpenGL(ScreenState const& State);
    // Destroys the window and context that were replaced.
    void releaseSurface(SDL_Window* pWindow, void* pContext);
    bool samePixelFormat(ScreenState const& State) const;

    CDisplayServices const* m_pDisplays;
    std::unique_ptr<CDisplayServices> m_pOwnDisplays;
    int32_t m_nDisplay = 0;
    SDL_Window* m_pWindow = nullptr;
    void* m_pContext = nullptr;
    ScreenState m_Now;
    std::array<ScreenState, STATE_STACK_SIZE> m_StateStack{};
    int32_t m_nStateUsed = 0;
    int32_t m_nWidth;
    int32_t m_nHeight;
    std::string m_Name;
    uint32_t m_nFlags;
    bool m_bFirstTimeEver = true;
};
} // namespace Mvask
