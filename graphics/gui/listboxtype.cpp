// CListboxType and CDropDownMenuType: reading their keys and filling unset ones from the parent chain.
#include "graphics/gui/listboxtype.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/render/graphicsobject.h"

namespace
{
// A point counts as set only when both coordinates are nonzero, so (0, 20) is unset and a parent's
// whole point replaces it.
bool ListboxPointSet(CPoint<int> const& Point)
{
    return Point.x != 0 && Point.y != 0;
}

// A set point is kept even when the ancestor's is unset. An ancestor with an unset point leaves
// Own unset, so the walk goes on to the next ancestor.
void ListboxInheritPoint(CPoint<int>& Own, CPoint<int> const& Theirs)
{
    if (!ListboxPointSet(Own))
    {
        Own = Theirs;
    }
}

// An empty string marks the member as unset, and only then is the ancestor's value taken.
void ListboxInheritString(CString& Own, CString const& Theirs)
{
    if (Own.IsEmpty())
    {
        Own = Theirs;
    }
}

// Walks the parent chain while the type lacks a member, copying from each
// ancestor of its own class; a missing parent, one of another class or a
// loop ends the walk, logged, as does the last ancestor.
template<class Owner, class CopyFrom>
void ListboxResolveParents(Owner& Self, CString const& ParentName, CTernary<CGuiType*>* pTypes, CGui& Gui,
                           CopyFrom Copy)
{
    // Nothing is logged on these early returns. The type is already complete, names no parent, or
    // has no table to search.
    if (!Self.MemberLeftForParents() || ParentName.IsEmpty() || pTypes == nullptr)
    {
        return;
    }
    // The type itself starts the list, so a chain that names it again is reported as a loop.
    CArray<CGuiType*> Visited{&Self};
    CString AncestorName = ParentName;
    while (Self.MemberLeftForParents())
    {
        CGuiType* const pFound = pTypes->Get(AncestorName);
        auto* const pAncestor = dynamic_cast<Owner*>(pFound);
        // The missing-parent check comes before the class check because the cast of a null pointer
        // is also null. Checking in this order keeps the two reports distinct.
        if (pFound == nullptr)
        {
            Gui.ReportResolution(Self.GetName(), "names the missing parent", AncestorName);
            return;
        }
        if (pAncestor == nullptr)
        {
            Gui.ReportResolution(Self.GetName(), "names a parent of another class", AncestorName);
            return;
        }
        if (std::find(Visited.begin(), Visited.end(), pFound) != Visited.end())
        {
            Gui.ReportResolution(Self.GetName(), "has a parent loop at", AncestorName);
            return;
        }
        Visited.push_back(pAncestor);
        // Copy fills only members that are still unset, so nearer ancestors win. If the parent has
        // background "A" and the grandparent has "B", the result is "A".
        Copy(*pAncestor);
        // The loop condition rechecks MemberLeftForParents, so the walk stops as soon as every
        // checked member has a value.
        AncestorName = pAncestor->GetParent();
        if (AncestorName.IsEmpty())
        {
            return;
        }
    }
}
} // namespace

// CListboxType

CListboxType::~CListboxType() = default;

// Keys without a case here go to CGuiType::ReadMember. A key that appears twice keeps its last
// value.
void CListboxType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_PARENT:
        m_Parent = guitype::ReadString(Reader);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_BORDER_SIZE:
        Reader.Read(m_BorderSize);
        break;
    case KEYWORD_OFFSET:
        Reader.Read(m_ScrollbarOffset);
        break;
    case KEYWORD_BACKGROUND:
        m_Background = guitype::ReadString(Reader);
        break;
    case KEYWORD_ORIENTATION:
        m_Orientation = guitype::ReadString(Reader);
        break;
    case KEYWORD_PRIORITY:
        Reader.Read(m_fPriority);
        break;
    // Both keys write m_nStep, so whichever comes later in the block wins.
    case KEYWORD_STEP:
    case KEYWORD_SPACING:
        Reader.Read(m_nStep);
        break;
    case KEYWORD_HORIZONTAL:
        Reader.Read(m_bHorizontal);
        break;
    case KEYWORD_SCROLLBAR_TYPE:
        m_ScrollbarType = guitype::ReadString(Reader);
        break;
    case KEYWORD_MEMBERNAME:
        m_MemberName = guitype::ReadString(Reader);
        break;
    case KEYWORD_DROP_DOWN:
        m_DropDown = guitype::ReadString(Reader);
        break;
    case KEYWORD_HEADING:
        m_Heading = guitype::ReadString(Reader);
        break;
    case KEYWORD_ALLWAYSTRANSPARENT:
        Reader.Read(m_bAlwaysTransparent);
        break;
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

// Only these four members pull in parents. The scrollbar offset, step, orientation and the flags
// are never inherited.
bool CListboxType::MemberLeftForParents() const
{
    return !ListboxPointSet(m_BorderSize) || m_Background.IsEmpty() || !ListboxPointSet(m_Position) ||
           !ListboxPointSet(m_Size);
}

void CListboxType::InitPostRead(CTernary<CGuiType*>* pTypes)
{
    // The lambda copies the same four members that MemberLeftForParents tests. A member it skipped
    // would keep the walk running until the chain ends.
    ListboxResolveParents(*this, m_Parent, pTypes, *m_pGui, [this](CListboxType const& Ancestor) {
        ListboxInheritPoint(m_BorderSize, Ancestor.m_BorderSize);
        ListboxInheritString(m_Background, Ancestor.m_Background);
        ListboxInheritPoint(m_Position, Ancestor.m_Position);
        ListboxInheritPoint(m_Size, Ancestor.m_Size);
    });
}

CStandardlistbox* CListboxType::InstantiateStandardListbox(CGraphicsObject& Graphics, CGui& Gui)
{
    // Position and size are narrowed to short for the list box. The position is also passed at
    // full int width as the last vector.
    auto const Short = [](CPoint<int> const& Point) {
        return CVector2<short>(static_cast<short>(Point.x), static_cast<short>(Point.y));
    };
    return new CStandardlistbox(
        Graphics, Gui, m_Background, Short(m_Position), Short(m_Size), m_Parent, m_ScrollbarType,
        CPoint<unsigned short>(static_cast<unsigned short>(m_BorderSize.x), static_cast<unsigned short>(m_BorderSize.y)),
        GetOrientation(), CVector2<int>(m_Position.x, m_Position.y), this);
}

// CDropDownMenuType

CDropDownMenuType::~CDropDownMenuType() = default;

// This switch has no case for size or background. Those private members get values only from
// ancestors in InitPostRead.
void CDropDownMenuType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_PARENT:
        m_Parent = guitype::ReadString(Reader);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_PRIORITY:
        Reader.Read(m_fPriority);
        break;
    case KEYWORD_DROP_DOWN:
        m_DropDown = guitype::ReadString(Reader);
        break;
    case KEYWORD_HEADING:
        m_Heading = guitype::ReadString(Reader);
        break;
    case KEYWORD_ORIENTATION:
        m_Orientation = guitype::ReadString(Reader);
        break;
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

bool CDropDownMenuType::MemberLeftForParents() const
{
    // Three members are tested here, matching the three that the lambda in InitPostRead copies.
    return m_Background.IsEmpty() || !ListboxPointSet(m_Position) || !ListboxPointSet(m_Size);
}

void CDropDownMenuType::InitPostRead(CTernary<CGuiType*>* pTypes)
{
    ListboxResolveParents(*this, m_Parent, pTypes, *m_pGui, [this](CDropDownMenuType const& Ancestor) {
        ListboxInheritString(m_Background, Ancestor.m_Background);
        ListboxInheritPoint(m_Position, Ancestor.m_Position);
        ListboxInheritPoint(m_Size, Ancestor.m_Size);
    });
    // The orientation name is converted only after the walk, but it is not inherited. It stays
    // "UPPER_LEFT" unless the block gives one.
    m_eOrientation = StringToOrientation(m_Orientation);
}
