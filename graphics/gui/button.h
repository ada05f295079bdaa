// TButton and CButton: the interface views hold of any button, and the state machine that turns input into a button state and notifications.
#pragma once

#include <cstdint>

#include "graphics/gui/guiobject.h"
#include "graphics/gui/widgetobservers.h"

class CFont;

enum EButtonState : int32_t
{
    BUTTON_UP = 0,
    BUTTON_DOWN = 1,
    BUTTON_OVER = 2,
    BUTTON_DISABLED = 3,
    // Drag buttons only.
    BUTTON_DRAGGED = 4,
    BUTTON_PRESSED_ELSEWHERE = 5,
};

// A button as its users see it; views attach glue to it and never derive from it.
class TButton : public CGuiObject, public CButtonObservable
{
public:
    TButton(CGuiType* pType, CGui* pGui) : CGuiObject(pType, pGui) {}

    virtual EButtonState GetState() = 0;
    virtual void SetState(EButtonState eState) = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void MoveTo(CVector2<short> Position) = 0;
    virtual void MoveTo(CVector3<float> Position) = 0;
    virtual void SetText(CString const& Text, CFont* pFont) = 0;
    virtual CFont* GetFont() = 0;
    virtual void SetCustomValue(int /*nValue*/) {}
    virtual void ClearShortcut() {}
    virtual void ChangeSprite(CString const& /*Name*/) {}
    virtual CString const& GetString() const { return EmptyString; }
    virtual CVector2<short> GetSize() { return CVector2<short>(0, 0); }
    virtual void SetAlpha(float /*fAlpha*/) {}
};

// The shared state machine; subclasses show the state in ActivateCurrentState.
class CButton : public TButton
{
public:
    CButton(CGuiType* pType, CGui* pGui) : TButton(pType, pGui) {}

    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    void Update(CMouse* pMouse) override;
    void SetFrame(int) override {}
    int GetFrame() override { return -1; }
    void SetExclusive(bool bExclusive) override { m_bExclusive = bExclusive; }
    EButtonState GetState() override { return m_eState; }
    void SetState(EButtonState eState) override { m_eState = eState; }
    void Enable() override;
    void Disable() override { m_eState = BUTTON_DISABLED; }
    void MoveTo(CVector2<short>) override {}
    void MoveTo(CVector3<float>) override {}
    void SetText(CString const&, CFont*) override {}
    CFont* GetFont() override { return nullptr; }
    void ClearShortcut() override { m_ShortcutKey = CKeyEvent(); }
    int32_t GetStateForDump() override { return m_eState; }

    // The polled variant of the update; the root's pass does not call it.
    virtual void UpdateInner(CMouse* pMouse);
    // After a click and a double click: subclasses play their click sound.
    virtual void OnClick() {}
    virtual void ActivateCurrentState(CMouse* pMouse) = 0;

    // While held, updates leave up, over and down alone.
    void SetStateHeld(bool bHeld) { m_bStateHeld = bHeld; }
    bool IsStateHeld() const { return m_bStateHeld; }

protected:
    EButtonState m_eState = BUTTON_UP;
    int32_t m_nLastShownState = 0;
    bool m_bStateHeld = false;
    int32_t m_nRightPressPending = 0;
};
