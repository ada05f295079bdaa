// The launch dialog: filled from the user defaults and the mod folder, shown in its own SDL window, its answer stored.
#include "shell/desktop/settingsdialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <SDL2/SDL.h>

#include "port/platform/keyboardcursor.h"
#include "port/platform/windowmessages.h"
#include "shell/desktop/fonttext.h"
#include "shell/desktop/kitlog.h"
#include "shell/desktop/paths.h"
#include "shell/desktop/settingsdialogmodel.h"
#include "shell/desktop/userdefaults.h"

namespace Mvask
{
namespace
{
Logging settingsDialogLog("code", "settingsdialog.cpp", Logging::LEVEL_ERROR);

constexpr char WINDOW_TITLE[] = "RZ5 Settings";
// The idle wait bounds how long the loop sleeps without events, and the scroll wait gives about 60
// redraws a second while the credits move.
constexpr uint32_t IDLE_WAIT_MS = 250;
constexpr uint32_t SCROLL_WAIT_MS = 16;
// Language items are 0 to 5; anything else is stored as -1.
constexpr int32_t LANGUAGE_ITEMS = 6;
} // namespace

void PrepareSettingsDialog(CSettingsDialogModel& Model, bool bWindowed, int32_t nLanguage)
{
    // Example: a language of 7 or -3 becomes -1, meaning no item is chosen.
    Model.m_nLanguage = nLanguage >= 0 && nLanguage < LANGUAGE_ITEMS ? nLanguage : -1;
    Model.m_bWindowed = bWindowed;
    // The checkbox shows the inverse of the stored show-again setting.
    Model.m_bDontShowAgain = !QORNCheckShowSettingsDialog();
    Model.m_bAccelerated = QORNAcceleratedVideoMode();
    // Item 0 is always the original game, followed by the mod folder's entries in the order
    // ListMods gives them.
    Model.m_Mods.assign(1, CSettingsDialogModel::ORIGINAL_GAME);
    std::vector<std::string> const Mods = ListMods(modFolderPath());
    Model.m_Mods.insert(Model.m_Mods.end(), Mods.begin(), Mods.end());
    Model.m_nMod = 0;
    // The search starts at 1 and stops at the first name equal to gUsedMod; with no match the
    // original game stays selected.
    for (size_t i = 1; i < Model.m_Mods.size(); ++i)
    {
        if (Model.m_Mods[i] == gUsedMod)
        {
            Model.m_nMod = static_cast<int32_t>(i);
            break;
        }
    }
    Model.m_CreditsText = ReadCredits(resourcesPath() + CREDITS_FILE);
}

bool FinishSettingsDialog(CSettingsDialogModel const& Model, bool& bWindowed, int32_t& nLanguage)
{
    // Any result other than OK returns false before any argument, global or user default is
    // touched.
    if (Model.GetResult() != EDialogResult::OK)
    {
        return false;
    }
    nLanguage = Model.m_nLanguage;
    bWindowed = Model.m_bWindowed;
    std::string const Mod = Model.GetSelectedMod();
    // The original game, an empty name or a name longer than MAX_MOD_NAME clears both gUsedMod and
    // the stored mod.
    if (Model.m_nMod <= 0 || Mod.empty() || Mod == CSettingsDialogModel::ORIGINAL_GAME || Mod.size() > MAX_MOD_NAME)
    {
        gUsedMod[0] = '\0';
        SetUserDefaultString(QORNGameModUsedKey, std::string());
    }
    else
    {
        // The copy includes the terminating zero, size plus one bytes.
        std::memcpy(gUsedMod, Mod.c_str(), Mod.size() + 1);
        SetUserDefaultString(QORNGameModUsedKey, Mod);
    }
    // The stored show-again setting is the inverse of the checkbox, matching
    // PrepareSettingsDialog.
    SetUserDefaultBool(QORNShowSettingsDialogAgainKey, !Model.m_bDontShowAgain);
    gAcceleratedVideoMode = Model.m_bAccelerated;
    SetUserDefaultBool(QORNAcceleratedVideoModeKey, Model.m_bAccelerated);
    // Every value is set before the single save, so the defaults reach the disk together.
    SaveUserDefaults();
    return true;
}

std::string ReadCredits(std::string const& Path)
{
    std::string Text;
    FILE* const pFile = std::fopen(Path.c_str(), "rb");
    if (pFile == nullptr)
    {
        return Text;
    }
    char aBuffer[4096];
    size_t nRead = 0;
    // The file is read in 4096-byte chunks; once the text reaches MAX_CREDITS_SIZE the loop ends,
    // so the room left is never negative, and a 300 KiB file stops after 64 chunks (256 KiB).
    while ((nRead = std::fread(aBuffer, 1, sizeof(aBuffer), pFile)) > 0)
    {
        size_t const nRoom = static_cast<size_t>(MAX_CREDITS_SIZE) - Text.size();
        Text.append(aBuffer, std::min(nRead, nRoom));
        if (Text.size() >= static_cast<size_t>(MAX_CREDITS_SIZE))
        {
            break;
        }
    }
    std::fclose(pFile);
    return Text;
}

bool IsOptionKeyHeld()
{
    // Waiting events are processed first so the key state includes presses not yet handled.
    ProcessEventsForMs(0);
    if ((GetAsyncKeyState(VK_MENU) & 0x8000) != 0)
    {
        return true;
    }
    // SDL's modifier state is only asked when its video runs, and either source reporting Alt is
    // enough.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && (SDL_GetModState() & KMOD_ALT) != 0;
}

std::unique_ptr<CSettingsDialogWindow> CSettingsDialogWindow::Create(CSettingsDialogModel& Model, std::string& Error)
{
    // The dialog needs SDL's video to be started already; it never starts it itself.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        Error = "no video";
        return nullptr;
    }
    SDL_Window* const pWindow =
        SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, CSettingsDialogModel::WIDTH,
                         CSettingsDialogModel::HEIGHT, SDL_WINDOW_SHOWN);
    if (pWindow == nullptr)
    {
        Error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<CSettingsDialogWindow>(new CSettingsDialogWindow(Model, pWindow));
}

CSettingsDialogWindow::CSettingsDialogWindow(CSettingsDialogModel& Model, SDL_Window* pWindow)
    : m_Model(Model), m_pWindow(pWindow), m_Canvas(CSettingsDialogModel::WIDTH, CSettingsDialogModel::HEIGHT)
{
    std::string Error;
    // Without a font the face stays null and is passed on as null to the credits layout and to
    // drawing.
    m_pFace = CFontFace::Open(CFontFace::FindDefaultFontFile(), CSettingsDialogModel::FONT_HEIGHT, Error);
    if (m_pFace == nullptr)
    {
        // The controls still work; their titles are missing.
        settingsDialogLog.error("The dialog's font could not be opened: %s", Error.c_str());
    }
    m_Model.LayoutCredits(m_pFace.get());
    m_Model.SetTime(SDL_GetTicks());
}

CSettingsDialogWindow::~CSettingsDialogWindow()
{
    SDL_DestroyWindow(m_pWindow);
}

uint32_t CSettingsDialogWindow::GetWindowID() const
{
    return SDL_GetWindowID(m_pWindow);
}

bool CSettingsDialogWindow::IsOurs(uint32_t nWindowID) const
{
    // Events made by the program itself name no window.
    return nWindowID == 0 || nWindowID == GetWindowID();
}

void CSettingsDialogWindow::HandleEvent(SDL_Event const& Event)
{
    // The model's time is set before each event, so every action it takes sees the current
    // millisecond.
    m_Model.SetTime(SDL_GetTicks());
    switch (Event.type)
    {
    // A quit request closes the dialog whatever window it names.
    case SDL_QUIT:
        m_Model.Close();
        break;
    case SDL_WINDOWEVENT:
        if (IsOurs(Event.window.windowID) && Event.window.event == SDL_WINDOWEVENT_CLOSE)
        {
            m_Model.Close();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (IsOurs(Event.button.windowID) && Event.button.button == SDL_BUTTON_LEFT)
        {
            if (Event.type == SDL_MOUSEBUTTONDOWN)
            {
                m_Model.MouseDown(Event.button.x, Event.button.y);
            }
            else
            {
                m_Model.MouseUp(Event.button.x, Event.button.y);
            }
        }
        break;
    case SDL_MOUSEWHEEL:
        if (IsOurs(Event.wheel.windowID))
        {
            // A flipped wheel is negated, so the notch count has the same sign whatever scrolling
            // direction the system uses.
            int32_t const nNotches = Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -Event.wheel.y : Event.wheel.y;
            m_Model.Wheel(nNotches);
        }
        break;
    case SDL_KEYDOWN:
        if (IsOurs(Event.key.windowID))
        {
            switch (Event.key.keysym.sym)
            {
            case SDLK_TAB:
                // Shift with Tab moves backwards; both Enter keys act as Return, and all other
                // keys are ignored.
                m_Model.Key((Event.key.keysym.mod & KMOD_SHIFT) != 0 ? EDialogKey::BackTab : EDialogKey::Tab);
                break;
            case SDLK_UP:
                m_Model.Key(EDialogKey::Up);
                break;
            case SDLK_DOWN:
                m_Model.Key(EDialogKey::Down);
                break;
            case SDLK_PAGEUP:
                m_Model.Key(EDialogKey::PageUp);
                break;
            case SDLK_PAGEDOWN:
                m_Model.Key(EDialogKey::PageDown);
                break;
            case SDLK_SPACE:
                m_Model.Key(EDialogKey::Space);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                m_Model.Key(EDialogKey::Return);
                break;
            case SDLK_ESCAPE:
                m_Model.Key(EDialogKey::Escape);
                break;
            default:
                break;
            }
        }
        break;
    default:
        break;
    }
}

void CSettingsDialogWindow::ProcessPendingEvents()
{
    SDL_Event Event;
    while (SDL_PollEvent(&Event) != 0)
    {
        HandleEvent(Event);
    }
    m_Model.Tick(SDL_GetTicks());
}

void CSettingsDialogWindow::Present()
{
    m_Model.Draw(m_Canvas, m_pFace.get());
    SDL_Surface* const pTarget = SDL_GetWindowSurface(m_pWindow);
    if (pTarget == nullptr)
    {
        return;
    }
    // The surface wraps the canvas pixels without copying them, at 4 bytes per pixel per row; the
    // blit converts them to the window's format.
    SDL_Surface* const pSource = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(m_Canvas.GetPixels()), m_Canvas.GetWidth(), m_Canvas.GetHeight(), 32,
        m_Canvas.GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
    // When either surface is missing the frame is dropped, though the model has still drawn into
    // the canvas.
    if (pSource == nullptr)
    {
        return;
    }
    SDL_BlitSurface(pSource, nullptr, pTarget, nullptr);
    SDL_FreeSurface(pSource);
    SDL_UpdateWindowSurface(m_pWindow);
}

void CSettingsDialogWindow::RunModal()
{
    SDL_RaiseWindow(m_pWindow);
    Present();
    while (m_Model.GetResult() == EDialogResult::Running)
    {
        // The short wait is used only while the credits are open and a scroll step is scheduled;
        // otherwise the loop wakes at least every 250 ms.
        bool const bScrolling = m_Model.IsCreditsOpen() && m_Model.GetCreditsScroll().IsScheduled();
        SDL_Event Event;
        if (SDL_WaitEventTimeout(&Event, static_cast<int>(bScrolling ? SCROLL_WAIT_MS : IDLE_WAIT_MS)) != 0)
        {
            // The event the wait returns is handled first, the rest are drained with a tick, and
            // the page is redrawn on every pass, even after a timeout, so animations go on.
            HandleEvent(Event);
        }
        ProcessPendingEvents();
        Present();
    }
    SDL_HideWindow(m_pWindow);
}
} // namespace Mvask

bool QORNShowSettingsDialog(bool& bWindowed, int32_t& nLanguage)
{
    Mvask::CSettingsDialogModel Model;
    Mvask::PrepareSettingsDialog(Model, bWindowed, nLanguage);
    std::string Error;
    std::unique_ptr<Mvask::CSettingsDialogWindow> pWindow = Mvask::CSettingsDialogWindow::Create(Model, Error);
    if (pWindow == nullptr)
    {
        Mvask::settingsDialogLog.error("The settings dialog could not be shown (%s); the game starts as it is set.", Error.c_str());
        // Without a window the dialog counts as accepted, and the arguments and user defaults stay
        // as they were.
        return true;
    }
    pWindow->RunModal();
    // The dialog window is destroyed before the answer is taken and the user defaults are written.
    pWindow.reset();
    return Mvask::FinishSettingsDialog(Model, bWindowed, nLanguage);
}
