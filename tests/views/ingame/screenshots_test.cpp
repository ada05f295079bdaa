// Screenshots: the first free number, one picture for a key held over two frames, the cool-down, failures that write
// nothing and log two lines, all names taken, the front buffer read back from the device into a TGA file, and the
// notice's text in every language.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/rendersupport.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "views/ingame/screenshots.h"

namespace
{
// A picture of a few bytes at the file: what the capture was asked for, in order.
class CFakeCapture
{
public:
    // The capture records every path it is asked for, even when it fails. With a step set in
    // m_Failure it returns that failure and writes nothing; otherwise it writes a few bytes and
    // returns an empty SCapture, which counts as success.
    CScreenshots::CCapture Make()
    {
        return [this](std::filesystem::path const& File)
        {
            m_Files.push_back(File);
            // A null step marks success, so a default-made m_Failure lets every capture write.
            if (m_Failure.m_pStep != nullptr)
            {
                return m_Failure;
            }
            std::ofstream(File, std::ios::binary) << "picture";
            return CScreenshots::SCapture{};
        };
    }
    std::vector<std::filesystem::path> m_Files;
    // Set per test to make the capture fail at a named step.
    CScreenshots::SCapture m_Failure;
};

class ScreenshotRequests : public testing::Test
{
protected:
    // Each test gets a fresh folder. m_Log records from the start of the test, while tests that
    // loop over cases make a local recorder so that each case counts only its own lines.
    void SetUp() override { m_Folder = support::FreshTestFolder(); }
    std::filesystem::path Shot(int n) const
    {
        // For example, Shot(3) is Screenshots/RZ5_3.tga under the test folder.
        return m_Folder / "Screenshots" / ("RZ5_" + std::to_string(n) + ".tga");
    }
    void Place(std::set<int> const& Numbers) const
    {
        // The folder is made even for an empty set, and each listed number gets a placeholder file
        // that takes that name.
        std::filesystem::create_directories(m_Folder / "Screenshots");
        for (int n : Numbers)
        {
            std::ofstream(Shot(n)) << "old";
        }
    }
    // One frame of the idler: the key's request (when pressed), then the frame's screenshot step.
    static void Frame(CScreenshots& Shots, bool bKey)
    {
        if (bKey)
        {
            Shots.Request();
        }
        Shots.HandleScreenshot();
    }

    std::filesystem::path m_Folder;
    CFakeCapture m_Capture;
    support::CLogRecorder m_Log;
};
} // namespace

TEST_F(ScreenshotRequests, TheNextPictureTakesTheFirstFreeNumber)
{
    struct SCase
    {
        char const* pName;
        std::set<int> Present;
        int nExpected;
    };
    // The expected number is the lowest one not present, counting from 1. {1, 3} gives 2, {2, 3}
    // gives 1, and 1 to 4 give 5.
    std::vector<SCase> const Cases = {
        {"none yet, no folder", {}, 1},
        {"one taken", {1}, 2},
        {"a gap", {1, 3}, 2},
        {"the first free", {2, 3}, 1},
        {"a run", {1, 2, 3, 4}, 5},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        support::CLogRecorder Log;
        // Each case starts from no folder, so files placed by an earlier case do not count. The
        // first case also checks that no folder means number 1.
        std::filesystem::remove_all(m_Folder / "Screenshots");
        if (!Case.Present.empty())
        {
            Place(Case.Present);
        }
        // The object is made after the files are placed, so the number it finds reflects them.
        CScreenshots Shots(m_Folder, m_Capture.Make());
        EXPECT_EQ(Shots.FirstFreeNumber(), Case.nExpected);
        // Paths captured in earlier cases are dropped, so index 0 is this case's picture.
        m_Capture.m_Files.clear();
        Frame(Shots, true);
        ASSERT_EQ(m_Capture.m_Files.size(), 1u);
        EXPECT_EQ(m_Capture.m_Files[0], Shot(Case.nExpected));
        EXPECT_TRUE(std::filesystem::is_regular_file(Shot(Case.nExpected)));
        EXPECT_TRUE(Shots.IsTaken());
        EXPECT_EQ(Log.Count(KernelRelease.GetKey(), "Screenshot taken: " + Shot(Case.nExpected).string()), 1);
    }
}

TEST_F(ScreenshotRequests, AKeyHeldOverTwoFramesGivesOnePictureAndTheTenthFrameAfterTakesTheNext)
{
    CScreenshots Shots(m_Folder, m_Capture.Make());
    Frame(Shots, true);
    // A picture starts a cool-down of 9 frames.
    EXPECT_EQ(Shots.GetCoolDown(), 9);
    // The second frame's press falls inside the cool-down. It is dropped rather than kept for
    // later.
    Frame(Shots, true);
    EXPECT_EQ(m_Capture.m_Files.size(), 1u);
    EXPECT_FALSE(Shots.IsRequested()) << "a dropped request does not wait";
    // Frames 3 to 10: together with the second frame these are 9 frames, which bring the cool-down
    // from 9 to 0.
    for (int nFrame = 2; nFrame < 10; ++nFrame)
    {
        Frame(Shots, true);
    }
    EXPECT_EQ(m_Capture.m_Files.size(), 1u);
    EXPECT_EQ(Shots.GetCoolDown(), 0);
    // The eleventh frame, the tenth after the first picture, takes the next one.
    Frame(Shots, true);
    ASSERT_EQ(m_Capture.m_Files.size(), 2u);
    // The second picture takes number 2, the first free one after 1.
    EXPECT_EQ(m_Capture.m_Files[1], Shot(2));
    // Without the key nothing is taken.
    for (int nFrame = 0; nFrame < 30; ++nFrame)
    {
        Frame(Shots, false);
    }
    EXPECT_EQ(m_Capture.m_Files.size(), 2u);
}

TEST_F(ScreenshotRequests, AFailedStepWritesNothingLogsTwoLinesAndStillShowsTheNotice)
{
    for (char const* pStep : {CScreenshots::CREATE_STEP, CScreenshots::COPY_STEP, CScreenshots::SAVE_STEP})
    {
        SCOPED_TRACE(pStep);
        support::CLogRecorder Log;
        // Each step fails in turn, and the capture returns that step's name with the failure.
        m_Capture.m_Failure = {-2020, pStep};
        CScreenshots Shots(m_Folder, m_Capture.Make());
        Frame(Shots, true);
        EXPECT_FALSE(std::filesystem::exists(Shot(1)));
        // A failure still counts as taken and starts the same 9-frame cool-down as a success, so a
        // held key does not retry on every frame.
        EXPECT_TRUE(Shots.IsTaken());
        EXPECT_EQ(Shots.GetCoolDown(), 9);
        // Exactly two lines are logged: the release line and the error line naming the failed
        // step.
        ASSERT_EQ(Log.Lines().size(), 2u);
        EXPECT_EQ(Log.Count(KernelRelease.GetKey(), "Failed taking screenshot: "), 1);
        EXPECT_EQ(Log.Count(KorvenhaldError.GetKey(), std::string("Screenshot error.  ") + pStep), 1);
    }
}

TEST_F(ScreenshotRequests, WithEveryNameTakenTheRequestIsDroppedWithOneLine)
{
    std::filesystem::create_directories(m_Folder / "Screenshots");
    // Every number from 1 to LAST_NUMBER is taken, which leaves no free name.
    for (int n = 1; n <= CScreenshots::LAST_NUMBER; ++n)
    {
        std::ofstream(Shot(n));
    }
    CScreenshots Shots(m_Folder, m_Capture.Make());
    // 0 means no number is free.
    EXPECT_EQ(Shots.FirstFreeNumber(), 0);
    Frame(Shots, true);
    EXPECT_FALSE(Shots.IsRequested());
    EXPECT_FALSE(Shots.IsTaken());
    EXPECT_TRUE(m_Capture.m_Files.empty());
    EXPECT_EQ(m_Log.Count(KernelRelease.GetKey(), "Screenshot not taken"), 1);
    Frame(Shots, false);
    Frame(Shots, false);
    // Frames without the key do not repeat the line, because the request was dropped rather than
    // kept.
    EXPECT_EQ(m_Log.Count(KernelRelease.GetKey(), "Screenshot not taken"), 1);
    // A name set free is taken by the next request.
    std::filesystem::remove(Shot(4711));
    Frame(Shots, true);
    ASSERT_EQ(m_Capture.m_Files.size(), 1u);
    EXPECT_EQ(m_Capture.m_Files[0], Shot(4711));
    // The folder holds a file for every number, so the test removes it at the end.
    std::filesystem::remove_all(m_Folder);
}

namespace
{
struct SScreenshotPicture
{
    int nWidth = 0;
    int nHeight = 0;
    int nBits = 0;
    std::vector<uint8_t> Pixels;
};

// An uncompressed true-colour TGA file as the saver writes it: 18 header bytes, then the pixels bottom row first.
SScreenshotPicture ReadScreenshot(std::filesystem::path const& File)
{
    std::string const Bytes = support::ReadWholeFile(File);
    SScreenshotPicture Picture;
    // Byte 2 is the TGA image type, and 2 is uncompressed true-colour. A shorter file or another
    // type gives an empty picture, which the size checks then fail.
    if (Bytes.size() < 18 || Bytes[2] != 2)
    {
        return Picture;
    }
    auto const U8 = [&Bytes](size_t n) { return static_cast<int>(static_cast<uint8_t>(Bytes[n])); };
    // Width and height are little-endian. For example, bytes 0x40 and 0x01 give 0x40 | 0x100,
    // which is 320.
    Picture.nWidth = U8(12) | (U8(13) << 8);
    Picture.nHeight = U8(14) | (U8(15) << 8);
    Picture.nBits = U8(16);
    // Byte 0 is the length of the ID field that follows the header. That field is skipped, and
    // every byte after it is taken as pixels.
    Picture.Pixels.assign(Bytes.begin() + 18 + U8(0), Bytes.end());
    return Picture;
}

// The device of the recorded graphics: its scripted card fills what is read back with one byte.
class RecordedScreenshots : public rendertest::CRecordedGraphics
{
};
} // namespace

TEST_F(RecordedScreenshots, TheFrontBufferOfTheViewportsSizeBecomesA32BitPicture)
{
    std::filesystem::path const Folder = support::FreshTestFolder();
    // The scripted card fills the read-back buffer with this byte, so it can be recognised in the
    // file.
    m_Card.m_nPixelByte = 0x5A;
    D3DVIEWPORT9 Viewport{};
    m_pDevice->GetViewport(&Viewport);
    ASSERT_GT(Viewport.Width, 0u);
    CScreenshots Shots(Folder, CScreenshots::FrontBufferCapture(*m_pGraphics));
    Shots.Request();
    Shots.HandleScreenshot();
    SScreenshotPicture const Picture = ReadScreenshot(Folder / "Screenshots" / "RZ5_1.tga");
    EXPECT_EQ(Picture.nWidth, static_cast<int>(Viewport.Width));
    EXPECT_EQ(Picture.nHeight, static_cast<int>(Viewport.Height));
    EXPECT_EQ(Picture.nBits, 32);
    // 32 bits is 4 bytes per pixel, for the viewport's full width and height.
    ASSERT_EQ(Picture.Pixels.size(), static_cast<size_t>(Viewport.Width) * Viewport.Height * 4);
    EXPECT_EQ(Picture.Pixels[0], 0x5A);
    EXPECT_EQ(Count(KernelRelease.GetKey(), "Screenshot taken: "), 1);
}

TEST_F(RecordedScreenshots, AFolderThatCannotBeMadeFailsTheSaveAndLeavesNoFile)
{
    std::filesystem::path const Folder = support::FreshTestFolder();
    // A file where the folder should be.
    std::ofstream(Folder / "Screenshots") << "in the way";
    CScreenshots Shots(Folder, CScreenshots::FrontBufferCapture(*m_pGraphics));
    Shots.Request();
    Shots.HandleScreenshot();
    // The file in the way is left as it was.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder / "Screenshots"));
    EXPECT_EQ(Count(KernelRelease.GetKey(), "Failed taking screenshot: "), 1);
    EXPECT_EQ(Count(KorvenhaldError.GetKey(), std::string("Screenshot error.  ") + CScreenshots::SAVE_STEP), 1);
    EXPECT_EQ(Count(KernelRelease.GetKey(), "Screenshot taken"), 0);
    // A failed save still counts as taken, as with a failing capture.
    EXPECT_TRUE(Shots.IsTaken());
}

namespace
{
constexpr int32_t kShotScreenWidth = 320;
constexpr int32_t kShotScreenHeight = 200;

// A device on the system's OpenGL in a window of its own; skipped without a display.
class ScreenshotOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test is skipped when SDL has no video or the GL driver cannot stay loaded.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        m_Folder = support::FreshTestFolder();
        std::ofstream(m_Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        // The preferences point at files in the fresh folder: an empty user file and a defaults
        // file that is never written.
        Mvask::Prefs::me().setUserFilename((m_Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((m_Folder / "defaults.txt").string());
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kShotScreenWidth, kShotScreenHeight, "shot", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kShotScreenWidth, kShotScreenHeight);
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
    }
    // The device is released before the window it draws in is closed. m_pWindow is null when SetUp
    // skipped, so it is checked before use.
    void TearDown() override
    {
        m_pGraphics.reset();
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
    }

    std::filesystem::path m_Folder;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
};
} // namespace

TEST_F(ScreenshotOnScreen, TheClearedScreenIsReadBackIntoThePicture)
{
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    // The viewport covers the whole window, so the capture reads back all 320 by 200 pixels.
    D3DVIEWPORT9 const Whole{0, 0, kShotScreenWidth, kShotScreenHeight, 0.0f, 1.0f};
    pDevice->SetViewport(&Whole);
    m_pGraphics->BeginScene(false);
    // The colour is ARGB: alpha 0xFF, red 0x20, green 0x60, blue 0xC0.
    ASSERT_EQ(pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2060C0u, 1.0f, 0), 0);
    m_pGraphics->EndScene();
    support::CLogRecorder Log;
    CScreenshots Shots(m_Folder, CScreenshots::FrontBufferCapture(*m_pGraphics));
    Shots.Request();
    Shots.HandleScreenshot();
    EXPECT_EQ(Log.Count(KernelRelease.GetKey(), "Screenshot taken: "), 1);
    SScreenshotPicture const Picture = ReadScreenshot(m_Folder / "Screenshots" / "RZ5_1.tga");
    ASSERT_EQ(Picture.nWidth, kShotScreenWidth);
    ASSERT_EQ(Picture.nHeight, kShotScreenHeight);
    ASSERT_EQ(Picture.Pixels.size(), static_cast<size_t>(kShotScreenWidth * kShotScreenHeight * 4));
    // Blue, green, red within the golden pictures' tolerance, every corner and the middle.
    for (size_t nPixel : {size_t{0}, static_cast<size_t>(kShotScreenWidth - 1),
                          static_cast<size_t>(kShotScreenWidth * kShotScreenHeight / 2 + kShotScreenWidth / 2),
                          static_cast<size_t>(kShotScreenWidth * kShotScreenHeight - 1)})
    {
        uint8_t const* const p = &Picture.Pixels[nPixel * 4];
        EXPECT_NEAR(p[0], 0xC0, 3) << nPixel;
        EXPECT_NEAR(p[1], 0x60, 3) << nPixel;
        EXPECT_NEAR(p[2], 0x20, 3) << nPixel;
    }
}

TEST_F(ScreenshotRequests, WithoutAUserFolderNoPictureIsTakenUntilOneIsSet)
{
    // An empty path means no user folder.
    CScreenshots Shots(std::filesystem::path(), m_Capture.Make());
    Frame(Shots, true);
    EXPECT_TRUE(m_Capture.m_Files.empty());
    EXPECT_FALSE(Shots.IsTaken());
    // The request is dropped, not kept, so only the press after SetUserFolder takes a picture.
    EXPECT_FALSE(Shots.IsRequested());
    EXPECT_EQ(m_Log.Count(KernelRelease.GetKey(), "Screenshot not taken: there is no user folder"), 1);
    Shots.SetUserFolder(m_Folder);
    Frame(Shots, true);
    ASSERT_EQ(m_Capture.m_Files.size(), 1u);
    EXPECT_EQ(m_Capture.m_Files[0], Shot(1));
}

TEST(ScreenshotNotice, EveryLanguageOfTheBundledTablesHasTheNoticesText)
{
    struct SCase
    {
        int32_t nLanguage;
        char const* pExpected;
    };
    SCase const Cases[] = {
        {STextFormatCondition::ENGLISH, "Screenshot taken"},
        {STextFormatCondition::FRENCH, "Capture d'ecran enregistree"},
        {STextFormatCondition::GERMAN, "Bildschirmfoto gespeichert"},
    };
    // The text database is loaded again for each language, and every language must resolve the
    // notice's key to some text.
    for (int32_t nLanguage = STextFormatCondition::ENGLISH; nLanguage < STextFormatCondition::NO_OF_LANGUAGES;
         ++nLanguage)
    {
        ASSERT_TRUE(CTextDatabase::InitFromFolder(CString(RZ5_SOURCE_DIR "/data/localisation"), nLanguage));
        STextFormatCondition Condition;
        Condition.m_Language = static_cast<STextFormatCondition::ELanguage>(nLanguage);
        CText const Notice = CCreateText(__FILE__, __LINE__)(CString(CScreenshots::NOTICE_KEY));
        std::string const Text = Notice.GetString(Condition).GetString();
        // A text of "*" comes out empty: it counts as absent.
        EXPECT_NE(Text, CScreenshots::NOTICE_KEY) << nLanguage;
        EXPECT_FALSE(Text.empty()) << nLanguage;
        for (SCase const& Case : Cases)
        {
            // Only three languages have an expected text. The others are checked only to be
            // non-empty and not the key itself.
            if (Case.nLanguage == nLanguage)
            {
                EXPECT_EQ(Case.pExpected, Text);
            }
        }
    }
    // The instance is cleared so that later tests do not see the last language loaded.
    CTextDatabase::SetInstance(nullptr);
}
