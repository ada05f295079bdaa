// FreeType text: the system face measured, rendered and wrapped; broken font files refused; text drawn on a canvas.
#include "shell/desktop/fonttext.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/desktop/canvas.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;
using Mvask::CCanvas;
using Mvask::CFontFace;
using Mvask::SRect;
using Mvask::STextImage;

// On failure Error holds the reason, which the EXPECT prints, and nullptr is returned, so callers
// ASSERT before using the face.
std::unique_ptr<CFontFace> OpenDefault(int32_t nHeight = 14)
{
    std::string Error;
    std::unique_ptr<CFontFace> pFace = CFontFace::Open(CFontFace::FindDefaultFontFile(), nHeight, Error);
    EXPECT_NE(pFace, nullptr) << Error;
    return pFace;
}

// Sums every coverage byte. 0 means nothing was drawn, and a larger sum means more of the image
// was covered.
int64_t Ink(STextImage const& Image)
{
    int64_t nSum = 0;
    for (uint8_t const nValue : Image.m_Coverage)
    {
        nSum += nValue;
    }
    return nSum;
}

TEST(FontText, TheSystemFaceMeasuresAndRendersLatin1Text)
{
    // Every test opens the default font, so its absence is reported here with the package that
    // provides it.
    ASSERT_FALSE(CFontFace::FindDefaultFontFile().empty()) << "fonts-dejavu-core is not installed";
    std::unique_ptr<CFontFace> pFace = OpenDefault(14);
    ASSERT_NE(pFace, nullptr);
    EXPECT_GT(pFace->GetAscent(), 8);
    EXPECT_GT(pFace->GetDescent(), 0);
    EXPECT_LE(pFace->GetLineHeight(), 24);

    STextImage const Word = pFace->Render("Settings");
    // The rendered image matches the metrics: its width equals Measure, its height equals the line
    // height and its baseline sits at the ascent.
    EXPECT_EQ(Word.m_nWidth, pFace->Measure("Settings"));
    EXPECT_EQ(Word.m_nHeight, pFace->GetLineHeight());
    EXPECT_EQ(Word.m_nBaseline, pFace->GetAscent());
    EXPECT_GT(Ink(Word), 0);
    // Widths add up; a wider text covers more.
    EXPECT_EQ(pFace->Measure("Set") + pFace->Measure("tings"), pFace->Measure("Settings"));
    EXPECT_GT(pFace->Measure("WWW"), pFace->Measure("iii"));
    // A blank advances without ink; nothing is nothing.
    STextImage const Blank = pFace->Render(" ");
    EXPECT_GT(Blank.m_nWidth, 0);
    EXPECT_EQ(Ink(Blank), 0);
    EXPECT_EQ(pFace->Render("").m_nWidth, 0);
    // Latin-1 bytes are their own characters: 0xE9 is an e with an accent, more ink than a plain e.
    EXPECT_GT(Ink(pFace->Render("\xE9")), Ink(pFace->Render("e")));
    // A larger face draws larger.
    std::unique_ptr<CFontFace> pLarge = OpenDefault(28);
    ASSERT_NE(pLarge, nullptr);
    // The face is twice the height, yet only more than 1.5 times the width is required.
    EXPECT_GT(pLarge->Measure("Settings"), pFace->Measure("Settings") * 3 / 2);
}

TEST(FontText, WrappingKeepsEveryLineWithinTheWidth)
{
    std::unique_ptr<CFontFace> pFace = OpenDefault();
    ASSERT_NE(pFace, nullptr);
    std::string const Text = "The quick brown fox jumps over the lazy dog\nSecond paragraph\n\nAfter a gap "
                             "Incomprehensibilities";
    // The width is exactly that of the first three words, so the first line must hold those words
    // and nothing more.
    int32_t const nWidth = pFace->Measure("The quick brown");
    std::vector<std::string> const Lines = pFace->Wrap(Text, nWidth);
    // This is only a lower bound, because where the later lines break depends on the glyph widths.
    ASSERT_GE(Lines.size(), 6u);
    EXPECT_EQ(Lines[0], "The quick brown");
    for (std::string const& Line : Lines)
    {
        EXPECT_LE(pFace->Measure(Line), nWidth) << Line;
    }
    // The empty line between paragraphs stays.
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), std::string()), Lines.end());
    // A word wider than the line is broken inside, nothing is lost.
    std::vector<std::string> const Narrow = pFace->Wrap("Incomprehensibilities", pFace->Measure("Incom"));
    EXPECT_GT(Narrow.size(), 3u);
    std::string Joined;
    for (std::string const& Line : Narrow)
    {
        Joined += Line;
    }
    EXPECT_EQ(Joined, "Incomprehensibilities");
    // Even a width of nothing ends, a character a line.
    EXPECT_EQ(pFace->Wrap("abc", 0), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FontText, BrokenFontFilesAndHeightsAreRefused)
{
    fs::path const Folder = support::FreshTestFolder();
    // Seven bad files and heights are tried: garbage bytes, an empty file, a cut real font, a
    // folder, a missing file, and heights of 0, -3 and 100000. Each must give nullptr and a
    // message.
    std::ofstream(Folder / "garbage.ttf") << std::string(5000, '\x7F');
    std::ofstream(Folder / "empty.ttf");
    {
        // The head of a real font, cut short.
        std::ifstream Font(CFontFace::FindDefaultFontFile(), std::ios::binary);
        // Only the first 2000 bytes of the real font are kept, too few for a whole face.
        std::string Head(2000, '\0');
        Font.read(Head.data(), static_cast<std::streamsize>(Head.size()));
        std::ofstream(Folder / "truncated.ttf", std::ios::binary) << Head;
    }
    fs::create_directories(Folder / "folder.ttf");
    struct SCase
    {
        std::string m_Path;
        int32_t m_nHeight;
    };
    SCase const Cases[] = {
        {(Folder / "garbage.ttf").string(), 14},   {(Folder / "empty.ttf").string(), 14},
        {(Folder / "truncated.ttf").string(), 14}, {(Folder / "folder.ttf").string(), 14},
        {(Folder / "missing.ttf").string(), 14},   {CFontFace::FindDefaultFontFile(), 0},
        {CFontFace::FindDefaultFontFile(), -3},    {CFontFace::FindDefaultFontFile(), 100000},
    };
    for (SCase const& Case : Cases)
    {
        std::string Error;
        EXPECT_EQ(CFontFace::Open(Case.m_Path, Case.m_nHeight, Error), nullptr) << Case.m_Path << " " << Case.m_nHeight;
        EXPECT_FALSE(Error.empty());
    }
}

TEST(FontText, AHugeTextIsCutAtTheLongestLine)
{
    std::unique_ptr<CFontFace> pFace = OpenDefault();
    ASSERT_NE(pFace, nullptr);
    // 100000 wide characters would measure far beyond any image.
    std::string const Text(100000, 'W');
    int32_t const nWidth = pFace->Measure(Text);
    // The width is capped at 16384, and Render draws exactly the capped width that Measure
    // reports.
    EXPECT_LE(nWidth, 16384);
    EXPECT_EQ(pFace->Render(Text).m_nWidth, nWidth);
}

TEST(Canvas, RectanglesAndTextStayInsideTheCanvasAndTheClip)
{
    CCanvas Canvas(40, 30, 0xFF000000u);
    // The rectangle runs from -10 to 9 on both axes, so only 0 to 9 is drawn: (9,9) is red and
    // (10,10) keeps the background.
    Canvas.Fill(SRect{-10, -10, 20, 20}, 0xFFFF0000u);
    EXPECT_EQ(Canvas.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Canvas.At(9, 9), 0xFFFF0000u);
    EXPECT_EQ(Canvas.At(10, 10), 0xFF000000u);
    // Only the outline is drawn, over 20 to 29 and 10 to 19, so its middle (25,15) stays black.
    Canvas.Frame(SRect{20, 10, 10, 10}, 0xFF00FF00u);
    EXPECT_EQ(Canvas.At(20, 10), 0xFF00FF00u);
    EXPECT_EQ(Canvas.At(29, 19), 0xFF00FF00u);
    EXPECT_EQ(Canvas.At(25, 15), 0xFF000000u);
    // A size far past the canvas is cut at the edge, so the corner (39,29) is still filled.
    Canvas.Fill(SRect{30, 20, 1000, 1000}, 0xFF0000FFu);
    EXPECT_EQ(Canvas.At(39, 29), 0xFF0000FFu);

    std::unique_ptr<CFontFace> pFace = OpenDefault(20);
    ASSERT_NE(pFace, nullptr);
    CCanvas Text(60, 30, 0xFFFFFFFFu);
    // Only the left 20 columns may change. Text answers the advance, which is over 20 here, so the
    // text runs past the clip while no pixel outside it changes.
    Text.SetClip(SRect{0, 0, 20, 30});
    EXPECT_GT(Text.Text(*pFace, 2, 2, "MMMM", 0xFF000000u), 20);
    int32_t nInside = 0;
    int32_t nOutside = 0;
    for (int32_t y = 0; y < 30; ++y)
    {
        for (int32_t x = 0; x < 60; ++x)
        {
            if (Text.At(x, y) != 0xFFFFFFFFu)
            {
                (x < 20 ? nInside : nOutside) += 1;
            }
        }
    }
    EXPECT_GT(nInside, 10);
    EXPECT_EQ(nOutside, 0);
}
} // namespace
