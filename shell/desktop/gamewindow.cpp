// The game's one window: its SDL window and GL context, display modes, the windowed and full-screen states.
#include "shell/desktop/gamewindow.h"

#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
// Logs at error level unless the preferences say otherwise, so the info lines below are silent by
// default; its module name works out to gamewindow.cpp.
Logging gameWindowLog("code", "gamewindow.cpp", Logging::LEVEL_ERROR);

// The depth a state gets when it asks for -1, the value openOnAdapter always sets.
constexpr int32_t DEFAULT_DEPTH_BITS = 24;
constexpr int32_t DEFAULT_STENCIL_BITS = 8;
// Width at or below which resetToState leaves the window hidden.
constexpr int32_t SMALL_WINDOW = 256;

// Set by each constructor and cleared only by the destructor of that same object, so it names the
// most recently made window still alive.
BasicHWNDImpOBJC* gLastWind = nullptr;

// Used only to compare depths in FindBestMode; other values, such as 16, pass through unchanged.
int32_t BitsClass(int32_t nBits)
{
    // A 24-bit colour in 32-bit pixels is the same choice as 32 bits.
    return nBits == 24 ? 32 : nBits;
}

class CSDLDisplayServices : public CDisplayServices
{
public:
    // The desktop mode of the display; when SDL cannot read it the answer is an all-zero mode, so
    // a windowed state then gets 0 colour bits.
    SDisplayMode GetCurrentMode(int32_t nDisplay) const override
    {
        SDL_DisplayMode Mode{};
        if (SDL_GetDesktopDisplayMode(nDisplay, &Mode) != 0)
        {
            return SDisplayMode{};
        }
        return Convert(Mode);
    }

    std::vector<SDisplayMode> ListModes(int32_t nDisplay) const override
    {
        std::vector<SDisplayMode> Modes;
        // A negative count from SDL on error skips the loop and yields an empty list, which makes
        // every full-screen lookup fail.
        int const nCount = SDL_GetNumDisplayModes(nDisplay);
        for (int i = 0; i < nCount; ++i)
        {
            SDL_DisplayMode Mode{};
            // Modes SDL cannot read are left out rather than added as zeros.
            if (SDL_GetDisplayMode(nDisplay, i, &Mode) == 0)
            {
                Modes.push_back(Convert(Mode));
            }
        }
        return Modes;
    }

private:
    static SDisplayMode Convert(SDL_DisplayMode const& Mode)
    {
        // 24 is stored as 32, as in BitsClass, so a 24-bit desktop and a 32-bit request compare
        // equal in samePixelFormat.
        int32_t nBits = static_cast<int32_t>(SDL_BITSPERPIXEL(Mode.format));
        if (nBits == 24)
        {
            nBits = 32;
        }
        return SDisplayMode{Mode.w, Mode.h, nBits, Mode.refresh_rate};
    }
};

void SetGLAttributes(ScreenState const& State)
{
    // Clears attributes set for an earlier trial, so each attempt in makeToState requests only
    // what this state asks for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Any depth of 24 or more asks for 8 bits per channel; anything below, for example 16, asks
    // for 5 bits each.
    int const nChannel = State.mColorBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, nChannel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, nChannel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, nChannel);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, State.mDepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, State.mStencilBits);
    // A multisample count of 0 turns multisample buffers off; 2 or 4 requests that many samples.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, State.mAntiAlias != 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, State.mAntiAlias);
    // Textures and buffers made in the previous context live on in a new one.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
}
} // namespace

std::unique_ptr<CDisplayServices> CreateSDLDisplayServices()
{
    // Used by the window constructor when it is given no display services.
    return std::make_unique<CSDLDisplayServices>();
}

bool FindBestMode(std::vector<SDisplayMode> const& Modes, int32_t nBits, int32_t nWidth, int32_t nHeight,
                  int32_t nRefreshRate, SDisplayMode& Best)
{
    bool bFound = false;
    // Example for 800x600 at 32 bits: 1024x768x32 loses to 800x600x16 on area alone, and
    // 800x600x32 then beats 800x600x16 on bit class; between otherwise equal modes the higher
    // refresh rate wins.
    auto Better = [&](SDisplayMode const& A, SDisplayMode const& B) {
        // Areas are multiplied in 64 bits so a large width times a large height cannot overflow.
        int64_t const nAreaA = static_cast<int64_t>(A.m_nWidth) * A.m_nHeight;
        int64_t const nAreaB = static_cast<int64_t>(B.m_nWidth) * B.m_nHeight;
        if (nAreaA != nAreaB)
        {
            return nAreaA < nAreaB;
        }
        bool const bBitsA = BitsClass(A.m_nBitsPerPixel) == BitsClass(nBits);
        bool const bBitsB = BitsClass(B.m_nBitsPerPixel) == BitsClass(nBits);
        if (bBitsA != bBitsB)
        {
            return bBitsA;
        }
        if (A.m_nBitsPerPixel != B.m_nBitsPerPixel)
        {
            return A.m_nBitsPerPixel > B.m_nBitsPerPixel;
        }
        return A.m_nRefreshRate > B.m_nRefreshRate;
    };
    for (SDisplayMode const& Mode : Modes)
    {
        // A mode smaller than the wanted size in either direction is never chosen; a size of 0 by
        // 0 accepts every mode.
        if (Mode.m_nWidth < nWidth || Mode.m_nHeight < nHeight)
        {
            continue;
        }
        if (nRefreshRate != 0 && Mode.m_nRefreshRate != nRefreshRate)
        {
            continue;
        }
        // The first mode that passes the filters is taken as is; later ones replace it only when
        // strictly better, so among exact ties the earliest in the list stays.
        if (!bFound || Better(Mode, Best))
        {
            Best = Mode;
            bFound = true;
        }
    }
    return bFound;
}

bool DegradePixelFormat(ScreenState& State)
{
    // Each call gives up exactly one step, so repeated calls walk 8 to 4 to 2 to 0 samples, then
    // stencil, then depth 24 to 16 to 0; a 3-sample request goes to 2 first.
    if (State.mAntiAlias > 4)
    {
        State.mAntiAlias = 4;
    }
    else if (State.mAntiAlias > 2)
    {
        State.mAntiAlias = 2;
    }
    else if (State.mAntiAlias > 0)
    {
        State.mAntiAlias = 0;
    }
    else if (State.mStencilBits != 0)
    {
        State.mStencilBits = 0;
    }
    else if (State.mDepthBits > 16)
    {
        State.mDepthBits = 16;
    }
    else if (State.mDepthBits != 0)
    {
        State.mDepthBits = 0;
    }
    else
    {
        return false;
    }
    return true;
}

BasicHWNDImpOBJC::BasicHWNDImpOBJC(int32_t nWidth, int32_t nHeight, std::string Name, uint32_t nFlags,
                                   CDisplayServices const* pDisplays)
    : m_pDisplays(pDisplays),
      m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_Name(std::move(Name)),
      m_nFlags(nFlags)
{
    // Without services from the caller the window makes SDL's and owns them through m_pOwnDisplays
    // for as long as it lives.
    if (m_pDisplays == nullptr)
    {
        m_pOwnDisplays = CreateSDLDisplayServices();
        m_pDisplays = m_pOwnDisplays.get();
    }
    gLastWind = this;
}

BasicHWNDImpOBJC::~BasicHWNDImpOBJC()
{
    // Releases the context and SDL window before the members go.
    close();
    if (gLastWind == this)
    {
        gLastWind = nullptr;
    }
}

BasicHWNDImpOBJC* BasicHWNDImpOBJC::getGameWindowWrapper()
{
    return gLastWind;
}

uint32_t BasicHWNDImpOBJC::getWindowID() const
{
    // 0 while no window is open.
    return m_pWindow != nullptr ? SDL_GetWindowID(m_pWindow) : 0;
}

bool BasicHWNDImpOBJC::openOnAdapter(int32_t nDisplay, float fWidth, float fHeight, int32_t nColorBits,
                                     bool bFullscreen, int32_t nRefreshRate, bool bSync, int32_t nAntiAlias,
                                     bool bStretched)
{
    ScreenState State;
    State.mFullscreen = bFullscreen;
    // Sizes beyond any screen are refused below, not wrapped.
    State.mWide = std::isfinite(fWidth) && fWidth > 0.0f && fWidth < 65536.0f ? static_cast<int32_t>(fWidth) : 0;
    State.mHigh = std::isfinite(fHeight) && fHeight > 0.0f && fHeight < 65536.0f ? static_cast<int32_t>(fHeight) : 0;
    State.mColorBits = nColorBits;
    // -1 lets prepareScreenStateForUse fill in the default depth of 24 bits.
    State.mDepthBits = -1;
    State.mStencilBits = DEFAULT_STENCIL_BITS;
    State.mAntiAlias = nAntiAlias;
    State.mRefreshRate = nRefreshRate;
    State.mForceSync = bSync;
    State.mStretched = bStretched;
    // A window made without the visible style starts out hidden.
    State.mWindowHidden = (m_nFlags & VISIBLE_STYLE) == 0;
    if (!prepareScreenStateForUse(State, nDisplay))
    {
        return false;
    }
    return resetToState(State, nDisplay);
}

bool BasicHWNDImpOBJC::prepareScreenStateForUse(ScreenState& State, int32_t nDisplay) const
{
    // A stale full-screen mode is cleared so a windowed state never carries one into makeToState
    // or changeToState.
    State.mHasFullMode = false;
    State.mFullMode = SDisplayMode{};
    if (State.mFullscreen)
    {
        std::vector<SDisplayMode> const Modes = m_pDisplays->ListModes(nDisplay);
        SDisplayMode Mode;
        // No display mode is stretched here: the lookup by rate, then by size.
        bool bFound = State.mRefreshRate != 0 &&
                      FindBestMode(Modes, State.mColorBits, State.mWide, State.mHigh, State.mRefreshRate, Mode);
        // With no rate asked, or none matching, any rate is accepted; 1024x768 at 75 Hz on a
        // display offering only 60 Hz falls back to the 60 Hz mode.
        if (!bFound)
        {
            bFound = FindBestMode(Modes, State.mColorBits, State.mWide, State.mHigh, 0, Mode);
        }
        if (!bFound)
        {
            gameWindowLog.error(osExcept("Cannot find a fullscreen display mode!", -1, __FILE__, __LINE__));
            return false;
        }
        // The state now describes the mode itself: a request for 1000x700 on a display whose best
        // fit is 1024x768 becomes 1024x768 with that mode's bits.
        State.mHasFullMode = true;
        State.mFullMode = Mode;
        State.mWide = Mode.m_nWidth;
        State.mHigh = Mode.m_nHeight;
        State.mColorBits = Mode.m_nBitsPerPixel;
    }
    else
    {
        if (State.mWide <= 0 || State.mHigh <= 0)
        {
            gameWindowLog.error("A window needs a size: %d x %d", State.mWide, State.mHigh);
            return false;
        }
        // Windowed play takes the desktop's colour depth whatever was asked.
        State.mColorBits = m_pDisplays->GetCurrentMode(nDisplay).m_nBitsPerPixel;
    }
    if (State.mDepthBits == -1)
    {
        State.mDepthBits = DEFAULT_DEPTH_BITS;
    }
    return true;
}

bool BasicHWNDImpOBJC::samePixelFormat(ScreenState const& State) const
{
    return m_Now.mColorBits == State.mColorBits && m_Now.mDepthBits == State.mDepthBits &&
           m_Now.mStencilBits == State.mStencilBits && m_Now.mAntiAlias == State.mAntiAlias;
}

bool BasicHWNDImpOBJC::resetToState(ScreenState const& State, int32_t nDisplay)
{
    ScreenState Wanted = State;
    bool bDone = false;
    // Only an open window whose colour, depth, stencil and multisampling match the state in force
    // is changed in place; any other pixel format needs a new window and context. Because m_Now
    // holds the format actually made, a request repeating a format that had to be weakened differs
    // from it and makes a new window.
    if (m_pWindow != nullptr && m_pContext != nullptr && samePixelFormat(Wanted))
    {
        bDone = changeToState(Wanted, nDisplay);
    }
    else
    {
        gameWindowLog.info("creating window...");
        bDone = makeToState(Wanted, nDisplay);
    }
    if (!bDone)
    {
        // The window and the state in force stay as they were.
        gameWindowLog.error("The screen could not be set to %d x %d (%s); the previous window stays.", State.mWide,
                  State.mHigh, State.mFullscreen ? "full screen" : "windowed");
        return false;
    }
    // Wanted may have been weakened by makeToState, so the state in force records what was
    // actually made.
    m_Now = Wanted;
    // Kept so toggleFullscreen and the temporary windowed mode reopen on the same display.
    m_nDisplay = nDisplay;
    if (m_pWindow != nullptr)
    {
        // A wider window is shown and raised even when the state asked for it hidden, and the
        // visible style then records it as shown for showIt.
        if (m_Now.mWide > SMALL_WINDOW)
        {
            gameWindowLog.info("make visible...");
            SDL_ShowWindow(m_pWindow);
            SDL_RaiseWindow(m_pWindow);
            m_nFlags |= VISIBLE_STYLE;
        }
    }
    m_bFirstTimeEver = false;
    // Runs after every successful change, so the viewport follows the new size and the screen is
    // cleared to black.
    resetOpenGL(m_Now);
    return true;
}

bool BasicHWNDImpOBJC::makeToState(ScreenState& State, int32_t nDisplay)
{
    // Trial is weakened step by step; State is written only once a window and context exist, so on
    // failure the caller's request is left as it was.
    ScreenState Trial = State;
    while (true)
    {
        SetGLAttributes(Trial);
        // Created hidden; resetToState decides afterwards whether to show it.
        Uint32 nWindowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
        if (Trial.mFullscreen)
        {
            nWindowFlags |= SDL_WINDOW_FULLSCREEN;
        }
        int const nPosition = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(nDisplay));
        SDL_Window* const pWindow =
            SDL_CreateWindow(m_Name.c_str(), nPosition, nPosition, Trial.mWide, Trial.mHigh, nWindowFlags);
        SDL_GLContext pContext = nullptr;
        if (pWindow != nullptr)
        {
            // The chosen mode is given to the window before its context is made, so the
            // full-screen window uses that size and rate.
            if (Trial.mFullscreen && Trial.mHasFullMode)
            {
                SDL_DisplayMode Mode{};
                Mode.w = Trial.mFullMode.m_nWidth;
                Mode.h = Trial.mFullMode.m_nHeight;
                Mode.refresh_rate = Trial.mFullMode.m_nRefreshRate;
                SDL_SetWindowDisplayMode(pWindow, &Mode);
            }
            pContext = SDL_GL_CreateContext(pWindow);
            // A window without a context is destroyed here, so only a complete pair is ever kept.
            if (pContext == nullptr)
            {
                gameWindowLog.info("Unable to create OpenGL context: %s", SDL_GetError());
                SDL_DestroyWindow(pWindow);
            }
        }
        else
        {
            gameWindowLog.info("Unable to find a pixel format matching these specifications: %s", SDL_GetError());
        }
        if (pContext != nullptr)
        {
            // The old window and context are released only after the new context exists, because
            // SetGLAttributes asks the new context to share with the current one.
            releaseSurface(m_pWindow, m_pContext);
            m_pWindow = pWindow;
            m_pContext = pContext;
            State = Trial;
            return true;
        }
        // Each failure gives up one step of the pixel format; the loop ends when a pair is made or
        // DegradePixelFormat has nothing left to give up.
        if (!DegradePixelFormat(Trial))
        {
            return false;
        }
    }
}

bool BasicHWNDImpOBJC::changeToState(ScreenState const& State, int32_t nDisplay)
{
    // The existing window keeps its context; only its mode, full-screen flag, size and position
    // change.
    if (State.mFullscreen)
    {
        gameWindowLog.info("altering for inState->mFullscreen...");
        if (State.mHasFullMode)
        {
            SDL_DisplayMode Mode{};
            Mode.w = State.mFullMode.m_nWidth;
            Mode.h = State.mFullMode.m_nHeight;
            Mode.refresh_rate = State.mFullMode.m_nRefreshRate;
            if (SDL_SetWindowDisplayMode(m_pWindow, &Mode) != 0)
            {
                gameWindowLog.error("Unable to change inDisplay mode. %s", SDL_GetError());
                return false;
            }
        }
        if (SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN) != 0)
        {
            gameWindowLog.error("Unable to capture displays. %s", SDL_GetError());
            return false;
        }
        return true;
    }
    gameWindowLog.info("altering for windowed...");
    if (SDL_SetWindowFullscreen(m_pWindow, 0) != 0)
    {
        gameWindowLog.error("Unable to leave full screen. %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowSize(m_pWindow, State.mWide, State.mHigh);
    int const nPosition = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(nDisplay));
    SDL_SetWindowPosition(m_pWindow, nPosition, nPosition);
    return true;
}

void BasicHWNDImpOBJC::resetOpenGL(ScreenState const& State)
{
    if (m_pWindow == nullptr || m_pContext == nullptr)
    {
        return;
    }
    // The context is made current first, since the swap interval and every GL call below act on
    // the current context.
    SDL_GL_MakeCurrent(m_pWindow, m_pContext);
    // 1 waits for the display's vertical refresh on each swap, 0 does not.
    SDL_GL_SetSwapInterval(State.mForceSync ? 1 : 0);
    gameWindowLog.info("gl reset...");
    // Clockwise triangles count as front-facing.
    glFrontFace(GL_CW);
    glViewport(0, 0, State.mWide, State.mHigh);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (State.mAntiAlias != 0)
    {
        glEnable(GL_MULTISAMPLE);
    }
    GLbitfield nClear = GL_COLOR_BUFFER_BIT;
    // Only buffers the format has are cleared; after degrading to no depth and no stencil only the
    // colour buffer is.
    if (State.mDepthBits != 0)
    {
        nClear |= GL_DEPTH_BUFFER_BIT;
    }
    if (State.mStencilBits != 0)
    {
        nClear |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(nClear);
    // One swap shows the black frame at once.
    SDL_GL_SwapWindow(m_pWindow);
    gameWindowLog.info("done.");
}

void BasicHWNDImpOBJC::releaseSurface(SDL_Window* pWindow, void* pContext)
{
    if (pContext != nullptr)
    {
        // A context that is still current is unbound before it is deleted.
        if (SDL_GL_GetCurrentContext() == pContext)
        {
            SDL_GL_MakeCurrent(nullptr, nullptr);
        }
        SDL_GL_DeleteContext(pContext);
    }
    if (pWindow != nullptr)
    {
        SDL_DestroyWindow(pWindow);
    }
}

void BasicHWNDImpOBJC::startTemporaryWindowedMode()
{
    // The stack holds at most three states; a fourth push is refused and logged, and the window is
    // left as it is.
    if (m_nStateUsed >= STATE_STACK_SIZE)
    {
        gameWindowLog.error("push() called when stack full");
        return;
    }
    // Index 0 is the top: older entries move down one place to make room.
    for (int32_t i = m_nStateUsed; i > 0; --i)
    {
        m_StateStack[static_cast<size_t>(i)] = m_StateStack[static_cast<size_t>(i - 1)];
    }
    m_StateStack[0] = m_Now;
    ++m_nStateUsed;
    // Windowed play needs no change, but the state is still pushed so each done call has an entry
    // to pop.
    if (m_Now.mFullscreen)
    {
        // The windowed window keeps the full-screen mode's size and is shown;
        // prepareScreenStateForUse gives it the desktop's colour depth.
        ScreenState Windowed = m_Now;
        Windowed.mFullscreen = false;
        Windowed.mWindowHidden = false;
        if (prepareScreenStateForUse(Windowed, m_nDisplay))
        {
            resetToState(Windowed, m_nDisplay);
        }
    }
}

void BasicHWNDImpOBJC::doneTemporaryWindowedMode()
{
    if (m_nStateUsed <= 0)
    {
        gameWindowLog.error("pop() called on empty stack");
        return;
    }
    ScreenState const Top = m_StateStack[0];
    // Returning to a state equal to the one in force makes no window change.
    if (!(Top == m_Now))
    {
        resetToState(Top, m_nDisplay);
    }
    m_Now = Top;
    // The remaining entries move up one place, so a later pop returns the next older state.
    for (int32_t i = 0; i + 1 < m_nStateUsed; ++i)
    {
        m_StateStack[static_cast<size_t>(i)] = m_StateStack[static_cast<size_t>(i + 1)];
    }
    --m_nStateUsed;
}

void BasicHWNDImpOBJC::toggleFullscreen()
{
    ScreenState Wanted = m_Now;
    Wanted.mFullscreen = !m_Now.mFullscreen;
    if (!Wanted.mFullscreen)
    {
        // Leaving full screen goes back to the size the window was made with, or the current size
        // when that is not positive; entering keeps the current size as the least the full-screen
        // mode must hold.
        Wanted.mWide = m_nWidth > 0 ? m_nWidth : m_Now.mWide;
        Wanted.mHigh = m_nHeight > 0 ? m_nHeight : m_Now.mHigh;
    }
    if (prepareScreenStateForUse(Wanted, m_nDisplay))
    {
        resetToState(Wanted, m_nDisplay);
    }
}

void BasicHWNDImpOBJC::UnhideOpenGL()
{
    // Only a full-screen window is affected; windowed play is left to showIt.
    if (!m_Now.mFullscreen || m_pWindow == nullptr)
    {
        return;
    }
    SDL_ShowWindow(m_pWindow);
    SDL_RaiseWindow(m_pWindow);
    SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN);
}

bool BasicHWNDImpOBJC::showIt(bool bShow)
{
    if (m_Now.mFullscreen)
    {
        return true;
    }
    // The answer is the visible style before the change, so hiding a shown window answers true.
    bool const bWasVisible = (m_nFlags & VISIBLE_STYLE) != 0;
    m_Now.mWindowHidden = !bShow;
    // The flag and the hidden state change even while no SDL window exists.
    m_nFlags = bShow ? (m_nFlags | VISIBLE_STYLE) : (m_nFlags & ~VISIBLE_STYLE);
    if (m_pWindow != nullptr)
    {
        if (bShow)
        {
            SDL_ShowWindow(m_pWindow);
        }
        else
        {
            SDL_HideWindow(m_pWindow);
        }
    }
    return bWasVisible;
}

void BasicHWNDImpOBJC::present()
{
    // Does nothing before a window and context are made or after close.
    if (m_pWindow != nullptr && m_pContext != nullptr)
    {
        SDL_GL_SwapWindow(m_pWindow);
    }
}

void BasicHWNDImpOBJC::close()
{
    releaseSurface(m_pWindow, m_pContext);
    // Nulled so a second close, as the destructor performs, and later present calls do nothing.
    m_pWindow = nullptr;
    m_pContext = nullptr;
}
} // namespace Mvask
