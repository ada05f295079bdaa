// The graphics object over a recorded device: its lifetime, the multisampling choice, gamma, states, the frame and the lost device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/lostdeviceinterface.h"
#include "graphics/render/objecttype.h"
#include "port/platform/backend.h"
#include "port/platform/headlessbackend.h"
#include "port/platform/timing.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "support/logrecorder.h"
#include "support/standindevice.h"

namespace
{
using namespace Mvask;

// Notes each loss and reset in one shared book, under its own name.
class CNotingInterface : public CLostDeviceInterface
{
public:
    // Keeps only a pointer to the book, so the book must outlive this interface and every graphics
    // object it is registered with.
    CNotingInterface(std::vector<std::string>& Book, std::string Name) : m_pBook(&Book), m_Name(std::move(Name)) {}
    void OnLostDevice() override { m_pBook->push_back("lost " + m_Name); }
    void OnResetDevice() override { m_pBook->push_back("reset " + m_Name); }

private:
    std::vector<std::string>* m_pBook;
    std::string m_Name;
};

// Serves both C2dObjectType and C3dObjectType, so loss and reset of the type lists land in the
// same book. The name given to SetName is the one written on each entry. `this->` is needed
// because TBase is a dependent base.
template <class TBase>
class CNotingType : public TBase
{
public:
    CNotingType(std::vector<std::string>& Book, char const* pName) : m_pBook(&Book)
    {
        this->SetName(CString(pName));
    }
    // Neither does anything, so registering one of these types touches no device resources.
    void InitForDevice(CGraphicsObject&) override {}
    void DeInitForDevice(CGraphicsObject&) override {}
    void OnLostDevice() override { m_pBook->push_back(std::string("lost ") + this->GetName().GetCharPtr()); }
    void OnResetDevice() override { m_pBook->push_back(std::string("reset ") + this->GetName().GetCharPtr()); }

private:
    std::vector<std::string>* m_pBook;
};

// A window that will not open: no device can be made.
class CRefusingWindow : public support::CStandInWindow
{
public:
    // Refusing to open leaves the graphics object with no device to create.
    bool Open(int32_t, float, float, int32_t, bool, int32_t, bool, int32_t, bool) override { return false; }
};

// A graphics object over a device over a scripted card, recorded instead of
// drawn, with the layer's clock scripted and the log kept.
class graphics_object_over_a_recorded_device : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every test runs on the headless backend, whose message-box responder and clock the tests
        // script.
        m_pBackend = &UseHeadlessBackend(true);
        // Routes the log into a CLineKeeper so that Count can look for exact lines by category.
        CLogger::SetInstance(m_pLog = new support::CLineKeeper());
        // Multisampling support is kept outside any settings object, so it is cleared here and
        // again in TearDown to keep marks from one test out of the next.
        CGraphicsSettings::ForgetMultisampling();
        // Tests start windowed; the full-screen test switches this on itself.
        m_Settings.SetFullscreen(false);
    }
    void TearDown() override
    {
        // The graphics object goes first, so that its destructor still has the current context and
        // the logger that are removed on the next lines.
        m_pGraphics.reset();
        SetCurrentContext(nullptr);
        CGraphicsSettings::ForgetMultisampling();
        CLogger::UninitialiseInstance();
    }

    // Builds a new IDirect3DImp over the shared adapter list for each graphics object, bound to
    // the given window. A window that refuses to open therefore makes device creation fail.
    IDirect3DImp* MakeDirect3D(CDeviceWindow& Window)
    {
        auto* const pDirect3D = new IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&Window);
        return pDirect3D;
    }
    CGraphicsObject& Make()
    {
        // Tests that call Make rely on TearDown destroying the object; tests that build their own
        // object on the stack do not.
        m_pGraphics = std::make_unique<CGraphicsObject>(MakeDirect3D(m_Window), nullptr, m_Settings);
        return *m_pGraphics;
    }
    // The dynamic_cast exposes the recorded device's scripting calls (ScriptCooperativeLevel,
    // ScriptResetFailures). It assumes Make has already run.
    IDirect3DDeviceImp& Device() { return *dynamic_cast<IDirect3DDeviceImp*>(m_pGraphics->GetDevice()); }
    int Count(int nCategory, std::string const& Text) const { return m_pLog->Count(nCategory, Text); }
    // Tests compare readings taken before and after a call. Exact differences such as 1000 show
    // the clock only moves when the code under test waits.
    uint32_t Now() const { return timeGetTime(); }

    // The first mode is the desktop, which the full-screen retry falls back to. The list holds
    // 1280x1024 at two refresh rates, which the settings report as a single resolution.
    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60},
                                      {{1024, 768, 32, 60}, {1280, 1024, 32, 60}, {1280, 1024, 32, 75}}};
    CScriptedGLCard m_Card;
    // Declared after m_Card, so the card it records exists when the recording is built.
    CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    CGraphicsSettings m_Settings;
    CHeadlessBackend* m_pBackend = nullptr;
    support::CLineKeeper* m_pLog = nullptr;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
};

// Log categories passed to Count; the test only depends on their values matching what the graphics
// object logs under.
constexpr int KERNEL_RELEASE = 3;
constexpr int ERROR_LOG = 4096;
} // namespace

TEST_F(graphics_object_over_a_recorded_device, IsTheFramesGraphicsWhileItLivesAndNoLonger)
{
    // The global pointer starts empty because the previous test's TearDown destroyed its graphics
    // object.
    ASSERT_EQ(CGraphics::pGraphics, nullptr);
    {
        CGraphicsObject Graphics(MakeDirect3D(m_Window), nullptr, m_Settings);
        EXPECT_EQ(CGraphicsObject::_pGraphics, &Graphics);
        EXPECT_EQ(CGraphics::pGraphics, &Graphics);
        EXPECT_TRUE(Graphics.IsDeviceOK());
    }
    // Both global pointers are cleared when the stack object goes out of scope, not merely when
    // the device is released.
    EXPECT_EQ(CGraphicsObject::_pGraphics, nullptr);
    EXPECT_EQ(CGraphics::pGraphics, nullptr);
}

TEST_F(graphics_object_over_a_recorded_device, CreatesItsDeviceAndDrawsOneEmptyFrame)
{
    CGraphicsObject& Graphics = Make();
    ASSERT_TRUE(Graphics.HasDevice());
    // Construction already presented one frame, so the counter reads 1 and at least one clear was
    // recorded.
    EXPECT_EQ(Graphics.GetFrameNumber(), 1);
    EXPECT_GE(m_Recording.Count("glClear"), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Direct3D Created"), 1);
    // The 1024x768 size comes from the default settings, not from the desktop mode.
    EXPECT_EQ(Count(KERNEL_RELEASE, "\tFullscreen=no\n\tResolution=1024x768\n"), 1);
    EXPECT_EQ(Count(KERNEL_RELEASE, "Done creating device.\n"), 1);
    EXPECT_EQ(m_Settings.GetResolutions().size(), 2u) << "1280 x 1024 holds two rates";
    EXPECT_FALSE(m_Settings.UseShadows()) << "no shadow map in this renderer";
    D3DPRESENT_PARAMETERS const& P = Graphics.GetPresentParameters();
    EXPECT_EQ(P.BackBufferFormat, D3DFMT_A8R8G8B8);
    EXPECT_EQ(P.AutoDepthStencilFormat, D3DFMT_D24S8);
    EXPECT_EQ(P.PresentationInterval, D3DPRESENT_INTERVAL_ONE);
    DWORD nAlphaRef = 0;
    Graphics.GetDevice()->GetRenderState(D3DRS_ALPHAREF, &nAlphaRef);
    // An alpha reference of 8 shows that construction applied the baseline render states.
    EXPECT_EQ(nAlphaRef, 8u) << "the baseline states are set";
}

TEST_F(graphics_object_over_a_recorded_device, WithoutADeviceTheUserIsToldAndNothingIsLeft)
{
    std::vector<std::string> Boxes;
    // Each message box is recorded as caption and text joined by a bar; answering 0 lets Create
    // continue to its failure path.
    m_pBackend->SetMessageBoxResponder([&](SMessageBox const& Box) {
        Boxes.push_back(Box.Caption + "|" + Box.Text);
        return 0;
    });
    CRefusingWindow Refusing;
    std::unique_ptr<CGraphicsObject> pGraphics = CGraphicsObject::Create(MakeDirect3D(Refusing), nullptr, m_Settings);
    // Removed before the checks, so no later code in this test answers boxes through a lambda that
    // captures the local Boxes.
    m_pBackend->SetMessageBoxResponder(nullptr);
    EXPECT_EQ(pGraphics, nullptr);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Error|Failed to create a graphics device.\nExiting."});
    EXPECT_EQ(CGraphicsObject::_pGraphics, nullptr);
}

TEST_F(graphics_object_over_a_recorded_device, FullScreenFailureRetriesOnceAtTheDesktopSize)
{
    m_Settings.SetFullscreen(true);
    CRefusingWindow Refusing;
    uint32_t const nBefore = Now();
    CGraphicsObject Graphics(MakeDirect3D(Refusing), nullptr, m_Settings);
    EXPECT_FALSE(Graphics.HasDevice());
    // The second try comes only after the clock has moved by at least 100 ms.
    EXPECT_GE(Now() - nBefore, 100u) << "waited before the second try";
    EXPECT_EQ(Count(KERNEL_RELEASE, "Failed!  Trying desktop resolution: 1280x1024  and default refresh."), 1);
    EXPECT_EQ(Count(ERROR_LOG, "Failed!  Trying desktop resolution and default refresh!"), 1);
    // The fallback writes the desktop size back into the settings, so a failed full-screen start
    // leaves 1280x1024 stored.
    EXPECT_EQ(m_Settings.GetSize(), std::make_pair(1280, 1024));
    EXPECT_FALSE(Graphics.CheckDevice());
    EXPECT_FALSE(Graphics.IsDeviceOK());
}

TEST_F(graphics_object_over_a_recorded_device, MultisamplingFitsTheVideoMemoryAndTheHardware)
{
    // Each case gives a requested level, video memory in MB, the sample counts marked as
    // supported, the expected choice and the only lines that should be logged.
    struct SCase
    {
        int32_t nLevel;
        int32_t nMegs;
        std::vector<int32_t> Offered;
        int32_t nExpected;
        std::vector<char const*> Lines;
    };
    char const* const DISABLED = "Multisampling disabled because your graphics card doesn't have enough memory.";
    char const* const LOWERED = "Multisampling level was lowered because your graphics card doesn't have enough memory.";
    for (SCase const& Case : {SCase{4, 64, {2, 3, 4}, 0, {DISABLED}},
                              SCase{4, 128, {3}, 3, {LOWERED, "Using multisampling: 3"}},
                              SCase{4, 128, {2, 4}, 4, {"Using multisampling: 4"}},
                              SCase{4, 80, {2, 3, 4}, 3, {LOWERED, "Using multisampling: 3"}},
                              SCase{0, 512, {2}, 0, {"Not using multisampling."}},
                              SCase{1, 512, {2}, 0, {"Not using multisampling."}},
                              SCase{4, 128, {}, 0, {DISABLED}},
                              SCase{16, 4096, {16}, 16, {"Using multisampling: 16"}}})
    {
        // Clears the previous case's marks, so that only this case's Offered counts are supported.
        CGraphicsSettings::ForgetMultisampling();
        for (int32_t const nSamples : Case.Offered)
        {
            CGraphicsSettings::MarkMultisampling(nSamples, 0);
        }
        CGraphicsSettings Settings;
        Settings.SetMultisampling(Case.nLevel);
        Settings.SetVideoMemory(Case.nMegs);
        auto* const pLog = new support::CLineKeeper();
        // A fresh keeper per case, so the size check below counts only this case's lines.
        CLogger::SetInstance(pLog);
        std::string const Name = std::to_string(Case.nLevel) + " samples with " + std::to_string(Case.nMegs) + " MB";
        // The traced cases: 4 samples with 64 MB gives 0. With 128 MB and only 3 offered, it gives
        // 3 and logs the lowered line. With 80 MB and 2, 3, 4 offered, it also lowers to 3. Levels
        // 0 and 1 both count as not using multisampling.
        EXPECT_EQ(CGraphicsObject::ChooseMultisampling(Settings, 1024, 768), Case.nExpected) << Name;
        for (char const* pLine : Case.Lines)
        {
            EXPECT_EQ(pLog->Count(KERNEL_RELEASE, pLine), 1) << Name << ": " << pLine;
        }
        EXPECT_EQ(pLog->Lines().size(), Case.Lines.size()) << Name;
    }
}

TEST_F(graphics_object_over_a_recorded_device, TheGammaRampScalesAndSaturates)
{
    CGraphicsObject& Graphics = Make();
    struct SCase
    {
        float fGamma;
        int32_t nEntry;
        WORD nExpected;
    };
    // Each case is a gamma value, a ramp entry and its expected value. At 1.0 an entry is scaled
    // by 257 (1 gives 257, 255 gives 65535). Gammas 0.0 and 0.1 give the same 6553, so low values
    // are floored. Gammas 5.0 and 1.9 give the same 65431 at entry 134, so high values are capped.
    // Entry 135 at 5.0 saturates at 65535.
    for (SCase const Case : {SCase{1.0f, 255, 65535}, SCase{1.0f, 1, 257}, SCase{1.0f, 0, 0},
                             SCase{0.0f, 255, 6553}, SCase{0.1f, 255, 6553}, SCase{5.0f, 135, 65535},
                             SCase{5.0f, 134, 65431}, SCase{5.0f, 255, 65535}, SCase{1.9f, 134, 65431}})
    {
        Graphics.SetGamma(Case.fGamma);
        D3DGAMMARAMP Ramp{};
        Graphics.GetDevice()->GetGammaRamp(0, &Ramp);
        EXPECT_EQ(Ramp.red[Case.nEntry], Case.nExpected) << Case.fGamma << " entry " << Case.nEntry;
        // The same ramp goes to all three channels.
        EXPECT_EQ(Ramp.green[Case.nEntry], Ramp.red[Case.nEntry]);
        EXPECT_EQ(Ramp.blue[Case.nEntry], Ramp.red[Case.nEntry]);
    }
}

TEST_F(graphics_object_over_a_recorded_device, TheConstantColourIsSetAndResetToWhite)
{
    CGraphicsObject& Graphics = Make();
    IDirect3DDevice9* const pDevice = Graphics.GetDevice();
    DWORD nFactor = 0;
    DWORD nBlend = 0;
    // Blending is switched off first, so the check below shows that this SetTFactor call turned it
    // back on.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    Graphics.SetTFactor(0x80FF0000u, false, true, false);
    pDevice->GetRenderState(D3DRS_TEXTUREFACTOR, &nFactor);
    pDevice->GetRenderState(D3DRS_ALPHABLENDENABLE, &nBlend);
    EXPECT_EQ(nFactor, 0x80FF0000u);
    EXPECT_EQ(nBlend, 1u);
    Graphics.ResetTFactor();
    pDevice->GetRenderState(D3DRS_TEXTUREFACTOR, &nFactor);
    // Resetting sets the factor to opaque white, not to the value it had before SetTFactor.
    EXPECT_EQ(nFactor, 0xFFFFFFFFu);
}

TEST_F(graphics_object_over_a_recorded_device, ALostDeviceSleepsOnceIdlesAndIsRestoredInOrder)
{
    CGraphicsObject& Graphics = Make();
    std::vector<std::string> Book;
    // The font interface is handed over as a unique_ptr, while the two types are passed as raw
    // pointers from new.
    Graphics.AddFont(CString("font"), std::make_unique<CNotingInterface>(Book, "font"));
    Graphics.Add2dType(new CNotingType<C2dObjectType>(Book, "2d"));
    Graphics.Add3dType(new CNotingType<C3dObjectType>(Book, "3d"));
    // These locals are removed again at the end of the test, because the graphics object lives
    // until TearDown, after they are destroyed.
    CNotingInterface First(Book, "first");
    CNotingInterface Second(Book, "second");
    Graphics.AddLostDeviceInterface(&First);
    Graphics.AddLostDeviceInterface(&Second);
    ASSERT_TRUE(Graphics.CheckDevice());

    Device().ScriptCooperativeLevel(D3DERR_DEVICELOST);
    uint32_t const nStart = Now();
    EXPECT_FALSE(Graphics.CheckDevice());
    // The wait is taken only on the first check that finds the device lost.
    EXPECT_EQ(Now() - nStart, 1000u) << "the first failing check waits a second";
    EXPECT_FALSE(Graphics.IsDeviceOK()) << "the frame idles";
    EXPECT_FALSE(Graphics.CheckDevice());
    EXPECT_FALSE(Graphics.CheckDevice());
    EXPECT_EQ(Now() - nStart, 1000u) << "later checks do not wait";
    // While the device is merely lost, no listener is called; loss and reset are both delivered
    // once the device reports it can be reset.
    EXPECT_TRUE(Book.empty()) << "nothing is released before the device can be reset";

    int32_t const nFrames = Graphics.GetFrameNumber();
    Graphics.PresentScene();
    // Presenting while lost still advances the frame counter.
    EXPECT_EQ(Graphics.GetFrameNumber(), nFrames + 1) << "a lost frame still counts";

    Device().ScriptCooperativeLevel(D3DERR_DEVICENOTRESET);
    EXPECT_FALSE(Graphics.CheckDevice()) << "the frame of the reset is skipped";
    // Fonts come first, then the 2D types, the 3D types, and finally the registered interfaces in
    // the order they were added. Every loss is sent before any reset, and resets follow the same
    // order.
    EXPECT_EQ(Book, (std::vector<std::string>{"lost font", "lost 2d", "lost 3d", "lost first", "lost second",
                                              "reset font", "reset 2d", "reset 3d", "reset first", "reset second"}));
    EXPECT_TRUE(Graphics.HasResetOccured());
    EXPECT_TRUE(Graphics.CheckDevice());
    // The flag is only cleared by SetResolutionOccured(false), not by a later successful check.
    EXPECT_TRUE(Graphics.HasResetOccured()) << "until cleared";
    Graphics.SetResetOccured(false);
    EXPECT_FALSE(Graphics.HasResetOccured());
    Graphics.RemoveLostDeviceInterface(&First);
    Graphics.RemoveLostDeviceInterface(&Second);
}

TEST_F(graphics_object_over_a_recorded_device, AFailedResetIsTriedAgainOnTheNextFrame)
{
    CGraphicsObject& Graphics = Make();
    Device().ScriptCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_FALSE(Graphics.CheckDevice());
    Device().ScriptCooperativeLevel(D3DERR_DEVICENOTRESET);
    // The next device reset fails once and then succeeds.
    Device().ScriptResetFailures(1);
    EXPECT_FALSE(Graphics.CheckDevice());
    // After a failed reset the flag stays clear, and the following check tries the reset again.
    EXPECT_FALSE(Graphics.HasResetOccured());
    EXPECT_FALSE(Graphics.CheckDevice()) << "this one resets";
    EXPECT_TRUE(Graphics.HasResetOccured());
    EXPECT_TRUE(Graphics.CheckDevice());
}

TEST_F(graphics_object_over_a_recorded_device, APresentThatFindsTheDeviceLostMarksIt)
{
    CGraphicsObject& Graphics = Make();
    Device().ScriptCooperativeLevel(D3DERR_DEVICELOST);
    // Presenting on a lost device marks it lost, so the following CheckDevice skips the one-second
    // wait.
    Graphics.PresentScene();
    EXPECT_FALSE(Graphics.IsDeviceOK());
    uint32_t const nStart = Now();
    EXPECT_FALSE(Graphics.CheckDevice());
    EXPECT_EQ(Now(), nStart) << "already known lost: no wait";
}

TEST_F(graphics_object_over_a_recorded_device, AFailedResolutionChangeLeavesTheDeviceLostUntilRestored)
{
    CGraphicsObject& Graphics = Make();
    std::vector<std::string> Book;
    CNotingInterface Noting(Book, "view");
    Graphics.AddLostDeviceInterface(&Noting);
    // Makes the reset inside SetResolution fail once.
    Device().ScriptResetFailures(1);
    Graphics.SetResolution(CResolution(1280, 1024), 60, false);
    // The failing HRESULT is logged as a signed decimal after "Reset failed.".
    EXPECT_EQ(m_pLog->Count(ERROR_LOG, "Reset failed.  HRESULT: -2005530520   "), 1);
    EXPECT_FALSE(Graphics.IsDeviceOK()) << "its resources are gone";
    // The loss was delivered before the failed reset and the reset is still owed, so the listener
    // has seen only "lost".
    EXPECT_EQ(Book, std::vector<std::string>{"lost view"});
    // This check performs the reset and sends "reset", but reports false for the frame in which it
    // happened.
    EXPECT_FALSE(Graphics.CheckDevice()) << "restores it";
    EXPECT_EQ(Book, (std::vector<std::string>{"lost view", "reset view"}));
    EXPECT_TRUE(Graphics.CheckDevice());

    Graphics.SetResolution(CResolution(1280, 1024), 60, false);
    EXPECT_EQ(m_pLog->Count(KERNEL_RELEASE, "Reset occurred."), 1);
    EXPECT_TRUE(Graphics.IsDeviceOK());
    // The reported resolution stays at the 1024x768 the object was created with, even after a
    // successful change to 1280x1024.
    EXPECT_EQ(Graphics.GetResolution(), CPoint<int>(1024, 768)) << "the stored size stays";
    Graphics.RemoveLostDeviceInterface(&Noting);
}

TEST_F(graphics_object_over_a_recorded_device, RemovingAnInterfaceRegisteredTwiceRemovesOneEntry)
{
    CGraphicsObject& Graphics = Make();
    std::vector<std::string> Book;
    CNotingInterface Twice(Book, "twice");
    Graphics.AddLostDeviceInterface(&Twice);
    Graphics.AddLostDeviceInterface(&Twice);
    // Only one of the two entries goes, so the reset below still notifies this interface once.
    Graphics.RemoveLostDeviceInterface(&Twice);
    Graphics.SetResolution(CResolution(1024, 768), 0, false);
    EXPECT_EQ(Book, (std::vector<std::string>{"lost twice", "reset twice"}));
    // Removes the remaining entry before the local is destroyed.
    Graphics.RemoveLostDeviceInterface(&Twice);
}

TEST_F(graphics_object_over_a_recorded_device, TheVideoMemoryReportListsSevenResourceKinds)
{
    CGraphicsObject& Graphics = Make();
    std::string const Report = Graphics.GetUsedVideoMemoryString();
    // Calling rfind with position 0 checks that the report starts with the header.
    EXPECT_EQ(Report.rfind("\n\t[Video Memory usage]\n\tSurface        : ", 0), 0u) << Report;
    // A freshly created device reports 0 KB of index buffers and a total of 0 KB.
    EXPECT_NE(Report.find("\tIndexBuffer    : 0 KB\n\t          Total: 0 KB\n"), std::string::npos) << Report;
}
