// Tutorial chapter files as the tutorial reads them: the chapters' order, the pages' keys and inherited defaults, the
// pages and chapters left out with a logged line, and cut, mutated and hostile files that never bring it down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "game/world/gamelog.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/scratchfolder.h"
#include "views/frontend/tutorial.h"

namespace
{
// The chapter of the text, read as a chapter file is.
std::unique_ptr<CTutorialChapter> ReadChapterText(std::string const& text)
{
    // Each call builds an empty chapter and lets it fill itself from the dereferenced reader, so
    // no case inherits pages or defaults from another. The caller owns the result.
    support::CMemoryReader reader(text);
    auto pChapter = std::make_unique<CTutorialChapter>();
    pChapter->ReadChapter(*reader);
    return pChapter;
}

// Copies the characters into a std::string so gtest compares contents instead of pointers and
// prints readable text on a failure.
std::string ChapterText(CString const& text)
{
    return text.GetCharPtr();
}

// A page's defaults as the chapter handed them over, and what the page read itself.
struct SPageSummary
{
    // The page's tutorial window name, empty when neither the page nor the chapter set one.
    std::string m_Window;
    bool m_bExclusive;
    bool m_bInteractive;
    // Memberwise equality over all three fields, which EXPECT_EQ needs to compare whole vectors of
    // summaries.
    bool operator==(SPageSummary const&) const = default;
};

// gtest finds this overload by argument-dependent lookup in this namespace and uses it to print
// summaries in failure messages instead of raw bytes.
void PrintTo(SPageSummary const& page, std::ostream* pOut)
{
    *pOut << "{" << page.m_Window << " exclusive " << page.m_bExclusive << " interactive " << page.m_bInteractive
          << "}";
}

// Pages are summarised by index from 0 up to GetNumPages() - 1, so the vector follows the
// chapter's page order and its size is the number of pages kept.
std::vector<SPageSummary> PageSummaries(CTutorialChapter const& chapter)
{
    std::vector<SPageSummary> pages;
    for (int32_t i = 0; i < chapter.GetNumPages(); ++i)
    {
        CTutorialPage const& page = *chapter.GetPage(i);
        pages.push_back({ChapterText(page.GetTutorialWindow()), page.IsExclusive(), page.IsInteractive()});
    }
    return pages;
}

// The name is streamed with a failure; the expected summaries list every kept page in order.
struct SDefaultsCase
{
    char const* pName;
    std::string Text;
    std::vector<SPageSummary> Expected;
};

// Three windows, as an interactive page needs.
std::string const THREE_WINDOWS = "window = a window = b window = c ";

// Tracing "only the exact yes is true": the chapter's Yes and YES set nothing, so page 1 is {"",
// false, false}. The chapter's later exclusive = yes is overridden by page 2's own "yes " (not
// exact) and by page 3's no. Only page 4, which has no key of its own, inherits the true. In the
// override case, the second page inherits interactive = yes and so needs the three windows to be
// kept.
std::vector<SDefaultsCase> const DEFAULTS_CASES = {
    {"keys after a page do not reach it",
     "t = { tutorial_window = w1 page = { } exclusive = yes tutorial_window = w2 page = { } }",
     {{"w1", false, false}, {"w2", true, false}}},
    {"only the exact yes is true",
     "t = { exclusive = Yes interactive = YES page = { } exclusive = yes page = { exclusive = \"yes \" } "
     "page = { exclusive = no } page = { } }",
     {{"", false, false}, {"", false, false}, {"", false, false}, {"", true, false}}},
    {"a page's own keys override the chapter's",
     "t = { interactive = yes tutorial_window = w page = { " + THREE_WINDOWS +
         "tutorial_window = own interactive = no exclusive = yes } page = { " + THREE_WINDOWS + "} }",
     {{"own", true, false}, {"w", false, true}}},
    {"statements outside a block lose the first",
     "tutorial_window = lost page = { } tutorial_window = kept page = { }",
     {{"", false, false}, {"kept", false, false}}},
    {"the chapter ends at its closing brace",
     "t = { page = { } } page = { }",
     {{"", false, false}}},
};

TEST(TutorialChapters, PagesTakeTheChaptersDefaultsAsTheyStandWhenRead)
{
    // Each case reads its own fresh chapter, and its name goes with any failure.
    for (SDefaultsCase const& Case : DEFAULTS_CASES)
    {
        EXPECT_EQ(PageSummaries(*ReadChapterText(Case.Text)), Case.Expected) << Case.pName;
    }
}

TEST(TutorialChapters, APageKeepsEveryKeyItReads)
{
    // The unknown keys at the end, one of them with nested blocks, must be skipped without costing
    // the page any key read before them.
    auto const pChapter = ReadChapterText(
        "t = { title = T1 desc = D1 save_game = \"s.rz5\" country = ZZZ\n"
        " page = {\n"
        "  text1 = K1 text10 = K10 tutorial_window = tw tutorial_window_position = { 12 -34 }\n"
        "  tutorial_window_size = { 300 200 } panel = overview domestic_panel = economy province_panel = cot\n"
        "  close_window = all close_window = outliner select_province = 26 goto = 18 mapmode = political\n"
        "  zoom = 140 select_units = 27\n"
        "  window = first text = F window_position = { 5 6 } window_size = { 70 80 } window = second\n"
        "  args = { NAME = KEY OTHER = KEY2 }\n"
        "  trigger = { has_country_flag = f } effect = { set_country_flag = f }\n"
        "  unknown_key = { deep = { deeper = yes } } another = 5\n"
        " }\n"
        "}\n");
    EXPECT_EQ(ChapterText(pChapter->GetTitle()), "T1");
    EXPECT_EQ(ChapterText(pChapter->GetDesc()), "D1");
    // The quoted value is kept without its quotes.
    EXPECT_EQ(ChapterText(pChapter->GetSaveGame()), "s.rz5");
    // No country database holds the tag.
    EXPECT_FALSE(pChapter->GetCountry().IsValid());
    ASSERT_EQ(pChapter->GetNumPages(), 1);
    CTutorialPage const& page = *pChapter->GetPage(0);
    // text1 to text10 fill indices 0 to 9; text5 was never given, so index 4 stays empty.
    EXPECT_EQ(ChapterText(page.GetText(0)), "K1");
    EXPECT_EQ(ChapterText(page.GetText(9)), "K10");
    EXPECT_EQ(ChapterText(page.GetText(4)), "");
    EXPECT_EQ(ChapterText(page.GetTutorialWindow()), "tw");
    // The position block keeps the sign of its second number.
    EXPECT_EQ(page.GetTutorialWindowPosition(), (std::array<int32_t, 2>{12, -34}));
    EXPECT_EQ(page.GetTutorialWindowSize(), (std::array<int32_t, 2>{300, 200}));
    // panel, domestic_panel and province_panel all append to one list in the order they were read.
    EXPECT_EQ(page.GetPanels(), (std::vector<CString>{CString("overview"), CString("economy"), CString("cot")}));
    // Repeated close_window keys accumulate in read order rather than replacing each other.
    EXPECT_EQ(page.GetCloseWindows(), (std::vector<CString>{CString("all"), CString("outliner")}));
    EXPECT_EQ(page.GetSelectProvince(), 26);
    EXPECT_EQ(page.GetGoto(), 18);
    EXPECT_EQ(ChapterText(page.GetMapMode()), "political");
    EXPECT_EQ(page.GetZoom(), 140);
    EXPECT_EQ(page.GetSelectUnits(), 27);
    // Each window key opens a new slot. text, window_position and window_size fill the latest
    // slot, so the second slot, given no size, keeps {0, 0}.
    ASSERT_EQ(page.GetWindowCount(), 2);
    EXPECT_EQ(ChapterText(page.GetWindowSlot(0).m_Type), "first");
    EXPECT_EQ(ChapterText(page.GetWindowSlot(0).m_Text), "F");
    EXPECT_EQ(page.GetWindowSlot(0).m_Position, (std::array<int32_t, 2>{5, 6}));
    EXPECT_EQ(page.GetWindowSlot(0).m_Size, (std::array<int32_t, 2>{70, 80}));
    EXPECT_EQ(ChapterText(page.GetWindowSlot(1).m_Type), "second");
    EXPECT_EQ(page.GetWindowSlot(1).m_Size, (std::array<int32_t, 2>{0, 0}));
    // args pairs keep their order; index 1 is the second pair, OTHER = KEY2.
    ASSERT_EQ(page.GetArgs().size(), 2u);
    EXPECT_EQ(ChapterText(page.GetArgs()[1].m_First), "OTHER");
    EXPECT_EQ(ChapterText(page.GetArgs()[1].m_Second), "KEY2");
    // The trigger is kept as a block with its one statement as a child.
    EXPECT_EQ(page.GetTrigger().GetNoOfChildren(), 1);
}

TEST(TutorialChapters, APageWithoutTheKeysKeepsItsNoneValues)
{
    auto const pChapter = ReadChapterText("t = { page = { } }");
    ASSERT_EQ(pChapter->GetNumPages(), 1);
    CTutorialPage const& page = *pChapter->GetPage(0);
    // Province, goto and units use -1 for "none", while zoom uses 0.
    EXPECT_EQ(page.GetSelectProvince(), -1);
    EXPECT_EQ(page.GetGoto(), -1);
    EXPECT_EQ(page.GetSelectUnits(), -1);
    EXPECT_EQ(page.GetZoom(), 0);
    EXPECT_EQ(page.GetWindowCount(), 0);
    EXPECT_TRUE(page.GetTrigger().IsEmpty());
}

// Pages that cannot be shown are left out with a logged line; their neighbours stay.
struct SRefusedCase
{
    // The text put inside the middle page, between a page reading "before" and one reading
    // "after".
    char const* pName;
    std::string Page;
    // Whether the middle page survives reading.
    bool bKept;
};

// For example, a count of 2 gives "window = w0 text = k0 window = w1 text = k1 ", so every window
// slot carries a text.
std::string RefusedWindows(int32_t count)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
    {
        text += "window = w" + std::to_string(i) + " text = k" + std::to_string(i) + " ";
    }
    return text;
}

// For example, a count of 2 gives "args = { P0 = V0 P1 = V1 } ".
std::string RefusedArgs(int32_t count)
{
    std::string text = "args = { ";
    for (int32_t i = 0; i < count; ++i)
    {
        text += "P" + std::to_string(i) + " = V" + std::to_string(i) + " ";
    }
    return text + "} ";
}

// The limits traced here: ten windows or ten args are kept and eleven are refused. A text,
// position or size before any window refuses the page. An interactive page needs three windows, so
// two are refused. A page with no windows at all is kept.
std::vector<SRefusedCase> const REFUSED_CASES = {
    {"ten windows", RefusedWindows(10), true},
    {"eleven windows", RefusedWindows(11), false},
    {"ten args", RefusedArgs(10), true},
    {"eleven args", RefusedArgs(11), false},
    {"a text before the first window", "text = k window = w ", false},
    {"a position before the first window", "window_position = { 1 2 } window = w ", false},
    {"a size before the first window", "window_size = { 1 2 } window = w ", false},
    {"an interactive page with two windows", "interactive = yes " + RefusedWindows(2), false},
    {"an interactive page with three windows", "interactive = yes " + RefusedWindows(3), true},
    {"a plain page without windows", "", true},
};

TEST(TutorialChapters, PagesThatCannotBeShownAreLeftOutWithALoggedLine)
{
    for (SRefusedCase const& Case : REFUSED_CASES)
    {
        // A recorder per case, so logged lines from one case are not counted in the next.
        support::CLogRecorder log;
        auto const pChapter =
            ReadChapterText("t = { page = { text1 = before } page = { " + Case.Page + "} page = { text1 = after } }");
        // Counts the game-error lines matching the refusal message, which must appear exactly once
        // for a refused page and never for a kept one.
        int32_t const refused = log.Count(GameError.GetKey(), "Tutorial page refused");
        // The middle page is the only one that can go: three pages when kept, two when refused.
        ASSERT_EQ(pChapter->GetNumPages(), Case.bKept ? 3 : 2) << Case.pName;
        EXPECT_EQ(refused, Case.bKept ? 0 : 1) << Case.pName;
        EXPECT_EQ(ChapterText(pChapter->GetPage(0)->GetText(0)), "before") << Case.pName;
        // The last index is 2 when the middle page was kept and 1 when it was refused. Either way
        // it must hold the "after" page, so neighbours are neither lost nor merged.
        EXPECT_EQ(ChapterText(pChapter->GetPage(pChapter->GetNumPages() - 1)->GetText(0)), "after") << Case.pName;
    }
}

// Position and size blocks that are not two numbers are logged and leave the value unset; the statements after them
// are read as they stand.
TEST(TutorialChapters, PositionBlocksMissingNumbersAreLoggedAndSwallowNothing)
{
    // None of these values is exactly two numbers: empty, one number, two words, three numbers, a
    // nested block, a leading empty block, a bare number and a quoted string.
    for (char const* pBlock : {"{ }", "{ 7 }", "{ a b }", "{ 1 2 3 }", "{ 1 { 2 } }", "{ { } 4 5 }", "7", "\"x\""})
    {
        support::CLogRecorder log;
        // The same bad value is used twice, once for the tutorial window's position and once for
        // the first slot's size. A text key follows each, so a value that swallowed the next
        // statement would lose "kept" or "also".
        auto const pChapter = ReadChapterText(std::string("t = { page = { tutorial_window_position = ") + pBlock +
                                              " text1 = kept window = w window_size = " + pBlock +
                                              " text2 = also } page = { } }");
        ASSERT_EQ(pChapter->GetNumPages(), 2) << pBlock;
        CTutorialPage const& page = *pChapter->GetPage(0);
        EXPECT_EQ(page.GetTutorialWindowPosition(), (std::array<int32_t, 2>{0, 0})) << pBlock;
        EXPECT_EQ(page.GetWindowSlot(0).m_Size, (std::array<int32_t, 2>{0, 0})) << pBlock;
        EXPECT_EQ(ChapterText(page.GetText(0)), "kept") << pBlock;
        EXPECT_EQ(ChapterText(page.GetText(1)), "also") << pBlock;
        // Two lines, one for each bad block.
        EXPECT_EQ(log.Count(GameError.GetKey(), "not a block of two numbers"), 2) << pBlock;
    }
}

// Cut at every byte, mutated at random, nested deeply, with huge numbers and unknown keys: read without a crash.
TEST(TutorialChapters, HostileFilesAreReadWithoutACrash)
{
    std::string const whole = support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) /
                                                     "data/tutorial/02_taking_charge.txt");
    ASSERT_FALSE(whole.empty());
    support::CLogRecorder log;
    int32_t complete = 0;
    // Cuts the file every seven bytes, from empty upward. The full length is reached only when the
    // size is a multiple of seven, so some prefix long enough to hold all three pages must still
    // count as complete.
    for (size_t length = 0; length <= whole.size(); length += 7)
    {
        auto const pChapter = ReadChapterText(whole.substr(0, length));
        complete += pChapter->GetNumPages() == 3 ? 1 : 0;
        // A cut file may lose pages but never gains any.
        EXPECT_LE(pChapter->GetNumPages(), 3);
    }
    EXPECT_GE(complete, 1);
    // The fixed seed makes the 200 mutated files the same on every run.
    std::mt19937 random(65);
    for (int32_t round = 0; round < 200; ++round)
    {
        std::string mutated = whole;
        for (int32_t i = 0; i < 8; ++i)
        {
            // Eight bytes per round are replaced by one of the 22 characters in the table. The
            // literal is split after \xff so that the following a is not read as a further hex
            // digit of that escape.
            mutated[random() % mutated.size()] = "{}=\"# \n\x01\xff" "abc0123456789"[random() % 22];
        }
        auto const pChapter = ReadChapterText(mutated);
        EXPECT_LE(pChapter->GetNumPages(), 3);
    }
    // Five thousand open blocks closed by a single brace leave the text unbalanced. Reading must
    // still end, with no more than the two pages written.
    std::string deep = "t = { page = { unknown = ";
    for (int32_t i = 0; i < 5000; ++i)
    {
        deep += "{ a = ";
    }
    deep += "1 } } page = { text1 = k }";
    EXPECT_LE(ReadChapterText(deep)->GetNumPages(), 2);
    // Numbers beyond the 32-bit range and a word where a province number belongs. The page must
    // still be kept, and goto must keep its negative sign.
    auto const pHuge = ReadChapterText("t = { page = { zoom = 99999999999999 goto = -99999999999 select_units = "
                                       "2147483648 select_province = x } }");
    ASSERT_EQ(pHuge->GetNumPages(), 1);
    EXPECT_LT(pHuge->GetPage(0)->GetGoto(), 0);
}

// A folder of chapter files, read with the platform's own listing.
class tutorial_folder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh folder per test, so chapters written by one test are never read by another.
        m_Folder = support::FreshTestFolder() / "tutorial";
        std::filesystem::create_directories(m_Folder);
        // The tutorial lists its folder through the installed system instance; TearDown removes it
        // again.
        CSystem::SetInstance(new CMSWIN_DX_System());
    }
    void TearDown() override { CSystem::SetInstance(nullptr); }

    void WriteChapter(char const* pName, std::string const& text) const
    {
        support::WriteWholeFile(m_Folder / pName, text);
    }
    std::unique_ptr<CTutorial> Read() const
    {
        // An empty screen is enough for reading; only the folder path matters here.
        return std::make_unique<CTutorial>(STutorialScreen(), CString(m_Folder.string().c_str()));
    }

    std::filesystem::path m_Folder;
};

// A, b and c sort as a, b, c once lower-cased, so A.txt is chapter 1 despite its capital.
// notes.dat is not listed, having another extension. GetChapter counts from 1, so 0, -1 and 4 fall
// outside the three chapters.
TEST_F(tutorial_folder, ChaptersAreNumberedByTheirNamesInLowerCase)
{
    WriteChapter("b.txt", "t = { title = B page = { } }");
    WriteChapter("A.txt", "t = { title = A page = { } }");
    WriteChapter("c.txt", "t = { title = C page = { } }");
    WriteChapter("notes.dat", "t = { title = N page = { } }");
    auto const pTutorial = Read();
    ASSERT_EQ(pTutorial->GetNumChapters(), 3);
    EXPECT_EQ(ChapterText(pTutorial->GetChapter(1)->GetTitle()), "A");
    EXPECT_EQ(ChapterText(pTutorial->GetChapter(2)->GetTitle()), "B");
    EXPECT_EQ(ChapterText(pTutorial->GetChapter(3)->GetTitle()), "C");
    for (int32_t const outside : {0, -1, 4})
    {
        EXPECT_EQ(pTutorial->GetChapter(outside), nullptr) << outside;
    }
}

TEST_F(tutorial_folder, AChapterWithoutPagesIsLeftOutAndAnEmptyFolderEndsTheTutorialAtOnce)
{
    {
        support::CLogRecorder log;
        // The only page is interactive with one window, so it is refused, leaving the chapter with
        // no page; the chapter is then dropped with its own logged line.
        WriteChapter("a.txt", "t = { title = Empty page = { interactive = yes window = w } }");
        WriteChapter("b.txt", "t = { title = Kept page = { } }");
        auto const pTutorial = Read();
        ASSERT_EQ(pTutorial->GetNumChapters(), 1);
        EXPECT_EQ(ChapterText(pTutorial->GetChapter(1)->GetTitle()), "Kept");
        EXPECT_EQ(log.Count(GameError.GetKey(), "has no page"), 1);
    }
    // With the folder gone the tutorial finds no chapter. It logs that, allows pausing, ignores
    // StartChapter and reports itself finished on its first Update.
    std::filesystem::remove_all(m_Folder);
    support::CLogRecorder log;
    auto const pTutorial = Read();
    EXPECT_EQ(pTutorial->GetNumChapters(), 0);
    EXPECT_EQ(log.Count(GameError.GetKey(), "holds no chapter"), 1);
    EXPECT_TRUE(pTutorial->CanPause());
    pTutorial->StartChapter(0);
    EXPECT_EQ(pTutorial->GetCurrentChapter(), -1);
    EXPECT_TRUE(pTutorial->Update());
}

// Starting a chapter keeps the index within the chapters; pausing is allowed without a chapter and on interactive
// pages only.
TEST_F(tutorial_folder, StartChapterKeepsTheIndexWithinTheChaptersAndPagesDecidePausing)
{
    for (char const* pName : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt", "6.txt", "7.txt"})
    {
        WriteChapter(pName, "t = { page = { } }");
    }
    // Seven one-page chapters, then an eighth that holds a plain page and an interactive page.
    WriteChapter("8.txt", "t = { page = { } page = { interactive = yes window = a window = b window = c } }");
    auto const pTutorial = Read();
    ASSERT_EQ(pTutorial->GetNumChapters(), 8);
    // Pausing is allowed before any chapter has started.
    EXPECT_TRUE(pTutorial->CanPause());
    struct SCase
    {
        int32_t nIndex;
        int32_t nStarted;
    };
    // The current chapter counts from 0 and is clamped to 0..7: -3 gives 0 and 99 gives 7.
    // GetChapter counts from 1, so chapter index 7 is GetChapter(8).
    for (SCase const Case : {SCase{-3, 0}, SCase{0, 0}, SCase{5, 5}, SCase{7, 7}, SCase{99, 7}})
    {
        pTutorial->StartChapter(Case.nIndex);
        EXPECT_EQ(pTutorial->GetCurrentChapter(), Case.nStarted) << Case.nIndex;
        EXPECT_FALSE(pTutorial->IsFinished()) << Case.nIndex;
    }
    // Chapter 8: a plain page, then an interactive one.
    EXPECT_FALSE(pTutorial->CanPause());
    // Next ends the plain page, and the following Update moves to the interactive page without
    // finishing.
    pTutorial->GetChapter(8)->GetShownPage()->Next();
    EXPECT_FALSE(pTutorial->Update());
    EXPECT_TRUE(pTutorial->CanPause());
    // Ending the last page of the last chapter makes Update report the tutorial finished.
    pTutorial->GetChapter(8)->GetShownPage()->Next();
    EXPECT_TRUE(pTutorial->Update());
    // Past its last page the tutorial stays finished.
    EXPECT_TRUE(pTutorial->Update());
    EXPECT_TRUE(pTutorial->CanPause());
    // Starting a chapter again clears the finished state.
    pTutorial->StartChapter(1);
    EXPECT_FALSE(pTutorial->IsFinished());
}

TEST_F(tutorial_folder, TheSampleChaptersLoad)
{
    for (auto const& entry : std::filesystem::directory_iterator(std::filesystem::path(RZ5_SOURCE_DIR) / "data/tutorial"))
    {
        // Every file in the sample folder is copied, so the listing sees the same names as the
        // data folder.
        std::filesystem::copy(entry.path(), m_Folder / entry.path().filename());
    }
    support::CLogRecorder log;
    auto const pTutorial = Read();
    ASSERT_EQ(pTutorial->GetNumChapters(), 3);
    // The empty message counts every game-error line, so the sample chapters must load without
    // logging any.
    EXPECT_EQ(log.Count(GameError.GetKey(), ""), 0);
    EXPECT_EQ(ChapterText(pTutorial->GetChapter(1)->GetTitle()), "TUT1_TITLE");
    EXPECT_EQ(pTutorial->GetChapter(1)->GetNumPages(), 4);
    EXPECT_TRUE(pTutorial->GetChapter(2)->GetPage(0)->IsInteractive());
    EXPECT_FALSE(pTutorial->GetChapter(2)->GetPage(0)->GetTrigger().IsEmpty());
    EXPECT_FALSE(pTutorial->GetChapter(2)->GetPage(2)->IsInteractive());
    // Only the third chapter names a saved game; the first has none.
    EXPECT_EQ(ChapterText(pTutorial->GetChapter(3)->GetSaveGame()), "serrane_1454.rz5");
    EXPECT_TRUE(ChapterText(pTutorial->GetChapter(1)->GetSaveGame()).empty());
}
} // namespace
