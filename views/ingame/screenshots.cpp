// CScreenshots: F11's numbered pictures of the screen, written as TGA files into the user's screenshot folder.
#include "views/ingame/screenshots.h"

#include <system_error>
#include <utility>

#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/texturebase.h"
#include "shell/d3d9/texturefiles.h"

CScreenshots::CScreenshots(std::filesystem::path UserFolder, CCapture Capture)
    : m_UserFolder(std::move(UserFolder)),
      m_Capture(std::move(Capture))
{
}

CScreenshots::CCapture CScreenshots::FrontBufferCapture(CGraphicsObject& Graphics)
{
    // Graphics is captured by reference, so the returned capture must not be called after the
    // graphics object is gone.
    return [&Graphics](std::filesystem::path const& File) -> SCapture
    {
        IDirect3DDevice9* const pDevice = Graphics.GetDevice();
        if (pDevice == nullptr)
        {
            return {D3DERR_INVALIDCALL, CREATE_STEP};
        }
        D3DVIEWPORT9 Viewport{};
        // The viewport's width and height set the size of the surface that receives the front
        // buffer.
        pDevice->GetViewport(&Viewport);
        IDirect3DSurface9* pSurface = nullptr;
        HRESULT Result = pDevice->CreateOffscreenPlainSurface(Viewport.Width, Viewport.Height, D3DFMT_A8R8G8B8,
                                                              D3DPOOL_SCRATCH, &pSurface, nullptr);
        if (FAILED(Result) || pSurface == nullptr)
        {
            // A success code that still leaves no surface counts as a failed create step and is
            // reported as D3DERR_INVALIDCALL.
            return {FAILED(Result) ? Result : D3DERR_INVALIDCALL, CREATE_STEP};
        }
        // Default-built, this means success (result 0, no step) and stays so only if both the copy
        // and the save succeed.
        SCapture Capture;
        Result = pDevice->GetFrontBufferData(0, pSurface);
        if (FAILED(Result))
        {
            Capture = {Result, COPY_STEP};
        }
        else
        {
            Result = D3DXSaveSurfaceToFileA(File.string().c_str(), D3DXIFF_TGA, pSurface, nullptr, nullptr);
            if (FAILED(Result))
            {
                // A half-written picture is no picture.
                std::error_code Error;
                std::filesystem::remove(File, Error);
                Capture = {Result, SAVE_STEP};
            }
        }
        // The surface is released after both the copy and the save outcomes; the early returns
        // above have no surface to release.
        pSurface->Release();
        return Capture;
    };
}

std::filesystem::path CScreenshots::FileOf(int32_t nNumber) const
{
    // Example: user folder "U" and number 7 give "U/Screenshots/RZ5_7.tga".
    return GetFolder() / (std::string(PREFIX) + std::to_string(nNumber) + EXTENSION);
}

int32_t CScreenshots::FirstFreeNumber() const
{
    // Up to 9999 existence checks, one per number, stopping at the first free one; a check that
    // fails with an error reports false, so that number is used.
    for (int32_t n = 1; n <= LAST_NUMBER; ++n)
    {
        std::error_code Error;
        if (!std::filesystem::exists(FileOf(n), Error))
        {
            return n;
        }
    }
    return 0;
}

void CScreenshots::HandleScreenshot()
{
    // A request made during the cool-down is not kept for later: m_bRequested is cleared below in
    // every case.
    if (m_bRequested && m_nCoolDown == 0)
    {
        int32_t const nNumber = m_UserFolder.empty() ? 0 : FirstFreeNumber();
        if (m_UserFolder.empty())
        {
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Screenshot not taken: there is no user folder"
                                                            << std::endl;
        }
        else if (nNumber == 0)
        {
            // Dropped, so that the search over every name does not run again in every frame.
            Log(__FILE__, __LINE__, KernelRelease.GetKey())
                << "Screenshot not taken: every name up to " << PREFIX << LAST_NUMBER << EXTENSION << " is in use in "
                << GetFolder().string() << std::endl;
        }
        else
        {
            TakeScreenshot(nNumber);
            // Traced: set to 10 here and counted to 9 at the end of this frame; frames 1 to 9 see
            // 9 down to 1 and drop requests, and frame 10 sees 0. Cool-down and the taken flag are
            // set even when the capture fails.
            m_nCoolDown = COOL_DOWN_FRAMES;
            m_bTaken = true;
        }
    }
    m_bRequested = false;
    if (m_nCoolDown > 0)
    {
        --m_nCoolDown;
    }
}

void CScreenshots::TakeScreenshot(int32_t nNumber)
{
    std::filesystem::path const File = FileOf(nNumber);
    std::error_code Error;
    // Any error creating the folder is ignored here; the capture then fails and reports its own
    // step.
    std::filesystem::create_directories(GetFolder(), Error);
    // Without a capture function, the attempt is logged as a failed create step.
    SCapture const Capture = m_Capture ? m_Capture(File) : SCapture{D3DERR_INVALIDCALL, CREATE_STEP};
    if (Capture.m_pStep == nullptr)
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Screenshot taken: " << File.string() << std::endl;
        return;
    }
    // Both log lines carry the same error text; the second adds the failed step's name in front of
    // it.
    char const* const pError = DXGetErrorString9A(Capture.m_nResult);
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Failed taking screenshot: " << pError << std::endl;
    Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
        << "Screenshot error.  " << Capture.m_pStep << pError << std::endl;
}
