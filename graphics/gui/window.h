// TWindow, CWindowType and CFixedWindow: windows read from "windowType" blocks, which build, place and own the names of their widgets.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/ternary.h"
#include "engine/data/persistent.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/render/objecttype.h"

class C2dObject;
class C3DButton;
class C3dGuiObject;
class CButtonDrag;
class CButtonDragResizeable;
class CEditBox;
class CRZIcon;
class CResizeableWindow;
class CButtonStandard;
class CCheckBox;
class CFixedWindow;
class CGraphicsObject;
class CGraphicsSet;
class CInstantTextBox;
class CMultiSpriteButton;
class CScrollbar;
class CStandardlistbox;
class CTextBox;

// A window as views see it: its children by name, showing, hiding, moving.
class TWindow : public CWindowObservable, public CGuiObject
{
public:
    TWindow(CGuiType* pType, CGui& Gui) : CGuiObject(pType, &Gui) {}

    virtual bool IsActive() = 0;
    virtual void SetActive(bool bActive) = 0;
    virtual void MoveTo(CVector2<short> Position) = 0;
    virtual void MoveToOriented(CVector2<short> /*Position*/) {}
    virtual void SetMovable(bool bMovable) = 0;
    virtual CGuiObject* GetGuiObject(CString const& Name) = 0;
    virtual TButton* GetButton(CString const& Name) = 0;
    virtual CTextBox* GetTextBox(CString const& Name) = 0;
    virtual CInstantTextBox* GetInstantTextBox(CString const& Name) = 0;
    virtual CCheckBox* GetCheckbox(CString const& Name) = 0;
    virtual CScrollbar* GetScrollbar(CString const& Name) = 0;
    virtual void KillWindow() = 0;
    virtual C2dObject* GetOrigo() = 0;
    virtual void AttachObject(CString const& Name, CGuiObject* pObject) = 0;
    virtual CVector2<int> GetSize() = 0;
    virtual void SetSize(CVector2<short> const& /*Size*/) {}
    virtual CVector2<short> GetScreenPosition() { return CVector2<short>(0, 0); }
    virtual TWindow* GetSubWindow(CString const& /*Name*/) { return nullptr; }
    virtual void HideAllSubWindows() {}
    virtual void SetShowSound(int /*nId*/) {}
    virtual void SetHideSound(int /*nId*/) {}
    bool IsWindow() override { return true; }
};

// Read from a "windowType" block: the window's geometry, background and
// sounds, and the types of its children, filed by name with one name list
// per kind.
class CWindowType : public CGuiType, public CFactory
{
public:
    enum EChildKind : int32_t
    {
        KIND_BUTTON,
        KIND_MULTI_SPRITE_BUTTON,
        KIND_TEXT_BOX,
        KIND_INSTANT_TEXT_BOX,
        KIND_SCROLLBAR,
        KIND_CHECK_BOX,
        KIND_SUB_WINDOW,
        KIND_EDIT_BOX,
        KIND_ICON,
        KIND_3D_BUTTON,
        KIND_3D_GUI_OBJECT,
        KIND_LIST_BOX,
        NO_OF_KINDS,
    };

    CWindowType(CGraphicsObject& Graphics, CGui& Gui);
    CWindowType(CWindowType const&) = delete;
    CWindowType& operator=(CWindowType const&) = delete;
    ~CWindowType() override;

    void ReadMember(CReader& Reader, int nKey) override;
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override;
    using CFactory::Create;
    // Nested types first; then the unset members of the size, position,
    // background and borders from the parent chain, which ends after its
    // last ancestor; then a full-screen window takes the resolution.
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return m_Parent; }
    char const* GetClassName() const override { return "windowType"; }

    // A new hidden window the caller registers with the root.
    CFixedWindow* Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet, CVector2<int> ParentArea,
                              C2dObject* pParent);
    // A new hidden resizeable window the caller registers with the root.
    CResizeableWindow* InstantiateResizeableWindow(CGraphicsObject& Graphics, CGui& Gui);

    // The child type of the name here, else in the parent window type;
    // logged once with null when neither has one of the class asked for.
    template<class T>
    T* FindChildType(CString const& Name);
    CGuiType* GetGuiType(CString const& Name) { return m_Children.Get(Name); }

    // Each makes the named child under the object, hands it to the root and
    // returns it; null (logged) for a name of no usable type.
    CButtonStandard* CreateButtonStandard(CString const& Name, C2dObject* pParent);
    CButtonDrag* CreateButtonDrag(CString const& Name, C2dObject* pParent);
    CButtonDragResizeable* CreateButtonDragResizeable(CString const& Name);
    CMultiSpriteButton* CreateMultiSpriteButton(CString const& Name, C2dObject* pParent);
    CCheckBox* CreateCheckBox(CString const& Name, C2dObject* pParent);
    CTextBox* CreateTextBox(CString const& Name, C2dObject* pParent);
    CInstantTextBox* CreateInstantTextBox(CString const& Name, C2dObject* pParent);
    CScrollbar* CreateScrollbar(CString const& Name);
    CFixedWindow* CreateFixedWindow(CString const& Name, C2dObject* pParent, CGraphicsSet* pSet);
    CEditBox* CreateEditBox(CString const& Name, C2dObject* pParent);
    // Icons and 3D buttons of 3D kind need the set: without one they are not made (logged).
    CRZIcon* CreateIcon(CString const& Name, C2dObject* pParent, CGraphicsSet* pSet);
    C3DButton* Create3dButton(CString const& Name, CGraphicsSet* pSet);
    C3dGuiObject* Create3dGuiObject(CString const& Name, C2dObject* pParent);
    CStandardlistbox* CreateStandardListbox(CString const& Name, C2dObject* pParent);

    CArray<CString> const& GetNames(EChildKind eKind) const { return m_Names[eKind]; }
    CArray<CString> const& GetAllChildren() const { return m_AllChildren; }
    CString const& GetBackground() const { return m_Background; }
    CPoint<int> const& GetPosition() const { return m_Position; }
    CVector2<int> GetSize() const { return CVector2<int>(m_Size.x, m_Size.y); }
    int32_t GetMoveable() const { return m_nMoveable; }
    bool IsFullScreen() const { return m_bFullScreen; }
    EGuiOrientation GetOrientation() const { return m_eOrientation; }
    float GetPriority() const { return m_fPriority; }
    CString const& GetShowSoundName() const { return m_ShowSound; }
    CString const& GetHideSoundName() const { return m_HideSound; }
    CString const& GetHorizontalBorder() const { return m_HorizontalBorder; }
    CString const& GetVerticalBorder() const { return m_VerticalBorder; }

protected:
    // Files a child type under its name only, in no kind's list: a subclass makes such children itself.
    void AddUnlistedChild(std::unique_ptr<CGuiType> pType);

private:
    void AddChild(std::unique_ptr<CGuiType> pType, EChildKind eKind, bool bInAll, bool bUnlessBackground);
    // Edit boxes, icons, 3D buttons and 3D GUI objects.
    void ReadLaterKind(CReader& Reader, int nKey);
    bool MemberLeft() const;

    CString m_Parent;
    CString m_Background;
    CPoint<int> m_Position{0, 0};
    CPoint<int> m_Size{0, 0};
    CString m_VerticalScrollbar;
    CString m_HorizontalScrollbar;
    CString m_HorizontalBorder;
    CString m_VerticalBorder;
    float m_fPriority = 0.0f;
    int32_t m_nMoveable = 1;
    CGraphicsObject* m_pGraphics;
    CGui* m_pGui;
    CTernary<CGuiType*> m_Children;
    std::vector<std::unique_ptr<CGuiType>> m_OwnedChildren;
    CArray<CString> m_Names[NO_OF_KINDS];
    bool m_bFullScreen = false;
    EGuiOrientation m_eOrientation = UPPER_LEFT;
    CArray<CString> m_AllChildren;
    CString m_ShowSound;
    CString m_HideSound;
};

// A window whose widgets hang under one origin object: shown, hidden,
// moved, scoped and killed together, dragged by its background.
class CFixedWindow : public TWindow
{
public:
    static constexpr char MISSING_SUB_WINDOW[] = "Warning: Atempt to access nonexistant subwindow ";
    static constexpr char ILLEGAL_BOUNDARIES[] = " Illegal object boundaries with x: ";

    CFixedWindow(CWindowType& Type, CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet, CVector2<int> ParentArea,
                 C2dObject* pParent);
    ~CFixedWindow() override;

    // TWindow
    bool IsActive() override { return true; }
    void SetActive(bool) override {}
    void MoveTo(CVector2<short> Position) override;
    void MoveToOriented(CVector2<short> Position) override;
    void SetMovable(bool bMovable) override { m_nMovable = bMovable ? 1 : 0; }
    CGuiObject* GetGuiObject(CString const& Name) override;
    TButton* GetButton(CString const& Name) override;
    CTextBox* GetTextBox(CString const& Name) override { return m_TextBoxes.Get(Name); }
    CInstantTextBox* GetInstantTextBox(CString const& Name) override { return m_InstantTextBoxes.Get(Name); }
    CCheckBox* GetCheckbox(CString const& Name) override { return m_CheckBoxes.Get(Name); }
    CScrollbar* GetScrollbar(CString const& Name) override { return m_Scrollbars.Get(Name); }
    CEditBox* GetEditBox(CString const& Name) { return m_EditBoxes.Get(Name); }
    CRZIcon* GetIcon(CString const& Name) { return m_Icons.Get(Name); }
    C3dGuiObject* Get3dObject(CString const& Name) { return m_3dObjects.Get(Name); }
    CStandardlistbox* GetListbox(CString const& Name) { return m_Listboxes.Get(Name); }
    void KillWindow() override;
    C2dObject* GetOrigo() override { return m_pOrigo.get(); }
    void AttachObject(CString const& Name, CGuiObject* pObject) override;
    // Forgets every attached object, so that the window no longer shows, hides or finds them; the objects stay
    // alive for whoever made them to kill or reuse.
    void DeAttachedObjects();
    // The names of the attached objects, in the order they were attached.
    CArray<CString> const& GetAttachedNames() const { return m_AttachedNames; }
    CVector2<int> GetSize() override;
    void SetSize(CVector2<short> const& Size) override;
    CVector2<short> GetScreenPosition() override;
    TWindow* GetSubWindow(CString const& Name) override;
    void HideAllSubWindows() override;
    void SetShowSound(int nId) override { m_nShowSound = nId; }
    void SetHideSound(int nId) override { m_nHideSound = nId; }

    // CGuiObject
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    void Update(CMouse* pMouse) override { m_pMouse = pMouse; }
    void Show() override;
    // Observers hear of it before anything is hidden.
    void Hide() override;
    void KillObject() override { KillWindow(); }
    CVector2<short> GetPosition() override { return m_Position; }
    CVector2<short> GetPositionAtScreen() override { return GetScreenPosition(); }
    CString GetName() const override;
    void AttachTo(C2dObject* pParent) override;
    void SetScope(CString const& Scope) override;
    void SetEnableSound(bool bEnable) override;
    void MoveToFront() const override;
    void MoveToGuiFront() override;
    char const* GetKindName() const override { return "window"; }

    void SetName(CString const& Name) { m_Name = Name; }
    CWindowType* GetCreator() const { return m_pCreator; }
    CButtonDrag* GetBackground() const { return m_pBackground; }
    // A window of the type inside this one, moved with it but not shown,
    // hidden or killed with it; the caller removes it with KillFixedWindow.
    CFixedWindow* CreateSubWindow(CString const& TypeName, CString const& Name);
    void KillFixedWindow(CString const& Name);
    // Logs an object placed beyond the background's size.
    void CheckComponentBoundaries(CGuiObject* pObject);
    CVector2<int> const& GetParentArea() const { return m_ParentArea; }

private:
    void WindowMoved();
    void WindowDown();
    // The edit boxes, icons, 3D buttons and 3D GUI objects, each under the origin.
    void BuildLaterKinds(CWindowType& Type, C2dObject* pOrigo, CGraphicsSet* pSet);
    // Every widget of the window in the order Show and Hide walk them.
    std::vector<CGuiObject*> Widgets(bool bWithMultiSprite) const;
    CVector2<short> OrientationOffset() const;

    CArray<CGuiObject*> m_Children;
    CArray<CGuiObject*> m_Attached;
    CGraphicsObject* m_pGraphics;
    CWindowType* m_pCreator;
    CButtonObserverGlue<CFixedWindow> m_MoveGlue;
    CButtonObserverGlue<CFixedWindow> m_DownGlue;
    CButtonDrag* m_pBackground = nullptr;
    CVector2<short> m_Position{0, 0};
    CPoint<int> m_Anchor{0, 0};
    CMouse* m_pMouse = nullptr;
    uint16_t m_nMovable;
    CTernary<TButton*> m_Buttons;
    CTernary<CTextBox*> m_TextBoxes;
    CTernary<CInstantTextBox*> m_InstantTextBoxes;
    CTernary<CCheckBox*> m_CheckBoxes;
    CTernary<CScrollbar*> m_Scrollbars;
    CTernary<CEditBox*> m_EditBoxes;
    CTernary<CRZIcon*> m_Icons;
    CTernary<C3DButton*> m_3dButtons;
    CTernary<C3dGuiObject*> m_3dObjects;
    CTernary<CStandardlistbox*> m_Listboxes;
    CTernary<CGuiObject*> m_AttachedByName;
    std::map<std::string, CFixedWindow*> m_SubWindows;
    CArray<CString> m_Names[CWindowType::NO_OF_KINDS];
    CArray<CString> m_AttachedNames;
    std::unique_ptr<C2dObject> m_pOrigo;
    EGuiOrientation m_eOrientation;
    CGraphicsSet* m_pSet;
    CVector2<int> m_Size;
    int m_nShowSound = -1;
    int m_nHideSound = -1;
    CString m_Name;
    CVector2<int> m_ParentArea;
    // The window whose origin this one hangs under; null at the top level.
    CFixedWindow* m_pOwner = nullptr;
};
