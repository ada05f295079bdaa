// CResizeableWindow: a window the player drags by its body and resizes by its right and bottom borders; two scroll bars shift content that does not fit.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/ternary.h"
#include "graphics/gui/window.h"

class CButtonDragResizeable;

class CResizeableWindow : public TWindow
{
public:
    static constexpr char HORIZONTAL_SCROLLBAR[] = "Scroll";
    static constexpr char VERTICAL_SCROLLBAR[] = "Scroll2";
    static constexpr float BASE_PRIORITY = 94.0f;
    static constexpr short MINIMUM_SIZE = 140;
    static constexpr short SCREEN_MARGIN = 5;

    CResizeableWindow(CWindowType& Type, CGraphicsObject& Graphics, CGui& Gui);
    ~CResizeableWindow() override;

    // TWindow
    bool IsActive() override { return true; }
    void SetActive(bool) override {}
    void MoveTo(CVector2<short> Position) override;
    void SetMovable(bool) override {}
    CGuiObject* GetGuiObject(CString const& Name) override;
    TButton* GetButton(CString const& Name) override;
    CTextBox* GetTextBox(CString const& Name) override { return m_TextBoxes.Get(Name); }
    CInstantTextBox* GetInstantTextBox(CString const&) override { return nullptr; }
    CCheckBox* GetCheckbox(CString const&) override { return nullptr; }
    // The scroll bars are the window's own: null for any name.
    CScrollbar* GetScrollbar(CString const&) override { return nullptr; }
    void KillWindow() override;
    C2dObject* GetOrigo() override { return m_pOrigo.get(); }
    void AttachObject(CString const&, CGuiObject*) override {}
    CVector2<int> GetSize() override;

    // CGuiObject
    bool ProcessInput(CInputEvent&, CMouse*) override { return false; }
    // Polls the body and the right and bottom borders for drags, then takes
    // the mouse position as the anchor of the next frame's drag.
    void Update(CMouse* pMouse) override;
    void Show() override;
    void Hide() override;
    void KillObject() override { KillWindow(); }
    CVector2<short> GetPosition() override { return m_Position; }
    CVector2<short> GetPositionAtScreen() override { return m_Position; }
    void SetPriority(float fPriority) override;
    char const* GetKindName() const override { return "resizeablewindow"; }

    // The drag handlers of the body and the borders.
    void WindowMoved();
    void WindowResized();
    void WindowUp() { m_bResizing = false; }
    // Shows a scroll bar where content overflows and clips every child to the body.
    void CutContent();
    int32_t GetMinimumHorizontalCanvasSize();
    int32_t GetMinimumVerticalCanvasSize();
    CScrollbar* GetHorizontalScrollbar() const { return m_pScroll; }
    CScrollbar* GetVerticalScrollbar() const { return m_pScroll2; }
    CButtonDragResizeable* GetBody() const { return m_pBody; }
    void SetMouse(CMouse* pMouse) { m_pMouse = pMouse; }

private:
    void ChangeScrollbarValue();
    void VericalScrollbarValueChanged();
    bool NeedsHorizontalScrollbar();
    bool NeedsVerticalScrollbar();
    // Every child as a position and a size, buttons first.
    template<class F>
    void ForEachChild(F Visit);

    CGraphicsObject* m_pGraphics;
    CWindowType* m_pWindowType;
    CButtonObserverGlue<CResizeableWindow> m_MoveGlue;
    CScrollbarObserverGlue<CResizeableWindow> m_HorizontalGlue;
    CScrollbarObserverGlue<CResizeableWindow> m_VerticalGlue;
    CButtonObserverGlue<CResizeableWindow> m_ResizeGlue;
    CButtonDragResizeable* m_pBody = nullptr;
    CVector2<short> m_Position{0, 0};
    CPoint<int> m_Anchor{0, 0};
    CMouse* m_pMouse = nullptr;
    uint16_t m_nMoveable;
    CTernary<CButtonStandard*> m_Buttons;
    CTernary<CTextBox*> m_TextBoxes;
    CArray<CString> m_ButtonNames;
    CArray<CString> m_TextBoxNames;
    short m_nHorizontalOffset = 0;
    short m_nVerticalOffset = 0;
    CScrollbar* m_pScroll2 = nullptr;
    CScrollbar* m_pScroll = nullptr;
    bool m_bResizing = false;
    bool m_bHandled = false;
    CButtonDragResizeable* m_pRightBorder = nullptr;
    CButtonDragResizeable* m_pLeftBorder = nullptr;
    CButtonDragResizeable* m_pTopBorder = nullptr;
    CButtonDragResizeable* m_pBottomBorder = nullptr;
    std::unique_ptr<C2dObject> m_pOrigo;
};
