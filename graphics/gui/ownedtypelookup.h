// What types share in resolving names: the walk up their parents' chain, and the look-up of a type of their own
// (the own tree first, then the parent type's).
#pragma once

#include <algorithm>

#include "engine/core/array.h"
#include "engine/core/ternary.h"
#include "engine/core/text.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"

namespace guitype
{
// Walks the chain of parents from the first parent's name while more is wanted, handing each ancestor of the
// class T to Visit once. A missing parent, a parent of another class or a loop is reported and ends the walk; so
// does a chain that ends or comes back to the type's own name.
template<class T, class FindType, class MoreWanted, class VisitAncestor>
void WalkAncestors(CGuiType& Self, CString const& FirstParent, CGui& Gui, FindType Find, MoreWanted More,
                   VisitAncestor Visit)
{
    CArray<CGuiType*> Visited{&Self};
    CString AncestorName = FirstParent;
    while (More())
    {
        CGuiType* const pFound = Find(AncestorName);
        auto* const pAncestor = dynamic_cast<T*>(pFound);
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
        Visit(*pAncestor);
        CString const Next = pAncestor->GetParent();
        if (Next.IsEmpty() || Next == Self.GetName())
        {
            return;
        }
        AncestorName = Next;
    }
}

// The type of the class T filed under the name in the owner's own tree,
// else in the tree of the owner's parent, when that is a type of the owner's
// class (and not the owner); otherwise null, logged with the problem text.
template<class T, class Owner>
T* FindOwnedType(Owner& Self, CTernary<CGuiType*> Owner::*pTree, CString const& ParentName, CGui& Gui,
                 CString const& Name, char const* pProblem)
{
    if (auto* const pOwn = dynamic_cast<T*>((Self.*pTree).Get(Name)))
    {
        return pOwn;
    }
    if (!ParentName.IsEmpty())
    {
        auto* const pParent = dynamic_cast<Owner*>(Gui.GetGuiType(ParentName));
        if (pParent != nullptr && pParent != &Self)
        {
            if (auto* const pInherited = dynamic_cast<T*>((pParent->*pTree).Get(Name)))
            {
                return pInherited;
            }
        }
    }
    Gui.ReportResolution(Self.GetName(), pProblem, Name);
    return nullptr;
}
} // namespace guitype
