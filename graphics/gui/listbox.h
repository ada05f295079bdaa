// The list box templates over a row type: the row and list box interfaces, the row list kept with its choice, and the plain stacked list box.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/options.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/listboxtype.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/objecttype.h"

// What a row does for the layout. A row class derives from COption first
// and this second, so that one object is an option of the choice and a row.
class TListboxItem
{
public:
    virtual ~TListboxItem() = default;

    virtual void MoveTo(CVector2<short> Position) = 0;
    virtual void MoveTo(CVector3<float> Position) = 0;
    virtual void SetPriority(float fPriority) = 0;
    virtual void KillObject() = 0;
    // Width and height.
    virtual CVector2<short> GetSize() = 0;
    virtual void UpdateInner(CMouse* pMouse) = 0;
    virtual bool ProcessInput(CInputEvent& Event, CMouse* pMouse) = 0;
    virtual void Update(CMouse* pMouse) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual CVector2<short> GetOriginalPosition() = 0;
    virtual CVector2<short> GetPosition() = 0;
    virtual void AttachTo(C2dObject* /*pParent*/) {}
    virtual void Detach() {}
    virtual void MoveToFront() const {}
    virtual void MoveToBack() const {}
};

// A list box as views see it: a choice of its rows that can be placed.
template<class T>
class TListbox : public TChoice<T>
{
public:
    virtual void SetPriority(float fPriority) = 0;
    virtual void MoveTo(CVector2<short> Position) = 0;
    virtual void MoveTo(CVector3<float> Position) = 0;
    virtual void CenterTo(CVector2<short> Centre) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// Deletes every row of a list and empties it.
struct CDeleteList
{
    template<class T>
    static void DeleteList(CList<T*>& Rows)
    {
        for (T* pRow : Rows)
        {
            delete pRow;
        }
        Rows.RemoveAll();
    }
};

// The rows in display order kept in step with a choice of the same objects.
// The list box owns its rows: Remove and RemoveAll hand them back alive,
// DeleteAndRemoveAll and the destructor delete them.
template<class T>
class CListbox : public TListbox<T>, public CGuiObject
{
public:
    CListbox(CGuiType* pType, CGui& Gui) : CGuiObject(pType, &Gui) {}
    CListbox(CListbox const&) = delete;
    CListbox& operator=(CListbox const&) = delete;
    ~CListbox() override
    {
        m_Choice.RemoveAll();
        CDeleteList::DeleteList(m_Rows);
    }

    // TChoice
    void Attach(CChoiceObserver* pObserver) override { m_Choice.Attach(pObserver); }
    void Detach(CChoiceObserver* pObserver) override { m_Choice.Detach(pObserver); }
    CChoiceClassObservable* GetClassObservable() const override { return m_Choice.GetClassObservable(); }
    void Add(T* pRow, bool bUpdate) override
    {
        m_Rows.Append(pRow);
        m_Choice.Add(pRow, bUpdate);
        if (bUpdate)
        {
            UpdateGraphics();
        }
    }
    void Insert(T* pRow, bool bUpdate) override
    {
        m_Rows.Insert(pRow);
        m_Choice.Insert(pRow, bUpdate);
        if (bUpdate)
        {
            UpdateGraphics();
        }
    }
    // Before the option at the position; a position that designates none of
    // this list box's options appends. Nothing is laid out.
    void InsertBefore(T* pRow, typename CList<T*>::Iterator Position, bool bUpdate) override
    {
        // The option is looked up again here, so that an iterator of another list is never followed into it.
        typename CList<T*>::Iterator const Own =
            Position.IsValid() ? m_Choice.GetOptions().Find(*Position) : typename CList<T*>::Iterator();
        if (!Own.IsValid())
        {
            m_Rows.Append(pRow);
            m_Choice.Add(pRow, bUpdate);
            return;
        }
        m_Rows.InsertBefore(pRow, m_Rows.Find(*Own));
        m_Choice.InsertBefore(pRow, Own, bUpdate);
    }
    // A row of another list changes nothing.
    void Remove(T* pRow, bool bUpdate) override
    {
        if (!m_Rows.Find(pRow).IsValid())
        {
            return;
        }
        m_Choice.Remove(pRow, bUpdate);
        m_Rows.Remove(pRow);
        if (bUpdate)
        {
            UpdateGraphics();
        }
    }
    void RemoveAll() override
    {
        m_Choice.RemoveAll();
        m_Rows.RemoveAll();
        UpdateGraphics();
    }
    int32_t GetNoOfOptions() const override { return m_Choice.GetNoOfOptions(); }
    CList<T*>& GetOptions() override { return m_Choice.GetOptions(); }
    CList<T*>& GetSelected() override { return m_Choice.GetSelected(); }
    void SetSingleChoice(bool bSingleChoice) override { m_Choice.SetSingleChoice(bSingleChoice); }
    bool IsSingleChoice() const override { return m_Choice.IsSingleChoice(); }

    // TListbox
    void MoveTo(CVector3<float> /*Position*/) override {}
    void MoveTo(CVector2<short> Position) override = 0;
    void CenterTo(CVector2<short> /*Centre*/) override {}

    virtual void Add(CList<T*> const& Rows)
    {
        for (T* pRow : Rows)
        {
            m_Rows.Append(pRow);
            m_Choice.Add(pRow, false);
        }
        UpdateGraphics();
    }
    virtual void DeleteAndRemoveAll()
    {
        m_Choice.RemoveAll();
        CDeleteList::DeleteList(m_Rows);
        UpdateGraphics();
    }
    virtual int32_t GetNumberOfItems() const { return m_Rows.GetCount(); }
    virtual void UpdateInner(CMouse* pMouse) = 0;
    virtual void UpdateGraphics() {}

    CList<T*> const& GetRows() const { return m_Rows; }

protected:
    CList<T*> m_Rows;
    CChoice<T> m_Choice;
};

// The plain list box: rows stacked downward from its corner under one
// canvas of the screen's size, with an optional background picture.
template<class T>
class CSimpleListbox : public CListbox<T>
{
public:
    // Every list box starts at this priority, whatever its creator passes.
    static constexpr float START_PRIORITY = 94.0f;

    // The string and the extent are not kept (the screen's resolution is the
    // extent); the priority passed is replaced by START_PRIORITY.
    CSimpleListbox(CGraphicsObject& Graphics, CGui& Gui, CString const& Background, CVector2<short> Position,
                   CVector2<short> Size, float /*fPriority*/, CString const& /*Unused*/, int nSpacing, int nBorder,
                   EGuiOrientation eOrientation, CVector2<int> /*Extent*/, CListboxType* pType)
        : CListbox<T>(static_cast<CGuiType*>(pType), Gui),
          m_pGraphics(&Graphics),
          m_Position(Position),
          m_Size(Size),
          m_nSpacing(nSpacing),
          m_nBorder(nBorder),
          m_eOrientation(eOrientation),
          m_ScreenExtent(Graphics.GetResolution())
    {
        CVector2<unsigned short> const Screen(static_cast<unsigned short>(m_ScreenExtent.x),
                                              static_cast<unsigned short>(m_ScreenExtent.y));
        m_pCanvas = std::make_unique<C2dObject>(Screen);
        Graphics.AppendToOrigo(m_pCanvas.get());
        m_pCanvas->SetOwnSize(Size);
        if (!Background.IsEmpty())
        {
            CString NoText;
            m_pBackground = Graphics.CreateVisible2dObj(Background, nullptr, false, NoText);
            if (m_pBackground != nullptr)
            {
                m_pBackground->SetSize(Size);
                m_pBackground->MoveTo(CPoint<int>(0, 0));
                m_pBackground->SetState(1);
                m_pBackground->Detach();
                m_pBackground->AttachTo(m_pCanvas.get());
            }
        }
        CSimpleListbox::SetPriority(START_PRIORITY);
        CSimpleListbox::MoveTo(Position);
    }
    ~CSimpleListbox() override
    {
        if (m_pBackground != nullptr)
        {
            m_pGraphics->Delete2dObject(m_pBackground, false);
        }
        m_pCanvas->Detach();
    }

    // Places the canvas so that its origin lies at the point (a 2D object is placed by its centre).
    void MoveTo(CVector2<short> Position) override
    {
        m_Position = Position;
        m_pCanvas->MoveTo(CPoint<int>(Position.x + m_ScreenExtent.x / 2, Position.y + m_ScreenExtent.y / 2));
    }
    using CListbox<T>::MoveTo;
    CVector2<short> GetPosition() override { return m_Position; }
    // Where the last drawn frame put the canvas's origin: the canvas has the
    // screen's size and is placed by its centre.
    CVector2<short> GetPositionAtScreen() override
    {
        CVector2<float> const Centre = m_pCanvas->GetScreenPosition(CVector2<short>(0, 0));
        return CVector2<short>(static_cast<short>(Centre.x - static_cast<float>(m_ScreenExtent.x / 2)),
                               static_cast<short>(Centre.y - static_cast<float>(m_ScreenExtent.y / 2)));
    }
    // Centres the background, else the rows, on the point; without either the list box stays.
    void CenterTo(CVector2<short> Centre) override
    {
        CVector2<short> Half(0, 0);
        if (m_pBackground != nullptr)
        {
            // The background always has the list box's size; a picture knows its own only once active.
            Half = CVector2<short>(static_cast<short>(m_Size.x / 2), static_cast<short>(m_Size.y / 2));
        }
        else if (this->m_Rows.GetCount() > 0)
        {
            CVector2<short> const Size = GetSize();
            Half = CVector2<short>(static_cast<short>(Size.x / 2), static_cast<short>(Size.y / 2));
        }
        else
        {
            return;
        }
        this->MoveTo(CVector2<short>(static_cast<short>(Centre.x - Half.x), static_cast<short>(Centre.y - Half.y)));
    }
    void SetPriority(float fPriority) override
    {
        this->m_fPriority = fPriority;
        for (T* pRow : this->m_Rows)
        {
            Row(pRow)->SetPriority(fPriority + 0.1f);
        }
    }
    float GetPriority() override { return this->m_fPriority; }
    void Show() override
    {
        this->m_bShown = true;
        for (T* pRow : this->m_Rows)
        {
            Row(pRow)->Show();
        }
        ShowBackground();
        m_pCanvas->Activate();
    }
    void Hide() override
    {
        this->m_bShown = false;
        for (T* pRow : this->m_Rows)
        {
            Row(pRow)->Hide();
        }
        if (m_pBackground != nullptr)
        {
            m_pBackground->Deactivate();
        }
        m_pCanvas->Deactivate();
    }
    virtual void ShowBackground()
    {
        if (m_pBackground != nullptr)
        {
            m_pBackground->Activate();
        }
    }
    void KillObject() override
    {
        if (m_pBackground != nullptr)
        {
            m_pBackground->Deactivate();
            m_pBackground->Detach();
        }
        this->m_bKilled = true;
        for (T* pRow : this->m_Rows)
        {
            Row(pRow)->KillObject();
        }
    }
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    void Update(CMouse* /*pMouse*/) override {}
    void UpdateInner(CMouse* pMouse) override { m_pMouse = pMouse; }
    void AttachTo(C2dObject* pParent) override
    {
        m_pCanvas->Detach();
        if (pParent != nullptr)
        {
            m_pCanvas->AttachTo(pParent);
        }
    }
    virtual void SetMaxNumberOfElements(int /*nMax*/) {}
    virtual void SetScrollbarToMax() {}
    void MoveToFront() const override
    {
        if (m_pBackground != nullptr)
        {
            m_pGraphics->Move2dObjectToFront(m_pBackground, m_pCanvas.get());
        }
        for (T* pRow : this->m_Rows)
        {
            Row(pRow)->MoveToFront();
        }
        this->m_pGui->MoveToFront(this);
    }
    void MoveToBack() const override
    {
        if (m_pBackground != nullptr)
        {
            m_pGraphics->Move2dObjectToBack(m_pBackground, m_pCanvas.get());
        }
        for (T* pRow : this->m_Rows)
        {
            Row(pRow)->MoveToBack();
        }
        this->m_pGui->MoveToBack(this);
    }
    char const* GetKindName() const override { return "listbox"; }

    // Stacks the rows from the oriented corner, the spacing before each row.
    void UpdateGraphics() override
    {
        CVector2<short> Point = OrientedStart(false);
        Point = CVector2<short>(static_cast<short>(Point.x + m_nBorder), static_cast<short>(Point.y + m_nBorder));
        ReattachToCanvas();
        for (T* pRow : this->m_Rows)
        {
            Point.y = static_cast<short>(Point.y + m_nSpacing);
            Row(pRow)->MoveTo(Point);
            Point.y = static_cast<short>(Point.y + Row(pRow)->GetSize().y);
        }
    }

    // (0, 0) without rows; else the first row's width and every row's spacing and height.
    CVector2<short> GetSize()
    {
        if (this->m_Rows.GetCount() == 0)
        {
            return CVector2<short>(0, 0);
        }
        int nHeight = 0;
        for (T* pRow : this->m_Rows)
        {
            nHeight += m_nSpacing + Row(pRow)->GetSize().y;
        }
        return CVector2<short>(Row(*this->m_Rows.begin())->GetSize().x, static_cast<short>(nHeight));
    }
    void SetSize(CVector2<short> Size)
    {
        if (m_pBackground != nullptr)
        {
            m_pBackground->SetSize(Size);
        }
        m_Size = Size;
        m_pCanvas->SetOwnSize(Size);
    }

    void SetSpacing(int nSpacing) { m_nSpacing = nSpacing; }
    int GetSpacing() const { return m_nSpacing; }
    int GetBorder() const { return m_nBorder; }
    CVector2<short> GetBoxSize() const { return m_Size; }
    EGuiOrientation GetOrientation() const { return m_eOrientation; }
    C2dObject* GetCanvas() const { return m_pCanvas.get(); }
    C2dObject* GetBackground() const { return m_pBackground; }

protected:
    static TListboxItem* Row(T* pRow) { return pRow; }

    // The position moved by the orientation within the screen; the plain
    // list box leaves the three centred-top and centred-bottom forms
    // unmoved, the scrolling one moves them (bAllForms).
    CVector2<short> OrientedStart(bool bAllForms) const
    {
        return OrientedPoint(m_Position, bAllForms);
    }
    CVector2<short> OrientedPoint(CVector2<short> Point, bool bAllForms) const
    {
        int const W = m_ScreenExtent.x;
        int const H = m_ScreenExtent.y;
        int x = 0;
        int y = 0;
        switch (m_eOrientation)
        {
        case UPPER_RIGHT:
            x = W;
            break;
        case LOWER_LEFT:
            y = H;
            break;
        case LOWER_RIGHT:
            x = W;
            y = H;
            break;
        case CENTER:
            x = W / 2;
            y = H / 2;
            break;
        case CENTER_UP:
            x = bAllForms ? W / 2 : 0;
            break;
        case CENTER_DOWN:
            x = bAllForms ? W / 2 : 0;
            y = bAllForms ? H : 0;
            break;
        default:
            break;
        }
        return CVector2<short>(static_cast<short>(Point.x + x), static_cast<short>(Point.y + y));
    }
    // Rows first, in list order, then the background, all under the canvas.
    void ReattachToCanvas()
    {
        for (T* pRow : this->m_Rows)
        {
            Row(pRow)->Detach();
        }
        if (m_pBackground != nullptr)
        {
            m_pBackground->Detach();
        }
        for (T* pRow : this->m_Rows)
        {
            Row(pRow)->AttachTo(m_pCanvas.get());
        }
        if (m_pBackground != nullptr)
        {
            m_pBackground->AttachTo(m_pCanvas.get());
        }
    }

    CGraphicsObject* m_pGraphics;
    std::unique_ptr<C2dObject> m_pCanvas;
    C2dObject* m_pBackground = nullptr;
    CVector2<short> m_Position;
    CVector2<short> m_Size;
    int m_nSpacing;
    int m_nBorder;
    EGuiOrientation m_eOrientation;
    CPoint<int> m_ScreenExtent;
    CMouse* m_pMouse = nullptr;
};
