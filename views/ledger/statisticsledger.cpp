// CStatisticsLedger: opening the book, turning its pages and chapters, rebuilding a page in place, and handing its
// closing to the idler.
#include "views/ledger/statisticsledger.h"

#include <cstdio>

#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/ledgergraph.h"
#include "graphics/gui/ledgerpie.h"
#include "graphics/gui/ledgerrow.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/ingame/ingameidler.h"

namespace
{
using CLedgerGlue = CButtonObserverGlue<CStatisticsLedger>;

// Glue that calls only the given handler on a button click, with every other slot passed as null.
CLedgerGlue ClickGlue(CStatisticsLedger& ledger, void (CStatisticsLedger::*pHandler)())
{
    return CLedgerGlue(ledger, pHandler, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Curve i of a graph and slice i of a pie take colour i.
std::vector<CColor> LedgerPalette()
{
    return {CColor(1, 1, 1, 1),    CColor(1, 0, 0, 1),    CColor(1, 1, 0, 1),      CColor(0, 1, 1, 1),
            CColor(1, 0.6f, 0, 1), CColor(1, 0, 1, 1),    CColor(1, 1, 0.5f, 1),   CColor(0, 1, 0.5f, 1),
            CColor(0.5f, 0.5f, 1, 1), CColor(1, 0, 0.5f, 1)};
}

// Wraps value into 0..count-1, negative values included, e.g. Wrapped(-1, 22): -1 % 22 is -1, plus
// 22 is 21, and 21 % 22 is 21; count must be positive.
int32_t Wrapped(int32_t value, int32_t count)
{
    return ((value % count) + count) % count;
}
} // namespace

CStatisticsLedger::CStatisticsLedger(CGui* pGui, CGraphicsObject* pGraphics, CGraphicsSet& set, CInGameIdler& idler,
                                     int32_t page)
    : m_Window(pGui, &set, WINDOW),
      m_pGui(pGui),
      m_pGraphics(pGraphics),
      m_pSet(&set),
      m_pIdler(&idler),
      m_Palette(LedgerPalette()),
      m_NextGlue(ClickGlue(*this, &CStatisticsLedger::NextLedger)),
      m_LastGlue(ClickGlue(*this, &CStatisticsLedger::LastLedger)),
      m_ExitGlue(ClickGlue(*this, &CStatisticsLedger::ExitLedger)),
      m_NextGraphGlue(ClickGlue(*this, &CStatisticsLedger::NextGraph)),
      m_LastGraphGlue(ClickGlue(*this, &CStatisticsLedger::LastGraph)),
      m_ChapterGlues{ClickGlue(*this, &CStatisticsLedger::ChapterNationalComparison),
                     ClickGlue(*this, &CStatisticsLedger::ChapterNationalStastistics),
                     ClickGlue(*this, &CStatisticsLedger::ChapterMilitaryStatistics),
                     ClickGlue(*this, &CStatisticsLedger::ChapterEconomics),
                     ClickGlue(*this, &CStatisticsLedger::ChapterRelations)}
{
    // The buttons keep the addresses of these member glues, so the ledger must stay at one address
    // while they are bound.
    m_Window.Bind(NEXT_BUTTON, m_NextGlue);
    m_Window.Bind(PREVIOUS_BUTTON, m_LastGlue);
    m_Window.Bind(CLOSE_BUTTON, m_ExitGlue);
    // The buttons are named the other way round from what they do: the left one steps on, the right one back.
    BindGraphButton(PREVIOUS_GRAPH_BUTTON, m_NextGraphGlue);
    BindGraphButton(NEXT_GRAPH_BUTTON, m_LastGraphGlue);
    // CHAPTER_BUTTONS[i] is bound to m_ChapterGlues[i], so both arrays must list the chapters in
    // the same order.
    for (int32_t i = 0; i < NO_OF_CHAPTERS; ++i)
    {
        m_Window.Bind(CHAPTER_BUTTONS[i], m_ChapterGlues[i]);
    }
    // The graph frame and its no-data notice start hidden; Open shows them later if the page needs
    // them.
    ShowInWindow(GRAPH_BACKGROUND, false);
    ShowInWindow(NO_GRAPH_DATA, false);
    // Builds the first page; an out-of-range page falls back to the nations page inside
    // SetCurrentLedger.
    SetCurrentLedger(page);
}

CStatisticsLedger::~CStatisticsLedger()
{
    ReleaseModels();
    // Graph buttons recorded by BindGraphButton are detached only while the window still exists.
    for (auto const& [pButton, pObserver] : m_GraphBindings)
    {
        if (m_Window.Exists())
        {
            pButton->Detach(pObserver);
        }
    }
    // KillWindows deletes only those widgets that IsAlive still finds registered with the current
    // GUI.
    KillWindows();
}

void CStatisticsLedger::BindGraphButton(char const* pName, CButtonObserverGlue<CStatisticsLedger>& glue)
{
    // The graph buttons live in the graph background frame, not in the main window; without that
    // frame or button nothing is attached or recorded.
    auto* const pFrame = dynamic_cast<CFixedWindow*>(GetSubWindow(GRAPH_BACKGROUND));
    TButton* const pButton = pFrame != nullptr ? pFrame->GetButton(CString(pName)) : nullptr;
    if (pButton != nullptr)
    {
        pButton->Attach(&glue);
        m_GraphBindings.emplace_back(pButton, &glue);
    }
}

TWindow* CStatisticsLedger::GetSubWindow(char const* pName) const
{
    CFixedWindow* const pWindow = m_Window.Get();
    return pWindow != nullptr ? pWindow->GetSubWindow(CString(pName)) : nullptr;
}

void CStatisticsLedger::ShowInWindow(char const* pName, bool bShow) const
{
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    // A name is first tried as a sub-window and then as a plain GUI object; a name that is neither
    // is ignored.
    CGuiObject* pObject = dynamic_cast<CGuiObject*>(pWindow->GetSubWindow(CString(pName)));
    if (pObject == nullptr)
    {
        pObject = pWindow->GetGuiObject(CString(pName));
    }
    if (pObject != nullptr)
    {
        bShow ? pObject->Show() : pObject->Hide();
    }
}

void CStatisticsLedger::Open()
{
    m_Window.Show();
    m_Window.MoveToFront();
    ShowWidgets();
    // Later steps override earlier ones: a table hides the graph frame, a graph shows it and hides
    // the overlay, and pies or the technology overview hide both.
    if (m_pTable != nullptr)
    {
        ShowInWindow(GRAPH_BACKGROUND, false);
    }
    if (m_pGraph != nullptr)
    {
        ShowInWindow(OVERLAY, false);
        ShowInWindow(GRAPH_BACKGROUND, true);
    }
    if (m_Pies[0] != nullptr || m_nPage == LEDGER_TECHNOLOGY_OVERVIEW)
    {
        ShowInWindow(OVERLAY, false);
        ShowInWindow(GRAPH_BACKGROUND, false);
    }
    // A graph page without statistics shows its notice in place of the graph frame.
    bool const bNoData = IsGraphPage() && m_pGraph == nullptr;
    // For example, a graph page whose setup built no graph hides the overlay and frame and shows
    // NO_GRAPH_DATA, while every other page hides that notice.
    if (bNoData)
    {
        ShowInWindow(OVERLAY, false);
        ShowInWindow(GRAPH_BACKGROUND, false);
    }
    ShowInWindow(NO_GRAPH_DATA, bNoData);
    // Run last so that the navigation and chapter buttons sit above the widgets just shown.
    MoveKeysToFront();
}

void CStatisticsLedger::ShowWidgets()
{
    if (m_pTable != nullptr)
    {
        m_pTable->Show();
    }
    if (m_pGraph != nullptr)
    {
        m_pGraph->Show();
    }
}

bool CStatisticsLedger::IsAlive(CGuiObject const* pWidget) const
{
    // A root that has gone, or been replaced, deleted its widgets with it.
    return pWidget != nullptr && m_pGui != nullptr && CGui::_pGui == m_pGui &&
           m_pGui->IsValid(const_cast<CGuiObject*>(pWidget));
}

void CStatisticsLedger::KillWindows()
{
    // The pointer is cleared even when the widget is no longer alive, so a widget deleted along
    // with an old root is never touched again.
    auto const Kill = [this](auto*& pWidget) {
        if (IsAlive(pWidget))
        {
            pWidget->KillObject();
        }
        pWidget = nullptr;
    };
    Kill(m_pTable);
    for (CPieChartLedgerGraphical*& pPie : m_Pies)
    {
        Kill(pPie);
    }
    Kill(m_pGraph);
    Kill(m_pRows);
}

void CStatisticsLedger::ReleaseModels()
{
    m_pTableData.reset();
    m_pGraphData.reset();
    for (std::unique_ptr<CPieChartData>& pPie : m_PieData)
    {
        pPie.reset();
    }
}

void CStatisticsLedger::SetCurrentLedger(int32_t page)
{
    m_Window.MoveToFront();
    // An out-of-range page, e.g. -1 or NO_OF_PAGES, is replaced by the nations page, so
    // PAGE_TITLES and the switch in SetupPage are only indexed in range.
    m_nPage = page >= 0 && page < NO_OF_PAGES ? page : LEDGER_NATIONS;
    // Counts every rebuild, including those started by Update and by graph changes.
    ++m_nUpdates;
    CFixedWindow* const pWindow = m_Window.Get();
    if (CInstantTextBox* const pNumber = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(PAGE_NUMBER)) : nullptr)
    {
        char text[16];
        // Pages are numbered from 1, so page 0 prints "1"; 16 bytes hold any int.
        std::snprintf(text, sizeof(text), "%d", static_cast<int>(m_nPage + 1));
        pNumber->ChangeString(CString(text));
    }
    // Widgets are killed before their models are reset, since the table widget is built on
    // m_pTableData.get().
    KillWindows();
    ReleaseModels();
    // The overlay is shown here and hidden again by SetupPage on graph, pie chart and technology
    // overview pages.
    ShowInWindow(OVERLAY, true);
    SetupPage();
}

void CStatisticsLedger::SetupPage()
{
    CFixedWindow* const pWindow = m_Window.Get();
    if (CInstantTextBox* const pHeader = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(HEADER)) : nullptr)
    {
        pHeader->ChangeString(KeyString(PAGE_TITLES[m_nPage]));
    }
    bool const bWithoutOverlay = IsGraphPage() || m_nPage == LEDGER_PIE_CHARTS || m_nPage == LEDGER_TECHNOLOGY_OVERVIEW;
    if (bWithoutOverlay)
    {
        ShowInWindow(OVERLAY, false);
    }
    ShowInWindow(GRAPH_BACKGROUND, false);
    ShowInWindow(NO_GRAPH_DATA, false);
    // Each case fills only the model and widgets of its own page; a page number without a case
    // leaves the page empty.
    switch (m_nPage)
    {
    case LEDGER_NATIONS:
        SetupCountry();
        break;
    case LEDGER_TECHNOLOGY:
        SetupCountryTechLevel();
        break;
    case LEDGER_ADVISORS:
        SetupAdvisors();
        break;
    case LEDGER_GRAPH_SIZE:
        SetupGraphOverNationsSize();
        break;
    case LEDGER_PROVINCES:
        SetupCountryOverView();
        break;
    case LEDGER_RULERS:
        SetupPreviousRulers();
        break;
    case LEDGER_BUILDINGS:
        SetupStructures();
        break;
    case LEDGER_PIE_CHARTS:
        SetupCountryPieChart();
        break;
    case LEDGER_ARMIES:
        SetupArmies();
        break;
    case LEDGER_NAVIES:
        SetupNavies();
        break;
    case LEDGER_REGIMENTS:
        SetupArmyRegiments();
        break;
    case LEDGER_SHIPS:
        SetupShips();
        break;
    case LEDGER_INCOME:
        SetupIncomeOverView();
        break;
    case LEDGER_EXPENSES:
        SetupCostOverView();
        break;
    case LEDGER_LOANS:
        SetupLoans();
        break;
    case LEDGER_CENTRES_OF_TRADE:
        SetupCOTOverView();
        break;
    case LEDGER_GRAPH_INCOME:
        SetupGraphOverTest();
        break;
    case LEDGER_GRAPH_INFLATION:
        SetupGraphOverInflation();
        break;
    case LEDGER_TRADE_GOODS:
        SetupTradeGoods();
        break;
    case LEDGER_FRIENDS:
        SetupFriendlyRelation();
        break;
    case LEDGER_FOES:
        SetupHostileRelation();
        break;
    case LEDGER_WARS:
        SetupWar();
        break;
    default:
        break;
    }
}

CVector2<int> CStatisticsLedger::GetTablePosition() const
{
    // The table's upper-left offset is measured back from the screen centre, e.g. at 1024×768 with
    // TABLE_UL at (300, 250) the table starts at (212, 134); without graphics the screen counts as
    // 0×0.
    CVector2<int> const upperLeft = guitype::PositionOf(m_pGui, TABLE_UL);
    CPoint<int> const screen = m_pGraphics != nullptr ? m_pGraphics->GetResolution() : CPoint<int>(0, 0);
    return CVector2<int>(screen.x / 2 - upperLeft.x, screen.y / 2 - upperLeft.y);
}

CVector2<int> CStatisticsLedger::GetTableSize() const
{
    // The lower-right entry of TABLE_LR is used directly as the table's width and height.
    CVector2<int> const lowerRight = guitype::PositionOf(m_pGui, TABLE_LR);
    return CVector2<int>(lowerRight.x, lowerRight.y);
}

void CStatisticsLedger::SetupTable(std::unique_ptr<CTableLedgerData> pData, std::vector<CVector4<int>> const& headers,
                                   std::vector<CVector4<int>> const& items, int extraWidth)
{
    // The model is stored even when no widget is built, so the page keeps the data and sort state
    // that Update reads.
    m_pTableData = std::move(pData);
    // No widget is built without a GUI or graphics, with fewer header rects than columns, or with
    // no item rects.
    if (m_pGui == nullptr || m_pGraphics == nullptr || headers.size() < m_pTableData->GetColumns().size() ||
        items.empty())
    {
        return;
    }
    CVector2<int> const size = GetTableSize();
    // extraWidth widens the table beyond the width given by TABLE_LR.
    m_pTable = new CGraphicalTableLedger(m_pTableData.get(), *m_pGui, *m_pGraphics, headers, items, *m_pSet,
                                         CVector2<int>(size.x + extraWidth, size.y), GetTablePosition(), this);
    ShowInWindow(GRAPH_BACKGROUND, false);
    ShowInWindow(NO_GRAPH_DATA, false);
}

void CStatisticsLedger::TurnTo(int32_t page)
{
    // Rebuilds the page, then shows the new widgets and lifts the buttons above them.
    SetCurrentLedger(page);
    ShowWidgets();
    MoveKeysToFront();
}

void CStatisticsLedger::NextLedger()
{
    // Steps forward with wrap-around: the last page leads back to page 0, and in LastLedger page 0
    // leads to the last.
    TurnTo(Wrapped(m_nPage + 1, NO_OF_PAGES));
}

void CStatisticsLedger::LastLedger()
{
    TurnTo(Wrapped(m_nPage - 1, NO_OF_PAGES));
}

void CStatisticsLedger::SetGraph(int32_t setting)
{
    // An invalid setting falls back to GRAPH_NEIGHBOURS, and the current page is rebuilt so that a
    // graph page redraws with the new setting.
    m_nGraphSetting = setting >= 0 && setting < NO_OF_GRAPH_SETTINGS ? setting : GRAPH_NEIGHBOURS;
    TurnTo(m_nPage);
}

void CStatisticsLedger::NextGraph()
{
    SetGraph(Wrapped(m_nGraphSetting + 1, NO_OF_GRAPH_SETTINGS));
}

void CStatisticsLedger::LastGraph()
{
    SetGraph(Wrapped(m_nGraphSetting - 1, NO_OF_GRAPH_SETTINGS));
}

void CStatisticsLedger::Update()
{
    // The scroll position to restore is 0 when there was no table and -1 when the table had no
    // slider, which the check at the end reads as no scrolling.
    float const fScroll =
        m_pTable == nullptr ? 0.0f : (m_pTable->GetSlider() == nullptr ? -1.0f : m_pTable->GetSlider()->GetValue());
    CString const sortColumn = m_pTableData != nullptr ? m_pTableData->GetSortColumnName() : CString();
    bool const bAscending = m_pTableData != nullptr && m_pTableData->IsAscending();
    bool const bHadTable = m_pTableData != nullptr;
    SetCurrentLedger(m_nPage);
    // The user's sort is reapplied only when a table existed both before and after the rebuild.
    if (m_pTableData != nullptr && bHadTable)
    {
        m_pTableData->SortByColumns(sortColumn, bAscending);
        // The widget shows the rows of the model's last sort: it is rebuilt after the sort, then scrolled.
        m_pTable->ClearText();
        m_pTable->CreatPrintText();
    }
    ShowWidgets();
    // The slider is set after ShowWidgets, to the value read before the rebuild.
    if (m_pTable != nullptr && m_pTable->GetSlider() != nullptr && fScroll >= 0.0f)
    {
        m_pTable->GetSlider()->SetValue(fScroll, true);
    }
}

void CStatisticsLedger::ExitLedger()
{
    // Closing is left to the idler, which is handed the page that was open.
    m_pIdler->CloseStatisticsLedger(m_nPage);
}

CString CStatisticsLedger::GetYesOrNo(bool bYes) const
{
    return KeyString(bYes ? YES : NO);
}

void CStatisticsLedger::KeyHasBeenClicked(CTableLedgerItem Item, CMouse* pMouse)
{
    // Row clicks are routed by the open page, and the item's key is passed on as given.
    switch (m_nPage)
    {
    case LEDGER_NATIONS:
        NationClicked(Item.GetKey());
        break;
    case LEDGER_PROVINCES:
        ProvinceClicked(Item.GetKey());
        break;
    case LEDGER_BUILDINGS:
        // The buildings page also needs the horizontal click position; without a mouse the click
        // is dropped.
        if (pMouse != nullptr)
        {
            BuildingClicked(Item.GetKey(), pMouse->GetAbsPos().x);
        }
        break;
    case LEDGER_ARMIES:
    case LEDGER_NAVIES:
    case LEDGER_REGIMENTS:
    case LEDGER_SHIPS:
        UnitClicked(Item.GetKey());
        break;
    case LEDGER_CENTRES_OF_TRADE:
        MerchantClicked(Item.GetKey());
        break;
    default:
        // The other pages' rows are not acted on from the book.
        break;
    }
}

void CStatisticsLedger::MoveKeysToFront()
{
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    // The buttons are brought to the front one at a time, and a name the window does not have is
    // skipped.
    for (char const* pName : {NEXT_BUTTON, PREVIOUS_BUTTON, CLOSE_BUTTON})
    {
        if (TButton* const pButton = pWindow->GetButton(CString(pName)))
        {
            pButton->MoveToFront();
        }
    }
    for (char const* pName : CHAPTER_BUTTONS)
    {
        if (TButton* const pButton = pWindow->GetButton(CString(pName)))
        {
            pButton->MoveToFront();
        }
    }
}
