// The emulated device: creation, reset, the frame calls, the resource factories and the ARB programs.
#include "shell/d3d9/device.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>
#include <string>

#include "shell/d3d9/buffers.h"
#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/d3dquery.h"
#include "shell/d3d9/dynamictextures.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/surface.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
Logging deviceLog("code", "device.cpp", Logging::LEVEL_ERROR);

// The game window's context as the kit sees it.
class CGameDeviceWindow final : public CDeviceWindow
{
public:
    CGameDeviceWindow() = default;
    CGameDeviceWindow(CGameDeviceWindow const&) = delete;
    CGameDeviceWindow& operator=(CGameDeviceWindow const&) = delete;
    ~CGameDeviceWindow() override
    {
        // The kit's records must not outlive the context they name.
        if (m_pContext && GetCurrentContext() == m_pContext.get())
        {
            SetCurrentContext(nullptr);
        }
        if (m_pContext && GetSharedContext() == m_pContext.get())
        {
            gSharedContext = nullptr;
        }
    }
    // Opens the game window on the given display and then wraps its native context. If there is no
    // window wrapper, the open fails or there is no native context, it returns false and leaves
    // the wrapper and the shared context as they were.
    bool Open(int32_t nDisplay, float fWidth, float fHeight, int32_t nColorBits, bool bFullscreen, int32_t nRate,
              bool bSync, int32_t nAntiAlias, bool bStretched) override
    {
        BasicHWNDImpOBJC* const pWindow = BasicHWNDImpOBJC::getGameWindowWrapper();
        if (pWindow == nullptr || !pWindow->openOnAdapter(nDisplay, fWidth, fHeight, nColorBits, bFullscreen, nRate,
                                                          bSync, nAntiAlias, bStretched))
        {
            return false;
        }
        if (pWindow->getContext() == nullptr)
        {
            return false;
        }
        // The wrapper is kept while the window and native context stay the same. Replacing it
        // destroys the old one, which is why Reset reads GetContext again after Open.
        if (!m_pContext || m_pContext->GetWindow() != pWindow->getWindow() ||
            m_pContext->GetNative() != pWindow->getContext())
        {
            m_pContext = std::make_unique<CKitGLContext>(pWindow->getWindow(), pWindow->getContext());
        }
        SetSharedContext(m_pContext.get());
        return true;
    }
    CKitGLContext* GetContext() override { return m_pContext.get(); }
    void Present() override
    {
        if (BasicHWNDImpOBJC* const pWindow = BasicHWNDImpOBJC::getGameWindowWrapper())
        {
            pWindow->present();
        }
    }

private:
    std::unique_ptr<CKitGLContext> m_pContext;
};

// Nulls an out pointer of any pointer type through void*, so a failing call leaves no stale value
// behind; a null argument is ignored.
void TakeOut(void* pOut)
{
    if (pOut != nullptr)
    {
        *static_cast<void**>(pOut) = nullptr;
    }
}
} // namespace

std::unique_ptr<CDeviceWindow> CreateGameDeviceWindow()
{
    return std::make_unique<CGameDeviceWindow>();
}

// gMainDevice is the first device constructed, and is cleared when that device is destroyed.
// gl_HasFragment is set by the first CreatePixelShader call to get past its checks.
bool gUseStretchedVideoModes = false;
bool gl_HasFragment = false;
IDirect3DDeviceImp* gMainDevice = nullptr;
namespace
{
// The effect found by StartTemporaryNoVertexPrograms, which CleanTemporaryNoVertexPrograms
// resumes.
dxEffectControl* CGEffectInControl = nullptr;
}

// Builds "at N", then up to 40 characters of the program from the error position: position 10 in a
// 25-character text adds 15 characters. Position -1 gives just "at -1".
std::string ProgramErrorText(char const* pText)
{
    GLint nPosition = -1;
    gGL.GetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &nPosition);
    std::string Text = "at " + std::to_string(nPosition);
    size_t const nLength = std::strlen(pText);
    if (nPosition >= 0 && static_cast<size_t>(nPosition) < nLength)
    {
        Text += ": ";
        Text.append(pText + nPosition, std::min<size_t>(40, nLength - static_cast<size_t>(nPosition)));
    }
    return Text;
}

DXVertexShaderImp::~DXVertexShaderImp()
{
    // The back buffer records which shaders it has loaded; forgetting this one keeps a later
    // shader at the same address from being taken as already loaded.
    if (gMainDevice != nullptr && gMainDevice->GetBackSurface() != nullptr)
    {
        gMainDevice->GetBackSurface()->ForgetShader(this);
    }
}

HRESULT DXVertexShaderImp::loadProgramFromString(char const* pText)
{
    if (pText == nullptr)
    {
        deviceLog.error("program load failed: no program");
        return kKitFailure;
    }
    // The text is kept so that SetVertexShader can upload it again under the back buffer's program
    // names.
    m_Text = pText;
    CountGLCall("pre-glProgramStringARB");
    // The enable state is saved and restored, so compiling leaves vertex programs as they were.
    bool const bWasEnabled = gGL.IsEnabled(GL_VERTEX_PROGRAM_ARB) != GL_FALSE;
    gGL.Enable(GL_VERTEX_PROGRAM_ARB);
    gGL.GenProgramsARB(1, &m_nProgram);
    gGL.BindProgramARB(GL_VERTEX_PROGRAM_ARB, m_nProgram);
    gGL.ProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(m_Text.size()),
                         m_Text.data());
    // The collector hides a first GL_INVALID_OPERATION, which is how GL
    // refuses a program: the error position tells instead.
    GLint nPosition = -1;
    gGL.GetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &nPosition);
    GLenum const nError = MVASK_GL_ERRORS("glProgramStringARB");
    if (!bWasEnabled)
    {
        gGL.Disable(GL_VERTEX_PROGRAM_ARB);
    }
    if (nPosition >= 0 || nError != 0)
    {
        deviceLog.error("program load failed: program compile fail (%u) %s", nError != 0 ? nError : GL_INVALID_OPERATION,
                  ProgramErrorText(m_Text.c_str()).c_str());
        // The refused program's name goes back to GL, as a refused fragment program's does.
        gGL.DeleteProgramsARB(1, &m_nProgram);
        m_nProgram = 0;
        return kKitFailure;
    }
    // A program whose text holds " DISABLED " compiles and is kept, but SetVertexShader turns
    // vertex programs off for it.
    m_bDisabled = m_Text.find(" DISABLED ") != std::string::npos;
    return 0;
}

IDirect3DDeviceImp::IDirect3DDeviceImp(CDeviceWindow* pWindow, CDisplayServices const* pDisplays)
    : m_Drawing(this), m_pWindow(pWindow), m_pDisplays(pDisplays)
{
    // Only the first device becomes gMainDevice; later devices leave it alone.
    if (gMainDevice == nullptr)
    {
        gMainDevice = this;
    }
    // The drawing object calls back through this static function, with the device passed as its
    // user pointer.
    m_Drawing.m_pMakeContextCurrent = &MakeContextCurrent;
    m_Drawing.m_pMakeContextCurrentUser = this;
}

IDirect3DDeviceImp::~IDirect3DDeviceImp()
{
    if (m_pRenderTarget != nullptr)
    {
        // The device releases its references to the current target and the back buffer; other
        // holders keep their own.
        m_pRenderTarget->Release();
    }
    if (m_pBackBuffer != nullptr)
    {
        m_pBackBuffer->Release();
    }
    if (gMainDevice == this)
    {
        gMainDevice = nullptr;
    }
    ForgetFillInTexture();
}

void IDirect3DDeviceImp::MakeContextCurrent(void* pDevice)
{
    // The void pointer must be an IDirect3DDeviceImp. The context is switched only when it
    // differs, and nothing happens before the device has one.
    CKitGLContext* const pContext = static_cast<IDirect3DDeviceImp*>(pDevice)->m_pContext;
    if (pContext != nullptr && GetCurrentContext() != pContext)
    {
        SetCurrentContext(pContext);
    }
}

void IDirect3DDeviceImp::SetCreation(HWND hFocusWindow, DWORD nBehaviorFlags, int32_t nDisplay, D3DCAPS9 const& Caps)
{
    // Kept for later calls: the caps for GetDeviceCaps, and the display for Reset's window.
    m_hWindow = hFocusWindow;
    m_nBehaviorFlags = nBehaviorFlags;
    m_nDisplay = nDisplay;
    m_Caps = Caps;
}

HRESULT IDirect3DDeviceImp::GetDeviceCaps(D3DCAPS9* pCaps)
{
    if (pCaps == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *pCaps = m_Caps;
    return 0;
}

HRESULT IDirect3DDeviceImp::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode)
{
    // Only swap chain 0 is answered; the mode is that of display 0.
    if (iSwapChain != 0 || pMode == nullptr || m_pDisplays == nullptr)
    {
        return kKitFailure;
    }
    SDisplayMode const Mode = m_pDisplays->GetCurrentMode(0);
    pMode->Width = static_cast<UINT>(Mode.m_nWidth);
    pMode->Height = static_cast<UINT>(Mode.m_nHeight);
    pMode->RefreshRate = static_cast<UINT>(Mode.m_nRefreshRate);
    // Pixels of four bytes (depth 24 or 32) are X8R8G8B8 as for the adapters.
    pMode->Format = Mode.m_nBitsPerPixel == 8    ? D3DFMT_A8
                    : Mode.m_nBitsPerPixel >= 24 ? D3DFMT_X8R8G8B8
                                                 : D3DFMT_R5G6B5;
    return 0;
}

HRESULT IDirect3DDeviceImp::SetCursorProperties(UINT XHotSpot, UINT YHotSpot, IDirect3DSurface9* pCursorBitmap)
{
    if (pCursorBitmap == nullptr)
    {
        deviceLog.error("SetCursorProperties: data inconsistency");
        return kKitFailure;
    }
    D3DSURFACE_DESC Desc{};
    // Only the two 16-bit formats with alpha are refused by name; every other format is read as 4
    // bytes per pixel.
    if (pCursorBitmap->GetDesc(&Desc) != 0 || Desc.Format == D3DFMT_A1R5G5B5 || Desc.Format == D3DFMT_A4R4G4B4)
    {
        deviceLog.error("SetCursorProperties: only support 4 byte ARGB right now");
        return kKitFailure;
    }
    D3DLOCKED_RECT Locked{};
    if (Desc.Width == 0 || Desc.Height == 0 || pCursorBitmap->LockRect(&Locked, nullptr, 0) != 0)
    {
        deviceLog.error("SetCursorProperties: failed getting surface data");
        return kKitFailure;
    }
    // B, G, R, A in memory become R, G, B, A rows packed at width x 4 bytes.
    std::vector<uint8_t> Image(static_cast<size_t>(Desc.Width) * Desc.Height * 4);
    // Source rows advance by the lock's pitch, while destination rows are packed at width x 4.
    for (uint32_t y = 0; y < Desc.Height; ++y)
    {
        uint8_t const* pIn = static_cast<uint8_t const*>(Locked.pBits) + static_cast<size_t>(y) * Locked.Pitch;
        uint8_t* pOut = Image.data() + static_cast<size_t>(y) * Desc.Width * 4;
        for (uint32_t x = 0; x < Desc.Width; ++x, pIn += 4, pOut += 4)
        {
            pOut[0] = pIn[2];
            pOut[1] = pIn[1];
            pOut[2] = pIn[0];
            pOut[3] = pIn[3];
        }
    }
    // The surface is unlocked before the image is stored or handed on.
    pCursorBitmap->UnlockRect();
    // The sink receives a pointer into this member, which lives until the next call replaces it.
    m_CursorImage = std::move(Image);
    m_nCursorWidth = Desc.Width;
    m_nCursorHeight = Desc.Height;
    // Cursors keep their size; the window layer shows them.
    if (m_pCursorSink != nullptr && !m_pCursorSink(m_CursorImage.data(), static_cast<int32_t>(Desc.Width),
                                                   static_cast<int32_t>(Desc.Height), static_cast<int32_t>(XHotSpot),
                                                   static_cast<int32_t>(YHotSpot)))
    {
        deviceLog.error("SetCursorProperties: couldn't make a cursor");
        return kKitFailure;
    }
    return 0;
}

BOOL IDirect3DDeviceImp::ShowCursor(BOOL)
{
    // The game view's cursor switch lives with the window layer.
    return 0;
}

HRESULT IDirect3DDeviceImp::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pParameters,
                                                      IDirect3DSwapChain9** ppSwapChain)
{
    if (ppSwapChain == nullptr || pParameters == nullptr)
    {
        TakeOut(ppSwapChain);
        return D3DERR_INVALIDCALL;
    }
    *ppSwapChain = new IDirect3DSwapChainImp(this, *pParameters);
    return 0;
}

HRESULT IDirect3DDeviceImp::Reset(D3DPRESENT_PARAMETERS* pParameters)
{
    if (pParameters == nullptr || m_pWindow == nullptr)
    {
        return kKitFailure;
    }
    // While failures are pending, each Reset uses one up and reports a lost device without
    // touching the window: with 2 pending, the first two calls return D3DERR_DEVICELOST and the
    // third proceeds.
    if (m_nResetFailures > 0)
    {
        --m_nResetFailures;
        return D3DERR_DEVICELOST;
    }
    D3DPRESENT_PARAMETERS const& P = *pParameters;
    // With a scale of 1 the divisions leave the back buffer's size unchanged.
    constexpr uint32_t nDownScale = 1;
    // R5G6B5 asks for 16 bits and every other format for 32; Windowed 0 means fullscreen; an
    // interval of ONE turns on sync; and any multisample type asks for 4 samples.
    bool const bOpened =
        m_pWindow->Open(m_nDisplay, static_cast<float>(P.BackBufferWidth / nDownScale),
                        static_cast<float>(P.BackBufferHeight / nDownScale), P.BackBufferFormat == D3DFMT_R5G6B5 ? 16 : 32,
                        P.Windowed == 0, static_cast<int32_t>(P.FullScreen_RefreshRateInHz),
                        P.PresentationInterval == D3DPRESENT_INTERVAL_ONE, P.MultiSampleType != 0 ? 4 : 0,
                        gUseStretchedVideoModes);
    CKitGLContext* const pContext = m_pWindow->GetContext();
    if (!bOpened || pContext == nullptr)
    {
        deviceLog.error("Device::Reset: no window or context for %ux%u", P.BackBufferWidth, P.BackBufferHeight);
        return kKitFailure;
    }
    // The context must be current before the clears and the back buffer's setup issue GL calls.
    SetCurrentContext(pContext);
    gGL.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gGL.ClearDepth(1.0);
    if (m_pBackBuffer == nullptr)
    {
        // The back buffer is made once and reused across resets; only its context and size change.
        m_pBackBuffer = new IDirect3DBackSurface(this);
    }
    m_pContext = pContext;
    m_pBackBuffer->SetContext(pContext);
    m_pBackBuffer->SetSize(P.BackBufferWidth, P.BackBufferHeight, P.BackBufferFormat);
    CardSettings::me().askTheSystem(pContext);
    // After the first Reset the target is already the back buffer, so this returns early; the
    // context was made current above.
    SetRenderTarget(0, m_pBackBuffer);
    MVASK_GL_ERRORS("Device::Reset");
    // Clears the lost state that Present checks.
    m_nCooperativeLevel = 0;
    return 0;
}

HRESULT IDirect3DDeviceImp::Present(RECT const*, RECT const*, HWND, RGNDATA const*)
{
    if (m_nCooperativeLevel == D3DERR_DEVICELOST)
    {
        return D3DERR_DEVICELOST;
    }
    if (m_pWindow != nullptr)
    {
        m_pWindow->Present();
    }
    return 0;
}

// The ramp is kept for GetGammaRamp; the desktop's own gamma stays untouched.
void IDirect3DDeviceImp::SetGammaRamp(UINT, DWORD, D3DGAMMARAMP const* pRamp)
{
    if (pRamp != nullptr)
    {
        m_GammaRamp = *pRamp;
    }
}

void IDirect3DDeviceImp::GetGammaRamp(UINT, D3DGAMMARAMP* pRamp)
{
    if (pRamp != nullptr)
    {
        *pRamp = m_GammaRamp;
    }
}

HRESULT IDirect3DDeviceImp::GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9** ppBackBuffer)
{
    if (ppBackBuffer == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppBackBuffer = m_pBackBuffer;
    if (m_pBackBuffer == nullptr)
    {
        return kKitFailure;
    }
    m_pBackBuffer->AddRef();
    return 0;
}

HRESULT IDirect3DDeviceImp::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                          D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE*)
{
    // Cleared first, so every failure below leaves the caller holding null.
    TakeOut(ppTexture);
    if (ppTexture == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    ID3DXTextureImp::SetupData Data;
    Data.Width = Width;
    Data.Height = Height;
    Data.MipLevels = static_cast<int32_t>(Levels);
    Data.Usage = Usage;
    Data.Format = Format;
    Data.Pool = Pool;
    ID3DXTextureImp* pTexture = nullptr;
    try
    {
        // Only a usage of exactly D3DUSAGE_RENDERTARGET makes a render target; render target
        // combined with other flags makes an updated texture.
        if (Usage == D3DUSAGE_RENDERTARGET)
        {
            auto* const pRender = new ID3DXRenderTextureImp();
            pTexture = pRender;
            pRender->SetupNewRenderTo(this, Data);
        }
        else
        {
            auto* const pUpdated = new ID3DXUpdatedTextureImp();
            pTexture = pUpdated;
            pUpdated->SetupNewEmpty(this, Data, false);
        }
    }
    catch (std::exception const& Exception)
    {
        deviceLog.error("CreateTexture: %ux%u format %u usage %u not made", Width, Height, static_cast<uint32_t>(Format),
                  static_cast<uint32_t>(Usage));
        deviceLog.error(Exception);
        // A texture that threw part way through setup is released, not handed out.
        if (pTexture != nullptr)
        {
            pTexture->Release();
        }
        return kKitFailure;
    }
    *ppTexture = pTexture;
    return 0;
}

HRESULT IDirect3DDeviceImp::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE*)
{
    if (ppVertexBuffer == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    try
    {
        *ppVertexBuffer = new IDirect3DVertexBufferImp(this, Length, Usage, FVF, Pool);
        return 0;
    }
    catch (std::exception const& Exception)
    {
        std::fputs("exception in CreateVertexBuffer(), buffer not created. Game is likely to crash\n", stderr);
        *ppVertexBuffer = nullptr;
        deviceLog.error(Exception);
        return kKitFailure;
    }
}

HRESULT IDirect3DDeviceImp::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE*)
{
    if (ppIndexBuffer == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    try
    {
        *ppIndexBuffer = new IDirect3DIndexBufferImp(this, Length, Usage, Format, Pool);
        return 0;
    }
    catch (std::exception const& Exception)
    {
        std::fputs("exception in CreateIndexBuffer() - game is likely to crash!\n", stderr);
        *ppIndexBuffer = nullptr;
        deviceLog.error(Exception);
        return kKitFailure;
    }
}

HRESULT IDirect3DDeviceImp::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                                      D3DMULTISAMPLE_TYPE MultiSample, DWORD, BOOL,
                                                      IDirect3DSurface9** ppSurface, HANDLE*)
{
    if (ppSurface == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // No storage: the window's context has its own depth buffer.
    auto* const pSurface = new IDirect3DSurfaceImp(IDirect3DSurfaceImp::kOther);
    D3DSURFACE_DESC Desc{};
    Desc.Width = Width;
    Desc.Height = Height;
    Desc.Format = Format;
    Desc.MultiSampleType = MultiSample;
    // The description carries no type or pool.
    pSurface->SetDesc(Desc);
    *ppSurface = pSurface;
    return 0;
}

HRESULT IDirect3DDeviceImp::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                                        IDirect3DSurface9** ppSurface, HANDLE*)
{
    if (ppSurface == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    auto* const pSurface = new IDirect3DSurfaceImp(IDirect3DSurfaceImp::kOffscreenPlain);
    D3DSURFACE_DESC Desc{};
    Desc.Format = Format;
    Desc.Type = D3DRTYPE_SURFACE;
    Desc.Pool = Pool;
    // The description leaves width and height zero; SetSize supplies the size afterwards.
    pSurface->SetDesc(Desc);
    pSurface->SetSize(Width, Height);
    *ppSurface = pSurface;
    return 0;
}

// Reads the current GL read buffer into level 0 of the surface's standard texture, flips the rows
// and marks the texture modified. Depth surfaces and surfaces backed by other texture kinds are
// refused.
HRESULT IDirect3DDeviceImp::GetFrontBufferData(UINT, IDirect3DSurface9* pDestSurface)
{
    auto* const pSurface = dynamic_cast<IDirect3DSurfaceImp*>(pDestSurface);
    if (pSurface == nullptr || pSurface->GetKind() == IDirect3DSurfaceImp::kOther)
    {
        return kKitFailure;
    }
    auto* pTexture = dynamic_cast<ID3DXStandardTextureImp*>(pSurface->GetTexture());
    try
    {
        if (pTexture == nullptr)
        {
            if (pSurface->GetTexture() != nullptr)
            {
                // Another kind of texture owns it: no memory to read into here.
                return kKitFailure;
            }
            // The surface gets a backing texture over pixel memory of its own size.
            D3DLOCKED_RECT Locked{};
            // The surface is locked once and unlocked straight away, before the texture is set up
            // over it.
            if (pSurface->LockRect(&Locked, nullptr, D3DLOCK_READONLY) != 0)
            {
                return kKitFailure;
            }
            pSurface->UnlockRect();
            pTexture = new ID3DXStandardTextureImp();
            pTexture->SetupWithSurface(this, pSurface, ID3DXTextureImp::SetupData{});
            // The surface keeps the texture for its life.
            pSurface->AdoptTexture(pTexture);
        }
    }
    catch (std::exception const& Exception)
    {
        deviceLog.error("GetFrontBufferData: no backing texture");
        deviceLog.error(Exception);
        return kKitFailure;
    }
    ID3DXStandardTextureImp::MipRecord const& Level = pTexture->Level(0, 0);
    if (Level.data == nullptr)
    {
        // Never read pixels into missing memory.
        deviceLog.error("GetFrontBufferData: the surface has no pixel memory");
        return kKitFailure;
    }
    // Pending drawing is flushed before the read.
    gGL.Flush();
    // The pack row length is in pixels: a pitch of 1024 at 4 bytes per pixel gives 256. The max
    // keeps a zero byte count from dividing by zero, and the length is reset to 0 afterwards so
    // later reads are tight.
    gGL.PixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(Level.pitch / std::max(1u, pSurface->GetBytesPerPixel())));
    gGL.ReadPixels(0, 0, static_cast<GLsizei>(Level.width), static_cast<GLsizei>(Level.height),
                   pTexture->GetGLFormat(), pTexture->GetGLType(), Level.data);
    gGL.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    MVASK_GL_ERRORS("glReadPixels");
    // glReadPixels returns rows from the bottom up; the mirror puts the top row first.
    pTexture->mirrorRawDataVertically();
    pTexture->flagModified();
    return 0;
}

HRESULT IDirect3DDeviceImp::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget)
{
    // Only target 0 exists, and a null target is refused rather than clearing the current one.
    if (RenderTargetIndex != 0 || pRenderTarget == nullptr)
    {
        return kKitFailure;
    }
    // Setting the same target again does no GL work.
    if (pRenderTarget == m_pRenderTarget)
    {
        return 0;
    }
    // The window, or the level of a render-target texture.
    ID3DXRenderTextureImp* pRenderTexture = nullptr;
    CKitGLContext* pContext = nullptr;
    CardSettings* pSettings = nullptr;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    if (pRenderTarget == m_pBackBuffer)
    {
        // The window target has no card settings, so the drawing object receives null for them.
        pContext = m_pBackBuffer->GetContext();
        nWidth = m_pBackBuffer->GetWidth();
        nHeight = m_pBackBuffer->GetHeight();
    }
    else
    {
        auto* const pSurface = dynamic_cast<IDirect3DSurfaceImp*>(pRenderTarget);
        pRenderTexture = pSurface != nullptr ? dynamic_cast<ID3DXRenderTextureImp*>(pSurface->GetTexture()) : nullptr;
        if (pRenderTexture == nullptr)
        {
            // Only the window and render-target textures can be drawn into.
            return kKitFailure;
        }
        pContext = pSurface->GetContext();
        pSettings = pSurface->settings();
        nWidth = pSurface->Desc().Width;
        nHeight = pSurface->Desc().Height;
    }
    if (m_pRenderTarget != nullptr)
    {
        MVASK_GL_ERRORS("pre-SetRenderTarget");
        SetVertexShader(nullptr);
    }
    // The new reference is taken before the old one is dropped.
    pRenderTarget->AddRef();
    if (m_pRenderTarget != nullptr)
    {
        m_pRenderTarget->Release();
    }
    m_pRenderTarget = pRenderTarget;
    // A target without a context keeps the device's current one.
    if (pContext != nullptr)
    {
        m_pContext = pContext;
    }
    MakeContextCurrent(this);
    if (pRenderTexture != nullptr)
    {
        pRenderTexture->PrepareForRenderTo();
    }
    else if (gFramebufferObjectsSupported != 0)
    {
        gGL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    m_Drawing.SetCardSettings(pSettings);
    m_Drawing.OnRenderTargetChanged(nWidth, nHeight, pRenderTexture != nullptr);
    // Vertex programs are off after every switch, so callers must set their shader again.
    SetVertexShader(nullptr);
    MVASK_GL_ERRORS("SetRenderTarget");
    return 0;
}

HRESULT IDirect3DDeviceImp::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget)
{
    if (ppRenderTarget == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppRenderTarget = RenderTargetIndex == 0 ? m_pRenderTarget : nullptr;
    if (*ppRenderTarget == nullptr)
    {
        return kKitFailure;
    }
    m_pRenderTarget->AddRef();
    return 0;
}

HRESULT IDirect3DDeviceImp::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil)
{
    // Only whether a surface is passed matters; which surface it is does not.
    return m_Drawing.SetDepthStencilSurface(pNewZStencil != nullptr);
}

HRESULT IDirect3DDeviceImp::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface)
{
    // Depth belongs to the target's context: the target stands for its depth buffer.
    if (ppZStencilSurface == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppZStencilSurface = m_pRenderTarget;
    if (m_pRenderTarget != nullptr)
    {
        m_pRenderTarget->AddRef();
    }
    return 0;
}

HRESULT IDirect3DDeviceImp::BeginScene()
{
    // Starting a scene only gathers pending GL errors.
    MVASK_GL_ERRORS("BeginScene");
    return 0;
}

HRESULT IDirect3DDeviceImp::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture)
{
    if (pTexture == nullptr)
    {
        return m_Drawing.SetTexture(Stage, nullptr);
    }
    // Only stage textures can be bound; any other texture fails and leaves the stage as it was.
    dxStageTexture* const pStageTexture = dynamic_cast<dxStageTexture*>(pTexture);
    if (pStageTexture == nullptr)
    {
        return kKitFailure;
    }
    return m_Drawing.SetTexture(Stage, pStageTexture);
}

HRESULT IDirect3DDeviceImp::CreateVertexDeclaration(D3DVERTEXELEMENT9 const* pVertexElements,
                                                    IDirect3DVertexDeclaration9** ppDecl)
{
    return IDirect3DVertexDeclarationImp::Create(pVertexElements, this, ppDecl);
}

HRESULT IDirect3DDeviceImp::CreateVertexShader(DWORD const* pFunction, IDirect3DVertexShader9** ppShader)
{
    TakeOut(ppShader);
    auto* const pShader = new DXVertexShaderImp();
    // The function pointer holds ARB program text, not bytecode.
    if (pShader->loadProgramFromString(reinterpret_cast<char const*>(pFunction)) != 0)
    {
        pShader->Release();
        return kKitFailure;
    }
    // With no out pointer, the program is still compiled as a check, then released.
    if (ppShader == nullptr)
    {
        pShader->Release();
        return 0;
    }
    *ppShader = pShader;
    return 0;
}

HRESULT IDirect3DDeviceImp::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    // Every non-null shader must be a DXVertexShaderImp.
    auto* const pImp = static_cast<DXVertexShaderImp*>(pShader);
    if (pImp == nullptr)
    {
        m_pVertexShader = nullptr;
        gGL.Disable(GL_VERTEX_PROGRAM_ARB);
        return 0;
    }
    // GL program names are offset by the back buffer's program offset: program 3 with an offset of
    // 100 binds name 103.
    GLuint const nProgram = pImp->GetProgram() + (m_pBackBuffer != nullptr ? m_pBackBuffer->GetProgramOffset() : 0);
    // The text is uploaded under the offset name the first time this back buffer sees the shader.
    if (m_pBackBuffer != nullptr && !m_pBackBuffer->KnowsShader(pImp))
    {
        gGL.Enable(GL_VERTEX_PROGRAM_ARB);
        gGL.BindProgramARB(GL_VERTEX_PROGRAM_ARB, nProgram);
        gGL.ProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                             static_cast<GLsizei>(pImp->GetText().size()), pImp->GetText().data());
        m_pBackBuffer->SetShaderKnown(pImp);
    }
    // A disabled shader still becomes current, so CleanTemporaryNoVertexPrograms restores it.
    if (pImp->IsDisabled())
    {
        gGL.Disable(GL_VERTEX_PROGRAM_ARB);
    }
    else
    {
        gGL.Enable(GL_VERTEX_PROGRAM_ARB);
        gGL.BindProgramARB(GL_VERTEX_PROGRAM_ARB, nProgram);
    }
    m_pVertexShader = pImp;
    return 0;
}

HRESULT IDirect3DDeviceImp::CreatePixelShader(DWORD const* pFunction, IDirect3DPixelShader9** ppShader)
{
    TakeOut(ppShader);
    if (pFunction == nullptr || !CardSettings::me().checkExtension("GL_ARB_fragment_program"))
    {
        return kKitFailure;
    }
    char const* const pText = reinterpret_cast<char const*>(pFunction);
    // Set before the compile, so even a refused program makes SetPixelShader disable fragment
    // programs later.
    gl_HasFragment = true;
    GLuint nProgram = 0;
    gGL.GenProgramsARB(1, &nProgram);
    gGL.BindProgramARB(GL_FRAGMENT_PROGRAM_ARB, nProgram);
    gGL.ProgramStringARB(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(pText)),
                         pText);
    GLint nPosition = -1;
    gGL.GetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &nPosition);
    GLenum const nError = MVASK_GL_ERRORS("create GL_FRAGMENT_PROGRAM_ARB");
    if (nPosition >= 0 || nError != 0)
    {
        deviceLog.error("fragment program refused %s", ProgramErrorText(pText).c_str());
        // A refused program's name is deleted and no shader is made.
        gGL.DeleteProgramsARB(1, &nProgram);
        return kKitFailure;
    }
    if (ppShader != nullptr)
    {
        *ppShader = new IDirect3DPixelShaderImp(nProgram);
    }
    return 0;
}

HRESULT IDirect3DDeviceImp::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    // Program 0 stands for no shader.
    m_nPixelShader = pShader != nullptr ? static_cast<IDirect3DPixelShaderImp*>(pShader)->GetProgram() : 0;
    if (m_nPixelShader != 0)
    {
        gGL.Enable(GL_FRAGMENT_PROGRAM_ARB);
        gGL.BindProgramARB(GL_FRAGMENT_PROGRAM_ARB, m_nPixelShader);
    }
    else if (gl_HasFragment)
    {
        gGL.Disable(GL_FRAGMENT_PROGRAM_ARB);
    }
    return 0;
}

HRESULT IDirect3DDeviceImp::CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery)
{
    if (Type != D3DQUERYTYPE_RESOURCEMANAGER)
    {
        std::fputs("Warning: IDirect3DDeviceImp::CreateQuery() does not support requested query type. "
                   "Propgram it in.\n",
                   stderr);
        return D3DERR_NOTAVAILABLE;
    }
    // With a null out pointer, a supported type still succeeds and nothing is made.
    if (ppQuery != nullptr)
    {
        *ppQuery = new IDirect3DQuery9Imp(Type, this);
    }
    return 0;
}

void IDirect3DDeviceImp::StartTemporaryNoVertexPrograms()
{
    // Must be paired with CleanTemporaryNoVertexPrograms, which resumes the same effect or
    // restores the current vertex shader.
    CGEffectInControl = GetEffectInControl();
    if (CGEffectInControl != nullptr)
    {
        CGEffectInControl->Pause();
    }
    else
    {
        gGL.Disable(GL_VERTEX_PROGRAM_ARB);
    }
}

void IDirect3DDeviceImp::CleanTemporaryNoVertexPrograms()
{
    if (CGEffectInControl != nullptr)
    {
        CGEffectInControl->Resume();
    }
    else
    {
        SetVertexShader(m_pVertexShader);
    }
}

void IDirect3DDeviceImp::FlushOpenGL()
{
    // Does nothing when no context is current.
    if (CKitGLContext* const pContext = GetCurrentContext())
    {
        pContext->flushBuffer();
    }
}
} // namespace Mvask

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture)
{
    if (pDevice == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // The shared handle is always null.
    return pDevice->CreateTexture(Width, Height, MipLevels, Usage, Format, Pool, ppTexture, nullptr);
}

UINT D3DXGetFVFVertexSize(DWORD FVF)
{
    // The vertex size comes from the FVF bits alone.
    return Mvask::dxPrimitives::BytesPerVertex(FVF);
}

char const* DXGetErrorString9A(HRESULT)
{
    return "DXGetErrorString9A() is stubbed out right now.";
}

char const* DXGetErrorDescription9A(HRESULT)
{
    // Flushes stderr so earlier messages appear; no description text is returned.
    std::fflush(stderr);
    return "";
}

