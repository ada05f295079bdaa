// D3DX costs on a recording without GL (the emulation's own work): text drawn with word break, and effect pass begins with 20 parameters unchanged or all changed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/effect.h"
#include "shell/d3dx/font.h"
#include "support/standindevice.h"

namespace
{
using namespace Mvask;

// A device over a scripted card whose calls are counted, not kept.
struct SRecordedDevice
{
    // The members are already built when the body runs; pDevice stays null if CreateWindowedDevice
    // returns null, which both benchmarks check before use.
    SRecordedDevice()
    {
        Recording.SetKeepLines(false);
        pDevice = static_cast<IDirect3DDeviceImp*>(support::CreateWindowedDevice(Direct3D, Window, 1024, 768));
    }
    // The device is released before the current context is cleared, and both happen before the
    // members are destroyed.
    ~SRecordedDevice()
    {
        if (pDevice != nullptr)
        {
            pDevice->Release();
        }
        SetCurrentContext(nullptr);
    }

    // Members are built in declaration order, so Adapters exists before Direct3D takes its address
    // and Card before Recording; they are destroyed in reverse.
    support::CFixedAdapter Adapters{{1280, 1024, 24, 60}, {{1024, 768, 32, 60}}};
    CScriptedGLCard Card;
    CGLRecording Recording{&Card};
    support::CStandInWindow Window;
    IDirect3DImp Direct3D{&Adapters};
    IDirect3DDeviceImp* pDevice = nullptr;
};

void BM_DrawTextWordBreak(benchmark::State& State)
{
    SRecordedDevice Device;
    ID3DXFont* pFont = nullptr;
    // A nonzero result from either creation skips the benchmark before the timed loop.
    if (Device.pDevice == nullptr ||
        D3DXCreateFontA(Device.pDevice, -12, 0, 0, 1, 0, 0, 0, 0, 0, "Arial", &pFont) != 0)
    {
        State.SkipWithError("no device or font");
        return;
    }
    // 80-character lines of words, wrapped in a rectangle of about half a line.
    std::string const Line = "The merchants of the northern coast sold amber, furs and timber to the south. ";
    std::string Text;
    for (int i = 0; i < 4; ++i)
    {
        // substr takes at most 80 characters of Line; the item count at the end uses Text.size(),
        // so it follows the real length.
        Text += Line.substr(0, 80);
    }
    for (auto _ : State)
    {
        // Rebuilt each pass so every draw gets the same 250 x 690 rectangle.
        RECT Rect{10, 10, 260, 700};
        benchmark::DoNotOptimize(pFont->DrawTextA(nullptr, Text.c_str(), -1, &Rect, 0x10, 0xFFFFFFFFu));
    }
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Text.size()));
    pFont->Release();
}
BENCHMARK(BM_DrawTextWordBreak);

// Pass begins (BeginPass and EndPass) of an effect with 20 vector parameters.
void BM_EffectPassBegin(benchmark::State& State)
{
    bool const bChanged = State.range(0) != 0;
    SRecordedDevice Device;
    std::string Source;
    std::string Sum = "vec4(0.0)";
    for (int i = 0; i < 20; ++i)
    {
        // For i = 0 this adds "vec4 Value0;" to Source and " + Value0" to Sum, so PS reads all 20
        // parameters.
        Source += "vec4 Value" + std::to_string(i) + ";\n";
        Sum += " + Value" + std::to_string(i);
    }
    Source += "vec4 PS() { return " + Sum + "; }\n";
    Source += "technique T { pass P { FragmentProgram = compile fp PS(); AlphaBlendEnable = true; } }\n";
    ID3DXEffect* pEffect = nullptr;
    if (Device.pDevice == nullptr || D3DXCreateEffect(Device.pDevice, Source.data(), static_cast<UINT>(Source.size()),
                                                      nullptr, nullptr, 0, nullptr, &pEffect, nullptr) != 0)
    {
        State.SkipWithError("no device or effect");
        return;
    }
    std::vector<std::string> Names;
    for (int i = 0; i < 20; ++i)
    {
        Names.push_back("Value" + std::to_string(i));
    }
    float fStep = 0.0f;
    // All 20 parameters start at (0, 1, 2, 3) before Begin, so the unchanged case never sets them
    // inside the loop.
    for (std::string const& Name : Names)
    {
        D3DXVECTOR4 const Value(fStep, 1.0f, 2.0f, 3.0f);
        pEffect->SetVector(Name.c_str(), &Value);
    }
    // Begin and End bracket the loop, so only BeginPass and EndPass are timed, plus the 20
    // SetVector calls in the changed case.
    pEffect->Begin(nullptr, 0);
    for (auto _ : State)
    {
        if (bChanged)
        {
            // Each pass raises the first component by 1, so pass 1 sets every vector's x to 1.0,
            // pass 2 to 2.0, and every parameter differs from the pass before.
            fStep += 1.0f;
            for (std::string const& Name : Names)
            {
                D3DXVECTOR4 const Value(fStep, 1.0f, 2.0f, 3.0f);
                pEffect->SetVector(Name.c_str(), &Value);
            }
        }
        pEffect->BeginPass(0);
        pEffect->EndPass();
    }
    pEffect->End();
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations()));
    pEffect->Release();
}
BENCHMARK(BM_EffectPassBegin)->Arg(0)->Arg(1)->ArgName("changed");
} // namespace
