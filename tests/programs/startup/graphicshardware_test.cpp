// What start-up asks of the graphics hardware: a device, pixel shaders 2.0; little video memory only warns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/log.h"
#include "port/platform/backend.h"
#include "port/platform/headlessbackend.h"
#include "programs/startup/startup.h"
#include "support/logrecorder.h"

TEST(graphics_hardware, StartUpGoesOnOnlyWithADeviceAndPixelShadersTwo)
{
    // The headless backend routes every message box to the responder instead of showing it, and
    // returning 0 answers the box at once; the lambda records only each box's caption, in the
    // order the boxes appear.
    UseHeadlessBackend(true);
    std::vector<std::string> captions;
    AccessPlatformBackend().SetMessageBoxResponder([&captions](SMessageBox const& box) {
        captions.push_back(box.Caption);
        return 0;
    });
    // m_Boxes lists the captions the case expects, in order; m_bGoesOn is what
    // CheckGraphicsHardware must return.
    struct SCase
    {
        bool m_bDevice;
        int32_t m_nMemory;
        int32_t m_nShader;
        bool m_bGoesOn;
        std::vector<std::string> m_Boxes;
    };
    std::vector<SCase> const cases = {
        {true, 256, 512, true, {}},
        {true, 50, 0x300, true, {}},
        {true, 49, 512, true, {"Warning"}},
        {true, 0, 512, true, {"Warning"}},
        {true, 256, 511, false, {"Error"}},
        {true, 256, 260, false, {"Error"}},
        {true, 32, 260, false, {"Warning", "Error"}},
        // The probe has told the user already.
        {false, 256, 512, false, {}},
    };
    for (SCase const& c : cases)
    {
        // Clearing the captions and making a fresh log recorder for each case means only the boxes
        // and log lines of this case's single call are compared.
        captions.clear();
        support::CLogRecorder log;
        EXPECT_EQ(program::CheckGraphicsHardware(c.m_bDevice, c.m_nMemory, c.m_nShader), c.m_bGoesOn)
            << c.m_nMemory << " " << c.m_nShader;
        EXPECT_EQ(captions, c.m_Boxes) << c.m_nMemory << " " << c.m_nShader;
        // The shader line is expected only when a device exists and the value is below 512: 511
        // and 260 are refused, while 512 and 0x300 pass.
        bool const shaderRefused = c.m_bDevice && c.m_nShader < 512;
        EXPECT_EQ(log.Count(KernelRelease.GetKey(), "ERROR, this game require PixelShader 2.0 or higher to run."),
                  shaderRefused ? 1 : 0);
        // The memory line appears at 49 or below, but not at 50, so 50 is the least that starts
        // without a warning; with no device, neither line is logged.
        EXPECT_EQ(log.Count(KernelRelease.GetKey(), "ERROR, 64MB of video memory is required, you have "),
                  c.m_bDevice && c.m_nMemory <= 49 ? 1 : 0);
    }
    // Clearing the backend keeps later tests from calling a responder that still refers to the
    // local captions vector.
    SetPlatformBackend(nullptr);
}
