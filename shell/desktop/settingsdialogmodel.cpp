// The launch dialog's controls and their state, laid out in pixels: what mouse and keys do, what is drawn; no window.
#include "shell/desktop/settingsdialogmodel.h"

#include <algorithm>
#include <array>

#include "shell/desktop/fonttext.h"

namespace Mvask
{
namespace
{
// Colours handed to the canvas's Fill, Frame and Text calls below; the same value can serve both
// as a fill and as ink, as OUTLINE does for a pressed button.
constexpr uint32_t BACKGROUND = 0xFFE8E8E8u;
constexpr uint32_t FIELD = 0xFFFFFFFFu;
constexpr uint32_t BUTTON = 0xFFD4D4D4u;
constexpr uint32_t OUTLINE = 0xFF707070u;
constexpr uint32_t INK = 0xFF101010u;
constexpr uint32_t FOCUS = 0xFF3070D0u;
constexpr uint32_t HIGHLIGHT_INK = 0xFFFFFFFFu;
constexpr uint32_t MARK = 0xFF202020u;

// The fixed pixel layout inside the WIDTH x HEIGHT page. ControlRect builds every control's
// rectangle from these values, so changing one moves both the drawing and the hit testing.
constexpr int32_t MARGIN = 20;
constexpr int32_t LABEL_X = MARGIN;
constexpr int32_t POPUP_X = 170;
constexpr int32_t POPUP_W = 250;
constexpr int32_t POPUP_H = 24;
constexpr int32_t CHECK_W = 400;
constexpr int32_t CHECK_H = 20;
constexpr int32_t BOX = 16;
constexpr int32_t BUTTON_W = 90;
constexpr int32_t BUTTON_H = 28;
constexpr int32_t BUTTON_Y = 252;
constexpr int32_t WHEEL_LINES = 3;

// Used as both the Tab order and the order HitTest checks. None and CreditsOK are not in it, so
// MoveFocus treats a focus it cannot find as index 0.
constexpr std::array<EDialogControl, 8> FOCUS_ORDER = {
    EDialogControl::Language, EDialogControl::Windowed, EDialogControl::Accelerated, EDialogControl::DontShowAgain,
    EDialogControl::Mod,      EDialogControl::Credits,  EDialogControl::Cancel,      EDialogControl::OK,
};

// Copied into m_Languages by the constructor; m_nLanguage indexes that copy, not this array.
char const* const LANGUAGES[] = {"English", "French", "German", "Spanish", "Italian", "Hungarian"};

// Centres one line of the face vertically in the rectangle, rounding down. Example: y 20, h 24 and
// a line height of 16 give 20 + 4 = 24.
int32_t TextTop(CFontFace const& Face, SRect const& Rect)
{
    return Rect.y + (Rect.h - Face.GetLineHeight()) / 2;
}

// A negative amount shrinks the rectangle on every side. Example: a 16-pixel check box grown by -4
// becomes the 8 x 8 mark at offset 4.
SRect Grown(SRect const& Rect, int32_t nBy)
{
    return SRect{Rect.x - nBy, Rect.y - nBy, Rect.w + 2 * nBy, Rect.h + 2 * nBy};
}
} // namespace

// A negative range, meaning text shorter than the view, becomes 0 so nothing can scroll. The
// current offset is clamped again so it never lies beyond a new, smaller range.
void CCreditsScroll::SetRange(float fMaxOffset)
{
    m_fMaxOffset = std::max(fMaxOffset, 0.0f);
    m_fOffset = Clamped(m_fOffset);
}

float CCreditsScroll::Clamped(float fOffset) const
{
    return std::clamp(fOffset, 0.0f, m_fMaxOffset);
}

// Returns to the top and sets m_bRestart so the first due Tick, not this call, fixes the start
// time. Once Done or a reader scroll has stopped the scroll, Go no longer schedules it.
void CCreditsScroll::Go(uint32_t nNow)
{
    m_fOffset = 0.0f;
    m_bRestart = true;
    if (!m_bStopped)
    {
        m_bScheduled = true;
        m_nFireAt = nNow + START_DELAY_MS;
    }
}

void CCreditsScroll::Tick(uint32_t nNow)
{
    // The unsigned difference read as signed stays correct across the wrap of the millisecond
    // counter. Example: fire-at 5 and now 0xFFFFFFFE give -7, so it is not yet due.
    if (!IsScheduled() || static_cast<int32_t>(nNow - m_nFireAt) < 0)
    {
        return;
    }
    if (m_bRestart)
    {
        m_nStart = nNow;
        m_bRestart = false;
    }
    // m_fScrollPos holds the offset the timer set last. Any other value means ScrollBy moved the
    // text after that tick.
    if (m_fOffset != m_fScrollPos)
    {
        // The reader scrolled: the text stays where the reader put it.
        m_bStopped = true;
        return;
    }
    // Offset grows from the first due tick. Example: 3 s later that is 30 points, clamped to the
    // range, so the scroll halts at the end without stopping.
    float const fSeconds = static_cast<float>(nNow - m_nStart) / 1000.0f;
    m_fOffset = Clamped(fSeconds * static_cast<float>(POINTS_PER_SECOND));
    m_fScrollPos = m_fOffset;
}

// Does not stop the timer itself. The next due Tick sees the offset differ from m_fScrollPos and
// stops then.
void CCreditsScroll::ScrollBy(float fDelta)
{
    m_fOffset = Clamped(m_fOffset + fDelta);
}

// Permanent: nothing shown ever clears m_bStopped, so scrolling stays off even if the credits are
// shown again.
void CCreditsScroll::Done()
{
    m_bStopped = true;
}

// The mod list starts with only ORIGINAL_GAME, so m_nMod 0 selects it. Focus starts on Language,
// replacing the header's default of OK.
CSettingsDialogModel::CSettingsDialogModel()
    : m_Languages(std::begin(LANGUAGES), std::end(LANGUAGES)), m_Mods{ORIGINAL_GAME},
      m_eFocus(EDialogControl::Language)
{
}

std::string CSettingsDialogModel::GetSelectedMod() const
{
    // Any out-of-range index, including -1, yields an empty title instead of indexing the vector.
    return m_nMod >= 0 && m_nMod < static_cast<int32_t>(m_Mods.size()) ? m_Mods[static_cast<size_t>(m_nMod)]
                                                                         : std::string();
}

void CSettingsDialogModel::Tick(uint32_t nNow)
{
    // Stored even while the credits are closed, because Press(Credits) passes m_nNow to Go as the
    // time the delay starts from.
    m_nNow = nNow;
    if (m_bCreditsOpen)
    {
        m_Credits.Tick(nNow);
    }
}

// Only the two pop-ups own item lists. Every other control gets null, which callers use to ignore
// keys and presses that need a list.
std::vector<std::string> const* CSettingsDialogModel::ItemsOf(EDialogControl eControl) const
{
    switch (eControl)
    {
    case EDialogControl::Language:
        return &m_Languages;
    case EDialogControl::Mod:
        return &m_Mods;
    default:
        return nullptr;
    }
}

// Returns a pointer into the model, so writing through it changes the selection itself. Null for
// every control that has no list.
int32_t* CSettingsDialogModel::SelectionOf(EDialogControl eControl)
{
    switch (eControl)
    {
    case EDialogControl::Language:
        return &m_nLanguage;
    case EDialogControl::Mod:
        return &m_nMod;
    default:
        return nullptr;
    }
}

void CSettingsDialogModel::Press(EDialogControl eControl)
{
    // Once a result is set, the dialog ignores every further press.
    if (m_eResult != EDialogResult::Running)
    {
        return;
    }
    // While the credits page is shown, only its own OK acts; the settings controls are
    // unreachable.
    if (m_bCreditsOpen)
    {
        if (eControl == EDialogControl::CreditsOK)
        {
            // The credits close and the settings show again.
            m_Credits.Done();
            m_bCreditsOpen = false;
        }
        return;
    }
    switch (eControl)
    {
    case EDialogControl::Language:
    case EDialogControl::Mod:
        m_eFocus = eControl;
        OpenList(eControl);
        break;
    case EDialogControl::Windowed:
        m_bWindowed = !m_bWindowed;
        m_eFocus = eControl;
        break;
    case EDialogControl::Accelerated:
        m_bAccelerated = !m_bAccelerated;
        m_eFocus = eControl;
        break;
    case EDialogControl::DontShowAgain:
        m_bDontShowAgain = !m_bDontShowAgain;
        m_eFocus = eControl;
        break;
    case EDialogControl::Credits:
        // Closes any open list first, so none is still open when the settings page comes back.
        CloseList();
        m_bCreditsOpen = true;
        m_Credits.Go(m_nNow);
        break;
    case EDialogControl::Cancel:
        m_eResult = EDialogResult::Cancel;
        break;
    case EDialogControl::OK:
        m_eResult = EDialogResult::OK;
        break;
    case EDialogControl::None:
    case EDialogControl::CreditsOK:
        break;
    }
}

void CSettingsDialogModel::Close()
{
    // Closing the window never overrides an OK that was already given.
    if (m_eResult == EDialogResult::Running)
    {
        m_eResult = EDialogResult::Cancel;
    }
}

void CSettingsDialogModel::OpenList(EDialogControl eControl)
{
    std::vector<std::string> const* const pItems = ItemsOf(eControl);
    // A pop-up with no items never opens, so the list code after this point can assume at least
    // one item.
    if (pItems == nullptr || pItems->empty())
    {
        return;
    }
    // Must be set before VisibleListRows, which reads the open list. With nothing selected the
    // first item is highlighted.
    m_eOpenList = eControl;
    m_nHighlight = std::max(*SelectionOf(eControl), 0);
    // Scrolls just enough to show the highlight on the last row. Example: 20 mods (13 rows) with
    // item 15 highlighted give first row 3; 6 languages with item 3 give max(-2, 0) = 0.
    m_nListFirst = std::clamp(m_nHighlight - VisibleListRows() + 1, 0, m_nHighlight);
}

void CSettingsDialogModel::CloseList()
{
    m_eOpenList = EDialogControl::None;
    m_nHighlight = -1;
    m_nListFirst = 0;
}

void CSettingsDialogModel::ChooseHighlight()
{
    // With no list open, SelectionOf returns null, so this only closes.
    if (int32_t* const pSelection = SelectionOf(m_eOpenList))
    {
        *pSelection = m_nHighlight;
    }
    CloseList();
}

int32_t CSettingsDialogModel::VisibleListRows() const
{
    std::vector<std::string> const* const pItems = ItemsOf(m_eOpenList);
    int32_t const nCount = pItems != nullptr ? static_cast<int32_t>(pItems->size()) : 0;
    // At most (300 - 8) / 22 = 13 rows; 0 when no list is open.
    return std::min(nCount, (HEIGHT - 8) / ITEM_HEIGHT);
}

void CSettingsDialogModel::MoveHighlight(int32_t nBy)
{
    std::vector<std::string> const* const pItems = ItemsOf(m_eOpenList);
    if (pItems == nullptr || pItems->empty())
    {
        return;
    }
    // Clamps at both ends, with no wrap.
    m_nHighlight = std::clamp(m_nHighlight + nBy, 0, static_cast<int32_t>(pItems->size()) - 1);
    int32_t const nRows = VisibleListRows();
    // Moves the first visible row only as far as needed. Example: first row 0 with 13 rows and the
    // highlight moving to 14 gives clamp(0, 2, 14) = 2.
    m_nListFirst = std::clamp(m_nListFirst, m_nHighlight - nRows + 1, m_nHighlight);
}

void CSettingsDialogModel::MoveFocus(int32_t nBy)
{
    auto const At = std::find(FOCUS_ORDER.begin(), FOCUS_ORDER.end(), m_eFocus);
    int32_t const nCount = static_cast<int32_t>(FOCUS_ORDER.size());
    int32_t const nIndex = At == FOCUS_ORDER.end() ? 0 : static_cast<int32_t>(At - FOCUS_ORDER.begin());
    // The double modulo keeps a negative step in range. Example: index 0 stepped by -1 gives (-1 %
    // 8 + 8) % 8 = 7, which is OK.
    m_eFocus = FOCUS_ORDER[static_cast<size_t>(((nIndex + nBy) % nCount + nCount) % nCount)];
}

void CSettingsDialogModel::Step(EDialogControl eControl, int32_t nBy)
{
    std::vector<std::string> const* const pItems = ItemsOf(eControl);
    int32_t* const pSelection = SelectionOf(eControl);
    // Check boxes and buttons have no list, so arrow keys on them do nothing. The selection
    // pointer is read only after this test.
    if (pItems == nullptr || pItems->empty())
    {
        return;
    }
    // Nothing selected: the first step lands on the first item.
    int32_t const nFrom = *pSelection < 0 ? (nBy > 0 ? -1 : 1) : *pSelection;
    *pSelection = std::clamp(nFrom + nBy, 0, static_cast<int32_t>(pItems->size()) - 1);
}

void CSettingsDialogModel::Key(EDialogKey eKey)
{
    if (m_eResult != EDialogResult::Running)
    {
        return;
    }
    // Keys go to one of three modes: the credits page, an open list, or the settings page, in that
    // order.
    if (m_bCreditsOpen)
    {
        switch (eKey)
        {
        case EDialogKey::Up:
        case EDialogKey::Down:
            m_Credits.ScrollBy(static_cast<float>(eKey == EDialogKey::Down ? CreditsLineHeight()
                                                                           : -CreditsLineHeight()));
            break;
        case EDialogKey::PageUp:
        case EDialogKey::PageDown:
            // A page is the credits view's height, 200 points.
            m_Credits.ScrollBy(static_cast<float>(eKey == EDialogKey::PageDown ? CreditsTextRect().h
                                                                               : -CreditsTextRect().h));
            break;
        case EDialogKey::Space:
        case EDialogKey::Return:
        case EDialogKey::Escape:
            Press(EDialogControl::CreditsOK);
            break;
        case EDialogKey::Tab:
        case EDialogKey::BackTab:
            break;
        }
        return;
    }
    if (m_eOpenList != EDialogControl::None)
    {
        switch (eKey)
        {
        case EDialogKey::Up:
        case EDialogKey::Down:
            MoveHighlight(eKey == EDialogKey::Down ? 1 : -1);
            break;
        case EDialogKey::PageUp:
        case EDialogKey::PageDown:
            MoveHighlight(eKey == EDialogKey::PageDown ? VisibleListRows() : -VisibleListRows());
            break;
        case EDialogKey::Space:
        case EDialogKey::Return:
            ChooseHighlight();
            break;
        // Leaving the list this way keeps the earlier selection.
        case EDialogKey::Escape:
        case EDialogKey::Tab:
        case EDialogKey::BackTab:
            CloseList();
            break;
        }
        return;
    }
    switch (eKey)
    {
    case EDialogKey::Tab:
        MoveFocus(1);
        break;
    case EDialogKey::BackTab:
        MoveFocus(-1);
        break;
    case EDialogKey::Up:
    case EDialogKey::Down:
        Step(m_eFocus, eKey == EDialogKey::Down ? 1 : -1);
        break;
    case EDialogKey::PageUp:
    case EDialogKey::PageDown:
        break;
    case EDialogKey::Space:
        Press(m_eFocus);
        break;
    // Return always means OK, whatever has focus; Space presses the focused control.
    case EDialogKey::Return:
        Press(EDialogControl::OK);
        break;
    case EDialogKey::Escape:
        Press(EDialogControl::Cancel);
        break;
    }
}

void CSettingsDialogModel::MouseDown(int32_t x, int32_t y)
{
    // Cleared first so a press left from an earlier click can never act on MouseUp.
    m_ePressed = EDialogControl::None;
    if (m_eResult != EDialogResult::Running)
    {
        return;
    }
    if (m_eOpenList != EDialogControl::None)
    {
        // A click on an item chooses it; anywhere else closes the list.
        int32_t const nRows = VisibleListRows();
        // Only the visible rows are tested. A click on the pop-up itself also closes the list and
        // does not reopen it.
        for (int32_t nRow = 0; nRow < nRows; ++nRow)
        {
            if (ListItemRect(m_nListFirst + nRow).Contains(x, y))
            {
                m_nHighlight = m_nListFirst + nRow;
                ChooseHighlight();
                return;
            }
        }
        CloseList();
        return;
    }
    EDialogControl const eHit = HitTest(x, y);
    // Pop-ups act on the press itself; buttons and check boxes wait for the release in MouseUp.
    if (eHit == EDialogControl::Language || eHit == EDialogControl::Mod)
    {
        Press(eHit);
        return;
    }
    m_ePressed = eHit;
}

void CSettingsDialogModel::MouseUp(int32_t x, int32_t y)
{
    EDialogControl const ePressed = m_ePressed;
    m_ePressed = EDialogControl::None;
    // A button acts when the button is let go over it.
    if (ePressed != EDialogControl::None && HitTest(x, y) == ePressed)
    {
        Press(ePressed);
    }
}

void CSettingsDialogModel::Wheel(int32_t nNotches)
{
    if (m_bCreditsOpen)
    {
        // A notch away from the reader scrolls up by three lines. Example: 1 notch at line height
        // 18 gives -54 points.
        m_Credits.ScrollBy(static_cast<float>(-nNotches * WHEEL_LINES * CreditsLineHeight()));
    }
    else if (m_eOpenList != EDialogControl::None)
    {
        std::vector<std::string> const* const pItems = ItemsOf(m_eOpenList);
        // Scrolls the rows without moving the highlight. Example: 20 mods and 13 rows allow a
        // first row of 0 to 7; max keeps the limit at 0 for short lists.
        int32_t const nLast = static_cast<int32_t>(pItems->size()) - VisibleListRows();
        m_nListFirst = std::clamp(m_nListFirst - nNotches, 0, std::max(nLast, 0));
    }
}

SRect CSettingsDialogModel::ControlRect(EDialogControl eControl)
{
    switch (eControl)
    {
    case EDialogControl::Language:
        return SRect{POPUP_X, 20, POPUP_W, POPUP_H};
    case EDialogControl::Windowed:
        return SRect{MARGIN, 60, CHECK_W, CHECK_H};
    case EDialogControl::Accelerated:
        return SRect{MARGIN, 88, CHECK_W, CHECK_H};
    case EDialogControl::DontShowAgain:
        return SRect{MARGIN, 116, CHECK_W, CHECK_H};
    case EDialogControl::Mod:
        return SRect{POPUP_X, 152, POPUP_W, POPUP_H};
    case EDialogControl::Credits:
        return SRect{MARGIN, BUTTON_Y, BUTTON_W, BUTTON_H};
    case EDialogControl::Cancel:
        // Cancel sits 10 pixels left of OK: 440 - 20 - 180 - 10 = 230, ending at 320, while OK
        // starts at 330.
        return SRect{WIDTH - MARGIN - 2 * BUTTON_W - 10, BUTTON_Y, BUTTON_W, BUTTON_H};
    case EDialogControl::OK:
    // The credits page's OK occupies the same place as the settings page's OK.
    case EDialogControl::CreditsOK:
        return SRect{WIDTH - MARGIN - BUTTON_W, BUTTON_Y, BUTTON_W, BUTTON_H};
    case EDialogControl::None:
        break;
    }
    // None gets a default SRect.
    return SRect{};
}

SRect CSettingsDialogModel::CreditsTextRect()
{
    // Spans y 40 to 240, above the buttons at 252.
    return SRect{MARGIN, 40, WIDTH - 2 * MARGIN, 200};
}

EDialogControl CSettingsDialogModel::HitTest(int32_t x, int32_t y) const
{
    // On the credits page only its OK can be hit, so a MouseDown there sets m_ePressed only for
    // that button.
    if (m_bCreditsOpen)
    {
        return ControlRect(EDialogControl::CreditsOK).Contains(x, y) ? EDialogControl::CreditsOK
                                                                      : EDialogControl::None;
    }
    for (EDialogControl const eControl : FOCUS_ORDER)
    {
        // The labels left of the pop-ups (x below 170) are outside their rectangles, so clicking a
        // label hits nothing.
        if (ControlRect(eControl).Contains(x, y))
        {
            return eControl;
        }
    }
    return EDialogControl::None;
}

SRect CSettingsDialogModel::ListRect() const
{
    if (m_eOpenList == EDialogControl::None)
    {
        return SRect{};
    }
    SRect const Popup = ControlRect(m_eOpenList);
    int32_t const nHeight = VisibleListRows() * ITEM_HEIGHT;
    // Drops below the pop-up unless that would pass HEIGHT - 4, in which case it moves up.
    // Example: Mod's 13 rows (286 pixels) give min(176, 10) = 10; Language's 6 rows give 44.
    int32_t const nTop = std::min(Popup.y + Popup.h, HEIGHT - 4 - nHeight);
    return SRect{Popup.x, std::max(nTop, 0), Popup.w, nHeight};
}

SRect CSettingsDialogModel::ListItemRect(int32_t nItem) const
{
    int32_t const nRow = nItem - m_nListFirst;
    // Only visible rows get a rectangle. Example: with first row 3, item 5 is row 2, 44 pixels
    // below the list's top.
    if (m_eOpenList == EDialogControl::None || nRow < 0 || nRow >= VisibleListRows())
    {
        return SRect{};
    }
    SRect const List = ListRect();
    return SRect{List.x, List.y + nRow * ITEM_HEIGHT, List.w, ITEM_HEIGHT};
}

int32_t CSettingsDialogModel::CreditsLineHeight() const
{
    return m_nCreditsLineHeight;
}

void CSettingsDialogModel::LayoutCredits(CFontFace* pFace)
{
    // Without a face the lines are cleared and the range drops to 0, but the earlier line height
    // is kept. Call this again after m_CreditsText or the face changes.
    m_CreditsLines.clear();
    if (pFace == nullptr)
    {
        m_Credits.SetRange(0.0f);
        return;
    }
    SRect const View = CreditsTextRect();
    m_nCreditsLineHeight = pFace->GetLineHeight() + 2;
    // Wraps to 392 pixels, leaving the 4-pixel padding on each side that DrawCredits uses.
    m_CreditsLines = pFace->Wrap(m_CreditsText, View.w - 8);
    // Computed in 64 bits, plus 8 for the top and bottom padding. Example: 30 lines at 18 give
    // 548, so the range is 548 - 200 = 348.
    int64_t const nTextHeight = static_cast<int64_t>(m_CreditsLines.size()) * m_nCreditsLineHeight + 8;
    m_Credits.SetRange(static_cast<float>(std::max<int64_t>(nTextHeight - View.h, 0)));
}

void CSettingsDialogModel::Draw(CCanvas& Canvas, CFontFace* pFace) const
{
    // The clip is reset first so a clip left from an earlier draw cannot cut the background. The
    // fill covers the whole canvas.
    Canvas.ResetClip();
    Canvas.Fill(SRect{0, 0, Canvas.GetWidth(), Canvas.GetHeight()}, BACKGROUND);
    if (m_bCreditsOpen)
    {
        DrawCredits(Canvas, pFace);
    }
    else
    {
        DrawSettings(Canvas, pFace);
    }
}

void CSettingsDialogModel::DrawSettings(CCanvas& Canvas, CFontFace* pFace) const
{
    if (pFace != nullptr)
    {
        Canvas.Text(*pFace, LABEL_X, TextTop(*pFace, ControlRect(EDialogControl::Language)), "Language:", INK);
        Canvas.Text(*pFace, LABEL_X, TextTop(*pFace, ControlRect(EDialogControl::Mod)), "Mod:", INK);
    }
    DrawPopup(Canvas, pFace, EDialogControl::Language);
    DrawCheck(Canvas, pFace, EDialogControl::Windowed, m_bWindowed, "Windowed mode");
    DrawCheck(Canvas, pFace, EDialogControl::Accelerated, m_bAccelerated, "Accelerated video mode");
    DrawCheck(Canvas, pFace, EDialogControl::DontShowAgain, m_bDontShowAgain, "Don't show this dialog again");
    DrawPopup(Canvas, pFace, EDialogControl::Mod);
    DrawButton(Canvas, pFace, EDialogControl::Credits, "Credits");
    DrawButton(Canvas, pFace, EDialogControl::Cancel, "Cancel");
    DrawButton(Canvas, pFace, EDialogControl::OK, "OK");
    // The default button's second outline.
    Canvas.Frame(Grown(ControlRect(EDialogControl::OK), -1), OUTLINE);
    // The focus frame is hidden while a list is open, because the list's highlight shows the
    // keyboard position.
    if (m_eOpenList == EDialogControl::None)
    {
        Canvas.Frame(Grown(ControlRect(m_eFocus), 2), FOCUS);
    }
    // Drawn last so the list covers the controls beneath it.
    DrawList(Canvas, pFace);
}

void CSettingsDialogModel::DrawCredits(CCanvas& Canvas, CFontFace* pFace) const
{
    SRect const View = CreditsTextRect();
    Canvas.Fill(View, FIELD);
    Canvas.Frame(View, OUTLINE);
    if (pFace != nullptr)
    {
        Canvas.Text(*pFace, MARGIN, 12, "Credits", INK);
        // The clip keeps lines scrolled partly out of the view off the frame. The offset is
        // truncated to whole pixels.
        Canvas.SetClip(Grown(View, -1));
        int32_t const nOffset = static_cast<int32_t>(m_Credits.GetOffset());
        for (size_t i = 0; i < m_CreditsLines.size(); ++i)
        {
            int32_t const nTop = View.y + 4 + static_cast<int32_t>(i) * m_nCreditsLineHeight - nOffset;
            // Skips lines that lie wholly above or below the view.
            if (nTop + m_nCreditsLineHeight < View.y || nTop > View.y + View.h)
            {
                continue;
            }
            Canvas.Text(*pFace, View.x + 4, nTop, m_CreditsLines[i], INK);
        }
        Canvas.ResetClip();
    }
    DrawButton(Canvas, pFace, EDialogControl::CreditsOK, "OK");
    // The credits OK always shows the focus frame, since it is the page's only control.
    Canvas.Frame(Grown(ControlRect(EDialogControl::CreditsOK), 2), FOCUS);
}

void CSettingsDialogModel::DrawButton(CCanvas& Canvas, CFontFace* pFace, EDialogControl eControl,
                                      char const* pTitle) const
{
    SRect const Rect = ControlRect(eControl);
    // Drawn pressed while the mouse button is held down on it, even if the pointer has moved off
    // the button.
    Canvas.Fill(Rect, eControl == m_ePressed ? OUTLINE : BUTTON);
    Canvas.Frame(Rect, OUTLINE);
    if (pFace != nullptr)
    {
        int32_t const nWidth = pFace->Measure(pTitle);
        // Centred horizontally; a title wider than the button starts left of its edge.
        Canvas.Text(*pFace, Rect.x + (Rect.w - nWidth) / 2, TextTop(*pFace, Rect), pTitle, INK);
    }
}

void CSettingsDialogModel::DrawCheck(CCanvas& Canvas, CFontFace* pFace, EDialogControl eControl, bool bOn,
                                     char const* pTitle) const
{
    SRect const Rect = ControlRect(eControl);
    // Vertically centred in the row: (20 - 16) / 2 = 2. The whole 400-pixel row is the hit area,
    // not just the box.
    SRect const Box{Rect.x, Rect.y + (Rect.h - BOX) / 2, BOX, BOX};
    Canvas.Fill(Box, FIELD);
    Canvas.Frame(Box, OUTLINE);
    if (bOn)
    {
        Canvas.Fill(Grown(Box, -4), MARK);
    }
    if (pFace != nullptr)
    {
        Canvas.Text(*pFace, Box.x + BOX + 8, TextTop(*pFace, Rect), pTitle, INK);
    }
}

void CSettingsDialogModel::DrawPopup(CCanvas& Canvas, CFontFace* pFace, EDialogControl eControl) const
{
    SRect const Rect = ControlRect(eControl);
    Canvas.Fill(Rect, FIELD);
    Canvas.Frame(Rect, OUTLINE);
    // A small arrow at the right: the pop-up opens a list.
    int32_t const nArrowX = Rect.x + Rect.w - 18;
    // Five rows 10, 8, 6, 4 and 2 pixels wide, each shifted one pixel right, drawing a downward
    // triangle about 18 pixels in from the right edge.
    int32_t const nArrowY = Rect.y + Rect.h / 2 - 2;
    for (int32_t nRow = 0; nRow < 5; ++nRow)
    {
        Canvas.Fill(SRect{nArrowX + nRow, nArrowY + nRow, 10 - 2 * nRow, 1}, INK);
    }
    std::vector<std::string> const* const pItems = ItemsOf(eControl);
    int32_t const nSelected = eControl == EDialogControl::Language ? m_nLanguage : m_nMod;
    // An out-of-range selection, such as -1, leaves the field empty.
    if (pFace != nullptr && nSelected >= 0 && nSelected < static_cast<int32_t>(pItems->size()))
    {
        // The clip stops 24 pixels before the right edge so long titles never run into the arrow.
        Canvas.SetClip(SRect{Rect.x + 1, Rect.y + 1, Rect.w - 24, Rect.h - 2});
        Canvas.Text(*pFace, Rect.x + 6, TextTop(*pFace, Rect), (*pItems)[static_cast<size_t>(nSelected)], INK);
        Canvas.ResetClip();
    }
}

void CSettingsDialogModel::DrawList(CCanvas& Canvas, CFontFace* pFace) const
{
    if (m_eOpenList == EDialogControl::None)
    {
        return;
    }
    SRect const List = ListRect();
    Canvas.Fill(List, FIELD);
    // The outline is drawn one pixel outside the list so it never covers the first or last item.
    Canvas.Frame(Grown(List, 1), OUTLINE);
    std::vector<std::string> const& Items = *ItemsOf(m_eOpenList);
    for (int32_t nRow = 0; nRow < VisibleListRows(); ++nRow)
    {
        int32_t const nItem = m_nListFirst + nRow;
        SRect const Item = ListItemRect(nItem);
        bool const bHighlit = nItem == m_nHighlight;
        if (bHighlit)
        {
            Canvas.Fill(Item, FOCUS);
        }
        if (pFace != nullptr)
        {
            // Each item is clipped to its own row so long text stays inside the list.
            Canvas.SetClip(Item);
            Canvas.Text(*pFace, Item.x + 6, TextTop(*pFace, Item), Items[static_cast<size_t>(nItem)],
                        bHighlit ? HIGHLIGHT_INK : INK);
            Canvas.ResetClip();
        }
    }
}
} // namespace Mvask
