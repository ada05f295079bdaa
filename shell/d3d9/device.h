// The emulated device: creation, reset, the frame calls, the resource factories and the ARB programs.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "shell/d3d9/backsurface.h"
#include "shell/d3d9/devicedrawing.h"
#include "shell/d3d9/effectcontrol.h"
#include "shell/d3d9/iunknownimp.h"

namespace Mvask
{
// Only declared here, because the header refers to both types through pointers and never needs
// their layout.
class CDisplayServices;
class CKitGLContext;

// What the device asks of the game window: open it in a state, show the
// frame, and the context it draws into. The SDL game window, or a stand-in
// in tests.
class CDeviceWindow
{
public:
    // The destructor is virtual, so the unique_ptr returned by CreateGameDeviceWindow can delete
    // the concrete window through this base.
    virtual ~CDeviceWindow() = default;
    // False when no window or context could be made.
    virtual bool Open(int32_t nDisplay, float fWidth, float fHeight, int32_t nColorBits, bool bFullscreen,
                      int32_t nRate, bool bSync, int32_t nAntiAlias, bool bStretched) = 0;
    // The window's context; null before a successful Open.
    virtual CKitGLContext* GetContext() = 0;
    virtual void Present() = 0;
};
// The window of BasicHWNDImpOBJC::getGameWindowWrapper().
std::unique_ptr<CDeviceWindow> CreateGameDeviceWindow();

// These are process-wide flags. Every unit that includes this header reads and writes the same
// objects.
extern bool gUseStretchedVideoModes;
extern bool gl_HasFragment;

// An ARB vertex program: its text, its program number (0 after a failed
// compile) and whether the text marks it " DISABLED ".
class DXVertexShaderImp final : public IDirect3DVertexShader9, public IUnknownImp
{
public:
    // A default-made shader has program 0 and is not disabled until loadProgramFromString runs. So
    // a shader whose compile was never tried looks the same as one that failed.
    DXVertexShaderImp() = default;
    // Declared out of line and overriding the interface's destructor, so releasing the shader
    // through either base runs it.
    ~DXVertexShaderImp() override;

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    // Both query methods answer 0 and write nothing through their pointer arguments. A caller must
    // not read those outputs back.
    HRESULT GetFunction(void*, UINT*) override { return 0; }

    // Compiles the text; -2020 (logged) when there is none or GL refuses it.
    HRESULT loadProgramFromString(char const* pText);
    // The reference points into the shader itself, so it stays valid only while this object lives
    // and until the text is loaded again.
    std::string const& GetText() const { return m_Text; }
    // Returns 0 both before any load and after a refused compile. A caller can only tell a usable
    // program by a nonzero number.
    GLuint GetProgram() const { return m_nProgram; }
    // True only when the loaded text carries the " DISABLED " mark, whether or not GL compiled it.
    bool IsDisabled() const { return m_bDisabled; }

private:
    // The text as last handed to loadProgramFromString, kept for GetText.
    std::string m_Text;
    // The GL program name. 0 means no program exists.
    GLuint m_nProgram = 0;
    bool m_bDisabled = false;
};

// A pixel shader that only wraps a GL program number made elsewhere. Unlike the vertex shader, it
// keeps no text and no disabled mark.
class IDirect3DPixelShaderImp final : public IDirect3DPixelShader9, public IUnknownImp
{
public:
    // Explicit, so a bare GLuint never turns into a shader by accident. The number is stored as
    // given and not checked.
    explicit IDirect3DPixelShaderImp(GLuint nProgram) : m_nProgram(nProgram) {}

    MVASK_IUNKNOWN_METHODS
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    // Like the vertex shader, both queries answer 0 and fill in nothing.
    HRESULT GetFunction(void*, UINT*) override { return 0; }
    GLuint GetProgram() const { return m_nProgram; }

private:
    // Set once at construction and never changed by the shown members.
    GLuint m_nProgram;
};

// The text at the position GL reports for a refused program, for the log:
// the position and up to 40 characters from it.
std::string ProgramErrorText(char const* pText);

// Declared ahead so that gMainDevice can name the type before the class body below.
class IDirect3DDeviceImp;
// The first device made while none was recorded; cleared when it goes.
extern IDirect3DDeviceImp* gMainDevice;

// An IDirect3DDevice9 on top of GL. Drawing and render-state calls pass straight to the owned
// dxDeviceDrawing. Creation, reset, present, surfaces, shaders and the cursor are handled out of
// line. Many getters and unused features answer 0 without touching their outputs, so callers
// cannot rely on those values.
class IDirect3DDeviceImp final : public IDirect3DDevice9, public IUnknownImp
{
public:
    // Neither the window nor the display services are owned.
    IDirect3DDeviceImp(CDeviceWindow* pWindow, CDisplayServices const* pDisplays);
    // Runs when the last reference goes through IUnknownImp or the device is deleted directly. It
    // is where gMainDevice is cleared if it named this device.
    ~IDirect3DDeviceImp() override;

    // What CreateDevice fills in before the first Reset.
    void SetCreation(HWND hFocusWindow, DWORD nBehaviorFlags, int32_t nDisplay, D3DCAPS9 const& Caps);

    MVASK_IUNKNOWN_METHODS
    HRESULT TestCooperativeLevel() override { return m_nCooperativeLevel; }
    // Always reports 0 bytes of texture memory. A caller that sizes caches from this value gets
    // nothing.
    UINT GetAvailableTextureMem() override { return 0; }
    HRESULT EvictManagedResources() override { return 0; }
    HRESULT GetDirect3D(IDirect3D9**) override { return 0; }
    // Declared out of line. It has m_Caps as stored by SetCreation to answer from.
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return 0; }
    HRESULT SetCursorProperties(UINT XHotSpot, UINT YHotSpot, IDirect3DSurface9* pCursorBitmap) override;
    void SetCursorPosition(int, int, DWORD) override {}
    BOOL ShowCursor(BOOL bShow) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pParameters, IDirect3DSwapChain9** ppSwapChain) override;
    HRESULT GetSwapChain(UINT, IDirect3DSwapChain9**) override { return 0; }
    UINT GetNumberOfSwapChains() override { return 0; }
    // Answers D3DERR_DEVICELOST while m_nResetFailures scripts a failure. Per the scripting
    // comment below, the cooperative level becomes 0 only on a successful Reset.
    HRESULT Reset(D3DPRESENT_PARAMETERS* pParameters) override;
    // All four arguments are unnamed, so the source and destination rectangles, the override
    // window and the dirty region play no part.
    HRESULT Present(RECT const*, RECT const*, HWND, RGNDATA const*) override;
    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override;
    HRESULT GetRasterStatus(UINT, D3DRASTER_STATUS*) override { return 0; }
    HRESULT SetDialogBoxMode(BOOL) override { return 0; }
    // The ramp is kept in m_GammaRamp. The UINT and DWORD arguments are unnamed and ignored.
    void SetGammaRamp(UINT, DWORD, D3DGAMMARAMP const* pRamp) override;
    // Reads back m_GammaRamp. Before any SetGammaRamp it holds the zero-initialised ramp.
    void GetGammaRamp(UINT, D3DGAMMARAMP* pRamp) override;
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DVolumeTexture9**,
                                HANDLE*) override { return 0; }
    HRESULT CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture9**, HANDLE*) override
    {
        return 0;
    }
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                               HANDLE*) override { return 0; }
    HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                      DWORD MultisampleQuality, BOOL Discard, IDirect3DSurface9** ppSurface,
                                      HANDLE* pSharedHandle) override;
    HRESULT UpdateSurface(IDirect3DSurface9*, RECT const*, IDirect3DSurface9*, POINT const*) override { return 0; }
    HRESULT UpdateTexture(IDirect3DBaseTexture9*, IDirect3DBaseTexture9*) override { return 0; }
    HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return 0; }
    HRESULT GetFrontBufferData(UINT iSwapChain, IDirect3DSurface9* pDestSurface) override;
    HRESULT StretchRect(IDirect3DSurface9*, RECT const*, IDirect3DSurface9*, RECT const*,
                        D3DTEXTUREFILTERTYPE) override { return 0; }
    HRESULT ColorFill(IDirect3DSurface9*, RECT const*, D3DCOLOR) override { return 0; }
    HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override { return 0; }
    // Passes straight through to m_Drawing, so the clear's result code is whatever dxDeviceDrawing
    // returns.
    HRESULT Clear(DWORD Count, D3DRECT const* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override
    {
        return m_Drawing.Clear(Count, pRects, Flags, Color, Z, Stencil);
    }
    // The D3D enum is passed on as its plain number, so dxDeviceDrawing indexes transforms by that
    // value. For example, D3DTS_VIEW arrives as 2.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX const* pMatrix) override
    {
        return m_Drawing.SetTransform(static_cast<uint32_t>(State), pMatrix);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override
    {
        return m_Drawing.GetTransform(static_cast<uint32_t>(State), pMatrix);
    }
    // Multiplies nothing. A caller that composes transforms this way must instead multiply itself
    // and then call SetTransform.
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX const*) override { return 0; }
    HRESULT SetViewport(D3DVIEWPORT9 const* pViewport) override { return m_Drawing.SetViewport(pViewport); }
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override { return m_Drawing.GetViewport(pViewport); }
    HRESULT SetMaterial(D3DMATERIAL9 const* pMaterial) override { return m_Drawing.SetMaterial(pMaterial); }
    // The material is forwarded on set but cannot be read back. The getter writes nothing.
    HRESULT GetMaterial(D3DMATERIAL9*) override { return 0; }
    HRESULT SetLight(DWORD Index, D3DLIGHT9 const* pLight) override { return m_Drawing.SetLight(Index, pLight); }
    HRESULT GetLight(DWORD, D3DLIGHT9*) override { return 0; }
    HRESULT LightEnable(DWORD Index, BOOL Enable) override { return m_Drawing.LightEnable(Index, Enable); }
    HRESULT GetLightEnable(DWORD, BOOL*) override { return 0; }
    HRESULT SetClipPlane(DWORD Index, float const* pPlane) override { return m_Drawing.SetClipPlane(Index, pPlane); }
    HRESULT GetClipPlane(DWORD, float*) override { return 0; }
    // The render-state number is passed on unchanged, as with transforms, and both set and get go
    // through m_Drawing.
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override
    {
        return m_Drawing.SetRenderState(static_cast<uint32_t>(State), Value);
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override
    {
        return m_Drawing.GetRenderState(static_cast<uint32_t>(State), pValue);
    }
    // State blocks are not recorded. Begin, end and create all answer 0 and produce no block.
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE, IDirect3DStateBlock9**) override { return 0; }
    HRESULT BeginStateBlock() override { return 0; }
    HRESULT EndStateBlock(IDirect3DStateBlock9**) override { return 0; }
    HRESULT SetClipStatus(D3DCLIPSTATUS9 const*) override { return 0; }
    HRESULT GetClipStatus(D3DCLIPSTATUS9*) override { return 0; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return 0; }
    // Declared out of line rather than forwarded like the other texture-stage calls, since the
    // device has its own work to do before or after m_Drawing.
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return 0; }
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override
    {
        return m_Drawing.SetTextureStageState(Stage, static_cast<uint32_t>(Type), Value);
    }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return 0; }
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override
    {
        return m_Drawing.SetSamplerState(Sampler, static_cast<uint32_t>(Type), Value);
    }
    // The pass count comes from m_Drawing rather than the device.
    HRESULT ValidateDevice(DWORD* pNumPasses) override { return m_Drawing.ValidateDevice(pNumPasses); }
    HRESULT SetPaletteEntries(UINT, PALETTEENTRY const*) override { return 0; }
    HRESULT GetPaletteEntries(UINT, PALETTEENTRY*) override { return 0; }
    HRESULT SetCurrentTexturePalette(UINT) override { return 0; }
    HRESULT GetCurrentTexturePalette(UINT*) override { return 0; }
    HRESULT SetScissorRect(RECT const* pRect) override { return m_Drawing.SetScissorRect(pRect); }
    HRESULT GetScissorRect(RECT* pRect) override { return m_Drawing.GetScissorRect(pRect); }
    HRESULT SetSoftwareVertexProcessing(BOOL) override { return 0; }
    BOOL GetSoftwareVertexProcessing() override { return 0; }
    HRESULT SetNPatchMode(float) override { return 0; }
    float GetNPatchMode() override { return 0.0f; }
    // The primitive type goes through as its number. The start vertex and count are passed on
    // untouched.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE Type, UINT StartVertex, UINT PrimitiveCount) override
    {
        return m_Drawing.DrawPrimitive(static_cast<uint32_t>(Type), StartVertex, PrimitiveCount);
    }
    // The base vertex stays signed, so a negative offset reaches m_Drawing as is.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE Type, INT BaseVertexIndex, UINT MinVertexIndex, UINT NumVertices,
                                 UINT StartIndex, UINT PrimCount) override
    {
        return m_Drawing.DrawIndexedPrimitive(static_cast<uint32_t>(Type), BaseVertexIndex, MinVertexIndex,
                                              NumVertices, StartIndex, PrimCount);
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE Type, UINT PrimitiveCount, void const* pData, UINT Stride) override
    {
        return m_Drawing.DrawPrimitiveUP(static_cast<uint32_t>(Type), PrimitiveCount, pData, Stride);
    }
    // The indexed user-pointer draw draws nothing and answers 0.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, void const*, D3DFORMAT, void const*,
                                   UINT) override { return 0; }
    HRESULT ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer9*, IDirect3DVertexDeclaration9*,
                            DWORD) override { return 0; }
    HRESULT CreateVertexDeclaration(D3DVERTEXELEMENT9 const* pVertexElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override
    {
        return m_Drawing.SetVertexDeclaration(pDecl);
    }
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9**) override { return 0; }
    HRESULT SetFVF(DWORD FVF) override { return m_Drawing.SetFVF(FVF); }
    HRESULT GetFVF(DWORD*) override { return 0; }
    // Declared out of line. It hands back a DXVertexShaderImp, whose program number is 0 if its
    // text was refused.
    HRESULT CreateVertexShader(DWORD const* pFunction, IDirect3DVertexShader9** ppShader) override;
    // The device keeps the set shader only as a raw pointer in m_pVertexShader.
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9**) override { return 0; }
    // Shader constants are dropped for both stages. Every constant setter and getter answers 0
    // without reading or writing its array.
    HRESULT SetVertexShaderConstantF(UINT, float const*, UINT) override { return 0; }
    HRESULT GetVertexShaderConstantF(UINT, float*, UINT) override { return 0; }
    HRESULT SetVertexShaderConstantI(UINT, int const*, UINT) override { return 0; }
    HRESULT GetVertexShaderConstantI(UINT, int*, UINT) override { return 0; }
    HRESULT SetVertexShaderConstantB(UINT, BOOL const*, UINT) override { return 0; }
    HRESULT GetVertexShaderConstantB(UINT, BOOL*, UINT) override { return 0; }
    // The offset and stride are forwarded, so the stream layout lives in m_Drawing.
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override
    {
        return m_Drawing.SetStreamSource(StreamNumber, pStreamData, OffsetInBytes, Stride);
    }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return 0; }
    HRESULT SetStreamSourceFreq(UINT, UINT) override { return 0; }
    HRESULT GetStreamSourceFreq(UINT, UINT*) override { return 0; }
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override { return m_Drawing.SetIndices(pIndexData); }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return 0; }
    // Declared out of line. The resulting IDirect3DPixelShaderImp carries only a GL program
    // number.
    HRESULT CreatePixelShader(DWORD const* pFunction, IDirect3DPixelShader9** ppShader) override;
    // The program number of the set shader is what m_nPixelShader records.
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9**) override { return 0; }
    HRESULT SetPixelShaderConstantF(UINT, float const*, UINT) override { return 0; }
    HRESULT GetPixelShaderConstantF(UINT, float*, UINT) override { return 0; }
    HRESULT SetPixelShaderConstantI(UINT, int const*, UINT) override { return 0; }
    HRESULT GetPixelShaderConstantI(UINT, int*, UINT) override { return 0; }
    HRESULT SetPixelShaderConstantB(UINT, BOOL const*, UINT) override { return 0; }
    HRESULT GetPixelShaderConstantB(UINT, BOOL*, UINT) override { return 0; }
    HRESULT DrawRectPatch(UINT, float const*, D3DRECTPATCH_INFO const*) override { return 0; }
    HRESULT DrawTriPatch(UINT, float const*, D3DTRIPATCH_INFO const*) override { return 0; }
    HRESULT DeletePatch(UINT) override { return 0; }
    // Declared out of line. The query type decides what kind of object comes back.
    HRESULT CreateQuery(D3DQUERYTYPE Type, IDirect3DQuery9** ppQuery) override;

    // Returns a reference to the member itself. It must not outlive the device.
    dxDeviceDrawing& GetDrawing() { return m_Drawing; }
    // Null until the device has a context. It starts as nullptr.
    CKitGLContext* GetContext() const { return m_pContext; }
    // Null until a back buffer exists. The device keeps it as a raw pointer.
    IDirect3DBackSurface* GetBackSurface() const { return m_pBackBuffer; }
    // The effect is stored in m_Drawing's texture stages, not in the device.
    void SetEffectInControl(dxEffectControl* pEffect) { m_Drawing.GetTextureStages().SetEffectInControl(pEffect); }
    dxEffectControl* GetEffectInControl()
    {
        // The static_cast is only sound because anything stored there came in through
        // SetEffectInControl as a dxEffectControl.
        return static_cast<dxEffectControl*>(m_Drawing.GetTextureStages().GetEffectInControl());
    }
    void StartTemporaryNoVertexPrograms();
    void CleanTemporaryNoVertexPrograms();
    void FlushOpenGL();

    // Receives each cursor image set through SetCursorProperties: R, G, B, A
    // rows of width x 4 bytes and the hot spot; false when no cursor was made.
    using CursorSink = bool (*)(uint8_t const* pRGBA, int32_t nWidth, int32_t nHeight, int32_t nHotX, int32_t nHotY);
    // A null sink is allowed and is the default. Per the sink's contract, a 32 by 32 cursor
    // arrives as rows of 128 bytes, 4096 bytes in all.
    void SetCursorSink(CursorSink pSink) { m_pCursorSink = pSink; }
    // Returns a reference into the device, valid until the next cursor image replaces it.
    std::vector<uint8_t> const& GetCursorImage() const { return m_CursorImage; }

    // A desktop never takes the GL context away, so the device is never
    // lost by itself; tests script the states a lost device goes through.
    // TestCooperativeLevel answers the state; Present answers
    // D3DERR_DEVICELOST while it is that; a successful Reset makes it 0.
    void ScriptCooperativeLevel(HRESULT nState) { m_nCooperativeLevel = nState; }
    // The next nCount calls of Reset fail with D3DERR_DEVICELOST.
    void ScriptResetFailures(int32_t nCount) { m_nResetFailures = nCount; }

private:
    // Static, so it has no this and can be used as a plain function pointer. The device arrives as
    // the untyped pointer.
    static void MakeContextCurrent(void* pDevice);

    CKitGLContext* m_pContext = nullptr;
    // Owned by value. All forwarded drawing and state calls land here, and it is destroyed with
    // the device.
    dxDeviceDrawing m_Drawing;
    // Not reference-counted by the device in the shown code. It is null until SetVertexShader
    // names one.
    DXVertexShaderImp* m_pVertexShader = nullptr;
    // A GL program number, with 0 meaning no pixel shader is set.
    GLuint m_nPixelShader = 0;
    // Null until a render target is set.
    IDirect3DSurface9* m_pRenderTarget = nullptr;
    HWND m_hWindow = nullptr;
    DWORD m_nBehaviorFlags = 0;
    int32_t m_nDisplay = 0;
    // Zero-filled until SetCreation copies in the caps from CreateDevice.
    D3DCAPS9 m_Caps{};
    // Shared with callers through GetBackSurface.
    IDirect3DBackSurface* m_pBackBuffer = nullptr;
    CDeviceWindow* m_pWindow;
    CDisplayServices const* m_pDisplays;
    CursorSink m_pCursorSink = nullptr;
    // The last cursor image kept for GetCursorImage. Its size goes with m_nCursorWidth and
    // m_nCursorHeight.
    std::vector<uint8_t> m_CursorImage;
    // Both cursor dimensions are 0 until a cursor is set.
    uint32_t m_nCursorWidth = 0;
    uint32_t m_nCursorHeight = 0;
    // Starts at 0, so TestCooperativeLevel and Present report a usable device until
    // ScriptCooperativeLevel says otherwise.
    HRESULT m_nCooperativeLevel = 0;
    // Counts down the scripted Reset failures. At 0, Reset is not forced to fail.
    int32_t m_nResetFailures = 0;
    // Value-initialised to all zeros, the state GetGammaRamp returns before any SetGammaRamp.
    D3DGAMMARAMP m_GammaRamp{};
};
} // namespace Mvask

// Calls the device's CreateTexture with the same arguments and no shared handle.
HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture);
// The bytes of one vertex of the flexible vertex format.
UINT D3DXGetFVFVertexSize(DWORD FVF);
// The same text whatever the result.
char const* DXGetErrorString9A(HRESULT hr);
// Flushes the standard error stream; an empty text.
char const* DXGetErrorDescription9A(HRESULT hr);
