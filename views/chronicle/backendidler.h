// CBackEndIdler: the end-of-game chronicle, a screen of its own that tells the player's country's reigns and leads
// back to the front end.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/render/graphicsset.h"
#include "views/ingame/panelwindow.h"
#include "views/ingame/screenshots.h"

class CDisplayWindow;
class CGraphicsObject;
class CRZ5Camera;
class CRZ5Gui;
class CSession;

// What the chronicle shows on and how it leaves; every pointer may be null (without a GUI root the chronicle builds
// no window and only answers its operations).
struct SBackEndScreen
{
    CRZ5Gui* m_pGui = nullptr;
    CSession* m_pSession = nullptr;
    // Resets the game once "Exit" is pressed (the human players removed, the history replayed to the start).
    std::function<void()> m_ResetGame;
    // F11's pictures go to "Screenshots" under this folder, as in the game; empty: none are taken.
    std::filesystem::path m_UserFolder;
    // How a picture is taken; empty: the device's front buffer, as in the game.
    CScreenshots::CCapture m_Capture;
};

// It shows one window, "back_end": the player's country with its shields, reputation and prestige, and the list of
// its monarchs from 1300 on, each with the dates of the reign and the reign's chronicle wrapped into lines. No game
// time passes and no message is sent while it runs; "Exit" resets the game and asks for the front end, which the
// program puts in its place after the frame. F11 takes a picture of the screen as it does in the game.
class CBackEndIdler : public CRZ5Idler
{
public:
    static constexpr char const WINDOW[] = "back_end";
    static constexpr char const KING_ROW[] = "king_entry";
    static constexpr char const KING_RULE_ROW[] = "king_entry2";
    static constexpr char const TEXT_ROW[] = "king_entry_text";
    static constexpr char const KING_LIST[] = "kings";
    static constexpr char const BACKGROUND_PREFIX[] = "BG_";
    // Reigns begun before this year are not shown.
    static constexpr int32_t FIRST_SHOWN_YEAR = 1300;
    // The chronicle's text is wrapped this much narrower than its row's text box.
    static constexpr int32_t WRAP_MARGIN = 40;
    static constexpr int32_t WRAP_HEIGHT = 2000;

    explicit CBackEndIdler(SBackEndScreen const& screen);
    ~CBackEndIdler() override;
    CBackEndIdler(CBackEndIdler const&) = delete;
    CBackEndIdler& operator=(CBackEndIdler const&) = delete;

    void Idle() override;
    void RestoreDeviceObjects() override;
    void FreeDeviceObjects() override;
    void QueueInput(CInputEvent const& event) override;
    CSession* GetSession() override { return m_pSession; }
    CCountryTag GetPlayer() override;

    // The "Exit" button: the game is reset, the interface killed and the front end asked for.
    void Exit();
    bool IsFrontEndRequested() const { return m_bFrontEndRequested; }
    CScreenshots const& GetScreenshots() const { return m_Screenshots; }

    // The shown window; null before the screen is built or without the interface's window.
    CPanelWindow const* GetWindow() const { return m_pWindow.get(); }
    // The lines of the list in order as they were added: a reign's row as "name|date|end date", its rule as "-", and
    // every text line as it stands.
    std::vector<std::string> const& GetShownLines() const { return m_ShownLines; }

    // The name a reign's row shows: a regent's name stored in brackets, "(...)" or "[...]", without them; every other
    // name as it is stored.
    static CString ShownName(CString const& name, bool regent);
    // The lines a chronicle text is shown in: wrapped by the wrapper, split at the newlines and trimmed; empty lines
    // and lines of one character are dropped.
    static std::vector<CString> ShownLines(CString const& wrapped);

private:
    void BuildScreen();
    void FillKingList();
    // The wrapped text through the "text" box of a measuring row: its font, 40 pixels narrower.
    CString Wrap(CString const& text) const;
    void SetText(char const* pBox, CString const& text) const;
    void Render();

    CRZ5Gui* m_pGui;
    CGraphicsObject* m_pGraphics;
    CSession* m_pSession;
    std::function<void()> m_ResetGame;
    std::unique_ptr<CRZ5Camera> m_pCamera;
    CDisplayWindow* m_pDisplayWindow = nullptr; // the graphics'
    CGraphicsSet m_Set;
    CList<CInputEvent> m_InputEvents;
    std::unique_ptr<CPanelWindow> m_pWindow;
    CButtonObserverGlue<CBackEndIdler> m_ExitGlue;
    std::vector<std::string> m_ShownLines;
    CScreenshots m_Screenshots;
    bool m_bFrontEndRequested = false;
};
