// The look-up that types with types of their own share: the own tree first, then the parent type's.
#pragma once

#include "engine/core/ternary.h"
#include "engine/core/text.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"

namespace guitype
{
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
