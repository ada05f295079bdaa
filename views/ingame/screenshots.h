// CScreenshots: F11's numbered pictures of the screen, written as TGA files into the user's screenshot folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

class CGraphicsObject;

// A request (the F11 key) is carried out by the next call of
// HandleScreenshot, once per frame. After each attempt, successful or not,
// the next nine frames drop requests and the tenth takes one again, so a key
// held over two frames gives one picture. The pictures are numbered from 1:
// the first number without a file.
class CScreenshots
{
public:
    // The cool-down counter after an attempt; the attempt's own frame already
    // counts it down once, so COOL_DOWN_FRAMES - 1 frames drop requests.
    static constexpr int32_t COOL_DOWN_FRAMES = 10;
    static constexpr int32_t LAST_NUMBER = 9999;
    static constexpr char FOLDER[] = "Screenshots";
    static constexpr char PREFIX[] = "RZ5_";
    static constexpr char EXTENSION[] = ".tga";
    // The localisation key of the notice shown for a few frames after an attempt.
    static constexpr char NOTICE_KEY[] = "SCREENSHOT_TAKEN";
    // The steps of a capture, as the error lines name them.
    static constexpr char CREATE_STEP[] = "CreateOffscreenPlainSurface failed: ";
    static constexpr char COPY_STEP[] = "GetFrontBufferData failed: ";
    static constexpr char SAVE_STEP[] = "D3DXSaveSurfaceToFileA failed: ";

    // What one capture came to: result 0 and no step, or the failed step and its result code.
    struct SCapture
    {
        int32_t m_nResult = 0;
        char const* m_pStep = nullptr;
    };
    // Writes the picture on screen to the file; a failure leaves no file behind.
    using CCapture = std::function<SCapture(std::filesystem::path const& File)>;

    // The pictures go to "Screenshots" under the user's folder; while it is empty none are taken.
    CScreenshots(std::filesystem::path UserFolder, CCapture Capture);
    void SetUserFolder(std::filesystem::path UserFolder) { m_UserFolder = std::move(UserFolder); }

    // The device's front buffer, of the viewport's size, in 32-bit colour with alpha.
    static CCapture FrontBufferCapture(CGraphicsObject& Graphics);

    void Request() { m_bRequested = true; }
    bool IsRequested() const { return m_bRequested; }
    // An attempt was made (the notice is shown after a failure too); the renderer clears it.
    bool IsTaken() const { return m_bTaken; }
    void ClearTaken() { m_bTaken = false; }
    int32_t GetCoolDown() const { return m_nCoolDown; }

    // The frame's step: carries out a request unless the cool-down runs.
    void HandleScreenshot();

    std::filesystem::path GetFolder() const { return m_UserFolder / FOLDER; }
    std::filesystem::path FileOf(int32_t nNumber) const;
    // The first number from 1 whose file does not exist; 0 when all are taken.
    int32_t FirstFreeNumber() const;

private:
    void TakeScreenshot(int32_t nNumber);

    std::filesystem::path m_UserFolder;
    CCapture m_Capture;
    int32_t m_nCoolDown = 0;
    bool m_bRequested = false;
    bool m_bTaken = false;
};
