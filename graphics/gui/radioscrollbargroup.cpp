// CRadioScrollBarGroup and CRadioScrollbarGroupType: building a group, routing its members' notices through the constraint, reading its type.
#include "graphics/gui/radioscrollbargroup.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/system.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/ownedtypelookup.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/scrollbartype.h"

// CRadioScrollBarGroup

CRadioScrollBarGroup::CRadioScrollBarGroup(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui,
                                           CRadioScrollbarGroupType& GroupType, unsigned short nPriority,
                                           CString /*ParentTypeName*/, CList<CString> const& Members)
    : CGuiObject(pType, &Gui), m_pGraphics(&Graphics), m_pGroupType(&GroupType)
{
    // Total is the sum of half of each bar's span. Ranges 0..10 and 0..4 give 5 + 2 = 7, the sum
    // the constraint then keeps.
    CFixedPoint Total(0);
    for (CString const& Name : Members)
    {
        // A name with no scroll bar type is logged by the look-up and skipped. The remaining bars
        // still get consecutive indices.
        CScrollbar* const pBar = GroupType.CreateScrollbar(Name);
        if (pBar == nullptr)
        {
            continue;
        }
        // Attaching makes this group an observer of the bar, so the bar's value notices reach the
        // On… handlers below.
        pBar->Attach(this);
        m_ByName.Add(Name, pBar);
        m_Members.push_back(pBar);
        CDiscreteRange const Range = pBar->GetRange();
        Total += (Range.GetMax() - Range.GetMin()) / CFixedPoint(2);
        // Each value starts at 0 within its bar's range. Maintain later spreads the values to meet
        // the sum.
        m_Constraint.AddValue(CConstrainedValue(0.0f, Range));
        // The bar's index equals its position in both m_Members and the constraint's value list,
        // since both are appended in the same step.
        pBar->SetConstrainedValue(static_cast<int>(m_Members.size()) - 1);
    }
    // The sum is set only after every value is added. Maintain then enforces it, and
    // UpdateScrollbars shows the result on the bars.
    m_Constraint.ChangeSum(Total);
    m_Constraint.Maintain();
    UpdateScrollbars();
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
    m_fPriority = static_cast<float>(nPriority);
}

CRadioScrollBarGroup::~CRadioScrollBarGroup()
{
    LeaveMembers();
}

// This runs from both KillObject and the destructor. A second call finds the list empty and does
// nothing.
void CRadioScrollBarGroup::LeaveMembers()
{
    for (CScrollbar* pBar : m_Members)
    {
        // A bar the root has deleted already is out of its list.
        if (m_pGui->IsValid(pBar))
        {
            pBar->Detach(static_cast<CScrollbarObserver*>(this));
        }
    }
    m_Members.clear();
    m_ByName.RemoveAll();
}

void CRadioScrollBarGroup::KillObject()
{
    LeaveMembers();
    CGuiObject::KillObject();
}

// A bar that is not one of this group's members gives -1, so its notices are ignored.
int CRadioScrollBarGroup::MemberIndex(TScrollbar* pScrollbar) const
{
    for (CScrollbar* pBar : m_Members)
    {
        if (static_cast<TScrollbar*>(pBar) == pScrollbar)
        {
            return pScrollbar->GetConstrainedValue();
        }
    }
    return -1;
}

void CRadioScrollBarGroup::UpdateScrollbars()
{
    // While the flag is set, the SetValue notices coming back from the bars get index -1 and are
    // dropped. This prevents re-entering the constraint.
    m_bUpdating = true;
    CDiscreteConstraint const& Constraint = m_Constraint;
    m_ByName.ForEach(m_ByName.GetRoot(), [&Constraint](TScrollbar* pBar) {
        pBar->SetValue(Constraint.GetValue(pBar->GetConstrainedValue()), true);
    });
    m_bUpdating = false;
}

void CRadioScrollBarGroup::OnValueSet(TScrollbar* pScrollbar, CFixedPoint Value)
{
    int const nIndex = m_bUpdating ? -1 : MemberIndex(pScrollbar);
    if (nIndex < 0)
    {
        return;
    }
    // The constraint adjusts the other values to keep the sum. UpdateScrollbars then pushes every
    // value back to its bar.
    m_Constraint.SetValue(nIndex, Value);
    UpdateScrollbars();
}

void CRadioScrollBarGroup::OnValueIncrease(TScrollbar* pScrollbar, CFixedPoint Amount)
{
    int const nIndex = m_bUpdating ? -1 : MemberIndex(pScrollbar);
    if (nIndex < 0)
    {
        return;
    }
    m_Constraint.IncreaseValue(nIndex, Amount);
    UpdateScrollbars();
}

void CRadioScrollBarGroup::OnValueDecrease(TScrollbar* pScrollbar, CFixedPoint Amount)
{
    int const nIndex = m_bUpdating ? -1 : MemberIndex(pScrollbar);
    if (nIndex < 0)
    {
        return;
    }
    m_Constraint.DecreaseValue(nIndex, Amount);
    UpdateScrollbars();
}

float CRadioScrollBarGroup::GetScrollBarValue(CString Name)
{
    // An unknown name gives 0 rather than an error.
    TScrollbar* const pBar = m_ByName.Get(Name);
    return pBar != nullptr ? pBar->GetValue() : 0.0f;
}

TScrollbar* CRadioScrollBarGroup::GetScrollbar(CString Name)
{
    return m_ByName.Get(Name);
}

// CRadioScrollbarGroupType

CRadioScrollbarGroupType::CRadioScrollbarGroupType(CGraphicsObject& Graphics, CGui& Gui)
    : m_pGraphics(&Graphics), m_pGui(&Gui)
{
}

CRadioScrollbarGroupType::~CRadioScrollbarGroupType()
{
    // Only the name tree is cleared here. The types themselves are owned by m_Owned.
    m_OwnTypes.RemoveAll();
}

void CRadioScrollbarGroupType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SCROLLBAR_TYPE: {
        // Every nested scroll bar type is kept alive in m_Owned. Only named ones are filed in
        // m_OwnTypes and can be found by name.
        auto pType = std::make_unique<CScrollbarType>(*m_pGraphics, *m_pGui);
        Reader.Read(*pType);
        if (!pType->GetName().IsEmpty())
        {
            m_OwnTypes.Add(pType->GetName(), pType.get());
        }
        m_Owned.push_back(std::move(pType));
        break;
    }
    case KEYWORD_PARENT:
        m_ParentName = guitype::ReadString(Reader);
        break;
    case KEYWORD_PRIORITY:
        Reader.Read(m_nPriority);
        break;
    case KEYWORD_RADIO_SCROLLBAR: {
        CString const Name = guitype::ReadString(Reader);
        // Empty names are skipped. Repeated names are kept, and each one makes its own bar at
        // construction.
        if (!Name.IsEmpty())
        {
            m_MemberNames.Append(Name);
        }
        break;
    }
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

std::unique_ptr<CPersistent> CRadioScrollbarGroupType::Create(CReader& Reader, int nKey)
{
    // A scroll bar type key gets a fresh type. Every other key goes to the base factory.
    if (nKey == KEYWORD_SCROLLBAR_TYPE)
    {
        return std::make_unique<CScrollbarType>(*m_pGraphics, *m_pGui);
    }
    return CFactory::Create(Reader, nKey);
}

void CRadioScrollbarGroupType::InitPostRead(CTernary<CGuiType*>* pTypes)
{
    for (auto const& pType : m_Owned)
    {
        // Nested types resolve their parents against this group's own tree, not the global table.
        pType->InitPostRead(&m_OwnTypes);
    }
    // A priority is inherited only while it is still 0 and a parent is named.
    if (m_nPriority != 0 || m_ParentName.IsEmpty() || pTypes == nullptr)
    {
        return;
    }
    // A group type's own parent always reads as empty, so the search ends
    // with the named ancestor: its priority, or still 0.
    if (auto* const pAncestor = dynamic_cast<CRadioScrollbarGroupType*>(pTypes->Get(m_ParentName)))
    {
        m_nPriority = pAncestor->GetPriority();
    }
}

CRadioScrollBarGroup* CRadioScrollbarGroupType::Instantiate(CGraphicsObject& Graphics, CGui& Gui)
{
    return new CRadioScrollBarGroup(this, Graphics, Gui, *this, m_nPriority, m_ParentName, m_MemberNames);
}

CScrollbar* CRadioScrollbarGroupType::CreateScrollbar(CString const& Name)
{
    // The own tree is searched first, then the tree of the parent group type. A miss is logged
    // with this text.
    auto* const pType = guitype::FindOwnedType<CScrollbarType>(*this, &CRadioScrollbarGroupType::m_OwnTypes,
                                                                m_ParentName, *m_pGui, Name,
                                                                "names the unknown scroll bar type");
    if (pType == nullptr)
    {
        return nullptr;
    }
    CScrollbar* const pBar = pType->Instantiate(*m_pGraphics, *m_pGui);
    // The root is handed the new bar, which is why LeaveMembers asks it with IsValid whether the
    // bar still exists.
    m_pGui->AppendGuiObject(pBar);
    return pBar;
}
