// CCreditsScreen: the credits, read from "interface/credits.txt" and scrolled upwards through a ring of text boxes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/text.h"
#include "graphics/gui/widgetobservers.h"
#include "views/frontend/frontendview.h"

class CClock;
class CGraphicsSet;
class CInstantTextBox;
class CPanelWindow;
class CRZ5Gui;

// The credits scroll as a column of BOXES text boxes SPACING pixels apart at SPEED pixels a second. A box leaving
// the top of the band re-enters BOXES x SPACING pixels lower with the next line, so the spacing never changes while
// lines remain; once the last line is given out, boxes that leave the band stop just above it. The window
// "CreditsWindow" with its "back_button" lies in front of the text.
class CCreditsScreen : public CFrontEndView
{
public:
    static constexpr char const CREDITS_FILE[] = "interface/credits.txt";
    static constexpr char const WINDOW[] = "CreditsWindow";
    static constexpr char const BACK_BUTTON[] = "back_button";
    static constexpr char const REGULAR_TYPE[] = "CreditsText";
    static constexpr char const BOLD_TYPE[] = "CreditsTextBold";
    // A line starting with this byte is bold; the byte is not shown.
    static constexpr unsigned char BOLD_MARK = 0xA7;
    static constexpr int32_t BOXES = 35;
    static constexpr int32_t SPACING = 20;
    static constexpr float SPEED = 20.0f;
    static constexpr int32_t BAND_TOP = -86;
    static constexpr int32_t BAND_BOTTOM = 220;
    // Where the first box starts: below the band's bottom.
    static constexpr int32_t FIRST_BOX_Y = BAND_BOTTOM + 40;
    // Where boxes stop once every line is given out.
    static constexpr int32_t PARKED_Y = BAND_TOP - 100;
    // Bounds of the file: bytes kept of a line, lines read, bytes read.
    static constexpr int32_t MAXIMUM_LINE_BYTES = 126;
    static constexpr int32_t MAXIMUM_LINES = 5000;
    static constexpr int32_t MAXIMUM_FILE_BYTES = 1 << 20;

    struct CTextLine
    {
        CString m_Text;
        bool m_bBold = false;
    };
    // One box of the column: its text box (null when none was made) and its place in the column, whose origin is
    // where the interface puts a text box of its type.
    struct SBox
    {
        CInstantTextBox* m_pText = nullptr; // the GUI's
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        int32_t m_nOriginX = 0;
        int32_t m_nOriginY = 0;
    };

    // The lines of a credits file: one per line end, the last one also when no line end closes it; a line keeps
    // its first MAXIMUM_LINE_BYTES bytes; reading stops after MAXIMUM_LINES lines or MAXIMUM_FILE_BYTES bytes.
    static std::vector<CTextLine> ReadLines(std::istream& input);

    // Without a GUI root the screen keeps its lines and places alone.
    CCreditsScreen(CFrontEnd* pFrontEnd, CRZ5Gui* pGui, CGraphicsSet* pSet);
    ~CCreditsScreen() override;

    // Starts afresh from the credits file's first line and shows the window.
    void Initialize() override;
    void Show() override {}
    void Hide() override;
    // One scroll step by the clock's time since the last one.
    void Update() override;
    // One scroll step of the given seconds.
    void Scroll(float fSeconds);
    // Back to the main menu.
    void Back();

    // Starts afresh from these lines instead of the file's (the window as Initialize makes it).
    void Start(std::vector<CTextLine> lines);
    // The seconds the scrolling follows, instead of the system's clock (pictures to compare stand still).
    void SetTimeSource(std::function<double()> source) { m_TimeSource = std::move(source); }

    std::vector<CTextLine> const& GetLines() const { return m_Lines; }
    std::array<SBox, BOXES> const& GetBoxes() const { return m_Boxes; }
    int32_t GetNextLine() const { return m_nNextLine; }
    CPanelWindow const* GetWindow() const { return m_pWindow.get(); }

private:
    void KillBoxes();
    // The scrolling's time in seconds.
    float Now() const;
    // A text box of the line's kind with its text; null without a GUI root or the type.
    CInstantTextBox* MakeBox(CTextLine const& line);
    // The box with a new text box for the line, its origin where the interface put it.
    void GiveLine(SBox& box, CTextLine const& line);

    CRZ5Gui* m_pGui;      // not owned
    CGraphicsSet* m_pSet; // not owned
    CButtonObserverGlue<CCreditsScreen> m_BackGlue;
    std::unique_ptr<CClock> m_pClock;
    std::function<double()> m_TimeSource;
    float m_fLastUpdate = 0.0f;
    std::vector<CTextLine> m_Lines;
    int32_t m_nNextLine = 0;
    std::array<SBox, BOXES> m_Boxes;
    std::unique_ptr<CPanelWindow> m_pWindow;
};
