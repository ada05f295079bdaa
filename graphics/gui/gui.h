// The GUI root: reads the interface definition files, makes widgets by type name, routes each frame's input and keeps the focus.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/input.h"
#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/ternary.h"
#include "engine/data/persistent.h"
#include "engine/text/clipboard.h"

class CButtonDrag;
class CButtonStandard;
class CCheckBox;
class CGraphicsObject;
class CGUISettings;
class CGuiObject;
class CGuiType;
class CInstantTextBox;
class CMultiSpriteButton;
class CRadioButtonGroup;
class CScrollbar;
class CFixedWindow;
class CGraphicsSet;
class CTextBox;
class CTextBuffer;
class CTrack;
class TCollisionObserver;

// The interface of the root as views and widgets use it.
class TGui
{
public:
    virtual ~TGui() = default;

    virtual void HandelInput(CMouse* pMouse, CKeyBoard* pKeyBoard, CKeyEvent KeyEvent) = 0;
    // One input pass; taken events leave the list, the rest are the caller's.
    virtual void HandelInput(CMouse* pMouse, CKeyBoard* pKeyBoard, CList<CInputEvent>& Events) = 0;
    // Each creation looks its type up by name; a name of no type of the right
    // class is logged once and answers null, and callers skip null.
    virtual CButtonStandard* CreateButtonStandard(CString const& Name) = 0;
    virtual CButtonDrag* CreateButtonDrag(CString const& Name) = 0;
    virtual CCheckBox* CreateCheckBox(CString const& Name) = 0;
    virtual CRadioButtonGroup* CreateRadioButtonGroup(CString const& Name) = 0;
    virtual CTrack* CreateTrack(CString const& Name) = 0;
    // An unknown name gives "defaultTextBox" with an error text instead.
    virtual CTextBox* CreateTextBox(CString const& Name) = 0;
    virtual CInstantTextBox* CreateInstantTextBox(CString const& Name) = 0;
    virtual void AppendGuiObject(CGuiObject* pObject) = 0;
    virtual CGuiType* GetGuiType(CString const& Name) = 0;
    virtual float GetHigestPriority() = 0;
    virtual CTextBuffer* CreateTextBuffer(CString const& Name) = 0;
    virtual CString GetClipboard() = 0;
    virtual void AddGuiObject(CGuiObject* pObject) = 0;
    virtual void ClearObjects() = 0;
    virtual void SetFocus(CGuiObject* pObject) = 0;
    virtual void MoveToFront(CGuiObject const* pObject) = 0;
    virtual void HandleGuiEvent(CInputEvent& Event) = 0;
    virtual int GetCustomValue() { return -1; }
};

class CGui : public TGui, public CPersistent, public CFactory
{
public:
    static constexpr char DEFAULT_TEXT_BOX[] = "defaultTextBox";
    static constexpr char MISSING_TEXT_BOX[] = "ERROR: The textbox didn't exist";
    static constexpr char LOADED_FILE[] = "Loaded GUI Definition File: ";

    // Neither the graphics object nor the settings are owned; both outlive the root.
    CGui(CGraphicsObject& Graphics, CGUISettings& Settings);
    CGui(CGui const&) = delete;
    CGui& operator=(CGui const&) = delete;
    ~CGui() override;

    void HandelInput(CMouse* pMouse, CKeyBoard* pKeyBoard, CKeyEvent KeyEvent) override;
    void HandelInput(CMouse* pMouse, CKeyBoard* pKeyBoard, CList<CInputEvent>& Events) override;
    CButtonStandard* CreateButtonStandard(CString const& Name) override;
    CButtonDrag* CreateButtonDrag(CString const& Name) override;
    CCheckBox* CreateCheckBox(CString const& Name) override;
    CRadioButtonGroup* CreateRadioButtonGroup(CString const& Name) override;
    CTrack* CreateTrack(CString const& Name) override;
    CTextBox* CreateTextBox(CString const& Name) override;
    CInstantTextBox* CreateInstantTextBox(CString const& Name) override;
    // A multi-sprite button at the top level, in the screen's area.
    CMultiSpriteButton* CreateMultiSpriteButton(CString const& Name);
    // A hidden scroll bar of a top-level type, first in the list; null (logged) without one.
    CScrollbar* CreateScrollbar(CString const& Name);
    // A hidden window of a top-level type in the screen's area, first in the list; null (logged) without one.
    CFixedWindow* CreateFixedWindow(CString const& Name, CGraphicsSet* pSet = nullptr);
    // A hidden resizeable window of a top-level window type; null (logged) without one.
    class CResizeableWindow* CreateResizeableWindow(CString const& Name);
    // Hidden widgets of top-level types in the screen's area; null (logged) without one.
    class CEditBox* CreateEditBox(CString const& Name);
    class C3DButton* Create3dButton(CString const& Name, CGraphicsSet& Set);
    class CRZIcon* CreateIcon(CString const& Name, CGraphicsSet& Set);
    // A group of a top-level scroll bar group type with its members, first in the list; null (logged) without one.
    class CRadioScrollBarGroup* CreateRadioScrollbarGroup(CString const& Name);
    void AppendGuiObject(CGuiObject* pObject) override;
    CGuiType* GetGuiType(CString const& Name) override;
    float GetHigestPriority() override;
    CTextBuffer* CreateTextBuffer(CString const& Name) override;
    CString GetClipboard() override { return m_Clipboard.GetText(); }
    void AddGuiObject(CGuiObject* pObject) override { AppendGuiObject(pObject); }
    // Kills every object and empties the list at once; the objects are
    // deleted at the start of the next pass, so a handler may call it.
    void ClearObjects() override;
    void SetFocus(CGuiObject* pObject) override;
    void MoveToFront(CGuiObject const* pObject) override;
    void HandleGuiEvent(CInputEvent& Event) override;

    // Only "guitypes" blocks; a later type of a name replaces the earlier.
    void ReadMember(CReader& Reader, int nKey) override;
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override;
    using CFactory::Create;
    void Write(CWriter&) const override {}

    // Reads one file; false (logged) when it cannot be opened.
    bool ReadInterfaceFile(CString const& Path);
    // Every ".gui" file of the interface folder under the mod rules, in
    // order; answers how many were read. InitGUI is the caller's.
    int32_t ReadInterfaceFiles();
    // Resolves every type once, after all files are read.
    void InitGUI();

    CClipboard& ReturnClipboard() { return m_Clipboard; }
    bool IsValid(CGuiObject* pObject) const;
    void MoveToBack(CGuiObject const* pObject);
    void KillAll();
    bool AdvanceFocus();

    CGraphicsObject& GetGraphics() const { return *m_pGraphics; }
    CGUISettings const& GetSettings() const { return *m_pSettings; }
    CGuiObject* GetFocused() const { return m_pFocused; }
    // The keyboard of the latest pass; null before the first.
    CKeyBoard* GetKeyBoard() const { return m_pKeyBoard; }
    CGuiObject* GetMouseOverObject() const { return m_pMouseOver; }
    void SetMouseOverObject(CGuiObject* pObject) { m_pMouseOver = pObject; }
    // Called by every dying object.
    void ForgetMouseOver(CGuiObject const* pObject);
    // The live objects, front first.
    std::vector<CGuiObject*> GetObjects() const;
    // The key event of a shortcut's name, through the keyboard when there is one.
    CKeyEvent GetEventFromName(CString const& Name) const;
    // Logs the first miss of each name.
    void ReportMissingName(CString const& Name);
    void ReportResolution(CString const& TypeName, char const* pProblem, CString const& Other);

    // The root from its construction to its destruction.
    static CGui* _pGui;

private:
    template<class T>
    T* FindType(CString const& Name);
    void DeleteKilledObjects();
    void OfferKeyEvent(CInputEvent& Event, CMouse* pMouse);
    void OfferMouseEvent(CInputEvent& Event, CMouse* pMouse);
    void GrantFocusRequests();
    CArray<CGuiObject*> Snapshot() const;

    CGraphicsObject* m_pGraphics;
    CTernary<CGuiType*> m_Types;
    // Every type read, replaced ones included; the root owns them.
    std::vector<std::unique_ptr<CGuiType>> m_OwnedTypes;
    CList<CGuiObject*> m_Objects;
    // Objects taken out by ClearObjects, deleted at the start of the next pass.
    CArray<CGuiObject*> m_Cleared;
    CClipboard m_Clipboard;
    CGuiObject* m_pMouseOver = nullptr;
    bool m_bCleared = false;
    CGuiObject* m_pFocused = nullptr;
    CKeyBoard* m_pKeyBoard = nullptr;
    CMouse* m_pMouse = nullptr;
    CGUISettings* m_pSettings;
    CList<CInputEvent> m_OwnEvents;
    CArray<CString> m_ReportedNames;
    // The observers under the mouse in this pass, topmost first.
    std::vector<TCollisionObserver*> m_Picked;
};
