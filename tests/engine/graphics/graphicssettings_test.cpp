// The graphics block of the settings file, its corrections, the display-mode choice and the hardware probe over scripted hardware.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/graphics/graphicsprobe.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace
{
using support::CLineKeeper;

// Log category that the settings' corrections and complaints about keys are counted under. Count
// matches part of a line, so an empty text counts every line in it.
constexpr int ERROR_CATEGORY = 4096;
// Log category that the hardware probe writes its report, its warnings and its device messages to.
constexpr int KERNEL_RELEASE = 3;

// Hardware that answers as the test sets it, and remembers what it was asked.
class CScriptedGraphicsProbe : public CGraphicsProbe
{
public:
    int32_t GetVideoMemoryMegs() override { return m_nMegs; }
    bool Open() override { return m_bOpens; }
    int32_t GetAdapterCount() override { return m_nAdapters; }
    // Each adapter is described as "Card <index>", which the probe test then looks for in the log
    // as "\t0: Card 0".
    SGraphicsAdapterIdentity GetAdapterIdentity(int32_t nAdapter) override
    {
        SGraphicsAdapterIdentity Identity;
        Identity.Description = CString(("Card " + std::to_string(nAdapter)).c_str());
        Identity.Driver = "scripted";
        Identity.nVendorId = 4098;
        return Identity;
    }
    // Records which adapter and window mode were asked for, and always reports 3 quality levels. A
    // sample count passes only if it is in m_Samples; the expected stored quality of 2 is 3 minus
    // 1.
    bool CheckMultiSample(int32_t nAdapter, int32_t nSamples, bool bWindowed, int32_t& nQualityLevels) override
    {
        m_nMultiSampleAdapter = nAdapter;
        m_bAskedWindowed = bWindowed;
        nQualityLevels = 3;
        return m_Samples.count(nSamples) != 0;
    }
    // Remembers the adapter, so the debug-monitor test can see that adapter 1 was used. Hardware
    // and software requests answer from separate flags, so the software fallback can be scripted.
    bool CreateDevice(int32_t nAdapter, bool bHardware) override
    {
        m_nDeviceAdapter = nAdapter;
        return bHardware ? m_bHardwareDevice : m_bSoftwareDevice;
    }
    SGraphicsCapabilities GetCapabilities() override { return m_Caps; }
    // Counted so that a test can show this step is skipped when the vertex shader version is
    // already 3.0.
    bool EnableInstancingFormat() override
    {
        ++m_nInstancingAsked;
        return m_bInstancingFormat;
    }
    void Close() override { ++m_nClosed; }
    // Error texts are kept, not shown, so the no-device test can compare the exact message per
    // case.
    void ShowFatalError(CString const& Text) override { m_Boxes.push_back(support::TextOf(Text)); }

    int32_t m_nMegs = 256;
    bool m_bOpens = true;
    int32_t m_nAdapters = 1;
    // By default 2 and 4 samples are offered, so a setting of 8 is refused and has to come down.
    std::set<int32_t> m_Samples{2, 4};
    bool m_bHardwareDevice = true;
    bool m_bSoftwareDevice = true;
    bool m_bInstancingFormat = false;
    // Tests change single named fields of this default, so each case states only how its device
    // differs.
    SGraphicsCapabilities m_Caps{true, 16, 0xFFFE0200u, 0xFFFF0200u, 8, 4, 0, 8};
    // -1 means the probe was never asked, so a test can tell "adapter 0" from "not called".
    int32_t m_nMultiSampleAdapter = -1;
    int32_t m_nDeviceAdapter = -1;
    bool m_bAskedWindowed = false;
    int32_t m_nInstancingAsked = 0;
    int32_t m_nClosed = 0;
    std::vector<std::string> m_Boxes;
};

// A settings object read from the text of a "graphics" block, with the log kept.
class graphics_settings : public testing::Test
{
protected:
    // The multisampling table belongs to the class, not to an object, so it is emptied before and
    // after each test. Otherwise counts marked or probed in one test would carry into the next.
    void SetUp() override
    {
        CLogger::SetInstance(m_pLog = new CLineKeeper());
        CGraphicsSettings::ForgetMultisampling();
    }
    void TearDown() override
    {
        // Clearing the registered probe means no later test starts with one from this test. That
        // includes the loop-local probes of the no-device test, which go out of scope each round.
        CGraphicsSettings::SetProbe(nullptr);
        CGraphicsSettings::ForgetMultisampling();
        CLogger::UninitialiseInstance();
    }

    // Parses the text as the body of the block through an in-memory reader, so each test states
    // its input in settings-file syntax.
    void Read(CGraphicsSettings& Settings, std::string const& Text)
    {
        support::CMemoryReader Reader(Text);
        Settings.Read(*Reader);
    }
    // Returns exactly the bytes WriteMembers produced, so tests can compare the whole layout,
    // newlines included.
    std::string Written(CGraphicsSettings const& Settings)
    {
        support::COutput Output(false);
        Settings.WriteMembers(*Output);
        return Output.Bytes();
    }
    int Count(int nCategory, std::string const& Text) const { return m_pLog->Count(nCategory, Text); }

    CLineKeeper* m_pLog = nullptr;
    // Tests that want hardware register this probe with SetProbe; the others run without one.
    CScriptedGraphicsProbe m_Probe;
};
} // namespace

// The three steps the cases cover: a value at or below zero goes to 256; a value above 4096 comes
// down to 4096; anything else rounds up to the next power of two. For example, 1025 becomes 2048
// and 300 becomes 512, while 3000 becomes 4096 by rounding up rather than by the clamp.
TEST_F(graphics_settings, the_shadow_size_is_clamped_and_raised_to_a_power_of_two)
{
    struct SCase
    {
        char const* pValue;
        int32_t nExpected;
    };
    // Each case builds a fresh settings object, so no earlier value can carry over into the next
    // case.
    for (SCase const Case : {SCase{"0", 256}, SCase{"-7", 256}, SCase{"3000", 4096}, SCase{"5000", 4096},
                             SCase{"1025", 2048}, SCase{"2048", 2048}, SCase{"300", 512}})
    {
        CGraphicsSettings Settings;
        Read(Settings, std::string("shadowSize = ") + Case.pValue);
        EXPECT_EQ(Settings.GetShadowSize(), Case.nExpected) << Case.pValue;
    }
}

TEST_F(graphics_settings, a_size_below_the_floor_becomes_1024_by_768_with_both_lines)
{
    CGraphicsSettings Settings;
    Read(Settings, "size = { x = 800 y = 600 }");
    EXPECT_EQ(Settings.GetSize(), std::make_pair(1024, 768));
    EXPECT_EQ(Count(ERROR_CATEGORY, "Resolution width to low. Setting it to 1024."), 1);
    EXPECT_EQ(Count(ERROR_CATEGORY, "Resolution height to low. Setting it to 768."), 1);

    CGraphicsSettings Tall;
    Read(Tall, "size = { x = 1280 y = 700 }");
    // Only the height is raised here, from 700 to 768; the width of 1280 is already at least the
    // floor of 1024.
    EXPECT_EQ(Tall.GetSize(), std::make_pair(1280, 768));
    // The log is shared across the whole test, so the one width line still counted is the one from
    // the first object.
    EXPECT_EQ(Count(ERROR_CATEGORY, "Resolution width to low."), 1) << "only the height was low the second time";
}

TEST_F(graphics_settings, every_key_of_the_block_is_read_and_the_ignored_ones_leave_nothing_behind)
{
    CGraphicsSettings Settings;
    // firstRun, userAnisotropy, anti_alias_geometry and dynamic_lights have no getter checked
    // here. The zero error count below shows they are still accepted without complaint.
    Read(Settings, "size = { x = 1600 y = 900 } fullScreen = no refreshRate = 75 firstRun = yes userAnisotropy = 4 "
                   "shadows = yes anti_alias_geometry = yes dynamic_lights = no gamma = 62.5 vsync = no "
                   "debugmonitor = yes adapter = 1 multisampling = 4 anisotropicFiltering = 8 shadowSize = 1024");
    EXPECT_EQ(Settings.GetSize(), std::make_pair(1600, 900));
    EXPECT_FALSE(Settings.IsFullscreen());
    EXPECT_EQ(Settings.GetRefreshRate(), 75);
    EXPECT_TRUE(Settings.UseShadows());
    EXPECT_EQ(Settings.GetGamma(), 62.5f);
    EXPECT_FALSE(Settings.GetVSync());
    EXPECT_TRUE(Settings.IsDebugMonitor());
    EXPECT_EQ(Settings.GetAdapter(), 1);
    EXPECT_EQ(Settings.GetMultisampling(), 4);
    EXPECT_EQ(Settings.GetAnisotropicFiltering(), 8);
    EXPECT_EQ(Settings.GetShadowSize(), 1024);
    EXPECT_EQ(Count(ERROR_CATEGORY, ""), 0) << "no key was unexpected";
}

TEST_F(graphics_settings, the_block_is_written_in_order_and_the_optional_keys_only_when_they_differ)
{
    CGraphicsSettings Defaults;
    std::string const Plain = Written(Defaults);
    // Fixed order of the keys a default object writes: adapter, vsync and debugmonitor are absent
    // because they still hold their defaults. Gamma is printed with six decimals.
    EXPECT_EQ(Plain, "size={\nx=1024\ny=768\n}\n\nrefreshRate=0\nfullScreen=yes\nshadows=no\nshadowSize=2048\n"
                     "multisampling=2\nanisotropicFiltering=0\ngamma=50.000000\n");

    CGraphicsSettings Second;
    Read(Second, "adapter = 1 vsync = no debugmonitor = yes");
    std::string const Text = Written(Second);
    // With adapter 1, the adapter and vsync lines are written back to back. debugmonitor is
    // dropped even though it was read as yes.
    EXPECT_NE(Text.find("adapter=1\nvsync=no\n"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("debugmonitor"), std::string::npos) << "the debug monitor goes only with adapter 0";

    CGraphicsSettings Monitor;
    Read(Monitor, "debugmonitor = yes");
    EXPECT_NE(Written(Monitor).find("debugmonitor=yes"), std::string::npos);
    // With adapter 0 the debug monitor is written but the adapter key is not.
    EXPECT_EQ(Written(Monitor).find("adapter"), std::string::npos) << "adapter 0 is not written";
}

TEST_F(graphics_settings, a_round_trip_of_the_written_block_is_byte_identical)
{
    CGraphicsSettings First;
    // Includes non-default optional keys (adapter 2, vsync no), so they are part of the round trip
    // and must be read back exactly as written.
    Read(First, "size = { x = 1920 y = 1080 } refreshRate = 60 shadows = yes gamma = 40 adapter = 2 vsync = no");
    std::string const Text = Written(First);
    CGraphicsSettings Second;
    Read(Second, Text);
    EXPECT_EQ(Written(Second), Text);
}

TEST_F(graphics_settings, a_file_with_only_size_and_full_screen_reads_unchanged)
{
    CGraphicsSettings Settings;
    // Only size and fullScreen are given; every other getter must return the same default a fresh
    // object has, and nothing is logged.
    Read(Settings, "size={\n    x=1280\n    y=1024\n}\n\nfullScreen=no\n");
    EXPECT_EQ(Settings.GetSize(), std::make_pair(1280, 1024));
    EXPECT_FALSE(Settings.IsFullscreen());
    EXPECT_EQ(Settings.GetRefreshRate(), 0);
    EXPECT_EQ(Settings.GetMultisampling(), 2);
    EXPECT_EQ(Settings.GetShadowSize(), 2048);
    EXPECT_EQ(Settings.GetGamma(), 50.0f);
    EXPECT_TRUE(Settings.GetVSync());
    EXPECT_EQ(Count(ERROR_CATEGORY, ""), 0);
}

TEST_F(graphics_settings, the_refresh_rate_moves_to_the_nearest_listed_and_the_first_of_a_tie)
{
    struct SCase
    {
        int32_t nSetting;
        std::vector<int> Rates;
        int32_t nExpected;
    };
    // How the first three cases trace: setting 75 against {60, 85, 70} gives distances 15, 10 and
    // 5, so 70 wins. Against {70, 80} both are 5 away, so the first listed wins: 70 there, 80 when
    // the order is {80, 70}. A setting of 0 is kept as it is.
    for (SCase const& Case : {SCase{75, {60, 85, 70}, 70}, SCase{75, {70, 80}, 70}, SCase{75, {80, 70}, 80},
                              SCase{0, {60, 85}, 0}, SCase{60, {60}, 60}})
    {
        CGraphicsSettings Settings;
        Settings.SetRefreshRate(Case.nSetting);
        CResolution Mode(1024, 768);
        for (int const nRate : Case.Rates)
        {
            Mode.m_RefreshRates.push_back(nRate);
        }
        Settings.FindBestRefresh(Mode);
        EXPECT_EQ(Settings.GetRefreshRate(), Case.nExpected) << Case.nSetting;
    }
}

TEST_F(graphics_settings, the_best_resolution_is_exact_then_same_height_then_same_width)
{
    CGraphicsSettings Settings;
    // Five adds make four sizes, because 1280x960 at 75 joins the size already listed at 60
    // instead of adding a new one.
    Settings.AddResolution(1280, 960, 60);
    Settings.AddResolution(1280, 800, 60);
    Settings.AddResolution(1280, 960, 75);
    Settings.AddResolution(1600, 900, 60);
    Settings.AddResolution(1440, 900, 60);
    ASSERT_EQ(Settings.GetResolutions().size(), 4u);
    EXPECT_EQ(Settings.GetResolutions()[0].m_RefreshRates.size(), 2u) << "a second rate joins its size";

    EXPECT_EQ(Settings.FindBestResolution(CPoint<int>(1280, 800)), CPoint<int>(1280, 800));
    // No listed size is 1024 high, so a size of the same width is taken. 1280x960 is picked over
    // 1280x800, which was listed after it.
    EXPECT_EQ(Settings.FindBestResolution(CPoint<int>(1280, 1024)), CPoint<int>(1280, 960)) << "the width rule";
    // No exact match exists, so a size of the same height is taken. 1440x900 is picked over
    // 1600x900, which also has height 900.
    EXPECT_EQ(Settings.FindBestResolution(CPoint<int>(1500, 900)), CPoint<int>(1440, 900)) << "the height rule";
    EXPECT_EQ(Count(ERROR_CATEGORY, "isn't supported"), 0);

    // With no exact, height or width match, the request comes back unchanged and one line tells
    // the user to change the settings file.
    EXPECT_EQ(Settings.FindBestResolution(CPoint<int>(1111, 555)), CPoint<int>(1111, 555));
    EXPECT_EQ(Count(ERROR_CATEGORY, "The resolution \"1111x555\" (or something similar) isn't supported by your "
                                    "screen. Please change resolution in settings.txt."),
              1);
}

TEST_F(graphics_settings, the_multisampling_level_is_0_unless_the_hardware_offers_it)
{
    CGraphicsSettings Settings;
    // The table is empty here, so every setting, even 4, gives level 0.
    for (int32_t const nValue : {0, 1, 4})
    {
        Settings.SetMultisampling(nValue);
        EXPECT_EQ(Settings.GetMultisamplingLevel(), 0) << nValue;
    }
    CGraphicsSettings::MarkMultisampling(4, 0);
    // Once 4 samples are marked, the setting of 4 left over from the loop gives level 4.
    EXPECT_EQ(Settings.GetMultisamplingLevel(), 4);
    // Out-of-range indices are clamped: -3 gives the entry of type 2 and 99 the entry of type 16.
    EXPECT_EQ(CGraphicsSettings::GetMultisampling(-3).nType, 2) << "indices are clamped";
    EXPECT_EQ(CGraphicsSettings::GetMultisampling(99).nType, 16);
}

TEST_F(graphics_settings, without_hardware_to_probe_init_keeps_the_choices)
{
    CGraphicsSettings Settings;
    // TearDown cleared any probe, so Init has no hardware to ask; it succeeds, keeps the settings
    // and logs the headless line.
    EXPECT_TRUE(Settings.Init());
    EXPECT_TRUE(Settings.IsInitialised());
    EXPECT_TRUE(Settings.IsDeviceAvailable());
    EXPECT_EQ(Count(KERNEL_RELEASE, "Graphics adapter: none (headless)"), 1);
}

TEST_F(graphics_settings, the_probe_finds_8_samples_missing_and_settles_on_2)
{
    CGraphicsSettings::SetProbe(&m_Probe);
    CGraphicsSettings Settings;
    // fullScreen = no is the reason the probe is asked in windowed mode below.
    Read(Settings, "multisampling = 8 fullScreen = no");
    ASSERT_TRUE(Settings.Init());
    EXPECT_EQ(Settings.GetMultisampling(), 2);
    EXPECT_EQ(Settings.GetMultisamplingLevel(), 2);
    EXPECT_TRUE(m_Probe.m_bAskedWindowed);
    EXPECT_EQ(Count(KERNEL_RELEASE, "\t8 samples NOT supported, yet set as option. Changing to 2 samples."), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "\t4 samples supported."), 1);
    EXPECT_EQ(CGraphicsSettings::GetMultisampling(2).nQuality, 2) << "quality levels minus 1";
    EXPECT_FALSE(CGraphicsSettings::GetMultisampling(1).bSupported);
}

TEST_F(graphics_settings, a_setting_above_the_highest_offered_count_comes_down_to_it)
{
    m_Probe.m_Samples = {2, 3};
    CGraphicsSettings::SetProbe(&m_Probe);
    CGraphicsSettings Settings;
    Read(Settings, "multisampling = 16");
    ASSERT_TRUE(Settings.Init());
    // With 2 and 3 offered, 16 is refused and the setting becomes 2, not 3.
    EXPECT_EQ(Settings.GetMultisampling(), 2) << "16 is refused first, which sets 2";

    m_Probe.m_Samples = {};
    // Emptied again so that the table filled by the first Init does not decide the second.
    CGraphicsSettings::ForgetMultisampling();
    CGraphicsSettings None;
    ASSERT_TRUE(None.Init());
    EXPECT_EQ(None.GetMultisampling(), 0) << "no count offered at all";
}

TEST_F(graphics_settings, the_probe_records_what_the_device_can_do)
{
    m_Probe.m_nMegs = 512;
    m_Probe.m_Caps.nVertexShaderVersion = 0xFFFE0300u;
    CGraphicsSettings::SetProbe(&m_Probe);
    CGraphicsSettings Settings;
    // An anisotropy of 64 is asked for, so the probe must lower it to the device maximum of 16.
    Read(Settings, "anisotropicFiltering = 64");
    ASSERT_TRUE(Settings.Init());
    EXPECT_EQ(Settings.GetVideoMemory(), 512);
    // 64 is the vertex-processing value after a hardware device was made; the fallback test below
    // gets 32.
    EXPECT_EQ(Settings.GetVertexProcessing(), 64);
    EXPECT_TRUE(Settings.HasHardwareTransformAndLighting());
    EXPECT_EQ(Settings.GetMaxAnisotropy(), 16);
    EXPECT_EQ(Settings.GetAnisotropicFiltering(), 16) << "lowered to what the device offers";
    EXPECT_EQ(Settings.GetVertexShaderVersion(), 0x0300);
    EXPECT_EQ(Settings.GetPixelShaderVersion(), 0x0200);
    EXPECT_TRUE(Settings.HasInstancing());
    EXPECT_EQ(m_Probe.m_nInstancingAsked, 0) << "shader model 3 needs no format trick";
    EXPECT_EQ(m_Probe.m_nClosed, 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Video memory amount: 512MB"), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Vertex Shader version: 3.0"), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Pixel Shader version: 2.0"), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Instancing supported."), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "\t0: Card 0"), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "VendorId:\t4098\n"), 1);
}

TEST_F(graphics_settings, an_invalid_adapter_becomes_0_and_the_debug_monitor_probes_adapter_1)
{
    m_Probe.m_nAdapters = 2;
    CGraphicsSettings::SetProbe(&m_Probe);
    CGraphicsSettings Invalid;
    Read(Invalid, "adapter = -1");
    ASSERT_TRUE(Invalid.Init());
    // The adapter count is 2, but -1 does not pass the check and falls back to 0 with a logged
    // line; the device is then made on adapter 0.
    EXPECT_EQ(Invalid.GetAdapter(), 0) << "compared unsigned, -1 is far too big";
    EXPECT_EQ(Count(KERNEL_RELEASE, "Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0."), 1);
    EXPECT_EQ(m_Probe.m_nDeviceAdapter, 0);

    CGraphicsSettings Monitor;
    Read(Monitor, "debugmonitor = yes");
    ASSERT_TRUE(Monitor.Init());
    // With the debug monitor on, both the device and the multisample check use adapter 1.
    EXPECT_EQ(m_Probe.m_nDeviceAdapter, 1);
    EXPECT_EQ(m_Probe.m_nMultiSampleAdapter, 1);
    EXPECT_EQ(Monitor.GetAdapter(), 0) << "the setting itself is kept";
}

TEST_F(graphics_settings, software_vertex_processing_is_the_fallback)
{
    // The hardware device fails and the software one succeeds, which is why vertex processing is
    // 32. Missing T&L, anisotropy and pixel shader support each log their own line.
    m_Probe.m_bHardwareDevice = false;
    m_Probe.m_Caps.bHardwareTransformAndLighting = false;
    m_Probe.m_Caps.nMaxAnisotropy = 0;
    m_Probe.m_Caps.nPixelShaderVersion = 0;
    CGraphicsSettings::SetProbe(&m_Probe);
    CGraphicsSettings Settings;
    ASSERT_TRUE(Settings.Init());
    EXPECT_EQ(Settings.GetVertexProcessing(), 32);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Failed to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]... trying "
                                    "software."),
              1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Succeeded to create a device [D3DCREATE_SOFTWARE_VERTEXPROCESSING]."), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "No support for T&L!"), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Support for Anisotropic filtering  not found."), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Pixel Shader not supported!"), 1);
}

TEST_F(graphics_settings, no_device_tells_the_user_and_answers_false_without_ending_the_process)
{
    struct SCase
    {
        int32_t nAdapters;
        bool bOpens;
        char const* pBox;
    };
    // One adapter gives the same text whether Open succeeds or not. Two adapters add the hint to
    // try adapter=1.
    for (SCase const Case :
         {SCase{1, true, "Failed to create a graphics device.\nExiting."},
          SCase{1, false, "Failed to create a graphics device.\nExiting."},
          SCase{2, true, "Failed to create a graphics device.\nThis might be because you have more than one "
                         "screen/graphics card.\nYou could try to write adapter=1 in the settings.txt file."}})
    {
        CScriptedGraphicsProbe Probe;
        Probe.m_nAdapters = Case.nAdapters;
        Probe.m_bOpens = Case.bOpens;
        Probe.m_bHardwareDevice = false;
        Probe.m_bSoftwareDevice = false;
        CGraphicsSettings::SetProbe(&Probe);
        CGraphicsSettings Settings;
        EXPECT_FALSE(Settings.Init());
        EXPECT_FALSE(Settings.IsDeviceAvailable());
        EXPECT_EQ(Probe.m_Boxes, std::vector<std::string>{Case.pBox});
    }
    // The log is shared across the loop, so the three cases add up to three device failures.
    EXPECT_EQ(Count(KERNEL_RELEASE, "Failed to create a device."), 3);
}
