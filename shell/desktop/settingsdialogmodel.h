// The launch dialog's controls and their state, laid out in pixels: what mouse and keys do, what is drawn; no window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/desktop/canvas.h"

namespace Mvask
{
class CFontFace;

enum class EDialogControl : int32_t
{
    None = -1,
    Language,
    Windowed,
    Accelerated,
    DontShowAgain,
    Mod,
    Credits,
    Cancel,
    OK,
    // The credits page's own button.
    CreditsOK,
};

enum class EDialogResult
{
    Running,
    OK,
    Cancel,
};

enum class EDialogKey
{
    Tab,
    BackTab,
    Up,
    Down,
    PageUp,
    PageDown,
    Space,
    Return,
    Escape,
};

// The credits' scrolling: it starts START_DELAY_MS after they are shown and
// runs at POINTS_PER_SECOND until the reader scrolls; stopped once, it never
// runs again.
class CCreditsScroll
{
public:
    static constexpr uint32_t START_DELAY_MS = 7000;
    static constexpr int32_t POINTS_PER_SECOND = 10;

    // How far the text can scroll (its height beyond the view).
    void SetRange(float fMaxOffset);
    // Shown: back to the top; scrolling is due after the delay unless stopped.
    void Go(uint32_t nNow);
    // One tick of the timer.
    void Tick(uint32_t nNow);
    // The reader scrolls by the points (down positive).
    void ScrollBy(float fDelta);
    // Closed: scrolling stops for good.
    void Done();

    float GetOffset() const { return m_fOffset; }
    bool IsStopped() const { return m_bStopped; }
    // Whether ticks are due (the timer is scheduled and not stopped).
    bool IsScheduled() const { return m_bScheduled && !m_bStopped; }

private:
    float Clamped(float fOffset) const;

    float m_fMaxOffset = 0.0f;
    float m_fOffset = 0.0f;
    float m_fScrollPos = 0.0f;
    uint32_t m_nFireAt = 0;
    uint32_t m_nStart = 0;
    bool m_bScheduled = false;
    bool m_bRestart = false;
    bool m_bStopped = false;
};

class CSettingsDialogModel
{
public:
    static constexpr int32_t WIDTH = 440;
    static constexpr int32_t HEIGHT = 300;
    static constexpr int32_t ITEM_HEIGHT = 22;
    static constexpr int32_t FONT_HEIGHT = 14;
    static constexpr char ORIGINAL_GAME[] = "Original game";

    CSettingsDialogModel();

    // The controls' values.
    std::vector<std::string> m_Languages;
    // -1: nothing selected.
    int32_t m_nLanguage = -1;
    bool m_bWindowed = false;
    bool m_bDontShowAgain = false;
    bool m_bAccelerated = true;
    // "Original game" first, then the mods.
    std::vector<std::string> m_Mods;
    int32_t m_nMod = 0;
    // The credits, Latin-1 text with line ends.
    std::string m_CreditsText;

    EDialogResult GetResult() const { return m_eResult; }
    bool IsCreditsOpen() const { return m_bCreditsOpen; }
    EDialogControl GetFocus() const { return m_eFocus; }
    // The pop-up whose list is open, or None.
    EDialogControl GetOpenList() const { return m_eOpenList; }
    int32_t GetHighlight() const { return m_nHighlight; }
    CCreditsScroll const& GetCreditsScroll() const { return m_Credits; }
    // The mod pop-up's title; empty when nothing is selected.
    std::string GetSelectedMod() const;

    // The time the next actions happen at (milliseconds, any origin).
    void SetTime(uint32_t nNow) { m_nNow = nNow; }
    // Advances the credits' scrolling to the time.
    void Tick(uint32_t nNow);

    // What a click on the control does: a check box toggles, a pop-up opens
    // its list, a button acts.
    void Press(EDialogControl eControl);
    void Key(EDialogKey eKey);
    void MouseDown(int32_t x, int32_t y);
    void MouseUp(int32_t x, int32_t y);
    // Notches of the wheel, away from the reader positive.
    void Wheel(int32_t nNotches);
    // The window was closed: as Cancel.
    void Close();

    // Where things are: the controls of the page shown, the open list's items.
    static SRect ControlRect(EDialogControl eControl);
    EDialogControl HitTest(int32_t x, int32_t y) const;
    // The open list's rectangle and its item at the index (empty when not shown).
    SRect ListRect() const;
    SRect ListItemRect(int32_t nItem) const;
    static SRect CreditsTextRect();

    // Wraps the credits for the face (none: no lines) and sets their range.
    void LayoutCredits(CFontFace* pFace);
    std::vector<std::string> const& GetCreditsLines() const { return m_CreditsLines; }

    // The page shown, on a canvas of WIDTH x HEIGHT; without a face no text.
    void Draw(CCanvas& Canvas, CFontFace* pFace) const;

private:
    std::vector<std::string> const* ItemsOf(EDialogControl eControl) const;
    int32_t* SelectionOf(EDialogControl eControl);
    int32_t VisibleListRows() const;
    void OpenList(EDialogControl eControl);
    void CloseList();
    void ChooseHighlight();
    void MoveHighlight(int32_t nBy);
    void MoveFocus(int32_t nBy);
    void Step(EDialogControl eControl, int32_t nBy);
    int32_t CreditsLineHeight() const;

    void DrawSettings(CCanvas& Canvas, CFontFace* pFace) const;
    void DrawCredits(CCanvas& Canvas, CFontFace* pFace) const;
    void DrawButton(CCanvas& Canvas, CFontFace* pFace, EDialogControl eControl, char const* pTitle) const;
    void DrawCheck(CCanvas& Canvas, CFontFace* pFace, EDialogControl eControl, bool bOn, char const* pTitle) const;
    void DrawPopup(CCanvas& Canvas, CFontFace* pFace, EDialogControl eControl) const;
    void DrawList(CCanvas& Canvas, CFontFace* pFace) const;

    EDialogResult m_eResult = EDialogResult::Running;
    bool m_bCreditsOpen = false;
    EDialogControl m_eFocus = EDialogControl::OK;
    EDialogControl m_ePressed = EDialogControl::None;
    EDialogControl m_eOpenList = EDialogControl::None;
    int32_t m_nHighlight = -1;
    int32_t m_nListFirst = 0;
    uint32_t m_nNow = 0;
    CCreditsScroll m_Credits;
    std::vector<std::string> m_CreditsLines;
    int32_t m_nCreditsLineHeight = FONT_HEIGHT + 4;
};
} // namespace Mvask
