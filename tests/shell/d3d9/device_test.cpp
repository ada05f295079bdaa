// The device: creation through the Direct3D object, resets, the frame, the factories and the ARB programs.
#include <gtest/gtest.h>

#include <cstring>

#include "coresupport.h"
#include "shell/d3d9/buffers.h"
#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"

namespace Mvask
{
namespace
{
// One display with a single listed mode and info contexts that always succeed. m_Current is public
// so a test can change the depth the device reports.
class CSingleDisplayAdapters : public CAdapterServices
{
public:
    SDisplayMode m_Current{1280, 1024, 24, 60};
    SDisplayMode GetCurrentMode(int32_t) const override { return m_Current; }
    std::vector<SDisplayMode> ListModes(int32_t) const override { return {{640, 480, 32, 60}}; }
    int32_t GetDisplayCount() const override { return 1; }
    std::unique_ptr<CKitGLContext> MakeInfoContext(int32_t, bool) override
    {
        return std::make_unique<CKitGLContext>(nullptr, nullptr);
    }
};

// Opens in any state unless told to fail; records what it was asked.
class CScriptedWindow : public CDeviceWindow
{
public:
    // The arguments of one Open call, kept so tests can check size, bits, fullscreen and
    // anti-alias.
    struct SOpen
    {
        float fWidth, fHeight;
        int32_t nBits;
        bool bFullscreen;
        int32_t nAntiAlias;
    };
    bool m_bFail = false;
    std::vector<SOpen> m_Opens;
    int32_t m_nPresents = 0;
    // The window's only context; tests compare the current context with its address.
    CKitGLContext m_Context{nullptr, nullptr};

    bool Open(int32_t, float fWidth, float fHeight, int32_t nBits, bool bFullscreen, int32_t, bool, int32_t nAA,
              bool) override
    {
        // Every call is recorded, failing ones included, before the outcome is returned.
        m_Opens.push_back({fWidth, fHeight, nBits, bFullscreen, nAA});
        return !m_bFail;
    }
    // A failing window also has no context, so m_bFail covers both the missing window and the
    // missing context.
    CKitGLContext* GetContext() override { return m_bFail ? nullptr : &m_Context; }
    void Present() override { ++m_nPresents; }
};

// Windowed presentation parameters with the given size and format; every other field is zero.
D3DPRESENT_PARAMETERS Parameters(uint32_t nWidth, uint32_t nHeight, D3DFORMAT eFormat = D3DFMT_X8R8G8B8)
{
    D3DPRESENT_PARAMETERS P{};
    P.BackBufferWidth = nWidth;
    P.BackBufferHeight = nHeight;
    P.BackBufferFormat = eFormat;
    P.Windowed = 1;
    return P;
}

// m_Direct3D is declared after the adapters so it is built with their address. SetUp attaches the
// window so CreateDevice opens it.
class Device : public testing::Test
{
protected:
    // The card's preference section grants (1) or forbids (-1) fragment programs.
    void FragmentPrograms(int32_t nPreference)
    {
        // The preference file's "CardSettings#mesa" section grants or forbids the extension.
        // askTheSystem then re-reads the settings through the window's context, so the choice
        // applies to the next pixel shader.
        coretest::UsePreferences("\"CardSettings#mesa\" = {\n  GL_ARB_fragment_program = " +
                                 std::to_string(nPreference) + "\n}\n");
        CardSettings::me().askTheSystem(&m_Window.m_Context);
    }
    void SetUp() override
    {
        coretest::UsePreferences("");
        m_Direct3D.SetDeviceWindow(&m_Window);
    }
    void TearDown() override
    {
        // Tests that release the device themselves set m_pDevice to null, so it is not released
        // twice.
        if (m_pDevice != nullptr)
        {
            m_pDevice->Release();
        }
        SetCurrentContext(nullptr);
        Prefs::Reset();
    }
    HRESULT Create(D3DPRESENT_PARAMETERS P)
    {
        IDirect3DDevice9* pDevice = nullptr;
        HRESULT const nResult = m_Direct3D.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &P, &pDevice);
        // On failure the out pointer stays null, and so does m_pDevice.
        m_pDevice = static_cast<IDirect3DDeviceImp*>(pDevice);
        return nResult;
    }
    CSingleDisplayAdapters m_Adapters;
    CScriptedGLCard m_Card;
    CGLRecording m_Recording{&m_Card};
    CScriptedWindow m_Window;
    IDirect3DImp m_Direct3D{&m_Adapters};
    IDirect3DDeviceImp* m_pDevice = nullptr;
};

// One Open at 640 wide, 32 bits for X8R8G8B8 and windowed. A clear colour is recorded, the
// window's context is made current, and the back buffer is the 640x480 render target.
TEST_F(Device, CreationOpensTheWindowAndMakesTheBackBufferTheTarget)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    ASSERT_NE(m_pDevice, nullptr);
    EXPECT_EQ(gMainDevice, m_pDevice);
    ASSERT_EQ(m_Window.m_Opens.size(), 1u);
    EXPECT_EQ(m_Window.m_Opens[0].fWidth, 640.0f);
    EXPECT_EQ(m_Window.m_Opens[0].nBits, 32);
    EXPECT_FALSE(m_Window.m_Opens[0].bFullscreen);
    EXPECT_TRUE(m_Recording.Contains("glClearColor(0, 0, 0, 1)")) << m_Recording.Text();
    EXPECT_EQ(GetCurrentContext(), &m_Window.m_Context);

    IDirect3DSurface9* pTarget = nullptr;
    ASSERT_EQ(m_pDevice->GetRenderTarget(0, &pTarget), 0);
    D3DSURFACE_DESC Desc{};
    pTarget->GetDesc(&Desc);
    EXPECT_EQ(Desc.Width, 640u);
    EXPECT_EQ(Desc.Height, 480u);
    pTarget->Release();

    // The drawing side knows the target's size: a partial viewport is flipped.
    D3DVIEWPORT9 const Viewport{10, 20, 100, 50, 0.0f, 1.0f};
    m_Recording.Clear();
    m_pDevice->SetViewport(&Viewport);
    // The viewport is flipped against the 480-row target: y = 480 - 20 - 50 = 410.
    EXPECT_TRUE(m_Recording.Contains("glViewport(10, 410, 100, 50)")) << m_Recording.Text();
}

// Creation fails with -2020, and neither the out pointer nor gMainDevice is set.
TEST_F(Device, NoWindowOrContextMeansNoDevice)
{
    m_Window.m_bFail = true;
    EXPECT_EQ(Create(Parameters(640, 480)), -2020);
    EXPECT_EQ(m_pDevice, nullptr);
    EXPECT_EQ(gMainDevice, nullptr);
}

// An R5G6B5 back buffer opens the window at 16 bits. Multisample type 2 arrives as anti-alias 4,
// and Windowed = 0 opens fullscreen.
TEST_F(Device, ResetOptionsReachTheWindow)
{
    D3DPRESENT_PARAMETERS P = Parameters(800, 600, D3DFMT_R5G6B5);
    P.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(2);
    P.Windowed = 0;
    ASSERT_EQ(Create(P), 0);
    EXPECT_EQ(m_Window.m_Opens[0].nBits, 16);
    EXPECT_EQ(m_Window.m_Opens[0].nAntiAlias, 4);
    EXPECT_TRUE(m_Window.m_Opens[0].bFullscreen);
}

// Reset to 1024x768 resizes the same back buffer object instead of making a new one. Because the
// render target stays the same object, no glViewport is issued.
TEST_F(Device, SecondResetResizesTheSameBackBufferWithoutRebinding)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    IDirect3DSurface9* pFirst = nullptr;
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pFirst);
    m_Recording.Clear();
    D3DPRESENT_PARAMETERS P = Parameters(1024, 768);
    ASSERT_EQ(m_pDevice->Reset(&P), 0);
    IDirect3DSurface9* pSecond = nullptr;
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pSecond);
    EXPECT_EQ(pFirst, pSecond);
    D3DSURFACE_DESC Desc{};
    pSecond->GetDesc(&Desc);
    EXPECT_EQ(Desc.Width, 1024u);
    EXPECT_EQ(Desc.Height, 768u);
    // The target did not change, so the viewport was not set anew.
    EXPECT_EQ(m_Recording.Count("glViewport"), 0) << m_Recording.Text();
    pFirst->Release();
    pSecond->Release();
    EXPECT_EQ(m_pDevice->TestCooperativeLevel(), 0);
}

// After AddRef, Release reports 0 yet the object stays at count 1 and remains the main device. A
// second device does not take over gMainDevice, and releasing the first one clears it.
TEST_F(Device, ReleaseAtTwoKeepsTheObjectAndTheLastClearsTheMainDevice)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    m_pDevice->AddRef();
    EXPECT_EQ(m_pDevice->Release(), 0u);
    EXPECT_EQ(m_pDevice->GetRefCount(), 1);
    EXPECT_EQ(gMainDevice, m_pDevice);

    // A second device while the first lives is not the main one.
    IDirect3DDeviceImp* const pFirst = m_pDevice;
    ASSERT_EQ(Create(Parameters(320, 200)), 0);
    EXPECT_EQ(gMainDevice, pFirst);
    m_pDevice->Release();
    // Nulled so TearDown does not release the second device again; the first is released by hand.
    m_pDevice = nullptr;
    pFirst->Release();
    EXPECT_EQ(gMainDevice, nullptr);
}

// Present reaches the window once. A GL error pushed on the card is collected by BeginScene and
// logged in one line naming BeginScene, while the call itself still succeeds.
TEST_F(Device, PresentShowsTheFrameAndBeginSceneCollectsErrors)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(m_Window.m_nPresents, 1);
    coretest::CLogLines Log;
    m_Card.PushError(GL_INVALID_ENUM);
    EXPECT_EQ(m_pDevice->BeginScene(), 0);
    EXPECT_EQ(Log.Count("BeginScene"), 1);
    EXPECT_EQ(m_pDevice->EndScene(), 0);
}

// Adapter 1 does not exist for one display. For adapter 0, the depth is read from m_Current at
// call time, so changing it after creation changes the answer: 8 gives A8, 16 gives R5G6B5, and 24
// and 32 give X8R8G8B8.
TEST_F(Device, DisplayModeOfTheFirstDisplay)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    D3DDISPLAYMODE Mode{};
    EXPECT_EQ(m_pDevice->GetDisplayMode(1, &Mode), -2020);
    struct SCase
    {
        int32_t nBits;
        D3DFORMAT eFormat;
    };
    for (SCase const Case : {SCase{8, D3DFMT_A8}, SCase{16, D3DFMT_R5G6B5}, SCase{24, D3DFMT_X8R8G8B8},
                             SCase{32, D3DFMT_X8R8G8B8}})
    {
        m_Adapters.m_Current = {1280, 1024, Case.nBits, 60};
        ASSERT_EQ(m_pDevice->GetDisplayMode(0, &Mode), 0);
        EXPECT_EQ(Mode.Format, Case.eFormat) << Case.nBits;
        EXPECT_EQ(Mode.Width, 1280u);
    }
}

TEST_F(Device, FactoriesMakeBuffersDeclarationsAndQueries)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    IDirect3DVertexBuffer9* pVertices = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(64, 0, 0x112, D3DPOOL_MANAGED, &pVertices, nullptr), 0);
    D3DVERTEXBUFFER_DESC VertexDesc{};
    pVertices->GetDesc(&VertexDesc);
    EXPECT_EQ(VertexDesc.Size, 64u);
    IDirect3DIndexBuffer9* pIndices = nullptr;
    ASSERT_EQ(m_pDevice->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &pIndices, nullptr), 0);

    // The streams forget a buffer that goes.
    m_pDevice->SetStreamSource(0, pVertices, 0, 24);
    m_pDevice->SetIndices(pIndices);
    pVertices->Release();
    pIndices->Release();
    EXPECT_EQ(m_pDevice->GetDrawing().GetStream(0).pBuffer, nullptr);
    EXPECT_EQ(m_pDevice->GetDrawing().GetIndices(), nullptr);

    D3DVERTEXELEMENT9 const Good[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* pDeclaration = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexDeclaration(Good, &pDeclaration), 0);
    ASSERT_NE(pDeclaration, nullptr);
    pDeclaration->Release();
    // A position given as FLOAT2 is refused where FLOAT3 is accepted, and the out pointer is set
    // to null.
    D3DVERTEXELEMENT9 const Bad[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    EXPECT_NE(m_pDevice->CreateVertexDeclaration(Bad, &pDeclaration), 0);
    EXPECT_EQ(pDeclaration, nullptr);

    IDirect3DQuery9* pQuery = nullptr;
    ASSERT_EQ(m_pDevice->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &pQuery), 0);
    ASSERT_NE(pQuery, nullptr);
    EXPECT_EQ(pQuery->GetType(), D3DQUERYTYPE_RESOURCEMANAGER);
    pQuery->Release();
    // A resource-manager query with a null out pointer still succeeds. An occlusion query is not
    // available and prints a message to stderr.
    EXPECT_EQ(m_pDevice->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, nullptr), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_pDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, &pQuery), D3DERR_NOTAVAILABLE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not support requested query type"),
              std::string::npos);
}

// Both a surface without pixel storage and a null surface are refused before any glReadPixels is
// recorded.
TEST_F(Device, FrontBufferWithoutPixelMemoryIsRefused)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    // A depth-stencil surface has no storage to read into.
    IDirect3DSurface9* pBack = nullptr;
    m_pDevice->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0, &pBack, nullptr);
    m_Recording.Clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_pDevice->GetFrontBufferData(0, pBack), -2020);
    EXPECT_EQ(m_pDevice->GetFrontBufferData(0, nullptr), -2020);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("boo!"), std::string::npos);
    EXPECT_EQ(m_Recording.Count("glReadPixels"), 0);
    pBack->Release();
}

// Creation loads the text into a card program but leaves vertex programs switched off. The first
// Set switches them on and records one glProgramStringARB, and a later Set of the same shader only
// binds. A program marked "# DISABLED" creates normally, but setting it switches vertex programs
// off.
TEST_F(Device, VertexProgramsLoadBindAndDisable)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    char const Text[] = "!!ARBvp1.0 MOV result.position, vertex.position; END";
    IDirect3DVertexShader9* pShader = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexShader(reinterpret_cast<DWORD const*>(Text), &pShader), 0);
    ASSERT_NE(pShader, nullptr);
    GLuint const nProgram = static_cast<DXVertexShaderImp*>(pShader)->GetProgram();
    EXPECT_EQ(m_Card.GetProgramText(nProgram), Text);
    EXPECT_FALSE(m_Card.IsSwitchedOn(GL_VERTEX_PROGRAM_ARB));

    m_Recording.Clear();
    m_pDevice->SetVertexShader(pShader);
    EXPECT_TRUE(m_Card.IsSwitchedOn(GL_VERTEX_PROGRAM_ARB));
    EXPECT_EQ(m_Recording.Count("glProgramStringARB"), 1) << m_Recording.Text();
    m_Recording.Clear();
    m_pDevice->SetVertexShader(pShader);
    EXPECT_EQ(m_Recording.Count("glProgramStringARB"), 0);
    EXPECT_EQ(m_Recording.Count("glBindProgramARB"), 1);
    m_pDevice->SetVertexShader(nullptr);
    EXPECT_FALSE(m_Card.IsSwitchedOn(GL_VERTEX_PROGRAM_ARB));

    char const Disabled[] = "!!ARBvp1.0 # DISABLED \nEND";
    IDirect3DVertexShader9* pOff = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexShader(reinterpret_cast<DWORD const*>(Disabled), &pOff), 0);
    m_pDevice->SetVertexShader(pShader);
    m_pDevice->SetVertexShader(pOff);
    EXPECT_FALSE(m_Card.IsSwitchedOn(GL_VERTEX_PROGRAM_ARB));
    pOff->Release();
    pShader->Release();
}

TEST_F(Device, RefusedProgramsLeaveNothingAndTellWhere)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    coretest::CLogLines Log;
    char const Text[] = "!!ARBvp1.0 MOV result.position, nonsense; END";
    // Preset to a non-null value so the test can see a failed creation reset it to null.
    IDirect3DVertexShader9* pShader = reinterpret_cast<IDirect3DVertexShader9*>(&m_Card);
    // The card rejects the text at offset 32, where "nonsense" begins. The log quotes the text
    // from that offset, and the program name that was generated is deleted again.
    m_Card.m_nFailProgramAt = 32;
    m_Recording.Clear();
    EXPECT_EQ(m_pDevice->CreateVertexShader(reinterpret_cast<DWORD const*>(Text), &pShader), -2020);
    EXPECT_EQ(pShader, nullptr);
    EXPECT_EQ(Log.Count("at 32: nonsense; END"), 1) << (Log.Lines().empty() ? "" : Log.Lines().back());
    EXPECT_EQ(m_Recording.Count("glGenProgramsARB"), 1);
    EXPECT_EQ(m_Recording.Count("glDeleteProgramsARB"), 1);
    EXPECT_EQ(m_pDevice->CreateVertexShader(nullptr, &pShader), -2020);
    EXPECT_EQ(pShader, nullptr);

    // Fragment programs need the extension, and a refused one leaves nothing.
    FragmentPrograms(1);
    char const Fragment[] = "!!ARBfp1.0 MOV result.color, oops; END";
    IDirect3DPixelShader9* pPixel = reinterpret_cast<IDirect3DPixelShader9*>(&m_Card);
    // Here "oops" begins at offset 29: ten characters of header, a space, "MOV", a space and the
    // 13 characters of "result.color,", then a space.
    m_Card.m_nFailProgramAt = 29;
    EXPECT_EQ(m_pDevice->CreatePixelShader(reinterpret_cast<DWORD const*>(Fragment), &pPixel), -2020);
    EXPECT_EQ(pPixel, nullptr);
    EXPECT_EQ(Log.Count("at 29: oops; END"), 1);
}

TEST_F(Device, FragmentProgramsSwitchOnlyOnceOneWasMade)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    // With gl_HasFragment false, unsetting the pixel shader issues no glDisable. The flag is
    // cleared again at the end because it is global.
    gl_HasFragment = false;
    m_Recording.Clear();
    m_pDevice->SetPixelShader(nullptr);
    EXPECT_EQ(m_Recording.Count("glDisable"), 0);

    IDirect3DPixelShader9* pPixel = nullptr;
    char const Fragment[] = "!!ARBfp1.0 MOV result.color, fragment.color; END";
    // With the extension forbidden, creation fails and leaves null. Once it is granted, the same
    // text creates, and setting or unsetting the shader switches fragment programs on or off.
    FragmentPrograms(-1);
    EXPECT_EQ(m_pDevice->CreatePixelShader(reinterpret_cast<DWORD const*>(Fragment), &pPixel), -2020);
    EXPECT_EQ(pPixel, nullptr);
    FragmentPrograms(1);
    ASSERT_EQ(m_pDevice->CreatePixelShader(reinterpret_cast<DWORD const*>(Fragment), &pPixel), 0);
    m_pDevice->SetPixelShader(pPixel);
    EXPECT_TRUE(m_Card.IsSwitchedOn(GL_FRAGMENT_PROGRAM_ARB));
    m_pDevice->SetPixelShader(nullptr);
    EXPECT_FALSE(m_Card.IsSwitchedOn(GL_FRAGMENT_PROGRAM_ARB));
    pPixel->Release();
    gl_HasFragment = false;
}

TEST_F(Device, DrawingCallsReachTheDrawingSide)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    // An unaccepted render state, stream index 4 and render target 1 are all refused by the
    // drawing side.
    EXPECT_EQ(m_pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(209), 0), -2020);
    IDirect3DVertexBuffer9* pVertices = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(64, 0, 0x112, D3DPOOL_MANAGED, &pVertices, nullptr), 0);
    EXPECT_EQ(m_pDevice->SetStreamSource(4, pVertices, 0, 24), D3DERR_INVALIDCALL);
    pVertices->Release();
    EXPECT_EQ(m_pDevice->SetRenderTarget(1, nullptr), -2020);
}
// The device's caps match the object's caps for adapter 0 byte for byte.
TEST_F(Device, CapsComeFromTheDirect3DObject)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    D3DCAPS9 FromObject{};
    ASSERT_EQ(m_Direct3D.GetDeviceCaps(0, D3DDEVTYPE_HAL, &FromObject), 0);
    D3DCAPS9 FromDevice{};
    ASSERT_EQ(m_pDevice->GetDeviceCaps(&FromDevice), 0);
    EXPECT_EQ(FromDevice.PixelShaderVersion, 0xFFFF0200u);
    EXPECT_EQ(std::memcmp(&FromObject, &FromDevice, sizeof FromDevice), 0);
}

// A null cursor surface is logged as a data inconsistency. A back buffer with two-byte A1R5G5B5
// pixels is refused with its own message.
TEST_F(Device, CursorsNeedFourBytePixels)
{
    ASSERT_EQ(Create(Parameters(32, 32, D3DFMT_A1R5G5B5)), 0);
    coretest::CLogLines Log;
    EXPECT_EQ(m_pDevice->SetCursorProperties(0, 0, nullptr), -2020);
    EXPECT_EQ(Log.Count("data inconsistency"), 1);
    IDirect3DSurface9* pBack = nullptr;
    m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack);
    EXPECT_EQ(m_pDevice->SetCursorProperties(0, 0, pBack), -2020);
    EXPECT_EQ(Log.Count("only support 4 byte ARGB right now"), 1);
    pBack->Release();
}

TEST_F(Device, TwoDimensionalDrawingPausesVertexProgramsAndPutsThemBack)
{
    ASSERT_EQ(Create(Parameters(640, 480)), 0);
    char const Text[] = "!!ARBvp1.0 MOV result.position, vertex.position; END";
    IDirect3DVertexShader9* pShader = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexShader(reinterpret_cast<DWORD const*>(Text), &pShader), 0);
    m_pDevice->SetVertexShader(pShader);
    // Vertex programs are switched off while two-dimensional drawing runs and switched back on by
    // the matching Clean call.
    m_pDevice->StartTemporaryNoVertexPrograms();
    EXPECT_FALSE(m_Card.IsSwitchedOn(GL_VERTEX_PROGRAM_ARB));
    m_pDevice->CleanTemporaryNoVertexPrograms();
    EXPECT_TRUE(m_Card.IsSwitchedOn(GL_VERTEX_PROGRAM_ARB));

    // An effect in control keeps its own programs: it is paused and resumed.
    struct CEffect final : public dxEffectControl
    {
        void Pause() override
        {
            m_Calls += "P";
            gMainDevice->SetEffectInControl(nullptr);
        }
        void Resume() override
        {
            m_Calls += "R";
            gMainDevice->SetEffectInControl(this);
        }
        std::string m_Calls;
    } Effect;
    m_pDevice->SetEffectInControl(&Effect);
    m_Recording.Clear();
    // With an effect in control, Start pauses it and Clean resumes it ("PR"), and no glDisable of
    // vertex programs is recorded.
    m_pDevice->StartTemporaryNoVertexPrograms();
    EXPECT_EQ(m_pDevice->GetEffectInControl(), nullptr);
    m_pDevice->CleanTemporaryNoVertexPrograms();
    EXPECT_FALSE(m_Recording.Contains("glDisable(GL_VERTEX_PROGRAM_ARB)")) << m_Recording.Text();
    EXPECT_EQ(Effect.m_Calls, "PR");
    EXPECT_EQ(m_pDevice->GetEffectInControl(), &Effect);
    // Control and the shader are cleared before the shader is released, so the device keeps no
    // pointer to it.
    m_pDevice->SetEffectInControl(nullptr);
    m_pDevice->SetVertexShader(nullptr);
    pShader->Release();
}

TEST(DeviceHelpers, FreeFunctions)
{
    // FVF vertex sizes for two vertex formats. The error helpers return fixed text, and
    // D3DXCreateTexture with no device is an invalid call.
    EXPECT_EQ(D3DXGetFVFVertexSize(0x252), 44u);
    EXPECT_EQ(D3DXGetFVFVertexSize(0x10112), 36u);
    EXPECT_STREQ(DXGetErrorString9A(D3DERR_INVALIDCALL), "DXGetErrorString9A() is stubbed out right now.");
    EXPECT_STREQ(DXGetErrorDescription9A(0), "");
    IDirect3DTexture9* pTexture = nullptr;
    EXPECT_EQ(D3DXCreateTexture(nullptr, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture),
              D3DERR_INVALIDCALL);
}
} // namespace
} // namespace Mvask
