// CPieChartLedgerGraphical: one pie chart of a ledger page with its heading and a legend line per slice.
#pragma once

#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/gui/guiobject.h"

class C2dLineObject;
class C2dPieChart;
class CGraphicsObject;
class CGraphicsSet;
class CInstantTextBox;
class CPieChartData;
class TStatisticsLedger;

// The pie of size Z stands at P; the heading above it at (P.x - 70, P.y - 170); the legend runs down from
// (P.x - Z.x + 30, P.y - 140), each line led by a bar in its slice's colour. The model and the book are not owned;
// the texts belong to the GUI, the pie and the bars are the widget's and go with it. It takes no input.
class CPieChartLedgerGraphical : public CGuiObject
{
public:
    static constexpr char HEADING_TYPE[] = "pie_heading";
    static constexpr char LEGEND_TYPE[] = "pie_text";
    // What the heading says until the page names the chart.
    static constexpr char UNNAMED[] = "Test";

    CPieChartLedgerGraphical(CPieChartData* pData, CGui& Gui, CGraphicsObject& Graphics,
                             std::vector<CVector4<int>> const& HeaderRects,
                             std::vector<CVector4<int>> const& ItemRects, CGraphicsSet& Set, CVector2<int> Size,
                             CVector2<int> Position, TStatisticsLedger* pLedger);
    ~CPieChartLedgerGraphical() override;

    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    bool IsMouseOver(CVector2<float> const& /*Point*/) override { return true; }
    using CGuiObject::IsMouseOver;
    void Update(CMouse* /*pMouse*/) override {}
    void KillObject() override;
    void Show() override;
    void Hide() override;
    CString GetName() const override { return CString(); }
    char const* GetKindName() const override { return "ledgerpie"; }

    void SetHeaderName(CString const& Name);
    CString const& GetHeaderName() const { return m_HeaderName; }

    C2dPieChart* GetPie() const { return m_pPie; }
    CInstantTextBox* GetHeading() const { return m_pHeading; }
    std::vector<CInstantTextBox*> const& GetLegendTexts() const { return m_LegendTexts; }
    std::vector<C2dLineObject*> const& GetSwatches() const { return m_Swatches; }

private:
    void DeleteSwatches();

    C2dPieChart* m_pPie = nullptr;
    std::vector<C2dLineObject*> m_Swatches;
    CGraphicsObject* m_pGraphics;
    std::vector<CInstantTextBox*> m_LegendTexts;
    CInstantTextBox* m_pHeading = nullptr;
    CString m_HeaderName;
    TStatisticsLedger* m_pLedger;
};
