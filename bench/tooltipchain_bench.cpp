// The interface's tooltip chain for an object no test knows: every comparison of the chain, then the second half
// and the placement, as each frame pays for such an object under the mouse.
#include <benchmark/benchmark.h>

#include "graphics/gui/guiobject.h"
#include "views/outliner/tooltips.h"

namespace
{
class CUnknownObject : public CGuiObject
{
public:
    CUnknownObject() : CGuiObject(nullptr, nullptr) { SetScope(CString("some_window_of_a_mod")); }
    CString GetName() const override { return CString("some_widget_of_a_mod"); }
    CVector2<short> GetPositionAtScreen() override { return CVector2<short>(640, 500); }
    void Update(CMouse* /*pMouse*/) override {}
    void Show() override {}
    void Hide() override {}
    char const* GetKindName() const override { return "unknown"; }
    void OnCollideWithMouseLine() override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    bool IsExclusive() override { return false; }
};

void BM_TooltipChainDeepestTest(benchmark::State& State)
{
    CUnknownObject Object;
    STooltipRequest Request;
    Request.m_pObject = &Object;
    for (auto _ : State)
    {
        CToolTip Tooltip = interfacetooltips::MakeInterfaceTooltip(Request, 720);
        benchmark::DoNotOptimize(Tooltip);
    }
}
BENCHMARK(BM_TooltipChainDeepestTest);
} // namespace
