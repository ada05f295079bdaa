// List boxes and their models: sorting a 1,000-row ledger table, one scroll step of a 1,000-row list box on a recorded device, and one constrained move over 20 values (instruction counts).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "benchsupport.h"
#include "scriptedscreen.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "graphics/gui/discreteconstraint.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/scrollinglistbox.h"
#include "graphics/render/graphicsobject.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "support/standindevice.h"

namespace
{
// The row count used by both the sorted table and the list box.
constexpr int32_t kListboxBenchRows = 1000;

// The next value of a fixed linear congruential sequence, so that every run sorts the same table.
uint32_t ListboxBenchNext(uint32_t& nState)
{
    // Unsigned arithmetic wraps modulo 2^32. The shift drops the low 8 bits, so each result fits
    // in 24 bits. From 1453, the state becomes 3,432,459,048 and the result is 13,408,043.
    nState = nState * 1664525u + 1013904223u;
    return nState >> 8;
}

void BM_LedgerSortByColumns(benchmark::State& State)
{
    CTableLedgerData Table(std::vector<CString>{CString("Name"), CString("Income"), CString("Share")});
    // The seed is fixed, so the first draw is 13,408,043, and row0000's income is 13,408,043 mod
    // 500 = 43.
    uint32_t nState = 1453;
    for (int32_t i = 0; i < kListboxBenchRows; ++i)
    {
        char Key[16];
        // Keys are zero-padded to four digits, row0000 to row0999, which fits the 16-byte buffer
        // and makes each key unique.
        std::snprintf(Key, sizeof(Key), "row%04d", static_cast<int>(i));
        uint32_t const nIncome = ListboxBenchNext(nState) % 500;
        // The share is a draw taken mod 1000 and divided by 1000, a value from 0 to 0.999 in steps
        // of 0.001.
        float const fShare = static_cast<float>(ListboxBenchNext(nState) % 1000) / 1000.0f;
        Table.AddDataByKey(CString(Key),
                           {CTableLedgerItem(CString(Key), CString(), false, false),
                            CTableLedgerItem(static_cast<int>(nIncome), CString(), false),
                            CTableLedgerItem(fShare, true, false, CString(), false)},
                           true);
    }
    bool bAscending = true;
    for (auto _ : State)
    {
        Table.SortByColumns(CString("Income"), bAscending);
        // Alternating the direction means each round reverses the previous order instead of
        // sorting a table that is already in order.
        bAscending = !bAscending;
        benchmark::DoNotOptimize(Table.GetSortedRows().data());
    }
}
BENCHMARK(BM_LedgerSortByColumns)->Apply(benchsupport::FixedGuiIterations);

// Each iteration raises value 0 by 19 steps, one from each other value, and lowers it back.
void BM_ConstraintIncreaseValue(benchmark::State& State)
{
    // Twenty values starting at 50, each ranging from 0 to 100 in steps of 1, add up to 20 × 50 =
    // 1000, the number the constraint is built with.
    CDiscreteConstraint Constraint{CFixedPoint(1000)};
    for (int32_t i = 0; i < 20; ++i)
    {
        Constraint.AddValue(CConstrainedValue(
            50.0f, CDiscreteRange(CFixedPoint(0), CFixedPoint(100), CFixedPoint(1))));
    }
    // Maintain runs once, after every value has been added and before any move is made.
    Constraint.Maintain();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Constraint.IncreaseValue(0, CFixedPoint(19)));
        benchmark::DoNotOptimize(Constraint.DecreaseValue(0, CFixedPoint(19)));
    }
}
BENCHMARK(BM_ConstraintIncreaseValue)->Apply(benchsupport::FixedGuiIterations);

// A row that only keeps its place, so that the list box's own work is measured.
class CListboxBenchRow : public COption, public TListboxItem
{
public:
    // Only the 2D position is stored. The list box writes it through MoveTo and reads it back
    // through GetPosition and GetOriginalPosition.
    void MoveTo(CVector2<short> Position) override { m_Position = Position; }
    void MoveTo(CVector3<float> /*Position*/) override {}
    void SetPriority(float /*fPriority*/) override {}
    void KillObject() override {}
    // Every row reports a fixed height of 20, so the 1,000 rows add up to 20,000 pixels of height.
    CVector2<short> GetSize() override { return CVector2<short>(200, 20); }
    void UpdateInner(CMouse* /*pMouse*/) override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    void Update(CMouse* /*pMouse*/) override {}
    using COption::Update;
    void Show() override { m_bShown = true; }
    void Hide() override { m_bShown = false; }
    CVector2<short> GetOriginalPosition() override { return m_Position; }
    CVector2<short> GetPosition() override { return m_Position; }

    CVector2<short> m_Position{0, 0};
    bool m_bShown = false;
};

// Each iteration moves the scroll bar one row, which lays the 1,000 rows out again.
void BM_ListboxScrollStep(benchmark::State& State)
{
    UseHeadlessBackend(true);
    std::filesystem::path const Folder =
        benchsupport::MakeInterfaceFolder("rz5_listbox_bench", {"core.gfx", "fonts.gfx", "effects.gfx", "core.gui"});
    SetDataFolder(Folder.c_str());
    benchsupport::CScriptedScreen Screen(1280, 720);
    {
        CGraphicsObject Graphics(Screen.NewDirect3D(), nullptr, Screen.GetSettings());
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        CGUISettings GuiSettings;
        CGui Gui(Graphics, GuiSettings);
        Gui.ReadInterfaceFiles();
        Gui.InitGUI();
        // The list is created with new and appended to the GUI. This function never deletes it.
        auto* const pList = new CFixedMaxSizeListbox<CListboxBenchRow>(
            Graphics, Gui, CString(), CVector2<short>(20, 20), CVector2<short>(200, 600), CString(),
            CString("standard_list_scrollbar"), CPoint<unsigned short>(2, 2), UPPER_LEFT, CVector2<int>(0, 0),
            nullptr);
        Gui.AppendGuiObject(pList);
        pList->Show();
        for (int32_t i = 0; i < kListboxBenchRows; ++i)
        {
            // Each row is created with new and handed to the list. UpdateGraphics then lays all of
            // them out once, before the timed rounds.
            pList->Add(new CListboxBenchRow, false);
        }
        pList->UpdateGraphics();
        float fValue = 0.0f;
        for (auto _ : State)
        {
            // Toggling between 0 and 1 makes every round a one-step move: odd rounds go to 1, and
            // even rounds go back to 0.
            fValue = fValue == 0.0f ? 1.0f : 0.0f;
            pList->GetScrollbar()->SetValue(fValue, true);
        }
        // The row count is read back from the list itself rather than taken from
        // kListboxBenchRows.
        State.counters["rows"] = static_cast<double>(pList->GetNumberOfItems());
    }
    // The context is cleared only after the scope has destroyed the GUI and the graphics object.
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_ListboxScrollStep)->Apply(benchsupport::FixedGuiIterations);
} // namespace
