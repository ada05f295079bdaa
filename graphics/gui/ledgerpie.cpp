// CPieChartLedgerGraphical: building the pie, the heading and the legend from the model, and showing them.
#include "graphics/gui/ledgerpie.h"

#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/ledgertable.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"

namespace
{
constexpr int HEADING_LEFT = 70;
constexpr int HEADING_UP = 170;
constexpr int LEGEND_UP = 140;
constexpr int LEGEND_TEXT_IN = 30;
constexpr int SWATCH_IN = 10;
constexpr int SWATCH_LENGTH = 5;
// The bar sits this far below the top of its legend line.
constexpr int SWATCH_DOWN = 8;
constexpr float SWATCH_WIDTH = 10.0f;
} // namespace

CPieChartLedgerGraphical::CPieChartLedgerGraphical(CPieChartData* pData, CGui& Gui, CGraphicsObject& Graphics,
                                                   std::vector<CVector4<int>> const& /*HeaderRects*/,
                                                   std::vector<CVector4<int>> const& /*ItemRects*/,
                                                   CGraphicsSet& /*Set*/, CVector2<int> Size, CVector2<int> Position,
                                                   TStatisticsLedger* pLedger)
    : CGuiObject(nullptr, &Gui),
      m_pGraphics(&Graphics),
      m_pLedger(pLedger)
{
    CVector2<int> const P = Position;
    // The pie is sized, placed at Position and deactivated, so it stays hidden until Show. The
    // heading and legend texts, by contrast, are shown at once.
    m_pPie = Graphics.Create2dPieChart(nullptr);
    m_pPie->SetSize(CVector2<short>(static_cast<short>(Size.x), static_cast<short>(Size.y)));
    m_pPie->MoveTo(CPoint<int>(P.x, P.y));
    m_pPie->Deactivate();
    m_pHeading = Gui.CreateInstantTextBox(CString(HEADING_TYPE));
    if (m_pHeading != nullptr)
    {
        m_pHeading->ChangeString(CString(UNNAMED));
        m_pHeading->MoveTo(CVector2<int>(P.x - HEADING_LEFT, P.y - HEADING_UP));
        m_pHeading->Show();
        m_pHeading->MoveToFront();
    }
    std::vector<C2dPieChart::Slice> Slices;
    int h = 0;
    // Each slice adds its value to the pie, plus one legend line: a text and a coloured bar. The
    // lines stack downward in slice order.
    for (SPieSlice const& Slice : pData->m_Slices)
    {
        Slices.emplace_back(Slice.m_nValue, Slice.m_Colour);
        CInstantTextBox* const pText = Gui.CreateInstantTextBox(CString(LEGEND_TYPE));
        if (pText != nullptr)
        {
            pText->ChangeString(Slice.m_Name);
            // The legend column starts at P.x - Size.x. Each text sits LEGEND_TEXT_IN to the right
            // of it and h lower than LEGEND_UP above P.y. With texts 16 high, the second slice's
            // line sits at P.y + 16 - 140.
            pText->MoveTo(CVector2<int>(P.x - Size.x + LEGEND_TEXT_IN, P.y + h - LEGEND_UP));
            pText->Show();
            pText->MoveToFront();
            m_LegendTexts.push_back(pText);
        }
        C2dLineObject* const pSwatch = Graphics.Create2dLineObject(nullptr);
        int const y = P.y + h - LEGEND_UP + SWATCH_DOWN;
        // The bar is SWATCH_LENGTH long, starts SWATCH_IN from the legend column and is drawn
        // SWATCH_WIDTH thick.
        pSwatch->AddPoint(P.x - Size.x + SWATCH_IN, y);
        pSwatch->AddPoint(P.x - Size.x + SWATCH_IN + SWATCH_LENGTH, y);
        pSwatch->SetColor(Slice.m_Colour);
        pSwatch->SetWidth(SWATCH_WIDTH);
        pSwatch->Deactivate();
        m_Swatches.push_back(pSwatch);
        // A text that failed to be created adds no height, so the next slice's line lands on the
        // same row.
        h += pText != nullptr ? pText->GetMaxHeight() : 0;
    }
    // The pie gets every slice value in one call, after the loop has gathered them.
    m_pPie->SetSliceSize(Slices);
    Gui.AppendGuiObject(this);
}

CPieChartLedgerGraphical::~CPieChartLedgerGraphical()
{
    // The texts belong to the GUI, which deletes them with or after the widget.
    DeleteSwatches();
    m_pGraphics->Delete2dObject(m_pPie, false);
}

void CPieChartLedgerGraphical::SetHeaderName(CString const& Name)
{
    // The name is stored even when there is no heading box to show it.
    m_HeaderName = Name;
    if (m_pHeading != nullptr)
    {
        m_pHeading->ChangeString(Name);
    }
}

void CPieChartLedgerGraphical::Show()
{
    m_bShown = true;
    // m_pPie is null after KillObject, and this check allows for that.
    if (m_pPie != nullptr)
    {
        m_pPie->Activate();
    }
    for (CInstantTextBox* const pText : m_LegendTexts)
    {
        pText->Show();
        pText->MoveToFront();
    }
    for (C2dLineObject* const pSwatch : m_Swatches)
    {
        pSwatch->Activate();
        m_pGraphics->Move2dObjectToFront(pSwatch, nullptr);
    }
    if (m_pLedger != nullptr)
    {
        // The ledger's keys are raised last so they stay above the legend bars.
        m_pLedger->MoveKeysToFront();
    }
}

void CPieChartLedgerGraphical::Hide()
{
    m_bShown = false;
    if (m_pPie != nullptr)
    {
        m_pPie->Deactivate();
    }
    for (CInstantTextBox* const pText : m_LegendTexts)
    {
        pText->Hide();
    }
    for (C2dLineObject* const pSwatch : m_Swatches)
    {
        pSwatch->Deactivate();
    }
}

void CPieChartLedgerGraphical::DeleteSwatches()
{
    for (C2dLineObject* const pSwatch : m_Swatches)
    {
        m_pGraphics->Delete2dObject(pSwatch, false);
    }
    m_Swatches.clear();
}

void CPieChartLedgerGraphical::KillObject()
{
    CGuiObject::KillObject();
    m_pGraphics->Delete2dObject(m_pPie, false);
    // Nulling the pie and the heading lets Show, Hide and SetHeaderName skip them after the kill.
    m_pPie = nullptr;
    for (CInstantTextBox* const pText : m_LegendTexts)
    {
        // KillObject kills the legend texts here itself, whereas the destructor leaves them to the
        // GUI.
        pText->KillObject();
    }
    m_LegendTexts.clear();
    DeleteSwatches();
    if (m_pHeading != nullptr)
    {
        m_pHeading->KillObject();
        m_pHeading = nullptr;
    }
}
