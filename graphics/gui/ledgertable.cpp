// CGraphicalTableLedger: laying out the header and the rows that fit, sorting on header clicks, reporting row clicks
// and scrolling with the slider and the wheel.
#include "graphics/gui/ledgertable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/discreterange.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"

namespace
{
constexpr short SLIDER_WIDTH = 16;
constexpr short SLIDER_HEIGHT = 400;
// The slider stands this far right of the table.
constexpr int SLIDER_GAP = 35;
// Shields sit this far above the row's text line.
constexpr int SHIELD_RAISE = 8;
// A multiple cell leaves this much of its column free.
constexpr int SHIELD_MARGIN = 10;
// A cell's text keeps this much of its column free.
constexpr int TEXT_MARGIN = 3;

// Rectangles are (x, y, z, w) = left, top, right, bottom, so width is right minus left and height
// is bottom minus top.
int Width(CVector4<int> const& r)
{
    return r.z - r.x;
}

int Height(CVector4<int> const& r)
{
    return r.w - r.y;
}

// Each int is cut to short, so a value outside the short range wraps.
CVector2<short> Short2(int x, int y)
{
    return CVector2<short>(static_cast<short>(x), static_cast<short>(y));
}
} // namespace

// Every comparison is strict: with r = (10, 10, 50, 30) and no offset, (10, 20) is outside and
// (11, 20) is inside.
bool WithIn(CPoint<int> const& p, CVector4<int> const& r, CVector2<int> const& Offset)
{
    return r.x + Offset.x < p.x && p.x < r.z + Offset.x && r.y + Offset.y < p.y && p.y < r.w + Offset.y;
}

CGraphicalTableLedger::CGraphicalTableLedger(CTableLedgerData* pData, CGui& Gui, CGraphicsObject& Graphics,
                                             std::vector<CVector4<int>> HeaderRects,
                                             std::vector<CVector4<int>> ItemRects, CGraphicsSet& Set,
                                             CVector2<int> Size, CVector2<int> Position, TStatisticsLedger* pLedger)
    : CGuiObject(nullptr, &Gui),
      m_pGui(&Gui),
      m_pData(pData),
      m_pGraphics(&Graphics),
      m_HeaderRects(std::move(HeaderRects)),
      m_ItemRects(std::move(ItemRects)),
      m_pSet(&Set),
      m_Size(Size),
      m_Position(Position),
      m_SliderGlue(*this, &CGraphicalTableLedger::ScrollbarChange, nullptr, nullptr, nullptr),
      m_pLedger(pLedger)
{
    CPoint<int> const Screen = Graphics.GetResolution();
    m_pCollisionArea = std::make_unique<C2dObject>(
        CVector2<unsigned short>(static_cast<unsigned short>(Screen.x), static_cast<unsigned short>(Screen.y)));
    Graphics.AppendToOrigo(m_pCollisionArea.get());
    m_pCollisionArea->SetOwnSize(Short2(Size.x, Size.y));
    // A 2D object's place is measured from the screen's centre.
    m_pCollisionArea->MoveTo(CPoint<int>(Position.x + Screen.x / 2, Position.y + Screen.y / 2));
    if (m_ItemRects.empty())
    {
        // Every row is laid out in the item rectangles; a table without one has a header line only.
        m_ItemRects.emplace_back(0, 0, 0, 0);
    }
    // Rows fit below the header: e.g. height 300, header 20 and row 28 give (300 - 20) / 28 = 10
    // visible rows; a zero row height gives 0.
    int const nHeaderHeight = m_HeaderRects.empty() ? 0 : Height(m_HeaderRects.front());
    int const nRowHeight = Height(m_ItemRects.front());
    m_nVisibleRows = nRowHeight > 0 ? (Size.y - nHeaderHeight) / nRowHeight : 0;
    // The slider comes first because its range needs the visible row count and CreatPrintText
    // reads its value for the first row.
    CreateSlider();
    CreateHeader();
    CreatPrintText();
    Graphics.Attach2dCollisionObserver(m_pCollisionArea.get(), *this);
    m_pCollisionArea->Activate();
    Gui.AppendGuiObject(this);
    Graphics.Move2dObjectToFront(m_pCollisionArea.get(), nullptr);
    if (m_pLedger != nullptr)
    {
        m_pLedger->MoveKeysToFront();
    }
}

CGraphicalTableLedger::~CGraphicalTableLedger()
{
    // The child widgets belong to the GUI, which deletes them with or after the table.
    m_pGraphics->Detach2dCollisionObserver(m_pCollisionArea.get(), *this);
    m_pCollisionArea->Detach();
}

void CGraphicalTableLedger::CreateSlider()
{
    m_pSlider = m_pGui->CreateScrollbar(CString(SLIDER_TYPE));
    if (m_pSlider == nullptr)
    {
        return;
    }
    m_pSlider->SetValue(0.0f, true);
    m_pSlider->SetSize(SLIDER_WIDTH, SLIDER_HEIGHT);
    m_pSlider->MoveTo(Short2(m_Position.x + m_Size.x + SLIDER_GAP, m_Position.y));
    m_pSlider->Show();
    // The slider ranges over the rows that do not fit: 12 rows with 10 visible give 0 to 2 in
    // steps of 1. When all fit, it is hidden and given the range 0 to 1 instead of an empty one.
    int nExcess = static_cast<int>(m_pData->GetSortedRows().size()) - m_nVisibleRows;
    if (nExcess <= 0)
    {
        m_pSlider->Hide();
        nExcess = 1;
    }
    m_pSlider->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(nExcess), CFixedPoint(1)));
    // Attached after the value and the range are set, so those calls happen before the table
    // observes the slider.
    m_pSlider->Attach(&m_SliderGlue);
}

void CGraphicalTableLedger::CreateHeader()
{
    std::vector<CTableLedgerData::Column> const& Columns = m_pData->GetColumns();
    for (size_t i = 0; i < Columns.size() && i < m_HeaderRects.size(); ++i)
    {
        CVector4<int> const& r = m_HeaderRects[i];
        CString const& Text = Columns[i].first.first;
        CString const& Picture = Columns[i].first.second;
        int nPictureWidth = 0;
        // Only a column whose flag is set gets its picture; the text is moved right by the
        // picture's width, or not at all when the icon is not created.
        if (Columns[i].second)
        {
            CRZIcon* const pIcon = m_pGui->CreateIcon(Picture, *m_pSet);
            if (pIcon != nullptr)
            {
                pIcon->Show();
                pIcon->MoveTo(Short2(r.x + m_Position.x, r.y + m_Position.y));
                // The tooltip scope is the model's scope followed by the picture name, all in
                // upper case.
                CString Scope = m_pData->GetScope() + Picture;
                Scope.ToUpper();
                pIcon->SetScope(Scope);
                m_HeaderPictures.push_back(pIcon);
                nPictureWidth = pIcon->GetSize().x;
            }
        }
        CInstantTextBox* const pText = m_pGui->CreateInstantTextBox(CString(HEADER_TEXT_TYPE));
        if (pText != nullptr)
        {
            pText->ChangeString(Text);
            pText->MoveTo(Text.IsEmpty() ? CVector2<int>(PARKED, PARKED)
                                         : CVector2<int>(r.x + m_Position.x + nPictureWidth, r.y + m_Position.y));
            pText->SetMaxWidth(Width(r));
            pText->SetMaxHeight(Height(r));
            pText->MoveToFront();
            m_HeaderTexts.push_back(pText);
        }
        // The screen rectangle is kept even when no text box was made, so index i here stays
        // column i for the sort in ProcessInput.
        m_ScreenHeaderRects.push_back(OnScreen(r));
    }
}

int CGraphicalTableLedger::FirstRowOf(float fSliderValue)
{
    // Adds 0.5 and truncates: 2.4 gives 2, 2.5 gives 3, and -0.6 gives 0, since truncation goes
    // toward zero.
    return static_cast<int>(fSliderValue + 0.5f);
}

void CGraphicalTableLedger::CreatPrintText()
{
    std::vector<CTableLedgerData::Row> const& Rows = m_pData->GetSortedRows();
    int const nFirst = m_pSlider != nullptr ? FirstRowOf(m_pSlider->GetValue()) : 0;
    size_t const nStart = std::min(Rows.size(), static_cast<size_t>(std::max(nFirst, 0)));
    CVector4<int> const& First = m_ItemRects.front();
    int const nRowHeight = Height(First);
    int nRowTop = First.y;
    // The click area ends at the right edge of the last column, so that every cell of a row reaches the book.
    int const nRightLimit = m_ItemRects.back().z;
    for (size_t nRow = nStart; nRow < Rows.size(); ++nRow)
    {
        // Only the row's first cell that is not multiple makes the row's click area, and that cell
        // is what a click reports.
        bool bReporting = false;
        size_t nColumn = 0;
        for (CTableLedgerItem const& Cell : Rows[nRow])
        {
            CVector4<int> const& Column = m_ItemRects[nColumn];
            // A multiple cell shows only shields and gets no text and no click area.
            if (Cell.IsMultiple())
            {
                AddShields(Cell, Column, nRowTop);
            }
            else
            {
                int const nPictureWidth = AddCellPictures(Cell, Column, nRowTop);
                if (!bReporting)
                {
                    bReporting = true;
                    m_RowAreas.emplace_back(
                        OnScreen(CVector4<int>(Column.x, nRowTop, nRightLimit, nRowTop + Height(Column))), Cell);
                }
                CInstantTextBox* const pText = m_pGui->CreateInstantTextBox(CString(ITEM_TEXT_TYPE));
                if (pText != nullptr)
                {
                    pText->MoveTo(CVector2<int>(Column.x + m_Position.x + nPictureWidth, nRowTop + m_Position.y));
                    pText->SetMaxWidth(Width(Column) - TEXT_MARGIN);
                    pText->SetMaxHeight(Height(Column));
                    pText->ChangeString(Cell.GetData());
                    pText->MoveToFront();
                    m_CellTexts.push_back(pText);
                }
            }
            // Cells past the last item rectangle reuse it, so a row longer than the layout stacks
            // its extra cells in the last column.
            nColumn = std::min(nColumn + 1, m_ItemRects.size() - 1);
        }
        nRowTop += nRowHeight;
        // A row is added only if it ends within the height: with first top 20, row height 28 and
        // height 300, rows start at 20, 48, ..., 272; after 272 the next top 300 would end at 328,
        // so the loop stops at 10 rows. A zero row height stops after one row.
        if (nRowTop + nRowHeight > m_Size.y || nRowHeight <= 0)
        {
            break;
        }
    }
}

CRZIcon* CGraphicalTableLedger::CreateShield(int nCountry)
{
    // Every shield is an icon of one type; the country number set as its custom value tells them
    // apart.
    CRZIcon* const pShield = m_pGui->CreateIcon(CString(SHIELD_TYPE), *m_pSet);
    if (pShield != nullptr)
    {
        pShield->Show();
        pShield->SetCustomValue(nCountry);
        pShield->SetScope(CString(SHIELD_SCOPE));
        m_CellIcons.push_back(pShield);
    }
    return pShield;
}

void CGraphicalTableLedger::AddShields(CTableLedgerItem const& Cell, CVector4<int> const& Column, int nRowTop)
{
    std::vector<int> const& Countries = Cell.GetNumbers();
    float const fSpace = static_cast<float>(Width(Column) - SHIELD_MARGIN);
    float fOffset = 0.0f;
    for (int const nCountry : Countries)
    {
        CRZIcon* const pShield = CreateShield(nCountry);
        if (pShield == nullptr)
        {
            // A shield that cannot be created ends the cell: the later countries get none.
            return;
        }
        float const fShieldWidth = static_cast<float>(pShield->GetSize().x);
        float fStep = fShieldWidth;
        // Shields sit side by side at their own width unless all of them together would pass the
        // column minus 10; then the step is that space over count + 1. E.g. column width 110 and
        // five 24-wide shields: 120 > 100, step 100 / 6 ≈ 16.67, offsets 0, 16, 32, 48, 64 after
        // truncating each sum.
        if (static_cast<float>(Countries.size()) * fShieldWidth > fSpace)
        {
            fStep = fSpace / static_cast<float>(Countries.size() + 1);
        }
        pShield->MoveTo(Short2(Column.x + m_Position.x + static_cast<int>(fOffset),
                               nRowTop + m_Position.y - SHIELD_RAISE));
        fOffset = std::trunc(fOffset + fStep);
    }
}

int CGraphicalTableLedger::AddCellPictures(CTableLedgerItem const& Cell, CVector4<int> const& Column, int nRowTop)
{
    int nPictureWidth = 0;
    int const x = Column.x + m_Position.x;
    int const y = nRowTop + m_Position.y;
    if (Cell.GetFlagId() != -1)
    {
        if (CRZIcon* const pShield = CreateShield(Cell.GetFlagId()))
        {
            pShield->MoveTo(Short2(x, y - SHIELD_RAISE));
            nPictureWidth = pShield->GetSize().x;
        }
    }
    // A picture goes to the same point as the shield, and its width replaces the shield's as the
    // text offset.
    if (!Cell.GetPicture().IsEmpty())
    {
        if (CRZIcon* const pIcon = m_pGui->CreateIcon(Cell.GetPicture(), *m_pSet))
        {
            pIcon->Show();
            pIcon->MoveTo(Short2(x, y));
            m_CellIcons.push_back(pIcon);
            nPictureWidth = pIcon->GetSize().x;
        }
    }
    return nPictureWidth;
}

CVector4<int> CGraphicalTableLedger::OnScreen(CVector4<int> const& r) const
{
    return CVector4<int>(r.x + m_Position.x, r.y + m_Position.y, r.z + m_Position.x, r.w + m_Position.y);
}

bool CGraphicalTableLedger::ProcessInput(CInputEvent& Event, CMouse* pMouse)
{
    // Only mouse events over the table get through, and none once the table is killed.
    if (Event.GetType() != CInputEvent::MOUSE_EVENT || !IsMouseOver() || pMouse == nullptr || m_bKilled)
    {
        return false;
    }
    if (Event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_WHEEL)
    {
        // A hidden slider means every row fits: the wheel has nothing to scroll.
        if (m_pSlider == nullptr || !m_pSlider->IsShownObject())
        {
            return false;
        }
        // A positive wheel value moves the slider toward row 0, one step per unit, clamped to its
        // range: at value 1 with step 1, a wheel of 3 gives 1 - 3 = -2, clamped to 0.
        float const fWheel = static_cast<float>(pMouse->GetRelMouseWheel());
        float const fValue = std::clamp(m_pSlider->GetValue() - fWheel * m_pSlider->GetStep(), m_pSlider->GetMin(),
                                        m_pSlider->GetMax());
        m_pSlider->SetValue(fValue, true);
        Event.Take();
        return true;
    }
    if (Event.GetMouseType() != CInputEvent::MOUSE_BUTTON_PRESSED ||
        Event.GetMouseButton() != CInputEvent::MOUSE_BUTTON_LEFT)
    {
        return false;
    }
    CPoint<int> const Mouse = pMouse->GetAbsPos();
    CVector2<int> const Origin(0, 0);
    // Header clicks are checked before row clicks; any header click reverses the last sort
    // direction, whichever column was sorted before.
    for (size_t i = 0; i < m_ScreenHeaderRects.size(); ++i)
    {
        if (WithIn(Mouse, m_ScreenHeaderRects[i], Origin))
        {
            m_pData->SortByColumns(m_pData->GetColumnHeader(static_cast<int>(i)), !m_pData->IsAscending());
            // The rows are rebuilt and shown at once, from the current slider value.
            ClearText();
            CreatPrintText();
            Show();
            Event.Take();
            return true;
        }
    }
    for (std::pair<CVector4<int>, CTableLedgerItem> const& Area : m_RowAreas)
    {
        // The first row area holding the point wins; a row of multiple cells only has no area, so
        // a click on it is not taken.
        if (WithIn(Mouse, Area.first, Origin))
        {
            if (m_pLedger != nullptr)
            {
                // The book may rebuild the page and kill this table: the cell is a copy.
                CTableLedgerItem const Cell = Area.second;
                m_pLedger->KeyHasBeenClicked(Cell, pMouse);
            }
            Event.Take();
            return true;
        }
    }
    return false;
}

// Only clears; the new rows are built by the next Update, which runs while m_nRefresh is nonzero.
void CGraphicalTableLedger::ScrollbarChange()
{
    ClearText();
    m_nRefresh = 1;
}

void CGraphicalTableLedger::Update(CMouse* /*pMouse*/)
{
    // Does nothing unless ScrollbarChange asked for a refresh, and nothing once the table is
    // killed.
    if (m_nRefresh == 0 || m_bKilled)
    {
        return;
    }
    CreatPrintText();
    Show();
    m_nRefresh = 0;
}

// Header texts and pictures stay; the row click areas go with the cells, so no click reports a row
// no longer shown.
void CGraphicalTableLedger::ClearText()
{
    for (CInstantTextBox* const pText : m_CellTexts)
    {
        pText->Hide();
        pText->KillObject();
    }
    for (CRZIcon* const pIcon : m_CellIcons)
    {
        pIcon->KillObject();
        pIcon->Hide();
    }
    m_CellTexts.clear();
    m_CellIcons.clear();
    m_RowAreas.clear();
}

void CGraphicalTableLedger::Show()
{
    m_bShown = true;
    for (CInstantTextBox* const pText : m_HeaderTexts)
    {
        pText->Show();
        pText->MoveToFront();
    }
    for (CInstantTextBox* const pText : m_CellTexts)
    {
        pText->Show();
        pText->MoveToFront();
    }
    for (CRZIcon* const pIcon : m_CellIcons)
    {
        pIcon->Show();
        pIcon->MoveToFront();
    }
    for (CRZIcon* const pIcon : m_HeaderPictures)
    {
        pIcon->Show();
        pIcon->MoveToFront();
    }
    // Raised in this order, the slider and then the book's keys end above the collision area and
    // the cells.
    m_pGraphics->Move2dObjectToFront(m_pCollisionArea.get(), nullptr);
    if (m_pSlider != nullptr)
    {
        m_pSlider->MoveToFront();
    }
    if (m_pLedger != nullptr)
    {
        m_pLedger->MoveKeysToFront();
    }
}

void CGraphicalTableLedger::Hide()
{
    m_bShown = false;
    for (CInstantTextBox* const pText : m_HeaderTexts)
    {
        pText->Hide();
    }
    for (CInstantTextBox* const pText : m_CellTexts)
    {
        pText->Hide();
    }
    for (CRZIcon* const pIcon : m_CellIcons)
    {
        pIcon->Hide();
    }
}

void CGraphicalTableLedger::KillObject()
{
    // A second call returns at once, so the children are killed only once.
    if (m_bKilled)
    {
        return;
    }
    CGuiObject::KillObject();
    ClearText();
    for (CRZIcon* const pIcon : m_HeaderPictures)
    {
        pIcon->KillObject();
    }
    m_HeaderPictures.clear();
    if (m_pSlider != nullptr)
    {
        // The glue is detached before the slider is killed, and the pointer is cleared so that
        // Show and the wheel skip it.
        m_pSlider->Detach(&m_SliderGlue);
        m_pSlider->KillObject();
        m_pSlider = nullptr;
    }
    for (CInstantTextBox* const pText : m_HeaderTexts)
    {
        pText->KillObject();
    }
    m_HeaderTexts.clear();
    m_pGraphics->Detach2dCollisionObserver(m_pCollisionArea.get(), *this);
    m_pCollisionArea->Detach();
}

void CGraphicalTableLedger::OnCollideWithMouseLine()
{
    m_bMouseOver = true;
}
