// CStandardlistboxItem and CStandardlistbox: rows that are fixed windows of a named type, in the scrolling list box that list box types make.
#pragma once

#include "engine/core/options.h"
#include "graphics/gui/listbox.h"
#include "graphics/gui/scrollinglistbox.h"

class CGraphicsSet;
class TWindow;

// A row whose picture is a window of the named type, made hidden by the
// root; the row kills the window with itself. Views derive their rows from it.
class CStandardlistboxItem : public COption, public TListboxItem
{
public:
    CStandardlistboxItem(CGui& Gui, CGraphicsSet* pSet, CString const& WindowTypeName);
    CStandardlistboxItem(CStandardlistboxItem const&) = delete;
    CStandardlistboxItem& operator=(CStandardlistboxItem const&) = delete;
    ~CStandardlistboxItem() override;

    void MoveTo(CVector2<short> Position) override;
    void MoveTo(CVector3<float> /*Position*/) override {}
    void SetPriority(float /*fPriority*/) override {}
    void KillObject() override;
    CVector2<short> GetSize() override;
    void UpdateInner(CMouse* /*pMouse*/) override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    void Update(CMouse* /*pMouse*/) override {}
    using COption::Update;
    void Show() override;
    void Hide() override;
    CVector2<short> GetOriginalPosition() override;
    CVector2<short> GetPosition() override;
    void AttachTo(C2dObject* pParent) override;
    virtual void SetScope(CString const& Scope);

    // Null once the row is killed or when the type made no window.
    TWindow* GetWindow() const { return m_pWindow; }
    bool IsRowShown() const { return m_bShown; }

private:
    CGui* m_pGui;
    TWindow* m_pWindow = nullptr;
    bool m_bShown = false;
};

// The list box of every "listBoxType": the scrolling list box over window rows.
class CStandardlistbox : public CFixedMaxSizeListbox<CStandardlistboxItem>
{
public:
    CStandardlistbox(CGraphicsObject& Graphics, CGui& Gui, CString const& Background, CVector2<short> Position,
                     CVector2<short> Size, CString const& ParentName, CString const& ScrollbarName,
                     CPoint<unsigned short> BorderSize, EGuiOrientation eOrientation, CVector2<int> Extent,
                     CListboxType* pType);

    // Every row's window; the list box's own scope stays.
    void SetScope(CString const& Scope) override;
};
