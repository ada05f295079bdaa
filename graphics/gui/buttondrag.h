// CButtonDrag, CButtonDragResizeable and CTrack: buttons that report dragging, the frame pieces of resizeable windows, and the scroll bar track.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/gui/button.h"

class C2dObject;
class CButtonType;
class CClock;
class CGraphicalObject;
class CGraphicsObject;
class CTextBox;
class TWindow;

// Shared by the buttons made of one plain sprite: the picture, its hover
// clock and tooltip box, showing, hiding, killing and placing.
class CSpriteButton : public CButton
{
public:
    CSpriteButton(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                  CVector2<short> Position, CString const& TooltipBoxType, CString const& TooltipText, C2dObject* pParent);
    ~CSpriteButton() override;

    void KillObject() override;
    void Show() override;
    void Hide() override;
    CVector2<short> GetPosition() override { return m_Position; }
    CVector2<short> GetPositionAtScreen() override;
    void AttachTo(C2dObject* pParent) override;
    void SetExclusive(bool bExclusive) override;
    void MoveToFront() const override;
    void MoveToBack() const override;

    CGraphicalObject* GetPicture() const { return m_pSprite; }
    CTextBox* GetTooltipBox() const { return m_pTooltipBox; }
    int32_t GetShownFrame() const;

protected:
    void ShowFrame(unsigned short nFrame);
    void MoveTooltipBox();
    // The hover timing of a button in its over state: the tooltip text from
    // 0.5 s of rest, the delayed text after 2 s.
    void HoverTooltip(CString const& TooltipText, CString const& DelayedTooltipText);

    CGraphicsObject* m_pGraphics;
    CVector2<short> m_Position;
    CGraphicalObject* m_pSprite = nullptr;
    std::unique_ptr<CClock> m_pClock;
    CTextBox* m_pTooltipBox = nullptr;
    C2dObject* m_pParent;
};

// Reports dragging: a window's background and a scroll bar's slider.
class CButtonDrag : public CSpriteButton
{
public:
    CButtonDrag(CButtonType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                CString const& TooltipBoxType, CVector2<short> const& Position, C2dObject* pParent);

    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    void Update(CMouse* pMouse) override;
    bool IsWindow() override { return m_bIsWindow; }
    CVector2<short> GetSize() override;
    void UpdateInner(CMouse* pMouse) override;
    void ActivateCurrentState(CMouse* pMouse) override;
    char const* GetKindName() const override { return "dragbutton"; }
    virtual void MoveTo(CVector2<short> const& Position);
    using CButton::MoveTo;

    // GetSize answers the size set from then on.
    void SetSize(CVector2<short> Size);
    void SetIsWindow(bool bIsWindow, TWindow* pWindow);

private:
    bool m_bIsWindow = false;
    TWindow* m_pWindow = nullptr;
    // The pointer at the previous update; a drag step is a change of it.
    CPoint<int> m_LastPointer{-1, -1};
    bool m_bWasOver = false;
    // The size a window gave its background; a picture that cannot stretch keeps its own.
    CVector2<short> m_Size{0, 0};
    bool m_bSized = false;
};

// A frame piece of a resizeable window: a drag button whose picture is sized by the window.
class CButtonDragResizeable : public CSpriteButton
{
public:
    CButtonDragResizeable(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                          CVector2<short> Position, CString ParentTypeName, CString TooltipBoxType,
                          CString TooltipText, CString DelayedTooltipText, C2dObject* pParent);

    bool IsWindow() override { return m_bIsWindow; }
    void MoveTo(CVector2<short> Position) override;
    using CButton::MoveTo;
    CVector2<short> GetSize() override { return m_Size; }
    void UpdateInner(CMouse* pMouse) override;
    void ActivateCurrentState(CMouse* pMouse) override;
    char const* GetKindName() const override { return "resizeablebutton"; }

    void SetSize(short nWidth, short nHeight);
    void SetIsWindow(bool bIsWindow, TWindow* pWindow);

private:
    bool m_bIsWindow = false;
    TWindow* m_pWindow = nullptr;
    CVector2<short> m_Size{0, 0};
    CString m_TooltipBoxType;
    CString m_TooltipText;
    CString m_DelayedTooltipText;
};

// The long picture along which a scroll bar's slider moves; its states are
// the sprite's states 1 up, 3 over, 2 down, 4 disabled. It shows its tooltip
// like a standard button.
class CTrack : public CSpriteButton
{
public:
    CTrack(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName, CVector2<short> Position,
           CString ParentTypeName, CString TooltipBoxType, CString TooltipText, CString DelayedTooltipText,
           C2dObject* pParent);

    void MoveTo(CVector2<short> Position) override;
    void MoveTo(CVector3<float>) override {}
    void ActivateCurrentState(CMouse* pMouse) override;
    char const* GetKindName() const override { return "track"; }

    void SetOriginalPosition(CVector2<short> Position) { m_OriginalPosition = Position; }
    CVector2<short> GetOriginalPosition() const { return m_OriginalPosition; }
    void SetSize(short nWidth, short nHeight);
    // The size last set, else the picture's.
    CVector2<short> GetSize() override;

private:
    CVector2<short> m_OriginalPosition{0, 0};
    CVector2<short> m_Size{0, 0};
    bool m_bSized = false;
    CString m_TooltipBoxType;
    CString m_TooltipText;
    CString m_DelayedTooltipText;
};
