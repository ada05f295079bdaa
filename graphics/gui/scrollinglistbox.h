// CFixedMaxSizeListbox: the list box with a scroll bar, a window of visible rows, wheel scrolling and the variable-size layout.
#pragma once

#include <cstdint>

#include "engine/core/discreterange.h"
#include "graphics/gui/listbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgetobservers.h"

// In the default mode every row counts as high as the first and the scroll
// bar counts rows; in the variable-size mode rows keep their own heights and
// the scroll bar runs from 0 to 1 over the content. The scroll bar is the
// root's; the list box kills it with itself.
template<class T>
class CFixedMaxSizeListbox : public CSimpleListbox<T>
{
    using Base = CSimpleListbox<T>;

public:
    // The base is built with the fixed arguments shown here, and the glue routes each scroll bar
    // value change to OnScrollbarvalueChange. The type pointer may be null, and every use of it
    // checks for that.
    CFixedMaxSizeListbox(CGraphicsObject& Graphics, CGui& Gui, CString const& Background, CVector2<short> Position,
                         CVector2<short> Size, CString const& ParentName, CString const& ScrollbarName,
                         CPoint<unsigned short> BorderSize, EGuiOrientation eOrientation, CVector2<int> Extent,
                         CListboxType* pType)
        : Base(Graphics, Gui, Background, Position, Size, 0.0f, ParentName, 0, BorderSize.x, eOrientation, Extent,
               pType),
          m_ScrollbarGlue(*this, &CFixedMaxSizeListbox::OnScrollbarvalueChange, nullptr, nullptr, nullptr),
          m_pListboxType(pType)
    {
        // With an empty name no scroll bar is asked for, and m_pScrollbar stays null. Every later
        // use tests for null, so the list box then works without scrolling.
        if (!ScrollbarName.IsEmpty())
        {
            m_pScrollbar = Gui.CreateScrollbar(ScrollbarName);
        }
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->Show();
            m_pScrollbar->SetSize(-1, Size.y);
            // The scroll bar sits just right of the box, moved by the type's offset. For example,
            // a width of 200 and an offset of (4, -2) put it at (204, -2).
            CPoint<int> const Offset = pType != nullptr ? pType->GetScrollbarOffset() : CPoint<int>(0, 0);
            m_pScrollbar->MoveTo(
                CVector2<short>(static_cast<short>(Size.x + Offset.x), static_cast<short>(Offset.y)));
            m_pScrollbar->Attach(&m_ScrollbarGlue);
            m_pScrollbar->Hide();
            m_pScrollbar->AttachTo(this->m_pCanvas.get());
            // The range of 0 to 0 means nothing scrolls yet. Show and LayOutRows show the scroll
            // bar in the default mode only once the range maximum reaches 1, which needs more rows
            // than fit.
            m_pScrollbar->SetValue(CFixedPoint(0), true);
            m_pScrollbar->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(0), CFixedPoint(1)));
        }
        m_bAutoHide = true;
        // The observer is attached only here. m_bWatched records that, so the destructor detaches
        // only what was attached.
        if (pType == nullptr || pType->CheckMouseOver())
        {
            Graphics.Attach2dCollisionObserver(this->m_pCanvas.get(), *this);
            m_bWatched = true;
        }
        // The qualified call gives the orientation-aware MoveTo of this class.
        CFixedMaxSizeListbox::MoveTo(Position);
    }
    ~CFixedMaxSizeListbox() override
    {
        if (m_bWatched)
        {
            this->m_pGraphics->DetachAbstractCollisionObserver(*this);
        }
        // Deleted without being killed: the scroll bar may live on in the root's list.
        if (m_pScrollbar != nullptr && this->m_pGui->IsValid(m_pScrollbar))
        {
            m_pScrollbar->Detach(&m_ScrollbarGlue);
        }
    }

    virtual bool IsListboxMouseOver() { return false; }

    void Add(T* pRow, bool bUpdate) override
    {
        // The count already includes the new row when the capacity is computed. The capacity comes
        // from this row's height, not the first row's.
        ++m_nElements;
        if (!m_bVariableSize)
        {
            ComputeCapacity(this->Row(pRow)->GetSize().y);
        }
        else
        {
            // The trim runs over the rows as they are before the new row joins.
            RemoveOldestOverMaximum();
        }
        Base::Add(pRow, bUpdate);
    }
    using Base::Add;
    void Insert(T* pRow, bool bUpdate) override
    {
        // This counts the row but leaves the capacity and scroll range alone until the next Add or
        // SetSize.
        ++m_nElements;
        Base::Insert(pRow, bUpdate);
    }
    void InsertBefore(T* pRow, typename CList<T*>::Iterator Position, bool bUpdate) override
    {
        ++m_nElements;
        Base::InsertBefore(pRow, Position, bUpdate);
    }
    void Remove(T* pRow, bool bUpdate) override
    {
        // Only a row that is in the list lowers the count, so removing an unknown row leaves it
        // unchanged.
        if (this->m_Rows.Find(pRow).IsValid())
        {
            --m_nElements;
        }
        Base::Remove(pRow, bUpdate);
    }
    void RemoveAll() override
    {
        // The capacity and scroll range keep their old values until the next Add or SetSize.
        m_nElements = 0;
        Base::RemoveAll();
    }
    void DeleteAndRemoveAll() override
    {
        m_nElements = 0;
        Base::DeleteAndRemoveAll();
    }

    // The scroll bar follows the orientation within the screen, every form included.
    void MoveTo(CVector2<short> Position) override { Base::MoveTo(this->OrientedPoint(Position, true)); }
    using Base::MoveTo;

    void Show() override
    {
        this->m_bShown = true;
        this->ShowBackground();
        // These are the rows the last variable-size layout put above or below the window. In the
        // default mode the list is empty unless the mode was switched.
        for (T* pRow : m_HiddenRows)
        {
            this->Row(pRow)->Hide();
        }
        if (m_pScrollbar != nullptr)
        {
            if (m_bVariableSize)
            {
                // In the variable-size mode the scroll bar is shown here only when nothing is
                // hidden and auto-hide is off. Otherwise the layout below decides.
                if (m_HiddenRows.GetCount() == 0 && !m_bAutoHide)
                {
                    m_pScrollbar->Show();
                }
                m_pScrollbar->SetPos();
            }
            else if (m_pScrollbar->GetRange().GetMax() >= CFixedPoint(1))
            {
                m_pScrollbar->Show();
                m_pScrollbar->SetPos();
            }
        }
        this->m_pCanvas->Activate();
        // The layout runs after m_bShown is set, because LayOutRows moves and shows rows only for
        // a shown list box.
        UpdateGraphics();
    }
    void Hide() override
    {
        Base::Hide();
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->Hide();
        }
    }
    void UpdateGraphics() override
    {
        if (m_bVariableSize)
        {
            LayOutVariableSize();
        }
        else
        {
            LayOutRows();
        }
    }
    // The scroll bar dies with the list box; the glue leaves it first.
    void KillObject() override
    {
        // Setting the pointer to null afterwards makes the destructor and every later call skip
        // the dead scroll bar.
        Base::KillObject();
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->Detach(&m_ScrollbarGlue);
            m_pScrollbar->KillObject();
            m_pScrollbar = nullptr;
        }
    }
    // Wheel scrolling while the mouse is over the list box; every mouse event
    // that reaches a list box with a scroll bar stops here.
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override
    {
        // A non-mouse event, or a list box without a scroll bar, is returned unconsumed.
        if (Event.GetType() != CInputEvent::MOUSE_EVENT || m_pScrollbar == nullptr)
        {
            return false;
        }
        if (this->GetNoOfOptions() > 0 && this->IsMouseOver() &&
            Event.GetMouseButton() == CInputEvent::MOUSE_BUTTON_WHEEL && pMouse != nullptr)
        {
            float const fWheel = static_cast<float>(pMouse->GetRelMouseWheel());
            float const fValue = m_pScrollbar->GetValue();
            // In the variable-size mode one wheel notch moves the 0-to-1 value by one over the row
            // count. For example, 4 rows, a value of 0.5 and a wheel of +1 give 0.25. In the
            // default mode it moves by whole steps: a value of 3, a step of 1 and a wheel of -2
            // give 5, before clamping.
            float fNew = m_bVariableSize ? fValue - fWheel / static_cast<float>(this->m_Rows.GetCount())
                                         : fValue - fWheel * m_pScrollbar->GetStep();
            fNew = fNew > m_pScrollbar->GetMax() ? m_pScrollbar->GetMax() : fNew;
            fNew = fNew < m_pScrollbar->GetMin() ? m_pScrollbar->GetMin() : fNew;
            m_pScrollbar->SetValue(fNew, true);
        }
        Event.Take();
        return true;
    }
    void Update(CMouse* /*pMouse*/) override {}
    // A negative value, the default -1, means no limit. Only the variable-size mode trims to it.
    void SetMaxNumberOfElements(int nMax) override { m_nMaxElements = nMax; }
    void SetScrollbarToMax() override
    {
        if (m_pScrollbar != nullptr)
        {
            // This shows the last rows, for example the newest ones in a log-like list.
            m_pScrollbar->SetValue(m_pScrollbar->GetRange().GetMax(), true);
        }
    }
    void MoveToFront() const override
    {
        Base::MoveToFront();
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->MoveToFront();
        }
    }
    void MoveToBack() const override
    {
        Base::MoveToBack();
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->MoveToBack();
        }
    }

    // This is the glue's callback, so every scroll bar value change lays the rows out again.
    void OnScrollbarvalueChange() { UpdateGraphics(); }
    // Switches for good to rows of their own heights under a scroll bar of 0 to 1.
    void UseVariableSizeItems()
    {
        m_bVariableSize = true;
        if (m_pScrollbar != nullptr)
        {
            // The value is set to 0 before the range of 0 to 1 in steps of 0.01, which gives 100
            // steps. Nothing switches the mode back.
            m_pScrollbar->SetValue(CFixedPoint(0), true);
            m_pScrollbar->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(1), CFixedPoint(0.01f)));
        }
    }
    int32_t GetNumberOfElements() const { return this->m_Choice.GetNoOfOptions(); }
    void SetSize(CVector2<short> Size)
    {
        Base::SetSize(Size);
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->SetSize(-1, Size.y);
        }
        // The count is re-synced from the choice's options, which also covers rows added without
        // Add.
        m_nElements = this->m_Choice.GetNoOfOptions();
        if (m_nElements > 0)
        {
            if (!m_bVariableSize)
            {
                // The capacity comes from the first option's height.
                ComputeCapacity(this->Row(*this->m_Choice.GetOptions().begin())->GetSize().y);
            }
            else
            {
                RemoveOldestOverMaximum();
            }
        }
        UpdateGraphics();
        // When everything fits in the default mode, the scroll bar is hidden after the layout. For
        // example, a box 120 high with rows 30 high fits 4, so 4 rows hide it.
        if (!m_bVariableSize && m_nElements <= m_nCapacity && m_pScrollbar != nullptr)
        {
            m_pScrollbar->Hide();
        }
    }

    void SetAutoHide(bool bAutoHide) { m_bAutoHide = bAutoHide; }
    CScrollbar* GetScrollbar() const { return m_pScrollbar; }
    int32_t GetVisibleCapacity() const { return m_nCapacity; }
    int32_t GetElementCount() const { return m_nElements; }
    int32_t GetMaxNumberOfElements() const { return m_nMaxElements; }
    bool IsVariableSize() const { return m_bVariableSize; }
    CList<T*> const& GetHiddenRows() const { return m_HiddenRows; }
    CListboxType* GetListboxType() const { return m_pListboxType; }

private:
    // How many rows of the height fit; a height of 0 fits none.
    void ComputeCapacity(short nRowHeight)
    {
        // The count truncates, and the whole height is used with no border subtracted. For
        // example, 100 / 30 gives 3.
        m_nCapacity = nRowHeight > 0 ? static_cast<int32_t>(static_cast<float>(this->m_Size.y) /
                                                            static_cast<float>(nRowHeight))
                                     : 0;
        if (m_pScrollbar != nullptr)
        {
            // The maximum first index never goes below 0. For example, 7 rows with a capacity of 3
            // give 4, and 2 rows give 0.
            int32_t const nMax = m_nElements - m_nCapacity > 0 ? m_nElements - m_nCapacity : 0;
            m_pScrollbar->SetRange(CDiscreteRange(CFixedPoint(0), CFixedPoint(nMax), CFixedPoint(1)));
        }
    }
    // Over a maximum the oldest row goes, and with it its window.
    void RemoveOldestOverMaximum()
    {
        // A negative maximum means unlimited. Each call removes at most one row.
        if (m_nMaxElements < 0 || this->m_Rows.GetCount() <= m_nMaxElements)
        {
            return;
        }
        T* const pOldest = *this->m_Rows.begin();
        // Remove lowers the count, and the row is then deleted here, so no caller may keep a
        // pointer to it.
        Remove(pOldest, true);
        delete pOldest;
    }
    void LayOutRows()
    {
        // An empty list returns before the scroll bar is shown or the rows are reattached.
        if (this->m_Rows.GetCount() == 0)
        {
            return;
        }
        // Every row is spaced by the first row's height, whatever its own height.
        short const nFirstHeight = this->Row(*this->m_Rows.begin())->GetSize().y;
        bool bScrolls = false;
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->AttachTo(this->m_pCanvas.get());
            if (m_pScrollbar->GetRange().GetMax() >= CFixedPoint(1))
            {
                if (this->m_bShown)
                {
                    m_pScrollbar->SetPos();
                    m_pScrollbar->Show();
                }
            }
            else
            {
                m_pScrollbar->Hide();
            }
            // The start index follows the scroll bar's value only when the scroll bar is actually
            // shown. A hidden one puts the first row at the top.
            bScrolls = m_pScrollbar->IsShownObject();
        }
        CVector2<short> Point(static_cast<short>(this->m_nBorder), static_cast<short>(this->m_nBorder));
        // The value is truncated to a row index.
        int32_t const nFirst = bScrolls ? static_cast<int32_t>(m_pScrollbar->GetValue()) : 0;
        if (this->m_bShown)
        {
            int32_t nIndex = 0;
            for (T* pRow : this->m_Rows)
            {
                // The rows from nFirst through nFirst plus the capacity minus 1 are shown. For
                // example, a value of 2 with a capacity of 3 shows rows 2, 3 and 4 at border,
                // border + h and border + 2h.
                if (nIndex >= nFirst && nIndex < nFirst + m_nCapacity)
                {
                    this->Row(pRow)->MoveTo(Point);
                    Point.y = static_cast<short>(Point.y + nFirstHeight);
                    this->Row(pRow)->Show();
                }
                else
                {
                    this->Row(pRow)->Hide();
                }
                ++nIndex;
            }
        }
        ReattachAll();
    }
    void LayOutVariableSize()
    {
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->AttachTo(this->m_pCanvas.get());
        }
        // The list is rebuilt on every layout, so Show sees only the latest hidden rows.
        m_HiddenRows.RemoveAll();
        CVector2<short> Point(static_cast<short>(this->m_nBorder), static_cast<short>(this->m_nBorder));
        if (this->m_Rows.GetCount() == 0)
        {
            return;
        }
        int const nSpacing = this->m_nSpacing;
        int const nBorder = this->m_nBorder;
        int const nBoxHeight = this->m_Size.y;
        int nContent = 0;
        for (T* pRow : this->m_Rows)
        {
            nContent += this->Row(pRow)->GetSize().y;
        }
        if (nSpacing > 0)
        {
            // The spacing counts as one less per row. For example, 3 rows 20 high with a spacing
            // of 3 give 60 + 6 = 66.
            nContent += (nSpacing - 1) * this->m_Rows.GetCount();
        }
        float const fValue = m_pScrollbar != nullptr ? m_pScrollbar->GetValue() : 0.0f;
        // Only one border is subtracted in this test, while the scrolled distance below uses two.
        if (nContent > nBoxHeight - nBorder)
        {
            if (m_pScrollbar != nullptr)
            {
                m_pScrollbar->Show();
            }
            // The value maps 0 to 1 onto the overflow. For example, content of 150, a box of 100
            // and a border of 5 give 60, so a value of 0.5 gives an offset of 30.
            float const fOffset = fValue * static_cast<float>(nContent - nBoxHeight + 2 * nBorder);
            float fY = 0.0f;
            int nVisible = 0;
            for (T* pRow : this->m_Rows)
            {
                TListboxItem* const pItem = this->Row(pRow);
                short const nHeight = pItem->GetSize().y;
                // Rows whose running top lies above the offset are scrolled out and recorded as
                // hidden.
                if (fOffset > fY)
                {
                    pItem->Hide();
                    m_HiddenRows.Append(pRow);
                    fY += static_cast<float>(nHeight + nSpacing);
                }
                else if (static_cast<float>(nBoxHeight) + fOffset - static_cast<float>(2 * nBorder) > fY)
                {
                    Point.y = static_cast<short>(Point.y + nSpacing);
                    pItem->MoveTo(Point);
                    Point.y = static_cast<short>(Point.y + nHeight);
                    pItem->Show();
                    // Shown rows advance the running top by two spacings, while scrolled-out rows
                    // advance it by one.
                    fY += static_cast<float>(nHeight + 2 * nSpacing);
                    nVisible += nHeight;
                    if (nVisible > nBoxHeight - 2 * nBorder)
                    {
                        // The row that pushes the visible heights past the inner height is hidden
                        // again. It is not recorded in m_HiddenRows.
                        pItem->Hide();
                    }
                }
                else
                {
                    pItem->Hide();
                    m_HiddenRows.Append(pRow);
                }
            }
        }
        else
        {
            // When everything fits, the scroll bar is hidden only with auto-hide. The rows are
            // stacked with a spacing before each.
            if (m_pScrollbar != nullptr && m_bAutoHide)
            {
                m_pScrollbar->Hide();
            }
            for (T* pRow : this->m_Rows)
            {
                Point.y = static_cast<short>(Point.y + nSpacing);
                this->Row(pRow)->MoveTo(Point);
                Point.y = static_cast<short>(Point.y + this->Row(pRow)->GetSize().y);
                this->Row(pRow)->Show();
            }
        }
        ReattachAll();
    }
    void ReattachAll()
    {
        // Every layout ends here, so every row and then the scroll bar hang from the canvas again,
        // with the scroll bar after all rows.
        for (T* pRow : this->m_Rows)
        {
            this->Row(pRow)->Detach();
            this->Row(pRow)->AttachTo(this->m_pCanvas.get());
        }
        if (m_pScrollbar != nullptr)
        {
            m_pScrollbar->Detach();
            m_pScrollbar->AttachTo(this->m_pCanvas.get());
        }
    }

    // This is null without a scroll bar name, when the root made none, or after KillObject.
    CScrollbar* m_pScrollbar = nullptr;
    CScrollbarObserverGlue<CFixedMaxSizeListbox> m_ScrollbarGlue;
    CList<T*> m_HiddenRows;
    bool m_bAutoHide = true;
    bool m_bVariableSize = false;
    CListboxType* m_pListboxType;
    // Add, Insert and Remove keep this count, and SetSize re-syncs it from the choice.
    int32_t m_nElements = 0;
    // 0 until the first default-mode computation.
    int32_t m_nCapacity = 0;
    int32_t m_nMaxElements = -1;
    bool m_bWatched = false;
};
