// The credits: the file's lines (bold marks, line ends, bounds on hostile files) and the column of text boxes that
// scrolls them, recycles the boxes that leave the band and parks them once the last line is out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "views/frontend/credits.h"
#include "views/frontend/frontendscreen.h"
#include "port/platform/files.h"
#include "views/ingame/panelwindow.h"

namespace
{
using frontendscreen::front_end_on_sample_world;

std::string CreditsText(CString const& text)
{
    return text.GetCharPtr();
}

// A line as "text" or "*text" for a bold one.
std::vector<std::string> Shown(std::vector<CCreditsScreen::CTextLine> const& lines)
{
    std::vector<std::string> shown;
    for (CCreditsScreen::CTextLine const& line : lines)
    {
        shown.push_back((line.m_bBold ? "*" : "") + CreditsText(line.m_Text));
    }
    return shown;
}

std::vector<std::string> ReadCredits(std::string const& bytes)
{
    std::istringstream input(bytes);
    return Shown(CCreditsScreen::ReadLines(input));
}

TEST(credits_file, lines_bold_marks_and_line_ends_read_as_written)
{
    struct SCase
    {
        std::string m_Bytes;
        std::vector<std::string> m_Lines;
    };
    SCase const cases[] = {
        {"\xa7" "Design\nAnna\n", {"*Design", "Anna", ""}},
        {"\xa7" "Design\nAnna", {"*Design", "Anna"}},
        {"\xa7\nplain \xa7 inside\n\n", {"*", "plain \xa7 inside", "", ""}},
        {"one\r\ntwo\r\n", {"one", "two", ""}},
        {"", {}},
        {"\n", {"", ""}},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(ReadCredits(c.m_Bytes), c.m_Lines) << c.m_Bytes;
    }
}

TEST(credits_file, hostile_files_are_read_within_bounds)
{
    // A line over the limit keeps its first bytes; the next line is read as usual.
    std::string const longLine(300, 'x');
    EXPECT_EQ(ReadCredits(longLine + "\nnext"),
              (std::vector<std::string>{std::string(CCreditsScreen::MAXIMUM_LINE_BYTES, 'x'), "next"}));
    // Ten megabytes without a line end: one cut line, and reading stops at the bound.
    std::string binary(10 * 1024 * 1024, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
    {
        binary[i] = static_cast<char>((i * 131u + 7u) % 256u == '\n' ? 'n' : (i * 131u + 7u) % 256u);
    }
    std::istringstream input(binary);
    std::vector<CCreditsScreen::CTextLine> const lines = CCreditsScreen::ReadLines(input);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LE(lines[0].m_Text.GetSize(), CCreditsScreen::MAXIMUM_LINE_BYTES);
    EXPECT_EQ(input.tellg(), std::streampos(CCreditsScreen::MAXIMUM_FILE_BYTES));
    // Endless short lines: the count is bounded.
    std::string many;
    for (int32_t i = 0; i < CCreditsScreen::MAXIMUM_LINES + 50; ++i)
    {
        many += "a\n";
    }
    std::istringstream manyInput(many);
    EXPECT_EQ(CCreditsScreen::ReadLines(manyInput).size(), static_cast<size_t>(CCreditsScreen::MAXIMUM_LINES));
}

class credits_on_sample_world : public front_end_on_sample_world
{
protected:
    CCreditsScreen& Credits() const
    {
        return *dynamic_cast<CCreditsScreen*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_CREDITS));
    }
    // Lines "line 0", "line 1" ..., every tenth bold.
    static std::vector<CCreditsScreen::CTextLine> Numbered(int32_t nLines)
    {
        std::vector<CCreditsScreen::CTextLine> lines;
        for (int32_t i = 0; i < nLines; ++i)
        {
            CCreditsScreen::CTextLine line;
            line.m_Text = CString(("line " + std::to_string(i)).c_str());
            line.m_bBold = i % 10 == 0;
            lines.push_back(line);
        }
        return lines;
    }
    static std::string TypeOf(CInstantTextBox const* pBox)
    {
        return pBox != nullptr && pBox->GetType() != nullptr ? CreditsText(pBox->GetType()->GetName()) : "";
    }
};

TEST_F(credits_on_sample_world, the_menu_opens_the_credits_of_the_sample_world_and_back_returns)
{
    // The sample world's credits in the data folder the test runs on.
    std::filesystem::path const folder = std::filesystem::path(GetDataFolder()) / "interface";
    std::filesystem::create_directories(folder);
    std::filesystem::path const source(RZ5_SOURCE_DIR "/data/interface/credits.txt");
    if (!std::filesystem::exists(folder / "credits.txt") || !std::filesystem::equivalent(source, folder / "credits.txt"))
    {
        std::filesystem::copy_file(source, folder / "credits.txt", std::filesystem::copy_options::overwrite_existing);
    }
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "credits_button");
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_CREDITS);
    std::ifstream file(RZ5_SOURCE_DIR "/data/interface/credits.txt", std::ios::binary);
    std::vector<CCreditsScreen::CTextLine> const expected = CCreditsScreen::ReadLines(file);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Shown(Credits().GetLines()), Shown(expected));
    ASSERT_NE(Credits().GetWindow(), nullptr);
    EXPECT_TRUE(Credits().GetWindow()->IsShown());
    EXPECT_FALSE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    m_pFrontEnd->Idle();
    CFixedWindow* const pWindow = Credits().GetWindow()->Get();
    ASSERT_NE(pWindow, nullptr);
    pWindow->GetButton(CString(CCreditsScreen::BACK_BUTTON))->NotifyClicked();
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_TRUE(IsShown(CFrontEnd::MAIN_MENU_WINDOW));
    EXPECT_FALSE(Credits().GetWindow()->IsShown());
    // Opened again, they start from the first line with one copy of the file's lines.
    Click(CFrontEnd::MAIN_MENU_WINDOW, "credits_button");
    EXPECT_EQ(Credits().GetLines().size(), expected.size());
    EXPECT_EQ(Credits().GetNextLine(), std::min<int32_t>(CCreditsScreen::BOXES, static_cast<int32_t>(expected.size())));
}

// The column: 35 boxes from y 260 down by 20, each with its line and type; half a second moves every box 10 pixels;
// a box leaving the top comes back 700 pixels lower with the next line.
TEST_F(credits_on_sample_world, the_boxes_scroll_at_their_speed_and_come_back_with_the_next_line)
{
    Build();
    Credits().Start(Numbered(40));
    auto const& boxes = Credits().GetBoxes();
    for (int32_t i = 0; i < CCreditsScreen::BOXES; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[static_cast<size_t>(i)].m_fY, static_cast<float>(260 + 20 * i));
        ASSERT_NE(boxes[static_cast<size_t>(i)].m_pText, nullptr);
        EXPECT_EQ(CreditsText(boxes[static_cast<size_t>(i)].m_pText->GetText()), "line " + std::to_string(i));
        EXPECT_EQ(TypeOf(boxes[static_cast<size_t>(i)].m_pText), i % 10 == 0 ? "CreditsTextBold" : "CreditsText");
        EXPECT_FALSE(boxes[static_cast<size_t>(i)].m_pText->IsShown());
    }
    EXPECT_EQ(Credits().GetNextLine(), 35);
    Credits().Scroll(0.5f);
    EXPECT_EQ(boxes[0].m_fY, 250.0f);
    EXPECT_EQ(boxes[34].m_fY, 930.0f);
    EXPECT_FALSE(boxes[0].m_pText->IsShown()); // still below the band
    // 2.5 seconds more: the first box enters the band and shows.
    Credits().Scroll(2.5f);
    EXPECT_EQ(boxes[0].m_fY, 200.0f);
    EXPECT_TRUE(boxes[0].m_pText->IsShown());
    // The first box passes the top (y < -86) after 17.4 seconds from the start: it comes back with line 35.
    Credits().Scroll(14.5f);
    EXPECT_EQ(boxes[0].m_fY, -90.0f + 700.0f);
    EXPECT_EQ(CreditsText(boxes[0].m_pText->GetText()), "line 35");
    EXPECT_EQ(Credits().GetNextLine(), 36);
    EXPECT_EQ(boxes[1].m_fY, -70.0f);
    // The ring keeps its spacing: the recycled box is 20 below the last one.
    EXPECT_EQ(boxes[0].m_fY - boxes[34].m_fY, 20.0f);
}

// Exactly the boxes' number of lines: nothing to recycle, the boxes stop just above the band; fewer lines leave the
// spare boxes unmade.
TEST_F(credits_on_sample_world, once_the_lines_are_out_the_boxes_park_above_the_band)
{
    Build();
    for (int32_t nLines : {35, 3})
    {
        SCOPED_TRACE(nLines);
        Credits().Start(Numbered(nLines));
        auto const& boxes = Credits().GetBoxes();
        for (int32_t i = 0; i < CCreditsScreen::BOXES; ++i)
        {
            EXPECT_EQ(boxes[static_cast<size_t>(i)].m_pText != nullptr, i < nLines) << i;
        }
        for (int32_t step = 0; step < 100; ++step)
        {
            Credits().Scroll(1.0f);
        }
        EXPECT_EQ(Credits().GetNextLine(), nLines);
        for (auto const& box : boxes)
        {
            EXPECT_EQ(box.m_fY, static_cast<float>(CCreditsScreen::PARKED_Y));
            if (box.m_pText != nullptr)
            {
                EXPECT_FALSE(box.m_pText->IsShown());
            }
        }
    }
}

// No credits file: the window with its back button and no text; updates do nothing.
TEST_F(credits_on_sample_world, without_lines_the_window_shows_alone)
{
    Build();
    Credits().Start({});
    EXPECT_TRUE(Credits().GetLines().empty());
    for (auto const& box : Credits().GetBoxes())
    {
        EXPECT_EQ(box.m_pText, nullptr);
    }
    Credits().Update();
    Credits().Scroll(10.0f);
    EXPECT_EQ(Credits().GetBoxes()[0].m_fY, 260.0f);
    ASSERT_NE(Credits().GetWindow(), nullptr);
    EXPECT_TRUE(Credits().GetWindow()->IsShown());
}
} // namespace
