// CGraphLedgerGraphics: the labels, the legend entries with their swatches, and the curve lines.
#include "graphics/gui/ledgergraph.h"

#include <algorithm>
#include <cstdio>

#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/ledgertable.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"

namespace
{
// FillLabels walks exactly four of each. The i-th vertical name fills the i-th YEAR_LABELS box,
// and the i-th horizontal name fills the i-th VALUE_LABELS box.
constexpr char const* YEAR_LABELS[] = {"horizontal_2", "horizontal_3", "horizontal_4", "horizontal_5"};
constexpr char const* VALUE_LABELS[] = {"vertical_1", "vertical_2", "vertical_3", "vertical_4"};
// An entry stands this far right of the template; its swatch runs between these offsets from the entry's left.
constexpr int ENTRY_IN = 10;
constexpr int SWATCH_FROM = 43;
constexpr int SWATCH_TO = 73;

// Gives each legend entry a distinct sub-window name such as graph_entry_0 or graph_entry_1.
// KillLegend later kills the entry by that name.
CString EntryName(size_t nIndex)
{
    char Name[48];
    std::snprintf(Name, sizeof(Name), "graph_entry_%zu", nIndex);
    return CString(Name);
}
} // namespace

CGraphLedgerGraphics::CGraphLedgerGraphics(CGraphLedgerData* pData, CGui& Gui, CGraphicsObject& Graphics,
                                           std::vector<CVector4<int>> const& /*HeaderRects*/,
                                           std::vector<CVector4<int>> const& /*ItemRects*/, CGraphicsSet& /*Set*/,
                                           CVector2<int> /*Size*/, CVector2<int> Position, CFixedWindow* pWindow,
                                           TStatisticsLedger* pLedger)
    : CGuiObject(nullptr, &Gui),
      m_CheckBoxGlue(*this, nullptr, &CGraphLedgerGraphics::OnCheckBox, &CGraphLedgerGraphics::OnCheckBox, nullptr),
      m_pWindow(pWindow),
      m_pData(pData),
      m_pGraphics(&Graphics),
      m_Position(Position),
      m_pLedger(pLedger)
{
    // The root 2D object is sized to the full screen resolution; it is the object whose collisions
    // this widget observes.
    CPoint<int> const Screen = Graphics.GetResolution();
    m_pRoot = std::make_unique<C2dObject>(
        CVector2<unsigned short>(static_cast<unsigned short>(Screen.x), static_cast<unsigned short>(Screen.y)));
    Graphics.AppendToOrigo(m_pRoot.get());
    // CreateLegend must run before CreateCurves. It fills m_ShownCurves, and CreateCurves skips
    // every curve not named there, so in the other order no lines are made.
    FillLabels();
    CreateLegend();
    Graphics.Attach2dCollisionObserver(m_pRoot.get(), *this);
    m_pRoot->Activate();
    Gui.AppendGuiObject(this);
    // The lines are created deactivated, so nothing is drawn until Show.
    CreateCurves();
}

CGraphLedgerGraphics::~CGraphLedgerGraphics()
{
    // The legend entries belong to the GUI, which deletes them with or after the widget.
    DeleteLines(m_CurveLines);
    DeleteLines(m_Swatches);
    m_pGraphics->Detach2dCollisionObserver(m_pRoot.get(), *this);
    m_pRoot->Detach();
}

void CGraphLedgerGraphics::FillLabels()
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    std::vector<CString> const& Years = m_pData->GetVerticalNames();
    std::vector<CString> const& Values = m_pData->GetHorizontalNames();
    for (size_t i = 0; i < 4; ++i)
    {
        if (CInstantTextBox* const pYear = m_pWindow->GetInstantTextBox(CString(YEAR_LABELS[i])))
        {
            // Boxes past the supplied names are blanked, so fewer than four names leave the rest
            // empty. A label box the window lacks is skipped.
            pYear->ChangeString(i < Years.size() ? Years[i] : CString());
        }
        if (CInstantTextBox* const pValue = m_pWindow->GetInstantTextBox(CString(VALUE_LABELS[i])))
        {
            pValue->ChangeString(i < Values.size() ? Values[i] : CString());
        }
    }
}

void CGraphLedgerGraphics::CreateLegend()
{
    auto* const pTemplate =
        m_pWindow != nullptr ? dynamic_cast<CFixedWindow*>(m_pWindow->GetSubWindow(CString(ENTRY_TEMPLATE))) : nullptr;
    // Without the template the curves are drawn, all of them, and there is no legend.
    for (CGraphLedgerCurve const& Curve : m_pData->GetCurves())
    {
        // Every curve starts out shown, which matches the check boxes set down below.
        m_ShownCurves.push_back(Curve.m_Name);
    }
    if (pTemplate == nullptr)
    {
        return;
    }
    // The template is shown while entries are copied from it and hidden at the end, so only the
    // copies stay visible.
    pTemplate->Show();
    CVector2<short> const E = pTemplate->GetPosition();
    CVector2<int> const EntrySize = pTemplate->GetSize();
    CVector2<short> const S = pTemplate->GetScreenPosition();
    int dx = 0;
    int dy = 0;
    std::vector<CGraphLedgerCurve> const& Curves = m_pData->GetCurves();
    for (size_t k = 0; k < Curves.size(); ++k)
    {
        CFixedWindow* const pEntry = m_pWindow->CreateSubWindow(CString(ENTRY_TEMPLATE), EntryName(k));
        if (pEntry == nullptr)
        {
            // If an entry cannot be made, the remaining curves get no entry and no swatch. They
            // stay in m_ShownCurves, so they are drawn but no check box controls them.
            break;
        }
        if (CInstantTextBox* const pLabel = pEntry->GetInstantTextBox(CString(ENTRY_LABEL)))
        {
            pLabel->ChangeString(Curves[k].m_Name);
        }
        // Every ENTRIES_PER_ROW entries, a new row starts one entry height lower. With entries 100
        // wide, k = 5 lands on the second row at dx = 100.
        if (k != 0 && k % ENTRIES_PER_ROW == 0)
        {
            dy += EntrySize.y;
            dx = 0;
        }
        // The entry is placed from the template's position E, while the swatch uses the screen
        // position S. Both get the same ENTRY_IN + dx and dy shift.
        pEntry->MoveTo(CVector2<short>(static_cast<short>(E.x + ENTRY_IN + dx), static_cast<short>(E.y + dy)));
        C2dLineObject* const pSwatch = m_pGraphics->Create2dLineObject(nullptr);
        int const x = S.x + ENTRY_IN + dx;
        // The swatch runs level at the entry's vertical middle, from SWATCH_FROM to SWATCH_TO past
        // the entry's left edge, which is 30 pixels long.
        int const y = S.y + dy + EntrySize.y / 2;
        pSwatch->AddPoint(x + SWATCH_FROM, y);
        pSwatch->AddPoint(x + SWATCH_TO, y);
        pSwatch->SetColor(Curves[k].m_Colour);
        pSwatch->Deactivate();
        m_Swatches.push_back(pSwatch);
        dx += EntrySize.x;
        pEntry->Show();
        if (CCheckBox* const pBox = pEntry->GetCheckbox(CString(ENTRY_CHECKBOX)))
        {
            // Boxes start down to match the initial all-shown state. The glue routes both down and
            // up changes to CheckBoxChange.
            pBox->SetDown();
            pBox->Attach(&m_CheckBoxGlue);
        }
        // These three vectors grow together, so index i names the same entry in each.
        // CheckBoxChange and KillLegend rely on that.
        m_LegendEntries.push_back(pEntry);
        m_EntryNames.push_back(EntryName(k));
        m_EntryCurves.push_back(Curves[k].m_Name);
    }
    pTemplate->Hide();
}

void CGraphLedgerGraphics::DeleteLines(std::vector<C2dLineObject*>& Lines)
{
    for (C2dLineObject* const pLine : Lines)
    {
        m_pGraphics->Delete2dObject(pLine, false);
    }
    // Clearing the vector means a later call, such as the destructor after KillObject, finds
    // nothing left to delete.
    Lines.clear();
}

void CGraphLedgerGraphics::CreateCurves()
{
    // Lines from any earlier call are deleted first, so repeated calls replace the lines instead
    // of adding to them.
    DeleteLines(m_CurveLines);
    for (CGraphLedgerCurve const& Curve : m_pData->GetCurves())
    {
        if (std::find(m_ShownCurves.begin(), m_ShownCurves.end(), Curve.m_Name) == m_ShownCurves.end())
        {
            continue;
        }
        C2dLineObject* const pLine = m_pGraphics->Create2dLineObject(nullptr);
        // A line holds a limited number of points: a longer series shows its latest years.
        size_t const nPoints = Curve.m_PixelPoints.size();
        // For example, 620 pixel points gives nFirst 120, so indexes 120 through 619 are drawn.
        size_t const nFirst = nPoints > MAX_CURVE_POINTS ? nPoints - MAX_CURVE_POINTS : 0;
        for (size_t i = nFirst; i < nPoints; ++i)
        {
            // The model's pixel points are relative to the plot, so the widget's position is added
            // to each one.
            pLine->AddPoint(m_Position.x + Curve.m_PixelPoints[i].first, m_Position.y + Curve.m_PixelPoints[i].second);
        }
        pLine->SetWidth(CURVE_WIDTH);
        pLine->SetColor(Curve.m_Colour);
        pLine->Deactivate();
        m_CurveLines.push_back(pLine);
    }
}

void CGraphLedgerGraphics::CheckBoxChange()
{
    // The shown list is rebuilt from the entries' check boxes in entry order. An entry without a
    // box counts as up.
    m_ShownCurves.clear();
    for (size_t i = 0; i < m_LegendEntries.size(); ++i)
    {
        CCheckBox* const pBox = m_LegendEntries[i]->GetCheckbox(CString(ENTRY_CHECKBOX));
        if (pBox != nullptr && pBox->IsDown())
        {
            m_ShownCurves.push_back(m_EntryCurves[i]);
        }
    }
    // CreateCurves leaves the new lines deactivated, so Show is needed to activate them and bring
    // them to the front.
    CreateCurves();
    Show();
}

void CGraphLedgerGraphics::Show()
{
    m_bShown = true;
    for (C2dLineObject* const pLine : m_CurveLines)
    {
        pLine->Activate();
        // Each line is raised first and the ledger's keys after, which keeps the keys above the
        // curves and swatches.
        m_pGraphics->Move2dObjectToFront(pLine, nullptr);
    }
    for (C2dLineObject* const pSwatch : m_Swatches)
    {
        pSwatch->Activate();
        m_pGraphics->Move2dObjectToFront(pSwatch, nullptr);
    }
    if (m_pLedger != nullptr)
    {
        m_pLedger->MoveKeysToFront();
    }
}

void CGraphLedgerGraphics::KillLegend()
{
    for (size_t i = 0; i < m_LegendEntries.size(); ++i)
    {
        if (CCheckBox* const pBox = m_LegendEntries[i]->GetCheckbox(CString(ENTRY_CHECKBOX)))
        {
            // The glue is detached before the window is killed, so the box no longer calls back
            // into this widget.
            pBox->Detach(&m_CheckBoxGlue);
        }
        m_pWindow->KillFixedWindow(m_EntryNames[i]);
    }
    m_LegendEntries.clear();
    m_EntryNames.clear();
    m_EntryCurves.clear();
}

void CGraphLedgerGraphics::KillObject()
{
    // Once m_bKilled is set, repeat calls return at once.
    if (m_bKilled)
    {
        return;
    }
    CGuiObject::KillObject();
    DeleteLines(m_CurveLines);
    DeleteLines(m_Swatches);
    KillLegend();
    m_pGraphics->Detach2dCollisionObserver(m_pRoot.get(), *this);
    m_pRoot->Detach();
}
