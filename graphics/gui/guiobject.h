// CGuiObject: the state and operations every window and widget shares, as the GUI root routes input to it.
#pragma once

#include <cstdint>

#include "engine/app/input.h"
#include "engine/core/associativearray.h"
#include "engine/core/colour.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/render/collisionobject.h"

class C2dObject;
class CGui;
class CGuiType;
class CProperty;

// Every widget is registered with the root, which routes input to it, gives
// it the focus, updates it once a pass and deletes it in the pass after it
// was killed. Later widget kinds (windows, scrollbars, edit boxes) derive from
// it the same way; the virtual operations with a default are theirs to override.
class CGuiObject : public TCollisionObserver
{
public:
    // The type and the root are not owned; without a root the class-wide one is used.
    CGuiObject(CGuiType* pType, CGui* pGui);
    CGuiObject(CGuiObject const&) = delete;
    CGuiObject& operator=(CGuiObject const&) = delete;
    ~CGuiObject() override;

    // Marks the object under the mouse for this pass and makes it the root's mouse-over object.
    void OnCollideWithMouseLine() override;
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override = 0;
    bool IsExclusive() override { return m_bExclusive; }
    // Picking passes over hidden objects.
    bool IsShown() override { return m_bShown; }

    virtual void Update(CMouse* pMouse) = 0;
    virtual CString GetToolTip() const { return CString(); }
    virtual void SetPriority(float fPriority) { m_fPriority = fPriority; }
    virtual void SetPriorityAfterParent(float /*fPriority*/) {}
    virtual float GetPriority() { return m_fPriority; }
    virtual bool IsWindow() { return false; }
    virtual void KillObject() { m_bKilled = true; }
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual CVector2<short> GetPosition() { return CVector2<short>(0, 0); }
    virtual void SetProperties(CValueAssociativeArray<CString, CProperty> const& /*Properties*/) {}
    virtual CString GetName() const;
    virtual void SetFrame(int /*nFrame*/) {}
    virtual int GetFrame() { return 0; }
    virtual void GiveFocus() {}
    virtual void RemoveFocus() {}
    virtual bool CanTakeFocus() { return false; }
    virtual CVector2<short> GetPositionAtScreen() { return CVector2<short>(0, 0); }
    // Widgets hang their pictures under the given object.
    virtual void AttachTo(C2dObject* /*pParent*/) {}
    virtual void SetModulateColor(CColor /*Colour*/) {}
    virtual void MoveToFront() const {}
    virtual void MoveToBack() const {}
    virtual void SetAllwaysToFront() {}
    virtual void SetScope(CString const& Scope) { m_Scope = Scope; }
    virtual void SetEnableSound(bool bEnable) { m_bSoundEnabled = bEnable; }
    virtual int GetCustomValue() { return -1; }
    virtual void SetExclusive(bool bExclusive) { m_bExclusive = bExclusive; }
    virtual void MoveToGuiFront() {}

    // What the widget-tree dump prints: the kind of widget and its state number.
    virtual char const* GetKindName() const = 0;
    virtual int32_t GetStateForDump() { return 0; }

    // Update, then the mouse-over flag becomes the previous-frame flag.
    void GuiUpdate(CMouse* pMouse);
    // True from the pick until the object's update in the same pass.
    bool IsMouseOver() const { return m_bMouseOver; }
    using TCollisionObserver::IsMouseOver;
    bool WasMouseOver() const { return m_bMouseOverBefore; }
    CString const& GetScope() const { return m_Scope; }
    // A focus request, answered by the root at the end of the pass.
    void TakeFocus();
    // A request that also keeps the focus against later requests and Tab.
    void LockFocus();
    void UnLockFocus() { m_bFocusLock = false; }
    // The request, which is cleared.
    bool CheckWantFocus();
    bool HasLock() const { return m_bFocusLock; }
    bool IsKilled() const { return m_bKilled; }
    bool IsShownObject() const { return m_bShown; }
    bool IsSoundEnabled() const { return m_bSoundEnabled; }
    CGuiType* GetType() const { return m_pType; }
    CGui* GetGui() const { return m_pGui; }
    CKeyEvent const& GetShortcutKey() const { return m_ShortcutKey; }
    // The root clears every flag before it picks, so that no flag outlives the pass that set it.
    void ClearMouseOver() { m_bMouseOver = false; }

    // Live GUI objects.
    static int32_t gui_obj_count;

protected:
    CString m_Scope;
    CGuiType* m_pType;
    CGui* m_pGui;
    bool m_bMouseOver = false;
    bool m_bMouseOverBefore = false;
    bool m_bKilled = false;
    float m_fPriority = 0.0f;
    CKeyEvent m_ShortcutKey;
    bool m_bWantsFocus = false;
    bool m_bFocusLock = false;
    bool m_bSoundEnabled = true;
    bool m_bShown = false;
    bool m_bExclusive = false;
};
