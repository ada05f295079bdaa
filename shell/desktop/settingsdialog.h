// The launch dialog: filled from the user defaults and the mod folder, shown in its own SDL window, its answer stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/desktop/canvas.h"

union SDL_Event;
struct SDL_Window;

// Runs the launch dialog with the windowed flag and the language item (0
// English, 1 French, 2 German, 3 Spanish, 4 Italian, 5 Hungarian; -1 none),
// both in and out. OK: true, the three user defaults and gUsedMod stored.
// Cancel: false, nothing changed; the game then ends. When no window can be
// shown the dialog is skipped (logged): true, nothing changed.
bool QORNShowSettingsDialog(bool& bWindowed, int32_t& nLanguage);

namespace Mvask
{
class CFontFace;
class CSettingsDialogModel;

// The credits file of the data folder.
constexpr char CREDITS_FILE[] = "credits.txt";
// Longer credits are cut.
constexpr int64_t MAX_CREDITS_SIZE = 256 * 1024;

// Fills the dialog's controls from the arguments, the user defaults and the
// mod folder, and the credits from the data folder.
void PrepareSettingsDialog(CSettingsDialogModel& Model, bool bWindowed, int32_t nLanguage);
// Takes the dialog's answer: for OK the arguments and the user defaults
// (written to disk) change and the answer is true; for Cancel nothing changes.
bool FinishSettingsDialog(CSettingsDialogModel const& Model, bool& bWindowed, int32_t& nLanguage);
// The credits text; empty when the file is missing or unreadable.
std::string ReadCredits(std::string const& Path);

// Whether Alt, the key that stands for Option, is held now (the events
// waiting are taken first).
bool IsOptionKeyHeld();

// The dialog's window: draws the model, turns mouse and keys into the
// model's actions.
class CSettingsDialogWindow
{
public:
    // The window when SDL's video runs and it can be made, else null with the reason.
    static std::unique_ptr<CSettingsDialogWindow> Create(CSettingsDialogModel& Model, std::string& Error);
    ~CSettingsDialogWindow();
    CSettingsDialogWindow(CSettingsDialogWindow const&) = delete;
    CSettingsDialogWindow& operator=(CSettingsDialogWindow const&) = delete;

    uint32_t GetWindowID() const;
    bool HasFont() const { return m_pFace != nullptr; }
    CCanvas const& GetCanvas() const { return m_Canvas; }

    // One event; events of other windows are left alone.
    void HandleEvent(SDL_Event const& Event);
    // Every event waiting, then a tick of the time.
    void ProcessPendingEvents();
    // Draws the page and shows it.
    void Present();
    // Events until the dialog has its answer; the window hides then.
    void RunModal();

private:
    CSettingsDialogWindow(CSettingsDialogModel& Model, SDL_Window* pWindow);
    bool IsOurs(uint32_t nWindowID) const;

    CSettingsDialogModel& m_Model;
    SDL_Window* m_pWindow;
    std::unique_ptr<CFontFace> m_pFace;
    CCanvas m_Canvas;
};
} // namespace Mvask
