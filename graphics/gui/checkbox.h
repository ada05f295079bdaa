// Check boxes and radio button groups: two-state widgets toggled by a left press, and groups that keep exactly one of them down.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/list.h"
#include "engine/core/ternary.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/render/objecttype.h"

class C2dObject;
class CButtonType;
class CClock;
class CFont;
class CGraphicalObject;
class CGraphicsObject;
class CTextBox;

enum ECheckBoxState : int32_t
{
    CHECKBOX_UP = 0,
    CHECKBOX_DOWN = 1,
    CHECKBOX_OVER = 2,
    CHECKBOX_DISABLED = 3,
};

// A check box as its users see it.
class TCheckBox : public CCheckBoxObservable
{
public:
    virtual void MoveTo(CVector2<short> Position) = 0;
    virtual CVector2<short> GetSize() = 0;
    virtual void ActivateCurrentState(CMouse* pMouse) = 0;
};

class CCheckBox : public CGuiObject, public TCheckBox
{
public:
    CCheckBox(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
              CVector2<short> Position, CString ParentTypeName, CString TooltipBoxType, CString TooltipText,
              CString DelayedTooltipText, C2dObject* pParent, CString Text, CString FontName,
              EGuiOrientation eOrientation, CVector2<int> Area);
    ~CCheckBox() override;

    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    void Update(CMouse* pMouse) override;
    void KillObject() override;
    void Show() override;
    void Hide() override;
    CVector2<short> GetPosition() override { return m_Position; }
    CVector2<short> GetPositionAtScreen() override;
    void AttachTo(C2dObject* pParent) override;
    char const* GetKindName() const override { return "checkbox"; }
    int32_t GetStateForDump() override { return m_nState; }

    void MoveTo(CVector2<short> Position) override;
    CVector2<short> GetSize() override;
    void ActivateCurrentState(CMouse* pMouse) override;

    bool IsDown() const { return m_nState == CHECKBOX_DOWN; }
    int32_t GetState() const { return m_nState; }
    void SetUp();
    void SetDown();
    void SetUpWithoutNotify();
    void SetDownWithoutNotify();
    void Dissable();
    void Enable();
    bool WasRadioClicked();
    void SetRadioMember(bool bMember) { m_bRadioMember = bMember; }
    void SetText(CString const& Text, CFont* pFont);
    CString const& GetText() const { return m_Text; }
    void SetCustomValue(int nValue);
    CGraphicalObject* GetPicture() const { return m_pSprite; }
    CTextBox* GetTooltipBox() const { return m_pTooltipBox; }

private:
    int32_t m_nState = CHECKBOX_UP;
    CGraphicalObject* m_pSprite = nullptr;
    CGraphicsObject* m_pGraphics;
    CVector2<short> m_Position;
    std::unique_ptr<CClock> m_pClock;
    CTextBox* m_pTooltipBox = nullptr;
    CString m_TooltipBoxType;
    CString m_TooltipText;
    CString m_DelayedTooltipText;
    bool m_bRadioMember = false;
    bool m_bRadioClicked = false;
    CString m_Text;
    CFont* m_pFont = nullptr;
    EGuiOrientation m_eOrientation;
    CVector2<int> m_Area;
    C2dObject* m_pParent = nullptr;
};

class CRadioButtonGroupType;

class TRadioButtonGroup
{
public:
    virtual ~TRadioButtonGroup() = default;
};

// Keeps one member down: a pressed member raises the others and the group
// tells its observers. The members belong to the root, not to the group.
class CRadioButtonGroup : public CGuiObject,
                          public TRadioButtonGroup,
                          public CCheckBoxObserver,
                          public CRadioButtonGroupObservable
{
public:
    CRadioButtonGroup(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui);
    CRadioButtonGroup(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CRadioButtonGroupType& GroupType,
                      unsigned short nPriority, CString ParentTypeName, CList<CString>& Members);
    ~CRadioButtonGroup() override;

    bool ProcessInput(CInputEvent&, CMouse*) override { return false; }
    void Update(CMouse*) override {}
    void Show() override { m_bShown = true; }
    void Hide() override { m_bShown = false; }
    char const* GetKindName() const override { return "radiogroup"; }

    void OnDown() override {}
    void OnUp() override {}
    void OnClick() override;
    void OnSelected(TCheckBox* pBox) override;
    virtual CCheckBox* GetCheckBox(CString Name);
    // A null box is ignored.
    virtual void Attach(CCheckBox* pBox, CString Name);
    virtual void Clear() {}
    using CRadioButtonGroupObservable::Attach;

    TCheckBox* GetSelected() const { return m_pSelected; }
    // A name that is no member changes nothing.
    void SetSelected(CString const& Name);
    // The members in name order.
    CArray<CCheckBox*> GetMembers() const;

private:
    CTernary<CCheckBox*> m_Members;
    CGraphicsObject* m_pGraphics;
    CRadioButtonGroupType* m_pGroupType = nullptr;
    TCheckBox* m_pSelected = nullptr;
    std::unique_ptr<CClock> m_pClock;
};

// A radio group as a definition file declares it: the members' names and
// their button types, which may come from a parent group type.
class CRadioButtonGroupType : public CGuiType, public CFactory
{
public:
    CRadioButtonGroupType(CGraphicsObject& Graphics, CGui& Gui);
    ~CRadioButtonGroupType() override;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    // Always empty, whatever "parent" says: radio group types name no parent of their own.
    CString GetParent() override { return CString(); }
    char const* GetClassName() const override { return "radioButtonGroupType"; }
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override;
    using CFactory::Create;

    CRadioButtonGroup* Instantiate(CGraphicsObject& Graphics, CGui& Gui);
    // The member's box, registered with the root; null (logged) when neither
    // this type nor its parent group type knows the name.
    CCheckBox* CreateCheckBox(CString Name);

    unsigned short GetPriority() const { return m_nPriority; }
    CString const& GetParentName() const { return m_ParentName; }
    CList<CString> const& GetMemberNames() const { return m_MemberNames; }
    CGuiType* GetOwnType(CString const& Name) const { return m_OwnTypes.Get(Name); }

private:
    CList<CString> m_MemberNames;
    CString m_ParentName;
    unsigned short m_nPriority = 0;
    CGraphicsObject* m_pGraphics;
    CGui* m_pGui;
    CTernary<CGuiType*> m_OwnTypes;
    CArray<CGuiType*> m_Owned;
};
