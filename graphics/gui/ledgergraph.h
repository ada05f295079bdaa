// CGraphLedgerGraphics: the line graph of a ledger page: one curve per country, axis labels and a legend whose check
// boxes show and hide the curves.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/widgetobservers.h"

class C2dLineObject;
class C2dObject;
class CFixedWindow;
class CGraphicsObject;
class CGraphicsSet;
class CGraphLedgerData;
class TStatisticsLedger;

// The labels and the legend are items of the sub-window "graph_background"; the legend entries are made from its
// template "graph_entry", four to a row. The curves are drawn from the model's pixel points, offset by the position
// (the top-left corner of the plot), and exist only while their check box is down. A curve keeps its latest
// MAX_CURVE_POINTS points. The model, the window and the book are not owned.
class CGraphLedgerGraphics : public CGuiObject
{
public:
    static constexpr char ENTRY_TEMPLATE[] = "graph_entry";
    static constexpr char ENTRY_LABEL[] = "legend_label";
    static constexpr char ENTRY_CHECKBOX[] = "checkbox";
    static constexpr int ENTRIES_PER_ROW = 4;
    static constexpr float CURVE_WIDTH = 2.0f;
    static constexpr int MAX_CURVE_POINTS = 500;

    CGraphLedgerGraphics(CGraphLedgerData* pData, CGui& Gui, CGraphicsObject& Graphics,
                         std::vector<CVector4<int>> const& HeaderRects, std::vector<CVector4<int>> const& ItemRects,
                         CGraphicsSet& Set, CVector2<int> Size, CVector2<int> Position, CFixedWindow* pWindow,
                         TStatisticsLedger* pLedger);
    ~CGraphLedgerGraphics() override;

    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    bool IsMouseOver(CVector2<float> const& /*Point*/) override { return true; }
    using CGuiObject::IsMouseOver;
    void Update(CMouse* /*pMouse*/) override {}
    void KillObject() override;
    void Show() override;
    void Hide() override {}
    CString GetName() const override { return CString(); }
    char const* GetKindName() const override { return "ledgergraph"; }

    // Makes the lines of the shown curves afresh.
    void CreateCurves();
    // A legend check box went up or down.
    void CheckBoxChange();

    std::vector<C2dLineObject*> const& GetCurveLines() const { return m_CurveLines; }
    std::vector<C2dLineObject*> const& GetSwatches() const { return m_Swatches; }
    std::vector<CFixedWindow*> const& GetLegendEntries() const { return m_LegendEntries; }
    std::vector<CString> const& GetShownCurves() const { return m_ShownCurves; }

private:
    void FillLabels();
    void CreateLegend();
    void DeleteLines(std::vector<C2dLineObject*>& Lines);
    void KillLegend();
    void OnCheckBox() { CheckBoxChange(); }

    CCheckBoxObserverGlue<CGraphLedgerGraphics> m_CheckBoxGlue;
    CFixedWindow* m_pWindow;
    CGraphLedgerData* m_pData;
    std::vector<C2dLineObject*> m_CurveLines;
    std::vector<C2dLineObject*> m_Swatches;
    CGraphicsObject* m_pGraphics;
    std::unique_ptr<C2dObject> m_pRoot;
    CVector2<int> m_Position;
    std::vector<CString> m_ShownCurves;
    std::vector<CFixedWindow*> m_LegendEntries;
    // The sub-window names of the entries and the curve of each, in curve order.
    std::vector<CString> m_EntryNames;
    std::vector<CString> m_EntryCurves;
    TStatisticsLedger* m_pLedger;
};
