// The Direct3D object: adapters, modes, format checks and capabilities over scripted displays and card.
#include <gtest/gtest.h>

#include <cstring>

#include "coresupport.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"

namespace Mvask
{
namespace
{
// Scripted adapter services: two displays, a fixed mode list for display 0, one 640x480x32 mode
// for any other display, and info contexts that a test can switch off.
class CScriptedAdapters : public CAdapterServices
{
public:
    int32_t m_nDisplays = 2;
    // Display 0's list as the tests count it: the 32-, 24- and 32-bit entries give three X8R8G8B8
    // modes, with 1024x768 at 75 Hz as index 2. The 16-bit entry gives one R5G6B5 mode, and the
    // 15-bit entry is the only one with no format.
    std::vector<SDisplayMode> m_Modes = {
        {640, 480, 16, 60}, {640, 480, 32, 60}, {800, 600, 24, 60}, {1024, 768, 32, 75}, {320, 200, 15, 0}};
    // A depth of 24 here is what the tests expect to read back as X8R8G8B8 from
    // GetAdapterDisplayMode.
    SDisplayMode m_Current{1280, 1024, 24, 60};
    // When false, MakeInfoContext returns null, which drives the failure paths of GetDeviceCaps
    // and GetAdapterIdentifier; m_nContextsMade counts only the contexts actually made.
    bool m_bContexts = true;
    int32_t m_nContextsMade = 0;

    SDisplayMode GetCurrentMode(int32_t) const override { return m_Current; }
    std::vector<SDisplayMode> ListModes(int32_t nDisplay) const override
    {
        // Any display other than 0 answers with a single mode, so adapter 1 counts exactly one
        // X8R8G8B8 mode.
        return nDisplay == 0 ? m_Modes : std::vector<SDisplayMode>{{640, 480, 32, 60}};
    }
    int32_t GetDisplayCount() const override { return m_nDisplays; }
    std::unique_ptr<CKitGLContext> MakeInfoContext(int32_t, bool) override
    {
        if (!m_bContexts)
        {
            return nullptr;
        }
        ++m_nContextsMade;
        return std::make_unique<CKitGLContext>(nullptr, nullptr);
    }
};

// Every test starts on preferences read from an empty file in a fresh folder, and the recording
// watches the scripted card so GL calls can be counted.
class Direct3DObject : public testing::Test
{
protected:
    void SetUp() override { coretest::UsePreferences(""); }
    void TearDown() override
    {
        // Clearing the current context and the preferences keeps these globals from carrying over
        // into the next test.
        SetCurrentContext(nullptr);
        Prefs::Reset();
    }
    CScriptedAdapters m_Adapters;
    CScriptedGLCard m_Card;
    // Members are built in declaration order, so the card exists before the recording takes its
    // address.
    CGLRecording m_Recording{&m_Card};
};

// Each depth is converted in turn; width and refresh rate pass through unchanged even for the
// 15-bit case, which gets no format and a failing result.
TEST_F(Direct3DObject, ModesWithFourBytePixelsCountAsX8R8G8B8)
{
    struct SCase
    {
        int32_t m_nBits;
        D3DFORMAT m_eFormat;
        HRESULT m_nResult;
    };
    // 24 and 32 bits both land on the four-byte X8R8G8B8, so a 24-bit display is reported as four
    // bytes per pixel.
    SCase const Cases[] = {{32, D3DFMT_X8R8G8B8, 0},
                           {24, D3DFMT_X8R8G8B8, 0},
                           {16, D3DFMT_R5G6B5, 0},
                           {8, D3DFMT_A8, 0},
                           {15, D3DFMT_UNKNOWN, -2020}};
    for (SCase const& Case : Cases)
    {
        // Zeroed on every pass so that a format left by an earlier case cannot satisfy the check
        // for the next one.
        D3DDISPLAYMODE Mode{};
        EXPECT_EQ(MacModeToD3D(SDisplayMode{800, 600, Case.m_nBits, 72}, Mode), Case.m_nResult) << Case.m_nBits;
        EXPECT_EQ(Mode.Format, Case.m_eFormat) << Case.m_nBits;
        EXPECT_EQ(Mode.Width, 800u);
        EXPECT_EQ(Mode.RefreshRate, 72u);
    }
}

// Counts follow from m_Modes. 32 and 24 bits both count as X8R8G8B8, giving 3. The other formats
// each match one entry. Adapter 1 uses the one-mode list.
TEST_F(Direct3DObject, ModeListsAreCachedByAdapterAndFormat)
{
    IDirect3DImp D3D(&m_Adapters);
    EXPECT_EQ(D3D.GetAdapterCount(), 2u);
    EXPECT_EQ(D3D.GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 3u);
    // Asking for a second format right after the first must rebuild the list: the cached X8R8G8B8
    // list would give 3, not 1.
    EXPECT_EQ(D3D.GetAdapterModeCount(0, D3DFMT_R5G6B5), 1u) << "another format is not answered from the cache";
    EXPECT_EQ(D3D.GetAdapterModeCount(0, D3DFMT_UNKNOWN), 1u) << "the unknown depth stays only for format 0";
    EXPECT_EQ(D3D.GetAdapterModeCount(1, D3DFMT_X8R8G8B8), 1u);
    D3DDISPLAYMODE Mode{};
    // Index 2 of the X8R8G8B8 list is the 1024x768 mode at 75 Hz. Index 3 lies past the three
    // entries and is refused.
    EXPECT_EQ(D3D.EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &Mode), 0);
    EXPECT_EQ(Mode.Width, 1024u);
    EXPECT_EQ(Mode.RefreshRate, 75u);
    EXPECT_EQ(D3D.EnumAdapterModes(0, D3DFMT_X8R8G8B8, 3, &Mode), D3DERR_INVALIDCALL);
    // Only adapters 0 and 1 exist for two displays, so adapter 2 has no modes and adapter 7 is an
    // invalid call.
    EXPECT_EQ(D3D.GetAdapterModeCount(2, D3DFMT_X8R8G8B8), 0u) << "no such adapter";
    EXPECT_EQ(D3D.EnumAdapterModes(7, D3DFMT_X8R8G8B8, 0, &Mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3D.GetAdapterDisplayMode(0, &Mode), 0);
    EXPECT_EQ(Mode.Format, D3DFMT_X8R8G8B8) << "Xvfb's depth 24";
    EXPECT_EQ(D3D.GetAdapterDisplayMode(2, &Mode), D3DERR_INVALIDCALL);
}

// Zero displays from the services means the object reports zero adapters.
TEST_F(Direct3DObject, NoDisplaysNoAdapters)
{
    m_Adapters.m_nDisplays = 0;
    IDirect3DImp D3D(&m_Adapters);
    EXPECT_EQ(D3D.GetAdapterCount(), 0u);
}

// The same format can pass for plain use and fail for a special use: X1R5G5B5 as a render target,
// or D16 as a depth stencil. An unlisted four-character code gives NOTAVAILABLE rather than the
// general failure, and a vertex buffer resource fails for any format.
TEST_F(Direct3DObject, FormatChecksFollowTheirTables)
{
    IDirect3DImp D3D(&m_Adapters);
    struct SCase
    {
        D3DRESOURCETYPE m_eType;
        DWORD m_nUsage;
        D3DFORMAT m_eFormat;
        HRESULT m_nResult;
    };
    SCase const Cases[] = {
        {D3DRTYPE_TEXTURE, 0, D3DFMT_A8R8G8B8, 0},
        {D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET, D3DFMT_A1R5G5B5, 0},
        {D3DRTYPE_TEXTURE, 0, D3DFMT_X1R5G5B5, 0},
        {D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET, D3DFMT_X1R5G5B5, -2020},
        {D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET, D3DFMT_R16F, -2020},
        {D3DRTYPE_TEXTURE, 0, D3DFMT_DXT1, -2020},
        {D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8, 0},
        {D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, -2020},
        {D3DRTYPE_SURFACE, 0, D3DFMT_D16, 0},
        {D3DRTYPE_SURFACE, 0, static_cast<D3DFORMAT>(MAKEFOURCC('I', 'N', 'S', 'T')), D3DERR_NOTAVAILABLE},
        {D3DRTYPE_VERTEXBUFFER, 0, D3DFMT_A8R8G8B8, -2020},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(D3D.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, Case.m_nUsage, Case.m_eType, Case.m_eFormat),
                  Case.m_nResult)
            << Case.m_eType << " " << Case.m_eFormat;
    }
    // With an X8R8G8B8 adapter, an R5G6B5 back buffer is accepted and an A8R8G8B8 one is not.
    EXPECT_EQ(D3D.CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, 1), 0);
    EXPECT_EQ(D3D.CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 1), -2020);
    // Sixteen samples are accepted, a type above 16 is an invalid call, and an R5G6B5 surface
    // fails even without multisampling.
    EXPECT_EQ(D3D.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1, D3DMULTISAMPLE_16_SAMPLES, nullptr), 0);
    EXPECT_EQ(D3D.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 1,
                                             static_cast<D3DMULTISAMPLE_TYPE>(17), nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3D.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 1, D3DMULTISAMPLE_NONE, nullptr), -2020);
}

// The first check probes the card with a single glTexImage2D and sets both globals. Zeroing the
// card's proxy width makes the next check fail and clears gSupportsCubeTextures, so the answer is
// not taken from the earlier probe.
TEST_F(Direct3DObject, CubeTexturesAreProbedOrForced)
{
    IDirect3DImp D3D(&m_Adapters);
    EXPECT_EQ(D3D.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8), 0);
    EXPECT_TRUE(gSupportsCubeTextures);
    EXPECT_TRUE(gCubeTextureSupportChecked);
    EXPECT_EQ(m_Recording.Count("glTexImage2D"), 1);
    m_Card.m_nProxyWidth = 0;
    EXPECT_EQ(D3D.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8),
              -2020);
    EXPECT_FALSE(gSupportsCubeTextures);

    // CubeMapTextures = 0 in the debug section refuses cube textures outright; the zero
    // glTexImage2D count shows that no probe was made.
    coretest::UsePreferences("debug = { CubeMapTextures = 0 }\nlogging = { default = 1 }\n");
    coretest::CLogLines Log;
    m_Recording.Clear();
    EXPECT_EQ(D3D.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8),
              -2020);
    EXPECT_EQ(m_Recording.Count("glTexImage2D"), 0);
}

// The adapter ordinal echoes the argument. The card's 16 texture units are cut down to 8 and then
// to 2 by preference. With no info context, the call fails and leaves DeviceType set to software.
TEST_F(Direct3DObject, CapsReportShaderVersionsAndTheCardsTextureUnits)
{
    IDirect3DImp D3D(&m_Adapters);
    m_Card.m_Integers[GL_MAX_TEXTURE_UNITS] = {16};
    // The card offers only this one extension, so TextureOpCaps is checked against a card with
    // dot3 alone.
    m_Card.m_Extensions = "GL_ARB_texture_env_dot3";
    D3DCAPS9 Caps{};
    EXPECT_EQ(D3D.GetDeviceCaps(1, D3DDEVTYPE_HAL, &Caps), 0);
    EXPECT_EQ(Caps.AdapterOrdinal, 1u);
    EXPECT_EQ(Caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(Caps.PixelShaderVersion, 0xFFFF0200u);
    EXPECT_EQ(Caps.VertexShaderVersion, 0xFFFE0101u);
    EXPECT_EQ(Caps.MaxSimultaneousTextures, 8u) << "at most 8";
    EXPECT_EQ(Caps.MaxUserClipPlanes, 8u);
    EXPECT_EQ(Caps.DevCaps, 0x14000u | 0x191300u);
    EXPECT_EQ(Caps.TextureOpCaps, 0x800000u);
    EXPECT_EQ(Caps.MaxTextureWidth, 2048u);
    // Caps are gathered in an info context made current for the queries. Afterwards the context
    // that was current before, here none, is current again.
    EXPECT_EQ(GetCurrentContext(), nullptr) << "the remembered context comes back";

    coretest::UsePreferences("debug = { MaxSimultaneousTextures = 2 }\n");
    EXPECT_EQ(D3D.GetDeviceCaps(0, D3DDEVTYPE_HAL, &Caps), 0);
    EXPECT_EQ(Caps.MaxSimultaneousTextures, 2u);

    m_Adapters.m_bContexts = false;
    EXPECT_EQ(D3D.GetDeviceCaps(0, D3DDEVTYPE_HAL, &Caps), -2020);
    EXPECT_EQ(Caps.DeviceType, D3DDEVTYPE_SW);
}

// A 600-character renderer name comes back as a 511-character description, so the copy is cut and
// terminated inside the field. Without a context, the description and device name fall back to
// fixed text while the call still succeeds.
TEST_F(Direct3DObject, TheIdentifierCarriesTheAdapterAndATerminatedRendererName)
{
    IDirect3DImp D3D(&m_Adapters);
    m_Card.m_Renderer = std::string(600, 'R');
    D3DADAPTER_IDENTIFIER9 Identifier{};
    EXPECT_EQ(D3D.GetAdapterIdentifier(1, 0, &Identifier), 0);
    EXPECT_EQ(Identifier.DeviceId, 1u);
    EXPECT_STREQ(Identifier.Driver, "Mvask Driver");
    EXPECT_EQ(std::strlen(Identifier.Description), 511u);
    m_Adapters.m_bContexts = false;
    EXPECT_EQ(D3D.GetAdapterIdentifier(0, 0, &Identifier), 0);
    EXPECT_EQ(Identifier.DeviceId, 0u);
    EXPECT_STREQ(Identifier.Description, "Mvask Default");
    EXPECT_STREQ(Identifier.DeviceName, "Builtin adapter");
}
} // namespace
} // namespace Mvask
