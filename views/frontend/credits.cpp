// CCreditsScreen: the credits file's lines and their scrolling column of text boxes.
#include "views/frontend/credits.h"

#include <fstream>
#include <istream>
#include <string>
#include <utility>

#include "engine/system/system.h"
#include "graphics/gui/gui.h"
#include "port/platform/files.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/panelwindow.h"

// Reads one byte at a time so that three limits apply together: bytes read, lines collected and
// bytes kept per line. For example, "a\r\nb" gives 'a', drops '\r', closes "a" at '\n', keeps 'b',
// and the final call after the loop closes "b", so the result is two lines.
std::vector<CCreditsScreen::CTextLine> CCreditsScreen::ReadLines(std::istream& input)
{
    std::vector<CTextLine> lines;
    std::string line;
    int32_t nRead = 0;
    // Turns the line so far into an entry and clears the buffer for the next line. A line that
    // starts with BOLD_MARK becomes bold and loses that first byte, so an empty line or a lone
    // mark both end up with empty text.
    auto const finish = [&lines, &line]() {
        CTextLine entry;
        // The cast is needed because char may be signed, and a signed byte would never compare
        // equal to the 0xA7 mark.
        entry.m_bBold = !line.empty() && static_cast<unsigned char>(line[0]) == BOLD_MARK;
        entry.m_Text = CString(line.substr(entry.m_bBold ? 1 : 0).c_str());
        lines.push_back(entry);
        line.clear();
    };
    char c = 0;
    // Once MAXIMUM_LINES entries exist, the loop stops. The check after the loop then keeps the
    // partial line from adding one more entry.
    while (nRead < MAXIMUM_FILE_BYTES && static_cast<int32_t>(lines.size()) < MAXIMUM_LINES && input.get(c))
    {
        ++nRead;
        if (c == '\n')
        {
            finish();
            continue;
        }
        // A carriage return before the line end and the rest of an over-long line are dropped.
        if (c != '\r' && c != '\0' && static_cast<int32_t>(line.size()) < MAXIMUM_LINE_BYTES)
        {
            line.push_back(c);
        }
    }
    // The last line counts also without a line end; a file that ends with one ends with an empty line.
    if (nRead > 0 && static_cast<int32_t>(lines.size()) < MAXIMUM_LINES)
    {
        // Input with no bytes at all gives no lines, and Update and Scroll then return at once.
        finish();
    }
    return lines;
}

CCreditsScreen::CCreditsScreen(CFrontEnd* pFrontEnd, CRZ5Gui* pGui, CGraphicsSet* pSet)
    : CFrontEndView(pFrontEnd),
      m_pGui(pGui),
      m_pSet(pSet),
      m_BackGlue(*this, &CCreditsScreen::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
}

CCreditsScreen::~CCreditsScreen()
{
    // Only the text boxes need killing here; the window and the clock go with their unique_ptrs.
    KillBoxes();
}

void CCreditsScreen::KillBoxes()
{
    for (SBox& box : m_Boxes)
    {
        // A box is killed only while the GUI still reports it valid. Either way the slot is reset,
        // so a later KillBoxes or Start never touches the same pointer again.
        if (box.m_pText != nullptr && m_pGui != nullptr && m_pGui->IsValid(box.m_pText))
        {
            box.m_pText->KillObject();
        }
        box = SBox();
    }
}

CInstantTextBox* CCreditsScreen::MakeBox(CTextLine const& line)
{
    if (m_pGui == nullptr)
    {
        return nullptr;
    }
    // The box stays hidden until Scroll moves it into the band.
    CInstantTextBox* const pBox = m_pGui->CreateInstantTextBox(CString(line.m_bBold ? BOLD_TYPE : REGULAR_TYPE));
    if (pBox != nullptr)
    {
        pBox->ChangeString(line.m_Text);
        pBox->Hide();
    }
    return pBox;
}

void CCreditsScreen::GiveLine(SBox& box, CTextLine const& line)
{
    box.m_pText = MakeBox(line);
    if (box.m_pText != nullptr)
    {
        // The interface's position for this type becomes the origin, and Scroll adds the column
        // offsets m_fX and m_fY to it.
        CVector2<short> const origin = box.m_pText->GetPositionAtScreen();
        box.m_nOriginX = origin.x;
        box.m_nOriginY = origin.y;
    }
}

void CCreditsScreen::Initialize()
{
    std::vector<CTextLine> lines;
    // The data folder's file, wherever the working folder is now.
    std::string const folder = GetDataFolder();
    std::string const name = folder.empty() ? std::string(CREDITS_FILE) : folder + "/" + CREDITS_FILE;
    std::string const path = PrepareFixedPath(name.c_str());
    std::ifstream file(path.empty() ? name : path, std::ios::binary);
    if (file)
    {
        lines = ReadLines(file);
    }
    Start(std::move(lines));
}

void CCreditsScreen::Start(std::vector<CTextLine> lines)
{
    // Boxes and window from an earlier start go first, so Initialize called again leaves no stale
    // boxes.
    KillBoxes();
    m_pWindow.reset();
    m_Lines = std::move(lines);
    m_nNextLine = 0;
    m_pClock.reset();
    // The system clock is made only when no time source is set, because Now prefers the time
    // source.
    if (CSystem* const pSystem = CSystem::AccessInstance(); pSystem != nullptr && !m_TimeSource)
    {
        m_pClock.reset(pSystem->CreateClock());
    }
    if (m_pClock != nullptr)
    {
        m_pClock->Start();
    }
    // With the last update set to now, the first Update scrolls only by the time since Start.
    m_fLastUpdate = Now();
    // The column below the band; boxes without a line to show stay empty and unmade.
    float fY = static_cast<float>(FIRST_BOX_Y);
    // Boxes start at 260, 280 and so on, up to 260 + 34 × 20 = 940. With only 10 lines, boxes 11
    // to 35 get places but no text boxes.
    for (SBox& box : m_Boxes)
    {
        box.m_fX = 0.0f;
        box.m_fY = fY;
        fY += static_cast<float>(SPACING);
        if (m_nNextLine < static_cast<int32_t>(m_Lines.size()))
        {
            GiveLine(box, m_Lines[static_cast<size_t>(m_nNextLine)]);
            ++m_nNextLine;
        }
    }
    // The window is made after the boxes, and Scroll moves it to the front every step, so the back
    // button stays over the text.
    m_pWindow = std::make_unique<CPanelWindow>(m_pGui, m_pSet, WINDOW);
    m_pWindow->Bind(BACK_BUTTON, m_BackGlue);
    m_pWindow->Show();
}

float CCreditsScreen::Now() const
{
    if (m_TimeSource)
    {
        return static_cast<float>(m_TimeSource());
    }
    return m_pClock != nullptr ? static_cast<float>(m_pClock->GetTime()) : 0.0f;
}

void CCreditsScreen::Update()
{
    if (m_Lines.empty())
    {
        return;
    }
    float const fNow = Now();
    // Since the time is stored again at once, each step covers only the time since the step
    // before.
    float const fElapsed = fNow - m_fLastUpdate;
    m_fLastUpdate = fNow;
    Scroll(fElapsed);
}

void CCreditsScreen::Scroll(float fSeconds)
{
    if (m_Lines.empty())
    {
        return;
    }
    for (SBox& box : m_Boxes)
    {
        // Every box moves, with or without a text box. At SPEED 20, a half-second step lifts each
        // one 10 pixels.
        box.m_fY -= fSeconds * SPEED;
        if (box.m_pText != nullptr)
        {
            box.m_pText->MoveTo(CVector2<int>(box.m_nOriginX + static_cast<int>(box.m_fX),
                                              box.m_nOriginY + static_cast<int>(box.m_fY)));
            // A box above BAND_TOP is hidden and one inside the band is shown. One still below
            // BAND_BOTTOM keeps the hidden state it was made with.
            if (box.m_fY < static_cast<float>(BAND_TOP))
            {
                box.m_pText->Hide();
            }
            else if (box.m_fY < static_cast<float>(BAND_BOTTOM))
            {
                box.m_pText->Show();
            }
        }
        // For example, a box at -87 with lines left moves to -87 + 35 × 20 = 613, the bottom of
        // the ring.
        if (box.m_fY < static_cast<float>(BAND_TOP) && m_nNextLine < static_cast<int32_t>(m_Lines.size()))
        {
            // The box re-enters at the bottom of the ring with the next line; it is placed on the next step.
            box.m_fY += static_cast<float>(BOXES * SPACING);
            if (box.m_pText != nullptr && m_pGui != nullptr && m_pGui->IsValid(box.m_pText))
            {
                box.m_pText->KillObject();
            }
            GiveLine(box, m_Lines[static_cast<size_t>(m_nNextLine)]);
            ++m_nNextLine;
        }
        else if (box.m_fY < static_cast<float>(PARKED_Y))
        {
            // With no lines left, boxes keep rising past the band until they reach PARKED_Y
            // (-186), and then they stay there, hidden.
            box.m_fY = static_cast<float>(PARKED_Y);
        }
    }
    if (m_pWindow != nullptr)
    {
        m_pWindow->MoveToFront();
    }
}

// The text boxes keep their state here; only Back hides them.
void CCreditsScreen::Hide()
{
    // The window's binding goes with the window.
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

// The window and every text box are hidden before the main menu takes over, and ChangeState then
// calls this view's Hide.
void CCreditsScreen::Back()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
    for (SBox& box : m_Boxes)
    {
        if (box.m_pText != nullptr)
        {
            box.m_pText->Hide();
        }
    }
    m_pFrontEnd->ChangeState(VIEW_MAIN_MENU);
}
