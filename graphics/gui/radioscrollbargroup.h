// Radio scrollbar groups: scroll bars bound to one discrete constraint so that they keep one total, and their type.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/ternary.h"
#include "engine/data/persistent.h"
#include "graphics/gui/discreteconstraint.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/widgetobservers.h"

class CClock;
class CGraphicsObject;
class CRadioScrollbarGroupType;
class CScrollbar;
class TScrollbar;

// A group as views see it: its members by name.
class TRadioScrollBarGroup
{
public:
    virtual ~TRadioScrollBarGroup() = default;

    // Null for a name of no member.
    virtual TScrollbar* GetScrollbar(CString Name) = 0;
    // 0 for a name of no member.
    virtual float GetScrollBarValue(CString Name) = 0;
};

// Moving one member moves the others the opposite way, so that the members
// always add up to the total of their ranges' half-widths. The members are
// the root's; the group leaves them when it is killed or destroyed.
class CRadioScrollBarGroup : public CGuiObject, public TRadioScrollBarGroup, public CScrollbarObserver
{
public:
    CRadioScrollBarGroup(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CRadioScrollbarGroupType& GroupType,
                         unsigned short nPriority, CString ParentTypeName, CList<CString> const& Members);
    CRadioScrollBarGroup(CRadioScrollBarGroup const&) = delete;
    CRadioScrollBarGroup& operator=(CRadioScrollBarGroup const&) = delete;
    ~CRadioScrollBarGroup() override;

    // CGuiObject: nothing is taken or drawn.
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* pMouse) override
    {
        m_pMouse = pMouse;
        return false;
    }
    void Update(CMouse* pMouse) override { m_pMouse = pMouse; }
    void Show() override { m_bShown = true; }
    void Hide() override { m_bShown = false; }
    void KillObject() override;
    char const* GetKindName() const override { return "scrollbargroup"; }

    // CScrollbarObserver
    void OnValueChange() override {}
    void OnValueIncrease(TScrollbar* pScrollbar, CFixedPoint Amount) override;
    void OnValueDecrease(TScrollbar* pScrollbar, CFixedPoint Amount) override;
    void OnValueSet(TScrollbar* pScrollbar, CFixedPoint Value) override;

    // TRadioScrollBarGroup
    float GetScrollBarValue(CString Name) override;
    TScrollbar* GetScrollbar(CString Name) override;

    // Every member shows its constrained value, in the order of their names.
    void UpdateScrollbars();
    CDiscreteConstraint const& GetConstraint() const { return m_Constraint; }
    int32_t GetNoOfMembers() const { return static_cast<int32_t>(m_Members.size()); }
    CRadioScrollbarGroupType* GetGroupType() const { return m_pGroupType; }
    CGraphicsObject& GetGraphics() const { return *m_pGraphics; }
    // The mouse of the latest pass; null before the first.
    CMouse* GetMouse() const { return m_pMouse; }

private:
    // The member's index, or -1 for a bar not in the group.
    int MemberIndex(TScrollbar* pScrollbar) const;
    void LeaveMembers();

    CGraphicsObject* m_pGraphics;
    CRadioScrollbarGroupType* m_pGroupType;
    std::unique_ptr<CClock> m_pClock;
    CMouse* m_pMouse = nullptr;
    CDiscreteConstraint m_Constraint{CFixedPoint(0)};
    CTernary<TScrollbar*> m_ByName;
    CArray<CScrollbar*> m_Members;
    // Set while the group writes its own values, whose notices it ignores.
    bool m_bUpdating = false;
};

// Read from a "scrollbargroupType" block: the member scroll bar names and
// the group's own scroll bar types, which it owns.
class CRadioScrollbarGroupType : public CGuiType, public CFactory
{
public:
    CRadioScrollbarGroupType(CGraphicsObject& Graphics, CGui& Gui);
    CRadioScrollbarGroupType(CRadioScrollbarGroupType const&) = delete;
    CRadioScrollbarGroupType& operator=(CRadioScrollbarGroupType const&) = delete;
    ~CRadioScrollbarGroupType() override;

    void ReadMember(CReader& Reader, int nKey) override;
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override;
    using CFactory::Create;
    // The own scroll bar types against the own tree, then the priority from the named parent group type.
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    // Always empty: group types name no parent of their own.
    CString GetParent() override { return CString(); }
    char const* GetClassName() const override { return "scrollbargroupType"; }

    CRadioScrollBarGroup* Instantiate(CGraphicsObject& Graphics, CGui& Gui);
    // The member's scroll bar, registered with the root; null (logged) when
    // neither this type nor its parent group type has the scroll bar type.
    CScrollbar* CreateScrollbar(CString const& Name);

    unsigned short GetPriority() const { return m_nPriority; }
    CString const& GetParentName() const { return m_ParentName; }
    CList<CString> const& GetMemberNames() const { return m_MemberNames; }

private:
    CList<CString> m_MemberNames;
    CString m_ParentName;
    unsigned short m_nPriority = 0;
    CGraphicsObject* m_pGraphics;
    CGui* m_pGui;
    CTernary<CGuiType*> m_OwnTypes;
    CArray<std::unique_ptr<CGuiType>> m_Owned;
};
